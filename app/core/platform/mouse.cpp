/*
 * Reads and moves the cursor and delivers synthetic clicks and wheel turns to the program's own
 * widgets. Each public call builds an Event whose coordinates are normalized to 0..65535 of the
 * primary screen (Compose, Normalize). Deliver maps those coordinates back to pixels
 * (ScreenPoint), finds the visible widget at that point and sends it Qt press, release and wheel
 * events. Nothing is delivered, and the cursor is not moved, outside the program's windows. The
 * screen size is read again at each call.
 */
#include "core/platform/mouse.h"

#include <cmath>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>

#include "base/rounding.h"

clsMouse g_Mouse;

namespace {

// An empty size when there is no primary screen: Normalize then gives 0, and ScreenPoint maps
// every event to the origin.
QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize();
}

// The program's visible widget at a screen point, if any.
QWidget* OurWidgetAt(const QPoint& global) {
  // widgetAt needs an application object; without one, every move and click is dropped.
  if (!QApplication::instance()) return nullptr;
  QWidget* w = QApplication::widgetAt(global);
  return (w && w->isVisible()) ? w : nullptr;
}

std::int32_t Rounded(double value) { return base::CLng(value); }

void SendMouse(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
               Qt::MouseButtons buttonsAfter) {
  const QPointF local = target->mapFromGlobal(QPointF(global));
  // `buttonsAfter` is the button state once this press or release has happened, which is the state
  // Qt expects the event to carry.
  QMouseEvent event(type, local, QPointF(global), button, buttonsAfter, QGuiApplication::keyboardModifiers());
  QApplication::sendEvent(target, &event);
}

}  // namespace

float clsMouse::X() const { return static_cast<float>(QCursor::pos().x()); }
float clsMouse::Y() const { return static_cast<float>(QCursor::pos().y()); }

void clsMouse::setX(float value) {
  const QPoint target(Rounded(value), QCursor::pos().y());
  if (OurWidgetAt(target)) QCursor::setPos(target);
}

void clsMouse::setY(float value) {
  const QPoint target(QCursor::pos().x(), Rounded(value));
  if (OurWidgetAt(target)) QCursor::setPos(target);
}

QString clsMouse::WindowOver(float X, float Y) const {
  const QPoint p(Rounded(X), Rounded(Y));
  QWidget* w = OurWidgetAt(p);
  // The title is cut to its first 254 characters.
  return w ? w->window()->windowTitle().left(254) : QString();
}

void clsMouse::SendClick() {
  Event e;
  e.flags = kLeftDown | kLeftUp;
  Deliver(e);
}

void clsMouse::SendClickAt(std::int32_t X_pixels, std::int32_t Y_pixels) {
  const QSize size = ScreenSize();
  Event e;
  e.flags = kAbsolute | kMove | kLeftDown | kLeftUp;
  e.x = Normalize(X_pixels, size.width());
  e.y = Normalize(Y_pixels, size.height());
  Deliver(e);
}

void clsMouse::SendEvents(std::int32_t X_pixels, std::int32_t Y_pixels, std::int32_t Button,
                          bool Absolute_Coords, bool Move, bool LeftDown, bool LeftUp, bool RightDown,
                          bool RightUp, bool MiddleDown, bool MiddleUp, bool Wheel, std::int32_t ExtraInfo) {
  const QSize size = ScreenSize();
  Deliver(Compose(X_pixels, Y_pixels, Button, Absolute_Coords, Move, LeftDown, LeftUp, RightDown, RightUp,
                  MiddleDown, MiddleUp, Wheel, ExtraInfo, size.width(), size.height()));
}

