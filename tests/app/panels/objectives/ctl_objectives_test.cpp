// The objectives panel driven as a user drives it, on the delivered reference database:
// road type and class, the design traffic typed or computed by the traffic window, the
// two events the host listens to, the project file's section and the report's rows.

#include "panels/objectives/ctl_objectives.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDomNodeList>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/project/recording_panels.h"
#include "app/report/report_fixture.h"
#include "axlon/ecas_tool.h"
#include "controls/num_box.h"
#include "controls/up_down_num_box.h"
#include "core/storage/globals.h"
#include "core/storage/working_tables.h"
#include "core/storage/xml_helpers.h"
#include "objectives_fixture.h"
#include "flexura/aashto.h"
#include "panels/design/ctl_aashto_ui.h"
#include "panels/design/ctl_gelvrx_ui.h"
#include "project/ctl_project.h"
#include "report/report_database.h"
#include "report/report_renderer.h"
#include "shell/program_panels.h"
#include "support/project_widgets.h"
#include "support/screens.h"

namespace {

using objectives_test::Choose;
using objectives_test::Click;
using objectives_test::Fields;
using objectives_test::Reparsed;
using objectives_test::Shown;
using objectives_test::SignalLog;
using objectives_test::State;
using objectives_test::Type;
using objectives_test::ValueOf;

// Window number handed to ProjectNew and XMLLoad; the project's working tables carry it as a
// suffix, as "ObjectifsRoute7" and "ClassesVL7" show below, so reopened panels use kWindow + 1 or
// + 2 to keep their tables apart from the first panel's.
constexpr std::int32_t kWindow = 7;
// Text of road type 2 in the road type box: choosing it gives the record RoadType 2.
const QString kNational = QStringLiteral("Route nationale");
// Text of the national class whose key is "eq2000to5000", with DJMAMin 2000 and DJMAMax 5000.
const QString kClass2000 = QStringLiteral("entre 2000 et 5000");

// Each test starts with the database open and one panel made but not started; Start() must run
// before any choice, because the class box stays empty and disabled until ProjectNew and a road
// type.
class ObjectivesPanelTest : public objectives_test::Fixture {
 protected:
  // Order matters: the fixture and its database come first, and the panel is made last so that its
  // events are connected before ProjectNew raises its first ECASChange.
  void SetUp() override {
    Fixture::SetUp();
    UseProgramPanels();  // an editor made here hosts the program's own panels
    OpenDelivered();
    panel = Make();
  }

  // Every panel made during the test is closed here, reopened ones included, so the tables each
  // one created under its window number are dropped while the connection is still open.
  void TearDown() override {
    for (auto& p : panels) p->ProjectClose();
    panels.clear();
    panel = nullptr;
    Fixture::TearDown();
  }

  /// A panel whose two events go to `log`.
  ctlObjectives* Make() {
    // The vector owns every panel for the whole test; the raw pointer returned stays valid through
    // reallocation because the unique_ptr's object does not move.
    panels.push_back(std::make_unique<ctlObjectives>());
    ctlObjectives* p = panels.back().get();
    // Each event is logged by name in the order raised, so tests can compare whole sequences as
    // well as counts.
    QObject::connect(p, &ObjectivesPanel::ECASChange, [this] { log.events.push_back("ECASChange"); });
    QObject::connect(p, &ObjectivesPanel::ObjectivesChange, [this] { log.events.push_back("ObjectivesChange"); });
    return p;
  }

  /// A new project, shown, the events of its start forgotten.
  void Start() {
    // A fatal assertion in a void helper returns only from the helper, so a failed ProjectNew
    // shows as a failure but the test body goes on.
    ASSERT_TRUE(panel->ProjectNew(conn, kWindow));
    panel->show();
    // Clearing after show drops the single ECASChange that ProjectNew raises, so later counts hold
    // only what the user's steps raise.
    log.Clear();
  }

  // The road type must come first: until it is chosen the class box has no items and is disabled.
  void ChooseNational() {
    Choose(panel->cboRoadType, kNational);
    Choose(panel->cboTraficClass, kClass2000);
  }

  // Returns a reference to the panel's live record, so a test that holds it sees later choices
  // change its fields.
  const Objectives& Record() { return *panel->ObjectivesData(); }

  /// The tool-mode worked project: 3500 AADT counted in 2024 for a project in 2026, 2 %
  /// growth, 12 % heavy vehicles of rural traffic, two lanes each way.
  void EnterToolProject() {
    // Ticking the box creates the traffic window hidden; cmdECAS then shows it so its boxes can be
    // typed.
    Click(panel->chkECAS);
    frmECAS* w = panel->TrafficWindow();
    ASSERT_NE(w, nullptr);
    Click(panel->cmdECAS);
    Type(w->udnCountingYear, QStringLiteral("2024"));
    Type(w->udnProjectYear, QStringLiteral("2026"));
    Type(w->nmbCountingTrafic, QStringLiteral("3500"));
    Type(w->nmbg, QStringLiteral("2"));
    Type(w->nmbFractVL, QStringLiteral("12"));
    Choose(w->cboTraficType, QStringLiteral("Rural"));
    // Index 2 of the lane options gives two lanes per direction, which the report test later finds
    // as 4 lane rows.
    Click(w->optNbLanes[2]);
    // The OK button confirms the typed inputs; the panel's ÉCAS is already updated while they are
    // typed.
    Click(w->cmdOK);
  }

  /// The project's objectives row of the national road's class 2000-5000 in window `n`:
  /// its design life.
  double RowLife(std::int32_t n) const {
    // Reads the first row the project's objectives table for window `n` holds for road type 2 and
    // key eq2000to5000, and returns its DureeVie; tests compare it with 27 to see whether a file's
    // rows entered the project.
    return core::SelectRoadObjective(conn, n, std::int16_t{2}, QStringLiteral("eq2000to5000"))
        .Value(0, "DureeVie")
        .toDouble();
  }

  /// `doc` with the design life of the class 2000-5000 in the file's own objectives rows
  /// set to 27 years: the project's rows would change, were the file's taken.
  static void SetFileRowLife(QDomDocument& doc) {
    // The recordset is the first element under RS; its first child is the schema and the next
    // sibling holds the data rows.
    const QDomElement recordset = XmlSelectSingleNode(doc, "Objectifs/ObjectifsRouteRS/RS/*").toElement();
    const QDomElement data = recordset.firstChildElement().nextSiblingElement();  // after the schema
    // A row is matched by the text of both bounds, so only the 2000 to 5000 class has its life
    // changed.
    for (QDomElement row = data.firstChildElement(); !row.isNull(); row = row.nextSiblingElement())
      if (row.attribute("DJMAMin") == "2000" && row.attribute("DJMAMax") == "5000") row.setAttribute("DureeVie", "27");
  }

  /// A panel that failed to open a file holds nothing of it: no selection, tool mode or
  /// traffic window, and the project's objectives rows keep the design life `rowLife`.
  void ExpectNothingTaken(ctlObjectives* open, double rowLife, const char* what) const {
    // Both the record and the widgets are checked, then the table of window kWindow + 1, which is
    // where the failed load would have written the file's rows.
    const Objectives& after = *open->ObjectivesData();
    EXPECT_FALSE(after.RoadType()) << what;
    EXPECT_FALSE(after.TraficClass()) << what;
    EXPECT_FALSE(after.LifeSpan()) << what;
    EXPECT_FALSE(after.UseECASTool()) << what;
    EXPECT_EQ(open->cboTraficClass->currentIndex(), -1) << what;
    EXPECT_FALSE(open->chkECAS->isChecked()) << what;
    EXPECT_EQ(open->TrafficWindow(), nullptr) << what;
    // `rowLife` is the value read from the first project's rows, which a load that took nothing
    // must leave unchanged in the new window's table.
    EXPECT_EQ(RowLife(kWindow + 1), rowLife) << what;
  }

  /// Saves the panel and reads the section into a new panel, which becomes `panel`.
  ctlObjectives* SaveAndReopen() {
    // The saved copy is kept in `saved` so tests can inspect the written elements after reopening;
    // nullptr is returned only when saving failed.
    const std::optional<QDomDocument> doc = panel->XMLSave();
    EXPECT_TRUE(doc);
    if (!doc) return nullptr;
    saved = Reparsed(*doc);
    ctlObjectives* reopened = Make();
    // The log is cleared after Make and before XMLLoad, so it then holds only the events that
    // reading raised.
    log.Clear();
    // Version "1.0" is the one the tests expect to read; the refusal test shows "2.0" is refused.
    EXPECT_TRUE(reopened->XMLLoad(conn, kWindow + 1, saved, QStringLiteral("1.0")));
    return reopened;
  }

