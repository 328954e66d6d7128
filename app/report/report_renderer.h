#pragma once
// The report: the template laid over the report database, then laid out on pages.
//
// The template is Qt rich-text HTML with four kinds of directives, written so that the
// file still reads as HTML:
//
//   {{Table.Column|format}}   a value. Outside a row loop, the table's first row; inside
//                             a loop over that table, the loop's row. Inside a loop,
//                             {{Column|format}} names a column of the loop's table.
//   {{sum Table.Column|format}}  the sum of the column's values over every row.
//   <!--#if Table.Column--> ... <!--#endif-->
//                             shown when the value is set and not 0 (a section flag);
//                             <!--#if not Table.Column--> the reverse.
//   <!--#if Table.Column = VALUE--> ... <!--#endif-->
//                             shown when the value equals VALUE (one word: numbers
//                             compared as numbers, texts without regard to case; Null
//                             equals nothing); with "not", the reverse.
//   <!--#rows Table--> ... <!--#endrows-->
//                             repeated for each row, in the order the rows were written;
//                             <!--#rows Table where Column--> only the rows whose column
//                             holds a text that is not blank.
//   <img src="rpt:NAME.bmp" ...>  a picture of the report folder; left out when the file
//                             is missing or unreadable.
//
// Formats: none (texts as they are, numbers with up to 7 significant digits); a number
// pattern such as "0", "0.00", "#,0", "0.0#" or "0.0 %" (decimals and grouping as the
// pattern shows, other characters copied, "%" multiplying by 100, a character after a
// backslash copied as it is: "0.0 \%" for a value already in percent), rounded halves to even
// and written with the user's locale, a number of 10^15 or more in the exponent form with
// its significant digits ("1E+30", "1,79769313486231E+308"); "oui-non" (a yes/no value as "Oui" or "Non");
// "date" (a serial day count as "15 décembre 2006"); "latitude" and "longitude" (degrees,
// north and west positive, as "46,80° N" and "71,40° O"; -99, a value not given, as
// "??"); a list of choices "1=Sinus;2=Table"
// (a whole number turned into its text, any other value shown as it is). A Null value is
// always shown blank. Values are escaped, so a text from the database never becomes
// markup; its line breaks are kept.

#include <QImage>
#include <QList>
#include <QLocale>
#include <QPageSize>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/storage/database.h"

class QPagedPaintDevice;
class QTextDocument;

namespace report {

/// A report ready to be laid out: the filled template and its pictures. It no longer needs
/// the database, so a preview can be printed later without filling the database again.
struct ReportContent {
  /// Qt rich-text HTML.
  QString html;
  /// The pictures the HTML shows, by the name of their "rpt:" address ("Gel1994.bmp").
  QList<std::pair<QString, QImage>> pictures;
  /// The project's name, shown in the header of every page.
  QString title;
};

/// Lays the template text over the report database. `pictureFolder` holds the pictures
/// the template names. Raises base::Error with a French text for a template that is not
/// well formed or names a table or column that the database lacks, and for database
/// failures.
ReportContent RenderReport(const QString& templateText, const core::Connection& conn,
                           const QString& pictureFolder, const QString& title,
                           const QLocale& locale = QLocale());

/// Reads the template file, opens the report database at `databasePath` (never made here),
/// renders and closes it. Raises base::Error with a French text on any failure.
ReportContent RenderReportFile(const QString& templatePath, const QString& databasePath,
                               const QString& pictureFolder, const QString& title);

/// The report of the last print of the project named `title`, from the delivered template
/// and the user's report database and pictures. A failure is shown to the user (the
/// report database's with text 50149 and its path) and gives nothing. Never raises.
std::optional<ReportContent> LoadReport(const QString& title);

/// The text of one value as the template shows it (see the list of formats above).
QString FormatReportValue(const QVariant& value, const QString& format, const QLocale& locale = QLocale());

/// `content` laid out as one document for the pages of `device`: its page size is the
/// device's printable area less the page header. The layout is made once, whole.
std::unique_ptr<QTextDocument> LayoutReport(const ReportContent& content, QPagedPaintDevice* device);

/// A report laid out for the pages of a device, chapter by chapter: a heading that always
/// begins a new page starts a chapter, laid out as a document of its own. The pages, their
/// breaks and their look are those of the report laid out as one document.
struct ReportPages {
  struct Chapter {
    std::unique_ptr<QTextDocument> doc;
    int firstPage = 1;  // the pages of `doc` that are the chapter's
    int lastPage = 1;
  };
  std::vector<Chapter> chapters;
  int pageCount() const;
};

/// `content` laid out for the pages of `device` as LayoutReport lays it out, its chapters
/// at once on several threads. Raises what the layout raises.
ReportPages LayoutReportPages(const ReportContent& content, QPagedPaintDevice* device);

/// Paints the pages `fromPage` to `toPage` (1-based; 0 for the first or the last page) of
/// `content` on `device`, each under a header with the title and "page n / N". Returns the
/// number of pages painted. Raises base::Error with a French text when the device refuses
/// to start or to take a page.
int PaintReport(const ReportContent& content, QPagedPaintDevice* device, int fromPage = 0, int toPage = 0);
/// The same for a report already laid out for `device` by LayoutReportPages, its pages
/// numbered through its chapters.
int PaintReport(ReportPages& pages, const QString& title, QPagedPaintDevice* device, int fromPage = 0,
                int toPage = 0);
/// The same for a report laid out for `device` by LayoutReport.
int PaintReport(QTextDocument& doc, const QString& title, QPagedPaintDevice* device, int fromPage = 0,
                int toPage = 0);

/// Writes `content` as a PDF file of pages of `pageSize`, through a temporary file that
/// replaces `pdfPath` only when complete. Returns the number of pages. Raises base::Error
/// with a French text on failure.
int ExportReportPdf(const ReportContent& content, const QString& pdfPath,
                    const QPageSize& pageSize = QPageSize(QPageSize::Letter));

}  // namespace report
