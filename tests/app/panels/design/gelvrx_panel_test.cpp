// The frost-protection panel: what it shows for a structure, its verdict colours, the
// message of missing data and of a chart that does not apply, the chart's values, the
// focus and modified-flag rules, and its captions.

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/rounding.h"
#include "controls/keypad_decimal.h"
#include "controls/num_box.h"
#include "gelvrx_fixture.h"
#include "panels/design/mod_gelvrx.h"
#include "support/c_locale_user.h"
#include "support/case_names.h"
#include "support/screens.h"

namespace {

using gelvrx_test::PanelFixture;
using gelvrx_test::Record;

// Colour values keep red in the low byte and blue in the high byte, the layout the panel's
// BackColor, ForeColor and PlotColor accessors return, so they are compared as plain 32-bit
// integers.
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kBlue = 0xFF0000;
constexpr std::int32_t kCyan = 0xFFFF00;
constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kBlack = 0;
// This literal does not fit a signed 32-bit value, so it is written unsigned and cast; the panel's
// colour accessors are expected to return the same bit pattern.
constexpr std::int32_t kButtonFace = static_cast<std::int32_t>(0x8000000Fu);

// A check box clicked on its indicator, as a user does.
void Click(QAbstractButton* box) {
  // The point lies half the box's height from its left and top edges, where the indicator is
  // drawn. The widget is shown and exposed by the fixture, so the click lands on real geometry.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

// Panel tests that need a visible window: clicks and screenshots only work once the panel is shown
// and exposed, so each test starts from that state.
class GelPanel : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    panel_->show();
    // Waiting for exposure keeps mouse clicks from reaching a widget that has no on-screen
    // geometry yet.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_.get()));
  }

  // A structure of 900 mm over a soil of factor 1 at IGN 1000.
  void ChartCase(std::optional<float> fr = 1.0f, std::optional<float> ign = 1000.0f) {
    // Only the two layers above the soil count toward the thickness: 50 + 850 = 900 mm, the value
    // the tests read back from nmbHT. Row 3 is the soil that brings the factor FS.
    Activate(fr, ign, {{"ESG-14", 50}, {"MG-112", 850}, {"SOL-ML", 1000}});
    // The panel calculates only while focused, so every later push in a test recalculates at once.
    panel_->setFocused(true);
  }
};

// ---- Results and verdict -------------------------------------------------------------------

TEST_F(GelPanel, RequiredThicknessAndVerdictColours) {
  const test_support::CLocaleUser user;  // the factors shown with a decimal point
  ChartCase();
  // Engine computes the same structure directly, from thickness and FS pairs, so the panel's
  // result can be compared exactly rather than against a rounded constant.
  const auto engine = Engine(1.0, 1000.0, {{50, 0}, {850, 0}, {1000, 1}});
  EXPECT_EQ(panel_->GelVRXObject()->HRequise(), engine->HRequise());
  // 858 is BaseThickness(1000) rounded (see the formula test), multiplied by FR 1 and FS 1.
  EXPECT_EQ(Shown(panel_->nmbHR), "858");
  EXPECT_EQ(Shown(panel_->nmbHT), "900");
  EXPECT_EQ(Shown(panel_->nmbFR), "1.00");
  EXPECT_EQ(Shown(panel_->nmbFS), "1.00");
  // Thick enough, but the transition depth (2 m) lies below the structure.
  EXPECT_EQ(panel_->nmbHT->BackColor(), kCyan);
  EXPECT_EQ(panel_->nmbHT->ForeColor(), kBlack);
  EXPECT_EQ(panel_->chtGraph->PlotColor(3), kBlue);
  EXPECT_EQ(panel_->chtGraph->PlotColor(2), kBlue);
  EXPECT_TRUE(panel_->txtMessage->isHidden());
  // Everything so far was pushed by the fixture, not chosen by the user, so the panel is not
  // modified.
  EXPECT_FALSE(panel_->IsDirty());

  // The user finds the conditions favourable: 15 % less.
  Click(panel_->chkFP);
  ASSERT_TRUE(panel_->chkFP->isChecked());
  // The last argument applies the favourable-conditions factor FP, 0.85: 858 × 0.85 ≈ 729.
  const auto favourable = Engine(1.0, 1000.0, {{50, 0}, {850, 0}, {1000, 1}}, true);
  EXPECT_EQ(panel_->GelVRXObject()->HRequise(), favourable->HRequise());
  EXPECT_EQ(Shown(panel_->nmbHR), "729");
  // A click on a box is the user's choice, so it sets the modified flag.
  EXPECT_TRUE(panel_->IsDirty());

  // Back without them, on a thinner structure: insufficient.
  Click(panel_->chkFP);
  // Row 2 goes from 850 to 650 mm: HT = 50 + 650 = 700, below HR 858. The result is red with white
  // text, and the total curve turns red.
  panel_->setH(2, 650.0f);
  EXPECT_EQ(Shown(panel_->nmbHT), "700");
  EXPECT_EQ(panel_->nmbHT->BackColor(), kRed);
  EXPECT_EQ(panel_->nmbHT->ForeColor(), kWhite);
  EXPECT_EQ(panel_->chtGraph->PlotColor(3), kRed);

  // Thicker than the transition depth: nothing to say.
  panel_->setH(2, 2000.0f);
  // 50 + 2000 = 2050 mm is past the 2000 mm transition depth. The background goes back to the
  // button face and the total curve turns black.
  EXPECT_EQ(panel_->nmbHT->BackColor(), kButtonFace);
  EXPECT_EQ(panel_->chtGraph->PlotColor(3), kBlack);
}