  // Owns every panel made by Make, in creation order, until TearDown.
  std::vector<std::unique_ptr<ctlObjectives>> panels;
  // The panel the current test drives; SetUp sets it to the first one made.
  ctlObjectives* panel = nullptr;
  // Names of the panel events raised, in order, since the last Clear.
  SignalLog log;
  // Reparsed copy of the last section SaveAndReopen wrote.
  QDomDocument saved;
};

// ---- A new project and the user's choices ------------------------------------------------

TEST_F(ObjectivesPanelTest, NewProjectShowsTheInitialStateWithOneECASChange) {
  // ProjectNew is called here directly rather than through Start, so its own event is still in the
  // log.
  ASSERT_TRUE(panel->ProjectNew(conn, kWindow));
  panel->show();
  // A new project raises exactly one event: ECASChange, and no ObjectivesChange.
  EXPECT_EQ(log.events, (std::vector<std::string>{"ECASChange"}));
  EXPECT_FALSE(panel->IsDirty());
  EXPECT_EQ(panel->cboRoadType->count(), 5);
  EXPECT_GE(panel->cboRoadType->findText(kNational), 0);
  EXPECT_EQ(panel->cboRoadType->currentIndex(), -1);
  EXPECT_EQ(panel->cboTraficClass->count(), 0);
  EXPECT_FALSE(panel->cboTraficClass->isEnabled());
  // The ÉCAS box shows millions with the French decimal comma, so a zero reads "0,0".
  EXPECT_EQ(Shown(panel->nmbECAS), QStringLiteral("0,0"));
  EXPECT_TRUE(panel->nmbECAS->isEnabled());
  EXPECT_FALSE(panel->nmbLifeSpan->isEnabled());
  EXPECT_TRUE(Shown(panel->nmbLifeSpan).isEmpty());
  EXPECT_FALSE(panel->chkECAS->isEnabled());
  EXPECT_FALSE(panel->cmdECAS->isEnabled());
  EXPECT_EQ(Shown(panel->nmbBB_differed), QStringLiteral("0"));
  EXPECT_EQ(panel->ECAS(), 0.0);
  EXPECT_FALSE(Record().UseECASTool());
  // Before any class is chosen hadmis already holds 0.04; the refused-class test expects the same
  // value after a refusal.
  EXPECT_EQ(Record().hadmis(), 0.04);
  EXPECT_FALSE(Record().RoadType());
  // ProjectNew creates the objectives table for window 7, and ProjectClose drops it again below.
  EXPECT_FALSE(core::FindTable(conn, QStringLiteral("ObjectifsRoute7")).isEmpty());
  EXPECT_EQ(panel->cmdECAS->text(), QStringLiteral("    Outil ÉCAS"));
  EXPECT_TRUE(panel->chkECAS->text().isEmpty());
  EXPECT_EQ(panel->lblTraficClass->text(), QStringLiteral("Classe de trafic (DJMA projeté)"));

  panel->ProjectClose();
  EXPECT_TRUE(core::FindTable(conn, QStringLiteral("ObjectifsRoute7")).isEmpty());
}

// The four national classes must come in order of their smallest traffic, DJMAMin, not in the
// order the database holds them.
TEST_F(ObjectivesPanelTest, ClassRowReachesTheRecordAndTheClassesComeBySmallestTraffic) {
  Start();
  Choose(panel->cboRoadType, kNational);
  EXPECT_TRUE(panel->cboTraficClass->isEnabled());
  QStringList classes;
  for (int i = 0; i < panel->cboTraficClass->count(); ++i) classes << panel->cboTraficClass->itemText(i);
  EXPECT_EQ(classes, (QStringList{"inférieur à 2000", "entre 2000 et 5000", "entre 5000 et 10000", "supérieur à 10000"}));
  Choose(panel->cboTraficClass, kClass2000);

  // Every field below comes from the chosen class's row; the float literals match the record's
  // float fields exactly, as 25.0f, 0.9f and so on.
  const Objectives& o = Record();
  EXPECT_EQ(o.RoadType(), std::int16_t{2});
  EXPECT_EQ(o.RoadTypeName(), kNational);
  EXPECT_EQ(o.TraficClass(), QStringLiteral("eq2000to5000"));
  EXPECT_EQ(o.TraficClassName(), kClass2000);
  EXPECT_EQ(o.DJMAMin(), 2000);
  EXPECT_EQ(o.DJMAMax(), 5000);
  EXPECT_EQ(o.LifeSpan(), 25.0f);
  EXPECT_EQ(o.R(), 0.9f);
  EXPECT_EQ(o.hadmis(), 0.04);
  EXPECT_EQ(o.FR(), 0.95f);
  EXPECT_EQ(o.Vitesse(), std::int16_t{90});
  EXPECT_EQ(o.PSIi(), 4.2f);
  EXPECT_EQ(o.PSIf(), 2.5f);
  EXPECT_EQ(o.So(), 0.45f);
  EXPECT_FALSE(o.HRO());
  // The life-span box shows the class's 25 years but stays editable only while a class is chosen.
  EXPECT_EQ(Shown(panel->nmbLifeSpan), QStringLiteral("25"));
  EXPECT_TRUE(panel->chkECAS->isEnabled());
  EXPECT_TRUE(panel->IsDirty());

  // Another road type: no class, the life-span box keeps its value but is disabled.
  Type(panel->nmbECAS, QStringLiteral("3"));
  // A new road type clears the class and the life span but leaves hadmis at 0.04 and the typed
  // ÉCAS in place.
  Choose(panel->cboRoadType, QStringLiteral("Autoroute"));
  EXPECT_FALSE(o.TraficClass());
  EXPECT_EQ(o.hadmis(), 0.04);
  EXPECT_FALSE(o.HRO());
  EXPECT_FALSE(o.LifeSpan());
  EXPECT_EQ(o.ECAS(), 3e6);
  EXPECT_FALSE(panel->nmbLifeSpan->isEnabled());
  // The disabled box still holds 25 as its value; only the record's life span is emptied.
  EXPECT_EQ(ValueOf(panel->nmbLifeSpan), 25.0);
  EXPECT_EQ(panel->cboTraficClass->currentIndex(), -1);
  // The motorway class above 50000 has no upper bound, so DJMAMax stays empty, and its row sets
  // HRO.
  EXPECT_EQ(panel->cboTraficClass->itemText(2), QStringLiteral("supérieur à 50000"));
  Choose(panel->cboTraficClass, QStringLiteral("supérieur à 50000"));
  EXPECT_EQ(o.TraficClass(), QStringLiteral("gt50000"));
  EXPECT_FALSE(o.DJMAMax());
  EXPECT_TRUE(o.HRO());
  // The delivered database holds no class the panel would refuse, so no message is shown.
  EXPECT_TRUE(messages.empty());
}

// One user step with the exact number of each event it must raise.
struct Action {
  const char* what;
  std::function<void()> act;
  int ecasChanges;
  int objectivesChanges;
};

// The steps run in order and each depends on the state the previous ones left: the window taken by
// "tool on" is the one typed into later.
TEST_F(ObjectivesPanelTest, EachUserActionRaisesItsEvents) {
  Start();
  frmECAS* window = nullptr;
  const Action actions[] = {
      {"road type", [&] { Choose(panel->cboRoadType, kNational); }, 0, 1},
      // The life-span box shows the class's 25 years first, then the choice itself.
      {"class", [&] { Choose(panel->cboTraficClass, kClass2000); }, 0, 2},
      {"class of the same life", [&] { Choose(panel->cboTraficClass, QStringLiteral("inférieur à 2000")); }, 0, 1},
      {"the same class again", [&] { Choose(panel->cboTraficClass, QStringLiteral("inférieur à 2000")); }, 0, 1},
      {"ECAS typed", [&] { Type(panel->nmbECAS, QStringLiteral("2,5")); }, 1, 0},
      {"life typed", [&] { Type(panel->nmbLifeSpan, QStringLiteral("30")); }, 0, 1},
      {"deferred asphalt typed", [&] { Type(panel->nmbBB_differed, QStringLiteral("40")); }, 0, 1},
      // The window calculates once set up, then the check box's own event.
      {"tool on", [&] { Click(panel->chkECAS); window = panel->TrafficWindow(); }, 2, 0},
      {"life typed in the window", [&] { Type(window->nmbLifeSpan, QStringLiteral("20")); }, 1, 1},
      {"count typed in the window", [&] { Type(window->nmbCountingTrafic, QStringLiteral("1200")); }, 1, 0},
      {"tool off", [&] { Click(panel->chkECAS); }, 1, 0},
      {"tool on again", [&] { Click(panel->chkECAS); }, 1, 0},
      // The window's life becomes Empty: the panel's box is only disabled.
      {"road type in tool mode", [&] { Choose(panel->cboRoadType, QStringLiteral("Autoroute")); }, 1, 1},
      {"class in tool mode", [&] { Choose(panel->cboTraficClass, QStringLiteral("inférieur à 20000")); }, 1, 2},
  };
  // The log is cleared before each step so the counts are per step.
  for (const Action& a : actions) {
    log.Clear();
    a.act();
    // Counts must match exactly, so an extra event raised by any step fails that step by name.
    EXPECT_EQ(log.Count("ECASChange"), a.ecasChanges) << a.what;
    EXPECT_EQ(log.Count("ObjectivesChange"), a.objectivesChanges) << a.what;
  }
  EXPECT_TRUE(messages.empty());
}

// The ÉCAS box is in millions: 2,5 becomes 2500000 in both the panel and the record, while the box
// keeps showing "2,5".
TEST_F(ObjectivesPanelTest, TypedECASIsStoredAsACountAndBoxesKeepTheirLimits) {
  Start();
  Type(panel->nmbECAS, QStringLiteral("2,5"));
  EXPECT_EQ(panel->ECAS(), 2500000.0);
  EXPECT_EQ(Record().ECAS(), 2500000.0);
  EXPECT_EQ(Shown(panel->nmbECAS), QStringLiteral("2,5"));
  EXPECT_TRUE(panel->IsDirty());
  // The deferred asphalt box caps its value: 150 is stored as 100, while 12 is taken as typed.
  Type(panel->nmbBB_differed, QStringLiteral("150"));
  EXPECT_EQ(Record().ParachevementHBB(), 100.0f);
  Type(panel->nmbBB_differed, QStringLiteral("12"));
  EXPECT_EQ(Record().ParachevementHBB(), 12.0f);
}

// A keypad period press must type the French comma, so "1", keypad ".", "2" reads "1,2".
TEST_F(ObjectivesPanelTest, KeypadDecimalKeyTypesTheFrenchSeparator) {
  Start();
  QLineEdit* t = panel->nmbECAS->TextBox();
  t->setFocus();
  t->selectAll();
  QTest::keyClick(t, Qt::Key_1);
  QTest::sendKeyEvent(QTest::Press, t, Qt::Key_Period, QStringLiteral("."), Qt::KeypadModifier);
  QTest::keyClick(t, Qt::Key_2);
  EXPECT_EQ(t->text(), QStringLiteral("1,2"));
  // Return commits the text: 1,2 millions becomes 1200000.
  QTest::keyClick(t, Qt::Key_Return);
  EXPECT_EQ(panel->ECAS(), 1200000.0);
}

// SelText reads the selection of the box that has focus, and setSelText replaces that selection,
// here all of "2,5" by "4".
TEST_F(ObjectivesPanelTest, SelectedTextOfTheActiveBox) {
  Start();
  Type(panel->nmbECAS, QStringLiteral("2,5"));
  panel->nmbECAS->TextBox()->setFocus();
  panel->nmbECAS->TextBox()->selectAll();
  EXPECT_EQ(panel->SelText(), QStringLiteral("2,5"));
  panel->setSelText(QStringLiteral("4"));
  EXPECT_EQ(panel->nmbECAS->TextBox()->text(), QStringLiteral("4"));
}

// ---- Tool mode ----------------------------------------------------------------------------

TEST_F(ObjectivesPanelTest, ToolModeLocksTheBoxesAndKeepsTheLastECAS) {
  Start();
  ChooseNational();
  Click(panel->chkECAS);
  frmECAS* window = panel->TrafficWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible()) << "created hidden";
  EXPECT_TRUE(window->IsSetUp());
  EXPECT_TRUE(Record().UseECASTool());
  EXPECT_TRUE(panel->chkECAS->isChecked());
  EXPECT_TRUE(panel->cmdECAS->isEnabled());
  for (NumBox* box : {panel->nmbECAS, panel->nmbLifeSpan}) {
    EXPECT_TRUE(box->Locked());
    // Locked boxes must carry this exact background value; unlocked ones go back to 0xFFFFFF
    // below.
    EXPECT_EQ(box->BackColor(), static_cast<std::int32_t>(0x8000000Fu));
  }
  EXPECT_TRUE(panel->nmbLifeSpan->toolTip().startsWith(QStringLiteral("Modifiable dans l'outil ECAS")));
  EXPECT_EQ(window->GetLifeSpan(), 25.0) << "the class's life handed over";
  // A new window starts with its project year two years after its counting year.
  EXPECT_EQ(window->Tool()->ProjectYear() - window->Tool()->CountingYear(), 2);

