/*
 * Implements the frost chart. The base thickness follows a logarithmic curve of the freezing
 * index. The transition depth comes from a 3×3 table by road class and index band. The required
 * thickness uses the base thickness on a homogeneous soil and the transition depth otherwise.
 */
#include "frost_tables.h"

#include "base/checked.h"
#include "base/rounding.h"

namespace Frimaz::detail {

float RequiredThickness(float ign, float fr, float fs, float fp, bool chkFP,
                        bool solHomogene) {
  if (solHomogene) {
    double h = static_cast<double>(fs) *
               (static_cast<double>(BaseThickness(ign)) * static_cast<double>(fr));
    if (chkFP) h *= static_cast<double>(fp);
    return base::CSng(h);
  }
  // On a soil that is not homogeneous, the transition depth in metres, with its class taken from
  // FR, becomes millimetres.
  return base::CSng(static_cast<double>(TransitionDepth(base::CInt(ign), fr, 0)) * 1000.0);
}

}  // namespace Frimaz::detail

namespace Frimaz {

float BaseThickness(float ig) {
  if (ig <= 0.0f) return 0.0f;
  // Uses the natural log. IG = 1000 gives 169.59 × 6.908 − 313.84 ≈ 857.6 mm.
  const float t = base::CSng(169.59 * base::Log(ig) - 313.84);
  return t > 0.0f ? t : 0.0f;
}

float TransitionDepth(std::int16_t ig, float fr, std::int16_t roadClass) {
  int cls = roadClass;
  if (cls < 1 || cls > 3) {
    if (fr >= 0.95f) {
      cls = 1;
    } else if (fr >= 0.85f) {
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
  // The bands are below 1200, 1200 to 1699, and 1700 up. For example, IG 1500 with FR 0.9 gives
  // class 2, band 1, so 2.0 m.
  const int band = ig < 1200 ? 0 : (ig < 1700 ? 1 : 2);
  return kDepth[cls - 1][band];
}

}  // namespace Frimaz
