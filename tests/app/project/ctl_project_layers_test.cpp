// The layer table of the project editor, driven through its real lists, boxes and
// buttons: the rows a structure opens and closes, what reaches the structure and the
// modules, costs and totals, notices, restoring the materials, and the thickness search.

#include "project/ctl_project.h"
#include "project/layer_table.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/storage/db_fixture.h"
#include "app/shell/settings_fixture.h"
#include "support/qt_print.h"
#include "controls/control_support.h"
#include "controls/num_box.h"
#include "controls/reason_balloon.h"
#include "controls/tagged_number.h"
#include "controls/up_down_num_box.h"
#include "core/model/project.h"
#include "core/widgets/strings.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "project/material_list.h"
#include "recording_panels.h"
#include "editors/frm_avertissement.h"
#include "editors/frm_edit_data.h"
#include "editors/materials_grid.h"
#include "support/project_widgets.h"
#include "support/screens.h"
#include "support/timers.h"
#include "support/write_protected.h"

// Checks the project editor's layer table as a user meets it, with the outcome read back from
// widgets, the structure, the module call log and recorded messages. The LayerTable fixture builds
// a database from kMaterials, swaps in recording panels, a message handler that answers Ok and a
// beep counter, and starts a shown ctlProject on a new project. Its helpers address rows 1 to 8,
// row 8 being the subgrade, and this access struct reads the table's private maps, structure and
// flags. Most situations are rows of parameter tables, each run on a fresh fixture. The thickness
// search tests set what the fake AASHTO, GelVRX and SSR panels answer, click a row's search button
// and read the trials and final pushes from the call log.
struct ctlProjectTestAccess {
  // Layer key held by each of rows 1 to 8, 0 for an empty row. Keys are numbered from the top, so
  // the subgrade on row 8 holds the last key: three layers give {1, 2, 0, 0, 0, 0, 0, 3}.
  static std::vector<int> RowMap(const ctlProject& e) {
    std::vector<int> v;
    for (std::size_t r = 1; r <= 8; ++r) v.push_back(e.layers_->rowMap_[r].value_or(0));
    return v;
  }
  // The inverse of RowMap: the row of each layer key 1 to 8, 0 for an unused key. Three layers
  // give {1, 2, 8, 0, 0, 0, 0, 0}, the third key sitting on the subgrade row.
  static std::vector<int> LayerMap(const ctlProject& e) {
    std::vector<int> v;
    for (std::size_t k = 1; k <= 8; ++k) v.push_back(e.layers_->layerMap_[k].value_or(0));
    return v;
  }
  // The project the table edits, so tests can compare a layer's stored values with what its boxes
  // show.
  static Project& Structure(ctlProject& e) { return *e.layers_->project_; }
  // The table's updating flag; tests check it is false again after a refused change, before the
  // next edit is expected to reach the structure.
  static bool Guard(const ctlProject& e) { return e.layers_->updating_; }
  // The editor's unsaved flag; SetModified clears it so a test can see whether a single action
  // sets it again.
  static bool Modified(const ctlProject& e) { return e.dirty_; }
  static void SetModified(ctlProject& e, bool value) { e.dirty_ = value; }
  // Loads layer rows as a project file does; the tests show no module call, no message and no
  // change to the unsaved flag.
  static void LoadLayerRows(ctlProject& e, const std::vector<clsLayerLoadRef>& layers) { e.layers_->LoadLayerRows(layers); }
  // Fills the widgets from the structure; a loaded structure stays unshown until this runs.
  static void RefreshTotals(ctlProject& e) { e.layers_->RefreshTotals(); }
};

namespace {

using Access = ctlProjectTestAccess;
using CallList = std::vector<std::string>;

// Materials of the fixture database, with the columns the table reads. Costs: "Enrobé"
// 50 $/t × 2.3 × 1.05 t/m³ × 40 mm = 4.83 $/m², "Fondation" 30 $/m³ × 150 mm = 4.5,
// "Sous-fondation" 12 $/m², "Isolant" in an unknown unit costs nothing.
const QString kMaterials = QStringLiteral(
    "INSERT INTO Materiaux (Cle, Materiau, Description, Couches, Avertissement, AvertirApres, HMin, HInitial, HMax, "
    "Hincrement, Poisson, MVsecInitial, FrEauInitial, CoutUnitaire, UnitesCout) VALUES "
    "('ENR', 'Enrobé', 'Enrobé de surface', '1', NULL, NULL, 30, 40, 100, 5, 0.35, 2.3, 0.05, 50, '$/tonne'),"
    "('BASE', 'Fondation', 'Pierre concassée', '234', NULL, NULL, 100, 150, 300, 25, 0.35, 2.2, 0.05, 30, '$/m3'),"
    "('GRAN', 'Granulat', 'Granulat à large plage', '23', NULL, NULL, 50, 250, 400, 25, 0.3, 2.1, 0.04, 20, '$/m3'),"
    "('GB', 'Grave-bitume', 'Grave-bitume', '23', NULL, NULL, 200, 250, 400, 10, 0.35, 2.35, 0.01, 80, '$/tonne'),"
    "('MINCE', 'Couche mince', 'Couche mince', '23', NULL, NULL, 50, 80, 120, 10, 0.35, 2.3, 0.02, 60, '$/tonne'),"
    "('SOUSF', 'Sous-fondation', 'Sable', '34567', NULL, NULL, 200, 300, 1000, 50, 0.3, 1.9, 0.08, 12, '$/m2'),"
    "('ISOL', 'Isolant', 'Panneaux isolants', '345', 'Protéger les panneaux pendant la construction.', NULL, "
    "25, 50, 100, 25, 0.1, 0.035, 0, 25, '$/kg'),"
    "('GEO', 'Géotextile', 'Membrane', '3', 'Chevauchement minimal de 300 mm.', 80000, 1, 2, 5, 1, 0.3, 0.9, 0, 3, "
    "'$/m2'),"
    "('SOL', 'Sol argileux', 'Argile', '8', NULL, NULL, 500, 1000, 5000, 100, 0.4, 1.8, 0.2, 5, '$/m3'),"
    "('SABLE', 'Sable de support', 'Sable', '8', NULL, NULL, 1500, 2000, 5000, 100, 0.35, 1.9, 0.1, 0, '$/m3'),"
    "('NUL', 'Matériau incomplet', '', '2', NULL, NULL, NULL, 100, 200, 10, 0.3, 2, 0.05, 10, '$/m2'),"
    "('BAD', 'Matériau erroné', '', '2', NULL, NULL, 50, 100, 200, 10, 0.7, 2, 0.05, 10, '$/m2'),"
    "('HORS', 'Épaisseur initiale hors limites', '', '23', NULL, NULL, 50, 500, 300, 10, 0.3, 2, 0.05, 10, '$/m2'),"
    "('SRCH', 'Fondation à dimensionner', '', '2345', NULL, NULL, 52.5, 100, 300, 50, 0.35, 2.2, 0.05, 30, '$/m3'),"
    "('LIGHT', 'Fondation légère', '', '2', NULL, NULL, 10, 100, 300, 50, 0.35, 2.2, 0.05, 30, '$/m3'),"
    "('FRAC', 'Fondation bornée', '', '2', NULL, NULL, 52.5, 100, 173.5, 50, 0.35, 2.2, 0.05, 30, '$/m3'),"
    "('ZERO', 'Couche sans minimum', '', '23', NULL, NULL, 0, 50, 100, 10, 0.3, 2, 0.05, 10, '$/m2')");

// Title of the notice shown when a thickness is moved into a material's limits, both when a
// material is chosen and when a loaded thickness is brought within.
const QString kLimitTitle = QStringLiteral("Roulière : Épaisseur remise entre les limites");

// Answers the next material notice as it opens (its modal loop runs the timer).
class NoticeAnswer {
 public:
  // Polls every 5 ms for an active modal frmAvertissement. The dialog's own modal loop keeps
  // processing timers, so the lambda runs while the dialog waits. It records the title and text,
  // then runs act_. If no notice opens, seen stays false. The QTimer member is destroyed with the
  // object, which ends the polling at the close of the test's scope.
  explicit NoticeAnswer(std::function<void(frmAvertissement&)> act) : act_(std::move(act)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<frmAvertissement*>(QApplication::activeModalWidget());
      // Another modal window, or none yet: keep polling.
      if (!dialog) return;
      // Stopped before act_ runs, so each object answers one notice only.
      timer_.stop();
      seen = true;
      title = dialog->windowTitle();
      text = dialog->lblMessage->text();
      act_(*dialog);
    });
    timer_.start(5);
  }
  static void Ok(frmAvertissement& d, int interval) {
    d.cboDelai->setCurrentIndex(interval);
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
  }
  static void Cancel(frmAvertissement& d) { QTest::mouseClick(d.CancelButton, Qt::LeftButton); }
  // Sends a close event to the dialog's native window, as the title-bar close box does, rather
  // than clicking one of its buttons.
  static void CloseBox(frmAvertissement& d) {
    QCloseEvent fromTitleBar;
    QCoreApplication::sendEvent(d.windowHandle(), &fromTitleBar);
  }

  // Set once a notice has been answered.
  bool seen = false;
  QString title;
  QString text;

 private:
  std::function<void(frmAvertissement&)> act_;
  QTimer timer_;
};

