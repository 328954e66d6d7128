#include "sine_model.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/checked.h"
#include "base/error.h"
#include "base/rounding.h"
#include "base/text.h"
#include "clivane/climate_data.h"

namespace Clivane {

namespace {

// A value shown as a whole number, halves to even. An index beyond the 64-bit integers
// is whole already: it is shown in its exponent form rather than converted.
std::string RoundedText(double value) {
  const double rounded = base::RoundHalfEven(value);
  if (std::fabs(rounded) < 9.2e18) return base::WholeText(static_cast<std::int64_t>(rounded));
  return base::DoubleText(rounded);
}

const double kPi = 4.0 * std::atan(1.0);
constexpr double kPeriod = 365.0;

// arctan(x / sqrt(1 - x^2)): 11 at x = +-1, 5 beyond.
double ArcsinModel(double x) { return std::atan(base::Div(x, base::Sqrt(1.0 - x * x))); }

[[noreturn]] void RaiseFitError(double IG, double Tma) {
  base::RaiseComponent(kErrSineFit, "Clivane.ClimateData",
                       "Sine Model Cannot Be Fitted: IG = " + base::SingleText(static_cast<float>(IG)) +
                           ", Tma = " + base::SingleText(static_cast<float>(Tma)));
}

// The secant search tried first: fast and precise when it works; false when it fails or
// ends outside the amplitudes the model can use.
bool SecantSearch(double IG, double Tma, double x0, int max_iterations, double tolerance,
                  double& root) {
  try {
    double f0 = FreezingIndexResidual(Tma, x0, IG);
    double x1 = (x0 + Tma) / 2.0;
    double f1 = FreezingIndexResidual(Tma, x1, IG);
    for (int i = 2; i <= max_iterations; ++i) {
      const double xn = base::Finite(x0 - base::Div(f0 * (x0 - x1), f0 - f1));
      if (std::fabs(xn - x0) <= tolerance) {
        // Accept only an amplitude the model can use.
        if (!(xn > std::fabs(Tma))) return false;
        const double residual = base::Finite(FreezingIndexResidual(Tma, xn, IG));
        if (std::fabs(residual) > 0.001 * std::max(1.0, std::fabs(IG))) return false;
        root = xn;
        return true;
      }
      x1 = x0;
      f1 = f0;
      x0 = xn;
      f0 = FreezingIndexResidual(Tma, xn, IG);
    }
  } catch (const base::Error&) {
  }
  return false;
}

}  // namespace

double SineValue(double t, double Tma, double A, double P) {
  return Tma + A * std::sin(2.0 * kPi * t / P);
}

double FrostPeriodDuration(double Tma, double A) {
  return kPeriod / 2.0 - (kPeriod / kPi) * ArcsinModel(base::Div(Tma, A));
}

double FrostPeriodStart(double Tma, double A, double D) {
  return kPeriod + (kPeriod / (2.0 * kPi)) * ArcsinModel(base::Div(-Tma, A)) - D;
}

double SineFreezingIndex(double Tma, double t1, double t2, double A, double P) {
  return -(Tma * (t2 - t1) +
           (A * P / (2.0 * kPi)) * (std::cos(2.0 * kPi * t1 / P) - std::cos(2.0 * kPi * t2 / P)));
}

double FreezingIndexResidual(double Tma, double A, double IG) {
  const double d = FrostPeriodDuration(Tma, A);
  const double s = FrostPeriodStart(Tma, A, d);
  return SineFreezingIndex(Tma, s, s + d, A, kPeriod) - IG;
}

double InitialAmplitude(double IG, double Tma) {
  const double y = kPi * (IG / 365.0 + Tma / 2.0);
  const double discriminant = y * y - 4.0 * Tma;
  if (discriminant < 0.0) return -1.0;
  const double r = (y + std::sqrt(discriminant)) / 2.0;
  return r >= 1.0 ? r : -1.0;
}

double SolveSineAmplitude(double IG, double Tma, std::int16_t MaxIterations, double Tolerance,
                          const MessageSink& sink) {
  const auto show = [&](const char* text) {
    if (sink) sink(text, kMsgTitle, kMsgOkOnly | kMsgCritical);
  };
  // The sine's freezing index grows with the amplitude, from the whole year's frost of a
  // mean below 0 (A just above |Tma|) to infinity: a root exists exactly when IG is above
  // that lower end.
  const double low_end = Tma < 0.0 ? -Tma * kPeriod : 0.0;
  if (!std::isfinite(IG) || !std::isfinite(Tma) || !(IG > low_end)) {
    show(kMsgInvalidPair);
    return 0.0;
  }
  const double x0 = InitialAmplitude(IG, Tma);
  double root = 0.0;
  if (x0 >= 0.0 && SecantSearch(IG, Tma, x0, MaxIterations, Tolerance, root)) return root;
  try {
    const double a_min = std::fabs(Tma);
    double lo = a_min;
    double hi = std::max({2.0 * a_min, a_min + 1.0, x0});
    for (int k = 0; FreezingIndexResidual(Tma, hi, IG) < 0.0; ++k) {
      if (k > 2000) base::RaisePlatform(base::errOverflow);
      lo = hi;
      hi = base::Finite(hi * 2.0);
    }
    // Bisection: the residual is negative at lo (or just above it) and not negative at hi.
    const double tolerance = Tolerance > 0.0 ? Tolerance * 1e-3 : 1e-7;
    for (int k = 0; k < 400 && hi - lo > tolerance * std::max(1.0, hi); ++k) {
      const double mid = lo + (hi - lo) / 2.0;
      if (!(mid > lo && mid < hi)) break;
      if (FreezingIndexResidual(Tma, mid, IG) < 0.0) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    const double mid = lo + (hi - lo) / 2.0;
    return mid > a_min ? mid : hi;
  } catch (const base::Error&) {
    show(kMsgNoConvergence);
    return -1.0;
  }
}

double FitSineAmplitude(double IG, double Tma, const MessageSink& sink) {
  const double a = SolveSineAmplitude(IG, Tma, 25, 0.0001, sink);
  if (!(a > 0.0)) RaiseFitError(IG, Tma);
  return a;
}

int SineSeriesCount(double D, std::int16_t HoursInterval, double X, double Y) {
  const double per_day = base::Div(24.0, HoursInterval);
  const double n = base::Int(base::Finite(D * per_day)) - 1.0 + (X + Y) * per_day;
  return base::CLng(n);
}

std::vector<float> GenerateSineSeries(double IG, double Tma, std::int16_t HoursInterval,
                                      double X, double Y, const MessageSink& sink) {
  // A failed fit has no frost period to build a series from: never go on with it.
  const double a = FitSineAmplitude(IG, Tma, sink);
  const double d = FrostPeriodDuration(Tma, a);
  const double s = FrostPeriodStart(Tma, a, d);
  const int n = SineSeriesCount(d, HoursInterval, X, Y);
  if (n < 1) base::RaisePlatform(base::errSubscript, "Clivane");
  if (n > ClimateData::kMaxIntervals) base::RaisePlatform(base::errOverflow, "Clivane");
  const double hours = HoursInterval;
  std::vector<float> series(static_cast<std::size_t>(n));
  float fi = 0.0f;
  for (int i = 1; i <= n; ++i) {
    const double v = SineValue(s - X + i * hours / 24.0, Tma, a, kPeriod);
    series[static_cast<std::size_t>(i - 1)] = base::CSng(v);
    if (v < 0.0) fi = base::CSng(static_cast<double>(fi) + -v * hours / 24.0);
  }
  if (std::fabs(static_cast<double>(fi) - IG) / IG >= 0.05 && sink) {
    sink("Notice d'imprécision: Le générateur de Sinus a produit un climat dont l'indice de "
         "gel est de  " + RoundedText(fi) + " au lieu de " + RoundedText(IG) + "°C·jours",
         kMsgTitle, kMsgOkOnly | kMsgCritical);
  }
  return series;
}

}  // namespace Clivane
