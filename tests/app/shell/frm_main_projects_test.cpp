// The frame with its project windows: the files of the command line and of a later start,
// New and the open dialogs, the window numbers, the commands routed to the active project,
// the menu states, the report preview and the end of the program.
#include "shell/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "controls/form_scroll_area.h"
#include "controls/num_box.h"
#include "controls/up_down_num_box.h"
#include "core/storage/database.h"
#include "core/storage/file_names.h"
#include "core/storage/profile_file.h"
#include "core/storage/recent_files.h"
#include "frm_project_fixture.h"
#include "project/ctl_project.h"
#include "project/material_list.h"
#include "project/module_panels.h"
#include "shell/frm_options.h"
#include "shell/frm_project.h"
#include "shell/frm_rapport.h"
#include "report/report_printing.h"
#include "support/project_widgets.h"
#include "support/screens.h"

namespace {

/// A small project file that opens: the root with its attributes and an empty project.
QByteArray ProjectText(const QString& accesBD) {
  // The database path is escaped before it goes into the AccesBD attribute, so a path holding a
  // quote or an ampersand still gives a well-formed file: "a&b.db" is written as "a&amp;b.db". The
  // one empty Projet element is enough for the frame to open the file.
  return QStringLiteral("<?xml version=\"1.0\"?>\n<Document Application=\"ROULIERE\" Version=\"2\" "
                        "FichierVersion=\"1.0\" DateCreation=\"2006-12-15\" AccesBD=\"%1\"><Projet/></Document>\n")
      .arg(accesBD.toHtmlEscaped())
      .toUtf8();
}

// The frame's question before closing a modified project, with %1 filled from the window title;
// the closing test compares whole texts against it, so a changed wording must be changed here too.
const QString kSaveQuestion = QStringLiteral("Souhaitez-vous enregistrer les changements effectués sur '%1' ?");

// Builds a real frmMain for each test on top of ProjectWindow, whose members (dialogs_, messages_,
// answers_, panels_, ini_, dir_, defaultDb_) queue the dialog answers and record the messages the
// frame shows.
class Frame : public test_project::ProjectWindow {
 protected:
  void SetUp() override {
    // The base set-up runs before the frame is built, so everything it prepares already exists
    // when the frame's constructor runs.
    ProjectWindow::SetUp();
    main_ = new frmMain;
    // A fixed size keeps the geometry checks repeatable from one run to the next.
    main_->resize(1100, 760);
    main_->show();
    // An ASSERT in SetUp stops the test before its body runs if the window never shows.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.data()));
  }
  void TearDown() override {
    // main_ is a QPointer, so it is null once a test has deleted or closed the frame itself;
    // deleting a null pointer does nothing, so every test may end either way.
    delete main_.data();
    // The frame goes first, so it is destroyed before the base fixture takes down what the frame
    // used.
    ProjectWindow::TearDown();
  }