// Fixture shared by every test here: a database built from kMaterials, fake module panels that log
// their calls, recorded messages and beeps, and one shown editor on a new project.
class LayerTable : public SettingsFixture {
 public:
  using SettingsFixture::WriteIni;
  // Each replaced factory or handler is kept so TearDown can put it back. The message handler
  // answers Ok to every message, so no message box blocks a test. The calls logged while the new
  // project opens are cleared, so each test sees only its own.
  void SetUp() override {
    SettingsFixture::SetUp();
    previousFactory_ = setPanelFactory(panels_.Factory());
    // Records every message instead of showing it; tests read the text, title and icon from
    // messages_.
    previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m);
      return MsgResult::Ok;
    });
    // Counts beeps; the thickness search beeps when it keeps a thickness for a reason.
    previousBeep_ = setBeepHandler([this] { ++beeps_; });
    conn_ = core::OpenDatabase(dbtest::MakeDatabase(dbDir_, kMaterials));
    StartEditor();
    Calls().clear();
  }

  /// A new editor, shown and active, with a new project on the fixture's database.
  void StartEditor() {
    // Sized to its size hint, shown, exposed and made the active window, so that clicks, focus,
    // popups and isVisible checks behave as on screen. A failed ASSERT here leaves editor_
    // unusable, which TEST_P checks with HasFatalFailure.
    editor_ = std::make_unique<ctlProject>();
    editor_->resize(editor_->sizeHint());
    editor_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor_.get()));
    QApplication::setActiveWindow(editor_.get());
    ASSERT_TRUE(editor_->ProjectNew(conn_, 7));
  }

  // The editor goes before the connection it works on. The default locale is reset because several
  // tests set a French one. Handlers go back in the reverse order of SetUp.
  void TearDown() override {
    editor_.reset();
    core::CloseDatabase(conn_);
    QLocale::setDefault(QLocale::c());
    setBeepHandler(previousBeep_);
    setMessageHandler(previousHandler_);
    setPanelFactory(previousFactory_);
    SettingsFixture::TearDown();
  }

  // ---- Reading the table ----

  MaterialList* List(int row) const { return Widgets(editor_).cboMaterial[static_cast<std::size_t>(row)]; }
  // Boxes are indexed by row number 1 to 8, the same numbers the tests use, with row 8 the
  // subgrade.
  UpDownNumBox* HBox(int row) const { return Widgets(editor_).udnH[static_cast<std::size_t>(row)]; }
  NumBox* CostBox(int row) const { return Widgets(editor_).nmbCost[static_cast<std::size_t>(row)]; }
  // Every line of a row's list, in order and including a blank first line.
  QStringList Lines(int row) const {
    QStringList lines;
    for (int i = 0; i < List(row)->count(); ++i) lines << List(row)->itemText(i);
    return lines;
  }
  // A row offers to clear its layer through an empty first line; an empty list has none.
  bool HasBlank(int row) const { return List(row)->count() > 0 && List(row)->itemText(0).isEmpty(); }
  // Tests each row list's own hidden flag.
  std::vector<bool> OpenRows() const {
    std::vector<bool> open;
    for (int row = 1; row <= 8; ++row) open.push_back(!List(row)->isHidden());
    return open;
  }
  // Values as the boxes hold them, which tests compare with the structure's copy.
  float H(int row) const { return HBox(row)->Value().toFloat(); }
  float Cost(int row) const { return CostBox(row)->Value().toFloat(); }
  // By layer key, not by row: once three layers exist, Layer(3) is the subgrade.
  ProjectLayer& Layer(int key) { return Access::Structure(*editor_).Layer(static_cast<std::int16_t>(key)); }
  std::int16_t NbLayers() { return Access::Structure(*editor_).NbLayers(); }
  // Module calls in the order made, written as strings such as "AASHTO.H(2)=175".
  CallList& Calls() { return panels_.log.calls; }
  // One column of one key read straight from the database. Tests read both Materiaux7, whose
  // updates the editor picks up, and Materiaux, which Restore reads back. A missing key, or more
  // than one row, gives a null QVariant.
  QVariant MaterialValue(const char* table, const char* key, const char* column) {
    const core::RowSet rs = core::OpenReadOnly(
        conn_, QStringLiteral("SELECT %1 FROM %2 WHERE Cle = ?").arg(QLatin1String(column), QLatin1String(table)),
        {QString::fromLatin1(key)});
    return rs.RowCount() == 1 ? rs.Value(0, 0) : QVariant();
  }

  // ---- Acting as the user ----

  void Open(int row) {
    // The click opens the list's popup. Both assertions name the row, so a closed row or a popup
    // that did not open fails with a clear message.
    ASSERT_TRUE(List(row)->isVisible()) << "row " << row << " is closed";
    QTest::mouseClick(List(row), Qt::LeftButton);
    ASSERT_TRUE(List(row)->view()->isVisible()) << "the list of row " << row << " did not open";
  }
  // Moves the popup's current line, then presses Return, so the combo takes the line as a user's
  // choice and not as an index set by code.
  void Pick(int row, int line) {
    QAbstractItemView* view = List(row)->view();
    view->setCurrentIndex(List(row)->model()->index(line, 0));
    QTest::keyClick(view, Qt::Key_Return);
  }
  // Exact match, since several names share a start, such as the fondation materials. A failure
  // lists what the row offers.
  void Choose(int row, const QString& name) {
    Open(row);
    const int line = List(row)->findText(name, Qt::MatchExactly);
    ASSERT_GE(line, 0) << name.toStdString() << " is not offered on row " << row << ": "
                       << Lines(row).join(" | ").toStdString();
    Pick(row, line);
  }
  void ChooseBlank(int row) {
    Open(row);
    ASSERT_TRUE(HasBlank(row)) << "row " << row << " offers no blank line";
    Pick(row, 0);
  }
  // Escape closes the popup without a choice. The tests show that the drop-down alone still acts:
  // it removes the blank line on the top and subgrade rows, and on an empty row it selects the
  // blank line.
  void DropAndClose(int row) {
    Open(row);
    QTest::keyClick(List(row)->view(), Qt::Key_Escape);
  }
  // Selecting all first makes the typed text replace the value; Return commits it as one edit.
  void Type(int row, const QString& text) {
    QLineEdit* box = HBox(row)->TextBox();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  }
  // A modified click (Shift, Control or Alt) toggles the layer's exclusion from the total cost; a
  // plain click changes nothing.
  void ClickCost(int row, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(CostBox(row)->TextBox(), Qt::LeftButton, modifiers);
  }
  // Clicks the centre of the tab's rectangle, so the editor's tab-change handling runs as it would
  // for a user. Tabs are counted from 0.
  void ClickTab(int index) {
    QTabBar* bar = Widgets(editor_).stbModules->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  // The button must be visible, since the subgrade and some rows on some tabs have none. A reason
  // left by an earlier search is hidden first, so ShownReason reflects this click only.
  void Search(int row) {
    ASSERT_TRUE(Widgets(editor_).cmdAdjustThickness[static_cast<std::size_t>(row)]->isVisible());
    controls::HideReason();
    QTest::mouseClick(Widgets(editor_).cmdAdjustThickness[static_cast<std::size_t>(row)], Qt::LeftButton);
  }
  /// The reason shown at the row's thickness box once the click's events are over; empty
  /// when none is shown there.
  QString ShownReason(int row) {
    // Lets the events queued by the click run, so a reason shown afterwards is counted.
    QApplication::processEvents();
    return controls::ReasonWidget() == HBox(row) ? controls::ShownReason() : QString();
  }

  /// The subgrade "Sol argileux", then "Enrobé" on row 1 and "Fondation" on row 2.
  void BuildThreeLayers() {
    // The soil comes first, because rows above open only once it is chosen. The result is layer 1
    // Enrobé at 40 mm, layer 2 Fondation at 150 mm and layer 3 the soil at 1000 mm, with a total
    // cost of 4.83 + 4.5 = 9.33 $/m².
    Choose(8, "Sol argileux");
    Choose(1, "Enrobé");
    Choose(2, "Fondation");
  }

  // The fake panels; tests set their answers, such as aashto->validFrom or seekAnswer, and read
  // their log.
  fakes::Panels panels_;
  // Temporary folder holding the fixture database; it is removed with the fixture.
  QTemporaryDir dbDir_;
  core::Connection conn_;
  std::unique_ptr<ctlProject> editor_;
  std::vector<MessageRequest> messages_;
  int beeps_ = 0;

 private:
  PanelFactory previousFactory_;
  MessageHandler previousHandler_;
  BeepHandler previousBeep_;
};

// ---- The situations a layer table must get right, one per row of the table ----------------

struct EdgeCase {
  // Becomes the test's name in the instantiation below.
  const char* name;
  // Runs the situation on a fresh fixture.
  void (*run)(LayerTable& t);
};

class LayerTableEdges : public LayerTable, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(LayerTableEdges, Behaves) {
  // SetUp's assertions may have failed and left no usable editor.
  if (HasFatalFailure()) return;
  GetParam().run(*this);
}

using Open8 = std::vector<bool>;

