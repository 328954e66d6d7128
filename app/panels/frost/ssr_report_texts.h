#pragma once
// The two explanations the frost simulation's report prints beside its numbers: how the
// surface freezing index was found, and where the initial bottom gradient comes from.

#include <QLocale>
#include <QString>

#include <optional>

namespace ssr {

/// A number as the report's texts write it: the shortest text that reads back as the
/// same single (`single`) or double, with the decimal separator of `locale` and no
/// grouping ("0,75", "960", "-100").
QString ReportNumberText(double value, bool single, const QLocale& locale = QLocale());

/// The surface freezing index explained, by the surface method `optIGS` (0 sun
/// modelling, 1 factor of IG, 2 factor of Ta); nothing for another method. `n` and `IGs`
/// are the rounded values the report prints; the others are the climate record's singles.
struct SurfaceIndexValues {
  int optIGS = 1;
  double n = 1;
  double IGs = 0;
  float latitude = 0;
  float deltaIG = 0;
  float deltaT = 0;
  float ng = 1;
  float nd = 1;
};
std::optional<QString> SurfaceIndexText(const SurfaceIndexValues& v, const QLocale& locale = QLocale());

/// "G initial = 3,2°C/m", then " (auto)" when computed, then the method
/// (`optGradTplus` 1 to 5; the flow in W/m² for 5).
QString GradientText(float gradTplusInitial, bool autoGradTplusInitial, int optGradTplus, float flowConst,
                     const QLocale& locale = QLocale());

}  // namespace ssr
