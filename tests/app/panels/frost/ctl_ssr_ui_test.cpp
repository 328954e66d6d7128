// The frost simulation panel driven as the project editor drives it: activation, the
// calculation and its result codes, the options, the admissible heave, the thickness
// search, the layer table and the user levels.

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "app/core/storage/text_test_support.h"
#include "base/error.h"
#include "controls/num_box.h"
#include "controls/ole_color.h"
#include "controls/tagged_number.h"
#include "controls/up_down_num_box.h"
#include "core/platform/documents.h"
#include "core/storage/globals.h"
#include "core/storage/settings.h"
#include "cryomod/design_rules.h"
#include "cryomod/ssr.h"
#include "panels/frost/ssr_rules.h"
#include "project/ctl_project.h"
#include "editors/frm_edit_data.h"
#include "report/report_database.h"
#include "shell/program_panels.h"
#include "ssr_fixture.h"
#include "support/case_names.h"
#include "support/project_widgets.h"
#include "support/raised.h"
#include "support/screens.h"

namespace {

using ssrtest::PanelFixture;
using ssrtest::ScriptedEngine;

constexpr std::int32_t kButtonFace = controls::kSysButtonFace;
constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kOrange = 33023;
constexpr std::int32_t kRed = 255;

// Test base that adds two helpers to PanelFixture: one seeds materials by copying a row of the
// materials table, the other types into a number box as a user would.
class PanelTest : public PanelFixture {
 protected:
  /// A material of the test: a copy of `from` under `key` with columns changed.
  void CloneMaterial(const QString& from, const QString& key, const QString& setClause = QString(),
                     const QVariantList& values = {}) {
    // The temporary copy is dropped first, so a copy left behind by an earlier call cannot make
    // the CREATE below fail.
    core::Execute(conn_, "DROP TABLE IF EXISTS temp.clone");
    // Copies every column of the source row into a temporary table, so the final INSERT ... SELECT
    // * lines up column for column with Materiaux. If `from` matches no row, the copy is empty and
    // nothing is inserted.
    core::Execute(conn_, "CREATE TEMP TABLE clone AS SELECT * FROM Materiaux WHERE Cle = ?", {from});
    // Values are bound in order: first those for the `?` in setClause, then the new key for the
    // `Cle = ?` added last. For example, "SsInitial = ?, SsMax = ?" with two values becomes "SET
    // SsInitial = ?, SsMax = ?, Cle = ?", bound as value, value, key. An empty setClause leaves
    // only "SET Cle = ?".
    QVariantList all = values;
    all << key;
    core::Execute(conn_, "UPDATE temp.clone SET " + (setClause.isEmpty() ? QString() : setClause + ", ") + "Cle = ?",
                  all);
    core::Execute(conn_, "INSERT INTO main.Materiaux SELECT * FROM temp.clone");
    core::Execute(conn_, "DROP TABLE temp.clone");
  }