// One situation per entry; each gets its own fixture and editor.
const EdgeCase kEdgeCases[] = {
    {"SubgradeOpensTheFirstRow",
     [](LayerTable& t) {
       // Before the soil is chosen, only the subgrade row is open.
       EXPECT_EQ(t.OpenRows(), (Open8{false, false, false, false, false, false, false, true}));
       EXPECT_FALSE(t.HasBlank(8));
       // 17 is the count of materials in kMaterials: before its first drop-down, the subgrade list
       // offers all of them, whatever their Couches column says.
       EXPECT_EQ(t.Lines(8).size(), 17) << "every material until the first drop-down";
       EXPECT_EQ(t.List(1)->toolTip(), QStringLiteral("Matériau de revêtement"));
       EXPECT_EQ(t.List(8)->toolTip(), QStringLiteral("Matériau de sol de support"));
       EXPECT_EQ(t.List(8)->property(kTagProperty).toString(), QStringLiteral("3290"));
       // Until the soil is chosen, the first row says why nothing above it opens.
       EXPECT_TRUE(Widgets(t.editor_).lblChooseSoilFirst->isVisible());
       EXPECT_EQ(Widgets(t.editor_).lblChooseSoilFirst->text(),
                 QStringLiteral("Choisissez d'abord le sol de support (ligne S)"));
       t.Choose(8, "Sol argileux");
       EXPECT_FALSE(Widgets(t.editor_).lblChooseSoilFirst->isVisible());
       EXPECT_EQ(t.List(8)->toolTip(), QStringLiteral("Argile")) << "the material's description";
       // The soil opens row 1 and enables its own boxes; row 1's boxes stay disabled until it has
       // a material.
       EXPECT_EQ(t.OpenRows(), (Open8{true, false, false, false, false, false, false, true}));
       EXPECT_TRUE(t.HBox(8)->isEnabled());
       EXPECT_TRUE(t.CostBox(8)->isEnabled());
       EXPECT_FALSE(t.HBox(1)->isEnabled());
       EXPECT_TRUE(Widgets(t.editor_).cmdAdjustThickness[8]->isHidden()) << "the subgrade has no search";
       // SOL's HInitial.
       EXPECT_EQ(t.H(8), 1000.0f);
       // Opening the empty list selected its blank line, which cleared the row first.
       EXPECT_EQ(t.Calls(), (CallList{"AASHTO.LayerDelete(8)", "GelVRX.LayerDelete(8)", "SSR.LayerDelete(8)",
                                      "AASHTO.LayerAdd(8,SOL,H=1000,Poisson=0.4,MVsec=1.8,FrEau=0.2)",
                                      "GelVRX.LayerAdd(8,SOL,H=1000,Poisson=0.4,MVsec=1.8,FrEau=0.2)",
                                      "SSR.LayerAdd(8,SOL,H=1000,Poisson=0.4,MVsec=1.8,FrEau=0.2)"}));
     }},
    {"RowSixOpensRowSevenAndRowSevenNothing",
     [](LayerTable& t) {
       // Layers on rows 1 to 5 open row 6; a layer on row 6 opens row 7, and row 7 opens nothing
       // more.
       t.BuildThreeLayers();
       t.Choose(3, "Sous-fondation");
       t.Choose(4, "Sous-fondation");
       t.Choose(5, "Sous-fondation");
       EXPECT_EQ(t.OpenRows(), (Open8{true, true, true, true, true, true, false, true}));
       t.Choose(6, "Sous-fondation");
       EXPECT_EQ(t.OpenRows(), Open8(8, true));
       t.Choose(7, "Sous-fondation");
       EXPECT_EQ(t.OpenRows(), Open8(8, true));
       // Seven layers plus the subgrade: each row holds the key of its own number.
       EXPECT_EQ(t.NbLayers(), 8);
       EXPECT_EQ(Access::RowMap(*t.editor_), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
     }},
    {"TopAndSubgradeRowsCannotBeCleared",
     [](LayerTable& t) {
       t.Choose(8, "Sol argileux");
       EXPECT_FALSE(t.HasBlank(8));
       // Row 1 offers its blank line until its first drop-down; after Escape the line is gone and
       // nothing is selected.
       EXPECT_TRUE(t.HasBlank(1)) << "before its first drop-down";
       t.DropAndClose(1);
       EXPECT_FALSE(t.HasBlank(1));
       EXPECT_EQ(t.List(1)->currentIndex(), -1);
       t.Choose(1, "Enrobé");
       t.DropAndClose(1);
       t.DropAndClose(8);
       EXPECT_FALSE(t.HasBlank(1));
       EXPECT_FALSE(t.HasBlank(8));
       EXPECT_EQ(t.List(1)->currentText(), QStringLiteral("Enrobé"));
     }},
    {"OnlyTheLowestLayerCanBeCleared",
     [](LayerTable& t) {
       using Map = std::vector<int>;
       // Each new bottom layer takes the next key and moves the subgrade's key down by one, so the
       // subgrade's key equals the count of layers.
       t.Choose(8, "Sol argileux");
       EXPECT_EQ(Access::RowMap(*t.editor_), (Map{0, 0, 0, 0, 0, 0, 0, 1}));
       EXPECT_EQ(Access::LayerMap(*t.editor_), (Map{8, 0, 0, 0, 0, 0, 0, 0}));
       t.Choose(1, "Enrobé");
       EXPECT_EQ(Access::RowMap(*t.editor_), (Map{1, 0, 0, 0, 0, 0, 0, 2}));
       EXPECT_EQ(Access::LayerMap(*t.editor_), (Map{1, 8, 0, 0, 0, 0, 0, 0}));
       t.Choose(2, "Fondation");
       EXPECT_EQ(Access::RowMap(*t.editor_), (Map{1, 2, 0, 0, 0, 0, 0, 3}));
       EXPECT_EQ(Access::LayerMap(*t.editor_), (Map{1, 2, 8, 0, 0, 0, 0, 0}));
       t.Choose(3, "Sous-fondation");
       EXPECT_EQ(Access::RowMap(*t.editor_), (Map{1, 2, 3, 0, 0, 0, 0, 4}));
       EXPECT_EQ(Access::LayerMap(*t.editor_), (Map{1, 2, 3, 8, 0, 0, 0, 0}));

       // Dropping each list rebuilds it: only row 3, the lowest layer, and row 4, still empty,
       // keep a blank line.
       for (int row = 1; row <= 4; ++row) t.DropAndClose(row);
       EXPECT_EQ((std::vector<bool>{t.HasBlank(1), t.HasBlank(2), t.HasBlank(3), t.HasBlank(4)}),
                 (std::vector<bool>{false, false, true, true}));

       t.Calls().clear();
       // Clearing row 3 closes row 4, gives row 2 its blank line back, returns the subgrade to key
       // 3, and sends a delete for key 3 to each module.
       t.ChooseBlank(3);
       EXPECT_EQ(t.OpenRows(), (Open8{true, true, true, false, false, false, false, true}));
       EXPECT_TRUE(t.HasBlank(2)) << "row 2 is the lowest layer again";
       EXPECT_EQ(Access::RowMap(*t.editor_), (Map{1, 2, 0, 0, 0, 0, 0, 3}));
       EXPECT_EQ(Access::LayerMap(*t.editor_), (Map{1, 2, 8, 0, 0, 0, 0, 0}));
       EXPECT_EQ(t.Layer(3).Material(), QStringLiteral("SOL"));
       EXPECT_EQ(t.Calls(), (CallList{"AASHTO.LayerDelete(3)", "GelVRX.LayerDelete(3)", "SSR.LayerDelete(3)"}));
       EXPECT_FALSE(t.HBox(3)->isEnabled());
       // The row's tooltip goes back to the generic text for its position.
       EXPECT_EQ(t.List(3)->toolTip(), QStringLiteral("Matériau de fondation ou de sous-fondation"));
     }},
    {"NewLimitsKeepOrBringTheThickness",
     [](LayerTable& t) {
       t.BuildThreeLayers();
       t.Choose(2, "Granulat");  // 50 to 400 mm: 150 stays
       EXPECT_EQ(t.H(2), 150.0f);
       EXPECT_TRUE(t.messages_.empty());

       // 150 mm is below Grave-bitume's 200 mm minimum, so the thickness rises to 200 mm and one
       // message tells why.
       t.Choose(2, "Grave-bitume");  // from 200 mm
       EXPECT_EQ(t.H(2), 200.0f);
       EXPECT_EQ(t.Layer(2).H(), 200.0f);
       ASSERT_EQ(t.messages_.size(), 1u);
       EXPECT_EQ(t.messages_[0].text, QStringLiteral("Couche 2 : l'épaisseur minimale par défaut est de 200 mm.\n"
                                                     "Vous pouvez la réduire dans le tableau des paramètres avancés. "));
       EXPECT_EQ(t.messages_[0].title, kLimitTitle);
       EXPECT_EQ(t.messages_[0].icon, MsgIcon::Information);

       t.messages_.clear();
       // 200 mm is above Couche mince's 120 mm maximum.
       t.Choose(2, "Couche mince");  // at most 120 mm
       EXPECT_EQ(t.H(2), 120.0f);
       ASSERT_EQ(t.messages_.size(), 1u);
       EXPECT_EQ(t.messages_[0].text, QStringLiteral("Couche 2 : l'épaisseur maximale par défaut est de 120 mm.\n"
                                                     "Vous pouvez l'augmenter dans le tableau des paramètres avancés. "));

       t.messages_.clear();
       // Layer 3 is the subgrade. Its thickness moves too, but no message is shown for it.
       t.Choose(8, "Sable de support");  // from 1500 mm, without a message on the subgrade
       EXPECT_EQ(t.H(8), 1500.0f);
       EXPECT_EQ(t.Layer(3).H(), 1500.0f);
       EXPECT_TRUE(t.messages_.empty());
     }},
    {"NewMaterialResetsFactorAndInitialValues",
     [](LayerTable& t) {
       t.BuildThreeLayers();
       // Excludes row 2's cost, then has the SSR panel report a new MVsec for row 2 through its
       // signal. A new material must undo both changes.
       t.ClickCost(2, Qt::ShiftModifier);
       t.panels_.ssr->mvsec[2] = 2.05f;
       Q_EMIT t.panels_.ssr->MVsecChange(2);
       ASSERT_EQ(t.Layer(2).CostFactor(), 0.0f);
       ASSERT_EQ(t.Layer(2).MVsec(), 2.05f);
       t.Choose(2, "Granulat");
       EXPECT_EQ(t.Layer(2).Material(), QStringLiteral("GRAN"));
       EXPECT_EQ(t.Layer(2).CostFactor(), 1.0f);
       EXPECT_EQ(t.Layer(2).MVsec(), 2.1f);
       EXPECT_EQ(t.Layer(2).FrEau(), 0.04f);
       EXPECT_EQ(t.Layer(2).Poisson(), 0.3f);
       EXPECT_EQ(t.Layer(2).H(), 150.0f);
       EXPECT_FLOAT_EQ(t.Cost(2), 3.0f) << "20 $/m³ × 150 mm";
     }},
    {"DropDownWithoutChoiceMarksModified",
     [](LayerTable& t) {
       t.Choose(8, "Sol argileux");
       // Cleared so that the drop-down alone decides whether the project asks to be saved.
       Access::SetModified(*t.editor_, false);
       t.Calls().clear();
       t.DropAndClose(1);
       EXPECT_TRUE(Access::Modified(*t.editor_));
       EXPECT_EQ(t.NbLayers(), 1);
       // The empty row's blank line was selected, which sends a delete for key 1 to each module;
       // the structure keeps only the subgrade.
       EXPECT_EQ(t.Calls(), (CallList{"AASHTO.LayerDelete(1)", "GelVRX.LayerDelete(1)", "SSR.LayerDelete(1)"}));
     }},
    {"FreeRowsOption",
     [](LayerTable& t) {
       t.Choose(8, "Sol argileux");
       t.DropAndClose(1);
       // Enrobé is the only material whose Couches column holds '1'.
       EXPECT_EQ(t.Lines(1), QStringList{"Enrobé"});

       // The option lifts the Couches restriction, so row 1 offers all 17 materials, and row 2
       // then accepts the soil.
       t.WriteIni("[OPTIONS]\nLibererCouches=oui\n");
       t.DropAndClose(1);
       EXPECT_EQ(t.Lines(1).size(), 17);
       t.Choose(1, "Enrobé");
       t.Choose(2, "Sol argileux");

       // Without the option, a row still shows its own material.
       t.WriteIni("[OPTIONS]\nLibererCouches=NON\n");
       t.DropAndClose(2);
       // With the option off, row 2 offers the 11 materials whose Couches column holds '2', its
       // own Sol argileux, and the blank line first.
       QStringList lines = t.Lines(2);
       EXPECT_EQ(lines.takeFirst(), QString()) << "row 2 is the lowest layer";
       lines.sort();
       QStringList expected{"Couche mince", "Couche sans minimum", "Fondation", "Fondation à dimensionner", "Fondation bornée",
                            "Fondation légère", "Granulat", "Grave-bitume", "Matériau erroné", "Matériau incomplet",
                            "Sol argileux", "Épaisseur initiale hors limites"};
       expected.sort();
       EXPECT_EQ(lines, expected);
       EXPECT_EQ(t.List(2)->currentText(), QStringLiteral("Sol argileux"));
     }},
    {"NoticeNotDueStillOnItsButton",
     [](LayerTable& t) {
       t.BuildThreeLayers();
       {
         // GEO's AvertirApres is a date ahead, so choosing it must open no notice.
         NoticeAnswer none([](frmAvertissement& d) { NoticeAnswer::Ok(d, 0); });
         t.Choose(3, "Géotextile");
         EXPECT_FALSE(none.seen) << "its date lies in the future";
       }
       // A material with a notice shows its button in place of the row's number label; row 2's
       // material has none.
       EXPECT_TRUE(Widgets(t.editor_).CmdMaterial[3]->isVisible());
       EXPECT_FALSE(Widgets(t.editor_).lblMaterial[3]->isVisible());
       EXPECT_FALSE(Widgets(t.editor_).CmdMaterial[2]->isVisible());

       // The button shows the notice even though it is not due.
       NoticeAnswer oneDay([](frmAvertissement& d) { NoticeAnswer::Ok(d, 0); });
       QTest::mouseClick(Widgets(t.editor_).CmdMaterial[3], Qt::LeftButton);
       EXPECT_TRUE(oneDay.seen);
       EXPECT_EQ(oneDay.title, QStringLiteral("Notice d'information : Géotextile"));
       EXPECT_EQ(oneDay.text, QStringLiteral("Chevauchement minimal de 300 mm."));
       // A day from now is before the stored date: nothing is written.
       EXPECT_EQ(t.MaterialValue("Materiaux7", "GEO", "AvertirApres").toDouble(), 80000.0);
       EXPECT_EQ(t.MaterialValue("Materiaux", "GEO", "AvertirApres").toDouble(), 80000.0);

       // The notice goes with the material: a cleared row shows its number again.
       t.ChooseBlank(3);
       EXPECT_FALSE(Widgets(t.editor_).CmdMaterial[3]->isVisible());
       EXPECT_TRUE(Widgets(t.editor_).lblMaterial[3]->isVisible());
     }},
    {"ModifierClickExcludesTheCost",
     [](LayerTable& t) {
       t.BuildThreeLayers();
       // 4.83 for Enrobé plus 4.5 for Fondation.
       ASSERT_FLOAT_EQ(Widgets(t.editor_).nmbTotalCost->Value().toFloat(), 9.33f);
       // Each modifier toggles row 2 off (9.33 − 4.5 = 4.83) and back on, and marks the project
       // modified.
       for (Qt::KeyboardModifier key : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
         Access::SetModified(*t.editor_, false);
         t.ClickCost(2, key);
         EXPECT_EQ(t.Cost(2), 0.0f);
         EXPECT_FLOAT_EQ(Widgets(t.editor_).nmbTotalCost->Value().toFloat(), 4.83f);
         EXPECT_TRUE(Access::Modified(*t.editor_));
         t.ClickCost(2, key);
         EXPECT_FLOAT_EQ(t.Cost(2), 4.5f);
         EXPECT_FLOAT_EQ(Widgets(t.editor_).nmbTotalCost->Value().toFloat(), 9.33f);
       }
       Access::SetModified(*t.editor_, false);
       // A plain click changes neither the factor nor the unsaved flag.
       t.ClickCost(2, Qt::NoModifier);
       EXPECT_EQ(t.Layer(2).CostFactor(), 1.0f);
       EXPECT_FALSE(Access::Modified(*t.editor_));
     }},
    {"DoubleClicksOpenTheEditors",
     [](LayerTable& t) {
       t.BuildThreeLayers();
       // The level compares as text: "10" is below "3".
       for (const char* ini : {"", "[NIVEAU EXPERTISE]\nN_Cost=1\n", "[NIVEAU EXPERTISE]\nN_Cost=10\n"}) {
         t.WriteIni(ini);
         QTest::mouseDClick(t.CostBox(2)->TextBox(), Qt::LeftButton);
         EXPECT_EQ(t.editor_->MaterialEditor(), nullptr) << ini;
       }
       // The first level that opens the cost editor in this test.
       t.WriteIni("[NIVEAU EXPERTISE]\nN_Cost=3\n");
       QTest::mouseDClick(t.CostBox(2)->TextBox(), Qt::LeftButton);
       frmEditData* costs = t.editor_->MaterialEditor();
       ASSERT_NE(costs, nullptr);
       EXPECT_EQ(costs->FieldsList(), QStringLiteral("Cle,Materiau,CoutUnitaire,UnitesCout"));
       EXPECT_EQ(costs->Titre1(), QStringLiteral("Coût unitaire avec ses unités"));
       EXPECT_EQ(costs->message(), QStringLiteral("Coût unitaire ($/m2, $/m3 ou $/tonne)"));
       EXPECT_EQ(costs->Model()->rowCount(), 3);

       t.WriteIni("");
       // The thickness box's double-click opens the limits editor with no level written in the
       // settings.
       QTest::mouseDClick(t.HBox(1)->TextBox(), Qt::LeftButton);
       frmEditData* limits = t.editor_->MaterialEditor();
       ASSERT_NE(limits, nullptr);
       EXPECT_EQ(limits->FieldsList(), QStringLiteral("Cle,Materiau,Hmin,Hmax,Hincrement"));
       EXPECT_EQ(limits->Titre1(), QStringLiteral("H"));
       EXPECT_EQ(limits->Titre2(), QStringLiteral("Épaisseur des couches"));
       EXPECT_TRUE(limits->message().startsWith(QStringLiteral("Plage et paramètre de contrôle\r\n    Hincrement")));
     }},
    {"TotalThicknessOfWholeMillimetres",
     [](LayerTable& t) {
       t.Choose(8, "Sol argileux");
       t.Choose(1, "Enrobé");
       t.Type(1, "72.5");
       EXPECT_EQ(t.editor_->Htotal(), 72);
       EXPECT_FALSE(Widgets(t.editor_).txtHtot->isVisible()) << "one layer";
       // 73.5 counts as 74, more than the layer itself: the total shows.
       t.Type(1, "73.5");
       EXPECT_EQ(t.editor_->Htotal(), 74);
       EXPECT_TRUE(Widgets(t.editor_).txtHtot->isVisible());
       EXPECT_EQ(Widgets(t.editor_).txtHtot->text(), QStringLiteral("Total = 74"));

       t.Type(1, "72.5");
       // 72.5 + 150 = 222.5, which counts as 222 by the same rule; the soil's 1000 mm is not
       // added.
       t.Choose(2, "Fondation");
       EXPECT_EQ(t.editor_->Htotal(), 222) << "the subgrade never counts";
       EXPECT_TRUE(Widgets(t.editor_).txtHtot->isVisible());
       EXPECT_EQ(Widgets(t.editor_).txtHtot->text(), QStringLiteral("Total = 222"));
     }},
    {"TotalThicknessTooLongForItsLine",
     [](LayerTable& t) {
       // Materials whose maximum thickness was raised far beyond a road's: a total of
       // 1E+20 mm does not fit its line, which shows it whole with the digits it has room
       // for, not its last characters.
       core::Execute(t.conn_, "UPDATE Materiaux7 SET HMax = 1E+30 WHERE Cle IN ('ENR', 'BASE')");
       t.Choose(8, "Sol argileux");
       t.Choose(1, "Enrobé");
       t.Choose(2, "Fondation");
       t.Type(2, "1E+20");
       ASSERT_EQ(t.H(2), 1e20f);
       const QLineEdit* total = Widgets(t.editor_).txtHtot;
       ASSERT_TRUE(total->isVisible());
       test_support::SaveScreen(t.editor_.get(), "epaisseur-totale-1E20");
       const QString text = total->text();
       ASSERT_TRUE(text.startsWith(QStringLiteral("Total = 1"))) << text.toStdString();
       // mid(8) skips "Total = ". The shown number may carry fewer digits, so it is compared by
       // ratio within 1e-6.
       const std::optional<double> shown = controls::ReadNumberText(text.mid(8));
       ASSERT_TRUE(shown) << text.toStdString();
       EXPECT_NEAR(*shown / t.editor_->Htotal(), 1.0, 1e-6) << text.toStdString();
       // The text must fit the box's width in its own font.
       EXPECT_LE(total->fontMetrics().horizontalAdvance(text), total->width()) << text.toStdString();
     }},
    {"TotalCostNeedsTwoLayers",
     [](LayerTable& t) {
       t.Choose(8, "Sol argileux");
       // With the subgrade alone, the total is disabled and 0.
       EXPECT_FALSE(Widgets(t.editor_).nmbTotalCost->isEnabled());
       EXPECT_EQ(Widgets(t.editor_).nmbTotalCost->Value().toFloat(), 0.0f);
       EXPECT_EQ(t.Cost(8), 0.0f) << "no cost is worked out for a lone subgrade";
       t.Choose(1, "Enrobé");
       EXPECT_TRUE(Widgets(t.editor_).nmbTotalCost->isEnabled());
       // With a layer above it, the subgrade's cost is worked out: 5 $/m³ × 1 m = 5 $/m². It is
       // shown but left out of the total of 4.83.
       EXPECT_FLOAT_EQ(t.Cost(8), 5.0f);
       EXPECT_FLOAT_EQ(Widgets(t.editor_).nmbTotalCost->Value().toFloat(), 4.83f) << "the subgrade costs nothing to it";
     }},
    {"SpreadRateInTheUsersLocale",
     [](LayerTable& t) {
       t.Choose(8, "Sol argileux");
       t.Choose(1, "Enrobé");
       // 0.1 m × 2300 kg/m³ × 1.05 = 241.5 kg/m², written with a comma under the French locale.
       QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
       t.Type(1, "100");
       // The last line says what a double-click opens, under whatever the box tells.
       const QString hint = QStringLiteral("\nDouble-clic : paramètres des épaisseurs des matériaux");
       EXPECT_EQ(t.HBox(1)->toolTip(), QStringLiteral("Taux de pose = 241,5 kg/m2") + hint);
       // Typing 99 and then 100 changes the value twice, so the tooltip is built again under the C
       // locale.
       QLocale::setDefault(QLocale::c());
       t.Type(1, "99");
       t.Type(1, "100");
       EXPECT_EQ(t.HBox(1)->toolTip(), QStringLiteral("Taux de pose = 241.5 kg/m2") + hint);
       EXPECT_EQ(t.HBox(8)->toolTip(), LoadResString(3301) + hint) << "none on the subgrade";
       EXPECT_EQ(Widgets(t.editor_).nmbCost[1]->toolTip(),
                 LoadResString(3406) + QStringLiteral("\nDouble-clic : paramètres des matériaux (niveau d'expertise "
                                                      "« Approfondi »)"));
     }},
    {"SpreadRateOfTheLayersSingles",
     [](LayerTable& t) {
       // The layer keeps its thickness, density and water content as singles, and the rate
       // is their product in singles: the wet factor 1 + 0,07 is a single too, which gives
       // the rate's last digit.
       core::Execute(t.conn_, "INSERT INTO Materiaux7 (Cle, Materiau, Description, Couches, HMin, HInitial, HMax, "
                              "Hincrement, Poisson, MVsecInitial, FrEauInitial, CoutUnitaire, UnitesCout) VALUES "
                              "('MR5', 'Recyclé', '', '3', 150, 450, 1200, 50, 0.35, 2.0, 0.07, 10, '$/tonne'),"
                              "('GRAV', 'Gravier', '', '3', 150, 450, 1500, 50, 0.35, 2.05, 0.07, 12, '$/tonne'),"
                              "('MG112', 'Sable graveleux', '', '3', 150, 450, 1500, 50, 0.35, 2.1, 0.06, 14, "
                              "'$/tonne')");
       // Traced with these numbers: 0.45 m × 2000 × 1.07 = 963, 0.45 × 2050 × 1.07 = 987.075 and
       // 0.33333 × 2100 × 1.06 ≈ 741.99; the single-precision product gives the last digit.
       // Thicknesses are typed with a comma under the French locale.
       QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
       t.BuildThreeLayers();
       const struct {
         const char* material;
         const char* h;
         const char* rate;
       } cases[] = {{"Recyclé", "450", "963,0001"}, {"Gravier", "450", "987,0751"},
                    {"Sable graveleux", "333,33", "741,9924"}};
       for (const auto& c : cases) {
         SCOPED_TRACE(c.material);
         t.Choose(3, QString::fromUtf8(c.material));
         t.Type(3, QString::fromUtf8(c.h));
         EXPECT_TRUE(t.HBox(3)->toolTip().startsWith(QStringLiteral("Taux de pose = %1 kg/m2\n").arg(c.rate)))
             << t.HBox(3)->toolTip().toStdString();
       }
     }},
    {"RestoreKeepsCostFactorsAndBringsLimitsBack",
     [](LayerTable& t) {
       // Setup: Materiaux7 raises BASE's HMax to 400 and its cost to 99, and the grid signals
       // apply both. 350 mm is then allowed, and rows 2 and 8 are excluded from the cost.
       t.BuildThreeLayers();
       core::Execute(t.conn_, "UPDATE Materiaux7 SET HMax = 400, CoutUnitaire = 99 WHERE Cle = 'BASE'");
       t.editor_->EditMetaData("HMax,CoutUnitaire", "H", "", "");
       Q_EMIT t.editor_->MaterialEditor()->GridChange("BASE", "HMax");
       Q_EMIT t.editor_->MaterialEditor()->GridChange("BASE", "CoutUnitaire");
       t.Type(2, "350");
       ASSERT_EQ(t.Layer(2).H(), 350.0f);
       t.ClickCost(2, Qt::ShiftModifier);
       t.ClickCost(8, Qt::ShiftModifier);
       t.messages_.clear();

       // Restore reads Materiaux back: HMax 300 brings 350 down to 300 with one message, and the
       // unit cost returns to 30. The exclusion factors stay, so the total is Enrobé's 4.83 alone.
       QTest::mouseClick(Widgets(t.editor_).cmdRestore, Qt::LeftButton);
       EXPECT_EQ(t.H(2), 300.0f);
       EXPECT_EQ(t.Layer(2).H(), 300.0f);
       EXPECT_EQ(t.Layer(2).CostPerUnit(), 30.0f);
       EXPECT_EQ(t.Layer(2).CostFactor(), 0.0f);
       EXPECT_EQ(t.Layer(1).CostFactor(), 1.0f);
       EXPECT_EQ(t.Layer(3).CostFactor(), 0.0f);
       EXPECT_EQ(t.Cost(2), 0.0f);
       EXPECT_EQ(t.Cost(8), 0.0f) << "the last row's factor shows too";
       EXPECT_FLOAT_EQ(Widgets(t.editor_).nmbTotalCost->Value().toFloat(), 4.83f);
       ASSERT_EQ(t.messages_.size(), 1u);
       EXPECT_TRUE(t.messages_[0].text.startsWith(
           QStringLiteral("Couche 2 : l'épaisseur maximale par défaut est de 300 mm.")));
     }},
    {"StructureFromAFile",
     [](LayerTable& t) {
       // Pairs of layer key and material key; key 3 is the soil, so it lands on row 8.
       Access::LoadLayerRows(*t.editor_, {{"1", "ENR"}, {"2", "BASE"}, {"3", "SOL"}});
       EXPECT_TRUE(t.Calls().empty()) << "no module is called";
       EXPECT_TRUE(t.messages_.empty());
       EXPECT_FALSE(Access::Modified(*t.editor_));
       EXPECT_EQ(Access::RowMap(*t.editor_), (std::vector<int>{1, 2, 0, 0, 0, 0, 0, 3}));
       EXPECT_EQ(Access::LayerMap(*t.editor_), (std::vector<int>{1, 2, 8, 0, 0, 0, 0, 0}));
       EXPECT_EQ(t.Layer(1).Material(), QStringLiteral("ENR"));
       EXPECT_EQ(t.Layer(3).Material(), QStringLiteral("SOL"));
       // Nothing is shown yet: the lists have no selection and only the subgrade row is open.
       EXPECT_EQ(t.List(8)->currentIndex(), -1) << "no line is selected yet";
       EXPECT_EQ(t.OpenRows(), (Open8{false, false, false, false, false, false, false, true}));

       // Fills the boxes and opens rows 1, 2, 3 and 8 from the loaded structure, with no module
       // call and without marking the project modified.
       Access::RefreshTotals(*t.editor_);
       EXPECT_EQ(t.List(1)->currentText(), QStringLiteral("Enrobé"));
       EXPECT_EQ(t.List(2)->currentText(), QStringLiteral("Fondation"));
       EXPECT_EQ(t.List(8)->currentText(), QStringLiteral("Sol argileux"));
       EXPECT_EQ(t.OpenRows(), (Open8{true, true, true, false, false, false, false, true}));
       EXPECT_EQ((std::vector<float>{t.H(1), t.H(2), t.H(8)}), (std::vector<float>{40, 150, 1000}));
       EXPECT_FLOAT_EQ(Widgets(t.editor_).nmbTotalCost->Value().toFloat(), 9.33f);
       EXPECT_TRUE(t.Calls().empty());
       EXPECT_FALSE(Access::Modified(*t.editor_));
     }},
};

INSTANTIATE_TEST_SUITE_P(EdgeCases, LayerTableEdges, ::testing::ValuesIn(kEdgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// ---- Costs, notices, errors --------------------------------------------------------------

TEST_F(LayerTable, CostOfEachUnit) {
  QLocale::setDefault(QLocale::c());  // numbers without grouping, whatever the machine's
  BuildThreeLayers();
  Choose(3, "Sous-fondation");
  {
    // ISOL's reminder date is empty, so its notice is due and opens; Cancel dismisses it and the
    // choice still goes through.
    NoticeAnswer later([](frmAvertissement& d) { NoticeAnswer::Cancel(d); });
    Choose(4, "Isolant");
  }
  EXPECT_FLOAT_EQ(Cost(1), 4.83f);  // $/tonne: 50 × 2.3 × 1.05 × 0.040
  EXPECT_FLOAT_EQ(Cost(2), 4.5f);   // $/m3: 30 × 0.150
  EXPECT_FLOAT_EQ(Cost(3), 12.0f);  // $/m2
  EXPECT_EQ(Cost(4), 0.0f);         // a unit the program does not know
  EXPECT_FLOAT_EQ(Cost(8), 5.0f);   // the subgrade: shown, not counted
  // 4.83 + 4.5 + 12 + 0; the subgrade's 5 is left out.
  EXPECT_FLOAT_EQ(Widgets(editor_).nmbTotalCost->Value().toFloat(), 21.33f);
  // 4.83 is shown rounded to 5.
  EXPECT_EQ(CostBox(1)->TextBox()->text(), QStringLiteral("5")) << "whole dollars";
  // The subgrade's cost says what it is made of and that the total leaves it out.
  EXPECT_EQ(CostBox(8)->toolTip(),
            QStringLiteral("Coût de la couche de sol de support en $/m² : 1000 mm à 5 $/m3\n"
                           "Non compris dans le coût total de la roulière.\n") +
                controls::MaterialParametersHint());
  EXPECT_EQ(CostBox(1)->toolTip(),
            QStringLiteral("Coût de la couche de matériau en $/m²\n") + controls::MaterialParametersHint());
  // The subgrade's thickness is typed directly: 5 $/m³ × 2 m = 10 $/m². The total stays at 21.33
  // because it leaves the subgrade out.
  HBox(8)->setFocus();
  HBox(8)->TextBox()->selectAll();
  QTest::keyClicks(HBox(8)->TextBox(), QStringLiteral("2000"));
  QTest::keyClick(HBox(8)->TextBox(), Qt::Key_Return);
  EXPECT_FLOAT_EQ(Cost(8), 10.0f);
  EXPECT_TRUE(CostBox(8)->toolTip().contains(QStringLiteral("2000 mm à 5 $/m3"))) << CostBox(8)->toolTip().toStdString();
  EXPECT_FLOAT_EQ(Widgets(editor_).nmbTotalCost->Value().toFloat(), 21.33f);

  // 21.33 − 12 = 9.33 once Sous-fondation is excluded.
  ClickCost(3, Qt::ShiftModifier);
  EXPECT_EQ(Cost(3), 0.0f);
  EXPECT_FLOAT_EQ(Widgets(editor_).nmbTotalCost->Value().toFloat(), 9.33f);
}

// A cost beyond a single is not computed: its box stays empty and its tooltip says why,
// naming what gives it; the total names the layers it lacks, or says that their sum is
// beyond a single. Each box takes back its own tooltip once its cost is computed again.
TEST_F(LayerTable, ACostNotComputedSaysWhyInItsTooltip) {
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  // HMax near the largest single lets the boxes take thicknesses such as 3E+38. A cost of 100000
  // makes the products overflow.
  core::Execute(conn_, "UPDATE Materiaux7 SET HMax = 3.4E+38, CoutUnitaire = 100000 "
                       "WHERE Cle IN ('ENR', 'BASE', 'GRAN', 'SOL')");
  BuildThreeLayers();
  Choose(3, "Granulat");
  const QString hint = QStringLiteral("\n") + controls::MaterialParametersHint();
  const QString cost = LoadResString(3406) + hint;
  const QString beyond = QStringLiteral(" donnent un coût trop grand pour être calculé");
  // Numbers grouped by thousands as the user's locale groups them.
  const QString g = QLocale().groupSeparator();
  const QString thousand = QStringLiteral("1") + g + QStringLiteral("000");
  const QString unitCost = QStringLiteral("100") + g + QStringLiteral("000");
  const QString subgrade = QStringLiteral("Coût de la couche de sol de support en $/m² : ") + thousand +
                           QStringLiteral(" mm à ") + unitCost +
                           QStringLiteral(" $/m3\nNon compris dans le coût total de la roulière.") + hint;
  // 3E+38 mm is 3E+35 m; times 100000 $/m³ that gives 3E+40 $/m², beyond the largest single (about
  // 3.4E+38).
  const QString perVolume =
      QStringLiteral("Coût non calculé : l'épaisseur de la couche (3E+38 mm) et son coût unitaire (") + unitCost +
      QStringLiteral(" $/m3)") + beyond + hint;
  const QString sumBeyond =
      QStringLiteral("Coût total non calculé : la somme des coûts des couches est trop grande pour être calculée");
  struct Step {
    const char* what;
    std::vector<std::pair<int, const char*>> typed;
    QString tips[4];  ///< rows 1, 2, 3 and the subgrade
    QString total;
  };
  // Steps run in order on the same editor, each typing on top of the previous one. The per-mass
  // step uses the wet density 2.3 × 1.05 = 2.415. In the third step, 2E+36 mm on rows 2 and 3
  // gives 2E+38 each: each fits, but their sum of 4E+38 does not.
  const Step steps[] = {
      {"a cost per volume",
       {{2, "3E+38"}},
       {cost, perVolume, cost, subgrade},
       QStringLiteral("Coût total non calculé : le coût de la couche 2 n'est pas calculé")},
      {"a cost per mass too",
       {{1, "3E+38"}},
       {QStringLiteral("Coût non calculé : l'épaisseur de la couche (3E+38 mm), sa masse volumique humide "
                       "(2,415 t/m³) et son coût unitaire (") +
            unitCost + QStringLiteral(" $/tonne)") + beyond + hint,
        perVolume, cost, subgrade},
       QStringLiteral("Coût total non calculé : les coûts des couches 1 et 2 ne sont pas calculés")},
      {"two costs whose sum is beyond a single",
       {{1, "40"}, {2, "2E+36"}, {3, "2E+36"}},
       {cost, cost, cost, subgrade},
       sumBeyond},
      {"the subgrade's, which the total leaves out",
       {{8, "3E+38"}},
       {cost, cost, cost,
        QStringLiteral("Coût de la couche de sol de support non calculé : l'épaisseur de la couche (3E+38 mm) et "
                       "son coût unitaire (") +
            unitCost + QStringLiteral(" $/m3)") + beyond +
            QStringLiteral("\nNon compris dans le coût total de la roulière.") + hint},
       sumBeyond},
      {"ordinary thicknesses again", {{2, "150"}, {3, "250"}, {8, "1000"}}, {cost, cost, cost, subgrade},
       LoadResString(3416)},
  };
  // Types the step's thicknesses, then checks the tooltips of rows 1, 2, 3 and the subgrade, and
  // the total's.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (const auto& [row, text] : step.typed) Type(row, QString::fromUtf8(text));
    const int rows[] = {1, 2, 3, 8};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(CostBox(rows[i])->toolTip().toStdString(), step.tips[i].toStdString()) << "row " << rows[i];
      // A cost not computed shows nothing; its tooltip gives the word.
      if (step.tips[i].contains(QStringLiteral("non calculé"))) {
        EXPECT_EQ(CostBox(rows[i])->TextBox()->text().toStdString(), "") << "row " << rows[i];
      }
    }
    EXPECT_EQ(Widgets(editor_).nmbTotalCost->toolTip().toStdString(), step.total.toStdString());
    // The total box is empty exactly when its tooltip says the total was not computed.
    EXPECT_EQ(Widgets(editor_).nmbTotalCost->TextBox()->text().isEmpty(), step.total.contains("non calculé"));
  }
  // Costs out of range are reported only in tooltips, never as a message box.
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
}

TEST_F(LayerTable, NoticeDueIsShownAndPostponed) {
  BuildThreeLayers();
  // Reads ISOL's reminder date from either table.
  const auto stored = [this](const char* table) { return MaterialValue(table, "ISOL", "AvertirApres"); };
  // Passing through Sous-fondation makes each call put Isolant on row 3 anew, so the notice check
  // runs each time.
  const auto choose = [this] {
    Choose(3, "Sous-fondation");
    Choose(3, "Isolant");
  };

  // Index 1, a week: the date written must lie more than six days ahead, in both tables.
  NoticeAnswer week([](frmAvertissement& d) { NoticeAnswer::Ok(d, 1); });
  choose();
  ASSERT_TRUE(week.seen);
  EXPECT_EQ(week.title, QStringLiteral("Notice d'information : Isolant"));
  EXPECT_EQ(week.text, QStringLiteral("Protéger les panneaux pendant la construction."));
  const double now = SerialOf(QDateTime::currentDateTime());
  EXPECT_GT(stored("Materiaux7").toDouble(), now + 6);
  EXPECT_EQ(stored("Materiaux").toDouble(), stored("Materiaux7").toDouble()) << "the reference table keeps it";

  {
    // The date now lies ahead, so choosing Isolant again opens nothing.
    NoticeAnswer notDue([](frmAvertissement& d) { NoticeAnswer::Ok(d, 0); });
    choose();
    EXPECT_FALSE(notDue.seen);
  }

  // Due again: neither the close box nor "Annuler" writes a date (the close box used to
  // write the previous answer).
  for (bool closeBox : {true, false}) {
    // Both tables are emptied, so the notice is due again for each way of dismissing it.
    core::Execute(conn_, "UPDATE Materiaux7 SET AvertirApres = NULL WHERE Cle = 'ISOL'");
    core::Execute(conn_, "UPDATE Materiaux SET AvertirApres = NULL WHERE Cle = 'ISOL'");
    NoticeAnswer dismissed([closeBox](frmAvertissement& d) {
      if (closeBox) NoticeAnswer::CloseBox(d);
      else NoticeAnswer::Cancel(d);
    });
    choose();
    EXPECT_TRUE(dismissed.seen);
    EXPECT_TRUE(stored("Materiaux7").isNull()) << closeBox;
    EXPECT_TRUE(stored("Materiaux").isNull()) << closeBox;
  }
}

// A library the user may read but not write (the file, or the folder where each change
// makes its journal): the notice is answered, the material goes on its row all the same,
// and one message says in French that the reminder was not kept, naming the file.
TEST_F(LayerTable, ANoticeAnsweredInALibraryThatCannotBeWrittenLeavesTheMaterialOnItsRow) {
  const QString library = conn_->Path();
  // The file and then its folder are protected in turn, each on a newly opened connection.
  for (const QString& protectedPath : {library, QFileInfo(library).absolutePath()}) {
    SCOPED_TRACE(protectedPath.toStdString());
    // The editor and connection are released before the protection is set; the library is then
    // reopened under it, and a new editor starts.
    editor_.reset();
    core::CloseDatabase(conn_);
    const test_support::WriteProtected readOnly(protectedPath);
    conn_ = core::OpenDatabase(library);
    StartEditor();
    BuildThreeLayers();
    messages_.clear();

    // The week's answer cannot be written, yet the material must still be placed and its row's
    // button shown.
    NoticeAnswer week([](frmAvertissement& d) { NoticeAnswer::Ok(d, 1); });
    Choose(3, "Isolant");
    ASSERT_TRUE(week.seen);
    EXPECT_EQ(List(3)->currentText(), QStringLiteral("Isolant"));
    ASSERT_EQ(NbLayers(), 4) << "the material is not on its row";
    EXPECT_EQ(Layer(3).Material(), QStringLiteral("ISOL"));
    EXPECT_TRUE(Widgets(editor_).CmdMaterial[3]->isVisible());
    EXPECT_TRUE(List(4)->isVisible()) << "the row below opens";

    ASSERT_EQ(messages_.size(), 1u);
    const QString& text = messages_[0].text;
    EXPECT_EQ(messages_[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(text.startsWith(QStringLiteral("La date du prochain rappel de la notice n'a pu être enregistrée.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(library)) << text.toStdString();
    // The message is checked to hold none of these raw error words, only its own French text.
    for (const char* english : {"readonly", "attempt", "Impossible de récupérer"})
      EXPECT_FALSE(text.contains(QString::fromUtf8(english))) << text.toStdString();
    // The reference table keeps no date.
    EXPECT_TRUE(MaterialValue("Materiaux", "ISOL", "AvertirApres").isNull());
  }
}

TEST_F(LayerTable, ARefusedMaterialLeavesTheTableWorking) {
  BuildThreeLayers();
  struct Case {
    const char* name;
    const char* message;
  };
  // BAD has a Poisson of 0.7 and NUL an empty HMin; both are refused when chosen.
  const Case cases[] = {
      {"Matériau erroné", "sa colonne Poisson vaut 0"},
      {"Matériau incomplet", "n'a pas de valeur pour HMin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    Calls().clear();
    Choose(2, QString::fromUtf8(c.name));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(messages_[0].text.contains(QString::fromUtf8(c.message))) << messages_[0].text.toStdString();
    // The material as the list shows it, never a layer key of a trial structure.
    EXPECT_TRUE(messages_[0].text.contains(QString::fromUtf8(c.name))) << messages_[0].text.toStdString();
    // The message must name the material as listed, not a layer key of the trial structure.
    EXPECT_FALSE(messages_[0].text.contains(QStringLiteral("(1) ="))) << messages_[0].text.toStdString();
    EXPECT_FALSE(Access::Guard(*editor_));
    EXPECT_EQ(Layer(2).Material(), QStringLiteral("BASE")) << "the row keeps its layer";
    EXPECT_EQ(List(2)->currentText(), QStringLiteral("Fondation")) << "and shows it";
    EXPECT_EQ(NbLayers(), 3);
    // Only filters the log by prefix; a refused material adds no layer to any module.
    EXPECT_TRUE(panels_.log.Only("AASHTO.LayerAdd").empty());

    // The thickness boxes still reach the structure and the modules.
    Calls().clear();
    // Thickness edits still reach the structure and AASHTO; 40 is typed back so the next case
    // starts from the same thickness.
    Type(1, "50");
    EXPECT_EQ(Layer(1).H(), 50.0f);
    EXPECT_EQ(panels_.log.Only("AASHTO.H"), CallList{"AASHTO.H(1)=50"});
    Type(1, "40");
  }
}

// A material whose unit cost the project file would refuse to read again: refused on an
// empty row, which stays empty, and the rows its choice would have opened stay closed.
TEST_F(LayerTable, AMaterialTooDearLeavesTheRowsAsTheyWere) {
  QLocale::setDefault(QLocale::c());  // numbers without grouping, whatever the machine's
  // Couches '38' offers it on row 3 and the subgrade. Its unit cost of 250000 is above the 100000
  // the message quotes.
  core::Execute(conn_, QStringLiteral("INSERT INTO Materiaux7 (Cle, Materiau, Description, Couches, HMin, HInitial, "
                                      "HMax, Hincrement, Poisson, MVsecInitial, FrEauInitial, CoutUnitaire, "
                                      "UnitesCout) VALUES ('CHER', 'Matériau trop cher', '', '38', 50, 100, 200, "
                                      "10, 0.3, 2, 0.05, 250000, '$/m2')"));
  struct Step {
    const char* what;
    int row;
    std::int16_t layers;  ///< the layers built before
  };
  // The first step runs on the new project's subgrade; the second builds three layers in the same
  // fixture, then tries row 3.
  for (const Step& step : {Step{"the subgrade of a new project", 8, 0}, Step{"the row below the layers", 3, 3}}) {
    SCOPED_TRACE(step.what);
    if (step.layers > 0) BuildThreeLayers();
    // What was open, and whether the row above offered its blank line, is recorded before the
    // refused choice so both can be compared after.
    const std::vector<bool> open = OpenRows();
    const bool blankAbove = step.row > 1 && step.row < 8 && HasBlank(step.row - 1);
    messages_.clear();
    Calls().clear();
    Choose(step.row, "Matériau trop cher");
    ASSERT_EQ(messages_.size(), 1u);
    for (const char* part : {"CHER", "CoutUnitaire", "250000", "100000"})
      EXPECT_TRUE(messages_[0].text.contains(QString::fromUtf8(part))) << messages_[0].text.toStdString();
    EXPECT_EQ(NbLayers(), step.layers);
    EXPECT_EQ(OpenRows(), open) << "the rows open are those open before";
    // Row 8 has no row above it to compare.
    if (step.row < 8) {
      EXPECT_EQ(HasBlank(step.row - 1), blankAbove) << "the row above can be cleared as before";
    }
    EXPECT_TRUE(panels_.log.Only("AASHTO.LayerAdd").empty());
  }
}

TEST_F(LayerTable, ARefusedThicknessLeavesTheTableWorking) {
  BuildThreeLayers();
  // No material goes down to 0 (the grid and every door hold HMin to 0.001 at least): a
  // box that did would take 0, and the layer would not.
  Choose(2, "Couche mince");
  // Lowers only the box's minimum, so the box takes 0 and the layer has to refuse it.
  HBox(2)->setMin(0.0f);
  // Couche mince's own minimum.
  Type(2, "50");
  messages_.clear();
  Calls().clear();
  // The refusal leaves the layer and its box at 50, sends no module call, and shows one critical
  // message.
  Type(2, "0");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(messages_[0].text.startsWith(QStringLiteral("L'épaisseur de la couche 2 n'a pu être modifiée.")));
  EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("Paramètre matériau invalide")));
  EXPECT_EQ(Layer(2).H(), 50.0f);
  EXPECT_EQ(H(2), 50.0f) << "the box shows the thickness the layer kept";
  EXPECT_TRUE(Calls().empty()) << "the modules keep it too";
  EXPECT_FALSE(Access::Guard(*editor_));

  // A later valid edit goes through to the layer and all three modules.
  Type(2, "60");
  EXPECT_EQ(Layer(2).H(), 60.0f);
  EXPECT_EQ(Calls(), (CallList{"AASHTO.H(2)=60", "GelVRX.H(2)=60", "SSR.H(2)=60"}));
  Choose(2, "Fondation");
  EXPECT_EQ(Layer(2).Material(), QStringLiteral("BASE"));
}

TEST_F(LayerTable, TheWheelOverAListScrollsPastIt) {
  BuildThreeLayers();
  // Focus goes to another box, so the wheel reaches a list that does not have focus.
  Widgets(editor_).txtProjectId->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Widgets(editor_).txtProjectId->hasFocus(); }, test_support::kConditionWaitMs));
  const QPoint centre = List(2)->rect().center();
  // One notch downward (−120). The list must pass it on and keep its material.
  QWheelEvent down(centre, List(2)->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(List(2), &down);
  EXPECT_EQ(List(2)->currentText(), QStringLiteral("Fondation"));
  EXPECT_EQ(Layer(2).Material(), QStringLiteral("BASE"));
}

TEST_F(LayerTable, ThicknessesOutsideTheLimitsAreBroughtWithin) {
  BuildThreeLayers();
  // An initial thickness beyond the material's own maximum is no material a layer takes:
  // the row keeps its own.
  messages_.clear();
  // HORS's HInitial of 500 lies above its HMax of 300, so the material is refused.
  Choose(3, "Épaisseur initiale hors limites");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("sa colonne HInitial vaut 500"))) << messages_[0].text.toStdString();
  EXPECT_EQ(NbLayers(), 3) << "the empty row stays empty";

  // A file's thickness that the material's limits exclude.
  messages_.clear();
  Calls().clear();
  // Sets the thickness in the structure directly, as a file would, past the box's limits.
  // RefreshTotals then brings it to Enrobé's 100 mm maximum, pushes it once to each module, and
  // shows the limit message.
  Layer(1).setH(500.0f);
  Access::RefreshTotals(*editor_);
  EXPECT_EQ(H(1), 100.0f);
  EXPECT_EQ(Layer(1).H(), 100.0f);
  EXPECT_EQ(panels_.log.Only("AASHTO.H"), CallList{"AASHTO.H(1)=100"});
  EXPECT_EQ(panels_.log.Only("SSR.H"), CallList{"SSR.H(1)=100"});
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].title, kLimitTitle);
  EXPECT_FALSE(Access::Guard(*editor_));

  // Editing goes on normally afterwards.
  Type(1, "60");
  EXPECT_EQ(Layer(1).H(), 60.0f);
}

