#pragma once
// Single-precision storage and the "no value" markers.

#include <cmath>

namespace base {

/// The frost engine's marker of the semi-infinite last layer and of a missing value:
/// the double 3.402822E+38, which is not the single-precision maximum.
inline constexpr double kNoValue = 3.402822E+38;
/// The same marker stored in a single (rounds to the nearest single of 3.402822E+38).
inline constexpr float kNoValueF = 3.402822E+38f;

/// The climate library's unknown value.
inline constexpr double kUnknown = -99.0;

/// A double rounded to single precision and widened back: what a value becomes once
/// stored in a single.
inline double AsSingle(double x) { return static_cast<double>(static_cast<float>(x)); }

inline bool IsNoValue(double x) { return x == kNoValue; }
inline bool IsNoValue(float x) { return x == kNoValueF; }

}  // namespace base
