// The frame as it loads and ends: menus, toolbar, placement, the options it reads and the
// working tables it sweeps at the end. Its work with project windows is in
// frm_main_projects_test.cpp.
#include "shell/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/core/storage/db_fixture.h"
#include "core/platform/documents.h"
#include "core/storage/globals.h"
#include "core/storage/profile_file.h"
#include "core/storage/user_messages.h"
#include "settings_fixture.h"
#include "shell/frm_about.h"
#include "editors/frm_edit_data_db.h"
#include "shell/toolbar_icons.h"

namespace {

/// Open dialogs that are cancelled, counted.
class CancelledDialogs : public FileDialogService {
 public:
  std::optional<QString> ShowOpen(const OpenFileRequest& request) override {
    titles << request.title;
    return std::nullopt;
  }
  QStringList titles;
};

class MainWindow : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    setSharedFileDialog(&dialogs_);
    // The previous handler is kept so TearDown can put it back; the new handler captures this, so
    // it must be removed before the fixture is destroyed.
    previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m);
      return MsgResult::Ok;
    });
  }
  // Undoes SetUp in reverse order, so the shared dialog pointer is cleared before dialogs_ is
  // destroyed with the fixture.
  void TearDown() override {
    setMessageHandler(previousHandler_);
    setSharedFileDialog(nullptr);
    SettingsFixture::TearDown();
  }

  // Reads a key of the PRINCIPAL INTERFACE section as a number; a missing key gives "-1" and so
  // -1.0, which no stored placement in these tests equals.
  double Stored(const char* key) const {
    return ProfileValue(ini_, "PRINCIPAL INTERFACE", key).value_or("-1").toDouble();
  }

  // dialogs_ counts the open dialogs; messages_ collects every message instead of showing it; the
  // handler answers Ok to each, so no modal box blocks a test.
  CancelledDialogs dialogs_;
  std::vector<MessageRequest> messages_;
  MessageHandler previousHandler_;
};

TEST_F(MainWindow, TitleFrameAndMenus) {
  // The frame deletes itself once closed, and the QPointer then turns null; the later qWaitFor
  // polls the event loop until that deletion has run.
  QPointer<frmMain> w = new frmMain;
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Roulière"));
  EXPECT_NE(w->MdiArea(), nullptr);
  EXPECT_EQ(w->centralWidget(), w->MdiArea());
  EXPECT_EQ(w->mnuFile->title(), QStringLiteral("&Fichier"));
  EXPECT_EQ(w->mnuFileExit->text(), QStringLiteral("&Quitter"));
  EXPECT_EQ(w->mnuHelp->title(), QStringLiteral("&?"));
  EXPECT_EQ(w->mnuHelpAbout->text(), QStringLiteral("À &propos de Roulière"));

  // Command-line paths reach openFilesRequested as one list, with the path containing a space kept
  // whole.
  QSignalSpy files(w.data(), &frmMain::openFilesRequested);
  w->OpenCommandLineFiles({"/a/b c.rou"});
  ASSERT_EQ(files.count(), 1);
  EXPECT_EQ(files[0][0].toStringList(), QStringList({"/a/b c.rou"}));
  // The file does not exist: its window asked for one, and went when none was chosen.
  EXPECT_EQ(dialogs_.titles, QStringList({"Ouvrir"}));
  EXPECT_TRUE(w->MdiArea()->subWindowList().isEmpty());
  // The counter stays at 1 although no subwindow remains: the dismissed window still counted.
  EXPECT_EQ(w->WindowCounter(), 1);

  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
  // The frame is shown and exposed first, so Quit closes a real on-screen window.
  w->mnuFileExit->trigger();  // File > Quit closes the frame
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));
}

