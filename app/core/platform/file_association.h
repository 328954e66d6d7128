#pragma once
// The association of the project files with the program, for the current user only: a
// freedesktop MIME type for the extension and a desktop entry that opens the files, as
// the desktop's file managers read them. Nothing outside the user's own folders is
// written.

#include <QString>

/// Where the association is written: the user's data and configuration folders.
struct AssociationFolders {
  QString dataHome;    ///< $XDG_DATA_HOME (~/.local/share when unset)
  QString configHome;  ///< $XDG_CONFIG_HOME (~/.config when unset)
};
AssociationFolders DefaultAssociationFolders();

/// Associates files ending with `extension` with the program at `programPath`:
/// - the MIME type "application/x-" + `typeName` in lower case, described by
///   `description`, matching "*" + `extension` (mime/packages/<type name>.xml);
/// - a desktop entry for the program (applications/<program name>.desktop) whose command
///   is the program's absolute path, then `parameters`, then each file as its own
///   argument (%F), so that names with blanks work; with `setIcon`, its icon is
///   `iconPath` (a trailing ",<number>" dropped), or when that is empty the program's own
///   icon (kProgramIconName), and the MIME type names the program's own icon too, whose
///   files are then copied into the user's icon theme (icons/hicolor/<size>/apps);
/// - that entry as the default application of the type (mimeapps.list).
/// `verb` names the action the entry performs (the desktop offers one: open).
/// A program file that does not exist or an extension with one of \ / : * ? < > | "
/// writes nothing. Returns true when everything was written; otherwise, when
/// `showErrors`, a critical message titled "DLL/OCX Register" says what failed. Never
/// raises.
bool RegisterFileType(const QString& extension, const QString& typeName, const QString& description,
                      const QString& verb, const QString& programPath, const QString& parameters,
                      bool setIcon, const QString& iconPath, bool showErrors,
                      const AssociationFolders& folders = DefaultAssociationFolders());

/// The MIME type name of a type name: "application/x-rouliere.simulation".
QString MimeTypeName(const QString& typeName);
/// The MIME type definition written by RegisterFileType; `iconName` (an icon theme
/// name) is the type's icon, none when empty.
QString MimeTypeXml(const QString& extension, const QString& typeName, const QString& description,
                    const QString& iconName = {});
/// The desktop entry written by RegisterFileType (`icon` empty: no icon line).
QString DesktopEntryText(const QString& programPath, const QString& parameters,
                         const QString& typeName, const QString& description, const QString& icon);
