// The frost-protection panel on the worked project, entered as a user enters it: the
// national road of class 2000 to 5000 (road factor FR 0.95) and Québec's climate (its
// normal freezing index), the silty-sand subgrade giving the soil factor. What the panel
// shows, finds for the editor's search, saves and prints is compared with the library's
// own results for the same structure.

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/report/report_fixture.h"
#include "base/rounding.h"
#include "clivane/climate_data.h"
#include "controls/display_format.h"
#include "controls/ole_color.h"
#include "controls/tagged_number.h"
#include "controls/up_down_num_box.h"
#include "core/model/objectives.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "frimaz/gelvrx.h"
#include "panels/design/ctl_gelvrx_ui.h"
#include "report/report_database.h"
#include "report/report_renderer.h"
#include "support/project_widgets.h"
#include "support/qt_print.h"
#include "support/screens.h"
#include "support/worked_project.h"

namespace {

using test_support::WorkedProject;

/// The layer rows of the worked project, in the order of its layers.
constexpr std::int16_t kRows[] = {1, 2, 3, 4, 5, 8};
/// The subbase (MG-112) the editor's search adjusts.
constexpr std::int16_t kSubbase = 4;

/// The thickness of each layer of the worked project, top first, the subgrade last.
using Thicknesses = std::array<float, 6>;

Thicknesses AsDelivered() {
  Thicknesses h{};
  for (std::size_t i = 0; i < h.size(); ++i) h[i] = WorkedProject::kLayers[i].H;
  return h;
}

/// The frost protection of the worked project computed by the library: the road factor
/// of the objectives, the climate's normal freezing index (or `IGN`), FP 0.85 not
/// applied, and each layer from the project's working materials table with the thickness
/// given.
std::unique_ptr<Frimaz::GelVRX> LibraryProtection(const WorkedProject& worked, const Thicknesses& H,
                                                  std::optional<double> IGN = std::nullopt) {
  auto g = std::make_unique<Frimaz::GelVRX>();
  g->setOptIG(0);
  g->setFP(0.85);
  g->setchkFP(false);
  g->setFR(static_cast<double>(*Widgets(worked.Editor()).ctlObjectives1->ObjectivesData()->FR()));
  g->setIGN(IGN ? IGN : std::optional<double>(Widgets(worked.Editor()).ctlClimate1->CLMData()->IGN()));
  for (std::size_t i = 0; i < H.size(); ++i) {
    const char* material = WorkedProject::kLayers[i].material;
    const core::RowSet m = core::SelectMaterial(worked.Connection(), worked.Window()->ProjectId(),
                                                QString::fromLatin1(material), false);
    EXPECT_EQ(m.Value(0, "Gel1994").toInt(), 1) << material << " takes part in the method";
    g->LayerInsert(static_cast<std::int16_t>(i + 1), material, H[i], static_cast<float>(m.Value(0, "FS").toDouble()),
                   static_cast<float>(m.Value(0, "IL").toDouble()));
  }
  EXPECT_EQ(g->Calculate(), Frimaz::gcrSuccess);
  return g;
}

/// The background of HT for a verdict of the library: red when too thin, cyan when thick
/// enough but above the transition depth, the button face otherwise.
std::int32_t VerdictColour(const Frimaz::GelVRX& g) {
  if (g.HTotale() < g.HRequise()) return controls::RGB(255, 0, 0);
  if (1000.0 * static_cast<double>(g.HTransit()) > static_cast<double>(g.HTotale())) return controls::RGB(0, 255, 255);
  return controls::kSysButtonFace;
}

/// A whole number as the report text writes it.
QString Whole(double v) { return QString::number(base::RoundHalfEven(v)); }

/// The lines of the report text that carry the library's figures: the equation of the
/// required thickness, the transition depth and the verdict.
QStringList ExpectedReportLines(const Frimaz::GelVRX& g) {
  const bool ok = g.HTotale() >= g.HRequise();
  return {QStringLiteral("   HR =   %1   ·   0,95   ·   0,7   ·   1   =   %2 mm")
              .arg(Whole(g.HBase()), Whole(g.HRequise())),
          QStringLiteral("Profondeur P (transitions gélif / non-gélif) = %1 mm").arg(Whole(1000.0 * g.HTransit())),
          QStringLiteral("Épaisseur actuelle = %1 mm  %2")
              .arg(Whole(g.HTotale()), ok ? QStringLiteral("[ ok ]") : QStringLiteral("-- INSUFFISANTE --"))};
}

class GelWorkedProject : public ::testing::Test {
 protected:
  void SetUp() override {
    locale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m);
      return MsgResult::Ok;
    });
    worked_ = std::make_unique<WorkedProject>(std::initializer_list<std::int16_t>{kModuleGelVRX, kModuleAASHTO});
    worked_->ChooseObjectives();
    worked_->LoadQuebec();
    panel_ = qobject_cast<ctlGelVRXui*>(Widgets(worked_->Editor()).ctlGelVRXui1);
    ASSERT_NE(panel_, nullptr) << "the program's frost-protection panel";
    ASSERT_TRUE(panel_->Activated());
    // The user brings the "GEL (1994)" tab into view, then switches the AASHTO module off
    // in the module menu: the frost protection alone decides the searches and the print.
    QTabBar* bar = Widgets(worked_->Editor()).stbModules->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(kModuleGelVRX).center());
    worked_->Window()->SetModuleActivation(kModuleAASHTO, false);
    ASSERT_EQ(worked_->Editor()->Tab(), kModuleGelVRX);
    ASSERT_TRUE(panel_->Focused()) << "its tab is the one in view";
  }

  void TearDown() override {
    reopened_.reset();
    worked_.reset();
    setMessageHandler(previousHandler_);
    QLocale::setDefault(locale_);
  }

  /// A thickness typed in the layer table, then Enter.
  void TypeThickness(std::int16_t row, const QString& text) {
    QLineEdit* box = Widgets(worked_->Editor()).udnH[static_cast<std::size_t>(row)]->TextBox();
    QApplication::setActiveWindow(worked_->Window());
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  }

  /// The thicknesses the layer table holds.
  Thicknesses TableThicknesses() const {
    Thicknesses h{};
    for (std::size_t i = 0; i < h.size(); ++i)
      h[i] = Widgets(worked_->Editor()).udnH[static_cast<std::size_t>(kRows[i])]->Value().toFloat();
    return h;
  }

  /// The project saved to its file, then opened in a second project window.
  ctlGelVRXui* SaveAndReopen() {
    EXPECT_TRUE(worked_->Window()->FileSave());
    reopened_ = std::make_unique<frmProject>();
    reopened_->setProjectId(2);
    reopened_->resize(1200, 800);
    reopened_->show();
    EXPECT_TRUE(reopened_->FileLoad(worked_->Window()->FileName()));
    return qobject_cast<ctlGelVRXui*>(Widgets(reopened_->ctlProject1).ctlGelVRXui1);
  }

  static QString Shown(const NumBox* box) { return box->TextBox()->text(); }

  std::unique_ptr<WorkedProject> worked_;
  std::unique_ptr<frmProject> reopened_;
  ctlGelVRXui* panel_ = nullptr;
  std::vector<MessageRequest> messages_;

 private:
  QLocale locale_;
  MessageHandler previousHandler_;
};

