/*
 * Reads one weather station's climate file into a Clivane::ClimateData record. LoadClimat fills
 * the station's indices from the header section; ImportWinter reads one winter's table, turns each
 * row into hours and °C, checks it against the climate rules and cuts it into intervals. Both work
 * on a copy and assign it to the caller's record only at the end, so any raise leaves that record
 * untouched. Values are read from the path through the profile and table readers, while a separate
 * scan of the raw lines by KeyLine supplies the line numbers that Raise puts into its French
 * messages.
 */
#include "panels/climate/climate_file.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "base/dates.h"
#include "base/error.h"
#include "base/rounding.h"
#include "base/single.h"
#include "core/model/error_numbers.h"
#include "core/storage/file_names.h"
#include "core/storage/globals.h"
#include "core/storage/ini_file_tools.h"
#include "core/storage/profile_file.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/utilities.h"
#include "panels/climate/climate_rules.h"

namespace climate_file {
namespace {

// The header section's name: LoadClimat reads its keys, LoadHiverHeaders lists it as element 0,
// and a missing file raised while loading the header names it.
const QString kHeaderSection = QStringLiteral("Climat");

// French guillemets with inner spaces; every message frames paths, values and table names with
// them.
QString Quoted(const QString& text) { return QStringLiteral("« ") + text + QStringLiteral(" »"); }

/// "Fichier « path », section [name], ligne n" (the line left out when unknown).
QString Where(const QString& path, const QString& section, int line) {
  QString where = QStringLiteral("Fichier de données climatiques ") + Quoted(QDir::toNativeSeparators(path)) +
                  QStringLiteral(", section [") + section + QLatin1Char(']');
  // A line of 0 means unknown: KeyLine gives 0 for an absent key, lineOf gives 0 past the recorded
  // rows, and the check for an empty series passes 0.
  if (line > 0) where += QStringLiteral(", ligne ") + QString::number(line);
  return where;
}

[[noreturn]] void Raise(std::int32_t number, const QString& path, const QString& section, int line,
                        const QString& what) {
  // Every error carries kErrorSource. Its description is the place followed by the reason,
  // converted to std::string for base::Error.
  throw base::Error(number, kErrorSource, (Where(path, section, line) + QStringLiteral(" : ") + what).toStdString());
}

std::optional<QStringList> ReadLines(const QString& path) {
  // A missing file gives nullopt rather than raising, so HasWinter can answer false;
  // ReadLinesOrRaise turns the same case into kErrFileNotFound.
  if (!FileExists(path)) return std::nullopt;
  return ReadTextFileLines(path);
}

// The lines returned here only locate keys for messages; the values themselves are read again from
// the path by ProfileValue and LoadTable.
QStringList ReadLinesOrRaise(const QString& path, const QString& section) {
  auto lines = ReadLines(path);
  if (!lines) {
    throw base::Error(core::kErrFileNotFound, kErrorSource,
                      (QStringLiteral("Le fichier de données climatiques ") + Quoted(QDir::toNativeSeparators(path)) +
                       QStringLiteral(" est introuvable ou illisible (section [") + section + QStringLiteral("]).")).toStdString());
  }
  return *lines;
}

/// The line (from 1) of `key` in the first section named `section`, as the profile
/// reader finds it; 0 when the key is not there.
int KeyLine(const QStringList& lines, const QString& section, const QString& key) {
  const QString header = QLatin1Char('[') + section + QLatin1Char(']');
  bool inside = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Lines are trimmed, so indented headers and keys are found too.
    const QString line = lines[i].trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      // The next header ends the search, so only the first section of that name is searched; a
      // later section of the same name, or a key in another section, never matches.
      if (inside) return 0;
      inside = line.compare(header, Qt::CaseInsensitive) == 0;
      continue;
    }
    if (!inside) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // eq > 0 skips lines that start with '='. The key is compared trimmed and without regard to
    // case, and the index is returned from 1: a key on lines[4] gives 5.
    if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

/// The value of a key with the profile rules; the default when missing or empty.
QString KeyText(const QString& path, const QString& section, const QString& key, const QString& defaultText) {
  const auto value = ProfileValue(path, section, key);
  // An empty value counts as missing, so "Tma=" takes the default "-99" just as a file with no Tma
  // line does.
  return (!value || value->isEmpty()) ? defaultText : *value;
}

/// A text read as a single; raises with the place named when it is no number.
float ToSingle(const QString& text, const QString& path, const QString& section, int line, const QString& what) {
  // An empty field would convert to 0 °C or 0 h without a word: it is missing data.
  if (TrimSpaces(text).isEmpty())
    Raise(base::errTypeMismatch, path, section, line, what + QStringLiteral(" manque."));
  try {
    // A finite single is returned. An infinite or NaN result falls through to the "not a number"
    // message below.
    const float v = TextToValue(text, QStringLiteral("SNG")).toFloat();
    if (std::isfinite(v)) return v;
  } catch (const base::Error& e) {
    // Only overflow gets its own message; any other base::Error from the conversion is reported
    // below as not a number. Other exception types are not caught here.
    if (e.Number() == base::errOverflow)
      Raise(base::errOverflow, path, section, line,
            what + QStringLiteral(" ") + Quoted(text) + QStringLiteral(" dépasse les limites d'un nombre."));
  }
  Raise(base::errTypeMismatch, path, section, line,
        what + QStringLiteral(" ") + Quoted(text) + QStringLiteral(" n'est pas un nombre."));
}

double SerialOf(const QDateTime& moment) {
  const QDate d = moment.date();
  const QTime t = moment.time();
  // The date serial plus the time-of-day serial, to the second; milliseconds are dropped.
  return base::DateSerial(d.year(), d.month(), d.day()) + base::TimeSerial(t.hour(), t.minute(), t.second());
}

/// A date with an optional time of day: year-month-day in any locale, else the user's
/// date format.
std::optional<double> ParseDate(const QString& text) {
  // Compiled once. Accepts "1999-11-01", "1999-11-01 06:30" and "1999-11-01T06:30:15"; month, day
  // and hour may have one or two digits, and seconds are optional.
  static const QRegularExpression iso(
      QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
  const QString t = text.trimmed();
  const auto m = iso.match(t);
  if (m.hasMatch()) {
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // When the seconds are absent, the empty capture converts to 0.
    const QTime time = m.captured(4).isEmpty()
                           ? QTime(0, 0)
                           : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // An impossible date such as 1999-02-30 matches the pattern but is refused here. The locale
    // formats are then not tried.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return SerialOf(QDateTime(date, time));
  }
  // The default QLocale is the user's. The short format is tried before the long one, first as a
  // date with a time and then as a date alone at midnight.
  const QLocale locale;
  for (const auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
    const QDateTime moment = locale.toDateTime(t, format);
    if (moment.isValid()) return SerialOf(moment);
    const QDate date = locale.toDate(t, format);
    if (date.isValid()) return SerialOf(QDateTime(date, QTime(0, 0)));
  }
  return std::nullopt;
}

}  // namespace

Clivane::ClimateData& LoadClimat(const QString& path, Clivane::ClimateData& record) {
  const QString& s = kHeaderSection;
  // Read first, so a missing file raises before anything is copied.
  const QStringList lines = ReadLinesOrRaise(path, s);
  // Everything is converted into a copy first: a value the record refuses leaves the
  // caller's record as it was.
  Clivane::ClimateData filled = record;
  filled.setFileAdress(path.toStdString());
  // DateCreation is set to the file's last modification time.
  filled.setDateCreation(SerialOf(QFileInfo(path).lastModified()));
  filled.setNomStation(BaseNameOfPath(FileNameOfPath(path), false).toStdString());

  // When the key is absent, KeyLine gives 0, so a refused value then names only the file and the
  // section.
  auto single = [&](const QString& key, const QString& defaultText) {
    return ToSingle(KeyText(path, s, key, defaultText), path, s, KeyLine(lines, s, key),
                    QStringLiteral("la valeur de ") + key);
  };
  // A value held to the rule of the box that shows it, named as the file spells it.
  auto ruled = [&](const char* rule, const QString& key, float value, int line) {
    // ClimateRefusal gives the reason when the value breaks the named rule, and nothing when the
    // value is accepted.
    if (const auto why = climate::ClimateRefusal(rule, value, key))
      Raise(base::errInvalidArgument, path, s, line, *why);
    return value;
  };
  const float ign = single(QStringLiteral("IGn"), QStringLiteral("0"));
  // The default "0" makes a missing or empty IGn fail this test. "IGn=" has a line, so it gets the
  // "must be greater than 0" message; an absent key gets the "missing" message.
  if (!(ign > 0.0f)) {
    const int line = KeyLine(lines, s, QStringLiteral("IGn"));
    // The error number is the library's invalid-freezing-index code offset by kComponentBase.
    Raise(base::kComponentBase + Clivane::kErrInvalidFreezingIndex, path, s, line,
          line > 0 ? QStringLiteral("l'indice de gel normal IGn doit être supérieur à 0.")
                   : QStringLiteral("la clé IGn (indice de gel normal, supérieur à 0) manque."));
  }
  // An IGn above 0 is still held to the IGN rule.
  filled.setIGN(ruled("IGN", QStringLiteral("IGn"), ign, KeyLine(lines, s, QStringLiteral("IGn"))));
  const QString sigmaDefault = KeyText(path, s, QStringLiteral("IG_sigma_par_defaut"), QStringLiteral("-99"));
  const bool sigmaGiven = !KeyText(path, s, QStringLiteral("IG_sigma"), QString()).isEmpty();
  // IG_sigma wins when it is not empty; otherwise IG_sigma_par_defaut gives the value, else -99.
  // The key named in messages follows the one that supplied the value. With IG_sigma empty and
  // IG_sigma_par_defaut=150, the value is 150 and refusals name IG_sigma_par_defaut.
  const QString sigmaKey = sigmaGiven ? QStringLiteral("IG_sigma") : QStringLiteral("IG_sigma_par_defaut");
  const int sigmaLine = KeyLine(lines, s, sigmaKey);
  filled.setIGsigma(ruled("IGsigma", sigmaKey,
                          ToSingle(KeyText(path, s, QStringLiteral("IG_sigma"), sigmaDefault), path, s, sigmaLine,
                                   QStringLiteral("la valeur de ") + sigmaKey),
                          sigmaLine));
  const auto ruledKey = [&](const char* rule, const QString& key, const QString& defaultText) {
    return ruled(rule, key, single(key, defaultText), KeyLine(lines, s, key));
  };
  filled.setTma(ruledKey("Tma", QStringLiteral("Tma"), QStringLiteral("-99")));
  filled.setLatitude(ruledKey("Latitude", QStringLiteral("Latitude"), QStringLiteral("-99")));
  // Longitude and Elevation are converted but not held to any rule.
  filled.setLongitude(single(QStringLiteral("Longitude"), QStringLiteral("72")));
  filled.setElevation(single(QStringLiteral("Elevation"), QStringLiteral("0")));
  // ZoneBB is kept as text, with no conversion.
  filled.setZoneID(KeyText(path, s, QStringLiteral("ZoneBB"), QStringLiteral("n.d.")).toStdString());
  filled.setTBB(ruledKey("TBB", QStringLiteral("TBB"), QStringLiteral("20.5")));
  // Assigned last, so a raise anywhere above leaves the caller's record as it was.
  record = filled;
  return record;
}

QStringList LoadHiverHeaders(const QString& path, QStringList* duplicates) {
  const QStringList lines = ReadLinesOrRaise(path, kHeaderSection);
  // Element 0 is always the header section. headerLines starts with one unused entry so that its
  // indexes match those of winters.
  QStringList winters{kHeaderSection};
  // The header lines (from 1) of each name listed, in the order listed.
  std::vector<std::vector<qsizetype>> headerLines(1);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    // Only a section line names a winter; a key whose value holds "[HIVER" does not.
    if (!line.startsWith(QLatin1Char('['))) continue;
    const QString upper = line.toUpper();
    // The marker is searched for anywhere in the uppercased header line, not only at its start.
    if (!upper.contains(QLatin1String("[HIVER")) && !upper.contains(QLatin1String("[WINTER")) &&
        !upper.contains(QLatin1String("[DJG")) && !upper.contains(QLatin1String("[FDD")))
      continue;
    // The leading '[' and every ']' are removed, while case and inner spaces are kept: "[hiver
    // 2001]" gives "hiver 2001".
    const QString name = line.mid(1).remove(QLatin1Char(']'));
    // The reader finds a section by its first header: a second of the same name would
    // list a winter whose choice reads the first.
    qsizetype listed = -1;
    // The search starts at 1, skipping the header section. Names are compared trimmed and without
    // regard to case, so "[HIVER 2001]" and "[hiver 2001 ]" count as one.
    for (qsizetype w = 1; w < winters.size() && listed < 0; ++w)
      if (winters[w].trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) listed = w;
    if (listed < 0) {
      winters << name;
      headerLines.push_back({i + 1});
    } else {
      // A repeated name only adds its header line; the winter is not listed again.
      headerLines[static_cast<std::size_t>(listed)].push_back(i + 1);
    }
  }
  if (duplicates) {
    duplicates->clear();
    for (qsizetype w = 1; w < winters.size(); ++w) {
      const std::vector<qsizetype>& at = headerLines[static_cast<std::size_t>(w)];
      if (at.size() < 2) continue;
      QStringList numbers;
      for (const qsizetype n : at) numbers << QString::number(n);
      const QString last = numbers.takeLast();
      *duplicates << QStringLiteral("[%1] (lignes %2 et %3)").arg(winters[w], numbers.join(QStringLiteral(", ")), last);
    }
  }
  return winters;
}

QString DuplicateWintersText(const QString& path, const QStringList& duplicates) {
  // Entries are joined with " ; ".
  return QStringLiteral("Le fichier de données climatiques %1 a plusieurs sections du même nom : %2.\n\nSeule la "
                        "première de ces sections est offerte parmi les températures de l'air : renommez les autres "
                        "pour pouvoir les choisir.")
      .arg(Quoted(QDir::toNativeSeparators(path)), duplicates.join(QStringLiteral(" ; ")));
}

QString ResolveStationFile(const QString& storedPath) {
  // A blank path and an existing path are both returned as given.
  if (storedPath.trimmed().isEmpty() || FileExists(storedPath)) return storedPath;
  const QString name = FileNameOfPath(storedPath.trimmed());
  // Only names ending in .clm, in any case, are looked up; "." and ".." are refused.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
      !name.endsWith(QLatin1String(".clm"), Qt::CaseInsensitive))
    return storedPath;
  // ResolvePathCase adjusts the letters' case to the file on disk; when no such file exists, the
  // stored path is kept.
  const QString delivered = ResolvePathCase(ProgramFolder() + QStringLiteral("/Stations/") + name);
  return FileExists(delivered) ? delivered : storedPath;
}