  // Focus and select-all make the typed text replace what the box shows instead of appending to
  // it. Return commits the entry, and the tests rely on that to reach the panel's change handling.
  // The text uses the box's decimal comma, as in "0,05".
  void TypeInto(NumBox* box, const QString& text) {
    box->TextBox()->setFocus();
    box->TextBox()->selectAll();
    QTest::keyClicks(box->TextBox(), text);
    QTest::keyClick(box->TextBox(), Qt::Key_Return);
  }
};

// ---- Activation --------------------------------------------------------------------------------

TEST_F(PanelTest, ActivationGivesThePanelsDefaultsAndDeactivationForgetsEverything) {
  // MakePanel() with no argument gives an activated panel with a simulation. MakePanel(false) is
  // used below for a switched-off module.
  ctlSSRui& p = MakePanel();
  Cryomod::SSR& s = *p.Simulation();
  EXPECT_FLOAT_EQ(s.GradTplusInitial(), 3.15f);  // not the engine's own 3.1522
  EXPECT_TRUE(s.AutoGradTplusInitial());
  EXPECT_EQ(s.optGradTplus(), Cryomod::SSRGradNordavie);
  EXPECT_FLOAT_EQ(s.DefaultFrozenSoilsTemp(), -3.0f);
  EXPECT_FLOAT_EQ(s.FilterTp(), 0.0f);
  EXPECT_TRUE(s.UseIteration());
  EXPECT_TRUE(s.UseHeaveInZeff());
  EXPECT_FALSE(s.UseHeatCapacity());
  EXPECT_FALSE(s.UseDifusivity());
  // The checked radio button is the one whose index is the option value minus one. The options
  // test checks this same rule for every step.
  EXPECT_TRUE(ssrtest::Ui(p).optGradTp[1]->isChecked());
  EXPECT_TRUE(ssrtest::Ui(p).chkAutoGradTpInit->isChecked());
  // The initial-gradient box stays disabled while the automatic gradient is checked.
  EXPECT_FALSE(ssrtest::Ui(p).udnGradTplusInitial->isEnabled());
  // The defaults set at activation do not count as edits.
  EXPECT_FALSE(p.IsDirty());

  // WorkedProject pushes a complete project. Focus then lets a typed value count as a user edit,
  // which is what marks the panel dirty.
  WorkedProject();
  p.setFocused(true);
  TypeInto(ssrtest::Ui(p).nmbhadmis, "0,05");
  EXPECT_TRUE(p.IsDirty());

  // Deactivation drops the simulation. After it, every accessor answers empty or zero, the boxes
  // are disabled, XMLSave refuses and the thickness search answers 0 instead of raising.
  p.setActivated(false);
  EXPECT_EQ(p.Simulation(), nullptr);
  EXPECT_FALSE(p.IsDirty());
  EXPECT_FALSE(p.hadmis());
  EXPECT_FALSE(p.FR());
  EXPECT_FALSE(p.H(1));
  EXPECT_FALSE(ssrtest::Ui(p).udnMVsec[1]->isEnabled());
  EXPECT_FALSE(ssrtest::Ui(p).nmbhadmis->isEnabled());
  EXPECT_FALSE(p.XMLSave());
  EXPECT_EQ(p.SeekLayerThickness(3, 100, 500, 10).H, 0.0f);
}

TEST_F(PanelTest, AModuleSwitchedOffTakesNothingAndAnswersEmpty) {
  // With the module off, every setter below is ignored rather than stored. The getters that follow
  // answer as if nothing had been pushed.
  ctlSSRui& p = MakePanel(false);
  p.SetCLMData(ssrtest::QuebecWinter());
  p.sethadmis(0.04);
  p.setFR(0.9f);
  p.LayerAdd(1, Material("MG-20"), LayerValues{250, 0.35f, 2.25f, 0.04f});
  p.setH(1, 300);
  p.setMVsec(1, 2.0f);
  p.setFocused(true);
  EXPECT_EQ(p.Simulation(), nullptr);
  EXPECT_FALSE(p.hadmis());
  EXPECT_FALSE(p.FR());
  EXPECT_FALSE(p.H(1));
  EXPECT_EQ(p.MVsec(1), 0.0f);
  EXPECT_FALSE(p.IsDirty());
  EXPECT_EQ(p.SeekLayerThickness(1, 100, 500, 10).H, 0.0f);
  EXPECT_FALSE(p.XMLSave());
  // None of the calls on a switched-off panel shows a message.
  EXPECT_TRUE(messages_.empty());
}

TEST_F(PanelTest, RowsWithoutALayerAnswerWithoutAnError) {
  ctlSSRui& p = MakePanel();
  AddLayer(1, "MG-20", 250);
  // Only row 1 holds a layer, so rows 2 and 8 have no key in the simulation.
  for (std::int16_t row : {2, 8}) {
    // RaisedNumber gives 0 when the block raises nothing. On an empty row the getters answer empty
    // or zero, and the setters and LayerDelete do nothing without an error.
    EXPECT_EQ(testsupport::RaisedNumber([&] {
                EXPECT_FALSE(p.H(row));
                EXPECT_EQ(p.MVsec(row), 0.0f);
                EXPECT_EQ(p.FrEau(row), 0.0f);
                p.setH(row, 100);
                p.setMVsec(row, 2.0f);
                p.setFrEau(row, 0.1f);
                p.LayerDelete(row);
              }),
              0)
        << row;
  }
  // The calls on empty rows changed nothing: one layer remains, still at its 250 thickness.
  EXPECT_EQ(p.Simulation()->NbLayers(), 1);
  EXPECT_FLOAT_EQ(*p.H(1), 250.0f);
}

TEST_F(PanelTest, FocusShowsTheResultWindowAndRecalculates) {
  ctlSSRui& p = MakePanel();
  WorkedProject();
  EXPECT_FALSE(p.ResultsValid());  // pushes alone do not calculate
  p.setFocused(true);
  EXPECT_TRUE(p.ResultsValid());
  // The panel is shown so that the result window, a separate widget, can follow its visibility.
  p.show();
  ssrtest::Ui(p).chkShowGraph->click();
  ASSERT_NE(p.ResultsWindow(), nullptr);
  EXPECT_TRUE(p.ResultsWindow()->isVisible());
  // Losing focus hides the window but keeps it. Regaining focus shows the same window again.
  p.setFocused(false);
  EXPECT_FALSE(p.ResultsWindow()->isVisible());
  p.setFocused(true);
  EXPECT_TRUE(p.ResultsWindow()->isVisible());
  // Unchecking the graph box destroys the window, so ResultsWindow() becomes null rather than
  // merely hidden.
  ssrtest::Ui(p).chkShowGraph->click();
  EXPECT_EQ(p.ResultsWindow(), nullptr);
}

TEST_F(PanelTest, APanelMadeLowerThanItsMinimumSpringsBack) {
  ctlSSRui& p = MakePanel();
  // Resizing to 100 pixels high is undone. The height snaps back to lround(4035 / 15.0), which is
  // 269.
  p.resize(900, 100);
  EXPECT_EQ(p.height(), static_cast<int>(std::lround(4035 / 15.0)));
}

// ---- The calculation ---------------------------------------------------------------------------

struct CodeCase {
  // The engine code a case scripts. The fields below give the expected state: the MVsec box of row
  // 1, the depth and heave result boxes, ResultsValid, and the error label together with a single
  // warning message.
  Cryomod::SSRCalcResults code;
  bool rowsEnabled;
  bool resultsEnabled;
  bool resultsValid;
  bool errorShown;
};

class ResultCodeTest : public PanelTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(ResultCodeTest, EachCodeOfTheEngineSetsRowsResultsAndError) {
  const CodeCase c = GetParam();
  ctlSSRui& p = MakePanel();
  AddLayer(1, "MG-20", 250);
  p.sethadmis(0.04);
  ScriptedEngine& engine = Script();
  // Each run returns the case's code. The heave and depth are fixed, so the result boxes have
  // numbers whenever they are filled.
  engine.calculate = [&](Cryomod::SSR&) { return c.code; };
  engine.heave = [](Cryomod::SSR&) { return 0.03; };
  engine.depth = [](Cryomod::SSR&) { return 1.2; };
  p.setFocused(true);
  EXPECT_EQ(ssrtest::Ui(p).udnMVsec[1]->isEnabled(), c.rowsEnabled);
  EXPECT_EQ(ssrtest::Ui(p).nmbZ->isEnabled(), c.resultsEnabled);
  EXPECT_EQ(ssrtest::Ui(p).nmbh->isEnabled(), c.resultsEnabled);
  EXPECT_EQ(p.ResultsValid(), c.resultsValid);
  EXPECT_EQ(ssrtest::Ui(p).lblError->isVisibleTo(&p), c.errorShown);
  // An admissible heave is set, so its box and the filter box stay enabled whatever the code. The
  // next test shows that without one they are disabled.
  EXPECT_TRUE(ssrtest::Ui(p).nmbhadmis->isEnabled());
  EXPECT_TRUE(ssrtest::Ui(p).nmbFilterTp->isEnabled());
  // ASSERT rather than EXPECT, so messages_[0] below is only read when exactly one message exists.
  ASSERT_EQ(messages_.size(), c.errorShown ? 1u : 0u);
  if (c.errorShown) {
    EXPECT_EQ(messages_[0].text, "Une erreur s'est produite dans l'algorithme de calcul de la méthode SSR.");
    EXPECT_EQ(messages_[0].title, "SSR");
    EXPECT_EQ(messages_[0].icon, MsgIcon::Warning);
    // A failed run never reached the end where the depth and the heave are taken: nothing
    // is shown for them, rather than the 0 of a record begun again.
    EXPECT_FALSE(ssrtest::Ui(p).nmbZ->Value().isValid());
    EXPECT_FALSE(ssrtest::Ui(p).nmbh->Value().isValid());
  }
}

// Read across a row of the table: scrNothing disables the rows yet keeps results enabled and
// valid. scrClimateDataMissing keeps the rows showing their layers but gives no results. Only
// scrError shows the label and a message.
INSTANTIATE_TEST_SUITE_P(Codes, ResultCodeTest,
                         ::testing::Values(CodeCase{Cryomod::scrSuccess, true, true, true, false},
                                           CodeCase{Cryomod::scrNothing, false, true, true, false},
                                           CodeCase{Cryomod::scrDataMissing, false, false, false, false},
                                           CodeCase{Cryomod::scrLayersMissing, false, false, false, false},
                                           CodeCase{Cryomod::scrClimateDataMissing, true, false, false, false},
                                           CodeCase{Cryomod::scrLayersResultsInvalid, true, false, false, false},
                                           CodeCase{Cryomod::scrError, true, false, false, true}),
    [](const ::testing::TestParamInfo<CodeCase>& info) -> std::string {
      // Each listed code is named after its enumerator, so the test names read as the codes.
      switch (info.param.code) {
        case Cryomod::scrSuccess: return "scrSuccess";
        case Cryomod::scrNothing: return "scrNothing";
        case Cryomod::scrDataMissing: return "scrDataMissing";
        case Cryomod::scrLayersMissing: return "scrLayersMissing";
        case Cryomod::scrClimateDataMissing: return "scrClimateDataMissing";
        case Cryomod::scrLayersResultsInvalid: return "scrLayersResultsInvalid";
        case Cryomod::scrError: return "scrError";
      }
      // A code not in the switch still gets a unique name from its number.
      return "Code" + std::to_string(static_cast<int>(info.param.code));
    });

TEST_F(PanelTest, WithoutAdmissibleHeaveNothingOfTheHeaveIsUsableWhateverTheCode) {
  // Three codes, from success to error, each on a new panel made inside the loop.
  for (Cryomod::SSRCalcResults code : {Cryomod::scrSuccess, Cryomod::scrNothing, Cryomod::scrError}) {
    ctlSSRui& p = MakePanel();
    AddLayer(1, "MG-20", 250);
    // Removing the admissible heave disables its own box, the filter box, gradient option 0 and
    // both result boxes whatever the engine returns. The search then answers 0 and leaves row 1 at
    // 250.
    p.sethadmis(std::nullopt);
    Script().calculate = [code](Cryomod::SSR&) { return code; };
    p.setFocused(true);
    EXPECT_FALSE(ssrtest::Ui(p).nmbhadmis->isEnabled()) << code;
    EXPECT_FALSE(ssrtest::Ui(p).nmbFilterTp->isEnabled()) << code;
    EXPECT_FALSE(ssrtest::Ui(p).optGradTp[0]->isEnabled()) << code;
    EXPECT_FALSE(ssrtest::Ui(p).nmbZ->isEnabled()) << code;
    EXPECT_FALSE(ssrtest::Ui(p).nmbh->isEnabled()) << code;
    EXPECT_EQ(p.SeekLayerThickness(1, 100, 500, 10).H, 0.0f);
    EXPECT_FLOAT_EQ(*p.H(1), 250.0f);
  }
}

TEST_F(PanelTest, TheRealEngineGivesEachCodeFromWhatThePanelHolds) {
  ctlSSRui& p = MakePanel();
  p.sethadmis(0.04);
  p.setFocused(true);  // 2: nothing at all
  EXPECT_FALSE(p.ResultsValid());
  EXPECT_FALSE(ssrtest::Ui(p).nmbZ->isEnabled());

  AddLayer(1, "MG-20", 250);  // 4: layers, no climate: the rows show the layer
  AddLayer(2, "SOL-SM", 1000);
  EXPECT_FALSE(p.ResultsValid());
  EXPECT_TRUE(ssrtest::Ui(p).udnMVsec[1]->isEnabled());
  // The row shows the layer as soon as it is added, although no result is valid yet: 2.25 is the
  // dry density the layer holds.
  EXPECT_FLOAT_EQ(ssrtest::Ui(p).udnMVsec[1]->Value().toFloat(), 2.25f);
  EXPECT_FALSE(ssrtest::Ui(p).nmbZ->isEnabled());

  p.SetCLMData(ssrtest::QuebecWinter());  // 1
  EXPECT_TRUE(p.ResultsValid());
  EXPECT_TRUE(ssrtest::Ui(p).nmbZ->isEnabled());
  // The depth box shows the engine's frost penetration unrounded, so an exact double comparison
  // holds.
  EXPECT_DOUBLE_EQ(ssrtest::Ui(p).nmbZ->Value().toDouble(), p.Simulation()->SSRDataObject().FrostPenetration());
  p.Calculate();  // 0 after a success: still valid
  EXPECT_TRUE(p.ResultsValid());

  // Deleting rows 1 and 2 removes both layers. The rows then go disabled even though the climate
  // is still there.
  p.LayerDelete(1);
  p.LayerDelete(2);  // 3: climate, no layer
  EXPECT_FALSE(p.ResultsValid());
  EXPECT_FALSE(ssrtest::Ui(p).udnMVsec[1]->isEnabled());

  // 5: a layer with no valid conductivity, shown orange.
  p.setFocused(false);
  // OptKf 0 makes Kf a constant, and -1 is not a usable conductivity. Only the Kf box of row 1
  // turns orange, while Ku keeps the button face.
  core::Execute(conn_, "UPDATE Materiaux7 SET OptKf = 0, Kf = -1 WHERE Cle = 'MG-20'");
  AddLayer(1, "MG-20", 250);
  AddLayer(2, "SOL-SM", 1000);
  p.setFocused(true);
  EXPECT_FALSE(p.ResultsValid());
  EXPECT_TRUE(ssrtest::Ui(p).udnMVsec[1]->isEnabled());
  EXPECT_EQ(ssrtest::Ui(p).nmbKf[1]->BackColor(), kOrange);
  EXPECT_EQ(ssrtest::Ui(p).nmbKu[1]->BackColor(), kButtonFace);
  // An invalid layer result shows colours, not a message.
  EXPECT_TRUE(messages_.empty());
}

TEST_F(PanelTest, AFailedRunIsReportedOnlyForARecalculationTheUserStarted) {
  ctlSSRui& p = MakePanel();
  WorkedProject();
  ScriptedEngine& engine = Script();
  engine.calculate = [](Cryomod::SSR&) { return Cryomod::scrError; };
  engine.seek = [](Cryomod::SSR&, std::int16_t, float, float, float) { return 300.0f; };
  engine.heave = [](Cryomod::SSR&) { return 0.01; };

  // Saving, printing to the report database and the thickness search all go through with a failing
  // engine. None of them raises a message, yet the error label is visible.
  ASSERT_TRUE(p.XMLSave());
  core::Connection report = report::OpenReportDatabase(dir_.filePath("Rapports.db"));
  report::ReportWriteHeader(report, {});
  p.DBPrint(report);
  p.SeekLayerThickness(4, 100, 900, 10);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(ssrtest::Ui(p).lblError->isVisibleTo(&p));

  // An explicit Calculate() is the recalculation the user started, and it is the first to report
  // the failure.
  p.Calculate();
  EXPECT_EQ(MessagesWithText("algorithme de calcul"), 1);
  // Told once while it keeps failing; again once it has calculated in between.
  p.setFocused(true);
  EXPECT_EQ(MessagesWithText("algorithme de calcul"), 1);
  // A successful run in between clears the reported state, so the next failure is told again and
  // the count reaches 2.
  engine.calculate = [](Cryomod::SSR&) { return Cryomod::scrSuccess; };
  p.Calculate();
  engine.calculate = [](Cryomod::SSR&) { return Cryomod::scrError; };
  p.Calculate();
  EXPECT_EQ(MessagesWithText("algorithme de calcul"), 2);
}

// ---- Options -----------------------------------------------------------------------------------

TEST_F(PanelTest, TheBottomGradientOptionsEnableWhatEachNeeds) {
  ctlSSRui& p = MakePanel();
  WorkedProject();
  p.setFocused(true);
  p.show();
  // ShowParameters(true) opens the frame that holds the gradient options, so the clicks below
  // reach visible widgets.
  p.ShowParameters(true);
  Cryomod::SSR& s = *p.Simulation();
  struct Step {
    // A click and the state expected after it: the simulation's option and automatic flag, and
    // which of the automatic, gradient and flow boxes are enabled.
    std::function<void()> act;
    Cryomod::SSROptBottomThermalGradient opt;
    bool autoGrad, autoEnabled, gradEnabled, flowEnabled;
  };
  // A trace of the steps: fixed flow forces the automatic gradient on and enables only the flow
  // box. Fixed gradient re-enables the automatic box. Unchecking it enables the gradient box.
  // Finland keeps that choice. Fixed flow sets automatic again, and Nordavie leaves it on.
  const Step steps[] = {
      {[&] { QTest::mouseClick(ssrtest::Ui(p).optGradTp[4], Qt::LeftButton); }, Cryomod::SSRFlowFixed, true, false, false, true},
      {[&] { QTest::mouseClick(ssrtest::Ui(p).optGradTp[3], Qt::LeftButton); }, Cryomod::SSRGradFixed, true, true, false, false},
      {[&] { QTest::mouseClick(ssrtest::Ui(p).chkAutoGradTpInit, Qt::LeftButton); }, Cryomod::SSRGradFixed, false, true, true,
       false},
      {[&] { QTest::mouseClick(ssrtest::Ui(p).optGradTp[0], Qt::LeftButton); }, Cryomod::SSRGradFinland, false, true, true,
       false},
      {[&] { QTest::mouseClick(ssrtest::Ui(p).optGradTp[4], Qt::LeftButton); }, Cryomod::SSRFlowFixed, true, false, false, true},
      {[&] { QTest::mouseClick(ssrtest::Ui(p).optGradTp[1], Qt::LeftButton); }, Cryomod::SSRGradNordavie, true, true, false,
       false},
  };
  int n = 0;
  for (const Step& step : steps) {
    step.act();
    // The trace is added after the action, so it labels only the expectations of that step.
    SCOPED_TRACE(n++);
    EXPECT_EQ(s.optGradTplus(), step.opt);
    EXPECT_EQ(s.AutoGradTplusInitial(), step.autoGrad);
    EXPECT_EQ(ssrtest::Ui(p).chkAutoGradTpInit->isChecked(), step.autoGrad);
    EXPECT_EQ(ssrtest::Ui(p).chkAutoGradTpInit->isEnabled(), step.autoEnabled);
    EXPECT_EQ(ssrtest::Ui(p).udnGradTplusInitial->isEnabled(), step.gradEnabled);
    EXPECT_EQ(ssrtest::Ui(p).udnFlowConst->isEnabled(), step.flowEnabled);
    // Option button 2 is disabled at every step.
    EXPECT_FALSE(ssrtest::Ui(p).optGradTp[2]->isEnabled());
    EXPECT_TRUE(ssrtest::Ui(p).optGradTp[static_cast<int>(step.opt) - 1]->isChecked());
  }
  EXPECT_TRUE(p.IsDirty());
}

TEST_F(PanelTest, OptionBoxesWriteTheSimulationWithinTheirLimits) {
  ctlSSRui& p = MakePanel();
  WorkedProject();
  p.setFocused(true);
  p.show();
  p.ShowParameters(true);
  Cryomod::SSR& s = *p.Simulation();
  struct Case {
    NumBox* box;
    const char* typed;
    std::function<float()> engine;
    float expected;
  };
  // The frozen-soil temperature is clamped to -20 at the low end and -0.2 at the high end, so -25
  // gives -20, and both -0,1 and 2 give -0.2. The filter is clamped at 1, so 1,5 gives 1.
  const Case cases[] = {
      {ssrtest::Ui(p).udnFrozenTemp, "-5,5", [&] { return s.DefaultFrozenSoilsTemp(); }, -5.5f},
      {ssrtest::Ui(p).udnFrozenTemp, "-25", [&] { return s.DefaultFrozenSoilsTemp(); }, -20.0f},
      {ssrtest::Ui(p).udnFrozenTemp, "-0,1", [&] { return s.DefaultFrozenSoilsTemp(); }, -0.2f},
      {ssrtest::Ui(p).udnFrozenTemp, "2", [&] { return s.DefaultFrozenSoilsTemp(); }, -0.2f},
      {ssrtest::Ui(p).nmbFilterTp, "0,35", [&] { return s.FilterTp(); }, 0.35f},
      {ssrtest::Ui(p).nmbFilterTp, "1,5", [&] { return s.FilterTp(); }, 1.0f},
  };
  for (const Case& c : cases) {
    // Typed text uses the decimal comma the boxes read.
    TypeInto(c.box, QString::fromLatin1(c.typed));
    EXPECT_FLOAT_EQ(c.engine(), c.expected) << c.typed;
  }
  // Each click toggles the default: heat capacity from off to on, iteration and heave in Zeff from
  // on to off.
  for (QCheckBox* box : {ssrtest::Ui(p).chkUseHeatCapacity, ssrtest::Ui(p).chkUseIteration, ssrtest::Ui(p).chkUseHeaveInZeff})
    QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_TRUE(s.UseHeatCapacity());
  EXPECT_FALSE(s.UseIteration());
  EXPECT_FALSE(s.UseHeaveInZeff());
  EXPECT_TRUE(p.IsDirty());
}

TEST_F(PanelTest, TheAdmissibleHeaveBoxTakesAtLeastAMillimetre) {
  ctlSSRui& p = MakePanel();
  WorkedProject();
  p.setFocused(true);
  p.show();
  p.ShowParameters(true);
  // 0 is below the box's minimum, so the panel keeps 0.001 and beeps.
  TypeInto(ssrtest::Ui(p).nmbhadmis, "0");
  EXPECT_DOUBLE_EQ(*p.hadmis(), 0.001);
  EXPECT_GE(beeps_, 1);
  TypeInto(ssrtest::Ui(p).nmbhadmis, "0,05");
  EXPECT_DOUBLE_EQ(*p.hadmis(), 0.05);
}

// ---- The admissible heave ----------------------------------------------------------------------

TEST_F(PanelTest, APushedSingleKeepsItsDecimal) {
  ctlSSRui& p = MakePanel();
  // 0.04f widened to double is about 0.0399999991. Reading back exactly 0.04 shows that the panel
  // rounds a pushed single to its decimal value.
  p.sethadmis(static_cast<double>(0.04f));
  EXPECT_EQ(*p.hadmis(), 0.04);
  p.sethadmis(std::nullopt);
  // A pushed nullopt clears the admissible heave rather than keeping the previous one.
  EXPECT_FALSE(p.hadmis());
}

struct HeaveCase {
  // The heave the scripted engine returns, the admissible heave pushed, and whether the heave box
  // should show as over.
  double heave;
  double hadmis;
  bool over;
};

class HeaveColourTest : public PanelTest, public ::testing::WithParamInterface<HeaveCase> {};

TEST_P(HeaveColourTest, HeaveAndAdmissibleHeaveAreComparedAtThreeDecimals) {
  const HeaveCase c = GetParam();
  ctlSSRui& p = MakePanel();
  WorkedProject();
  p.sethadmis(c.hadmis);
  // The lambda captures the case by reference; `c` lives until the end of the test, past every
  // calculation.
  Script().heave = [&c](Cryomod::SSR&) { return c.heave; };
  p.setFocused(true);
  // Over means a red background with white text. Otherwise the box keeps the button face and
  // foreground 0.
  EXPECT_EQ(ssrtest::Ui(p).nmbh->BackColor(), c.over ? kRed : kButtonFace) << c.heave;
  EXPECT_EQ(ssrtest::Ui(p).nmbh->ForeColor(), c.over ? kWhite : 0) << c.heave;
}

INSTANTIATE_TEST_SUITE_P(Heaves, HeaveColourTest,
                         ::testing::Values(HeaveCase{0.040, 0.04, false}, HeaveCase{0.04, static_cast<double>(0.04f), false},
                                           HeaveCase{0.0404, 0.04, false}, HeaveCase{0.0405, 0.04, false},
                                           HeaveCase{0.0406, 0.04, true}, HeaveCase{0.041, 0.04, true},
                                           HeaveCase{0.0, 0.001, false}),
    [](const ::testing::TestParamInfo<HeaveCase>& info) {
      using test_support::Number;
      // CaseName turns the sentence into a test name, with both numbers in it.
      return test_support::CaseName("Heave " + Number(info.param.heave) + " admissible " + Number(info.param.hadmis));
    });

// ---- Thickness search ----------------------------------------------------------------------------

struct SearchCase {
  float found;  ///< the engine's answer
  // The range and step passed to SeekLayerThickness for row 4.
  float hmin, hmax, step;
  float firstWithin;  ///< the least thickness whose heave is within hadmis
  float expected;     ///< 0: no answer
  bool met = true;    ///< false: still above at Hmax
  float failsFrom = 0;  ///< the least thickness whose run fails after the engine's search (0: none)
};

class SearchTest : public PanelTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchTest, TheEnginesThicknessIsRoundedThenRaisedWhileTheHeaveIsAbove) {
  const SearchCase c = GetParam();
  ctlSSRui& p = MakePanel();
  WorkedProject();
  p.setFocused(true);
  // The thickness before the search is kept to check that a search with no answer leaves the layer
  // as it was.
  const float before = *p.H(4);
  ScriptedEngine& engine = Script();
  std::int16_t keySought = 0;
  // The scripted search records the key it was asked for and checks that the admissible heave 0.04
  // reaches it as a single. It answers the case's thickness.
  engine.seek = [&](Cryomod::SSR&, std::int16_t key, float a, float, float) {
    keySought = key;
    EXPECT_FLOAT_EQ(a, 0.04f);
    return c.found;
  };
  // A heave model with one threshold: layer 4 at or above firstWithin gives 0.03, within 0.04, and
  // anything thinner gives 0.05.
  engine.heave = [&](Cryomod::SSR& s) { return s.Layer(4).H() >= c.firstWithin ? 0.03 : 0.05; };
  int trials = 0;
  // Each step-up trial runs a calculation. More than 50 trials throw, so a search that never stops
  // fails the test instead of hanging. From failsFrom upward the run fails; otherwise the real
  // calculation runs.
  engine.calculate = [&](Cryomod::SSR& s) {
    if (++trials > 50) throw std::runtime_error("the search does not end");
    if (c.failsFrom > 0 && s.Layer(4).H() >= c.failsFrom) return Cryomod::scrError;
    return s.Calculate();
  };
  const SoughtThickness answer = p.SeekLayerThickness(4, c.hmin, c.hmax, c.step);
  EXPECT_EQ(keySought, 4);
  EXPECT_FLOAT_EQ(answer.H, c.expected);
  EXPECT_EQ(answer.met, c.met);
  // No answer is a criterion not calculated, with the panel's word: never a verdict.
  EXPECT_EQ(answer.whyNot.isEmpty(), c.expected > 0) << answer.whyNot.join(' ').toStdString();
  // Every answer, with or without a thickness, counts.
  EXPECT_TRUE(answer.counts);
  // A found thickness is left applied to row 4, while no answer restores the thickness from before
  // the search.
  EXPECT_FLOAT_EQ(*p.H(4), c.expected > 0 ? c.expected : before);
  // A search is not an edit: the panel stays clean even after changing the layer.
  EXPECT_FALSE(p.IsDirty());
}

