#include "shell/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <exception>
#include <functional>
#include <new>
#include <optional>

#include "base/error.h"
#include "controls/form_scroll_area.h"
#include "controls/pending_entry.h"
#include "controls/selected_text.h"
#include "core/model/error_numbers.h"
#include "core/platform/documents.h"
#include "core/storage/database.h"
#include "core/storage/file_names.h"
#include "core/storage/globals.h"
#include "core/storage/recent_files.h"
#include "core/storage/settings.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "core/widgets/strings.h"
#include "shell/frm_about.h"
#include "editors/frm_edit_data_db.h"
#include "shell/frm_options.h"
#include "shell/frm_project.h"
#include "shell/frm_rapport.h"
#include "shell/mdi_arrange.h"
#include "report/report_renderer.h"
#include "shell/toolbar_icons.h"

namespace {

const char* const kMainLeft = "MainLeft";
const char* const kMainTop = "MainTop";
const char* const kMainWidth = "MainWidth";
const char* const kMainHeight = "MainHeight";

/// The number of window numbers whose working tables the exit sweep removes.
constexpr std::int32_t kSweptWindows = 50;

QString Options() { return QString::fromLatin1(kSecOptions); }

// Placements are kept in twips (1/1440 inch), as the settings file always had them.
double TwipsPerPixelX(const QWidget* w) { return 1440.0 / w->logicalDpiX(); }
double TwipsPerPixelY(const QWidget* w) { return 1440.0 / w->logicalDpiY(); }

QString Section() { return QString::fromLatin1(kSecPrincipalInterface); }

// One placement value in pixels, read as a single from the settings. A value that is no
// single or lies beyond any possible window size (a damaged settings file) gives the
// default, rather than a window placed at an undefined point.
int PlacementPixels(const char* key, double defaultTwips, double twipsPerPixel) {
  const auto pixels = [twipsPerPixel](double twips) -> std::optional<int> {
    const double single = static_cast<double>(static_cast<float>(twips));
    if (!std::isfinite(single)) return std::nullopt;
    const double px = std::nearbyint(single / twipsPerPixel);
    if (!(std::fabs(px) <= QWIDGETSIZE_MAX)) return std::nullopt;
    return static_cast<int>(px);
  };
  const double stored = ReadSettingNumber(Section(), QString::fromLatin1(key), defaultTwips);
  return pixels(stored).value_or(*pixels(defaultTwips));
}

/// Runs a command that creates project windows. Running out of memory is told as too
/// many open windows; any other error is told with `what`. Returns false on an error.
bool RunWindowCommand(const QString& what, const std::function<void()>& body) {
  QString outOfMemory;
  try {
    body();
    return true;
  } catch (const std::bad_alloc&) {
    outOfMemory = QStringLiteral("Mémoire insuffisante");
  } catch (const base::Error& e) {
    if (e.Number() != core::kErrOutOfMemory) return ReportErrors(what, [&] { throw; });
    outOfMemory = QString::fromStdString(e.Description()).trimmed();
  } catch (...) {
    return ReportErrors(what, [&] { throw; });
  }
  ShowMessage(outOfMemory + QStringLiteral("\nTrop de feuilles ouvertes"), MsgButtons::Ok, MsgIcon::None);
  return false;
}

// The program's number boxes hold their text in a line box of their own; Cut, Copy and
// Paste act on the box as a whole, through its SelText and Locked.
bool IsNumberBox(const QWidget* w) { return w->inherits("NumBox"); }

QString SelText(const QWidget* control) {
  return IsNumberBox(control) ? control->property("SelText").toString() : controls::SelectedText(control);
}

}  // namespace

// ---- Construction ----------------------------------------------------------------------

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Roulière"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The toolbar is shown and hidden by the View menu only.
  setContextMenuPolicy(Qt::NoContextMenu);

  mdiArea_ = new QMdiArea(this);
  mdiArea_->setObjectName(QStringLiteral("MDIArea"));
  setCentralWidget(mdiArea_);
  // A frame made smaller must not cut a project off: its window follows the area.
  shell::KeepSubWindowsInArea(mdiArea_);

  BuildMenus();
  BuildToolbar();

  setWindowState(Qt::WindowNoState);
  LoadFormStrings(this);
  RestorePlacement();
  mnuModules->menuAction()->setVisible(ReadSettingYes(Options(), QStringLiteral("MenuModules")));

  connect(this, &frmMain::openFilesRequested, this, &frmMain::OpenFiles);
  // A child window that comes or goes changes what the project commands can act on.
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { MenuOpening(); });
}

frmMain::~frmMain() {
  // The children go after this part of the window: none may call back into it.
  mdiArea_->disconnect(this);
  if (frmRapport* preview = Preview()) preview->disconnect(this);
}

