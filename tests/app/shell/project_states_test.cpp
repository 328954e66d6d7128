// Whatever the program has taken, the project saves and opens again. The walk goes
// through states, not columns: a module switched off while a value is typed, then on
// again; a design that cannot be calculated, then can; a box typed up to the limit the
// parameter editor just raised; a density typed after a thickness; a second layer of the
// same material; a material picked after; « Réinitialiser les matériaux ». Each sequence
// is done as the user does it, on the filled worked project, in the program's own windows;
// a value a computation cannot go through then leaves its module without results, saying
// so once, naming the layer, its material and the values (never a command half done, a
// box that says its change was not made, nor a save refused). The project then saves,
// opens again to the same state with the same word, and saves the same bytes.

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../editors/grid_typing.h"
#include "../panels/frost/ssr_widgets.h"
#include "app/report/report_fixture.h"
#include "controls/ole_color.h"
#include "cryomod/ssr.h"
#include "core/model/project.h"
#include "core/storage/database.h"
#include "core/storage/settings.h"
#include "core/storage/working_tables.h"
#include "editors/frm_edit_data.h"
#include "editors/materials_grid.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "panels/frost/ssr_rules.h"
#include "project/ctl_project.h"
#include "project/layer_table.h"
#include "project_in_view.h"
#include "report/report_printing.h"
#include "shell/frm_project.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/french_user.h"
#include "support/opened_project.h"
#include "support/project_widgets.h"
#include "support/recorded_messages.h"
#include "support/screens.h"
#include "support/worked_project.h"
#include "user_steps.h"

