// The AASHTO panel's tables of the report database and its section of the printed
// report.

#include "panels/design/aashto_report.h"

#include <QDir>

#include <functional>
#include <optional>
#include <ostream>

#include "aashto_fixture.h"
#include "app/report/report_fixture.h"
#include "controls/display_format.h"
#include "core/model/typed_values.h"
#include "core/storage/xml_ordered.h"
#include "flexura/mod_aashto.h"
#include "panels/design/aashto_rules.h"
#include "report/report_renderer.h"
#include "support/case_names.h"

namespace {

using namespace aashto_test;

// Each test gets a fresh panel outside any editor and a report database opened by the base
// fixture, with an empty header written before the panel prints into it.
class AASHTOReport : public test_report::ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    // The expected texts use the French (Canada) formats, such as "90,0 %", "0,100 millions" and
    // "15,4·Theta^0,6", so the locale must be set before the panel formats anything.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    panel_ = std::make_unique<ctlAASHTOui>();
    conn_ = Open();
    // A header row is written through the test's own connection, so DBPrint has a report database
    // to write into even when no test calls PrintedText.
    report::ReportWriteHeader(conn_, report::ReportHeader{});
  }
  void TearDown() override {
    // The panel is dropped before the connection is closed and before the base fixture's teardown.
    panel_.reset();
    core::CloseDatabase(conn_);
    ReportFixture::TearDown();
  }

  // Every row of the named table, read through conn_; the table names passed here are ASCII, so
  // Latin-1 is enough.
  core::RowSet Rows(const char* table) { return core::SelectRows(conn_, QString::fromLatin1(table)); }
  /// The panel printed as the print command prints it, to build/screens/NAME.pdf, and the
  /// text of that PDF (the database is closed for the print).
  void PrintedText(const char* name, QString& text) {
    // FillReportDatabase hands its own connection to the callback, so conn_ is closed first and
    // stays closed after the print; tests call PrintedText after their last read of conn_, and
    // TearDown closes it again.
    core::CloseDatabase(conn_);
    // The callback is where the panel writes its section, as the print command does; the header's
    // paths and number are fixed inputs of the print.
    ASSERT_TRUE(report::FillReportDatabase(report::ReportHeader{QStringLiteral("/tmp/ROULIERE2.db"),
                                                                QStringLiteral("/tmp/Projet AASHTO.rou"), 39066.0},
                                           [this](const core::Connection& conn) { panel_->DBPrint(conn); }));
    // Renders the report template over the filled database into the report folder, titled "Projet
    // AASHTO".
    const report::ReportContent content = report::RenderReportFile(
        report::ReportTemplatePath(), report::ReportDatabasePath(), report::ReportFolder(), "Projet AASHTO");
    // ROULIERE_BINARY_DIR is a string literal, so it joins the literal that follows at compile
    // time.
    const QString pdf = QStringLiteral(ROULIERE_BINARY_DIR "/screens/") + QString::fromLatin1(name) + QStringLiteral(".pdf");
    QDir().mkpath(QStringLiteral(ROULIERE_BINARY_DIR "/screens"));
    // A non-positive result means no PDF was written; the assert stops the helper before pdftotext
    // reads a missing file, and callers wrap it in ASSERT_NO_FATAL_FAILURE so the test stops too.
    ASSERT_GT(report::ExportReportPdf(content, pdf), 0);
    // "-layout" keeps each row of a printed table on one line, and "-" sends the text to standard
    // output, which Run returns.
    text = test_report::Run("pdftotext", {"-enc", "UTF-8", "-layout", pdf, "-"});
  }
  // The panel's flag in the first row of SelectionSections: the tests expect 0 when the module is
  // off and -1 when the section was printed.
  QVariant Flag() { return Rows("SelectionSections").Value(0, "AASHTO"); }

  std::unique_ptr<ctlAASHTOui> panel_;
  core::Connection conn_;
};

// The panel is never activated, so DBPrint clears the rows left in both tables and sets the flag
// to 0, although the flag was set before the print.
TEST_F(AASHTOReport, ModuleOffClearsItsSection) {
  test_report::Insert(conn_, "AASHTOParametres", {{"PSIi", 4.2}});
  test_report::Insert(conn_, "AASHTOCouches", {{"NoCouche", 1}});
  SetFlag(conn_, "AASHTO", true);
  panel_->DBPrint(conn_);
  EXPECT_EQ(Flag().toInt(), 0);
  EXPECT_EQ(Rows("AASHTOParametres").RowCount(), 0);
  EXPECT_EQ(Rows("AASHTOCouches").RowCount(), 0);
}

