// The AASHTO panel on the worked project, entered as a user enters it: the national road
// of class 2000 to 5000, the design traffic counted with the traffic tool, Québec's
// climate (its asphalt temperature). Every number the panel shows, saves and prints is
// compared with a design the library computes here from the same materials and values.

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/report/report_fixture.h"
#include "controls/display_format.h"
#include "controls/ole_color.h"
#include "core/model/objectives.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "flexura/aashto.h"
#include "panels/design/ctl_aashto_ui.h"
#include "panels/objectives/frm_ecas.h"
#include "report/report_renderer.h"
#include "support/project_widgets.h"
#include "support/qt_print.h"
#include "support/screens.h"
#include "support/worked_project.h"

namespace {

using test_support::WorkedProject;

/// The layer rows of the worked project, in the order of its layers.
constexpr std::int16_t kRows[] = {1, 2, 3, 4, 5, 8};

constexpr std::int32_t kPureRed = controls::RGB(255, 0, 0);

/// What one layer row of the panel shows: the texts of its six boxes and the colours of
/// its allowable traffic.
struct ShownRow {
  QStringList texts;
  std::int32_t w18Back = 0;
  std::int32_t w18Fore = 0;
  bool operator==(const ShownRow&) const = default;
};

void PrintTo(const ShownRow& r, std::ostream* os) {
  *os << r.texts.join(" | ").toStdString() << " on " << std::hex << r.w18Back << "/" << r.w18Fore << std::dec;
}

ShownRow Shown(const ctlAASHTOui& p, int row) {
  ShownRow r;
  for (const NumBox* box : {static_cast<const NumBox*>(p.udnFMR[row]), static_cast<const NumBox*>(p.nmbMR[row]),
                            static_cast<const NumBox*>(p.nmba[row]), static_cast<const NumBox*>(p.nmbm[row]),
                            static_cast<const NumBox*>(p.nmbSN[row]), static_cast<const NumBox*>(p.nmbW18[row])})
    r.texts << box->TextBox()->text();
  r.w18Back = p.nmbW18[row]->BackColor();
  r.w18Fore = p.nmbW18[row]->ForeColor();
  return r;
}

/// The row as the panel must show layer `l` of a design: the library's numbers in the
/// boxes' formats, and the verdict's colours.
/// The row of layer `l`; the subgrade's W18 is blank and never judged, as in the report.
ShownRow Expected(const Flexura::AASHTOLayer& l, bool subgrade) {
  ShownRow r;
  r.texts << controls::FormatNumber(l.FMR(), "0.00", QLocale(), true) << controls::FormatNumber(l.MR(), "0")
          << controls::FormatNumber(l.a(), "0.0#") << controls::FormatNumber(l.m(), "0.0#")
          << controls::FormatNumber(l.SN(), "0.0#")
          << (subgrade ? QString() : controls::FormatNumber(l.W18() / 1e6, "0.0##"));
  const bool valid = subgrade || l.W18Valide();
  r.w18Back = valid ? controls::kSysButtonFace : kPureRed;
  r.w18Fore = valid ? 0x000000 : 0xFFFFFF;
  return r;
}

/// The worked project's design computed by the library: each layer from the project's
/// working materials table with its thickness and the material's own dry density, water
/// content and Poisson's ratio; the objectives of the class, the counted traffic and the
/// climate's asphalt temperature. `fmr` replaces the factor of the layers given.
std::unique_ptr<Flexura::AASHTO> LibraryDesign(const WorkedProject& worked,
                                               const std::vector<std::pair<std::int16_t, float>>& fmr = {}) {
  const Objectives& o = *Widgets(worked.Editor()).ctlObjectives1->ObjectivesData();
  auto d = std::make_unique<Flexura::AASHTO>();
  d->setLifeSpan(o.LifeSpan().value_or(0.0f));
  d->setDPSI(static_cast<double>(*o.PSIi() - *o.PSIf()));
  d->setSo(static_cast<double>(*o.So()));
  d->setR(static_cast<double>(*o.R()));
  d->setParachevementHBB(o.ParachevementHBB());
  d->setVitesse(static_cast<double>(*o.Vitesse()));
  d->setECAS(o.ECAS());
  d->setTBB(Widgets(worked.Editor()).ctlClimate1->TBB());
  std::int16_t key = 0;
  for (const WorkedProject::Layer& layer : WorkedProject::kLayers) {
    ++key;
    const core::RowSet m = core::SelectMaterial(worked.Connection(), worked.Window()->ProjectId(),
                                                QString::fromLatin1(layer.material), false);
    const auto f = [&m](const char* column) { return static_cast<float>(m.Value(0, column).toDouble()); };
    d->LayerInsert(key, layer.material, f("aMax"), f("aMin"), f("Cvalue"), f("FMRInitial"), layer.H, f("FAS"), f("K0"),
                   f("K1"), f("K2"), f("K3"), f("K4"), f("Ka"), f("Kb"), f("m"),
                   static_cast<Flexura::MRModeleEnum>(m.Value(0, "Modele").toInt()), m.Value(0, "MRMax").toDouble(),
                   m.Value(0, "MRMin").toDouble(), f("Poisson"), f("MVsecInitial"), f("FrEauInitial"),
                   f("PrEffective"), 0.0f,
                   static_cast<Flexura::FlexuraMaterialCodeEnum>(m.Value(0, "AASHTO1993").toInt()));
  }
  for (const auto& [k, factor] : fmr) d->Layer(k).setFMR(factor);
  EXPECT_EQ(d->Calculate(), Flexura::acrSuccess);
  return d;
}

class AASHTOWorkedProject : public ::testing::Test {
 protected:
  void SetUp() override {
    locale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m);
      return MsgResult::Ok;
    });
    worked_ = std::make_unique<WorkedProject>(std::initializer_list<std::int16_t>{kModuleAASHTO});
    worked_->ChooseObjectives();
    worked_->CountTraffic();
    worked_->LoadQuebec();
    panel_ = qobject_cast<ctlAASHTOui*>(Widgets(worked_->Editor()).ctlAASHTOui1);
    ASSERT_NE(panel_, nullptr) << "the program's AASHTO panel";
    ASSERT_TRUE(panel_->Activated());
  }

  void TearDown() override {
    reopened_.reset();
    worked_.reset();
    setMessageHandler(previousHandler_);
    QLocale::setDefault(locale_);
  }

  /// The project saved to its file, then opened in a second project window.
  ctlAASHTOui* SaveAndReopen() {
    EXPECT_TRUE(worked_->Window()->FileSave());
    reopened_ = std::make_unique<frmProject>();
    reopened_->setProjectId(2);
    reopened_->resize(1200, 800);
    reopened_->show();
    EXPECT_TRUE(reopened_->FileLoad(worked_->Window()->FileName()));
    return qobject_cast<ctlAASHTOui*>(Widgets(reopened_->ctlProject1).ctlAASHTOui1);
  }

  std::vector<QString> MessageTexts() const {
    std::vector<QString> texts;
    for (const MessageRequest& m : messages_) texts.push_back(m.text);
    return texts;
  }

  std::unique_ptr<WorkedProject> worked_;
  std::unique_ptr<frmProject> reopened_;
  ctlAASHTOui* panel_ = nullptr;
  std::vector<MessageRequest> messages_;

 private:
  QLocale locale_;
  MessageHandler previousHandler_;
};