namespace {

using test_support::Bytes;
using test_support::FirstDifference;
using test_support::WorkedProject;

/// What a module says of a result it cannot compute, in the order of the modules (AASHTO,
/// the frost simulation, the frost protection); with the notice of a material's default
/// thickness limits, the only words a sequence may meet.
const char* const kFaultWords[] = {"Le calcul AASHTO ne peut se faire : ", "La simulation du gel ne peut se faire : ",
                                   "Le calcul de la protection contre le gel ne peut se faire : "};
bool Allowed(const QString& message) {
  for (const char* words : kFaultWords)
    if (message.startsWith(QString::fromUtf8(words))) return true;
  return message.contains(QStringLiteral("l'épaisseur maximale par défaut")) ||
         message.contains(QStringLiteral("l'épaisseur minimale par défaut"));
}

using namespace user_steps;

// ---- The sequences -----------------------------------------------------------------------------

struct StateCase {
  const char* name;
  std::vector<Step> steps;
  /// Words the modules say of what they cannot compute: during the sequence, and again as
  /// the project opens (unless the last step made it computable again).
  std::vector<const char*> said;
  bool saidAgain = true;
  /// Every material offered on every row (the option "LibererCouches").
  bool freeRows = false;
  /// An attribute the file writes empty, for a value derived from the inputs that cannot
  /// be computed: found once in the file, which saves all the same.
  const char* writtenEmpty = nullptr;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

std::vector<StateCase> Cases() {
  return {
      // A module off while a value is typed that it could not compute with, then on.
      {"aMin of the largest single while the design is off",
       {Off(A), Cell("MG-20", "aMax", ""), Cell("MG-20", "aMin", "3,4E+38"), On(A)},
       {"le nombre structural SN de la couche 3 (matériau « MG-20 »)", "a = 3,4E+38"}},
      {"aMin of 1E+32 while the design is off",
       {Off(A), Cell("MG-20", "aMax", ""), Cell("MG-20", "aMin", "1E+32"), On(A)},
       {"Le calcul AASHTO ne peut se faire : "}},
      {"MRmin of 1E+300 while the design is off",
       {Off(A), Cell("MG-20", "MRmax", ""), Cell("MG-20", "MRmin", "1E+300"), On(A)},
       {"Le calcul AASHTO ne peut se faire : "}},
      {"a thickness of 1E+36 while the design is off",
       {Off(A), Cell("MG-20", "HMax", "1E+36"), Thickness(3, "1E+36"), On(A)},
       {"Le calcul AASHTO ne peut se faire : "}},
      {"a second layer of the material while the design is off",
       {Off(A), Cell("MG-20", "aMax", ""), Cell("MG-20", "aMin", "3,4E+38"), Pick(2, "MG-20"), On(A)},
       {"le nombre structural SN de la couche 2 (matériau « MG-20 »)"}},
      {"the frost protection off while two layers are thickened",
       {Off(G), Cell("MG-112", "HMax", "3,4E+38"), Cell("SABLE-SF", "HMax", "3,4E+38"), Thickness(4, "2E+38"),
        Thickness(5, "2E+38"), On(G), Tab(G)},
       {"l'épaisseur totale de la structure ne peut être calculée jusqu'à la couche 5 (matériau « SABLE-SF », "
        "H = 2E+38 mm)"}},
      // A design that cannot be calculated, then can.
      {"an organic subgrade, then a silty sand",
       {Pick(8, "SOL-ORG"), Cell("MG-20", "aMax", ""), Cell("MG-20", "aMin", "3,4E+38"), Pick(8, "SOL-SM")},
       {"le nombre structural SN de la couche 3 (matériau « MG-20 »)"}},
      {"a gravel on top, then an asphalt",
       {Pick(1, "MG-56"), Cell("MG-20", "aMax", ""), Cell("MG-20", "aMin", "3,4E+38"), Pick(1, "ESG-14")},
       {"le nombre structural SN de la couche 3 (matériau « MG-20 »)"},
       true,
       true},
      {"the materials restored after the design could not be calculated",
       {Pick(8, "SOL-ORG"), Cell("MG-20", "aMax", ""), Cell("MG-20", "aMin", "3,4E+38"), Pick(8, "SOL-SM"), Restore()},
       {"le nombre structural SN de la couche 3"},
       false},
      // The editor stops only what its edit would break: not a fault the design has, nor one
      // of another material that its edit brings to light.
      {"another material edited while the design cannot be calculated",
       {Off(A), Cell("MG-20", "aMax", ""), Cell("MG-20", "aMin", "3,4E+38"), On(A), Cell("SOL-SM", "FMRMax", "2"),
        Cell("MG-20", "Ka", "0,25")},
       {"le nombre structural SN de la couche 3 (matériau « MG-20 »)"}},
      {"the organic subgrade's code changed while another row breaks the design",
       {Pick(8, "SOL-ORG"), Cell("MG-20", "aMax", ""), Cell("MG-20", "aMin", "3,4E+38"),
        Cell("SOL-ORG", "AASHTO1993", "1")},
       {"le nombre structural SN de la couche 3 (matériau « MG-20 »)"}},
      // A box typed up to the limit the editor just raised.
      // 3,4E+38 times the subgrade's modulus: no single holds it, nor the traffic over it.
      {.name = "the subgrade's FMR up to the largest single",
       .steps = {Cell("SOL-SM", "FMRMax", "3,4E+38"), Fmr(8, "3,4E+38")},
       .said = {"le module réversible Mr du sol de support (matériau « SOL-SM ») ne peut être calculé avec ",
                "FMR = 3,4E+38 : Dépassement de capacité."},
       .writtenEmpty = "FMR_Cvalue"},
      // Another derived value, by another way in: the subgrade's lower modulus over its
      // Cvalue (0,33) beyond a double.
      {.name = "the subgrade's MRmin of 1E+308 while the design is off",
       .steps = {Off(A), Cell("SOL-SM", "MRmax", ""), Cell("SOL-SM", "MRmin", "1E+308"), On(A)},
       .said = {"Le calcul AASHTO ne peut se faire : ", "du sol de support (matériau « SOL-SM »)"},
       .writtenEmpty = "Emin"},
      {"a thickness of 3E+38 then a dry density",
       {Pick(5, "XPS-50"), Cell("XPS-50", "HMax", "3,4E+38"), Thickness(5, "3E+38"), Tab(S), FrostBox("ρd", 5, "2")},
       {}},
      {"two insulation layers of 2E+38",
       {Pick(4, "XPS-50"), Pick(5, "XPS-50"), Cell("XPS-50", "HMax", "3,4E+38"), Thickness(4, "2E+38"),
        Thickness(5, "2E+38"), Tab(G), Tab(S)},
       {}},
      {"a thickness of 3E+38 while the design is off",
       {Off(A), Cell("MG-20", "HMax", "3,4E+38"), Thickness(3, "3E+38")},
       {}},
      // Ordinary values the simulation cannot take together.
      {"a dry density above the insulation's solids",
       {Pick(5, "XPS-50"), Cell("XPS-50", "MVsolidesMin", "0,035"), Tab(S), FrostBox("ρs", 5, "0,035"),
        FrostBox("ρd", 5, "1,8")},
       {"la porosité n de la couche 5 (matériau « XPS-50 ») ne peut être calculée avec ρd = 1,8 t/m³, "
        "ρs = 0,035 t/m³"}},
      {"a heat capacity the densest solids carry beyond a single",
       {Cell("ESG-14", "MVsolidesMax", "25"), Cell("ESG-14", "Cms", "3,4E+37"), Tab(S), FrostBox("ρs", 1, "25")},
       {"le calcul s'est arrêté dans la couche 1 (matériau « ESG-14 »)"}},
      {"a conductivity of 0",
       {Cell("MG-20", "Ku", "0"), Cell("MG-20", "OptKu", "0"), Tab(S)},
       {}},
  };
}

class ProjectStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(ProjectStates, WhatTheProgramTookSavesAndOpensAgainInTheSameState) {
  const StateCase& c = GetParam();
  test_support::FrenchUser french;
  test_support::RecordedMessages messages;
  WorkedProject worked(WorkedProject::kEveryModule);
  FillWithoutNotices(worked);
  if (c.freeRows) {
    ASSERT_TRUE(WriteSetting(QStringLiteral("OPTIONS"), QStringLiteral("LibererCouches"), QStringLiteral("OUI")));
    worked.SaveCloseAndReopen();
  }
  messages.Clear();

