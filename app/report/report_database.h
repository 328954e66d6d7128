#pragma once
// The report database: where it lives, how the print command prepares it, and the chart
// pictures that the report shows.
//
// A report is made in two steps. The print command of a project window fills the report
// database (FillReportDatabase: the header rows written here, then the project editor and
// its panels write their tables through the same connection); the main window then lays
// the report template over the filled database (report_renderer.h) to print or preview it.
//
// The working database and the pictures are the user's files: Rapports.db, Gel1994.bmp
// and GelSSR.bmp in UserDataFolder()/Rpt. The template is read-only program data in
// ProgramFolder()/Rpt.

#include <QString>

#include <functional>

#include "core/storage/database.h"

class QImage;

namespace report {

/// The folder of the report database and of the chart pictures: UserDataFolder()/Rpt.
QString ReportFolder();
/// The working report database: ReportFolder()/Rapports.db.
QString ReportDatabasePath();
/// The report template delivered with the program: ProgramFolder()/Rpt/RapportRouliere.html.
QString ReportTemplatePath();

/// The chart picture that a panel writes for the report, "Gel1994" (frost protection) or
/// "GelSSR" (frost simulation): ReportFolder()/NAME.bmp, a Windows bitmap.
QString ReportPicturePath(const QString& name);
/// Writes `picture` as ReportPicturePath(name), making the folder when missing. The file is
/// written under a temporary name and replaces the old picture only when whole. Raises
/// base::Error with a French text when the picture cannot be written.
///
/// The last picture written to each file is kept in memory: a print whose chart has not
/// changed leaves the file as it is, and ReadReportPicture gives it back without decoding.
void SaveReportPicture(const QString& name, const QImage& picture);

/// The picture at `path`, a null image when there is none or it cannot be read. A picture
/// SaveReportPicture wrote is given from memory while the file is still the one it wrote
/// (same size and times); any other file is read from the disk.
QImage ReadReportPicture(const QString& path);

/// Opens the report database at `path`, making it first from the report tables' script
/// when the file does not exist (its folder too). Raises base::Error when the file cannot
/// be made or opened.
core::Connection OpenReportDatabase(const QString& path = ReportDatabasePath());

/// What the project window gives the header rows.
struct ReportHeader {
  /// The project's reference database (written shortened to 65 characters).
  QString databasePath;
  /// The project file; empty for a project never saved.
  QString projectFilePath;
  /// The project's creation date, a serial day count; 0 when not set (written as Null).
  double creationDate = 0;
};

/// The header step of every print: empties SelectionSections, SommaireGeneral and
/// SommaireIdProjet, in this order, and writes one row in each:
/// - SelectionSections: Sommaire yes; AnalyseTrafic, ClassificationVL, AASHTO, GelVRX, SSR
///   and Avertissements no (each is set later by the writer of its section);
/// - SommaireGeneral: BD, the database path shortened by ShortenPath to 65 characters;
/// - SommaireIdProjet: NomFichier, the project file's name with its extension (the empty
///   text for a project never saved), and DateCreation.
/// Later writers change these single rows in place. Failures go to the caller.
void ReportWriteHeader(const core::Connection& conn, const ReportHeader& header);

/// The project's own writers: the project editor's DBPrint, which calls the panels'.
using ReportWriter = std::function<void(const core::Connection& conn)>;

/// The print command's filling of the report database at `path`: opens it (made when
/// missing), writes the header rows, then runs `writeProject` on the same connection, all
/// in one transaction, and closes the connection whatever happens. Returns true when the
/// database holds the whole report of the project.
///
/// Nothing is printed from a database that failed, so each failure is shown to the user
/// and gives false:
/// - the file cannot be made or opened: text 50149 followed by a blank and the path, OK
///   only;
/// - an error while writing (the header, the editor, a panel): "L'impression a échoué."
///   and the error's text; the database keeps the previous report.
/// Never raises.
bool FillReportDatabase(const ReportHeader& header, const ReportWriter& writeProject,
                        const QString& path = ReportDatabasePath());

/// The message of a report database that cannot be opened or made: text 50149, a blank,
/// then `path`.
QString ReportDatabaseFailureText(const QString& path);

}  // namespace report
