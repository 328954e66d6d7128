#pragma once
// Checked arithmetic: every helper raises the platform error a formula would raise
// instead of letting an infinite or undefined value into a result.

#include <cstdint>
#include <string>

namespace base {

/// a / b. b == 0 raises 11 (0 / 0 raises 6, overflow); an infinite quotient raises 6.
double Div(double a, double b);
/// Natural logarithm; x <= 0 raises 5.
double Log(double x);
/// Decimal logarithm; x <= 0 raises 5.
double Log10(double x);
/// Square root; x < 0 raises 5.
double Sqrt(double x);
/// a ^ b. A negative base with a non-whole exponent, or 0 with a negative exponent,
/// raises 5; an infinite result raises 6.
double Pow(double a, double b);
/// e ^ x; an infinite result raises 6.
double Exp(double x);
/// Arcsine in radians; |x| > 1 raises 5.
double Asin(double x);
/// Arccosine in radians; |x| > 1 raises 5.
double Acos(double x);
/// Returns x when finite, raises 6 otherwise (a NaN raises 6 as well).
double Finite(double x);
/// Raises 5 (invalid argument, with that source) unless x is finite: the setters of the
/// engines refuse an infinite or undefined input before it can reach a result.
void RequireFinite(double x, const std::string& source);

}  // namespace base
