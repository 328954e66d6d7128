// The AASHTO panel driven as the project editor and a user drive it: pushed objectives,
// traffic and layers, typed parameters and factors, the recalculation gate, the results
// and their colours, the row map, refused values, and the material editor behind the
// result boxes.

#include "panels/design/ctl_aashto_ui.h"

#include <QFile>
#include <QTemporaryDir>

#include "aashto_fixture.h"
#include "base/rounding.h"
#include "controls/tagged_number.h"
#include "controls/ole_color.h"
#include "core/storage/globals.h"
#include "core/widgets/strings.h"
#include "core/storage/working_tables.h"
#include "flexura/mod_aashto.h"
#include "project/ctl_project.h"
#include "editors/frm_edit_data.h"
#include "shell/program_panels.h"
#include "support/case_names.h"
#include "support/project_widgets.h"
#include "support/raised.h"
#include "support/screens.h"

namespace {

using namespace aashto_test;

// The back colour of an allowable-traffic box that passes, or that is never judged; a failing box
// turns kRed with white text, as AllowableTrafficColours steps through.
constexpr std::int32_t kFace = controls::kSysButtonFace;
constexpr std::int32_t kRed = controls::RGB(255, 0, 0);

// Adds nothing to AASHTOPanelFixture; it only gives this file's plain TEST_F cases their suite
// name, apart from the parameterised suites below.
class AASHTOPanel : public AASHTOPanelFixture {};

// ---- Results ----------------------------------------------------------------------------------

TEST_F(AASHTOPanel, FixtureStructureShowsTheLibrarysAllowableTraffic) {
  // The structure these checks rest on: a top layer whose structural number is 3.0 over a subgrade
  // of 30 MPa, both asserted before any shown text is compared.
  FixtureStructure();
  const Flexura::AASHTOLayer& top = Design().Layer(1);
  const Flexura::AASHTOLayer& soil = Design().Layer(2);
  ASSERT_EQ(top.SN(), 3.0f);
  ASSERT_EQ(soil.MR(), 30.0);
  // Compared exactly, not nearly: the panel's W18 must be the library's equation fed with the
  // design's own DPSI and ZR, So 0.45, the top SN and the soil modulus, with nothing rounded in
  // between.
  EXPECT_EQ(top.W18(), Flexura::W18Equation(static_cast<float>(*Design().DPSI()), Design().ZR(), 0.45f, 3.0f, 30.0));
  // The box shows W18 in millions to three places with the French comma: about 116,000 axles read
  // "0,116".
  EXPECT_EQ(Shown(panel_->nmbW18[1]), "0,116");
  EXPECT_EQ(Shown(panel_->nmbSN[1]), "3,0");
  EXPECT_EQ(Shown(panel_->nmba[1]), "0,4");
  EXPECT_EQ(Shown(panel_->nmbMR[1]), "3000");
  EXPECT_EQ(Shown(panel_->udnFMR[1]), "1,00");
  EXPECT_EQ(Shown(panel_->nmbMR[8]), "30");
  // R of 90 % gives the normal deviate -1.282, shown to three places.
  EXPECT_EQ(Shown(panel_->nmbZr), "-1,282");
  EXPECT_EQ(Shown(panel_->nmbDPSI), "1,7");
  EXPECT_EQ(Shown(panel_->nmbR), "90,0");
  // Rows without a layer stay disabled and blank.
  EXPECT_FALSE(panel_->nmbSN[2]->Enabled());
  EXPECT_EQ(Shown(panel_->nmbSN[2]), "");
  EXPECT_TRUE(panel_->W18Valid(1).value());
  EXPECT_TRUE(messages_.empty());
}

// Each step pushes a design traffic and names the colours expected on row 1.
TEST_F(AASHTOPanel, AllowableTrafficColours) {
  struct Step {
    double ecas;
    std::int32_t back1, fore1;
  };
  FixtureStructure();
  // The subgrade has no layer below it: its cell stays blank and is never shown as a
  // failure, whether the layers above it pass or not (the report leaves it blank too).
  const Step steps[] = {{100000, kFace, 0x000000}, {200000, kRed, 0xFFFFFF}, {100000, kFace, 0x000000}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.ecas);
    panel_->setECAS(s.ecas);
    EXPECT_EQ(panel_->nmbW18[1]->BackColor(), s.back1);
    EXPECT_EQ(panel_->nmbW18[1]->ForeColor(), s.fore1);
    // W18Valid gives the same verdict as the colour: valid exactly when the back colour is kFace.
    EXPECT_EQ(panel_->W18Valid(1), s.back1 == kFace);
    EXPECT_EQ(panel_->nmbW18[8]->BackColor(), kFace);
    EXPECT_EQ(panel_->nmbW18[8]->ForeColor(), 0x000000);
    EXPECT_EQ(Shown(panel_->nmbW18[8]), "");
    // The subgrade's W18 stays blank, yet the box is enabled because the row's other boxes hold
    // results.
    EXPECT_TRUE(panel_->nmbW18[8]->Enabled()) << "the row's other results are shown";
  }
}

// The label shows the same texts as the SoilEquivalenceNote cases Clay30 and Silt50, with bare
// line feeds in place of CR LF.
TEST_F(AASHTOPanel, SubgradeNote) {
  FixtureStructure();
  EXPECT_TRUE(panel_->lblClayResistance->isVisible());
  EXPECT_EQ(panel_->lblClayResistance->text(), QString::fromUtf8("-> Équivalences :\n     CBR = 3,4\n     Cu = 101 kPa"));
  // A 50 MPa soil on row 8 replaces the clay: CBR 7 gives a Cu over 155 kPa, so the Cu line goes
  // and the CBR line keeps its trailing line feed.
  panel_->LayerAdd(8, Clay("LIMON", 50), Thickness(1000));
  EXPECT_EQ(panel_->lblClayResistance->text(), QString::fromUtf8("-> Équivalences :\n     CBR = 7\n"));
  // Without traffic there are no results, and no note.
  panel_->setECAS(std::nullopt);
  EXPECT_FALSE(panel_->lblClayResistance->isVisible());
  // With no traffic the result boxes are disabled as well as the note being hidden.
  EXPECT_FALSE(panel_->nmbSN[1]->Enabled());
}

