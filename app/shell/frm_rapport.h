#pragma once
// The report preview: a child window of the main window's document area holding a print
// preview of the report, one at a time.
//
// The main window's use:
//   Preview:  if (!project->FilePrint()) return;            // fills the report database
//             auto content = report::LoadReport(projectName); if (!content) return;
//             frmRapport* preview = frmRapport::Open(MdiArea());
//             preview->ShowReport(*content);
//             connect(preview, &frmRapport::FormClose, ...)  // leave preview mode
//             hide the toolbar, SetReportPreviewMode(true)
//   Print while previewing: frmRapport::Find(MdiArea())->PrintReport()
//   Close while previewing: frmRapport::Find(MdiArea())->close()

#include <QPrinter>
#include <QWidget>

#include "report/report_printing.h"
#include "report/report_renderer.h"

class QAction;
class QLabel;
class QMdiArea;
class QPrintPreviewWidget;
class QToolBar;

class frmRapport : public QWidget {
  Q_OBJECT

 public:
  /// The preview window of `area`: the one already open, else a new one added to the area
  /// as a child window without a minimise button. It is shown and made active.
  static frmRapport* Open(QMdiArea* area);
  /// The preview window open in `area`, or null.
  static frmRapport* Find(const QMdiArea* area);

  explicit frmRapport(QWidget* parent = nullptr);

  /// Shows `content` in the viewer, fitted to the window's width, on its first page; the
  /// window is titled with the report's project.
  void ShowReport(report::ReportContent content);
  /// The report shown.
  const report::ReportContent& Report() const { return content_; }
  /// Prints the report shown, through the print dialog; the report database is not read
  /// again. Never raises.
  report::PrintOutcome PrintReport();

  /// The viewer: its toolbar over the pages, sized on the window.
  QWidget* Viewer = nullptr;
  /// The pages.
  QPrintPreviewWidget* CRViewer = nullptr;

  /// The viewer's toolbar: zoom, paging, print and close.
  QToolBar* tbViewer = nullptr;
  QAction* actZoomIn = nullptr;
  QAction* actZoomOut = nullptr;
  QAction* actFitWidth = nullptr;
  QAction* actFitPage = nullptr;
  QAction* actFirstPage = nullptr;
  QAction* actPreviousPage = nullptr;
  QAction* actNextPage = nullptr;
  QAction* actLastPage = nullptr;
  QAction* actPrint = nullptr;
  QAction* actClose = nullptr;
  /// "page n / N".
  QLabel* lblPage = nullptr;

  /// The window's title for the report of `project`.
  static QString Title(const QString& project);

 Q_SIGNALS:
  /// The window closes; raised once.
  void FormClose();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PaintPages(QPrinter* printer);
  void PlaceViewer();
  void BuildToolbar();
  /// The page label and the paging buttons follow the page shown.
  void UpdatePaging();

  QPrinter printer_{QPrinter::HighResolution};
  report::ReportContent content_;
  bool closed_ = false;
};
