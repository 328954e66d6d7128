/*
 * Exercises the start-up layer of the application against a real Qt environment. Numbered texts
 * come from a string table, either directly or through LoadFormStrings, which rewrites the
 * captions, titles and tooltips of a form's widgets, tabs, menus and toolbar actions.
 * Startup::Main sets the settings and user data paths, then either becomes the running program,
 * showing its main window and maybe the about box, or hands its files over a private local socket
 * named from the settings path and returns false. Further tests cover locating program data, font
 * preloading, writing the desktop file association and handing links to the desktop.
 */
#include "core/startup/startup.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QAction>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "core/platform/application_look.h"
#include "core/platform/file_association.h"
#include "core/storage/globals.h"
#include "core/storage/profile_file.h"
#include "core/widgets/strings.h"
#include "core/storage/user_messages.h"
#include "core/platform/web_links.h"
#include "core/startup/font_preload.h"
#include "support/timers.h"

namespace {

// ---- String table and captions ----------------------------------------------------------

TEST(StringTable, TextsByNumber) {
  EXPECT_EQ(StringTableText(1000), QStringLiteral("&Fichier"));
  EXPECT_EQ(StringTableText(1023), QStringLiteral("Co&ller      Ctrl+V"));  // inner blanks kept
  EXPECT_EQ(StringTableText(768), QStringLiteral("Paramètre matériau invalide: "));  // trailing blank kept
  EXPECT_EQ(StringTableText(50102), QStringLiteral("Ouvrir"));
  // A number absent from the table gives a result that tests false, and LoadResString turns that
  // same miss into an empty string.
  EXPECT_FALSE(StringTableText(999));
  EXPECT_TRUE(LoadResString(999).isEmpty());
}

// LoadFormStrings takes a widget's number from this property, not from its visible text: a label
// whose text is a number but has no tag is kept.
QWidget* Tagged(QWidget* w, const QString& tag) {
  w->setProperty(kTagProperty, tag);
  return w;
}

// One form holding each kind of control shows which of its texts are looked up and which are left
// alone.
TEST(LoadFormStrings, ControlsByKind) {
  QMainWindow frm;
  frm.setWindowTitle(QStringLiteral("2000.7"));  // numeric: its floor, 2000
  auto* central = new QWidget(&frm);
  frm.setCentralWidget(central);

  auto* labelCaptionOnly = new QLabel(QStringLiteral("3100"), central);  // no tag: kept
  auto* label = static_cast<QLabel*>(Tagged(new QLabel(QStringLiteral("x"), central), "3100"));
  label->setToolTip(QStringLiteral("3105"));
  auto* button = static_cast<QPushButton*>(Tagged(new QPushButton(QStringLiteral("b"), central), "3005"));
  button->setToolTip(QStringLiteral("1125 Couper"));  // begins with a number: replaced
  // A tag that is not a number leaves the caption as it was.
  auto* wordTag = static_cast<QPushButton*>(Tagged(new QPushButton(QStringLiteral("keep"), central), "Gel"));
  // 50102 does not fit 16 bits, so the button keeps its caption, while a menu action with that
  // same text is replaced.
  auto* bigTag = static_cast<QPushButton*>(Tagged(new QPushButton(QStringLiteral("big"), central), "50102"));
  // Tags round half to even, 3005.5 giving 3006, whereas the window title takes the floor.
  auto* halfTag = static_cast<QPushButton*>(Tagged(new QPushButton(QStringLiteral("h"), central), "3005.5"));
  auto* missing = static_cast<QPushButton*>(Tagged(new QPushButton(QStringLiteral("m"), central), "3001"));
  auto* edit = new QLineEdit(central);
  edit->setToolTip(QStringLiteral("1125 Couper"));  // not wholly numeric: kept
  auto* edit2 = new QLineEdit(central);
  // A line edit's tooltip is replaced only when it is wholly a number; a button's is replaced when
  // it merely begins with one, so 1125 Couper becomes the text of 1125.
  edit2->setToolTip(QStringLiteral("1125"));
  auto* group = static_cast<QGroupBox*>(Tagged(new QGroupBox(QStringLiteral("g"), central), "3200"));
  auto* tabs = new QTabWidget(central);
  // Tab texts are themselves the numbers; a non-numeric one such as Gel stays.
  for (const char* t : {"3500", "3505", "Gel", "3510"}) tabs->addTab(new QWidget, QString::fromLatin1(t));
  tabs->setToolTip(QStringLiteral("3311"));

  QMenu* file = frm.menuBar()->addMenu(QStringLiteral("1000"));
  QAction* big = file->addAction(QStringLiteral("50102"));  // menus take any 32-bit number
  QAction* quit = file->addAction(QStringLiteral("1011"));
  QToolBar* bar = frm.addToolBar(QStringLiteral("tb"));
  bar->setToolTip(QStringLiteral("1122"));  // the toolbar's own tooltip is not changed
  QAction* newButton = bar->addAction(QStringLiteral("N"));
  newButton->setToolTip(QStringLiteral("1121"));
  QAction* cutButton = bar->addAction(QStringLiteral("C"));
  cutButton->setToolTip(QStringLiteral("1125 Couper"));  // toolbar buttons: whole numbers only

  LoadFormStrings(&frm);

  EXPECT_EQ(frm.windowTitle(), QStringLiteral("Projet"));
  EXPECT_EQ(labelCaptionOnly->text(), QStringLiteral("3100"));
  EXPECT_EQ(label->text(), QStringLiteral("Segment homogène"));
  EXPECT_EQ(label->toolTip(), QStringLiteral("Nom du segment homogène"));
  EXPECT_EQ(button->text(), QStringLiteral("Paramètres et exigences"));
  EXPECT_EQ(button->toolTip(), QStringLiteral("Couper"));
  EXPECT_EQ(wordTag->text(), QStringLiteral("keep"));
  EXPECT_EQ(bigTag->text(), QStringLiteral("big"));  // does not fit 16 bits
  EXPECT_EQ(halfTag->text(), *StringTableText(3006));  // 3005.5 rounds to the even 3006
  EXPECT_EQ(missing->text(), QStringLiteral("m"));
  EXPECT_EQ(edit->toolTip(), QStringLiteral("1125 Couper"));
  EXPECT_EQ(edit2->toolTip(), QStringLiteral("Couper"));
  EXPECT_EQ(group->title(), QStringLiteral("Couches de matériaux"));
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("STRUCTURAL"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("GEL (1994)"));
  EXPECT_EQ(tabs->tabText(2), QStringLiteral("Gel"));
  EXPECT_EQ(tabs->tabText(3), QStringLiteral("GEL"));
  EXPECT_EQ(tabs->toolTip(), QStringLiteral("Ajustement automatique de l'épaisseur"));
  EXPECT_EQ(file->title(), QStringLiteral("&Fichier"));
  EXPECT_EQ(big->text(), QStringLiteral("Ouvrir"));
  EXPECT_EQ(quit->text(), QStringLiteral("&Quitter"));
  EXPECT_EQ(bar->toolTip(), QStringLiteral("1122"));
  EXPECT_EQ(newButton->toolTip(), QStringLiteral("Nouveau"));
  EXPECT_EQ(cutButton->toolTip(), QStringLiteral("1125 Couper"));
  // What the user sees is the tooltip of the buttons the toolbar shows.
  for (QAction* a : {newButton, cutButton}) {
    SCOPED_TRACE(a->text().toStdString());
    ASSERT_NE(bar->widgetForAction(a), nullptr);
    EXPECT_EQ(bar->widgetForAction(a)->toolTip(), a->toolTip());
  }
}

// ---- Start-up ---------------------------------------------------------------------------

// A temporary home for the settings and user data, restored afterwards.
class TempHome {
 public:
  // Saves the XDG variables and working folder before pointing both XDG homes into the temporary
  // folder, so the settings file and user data folder Startup picks land there.
  TempHome()
      : oldConfig_(qgetenv("XDG_CONFIG_HOME")), oldData_(qgetenv("XDG_DATA_HOME")), oldCwd_(QDir::currentPath()) {
    qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (dir_.path() + "/data").toUtf8());
  }
  // Restores the environment and working folder, and clears the settings and user data paths
  // Startup stored, so the next case resolves them again.
  ~TempHome() {
    qputenv("XDG_CONFIG_HOME", oldConfig_);
    qputenv("XDG_DATA_HOME", oldData_);
    QDir::setCurrent(oldCwd_);
    setSettingsFilePath(QString());
    setUserDataFolder(QString());
  }
  QString Path() const { return dir_.path(); }
  // Where Startup is expected to place its settings file under the redirected XDG_CONFIG_HOME.
  QString Ini() const { return dir_.path() + "/config/rouliere2/ROULIERE2.ini"; }