// Results are recalculated only while the panel has focus; values pushed meanwhile are stored but
// the shown results stay those of the last calculation.
TEST_F(AASHTOPanel, RecalculatesOnlyWhileFocused) {
  Objectives();
  panel_->setECAS(100000.0);
  panel_->LayerAdd(1, Surfacing(), Thickness(190.5f));
  panel_->LayerAdd(8, Clay(), Thickness(1000.0f));
  // Nothing calculated yet: no results on view.
  EXPECT_EQ(Design().Layer(1).SN(), 0.0f);
  EXPECT_FALSE(panel_->nmbSN[1]->Enabled());

  panel_->setFocused(true);
  // 190.5 mm is 7.5 inches; at 0.4 per inch that gives SN 3.0.
  EXPECT_EQ(Shown(panel_->nmbSN[1]), "3,0");

  panel_->setFocused(false);
  panel_->setH(1, 254.0f);  // 10 inches: SN 4.0
  // The thickness itself is taken at once; only the calculation waits for focus.
  EXPECT_EQ(*panel_->H(1), 254.0f);
  EXPECT_EQ(Design().Layer(1).SN(), 3.0f);
  EXPECT_EQ(Shown(panel_->nmbSN[1]), "3,0");
  // A new traffic while unfocused does not recalculate either.
  panel_->setECAS(50000.0);
  EXPECT_EQ(Shown(panel_->nmbSN[1]), "3,0");

  // Focus regained: the 254 mm layer (10 inches × 0.4) now gives SN 4.0 in the design and in the
  // box.
  panel_->setFocused(true);
  EXPECT_EQ(Design().Layer(1).SN(), 4.0f);
  EXPECT_EQ(Shown(panel_->nmbSN[1]), "4,0");
}

TEST_F(AASHTOPanel, MissingObjectivesDisableTheParametersAndResults) {
  FixtureStructure();
  ASSERT_TRUE(panel_->nmbPSIi->Enabled());
  // The parameters run: life span, PSIi, PSIf, So, R, speed, then the asphalt-overlay value; all
  // but the last are missing here, so DPSI cannot be formed.
  panel_->SetParameters(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0.0f);
  EXPECT_FALSE(Design().DPSI());
  for (NumBox* box : {panel_->nmbPSIi, panel_->nmbPSIf, panel_->nmbDPSI, panel_->nmbSo, panel_->nmbR, panel_->nmbZr,
                      panel_->nmbVitesse})
    EXPECT_FALSE(box->Enabled()) << box->objectName().toStdString();
  for (int row : {1, 8}) EXPECT_FALSE(panel_->nmbW18[row]->Enabled());
  // A disabled W18 box shows the plain face colour, never the red of a failure.
  EXPECT_EQ(panel_->nmbW18[1]->BackColor(), kFace);
}

// ---- Parameters typed by the user --------------------------------------------------------------

struct RefusedPair {
  const char* typed;
  const char* shownDPSI;
};

class Serviceability : public AASHTOPanelFixture, public ::testing::WithParamInterface<RefusedPair> {};

TEST_P(Serviceability, PairNotDecreasingIsRefusedOnce) {
  // PSIi 4.0 and PSIf 2.5 give a DPSI of 1.5 before anything is typed.
  panel_->SetParameters(20.0f, 4.0f, 2.5f, 0.45f, 0.9f, 70, 0.0f);
  panel_->setFocused(true);
  OpenParameters();
  // Typing 4,5 gives 4.0 − 4.5 = −0.5 and typing 4 gives 0; both are refused since PSIi must
  // exceed PSIf.
  Type(panel_->nmbPSIf, QString::fromLatin1(GetParam().typed));

  // Exactly one message: the refusal must not be repeated when focus comes back to the box.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, QStringLiteral("DPSI invalide : %1\r\rPSIi doit être plus grand que PSIf")
                                   .arg(QString::fromLatin1(GetParam().shownDPSI)));
  EXPECT_EQ(messages_[0].icon, MsgIcon::Information);
  // No title of its own: the program's.
  EXPECT_EQ(messages_[0].title, ProgramTitle());
  // The box reverts to the accepted 2,5 and the design keeps DPSI 1.5.
  EXPECT_EQ(Shown(panel_->nmbPSIf), "2,5");
  EXPECT_EQ(panel_->AcceptedPSIf(), 2.5f);
  EXPECT_EQ(*Design().DPSI(), 1.5);
  EXPECT_TRUE(panel_->IsDirty());
  // Focus goes back to the refused box with the caret at its start, so the user can type again.
  EXPECT_TRUE(panel_->nmbPSIf->TextBox()->hasFocus());
  EXPECT_EQ(panel_->nmbPSIf->SelStart(), 0);
}

INSTANTIATE_TEST_SUITE_P(AASHTOPanel, Serviceability,
                         ::testing::Values(RefusedPair{"4,5", "-0,5"}, RefusedPair{"4", "0"}),
    [](const ::testing::TestParamInfo<RefusedPair>& info) {
      // The case name is built from the raw typed and shown texts and passed through CaseName.
      return test_support::CaseName(std::string("Typed_") + info.param.typed + "_shows_" + info.param.shownDPSI);
    });

TEST_F(AASHTOPanel, TypedParametersReachTheObject) {
  FixtureStructure();
  OpenParameters();
  ASSERT_FALSE(panel_->IsDirty());

  // The fixture's PSIi is 4.5, so a PSIf of 3 gives DPSI 1.5.
  Type(panel_->nmbPSIf, "3");
  EXPECT_EQ(panel_->AcceptedPSIf(), 3.0f);
  EXPECT_EQ(*Design().DPSI(), 1.5);
  EXPECT_EQ(Shown(panel_->nmbDPSI), "1,5");
  EXPECT_TRUE(panel_->IsDirty());

  // Reliability in percent, the object in a fraction.
  Type(panel_->nmbR, "95");
  EXPECT_EQ(*Design().R(), static_cast<double>(0.95f));
  EXPECT_EQ(Shown(panel_->nmbZr), "-1,645");

  Type(panel_->nmbSo, "0,35");
  EXPECT_EQ(*Design().So(), static_cast<double>(0.35f));

  // One speed for the panel and the object.
  Type(panel_->nmbVitesse, "90");
  EXPECT_EQ(panel_->Speed(), std::int16_t{90});
  EXPECT_EQ(*Design().Vitesse(), 90.0);

  QTest::mouseClick(panel_->chkMEE, Qt::LeftButton);
  EXPECT_TRUE(Design().UseMEE());
  EXPECT_TRUE(messages_.empty());

  // The keypad's decimal key types the French separator.
  Focus(panel_->nmbR);
  QLineEdit* t = panel_->nmbR->TextBox();
  t->selectAll();
  QTest::keyClicks(t, "97");
  QTest::keyClick(t, Qt::Key_Period, Qt::KeypadModifier);
  QTest::keyClicks(t, "5");
  QTest::keyClick(t, Qt::Key_Return);
  EXPECT_EQ(*Design().R(), static_cast<double>(static_cast<float>(0.975)));
}

