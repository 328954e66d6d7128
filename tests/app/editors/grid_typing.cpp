/*
 * Drives a table view the way a user would. OpenEditor selects a cell and presses F2, and
 * TypeIntoCell calls it, then selects and deletes the old text, types the new text and presses
 * Enter.
 */
#include "grid_typing.h"

namespace gridtest {

QLineEdit* OpenEditor(QTableView* grid, int row, int column) {
  const QModelIndex index = grid->model()->index(row, column);
  grid->setFocus();
  grid->setCurrentIndex(index);
  QTest::keyClick(grid, Qt::Key_F2);
  // If the view holds no index widget for the cell, the widget that has focus after F2 is taken
  // instead; qobject_cast yields nullptr when that is not a line edit.
  return qobject_cast<QLineEdit*>(grid->indexWidget(index) ? grid->indexWidget(index) : QApplication::focusWidget());
}

bool TypeIntoCell(QTableView* grid, int row, int column, const QString& text) {
  QLineEdit* editor = OpenEditor(grid, row, column);
  // A line edit outside the view's viewport is not the cell's editor, so nothing is typed into it.
  if (editor == nullptr || editor->parentWidget() != grid->viewport()) return false;
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Delete);
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  // The delegate commits after the editor has seen the key, through a queued call.
  QCoreApplication::processEvents();
  return true;
}

}  // namespace gridtest