WinterKind WinterKindOf(const QString& sectionName) {
  // A prefix test on the uppercased name, so any name beginning with these letters counts, e.g.
  // "HIVERNAGE".
  const QString upper = sectionName.toUpper();
  if (upper.startsWith(QLatin1String("HIVER")) || upper.startsWith(QLatin1String("WINTER")))
    return WinterKind::Temperatures;
  if (upper.startsWith(QLatin1String("DJG")) || upper.startsWith(QLatin1String("FDD"))) return WinterKind::DegreeDays;
  return WinterKind::None;
}

QString TableNameOf(WinterKind kind) {
  switch (kind) {
    case WinterKind::Temperatures: return QStringLiteral("Températures");
    case WinterKind::DegreeDays: return QStringLiteral("DegrésJours");
    case WinterKind::None: break;
  }
  return QString();
}

double CountSplitIntervals(double hours, int maxHours) {
  // Zero, negative and NaN hours all give 0.
  if (!(hours > 0.0)) return 0.0;
  // A step of 0 or less is taken as 1 hour.
  const double m = std::max(maxHours, 1);
  double k = std::ceil(hours / m);
  // Drops an interval that rounding alone created. With 12.000001 h in steps of 6, ceil gives 3,
  // but the rest of 0.000001 is within 12.000001 × 1e-6, so 2 intervals remain. Exactly 12 h
  // leaves a rest of 6 and stays at 2.
  if (k > 1.0 && hours - (k - 1.0) * m <= hours * 1e-6) k -= 1.0;
  return k;
}

