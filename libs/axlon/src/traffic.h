#pragma once
// Growth, projection and lane-distribution formulas of the traffic library.
// Evaluated in double; the results the tool stores as singles are returned as floats.

#include <cstdint>

namespace Axlon::detail {

/// Growth factor over n years: n when g = 0, else ((1 + g)^n - 1) / g, as a single.
float CumulativeGrowthFactor(float g, float n);
/// traffic x (1 + g)^(projectYear - countingYear); the year difference must fit in 32 bits.
double ProjectTraffic(double traffic, float g, std::int32_t countingYear,
                      std::int32_t projectYear);
/// fa x traffic / n (n = 0 raises the division error).
double MeanAnnualTraffic(double traffic, float fa, float n);
/// The mean traffic, times 10 x FractVL when the heavy fraction exceeds 0.1.
double CorrectTraffic(double traffic, float fa, float n, float fractVL);
/// Cumulated ECAS of one lane over the design life.
double LaneECASProduct(double projectTrafic, float fractDir, float fractLane, float fractVL,
                       float tf, float njrs, float fa, float fs);

/// Shares of a direction's daily traffic T over its lanes.
float TwoLanesFirstLane(double t);
float TwoLanesSecondLane(double t);
float ThreeLanesFirstLane(double t);
float ThreeLanesSecondLane(double t);
float ThreeLanesThirdLane(double t);
/// The share of `lane` (1-based) among `nbLanes` lanes; 0 for any other combination.
float LaneFraction(double t, int nbLanes, int lane);

}  // namespace Axlon::detail
