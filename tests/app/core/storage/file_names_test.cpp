// File names, the shared open-file dialog and the opening of PDF documents.

#include "core/platform/documents.h"
#include "core/storage/file_names.h"
#include "core/storage/globals.h"
#include "core/storage/settings.h"
#include "core/storage/user_messages.h"

#include "text_test_support.h"
#include "support/timers.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <deque>
#include <stdexcept>

using text_test::ReadBytes;
using text_test::WriteBytes;

namespace {

/// An open-file dialog that answers from a script and remembers what it was asked.
class ScriptedDialog : public FileDialogService {
 public:
  // Records every request, then takes the next scripted answer. With no answer left it returns
  // nullopt, meaning cancel; the text <throw> makes the dialog throw instead.
  std::optional<QString> ShowOpen(const OpenFileRequest& request) override {
    requests.push_back(request);
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    if (answer && *answer == QLatin1String("<throw>")) throw std::runtime_error("dialog failed");
    return answer;
  }
  std::deque<std::optional<QString>> answers;
  std::vector<OpenFileRequest> requests;
};

class FileDialogTest : public text_test::ScratchTest {
 protected:
  // Installs the scripted dialog, a fixed program folder, a settings file in the scratch folder, a
  // message handler and a desktop opener. TearDown puts back the previous handler and opener.
  void SetUp() override {
    setSharedFileDialog(&dialog_);
    setProgramFolder(QStringLiteral("/opt/rouliere2"));
    setSettingsFilePath(Path(QStringLiteral("ROULIERE2.ini")));
    // Records each message and answers Ok when no answer is queued, otherwise the next queued
    // answer.
    previousHandler_ = setMessageHandler([this](const MessageRequest& r) {
      messages_.push_back(r);
      return answers_.empty() ? MsgResult::Ok : Next();
    });
    // Records the file instead of opening it, and reports desktopWorks_ as the result.
    previousOpener_ = setDesktopOpener([this](const QString& f) {
      desktopOpened_ << f;
      return desktopWorks_;
    });
  }
  void TearDown() override {
    setSharedFileDialog(nullptr);
    setProgramFolder(QString());
    setSettingsFilePath(QString());
    setMessageHandler(previousHandler_);
    setDesktopOpener(previousOpener_);
  }
  MsgResult Next() {
    const MsgResult r = answers_.front();
    answers_.pop_front();
    return r;
  }
  /// An executable that writes its arguments, one a line, into `out`.
  QString FakeReader(const QString& name, const QString& out) {
    const QString path = Path(name);
    // The script writes to a .tmp file and then renames it, so WaitFor never reads a half-written
    // file.
    WriteBytes(path, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" + out.toUtf8() + ".tmp\"\nmv \"" +
                         out.toUtf8() + ".tmp\" \"" + out.toUtf8() + "\"\n");
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  // Polls every 20 ms until the file exists or the wait limit passes, then reads whatever is
  // there, since the reader's output may appear after OpenPdfDocument returns.
  static QByteArray WaitFor(const QString& path) {
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(path) && t.elapsed() < test_support::kConditionWaitMs) QThread::msleep(20);
    return ReadBytes(path);
  }

