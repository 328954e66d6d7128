#pragma once
// The AASHTO-1993 flexible-pavement equations. Moduli are in MPa (converted to psi with
// the factor 145.04 where the equations expect psi); thicknesses in mm (inches = mm / 25.4).
// The functions raise only the run-time errors of their arithmetic (a logarithm of a
// non-positive value raises base::errInvalidArgument, an overflow base::errOverflow).

#include <cstdint>

#include "flexura/aashto_layer.h"

namespace Flexura {

/// a = Ka × log10(MR in psi) − Kb, limited to aMax, then to aMin; 0 before the limits
/// when MR ≤ 0.
float LayerCoefficient(double MR, float Ka, float Kb, float aMax, float aMin);

/// The structural number of the layer `Key` and every layer above it: the sum of
/// H / 25.4 × a × m over the layers from the top down to `Key`.
float StructuralNumber(std::int16_t Key, const AASHTOLayers& layers);

/// Standard normal deviate of a reliability (fraction) by straight lines between the
/// rows of the design guide's table; 0 outside 0.5 to 0.9999.
float ReliabilityToZR(float R);

/// Allowable 80 kN equivalent single axle loads for a serviceability loss, a normal
/// deviate, an overall standard deviation, a structural number and the modulus (MPa)
/// of the layer below.
double W18Equation(float DPSI, float ZR, float So, float SN, double MR);

}  // namespace Flexura
