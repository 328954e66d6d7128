#pragma once
// Serial dates: days since 30 December 1899, the time of day as the fraction; 0 means not set.

namespace base {

struct DateParts {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

/// The serial of a calendar date. Months and days out of range roll over as the
/// platform's DateSerial does (month 13 is January of the next year, day 0 the last day
/// of the previous month).
double DateSerial(int year, int month, int day);
/// The fraction of a day for a time (hour 24 is a whole day).
double TimeSerial(int hour, int minute, int second);
/// The calendar the serials cover: 1 January 100 to 31 December 9999, as the platform's
/// dates do. A serial is a calendar date when it is finite and its day lies in that range.
inline constexpr double kFirstDate = -657434.0;  ///< 1 January 100, 00:00
inline constexpr double kLastDate = 2958465.0;   ///< 31 December 9999, 00:00
/// Days from the start of the first calendar day to the end of the last one.
inline constexpr double kCalendarDays = kLastDate + 1.0 - kFirstDate;
bool IsCalendarDate(double serial);

/// The parts of a serial date (time rounded to the nearest second). A serial that is not
/// a calendar date (infinite, undefined, or beyond either end, the rounded time included)
/// raises errOverflow, as do every function below that takes a serial apart.
DateParts SplitDate(double serial);

int Year(double serial);
int Month(double serial);
int Day(double serial);
int Hour(double serial);
int Minute(double serial);
/// 1 = Sunday ... 7 = Saturday.
int Weekday(double serial);
/// The serial of the date alone (time of day dropped).
double DateOnly(double serial);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

}  // namespace base
