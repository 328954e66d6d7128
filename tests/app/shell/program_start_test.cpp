// The program's start as a user meets it: settings in a temporary folder, the about box
// at start or not, the main window and its placement, a second start.
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/platform/application_look.h"
#include "core/storage/globals.h"
#include "core/storage/profile_file.h"
#include "core/startup/startup.h"
#include "core/storage/user_messages.h"
#include "core/widgets/first_expose.h"
#include "shell/frm_about.h"
#include "shell/frm_main.h"
#include "shell/frm_project.h"
#include "support/screens.h"
#include "support/timers.h"

namespace {

/// Open dialogs that are cancelled, counted.
class CancelledDialogs : public FileDialogService {
 public:
  std::optional<QString> ShowOpen(const OpenFileRequest&) override {
    ++shown;
    return std::nullopt;
  }
  int shown = 0;
};

class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    oldData_ = qgetenv("XDG_DATA_HOME");
    oldCwd_ = QDir::currentPath();
    qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (dir_.path() + "/data").toUtf8());
    ini_ = dir_.path() + "/config/rouliere2/ROULIERE2.ini";
    // The main window starts a project: a message would wait for an answer forever.
    previousHandler_ = setMessageHandler([](const MessageRequest& m) {
      ADD_FAILURE() << "unexpected message: " << m.text.toStdString();
      return MsgResult::Cancel;
    });
    setSharedFileDialog(&dialogs_);
  }
  void TearDown() override {
    // Closing a main window takes other top-level windows with it: hold guarded pointers
    // so none is deleted twice.
    QList<QPointer<QWidget>> mains;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<frmMain*>(w)) mains.append(w);
    }
    for (const QPointer<QWidget>& w : mains) delete w.data();
    setSharedFileDialog(nullptr);
    setMessageHandler(previousHandler_);
    qputenv("XDG_CONFIG_HOME", oldConfig_);
    qputenv("XDG_DATA_HOME", oldData_);
    QDir::setCurrent(oldCwd_);
    setSettingsFilePath(QString());
    setUserDataFolder(QString());
  }

  void WriteIni(const QByteArray& text) {
    QDir().mkpath(QFileInfo(ini_).absolutePath());
    QFile f(ini_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  static frmMain* MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* m = qobject_cast<frmMain*>(w); m && m->isVisible()) return m;
    }
    return nullptr;
  }

  // Runs the start-up; closes the about box whenever it shows, and tells whether it did.
  bool StartClosingAboutBox(Startup& startup, const QStringList& files, bool* aboutShown) {
    *aboutShown = false;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      if (auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget())) {
        *aboutShown = true;
        // The main window is already there when the about box shows.
        EXPECT_NE(MainWindow(), nullptr);
        about->cmdOK->click();
      }
    });
    watcher.start();
    return startup.Main(files);
  }

  QTemporaryDir dir_;
  QString ini_;
  CancelledDialogs dialogs_;
  MessageHandler previousHandler_;
  QByteArray oldConfig_, oldData_;
  QString oldCwd_;
};

TEST_F(ProgramStart, AboutBoxPerSettingThenMainWindow) {
  struct Case {
    const char* ini;
    bool about;
  };
  for (const Case& c : {Case{nullptr, true}, Case{"[FENETRE A PROPOS]\nChargerAuto=Vrai\n", true},
                        Case{"[FENETRE A PROPOS]\nChargerAuto=NON\n", false}}) {
    SCOPED_TRACE(c.ini ? c.ini : "no settings");
    QFile::remove(ini_);
    if (c.ini) WriteIni(c.ini);
    Startup startup(MainWindowStartupHooks());
    bool aboutShown = false;
    ASSERT_TRUE(StartClosingAboutBox(startup, {}, &aboutShown));
    EXPECT_EQ(aboutShown, c.about);
    frmMain* w = MainWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ProjectWindows().size(), 1) << "a start without files opens a new project";
    EXPECT_EQ(w->ProjectWindows()[0]->windowTitle(), QStringLiteral("Projet1"));
    // A first start on a screen too small for the whole project maximises it, and the
    // frame's title then names it.
    EXPECT_EQ(w->windowTitle(), w->ActiveChild()->isMaximized() ? QStringLiteral("Roulière - [Projet1]")
                                                                : QStringLiteral("Roulière"));
    delete w;
  }
}