TEST_F(AASHTOReport, ParametersAndLayers) {
  panel_->setActivated(true);
  // Activated but not focused: DBPrint calculates the design anyway, so the layer rows below carry
  // results.
  PushFixtureStructure(*panel_);  // not focused: printing calculates all the same
  panel_->DBPrint(conn_);
  EXPECT_EQ(Flag().toInt(), -1);

  const core::RowSet p = Rows("AASHTOParametres");
  ASSERT_EQ(p.RowCount(), 1);
  // The library derives ZR from R = 0.9; the table stores it as a float, so the expected value
  // takes the same float round trip.
  const double zr = Flexura::ReliabilityToZR(0.9f);
  // Float inputs are widened to double as the table holds them; R is stored as a percentage (0.9 →
  // 90), and ECAS in millions (100000 → 0.1).
  const std::pair<const char*, double> parameters[] = {{"PSIi", 4.5},     {"PSIf", double{2.8f}}, {"DPSI", double{1.7f}},
                                                       {"So", double{0.45f}}, {"R", 90.0},         {"ZR", double{static_cast<float>(zr)}},
                                                       {"ECAS", 0.1},     {"Vitesse", 70.0}};
  for (const auto& [column, value] : parameters) EXPECT_EQ(p.Value(0, column).toDouble(), value) << column;

  const core::RowSet c = Rows("AASHTOCouches");
  ASSERT_EQ(c.RowCount(), 2);
  const Flexura::AASHTOLayer& top = panel_->Design()->Layer(1);
  EXPECT_EQ(c.Value(0, "NoCouche").toInt(), 1);
  EXPECT_EQ(c.Value(0, "Materiau").toString(), "ENROBE");
  EXPECT_EQ(c.Value(0, "ModeleEq").toString(), "3000");
  EXPECT_EQ(c.Value(0, "Mr").toDouble(), 3000.0);
  EXPECT_EQ(c.Value(0, "H").toDouble(), 190.5);
  EXPECT_EQ(c.Value(0, "SN").toDouble(), 3.0);
  // W18 is stored in millions, by the same division the panel makes.
  EXPECT_EQ(c.Value(0, "W18").toDouble(), top.W18() / 1e6);
  // The verdict is stored as text, "1" for valid and "0" for not valid.
  EXPECT_EQ(c.Value(0, "Valide").toString(), "1");
  EXPECT_EQ(c.Value(0, "AMax").toDouble(), double{0.4f});
  EXPECT_EQ(c.Value(0, "kb").toDouble(), double{1.8f});
  // The subgrade: its row number, its material values, no thickness nor results.
  EXPECT_EQ(c.Value(1, "NoCouche").toInt(), 8);
  // Row 8 is the subgrade; it keeps only its material's values, and its FAS of 1 is written as a
  // number.
  EXPECT_EQ(c.Value(1, "FAS").toDouble(), 1.0);
  EXPECT_EQ(c.Value(1, "K1").toDouble(), 30.0);
  EXPECT_EQ(c.Value(1, "Poisson").toDouble(), double{0.35f});
  for (const char* column : {"H", "Ka", "kb", "a", "m", "SN", "W18", "Valide", "AMin", "AMax"})
    EXPECT_TRUE(c.Value(1, column).isNull()) << column;

  // Printed again: the tables hold the new print only. A FAS of 0 is no factor.
  panel_->LayerAdd(8, Record({{"Cle", "ARGILE"}, {"K1", 30.0}, {"FAS", 0.0}}), Thickness(1000));
  // The design traffic rises to 200000, stored as 0.2 million; the top layer's verdict then reads
  // "0".
  panel_->setECAS(200000.0);
  panel_->DBPrint(conn_);
  const core::RowSet again = Rows("AASHTOCouches");
  // Still two rows: the clay put on row 8 replaces the former one, and the print deletes the
  // former rows instead of adding to them.
  ASSERT_EQ(again.RowCount(), 2);
  EXPECT_TRUE(again.Value(1, "FAS").isNull());
  EXPECT_EQ(again.Value(0, "Valide").toString(), "0");
  EXPECT_EQ(Rows("AASHTOParametres").Value(0, "ECAS").toDouble(), 0.2);
}

