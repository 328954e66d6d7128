#include "freezing_index.h"

#include <algorithm>
#include <vector>

#include "base/arrays.h"
#include "base/checked.h"
#include "base/rounding.h"

namespace Clivane {

float ComputeIGR(float IGN) { return base::CSng(static_cast<double>(IGN) * 1.143 + 220.0); }

float DesignFreezingIndex(float IGN, std::int16_t Period, float Sigma) {
  if (IGN < 0.0f) return 0.0f;
  int t = Period;
  if (t > 1000) t = 1000;
  if (t < 2) t = 2;
  const float p = base::CSng(1.0 - 1.0 / t);
  const float z = NormalQuantileTable(p);
  const float product = base::CSng(static_cast<double>(Sigma) * z);
  return base::CSng(static_cast<double>(IGN) - product);
}

float NormalQuantileTable(float p) {
  struct Segment {
    double low, high, slope, intercept;
  };
  // (p - 0.5) x (-2.53) is written as a slope and an intercept below only for the
  // segments after the first; the first keeps its own form.
  static constexpr Segment kSegments[] = {
      {0.6, 0.7, -2.71, 1.373},
      {0.7, 0.75, -3.0, 1.576},
      {0.75, 0.8, -3.34, 1.831},
      {0.8, 0.85, -3.92, 2.295},
      {0.85, 0.9, -4.9, 3.128},
      {0.9, 0.91, -5.8, 3.938},
      {0.91, 0.92, -6.5, 4.575},
      {0.92, 0.93, -7.1, 5.127},
      {0.93, 0.94, -7.9, 5.871},
      {0.94, 0.95, -9.0, 6.905},
      {0.95, 0.96, -10.6, 8.425},
      {0.96, 0.97, -13.0, 10.729},
      {0.97, 0.98, -17.3, 14.9},
      {0.98, 0.99, -27.3, 24.7},
      {0.99, 0.999, -84.78, 81.603},
      {0.999, 0.9999, -733.333332756946, 729.509999423996},
  };
  // The bounds are compared as singles, so p = 0.9f falls in the 0.85 to 0.9 segment.
  const double x = p;
  if (p >= static_cast<float>(0.5) && p <= static_cast<float>(0.6)) {
    return base::CSng((x - 0.5) * (-2.53));
  }
  for (const Segment& s : kSegments) {
    if (p >= static_cast<float>(s.low) && p <= static_cast<float>(s.high)) {
      return base::CSng(s.slope * x + s.intercept);
    }
  }
  return 0.0f;
}

float FreezingIndexOfSeries(int n, std::span<const float> dt, std::span<const float> T) {
  if (n <= 0) return 0.0f;
  try {
    if (dt.size() < static_cast<std::size_t>(n) || T.size() < static_cast<std::size_t>(n)) {
      return 0.0f;
    }
    // The index is the largest fall of the cumulated degree-hours from a high point to a
    // later low point: a warm spell after the winter must not count as frost.
    std::vector<double> falls(static_cast<std::size_t>(n) + 1, 0.0);
    double cumulated = 0.0;
    double highest = 0.0;
    for (int i = 1; i <= n; ++i) {
      const std::size_t k = static_cast<std::size_t>(i - 1);
      cumulated = base::Finite(cumulated + static_cast<double>(dt[k]) * static_cast<double>(T[k]));
      highest = std::max(highest, cumulated);
      falls[static_cast<std::size_t>(i)] = highest - cumulated;
    }
    return base::CSng(*base::ArrayMax(std::span<const double>(falls)) / 24.0);
  } catch (...) {
    return 0.0f;
  }
}

}  // namespace Clivane
