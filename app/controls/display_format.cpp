#include "controls/display_format.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace controls {
namespace {

// ---------------------------------------------------------------------------------------
// Validator: a walk through the grammar's states. Every character either moves to a new
// state or ends the walk with a refusal.

struct Step {
  int next = -1;        ///< -1: the character is not allowed here
  bool decimal = false;  ///< the character is one more decimal placeholder
};

Step Transition(int state, QChar c) {
  const char16_t ch = c.unicode();
  const bool exponent = ch == u'e' || ch == u'E';
  switch (state) {
    case 0:
      if (ch == u'#') return {1};
      if (ch == u'0') return {6};
      break;
    case 1:
      if (ch == u',') return {2};
      break;
    case 2:
      if (ch == u'0') return {3};
      break;
    case 3:
      if (ch == u'.') return {4};
      break;
    case 4:
      if (ch == u'0') return {5, true};
      break;
    case 5:
      if (ch == u'#') return {9, true};
      if (ch == u'0') return {15, true};
      break;
    case 6:
      if (ch == u'.') return {7};
      if (exponent) return {11};
      break;
    case 7:
      if (ch == u'0') return {8, true};
      break;
    case 8:
      if (ch == u'#') return {9, true};
      if (ch == u'0') return {10, true};
      if (exponent) return {11};
      break;
    case 9:
      if (ch == u'#') return {9, true};
      break;
    case 10:
      if (ch == u'0') return {10, true};
      if (exponent) return {11};
      break;
    case 11:
      if (ch == u'+') return {12};
      break;
    case 12:
      if (ch == u'0') return {13};
      break;
    case 13:
      if (ch == u'0') return {14};
      break;
    case 15:
      if (ch == u'0') return {15, true};
      break;
    default:
      break;
  }
  return {};
}

bool Accepting(int state) {
  switch (state) {
    case 3: case 5: case 6: case 8: case 9: case 10: case 14: case 15:
      return true;
    default:
      return false;
  }
}

constexpr int kMaxDecimals = 30;

// ---------------------------------------------------------------------------------------
// A number as decimal digits: value = 0.d1d2d3... x 10^point, digits without trailing
// zeros; no digits is zero.

struct Decimal {
  bool negative = false;
  std::string digits;
  int point = 0;
};

/// `shortest`: the fewest digits that read back to the value (as a single when `single`),
/// instead of 7 (single) or 15 significant digits.
Decimal ToDecimal(double value, bool single, bool shortest = false) {
  Decimal d;
  d.negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (magnitude == 0) return d;
  char buf[64];
  std::to_chars_result res;
  if (single && magnitude <= 3.4028234663852886e38) {
    const float f = static_cast<float>(magnitude);
    res = shortest ? std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific)
                   : std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific, 6);
  } else {
    res = shortest ? std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific)
                   : std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
  }
  // "d.ddddde+XX"
  const std::string text(buf, res.ptr);
  const auto e = text.find('e');
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') d.digits.push_back(text[i]);
  }
  int exponent = 0;
  const char* first = text.data() + e + 1;
  if (*first == '+') ++first;
  std::from_chars(first, text.data() + text.size(), exponent);
  d.point = exponent + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

/// The number `d` stands for, as the nearest double.
double ValueOf(const Decimal& d) {
  if (d.digits.empty()) return d.negative ? -0.0 : 0.0;
  const std::string text = "0." + d.digits + "e" + std::to_string(d.point);
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return d.negative ? -value : value;
}

/// Keeps the first `keep` digits (keep may be 0 or negative: nothing kept), rounding
/// the rest away with halves to the even digit.
void KeepDigits(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const char first = d.digits[static_cast<std::size_t>(keep)];
  bool up = first > '5';
  if (first == '5') {
    const bool beyond = d.digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) !=
                        std::string::npos;
    const int last = keep > 0 ? d.digits[static_cast<std::size_t>(keep) - 1] - '0' : 0;
    up = beyond || last % 2 == 1;
  }
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
      d.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

QString Grouped(const QString& whole, const QString& separator) {
  QString out;
  const int n = static_cast<int>(whole.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += separator;
    out += whole[i];
  }
  return out;
}

/// The whole digits and the fraction digits (exactly `fraction` of them) of d.
void Split(const Decimal& d, int fraction, QString& whole, QString& frac) {
  whole.clear();
  frac.clear();
  const int n = static_cast<int>(d.digits.size());
  for (int i = 0; i < d.point; ++i) whole += QChar(i < n ? d.digits[static_cast<std::size_t>(i)] : '0');
  for (int i = d.point; i < d.point + fraction; ++i) {
    frac += QChar(i >= 0 && i < n ? d.digits[static_cast<std::size_t>(i)] : '0');
  }
}

