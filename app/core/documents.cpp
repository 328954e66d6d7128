#include "core/documents.h"

#include "core/file_names.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/user_messages.h"

#include <QDesktopServices>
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

}  // namespace

void OpenPdfDocument(const QString& file) {
  const QString reader = ReadSetting(QString::fromUtf8(kSecOptions), QStringLiteral("EditeurPDF"), QString());
  if (StartReader(reader, file)) return;
  if (OpenWithDesktop(file)) return;
  try {
    const QString text = QStringList{
        QStringLiteral("Le logiciel ne trouve pas \"Acrobat Reader\"."),
        QStringLiteral("Ce programme est nécessaire afin de lire les fichiers PDF. "),
        QStringLiteral("Il se trouve normalement dans un emplacement qui ressemble à "
                       "'C:\\program files\\Adobe\\Acrobat\\Reader.exe'."),
        QStringLiteral("Veuillez sélectionner son emplacement précis si disponible.")}
                             .join(QStringLiteral("\r\n"));
    if (ShowMessage(text, MsgButtons::OkCancel, MsgIcon::None, ProgramTitle()) != MsgResult::Ok) return;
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
  const OpenFileRequest request{QStringLiteral("Chemin de Acrobat Reader"),
                                QStringLiteral("All Files (*.*)|*.*|EXE Files(*.exe)|*.exe|"), 1,
                                QStringLiteral("/usr/bin"), QString()};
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