  ScriptedDialog dialog_;
  std::vector<MessageRequest> messages_;
  std::deque<MsgResult> answers_;
  QStringList desktopOpened_;
  bool desktopWorks_ = false;
  MessageHandler previousHandler_;
  DesktopOpener previousOpener_;
};

TEST(FileNameTest, PathCutters) {
  struct Case {
    const char* path;
    const char* fileName;
    const char* baseName;
    const char* baseWithFolder;
    const char* folder;
  };
  // Both separators are accepted. The extension is cut after the last dot of the file name only,
  // so a dot in a folder name is ignored. "C:b.txt" keeps the drive in the file name but still
  // gives "C:" as its folder.
  const Case cases[] = {
      {"C:\\a\\b.txt", "b.txt", "b", "C:\\a\\b", "C:\\a"},
      {"C:\\a.d\\b.txt", "b.txt", "b", "C:\\a.d\\b", "C:\\a.d"},
      {"C:\\a.d\\b", "b", "b", "C:\\a.d\\b", "C:\\a.d"},
      {"C:b.txt", "C:b.txt", "b", "C:b", "C:"},
      {"b.txt", "b.txt", "b", "b", ""},
      {"/home/u/Stations/Val-d'Or.clm", "Val-d'Or.clm", "Val-d'Or", "/home/u/Stations/Val-d'Or", "/home/u/Stations"},
      {"/home/u.v/notes", "notes", "notes", "/home/u.v/notes", "/home/u.v"},
      {"a.tar.gz", "a.tar.gz", "a.tar", "a.tar", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const QString p = QString::fromUtf8(c.path);
    EXPECT_EQ(FileNameOfPath(p), QString::fromUtf8(c.fileName));
    EXPECT_EQ(BaseNameOfPath(p, false), QString::fromUtf8(c.baseName));
    EXPECT_EQ(BaseNameOfPath(p, true), QString::fromUtf8(c.baseWithFolder));
    EXPECT_EQ(FolderOfPath(p), QString::fromUtf8(c.folder));
  }
}

TEST(FileNameTest, ShortenPath) {
  struct Case {
    const char* path;
    int maxLen;
    const char* expected;
  };
  // Folders are replaced by "..." from the left until the path fits; the root and the file name
  // are kept. Example: the 28-character path C:\folder\two\three\file.rou reaches 25 once only
  // "folder" is replaced. With 20 or 5, all three folders go and the 23-character result is
  // returned over the limit.
  const Case cases[] = {
      {"C:\\one\\two\\three\\file.rou", 30, "C:\\one\\two\\three\\file.rou"},
      {"C:\\folder\\two\\three\\file.rou", 25, "C:\\...\\two\\three\\file.rou"},
      {"C:\\one\\two\\three\\file.rou", 20, "C:\\...\\...\\...\\file.rou"},
      {"C:\\one\\two\\three\\file.rou", 5, "C:\\...\\...\\...\\file.rou"},
      {"C:\\a-long-folder-name\\file.rou", 10, "C:\\...\\file.rou"},
      {"C:\\file-with-a-long-name.rou", 10, "C:\\file-with-a-long-name.rou"},
      {"/home/user/projets/route-138/tronçon.rou", 35, "/.../.../.../route-138/tronçon.rou"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShortenPath(QString::fromUtf8(c.path), c.maxLen), QString::fromUtf8(c.expected)) << c.path;
}

class FileSystemTest : public text_test::ScratchTest {};

TEST_F(FileSystemTest, ExistenceAndLongNames) {
  QDir(dir_.path()).mkpath(QStringLiteral("Sub/Deep"));
  WriteBytes(Path(QStringLiteral("Sub/Deep/Quebec.CLM")), "x");
  WriteBytes(Path(QStringLiteral("a.txt")), "x");
  EXPECT_TRUE(FileExists(Path(QStringLiteral("a.txt"))));
  // FileExists is expected to accept backslash separators; folders and an empty name give false.
  EXPECT_TRUE(FileExists(LocalPath(Path(QStringLiteral("a.txt"))).replace(QLatin1Char('/'), QLatin1Char('\\'))));
  EXPECT_FALSE(FileExists(Path(QStringLiteral("Sub"))));  // a folder
  EXPECT_FALSE(FileExists(Path(QStringLiteral("none.txt"))));
  EXPECT_FALSE(FileExists(QString()));

  EXPECT_EQ(LongPathName(Path(QStringLiteral("Sub/../a.txt"))), QFileInfo(Path(QStringLiteral("a.txt"))).canonicalFilePath());
  EXPECT_EQ(LongPathName(Path(QStringLiteral("none.txt"))), QString());

  // The search goes into subfolders and ignores case; a missing root gives an empty result.
  EXPECT_EQ(SearchFileInTree(dir_.path(), "quebec.clm"),
            QFileInfo(Path(QStringLiteral("Sub/Deep/Quebec.CLM"))).absoluteFilePath());
  EXPECT_EQ(SearchFileInTree(dir_.path(), "Montreal.clm"), QString());
  EXPECT_EQ(SearchFileInTree(Path(QStringLiteral("none")), "a.txt"), QString());
}

TEST_F(FileSystemTest, PathsSpeltInAnotherCase) {
  QDir(dir_.path()).mkpath(QStringLiteral("Rpt/Images"));
  WriteBytes(Path(QStringLiteral("Rpt/Rapports.db")), "x");
  const QString actual = Path(QStringLiteral("Rpt/Rapports.db"));
  EXPECT_EQ(ResolvePathCase(actual), actual);
  // Each component is mapped to its spelling on disk, also after backslashes. A path with no match
  // comes back unchanged.
  EXPECT_EQ(ResolvePathCase(Path(QStringLiteral("RPT/rapports.DB"))), actual);
  QString windows = Path(QStringLiteral("rpt\\RAPPORTS.db"));
  EXPECT_EQ(ResolvePathCase(windows), actual);
  EXPECT_EQ(ResolvePathCase(Path(QStringLiteral("rpt/images"))), Path(QStringLiteral("Rpt/Images")));
  const QString missing = Path(QStringLiteral("RPT/none.db"));
  EXPECT_EQ(ResolvePathCase(missing), missing);
  EXPECT_EQ(ResolvePathCase(QString()), QString());
}

TEST_F(FileDialogTest, AppDirAndCancel) {
  QString initDir = QStringLiteral("appdir");
  // The initial folder "appdir" is replaced by the program folder, and that folder is written back
  // to the caller's variable. With no scripted answer the dialog cancels; with CancelError false
  // the proposed name is returned.
  EXPECT_EQ(BrowseForFile("Projets (*.rou)|*.rou|", initDir, "x.rou", "Ouvrir", false, false), QStringLiteral("x.rou"));
  EXPECT_EQ(initDir, QStringLiteral("/opt/rouliere2"));
  ASSERT_EQ(dialog_.requests.size(), 1u);
  EXPECT_EQ(dialog_.requests[0].initialFolder, QStringLiteral("/opt/rouliere2"));
  EXPECT_EQ(dialog_.requests[0].title, QStringLiteral("Ouvrir"));
  EXPECT_EQ(dialog_.requests[0].filter, QStringLiteral("Projets (*.rou)|*.rou|"));
  EXPECT_EQ(dialog_.requests[0].fileName, QStringLiteral("x.rou"));

  QString dir = QStringLiteral("/data");
  // With CancelError true, a cancel gives an empty string, and so does a throwing dialog.
  EXPECT_EQ(BrowseForFile("", dir, "x.rou", "t", true, false), QString());  // cancel with CancelError
  dialog_.answers = {QStringLiteral("<throw>")};
  EXPECT_EQ(BrowseForFile("", dir, "x.rou", "t", false, false), QString());
  dialog_.answers = {QStringLiteral("/data/chosen.rou")};
  EXPECT_EQ(BrowseForFile("", dir, "", "t", false, true), QStringLiteral("/data/chosen.rou"));
  EXPECT_EQ(dir, QStringLiteral("/data"));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(FileDialogTest, CheckNameAsksAgainUntilTheNameMatches) {
  QString dir = QStringLiteral("/data");
  // The first answer has another name, so one message is shown and the dialog is asked again. The
  // second answer matches despite case and spaces, and it is returned untrimmed.
  dialog_.answers = {QStringLiteral("/data/other.mdb"), QStringLiteral(" /data/sub/ROULIERE2.MDB ")};
  EXPECT_EQ(BrowseForFile("", dir, "Rouliere2.mdb", "t", false, true), QStringLiteral(" /data/sub/ROULIERE2.MDB "));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, QStringLiteral("Le nom du fichier est différent de Rouliere2.mdb"));
  EXPECT_EQ(messages_[0].title, ProgramTitle());
  EXPECT_EQ(dialog_.requests.size(), 2u);
}

TEST_F(FileDialogTest, PdfReaderFromTheSettingGetsTheFileAsOneArgument) {
  const QString out = Path(QStringLiteral("args.txt"));
  WriteSetting(kSecOptions, "EditeurPDF", FakeReader("reader", out));
  // The name holds a quote, a semicolon and spaces. The reader writing back one line equal to the
  // path shows that it got a single argument.
  const QString doc = Path(QStringLiteral("Guide de l'usager; rm -rf.pdf"));
  OpenPdfDocument(doc);
  EXPECT_EQ(WaitFor(out), doc.toUtf8() + "\n");
  EXPECT_TRUE(desktopOpened_.isEmpty());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(FileDialogTest, WithoutReaderTheDesktopOpensTheDocument) {
  desktopWorks_ = true;
  const QString doc = Path(QStringLiteral("Rouliere2.pdf"));
  WriteBytes(doc, "%PDF-1.4\n");
  OpenPdfDocument(doc);
  EXPECT_EQ(desktopOpened_, QStringList{doc});
  EXPECT_TRUE(messages_.empty());
}

TEST_F(FileDialogTest, MissingDocumentIsNamedWithItsFolder) {
  desktopWorks_ = true;
  // A missing document is reported with its folder before any viewer or dialog is tried.
  OpenPdfDocument(Path(QStringLiteral("Aide GEL.pdf")));
  EXPECT_TRUE(desktopOpened_.isEmpty());  // a viewer would fail out of sight
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].buttons, MsgButtons::Ok);
  EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("« Aide GEL.pdf » est introuvable")))
      << messages_[0].text.toStdString();
  EXPECT_TRUE(messages_[0].text.contains(QDir::toNativeSeparators(QFileInfo(Path(QStringLiteral("x"))).absolutePath())));
  EXPECT_TRUE(dialog_.requests.empty());
}

