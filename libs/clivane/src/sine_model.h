#pragma once
// Yearly sine model of the air temperature: T(t) = Tma + A sin(2 pi t / P), P = 365 days.
// Its amplitude is fitted so that the sine's freezing index equals a given index, and a
// series of interval temperatures over the frost period is built from it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Clivane {

/// Receives the model's messages (text, title, message box style).
using MessageSink = std::function<void(const std::string&, const std::string&, int)>;

inline constexpr const char* kMsgTitle = "Clivane";
inline constexpr const char* kMsgInvalidPair = "Le couple IG et Tma fourni est invalide";
inline constexpr const char* kMsgNoConvergence =
    "L'algorithme de génération du sinusoïde climatique ne converge pas.\r\n"
    "L'exécution va être interrompue.  Veuillez réessayer avec une autre station climatique.";

/// Error code (added to the component base) of a sine that cannot be fitted.
inline constexpr std::int32_t kErrSineFit = 1280;

double SineValue(double t, double Tma, double A, double P);
/// Days below 0 degrees C in a cycle. Raises 11 when A is 0 or |Tma| = |A|, 5 when |Tma| > |A|.
double FrostPeriodDuration(double Tma, double A);
/// Day of the cycle when the frost period starts.
double FrostPeriodStart(double Tma, double A, double D);
/// Minus the integral of the sine from t1 to t2.
double SineFreezingIndex(double Tma, double t1, double t2, double A, double P);
/// Freezing index of the sine's frost period minus IG.
double FreezingIndexResidual(double Tma, double A, double IG);
/// First estimate of the amplitude, -1 when the formula gives none.
double InitialAmplitude(double IG, double Tma);
/// The amplitude whose frost period has the freezing index IG. A root exists exactly when
/// IG is above the frost of a whole year at the mean (0 for a mean of 0 or above); without
/// one the invalid-pair message is shown and the result is 0. The secant search from the
/// first estimate is tried first; when it fails, a bracketed search over the amplitudes
/// above |Tma| finds the root. A bracketed search that breaks down shows the
/// non-convergence message and gives -1.
double SolveSineAmplitude(double IG, double Tma, std::int16_t MaxIterations, double Tolerance,
                          const MessageSink& sink);
/// SolveSineAmplitude with the fixed search settings (25 secant steps, tolerance 0.0001);
/// a fit that fails (after its message) raises kErrSineFit.
double FitSineAmplitude(double IG, double Tma, const MessageSink& sink);
/// Interval temperatures (element k is interval k + 1) of a sine fitted to IG and Tma, at
/// intervals of HoursInterval hours over the frost period widened by X days before and
/// Y days after. A sine that cannot be fitted raises kErrSineFit; an interval length of 0
/// raises base::errDivisionByZero; fewer than one interval raises base::errSubscript.
std::vector<float> GenerateSineSeries(double IG, double Tma, std::int16_t HoursInterval,
                                      double X, double Y, const MessageSink& sink);
/// The number of intervals GenerateSineSeries gives for a frost period of D days.
int SineSeriesCount(double D, std::int16_t HoursInterval, double X, double Y);

}  // namespace Clivane
