#pragma once
// Printing a report on paper: Qt's print dialog, then the pages on the chosen printer.

#include <functional>

#include "report/report_renderer.h"

class QPrinter;
class QWidget;

namespace report {

enum class PrintOutcome { Printed, Cancelled, Failed };

/// Asks for the printer with the print dialog, set for one copy, collated, every page
/// (pages 1 to the report's last), then prints `content` on it. A cancelled dialog ends
/// the command silently; a printer that refuses the document is reported to the user in
/// French. Never raises.
PrintOutcome PrintReport(const ReportContent& content, QWidget* parent = nullptr);

/// The print dialog: shows it over `parent` for `printer` (pages 1 to `pageCount`) and
/// returns true when the user accepts. Tests replace it.
using PrintDialogHandler = std::function<bool(QPrinter& printer, int pageCount, QWidget* parent)>;
/// Installs a print dialog (an empty function restores Qt's); returns the previous one.
PrintDialogHandler setPrintDialogHandler(PrintDialogHandler handler);

}  // namespace report