  Click(panel->cmdECAS);
  EXPECT_TRUE(window->isVisible());
  // The factor option at index 2 takes the factor typed in nmbTF.
  Click(window->optTF[2]);
  Type(window->nmbTF, QStringLiteral("1,5"));
  Type(window->nmbCountingTrafic, QStringLiteral("1000"));
  Type(window->nmbFractVL, QStringLiteral("10"));
  const std::optional<double> ecas = window->GetECAS();
  ASSERT_TRUE(ecas);
  // Typing in the window recomputes the ÉCAS at once: the panel holds the same count, and its box
  // shows it divided by 1e6.
  EXPECT_EQ(panel->ECAS(), ecas);
  EXPECT_EQ(ValueOf(panel->nmbECAS), *ecas / 1e6);
  Click(window->cmdOK);

  Click(panel->chkECAS);
  EXPECT_FALSE(Record().UseECASTool());
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(panel->cmdECAS->isEnabled());
  for (NumBox* box : {panel->nmbECAS, panel->nmbLifeSpan}) {
    EXPECT_FALSE(box->Locked());
    EXPECT_EQ(box->BackColor(), 0xFFFFFF);
  }
  EXPECT_TRUE(panel->nmbLifeSpan->toolTip().startsWith(QStringLiteral("Voir le guide")));
  // Leaving tool mode does not reset the design traffic to the box's old value; the last computed
  // count stays.
  EXPECT_EQ(panel->ECAS(), ecas) << "the last computed ÉCAS stays";

  Click(panel->chkECAS);
  // The window is not rebuilt, so its typed inputs come back with it.
  EXPECT_EQ(panel->TrafficWindow(), window) << "the same window, with its inputs";
  EXPECT_EQ(panel->ECAS(), ecas);
  EXPECT_TRUE(messages.empty());
}

// In tool mode a new road type empties the window's life too, and the tool box stays disabled
// until a class is chosen; the regional class 1000 to 2500 then hands over 20 years.
TEST_F(ObjectivesPanelTest, ToolModeRoadTypeWithoutClassEmptiesTheLife) {
  Start();
  ChooseNational();
  Click(panel->chkECAS);
  Choose(panel->cboRoadType, QStringLiteral("Route régionale"));
  EXPECT_FALSE(panel->TrafficWindow()->GetLifeSpan());
  EXPECT_FALSE(Record().LifeSpan());
  EXPECT_FALSE(panel->nmbLifeSpan->isEnabled());
  EXPECT_FALSE(panel->chkECAS->isEnabled());
  Choose(panel->cboTraficClass, QStringLiteral("entre 1000 et 2500"));
  EXPECT_EQ(panel->TrafficWindow()->GetLifeSpan(), 20.0);
  EXPECT_TRUE(panel->chkECAS->isEnabled());
  EXPECT_EQ(Shown(panel->nmbLifeSpan), QStringLiteral("20"));
}

// Saving clears the modified state; in tool mode the window's unsaved input makes the panel
// modified too, and a save clears both.
TEST_F(ObjectivesPanelTest, IsDirtyFollowsTheEditsTheSaveAndTheWindow) {
  Start();
  EXPECT_FALSE(panel->IsDirty());
  ChooseNational();
  EXPECT_TRUE(panel->IsDirty());
  ASSERT_TRUE(panel->XMLSave());
  EXPECT_FALSE(panel->IsDirty());
  Click(panel->chkECAS);
  ASSERT_TRUE(panel->XMLSave());
  EXPECT_FALSE(panel->IsDirty());
  Type(panel->TrafficWindow()->nmbCountingTrafic, QStringLiteral("1500"));
  EXPECT_TRUE(panel->TrafficWindow()->IsDirty());
  EXPECT_TRUE(panel->IsDirty()) << "the window's unsaved input counts in tool mode";
  ASSERT_TRUE(panel->XMLSave());
  EXPECT_FALSE(panel->IsDirty());
  EXPECT_FALSE(panel->TrafficWindow()->IsDirty());
}