TEST_F(AASHTOWorkedProject, ShowsTheLibrarysResultsOnEveryRow) {
  // What reached the design: the class's objectives, the counted traffic and Québec's
  // asphalt temperature.
  const Flexura::AASHTO& design = *panel_->Design();
  const frmECAS* traffic = worked_->ObjectivesCtl()->TrafficWindow();
  ASSERT_NE(traffic, nullptr);
  ASSERT_TRUE(traffic->GetECAS());
  EXPECT_EQ(design.ECAS(), traffic->GetECAS());
  EXPECT_EQ(design.TBB(), 20.5);
  EXPECT_EQ(design.R(), static_cast<double>(0.9f));
  EXPECT_EQ(design.Vitesse(), 90.0);
  EXPECT_EQ(design.LifeSpan(), 25.0f);

  ASSERT_TRUE(panel_->Focused()) << "the AASHTO tab is the one in view";
  const auto library = LibraryDesign(*worked_);
  ASSERT_EQ(design.NbLayers(), 6);
  for (std::int16_t k = 1; k <= 6; ++k) {
    const int row = kRows[k - 1];
    const Flexura::AASHTOLayer& l = library->Layer(k);
    EXPECT_EQ(Shown(*panel_, row), Expected(l, k == 6)) << "row " << row;
    // The boxes hold the library's values themselves, not a rounding of them.
    EXPECT_EQ(panel_->nmbMR[row]->Value().toDouble(), l.MR()) << row;
    EXPECT_EQ(panel_->nmba[row]->Value().toDouble(), static_cast<double>(l.a())) << row;
    EXPECT_EQ(panel_->nmbSN[row]->Value().toDouble(), static_cast<double>(l.SN())) << row;
    if (k < 6) EXPECT_EQ(panel_->nmbW18[row]->Value().toDouble(), l.W18() / 1e6) << row;
    else EXPECT_FALSE(panel_->nmbW18[row]->Value().isValid()) << "the subgrade's W18 is empty";
    EXPECT_EQ(panel_->W18Valid(static_cast<std::int16_t>(row)), l.W18Valide()) << row;
  }
  for (int row : {6, 7}) EXPECT_TRUE(panel_->nmbMR[row]->TextBox()->text().isEmpty()) << row;

  // The parameters of the class, as the boxes show them.
  const QStringList parameters = {panel_->nmbPSIi->TextBox()->text(), panel_->nmbPSIf->TextBox()->text(),
                                  panel_->nmbDPSI->TextBox()->text(), panel_->nmbR->TextBox()->text(),
                                  panel_->nmbSo->TextBox()->text(),   panel_->nmbVitesse->TextBox()->text(),
                                  panel_->nmbZr->TextBox()->text()};
  EXPECT_EQ(parameters, (QStringList{"4,2", "2,5", "1,7", "90,0", "0,45", "90",
                                     controls::FormatNumber(library->ZR(), "0.0##")}));
  EXPECT_TRUE(panel_->lblClayResistance->isVisible());
  EXPECT_TRUE(panel_->lblError->isHidden());
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();

  QApplication::processEvents();  // the layout of the note shown with the results
  test_support::SaveScreen(panel_, "aashto");
}

