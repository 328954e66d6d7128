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
#include "support/raised.h"

using namespace Flexura;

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
  const base::ThicknessAnswer a = SeekW18Thickness(d, c.key, d.Layer(c.key).H(), c.hmin, c.hmax, c.step);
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

  ASSERT_TRUE(SeekW18Thickness(d, 3, 200, 100, 600, 25.0f).Found());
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
  const base::ThicknessAnswer a = SeekW18Thickness(d, 3, 200, 100, 600, 25.0f);
  EXPECT_EQ(a.outcome, base::SearchOutcome::TrialFailed);
  EXPECT_EQ(a.thickness, 0.0f);

  // A thickness the layer refuses is not enough.
  AASHTO e;
  flexura_test::BuildFiveLayerDesign(e, 1e5, true);
  W18Criterion enough(e, 3);
  EXPECT_EQ(enough(0.0), base::Verdict::Insufficient);
  EXPECT_EQ(enough(100.0), base::Verdict::Sufficient);
  EXPECT_EQ(e.Layer(3).H(), 200.0f);
}

TEST(W18Search, AMissingLayerIsAnError) {
  AASHTO d;
  flexura_test::BuildFiveLayerDesign(d, 5e6, true);
  EXPECT_EQ(testsupport::RaisedNumber([&] { SeekW18Thickness(d, 6, 200, 100, 600, 25.0f); }),
            base::errInvalidArgument);
}

}  // namespace