TEST_F(LayerTable, ThicknessEditReachesTheModules) {
  BuildThreeLayers();
  Access::SetModified(*editor_, false);
  Calls().clear();
  Type(2, "175");
  EXPECT_EQ(Layer(2).H(), 175.0f);
  EXPECT_EQ(Calls(), (CallList{"AASHTO.H(2)=175", "GelVRX.H(2)=175", "SSR.H(2)=175"}));
  EXPECT_TRUE(Access::Modified(*editor_));
  // 30 $/m³ × 0.175 m = 5.25 $/m².
  EXPECT_FLOAT_EQ(Cost(2), 5.25f);
}

TEST_F(LayerTable, MaterialEditedInTheParameterEditor) {
  BuildThreeLayers();
  // Opens the material grid for HMax and CoutUnitaire; the database is then updated as the grid
  // would, and its change signal is emitted by hand.
  editor_->EditMetaData("HMax,CoutUnitaire", "H", "", "");
  frmEditData* grid = editor_->MaterialEditor();
  ASSERT_NE(grid, nullptr);
  core::Execute(conn_, "UPDATE Materiaux7 SET HMax = 120, CoutUnitaire = 40 WHERE Cle = 'BASE'");
  Calls().clear();
  Q_EMIT grid->GridChange("BASE", "HMax");
  // The lower maximum moves the thickness, which goes to the modules as an edit does.
  EXPECT_EQ(H(2), 120.0f);
  EXPECT_EQ(Layer(2).H(), 120.0f);
  EXPECT_EQ(Layer(2).Hmax(), 120.0f);
  // The thickness pushes come before each module's UpdateLayersFromDB.
  EXPECT_EQ(Calls(), (CallList{"AASHTO.H(2)=120", "GelVRX.H(2)=120", "SSR.H(2)=120",
                               "AASHTO.UpdateLayersFromDB(BASE,HMax)", "GelVRX.UpdateLayersFromDB(BASE,HMax)",
                               "SSR.UpdateLayersFromDB(BASE,HMax)"}));
  Q_EMIT grid->GridChange("BASE", "CoutUnitaire");
  EXPECT_EQ(Layer(2).CostPerUnit(), 40.0f);
  // 40 $/m³ × 0.120 m = 4.8 $/m².
  EXPECT_FLOAT_EQ(Cost(2), 4.8f);
}