std::vector<Interval> SplitRow(double hours, float temperature, int maxHours) {
  const int m = std::max(maxHours, 1);
  const double k = CountSplitIntervals(hours, m);
  std::vector<Interval> out;
  if (k <= 0.0) return out;
  const auto count = static_cast<std::size_t>(k);
  out.reserve(count);
  // count − 1 full intervals of m hours; the last is added below.
  for (std::size_t i = 1; i < count; ++i) out.push_back({static_cast<float>(m), temperature});
  // The last interval takes what is left, so the row keeps its length; a rest that
  // rounding left below a millionth of the row was folded away by the count.
  const double rest = hours - static_cast<double>(count - 1) * m;
  // After a fold the rest slightly exceeds m (6.000001 in the example above), and the min caps it
  // at m.
  out.push_back({base::CSng(std::min(rest, static_cast<double>(m))), temperature});
  return out;
}

bool HasWinter(const QString& path, const QString& section) {
  // A missing file gives false rather than raising.
  const std::optional<QStringList> lines = ReadLines(path);
  if (!lines) return false;
  // Both the section and the line are trimmed and compared without regard to case; otherwise the
  // whole line must equal the header.
  const QString header = QLatin1Char('[') + section.trimmed() + QLatin1Char(']');
  return std::any_of(lines->cbegin(), lines->cend(), [&header](const QString& line) {
    return line.trimmed().compare(header, Qt::CaseInsensitive) == 0;
  });
}

