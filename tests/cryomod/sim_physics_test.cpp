// The physics of one step: frost heave, the heat-flux terms, the first guesses, the
// heat-balance residual and the time to an interface.

#include <gtest/gtest.h>

#include <cmath>

#include "base/error.h"
#include "base/single.h"
#include "sim_physics.h"
#include "support/raised.h"

using namespace Cryomod::sim;

namespace {

using testsupport::RaisedNumber;

// ---- Frost heave ---------------------------------------------------------------------

TEST(Heave, ExcessSaturationIsLimitedToItsRange) {
  struct Case { double sr, critical, expected; };
  for (const auto& c : {Case{0.95, 0.9, 0.05}, Case{1.0, 0.8, 0.09}, Case{0.7, 0.8, 0.0}}) {
    EXPECT_NEAR(ExcessSaturation(c.sr, c.critical), c.expected, 1e-12) << c.sr << " " << c.critical;
  }
}

TEST(Heave, InSituHeaveNeedsSaturationAboveCritical) {
  EXPECT_EQ(InSituHeave(0.2, 0.3, 0.8, 0.8, 0.1, 2.0, 1.0f), 0.0);
  EXPECT_EQ(InSituHeave(0.2, 0.3, 0.5, 0.8, 0.1, 2.0, 1.0f), 0.0);
  // 0.1 m x 0.05 excess x 0.1 freezable water x 2.0 t/m3.
  EXPECT_NEAR(InSituHeave(0.1, 0.3, 0.95, 0.9, 0.1, 2.0, 1.0f), 0.001, 1e-15);
}

TEST(Heave, SegregationPotentialFollowsTheHalfStepOverburden) {
  EXPECT_EQ(SegregationPotential(3.5, 0.0, 5.0, 2.1, 0.1, 0.01, 0.02, true), 3.5);
  // A negative overburden larger than the increment counts as 0.
  EXPECT_EQ(SegregationPotential(3.5, 2.0, -1.0, 2.1, 0.1, 0.0, 0.0, true), 3.5);
  // With heave: 0.5 ((dzo + dho) wet + dhs / 1.09) / 100; without: dzo 0.5 wet / 100.
  const double with = 0.5 * ((0.1 + 0.01) * 2.0 + 0.02 * 0.9174311926605504) / 100.0;
  EXPECT_DOUBLE_EQ(SegregationPotential(3.0, 2.0, 0.5, 2.0, 0.1, 0.01, 0.02, true),
                   3.0 * std::exp(-2.0 * (0.5 + with)));
  EXPECT_DOUBLE_EQ(SegregationPotential(3.0, 2.0, 0.5, 2.0, 0.1, 0.01, 0.02, false),
                   3.0 * std::exp(-2.0 * (0.5 + 0.1 * 0.5 * 2.0 / 100.0)));
}

TEST(Heave, EffectiveDepthCountsTheLensAsIceAndIsNeverNegative) {
  EXPECT_DOUBLE_EQ(EffectiveDepth(0, 0.0, 2.0, 0.02, 0, 0, 0, 2.24, false, false), 0.01);
  EXPECT_EQ(EffectiveDepth(0, 0.01, 2.0, -0.5, 0, 0, 0, 2.24, false, false), 0.0);
  EXPECT_DOUBLE_EQ(EffectiveDepth(0, 0.1, 2.0, 0.02, 0.004, 0.0112, 0, 2.24, true, false),
                   0.2 + 0.5 * (0.024 + 0.0112 * 2.0 / 2.24));
}

TEST(Heave, FrozenZoneGradientIsCappedAtThreeTimesThePlainGradient) {
  struct Case { double zcap, zeff, tp, tf, expected; };
  const Case cases[] = {
      {0.5, 0.1, -10, 0, 60},     // g = 100 is more than 3 x 20
      {0.5, 0.4, -10, 0, 25},     // ratio 1.25
      {0.5, 0.4, 0, 0, 0},        // no temperature difference
      {0.0, 0.5, -10, 0, 20},     // ZCap 0 divides by 1E-06: no cap
      {0.5, 0.0, -10, 0, 60},     // Zeff 0 is 1E-06, capped
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(FrozenZoneGradient(c.zcap, c.zeff, c.tp, c.tf), c.expected, 1e-9)
        << c.zcap << " " << c.zeff;
  }
}

TEST(Heave, QuadraticHeaveSolvesItsEquationAndFallsBackToTheLinearEstimate) {
  const double SP = 3e-6, dt = 24, Tp = -10, Kf = 2.0, Rfz = 0.25, Z = 0.5, dzo = 0.03,
               dho = 0.001, Tf = 0;
  const double h = SegregationHeaveQuadratic(SP, dt, Tp, Kf, Rfz, Z, dzo, dho, 0, Tf, false, 2.24);
  // h = 1.09 SP dt (Tf - Tp) / (Rfz Kf + 0.5 (dzo + dho) + 0.5 h Kf / 2.24)
  const double rhs = 1.09 * SP * dt * (Tf - Tp) / (Rfz * Kf + 0.5 * (dzo + dho) + 0.5 * h * Kf / 2.24);
  EXPECT_GT(h, 0.0);
  EXPECT_NEAR(h, rhs, 1e-15);
  // SP 0 gives the root 0; Kf 0 gives the linear estimate.
  EXPECT_EQ(SegregationHeaveQuadratic(0, dt, Tp, Kf, Rfz, Z, dzo, dho, 0, Tf, false, 2.24), 0.0);
  const double zeff0 = EffectiveDepth(Z, Rfz, 0.0, dzo, dho, 0, 0, 2.24, true, false);
  EXPECT_DOUBLE_EQ(
      SegregationHeaveQuadratic(SP, dt, Tp, 0.0, Rfz, Z, dzo, dho, 0, Tf, false, 2.24),
      SegregationHeave(SP, FrozenZoneGradient(Z, zeff0, Tp, Tf), dt));
  // A surface warmer than the front gives a negative heave; nothing clamps it.
  EXPECT_LT(SegregationHeaveQuadratic(SP, dt, 5, Kf, Rfz, Z, dzo, dho, 0, Tf, false, 2.24), 0.0);
}

// ---- Heat-flux terms -----------------------------------------------------------------

TEST(Flux, TermsOfTheBalance) {
  EXPECT_DOUBLE_EQ(FluxFrozenZone(2, 10), -20);
  EXPECT_DOUBLE_EQ(FluxFromBelow(1.5, 2), 3);
  EXPECT_DOUBLE_EQ(FluxPoreWaterFreezing(10000, 0.01, 1), 100);
  EXPECT_DOUBLE_EQ(FluxSegregationIce(1E-06, 10, 92778), 10 * 92778 / 1e6);
  EXPECT_DOUBLE_EQ(FluxUnfrozenCooling(2, 1, 0.01, 1), 1.0 / 72.0);
  EXPECT_DOUBLE_EQ(FluxUnfrozenCooling(2, 1, -0.01, 1), -1.0 / 72.0);
  EXPECT_DOUBLE_EQ(FluxFrozenCooling(0, 2, 10, 1, 0.01, 0, 0, false), 5.0 / 36.0);
  // A negative mean gradient leaves the gradient and Cvfz out and stays positive.
  EXPECT_DOUBLE_EQ(FluxFrozenCooling(7, 2, -10, 1, 0.01, 0, 0, false), 1.0 / 72.0);
  // The lens adds 0.001 x 1.92.. x 0.5 to the capacity and 0.0005 to the thickness.
  const double x = (0.01 * 2 + 0.001 * 1.9206422018348623) * 0.5;
  EXPECT_DOUBLE_EQ(FluxFrozenCooling(0, 2, 10, 1, 0.01, 0, 0.001, true),
                   x * 1e6 * 10 * 0.0055 / 3600);
}

TEST(Flux, AZeroStepLengthIsADivisionByZero) {
  EXPECT_EQ(RaisedNumber([] { FluxPoreWaterFreezing(10000, 0.01, 0); }), base::errDivisionByZero);
  EXPECT_EQ(RaisedNumber([] { FluxUnfrozenCooling(2, 1, 0.01, 0); }), base::errDivisionByZero);
  EXPECT_EQ(RaisedNumber([] { FluxFrozenCooling(0, 2, 10, 0, 0.01, 0, 0, false); }),
            base::errDivisionByZero);
}

// ---- First guesses -------------------------------------------------------------------

TEST(FirstGuess, FromThePreviousStepOrTheSurface) {
  struct Case { double z, prevUsed, dt, prevDt, tp, tpPrev, tf, expected; };
  const Case cases[] = {
      {0, 0, 24, 0, -3.8, 0, 0, 0.1},        // first frozen step
      {0, 0, 24, 0, 0, 0, 0, 1e-6},          // formula 0
      {0, 0, 24, 0, 2, 0, 0, 1e-6},          // surface above freezing
      {0.3, 0.02, 24, 24, -5, -5, 0, 0.0198},
      {0.3, 0.02, 24, 24, -5, 0, 0, 0.0198},  // previous temperature 0: ratio 1
      {0.3, 0.02, 24, 0, -5, -5, 0, 0.0198},  // previous time 0: ratio 1
      {0.3, -0.6 / 0.99, 24, 24, -5, -5, 0, 0.05},  // -0.6 becomes +0.05
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(FirstFrontGuess(c.z, c.prevUsed, c.dt, c.prevDt, c.tp, c.tpPrev, c.tf), c.expected,
                1e-12);
  }
}

TEST(FirstGuess, FromTheNetFluxNeedsAFrozenZone) {
  EXPECT_EQ(FirstFrontGuessSP(24, 0, 0.0, 0, 2, 0, -10, 1.5, 2, 9000, 0, 0, 0.05, 3, 92778), kNoGuess);
  EXPECT_EQ(FirstFrontGuessSP(24, 0, 0.1, 0, 2, 0, -10, 1.5, 0, 9000, 0, 0, 0.05, 3, 92778), kNoGuess);
  EXPECT_EQ(FirstFrontGuessSP(24, 0, 0.1, 0, 2, 0, -10, 1.5, 2, -5, 0, 0, 0.05, 3, 92778), kNoGuess);
  // ((1 - L SP / Kf) (Tf - Tp) dt / Rfz - Ku SG dt) / Lf
  const double sp = 2.0 / 1e6;
  const double expected = ((1 - 92778 * sp / 2.0) * 10 * 24 / 0.5 - 1.5 * 3 * 24) / 9000.0;
  EXPECT_NEAR(FirstFrontGuessSP(24, 0, 0.5, 0, 2, 0, -10, 1.5, 2, 9000, 2, 0, 0.05, 3, 92778),
              expected, 1e-7);
  // A guess beyond 0.5 m in size becomes +0.05.
  EXPECT_EQ(FirstFrontGuessSP(24, 0, 0.001, 0, 2, 0, -10, 1.5, 2, 9000, 0, 0, 0.05, 0, 92778), 0.05);
}

// ---- Heat balance --------------------------------------------------------------------

struct Balance {
  double dzo = 0.02, dt = 24, Z = 0.4, Rfz = 0.2, SigmaZ = 0.01;
  float MVsec = 2, Tf = 0, Tp = -10, Ku = 1.5, Kf = 2, Lf = 9000, SPo = 0, aSP = 0, FrEau = 0.05,
        FreezableWater = 0.05, Sr = 0.4, SrCritical = 0.9, n = 0.25, SG = 3;
  double Cvfz = 0.5;
  float Cvf = 1.8f, Cvu = 2.0f;
  bool heat = false, heave = true;
  double dho = -1, dhs = -1;
  double Run() {
    return StepHeatBalance(dzo, dt, Z, Rfz, SigmaZ, MVsec, Tf, Tp, Ku, Kf, Lf, SPo, aSP, FrEau,
                           FreezableWater, Sr, SrCritical, n, SG, Cvfz, Cvf, Cvu, dho, dhs, 92778,
                           heat, heave, false);
  }
};

TEST(HeatBalance, WithoutSegregationNorInSituIceTheLinearFormApplies) {
  Balance b;  // heave option on, but SPo 0 and Sr below critical
  const double r = b.Run();
  const double zeff = 0.2 * 2 + 0.5 * 0.02;
  const double expected = -2.0 * (10 / zeff) + 1.5 * 3 + 9000 * 0.02 / 24;
  EXPECT_NEAR(r, expected, 1e-9);
  EXPECT_EQ(b.dho, 0.0);
  EXPECT_EQ(b.dhs, 0.0);
}

TEST(HeatBalance, SensibleHeatCountsOnlyWithTheOption) {
  Balance without;
  Balance with;
  with.heat = true;
  const double zm = 0.4 + 0.01;
  const double qcu = FluxUnfrozenCooling(2.0, 3, 0.02, 24);
  const double qcf = FluxFrozenCooling(0.5, 1.8f, 10 / zm, 24, 0.02, 0, 0, true);
  EXPECT_NEAR(with.Run() - without.Run(), qcu + qcf, 1e-9);
}

TEST(HeatBalance, WithSegregationTheLensFeedsBackOnTheGradient) {
  Balance b;
  b.SPo = 3.0f;
  b.Sr = 0.95f;
  b.Run();
  EXPECT_GT(b.dhs, 0.0);
  EXPECT_NEAR(b.dho, 0.02 * 0.05 * 0.05 * 2.0, 1e-9);
  // The lens is the fixed point of the quadratic form at its own segregation potential.
  const double wet = (0.05 + 1.0) * 2.0;
  const double sp = SegregationPotential(3.0, 0, 0.01, wet, 0.02, b.dho, b.dhs, true) / 1e6;
  EXPECT_NEAR(b.dhs, SegregationHeaveQuadratic(sp, 24, -10, 2, 0.2, 0.4, 0.02, b.dho, 1.8, 0, false, 2.24),
              1e-6);
  // Without the heave option the linear form gives the plain segregation heave.
  Balance lin = b;
  lin.heave = false;
  lin.Run();
  const double sp0 = SegregationPotential(3.0, 0, 0.01, wet, 0.02, 0, 0, false) / 1e6;
  EXPECT_NEAR(lin.dhs, 1.09 * sp0 * (10 / (0.4 + 0.01)) * 24, 1e-12);
}

TEST(HeatBalance, AZeroStepFailsAndLeavesTheHeavesUntouched) {
  Balance b;
  b.dt = 0;
  EXPECT_EQ(RaisedNumber([&] { b.Run(); }), base::errDivisionByZero);
  EXPECT_EQ(b.dho, -1.0);
  EXPECT_EQ(b.dhs, -1.0);
}

// ---- Time to an interface ------------------------------------------------------------

TEST(TimeToInterface, GuardsOfTheHeatBalanceTime) {
  EXPECT_EQ(TimeFromHeatBalance(0.4, 0.02, 0, 0, 0.0, 9000, 2, 1.5, 0, 3, -10, 0.5, 1.8, 2, 0, false), 0.0);
  // A net flux of exactly 0: Kf (Tf - Tp) / Zeff = Ku SG.
  EXPECT_EQ(TimeFromHeatBalance(0.4, 0.02, 0, 0, 0.5, 9000, 2, 1.0, 0, 40, -10, 0.5, 1.8, 2, 0, false),
            base::kNoValue);
}

TEST(TimeToInterface, TheSolvedAdvanceTakesTheWholeStep) {
  // Without sensible heat the time to the full solved advance is the step itself, with
  // or without the lens in the effective depth.
  for (bool heave : {false, true}) {
    Balance b;
    b.heave = heave;
    b.SPo = 2.0f;
    b.Sr = 0.95f;
    b.Cvf = 0;
    b.Cvu = 0;
    b.Cvfz = 0;
    // Find the root of the balance by bisection.
    double lo = 1e-6, hi = 0.5;
    for (int i = 0; i < 200; ++i) {
      b.dzo = 0.5 * (lo + hi);
      (b.Run() > 0 ? hi : lo) = b.dzo;
    }
    b.Run();
    const double wet = (0.05 + 1.0) * 2.0;
    const double sp = SegregationPotential(2.0, 0, 0.01, wet, b.dzo, b.dho, b.dhs, heave) / 1e6;
    const double t = TimeToInterface(b.dzo, b.dzo, b.dhs, b.dho, 0.4, 0.2, 9000, 2, 1.5, sp, 3,
                                     -10, 0, 0, 0, 0, heave, false);
    EXPECT_NEAR(t, 24.0, 0.05) << heave;
    // Half the advance takes less than the step.
    const double half = TimeToInterface(b.dzo / 2, b.dzo, b.dhs, b.dho, 0.4, 0.2, 9000, 2, 1.5,
                                        sp, 3, -10, 0, 0, 0, 0, heave, false);
    EXPECT_GT(half, 0.0);
    EXPECT_LT(half, 12.0);
  }
}

}  // namespace
