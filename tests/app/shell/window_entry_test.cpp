// The typing in progress in a project's own windows (the traffic window, the material
// parameter editor, the frost chart's measurements) and in the unit-cost grid: a value
// typed and not yet confirmed (neither Enter nor Tab, the keys still in the box or the
// cell) is taken when the window is closed by its title bar's box (asked of the window
// manager, on a desktop), and by the project commands pressed in that window (Ctrl+S,
// Ctrl+P, Quitter); a value its box or cell refuses keeps the window open, or stops the
// command, with the box's or the cell's reason, and the file as it was.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../panels/frost/ssr_widgets.h"
#include "controls/num_box.h"
#include "controls/reason_balloon.h"
#include "controls/tagged_number.h"
#include "core/storage/database.h"
#include "core/storage/settings.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "editors/frm_edit_data.h"
#include "editors/frm_edit_data_db.h"
#include "editors/materials_grid.h"
#include "panels/design/ctl_aashto_ui.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "panels/frost/frm_graph.h"
#include "panels/objectives/ctl_objectives.h"
#include "panels/objectives/frm_ecas.h"
#include "project_in_view.h"
#include "support/desktop_session.h"
#include "support/french_user.h"
#include "support/project_widgets.h"
#include "support/qt_print.h"
#include "support/screens.h"

namespace {

class WindowEntry : public test_support::ProjectInView {
 protected:
  void SetUp() override {
    ProjectInView::SetUp();
    previousBeep_ = setBeepHandler([this] { ++beeps_; });
    previousMessages_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m.text.toStdString());
      return MsgResult::Cancel;
    });
    // The expert's level, for the AASHTO panel's parameter labels to open the editor.
    WriteSetting(QString::fromLatin1(kSecNiveauExpertise), QStringLiteral("N_a"), QStringLiteral("3"));
  }
  void TearDown() override {
    // The frame goes without a question.
    setMessageHandler([](const MessageRequest&) { return MsgResult::No; });
    ProjectInView::TearDown();
    setMessageHandler(previousMessages_);
    setBeepHandler(previousBeep_);
  }

  ctlObjectives& Objectives() const {
    return dynamic_cast<ctlObjectives&>(*Widgets(project_->ctlProject1).ctlObjectives1);
  }
  ctlSSRui& Frost() const { return dynamic_cast<ctlSSRui&>(*Widgets(project_->ctlProject1).ctlSSRui1); }
  ctlAASHTOui& Aashto() const { return dynamic_cast<ctlAASHTOui&>(*Widgets(project_->ctlProject1).ctlAASHTOui1); }

  /// `window` given the activation, as a click on its title bar gives it. (A window
  /// counts as active for Qt's own wait while the window it belongs to is: the wait is
  /// for the window itself.)
  static bool InFront(QWidget* window) {
    if (!window) return false;
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; },
                           test_support::kConditionWaitMs);
  }
  /// `text` typed on the keyboard of `window`, where the program sends the keys.
  static void TypeIn(QWidget* window, const QString& text) {
    for (const QChar c : text) QTest::keyClick(window->windowHandle(), c.toLatin1());
  }
  static void KeyIn(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->windowHandle(), key, modifiers);
  }
  /// A click at `at` in `widget`, through its window as the window system gives it: on a
  /// desktop, a click into a window brings it in front first.
  static void ClickAt(QWidget* widget, const QPoint& at) {
    QWidget* window = widget->window();
    InFront(window);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
  }

  /// A click into `box` of `window`, its text selected and `text` typed over it.
  static void TypeIntoBox(QWidget* window, NumBox* box, const QString& text) {
    ClickAt(box->TextBox(), box->TextBox()->rect().center());
    ASSERT_TRUE(box->TextBox()->hasFocus()) << "the click did not reach the box";
    KeyIn(window, Qt::Key_A, Qt::ControlModifier);
    TypeIn(window, text);
    ASSERT_EQ(box->TextBox()->text(), text);
  }

  /// A double click into the cell of material `key` in column `column` of `grid`, its
  /// text selected and `text` typed over it; neither Enter nor Tab.
  static void TypeIntoCell(QTableView* grid, const QString& key, const QString& column, const QString& text) {
    const auto* model = dynamic_cast<const shell::MaterialsGridModel*>(grid->model());
    ASSERT_NE(model, nullptr);
    int row = -1;
    for (int r = 0; r < model->rowCount(); ++r)
      if (model->index(r, model->ColumnOf(QStringLiteral("Cle"))).data().toString() == key) row = r;
    ASSERT_GE(row, 0) << key.toStdString();
    const QModelIndex cell = model->index(row, model->ColumnOf(column));
    ASSERT_FALSE(grid->isColumnHidden(cell.column())) << column.toStdString();
    grid->scrollTo(cell);
    // Through the window, as the window system gives a double click: press, release,
    // press and release, which Qt makes a double click.
    QWidget* window = grid->window();
    InFront(window);  // as a click into it does
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                       grid->viewport()->mapTo(window, grid->visualRect(cell).center()));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor && editor->parentWidget() == grid->viewport()) << "no cell editor opened";
    KeyIn(window, Qt::Key_A, Qt::ControlModifier);
    TypeIn(window, text);
    ASSERT_EQ(editor->text(), text);
  }

  /// A cell of `grid` has its editor open.
  static bool CellEditorOpen(const QTableView* grid) { return grid->indexWidget(grid->currentIndex()) != nullptr; }

  /// The material editor, opened as the user opens it: a double click on row 3's
  /// thickness, or on the AASHTO panel's structural coefficient of row 3.
  frmEditData* OpenMaterialEditor(bool coefficient) {
    SelectTab(project_, kModuleAASHTO);
    NumBox* box = coefficient ? Aashto().nmba[3] : Widgets(project_->ctlProject1).udnH[3];
    QTest::mouseDClick(box->TextBox(), Qt::LeftButton);
    frmEditData* editor = project_->ctlProject1->MaterialEditor();
    return InFront(editor) ? editor : nullptr;
  }

  /// The value the file holds at `path` (elements from the root, "/" between them), in its
  /// attribute `attribute`, or its text when there is none.
  QString FileValue(const QString& path, const QString& attribute = QString()) const {
    QDomDocument doc;
    if (!doc.setContent(FileText())) return QStringLiteral("(no project file)");
    QDomElement e = doc.documentElement();
    for (const QString& name : path.split(QLatin1Char('/'))) e = e.firstChildElement(name);
    if (e.isNull()) return QStringLiteral("(no ") + path + QLatin1Char(')');
    return attribute.isEmpty() ? e.text() : e.attribute(attribute);
  }
  /// The column `column` of the material row `key` that the file carries.
  QString FileMaterialValue(const QString& key, const QString& column) const {
    QDomDocument doc;
    if (!doc.setContent(FileText())) return QStringLiteral("(no project file)");
    const QDomNodeList rows = doc.elementsByTagName(QStringLiteral("z:row"));
    for (int i = 0; i < rows.size(); ++i) {
      const QDomElement row = rows.at(i).toElement();
      if (row.attribute(QStringLiteral("Cle")) == key) return row.attribute(column);
    }
    return QStringLiteral("(no row ") + key + QLatin1Char(')');
  }
  /// The unit cost of `key` in the user's reference database.
  static double DatabaseCost(const QString& key) {
    const core::Connection conn = core::OpenDatabase(core::UserDatabasePath());
    const core::RowSet rows = core::SelectRows(conn, QStringLiteral("Materiaux"), QStringLiteral("Cle"), key);
    return rows.RowCount() == 1 ? rows.Value(0, QStringLiteral("CoutUnitaire")).toDouble() : -1.0;
  }

  test_support::FrenchUser french_;
  int beeps_ = 0;
  std::vector<std::string> messages_;
  BeepHandler previousBeep_;
  MessageHandler previousMessages_;
};

