// The frost simulation of the worked project in its project window: Québec's winter
// chosen in the climate panel, the objectives' admissible heave, the editor's thickness
// search, the project file saved, closed and opened again, the measurements typed in the
// result window and the printed report.
//
// Québec's climate file holds no measured winter of its own: the table of its normals,
// "DJG Normales 1971-2000" (monthly freezing degree-days from 1 November 2001), stands in
// for Québec's real winter.

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/report/report_fixture.h"
#include "clivane/climate_data.h"
#include "controls/graph.h"
#include "controls/num_box.h"
#include "controls/ole_color.h"
#include "controls/up_down_num_box.h"
#include "core/storage/settings.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "cryomod/ssr.h"
#include "panels/climate/ctl_climate.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "panels/frost/flex_grid.h"
#include "panels/frost/frm_graph.h"
#include "panels/frost/material_record.h"
#include "panels/frost/ssr_rules.h"
#include "ssr_widgets.h"
#include "project/ctl_project.h"
#include "project/panel_factory.h"
#include "shell/frm_project.h"
#include "report/report_renderer.h"
#include "support/project_widgets.h"
#include "support/screens.h"
#include "support/worked_project.h"

namespace {

using test_support::WorkedProject;

const QString kWinter = QStringLiteral("DJG Normales 1971-2000");
/// The admissible heave of "Route nationale", class "entre 2000 et 5000", in the
/// delivered database.
constexpr double kHadmis = 0.04;
/// The subbase: MG-112 on row 4.
constexpr std::int16_t kSubbase = 4;

class FrostWorkedProject : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    previousFactory_ = setPanelFactory({});  // the program's own panels
    previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m);
      return MsgResult::Ok;
    });
    worked_ = std::make_unique<WorkedProject>();
    ASSERT_FALSE(HasFailure());
    worked_->ChooseObjectives();
    worked_->LoadQuebec();
    ChooseWinter();
    ClickTab(*worked_->Editor(), kModuleSSR);
    panel_ = qobject_cast<ctlSSRui*>(Widgets(worked_->Editor()).ctlSSRui1);
    ASSERT_NE(panel_, nullptr) << "the program's frost simulation panel";
    ASSERT_TRUE(panel_->Focused());
  }

  void TearDown() override {
    reopened_.reset();
    worked_.reset();
    setMessageHandler(previousHandler_);
    setPanelFactory(previousFactory_);
    QLocale::setDefault(QLocale::c());
  }

  /// Québec's winter picked in the climate panel's list of air-temperature sources.
  void ChooseWinter() {
    QComboBox* list = worked_->ClimateCtl()->cboOptTa;
    const int line = list->findText(kWinter);
    ASSERT_GE(line, 0) << "the climate file lists its winter";
    list->showPopup();
    list->view()->setCurrentIndex(list->model()->index(line, list->modelColumn()));
    QTest::keyClick(list->view(), Qt::Key_Return);
    QApplication::processEvents();
    const auto climate = Widgets(worked_->Editor()).ctlClimate1->CLMData();
    ASSERT_TRUE(climate);
    ASSERT_EQ(climate->NomHiver(), kWinter.toStdString());
    ASSERT_EQ(climate->OptTa(), Clivane::Table);
  }

  static void ClickTab(ctlProject& editor, int index) {
    QTabBar* bar = Widgets(editor).stbModules->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }

  /// A click on the indicator of a check box or an option button.
  static void Tick(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }

  static void Type(NumBox* box, const QString& text) {
    QLineEdit* t = box->TextBox();
    t->setFocus();
    t->selectAll();
    QTest::keyClicks(t, text);
    QTest::keyClick(t, Qt::Key_Return);
  }

  /// The engine run by the test itself: the worked project's layers made from their
  /// materials' rows of the project's table, the panel's option defaults, over the
  /// climate record the project's climate panel holds. `subbase` replaces the subbase's
  /// thickness.
  std::unique_ptr<Cryomod::SSR> EngineRun(std::optional<float> subbase = {}) const {
    auto s = std::make_unique<Cryomod::SSR>();
    s->setGradTplusInitial(3.15f);
    std::int16_t key = 0;
    for (const WorkedProject::Layer& layer : WorkedProject::kLayers) {
      ++key;
      const core::RowSet rs = core::SelectMaterial(worked_->Connection(), worked_->Window()->ProjectId(),
                                                   QString::fromLatin1(layer.material), false);
      const ssr::MaterialRecord m = ssr::ReadMaterialRecord(rs);
      const float H = key == kSubbase && subbase ? *subbase : layer.H;
      s->LayerInsert(key, Cryomod::SSRLayerValues{m.Cle.toStdString(), static_cast<Cryomod::SSRMaterialCodeEnum>(m.Gel2005), H,
                     m.MVsolidesInitial, m.ksInitial, m.Cms, rs.Value(0, QStringLiteral("MVsecInitial")).toFloat(),
                     m.FrEauInitial, m.SsInitial, static_cast<Cryomod::OptThermalKEnum>(m.OptKu),
                     static_cast<Cryomod::OptThermalKEnum>(m.OptKf), m.KappaKu, m.KappaKf, m.Chi, m.Eta, m.VbeInitial,
                     m.Ku, m.Kf, m.SPoInitial, m.aSPInitial, m.FS, m.SrCritique, m.Tf, m.Lfmin, m.nmin, m.nmax,
                     m.SPomin, m.SPomax, m.aSPmin, m.aSPmax, m.ksMin, m.ksMax, m.SsMin, m.SsMax, m.VbeMin, m.VbeMax,
                     m.MVsolidesMin, m.MVsolidesMax});
    }
    s->SSRDataObject().setSSRCLMData(Widgets(worked_->Editor()).ctlClimate1->CLMData());
    EXPECT_EQ(s->Calculate(), Cryomod::scrSuccess);
    return s;
  }

  /// Saves the project to its file, closes its window and opens the file in a new
  /// window of the next number, the frost tab shown. The new window's panel, or none.
  ctlSSRui* SaveCloseAndReopen() {
    frmProject* first = worked_->Window();
    EXPECT_TRUE(first->FileSave());
    EXPECT_FALSE(first->ctlProject1->IsDirty()) << "saved";
    const QString file = first->FileName();
    const std::int32_t next = first->ProjectId() + 1;
    const std::size_t before = messages_.size();
    EXPECT_TRUE(worked_->CloseWindow());
    panel_ = nullptr;  // gone with its window
    EXPECT_EQ(messages_.size(), before) << "a saved project closes without a question";
    reopened_ = std::make_unique<frmProject>();
    reopened_->setProjectId(next);
    reopened_->resize(1200, 800);
    reopened_->show();
    if (!reopened_->FileLoad(file)) {
      ADD_FAILURE() << "the saved project does not open again";
      return nullptr;
    }
    EXPECT_FALSE(reopened_->ctlProject1->IsDirty()) << "just opened";
    ClickTab(*reopened_->ctlProject1, kModuleSSR);
    return qobject_cast<ctlSSRui*>(Widgets(reopened_->ctlProject1).ctlSSRui1);
  }

  void ExpectNoMessage() {
    EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
  }

  std::unique_ptr<WorkedProject> worked_;
  std::unique_ptr<frmProject> reopened_;
  ctlSSRui* panel_ = nullptr;
  std::vector<MessageRequest> messages_;

 private:
  PanelFactory previousFactory_;
  MessageHandler previousHandler_;
};