// One freezing index, and whether the chart should accept it.
struct RangeCase {
  float ign;
  bool applies;
};

class FreezingIndexRange : public GelPanel, public ::testing::WithParamInterface<RangeCase> {};

// The accepted range is inclusive at both ends. Outside it, the chart, the required box and the
// result are all disabled, and the message is shown.
TEST_P(FreezingIndexRange, SixHundredToTwentyFourHundred) {
  ChartCase(1.0f, GetParam().ign);
  EXPECT_EQ(panel_->Calculate(), GetParam().applies);
  EXPECT_EQ(panel_->chtGraph->Enabled(), GetParam().applies);
  EXPECT_EQ(panel_->txtMessage->isHidden(), GetParam().applies);
  EXPECT_EQ(panel_->nmbHR->Enabled(), GetParam().applies);
  if (GetParam().applies) {
    const auto engine = Engine(1.0, GetParam().ign, {{50, 0}, {850, 0}, {1000, 1}});
    EXPECT_EQ(panel_->GelVRXObject()->HRequise(), engine->HRequise());
    // Htransition is in millimetres: the engine's transition depth in metres × 1000, kept as a
    // single.
    EXPECT_EQ(panel_->Htransition(), base::CSng(1000.0 * engine->HTransit()));
  } else {
    // The not-applicable list starts with a blank line even when no missing-data list comes before
    // it.
    EXPECT_EQ(panel_->Message(), "\r\nCharte non applicable:\r\n   -Requiert un indice de gel entre 600 et 2400°C·jours.");
    EXPECT_EQ(panel_->Htransition(), std::nullopt);
  }
}

// The case names come out as, for example, "IGN599_outside" and "IGN2400_applies".
INSTANTIATE_TEST_SUITE_P(Bounds, FreezingIndexRange,
                         ::testing::Values(RangeCase{599, false}, RangeCase{600, true}, RangeCase{2400, true},
                                           RangeCase{2401, false}),
    [](const ::testing::TestParamInfo<RangeCase>& info) {
      return "IGN" + std::to_string(static_cast<int>(info.param.ign)) + (info.param.applies ? "_applies" : "_outside");
    });

TEST_F(GelPanel, RoadFactorComparedAsStored) {
  // 0.95 is kept as a single, a hair below the double 0.95: it is still a road of
  // class 1, whose transition depth below 1200 °C·days is 2 m.
  Activate(0.95f, 1000.0f, {{"ESG-14", 50}, {"MG-112", 1850}, {"SOL-ML", 1000}});
  panel_->setFocused(true);
  // The float 0.95f is a hair below the double 0.95, yet the panel still uses the 2 m depth of the
  // lower band. TransitionDepth(1199, 0.95f, 0) is 2.0, while 1200 gives 2.25.
  EXPECT_EQ(panel_->Htransition(), 2000.0f);
  // FR() returns the stored factor widened. Narrowing it back gives exactly 0.95f, the value the
  // table is consulted with.
  EXPECT_EQ(modGelVRX::TransitionDepth(1000, static_cast<float>(*panel_->FR()), 0), 2.0f);
  // 1900 mm is then above the required thickness but above the frost's transitions.
  EXPECT_EQ(Shown(panel_->nmbHT), "1900");
  // 1900 mm meets the requirement but stays under the 2000 mm depth, so the result is cyan.
  EXPECT_EQ(panel_->nmbHT->BackColor(), kCyan);
}