INSTANTIATE_TEST_SUITE_P(Searches, SearchTest,
                         ::testing::Values(SearchCase{337, 200, 1000, 10, 330, 330},   // floor to the step
                                           SearchCase{337, 200, 1000, 10, 340, 340},   // one step more
                                           SearchCase{337, 200, 1000, 10, 360, 360},   // and on while above
                                           SearchCase{337, 200, 335, 10, 335, 335},    // up to Hmax
                                           SearchCase{195, 200, 1000, 10, 0, 200},     // not below Hmin
                                           // Above at Hmax: Hmax, not met, never a thinner layer.
                                           SearchCase{337, 200, 345, 10, 400, 345, false},
                                           SearchCase{345, 200, 345, 10, 400, 345, false},
                                           SearchCase{0, 200, 1000, 10, 0, 0},  // the engine cannot search
                                           // A step-up trial whose run fails after the engine's
                                           // search succeeded: no verdict, no answer.
                                           SearchCase{337, 200, 1000, 10, 360, 0, true, 340},
                                           SearchCase{337, 200, 1000, 10, 360, 0, true, 330},
                                           // A maximum far beyond any answer, and above there:
                                           // the step no longer moves the thickness.
                                           SearchCase{1E+27f, 200, 1E+27f, 25, 3E+38f, 1E+27f, false},
                                           SearchCase{3.4E+22f, 200, 3.4E+22f, 25, 3E+38f, 3.4E+22f, false},
                                           SearchCase{1E+27f, 200, 1E+27f, 25, 500, 0, true, 3E+26f}),
    [](const ::testing::TestParamInfo<SearchCase>& info) {
      using test_support::Number;
      // The name states the engine's answer, Hmax, the threshold and the expected thickness, plus
      // the not-met and failing conditions when they apply.
      const SearchCase& c = info.param;
      return test_support::CaseName("Found " + Number(c.found) + " Hmax " + Number(c.hmax) + " within " +
                                    Number(c.firstWithin) + " gives " + Number(c.expected) +
                                    (c.met ? "" : " not met") +
                                    (c.failsFrom > 0 ? " fails from " + Number(c.failsFrom) : ""));
    });