TEST_F(FrostWorkedProject, QuebecsWinterShowsTheEnginesFrostDepthAndHeave) {
  ASSERT_TRUE(panel_->ResultsValid());
  ASSERT_EQ(panel_->hadmis(), kHadmis);
  const std::unique_ptr<Cryomod::SSR> engine = EngineRun();
  const Cryomod::SSRData& run = engine->SSRDataObject();
  EXPECT_EQ(ssrtest::Ui(*panel_).nmbZ->Value().toDouble(), run.FrostPenetration());
  EXPECT_EQ(ssrtest::Ui(*panel_).nmbh->Value().toDouble(), run.FrostHeave());
  const QLocale fr;
  EXPECT_EQ(ssrtest::Ui(*panel_).nmbZ->TextBox()->text(), fr.toString(run.FrostPenetration(), 'f', 3));
  EXPECT_EQ(ssrtest::Ui(*panel_).nmbh->TextBox()->text(), fr.toString(run.FrostHeave(), 'f', 3));
  EXPECT_EQ(ssrtest::Ui(*panel_).nmbh->BackColor(),
            ssr::HeaveWithinAdmissible(run.FrostHeave(), kHadmis) ? controls::kSysButtonFace : 0x0000FF);
  EXPECT_FALSE(ssrtest::Ui(*panel_).lblError->isVisible());
  ExpectNoMessage();
}