TEST_F(FileDialogTest, WithoutViewerTheUserIsToldAndMayPickOne) {
  const QString doc = Path(QStringLiteral("Exemples de calcul du CA.pdf"));
  WriteBytes(doc, "%PDF-1.4\n");
  // Not executable: never started, whatever it holds.
  const QString notExecutable = Path(QStringLiteral("plain"));
  WriteBytes(notExecutable, "#!/bin/sh\n");
  // The setting names a file that cannot be executed, so the desktop is tried next and, failing,
  // the user is asked.
  WriteSetting(kSecOptions, "EditeurPDF", notExecutable);

  answers_ = {MsgResult::Cancel};
  OpenPdfDocument(doc);
  EXPECT_EQ(desktopOpened_, QStringList{doc});  // the desktop was asked first
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].buttons, MsgButtons::OkCancel);
  const QString& text = messages_[0].text;
  // Which document, where it is, and what is missing; nothing of another platform.
  EXPECT_TRUE(text.startsWith(QStringLiteral("Le document PDF « Exemples de calcul du CA.pdf » n'a pu être ouvert.")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QDir::toNativeSeparators(QFileInfo(doc).absolutePath())));
  EXPECT_TRUE(text.contains(QStringLiteral("un lecteur de PDF doit être installé")));
  // No text tied to another platform's default reader or install location may appear, in any case.
  for (const char* foreign : {"Acrobat", "C:\\", ".exe", "program files"})
    EXPECT_FALSE(text.contains(QString::fromLatin1(foreign), Qt::CaseInsensitive)) << foreign;
  EXPECT_TRUE(dialog_.requests.empty());

  // OK, then the same reader again: it cannot work.
  messages_.clear();
  dialog_.answers = {notExecutable};
  OpenPdfDocument(doc);
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1].text, QStringLiteral("Incapable d'ouvrir le fichier PDF"));
  EXPECT_EQ(messages_[1].icon, MsgIcon::Critical);
  ASSERT_EQ(dialog_.requests.size(), 1u);
  EXPECT_EQ(dialog_.requests[0].title, QStringLiteral("Programme de lecture des fichiers PDF"));
  EXPECT_EQ(dialog_.requests[0].filter, QStringLiteral("Tous les fichiers (*)|*|"));
  // The reader dialog starts in /usr/bin with no proposed name and a filter that shows every file.
  EXPECT_EQ(dialog_.requests[0].initialFolder, QStringLiteral("/usr/bin"));
  EXPECT_EQ(dialog_.requests[0].fileName, QString());

  // OK, then a working reader: kept whole in the settings and started.
  messages_.clear();
  const QString out = Path(QStringLiteral("args.txt"));
  const QString reader = FakeReader("evince", out);
  dialog_.answers = {reader};
  OpenPdfDocument(doc);
  EXPECT_EQ(messages_.size(), 1u);  // the question only
  EXPECT_EQ(ReadSetting(kSecOptions, "EditeurPDF"), reader);
  EXPECT_EQ(WaitFor(out), doc.toUtf8() + "\n");

  // Cancelling the reader's dialog stops quietly.
  messages_.clear();
  // dialog_.answers is empty by now, so the reader dialog cancels; only the question is shown and
  // nothing is saved.
  WriteSetting(kSecOptions, "EditeurPDF", "");
  OpenPdfDocument(doc);
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(ReadSetting(kSecOptions, "EditeurPDF"), QString());
}