// A queued call posted before the click must not run during it, which would happen if the tool
// handler processed pending events; it runs only at the explicit processEvents.
TEST_F(ObjectivesPanelTest, NoEventIsProcessedInsideTheToolHandler) {
  Start();
  ChooseNational();
  bool ran = false;
  QMetaObject::invokeMethod(qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
  Click(panel->chkECAS);
  ASSERT_NE(panel->TrafficWindow(), nullptr);
  EXPECT_FALSE(ran) << "a waiting event ran inside the click";
  QApplication::processEvents();
  EXPECT_TRUE(ran);
}

// The window's truck type table exists once the tool is on; ProjectClose deletes the window and
// drops all three tables with the window's suffix.
TEST_F(ObjectivesPanelTest, UnloadingDropsTheWindowsTables) {
  Start();
  ChooseNational();
  Click(panel->chkECAS);
  EXPECT_FALSE(core::FindTable(conn, QStringLiteral("ClassesVL7")).isEmpty());
  panel->ProjectClose();
  EXPECT_EQ(panel->TrafficWindow(), nullptr);
  for (const char* table : {"ClassesVL7", "ObjectifsTrafic7", "ObjectifsRoute7"})
    EXPECT_TRUE(core::FindTable(conn, QString::fromLatin1(table)).isEmpty()) << table;
}

// ---- Classes the design methods would refuse ---------------------------------------------

// Road type 1 with one sound class and classes of refused objectives.
const QString kOddClasses = QStringLiteral(
    "INSERT INTO TrdTypeRoute (TypeRoute, NomTypeRoute) VALUES (1, 'Route A');"
    "INSERT INTO ObjectifsRoute (TypeRoute, ClasseDJMA, DJMAMin, DJMAMax, DureeVie, hadmis, PSIi, PSIf, So, R, FR, "
    "HRO, Vitesse) VALUES (1, 'lt', 0, 1000, 20, 0.05, 4.2, 2.5, 0.45, 1.0, 0.9, 0, 90);"
    "INSERT INTO ObjectifsRoute (TypeRoute, ClasseDJMA, DJMAMin, DJMAMax, DureeVie, hadmis, PSIi, PSIf, So, R, FR, "
    "HRO, Vitesse) VALUES (1, 'eq', 1000, 2000, 20, 0.05, 2.0, 2.5, 0.45, 0.9, 0.9, 0, 90);"
    "INSERT INTO ObjectifsRoute (TypeRoute, ClasseDJMA, DJMAMin, DJMAMax, DureeVie, hadmis, PSIi, PSIf, So, R, FR, "
    "HRO, Vitesse) VALUES (1, 'eq', 2000, 3000, 0, 0.05, 4.2, 2.5, 0.45, 0.9, 0.9, 0, 90);"
    "INSERT INTO ObjectifsRoute (TypeRoute, ClasseDJMA, DJMAMin, DJMAMax, DureeVie, hadmis, PSIi, PSIf, So, R, FR, "
    "HRO, Vitesse) VALUES (1, 'eq', 3000, 4000, 20, 0.05, 4.2, 2.5, -0.1, 0.9, -1, 0, 90);"
    "INSERT INTO ObjectifsRoute (TypeRoute, ClasseDJMA, DJMAMin, DJMAMax, DureeVie, hadmis, PSIi, PSIf, So, R, FR, "
    "HRO, Vitesse) VALUES (1, 'zz', 4000, 5000, 20, 0.05, 4.2, 2.5, 0.45, 0.9, 0.9, 0, 90);"
    "INSERT INTO ObjectifsRoute (TypeRoute, ClasseDJMA, DJMAMin, DJMAMax, DureeVie, hadmis, PSIi, PSIf, So, R, FR, "
    "HRO, Vitesse) VALUES (1, 'eq', 4100, 4200, 20, 0, 4.2, 2.5, 0.45, 0.9, 0.9, 0, 90);"
    "INSERT INTO ObjectifsRoute (TypeRoute, ClasseDJMA, DJMAMin, DJMAMax, DureeVie, hadmis, PSIi, PSIf, So, R, FR, "
    "HRO, Vitesse) VALUES (1, 'eq', 4200, 4300, 20, 0.05, 4.2, 2.5, 1e30, 0.9, 0.9, 0, 90);"
    "INSERT INTO ObjectifsRoute (TypeRoute, ClasseDJMA, DJMAMin, DJMAMax, DureeVie, hadmis, PSIi, PSIf, So, R, FR, "
    "HRO, Vitesse) VALUES (1, 'eq', 4300, 4400, 20, 0.05, 4.2, 2.5, 0.45, 0.9, 1e30, 0, 90);"
    "INSERT INTO ObjectifsRoute (TypeRoute, ClasseDJMA, DJMAMin, DJMAMax, DureeVie, hadmis, PSIi, PSIf, So, R, FR, "
    "HRO, Vitesse) VALUES (1, 'eq', 4400, 4500, 20, 0.05, 4.2, 2.5, 0.45, 0.9, 0.9, 0, 200);"
    "INSERT INTO ObjectifsRoute (TypeRoute, ClasseDJMA, DJMAMin, DJMAMax, DureeVie, hadmis, PSIi, PSIf, So, R, FR, "
    "HRO, Vitesse) VALUES (1, 'gt', 5000, NULL, 20, 0.05, 4.2, 2.5, 0.45, 0.9, 0.9, -1, 90)");

// Calls the base fixture directly, skipping ObjectivesPanelTest::SetUp, so the delivered database
// is not opened and OpenOwn supplies these rows instead; TearDown is inherited unchanged.
class OddClasses : public ObjectivesPanelTest {
 protected:
  void SetUp() override {
    objectives_test::Fixture::SetUp();
    OpenOwn(kOddClasses);
    panel = Make();
  }
};

// One class text to choose and a part of the message its refusal must show.
struct Refused {
  const char* item;
  const char* reason;  // in the message; empty when the class is taken
};

// Of the ten rows of road type 1, 'lt' is left out with a message because its R of 1.0 is outside
// 0.5 to 0.999, and 'zz' is left out silently, leaving 8 items.
TEST_F(OddClasses, ClassOfRefusedObjectivesIsTakenAsNoClass) {
  Start();
  // Start's own messages are dropped so that only the road type choice's message is counted.
  messages.clear();
  Choose(panel->cboRoadType, QStringLiteral("Route A"));
  // A row of a kind no key can name is not offered; nor is one whose reliability the
  // AASHTO box cannot show, which the user is told of.
  EXPECT_EQ(panel->cboTraficClass->count(), 8);
  EXPECT_EQ(panel->cboTraficClass->findText(QStringLiteral("entre 4000 et 5000")), -1);
  EXPECT_EQ(panel->cboTraficClass->findText(QStringLiteral("inférieur à 1000")), -1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("« lt » : la fiabilité R (1) doit être de 0,5 à 0,999")))
      << messages[0].text.toStdString();
  // Each class except the last holds one value the design methods refuse: row 1000 to 2000 has
  // PSIi 2.0 below its PSIf 2.5, row 2000 to 3000 a life of 0, row 3000 to 4000 a negative So.
  const Refused cases[] = {
      {"entre 1000 et 2000", "PSIi"},
      {"entre 2000 et 3000", "la durée de vie"},
      {"entre 3000 et 4000", "So"},
      // What the modules take besides: an admissible heave, So, FR and a speed within
      // their boxes and rules, as the objectives never keep what the modules refuse.
      {"entre 4100 et 4200", "le soulèvement admissible (0 m)"},
      {"entre 4200 et 4300", "l'écart type So (1E+30) doit être d'au plus 1"},
      {"entre 4300 et 4400", "le facteur FR (1E+30) doit être d'au plus 10"},
      {"entre 4400 et 4500", "la vitesse (200 km/h) doit être de 25 à 100 km/h"},
      {"supérieur à 5000", ""},
  };
  // Each case starts with cleared messages and log; a refused class still raises at least one
  // ObjectivesChange and leaves the record as no class, with hadmis back at 0.04 and no combo
  // selection.
  for (const Refused& c : cases) {
    messages.clear();
    log.Clear();
    Choose(panel->cboTraficClass, QString::fromUtf8(c.item));
    EXPECT_EQ(log.Count("ObjectivesChange") >= 1, true) << c.item;
    if (*c.reason) {
      ASSERT_EQ(messages.size(), 1u) << c.item;
      EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8(c.reason))) << messages[0].text.toStdString();
      EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8(c.item))) << messages[0].text.toStdString();
      EXPECT_FALSE(Record().TraficClass()) << c.item;
      EXPECT_FALSE(Record().R()) << c.item;
      EXPECT_FALSE(Record().LifeSpan()) << c.item;
      EXPECT_EQ(Record().hadmis(), 0.04) << c.item;
      EXPECT_EQ(panel->cboTraficClass->currentIndex(), -1) << c.item;
    } else {
      EXPECT_TRUE(messages.empty()) << c.item;
      EXPECT_EQ(Record().TraficClass(), QStringLiteral("gt5000"));
    }
  }
}

// ---- Host relays --------------------------------------------------------------------------