TEST_F(AASHTOPanel, ObjectivesFromTheEditorAreShownAndNotDirty) {
  FixtureStructure();
  OpenParameters();
  // The editor's push is shown in the boxes but, unlike typing, leaves the panel clean.
  panel_->SetParameters(25.0f, 4.2f, 2.2f, 0.49f, 0.95f, 80, 40.0f);
  EXPECT_EQ(Shown(panel_->nmbR), "95,0");
  EXPECT_EQ(Shown(panel_->nmbPSIi), "4,2");
  EXPECT_EQ(Shown(panel_->nmbVitesse), "80");
  // DPSI is formed in single precision and then widened: 4.2f − 2.2f, not 4.2 − 2.2 in double.
  EXPECT_EQ(*Design().DPSI(), static_cast<double>(4.2f - 2.2f));
  EXPECT_EQ(Design().LifeSpan(), 25.0f);
  EXPECT_EQ(Design().ParachevementHBB(), 40.0f);
  // The speed of the objectives is the object's too (file and report).
  EXPECT_EQ(*Design().Vitesse(), 80.0);
  EXPECT_FALSE(panel_->IsDirty());
}

TEST_F(AASHTOPanel, ProgramWritesIntoBoundedBoxesNeverRaise) {
  FixtureStructure();
  OpenParameters();
  // 99.95 % lies above the box's 99.9 and an empty speed is no number: both are shown.
  panel_->SetParameters(20.0f, 4.5f, 2.8f, 0.45f, 0.9995f, std::nullopt, 0.0f);
  EXPECT_TRUE(messages_.empty());
  // The box holds the single-rounded percentage, CSng(99.95), not a value brought to the limit.
  EXPECT_EQ(controls::NumberOf(panel_->nmbR->Value()).value(), static_cast<double>(base::CSng(0.9995f * 100.0)));
  EXPECT_EQ(Shown(panel_->nmbVitesse), "");
  EXPECT_FALSE(Design().Vitesse());
}

TEST_F(AASHTOPanel, RefusedPushesKeepThePreviousValues) {
  FixtureStructure();
  // Objectives whose final serviceability is not below the initial one.
  EXPECT_EQ(testsupport::RaisedNumber([&] { panel_->SetParameters(30.0f, 2.5f, 4.0f, 0.3f, 0.8f, 100, 10.0f); }), 0);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains(QString::fromUtf8("les valeurs précédentes sont conservées")));
  EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("La perte de viabilité DPSI (-1,5)"))) << messages_[0].text.toStdString();
  // No part of the refused push is kept: DPSI, So, R, life span and speed all stay the fixture's
  // values.
  EXPECT_EQ(*Design().DPSI(), static_cast<double>(4.5f - 2.8f));
  EXPECT_EQ(*Design().So(), static_cast<double>(0.45f));
  EXPECT_EQ(*Design().R(), static_cast<double>(0.9f));
  EXPECT_EQ(Design().LifeSpan(), 20.0f);
  EXPECT_EQ(*Design().Vitesse(), 70.0);
  EXPECT_EQ(panel_->AcceptedPSIi(), 4.5f);
  EXPECT_EQ(panel_->AcceptedPSIf(), 2.8f);
  EXPECT_EQ(Shown(panel_->nmbPSIi), "4,5");

  // A negative traffic is refused the same way: one more message, the previous 100,000 kept.
  EXPECT_EQ(testsupport::RaisedNumber([&] { panel_->setECAS(-1.0); }), 0);
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_EQ(*panel_->ECAS(), 100000.0);

  // A zero thickness is refused too; the layer keeps its 190.5 mm.
  EXPECT_EQ(testsupport::RaisedNumber([&] { panel_->setH(1, 0.0f); }), 0);
  EXPECT_EQ(messages_.size(), 3u);
  EXPECT_EQ(*panel_->H(1), 190.5f);
}

TEST_F(AASHTOPanel, RefusedFactorPutsTheSpinnerBack) {
  Objectives();
  panel_->setECAS(100000.0);
  // A material that allows a factor down to 0, so refusing the typed 0 is the panel's own rule.
  panel_->LayerAdd(1, Record({{"Cle", "ENROBE"}, {"AASHTO1993", 2}, {"FMRMin", 0.0}, {"K1", 3000.0}}),
                   Thickness(100));
  panel_->LayerAdd(8, Clay(), Thickness(1000));
  panel_->setFocused(true);
  ASSERT_TRUE(panel_->udnFMR[1]->Enabled());

  // The refused 0 puts the spinner back to 1,00, leaves the design's factor at 1.0 and the panel
  // clean.
  Type(panel_->udnFMR[1], "0");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("FMR")));
  EXPECT_EQ(Design().Layer(1).FMR(), 1.0f);
  EXPECT_EQ(Shown(panel_->udnFMR[1]), "1,00");
  EXPECT_FALSE(panel_->IsDirty());

  Type(panel_->udnFMR[1], "1,2");
  EXPECT_EQ(Design().Layer(1).FMR(), 1.2f);
  // The modulus follows the factor: K1 3000 times 1.2f, the product in double.
  EXPECT_EQ(Design().Layer(1).MR(), 3000.0 * 1.2f);
  EXPECT_TRUE(panel_->IsDirty());
}

// Only the focused factor box shows its spinner; moving focus to row 8 hides row 1's.
TEST_F(AASHTOPanel, FactorSpinnerShownWhileFocused) {
  FixtureStructure();
  EXPECT_FALSE(panel_->udnFMR[1]->SpinnerVisible());
  Focus(panel_->udnFMR[1]);
  EXPECT_TRUE(panel_->udnFMR[1]->SpinnerVisible());
  Focus(panel_->udnFMR[8]);
  EXPECT_FALSE(panel_->udnFMR[1]->SpinnerVisible());
  EXPECT_TRUE(panel_->udnFMR[8]->SpinnerVisible());
}

