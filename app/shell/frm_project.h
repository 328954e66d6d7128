#pragma once
// The window of one open project: a child of the main window's document area holding the
// project editor (ctlProject1), scrolled when the window is smaller than the editor.
//
// The window owns the project's connection to its reference database, the database's
// path, the project file's path and title and the project's creation date. It starts a new
// project or opens a file, writes and reads the file's root attributes, saves, lets the
// user pick another database for the next new project, fills the report database for a
// print and asks before a modified project is closed.
//
// The main window's use (the members it routes to, all on the active project window):
//   frmProject* w = new frmProject;  w->setProjectId(next++);  area->addSubWindow(w);
//   w->show();  if (!w->NewProject()) w->parentWidget()->close();     // or FileLoad(path)
//   File > Save: FileSave(); Save As: FileSaveAs(); New database: SelectNewDB(), then a new
//   window; Print: PrintReport() (or FilePrint() before a preview); the module menu:
//   GetNbModules, GetModuleActivation, SetModuleActivation; Options: SetUserLevel().
// Closing the window (its close box, the File menu, the main window closing) asks question
// 50111 when the project has unsaved changes; Cancel keeps the window open.
//
// Saving, printing and closing first commit the number being typed in a box of the
// project (ctlProject::CommitEntry), as leaving the box would: a number the box refuses
// stops them, with the box's beep and reason, before anything is written or asked.

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/storage/database.h"
#include "core/storage/user_messages.h"
#include "report/report_printing.h"

class ctlProject;
class QMdiSubWindow;
struct XmlSections;

namespace base {
class Error;
}
namespace controls {
class FormScrollArea;
}

class frmProject : public QWidget {
  Q_OBJECT

 public:
  /// The value of the file's root attribute "Site": the program's home page.
  static QString SiteAddress();

  /// A window without a project: caption "Projet", creation date now, no connection.
  explicit frmProject(QWidget* parent = nullptr);
  /// Ends the project (its working tables are dropped) and closes the connection, if the
  /// window was not closed before.
  ~frmProject() override;

  /// The window number given by the main window: 1 for the first window of the run, then
  /// 2, 3 ... never reused. It names the project's working tables.
  std::int32_t ProjectId() const { return projectId_; }
  void setProjectId(std::int32_t value) { projectId_ = value; }

  /// Starts an empty project on the database of CurrentDBPath (used once, then cleared)
  /// or else DefaultDBPath, titled "Projet" followed by the window number. False when no
  /// database could be opened (the user answered No to the database question) or the
  /// editor could not start the project; the caller then closes the window.
  bool NewProject();
  /// Opens the project file `FileName`, or asks for one when it is empty. False when
  /// nothing was chosen, the name is not an existing ".rou" file, or the file cannot be
  /// read (the user has been told why); the caller then closes the window, which asks
  /// nothing. The path goes to the top of the recent-files list whatever the result.
  bool FileLoad(const QString& FileName = QString());
  /// Saves to the project's file, or acts as FileSaveAs when it has none or its file is
  /// one delivered with the program (a typical section). True when the file was written.
  bool FileSave();
  /// Asks for a file name and saves. Cancelling writes nothing. True when the file was
  /// written; the window then takes the file's name as its title. A name among the
  /// delivered files, or of a file another project window holds, is refused with a
  /// message and the dialog comes back.
  bool FileSaveAs();
  /// Lets the user choose the database of the next new project (after the confirmation
  /// 50109/50110); true when chosen and confirmed. The main window then closes this window
  /// and opens a new one.
  bool SelectNewDB();
  /// Fills the report database with this project's report (the header rows, then the
  /// editor and its panels). False, after telling the user, when the report database
  /// cannot be opened or made or the filling fails: nothing must then be printed.
  bool FilePrint();
  /// Prints this project's report: FilePrint, then the report laid out and printed through
  /// the print dialog. A cancelled dialog is silent; failures are reported.
  report::PrintOutcome PrintReport();

  bool GetModuleActivation(std::int16_t index) const;
  /// The user's choice in the Modules menu: a module switched on comes into view with
  /// the focus, so it shows its results at once.
  void SetModuleActivation(std::int16_t index, bool Activate);
  std::int16_t GetNbModules() const;
  /// The panels re-read the user level (after the options dialog).
  void SetUserLevel();

  /// The project file's full path; empty until the project is opened or saved.
  const QString& FileName() const { return fileName_; }
  /// The file's name with its extension, without the folder.
  const QString& FileTitle() const { return fileTitle_; }
  /// The reference database of the project (written into the file as AccesBD).
  const QString& DatabasePath() const { return dbPath_; }
  /// The project's creation date, a serial date.
  double CreationDate() const { return creationDate_; }
  /// The connection to the project's database, or none.
  const core::Connection& Connection() const { return conn_; }

  ctlProject* ctlProject1 = nullptr;
  /// The scroll area that shows the editor at its designed size.
  controls::FormScrollArea* FormScroll = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  /// Opens the database path, asking for another file while it cannot be opened and the
  /// user answers Yes. `tryFirst` false asks at once (the path is known to be unusable).
  bool OpenDatabaseWithRetry(bool tryFirst = true);
  /// The database chosen in the open dialog, or the empty text.
  QString AskDatabaseFile();
  bool AskProjectFileToOpen();
  /// The file the user chose in the Save As dialog (never a delivered file, nor one held
  /// by another window); nothing when cancelled.
  std::optional<QString> AskProjectFileToSave(const QString& suggestedName);
  /// Takes `path` as the project file when it names an existing ".rou" file.
  void AcceptProjectPath(const QString& path);
  /// The folder a file dialog opens in when it has none of its own.
  QString DefaultDialogFolder() const;
  /// Whether another project window of the same document area holds the file `path`.
  bool HeldByAnotherWindow(const QString& path) const;
  bool ProjectSaveXML(const QString& path, const QString& fileVersion, const QString& databasePath);
  bool ProjectLoadXML(const QString& path);
  /// Reads the file and its root attributes into `file`, each panel's section apart and
  /// the parts no reader reads checked but not built; raises on any failure.
  QString ReadProjectDocument(const QString& path, XmlSections& file);
  /// The one box of a reading that failed: the reasons the sections gave (`said`), or
  /// else the error's own, then "La lecture a échoué.", then the error's details.
  void ShowReadError(const std::optional<base::Error>& error, const std::vector<MessageRequest>& said);
  /// The window title from the file title: up to its first ".".
  void TitleFromFile();
  /// Ends the project and closes the connection, once.
  void Unload();
  /// The project window became, or stopped being, the active child window.
  void ActiveChanged(bool active);
  void WatchSubWindow();

  std::int32_t projectId_ = 0;
  QString fileName_;
  QString fileTitle_;
  /// The folder the file dialogs last chose.
  QString dialogFolder_;
  QString dbPath_;
  double creationDate_ = 0.0;
  core::Connection conn_;
  /// The design caption, before the number or the file's name is added.
  QString baseCaption_;
  /// A save failed after the project handed over its document, which cleared its own
  /// modified flags: the changes are still not in a file.
  bool unsavedChanges_ = false;
  /// NewProject or FileLoad failed: the window holds no project worth asking about.
  bool discard_ = false;
  bool unloaded_ = false;
  bool active_ = false;
  QMdiSubWindow* watchedSubWindow_ = nullptr;
};
