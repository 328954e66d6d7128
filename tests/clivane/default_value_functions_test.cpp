#include "clivane/default_value_functions.h"

#include <gtest/gtest.h>

#include "base/dates.h"
#include "base/error.h"

namespace {

using Clivane::DefaultValueFunctions;

TEST(ClivaneDefaultValueFunctions, Formulas) {
  const DefaultValueFunctions d;
  EXPECT_EQ(d.Tma(1000), static_cast<float>(9.5853 - 4.8));
  EXPECT_NEAR(d.Tma(1000), 4.79, 0.01);
  EXPECT_LT(d.Tma(2000), 0.0f);
  EXPECT_GT(d.Tma(2000), -0.1f);
  EXPECT_EQ(d.IGsigma(1000), 214.5f);
  EXPECT_EQ(d.IGsigma(0), 0.0f);
  EXPECT_EQ(d.IGsigma(-5), 0.0f);
  EXPECT_EQ(d.DureeGel(1000), static_cast<float>(0.0376 * 1000 + 93.474));
  EXPECT_EQ(d.Latitude(), 46.0f);
}

TEST(ClivaneDefaultValueFunctions, FrostStart) {
  const DefaultValueFunctions d;
  struct Case {
    float ig, latitude;
    double expected;
  };
  const Case cases[] = {
      {1000, 46, base::DateSerial(2006, 11, 19)},   // r = 323
      {10, 46, base::DateSerial(2006, 12, 31)},     // r = 461, limited to 365
      {50000, 46, base::DateSerial(2006, 9, 7)},    // r = 206, raised to 250
      {1000, -30, base::DateSerial(2006, 5, 20)},   // 323 - 182.5 = 140.5 -> 140
  };
  for (const Case& c : cases) {
    EXPECT_EQ(d.DateDebutGel(c.ig, c.latitude, 2006), c.expected) << c.ig << " " << c.latitude;
  }
  EXPECT_EQ(d.DateDebutGel(1000), base::DateSerial(2000, 11, 18));  // year 0 is 2000, a leap year
  for (float bad : {0.0f, -10.0f}) {
    try {
      d.DateDebutGel(bad, 46, 2006);
      ADD_FAILURE() << bad;
    } catch (const base::Error& e) {
      EXPECT_EQ(e.Number(), base::errInvalidArgument);
    }
  }
}

TEST(ClivaneDefaultValueFunctions, PeriodStoresAnyValue) {
  DefaultValueFunctions d;
  EXPECT_EQ(d.Period(), 10);
  for (std::int16_t v : {0, -5, 5000}) {
    d.setPeriod(v);
    EXPECT_EQ(d.Period(), v);
  }
}

}  // namespace