// Switching on the equivalent-thickness method with this soil makes the calculation fail; each
// failure is told once, and told again only after a calculation has succeeded in between.
TEST_F(AASHTOPanel, CalculationErrorIsReportedOncePerFailure) {
  // A soil that swings between its limits under the equivalent-thickness analysis.
  const core::RowSet asphalt = Record({{"Cle", "EB-10S"}, {"AASHTO1993", 2}, {"Modele", 10}, {"K1", 4.2},
                                       {"K2", 0.0016}, {"K3", 2.0}, {"MRMin", 500.0}, {"MRMax", 20000.0}});
  const core::RowSet base = Record({{"Cle", "MG-20"}, {"Modele", 30}, {"K1", 20.0}, {"K2", 0.5}, {"Ka", 0.249},
                                    {"Kb", 0.977}, {"aMax", 0.14}, {"MRMin", 20.0}, {"MRMax", 1000.0}});
  const auto soil = [](double k3) {
    return Record({{"Cle", "SOL"}, {"Modele", 50}, {"K1", 1e8}, {"K3", k3}, {"MRMin", 10.0}, {"MRMax", 5000.0},
                   {"Ka", 0.0}, {"Kb", 0.0}, {"aMax", 0.0}});
  };
  Objectives();
  panel_->setECAS(2e6);
  panel_->LayerAdd(1, asphalt, LayerValues{100, 0.35f, 2.4f, 0.0f});
  panel_->LayerAdd(2, base, LayerValues{300, 0.35f, 2.2f, 0.05f});
  panel_->LayerAdd(8, soil(-5.0), LayerValues{1000, 0.45f, 1.8f, 0.2f});
  panel_->setFocused(true);
  ASSERT_TRUE(messages_.empty());
  // Kept so the test can check that a failed calculation leaves the last good results on view.
  const QString shownSN = Shown(panel_->nmbSN[2]);

  OpenParameters();
  QTest::mouseClick(panel_->chkMEE, Qt::LeftButton);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, QString::fromUtf8("Une erreur s'est produite dans l'algorithme de calcul de la méthode AASHTO."));
  EXPECT_EQ(messages_[0].title, "AASHTO");
  EXPECT_EQ(messages_[0].icon, MsgIcon::Warning);
  EXPECT_TRUE(panel_->lblError->isVisible());
  EXPECT_EQ(Shown(panel_->nmbSN[2]), shownSN);

  // The editor's thickness search raises a thickness step by step.
  for (float h = 310; h <= 350; h += 10) {
    panel_->setH(2, h);
    // W18Valid still gives a verdict while the error is shown.
    EXPECT_TRUE(panel_->W18Valid(2).has_value());
  }
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(panel_->lblError->isVisible());

  // A soil that settles clears the error; the next failure is reported again.
  panel_->UpdateLayersFromDB("sol", "K3", soil(-0.3));
  EXPECT_FALSE(panel_->lblError->isVisible());
  // Back to -5 after a success: the new failure brings a second message.
  panel_->UpdateLayersFromDB("SOL", "k3", soil(-5.0));
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_TRUE(panel_->lblError->isVisible());
}

// ---- Layer rows --------------------------------------------------------------------------------

struct RowStep {
  // 'n' adds a material whose AASHTO1993 code is 0, 'r' one whose Cvalue is 0.
  char op;  // 'a' add, 'n' add a material the method leaves out, 'r' add a refused material, 'd' delete
  int row;
};

struct RowSequence {
  const char* name;
  std::vector<RowStep> steps;
  // Keys follow the row order, not the order of adding: adding rows 3, 1 and 5 leaves keys 1, 2, 3
  // on rows 1, 3 and 5.
  const char* rows;       // row-to-key of rows 1 to 8: a key, "N" Null or "-" Empty
  const char* materials;  // the object's layers in key order
  std::size_t messages;
};

class RowMap : public AASHTOPanelFixture, public ::testing::WithParamInterface<RowSequence> {};

