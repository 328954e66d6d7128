// Printing a report through the print dialog, and the preview window in the main window's
// document area.
#include "shell/frm_rapport.h"

#include <QApplication>
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include "app/report/report_fixture.h"
#include "report/report_printing.h"
#include "support/screens.h"

namespace {

using test_report::ReportFixture;

// Replaces the print dialog with a handler for each test. The handler counts the calls and records
// what the printer was set to before the dialog. It answers through answer_, and TearDown puts the
// previous handler back.
class ReportPrinting : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    // The report's numbers are checked in French Canadian form, with a comma for decimals, as in
    // the 32,18 looked for in PrintsEveryPageOrThoseChosen.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    FillProject();
    // Dereferenced without a check, so FillProject must have left a report named A20-Levis that
    // loads.
    content_ = *report::LoadReport("A20-Levis");
    // With no answer_ set, the handler returns false, which PrintReport reports as Cancelled.
    // Tests that print set answer_ through PrintTo first.
    previousDialog_ = report::setPrintDialogHandler([this](QPrinter& printer, int pages, QWidget*) {
      ++dialogs_;
      seen_ = {printer.copyCount(), printer.collateCopies(), printer.printRange(), printer.fromPage(),
               printer.toPage(), pages};
      return answer_ ? answer_(printer) : false;
    });
  }
  void TearDown() override {
    // Restored before the base TearDown, so later tests do not keep a handler that points at this
    // destroyed fixture.
    report::setPrintDialogHandler(previousDialog_);
    ReportFixture::TearDown();
  }

  // The dialog's answer: print to this PDF file.
  void PrintTo(const QString& path, int from = 0, int to = 0) {
    // Captures by value, so the answer outlives the call. A from of 0 keeps the printer's own
    // range. For example, PrintTo(some, 2, 3) sets a page range of 2 to 3, which gives a PDF of
    // two pages.
    answer_ = [path, from, to](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(path);
      if (from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
      }
      return true;
    };
  }

  // The defaults differ from what a dialog should receive (zero copies, Selection range), so the
  // checks fail if the handler is never reached.
  struct Seen {
    int copies = 0;
    bool collate = false;
    QPrinter::PrintRange range = QPrinter::Selection;
    int from = 0, to = 0, pages = 0;
  };

  report::ReportContent content_;
  int dialogs_ = 0;
  Seen seen_;
  std::function<bool(QPrinter&)> answer_;
  report::PrintDialogHandler previousDialog_;
};

// No answer_ is set, so the dialog cancels and only what it was offered is checked.
TEST_F(ReportPrinting, DialogAsksForOneCollatedCopyOfEveryPage) {
  EXPECT_EQ(report::PrintReport(content_), report::PrintOutcome::Cancelled);
  EXPECT_EQ(dialogs_, 1);
  EXPECT_TRUE(messages_.empty());  // a cancelled dialog is silent
  EXPECT_EQ(seen_.copies, 1);
  EXPECT_TRUE(seen_.collate);
  EXPECT_EQ(seen_.range, QPrinter::AllPages);
  EXPECT_EQ(seen_.from, 1);
  EXPECT_GE(seen_.pages, 5);
  // The range offered runs from page 1 to the page count the handler saw, so every page is
  // selected.
  EXPECT_EQ(seen_.to, seen_.pages);
}

TEST_F(ReportPrinting, PrintsEveryPageOrThoseChosen) {
  const QString all = dir_.path() + "/tout.pdf";
  PrintTo(all);
  EXPECT_EQ(report::PrintReport(content_), report::PrintOutcome::Printed);
  EXPECT_TRUE(messages_.empty());
  // pdftotext writes the PDF's text to standard output ("-"), decoded as UTF-8.
  const QString text = test_report::Run("pdftotext", {"-enc", "UTF-8", all, "-"});
  EXPECT_TRUE(text.contains("32,18"));
  // A footer "page N / N" that uses the page count from the dialog shows that the last page was
  // printed.
  EXPECT_TRUE(text.contains(QStringLiteral("page %1 / %1").arg(seen_.pages)));

  const QString some = dir_.path() + "/pages.pdf";
  PrintTo(some, 2, 3);
  EXPECT_EQ(report::PrintReport(content_), report::PrintOutcome::Printed);
  const QString info = test_report::Run("pdfinfo", {some});
  // A range of 2 to 3 gives two pages. The \b keeps a count such as 20 from matching.
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\b"))) << info.toStdString();
  const QString pages = test_report::Run("pdftotext", {"-enc", "UTF-8", some, "-"});
  EXPECT_TRUE(pages.contains(QStringLiteral("page 2 / %1").arg(seen_.pages)));
  // The footer still counts every page of the report, but page 1 is left out.
  EXPECT_FALSE(pages.contains(QStringLiteral("page 1 / %1").arg(seen_.pages)));
}

