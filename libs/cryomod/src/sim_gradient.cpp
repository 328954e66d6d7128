/*
 * Computes the thermal gradient below the frost front for each output step. AutoInitialGradient
 * gives a starting gradient from the mean annual temperature, and BottomFlowShape gives the shape
 * factor of the Nordavie flow decline. BottomGradient takes an initial gradient, an initial flow
 * and a shape factor as inputs, so they are formed before it runs. No state is kept between calls.
 */
#include "sim_gradient.h"

#include "sim_math.h"

namespace Cryomod::sim {

// Any Tma at or below 0.1 is read as 0.1, which keeps the logarithm defined. For example, with Tma
// = 10 and Ku = 2, the Nordavie flow is 1.4429 x 2.303 + 10.815 = 14.14, giving a gradient of
// 7.07, and the default branch gives (0.43 x 10 + 1) x 1.1585 = 6.14.
float AutoInitialGradient(SSROptBottomThermalGradient opt, double Tma, float Ku,
                          float GradTplusFlowConst) {
  switch (opt) {
    case SSRGradNordavie:
      return Sng(Q(1.4429 * Log(VarMax(Tma, 0.1)) + 10.815, Ku));
    case SSRGradFixed:
      return 3.0f;
    case SSRFlowFixed:
      return Sng(Q(GradTplusFlowConst, Ku));
    default:
      return Sng((0.43 * Tma + 1.0) * 1.158536585);
  }
}

float BottomFlowShape(double Tma) { return Sng(6.777 - 1.6162 * Log(VarMax(Tma, 0.1))); }

float BottomGradient(float GradTplusInitial, float InitialBottomFlow, float GradTplusFlowConst,
                     SSROptBottomThermalGradient opt, float CumulatedTime, std::int16_t Couche,
                     float Ku, std::int16_t InsulationLayerIndex, float BottomFlowShape,
                     bool FrontIsInsulation) {
  const double t = Sng(static_cast<double>(CumulatedTime) / 24.0);  // days
  switch (opt) {
    case SSRGradFixed:
      return GradTplusInitial;
    case SSRFlowFixed:
      return Sng(Q(GradTplusFlowConst, Ku));
    // The flow goes from InitialBottomFlow at t = 0 to 1.2 at t = 250. For example, F = 3, shape 3
    // and t = 125 give 125 x 1.8 / 500 + 1.2 = 1.65. A shape above 1 enlarges the denominator, so
    // the flow falls faster than linearly.
    case SSRGradNordavie: {
      // A flow falling from the initial one at t = 0 towards 1.2 W/m2 at 250 days.
      const double q = Q((250.0 - t) * (static_cast<double>(InitialBottomFlow) - 1.2),
                         (static_cast<double>(BottomFlowShape) - 1.0) * t + 250.0) +
                       1.2;
      float g = Sng(Q(q, Ku));
      // The floor applies to the gradient, not to the flow.
      if (g < 1.2) g = 1.2f;
      // Inside the insulation the flow is cut to a tenth. Above it the gradient is divided by
      // three, and below it the gradient is halved and 0.55 is added.
      if (InsulationLayerIndex > 0) {
        if (FrontIsInsulation) {
          g = Sng(Q(q / 10.0, Ku));
        } else if (Couche < InsulationLayerIndex) {
          g = Sng(g / 3.0);
        } else if (Couche > InsulationLayerIndex) {
          g = Sng(g / 2.0 + 0.55);
        }
      }
      return g;
    }
    default: {
      // A linear decrease of 30 % over 123 days; 0.3 is the double of 0.1 x 3.
      const float f = Sng(1.0 - t * 0.30000000000000004 / 123.0);
      float g = Sng(static_cast<double>(f) * GradTplusInitial);
      if (InsulationLayerIndex > 0) {
        if (FrontIsInsulation) {
          g = 15.0f;
        } else if (Couche < InsulationLayerIndex) {
          g = Sng(g * 0.3332 + 0.4625);
        } else if (Couche > InsulationLayerIndex) {
          g = Sng(g / 2.0 + 0.4);
        }
      }
      return g;
    }
  }
}

}  // namespace Cryomod::sim
