// The project editor as the hub of the method panels: what it calls on them, in which
// order, when a project starts, when modules are switched, when the focus moves and when
// a panel signals a change.

#include "project/ctl_project.h"
#include "project/layer_table.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/core/storage/db_fixture.h"
#include "app/shell/settings_fixture.h"
#include "core/storage/profile_file.h"
#include "core/model/project.h"
#include "core/storage/working_tables.h"
#include "core/widgets/strings.h"
#include "core/storage/user_messages.h"
#include "core/storage/utilities.h"
#include "recording_panels.h"
#include "editors/frm_edit_data.h"
#include "editors/materials_grid.h"
#include "support/case_names.h"
#include "support/project_widgets.h"
#include "support/raised.h"
#include "support/screens.h"
#include "support/timers.h"

// Reaches the structure and the maps that the layer table keeps.
struct ctlProjectTestAccess {
  /// Appends a layer to the structure and puts it on table row `row`.
  static void AddLayer(ctlProject& editor, std::int16_t row, const QString& material, float H, float Poisson,
                       float MVsec, float FrEau) {
    // The key is one past the current layer count, so layers added in order get keys 1, 2, 3
    // whatever table row they sit on; in AddThreeLayers the subgrade gets key 3 but row 8.
    const auto key = static_cast<std::int16_t>(editor.layers_->project_->NbLayers() + 1);
    // Cost 10, its unit and the 2000 and 0.0 arguments are the same for every layer; only the
    // material, H, Poisson, MVsec and FrEau vary between test layers.
    editor.layers_->project_->LayerInsert(key, material, 10.0f, QStringLiteral("$/m2"), H, 2000.0f, 0.0f, Poisson, MVsec,
                                 FrEau);
    // rowMap_ and layerMap_ are inverse maps (row to key, key to row), so both must be written;
    // with only one, lookups from the other side find no layer.
    editor.layers_->rowMap_[static_cast<std::size_t>(row)] = key;
    editor.layers_->layerMap_[static_cast<std::size_t>(key)] = row;
  }
  // Gives a test the structure itself, so it can read a layer's stored value after a relay has
  // run.
  static Project& Structure(ctlProject& editor) { return *editor.layers_->project_; }
  // Sets only the editor's own flag, so IsDirty can be checked with every panel clean.
  static void SetModified(ctlProject& editor) { editor.dirty_ = true; }
};

namespace {

using CallList = std::vector<std::string>;
using Access = ctlProjectTestAccess;

// Three materials whose keys are the ones AddThreeLayers uses, so the materials copy and the
// material grid hold one row per layer.
const QString kMaterialsRows = QStringLiteral(
    "INSERT INTO Materiaux (Cle, Materiau, Poisson, MVsecInitial, FrEauInitial) VALUES "
    "('ESG-10', 'Enrobé ESG-10', 0.35, 2.38, 0.003);"
    "INSERT INTO Materiaux (Cle, Materiau, Poisson, MVsecInitial, FrEauInitial) VALUES "
    "('MG-20', 'Granulat MG-20', 0.35, 2.2, 0.05);"
    "INSERT INTO Materiaux (Cle, Materiau, Poisson, MVsecInitial, FrEauInitial) VALUES "
    "('SABLE', 'Sable silteux', 0.4, 1.8, 0.15)");
// Base text of the critical message when ProjectNew cannot clone the materials table; a detail
// about the database may follow it.
const QString kNoMaterials = QStringLiteral("Table 'Materiaux' absente de la base de donnée ou impossible à cloner");

class ProjectEditor : public SettingsFixture {
 protected:
  // The panel factory is installed before the editor is built, so the panels the editor creates
  // are the recording ones in panels_.
  void SetUp() override {
    SettingsFixture::SetUp();
    previousFactory_ = setPanelFactory(panels_.Factory());
    // Each request is kept for later checks and answered Ok, so no dialog blocks the test.
    previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m);
      return MsgResult::Ok;
    });
    // Beeps are counted, not sounded; the rutting-resistance alert expects exactly one per run.
    previousBeep_ = setBeepHandler([this] { ++beeps_; });
    // Each test gets a fresh database holding the three material rows above.
    conn_ = core::OpenDatabase(dbtest::MakeDatabase(dbDir_, kMaterialsRows));
    editor_ = std::make_unique<ctlProject>();
  }

  // The editor is destroyed first, while the connection is still open, and the handlers are
  // restored in the reverse order of SetUp.
  void TearDown() override {
    editor_.reset();
    core::CloseDatabase(conn_);
    setBeepHandler(previousBeep_);
    setMessageHandler(previousHandler_);
    setPanelFactory(previousFactory_);
    SettingsFixture::TearDown();
  }

  /// A new project as window 7, with the calls it made forgotten.
  void Start() {
    // An ASSERT failing inside a helper ends only the helper, so a test calling Start goes on even
    // if ProjectNew failed.
    ASSERT_TRUE(editor_->ProjectNew(conn_, 7));
    // Clearing the log leaves each test with only the calls made by its own steps.
    Calls().clear();
  }
  CallList& Calls() { return panels_.log.calls; }
  // Reads isTabVisible rather than widget visibility, so a tab reads hidden or shown even while
  // the window has never been shown.
  std::vector<bool> VisibleTabs() const {
    std::vector<bool> v;
    QTabWidget* tabs = Widgets(editor_).stbModules;
    for (int i = 0; i < tabs->count(); ++i) v.push_back(tabs->isTabVisible(i));
    return v;
  }
  // Clicks the centre of the tab's rectangle, the user's path; tab changes made by the program
  // move no focus, so tests must go through the bar.
  void ClickTab(int index) {
    QTabBar* bar = Widgets(editor_).stbModules->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  // An empty optional leaves the life span as a null QVariant; the record is placed on the
  // objectives panel, where the editor reads it.
  std::shared_ptr<Objectives> Record(std::optional<float> lifeSpan) {
    auto record = std::make_shared<Objectives>();
    record->setLifeSpan(lifeSpan ? QVariant(*lifeSpan) : QVariant());
    panels_.objectives->record = record;
    return record;
  }
  // The climate record the editor reads for IGN; without one the editor sends Empty or none.
  std::shared_ptr<Clivane::ClimateData> Climate(float ign) {
    auto clm = std::make_shared<Clivane::ClimateData>();
    clm->setIGN(ign);
    panels_.climate->record = clm;
    return clm;
  }

  // Recording panels and the shared call log every test compares against.
  fakes::Panels panels_;
  QTemporaryDir dbDir_;
  core::Connection conn_;
  std::unique_ptr<ctlProject> editor_;
  // Every message the editor asked to show, in order.
  std::vector<MessageRequest> messages_;
  int beeps_ = 0;

 private:
  // The rutting-resistance notice blinks only when a test fires its timer: its first
  // tick beeps.
  test_support::HeldNoticeBlinks blinks_;
  // Handlers in place before SetUp, put back in TearDown.
  PanelFactory previousFactory_;
  MessageHandler previousHandler_;
  BeepHandler previousBeep_;
};