TEST_F(ReportPrinting, PrinterFailureIsReported) {
  // The directory "absent" is never created, so writing the PDF fails. The failure gives one
  // message that names the path and has only an Ok button.
  const QString path = dir_.path() + "/absent/rapport.pdf";
  PrintTo(path);
  EXPECT_EQ(report::PrintReport(content_), report::PrintOutcome::Failed);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.startsWith("L'impression a échoué")) << messages_[0].text.toStdString();
  EXPECT_TRUE(messages_[0].text.contains(path));
  EXPECT_EQ(messages_[0].buttons, MsgButtons::Ok);
}

// ---- The preview window ----------------------------------------------------------------

class Preview : public ReportPrinting {
 protected:
  // A real, shown main window with an MDI area, so that resizing and layout run as they do in the
  // application.
  void SetUp() override {
    ReportPrinting::SetUp();
    main_ = new QMainWindow;
    area_ = new QMdiArea(main_);
    main_->setCentralWidget(area_);
    main_->resize(1000, 760);
    main_->show();
  }
  void TearDown() override {
    // main_ is a QPointer, so data() is null if the window is already gone, and deleting null does
    // nothing. Deleting the window takes the area and its sub-windows with it.
    delete main_.data();
    ReportPrinting::TearDown();
  }

  frmRapport* OpenPreview() {
    frmRapport* preview = frmRapport::Open(area_);
    preview->ShowReport(content_);
    return preview;
  }

  QPointer<QMainWindow> main_;
  QMdiArea* area_ = nullptr;
};

TEST_F(Preview, OneWindowWithoutMinimiseButtonFittedToWidth) {
  frmRapport* preview = OpenPreview();
  // A second Open returns the window already open instead of adding a second sub-window.
  EXPECT_EQ(frmRapport::Open(area_), preview);
  EXPECT_EQ(frmRapport::Find(area_), preview);
  ASSERT_EQ(area_->subWindowList().size(), 1);
  QMdiSubWindow* sub = area_->subWindowList().front();
  EXPECT_EQ(area_->activeSubWindow(), sub);
  EXPECT_FALSE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(sub->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(sub->windowTitle(), QStringLiteral("Aperçu avant impression - A20-Levis"));
  EXPECT_EQ(preview->windowTitle(), sub->windowTitle());
  EXPECT_EQ(preview->CRViewer->zoomMode(), QPrintPreviewWidget::FitToWidth);
  EXPECT_GE(preview->CRViewer->pageCount(), 5);
  EXPECT_TRUE(messages_.empty());

  // Events are processed after maximising so that layout and paging settle before the current page
  // is read and the screen is saved.
  sub->showMaximized();
  QApplication::processEvents();
  EXPECT_EQ(preview->CRViewer->currentPage(), 1);  // the report opens on its first page
  test_support::SaveScreen(main_, "frmRapport");
}

TEST_F(Preview, ViewerFollowsTheWindowSize) {
  frmRapport* preview = OpenPreview();
  QMdiSubWindow* sub = area_->subWindowList().front();
  // Twips to pixels at 1440 twips per inch. At 96 dpi, 700 twips gives 46.67, rounded to 47 px,
  // and 100 twips gives 7 px.
  const auto px = [&](double twips, int dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); };
  const int dpiX = preview->logicalDpiX();
  const int dpiY = preview->logicalDpiY();
  struct Case {
    int width, height;  // outer size of the window, pixels
  };
  // The last case, 52 px high, is below 800 twips (about 53 px at 96 dpi), so the viewer's floor
  // of 100 twips applies.
  for (const Case& c : {Case{700, 500}, Case{420, 300}, Case{300, 52}}) {
    sub->resize(c.width, c.height);
    QApplication::processEvents();
    // Reads the size the sub-window actually took, since it may refuse a size smaller than its
    // minimum.
    const QSize outer = sub->size();
    // The viewer is the outer height less 700 twips, but never less than 100 twips. At 96 dpi with
    // an outer height of 500, that is 500 - 47 = 453.
    EXPECT_EQ(preview->Viewer->height(), std::max(outer.height() - px(700, dpiY), px(100, dpiY))) << c.height;
    EXPECT_EQ(preview->Viewer->width(), std::max(outer.width() - px(100, dpiX), px(100, dpiX))) << c.width;
    // The pages take what the toolbar leaves.
    EXPECT_EQ(preview->CRViewer->width(), preview->Viewer->width());
    // geometry().bottom() is y + height - 1, so the pages end on the viewer's last row.
    EXPECT_EQ(preview->CRViewer->geometry().bottom(), preview->Viewer->height() - 1);
  }
  // Less than 800 twips high: the viewer keeps 100 twips.
  ASSERT_LT(sub->height(), px(800, dpiY));
  EXPECT_EQ(preview->Viewer->height(), px(100, dpiY));
}