TEST_F(AASHTOReport, WithoutTrafficOnlyTheParameters) {
  panel_->setActivated(true);
  PushFixtureStructure(*panel_);
  panel_->setECAS(std::nullopt);
  // So and the speed are withdrawn while R stays; with no traffic, DBPrint writes the parameters
  // row with those columns null, no layer rows, and still sets the flag to -1.
  panel_->SetParameters(20.0f, 4.5f, 2.8f, std::nullopt, 0.9f, std::nullopt, 0.0f);
  panel_->DBPrint(conn_);
  const core::RowSet p = Rows("AASHTOParametres");
  ASSERT_EQ(p.RowCount(), 1);
  for (const char* column : {"ECAS", "So", "Vitesse"}) EXPECT_TRUE(p.Value(0, column).isNull()) << column;
  EXPECT_EQ(p.Value(0, "R").toDouble(), 90.0);
  EXPECT_EQ(Rows("AASHTOCouches").RowCount(), 0);
  EXPECT_EQ(Flag().toInt(), -1);
}

// The speed of the objectives, then the one the user types, is the one of the boxes,
// the file and the report.
TEST_F(AASHTOReport, OneSpeed) {
  // The panel is shown so its box can take keyboard focus for the typed keys further down.
  panel_->show();
  panel_->setActivated(true);
  PushFixtureStructure(*panel_);
  panel_->setFocused(true);
  panel_->SetParameters(20.0f, 4.5f, 2.8f, 0.45f, 0.9f, 80, 0.0f);
  // After a fresh print, the speed is read three ways: the box's text, the Vitesse element of the
  // saved section and the report column; all three must agree.
  const auto speeds = [this]() {
    panel_->DBPrint(conn_);
    const QDomDocument doc = *panel_->XMLSave();
    return std::vector<QString>{panel_->nmbVitesse->TextBox()->text(),
                                doc.documentElement().firstChildElement("Vitesse").text(),
                                Rows("AASHTOParametres").Value(0, "Vitesse").toString()};
  };
  panel_->ShowParameters(true);
  EXPECT_EQ(speeds(), (std::vector<QString>{"80", "80", "80"}));

  QLineEdit* box = panel_->nmbVitesse->TextBox();
  // QTest's key clicks reach a widget only when its window is active and the widget has focus.
  QApplication::setActiveWindow(panel_.get());
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, "90");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(speeds(), (std::vector<QString>{"90", "90", "90"}));
}

TEST_F(AASHTOReport, PrintedSection) {
  panel_->setActivated(true);
  PushFixtureStructure(*panel_);
  // Row 2 becomes MG-20 with modulus model 30; the report rounds K1 = 15.369 to one decimal, which
  // gives the "15,4·Theta^0,6" the equation below expects.
  panel_->LayerAdd(2,
                   Record({{"Cle", "MG-20"}, {"Modele", 30}, {"K1", 15.369}, {"K2", 0.6}, {"Ka", 0.249},
                           {"Kb", 0.977}, {"aMax", 0.14}, {"MRMin", 100.0}, {"MRMax", 500.0}}),
                   Thickness(250));
  QString text;
  ASSERT_NO_FATAL_FAILURE(PrintedText("rapport-aashto-panneau", text));
  const Flexura::AASHTOLayer& base = panel_->Design()->Layer(2);
  // The expected W18 and modulus are formatted with the same display function and patterns the
  // report uses, so they match digit for digit in this locale.
  const QString w18 = controls::FormatNumber(base.W18() / 1e6, "0.000");
  const QString equation = QStringLiteral("15,4·Theta^0,6 = ") + controls::FormatNumber(base.MR(), "0");
  // Titles and material names, then the parameters: R of 0.9 as "90,0 %", ECAS of 100000 as "0,100
  // millions" and the speed of 70.
  for (const QString& shown :
       {QString("Nombre structural (méthode AASHTO 1993)"), QString("Couches"), QString("Modules réversibles"),
        QString("Paramètres des matériaux"), QString("ENROBE"), QString("MG-20"), QString("ARGILE"),
        QString("90,0 %"), QString("0,100 millions"), QString("70 km/h"), equation, w18})
    EXPECT_TRUE(text.contains(shown)) << shown.toStdString();
  EXPECT_TRUE(messages_.empty());
}

