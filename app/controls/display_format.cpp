#include "controls/display_format.h"

#include <QRegularExpression>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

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
// zeros; no digits is zero. Held on the stack: every box of a window shows its number
// again after each edit.

constexpr int kMaxDigits = 24;  // 17 at most: the fewest that read back to a double

struct Decimal {
  bool negative = false;
  int count = 0;
  int point = 0;
  char digits[kMaxDigits] = {};

  /// The digit at `i` (0 the first), '0' before the first and after the last.
  char At(int i) const { return i >= 0 && i < count ? digits[i] : '0'; }
};

void TrimZeros(Decimal& d) {
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
}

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
  const char* p = buf;
  for (; p < res.ptr && *p != 'e'; ++p) {
    if (*p != '.' && d.count < kMaxDigits) d.digits[d.count++] = *p;
  }
  int exponent = 0;
  if (p < res.ptr) ++p;
  const bool negativeExponent = p < res.ptr && *p == '-';
  if (p < res.ptr && (*p == '+' || *p == '-')) ++p;
  for (; p < res.ptr; ++p) exponent = exponent * 10 + (*p - '0');
  d.point = (negativeExponent ? -exponent : exponent) + 1;
  TrimZeros(d);
  return d;
}

/// The number `d` stands for, as the nearest double; beyond the doubles, infinite.
double ValueOf(const Decimal& d) {
  if (d.count == 0) return d.negative ? -0.0 : 0.0;
  char text[kMaxDigits + 16];
  char* p = text;
  *p++ = '0';
  *p++ = '.';
  for (int i = 0; i < d.count; ++i) *p++ = d.digits[i];
  *p++ = 'e';
  p = std::to_chars(p, text + sizeof text, d.point).ptr;
  double value = 0.0;
  if (std::from_chars(text, p, value).ec == std::errc::result_out_of_range)
    value = d.point > 0 ? HUGE_VAL : 0.0;
  return d.negative ? -value : value;
}

/// Adds one unit of the last of the first `keep` digits (keep may be 0 or negative: a unit
/// of a place before the first digit) to `d`, cut to those digits.
void AddUnit(Decimal& d, int keep) {
  if (keep <= 0) {
    d.point = d.point - keep + 1;
    d.digits[0] = '1';
    d.count = 1;
    return;
  }
  int i = keep - 1;
  while (i >= 0 && d.digits[i] == '9') --i;
  if (i < 0) {
    d.digits[0] = '1';
    d.count = 1;
    ++d.point;
    return;
  }
  ++d.digits[i];
  d.count = i + 1;
}

/// Keeps the first `keep` digits (keep may be 0 or negative: nothing kept), rounding
/// the rest away with halves to the even digit.
void KeepDigits(Decimal& d, int keep) {
  if (keep >= d.count) return;
  if (keep < 0) {
    d.count = 0;
    return;
  }
  const char first = d.digits[keep];
  bool up = first > '5';
  if (first == '5') {
    // The digits hold no trailing zero: any digit after the 5 makes it more than half.
    const bool beyond = keep + 1 < d.count;
    const int last = keep > 0 ? d.digits[keep - 1] - '0' : 0;
    up = beyond || last % 2 == 1;
  }
  d.count = keep;
  if (up) AddUnit(d, keep);
  TrimZeros(d);
}

/// Keeps the first `keep` digits, the rest cut toward zero, or away from it when `away`.
void CutDigits(Decimal& d, int keep, bool away) {
  if (keep >= d.count) return;
  d.count = std::max(keep, 0);
  if (away) AddUnit(d, keep);
  TrimZeros(d);
}

// ---------------------------------------------------------------------------------------
// A pattern read into its parts, viewing the pattern's text. Patterns of the grammar use
// only part of this; the chart may hand in others.

struct Pattern {
  QStringView prefix;
  QStringView suffix;
  bool placeholders = false;  ///< at least one "0" or "#" before the exponent
  int minWhole = 0;           ///< "0" placeholders before the decimal point
  bool grouping = false;
  QStringView fraction;       ///< the decimal placeholders, "0" or "#" each
  bool scientific = false;
  QChar exponentLetter;
  bool exponentPlus = false;
  int exponentDigits = 0;
};