TEST_F(GelWorkedProject, ShowsTheLibrarysRequiredThicknessDepthAndVerdict) {
  const auto g = LibraryProtection(*worked_, AsDelivered());
  const Frimaz::GelVRX& object = *panel_->GelVRXObject();
  EXPECT_EQ(object.FR(), static_cast<double>(0.95f));
  EXPECT_EQ(object.FS(), static_cast<double>(0.7f)) << "the silty sand's soil factor";
  EXPECT_EQ(object.IGN(), g->IGN());

  EXPECT_TRUE(panel_->txtMessage->isHidden()) << panel_->Message().toStdString();
  EXPECT_TRUE(panel_->chtGraph->Enabled());
  EXPECT_EQ(panel_->nmbHR->Value().toFloat(), g->HRequise());
  EXPECT_EQ(panel_->nmbHT->Value().toFloat(), g->HTotale());
  EXPECT_EQ((QStringList{Shown(panel_->nmbFR), Shown(panel_->nmbFS), Shown(panel_->nmbHR), Shown(panel_->nmbHT)}),
            (QStringList{"0,95", "0,70", controls::FormatNumber(g->HRequise(), "0", QLocale(), true), "1120"}));
  EXPECT_EQ(panel_->nmbHT->BackColor(), VerdictColour(*g));
  EXPECT_EQ(panel_->Htransition(), static_cast<float>(1000.0 * static_cast<double>(g->HTransit())));

  // The chart's design point: the actual thickness at Québec's index, over the depth P.
  const controls::GraphTable& chart = panel_->ChartData();
  int designPoints = 0;
  for (int i = 0; i <= chart.UpperColumn(); ++i) {
    if (!chart.at(4, i)) continue;
    ++designPoints;
    EXPECT_EQ(chart.at(0, i), g->IGN());
    EXPECT_EQ(chart.at(4, i), static_cast<double>(g->HTotale()));
    EXPECT_EQ(chart.at(3, i), static_cast<double>(static_cast<float>(1000.0 * static_cast<double>(g->HTransit()))));
  }
  EXPECT_EQ(designPoints, 1);

  const QString text = panel_->RapportMSG();
  for (const QString& line : ExpectedReportLines(*g))
    EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
  EXPECT_TRUE(g->HTotaleValide());
  EXPECT_FALSE(panel_->IsDirty()) << "values handed on by the editor";
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
  test_support::SaveScreen(panel_, "gel1994");
}

