// The two solvers of the front advance, driven by plain residual functions so that each
// path (flat residual, one estimate, secant passes, goal-seek errors, failing
// evaluations) can be reached on purpose.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/error.h"
#include "sim_solvers.h"

using namespace Cryomod::sim;

namespace {

// A residual with heaves that tell which point they came from.
struct Residual {
  double (*f)(double);
  std::vector<double> calls;
  double operator()(double x, double& dho, double& dhs) {
    calls.push_back(x);
    const double y = f(x);
    dho = x / 10;
    dhs = x / 100;
    return y;
  }
};

double Linear(double x) { return 200.0 * (x - 0.03); }
double Flat(double) { return 4.0; }
double Curved(double x) { return -1.0 / (0.1 + x) + 40.0 * x; }  // root near 0.1179

TEST(IterativeSolver, ALinearResidualIsSolvedByTheFirstEstimate) {
  Residual r{Linear, {}};
  const auto s = SolveIterativeWith(r, 0.01, true);
  EXPECT_NEAR(s.dzo, 0.03, 1e-12);
  EXPECT_TRUE(s.accurate);
  EXPECT_EQ(s.iterations, 1);
  EXPECT_NEAR(s.dho, 0.003, 1e-12);  // heaves of the reported point
  EXPECT_EQ(r.calls.size(), 3u);
}

TEST(IterativeSolver, AFlatResidualGivesTheZeroAnswer) {
  Residual r{Flat, {}};
  const auto s = SolveIterativeWith(r, 0.01, true);
  EXPECT_EQ(s.dzo, 0.0);
  EXPECT_EQ(s.dho, 0.0);
  EXPECT_EQ(s.dhs, 0.0);
  EXPECT_EQ(s.residual, 99.0);
  EXPECT_FALSE(s.accurate);
  EXPECT_EQ(s.iterations, 0);
}

TEST(IterativeSolver, WithoutIterationOneEstimateIsReturned) {
  Residual r{Curved, {}};
  const auto s = SolveIterativeWith(r, 0.01, false);
  EXPECT_EQ(s.iterations, 1);
  EXPECT_EQ(r.calls.size(), 3u);
  EXPECT_EQ(s.accurate, std::fabs(s.residual) <= 0.01);
}

TEST(IterativeSolver, SecantPassesConverge) {
  Residual r{Curved, {}};
  const auto s = SolveIterativeWith(r, 0.01, true);
  EXPECT_TRUE(s.accurate);
  EXPECT_GT(s.iterations, 1);
  EXPECT_LE(std::fabs(s.residual), 0.01);
  EXPECT_NEAR(Curved(s.dzo), 0.0, 0.01);
}

TEST(IterativeSolver, AccuracyIsOnTheSizeOfTheResidual) {
  // A first estimate with a residual of -5 is not accurate, nor is it taken as converged.
  auto kinked = +[](double x) { return x < 0.01 ? 10.0 * (x - 0.05) : -5.0; };
  Residual once{kinked, {}};
  const auto s = SolveIterativeWith(once, 0.001, false);
  ASSERT_EQ(s.residual, -5.0);
  EXPECT_FALSE(s.accurate);
  Residual iterated{kinked, {}};
  EXPECT_FALSE(SolveIterativeWith(iterated, 0.001, true).accurate);
}

TEST(IterativeSolver, APassOnAFlatResidualKeepsTheEstimate) {
  // As on a step that does not freeze: the two starting points differ, the passes then
  // land where the residual no longer changes, and no secant can be drawn. Each such
  // pass keeps the estimate; the solve uses its 50 passes and keeps the first estimate,
  // whose residual is no worse.
  auto step = +[](double x) { return x < 0.0115 ? 3.9 : 4.0; };
  Residual r{step, {}};
  const auto s = SolveIterativeWith(r, 0.01, true);
  EXPECT_FALSE(s.accurate);
  EXPECT_EQ(s.iterations, 51);
  EXPECT_EQ(s.residual, 3.9);
  ASSERT_EQ(r.calls.size(), 53u);
  EXPECT_EQ(s.dzo, r.calls[2]);  // the first estimate
  EXPECT_EQ(s.dho, s.dzo / 10);
  for (std::size_t i = 5; i < r.calls.size(); ++i) EXPECT_EQ(r.calls[i], r.calls[4]) << i;
}

TEST(IterativeSolver, AFailingEvaluationIsAFailedSolve) {
  // The residual cannot be evaluated beyond 0.02: the estimate lands there.
  auto failing = +[](double x) {
    if (x > 0.02) base::RaisePlatform(base::errOverflow);
    return 100.0 * (x - 0.05);
  };
  Residual r{failing, {}};
  const auto s = SolveIterativeWith(r, 0.01, true);
  EXPECT_FALSE(s.accurate);
  // The answer is the last point that could be evaluated, with its own residual.
  EXPECT_NEAR(s.dzo, 1.2 * 0.01 + 1e-6, 1e-15);
  EXPECT_NEAR(s.residual, failing(s.dzo), 1e-12);
  EXPECT_NEAR(s.dho, s.dzo / 10, 1e-15);
}

TEST(IterativeSolver, AFailingFirstEvaluationAnswersZero) {
  auto failing = +[](double) -> double { base::RaisePlatform(base::errDivisionByZero); };
  Residual r{failing, {}};
  const auto s = SolveIterativeWith(r, 0.01, true);
  EXPECT_FALSE(s.accurate);
  EXPECT_EQ(s.dzo, 0.0);
  EXPECT_EQ(s.residual, 99.0);
}

TEST(SecantSolver, AStartWithinPrecisionIsReturnedUnrounded) {
  auto atStart = +[](double x) { return x - 0.1234567891; };
  Residual r{atStart, {}};
  const auto s = SolveSecantWith(r, 0.1234567891, 0.5, 0, 1e-6, false, 500);
  EXPECT_EQ(s.dzo, 0.1234567891);
  EXPECT_TRUE(s.accurate);
  EXPECT_EQ(s.iterations, 0);
  EXPECT_EQ(s.message, "Fin normale du calcul");
}

TEST(SecantSolver, ASuccessIsRoundedDownToThePrecision) {
  auto line = +[](double x) { return 100.0 * (x - 0.1234567891); };
  Residual r{line, {}};
  const auto s = SolveSecantWith(r, 0, 0.5, 0, 1e-6, false, 500);
  EXPECT_TRUE(s.accurate);
  EXPECT_NEAR(s.dzo, 0.123456, 1e-12);
  EXPECT_EQ(s.message.rfind("Fin normale du calcul\nDurée = 0 secondes\nRésultat = 0.123456", 0), 0u)
      << s.message;
  // The heaves are those of the point before its rounding.
  EXPECT_NEAR(s.dho, r.calls.back() / 10, 1e-15);
}

TEST(SecantSolver, ErrorsEndTheSearch) {
  {
    Residual r{Flat, {}};
    const auto s = SolveSecantWith(r, 0, 0.5, 0, 1e-6, false, 500);
    EXPECT_FALSE(s.accurate);
    EXPECT_EQ(s.iterations, 2);
    EXPECT_EQ(s.message.rfind("ERREUR 1: La valeur cible (Y) est insensible", 0), 0u);
  }
  {
    // Moving away from the target on the same side.
    auto away = +[](double x) { return x < 0.7 ? 1.0 + x * x : 1.0 + x * x * x * x; };
    Residual r{away, {}};
    const auto s = SolveSecantWith(r, 0, 0.5, 0, 1e-6, false, 500);
    EXPECT_FALSE(s.accurate);
    EXPECT_EQ(s.message.rfind("ERREUR 2: Discontinuitée rencontrée", 0), 0u) << s.message;
  }
  {
    Residual r{Curved, {}};
    const auto s = SolveSecantWith(r, 0, 0.5, 0, 1e-12, false, 3);
    EXPECT_FALSE(s.accurate);
    EXPECT_EQ(s.iterations, 4);
    EXPECT_EQ(s.message.rfind("ERREUR 3: Nombre maximum d'itérations atteint", 0), 0u);
  }
}

TEST(SecantSolver, NegativeEstimatesAreKeptOrHalvedByTheOption) {
  auto negRoot = +[](double x) { return 10.0 * (x + 0.2); };
  Residual keep{negRoot, {}};
  const auto s = SolveSecantWith(keep, 0, 0.5, 0, 1e-6, false, 500);
  EXPECT_TRUE(s.accurate);
  EXPECT_NEAR(s.dzo, -0.2, 2e-6);
  Residual halve{negRoot, {}};
  SolveSecantWith(halve, 0, 0.5, 0, 1e-6, true, 500);
  ASSERT_GE(halve.calls.size(), 3u);
  EXPECT_EQ(halve.calls[2], 0.25);  // the negative estimate became half of 0.5
}

TEST(SecantSolver, AFailingEvaluationIsAFailedSolve) {
  // The residual fails at 0.5; the old form would have taken the unchanged value of the
  // previous point for it and reported the search as converged or flat.
  auto failing = +[](double x) {
    if (x > 0.4) base::RaisePlatform(base::errOverflow);
    return 3.0 * (x - 0.1);
  };
  Residual r{failing, {}};
  const auto s = SolveSecantWith(r, 0, 0.5, 0, 1e-6, false, 500);
  EXPECT_FALSE(s.accurate);
  EXPECT_EQ(s.dzo, 0.0);  // the last point evaluated, with its own residual
  EXPECT_NEAR(s.residual, -0.3, 1e-12);
}

TEST(StepSolvers, SolveAPhysicalStep) {
  StepInputs in;
  in.dt = 24;
  in.Z = 0.4;
  in.dzoGuess = 0.01;
  in.SGradTplus = 3;
  in.Kf = 2;
  in.Ku = 1.5;
  in.Lf = 9000;
  in.MVsec = 2;
  in.Rfz = 0.2;
  in.Cvf = 1.8;
  in.Cvu = 2;
  in.FrEau = 0.05f;
  in.FreezableWater = 0.05f;
  in.Sr = 0.4f;
  in.SrCritical = 0.9f;
  in.Tp = -10;
  const auto a = SolveStepIterative(in);
  const auto b = SolveStepSecant(in, 0, 0.5, 0, 1e-6, false, 500);
  EXPECT_TRUE(a.accurate);
  EXPECT_TRUE(b.accurate);
  EXPECT_NEAR(a.dzo, b.dzo, 1e-5);
  double dho, dhs;
  EXPECT_NEAR(EvaluateStep(in, a.dzo, dho, dhs), a.residual, 1e-12);
}

}  // namespace
