#include "shell/frm_rapport.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewWidget>

#include <algorithm>
#include <cmath>
#include <exception>

#include <base/error.h>

#include "core/user_messages.h"

namespace {

// The viewer keeps these margins inside the window, in twips (1/1440 inch), measured on
// the window's outer size as the window was designed; it never becomes smaller than
// kMinimumTwips either way.
constexpr double kHeightMarginTwips = 700.0;
constexpr double kWidthMarginTwips = 100.0;
constexpr double kMinimumTwips = 100.0;

}  // namespace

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
    // A page must be readable at once: the window opens over the whole document area.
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
  setWindowTitle(QStringLiteral("Form1"));
  CRViewer = new QPrintPreviewWidget(&printer_, this);
  CRViewer->setObjectName(QStringLiteral("CRViewer"));
  CRViewer->setZoomMode(QPrintPreviewWidget::FitToWidth);
  connect(CRViewer, &QPrintPreviewWidget::paintRequested, this, &frmRapport::PaintPages);
}

void frmRapport::ShowReport(report::ReportContent content) {
  content_ = std::move(content);
  CRViewer->updatePreview();
  CRViewer->fitToWidth();
  CRViewer->setCurrentPage(1);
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
  CRViewer->setGeometry(0, 0, width, height);
  if (page > 0) CRViewer->setCurrentPage(page);
}
