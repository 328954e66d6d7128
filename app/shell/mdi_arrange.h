#pragma once
// The Window menu's arrangements of the child windows of a document area, beyond Qt's
// cascade: tiling in rows or in columns, and lining up the minimised windows.

#include <Qt>

class QMdiArea;

namespace shell {

/// Tiles the child windows that are neither minimised nor hidden over the document area,
/// in creation order. Qt::Horizontal puts them one above the other, each the full width
/// (with more than three windows, in as many columns as the square root of their number,
/// the last columns taking one window more); Qt::Vertical side by side, each the full
/// height (in rows likewise). A maximised window is restored first. The strip of the
/// minimised windows at the bottom is left free.
void TileSubWindows(QMdiArea* area, Qt::Orientation orientation);

/// Lines up the minimised child windows along the bottom of the document area, left to
/// right in creation order, starting a new row above when a row is full.
void ArrangeMinimizedSubWindows(QMdiArea* area);

}  // namespace shell