// The layer grid shows its numbers as the program's other boxes do, with the user's
// decimal comma: a French user reads "2,4", never "2.4".
TEST_F(FrostWorkedProject, TheLayerGridShowsItsNumbersWithTheUsersDecimalComma) {
  const auto& ui = ssrtest::Ui(*panel_);
  struct Shown {
    const char* what;
    NumBox* box;
    const char* text;
  };
  const Shown shown[] = {
      {"dry density of the surface", ui.udnMVsec[1], "2,4"},
      {"dry density of the base", ui.udnMVsec[3], "2,25"},
      {"water content of the base", ui.udnFrEau[3], "4,0"},
      {"segregation potential of the subbase", ui.udnSPo[4], "1,0"},
      {"frozen conductivity of the surface", ui.nmbKf[1], "1,56"},
      {"unfrozen conductivity of the subgrade", ui.nmbKu[8], "1,80"},
  };
  for (const Shown& s : shown) EXPECT_EQ(s.box->TextBox()->text(), QString::fromLatin1(s.text)) << s.what;
  for (const auto* boxes : {&ui.udnMVsec, &ui.udnFrEau, &ui.udnSPo, &ui.udnASP, &ui.udnVbe, &ui.udnMVsolides,
                            &ui.udnn, &ui.udnSs, &ui.udnWu, &ui.udnQu, &ui.udnKs})
    for (int r = 1; r <= ssrtest::SsrWidgets::kRows; ++r)
      EXPECT_FALSE((*boxes)[r]->TextBox()->text().contains(u'.')) << (*boxes)[r]->objectName().toStdString();
  for (const auto* boxes : {&ui.nmbSr, &ui.nmbLf, &ui.nmbKf, &ui.nmbKu})
    for (int r = 1; r <= ssrtest::SsrWidgets::kRows; ++r)
      EXPECT_FALSE((*boxes)[r]->TextBox()->text().contains(u'.')) << (*boxes)[r]->objectName().toStdString();
  ExpectNoMessage();
}

// The rows without a layer look disabled, every box of them alike, also after the module
// is switched off and on again from the Modules menu.
TEST_F(FrostWorkedProject, EmptyRowsLookDisabledAfterTheModuleIsSwitchedOn) {
  // The colour a box is drawn with, beside its text.
  const auto background = [](const NumBox* box) {
    const QImage picture = box->TextBox()->grab().toImage();
    return picture.pixelColor(picture.width() - 5, picture.height() / 2);
  };
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "switched off and on again" : "the worked project");
    if (again) {
      worked_->Window()->SetModuleActivation(kModuleSSR, false);
      worked_->Window()->SetModuleActivation(kModuleSSR, true);
      ClickTab(*worked_->Editor(), kModuleSSR);
      QApplication::processEvents();
      test_support::SaveScreen(panel_, "gel2005-module-reactive");
    }
    const auto& ui = ssrtest::Ui(*panel_);
    for (const int r : {6, 7}) {
      ASSERT_FALSE(ui.udnMVsec[r]->isEnabled()) << "row " << r;
      const QColor row = background(ui.udnFrEau[r]);
      for (const NumBox* box : std::initializer_list<const NumBox*>{ui.udnMVsec[r], ui.udnSPo[r], ui.udnASP[r],
                                                                    ui.nmbSr[r], ui.nmbLf[r], ui.nmbKf[r], ui.nmbKu[r]})
        EXPECT_EQ(background(box).name().toStdString(), row.name().toStdString())
            << box->objectName().toStdString() << " of row " << r;
    }
  }
  ExpectNoMessage();
}

