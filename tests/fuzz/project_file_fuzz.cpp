// Project files of any content opened in a project window, as the File > Open command does,
// with the program's own panels: nothing crashes or hangs, the file opened is never
// changed, and a project that opens is saved to a file that opens again.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "core/storage/globals.h"
#include "core/storage/recent_files.h"
#include "fuzz_input.h"
#include "qt_fuzz_support.h"
#include "shell/frm_project.h"

namespace {

/// The save dialog always answers with the copy's path.
class CopyDialog final : public FileDialogService {
 public:
  explicit CopyDialog(QString path) : path_(std::move(path)) {}
  std::optional<QString> ShowOpen(const OpenFileRequest&) override { return std::nullopt; }
  std::optional<QString> ShowSave(const SaveFileRequest&) override { return path_; }

 private:
  QString path_;
};

struct World {
  QString folder;
  QString file;
  QString copy;
  std::int32_t nextWindow = 1;
  CopyDialog* dialog = nullptr;
};

World* g_world = nullptr;

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<illisible>");
}

}  // namespace

// The font library keeps its caches to the end of the process; a window needs fonts.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(*argc, *argv);
  (void)app;
  fuzz::AnswerMessagesSilently();

  // A user folder of the process's own: the settings, the working reference database (the
  // delivered one, copied) and the project files.
  static World world;
  world.folder = QDir::tempPath() + QStringLiteral("/rouliere2-fuzz-projet-%1").arg(static_cast<qint64>(::getpid()));
  QDir(world.folder).removeRecursively();
  if (!QDir().mkpath(world.folder)) std::abort();
  world.file = world.folder + QStringLiteral("/Projet.rou");
  world.copy = world.folder + QStringLiteral("/Copie.rou");
  setSettingsFilePath(world.folder + QStringLiteral("/ROULIERE2.ini"));
  setUserDataFolder(world.folder);
  setProgramFolder(QStringLiteral(ROULIERE_SOURCE_DIR "/data"));
  RecentFiles().sAppName = SettingsFilePath();
  if (!QFile::copy(QStringLiteral(ROULIERE_REFERENCE_DB), world.folder + QStringLiteral("/ROULIERE2.db"))) std::abort();
  QFile::setPermissions(world.folder + QStringLiteral("/ROULIERE2.db"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  world.dialog = new CopyDialog(world.copy);
  setSharedFileDialog(world.dialog);
  g_world = &world;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& w = *g_world;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  {
    QFile f(w.file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(bytes);
  }
  QFile::remove(w.copy);
  {
    frmProject window;
    window.setProjectId(w.nextWindow++);
    if (window.FileLoad(w.file)) {
      // What the program writes of a project it read, it reads again.
      if (!window.FileSaveAs()) fuzz::Fail("a project that opened cannot be saved");
      frmProject again;
      again.setProjectId(w.nextWindow++);
      if (!again.FileLoad(w.copy)) fuzz::Fail("a file the program wrote does not open again");
    }
  }
  // Windows release some of their parts later, from the event loop this target has not.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (ReadFile(w.file) != bytes) fuzz::Fail("the project file opened was changed");
  return 0;
}