TEST_F(ProgramStart, StandardDialogsSpeakFrenchAndWindowsShowTheProgramIcon) {
  WriteIni("[FENETRE A PROPOS]\nChargerAuto=NON\n");
  Startup startup(MainWindowStartupHooks());
  ASSERT_TRUE(startup.Main({}));
  frmMain* w = MainWindow();
  ASSERT_NE(w, nullptr);
  // Our drawing, at each size a title bar or task bar shows, not Qt's generic window icon.
  QList<QSize> carried;
  for (int size : kProgramIconSizes) {
    if (size > kWindowIconLargestSize) continue;
    carried.append(QSize(size, size));
    // Compared as the premultiplied pixels a pixmap holds.
    const QImage drawn = QImage(ProgramIconResource(size)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(drawn.isNull()) << size;
    EXPECT_EQ(w->windowIcon().pixmap(QSize(size, size)).toImage().convertToFormat(drawn.format()), drawn)
        << size;
  }
  // The window manager is handed these sizes alone, not the launchers' large ones, which
  // would be decoded and sent to the display before the window first shows.
  EXPECT_EQ(w->windowIcon().availableSizes(), carried);

  // Qt's own buttons read French whatever the user's locale.
  const QLocale saved;
  for (const QLocale& locale : {QLocale(QLocale::French, QLocale::France), QLocale(QLocale::English, QLocale::UnitedStates)}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    QStringList texts;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
        texts << box->button(button)->text().remove(QLatin1Char('&'));
      }
      box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(QMessageBox::question(w, "Roulière", "Enregistrer ?",
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
              QMessageBox::Cancel);
    EXPECT_EQ(texts.join(QLatin1Char(',')).toStdString(), "Oui,Non,Annuler");
  }
  QLocale::setDefault(saved);
}

TEST_F(ProgramStart, PlacementKeptFromOneRunToTheNext) {
  WriteIni("[FENETRE A PROPOS]\nChargerAuto=NON\n");
  {
    Startup startup(MainWindowStartupHooks());
    ASSERT_TRUE(startup.Main({}));
    QPointer<frmMain> w = MainWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
    w->move(70, 60);
    w->resize(640, 420);
    w->mnuFileExit->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));
  }
  EXPECT_TRUE(ProfileValue(ini_, "PRINCIPAL INTERFACE", "MainWidth").has_value());
  Startup next(MainWindowStartupHooks());
  ASSERT_TRUE(next.Main({}));
  frmMain* w = MainWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->pos(), QPoint(70, 60));
  EXPECT_EQ(w->size(), QSize(640, 420));
}

// A library of 0 bytes (a copy cut short, a disk that was full) holds nothing: the start
// takes it as missing and puts the delivered library in its place, and the first project
// works on it without a message.
TEST_F(ProgramStart, AnEmptyLibraryIsReplacedByTheDeliveredOne) {
  WriteIni("[FENETRE A PROPOS]\nChargerAuto=NON\n");
  const QString library = dir_.path() + "/data/rouliere2/ROULIERE2.db";
  ASSERT_TRUE(QDir().mkpath(QFileInfo(library).absolutePath()));
  {
    QFile empty(library);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  }
  Startup startup(MainWindowStartupHooks());
  ASSERT_TRUE(startup.Main({}));
  frmMain* w = MainWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->ProjectWindows().size(), 1) << "the new project did not open";
  EXPECT_EQ(w->ProjectWindows()[0]->DatabasePath(), library);
  EXPECT_EQ(QFileInfo(library).size(), QFileInfo(QStringLiteral(ROULIERE_BINARY_DIR "/data/ROULIERE2.db")).size());
  EXPECT_FALSE(QFileInfo::exists(library + ".part"));
}

