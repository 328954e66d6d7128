#pragma once
// Chart formulas and the transition-depth table of the frost-protection method.

#include <cstdint>

namespace Frimaz::detail {

/// Base protection thickness (mm) for a freezing index IG (degree-days): 0 when IG <= 0
/// or when the curve falls below 0.
float BaseThickness(float ig);
/// Required total thickness above the soil (mm). On a homogeneous soil it follows from the
/// base thickness and the factors; otherwise it is the transition depth.
float RequiredThickness(float ign, float fr, float fs, float fp, bool chkFP,
                        bool solHomogene);
/// Reference freezing index 1.143 x IGN + 220.
float ReferenceFreezingIndex(float ign);
/// Transition depth (m) by freezing-index band and road class; a class other than 1, 2
/// or 3 is taken from the road-type factor FR.
float TransitionDepth(std::int16_t ig, float fr, std::int16_t roadClass);

}  // namespace Frimaz::detail