// ---- Starting and closing a project -----------------------------------------------------

struct OptionCase {
  const char* ini;  // the OPTIONS section, or none
  bool frostProtection;
};

// One case per OPTIONS content, each checking the whole start of a project.
class NewProjectOption : public ProjectEditor, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(NewProjectOption, ModulesTabsAndFocus) {
  // The nullptr case writes no settings file entry at all.
  if (GetParam().ini) WriteIni(GetParam().ini);
  const bool gel1994 = GetParam().frostProtection;

  EXPECT_TRUE(editor_->ProjectNew(conn_, 7));

  // Module 2 first, then 1, then 0, each before the objectives have a record, with no
  // climate and no layer; the AASHTO tab is then current and its panel focused.
  CallList expected = gel1994 ? CallList{"GelVRX.Activated=True", "GelVRX.FR=Empty", "GelVRX.IGN=Empty"}
                         : CallList{"GelVRX.Activated=False"};
  // After the frost module come the simulation, then AASHTO, which ends focused; the objectives
  // get ProjectNew last, with the window number.
  for (const char* call : {"SSR.Activated=True", "SSR.SetCLMData(none)", "SSR.hadmis=0.04", "AASHTO.Activated=True",
                           "AASHTO.SetParameters(Empty,Empty,Empty,Empty,Empty,Empty,0)", "AASHTO.ECAS=Empty",
                           "AASHTO.TBB=20.5", "AASHTO.Focused=True", "Objectives.ProjectNew(7)"})
    expected.push_back(call);
  EXPECT_EQ(Calls(), expected);

  // Only the frost-protection tab depends on the option; the other two are always shown after a
  // new project.
  EXPECT_EQ(VisibleTabs(), (std::vector<bool>{true, true, gel1994}));
  EXPECT_EQ(editor_->Tab(), 0);
  EXPECT_EQ(Widgets(editor_).stbModules->currentIndex(), 0);
  EXPECT_EQ(editor_->GetModuleActivation(kModuleGelVRX), gel1994);
  EXPECT_TRUE(editor_->GetModuleActivation(kModuleAASHTO));
  EXPECT_TRUE(editor_->GetModuleActivation(kModuleSSR));
  // isVisibleTo the tab page checks the panel inside the page, not the page itself.
  EXPECT_EQ(Widgets(editor_).ctlGelVRXui1->isVisibleTo(Widgets(editor_).stbModules->widget(2)), gel1994);
  // The materials copy for window 7 is named Materiaux7.
  EXPECT_FALSE(core::FindTable(conn_, "Materiaux7").isEmpty());
  // Pushing initial state to the panels must not leave the project modified.
  EXPECT_FALSE(editor_->IsDirty());
  EXPECT_TRUE(messages_.empty());
}

// Empty and NON turn the option off, oui, Vrai and TRUE turn it on, and the section and key names
// match whatever their case.
INSTANTIATE_TEST_SUITE_P(Gel1994, NewProjectOption,
                         ::testing::Values(OptionCase{nullptr, false}, OptionCase{"[OPTIONS]\nGel1994=\n", false},
                                           OptionCase{"[OPTIONS]\nGel1994=NON\n", false},
                                           OptionCase{"[OPTIONS]\nGel1994=oui\n", true},
                                           OptionCase{"[options]\ngel1994=Vrai\n", true},
                                           OptionCase{"[OPTIONS]\nGel1994=TRUE\n", true}),
    [](const ::testing::TestParamInfo<OptionCase>& info) {
      // The null case needs its own name; the others are named from the settings text.
      return info.param.ini == nullptr ? std::string("NoSettings") : test_support::CaseName(info.param.ini);
    });

// Three ways ProjectNew cannot clone the materials: the table dropped, a zero-byte file and a
// default Connection.
TEST_F(ProjectEditor, NewProjectWithoutMaterialsTableFails) {
  QTemporaryDir dir;
  core::Connection empty = core::OpenDatabase(dbtest::MakeDatabase(dir, {}, "empty.db"));
  core::Execute(empty, "DROP TABLE Materiaux");
  // A file of 0 bytes holds no database at all: the message says what to do of it.
  const QString nothing = dir.filePath(QStringLiteral("rien.db"));
  // Opening for writing creates the empty file; the temporary QFile closes it at the end of the
  // statement.
  QFile(nothing).open(QIODevice::WriteOnly);
  core::Connection zero = core::OpenDatabase(nothing);
  // The detail is a blank line and then the database path in native separators.
  const QString inEmpty = QStringLiteral("\n\nBase de données : ") + QDir::toNativeSeparators(dir.filePath("empty.db"));
  const QString inZero = QStringLiteral("\n\nBase de données : ") + QDir::toNativeSeparators(nothing) +
                         QStringLiteral("\nCe fichier est vide (0 octet) : il ne contient aucune base de données. Le "
                                        "programme le remplace à son démarrage par une copie de la base livrée lorsque "
                                        "son dossier peut être écrit ; sinon, choisissez une autre base de données dans "
                                        "Outils › Options.");
  // A default Connection gets the base text only, with no detail line.
  for (const auto& [conn, detail] : {std::pair{empty, inEmpty}, std::pair{zero, inZero},
                                     std::pair{core::Connection(), QString()}}) {
    messages_.clear();
    Calls().clear();
    EXPECT_FALSE(editor_->ProjectNew(conn, 3));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, kNoMaterials + detail);
    EXPECT_EQ(messages_[0].icon, MsgIcon::Critical);
    EXPECT_EQ(messages_[0].buttons, MsgButtons::Ok);
    // The failure comes before any panel call: the objectives are not asked to start and no module
    // is activated.
    EXPECT_TRUE(panels_.log.Only("Objectives").empty());
    EXPECT_TRUE(panels_.log.Only("AASHTO").empty()) << "nothing activated";
  }
  core::CloseDatabase(empty);
  core::CloseDatabase(zero);
}