TEST_F(FrostWorkedProject, TheResultWindowOpensLargeEnoughForItsChartAndItsGridArea) {
  Tick(ssrtest::Ui(*panel_).chkShowGraph);
  frmGraph* w = panel_->ResultsWindow();
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  // Nothing saved yet: 10500 × 8100 twips, on the screen with room left for the grid
  // area under the chart on a 1366 × 768 screen.
  const double dpiX = w->logicalDpiX();
  const double dpiY = w->logicalDpiY();
  EXPECT_EQ(w->size(), QSize(static_cast<int>(std::lround(10500 * dpiX / 1440.0)),
                             static_cast<int>(std::lround(8100 * dpiY / 1440.0))));
  EXPECT_LE(w->height() + w->grdSSRGrid->height(), 768 - 40);
  EXPECT_LE(w->width(), 1366);
  EXPECT_GE(w->chtSSRGraph->height(), w->height() - w->lblDrag->height() - 2) << "the chart takes the window";
  test_support::SaveScreen(w, QStringLiteral("resultats-gel"));
  ExpectNoMessage();
}

TEST_F(FrostWorkedProject, TheEditorsSearchOnTheSubbaseKeepsTheHeaveWithinTheAdmissibleHeave) {
  // Without a design traffic, the AASHTO criterion cannot judge the layer and would keep
  // its thickness: switched off, the heave alone decides.
  worked_->Window()->SetModuleActivation(kModuleAASHTO, false);
  ASSERT_EQ(worked_->Editor()->Tab(), kModuleSSR);
  ctlProject& editor = *worked_->Editor();
  QPushButton* search = Widgets(editor).cmdAdjustThickness[kSubbase];
  ASSERT_TRUE(search->isVisible());
  // The editor rounds to its box's medium increment, 25 mm at most.
  const float step = std::min(Widgets(editor).udnH[kSubbase]->MediumIncrement().toFloat(), 25.0f);
  QTest::mouseClick(search, Qt::LeftButton);
  ExpectNoMessage();
  const float h = Widgets(editor).udnH[kSubbase]->Value().toFloat();
  EXPECT_NE(h, 450.0f) << "450 mm heaves less than admitted: the search thins the subbase";
  EXPECT_EQ(*panel_->H(kSubbase), h);
  EXPECT_EQ(std::fmod(h, step), 0.0f) << "a multiple of the editor's step";
  EXPECT_TRUE(editor.IsDirty());

  // The engine's own run at that thickness meets the admissible heave and is what the
  // panel shows; one step thinner does not meet it: the search wastes no material.
  const std::unique_ptr<Cryomod::SSR> at = EngineRun(h);
  const double heave = at->SSRDataObject().FrostHeave();
  EXPECT_TRUE(ssr::HeaveWithinAdmissible(heave, kHadmis)) << h << " mm: " << heave << " m";
  EXPECT_EQ(ssrtest::Ui(*panel_).nmbh->Value().toDouble(), heave);
  EXPECT_EQ(ssrtest::Ui(*panel_).nmbZ->Value().toDouble(), at->SSRDataObject().FrostPenetration());
  EXPECT_EQ(ssrtest::Ui(*panel_).nmbh->BackColor(), controls::kSysButtonFace);
  const double thinner = EngineRun(h - step)->SSRDataObject().FrostHeave();
  EXPECT_FALSE(ssr::HeaveWithinAdmissible(thinner, kHadmis)) << h - step << " mm: " << thinner << " m";
}

/// Every caption and box of `frame` shown whole, none over another: a panel of the
/// project window's width must not crowd the options' texts.
void ExpectRoomForEveryCaption(const QWidget& frame) {
  std::vector<const QWidget*> shown;
  for (const QWidget* w : frame.findChildren<QWidget*>()) {
    if (!w->isVisible() || qobject_cast<const QGroupBox*>(w) || !w->parentWidget()) continue;
    if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const NumBox*>(w)) {
      shown.push_back(w);
      if (!qobject_cast<const NumBox*>(w)) {
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString() << " is cut off";
      }
    }
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      if (shown[i]->isAncestorOf(shown[j]) || shown[j]->isAncestorOf(shown[i])) continue;
      const QRect a(shown[i]->mapTo(&frame, QPoint()), shown[i]->size());
      const QRect b(shown[j]->mapTo(&frame, QPoint()), shown[j]->size());
      EXPECT_FALSE(a.intersects(b)) << shown[i]->objectName().toStdString() << " over "
                                    << shown[j]->objectName().toStdString();
    }
  }
}