// The search button of the subbase's row, on the frost-protection tab: the thickness it
// gives is the smallest one of the layer's steps, at least its minimum, that the library
// finds sufficient, and the panel's check then reads "[ ok ]".
struct SearchCase {
  const char* name;
  /// Thicknesses the user types in the layer table first (row, text).
  std::vector<std::pair<std::int16_t, const char*>> typed;
  /// The answer lies above the layer's minimum thickness.
  bool aboveMinimum;
};

class GelWorkedSearch : public GelWorkedProject, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(GelWorkedSearch, TheSubbaseFoundMeetsTheRequiredThickness) {
  for (const auto& [row, text] : GetParam().typed) TypeThickness(row, QString::fromLatin1(text));
  const Thicknesses before = TableThicknesses();
  UpDownNumBox* box = Widgets(worked_->Editor()).udnH[kSubbase];
  const float Hmin = static_cast<float>(controls::NumberOf(box->Min()).value_or(0.0));
  const float step = static_cast<float>(std::min(controls::NumberOf(box->MediumIncrement()).value_or(25.0), 25.0));

  QPushButton* search = Widgets(worked_->Editor()).cmdAdjustThickness[kSubbase];
  ASSERT_TRUE(search->isVisible());
  QTest::mouseClick(search, Qt::LeftButton);

  const float found = box->Value().toFloat();
  EXPECT_EQ(panel_->H(kSubbase), found);
  Thicknesses after = before;
  after[kSubbase - 1] = found;
  EXPECT_EQ(TableThicknesses(), after);
  const auto g = LibraryProtection(*worked_, after);
  EXPECT_TRUE(g->HTotaleValide()) << found;
  EXPECT_EQ(found > Hmin, GetParam().aboveMinimum) << found;
  EXPECT_TRUE(std::fmod(found, step) == 0.0f || found == Hmin) << found << " on a step of " << step;
  if (found > Hmin) {
    Thicknesses thinner = after;
    thinner[kSubbase - 1] = std::max(Hmin, found - step);
    EXPECT_FALSE(LibraryProtection(*worked_, thinner)->HTotaleValide()) << thinner[kSubbase - 1] << " would do";
  }
  EXPECT_TRUE(panel_->RapportMSG().contains(QStringLiteral("  [ ok ]"))) << panel_->RapportMSG().toStdString();
  for (const QString& line : ExpectedReportLines(*g))
    EXPECT_TRUE(panel_->RapportMSG().contains(line)) << line.toStdString();
  EXPECT_EQ(panel_->nmbHT->BackColor(), VerdictColour(*g));
  EXPECT_TRUE(worked_->Editor()->IsDirty());
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Subbase, GelWorkedSearch,
    ::testing::Values(
        // Far thicker than required: the subbase comes down to its minimum.
        SearchCase{"AsDelivered", {}, false},
        // The base and the sand at their minimum: the subbase takes the shortfall, rounded
        // up to its step.
        SearchCase{"ThinBaseAndSand", {{3, "150"}, {5, "150"}}, true}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// Saved and read back through the project window: the same figures, colours, text and
// chart, and nothing to save. The section keeps the freezing index with its decimals, so
// the reopened project calculates with Québec's own index (1153.3, not 1153) and finds
// the same base and required thicknesses to the last digit.
TEST_F(GelWorkedProject, SavedAndReopenedShowsTheSameResults) {
  TypeThickness(5, "150");
  const Thicknesses thicknesses = TableThicknesses();
  const auto g = LibraryProtection(*worked_, thicknesses);
  const QStringList shown = {Shown(panel_->nmbFR), Shown(panel_->nmbFS), Shown(panel_->nmbHR), Shown(panel_->nmbHT)};
  const std::int32_t colour = panel_->nmbHT->BackColor();
  EXPECT_EQ(colour, VerdictColour(*g));
  const QString text = panel_->RapportMSG();
  const std::optional<float> depth = panel_->Htransition();

  ctlGelVRXui* again = SaveAndReopen();
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->Activated());
  EXPECT_FALSE(reopened_->ctlProject1->IsDirty());
  const Frimaz::GelVRX& object = *again->GelVRXObject();
  EXPECT_EQ(object.FR(), g->FR());
  EXPECT_EQ(object.FS(), g->FS());
  ASSERT_TRUE(g->IGN());
  EXPECT_NE(*g->IGN(), base::RoundHalfEven(*g->IGN())) << "Québec's index has decimals";
  EXPECT_EQ(object.IGN(), g->IGN());
  EXPECT_EQ(object.HBase(), g->HBase());
  EXPECT_EQ(object.HRequise(), g->HRequise());
  EXPECT_EQ(object.HTotale(), g->HTotale());
  EXPECT_EQ(object.HTransit(), g->HTransit());
  EXPECT_EQ(object.HTotaleValide(), g->HTotaleValide());
  EXPECT_EQ((QStringList{Shown(again->nmbFR), Shown(again->nmbFS), Shown(again->nmbHR), Shown(again->nmbHT)}), shown);
  EXPECT_EQ(again->nmbHT->BackColor(), colour);
  EXPECT_EQ(again->RapportMSG(), text);
  EXPECT_EQ(again->Htransition(), depth);
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
}

// The project's print through the project window: the row of the method, its text and
// the chart's picture in the report.
TEST_F(GelWorkedProject, PrintedReportShowsTheRowTheTextAndTheChart) {
  const auto g = LibraryProtection(*worked_, AsDelivered());
  ASSERT_TRUE(worked_->Window()->FilePrint());

  // The chart as drawn for the report: the curves on white, not an empty picture.
  const QImage picture(report::ReportPicturePath(QStringLiteral("Gel1994")));
  ASSERT_FALSE(picture.isNull());
  int red = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixelColor(x, y) == QColor(Qt::red)) ++red;
  EXPECT_GT(red, 50) << "the required curve";