QString ExponentText(int exponent, bool alwaysSign, int minDigits) {
  QString digits = QString::number(std::abs(exponent));
  while (digits.size() < minDigits) digits.prepend(QLatin1Char('0'));
  if (exponent < 0) return QLatin1Char('-') + digits;
  return alwaysSign ? QLatin1Char('+') + digits : digits;
}

QString General(Decimal d, bool single, const QLocale& locale) {
  if (d.digits.empty()) return QStringLiteral("0");
  const int precision = single ? 7 : 15;
  const int exponent = d.point - 1;
  QString text;
  if (exponent < -4 || exponent >= precision) {
    text += QChar(d.digits[0]);
    if (d.digits.size() > 1) {
      text += locale.decimalPoint();
      text += QString::fromStdString(d.digits.substr(1));
    }
    text += QLatin1Char('E') + ExponentText(exponent, true, 2);
  } else {
    QString whole;
    QString frac;
    Split(d, std::max(0, static_cast<int>(d.digits.size()) - d.point), whole, frac);
    text = whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!frac.isEmpty()) text += locale.decimalPoint() + frac;
  }
  return d.negative ? QLatin1Char('-') + text : text;
}

// ---------------------------------------------------------------------------------------
// A pattern read into its parts. Patterns of the grammar use only part of this; the chart
// may hand in others.

struct Pattern {
  QString prefix;
  QString suffix;
  bool placeholders = false;  ///< at least one "0" or "#" before the exponent
  int minWhole = 0;           ///< "0" placeholders before the decimal point
  bool grouping = false;
  QString fraction;           ///< the decimal placeholders, "0" or "#" each
  bool scientific = false;
  QChar exponentLetter;
  bool exponentPlus = false;
  int exponentDigits = 0;
};

bool IsPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

Pattern ReadPattern(const QString& p) {
  Pattern r;
  const int n = static_cast<int>(p.size());
  int i = 0;
  while (i < n && !IsPlaceholder(p[i]) && p[i] != QLatin1Char('.')) r.prefix += p[i++];
  for (; i < n && (IsPlaceholder(p[i]) || p[i] == QLatin1Char(',')); ++i) {
    if (p[i] == QLatin1Char(',')) {
      r.grouping = true;
    } else {
      r.placeholders = true;
      if (p[i] == QLatin1Char('0')) ++r.minWhole;
    }
  }
  if (i < n && p[i] == QLatin1Char('.')) {
    for (++i; i < n && IsPlaceholder(p[i]); ++i) r.fraction += p[i];
    if (!r.fraction.isEmpty()) r.placeholders = true;
  }
  if (r.placeholders && i + 1 < n && (p[i] == QLatin1Char('e') || p[i] == QLatin1Char('E')) &&
      (p[i + 1] == QLatin1Char('+') || p[i + 1] == QLatin1Char('-'))) {
    r.scientific = true;
    r.exponentLetter = p[i];
    r.exponentPlus = p[i + 1] == QLatin1Char('+');
    for (i += 2; i < n && IsPlaceholder(p[i]); ++i) {
      if (p[i] == QLatin1Char('0')) ++r.exponentDigits;
    }
  }
  r.suffix = p.mid(i);
  return r;
}

/// Drops the trailing zeros that stand under "#" placeholders.
void DropOptionalZeros(QString& frac, const QString& placeholders) {
  while (!frac.isEmpty() && frac.back() == QLatin1Char('0') &&
         placeholders[frac.size() - 1] == QLatin1Char('#')) {
    frac.chop(1);
  }
}

QString Fixed(Decimal d, const Pattern& p, const QLocale& locale) {
  const int decimals = static_cast<int>(p.fraction.size());
  KeepDigits(d, d.point + decimals);
  QString whole;
  QString frac;
  Split(d, decimals, whole, frac);
  DropOptionalZeros(frac, p.fraction);
  while (whole.size() < p.minWhole) whole.prepend(QLatin1Char('0'));
  if (p.grouping) whole = Grouped(whole, locale.groupSeparator());
  QString text = whole;
  if (!frac.isEmpty()) text += locale.decimalPoint() + frac;
  return (d.negative && !d.digits.empty() ? QStringLiteral("-") : QString()) + text;
}