TEST_F(ObjectivesPanelTest, HostHandsTheObjectivesToTheOtherPanels) {
  // Every panel but the objectives one is a fake that logs the calls it receives; a null
  // objectives entry leaves the program's own panel in the editor.
  fakes::Panels fakes;
  PanelFactory factory = fakes.Factory();
  factory.objectives = nullptr;  // the program's objectives panel
  const PanelFactory previous = setPanelFactory(factory);
  {
    ctlProject editor;
    ASSERT_TRUE(editor.ProjectNew(conn, kWindow));
    auto* objectives = qobject_cast<ctlObjectives*>(Widgets(editor).ctlObjectives1);
    ASSERT_NE(objectives, nullptr);
    editor.show();
    fakes.log.Clear();
    Choose(objectives->cboRoadType, kNational);
    // The log is cleared after the road type so only the relays caused by the class choice are
    // checked.
    fakes.log.Clear();
    Choose(objectives->cboTraficClass, kClass2000);
    const auto aashto = fakes.log.Only("AASHTO.SetParameters");
    ASSERT_FALSE(aashto.empty());
    // The last parameter call carries the class's values: life 25, PSIi 4.2, PSIf 2.5, So 0.45, R
    // 0.9 and speed 90.
    EXPECT_EQ(aashto.back(), "AASHTO.SetParameters(25,4.2,2.5,0.45,0.9,90,0)");
    EXPECT_FALSE(fakes.log.Only("GelVRX.FR=0.95").empty());
    EXPECT_FALSE(fakes.log.Only("SSR.FR=0.95").empty());
    EXPECT_FALSE(fakes.log.Only("SSR.hadmis=").empty());
    EXPECT_FALSE(fakes.log.Only("Climate.DefaultPeriod=12").empty());
    fakes.log.Clear();
    Type(objectives->nmbECAS, QStringLiteral("2,5"));
    // Typing 2,5 relays exactly one ÉCAS entry, the count 2500000 rather than the box's millions.
    EXPECT_EQ(fakes.log.Only("AASHTO.ECAS"), (std::vector<std::string>{"AASHTO.ECAS=2500000"}));
    editor.ProjectClose();
  }
  setPanelFactory(previous);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ObjectivesPanelTest, DesignPanelsTakeTheObjectivesAndTheToolsTraffic) {
  // This option makes the frost design panel active, which the assertion below requires before FR
  // can be checked.
  WriteIni("[OPTIONS]\nGel1994=OUI\n");
  ctlProject editor;
  ASSERT_TRUE(editor.ProjectNew(conn, kWindow));
  auto* objectives = qobject_cast<ctlObjectives*>(Widgets(editor).ctlObjectives1);
  auto* aashto = qobject_cast<ctlAASHTOui*>(Widgets(editor).ctlAASHTOui1);
  auto* frost = qobject_cast<ctlGelVRXui*>(Widgets(editor).ctlGelVRXui1);
  ASSERT_TRUE(objectives && aashto && frost);
  ASSERT_TRUE(frost->Activated());
  editor.show();
  Choose(objectives->cboRoadType, kNational);
  Choose(objectives->cboTraficClass, kClass2000);
  ASSERT_NE(aashto->Design(), nullptr);
  // The record keeps floats, so the design panels hold 0.9f widened to double, which differs from
  // the double 0.9.
  EXPECT_EQ(aashto->Design()->R(), static_cast<double>(0.9f));
  EXPECT_EQ(aashto->Design()->So(), static_cast<double>(0.45f));
  EXPECT_EQ(aashto->Speed(), std::int16_t{90});
  EXPECT_EQ(frost->FR(), static_cast<double>(0.95f));
  Type(objectives->nmbECAS, QStringLiteral("2,5"));
  EXPECT_EQ(aashto->ECAS(), 2500000.0);

  // Once tool mode is on, each typed window input reaches the AASHTO panel as the window's
  // computed ÉCAS.
  Click(objectives->chkECAS);
  frmECAS* window = objectives->TrafficWindow();
  Click(window->optTF[2]);
  Type(window->nmbTF, QStringLiteral("1,5"));
  Type(window->nmbCountingTrafic, QStringLiteral("3000"));
  Type(window->nmbFractVL, QStringLiteral("10"));
  ASSERT_TRUE(window->GetECAS());
  EXPECT_EQ(aashto->ECAS(), window->GetECAS());
  editor.ProjectClose();
  // The message text is only streamed when the expectation fails, and then messages holds at least
  // one entry.
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
}

// ---- Project file -------------------------------------------------------------------------

TEST_F(ObjectivesPanelTest, TypedProjectReopensWithTheSameRecordListsAndECAS) {
  Start();
  ChooseNational();
  Type(panel->nmbECAS, QStringLiteral("2,5"));
  Type(panel->nmbBB_differed, QStringLiteral("40"));
  const auto record = Fields(Record());
  const auto shown = State(*panel);

  ctlObjectives* reopened = SaveAndReopen();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(Fields(*reopened->ObjectivesData()), record);
  reopened->show();
  EXPECT_EQ(State(*reopened), shown);
  EXPECT_FALSE(reopened->IsDirty());
  EXPECT_EQ(reopened->ECAS(), 2500000.0);
  EXPECT_TRUE(XmlSelectSingleNode(saved, "Objectifs/OutilECAS").isNull());
  // The selection stores the class key, not the text the box shows.
  EXPECT_EQ(XmlReadValue(saved, "Objectifs/Selection/ClasseTrafic", "", "?"), "eq2000to5000");
  // Numbers in the file use a dot, unlike the comma the boxes show.
  EXPECT_EQ(XmlReadValue(saved, "Objectifs/Selection/hadmis", "", "?"), "0.04");
  EXPECT_EQ(XmlReadValue(saved, "Objectifs/ObjectifsRouteRS", "NomTypeRoute", "?"), kNational);
  // Reading may raise ObjectivesChange, but never an ECASChange.
  EXPECT_TRUE(log.events.empty() || log.Count("ECASChange") == 0) << "reading raises no ECASChange of its own";
  EXPECT_TRUE(messages.empty());
}

// A tool project must reopen with the same record, panel, window state and ÉCAS, with the window
// hidden and nothing left modified.
TEST_F(ObjectivesPanelTest, ToolProjectReopensWithTheSameWindowAndECAS) {
  Start();
  ChooseNational();
  EnterToolProject();
  frmECAS* window = panel->TrafficWindow();
  ASSERT_TRUE(window->GetECAS());
  EXPECT_EQ(window->Tool()->Direction(2).NbLanes(), 2);
  const auto record = Fields(Record());
  const auto shown = State(*panel);
  const auto tool = State(*window);

  log.Clear();
  const std::optional<QDomDocument> doc = panel->XMLSave();
  ASSERT_TRUE(doc);
  // Saving in tool mode first makes the window recalculate, which raises exactly one ECASChange
  // before the section is written.
  EXPECT_EQ(log.Count("ECASChange"), 1) << "the window calculates before the section is written";
  saved = Reparsed(*doc);
  ctlObjectives* reopened = Make();
  ASSERT_TRUE(reopened->XMLLoad(conn, kWindow + 1, saved, QStringLiteral("1.0")));
  reopened->show();
  EXPECT_EQ(Fields(*reopened->ObjectivesData()), record);
  EXPECT_EQ(State(*reopened), shown);
  ASSERT_NE(reopened->TrafficWindow(), nullptr);
  EXPECT_FALSE(reopened->TrafficWindow()->isVisible());
  EXPECT_EQ(State(*reopened->TrafficWindow()), tool);
  EXPECT_EQ(reopened->ECAS(), window->GetECAS());
  EXPECT_FALSE(reopened->IsDirty());
  EXPECT_TRUE(messages.empty());
}

// With no road type the file has no objectives rows and an empty TypeRoute, yet the typed 3,2
// millions and the 25 of deferred asphalt come back.
TEST_F(ObjectivesPanelTest, ProjectWithoutRoadTypeKeepsItsTypedECAS) {
  Start();
  Type(panel->nmbECAS, QStringLiteral("3,2"));
  Type(panel->nmbBB_differed, QStringLiteral("25"));
  const std::optional<QDomDocument> doc = panel->XMLSave();
  ASSERT_TRUE(doc);
  EXPECT_FALSE(panel->IsDirty()) << "saved, the project is no longer modified";
  EXPECT_TRUE(XmlSelectSingleNode(*doc, "Objectifs/ObjectifsRouteRS").isNull());
  EXPECT_EQ(XmlReadValue(*doc, "Objectifs/Selection/TypeRoute", "", "?"), "");
  saved = Reparsed(*doc);
  ctlObjectives* reopened = Make();
  ASSERT_TRUE(reopened->XMLLoad(conn, kWindow + 1, saved, QStringLiteral("1.0")));
  EXPECT_EQ(reopened->ECAS(), 3200000.0);
  EXPECT_EQ(reopened->ObjectivesData()->ParachevementHBB(), 25.0f);
  EXPECT_FALSE(reopened->ObjectivesData()->RoadType());
  EXPECT_EQ(reopened->cboRoadType->currentIndex(), -1);
  EXPECT_FALSE(reopened->IsDirty());
}

