// The frost simulation's part of the report: its flag, its layer rows, its summary row,
// the chart picture, and the texts and density formulas it uses.

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include "app/report/report_fixture.h"
#include "base/rounding.h"
#include "core/widgets/strings.h"
#include "cryomod/ssr.h"
#include "panels/frost/ssr_report_texts.h"
#include "panels/frost/ssr_rules.h"
#include "report/report_database.h"
#include "report/report_renderer.h"
#include "ssr_fixture.h"
#include "support/screens.h"

namespace {

using ssrtest::PanelFixture;

class ReportTest : public PanelFixture {
 protected:
  /// The print command over the panel alone: the header rows, then the panel's DBPrint.
  core::Connection Print() {
    // The header fields are the delivered text, an empty string and zero. A failed fill only marks
    // the test failed, and the database is still opened so later checks show what was written. The
    // loops close the returned connection with core::CloseDatabase before printing again.
    EXPECT_TRUE(report::FillReportDatabase({kDelivered(), QString(), 0}, [this](const core::Connection& c) {
      panel_->DBPrint(c);
    }));
    return report::OpenReportDatabase();
  }
  static QString kDelivered() { return ssrtest::kDelivered; }

  core::RowSet Rows(const core::Connection& c, const char* table) {
    return core::SelectRows(c, QString::fromLatin1(table));
  }
  QVariant Summary(const core::Connection& c, const char* column) {
    return Rows(c, "SSRSynthese").Value(0, QString::fromLatin1(column));
  }
  // Tests remove this file before printing, so its presence afterwards can only come from that
  // print.
  QString Picture() const { return report::ReportPicturePath(QStringLiteral("GelSSR")); }

  /// Rows 1, 2, 3 and 5 over a subgrade on row 8, Québec's winter, 0.04 m admitted.
  void GappedProject() {
    MakePanel();
    panel_->SetCLMData(ssrtest::QuebecWinter());
    panel_->sethadmis(0.04);
    // The numbers passed are table rows, while the simulation numbers its layers 1 to 5 in order.
    // Table rows 4, 6 and 7 are the gaps the report must keep.
    AddLayer(1, "ESG-14", 50);
    AddLayer(2, "GB-20", 70);
    AddLayer(3, "MG-20", 250);
    AddLayer(5, "SABLE-SF", 300);
    AddLayer(8, "SOL-SM", 1000);
  }
};

// There are two ways to print nothing. One is a panel switched off with no layers. The other is a
// switched-on panel with one layer but no climate ever given. Both leave the flag at 0, both
// tables empty and no picture.
TEST_F(ReportTest, AModuleSwitchedOffOrWithoutClimatePrintsNothing) {
  for (bool activated : {false, true}) {
    MakePanel(activated);
    if (activated) AddLayer(1, "MG-20", 250);
    QFile::remove(Picture());
    core::Connection c = Print();
    EXPECT_EQ(Rows(c, "SelectionSections").Value(0, "SSR").toInt(), 0) << activated;
    EXPECT_TRUE(Rows(c, "SSRCouches").IsEmpty());
    EXPECT_TRUE(Rows(c, "SSRSynthese").IsEmpty());
    EXPECT_FALSE(QFileInfo::exists(Picture()));
    core::CloseDatabase(c);
  }
}

TEST_F(ReportTest, EveryLayerHasItsRowUnderItsTableRow) {
  GappedProject();
  // This clipboard text survives the print, which shows that the chart export did not pass through
  // the clipboard.
  QGuiApplication::clipboard()->setText("ce que l'utilisateur a copié");
  core::Connection c = Print();
  // Printed sections carry -1 in the flag column and skipped ones carry 0, the same convention
  // Valide uses.
  EXPECT_EQ(Rows(c, "SelectionSections").Value(0, "SSR").toInt(), -1);
  const core::RowSet rows = Rows(c, "SSRCouches");
  ASSERT_EQ(rows.RowCount(), 5);
  const int tableRows[] = {1, 2, 3, 5, 8};
  const Cryomod::SSR& s = *panel_->Simulation();
  for (int i = 0; i < 5; ++i) {
    // Simulation layers are 1-based and indexed by std::int16_t, so report row i is layer i + 1.
    const Cryomod::SSRLayer& l = s.Layer(static_cast<std::int16_t>(i + 1));
    SCOPED_TRACE(i);
    EXPECT_EQ(rows.Value(i, "NoCouche").toInt(), tableRows[i]);
    EXPECT_EQ(rows.Value(i, "Tf").toFloat(), l.Tf());
    EXPECT_EQ(rows.Value(i, "kf").toFloat(), l.Kf());
    EXPECT_EQ(rows.Value(i, "Cvu").toFloat(), l.Cvu());
    EXPECT_NEAR(rows.Value(i, "FrEau").toDouble(), l.FrEau() * 100.0, 1e-4);
    EXPECT_EQ(rows.Value(i, "porosity").toFloat(), l.n());
    // The column holds the text looked up from the layer's option code added to a fixed resource
    // base, not the code itself.
    EXPECT_EQ(rows.Value(i, "OptKf").toString(), LoadResString(50909 + l.OptKf()));
    // Only the four upper layers have a thickness in the report. The bottom one is checked for
    // null below.
    if (i < 4) {
      EXPECT_EQ(rows.Value(i, "H").toFloat(), l.H());
    }
  }
  EXPECT_TRUE(rows.Value(4, "H").isNull());  // the semi-infinite subgrade
  EXPECT_EQ(rows.Value(2, "FrEau").toDouble(), 4.0);  // 0.04 as a percentage
  EXPECT_EQ(rows.Value(0, "OptKf").toString(), "Béton bitumineux");

  // The chart picture went to the report folder without the window or the clipboard.
  EXPECT_EQ(panel_->ResultsWindow(), nullptr);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "ce que l'utilisateur a copié");
  const QImage picture(Picture());
  ASSERT_FALSE(picture.isNull());
  // At 15 twips per pixel, 7200 / 15 = 480 and 5040 / 15 = 336.
  EXPECT_EQ(picture.size(), QSize(480, 336));  // 7200 by 5040 twips
}