QString Scientific(Decimal d, const Pattern& p, const QLocale& locale) {
  const int decimals = static_cast<int>(p.fraction.size());
  KeepDigits(d, 1 + decimals);
  const int exponent = d.digits.empty() ? 0 : d.point - 1;
  d.point = 1;  // the mantissa, one digit before the separator
  QString whole;
  QString frac;
  Split(d, decimals, whole, frac);
  DropOptionalZeros(frac, p.fraction);
  QString text = whole;
  if (!frac.isEmpty()) text += locale.decimalPoint() + frac;
  text += p.exponentLetter + ExponentText(exponent, p.exponentPlus, p.exponentDigits);
  return (d.negative && !d.digits.empty() ? QStringLiteral("-") : QString()) + text;
}

}  // namespace

bool IsValidNumberFormat(const QString& fmt) {
  int state = 0;
  int decimals = 0;
  bool answer = true;  // the empty pattern is the general form
  for (const QChar c : fmt) {
    const Step step = Transition(state, c);
    if (step.next < 0) return false;
    state = step.next;
    answer = Accepting(state);
    if (step.decimal) ++decimals;
    if (decimals > kMaxDecimals) return false;
  }
  return answer;
}

QString FormatNumber(double value, const QString& pattern, const QLocale& locale, bool single) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  const Decimal d = ToDecimal(value, single);
  const Pattern p = ReadPattern(pattern);
  if (!p.placeholders) return p.prefix + General(d, single, locale) + p.suffix;
  return p.prefix + (p.scientific ? Scientific(d, p, locale) : Fixed(d, p, locale)) + p.suffix;
}

QString FormatNumberWithin(double value, const QString& pattern, const QLocale& locale, bool single,
                           const std::function<bool(double)>& keeps) {
  const QString text = FormatNumber(value, pattern, locale, single);
  if (!keeps || !std::isfinite(value) || !keeps(value)) return text;
  const Pattern p = ReadPattern(pattern);
  Decimal shown = ToDecimal(value, single);
  const int decimals = static_cast<int>(p.fraction.size());
  if (p.placeholders) KeepDigits(shown, p.scientific ? 1 + decimals : shown.point + decimals);
  if (keeps(ValueOf(shown))) return text;
  const Decimal exact = ToDecimal(value, single, true);
  if (!p.placeholders) return p.prefix + General(exact, single, locale) + p.suffix;
  const int digits = static_cast<int>(exact.digits.size());
  const int needed = p.scientific ? digits - 1 : digits - exact.point;
  Pattern wide = p;
  while (wide.fraction.size() < needed) wide.fraction += QLatin1Char('0');
  return p.prefix + (p.scientific ? Scientific(exact, wide, locale) : Fixed(exact, wide, locale)) + p.suffix;
}

QString ExponentNumberFitting(double value, const QLocale& locale, bool single,
                              const std::function<bool(const QString&)>& fits) {
  const Decimal exact = ToDecimal(value, single, true);
  QString text;
  for (int digits = std::max(1, static_cast<int>(exact.digits.size())); digits >= 1; --digits) {
    text = Scientific(exact, ReadPattern(QStringLiteral("0.") + QString(digits - 1, QLatin1Char('#')) +
                                         QStringLiteral("E+00")),
                      locale);
    if (fits(text)) break;
  }
  return text;
}

QString ReasonNumber(double value, const QString& pattern, const QLocale& locale, bool single) {
  const bool grouped = !(locale.numberOptions() & QLocale::OmitGroupSeparator);
  if (pattern.contains(QLatin1Char('E'), Qt::CaseInsensitive)) return FormatNumber(value, pattern, locale, single);
  QString p = pattern;
  if (p.isEmpty()) {
    if (!std::isfinite(value)) return FormatNumber(value, p, locale, single);
    // Every digit that tells the limit from a value just beyond it.
    const Decimal d = ToDecimal(value, single, true);
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
      return Fixed(d, ReadPattern(grouped ? QStringLiteral("#,0") : QStringLiteral("0")), locale);
    return General(d, single, locale);
  }
  const qsizetype comma = p.indexOf(QLatin1Char(','));
  if (!grouped && comma >= 0) {
    p.remove(comma, 1);
  } else if (grouped && comma < 0) {
    const qsizetype first = p.indexOf(QRegularExpression(QStringLiteral("[0#]")));
    if (first >= 0) p.insert(first, QStringLiteral("#,"));
  }
  return FormatNumber(value, p, locale, single);
}

}  // namespace controls
