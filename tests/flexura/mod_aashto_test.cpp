/*
 * Tests the AASHTO design routines: the reliability to standard deviate table and its
 * interpolation, the layer coefficient drawn from the modulus within its limits, and the W18
 * equation checked against the guide's worked example and its printed form. ErrorNumber from the
 * fixture turns a raised base::Error into its number, so out-of-domain and overflowing inputs are
 * checked as error codes rather than as NaN or infinity.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "base/error.h"
#include "flexura/mod_aashto.h"
#include "layer_fixture.h"

using namespace Flexura;
using flexura_test::ErrorNumber;

namespace {

// The design equation as the guide prints it, with decimal logarithms.
double GuideLog10W18(double ZR, double So, double SN, double DPSI, double MRpsi) {
  // MRpsi is in psi; callers convert MPa by multiplying by 145.04, as the tests below do.
  return ZR * So + 9.36 * std::log10(SN + 1) - 0.20 +
         std::log10(DPSI / (4.2 - 1.5)) / (0.40 + 1094 / std::pow(SN + 1, 5.19)) +
         2.32 * std::log10(MRpsi) - 8.07;
}

}  // namespace

TEST(ReliabilityToZR, ReproducesEveryRowOfTheGuideTable) {
  struct Row {
    float R;
    double ZR;
    double tolerance;
  };
  // The guide's deviates; 0.99 takes the line that ends there (boundaries belong to the
  // lower interval). 0.999 is where the next line is coarse (−3.092 against −3.090), and
  // 0.9999 held as a single is 0.99989998, which the steep last line turns into −3.74999.
  const Row rows[] = {
      {0.50f, 0.000, 1e-7},  {0.60f, -0.253, 3e-7}, {0.70f, -0.524, 3e-7},
      {0.75f, -0.674, 3e-7}, {0.80f, -0.841, 3e-7}, {0.85f, -1.037, 3e-7},
      {0.90f, -1.282, 3e-7}, {0.91f, -1.340, 3e-7}, {0.92f, -1.405, 3e-7},
      {0.93f, -1.476, 3e-7}, {0.94f, -1.555, 3e-7}, {0.95f, -1.645, 3e-7},
      {0.96f, -1.751, 3e-7}, {0.97f, -1.881, 5e-7}, {0.98f, -2.054, 5e-7},
      {0.99f, -2.327, 5e-7}, {0.999f, -3.090, 3e-3}, {0.9999f, -3.750, 2e-5},
  };
  // SCOPED_TRACE labels any failure with the reliability of its row.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.R);
    EXPECT_NEAR(ReliabilityToZR(row.R), row.ZR, row.tolerance);
  }
}

TEST(ReliabilityToZR, InterpolatesBetweenRowsAndIsZeroOutside) {
  // 0.55 lies midway between 0.50 (0) and 0.60 (−0.253), so linear interpolation gives −0.1265.
  EXPECT_NEAR(ReliabilityToZR(0.55f), -0.1265, 1e-6);
  EXPECT_NEAR(ReliabilityToZR(0.925f), (-1.405 + -1.476) / 2, 1e-6);
  EXPECT_NEAR(ReliabilityToZR(0.995f), -84.78 * 0.995 + 81.603, 1e-5);
  // Below 0.5 and above the last row, the result is 0. At exactly 0.5 it is +0, never −0.
  EXPECT_EQ(ReliabilityToZR(0.49f), 0.0f);
  EXPECT_EQ(ReliabilityToZR(0.99995f), 0.0f);
  EXPECT_EQ(ReliabilityToZR(1.0f), 0.0f);
  EXPECT_FALSE(std::signbit(ReliabilityToZR(0.5f)));
}

TEST(LayerCoefficient, CorrelationAndLimits) {
  struct Case {
    const char* what;
    double MR;
    float Ka, Kb, aMax, aMin;
    double a;
  };
  // 200 MPa is 29008 psi, and 0.249 × log10(29008) − 0.977 ≈ 0.134, just under the aMax of 0.14.
  const double base200 = 0.249 * std::log10(200 * 145.04) - 0.977;
  // 3370 MPa gives 0.4 × log10(488785) − 1.8 ≈ 0.476, so it is cut to 0.44. In the last case aMax
  // wins over a larger aMin.
  const Case cases[] = {
      {"within limits", 200, 0.249f, 0.977f, 0.14f, 0.0f, base200},
      {"above aMax", 3370, 0.4f, 1.8f, 0.44f, 0.2f, 0.44},
      {"below aMin", 10, 0.249f, 0.977f, 0.14f, 0.02f, 0.02},
      {"no modulus, aMin 0", 0, 0.4f, 1.8f, 0.44f, 0.0f, 0.0},
      {"no modulus, aMin given", 0, 0.4f, 1.8f, 0.44f, 0.05f, 0.05},
      {"negative modulus", -5, 0.4f, 1.8f, 0.44f, 0.05f, 0.05},
      {"aMin above aMax, value above both", 3370, 0.4f, 1.8f, 0.3f, 0.4f, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(LayerCoefficient(c.MR, c.Ka, c.Kb, c.aMax, c.aMin), c.a, 2e-7);
  }
  // 1e307 MPa times 145.04 exceeds the largest double, which must raise errOverflow.
  EXPECT_EQ(ErrorNumber([] { LayerCoefficient(1e307, 0.4f, 1.8f, 0.44f, 0.0f); }),
            base::errOverflow);
}

TEST(W18Equation, GuideWorkedExample) {
  // R = 95 %, So = 0.35, MR = 5000 psi, ΔPSI = 1.9: the chart reads SN = 5.0 for
  // 5 million ESAL; the equation gives 5.18 million.
  const double MR = 5000 / 145.04;
  // −1.645 is the deviate for R = 0.95 from the table above, and MR is given in MPa.
  const double w18 = W18Equation(1.9f, -1.645f, 0.35f, 5.0f, MR);
  EXPECT_NEAR(std::log10(w18), std::log10(5e6), 0.02);
  EXPECT_NEAR(w18, 5.178e6, 1e3);
}

TEST(W18Equation, AgreesWithThePublishedEquation) {
  struct Case {
    float DPSI, ZR, So, SN;
    double MR;
  };
  const Case cases[] = {
      {1.75f, 0.0f, 0.45f, 1.0f, 30.0},      {2.0f, -1.282f, 0.45f, 3.0f, 50.0},
      {1.5f, -1.645f, 0.49f, 4.5f, 41.77},   {4.2f, -2.327f, 0.35f, 6.0f, 200.0},
      {0.5f, -0.841f, 0.40f, 2.2f, 100.0},   {1.75f, -3.75f, 0.45f, 8.0f, 15.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SN " << c.SN << " MR " << c.MR);
    const double expected = GuideLog10W18(c.ZR, c.So, c.SN, c.DPSI, c.MR * 145.04);
    // Comparing decimal logarithms at 1e-9 makes the check relative, whatever the size of W18.
    EXPECT_NEAR(std::log10(W18Equation(c.DPSI, c.ZR, c.So, c.SN, c.MR)), expected, 1e-9);
  }
}

// A zero or negative ΔPSI, a zero MR and SN = −1 each put a non-positive value under a logarithm.
TEST(W18Equation, OutOfDomainArgumentsRaiseInsteadOfNaN) {
  EXPECT_EQ(ErrorNumber([] { W18Equation(0.0f, -1.645f, 0.35f, 5.0f, 34.5); }),
            base::errInvalidArgument);
  EXPECT_EQ(ErrorNumber([] { W18Equation(-1.0f, -1.645f, 0.35f, 5.0f, 34.5); }),
            base::errInvalidArgument);
  EXPECT_EQ(ErrorNumber([] { W18Equation(1.9f, -1.645f, 0.35f, 5.0f, 0.0); }),
            base::errInvalidArgument);
  EXPECT_EQ(ErrorNumber([] { W18Equation(1.9f, -1.645f, 0.35f, -1.0f, 34.5); }),
            base::errInvalidArgument);
}