QAction* frmMain::AddEntry(QMenu* menu, const char* name, const char* captionId) {
  QAction* a = menu->addAction(QString::fromLatin1(captionId));
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

void frmMain::BuildMenus() {
  // Captions are string-table numbers, replaced when the window loads.
  const auto topMenu = [this](const char* name, const char* captionId) {
    QMenu* m = menuBar()->addMenu(QString::fromLatin1(captionId));
    m->setObjectName(QString::fromLatin1(name));
    connect(m, &QMenu::aboutToShow, this, &frmMain::MenuOpening);
    return m;
  };
  const auto run = [this](QAction* a, void (frmMain::*command)()) {
    connect(a, &QAction::triggered, this, command);
  };

  mnuFile = topMenu("mnuFile", "1000");
  mnuFileNew = AddEntry(mnuFile, "mnuFileNew", "1001");
  mnuFileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  mnuFileNewOpenCoupeType = AddEntry(mnuFile, "mnuFileNewOpenCoupeType", "1012");
  mnuFileNewOpenCoupeType->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  mnuFileOpen = AddEntry(mnuFile, "mnuFileOpen", "1002");
  mnuFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  mnuFileClose = AddEntry(mnuFile, "mnuFileClose", "1003");
  mnuFileClose->setEnabled(false);
  mnuFile->addSeparator();
  mnuFileSave = AddEntry(mnuFile, "mnuFileSave", "1004");
  mnuFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  mnuFileSave->setEnabled(false);
  mnuFileSaveAs = AddEntry(mnuFile, "mnuFileSaveAs", "1005");
  mnuFileSaveAs->setEnabled(false);
  mnuFile->addSeparator();
  mnuFilePrintPreview = AddEntry(mnuFile, "mnuFilePrintPreview", "1007");
  mnuFilePrintPreview->setEnabled(false);
  mnuFilePrint = AddEntry(mnuFile, "mnuFilePrint", "1008");
  mnuFilePrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  mnuFilePrint->setEnabled(false);
  // A project's own windows (the frost chart, the traffic window) save and print their
  // project with the same keys (ProjectForCommand); a dialog that waits for an answer
  // keeps them to itself.
  for (QAction* a : {mnuFileSave, mnuFilePrint}) a->setShortcutContext(Qt::ApplicationShortcut);
  mnuFile->addSeparator();
  mnuFileSelectDB = AddEntry(mnuFile, "mnuFileSelectDB", "1010");
  mnuFileSelectDB->setEnabled(false);
  mnuFile->addSeparator();
  mnuFileExit = AddEntry(mnuFile, "mnuFileExit", "1011");
  run(mnuFileNew, &frmMain::FileNew);
  run(mnuFileNewOpenCoupeType, &frmMain::FileNewOpenCoupeType);
  run(mnuFileOpen, &frmMain::FileOpen);
  run(mnuFileClose, &frmMain::FileClose);
  run(mnuFileSave, &frmMain::FileSave);
  run(mnuFileSaveAs, &frmMain::FileSaveAs);
  run(mnuFilePrintPreview, &frmMain::FilePrintPreview);
  run(mnuFilePrint, &frmMain::FilePrint);
  run(mnuFileSelectDB, &frmMain::FileSelectDB);
  connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);

  // Cut, Copy and Paste carry their keys in their captions only: the focused box handles
  // the keys itself.
  mnuEdit = topMenu("mnuEdit", "1020");
  mnuEdit->menuAction()->setEnabled(false);
  mnuEditCut = AddEntry(mnuEdit, "mnuEditCut", "1021");
  mnuEditCopy = AddEntry(mnuEdit, "mnuEditCopy", "1022");
  mnuEditPaste = AddEntry(mnuEdit, "mnuEditPaste", "1023");
  mnuEdit->addSeparator();
  mnuEditUnitCosts = AddEntry(mnuEdit, "mnuEditUnitCosts", "1024");
  run(mnuEditCut, &frmMain::EditCut);
  run(mnuEditCopy, &frmMain::EditCopy);
  run(mnuEditPaste, &frmMain::EditPaste);
  run(mnuEditUnitCosts, &frmMain::EditUnitCosts);

  mnuView = topMenu("mnuView", "1040");
  mnuViewToolbar = AddEntry(mnuView, "mnuViewToolbar", "1041");
  mnuViewToolbar->setCheckable(true);
  mnuViewToolbar->setChecked(true);
  run(mnuViewToolbar, &frmMain::ViewToolbar);

  mnuModules = topMenu("mnuModules", "1200");
  mnuModules->menuAction()->setEnabled(false);
  connect(mnuModules, &QMenu::aboutToShow, this, &frmMain::ModulesMenuOpening);
  const char* const moduleCaptions[] = {"1201", "1202", "1203"};
  for (int i = 0; i < 3; ++i) {
    QAction* a = AddEntry(mnuModules, "mnuModulesCalcul", moduleCaptions[i]);
    a->setCheckable(true);
    a->setData(i);
    connect(a, &QAction::triggered, this, [this, i] { ModuleEntryChosen(i); });
    mnuModulesCalcul[static_cast<size_t>(i)] = a;
  }

  mnuTools = topMenu("mnuTools", "1070");
  mnuToolsOptions = AddEntry(mnuTools, "mnuToolsOptions", "1071");
  run(mnuToolsOptions, &frmMain::ToolsOptions);

  mnuWindow = topMenu("mnuWindow", "1060");
  mnuWindow->menuAction()->setEnabled(false);
  connect(mnuWindow, &QMenu::aboutToShow, this, &frmMain::WindowMenuOpening);
  mnuWindowCascade = AddEntry(mnuWindow, "mnuWindowCascade", "1061");
  mnuWindowTileHorizontal = AddEntry(mnuWindow, "mnuWindowTileHorizontal", "1062");
  mnuWindowTileVertical = AddEntry(mnuWindow, "mnuWindowTileVertical", "1063");
  mnuWindowArrangeIcons = AddEntry(mnuWindow, "mnuWindowArrangeIcons", "1064");
  run(mnuWindowCascade, &frmMain::WindowCascade);
  run(mnuWindowTileHorizontal, &frmMain::WindowTileHorizontal);
  run(mnuWindowTileVertical, &frmMain::WindowTileVertical);
  run(mnuWindowArrangeIcons, &frmMain::WindowArrangeIcons);

  mnuHelp = topMenu("mnuHelp", "1080");
  mnuHelpUserManual = AddEntry(mnuHelp, "mnuHelpUserManual", "1081");
  mnuHelpUserManual->setShortcut(QKeySequence(Qt::Key_F1));
  mnuHelp->addSeparator();
  mnuHelpAbout = AddEntry(mnuHelp, "mnuHelpAbout", "1084");
  run(mnuHelpUserManual, &frmMain::HelpUserManual);
  run(mnuHelpAbout, &frmMain::HelpAbout);
}