  // Lists the titles in the order ProjectWindows gives them, which the tests use to check both
  // numbering and order of creation.
  QStringList Titles() const {
    QStringList titles;
    for (frmProject* w : main_->ProjectWindows()) titles << w->windowTitle();
    return titles;
  }
  /// A project file in the test's folder.
  QString ProjectFile(const QString& name) {
    // The name may hold a subfolder, as in "Chantier nord/Route 175.rou", so the folder is created
    // before the file is written.
    const QString path = Path(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Each file points at the fixture's default database, so opening it needs no database dialog.
    Write(path, ProjectText(defaultDb_));
    return path;
  }
  /// Opens a menu of the menu bar as a click on its title does, then closes it again.
  void OpenMenu(QMenu* menu) {
    // The click lands on the centre of the menu's title in the bar, so the menu opens by the same
    // path a user takes and any state refreshed on opening is applied.
    QMenuBar* bar = main_->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    // Waiting until the menu is visible makes sure the checks that follow see what opening it did.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    // The first Escape closes the menu; the second takes the menu bar out of its keyboard mode.
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);
    // The offscreen platform leaves the closed menu the active window.
    main_->activateWindow();
    // Later key clicks are sent to main_, so the tests must not go on until it is again the active
    // window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main_.data(); }));
  }
  void ClickButton(const char* key) {
    // The click goes to the button widget rather than to the action, so a disabled button ignores
    // it, as it would for a user.
    QTest::mouseClick(main_->tbToolBar->widgetForAction(main_->ToolbarButton(QString::fromLatin1(key))),
                      Qt::LeftButton);
  }
  // A project window sits inside a QMdiSubWindow; the cast gives null for any other parent.
  static QMdiSubWindow* SubWindow(frmProject* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

  /// The enabled state of the project entries, in the order Close, Save, Save as, Print
  /// preview, Print, Select database, then the menus Edit, Modules and Window.
  std::vector<bool> ProjectEntries() const {
    // Nine values, matching the sizes of kAllOn and kAllOff below.
    return {main_->mnuFileClose->isEnabled(),        main_->mnuFileSave->isEnabled(),
            main_->mnuFileSaveAs->isEnabled(),       main_->mnuFilePrintPreview->isEnabled(),
            main_->mnuFilePrint->isEnabled(),        main_->mnuFileSelectDB->isEnabled(),
            main_->mnuEdit->menuAction()->isEnabled(), main_->mnuModules->menuAction()->isEnabled(),
            main_->mnuWindow->menuAction()->isEnabled()};
  }
  /// The enabled state of the toolbar's Save, Print, Preview, Cut, Copy and Paste.
  std::vector<bool> ProjectButtons() const {
    std::vector<bool> states;
    // Six toolbar positions, read in the order the comment above gives, matching kButtonsOn and
    // kButtonsOff.
    for (int position : {5, 7, 8, 10, 11, 12}) states.push_back(main_->ToolbarButton(position)->isEnabled());
    return states;
  }

  QPointer<frmMain> main_;
};

// The sizes of these four vectors must stay equal to the counts that ProjectEntries and
// ProjectButtons return, or every comparison fails.
const std::vector<bool> kAllOn(9, true);
const std::vector<bool> kAllOff(9, false);
const std::vector<bool> kButtonsOn(6, true);
const std::vector<bool> kButtonsOff(6, false);

// ---- Start and later starts -------------------------------------------------------------

TEST_F(Frame, StartWithoutFilesOpensProjet1) {
  // No file on the command line still gives one new project, which takes number 1.
  main_->OpenCommandLineFiles({});
  EXPECT_EQ(Titles(), QStringList({"Projet1"}));
  EXPECT_EQ(main_->ActiveProject(), main_->ProjectWindows().value(0));
  EXPECT_EQ(ProjectEntries(), kAllOn);
  EXPECT_EQ(ProjectButtons(), kButtonsOn);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Frame, StartWithTwoFilesOpensTwoWindowsInOrder) {
  const QString a = ProjectFile(QStringLiteral("Chantier nord/Route 175.rou"));
  const QString b = ProjectFile(QStringLiteral("b.rou"));
  // The titles drop the folder and the .rou extension, and the windows follow the order of the
  // command line.
  main_->OpenCommandLineFiles({a, b});
  EXPECT_EQ(Titles(), QStringList({"Route 175", "b"}));
  EXPECT_EQ(main_->WindowCounter(), 2);
  // The frame keeps the canonical path, so the comparisons use canonicalFilePath rather than the
  // path as written.
  const QString longB = QFileInfo(b).canonicalFilePath();
  EXPECT_EQ(main_->ProjectWindows()[1]->FileName(), longB);
  // LastFilePath holds the folder of the last file opened, here b's.
  EXPECT_EQ(ProfileValue(ini_, "OPTIONS", "LastFilePath").value_or(""), FolderOfPath(longB));
  const QStringList recent = RecentFiles().Items();
  // The most recent file comes first in the list: b, opened second, is ahead of a.
  EXPECT_EQ(recent.mid(0, 2), QStringList({longB, QFileInfo(a).canonicalFilePath()}));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Frame, AMissingFileAsksForOneAndMakesNoEmptyProject) {
  const QString chosen = ProjectFile(QStringLiteral("choisi.rou"));
  // The open dialog answers in turn: the first nullopt cancels, and the second answer gives the
  // chosen file.
  dialogs_.opens = {std::nullopt, chosen};
  // The missing file makes the frame ask for another one; cancelling leaves no window, not even an
  // empty project.
  main_->OpenCommandLineFiles({Path(QStringLiteral("absent.rou"))});
  EXPECT_TRUE(Titles().isEmpty()) << "the open dialog was cancelled";
  EXPECT_EQ(ProjectEntries(), kAllOff);
  main_->OpenCommandLineFiles({Path(QStringLiteral("absent.rou"))});
  EXPECT_EQ(Titles(), QStringList({"choisi"}));
  // The cancelled first attempt already used number 1, so the project opened on the second attempt
  // is number 2.
  EXPECT_EQ(main_->ProjectWindows()[0]->ProjectId(), 2);
  ASSERT_EQ(dialogs_.openRequests.size(), 2u);
  EXPECT_EQ(dialogs_.openRequests[0].title, QStringLiteral("Ouvrir"));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Frame, ALaterStartHandsItsFilesToTheRunningWindow) {
  const QString file = ProjectFile(QStringLiteral("Autoroute 20.rou"));
  // showMainWindow builds a second frmMain, the one a first start would show; it is found below
  // among the top-level windows as the one that is not main_.
  const StartupWindows hooks = MainWindowStartupHooks();
  hooks.showMainWindow({});
  QPointer<frmMain> running;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* m = qobject_cast<frmMain*>(w); m && m != main_) running = m;
  }
  ASSERT_TRUE(running);
  // Files from a later start go to the running window: the file takes number 2 after Projet1, and
  // the empty start that follows makes Projet3. Opened files and new projects share one count.
  hooks.openFiles({file});
  hooks.openFiles({});
  QStringList titles;
  for (frmProject* w : running->ProjectWindows()) titles << w->windowTitle();
  EXPECT_EQ(titles, QStringList({"Projet1", "Autoroute 20", "Projet3"}));
  // The second frame does not belong to the fixture, so the test deletes it itself.
  delete running.data();
}

TEST_F(Frame, TheFirstNewProjectAfterAStartWithAFileIsProjet2) {
  const QString file = ProjectFile(QStringLiteral("Chantier.rou"));
  // The opened file uses number 1, so the New that follows makes Projet2.
  main_->OpenCommandLineFiles({file});
  ClickButton("New");
  EXPECT_EQ(Titles(), QStringList({"Chantier", "Projet2"}));
  EXPECT_TRUE(messages_.empty());
}

// ---- Placements ---------------------------------------------------------------------------

TEST_F(Frame, AmongMaximisedProjectsAnOpenedOneFillsTheAreaAndARefusedOneChangesNothing) {
  ClickButton("New");
  QMdiSubWindow* first = main_->ActiveChild();
  // The first project is maximised, so the new window is expected to open maximised as well.
  first->showMaximized();
  QApplication::processEvents();
  // The viewport's rect is the room a maximised child should cover exactly.
  const QRect whole = main_->MdiArea()->viewport()->rect();

  dialogs_.opens = {ProjectFile(QStringLiteral("Chantier.rou"))};
  QTest::keyClick(main_.data(), Qt::Key_O, Qt::ControlModifier);
  QApplication::processEvents();
  QMdiSubWindow* opened = main_->ActiveChild();
  ASSERT_NE(opened, first);
  EXPECT_TRUE(opened->isMaximized());
  EXPECT_EQ(opened->geometry(), whole) << "no band left at the right or the bottom";
  EXPECT_EQ(main_->windowTitle(), QStringLiteral("Roulière - [Chantier]"));

  // A file that is no project: refused, and the window shown before stays as it was.
  const QString bad = Path(QStringLiteral("abime.rou"));
  // An unfinished root element, which the frame must refuse to read as a project.
  Write(bad, "<Document");
  dialogs_.opens = {bad};
  QTest::keyClick(main_.data(), Qt::Key_O, Qt::ControlModifier);
  QApplication::processEvents();
  // One message reports the refusal, and neither the list of windows nor the maximised window in
  // front changes.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(Titles(), QStringList({"Projet1", "Chantier"}));
  EXPECT_EQ(main_->ActiveChild(), opened);
  EXPECT_TRUE(opened->isMaximized());
  EXPECT_EQ(opened->geometry(), whole);
  EXPECT_EQ(main_->windowTitle(), QStringLiteral("Roulière - [Chantier]"));
}