// A material's empty upper bounds are none: the design takes its "no value" markers for
// them, which the report leaves blank rather than print 340282200000000001370767539707807006720,000
// as a layer coefficient's bound, or a modulus of 309 digits.
TEST_F(AASHTOReport, EmptyUpperBoundsPrintBlank) {
  panel_->setActivated(true);
  PushFixtureStructure(*panel_);
  panel_->LayerAdd(2,
                   Record({{"Cle", "MG-20"}, {"Modele", 30}, {"K1", 15.369}, {"K2", 0.6}, {"Ka", 0.249},
                           {"Kb", 0.977}, {"MRMin", 100.0}, {"aMax", QVariant()}, {"MRMax", QVariant()}}),
                   Thickness(250));
  // Empty aMax and MRMax fields become the library's no-limit markers in the design.
  ASSERT_EQ(panel_->Design()->Layer(2).aMax(), aashto::kNoCoefficientLimit);
  ASSERT_EQ(panel_->Design()->Layer(2).MRMax(), aashto::kNoModulusLimit);
  panel_->DBPrint(conn_);
  const core::RowSet c = Rows("AASHTOCouches");
  // Three rows: the fixture's top layer, MG-20 on row 2 and the subgrade on row 8.
  ASSERT_EQ(c.RowCount(), 3);
  EXPECT_EQ(c.Value(1, "Materiau").toString(), "MG-20");
  EXPECT_TRUE(c.Value(1, "AMax").isNull());
  EXPECT_TRUE(c.Value(1, "MRMax").isNull());
  EXPECT_EQ(c.Value(1, "MRMin").toDouble(), 100.0);
  EXPECT_EQ(c.Value(0, "AMax").toDouble(), double{0.4f});  // a bound given is printed

  QString text;
  ASSERT_NO_FATAL_FAILURE(PrintedText("rapport-aashto-bornes-vides", text));
  ASSERT_TRUE(text.contains("MG-20"));
  // Each digit run is checked with both decimal separators, so a marker is caught whichever format
  // prints it.
  for (const char* marker : {"3402822", "3,402822", "17976931", "1,79769313486231"})
    EXPECT_FALSE(text.contains(QString::fromLatin1(marker))) << marker;
}

// ---- A design without results -------------------------------------------------------------------

struct WithoutResultsCase {
  // The name also names the gtest case and the PDF file, through CaseName.
  const char* name;
  /// Changes the fixture structure (a surfacing on row 1, a 30 MPa clay on row 8).
  std::function<void(ctlAASHTOui&)> change;
  /// Why the section has no results, as the report prints it under the layers; none for a
  /// design with results.
  const char* why;
};

// Makes gtest print the case's name instead of the raw bytes of a struct holding a std::function.
void PrintTo(const WithoutResultsCase& c, std::ostream* os) { *os << c.name; }

class AASHTOReportWithoutResults : public AASHTOReport, public ::testing::WithParamInterface<WithoutResultsCase> {};