TEST_F(PanelTest, TheSearchTakesTheRowsKeyAndRefusesWhatItCannotSearch) {
  ctlSSRui& p = MakePanel();
  p.SetCLMData(ssrtest::QuebecWinter());
  p.sethadmis(0.04);
  AddLayer(1, "ESG-14", 50);
  AddLayer(2, "MG-20", 250);
  // Row 5 is the third layer, so it is searched under key 3.
  AddLayer(5, "SABLE-SF", 300);  // rows 3 and 4 empty: key 3
  AddLayer(8, "SOL-SM", 1000);
  ScriptedEngine& engine = Script();
  std::vector<std::int16_t> keys;
  engine.seek = [&](Cryomod::SSR&, std::int16_t key, float, float, float) {
    keys.push_back(key);
    return 300.0f;
  };
  engine.heave = [](Cryomod::SSR&) { return 0.0; };
  // The admissible heave and climate are pushed directly, with no focus, and the search still
  // runs.
  EXPECT_FLOAT_EQ(p.SeekLayerThickness(5, 100, 900, 10).H, 300.0f);
  EXPECT_EQ(p.SeekLayerThickness(3, 100, 900, 10).H, 0.0f);  // no layer on the row
  EXPECT_EQ(p.SeekLayerThickness(8, 100, 900, 10).H, 0.0f);  // the subgrade
  // The engine was consulted once, for row 5. The empty row and the last layer were refused before
  // reaching it.
  EXPECT_EQ(keys, std::vector<std::int16_t>{3});
  // A step of 0 raises error 5 with a message saying the value must be greater than 0.
  const testsupport::Raised r = testsupport::Catch([&] { p.SeekLayerThickness(5, 100, 900, 0); });
  EXPECT_EQ(r.number, 5);
  EXPECT_NE(r.description.find("supérieur à 0"), std::string::npos);
}

TEST_F(PanelTest, TheRealSearchOnTheSubbaseMeetsTheAdmissibleHeave) {
  ctlSSRui& p = MakePanel();
  WorkedProject();
  p.sethadmis(0.02);
  p.setFocused(true);
  // The precondition: as worked, the heave is above 0.02, so the search has something to do.
  ASSERT_FALSE(ssr::HeaveWithinAdmissible(p.Simulation()->SSRDataObject().FrostHeave(), 0.02));
  const SoughtThickness answer = p.SeekLayerThickness(4, 300, 1500, 10);
  ASSERT_TRUE(answer.met);
  const float h = answer.H;
  ASSERT_GT(h, 0.0f);
  // The real search's answer is a whole multiple of the 10 step.
  EXPECT_EQ(std::fmod(h, 10.0f), 0.0f);
  p.setH(4, h);  // the editor applies it
  // Applying the answer brings the heave within 0.02, and the heave box returns to the button
  // face.
  EXPECT_TRUE(ssr::HeaveWithinAdmissible(p.Simulation()->SSRDataObject().FrostHeave(), 0.02));
  EXPECT_EQ(ssrtest::Ui(p).nmbh->BackColor(), kButtonFace);
}

// ---- Rows and keys -------------------------------------------------------------------------------

std::vector<std::string> Materials(const Cryomod::SSR& s) {
  // The layers' materials in key order, from 1 to NbLayers.
  std::vector<std::string> out;
  for (std::int16_t k = 1; k <= s.NbLayers(); ++k) out.push_back(s.Layer(k).Material());
  return out;
}