TEST_F(Frame, AFirstStartGivesTheFirstProjectTheRoomItNeedsAndALaterStartTheUsersPlacement) {
  // setPanelFactory returns the factory it replaces; a default PanelFactory brings back the real
  // panels, so the editor has its real size, and the old factory is put back at the end.
  const PanelFactory fakes = setPanelFactory(PanelFactory{});  // the real editor's size
  // The fixture's frame goes first, so only the frames built here exist and TearDown finds main_
  // null.
  delete main_.data();
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  const auto start = [] {
    QPointer<frmMain> w = new frmMain;
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.data()));
    return w;
  };
  const auto end = [](QPointer<frmMain>& w) {
    // Closing a frame deletes it, so the QPointer turning null shows that the close went through.
    w->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));
  };
  QPointer<frmMain> w = start();
  const QSize before = w->size();
  w->OpenCommandLineFiles({});
  QApplication::processEvents();
  QMdiSubWindow* sub = w->ActiveChild();
  ASSERT_NE(sub, nullptr);
  frmProject* project = w->ActiveProject();
  const QSize editor = project->FormScroll->widget()->size();
  EXPECT_TRUE(room.contains(w->frameGeometry())) << "kept on the screen";
  if (sub->isMaximized()) {
    // The screen is too small for the whole editor: the frame took the screen's room
    // and the project the whole area.
    EXPECT_TRUE(w->width() >= room.width() - 16 || w->height() >= room.height() - 48);
    EXPECT_EQ(sub->geometry(), w->MdiArea()->viewport()->rect());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Roulière - [Projet1]"));
  } else {
    // When it fits, the scroll area shows the whole editor with no scrolling.
    EXPECT_GE(project->FormScroll->viewport()->width(), editor.width());
    EXPECT_GE(project->FormScroll->viewport()->height(), editor.height());
  }
  // A first start enlarges the frame to make room for the project.
  EXPECT_GT(w->width() * w->height(), before.width() * before.height());
  w->showNormal();
  w->resize(900, 650);
  end(w);
  // MainWidth is stored in units of 1440 per inch: at 96 dots per inch, 900 pixels give 900 × 15 =
  // 13500.
  EXPECT_EQ(ProfileValue(ini_, "PRINCIPAL INTERFACE", "MainWidth").value_or(""),
            QString::number(std::lround(900 * 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchX())));

  // Once placed, the frame keeps the user's size, whatever it opens.
  w = start();
  w->OpenCommandLineFiles({});
  QApplication::processEvents();
  EXPECT_EQ(w->size(), QSize(900, 650));
  ASSERT_NE(w->ActiveChild(), nullptr);
  EXPECT_FALSE(w->ActiveChild()->isMaximized());
  end(w);
  setPanelFactory(fakes);
}

TEST_F(Frame, AFileAlreadyOpenBringsItsWindowToTheFrontInsteadOfASecondWindow) {
  const QString a = ProjectFile(QStringLiteral("a.rou"));
  const QString b = ProjectFile(QStringLiteral("b.rou"));
  // A link gives a path to a under another name.
  ASSERT_TRUE(QFile::link(a, Path(QStringLiteral("lien vers a.rou"))));
  main_->OpenCommandLineFiles({a, b});
  ASSERT_EQ(Titles(), QStringList({"a", "b"}));
  frmProject* windowA = main_->ProjectWindows()[0];
  frmProject* windowB = main_->ProjectWindows()[1];
  ASSERT_EQ(main_->ActiveProject(), windowB);

  // Each case opens a path that names a file already open in some way and names the window
  // expected in front afterwards; no case may add a window.
  struct Case {
    const char* how;
    std::function<void()> open;
    frmProject* front;
  };
  const Case cases[] = {
      // The command line, or a later start, with another spelling of the same path.
      {"command line", [&] { main_->OpenCommandLineFiles({dir_.path() + QStringLiteral("/./a.rou")}); }, windowA},
      {"a link to the file", [&] { main_->OpenCommandLineFiles({Path(QStringLiteral("lien vers a.rou"))}); }, windowA},
      // File > Open on a window minimised meanwhile: it comes back.
      {"open dialog",
       [&] {
         // B is minimised first, so the case also checks that bringing it to the front restores
         // it.
         SubWindow(windowB)->showMinimized();
         dialogs_.opens = {b};
         QTest::keyClick(main_.data(), Qt::Key_O, Qt::ControlModifier);
       },
       windowB},
      // A path gone: the new window asks, and the file chosen is one already open.
      {"file asked for",
       [&] {
         // The missing path leads to a dialog whose answer is a, which is already open.
         dialogs_.opens = {a};
         main_->OpenCommandLineFiles({Path(QStringLiteral("absent.rou"))});
       },
       windowA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.open();
    EXPECT_EQ(Titles(), QStringList({"a", "b"}));
    EXPECT_EQ(main_->ActiveProject(), c.front);
    EXPECT_FALSE(SubWindow(c.front)->isMinimized());
  }
  // Every queued dialog answer was used, so each case really went through its dialog.
  EXPECT_TRUE(dialogs_.opens.empty());
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();

  // Save As onto the file another window holds is refused, and the dialog comes back.
  const QByteArray bytesOfA = Read(a);
  // The first answer names a's file through the link; once it is refused the dialog opens again
  // and the nullopt cancels it.
  dialogs_.saves = {Path(QStringLiteral("lien vers a.rou")), std::nullopt};
  EXPECT_FALSE(windowB->FileSaveAs());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("est ouvert dans une autre fenêtre")))
      << messages_[0].text.toStdString();
  ASSERT_EQ(dialogs_.saveRequests.size(), 2u);
  // The repeated dialog offers the refused name again.
  EXPECT_EQ(dialogs_.saveRequests[1].fileName, Path(QStringLiteral("lien vers a.rou")));
  EXPECT_TRUE(SameFilePath(windowB->FileName(), b));
  // The refusal leaves b's own file name and the bytes of a untouched.
  EXPECT_EQ(Read(a), bytesOfA);
}

// ---- New, Open, New (typical section) ---------------------------------------------------