 private:
  QTemporaryDir dir_;
  QByteArray oldConfig_, oldData_;
  QString oldCwd_;
};

void WriteFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// Records what start-up asked of the windows.
struct Recorder {
  QStringList calls;
  QStringList mainFiles;
  QList<QStringList> forwarded;
  // Each hook captures this Recorder, so it must outlive the Startup given these hooks, as the
  // tests keep it by declaring it first.
  StartupWindows Hooks() {
    StartupWindows w;
    w.showMainWindow = [this](const QStringList& files) {
      calls << "main";
      mainFiles = files;
    };
    w.showAboutBox = [this] { calls << "about"; };
    w.openFiles = [this](const QStringList& files) { forwarded << files; };
    return w;
  }
};

TEST(Startup, AboutBoxFollowsChargerAuto) {
  struct Case {
    const char* ini;  // nullptr: no settings file
    bool shown;
  };
  // A missing file, section or value shows the box, and so do OUI, vrai, True and yes, even with
  // section and key in lower case; NON and any other word hide it.
  const Case cases[] = {
      {nullptr, true},
      {"[FENETRE A PROPOS]\n", true},
      {"[FENETRE A PROPOS]\nChargerAuto=\n", true},
      {"[FENETRE A PROPOS]\nChargerAuto=OUI\n", true},
      {"[fenetre a propos]\nchargerauto=vrai\n", true},
      {"[FENETRE A PROPOS]\nChargerAuto=True\n", true},
      {"[FENETRE A PROPOS]\nChargerAuto=yes\n", true},
      {"[FENETRE A PROPOS]\nChargerAuto=NON\n", false},
      {"[FENETRE A PROPOS]\nChargerAuto=non\n", false},
      {"[FENETRE A PROPOS]\nChargerAuto=peut-être\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini ? c.ini : "no file");
    TempHome home;
    if (c.ini) WriteFile(home.Ini(), c.ini);
    Recorder r;
    Startup s(r.Hooks());
    ASSERT_TRUE(s.Main({}));
    // The main window is asked for before the about box.
    EXPECT_EQ(r.calls, c.shown ? QStringList({"main", "about"}) : QStringList({"main"}));
    EXPECT_EQ(SettingsFilePath(), home.Ini());
    EXPECT_EQ(UserDataFolder(), home.Path() + "/data/rouliere2");
    EXPECT_TRUE(QFileInfo(home.Path() + "/data/rouliere2").isDir());
  }
}

TEST(Startup, SecondStartHandsItsFilesToTheRunningProgram) {
  TempHome home;
  WriteFile(home.Ini(), "[FENETRE A PROPOS]\nChargerAuto=NON\n");
  const QString started = QDir::currentPath();

  Recorder first;
  Startup running(first.Hooks());
  // A relative file is made absolute against the working folder, and an absolute one with blanks
  // is kept as given.
  ASSERT_TRUE(running.Main({"a.rou", "/tmp/dossier avec blancs/b.rou"}));
  EXPECT_EQ(first.mainFiles, QStringList({started + "/a.rou", "/tmp/dossier avec blancs/b.rou"}));

  // Sets the working folder to where the first start resolved its files, so the second start's
  // relative file resolves the same way.
  QDir::setCurrent(started);
  Recorder second;
  Startup later(second.Hooks());
  // A second process with the same settings forwards its files and returns false; the empty
  // argument is dropped from what is forwarded.
  EXPECT_FALSE(later.Main({"c d.rou", ""}));
  EXPECT_TRUE(second.calls.isEmpty());  // no window at all in the second process

  // Forwarded files arrive through the first program's event loop, so the test waits rather than
  // checking at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.forwarded.size() == 1; }, test_support::kConditionWaitMs));
  EXPECT_EQ(first.forwarded[0], QStringList({started + "/c d.rou"}));

  // A start without files only brings the running program forward.
  Recorder third;
  Startup again(third.Hooks());
  // With no files the forwarded list is empty yet still sent, which the running program receives
  // as a second entry.
  EXPECT_FALSE(again.Main({}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.forwarded.size() == 2; }, test_support::kConditionWaitMs));
  EXPECT_TRUE(first.forwarded[1].isEmpty());
}