// A design that cannot be calculated prints no result, nor a verdict on one that reads
// valid, but says why under its layers in the panel's words, and saves no result either;
// an ordinary design prints and saves its results and equations, and no word.
TEST_P(AASHTOReportWithoutResults, PrintsAndSavesNoResultButSaysWhy) {
  const WithoutResultsCase& c = GetParam();
  panel_->setActivated(true);
  PushFixtureStructure(*panel_);
  c.change(*panel_);
  panel_->DBPrint(conn_);
  const core::RowSet rows = Rows("AASHTOCouches");
  ASSERT_EQ(rows.RowCount(), 2);
  // RapportMSG in the parameters row holds the reason the design has no results; it is null when
  // results exist.
  const QVariant word = Rows("AASHTOParametres").Value(0, "RapportMSG");
  if (c.why) {
    EXPECT_EQ(word.toString().toStdString(), c.why);
    // Neither layer row may carry a modulus, equation, coefficient, structural number, traffic or
    // verdict.
    for (int r = 0; r < 2; ++r)
      for (const char* column : {"Mr", "ModeleEq", "a", "SN", "W18", "Valide"})
        EXPECT_TRUE(rows.Value(r, column).isNull()) << column;
  } else {
    EXPECT_TRUE(word.isNull()) << word.toString().toStdString();
    EXPECT_EQ(rows.Value(0, "ModeleEq").toString(), "3000");
    EXPECT_EQ(rows.Value(0, "Valide").toString(), "1");
  }

  QString text;
  ASSERT_NO_FATAL_FAILURE(PrintedText(("rapport-aashto-" + test_support::CaseName(c.name)).c_str(), text));
  const qsizetype from = text.indexOf(QStringLiteral("Nombre structural (méthode AASHTO 1993)"));
  ASSERT_GE(from, 0) << text.toStdString();
  // The section runs from its title to the end of the text; simplified() collapses line breaks and
  // runs of spaces, so a reason wrapped by -layout still matches as one string.
  const QString section = text.mid(from).simplified();
  ASSERT_TRUE(section.contains(QStringLiteral("ENROBE"))) << section.toStdString();
  if (c.why) {
    EXPECT_TRUE(section.contains(QString::fromUtf8(c.why))) << section.toStdString();
    // Printed once, and before the moduli table, as the reason's place under the layers.
    EXPECT_EQ(section.count(QString::fromUtf8(c.why)), 1) << "said once, under the layers: " << section.toStdString();
    EXPECT_LT(section.indexOf(QString::fromUtf8(c.why)), section.indexOf(QStringLiteral("Modules réversibles")));
    // "Oui" and "Non" are how a verdict prints; a design without results must show neither.
    EXPECT_FALSE(section.contains(QStringLiteral("Oui"))) << section.toStdString();
    EXPECT_FALSE(section.contains(QStringLiteral("Non"))) << section.toStdString();
  } else {
    EXPECT_TRUE(section.contains(QStringLiteral("Oui"))) << section.toStdString();
    EXPECT_FALSE(section.contains(QStringLiteral("ne peut se faire"))) << section.toStdString();
  }
  EXPECT_TRUE(messages_.empty()) << "a print calculates without a word";

  // The saved section holds W18Valide="True" only when the design has results.
  const QString saved = panel_->XMLSave()->toString();
  EXPECT_EQ(saved.contains(QStringLiteral("W18Valide=\"True\"")), c.why == nullptr) << saved.toStdString();
  EXPECT_TRUE(messages_.empty()) << "a save calculates without a word";
}

INSTANTIATE_TEST_SUITE_P(
    Designs, AASHTOReportWithoutResults,
    ::testing::Values(
        WithoutResultsCase{"an ordinary design", [](ctlAASHTOui&) {}, nullptr},
        // 30 MPa times the largest single, the factor the material allows.
        WithoutResultsCase{"a subgrade's modulus beyond a single",
                           [](ctlAASHTOui& p) {
                             // K1 = 30 scaled by an FMR of 3.4E+38 comes to about 1E+40, beyond a
                             // float's range, so the subgrade's modulus overflows; a zero aMax, Ka
                             // and Kb give the clay no coefficient.
                             p.LayerAdd(8,
                                        Record({{"Cle", "ARGILE"}, {"K1", 30.0}, {"aMax", 0.0}, {"Ka", 0.0}, {"Kb", 0.0},
                                                {"FMRInitial", 3.4e38}, {"FMRMax", 3.4e38}}),
                                        Thickness(1000));
                           },
                           "Le calcul AASHTO ne peut se faire : le module réversible Mr du sol de support (matériau « "
                           "ARGILE ») ne peut être calculé avec le modèle 20, K1 = 30, K2 = 0, K3 = 0, K4 = 0 et FMR = "
                           "3,4E+38 : Dépassement de capacité."},
        WithoutResultsCase{"a traffic beyond a single",
                           [](ctlAASHTOui& p) {
                             // The clay's modulus of 1E+30 is within its MRMax of 1E+31, but the
                             // top layer's W18, calculated with SN = 3 and that modulus,
                             // overflows.
                             p.LayerAdd(8,
                                        Record({{"Cle", "ARGILE"}, {"K1", 1e30}, {"MRMax", 1e31}, {"aMax", 0.0},
                                                {"Ka", 0.0}, {"Kb", 0.0}}),
                                        Thickness(1000));
                           },
                           "Le calcul AASHTO ne peut se faire : le trafic admissible W18 de la couche 1 (matériau « "
                           "ENROBE ») ne peut être calculé avec SN = 3 et le Mr de la couche suivante = 1E+30 : "
                           "Dépassement de capacité."},
        WithoutResultsCase{"a design traffic of 0", [](ctlAASHTOui& p) { p.setECAS(0.0); },
                           "Le calcul AASHTO ne peut se faire : aucun trafic de conception."},
        WithoutResultsCase{"a gravel on top",
                           [](ctlAASHTOui& p) {
                             // Row 1 takes a record giving only K1, aMin and aMax; the panel
                             // refuses the resulting structure as one the method does not treat.
                             p.LayerAdd(1, Record({{"Cle", "ENROBE"}, {"K1", 3000.0}, {"aMin", 0.4}, {"aMax", 0.4}}),
                                        Thickness(190.5f));
                           },
                           "Le calcul AASHTO ne peut se faire : structure que la méthode ne traite pas."}),
    [](const ::testing::TestParamInfo<WithoutResultsCase>& info) { return test_support::CaseName(info.param.name); });