// Placement is kept in twips, 1440 per inch; tx and ty are twips per pixel from the frame's
// logical DPI. At 96 dpi tx is 15, so MainLeft=1500 gives x=100 and MainWidth=9000 gives a width
// of 600 pixels.
TEST_F(MainWindow, PlacementRestoredAndSavedInTwips) {
  WriteIni("[PRINCIPAL INTERFACE]\nMainLeft=1500\nMainTop=750\nMainWidth=9000\nMainHeight=6000\n");
  QPointer<frmMain> w = new frmMain;
  const double tx = 1440.0 / w->logicalDpiX();
  const double ty = 1440.0 / w->logicalDpiY();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
  EXPECT_EQ(w->x(), qRound(1500 / tx));
  EXPECT_EQ(w->y(), qRound(750 / ty));
  EXPECT_EQ(w->width(), qRound(9000 / tx));
  EXPECT_EQ(w->height(), qRound(6000 / ty));

  // On close the pixels are turned back into twips and rounded: at 96 dpi, 30 pixels are stored as
  // 450.
  w->move(30, 40);
  w->resize(500, 300);
  w->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));
  // Stored returns a double, hence the floating comparison against the rounded twips.
  EXPECT_DOUBLE_EQ(Stored("MainLeft"), qRound(30 * tx));
  EXPECT_DOUBLE_EQ(Stored("MainTop"), qRound(40 * ty));
  EXPECT_DOUBLE_EQ(Stored("MainWidth"), qRound(500 * tx));
  EXPECT_DOUBLE_EQ(Stored("MainHeight"), qRound(300 * ty));

  // The next window opens where this one closed.
  frmMain again;
  // The second frame reads the twips just written and must land on the same pixels, so the
  // conversion holds over a full round trip.
  again.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
  EXPECT_EQ(again.pos(), QPoint(30, 40));
  EXPECT_EQ(again.size(), QSize(500, 300));
}

// Each bad value falls back to its default in twips: 1000 for left and top, 11475 for width, 7770
// for height. At 96 dpi these are 67, 67, 765 and 518 pixels; 1e39 lies beyond the largest
// single-precision value.
TEST_F(MainWindow, DefaultPlacementAndBadValues) {
  // No number, empty, beyond a single, beyond any window size: each takes its default.
  WriteIni("[PRINCIPAL INTERFACE]\nMainLeft=abc\nMainTop=\nMainWidth=1e39\nMainHeight=-1e30\n");
  // The frame is never shown: placement is already applied in the constructor.
  frmMain w;
  const double tx = 1440.0 / w.logicalDpiX();
  const double ty = 1440.0 / w.logicalDpiY();
  EXPECT_EQ(w.x(), qRound(1000 / tx));
  EXPECT_EQ(w.y(), qRound(1000 / ty));
  EXPECT_EQ(w.width(), qRound(11475 / tx));
  EXPECT_EQ(w.height(), qRound(7770 / ty));
}

// 900000 twips is 60000 pixels at 96 dpi, far off any screen; the frame pulls it back, and the
// test only bounds the result loosely below 1000 pixels.
TEST_F(MainWindow, OffScreenPlacementIsBroughtBack) {
  WriteIni("[PRINCIPAL INTERFACE]\nMainLeft=900000\nMainTop=900000\nMainWidth=9000\nMainHeight=6000\n");
  frmMain w;
  EXPECT_LT(w.x(), 1000);
  EXPECT_LT(w.y(), 1000);
}

// A maximised frame leaves the saved values exactly as read at load, so closing it does not write
// the maximised geometry.
TEST_F(MainWindow, MaximisedWindowKeepsThePlacementSavedBefore) {
  WriteIni("[PRINCIPAL INTERFACE]\nMainLeft=1500\nMainTop=750\nMainWidth=9000\nMainHeight=6000\n");
  QPointer<frmMain> w = new frmMain;
  w->showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
  w->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));
  EXPECT_EQ(Stored("MainLeft"), 1500);
  EXPECT_EQ(Stored("MainTop"), 750);
  EXPECT_EQ(Stored("MainWidth"), 9000);
  EXPECT_EQ(Stored("MainHeight"), 6000);
}

// ---- Menus and toolbar as the window loads ----------------------------------------------

