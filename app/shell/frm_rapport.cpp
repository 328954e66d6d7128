#include "shell/frm_rapport.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

#include <base/error.h>

#include "core/storage/user_messages.h"
#include "shell/toolbar_icons.h"

namespace {

// The viewer keeps these margins inside the window, in twips (1/1440 inch), measured on
// the window's outer size as the window was designed; it never becomes smaller than
// kMinimumTwips either way.
constexpr double kHeightMarginTwips = 700.0;
constexpr double kWidthMarginTwips = 100.0;
constexpr double kMinimumTwips = 100.0;

/// One zoom step of the toolbar's buttons.
constexpr qreal kZoomStep = 1.25;

// The desktop theme's icon when it has one, else the one Qt's print support carries.
QIcon ViewerIcon(const char* name) {
  const QString n = QString::fromLatin1(name);
  QIcon icon = QIcon::fromTheme(n);
  if (!icon.isNull()) return icon;
  const QString prefix = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/");
  icon.addFile(prefix + n + QStringLiteral("-24.png"), QSize(24, 24));
  icon.addFile(prefix + n + QStringLiteral("-32.png"), QSize(32, 32));
  return icon;
}

}  // namespace

QString frmRapport::Title(const QString& project) {
  const QString caption = QStringLiteral("Aperçu avant impression");
  return project.isEmpty() ? caption : caption + QStringLiteral(" - ") + project;
}

frmRapport* frmRapport::Find(const QMdiArea* area) {
  if (!area) return nullptr;
  for (QMdiSubWindow* sub : area->subWindowList())
    if (auto* preview = qobject_cast<frmRapport*>(sub->widget())) return preview;
  return nullptr;
}

frmRapport* frmRapport::Open(QMdiArea* area) {
  frmRapport* preview = Find(area);
  if (!preview) {
    preview = new frmRapport;
    QMdiSubWindow* sub = area->addSubWindow(preview, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(preview->windowTitle());
    // The viewer is sized on the window's outer size, which changes after the contents'.
    sub->installEventFilter(preview);
    // A page must be readable at once: the window opens over the whole document area,
    // from its corner rather than where the next cascaded window would go.
    sub->move(0, 0);
    sub->resize(area->viewport()->size().expandedTo(QSize(400, 300)));
  }
  QWidget* window = preview->parentWidget() ? preview->parentWidget() : preview;
  window->show();
  preview->show();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) area->setActiveSubWindow(sub);
  return preview;
}

frmRapport::frmRapport(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmRapport"));
  setWindowTitle(Title(QString()));
  Viewer = new QWidget(this);
  Viewer->setObjectName(QStringLiteral("Viewer"));
  CRViewer = new QPrintPreviewWidget(&printer_, Viewer);
  CRViewer->setObjectName(QStringLiteral("CRViewer"));
  CRViewer->setZoomMode(QPrintPreviewWidget::FitToWidth);
  connect(CRViewer, &QPrintPreviewWidget::paintRequested, this, &frmRapport::PaintPages);
  BuildToolbar();
  auto* layout = new QVBoxLayout(Viewer);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tbViewer);
  layout->addWidget(CRViewer, 1);
  connect(CRViewer, &QPrintPreviewWidget::previewChanged, this, &frmRapport::UpdatePaging);
  UpdatePaging();
}

