// The options dialog driven as a user would, on a settings file of its own.

#include "shell/frm_options.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/storage/globals.h"
#include "core/storage/profile_file.h"
#include "core/storage/settings.h"
#include "core/widgets/strings.h"
#include "core/storage/user_messages.h"
#include "core/storage/utilities.h"
#include "settings_fixture.h"
#include "support/qt_print.h"
#include "support/screens.h"

namespace {

// Folder requests record the starting folder and return answer, where nullopt stands for a
// cancelled picker; file-open requests are always cancelled.
class ScriptedFolders : public FileDialogService {
 public:
  std::optional<QString> ShowOpen(const OpenFileRequest&) override { return std::nullopt; }
  std::optional<QString> ShowFolder(const FolderRequest& request) override {
    asked << request.initialFolder;
    return answer;
  }
  std::optional<QString> answer;
  QStringList asked;
};

// Each test gets an empty ROULIERE2.db file and a projets folder in dir_, so paths the dialog
// checks for existence are real; messages are recorded instead of shown.
class OptionsDialog : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    db_ = dir_.filePath("ROULIERE2.db");
    QFile f(db_);
    // An empty file is enough for the dialog to accept the database path.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    projects_ = dir_.filePath("projets");
    ASSERT_TRUE(QDir().mkpath(projects_));
    previousHandler_ = setMessageHandler([this](const MessageRequest& r) {
      messages_.push_back(r);
      return MsgResult::Ok;
    });
    setSharedFileDialog(&folders_);
  }
  void TearDown() override {
    setSharedFileDialog(nullptr);
    setMessageHandler(previousHandler_);
    SettingsFixture::TearDown();
  }

  // %DB% and %DIR% stand for the fixture's database file and folder.
  QString Expand(QString text) const {
    // Replaces each placeholder: "DefaultFilePath=%DIR%/projets" becomes the projets path under
    // dir_.
    return text.replace("%DB%", db_).replace("%DIR%", dir_.path());
  }
  void WriteSettings(const char* text) { WriteIni(Expand(QString::fromUtf8(text)).toUtf8()); }
  QByteArray IniBytes() const {
    // A file that cannot be opened reads as empty, so a missing file and an empty one compare
    // equal.
    QFile f(ini_);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The section's lines in file order, compared exactly by the tests.
  QStringList Lines(const char* section) const { return ProfileSectionLines(ini_, section); }

  // Replaces the whole text by keystrokes, as a user would: select all and Delete, then type. An
  // empty text just clears the box.
  static void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
  }
  // The ASSERT only ends this helper on failure; the caller continues.
  static void ShowTab(frmOptions& dlg, int index) {
    QTabBar* bar = dlg.stb->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    ASSERT_EQ(dlg.stb->currentIndex(), index);
  }
  // Clicks 6 pixels in from the left at mid-height, rather than at the centre.
  static void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }

  QString db_, projects_;
  std::vector<MessageRequest> messages_;
  MessageHandler previousHandler_;
  ScriptedFolders folders_;
};

// Builds the expected NIVEAU EXPERTISE lines in written order: Niveau, N_n, then others for every
// key except N_ParametresGel2005, which takes gel2005. LevelTable("3", "3", "3", "2") is
// Approfondi chosen over level 2.
QStringList LevelTable(const char* niveau, const char* nn, const char* others, const char* gel2005) {
  const QString o = QString::fromLatin1(others);
  return {QStringLiteral("Niveau=") + niveau, QStringLiteral("N_n=") + nn, "N_H=" + o, "N_FMr=" + o, "N_Mr=" + o,
          "N_a=" + o, "N_m=" + o, "N_MVsec=" + o, "N_Ss=" + o, "N_SP=" + o, "N_Ks=" + o, "N_Ku_Kf=" + o,
          "N_Lf=" + o, QStringLiteral("N_ParametresGel2005=") + gel2005, "N_Cost=" + o};
}

