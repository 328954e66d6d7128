/*
 * Associates a file extension with the program for the current user only, by writing files under
 * the XDG data and config folders. RegisterFileType checks the program path, the extension and the
 * type name, creates the folders, optionally copies the program's icons into the user's hicolor
 * theme, then writes a MIME package, a desktop entry and a default-application line in
 * mimeapps.list, and finally refreshes the desktop caches. Each step stops at the first failure,
 * shown in a message box only when showErrors is set; files written by earlier steps stay in
 * place. MimeTypeXml and DesktopEntryText escape each value for its own format.
 */
#include "core/platform/file_association.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include "core/platform/application_look.h"
#include "core/storage/profile_file.h"
#include "core/storage/user_messages.h"

namespace {

const QString kTitle = QStringLiteral("DLL/OCX Register");

// Only an absolute value is taken; an empty or relative one falls back to the home folder, e.g.
// with XDG_DATA_HOME unset and home /home/u the result is /home/u/.local/share.
QString XdgFolder(const char* variable, const char* fallback) {
  const QString value = qEnvironmentVariable(variable);
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
  return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback));
}

// One argument of a desktop entry's command: quoted, with the characters the quoting
// rule reserves escaped, and "%" doubled so that it is not read as a field code.
QString ExecArgument(const QString& argument) {
  // Example: the argument a"b%c becomes "a\"b%%c", quotes included.
  QString out = QStringLiteral("\"");
  for (const QChar c : argument) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
      out += QLatin1Char('\\');
      out += c;
    } else if (c == QLatin1Char('%')) {
      out += QStringLiteral("%%");
    } else {
      out += c;
    }
  }
  out += QLatin1Char('"');
  return out;
}

// A value of a desktop entry line: backslashes and line ends escaped.
QString EntryValue(const QString& value) {
  // A line end in a description becomes the two characters \n, so each key keeps to a single line
  // of the entry.
  QString out;
  for (const QChar c : value) {
    if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
    else if (c == QLatin1Char('\r')) out += QStringLiteral("\\r");
    else if (c == QLatin1Char('\t')) out += QStringLiteral("\\t");
    else out += c;
  }
  return out;
}

QString NormalExtension(const QString& extension) {
  // "rdx" and ".rdx" both give ".rdx".
  return extension.startsWith(QLatin1Char('.')) ? extension : QLatin1Char('.') + extension;
}

void Report(bool showErrors, const QString& text) {
  if (showErrors) ShowMessage(text, MsgButtons::Ok, MsgIcon::Critical, kTitle);
}

bool MakeFolder(const QString& folder, bool showErrors) {
  if (QDir().mkpath(folder)) return true;
  Report(showErrors, QStringLiteral("An error occured while attempting to to create a registery key."));
  return false;
}

bool WriteBytes(const QString& path, const QByteArray& bytes, bool showErrors) {
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any earlier file whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    Report(showErrors, QStringLiteral("An error occured while attempting to access the registery."));
    return false;
  }
  // The write's result is not checked here: a write error makes the commit fail, which is reported
  // below.
  file.write(bytes);
  if (!file.commit()) {
    Report(showErrors, QStringLiteral("An error occured while attempting to set key default value."));
    return false;
  }
  return true;
}

bool WriteText(const QString& path, const QString& text, bool showErrors) {
  return WriteBytes(path, text.toUtf8(), showErrors);
}

