#pragma once
// The program's frame: a multiple-document window whose children are the project
// windows. Its placement is kept in "PRINCIPAL INTERFACE" of the settings file.

#include <QMainWindow>
#include <QStringList>

#include "core/startup.h"

class QAction;
class QMdiArea;
class QMenu;

class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  /// Loads the window: captions from the string table, placement from the settings.
  explicit frmMain(QWidget* parent = nullptr);

  QMdiArea* MdiArea() const { return mdiArea_; }

  /// Opens the project files named at start or by a later start (absolute paths), or a
  /// new project when there are none.
  void OpenCommandLineFiles(const QStringList& files);

  QMenu* mnuFile = nullptr;
  QAction* mnuFileExit = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuHelpAbout = nullptr;

 Q_SIGNALS:
  /// The files to open, in order; empty for a new project. Project windows take them.
  void openFilesRequested(const QStringList& files);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void RestorePlacement();
  void SavePlacement();
  void ShowAbout();

  QMdiArea* mdiArea_ = nullptr;
};

/// The start-up hooks of the real program: the main window (created once, closed with
/// the program), the about box owned by it, and later starts' files handed to it.
StartupWindows MainWindowStartupHooks();
