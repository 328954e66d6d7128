#pragma once
// Values as locale-independent text and back, for the project file: numbers with ".",
// booleans "True"/"False", dates year-month-day.
//
// A value is a QVariant: invalid = empty; std::nullptr_t = null; short (16-bit), int
// (32-bit), float (single), double, Currency, bool, QDate or QDateTime, QString.

#include <QMetaType>
#include <QString>
#include <QVariant>

/// A fixed-point money amount: ten-thousandths of a unit.
struct Currency {
  qint64 tenThousandths = 0;
  double toDouble() const { return static_cast<double>(tenThousandths) / 10000.0; }
  static Currency fromDouble(double value);
  bool operator==(const Currency&) const = default;
};
Q_DECLARE_METATYPE(Currency)

/// The null value (distinct from the empty QVariant()).
QVariant NullValue();
bool IsNull(const QVariant& value);
/// Empty: the invalid QVariant.
inline bool IsEmpty(const QVariant& value) { return !value.isValid(); }
/// No value to read: empty, a null of its type (a database's NULL) or the null value.
inline bool HasNoValue(const QVariant& value) { return !value.isValid() || value.isNull() || IsNull(value); }

/// A locale item of the user's locale by its number given as text: "14" the decimal
/// separator, "22" the monetary decimal separator; the empty text for other items.
QString GetLocaleString(const QString& itemNumber);
QString GetDecimalSeparator();
QString GetMonetaryDecimalSeparator();

/// The text of a value: doubles and singles in their shortest form with "." whatever the
/// locale (an exponent as "E+20"), Currency likewise, booleans "True"/"False", dates
/// "yyyy-MM-dd" (time dropped), integers their digits, empty the empty text. A null
/// value raises core::kErrInvalidUseOfNull.
QString ValueToText(const QVariant& value);

/// Enough characters for the text of any double or single of NumberText.
inline constexpr int kNumberTextSize = 32;

/// The text ValueToText gives a double or a single, written to `buffer` (kNumberTextSize
/// characters), for writers of thousands of numbers: returns the end of the text. An
/// infinite or undefined number raises as ValueToText does.
char* NumberText(double value, char* buffer);
char* NumberText(float value, char* buffer);

/// A value from its text: the empty text gives empty whatever the tag. Tags, without
/// regard to case: "INT" short, "LNG" int, "SNG" float, "DBL" double (the text may use
/// "." or the locale's separator; integers round halves to even); "STR" the text with
/// lone line feeds made CR LF; any other tag the text itself. A numeric tag with a text
/// that is no number raises base::errTypeMismatch; a number out of the type's range base::errOverflow.
QVariant TextToValue(const QString& text, const QString& typeTag);

/// Every line feed not already preceded by a carriage return gets one, so text that
/// already has CR LF comes back unchanged.
QString LfToCrLf(const QString& text);
