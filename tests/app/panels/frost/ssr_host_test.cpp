// The frost simulation panel in the project editor: the worked project built row by row
// in the editor's layer table, Québec's winter and the objectives handed on by the
// editor, the panel's edits relayed back, and the editor's thickness search.

#include <QAbstractItemView>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "app/project/module_host_fixture.h"
#include "controls/ole_color.h"
#include "controls/up_down_num_box.h"
#include "core/model/objectives.h"
#include "core/storage/user_messages.h"
#include "cryomod/ssr.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "panels/frost/ssr_rules.h"
#include "project/ctl_project.h"
#include "project/material_list.h"
#include "ssr_fixture.h"
#include "support/project_widgets.h"
#include "support/screens.h"

namespace {

// Opens the whole project editor with the program's own frost panel. Each test drives it through
// the editor's widgets and through the signals of its objectives and climate panels.
class FrostInTheEditor : public ModuleInTheEditor {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    // The factory's ssr entry is cleared. The tests then expect the editor's frost widget to be a
    // real ctlSSRui; otherwise the cast below yields null.
    ASSERT_NO_FATAL_FAILURE(OpenEditor([](PanelFactory& f) { f.ssr = nullptr; }, QSize(1400, 800)));
    ssr_ = qobject_cast<ctlSSRui*>(Widgets(editor_).ctlSSRui1);
  }

  void Type(int row, const QString& text) {
    QLineEdit* box = Widgets(editor_).udnH[static_cast<std::size_t>(row)]->TextBox();
    // Selecting all first makes the keys replace the old thickness instead of appending to it.
    // Return then commits the value.
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  }
  float EditorH(int row) const { return Widgets(editor_).udnH[static_cast<std::size_t>(row)]->Value().toFloat(); }

  /// The worked project: five layers on the silty sand, Québec's winter, 0.04 m admitted.
  void WorkedProject() {
    // The subgrade goes in row 8, which the panel's structure then holds as its sixth layer, under
    // the five rows filled below.
    Choose(8, "Sable silteux (SM)");
    const std::pair<const char*, const char*> rows[] = {{"Enrobé ESG-14", "50"},
                                                        {"Grave-bitume GB-20", "70"},
                                                        {"Granulat concassé MG-20", "250"},
                                                        {"Sable graveleux MG-112", "450"},
                                                        {"Sable de sous-fondation", "300"}};
    int row = 0;
    for (const auto& [name, h] : rows) {
      Choose(++row, QString::fromUtf8(name));
      Type(row, QString::fromLatin1(h));
    }
    // A fresh Objectives carries the 0.04 m that the first test reads back. Emitting
    // ObjectivesChange is what hands it to the panel.
    objectives_ = std::make_shared<Objectives>();
    panels_.objectives->record = objectives_;
    Q_EMIT panels_.objectives->ObjectivesChange();
    // The climate reaches the panel the same way: the record is set first, then CLMDataLoad is
    // emitted.
    panels_.climate->record = ssrtest::QuebecWinter();
    Q_EMIT panels_.climate->CLMDataLoad();
  }

  void ClickTab(int index) {
    QTabBar* bar = Widgets(editor_).stbModules->tabBar();
    // The click lands at the tab's centre, so the module switch goes through the tab bar as a
    // user's click would.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }

  ctlSSRui* ssr_ = nullptr;
  std::shared_ptr<Objectives> objectives_;
};

TEST_F(FrostInTheEditor, TheWorkedProjectShowsTheEnginesFrostDepthAndHeave) {
  ASSERT_NE(ssr_, nullptr) << "the program's frost simulation panel";
  ASSERT_TRUE(ssr_->Activated());
  WorkedProject();
  // The streamed text is built only when the check fails, so front() is read only when a message
  // exists.
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
  ClickTab(kModuleSSR);
  ASSERT_TRUE(ssr_->Focused());
  ASSERT_TRUE(ssr_->ResultsValid());
  Cryomod::SSR& s = *ssr_->Simulation();
  ASSERT_EQ(s.NbLayers(), 6);
  const float thickness[] = {50, 70, 250, 450, 300};
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(*ssr_->H(static_cast<std::int16_t>(row)), thickness[row - 1]);
  EXPECT_EQ(s.Layer(6).Material(), "SOL-SM");
  EXPECT_EQ(*ssr_->hadmis(), 0.04);
  const Cryomod::SSRData& data = s.SSRDataObject();
  EXPECT_GT(data.FrostPenetration(), 1.0);
  // The depth and heave boxes must show the engine's own results, to within a few ulps.
  EXPECT_DOUBLE_EQ(ssrtest::Ui(*ssr_).nmbZ->Value().toDouble(), data.FrostPenetration());
  EXPECT_DOUBLE_EQ(ssrtest::Ui(*ssr_).nmbh->Value().toDouble(), data.FrostHeave());
  EXPECT_TRUE(messages_.empty());
  test_support::SaveScreen(editor_.get(), "gel2005-projet");
}

TEST_F(FrostInTheEditor, ADryDensityTypedInThePanelReachesTheStructureAndTheAASHTOPanel) {
  WorkedProject();
  ClickTab(kModuleSSR);
  // Cleared so that the AASHTO relay checked below can only come from this edit.
  panels_.log.Clear();
  QLineEdit* box = ssrtest::Ui(*ssr_).udnMVsec[3]->TextBox();
  box->setFocus();
  box->selectAll();
  // Typed with a decimal comma, which the structure's layer 3 must read as 2.3.
  QTest::keyClicks(box, "2,3");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(ssr_->Simulation()->Layer(3).MVsec(), 2.3f);
  EXPECT_EQ(panels_.log.Only("AASHTO.MVsec"), std::vector<std::string>{"AASHTO.MVsec(3)=" + fakes::Num(2.3f)});
  EXPECT_TRUE(editor_->IsDirty());
}

TEST_F(FrostInTheEditor, TheEditorsSearchOnTheSubbaseMeetsTheAdmissibleHeave) {
  WorkedProject();
  // The same object the editor already holds is changed, then announced again.
  objectives_->sethadmis(0.02);
  Q_EMIT panels_.objectives->ObjectivesChange();
  ClickTab(kModuleSSR);
  ASSERT_EQ(*ssr_->hadmis(), 0.02);
  // Precondition: at 0.02 m the worked project's heave is too large, so the search has work to do.
  ASSERT_FALSE(ssr::HeaveWithinAdmissible(ssr_->Simulation()->SSRDataObject().FrostHeave(), 0.02));
  // This is the search button of row 4, the 450 mm sand layer.
  QPushButton* search = Widgets(editor_).cmdAdjustThickness[4];
  ASSERT_TRUE(search->isVisible());
  QTest::mouseClick(search, Qt::LeftButton);
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
  const float h = EditorH(4);
  EXPECT_GT(h, 450.0f);
  EXPECT_EQ(*ssr_->H(4), h);
  EXPECT_TRUE(ssr::HeaveWithinAdmissible(ssr_->Simulation()->SSRDataObject().FrostHeave(), 0.02));
  // After a successful search, the heave box is back to the system button face colour.
  EXPECT_EQ(ssrtest::Ui(*ssr_).nmbh->BackColor(), controls::kSysButtonFace);
}

}  // namespace
