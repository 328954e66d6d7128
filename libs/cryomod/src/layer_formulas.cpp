/*
 * Derives the thermal properties of a soil or asphalt layer, one formula per function, each taking
 * single-precision inputs and returning a single. CoteKonradConductivity chains several of them:
 * porosity from the densities, degree of saturation, unfrozen water volume, then a dry and a
 * saturated conductivity blended by the normalised conductivity. Only the Kersten functions turn a
 * base::Error into kNoAnswer; every other function lets it reach the caller.
 */
#include "layer_formulas.h"

#include <algorithm>

#include "base/checked.h"
#include "base/error.h"
#include "base/rounding.h"
#include "base/single.h"

namespace Cryomod::formulas {

using base::CSng;
using base::Div;
using base::Pow;


// With no pores the division by n is skipped: any water gives kSaturationNoPores and a dry layer
// gives 0. Otherwise Sr = w·rhoD/rhoW/n, e.g. w 0.1, rhoD 2.0, rhoW 1.0, n 0.25 gives 0.8.
float DegreeOfSaturation(float w, float rhoD, float n, float rhoW) {
  if (n == 0.0f) return w > 0.0f ? kSaturationNoPores : 0.0f;
  return CSng(Div(Div(static_cast<double>(w) * rhoD, rhoW), n));
}

// n = 1 would divide by zero, so the no-value marker is returned; e.g. n 0.2 gives 0.2/0.8 = 0.25.
float VoidRatio(float n) {
  if (n == 1.0f) return base::kNoValueF;
  return CSng(Div(n, 1.0 - n));
}

// Equal limits would make eMax − eMin zero. Example: nmin 0.2 (e 0.25), nmax 0.5 (e 1.0), n 0.4 (e
// 0.667) gives 0.333/0.75 = 0.444.
float RelativeDensity(float n, float nmin, float nmax) {
  if (nmin == nmax) return base::kNoValueF;
  const double eMax = VoidRatio(nmax);
  return CSng(Div(eMax - VoidRatio(n), eMax - VoidRatio(nmin)));
}

// Ss ≤ 0 returns 0 before any logarithm. Otherwise T must be below 0 deg C, because the exponent
// takes the logarithm of −T; the result is exp(exponent)/100.
float UnfrozenWaterContent(float Ss, float T) {
  if (Ss <= 0.0f) return 0.0f;
  const double ss = Ss;
  const double exponent = 0.2618 + 0.5519 * base::Log(ss) -
                          1.4499 * Pow(ss, -0.264) * base::Log(-static_cast<double>(T));
  return CSng(0.01 * base::Exp(exponent));
}

// Turns the mass ratio Wu into a volume ratio through rhoD/rhoW, and keeps the T < 0 precondition
// of UnfrozenWaterContent.
float UnfrozenWaterVolume(float Ss, float rhoD, float rhoW, float T) {
  const double wu = UnfrozenWaterContent(Ss, T);
  return CSng(Div(wu * rhoD, rhoW));
}

// Converts the binder's volume share of the solids into a mass share; e.g. Vbe 0.1, rhoS 2.7, rhoB
// 1.02 gives 0.102/2.532 = 0.040.
float BinderMassFraction(float Vbe, float rhoS, float rhoB) {
  const double v = Vbe;
  return CSng(Div(v * rhoB, (1.0 - v) * rhoS + v * rhoB));
}

// Per unit dry mass, the solids' heat is split between mineral (Cms) and binder by that mass
// share, water and ice are added by their contents, and the sum is scaled by rhoD.
float VolumetricHeatCapacity(float rhoD, float wUnfrozen, float wIce, float Vbe, float Cms,
                             float cWater, float cIce, float cBinder, float rhoB, float rhoS) {
  const double pb = BinderMassFraction(Vbe, rhoS, rhoB);
  return CSng(static_cast<double>(rhoD) *
              (static_cast<double>(Cms) * (1.0 - pb) + static_cast<double>(cBinder) * pb +
               static_cast<double>(wUnfrozen) * cWater + static_cast<double>(wIce) * cIce));
}

namespace {

// The Kersten equations answer -1 instead of failing: the caller sees the negative
// conductivity as "no answer".
template <class F>
float KerstenOrNoAnswer(F formula) {
  // The formula runs inside the try, so a failure in Pow or Log10 becomes kNoAnswer rather than an
  // exception.
  try {
    return CSng(formula());
  } catch (const base::Error&) {
    return kNoAnswer;
  }
}

}  // namespace

float KerstenUnfrozenFine(float rhoD, float w) {
  // Log10(100·w) has no value for w ≤ 0, so that case answers kNoAnswer up front.
  if (w <= 0.0f) return kNoAnswer;
  return KerstenOrNoAnswer([&] {
    return 0.1442 * (0.9 * base::Log10(100.0 * w) - 0.2) * Pow(10.0, 0.6243 * rhoD);
  });
}

float KerstenUnfrozenCoarse(float rhoD, float w) {
  if (w <= 0.0f) return kNoAnswer;
  return KerstenOrNoAnswer([&] {
    return 0.1442 * (0.7 * base::Log10(100.0 * w) + 0.4) * Pow(10.0, 0.6243 * rhoD);
  });
}

// The frozen forms take no logarithm of w, so they need no guard on w.
float KerstenFrozenFine(float rhoD, float w) {
  return KerstenOrNoAnswer([&] {
    return 0.001442 * Pow(10.0, 1.373 * rhoD) + 0.01226 * Pow(10.0, 0.4994 * rhoD) * 100.0 * w;
  });
}

float KerstenFrozenCoarse(float rhoD, float w) {
  return KerstenOrNoAnswer([&] {
    return 0.01096 * Pow(10.0, 0.8116 * rhoD) + 0.00461 * Pow(10.0, 0.9115 * rhoD) * 100.0 * w;
  });
}

float CoteKonradConductivity(float rhoS, float ks, float rhoD, float w, float Ss, bool frozen,
                             float kappa, float chi, float eta, float T, float rhoW, float kw,
                             float ki, float Vbe, float rhoB, float kb, bool variantA) {
  // Porosity is recomputed from the densities here; layer.n() is not read.
  const float n = Porosity(rhoD, rhoS, Vbe, rhoB);
  const float sr = DegreeOfSaturation(w, rhoD, n, rhoW);

  // Solids: mineral particles with the binder in their share of the solid volume.
  float ksSolids = ks;
  // With binder, the solids conductivity is a geometric mean of ks and kb weighted by their shares
  // of the solid volume, (1−n−Vbe)/(1−n) and Vbe/(1−n).
  if (Vbe > 0.0f) {
    const double solid = 1.0 - n;
    ksSolids = CSng(Pow(ks, Div(solid - Vbe, solid)) * Pow(kb, Div(Vbe, solid)));
  }

  // Evaluated whatever `frozen` is, so the T < 0 precondition of UnfrozenWaterVolume holds for
  // both states.
  const float thetaU = UnfrozenWaterVolume(Ss, rhoD, rhoW, T);
  const float kdry = variantA
                         ? DryConductivityGeometric(n, ksSolids, kDryExponentSolids, kDryExponentAir)
                         : DryConductivity(n, chi, eta, ksSolids);
  const float ksat = SaturatedConductivity(ksSolids, n, frozen, thetaU, kw, ki);
  const float ke = NormalisedConductivity(sr, kappa);
  return InterpolateConductivity(kdry, ksat, ke);
}

// Unfrozen: pores full of water. Frozen: unfrozen water capped at the porosity, the remaining pore
// volume ice; e.g. n 0.3, thetaU 0.05 gives ks^0.7·ki^0.25·kw^0.05.
float SaturatedConductivity(float ks, float n, bool frozen, float thetaU, float kw, float ki) {
  const double nn = n;
  if (!frozen) return CSng(Pow(ks, 1.0 - nn) * Pow(kw, nn));
  const double theta = std::min(n, thetaU);
  return CSng(Pow(ks, 1.0 - nn) * Pow(ki, nn - theta) * Pow(kw, theta));
}

// The ends bypass the formula: all pores gives air, no pores gives the solids' ks.
float DryConductivity(float n, float chi, float eta, float ks) {
  if (n == 1.0f) return kAirConductivity;
  if (n == 0.0f) return ks;
  return CSng(static_cast<double>(chi) * Pow(10.0, -static_cast<double>(eta) * n));
}

float DryConductivityGeometric(float n, float ks, float exponentSolids, float exponentAir) {
  const double nn = n;
  return CSng(Pow(ks, Pow(1.0 - nn, exponentSolids)) *
              Pow(0.024, Pow(nn, exponentAir)));
}

// Maps Sr 0 to 0 and Sr 1 to 1, with kappa bending the curve; e.g. kappa 3, Sr 0.5 gives 1.5/2 =
// 0.75.
float NormalisedConductivity(float Sr, float kappa) {
  const double s = Sr, k = kappa;
  return CSng(Div(k * s, 1.0 + (k - 1.0) * s));
}

// Linear in Ke: kdry at Ke 0, ksat at Ke 1.
float InterpolateConductivity(float kdry, float ksat, float Ke) {
  const double d = kdry;
  return CSng(d + (static_cast<double>(ksat) - d) * Ke);
}

// Geometric mean over the mineral, binder and air volume shares, the mineral taking what remains
// after Vbe and Va.
float AsphaltConductivity(float ks, float kb, float ka, float Vbe, float Va) {
  const double v = Vbe, a = Va;
  return CSng(Pow(ks, 1.0 - v - a) * Pow(kb, v) * Pow(ka, a));
}

}  // namespace Cryomod::formulas