TEST_P(RowMap, KeysFollowTheRows) {
  int added = 0;
  for (const RowStep& s : GetParam().steps) {
    // The letter counts every step, deletions included: in DeleteEmptyRow the steps go a, b, c, d,
    // so the last added material is M4d.
    const QByteArray name = QByteArray("M") + QByteArray::number(s.row) + QByteArray(1, static_cast<char>('a' + added++));
    switch (s.op) {
      case 'a': panel_->LayerAdd(static_cast<std::int16_t>(s.row), Granular(name.constData()), Thickness(100)); break;
      case 'n':
        panel_->LayerAdd(static_cast<std::int16_t>(s.row), Record({{"Cle", name.constData()}, {"AASHTO1993", 0}}),
                         Thickness(100));
        break;
      case 'r':
        panel_->LayerAdd(static_cast<std::int16_t>(s.row), Record({{"Cle", name.constData()}, {"Cvalue", 0.0}}),
                         Thickness(100));
        break;
      case 'd': panel_->LayerDelete(static_cast<std::int16_t>(s.row)); break;
    }
  }
  QStringList rows;
  // A row shows its key, "N" when it holds a material the method leaves out, "-" when empty.
  for (int r = 1; r <= RowKeyMap::kRows; ++r) {
    const RowKeyMap& map = panel_->Rows();
    rows << (map.Key(r) ? QString::number(*map.Key(r)) : map.IsNull(r) ? QStringLiteral("N") : QStringLiteral("-"));
  }
  EXPECT_EQ(rows.join(' '), QString::fromLatin1(GetParam().rows));
  QStringList materials;
  for (std::int16_t k = 1; k <= Design().NbLayers(); ++k) {
    materials << QString::fromStdString(Design().Layer(k).Material());
    // Each key of the design must map back through its row to itself.
    EXPECT_EQ(panel_->Rows().Key(*panel_->Rows().Row(k)), k);
  }
  EXPECT_EQ(materials.join(' '), QString::fromLatin1(GetParam().materials));
  EXPECT_EQ(messages_.size(), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    AASHTOPanel, RowMap,
    ::testing::Values(
        RowSequence{"Add315", {{'a', 3}, {'a', 1}, {'a', 5}}, "1 - 2 - 3 - - -", "M1b M3a M5c", 0},
        RowSequence{"Add315Delete3", {{'a', 3}, {'a', 1}, {'a', 5}, {'d', 3}}, "1 - - - 2 - - -", "M1b M5c", 0},
        RowSequence{"LeftOutBetween", {{'a', 1}, {'n', 2}, {'a', 3}}, "1 N 2 - - - - -", "M1a M3c", 0},
        RowSequence{"LeftOutDeleted", {{'a', 1}, {'n', 2}, {'a', 3}, {'d', 2}}, "1 - 2 - - - - -", "M1a M3c", 0},
        RowSequence{"Replaced", {{'a', 1}, {'a', 3}, {'a', 8}, {'a', 3}}, "1 - 2 - - - - 3", "M1a M3d M8c", 0},
        RowSequence{"RefusedInsert", {{'a', 1}, {'a', 3}, {'r', 2}}, "1 - 2 - - - - -", "M1a M3b", 1},
        RowSequence{"RefusedReplacement", {{'a', 1}, {'a', 3}, {'r', 3}, {'a', 5}}, "1 - - - 2 - - -", "M1a M5d", 1},
        RowSequence{"DeleteEmptyRow", {{'a', 2}, {'d', 4}, {'d', 2}, {'a', 4}}, "- - - 1 - - - -", "M4d", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AASHTOPanel, RefusedLayerIsReportedWithItsRowAndMaterial) {
  // Neither material is inserted: m is 1.5 in the first, K0 is empty in the second; each gets its
  // own message.
  panel_->LayerAdd(2, Record({{"Cle", "MG-20"}, {"m", 1.5}}), Thickness(100));
  panel_->LayerAdd(3, Record({{"Cle", "MG-56"}, {"K0", QVariant()}}), Thickness(100));
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_TRUE(messages_[0].text.startsWith(QString::fromUtf8("La couche 2 (matériau « MG-20 »)")));
  // The value in the message is written with a point, not the French comma.
  EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("m(1) = 1.5")));
  EXPECT_TRUE(messages_[1].text.contains(QString::fromUtf8("La colonne « K0 » du matériau « MG-56 » est vide.")));
  EXPECT_EQ(Design().NbLayers(), 0);
}

// Row 8 is the subgrade's, which the layer table numbers "S": a one-layer project has no
// layer 8.
TEST_F(AASHTOPanel, RefusedSubgradeIsReportedAsTheSubgrade) {
  // Row 8 holds the subgrade, so the refusal names the subgrade, never "couche 8".
  panel_->LayerAdd(8, Record({{"Cle", "SOL-SM"}, {"m", 1.5}}), Thickness(1000));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.startsWith(QString::fromUtf8("Le sol de support (matériau « SOL-SM »)")))
      << messages_[0].text.toStdString();
  EXPECT_FALSE(messages_[0].text.contains(QStringLiteral("couche 8"))) << messages_[0].text.toStdString();
}

TEST_F(AASHTOPanel, NullColumnsTakeTheirDefaults) {
  // Empty columns take defaults: the very large bounds for MRMax and aMax, 1 for MRMin and FAS, 0
  // for K2 and Kb; columns absent from the record give Rcp 0, PrEffect 0.5 and amcNormal.
  panel_->LayerAdd(1, Record({{"Cle", "X"}, {"MRMax", QVariant()}, {"FAS", QVariant()}, {"aMax", QVariant()},
                              {"MRMin", QVariant()}, {"K2", QVariant()}, {"Kb", QVariant()}}),
                   Thickness(100));
  const Flexura::AASHTOLayer& l = Design().Layer(1);
  EXPECT_EQ(l.MRMax(), 1.79769313486231E+308);
  EXPECT_EQ(l.MRMin(), 1.0);
  EXPECT_EQ(l.FAS(), 1.0f);
  EXPECT_EQ(l.aMax(), 3.402822E+38f);
  EXPECT_EQ(l.K2(), 0.0f);
  EXPECT_EQ(l.Kb(), 0.0f);
  EXPECT_EQ(l.Rcp(), 0.0f);
  EXPECT_EQ(l.PrEffect(), 0.5f);
  EXPECT_EQ(l.MaterialCode(), Flexura::amcNormal);
}

TEST_F(AASHTOPanel, LeftOutRowReadsEmptyAndIgnoresWrites) {
  FixtureStructure();
  // A material the method leaves out keeps the row but no layer: its getters return nothing and
  // its setters are ignored.
  panel_->LayerAdd(2, Record({{"Cle", "XPS-50"}, {"AASHTO1993", 0}}), Thickness(50));
  EXPECT_FALSE(panel_->H(2));
  EXPECT_FALSE(panel_->MVsec(2));
  EXPECT_FALSE(panel_->FrEau(2));
  EXPECT_FALSE(panel_->Poisson(2));
  EXPECT_FALSE(panel_->W18Valid(2));
  panel_->setH(2, 75);
  panel_->setMVsec(2, 1.0f);
  panel_->setFrEau(2, 0.5f);
  panel_->setPoisson(2, 0.2f);
  // Two layers only, rows 1 and 8; the writes to row 2 created none.
  EXPECT_EQ(Design().NbLayers(), 2);
  EXPECT_FALSE(panel_->nmbSN[2]->Enabled());
  EXPECT_TRUE(messages_.empty());
  // The keyed rows take what the editor pushes.
  panel_->setMVsec(1, 2.35f);
  panel_->setFrEau(8, 0.3f);
  panel_->setPoisson(8, 0.4f);
  EXPECT_EQ(*panel_->MVsec(1), 2.35f);
  EXPECT_EQ(*panel_->FrEau(8), 0.3f);
  EXPECT_EQ(*panel_->Poisson(8), 0.4f);
}

