#pragma once
// Climate files (*.clm): one weather station each. The header section [Climat] holds the
// station's indices (IGn, IG_sigma, Tma, Latitude, Longitude west positive, Elevation,
// ZoneBB, TBB); every winter section ([HIVER ...], [WINTER ...], [DJG ...], [FDD ...])
// holds a DateDebut key and one table: "Températures" (hours, °C) or "DegrésJours"
// (days, freezing degree-days).
//
//   [HIVER 1999-2000]
//   DateDebut=1999-11-01
//   >Table: Températures
//   >Heures<tab>Ta
//   24<tab>-5.2
//
// The program only reads these files. Every function here opens, reads and closes the
// file within the call and needs no window, so that the station map, the climate panel
// and test or fuzzing programs call them alike. A file the program cannot use raises a
// base::Error whose description is a French message naming the file, the section and,
// where there is one, the line; the record handed in is then left exactly as it was.

#include <QString>
#include <QStringList>

#include <exception>
#include <vector>

#include "clivane/climate_data.h"

namespace climate_file {

/// The source of the errors raised here.
inline constexpr const char* kErrorSource = "Rouliere2.ClimateFile";

/// Fills `record` from the header section [Climat] of the file at `path`: FileAdress,
/// DateCreation (the file's modification time), NomStation (file name without folder
/// and extension), IGN, IGsigma (IG_sigma, else IG_sigma_par_defaut, else -99), Tma,
/// Latitude (-99 when missing), Longitude (72), Elevation (0), ZoneID ("n.d."), TBB
/// (20.5); other members are not touched. A missing file, an IGn missing, zero or
/// negative, or a value that is no number raises and changes nothing. Returns `record`.
Clivane::ClimateData& LoadClimat(const QString& path, Clivane::ClimateData& record);

/// "Climat" followed by the names of the file's winter sections in file order (a header
/// line "[HIVER 1999-2000]" gives "HIVER 1999-2000", its case kept). Element 0 is the
/// first entry. A missing file raises.
///
/// Sections are read by name, without regard to case: of winters of the same name only the
/// first can be read, and only the first is listed. `duplicates`, when given, receives in
/// French the names listed once for several sections, with the lines of their headers
/// ("[HIVER 2001] (lignes 11 et 20)"), or nothing when every name is once.
QStringList LoadHiverHeaders(const QString& path, QStringList* duplicates = nullptr);

/// The message of the winters of `path` listed once for several sections (`duplicates`
/// as LoadHiverHeaders gives them).
QString DuplicateWintersText(const QString& path, const QStringList& duplicates);

/// The climate file a stored path names on this machine: the path itself when it exists;
/// else, when its file name (after the last "/" or "\\", letters' case aside) is a
/// station delivered with the program (ProgramFolder()/Stations), that delivered file, so
/// that a project made on another machine or in another build finds its station; else the
/// path unchanged.
QString ResolveStationFile(const QString& storedPath);

enum class WinterKind { None, Temperatures, DegreeDays };

/// What a winter section holds, from its name (without regard to case): "HIVER..." or
/// "WINTER..." temperatures, "DJG..." or "FDD..." freezing degree-days, else None.
WinterKind WinterKindOf(const QString& sectionName);

/// The table name of a kind: "Températures", "DegrésJours"; empty for None.
QString TableNameOf(WinterKind kind);

struct Interval {
  float dt = 0.0f;  ///< hours
  float Ta = 0.0f;  ///< °C
};

/// Cuts a row of `hours` hours into intervals of `maxHours` hours (at least 1): every
/// interval but the last lasts `maxHours`, the last one the rest, so the intervals add
/// up to the row's length (17.5 h in steps of 6 h gives 6, 6 and 5.5). A rest below a
/// millionth of the row, which only rounding of singles leaves, is dropped. A row of 0
/// hours or less gives nothing. Every interval carries `temperature`.
std::vector<Interval> SplitRow(double hours, float temperature, int maxHours);

/// The number of intervals SplitRow gives, without making them (rows far beyond what a
/// series holds are counted, not built).
double CountSplitIntervals(double hours, int maxHours);

/// Whether the climate file `path` exists and has a section named `section` (compared
/// without regard to case, as sections are read).
bool HasWinter(const QString& path, const QString& section);

enum class ImportResult {
  Imported,   ///< the record holds the winter's series
  NotUsable,  ///< no such table, or a table of one column or without rows: record unchanged
};

/// Loads the winter `section` of the record's file (its FileAdress, through
/// ResolveStationFile; the record keeps the path it has) into the record:
/// OptTa becomes Table, NomHiver the section name, DateDebutTa the section's DateDebut
/// (the record's current one when missing), and the series the table's rows cut into
/// intervals of `maxHoursSteps` hours. A degree-day row of D days and DJ degree-days
/// lasts 24 x D hours at -DJ / D °C, whatever the step. A malformed table (a field
/// that is no number, a row whose hours or days are 0 or less, no titles line, fields
/// parted by single blanks, a table ending the file in comments, more intervals than a
/// series holds) or a DateDebut that is no date raises and leaves the record unchanged:
/// an import never leaves an empty series.
ImportResult ImportWinter(Clivane::ClimateData& record, const QString& section, int maxHoursSteps);

/// Shows a climate-file error to the user (French, with the program's message box
/// service): the description of a base::Error, else a general text.
void ShowClimateFileError(const std::exception& error);

}  // namespace climate_file
