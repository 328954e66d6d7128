#include "base/dates.h"

#include <cmath>

#include "base/error.h"

namespace base {
namespace {

// Days from 1 March of year 0 (proleptic Gregorian) to the given civil date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

const long long kEpoch = DaysFromCivil(1899, 12, 30);

// The whole-day part and the time fraction of a serial. For negative serials the
// fraction still counts forward from midnight of the day (-1.25 is 29 December 1899,
// 6:00), as the platform's dates do.
void Split(double serial, long long& days, double& frac) {
  // Beyond the calendar the whole-day part may not even fit an integer.
  if (!IsCalendarDate(serial)) RaisePlatform(errOverflow);
  const double whole = std::trunc(serial);
  days = static_cast<long long>(whole);
  frac = std::fabs(serial - whole);
}

}  // namespace

bool IsCalendarDate(double serial) {
  return serial > kFirstDate - 1.0 && serial < kLastDate + 1.0;  // false for NaN
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[(month - 1 + 1200) % 12];
}

double DateSerial(int year, int month, int day) {
  // Roll the month into the year first, then let the day count run freely.
  long long m0 = static_cast<long long>(month) - 1;
  long long y = year + (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
  m0 -= (y - year) * 12;
  const long long first = DaysFromCivil(y, static_cast<unsigned>(m0 + 1), 1);
  return static_cast<double>(first + (day - 1) - kEpoch);
}

double TimeSerial(int hour, int minute, int second) {
  return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

DateParts SplitDate(double serial) {
  long long days;
  double frac;
  Split(serial, days, frac);
  long long secs = std::llround(frac * 86400.0);
  if (secs >= 86400) {  // rounding carried into the next day
    secs -= 86400;
    ++days;  // the time counts forward from midnight, before 1899 as after
    // 31 December 9999, 23:59:59.9 has no next day.
    if (days > static_cast<long long>(kLastDate)) RaisePlatform(errOverflow);
  }
  DateParts p;
  CivilFromDays(days + kEpoch, p.year, p.month, p.day);
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>((secs / 60) % 60);
  p.second = static_cast<int>(secs % 60);
  return p;
}

int Year(double serial) { return SplitDate(serial).year; }
int Month(double serial) { return SplitDate(serial).month; }
int Day(double serial) { return SplitDate(serial).day; }
int Hour(double serial) { return SplitDate(serial).hour; }
int Minute(double serial) { return SplitDate(serial).minute; }

int Weekday(double serial) {
  long long days;
  double frac;
  Split(serial, days, frac);
  // 30 December 1899 was a Saturday (7).
  long long w = (days + 6) % 7;
  if (w < 0) w += 7;
  return static_cast<int>(w) + 1;
}

double DateOnly(double serial) { return std::trunc(serial); }

}  // namespace base