TEST_F(PanelTest, RowsKeepTheSimulationsKeysInRowOrder) {
  ctlSSRui& p = MakePanel();
  AddLayer(1, "ESG-14", 50);
  AddLayer(2, "GB-20", 70);
  AddLayer(4, "MG-112", 450);
  // Row 3 is added after row 4, yet keys follow rows: row 4 moves to key 4 and the simulation
  // holds the materials in row order.
  AddLayer(3, "MG-20", 250);
  const RowKeyMap& keys = p.Keys();
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(keys.Key(r), r);
  EXPECT_EQ(Materials(*p.Simulation()), (std::vector<std::string>{"ESG-14", "GB-20", "MG-20", "MG-112"}));

  // Deleting row 2 shifts the later keys down by one, and Row(key) stays the inverse of Key(row).
  p.LayerDelete(2);
  EXPECT_FALSE(keys.Key(2));
  EXPECT_EQ(keys.Key(3), 2);
  EXPECT_EQ(keys.Key(4), 3);
  EXPECT_EQ(keys.Row(1), 1);
  EXPECT_EQ(keys.Row(2), 3);
  EXPECT_EQ(keys.Row(3), 4);
  EXPECT_EQ(Materials(*p.Simulation()), (std::vector<std::string>{"ESG-14", "MG-20", "MG-112"}));

  // A new material on a row that has a layer replaces it under the same key.
  AddLayer(3, "SABLE-SF", 300);
  EXPECT_EQ(keys.Key(3), 2);
  EXPECT_EQ(Materials(*p.Simulation()), (std::vector<std::string>{"ESG-14", "SABLE-SF", "MG-112"}));
  EXPECT_FLOAT_EQ(*p.H(3), 300.0f);
}

TEST_F(PanelTest, AMaterialTheSimulationCannotTakeLeavesRowsAndLayersAsTheyWere) {
  // SANS-CMS lacks Cms and NMAX-FAUX has a porosity maximum of 2. Both are tried on an empty row
  // and on a row that already has a layer.
  CloneMaterial("MG-20", "SANS-CMS", "Cms = NULL");
  CloneMaterial("MG-20", "NMAX-FAUX", "nmax = 2");  // refused by the simulation
  ctlSSRui& p = MakePanel();
  AddLayer(1, "ESG-14", 50);
  AddLayer(3, "MG-20", 250);
  for (const char* bad : {"SANS-CMS", "NMAX-FAUX"}) {
    for (std::int16_t row : {2, 3}) {
      // Each refusal raises, and the keys and materials stay exactly as they were before the
      // attempt.
      const testsupport::Raised r = testsupport::Catch([&] { AddLayer(row, bad, 100); });
      EXPECT_NE(r.number, 0) << bad;
      EXPECT_EQ(p.Keys().Key(1), 1);
      EXPECT_FALSE(p.Keys().Key(2));
      EXPECT_EQ(p.Keys().Key(3), 2);
      EXPECT_EQ(Materials(*p.Simulation()), (std::vector<std::string>{"ESG-14", "MG-20"})) << bad << row;
    }
  }
  // A missing Cms raises error 94, whose description names the column and the material's key.
  const testsupport::Raised r = testsupport::Catch([&] { AddLayer(2, "SANS-CMS", 100); });
  EXPECT_EQ(r.number, 94);
  EXPECT_NE(r.description.find("Cms"), std::string::npos);
  EXPECT_NE(r.description.find("SANS-CMS"), std::string::npos);
}

TEST_F(PanelTest, LayerAddPassesTheMaterialsColumnsWithTheirDefaults) {
  // Columns set to NULL here let the layer's defaults show below: 1 for both kappas, 1.7 for Chi,
  // 1.8 for Eta, 0 for Ku and 3 for ks.
  CloneMaterial("MG-20", "TEST-GEL",
                "Gel2005 = 2, OptKf = 0, Kf = 1.25, OptKu = 3, Ku = NULL, KappaKu = NULL, KappaKf = NULL, "
                "Chi = NULL, Eta = NULL, ksInitial = NULL, FrEauInitial = 0.07, MVsolidesInitial = 2.68, Cms = 0.79, "
                "SsInitial = 12, VbeInitial = 0.01, SPoInitial = 1.5, aSPInitial = 4, FS = 1.1, SrCritique = 0.85, "
                "Tf = -0.1, Lfmin = 100, nmin = 0.15, nmax = 0.45, SPomin = 0.5, SPomax = 9, aSPmin = 1, "
                "aSPmax = 12, ksMin = 2, ksMax = 6, SsMin = 3, SsMax = 40, VbeMin = 0.005, VbeMax = 0.02, "
                "MVsolidesMin = 2.6, MVsolidesMax = 2.8");
  ctlSSRui& p = MakePanel();
  // Row 2 is the first row with a layer, so the layer gets key 1.
  p.LayerAdd(2, Material("TEST-GEL"), LayerValues{123, 0.35f, 2.05f, 0.5f});
  const Cryomod::SSRLayer& l = p.Simulation()->Layer(1);
  EXPECT_EQ(l.Material(), "TEST-GEL");
  EXPECT_EQ(l.MaterialCode(), Cryomod::smckisolant);
  // H and MVsec come from the LayerValues (123 and 2.05), while FrEau takes the material's
  // FrEauInitial 0.07, not the fourth value 0.5.
  const std::pair<float, float> args[] = {
      {l.H(), 123},          {l.MVsolides(), 2.68f}, {l.ks(), 3},          {l.Cms(), 0.79f},   {l.MVsec(), 2.05f},
      {l.FrEau(), 0.07f},    {l.Ss(), 12},           {l.KappaKu(), 1},     {l.KappaKf(), 1},   {l.Chi(), 1.7f},
      {l.Eta(), 1.8f},       {l.Vbe(), 0.01f},       {l.Ku(), 0},          {l.Kf(), 1.25f},    {l.SPo(), 1.5f},
      {l.aSP(), 4},          {l.FS(), 1.1f},         {l.SrCritical(), 0.85f}, {l.Tf(), -0.1f}, {l.Lfmin(), 100},
      {l.nmin(), 0.15f},     {l.nmax(), 0.45f},      {l.SPoMin(), 0.5f},   {l.SPoMax(), 9},    {l.ASPMin(), 1},
      {l.ASPMax(), 12},      {l.ksMin(), 2},         {l.ksMax(), 6},       {l.SsMin(), 3},     {l.SsMax(), 40},
      {l.VbeMin(), 0.005f},  {l.VbeMax(), 0.02f},    {l.MVsolidesMin(), 2.6f}, {l.MVsolidesMax(), 2.8f}};
  int i = 0;
  // The index in the message tells which pair of the table failed.
  for (const auto& [got, want] : args) EXPECT_FLOAT_EQ(got, want) << "argument " << i++;
  // For this material, OptKf 0 gives oknConstante and OptKu 3 gives oknKrCoteKonradA.
  EXPECT_EQ(l.OptKf(), Cryomod::oknConstante);
  EXPECT_EQ(l.OptKu(), Cryomod::oknKrCoteKonradA);
  // The row's boxes take the material's ranges before any value is shown.
  EXPECT_FLOAT_EQ(ssrtest::Ui(p).udnSPo[2]->Max().toFloat(), 9.0f);
  // The Vbe box works in percent: VbeMin 0.005 and VbeMax 0.02 become 0.5 and 2.0.
  EXPECT_FLOAT_EQ(ssrtest::Ui(p).udnVbe[2]->Min().toFloat(), 0.5f);
  EXPECT_FLOAT_EQ(ssrtest::Ui(p).udnVbe[2]->Max().toFloat(), 2.0f);
}

// ---- What the rows show ------------------------------------------------------------------------

TEST_F(PanelTest, SaturationAndRelativeDensityOutOfRangeTurnTheirBoxesOrange) {
  CloneMaterial("MG-20", "TEST-SR", "OptKf = 0, Kf = 2, OptKu = 0, Ku = 2, VbeInitial = 0, MVsolidesInitial = 2.7, "
                                    "nmin = 0.2, nmax = 0.4");
  ctlSSRui& p = MakePanel();
  p.sethadmis(0.04);
  AddLayer(1, "TEST-SR", 300);
  AddLayer(2, "SOL-SM", 1000);
  p.setFocused(true);
  // Void ratios give the relative density: e = n / (1 - n).
  const auto dryDensityForDr = [](double dr) {
    // The porosity range 0.2 to 0.4 gives void ratios of 0.25 and about 0.667. For Dr = 1.01, e is
    // about 0.2458, n about 0.1973, and the dry density about 2.167.
    const double emin = 0.2 / 0.8, emax = 0.4 / 0.6;
    const double e = emax - dr * (emax - emin);
    return (1.0 - e / (1.0 + e)) * 2.7;
  };
  struct Case {
    const char* name;
    float mvsec;
    float freau;
    bool srOrange, drOrange;
  };
  // The porosity at a dry density of 2.0 with solids of 2.7 is about 0.2593. A water content of
  // 1.02 × n / 2.0, about 0.1322, then gives a saturation of 1.02.
  const double nAt2 = 1.0 - 2.0 / 2.7;
  const Case cases[] = {
      {"in range", 2.0f, 0.05f, false, false},
      {"Sr 1.02", 2.0f, static_cast<float>(1.02 * nAt2 / 2.0), true, false},
      {"Dr 1.01", static_cast<float>(dryDensityForDr(1.01)), 0.05f, false, true},
      {"both", static_cast<float>(dryDensityForDr(1.01)), 0.2f, true, true},
      {"in range again", 2.0f, 0.05f, false, false},
  };
  for (const Case& c : cases) {
    p.setMVsec(1, c.mvsec);
    p.setFrEau(1, c.freau);
    const Cryomod::SSRLayer& l = p.Simulation()->Layer(1);
    SCOPED_TRACE(c.name);
    // The colours are checked against the layer's own Sr and Dr, both over 1 in the "both" case.
    EXPECT_EQ(l.Sr() > 1.0f, c.srOrange);
    EXPECT_EQ(l.Dr() > 1.0f, c.drOrange);
    const bool any = c.srOrange || c.drOrange;
    // The Sr box turns orange only for saturation, the FrEau box likewise but from white, and the
    // porosity box for either. The last case checks that every colour returns once both values are
    // back in range.
    EXPECT_EQ(ssrtest::Ui(p).nmbSr[1]->BackColor(), c.srOrange ? kOrange : kButtonFace);
    EXPECT_EQ(ssrtest::Ui(p).udnFrEau[1]->BackColor(), c.srOrange ? kOrange : kWhite);
    EXPECT_EQ(ssrtest::Ui(p).udnn[1]->BackColor(), any ? kOrange : kButtonFace);
    // The dry density, Vbe and solids boxes share one rule: orange when either value is out of
    // range, white otherwise.
    for (NumBox* b : {static_cast<NumBox*>(ssrtest::Ui(p).udnMVsec[1]), static_cast<NumBox*>(ssrtest::Ui(p).udnVbe[1]),
                      static_cast<NumBox*>(ssrtest::Ui(p).udnMVsolides[1])})
      EXPECT_EQ(b->BackColor(), any ? kOrange : kWhite) << b->objectName().toStdString();
  }
}