/// A window of the program where the user types, and what closing it by its box must do
/// with the typing.
struct TypingWindow {
  const char* name;
  /// Opens the window as the user does and gives it the activation; null when it did not open.
  std::function<QWidget*()> open;
  /// Types a value into it that its box or cell takes; neither Enter nor Tab.
  std::function<void(QWidget*)> typeTaken;
  /// The value reached the project (or the database), the window closed.
  std::function<void()> expectTaken;
  /// Types a value that its box or cell refuses, with this reason.
  std::function<void(QWidget*)> typeRefused;
  QString reason;
  /// The picture of the window kept open, build/screens/NAME.png.
  const char* picture;
};

TEST_F(WindowEntry, EachWindowsCloseBoxTakesTheTypingOrStaysOpenWithTheReason) {
  if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
  Open(QSize(1400, 900), kModuleAASHTO);
  const QString aadtPath = QStringLiteral("Objectifs/OutilECAS/Selection/Prevision/DJMAComptage");
  ASSERT_EQ(FileValue(aadtPath), QStringLiteral("3500"));
  const std::optional<double> ecasBefore = Objectives().ObjectivesData()->ECAS();

  const TypingWindow windows[] = {
      {"the traffic window",
       [&]() -> QWidget* {
         QTest::mouseClick(Objectives().cmdECAS, Qt::LeftButton);
         return InFront(Objectives().TrafficWindow()) ? Objectives().TrafficWindow() : nullptr;
       },
       [&](QWidget* w) { TypeIntoBox(w, Objectives().TrafficWindow()->nmbCountingTrafic, QStringLiteral("3900")); },
       [&] {
         frmECAS* traffic = Objectives().TrafficWindow();
         EXPECT_EQ(controls::NumberOf(traffic->nmbCountingTrafic->Value()).value_or(-1), 3900.0);
         // The design traffic of the project is the one the window computes on 3 900.
         const std::optional<double> ecas = Objectives().ObjectivesData()->ECAS();
         ASSERT_TRUE(ecas && ecasBefore);
         EXPECT_GT(*ecas, *ecasBefore);
         KeyIn(main_, Qt::Key_S, Qt::ControlModifier);
         EXPECT_EQ(FileValue(aadtPath), QStringLiteral("3900"));
       },
       [&](QWidget* w) { TypeIntoBox(w, Objectives().TrafficWindow()->nmbCountingTrafic, QStringLiteral("abc")); },
       QStringLiteral("Nombre attendu : de 0 à 1\u00a0000\u00a0000"), "fermeture-refusee-trafic"},
      {"the material parameter editor",
       [&]() -> QWidget* { return OpenMaterialEditor(false); },
       [&](QWidget* w) {
         TypeIntoCell(static_cast<frmEditData*>(w)->dtgrdMaterials, QStringLiteral("MG-20"), QStringLiteral("HMax"),
                      QStringLiteral("400"));
       },
       [&] {
         EXPECT_EQ(project_->ctlProject1->MaterialEditor(), nullptr);
         EXPECT_EQ(controls::NumberOf(Widgets(project_->ctlProject1).udnH[3]->Max()).value_or(-1), 400.0);
         EXPECT_TRUE(project_->ctlProject1->IsDirty());
         KeyIn(main_, Qt::Key_S, Qt::ControlModifier);
         EXPECT_EQ(FileMaterialValue(QStringLiteral("MG-20"), QStringLiteral("HMax")), QStringLiteral("400"));
       },
       [&](QWidget* w) {
         TypeIntoCell(static_cast<frmEditData*>(w)->dtgrdMaterials, QStringLiteral("MG-20"), QStringLiteral("HMin"),
                      QStringLiteral("420"));
       },
       QStringLiteral("Valeur refusée : le maximum est 250 (HInitial)"), "fermeture-refusee-parametres"},
      {"the frost chart",
       [&]() -> QWidget* {
         SelectTab(project_, kModuleSSR);
         ssrtest::SsrWidgets ssr(Frost());
         if (!ssr.chkShowGraph->isChecked())
           QTest::mouseClick(ssr.chkShowGraph, Qt::LeftButton, {}, QPoint(6, ssr.chkShowGraph->height() / 2));
         frmGraph* chart = Frost().ResultsWindow();
         if (!InFront(chart)) return nullptr;
         // The grids shown, the measurements in front, as the window's links show them.
         if (!chart->GridVisible()) ClickAt(chart->lblGrid, chart->lblGrid->rect().center());
         if (chart->FrontGrid() != 1) ClickAt(chart->lblSwitchGrid, chart->lblSwitchGrid->rect().center());
         return chart->grdMeasures->isVisible() ? chart : nullptr;
       },
       [&](QWidget* w) {
         FlexGrid* measures = static_cast<frmGraph*>(w)->grdMeasures;
         ClickAt(measures, measures->CellRect(1, 2).center());
         ASSERT_EQ(measures->Col(), 2);
         ASSERT_TRUE(measures->hasFocus()) << "the click did not reach the grid";
         TypeIn(w, QStringLiteral("0,75"));
         ASSERT_EQ(static_cast<frmGraph*>(w)->txtEdit->text(), QStringLiteral("0,75"));
       },
       [&] {
         EXPECT_EQ(Frost().ResultsWindow(), nullptr);
         EXPECT_FALSE(ssrtest::SsrWidgets(Frost()).chkShowGraph->isChecked());
         KeyIn(main_, Qt::Key_S, Qt::ControlModifier);
         EXPECT_EQ(FileValue(QStringLiteral("Gel2005/Mesures/Donnee"), QStringLiteral("Gel")), QStringLiteral("0.75"));
       },
       [&](QWidget* w) {
         FlexGrid* measures = static_cast<frmGraph*>(w)->grdMeasures;
         ClickAt(measures, measures->CellRect(1, 1).center());
         ASSERT_EQ(measures->Col(), 1);
         TypeIn(w, QStringLiteral("2006-0"));
       },
       QStringLiteral("Date attendue : aaaa-mm-jj"), "fermeture-refusee-graphe"},
      {"the unit-cost grid",
       [&]() -> QWidget* {
         main_->mnuEditUnitCosts->trigger();
         for (QWidget* w : QApplication::topLevelWidgets())
           if (w->objectName() == QLatin1String("frmEditDataDB") && w->isVisible()) return InFront(w) ? w : nullptr;
         return nullptr;
       },
       [&](QWidget* w) {
         TypeIntoCell(static_cast<frmEditDataDB*>(w)->grdMaterialCosts, QStringLiteral("MG-20"),
                      QStringLiteral("CoutUnitaire"), QStringLiteral("12,5"));
       },
       [&] { EXPECT_EQ(DatabaseCost(QStringLiteral("MG-20")), 12.5); },
       [&](QWidget* w) {
         TypeIntoCell(static_cast<frmEditDataDB*>(w)->grdMaterialCosts, QStringLiteral("MG-20"),
                      QStringLiteral("CoutUnitaire"), QStringLiteral("250000"));
       },
       QStringLiteral("Valeur refusée : le maximum est 100\u00a0000"), "fermeture-refusee-couts"},
  };

  for (const TypingWindow& t : windows) {
    SCOPED_TRACE(t.name);
    // What the window goes through, said if it does not come on the desktop or close.
    test_support::WindowHistory history;
    // Taken: the box or the cell as if the user had left it, then the window closed.
    QPointer<QWidget> window = t.open();
    ASSERT_NE(window, nullptr) << "the window did not open";
    ASSERT_TRUE(test_support::ManagedOnDesktop(window)) << history.Of(window);
    t.typeTaken(window);
    beeps_ = 0;
    ASSERT_TRUE(test_support::CloseByWindowManager(window)) << history.Of(window);
    EXPECT_TRUE(!window || !window->isVisible()) << "the window stayed open";
    EXPECT_EQ(beeps_, 0);
    ASSERT_TRUE(InFront(main_));
    t.expectTaken();
    EXPECT_TRUE(messages_.empty()) << messages_.front();

    // Refused: the window stays, the box or the cell saying why.
    window = t.open();
    ASSERT_NE(window, nullptr) << "the window did not open again";
    ASSERT_TRUE(test_support::ManagedOnDesktop(window)) << history.Of(window);
    t.typeRefused(window);
    beeps_ = 0;
    const QByteArray saved = FileText();
    const bool modified = project_->ctlProject1->IsDirty();
    ASSERT_TRUE(test_support::CloseByWindowManager(window)) << history.Of(window);
    ASSERT_TRUE(window && window->isVisible()) << "the window closed on a refused value";
    // A refused value changes nothing: closing the project later asks nothing more.
    EXPECT_EQ(project_->ctlProject1->IsDirty(), modified);
    EXPECT_EQ(beeps_, 1);
    EXPECT_EQ(controls::ShownReason(), t.reason);
    EXPECT_TRUE(window->isAncestorOf(controls::ReasonWidget())) << "the reason is not said in the window";
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_EQ(FileText(), saved);
    test_support::SaveScreen(window, QString::fromLatin1(t.picture));
    // Put back as it was, then closed for the next window.
    controls::HideReason();
    KeyIn(window, Qt::Key_Escape);
    if (window && window->isVisible()) {
      ASSERT_TRUE(test_support::CloseByWindowManager(window)) << history.Of(window);
    }
    EXPECT_TRUE(!window || !window->isVisible());
    ASSERT_TRUE(InFront(main_));
  }
}