// The file's rows of the chosen road type replace the database's in the new project's table, while
// rows of other road types keep the database's values.
TEST_F(ObjectivesPanelTest, FileRowsOfTheRoadTypeReplaceTheDatabasesInTheProject) {
  Start();
  ChooseNational();
  const std::optional<QDomDocument> doc = panel->XMLSave();
  ASSERT_TRUE(doc);
  saved = Reparsed(*doc);
  // The file's national class 2000-5000 has a life of 27 years.
  const QDomElement recordset = XmlSelectSingleNode(saved, "Objectifs/ObjectifsRouteRS/RS/*").toElement();
  const QDomElement data = recordset.firstChildElement().nextSiblingElement();  // after the schema
  bool changed = false;
  for (QDomElement row = data.firstChildElement(); !row.isNull(); row = row.nextSiblingElement()) {
    if (row.attribute("DJMAMin") == "2000" && row.attribute("DJMAMax") == "5000") {
      row.setAttribute("DureeVie", "27");
      changed = true;
    }
  }
  ASSERT_TRUE(changed);
  ctlObjectives* reopened = Make();
  ASSERT_TRUE(reopened->XMLLoad(conn, kWindow + 1, saved, QStringLiteral("1.0")));
  const core::RowSet national = core::SelectRoadObjective(conn, kWindow + 1, std::int16_t{2}, QStringLiteral("eq2000to5000"));
  EXPECT_EQ(national.Value(0, "DureeVie").toDouble(), 27.0);
  const core::RowSet regional = core::SelectRoadObjective(conn, kWindow + 1, std::int16_t{3}, QStringLiteral("eq1000to2500"));
  // The regional class keeps the database's 20 years since the file holds only the national road's
  // rows.
  EXPECT_EQ(regional.Value(0, "DureeVie").toDouble(), 20.0);
  // The record keeps the values the file chose; a new choice takes the file's rows.
  EXPECT_EQ(reopened->ObjectivesData()->LifeSpan(), 25.0f);
  reopened->show();
  Choose(reopened->cboTraficClass, QStringLiteral("inférieur à 2000"));
  Choose(reopened->cboTraficClass, kClass2000);
  EXPECT_EQ(reopened->ObjectivesData()->LifeSpan(), 27.0f);
}

// A file whose selection cannot be read brings none of its rows into the project either.
TEST_F(ObjectivesPanelTest, ASelectionThatCannotBeReadLeavesTheProjectsRowsAsTheyWere) {
  // The file's row is given 27 years and its speed a word; the load must refuse the file at the
  // speed and leave the new window's rows at the database's value.
  Start();
  ChooseNational();
  const std::optional<QDomDocument> doc = panel->XMLSave();
  ASSERT_TRUE(doc);
  QDomDocument damaged = Reparsed(*doc);
  const QDomElement recordset = XmlSelectSingleNode(damaged, "Objectifs/ObjectifsRouteRS/RS/*").toElement();
  const QDomElement data = recordset.firstChildElement().nextSiblingElement();  // after the schema
  for (QDomElement row = data.firstChildElement(); !row.isNull(); row = row.nextSiblingElement())
    if (row.attribute("DJMAMin") == "2000" && row.attribute("DJMAMax") == "5000") row.setAttribute("DureeVie", "27");
  QDomElement speed = XmlSelectSingleNode(damaged, "Objectifs/Selection/Vitesse").toElement();
  ASSERT_FALSE(speed.isNull());
  speed.firstChild().setNodeValue("vite");
  // The comparison value is read from the first project's rows, window kWindow, which the first
  // project took from the database.
  const double database =
      core::SelectRoadObjective(conn, kWindow, std::int16_t{2}, QStringLiteral("eq2000to5000")).Value(0, "DureeVie").toDouble();
  ASSERT_NE(database, 27.0);

  messages.clear();
  ctlObjectives* reopened = Make();
  EXPECT_FALSE(reopened->XMLLoad(conn, kWindow + 1, damaged, QStringLiteral("1.0")));
  ASSERT_EQ(messages.size(), 1u);
  // The single message must name the element path that failed.
  EXPECT_TRUE(messages[0].text.contains("Objectifs/Selection/Vitesse")) << messages[0].text.toStdString();
  const core::RowSet national =
      core::SelectRoadObjective(conn, kWindow + 1, std::int16_t{2}, QStringLiteral("eq2000to5000"));
  EXPECT_EQ(national.Value(0, "DureeVie").toDouble(), database);
  EXPECT_FALSE(reopened->ObjectivesData()->RoadType());
  EXPECT_FALSE(reopened->ObjectivesData()->LifeSpan());
}

// The rows of a file join the project's by their bounds, and a class is found again by
// them: a row whose bound no class can have refuses the file, naming the row and the bound,
// rather than offering a class that reads "entre -9223372036854775808 et 5000".
TEST_F(ObjectivesPanelTest, ClassRowsOfAFileWithBoundsNoClassCanHaveAreRefusedNamingThem) {
  Start();
  ChooseNational();
  const std::optional<QDomDocument> doc = panel->XMLSave();
  ASSERT_TRUE(doc);
  const struct {
    const char* column;
    const char* value;
    const char* named;  // besides the element
  } cases[] = {
      {"DJMAMin", "-1e30", "DJMAMin"},
      {"DJMAMin", "-1", "DJMAMin"},
      {"DJMAMin", "2000.5", "DJMAMin"},
      {"DJMAMin", "deux mille", "DJMAMin"},
      // Bounds the other way round: "entre 9000 et 5000" is no class.
      {"DJMAMax", "4999", "DJMAMin (5000) dépasse DJMAMax (4999)"},
      // A reliability the AASHTO box cannot show, which the program never writes.
      {"R", "0.99999", "la fiabilité R (0,99999)"},
  };
  for (const auto& c : cases) {
    QDomDocument damaged = Reparsed(*doc);
    const QDomElement recordset = XmlSelectSingleNode(damaged, "Objectifs/ObjectifsRouteRS/RS/*").toElement();
    const QDomElement data = recordset.firstChildElement().nextSiblingElement();  // after the schema
    for (QDomElement row = data.firstChildElement(); !row.isNull(); row = row.nextSiblingElement())
      if (row.attribute("DJMAMin") == "5000") row.setAttribute(c.column, c.value);
    messages.clear();
    ctlObjectives* reopened = Make();
    EXPECT_FALSE(reopened->XMLLoad(conn, kWindow + 1, damaged, QStringLiteral("1.0"))) << c.value;
    ASSERT_EQ(messages.size(), 1u) << c.value;
    EXPECT_TRUE(messages[0].text.contains("Objectifs/ObjectifsRouteRS")) << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8(c.named))) << messages[0].text.toStdString();
  }
}

// One element of the file's selection to damage, whether the file must still load, and a part of
// the single message expected.
struct BadSelection {
  const char* element;
  const char* value;  // nullptr: the element is removed
  bool reads;
  const char* named;  // what a message names; nullptr: no message
};

