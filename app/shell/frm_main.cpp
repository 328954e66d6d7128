#include "shell/frm_main.h"

#include <cmath>
#include <optional>

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

#include "core/settings.h"
#include "core/strings.h"
#include "shell/frm_about.h"

namespace {

const char* const kMainLeft = "MainLeft";
const char* const kMainTop = "MainTop";
const char* const kMainWidth = "MainWidth";
const char* const kMainHeight = "MainHeight";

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

}  // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Roulière"));
  setAttribute(Qt::WA_DeleteOnClose);

  mdiArea_ = new QMdiArea(this);
  mdiArea_->setObjectName(QStringLiteral("MDIArea"));
  setCentralWidget(mdiArea_);

  // Captions are string-table numbers, replaced below.
  mnuFile = menuBar()->addMenu(QStringLiteral("1000"));
  mnuFile->setObjectName(QStringLiteral("mnuFile"));
  mnuFileExit = mnuFile->addAction(QStringLiteral("1011"));
  mnuFileExit->setObjectName(QStringLiteral("mnuFileExit"));
  connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);

  mnuHelp = menuBar()->addMenu(QStringLiteral("1080"));
  mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
  mnuHelpAbout = mnuHelp->addAction(QStringLiteral("1084"));
  mnuHelpAbout->setObjectName(QStringLiteral("mnuHelpAbout"));
  connect(mnuHelpAbout, &QAction::triggered, this, &frmMain::ShowAbout);

  setWindowState(Qt::WindowNoState);
  LoadFormStrings(this);
  RestorePlacement();
}

void frmMain::OpenCommandLineFiles(const QStringList& files) { Q_EMIT openFilesRequested(files); }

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

void frmMain::closeEvent(QCloseEvent* event) {
  // Every child asks its own question first; one that refuses keeps the frame open.
  mdiArea_->closeAllSubWindows();
  if (!mdiArea_->subWindowList().isEmpty()) {
    event->ignore();
    return;
  }
  SavePlacement();
  event->accept();
}

void frmMain::ShowAbout() {
  frmAbout about(this);
  about.exec();
}

StartupWindows MainWindowStartupHooks() {
  // The frame deletes itself when closed; the guard tells the hooks it is gone.
  auto main = std::make_shared<QPointer<frmMain>>();
  StartupWindows hooks;
  hooks.showMainWindow = [main](const QStringList& files) {
    *main = new frmMain;
    (*main)->show();
    (*main)->OpenCommandLineFiles(files);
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