// The program's own icon in the user's icon theme folder, at every size it is drawn at:
// the name the desktop entry and the MIME type give then resolves without a system-wide
// installation of the program.
bool InstallUserIcon(const AssociationFolders& folders, bool showErrors) {
  const QString theme = folders.dataHome + QStringLiteral("/icons/hicolor/");
  QList<QPair<QString, QString>> files;  // resource, folder of the theme
  // For each drawn size, e.g. 48, the target folder is hicolor/48x48/apps; the scalable drawing
  // goes to hicolor/scalable/apps.
  for (int size : kProgramIconSizes) {
    files.append({ProgramIconResource(size), theme + QStringLiteral("%1x%1/apps").arg(size)});
  }
  files.append({ProgramIconResource(0), theme + QStringLiteral("scalable/apps")});
  for (const auto& [resource, folder] : files) {
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly)) {
      Report(showErrors, QStringLiteral("An error occured while attempting to access the registery."));
      return false;
    }
    // The suffix of the resource (png or svg) becomes the suffix of the installed file, named
    // after the program's icon name.
    const QString target = folder + QLatin1Char('/') + QLatin1String(kProgramIconName) + QLatin1Char('.') +
                           QFileInfo(resource).suffix();
    if (!MakeFolder(folder, showErrors) || !WriteBytes(target, source.readAll(), showErrors)) return false;
  }
  return true;
}

// Lets the desktop's caches see the new files, when their tools are installed. The
// association is in place without them; a failure changes nothing.
void RefreshDesktopCaches(const AssociationFolders& folders) {
  const struct {
    const char* tool;
    QString folder;
  } tools[] = {{"update-mime-database", folders.dataHome + QStringLiteral("/mime")},
               {"update-desktop-database", folders.dataHome + QStringLiteral("/applications")}};
  for (const auto& t : tools) {
    // A tool that is not installed is skipped without a message.
    const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(t.tool));
    if (exe.isEmpty()) continue;
    QProcess process;
    process.setProgram(exe);
    process.setArguments({t.folder});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // Waits at most ten seconds per tool; its exit status is not looked at.
    process.waitForFinished(10000);
  }
}

}  // namespace

AssociationFolders DefaultAssociationFolders() {
  return {XdgFolder("XDG_DATA_HOME", ".local/share"), XdgFolder("XDG_CONFIG_HOME", ".config")};
}

// Example: " MyType " gives application/x-mytype.
QString MimeTypeName(const QString& typeName) {
  return QStringLiteral("application/x-") + typeName.trimmed().toLower();
}

QString MimeTypeXml(const QString& extension, const QString& typeName, const QString& description,
                    const QString& iconName) {
  // The icon element is written only when a name is given; every value put in the XML is
  // HTML-escaped.
  const QString icon = iconName.isEmpty()
                           ? QString()
                           : QStringLiteral("    <icon name=\"%1\"/>\n").arg(iconName.toHtmlEscaped());
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"%1\">\n"
             "    <comment>%2</comment>\n"
             "%4"
             "    <glob pattern=\"*%3\"/>\n"
             "  </mime-type>\n"
             "</mime-info>\n")
      .arg(MimeTypeName(typeName).toHtmlEscaped(), description.toHtmlEscaped(),
           NormalExtension(extension).toHtmlEscaped(), icon);
}

QString DesktopEntryText(const QString& programPath, const QString& parameters,
                         const QString& typeName, const QString& description, const QString& icon) {
  // The program's absolute path is the first argument, then each blank-separated word of the
  // parameters, each quoted on its own.
  QString exec = ExecArgument(QFileInfo(programPath).absoluteFilePath());
  // Parameters are the caller's own words: each blank-separated word one argument.
  const QStringList words = parameters.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (const QString& w : words) exec += QLatin1Char(' ') + ExecArgument(w);
  // %F lets the desktop append the chosen files as separate arguments.
  exec += QStringLiteral(" %F");
  QString text = QStringLiteral(
                     "[Desktop Entry]\n"
                     "Type=Application\n"
                     "Name=Roulière\n"
                     "Comment=%1\n"
                     "Exec=%2\n")
                     .arg(EntryValue(description), EntryValue(exec));
  if (!icon.isEmpty()) text += QStringLiteral("Icon=%1\n").arg(EntryValue(icon));
  text += QStringLiteral(
              "Terminal=false\n"
              "Categories=Science;Engineering;\n"
              "MimeType=%1;\n")
              .arg(EntryValue(MimeTypeName(typeName)));
  return text;
}