bool IsPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

Pattern ReadPattern(QStringView p) {
  Pattern r;
  const qsizetype n = p.size();
  qsizetype i = 0;
  while (i < n && !IsPlaceholder(p[i]) && p[i] != QLatin1Char('.')) ++i;
  r.prefix = p.first(i);
  for (; i < n && (IsPlaceholder(p[i]) || p[i] == QLatin1Char(',')); ++i) {
    if (p[i] == QLatin1Char(',')) {
      r.grouping = true;
    } else {
      r.placeholders = true;
      if (p[i] == QLatin1Char('0')) ++r.minWhole;
    }
  }
  if (i < n && p[i] == QLatin1Char('.')) {
    const qsizetype first = ++i;
    while (i < n && IsPlaceholder(p[i])) ++i;
    r.fraction = p.sliced(first, i - first);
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
  r.suffix = p.sliced(i);
  return r;
}

/// The decimals a number is written with: the pattern's placeholders, then as many more
/// as `count` asks, each `extra` ("0" shown, "#" dropped when a trailing zero).
struct Fraction {
  QStringView given;
  int count = 0;
  QChar extra = QLatin1Char('0');

  QChar At(int i) const { return i < given.size() ? given[i] : extra; }
  static Fraction Of(const Pattern& p) { return {p.fraction, static_cast<int>(p.fraction.size())}; }
};

/// The decimals of `fraction` written for the digits `digit(i)`: trailing zeros under "#"
/// are dropped.
template <typename DigitAt>
int WrittenDecimals(const Fraction& fraction, DigitAt digit) {
  int keep = fraction.count;
  while (keep > 0 && digit(keep - 1) == '0' && fraction.At(keep - 1) == QLatin1Char('#')) --keep;
  return keep;
}

/// The separators of a locale, asked of it once a number and only when written.
class Marks {
 public:
  explicit Marks(const QLocale& locale) : locale_(locale) {}
  const QString& Point() {
    if (point_.isNull()) point_ = locale_.decimalPoint();
    return point_;
  }
  QString Group() const { return locale_.groupSeparator(); }

 private:
  const QLocale& locale_;
  QString point_;
};

/// A number's text as it is written, on the stack until it is whole.
class Text {
 public:
  void Add(QChar c) { chars_.append(c); }
  void Add(QStringView s) { chars_.append(s.data(), s.size()); }
  void Digit(char c) { chars_.append(QChar(static_cast<char16_t>(c))); }
  void Exponent(QChar letter, int exponent, bool alwaysSign, int minDigits) {
    Add(letter);
    if (exponent < 0) Add(QLatin1Char('-'));
    else if (alwaysSign) Add(QLatin1Char('+'));
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, std::abs(exponent)).ptr;
    for (auto n = end - digits; n < minDigits; ++n) Digit('0');
    for (const char* c = digits; c < end; ++c) Digit(*c);
  }
  QString Whole() const { return QString(chars_.constData(), chars_.size()); }

 private:
  QVarLengthArray<QChar, 64> chars_;
};

void WriteGeneral(Text& out, const Decimal& d, bool single, Marks& marks) {
  if (d.count == 0) {
    out.Digit('0');
    return;
  }
  if (d.negative) out.Add(QLatin1Char('-'));
  const int precision = single ? 7 : 15;
  const int exponent = d.point - 1;
  if (exponent < -4 || exponent >= precision) {
    out.Digit(d.digits[0]);
    if (d.count > 1) {
      out.Add(marks.Point());
      for (int i = 1; i < d.count; ++i) out.Digit(d.digits[i]);
    }
    out.Exponent(QLatin1Char('E'), exponent, true, 2);
    return;
  }
  if (d.point <= 0) out.Digit('0');
  for (int i = 0; i < d.point; ++i) out.Digit(d.At(i));
  if (d.count > d.point) {
    out.Add(marks.Point());
    for (int i = d.point; i < d.count; ++i) out.Digit(d.At(i));
  }
}

