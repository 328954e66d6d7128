#pragma once
// The thermal gradient below the frost front, SGradTplus (degC/m), by the method that the
// option optGradTplus chooses. Finland, the climate-file method and any unknown value
// share the Finland formulas.

#include <cstdint>

#include "cryomod/enums.h"

namespace Cryomod::sim {

/// The initial gradient derived from the climate: Tma is the mean annual temperature
/// with an unknown value already replaced by its default, Ku the top layer's.
float AutoInitialGradient(SSROptBottomThermalGradient opt, double Tma, float Ku,
                          float GradTplusFlowConst);

/// 6.777 - 1.6162 ln(max(Tma, 0.1)), as a single: the shape of the decline of the
/// flow from below over the winter.
float BottomFlowShape(double Tma);

/// The gradient of an output step. CumulatedTime is the elapsed time (h), Couche the front
/// layer's position, Ku its unfrozen conductivity, FrontIsInsulation whether it is the
/// insulation material; InsulationLayerIndex is 0 when the profile has no insulation.
float BottomGradient(float GradTplusInitial, float InitialBottomFlow, float GradTplusFlowConst,
                     SSROptBottomThermalGradient opt, float CumulatedTime, std::int16_t Couche,
                     float Ku, std::int16_t InsulationLayerIndex, float BottomFlowShape,
                     bool FrontIsInsulation);

}  // namespace Cryomod::sim