// A socket file bound at `name` and closed, as a program that did not end normally leaves it.
void LeaveStaleSocket(const QString& name) {
  const QByteArray path = QFile::encodeName(name);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zeroed, so copying the path without its terminator still ends it with a zero
  // byte, as long as it leaves one byte spare.
  ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // Binding creates the socket file; closing without unlinking leaves the file with nobody
  // listening.
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  ::close(fd);
}

TEST(Startup, ListeningSocketTakesOverAStaleOneIsPrivateAndGoesWithTheProgram) {
  TempHome home;
  WriteFile(home.Ini(), "[FENETRE A PROPOS]\nChargerAuto=NON\n");
  // The socket name is derived from the settings file path; this check needs it to be an absolute
  // path.
  const QString name = InstanceServerName(home.Ini());
  ASSERT_TRUE(name.startsWith('/')) << "no runtime folder";
  QFile::remove(name);
  LeaveStaleSocket(name);
  EXPECT_FALSE(ForwardToRunningInstance(name, {"x"}, 200));  // nobody answers on it

  Recorder first;
  {
    Startup running(first.Hooks());
    // The first start must take over the name despite the stale file left there.
    ASSERT_TRUE(running.Main({}));
    EXPECT_EQ(first.calls, QStringList({"main"}));
    // Nobody but the user may hand files over.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & (S_IRWXG | S_IRWXO), 0u);

    EXPECT_TRUE(ForwardToRunningInstance(name, {"/a/b.rou"}, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first.forwarded.isEmpty(); }, test_support::kConditionWaitMs));
    EXPECT_EQ(first.forwarded, QList<QStringList>({{"/a/b.rou"}}));
  }
  EXPECT_FALSE(QFileInfo::exists(name));
  EXPECT_FALSE(ForwardToRunningInstance(name, {"x"}, 200));
}

