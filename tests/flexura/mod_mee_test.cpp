#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "base/error.h"
#include "flexura/mod_mee.h"
#include "layer_fixture.h"

using namespace Flexura;
using namespace flexura_test;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The standard axle: 40 kN on dual tyres at 552 kPa, 333 mm apart.
constexpr double kLoad = 40.0;
constexpr double kPressure = 552.0;
constexpr double kSpacing = 333.0;

// Radius (mm) of one tyre's contact circle.
double ContactRadius(double tyreLoad) { return std::sqrt(tyreLoad / kPressure / kPi) * 1000.0; }

}  // namespace

TEST(ResilientModulus, EachModelBeforeAndAfterItsLimits) {
  struct Case {
    const char* what;
    MRModeleEnum model;
    float K1, K2, K3, K4, TBB;
    double Theta, SigmaD;
    float factor;
    double upper, lower;
    float H;
    double expected;
  };
  // The coefficients are singles.
  const double bb = std::pow(10.0, double{4.2f} - double{0.0016f} * std::pow(20.5, 2.0));
  const Case cases[] = {
      {"asphalt, 150 mm: no K4 term", mrmBB, 4.2f, 0.0016f, 2, 500, 20.5f, 0, 0, 1, 1e5, 1, 150, bb},
      {"asphalt, above 150 mm: K4 added", mrmBB, 4.2f, 0.0016f, 2, 500, 20.5f, 0, 0, 1, 1e5, 1, 150.5f, bb + 500},
      {"elastic", mrmElastique, 300, 0, 0, 0, 0, 80, 40, 1, 1e5, 1, 100, 300},
      {"elastic, factor", mrmElastique, 300, 0, 0, 0, 0, 80, 40, 1.5f, 1e5, 1, 100, 450},
      {"elastic above upper", mrmElastique, 300, 0, 0, 0, 0, 80, 40, 2, 250, 1, 100, 500},
      {"elastic below lower", mrmElastique, 300, 0, 0, 0, 0, 80, 40, 2, 1e5, 400, 100, 800},
      {"k-theta", mrmKTheta, 20, 0.5f, 0, 0, 0, 100, 40, 1, 1e5, 1, 100, 200},
      {"logarithmic", mrmLn, 50, 10, 0, 0, 0, std::exp(2.0), 40, 1, 1e5, 1, 100, 90},
      {"deviator", mrmSigmaD, 100, 0, -0.5f, 0, 0, 80, 16, 1, 1e5, 1, 100, 25},
      {"universal", mrmUzan, 10, 0.5f, -0.5f, 0, 0, 100, 16, 1, 1e5, 1, 100, 25},
      {"bilinear, below the break", mrmBilineaire, 50, 40, 2, 1, 0, 0, 30, 1, 1e5, 1, 100, 70},
      {"bilinear, at the break", mrmBilineaire, 50, 40, 2, 1, 0, 0, 40, 1, 1e5, 1, 100, 50},
      {"bilinear, above the break", mrmBilineaire, 50, 40, 2, 1, 0, 0, 50, 1, 1e5, 1, 100, 40},
      // Within the single precision of the break the lower branch still applies.
      {"bilinear, break compared as a single", mrmBilineaire, 50, 40, 2, 1, 0, 0, 40.000001, 1, 1e5, 1, 100,
       50 + 2 * (40 - 40.000001)},
      {"unknown model gives 0, so the lower limit", static_cast<MRModeleEnum>(99), 300, 0, 0, 0, 0, 80, 40, 2,
       1e5, 15, 100, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(ResilientModulus(c.model, c.K1, c.K2, c.K3, c.K4, c.TBB, c.Theta, c.SigmaD, c.factor,
                                 c.upper, c.lower, c.H),
                c.expected, 1e-9 * std::fabs(c.expected) + 1e-12);
  }
}

TEST(ResilientModulus, OutOfDomainStressesRaise) {
  struct Case {
    const char* what;
    MRModeleEnum model;
    float K2, K3, TBB;
    double Theta, SigmaD;
  };
  const Case cases[] = {
      {"logarithm of a zero bulk stress", mrmLn, 0, 0, 20, 0, 10},
      {"logarithm of a negative bulk stress", mrmLn, 0, 0, 20, -5, 10},
      {"negative bulk stress, fractional exponent", mrmKTheta, 0.5f, 0, 20, -10, 10},
      {"negative deviator, fractional exponent", mrmSigmaD, 0, -0.3f, 20, 10, -4},
      {"zero deviator, negative exponent", mrmUzan, 0.5f, -0.3f, 20, 10, 0},
      {"negative temperature, fractional exponent", mrmBB, 0.0016f, 1.5f, -5, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorNumber([&] {
                ResilientModulus(c.model, 10, c.K2, c.K3, 0, c.TBB, c.Theta, c.SigmaD, 1, 1e5, 1, 100);
              }),
              base::errInvalidArgument);
  }
}

// The asphalt coefficients a design takes: those whose modulus stays a number a single holds
// at every reference temperature. The rule is checked against the model itself, at both
// ends of the temperatures and in between.
TEST(AsphaltModulusWithinRange, TakesTheCoefficientsWhoseModulusTheModelComputes) {
  struct Case {
    const char* what;
    float K1, K2, K3;
    bool taken;
  };
  const Case cases[] = {
      {"a delivered asphalt", 4.1433f, 0.0318f, 1, true},
      {"the largest power of ten", 38, 0, 1, true},
      {"just beyond it", 38.5f, 0, 1, false},
      {"a K1 of 1000", 1000, 0.0318f, 1, false},
      {"large K1 brought down by the warmth only", 60, 1, 1, false},
      {"negative K2 raising the warm modulus", 4, -1, 1, false},
      {"negative K2, small enough", 4, -0.5f, 1, true},
      {"no temperature term", 4, 0.5f, 0, true},
      {"negative K3: no modulus at 0 degrees", 4, 0.1f, -1, false},
      {"K3 whose power overflows at 40 degrees", 4, 0.0318f, 1e30f, false},
      {"K3 of 2", 4.2f, 0.0016f, 2, true},
      {"infinite K1", std::numeric_limits<float>::infinity(), 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AsphaltModulusWithinRange(c.K1, c.K2, c.K3), c.taken);
    if (!c.taken) continue;
    // Taken, the model computes a modulus at every temperature a project may give.
    for (double t = kAsphaltTemperatureMin; t <= kAsphaltTemperatureMax; t += 5) {
      const double mr = ResilientModulus(mrmBB, c.K1, c.K2, c.K3, 0, static_cast<float>(t), 100, 10, 1.5f,
                                         1.79769313486231E+308, 1, 100);
      EXPECT_TRUE(std::isfinite(mr)) << t;
    }
  }
  // Refused for its size, the model itself overflows at some temperature.
  EXPECT_EQ(ErrorNumber([] { ResilientModulus(mrmBB, 1000, 0.0318f, 1, 0, 20.5f, 100, 10, 1, 1e4, 1, 100); }),
            base::errOverflow);
}

// The K-theta coefficients a design takes: those whose modulus stays within a single at
// every bulk stress the design starts a layer from.
TEST(KThetaModulusWithinRange, TakesTheCoefficientsWhoseModulusTheModelComputes) {
  struct Case {
    const char* what;
    float K1, K2;
    bool taken;
  };
  const Case cases[] = {
      {"a delivered granular base", 15.369f, 0.6f, true},
      {"a large K2", 1e30f, 0.6f, true},
      {"a K2 of 1e30", 15.369f, 1e30f, false},
      {"a K2 of -1e30: no stiffness at all", 15.369f, -1e30f, true},
      {"a power beyond a single at 201 kPa", 15.369f, 17, false},
      {"a power of 15, within 10^38 at 201 kPa", 15.369f, 15, true},
      {"a negative power: a modulus near 0, which MRMin raises", 15.369f, -26, true},
      {"infinite K1", std::numeric_limits<float>::infinity(), 0.6f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KThetaModulusWithinRange(c.K1, c.K2), c.taken);
    if (!c.taken) continue;
    // Taken, the model computes a modulus at every bulk stress of the empirical curve.
    for (double h = 0; h <= 400; h += 10) {
      const double mr = ResilientModulus(mrmKTheta, c.K1, c.K2, 0, 0, 20, BulkStressFromThickness(h), 10, 1,
                                         1.79769313486231E+308, 1, 100);
      EXPECT_TRUE(std::isfinite(mr)) << h;
    }
  }
  // Refused for its size, the model itself overflows.
  EXPECT_EQ(ErrorNumber([] { ResilientModulus(mrmKTheta, 15.369f, 1e30f, 0, 0, 20, 31.47, 10, 1, 1e4, 1, 100); }),
            base::errOverflow);
}

TEST(BulkStressFromThickness, PiecesAndTheirEnds) {
  struct Case {
    double h, theta;
  };
  const Case cases[] = {
      {0, 197.5},
      {49.9, 197.5},
      {50, 18016 * std::pow(50.0, -1.149)},
      {120, 18016 * std::pow(120.0, -1.149)},
      {200, 18016 * std::pow(200.0, -1.149)},
      {200.5, -0.0944 * 200.5 + 59.491},
      {300, -0.0944 * 300 + 59.491},
      {300.1, 31.47},
      {2000, 31.47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    EXPECT_NEAR(BulkStressFromThickness(c.h), c.theta, 1e-12 * c.theta);
  }
  // The pieces do not join: the power law starts near 201 and ends near 40.9.
  EXPECT_NEAR(BulkStressFromThickness(50), 201.1, 0.1);
  EXPECT_NEAR(BulkStressFromThickness(200), 40.9, 0.05);
}

TEST(AsphaltEquivalentThickness, StructuralNumberInAsphaltMillimetres) {
  EXPECT_FLOAT_EQ(AsphaltEquivalentThickness(0.43f), 25.4f);
  EXPECT_FLOAT_EQ(AsphaltEquivalentThickness(1.0f), static_cast<float>(25.4 / 0.43));
  EXPECT_FLOAT_EQ(AsphaltEquivalentThickness(0.0f), 0.0f);
}

TEST(StressRoutines, OnTheAxisAgreeWithTheCircularLoadSolution) {
  const double q = 0.552, a = 107.4;
  const float nu = 0.35f;
  for (double z : {1.0, 50.0, 200.0, 800.0}) {
    SCOPED_TRACE(z);
    const double k = std::pow(a * a + z * z, 1.5);
    const double vertical = q * (1 - z * z * z / k);
    const double radial =
        q / 2 * (1 + 2 * 0.35 - 2 * (1 + 0.35) * z / std::sqrt(a * a + z * z) + z * z * z / k);
    EXPECT_NEAR(VerticalStress(q, a, z, 0.0f), vertical, 1e-12);
    EXPECT_NEAR(MajorPrincipalStress(q, a, z, 0.0f), vertical, 1e-12);
    EXPECT_NEAR(RadialStress(q, a, z, 0.0f, nu), radial, 1e-7);
    EXPECT_NEAR(BulkStress(q, a, z, 0.0f, nu, 0, 0.5f), vertical + 2 * radial, 2e-7);
    EXPECT_NEAR(DeviatorStress(q, a, z, 0.0f, nu, 0, 0.5f), vertical - radial, 2e-7);
    // Within 1 mm of the centre still counts as the axis.
    EXPECT_EQ(VerticalStress(q, a, z, 0.9f), VerticalStress(q, a, z, 0.0f));
  }
}

TEST(StressRoutines, OffTheAxisAgreeWithThePointLoadSolution) {
  const double q = 0.552, a = 107.4;
  const double P = kPi * a * a * q;
  const float nu = 0.35f;
  struct Point {
    double z;
    float r;
  };
  for (const Point pt : {Point{200, 166.5f}, Point{500, 333}, Point{50, 107.4f}, Point{300, -60}}) {
    SCOPED_TRACE(testing::Message() << "z " << pt.z << " r " << pt.r);
    const double r = pt.r, z = pt.z;
    const double R = std::sqrt(r * r + z * z);
    const double vertical = 3 * P * std::pow(z, 3) / (2 * kPi * std::pow(R, 5));
    const double major = 3 * P * z / (2 * kPi * std::pow(R, 3));
    const double bulk = (1 + 0.35) * P * z / (kPi * std::pow(R, 3));
    const double sigmaR = P / (2 * kPi * R * R) * (3 * z * r * r / std::pow(R, 3) - (1 - 2 * 0.35) * R / (R + z));
    const double sigmaT = (1 - 2 * 0.35) * P / (2 * kPi * R * R) * (R / (R + z) - z / R);
    const double radial = std::fabs(sigmaR) >= std::fabs(sigmaT) ? sigmaR : sigmaT;
    EXPECT_NEAR(VerticalStress(q, a, z, pt.r), vertical, 1e-9 * vertical);
    EXPECT_NEAR(MajorPrincipalStress(q, a, z, pt.r), major, 1e-9 * major);
    EXPECT_NEAR(BulkStress(q, a, z, pt.r, nu, 0, 0.5f), bulk, 1e-7 * bulk);
    EXPECT_NEAR(RadialStress(q, a, z, pt.r, nu), radial, 1e-7 * std::fabs(radial));
    EXPECT_NEAR(DeviatorStress(q, a, z, pt.r, nu, 0, 0.5f), 1.5 * major - 0.5 * bulk, 1e-7 * major);
  }
}

TEST(StressRoutines, AtTheSurface) {
  const double q = 0.552, a = 107.4;
  EXPECT_EQ(VerticalStress(q, a, 0.0, 50.0f), q);
  EXPECT_EQ(VerticalStress(q, a, 0.9, 0.0f), q);
  EXPECT_EQ(VerticalStress(q, a, 0.5, 200.0f), 0.0);
  // The whole first millimetre is the surface for the major principal stress too: under
  // the tyre it carries the pressure, and it never drops to 0 from half a millimetre.
  for (double z : {0.0, 0.4, 0.5, 0.6, 0.99}) {
    SCOPED_TRACE(z);
    EXPECT_EQ(MajorPrincipalStress(q, a, z, 50.0f), q);
    EXPECT_EQ(MajorPrincipalStress(q, a, z, 150.0f), 0.0);
    EXPECT_EQ(BulkStress(q, a, z, 0.0f, 0.35f, 0, 0.5f), q);
  }
  EXPECT_NEAR(MajorPrincipalStress(q, a, 1.0, 0.0f), q, 1e-6);
  EXPECT_EQ(RadialStress(q, a, 0.5, 0.0f, 0.35f), 0.0);
  EXPECT_EQ(BulkStress(q, a, 0.0, 0.0f, 0.35f, 0, 0.5f), q);
  EXPECT_EQ(DeviatorStress(q, a, 0.0, 0.0f, 0.35f, 0, 0.5f), q);
}

TEST(StressRoutines, GeostaticParts) {
  const double q = 0.552, a = 107.4, z = 300;
  const double bulk = BulkStress(q, a, z, 100.0f, 0.35f, 0, 0.5f);
  const double deviator = DeviatorStress(q, a, z, 100.0f, 0.35f, 0, 0.5f);
  EXPECT_NEAR(BulkStress(q, a, z, 100.0f, 0.35f, 10, 0.4f), bulk + 1.8 * 10, 1e-6);
  EXPECT_NEAR(DeviatorStress(q, a, z, 100.0f, 0.35f, 10, 0.4f), deviator + 0.6 * 10, 1e-6);
}

TEST(OdemarkThickness, EquivalentThickness) {
  EXPECT_NEAR(OdemarkThickness(100, 8000, 1000, 0.35f, 0.35f), 200, 1e-9);
  EXPECT_NEAR(OdemarkThickness(100, 8000, 1000, 0.0f, 0.5f), 100 * std::cbrt(6.0), 1e-9);
  EXPECT_NEAR(OdemarkThickness(150, 1000, 1000, 0.25f, 0.25f), 150, 1e-9);
  EXPECT_EQ(ErrorNumber([] { OdemarkThickness(100, 8000, 0, 0.35f, 0.35f); }), base::errDivisionByZero);
  EXPECT_EQ(ErrorNumber([] { OdemarkThickness(100, -8000, 1000, 0.35f, 0.35f); }),
            base::errInvalidArgument);
}

TEST(MaxOfArray, FirstElementThenEveryGreaterOne) {
  using V = std::vector<std::optional<double>>;
  EXPECT_EQ(MaxOfArray(V{3.0, 7.0, 5.0}), 7.0);
  EXPECT_EQ(MaxOfArray(V{-3.0, -1.0}), -1.0);
  EXPECT_EQ(MaxOfArray(V{std::nullopt, 5.0}), 5.0);
  EXPECT_EQ(MaxOfArray(V{}), std::nullopt);
  // An empty element counts as 0 in the comparison.
  EXPECT_EQ(MaxOfArray(V{-3.0, std::nullopt}), std::nullopt);
  EXPECT_DOUBLE_EQ(Pi(), kPi);
}

// A layer heavy enough and a load light enough that the vertical stress at the
// evaluation point is, in kPa, the depth of that point in mm.
TEST(EquivalentThicknessStresses, EvaluationDepthInTheLayer) {
  struct Case {
    float PrEffect, H;
    double zeval;
  };
  const Case cases[] = {
      {0.5f, 100, 50},     // a fraction of H
      {1.0f, 100, 100},
      {0.25f, 80, 20},
      {30, 100, 30},       // a depth in mm
      {150, 100, 100},     // ... limited to the layer
      {150.5f, 100, 50},   // ... limited to the part of H its hundredths give
      {40.25f, 100, 25},
      {20.75f, 100, 20.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "PrEffect " << c.PrEffect << " H " << c.H);
    LayerData l;
    l.H = c.H;
    l.PrEffect = c.PrEffect;
    l.FrEau = 0;
    l.MVsec = 100;
    const AASHTOLayers stack = Stack({l});
    const MEETable t = EquivalentThicknessStresses(stack, 20.5f, 1e-12, kPressure, 0, 0.1, 50);
    ASSERT_TRUE(t[0].has_value());
    EXPECT_NEAR(t[0]->SigmaZ, c.zeval, 1e-6);
  }
}

TEST(EquivalentThicknessStresses, GeostaticStressesOfTheLayersAbove) {
  LayerData top;
  top.H = 100;
  top.MVsec = 2.0f;
  top.FrEau = 0.1f;
  LayerData below;
  below.H = 200;
  below.PrEffect = 0.25f;
  below.MVsec = 1.8f;
  below.FrEau = 0.2f;
  below.K0 = 0.3f;
  const MEETable t = EquivalentThicknessStresses(Stack({top, below}), 20.5f, 1e-12, kPressure, 0, 0.1, 50);
  // 1.1 × 2 × 100 / 100 above, plus a quarter of 1.2 × 1.8 × 200 / 100.
  const double sigmaV0 = 2.2 + 0.25 * 4.32;
  EXPECT_NEAR(t[1]->SigmaZ, sigmaV0, 1e-6);
  EXPECT_NEAR(t[1]->Theta, (1 + 2 * 0.3) * sigmaV0, 1e-6);
  EXPECT_NEAR(t[1]->SigmaD, (1 - 0.3) * sigmaV0, 1e-6);
}

TEST(EquivalentThicknessStresses, OneTyreOrTwo) {
  LayerData l;
  l.H = 100;
  l.PrEffect = 0.5f;
  l.MVsec = 1e-6f;
  const AASHTOLayers stack = Stack({l});
  const double z = 50;
  auto sigmaZ = [&](double s) {
    return EquivalentThicknessStresses(stack, 20.5f, kLoad, kPressure, s, 0.1, 50)[0]->SigmaZ;
  };

  // One tyre carries the whole load on the axis.
  const double aSingle = ContactRadius(kLoad);
  const double single = 1000 * 0.552 * (1 - std::pow(z, 3) / std::pow(aSingle * aSingle + z * z, 1.5));
  EXPECT_NEAR(sigmaZ(0), single, 1e-4);

  // A centre distance below 1 mm is one tyre for the contact radius and for the sums
  // alike: the load is not counted twice.
  for (double s : {0.5, 0.6, 0.99, -0.5, -3.0}) {
    SCOPED_TRACE(s);
    EXPECT_NEAR(sigmaZ(s), single, 1e-4);
  }

  // Two tyres: the largest of the sums midway, under one centre and under its inner edge.
  const double a = ContactRadius(kLoad / 2);
  const float rEdge = static_cast<float>(a);
  const double dual = 1000 * std::max({2 * VerticalStress(0.552, a, z, 166.5f),
                                       VerticalStress(0.552, a, z, 0) + VerticalStress(0.552, a, z, 333),
                                       VerticalStress(0.552, a, z, rEdge) +
                                           VerticalStress(0.552, a, z, static_cast<float>(kSpacing - a))});
  EXPECT_NEAR(sigmaZ(kSpacing), dual, 1e-4);
  EXPECT_LT(sigmaZ(kSpacing), single);
}

TEST(EquivalentThicknessStresses, FiveLayersSettleOnTheirModels) {
  const std::vector<LayerData> data = FiveLayers();
  const AASHTOLayers stack = Stack(data);
  const MEETable t = EquivalentThicknessStresses(stack, 20.5f, kLoad, kPressure, kSpacing, 0.1, 50);
  for (int l = 0; l < 5; ++l) {
    SCOPED_TRACE(l + 1);
    ASSERT_TRUE(t[l].has_value());
    EXPECT_TRUE(t[l]->Converged);
    const AASHTOLayer& layer = stack.Item(l + 1);
    // Converged: the model at the final stresses gives back the modulus within tolerance.
    const double again = ResilientModulus(layer.Modele(), layer.K1(), layer.K2(), layer.K3(), layer.K4(),
                                          20.5f, t[l]->Theta, t[l]->SigmaD, layer.FMR_Cvalue(),
                                          layer.EMax(), layer.EMin(), layer.H());
    EXPECT_NEAR(again, t[l]->E, 0.1);
    EXPECT_GT(t[l]->Theta, 0);
    EXPECT_GT(t[l]->SigmaZ, 0);
  }
  for (int l = 5; l < kMaxMEELayers; ++l) EXPECT_FALSE(t[l].has_value());
  // Stresses fade with depth.
  EXPECT_GT(t[0]->SigmaZ, t[2]->SigmaZ);
  EXPECT_GT(t[2]->SigmaZ, t[4]->SigmaZ);
}

TEST(EquivalentThicknessStresses, LowerLayerSeesOdemarkDepthOfTheLayersAbove) {
  const std::vector<LayerData> data{Asphalt(100), Granular(300, 20, 0.5f, 0.249f, 0.977f, 0.14f)};
  const MEETable t = EquivalentThicknessStresses(Stack(data), 20.5f, kLoad, kPressure, kSpacing, 0.1, 50);
  ASSERT_TRUE(t[1]->Converged);
  const double E1 = t[0]->E, E2 = t[1]->E;
  // Asphalt at 20.5 °C: 10^(4.2 − 0.0016 × 20.5²), coefficients held as singles.
  EXPECT_NEAR(E1, std::pow(10.0, double{4.2f} - double{0.0016f} * 20.5 * 20.5), 1e-9 * E1);
  const double heq = 100 * std::cbrt((1 - 0.35 * 0.35) * E1 / E2 / (1 - 0.35 * 0.35));
  const double z = 1.0636 * heq + 150;
  const double a = ContactRadius(kLoad / 2);
  const double sigmaV0 = 2.4 * 100 / 100 + 0.5 * (1.05 * 2.2 * 300 / 100);
  double vertical = 0;
  for (double v : {2 * VerticalStress(0.552, a, z, 166.5f),
                   VerticalStress(0.552, a, z, 0) + VerticalStress(0.552, a, z, 333),
                   VerticalStress(0.552, a, z, static_cast<float>(a)) +
                       VerticalStress(0.552, a, z, static_cast<float>(kSpacing - a))})
    vertical = std::max(vertical, v);
  // The last pass used the modulus of the pass before, within the tolerance of E2.
  EXPECT_NEAR(t[1]->SigmaZ, 1000 * vertical + sigmaV0, 1e-3 * t[1]->SigmaZ);
}

TEST(EquivalentThicknessStresses, PassLimit) {
  // The top layer settles in two passes: its depth does not depend on its own modulus.
  const AASHTOLayers stack = Stack({Granular(200, 20, 0.5f, 0.249f, 0.977f, 0.14f)});
  EXPECT_TRUE(EquivalentThicknessStresses(stack, 20.5f, kLoad, kPressure, kSpacing, 0.1, 2)[0]->Converged);
  EXPECT_FALSE(EquivalentThicknessStresses(stack, 20.5f, kLoad, kPressure, kSpacing, 0.1, 1)[0]->Converged);

  // An elastic layer has its modulus from the start: one pass is enough.
  LayerData elastic;
  elastic.K1 = 300;
  elastic.Cvalue = 0.5f;
  const MEETable t = EquivalentThicknessStresses(Stack({elastic}), 20.5f, kLoad, kPressure, kSpacing, 0.1, 0);
  EXPECT_FALSE(t[0]->Converged);
  const MEETable t1 = EquivalentThicknessStresses(Stack({elastic}), 20.5f, kLoad, kPressure, kSpacing, 0.1, 1);
  EXPECT_TRUE(t1[0]->Converged);
  EXPECT_DOUBLE_EQ(t1[0]->E, 600);  // K1 × FMR / Cvalue
}

// A soil so sensitive to the deviator stress that its modulus swings between its limits.
LayerData SwingingSoil() {
  LayerData l = Subgrade();
  l.K1 = 1e8f;
  l.K3 = -5.0f;
  l.MRMin = 10;
  l.MRMax = 5000;
  return l;
}

TEST(EquivalentThicknessStresses, LayerThatDoesNotSettleStopsTheAnalysis) {
  const std::vector<LayerData> data{Asphalt(100), SwingingSoil(), Subgrade()};
  const MEETable t = EquivalentThicknessStresses(Stack(data), 20.5f, kLoad, kPressure, kSpacing, 0.1, 50);
  EXPECT_TRUE(t[0]->Converged);
  EXPECT_FALSE(t[1]->Converged);
  EXPECT_GT(t[1]->E, 0);
  ASSERT_TRUE(t[2].has_value());
  EXPECT_FALSE(t[2]->Converged);
  EXPECT_EQ(t[2]->E, 0);
  EXPECT_EQ(t[2]->Theta, 0);
  EXPECT_EQ(t[2]->SigmaZ, 0);
  EXPECT_FALSE(t[3].has_value());
}

TEST(EquivalentThicknessStresses, AtMostTenLayers) {
  std::vector<LayerData> data(10, LayerData{});
  EXPECT_EQ(ErrorNumber([&] {
              EquivalentThicknessStresses(Stack(data), 20.5f, kLoad, kPressure, kSpacing, 0.1, 50);
            }),
            0);
  data.push_back(LayerData{});
  EXPECT_EQ(ErrorNumber([&] {
              EquivalentThicknessStresses(Stack(data), 20.5f, kLoad, kPressure, kSpacing, 0.1, 50);
            }),
            base::errSubscript);
}