TEST_F(ProjectEditor, NewProjectGivesTheObjectivesAnswer) {
  // When the objectives refuse the new project, the editor returns their false and shows nothing
  // itself.
  panels_.objectives->projectNewResult = false;
  EXPECT_FALSE(editor_->ProjectNew(conn_, 7));
  EXPECT_TRUE(messages_.empty()) << "the objectives report their own failure";
}

// The person responsible defaults to the logged-in user name; a DefaultUserName entry overrides it
// on the next ProjectNew.
TEST_F(ProjectEditor, PersonResponsible) {
  EXPECT_TRUE(editor_->ProjectNew(conn_, 7));
  EXPECT_EQ(Widgets(editor_).txtUserId->text(), GetWindowsUserName());

  WriteIni("[OPTIONS]\nDefaultUserName=Hélène Tremblay\n");
  // Set before the second ProjectNew to show that a new project rewrites only the user box.
  Widgets(editor_).txtProjectId->setText("A-20");
  EXPECT_TRUE(editor_->ProjectNew(conn_, 8));
  EXPECT_EQ(Widgets(editor_).txtUserId->text(), QStringLiteral("Hélène Tremblay"));
  EXPECT_EQ(Widgets(editor_).txtProjectId->text(), QStringLiteral("A-20")) << "other boxes are left";
  EXPECT_FALSE(editor_->IsDirty());
}

TEST_F(ProjectEditor, ProjectCloseDropsTheMaterialsCopy) {
  // Even an editor with no project calls the objectives' ProjectClose, and makes no other call.
  ctlProject never;  // closing a project that never started does nothing
  Calls().clear();
  never.ProjectClose();
  EXPECT_EQ(Calls(), (CallList{"Objectives.ProjectClose"}));

  Start();
  editor_->ProjectClose();
  EXPECT_EQ(Calls(), (CallList{"Objectives.ProjectClose"}));
  // Closing drops the materials copy made for window 7.
  EXPECT_TRUE(core::FindTable(conn_, "Materiaux7").isEmpty());
}

// ---- Modules ------------------------------------------------------------------------------

// Three layers on rows 1, 2 and 8: asphalt, base and subgrade.
void AddThreeLayers(ctlProject& editor) {
  // Keys 1, 2 and 3 on rows 1, 2 and 8.
  Access::AddLayer(editor, 1, "ESG-10", 40.0f, 0.35f, 2.38f, 0.003f);
  Access::AddLayer(editor, 2, "MG-20", 200.0f, 0.35f, 2.2f, 0.05f);
  Access::AddLayer(editor, 8, "SABLE", 1000.0f, 0.4f, 1.8f, 0.15f);
}

struct ActivationCase {
  std::int16_t module;
  CallList withoutRecords;  // the pushes before the layers, no objectives and no climate
  CallList withRecords;     // the same with objectives and a climate record
};

class ModuleActivation : public ProjectEditor, public ::testing::WithParamInterface<ActivationCase> {};

