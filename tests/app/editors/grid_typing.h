#pragma once
// Typing into a grid cell as a user does: select the cell, F2, replace the text, Enter.

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace gridtest {

/// Opens the editor of the cell (row, column) of `grid` with F2; the editor, or nullptr
/// when the cell cannot be edited.
QLineEdit* OpenEditor(QTableView* grid, int row, int column);

/// Replaces the cell's text by `text` (empty: erases it) and presses Enter. False when
/// no editor opened.
bool TypeIntoCell(QTableView* grid, int row, int column, const QString& text);

}  // namespace gridtest
