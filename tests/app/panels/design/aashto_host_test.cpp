// The AASHTO panel in the project editor: the structure built in the layer table, the
// objectives, traffic and asphalt temperature handed on by the editor's relays, the
// thickness search that reads the panel's verdict, and the material editor's changes.

#include <QAbstractItemView>
#include <QFile>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "app/project/module_host_fixture.h"
#include "controls/ole_color.h"
#include "core/storage/database.h"
#include "core/model/objectives.h"
#include "core/storage/user_messages.h"
#include "panels/design/ctl_aashto_ui.h"
#include "project/ctl_project.h"
#include "project/material_list.h"
#include "editors/frm_edit_data.h"
#include "support/project_widgets.h"
#include "support/qt_print.h"
#include "support/screens.h"

namespace {

constexpr std::int32_t kWindow = 4;

class AASHTOInTheEditor : public ModuleInTheEditor {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    locale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    previousBeep_ = setBeepHandler([this] { ++beeps_; });
    ASSERT_NO_FATAL_FAILURE(OpenEditor([](PanelFactory& f) { f.aashto = nullptr; }, QSize(1200, 700), true, kWindow));
    panel_ = qobject_cast<ctlAASHTOui*>(Widgets(editor_).ctlAASHTOui1);
    ASSERT_NE(panel_, nullptr) << "the program's AASHTO panel";
  }

  void TearDown() override {
    ModuleInTheEditor::TearDown();
    setBeepHandler(previousBeep_);
    QLocale::setDefault(locale_);
  }

  /// Objectives of a main road given to the editor, with their traffic.
  void GiveObjectives(double ecas) {
    auto record = std::make_shared<Objectives>();
    record->setLifeSpan(20.0f);
    record->setPSIi(4.2f);
    record->setPSIf(2.5f);
    record->setSo(0.45f);
    record->setR(0.9f);
    record->setVitesse(90);
    record->setECAS(ecas);
    panels_.objectives->record = record;
    Q_EMIT panels_.objectives->ObjectivesChange();
    Q_EMIT panels_.objectives->ECASChange();
  }

  /// ESG-14, GB-20 and MG-20 on a silty sand.
  void BuildStructure() {
    Choose(8, QString::fromUtf8("Sable silteux (SM)"));
    Choose(1, QString::fromUtf8("Enrobé ESG-14"));
    Choose(2, QString::fromUtf8("Grave-bitume GB-20"));
    Choose(3, QString::fromUtf8("Granulat concassé MG-20"));
  }

  const Flexura::AASHTO& Design() const { return *panel_->Design(); }

  ctlAASHTOui* panel_ = nullptr;
  int beeps_ = 0;

 private:
  QLocale locale_;
  BeepHandler previousBeep_;
};

TEST_F(AASHTOInTheEditor, StructureObjectivesAndTemperatureReachThePanel) {
  BuildStructure();
  GiveObjectives(3e6);
  panels_.climate->tbb = 18.0;
  Q_EMIT panels_.climate->TBBChange();

  ASSERT_EQ(Design().NbLayers(), 4);
  const char* materials[] = {"ESG-14", "GB-20", "MG-20", "SOL-SM"};
  const int rows[] = {1, 2, 3, 8};
  for (std::int16_t k = 1; k <= 4; ++k) {
    EXPECT_EQ(Design().Layer(k).Material(), materials[k - 1]);
    EXPECT_EQ(panel_->Rows().Row(k), rows[k - 1]);
  }
  EXPECT_EQ(*panel_->H(2), 70.0f);
  EXPECT_EQ(*Design().TBB(), 18.0);
  EXPECT_EQ(*Design().ECAS(), 3e6);
  EXPECT_EQ(*Design().Vitesse(), 90.0);
  EXPECT_EQ(*Design().DPSI(), static_cast<double>(4.2f - 2.5f));

  // The AASHTO tab is the one in view: the panel shows the library's results.
  ASSERT_TRUE(panel_->Focused());
  for (int row : rows) {
    EXPECT_TRUE(panel_->nmbSN[row]->Enabled()) << row;
    EXPECT_FALSE(panel_->nmbSN[row]->TextBox()->text().isEmpty()) << row;
  }
  EXPECT_FALSE(panel_->nmbSN[4]->Enabled());
  EXPECT_FALSE(panel_->IsDirty());
  EXPECT_TRUE(messages_.empty());

  // A thickness typed in the table reaches the layer.
  UpDownNumBox* h = Widgets(editor_).udnH[2];
  h->TextBox()->selectAll();
  QTest::keyClicks(h->TextBox(), "100");
  QTest::keyClick(h->TextBox(), Qt::Key_Return);
  EXPECT_EQ(*panel_->H(2), 100.0f);
  EXPECT_EQ(Design().Layer(2).H(), 100.0f);
  QApplication::processEvents();  // the layout of the note shown with the results
  test_support::SaveScreen(editor_.get(), "aashto-projet");
}

