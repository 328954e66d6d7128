// The physics of one simulation step. All of it lives in one file so that the compiler
// can inline the small formulas into the heat balance, which the solvers evaluate up to
// several hundred times per step, each time with up to 50 inner passes.

#include "sim_physics.h"

#include <cmath>

#include "base/single.h"
#include "sim_math.h"

namespace Cryomod::sim {

namespace {

constexpr double kMinDepth = 1E-06;   // smallest depth used as a divisor
constexpr int kMaxHeavePasses = 50;   // the fixed-point searches on the lens stop there
constexpr double kHeaveTolerance = 1E-06;

}  // namespace

// ---- Frost heave -------------------------------------------------------------------

double SegregationHeave(double SP, double Grad, double dt) {
  return Fin(1.09 * SP * Grad * dt);
}

// For example, Sr = 0.95 and SrCritical = 0.9 give 0.05. A value below critical gives 0, and any
// excess above 0.09 is held at 0.09.
double ExcessSaturation(double Sr, double SrCritical) {
  double v = Sr - SrCritical;
  if (v < 0.0) v = 0.0;
  if (v > 0.09) v = 0.09;
  return v;
}

double InSituHeave(double dz, double /*n*/, double Sr, double SrCritical,
                   double FreezableWater, double MVsec, float WaterDensity) {
  return Q(Fin(dz * ExcessSaturation(Sr, SrCritical) * FreezableWater * MVsec),
           static_cast<double>(WaterDensity));
}

// The overburden is taken at the middle of the advance. Half the advance, plus the in-situ heave
// and the lens water when heave counts, is added to SigmaZ. SP then decays exponentially with that
// stress, and a negative stress is raised to 0.
double SegregationPotential(double SPo, double aSP, double SigmaZ, double WetDensity,
                            double dzo, double dho, double dhs, bool UseHeaveInZeff) {
  double increment;
  if (UseHeaveInZeff) {
    increment = 0.5 * ((dzo + dho) * WetDensity + dhs * kLensWater) / 100.0;
  } else {
    increment = dzo * 0.5 * WetDensity / 100.0;
  }
  double s = Fin(SigmaZ + increment);
  if (s < 0.0) s = 0.0;
  return Fin(SPo * Exp(-aSP * s));
}

// Rfz x Kf turns the frozen zone's resistance into a thickness of the front material. For example,
// Rfz = 0.5 and Kf = 2 give 1 m; half of the advance is then added, and the lens is scaled by Kf /
// kIceK when heave counts.
double EffectiveDepth(double /*Z*/, double Rfz, double Kf, double dzo, double dho, double dhs,
                      double /*Cvf*/, double /*IceK*/, bool UseHeaveInZeff,
                      bool /*UseDifusivity*/) {
  double z;
  if (UseHeaveInZeff) {
    z = Rfz * Kf + 0.5 * (dzo + dho + dhs * Kf / kIceK);
  } else {
    z = Rfz * Kf + 0.5 * dzo;
  }
  z = Fin(z);
  return z < 0.0 ? 0.0 : z;
}

// Depths at or below 0 become kMinDepth so that the divisions hold. For example, with Tf - Tp =
// 10, ZCap = 0.2 and Zeff = 0.05, gCap is 50 and g is 200; the ratio of 4 exceeds 3, so 150 is
// returned. When Tf equals Tp, gCap is 0 and g (also 0) is returned.
double FrozenZoneGradient(double ZCap, double Zeff, double Tp, double Tf) {
  if (Zeff <= 0.0) Zeff = kMinDepth;
  if (ZCap <= 0.0) ZCap = kMinDepth;
  const double gCap = Q(Tf - Tp, ZCap);
  const double g = Q(Tf - Tp, Zeff);
  if (gCap == 0.0) return g;
  if (Q(g, gCap) > 3.0) return Fin(3.0 * gCap);
  return g;
}

double SegregationHeaveQuadratic(double SP, double dt, double Tp, double Kf, double Rfz,
                                 double Z, double dzo, double dho, double Cvf, double Tf,
                                 bool UseDifusivity, double /*IceK*/) {
  // Setting h = 1.09 SP dt (Tf - Tp) / (Rfz Kf + (dzo + dho) / 2 + h Kf / (2 kIceK)) and clearing
  // the denominator gives a h^2 + b h + c = 0.
  const double a = (Kf * 0.5) / kIceK;
  const double b = Fin((dzo + dho) * 0.5 + Kf * Rfz);
  const double c = Fin(SP * (-1.09) * dt * (Tf - Tp));
  // The linear estimate picks the root; it alone carries the gradient cap.
  const double zeff0 =
      EffectiveDepth(Z, Rfz, Kf, dzo, dho, 0.0, Cvf, kIceK, true, UseDifusivity);
  const double g0 = FrozenZoneGradient(Z, zeff0, Tp, Tf);
  const double h0 = SegregationHeave(SP, g0, dt);
  const double d = Fin(b * b - 4.0 * a * c);
  // With no two distinct real roots, or a non-positive Kf, only the capped linear estimate is
  // left.
  if (d <= 0.0 || Kf <= 0.0) return h0;
  const double root = Sqrt(d);
  const double r1 = Q(Q(-b - root, 2.0), a);
  const double r2 = Q(Q(-b + root, 2.0), a);
  return std::fabs(r2 - h0) <= std::fabs(r1 - h0) ? r2 : r1;
}

// ---- Heat-flux terms ----------------------------------------------------------------

double FluxFrozenZone(double Kf, double GradTmoins) { return Fin(-1.0 * Kf * GradTmoins); }

double FluxFromBelow(double Ku, double SGradTplus) { return Fin(Ku * SGradTplus); }

double FluxPoreWaterFreezing(double Lf, double dzo, double dt) { return Q(Lf * dzo, dt); }

double FluxSegregationIce(double SP, double GradTmoins, double L) {
  return Fin(SP * L * GradTmoins);
}

// The 1e6 and 3600 factors turn MJ into J and hours into seconds.
double FluxUnfrozenCooling(double Cvu, double SGradTplus, double dzo, double dt) {
  // |dzo| x dzo keeps the sign of the advance.
  return Q(Fin(std::fabs(dzo) * (Cvu * 250000.0) * SGradTplus * dzo), dt * 3600.0);
}

double FluxFrozenCooling(double Cvfz, double Cvf, double TauxMoyRefroidis, double dt,
                         double dzo, double dho, double dhs, bool UseHeaveInZeff) {
  double t;
  double x;
  if (UseHeaveInZeff) {
    t = (dzo + dho + dhs) * 0.5;
    x = ((dzo + dho) * Cvf + dhs * kIceLensCapacity) * 0.5;
  } else {
    t = dzo * 0.5;
    x = dzo * 0.5 * Cvf;
  }
  // A non-negative cooling rate adds the existing frozen zone's capacity Cvfz. A negative rate
  // drops both Cvfz and the rate factor.
  if (TauxMoyRefroidis >= 0.0) {
    return Q(Fin((std::fabs(x) + Cvfz) * 1000000.0 * TauxMoyRefroidis * t), dt * 3600.0);
  }
  return Q(Fin(std::fabs(x) * 1000000.0 * t), dt * 3600.0);
}

// ---- Frost-front step ---------------------------------------------------------------

namespace {

// The substitutions shared by both first guesses: never exactly 0, never above 0.5 m.
double BoundGuess(double dz) {
  // A zero guess becomes 1e-6. Any guess beyond 0.5 m either way becomes +0.05, so for example
  // -0.7 also becomes 0.05.
  if (dz == 0.0) dz = 1E-06;
  if (std::fabs(dz) > 0.5) dz = 0.05;
  return dz;
}

}  // namespace

double FirstFrontGuessSP(double dt, double /*Z*/, double Rfz, double SigmaZ, float MVsec,
                         float Tf, float Tp, float Ku, float Kf, float Lf, float SPo,
                         float aSP, float FrEau, float SGradTplus, float L) {
  // A negative Lf counts as 0, which ends in kNoGuess.
  double lf = Lf < 0.0f ? 0.0 : static_cast<double>(Lf);
  const double wet = (static_cast<double>(FrEau) + 1.0) * MVsec;
  const double sp = SegregationPotential(SPo, aSP, SigmaZ, wet, 0.0, 0.0, 0.0, false) / 1000000.0;
  if (lf == 0.0 || Rfz == 0.0 || Kf == 0.0f) return kNoGuess;
  // The conducted flux, reduced by the share L x SP / Kf spent on lens ice, minus the flux from
  // below, melts or freezes Lf per metre of advance.
  const double conducted =
      Q(Fin((1.0 - Q(static_cast<double>(L) * sp, Kf)) * (static_cast<double>(Tf) - Tp) * dt),
        Rfz);
  const double dz = Q(Fin(conducted - static_cast<double>(Ku) * SGradTplus * dt), lf);
  return BoundGuess(dz);
}

double FirstFrontGuess(double Z, double dzoUsedPrev, double dt, double dtUsedPrev,
                       double Tp, double TpPrev, double Tf) {
  double dz;
  // At the surface, a surface above freezing gives a token advance. A colder surface gives, for
  // example with dt = 24 and Tf - Tp = 10, 0.1 x 10 / 3.8 = 0.263 m. Deeper down, the previous
  // advance is scaled by the temperature and time ratios, and a zero previous value gives a ratio
  // of 1.
  if (Z == 0.0 && Tp > Tf) {
    dz = 1E-06;
  } else if (Z == 0.0) {
    dz = Fin(dt * 0.1 / 24.0 * (Tf - Tp) / 3.8);
  } else {
    const double rT = TpPrev == 0.0 ? 1.0 : Q(Tp, TpPrev);
    const double rt = dtUsedPrev == 0.0 ? 1.0 : Q(dt, dtUsedPrev);
    dz = Fin(0.99 * dzoUsedPrev * rT * rt);
  }
  return BoundGuess(dz);
}

double StepHeatBalance(double dzo, double dt, double Z, double Rfz, double SigmaZ,
                       float MVsec, float Tf, float Tp, float Ku, float Kf, float Lf,
                       float SPo, float aSP, float FrEau, float FreezableWater, float Sr,
                       float SrCritical, float n, float SGradTplus, double Cvfz, float Cvf,
                       float Cvu, double& dho, double& dhs, float /*L*/,
                       bool UseHeatCapacity, bool UseHeaveInZeff, bool UseDifusivity) {
  const double lf = Lf < 0.0f ? 0.0 : static_cast<double>(Lf);
  const double tf = Tf;
  const double tp = Tp;
  const double kf = Kf;
  const double cvf = Cvf;
  const double wet = (static_cast<double>(FrEau) + 1.0) * MVsec;

  const double ho = InSituHeave(dzo, n, Sr, SrCritical, FreezableWater, MVsec, 1.0f);
  double hs;
  double sp;
  double g;
  // No fixed point is needed when heave stays out of Zeff, or when there is neither a segregation
  // potential nor an in-situ heave.
  if (!UseHeaveInZeff || (SPo <= 0.0f && ho == 0.0)) {
    sp = SegregationPotential(SPo, aSP, SigmaZ, wet, dzo, 0.0, 0.0, false) / 1000000.0;
    const double zeff =
        EffectiveDepth(Z, Rfz, kf, dzo, 0.0, 0.0, cvf, kIceK, false, UseDifusivity);
    g = FrozenZoneGradient(Z, zeff, tp, tf);
    hs = SegregationHeave(sp, g, dt);
  } else {
    // Fixed point on the lens: the lens thickens the frozen zone, which lowers the
    // gradient that feeds the lens.
    double h0 = 0.0;
    double h1 = 0.0;
    // The search stops after kMaxHeavePasses passes even without convergence. hs is the mean of
    // the last two iterates, so a first pass that converges from h0 = 0 yields h1 / 2.
    for (int pass = 1;; ++pass) {
      sp = SegregationPotential(SPo, aSP, SigmaZ, wet, dzo, ho, h0, true) / 1000000.0;
      h1 = SegregationHeaveQuadratic(sp, dt, tp, kf, Rfz, Z, dzo, ho, cvf, tf, UseDifusivity,
                                     kIceK);
      if (std::fabs(h1 - h0) <= kHeaveTolerance || pass >= kMaxHeavePasses) break;
      h0 = h1;
    }
    hs = (h1 + h0) * 0.5;
    sp = SegregationPotential(SPo, aSP, SigmaZ, wet, dzo, ho, hs, true) / 1000000.0;
    const double zeff = EffectiveDepth(Z, Rfz, kf, dzo, ho, hs, cvf, kIceK, true, UseDifusivity);
    g = FrozenZoneGradient(Z, zeff, tp, tf);
  }

  // The mid-step depth serves as both cap and depth, so the gradient there is just (Tf - Tp) / zm.
  // It feeds the frozen cooling rate.
  const double zm = Z + (ho + dzo + hs) * 0.5;
  const double meanGradient = FrozenZoneGradient(zm, zm, tp, tf);

  const double qm = FluxFrozenZone(kf, g);
  const double qp = FluxFromBelow(Ku, SGradTplus);
  const double qf = FluxPoreWaterFreezing(lf, dzo, dt);
  const double qs = FluxSegregationIce(sp, g, kWaterLatentHeat);
  const double qcu = FluxUnfrozenCooling(Cvu, SGradTplus, dzo, dt);
  const double qcf =
      FluxFrozenCooling(Cvfz, cvf, meanGradient, dt, dzo, ho, hs, UseHeaveInZeff);

  // The sensible-heat terms enter only under UseHeatCapacity. dho and dhs are written last, so a
  // fault raised earlier leaves the caller's values untouched.
  double residual = qp + qm + qf + qs;
  if (UseHeatCapacity) residual = residual + qcf + qcu;
  residual = Fin(residual);
  dho = ho;
  dhs = hs;
  return residual;
}

double TimeFromHeatBalance(double Z, double dz, double dho, double dhs, double Zeff,
                           double Lf, double Kf, double Ku, double SP, double SGradTplus,
                           double Tp, double Cvfz, double Cvf, double Cvu, double Tf,
                           bool UseHeaveInZeff) {
  const double zm = Z + 0.5 * dz;
  const double meanGradient = FrozenZoneGradient(zm, zm, Tp, Tf);
  // A zero Zeff returns 0 hours. A zero net flux returns base::kNoValue, because no finite time
  // exists then.
  if (Zeff == 0.0) return 0.0;
  const double flux =
      Fin(Q(Fin((Kf - SP * kWaterLatentHeat) * (Tf - Tp)), Zeff) - Ku * SGradTplus);
  if (flux == 0.0) return base::kNoValue;
  // Sensible heats of the advance in W.h/m2 (a step of one hour), whatever the option.
  const double qcu1 = FluxUnfrozenCooling(Cvu, SGradTplus, dz, 1.0);
  const double qcf1 = FluxFrozenCooling(Cvfz, Cvf, meanGradient, 1.0, dz, dho, dhs, UseHeaveInZeff);
  return Q(Fin(dz * Lf + qcu1 + qcf1), flux);
}

double TimeToInterface(double dzoUsed, double dzo, double dhs, double dho, double Z,
                       double Rfz, double Lf, double Kf, double Ku, double SP,
                       double SGradTplus, double Tp, double Cvfz, double Cvf, double Cvu,
                       double Tf, bool UseHeaveInZeff, bool UseDifusivity) {
  if (Lf < 0.0) Lf = 0.0;
  if (!UseHeaveInZeff) {
    const double zeff =
        EffectiveDepth(Z, Rfz, Kf, dzoUsed, 0.0, 0.0, Cvf, kIceK, false, UseDifusivity);
    return TimeFromHeatBalance(Z, dzoUsed, dho, 0.0, zeff, Lf, Kf, Ku, SP, SGradTplus, Tp,
                               Cvfz, Cvf, Cvu, Tf, false);
  }
  // The step's lens in proportion to the shorter advance, then a fixed point between the
  // lens and the time it takes to grow.
  double h0 = Q(Fin(dzoUsed * dhs), dzo);
  double h1 = 0.0;
  for (int pass = 1;; ++pass) {
    const double zeff =
        EffectiveDepth(Z, Rfz, Kf, dzoUsed, dho, h0, Cvf, kIceK, true, UseDifusivity);
    const double t = TimeFromHeatBalance(Z, dzoUsed, dho, h0, zeff, Lf, Kf, Ku, SP,
                                         SGradTplus, Tp, Cvfz, Cvf, Cvu, Tf, true);
    h1 = SegregationHeaveQuadratic(SP, t, Tp, Kf, Rfz, Z, dzoUsed, dho, Cvf, Tf,
                                   UseDifusivity, kIceK);
    if (std::fabs(h0 - h1) <= kHeaveTolerance || pass >= kMaxHeavePasses) break;
    h0 = h1;
  }
  // The final time uses the mean of the last two lens iterates, in the same way as the heave
  // search in StepHeatBalance.
  const double h = (h1 + h0) / 2.0;
  const double zeff = EffectiveDepth(Z, Rfz, Kf, dzoUsed, dho, h, Cvf, kIceK, true, UseDifusivity);
  return TimeFromHeatBalance(Z, dzoUsed, dho, h, zeff, Lf, Kf, Ku, SP, SGradTplus, Tp, Cvfz,
                             Cvf, Cvu, Tf, true);
}

}  // namespace Cryomod::sim