TEST(Startup, ListCutShortOpensNothingAndTheNextStartIsHeard) {
  TempHome home;
  WriteFile(home.Ini(), "[FENETRE A PROPOS]\nChargerAuto=NON\n");
  Recorder first;
  Startup running(first.Hooks());
  ASSERT_TRUE(running.Main({}));

  // A sender that ends after half of its list.
  QByteArray block;
  {
    // A whole QStringList written as one block; only its first half is sent before the connection
    // is closed.
    QDataStream out(&block, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << QStringList({"/un/fichier/assez/long.rou", "/un/autre.rou"});
  }
  const QByteArray path = QFile::encodeName(running.ServerName());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; the exact byte count confirms half the
  // block left.
  ASSERT_EQ(::send(fd, block.constData(), static_cast<size_t>(block.size() / 2), MSG_NOSIGNAL), block.size() / 2);
  ::close(fd);

  // Both wait for the program together: only the whole list is opened.
  EXPECT_TRUE(ForwardToRunningInstance(running.ServerName(), {"/c.rou"}, 2000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !first.forwarded.isEmpty(); }, test_support::kConditionWaitMs));
  // Extra event rounds give any late handling of the cut list a chance to show up before the final
  // check.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(first.forwarded, QList<QStringList>({{"/c.rou"}}));
}

