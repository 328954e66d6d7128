/*
 * Decides, one keystroke at a time and from the cell's text alone, what the measurement grid's
 * cell editor accepts, and reads finished cells back as dates or numbers. FilterColumnKey picks
 * the filter by column: the date filter for column 1, the number filter for columns 2 and 3. It
 * first turns "." and "," into the user's separator. Pasted text is meant to pass through
 * CleanCellText before ReadCellDate or ReadCellNumber, and CellDateText writes dates in the same
 * year-month-day form the date filter accepts.
 */
#include "panels/frost/grid_keys.h"

#include <QRegularExpression>

#include "controls/tagged_number.h"

namespace gridkeys {

namespace {

bool IsExponentMark(QChar c) { return c == u'e' || c == u'E'; }
bool IsSeparator(QChar c) { return c == u'.' || c == u','; }

// The first year of the program's dates; four digits never go beyond the last, 9999.
constexpr int kFirstYear = 100;

}  // namespace

// The separator and exponent checks look at the whole text, not at the caret or the selection, so
// a second "." is refused even where it would replace the first. A minus inside the number passes
// only when the character just left of the caret is an exponent mark: "1e" then "-" gives "1e-".
std::optional<QChar> FilterRealKey(const QString& text, int caret, QChar key, bool allowLeadingMinus) {
  static const QString kAllowed = QStringLiteral("0123456789.,eE-");
  if (!kAllowed.contains(key)) return std::nullopt;
  if (IsSeparator(key)) {
    if (text.contains(u'.') || text.contains(u',')) return std::nullopt;
    return key;
  }
  if (IsExponentMark(key)) {
    if (text.isEmpty() || text.contains(u'e') || text.contains(u'E')) return std::nullopt;
    return key;
  }
  if (key == u'-') {
    if (text.isEmpty()) return allowLeadingMinus ? std::optional<QChar>(key) : std::nullopt;
    if (caret >= 1 && caret <= text.size() && IsExponentMark(text.at(caret - 1))) return key;
    return std::nullopt;
  }
  return key;  // a digit
}

// Each position tests only the key, so typing is assumed to go left to right. The tens digit
// already at 5 or 8 bounds the next one: "2006-1" then "3" (month 13) is refused. When that digit
// is missing, any digit passes.
std::optional<QChar> FilterDateKey(const QString& text, int caret, int selectionLength, QChar key) {
  if (key == u'/') key = u'-';
  if (text.size() - selectionLength >= 10) return std::nullopt;
  const auto digitAt = [&text](int i) { return i >= 0 && i < text.size() && text.at(i).isDigit(); };
  switch (caret) {
    case 0:
      return key == u'1' || key == u'2' ? std::optional<QChar>(key) : std::nullopt;
    case 1:
    case 2:
    case 3:
      return key.isDigit() ? std::optional<QChar>(key) : std::nullopt;
    case 4:
    case 7:
      return key == u'-' ? std::optional<QChar>(key) : std::nullopt;
    case 5:
      return key == u'0' || key == u'1' ? std::optional<QChar>(key) : std::nullopt;
    case 6: {
      if (!key.isDigit() || !digitAt(5)) return key.isDigit() ? std::optional<QChar>(key) : std::nullopt;
      const int month = text.at(5).digitValue() * 10 + key.digitValue();
      return month < 13 ? std::optional<QChar>(key) : std::nullopt;
    }
    case 8:
      return key >= u'0' && key <= u'3' ? std::optional<QChar>(key) : std::nullopt;
    case 9: {
      if (!key.isDigit() || !digitAt(8)) return key.isDigit() ? std::optional<QChar>(key) : std::nullopt;
      const int day = text.at(8).digitValue() * 10 + key.digitValue();
      return day < 32 ? std::optional<QChar>(key) : std::nullopt;
    }
    default:
      return key;
  }
}

std::optional<QChar> FilterColumnKey(int column, const QString& text, int caret, int selectionLength, QChar key,
                                     QChar decimalSeparator) {
  // Because the separator is mapped first, a "." or "," typed in the date column reaches the date
  // filter as the user's separator, which it refuses at every caret position from 0 to 9.
  if (IsSeparator(key)) key = decimalSeparator;
  if (column == 1) return FilterDateKey(text, caret, selectionLength, key);
  if (column == 2 || column == 3) {
    const std::optional<QChar> c = FilterRealKey(text, caret, key, false);
    if (c && IsSeparator(*c)) return decimalSeparator;
    return c;
  }
  return key;
}

QString CleanCellText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    // Comparing the UTF-16 code with 32 drops space, tab and line breaks but keeps blanks coded
    // above 32, such as a non-breaking space; "1 234,5" pasted with a plain space becomes
    // "1234,5".
    if (c.unicode() > 32) out.append(c);
  }
  return out;
}

std::optional<QDate> ReadCellDate(const QString& text, bool* otherYear) {
  if (otherYear) *otherYear = false;
  static const QRegularExpression kDate(QStringLiteral("^\\s*(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})\\s*$"));
  const QRegularExpressionMatch m = kDate.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const int year = m.captured(1).toInt();
  const int month = m.captured(2).toInt();
  const int day = m.captured(3).toInt();
  // The program's dates start in the year 100, and so does a measurement's: an earlier
  // one, pasted in the grid, would be saved in a file that refuses it. It is a date all
  // the same when its day is one of the calendar, which repeats every 400 years (the
  // year 0 of Qt's calendar is none).
  if (year < kFirstYear) {
    // Adding 400 years keeps the Gregorian leap pattern: "0096-02-29" is tried as 0496-02-29,
    // which exists, and sets *otherYear; "0097-02-29" does not.
    if (otherYear) *otherYear = QDate(year + 400, month, day).isValid();
    return std::nullopt;
  }
  const QDate date(year, month, day);
  if (!date.isValid()) return std::nullopt;
  return date;
}

std::optional<double> ReadCellNumber(const QString& text) {
  // Blank text is no number here, whatever ReadNumberText would make of it.
  if (text.trimmed().isEmpty()) return std::nullopt;
  return controls::ReadNumberText(text);
}

QString CellDateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace gridkeys
