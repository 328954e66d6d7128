// Where a window of its own opens: inside the room of its screen.
#include "core/widgets/window_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(InsideRoom, MovesBackInAndShrinksOnlyWhatCannotFit) {
  const QRect room(0, 30, 1600, 970);  // a screen under a panel 30 pixels high
  struct Case {
    const char* what;
    QRect frame;
    QRect inside;
  };
  const Case cases[] = {
      {"inside: unchanged", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
      {"past the foot: up", QRect(582, 248, 1020, 792), QRect(580, 208, 1020, 792)},
      {"past the right: left", QRect(1000, 100, 800, 600), QRect(800, 100, 800, 600)},
      {"above the top, left of the left: down and right", QRect(-50, 0, 800, 600), QRect(0, 30, 800, 600)},
      {"taller than the room: as tall as it, at its top", QRect(100, 500, 800, 1200), QRect(100, 30, 800, 970)},
      {"larger every way: the room", QRect(-10, -10, 2000, 2000), room},
  };
  for (const Case& c : cases) EXPECT_EQ(InsideRoom(c.frame, room), c.inside) << c.what;
}

}  // namespace