void frmMain::BuildToolbar() {
  tbToolBar = new QToolBar(this);
  tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
  tbToolBar->setMovable(false);
  tbToolBar->setFloatable(false);
  tbToolBar->setIconSize(QSize(24, 24));
  addToolBar(Qt::TopToolBarArea, tbToolBar);

  struct Button {
    const char* key;
    const char* tooltipId;
  };
  // An empty key is a separator.
  const Button buttons[] = {{"New", "1121"},  {"NewOpenCoupeType", "1129"}, {"Open", "1122"}, {"", ""},
                            {"Save", "1123"}, {"", ""},                     {"Print", "1124"}, {"Preview", "1128"},
                            {"", ""},         {"Cut", "1125"},              {"Copy", "1126"},  {"Paste", "1127"},
                            {"", ""},         {"Help", "1081"}};
  for (const Button& b : buttons) {
    if (*b.key == '\0') {
      tbToolBar->addSeparator();
      continue;
    }
    const QString key = QString::fromLatin1(b.key);
    // The caption shows where the toolbar has no room and lists the rest in a menu.
    QAction* a = tbToolBar->addAction(ToolbarIcon(key), QString::fromLatin1(b.tooltipId));
    a->setToolTip(QString::fromLatin1(b.tooltipId));
    a->setData(key);
    a->setObjectName(QStringLiteral("tbToolBar_") + key);
    connect(a, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
  }
  EnableProjectButtons(false);
}

// ---- Placement -------------------------------------------------------------------------

void frmMain::RestorePlacement() {
  const double tx = TwipsPerPixelX(this);
  const double ty = TwipsPerPixelY(this);
  QRect r(PlacementPixels(kMainLeft, 1000, tx), PlacementPixels(kMainTop, 1000, ty),
          PlacementPixels(kMainWidth, 11475, tx), PlacementPixels(kMainHeight, 7770, ty));
  if (r.width() < 100) r.setWidth(100);
  if (r.height() < 100) r.setHeight(100);
  // A placement saved on a screen that is gone would put the window out of sight.
  bool visible = false;
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().intersects(r)) visible = true;
  }
  if (!visible && QGuiApplication::primaryScreen()) {
    r.moveTopLeft(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
  }
  move(r.topLeft());
  resize(r.size());
  // No size saved yet (a first start): the first project shown sizes the frame.
  fitFirstProject_ = ReadSetting(Section(), QString::fromLatin1(kMainWidth), QString()).trimmed().isEmpty() ||
                     ReadSetting(Section(), QString::fromLatin1(kMainHeight), QString()).trimmed().isEmpty();
}

void frmMain::FitFrameToChild(const QSize& child) {
  // The frame grows, within the screen's room, until the child fits in its area; it
  // moves back onto the screen when growing pushed it past an edge.
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect room = s->availableGeometry();
  const QSize chrome = frameGeometry().size() - size();
  const QSize around = size() - mdiArea_->viewport()->size();
  const QSize wanted = size().expandedTo(child + around).boundedTo(room.size() - chrome);
  if (wanted == size()) return;
  resize(wanted);
  QPoint at = pos();
  at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - wanted.width() - chrome.width())));
  at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - wanted.height() - chrome.height())));
  move(at);
}