  const std::optional<report::ReportContent> content = report::LoadReport(QStringLiteral("Projet-type"));
  ASSERT_TRUE(content.has_value());
  const QString pdf = test_support::ScreensFolder() + "/rapport-gel1994.pdf";
  ASSERT_GT(report::ExportReportPdf(*content, pdf), 0);
  const QString text = test_report::Run("pdftotext", {"-enc", "UTF-8", "-layout", pdf, "-"}).simplified();

  const auto plain = [](QString s) { return s.replace(QChar(0x202F), ' ').replace(QChar(0x00A0), ' ').simplified(); };
  QStringList shown = {
      QStringLiteral("Protection partielle contre le gel (critère 1994)"),
      QStringLiteral("Indice de gel : ") + plain(controls::FormatNumber(*g->IGN(), "#,0")) +
          QStringLiteral(" °C·jours (normal)"),
      QStringLiteral("Facteur de route (Froute) : 0,95"), QStringLiteral("Facteur de sol (Fsol) : 0,70"),
      QStringLiteral("Facteur de pondération (Fponderation) : 0,85 (appliqué : Non)"),
      QStringLiteral("Épaisseur de base (Hbase) : ") + Whole(g->HBase()) + QStringLiteral(" mm"),
      QStringLiteral("Épaisseur requise (HR) : ") + Whole(g->HRequise()) + QStringLiteral(" mm"),
      QStringLiteral("Profondeur des transitions (P) : ") + controls::FormatNumber(g->HTransit(), "0.00") +
          QStringLiteral(" m"),
      QStringLiteral("Épaisseur actuelle (HT) : ") + Whole(g->HTotale()) + QStringLiteral(" mm"),
      QStringLiteral("Épaisseur suffisante : Oui"), QStringLiteral("Protection partielle (sol homogène):"),
      QStringLiteral("Attention aux différentiels de gélivité, appliquer les transitions au besoin.")};
  // The page keeps the text's blanks; the PDF's text extraction does not.
  for (const QString& line : ExpectedReportLines(*g)) shown << line.simplified();
  for (const QString& s : shown) EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();

  const QStringList images = test_report::Run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
  bool chart = false;
  for (const QString& line : images) chart = chart || line.contains(QRegularExpression("\\b480\\s+330\\b"));
  EXPECT_TRUE(chart) << images.join('\n').toStdString();
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
}

}  // namespace