struct Command {
  const char* name;
  std::function<void()> run;
};

/// A column of a material typed in the editor, and the project it reaches.
struct Cell {
  const char* name;
  bool coefficient;  ///< opened from the AASHTO panel's "a" rather than the thickness
  const char* column;
  const char* typed;
  const char* saved;  ///< as the file writes it
};

TEST_F(WindowEntry, ACellBeingTypedInTheMaterialEditorIsWhatCtrlSAndCtrlPTakeOrARefusalStopsThem) {
  if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
  Open(QSize(1400, 900), kModuleAASHTO);
  const QString mg20 = QStringLiteral("MG-20");
  const Cell cells[] = {{"largest thickness", false, "HMax", "400", "400"},
                        {"structural coefficient's Ka", true, "Ka", "0,777", "0.777"}};
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.name);
    frmEditData* editor = OpenMaterialEditor(c.coefficient);
    ASSERT_NE(editor, nullptr);
    const QString column = QString::fromLatin1(c.column);
    ASSERT_NE(FileMaterialValue(mg20, column), QLatin1String(c.saved));
    TypeIntoCell(editor->dtgrdMaterials, mg20, column, QString::fromLatin1(c.typed));
    KeyIn(editor, Qt::Key_S, Qt::ControlModifier);

    EXPECT_EQ(FileMaterialValue(mg20, column), QLatin1String(c.saved));
    EXPECT_FALSE(project_->ctlProject1->IsDirty());
    EXPECT_FALSE(CellEditorOpen(editor->dtgrdMaterials));
    EXPECT_EQ(QApplication::activeWindow(), editor) << "the editor lost the activation";
    EXPECT_TRUE(editor->dtgrdMaterials->hasFocus()) << "the keys left the grid";
  }
  EXPECT_EQ(controls::NumberOf(Widgets(project_->ctlProject1).udnH[3]->Max()).value_or(-1), 400.0);

  // Printed: the report takes the cell as the file does.
  frmEditData* editor = project_->ctlProject1->MaterialEditor();
  ASSERT_NE(editor, nullptr);
  TypeIntoCell(editor->dtgrdMaterials, mg20, QStringLiteral("Ka"), QStringLiteral("0,555"));
  const int dialogs = printDialogs_;
  KeyIn(editor, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(printDialogs_, dialogs + 1);
  EXPECT_FALSE(CellEditorOpen(editor->dtgrdMaterials));
  EXPECT_TRUE(project_->ctlProject1->IsDirty()) << "the value printed is not the project's";

  // Refused by the column's rule: neither the save nor the print goes on, the cell says why.
  KeyIn(editor, Qt::Key_S, Qt::ControlModifier);
  ASSERT_FALSE(project_->ctlProject1->IsDirty());
  editor = OpenMaterialEditor(false);
  ASSERT_NE(editor, nullptr);
  const QByteArray saved = FileText();
  for (const Qt::Key command : {Qt::Key_S, Qt::Key_P}) {
    SCOPED_TRACE(command == Qt::Key_S ? "Ctrl+S" : "Ctrl+P");
    TypeIntoCell(editor->dtgrdMaterials, mg20, QStringLiteral("HMin"), QStringLiteral("420"));
    beeps_ = 0;
    const int printed = printDialogs_;
    KeyIn(editor, command, Qt::ControlModifier);
    QApplication::processEvents();  // the reason shows once the command is over

    EXPECT_EQ(beeps_, 1);
    EXPECT_EQ(controls::ShownReason(), QStringLiteral("Valeur refusée : le maximum est 250 (HInitial)"));
    EXPECT_EQ(controls::ReasonWidget(), static_cast<QWidget*>(editor->dtgrdMaterials));
    EXPECT_EQ(printDialogs_, printed);
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_EQ(FileText(), saved);
    EXPECT_FALSE(project_->ctlProject1->IsDirty());
    controls::HideReason();
  }
}