TEST_F(Frame, WindowNumbersAreNeverReused) {
  // Three Ctrl+N give numbers 1 to 3.
  for (int i = 0; i < 3; ++i) QTest::keyClick(main_.data(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Titles(), QStringList({"Projet1", "Projet2", "Projet3"}));
  SubWindow(main_->ProjectWindows()[1])->close();
  // After Projet2 closes, New gives number 4: a number once used is not handed out again, even
  // when its window has gone.
  ClickButton("New");
  EXPECT_EQ(Titles(), QStringList({"Projet1", "Projet3", "Projet4"}));
  EXPECT_EQ(main_->ActiveProject()->ProjectId(), 4);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Frame, OpenAndTypicalSectionDialogs) {
  struct Case {
    // A pointer to the frmMain member that holds the menu entry, so one loop drives both dialogs.
    QAction* frmMain::*entry;
    const char* title;
    const char* key;
    QString defaultFolder;
  };
  const Case cases[] = {
      {&frmMain::mnuFileOpen, "Ouvrir", "LastFilePath", UserDocumentsFolder()},
      {&frmMain::mnuFileNewOpenCoupeType, "Ouvrir (Coupe type d'intervention)", "CoupesTypesPath",
       ProgramFolder() + "/CoupesTypes/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Each case starts from an empty profile, so the first dialog opens in the default folder.
    WriteIni("");
    dialogs_.openRequests.clear();
    // The file is placed in a folder named after the profile key, so the folder remembered
    // afterwards is different for each case.
    const QString file = ProjectFile(QStringLiteral("%1/Section.rou").arg(c.key));
    // Cancelled, then a name that does not exist, then the file.
    dialogs_.opens = {std::nullopt, Path("nulle part.rou"), file};
    for (int i = 0; i < 3; ++i) (main_.data()->*c.entry)->trigger();
    ASSERT_EQ(dialogs_.openRequests.size(), 3u);
    const OpenFileRequest& asked = dialogs_.openRequests[0];
    EXPECT_EQ(asked.title, QString::fromUtf8(c.title));
    // The filter is in the "description|pattern" form.
    EXPECT_EQ(asked.filter, QStringLiteral("Fichier Roulière (*.rou)|*.rou"));
    EXPECT_EQ(asked.initialFolder, c.defaultFolder);
    EXPECT_TRUE(asked.fileName.isEmpty());
    EXPECT_EQ(Titles().last(), QStringLiteral("Section"));
    EXPECT_EQ(ProfileValue(ini_, "OPTIONS", c.key).value_or(""), Path(c.key));
    EXPECT_EQ(RecentFiles().Items().value(0), file);
    // The next dialog opens where the last file was.
    dialogs_.opens = {std::nullopt};
    (main_.data()->*c.entry)->trigger();
    // After a successful open, the next dialog starts in the folder of that file, Path(c.key).
    EXPECT_EQ(dialogs_.openRequests.back().initialFolder, Path(c.key));
  }
  // Only the last of each case's three triggers made a window; the cancel and the name that does
  // not exist left none.
  EXPECT_EQ(Titles(), QStringList({"Section", "Section"}));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Frame, AFailedNewOrOpenClosesOnlyTheWindowJustMadeWithoutAQuestion) {
  QTest::keyClick(main_.data(), Qt::Key_N, Qt::ControlModifier);
  // Projet1 is marked as modified, so any save question raised while failed windows close would
  // show up in messages_.
  panels_.aashto->dirty = true;  // Projet1 has changes
  ASSERT_EQ(Titles(), QStringList({"Projet1"}));

  // New on a database that does not open, the user declining to pick another.
  WriteIni(QStringLiteral("[OPTIONS]\nDefaultDBPath=%1\n").arg(Path("absente.db")).toUtf8());
  // The No declines the offer to pick another database after the failure.
  answers_ = {MsgResult::No};
  QTest::keyClick(main_.data(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Titles(), QStringList({"Projet1"}));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.startsWith(QStringLiteral("L'ouverture de la base de données a échoué.")));

  // A file that is no project.
  const QString bad = Path(QStringLiteral("abime.rou"));
  Write(bad, "<Document");
  dialogs_.opens = {bad};
  QTest::keyClick(main_.data(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(Titles(), QStringList({"Projet1"}));
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_TRUE(messages_[1].text.split(QLatin1Char('\n')).contains(QStringLiteral("La lecture a échoué.")))
      << messages_[1].text.toStdString();
  // Neither failure asked whether to save.
  for (const MessageRequest& m : messages_) EXPECT_FALSE(m.text.startsWith(QStringLiteral("Souhaitez-vous")));
  // Projet1, the failed New and the failed Open each used a number, giving 3.
  EXPECT_EQ(main_->WindowCounter(), 3);
}

TEST_F(Frame, DeliveredTypicalSectionsOpenWithTheirLayers) {
  // The program's own panels over the user's library, a copy of the delivered one: the
  // sections record the delivered library by its name, and work on the user's.
  const PanelFactory fakes = setPanelFactory(PanelFactory{});
  // The user's library is replaced by a fresh copy of the delivered one, so each section's values
  // come from the delivered data.
  const QString library = core::UserDatabasePath();
  ASSERT_TRUE(QFile::remove(library));
  ASSERT_TRUE(core::InstallUserDatabase(core::DeliveredDatabasePath(), library));
  struct Case {
    const char* file;
    const char* top;
    float h1;
    const char* subgrade;
  };
  const Case cases[] = {
      {"Autoroute", "Enrobé SMA-10", 50.0f, "Sable silteux (SM)"},
      {"Route régionale", "Enrobé ESG-14", 60.0f, "Silt (ML)"},
      {"Route locale sur argile", "Enrobé EC-10", 50.0f, "Argile peu plastique (CL)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString file = ProgramFolder() + QStringLiteral("/CoupesTypes/%1.rou").arg(QString::fromUtf8(c.file));
    ASSERT_TRUE(QFileInfo::exists(file));
    dialogs_.opens = {file};
    main_->mnuFileNewOpenCoupeType->trigger();
    frmProject* w = main_->ActiveProject();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.file));
    EXPECT_EQ(w->DatabasePath(), library);
    ctlProject* editor = w->ctlProject1;
    // Index 1 of the materials is the top layer and index 8 the subgrade.
    EXPECT_EQ(Widgets(editor).cboMaterial[1]->currentText(), QString::fromUtf8(c.top));
    EXPECT_EQ(Widgets(editor).udnH[1]->Value().toFloat(), c.h1);
    EXPECT_EQ(Widgets(editor).cboMaterial[8]->currentText(), QString::fromUtf8(c.subgrade));
    EXPECT_TRUE(w->GetModuleActivation(kModuleAASHTO));
    EXPECT_TRUE(w->GetModuleActivation(kModuleGelVRX));
    // A positive total cost shows that the layers were priced from the library.
    EXPECT_GT(Widgets(editor).nmbTotalCost->Value().toFloat(), 0.0f);
  }
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
  delete main_.data();
  setPanelFactory(fakes);
}

// ---- Menu and button states -------------------------------------------------------------

TEST_F(Frame, TheLastWindowClosedTakesTheProjectEntriesWithIt) {
  // Before any project exists, every project entry and button is off.
  EXPECT_EQ(ProjectEntries(), kAllOff);
  EXPECT_EQ(ProjectButtons(), kButtonsOff);
  ClickButton("New");
  // Opening the menu after New checks that any refreshing done on opening keeps the entries on.
  OpenMenu(main_->mnuFile);
  EXPECT_EQ(ProjectEntries(), kAllOn);
  EXPECT_EQ(ProjectButtons(), kButtonsOn);

  // Closing the only project checks that the entries and buttons follow it off.
  main_->mnuFileClose->trigger();
  ASSERT_TRUE(Titles().isEmpty());
  OpenMenu(main_->mnuFile);
  EXPECT_EQ(ProjectEntries(), kAllOff);
  EXPECT_EQ(ProjectButtons(), kButtonsOff);
  // The entries that need no project stay on.
  for (QAction* a : {main_->mnuFileNew, main_->mnuFileNewOpenCoupeType, main_->mnuFileOpen, main_->mnuFileExit})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_TRUE(main_->mnuView->menuAction()->isEnabled());
  EXPECT_TRUE(main_->mnuTools->menuAction()->isEnabled());

  // A project command reached without a project (its entry is off) says so.
  main_->FileSave();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text,
            QStringLiteral("Aucun projet n'est affiché : la commande « Enregistrer » n'a pas été exécutée."));
}

TEST_F(Frame, ModuleEntriesFollowTheActiveProject) {
  ClickButton("New");
  frmProject* first = main_->ActiveProject();
  ClickButton("New");
  frmProject* second = main_->ActiveProject();
  // Reads one project's module states in module order.
  const auto activation = [](frmProject* w) {
    std::vector<bool> on;
    for (std::int16_t i = 0; i < w->GetNbModules(); ++i) on.push_back(w->GetModuleActivation(i));
    return on;
  };
  // Reads the check marks of the Modules menu entries.
  const auto marks = [this] {
    std::vector<bool> m;
    for (QAction* a : main_->mnuModulesCalcul) m.push_back(a->isChecked());
    return m;
  };
  const std::vector<bool> before = activation(first);
  ASSERT_EQ(before.size(), 3u);

  OpenMenu(main_->mnuModules);
  // The marks show the active project, which is the second one.
  EXPECT_EQ(marks(), activation(second));
  // The toggle reaches only the active project; the first keeps its states.
  main_->mnuModulesCalcul[0]->trigger();  // the AASHTO module of the second project
  EXPECT_NE(activation(second)[0], before[0]);
  EXPECT_EQ(activation(first), before);

  main_->MdiArea()->setActiveSubWindow(SubWindow(first));
  // After activating the first window, opening the menu again shows the first project's states.
  OpenMenu(main_->mnuModules);
  EXPECT_EQ(marks(), before);
  main_->MdiArea()->setActiveSubWindow(SubWindow(second));
  OpenMenu(main_->mnuModules);
  EXPECT_EQ(marks(), activation(second));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Frame, AModuleSwitchedOnFromTheMenuCalculatesAtOnce) {
  ClickButton("New");
  frmProject* w = main_->ActiveProject();
  ASSERT_NE(w, nullptr);
  // All modules are switched off first; the menu is opened before each read so the check marks
  // match the project.
  for (std::int16_t i = 0; i < w->GetNbModules(); ++i) {
    OpenMenu(main_->mnuModules);
    if (main_->mnuModulesCalcul[i]->isChecked()) main_->mnuModulesCalcul[i]->trigger();
  }
  ASSERT_FALSE(panels_.gelvrx->Focused());

  // The frost protection alone: its tab is the only one, so no click could focus it.
  OpenMenu(main_->mnuModules);
  // With the frost protection alone on, its panel takes the focus from the menu command itself.
  main_->mnuModulesCalcul[kModuleGelVRX]->trigger();
  EXPECT_TRUE(w->GetModuleActivation(kModuleGelVRX));
  EXPECT_TRUE(panels_.gelvrx->Focused());

  // A second module takes the focus from it; switched off, it gives it up.
  OpenMenu(main_->mnuModules);
  // Switching on a second module moves the focus to it.
  main_->mnuModulesCalcul[kModuleAASHTO]->trigger();
  EXPECT_TRUE(panels_.aashto->Focused());
  EXPECT_FALSE(panels_.gelvrx->Focused());
  OpenMenu(main_->mnuModules);
  main_->mnuModulesCalcul[kModuleAASHTO]->trigger();
  EXPECT_FALSE(w->GetModuleActivation(kModuleAASHTO));
  EXPECT_FALSE(panels_.aashto->Focused());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Frame, SwitchingOffTheModuleInViewBringsTheOneShownIntoFocus) {
  ClickButton("New");
  frmProject* w = main_->ActiveProject();
  ASSERT_NE(w, nullptr);
  ctlProject* editor = w->ctlProject1;
  // Opens the Modules menu as a user would, then triggers the entry of the module.
  const auto toggle = [this](std::int16_t module) {
    OpenMenu(main_->mnuModules);
    main_->mnuModulesCalcul[static_cast<std::size_t>(module)]->trigger();
  };
  ModulePanel* const panels[] = {panels_.aashto, panels_.ssr, panels_.gelvrx};
  struct Step {
    const char* what;
    std::int16_t module;
    std::int16_t current;  // the tab in view and the editor's current tab
  };
  // Traced from AASHTO in view: AASHTO off moves the view to the frost simulation; the frost
  // protection on takes the view; off again, the view returns to the frost simulation; AASHTO on
  // takes it; the frost simulation, out of view, off leaves AASHTO in view.
  const Step steps[] = {
      {"AASHTO, in view, off: the frost simulation comes into view", kModuleAASHTO, kModuleSSR},
      {"the frost protection on: in view", kModuleGelVRX, kModuleGelVRX},
      {"the frost protection, in view, off: the frost simulation again", kModuleGelVRX, kModuleSSR},
      {"AASHTO on: in view", kModuleAASHTO, kModuleAASHTO},
      {"the frost simulation, out of view, off: AASHTO stays", kModuleSSR, kModuleAASHTO},
  };
  // A new project opens on the AASHTO tab.
  ASSERT_EQ(editor->Tab(), kModuleAASHTO);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    toggle(step.module);
    EXPECT_EQ(editor->Tab(), step.current);
    EXPECT_EQ(Widgets(editor).stbModules->currentIndex(), step.current);
    // Only the module in view is focused, so that it alone recalculates.
    for (std::int16_t i = 0; i < 3; ++i) EXPECT_EQ(panels[i]->Focused(), i == step.current) << i;
    // The search buttons of its tab: the frost criteria leave out the two top layers.
    EXPECT_EQ(Widgets(editor).cmdAdjustThickness[1]->isHidden(), step.current != kModuleAASHTO);
    EXPECT_FALSE(Widgets(editor).cmdAdjustThickness[3]->isHidden());
  }

  // The last module off: none is left to show or to focus.
  toggle(kModuleAASHTO);
  for (std::int16_t i = 0; i < 3; ++i) EXPECT_FALSE(panels[i]->Focused()) << i;
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Frame, WindowMenuListsTheChildrenAndArrangesThem) {
  for (int i = 0; i < 3; ++i) ClickButton("New");
  OpenMenu(main_->mnuWindow);
  QStringList listed;
  QAction* firstEntry = nullptr;
  // The window list starts after the menu's first five actions.
  for (QAction* a : main_->mnuWindow->actions().mid(5)) {
    listed << a->text() + (a->isChecked() ? " *" : "");
    if (!firstEntry) firstEntry = a;
  }
  // Each entry carries an "&" number, and only the active window, the last one made, is checked.
  EXPECT_EQ(listed, QStringList({"&1 Projet1", "&2 Projet2", "&3 Projet3 *"}));
  ASSERT_NE(firstEntry, nullptr);
  // Triggering the first entry activates Projet1.
  firstEntry->trigger();
  EXPECT_EQ(main_->ActiveProject()->windowTitle(), QStringLiteral("Projet1"));

  main_->mnuWindowTileHorizontal->trigger();
  const QRect area = main_->MdiArea()->viewport()->rect();
  // Horizontal tiling gives each window the full width of the area; vertical tiling gives each the
  // full height.
  for (frmProject* w : main_->ProjectWindows()) EXPECT_EQ(SubWindow(w)->width(), area.width());
  main_->mnuWindowTileVertical->trigger();
  for (frmProject* w : main_->ProjectWindows()) EXPECT_EQ(SubWindow(w)->height(), area.height());
  SubWindow(main_->ProjectWindows()[2])->showMinimized();
  main_->mnuWindowArrangeIcons->trigger();
  // Arranging icons puts the minimised window at the bottom of the area.
  EXPECT_EQ(SubWindow(main_->ProjectWindows()[2])->geometry().bottom(), area.bottom());
  main_->mnuWindowCascade->trigger();
  // Cascading places each later window lower than the one before.
  EXPECT_LT(SubWindow(main_->ProjectWindows()[0])->y(), SubWindow(main_->ProjectWindows()[1])->y());
}

// ---- Routed commands --------------------------------------------------------------------

TEST_F(Frame, CutCopyAndPasteActOnTheFocusedBoxUnlessItIsLocked) {
  ClickButton("New");
  ctlProject* editor = main_->ActiveProject()->ctlProject1;
  QLineEdit* box = Widgets(editor).txtProjectId;
  struct Case {
    const char* what;
    void (frmMain::*command)();
    bool locked;
    const char* clipboardAfter;
    const char* boxAfter;
  };
  // The box holds "Route 175", "175" selected; the clipboard holds "presse".
  const Case cases[] = {
      {"cut", &frmMain::EditCut, false, "175", "Route "},
      {"cut, locked", &frmMain::EditCut, true, "175", "Route 175"},
      {"copy", &frmMain::EditCopy, false, "175", "Route 175"},
      {"copy, locked", &frmMain::EditCopy, true, "175", "Route 175"},
      {"paste", &frmMain::EditPaste, false, "presse", "Route presse"},
      {"paste, locked", &frmMain::EditPaste, true, "presse", "Route 175"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box->setReadOnly(c.locked);
    box->setText(QStringLiteral("Route 175"));
    box->setFocus();
    box->setSelection(6, 3);
    // The clipboard is reset before each case, so each result shows only what that case did.
    QGuiApplication::clipboard()->setText(QStringLiteral("presse"));
    (main_.data()->*c.command)();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(c.clipboardAfter));
    EXPECT_EQ(box->text(), QString::fromLatin1(c.boxAfter));
  }
  // The toolbar's buttons do the same.
  box->setReadOnly(false);
  box->setText(QStringLiteral("A-20"));
  // Everything is selected, so the cut empties the box.
  box->selectAll();
  ClickButton("Cut");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("A-20"));
  EXPECT_TRUE(box->text().isEmpty());
  ClickButton("Paste");
  // The cursor stays at the end after each paste, so two pastes give "A-20A-20".
  ClickButton("Paste");
  EXPECT_EQ(box->text(), QStringLiteral("A-20A-20"));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Frame, CutAndPasteOnANumberBoxRespectItsLock) {
  ClickButton("New");
  NumBox* box = Widgets(main_->ActiveProject()->ctlProject1).nmbTotalCost;
  // The total cost box starts locked; it is enabled here so it can take the focus.
  box->setEnabled(true);
  box->setValue(QVariant::fromValue(1250.0f));
  box->setFocus();
  box->TextBox()->selectAll();
  const QString shown = box->TextBox()->text();
  QGuiApplication::clipboard()->setText(QStringLiteral("9"));
  // The locked box keeps its text on paste, and cut only copies.
  main_->EditPaste();  // the total is locked: nothing is pasted
  EXPECT_EQ(box->TextBox()->text(), shown);
  main_->EditCut();  // nor cut away, but copied
  EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
  EXPECT_EQ(box->TextBox()->text(), shown);

  // Once unlocked, cut removes the text and paste puts it back.
  box->setLocked(false);
  box->TextBox()->selectAll();
  main_->EditCut();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
  EXPECT_TRUE(box->TextBox()->text().isEmpty());
  main_->EditPaste();
  EXPECT_EQ(box->TextBox()->text(), shown);
}