TEST_F(MainWindow, MenusAsDesigned) {
  // One expected menu action; enabled is its state just after load, with no project open.
  struct Entry {
    const char* name;  // "-" for a separator
    const char* caption;
    QKeySequence shortcut;
    bool enabled;
  };
  struct Menu {
    // A pointer to a frmMain member, so one loop reaches each menu field through w.*expected.menu.
    QMenu* frmMain::*menu;
    const char* name;
    const char* title;
    bool enabled;
    std::vector<Entry> entries;
  };
  const Entry sep{"-", "", {}, true};
  // The table order is the menu bar order and each menu's item order; separators are matched only
  // by isSeparator.
  const std::vector<Menu> menus = {
      {&frmMain::mnuFile,
       "mnuFile",
       "&Fichier",
       true,
       {{"mnuFileNew", "&Nouveau", QKeySequence("Ctrl+N"), true},
        {"mnuFileNewOpenCoupeType", "Nouveau (Ouvrir une coupe &type)", QKeySequence("Ctrl+T"), true},
        {"mnuFileOpen", "&Ouvrir", QKeySequence("Ctrl+O"), true},
        {"mnuFileClose", "&Fermer", {}, false},
        sep,
        {"mnuFileSave", "&Enregistrer", QKeySequence("Ctrl+S"), false},
        {"mnuFileSaveAs", "Enregistrer &sous...", {}, false},
        sep,
        {"mnuFilePrintPreview", "&Aperçu avant impression", {}, false},
        {"mnuFilePrint", "&Imprimer...", QKeySequence("Ctrl+P"), false},
        sep,
        {"mnuFileSelectDB", "Sélectionner une base de données", {}, false},
        sep,
        {"mnuFileExit", "&Quitter", {}, true}}},
      // The focused box handles Ctrl+X, Ctrl+C and Ctrl+V itself: the entries only show them.
      {&frmMain::mnuEdit,
       "mnuEdit",
       "&Edition",
       false,
       {{"mnuEditCut", "&Couper    Ctrl+X", {}, true},
        {"mnuEditCopy", "C&opier     Ctrl+C", {}, true},
        {"mnuEditPaste", "Co&ller      Ctrl+V", {}, true},
        sep,
        {"mnuEditUnitCosts", "Coûts unitaires par défaut", {}, true}}},
      {&frmMain::mnuView, "mnuView", "Affic&hage", true, {{"mnuViewToolbar", "&Barre d'outils", {}, true}}},
      {&frmMain::mnuModules,
       "mnuModules",
       "&Modules",
       false,
       {{"mnuModulesCalcul", "&Nombre structural (Méthode AASHTO 1993)", {}, true},
        {"mnuModulesCalcul", "&Simulation du gel (modèle SSR)", {}, true},
        {"mnuModulesCalcul", "&Protection partielle contre le gel (critère 1994)", {}, true}}},
      {&frmMain::mnuTools, "mnuTools", "&Outils", true, {{"mnuToolsOptions", "Op&tions", {}, true}}},
      {&frmMain::mnuWindow,
       "mnuWindow",
       "Fe&nêtre",
       false,
       {{"mnuWindowCascade", "&En cascade", {}, true},
        {"mnuWindowTileHorizontal", "Mosaïque &horizontale", {}, true},
        {"mnuWindowTileVertical", "Mosaïque &verticale", {}, true},
        {"mnuWindowArrangeIcons", "&Réorganiser les icônes", {}, true}}},
      {&frmMain::mnuHelp,
       "mnuHelp",
       "&?",
       true,
       {{"mnuHelpUserManual", "&Guide de l'utilisateur", QKeySequence("F1"), true},
        sep,
        {"mnuHelpAbout", "À &propos de Roulière", {}, true}}},
  };

  frmMain w;
  const QList<QAction*> bar = w.menuBar()->actions();
  ASSERT_EQ(bar.size(), static_cast<qsizetype>(menus.size()));
  // For each menu: its name and title, then each entry's caption, shortcut and enabled state.
  for (size_t m = 0; m < menus.size(); ++m) {
    const Menu& expected = menus[m];
    SCOPED_TRACE(expected.name);
    QMenu* menu = w.*expected.menu;
    ASSERT_NE(menu, nullptr);
    // Comparing the bar's action at index m with the menu's own action checks both membership and
    // position.
    EXPECT_EQ(bar[static_cast<qsizetype>(m)], menu->menuAction()) << "menus in order";
    EXPECT_EQ(menu->objectName(), QString::fromLatin1(expected.name));
    EXPECT_EQ(menu->title(), QString::fromUtf8(expected.title));
    EXPECT_EQ(menu->menuAction()->isEnabled(), expected.enabled);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.entries.size()));
    for (size_t i = 0; i < expected.entries.size(); ++i) {
      const Entry& e = expected.entries[i];
      QAction* a = actions[static_cast<qsizetype>(i)];
      // A "-" name marks a separator row; its other fields are ignored.
      if (QString::fromLatin1(e.name) == "-") {
        EXPECT_TRUE(a->isSeparator()) << i;
        continue;
      }
      SCOPED_TRACE(e.name);
      EXPECT_EQ(a->objectName(), QString::fromLatin1(e.name));
      EXPECT_EQ(a->text(), QString::fromUtf8(e.caption));
      EXPECT_EQ(a->shortcut(), e.shortcut);
      EXPECT_EQ(a->isEnabled(), e.enabled);
    }
  }
  // The toolbar entry is a checkable toggle, checked because the toolbar shows at load.
  EXPECT_TRUE(w.mnuViewToolbar->isCheckable());
  EXPECT_TRUE(w.mnuViewToolbar->isChecked());
  // mnuModulesCalcul is a container of three actions sharing one object name; they are told apart
  // by data, and the third carries 2.
  for (QAction* a : w.mnuModulesCalcul) EXPECT_TRUE(a->isCheckable());
  EXPECT_EQ(w.mnuModulesCalcul[2]->data().toInt(), 2);
}