TEST_F(LayerTable, IdentificationBoxes) {
  Access::SetModified(*editor_, false);
  // Texts set by code do not mark the project modified; only typing does.
  Widgets(editor_).txtProjectId->setText("A-20");
  Widgets(editor_).txtInfo->setPlainText("Chargé par le programme");
  QApplication::processEvents();
  EXPECT_FALSE(Access::Modified(*editor_)) << "texts the program sets";
  QTest::keyClicks(Widgets(editor_).txtRoadId, "km 12");
  EXPECT_TRUE(Access::Modified(*editor_));

  // The additional information grows while it is written and shows its close button.
  Access::SetModified(*editor_, false);
  QPlainTextEdit* info = Widgets(editor_).txtInfo;
  const int normal = info->width();
  QTest::mouseClick(info->viewport(), Qt::LeftButton);
  // The box grows to at least the given width while it is edited.
  EXPECT_EQ(info->width(), std::max(normal, 6680 / 15));
  ASSERT_TRUE(Widgets(editor_).cmdCloseInfo->isVisible());
  const QRect box = info->geometry();
  const QRect button = Widgets(editor_).cmdCloseInfo->geometry();
  // The close button sits 2 px inside the box's bottom-right corner.
  EXPECT_EQ(button.right(), box.right() - 2);
  EXPECT_EQ(button.bottom(), box.bottom() - 2);
  info->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return info->hasFocus(); }, test_support::kConditionWaitMs));
  QTest::keyClicks(info, " et revu");
  // Waits, since the change may reach the unsaved flag only after further events.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Access::Modified(*editor_); }, test_support::kConditionWaitMs));
  EXPECT_EQ(info->toPlainText(), QStringLiteral("Chargé par le programme et revu"));

  // Closing puts the width back, hides the button and returns the cursor to the start.
  QTest::mouseClick(Widgets(editor_).cmdCloseInfo, Qt::LeftButton);
  EXPECT_EQ(info->width(), normal);
  EXPECT_FALSE(Widgets(editor_).cmdCloseInfo->isVisible());
  EXPECT_EQ(info->textCursor().position(), 0);
}