/// What the project file must bring back of the simulation: its options and every layer's
/// parameters, as the engine holds them.
struct SimulationState {
  float frozenTemp, filter, gradInitial, flowConst;
  int optGrad;
  bool autoGrad, heatCapacity, heaveInZeff, iteration, difusivity;
  struct Layer {
    std::string material;
    float H, MVsec, FrEau, SPo, aSP, ks, Ss, Vbe, MVsolides, Kf, Ku, n, Sr, Lf, Tf;
    bool operator==(const Layer&) const = default;
  };
  std::vector<Layer> layers;
  bool operator==(const SimulationState&) const = default;

  static SimulationState Of(const Cryomod::SSR& s) {
    SimulationState state{s.DefaultFrozenSoilsTemp(), s.FilterTp(), s.GradTplusInitial(), s.GradTplusFlowConst(),
                          static_cast<int>(s.optGradTplus()), s.AutoGradTplusInitial(), s.UseHeatCapacity(),
                          s.UseHeaveInZeff(), s.UseIteration(), s.UseDifusivity(), {}};
    for (std::int16_t k = 1; k <= s.NbLayers(); ++k) {
      const Cryomod::SSRLayer& l = s.Layer(k);
      state.layers.push_back({l.Material(), l.H(), l.MVsec(), l.FrEau(), l.SPo(), l.aSP(), l.ks(), l.Ss(), l.Vbe(),
                              l.MVsolides(), l.Kf(), l.Ku(), l.n(), l.Sr(), l.Lf(), l.Tf()});
    }
    return state;
  }
};

void PrintTo(const SimulationState& s, std::ostream* os) {
  *os << "T " << s.frozenTemp << ", filtre " << s.filter << ", option " << s.optGrad << ", G " << s.gradInitial
      << (s.autoGrad ? " auto" : "") << (s.heatCapacity ? ", capacité" : "") << ", " << s.layers.size() << " couches:";
  for (const SimulationState::Layer& l : s.layers) *os << " " << l.material << " " << l.H << " " << l.MVsec;
}

