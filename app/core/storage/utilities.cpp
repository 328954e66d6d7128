/*
 * Text, number and list helpers, two combo box helpers and a user-name lookup, all written as free
 * functions. Values of mixed kind are ordered by CompareValues, which ArrayMax and ArrayMin reach
 * through Extreme. SelectComboItem uses the same number test to choose between matching item data
 * and matching item text. Conversions to 16 bits go through ToInt16, which raises a platform
 * overflow error instead of wrapping.
 */
#include "core/storage/utilities.h"

#include "core/model/typed_values.h"
#include "core/model/variant_number.h"

#include "base/checked.h"
#include "base/error.h"
#include "base/rounding.h"
#include "base/thickness_search.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLocale>

#include <cmath>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

// Numbers, yes/no and money amounts compare as numbers.
bool IsNumberType(const QVariant& v) { return core::IsNumberType(v, core::kBoolIsNumber | core::kCurrencyIsNumber); }

double NumberOf(const QVariant& v) {
  if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toDouble();
  // A true value counts as -1 and false as 0, so in a mixed list true sorts below false.
  if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? -1.0 : 0.0;
  return v.toDouble();
}

/// Negative when a < b, 0 when equal, positive when a > b. A number is below a text.
int CompareValues(const QVariant& a, const QVariant& b) {
  const bool an = IsNumberType(a);
  const bool bn = IsNumberType(b);
  if (an && bn) {
    const double x = NumberOf(a);
    const double y = NumberOf(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // When one side is a number and the other is not, the number is the smaller, whatever their
  // values.
  if (an != bn) return an ? -1 : 1;
  return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

bool Skipped(const QVariant& v) { return !v.isValid() || IsNull(v); }

// A sign of 1 keeps the largest value and -1 keeps the smallest. Only a strictly better value
// replaces the current one, so on a tie the earliest wins. For {null, "b", 2, "A"}, sign 1 gives
// "b" (a number is below a text, and "A" is below "b" without case), while sign -1 gives 2.
QVariant Extreme(const QVariantList& values, int sign) {
  QVariant best;
  for (const QVariant& v : values) {
    if (Skipped(v)) continue;
    if (!best.isValid() || sign * CompareValues(v, best) > 0) best = v;
  }
  return best.isValid() ? best : NullValue();
}

/// A number typed as text in the user's locale or with ".".
std::optional<double> TextNumber(const QString& text) {
  bool ok = false;
  // The user's locale is tried first, and the C locale, whose decimal point is ".", only when that
  // fails.
  double v = QLocale().toDouble(text.trimmed(), &ok);
  if (!ok) v = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok) return std::nullopt;
  return v;
}

qint16 ToInt16(double x) {
  // The test is written negated so that NaN, which fails every comparison, also raises instead of
  // reaching the cast.
  if (!(x >= -32768.0 && x <= 32767.0)) base::RaisePlatform(base::errOverflow);
  return static_cast<qint16>(x);
}

}  // namespace

QString TrimSpaces(const QString& s) {
  qsizetype b = 0;
  qsizetype e = s.size();
  while (b < e && s[b] == QLatin1Char(' ')) ++b;
  while (e > b && s[e - 1] == QLatin1Char(' ')) --e;
  return s.mid(b, e - b);
}

bool IsInArray(const QStringList& values, const QString& value) {
  return values.contains(value, Qt::CaseInsensitive);
}

QString ReplaceAll(QString& text, const QString& find, const QString& replacement) {
  if (find.isEmpty()) return text;
  qsizetype from = 0;
  while (from < text.size()) {
    const qsizetype at = text.indexOf(find, from, Qt::CaseInsensitive);
    if (at < 0) break;
    text.replace(at, find.size(), replacement);
    // Searching resumes just past each inserted replacement, so replacing "a" with "aa" in "a"
    // gives "aa" instead of looping without end.
    from = at + replacement.size();
  }
  return text;
}

qint32 CountOccurrences(const QString& text, const QString& find) {
  const QString t = TrimSpaces(text);
  if (t.isEmpty()) return 0;
  // With an empty separator, a text that is not blank counts as one field.
  if (find.isEmpty()) return 1;
  // Each search starts one character after the previous hit, so overlapping hits count: "aaa" with
  // "aa" finds index 0 and index 1, giving 3 fields.
  qint64 count = 0;
  for (qsizetype at = t.indexOf(find, 0, Qt::CaseInsensitive); at >= 0;
       at = t.indexOf(find, at + 1, Qt::CaseInsensitive))
    ++count;
  return base::CLng(static_cast<double>(count + 1));
}

qint16 CountFields(const QString& text, const QString& find) {
  return ToInt16(static_cast<double>(CountOccurrences(text, find)));
}

QStringList SplitOnAnyChar(const QString& text, const QString& delimiters) {
  // Element 0 is seeded empty before any field, so "a,,b" split on "," gives {"", "a", "b"}.
  QStringList result{QString()};
  QString field;
  for (const QChar c : text) {
    if (delimiters.contains(c)) {
      if (!field.isEmpty()) result << field;
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.isEmpty()) result << field;
  return result;
}

QStringList SplitQuoted(const QString& text, const QString& delimiter, const QString& quote, bool collapse) {
  QString t = text;
  if (collapse && !delimiter.isEmpty()) {
    const QString doubled = delimiter + delimiter;
    // Each round turns every doubled delimiter into a single one, and the cap of 100 rounds bounds
    // the loop.
    for (int round = 0; round < 100 && t.contains(doubled); ++round) t.replace(doubled, delimiter);
  }
  // With a space delimiter the text is not trimmed, so leading or trailing spaces give empty
  // tokens unless collapsing removed them.
  if (delimiter != QLatin1String(" ")) t = TrimSpaces(t);

  QStringList pieces;
  if (!t.isEmpty()) pieces = delimiter.isEmpty() ? QStringList{t} : t.split(delimiter);

  // Tokens are gathered in one text, each closed by CR LF; an open token is followed by
  // the delimiter until its closing piece comes, and a closed group joins what is open.
  static const QString kEnd = QStringLiteral("\r\n");
  QString gathered;
  bool inside = false;
  bool made = false;
  // With the text a "b x c" d, a space delimiter and a double-quote quote, the pieces give a+CRLF,
  // then b+space (now open), then x+space, then c+CRLF, then d+CRLF. The result is {a, b x c, d}.
  for (const QString& piece : pieces) {
    if (quote.isEmpty() || !piece.contains(quote)) {
      gathered += piece + (inside ? delimiter : kEnd);
      made = true;
      continue;
    }
    QString bare = piece;
    bare.remove(quote);
    if (piece == quote + bare + quote) {
      gathered += bare + kEnd;
      inside = false;
    } else if (piece == quote + bare) {
      gathered += bare + delimiter;
      inside = true;
    } else if (piece == bare + quote) {
      gathered += bare + kEnd;
      inside = false;
    } else {
      continue;  // a quote inside the piece: dropped
    }
    made = true;
  }
  // When no piece was kept, because the text was empty or every piece was dropped, the whole
  // trimmed text is the single token.
  if (!made) return {t};
  // The last terminator is chopped so that the split does not end with an empty token.
  if (gathered.endsWith(kEnd)) gathered.chop(kEnd.size());
  else if (inside && gathered.endsWith(delimiter)) gathered.chop(delimiter.size());
  return gathered.split(kEnd);
}

QVariant ArrayMax(const QVariantList& values) { return Extreme(values, 1); }

QVariant ArrayMin(const QVariantList& values) { return Extreme(values, -1); }

qint16 RoundAwayFromZero(double x) {
  // Zero returns at once, which also maps -0.0 to 0. Otherwise 2.1 gives 3 and -2.1 gives -3.
  if (x == 0.0) return 0;
  return ToInt16(std::copysign(std::ceil(std::fabs(x)), x));
}

qint16 TruncateTowardZero(double x) {
  if (x == 0.0) return 0;
  // The fractional part is dropped toward zero, so -2.7 gives -2.
  return ToInt16(std::copysign(std::floor(std::fabs(x)), x));
}

double CeilingToStep(double value, double stepSize) { return base::CeilingToStep(value, stepSize); }

double FloorToStep(double value, double stepSize) { return base::FloorToStep(value, stepSize); }

void SelectComboItem(QComboBox* combo, const QVariant& value) {
  if (!combo) return;
  std::optional<double> number;
  // Numbers and number texts are compared with each item's data, so "3" selects the item whose
  // data is 3. Any other text, or a null value, is compared with the item text without case.
  if (IsNumberType(value)) number = NumberOf(value);
  else if (!Skipped(value)) number = TextNumber(value.toString());
  for (int i = 0; i < combo->count(); ++i) {
    const bool match = number ? combo->itemData(i).toDouble() == *number
                              : combo->itemText(i).compare(value.toString(), Qt::CaseInsensitive) == 0;
    if (match) {
      combo->setCurrentIndex(i);
      return;
    }
  }
}

void SetComboDropDownWidth(QComboBox* combo, qint32 width) {
  if (combo && combo->view()) combo->view()->setMinimumWidth(width);
}

QString GetWindowsUserName() {
  QString name;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system sets no limit, and 16384 bytes are used then.
  if (size <= 0) size = 16384;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r can succeed while leaving found null when the id has no entry; the USER variable of
  // the environment is used then.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
    name = QString::fromLocal8Bit(found->pw_name);
  if (name.isEmpty()) name = qEnvironmentVariable("USER");
  // The name is read into a 255-character buffer, its terminating null included.
  if (name.size() > 254) return QString();
  return name;
}
