/*
 * Keeps the program's process-wide folders and its shared file dialog. Each folder setting is an
 * override held in a file-scope global: its setter only stores it, and its getter returns it, or
 * computes the default on every call while it is empty. SharedFileDialog gives the built-in
 * QFileDialog service unless setSharedFileDialog has installed another. QtNameFilters turns the
 * "description|patterns" filter texts of the requests into Qt name filters. The base service's
 * ShowSave and ShowFolder return no path.
 */
#include "core/storage/globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace {

// For these three paths, empty means "use the default"; a null dialog means the built-in one.
QString g_programFolder;
QString g_settingsFilePath;
QString g_userDataFolder;
FileDialogService* g_sharedDialog = nullptr;

/// $VAR when set to an absolute path, else ~/fallback (the XDG rule).
QString XdgFolder(const char* variable, const char* fallback) {
  const QString value = qEnvironmentVariable(variable);
  // A relative value is ignored, as the XDG rule requires: XDG_DATA_HOME="data" still gives
  // ~/.local/share.
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
  return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback));
}

/// "Description|pattern|..." into the name filters of a QFileDialog. "*.*" means every
/// file here, where names need not have an extension.
QStringList QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList result;
  // Parts are read in pairs, and an odd part left at the end is dropped. "Bases (*.db)|*.db;*.mdb"
  // gives "Bases (*.db *.mdb)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    if (description.isEmpty() && patterns.isEmpty()) continue;
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
    // The description often shows its patterns already: keep them out of the name.
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    // The test open > 0 keeps a description that begins with "(", since cutting it would leave no
    // name.
    if (open > 0 && description.endsWith(QLatin1Char(')'))) description = description.left(open).trimmed();
    result << QStringLiteral("%1 (%2)").arg(description, patterns.isEmpty() ? QStringLiteral("*") : patterns);
  }
  return result;
}

class QtFileDialogService final : public FileDialogService {
 public:
  std::optional<QString> ShowOpen(const OpenFileRequest& request) override {
    QFileDialog dialog(nullptr, request.title, request.initialFolder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      // filterIndex counts from 1. A value out of range leaves Qt's own choice of filter.
      const int index = request.filterIndex - 1;
      if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters[index]);
    }
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The path comes back with native separators, which are "/" on this platform.
    return QDir::toNativeSeparators(dialog.selectedFiles().front());
  }

  std::optional<QString> ShowSave(const SaveFileRequest& request) override {
    QFileDialog dialog(nullptr, request.title, request.initialFolder);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt asks before replacing an existing file (the name with its added suffix).
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().front());
  }

  std::optional<QString> ShowFolder(const FolderRequest& request) override {
    QFileDialog dialog(nullptr, request.title, request.initialFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().front());
  }
};

}  // namespace

std::optional<QString> FileDialogService::ShowFolder(const FolderRequest&) { return std::nullopt; }

std::optional<QString> FileDialogService::ShowSave(const SaveFileRequest&) { return std::nullopt; }

QString ProgramFolder() {
  // This fallback applies only when nothing was set and an application object exists; otherwise
  // the stored text, possibly empty, is returned.
  if (g_programFolder.isEmpty() && QCoreApplication::instance())
    return QCoreApplication::applicationDirPath();
  return g_programFolder;
}

void setProgramFolder(const QString& folder) {
  QString f = folder;
  while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\')))) f.chop(1);
  g_programFolder = f;
}

QString SettingsFilePath() {
  return g_settingsFilePath.isEmpty() ? DefaultSettingsFilePath() : g_settingsFilePath;
}

void setSettingsFilePath(const QString& path) { g_settingsFilePath = path; }

QString DefaultSettingsFilePath() {
  // With no variable set, this gives ~/.config/rouliere2/ROULIERE2.ini.
  return XdgFolder("XDG_CONFIG_HOME", ".config") + QStringLiteral("/rouliere2/ROULIERE2.ini");
}

QString UserDataFolder() {
  return g_userDataFolder.isEmpty() ? XdgFolder("XDG_DATA_HOME", ".local/share") + QStringLiteral("/rouliere2")
                                    : g_userDataFolder;
}

void setUserDataFolder(const QString& folder) { g_userDataFolder = folder; }

QString UserDocumentsFolder() {
  // A dialog asked for a folder that does not exist opens in the current folder, which is
  // the program's: the home folder then.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return documents.isEmpty() || !QFileInfo(documents).isDir() ? QDir::homePath() : QDir::cleanPath(documents);
}

bool IsDeliveredDataPath(const QString& path) {
  if (path.trimmed().isEmpty()) return false;
  const QString data = QFileInfo(ProgramFolder()).canonicalFilePath();
  // An unset or missing program folder means no path counts as delivered data.
  if (data.isEmpty()) return false;
  // A file not made yet is judged by the folder it would go in.
  QFileInfo file(QDir::fromNativeSeparators(path));
  QString canonical = file.canonicalFilePath();
  if (canonical.isEmpty()) {
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) return false;
    canonical = folder + QLatin1Char('/') + file.fileName();
  }
  // The "/" appended to the folder keeps a sibling such as "/opt/app2" from matching "/opt/app",
  // and keeps the folder itself from matching.
  return canonical.startsWith(data + QLatin1Char('/'));
}

FileDialogService* SharedFileDialog() {
  // Created on the first call and kept for the life of the process, so the returned pointer stays
  // valid.
  static QtFileDialogService builtIn;
  return g_sharedDialog ? g_sharedDialog : &builtIn;
}

void setSharedFileDialog(FileDialogService* dialog) { g_sharedDialog = dialog; }

QString ProgramTitle() { return QStringLiteral("ROULIERE2"); }