// ---- Thickness search --------------------------------------------------------------------

class ThicknessSearch : public LayerTable {
 public:
  // "Enrobé" on row 1, the searched layer on row 2 (100 mm, 52.5 to 300 mm, step 50) and
  // the subgrade; the AASHTO panel finds a layer valid from `validFrom`.
  void Build(const char* name = "Fondation à dimensionner") {
    // Enrobé on row 1 and the searched material on row 2. The unsaved flag and the call log are
    // cleared, so each test sees only what the search does.
    Choose(8, "Sol argileux");
    Choose(1, "Enrobé");
    Choose(2, QString::fromUtf8(name));
    Access::SetModified(*editor_, false);
    Calls().clear();
  }
  // The log writes its numbers with a point whatever the locale: they are read back so.
  std::vector<float> Trials(int row) {
    std::vector<float> trials;
    const std::string prefix = "AASHTO.H(" + std::to_string(row) + ")=";
    for (const std::string& c : panels_.log.Only(prefix)) {
      const char* last = c.data() + c.size();
      float h = 0;
      const auto [end, error] = std::from_chars(c.data() + prefix.size(), last, h);
      EXPECT_TRUE(error == std::errc() && end == last) << c;
      trials.push_back(h);
    }
    return trials;
  }
  // The three calls that end a search: the result pushed to AASHTO, GelVRX and SSR, numbers
  // written as fakes::Num writes them.
  CallList FinalPushes(int row, float h) {
    const std::string tail = "H(" + std::to_string(row) + ")=" + fakes::Num(h);
    return {"AASHTO." + tail, "GelVRX." + tail, "SSR." + tail};
  }
};

struct AASHTOCase {
  const char* name;
  const char* material;
  const char* ini;
  // Empty keeps the database's Hincrement; a value is written to every material.
  std::optional<double> hincrement;
  // The thickness from which the fake AASHTO panel finds the layer valid; empty gives no verdict
  // at any thickness.
  std::optional<float> validFrom;
  bool aashtoOn;
  float expected;
  // Beeps expected from the search: one when it keeps a thickness for a reason.
  int beeps;
  /// Shown at the thickness box; empty: nothing shown.
  const char* reason = "";
};

