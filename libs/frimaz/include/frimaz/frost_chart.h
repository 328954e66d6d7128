#pragma once
// The two chart formulas of the frost-protection method, public because the panel draws
// its chart with them at every freezing index, not only at the project's.

#include <cstdint>

namespace Frimaz {

/// Base protection thickness (mm) for a freezing index IG (degree-days): 0 when IG <= 0
/// or when the curve falls below 0.
float BaseThickness(float ig);
/// Transition depth (m) by freezing-index band and road class; a class other than 1, 2
/// or 3 is taken from the road-type factor FR.
float TransitionDepth(std::int16_t ig, float fr, std::int16_t roadClass);

}  // namespace Frimaz
