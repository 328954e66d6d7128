// The frost result window on its own: placement and choices kept in the settings, the
// splitter and the grid area, closing, and the editing of its grids with the keyboard,
// the mouse and the clipboard.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "controls/reason_balloon.h"
#include "core/storage/globals.h"
#include "core/storage/settings.h"
#include "core/storage/user_messages.h"
#include "panels/frost/frm_graph.h"

namespace {

// Tests the frost result window, frmGraph, on its own. The fixture points the settings at a file
// in a temporary folder, writes entries under this section before each Open, and reads them back
// after closing. It records every message and beep through handlers it swaps in, and it sets a
// French Canadian locale so that numbers are typed with a decimal comma. Widths and heights in the
// settings are in twips at 15 per pixel, so 10500 × 8100 is a 700 × 540 window. The helpers open
// the window and type, press keys and read back grid columns.
constexpr const char* kSection = "INTERFACE SSRGraph";

class GraphWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    setSettingsFilePath(dir_.filePath("ROULIERE2.ini"));
    // Each message is recorded and answered Ok at once, so no dialog waits for a user and the
    // tests can check the text, title and icon afterwards.
    previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m);
      return MsgResult::Ok;
    });
    // Refused keys and commits are counted here instead of sounding, and tests reset the count
    // before the step they check.
    previousBeep_ = setBeepHandler([this] { ++beeps_; });
    // The French Canadian locale makes the comma the decimal separator, which is why depths are
    // typed as "0,8" and "1,,5" holds a second separator.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    // The clipboard is emptied so that a paste never picks up text left by an earlier test.
    QGuiApplication::clipboard()->clear();
  }
  void TearDown() override {
    // The window is destroyed first, while this test's handlers and settings file are still in
    // place, so whatever it does on the way out stays inside the test.
    window_.reset();
    setMessageHandler(previousHandler_);
    setBeepHandler(previousBeep_);
    setSettingsFilePath(QString());
    QLocale::setDefault(QLocale::c());
  }

  void Set(const char* key, const char* value) { WriteIniString(SettingsFilePath(), kSection, key, value); }
  QString Get(const char* key) { return ReadIniString(SettingsFilePath(), kSection, key, "?"); }

  // Waiting until the window is active lets the key clicks that follow reach its grids.
  frmGraph& Open() {
    window_ = std::make_unique<frmGraph>(nullptr);
    window_->show();
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    return *window_;
  }

  /// The window with its grid area shown and the measurement grid in front, laid out as
  /// the panel fills it.
  frmGraph& OpenMeasures(int dataRows = 1) {
    // "OUI" shows the grid area and GridOnTop 1 puts the measurement grid in front, as FrontGrid
    // reports 1 for it and 2 for the output grid. 6000 and 2400 twips make a 400-pixel window with
    // the splitter 160 pixels down.
    Set("GridVisible", "OUI");
    Set("GridOnTop", "1");
    Set("WindowHeight", "6000");
    Set("DragBarTop", "2400");
    frmGraph& w = Open();
    FlexGrid* g = w.grdMeasures;
    // The format gives the grid a number column and three data columns, so data columns run from 1
    // to 3. The copy test shows the headers these captions produce.
    g->setFormatString(QStringLiteral("^N°   |^AAAA-MM-JJ       |^Z mesuré, m  |^ h mesuré, m  "));
    // Rows counts the header row, so a grid with three data rows has Rows 4.
    g->setRows(dataRows + 1);
    for (int r = 1; r <= dataRows; ++r) g->setTextMatrix(r, 0, QString::number(r));
    EXPECT_TRUE(g->isVisible());
    g->setFocus();
    g->setCurrentCell(1, 1);
    return w;
  }

  /// Types `keys` into the grid: the first opens the cell editor, the others go to it.
  void TypeInCell(frmGraph& w, const QString& keys) {
    // The first key goes to the grid, which opens txtEdit on the current cell. Later keys go
    // straight to the editor, because the grid no longer receives them once it is open.
    QTest::keyClick(w.grdMeasures, keys.at(0).toLatin1());
    for (qsizetype i = 1; i < keys.size(); ++i) QTest::keyClick(w.txtEdit, keys.at(i).toLatin1());
  }

  void Key(FlexGrid* grid, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(grid, key, modifiers);
  }

  QStringList Column(FlexGrid* g, int col) {
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, col);
    return out;
  }

  QTemporaryDir dir_;
  std::unique_ptr<frmGraph> window_;
  std::vector<MessageRequest> messages_;
  int beeps_ = 0;
  MessageHandler previousHandler_;
  BeepHandler previousBeep_;
};