TEST(Startup, SeparateSettingsMakeSeparatePrograms) {
  // Paths naming the same file give the same name, and different folders give different names.
  EXPECT_EQ(InstanceServerName("/a/ROULIERE2.ini"), InstanceServerName("/a/../a/ROULIERE2.ini"));
  EXPECT_NE(InstanceServerName("/a/ROULIERE2.ini"), InstanceServerName("/b/ROULIERE2.ini"));
  EXPECT_FALSE(ForwardToRunningInstance(InstanceServerName("/nobody/listens.ini"), {"x"}, 200));
}

TEST(Startup, ProgramDataFolder) {
  QTemporaryDir dir;
  const QString root = dir.path();
  // Each folder made below takes precedence over those found before it: ../data over the
  // executable's folder, build/data over ../data, and build/share/rouliere2 over all.
  QDir().mkpath(root + "/build/bin");
  // Nothing found: the executable's folder.
  EXPECT_EQ(LocateProgramData(root + "/build/bin"), root + "/build/bin");
  QDir().mkpath(root + "/data");  // the sources' data beside the build folder
  EXPECT_EQ(LocateProgramData(root + "/build/bin"), root + "/data");
  QDir().mkpath(root + "/build/data");  // the build tree's data
  EXPECT_EQ(LocateProgramData(root + "/build/bin"), root + "/build/data");
  QDir().mkpath(root + "/build/share/rouliere2");  // installed
  EXPECT_EQ(LocateProgramData(root + "/build/bin"), root + "/build/share/rouliere2");
}

TEST(FontConfigurationPreload, EndsItsReadingHoweverItIsLeft) {
  // The program waits before its first window, but a later start that hands its files over
  // ends without a window: leaving the reading still running must not end the process.
  enum class Left { Awaited, AwaitedTwice, NotAwaited };
  // Each way of leaving the preload, waited once, twice or not at all, must end cleanly when it
  // goes out of scope.
  for (Left left : {Left::Awaited, Left::AwaitedTwice, Left::NotAwaited}) {
    SCOPED_TRACE(static_cast<int>(left));
    FontConfigurationPreload fonts;
    if (left != Left::NotAwaited) fonts.Wait();
    if (left == Left::AwaitedTwice) fonts.Wait();
  }
  // Qt's font database is built on what was read.
  FontConfigurationPreload fonts;
  fonts.Wait();
  EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

// ---- File association -------------------------------------------------------------------

class Messages {
 public:
  // Installs a handler that records each message's text, title and icon and answers Ok without
  // showing anything; the previous handler comes back on destruction.
  Messages() {
    previous_ = setMessageHandler([this](const MessageRequest& m) {
      texts << m.text;
      titles << m.title;
      icons << m.icon;
      return MsgResult::Ok;
    });
  }
  ~Messages() { setMessageHandler(previous_); }
  QStringList texts, titles;
  QList<MsgIcon> icons;

 private:
  MessageHandler previous_;
};

QString ReadText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll());
}

// Lists files recursively, descending into folders without listing them, so a test can see every
// file written under a root.
QStringList FilesUnder(const QString& root) {
  QStringList out;
  QDir dir(root);
  for (const QFileInfo& i : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (i.isDir()) out << FilesUnder(i.filePath());
    else out << i.filePath();
  }
  return out;
}

