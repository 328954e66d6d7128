// Message boxes: the lines of the program's texts as the box shows them.

#include "core/user_messages.h"

#include <gtest/gtest.h>

#include "support/qt_print.h"

namespace {

TEST(MessageDisplayText, LinesBreakAtCarriageReturnsAsWell) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"DPSI invalide : -0,5\r\rPSIi doit être plus grand que PSIf",
       "DPSI invalide : -0,5\n\nPSIi doit être plus grand que PSIf"},
      {"Une ligne\r\nune autre\r\n", "Une ligne\nune autre\n"},
      {"Déjà\nséparées", "Déjà\nséparées"},
      {"\r\r\n\n", "\n\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageDisplayText(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown));
}

}  // namespace