// ---- Settings, layout and closing -------------------------------------------------------------

TEST_F(GraphWindowTest, AFirstOpeningTakesTheDefaults) {
  frmGraph& w = Open();
  EXPECT_EQ(w.size(), QSize(700, 540));  // 10500 × 8100 twips
  EXPECT_EQ(w.pos(), QPoint(0, 0));
  EXPECT_FALSE(w.GridVisible());
  // With the grids hidden the splitter sits at the bottom: its top plus the drag bar's height is
  // the whole window height.
  EXPECT_EQ(w.SplitterTop() + w.lblDrag->height(), w.height());
  EXPECT_EQ(w.chkLegend->checkState(), Qt::Checked);
  EXPECT_TRUE(w.chtSSRGraph->DisplayLegend());
  EXPECT_EQ(w.FrontGrid(), 2);
  EXPECT_TRUE(w.lblGrid->isVisible());
  EXPECT_FALSE(w.lblNoGrid->isVisible());
  EXPECT_EQ(w.lblGrid->toolTip(), "Afficher la grille des données");
  EXPECT_EQ(w.lblNoGrid->toolTip(), "Cacher la grille des données");
  // Clicking the bar shows the grid area with the output grid in front, since FrontGrid is 2 by
  // default.
  QTest::mouseClick(w.lblGrid, Qt::LeftButton);
  EXPECT_TRUE(w.GridVisible());
  EXPECT_EQ(w.lblSwitchGrid->text(), "Entrée des mesures terrain");
  EXPECT_TRUE(w.grdSSRGrid->isVisible());
}

TEST_F(GraphWindowTest, UnreadableOrOffScreenSettingsTakeTheDefaults) {
  // 900000 twips is 60000 pixels, far off any screen, so the position falls back to 0,0. "large",
  // "peut-être", "1,5" and a negative splitter are each unreadable or out of range and fall back
  // the same way.
  Set("WindowLeft", "900000");
  Set("WindowTop", "900000");
  Set("WindowWidth", "large");
  Set("ShowLegend", "peut-être");
  Set("GridOnTop", "1,5");
  Set("DragBarTop", "-40");
  frmGraph& w = Open();
  EXPECT_EQ(w.pos(), QPoint(0, 0));
  EXPECT_EQ(w.size(), QSize(700, 540));  // 10500 × 8100 twips
  EXPECT_TRUE(w.chkLegend->isChecked());
  EXPECT_EQ(w.FrontGrid(), 2);
  EXPECT_EQ(w.SplitterTop() + w.lblDrag->height(), w.height());
}

TEST_F(GraphWindowTest, TheUsersCloseRaisesFormCloseTheOwnersDoesNotBothKeepTheSettings) {
  {
    frmGraph& w = Open();
    QSignalSpy closes(&w, &frmGraph::FormClose);
    QTest::mouseClick(w.lblGrid, Qt::LeftButton);
    QTest::mouseClick(w.lblSwitchGrid, Qt::LeftButton);  // the measurement grid in front
    w.chkLegend->setChecked(false);
    w.resize(400, w.height());  // narrower, the grid area still under the splitter
    // close() stands for the close box and raises FormClose once. The Unload that follows must not
    // raise it a second time.
    w.close();  // the close box
    EXPECT_EQ(closes.count(), 1);
    w.Unload();  // the owner releases it afterwards
    EXPECT_EQ(closes.count(), 1);
  }
  // A width of 400 pixels is saved as 400 × 15 = 6000 twips. ZeroAtNewYear is written even though
  // no test set it.
  EXPECT_EQ(Get("WindowWidth"), "6000");
  EXPECT_EQ(Get("GridVisible"), "OUI");
  EXPECT_EQ(Get("GridOnTop"), "1");
  EXPECT_EQ(Get("ShowLegend"), "0");
  EXPECT_EQ(Get("ZeroAtNewYear"), "OUI");

  // Reopening reads back the saved choices: the measurement grid in front, which is why the switch
  // now offers the calculated output, and the legend off.
  frmGraph& again = Open();
  EXPECT_EQ(again.FrontGrid(), 1);
  EXPECT_EQ(again.lblSwitchGrid->text(), "Voir sortie des calculs");
  EXPECT_FALSE(again.chkLegend->isChecked());
  EXPECT_FALSE(again.chtSSRGraph->DisplayLegend());
  QSignalSpy closes(&again, &frmGraph::FormClose);
  // An Unload by the owner without the close box raises no FormClose, but the settings are still
  // written: 420 pixels × 15 = 6300 twips.
  again.resize(300, 420);
  again.Unload();
  EXPECT_EQ(closes.count(), 0);
  EXPECT_EQ(Get("WindowHeight"), "6300");
}

