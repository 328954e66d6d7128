// The thermal gradient below the frost front and the surface-temperature filter.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/error.h"
#include "clivane/climate_data.h"
#include "sim_filter.h"
#include "sim_gradient.h"
#include "support/raised.h"

using namespace Cryomod;
using namespace Cryomod::sim;

namespace {

using testsupport::RaisedNumber;

TEST(InitialGradient, ByMethod) {
  struct Case { SSROptBottomThermalGradient opt; double tma; float ku; double expected; };
  const Case cases[] = {
      {SSRGradFinland, 5.0, 2.0f, (2.15 + 1) * 1.158536585},
      {SSRGradCLMFile, 5.0, 2.0f, (2.15 + 1) * 1.158536585},
      {static_cast<SSROptBottomThermalGradient>(9), 5.0, 2.0f, (2.15 + 1) * 1.158536585},
      {SSRGradNordavie, 5.0, 2.0f, (1.4429 * std::log(5.0) + 10.815) / 2.0},
      {SSRGradNordavie, -3.0, 2.0f, (1.4429 * std::log(0.1) + 10.815) / 2.0},
      {SSRGradFixed, 5.0, 2.0f, 3.0},
      {SSRFlowFixed, 5.0, 2.0f, 2.5 / 2.0},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(AutoInitialGradient(c.opt, c.tma, c.ku, 2.5f), static_cast<float>(c.expected))
        << c.opt << " " << c.tma;
  }
  EXPECT_EQ(RaisedNumber([] { AutoInitialGradient(SSRGradNordavie, 5.0, 0.0f, 2.5f); }),
            base::errDivisionByZero);
}

TEST(BottomGradient, FinlandFallsBy30PercentOver123Days) {
  EXPECT_FLOAT_EQ(BottomGradient(3.0f, 4.0f, 2.5f, SSRGradFinland, 0.0f, 1, 1.5f, 0, 5.0f, false), 3.0f);
  EXPECT_NEAR(BottomGradient(3.0f, 4.0f, 2.5f, SSRGradFinland, 2952.0f, 1, 1.5f, 0, 5.0f, false),
              0.7 * 3.0, 1e-6);
  // A negative elapsed time enters unchanged: the gradient is above the initial one.
  EXPECT_GT(BottomGradient(3.0f, 4.0f, 2.5f, SSRGradFinland, -480.0f, 1, 1.5f, 0, 5.0f, false), 3.0f);
}

TEST(BottomGradient, NordavieFlowFallsTowards1Point2At250Days) {
  const float ku = 1.5f, flow = 4.5f, shape = 5.0f;
  EXPECT_FLOAT_EQ(BottomGradient(3.0f, flow, 2.5f, SSRGradNordavie, 0.0f, 1, ku, 0, shape, false),
                  flow / ku);
  // At 250 days the flow is 1.2 W/m2: the gradient 0.8 is held at 1.2.
  EXPECT_FLOAT_EQ(BottomGradient(3.0f, flow, 2.5f, SSRGradNordavie, 250.0f * 24, 1, 0.5f, 0, shape,
                                 false),
                  2.4f);
  EXPECT_FLOAT_EQ(BottomGradient(3.0f, flow, 2.5f, SSRGradNordavie, 250.0f * 24, 1, ku, 0, shape,
                                 false),
                  1.2f);
  EXPECT_FLOAT_EQ(BottomGradient(3.0f, flow, 2.5f, SSRGradNordavie, 300.0f * 24, 1, ku, 0, shape,
                                 false),
                  1.2f);
  EXPECT_EQ(RaisedNumber([&] {
              BottomGradient(3.0f, flow, 2.5f, SSRGradNordavie, 0.0f, 1, 0.0f, 0, shape, false);
            }),
            base::errDivisionByZero);
}

TEST(BottomGradient, InsulationLayer) {
  const float ku = 1.0f, flow = 4.5f, shape = 5.0f;
  struct Case { SSROptBottomThermalGradient opt; std::int16_t couche; bool inside; float expected; };
  const float nordavie = flow / ku;  // at t = 0
  const Case cases[] = {
      {SSRGradNordavie, 2, true, flow / 10 / ku},
      {SSRGradNordavie, 1, false, nordavie / 3},
      {SSRGradNordavie, 3, false, nordavie / 2 + 0.55f},
      {SSRGradNordavie, 2, false, nordavie},
      {SSRGradFinland, 2, true, 15.0f},
      {SSRGradFinland, 1, false, static_cast<float>(3.0 * 0.3332 + 0.4625)},
      {SSRGradFinland, 3, false, 3.0f / 2 + 0.4f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(BottomGradient(3.0f, flow, 2.5f, c.opt, 0.0f, c.couche, ku, 2, shape, c.inside),
                    c.expected)
        << c.opt << " layer " << c.couche;
  }
}

TEST(BottomGradient, FixedMethods) {
  EXPECT_EQ(BottomGradient(3.25f, 4.0f, 2.5f, SSRGradFixed, 500.0f, 1, 1.5f, 0, 5.0f, false), 3.25f);
  EXPECT_FLOAT_EQ(BottomGradient(3.25f, 4.0f, 2.5f, SSRFlowFixed, 500.0f, 1, 2.0f, 0, 5.0f, false),
                  1.25f);
}

// ---- Surface filter ------------------------------------------------------------------

Clivane::ClimateData Series(const std::vector<float>& tp) {
  Clivane::ClimateData clm;
  clm.setOptTa(Clivane::Table);
  clm.setOptIGS(Clivane::TaFactor);
  const std::vector<float> dt(tp.size(), 24.0f);
  clm.LoadNewTemperatureTable(dt, tp);
  clm.Calculate(24);
  return clm;
}

// The lag over the frozen zone Z, Rfz, Cvfz, in hours.
double Lag(double z, double rfz, double cvfz) { return FilterTimeScale(z, z / rfz, cvfz / z, 365); }

TEST(SurfaceFilter, TimeScaleOfTheYearlyWave) {
  EXPECT_EQ(FilterTimeScale(0.5, 0.0, 2.0, 365), 0.0);
  const double diffusivity = 2.0 / 2.0e6;
  const double seconds = 365 * 86400.0;
  EXPECT_NEAR(FilterTimeScale(0.5, 2.0, 2.0, 365),
              0.25 * std::sqrt(seconds / (M_PI * diffusivity)) / 3600, 1e-6);
}

TEST(SurfaceFilter, NoFilteringWithoutFactorOrFrost) {
  const auto clm = Series({-5, -10, -15});
  float window = 0;
  EXPECT_EQ(FilterSurfaceTemperature(0.3, 0.15, 0.5, clm, 3, window, 0.0f), -15.0f);
  EXPECT_EQ(window, 24.0f);
  EXPECT_EQ(FilterSurfaceTemperature(0.0, 0.0, 0.0, clm, 2, window, 2.0f), -10.0f);
}

TEST(SurfaceFilter, TimeWeightedMeanOverTheWindow) {
  const auto clm = Series({-1, -2, -3, -4, -5});
  float window = 0;
  // A short lag: the window is raised to 24 h, interval 5 alone.
  EXPECT_FLOAT_EQ(FilterSurfaceTemperature(0.01, 0.005, 0.02, clm, 5, window, 1.0f), -5.0f);
  EXPECT_EQ(window, 24.0f);
  // Z > 0 with no heat capacity: lag 0, window 24 h.
  EXPECT_FLOAT_EQ(FilterSurfaceTemperature(0.3, 0.15, 0.0, clm, 5, window, 1.0f), -5.0f);
  EXPECT_EQ(window, 24.0f);
  // A window of 36 h: interval 5 whole and the last 12 h of interval 4.
  const double lag = Lag(0.3, 0.15, 0.5);
  const float factor = static_cast<float>(36.0 / lag);
  const float tp = FilterSurfaceTemperature(0.3, 0.15, 0.5, clm, 5, window, factor);
  ASSERT_NEAR(window, 36.0f, 1e-4);
  EXPECT_NEAR(tp, (24 * -5.0 + (window - 24) * -4.0) / window, 1e-5);
  // At interval 2 with a longer window both intervals count whole, and the window stays.
  const float tp2 = FilterSurfaceTemperature(0.3, 0.15, 0.5, clm, 2, window, factor * 3);
  EXPECT_NEAR(window, 108.0f, 1e-3);
  EXPECT_FLOAT_EQ(tp2, -1.5f);
}

}  // namespace