TEST_F(AASHTOPanel, FactorSpinnerTakesTheMaterialsRange) {
  struct Range {
    double low, initial, high;
  };
  // Up past the old range, down below it, then a material without limits.
  const Range ranges[] = {{0.5, 1.0, 1.5}, {2.0, 2.5, 3.0}, {0.2, 0.3, 0.4}};
  FixtureStructure();
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.low);
    panel_->LayerAdd(1, Record({{"Cle", "ENROBE"}, {"AASHTO1993", 2}, {"K1", 3000.0}, {"FMRMin", r.low},
                                {"FMRInitial", r.initial}, {"FMRMax", r.high}}),
                     Thickness(190.5f));
    UpDownNumBox* box = panel_->udnFMR[1];
    EXPECT_FALSE(box->InverseMinMax());
    // The bounds are kept as singles: 0.5 reads back as the widened float.
    EXPECT_EQ(box->Min().toDouble(), static_cast<double>(static_cast<float>(r.low)));
    EXPECT_EQ(box->Max().toDouble(), static_cast<double>(static_cast<float>(r.high)));
    EXPECT_EQ(Design().Layer(1).FMR(), static_cast<float>(r.initial));
    EXPECT_EQ(controls::NumberOf(box->Value()).value(), static_cast<double>(static_cast<float>(r.initial)));
  }
  // A material without limits gives the spinner 0 to 10; replacing the layer leaves the panel
  // clean.
  panel_->LayerAdd(1, Record({{"Cle", "ENROBE"}, {"AASHTO1993", 2}, {"FMRMin", QVariant()}, {"FMRMax", QVariant()}}),
                   Thickness(190.5f));
  EXPECT_EQ(panel_->udnFMR[1]->Min().toDouble(), 0.0);
  EXPECT_EQ(panel_->udnFMR[1]->Max().toDouble(), 10.0);
  EXPECT_FALSE(panel_->IsDirty());
  EXPECT_TRUE(messages_.empty());
}

// A change made in the material editor reaches every layer made of that material and no other.
TEST_F(AASHTOPanel, MaterialEditorChangesReachEveryLayerOfTheMaterial) {
  FixtureStructure();
  panel_->LayerAdd(2, Granular("MG-20"), Thickness(200));
  panel_->LayerAdd(3, Granular("MG-20"), Thickness(300));
  panel_->LayerAdd(4, Granular("MG-112"), Thickness(300));
  const float fmr = Design().Layer(2).FMR();

  // "mg-20" matches both MG-20 layers whatever the case; the MG-112 layer keeps K2 0.
  panel_->UpdateLayersFromDB("mg-20", "K2", Record({{"Cle", "MG-20"}, {"K2", 0.55}}));
  EXPECT_EQ(Design().Layer(2).K2(), 0.55f);
  EXPECT_EQ(Design().Layer(3).K2(), 0.55f);
  EXPECT_EQ(Design().Layer(4).K2(), 0.0f);
  // An emptied K2 takes its default 0, as NullColumnsTakeTheirDefaults shows.
  panel_->UpdateLayersFromDB("MG-20", "k2", Record({{"Cle", "MG-20"}, {"K2", QVariant()}}));
  EXPECT_EQ(Design().Layer(2).K2(), 0.0f);

  panel_->UpdateLayersFromDB("MG-20", "MRmax", Record({{"MRMax", QVariant()}}));
  EXPECT_EQ(Design().Layer(3).MRMax(), 1.79769313486231E+308);
  panel_->UpdateLayersFromDB("MG-20", "Modele", Record({{"Modele", 30}}));
  // Model code 30 is the K-theta model.
  EXPECT_EQ(Design().Layer(3).Modele(), Flexura::mrmKTheta);

  // The factor's limits change the spinners; the layers keep their factors, unless the
  // new limits leave them out, when the factor is brought to the limit as its box shows.
  panel_->UpdateLayersFromDB("MG-20", "FMRMin", Record({{"FMRMin", 0.8}}));
  EXPECT_EQ(panel_->udnFMR[2]->Min().toDouble(), static_cast<double>(0.8f));
  EXPECT_EQ(Design().Layer(2).FMR(), fmr);
  panel_->UpdateLayersFromDB("MG-20", "FMRMin", Record({{"FMRMin", 1.1}}));
  EXPECT_EQ(panel_->udnFMR[2]->Min().toDouble(), static_cast<double>(1.1f));
  EXPECT_EQ(panel_->udnFMR[3]->Min().toDouble(), static_cast<double>(1.1f));
  EXPECT_EQ(Design().Layer(2).FMR(), 1.1f);
  EXPECT_EQ(Design().Layer(3).FMR(), 1.1f);
  EXPECT_EQ(Design().Layer(4).FMR(), fmr);
  // An upper bound of 2.0 leaves the factor of 1.1 alone; none of these updates marks the panel
  // dirty.
  panel_->UpdateLayersFromDB("MG-20", "FMRMax", Record({{"FMRMax", 2.0}}));
  EXPECT_EQ(panel_->udnFMR[2]->Max().toDouble(), 2.0);
  EXPECT_EQ(Design().Layer(2).FMR(), 1.1f);
  EXPECT_FALSE(panel_->IsDirty());

  // A column without a default cannot be emptied: the layer keeps its value.
  EXPECT_EQ(testsupport::RaisedNumber(
                [&] { panel_->UpdateLayersFromDB("MG-20", "Cvalue", Record({{"Cvalue", QVariant()}})); }),
            94);
  EXPECT_EQ(Design().Layer(2).Cvalue(), 1.0f);
  // The panel still hears the user afterwards.
  Type(panel_->udnFMR[2], "1,3");
  EXPECT_EQ(Design().Layer(2).FMR(), 1.3f);
  // Columns the method does not keep change nothing.
  EXPECT_NO_THROW(panel_->UpdateLayersFromDB("MG-20", "CoutUnitaire", Record({})));
}

// Deactivating drops the design, even with unsaved changes, and every later push is ignored until
// it is activated again.
TEST_F(AASHTOPanel, DeactivationReleasesTheObject) {
  FixtureStructure();
  OpenParameters();
  Type(panel_->nmbSo, "0,4");
  ASSERT_TRUE(panel_->IsDirty());
  panel_->setActivated(false);
  EXPECT_EQ(panel_->Design(), nullptr);
  EXPECT_FALSE(panel_->IsDirty());
  // With no design there is nothing to save, so XMLSave gives false.
  EXPECT_FALSE(panel_->XMLSave());
  EXPECT_FALSE(panel_->ECAS());
  EXPECT_FALSE(panel_->W18Valid(1));
  EXPECT_FALSE(panel_->nmbSN[1]->Enabled());
  EXPECT_FALSE(panel_->nmbPSIi->Enabled());
  panel_->LayerAdd(1, Surfacing(), Thickness(100));
  panel_->setH(1, 50);
  panel_->setFocused(true);
  EXPECT_EQ(panel_->Design(), nullptr);

  // Activated again: a new object, empty rows.
  panel_->setActivated(true);
  EXPECT_EQ(Design().NbLayers(), 0);
  EXPECT_TRUE(panel_->Rows().IsEmpty(1));
  EXPECT_FALSE(Design().UseMEE());
  EXPECT_FALSE(panel_->chkMEE->isChecked());
}