class AASHTOSearch : public ThicknessSearch, public ::testing::WithParamInterface<AASHTOCase> {};

TEST_P(AASHTOSearch, SmallestValidThickness) {
  const AASHTOCase& c = GetParam();
  WriteIni(c.ini);
  // No WHERE: every material takes the step.
  if (c.hincrement)
    core::Execute(conn_, "UPDATE Materiaux7 SET Hincrement = ?", {*c.hincrement});
  Build(c.material);
  // Switched off after Build, so the layers are still added to the AASHTO module.
  if (!c.aashtoOn) editor_->SetModuleActivation(kModuleAASHTO, false);
  panels_.aashto->validFrom = c.validFrom;
  Calls().clear();

  Search(2);
  EXPECT_EQ(Layer(2).H(), c.expected);
  EXPECT_EQ(H(2), c.expected);
  EXPECT_EQ(beeps_, c.beeps);
  EXPECT_EQ(ShownReason(2), QString::fromUtf8(c.reason));
  // Takes at most the last three calls, so a shorter log compares unequal instead of reading
  // before begin().
  const CallList last(Calls().end() - std::min<std::ptrdiff_t>(3, static_cast<std::ptrdiff_t>(Calls().size())),
                      Calls().end());
  EXPECT_EQ(last, FinalPushes(2, c.expected));
  EXPECT_TRUE(Access::Modified(*editor_)) << "the project asks to be saved";
  // A search's reason goes to the balloon at the box, never to a message box.
  EXPECT_TRUE(messages_.empty());
}

// Traced results: a valid-from of 173.4 gives 175 on the default step, 174 without rounding, and
// 180 with Hincrement 10. 52 gives 52.5, the minimum, unrounded. 400 lies above the 300 maximum,
// so 100 is kept with a beep. LIGHT's 20 gives 25. FRAC's maximum of 173.5 holds the unrounded 174
// down to 173.5.
INSTANTIATE_TEST_SUITE_P(
    Rounding, AASHTOSearch,
    ::testing::Values(
        AASHTOCase{"StepOfTwentyFive", "Fondation à dimensionner", "", std::nullopt, 173.4f, true, 175.0f, 0},
        AASHTOCase{"WholeMillimetre", "Fondation à dimensionner", "[OPTIONS]\nArrondirEpaisseurs=NON\n", std::nullopt,
                   173.4f, true, 174.0f, 0},
        AASHTOCase{"StepOfTen", "Fondation à dimensionner", "", 10.0, 173.4f, true, 180.0f, 0},
        AASHTOCase{"MinimumUnrounded", "Fondation à dimensionner", "", std::nullopt, 52.0f, true, 52.5f, 0},
        AASHTOCase{"InvalidAtMaximum", "Fondation à dimensionner", "", std::nullopt, 400.0f, true, 100.0f, 1,
                   "Trafic admissible (AASHTO-1993) inférieur au trafic de conception\n"
                   "même à 300 mm, l'épaisseur maximale de la couche.\nÉpaisseur retenue : 100 mm."},
        // A module switched off has no verdict: the thickness stays, and the user is told
        // that the criterion does not apply.
        AASHTOCase{"ModuleSwitchedOff", "Fondation à dimensionner", "", std::nullopt, 100.0f, false, 100.0f, 1,
                   "Trafic admissible (AASHTO-1993) sans objet :\nmodule désactivé.\nÉpaisseur retenue : 100 mm."},
        // A design that cannot be calculated: no verdict at any thickness.
        AASHTOCase{"NoVerdict", "Fondation à dimensionner", "", std::nullopt, std::nullopt, true, 100.0f, 1,
                   "Trafic admissible (AASHTO-1993) non calculé.\nÉpaisseur retenue : 100 mm."},
        AASHTOCase{"BelowOneStep", "Fondation légère", "", std::nullopt, 20.0f, true, 25.0f, 0},
        AASHTOCase{"FractionalMaximum", "Fondation bornée", "[OPTIONS]\nArrondirEpaisseurs=NON\n", std::nullopt,
                   173.4f, true, 173.5f, 0}),
    [](const ::testing::TestParamInfo<AASHTOCase>& info) { return std::string(info.param.name); });

TEST_F(ThicknessSearch, BisectionTrials) {
  Build();
  panels_.aashto->validFrom = 173.4f;
  Search(2);
  const std::vector<float> trials = Trials(2);
  // 52.5 is HMin, 300 HMax and 100 the current thickness. Each later trial is the midpoint of the
  // last invalid and the last valid thickness: (100 + 300) / 2 = 200, then 150, 175, 162.5, and so
  // on down to 173.4375 = (171.875 + 175) / 2.
  ASSERT_GT(trials.size(), 12u);
  EXPECT_EQ(std::vector<float>(trials.begin(), trials.begin() + 10),
            (std::vector<float>{52.5f, 300, 100, 200, 150, 175, 162.5f, 168.75f, 171.875f, 173.4375f}));
  // The last trial before the result, and the smallest valid thickness found.
  EXPECT_EQ(trials[trials.size() - 2], 173.39783f);
  // The smallest tried thickness at or above the valid-from, which is then rounded up to 175 and
  // pushed last.
  float hi = 300;
  for (float t : trials)
    if (t >= 173.4f && t < hi) hi = t;
  EXPECT_EQ(hi, 173.40088f);
  EXPECT_EQ(trials.back(), 175.0f);
  EXPECT_LE(trials.size(), 22u) << "one calculation per halving";
}

TEST_F(ThicknessSearch, EndsOnAVeryLargeMaximum) {
  // Singles far from zero lie more than 0.01 mm apart: the search must still end.
  core::Execute(conn_, "UPDATE Materiaux7 SET HMax = 1000000 WHERE Cle = 'SRCH'");
  Build();
  panels_.aashto->validFrom = 500000.3f;
  Search(2);
  // 500000.3 rounded up on the step of 25.
  EXPECT_EQ(Layer(2).H(), 500025.0f);
}

TEST_F(ThicknessSearch, ButtonsOfEachTab) {
  Build();
  // GelVRX is switched on so that tabs 1 and 2 can be clicked.
  editor_->SetModuleActivation(kModuleGelVRX, true);
  ClickTab(0);
  const auto shown = [this] {
    std::vector<bool> v;
    for (std::size_t row = 1; row <= 8; ++row) v.push_back(Widgets(editor_).cmdAdjustThickness[row]->isVisible());
    return v;
  };
  // On tab 0, rows 1 to 7 show a button and the subgrade never does. Tabs 1 and 2 show buttons
  // only from row 3 down, with the image beside them.
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, true, true, true, false}));
  for (int tab : {1, 2}) {
    ClickTab(tab);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, true, true, true, true, false})) << tab;
    EXPECT_TRUE(Widgets(editor_).imgAdjustThickness->isVisible());
  }
  ClickTab(0);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, true, true, true, false}));
  EXPECT_TRUE(Widgets(editor_).cmdAdjustThickness[1]->isEnabled());
  // A row without a layer shows a disabled button.
  EXPECT_FALSE(Widgets(editor_).cmdAdjustThickness[3]->isEnabled()) << "a row without a layer";
}

// The reason a search gives stands clear of the column of search buttons, under the
// table: the user's next click on another row's button runs that row's search at once,
// rather than only taking the reason away.
TEST_F(ThicknessSearch, AReasonLeavesTheOtherRowsSearchButtonsToTheFirstClick) {
  Build();
  Choose(3, "Fondation à dimensionner");
  Choose(4, "Fondation à dimensionner");
  ASSERT_TRUE(Widgets(editor_).cmdAdjustThickness[4]->isEnabled());
  // 400 lies beyond every row's maximum, so each search beeps and shows a reason.
  panels_.aashto->validFrom = 400.0f;  // beyond every maximum: each search says why
  const auto& buttons = Widgets(editor_).cmdAdjustThickness;
  // The search on one row, then one click on another's button, where the user sees it.
  const std::pair<int, int> cases[] = {{2, 3}, {2, 4}, {4, 3}, {3, 1}};
  // Each pair is the searched row, then the row whose button is clicked next.
  for (const auto& [searched, next] : cases) {
    SCOPED_TRACE("row " + std::to_string(searched) + ", then row " + std::to_string(next));
    Search(searched);
    ASSERT_FALSE(ShownReason(searched).isEmpty());
    const auto* balloon = editor_->window()->findChild<QLabel*>(QStringLiteral("reasonBalloon"));
    ASSERT_NE(balloon, nullptr);
    // The balloon must cover none of the search buttons of rows 1 to 7.
    for (std::size_t row = 1; row <= 7; ++row) {
      const QRect button(buttons[row]->mapToGlobal(QPoint(0, 0)), buttons[row]->size());
      EXPECT_FALSE(balloon->frameGeometry().intersects(button)) << "over the search button of row " << row;
    }
    // Under the table of the row whose thickness it explains.
    QRect table;
    for (const QWidget* frame : {Widgets(editor_).fraLayers, Widgets(editor_).fraCosts})
      table |= QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    // Its top lies at most 3 px below the union of the layer and cost frames.
    EXPECT_GT(balloon->frameGeometry().top(), table.bottom());
    EXPECT_LE(balloon->frameGeometry().top(), table.bottom() + 3);

    Calls().clear();
    beeps_ = 0;
    const QPoint point = buttons[next]->mapToGlobal(buttons[next]->rect().center());
    // The widget that receives the click at the button's centre must be the button itself, not the
    // balloon.
    QWidget* under = QApplication::widgetAt(point);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under, buttons[next]) << under->metaObject()->className() << " " << under->objectName().toStdString();
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(point));
    // The click starts a search on that row at once: AASHTO is asked, one beep sounds, and a new
    // reason shows.
    EXPECT_FALSE(Trials(next).empty()) << "the AASHTO panel is not asked";
    EXPECT_EQ(beeps_, 1);
    EXPECT_FALSE(ShownReason(next).isEmpty());
  }
  Search(2);
  ASSERT_FALSE(ShownReason(2).isEmpty());
  // grab() leaves out the balloon, so it is painted at its own position for the saved picture.
  QPixmap picture = editor_->grab();
  if (auto* balloon = editor_->findChild<QLabel*>(QStringLiteral("reasonBalloon"))) {
    QPainter painter(&picture);
    painter.drawPixmap(editor_->mapFromGlobal(balloon->pos()), balloon->grab());
  }
  EXPECT_TRUE(picture.save(test_support::ScreensFolder() + QStringLiteral("/recherche-raison-sous-le-tableau.png"), "PNG"));
}

struct FrostCase {
  const char* name;
  int tab;
  bool ssrOn;
  bool aashtoOn;
  // The thickness from which the AASHTO panel finds the layer valid; empty gives no verdict.
  std::optional<float> validFrom;  // AASHTO; none: no verdict
  SoughtThickness gelvrx;
  SoughtThickness ssr;
  // The focus and seek calls expected, in order.
  CallList asked;  // focus and frost searches, in order
  float expected;
  /// Shown at the thickness box, after a beep; empty: neither.
  const char* reason = "";
};

class FrostSearch : public ThicknessSearch, public ::testing::WithParamInterface<FrostCase> {};

TEST_P(FrostSearch, ThickestAnswerOfTheModulesInUse) {
  const FrostCase& c = GetParam();
  Build();
  Choose(3, "Fondation à dimensionner");
  editor_->SetModuleActivation(kModuleGelVRX, true);
  if (!c.ssrOn) editor_->SetModuleActivation(kModuleSSR, false);
  if (!c.aashtoOn) editor_->SetModuleActivation(kModuleAASHTO, false);
  ClickTab(c.tab);
  panels_.aashto->validFrom = c.validFrom;
  panels_.gelvrx->seekAnswer = c.gelvrx;
  panels_.ssr->seekAnswer = c.ssr;
  Calls().clear();
  beeps_ = 0;

  Search(3);
  // Keeps only the Focused and Seek calls from the log.
  CallList asked;
  for (const std::string& call : Calls())
    if (call.find("Focused") != std::string::npos || call.find("Seek") != std::string::npos) asked.push_back(call);
  EXPECT_EQ(asked, c.asked);
  EXPECT_EQ(Layer(3).H(), c.expected);
  EXPECT_EQ(H(3), c.expected);
  // The result pushed to the three modules ends the log.
  EXPECT_EQ(CallList(Calls().end() - 3, Calls().end()), FinalPushes(3, c.expected));
  const QString reason = QString::fromUtf8(c.reason);
  EXPECT_EQ(beeps_, reason.isEmpty() ? 0 : 1);
  EXPECT_EQ(ShownReason(3), reason);
}

