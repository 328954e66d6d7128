#pragma once
// The program's frame: a multiple-document window whose children are the project windows
// and the report preview. It owns the menus and the toolbar, numbers the project windows,
// creates them for new and opened projects, routes the document commands to the active
// project window, enables the menus and buttons that make sense, and cleans up when the
// program ends. It keeps no project state of its own.
//
// Its placement is kept in "PRINCIPAL INTERFACE" of the settings file, in twips.
//
// Every command is a member below, reached from its menu entry, its toolbar button or its
// shortcut; an error in a command is shown to the user in French and ends that command
// only.

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

#include "core/startup/startup.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class frmProject;
class frmRapport;

class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  /// Loads the window: captions from the string table, placement from the settings, the
  /// Modules menu shown per "MenuModules" of "OPTIONS".
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  QMdiArea* MdiArea() const { return mdiArea_; }

  /// Opens the project files named at start or by a later start (absolute paths), or a
  /// new project when there are none.
  void OpenCommandLineFiles(const QStringList& files);

  // ---- Toolbar -------------------------------------------------------------------------
  // Fourteen positions; 4, 6, 9 and 13 are separators. Each button's key is its action's
  // data: New, NewOpenCoupeType, Open, Save, Print, Preview, Cut, Copy, Paste, Help.

  /// The button (or separator) at `position`, 1 to 14; null outside.
  QAction* ToolbarButton(int position) const;
  /// The button whose key is `key`, compared without regard to case; null when none.
  QAction* ToolbarButton(const QString& key) const;
  /// What a click on the button `key` does (the key compared without regard to case).
  void tbToolBar_ButtonClick(const QString& key);

  // ---- Commands ------------------------------------------------------------------------
  void FileNew();
  void FileOpen();
  /// New (typical section): opens a typical section as an ordinary project file.
  void FileNewOpenCoupeType();
  void FileClose();
  void FileSave();
  void FileSaveAs();
  void FilePrintPreview();
  void FilePrint();
  void FileSelectDB();
  void EditCut();
  void EditCopy();
  void EditPaste();
  void EditUnitCosts();
  void ViewToolbar();
  void ToolsOptions();
  void WindowCascade();
  void WindowTileHorizontal();
  void WindowTileVertical();
  void WindowArrangeIcons();
  void HelpUserManual();
  void HelpAbout();

  /// The limit on open windows that an old platform needed; nothing to limit here.
  void CheckForWin98();

  // ---- State ---------------------------------------------------------------------------
  /// The number of the last project window created (0 before the first); never goes down.
  std::int32_t WindowCounter() const { return windowCounter_; }
  /// The project windows open, in the order they were created.
  QList<frmProject*> ProjectWindows() const;
  /// The project window of the active child window; null when there is none or the
  /// preview is the active child.
  frmProject* ActiveProject() const;
  /// The report preview, while one is open.
  frmRapport* Preview() const;

  /// The active child window (a project or the preview); null when there is none.
  QMdiSubWindow* ActiveChild() const;

  QToolBar* tbToolBar = nullptr;

  QMenu* mnuFile = nullptr;
  QAction* mnuFileNew = nullptr;
  QAction* mnuFileNewOpenCoupeType = nullptr;
  QAction* mnuFileOpen = nullptr;
  QAction* mnuFileClose = nullptr;
  QAction* mnuFileSave = nullptr;
  QAction* mnuFileSaveAs = nullptr;
  QAction* mnuFilePrintPreview = nullptr;
  QAction* mnuFilePrint = nullptr;
  QAction* mnuFileSelectDB = nullptr;
  QAction* mnuFileExit = nullptr;
  QMenu* mnuEdit = nullptr;
  QAction* mnuEditCut = nullptr;
  QAction* mnuEditCopy = nullptr;
  QAction* mnuEditPaste = nullptr;
  QAction* mnuEditUnitCosts = nullptr;
  QMenu* mnuView = nullptr;
  QAction* mnuViewToolbar = nullptr;
  QMenu* mnuModules = nullptr;
  std::array<QAction*, 3> mnuModulesCalcul{};
  QMenu* mnuTools = nullptr;
  QAction* mnuToolsOptions = nullptr;
  QMenu* mnuWindow = nullptr;
  QAction* mnuWindowCascade = nullptr;
  QAction* mnuWindowTileHorizontal = nullptr;
  QAction* mnuWindowTileVertical = nullptr;
  QAction* mnuWindowArrangeIcons = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuHelpUserManual = nullptr;
  QAction* mnuHelpAbout = nullptr;

 Q_SIGNALS:
  /// The files to open, in order; empty for a new project. The frame takes them itself.
  void openFilesRequested(const QStringList& files);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  QAction* AddEntry(QMenu* menu, const char* name, const char* captionId);
  void RestorePlacement();
  void SavePlacement();

  /// Opens each file in its own window, or starts a new project when there is none.
  void OpenFiles(const QStringList& files);
  /// A new project window with the next number, shown in the document area.
  frmProject* CreateProjectWindow();
  /// The project window that holds the file `path` (same canonical path), other than
  /// `except`; null when none does.
  frmProject* ProjectWindowOf(const QString& path, const frmProject* except = nullptr) const;
  /// Makes the child window of `window` the active one, restored when minimised.
  void BringToFront(frmProject* window);
  /// Opens `path` in a new window; on success its folder goes under `key` of "OPTIONS"
  /// and the path to the recent-files list. An empty path lets the window ask for one.
  /// A file already open in a window brings that window to the front instead.
  void OpenProjectFile(const QString& path, const QString& key);
  /// Open and New (typical section): the open dialog, then the file.
  void OpenWithDialog(const QString& title, const QString& key);
  /// Sizes a child window just shown to show `contents` whole when the area has room.
  /// At a first start the frame grows for the first one first.
  void FitNewChild(QMdiSubWindow* sub, const QSize& contents);
  /// Grows the frame, within its screen, so that its area holds a child of size `child`.
  void FitFrameToChild(const QSize& child);
  /// Closes a window that holds no project (its New or load failed), without a question.
  void Discard(frmProject* window);

  /// The project a project command (`command`, the menu entry) acts on: the project
  /// whose own window (the frost chart, the traffic window) is in front, or else the one
  /// in view, made the active child again when the area had let it go. When there is
  /// none, the user is told that the command was not carried out, and the result is null.
  frmProject* ProjectForCommand(const QAction* command);

  /// The text control with the focus in the active child window (a number box as a
  /// whole), or null.
  QWidget* ActiveControl() const;

  /// Top-level menu opening: the project entries follow the open project windows.
  void MenuOpening();
  /// Entry `index` of the Modules menu (0 AASHTO-1993, 1 frost simulation, 2 frost
  /// protection) was chosen and has its new check mark: the active project follows.
  void ModuleEntryChosen(int index);
  void ModulesMenuOpening();
  void WindowMenuOpening();
  void EnableProjectMenus(bool b);
  void EnableProjectButtons(bool b);
  void SetReportPreviewMode(bool b);
  /// The preview window closed: its report is let go and the menus come back.
  void PreviewClosed();
  /// Drops the working tables of windows 1 to 50 left in the current or default database.
  void DropProjectTempTables();

  QMdiArea* mdiArea_ = nullptr;
  QList<QAction*> windowListEntries_;
  std::int32_t windowCounter_ = 0;
  /// The project whose report the preview shows, while one is open.
  QPointer<frmProject> previewedProject_;
  bool previewing_ = false;
  /// The child active when the last project window was made, and whether it was
  /// maximised: a window that holds no project gives them back.
  QPointer<QMdiSubWindow> beforeNew_;
  bool beforeNewMaximised_ = false;
  /// The settings held no size for the frame: the first project window sizes it.
  bool fitFirstProject_ = false;
};

/// The start-up hooks of the real program: the main window (created once, closed with
/// the program), the about box owned by it, and later starts' files handed to it.
StartupWindows MainWindowStartupHooks();