  QStringList said;
  for (const Step& step : c.steps) {
    SCOPED_TRACE(step.what);
    step.act(*worked.Window());
    for (const QString& m : messages.Texts()) {
      EXPECT_TRUE(Allowed(m)) << "a command did not go through: " << m.toStdString();
      said << m;
    }
    messages.Clear();
    if (HasFatalFailure()) return;
  }
  const auto expectSaid = [&c](const QStringList& texts, const char* when) {
    const QString all = texts.join(QStringLiteral(" | "));
    for (const char* words : c.said)
      EXPECT_TRUE(all.contains(QString::fromUtf8(words))) << when << ", nothing says « " << words << " »: "
                                                          << all.toStdString();
    // Each fault is told once.
    for (const QString& t : texts) EXPECT_EQ(texts.count(t), 1) << when << ", told again: " << t.toStdString();
  };
  expectSaid(said, "as the user went");
  // The project as the user sees it then, the tab of the module that said the last word.
  test_support::SaveScreen(worked.Window(), QStringLiteral("etat-") + QString::fromStdString(
                                                                          test_support::CaseName(c.name)));

  // The project saves without a word, whatever its modules could compute.
  ASSERT_TRUE(worked.Window()->FileSave()) << messages.All().toStdString();
  EXPECT_TRUE(messages.Empty()) << messages.All().toStdString();
  const QString file = worked.Window()->FileName();
  const QByteArray saved = Bytes(file);
  if (c.writtenEmpty) {
    EXPECT_EQ(saved.count(QByteArray(" ") + c.writtenEmpty + "=\"\""), 1)
        << "the value not computed is not written empty, once: " << c.writtenEmpty;
  }

  // It opens again with the same words, and saves what it was saved from.
  messages.Clear();
  ASSERT_TRUE(worked.OpenFile(file)) << messages.All().toStdString();
  for (const QString& m : messages.Texts()) EXPECT_TRUE(Allowed(m)) << "as it opens: " << m.toStdString();
  if (c.saidAgain) expectSaid(messages.Texts(), "as it opens");
  else EXPECT_TRUE(messages.Empty()) << messages.All().toStdString();
  messages.Clear();
  ASSERT_TRUE(worked.Window()->FileSave()) << messages.All().toStdString();
  EXPECT_EQ(FirstDifference(Bytes(file), saved).toStdString(), "") << "opened again, the project is not the one saved";
  EXPECT_TRUE(messages.Empty()) << messages.All().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Walked, ProjectStates, ::testing::ValuesIn(Cases()), test_support::NameField());

// ---- A cost that cannot be computed ------------------------------------------------------------
//
// A layer's cost beyond a single, and so the structure's total and the layer's spread rate,
// are shown, printed and saved as not computed; the project opens again so. The cost goes
// beyond a single by the thickness typed in the layer table, or by the dry density typed in
// the frost panel, which reaches the structure's layer apart from the table.

struct CostCase {
  const char* name;
  /// Each leaves row 3's layer (MG-20) with a cost beyond a single; the design is off:
  /// what is at stake is the structure's own totals.
  std::vector<Step> steps;
  /// The value typed, as its layer's attribute in the file.
  const char* savedAs;
  /// How the thickness box's tooltip begins: the spread rate, or the word that it is not
  /// computed.
  const char* spreadRate;
};

void PrintTo(const CostCase& c, std::ostream* os) { *os << c.name; }

std::vector<CostCase> CostCases() {
  return {
      {"a thickness of 3E+38",
       {Off(A), Cell("MG-20", "CoutUnitaire", "100000"), Cell("MG-20", "HMax", "3,4E+38"), Thickness(3, "3E+38")},
       "Materiau=\"MG-20\" H=\"3E+38\"", "Taux de pose non calculé"},
      // 100 000 $/t of 2,34 t/m³ over 1E+33 m is 2,3E+38 $/m², within a single; 10 t/m³
      // takes it beyond.
      {"a dry density of 10 over 1E+36 mm",
       {Off(A), Cell("MG-20", "CoutUnitaire", "100000"), Cell("MG-20", "HMax", "1E+36"), Thickness(3, "1E+36"),
        Tab(S), FrostBox("ρd", 3, "10")},
       "MVsec=\"10\"", "Taux de pose = "},
  };
}

class CostNotComputed : public ::testing::TestWithParam<CostCase> {};

TEST_P(CostNotComputed, IsShownPrintedAndSavedSo) {
  const CostCase& c = GetParam();
  test_support::FrenchUser french;
  test_support::RecordedMessages messages;
  WorkedProject worked(WorkedProject::kEveryModule);
  worked.FillAndSave();
  for (const Step& step : c.steps) {
    SCOPED_TRACE(step.what);
    step.act(*worked.Window());
    if (HasFatalFailure()) return;
  }
  for (const QString& m : messages.Texts()) EXPECT_TRUE(Allowed(m)) << m.toStdString();
  const auto expectShownNotComputed = [&c](const ctlProject& editor) {
    const ProjectWidgets w(editor);
    EXPECT_EQ(w.nmbCost[3]->TextBox()->text().toStdString(), "");
    EXPECT_EQ(w.nmbTotalCost->TextBox()->text().toStdString(), "");
    EXPECT_FALSE(w.nmbCost[2]->TextBox()->text().isEmpty()) << "the other layers keep their costs";
    EXPECT_TRUE(w.udnH[3]->toolTip().startsWith(QString::fromUtf8(c.spreadRate))) << w.udnH[3]->toolTip().toStdString();
  };
  expectShownNotComputed(*worked.Editor());

  const QString pdf =
      worked.PrintPdf(QStringLiteral("etat-cout-non-calcule-") + QString::fromStdString(test_support::CaseName(c.name)));
  const QString text =
      test_report::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).simplified();
  EXPECT_TRUE(text.contains(QStringLiteral("Coût total de la structure ($/m²) non calculé"))) << text.toStdString();
  // In the table of the layers, the layer's own cost is printed so; the others keep theirs.
  const qsizetype layers = text.indexOf(QStringLiteral("Structure de la chaussée"));
  const qsizetype total = text.indexOf(QStringLiteral("Coût total de la structure"), layers);
  ASSERT_GE(layers, 0) << text.toStdString();
  ASSERT_GT(total, layers) << text.toStdString();
  const QString table = text.mid(layers, total - layers);
  const qsizetype row = table.indexOf(QStringLiteral("Granulat concassé MG-20"));
  const qsizetype next = table.indexOf(QStringLiteral("Sable graveleux MG-112"), row);
  ASSERT_GE(row, 0) << table.toStdString();
  ASSERT_GT(next, row) << table.toStdString();
  EXPECT_TRUE(table.mid(row, next - row).contains(QStringLiteral("$/tonne non calculé"))) << table.toStdString();
  EXPECT_EQ(table.count(QStringLiteral("non calculé")), 1) << table.toStdString();

