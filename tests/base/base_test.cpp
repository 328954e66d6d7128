/*
 * Checks the base library's runtime rules. Errors carry a number, a component code, a source and a
 * description. Checked math raises platform error numbers where a plain call would give an
 * infinity or NaN. Conversions round halves to even and refuse results out of range, and date
 * serials count days from 1899-12-30. Keyed stores use positions from 1, and number text ignores
 * the locale. Most error checks go through ErrorNumber, which runs a callable and gives the number
 * of the error it raised.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "base/arrays.h"
#include "base/checked.h"
#include "base/dates.h"
#include "base/error.h"
#include "base/keyed_store.h"
#include "base/rounding.h"
#include "base/single.h"
#include "base/text.h"
#include "support/raised.h"

using namespace base;

namespace {

// Gives tests a short name for running a callable and reading back the number of the error it
// raised.
constexpr auto ErrorNumber = testsupport::RaisedNumber;

}  // namespace

TEST(Error, ComponentNumberAndTexts) {
  try {
    // The component code 513 is added to the base -2147221504 to form Number, and Code gives 513
    // back; what() returns the description text.
    RaiseComponent(513, "Cryomod.SSR", "Numéro de couche invalide");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), -2147221504 + 513);
    EXPECT_EQ(e.Code(), 513);
    EXPECT_EQ(e.Source(), "Cryomod.SSR");
    EXPECT_EQ(e.Description(), "Numéro de couche invalide");
    EXPECT_STREQ(e.what(), "Numéro de couche invalide");
  }
}

TEST(Checked, RaisesPlatformErrors) {
  struct Case {
    const char* what;
    std::function<double()> f;
    int number;
  };
  // Each case pairs a label, a computation and the error number expected. 0/0 is an overflow, not
  // a division by zero, and even a tiny negative square root is refused.
  const std::vector<Case> cases = {
      {"1/0", [] { return Div(1, 0); }, errDivisionByZero},
      {"0/0", [] { return Div(0, 0); }, errOverflow},
      {"huge/tiny", [] { return Div(1e308, 1e-308); }, errOverflow},
      {"log 0", [] { return Log(0); }, errInvalidArgument},
      {"log -1", [] { return Log(-1); }, errInvalidArgument},
      {"log10 0", [] { return Log10(0); }, errInvalidArgument},
      {"sqrt -1", [] { return Sqrt(-1e-300); }, errInvalidArgument},
      {"(-8)^0.5", [] { return Pow(-8, 0.5); }, errInvalidArgument},
      {"0^-1", [] { return Pow(0, -1); }, errInvalidArgument},
      {"10^400", [] { return Pow(10, 400); }, errOverflow},
      {"exp 1000", [] { return Exp(1000); }, errOverflow},
      {"asin 1.0001", [] { return Asin(1.0001); }, errInvalidArgument},
      {"nan", [] { return Finite(std::nan("")); }, errOverflow},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorNumber(c.f), c.number) << c.what;

  // Valid inputs pass straight through: a negative base with a whole exponent works, and 0^0 is 1.
  EXPECT_DOUBLE_EQ(Div(1, 4), 0.25);
  EXPECT_DOUBLE_EQ(Pow(-2, 3), -8);
  EXPECT_DOUBLE_EQ(Pow(0, 0), 1);
  EXPECT_DOUBLE_EQ(Sqrt(0), 0);
  EXPECT_DOUBLE_EQ(Log10(1000), 3);
}

TEST(Rounding, HalvesToEvenAndOverflow) {
  // Ties go to the even neighbour, for example 2.5 to 2 and -2.5 to -2. -32768.5 ties to -32768,
  // which still fits 16 bits.
  const std::vector<std::pair<double, int>> cases = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
      {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {32767.4, 32767}, {-32768.5, -32768}};
  for (auto [x, want] : cases) {
    EXPECT_EQ(CInt(x), want) << x;
    EXPECT_EQ(CLng(x), want) << x;
  }
  // 32767.5 rounds to the even 32768, one past the 16-bit range, so it overflows. -2147483648.4
  // rounds to INT32_MIN and fits, while 2147483647.5 rounds to 2^31 and does not.
  EXPECT_EQ(ErrorNumber([] { CInt(32767.5); }), errOverflow);
  EXPECT_EQ(ErrorNumber([] { CInt(-32768.6); }), errOverflow);
  EXPECT_EQ(ErrorNumber([] { CLng(2147483647.5); }), errOverflow);
  EXPECT_EQ(CLng(-2147483648.4), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(ErrorNumber([] { CSng(1e39); }), errOverflow);
  EXPECT_EQ(ErrorNumber([] { CInt(std::nan("")); }), errOverflow);

  // Int rounds toward minus infinity and Fix toward zero, so they differ only on negative
  // fractions.
  EXPECT_EQ(Int(-2.5), -3);
  EXPECT_EQ(Int(2.9), 2);
  EXPECT_EQ(Fix(-2.5), -2);
  EXPECT_DOUBLE_EQ(Round(2.675, 2), 2.68);  // the decimal 2.675 is a half: even neighbour
  // 2.665 and -1.25 are decimal halves too, and go to the even 2.66 and -1.2. 1.2345678 is no tie
  // and rounds to 1.235.
  EXPECT_DOUBLE_EQ(Round(2.665, 2), 2.66);
  EXPECT_DOUBLE_EQ(Round(-1.25, 1), -1.2);
  EXPECT_DOUBLE_EQ(Round(1.2345678, 3), 1.235);
}

// Each width has its own no-value marker. A single marker widened to double is not the double
// marker, so a value must be tested at the width it was stored in. AsSingle rounds a double to
// single precision.
TEST(Single, NoValueMarkersDifferByWidth) {
  EXPECT_NE(kNoValue, static_cast<double>(std::numeric_limits<float>::max()));
  EXPECT_TRUE(IsNoValue(kNoValue));
  EXPECT_TRUE(IsNoValue(kNoValueF));
  EXPECT_FALSE(IsNoValue(static_cast<double>(kNoValueF)));  // widened single is not the double marker
  EXPECT_FLOAT_EQ(static_cast<float>(AsSingle(0.1)), 0.1f);
  EXPECT_NE(AsSingle(0.1), 0.1);
}

// A double becomes a finite single up to, not including, the midpoint between the largest
// single and 2^128; CSng takes every such double to its nearest single and refuses the rest.
TEST(Single, ADoubleFitsUpToTheMidpointAboveTheLargestSingle) {
  const float largest = std::numeric_limits<float>::max();
  // Half a step (2^104) above the largest single.
  EXPECT_EQ(kSingleOverflow, static_cast<double>(largest) + std::ldexp(1.0, 103));
  // An empty optional means the value does not fit: FitsSingle is false and CSng raises
  // errOverflow. Just below the midpoint, even 3.4028235e38, which lies above the largest single,
  // still rounds down to it.
  const struct {
    double x;
    std::optional<float> single;  // none: it does not fit
  } cases[] = {
      {3.4028234e38, largest},  // just below the largest single
      {3.4028235e38, largest},  // the largest single's shortest text, just above it
      {std::nextafter(kSingleOverflow, 0.0), largest},
      {kSingleOverflow, std::nullopt},  // the tie goes to the even neighbour, infinity
      {-3.4028235e38, -largest},
      {-kSingleOverflow, std::nullopt},
      {1e39, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {std::nan(""), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    // FitsSingle and CSng must agree: CSng returns the nearest single exactly when FitsSingle says
    // the value fits.
    EXPECT_EQ(FitsSingle(c.x), c.single.has_value());
    if (c.single)
      EXPECT_EQ(CSng(c.x), *c.single);
    else
      EXPECT_EQ(ErrorNumber([&] { CSng(c.x); }), errOverflow);
  }
}

TEST(Dates, SerialsAndParts) {
  struct Case {
    int y, m, d;
    double serial;
  };
  // Serial 0 is 1899-12-30 and negative serials count days before it. 1900-03-01 is 61 because
  // February 1900 has 28 days: 2 to January 1, then 31 and 28 more.
  const std::vector<Case> cases = {{1899, 12, 30, 0},   {1899, 12, 31, 1},   {1900, 1, 1, 2},
                                   {1900, 3, 1, 61},    {2000, 2, 29, 36585}, {2024, 1, 1, 45292},
                                   {1899, 12, 29, -1},  {1970, 1, 1, 25569}};
  for (const auto& c : cases) {
    EXPECT_EQ(DateSerial(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    // SplitDate must invert DateSerial for every case.
    const DateParts p = SplitDate(c.serial);
    EXPECT_EQ(p.year, c.y);
    EXPECT_EQ(p.month, c.m);
    EXPECT_EQ(p.day, c.d);
  }
  // Months and days out of range roll over.
  EXPECT_EQ(DateSerial(2023, 13, 1), DateSerial(2024, 1, 1));
  // Day 0 is the last day of the month before. Month -11 of 2024 is 12 months before January 2024,
  // so January 2023.
  EXPECT_EQ(DateSerial(2024, 3, 0), DateSerial(2024, 2, 29));
  EXPECT_EQ(DateSerial(2024, 0, 1), DateSerial(2023, 12, 1));
  EXPECT_EQ(DateSerial(2024, -11, 1), DateSerial(2023, 1, 1));
  EXPECT_EQ(DateSerial(2023, 12, 365 + 31), DateSerial(2024, 12, 30));

  // The fraction of a serial is the time of day, so 18:30 adds 0.7708.
  const double t = DateSerial(2024, 1, 15) + TimeSerial(18, 30, 0);
  EXPECT_EQ(Hour(t), 18);
  EXPECT_EQ(Minute(t), 30);
  EXPECT_EQ(Day(t), 15);
  EXPECT_EQ(DateOnly(t), DateSerial(2024, 1, 15));
  // A negative serial's fraction counts forward from midnight.
  EXPECT_EQ(Hour(-1.25), 6);
  // So -1.25 is 1899-12-29 at 06:00, not 1899-12-28 at 18:00. Weekday counts Sunday as 1.
  EXPECT_EQ(Day(-1.25), 29);
  EXPECT_EQ(Weekday(0), 7);  // Saturday
  EXPECT_EQ(Weekday(DateSerial(2024, 1, 1)), 2);  // Monday
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  // A time that rounds up to midnight moves to the next day, before 1899 as after.
  const DateParts late = SplitDate(-1.9999999);
  // -1.9999999 is a fraction of a second before midnight at the end of 1899-12-29, so it rounds
  // into 1899-12-30; 1.9999999 likewise becomes 1900-01-01.
  EXPECT_EQ(late.day, 30);
  EXPECT_EQ(late.hour, 0);
  EXPECT_EQ(SplitDate(1.9999999).day, 1);
}

TEST(Dates, OnlyCalendarDatesAreTakenApart) {
  // The ends of the calendar are dates; anything beyond, or no number at all, is an
  // overflow rather than a day count that does not fit an integer.
  const DateParts first = SplitDate(kFirstDate);
  // kFirstDate is 100-01-01, and kLastDate plus 23:59:59 still splits as 9999-12-31.
  EXPECT_EQ(first.year, 100);
  EXPECT_EQ(first.month, 1);
  EXPECT_EQ(first.day, 1);
  const DateParts last = SplitDate(kLastDate + TimeSerial(23, 59, 59));
  EXPECT_EQ(last.year, 9999);
  EXPECT_EQ(last.month, 12);
  EXPECT_EQ(last.day, 31);
  EXPECT_EQ(last.second, 59);
  EXPECT_EQ(kCalendarDays, DateSerial(10000, 1, 1) - DateSerial(100, 1, 1));

  const double beyond[] = {std::nan(""),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           1.25e37,
                           -1e300,
                           kLastDate + 1.0,
                           kFirstDate - 1.0};
  // SplitDate, Year and Weekday each raise errOverflow on the same values IsCalendarDate refuses,
  // such as 1.25e37, which is finite but no calendar day.
  for (double serial : beyond) {
    EXPECT_FALSE(IsCalendarDate(serial)) << serial;
    EXPECT_EQ(ErrorNumber([=] { SplitDate(serial); }), errOverflow) << serial;
    EXPECT_EQ(ErrorNumber([=] { Year(serial); }), errOverflow) << serial;
    EXPECT_EQ(ErrorNumber([=] { Weekday(serial); }), errOverflow) << serial;
  }
  // The last tenth of a second of the calendar rounds to a day it does not have.
  EXPECT_EQ(ErrorNumber([] { SplitDate(kLastDate + 0.9999999); }), errOverflow);
}

TEST(Checked, RequireFiniteRefusesInfiniteAndUndefinedValues) {
  for (double x : {std::nan(""), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()}) {
    // RequireFinite raises errInvalidArgument with the given source for NaN and both infinities;
    // the largest finite double passes.
    const auto raised = testsupport::Catch([=] { RequireFinite(x, "Src"); });
    EXPECT_EQ(raised.number, errInvalidArgument) << x;
    EXPECT_EQ(raised.source, "Src");
  }
  EXPECT_NO_THROW(RequireFinite(std::numeric_limits<double>::max(), "Src"));
}

TEST(Arrays, EmptyElementsNeverWin) {
  // Empty elements are skipped. If nothing is left, whether every element is empty or the span is,
  // the result is an empty optional, not zero.
  const std::vector<std::optional<double>> v = {std::nullopt, 3, std::nullopt, 7};
  EXPECT_EQ(ArrayMax(v), 7);
  EXPECT_EQ(ArrayMin(v), 3);
  const std::vector<std::optional<double>> none = {std::nullopt, std::nullopt};
  EXPECT_FALSE(ArrayMax(none));
  const std::vector<double> d = {2, -1, 5};
  EXPECT_EQ(ArrayMin(std::span<const double>(d)), -1);
  EXPECT_FALSE(ArrayMax(std::span<const double>()));
}

TEST(KeyedStore, InsertShiftsAndRemoveClosesTheGap) {
  // Positions start at 1. Insert(i) puts the item before the current item i, so [10, 30] becomes
  // [10, 20, 30] and then [5, 10, 20, 30]. Remove hands back the removed item and closes the gap.
  // The name given here is the source of the store's errors.
  KeyedStore<int> s("Test.Store");
  s.Add(std::make_unique<int>(10));
  s.Add(std::make_unique<int>(30));
  s.Insert(2, std::make_unique<int>(20));
  s.Insert(1, std::make_unique<int>(5));
  ASSERT_EQ(s.Count(), 4);
  EXPECT_EQ(s.Item(1), 5);
  EXPECT_EQ(s.Item(2), 10);
  EXPECT_EQ(s.Item(3), 20);
  EXPECT_EQ(s.Item(4), 30);
  EXPECT_EQ(*s.Remove(2), 10);
  EXPECT_EQ(s.Item(2), 20);
  EXPECT_EQ(s.Count(), 3);

  for (int bad : {0, 4, -1}) {
    try {
      (void)s.Item(bad);
      FAIL() << bad;
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), errInvalidArgument);
      EXPECT_EQ(e.Source(), "Test.Store");
    }
  }
  // With 3 items, position 5 is refused and the count is unchanged, while position 4, one past the
  // end, appends.
  EXPECT_EQ(ErrorNumber([&] { s.Insert(5, std::make_unique<int>(1)); }), errInvalidArgument);
  EXPECT_EQ(s.Count(), 3);
  s.Insert(4, std::make_unique<int>(40));
  EXPECT_EQ(s.Item(4), 40);
}

TEST(Text, NumbersInMessagesIgnoreTheLocale) {
  // Singles print with up to 7 significant digits and switch to a two-digit exponent from 1E+07 up
  // and for 1E-05. -0 prints as 0 and NaN as "NaN", while doubles keep 15 significant digits.
  const std::vector<std::pair<float, std::string>> singles = {
      {0.1f, "0.1"},   {-1.5f, "-1.5"},          {-0.0f, "0"},       {100.0f, "100"},
      {1e7f, "1E+07"}, {12345678.0f, "1.234568E+07"}, {1e-5f, "1E-05"}, {3.402822e38f, "3.402822E+38"}};
  for (const auto& [v, want] : singles) EXPECT_EQ(SingleText(v), want) << want;
  EXPECT_EQ(DoubleText(0.1), "0.1");
  EXPECT_EQ(DoubleText(1.0 / 3.0), "0.333333333333333");
  EXPECT_EQ(WholeText(-32768), "-32768");
  EXPECT_EQ(SingleText(std::nanf("")), "NaN");
}

TEST(Text, KeysCompareWithoutCaseIncludingAccents) {
  EXPECT_TRUE(EqualsNoCase("Camion", "CAMION"));
  EXPECT_TRUE(EqualsNoCase("Été", "éTÉ"));
  // Case folding covers accented letters, but an accent is never dropped: "Ete" and "Été" differ.
  // Strings of different length never match, and two empty strings do.
  EXPECT_FALSE(EqualsNoCase("Ete", "Été"));
  EXPECT_FALSE(EqualsNoCase("abc", "abcd"));
  EXPECT_TRUE(EqualsNoCase("", ""));
}
