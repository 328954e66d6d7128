#pragma once
// The two solvers of the frost-front advance of a step: the zero of the heat-balance
// residual StepHeatBalance.
//
// Both keep going past a statement that cannot be computed: the value the statement was
// to set keeps its previous value (0 when not yet set) and the solve goes on, as the step
// must always give an answer. Such statements are common (a step that does not freeze
// has a flat residual in every pass), so they are checked, never raised. The one
// exception is a failing evaluation of the heat balance: its residual would be
// meaningless, so the solve ends there as not accurate, answering with the last point
// whose evaluation succeeded (or the zero answer with residual 99 when none did).
// The solvers are templates on the evaluation so that their logic can be exercised with
// plain functions; the step uses the StepInputs forms.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/error.h"
#include "base/rounding.h"
#include "sim_math.h"

namespace Cryomod::sim {

/// The answer of a solver.
struct StepResult {
  double dzo = 0.0;       ///< the advance (m)
  double dho = 0.0;       ///< in-situ heave of that advance (m)
  double dhs = 0.0;       ///< segregation heave (m)
  double residual = 0.0;  ///< heat-balance residual of the answer (W/m2)
  bool accurate = false;  ///< the answer met the solver's tolerance
  std::int16_t iterations = 0;  ///< iterations, or evaluations of the secant search
  std::string message;          ///< secant search only: a diagnostic text
};

/// The arguments common to both solvers (those of the heat balance of one step).
struct StepInputs {
  float aSP = 0;
  double dt = 0;
  double Z = 0;
  double dzoGuess = 0;  ///< starting advance of the iterative solver
  float SGradTplus = 0;
  float Kf = 0;
  float Ku = 0;
  float Lf = 0;
  float MVsec = 0;
  double Rfz = 0;
  double Cvfz = 0;
  double Cvf = 0;
  float Cvu = 0;
  double SigmaZ = 0;
  float SPo = 0;
  float FrEau = 0;
  float FreezableWater = 0;
  float Sr = 0;
  float SrCritical = 0;
  float n = 0;
  float Tf = 0;
  double Tp = 0;
  bool UseIteration = true;
  bool UseHeatCapacity = false;
  bool UseHeaveInZeff = true;
  bool UseDifusivity = false;
};

/// The precision (m) to which both solvers locate the frost-front advance: the last step
/// of the iterative solver, and the multiple the goal seek rounds its answer down to.
inline constexpr double kAdvancePrecision = 1E-06;

/// The heat-balance residual of a trial advance, as the solvers evaluate it.
double EvaluateStep(const StepInputs& in, double dzo, double& dho, double& dhs);

/// Iterative solver with the step's heat balance.
StepResult SolveStepIterative(const StepInputs& in);
/// Secant goal seek with the step's heat balance.
StepResult SolveStepSecant(const StepInputs& in, double X0, double X1, double Target,
                           double Precision, bool NonNegative, std::int16_t MaxIterations);

/// The text of a number in the diagnostic messages.
std::string SolverNumberText(double x);

namespace detail {

/// The value of a statement that could be computed; when it could not, `target` keeps
/// its value.
inline void Take(double& target, std::optional<double> value) {
  if (value) target = *value;
}

/// A point whose evaluation succeeded.
struct Point {
  bool valid = false;
  double x = 0, dho = 0, dhs = 0, f = 0;
};

inline StepResult FailedAnswer(const Point& last, std::int16_t count, std::string message = {}) {
  StepResult r;
  if (last.valid) {
    r.dzo = last.x;
    r.dho = last.dho;
    r.dhs = last.dhs;
    r.residual = last.f;
  } else {
    r.residual = 99.0;
  }
  r.accurate = false;
  r.iterations = count;
  r.message = std::move(message);
  return r;
}

}  // namespace detail

/// A linear estimate through the first guess and a point 20 % beyond it, then, with
/// UseIteration, secant passes from those two points (at most 50).
/// `f(x, dho, dhs)` returns the residual of x and writes its heaves.
template <class F>
StepResult SolveIterativeWith(F&& f, double dzoGuess, bool UseIteration) {
  using detail::Point;
  using detail::Take;
  constexpr double kAccurate = 0.01;
  constexpr int kMaxPasses = 50;

  double dho = 0, dhs = 0;
  Point last;
  auto eval = [&](double x, double& fx) -> bool {
    try {
      fx = f(x, dho, dhs);
    } catch (const base::Error&) {
      return false;
    }
    last = Point{true, x, dho, dhs, fx};
    return true;
  };

  double x1 = 0;
  const double x0 = dzoGuess;
  Take(x1, TryFin(1.2 * dzoGuess + 1E-06));
  double f0 = 0, f1 = 0;
  if (!eval(x0, f0)) return detail::FailedAnswer(last, 0);
  if (!eval(x1, f1)) return detail::FailedAnswer(last, 0);

  double s = 0, b = 0;
  Take(s, TryQ(f1 - f0, x1 - x0));
  Take(b, TryFin(0.5 * (f0 + f1) - 0.5 * s * (x0 + x1)));
  if (s == 0.0) {
    StepResult flat;
    flat.residual = 99.0;
    flat.accurate = false;
    flat.iterations = 0;
    return flat;
  }
  double x2 = 0, f2 = 0;
  Take(x2, TryQ(-b, s));
  if (!eval(x2, f2)) return detail::FailedAnswer(last, 1);

  StepResult result;
  result.dzo = x2;
  result.dho = dho;
  result.dhs = dhs;
  result.residual = f2;
  result.accurate = std::fabs(f2) <= kAccurate;
  result.iterations = 1;
  if (std::fabs(f2) < 1E-06 || !UseIteration) return result;

  int n = 2;
  double xa = x0, fa = f0, xb = x1, fb = f1, xn = 0;
  while (n <= kMaxPasses) {
    // A residual as flat as the last one gives no secant: the estimate stays.
    if (const auto step = TryQ(fb * (xb - xa), fb - fa)) Take(xn, TryFin(xb - *step));
    if (std::fabs(xn - xb) <= kAdvancePrecision && std::fabs(fb) <= kAccurate) break;
    ++n;
    xa = xb;
    fa = fb;
    xb = xn;
    if (!eval(xb, fb)) return detail::FailedAnswer(last, static_cast<std::int16_t>(n));
  }
  double fn = 0;
  if (!eval(xn, fn)) return detail::FailedAnswer(last, static_cast<std::int16_t>(n));
  if (n <= kMaxPasses) {
    result.dzo = xn;
    result.dho = dho;
    result.dhs = dhs;
    result.residual = fn;
    result.accurate = true;
    result.iterations = static_cast<std::int16_t>(n);
    return result;
  }
  if (std::fabs(fn) < std::fabs(f2)) {
    result.dzo = xn;
    result.dho = dho;
    result.dhs = dhs;
    result.residual = fn;
  }
  result.accurate = false;
  result.iterations = static_cast<std::int16_t>(n);
  return result;
}

/// A goal seek of f(X) = Target by secant steps from X0 and X1, with the diagnostic
/// message of its end. A successful answer is rounded down to a multiple of Precision.
template <class F>
StepResult SolveSecantWith(F&& f, double X0, double X1, double Target, double Precision,
                           bool NonNegative, std::int16_t MaxIterations) {
  using detail::Point;
  using detail::Take;
  const auto start = std::chrono::system_clock::now();
  const std::string kFailedEvaluation =
      "ERREUR: le bilan thermique n'a pas pu être évalué";

  double dho = 0, dhs = 0;
  Point last;
  auto eval = [&](double x, double& fx) -> bool {
    try {
      fx = f(x, dho, dhs);
    } catch (const base::Error&) {
      return false;
    }
    last = Point{true, x, dho, dhs, fx};
    return true;
  };
  auto answer = [&](double x, double y, bool ok, int n, std::string message) {
    StepResult r;
    r.dzo = x;
    r.dho = dho;
    r.dhs = dhs;
    r.residual = y;
    r.accurate = ok;
    r.iterations = static_cast<std::int16_t>(n);
    r.message = std::move(message);
    return r;
  };
  auto roundDown = [&](double v) -> std::optional<double> {
    const auto multiples = TryQ(v, Precision);
    if (!multiples) return std::nullopt;
    return TryFin(base::Int(*multiples) * Precision);
  };

  double X = X0, Y = 0;
  if (!eval(X, Y)) return detail::FailedAnswer(last, 0, kFailedEvaluation);
  if (std::fabs(Y - Target) < Precision) return answer(X, Y, true, 0, "Fin normale du calcul");

  double X2 = X1, Y2 = 0, X3 = 0, R = 0;
  int n = 1;
  for (;;) {
    if (!eval(X2, Y2)) return detail::FailedAnswer(last, static_cast<std::int16_t>(n), kFailedEvaluation);
    ++n;
    Take(R, roundDown(X2));
    if (std::fabs(Y2 - Target) < Precision) {
      const double days =
          std::chrono::duration<double>(std::chrono::system_clock::now() - start).count() /
          86400.0;
      const double seconds = base::Int(days * 24 * 60 * 60);
      return answer(R, Y2, true, n,
                    "Fin normale du calcul\nDurée = " + SolverNumberText(seconds) +
                        " secondes\nRésultat = " + SolverNumberText(R));
    }
    if (std::fabs(Y2 - Y) < Precision) {
      return answer(R, Y2, false, n,
                    "ERREUR 1: La valeur cible (Y) est insensible à la valeur source (X)\n"
                    "Résultat = " + SolverNumberText(R));
    }
    double target = 0;
    Take(target, roundDown(Y));
    const auto sign = [](double v) { return (v > 0) - (v < 0); };
    if (sign(Y2 - Target) == sign(Y - Target) &&
        std::fabs(Y - Target) < std::fabs(Y2 - Target) && n > 2) {
      return answer(R, Y2, false, n,
                    "ERREUR 2: Discontinuitée rencontrée - on s'éloigne de la cible\n"
                    "Resultat = " + SolverNumberText(R) + "\nCible = " + SolverNumberText(target));
    }
    if (n > MaxIterations) {
      return answer(R, Y2, false, n,
                    "ERREUR 3: Nombre maximum d'itérations atteint\nResultat = " +
                        SolverNumberText(R) + "\nCible = " + SolverNumberText(target));
    }
    if (const auto numerator = TryFin((X2 - X) * Target + X * Y2 - X2 * Y)) Take(X3, TryQ(*numerator, Y2 - Y));
    if (X3 < 0 && NonNegative) X3 = X2 / 2;
    X = X2;
    Y = Y2;
    X2 = X3;
  }
}

}  // namespace Cryomod::sim
