#include "clivane/default_value_functions.h"

#include <array>

#include "base/arrays.h"
#include "base/checked.h"
#include "base/rounding.h"
#include "clivane/temps_et_soleil.h"

namespace Clivane {

float DefaultValueFunctions::Tma(float IGnormal) const {
  return base::CSng(9.5853 - 0.0048 * static_cast<double>(IGnormal));
}

float DefaultValueFunctions::IGsigma(float IGnormal) const {
  if (IGnormal > 0.0f) return base::CSng(0.0545 * static_cast<double>(IGnormal) + 160.0);
  return 0.0f;
}

double DefaultValueFunctions::DateDebutGel(float IG, float Latitude, std::int16_t Annee) const {
  const double r = base::RoundHalfEven(529.77 - 29.884 * base::Log(static_cast<double>(IG)));
  const std::array<double, 2> low = {r, 250.0};
  const std::array<double, 2> high = {*base::ArrayMax(std::span<const double>(low)), 365.0};
  std::int16_t d = base::CInt(*base::ArrayMin(std::span<const double>(high)));
  if (Latitude < 0.0f) d = base::CInt(d - 182.5);  // southern hemisphere: half a year later
  return TempsEtSoleil::DateDuRang(d, Annee);
}

float DefaultValueFunctions::DureeGel(float IG) const {
  return base::CSng(0.0376 * static_cast<double>(IG) + 93.474);
}

float DefaultValueFunctions::Latitude() const { return 46.0f; }

}  // namespace Clivane