TEST_F(FrostWorkedProject, SavedClosedAndReopenedTheSimulationIsTheSame) {
  // The user's options, typed in the calculation view shown in full.
  ASSERT_TRUE(WriteSetting(QString::fromLatin1(kSecNiveauExpertise), QStringLiteral("N_ParametresGel2005"),
                           QStringLiteral("3")));
  QTest::mouseClick(ssrtest::Ui(*panel_).cmdShowCalculations, Qt::LeftButton);
  ASSERT_TRUE(ssrtest::Ui(*panel_).fraParameters->isVisible());
  ASSERT_TRUE(ssrtest::Ui(*panel_).fraIteration->isVisible());
  Type(ssrtest::Ui(*panel_).udnFrozenTemp, QStringLiteral("-4,5"));
  Type(ssrtest::Ui(*panel_).nmbFilterTp, QStringLiteral("0,25"));
  Tick(ssrtest::Ui(*panel_).optGradTp[3]);  // "Gradient constant"
  Tick(ssrtest::Ui(*panel_).chkAutoGradTpInit);
  Type(ssrtest::Ui(*panel_).udnGradTplusInitial, QStringLiteral("2,8"));
  Tick(ssrtest::Ui(*panel_).chkUseHeatCapacity);
  Type(ssrtest::Ui(*panel_).nmbhadmis, QStringLiteral("0,045"));
  test_support::SaveScreen(panel_, QStringLiteral("gel2005"));
  ExpectRoomForEveryCaption(*ssrtest::Ui(*panel_).fraParameters);
  // A dry density of the base typed in the layer table.
  QTest::mouseClick(ssrtest::Ui(*panel_).cmdShowCalculations, Qt::LeftButton);
  Type(ssrtest::Ui(*panel_).udnMVsec[3], QStringLiteral("2,3"));
  ExpectNoMessage();

  Cryomod::SSR& s = *panel_->Simulation();
  const SimulationState before = SimulationState::Of(s);
  EXPECT_EQ(before.frozenTemp, -4.5f);
  EXPECT_EQ(before.filter, 0.25f);
  EXPECT_EQ(before.optGrad, Cryomod::SSRGradFixed);
  EXPECT_FALSE(before.autoGrad);
  EXPECT_EQ(before.gradInitial, 2.8f);
  EXPECT_TRUE(before.heatCapacity);
  EXPECT_EQ(before.layers.at(2).MVsec, 2.3f);
  ASSERT_EQ(panel_->hadmis(), 0.045);
  ASSERT_TRUE(panel_->ResultsValid());
  const double depth = s.SSRDataObject().FrostPenetration();
  const double heave = s.SSRDataObject().FrostHeave();
  EXPECT_EQ(ssrtest::Ui(*panel_).nmbZ->Value().toDouble(), depth);
  EXPECT_EQ(ssrtest::Ui(*panel_).nmbh->Value().toDouble(), heave);
  EXPECT_TRUE(worked_->Editor()->IsDirty());

  ctlSSRui* again = SaveCloseAndReopen();
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->Activated());
  ASSERT_TRUE(again->Focused());
  EXPECT_EQ(SimulationState::Of(*again->Simulation()), before);
  EXPECT_EQ(again->hadmis(), 0.045);
  EXPECT_EQ(ssrtest::Ui(*again).nmbhadmis->Value().toDouble(), 0.045);
  EXPECT_TRUE(again->ResultsValid());
  EXPECT_EQ(again->Simulation()->SSRDataObject().FrostPenetration(), depth);
  EXPECT_EQ(again->Simulation()->SSRDataObject().FrostHeave(), heave);
  EXPECT_EQ(ssrtest::Ui(*again).nmbZ->Value().toDouble(), depth);
  EXPECT_EQ(ssrtest::Ui(*again).nmbh->Value().toDouble(), heave);
  // The panel shows the options it read.
  EXPECT_EQ(ssrtest::Ui(*again).udnFrozenTemp->Value().toFloat(), -4.5f);
  EXPECT_TRUE(ssrtest::Ui(*again).optGradTp[3]->isChecked());
  EXPECT_FALSE(ssrtest::Ui(*again).chkAutoGradTpInit->isChecked());
  EXPECT_TRUE(ssrtest::Ui(*again).udnGradTplusInitial->isEnabled());
  EXPECT_TRUE(ssrtest::Ui(*again).chkUseHeatCapacity->isChecked());
  // The structure's keys and rows: the layers where they were.
  for (std::int16_t row = 1; row <= 5; ++row) EXPECT_EQ(again->H(row), before.layers.at(row - 1).H) << row;
  EXPECT_EQ(again->MVsec(3), 2.3f);
  EXPECT_FALSE(again->IsDirty());
  EXPECT_FALSE(reopened_->ctlProject1->IsDirty());
  ExpectNoMessage();
}

// ---- The result window and the report ---------------------------------------------------

/// Three field measurements of Québec's winter: date, frost depth (m), heave (m), as typed.
const char* const kMeasures[3][3] = {
    {"2001-12-15", "0,45", "0,004"}, {"2002-01-20", "1,1", "0,012"}, {"2002-02-25", "1,6", "0,02"}};

/// What the result window shows: every cell of both grids and the chart's points.
struct WindowContents {
  QStringList measureGrid, outputGrid;
  std::vector<std::optional<double>> chart;
  bool operator==(const WindowContents&) const = default;

  static QStringList Cells(const FlexGrid& g) {
    QStringList cells;
    for (int r = 0; r < g.Rows(); ++r)
      for (int c = 0; c < g.Cols(); ++c) cells << g.TextMatrix(r, c);
    return cells;
  }
  static WindowContents Of(const ctlSSRui& panel) {
    const frmGraph& w = *panel.ResultsWindow();
    WindowContents contents{Cells(*w.grdMeasures), Cells(*w.grdSSRGrid), {}};
    const controls::GraphTable& t = panel.ChartData();
    for (int i = 0; i <= t.UpperColumn(); ++i)
      for (int series = 0; series <= 16; ++series) contents.chart.push_back(t.at(series, i));
    return contents;
  }
};

void PrintTo(const WindowContents& c, std::ostream* os) {
  *os << c.measureGrid.join('|').toStdString() << "; " << c.outputGrid.size() << " cells in the output grid, "
      << c.chart.size() << " chart values";
}

