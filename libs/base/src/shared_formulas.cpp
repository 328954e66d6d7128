#include "base/shared_formulas.h"

#include "base/rounding.h"

namespace base {

namespace {

// Straight lines between the rows of the table of normal deviates.
struct Segment {
  double low, high, slope, intercept;
};

constexpr Segment kSegments[] = {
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

}  // namespace

float NormalDeviateTable(float p) {
  const double x = p;
  // + 0.0 turns the -0 of p = 0.5 into 0, which is what a caller shows.
  if (p >= 0.5f && p <= 0.6f) return CSng((x - 0.5) * -2.53 + 0.0);
  for (const Segment& s : kSegments) {
    if (p >= static_cast<float>(s.low) && p <= static_cast<float>(s.high)) return CSng(s.slope * x + s.intercept);
  }
  return 0.0f;
}

float ReferenceFreezingIndex(float IGN) { return CSng(1.143 * static_cast<double>(IGN) + 220.0); }

}  // namespace base