TEST_F(WindowEntry, QuitAndTheFramesCloseAskAboutACellBeingTyped) {
  if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
  Open(QSize(1400, 900), kModuleAASHTO);
  const std::string question = "Souhaitez-vous enregistrer les changements effectués sur 'Projet-type' ?";
  const Command closes[] = {
      {"Fichier > Quitter", [this] { main_->mnuFileExit->trigger(); }},
      {"the frame's close box", [this] { ASSERT_TRUE(test_support::CloseByWindowManager(main_)); }},
  };
  const char* typed[] = {"400", "410"};
  for (std::size_t i = 0; i < std::size(closes); ++i) {
    SCOPED_TRACE(closes[i].name);
    frmEditData* editor = OpenMaterialEditor(false);
    ASSERT_NE(editor, nullptr);
    const QByteArray before = FileText();
    TypeIntoCell(editor->dtgrdMaterials, QStringLiteral("MG-20"), QStringLiteral("HMax"), QLatin1String(typed[i]));
    messages_.clear();
    closes[i].run();

    // Cancel: the frame, the project and its editor stay, the value taken, the file as it was.
    EXPECT_EQ(messages_, std::vector<std::string>{question});
    ASSERT_TRUE(main_ && main_->isVisible());
    EXPECT_EQ(controls::NumberOf(Widgets(project_->ctlProject1).udnH[3]->Max()).value_or(-1),
              QString::fromLatin1(typed[i]).toDouble());
    EXPECT_FALSE(CellEditorOpen(editor->dtgrdMaterials));
    EXPECT_EQ(FileText(), before);
    KeyIn(main_, Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(project_->ctlProject1->IsDirty());
  }
  EXPECT_EQ(beeps_, 0);
}

}  // namespace
