#pragma once
// Program-wide values set once by start-up and only read afterwards.

#include <QString>

#include <optional>

/// What an open-file dialog is asked to show. The filter uses the pipe form
/// "Description|pattern|Description|pattern|" that the program's callers write.
struct OpenFileRequest {
  QString title;
  QString filter;
  int filterIndex = 1;  ///< 1-based entry of `filter` selected at first
  QString initialFolder;
  QString fileName;  ///< proposed file name (may be empty)
};

/// What a save dialog is asked to show.
struct SaveFileRequest {
  QString title;
  QString filter;  ///< pipe form, as OpenFileRequest
  QString initialFolder;
  QString fileName;  ///< proposed name or full path (may be empty)
  /// Added by the dialog to a typed name that has no extension, before it asks whether
  /// to replace an existing file (empty: nothing is added).
  QString defaultSuffix;
};

/// What a folder picker is asked to show.
struct FolderRequest {
  QString title;
  QString initialFolder;  ///< where the picker opens (may be empty)
};

/// The file dialogs of the program. Tests install a scripted one.
class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  /// Shows the dialog; the chosen full path, or nothing when the user cancels.
  virtual std::optional<QString> ShowOpen(const OpenFileRequest& request) = 0;
  /// Shows a folder picker; the chosen folder, or nothing when the user cancels. A
  /// service that offers no picker (a scripted one that does not expect it) cancels.
  virtual std::optional<QString> ShowFolder(const FolderRequest& request);
  /// Shows a save dialog that asks before replacing an existing file; the chosen full
  /// path, or nothing when the user cancels. A service that offers no save dialog
  /// cancels.
  virtual std::optional<QString> ShowSave(const SaveFileRequest& request);
};

/// The folder of the program's read-only data (climate files, station map, templates,
/// help documents), without a trailing separator.
QString ProgramFolder();
void setProgramFolder(const QString& folder);

/// The settings file. Until start-up sets it, DefaultSettingsFilePath().
QString SettingsFilePath();
void setSettingsFilePath(const QString& path);

/// $XDG_CONFIG_HOME/rouliere2/ROULIERE2.ini (~/.config when the variable is unset).
QString DefaultSettingsFilePath();

/// The user's documents folder (QStandardPaths::DocumentsLocation; the home folder when
/// the platform names none or it does not exist): where the file dialogs start for the
/// user's own projects.
QString UserDocumentsFolder();

/// True when `path` lies inside the folder of the program's read-only data (ProgramFolder),
/// compared by canonical paths: a file delivered with the program, never to be written.
bool IsDeliveredDataPath(const QString& path);

/// The per-user data folder ($XDG_DATA_HOME/rouliere2, ~/.local/share when unset): the
/// working reference database and the report database live there.
QString UserDataFolder();
void setUserDataFolder(const QString& folder);

/// The shared open-file dialog; a QFileDialog-based one until start-up or a test sets
/// another. Never null. The caller keeps ownership of what it sets (nullptr restores the
/// built-in dialog).
FileDialogService* SharedFileDialog();
void setSharedFileDialog(FileDialogService* dialog);

/// The title of the program's message boxes.
QString ProgramTitle();