TEST_F(GraphWindowTest, ShowingTheGridAreaGivesTheGridsTheirLeastHeightAndGrowsTheWindow) {
  frmGraph& w = Open();
  // The output grid is shrunk to 20 pixels, under the least height, so showing the area must raise
  // it to 45 pixels (675 twips) and grow the window by that same 45.
  w.grdSSRGrid->resize(200, 20);  // 300 twips
  QSignalSpy shown(&w, &frmGraph::ShowGrid);
  const int before = w.height();
  // The arrow images beside the labels act like the labels: imgGrid shows the grids and imgNoGrid
  // hides them.
  QTest::mouseClick(w.imgGrid[1], Qt::LeftButton);
  EXPECT_EQ(shown.count(), 1);
  EXPECT_EQ(w.grdSSRGrid->height(), 45);  // 675 twips
  EXPECT_EQ(w.height(), before + 45);
  EXPECT_TRUE(w.lblNoGrid->isVisible());
  QTest::mouseClick(w.imgNoGrid[0], Qt::LeftButton);
  EXPECT_FALSE(w.GridVisible());
  EXPECT_EQ(w.height(), before);
  EXPECT_EQ(w.chtSSRGraph->height(), w.SplitterTop());
}

TEST_F(GraphWindowTest, TheSplitterFollowsThePointerAndHidesTheGridsAtTheBottom) {
  Set("GridVisible", "OUI");
  Set("WindowHeight", "6000");
  Set("DragBarTop", "3000");
  frmGraph& w = Open();
  ASSERT_TRUE(w.GridVisible());
  // 3000 twips / 15 = 200 pixels.
  ASSERT_EQ(w.SplitterTop(), 200);
  QTest::mousePress(w.lblDrag, Qt::LeftButton, {}, QPoint(10, 2));
  // The splitter ends at 200 + (−60) = 140, so the new top is the old top plus the pointer's y in
  // the bar's own coordinates, with the press offset of 2 not taken off.
  QTest::mouseMove(w.lblDrag, QPoint(10, -60));
  EXPECT_EQ(w.SplitterTop(), 140);
  EXPECT_EQ(w.chtSSRGraph->height(), 140);
  EXPECT_EQ(w.grdSSRGrid->y(), 140 + w.lblDrag->height());
  // The event is built by hand so that the left button is held during the move. It lands 1000
  // pixels above the bar, and the splitter is clamped to 0.
  QMouseEvent far(QEvent::MouseMove, QPointF(10, -1000), QPointF(), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(w.lblDrag, &far);
  EXPECT_EQ(w.SplitterTop(), 0);  // not above the client area
  EXPECT_EQ(w.chtSSRGraph->height(), 0);
  QMouseEvent down(QEvent::MouseMove, QPointF(10, 5000), QPointF(), Qt::NoButton, Qt::LeftButton, {});
  // 5000 pixels down is clamped to the bottom, where the bar just fits. The grids stay shown until
  // the button is released there.
  QApplication::sendEvent(w.lblDrag, &down);
  EXPECT_EQ(w.SplitterTop() + w.lblDrag->height(), w.height());
  EXPECT_TRUE(w.GridVisible());  // until the button comes up
  QTest::mouseRelease(w.lblDrag, Qt::LeftButton, {}, QPoint(10, 2));
  EXPECT_FALSE(w.GridVisible());
  EXPECT_FALSE(w.grdSSRGrid->isVisible());
}

TEST_F(GraphWindowTest, AResizeThatLeavesTheSplitterAtTheBottomHidesTheGrids) {
  Set("GridVisible", "OUI");
  Set("WindowHeight", "6000");
  Set("DragBarTop", "3000");
  frmGraph& w = Open();
  ASSERT_TRUE(w.GridVisible());
  // The window is shrunk until the bar touches the bottom. processEvents lets the resize be
  // handled before the check.
  w.resize(w.width(), w.SplitterTop() + w.lblDrag->height());
  QApplication::processEvents();
  EXPECT_FALSE(w.GridVisible());
}

TEST_F(GraphWindowTest, TheSwitchLabelChangesTheGridInFront) {
  frmGraph& w = OpenMeasures();
  EXPECT_EQ(w.lblSwitchGrid->text(), "Voir sortie des calculs");
  QTest::mouseClick(w.lblSwitchGrid, Qt::LeftButton);
  EXPECT_EQ(w.FrontGrid(), 2);
  EXPECT_TRUE(w.grdSSRGrid->isVisible());
  EXPECT_FALSE(w.grdMeasures->isVisible());
  EXPECT_EQ(w.lblSwitchGrid->text(), "Entrée des mesures terrain");
  QTest::mouseClick(w.chkLegend, Qt::LeftButton);
  EXPECT_FALSE(w.chtSSRGraph->DisplayLegend());
}

TEST_F(GraphWindowTest, TheBarSaysHowToShowTheGridsAndTheSwitchReadsAsALink) {
  // A narrow and a wide window, stored as width × 15 twips, for example 298 × 15 = 4470.
  for (const int width : {298, 640}) {
    SCOPED_TRACE(width);
    Set("WindowWidth", QByteArray::number(width * 15).constData());
    Set("GridVisible", "NON");
    Set("GridOnTop", "2");
    frmGraph& w = Open();
    ASSERT_EQ(w.width(), width);
    const QRect window = w.rect();
    // Hidden grids: the bar at the bottom tells what clicking it does.
    EXPECT_EQ(w.lblGrid->text(), "Afficher la grille des données");
    const int arrows = w.imgGrid[0]->width() + w.imgGrid[1]->width();
    // The caption's width plus both arrow images must fit inside the label, so the text is never
    // cut off.
    EXPECT_LE(w.lblGrid->fontMetrics().horizontalAdvance(w.lblGrid->text()) + arrows, w.lblGrid->width());
    EXPECT_TRUE(window.contains(w.lblGrid->geometry()));

    QTest::mouseClick(w.lblGrid, Qt::LeftButton);
    ASSERT_TRUE(w.grdSSRGrid->isVisible());
    // The switch to the other grid, underlined, whole, clear of the hide area.
    for (const char* caption : {"Voir sortie des calculs", "Entrée des mesures terrain"}) {
      QTest::mouseClick(w.lblSwitchGrid, Qt::LeftButton);
      EXPECT_EQ(w.lblSwitchGrid->text(), caption);
      EXPECT_TRUE(w.lblSwitchGrid->isVisible());
      EXPECT_TRUE(w.lblSwitchGrid->font().underline());
      EXPECT_FALSE(w.lblSwitchGrid->toolTip().isEmpty());
      EXPECT_TRUE(window.contains(w.lblSwitchGrid->geometry()));
      for (QWidget* other : std::initializer_list<QWidget*>{w.lblNoGrid, w.imgNoGrid[0], w.imgNoGrid[1]})
        EXPECT_FALSE(w.lblSwitchGrid->geometry().intersects(other->geometry())) << other->objectName().toStdString();
    }
    EXPECT_TRUE(w.grdSSRGrid->isVisible()) << "the calculated values in front again";
    // The window is dropped so that the next width's Open starts from the settings just written.
    window_.reset();
  }
}

// ---- Typing in the measurement grid ---------------------------------------------------------

TEST_F(GraphWindowTest, TypedDatesAndNumbersAreFilteredAndCommitted) {
  frmGraph& w = OpenMeasures();
  FlexGrid* g = w.grdMeasures;
  QSignalSpy changes(&w, &frmGraph::GridChange);
  // The slashes come out as dashes in the editor, so a date typed either way is stored in the
  // aaaa-mm-jj form.
  TypeInCell(w, "2006/01/15");
  EXPECT_TRUE(w.txtEdit->isVisible());
  EXPECT_EQ(w.txtEdit->text(), "2006-01-15");
  QTest::keyClick(w.txtEdit, Qt::Key_Return);
  EXPECT_EQ(g->TextMatrix(1, 1), "2006-01-15");
  ASSERT_EQ(changes.count(), 1);
  // The GridChange arguments at positions 1 and 2 are the row and column of the committed cell.
  EXPECT_EQ(changes[0][1].toInt(), 1);
  EXPECT_EQ(changes[0][2].toInt(), 1);
  EXPECT_EQ(g->Col(), 2);  // Enter goes on to the next column

  beeps_ = 0;
  // The second comma is refused with one beep and the rest is kept, giving "1,5".
  TypeInCell(w, "1,,5");  // a second separator is refused
  EXPECT_EQ(w.txtEdit->text(), "1,5");
  EXPECT_EQ(beeps_, 1);
  QTest::keyClick(w.txtEdit, Qt::Key_Return);
  EXPECT_EQ(g->TextMatrix(1, 2), "1,5");
  // A minus as the first key is refused before the editor opens, so no negative value can be
  // started.
  TypeInCell(w, "-");  // no minus in front: the editor does not even open
  EXPECT_FALSE(w.txtEdit->isVisible());
  // A minus after the exponent is accepted, and the exponent form is stored as typed.
  TypeInCell(w, "1e-3");
  EXPECT_EQ(w.txtEdit->text(), "1e-3");
  QTest::keyClick(w.txtEdit, Qt::Key_Return);
  EXPECT_EQ(g->TextMatrix(1, 3), "1e-3");
  // Enter on the last column: a new row, and the first data column of it.
  EXPECT_EQ(g->Row(), 2);
  EXPECT_EQ(g->Col(), 1);
  EXPECT_GE(g->Rows(), 3);

  TypeInCell(w, "2006-19");
  // The "9" would make month 19, so it is refused and "2006-1" stays. Escape then drops the edit
  // without touching the cell.
  EXPECT_EQ(w.txtEdit->text(), "2006-1");
  QTest::keyClick(w.txtEdit, Qt::Key_Escape);  // dropped
  EXPECT_FALSE(w.txtEdit->isVisible());
  EXPECT_EQ(g->TextMatrix(2, 1), "");

  g->setCurrentCell(2, 1);
  TypeInCell(w, "2006-1");
  beeps_ = 0;
  // "2006-1" is not yet a whole date, so Enter refuses it with a beep and a reason balloon. The
  // cell stays empty.
  QTest::keyClick(w.txtEdit, Qt::Key_Return);  // no whole date: refused, and said why
  QApplication::processEvents();
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(controls::ShownReason(), "Date attendue : aaaa-mm-jj");
  EXPECT_EQ(g->TextMatrix(2, 1), "");
}

TEST_F(GraphWindowTest, ARefusedCommitBeepsKeepsTheCellAndTellsTheOwnerNothing) {
  frmGraph& w = OpenMeasures();
  FlexGrid* g = w.grdMeasures;
  g->setTextMatrix(1, 2, "0,8");
  g->setCurrentCell(1, 2);
  // The model has no fixed row or column, so its index (0,1) is grid cell row 1, column 2.
  const QRect cell = g->visualRect(g->model()->index(0, 1));
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_TRUE(w.txtEdit->isVisible());
  EXPECT_EQ(w.txtEdit->selectedText(), "0,8");  // a number is all selected
  QSignalSpy changes(&w, &frmGraph::GridChange);
  beeps_ = 0;
  w.txtEdit->setText("abc");
  // Moving the focus back to the grid commits the editor the same way Enter does. "abc" is refused
  // there.
  g->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(g->TextMatrix(1, 2), "0,8");
  EXPECT_EQ(controls::ShownReason(), "Nombre attendu");  // said at the cell
  // The reason balloon hangs from the window itself.
  EXPECT_EQ(controls::ReasonWidget(), &w);
  EXPECT_EQ(changes.count(), 0) << "a refused value changes nothing the owner should reread";
  EXPECT_FALSE(w.txtEdit->isVisible());
}

// A command that saves takes the text being typed in a cell, the editor still open, as
// leaving the editor would.
TEST_F(GraphWindowTest, TheTextBeingTypedIsTakenOrRefusedForACommand) {
  frmGraph& w = OpenMeasures();
  FlexGrid* g = w.grdMeasures;
  struct Case {
    const char* name;
    int col;
    const char* typed;
    bool taken;
    const char* cell;    ///< the cell afterwards
    const char* reason;  ///< said at the cell, empty when taken
    // Ctrl+A then Ctrl+V replaces the "2" that opened the editor with text the key filter would
    // never let through.
    const char* pasted = nullptr;  ///< then pasted over the whole text, as the keys cannot type it
  };
  const char* years = "Date refusée : la grille ne prend que les dates de l'an 100 à l'an 9999";
  // The cases share cell row 1 and run in order. After a refused case the cell keeps the last
  // taken value: "2006-03-01" from the first case until "0100-01-01" is taken. Years 99 and 0 get
  // the range message, while 0099-02-30 is no calendar day and gets the format message.
  const Case cases[] = {
      {"a date", 1, "2006-03-01", true, "2006-03-01", ""},
      {"a depth", 2, "0,75", true, "0,75", ""},
      {"half a date", 1, "2006-0", false, "2006-03-01", "Date attendue : aaaa-mm-jj"},
      {"a date of the year 99", 1, "2", false, "2006-03-01", years, "0099-12-31"},
      {"a date of the year 0", 1, "2", false, "2006-03-01", years, "0000-01-01"},
      {"the first day the grid takes", 1, "2", true, "0100-01-01", "", "0100-01-01"},
      {"a day no calendar has, of a year before 100", 1, "2", false, "0100-01-01", "Date attendue : aaaa-mm-jj",
       "0099-02-30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g->setFocus();
    g->setCurrentCell(1, c.col);
    TypeInCell(w, QString::fromLatin1(c.typed));
    if (c.pasted) {
      QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
      QTest::keyClick(w.txtEdit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(w.txtEdit, Qt::Key_V, Qt::ControlModifier);
      EXPECT_EQ(w.txtEdit->text(), QString::fromLatin1(c.pasted));
    }
    // EntryPending is true while the editor holds uncommitted text. CommitEntry returns whether
    // that text was taken.
    ASSERT_TRUE(w.EntryPending());
    beeps_ = 0;
    QSignalSpy changes(&w, &frmGraph::GridChange);
    EXPECT_EQ(w.CommitEntry(), c.taken);
    QApplication::processEvents();

    EXPECT_EQ(g->TextMatrix(1, c.col), QString::fromLatin1(c.cell));
    EXPECT_EQ(changes.count(), c.taken ? 1 : 0) << "the owner rereads a cell taken, and only one";
    EXPECT_EQ(beeps_, c.taken ? 0 : 1);
    EXPECT_EQ(controls::ShownReason(), QString::fromUtf8(c.reason));
    EXPECT_FALSE(w.EntryPending());
    EXPECT_TRUE(g->hasFocus());
    // The balloon is hidden so that the next case's reason check does not see this one.
    controls::HideReason();
  }
  EXPECT_TRUE(w.CommitEntry()) << "nothing typed, nothing refused";
}

TEST_F(GraphWindowTest, RowCommandsOfTheMeasurementGrid) {
  frmGraph& w = OpenMeasures(1);
  FlexGrid* g = w.grdMeasures;
  QSignalSpy changes(&w, &frmGraph::GridChange);
  g->setTextMatrix(1, 1, "2006-01-15");
  // Shift+Delete deletes the current row but keeps at least one data row. Here Rows stays 2.
  Key(g, Qt::Key_Delete, Qt::ShiftModifier);  // one data row stays
  EXPECT_EQ(g->Rows(), 2);
  // Down on the last row adds a row but raises no GridChange. That is why five signals come from
  // six commands.
  Key(g, Qt::Key_Down);  // on the last row: a row more
  EXPECT_EQ(g->Rows(), 3);
  g->setCurrentCell(2, 1);
  g->setTextMatrix(2, 1, "2006-02-01");
  Key(g, Qt::Key_Insert);  // an empty row at the current one
  EXPECT_EQ(Column(g, 1), (QStringList{"2006-01-15", "", "2006-02-01"}));
  // The number column is renumbered after the insertion.
  EXPECT_EQ(Column(g, 0), (QStringList{"1", "2", "3"}));
  Key(g, Qt::Key_Insert, Qt::ShiftModifier);  // one at the end
  EXPECT_EQ(g->Rows(), 5);
  g->setCurrentCell(2, 1);
  Key(g, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(Column(g, 1), (QStringList{"2006-01-15", "2006-02-01", ""}));
  // Delete on a selection clears the cells and keeps the rows.
  g->SelectRange(1, 1, 2, 1);
  Key(g, Qt::Key_Delete);
  EXPECT_EQ(Column(g, 1), (QStringList{"", "", ""}));
  for (const QList<QVariant>& c : changes) {
    // Row commands report −1 for both row and column, unlike a single committed cell, which
    // carries its own row and column.
    EXPECT_EQ(c[1].toInt(), -1);
    EXPECT_EQ(c[2].toInt(), -1);
  }
  EXPECT_EQ(changes.count(), 5);  // each command but Down
}

TEST_F(GraphWindowTest, TheRightButtonSortsByDateOnTheHeaderAndInsertsElsewhere) {
  frmGraph& w = OpenMeasures(3);
  FlexGrid* g = w.grdMeasures;
  g->setTextMatrix(1, 1, "2006-03-01");
  g->setTextMatrix(1, 2, "1,2");
  g->setTextMatrix(2, 1, "2005-12-15");
  g->setTextMatrix(2, 2, "0,4");
  g->setTextMatrix(3, 1, "2006-01-20");
  g->setTextMatrix(3, 2, "0,9");
  QSignalSpy changes(&w, &frmGraph::GridChange);
  QHeaderView* header = g->horizontalHeader();
  // A right-click on the first data column's header sorts the rows by date, and the depths in
  // column 2 move with their dates.
  QTest::mouseClick(header->viewport(), Qt::RightButton, {},
                    QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
  EXPECT_EQ(Column(g, 1), (QStringList{"2005-12-15", "2006-01-20", "2006-03-01"}));
  EXPECT_EQ(Column(g, 2), (QStringList{"0,4", "0,9", "1,2"}));
  const QRect second = g->visualRect(g->model()->index(1, 1));
  // The model's index (1,1) is grid row 2. A right-click there inserts an empty row before the row
  // clicked.
  QTest::mouseClick(g->viewport(), Qt::RightButton, {}, second.center());
  EXPECT_EQ(Column(g, 1), (QStringList{"2005-12-15", "", "2006-01-20", "2006-03-01"}));
  EXPECT_EQ(changes.count(), 2);
}

// ---- The clipboard ---------------------------------------------------------------------------

TEST_F(GraphWindowTest, PastedLinesFillCellsFromTheCurrentOneAndAddRows) {
  frmGraph& w = OpenMeasures(3);
  FlexGrid* g = w.grdMeasures;
  QGuiApplication::clipboard()->setText("2006-01-15\t0,8\t0,02");
  // Row 3 is the last data row, so one line fits without new rows. The call returns true because
  // nothing was dropped.
  EXPECT_TRUE(w.PasteToGrid(g, 3, 1));
  EXPECT_EQ(g->Rows(), 4);
  EXPECT_EQ(g->TextMatrix(3, 1), "2006-01-15");
  EXPECT_EQ(g->TextMatrix(3, 2), "0,8");
  EXPECT_EQ(g->TextMatrix(3, 3), "0,02");

  // Three lines starting at row 3 fill rows 3 to 5 and add two rows. The trailing line break does
  // not make a fourth line. The fourth field of the first line would fall in column 4, past the
  // last column, so it is dropped.
  QGuiApplication::clipboard()->setText("2006-02-01\t1\t0,03\textra\r\n2006-02-15\t1,1\n2006-03-01\r\n");
  int dropped = 0;
  EXPECT_FALSE(w.PasteToGrid(g, 3, 1, &dropped));  // not all of it: one cell beyond the grid
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(Column(g, 1), (QStringList{"", "", "2006-02-01", "2006-02-15", "2006-03-01"}));
  EXPECT_EQ(g->TextMatrix(4, 2), "1,1");
}

TEST_F(GraphWindowTest, APasteIsCleanedAndWhatWasDroppedIsCounted) {
  frmGraph& w = OpenMeasures(1);
  FlexGrid* g = w.grdMeasures;
  QSignalSpy changes(&w, &frmGraph::GridChange);
  // "mot" is not a date and "-1" is negative, so both are cleared. The spaces around " 0,5 " are
  // trimmed. That gives two dropped cells and one message.
  QGuiApplication::clipboard()->setText("mot\t-1\t 0,5 ");
  Key(g, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(g->TextMatrix(1, 1), "");
  EXPECT_EQ(g->TextMatrix(1, 2), "");
  EXPECT_EQ(g->TextMatrix(1, 3), "0,5");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "2 cellules contenaient une valeur non-authorisée ayant été supprimée");
  EXPECT_EQ(messages_[0].title, "Copier-coller : contenu non-conforme");
  EXPECT_EQ(messages_[0].icon, MsgIcon::Critical);
  EXPECT_EQ(changes.count(), 1);

  // Far more lines than a grid of measurements needs: the rest is not pasted, and said so.
  QString many;
  // kMaxPasteRows + 5 lines of three cells each, starting at row 1. Rows stops at kMaxPasteRows
  // data rows plus the header, and the 5 lines left over make 5 × 3 = 15 dropped cells.
  for (int i = 0; i < frmGraph::kMaxPasteRows + 5; ++i) many += "2006-01-15\t1\t0,01\r\n";
  QGuiApplication::clipboard()->setText(many);
  g->setCurrentCell(1, 1);
  Key(g, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(g->Rows(), frmGraph::kMaxPasteRows + 1);
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_TRUE(messages_[1].text.contains("15 cellules")) << messages_[1].text.toStdString();

  // An empty clipboard is reported as incompatible data, not as cells dropped.
  QGuiApplication::clipboard()->clear();
  Key(g, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(messages_.size(), 3u);
  EXPECT_EQ(messages_[2].text, "Données incompatibles");
}

TEST_F(GraphWindowTest, CopyingEveryCellTakesTheHeadersToo) {
  frmGraph& w = OpenMeasures(2);
  FlexGrid* g = w.grdMeasures;
  g->setTextMatrix(1, 1, "2006-01-15");
  g->setTextMatrix(1, 2, "0,8");
  g->setTextMatrix(2, 3, "0,02");
  // Select-all copies the header row and the number column too. The captions lose their format
  // marks, and every line ends with CRLF, the last one included.
  Key(g, Qt::Key_A, Qt::ControlModifier);
  Key(g, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            "N°\tAAAA-MM-JJ\tZ mesuré, m\th mesuré, m\r\n1\t2006-01-15\t0,8\t\r\n2\t\t\t0,02\r\n");
  // A partial selection copies only the data, with no headers and no line break after the last
  // line.
  g->SelectRange(1, 1, 1, 2);
  Key(g, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "2006-01-15\t0,8");
  // A copy pastes back.
  g->setCurrentCell(2, 1);
  Key(g, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(g->TextMatrix(2, 1), "2006-01-15");
  EXPECT_EQ(g->TextMatrix(2, 2), "0,8");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(GraphWindowTest, TheOutputGridIsReadOnlyButCopies) {
  Set("GridVisible", "OUI");
  Set("WindowHeight", "6000");
  Set("DragBarTop", "2400");
  frmGraph& w = Open();
  FlexGrid* g = w.grdSSRGrid;
  // Two data rows, with the current cell on the last one, so Down would add a row if the grid took
  // edits.
  g->setRows(3);
  g->setTextMatrix(1, 1, "2006-01-15");
  g->setTextMatrix(2, 1, "2006-01-16");
  g->setFocus();
  g->setCurrentCell(2, 1);
  QSignalSpy changes(&w, &frmGraph::GridChange);
  QGuiApplication::clipboard()->setText("x\ty");
  for (auto [key, mods] : std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
           {Qt::Key_V, Qt::ControlModifier},
           {Qt::Key_Z, Qt::ControlModifier},
           {Qt::Key_X, Qt::ControlModifier},
           {Qt::Key_Delete, Qt::NoModifier},
           {Qt::Key_Delete, Qt::ShiftModifier},
           {Qt::Key_Insert, Qt::NoModifier},
           {Qt::Key_Down, Qt::NoModifier}})
    Key(g, key, mods);
  // None of the editing keys changed a cell, added a row, raised GridChange or showed a message.
  EXPECT_EQ(g->Rows(), 3);
  EXPECT_EQ(Column(g, 1), (QStringList{"2006-01-15", "2006-01-16"}));
  EXPECT_EQ(changes.count(), 0);
  EXPECT_TRUE(messages_.empty());
  Key(g, Qt::Key_A, Qt::ControlModifier);
  Key(g, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("2006-01-16"));
  // Copying works, and no key opened the cell editor on this grid.
  EXPECT_FALSE(w.txtEdit->isVisible());
}

TEST_F(GraphWindowTest, InvalidCellsAreCountedAndEmptyRowsRemoved) {
  frmGraph& w = OpenMeasures(4);
  FlexGrid* g = w.grdMeasures;
  g->setTextMatrix(1, 1, "2006-01-15");
  g->setTextMatrix(3, 1, "hier");
  g->setTextMatrix(3, 2, "0,5");
  QSignalSpy changes(&w, &frmGraph::GridChange);
  // "hier" is not a date and is cleared. Together with the three empty cells counted, that returns
  // 4. Rows 2 and 4 held nothing, so they are removed.
  EXPECT_EQ(w.FilteredInvalidCells(g, false, true, true, "1", "23"), 1 + 3);  // "hier", and 3 empty cells
  EXPECT_EQ(g->Rows(), 3);  // rows 2 and 4 were empty
  EXPECT_EQ(Column(g, 1), (QStringList{"2006-01-15", ""}));
  EXPECT_EQ(Column(g, 2), (QStringList{"", "0,5"}));
  // Two GridChange signals come from this one call.
  EXPECT_EQ(changes.count(), 2);
}

}  // namespace