void WriteFixed(Text& out, Decimal d, const Pattern& p, const Fraction& fraction, Marks& marks) {
  KeepDigits(d, d.point + fraction.count);
  if (d.negative && d.count > 0) out.Add(QLatin1Char('-'));
  const int wholeDigits = std::max(d.point, 0);
  const int width = std::max(wholeDigits, p.minWhole);
  const QString group = p.grouping ? marks.Group() : QString();
  for (int i = 0; i < width; ++i) {
    if (p.grouping && i > 0 && (width - i) % 3 == 0) out.Add(group);
    out.Digit(d.At(i - (width - wholeDigits)));
  }
  const int decimals = WrittenDecimals(fraction, [&d](int i) { return d.At(d.point + i); });
  if (decimals == 0) return;
  out.Add(marks.Point());
  for (int i = 0; i < decimals; ++i) out.Digit(d.At(d.point + i));
}

void WriteScientific(Text& out, Decimal d, const Fraction& fraction, QChar letter, bool plus, int exponentDigits,
                     Marks& marks) {
  KeepDigits(d, 1 + fraction.count);
  const int exponent = d.count == 0 ? 0 : d.point - 1;
  if (d.negative && d.count > 0) out.Add(QLatin1Char('-'));
  out.Digit(d.At(0));
  const int decimals = WrittenDecimals(fraction, [&d](int i) { return d.At(1 + i); });
  if (decimals > 0) {
    out.Add(marks.Point());
    for (int i = 1; i <= decimals; ++i) out.Digit(d.At(i));
  }
  out.Exponent(letter, exponent, plus, exponentDigits);
}

/// What a number is written as: its digits, in the general form or with the decimals of
/// `fraction` in the pattern's form.
struct Shown {
  Decimal d;
  Fraction fraction;
  bool general = false;
};

QString Written(const Shown& s, const Pattern& p, bool single, Marks& marks) {
  Text out;
  out.Add(p.prefix);
  if (s.general) WriteGeneral(out, s.d, single, marks);
  else if (p.scientific) WriteScientific(out, s.d, s.fraction, p.exponentLetter, p.exponentPlus, p.exponentDigits, marks);
  else WriteFixed(out, s.d, p, s.fraction, marks);
  out.Add(p.suffix);
  return out.Whole();
}

/// What FormatNumberWithin writes of `value` (finite).
Shown Within(double value, const Pattern& p, bool single, const std::function<bool(double)>& keeps) {
  Shown shown{ToDecimal(value, single), Fraction::Of(p), !p.placeholders};
  if (p.placeholders) {
    const int decimals = shown.fraction.count;
    KeepDigits(shown.d, p.scientific ? 1 + decimals : shown.d.point + decimals);
  }
  if (!keeps || keeps(ValueOf(shown.d)) || !keeps(value)) return shown;
  // Rounded, the value passes a limit it keeps: every digit that reads back to it.
  shown.d = ToDecimal(value, single, true);
  const int needed = p.scientific ? shown.d.count - 1 : shown.d.count - shown.d.point;
  shown.fraction.count = std::max(shown.fraction.count, needed);
  return shown;
}

/// Whether the general form writes `d` with an exponent.
bool GeneralExponent(const Decimal& d, bool single) {
  return d.count > 0 && (d.point - 1 < -4 || d.point - 1 >= (single ? 7 : 15));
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
  const Pattern p = ReadPattern(pattern);
  Marks marks(locale);
  return Written({ToDecimal(value, single), Fraction::Of(p), !p.placeholders}, p, single, marks);
}

QString FormatNumberWithin(double value, const QString& pattern, const QLocale& locale, bool single,
                           const std::function<bool(double)>& keeps) {
  if (!std::isfinite(value)) return FormatNumber(value, pattern, locale, single);
  const Pattern p = ReadPattern(pattern);
  Marks marks(locale);
  return Written(Within(value, p, single, keeps), p, single, marks);
}

