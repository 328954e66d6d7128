// The frost-protection criterion of the thickness search: the thickness a layer needs
// for the total to reach the required thickness, rounded up to the step. The answers
// are those of the frost-protection panel's search.

#include <string>

#include <gtest/gtest.h>

#include "base/error.h"
#include "frimaz/gelvrx.h"
#include "support/raised.h"

using namespace Frimaz;

namespace {

struct RequiredCase {
  const char* name;
  double ign;
  double fr;
  bool homogeneous;
  std::int16_t key;
  float hmin, hmax, step;
  float required;  // the layer's thickness that meets the requirement, before rounding
  float expected;
  bool met = true;  // false: the requirement is above Hmax, which is the answer
};

class RequiredThickness : public ::testing::TestWithParam<RequiredCase> {};

TEST_P(RequiredThickness, LayerThicknessRoundedUpWithinTheBounds) {
  const RequiredCase& c = GetParam();
  // Asphalt, base and subbase (750 mm in all) over a clay soil whose soil factor is 0.8.
  GelVRX g;
  g.LayerInsert(1, "EB-10", 100.0f, 0.0f, 0.0f);
  g.LayerInsert(2, "MG-20", 200.0f, 0.0f, 0.0f);
  g.LayerInsert(3, "MG-112", 450.0f, 0.0f, 0.0f);
  g.LayerInsert(4, "Argile", 1000.0f, 0.8f, 0.5f);
  g.setIGN(c.ign);
  g.setFR(c.fr);
  g.setSolHomogene(c.homogeneous);
  ASSERT_EQ(g.Calculate(), gcrSuccess);

  EXPECT_FLOAT_EQ(g.RequiredLayerThickness(c.key), c.required);
  const base::ThicknessAnswer a = SeekRequiredThickness(g, c.key, c.hmin, c.hmax, c.step);
  EXPECT_EQ(a.outcome, c.met ? base::SearchOutcome::Found : base::SearchOutcome::NoneWithinBounds);
  EXPECT_EQ(a.thickness, c.expected);
  EXPECT_EQ(g.HTotale(), 750.0f) << "the layers keep their thickness";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RequiredThickness,
    ::testing::Values(
        RequiredCase{"Subbase", 1000, 0.9, true, 3, 150, 1500, 50, 317.50531f, 350},
        RequiredCase{"AlreadyThickEnoughGivesTheMinimum", 1000, 0.9, true, 2, 100, 800, 25, 67.50531f, 100},
        RequiredCase{"ColderClimate", 2500, 1.0, true, 3, 150, 1500, 50, 510.432007f, 550},
        RequiredCase{"WholeMillimetre", 2500, 1.0, true, 2, 100, 800, 1, 260.432007f, 261},
        RequiredCase{"HeldAtTheMaximum", 5000, 1.0, true, 3, 150, 700, 25, 604.472656f, 625},
        RequiredCase{"RequiredAboveTheMaximum", 5000, 1.0, true, 3, 150, 600, 25, 604.472656f, 600, false},
        RequiredCase{"TransitionDepthBeyondTheMaximum", 1000, 0.9, false, 3, 150, 1500, 50, 1500.0f, 1500},
        RequiredCase{"MildClimate", 300, 0.9, true, 3, 150, 1500, 50, 170.494415f, 200}),
    [](const ::testing::TestParamInfo<RequiredCase>& info) { return std::string(info.param.name); });

TEST(RequiredThickness, MissingLayerAndZeroStep) {
  GelVRX g;
  g.LayerInsert(1, "EB-10", 100.0f, 0.0f, 0.0f);
  g.LayerInsert(2, "Argile", 1000.0f, 0.8f, 0.5f);
  g.setIGN(1000.0);
  g.setFR(0.9);
  ASSERT_EQ(g.Calculate(), gcrSuccess);
  EXPECT_EQ(testsupport::RaisedNumber([&] { SeekRequiredThickness(g, 3, 100, 800, 25); }), base::errInvalidArgument);
  EXPECT_EQ(testsupport::RaisedNumber([&] { SeekRequiredThickness(g, 1, 100, 800, 0); }), base::errDivisionByZero);
}

}  // namespace