// ---- Frames, captions, picture ---------------------------------------------------------------

TEST_F(AASHTOPanel, ParameterFrameToggle) {
  const QColor face = controls::OleColorToQColor(kFace);
  // The button colour the toggle must show while the parameter frame is open.
  const QColor highlight = controls::OleColorToQColor(static_cast<std::int32_t>(0x8000000Du));
  EXPECT_FALSE(panel_->fraParameters->isVisible());
  // Each click swaps the parameter frame with the layer frame; the tooltip and the button colour
  // follow the frame on view.
  QTest::mouseClick(panel_->cmdToggleParameters, Qt::LeftButton);
  EXPECT_TRUE(panel_->fraParameters->isVisible());
  EXPECT_EQ(panel_->cmdToggleParameters->toolTip(), QString::fromUtf8("Afficher paramètres"));
  EXPECT_EQ(panel_->cmdToggleParameters->palette().color(QPalette::Button), highlight);
  QTest::mouseClick(panel_->cmdToggleParameters, Qt::LeftButton);
  EXPECT_FALSE(panel_->fraParameters->isVisible());
  EXPECT_TRUE(panel_->fraLayers->isVisible());
  EXPECT_EQ(panel_->cmdToggleParameters->toolTip(), QStringLiteral("Afficher calculs"));
  EXPECT_EQ(panel_->cmdToggleParameters->palette().color(QPalette::Button), face);

  // ShowParameters sets the frames directly, with no toggling.
  panel_->ShowParameters(true);
  EXPECT_TRUE(panel_->fraParameters->isVisible());
  panel_->ShowParameters(false);
  EXPECT_FALSE(panel_->fraParameters->isVisible());
  EXPECT_TRUE(panel_->fraLayers->isVisible());
}

TEST_F(AASHTOPanel, CaptionsAndTooltips) {
  struct Caption {
    QLabel* label;
    const char* caption;
    const char* tooltip;
  };
  const ctlAASHTOui& p = *panel_;
  const Caption captions[] = {
      {p.lblFC, "F Mr", "Facteur d'ajustement du module de résilience"},
      {p.lblMR[2], "(MPa)", nullptr},
      {p.lblA[0], "a", "Coefficient structural en 1/po"},
      {p.lblA[1], "(po⁻¹)", "Coefficient structural en 1/po"},
      {p.lblM, "m", "Coefficient de drainage"},
      {p.lblSN, "SN", "Nombre structural"},
      {p.lblW18[1], "(en millions)", "Millions d'ECAS admissibles avant défaillance excessive"},
      {p.lblPrmAASHTO[1], "Erreur standard et fiabilité", ""},
      {p.lblPSIf, "PSI final", "Indice de viabilité final de la roulière"},
      {p.lblDPSI[0], "Δ", "Perte de PSI admissible"},
      {p.lblDPSI[1], "PSI", "Perte de PSI admissible"},
      {p.lblR, "R (%)", "Fiabilité de la roulière en %"},
      {p.lblVitesse, "Vitesse (km/h)", ""},
      {p.lblZr, "Zr", ""},
      {p.lblError, "Erreur", "Une erreur s'est produite durant le calcul. Les résultats sont inexacts."},
  };
  for (const Caption& c : captions) {
    SCOPED_TRACE(c.label->objectName().toStdString());
    EXPECT_EQ(c.label->text(), QString::fromUtf8(c.caption));
    if (c.tooltip) {
      EXPECT_EQ(c.label->toolTip(), QString::fromUtf8(c.tooltip));
    }
  }
  // Row 2's unit label stays hidden because the unit "(po⁻¹)" already carries its exponent.
  EXPECT_TRUE(p.lblA[2]->isHidden()) << "the unit carries its exponent";
  // Only the first 30 characters of the modulus tooltip are compared.
  EXPECT_EQ(p.lblMR[0]->toolTip().left(30), QStringLiteral("Module de résilience en MPa (v"));
  // The boxes whose double-click opens the material parameters say so.
  for (const NumBox* box : std::initializer_list<const NumBox*>{p.nmba[1], p.nmbm[2], p.nmbMR[3], p.udnFMR[1]})
    EXPECT_TRUE(box->toolTip().endsWith(
        QStringLiteral("Double-clic : paramètres des matériaux (niveau d'expertise « Approfondi »)")))
        << box->objectName().toStdString() << ": " << box->toolTip().toStdString();
  EXPECT_EQ(p.chkMEE->text(), QString::fromUtf8("Utiliser la Méthode des Épaisseurs Équivalentes"));
  EXPECT_EQ(p.lblClayResistance->toolTip(),
            QString::fromUtf8("Résistance au cisaillement approximative (scissomètre de chantier)"));
  // 4035 / 15 is integer division: at least 269 pixels.
  EXPECT_GE(p.minimumHeight(), 4035 / 15);
}

TEST_F(AASHTOPanel, Pictures) {
  FixtureStructure();
  panel_->LayerAdd(2, Granular("MG-20"), Thickness(200));
  panel_->LayerAdd(3, Granular("MG-112"), Thickness(450));
  panel_->setECAS(2e6);
  QApplication::processEvents();  // the layout of the note shown with the results
  // Saves a picture of the panel with three layers and results on view.
  test_support::SaveScreen(panel_.get(), "aashto-panneau");
  // The rows show the engine's structural numbers (to 0.01) and admissible traffic in
  // millions (to 0.001).
  for (int row : {1, 2, 3}) {
    SCOPED_TRACE(row);
    const Flexura::AASHTOLayer& layer = Design().Layer(static_cast<std::int16_t>(row));
    bool ok = false;
    // SN must lie within 0.005 and W18 within 0.0005 million: half a unit of the last shown digit.
    EXPECT_NEAR(QLocale().toDouble(Shown(panel_->nmbSN[row]), &ok), layer.SN(), 0.005);
    EXPECT_TRUE(ok) << Shown(panel_->nmbSN[row]).toStdString();
    EXPECT_NEAR(QLocale().toDouble(Shown(panel_->nmbW18[row]), &ok), layer.W18() / 1e6, 0.0005);
    EXPECT_TRUE(ok) << Shown(panel_->nmbW18[row]).toStdString();
  }

  panel_->ShowParameters(true);
  QApplication::processEvents();
  test_support::SaveScreen(panel_.get(), "aashto-parametres");
  EXPECT_TRUE(panel_->nmbZr->isVisible());
  EXPECT_EQ(Shown(panel_->nmbZr), QStringLiteral("-1,282"));
}