TEST_F(OptionsDialog, TheWindowAsLoaded) {
  WriteSettings(
      "[OPTIONS]\nDefaultDBPath=%DB%\nDefaultFilePath=%DIR%/projets\nDefaultUserName=Josée Tremblay\n"
      "LibererCouches=oui\nArrondirEpaisseurs=NON\n[NIVEAU EXPERTISE]\nNiveau=3\n");
  frmOptions dlg;
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Options"));
  EXPECT_EQ(dlg.stb->tabText(0), QStringLiteral("Bibliothèque"));
  EXPECT_EQ(dlg.stb->tabText(1), QStringLiteral("Utilisateur"));
  EXPECT_EQ(dlg.txtDBPath->text(), db_);
  EXPECT_EQ(dlg.txtFilePath->text(), projects_);
  EXPECT_EQ(dlg.txtUserName->text(), QStringLiteral("Josée Tremblay"));
  EXPECT_TRUE(dlg.chkLoadProject->isChecked());
  // The option is read and checked, yet kept hidden.
  EXPECT_FALSE(dlg.chkLoadProject->isVisible());
  EXPECT_TRUE(dlg.chkFreedomLayers->isChecked());
  EXPECT_FALSE(dlg.chkArrondir->isChecked());
  EXPECT_EQ(dlg.UserLevel(), 3);
  // OptUserLevel is indexed by level number; on the second tab only 1 and 3 show, while 0 and 2
  // exist hidden.
  EXPECT_TRUE(dlg.OptUserLevel[3]->isChecked());
  // Labels and buttons carry their own text as tooltip.
  for (QLabel* label : {dlg.lblDB, dlg.lblDBPath, dlg.lblUser, dlg.lblFile}) EXPECT_EQ(label->toolTip(), label->text());
  for (QPushButton* button : {dlg.cmbBrowseFilePath, dlg.cmdOk, dlg.cmdCancel})
    EXPECT_EQ(button->toolTip(), button->text());
  EXPECT_EQ(dlg.cmdCancel->text(), QStringLiteral("Annuler"));
  EXPECT_TRUE(dlg.cmdOk->isDefault());
  // SaveScreen stores a picture of each tab as shown.
  test_support::SaveScreen(&dlg, "frmOptions-bibliotheque");

  ShowTab(dlg, 1);
  EXPECT_EQ(dlg.fraUserLevels->title(), QStringLiteral("Mode d'utilisation"));
  EXPECT_EQ(dlg.OptUserLevel[1]->text(), QStringLiteral("Simple"));
  EXPECT_EQ(dlg.OptUserLevel[3]->text(), QStringLiteral("Approfondi"));
  EXPECT_TRUE(dlg.OptUserLevel[1]->isVisible());
  EXPECT_TRUE(dlg.OptUserLevel[3]->isVisible());
  EXPECT_FALSE(dlg.OptUserLevel[0]->isVisible());
  EXPECT_FALSE(dlg.OptUserLevel[2]->isVisible());
  EXPECT_TRUE(dlg.cmbBrowseFilePath->isVisible());
  test_support::SaveScreen(&dlg, "frmOptions-utilisateur");
}

TEST_F(OptionsDialog, WithoutSettingsTheDefaultsShow) {
  frmOptions dlg;
  // The default user name is the login name, which must not be empty.
  EXPECT_EQ(dlg.txtUserName->text(), GetWindowsUserName());
  EXPECT_FALSE(GetWindowsUserName().isEmpty());
  // Without settings the database path points to ROULIERE2.db in the user data folder, and the
  // projects folder is empty.
  EXPECT_EQ(dlg.txtDBPath->text(), UserDataFolder() + "/ROULIERE2.db");
  EXPECT_EQ(dlg.txtFilePath->text(), QString());
  EXPECT_TRUE(dlg.chkLoadProject->isChecked());
  EXPECT_FALSE(dlg.chkFreedomLayers->isChecked());
  EXPECT_TRUE(dlg.chkArrondir->isChecked());
  // No level stored yet: the one that applies, whose values the readers take by default.
  EXPECT_TRUE(dlg.OptUserLevel[1]->isChecked());
}