void frmMain::SavePlacement() {
  // A maximised or minimised window keeps the placement saved before.
  if (isMaximized() || isMinimized() || isFullScreen()) return;
  const QString s = Section();
  const double tx = TwipsPerPixelX(this);
  const double ty = TwipsPerPixelY(this);
  WriteSettingNumber(s, QString::fromLatin1(kMainLeft), std::nearbyint(x() * tx));
  WriteSettingNumber(s, QString::fromLatin1(kMainTop), std::nearbyint(y() * ty));
  WriteSettingNumber(s, QString::fromLatin1(kMainWidth), std::nearbyint(width() * tx));
  WriteSettingNumber(s, QString::fromLatin1(kMainHeight), std::nearbyint(height() * ty));
}

// ---- Child windows ---------------------------------------------------------------------

QMdiSubWindow* frmMain::ActiveChild() const {
  // The current child stays known while another application or a dialog is in front.
  if (QMdiSubWindow* current = mdiArea_->currentSubWindow()) return current;
  // The area can be left without an active child while one is in view (a widget of a
  // child being left took the keyboard, and the area let both go): the child activated
  // last is still the one on top.
  const QList<QMdiSubWindow*> history = mdiArea_->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto it = history.crbegin(); it != history.crend(); ++it) {
    if ((*it)->isVisible()) return *it;
  }
  return nullptr;
}

QList<frmProject*> frmMain::ProjectWindows() const {
  QList<frmProject*> result;
  for (QMdiSubWindow* sub : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
    if (auto* project = qobject_cast<frmProject*>(sub->widget())) result.append(project);
  }
  return result;
}

frmProject* frmMain::ActiveProject() const {
  QMdiSubWindow* sub = ActiveChild();
  return sub ? qobject_cast<frmProject*>(sub->widget()) : nullptr;
}

frmProject* frmMain::ProjectForCommand(const QAction* command) {
  // A window of a project's own in front: the command is for that project.
  if (QWidget* front = QApplication::activeWindow(); front && front != this) {
    for (QWidget* w = front->parentWidget(); w; w = w->parentWidget()) {
      if (auto* owner = qobject_cast<frmProject*>(w)) return owner;
    }
  }
  QMdiSubWindow* sub = ActiveChild();
  auto* project = sub ? qobject_cast<frmProject*>(sub->widget()) : nullptr;
  if (!project) {
    ShowMessage(QStringLiteral("Aucun projet n'est affiché : la commande « %1 » n'a pas été exécutée.")
                    .arg(command->text().remove(QLatin1Char('&')).remove(QStringLiteral("..."))),
                MsgButtons::Ok, MsgIcon::Information);
    return nullptr;
  }
  // A child the area had let go of is made active again, so that the keyboard and the
  // Window menu follow the project the command acts on.
  if (mdiArea_->currentSubWindow() != sub) mdiArea_->setActiveSubWindow(sub);
  return project;
}

frmRapport* frmMain::Preview() const { return frmRapport::Find(mdiArea_); }

frmProject* frmMain::CreateProjectWindow() {
  // The first project window brings the project commands; a preview keeps them as they
  // are until it closes.
  if (ProjectWindows().isEmpty() && !previewing_) {
    EnableProjectMenus(true);
    EnableProjectButtons(true);
  }
  ++windowCounter_;
  beforeNew_ = mdiArea_->currentSubWindow();
  beforeNewMaximised_ = beforeNew_ && beforeNew_->isMaximized();
  auto* window = new frmProject;
  window->setProjectId(windowCounter_);
  QMdiSubWindow* sub = mdiArea_->addSubWindow(window);
  window->show();
  FitNewChild(sub, window->FormScroll->widget() ? window->FormScroll->widget()->size() : QSize());
  return window;
}

void frmMain::FitNewChild(QMdiSubWindow* sub, const QSize& contents) {
  // The whole editor when the frame has room for it, else as much of it as fits from
  // where the area placed the window.
  // A window the area opened maximised (the others are) fills the area as they do.
  if (!sub || contents.isEmpty() || sub->isMaximized()) return;
  const QSize frame = sub->size() - sub->contentsRect().size();
  if (fitFirstProject_) {
    fitFirstProject_ = false;
    FitFrameToChild(contents + frame);
    // A screen too small for the whole editor even so: the project takes the whole area,
    // without a title bar of its own, and the frame's title names it.
    const QSize area = mdiArea_->viewport()->size();
    if (contents.width() + frame.width() > area.width() || contents.height() + frame.height() > area.height()) {
      sub->showMaximized();
      return;
    }
  }
  const QSize area = mdiArea_->viewport()->size();
  QSize room = area - QSize(sub->x(), sub->y());
  if (room.width() < area.width() / 2 || room.height() < area.height() / 2) {
    sub->move(0, 0);
    room = area;
  }
  sub->resize((contents + frame).boundedTo(room));
}

