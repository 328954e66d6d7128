#pragma once
// Single-precision storage and the "no value" markers.

#include <charconv>
#include <cmath>

namespace base {

/// The frost engine's marker of the semi-infinite last layer and of a missing value:
/// the double 3.402822E+38, which is not the single-precision maximum.
inline constexpr double kNoValue = 3.402822E+38;
/// The same marker stored in a single (rounds to the nearest single of 3.402822E+38).
inline constexpr float kNoValueF = 3.402822E+38f;

/// The climate library's unknown value.
inline constexpr double kUnknown = -99.0;

/// The double halfway between the largest single and 2^128 (0x1.ffffffp127): a double of
/// this magnitude or more becomes an infinite single (the tie goes to the even neighbour,
/// the infinite one); any smaller one a finite single, 3.4028235E+38 the largest.
inline constexpr double kSingleOverflow = 0x1.ffffffp127;

/// Whether `x` becomes a finite single once stored: what a value kept as a single may be,
/// whatever its text (3.4028235E+38, above the largest single, becomes it). A NaN does not.
/// Decided on the double, since converting one beyond the single range is undefined.
constexpr bool FitsSingle(double x) { return x > -kSingleOverflow && x < kSingleOverflow; }

/// A double rounded to single precision and widened back: what a value becomes once
/// stored in a single.
inline double AsSingle(double x) { return static_cast<double>(static_cast<float>(x)); }

/// The double of a single's shortest decimal text: what the user saw of a stored single.
/// 0.04f gives the double 0.04, not the 0.039999999105930328 that widening gives. Read
/// back without the C library, whose number format follows the user's locale.
inline double ShortestDouble(float x) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, x);
  double shortest = static_cast<double>(x);
  std::from_chars(buffer, written.ptr, shortest);
  return shortest;
}

inline bool IsNoValue(double x) { return x == kNoValue; }
inline bool IsNoValue(float x) { return x == kNoValueF; }

}  // namespace base