QString FittingNumber(double value, const QString& pattern, const QLocale& locale, bool single,
                      const std::function<bool(double)>& keeps, const std::function<bool(const QString&)>& fits) {
  if (!std::isfinite(value)) return FormatNumber(value, pattern, locale, single);
  const Pattern p = ReadPattern(pattern);
  Marks marks(locale);
  const Shown shown = Within(value, p, single, keeps);
  const QString text = Written(shown, p, single, marks);
  if (!fits || fits(text)) return text;

  // Shorter texts of the same number: the value's own digits, rounded to fewer; where the
  // nearest would stand for a number `keeps` refuses while it takes the value, cut toward
  // the value instead. False when neither is taken.
  const Decimal exact = ToDecimal(value, single, true);
  const bool bounded = keeps && keeps(value);
  const auto shortened = [&](int keep, Decimal& d) {
    d = exact;
    KeepDigits(d, keep);
    if (!bounded) return true;
    const double rounded = ValueOf(d);
    if (keeps(rounded)) return true;
    d = exact;
    CutDigits(d, keep, std::fabs(rounded) < std::fabs(value));
    return keeps(ValueOf(d));
  };

  const bool exponentForm = shown.general ? GeneralExponent(shown.d, single) : p.scientific;
  if (!exponentForm) {
    // The whole part fits: as many of the decimals as fit, a number that does not read
    // as zero.
    const int decimals =
        shown.general ? std::max(0, shown.d.count - shown.d.point)
                      : WrittenDecimals(shown.fraction, [&shown](int i) { return shown.d.At(shown.d.point + i); });
    const auto withDecimals = [&](int k, QString& out) {
      Shown cut{{}, {p.fraction, k, QLatin1Char('#')}, shown.general};
      if (!shortened(exact.point + k, cut.d)) return false;
      out = Written(cut, p, single, marks);
      return cut.d.count > 0 || exact.count == 0;
    };
    QString whole;
    const bool wholeTaken = withDecimals(0, whole);
    if (fits(whole)) {
      for (int k = decimals - 1; k >= 1; --k) {
        QString candidate;
        if (withDecimals(k, candidate) && fits(candidate)) return candidate;
      }
      if (wholeTaken) return whole;
    }
  }

  // The exponent form, with as many of the digits as fit: no more than the text had.
  const int shownDigits = shown.general ? shown.d.count : 1 + shown.fraction.count;
  const int most = exponentForm ? std::min(exact.count, shownDigits) : exact.count;
  const QChar letter = p.scientific ? p.exponentLetter : QLatin1Char('E');
  const bool plus = p.scientific ? p.exponentPlus : true;
  const int exponentDigits = p.scientific ? p.exponentDigits : 2;
  QString last;
  for (int digits = std::max(1, most); digits >= 1; --digits) {
    Decimal d;
    if (!shortened(digits, d)) continue;
    Text out;
    out.Add(p.prefix);
    WriteScientific(out, d, {QStringView(), digits - 1, QLatin1Char('#')}, letter, plus, exponentDigits, marks);
    out.Add(p.suffix);
    last = out.Whole();
    if (fits(last)) return last;
  }
  return last.isEmpty() ? text : last;
}

QString ReasonSingle(float value) { return ReasonNumber(static_cast<double>(value), QString(), QLocale(), true); }

QString ReasonNumber(double value, const QString& pattern, const QLocale& locale, bool single) {
  const bool grouped = !(locale.numberOptions() & QLocale::OmitGroupSeparator);
  if (pattern.contains(QLatin1Char('E'), Qt::CaseInsensitive)) return FormatNumber(value, pattern, locale, single);
  QString p = pattern;
  if (p.isEmpty()) {
    if (!std::isfinite(value)) return FormatNumber(value, p, locale, single);
    // Every digit that tells the limit from a value just beyond it.
    const Decimal d = ToDecimal(value, single, true);
    Marks marks(locale);
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
      const QString whole = grouped ? QStringLiteral("#,0") : QStringLiteral("0");
      const Pattern integer = ReadPattern(whole);
      return Written({d, Fraction::Of(integer), false}, integer, single, marks);
    }
    return Written({d, {}, true}, Pattern{}, single, marks);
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