// Each case damages one selection element in a fresh copy; a case that reads and names something
// must open with no class, no life and no combo selection.
TEST_F(ObjectivesPanelTest, FileSelectionValuesAreCheckedAsTheBoxesAndMethodsWould) {
  Start();
  ChooseNational();
  Type(panel->nmbBB_differed, QStringLiteral("40"));
  const std::optional<QDomDocument> doc = panel->XMLSave();
  ASSERT_TRUE(doc);
  const BadSelection cases[] = {
      {"BB_Differed", "150", false, "Objectifs/Selection/BB_Differed"},
      {"BB_Differed", nullptr, true, nullptr},
      // A design traffic is never below 0; 0 and none are a project's own.
      {"ECAS", "-1", false, "Objectifs/Selection/ECAS"},
      {"ECAS", "0", true, nullptr},
      {"ECAS", "", true, nullptr},
      {"UtiliserOutilECAS", "", false, "Objectifs/Selection/UtiliserOutilECAS"},
      {"HRO", nullptr, false, "Objectifs/Selection/HRO"},
      {"DureeVie", "vingt", false, "Objectifs/Selection/DureeVie"},
      {"Vitesse", nullptr, false, "Objectifs/Selection/Vitesse"},
      // What the modules take is held to what they accept, the file refused naming the
      // element before any of them computes with it.
      {"DureeVie", "0", false, "Objectifs/Selection/DureeVie"},
      {"DureeVie", "101", false, "Objectifs/Selection/DureeVie"},
      {"hadmis", "0", false, "Objectifs/Selection/hadmis"},
      {"hadmis", "-0.04", false, "Objectifs/Selection/hadmis"},
      {"FR", "1e30", false, "Objectifs/Selection/FR"},
      {"So", "1e30", false, "Objectifs/Selection/So"},
      {"Vitesse", "200", false, "Objectifs/Selection/Vitesse"},
      // A speed is held to its bounds before it is rounded to whole km/h.
      {"Vitesse", "24.9", false, "Objectifs/Selection/Vitesse"},
      {"Vitesse", "100.1", false, "Objectifs/Selection/Vitesse"},
      // The serviceability indices lie on their scale of 0 to 5, as the AASHTO boxes take
      // them.
      {"PSIi", "5.5", false, "Objectifs/Selection/PSIi"},
      {"PSIf", "-1", false, "Objectifs/Selection/PSIf"},
      // The reliability the AASHTO box shows, 50 to 99.9 %: beyond, the design would
      // compute as if it were 50 %.
      {"R", "1.5", false, "Objectifs/Selection/R"},
      {"R", "0.99999", false, "Objectifs/Selection/R"},
      {"R", "0.999", true, nullptr},
      // Objectives the design methods would refuse open as no class, with a message.
      {"PSIf", "4.5", true, "PSIi"},
      // A class whose row neither the database nor the file holds.
      {"ClasseTrafic", "eq2000to4000", true, "« eq2000to4000 » de l'élément « Objectifs/Selection/ClasseTrafic »"},
      // A road type the database does not offer.
      {"TypeRoute", "9", true, "clé 9 de l'élément « Objectifs/Selection/TypeRoute »"},
  };
  for (const BadSelection& c : cases) {
    QDomDocument d = Reparsed(*doc);
    QDomElement e = XmlSelectSingleNode(d, QStringLiteral("Objectifs/Selection/") + c.element).toElement();
    ASSERT_FALSE(e.isNull()) << c.element;
    // A null value removes the element; an empty string leaves it with no text at all.
    if (!c.value) {
      e.parentNode().removeChild(e);
    } else {
      while (e.hasChildNodes()) e.removeChild(e.firstChild());
      if (*c.value) e.appendChild(d.createTextNode(c.value));
    }
    // Removing the file's rows as well means the key eq2000to4000 can be found neither in the file
    // nor in the database.
    if (std::string(c.element) == "ClasseTrafic") {
      QDomNode rows = XmlSelectSingleNode(d, "Objectifs/ObjectifsRouteRS");
      rows.parentNode().removeChild(rows);
    }
    messages.clear();
    ctlObjectives* reopened = Make();
    EXPECT_EQ(reopened->XMLLoad(conn, kWindow + 1, d, QStringLiteral("1.0")), c.reads) << c.element;
    if (c.named) {
      ASSERT_EQ(messages.size(), 1u) << c.element;
      EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8(c.named))) << messages[0].text.toStdString();
    } else {
      EXPECT_TRUE(messages.empty()) << c.element;
    }
    // A file that still loads after a message opened as no class, with no life span and no class
    // selected.
    if (c.reads && c.named) {
      EXPECT_FALSE(reopened->ObjectivesData()->TraficClass()) << c.element;
      EXPECT_FALSE(reopened->ObjectivesData()->LifeSpan()) << c.element;
      EXPECT_EQ(reopened->cboTraficClass->currentIndex(), -1) << c.element;
    }
    // A file without deferred asphalt reads it as 0.
    if (std::string(c.element) == "BB_Differed" && c.reads) {
      EXPECT_EQ(reopened->ObjectivesData()->ParachevementHBB(), 0.0f);
    }
  }
}

// A file whose traffic tool part cannot be read takes none of the file: the panel that
// opens it is left as the project's opening made it, without the file's selection, tool
// mode or traffic window, and the project's objectives rows are not the file's.
TEST_F(ObjectivesPanelTest, ATrafficSectionThatCannotBeReadTakesNothingOfTheFile) {
  // Each tool value is damaged in a copy whose national row also holds 27 years, so any row taken
  // before the refusal would show in the new window's table.
  Start();
  ChooseNational();
  EnterToolProject();
  const std::optional<QDomDocument> doc = panel->XMLSave();
  ASSERT_TRUE(doc);
  const double rowLife = RowLife(kWindow);
  ASSERT_NE(rowLife, 27.0);

  struct BadToolValue {
    const char* element;
    const char* attribute;  // "": the element's text
    const char* value;
    const char* named;
  };
  // Each case names an element path, an attribute or "" for the element's text, the value written
  // there and what the message must name.
  const BadToolValue cases[] = {
      {"Objectifs/OutilECAS/Selection/Prevision/g", "", "1.5", "OutilECAS/Selection/Prevision/g"},
      {"Objectifs/OutilECAS/Selection/Agressivite/FractVL", "", "abc", "OutilECAS/Selection/Agressivite/FractVL"},
      {"Objectifs/OutilECAS/Selection/Repartition/Direction1", "NbVoies", "4",
       "OutilECAS/Selection/Repartition/Direction1/@NbVoies"},
  };
  for (const BadToolValue& c : cases) {
    QDomDocument damaged = Reparsed(*doc);
    SetFileRowLife(damaged);
    QDomElement e = XmlSelectSingleNode(damaged, QString::fromLatin1(c.element)).toElement();
    ASSERT_FALSE(e.isNull()) << c.element;
    if (*c.attribute) {
      e.setAttribute(QString::fromLatin1(c.attribute), QString::fromLatin1(c.value));
    } else {
      while (e.hasChildNodes()) e.removeChild(e.firstChild());
      e.appendChild(damaged.createTextNode(QString::fromLatin1(c.value)));
    }

    messages.clear();
    ctlObjectives* open = Make();
    EXPECT_FALSE(open->XMLLoad(conn, kWindow + 1, damaged, QStringLiteral("1.0"))) << c.element;
    ASSERT_EQ(messages.size(), 1u) << c.element;
    EXPECT_TRUE(messages[0].text.contains(QString::fromLatin1(c.named))) << messages[0].text.toStdString();
    ExpectNothingTaken(open, rowLife, c.element);
  }
}

// The traffic tool's truck types are taken only with the rest of the file: a
// classification that names a type the file does not list, or a list of types that the
// project's database cannot take (its key column is missing), leaves the opening panel
// as the project's opening made it, and says why.
TEST_F(ObjectivesPanelTest, TruckTypesThatCannotBeTakenTakeNothingOfTheFile) {
  // Builds a tool project with one classified truck type: 120 trucks typed on the row named
  // "Camion porteur 2 essieux", which the file lists as C2E.
  Start();
  ChooseNational();
  EnterToolProject();
  frmECAS* w = panel->TrafficWindow();
  ASSERT_NE(w, nullptr);
  Click(panel->cmdECAS);
  Click(w->cmdTFClassification);
  const frmECAS::TruckRow* c2e = nullptr;
  for (const frmECAS::TruckRow& row : w->TruckRows())
    if (row.lblTruckTypeName->text() == QStringLiteral("Camion porteur 2 essieux")) c2e = &row;
  ASSERT_NE(c2e, nullptr);
  Type(c2e->nmbNbTrucks, QStringLiteral("120"));
  Click(w->cmdBack);
  Click(w->cmdOK);
  const std::optional<QDomDocument> doc = panel->XMLSave();
  ASSERT_TRUE(doc);
  ASSERT_EQ(XmlSelectSingleNode(*doc, "Objectifs/OutilECAS/TypesVLRS").toElement().attribute("TypeVL1"), "C2E");
  // The intact file is first loaded into window kWindow + 2, so a failure below can only come from
  // the damage applied.
  ASSERT_TRUE(Make()->XMLLoad(conn, kWindow + 2, Reparsed(*doc), QStringLiteral("1.0"))) << "the file as saved";
  const double rowLife = RowLife(kWindow);
  ASSERT_NE(rowLife, 27.0);

  // One damage to the saved file and a part of the message that must name it.
  struct Damage {
    const char* what;
    std::function<void(QDomDocument&)> apply;
    const char* said;  ///< a part of the message
  };
  const Damage cases[] = {
      {"a classified type the file does not list",
       [](QDomDocument& d) {
         XmlSelectSingleNode(d, "Objectifs/OutilECAS/Selection/Agressivite/Classification/VL")
             .toElement()
             .setAttribute("TypeVL", "C9E");
       },
       "« C9E »"},
      {"a list of types without its key column",
       [](QDomDocument& d) {
         // The column is declared in the rowset's schema: RS/xml/Schema/ElementType.
         QDomElement type = XmlSelectSingleNode(d, "Objectifs/OutilECAS/TypesVLRS/RS").toElement();
         // Three steps down from RS reach the ElementType whose column declarations are renamed.
         for (int depth = 0; depth < 3; ++depth) type = type.firstChildElement();
         for (QDomElement e = type.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
           if (e.attribute("name") == "TypeVL") e.setAttribute("name", "CleVL");
       },
       "OutilECAS/TypesVLRS/RS/@TypeVL"},
      // The type's factor is the project's default for it, which a count typed later takes.
      {"a listed type's factor beyond what its box takes",
       [](QDomDocument& d) {
         const QDomNodeList rows =
             XmlSelectSingleNode(d, "Objectifs/OutilECAS/TypesVLRS/RS").toElement().elementsByTagName("z:row");
         // The file lists only the one type given a count, C2E.
         ASSERT_EQ(rows.size(), 1);
         rows.at(0).toElement().setAttribute("TF", "1e30");
       },
       "OutilECAS/TypesVLRS/RS, TF du type C2E"},
  };
  for (const Damage& c : cases) {
    QDomDocument damaged = Reparsed(*doc);
    // Each damage is applied to a fresh copy that also holds the 27-year row, so a partial load
    // would show in the rows.
    SetFileRowLife(damaged);
    c.apply(damaged);
    messages.clear();
    ctlObjectives* open = Make();
    EXPECT_FALSE(open->XMLLoad(conn, kWindow + 1, damaged, QStringLiteral("1.0"))) << c.what;
    ASSERT_EQ(messages.size(), 1u) << c.what;
    EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8(c.said))) << messages[0].text.toStdString();
    ExpectNothingTaken(open, rowLife, c.what);
  }
}

