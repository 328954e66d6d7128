#include "base/rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/error.h"
#include "base/single.h"

namespace base {

double RoundHalfEven(double x) {
  // Independent of the floating-point rounding mode: an exact half goes to the even
  // neighbour, anything else to the nearest.
  double r = std::round(x);
  if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
  return r;
}

std::int16_t CInt(double x) {
  if (std::isnan(x)) RaisePlatform(errOverflow);
  const double r = RoundHalfEven(x);
  if (r < -32768.0 || r > 32767.0) RaisePlatform(errOverflow);
  return static_cast<std::int16_t>(r);
}

std::int32_t CLng(double x) {
  if (std::isnan(x)) RaisePlatform(errOverflow);
  const double r = RoundHalfEven(x);
  if (r < -2147483648.0 || r > 2147483647.0) RaisePlatform(errOverflow);
  return static_cast<std::int32_t>(r);
}

float CSng(double x) {
  if (!FitsSingle(x)) RaisePlatform(errOverflow);
  // Between the largest single and the overflow, the conversion rounds to the largest
  // single; said outright, since the language leaves a double beyond the range undefined.
  constexpr float kLargest = std::numeric_limits<float>::max();
  if (x > static_cast<double>(kLargest)) return kLargest;
  if (x < -static_cast<double>(kLargest)) return -kLargest;
  return static_cast<float>(x);
}

double Int(double x) { return std::floor(x); }

double Fix(double x) { return std::trunc(x); }

double Round(double x, int digits) {
  if (!std::isfinite(x)) RaisePlatform(errOverflow);
  if (digits < 0) RaisePlatform(errInvalidArgument);
  if (digits == 0) return RoundHalfEven(x);
  // Decide the half on the shortest decimal text of x, so that 2.675 (stored just below)
  // is treated as the decimal the user sees, then round that decimal to even.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", x);
  const double exact = std::strtod(buf, nullptr);
  const double scale = std::pow(10.0, digits);
  const double scaled = exact * scale;
  double shown;
  std::snprintf(buf, sizeof buf, "%.15g", scaled);
  shown = std::strtod(buf, nullptr);
  return RoundHalfEven(shown) / scale;
}

}  // namespace base
