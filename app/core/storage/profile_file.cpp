/*
 * Reads and writes keys of INI-format text files by loading the whole file on each call.
 * ReadFileText decodes it as UTF-8 or, failing that, Windows-1252 and cuts it into lines.
 * FindSection and FindKey then locate the first section and key whose names match without regard
 * to case, and ParseKeyLine splits a key line at its first "=". Nothing is cached between calls.
 * ProfileWriteString edits the line list in memory and writes the whole file back as UTF-8 through
 * QSaveFile, keeping the file's line-end style.
 */
#include "core/storage/profile_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <array>

namespace {

/// Windows-1252 characters of the bytes 0x80 to 0x9F (the rest is Latin-1); the five
/// unassigned bytes keep their C1 code.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeCp1252(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes outside 0x80 to 0x9F map to the same code point, as in Latin-1, so every byte gives
    // exactly one character and this decoding cannot fail.
    text.append(b >= 0x80 && b <= 0x9F ? QChar(kCp1252High[b - 0x80]) : QChar(b));
  }
  return text;
}

/// The file's text: UTF-8 (a byte-order mark dropped) when valid, else Windows-1252.
QString DecodeText(QByteArray bytes) {
  // The mark is removed before either decoding, so it never reaches the first line's text.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  // One invalid UTF-8 sequence anywhere sends the whole file to the Windows-1252 decoder.
  if (!utf8.hasError()) return text;
  return DecodeCp1252(bytes);
}

struct FileText {
  bool exists = false;
  QStringList lines;  // without their line ends
  bool crlf = false;  // the file's line end is CR LF
};

FileText ReadFileText(const QString& path) {
  FileText result;
  // An empty path counts as a missing file without touching the file system; a file that cannot be
  // opened counts the same.
  if (path.isEmpty()) return result;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return result;
  const QString text = DecodeText(file.readAll());
  result.exists = true;
  // One CR LF anywhere makes a later write end every line with CR LF.
  result.crlf = text.contains(QStringLiteral("\r\n"));
  result.lines = text.split(QLatin1Char('\n'));
  // The piece after a final line end is empty and dropped: a file holding a and b, each followed
  // by a line end, gives the lines a and b, and an empty file gives no line.
  if (!result.lines.isEmpty() && result.lines.back().isEmpty()) result.lines.removeLast();
  // A trailing CR is removed so that CR LF and LF files give the same lines; a CR elsewhere in a
  // line stays.
  for (QString& line : result.lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return result;
}

/// The section name of a line "[name]", or nothing for any other line.
std::optional<QString> SectionName(const QString& line) {
  const QString t = line.trimmed();
  if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
  // The name runs to the last "]", so "[a]b]" names "a]b" and "[Winter A] x" names "Winter A";
  // without a closing bracket, the rest of the line is the name.
  qsizetype end = t.lastIndexOf(QLatin1Char(']'));
  if (end < 1) end = t.size();
  return t.mid(1, end - 1).trimmed();
}

struct KeyLine {
  QString key;
  std::optional<QString> value;  // raw, trimmed; nothing for a line without "="
};

std::optional<KeyLine> ParseKeyLine(const QString& line) {
  const QString t = line.trimmed();
  // Blank lines and section lines are not key lines; any other line is, a comment line included. A
  // line without "=" is a key with no value, and the first "=" splits, so "k=a=b" has key "k" and
  // value "a=b".
  if (t.isEmpty() || t.startsWith(QLatin1Char('['))) return std::nullopt;
  const qsizetype eq = t.indexOf(QLatin1Char('='));
  if (eq < 0) return KeyLine{t, std::nullopt};
  return KeyLine{t.left(eq).trimmed(), t.mid(eq + 1).trimmed()};
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

/// Line index of the first section `section`, or -1.
qsizetype FindSection(const QStringList& lines, const QString& section) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const auto name = SectionName(lines[i]);
    // Only the first matching section counts; keys in a later section of the same name are never
    // found.
    if (name && SameName(*name, section.trimmed())) return i;
  }
  return -1;
}

/// One past the last line of the section opened at `start`.
qsizetype SectionEnd(const QStringList& lines, qsizetype start) {
  qsizetype i = start + 1;
  while (i < lines.size() && !SectionName(lines[i])) ++i;
  return i;
}

/// Index of the first line of `key` inside the section opened at `start`, or -1.
qsizetype FindKey(const QStringList& lines, qsizetype start, const QString& key) {
  const qsizetype end = SectionEnd(lines, start);
  for (qsizetype i = start + 1; i < end; ++i) {
    const auto kl = ParseKeyLine(lines[i]);
    if (kl && SameName(kl->key, key.trimmed())) return i;
  }
  return -1;
}

QString Unquote(const QString& value) {
  if (value.size() >= 2) {
    const QChar q = value.front();
    // Quotes come off only when the same quote character opens and closes a value of two or more
    // characters; a lone quote, or a value opened by a double quote and closed by a single one,
    // stays as it is.
    if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && value.back() == q) return value.mid(1, value.size() - 2);
  }
  return value;
}

bool HasLineBreak(const QString& s) {
  return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

}  // namespace