void frmMain::Discard(frmProject* window) {
  // The window just created, whichever child is active by now. It holds no project, so
  // there is nothing to ask about; it goes at once.
  if (!window) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  if (!sub) {
    delete window;
    return;
  }
  delete sub;
  // The child active before comes back as it was: the area restored a maximised one
  // when it maximised the new window in its place.
  if (!beforeNew_ || beforeNew_ == sub) return;
  if (beforeNewMaximised_ && !beforeNew_->isMaximized()) beforeNew_->showMaximized();
  mdiArea_->setActiveSubWindow(beforeNew_);
}

void frmMain::OpenFiles(const QStringList& files) {
  if (files.isEmpty()) {
    FileNew();
    return;
  }
  // A path that does not exist has no long form: its window asks for a file.
  for (const QString& file : files) {
    RunWindowCommand(QStringLiteral("Le projet n'a pu être ouvert."),
                     [&] { OpenProjectFile(LongPathName(file), QStringLiteral("LastFilePath")); });
  }
}

frmProject* frmMain::ProjectWindowOf(const QString& path, const frmProject* except) const {
  for (frmProject* w : ProjectWindows()) {
    if (w != except && SameFilePath(w->FileName(), path)) return w;
  }
  return nullptr;
}

void frmMain::BringToFront(frmProject* window) {
  auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  if (!sub) return;
  if (sub->isMinimized()) sub->showNormal();
  mdiArea_->setActiveSubWindow(sub);
}

void frmMain::OpenProjectFile(const QString& path, const QString& key) {
  // A file already open is shown in its window: two windows on one file would each save
  // over the other's edits.
  if (frmProject* open = ProjectWindowOf(path)) {
    BringToFront(open);
    return;
  }
  QPointer<frmProject> window = CreateProjectWindow();
  try {
    QCoreApplication::processEvents();
    if (!window) return;
    if (!window->FileLoad(path)) {
      Discard(window);
      return;
    }
    // The window asked for the file itself (the path given did not exist).
    if (frmProject* open = ProjectWindowOf(window->FileName(), window)) {
      Discard(window);
      BringToFront(open);
      return;
    }
  } catch (...) {
    Discard(window);
    throw;
  }
  if (!key.isEmpty() && FileExists(path)) WriteSetting(Options(), key, FolderOfPath(path));
  RecentFiles().AddNewItem(path);
}

void frmMain::OpenWithDialog(const QString& title, const QString& key) {
  QString folder = ReadSetting(Options(), key);
  const QString path = BrowseForFile(LoadResString(50103) + QStringLiteral(" (*.rou)|*.rou"), folder, QString(),
                                     title, false, false);
  if (path.isEmpty() || !FileExists(path)) return;
  RunWindowCommand(QStringLiteral("Le projet n'a pu être ouvert."), [&] { OpenProjectFile(path, key); });
  CheckForWin98();
}

void frmMain::CheckForWin98() {
  // The number of open windows was limited on one old platform only; this one has no
  // such limit.
}

// ---- File menu -------------------------------------------------------------------------

void frmMain::FileNew() {
  RunWindowCommand(QStringLiteral("Le nouveau projet n'a pu être créé."), [this] {
    QPointer<frmProject> window = CreateProjectWindow();
    try {
      QCoreApplication::processEvents();
      if (window && !window->NewProject()) Discard(window);
    } catch (...) {
      Discard(window);
      throw;
    }
  });
  CheckForWin98();
}

void frmMain::FileOpen() { OpenWithDialog(LoadResString(50102), QStringLiteral("LastFilePath")); }

void frmMain::FileNewOpenCoupeType() {
  OpenWithDialog(LoadResString(50102) + QStringLiteral(" (Coupe type d'intervention)"),
                 QStringLiteral("CoupesTypesPath"));
}

void frmMain::FileClose() {
  ReportErrors(QStringLiteral("La fenêtre n'a pu être fermée."), [this] {
    if (previewing_) {
      // The preview goes with its report: a window left on a report let go would show
      // nothing and print nothing.
      if (frmRapport* preview = Preview()) preview->close();
    } else if (frmProject* project = ProjectForCommand(mnuFileClose)) {
      project->parentWidget()->close();  // a modified project asks first
    }
  });
  CheckForWin98();
}

void frmMain::FileSave() {
  ReportErrors(QStringLiteral("Le projet n'a pu être enregistré."), [this] {
    if (frmProject* project = ProjectForCommand(mnuFileSave)) project->FileSave();
  });
}

void frmMain::FileSaveAs() {
  ReportErrors(QStringLiteral("Le projet n'a pu être enregistré."), [this] {
    if (frmProject* project = ProjectForCommand(mnuFileSaveAs)) project->FileSaveAs();
  });
}

