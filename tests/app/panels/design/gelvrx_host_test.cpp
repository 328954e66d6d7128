// The frost-protection panel in the project editor: switched on by the option, given the
// objectives and a climate through the editor's relays, and given the focus by its tab.

#include <QFile>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "app/project/module_host_fixture.h"
#include "clivane/climate_data.h"
#include "core/storage/database.h"
#include "core/model/objectives.h"
#include "core/storage/user_messages.h"
#include "panels/design/ctl_gelvrx_ui.h"
#include "project/ctl_project.h"
#include "support/project_widgets.h"
#include "support/screens.h"

namespace {

class GelInTheEditor : public ModuleInTheEditor {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    WriteIni("[OPTIONS]\nGel1994=OUI\n");
    ASSERT_NO_FATAL_FAILURE(OpenEditor([](PanelFactory& f) { f.gelvrx = nullptr; }, QSize(1200, 800)));
    gel_ = qobject_cast<ctlGelVRXui*>(Widgets(editor_).ctlGelVRXui1);
  }

  ctlGelVRXui* gel_ = nullptr;
};

TEST_F(GelInTheEditor, RelaysReachThePanelWithoutMarkingTheProject) {
  ASSERT_NE(gel_, nullptr) << "the program's frost-protection panel";
  ASSERT_TRUE(gel_->Activated());
  ASSERT_NE(panels_.climate, nullptr);

  // A station whose record is not read yet has a freezing index of 0: no climate.
  panels_.climate->record = std::make_shared<Clivane::ClimateData>();
  Q_EMIT panels_.climate->CLMDataLoad();
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
  EXPECT_EQ(gel_->IGN(), std::nullopt);

  panels_.climate->record->setIGN(1000.0f);
  Q_EMIT panels_.climate->CLMDataChange();
  EXPECT_EQ(gel_->IGN(), 1000.0);

  auto objectives = std::make_shared<Objectives>();
  objectives->setFR(0.95);
  panels_.objectives->record = objectives;
  Q_EMIT panels_.objectives->ObjectivesChange();
  EXPECT_EQ(gel_->FR(), static_cast<double>(0.95f));

  // Its tab gives it the focus: it calculates and says what is missing.
  QTabBar* bar = Widgets(editor_).stbModules->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(kModuleGelVRX).center());
  ASSERT_TRUE(gel_->Focused());
  EXPECT_FALSE(gel_->txtMessage->isHidden());
  EXPECT_EQ(gel_->Message(),
            "Données manquantes:\r\n   -Matériau, sol de support. (Facteur FS)\r\n"
            "   -Structure de roulière. (Épaisseur totale actuelle)");
  EXPECT_TRUE(messages_.empty());
  EXPECT_FALSE(editor_->IsDirty());
  test_support::SaveScreen(editor_.get(), "gel1994-projet");
}

}  // namespace