TEST_F(FrostWorkedProject, MeasurementsTypedInTheGridComeBackWithTheProject) {
  Tick(ssrtest::Ui(*panel_).chkShowGraph);
  frmGraph* w = panel_->ResultsWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Projet-type - Gel et soulèvement");
  w->resize(640, 560);
  QTest::mouseClick(w->lblGrid, Qt::LeftButton);
  ASSERT_TRUE(w->GridVisible());
  QTest::mouseClick(w->lblSwitchGrid, Qt::LeftButton);
  ASSERT_EQ(w->FrontGrid(), 1) << "the measurement grid in front";
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  FlexGrid* g = w->grdMeasures;
  g->setFocus();
  g->setCurrentCell(1, 1);
  // A typed character opens the cell editor; Enter takes the cell and moves on, the last
  // column of the last row adding a row.
  for (const auto& row : kMeasures) {
    for (const char* cell : row) {
      QTest::keyClick(g, cell[0]);
      QTest::keyClicks(w->txtEdit, QString::fromLatin1(cell + 1));
      QTest::keyClick(w->txtEdit, Qt::Key_Return);
    }
  }
  ExpectNoMessage();
  const std::vector<MeasureRow>& m = panel_->Measures();
  ASSERT_GE(m.size(), 3u);
  EXPECT_EQ(m[0][0].toDate(), QDate(2001, 12, 15));
  EXPECT_EQ(m[1][1].toDouble(), 1.1);
  EXPECT_EQ(m[2][2].toDouble(), 0.02);
  EXPECT_EQ(g->TextMatrix(3, 1), "2002-02-25");
  EXPECT_TRUE(worked_->Editor()->IsDirty());

  // Each measurement is drawn at the output of its day, its frost front under the heave.
  const Cryomod::SSRData& d = panel_->Simulation()->SSRDataObject();
  const controls::GraphTable& chart = panel_->ChartData();
  int drawn = 0;
  for (std::int16_t i = 1; i <= d.NbOutputs(); ++i) {
    if (!chart.at(16, i)) continue;
    const MeasureRow& measure = m.at(static_cast<std::size_t>(drawn++));
    EXPECT_EQ(*chart.at(16, i), measure[2].toDouble());
    EXPECT_DOUBLE_EQ(*chart.at(15, i), measure[2].toDouble() - measure[1].toDouble());
  }
  EXPECT_EQ(drawn, 3);

  // More of the grid in view for the picture: the splitter dragged up.
  QTest::mousePress(w->lblDrag, Qt::LeftButton, {}, QPoint(10, 2));
  QTest::mouseMove(w->lblDrag, QPoint(10, -140));
  QTest::mouseRelease(w->lblDrag, Qt::LeftButton, {}, QPoint(10, -140));
  g->scrollToTop();
  test_support::SaveScreen(w, QStringLiteral("gel-resultats"));
  QTest::mouseClick(w->lblSwitchGrid, Qt::LeftButton);  // the output grid, to be filled too
  QTest::mouseClick(w->lblSwitchGrid, Qt::LeftButton);
  const WindowContents before = WindowContents::Of(*panel_);
  const std::vector<MeasureRow> measures = m;

  ctlSSRui* again = SaveCloseAndReopen();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Measures().size(), 3u) << "the row left blank at the end is not kept";
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(again->Measures()[r][c], measures[r][c]) << r << ", " << c;
  EXPECT_FALSE(ssrtest::Ui(*again).chkShowGraph->isChecked());
  Tick(ssrtest::Ui(*again).chkShowGraph);
  frmGraph* shown = again->ResultsWindow();
  ASSERT_NE(shown, nullptr);
  // The window comes back as the user left it: the grid area shown, the measurements in
  // front.
  EXPECT_TRUE(shown->GridVisible());
  EXPECT_EQ(shown->FrontGrid(), 1);
  WindowContents after = WindowContents::Of(*again);
  // The blank row the editor appended was not saved.
  EXPECT_EQ(after.measureGrid, before.measureGrid.mid(0, after.measureGrid.size()));
  EXPECT_EQ(shown->grdMeasures->Rows(), 4);
  after.measureGrid = before.measureGrid;
  EXPECT_EQ(after, before);
  EXPECT_FALSE(reopened_->ctlProject1->IsDirty());
  ExpectNoMessage();
}

/// The lines of `text` that begin with `first` as a whole word, blanks simplified.
QStringList LinesStartingWith(const QString& text, const QString& first) {
  QStringList lines;
  for (const QString& line : text.split('\n')) {
    const QString plain = line.simplified();
    if (plain.startsWith(first + ' ')) lines << plain;
  }
  return lines;
}