void frmMain::FilePrint() {
  ReportErrors(QStringLiteral("Le rapport n'a pu être imprimé."), [this] {
    if (previewing_) {
      // The report shown is printed as it is: the report database is not filled again.
      if (frmRapport* preview = Preview()) preview->PrintReport();
      return;
    }
    if (frmProject* project = ProjectForCommand(mnuFilePrint)) project->PrintReport();
  });
}

void frmMain::FilePrintPreview() {
  ReportErrors(QStringLiteral("L'aperçu du rapport n'a pu être affiché."), [this] {
    if (previewing_) return;
    frmProject* project = ProjectForCommand(mnuFilePrintPreview);
    if (!project) return;
    // A report that cannot be filled or laid out has been reported: no preview of
    // whatever the report database held before.
    if (!project->FilePrint()) return;
    const std::optional<report::ReportContent> content = report::LoadReport(project->windowTitle());
    if (!content) return;
    frmRapport* preview = frmRapport::Open(mdiArea_);
    preview->ShowReport(*content);
    connect(preview, &frmRapport::FormClose, this, &frmMain::PreviewClosed, Qt::UniqueConnection);
    previewedProject_ = project;
    tbToolBar->hide();
    SetReportPreviewMode(true);
  });
}

void frmMain::PreviewClosed() {
  // The project previewed is the one the user goes back to, not whichever window the
  // document area activated as the preview went: the next Ctrl+S or key goes to it. The
  // preview's window may still be closing (closed by its own box), and the area would
  // then activate another once it is gone: the project is brought back then too.
  const QPointer<frmProject> project = previewedProject_;
  const auto bringBack = [this, project] {
    auto* sub = project ? qobject_cast<QMdiSubWindow*>(project->parentWidget()) : nullptr;
    if (sub && mdiArea_->subWindowList().contains(sub)) mdiArea_->setActiveSubWindow(sub);
  };
  bringBack();
  QTimer::singleShot(0, this, bringBack);
  previewedProject_ = nullptr;
  SetReportPreviewMode(false);
  if (mnuViewToolbar->isChecked()) tbToolBar->show();
  // The project commands follow the windows left open.
  MenuOpening();
}

void frmMain::FileSelectDB() {
  bool chosen = false;
  ReportErrors(QStringLiteral("La base de données n'a pu être changée."), [&] {
    frmProject* project = ProjectForCommand(mnuFileSelectDB);
    if (!project || !project->SelectNewDB()) return;
    chosen = true;
    // The project on the old database goes (a modified one asks first); the next new
    // project opens the database chosen.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(project->parentWidget())) sub->close();
  });
  if (chosen) FileNew();
}

// ---- Edit menu -------------------------------------------------------------------------

QWidget* frmMain::ActiveControl() const {
  QMdiSubWindow* sub = ActiveChild();
  if (!sub || !sub->widget()) return nullptr;
  QWidget* focus = sub->widget()->focusWidget();
  for (QWidget* w = focus; w && w != sub; w = w->parentWidget()) {
    if (IsNumberBox(w)) return w;
  }
  return focus;
}

namespace {

bool IsTextControl(QWidget* control) {
  if (!control) return false;
  if (IsNumberBox(control)) return true;
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->isEditable();
  // Whatever the shared selection helpers can read from.
  return control->inherits("QLineEdit") || control->inherits("QTextEdit") || control->inherits("QPlainTextEdit") ||
         control->inherits("QAbstractSpinBox");
}

bool Locked(const QWidget* control) {
  if (IsNumberBox(control)) return control->property("Locked").toBool();
  return control->property("readOnly").toBool();
}

}  // namespace

void frmMain::EditCut() {
  ReportErrors(QStringLiteral("Le texte n'a pu être coupé."), [this] {
    QWidget* control = ActiveControl();
    if (!IsTextControl(control)) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(SelText(control));
    if (Locked(control)) return;
    if (IsNumberBox(control)) {
      control->setProperty("SelText", QString());
    } else {
      controls::ReplaceSelectedText(control, QString());
    }
  });
}

void frmMain::EditCopy() {
  ReportErrors(QStringLiteral("Le texte n'a pu être copié."), [this] {
    QWidget* control = ActiveControl();
    if (!IsTextControl(control)) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(SelText(control));
  });
}

void frmMain::EditPaste() {
  ReportErrors(QStringLiteral("Le texte n'a pu être collé."), [this] {
    QWidget* control = ActiveControl();
    if (!IsTextControl(control) || Locked(control)) return;
    const QString text = QGuiApplication::clipboard()->text();
    if (IsNumberBox(control)) {
      control->setProperty("SelText", text);
    } else {
      controls::ReplaceSelectedText(control, text);
    }
  });
}

