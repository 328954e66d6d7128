/*
 * Implements the INI reader and writer on top of the profile-file functions. Every Load and Save
 * call first turns its file argument into a path through ResolveFileArgument, then reads or writes
 * one key through ProfileValue, ProfileGetInt or ProfileWriteString, so each call sees the file as
 * it is on disk. LoadTable reads the whole file as lines itself. It walks from the section line to
 * the table's start line, then takes a header line and data rows until a blank or end line,
 * recording each row's file line for LastTableLines. Split2 cuts a value or a table line into
 * fields, in one of two modes chosen by whether the delimiters are visible characters or blank.
 */
#include "core/storage/ini_file_tools.h"
#include "core/storage/utilities.h"

#include "core/model/error_numbers.h"
#include "core/storage/profile_file.h"
#include "core/storage/user_messages.h"

#include "base/error.h"
#include "base/rounding.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace {

// Only the largest size sets a limit: a joined list must stay under 65534 characters and a key
// value under 65535.
constexpr std::array<int, 4> kBufferSizes = {255, 5000, 20000, 65536};
// Compared without regard to case; names the object's own file instead of a path.
const QString kCurrentPropertyFile = QStringLiteral("CurrentPropertyFile");

// False for an empty line; otherwise whether its first character, untrimmed, is one of `symbols`.
bool StartsWithAnyOf(const QString& line, const QString& symbols) {
  return !line.isEmpty() && symbols.contains(line.front());
}

/// The names or lines of a list, each followed by `delimiter`, cut as the platform's list
/// readers cut them when even the largest buffer is too small (with a message).
QString JoinListWithLimit(const QStringList& items, const QString& delimiter, const QString& title,
                          const QString& textBeforeSize) {
  // Items are joined with a NUL first, so the length check counts one character per separator
  // whatever the delimiter's length; the NULs become the delimiter only on return. Example: three
  // 10-character names give 33 characters, under 253, so they come back whole with a delimiter
  // after each, the last one included.
  QString joined;
  for (const QString& item : items) joined += item + QChar(0);
  for (const int size : kBufferSizes) {
    if (joined.size() < size - 2) return joined.replace(QChar(0), delimiter);
    if (size == kBufferSizes.back()) {
      ShowMessage(textBeforeSize + QStringLiteral("- Taille supérieure à ") + QString::number(size) +
                      QStringLiteral(" Caractères"),
                  MsgButtons::Ok, MsgIcon::Critical, title);
      // Keeps the first 65534 characters, which may end inside a name.
      return joined.left(size - 2).replace(QChar(0), delimiter);
    }
  }
  return QString();
}

}  // namespace

// Column-major: one vector of `rows` texts per column; a negative count gives an empty dimension.
TextTable::TextTable(int columns, int rows)
    : cells_(std::max(columns, 0), QVector<QString>(std::max(rows, 0))) {}

// Both indices are checked before access, so a bad index raises base::errSubscript instead of
// reading outside the vectors.
const QString& TextTable::Cell(int column, int row) const {
  if (column < 0 || column >= ColumnCount() || row < 0 || row >= RowCount())
    base::RaisePlatform(base::errSubscript, "TextTable");
  return cells_[column][row];
}

void TextTable::setCell(int column, int row, const QString& text) {
  if (column < 0 || column >= ColumnCount() || row < 0 || row >= RowCount())
    base::RaisePlatform(base::errSubscript, "TextTable");
  cells_[column][row] = text;
}

// Every column gets the same row count, so RowCount, read from the first column, holds for all;
// with no columns nothing changes.
void TextTable::ResizeRows(int rows) {
  for (auto& column : cells_) column.resize(std::max(rows, 0));
}

QString g_INIFileTools::NbSpacesAsTab() const { return QString::number(nbSpacesAsTab_); }

// The trimmed text is read as a number in the user's locale first, then in the C locale, so under
// a comma-decimal locale both "3,0" and "3.0" are accepted; anything else raises
// base::errTypeMismatch. The number is then converted by base::CInt.
void g_INIFileTools::setNbSpacesAsTab(const QString& text) {
  bool ok = false;
  double v = QLocale().toDouble(text.trimmed(), &ok);
  if (!ok) v = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok) base::RaisePlatform(base::errTypeMismatch, "g_INIFileTools");
  nbSpacesAsTab_ = base::CInt(v);
}

