#include "core/widgets/window_placement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect InsideRoom(QRect frame, const QRect& room) {
  if (!room.isValid()) return frame;
  frame.setWidth(std::min(frame.width(), room.width()));
  frame.setHeight(std::min(frame.height(), room.height()));
  frame.moveLeft(std::clamp(frame.left(), room.left(), room.right() + 1 - frame.width()));
  frame.moveTop(std::clamp(frame.top(), room.top(), room.bottom() + 1 - frame.height()));
  return frame;
}

void PlaceInsideScreen(QWidget* window, const QWidget* owner, const QWidget* over) {
  if (!window) return;
  const QWidget* top = owner ? owner->window() : nullptr;
  // The window system's frame around the window: the same as around its owner, whose
  // frame is known once shown.
  QMargins decoration;
  if (top && top->isVisible()) {
    const QRect outer = top->frameGeometry();
    const QRect inner = top->geometry();
    decoration = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                          outer.bottom() - inner.bottom());
  }
  // A window never shown has no size of its own yet: the one its layout asks for.
  window->ensurePolished();
  if (QLayout* layout = window->layout()) layout->activate();
  QSize size = window->size();
  if (!window->testAttribute(Qt::WA_Resized)) size = window->sizeHint();
  size = size.expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
  QRect frame(window->pos(), size.grownBy(decoration));
  if (!window->testAttribute(Qt::WA_Moved)) {
    if (over && !over->isWindow()) frame.moveCenter(QRect(over->mapToGlobal(QPoint(0, 0)), over->size()).center());
    else if (over) frame.moveCenter(over->frameGeometry().center());
    else if (top) frame.moveCenter(top->frameGeometry().center());
  }

  const QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen && top) screen = top->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  frame = InsideRoom(frame, screen->availableGeometry());
  // A window's position is its frame's; its size is within the frame.
  window->move(frame.topLeft());
  window->resize(frame.marginsRemoved(decoration).size());
}

const QWidget* DocumentWindowOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (qobject_cast<const QMdiSubWindow*>(w)) return w;
    if (w->isWindow()) return w;
  }
  return nullptr;
}
