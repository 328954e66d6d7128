#pragma once
// What the measurement grid accepts, as functions of the text alone: the keystroke
// filters of its cell editor, the cleaning of pasted cells and the reading of a cell as
// a date or a number.
//
// Dates are typed and shown year-month-day ("2006-01-15") whatever the locale: the grid
// sorts its date column as text, which is time order only in that form. Numbers take
// either "." or "," as the decimal separator; the filters turn both into the user's.

#include <QChar>
#include <QDate>
#include <QString>

#include <optional>

namespace gridkeys {

/// The number filter: the character `key` typed at `caret` in `text` (with
/// `selectionLength` characters selected from the caret), or nothing when refused.
/// Accepts digits, one decimal separator ("." or ","), one exponent mark after at least
/// one character, and a minus right after the exponent mark; a minus in front of the
/// number only when `allowLeadingMinus`. A separator comes back as it was typed: the
/// column filter turns it into the user's.
std::optional<QChar> FilterRealKey(const QString& text, int caret, QChar key, bool allowLeadingMinus);

/// The date filter, year-month-day: "/" becomes "-"; at most 10 characters (the selection
/// does not count); by position: a first digit 1 or 2, three more digits, "-", a month of
/// two digits below 13, "-", a day of two digits below 32. Nothing when refused.
std::optional<QChar> FilterDateKey(const QString& text, int caret, int selectionLength, QChar key);

/// The filter of a column of the measurement grid: "." and "," become
/// `decimalSeparator` in every column; column 1 takes the date filter, columns 2 and 3 the
/// number filter without a leading minus, other columns anything.
std::optional<QChar> FilterColumnKey(int column, const QString& text, int caret, int selectionLength, QChar key,
                                     QChar decimalSeparator);

/// The text without its control characters and blanks (codes 0 to 32).
QString CleanCellText(const QString& text);

/// The date a cell's text stands for: year, month and day separated by "-" or "/"
/// ("2006-01-15", "2006/1/5"), of the years 100 to 9999 that the program's dates cover;
/// nothing for any other text or an impossible date. `otherYear`, when given, tells
/// whether the text was a date all the same, of a year before 100 ("0099-12-31",
/// "0000-01-01").
std::optional<QDate> ReadCellDate(const QString& text, bool* otherYear = nullptr);

/// The number a cell's text stands for ("1,5", "1.5", "1e-3"); nothing otherwise.
std::optional<double> ReadCellNumber(const QString& text);

/// The text a grid shows for a date: "yyyy-MM-dd".
QString CellDateText(const QDate& date);

}  // namespace gridkeys