void frmRapport::BuildToolbar() {
  tbViewer = new QToolBar(Viewer);
  tbViewer->setObjectName(QStringLiteral("tbViewer"));
  tbViewer->setIconSize(QSize(24, 24));
  const auto add = [this](const char* name, const QIcon& icon, const QString& text, auto slot) {
    QAction* a = tbViewer->addAction(icon, text);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(text);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  actZoomIn = add("actZoomIn", ViewerIcon("zoom-in"), QStringLiteral("Zoom avant"), [this] { CRViewer->zoomIn(kZoomStep); });
  actZoomOut =
      add("actZoomOut", ViewerIcon("zoom-out"), QStringLiteral("Zoom arrière"), [this] { CRViewer->zoomOut(kZoomStep); });
  actFitWidth = add("actFitWidth", ViewerIcon("zoom-fit-width"), QStringLiteral("Ajuster à la largeur"),
                    [this] { CRViewer->fitToWidth(); });
  actFitPage =
      add("actFitPage", ViewerIcon("zoom-fit-page"), QStringLiteral("Page entière"), [this] { CRViewer->fitInView(); });
  tbViewer->addSeparator();
  actFirstPage = add("actFirstPage", ViewerIcon("go-first"), QStringLiteral("Première page"),
                     [this] { CRViewer->setCurrentPage(1);; UpdatePaging(); });
  actPreviousPage = add("actPreviousPage", ViewerIcon("go-previous"), QStringLiteral("Page précédente"),
                        [this] { CRViewer->setCurrentPage(CRViewer->currentPage() - 1);; UpdatePaging(); });
  lblPage = new QLabel(tbViewer);
  lblPage->setObjectName(QStringLiteral("lblPage"));
  lblPage->setAlignment(Qt::AlignCenter);
  lblPage->setContentsMargins(8, 0, 8, 0);
  tbViewer->addWidget(lblPage);
  actNextPage = add("actNextPage", ViewerIcon("go-next"), QStringLiteral("Page suivante"),
                    [this] { CRViewer->setCurrentPage(CRViewer->currentPage() + 1);; UpdatePaging(); });
  actLastPage = add("actLastPage", ViewerIcon("go-last"), QStringLiteral("Dernière page"),
                    [this] { CRViewer->setCurrentPage(CRViewer->pageCount());; UpdatePaging(); });
  tbViewer->addSeparator();
  actPrint = add("actPrint", ToolbarIcon(QStringLiteral("Print")), QStringLiteral("Imprimer..."), [this] { PrintReport(); });
  actClose = add("actClose", QIcon(), QStringLiteral("Fermer"), [this] { close(); });
  // Printing and closing are what a reader looks for: their words show.
  for (QAction* a : {actPrint, actClose}) {
    if (auto* button = qobject_cast<QToolButton*>(tbViewer->widgetForAction(a)))
      button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  }
}

void frmRapport::UpdatePaging() {
  const int count = CRViewer->pageCount();
  const int page = count > 0 ? CRViewer->currentPage() : 0;
  lblPage->setText(QStringLiteral("page %1 / %2").arg(page).arg(count));
  actFirstPage->setEnabled(page > 1);
  actPreviousPage->setEnabled(page > 1);
  actNextPage->setEnabled(page < count);
  actLastPage->setEnabled(page < count);
  actPrint->setEnabled(count > 0);
}

void frmRapport::ShowReport(report::ReportContent content) {
  content_ = std::move(content);
  setWindowTitle(Title(content_.title));
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setWindowTitle(windowTitle());
  CRViewer->updatePreview();
  CRViewer->fitToWidth();
  CRViewer->setCurrentPage(1);
  UpdatePaging();
}

report::PrintOutcome frmRapport::PrintReport() { return report::PrintReport(content_, this); }

void frmRapport::PaintPages(QPrinter* printer) {
  // Called by the viewer from its own event handling: nothing may escape.
  try {
    report::PaintReport(content_, printer);
  } catch (const base::Error& e) {
    ShowMessage(QString::fromStdString(e.Description()), MsgButtons::Ok, MsgIcon::Critical);
  } catch (const std::exception& e) {
    ShowMessage(QStringLiteral("L'aperçu a échoué.\n") + QString::fromLocal8Bit(e.what()), MsgButtons::Ok,
                MsgIcon::Critical);
  }
}

void frmRapport::closeEvent(QCloseEvent* event) {
  event->accept();
  if (closed_) return;
  closed_ = true;
  // Closing the preview closes its child window too, whichever was closed first.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
  Q_EMIT FormClose();
}

bool frmRapport::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) PlaceViewer();
  return QWidget::eventFilter(watched, event);
}

void frmRapport::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceViewer();
}

void frmRapport::PlaceViewer() {
  const QWidget* window = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
  const QSize outer = window == this ? frameGeometry().size() : window->size();
  const auto pixels = [](double twips, int dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); };
  const int minWidth = pixels(kMinimumTwips, logicalDpiX());
  const int minHeight = pixels(kMinimumTwips, logicalDpiY());
  const int width = std::max(outer.width() - pixels(kWidthMarginTwips, logicalDpiX()), minWidth);
  const int height = std::max(outer.height() - pixels(kHeightMarginTwips, logicalDpiY()), minHeight);
  // A new size refits the pages to the width: stay on the page being read.
  const int page = CRViewer->currentPage();
  Viewer->setGeometry(0, 0, width, height);
  if (page > 0) CRViewer->setCurrentPage(page);
}
