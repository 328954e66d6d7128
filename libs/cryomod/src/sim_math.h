#pragma once
// Arithmetic guards of the simulation's inner loops. They behave as base::Div and
// base::Finite (a zero divisor raises base::errDivisionByZero, 0 / 0 and any infinite or undefined value raise
// 6) but stay inline: the heat balance runs them hundreds of times per step.

#include <cmath>
#include <optional>

#include "base/error.h"

namespace Cryomod::sim {

inline constexpr const char* kErrorSource = "Cryomod";

[[noreturn]] inline void Fail(int number) { base::RaisePlatform(number, kErrorSource); }

/// x when finite; an infinite or undefined value raises the overflow error.
inline double Fin(double x) {
  if (!std::isfinite(x)) Fail(base::errOverflow);
  return x;
}

/// a / b with the platform's division errors.
inline double Q(double a, double b) {
  if (b == 0.0) Fail(a == 0.0 ? base::errOverflow : base::errDivisionByZero);
  return Fin(a / b);
}

// The same guards answering nothing instead of raising. The solvers use them: there a
// statement that cannot be computed (a flat residual, a secant that runs away) leaves its
// variable as it was and the search goes on, which is an ordinary outcome of a step, not
// an error to unwind.

/// x when finite, else nothing.
inline std::optional<double> TryFin(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  return x;
}

/// a / b where Q gives it, else nothing.
inline std::optional<double> TryQ(double a, double b) {
  if (b == 0.0) return std::nullopt;
  return TryFin(a / b);
}

/// The value once stored in a single: a finite double outside the single range overflows.
inline float Sng(double x) {
  const float f = static_cast<float>(Fin(x));
  if (!std::isfinite(f)) Fail(base::errOverflow);
  return f;
}

inline double Exp(double x) { return Fin(std::exp(x)); }

inline double Sqrt(double x) {
  if (x < 0.0) Fail(base::errInvalidArgument);
  return std::sqrt(x);
}

inline double Log(double x) {
  if (!(x > 0.0)) Fail(base::errInvalidArgument);
  return std::log(x);
}

/// The larger of two values; the second one on a tie.
inline double VarMax(double a, double b) { return a > b ? a : b; }

}  // namespace Cryomod::sim