// The dialog's edge cases: what the user does, what the dialog says, what the settings
// file holds afterwards.
TEST_F(OptionsDialog, EdgeCases) {
  struct Case {
    const char* what;
    const char* ini;
    std::function<void(frmOptions&)> act;
    // message is an id given to LoadResString to get the expected text.
    std::optional<int> message;  // the refusal shown; the dialog then stays open
    QStringList options;         // the OPTIONS lines afterwards (empty: file unchanged)
    std::optional<QStringList> levels;  // the NIVEAU EXPERTISE lines afterwards
  };
  const char* base = "[OPTIONS]\nDefaultDBPath=%DB%\n";
  // Keys the file did not have come in this order; the user name is the login name.
  auto options = [](const char* folder, const QString& user = GetWindowsUserName(), const char* loadDb = "OUI") {
    return QStringList{"DefaultDBPath=%DB%", QStringLiteral("DefaultFilePath=") + folder,
                       QStringLiteral("DefaultUserName=") + user, QStringLiteral("LoadProjectDB=") + loadDb,
                       "LibererCouches=NON", "ArrondirEpaisseurs=OUI"};
  };
  // A file without a stored level is at Simple, shown so: OK writes its table.
  const QStringList firstStart = LevelTable("1", "1", "1", "1");
  // Trailing slashes and backslashes are stripped, "/" stays and a lone "\" becomes empty. A
  // LoadProjectDB key written first keeps its place, written back OUI from "vrai" and NON from
  // other text. Level 2 is rewritten as its full table; levels 0, 7, -1 and non-numbers leave the
  // section as written.
  const std::vector<Case> cases = {
      {"empty database path", base, [](frmOptions& d) { Type(d.txtDBPath, ""); }, 50197, {}, std::nullopt},
      {"missing database", base, [this](frmOptions& d) { Type(d.txtDBPath, dir_.filePath("absent.db")); }, 50197, {},
       std::nullopt},
      {"missing folder", base, [this](frmOptions& d) { Type(d.txtFilePath, dir_.filePath("absent")); }, 50198, {},
       std::nullopt},
      {"empty folder and user name",
       "[OPTIONS]\nDefaultDBPath=%DB%\nDefaultFilePath=%DIR%/projets\nDefaultUserName=Paul\n",
       [](frmOptions& d) {
         // Both boxes emptied: the folder and user name are written as empty values, not refused.
         Type(d.txtFilePath, "");
         Type(d.txtUserName, "");
       },
       std::nullopt, options("", QString()), firstStart},
      {"folder with trailing slashes", base, [this](frmOptions& d) { Type(d.txtFilePath, projects_ + "//"); },
       std::nullopt, options("%DIR%/projets"), firstStart},
      {"folder with trailing backslashes", base, [this](frmOptions& d) { Type(d.txtFilePath, projects_ + "\\\\"); },
       std::nullopt, options("%DIR%/projets"), firstStart},
      {"the root folder stays itself", base, [](frmOptions& d) { Type(d.txtFilePath, "/"); }, std::nullopt,
       options("/"), firstStart},
      {"a lone backslash is nothing", base, [](frmOptions& d) { Type(d.txtFilePath, "\\"); }, std::nullopt,
       options(""), firstStart},
      {"level 2 is rewritten", "[OPTIONS]\nDefaultDBPath=%DB%\n[NIVEAU EXPERTISE]\nNiveau=2\n", nullptr, std::nullopt,
       options(""), LevelTable("2", "1", "2", "2")},
      {"custom level 0 untouched", "[OPTIONS]\nDefaultDBPath=%DB%\n[NIVEAU EXPERTISE]\nNiveau=0\nN_a=3\nN_SP=1\n",
       nullptr, std::nullopt, options(""), QStringList{"Niveau=0", "N_a=3", "N_SP=1"}},
      {"level 7 untouched", "[OPTIONS]\nDefaultDBPath=%DB%\n[NIVEAU EXPERTISE]\nNiveau=7\nN_a=3\n", nullptr,
       std::nullopt, options(""), QStringList{"Niveau=7", "N_a=3"}},
      {"level -1 untouched", "[OPTIONS]\nDefaultDBPath=%DB%\n[NIVEAU EXPERTISE]\nNiveau=-1\n", nullptr, std::nullopt,
       options(""), QStringList{"Niveau=-1"}},
      {"level not a number untouched", "[OPTIONS]\nDefaultDBPath=%DB%\n[NIVEAU EXPERTISE]\nNiveau=deux\nN_m=2\n",
       nullptr, std::nullopt, options(""), QStringList{"Niveau=deux", "N_m=2"}},
      {"Simple chosen", base,
       [](frmOptions& d) {
         // Simple chosen explicitly writes the same table as the default level.
         ShowTab(d, 1);
         Click(d.OptUserLevel[1]);
       },
       std::nullopt, options(""), LevelTable("1", "1", "1", "1")},
      {"Approfondi chosen over level 2", "[OPTIONS]\nDefaultDBPath=%DB%\n[NIVEAU EXPERTISE]\nNiveau=2\n",
       [](frmOptions& d) {
         // Approfondi over level 2 keeps the 2 for N_ParametresGel2005 and writes 3 elsewhere.
         ShowTab(d, 1);
         Click(d.OptUserLevel[3]);
       },
       std::nullopt, options(""), LevelTable("3", "3", "3", "2")},
      {"LoadProjectDB read as yes", "[OPTIONS]\nLoadProjectDB=vrai\nDefaultDBPath=%DB%\n", nullptr, std::nullopt,
       options("").mid(3, 1) + options("").mid(0, 3) + options("").mid(4), firstStart},
      {"LoadProjectDB other text", "[OPTIONS]\nLoadProjectDB=peut-être\nDefaultDBPath=%DB%\n", nullptr, std::nullopt,
       QStringList{"LoadProjectDB=NON"} + options("").mid(0, 3) + options("").mid(4), firstStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.clear();
    // Each case starts from a fresh file; before is the snapshot compared when OK is refused.
    QFile::remove(ini_);
    WriteSettings(c.ini);
    const QByteArray before = IniBytes();
    frmOptions dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    if (c.act) c.act(dlg);
    Click(dlg.cmdOk);
    // On a refusal the dialog stays open on the tab of the offending box, which holds focus with
    // all its text selected, and the file is unchanged. Id 50197 goes with txtDBPath on tab 0; the
    // other with txtFilePath on tab 1.
    if (c.message) {
      ASSERT_EQ(messages_.size(), 1u);
      EXPECT_EQ(messages_[0].text, LoadResString(*c.message));
      EXPECT_EQ(messages_[0].title, QStringLiteral("ROULIERE2"));
      EXPECT_EQ(messages_[0].icon, MsgIcon::Warning);
      EXPECT_TRUE(dlg.isVisible());
      QLineEdit* box = *c.message == 50197 ? dlg.txtDBPath : dlg.txtFilePath;
      EXPECT_EQ(dlg.stb->currentIndex(), *c.message == 50197 ? 0 : 1);
      EXPECT_TRUE(box->hasFocus());
      EXPECT_EQ(box->selectedText(), box->text());
      EXPECT_EQ(IniBytes(), before);
      continue;
    }
    EXPECT_TRUE(messages_.empty());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    QStringList expected;
    for (const QString& line : c.options) expected << Expand(line);
    EXPECT_EQ(Lines("OPTIONS"), expected);
    // A case with no levels expects the section to be absent, read as no lines.
    EXPECT_EQ(Lines("NIVEAU EXPERTISE"), c.levels.value_or(QStringList()));
  }
}

// The user name, layer option and level are all changed before leaving; neither Escape nor Annuler
// may write a byte.
TEST_F(OptionsDialog, CancelAndEscapeWriteNothing) {
  WriteSettings("[OPTIONS]\nDefaultDBPath=%DB%\nLibererCouches=NON\n[NIVEAU EXPERTISE]\nNiveau=1\n");
  const QByteArray before = IniBytes();
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Annuler");
    frmOptions dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    Type(dlg.txtUserName, "Quelqu'un d'autre");
    ShowTab(dlg, 1);
    Click(dlg.chkFreedomLayers);
    Click(dlg.OptUserLevel[3]);
    if (escape) {
      QTest::keyClick(&dlg, Qt::Key_Escape);
    } else {
      Click(dlg.cmdCancel);
    }
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(IniBytes(), before);
  }
}

