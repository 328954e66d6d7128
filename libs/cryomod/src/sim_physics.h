#pragma once
// The physics of one simulation step: frost heave, the heat-flux terms at the frost front,
// the first guesses of the front advance, the heat-balance residual and the time the front
// needs to reach a layer interface.
//
// Units: depths, advances and heaves in m; temperatures in degC; times in h; conductivities
// in W/(m.K); Lf in W.h/m3; Cvf, Cvu in MJ/(m3.K); Cvfz in MJ/(m2.K); Rfz in m2.K/W;
// gradients in degC/m; fluxes in W/m2; SPo in mm2/(K.h), the working SP in m2/(K.h).
//
// Every function is pure and allocation-free. An arithmetic fault (a division by zero, an
// overflow, a root of a negative number) raises base::Error with the platform number.

namespace Cryomod::sim {

/// Volumetric latent heat of water (W.h/m3).
inline constexpr double kWaterLatentHeat = 92778.0;
/// Conductivity given to segregation ice (W/(m.K)).
inline constexpr double kIceK = 2.24;
/// Heat capacity of segregation ice per unit of heave: 2.0935 / 1.09.
inline constexpr double kIceLensCapacity = 1.9206422018348623;
/// Water held per unit of lens thickness: 1 / 1.09.
inline constexpr double kLensWater = 0.9174311926605504;

// ---- Frost heave -------------------------------------------------------------------

/// 1.09 x SP x Grad x dt.
double SegregationHeave(double SP, double Grad, double dt);
/// The segregation heave with the lens counted in the effective depth: the root of the
/// quadratic nearest the linear estimate. Z, Cvf, UseDifusivity and IceK play no part
/// beyond what the linear estimate reads.
double SegregationHeaveQuadratic(double SP, double dt, double Tp, double Kf, double Rfz,
                                 double Z, double dzo, double dho, double Cvf, double Tf,
                                 bool UseDifusivity, double IceK);
/// In-situ heave of an advance dz.
double InSituHeave(double dz, double n, double Sr, double SrCritical, double FreezableWater,
                   double MVsec, float WaterDensity);
/// Sr - SrCritical limited to 0 .. 0.09.
double ExcessSaturation(double Sr, double SrCritical);
/// SP in the unit of SPo at the overburden of the half step.
double SegregationPotential(double SPo, double aSP, double SigmaZ, double WetDensity,
                            double dzo, double dho, double dhs, bool UseHeaveInZeff);
/// The frozen zone as a thickness of the front layer's material, floored at 0.
double EffectiveDepth(double Z, double Rfz, double Kf, double dzo, double dho, double dhs,
                      double Cvf, double IceK, bool UseHeaveInZeff, bool UseDifusivity);
/// (Tf - Tp) / Zeff, capped at three times (Tf - Tp) / ZCap.
double FrozenZoneGradient(double ZCap, double Zeff, double Tp, double Tf);

// ---- Heat-flux terms (positive terms bring heat to the front) -----------------------

double FluxFrozenZone(double Kf, double GradTmoins);
double FluxFromBelow(double Ku, double SGradTplus);
double FluxPoreWaterFreezing(double Lf, double dzo, double dt);
double FluxSegregationIce(double SP, double GradTmoins, double L);
double FluxUnfrozenCooling(double Cvu, double SGradTplus, double dzo, double dt);
double FluxFrozenCooling(double Cvfz, double Cvf, double TauxMoyRefroidis, double dt,
                         double dzo, double dho, double dhs, bool UseHeaveInZeff);

// ---- Frost-front step ---------------------------------------------------------------

/// Marker of a first guess that cannot be formed.
inline constexpr double kNoGuess = -99.0;

/// A first advance from the net flux out of the front, or kNoGuess when Lf, Rfz or Kf is 0.
double FirstFrontGuessSP(double dt, double Z, double Rfz, double SigmaZ, float MVsec,
                         float Tf, float Tp, float Ku, float Kf, float Lf, float SPo,
                         float aSP, float FrEau, float SGradTplus, float L);
/// A first advance from the previous step (or from the surface temperature at the start).
double FirstFrontGuess(double Z, double dzoUsedPrev, double dt, double dtUsedPrev,
                       double Tp, double TpPrev, double Tf);

/// The heat-balance residual of a trial advance dzo; writes the advance's in-situ and
/// segregation heave into dho and dhs (only when it completes).
double StepHeatBalance(double dzo, double dt, double Z, double Rfz, double SigmaZ,
                       float MVsec, float Tf, float Tp, float Ku, float Kf, float Lf,
                       float SPo, float aSP, float FrEau, float FreezableWater, float Sr,
                       float SrCritical, float n, float SGradTplus, double Cvfz, float Cvf,
                       float Cvu, double& dho, double& dhs, float L, bool UseHeatCapacity,
                       bool UseHeaveInZeff, bool UseDifusivity);

/// Hours needed for an advance dz by the net flux out of the front.
double TimeFromHeatBalance(double Z, double dz, double dho, double dhs, double Zeff,
                           double Lf, double Kf, double Ku, double SP, double SGradTplus,
                           double Tp, double Cvfz, double Cvf, double Cvu, double Tf,
                           bool UseHeaveInZeff);
/// Hours for the cut advance dzoUsed of a step whose solved advance was dzo.
double TimeToInterface(double dzoUsed, double dzo, double dhs, double dho, double Z,
                       double Rfz, double Lf, double Kf, double Ku, double SP,
                       double SGradTplus, double Tp, double Cvfz, double Cvf, double Cvu,
                       double Tf, bool UseHeaveInZeff, bool UseDifusivity);

}  // namespace Cryomod::sim