std::optional<QString> ProfileValue(const QString& file, const QString& section, const QString& key) {
  const FileText ft = ReadFileText(file);
  if (!ft.exists) return std::nullopt;
  const qsizetype s = FindSection(ft.lines, section);
  if (s < 0) return std::nullopt;
  const qsizetype k = FindKey(ft.lines, s, key);
  if (k < 0) return std::nullopt;
  const auto kl = ParseKeyLine(ft.lines[k]);
  // A key line without "=" gives nothing, like a missing key. FindKey found the line by parsing
  // it, so `kl` holds a value here.
  if (!kl->value) return std::nullopt;
  return Unquote(*kl->value);
}

QString ProfileGetString(const QString& file, const QString& section, const QString& key,
                         const QString& defaultValue, int bufferSize) {
  // A size of zero or less gives an empty text, default included.
  if (bufferSize <= 0) return QString();
  const QString value = ProfileValue(file, section, key).value_or(defaultValue);
  // At most bufferSize - 1 characters come back: 256 keeps 255. The default is used only when the
  // key is missing or has no "=", and it is cut the same way.
  return value.left(bufferSize - 1);
}

qint32 ProfileGetInt(const QString& file, const QString& section, const QString& key, qint32 defaultValue) {
  const auto value = ProfileValue(file, section, key);
  // Only a missing or empty value gives the default; a value that does not start with a number
  // gives 0, and "12abc" gives 12.
  if (!value || value->isEmpty()) return defaultValue;
  qsizetype i = 0;
  bool negative = false;
  if (i < value->size() && (value->at(i) == QLatin1Char('-') || value->at(i) == QLatin1Char('+'))) {
    negative = value->at(i) == QLatin1Char('-');
    ++i;
  }
  qint64 n = 0;
  for (; i < value->size() && value->at(i).isDigit() && value->at(i).unicode() < 128; ++i) {
    n = n * 10 + (value->at(i).unicode() - '0');
    // Digits are read until the first non-digit. The loop stops once the number passes 2^32, so
    // later digits are ignored and the accumulator stays within qint64.
    if (n > (qint64{1} << 32)) break;  // wraps like the 32-bit reader; keep it bounded
  }
  // The low 32 bits are kept: "3000000000" gives -1294967296, and "-1" gives -1.
  return static_cast<qint32>(static_cast<quint32>(negative ? -n : n));
}

QStringList ProfileSectionNames(const QString& file) {
  QStringList names;
  // Every section line in file order, duplicates kept; a missing file gives an empty list.
  for (const QString& line : ReadFileText(file).lines)
    if (const auto name = SectionName(line)) names << *name;
  return names;
}

QStringList ProfileSectionLines(const QString& file, const QString& section) {
  const FileText ft = ReadFileText(file);
  QStringList result;
  const qsizetype s = FindSection(ft.lines, section);
  if (s < 0) return result;
  const qsizetype end = SectionEnd(ft.lines, s);
  for (qsizetype i = s + 1; i < end; ++i) {
    const auto kl = ParseKeyLine(ft.lines[i]);
    if (!kl) continue;
    // Key and value are rebuilt from their trimmed parts, so the spaces around "=" are not kept.
    result << (kl->value ? kl->key + QLatin1Char('=') + *kl->value : kl->key);
  }
  return result;
}

std::optional<QStringList> ReadTextFileLines(const QString& path) {
  FileText ft = ReadFileText(path);
  if (!ft.exists) return std::nullopt;
  // Nothing only when the file cannot be read; an empty file gives an empty list.
  return std::move(ft.lines);
}

bool ProfileWriteString(const QString& file, const QString& section, const QString& key, const QString& value) {
  // A line break, a key with "=" or a section with "]" would write lines that read back as
  // other keys or sections: refuse them rather than corrupt the file.
  if (file.isEmpty() || section.trimmed().isEmpty() || key.trimmed().isEmpty()) return false;
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  if (key.contains(QLatin1Char('=')) || key.trimmed().startsWith(QLatin1Char('[')) ||
      section.contains(QLatin1Char(']')))
    return false;

  FileText ft = ReadFileText(file);
  // Rewriting an existing file that could not be read would replace its content with this one key.
  if (!ft.exists && QFile::exists(file)) return false;  // present but unreadable
  QStringList& lines = ft.lines;
  const qsizetype s = FindSection(lines, section);
  if (s < 0) {
    // A new section goes at the file's end, after one blank line when the last line is not blank.
    if (!lines.isEmpty() && !lines.back().trimmed().isEmpty()) lines << QString();
    lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']');
    lines << key.trimmed() + QLatin1Char('=') + value;
  } else {
    const qsizetype k = FindKey(lines, s, key);
    if (k >= 0) {
      // The existing key keeps its original spelling, and only its first line is rewritten. The
      // value is written as given, so spaces around it are trimmed on the next read.
      lines[k] = ParseKeyLine(lines[k])->key + QLatin1Char('=') + value;
    } else {
      qsizetype at = SectionEnd(lines, s);
      while (at > s + 1 && lines[at - 1].trimmed().isEmpty()) --at;
      lines.insert(at, key.trimmed() + QLatin1Char('=') + value);
    }
  }

  const QString eol = ft.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
  // The whole file is written back with a final line end, and in UTF-8 even when it was read as
  // Windows-1252.
  QString text = lines.join(eol);
  text += eol;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a short write
  // cancels and leaves the file as it was.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = text.toUtf8();
  if (out.write(bytes) != bytes.size()) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}