TEST_F(OptionsDialog, EnterValidatesLikeOk) {
  WriteSettings("[OPTIONS]\nDefaultDBPath=%DIR%/absent.db\n");
  frmOptions dlg;
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  // Return in a line edit activates the default OK button: first refused for the absent database,
  // then accepted once the path names the real file.
  QTest::keyClick(dlg.txtUserName, Qt::Key_Return);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, QStringLiteral("Le chemin d'accès par défaut pour la base de données n'existe pas."));
  EXPECT_TRUE(dlg.isVisible());
  Type(dlg.txtDBPath, db_);
  QTest::keyClick(dlg.txtDBPath, Qt::Key_Return);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(ProfileValue(ini_, "OPTIONS", "DefaultDBPath"), db_);
}

TEST_F(OptionsDialog, ARefusedWriteIsToldAndTheDialogStaysOpen) {
  // A folder where the settings file should be: no write can succeed.
  const QString blocked = dir_.filePath("bloque.ini");
  ASSERT_TRUE(QDir().mkpath(blocked));
  setSettingsFilePath(blocked);
  // The failure report is reset before and after the attempt.
  resetSettingsFailureReport();
  frmOptions dlg;
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  Type(dlg.txtDBPath, db_);
  Click(dlg.cmdOk);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.startsWith(QStringLiteral("Les options n'ont pas été enregistrées")));
  // The message names the blocked path with a Critical icon, and the typed text stays in the box.
  EXPECT_TRUE(messages_[0].text.contains(blocked));
  EXPECT_EQ(messages_[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.txtDBPath->text(), db_);
  resetSettingsFailureReport();
}

