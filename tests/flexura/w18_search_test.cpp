// The AASHTO criterion of the thickness search: the smallest thickness of a layer whose
// allowable traffic on the layer below covers the design traffic, judged on a copy of
// the design. The answers are those of the editor's search, which set the thickness in
// the design and read W18Valide at each trial.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/error.h"
#include "flexura/aashto.h"
#include "flexura/w18_search.h"
#include "five_layer_design.h"
#include "layer_fixture.h"
#include "support/raised.h"

using namespace Flexura;
using namespace flexura_test;

namespace {

struct SearchCase {
  const char* name;
  bool mee;
  double ecas;
  std::int16_t key;
  float hmin, hmax;
  std::optional<float> step;
  std::optional<float> expected;
};

class W18Search : public ::testing::TestWithParam<SearchCase> {};

TEST_P(W18Search, SmallestThicknessThatCarriesTheTraffic) {
  const SearchCase& c = GetParam();
  AASHTO d;
  flexura_test::BuildFiveLayerDesign(d, c.ecas, c.mee);
  const base::ThicknessAnswer a = SeekW18Thickness(d, c.key, d.Layer(c.key).H(), c.hmin, c.hmax, c.step).answer;
  if (!c.expected) {
    EXPECT_EQ(a.outcome, base::SearchOutcome::NoneWithinBounds);
    EXPECT_EQ(a.thickness, c.hmax) << "the nearest the bounds allow";
    return;
  }
  ASSERT_TRUE(a.Found());
  EXPECT_EQ(a.thickness, *c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, W18Search,
    ::testing::Values(SearchCase{"BaseStepOfTwentyFive", true, 5e6, 3, 100, 600, 25.0f, 275.0f},
                      SearchCase{"BaseWholeMillimetre", true, 5e6, 3, 100, 600, std::nullopt, 261.0f},
                      SearchCase{"BaseStepOfTen", true, 5e6, 3, 100, 600, 10.0f, 270.0f},
                      SearchCase{"HeavyTraffic", true, 2e7, 3, 100, 600, 25.0f, 500.0f},
                      SearchCase{"LightTrafficGivesTheMinimum", true, 1e5, 3, 100, 600, 25.0f, 100.0f},
                      SearchCase{"NotMetAtTheMaximum", true, 1e9, 3, 100, 600, 25.0f, std::nullopt},
                      SearchCase{"WithoutTheStressAnalysis", false, 5e6, 3, 100, 600, 25.0f, 300.0f},
                      SearchCase{"SubbaseWholeMillimetre", false, 5e6, 4, 150, 900, std::nullopt, 464.0f},
                      SearchCase{"SubbaseAtTheMaximum", false, 3e7, 4, 150, 900, 50.0f, 900.0f},
                      SearchCase{"SubbaseStressAnalysis", true, 5e6, 4, 150, 900, 50.0f, 400.0f},
                      SearchCase{"AsphaltBase", false, 5e6, 2, 40, 300, 10.0f, 90.0f},
                      SearchCase{"Surfacing", true, 5e6, 1, 40, 250, std::nullopt, 46.0f}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(W18Search, TheDesignIsLeftAsItWas) {
  AASHTO d;
  flexura_test::BuildFiveLayerDesign(d, 5e6, true);
  ASSERT_EQ(d.Calculate(), acrSuccess);
  const double w18 = d.Layer(3).W18();
  const double mr = d.Layer(4).MR();
  // A change not yet calculated stays pending.
  d.Layer(2).setH(80.0f);

  ASSERT_TRUE(SeekW18Thickness(d, 3, 200, 100, 600, 25.0f).answer.Found());
  EXPECT_EQ(d.Layer(3).H(), 200.0f);
  EXPECT_EQ(d.Layer(2).H(), 80.0f);
  EXPECT_EQ(d.Layer(3).W18(), w18) << "the results of the last calculation";
  EXPECT_EQ(d.Layer(4).MR(), mr);
  ASSERT_EQ(d.Calculate(), acrSuccess);
  EXPECT_NE(d.Layer(3).W18(), w18) << "the pending change is calculated";
}

TEST(W18Search, ADesignThatCannotBeCalculatedGivesNoAnswer) {
  // Data missing: no thickness can be judged, which is not the same as none being enough.
  AASHTO d;
  flexura_test::BuildFiveLayerDesign(d, 5e6, true);
  d.setSo(std::nullopt);
  const W18Answer a = SeekW18Thickness(d, 3, 200, 100, 600, 25.0f);
  EXPECT_EQ(a.answer.outcome, base::SearchOutcome::TrialFailed);
  EXPECT_EQ(a.answer.thickness, 0.0f);
  EXPECT_FALSE(a.trial->Fault()) << "nothing could not be computed: data are missing";

  // A thickness the layer refuses is not enough.
  AASHTO e;
  flexura_test::BuildFiveLayerDesign(e, 1e5, true);
  W18Criterion enough(e, 3);
  EXPECT_EQ(enough(0.0), base::Verdict::Insufficient);
  EXPECT_EQ(enough(100.0), base::Verdict::Sufficient);
  EXPECT_EQ(e.Layer(3).H(), 200.0f);
}

// A formula that cannot be computed at a trial thickness is no verdict either: neither
// "enough" nor "too little", wherever the search meets it. The trial design keeps the
// fault, with the values it failed with, for the word the user reads.
struct FaultCase {
  const char* name;
  /// The base's lower bound of its layer coefficient: beyond a single's reach of SN.
  float aMin;
  float hmax;
  /// What the trial design says could not be computed, at which thickness of the base.
  const char* quantity;
  float failedAt;
};

class W18SearchFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(W18SearchFault, NoVerdictAndTheFaultOfTheTrial) {
  const FaultCase& c = GetParam();
  AASHTO d;
  flexura_test::BuildFiveLayerDesign(d, 5e6, false);
  d.Layer(3).setaMin(c.aMin);
  const W18Answer a = SeekW18Thickness(d, 3, 200, 100, c.hmax, 25.0f);
  EXPECT_EQ(a.answer.outcome, base::SearchOutcome::TrialFailed);
  EXPECT_EQ(a.answer.thickness, 0.0f);
  ASSERT_TRUE(a.trial->Fault());
  EXPECT_EQ(a.trial->Fault()->layer, 3);
  EXPECT_EQ(a.trial->Fault()->quantity, c.quantity);
  EXPECT_EQ(a.trial->Fault()->number, base::errOverflow);
  EXPECT_EQ(a.trial->Layer(3).H(), c.failedAt);
  EXPECT_EQ(d.Layer(3).H(), 200.0f) << "the design is left as it was";

  W18Criterion criterion(d, 3);
  EXPECT_EQ(criterion(c.failedAt), base::Verdict::Failed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, W18SearchFault,
    ::testing::Values(
        // At every thickness: the first trial, at the minimum, stops the search.
        FaultCase{"AtEveryThickness", 3.4e38f, 600, "SN", 100},
        // Only at a maximum far beyond what the base is ever given: the design calculates
        // at its own thickness, which the minimum does not carry.
        FaultCase{"OnlyAtTheMaximum", 0.0f, 1e36f, "W18", 1e36f}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(W18Search, AStressAnalysisThatDoesNotSettleIsNotEnoughAndNotAVerdictAtTheMaximum) {
  // The stress analysis gives up without a fault to name: that thickness carries nothing,
  // and a thicker one may settle. Settling at no thickness up to the maximum, it leaves
  // the criterion not calculated rather than not met.
  // A soil that swings between its limits under the equivalent-thickness analysis.
  AASHTO d;
  d.setECAS(5e6);
  d.setR(0.9);
  d.setSo(0.45);
  d.setUseMEE(true);
  LayerData soil = Subgrade();
  soil.K1 = 1e8f;
  soil.K3 = -5.0f;
  soil.MRMax = 5000;
  std::int16_t key = 0;
  for (const LayerData& l : {Asphalt(100), Granular(300, 20, 0.5f, 0.249f, 0.977f, 0.14f), soil}) Insert(d, ++key, l);
  ASSERT_EQ(d.Calculate(), acrError);
  ASSERT_FALSE(d.Fault());
  W18Criterion criterion(d, 2);
  EXPECT_EQ(criterion(300.0), base::Verdict::Insufficient);
  EXPECT_TRUE(criterion.Unsettled());
  EXPECT_EQ(criterion(450.0), base::Verdict::Insufficient);
  EXPECT_FALSE(criterion.Unsettled()) << "settled, and short of the traffic";
  // Up to 600 mm the base settles at its maximum and falls short there: not met. Up to
  // 300 mm it settles nowhere: not calculated, the trial left at the maximum.
  EXPECT_EQ(SeekW18Thickness(d, 2, 300, 100, 600, 25.0f).answer.outcome, base::SearchOutcome::NoneWithinBounds);
  const W18Answer a = SeekW18Thickness(d, 2, 200, 100, 300, 25.0f);
  EXPECT_EQ(a.answer.outcome, base::SearchOutcome::TrialFailed);
  EXPECT_EQ(a.answer.thickness, 0.0f);
  EXPECT_TRUE(a.unsettled);
  EXPECT_FALSE(a.trial->Fault());
  EXPECT_EQ(a.trial->Layer(2).H(), 300.0f);
}

TEST(W18Search, AMissingLayerIsAnError) {
  AASHTO d;
  flexura_test::BuildFiveLayerDesign(d, 5e6, true);
  EXPECT_EQ(testsupport::RaisedNumber([&] { SeekW18Thickness(d, 6, 200, 100, 600, 25.0f); }),
            base::errInvalidArgument);
}

}  // namespace
