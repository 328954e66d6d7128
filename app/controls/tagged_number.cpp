#include "controls/tagged_number.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include <locale.h>

#include "base/error.h"
#include "base/rounding.h"
#include "controls/control_support.h"
#include "core/model/typed_values.h"

namespace controls {
namespace {

bool IsBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F) || c == QLatin1Char('\t');
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// strtod in the "C" locale. The program runs in the user's own C locale (Qt takes it from
// the environment), where a French user's strtod would stop at the ".": 10.5 read as 10.
// Unlike from_chars, it gives an overflow as an infinity and an underflow as zero.
double ReadCNumber(const std::string& ascii) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(ascii.c_str(), nullptr, c);
}

}  // namespace

QString NormalizeNumberText(const QString& text, const QString& decimalSeparator) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (IsBlank(c)) continue;
    if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
      out += decimalSeparator;
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<double> ReadNumberText(const QString& text, bool* overflow) {
  if (overflow != nullptr) *overflow = false;
  const QString s = NormalizeNumberText(text, QStringLiteral("."));
  // sign? digits* ("." digits*)? with at least one digit, then (e sign? digits+)?
  const int n = static_cast<int>(s.size());
  int i = 0;
  if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) ++i;
  int digits = 0;
  while (i < n && IsDigit(s[i])) ++i, ++digits;
  if (i < n && s[i] == QLatin1Char('.')) {
    ++i;
    while (i < n && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
    ++i;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) ++i;
    int exponentDigits = 0;
    while (i < n && IsDigit(s[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  const std::string ascii = s.toStdString();
  const double value = ReadCNumber(ascii);
  if (!std::isfinite(value)) {
    if (overflow != nullptr) *overflow = true;
    return std::nullopt;
  }
  return value == 0 ? 0.0 : value;  // "-0" is zero
}

std::optional<double> NumberOf(const QVariant& value) {
  if (!value.isValid()) return 0.0;
  switch (value.typeId()) {
    // The tags the boxes hold are read as they are stored: asked through the meta-type
    // system, a single costs more than the box's whole text, and each edit asks the
    // numbers and limits of dozens of boxes.
    case QMetaType::Double:
      return *static_cast<const double*>(value.constData());
    case QMetaType::Float:
      return static_cast<double>(*static_cast<const float*>(value.constData()));
    case QMetaType::Short:
      return static_cast<double>(*static_cast<const short*>(value.constData()));
    case QMetaType::Int:
      return static_cast<double>(*static_cast<const int*>(value.constData()));
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return value.toDouble();
    case QMetaType::QString:
      return ReadNumberText(value.toString());
    default:
      break;
  }
  if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>().toDouble();
  return std::nullopt;
}

QVariant ToNumericType(double number, int type) {
  if (!std::isfinite(number)) base::RaisePlatform(base::errOverflow);
  switch (type) {
    case ntDouble: return QVariant(number);
    case ntInteger: return QVariant::fromValue<short>(base::CInt(number));
    case ntLong: return QVariant::fromValue<int>(base::CLng(number));
    case ntSingle: return QVariant::fromValue<float>(base::CSng(number));
    default: return QVariant(number);
  }
}

QVariant ConvertToType(const QVariant& value, int type) {
  if (IsNull(value)) RaiseControlError(errInvalidUseOfNull, QString());
  const std::optional<double> number = NumberOf(value);
  if (!number) base::RaisePlatform(base::errTypeMismatch);
  if (!std::isfinite(*number)) base::RaisePlatform(base::errOverflow);
  if (!IsConvertingType(type)) return value;
  return ToNumericType(*number, type);
}

}  // namespace controls