// A cancelled picker leaves the text unchanged. Each picker starts from the box's current text, so
// both requests start from projects_, since the cancel left it there.
TEST_F(OptionsDialog, BrowsingPicksTheFolder) {
  frmOptions dlg;
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  ShowTab(dlg, 1);
  Type(dlg.txtFilePath, projects_);
  folders_.answer = std::nullopt;  // cancelled: the text stays
  Click(dlg.cmbBrowseFilePath);
  EXPECT_EQ(dlg.txtFilePath->text(), projects_);
  folders_.answer = dir_.path();
  Click(dlg.cmbBrowseFilePath);
  EXPECT_EQ(dlg.txtFilePath->text(), dir_.path());
  EXPECT_EQ(folders_.asked, QStringList({projects_, projects_}));
}

// Run shows the dialog modally and calls the callback once however it closes, returning Accepted
// only for OK. The default database exists, so OK succeeds here.
TEST_F(OptionsDialog, TheCallerHearsOfEveryClose) {
  WriteSettings("[OPTIONS]\nDefaultDBPath=%DB%\n");
  const std::vector<std::pair<const char*, std::function<void(frmOptions*)>>> closings = {
      {"Annuler", [](frmOptions* d) { Click(d->cmdCancel); }},
      {"OK", [](frmOptions* d) { Click(d->cmdOk); }},
      {"Escape", [](frmOptions* d) { QTest::keyClick(d, Qt::Key_Escape); }},
      {"window closed", [](frmOptions* d) { d->close(); }},
  };
  QWidget owner;
  for (const auto& [what, close] : closings) {
    SCOPED_TRACE(what);
    int told = 0;
    // The timer fires inside Run's modal loop; close is captured through an init-capture, since
    // structured bindings cannot be captured directly before C++20, and the ASSERT only leaves the
    // lambda.
    QTimer::singleShot(0, [&close = close] {
      auto* dialog = qobject_cast<frmOptions*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      close(dialog);
    });
    const int result = frmOptions::Run(&owner, [&told] { ++told; });
    EXPECT_EQ(told, 1);
    EXPECT_EQ(result, std::string(what) == "OK" ? QDialog::Accepted : QDialog::Rejected);
  }
}

}  // namespace