// Each summary column is checked against the simulation's own climate record and results. n is IGs
// / IG rounded to 2 decimals, and IGs is printed rounded to a whole number.
TEST_F(ReportTest, TheSummaryTellsTheClimateTheOptionsAndTheVerdict) {
  GappedProject();
  core::Connection c = Print();
  Cryomod::SSR& s = *panel_->Simulation();
  const Clivane::ClimateData& clm = *s.SSRDataObject().SSRCLMData();
  ASSERT_EQ(Rows(c, "SSRSynthese").RowCount(), 1);
  EXPECT_EQ(Summary(c, "OptTa").toInt(), 2);
  EXPECT_EQ(Summary(c, "NomHiver").toString(), "DJG Normales 1971-2000");
  EXPECT_EQ(Summary(c, "PR").toInt(), 10);  // the file gives none: the default period
  EXPECT_FLOAT_EQ(Summary(c, "Latitude").toFloat(), 46.8f);
  EXPECT_FLOAT_EQ(Summary(c, "IG").toFloat(), clm.IG());
  EXPECT_DOUBLE_EQ(Summary(c, "n").toDouble(), base::Round(static_cast<double>(clm.IGS()) / clm.IG(), 2));
  EXPECT_DOUBLE_EQ(Summary(c, "IGs").toDouble(), base::Round(clm.IGS(), 0));
  EXPECT_TRUE(Summary(c, "ntext").toString().startsWith("IGs = "));
  EXPECT_TRUE(Summary(c, "GradTplusText").toString().startsWith("G initial = "));
  EXPECT_TRUE(Summary(c, "GradTplusText").toString().contains(" (auto)(méthode nordavienne)"));
  EXPECT_EQ(Summary(c, "Z").toDouble(), s.SSRDataObject().FrostPenetration());
  EXPECT_EQ(Summary(c, "dh").toDouble(), s.SSRDataObject().FrostHeave());
  EXPECT_EQ(Summary(c, "hadmis").toDouble(), 0.04);
  // Valide is compared through ssr::HeaveWithinAdmissible, so the check holds wherever the
  // computed heave lands.
  EXPECT_EQ(Summary(c, "Valide").toInt() != 0, ssr::HeaveWithinAdmissible(s.SSRDataObject().FrostHeave(), 0.04));
  EXPECT_FLOAT_EQ(Summary(c, "DefaultFrozenSoilsTemp").toFloat(), -3.0f);
}