bool RegisterFileType(const QString& extension, const QString& typeName, const QString& description,
                      const QString& /*verb*/, const QString& programPath, const QString& parameters,
                      bool setIcon, const QString& iconPath, bool showErrors,
                      const AssociationFolders& folders) {
  const QFileInfo program(programPath);
  // The program must be an existing file, not a folder.
  if (!program.isFile()) {
    Report(showErrors, QStringLiteral("The application path '") + programPath +
                           QStringLiteral("' cannot be found."));
    return false;
  }
  const QString ext = NormalExtension(extension);
  // The extension is normalised first, so a missing leading dot is not an error; any of these
  // characters is.
  static const QRegularExpression forbidden(QStringLiteral(R"([\\/:*?<>|"])"));
  if (ext.contains(forbidden)) {
    Report(showErrors, QStringLiteral("The file extension '") + ext +
                           QStringLiteral("' contains an illegal char (\\/:*?<>|\")."));
    return false;
  }
  // The type name becomes a file name and a MIME type: it may not leave its folder.
  if (typeName.trimmed().isEmpty() || typeName.contains(forbidden) || typeName.contains(QLatin1Char(' ')) ||
      typeName.startsWith(QLatin1Char('.'))) {
    Report(showErrors, QStringLiteral("An error occured while attempting to create the file extension '") +
                           ext + QStringLiteral("'."));
    return false;
  }

  // The program file is no picture here: without an icon of the caller's, the entry
  // names the program's own icon, installed for the user below.
  QString icon;
  if (setIcon) {
    // A trailing icon number such as ", -2" is cut off, so "app.ico, 1" becomes "app.ico".
    icon = iconPath.trimmed().isEmpty() ? QString::fromLatin1(kProgramIconName) : iconPath.trimmed();
    icon.remove(QRegularExpression(QStringLiteral(",\\s*-?\\d+$")));
  }
  // The MIME type always names the program's own icon, whatever iconPath says.
  const QString typeIcon = setIcon ? QString::fromLatin1(kProgramIconName) : QString();

  const QString mimeFolder = folders.dataHome + QStringLiteral("/mime/packages");
  const QString appFolder = folders.dataHome + QStringLiteral("/applications");
  // The config folder must exist before mimeapps.list can be written in it.
  if (!MakeFolder(mimeFolder, showErrors) || !MakeFolder(appFolder, showErrors) ||
      !MakeFolder(folders.configHome, showErrors))
    return false;
  if (setIcon && !InstallUserIcon(folders, showErrors)) return false;

  // completeBaseName drops only the last suffix, so /opt/x/Rouliere.bin gives rouliere.desktop.
  const QString entryName = program.completeBaseName().toLower() + QStringLiteral(".desktop");
  // The MIME package is named after the lowercased type name; the && chain skips every later write
  // once one fails.
  bool ok = WriteText(mimeFolder + QLatin1Char('/') + typeName.trimmed().toLower() + QStringLiteral(".xml"),
                      MimeTypeXml(ext, typeName, description, typeIcon), showErrors);
  ok = ok && WriteText(appFolder + QLatin1Char('/') + entryName,
                       DesktopEntryText(program.absoluteFilePath(), parameters.trimmed(), typeName,
                                        description, icon),
                       showErrors);
  // Sets the key named by the MIME type, in section Default Applications, to the entry's file name
  // followed by ";".
  if (ok && !ProfileWriteString(folders.configHome + QStringLiteral("/mimeapps.list"),
                                QStringLiteral("Default Applications"), MimeTypeName(typeName),
                                entryName + QLatin1Char(';'))) {
    Report(showErrors, QStringLiteral("An error occured while attempting to set key default value."));
    ok = false;
  }
  // The caches are refreshed only when every file was written.
  if (ok) RefreshDesktopCaches(folders);
  return ok;
}
