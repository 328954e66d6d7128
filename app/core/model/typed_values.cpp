#include "core/model/typed_values.h"

#include "base/error.h"
#include "base/rounding.h"
#include "core/model/error_numbers.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>
#include <system_error>

namespace {


/// The shortest text that reads back to the same value: plain digits while the decimal
/// exponent is between -5 and the type's precision (so 100000 stays "100000"), else the
/// exponent form with an upper-case "E" ("1E+20", "1.5E-07").
template <typename T>
char* ShortestChars(T value, char* buffer) {
  if (value == T(0)) {  // no "-0"
    *buffer = '0';
    return buffer + 1;
  }
  // An infinite or undefined number has no text a reader could take back.
  if (!std::isfinite(value)) base::RaisePlatform(base::errOverflow);
  constexpr int kPrecision = sizeof(T) == sizeof(float) ? 7 : 15;
  char* const end = buffer + kNumberTextSize;
  auto r = std::to_chars(buffer, end, value, std::chars_format::scientific);
  char* const e = std::find(buffer, r.ptr, 'e');
  int exponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exponent);
  if (exponent > -5 && exponent < kPrecision) return std::to_chars(buffer, end, value, std::chars_format::fixed).ptr;
  *e = 'E';
  return r.ptr;
}

template <typename T>
QString ShortestText(T value) {
  char buffer[kNumberTextSize];
  const char* end = ShortestChars(value, buffer);
  return QString::fromLatin1(buffer, end - buffer);
}

QString CurrencyText(const Currency& c) {
  const qint64 v = c.tenThousandths;
  const quint64 a = v < 0 ? quint64(0) - quint64(v) : quint64(v);
  QString text = QString::number(a / 10000);
  QString fraction = QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0'));
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  if (!fraction.isEmpty()) text += QLatin1Char('.') + fraction;
  if (v < 0) text.prepend(QLatin1Char('-'));
  return text;
}

/// The number of a text in the plain form -digits.digitsE-digits (sign, fraction and
/// exponent optional), or nothing for any other text, zero or a number out of range:
/// those go through the locale's reading.
std::optional<double> PlainNumber(const QString& text) {
  const qsizetype n = text.size();
  if (n == 0 || n > 40) return std::nullopt;
  char buffer[40];
  qsizetype i = 0;
  const auto digits = [&]() {
    const qsizetype from = i;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) ++i;
    return i > from;
  };
  if (text[i] == QLatin1Char('-')) ++i;
  if (!digits()) return std::nullopt;
  if (i < n && text[i] == QLatin1Char('.')) {
    ++i;
    if (!digits()) return std::nullopt;
  }
  if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
    ++i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    if (!digits()) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  for (qsizetype k = 0; k < n; ++k) buffer[k] = static_cast<char>(text[k].unicode());
  double v = 0;
  const auto r = std::from_chars(buffer, buffer + n, v);
  if (r.ec != std::errc() || r.ptr != buffer + n || v == 0.0 || !std::isfinite(v)) return std::nullopt;
  return v;
}

/// A number typed in a project file or by the user: "." in any position, else the
/// locale's own form.
double ParseNumber(const QString& text) {
  // The form the program writes (digits, a point, an exponent) reads the same in every
  // locale: read straight away, as a file of thousands of numbers wants.
  if (const std::optional<double> plain = PlainNumber(text)) return *plain;
  QString t = text.trimmed();
  const QString separator = GetDecimalSeparator();
  const qsizetype dot = t.indexOf(QLatin1Char('.'));
  if (dot > 0 && !separator.isEmpty()) t.replace(dot, 1, separator.front());
  bool ok = false;
  double v = QLocale().toDouble(t, &ok);
  if (!ok) v = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(v)) base::RaisePlatform(base::errTypeMismatch);
  return v;
}

}  // namespace

char* NumberText(double value, char* buffer) { return ShortestChars(value, buffer); }

char* NumberText(float value, char* buffer) { return ShortestChars(value, buffer); }

Currency Currency::fromDouble(double value) {
  const double scaled = base::RoundHalfEven(value * 10000.0);
  if (!(std::fabs(scaled) < 9.2e18)) base::RaisePlatform(base::errOverflow);
  return Currency{static_cast<qint64>(scaled)};
}

QVariant NullValue() { return QVariant::fromValue(nullptr); }

bool IsNull(const QVariant& value) { return value.metaType() == QMetaType::fromType<std::nullptr_t>(); }

QString GetLocaleString(const QString& itemNumber) {
  bool ok = false;
  const int item = itemNumber.trimmed().toInt(&ok);
  if (!ok) return QString();
  switch (item) {
    case 14:  // decimal separator
    case 22:  // monetary decimal separator: Qt formats money with the same one
      return QLocale().decimalPoint();
    default: return QString();
  }
}

QString GetDecimalSeparator() { return GetLocaleString(QStringLiteral("14")); }

QString GetMonetaryDecimalSeparator() { return GetLocaleString(QStringLiteral("22")); }

QString ValueToText(const QVariant& value) {
  if (!value.isValid()) return QString();
  if (IsNull(value)) throw base::Error(core::kErrInvalidUseOfNull, "", "Invalid use of Null");
  switch (value.metaType().id()) {
    case QMetaType::Double: return ShortestText(value.toDouble());
    case QMetaType::Float: return ShortestText(value.value<float>());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: return value.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    default: break;
  }
  if (value.metaType() == QMetaType::fromType<Currency>()) return CurrencyText(value.value<Currency>());
  return value.toString();
}

QVariant TextToValue(const QString& text, const QString& typeTag) {
  if (text.isEmpty()) return QVariant();
  const QString tag = typeTag.toUpper();
  if (tag == QLatin1String("INT")) return QVariant::fromValue<short>(base::CInt(ParseNumber(text)));
  if (tag == QLatin1String("LNG")) return QVariant::fromValue<int>(base::CLng(ParseNumber(text)));
  if (tag == QLatin1String("SNG")) return QVariant::fromValue<float>(base::CSng(ParseNumber(text)));
  if (tag == QLatin1String("DBL")) return QVariant::fromValue<double>(ParseNumber(text));
  if (tag == QLatin1String("STR")) return LfToCrLf(text);
  return text;
}

QString LfToCrLf(const QString& text) {
  QString result;
  result.reserve(text.size() + text.count(QLatin1Char('\n')));
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r'))) result += QLatin1Char('\r');
    result += text[i];
  }
  return result;
}