TEST_F(FrostWorkedProject, TheProjectsPrintShowsTheLayersTheSummaryAndTheChart) {
  ASSERT_TRUE(worked_->Window()->FilePrint());
  ExpectNoMessage();
  EXPECT_EQ(panel_->ResultsWindow(), nullptr) << "the chart is drawn without opening the window";
  const std::optional<report::ReportContent> content = report::LoadReport(worked_->Window()->windowTitle());
  ASSERT_TRUE(content);
  bool chart = false;
  for (const auto& [name, image] : content->pictures)
    chart = chart || (name == "GelSSR.bmp" && image.size() == QSize(480, 336));  // 7200 by 5040 twips
  EXPECT_TRUE(chart) << "the chart picture at its size";
  const QString pdf = test_support::ScreensFolder() + "/rapport-gel2005.pdf";
  ASSERT_GT(report::ExportReportPdf(*content, pdf), 0);
  const QString text = test_report::Run("pdftotext", {"-enc", "UTF-8", "-layout", pdf, "-"});

  // The summary: Québec's winter and the engine's own frost depth and heave.
  const std::unique_ptr<Cryomod::SSR> engine = EngineRun();
  const Cryomod::SSRData& run = engine->SSRDataObject();
  const QLocale fr;
  for (const QString& shown :
       {QStringLiteral("Simulation du gel (modèle SSR)"),
        QStringLiteral("Températures de l'air : Table de températures (DJG Normales 1971-2000)"),
        "Profondeur de gel (Z) : " + fr.toString(run.FrostPenetration(), 'f', 3) + " m",
        "Soulèvement au gel (h) : " + fr.toString(run.FrostHeave(), 'f', 3) + " m",
        QStringLiteral("Soulèvement admissible : 0,040 m"), QStringLiteral("Soulèvement acceptable : Oui"),
        QStringLiteral("Gradient thermique initial : G initial = "), QStringLiteral("(auto)(méthode nordavienne)"),
        QStringLiteral("Indice de gel de surface : IGs = ")})
    EXPECT_TRUE(text.simplified().contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
  // The climate's unknown values are printed as the values the simulation used.
  const QString section = text.mid(text.lastIndexOf(QStringLiteral("Simulation du gel (modèle SSR)")));
  EXPECT_FALSE(section.contains("-99")) << section.toStdString();

  // The three layer tables: one row per layer under its row of the structure, the
  // subgrade without a thickness.
  const int tableRows[] = {1, 2, 3, 4, 5, 8};
  for (std::int16_t k = 1; k <= engine->NbLayers(); ++k) {
    const Cryomod::SSRLayer& l = engine->Layer(k);
    const QString row = QString::number(tableRows[k - 1]);
    const QStringList lines = LinesStartingWith(text, row);
    const QString first = row + (k < engine->NbLayers() ? " " + fr.toString(l.H(), 'f', 0) : QString()) + " " +
                          fr.toString(l.MVsec(), 'f', 3) + " " + fr.toString(l.FrEau() * 100.0, 'f', 1);
    const QString second = row + " " + fr.toString(l.Sr(), 'f', 3) + " " + fr.toString(l.SrCritical(), 'f', 2) +
                           " " + fr.toString(l.n(), 'f', 3);
    const QString third = row + " " + fr.toString(l.Tf(), 'f', 2) + " " + fr.toString(l.KappaKf(), 'f', 2) + " " +
                          fr.toString(l.KappaKu(), 'f', 2);
    for (const QString& start : {first, second, third}) {
      bool found = false;
      for (const QString& line : lines) found = found || line.startsWith(start + ' ');
      EXPECT_TRUE(found) << start.toStdString() << "\n" << lines.join('\n').toStdString();
    }
  }

  // The chart picture is on the page of the section.
  const QStringList images = test_report::Run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(images.size(), 3) << images.join('\n').toStdString();  // two header lines, one picture
  const int page = images[2].simplified().section(' ', 0, 0).toInt();
  const QString onPage = test_report::Run(
      "pdftotext", {"-enc", "UTF-8", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
  EXPECT_TRUE(onPage.contains("Simulation du gel (modèle SSR)"));
}

}  // namespace
