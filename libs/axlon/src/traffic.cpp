/*
 * Formulas behind the ECAS computation: traffic projection by compound growth, the cumulative
 * growth factor and mean annual traffic over a design life, and the product giving a lane's ECAS.
 * It also holds regression shares of a direction's daily traffic across two or three lanes. Each
 * goes through the checked helpers, so an infinite or undefined intermediate raises a platform
 * error instead of reaching a result.
 */
#include "traffic.h"

#include "base/checked.h"
#include "base/error.h"
#include "base/rounding.h"

namespace Axlon::detail {

namespace {

constexpr const char* kSource = "Axlon";

// Fits a regression value into [lo, hi] after rounding it to three decimals; the value is
// a single before the rounding, as is the result.
float Bounded(double raw, float lo, float hi) {
  const float v = base::CSng(raw);
  const float r = base::CSng(base::Round(static_cast<double>(v), 3));
  if (r < lo) return lo;
  if (r > hi) return hi;
  return r;
}

// Traffic below one vehicle takes a fixed share, which also keeps Log away from 0, where it raises
// errInvalidArgument.
bool BelowOneVehicle(double t) { return static_cast<float>(t) < 1.0f; }

}  // namespace

float CumulativeGrowthFactor(float g, float n) {
  // g = 0 is the limit of the formula and avoids a 0 / 0; for example g = 0.02, n = 20 gives
  // (1.02^20 - 1) / 0.02 = 24.30.
  if (g == 0.0f) return n;
  const double gd = g;
  return base::CSng(base::Div(base::Pow(1.0 + gd, n) - 1.0, gd));
}

double ProjectTraffic(double traffic, float g, std::int32_t countingYear,
                      std::int32_t projectYear) {
  // The difference is taken in 64 bits, since two 32-bit years can differ by more than 32 bits
  // hold; a negative difference projects backward.
  const std::int64_t years =
      static_cast<std::int64_t>(projectYear) - static_cast<std::int64_t>(countingYear);
  if (years < INT32_MIN || years > INT32_MAX) base::RaisePlatform(base::errOverflow, kSource);
  return base::Finite(traffic * base::Pow(1.0 + static_cast<double>(g), static_cast<double>(years)));
}

double MeanAnnualTraffic(double traffic, float fa, float n) {
  return base::Div(static_cast<double>(fa) * traffic, n);
}

double CorrectTraffic(double traffic, float fa, float n, float fractVL) {
  const double mean = MeanAnnualTraffic(traffic, fa, n);
  // For example, a FractVL of 0.25 scales the mean by 2.5.
  if (fractVL > 0.1f) return base::Finite(mean * 10.0 * static_cast<double>(fractVL));
  return mean;
}

double LaneECASProduct(double projectTrafic, float fractDir, float fractLane, float fractVL,
                       float tf, float njrs, float fa, float fs) {
  double p = projectTrafic;
  for (float f : {fractDir, fractLane, fractVL, tf, njrs, fa, fs}) p *= static_cast<double>(f);
  return base::Finite(p);
}

float TwoLanesFirstLane(double t) {
  // For t = 10000: (-8.2705 x 9.2103 + 156.77) / 100 = 0.806 after rounding, so lane 2 gets 0.194;
  // t below 1 gives 0, clamped up to 0.66.
  const double raw = BelowOneVehicle(t) ? 0.0 : (-8.2705 * base::Log(t) + 156.77) / 100.0;
  return Bounded(raw, 0.66f, 0.94f);
}

float TwoLanesSecondLane(double t) {
  return base::CSng(1.0 - static_cast<double>(TwoLanesFirstLane(t)));
}

float ThreeLanesFirstLane(double t) {
  const double raw = BelowOneVehicle(t) ? 0.82 : (-8.3357 * base::Log(t) + 145.08) / 100.0;
  return Bounded(raw, 0.49f, 0.82f);
}

float ThreeLanesSecondLane(double t) {
  const double raw = BelowOneVehicle(t) ? 0.12 : (7.6818 * base::Log(t) - 45.995) / 100.0;
  return Bounded(raw, 0.12f, 0.42f);
}

float ThreeLanesThirdLane(double t) {
  return base::CSng(1.0 - (static_cast<double>(ThreeLanesSecondLane(t)) +
                           static_cast<double>(ThreeLanesFirstLane(t))));
}

float LaneFraction(double t, int nbLanes, int lane) {
  switch (nbLanes) {
    case 1:
      return lane == 1 ? 1.0f : 0.0f;
    case 2:
      if (lane == 1) return TwoLanesFirstLane(t);
      if (lane == 2) return TwoLanesSecondLane(t);
      return 0.0f;
    case 3:
      if (lane == 1) return ThreeLanesFirstLane(t);
      if (lane == 2) return ThreeLanesSecondLane(t);
      if (lane == 3) return ThreeLanesThirdLane(t);
      return 0.0f;
    default:
      return 0.0f;
  }
}

}  // namespace Axlon::detail