// For example, pixel 960 on a screen 1920 wide gives 960 × 65535 / 1920 = 32767.5, which rounds
// halves to even to 32768. ScreenPoint then gives 32768 × 1920 / 65535 ≈ 960.01, which rounds back
// to 960.
std::int32_t clsMouse::Normalize(std::int32_t pixels, std::int32_t extent) {
  if (extent == 0) return 0;
  // The product is kept in double, then narrowed to float before rounding. This is the single
  // precision the declaration promises.
  const float v = static_cast<float>(static_cast<double>(pixels) * 65535.0 / static_cast<double>(extent));
  return base::CLng(static_cast<double>(v));
}

clsMouse::Event clsMouse::Compose(std::int32_t X_pixels, std::int32_t Y_pixels, std::int32_t Button,
                                  bool Absolute_Coords, bool Move, bool LeftDown, bool LeftUp, bool RightDown,
                                  bool RightUp, bool MiddleDown, bool MiddleUp, bool Wheel,
                                  std::int32_t ExtraInfo, std::int32_t screenWidth,
                                  std::int32_t screenHeight) {
  Event e;
  if (Absolute_Coords) e.flags |= kAbsolute;
  if (Move) e.flags |= kMove;
  if (LeftDown) e.flags |= kLeftDown;
  if (LeftUp) e.flags |= kLeftUp;
  if (RightDown) e.flags |= kRightDown;
  if (RightUp) e.flags |= kRightUp;
  if (MiddleDown) e.flags |= kMiddleDown;
  if (MiddleUp) e.flags |= kMiddleUp;
  if (Wheel) e.flags |= kWheel;
  e.x = Normalize(X_pixels, screenWidth);
  e.y = Normalize(Y_pixels, screenHeight);
  e.data = Button;
  e.extraInfo = ExtraInfo;
  return e;
}

QPoint clsMouse::ScreenPoint(const Event& event, std::int32_t screenWidth, std::int32_t screenHeight) {
  return QPoint(Rounded(static_cast<double>(event.x) * screenWidth / 65535.0),
                Rounded(static_cast<double>(event.y) * screenHeight / 65535.0));
}

void clsMouse::Deliver(const Event& event) {
  // An event with no flags, such as SendEvents with every Boolean clear, does nothing at all.
  if (event.flags == 0) return;
  const QSize size = ScreenSize();
  // Without absolute coordinates the event happens where the cursor is; a relative move
  // is not delivered, no caller sends one.
  const QPoint point = (event.flags & kAbsolute) ? ScreenPoint(event, size.width(), size.height())
                                                 : QCursor::pos();
  QWidget* target = OurWidgetAt(point);
  if (!target) return;  // not over one of our windows: nothing happens
  // The target is found first, so the cursor moves only onto one of the program's widgets. It
  // moves only for an absolute move.
  if ((event.flags & kAbsolute) && (event.flags & kMove)) QCursor::setPos(point);

  // Starts from the buttons actually held and updates them at each step, so every event carries
  // the state after it. The steps run left, right, middle, each press before its release. A
  // click's two flags therefore send a press and then a release.
  Qt::MouseButtons held = QGuiApplication::mouseButtons();
  const struct {
    std::int32_t flag;
    Qt::MouseButton button;
    bool press;
  } steps[] = {{kLeftDown, Qt::LeftButton, true},    {kLeftUp, Qt::LeftButton, false},
               {kRightDown, Qt::RightButton, true},  {kRightUp, Qt::RightButton, false},
               {kMiddleDown, Qt::MiddleButton, true}, {kMiddleUp, Qt::MiddleButton, false}};
  for (const auto& s : steps) {
    if (!(event.flags & s.flag)) continue;
    if (s.press) held |= s.button;
    else held &= ~Qt::MouseButtons(s.button);
    SendMouse(target, s.press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, point, s.button, held);
  }
  if (event.flags & kWheel) {
    const QPointF local = target->mapFromGlobal(QPointF(point));
    // `event.data` (SendEvents' `Button`) becomes the vertical angle delta. The horizontal delta
    // and the pixel delta stay zero.
    QWheelEvent wheel(local, QPointF(point), QPoint(), QPoint(0, event.data), held,
                      QGuiApplication::keyboardModifiers(), Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  }
}