TEST_F(Frame, SaveAndSaveAsReachTheActiveProject) {
  ClickButton("New");
  ClickButton("New");
  const QString file = Path(QStringLiteral("Essai.rou"));
  dialogs_.saves = {file};
  // The new project has no file yet, so Ctrl+S asks for a name; only the active project, the
  // second one, is saved and renamed.
  QTest::keyClick(main_.data(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Titles(), QStringList({"Projet1", "Essai"}));
  EXPECT_TRUE(QFileInfo::exists(file));
  dialogs_.saves = {std::nullopt};
  // Save As offers the project's current file.
  main_->mnuFileSaveAs->trigger();
  ASSERT_EQ(dialogs_.saveRequests.size(), 2u);
  EXPECT_EQ(dialogs_.saveRequests[1].fileName, file);
}

TEST_F(Frame, SelectingADatabaseReplacesTheProjectByANewOneOnIt) {
  ClickButton("New");
  const QString other = dbtest::MakeDatabase(dir_, test_project::kMaterials, QStringLiteral("autre.db"));
  dialogs_.opens = {other};
  // The Ok accepts the warning that the current project will be reset; the new project on the
  // other database takes the next number, 2.
  answers_ = {MsgResult::Ok};  // "Cette opération va réinitialiser le projet en cours."
  main_->mnuFileSelectDB->trigger();
  EXPECT_EQ(Titles(), QStringList({"Projet2"}));
  EXPECT_EQ(main_->ActiveProject()->DatabasePath(), other);
  // A database dialog cancelled changes nothing.
  dialogs_.opens = {std::nullopt};
  main_->mnuFileSelectDB->trigger();
  EXPECT_EQ(Titles(), QStringList({"Projet2"}));
}

TEST_F(Frame, OptionsLetTheActiveProjectReReadTheUserLevelWhateverTheAnswer) {
  ClickButton("New");
  ClickButton("New");
  const auto cancelOptions = [] {
    // The zero-delay timer runs inside the modal dialog's event loop, so the dialog it finds is
    // the open options dialog, and it clicks Cancel.
    QTimer::singleShot(0, [] {
      if (auto* options = qobject_cast<frmOptions*>(QApplication::activeModalWidget())) options->cmdCancel->click();
    });
  };
  // The log is cleared so that the count below covers this run only.
  panels_.log.Clear();
  cancelOptions();
  main_->mnuToolsOptions->trigger();
  // Only the active project of the two re-reads the user level, once, even though the dialog was
  // cancelled.
  EXPECT_EQ(panels_.log.Only("SSR.SetUserLevel").size(), 1u);
  EXPECT_TRUE(messages_.empty());

  // A panel that fails is reported in French; the program goes on.
  panels_.log.throwOn = "Climate.SetUserLevel";
  cancelOptions();
  main_->mnuToolsOptions->trigger();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.startsWith(QStringLiteral("Le niveau d'expertise n'a pu être appliqué au projet.")));
  EXPECT_EQ(messages_[0].icon, MsgIcon::Critical);
  EXPECT_EQ(Titles().size(), 2);
}

