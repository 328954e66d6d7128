#include "base/checked.h"

#include <cmath>

#include "base/error.h"

namespace base {

double Finite(double x) {
  if (!std::isfinite(x)) RaisePlatform(errOverflow);
  return x;
}

void RequireFinite(double x, const std::string& source) {
  if (!std::isfinite(x)) RaisePlatform(errInvalidArgument, source);
}

double Div(double a, double b) {
  if (b == 0.0) RaisePlatform(a == 0.0 || std::isnan(a) ? errOverflow : errDivisionByZero);
  return Finite(a / b);
}

double Log(double x) {
  if (!(x > 0.0)) RaisePlatform(errInvalidArgument);
  return Finite(std::log(x));
}

double Log10(double x) {
  if (!(x > 0.0)) RaisePlatform(errInvalidArgument);
  return Finite(std::log10(x));
}

double Sqrt(double x) {
  if (!(x >= 0.0)) RaisePlatform(errInvalidArgument);
  return Finite(std::sqrt(x));
}

double Pow(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) RaisePlatform(errInvalidArgument);
  if (a < 0.0 && b != std::floor(b)) RaisePlatform(errInvalidArgument);
  if (a == 0.0 && b < 0.0) RaisePlatform(errInvalidArgument);
  return Finite(std::pow(a, b));
}

double Exp(double x) {
  if (std::isnan(x)) RaisePlatform(errInvalidArgument);
  return Finite(std::exp(x));
}

double Asin(double x) {
  if (!(x >= -1.0 && x <= 1.0)) RaisePlatform(errInvalidArgument);
  return std::asin(x);
}

double Acos(double x) {
  if (!(x >= -1.0 && x <= 1.0)) RaisePlatform(errInvalidArgument);
  return std::acos(x);
}

}  // namespace base