TEST_F(PanelTest, SolidsAndOverburdenBoxesAreOfferedOnlyWhereTheyCount) {
  // The two materials differ in their conductivity options and SPoInitial. The first row disables
  // ks, Ss and aSP and keeps a ks minimum of 0.01. The second enables all three.
  CloneMaterial("MG-20", "K-FIN", "OptKf = 2, OptKu = 1, SPoInitial = 0");
  CloneMaterial("MG-20", "K-CK", "OptKf = 3, OptKu = 0, Ku = 1.8, SPoInitial = 0.5, ksMin = 2");
  ctlSSRui& p = MakePanel();
  AddLayer(1, "K-FIN", 250);
  AddLayer(2, "K-CK", 250);
  p.setFocused(true);  // no climate: the rows show their layers
  EXPECT_FALSE(ssrtest::Ui(p).udnKs[1]->isEnabled());
  EXPECT_FALSE(ssrtest::Ui(p).udnSs[1]->isEnabled());
  EXPECT_FLOAT_EQ(ssrtest::Ui(p).udnKs[1]->Min().toFloat(), 0.01f);
  EXPECT_FALSE(ssrtest::Ui(p).udnASP[1]->isEnabled());
  EXPECT_TRUE(ssrtest::Ui(p).udnKs[2]->isEnabled());
  EXPECT_TRUE(ssrtest::Ui(p).udnSs[2]->isEnabled());
  EXPECT_FLOAT_EQ(ssrtest::Ui(p).udnKs[2]->Min().toFloat(), 1.0f);  // not the material's ksMin
  EXPECT_TRUE(ssrtest::Ui(p).udnASP[2]->isEnabled());
}

// Until a material gives a specific-surface box its bounds, the box stops at the largest
// surface the simulation takes: none shows a value the simulation refuses.
TEST_F(PanelTest, SpecificSurfaceBoxesStopWhereTheSimulationDoes) {
  ctlSSRui& p = MakePanel();
  // Rows count from 1 to kRows, and the maximum of every Ss box is a value the simulation accepts.
  for (int r = 1; r <= ssrtest::SsrWidgets::kRows; ++r)
    EXPECT_TRUE(Cryomod::SpecificSurfaceTaken(ssrtest::Ui(p).udnSs[r]->Max().toDouble())) << "row " << r;
}