// Positions are 1-based; ToolbarButton returns null outside 1..14, as the checks at 0 and 15 show.
TEST_F(MainWindow, ToolbarAsDesigned) {
  struct Button {
    int position;
    const char* key;  // empty for a separator
    const char* tooltip;
    bool enabled;  // at load, before any project
  };
  const Button buttons[] = {
      {1, "New", "Nouveau", true},
      {2, "NewOpenCoupeType", "Nouveau (Ouvrir une coupe type)", true},
      {3, "Open", "Ouvrir", true},
      {4, "", "", true},
      {5, "Save", "Enregistrer", false},
      {6, "", "", true},
      {7, "Print", "Imprimer", false},
      {8, "Preview", "Aperçu avant impression", false},
      {9, "", "", true},
      {10, "Cut", "Couper", false},
      {11, "Copy", "Copier", false},
      {12, "Paste", "Coller", false},
      {13, "", "", true},
      {14, "Help", "&Guide de l'utilisateur", true},
  };
  frmMain w;
  ASSERT_EQ(w.tbToolBar->actions().size(), 14);
  EXPECT_EQ(w.ToolbarButton(0), nullptr);
  EXPECT_EQ(w.ToolbarButton(15), nullptr);
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.position);
    QAction* a = w.ToolbarButton(b.position);
    ASSERT_NE(a, nullptr);
    // An empty key marks a separator.
    if (*b.key == '\0') {
      EXPECT_TRUE(a->isSeparator());
      continue;
    }
    EXPECT_EQ(a->data().toString(), QString::fromLatin1(b.key));
    // Lookup by key ignores case: "NEW" finds the button keyed "New".
    EXPECT_EQ(w.ToolbarButton(QString::fromLatin1(b.key).toUpper()), a) << "keys compare without case";
    EXPECT_EQ(a->toolTip(), QString::fromUtf8(b.tooltip));
    EXPECT_FALSE(a->icon().isNull());
    EXPECT_EQ(a->isEnabled(), b.enabled);
  }
  EXPECT_EQ(w.ToolbarButton(QStringLiteral("Nothing")), nullptr);
}

// MenuModules "NON" and "0" hide the Modules menu; a missing key, an empty value and "vrai" keep
// it.
TEST_F(MainWindow, ModulesMenuShownPerSetting) {
  struct Case {
    const char* ini;
    bool shown;
  };
  for (const Case& c : {Case{"", true}, Case{"[OPTIONS]\nMenuModules=NON\n", false},
                        Case{"[OPTIONS]\nMenuModules=vrai\n", true}, Case{"[OPTIONS]\nMenuModules=\n", true},
                        Case{"[OPTIONS]\nMenuModules=0\n", false}}) {
    SCOPED_TRACE(c.ini);
    // Each frame reads the file in turn, so rewriting it before each construction is enough.
    WriteIni(c.ini);
    frmMain w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.mnuModules->menuAction()->isVisible(), c.shown);
    // The frame is shown so the bar is laid out; a hidden menu has an invalid geometry, taking no
    // room in the bar.
    EXPECT_EQ(w.menuBar()->actionGeometry(w.mnuModules->menuAction()).isValid(), c.shown);
  }
}

