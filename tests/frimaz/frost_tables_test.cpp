// Chart formulas and the transition-depth table.

#include <cstdint>

#include <gtest/gtest.h>

#include "base/error.h"
#include "frost_tables.h"

using namespace Frimaz::detail;

TEST(FrostTables, BaseThickness) {
  struct Case {
    float ig;
    float expected;
  };
  const Case cases[] = {
      {1000.0f, 857.64624f},
      {2000.0f, 975.19702f},
      {1363.0f, 910.16626f},
      {6.37f, 0.172751f},  // just above the point where the curve crosses 0
      {6.0f, 0.0f},        // the curve is negative below about 6.36
      {0.0f, 0.0f},
      {-50.0f, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(BaseThickness(c.ig), c.expected) << c.ig;
  }
}

TEST(FrostTables, ReferenceFreezingIndex) {
  EXPECT_EQ(ReferenceFreezingIndex(1000.0f), 1363.0f);
  EXPECT_FLOAT_EQ(ReferenceFreezingIndex(500.0f), 791.5f);
}

TEST(FrostTables, TransitionDepth) {
  struct Case {
    std::int16_t ig;
    float fr;
    std::int16_t roadClass;
    float expected;
  };
  const Case cases[] = {
      // Class from FR, compared as singles: 0.95 is class 1.
      {1199, 0.95f, 0, 2.0f},
      {1200, 0.95f, 0, 2.25f},
      {1700, 0.95f, 0, 2.5f},
      {1199, 0.85f, 0, 1.8f},
      {1699, 0.949f, 0, 2.0f},
      {2500, 0.9f, 0, 2.25f},
      {1000, 0.84f, 0, 1.6f},
      {1700, 0.84f, 0, 2.0f},
      {1200, 0.0f, 0, 1.8f},
      // A class given explicitly wins over FR.
      {1000, 1.0f, 3, 1.6f},
      {1800, 0.5f, 1, 2.5f},
      {1300, 0.5f, 2, 2.0f},
      // Any other class falls back to FR.
      {1300, 1.0f, 4, 2.25f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TransitionDepth(c.ig, c.fr, c.roadClass), c.expected)
        << c.ig << " " << c.fr << " " << c.roadClass;
  }
}

TEST(FrostTables, RequiredThickness) {
  // Homogeneous soil: FS x base x FR, times FP only when asked for.
  EXPECT_FLOAT_EQ(RequiredThickness(1000.0f, 0.9f, 0.8f, 0.85f, false, true), 617.50531f);
  EXPECT_FLOAT_EQ(RequiredThickness(1000.0f, 0.9f, 0.8f, 0.85f, true, true), 524.87952f);
  EXPECT_EQ(RequiredThickness(5.0f, 0.9f, 0.8f, 0.85f, false, true), 0.0f);
  // Otherwise the transition depth in mm, the freezing index rounded half to even.
  EXPECT_EQ(RequiredThickness(1000.0f, 0.9f, 0.8f, 0.85f, false, false), 1800.0f);
  EXPECT_EQ(RequiredThickness(1199.4f, 1.0f, 0.8f, 0.85f, false, false), 2000.0f);
  EXPECT_EQ(RequiredThickness(1199.5f, 1.0f, 0.8f, 0.85f, false, false), 2250.0f);
  // A freezing index beyond 16 bits cannot be rounded into the table's index.
  try {
    RequiredThickness(40000.0f, 1.0f, 0.8f, 0.85f, false, false);
    FAIL();
  } catch (const base::Error& e) {
    EXPECT_EQ(e.Number(), base::errOverflow);
  }
}