// A heave of 0.0404 passes and 0.0406 fails against 0.04, and the float 0.04 widened to double
// gives the same verdict as the double literal. Either failing engine code, or no admissible heave
// at all, leaves dh, Z and Valide null.
TEST_F(ReportTest, TheVerdictFollowsTheAdmissibleHeaveRule) {
  struct Case {
    Cryomod::SSRCalcResults code;
    std::optional<double> hadmis;
    double heave;
    bool results;
    bool valid;
  };
  for (const Case t : {Case{Cryomod::scrSuccess, 0.04, 0.040, true, true},
                       Case{Cryomod::scrSuccess, static_cast<double>(0.04f), 0.0404, true, true},
                       Case{Cryomod::scrSuccess, 0.04, 0.0406, true, false},
                       Case{Cryomod::scrError, 0.04, 0.01, false, false},
                       Case{Cryomod::scrLayersResultsInvalid, 0.04, 0.01, false, false},
                       Case{Cryomod::scrSuccess, std::nullopt, 0.01, false, false}}) {
    GappedProject();
    panel_->sethadmis(t.hadmis);
    ssrtest::ScriptedEngine& engine = Script();
    // On success the real Calculate still runs so the output series exist, and only the heave is
    // scripted. The lambdas refer to this iteration's t and are set again on each pass before
    // Print calls them.
    engine.calculate = [&t](Cryomod::SSR& s) { return t.code == Cryomod::scrSuccess ? s.Calculate() : t.code; };
    engine.heave = [&t](Cryomod::SSR&) { return t.heave; };
    core::Connection c = Print();
    SCOPED_TRACE(t.heave);
    EXPECT_EQ(Summary(c, "dh").isNull(), !t.results);
    EXPECT_EQ(Summary(c, "Z").isNull(), !t.results);
    if (t.results) {
      EXPECT_EQ(Summary(c, "dh").toDouble(), t.heave);
    }
    // No frost depth and heave to judge, no verdict: neither « Oui » nor « Non ».
    EXPECT_EQ(Summary(c, "Valide").isNull(), !t.results);
    if (t.results) {
      // The value is -1 for a heave within the admissible value and 0 otherwise.
      EXPECT_EQ(Summary(c, "Valide").toInt(), t.valid ? -1 : 0);
    }
    EXPECT_EQ(Summary(c, "hadmis").isNull(), !t.hadmis);
    EXPECT_FALSE(Summary(c, "NomHiver").isNull());  // the rest is filled all the same
    // Printing raises no message, even with a failing engine code.
    EXPECT_TRUE(messages_.empty());
    core::CloseDatabase(c);
  }
}

// -99 marks an unknown latitude and period. The period falls back to the record's own default, 15
// here, and the latitude to 46.0 rather than the 46.8 this winter had.
TEST_F(ReportTest, UnknownClimateValuesPrintTheirDefaults) {
  MakePanel();
  auto clm = ssrtest::QuebecWinter();
  clm->setLatitude(-99.0f);
  clm->setPeriod(-99);
  clm->Default().setPeriod(15);
  panel_->SetCLMData(clm);
  panel_->sethadmis(0.04);
  AddLayer(1, "MG-20", 400);
  core::Connection c = Print();
  EXPECT_EQ(Summary(c, "PR").toInt(), 15);
  EXPECT_FLOAT_EQ(Summary(c, "Latitude").toFloat(), 46.0f);
  const core::RowSet rows = Rows(c, "SSRCouches");
  ASSERT_EQ(rows.RowCount(), 1);
  EXPECT_TRUE(rows.Value(0, "H").isNull());  // a single layer is the bottom one
}

