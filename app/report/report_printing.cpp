#include "report/report_printing.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

#include <exception>

#include <base/error.h>

#include "core/storage/user_messages.h"

namespace report {

namespace {

bool ShowQtPrintDialog(QPrinter& printer, int pageCount, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  dialog.setMinMax(1, pageCount);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  return dialog.exec() == QDialog::Accepted;
}

// What a layout depends on: the printable area and the resolutions of the device.
struct PageGeometry {
  int width, height, dpiX, dpiY;
  QPrinter::OutputFormat format;
  bool operator==(const PageGeometry&) const = default;
};

PageGeometry GeometryOf(const QPrinter& printer) {
  return {printer.width(), printer.height(), printer.logicalDpiX(), printer.logicalDpiY(), printer.outputFormat()};
}

PrintDialogHandler& Handler() {
  static PrintDialogHandler handler;
  return handler;
}

}  // namespace

PrintDialogHandler setPrintDialogHandler(PrintDialogHandler handler) {
  PrintDialogHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

PrintOutcome PrintReport(const ReportContent& content, QWidget* parent) {
  QString failure;
  QPrinter printer(QPrinter::HighResolution);
  try {
    printer.setDocName(content.title);
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
    printer.setPrintRange(QPrinter::AllPages);
    // Laid out once for the page count the dialog offers, and printed from that layout
    // unless the dialog changed the paper, its margins or the printer's resolution.
    const PageGeometry before = GeometryOf(printer);
    ReportPages pages = LayoutReportPages(content, &printer);
    const int pageCount = pages.pageCount();
    printer.setFromTo(1, pageCount);
    const bool accepted = Handler() ? Handler()(printer, pageCount, parent) : ShowQtPrintDialog(printer, pageCount, parent);
    if (!accepted) return PrintOutcome::Cancelled;
    if (GeometryOf(printer) != before) pages = LayoutReportPages(content, &printer);
    // Pages chosen in the dialog; every page otherwise.
    const bool range = printer.printRange() == QPrinter::PageRange;
    PaintReport(pages, content.title, &printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    return PrintOutcome::Printed;
  } catch (const base::Error& e) {
    failure = QString::fromStdString(e.Description());
  } catch (const std::exception& e) {
    failure = QStringLiteral("L'impression a échoué.\n") + QString::fromLocal8Bit(e.what());
  }
  // Say which printer or file refused, as the dialog may have changed it.
  const QString target = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
  if (!target.isEmpty()) failure += QStringLiteral("\n") + target;
  ShowMessage(failure, MsgButtons::Ok, MsgIcon::Critical);
  return PrintOutcome::Failed;
}

}  // namespace report