// Activating a module logs Activated, then the state pushes for that module, then one LayerAdd per
// layer.
TEST_P(ModuleActivation, PushesTheStateThenEveryLayerInKeyOrder) {
  const ActivationCase& c = GetParam();
  // Module index 0 is AASHTO, 1 the simulation and 2 the frost protection, the tab order.
  const std::string name = c.module == 0 ? "AASHTO" : c.module == 1 ? "SSR" : "GelVRX";
  Start();
  AddThreeLayers(*editor_);
  // LayerAdd carries the table row, not the key: SABLE has key 3 but is sent with 8.
  const CallList layers = {
      name + ".LayerAdd(1,ESG-10,H=40,Poisson=0.35,MVsec=2.38,FrEau=0.003)",
      name + ".LayerAdd(2,MG-20,H=200,Poisson=0.35,MVsec=2.2,FrEau=0.05)",
      name + ".LayerAdd(8,SABLE,H=1000,Poisson=0.4,MVsec=1.8,FrEau=0.15)",
  };

  // The second pass reactivates a module that is already active and expects the full push again,
  // now from the records.
  for (bool records : {false, true}) {
    if (records) {
      // SetParameters takes life span, PSIi, PSIf, So, R, speed and ParachevementHBB, in that
      // order, as the expected strings show.
      auto obj = Record(25.0f);
      obj->setPSIi(4.2);
      obj->setPSIf(2.5);
      obj->setSo(0.45);
      obj->setR(0.9);
      obj->setVitesse(90);
      obj->setParachevementHBB(40);
      obj->setECAS(2.5e6);
      obj->setFR(1.1);
      obj->sethadmis(0.05);
      Climate(1200.5f);
      // The AASHTO panel's TBB comes from the climate panel, not from the climate record.
      panels_.climate->tbb = 17.5;
    }
    Calls().clear();
    editor_->SetModuleActivation(c.module, true);
    CallList expected = {name + ".Activated=True"};
    for (const std::string& call : records ? c.withRecords : c.withoutRecords) expected.push_back(call);
    expected.insert(expected.end(), layers.begin(), layers.end());
    EXPECT_EQ(Calls(), expected) << (records ? "with records" : "without records");
    // Activation also makes the module's tab current.
    EXPECT_EQ(editor_->Tab(), c.module);
    EXPECT_EQ(Widgets(editor_).stbModules->currentIndex(), c.module);
    EXPECT_TRUE(Widgets(editor_).stbModules->isTabVisible(c.module));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ModuleActivation,
    ::testing::Values(
        ActivationCase{0,
                       {"AASHTO.SetParameters(Empty,Empty,Empty,Empty,Empty,Empty,0)", "AASHTO.ECAS=Empty",
                        "AASHTO.TBB=20.5"},
                       {"AASHTO.SetParameters(25,4.2,2.5,0.45,0.9,90,40)", "AASHTO.ECAS=2500000", "AASHTO.TBB=17.5"}},
        // The frost simulation gets no frost factor here; a stored hadmis is a single.
        ActivationCase{1,
                       {"SSR.SetCLMData(none)", "SSR.hadmis=0.04"},
                       {"SSR.SetCLMData(record IGN=1200.5)", "SSR.hadmis=0.05"}},
        ActivationCase{2, {"GelVRX.FR=Empty", "GelVRX.IGN=Empty"}, {"GelVRX.FR=1.1", "GelVRX.IGN=1200.5"}}),
    [](const ::testing::TestParamInfo<ActivationCase>& info) {
      // Same index-to-name mapping as in the test body.
      const std::int16_t m = info.param.module;
      return std::string(m == 0 ? "AASHTO" : m == 1 ? "SSR" : "GelVRX");
    });

// Deactivating the module on the current tab sends only Activated=False; Tab() keeps 1 although
// that tab is now hidden.
TEST_F(ProjectEditor, DeactivatingTheCurrentTabLeavesItCurrent) {
  WriteIni("[OPTIONS]\nGel1994=OUI\n");
  Start();
  editor_->SetModuleActivation(kModuleSSR, true);
  Calls().clear();

  editor_->SetModuleActivation(kModuleSSR, false);
  EXPECT_EQ(Calls(), (CallList{"SSR.Activated=False"})) << "no focus moves";
  EXPECT_EQ(VisibleTabs(), (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(Widgets(editor_).ctlSSRui1->isVisibleTo(Widgets(editor_).stbModules->widget(1)));
  EXPECT_EQ(editor_->Tab(), 1);
  EXPECT_FALSE(editor_->GetModuleActivation(kModuleSSR));

  // Whatever tab the bar now shows, the user's click on it moves the focus from the
  // module left to the one chosen.
  editor_->show();
  // Qt moves the bar to another tab when the current one is hidden; the test does not depend on
  // which one.
  const int shown = Widgets(editor_).stbModules->currentIndex();
  ASSERT_NE(shown, 1);
  // The editor still holds tab 1, so a click on the tab the bar shows counts as a change: the
  // chosen module gains focus, then the simulation loses it.
  ClickTab(shown);
  const std::string chosen = shown == 0 ? "AASHTO" : "GelVRX";
  EXPECT_EQ(Calls(), (CallList{"SSR.Activated=False", chosen + ".Focused=True", "SSR.Focused=False"}));
  EXPECT_EQ(editor_->Tab(), shown);
}

struct FocusCase {
  std::int16_t tab;   // current tab
  bool give;          // ModuleFocusGive, else ModuleFocusRemove
  std::int16_t index;
  CallList expected;
};

class FocusRules : public ProjectEditor, public ::testing::WithParamInterface<FocusCase> {};

// Only the module named gets a Focused call, and only if the rules allow it.
TEST_P(FocusRules, OnlyTheNamedModule) {
  const FocusCase& c = GetParam();
  Start();
  // Tab 0 is already current after Start, so only other tabs need an activation.
  if (c.tab != 0) editor_->SetModuleActivation(c.tab, true);
  Calls().clear();
  if (c.give) editor_->ModuleFocusGive(c.index);
  else editor_->ModuleFocusRemove(c.index);
  EXPECT_EQ(Calls(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modules, FocusRules,
    ::testing::Values(FocusCase{0, true, 1, {}},  // the simulation only while its tab is current
                      FocusCase{1, true, 1, {"SSR.Focused=True"}},
                      FocusCase{1, true, 0, {"AASHTO.Focused=True"}},
                      FocusCase{0, true, 2, {"GelVRX.Focused=True"}},  // activated or not
                      FocusCase{0, true, 3, {}}, FocusCase{0, true, -1, {}},
                      FocusCase{0, false, 1, {"SSR.Focused=False"}}, FocusCase{1, false, 0, {"AASHTO.Focused=False"}},
                      FocusCase{0, false, 3, {}}),
    [](const ::testing::TestParamInfo<FocusCase>& info) {
      const FocusCase& c = info.param;
      return test_support::CaseName("Tab" + std::to_string(c.tab) + (c.give ? " gives " : " removes ") +
                                    std::to_string(c.index));
    });

// Indexes outside 0 to 2 read as inactive, and activating one makes no call and leaves the tab
// where it was.
TEST_F(ProjectEditor, ModuleMembersOutsideTheModules) {
  Start();
  EXPECT_EQ(editor_->GetNbModules(), 3);
  EXPECT_FALSE(editor_->GetModuleActivation(3));
  EXPECT_FALSE(editor_->GetModuleActivation(-1));
  editor_->SetModuleActivation(3, true);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(editor_->Tab(), 0);
}

TEST_F(ProjectEditor, OnlyTheUsersTabChoiceMovesTheFocus) {
  WriteIni("[OPTIONS]\nGel1994=OUI\n");
  Start();
  editor_->show();

  ClickTab(1);
  // On a user's choice the new module is focused first, and the old one loses the focus after it.
  EXPECT_EQ(Calls(), (CallList{"SSR.Focused=True", "AASHTO.Focused=False"}));
  EXPECT_EQ(editor_->Tab(), 1);
  Calls().clear();
  // Choosing the current tab again makes no call.
  ClickTab(1);  // the current tab again
  EXPECT_TRUE(Calls().empty());

  // The keyboard on the tab bar.
  QTabBar* bar = Widgets(editor_).stbModules->tabBar();
  // The arrow key goes to the next tab and moves the focus just as a click does.
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_EQ(Calls(), (CallList{"GelVRX.Focused=True", "SSR.Focused=False"}));
  EXPECT_EQ(editor_->Tab(), 2);

  // Tabs the program changes move no focus.
  Calls().clear();
  // AASHTO's activation makes tab 0 current and deactivating the frost module hides tab 2, yet
  // neither moves any focus.
  editor_->SetModuleActivation(kModuleAASHTO, true);
  editor_->SetModuleActivation(kModuleGelVRX, false);
  EXPECT_TRUE(panels_.log.Only("AASHTO.Focused").empty());
  EXPECT_TRUE(panels_.log.Only("GelVRX.Focused").empty());
  EXPECT_EQ(editor_->Tab(), 0);
}

// ---- Relays -------------------------------------------------------------------------------

struct PeriodCase {
  std::optional<float> lifeSpan;
  std::optional<std::int16_t> period;
};

class DefaultPeriod : public ProjectEditor, public ::testing::WithParamInterface<PeriodCase> {};

// The default period is half the life span, truncated: 20 gives 10, 25 gives 12 (from 12.5), 1
// gives 0 (from 0.5), and no life span gives no call.
TEST_P(DefaultPeriod, HalfTheLifeSpanTruncated) {
  Start();
  Record(GetParam().lifeSpan);
  Climate(1000.0f);
  const CallList expected =
      GetParam().period ? CallList{"Climate.DefaultPeriod=" + std::to_string(*GetParam().period)} : CallList{};
  // A climate load and an objectives change both recompute the period.
  for (bool load : {true, false}) {
    Calls().clear();
    if (load) Q_EMIT panels_.climate->CLMDataLoad();
    else Q_EMIT panels_.objectives->ObjectivesChange();
    EXPECT_EQ(panels_.log.Only("Climate.DefaultPeriod"), expected) << (load ? "CLMDataLoad" : "ObjectivesChange");
  }
}

INSTANTIATE_TEST_SUITE_P(Relays, DefaultPeriod,
                         ::testing::Values(PeriodCase{20.0f, 10}, PeriodCase{25.0f, 12}, PeriodCase{1.0f, 0},
                                           PeriodCase{std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<PeriodCase>& info) {
      const auto& span = info.param.lifeSpan;
      return test_support::CaseName("LifeSpan " + (span ? test_support::Number(*span) : std::string("none")));
    });

// With no climate record the frost module gets Empty and the simulation gets none.
TEST_F(ProjectEditor, ClimateRelays) {
  Start();
  Record(20.0f);

  Q_EMIT panels_.climate->CLMDataChange();
  EXPECT_EQ(Calls(), (CallList{"GelVRX.IGN=Empty", "SSR.SetCLMData(none)"}));

  Climate(1375.25f);
  Calls().clear();
  Q_EMIT panels_.climate->CLMDataChange();
  EXPECT_EQ(Calls(), (CallList{"GelVRX.IGN=1375.25", "SSR.SetCLMData(record IGN=1375.25)"}));

  Calls().clear();
  // A load sets the period first, then the frost module's IGN, then the simulation, which first
  // gets none and then the record.
  Q_EMIT panels_.climate->CLMDataLoad();
  EXPECT_EQ(Calls(), (CallList{"Climate.DefaultPeriod=10", "GelVRX.IGN=1375.25", "SSR.SetCLMData(none)",
                          "SSR.SetCLMData(record IGN=1375.25)"}));

  panels_.climate->tbb = 17.5;
  Calls().clear();
  // A TBB change goes to the AASHTO panel only.
  Q_EMIT panels_.climate->TBBChange();
  EXPECT_EQ(Calls(), (CallList{"AASHTO.TBB=17.5"}));
}

TEST_F(ProjectEditor, ObjectivesRelays) {
  Start();  // the frost protection is off: the relays go to it all the same
  // With no objectives record ECAS goes as Empty.
  Q_EMIT panels_.objectives->ECASChange();
  EXPECT_EQ(Calls(), (CallList{"AASHTO.ECAS=Empty"}));

  auto obj = Record(25.0f);
  obj->setECAS(3.1e6);
  obj->setPSIi(4.5);
  obj->setPSIf(2.5);
  obj->setSo(0.49);
  obj->setR(0.95);
  obj->setVitesse(70);
  obj->setFR(1.2);
  obj->sethadmis(0.03);
  Calls().clear();
  Q_EMIT panels_.objectives->ECASChange();
  EXPECT_EQ(Calls(), (CallList{"AASHTO.ECAS=3100000"}));

  Calls().clear();
  Q_EMIT panels_.objectives->ObjectivesChange();
  // ParachevementHBB was never set and goes as 0; the simulation gets hadmis before FR.
  EXPECT_EQ(Calls(), (CallList{"AASHTO.SetParameters(25,4.5,2.5,0.49,0.95,70,0)", "GelVRX.FR=1.2",
                          "Climate.DefaultPeriod=12", "SSR.hadmis=0.03", "SSR.FR=1.2"}));
}

struct LayerValueCase {
  bool dryDensity;
  float value;
  bool accepted;
};

class LayerValueRelay : public ProjectEditor, public ::testing::WithParamInterface<LayerValueCase> {};

// A layer value changed on the simulation panel is written into the layer and, if the layer
// accepts it, passed on to the AASHTO panel.
TEST_P(LayerValueRelay, IntoTheLayerThenTheAASHTOPanel) {
  const LayerValueCase& c = GetParam();
  const std::string member = c.dryDensity ? "MVsec" : "FrEau";
  Start();
  AddThreeLayers(*editor_);
  // Row 2 and key 2 are the same layer here, so this case does not tell a row from a key.
  ProjectLayer& layer = Access::Structure(*editor_).Layer(2);
  const float before = c.dryDensity ? layer.MVsec() : layer.FrEau();
  (c.dryDensity ? panels_.ssr->mvsec : panels_.ssr->frEau)[2] = c.value;
  Calls().clear();

  if (c.dryDensity) Q_EMIT panels_.ssr->MVsecChange(2);
  else Q_EMIT panels_.ssr->FrEauChange(2);

  const float now = c.dryDensity ? layer.MVsec() : layer.FrEau();
  if (c.accepted) {
    // Accepted: the stored value is the new one, and the AASHTO panel alone hears of it.
    EXPECT_EQ(now, c.value);
    EXPECT_EQ(Calls(), (CallList{"AASHTO." + member + "(2)=" + fakes::Num(c.value)}));
    EXPECT_TRUE(messages_.empty());
  } else {
    // The layer keeps its value and the simulation gets it back; the AASHTO panel is
    // not told of a value that was refused.
    EXPECT_EQ(now, before);
    // Refused: the old value goes back to the simulation panel, and the message names the layer
    // and a material parameter.
    EXPECT_EQ(Calls(), (CallList{"SSR." + member + "(2)=" + fakes::Num(before)}));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].text.startsWith(c.dryDensity ? "La masse volumique sèche de la couche 2"
                                                          : "La teneur en eau de la couche 2"))
        << messages_[0].text.toStdString();
    EXPECT_TRUE(messages_[0].text.contains("Paramètre matériau invalide")) << messages_[0].text.toStdString();
  }
}

// MVsec 2.15 and FrEau 0.07 are accepted; MVsec 0 and FrEau 1.5 are refused.
INSTANTIATE_TEST_SUITE_P(Relays, LayerValueRelay,
                         ::testing::Values(LayerValueCase{true, 2.15f, true}, LayerValueCase{true, 0.0f, false},
                                           LayerValueCase{false, 0.07f, true}, LayerValueCase{false, 1.5f, false}),
    [](const ::testing::TestParamInfo<LayerValueCase>& info) {
      const LayerValueCase& c = info.param;
      return test_support::CaseName((c.dryDensity ? "MVsec " : "FrEau ") + test_support::Number(c.value));
    });

// throwOn makes the named panel call fail; the editor reports it in a critical message and stays
// usable.
TEST_F(ProjectEditor, APanelThatFailsIsReportedAndTheProgramRunsOn) {
  Start();
  panels_.log.throwOn = "AASHTO.TBB";
  Q_EMIT panels_.climate->TBBChange();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(messages_[0].text.startsWith("La modification n'a pu être transmise aux modules de calcul."));
  EXPECT_TRUE(messages_[0].text.contains("Valeur refusée par le module")) << messages_[0].text.toStdString();

  // The other panels of a relay still get their values; one message tells of the failure.
  panels_.log.throwOn = "AASHTO.SetParameters";
  Record(20.0f)->setFR(1.0);
  messages_.clear();
  Calls().clear();
  Q_EMIT panels_.objectives->ObjectivesChange();
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(panels_.log.Only("GelVRX"), (CallList{"GelVRX.FR=1"}));
  // With no hadmis set, the simulation gets 0.04.
  EXPECT_EQ(panels_.log.Only("SSR"), (CallList{"SSR.hadmis=0.04", "SSR.FR=1"}));

  // A relay about a row without a layer.
  messages_.clear();
  // Row 5 holds no layer, so the relay ends in a message.
  Q_EMIT panels_.ssr->MVsecChange(5);
  EXPECT_EQ(messages_.size(), 1u);

  // Once the failing call is gone, the next relay runs with no message, so a failure leaves no
  // state behind.
  panels_.log.throwOn.clear();
  messages_.clear();
  Calls().clear();
  Q_EMIT panels_.objectives->ECASChange();
  EXPECT_EQ(Calls(), (CallList{"AASHTO.ECAS=Empty"}));
  EXPECT_TRUE(messages_.empty());
}

// ---- Other members ------------------------------------------------------------------------

struct DirtyCase {
  const char* source;  // which flag is set, or none
};

class DirtyFlags : public ProjectEditor, public ::testing::WithParamInterface<DirtyCase> {};

// IsDirty asks all five panels in a fixed order even when the editor's own flag or an earlier
// panel is already set.
TEST_P(DirtyFlags, AnyFlagAndEveryFlagRead) {
  Start();
  const std::string source = GetParam().source ? GetParam().source : "";
  if (source == "Editor") Access::SetModified(*editor_);
  if (source == "SSR") panels_.ssr->dirty = true;
  if (source == "Climate") panels_.climate->dirty = true;
  if (source == "GelVRX") panels_.gelvrx->dirty = true;
  if (source == "AASHTO") panels_.aashto->dirty = true;
  if (source == "Objectives") panels_.objectives->dirty = true;
  EXPECT_EQ(editor_->IsDirty(), !source.empty());
  EXPECT_EQ(Calls(), (CallList{"SSR.IsDirty", "Climate.IsDirty", "GelVRX.IsDirty", "AASHTO.IsDirty", "Objectives.IsDirty"}));
}

// One case per source, plus none.
INSTANTIATE_TEST_SUITE_P(Sources, DirtyFlags,
                         ::testing::Values(DirtyCase{nullptr}, DirtyCase{"Editor"}, DirtyCase{"SSR"},
                                           DirtyCase{"Climate"}, DirtyCase{"GelVRX"}, DirtyCase{"AASHTO"},
                                           DirtyCase{"Objectives"}),
    [](const ::testing::TestParamInfo<DirtyCase>& info) {
      return std::string(info.param.source == nullptr ? "None" : info.param.source);
    });

TEST_F(ProjectEditor, PassThroughMembers) {
  Start();
  // The owner project name is kept by the editor and passed to the simulation only.
  editor_->setOwnerProjectName("Route 132");
  EXPECT_EQ(editor_->OwnerProjectName(), QStringLiteral("Route 132"));
  // SetUserLevel goes to the climate panel, then the simulation.
  editor_->SetUserLevel();
  EXPECT_EQ(Calls(), (CallList{"SSR.OwnerProjectName=Route 132", "Climate.SetUserLevel", "SSR.SetUserLevel"}));
}

TEST_F(ProjectEditor, ParameterView) {
  editor_->show();
  Start();
  // The button must be shown for the click to reach it.
  QTest::mouseClick(Widgets(editor_).cmdParameters, Qt::LeftButton);
  // Showing the parameters tells only AASHTO and the simulation; the button then hides and the
  // label takes its place.
  EXPECT_EQ(Calls(), (CallList{"AASHTO.ShowParameters(True)", "SSR.ShowParameters(True)"}));
  EXPECT_TRUE(Widgets(editor_).cmdParameters->isHidden());
  EXPECT_TRUE(Widgets(editor_).lblParameters->isVisible());

  Calls().clear();
  QTest::mouseClick(Widgets(editor_).lblParameters, Qt::LeftButton);
  // Hiding tells four panels, the frost module and the climate included.
  EXPECT_EQ(Calls(), (CallList{"AASHTO.ShowParameters(False)", "SSR.ShowParameters(False)", "GelVRX.ShowParameters(False)",
                          "Climate.ShowParameters(False)"}));
  EXPECT_TRUE(Widgets(editor_).cmdParameters->isVisible());
}

TEST_F(ProjectEditor, SelectedTextOfTheActiveControl) {
  Start();
  editor_->show();
  QApplication::setActiveWindow(editor_.get());
  // With nothing in the editor focused, SelText is a null QString.
  EXPECT_EQ(editor_->SelText(), QString()) << "no control of the editor has the focus";

  QLineEdit* box = Widgets(editor_).txtProjectId;
  box->setText("Autoroute 20");
  box->setFocus();
  // Focus arrives through events, so the test waits for it instead of checking at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }, test_support::kConditionWaitMs));
  // Characters 0 to 8 select the first word; setSelText then replaces just that word.
  box->setSelection(0, 9);
  EXPECT_EQ(editor_->SelText(), QStringLiteral("Autoroute"));
  editor_->setSelText("Route");
  EXPECT_EQ(box->text(), QStringLiteral("Route 20"));

  // A read-only box is left as it is even with all of its text selected.
  box->setReadOnly(true);
  box->selectAll();
  editor_->setSelText("x");
  EXPECT_EQ(box->text(), QStringLiteral("Route 20")) << "a locked box keeps its text";

  // Inside a panel, the panel answers.
  auto* inPanel = new QLineEdit(panels_.objectives);
  inPanel->show();
  inPanel->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == inPanel; }, test_support::kConditionWaitMs));
  Calls().clear();
  EXPECT_EQ(editor_->SelText(), QStringLiteral("choisie"));
  editor_->setSelText("Y");
  EXPECT_EQ(Calls(), (CallList{"Objectives.SelText", "Objectives.SelText=Y"}));
}

// ---- Rutting-resistance alert -------------------------------------------------------------

class HROAlert : public ProjectEditor {
 protected:
  void SetUp() override {
    ProjectEditor::SetUp();
    Start();
    // Each run starts with a project and an objectives record whose HRO flag Alert sets.
    record_ = Record(20.0f);
    // After the editor's own handler: the state each tick leaves.
    QObject::connect(Widgets(editor_).tmrHRO, &QTimer::timeout,
                     [this] { highlighted_.push_back(Back() == QApplication::palette().color(QPalette::Highlight)); });
  }
  // The notice follows the record's HRO flag, read when the objectives signal a change.
  void Alert(bool required) {
    record_->setHRO(required);
    Q_EMIT panels_.objectives->ObjectivesChange();
  }
  /// Fires the blink timer until the run stops by itself (a run is 21 ticks).
  bool RunEnds() {
    // Fires until FireTimer returns false or 100 ticks pass, so a timer that never stops cannot
    // hang the test.
    for (int tick = 0; tick < 100 && test_support::FireTimer(*Widgets(editor_).tmrHRO); ++tick) {
    }
    return !Widgets(editor_).tmrHRO->isActive();
  }
  // Colours are read from the label palettes, the roles the editor sets on each tick.
  QColor Back() const { return Widgets(editor_).lblHRO->palette().color(QPalette::Window); }
  QColor Text() const { return Widgets(editor_).lblHRO->palette().color(QPalette::WindowText); }
  QColor BandBack() const { return Widgets(editor_).lblHROBack->palette().color(QPalette::Window); }

  std::shared_ptr<Objectives> record_;
  std::vector<bool> highlighted_;
};

TEST_F(HROAlert, OneBeepTwentyAlternationsEndingHighlighted) {
  const QPalette system = QApplication::palette();
  // 500 ms ticks; before any alert the notice is hidden with button background and highlight text.
  EXPECT_EQ(Widgets(editor_).tmrHRO->interval(), 500);
  EXPECT_FALSE(Widgets(editor_).tmrHRO->isActive());
  EXPECT_FALSE(Widgets(editor_).lblHRO->isVisibleTo(editor_.get()));
  EXPECT_EQ(Back(), system.color(QPalette::Button));
  EXPECT_EQ(Text(), system.color(QPalette::Highlight));

  Alert(true);
  EXPECT_TRUE(Widgets(editor_).lblHRO->isVisibleTo(editor_.get()));
  EXPECT_TRUE(Widgets(editor_).lblHROBack->isVisibleTo(editor_.get()));
  EXPECT_TRUE(Widgets(editor_).tmrHRO->isActive());
  // The one beep and the 21 entries afterwards show the second alert did not restart the run.
  Alert(true);  // a second alert does not start another run

  ASSERT_TRUE(RunEnds());
  std::vector<bool> expected;
  // Ticks 1 to 20 alternate, starting highlighted; the 21st leaves it highlighted and stops the
  // timer.
  for (int tick = 1; tick <= 20; ++tick) expected.push_back(tick % 2 == 1);
  expected.push_back(true);
  EXPECT_EQ(highlighted_, expected);
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(Back(), system.color(QPalette::Highlight));
  EXPECT_EQ(BandBack(), system.color(QPalette::Highlight));
  // At the end the text takes the highlighted-text colour, and the notice stays shown.
  EXPECT_EQ(Text(), system.color(QPalette::HighlightedText));
  EXPECT_TRUE(Widgets(editor_).lblHRO->isVisibleTo(editor_.get())) << "the notice stays";
}

TEST_F(HROAlert, HiddenAtOnceTheRunEndsByItself) {
  Alert(true);
  // Three ticks of the run before the alert is cleared.
  for (int tick = 0; tick < 3; ++tick) ASSERT_TRUE(test_support::FireTimer(*Widgets(editor_).tmrHRO));
  ASSERT_GE(highlighted_.size(), 3u);
  // Clearing hides both labels at once, but the timer finishes its run: 21 entries in all.
  Alert(false);
  EXPECT_FALSE(Widgets(editor_).lblHRO->isVisibleTo(editor_.get()));
  EXPECT_FALSE(Widgets(editor_).lblHROBack->isVisibleTo(editor_.get()));
  ASSERT_TRUE(RunEnds());
  EXPECT_EQ(highlighted_.size(), 21u);

  // The next alert is a new run, with its beep.
  Alert(true);
  ASSERT_TRUE(RunEnds());
  // A new alert is a full run of 21 more ticks, 42 in all, with a second beep.
  EXPECT_EQ(highlighted_.size(), 42u);
  EXPECT_EQ(beeps_, 2);
}

// ---- Window -------------------------------------------------------------------------------

TEST_F(ProjectEditor, FrostProtectionOptionAppliedAtTheFirstShowing) {
  // Before its first showing the editor still accepts the frost module; the first show then
  // applies the option, which is off here.
  editor_->SetModuleActivation(kModuleGelVRX, true);
  Calls().clear();
  editor_->show();
  EXPECT_EQ(Calls(), (CallList{"GelVRX.Activated=False"}));
  EXPECT_FALSE(Widgets(editor_).stbModules->isTabVisible(2));

  // Shown again (restored from an icon), a window keeps the modules of its project.
  editor_->SetModuleActivation(kModuleGelVRX, true);
  // After a hide, showing again makes no call and keeps the module active.
  editor_->hide();
  Calls().clear();
  editor_->show();
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(editor_->GetModuleActivation(kModuleGelVRX));

  WriteIni("[OPTIONS]\nGel1994=OUI\n");
  Calls().clear();
  // A fresh editor with the option on makes no call at its first showing.
  ctlProject other;
  other.show();
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ProjectEditor, CaptionsAndPicture) {
  // Tab captions in module order.
  EXPECT_EQ(Widgets(editor_).stbModules->tabText(0), QStringLiteral("STRUCTURAL"));
  EXPECT_EQ(Widgets(editor_).stbModules->tabText(1), QStringLiteral("GEL"));
  EXPECT_EQ(Widgets(editor_).stbModules->tabText(2), QStringLiteral("GEL (1994)"));
  EXPECT_EQ(Widgets(editor_).cmdParameters->text(), QStringLiteral("Paramètres et exigences"));
  EXPECT_EQ(Widgets(editor_).cmdParameters->toolTip(), LoadResString(3006));
  EXPECT_EQ(Widgets(editor_).lblParameters->text(), QStringLiteral(" Paramètres et exigences"));
  EXPECT_EQ(Widgets(editor_).lblParameters->toolTip(), LoadResString(3006));
  EXPECT_EQ(Widgets(editor_).lblHRO->text(), QStringLiteral("Revêtement à haute résistance à l'orniérage requis"));
  EXPECT_EQ(Widgets(editor_).lblHRO->toolTip(), LoadResString(3016));
  EXPECT_EQ(editor_->findChild<QLabel*>("lblProjectId")->text(), QStringLiteral("Segment homogène"));
  EXPECT_EQ(editor_->findChild<QLabel*>("lblInfo")->text(), QStringLiteral("Information complémentaire"));
  EXPECT_EQ(Widgets(editor_).txtProjectId->toolTip(), QStringLiteral("Nom du segment homogène"));

  WriteIni("[OPTIONS]\nGel1994=OUI\n");
  Start();
  auto record = Record(20.0f);
  record->setHRO(true);
  Q_EMIT panels_.objectives->ObjectivesChange();
  // The screen is saved with the three tabs and the rutting-resistance notice shown.
  editor_->resize(editor_->sizeHint());
  test_support::SaveScreen(editor_.get(), "ctlProject");
  EXPECT_TRUE(Widgets(editor_).lblHRO->isVisible());
}

}  // namespace