TEST_F(AASHTOInTheEditor, ThicknessSearchStopsWhereTheTrafficIsCovered) {
  BuildStructure();
  GiveObjectives(1e6);
  // The design traffic is what 287.5 mm of MG-20 carries: 300 mm, a multiple of its
  // thickness increment, is the answer.
  panel_->setH(3, 287.5f);
  const double carried = Design().Layer(3).W18();
  panel_->setH(3, 250.0f);
  GiveObjectives(carried);
  ASSERT_FALSE(*panel_->W18Valid(3));

  QTest::mouseClick(Widgets(editor_).cmdAdjustThickness[3], Qt::LeftButton);
  EXPECT_EQ(Widgets(editor_).udnH[3]->Value().toFloat(), 300.0f);
  EXPECT_EQ(*panel_->H(3), 300.0f);
  EXPECT_TRUE(*panel_->W18Valid(3));
  EXPECT_EQ(panel_->nmbW18[3]->BackColor(), controls::kSysButtonFace);
  panel_->setH(3, 275.0f);
  EXPECT_FALSE(*panel_->W18Valid(3));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(AASHTOInTheEditor, WithoutDesignTrafficTheSearchFindsNothing) {
  BuildStructure();
  GiveObjectives(1e6);
  UpDownNumBox* h = Widgets(editor_).udnH[3];
  h->TextBox()->selectAll();
  QTest::keyClicks(h->TextBox(), "300");
  QTest::keyClick(h->TextBox(), Qt::Key_Return);
  ASSERT_TRUE(*panel_->W18Valid(3));

  // The objectives are withdrawn: the design cannot be calculated, and the verdict on
  // view is that of the last calculation, which no thickness can be judged by.
  panels_.objectives->record = nullptr;
  Q_EMIT panels_.objectives->ObjectivesChange();
  Q_EMIT panels_.objectives->ECASChange();
  ASSERT_FALSE(Design().ECAS());
  beeps_ = 0;
  QTest::mouseClick(Widgets(editor_).cmdAdjustThickness[3], Qt::LeftButton);
  EXPECT_EQ(h->Value().toFloat(), 300.0f) << "the thickness stays";
  EXPECT_EQ(*panel_->H(3), 300.0f);
  EXPECT_EQ(beeps_, 1);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(AASHTOInTheEditor, MaterialEditorChangesReachTheLayers) {
  BuildStructure();
  GiveObjectives(1e6);
  WriteIni("[NIVEAU EXPERTISE]\nN_MR=3\n");
  QTest::mouseDClick(panel_->nmbMR[3]->TextBox(), Qt::LeftButton);
  frmEditData* materials = editor_->MaterialEditor();
  ASSERT_NE(materials, nullptr);
  EXPECT_EQ(materials->Titre1(), "Mr");

  const double before = Design().Layer(3).MR();
  // What the editor's grid does with an accepted cell: the working table, then the signal.
  core::Execute(conn_, QStringLiteral("UPDATE Materiaux%1 SET K1 = ? WHERE Cle = ?").arg(kWindow),
                {20.0, QStringLiteral("MG-20")});
  Q_EMIT materials->GridChange(QStringLiteral("MG-20"), QStringLiteral("K1"));
  EXPECT_EQ(Design().Layer(3).K1(), 20.0f);
  EXPECT_GT(Design().Layer(3).MR(), before);
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