TEST_F(FileSystemTest, BuiltInDialogShowsTheRequest) {
  // A null shared dialog makes SharedFileDialog fall back to the built-in Qt dialog, which the
  // timer below drives.
  setSharedFileDialog(nullptr);
  WriteBytes(Path(QStringLiteral("evince")), "x");
  QStringList filters;
  QString selectedFilter;
  QString folder;
  QString title;
  // Answers the dialog once it shows, again until it closes (its file list loads in the
  // background), and gives up after five seconds rather than hang.
  QTimer poll;
  int attempts = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QFileDialog*>(w);
      if (!d || !d->isVisible()) continue;
      // The first time the dialog is seen visible, its filters, selected filter, folder and title
      // are recorded before answering.
      if (attempts++ == 0) {
        filters = d->nameFilters();
        selectedFilter = d->selectedNameFilter();
        folder = d->directory().absolutePath();
        title = d->windowTitle();
      }
      // 250 ticks of 20 ms make the five-second limit.
      if (attempts > 250) {
        QMetaObject::invokeMethod(d, "reject");
        return;
      }
      // Typed as a user would: the name is hidden by the programs' filter.
      if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(Path(QStringLiteral("evince")));
      QMetaObject::invokeMethod(d, "accept");
    }
  });
  poll.start(20);
  const auto chosen = SharedFileDialog()->ShowOpen(
      {QStringLiteral("Chemin"), QStringLiteral("Tous les fichiers (*.*)|*.*|Programmes (*.exe)|*.exe|"), 2, dir_.path(), {}});
  poll.stop();
  // "*.*" would hide programs, which have no extension here.
  EXPECT_EQ(filters, (QStringList{"Tous les fichiers (*)", "Programmes (*.exe)"}));
  EXPECT_EQ(selectedFilter, QStringLiteral("Programmes (*.exe)"));
  EXPECT_EQ(folder, QDir(dir_.path()).absolutePath());
  EXPECT_EQ(title, QStringLiteral("Chemin"));
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(QFileInfo(*chosen).canonicalFilePath(), QFileInfo(Path(QStringLiteral("evince"))).canonicalFilePath());
}

}  // namespace