// ---- Material parameter editor ------------------------------------------------------------

namespace {

// Material editor tests, each starting with a project for window 7.
class MaterialEditor : public ProjectEditor {
 protected:
  void SetUp() override {
    ProjectEditor::SetUp();
    Start();
  }
  // Names of the model columns the grid does not hide, in column order.
  static QStringList VisibleColumns(frmEditData* w) {
    QStringList visible;
    for (int c = 0; c < w->Model()->columnCount(); ++c)
      if (!w->dtgrdMaterials->isColumnHidden(c)) visible << w->Model()->ColumnName(c);
    return visible;
  }
};

TEST_F(MaterialEditor, OpensOverTheMaterialsOfTheLayers) {
  // The first argument lists the fields to edit; the second names the window and its saved
  // placement.
  editor_->EditMetaData("HMin,HMax", "H", "Épaisseur", "Limites de l'épaisseur");
  QPointer<frmEditData> none = editor_->MaterialEditor();
  ASSERT_FALSE(none.isNull());
  EXPECT_TRUE(none->isVisible());
  // With no layer the grid is empty and disabled.
  EXPECT_FALSE(none->dtgrdMaterials->isEnabled()) << "no layer: no rows";
  EXPECT_EQ(none->Model()->rowCount(), 0);

  AddThreeLayers(*editor_);
  editor_->EditMetaData("CoutUnitaire,UnitesCout", "Coût unitaire avec ses unités", "", "");
  QPointer<frmEditData> costs = editor_->MaterialEditor();
  ASSERT_FALSE(costs.isNull());
  // Each call opens a new window and closes the one before it.
  EXPECT_NE(costs.data(), none.data());
  EXPECT_EQ(costs->windowTitle(), QStringLiteral("Paramètres avancés: Coût unitaire avec ses unités"));
  // Cle and Materiau are put before the fields asked for, and Cle is hidden in the grid.
  EXPECT_EQ(costs->FieldsList(), QStringLiteral("Cle,Materiau,CoutUnitaire,UnitesCout"));
  EXPECT_EQ(VisibleColumns(costs), (QStringList{"Materiau", "CoutUnitaire", "UnitesCout"}));
  // One row per layer's material.
  EXPECT_EQ(costs->Model()->rowCount(), 3);
  EXPECT_EQ(costs->parentWidget(), editor_.get());

  // The first window was closed (its placement written) and is released with the
  // events that follow, not before.
  ASSERT_FALSE(none.isNull());
  EXPECT_FALSE(none->isVisible());
  // The placement is written under GRILLE and the second argument of the first call.
  EXPECT_TRUE(ProfileValue(ini_, "GRILLE H", "WindowWidth").has_value());
  // Posted deferred deletes run only here, so the closed window is released now and the open one
  // stays.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(none.isNull());
  EXPECT_FALSE(costs.isNull());
}

TEST_F(MaterialEditor, CloseBoxReleasesTheWindowAfterwards) {
  editor_->EditMetaData("Ka,Kb", "a", "Coefficient structural", "");
  QPointer<frmEditData> w = editor_->MaterialEditor();
  ASSERT_FALSE(w.isNull());
  bool aliveAfterSignal = false;
  QObject::connect(w.data(), &frmEditData::FormClose, [&] { aliveAfterSignal = true; });
  QCloseEvent fromTitleBar;
  // A close event on the window handle follows the title bar's close path.
  QCoreApplication::sendEvent(w->windowHandle(), &fromTitleBar);
  // The editor drops its pointer at once, while the widget lives until the posted release.
  EXPECT_EQ(editor_->MaterialEditor(), nullptr);
  ASSERT_FALSE(w.isNull()) << "still there until the posted release";
  EXPECT_TRUE(aliveAfterSignal);
  EXPECT_FALSE(w->isVisible());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MaterialEditor, ACellChangeMarksTheProjectModified) {
  AddThreeLayers(*editor_);
  editor_->EditMetaData("CoutUnitaire", "Coût unitaire avec ses unités", "", "");
  frmEditData* w = editor_->MaterialEditor();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(editor_->IsDirty());
  // A cell change names the material key and the field; either is enough to mark the project
  // modified.
  Q_EMIT w->GridChange("MG-20", "CoutUnitaire");
  EXPECT_TRUE(editor_->IsDirty());
}

TEST_F(MaterialEditor, AFailureLeavesNoWindow) {
  AddThreeLayers(*editor_);
  // Without the materials copy the window cannot be filled.
  core::DropMaterialsCopy(conn_, 7);
  // EditMetaData raises a nonzero error and leaves no visible window behind.
  EXPECT_NE(testsupport::RaisedNumber([&] { editor_->EditMetaData("Ka", "a", "", ""); }), 0);
  EXPECT_EQ(editor_->MaterialEditor(), nullptr);
  EXPECT_TRUE(editor_->findChildren<frmEditData*>().empty() ||
              !editor_->findChildren<frmEditData*>().front()->isVisible());
}

}  // namespace