  messages.Clear();
  ASSERT_TRUE(worked.Window()->FileSave()) << messages.All().toStdString();
  const QString file = worked.Window()->FileName();
  const QByteArray saved = Bytes(file);
  EXPECT_TRUE(saved.contains(c.savedAs)) << "the value typed is saved: " << c.savedAs;
  EXPECT_EQ(saved.count("LayerCost=\"\""), 1) << "one cost not computed, saved empty";
  ASSERT_TRUE(worked.OpenFile(file)) << messages.All().toStdString();
  EXPECT_TRUE(messages.Empty()) << messages.All().toStdString();
  expectShownNotComputed(*worked.Editor());
  ASSERT_TRUE(worked.Window()->FileSave());
  EXPECT_EQ(FirstDifference(Bytes(file), saved).toStdString(), "");
}

// Two layers whose costs a single holds but not their sum: the window has no total, and
// the report prints none either, « non calculé », rather than add the layers up again; each
// layer's cost prints as the single it is.
TEST(ProjectStates, ATotalBeyondASingleIsPrintedAsNotComputed) {
  test_support::FrenchUser french;
  test_support::RecordedMessages messages;
  WorkedProject worked(WorkedProject::kEveryModule);
  worked.FillAndSave();
  for (const Step& step :
       {Off(A), Cell("MG-20", "UnitesCout", "$/m3"), Cell("MG-20", "CoutUnitaire", "100000"),
        Cell("MG-20", "HMax", "3,4E+38"), Thickness(3, "2,808E+36"), Cell("MG-112", "UnitesCout", "$/m3"),
        Cell("MG-112", "CoutUnitaire", "100000"), Cell("MG-112", "HMax", "3,4E+38"), Thickness(4, "1,404E+36")}) {
    SCOPED_TRACE(step.what);
    step.act(*worked.Window());
  }
  for (const QString& m : messages.Texts()) EXPECT_TRUE(Allowed(m)) << m.toStdString();
  const ProjectWidgets w(*worked.Editor());
  EXPECT_EQ(w.nmbTotalCost->TextBox()->text().toStdString(), "");
  EXPECT_FALSE(w.nmbCost[3]->TextBox()->text().isEmpty());
  EXPECT_FALSE(w.nmbCost[4]->TextBox()->text().isEmpty());

  const QString pdf = worked.PrintPdf(QStringLiteral("etat-cout-total-non-calcule"));
  const QString text =
      test_report::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).simplified();
  for (const char* shown : {"100 000,00 $/m3 2,808E+38", "100 000,00 $/m3 1,404E+38",
                            "Coût total de la structure ($/m²) non calculé"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Walked, CostNotComputed, ::testing::ValuesIn(CostCases()), test_support::NameField());

// ---- The frost simulation's results ------------------------------------------------------------
//
// A result is a frost depth and a heave the simulation gave; without one (a layer without a
// conductivity it can take, a run that could not go on) the panel shows neither, nor the
// colour of a verdict, and the report prints no frost depth, no heave and no verdict. The
// same once the project is saved and opened again.

struct FrostCase {
  const char* name;
  /// Then the user shows the frost tab.
  std::vector<Step> steps;
  /// A frost depth and a heave to show.
  bool result;
  /// What the simulation says of a run it could not make (the error mark then shown), or
  /// nothing.
  const char* said = nullptr;
};

void PrintTo(const FrostCase& c, std::ostream* os) { *os << c.name; }

std::vector<FrostCase> FrostCases() {
  // The front is driven through the whole pavement at once, then ever deeper into the
  // subgrade, where the run stops: the subgrade and its conductivity are named.
  return {
      {"an ordinary project", {}, true},
      {"a frozen conductivity of the largest single everywhere", FrozenConductivityEverywhere("3,4028234E+38"), false,
       "le calcul s'est arrêté dans le sol de support (matériau « SOL-SM »), dont Kf = 3,4028235E+38"},
      {"a frozen conductivity of 1E+30 everywhere", FrozenConductivityEverywhere("1E+30"), false,
       "le calcul s'est arrêté dans le sol de support (matériau « SOL-SM »), dont Kf = 1E+30"},
      {"an unfrozen conductivity of 0", {Cell("MG-20", "Ku", "0"), Cell("MG-20", "OptKu", "0")}, false},
      {"a frozen conductivity of 0", {Cell("MG-20", "Kf", "0"), Cell("MG-20", "OptKf", "0")}, false},
  };
}

/// The frost panel of the project as it is shown: its frost depth and heave, with the
/// colour of the verdict, or none of them and no colour.
void ExpectFrostShown(const WorkedProject& p, const FrostCase& c) {
  ctlSSRui* frost = test_support::Frost(*p.Window());
  ASSERT_NE(frost, nullptr);
  ASSERT_TRUE(frost->Focused()) << "the frost tab is shown";
  const ssrtest::SsrWidgets ui = ssrtest::Ui(*frost);
  EXPECT_EQ(ui.lblError->isVisible(), c.said != nullptr);
  if (!c.result) {
    EXPECT_EQ(ui.nmbZ->TextBox()->text().toStdString(), "");
    EXPECT_EQ(ui.nmbh->TextBox()->text().toStdString(), "");
    EXPECT_EQ(ui.nmbh->BackColor(), controls::kSysButtonFace) << "the colour of a verdict";
    return;
  }
  const Cryomod::SSRData& run = frost->Simulation()->SSRDataObject();
  const QLocale shown;
  EXPECT_EQ(ui.nmbZ->TextBox()->text().toStdString(), shown.toString(run.FrostPenetration(), 'f', 3).toStdString());
  EXPECT_EQ(ui.nmbh->TextBox()->text().toStdString(), shown.toString(run.FrostHeave(), 'f', 3).toStdString());
  EXPECT_EQ(ui.nmbh->BackColor(), ssr::HeaveWithinAdmissible(run.FrostHeave(), *frost->hadmis())
                                      ? controls::kSysButtonFace
                                      : controls::kRed);
}

/// The report's summary of the frost simulation, printed as the print command prints it.
void ExpectFrostPrinted(const WorkedProject& p, const FrostCase& c) {
  const QString pdf = p.PrintPdf(QStringLiteral("rapport-gel-") + QString::fromStdString(test_support::CaseName(c.name)));
  const QString text = test_report::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                           .simplified();
  const qsizetype from = text.indexOf(QStringLiteral("Simulation du gel (modèle SSR)"));
  const qsizetype to = text.indexOf(QStringLiteral("Couches : gel et conductivité"), from);
  ASSERT_GE(from, 0) << text.toStdString();
  ASSERT_GT(to, from) << text.toStdString();
  const QString summary = text.mid(from, to - from);
  ASSERT_TRUE(summary.contains(QStringLiteral("Soulèvement admissible : 0,040 m"))) << summary.toStdString();
  if (!c.result) {
    EXPECT_TRUE(summary.contains(QStringLiteral("Profondeur de gel (Z) : Soulèvement au gel (h) : Soulèvement admissible")))
        << summary.toStdString();
    EXPECT_FALSE(summary.contains(QStringLiteral("Soulèvement acceptable : Oui"))) << summary.toStdString();
    EXPECT_FALSE(summary.contains(QStringLiteral("Soulèvement acceptable : Non"))) << summary.toStdString();
    return;
  }
  const ctlSSRui& frost = *test_support::Frost(*p.Window());
  const Cryomod::SSRData& run = frost.Simulation()->SSRDataObject();
  const QLocale shown;
  const bool within = ssr::HeaveWithinAdmissible(run.FrostHeave(), *frost.hadmis());
  for (const QString& line :
       {QStringLiteral("Profondeur de gel (Z) : ") + shown.toString(run.FrostPenetration(), 'f', 3) + QStringLiteral(" m"),
        QStringLiteral("Soulèvement au gel (h) : ") + shown.toString(run.FrostHeave(), 'f', 3) + QStringLiteral(" m"),
        QStringLiteral("Soulèvement acceptable : ") + (within ? QStringLiteral("Oui") : QStringLiteral("Non"))})
    EXPECT_TRUE(summary.contains(line)) << line.toStdString() << " in " << summary.toStdString();
}

class FrostResults : public ::testing::TestWithParam<FrostCase> {};

TEST_P(FrostResults, ShowAndPrintNoVerdictWithoutAResultAndOpenAgainAsSaved) {
  const FrostCase& c = GetParam();
  test_support::FrenchUser french;
  test_support::RecordedMessages messages;
  WorkedProject worked(WorkedProject::kEveryModule);
  FillWithoutNotices(worked);
  messages.Clear();

  for (const Step& step : c.steps) {
    SCOPED_TRACE(step.what);
    step.act(*worked.Window());
    if (HasFatalFailure()) return;
  }
  Tab(S).act(*worked.Window());
  const auto expectSaid = [&c, &messages](const char* when) {
    if (c.said) {
      EXPECT_EQ(messages.Texts().size(), 1) << when << ": " << messages.All().toStdString();
      EXPECT_TRUE(messages.All().contains(QString::fromUtf8(c.said))) << when << ": " << messages.All().toStdString();
    } else {
      EXPECT_TRUE(messages.Empty()) << when << ": " << messages.All().toStdString();
    }
    messages.Clear();
  };
  expectSaid("as the user went");
  {
    SCOPED_TRACE("as the user left it");
    ExpectFrostShown(worked, c);
  }

  ASSERT_TRUE(worked.Window()->FileSave()) << messages.All().toStdString();
  const QString file = worked.Window()->FileName();
  const QByteArray saved = Bytes(file);
  ASSERT_TRUE(worked.OpenFile(file)) << messages.All().toStdString();
  Tab(S).act(*worked.Window());
  expectSaid("as it opens");
  {
    SCOPED_TRACE("opened again");
    ExpectFrostShown(worked, c);
    ExpectFrostPrinted(worked, c);
  }
  ASSERT_TRUE(worked.Window()->FileSave()) << messages.All().toStdString();
  EXPECT_EQ(FirstDifference(Bytes(file), saved).toStdString(), "") << "opened again, the project is not the one saved";
  EXPECT_TRUE(messages.Empty()) << messages.All().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Walked, FrostResults, ::testing::ValuesIn(FrostCases()), test_support::NameField());

// ---- The frost panel's inputs ------------------------------------------------------------------
//
// What the user gives each layer (its dry density, its water content, the density of its
// solids) is shown and taken whatever the simulation made of it: a project saved while its
// run fails opens with every row that holds a layer showing its values and taking typing,
// and a dry density typed there reaches the structure, the design and the file as anywhere
// else. A layer the simulation could not derive is shown as it is shown while the user
// works, its validity marked.

struct InputsCase {
  const char* name;
  std::vector<Step> steps;
  /// The simulation stops with its error.
  bool fails;
  /// The row of the layer the simulation cannot derive, or 0.
  int underived = 0;
};

void PrintTo(const InputsCase& c, std::ostream* os) { *os << c.name; }

std::vector<InputsCase> InputsCases() {
  return {
      {"an ordinary project", {Tab(S)}, false},
      {"a frozen conductivity of the largest single everywhere",
       [] {
         std::vector<Step> steps = FrozenConductivityEverywhere("3,4028234E+38");
         steps.push_back(Tab(S));
         return steps;
       }(),
       true},
      {"a heat capacity the densest solids carry beyond a single",
       {Cell("ESG-14", "MVsolidesMax", "25"), Cell("ESG-14", "Cms", "3,4E+37"), Tab(S), FrostBox("ρs", 1, "25")},
       true},
      {"a dry density above the insulation's solids",
       {Pick(5, "XPS-50"), Cell("XPS-50", "MVsolidesMin", "0,035"), Tab(S), FrostBox("ρs", 5, "0,035"),
        FrostBox("ρd", 5, "1,8")},
       true,
       5},
  };
}

/// The frost panel's rows of the worked project as shown: each row that holds a layer
/// shows its dry density, water content (in %) and solids' density, in boxes that take
/// typing; the rows without a layer show nothing.
void ExpectFrostInputsShown(const WorkedProject& p, const InputsCase& c) {
  ctlSSRui* frost = test_support::Frost(*p.Window());
  ASSERT_NE(frost, nullptr);
  const ssrtest::SsrWidgets ui = ssrtest::Ui(*frost);
  EXPECT_EQ(ui.lblError->isVisible(), c.fails) << "the run as the case makes it";
  // The simulation's layers are the structure's, top down: rows 1 to 5 and the subgrade's 8.
  const int rows[] = {1, 2, 3, 4, 5, 8};
  std::int16_t key = 0;
  for (int row = 1; row <= ssrtest::SsrWidgets::kRows; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const auto r = static_cast<std::size_t>(row);
    const std::initializer_list<UpDownNumBox*> inputs = {ui.udnMVsec[r], ui.udnFrEau[r], ui.udnMVsolides[r]};
    if (std::find(std::begin(rows), std::end(rows), row) == std::end(rows)) {
      for (UpDownNumBox* box : inputs) {
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
        EXPECT_EQ(box->TextBox()->text().toStdString(), "") << box->objectName().toStdString();
      }
      continue;
    }
    const Cryomod::SSRLayer& layer = frost->Simulation()->Layer(++key);
    const ProjectLayer* held = ctlProjectTestAccess::LayerOnRow(*p.Editor(), row);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(layer.MVsec(), held->MVsec()) << "the simulation's layer is the structure's";
    for (UpDownNumBox* box : inputs) {
      EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
      EXPECT_NE(box->TextBox()->text().toStdString(), "") << box->objectName().toStdString();
    }
    EXPECT_EQ(ui.udnMVsec[r]->Value().toFloat(), layer.MVsec());
    EXPECT_FLOAT_EQ(ui.udnFrEau[r]->Value().toFloat(), static_cast<float>(static_cast<double>(layer.FrEau()) * 100.0));
    EXPECT_EQ(ui.udnMVsolides[r]->Value().toFloat(), layer.MVsolides());
    // The values the simulation derives, as it derived them: a layer it could not derive is
    // shown as such, its saturation marked invalid.
    for (NumBox* derived : std::initializer_list<NumBox*>{ui.nmbSr[r], ui.nmbLf[r], ui.udnn[r]})
      EXPECT_NE(derived->TextBox()->text().toStdString(), "") << derived->objectName().toStdString();
    EXPECT_EQ(ui.nmbSr[r]->BackColor() == controls::kOrange, row == c.underived);
  }
}

class FrostInputs : public ::testing::TestWithParam<InputsCase> {};

TEST_P(FrostInputs, AreShownAndTakeTypingWhateverTheRunDidAfterTheProjectOpensAgain) {
  const InputsCase& c = GetParam();
  test_support::FrenchUser french;
  test_support::RecordedMessages messages;
  WorkedProject worked(WorkedProject::kEveryModule);
  FillWithoutNotices(worked);
  for (const Step& step : c.steps) {
    SCOPED_TRACE(step.what);
    step.act(*worked.Window());
    if (HasFatalFailure()) return;
  }
  {
    SCOPED_TRACE("as the user left it");
    ExpectFrostInputsShown(worked, c);
  }
  ASSERT_TRUE(worked.Window()->FileSave()) << messages.All().toStdString();
  const QString file = worked.Window()->FileName();
  ASSERT_TRUE(worked.OpenFile(file)) << messages.All().toStdString();
  Tab(S).act(*worked.Window());
  {
    SCOPED_TRACE("opened again");
    ExpectFrostInputsShown(worked, c);
  }
  test_support::SaveScreen(worked.Window(), QStringLiteral("gel-entrees-") +
                                                QString::fromStdString(test_support::CaseName(c.name)));
  messages.Clear();

  // A dry density typed on MG-20's row reaches its layer everywhere, as the user's own edit.
  {
    SCOPED_TRACE("a dry density typed");
    FrostBox("ρd", 3, "2,3").act(*worked.Window());
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(messages.Empty()) << messages.All().toStdString();
  EXPECT_EQ(test_support::Frost(*worked.Window())->MVsec(3), 2.3f);
  EXPECT_EQ(ctlProjectTestAccess::LayerOnRow(*worked.Editor(), 3)->MVsec(), 2.3f);
  EXPECT_EQ(test_support::Aashto(*worked.Window())->MVsec(3), std::optional<float>(2.3f));
  EXPECT_TRUE(worked.Editor()->IsDirty());
  ASSERT_TRUE(worked.Window()->FileSave()) << messages.All().toStdString();
  const QByteArray saved = Bytes(file);
  // The structure's, the design's and the simulation's layer.
  EXPECT_EQ(saved.count(" MVsec=\"2.3\""), 3) << "the dry density typed is saved with its layer";

  ASSERT_TRUE(worked.OpenFile(file)) << messages.All().toStdString();
  ASSERT_TRUE(worked.Window()->FileSave()) << messages.All().toStdString();
  EXPECT_EQ(FirstDifference(Bytes(file), saved).toStdString(), "") << "opened again, the project is not the one saved";
}

INSTANTIATE_TEST_SUITE_P(Walked, FrostInputs, ::testing::ValuesIn(InputsCases()), test_support::NameField());

// ---- A fault not told yet ----------------------------------------------------------------------
//
// A module calculates with each edit only while its tab is in view: one whose tab is not has
// not told the user of the fault its inputs now give. Saving and printing calculate it for
// their own needs and stay silent; its word waits for the user's own calculation, which
// showing its tab is, and comes then, once. In the main window, with its keys, as the user
// saves and prints (to a PDF file, from the print dialog); the file then opens again and
// saves the same bytes.

struct UntoldCase {
  const char* name;
  /// The module whose tab is in view while the user edits.
  std::int16_t inView;
  std::vector<Step> steps;
  /// The module they leave failing, its tab not in view, and its word.
  std::int16_t failing;
  const char* said;
};

void PrintTo(const UntoldCase& c, std::ostream* os) { *os << c.name; }

std::vector<UntoldCase> UntoldCases() {
  return {
      {"the frost simulation behind the AASHTO tab", A, FrozenConductivityEverywhere("1E+30"), S,
       "le calcul s'est arrêté dans le sol de support (matériau « SOL-SM »), dont Kf = 1E+30"},
      {"the frost protection behind the frost simulation's tab",
       S,
       {Cell("MG-112", "HMax", "3,4E+38"), Cell("SABLE-SF", "HMax", "3,4E+38"), Thickness(4, "2E+38"),
        Thickness(5, "2E+38")},
       G,
       "l'épaisseur totale de la structure ne peut être calculée jusqu'à la couche 5 (matériau « SABLE-SF »"},
      {"the AASHTO design behind the frost simulation's tab",
       S,
       {Cell("MG-20", "HMax", "1E+36"), Thickness(3, "1E+36")},
       A,
       "de la couche 3 (matériau « MG-20 »)"},
  };
}

class UntoldFault : public test_support::ProjectInView, public ::testing::WithParamInterface<UntoldCase> {
 protected:
  test_support::FrenchUser french_;
  test_support::RecordedMessages messages_;
};

TEST_P(UntoldFault, SavingAndPrintingSayNothingAndTheWordComesOnceWithTheTab) {
  const UntoldCase& c = GetParam();
  Open(QSize(1400, 900), c.inView);
  const QString module = QString::fromUtf8(kFaultWords[c.failing]);
  messages_.Clear();
  for (const Step& step : c.steps) {
    SCOPED_TRACE(step.what);
    step.act(*project_);
    if (HasFatalFailure()) return;
  }
  // The module in view may have said what it cannot compute; the one behind has not.
  for (const QString& m : messages_.Texts()) {
    EXPECT_TRUE(Allowed(m)) << "a command did not go through: " << m.toStdString();
    ASSERT_FALSE(m.startsWith(module)) << "told with its tab not in view: " << m.toStdString();
  }
  messages_.Clear();

  // Back in the main window (the parameter editor's window is gone), as a click into it.
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.data(), test_support::kConditionWaitMs));
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(project_->ctlProject1->IsDirty()) << "Ctrl+S did not save the project";
  EXPECT_TRUE(messages_.Empty()) << "the save said: " << messages_.All().toStdString();
  const QByteArray saved = FileText();

  // Printed beside the project, in the test's own folder.
  const QString pdf = worked_->Folder() + QStringLiteral("/Projet-type.pdf");
  int printed = 0;
  report::setPrintDialogHandler([&](QPrinter& printer, int, QWidget*) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ++printed;
    return true;
  });
  Key(Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(printed, 1) << "Ctrl+P did not print the project";
  EXPECT_GT(QFileInfo(pdf).size(), 0) << "nothing printed to " << pdf.toStdString();
  EXPECT_TRUE(messages_.Empty()) << "the print said: " << messages_.All().toStdString();

  SelectTab(project_, c.failing);
  EXPECT_EQ(messages_.Texts().size(), 1) << messages_.All().toStdString();
  EXPECT_TRUE(messages_.All().startsWith(module) && messages_.All().contains(QString::fromUtf8(c.said)))
      << "its tab shown, the module does not say « " << c.said << " »: " << messages_.All().toStdString();
  messages_.Clear();
  SelectTab(project_, c.inView);
  SelectTab(project_, c.failing);
  EXPECT_TRUE(messages_.Empty()) << "told again: " << messages_.All().toStdString();

  // The file written opens again, and saves what it was saved from.
  ASSERT_FALSE(project_->ctlProject1->IsDirty());
  delete main_.data();
  messages_.Clear();
  ASSERT_TRUE(worked_->OpenFile(file_)) << messages_.All().toStdString();
  for (const QString& m : messages_.Texts()) EXPECT_TRUE(Allowed(m)) << "as it opens: " << m.toStdString();
  messages_.Clear();
  ASSERT_TRUE(worked_->Window()->FileSave()) << messages_.All().toStdString();
  EXPECT_EQ(FirstDifference(Bytes(file_), saved).toStdString(), "") << "opened again, the project is not the one saved";
  EXPECT_TRUE(messages_.Empty()) << messages_.All().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Walked, UntoldFault, ::testing::ValuesIn(UntoldCases()), test_support::NameField());

}  // namespace
