#include "panels/design/mod_gelvrx.h"

#include <cmath>

#include "base/rounding.h"

namespace modGelVRX {

float BaseThickness(float x) {
  if (x <= 0.0f) return 0.0f;
  const float v = base::CSng(169.59 * std::log(static_cast<double>(x)) - 313.84);
  return v > 0.0f ? v : 0.0f;
}

float TransitionDepth(std::int16_t IG, float FR, std::int16_t roadClass) {
  int cls = roadClass;
  if (cls < 1 || cls > 3) {
    if (FR >= 0.95f) {
      cls = 1;
    } else if (FR >= 0.85f) {
      cls = 2;
    } else {
      cls = 3;
    }
  }
  static constexpr float kDepth[3][3] = {
      {2.0f, 2.25f, 2.5f},
      {1.8f, 2.0f, 2.25f},
      {1.6f, 1.8f, 2.0f},
  };
  const int band = IG < 1200 ? 0 : (IG < 1700 ? 1 : 2);
  return kDepth[cls - 1][band];
}

std::int16_t WholeIndex(std::optional<double> IG) {
  if (!IG || std::isnan(*IG)) return 0;
  const double whole = base::RoundHalfEven(*IG);
  if (whole <= -32768.0) return -32768;
  if (whole >= 32767.0) return 32767;
  return static_cast<std::int16_t>(whole);
}

}  // namespace modGelVRX