// ---- A design without its traffic class or its traffic -------------------------------------------

struct WithoutClassCase {
  const char* name;
  /// The objectives pushed to the panel: with or without the class's reliability,
  /// deviation and serviceability; with or without a design traffic.
  bool trafficClass;
  // The design traffic pushed with setECAS; nullopt leaves the design without one.
  std::optional<double> ecas;
  /// Why the section has no results, as the panel would say it.
  const char* why;
};

// Prints the case by its name, for the same reason as the other PrintTo.
void PrintTo(const WithoutClassCase& c, std::ostream* os) { *os << c.name; }

class AASHTOReportWithoutClass : public AASHTOReport, public ::testing::WithParamInterface<WithoutClassCase> {};

// A project printed before its objectives: the design has no layer rows to write, and
// the word that says why goes with the parameters. The section prints its parameters,
// blank where they are not given and without their units, then the word, and no layer
// table with nothing in it.
TEST_P(AASHTOReportWithoutClass, PrintsTheParametersAndWhyThereIsNothingElse) {
  const WithoutClassCase& c = GetParam();
  panel_->setActivated(true);
  PushFixtureStructure(*panel_);
  // Without the class, PSIi, PSIf, So, R and the speed are all nullopt; only the life span of 20
  // and the last argument stay.
  if (c.trafficClass)
    panel_->SetParameters(20.0f, 4.5f, 2.8f, 0.45f, 0.9f, 70, 0.0f);
  else
    panel_->SetParameters(20.0f, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0.0f);
  panel_->setECAS(c.ecas);
  panel_->DBPrint(conn_);
  EXPECT_EQ(Flag().toInt(), -1);
  // All three cases write no layer rows, even the one that has a traffic.
  EXPECT_EQ(Rows("AASHTOCouches").RowCount(), 0);
  const core::RowSet p = Rows("AASHTOParametres");
  ASSERT_EQ(p.RowCount(), 1);
  // When both are missing, the reason names the traffic first, then the class, joined by " ; ".
  EXPECT_EQ(p.Value(0, "RapportMSG").toString().toStdString(), c.why);

  QString text;
  ASSERT_NO_FATAL_FAILURE(PrintedText(("rapport-aashto-" + test_support::CaseName(c.name)).c_str(), text));
  const qsizetype from = text.indexOf(QStringLiteral("Nombre structural (méthode AASHTO 1993)"));
  ASSERT_GE(from, 0) << text.toStdString();
  const QString section = text.mid(from);
  EXPECT_EQ(section.simplified().count(QString::fromUtf8(c.why)), 1) << section.toStdString();
  // Neither the layer tables' headings nor the "N°" column heading may appear in the section.
  for (const char* table : {"Couches", "Modules réversibles", "Paramètres des matériaux", "N°"})
    EXPECT_FALSE(section.contains(QString::fromUtf8(table))) << table << "\n" << section.toStdString();
  // LoneUnits lists units printed with no value before them; an empty list means the blank
  // parameters print without their units.
  EXPECT_EQ(test_report::LoneUnits(section).join('\n').toStdString(), "") << section.toStdString();
  EXPECT_TRUE(messages_.empty()) << "a print calculates without a word";
}

// The class and the traffic missing together, then each one alone.
INSTANTIATE_TEST_SUITE_P(
    Objectives, AASHTOReportWithoutClass,
    ::testing::Values(
        WithoutClassCase{"no traffic class nor traffic", false, std::nullopt,
                         "Le calcul AASHTO ne peut se faire : aucun trafic de conception ; aucune classe de trafic "
                         "(fiabilité, écart type, perte de viabilité)."},
        WithoutClassCase{"no traffic class", false, 100000.0,
                         "Le calcul AASHTO ne peut se faire : aucune classe de trafic (fiabilité, écart type, perte "
                         "de viabilité)."},
        WithoutClassCase{"no traffic", true, std::nullopt,
                         "Le calcul AASHTO ne peut se faire : aucun trafic de conception."}),
    [](const ::testing::TestParamInfo<WithoutClassCase>& info) { return test_support::CaseName(info.param.name); });

}  // namespace