// Each trigger flips the check, and the toolbar's visibility follows it.
TEST_F(MainWindow, ToolbarEntryShowsAndHidesTheToolbar) {
  frmMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(w.tbToolBar->isVisible());
  w.mnuViewToolbar->trigger();
  EXPECT_FALSE(w.mnuViewToolbar->isChecked());
  EXPECT_FALSE(w.tbToolBar->isVisible());
  w.mnuViewToolbar->trigger();
  EXPECT_TRUE(w.mnuViewToolbar->isChecked());
  EXPECT_TRUE(w.tbToolBar->isVisible());
}

// ---- Help and the unit-cost grid --------------------------------------------------------

TEST_F(MainWindow, UserManualIsTheSettingsDocumentOfTheProgramFolder) {
  // The opener records each path and reports success, so no failure message is raised.
  QStringList opened;
  const DesktopOpener previous = setDesktopOpener([&](const QString& file) {
    opened << file;
    return true;
  });
  // Both files exist in the program folder, so each choice resolves to a real file.
  setProgramFolder(dir_.path());
  for (const char* name : {"Rouliere2.pdf", "Autre guide.pdf"}) {
    QFile pdf(dir_.path() + "/" + QString::fromUtf8(name));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
  }
  {
    frmMain w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // With no MANUEL D'UTILISATION section, F1 opens Rouliere2.pdf; the setting written next takes
    // effect on the toolbar click, so it is read at each request, not at load.
    QTest::keyClick(&w, Qt::Key_F1);
    WriteIni("[MANUEL D'UTILISATION]\nManuel=Autre guide.pdf\n");
    // widgetForAction returns the tool button drawn for the Help action, which is then clicked as
    // a user would.
    QTest::mouseClick(w.tbToolBar->widgetForAction(w.ToolbarButton(QStringLiteral("Help"))), Qt::LeftButton);
  }
  // The globals are reset once the frame's scope has ended.
  setProgramFolder(QString());
  setDesktopOpener(previous);
  EXPECT_EQ(opened, QStringList({dir_.path() + "/Rouliere2.pdf", dir_.path() + "/Autre guide.pdf"}));
  EXPECT_TRUE(messages_.empty());
}

// The About box runs modally, so trigger() blocks; the zero-delay timer fires inside its loop,
// records the owner and modality, then clicks OK to end it. If no frmAbout is modal, the lambda
// does nothing and both checks fail.
TEST_F(MainWindow, AboutBoxIsModalOverTheFrame) {
  frmMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QWidget* owner = nullptr;
  bool modal = false;
  QTimer::singleShot(0, [&] {
    if (auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget())) {
      owner = about->parentWidget();
      modal = about->isModal();
      about->cmdOK->click();
    }
  });
  w.mnuHelpAbout->trigger();
  EXPECT_EQ(owner, &w);
  EXPECT_TRUE(modal);
}

TEST_F(MainWindow, EveryUnitCostsEntryOpensAGridOfItsOwn) {
  // The database gets one Materiaux row, and DefaultDBPath points at it, so the grid has a file to
  // open.
  const QString db = dbtest::MakeDatabase(
      dir_, QStringLiteral("INSERT INTO Materiaux (Cle, Materiau, CoutUnitaire, UnitesCout) VALUES "
                           "('MG-20', 'Granulat MG-20', 22, '$/tonne')"));
  WriteIni(QStringLiteral("[OPTIONS]\nDefaultDBPath=%1\n").arg(db).toUtf8());
  QPointer<frmMain> w = new frmMain;
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
  // Triggered twice: each trigger makes a new grid rather than raising the first.
  w->mnuEditUnitCosts->trigger();
  w->mnuEditUnitCosts->trigger();
  // QPointers let the later checks see the grids deleted with the frame.
  QList<QPointer<frmEditDataDB>> grids;
  for (frmEditDataDB* g : w->findChildren<frmEditDataDB*>()) grids << g;
  ASSERT_EQ(grids.size(), 2);
  for (const auto& g : grids) {
    EXPECT_TRUE(g->isVisible());
    // A separate top-level window, though still a child of the frame, as findChildren finds it.
    EXPECT_TRUE(g->isWindow()) << "modeless, beside the frame";
    EXPECT_EQ(g->DatabasePath(), db);
  }
  // They close with the frame, keeping their placement.
  w->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));
  for (const auto& g : grids) EXPECT_TRUE(g.isNull());
  // The grid's placement is saved under GRILLE COUTS UNITAIRES.
  EXPECT_TRUE(ProfileValue(ini_, "GRILLE COUTS UNITAIRES", "WindowWidth").has_value());
  EXPECT_TRUE(messages_.empty());
}

