#pragma once
// Display formats: the short number patterns of the numeric boxes and chart labels.
//
// The grammar the boxes accept (anything else is refused):
//   ""                       general form of the number
//   "0"                      whole number
//   "0.0", "0.00", ...       fixed number of decimals
//   "0.0#", "0.0##", ...     one decimal at least, more when significant
//   "0E+00", "0.00E+00"      scientific, exponent with sign and two digits ("e" allowed)
//   "#,0", "#,0.000", "#,0.0#"  the same with thousands separators
// with at most 30 decimal placeholders.
//
// Whatever characters a pattern uses, the text shown takes the decimal and thousands
// separators of the locale given.

#include <QLocale>
#include <QString>

#include <functional>

namespace controls {

/// Whether `fmt` belongs to the display-format grammar above. Characters compare
/// exactly; never fails.
bool IsValidNumberFormat(const QString& fmt);

/// `value` as text under `pattern` in `locale`.
///
/// - The number is first taken to 15 significant digits (7 when `single`, for a value
///   held in a single), so that what is shown is the decimal the user typed: a single
///   0.1 shows "0,1", not 0.100000001.
/// - It is then rounded to the pattern's decimal placeholders; a value exactly half-way
///   rounds to the even digit (0.125 under "0.00" shows "0,12", 0.375 shows "0,38").
/// - "#" placeholders drop trailing zeros; "#,0" groups the whole part by thousands;
///   "0.00E+00" shows one digit before the separator, then "E" (or "e", as written),
///   the exponent's sign and at least two exponent digits.
/// - The empty pattern is the general form: no grouping, as many decimals as the
///   significant digits need, the exponent form ("1E+15", "1E-05") beyond 15 (or 7)
///   whole digits or below 0.0001.
/// - A negative number is preceded by "-", except when every digit shown is zero.
///
/// Patterns outside the grammar (the chart does not check its own) are read the same
/// way where they can be: "0" and "#" placeholders, "," for grouping, "." for the
/// decimals, "E+"/"E-" for the exponent; other characters before or after the
/// placeholders are shown as they are.
QString FormatNumber(double value, const QString& pattern, const QLocale& locale = QLocale(),
                     bool single = false);

/// `value` as FormatNumber shows it, unless that text stands for a number `keeps` refuses
/// while it takes `value` itself: rounded to the pattern's decimals, a value within a
/// limit may read as one beyond it (999.99994 under "0.0" shows "1000,0"). The value is
/// then shown in the pattern's form with the decimals it needs, the fewest digits that
/// read back to it (to the same single when `single`): "999,99994". An empty `keeps`
/// takes every number.
QString FormatNumberWithin(double value, const QString& pattern, const QLocale& locale, bool single,
                           const std::function<bool(double)>& keeps);

/// `value` as a box whose room `fits` tells shows it whole, never its last characters
/// alone. The text of FormatNumberWithin when `fits` takes it. Else, a text with no
/// exponent whose whole part fits shows the decimals there is room for; otherwise, or when
/// none of its texts reads as the value, the exponent form shows the most significant
/// digits that fit, no more than the text had (one digit when none fits: "3E+38"). Fewer
/// digits are rounded from the fewest that read back to the value (to the same single
/// when `single`); where the nearest would stand for a number `keeps` refuses while it
/// takes `value`, the last digit is cut toward the value instead ("3,402823E+38" for the
/// largest single a single box keeps, not "3,402824E+38", beyond it). An empty `fits`
/// takes every text.
QString FittingNumber(double value, const QString& pattern, const QLocale& locale, bool single,
                      const std::function<bool(double)>& keeps, const std::function<bool(const QString&)>& fits);

/// `value` as a reason names it (a limit, the bounds of a range): FormatNumber under
/// `pattern`, its whole part grouped by thousands whatever the pattern asks, so that every
/// range of every reason reads alike ("de 0 à 100 000 000", "de 0 à 1 000 000"). A locale
/// that omits its group separator (QLocale::c()) groups none. The empty pattern shows a
/// whole number below 10^15 with all its digits, and any other number in the general
/// form with the fewest digits that read back to it (to the same single when `single`):
/// a limit never reads like a value beside it that it refuses ("3,4028234663852886E+38",
/// not "3,40282346638529E+38").
QString ReasonNumber(double value, const QString& pattern = QString(), const QLocale& locale = QLocale(),
                     bool single = false);

/// A value the calculations keep as a single, as a reason names it (ReasonNumber with the
/// fewest digits that read back to the same single, in the user's locale).
QString ReasonSingle(float value);

}  // namespace controls