TEST_F(GelPanel, ReferenceIndexForTheRangeAndTheDesignPoint) {
  // IGN 400 is below the chart; its reference index 1.143 × 400 + 220 is not.
  ChartCase(1.0f, 400.0f);
  // IGN 400 is outside 600 to 2400, so the chart does not apply while the normal index is
  // selected.
  EXPECT_FALSE(panel_->Calculate());
  // Selecting the reference index is a user choice: the index becomes 1.143 × 400 + 220 ≈ 677,
  // inside the range.
  panel_->optIG[1]->setChecked(true);
  EXPECT_TRUE(panel_->IsDirty());
  ASSERT_TRUE(panel_->Calculate());
  const Frimaz::GelVRX& g = *panel_->GelVRXObject();
  EXPECT_EQ(g.OptIG(), 1);
  // The required thickness still starts from IGN; the design point sits at IGR.
  const auto engine = Engine(1.0, 400.0, {{50, 0}, {850, 0}, {1000, 1}});
  // The required thickness is still computed from IGN 400; only the range check and the design
  // point use IGR.
  EXPECT_EQ(g.HRequise(), engine->HRequise());
  const controls::GraphTable& data = panel_->ChartData();
  // Row 4 holds a value only at the design point, so the last column with a row-4 value is that
  // point.
  int design = -1;
  for (int i = 0; i <= data.UpperColumn(); ++i)
    if (data.at(4, i)) design = i;
  ASSERT_GE(design, 0);
  EXPECT_EQ(*data.at(0, design), *g.IGR());
  // The design point's height is the structure's total thickness, 50 + 850.
  EXPECT_EQ(*data.at(4, design), 900.0);
}

// ---- The message ---------------------------------------------------------------------------

struct MessageCase {
  // The name of the test instance.
  const char* name;
  // Unset means the value was never pushed.
  std::optional<float> fr;
  std::optional<float> ign;
  // The rows are added from row 1 down, in this order.
  std::vector<gelvrx_test::Row> rows;
  // The whole expected message, with \r\n line ends.
  std::string message;
};

class MessageArea : public GelPanel, public ::testing::WithParamInterface<MessageCase> {};

// Everything is pushed before focus is given, so the single calculation on focus sees the whole
// case.
TEST_P(MessageArea, MissingThenNotApplicable) {
  const MessageCase& c = GetParam();
  panel_->setActivated(true);
  panel_->setFR(c.fr);
  panel_->setIGN(c.ign);
  std::int16_t row = 0;
  for (const auto& r : c.rows) Add(++row, r);
  panel_->setFocused(true);
  EXPECT_FALSE(panel_->Calculate());
  EXPECT_EQ(panel_->Message().toStdString(), c.message);
  EXPECT_FALSE(panel_->txtMessage->isHidden());
  // The text box shows the message with its \r\n line ends turned into \n.
  EXPECT_EQ(panel_->txtMessage->toPlainText(), QString::fromStdString(c.message).replace("\r\n", "\n"));
  EXPECT_FALSE(panel_->chtGraph->Enabled());
  // A missing input or a chart that does not apply is told in the panel only, never in a message
  // box.
  EXPECT_TRUE(messages_.empty());
}

// Each item of a list starts on a new line with three spaces and a dash.
const std::string kFR = "\r\n   -Type de route et classe de trafic. (Facteur FR)";
const std::string kFS = "\r\n   -Matériau, sol de support. (Facteur FS)";
const std::string kIGN = "\r\n   -Station météo. (Indice de gel normal)";
const std::string kStructure = "\r\n   -Structure de roulière. (Épaisseur totale actuelle)";
const std::string kRange = "\r\n   -Requiert un indice de gel entre 600 et 2400°C·jours.";
const std::string kSoilAbove = "\r\n   -Seule la dernière couche peut constituer un sol gélif.";
const std::string kLiquidity = "\r\n   -Invalide en présence d'un sol avec IL>0,9.";
const std::string kExcluded = "\r\n   -Invalide en présence d'une couche isolante ou non-autorisée.";

