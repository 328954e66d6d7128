#include "core/platform/documents.h"

#include "core/storage/file_names.h"
#include "core/storage/globals.h"
#include "core/storage/settings.h"
#include "core/storage/user_messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

DesktopOpener& Opener() {
  static DesktopOpener opener;
  return opener;
}

bool OpenWithDesktop(const QString& file) {
  if (Opener()) return Opener()(file);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

/// Starts `reader` with `file` as its one argument, without a shell; false unless the
/// reader is an executable file and it started.
bool StartReader(const QString& reader, const QString& file) {
  QString program = reader.trimmed();
  if (program.isEmpty()) return false;
  if (!program.contains(QLatin1Char('/'))) program = QStandardPaths::findExecutable(program);
  const QFileInfo info(program);
  if (program.isEmpty() || !info.isFile() || !info.isExecutable()) return false;
  return QProcess::startDetached(info.absoluteFilePath(), {file});
}

void CannotOpen() {
  ShowMessage(QStringLiteral("Incapable d'ouvrir le fichier PDF"), MsgButtons::Ok, MsgIcon::Critical, ProgramTitle());
}

/// The folder of `file` as the user knows it, without a trailing separator.
QString FolderShown(const QFileInfo& info) { return QDir::toNativeSeparators(info.absolutePath()); }

}  // namespace

void OpenPdfDocument(const QString& file) {
  const QString reader = ReadSetting(QString::fromUtf8(kSecOptions), QStringLiteral("EditeurPDF"), QString());
  if (StartReader(reader, file)) return;
  const QFileInfo info(file);
  // A viewer given a missing file fails out of sight: say it here instead.
  if (!info.isFile()) {
    ShowMessage(QStringLiteral("Le document « %1 » est introuvable.\r\nIl devrait se trouver dans le dossier :\r\n%2")
                    .arg(info.fileName(), FolderShown(info)),
                MsgButtons::Ok, MsgIcon::Warning, ProgramTitle());
    return;
  }
  if (OpenWithDesktop(file)) return;
  try {
    const QString text =
        QStringList{QStringLiteral("Le document PDF « %1 » n'a pu être ouvert.").arg(info.fileName()),
                    QStringLiteral("Il se trouve dans le dossier :"), FolderShown(info), QString(),
                    QStringLiteral("Aucun lecteur de fichiers PDF n'a répondu : un lecteur de PDF doit être "
                                   "installé pour lire ce document."),
                    QStringLiteral("Si un lecteur est installé, vous pouvez sélectionner son programme.")}
            .join(QStringLiteral("\r\n"));
    if (ShowMessage(text, MsgButtons::OkCancel, MsgIcon::Warning, ProgramTitle()) != MsgResult::Ok) return;
    const QString chosen = BrowseForPdfReader();
    if (chosen.isEmpty()) return;
    // The chosen program is kept whole: programs here have no extension to drop.
    if (chosen.size() > 4 && chosen.compare(reader, Qt::CaseInsensitive) != 0) {
      WriteSetting(QString::fromUtf8(kSecOptions), QStringLiteral("EditeurPDF"), chosen);
      if (!StartReader(chosen, file)) CannotOpen();
    } else {
      CannotOpen();
    }
  } catch (...) {
    CannotOpen();
  }
}

QString BrowseForPdfReader() {
  // Programs have no extension here, so the dialog opens on every file of /usr/bin.
  const OpenFileRequest request{QStringLiteral("Programme de lecture des fichiers PDF"),
                                QStringLiteral("Tous les fichiers (*)|*|"), 1, QStringLiteral("/usr/bin"), QString()};
  try {
    return SharedFileDialog()->ShowOpen(request).value_or(QString());
  } catch (...) {
    return QString();
  }
}

DesktopOpener setDesktopOpener(DesktopOpener opener) {
  DesktopOpener previous = std::move(Opener());
  Opener() = std::move(opener);
  return previous;
}