void frmMain::EditUnitCosts() {
  ReportErrors(QStringLiteral("La grille des coûts unitaires n'a pu être ouverte."), [this] {
    if (frmEditDataDB* grid = frmEditDataDB::Open(this)) grid->show();
  });
}

// ---- View, Modules, Tools --------------------------------------------------------------

void frmMain::ViewToolbar() { tbToolBar->setVisible(mnuViewToolbar->isChecked()); }

void frmMain::ModuleEntryChosen(int index) {
  // The entry has its new check mark already.
  const bool on = mnuModulesCalcul[static_cast<size_t>(index)]->isChecked();
  ReportErrors(QStringLiteral("Le module n'a pu être activé ou désactivé."), [&] {
    if (frmProject* project = ActiveProject()) project->SetModuleActivation(static_cast<std::int16_t>(index), on);
  });
}

void frmMain::ToolsOptions() {
  ReportErrors(QStringLiteral("Les options n'ont pu être affichées."), [this] {
    // The level is re-read whatever the answer: the settings file may have been edited.
    frmOptions::Run(this, [this] {
      ReportErrors(QStringLiteral("Le niveau d'expertise n'a pu être appliqué au projet."), [this] {
        if (frmProject* project = ActiveProject()) project->SetUserLevel();
      });
    });
  });
}

// ---- Window menu -----------------------------------------------------------------------

void frmMain::WindowCascade() { shell::CascadeSubWindows(mdiArea_); }

void frmMain::WindowTileHorizontal() { shell::TileSubWindows(mdiArea_, Qt::Horizontal); }

void frmMain::WindowTileVertical() { shell::TileSubWindows(mdiArea_, Qt::Vertical); }

void frmMain::WindowArrangeIcons() { shell::ArrangeMinimizedSubWindows(mdiArea_); }

void frmMain::WindowMenuOpening() {
  for (QAction* a : windowListEntries_) {
    mnuWindow->removeAction(a);
    a->deleteLater();
  }
  windowListEntries_.clear();
  const QList<QMdiSubWindow*> children = mdiArea_->subWindowList(QMdiArea::CreationOrder);
  if (children.isEmpty()) return;
  windowListEntries_.append(mnuWindow->addSeparator());
  QMdiSubWindow* current = ActiveChild();
  int number = 0;
  for (QMdiSubWindow* sub : children) {
    ++number;
    QString caption = sub->windowTitle();
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* a = mnuWindow->addAction(number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(caption)
                                                  : QStringLiteral("%1 %2").arg(number).arg(caption));
    a->setCheckable(true);
    a->setChecked(sub == current);
    QPointer<QMdiSubWindow> target = sub;
    connect(a, &QAction::triggered, this, [this, target] {
      if (!target) return;
      if (target->isMinimized()) target->showNormal();
      mdiArea_->setActiveSubWindow(target);
    });
    windowListEntries_.append(a);
  }
}

// ---- Help ------------------------------------------------------------------------------

void frmMain::HelpUserManual() {
  ReportErrors(QStringLiteral("Le guide de l'utilisateur n'a pu être ouvert."), [] {
    OpenPdfDocument(ProgramFolder() + QLatin1Char('/') +
                    ReadSetting(QString::fromLatin1(kSecManuel), QStringLiteral("Manuel")));
  });
}

void frmMain::HelpAbout() {
  frmAbout about(this);
  about.exec();
}

// ---- Toolbar ---------------------------------------------------------------------------

QAction* frmMain::ToolbarButton(int position) const {
  const QList<QAction*> actions = tbToolBar->actions();
  return position >= 1 && position <= actions.size() ? actions[position - 1] : nullptr;
}

QAction* frmMain::ToolbarButton(const QString& key) const {
  for (QAction* a : tbToolBar->actions()) {
    if (!a->isSeparator() && a->data().toString().compare(key, Qt::CaseInsensitive) == 0) return a;
  }
  return nullptr;
}

void frmMain::tbToolBar_ButtonClick(const QString& key) {
  const QString k = key.toLower();
  const bool projects = !ProjectWindows().isEmpty();
  if (k == QLatin1String("new")) {
    FileNew();
  } else if (k == QLatin1String("newopencoupetype")) {
    FileNewOpenCoupeType();
  } else if (k == QLatin1String("open")) {
    FileOpen();
  } else if (k == QLatin1String("help")) {
    HelpUserManual();
  } else if (projects) {
    // These act on a project window only.
    if (k == QLatin1String("save")) FileSave();
    else if (k == QLatin1String("print")) FilePrint();
    else if (k == QLatin1String("preview")) FilePrintPreview();
    else if (k == QLatin1String("cut")) EditCut();
    else if (k == QLatin1String("copy")) EditCopy();
    else if (k == QLatin1String("paste")) EditPaste();
  }
  if (ProjectWindows().isEmpty() && !previewing_) {
    EnableProjectMenus(false);
    EnableProjectButtons(false);
  }
}

// ---- Menu and button states ------------------------------------------------------------

