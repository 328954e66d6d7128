#pragma once
// Tagged numbers: the values, limits and steps of the numeric boxes.
//
// A tagged number is a QVariant that keeps the type it was given: short (16-bit
// integer), int (32-bit integer), float (single) or double, and whatever a saved setting
// handed back (another integer width, a Currency, a number as text). The empty QVariant
// counts as 0, as an unset value does in arithmetic. Comparisons and arithmetic work on
// the numbers, whatever their tags.

#include <optional>

#include <QString>
#include <QVariant>

namespace controls {

/// The numeric types a box holds (`NumericDataType`). Other codes are accepted and kept:
/// with them nothing is converted and no limit applies.
enum NumericType : int {
  ntDouble = 0,   ///< 64-bit float
  ntInteger = 1,  ///< 16-bit signed integer
  ntLong = 2,     ///< 32-bit signed integer
  ntSingle = 3,   ///< 32-bit float
};

/// Whether `type` is one of the four types that convert and take limits.
inline bool IsConvertingType(int type) { return type >= ntDouble && type <= ntSingle; }

/// The number a tagged value stands for: numbers of any width, Currency, the empty value
/// (0), a text that reads as a number (ReadNumberText). Nothing for any other value
/// (a boolean, a date, a text that is no number, null).
std::optional<double> NumberOf(const QVariant& value);

/// A number as a tagged number of `type`: a double as it is, a single rounded to single
/// precision, the integer types rounded halves to even. A number beyond the type (or not
/// finite) raises base::errOverflow. For other type codes the double itself.
QVariant ToNumericType(double number, int type);

/// `value` converted to `type`: the number it stands for (ToNumericType). A value that
/// stands for no number raises base::errTypeMismatch, null raises controls::errInvalidUseOfNull.
/// For other type codes a numeric value is kept as it was given.
QVariant ConvertToType(const QVariant& value, int type);

/// Reads the text of a box: blanks (space, no-break spaces) are removed, then "." and ","
/// are both taken as the decimal separator, whatever the locale; an optional sign, digits
/// with one separator, an optional exponent ("1,5E+3"). Nothing when the text is no
/// number. A number too large for a double sets `overflow` and gives nothing.
std::optional<double> ReadNumberText(const QString& text, bool* overflow = nullptr);

/// The text `text` with its blanks removed and every "." and "," replaced by
/// `decimalSeparator`: what a box shows of the text it commits.
QString NormalizeNumberText(const QString& text, const QString& decimalSeparator);

}  // namespace controls
