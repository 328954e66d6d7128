/*
 * Computes sun and calendar values: a date's day rank in the year and the date for a rank, year
 * lengths, the equation of time and solar declination, half-day length for a sun altitude, and
 * sunrise, noon or sunset hours. RangDuJour feeds EquationDuTempsTerrestre, whose declination
 * feeds HeuresDureeDemiJour, and HeureSoleil chains all three before adding longitude and
 * time-zone offsets. Leap years come from LeapK, which has no century rule, while DateDuRang's
 * final check uses the calendar's own rule.
 */
#include "clivane/temps_et_soleil.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/checked.h"
#include "base/dates.h"
#include "base/error.h"
#include "base/rounding.h"

namespace Clivane {

namespace {

constexpr double kPi = 3.14159265358979;

// 1 in a year divisible by 4, 2 otherwise; deliberately without the century rule.
int LeapK(int annee) {
  // r is the year modulo 4 (0 to 3), so Int((r + 2) / 3) is 0 for r = 0 and 1 otherwise. For
  // example, 2023 gives r = 3, Int(5/3) = 1, and K = 2.
  const double r = annee - 4.0 * base::Int(annee / 4.0);
  return static_cast<int>(base::Int((r + 2.0) / 3.0)) + 1;
}

double Radians(double degrees) { return degrees * (kPi / 180.0); }

}  // namespace

double TempsEtSoleil::Pi() { return kPi; }

double TempsEtSoleil::Arcsin(double X) {
  // sqrt raises base::errInvalidArgument beyond +-1; the quotient raises base::errDivisionByZero at exactly +-1.
  return std::atan(base::Div(X, base::Sqrt(1.0 - X * X)));
}

double TempsEtSoleil::Arccos(double X) {
  // 2 atan(1) is pi/2, and this has the same errors as Arcsin at and beyond +-1.
  return std::atan(base::Div(-X, base::Sqrt(1.0 - X * X))) + 2.0 * std::atan(1.0);
}

std::int16_t TempsEtSoleil::NombreDeJoursDansAnnee(std::int16_t Annee) {
  // K = 1 gives 366 days and K = 2 gives 365.
  return static_cast<std::int16_t>(367 - LeapK(Annee));
}

bool TempsEtSoleil::AnneeEstBissextile(std::int16_t Annee) { return LeapK(Annee) == 1; }

std::int16_t TempsEtSoleil::RangDuJour(std::int16_t Jour, std::int16_t Mois, std::int16_t Annee) {
  // 275 x Mois is a 16-bit product.
  const int product = 275 * static_cast<int>(Mois);
  // Mois above 119 pushes the product past 16 bits and raises an overflow.
  if (product > 32767 || product < -32768) base::RaisePlatform(base::errOverflow, "Clivane");
  const double k = LeapK(Annee);
  // For 1 March 2023, Int(825/9) = 91, K = 2 and Int(12/12) = 1, so the rank is 91 - 2 + 1 - 30 =
  // 60. In January and February (M + 9) / 12 truncates to 0, so K has no effect there.
  const double rang = base::Int(product / 9.0) - k * base::Int((Mois + 9) / 12.0) + Jour - 30;
  return base::CInt(rang);
}

std::int16_t TempsEtSoleil::RangDuJour2(double InputDate) {
  const base::DateParts p = base::SplitDate(InputDate);
  return RangDuJour(static_cast<std::int16_t>(p.day), static_cast<std::int16_t>(p.month),
                    static_cast<std::int16_t>(p.year));
}

double TempsEtSoleil::DateDuRang(std::int16_t RangDuJour, std::int16_t Annee) {
  const bool leap = AnneeEstBissextile(Annee);
  const int last = leap ? 366 : 365;
  // A rank outside the year gives 0 instead of raising an error.
  if (RangDuJour < 1 || RangDuJour > last) return 0.0;
  const int lengths[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 1;
  int first = 1;
  // first tracks the rank of the first day of the current month. For rank 60 in a common year,
  // next becomes 32 and then 60, so month is 3; next 91 stops the loop and day is 1.
  for (int m = 1; m < 12; ++m) {
    const int next = first + lengths[m - 1];
    if (next > RangDuJour) break;
    first = next;
    month = m + 1;
  }
  const int day = RangDuJour - first + 1;
  int year = Annee;
  // Two-digit years map to 2000 to 2029 or 1930 to 1999.
  if (year >= 0 && year <= 29) {
    year += 2000;
  } else if (year >= 30 && year <= 99) {
    year += 1900;
  }
  // The calendar itself has the century rule: 29 February 1900 is no date.
  if (year < 100 || year > 9999 || day > base::DaysInMonth(year, month)) {
    base::RaisePlatform(base::errTypeMismatch, "Clivane");
  }
  return base::DateSerial(year, month, day);
}

std::array<double, 2> TempsEtSoleil::EquationDuTempsTerrestre(std::int16_t Rang_du_jour) {
  const double k = 360.0 / 365.24;
  const double m = k * Rang_du_jour + 357.0;
  const double c = 1.914 * std::sin(Radians(m)) + 0.02 * std::sin(Radians(2.0 * m));
  const double l = k * Rang_du_jour + (c + 280.0);
  const double r = -2.466 * std::sin(Radians(2.0 * l)) + 0.053 * std::sin(Radians(4.0 * l));
  const double declinaison = Arcsin(0.3978 * std::sin(Radians(l))) * 180.0 / kPi;
  // The first element is the sum c + r in degrees, converted at 4 minutes per degree.
  return {(c + r) * 4.0, declinaison};
}

double TempsEtSoleil::HeuresDureeDemiJour(double Latitude_deg, double Declinaison_deg,
                                          std::int16_t Mode) {
  double sin_altitude = 0.0;
  switch (Mode) {
    case 1: sin_altitude = -0.01454; break;
    case 2: sin_altitude = -0.105; break;
    case 3: sin_altitude = -0.208; break;
    case 4: sin_altitude = -0.309; break;
    default: break;
  }
  const double phi = Radians(Latitude_deg);
  const double delta = Radians(Declinaison_deg);
  double cos_h = base::Div(sin_altitude - std::sin(phi) * std::sin(delta),
                           std::cos(phi) * std::cos(delta));
  // The clamp keeps polar day and night inside acos's domain; cos_h of 1 gives a half day of 0.
  cos_h = std::clamp(cos_h, -1.0, 1.0);
  // Polar day and night reach the ends of the range, where the arctangent form fails.
  // The sun above the altitude all day is a half day of exactly Pi: with the same Pi as
  // the conversion below it gives exactly 12 hours.
  const double h = cos_h <= -1.0 ? kPi : std::acos(cos_h);
  // Converts the angle to degrees, then to hours at 15 degrees per hour.
  return h * 180.0 / kPi / 15.0;
}

double TempsEtSoleil::DureeDuJourHrs(double Latitude, std::int16_t RangDuJour) {
  // Always uses Mode 1's altitude and doubles the half day.
  return 2.0 * HeuresDureeDemiJour(Latitude, EquationDuTempsTerrestre(RangDuJour)[1], 1);
}

float TempsEtSoleil::HeureSoleil(const std::string& LeverZenithCoucher, float Latitude,
                                 float Longitude, std::int16_t Jour, std::int16_t Mois,
                                 std::int16_t Annee, float DecalageHoraireVsGreenwich,
                                 bool AutoHeureAvanceeEte, std::int16_t Mode) {
  const std::int16_t d = RangDuJour(Jour, Mois, Annee);
  const std::array<double, 2> e = EquationDuTempsTerrestre(d);
  const double h = HeuresDureeDemiJour(Latitude, e[1], Mode);
  const double correction = static_cast<double>(Longitude) * 1440.0 / 361.0;
  // Summer time adds one hour for ranks 95 to 300, inclusive.
  const double ete = (AutoHeureAvanceeEte && d >= 95 && d <= 300) ? 1.0 : 0.0;
  std::string what = LeverZenithCoucher;
  // Upper-casing lets "lever" match "LEVER"; any unrecognised word leaves the result at 0.
  for (char& ch : what) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const double base_time = (correction + e[0]) / 60.0;
  const double offset = static_cast<double>(DecalageHoraireVsGreenwich) + ete;
  double result = 0.0;
  if (what == "L" || what == "LEVER") {
    result = base_time + (12.0 - h) + offset;
  } else if (what == "Z" || what == "ZENITH") {
    result = base_time + 12.0 + offset;
  } else if (what == "C" || what == "COUCHER") {
    result = base_time + (h + 12.0) + offset;
  }
  return base::CSng(result);
}

}  // namespace Clivane