// The missing-data heading opens the message with no leading line break.
const std::string kMissing = "Données manquantes:";
// The leading \r\n separates this list from a missing-data list placed before it. On its own, it
// leaves the message starting with a blank line.
const std::string kNotApplicable = "\r\nCharte non applicable:";

// Missing items are listed in the order FR, FS, IGN, structure. An IGN of 0, a station not read
// yet, counts as missing like an unset one. A soil with nothing above it has an FS but still lacks
// a structure.
INSTANTIATE_TEST_SUITE_P(
    Lists, MessageArea,
    ::testing::Values(
        MessageCase{"NoObjectivesNoClimate", std::nullopt, std::nullopt,
                    {{"ESG-14", 50}, {"MG-112", 850}, {"SOL-ML", 1000}},
                    kMissing + kFR + kIGN},
        MessageCase{"NoLayer", 1.0f, 1000.0f, {}, kMissing + kFS + kStructure},
        MessageCase{"SoilOnly", 1.0f, 1000.0f, {{"SOL-ML", 1000}}, kMissing + kStructure},
        MessageCase{"FrostSusceptibleAboveTheSoil", 1.0f, 1000.0f,
                    {{"ESG-14", 50}, {"SOL-SM", 300}, {"SOL-ML", 1000}}, kNotApplicable + kSoilAbove},
        MessageCase{"HighLiquidityIndex", 1.0f, 1000.0f, {{"ESG-14", 50}, {"MG-112", 850}, {"SOL-ARGS", 1000}},
                    kNotApplicable + kLiquidity},
        MessageCase{"Insulation", 1.0f, 1000.0f,
                    {{"ESG-14", 50}, {"XPS-50", 50}, {"MG-112", 850}, {"SOL-ML", 1000}},
                    kNotApplicable + kExcluded},
        MessageCase{"BothLists", std::nullopt, 599.0f, {{"ESG-14", 50}, {"MG-112", 850}, {"SOL-ML", 1000}},
                    kMissing + kFR + kNotApplicable + kRange},
        MessageCase{"ClimateNotReadYet", 1.0f, 0.0f, {{"ESG-14", 50}, {"MG-112", 850}, {"SOL-ML", 1000}},
                    kMissing + kIGN}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

// ---- Chart ---------------------------------------------------------------------------------

TEST_F(GelPanel, ChartPointsCurvesAndScale) {
  // A design index equal to a grid value takes the place of the next one.
  ChartCase(1.0f, 1200.0f);
  // The grid runs from 600 to 2400 in steps of 10, which is 181 columns, plus one column for the
  // design point: 182 columns, indices 0 to 181.
  const controls::GraphTable& data = panel_->ChartData();
  ASSERT_EQ(data.UpperColumn(), 181);
  ASSERT_EQ(data.UpperRow(), 4);
  // At 1200 the grid column is (1200 − 600) / 10 = 60. The design point is placed right after it,
  // at 61, and each later grid value moves one column right, so 2400 ends in column 181.
  const int at = (1200 - 600) / 10;
  EXPECT_EQ(*data.at(0, at), 1200.0);
  EXPECT_EQ(*data.at(0, at + 1), 1200.0);
  EXPECT_EQ(*data.at(4, at + 1), 900.0);
  EXPECT_EQ(*data.at(0, at + 2), 1210.0);
  EXPECT_EQ(*data.at(0, 0), 600.0);
  EXPECT_EQ(*data.at(0, 181), 2400.0);
  int designPoints = 0;
  // Every column is checked against the formulas. Row 1 is the base curve, row 2 is the base × FR
  // × FS, and row 3 is the transition depth in millimetres.
  for (int i = 0; i <= 181; ++i) {
    const double x = *data.at(0, i);
    if (data.at(4, i)) ++designPoints;
    const double base = modGelVRX::BaseThickness(static_cast<float>(x));
    EXPECT_EQ(*data.at(1, i), base) << i;
    EXPECT_EQ(*data.at(2, i), base * 1.0 * 1.0) << i;  // FR 1, FS 1, FP not applied
    const float P = modGelVRX::TransitionDepth(static_cast<std::int16_t>(x), 1.0f, 0);
    EXPECT_EQ(*data.at(3, i), static_cast<double>(base::CSng(1000.0 * P))) << i;
  }
  EXPECT_EQ(designPoints, 1);
  // The transition depth steps from 2000 mm before 1200 to 2250 mm at 1200, and ends at 2500 mm at
  // 2400.
  EXPECT_EQ(*data.at(3, at - 1), 2000.0);
  EXPECT_EQ(*data.at(3, at), 2250.0);
  EXPECT_EQ(*data.at(3, 181), 2500.0);
  // Ticks: 150 × round(max(900, 2500) / 9 / 150).
  EXPECT_EQ(panel_->chtGraph->VerticalTickIntervalAxis1(), 300.0);
  EXPECT_EQ(panel_->chtGraph->HorizontalTickInterval(), 300.0);
  EXPECT_EQ(panel_->chtGraph->Title(), "Protection partielle et transitions");
  EXPECT_EQ(panel_->chtGraph->Axis1Title(), "Épaisseur (mm)");
  EXPECT_EQ(panel_->chtGraph->HorizontalAxisTitle(), "Indice de gel normal (°C x jour)");
  EXPECT_EQ(panel_->chtGraph->Legend(0), "Courbe de base");
  EXPECT_EQ(panel_->chtGraph->Legend(1), "Partiel requis");

  // A soil of varying frost susceptibility: no base or required curve, a red P curve,
  // and the transition depth as required thickness.
  Click(panel_->chkHomogene);
  // Unchecking the box sets a soil of varying frost susceptibility in the object.
  ASSERT_FALSE(panel_->chkHomogene->isChecked());
  EXPECT_FALSE(panel_->GelVRXObject()->SolHomogene());
  for (int i = 0; i <= 181; ++i) {
    EXPECT_FALSE(data.at(1, i).has_value());
    EXPECT_FALSE(data.at(2, i).has_value());
  }
  EXPECT_EQ(panel_->chtGraph->PlotColor(2), kRed);
  // With a varying soil, the required thickness becomes the transition depth at IGN 1200, 2250 mm.
  // HT 900 falls short of it, so the result is red.
  EXPECT_EQ(Shown(panel_->nmbHR), "2250");
  EXPECT_EQ(panel_->nmbHT->BackColor(), kRed);
}

TEST_F(GelPanel, ChartWithoutValidResultsHasOnlyTheTransitions) {
  ChartCase(1.0f, 599.0f);
  const controls::GraphTable& data = panel_->ChartData();
  // Without a design point, no column is taken by it, so column 181 holds the next grid value,
  // 2410.
  EXPECT_EQ(*data.at(0, 181), 2410.0);  // no design point: the grid runs one step further
  for (int i = 0; i <= 181; ++i) {
    EXPECT_FALSE(data.at(1, i) || data.at(2, i) || data.at(4, i)) << i;
    EXPECT_TRUE(data.at(3, i).has_value());
  }
  // Pending paint events are processed so that the screenshot shows the message and the chart as
  // they now stand.
  QApplication::processEvents();
  test_support::SaveScreen(panel_.get(), "gel1994-message");
}

TEST(GelVRXFormulas, BaseThicknessAndTransitionTable) {
  // Below zero, at zero and at a small index like 6, the base thickness is 0, not negative.
  EXPECT_EQ(std::lround(modGelVRX::BaseThickness(1000.0f)), 858);
  EXPECT_EQ(modGelVRX::BaseThickness(6.0f), 0.0f);
  EXPECT_EQ(modGelVRX::BaseThickness(0.0f), 0.0f);
  EXPECT_EQ(modGelVRX::BaseThickness(-5.0f), 0.0f);
  struct Case {
    std::int16_t ig;
    float fr;
    std::int16_t roadClass;
    float depth;
  };
  // Each case is a freezing index, a road factor and a road class, with the depth in metres they
  // must give. The first five show the band edges at 1200 for FR 0.95 and at 1700 between FR 0.84
  // and 0.9.
  for (const Case& c : {Case{1199, 0.95f, 0, 2.0f}, Case{1200, 0.95f, 0, 2.25f}, Case{1700, 0.84f, 0, 2.0f},
                        Case{1699, 0.85f, 0, 2.0f}, Case{1700, 0.9f, 0, 2.25f}, Case{1000, 0.0f, 1, 2.0f},
                        Case{2000, 1.0f, 3, 2.0f}, Case{1500, 0.5f, 7, 1.8f}})
    EXPECT_EQ(modGelVRX::TransitionDepth(c.ig, c.fr, c.roadClass), c.depth) << c.ig << " " << c.fr;
  // Whole indices for the table: halves to even, held within 16 bits.
  EXPECT_EQ(modGelVRX::WholeIndex(1200.5), 1200);
  // 1200.5 rounds to 1200 and 1201.5 to 1202: halves go to the even neighbour. Values above the
  // 16-bit range are held at 32767, and an unset index gives 0.
  EXPECT_EQ(modGelVRX::WholeIndex(1201.5), 1202);
  EXPECT_EQ(modGelVRX::WholeIndex(40000.0), 32767);
  EXPECT_EQ(modGelVRX::WholeIndex(std::nullopt), 0);
}

// ---- Focus, modified flag, activation ------------------------------------------------------

TEST_F(GelPanel, CalculatesOnlyWhileFocused) {
  // The panel is activated but not focused, so the out-of-range index 599 is not yet checked.
  Activate(1.0f, 599.0f, {{"ESG-14", 50}, {"MG-112", 850}, {"SOL-ML", 1000}});
  EXPECT_TRUE(panel_->txtMessage->isHidden()) << "nothing calculated yet";
  panel_->setFocused(true);
  // Taking the focus triggers the calculation, which reports that 599 is out of range.
  EXPECT_FALSE(panel_->txtMessage->isHidden());
  panel_->setFocused(false);
  panel_->setIGN(1000.0f);
  // Out of focus, the panel does not recalculate: the stale message stays after IGN 1000 is
  // pushed.
  EXPECT_FALSE(panel_->txtMessage->isHidden()) << "not in view: no calculation";
  panel_->setFocused(true);
  // Regaining focus recalculates with IGN 1000, which applies, so the message is hidden.
  EXPECT_TRUE(panel_->txtMessage->isHidden());
  panel_->setIGN(2401.0f);
  EXPECT_FALSE(panel_->txtMessage->isHidden()) << "in view: a pushed value calculates";
}

TEST_F(GelPanel, OnlyTheUsersChoicesMarkItModified) {
  ChartCase();
  // Pushed values, even those that make the panel change its own boxes, are not the
  // user's: a soil with a high liquidity index unchecks the liquidity box.
  Add(3, {"SOL-ARGS", 1000});
  // A soil with a high liquidity index makes the panel uncheck the box itself. This is not a user
  // choice and does not set the flag.
  EXPECT_FALSE(panel_->chkILfaible->isChecked());
  panel_->setH(1, 60.0f);
  panel_->setFR(0.9f);
  panel_->setIGN(1100.0f);
  Add(3, {"SOL-ML", 1000});
  EXPECT_TRUE(panel_->chkILfaible->isChecked());
  EXPECT_FALSE(panel_->IsDirty());

  // The liquidity box shows the layers whatever the user clicks.
  Click(panel_->chkILfaible);
  // The box follows the layers: the soil now in place has a low index, so the click leaves it
  // checked. The click still counts as the user's and sets the flag.
  EXPECT_TRUE(panel_->chkILfaible->isChecked());
  EXPECT_TRUE(panel_->GelVRXObject()->ILfaible());
  EXPECT_TRUE(panel_->IsDirty());

  // Saving clears the modified flag.
  ASSERT_TRUE(panel_->XMLSave().has_value());
  EXPECT_FALSE(panel_->IsDirty());
  Click(panel_->chkHomogene);
  EXPECT_TRUE(panel_->IsDirty());
  // Deactivating discards the panel's state, and with it the flag. Activating again starts clean.
  panel_->setActivated(false);
  EXPECT_FALSE(panel_->IsDirty());
  panel_->setActivated(true);
  EXPECT_FALSE(panel_->IsDirty());
}

// The panel was never activated. Every push below must leave no object, no result and no modified
// flag.
TEST_F(GelPanel, NotActivatedIgnoresEveryPush) {
  panel_->setFocused(true);
  panel_->setFR(1.0f);
  panel_->setIGN(1000.0f);
  Add(1, {"ESG-14", 50});
  panel_->setH(1, 80.0f);
  panel_->LayerDelete(1);
  // No object exists until the panel is activated.
  EXPECT_EQ(panel_->GelVRXObject(), nullptr);
  EXPECT_FALSE(panel_->Calculate());
  EXPECT_FALSE(panel_->XMLSave().has_value());
  EXPECT_EQ(panel_->Htransition(), std::nullopt);
  EXPECT_EQ(panel_->SeekLayerThickness(1, 100, 800, 25).H, 0.0f);
  EXPECT_EQ(panel_->FR(), std::nullopt);
  EXPECT_FALSE(panel_->IsDirty());
  for (QWidget* w : std::initializer_list<QWidget*>{panel_->nmbFR, panel_->nmbFS, panel_->nmbHR, panel_->nmbHT,
                                                    panel_->chkFP, panel_->chkHomogene, panel_->chkILfaible})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

  // Activated anew: a fresh object with the method's defaults.
  ChartCase();
  // The user's index choice and favourable-conditions click are made, then the panel is activated
  // again. The test expects these choices and the layers to be replaced by a fresh object.
  panel_->optIG[1]->setChecked(true);
  Click(panel_->chkFP);
  panel_->setActivated(true);
  const Frimaz::GelVRX& g = *panel_->GelVRXObject();
  EXPECT_EQ(g.OptIG(), 0);
  // The favourable factor starts at 0.85, stored as a single, but is not applied until chosen.
  EXPECT_EQ(g.FP(), static_cast<double>(0.85f));
  EXPECT_FALSE(g.chkFP());
  EXPECT_EQ(g.NbLayers(), 0);
  EXPECT_FALSE(panel_->chkFP->isChecked());
  EXPECT_TRUE(panel_->optIG[0]->isChecked());
}

TEST_F(GelPanel, CalculationErrorShownOncePerFailure) {
  ChartCase();
  ASSERT_TRUE(panel_->Calculate());
  // A factor the thickness cannot carry: the calculation fails.
  panel_->setFR(1e38f);
  // While focused, the new FR recalculates at once. The overflow is reported in one warning box.
  ASSERT_EQ(messages_.size(), 1u);
  // It names what could not be computed, and the factor that kept it from being.
  EXPECT_EQ(messages_[0].text, QStringLiteral("Le calcul de la protection contre le gel ne peut se faire : l'épaisseur "
                                              "requise (FR = 1E+38, IGN = %1) : Dépassement de capacité.")
                                   .arg(QLocale().toString(1000)));
  EXPECT_EQ(messages_[0].title, "GelVRX");
  EXPECT_EQ(messages_[0].icon, MsgIcon::Warning);
  // The error label stays visible until a calculation succeeds.
  EXPECT_FALSE(panel_->lblError->isHidden());
  // The last results stay; a search and the editor's reads run the calculation again
  // without repeating the message.
  EXPECT_EQ(Shown(panel_->nmbHR), "858");
  // A thickness search and Htransition both recalculate. They fail on the same overflow, give
  // empty results and raise no second box.
  EXPECT_EQ(panel_->SeekLayerThickness(2, 150, 1500, 50).H, 0.0f);
  EXPECT_EQ(panel_->Htransition(), std::nullopt);
  EXPECT_EQ(messages_.size(), 1u);

  panel_->setFR(1.0f);
  // A valid FR recalculates successfully and hides the error label.
  EXPECT_TRUE(panel_->lblError->isHidden());
  EXPECT_TRUE(panel_->Calculate());
  panel_->setFR(1e38f);
  // A success between two failures resets the report, so the next failure shows a box again.
  EXPECT_EQ(messages_.size(), 2u) << "a new failure is reported again";
}

TEST_F(GelPanel, ReadOnlyBoxesShowAnySoilFactor) {
  // The C locale is used so the factor is shown with a decimal point.
  const test_support::CLocaleUser user;  // the factor shown with a decimal point
  Activate(1.0f, 1000.0f, {{"ESG-14", 50}, {"MG-112", 850}});
  // The third field is the soil factor, as the FS box check below shows. The read-only box must
  // show 2.5 without raising any message.
  panel_->LayerAdd(3, Record("ARGILE-X", 1, 2.5, 0.1), LayerValues{1000});
  panel_->setFocused(true);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(Shown(panel_->nmbFS), "2.50");
  EXPECT_EQ(panel_->nmbFS->Value().toFloat(), 2.5f);
  const auto engine = Engine(1.0, 1000.0, {{50, 0}, {850, 0}, {1000, 2.5f}});
  EXPECT_EQ(panel_->GelVRXObject()->HRequise(), engine->HRequise());
}

// ---- Captions and picture ------------------------------------------------------------------

TEST_F(GelPanel, CaptionsTooltipsAndPicture) {
  // The French Canadian locale makes numbers show with a decimal comma.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
  ChartCase();
  // A null text means the widget has no text property to check, only its tooltip.
  const struct {
    QWidget* widget;
    const char* text;
    const char* toolTip;
  } expected[] = {
      {panel_->chkILfaible, "Indice de liquidité (IL) < 0,9",
       "La norme de 1994 ne s'applique pas aux sols avec un indice de liquidité supérieur à 0,9"},
      {panel_->chkHomogene, "Sol de gélivité uniforme",
       "Il faut augmenter la protection contre le gel lorsque le sol est de gélivité variable"},
      {panel_->chkFP, "Remblai, nappe éloignée ou autre condition favorable",
       "La protection requise peut être diminuée de 15% lorsque le concepteur juge que les conditions sont "
       "suffisamment favorables"},
      {panel_->lblFR, "FR", "Facteur de correction pour le type de route"},
      {panel_->lblFS, "FS", "Facteur de correction pour le type de sol"},
      {panel_->nmbFR, nullptr, "Facteur de correction pour le type de route"},
      {panel_->nmbFS, nullptr, "Facteur de correction pour le type de sol"},
      {panel_->lblHR[0], "Requise", "Épaisseur totale requise (Critère Gel 1994)"},
      {panel_->lblHR[1], "R", ""},
      {panel_->lblHR[2], "(mm)", ""},
      {panel_->lblHT[0], "T", ""},
      {panel_->lblHT[1], "(mm)", ""},
      {panel_->lblHT[2], "Actuelle", "Épaisseur totale de la roulière (mm)"},
      {panel_->lblTotalThickness, "Épaisseur totale     (mm)", ""},
      {panel_->lblError, "Erreur", "Une erreur s'est produite durant le calcul. Les résultats sont inexacts."},
      {panel_->lblHB[0], "H", ""},
      {panel_->lblHB[1], "B", ""},
      {panel_->nmbHB, nullptr, "Épaisseur de protection de base en mm"},
      {panel_->lblFP, "FP", "Facteur de conditions favorables"},
      {panel_->optIG[0], "Calculer à partir de IGn", ""},
      {panel_->optIG[1], "Calculer à partir de IGr", ""},
      {panel_->lblPrmGelVRX, "Choix de l'indice de gel", ""},
  };
  for (const auto& e : expected) {
    if (e.text) {
      // Reading the "text" property works for check boxes, labels and radio buttons alike.
      const QString text = e.widget->property("text").toString();
      EXPECT_EQ(text, QString::fromUtf8(e.text)) << e.widget->objectName().toStdString();
    }
    EXPECT_EQ(e.widget->toolTip(), QString::fromUtf8(e.toolTip)) << e.widget->objectName().toStdString();
  }
  // The hidden frames and the parameters frame are not part of the visible panel.
  EXPECT_EQ(panel_->fraInvisibles->title(), "Invisibles");
  EXPECT_TRUE(panel_->fraInvisibles->isHidden());
  EXPECT_TRUE(panel_->fraParameters->isHidden());
  EXPECT_TRUE(controls::HasKeypadDecimalKey(panel_.get()));
  panel_->ShowParameters(true);
  // Asking to show the parameters leaves their frame hidden.
  EXPECT_TRUE(panel_->fraParameters->isHidden());

  // French numbers on screen.
  panel_->setFR(0.95f);
  // Under the French locale the factor is shown with a comma.
  EXPECT_EQ(Shown(panel_->nmbFR), "0,95");
  panel_->setFR(1.0f);
  test_support::SaveScreen(panel_.get(), "gel1994-panneau");
}

}  // namespace
