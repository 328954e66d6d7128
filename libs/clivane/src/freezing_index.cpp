#include "freezing_index.h"

#include <algorithm>
#include <vector>

#include "base/arrays.h"
#include "base/checked.h"
#include "base/rounding.h"
#include "base/shared_formulas.h"

namespace Clivane {

float ComputeIGR(float IGN) { return base::ReferenceFreezingIndex(IGN); }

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

float NormalQuantileTable(float p) { return base::NormalDeviateTable(p); }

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