// ---- The report preview -----------------------------------------------------------------

class FramePreview : public Frame {
 protected:
  void SetUp() override {
    Frame::SetUp();
    // The handler records the number of pages and returns false, so no print dialog appears;
    // TearDown puts the previous handler back.
    previousDialog_ = report::setPrintDialogHandler([this](QPrinter&, int pages, QWidget*) {
      printedPages_.push_back(pages);
      return false;
    });
  }
  void TearDown() override {
    report::setPrintDialogHandler(previousDialog_);
    Frame::TearDown();
  }
  /// Close and Print, then New, Open, Save, Save as, Print preview, Select database, then
  /// the menus Edit, View, Modules, Tools and Window.
  std::vector<bool> PreviewEntries() const {
    // Thirteen values, in the order the comment above gives.
    std::vector<bool> s = {main_->mnuFileClose->isEnabled(), main_->mnuFilePrint->isEnabled()};
    for (QAction* a : {main_->mnuFileNew, main_->mnuFileOpen, main_->mnuFileSave, main_->mnuFileSaveAs,
                       main_->mnuFilePrintPreview, main_->mnuFileSelectDB})
      s.push_back(a->isEnabled());
    for (QMenu* m : {main_->mnuEdit, main_->mnuView, main_->mnuModules, main_->mnuTools, main_->mnuWindow})
      s.push_back(m->menuAction()->isEnabled());
    return s;
  }