// An explicit path is returned as given and also becomes the object's file when none is set yet,
// so a later "CurrentPropertyFile" refers to the first file used. "CurrentPropertyFile" gives the
// object's file. With none set, a message naming the function and key is shown and the empty path
// is returned; reads then behave as for a missing file and writes fail.
QString g_INIFileTools::ResolveFileArgument(const QString& File, const QString& FunctionName, const QString& Section,
                                            const QString& Variable, const QString& Value) {
  if (File.compare(kCurrentPropertyFile, Qt::CaseInsensitive) != 0) {
    if (file_.isEmpty()) file_ = File;
    return File;
  }
  if (!file_.isEmpty()) return file_;
  ShowMessage(QStringLiteral("Fichier non spécifié"), MsgButtons::Ok, MsgIcon::Critical,
              QStringLiteral("Fonction ") + FunctionName + QStringLiteral(" [") + Section + QStringLiteral("] ") +
                  Variable + QLatin1Char('=') + Value);
  return QString();
}

QString g_INIFileTools::LoadString(const QString& Section, const QString& Variable, const QString& DefaultString,
                                   const QString& File) {
  const QString path = ResolveFileArgument(File, QStringLiteral("LoadString"), Section, Variable, QString());
  const auto value = ProfileValue(path, Section, Variable);
  // A key that is absent, has no "=", or has an empty value gives the default.
  if (!value || value->isEmpty()) return DefaultString;
  const int limit = kBufferSizes.back() - 1;
  // Example: a 70000-character value is cut to its first 65535 characters after the message.
  if (value->size() >= limit) {
    ShowMessage(QStringLiteral("Limite atteinte dans le fichier suivant:\r") + path + QStringLiteral("\r[") + Section +
                    QStringLiteral("] -") + Variable + QStringLiteral("- Taille supérieure à ") +
                    QString::number(kBufferSizes.back()) + QStringLiteral(" Caractères"),
                MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Chaine de caractères trop volumineuse"));
    return value->left(limit);
  }
  return *value;
}

qint32 g_INIFileTools::LoadInteger(const QString& Section, const QString& Variable, qint32 DefaultValue,
                                   const QString& File) {
  const QString path = ResolveFileArgument(File, QStringLiteral("LoadInteger"), Section, Variable, QString());
  // Missing or empty values give the default; other values are read by their leading sign and
  // ASCII digits, as ProfileGetInt does.
  return ProfileGetInt(path, Section, Variable, DefaultValue);
}

QStringList g_INIFileTools::LoadHVector(const QString& Section, const QString& Variable, const QString& DefaultValue,
                                        const QString& File) {
  const QString path = ResolveFileArgument(File, QStringLiteral("LoadHVector"), Section, Variable, QString());
  // The already resolved path is passed on, so LoadString does not resolve "CurrentPropertyFile" a
  // second time. The value is split with the object's delimiters, not a caller's.
  return Split2(LoadString(Section, Variable, DefaultValue, path), symbolsDelimiters_, nbSpacesAsTab_);
}

TextTable g_INIFileTools::LoadTable(const QString& Section, const QString& tableName, const QString& File) {
  const QString path = ResolveFileArgument(File, QStringLiteral("LoadTable"), Section, tableName, QString());
  // Reset first so that after a failure they describe this call: the error line stays 0 unless set
  // below, and the row lines stay empty unless a header is found.
  lastTableLines_.clear();
  lastTableErrorLine_ = 0;
  const auto read = ReadTextFileLines(path);
  // A file that cannot be read, or the empty path ResolveFileArgument gives, raises
  // core::kErrFileNotFound.
  if (!read) throw base::Error(core::kErrFileNotFound, "g_INIFileTools", "File not found");
  const QStringList& lines = *read;
  const qsizetype n = lines.size();
  // One column of one empty row: what every "not there" case returns.
  const TextTable notFound(1, 1);

  // The section line is "[name]" and nothing else: a key whose value holds "[name]" must
  // not be taken for it.
  const QString sectionLine = QLatin1Char('[') + Section + QLatin1Char(']');
  qsizetype cur = -1;
  for (qsizetype i = 0; i < n && cur < 0; ++i)
    if (lines[i].trimmed().compare(sectionLine, Qt::CaseInsensitive) == 0) cur = i;
  if (cur < 0 || cur == n - 1) return notFound;  // a section on the last line holds nothing

  // A start line begins with one of the begin symbols. After that character, every "Table:" is
  // removed and one more character is dropped before the name is compared. Example: ">Table: T1"
  // gives "Table: T1", then " T1", then "T1", which matches table "t1" because the comparison
  // ignores case.
  auto isStartLine = [&](const QString& line) {
    if (!StartsWithAnyOf(line, symbolsBeginOfTable_)) return false;
    QString rest = line.mid(1);
    rest.remove(QStringLiteral("Table:"), Qt::CaseInsensitive);
    return TrimSpaces(rest.mid(1)).compare(tableName, Qt::CaseInsensitive) == 0;
  };
  // The scan starts at the section line itself and moves on one line at a time. A line beginning
  // with "[" met before the start line means the table is not in this section. Reaching the file's
  // end raises core::kErrInputPastEnd, with the error line set to the line count.
  while (!isStartLine(lines[cur])) {
    if (++cur >= n) {
      lastTableErrorLine_ = static_cast<int>(n);
      throw base::Error(core::kErrInputPastEnd, "g_INIFileTools", "Input past end of file");
    }
    if (lines[cur].startsWith(QLatin1Char('['))) return notFound;
  }

  TextTable table;
  bool made = false;
  int columns = 0;
  // Counts data rows after the header, so it is also the row index each one goes to.
  int count = 0;
  // Every line up to the end of the table is read, the file's last line included.
  for (++cur; cur < n; ++cur) {
    QString line = lines[cur];
    // A line that is empty after trimming ends the table before comments are looked at.
    if (TrimSpaces(line).isEmpty()) break;
    // A comment that is the file's last line simply ends the table; only a run of
    // comments that the file ends in the middle of is an error.
    if (cur == n - 1 && StartsWithAnyOf(line, symbolsIgnoreComment_)) break;
    // Comment lines are skipped here without ending the table, so a comment may sit between rows;
    // the line after them is then checked like any other.
    while (StartsWithAnyOf(line, symbolsIgnoreComment_)) {
      if (++cur >= n) {
        lastTableErrorLine_ = static_cast<int>(n);
        lastTableLines_.clear();
        throw base::Error(core::kErrInputPastEnd, "g_INIFileTools", "Input past end of file");
      }
      line = lines[cur];
    }
    const QString trimmed = TrimSpaces(line);
    // A line beginning with an end symbol ends the table; with the default symbols "<" and "[",
    // the next section's line does too.
    if (trimmed.isEmpty() || StartsWithAnyOf(trimmed, symbolsEndOfTable_)) break;
    ++count;
    // The first counted line beginning with ">" is the header. Its names set the column count, the
    // table starts with 11 rows, row 0 holds the names and its file line is recorded. `count` goes
    // back to 0 so the next data line becomes row 1.
    if (count == 1 && trimmed.startsWith(QLatin1Char('>'))) {
      const QStringList names = Split2(trimmed.mid(1), symbolsDelimiters_, nbSpacesAsTab_);
      columns = static_cast<int>(names.size());
      table = TextTable(columns, 11);
      for (int c = 0; c < columns; ++c) table.setCell(c, 0, names[c]);
      lastTableLines_ = {static_cast<int>(cur) + 1};
      made = true;
      count = 0;
      continue;
    }
    // A data line before any header raises base::errSubscript and records its 1-based file line
    // for the caller's message.
    if (!made) {  // no header line
      lastTableErrorLine_ = static_cast<int>(cur) + 1;
      base::RaisePlatform(base::errSubscript, "g_INIFileTools");
    }
    lastTableLines_.push_back(static_cast<int>(cur) + 1);
    // The untrimmed line is split; in blank-delimiter mode Split2 trims the fields itself.
    const QStringList fields = Split2(line, symbolsDelimiters_, nbSpacesAsTab_);
    // Rows grow in steps of 11 ahead of need. With the header's 11 rows (0 to 10), the 11th data
    // row finds count 11 equal to RowCount and widens the table to 22 rows.
    if (count >= table.RowCount()) table.ResizeRows(count + 11);
    // Fields beyond the header's columns are dropped, and missing ones leave empty cells. Example:
    // with 3 columns, a 5-field line fills columns 0 to 2, and a 1-field line fills column 0 only.
    const int last = std::min(static_cast<int>(fields.size()) - 1, columns - 1);
    for (int c = 0; c <= last; ++c) table.setCell(c, count, fields[c]);
  }
  if (!made) return notFound;  // a start line with no header after it
  // The spare rows are cut so RowCount is the header plus the data rows, matching the one
  // LastTableLines entry recorded per row.
  table.ResizeRows(count + 1);
  lastTableLines_.resize(count + 1);
  return table;
}

QString g_INIFileTools::ListSections(const QString& File, const QString& OutputDelimiter) {
  const QString path = ResolveFileArgument(File, QStringLiteral("ListSections"), QString(), QString(), QString());
  // Each section name is followed by the delimiter, the last one too; an unreadable file gives an
  // empty text.
  return JoinListWithLimit(ProfileSectionNames(path), OutputDelimiter,
                           QStringLiteral("ListSections - Trop de caractères de titres dans le total"),
                           QStringLiteral("Limite atteinte dans le fichier suivant:\r") + path + QStringLiteral("\r"));
}

QString g_INIFileTools::ListVariables(const QString& Section, const QString& File, const QString& OutputDelimiter) {
  const QString path = ResolveFileArgument(File, QStringLiteral("ListVariables"), Section, QString(), QString());
  // Lines come back as key=value, with key and value trimmed and quotes kept; a line with no "="
  // comes back as its key alone, and blank lines are left out.
  return JoinListWithLimit(
      ProfileSectionLines(path, Section), OutputDelimiter,
      QStringLiteral("ListVariables - Trop de caractères de noms de variables dans le total d'une section"),
      QStringLiteral("Limite atteinte dans le fichier suivant:\r") + path + QStringLiteral("\r[") + Section +
          QStringLiteral("] -"));
}

qint32 g_INIFileTools::SaveString(const QString& Section, const QString& Variable, const QString& Value,
                                  const QString& File) {
  const QString path = ResolveFileArgument(File, QStringLiteral("SaveString"), Section, Variable, Value);
  // Non-zero only when ProfileWriteString wrote the file; a value with a line break, or an empty
  // path, gives 0.
  return ProfileWriteString(path, Section, Variable, Value) ? 1 : 0;
}

qint32 g_INIFileTools::SaveHVector(const QString& Section, const QString& Variable, const QStringList& ArrayValues,
                                   const QString& Delimiter, const QString& File) {
  // Joined with the caller's `Delimiter`, not the object's SymbolsDelimiters, so reading back with
  // LoadHVector needs the same delimiter.
  const QString joined = ArrayValues.join(Delimiter);
  // Only SaveString shows the value in the "Fichier non spécifié" title.
  const QString path = ResolveFileArgument(File, QStringLiteral("SaveHVector"), Section, Variable, QString());
  return ProfileWriteString(path, Section, Variable, joined) ? 1 : 0;
}

qint32 g_INIFileTools::SaveTable(const QString& Section, const QString& tableName, const TextTable& /*ArrayTable*/,
                                 const QString& /*Delimiter*/, const QString& File) {
  // Goes through SaveString, so the same file resolution and the same refusals apply.
  SaveString(Section, QStringLiteral(">TABLE: ") + tableName, QString(), File);
  return 0;
}

QStringList g_INIFileTools::Split2(const QString& Text, const QString& DelimiterTbl, qint16 SpaceWidthAsTab) {
  // The mode is chosen on the trimmed delimiter set: empty, or a single tab, selects the blank
  // mode below; anything else is visible mode.
  const QString trimmedTbl = TrimSpaces(DelimiterTbl);
  const bool blank = trimmedTbl.isEmpty() || trimmedTbl == QLatin1String("\t");
  QStringList fields;
  if (!blank) {
    // Visible mode: blanks are taken out of the set, every remaining delimiter is turned into the
    // first one, and the text is split on it with empty fields kept. Example: "a;b,,c" with ";,"
    // becomes "a;b;;c" and gives "a", "b", "", "c".
    QString delimiters = DelimiterTbl;
    delimiters.remove(QLatin1Char(' '));
    delimiters.remove(QLatin1Char('\t'));
    // An empty text gives no field at all rather than one empty field.
    if (Text.isEmpty()) return fields;
    if (delimiters.isEmpty()) return {Text};  // only blanks, but not one tab: nothing splits
    const QChar first = delimiters.front();
    QString text = Text;
    for (qsizetype i = 1; i < delimiters.size(); ++i) text.replace(delimiters[i], first, Qt::CaseInsensitive);
    return text.split(first, Qt::KeepEmptyParts, Qt::CaseInsensitive);
  }
  QString text = Text;
  // Blank mode: with a tab among the delimiters and a width of 2 or more, each run of that many
  // spaces becomes a tab. Example with width 3: "1", six spaces, "-2.5" turns into "1", two tabs,
  // "-2.5", and the loop below gives "1" and "-2.5".
  if (DelimiterTbl.contains(QLatin1Char('\t')) && SpaceWidthAsTab >= 2)
    text.replace(QString(SpaceWidthAsTab, QLatin1Char(' ')), QStringLiteral("\t"));
  QString field;
  bool inField = false;
  // Each run of non-delimiter characters becomes one field, and consecutive delimiters close a
  // field only once, so they give no empty field. With an empty delimiter set no character splits,
  // and a non-empty text is one field.
  for (const QChar c : text) {
    if (DelimiterTbl.contains(c)) {
      if (inField) fields << TrimSpaces(field);
      field.clear();
      inField = false;
    } else {
      field += c;
      inField = true;
    }
  }
  if (inField) fields << TrimSpaces(field);
  return fields;
}
