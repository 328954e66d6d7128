#include "shell/mdi_arrange.h"

#include <QEvent>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>
#include <QResizeEvent>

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

namespace {

/// The size a window had before the area made it smaller, and the size the area gave it:
/// a window resized since by anyone else forgets the first.
const char* const kSizeBeforeArea = "sizeBeforeArea";
const char* const kSizeGivenByArea = "sizeGivenByArea";

/// One direction of a window: where it begins and how long it is.
struct Span {
  int pos;
  int length;
};

/// `s` after its area went from `oldRoom` to `newRoom` along one direction, for a window
/// that was `before` long before the area made it smaller and cannot be less than
/// `minimum`.
Span FollowEdge(Span s, int oldRoom, int newRoom, int before, int minimum) {
  const int end = s.pos + s.length;
  // Only a window at the edge, or past the new one, follows it.
  if (end < oldRoom && end <= newRoom) return s;
  if (newRoom >= oldRoom) {
    s.length = std::max(s.length, std::min(before, newRoom - s.pos));
    return s;
  }
  s.length = std::max(std::min(s.length, newRoom - s.pos), std::min(minimum, s.length));
  s.pos = std::max(0, std::min(s.pos, newRoom - s.length));
  return s;
}

void FitToArea(QMdiArea* area, const QSize& oldRoom, const QSize& newRoom) {
  if (!oldRoom.isValid() || !newRoom.isValid()) return;
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
    if (sub->isHidden() || sub->isMinimized() || sub->isMaximized()) continue;
    QSize before = sub->property(kSizeBeforeArea).toSize();
    if (!before.isValid() || sub->size() != sub->property(kSizeGivenByArea).toSize()) before = sub->size();
    const QSize minimum = sub->minimumSizeHint().expandedTo(sub->minimumSize());
    const Span x = FollowEdge({sub->x(), sub->width()}, oldRoom.width(), newRoom.width(), before.width(),
                              minimum.width());
    const Span y = FollowEdge({sub->y(), sub->height()}, oldRoom.height(), newRoom.height(), before.height(),
                              minimum.height());
    const QRect fitted(x.pos, y.pos, x.length, y.length);
    if (fitted == sub->geometry()) continue;
    sub->setGeometry(fitted);
    if (fitted.size() == before) {
      sub->setProperty(kSizeBeforeArea, QVariant());
      sub->setProperty(kSizeGivenByArea, QVariant());
    } else {
      sub->setProperty(kSizeBeforeArea, before);
      sub->setProperty(kSizeGivenByArea, sub->size());
    }
  }
}

/// Watches the area's viewport, whose size is the room the windows have.
class AreaFollower : public QObject {
 public:
  explicit AreaFollower(QMdiArea* area) : QObject(area), area_(area) { area->viewport()->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == area_->viewport() && event->type() == QEvent::Resize) {
      const auto* resize = static_cast<QResizeEvent*>(event);
      FitToArea(area_, resize->oldSize(), resize->size());
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QMdiArea* area_;
};

}  // namespace

void KeepSubWindowsInArea(QMdiArea* area) {
  if (area) new AreaFollower(area);
}

}  // namespace shell