TEST_F(Preview, ToolbarZoomsPagesPrintsAndCloses) {
  main_->resize(1366, 740);  // a laptop's screen less the panel
  // A sub-window already open checks that the preview still covers the whole viewport, not a share
  // of it.
  QMdiSubWindow* project = area_->addSubWindow(new QWidget);  // a project open before
  project->setWindowTitle(QStringLiteral("Projet1"));
  project->show();
  frmRapport* preview = OpenPreview();
  QApplication::processEvents();
  QPrintPreviewWidget* pages = preview->CRViewer;
  const int count = pages->pageCount();
  ASSERT_GE(count, 5);
  // The ASSERT inside the lambda returns only from the lambda, so the test goes on after a
  // disabled action and reports the failure.
  const auto click = [preview](QAction* a) {
    ASSERT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    QTest::mouseClick(preview->tbViewer->widgetForAction(a), Qt::LeftButton);
    QApplication::processEvents();
  };
  const auto pageShown = [&] { return QStringLiteral("page %1 / %2").arg(pages->currentPage()).arg(count); };
  EXPECT_TRUE(preview->tbViewer->isVisible());
  // Over the whole document area.
  EXPECT_EQ(preview->parentWidget()->geometry(), area_->viewport()->rect());
  test_support::SaveScreen(main_, "apercu");

  // Paging: the label and the buttons follow the page shown.
  struct Step {
    QAction* button;
    int page;
  };
  EXPECT_EQ(preview->lblPage->text(), QStringLiteral("page 1 / %1").arg(count));
  EXPECT_FALSE(preview->actFirstPage->isEnabled());
  EXPECT_FALSE(preview->actPreviousPage->isEnabled());
  // Steps take the view forward, then jump to the ends, so the label is checked on the first,
  // middle and last pages.
  for (const Step& step : {Step{preview->actNextPage, 2}, Step{preview->actNextPage, 3},
                           Step{preview->actLastPage, count}, Step{preview->actPreviousPage, count - 1},
                           Step{preview->actFirstPage, 1}}) {
    click(step.button);
    EXPECT_EQ(pages->currentPage(), step.page) << step.button->objectName().toStdString();
    EXPECT_EQ(preview->lblPage->text(), pageShown());
  }
  click(preview->actLastPage);
  // On the last page, the forward actions turn off, just as the backward ones are off on page 1.
  EXPECT_FALSE(preview->actNextPage->isEnabled());
  EXPECT_FALSE(preview->actLastPage->isEnabled());

  // Zoom: in and out by steps, then the two fits.
  const qreal fitted = pages->zoomFactor();
  click(preview->actZoomIn);
  EXPECT_EQ(pages->zoomMode(), QPrintPreviewWidget::CustomZoom);
  // One zoom step must enlarge the pages by more than 20% over the fitted width.
  EXPECT_GT(pages->zoomFactor(), fitted * 1.2);
  click(preview->actZoomOut);
  click(preview->actZoomOut);
  // Two steps out from one step in go below the fitted factor.
  EXPECT_LT(pages->zoomFactor(), fitted);
  click(preview->actFitPage);
  EXPECT_EQ(pages->zoomMode(), QPrintPreviewWidget::FitInView);
  click(preview->actFitWidth);
  EXPECT_EQ(pages->zoomMode(), QPrintPreviewWidget::FitToWidth);
  // Fitting the width again gives back the first factor, within 1%.
  EXPECT_NEAR(pages->zoomFactor(), fitted, fitted * 0.01);

  // Print: the report shown, through the print dialog.
  click(preview->actPrint);
  EXPECT_EQ(dialogs_, 1);
  // answer_ is unset, so this print cancels. The dialog is still offered every page of the
  // preview.
  EXPECT_EQ(seen_.pages, count);

  // Close: the window goes, as with its close box.
  QSignalSpy closed(preview, &frmRapport::FormClose);
  click(preview->actClose);
  // The window is deleted later, so deferred deletes are flushed before Find is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(frmRapport::Find(area_), nullptr);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Preview, ClosingRaisesFormCloseOnceAndRemovesTheWindow) {
  struct Way {
    const char* what;
    std::function<void(frmRapport*, QMdiSubWindow*)> close;
  };
  const Way ways[] = {
      {"the window's close button", [](frmRapport*, QMdiSubWindow* sub) { sub->close(); }},
      {"Close of the File menu", [](frmRapport* preview, QMdiSubWindow*) { preview->close(); }},
      {"the main window closing", [this](frmRapport*, QMdiSubWindow*) { area_->closeAllSubWindows(); }},
  };
  for (const Way& way : ways) {
    frmRapport* preview = OpenPreview();
    // QPointers become null when their objects are destroyed, which checks that each way of
    // closing really deletes them.
    QPointer<QMdiSubWindow> sub = area_->subWindowList().front();
    QPointer<frmRapport> alive = preview;
    QSignalSpy closed(preview, &frmRapport::FormClose);
    way.close(preview, sub);
    // Closing posts events and deferred deletes, and both are flushed before the checks.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closed.count(), 1) << way.what;
    EXPECT_TRUE(sub.isNull()) << way.what;
    EXPECT_TRUE(alive.isNull()) << way.what;
    EXPECT_EQ(frmRapport::Find(area_), nullptr) << way.what;
    EXPECT_TRUE(area_->subWindowList().isEmpty()) << way.what;
  }
}

// The database is changed after the preview opens. The PDF must still name A20-Levis.rou, which
// shows that the preview prints the content it holds.
TEST_F(Preview, PrintPrintsThePreviewedReportWithoutReadingTheDatabaseAgain) {
  frmRapport* preview = OpenPreview();
  // Another print fills the report database meanwhile (another project).
  {
    // The scope ends the connection before printing.
    core::Connection conn = Open();
    core::Execute(conn, "UPDATE SommaireIdProjet SET NomFichier = 'Autre.rou'");
  }
  const QString path = dir_.path() + "/apercu.pdf";
  PrintTo(path);
  EXPECT_EQ(preview->PrintReport(), report::PrintOutcome::Printed);
  const QString text = test_report::Run("pdftotext", {"-enc", "UTF-8", path, "-"});
  EXPECT_TRUE(text.contains("A20-Levis.rou"));
  EXPECT_FALSE(text.contains("Autre.rou"));
  EXPECT_EQ(frmRapport::Find(area_), preview);  // the preview stays open

  // With answer_ cleared, the handler returns false, so the print is cancelled without a message.
  answer_ = nullptr;  // cancelled: nothing said
  EXPECT_EQ(preview->PrintReport(), report::PrintOutcome::Cancelled);
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