// A factor the user typed, saved and read back: the reopened project shows the same
// results, every one of them, and has nothing to save.
TEST_F(AASHTOWorkedProject, SavedAndReopenedShowsTheSameResults) {
  UpDownNumBox* fmr = panel_->udnFMR[3];
  QApplication::setActiveWindow(worked_->Window());
  fmr->TextBox()->setFocus();
  fmr->TextBox()->selectAll();
  QTest::keyClicks(fmr->TextBox(), "0,8");
  QTest::keyClick(fmr->TextBox(), Qt::Key_Return);
  ASSERT_EQ(panel_->Design()->Layer(3).FMR(), 0.8f);
  ASSERT_TRUE(worked_->Editor()->IsDirty());

  const auto library = LibraryDesign(*worked_, {{3, 0.8f}});
  std::vector<ShownRow> before;
  for (std::int16_t k = 1; k <= 6; ++k) {
    before.push_back(Shown(*panel_, kRows[k - 1]));
    EXPECT_EQ(before.back(), Expected(library->Layer(k), k == 6)) << "row " << kRows[k - 1];
  }

  ctlAASHTOui* again = SaveAndReopen();
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->Activated());
  EXPECT_FALSE(worked_->Editor()->IsDirty());
  EXPECT_FALSE(reopened_->ctlProject1->IsDirty());
  const Flexura::AASHTO& d = *again->Design();
  ASSERT_EQ(d.NbLayers(), 6);
  for (std::int16_t k = 1; k <= 6; ++k) {
    const int row = kRows[k - 1];
    EXPECT_EQ(Shown(*again, row), before[static_cast<std::size_t>(k - 1)]) << "row " << row;
    const Flexura::AASHTOLayer& l = d.Layer(k);
    const Flexura::AASHTOLayer& expected = library->Layer(k);
    EXPECT_EQ(l.FMR(), expected.FMR()) << row;
    EXPECT_EQ(l.MR(), expected.MR()) << row;
    EXPECT_EQ(l.a(), expected.a()) << row;
    EXPECT_EQ(l.SN(), expected.SN()) << row;
    EXPECT_EQ(l.W18(), expected.W18()) << row;
    EXPECT_EQ(l.W18Valide(), expected.W18Valide()) << row;
  }
  // The section keeps the design traffic as the double it is.
  EXPECT_EQ(d.ECAS(), library->ECAS());
  EXPECT_EQ(d.TBB(), library->TBB());
  EXPECT_EQ(d.DPSI(), library->DPSI());
  EXPECT_EQ(d.R(), library->R());
  EXPECT_EQ(d.So(), library->So());
  EXPECT_EQ(d.Vitesse(), library->Vitesse());
  EXPECT_EQ(again->nmbVitesse->TextBox()->text(), "90");
  EXPECT_EQ(again->nmbPSIi->TextBox()->text(), "4,2");
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
}