TEST(FileAssociation, WritesTheShippedTypeAndEntryForTheUser) {
  QTemporaryDir dir;
  const AssociationFolders folders{dir.path() + "/data", dir.path() + "/config"};
  const QString program = dir.path() + "/bin dir/rouliere2";
  WriteFile(program, "");
  Messages messages;
  ASSERT_TRUE(RegisterFileType("rou", "ROULIERE.Simulation", "Simulation ROULIÈRE", "Open", program, "", true,
                               dir.path() + "/Document.png,0", true, folders));
  EXPECT_TRUE(messages.texts.isEmpty());

  const QString shipped = QStringLiteral(ROULIERE_SOURCE_DIR) + "/data/desktop/";
  EXPECT_EQ(ReadText(folders.dataHome + "/mime/packages/rouliere.simulation.xml"),
            ReadText(shipped + "rouliere.simulation.xml"));
  QString entry = ReadText(shipped + "rouliere2.desktop.in");
  // The expected entry is the shipped template with its program and icon placeholders filled.
  entry.replace("@PROGRAM@", program).replace("@ICON@", dir.path() + "/Document.png");
  EXPECT_EQ(ReadText(folders.dataHome + "/applications/rouliere2.desktop"), entry);
  // The program's entry becomes the user's default for the simulation MIME type.
  EXPECT_EQ(ProfileValue(folders.configHome + "/mimeapps.list", "Default Applications",
                         "application/x-rouliere.simulation"),
            QStringLiteral("rouliere2.desktop;"));
}

TEST(FileAssociation, CommandQuotesThePathAndPassesEachFile) {
  EXPECT_TRUE(DesktopEntryText("/opt/a b/rouliere2", "", "T", "d", "").contains("Exec=\"/opt/a b/rouliere2\" %F\n"));
  // Characters the command line reserves are escaped; "%" is not a field code.
  EXPECT_TRUE(DesktopEntryText("/opt/$x\"%/r", "-v", "T", "d", "")
                  .contains("Exec=\"/opt/\\\\$x\\\\\"%%/r\" \"-v\" %F\n"));
  EXPECT_FALSE(DesktopEntryText("/r", "", "T", "d", "").contains("Icon="));
}