TEST_F(ReportTest, TheReportShowsTheSectionItsTablesAndTheChart) {
  MakePanel();
  WorkedProject();
  // The French Canadian locale is set before printing and reset to C right after rendering.
  // Numbers then come out with a comma, as in 0,040 m, and the setting does not reach other tests.
  // The connection is closed before the renderer reads the database by its path.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
  core::Connection c = Print();
  core::CloseDatabase(c);
  const report::ReportContent content =
      report::RenderReportFile(QStringLiteral(ROULIERE_SOURCE_DIR "/data/Rpt/RapportRouliere.html"),
                               report::ReportDatabasePath(), report::ReportFolder(), "Projet type");
  QLocale::setDefault(QLocale::c());
  bool chart = false;
  // The chart counts only if a picture named GelSSR.bmp came out of the rendering with a non-null
  // image.
  for (const auto& [name, image] : content.pictures) chart = chart || (name == "GelSSR.bmp" && !image.isNull());
  EXPECT_TRUE(chart);
  const QString pdf = test_support::ScreensFolder() + "/rapport-gel2005-panneau.pdf";
  ASSERT_GT(report::ExportReportPdf(content, pdf), 0);
  // pdftotext with -layout turns the exported PDF back into text, so the checks see what a reader
  // of the PDF sees.
  const QString text = test_report::Run("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(text.contains("Simulation du gel (modèle SSR)"));
  EXPECT_TRUE(text.contains("DJG Normales 1971-2000"));
  EXPECT_TRUE(text.contains("Couches : gel et conductivité"));
  EXPECT_TRUE(text.contains("Côté et Konrad"));
  EXPECT_TRUE(text.contains("0,040 m"));
}

// ---- Texts and formulas --------------------------------------------------------------------------

TEST(ReportTextTest, TheSurfaceIndexIsExplainedByItsMethod) {
  // Option 1 writes n·IG with a signed deltaIG and drops the factor when n is 1. Option 0 adds the
  // latitude and n, and option 2 relates Ts to Ta by a factor or a signed offset. The ng, nd pair
  // shows only when either differs from 1, and option 1 then leaves a trailing space.
  const QLocale fr(QLocale::French, QLocale::Canada);
  struct Case {
    ssr::SurfaceIndexValues v;
    const char* text;
  };
  // Builds the values from positional arguments in the order option, n, IGs, latitude, deltaIG,
  // deltaT, ng, nd.
  const auto v = [](int opt, double n, double igs, float lat, float dIG, float dT, float ng, float nd) {
    ssr::SurfaceIndexValues x;
    x.optIGS = opt;
    x.n = n;
    x.IGs = igs;
    x.latitude = lat;
    x.deltaIG = dIG;
    x.deltaT = dT;
    x.ng = ng;
    x.nd = nd;
    return x;
  };
  const Case cases[] = {
      {v(1, 0.75, 960, 46.8f, 0, 0, 0.5f, 1), "IGs = 0,75·IG = 960°C·jrs (ng=0,5, nd=1)"},
      {v(1, 1, 1153, 46.8f, 0, 0, 1, 1), "IGs = IG = 1153°C·jrs "},
      {v(1, 0.9, 980, 46.8f, 50, 0, 1, 1), "IGs = 0,9·IG+50 = 980°C·jrs "},
      {v(1, 0.8, 820, 46.8f, -100, 0, 0.9f, 1.1f), "IGs = 0,8·IG-100 = 820°C·jrs (ng=0,9, nd=1,1)"},
      {v(0, 0.62, 715, 46.8f, 0, 0, 1, 1), "IGs = 715°C·jrs (Latitude = 46,8°) (n = 0,62)"},
      {v(2, 0.75, 960, 46.8f, 0, 0, 0.5f, 1), "IGs = 960°C·jrs : Ts = 0,75·Ta (ng=0,5, nd=1)"},
      {v(2, 1, 1100, 46.8f, 0, 1.5f, 1, 1), "IGs = 1100°C·jrs : Ts = Ta+1,5"},
      {v(2, 1, 1100, 46.8f, 0, -2, 1, 1), "IGs = 1100°C·jrs : Ts = Ta-2"},
  };
  for (const Case& c : cases) EXPECT_EQ(ssr::SurfaceIndexText(c.v, fr), QString::fromUtf8(c.text));
  // An option outside 0 to 2 yields a result that tests false.
  EXPECT_FALSE(ssr::SurfaceIndexText(v(3, 1, 1, 0, 0, 0, 1, 1), fr));
}

TEST(ReportTextTest, TheInitialGradientTellsItsSource) {
  // The gradient is printed with at most one decimal and no trailing zero: 3.15f gives 3,2, the
  // tie 3.25f also gives 3,2, and 2.96 gives 3. Automatic adds " (auto)". Option 4 then appends
  // (Constant) with no space, 3 the climate file, 5 the constant flow with its value, 2 the
  // method, and 1 nothing.
  const QLocale fr(QLocale::French, QLocale::Canada);
  struct Case {
    float grad;
    bool automatic;
    int opt;
    float flow;
    const char* text;
  };
  const Case cases[] = {
      {3.5f, false, 4, 3, "G initial = 3,5°C/m(Constant)"},
      {3.5f, true, 3, 3, "G initial = 3,5°C/m (auto)(Fichier CLM)"},
      {3.15f, true, 5, 3, "G initial = 3,2°C/m (auto) (Flot constant de 3W/m²)"},
      {3.25f, false, 5, 0.25f, "G initial = 3,2°C/m (Flot constant de 0,25W/m²)"},
      {2.96f, false, 1, 3, "G initial = 3°C/m"},
      {3.04f, true, 2, 3, "G initial = 3°C/m (auto)(méthode nordavienne)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ssr::GradientText(c.grad, c.automatic, c.opt, c.flow, fr), QString::fromUtf8(c.text));
}

}  // namespace