ImportResult ImportWinter(Clivane::ClimateData& record, const QString& section, int maxHoursSteps) {
  // The record keeps the path its project stored; the file read may be the delivered one.
  const QString path = ResolveStationFile(QString::fromStdString(record.FileAdress()));
  const WinterKind kind = WinterKindOf(section);
  // A section name of no known kind returns before the file is opened.
  if (kind == WinterKind::None) return ImportResult::NotUsable;
  const QString tableName = TableNameOf(kind);
  // Used only to find the DateDebut line; a missing file raises and names the section.
  const QStringList lines = ReadLinesOrRaise(path, section);

  g_INIFileTools reader;
  // Set to "2", matching the message below that asks for a tab or at least two spaces between
  // fields.
  reader.setNbSpacesAsTab(QStringLiteral("2"));
  TextTable table;
  try {
    table = reader.LoadTable(section, tableName, path);
  } catch (const base::Error& e) {
    // The reader's line is used for each message. A missing titles line and a table cut off by the
    // end of the file get French explanations; any other error keeps the reader's own description.
    const int line = reader.LastTableErrorLine();
    if (e.Number() == base::errSubscript)
      Raise(e.Number(), path, section, line,
            QStringLiteral("la table ") + Quoted(tableName) +
                QStringLiteral(" n'a pas de ligne de titres (une ligne commençant par « > » après « >Table: ") +
                tableName + QStringLiteral(" »)."));
    if (e.Number() == core::kErrInputPastEnd)
      Raise(e.Number(), path, section, line,
            QStringLiteral("le fichier se termine avant la fin de la table ") + Quoted(tableName) +
                QStringLiteral(" (section sans table ou lignes de commentaire en fin de fichier)."));
    Raise(e.Number(), path, section, line, QString::fromStdString(e.Description()));
  }
  const QVector<int>& rowLines = reader.LastTableLines();
  // A row with no recorded line gives 0, and the message then leaves the line out.
  auto lineOf = [&](int row) { return row < rowLines.size() ? rowLines[row] : 0; };

  // Row 0, the titles, is checked too. With a single row, or no blank in any cell, the table is
  // only reported as not usable.
  if (table.ColumnCount() < 2) {
    // Fields parted by one blank make one column of texts with blanks inside: say so
    // rather than ignore the user's choice of winter.
    for (int row = 0; row < table.RowCount() && table.RowCount() > 1; ++row) {
      if (table.Cell(0, row).contains(QLatin1Char(' ')))
        Raise(base::errTypeMismatch, path, section, lineOf(row),
              QStringLiteral("la table ") + Quoted(tableName) +
                  QStringLiteral(" n'a qu'une colonne : séparez les champs par une tabulation ou par au moins deux "
                                 "espaces, pas par un seul."));
    }
    return ImportResult::NotUsable;
  }
  // A table with nothing but its titles row is not usable.
  if (table.RowCount() < 2) return ImportResult::NotUsable;

  // Every row is read and cut before the record changes.
  const int m = std::max(maxHoursSteps, 1);
  std::vector<Interval> series;
  double total = 0.0;
  double hoursInAll = 0.0;
  // The winter's freezing index as the rows come: the largest fall of the cumulated
  // degree-hours from a high point, as the record computes it.
  double cumulated = 0.0;
  double highest = 0.0;
  // Row 0 holds the titles; data starts at row 1.
  for (int row = 1; row < table.RowCount(); ++row) {
    const int line = lineOf(row);
    const float first = ToSingle(table.Cell(0, row), path, section, line,
                                 QStringLiteral("le champ 1 de la table ") + Quoted(tableName));
    const float second = ToSingle(table.Cell(1, row), path, section, line,
                                  QStringLiteral("le champ 2 de la table ") + Quoted(tableName));
    // A row of no length would add nothing to the series: a winter of such rows would
    // read as imported yet hold no interval, and its freezing index would come out as 0.
    if (!(first > 0.0f))
      Raise(base::errInvalidArgument, path, section, line,
            QStringLiteral("le champ 1 de la table ") + Quoted(tableName) +
                (kind == WinterKind::DegreeDays ? QStringLiteral(" (nombre de jours) vaut ")
                                                : QStringLiteral(" (durée en heures) vaut ")) +
                Quoted(TrimSpaces(table.Cell(0, row))) + QStringLiteral(" : il doit être supérieur à 0."));
    double hours = first;
    float temperature = second;
    if (kind == WinterKind::DegreeDays) {
      // Freezing degree-days count cold as positive, hence the minus sign: 10 days and 150
      // degree-days give 240 h at −15 °C.
      hours = 24.0 * static_cast<double>(first);
      const double mean = -static_cast<double>(second) / static_cast<double>(first);
      // A very small day count with large degree-days can give a mean beyond the single range.
      if (!base::FitsSingle(mean))
        Raise(base::errOverflow, path, section, line,
              QStringLiteral("la température moyenne de la période dépasse les limites d'un nombre."));
      temperature = base::CSng(mean);
    }
    const QString what = kind == WinterKind::DegreeDays
                             ? QStringLiteral("la température moyenne de la période (- champ 2 / champ 1), Ta")
                             : QStringLiteral("le champ 2 de la table ") + Quoted(tableName) + QStringLiteral(", Ta");
    if (const auto why = climate::ClimateRefusal("Ta", temperature, what))
      Raise(base::errInvalidArgument, path, section, line, *why);
    hoursInAll += hours;
    // Intervals are counted before they are built, so a huge row raises here before SplitRow
    // allocates them.
    total += CountSplitIntervals(hours, m);
    if (total > Clivane::ClimateData::kMaxIntervals)
      Raise(base::errOverflow, path, section, line,
            QStringLiteral("la table donne plus de ") + QString::number(Clivane::ClimateData::kMaxIntervals) +
                QStringLiteral(" intervalles de ") + QString::number(m) +
                QStringLiteral(" h, le plus qu'une série puisse contenir."));
    cumulated += hours * static_cast<double>(temperature);
    highest = std::max(highest, cumulated);
    // cumulated sums hours × °C and highest is its largest value so far, starting at 0. After 48 h
    // at −5 °C, cumulated is −240, highest is 0 and the index is 10; a following 24 h at +2 °C
    // gives −192 and an index of 8.
    const double index = (highest - cumulated) / 24.0;
    // Checked at every row, so the message names the row where the index first breaks the rule.
    if (const auto why =
            climate::ClimateRefusal("IG", index, QStringLiteral("l'indice de gel de l'hiver à cette ligne, IG")))
      Raise(base::errInvalidArgument, path, section, line, *why);
    const auto pieces = SplitRow(hours, temperature, m);
    series.insert(series.end(), pieces.begin(), pieces.end());
  }

  if (series.empty())
    Raise(base::errInvalidArgument, path, section, 0,
          QStringLiteral("la table ") + Quoted(tableName) + QStringLiteral(" ne donne aucun intervalle."));

  // The record's current start date stays when DateDebut is missing or empty.
  double start = record.DateDebutTa();
  const QString dateText = KeyText(path, section, QStringLiteral("DateDebut"), QString());
  if (!dateText.isEmpty()) {
    const auto date = ParseDate(dateText);
    const int line = KeyLine(lines, section, QStringLiteral("DateDebut"));
    if (!date)
      Raise(base::errTypeMismatch, path, section, line,
            QStringLiteral("DateDebut ") + Quoted(dateText) +
                QStringLiteral(" n'est pas une date (écrivez-la année-mois-jour, par exemple 1999-11-01)."));
    // The project file keeps the date of every interval: the winter must lie within the
    // calendar its dates can be written in.
    if (!base::IsCalendarDate(*date) || !base::IsCalendarDate(*date + hoursInAll / 24.0))
      Raise(base::errInvalidArgument, path, section, line,
            QStringLiteral("DateDebut ") + Quoted(dateText) +
                QStringLiteral(" : l'hiver doit commencer et finir entre l'an 100 et l'an 9999."));
    start = *date;
  }

  // The refill is done on a copy, so anything that throws while clearing or adding intervals
  // leaves the caller's record as it was.
  Clivane::ClimateData loaded = record;
  loaded.setOptTa(Clivane::Table);
  loaded.setNomHiver(section.toStdString());
  loaded.ClearDataTable();
  loaded.setDateDebutTa(start);
  // Intervals are added in row order, each row's pieces in sequence.
  for (const Interval& interval : series) loaded.AddNewTemperature(interval.dt, interval.Ta);
  record = loaded;
  return ImportResult::Imported;
}

void ShowClimateFileError(const std::exception& error) {
  QString text;
  // A base::Error is described by ErrorDescriptionText; any other exception's what() is decoded
  // from the local 8-bit encoding and follows a general French sentence.
  if (const auto* e = dynamic_cast<const base::Error*>(&error))
    text = ErrorDescriptionText(*e);  // the climate library's refusals in French too
  else
    text = QStringLiteral("Le fichier de données climatiques n'a pas pu être lu : ") + QString::fromLocal8Bit(error.what());
  // Shown as a critical message with a single OK button, titled for climate files.
  ShowMessage(text, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Fichier de données climatiques"));
}

}  // namespace climate_file