TEST(FileAssociation, RefusalsWriteNothing) {
  QTemporaryDir dir;
  const AssociationFolders folders{dir.path() + "/data", dir.path() + "/config"};
  const QString program = dir.path() + "/rouliere2";
  WriteFile(program, "");
  struct Case {
    const char* what;
    QString extension;
    QString program;
    QString message;
  };
  // A missing program or a folder in its place is refused, as is an extension with a reserved
  // character; a missing leading dot is added before the message quotes it.
  const Case cases[] = {
      {"missing program", "rou", dir.path() + "/absent",
       "The application path '" + dir.path() + "/absent' cannot be found."},
      {"program is a folder", "rou", dir.path(), "The application path '" + dir.path() + "' cannot be found."},
      {"question mark", ".r?u", program, "The file extension '.r?u' contains an illegal char (\\/:*?<>|\")."},
      {"slash", "/rou", program, "The file extension './rou' contains an illegal char (\\/:*?<>|\")."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Messages messages;
    EXPECT_FALSE(RegisterFileType(c.extension, "ROULIERE.Simulation", "S", "Open", c.program, "", false, "", true,
                                  folders));
    EXPECT_EQ(messages.texts, QStringList({c.message}));
    EXPECT_EQ(messages.titles, QStringList({"DLL/OCX Register"}));
    EXPECT_EQ(messages.icons, QList<MsgIcon>({MsgIcon::Critical}));
    // Only the program file exists afterwards: nothing was written for a refused registration.
    EXPECT_TRUE(FilesUnder(dir.path()).size() == 1) << FilesUnder(dir.path()).join(", ").toStdString();
  }
  // Without showErrors the refusal is silent.
  Messages silent;
  EXPECT_FALSE(RegisterFileType("rou", "T", "S", "Open", dir.path() + "/absent", "", false, "", false, folders));
  EXPECT_TRUE(silent.texts.isEmpty());
}

TEST(FileAssociation, FolderThatCannotBeMadeIsReported) {
  QTemporaryDir dir;
  // A file sits where the data folder must be made, so making it fails and the generic error is
  // shown.
  WriteFile(dir.path() + "/data", "a file where a folder should be");
  const QString program = dir.path() + "/rouliere2";
  WriteFile(program, "");
  Messages messages;
  EXPECT_FALSE(RegisterFileType(".rou", "ROULIERE.Simulation", "S", "Open", program, "", true, "", true,
                                {dir.path() + "/data", dir.path() + "/config"}));
  EXPECT_EQ(messages.texts,
            QStringList({"An error occured while attempting to to create a registery key."}));
}

TEST(FileAssociation, IconDefaultsToTheProgramsOwnIconInstalledForTheUser) {
  // The program file is no picture: the entry names our icon, whose files the user's
  // icon theme then holds, so that the name resolves.
  QTemporaryDir dir;
  const AssociationFolders folders{dir.path() + "/data", dir.path() + "/config"};
  const QString program = dir.path() + "/rouliere2";
  WriteFile(program, "");
  // An icon text of blanks counts as none, so the program's own icon is installed and named.
  ASSERT_TRUE(RegisterFileType(".rou", "ROULIERE.Simulation", "S", "Open", program, "", true, "  ", false, folders));
  EXPECT_TRUE(ReadText(folders.dataHome + "/applications/rouliere2.desktop").contains("\nIcon=rouliere2\n"));
  EXPECT_TRUE(ReadText(folders.dataHome + "/mime/packages/rouliere.simulation.xml")
                  .contains("<icon name=\"rouliere2\"/>"));
  // Each listed size is installed as a PNG of exactly that size in the hicolor theme, plus a
  // scalable SVG.
  for (int size : kProgramIconSizes) {
    const QString file = folders.dataHome + QStringLiteral("/icons/hicolor/%1x%1/apps/rouliere2.png").arg(size);
    EXPECT_EQ(QImage(file).size(), QSize(size, size)) << file.toStdString();
  }
  EXPECT_TRUE(QFileInfo(folders.dataHome + "/icons/hicolor/scalable/apps/rouliere2.svg").isFile());

  // Without an icon, neither names one.
  QTemporaryDir plain;
  const AssociationFolders none{plain.path() + "/data", plain.path() + "/config"};
  // With false in the seventh argument and no icon text, no icon is named or installed.
  ASSERT_TRUE(RegisterFileType(".rou", "ROULIERE.Simulation", "S", "Open", program, "", false, "", false, none));
  EXPECT_FALSE(ReadText(none.dataHome + "/applications/rouliere2.desktop").contains("Icon="));
  EXPECT_FALSE(ReadText(none.dataHome + "/mime/packages/rouliere.simulation.xml").contains("<icon"));
  EXPECT_FALSE(QFileInfo::exists(none.dataHome + "/icons"));
}

// ---- Web links and system name ----------------------------------------------------------

TEST(WebLinks, HandedToTheDesktopHandler) {
  QStringList opened;
  bool answer = true;
  // The opener is swapped for one that records each target and returns answer; the previous one is
  // put back afterwards.
  const HyperlinkOpener previous = setHyperlinkOpener([&](const QString& t) {
    opened << t;
    return answer;
  });
  // A value above 32 reports success and 32 or less failure, following what the opener returned.
  EXPECT_GT(OpenHyperlink("https://rouliere.example.org/"), 32);
  answer = false;
  EXPECT_LE(OpenHyperlink("/tmp/absent.pdf", true), 32);
  setHyperlinkOpener(previous);
  EXPECT_EQ(opened, QStringList({"https://rouliere.example.org/", "/tmp/absent.pdf"}));
}

TEST(WebLinks, SystemVersionText) {
  const QString text = WindowsVersionText();
  EXPECT_FALSE(text.startsWith("Windows 98"));
  EXPECT_TRUE(text.contains(").  ")) << text.toStdString();
}

}  // namespace