// ---- The exit sweep ---------------------------------------------------------------------

QStringList TablesOf(const QString& path) {
  // Opens the file under its own connection name, so the frame's connections are left alone, and
  // returns its tables sorted case-insensitively.
  QStringList tables;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sweep_check"));
    db.setDatabaseName(path);
    EXPECT_TRUE(db.open());
    tables = db.tables();
    db.close();
  }
  // Called after the inner scope, once the last handle to the connection is gone, as
  // removeDatabase requires.
  QSqlDatabase::removeDatabase(QStringLiteral("sweep_check"));
  tables.sort(Qt::CaseInsensitive);
  return tables;
}

// The sweep drops swept prefixes with a number from 1 to 50, matched without case: Materiaux1,
// Materiaux50, ObjectifsRoute7, objectifstrafic50 and ClassesVL1 go. Numbers 0 and 51, bare names
// and Autre3 stay.
TEST_F(MainWindow, ExitSweepsTheWorkingTablesOfWindows1To50) {
  // What another run may have left in a database file, beside its master tables.
  const QString leftovers = QStringLiteral(
      "CREATE TABLE Materiaux (Cle TEXT); CREATE TABLE Materiaux0 (Cle TEXT); CREATE TABLE Materiaux1 (Cle TEXT);"
      "CREATE TABLE Materiaux50 (Cle TEXT); CREATE TABLE Materiaux51 (Cle TEXT); CREATE TABLE ObjectifsRoute7 (a);"
      "CREATE TABLE objectifstrafic50 (a); CREATE TABLE ClassesVL1 (a); CREATE TABLE ClassesVL51 (a);"
      "CREATE TABLE ClassesVL (a); CREATE TABLE Autre3 (a)");
  const QStringList kept = {"Autre3", "ClassesVL", "ClassesVL51", "Materiaux", "Materiaux0", "Materiaux51"};
  const QStringList all = {"Autre3",      "ClassesVL",  "ClassesVL1",      "ClassesVL51",       "Materiaux",
                           "Materiaux0",  "Materiaux1", "Materiaux50",     "Materiaux51",       "ObjectifsRoute7",
                           "objectifstrafic50"};
  struct Case {
    const char* what;
    bool current;      // CurrentDBPath names the second file
    bool defaultSet;   // DefaultDBPath names the first file (else the user folder's)
    bool sweptFirst;
    bool sweptSecond;
  };
  // Only one file is swept per run: the default alone; b.db alone when CurrentDBPath names it,
  // even with a default set; none when the default is the absent file in the user folder.
  for (const Case& c : {Case{"the default database", false, true, true, false},
                        Case{"the database chosen for the next project", true, true, false, true},
                        Case{"a default database that is missing", false, false, false, false}}) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    dbtest::RunScript(folder.filePath("a.db"), leftovers);
    dbtest::RunScript(folder.filePath("b.db"), leftovers);
    // The user data folder is inside the case's own directory, so the fallback database path
    // points there.
    setUserDataFolder(folder.filePath("user"));
    QByteArray ini = "[OPTIONS]\n";
    if (c.current) ini += "CurrentDBPath=" + folder.filePath("b.db").toUtf8() + "\n";
    if (c.defaultSet) ini += "DefaultDBPath=" + folder.filePath("a.db").toUtf8() + "\n";
    WriteIni(ini);

    // Shown and closed at once: no project is opened, and the sweep runs at the close.
    QPointer<frmMain> w = new frmMain;
    w->show();
    w->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));
    EXPECT_EQ(TablesOf(folder.filePath("a.db")), c.sweptFirst ? kept : all);
    EXPECT_EQ(TablesOf(folder.filePath("b.db")), c.sweptSecond ? kept : all);
    // A missing default database is left missing; the sweep does not create it.
    EXPECT_FALSE(QFile::exists(folder.filePath("user/ROULIERE2.db"))) << "no database is made";
    EXPECT_TRUE(messages_.empty());
  }
  // The global is reset after the loop.
  setUserDataFolder(QString());
}

}  // namespace
