// The thickness search over a criterion: each rounding rule, the bounds, no answer, and a
// criterion that fails. The criteria here are thresholds: a layer is thick enough from
// a given thickness up.

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/error.h"
#include "base/shared_formulas.h"
#include "base/thickness_search.h"
#include "support/raised.h"

using namespace base;

namespace {

ThicknessCriterion From(double threshold) {
  return [threshold](double h) { return h >= threshold ? Verdict::Sufficient : Verdict::Insufficient; };
}

ThicknessSearch Bisection(double min, double max, std::optional<double> step, double start) {
  ThicknessSearch s;
  s.min = min;
  s.max = max;
  s.step = step;
  s.rounding = ThicknessRounding::Bisection;
  s.start = start;
  return s;
}

ThicknessSearch StepUpFrom(double start, double min, double max, double step) {
  ThicknessSearch s;
  s.min = min;
  s.max = max;
  s.step = step;
  s.rounding = ThicknessRounding::StepUp;
  s.start = start;
  return s;
}

ThicknessSearch RoundUpWithin(double min, double max, std::optional<double> step) {
  ThicknessSearch s;
  s.min = min;
  s.max = max;
  s.step = step;
  s.rounding = ThicknessRounding::RoundUp;
  return s;
}

struct BisectionCase {
  const char* name;
  float min, max;
  std::optional<double> step;
  float threshold;
  SearchOutcome outcome;
  float expected;
};

class BisectionRounding : public ::testing::TestWithParam<BisectionCase> {};

TEST_P(BisectionRounding, SmallestSufficientThickness) {
  const BisectionCase& c = GetParam();
  const ThicknessAnswer a = SeekThickness(From(c.threshold), Bisection(c.min, c.max, c.step, 100.0));
  EXPECT_EQ(a.outcome, c.outcome);
  EXPECT_EQ(a.thickness, c.expected);
  EXPECT_EQ(a.Found(), c.outcome == SearchOutcome::Found);
}

// A layer of 100 mm searched between 52.5 and 300 mm (or 173.5 mm).
INSTANTIATE_TEST_SUITE_P(
    Table, BisectionRounding,
    ::testing::Values(BisectionCase{"StepOfTwentyFive", 52.5f, 300, 25.0, 173.4f, SearchOutcome::Found, 175},
                      BisectionCase{"WholeMillimetre", 52.5f, 300, std::nullopt, 173.4f, SearchOutcome::Found, 174},
                      BisectionCase{"StepOfTen", 52.5f, 300, 10.0, 173.4f, SearchOutcome::Found, 180},
                      BisectionCase{"MinimumUnrounded", 52.5f, 300, 25.0, 52.0f, SearchOutcome::Found, 52.5f},
                      BisectionCase{"ExactMultiple", 52.5f, 300, 25.0, 150.0f, SearchOutcome::Found, 150},
                      BisectionCase{"NoneAtMaximum", 52.5f, 300, 25.0, 400.0f, SearchOutcome::NoneWithinBounds, 300},
                      BisectionCase{"StepPastTheMaximum", 52.5f, 180, 25.0, 178.0f, SearchOutcome::Found, 180},
                      BisectionCase{"FractionalMaximum", 52.5f, 173.5f, std::nullopt, 173.4f, SearchOutcome::Found,
                                    173.5f}),
    [](const ::testing::TestParamInfo<BisectionCase>& info) { return std::string(info.param.name); });

TEST(ThicknessSearch, BisectionJudgesEachTrialOnceAndMovesToTheLastMidpoint) {
  std::vector<double> judged;
  std::vector<double> moved;
  ThicknessSearch s = Bisection(52.5, 300, 25.0, 100.0);
  s.moved = [&](double h) { moved.push_back(h); };
  const ThicknessAnswer a = SeekThickness(
      [&](double h) {
        judged.push_back(h);
        return From(173.4f)(h);
      },
      s);
  EXPECT_EQ(a.thickness, 175.0f);
  ASSERT_GT(judged.size(), 12u);
  EXPECT_EQ(std::vector<double>(judged.begin(), judged.begin() + 10),
            (std::vector<double>{52.5, 300, 100, 200, 150, 175, 162.5, 168.75, 171.875, 173.4375}));
  EXPECT_LE(judged.size(), 21u) << "one verdict per halving";
  // Every thickness judged is moved to first, in the same order; the last midpoint is
  // moved to and not judged.
  ASSERT_EQ(moved.size(), judged.size() + 1);
  EXPECT_TRUE(std::equal(judged.begin(), judged.end(), moved.begin()));
  EXPECT_EQ(moved.back(), 173.39783f);
}

TEST(ThicknessSearch, BisectionEndsOnAVeryLargeMaximum) {
  // Singles far from zero lie more than 0.01 mm apart: the search must still end.
  int trials = 0;
  const ThicknessAnswer a = SeekThickness(
      [&](double h) {
        ++trials;
        return From(500000.3f)(h);
      },
      Bisection(52.5, 1000000, 25.0, 100.0));
  EXPECT_EQ(a.thickness, 500025.0f);
  EXPECT_LT(trials, 40);
}

TEST(ThicknessSearch, BisectionNearTheLargestSingle) {
  // Two thicknesses near the largest single, summed as singles, would overflow.
  const float max = std::numeric_limits<float>::max();
  int trials = 0;
  const ThicknessAnswer a = SeekThickness(
      [&](double h) {
        ++trials;
        EXPECT_TRUE(std::isfinite(h)) << trials;
        return From(3E+38f)(h);
      },
      Bisection(52.5, max, 25.0, 100.0));
  EXPECT_EQ(a.outcome, SearchOutcome::Found);
  EXPECT_GE(a.thickness, 3E+38f);
  EXPECT_LT(a.thickness, 3.0001E+38f);
  EXPECT_LT(trials, 160);
}

struct StepUpCase {
  const char* name;
  double start, min, max, step;
  double threshold;
  SearchOutcome outcome;
  float expected;
  std::vector<double> judged;
};

class StepUpRounding : public ::testing::TestWithParam<StepUpCase> {};

TEST_P(StepUpRounding, RoundsDownThenStepsUp) {
  const StepUpCase& c = GetParam();
  std::vector<double> judged;
  const ThicknessAnswer a = SeekThickness(
      [&](double h) {
        judged.push_back(h);
        return From(c.threshold)(h);
      },
      StepUpFrom(c.start, c.min, c.max, c.step));
  EXPECT_EQ(a.outcome, c.outcome);
  EXPECT_EQ(a.thickness, c.expected);
  EXPECT_EQ(judged, c.judged);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StepUpRounding,
    ::testing::Values(
        StepUpCase{"EstimateEnough", 243.7, 100, 900, 10, 243.7, SearchOutcome::Found, 250, {240, 250}},
        StepUpCase{"EstimateRoundedDownIsEnough", 243.7, 100, 900, 10, 238, SearchOutcome::Found, 240, {240}},
        StepUpCase{"SeveralSteps", 243.7, 100, 900, 10, 262, SearchOutcome::Found, 270, {240, 250, 260, 270}},
        StepUpCase{"HeldAtTheMinimum", 42, 100, 900, 25, 110, SearchOutcome::Found, 125, {100, 125}},
        StepUpCase{"LastStepHeldAtTheMaximum", 880, 100, 890, 25, 889, SearchOutcome::Found, 890, {875, 890}},
        StepUpCase{"NoneAtTheMaximum", 880, 100, 890, 25, 895, SearchOutcome::NoneWithinBounds, 890, {875, 890}},
        StepUpCase{"EstimateBeyondTheMaximum", 1200, 100, 900, 50, 0, SearchOutcome::Found, 900, {900}},
        StepUpCase{"NothingLeftGivesOneStep", 4, 0, 900, 10, 0, SearchOutcome::Found, 10, {10}}),
    [](const ::testing::TestParamInfo<StepUpCase>& info) { return std::string(info.param.name); });

// A maximum of any size, with a criterion never met: the search ends at the maximum,
// "not met", in a handful of trials when the estimate is the maximum (as the frost
// simulation gives it when even the maximum heaves too much), and in a bounded number
// from an estimate far short of it. Some of these maxima lie one double above their
// multiple of the step, where a step no longer moves the thickness.
TEST(ThicknessSearch, StepUpEndsAtAnyMaximum) {
  std::vector<float> maxima{1500.0f, 1E+15f, 5E+20f, 3.4E+22f, 1E+27f, 7E+31f, 3E+32f,
                            1E+33f,  1E+36f, 3.4E+38f, std::numeric_limits<float>::max()};
  // And every round maximum from 1E+15 up, as a user types it.
  for (int e = 15; e <= 38; ++e)
    for (int m = 1; m <= 9; ++m)
      if (const double v = m * std::pow(10.0, e); v < std::numeric_limits<float>::max())
        maxima.push_back(static_cast<float>(v));
  for (const float max : maxima) {
    for (const double step : {1.0, 10.0, 25.0, 100.0}) {
      for (const double start : {static_cast<double>(max), 100.0}) {
        std::vector<double> judged;
        const auto neverMet = [&](double h) {
          judged.push_back(h);
          if (judged.size() > 1000) throw std::runtime_error("no end");
          return Verdict::Insufficient;
        };
        const ThicknessAnswer a = SeekThickness(neverMet, StepUpFrom(start, 50, max, step));
        const std::string what = std::to_string(max) + " by " + std::to_string(step) + " from " + std::to_string(start);
        EXPECT_EQ(a.outcome, SearchOutcome::NoneWithinBounds) << what;
        EXPECT_EQ(a.thickness, max) << what;
        EXPECT_EQ(judged.back(), static_cast<double>(max)) << what;
        EXPECT_LE(judged.size(), start == max ? 2u : 150u) << what;
        EXPECT_TRUE(std::is_sorted(judged.begin(), judged.end())) << what;
      }
    }
  }
}

// An estimate many steps short of the answer: the answer is the one stepping one step at
// a time would give, found in few trials, and the last trial is the answer, where the
// layer is left.
TEST(ThicknessSearch, StepUpFarShortOfTheAnswer) {
  struct Case {
    double start, max, step, threshold;
    float expected;
  };
  for (const Case& c : {Case{100, 1000000, 25, 500000.3, 500025}, Case{243.7, 900, 10, 342, 350},
                        Case{100, 3.4E+38, 1, 7250.5, 7251}, Case{100, 1E+27, 25, 725, 725}}) {
    std::vector<double> judged;
    const ThicknessAnswer a = SeekThickness(
        [&](double h) {
          judged.push_back(h);
          return From(c.threshold)(h);
        },
        StepUpFrom(c.start, 50, c.max, c.step));
    EXPECT_EQ(a.outcome, SearchOutcome::Found) << c.threshold;
    EXPECT_EQ(a.thickness, c.expected) << c.threshold;
    EXPECT_EQ(judged.back(), c.expected) << c.threshold;
    EXPECT_LE(judged.size(), 60u) << c.threshold;
  }
}

TEST(ThicknessSearch, AFailedTrialEndsTheSearchWithoutAnAnswer) {
  const auto failsFrom = [](double limit) {
    return [limit](double h) { return h >= limit ? Verdict::Failed : Verdict::Insufficient; };
  };
  EXPECT_EQ(SeekThickness(failsFrom(260), StepUpFrom(243.7, 100, 900, 10)).outcome, SearchOutcome::TrialFailed);
  EXPECT_EQ(SeekThickness(failsFrom(0), Bisection(52.5, 300, 25.0, 100)).outcome, SearchOutcome::TrialFailed);
  EXPECT_EQ(SeekThickness(failsFrom(300), Bisection(52.5, 300, 25.0, 100)).outcome, SearchOutcome::TrialFailed);
  // Sufficient at the maximum, failing in between.
  int calls = 0;
  const ThicknessAnswer a = SeekThickness(
      [&](double h) {
        ++calls;
        if (h == 300) return Verdict::Sufficient;
        return h == 100 ? Verdict::Failed : Verdict::Insufficient;
      },
      Bisection(52.5, 300, 25.0, 100));
  EXPECT_EQ(a.outcome, SearchOutcome::TrialFailed);
  EXPECT_EQ(a.thickness, 0.0f);
  EXPECT_EQ(calls, 3);
}

TEST(ThicknessSearch, RoundUpOfARequiredThickness) {
  struct Case {
    double required, min, max, step;
    float expected;
    bool found;
  };
  // A requirement above the maximum is not met: the maximum is the nearest, and the
  // answer says so; one that the rounding alone takes to the maximum is met there.
  for (const Case& c : {Case{137, 50, 300, 25, 150, true}, Case{150, 50, 300, 25, 150, true},
                        Case{12, 52.5, 300, 25, 75, true}, Case{412, 50, 300, 25, 300, false},
                        Case{300.5, 50, 300, 25, 300, false}, Case{300, 50, 300, 25, 300, true},
                        Case{305, 50, 310, 25, 310, true}, Case{137.2, 50, 300, 1, 138, true},
                        Case{-80, 50, 300, 10, 50, true}}) {
    const ThicknessAnswer a = ThicknessForRequirement(c.required, RoundUpWithin(c.min, c.max, c.step));
    EXPECT_EQ(a.outcome, c.found ? SearchOutcome::Found : SearchOutcome::NoneWithinBounds) << c.required;
    EXPECT_EQ(a.thickness, c.expected) << c.required;
  }
}

TEST(ThicknessSearch, StepsThatCannotRoundAreRefused) {
  using testsupport::RaisedNumber;
  EXPECT_EQ(RaisedNumber([] { SeekThickness(From(0), StepUpFrom(100, 50, 300, 0)); }), errInvalidArgument);
  EXPECT_EQ(RaisedNumber([] { SeekThickness(From(0), StepUpFrom(100, 50, 300, -10)); }), errInvalidArgument);
  EXPECT_EQ(RaisedNumber([] { SeekThickness(From(0), RoundUpWithin(50, 300, 25)); }), errInvalidArgument);
  EXPECT_EQ(RaisedNumber([] { ThicknessForRequirement(100, RoundUpWithin(50, 300, 0)); }), errDivisionByZero);
  EXPECT_EQ(RaisedNumber([] { SeekThickness(From(170), Bisection(52.5, 300, 0.0, 100)); }), errDivisionByZero);
}

TEST(ThicknessSearch, MultiplesOfAStep) {
  struct Case {
    double value, step, ceiling, floor;
  };
  for (const Case& c : {Case{173.4, 25, 175, 150}, Case{175, 25, 175, 175}, Case{0, 25, 0, 0},
                        Case{-12, 25, 0, -25}, Case{173.4, -25, 175, 150}}) {
    EXPECT_EQ(CeilingToStep(c.value, c.step), c.ceiling) << c.value << " by " << c.step;
    EXPECT_EQ(FloorToStep(c.value, c.step), c.floor) << c.value << " by " << c.step;
  }
}

TEST(SharedFormulas, NormalDeviateAndReferenceFreezingIndex) {
  // The deviate of a reliability of one half is +0, not -0.
  EXPECT_EQ(NormalDeviateTable(0.5f), 0.0f);
  EXPECT_FALSE(std::signbit(NormalDeviateTable(0.5f)));
  EXPECT_EQ(NormalDeviateTable(0.9f), static_cast<float>(-4.9 * static_cast<double>(0.9f) + 3.128));
  EXPECT_NEAR(NormalDeviateTable(0.95f), -1.645, 1e-3);
  EXPECT_EQ(NormalDeviateTable(0.49f), 0.0f);
  EXPECT_EQ(ReferenceFreezingIndex(1000.0f), 1363.0f);
  EXPECT_EQ(ReferenceFreezingIndex(0.0f), 220.0f);
}

}  // namespace
