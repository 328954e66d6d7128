/*
 * Passes the chart formulas through to the calculation library and makes a freezing index whole
 * for the transition table.
 */
#include "panels/design/mod_gelvrx.h"

#include <cmath>

#include "base/rounding.h"
#include "frimaz/frost_chart.h"

namespace modGelVRX {

float BaseThickness(float x) { return Frimaz::BaseThickness(x); }

float TransitionDepth(std::int16_t IG, float FR, std::int16_t roadClass) {
  return Frimaz::TransitionDepth(IG, FR, roadClass);
}

std::int16_t WholeIndex(std::optional<double> IG) {
  // A NaN index counts as 0, as Empty does.
  if (!IG || std::isnan(*IG)) return 0;
  // Halves go to even: 1000.5 gives 1000, 1001.5 gives 1002.
  const double whole = base::RoundHalfEven(*IG);
  if (whole <= -32768.0) return -32768;
  if (whole >= 32767.0) return 32767;
  return static_cast<std::int16_t>(whole);
}

}  // namespace modGelVRX