// An unknown version, an empty Objectifs section and a tool section in a file not using the tool
// are each refused.
TEST_F(ObjectivesPanelTest, SectionsThatCannotBeReadAreRefused) {
  Start();
  const std::optional<QDomDocument> doc = panel->XMLSave();
  ASSERT_TRUE(doc);
  EXPECT_FALSE(Make()->XMLLoad(conn, kWindow + 1, *doc, QStringLiteral("2.0")));
  QDomDocument empty;
  empty.appendChild(empty.createElement("Objectifs"));
  EXPECT_FALSE(Make()->XMLLoad(conn, kWindow + 1, empty, QStringLiteral("1.0")));
  // A traffic section in a file that does not use the tool.
  QDomDocument tool = Reparsed(*doc);
  // The added element is empty, but its mere presence in a file that does not use the tool is
  // refused with one message naming it.
  tool.documentElement().appendChild(tool.createElement("OutilECAS"));
  messages.clear();
  EXPECT_FALSE(Make()->XMLLoad(conn, kWindow + 1, tool, QStringLiteral("1.0")));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains("Objectifs/OutilECAS"));
}

// The traffic tool's section holds the design traffic and life span of a project that
// uses the tool: a file without it is refused, naming it, rather than opened with them
// emptied.
TEST_F(ObjectivesPanelTest, ToolFileWithoutTrafficSectionIsRefusedNamingIt) {
  // Ticking the tool before saving writes UtiliserOutilECAS and the tool section; only the section
  // is then removed.
  Start();
  ChooseNational();
  Click(panel->chkECAS);
  std::optional<QDomDocument> doc = panel->XMLSave();
  ASSERT_TRUE(doc);
  QDomNode tool = XmlSelectSingleNode(*doc, "Objectifs/OutilECAS");
  tool.parentNode().removeChild(tool);
  messages.clear();
  ctlObjectives* reopened = Make();
  EXPECT_FALSE(reopened->XMLLoad(conn, kWindow + 1, *doc, QStringLiteral("1.0")));
  ASSERT_EQ(messages.size(), 1u);
  // The message names the missing element and the selection flag that requires it.
  EXPECT_TRUE(messages[0].text.contains("« Objectifs/OutilECAS » manque")) << messages[0].text.toStdString();
  EXPECT_TRUE(messages[0].text.contains("UtiliserOutilECAS")) << messages[0].text.toStdString();
}

// ---- Report -------------------------------------------------------------------------------

class ObjectivesReport : public ObjectivesPanelTest {
 protected:
  // Each report test gets a temporary user data folder and a report database with a header, plus
  // one stale row in each heavy traffic table, which DBPrint must clear.
  void SetUp() override {
    ObjectivesPanelTest::SetUp();
    setUserDataFolder(userData_.path());
    report = report::OpenReportDatabase();
    report::ReportWriteHeader(report, report::ReportHeader{QStringLiteral("ROULIERE2.db"),
                                                            QStringLiteral("objectifs.rou"), 0});
    // Rows of an earlier print that the panel must clear.
    core::Execute(report, "INSERT INTO TraficLourdSynthese (AnneeComptage) VALUES (1999)");
    core::Execute(report, "INSERT INTO TraficLourdVoies (NoVoie) VALUES (9)");
    core::Execute(report, "INSERT INTO TraficLourdClassification (TypeVL) VALUES ('vieux')");
  }
  // The report is closed and the folder reset before the base fixture closes the panels.
  void TearDown() override {
    core::CloseDatabase(report);
    setUserDataFolder(QString());
    ObjectivesPanelTest::TearDown();
  }
  // Reads the named column of the summary's first row, as written by DBPrint.
  QVariant General(const char* column) {
    return core::OpenReadOnly(report, QStringLiteral("SELECT %1 FROM SommaireGeneral").arg(column)).Value(0, 0);
  }
  // Counts the rows of the named table in the report.
  int Rows(const char* table) {
    return core::OpenReadOnly(report, QStringLiteral("SELECT * FROM %1").arg(table)).RowCount();
  }
  QTemporaryDir userData_;
  core::Connection report;
};

// A road type with no class prints its name but leaves class, life and ÉCAS empty, even with 2,5
// millions typed, and clears the stale traffic rows.
TEST_F(ObjectivesReport, RoadTypeWithoutClassAndNoTool) {
  Start();
  Choose(panel->cboRoadType, kNational);
  Type(panel->nmbECAS, QStringLiteral("2,5"));
  Type(panel->nmbBB_differed, QStringLiteral("40"));
  panel->DBPrint(report);
  EXPECT_EQ(General("TypeRoute").toString(), kNational);
  for (const char* column : {"ClasseTrafic", "DureeVie", "ECAS"}) EXPECT_TRUE(General(column).isNull()) << column;
  EXPECT_EQ(General("BB_differed").toDouble(), 40.0);
  EXPECT_EQ(General("HRO_requis").toInt(), 0);
  for (const char* table : {"TraficLourdSynthese", "TraficLourdVoies", "TraficLourdClassification"})
    EXPECT_EQ(Rows(table), 0) << table;
  const core::RowSet flags = core::OpenReadOnly(report, "SELECT AnalyseTrafic, ClassificationVL FROM SelectionSections");
  EXPECT_EQ(flags.Value(0, 0).toInt(), 0);
  // ClassificationVL stays 0 as the print left it, and AnalyseTrafic is 0 without the tool.
  EXPECT_EQ(flags.Value(0, 1).toInt(), 0) << "as the print seeded it";
}

// With a class and the tool, the summary holds the class, 25 years and the ÉCAS in millions,
// AnalyseTrafic becomes -1 and the traffic tables get one summary row and 4 lane rows, two lanes
// in each of two directions.
TEST_F(ObjectivesReport, ClassAndToolGiveTheSummaryAndTheTrafficTables) {
  Start();
  ChooseNational();
  EnterToolProject();
  panel->DBPrint(report);
  EXPECT_EQ(General("TypeRoute").toString(), kNational);
  EXPECT_EQ(General("ClasseTrafic").toString(), kClass2000);
  EXPECT_EQ(General("DureeVie").toDouble(), 25.0);
  EXPECT_EQ(General("ECAS").toDouble(), *panel->ECAS() / 1e6);
  EXPECT_EQ(core::OpenReadOnly(report, "SELECT AnalyseTrafic FROM SelectionSections").Value(0, 0).toInt(), -1);
  EXPECT_EQ(Rows("TraficLourdSynthese"), 1);
  EXPECT_EQ(Rows("TraficLourdVoies"), 4);
  // No truck counts were typed, so no classification rows are written.
  EXPECT_EQ(Rows("TraficLourdClassification"), 0);
  // The report is closed before rendering, which opens the database by its path.
  core::CloseDatabase(report);

  const report::ReportContent content =
      report::RenderReportFile(QStringLiteral(ROULIERE_SOURCE_DIR "/data/Rpt/RapportRouliere.html"),
                               report::ReportDatabasePath(), report::ReportFolder(), QStringLiteral("objectifs"));
  const QString pdf = test_support::ScreensFolder() + QStringLiteral("/rapport-objectifs-panneau.pdf");
  EXPECT_GE(report::ExportReportPdf(content, pdf), 1);
  // pdftotext with "-" writes the text to standard output so its content can be searched.
  const QString text = test_report::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(kNational));
  EXPECT_TRUE(text.contains(kClass2000));
  EXPECT_TRUE(text.contains(QStringLiteral("25 ans")));
  // The ÉCAS appears with three decimals in the current locale followed by " millions".
  EXPECT_TRUE(text.contains(QLocale().toString(*panel->ECAS() / 1e6, 'f', 3) + QStringLiteral(" millions")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Analyse du trafic lourd")));

  test_support::SaveScreen(panel, QStringLiteral("objectifs"));
}

}  // namespace