void frmMain::MenuOpening() {
  if (previewing_) return;
  const bool projects = !ProjectWindows().isEmpty();
  EnableProjectMenus(projects);
  EnableProjectButtons(projects);
}

void frmMain::ModulesMenuOpening() {
  if (previewing_) return;
  ReportErrors(QStringLiteral("Les modules du projet n'ont pu être lus."), [this] {
    frmProject* project = ActiveProject();
    if (!project) return;
    const int count = std::min<int>(project->GetNbModules(), static_cast<int>(mnuModulesCalcul.size()));
    for (int i = 0; i < count; ++i)
      mnuModulesCalcul[static_cast<size_t>(i)]->setChecked(project->GetModuleActivation(static_cast<std::int16_t>(i)));
  });
}

void frmMain::EnableProjectMenus(bool b) {
  for (QAction* a : {mnuFileClose, mnuFileSave, mnuFileSaveAs, mnuFilePrintPreview, mnuFilePrint, mnuFileSelectDB})
    a->setEnabled(b);
  for (QMenu* m : {mnuEdit, mnuModules, mnuWindow}) m->menuAction()->setEnabled(b);
  for (QMenu* m : {mnuView, mnuTools}) m->menuAction()->setEnabled(true);
}

void frmMain::EnableProjectButtons(bool b) {
  for (int position : {5, 7, 8, 10, 11, 12}) ToolbarButton(position)->setEnabled(b);
}

void frmMain::SetReportPreviewMode(bool b) {
  previewing_ = b;
  mnuFileClose->setEnabled(b);
  mnuFilePrint->setEnabled(b);
  // A typical section opens as Open does: it waits for the preview like Open.
  for (QAction* a : {mnuFileNew, mnuFileNewOpenCoupeType, mnuFileOpen, mnuFileSave, mnuFileSaveAs,
                     mnuFilePrintPreview, mnuFileSelectDB})
    a->setEnabled(!b);
  for (QMenu* m : {mnuEdit, mnuView, mnuModules, mnuTools, mnuWindow}) m->menuAction()->setEnabled(!b);
}

// ---- Closing ---------------------------------------------------------------------------

void frmMain::closeEvent(QCloseEvent* event) {
  // The preview first, then every window in turn; each project asks about its unsaved
  // changes, and a Cancel keeps it, the windows not asked yet and the frame open.
  if (frmRapport* preview = Preview()) preview->close();
  // The program's other windows (the unit-cost grids) take their typing before any
  // project is asked about: a value refused there keeps everything open.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->isWindow() && w->isVisible() && !controls::CommitPendingEntries(w)) {
      event->ignore();
      return;
    }
  }
  for (QMdiSubWindow* sub : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
    if (!sub->close()) {
      event->ignore();
      return;
    }
  }
  // The program's other windows (the unit-cost grids) keep their placements.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->isWindow() && w->isVisible()) w->close();
  }
  SavePlacement();
  DropProjectTempTables();
  event->accept();
}

void frmMain::DropProjectTempTables() {
  // A project's working tables live only on its own connection; these are leftovers a
  // file may hold from elsewhere. Whatever cannot be opened or dropped is skipped.
  try {
    QString path = ReadSetting(Options(), QStringLiteral("CurrentDBPath"), QString());
    if (path.isEmpty()) path = ReadSetting(Options(), QStringLiteral("DefaultDBPath"));
    const core::Connection catalog = core::OpenCatalog(core::ProjectDatabasePath(path));
    for (std::int32_t i = 1; i <= kSweptWindows; ++i) {
      for (const char* master : {"Materiaux", "ObjectifsRoute", "ObjectifsTrafic", "ClassesVL"})
        core::DeleteTable(catalog, core::WorkingTableName(QString::fromLatin1(master), i));
    }
  } catch (...) {
    // No database to clean.
  }
}

// ---- Start-up --------------------------------------------------------------------------

void frmMain::OpenCommandLineFiles(const QStringList& files) { Q_EMIT openFilesRequested(files); }

StartupWindows MainWindowStartupHooks() {
  // The frame deletes itself when closed; the guard tells the hooks it is gone.
  auto main = std::make_shared<QPointer<frmMain>>();
  StartupWindows hooks;
  hooks.showMainWindow = [main](const QStringList& files) {
    *main = new frmMain;
    (*main)->show();
    // The frame on screen before the first project is built: a project window with all
    // its panels takes several times as long as the frame, and the user sees the program
    // start meanwhile.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (*main) (*main)->OpenCommandLineFiles(files);
  };
  hooks.showAboutBox = [main] {
    frmAbout about(main->data());
    about.exec();
  };
  hooks.openFiles = [main](const QStringList& files) {
    if (!*main) return;
    frmMain* w = main->data();
    if (w->isMinimized()) w->showNormal();
    w->raise();
    w->activateWindow();
    w->OpenCommandLineFiles(files);
  };
  return hooks;
}
