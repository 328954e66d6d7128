// Growth, projection and lane-distribution formulas.

#include <cstdint>

#include <gtest/gtest.h>

#include "base/error.h"
#include "traffic.h"

using namespace Axlon::detail;

namespace {

// Expected shares are listed for lanes 1 to 3 in order, so a case with fewer lanes gives zero for
// each lane past its count.
struct LaneCase {
  double t;
  int nbLanes;
  float expected[3];
};

}  // namespace

// The bounded cases show the regressions are clamped, not extrapolated: at 1000 the first lane is
// held at 0.94, and at 1.0e7 the two-lane split falls back to 0.66/0.34 while three lanes reach
// 0.49/0.42/0.09.
TEST(LaneDistribution, SharesByTrafficAndLaneCount) {
  const LaneCase cases[] = {
      {0.0, 1, {1.0f, 0.0f, 0.0f}},
      {50000.0, 1, {1.0f, 0.0f, 0.0f}},
      // Below one vehicle a day the regressions are not used.
      {0.0, 2, {0.66f, 0.34f, 0.0f}},
      {0.999, 2, {0.66f, 0.34f, 0.0f}},
      {0.0, 3, {0.82f, 0.12f, 0.06f}},
      // The regression gives 0.996 at 1000: bounded to 0.94.
      {1000.0, 2, {0.94f, 0.06f, 0.0f}},
      {10000.0, 2, {0.806f, 0.194f, 0.0f}},
      {10000.0, 3, {0.683f, 0.248f, 0.069f}},
      // Heavy traffic reaches the other bounds.
      {1.0e7, 2, {0.66f, 0.34f, 0.0f}},
      {1.0e7, 3, {0.49f, 0.42f, 0.09f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "T=" << c.t << " lanes=" << c.nbLanes);
    for (int lane = 1; lane <= 3; ++lane) {
      // EXPECT_FLOAT_EQ allows a few units in the last place, so the expected values must be the
      // single results of the formula, not rounded decimals.
      EXPECT_FLOAT_EQ(LaneFraction(c.t, c.nbLanes, lane), c.expected[lane - 1]) << "lane " << lane;
    }
  }
}

// A lane count outside 1 to 3, a lane number of 0, or a lane past the count gives 0 rather than
// raising.
TEST(LaneDistribution, OtherCombinationsGiveZero) {
  EXPECT_EQ(LaneFraction(5000.0, 4, 1), 0.0f);
  EXPECT_EQ(LaneFraction(5000.0, 0, 1), 0.0f);
  EXPECT_EQ(LaneFraction(5000.0, 2, 3), 0.0f);
  EXPECT_EQ(LaneFraction(5000.0, 3, 0), 0.0f);
}

TEST(GrowthFormulas, CumulativeFactor) {
  // A zero rate gives the number of years itself, the limit of ((1+r)^n - 1)/r as r goes to 0, so
  // no division by zero happens.
  EXPECT_EQ(CumulativeGrowthFactor(0.0f, 20.0f), 20.0f);
  EXPECT_EQ(CumulativeGrowthFactor(0.0f, 0.0f), 0.0f);
  // ((1.02)^20 - 1) / 0.02, the growth rate being a single.
  EXPECT_FLOAT_EQ(CumulativeGrowthFactor(0.02f, 20.0f), 24.297369f);
  // With r = 1 and n = 3: (2^3 - 1) / 1 = 7.
  EXPECT_FLOAT_EQ(CumulativeGrowthFactor(1.0f, 3.0f), 7.0f);
}

TEST(GrowthFormulas, ProjectionForwardAndBackward) {
  // Projection multiplies by (1 + rate) once per year going forward and divides going backward,
  // with the single rate widened to double, so the expected values widen it the same way.
  EXPECT_DOUBLE_EQ(ProjectTraffic(1000.0, 0.1f, 2000, 2002),
                   1000.0 * (1.0 + static_cast<double>(0.1f)) * (1.0 + static_cast<double>(0.1f)));
  EXPECT_DOUBLE_EQ(ProjectTraffic(1000.0, 0.1f, 2002, 2000),
                   1000.0 / ((1.0 + static_cast<double>(0.1f)) * (1.0 + static_cast<double>(0.1f))));
  EXPECT_DOUBLE_EQ(ProjectTraffic(1000.0, 0.0f, 1990, 2030), 1000.0);
  // A year difference beyond 32 bits overflows instead of wrapping.
  try {
    // INT32_MAX - INT32_MIN needs 33 bits, so even a zero rate raises errOverflow.
    ProjectTraffic(1000.0, 0.0f, INT32_MIN, INT32_MAX);
    FAIL();
  } catch (const base::Error& e) {
    EXPECT_EQ(e.Number(), base::errOverflow);
  }
}

TEST(GrowthFormulas, HeavyFractionCorrection) {
  // With these arguments the mean annual traffic equals the input of 1000.
  const double mean = MeanAnnualTraffic(1000.0, 10.0f, 10.0f);
  EXPECT_DOUBLE_EQ(mean, 1000.0);
  EXPECT_DOUBLE_EQ(CorrectTraffic(1000.0, 10.0f, 10.0f, 0.1f), mean);
  // The fractions 0.1 and 0.05 leave the mean as it is, while 0.2 multiplies it by 10 × 0.2, about
  // 2000 here.
  EXPECT_DOUBLE_EQ(CorrectTraffic(1000.0, 10.0f, 10.0f, 0.05f), mean);
  EXPECT_DOUBLE_EQ(CorrectTraffic(1000.0, 10.0f, 10.0f, 0.2f),
                   mean * 10.0 * static_cast<double>(0.2f));
}