TEST_F(ProgramStart, SecondStartOfTheProgramForwardsItsFilesAndEnds) {
  const QString program = QStringLiteral(ROULIERE_BINARY_DIR) + "/bin/rouliere2";
  if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "the program is not built";
  WriteIni("[FENETRE A PROPOS]\nChargerAuto=NON\n");
  Startup running(MainWindowStartupHooks());
  ASSERT_TRUE(running.Main({}));
  frmMain* w = MainWindow();
  ASSERT_NE(w, nullptr);
  QSignalSpy files(w, &frmMain::openFilesRequested);

  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", dir_.path() + "/config");
  env.insert("XDG_DATA_HOME", dir_.path() + "/data");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  second.setProcessEnvironment(env);
  second.setWorkingDirectory(dir_.path());
  second.start(program, {"projet un.rou", "/abs/deux.rou"});
  ASSERT_TRUE(second.waitForFinished(test_support::kConditionWaitMs)) << "the second start did not end";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);

  ASSERT_TRUE(QTest::qWaitFor([&] { return files.count() == 1; }, test_support::kConditionWaitMs));
  EXPECT_EQ(files[0][0].toStringList(), QStringList({dir_.path() + "/projet un.rou", "/abs/deux.rou"}));
  // Neither file exists: each window asked for a file, and went when none was chosen.
  EXPECT_EQ(dialogs_.shown, 2);
  EXPECT_EQ(w->ProjectWindows().size(), 1);
}

TEST_F(ProgramStart, TheFirstWindowLoadsNoImagePlugin) {
  // Qt loads every image-format plugin (and the libraries they need) the first time it
  // reads a picture without being told its format: a cost that doubled the time to the
  // first window. The frame's pictures are read when they show, as what they are.
  const QString program = QStringLiteral(ROULIERE_BINARY_DIR) + "/bin/rouliere2";
  if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "the program is not built";
  WriteIni("[FENETRE A PROPOS]\nChargerAuto=NON\n");
  QProcess start;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", dir_.path() + "/config");
  env.insert("XDG_DATA_HOME", dir_.path() + "/data");
  env.insert("XDG_RUNTIME_DIR", dir_.path());
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert(kQuitAtFirstExposeVariable, "1");
  // The dynamic loader names each library it loads.
  env.insert("LD_DEBUG", "files");
  start.setProcessEnvironment(env);
  start.start(program, {});
  ASSERT_TRUE(start.waitForFinished(test_support::kConditionWaitMs)) << "the program did not end at its first window";
  ASSERT_EQ(start.exitCode(), 0);
  const QString loaded = QString::fromLocal8Bit(start.readAllStandardError());
  ASSERT_TRUE(loaded.contains(QLatin1String("platforms/libqoffscreen"))) << "no list of loaded libraries";
  for (const char* folder : {"/imageformats/", "/iconengines/"})
    EXPECT_FALSE(loaded.contains(QLatin1String(folder))) << folder;
}

TEST_F(ProgramStart, ExtensionArrowsShowTheStyleOwnWhenBarsOverflow) {
  WriteIni("[FENETRE A PROPOS]\nChargerAuto=NON\n");
  Startup startup(MainWindowStartupHooks());
  ASSERT_TRUE(startup.Main({}));
  frmMain* w = MainWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  // Too narrow for the menus and the buttons: each bar shows its extension arrow.
  w->resize(120, w->height());
  // The bars laid out again at that width.
  QApplication::processEvents();
  test_support::SaveScreen(w, "frmMain_narrow");
  const auto* proxy = dynamic_cast<const QProxyStyle*>(QApplication::style());
  ASSERT_NE(proxy, nullptr);
  const auto image = [](const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage(); };
  struct Bar {
    const char* name;
    QWidget* bar;
  };
  for (const Bar& b : {Bar{"menus", w->menuBar()}, Bar{"toolbar", w->tbToolBar}}) {
    SCOPED_TRACE(b.name);
    QToolButton* extension = nullptr;
    for (auto* button : b.bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
      if (button->objectName() == QLatin1String("qt_menubar_ext_button") ||
          button->objectName() == QLatin1String("qt_toolbar_ext_button"))
        extension = button;
    ASSERT_NE(extension, nullptr);
    EXPECT_TRUE(extension->isVisible());
    const QImage shown = image(extension->icon());
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(shown, image(proxy->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr,
                                                             extension)));
  }
}

}  // namespace