// The project's print through the project window: the parameters and both layer tables
// of the report show the library's figures, in French.
TEST_F(AASHTOWorkedProject, PrintedReportShowsBothTables) {
  ASSERT_TRUE(worked_->Window()->FilePrint());
  const std::optional<report::ReportContent> content = report::LoadReport(QStringLiteral("Projet-type"));
  ASSERT_TRUE(content.has_value());
  const QString pdf = test_support::ScreensFolder() + "/rapport-aashto.pdf";
  ASSERT_GT(report::ExportReportPdf(*content, pdf), 0);
  const QString text = test_report::Run("pdftotext", {"-enc", "UTF-8", "-layout", pdf, "-"});
  const QStringList lines = text.split('\n');

  const auto library = LibraryDesign(*worked_);
  const QString ecas = controls::FormatNumber(*library->ECAS() / 1e6, "0.000");
  for (const QString& shown :
       {QStringLiteral("Nombre structural (méthode AASHTO 1993)"), QStringLiteral("Couches"),
        QStringLiteral("Modules réversibles"), QStringLiteral("Paramètres des matériaux"),
        QStringLiteral("Indice de viabilité initial (PSIi) : 4,2"), QStringLiteral("Fiabilité (R) : 90,0 %"),
        QStringLiteral("Indice de viabilité final (PSIf) : 2,5"),
        QStringLiteral("Écart normal (ZR) : ") + controls::FormatNumber(library->ZR(), "0.000"),
        QStringLiteral("Perte de viabilité (ΔPSI) : 1,7"), QStringLiteral("Écart type global (So) : 0,45"),
        QStringLiteral("ÉCAS de conception : ") + ecas + QStringLiteral(" millions"),
        QStringLiteral("Vitesse : 90 km/h")})
    EXPECT_TRUE(text.simplified().contains(shown)) << shown.toStdString() << "\n" << text.toStdString();

  // One line of each layer table per layer: its row number, material and figures (the
  // text extraction gives the thousands' separator as a plain blank).
  const auto lineOf = [&lines](const QStringList& pieces) {
    for (const QString& line : lines) {
      const QString plain = line.simplified();
      bool all = true;
      for (QString piece : pieces)
        all = all && plain.contains(piece.replace(QChar(0x202F), ' ').replace(QChar(0x00A0), ' '));
      if (all) return true;
    }
    return false;
  };
  for (std::int16_t k = 1; k <= 6; ++k) {
    const Flexura::AASHTOLayer& l = library->Layer(k);
    const QString row = QString::number(kRows[k - 1]);
    const QString material = QString::fromLatin1(WorkedProject::kLayers[k - 1].material);
    QStringList layer = {row, material};
    if (k < 6)  // the subgrade has no coefficient, structural number or traffic of its own
      layer << controls::FormatNumber(l.H(), "0") << controls::FormatNumber(l.a(), "0.000")
            << controls::FormatNumber(l.SN(), "0.00") << controls::FormatNumber(l.W18() / 1e6, "0.000")
            << (l.W18Valide() ? QStringLiteral("Oui") : QStringLiteral("Non"));
    EXPECT_TRUE(lineOf(layer)) << layer.join(" ").toStdString() << "\n" << text.toStdString();
    const QStringList modulus = {row, controls::FormatNumber(l.MR(), "#,0"), controls::FormatNumber(l.FMR(), "0.00")};
    EXPECT_TRUE(lineOf(modulus)) << modulus.join(" ").toStdString();
  }
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
}

}  // namespace