// ---- The material editor behind the result boxes ---------------------------------------------

struct EditorCase {
  const char* name;
  // The settings key read from the expertise-level section for this box.
  const char* key;  // the settings key of the box's parameter group
  const char* fields;
  const char* titre1;
  const char* titre2;
  const char* message;
};

// Opens a project editor on a copy of the program's database in a temporary directory, with three
// layers on rows 1, 2 and 8, so the result boxes of row 2 are enabled.
class MaterialEditor : public AASHTOPanelFixture, public ::testing::WithParamInterface<EditorCase> {
 protected:
  void SetUp() override {
    AASHTOPanelFixture::SetUp();
    ASSERT_TRUE(QFile::copy(QStringLiteral(ROULIERE_BINARY_DIR "/data/ROULIERE2.db"), dbDir_.filePath("r.db")));
    conn_ = core::OpenDatabase(dbDir_.filePath("r.db"));
    // Program panels are chosen before the editor is made, so the editor's AASHTO panel is the
    // program's ctlAASHTOui that the cast below checks.
    UseProgramPanels();
    editor_ = std::make_unique<ctlProject>();
    ASSERT_TRUE(editor_->ProjectNew(conn_, 3));
    host_ = qobject_cast<ctlAASHTOui*>(Widgets(editor_).ctlAASHTOui1);
    ASSERT_NE(host_, nullptr) << "the program's AASHTO panel";
    host_->SetParameters(20.0f, 4.5f, 2.8f, 0.45f, 0.9f, 70, 0.0f);
    host_->setECAS(1e6);
    // Materials come from the same project id 3 that ProjectNew was given.
    host_->LayerAdd(1, core::SelectMaterial(conn_, 3, "ESG-14", false), Thickness(50));
    host_->LayerAdd(2, core::SelectMaterial(conn_, 3, "MG-20", false), Thickness(250));
    host_->LayerAdd(8, core::SelectMaterial(conn_, 3, "SOL-SM", false), Thickness(1000));
    host_->setFocused(true);
    editor_->show();
  }
  void TearDown() override {
    // The editor is destroyed before its database connection is closed.
    editor_.reset();
    core::CloseDatabase(conn_);
    AASHTOPanelFixture::TearDown();
  }
  // Boxes of row 2, the MG-20 layer; any key other than the three named gives the factor box.
  NumBox* BoxOf(const char* key) const {
    if (qstrcmp(key, "N_a") == 0) return host_->nmba[2];
    if (qstrcmp(key, "N_m") == 0) return host_->nmbm[2];
    if (qstrcmp(key, "N_MR") == 0) return host_->nmbMR[2];
    return host_->udnFMR[2];
  }

  QTemporaryDir dbDir_;
  core::Connection conn_;
  std::unique_ptr<ctlProject> editor_;
  ctlAASHTOui* host_ = nullptr;
};

TEST_P(MaterialEditor, OpensFromLevelThree) {
  const EditorCase& c = GetParam();
  NumBox* box = BoxOf(c.key);
  ASSERT_TRUE(box->Enabled());
  // Levels compare as text: "10" ranks below "3".
  for (const char* level : {"2", "10"}) {
    WriteIni(QByteArray("[NIVEAU EXPERTISE]\n") + c.key + "=" + level + "\n");
    QTest::mouseDClick(box->TextBox(), Qt::LeftButton);
    EXPECT_EQ(editor_->MaterialEditor(), nullptr) << level;
  }
  WriteIni(QByteArray("[NIVEAU EXPERTISE]\n") + c.key + "=3\n");
  QTest::mouseDClick(box->TextBox(), Qt::LeftButton);
  frmEditData* opened = editor_->MaterialEditor();
  ASSERT_NE(opened, nullptr);
  // Only the end of the field list is compared.
  EXPECT_TRUE(opened->FieldsList().endsWith(QString::fromLatin1(c.fields)));
  EXPECT_EQ(opened->Titre1(), QString::fromUtf8(c.titre1));
  EXPECT_EQ(opened->Titre2(), QString::fromUtf8(c.titre2));
  EXPECT_EQ(opened->message(), QString::fromUtf8(c.message));
  EXPECT_TRUE(messages_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    ResultBoxes, MaterialEditor,
    ::testing::Values(
        EditorCase{"a", "N_a", "Ka,Kb,amin,amax", "a", "Coefficient structural",
                   "a = Ka · log( 145,04 · Mr ) - Kb \r\naMin et aMax = Plage de contrôle"},
        EditorCase{"m", "N_m", "m", "m", "coefficient de drainage", ""},
        EditorCase{"MR", "N_MR", "Modele,Mrmin,Mrmax,K1,K2,K3,K4", "Mr", "Module réversible effectif",
                   "Modele = choix de l'équation pour Mr: \r\n"
                   "     10 => Béton bitumineux, Mr = 10^(K1-K2·T^K3) ( + K4 lorsque H > 150) \r\n"
                   "     20 => Élasticité pure, Mr = K1 \r\n"
                   "     30 => K-theta, Mr = K1·theta^K2 \r\n"
                   "     40 => Ln(theta), Mr = K1·Ln(theta)-K2 \r\n"
                   "MrMin et MrMax = Plage de contrôle\r\n"
                   "K1, K2, K3, K4 = paramètres pour le modèle"},
        EditorCase{"FMR", "N_FMR", "FMRmin,FMRmax", "FMR", "Facteur multiplicateur appliqué sur Mr",
                   "Plage de contrôle"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