// A row's boxes show numbers they hold, whole: the largest specific surface, which "0.0"
// would round to 1000, beyond the box, and whose nine characters no longer fit once the
// box shows its spinner; a latent heat floor of the largest single, whose 39 digits under
// "0" the box would show as their last eight, "00000000"; conductivities of the largest
// single, too long for their boxes, which rounded would read beyond the single they are.
TEST_F(PanelTest, RowBoxesShowTheValuesTheyHold) {
  // The French locale makes the boxes show and read a decimal comma.
  const text_test::LocaleScope french(text_test::TestLocale::French);
  // Level 3 for N_Ss opens the specific surface to the user, so it can be typed into below.
  WriteIniString(SettingsFilePath(), "NIVEAU EXPERTISE", "N_Ss", "3");
  const double largest = std::numeric_limits<float>::max();
  CloneMaterial("MG-20", "SS-MAX", "OptKf = 3, OptKu = 0, Ku = 1.8, SsInitial = ?, SsMax = ?",
                {static_cast<double>(Cryomod::kSpecificSurfaceMax), static_cast<double>(Cryomod::kSpecificSurfaceMax)});
  CloneMaterial("MG-20", "LF-MAX", "Lfmin = ?", {largest});
  CloneMaterial("MG-20", "K-MAX", "OptKf = 0, OptKu = 0, Kf = ?, Ku = ?", {largest, largest});
  ctlSSRui& p = MakePanel();
  AddLayer(1, "SS-MAX", 250);
  AddLayer(2, "LF-MAX", 250);
  AddLayer(3, "K-MAX", 250);
  p.setFocused(true);  // no climate: the rows show their layers
  p.show();
  QApplication::processEvents();
  const Cryomod::SSR& s = *p.Simulation();
  ASSERT_EQ(s.Layer(1).Ss(), Cryomod::kSpecificSurfaceMax);
  ASSERT_FALSE(s.UseHeatCapacity());  // the floor is the layer's latent heat
  ASSERT_EQ(s.Layer(2).Lf(), std::numeric_limits<float>::max());
  ASSERT_EQ(s.Layer(3).Ku(), std::numeric_limits<float>::max());
  ASSERT_EQ(s.Layer(3).Kf(), std::numeric_limits<float>::max());
  // The text fits when its pixel width does not exceed the line edit's width.
  const auto fits = [](const NumBox* box) {
    const QLineEdit* t = box->TextBox();
    return t->fontMetrics().horizontalAdvance(t->text()) <= t->width();
  };
  // Unreadable text gives NaN, and every comparison with NaN is false, so the EXPECT_LE below
  // fails for it.
  const auto number = [](const NumBox* box) {
    return controls::ReadNumberText(box->TextBox()->text()).value_or(std::nan(""));
  };

  UpDownNumBox* ss = ssrtest::Ui(p).udnSs[1];
  // The largest surface is shown with all its significant digits, under the box's maximum.
  EXPECT_EQ(ss->TextBox()->text(), "999,99994");
  TypeInto(ss, ss->TextBox()->text());  // typed again, the text shown is the number held
  EXPECT_EQ(s.Layer(1).Ss(), Cryomod::kSpecificSurfaceMax);
  // In view on its side panel, with the keyboard in it and its spinner beside it, then
  // the keyboard elsewhere: the digits that fit, none beyond the box's limit; Enter on
  // them keeps the number.
  QTest::mouseClick(ssrtest::Ui(p).cmdWetGroup, Qt::LeftButton);
  ASSERT_TRUE(ssrtest::Ui(p).fraWetGroup->isVisible());
  for (const bool keyboard : {true, false}) {
    SCOPED_TRACE(keyboard ? "the keyboard in it" : "the keyboard elsewhere");
    // Clicking the Ss text puts the keyboard in it and shows its spinner. Clicking the dry-density
    // box moves the keyboard away and hides the spinner.
    QTest::mouseClick(keyboard ? ss->TextBox() : ssrtest::Ui(p).udnMVsec[1]->TextBox(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(ss->SpinnerVisible(), keyboard);
    test_support::SaveScreen(&p, keyboard ? "gel2005-surface-specifique-saisie" : "gel2005-surface-specifique");
    EXPECT_TRUE(fits(ss)) << ss->TextBox()->text().toStdString();
    EXPECT_TRUE(ss->TextBox()->text().startsWith("999,9")) << ss->TextBox()->text().toStdString();
    EXPECT_LE(number(ss), ss->Max().toDouble()) << ss->TextBox()->text().toStdString();
    // Return is pressed only while the keyboard is in the box. In both cases the layer keeps the
    // largest surface.
    if (keyboard) QTest::keyClick(ss->TextBox(), Qt::Key_Return);
    EXPECT_EQ(s.Layer(1).Ss(), Cryomod::kSpecificSurfaceMax);
  }
  // A second click on the same button closes the side panel.
  QTest::mouseClick(ssrtest::Ui(p).cmdWetGroup, Qt::LeftButton);

  const NumBox* lf = ssrtest::Ui(p).nmbLf[2];
  // The latent heat floor reads as 3 or 3,digits followed by E+38, a notation that fits its box.
  EXPECT_TRUE(QRegularExpression("^3(,\\d+)?E\\+38$").match(lf->TextBox()->text()).hasMatch())
      << lf->TextBox()->text().toStdString();
  EXPECT_TRUE(fits(lf)) << lf->TextBox()->text().toStdString();

  test_support::SaveScreen(&p, "gel2005-conductivites");
  for (const NumBox* k : {ssrtest::Ui(p).nmbKf[3], ssrtest::Ui(p).nmbKu[3]}) {
    SCOPED_TRACE(k->objectName().toStdString());
    // Both conductivities start with 3,4 and, parsed back, do not exceed the largest single.
    EXPECT_TRUE(k->TextBox()->text().startsWith("3,4")) << k->TextBox()->text().toStdString();
    EXPECT_TRUE(fits(k)) << k->TextBox()->text().toStdString();
    EXPECT_LE(number(k), largest) << k->TextBox()->text().toStdString();
  }
}

TEST_F(PanelTest, RowEditsWriteTheLayerAndTellTheEditorAfterTheCalculation) {
  ctlSSRui& p = MakePanel();
  WorkedProject();
  p.setFocused(true);
  p.show();
  // The heave before any edit, compared inside the handler to prove the recalculation ran before
  // the signal.
  const double before = p.Simulation()->SSRDataObject().FrostHeave();
  std::vector<std::string> events;
  QObject::connect(&p, &SSRPanel::MVsecChange, [&](std::int16_t row) {
    // Both sides go through std::to_string of a float, so the strings match without any tolerance.
    events.push_back("MVsec" + std::to_string(row) + "=" + std::to_string(p.MVsec(row)));
    EXPECT_NE(p.Simulation()->SSRDataObject().FrostHeave(), before);  // recalculated first
  });
  QObject::connect(&p, &SSRPanel::FrEauChange,
                   [&](std::int16_t row) { events.push_back("FrEau" + std::to_string(row)); });
  TypeInto(ssrtest::Ui(p).udnMVsec[5], "1,95");
  // The water content box is in percent: 12 stores 0.12.
  TypeInto(ssrtest::Ui(p).udnFrEau[5], "12");
  TypeInto(ssrtest::Ui(p).udnSPo[5], "0,5");
  // Only the dry-density and water-content signals are connected, so the list holds exactly those
  // two, in typing order.
  EXPECT_EQ(events, (std::vector<std::string>{"MVsec5=" + std::to_string(1.95f), "FrEau5"}));
  const Cryomod::SSRLayer& l = p.Simulation()->Layer(5);
  EXPECT_FLOAT_EQ(l.MVsec(), 1.95f);
  EXPECT_FLOAT_EQ(l.FrEau(), 0.12f);
  EXPECT_FLOAT_EQ(l.SPo(), 0.5f);
  EXPECT_TRUE(p.IsDirty());
}

TEST_F(PanelTest, ValuesPushedByTheEditorDoNotMarkThePanelModified) {
  ctlSSRui& p = MakePanel();
  WorkedProject();
  p.setFocused(true);
  // Every setter, the climate reset and the deletion are pushes from the editor. None of them
  // marks the panel modified.
  p.setH(4, 500);
  p.setMVsec(4, 2.0f);
  p.setFrEau(4, 0.05f);
  p.setFR(0.9f);
  p.sethadmis(0.03);
  p.SetCLMData(nullptr);
  p.SetCLMData(ssrtest::QuebecWinter());
  p.LayerDelete(2);
  EXPECT_FALSE(p.IsDirty());
  EXPECT_FLOAT_EQ(static_cast<float>(*p.FR()), 0.9f);
  // A negative FR is refused with component error 1025 above kComponentBase.
  EXPECT_EQ(testsupport::RaisedNumber([&] { p.setFR(-1.0f); }) - base::kComponentBase, 1025);
}

// ---- Material edits ------------------------------------------------------------------------------

TEST_F(PanelTest, MaterialEditsReachTheLayersOfThatMaterial) {
  ctlSSRui& p = MakePanel();
  WorkedProject();
  Cryomod::SSR& s = *p.Simulation();
  const float kfBefore = s.Layer(3).Kf();
  core::Execute(conn_, "UPDATE Materiaux7 SET Kf = 1.9 WHERE Cle = 'MG-20'");
  // The material key and the column name are matched regardless of case. Kf does not change
  // because the layer's conductivity option does not take the stored value.
  p.UpdateLayersFromDB("mg-20", "Kf", Material("MG-20"));  // OptKf 4: the method gives Kf
  EXPECT_FLOAT_EQ(s.Layer(3).Kf(), kfBefore);
  // Once OptKf becomes 0, the same update brings in the Kf of 1.9 written earlier.
  core::Execute(conn_, "UPDATE Materiaux7 SET OptKf = 0 WHERE Cle = 'MG-20'");
  p.UpdateLayersFromDB("mg-20", "OptKf", Material("MG-20"));
  EXPECT_EQ(s.Layer(3).OptKf(), Cryomod::oknConstante);
  EXPECT_FLOAT_EQ(s.Layer(3).Kf(), 1.9f);

  // A NULL Chi falls back to 1.7, as when a layer is made.
  core::Execute(conn_, "UPDATE Materiaux7 SET VbeMax = 0.12, Chi = NULL WHERE Cle = 'MG-20'");
  p.UpdateLayersFromDB("MG-20", "vbemax", Material("MG-20"));
  EXPECT_FLOAT_EQ(s.Layer(3).VbeMax(), 0.12f);
  // The new VbeMax also resizes the row's box, in percent: 0.12 becomes 12.
  EXPECT_FLOAT_EQ(ssrtest::Ui(p).udnVbe[3]->Max().toFloat(), 12.0f);
  p.UpdateLayersFromDB("MG-20", "Chi", Material("MG-20"));
  EXPECT_FLOAT_EQ(s.Layer(3).Chi(), 1.7f);
  // Columns that only matter when a layer is made are not propagated.
  core::Execute(conn_, "UPDATE Materiaux7 SET FrEauInitial = 0.2 WHERE Cle = 'MG-20'");
  p.UpdateLayersFromDB("MG-20", "FrEauInitial", Material("MG-20"));
  EXPECT_FLOAT_EQ(s.Layer(3).FrEau(), 0.04f);
  // An unknown column raises instead of being ignored.
  EXPECT_NE(testsupport::RaisedNumber([&] { p.UpdateLayersFromDB("MG-20", "PasUneColonne", Material("MG-20")); }), 0);
}

// ---- User levels ---------------------------------------------------------------------------------

TEST_F(PanelTest, ExpertiseLevelsCompareAsText) {
  ctlSSRui& p = MakePanel();
  struct Case {
    const char* level;
    bool enabled;
  };
  // The results follow a comparison as text: "10" sorts before "2" and disables, "9" enables, and
  // " 3 " enables like 3. Each level is written to the three keys at once.
  for (const Case& c : {Case{"1", false}, Case{"2", true}, Case{" 3 ", true}, Case{"10", false}, Case{"9", true}}) {
    for (const char* key : {"N_MVsec", "N_Ss", "N_SP"})
      WriteIniString(SettingsFilePath(), "NIVEAU EXPERTISE", key, c.level);
    p.SetUserLevel();
    EXPECT_EQ(ssrtest::Ui(p).CmdDryGroup->isEnabled(), c.enabled) << c.level;
    EXPECT_EQ(ssrtest::Ui(p).cmdWetGroup->isEnabled(), c.enabled) << c.level;
    EXPECT_EQ(ssrtest::Ui(p).cmd_aSP->isEnabled(), c.enabled) << c.level;
  }
}

TEST_F(PanelTest, TheCalculationViewShowsItsFramesOnlyToExperts) {
  ctlSSRui& p = MakePanel();
  p.show();
  // Both levels open the parameter frame. Only level 3 also shows the iteration and
  // boundary-condition frames, and the button's tooltip names the other view each time.
  for (const char* level : {"2", "3"}) {
    WriteIniString(SettingsFilePath(), "NIVEAU EXPERTISE", "N_ParametresGel2005", level);
    QTest::mouseClick(ssrtest::Ui(p).cmdShowCalculations, Qt::LeftButton);
    ASSERT_TRUE(ssrtest::Ui(p).fraParameters->isVisible());
    EXPECT_EQ(ssrtest::Ui(p).cmdShowCalculations->toolTip(), "Afficher paramètres");
    const bool expert = QString::fromLatin1(level) == "3";
    EXPECT_EQ(ssrtest::Ui(p).fraIteration->isVisible(), expert) << level;
    EXPECT_EQ(ssrtest::Ui(p).fraCLtop->isVisible(), expert) << level;
    EXPECT_EQ(ssrtest::Ui(p).fraCLbottom->isVisible(), expert) << level;
    QTest::mouseClick(ssrtest::Ui(p).cmdShowCalculations, Qt::LeftButton);
    EXPECT_FALSE(ssrtest::Ui(p).fraParameters->isVisible());
    EXPECT_EQ(ssrtest::Ui(p).cmdShowCalculations->toolTip(), "Afficher calculs");
  }
}

TEST_F(PanelTest, SidePanelsOpenOneAtATime) {
  // Level 3 on the three keys enables both group buttons before the panel is made.
  WriteIniString(SettingsFilePath(), "NIVEAU EXPERTISE", "N_MVsec", "3");
  WriteIniString(SettingsFilePath(), "NIVEAU EXPERTISE", "N_Ss", "3");
  WriteIniString(SettingsFilePath(), "NIVEAU EXPERTISE", "N_SP", "3");
  ctlSSRui& p = MakePanel();
  WorkedProject();
  p.setFocused(true);
  p.show();
  QTest::mouseClick(ssrtest::Ui(p).CmdDryGroup, Qt::LeftButton);
  EXPECT_TRUE(ssrtest::Ui(p).fraDryGroup->isVisible());
  EXPECT_EQ(ssrtest::Ui(p).CmdDryGroup->toolTip(), "Revenir au volet principal");
  // Opening the wet group closes the dry one and restores the dry button's tooltip.
  QTest::mouseClick(ssrtest::Ui(p).cmdWetGroup, Qt::LeftButton);
  EXPECT_FALSE(ssrtest::Ui(p).fraDryGroup->isVisible());
  EXPECT_TRUE(ssrtest::Ui(p).fraWetGroup->isVisible());
  EXPECT_EQ(ssrtest::Ui(p).CmdDryGroup->toolTip(), "Plus d'informations sur la volumétrie");
  EXPECT_TRUE(ssrtest::Ui(p).fraWu->isVisible());
  // Clicking a label swaps the Wu and Qu frames, one at a time.
  QTest::mouseClick(ssrtest::Ui(p).lblWu, Qt::LeftButton);
  EXPECT_TRUE(ssrtest::Ui(p).fraQu->isVisible());
  EXPECT_FALSE(ssrtest::Ui(p).fraWu->isVisible());
  QTest::mouseClick(ssrtest::Ui(p).lblQu, Qt::LeftButton);
  EXPECT_TRUE(ssrtest::Ui(p).fraWu->isVisible());
  test_support::SaveScreen(&p, "gel2005-eau");
  // Clicking the wet button again returns to the main right frame.
  QTest::mouseClick(ssrtest::Ui(p).cmdWetGroup, Qt::LeftButton);
  EXPECT_FALSE(ssrtest::Ui(p).fraWetGroup->isVisible());
  EXPECT_TRUE(ssrtest::Ui(p).fraMainRight->isVisible());
  EXPECT_EQ(ssrtest::Ui(p).cmdWetGroup->toolTip(), "Informations sur l'eau dans le sol gelé");
}

TEST_F(PanelTest, BoxesThatOpenTheMaterialParametersSaySo) {
  ctlSSRui& p = MakePanel();
  WorkedProject();
  p.show();
  const QString hint = QStringLiteral("Double-clic : paramètres des matériaux (niveau d'expertise « Approfondi »)");
  // Each box that opens a material editor ends its tooltip with the same hint.
  for (const NumBox* box : std::initializer_list<const NumBox*>{ssrtest::Ui(p).nmbKu[1], ssrtest::Ui(p).nmbKf[2], ssrtest::Ui(p).nmbLf[1], ssrtest::Ui(p).udnKs[1],
                                                                 ssrtest::Ui(p).udnMVsec[2], ssrtest::Ui(p).udnMVsolides[1], ssrtest::Ui(p).udnn[1],
                                                                 ssrtest::Ui(p).udnVbe[1], ssrtest::Ui(p).udnSs[1], ssrtest::Ui(p).udnSPo[2], ssrtest::Ui(p).udnASP[2]})
    EXPECT_TRUE(box->toolTip().endsWith(hint)) << box->objectName().toStdString() << ": " << box->toolTip().toStdString();
  // Boxes that open nothing say nothing of it.
  for (const NumBox* box : std::initializer_list<const NumBox*>{ssrtest::Ui(p).udnFrEau[1], ssrtest::Ui(p).udnWu[1], ssrtest::Ui(p).udnQu[1]})
    EXPECT_FALSE(box->toolTip().contains(QStringLiteral("Double-clic"))) << box->objectName().toStdString();
}

TEST_F(PanelTest, TheHelpButtonOpensTheFrostHelpDocument) {
  setProgramFolder(QStringLiteral(ROULIERE_BINARY_DIR "/data"));
  QStringList opened;
  // A stub replaces the desktop opener and records each file it is asked to open.
  const DesktopOpener previous = setDesktopOpener([&](const QString& file) {
    opened << file;
    return true;
  });
  ctlSSRui& p = MakePanel();
  p.show();
  QTest::mouseClick(ssrtest::Ui(p).cmdHelp, Qt::LeftButton);
  // The previous opener and folder are restored before any ASSERT, so a failed check cannot leave
  // the stub in place for later tests.
  setDesktopOpener(previous);
  setProgramFolder(QString());
  ASSERT_EQ(opened.size(), 1);
  // The path ends with the frost help document inside the program folder's data.
  EXPECT_TRUE(opened[0].endsWith("/Aide GEL.pdf"));
  EXPECT_TRUE(messages_.empty());
}

// ---- Parameter metadata editors --------------------------------------------------------------------

struct EditorCase {
  // The box's name without its row, the expertise key that gates it, and what the opened editor
  // should show: columns, symbol, caption and the start of its message.
  const char* box;
  const char* levelKey;
  const char* fields;
  const char* symbol;
  const char* caption;
  const char* messageStart;
};

TEST_F(PanelTest, ADoubleClickOpensTheHostsMaterialEditorForExperts) {
  const EditorCase cases[] = {
      {"nmbKu", "N_Ku_Kf", "OptKu,KappaKu,Chi,Eta,Ku", "ku", "Conductivité thermique (non-gelé)",
       "OptKu = choix de l'équation pour ku: \r\n     0 => Constante inscrite \r\n"},
      {"nmbKf", "N_Ku_Kf", "OptKf,KappaKf,Chi,Eta,Kf", "kf", "Conductivité thermique (gelé)",
       "OptKf = choix de l'équation pour kf: "},
      {"nmbLf", "N_Lf", "Lfmin", "Lf", "Chaleur latente",
       "Valeur minimale (en l'absence de capacité calorifique seulement)"},
      {"udnKs", "N_Ks", "ksmin,ksmax", "ks", "Conductivité thermique des particules solides (sans le bitume)",
       "Plage de contrôle"},
      {"udnMVsec", "N_MVsec", "nmin,nmax", "MVsec", "Masse volumique sèche", "Plage de contrôle (via la porosité)"},
      {"udnMVsolides", "N_MVsec", "MVsolidesMin,MVsolidesMax", "MVsolides", "Masse volumique des particules solides",
       "Plage de contrôle"},
      {"udnn", "N_MVsec", "nmin,nmax", "n", "Porosité (en décimal)", "Plage de contrôle"},
      {"udnVbe", "N_MVsec", "VbeMin,VbeMax", "Vbe", "Volume de bitume effectif (en décimal)", "Plage de contrôle"},
      {"udnSs", "N_Ss", "SsMin,SsMax", "Ss", "Surface spécifique", "Plage de contrôle"},
      {"udnSPo", "N_SP", "SPoMin,SPoMax,aSPMin,aSPMax,SrCritique,Tf", "SP", "Gélivité (Potentiel de ségrégation)",
       "SP = SPo·e^(-a·s)\r\n   SPo = gélivité sans surcharge"},
      {"udnASP", "N_SP", "SPoMin,SPoMax,aSPMin,aSPMax,SrCritique,Tf", "SP", "Gélivité (Potentiel de ségrégation)",
       "SP = SPo·e^(-a·s)"},
  };
  // The host needs its own copy of the materials table for its editor.
  core::CreateMaterialsCopy(conn_, kWindow);
  UseProgramPanels();
  ctlProject host;
  host.resize(1200, 700);
  // The SSR panel hosted by the project, reached through its widget; the test stops if it is not a
  // ctlSSRui.
  auto* p = dynamic_cast<ctlSSRui*>(Widgets(host).ctlSSRui1);
  ASSERT_NE(p, nullptr);
  host.show();
  host.SetModuleActivation(kModuleSSR, true);
  p->LayerAdd(3, Material("MG-20"), LayerValues{250, 0.35f, 2.25f, 0.04f});
  p->setFocused(true);  // no climate: the row shows its layer
  for (const EditorCase& c : cases) {
    // Row boxes are named with their row number appended, so these are the boxes of row 3.
    NumBox* box = p->findChild<NumBox*>(QString::fromLatin1(c.box) + "3");
    ASSERT_NE(box, nullptr) << c.box;
    ASSERT_TRUE(box->isEnabled()) << c.box;
    // Level 2 opens nothing. Level 3 opens the host's editor, which is closed before the next try.
    for (const char* level : {"2", "3"}) {
      WriteIniString(SettingsFilePath(), "NIVEAU EXPERTISE", c.levelKey, level);
      QTest::mouseDClick(box->TextBox(), Qt::LeftButton);
      frmEditData* editor = host.MaterialEditor();
      if (QString::fromLatin1(level) == "2") {
        EXPECT_EQ(editor, nullptr) << c.box;
        continue;
      }
      ASSERT_NE(editor, nullptr) << c.box;
      // The editor shows the key and name of the material before the columns asked for.
      EXPECT_EQ(editor->FieldsList(), "Cle,Materiau," + QString::fromLatin1(c.fields));
      EXPECT_EQ(editor->Titre1(), QString::fromLatin1(c.symbol));
      EXPECT_EQ(editor->Titre2(), QString::fromUtf8(c.caption));
      EXPECT_TRUE(editor->message().startsWith(QString::fromUtf8(c.messageStart))) << c.box;
      editor->close();
      // Processing events lets the close take effect before the next double click.
      QCoreApplication::processEvents();
    }
    // The level is reset to 1 because several cases share a key, such as N_MVsec.
    WriteIniString(SettingsFilePath(), "NIVEAU EXPERTISE", c.levelKey, "1");
  }
  // The water content has no editor.
  WriteIniString(SettingsFilePath(), "NIVEAU EXPERTISE", "N_MVsec", "3");
  QTest::mouseDClick(ssrtest::Ui(*p).udnFrEau[3]->TextBox(), Qt::LeftButton);
  EXPECT_EQ(host.MaterialEditor(), nullptr);
  // Switching the module off leaves the host without an active SSR panel at the end.
  host.SetModuleActivation(kModuleSSR, false);
}

}  // namespace
