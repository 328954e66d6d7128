#pragma once
// The chart formulas the frost-protection panel draws with: the base protection curve and
// the transition-depth table, the calculation library's own, which the panel needs at
// every point of its chart, not only at the project's freezing index.

#include <cstdint>
#include <optional>

namespace modGelVRX {

/// The base protection thickness (mm) for a freezing index `x` (°C·days): 0 when x ≤ 0;
/// otherwise 169.59 × ln(x) − 313.84 computed in double and rounded to a single, and 0
/// when that is not above 0.
float BaseThickness(float x);

/// The transition depth P (m) for a freezing index `IG` (°C·days, whole) and a road
/// class: `roadClass` when it is 1, 2 or 3, otherwise the class of the road-type factor
/// `FR` compared as a single (FR ≥ 0.95 class 1, 0.85 ≤ FR < 0.95 class 2, else class 3).
float TransitionDepth(std::int16_t IG, float FR, std::int16_t roadClass);

/// A freezing index as the whole number the transition table reads: rounded halves to
/// even; Empty counts as 0. Indices beyond the 16-bit range are held at its bounds (they
/// all fall in the table's last band, so the depth is the same).
std::int16_t WholeIndex(std::optional<double> IG);

}  // namespace modGelVRX