  std::vector<int> printedPages_;
  report::PrintDialogHandler previousDialog_;
};

TEST_F(FramePreview, PreviewModeLeavesOnlyCloseAndPrintAmongTheProjectEntries) {
  ClickButton("New");
  ClickButton("Preview");
  // While the preview is shown, the toolbar is hidden.
  ASSERT_NE(main_->Preview(), nullptr);
  EXPECT_FALSE(main_->tbToolBar->isVisible());
  const std::vector<bool> previewing = {true, true, false, false, false, false, false, false,
                                        false, false, false, false, false};
  EXPECT_EQ(PreviewEntries(), previewing);
  // A typical section opens as Open does: it waits too.
  EXPECT_FALSE(main_->mnuFileNewOpenCoupeType->isEnabled());
  EXPECT_EQ(main_->Preview()->windowTitle(), QStringLiteral("Aperçu avant impression - Projet1"));
  EXPECT_TRUE(main_->mnuFileExit->isEnabled());
  EXPECT_TRUE(main_->mnuHelp->menuAction()->isEnabled());
  OpenMenu(main_->mnuFile);  // opening a menu changes nothing while previewing
  EXPECT_EQ(PreviewEntries(), previewing);

  // Print prints the report shown, without filling the report database again.
  const size_t fills = panels_.log.Only("Climate.DBPrint").size();
  QTest::keyClick(main_.data(), Qt::Key_P, Qt::ControlModifier);
  ASSERT_EQ(printedPages_.size(), 1u);
  EXPECT_EQ(printedPages_[0], main_->Preview()->CRViewer->pageCount());
  EXPECT_EQ(panels_.log.Only("Climate.DBPrint").size(), fills);

  // Close ends the preview; the project stays.
  main_->mnuFileClose->trigger();
  // The preview may go only after pending events are processed, hence the wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return main_->Preview() == nullptr; }));
  EXPECT_TRUE(main_->tbToolBar->isVisible());
  EXPECT_EQ(Titles(), QStringList({"Projet1"}));
  EXPECT_EQ(ProjectEntries(), kAllOn);
  EXPECT_EQ(ProjectButtons(), kButtonsOn);
  for (QAction* a : {main_->mnuFileNew, main_->mnuFileNewOpenCoupeType, main_->mnuFileOpen})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_TRUE(messages_.empty());
}

