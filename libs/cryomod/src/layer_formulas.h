#pragma once
// Formulas of the layer calculation: porosity and saturation, unfrozen water, heat
// capacity and the conductivity models. Plain functions of single-precision arguments,
// evaluated in double precision and returned as singles. Arithmetic failures raise the
// platform errors (base::errInvalidArgument for the logarithm of a temperature that is not below 0 deg C),
// except inside the Kersten equations, which answer -1 instead.

#include "cryomod/design_rules.h"

namespace Cryomod::formulas {

inline constexpr float kBinderDensity = 1.02f;      // t/m3
inline constexpr float kWaterDensity = 1.0f;        // t/m3
inline constexpr float kWaterConductivity = 0.6f;   // W/(m K)
inline constexpr float kIceConductivity = 2.24f;
inline constexpr float kBinderConductivity = 0.17f;
inline constexpr float kAirConductivity = 0.024f;
inline constexpr float kDryExponentSolids = 0.59f;
inline constexpr float kDryExponentAir = 0.73f;
inline constexpr float kWaterHeat = 4.187f;         // kJ/(kg K)
inline constexpr float kIceHeat = 2.0935f;
inline constexpr float kBinderHeat = 2.2f;
inline constexpr double kLatentHeat = kLatentHeatOfWater;  // Wh/m3 per t/m3 and unit of water
inline constexpr double kSnowCoefficient = 2.9;
inline constexpr float kSaturationNoPores = 1.1f;
inline constexpr float kNoAnswer = -1.0f;

using Cryomod::Porosity;
float DegreeOfSaturation(float w, float rhoD, float n, float rhoW);
/// 3.402822E+38 for n = 1.
float VoidRatio(float n);
/// 3.402822E+38 when nmin = nmax.
float RelativeDensity(float n, float nmin, float nmax);
float UnfrozenWaterContent(float Ss, float T);
float UnfrozenWaterVolume(float Ss, float rhoD, float rhoW, float T);
float BinderMassFraction(float Vbe, float rhoS, float rhoB);
float VolumetricHeatCapacity(float rhoD, float wUnfrozen, float wIce, float Vbe, float Cms,
                             float cWater, float cIce, float cBinder, float rhoB, float rhoS);

float KerstenUnfrozenFine(float rhoD, float w);
float KerstenUnfrozenCoarse(float rhoD, float w);
float KerstenFrozenFine(float rhoD, float w);
float KerstenFrozenCoarse(float rhoD, float w);

float CoteKonradConductivity(float rhoS, float ks, float rhoD, float w, float Ss, bool frozen,
                             float kappa, float chi, float eta, float T, float rhoW, float kw,
                             float ki, float Vbe, float rhoB, float kb, bool variantA);
float SaturatedConductivity(float ks, float n, bool frozen, float thetaU, float kw, float ki);
float DryConductivity(float n, float chi, float eta, float ks);
float DryConductivityGeometric(float n, float ks, float exponentSolids, float exponentAir);
float NormalisedConductivity(float Sr, float kappa);
float InterpolateConductivity(float kdry, float ksat, float Ke);
float AsphaltConductivity(float ks, float kb, float ka, float Vbe, float Va);

}  // namespace Cryomod::formulas
