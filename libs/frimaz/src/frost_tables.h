#pragma once
// Chart formulas and the transition-depth table of the frost-protection method.

#include <cstdint>

#include "base/shared_formulas.h"
#include "frimaz/frost_chart.h"

namespace Frimaz::detail {

using Frimaz::BaseThickness;
/// Required total thickness above the soil (mm). On a homogeneous soil it follows from the
/// base thickness and the factors; otherwise it is the transition depth.
float RequiredThickness(float ign, float fr, float fs, float fp, bool chkFP,
                        bool solHomogene);
using base::ReferenceFreezingIndex;
using Frimaz::TransitionDepth;

}  // namespace Frimaz::detail
