#pragma once
// Program start-up: the program-wide folders and settings file, the single running
// instance, the main window and the about box.

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;

/// The program's version text, shown by the about box and written into the reports.
inline constexpr const char* CST_PROGRAM_VERSION = "Version 2.0, 15 déc 2006";

/// What start-up asks of the windows (the shell supplies them, tests too).
struct StartupWindows {
  /// Creates and shows the main window, non-modal; it opens `files` (absolute paths), or a
  /// new project when there are none.
  std::function<void(const QStringList& files)> showMainWindow;
  /// Shows the about box modally and returns when the user closes it.
  std::function<void()> showAboutBox;
  /// Files handed over by a later start of the program while this one runs.
  std::function<void(const QStringList& files)> openFiles;
};

/// The folder of the read-only data shipped with the program, found from the folder of
/// the executable: installed "../share/rouliere2", in the build tree "../data", else the
/// source tree's "data" (a build folder inside the sources). The executable's own folder
/// when none exists.
QString LocateProgramData(const QString& executableFolder);

/// The local socket through which a running program takes the files of a later start:
/// one per user and settings file, so that separate settings (tests, other users) make
/// separate programs. It lies in the user's private runtime folder; a name without a
/// folder lies in the temporary folder.
QString InstanceServerName(const QString& settingsFile);

/// Hands `files` to the program listening on `serverName`; false when none listens.
bool ForwardToRunningInstance(const QString& serverName, const QStringList& files,
                              int timeoutMs = 2000);

/// The start-up routine and, while the program runs, the receiver of later starts.
class Startup : public QObject {
  Q_OBJECT

 public:
  explicit Startup(StartupWindows windows, QObject* parent = nullptr);
  ~Startup() override;

  /// Runs the start-up with the command-line `files`:
  /// 0. Qt's French translation, the style whose pictures are read when first shown and the
  ///    program's icon are installed into the application (application_look.h), so that
  ///    the standard dialogs and every window follow;
  /// 1. the files become absolute paths (relative to the current folder);
  /// 2. ProgramFolder, SettingsFilePath and UserDataFolder are set, the settings and
  ///    user folders created, and the program's data folder becomes the working folder;
  /// 3. the delivered reference database is copied to the user's folder on first start;
  /// 4. when the program already runs (same user and settings file), the files are handed
  ///    to it and Main returns false: the caller then ends without any window;
  /// 5. otherwise the main window is shown, then the about box when "ChargerAuto" of
  ///    "FENETRE A PROPOS" reads as yes (default "OUI"), and Main returns true.
  bool Main(const QStringList& files);

  /// The name this program listens on (empty until Main has run).
  const QString& ServerName() const { return serverName_; }

  /// The command-line files as absolute paths, in order.
  static QStringList AbsoluteFiles(const QStringList& files);

 private:
  class Connection;

  void Listen();
  void OnNewConnection();
  void StopListening();

  StartupWindows windows_;
  QString serverName_;
  // The listening socket (-1 when none) and the path it is bound to, removed at the end.
  int listener_ = -1;
  QByteArray boundPath_;
  QSocketNotifier* incoming_ = nullptr;
};
