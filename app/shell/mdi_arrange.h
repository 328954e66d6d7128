#pragma once
// The Window menu's arrangements of the child windows of a document area: cascading,
// tiling in rows or in columns, and lining up the minimised windows.

#include <Qt>

class QMdiArea;

namespace shell {

/// Cascades the child windows that are neither minimised nor hidden: all of one size,
/// each one title bar below and to the right of the one behind it, so that every title
/// shows; a window is as large as the area allows with the others' offsets (at least half
/// the area), and the cascade starts again at the top when it would run out of the area.
/// The active window comes to the front, at the end of the cascade. A maximised window is
/// restored first; the strip of the minimised windows is left free.
void CascadeSubWindows(QMdiArea* area);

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

/// Keeps the child windows of `area` within it while the area changes size (the frame
/// made smaller or larger). A window that reaches past the right or the bottom edge
/// becomes narrower or shorter, down to its minimum size, then moves back towards the
/// left or the top: its contents scroll within it, so that every control can still be
/// reached. A window that reached that edge follows it when the area grows again, back
/// to the size it had before the area made it smaller. Maximised and minimised windows
/// are the area's own business.
void KeepSubWindowsInArea(QMdiArea* area);

}  // namespace shell