TEST_F(FramePreview, AToolbarHiddenByTheUserStaysHiddenAfterThePreview) {
  ClickButton("New");
  // The user hides the toolbar before the preview, and it stays hidden when the preview ends.
  main_->mnuViewToolbar->trigger();
  main_->mnuFilePrintPreview->trigger();
  ASSERT_NE(main_->Preview(), nullptr);
  // The preview's own close button.
  qobject_cast<QMdiSubWindow*>(main_->Preview()->parentWidget())->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return main_->Preview() == nullptr; }));
  EXPECT_FALSE(main_->tbToolBar->isVisible());
  EXPECT_TRUE(main_->mnuView->menuAction()->isEnabled());
}

TEST_F(FramePreview, ClosingTheFrameClosesThePreviewToo) {
  ClickButton("New");
  ClickButton("Preview");
  QPointer<frmRapport> preview = main_->Preview();
  ASSERT_TRUE(preview);
  main_->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return main_.isNull(); }));
  // The preview belongs with the frame, so it goes too once the frame is gone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return preview.isNull(); }));
}

// ---- The end of the program -------------------------------------------------------------

TEST_F(Frame, ClosingTheFrameAsksEveryModifiedProjectAndCancelKeepsThem) {
  ClickButton("New");
  // Each new project is marked as modified, so closing the frame asks about both of them.
  panels_.aashto->dirty = true;
  ClickButton("New");
  panels_.aashto->dirty = true;

  // Cancel on the first question stops the close: one question, both windows kept, and nothing
  // saved to the profile.
  answers_ = {MsgResult::Cancel};
  main_->close();
  ASSERT_FALSE(main_.isNull());
  EXPECT_TRUE(main_->isVisible());
  EXPECT_EQ(Titles(), QStringList({"Projet1", "Projet2"}));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, kSaveQuestion.arg("Projet1"));
  EXPECT_FALSE(ProfileValue(ini_, "PRINCIPAL INTERFACE", "MainWidth").has_value()) << "nothing of the end ran";

  // No for the first, Cancel for the second: the first has gone, the rest stays.
  answers_ = {MsgResult::No, MsgResult::Cancel};
  main_->close();
  ASSERT_FALSE(main_.isNull());
  EXPECT_EQ(Titles(), QStringList({"Projet2"}));

  // The last No lets the close finish: four questions in all, and the frame saves its width to the
  // profile.
  answers_ = {MsgResult::No};
  main_->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return main_.isNull(); }));
  EXPECT_EQ(messages_.size(), 4u);
  EXPECT_TRUE(ProfileValue(ini_, "PRINCIPAL INTERFACE", "MainWidth").has_value());
}

TEST_F(Frame, AfterSixtyWindowsTheExitSweepStillStopsAt50) {
  // Sixty New and Close cycles use numbers 1 to 60 and leave no window.
  for (int i = 0; i < 60; ++i) {
    ClickButton("New");
    main_->mnuFileClose->trigger();
  }
  ASSERT_EQ(main_->WindowCounter(), 60);
  ASSERT_TRUE(Titles().isEmpty());
  // Working tables of every number, as a file may hold them from elsewhere.
  QString script;
  // Working tables with suffixes 1 to 60 are created in the default database.
  for (int i = 1; i <= 60; ++i)
    script += QStringLiteral("CREATE TABLE Materiaux%1 (Cle TEXT); CREATE TABLE ClassesVL%1 (a);").arg(i);
  dbtest::RunScript(defaultDb_, script);
  main_->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return main_.isNull(); }));
  QStringList left;
  {
    // A separate connection name keeps this check apart from any connection the program made.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sixty"));
    db.setDatabaseName(defaultDb_);
    ASSERT_TRUE(db.open());
    for (const QString& t : db.tables())
      if (t.contains(QRegularExpression(QStringLiteral("\\d$")))) left << t;
    db.close();
  }
  // The block closes first so the database object is gone before its connection is removed.
  QSqlDatabase::removeDatabase(QStringLiteral("sixty"));
  QStringList expected;
  // The sweep on exit removed the tables numbered up to 50, so those from 51 to 60 remain.
  for (int i = 51; i <= 60; ++i) expected << QStringLiteral("ClassesVL%1").arg(i) << QStringLiteral("Materiaux%1").arg(i);
  left.sort();
  expected.sort();
  EXPECT_EQ(left, expected);
}

// ---- Picture ----------------------------------------------------------------------------

TEST_F(Frame, PictureWithTwoProjects) {
  // The program's own panels, as a user sees them.
  const PanelFactory fakes = setPanelFactory(PanelFactory{});
  ClickButton("New");
  ClickButton("New");
  // Cascading gives the picture a fixed arrangement of the two windows.
  main_->mnuWindowCascade->trigger();
  test_support::SaveScreen(main_, QStringLiteral("frmMain"));
  // Two project windows, the second one in front.
  QStringList titles;
  for (frmProject* w : main_->ProjectWindows()) titles << w->windowTitle();
  EXPECT_EQ(titles, (QStringList{"Projet1", "Projet2"}));
  ASSERT_NE(main_->MdiArea()->activeSubWindow(), nullptr);
  EXPECT_EQ(main_->MdiArea()->activeSubWindow()->widget()->windowTitle(), QStringLiteral("Projet2"));
  // The frame is deleted before the old panel factory is put back, leaving main_ null for
  // TearDown.
  delete main_.data();
  setPanelFactory(fakes);
}

}  // namespace