// On tab 1, every module in use gets focus and both frost modules are asked with HMin 52.5, HMax
// 300 and step 25.
const CallList kAskedOnTab1 = {"AASHTO.Focused=True", "GelVRX.Focused=True",
                               "GelVRX.SeekLayerThickness(3,52.5,300,25)", "SSR.Focused=True",
                               "SSR.SeekLayerThickness(3,52.5,300,25)"};
// The simulation's focus is given only on its own tab.
const CallList kAskedOnTab2 = {"AASHTO.Focused=True", "SSR.SeekLayerThickness(3,52.5,300,25)", "GelVRX.Focused=True",
                               "GelVRX.SeekLayerThickness(3,52.5,300,25)"};

// Pieces of the expected reasons. A "short" line names a criterion still unmet at the 300 mm
// maximum; "unjudged" and "not calculated" lines name one that gave no answer.
#define AT_300 "même à 300 mm, l'épaisseur maximale de la couche.\n"
#define W18_SHORT "Trafic admissible (AASHTO-1993) inférieur au trafic de conception\n" AT_300
#define HEAVE_SHORT "Soulèvement au gel supérieur au soulèvement admissible\n" AT_300
#define PROTECTION_SHORT "Épaisseur totale inférieure à celle que requiert la protection contre le gel\n" AT_300
#define W18_UNJUDGED "Trafic admissible (AASHTO-1993) non calculé.\n"
// Frost answers given as SoughtThickness values: no climate, a stopped run, and two NotAsked with
// their reasons.
#define NO_CLIMATE \
  SoughtThickness { 0.0f, true, {"aucune classe de trafic (facteur FR)", "aucun climat (indice de gel normal)"} }
#define NO_RUN \
  SoughtThickness { 0.0f, true, {"la simulation du gel ne peut se faire : le calcul s'est arrêté"}, true }
#define HEAVE_NOT_CALCULATED \
  "Soulèvement au gel non calculé :\nla simulation du gel ne peut se faire : le calcul s'est arrêté.\n"
#define NOT_ASKED SoughtThickness::NotAsked("aucun soulèvement admissible")
#define NOT_APPLICABLE SoughtThickness::NotAsked("couche isolante ou non autorisée")
#define PROTECTION_UNJUDGED \
  "Protection contre le gel non calculée :\naucune classe de trafic (facteur FR) ;\n" \
  "aucun climat (indice de gel normal).\n"

// Traced: with the frost answers 150 and 175, an AASHTO valid-from of 120 rounds to 125 and 175
// wins. A valid-from of 210 rounds to 225, which wins.
INSTANTIATE_TEST_SUITE_P(
    Tabs, FrostSearch,
    ::testing::Values(
        FrostCase{"SimulationWins", 1, true, true, 120.0f, {150.0f}, {175.0f}, kAskedOnTab1, 175.0f},
        FrostCase{"AASHTOWins", 1, true, true, 210.0f, {150.0f}, {175.0f}, kAskedOnTab1, 225.0f},
        // No thickness carries the traffic: the layer keeps its 100 mm, which the thinner
        // frost answers do not undercut. The criterion without an answer is named too.
        FrostCase{"AASHTONeverMet", 1, true, true, 400.0f, {0.0f}, {60.0f}, kAskedOnTab1, 100.0f,
                  W18_SHORT "Protection contre le gel non calculée.\nÉpaisseur retenue : 100 mm."},
        // The traffic cannot be judged (a design without its data): the same.
        FrostCase{"AASHTOWithoutVerdict", 1, true, true, std::nullopt, {80.0f}, {60.0f}, kAskedOnTab1, 100.0f,
                  W18_UNJUDGED "Épaisseur retenue : 100 mm."},
        // No module can answer: the layer keeps its thickness, and each criterion says why.
        FrostCase{"NoAnswerKeepsTheThickness", 1, true, true, std::nullopt, NO_CLIMATE, {0.0f, true, {"aucun climat"}},
                  kAskedOnTab1, 100.0f,
                  W18_UNJUDGED PROTECTION_UNJUDGED "Soulèvement au gel non calculé :\naucun climat.\n"
                                                   "Épaisseur retenue : 100 mm."},
        FrostCase{"NothingJudgesWithoutAASHTO", 2, false, false, std::nullopt, NO_CLIMATE, {999.0f},
                  CallList{"GelVRX.Focused=True", "GelVRX.SeekLayerThickness(3,52.5,300,25)"}, 100.0f,
                  PROTECTION_UNJUDGED "Épaisseur retenue : 100 mm."},
        // A frost module in use without its data beside criteria that judged: it is named,
        // and the layer keeps at least its thickness, which the others may raise.
        FrostCase{"ProtectionWithoutAnswer", 2, true, true, 120.0f, NO_CLIMATE, {175.0f}, kAskedOnTab2, 175.0f,
                  PROTECTION_UNJUDGED "Épaisseur retenue : 175 mm."},
        FrostCase{"HeaveNotCalculatedKeepsTheThickness", 1, true, true, 60.0f, {80.0f}, NO_RUN, kAskedOnTab1, 100.0f,
                  HEAVE_NOT_CALCULATED "Épaisseur retenue : 100 mm."},
        // A criterion not asked of the layer (no admissible heave, a chart that does not
        // apply) loses to those that judged, unsaid.
        FrostCase{"HeaveNotAsked", 1, true, true, 60.0f, {80.0f}, NOT_ASKED, kAskedOnTab1, 80.0f},
        FrostCase{"ProtectionNotAsked", 2, true, true, 60.0f, NOT_APPLICABLE, {80.0f}, kAskedOnTab2, 80.0f},
        // Nothing judged: the layer keeps its thickness, and each criterion says why.
        FrostCase{"NothingAsked", 1, true, false, std::nullopt, NOT_APPLICABLE, NOT_ASKED,
                  CallList{"GelVRX.Focused=True", "GelVRX.SeekLayerThickness(3,52.5,300,25)", "SSR.Focused=True",
                           "SSR.SeekLayerThickness(3,52.5,300,25)"},
                  100.0f,
                  "Protection contre le gel sans objet :\ncouche isolante ou non autorisée.\n"
                  "Soulèvement au gel sans objet :\naucun soulèvement admissible.\nÉpaisseur retenue : 100 mm."},
        // A heave still above at Hmax: Hmax, and the user is told, never a thinner layer.
        FrostCase{"HeaveNeverMet", 1, true, true, 120.0f, {150.0f}, {300.0f, false}, kAskedOnTab1, 300.0f,
                  HEAVE_SHORT "Épaisseur retenue : 300 mm."},
        FrostCase{"ProtectionNeverMet", 2, true, true, 120.0f, {300.0f, false}, {175.0f}, kAskedOnTab2, 300.0f,
                  PROTECTION_SHORT "Épaisseur retenue : 300 mm."},
        FrostCase{"NoCriterionMet", 2, true, true, 400.0f, {300.0f, false}, {300.0f, false}, kAskedOnTab2, 300.0f,
                  W18_SHORT HEAVE_SHORT PROTECTION_SHORT "Épaisseur retenue : 300 mm."},
        FrostCase{"ProtectionTabWithoutSimulation", 2, false, true, 120.0f, {200.0f}, {999.0f},
                  CallList{"AASHTO.Focused=True", "GelVRX.Focused=True", "GelVRX.SeekLayerThickness(3,52.5,300,25)"},
                  200.0f}),
    [](const ::testing::TestParamInfo<FrostCase>& info) { return std::string(info.param.name); });

#undef AT_300
#undef W18_SHORT
#undef HEAVE_SHORT
#undef PROTECTION_SHORT
#undef W18_UNJUDGED
#undef NO_CLIMATE
#undef PROTECTION_UNJUDGED
#undef NO_RUN
#undef HEAVE_NOT_CALCULATED
#undef NOT_ASKED
#undef NOT_APPLICABLE

TEST_F(ThicknessSearch, FrostSearchStepWithoutRounding) {
  // Without rounding, the frost module is asked with a step of 1 and its 133 is applied as given.
  WriteIni("[OPTIONS]\nArrondirEpaisseurs=NON\n");
  Build();
  Choose(3, "Fondation à dimensionner");
  ClickTab(1);
  panels_.ssr->seekAnswer = {133.0f};
  Calls().clear();
  Search(3);
  EXPECT_EQ(panels_.log.Only("SSR.Seek"), CallList{"SSR.SeekLayerThickness(3,52.5,300,1)"});
  EXPECT_EQ(Layer(3).H(), 133.0f);
}

struct TransitionCase {
  const char* name;
  int tab;
  bool gelvrxOn;
  // The depth the GelVRX panel reports; empty gives none.
  std::optional<float> htransition;
  // The thickness every module in use answers for row 3.
  float answer;
  // Whether the transition message is expected.
  bool shown;
};

class TransitionNotice : public ThicknessSearch, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(TransitionNotice, WhenTheNewTotalPassesTheTransitionDepth) {
  const TransitionCase& c = GetParam();
  // 100 + 200 + 200 + 500 = 1000 mm; the search is on row 3, at 200 mm.
  Choose(8, "Sol argileux");
  Choose(1, "Enrobé");
  Choose(2, "Fondation");
  Choose(3, "Sous-fondation");
  Choose(4, "Sous-fondation");
  Type(1, "100");
  Type(2, "200");
  Type(3, "200");
  Type(4, "500");
  ASSERT_EQ(editor_->Htotal(), 1000);
  if (c.gelvrxOn) editor_->SetModuleActivation(kModuleGelVRX, true);
  ClickTab(c.tab);
  panels_.gelvrx->htransition = c.htransition;
  panels_.gelvrx->seekAnswer = {c.answer};
  panels_.ssr->seekAnswer = {c.answer};
  // On the AASHTO tab: valid from 10 mm below, which the step of 25 rounds up to the answer.
  panels_.aashto->validFrom = c.tab == 0 ? std::optional<float>(c.answer - 10.0f) : std::nullopt;
  messages_.clear();

  Search(3);
  // With 450 mm on row 3, the total becomes 1000 − 200 + 450 = 1250, beyond 1200.4, so the message
  // shows; 400 gives 1200, which stays within. The thickness is applied in every case.
  EXPECT_EQ(Layer(3).H(), c.answer) << "the thickness is applied all the same";
  if (!c.shown) {
    EXPECT_TRUE(messages_.empty());
    return;
  }
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].title, QStringLiteral("Roulière, protection contre le gel"));
  EXPECT_EQ(messages_[0].icon, MsgIcon::Information);
  EXPECT_EQ(messages_[0].text,
            QStringLiteral("L'indice de liquidité du sol est inférieur à 0,9 mais l'épaisseur totale de la roulière "
                           "requise par le critère de soulèvement admissible excède quand même la profondeur P de la "
                           "norme pour transitions. (Tome II, chapitre 1.8)\n\nUn examen plus approfondi des "
                           "conditions du site devrait être fait pour déterminer si cette situation inhabituelle "
                           "corresponds aux besoins réels."));
}

// The message shows only when GelVRX is in use, a depth is given, and the search runs on a frost
// tab, here tabs 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Depths, TransitionNotice,
    ::testing::Values(TransitionCase{"Exceeded", 2, true, 1200.4f, 450.0f, true},
                      TransitionCase{"Reached", 2, true, 1200.4f, 400.0f, false},
                      TransitionCase{"SimulationTab", 1, true, 1200.4f, 450.0f, true},
                      TransitionCase{"NoTransitionDepth", 2, true, std::nullopt, 450.0f, false},
                      TransitionCase{"ProtectionOff", 1, false, 1200.4f, 450.0f, false},
                      TransitionCase{"AASHTOTab", 0, true, 1200.4f, 450.0f, false}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.name); });

// ---- Picture -----------------------------------------------------------------------------

TEST_F(LayerTable, Picture) {
  // Total 40 + 225 + 50 + 300 = 615, with the Isolant notice's button shown on row 3.
  BuildThreeLayers();
  {
    NoticeAnswer later([](frmAvertissement& d) { NoticeAnswer::Cancel(d); });
    Choose(3, "Isolant");
  }
  Choose(4, "Sous-fondation");
  Type(2, "225");
  Widgets(editor_).txtProjectId->setText("Route 155, Lac-aux-Sables");
  EXPECT_TRUE(Widgets(editor_).CmdMaterial[3]->isVisible());
  EXPECT_TRUE(Widgets(editor_).txtHtot->isVisible());
  EXPECT_EQ(Widgets(editor_).txtHtot->text(), QStringLiteral("Total = 615"));
  test_support::SaveScreen(editor_.get(), "ctlProject-layers");
}

}  // namespace
