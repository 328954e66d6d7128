/*
 * Checks the mouse layer: pure conversion of pixel positions into a 0 to 65535 range and of button
 * and wheel choices into an event record, then g_Mouse driving a real window whose button fills it
 * at a known place. Clicks, cursor moves and wheel turns are checked through signals, the cursor
 * position and the window title, and points outside the application's own windows must cause
 * nothing.
 */
#include "core/platform/mouse.h"

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

TEST(Mouse, NormalizedCoordinates) {
  struct Case {
    int pixels, extent, expected;
  };
  // Each value is pixels times 65535 over extent, rounded half to even: 100 of 1920 gives 3413.3,
  // so 3413; -10 of 800 gives -819.2, so -819; a zero extent gives 0.
  const Case cases[] = {
      {0, 1920, 0},       {1920, 1920, 65535},  // the right edge
      {960, 1920, 32768},                        // 32767.5: halves to even
      {1, 3, 21845},      {100, 1920, 3413},    {-10, 800, -819},
      {5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels);
    EXPECT_EQ(clsMouse::Normalize(c.pixels, c.extent), c.expected);
  }
}

TEST(Mouse, ComposedFlags) {
  using M = clsMouse;
  // Position and screen stay fixed at 10,20 on 800 by 600, so only the flags vary.
  auto flags = [](bool a, bool mv, bool ld, bool lu, bool rd, bool ru, bool md, bool mu, bool w) {
    return M::Compose(10, 20, 0, a, mv, ld, lu, rd, ru, md, mu, w, 0, 800, 600).flags;
  };
  EXPECT_EQ(flags(false, false, false, false, false, false, false, false, false), 0);
  EXPECT_EQ(flags(true, true, true, true, false, false, false, false, false), 0x8007);  // a click at a point
  EXPECT_EQ(flags(false, false, true, true, false, false, false, false, false), 6);      // a click here
  EXPECT_EQ(flags(false, false, false, false, true, true, true, true, false), 0x78);
  EXPECT_EQ(flags(false, false, false, false, false, false, false, false, true), 0x800);
  // 800 of 800 is the right edge, 65535; 300 of 600 is 32767.5, which halves to the even 32768;
  // the wheel amount and extra info pass through unchanged.
  const M::Event e = M::Compose(800, 300, 120, false, false, false, false, false, false, false, false, true, 7,
                                800, 600);
  // Coordinates are normalized whether or not they are absolute.
  EXPECT_EQ(e.x, 65535);
  EXPECT_EQ(e.y, 32768);
  EXPECT_EQ(e.data, 120);
  EXPECT_EQ(e.extraInfo, 7);
  // ScreenPoint undoes the normalizing, so the absolute point 123,456 comes back exactly.
  EXPECT_EQ(M::ScreenPoint(M::Compose(123, 456, 0, true, true, true, true, false, false, false, false, false, 0,
                                      800, 600),
                           800, 600),
            QPoint(123, 456));
}

// A button shown at a known place of the screen.
class Target : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.setWindowTitle(QStringLiteral("Fenêtre d'essai"));
    window_.setGeometry(40, 50, 200, 100);
    button_ = new QPushButton(QStringLiteral("ok"), &window_);
    button_->setGeometry(0, 0, 200, 100);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    screen_ = QGuiApplication::primaryScreen()->geometry().size();
  }
  QPoint Centre() const { return button_->mapToGlobal(button_->rect().center()); }

  QWidget window_;
  QPushButton* button_ = nullptr;
  QSize screen_;
};

TEST_F(Target, ClickAtAPointOfOurWindow) {
  QSignalSpy clicked(button_, &QPushButton::clicked);
  const QPoint c = Centre();
  g_Mouse.SendClickAt(c.x(), c.y());
  EXPECT_EQ(clicked.count(), 1);
  EXPECT_EQ(QCursor::pos(), c);  // the cursor moved there
  g_Mouse.SendClick();           // and clicks again where it stands
  EXPECT_EQ(clicked.count(), 2);
}

TEST_F(Target, NothingOutsideOurWindows) {
  QSignalSpy clicked(button_, &QPushButton::clicked);
  QCursor::setPos(Centre());
  const QPoint before = QCursor::pos();
  const QPoint outside(screen_.width() - 2, screen_.height() - 2);
  g_Mouse.SendClickAt(outside.x(), outside.y());
  EXPECT_EQ(QCursor::pos(), before);
  // Moving only the cursor's x to a point outside is refused too.
  g_Mouse.setX(static_cast<float>(outside.x()));
  EXPECT_EQ(QCursor::pos(), before);
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_TRUE(g_Mouse.WindowOver(static_cast<float>(outside.x()), static_cast<float>(outside.y())).isEmpty());
  // Every flag clear: nothing happens.
  g_Mouse.SendEvents(Centre().x(), Centre().y(), 0, true, false, false, false, false, false, false, false, false,
                     0);
  EXPECT_EQ(clicked.count(), 0);
}

TEST_F(Target, CursorMovesRoundHalvesToEven) {
  const QPoint c = Centre();
  QCursor::setPos(c);
  const float y = static_cast<float>(c.y());
  // Half values round to even: 51.5 becomes 52 and 50.5 becomes 50, and setting one axis leaves
  // the other as it was.
  g_Mouse.setX(51.5f);
  EXPECT_EQ(g_Mouse.X(), 52.0f);
  g_Mouse.setX(50.5f);
  EXPECT_EQ(g_Mouse.X(), 50.0f);
  EXPECT_EQ(g_Mouse.Y(), y);
  g_Mouse.setY(100.5f);
  EXPECT_EQ(g_Mouse.Y(), 100.0f);
  EXPECT_EQ(g_Mouse.X(), 50.0f);
  // 60.4,70.6 lies inside the window placed at 40,50 with size 200 by 100, so its title is
  // returned.
  EXPECT_EQ(g_Mouse.WindowOver(60.4f, 70.6f), QStringLiteral("Fenêtre d'essai"));
}

TEST_F(Target, WheelReachesTheWidget) {
  struct WheelCounter : QObject {
    int delta = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Wheel) delta += static_cast<QWheelEvent*>(e)->angleDelta().y();
      // Returning false lets the wheel event go on to the button after it is counted.
      return false;
    }
  } counter;
  button_->installEventFilter(&counter);
  g_Mouse.SendEvents(Centre().x(), Centre().y(), 120, true, false, false, false, false, false, false, false, true,
                     0);
  EXPECT_EQ(counter.delta, 120);
}

}  // namespace
