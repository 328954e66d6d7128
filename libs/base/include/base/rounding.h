#pragma once
// Conversions between doubles, singles and whole numbers with the platform's rules:
// halves to the even neighbour, overflow raises errOverflow, Int is the floor.

#include <cstdint>
#include <limits>

namespace base {

/// Rounds to the nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double x);

/// To a 16-bit integer with halves to even; outside [-32768, 32767] raises errOverflow.
std::int16_t CInt(double x);
/// To a 32-bit integer with halves to even; outside the 32-bit range raises errOverflow.
std::int32_t CLng(double x);
/// To the nearest single; a value that would round to an infinite single (FitsSingle is
/// false), an infinite value or a NaN raises errOverflow.
float CSng(double x);

/// Whole part toward minus infinity (Int(-2.5) = -3).
double Int(double x);
/// Whole part toward zero (Fix(-2.5) = -2).
double Fix(double x);

/// Rounds to `digits` decimals with halves to even on the decimal value (Round(2.675, 2)).
double Round(double x, int digits = 0);

}  // namespace base
