#include "shell/mdi_arrange.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

namespace shell {

namespace {

QList<QMdiSubWindow*> Windows(const QMdiArea* area, bool minimised) {
  QList<QMdiSubWindow*> result;
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
    if (!sub->isHidden() && sub->isMinimized() == minimised) result.append(sub);
  }
  return result;
}

/// Top-left corners of the minimised windows, rows filled left to right from the bottom
/// up, and the height of the strip they take.
struct IconLayout {
  std::vector<QPoint> corners;
  int stripHeight = 0;
};

IconLayout LayOutIcons(const QList<QMdiSubWindow*>& icons, const QRect& r) {
  IconLayout layout;
  if (icons.isEmpty()) return layout;
  int rowHeight = 0;
  for (const QMdiSubWindow* sub : icons) rowHeight = std::max(rowHeight, sub->height());
  int x = r.left();
  int row = 0;
  for (const QMdiSubWindow* sub : icons) {
    if (x > r.left() && x + sub->width() > r.right() + 1) {
      x = r.left();
      ++row;
    }
    layout.corners.emplace_back(x, r.bottom() + 1 - (row + 1) * rowHeight);
    x += sub->width();
  }
  layout.stripHeight = (row + 1) * rowHeight;
  return layout;
}

}  // namespace

void ArrangeMinimizedSubWindows(QMdiArea* area) {
  if (!area) return;
  const QList<QMdiSubWindow*> icons = Windows(area, true);
  const IconLayout layout = LayOutIcons(icons, area->viewport()->rect());
  for (qsizetype i = 0; i < icons.size(); ++i) icons[i]->move(layout.corners[static_cast<size_t>(i)]);
}

namespace {

/// The area left to the windows above the strip of the minimised ones.
QRect FreeArea(const QMdiArea* area) {
  QRect r = area->viewport()->rect();
  const int strip = LayOutIcons(Windows(area, true), r).stripHeight;
  if (r.height() - strip > 0) r.setHeight(r.height() - strip);
  return r;
}

}  // namespace

void CascadeSubWindows(QMdiArea* area) {
  if (!area) return;
  ArrangeMinimizedSubWindows(area);
  QList<QMdiSubWindow*> windows = Windows(area, false);
  if (windows.isEmpty()) return;
  for (QMdiSubWindow* sub : windows) {
    if (sub->isMaximized()) sub->showNormal();
  }
  QMdiSubWindow* active = area->currentSubWindow();
  if (windows.removeOne(active)) windows.append(active);

  const QRect r = FreeArea(area);
  // One title bar with its frame: the part of a window that stays in view.
  const int step = std::max(windows.front()->contentsRect().top(), 1);
  const int n = static_cast<int>(windows.size());
  const QSize size(std::max(r.width() - step * (n - 1), r.width() / 2),
                   std::max(r.height() - step * (n - 1), r.height() / 2));
  const int perRound = std::max(1, std::min((r.width() - size.width()) / step, (r.height() - size.height()) / step) + 1);
  for (int i = 0; i < n; ++i) {
    const int k = i % perRound;
    windows[i]->setGeometry(QRect(r.topLeft() + QPoint(k * step, k * step), size));
    windows[i]->raise();
  }
  if (active) area->setActiveSubWindow(active);
}

void TileSubWindows(QMdiArea* area, Qt::Orientation orientation) {
  if (!area) return;
  ArrangeMinimizedSubWindows(area);
  const QList<QMdiSubWindow*> windows = Windows(area, false);
  if (windows.isEmpty()) return;
  for (QMdiSubWindow* sub : windows) {
    if (sub->isMaximized()) sub->showNormal();
  }

  const QRect r = FreeArea(area);

  // Lines are columns of windows stacked one above the other (horizontal tiling) or rows
  // of windows side by side (vertical tiling).
  const int n = static_cast<int>(windows.size());
  const int lines = n <= 3 ? 1 : static_cast<int>(std::sqrt(static_cast<double>(n)));
  const int perLine = n / lines;
  const int longer = n % lines;  // the last lines take one window more
  const bool stacked = orientation == Qt::Horizontal;
  const int across = stacked ? r.width() : r.height();
  const int along = stacked ? r.height() : r.width();

  int next = 0;
  for (int line = 0; line < lines; ++line) {
    const int count = perLine + (line >= lines - longer ? 1 : 0);
    const int a0 = across * line / lines;
    const int a1 = across * (line + 1) / lines;
    for (int k = 0; k < count; ++k) {
      const int b0 = along * k / count;
      const int b1 = along * (k + 1) / count;
      const QRect cell = stacked ? QRect(r.left() + a0, r.top() + b0, a1 - a0, b1 - b0)
                                 : QRect(r.left() + b0, r.top() + a0, b1 - b0, a1 - a0);
      windows[next++]->setGeometry(cell);
    }
  }
}

}  // namespace shell
