#pragma once
// Checked arithmetic: every helper raises the platform error a formula would raise
// instead of letting an infinite or undefined value into a result.

#include <cstdint>
#include <string>

namespace base {

/// a / b. b == 0 raises errDivisionByZero (0 / 0 raises errOverflow); an infinite quotient raises errOverflow.
double Div(double a, double b);
/// Natural logarithm; x <= 0 raises errInvalidArgument.
double Log(double x);
/// Decimal logarithm; x <= 0 raises errInvalidArgument.
double Log10(double x);
/// Square root; x < 0 raises errInvalidArgument.
double Sqrt(double x);
/// a ^ b. A negative base with a non-whole exponent, or 0 with a negative exponent,
/// raises errInvalidArgument; an infinite result raises errOverflow.
double Pow(double a, double b);
/// e ^ x; an infinite result raises errOverflow.
double Exp(double x);
/// Arcsine in radians; |x| > 1 raises errInvalidArgument.
double Asin(double x);
/// Arccosine in radians; |x| > 1 raises errInvalidArgument.
double Acos(double x);
/// Returns x when finite, raises errOverflow otherwise (a NaN raises errOverflow as well).
double Finite(double x);
/// Raises errInvalidArgument (with that source) unless x is finite: the setters of the
/// engines refuse an infinite or undefined input before it can reach a result.
void RequireFinite(double x, const std::string& source);

}  // namespace base
