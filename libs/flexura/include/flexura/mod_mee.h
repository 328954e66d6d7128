#pragma once
// Stress-dependent moduli: the resilient-modulus models, the empirical bulk stress of the
// simple path, and the stress analysis by equivalent thicknesses (Boussinesq stresses
// under one tyre or a pair of dual tyres in the half-space obtained with Odemark's
// transformation, plus the geostatic stresses), iterated layer by layer from the top.
//
// Units: thicknesses, depths and radii in mm; load in kN, tyre pressure in kPa; the stress
// routines take the pressure q in MPa; the analysis reports stresses in kPa; moduli in MPa.
// The arithmetic is checked: a logarithm of a non-positive bulk stress, a negative base
// with a fractional exponent or a division by zero raises the run-time error.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "flexura/aashto_layer.h"

namespace Flexura {

/// Most layers the stress analysis handles.
inline constexpr int kMaxMEELayers = 10;

/// One row of the stress analysis.
struct MEELayerResult {
  bool Converged = false;
  double E = 0;        ///< analysis modulus (MPa); the design sets MR = Cvalue × E
  double Theta = 0;    ///< bulk stress (kPa)
  double SigmaD = 0;   ///< deviator stress (kPa)
  double SigmaZ = 0;   ///< vertical stress (kPa)
};

/// Rows 1 to 10 (index 0 to 9); rows beyond the number of layers stay empty.
using MEETable = std::array<std::optional<MEELayerResult>, kMaxMEELayers>;

/// The stress analysis of a layer stack: each layer, from the top, is iterated until its
/// modulus changes by no more than `tolerance`, within `maxPasses` passes. P is the load
/// on the wheel set (kN), p the tyre pressure (kPa), s the centre distance of the dual
/// tyres (mm): a distance below 1 means one tyre carrying the whole load.
/// A layer that does not settle is reported not converged; the layers below it are not
/// analysed (not converged, zeros). More than 10 layers raise base::errSubscript.
MEETable EquivalentThicknessStresses(const AASHTOLayers& layers, float TBB, double P,
                                     double p, double s, double tolerance,
                                     std::int16_t maxPasses);

/// The modulus of a model for a bulk stress Theta and a deviator stress SigmaD (kPa),
/// limited to [lower, upper] and multiplied by `factor`. An unknown model gives 0 before
/// the limits.
double ResilientModulus(MRModeleEnum Modele, float K1, float K2, float K3, float K4,
                        float TBB, double Theta, double SigmaD, float factor,
                        double upper, double lower, float H);

/// The reference asphalt temperatures (°C) the asphalt model is computed at: those the
/// climate of a project may give.
inline constexpr double kAsphaltTemperatureMin = 0.0;
inline constexpr double kAsphaltTemperatureMax = 40.0;
/// The largest power of ten of the asphalt model's modulus (MPa): a modulus a single
/// holds, some thirty powers of ten above any asphalt's.
inline constexpr double kAsphaltModulusExponentMax = 38.0;

/// Whether the asphalt model's modulus, 10^(K1 − K2·T^K3), is a number within
/// 10^kAsphaltModulusExponentMax MPa at every reference temperature T from
/// kAsphaltTemperatureMin to kAsphaltTemperatureMax: K3 not negative (0^K3 is a number),
/// T^K3 within a double at the warmest, the exponent at most kAsphaltModulusExponentMax.
/// Beyond, the design cannot compute the modulus (10^1000 overflows), whatever its limits
/// MRMin and MRMax.
bool AsphaltModulusWithinRange(float K1, float K2, float K3);

/// Whether the K-theta model's modulus, K1·θ^K2, is a number within
/// 10^kAsphaltModulusExponentMax MPa at every bulk stress θ that BulkStressFromThickness
/// gives (some 31 to 201 kPa, the stresses the design starts each layer from). Beyond, the
/// design cannot compute the modulus (31^1000 overflows), whatever its limits MRMin and
/// MRMax.
bool KThetaModulusWithinRange(float K1, float K2);

/// Empirical bulk stress (kPa) under an asphalt-equivalent thickness h (mm).
double BulkStressFromThickness(double h);

/// Asphalt-equivalent thickness (mm) of a structural number: SN × 25.4 / 0.43.
float AsphaltEquivalentThickness(float SN);

/// Stresses of a uniform circular load q (MPa) of radius a at depth z and horizontal
/// distance r from its centre (mm); compression is positive.
double VerticalStress(double q, double a, double z, float r);
double MajorPrincipalStress(double q, double a, double z, float r);
double RadialStress(double q, double a, double z, float r, float nu);
/// Load bulk stress plus the geostatic part (1 + 2 K0) × sigmaV0.
double BulkStress(double q, double a, double z, float r, float nu, double sigmaV0, float K0);
/// Load deviator stress plus the geostatic part (1 − K0) × sigmaV0.
double DeviatorStress(double q, double a, double z, float r, float nu, double sigmaV0,
                      float K0);

/// Thickness h of a layer (E1, nu1) expressed in a layer (E2, nu2):
/// h × ((1 − nu2²) × E1 / E2 / (1 − nu1²))^(1/3).
double OdemarkThickness(double h, double E1, double E2, float nu1, float nu2);

/// 4 × arctan(1).
double Pi();

/// The first element, then every later element greater than the current maximum; an
/// empty element compares as 0. Empty for an empty list.
std::optional<double> MaxOfArray(std::span<const std::optional<double>> values);

}  // namespace Flexura
