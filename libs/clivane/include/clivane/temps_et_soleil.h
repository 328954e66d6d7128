#pragma once
// Calendar arithmetic on days of the year and the position of the sun.
//
// The class has no state: every member is static, so it can be called through an object
// (a record's SolarFunctions()) or directly (TempsEtSoleil::RangDuJour2(date)).
// Angles are in degrees unless said otherwise; dates are serial days from 30 December 1899.

#include <array>
#include <cstdint>
#include <string>

namespace Clivane {

class TempsEtSoleil {
 public:
  /// The value of pi used by every sun function (3.14159265358979).
  static double Pi();
  /// arctan(X / sqrt(1 - X^2)) in radians; X = +-1 raises base::errDivisionByZero,
  /// |X| > 1 raises base::errInvalidArgument.
  static double Arcsin(double X);
  /// arctan(-X / sqrt(1 - X^2)) + 2 arctan(1) in radians; same failures as Arcsin.
  static double Arccos(double X);

  /// 366 or 365. Every year divisible by 4 is a leap year (no century rule).
  static std::int16_t NombreDeJoursDansAnnee(std::int16_t Annee);
  static bool AnneeEstBissextile(std::int16_t Annee);
  /// Day of the year (1 = 1 January). A month above 119 raises base::errOverflow.
  static std::int16_t RangDuJour(std::int16_t Jour, std::int16_t Mois, std::int16_t Annee);
  /// Day of the year of a serial date.
  static std::int16_t RangDuJour2(double InputDate);
  /// The serial date of day RangDuJour of year Annee at 00:00; a day outside the year gives 0.
  /// Years 0 to 29 mean 2000 to 2029 and 30 to 99 mean 1930 to 1999.
  static double DateDuRang(std::int16_t RangDuJour, std::int16_t Annee = 0);
  /// [0] the equation of time in minutes, [1] the solar declination in degrees.
  static std::array<double, 2> EquationDuTempsTerrestre(std::int16_t Rang_du_jour);
  /// Half the day length in hours. Mode 1 sunrise/sunset, 2 civil, 3 nautical,
  /// 4 astronomical twilight, any other value the geometric horizon.
  static double HeuresDureeDemiJour(double Latitude_deg, double Declinaison_deg,
                                    std::int16_t Mode = 0);
  /// Day length in hours (sunrise to sunset).
  static double DureeDuJourHrs(double Latitude, std::int16_t RangDuJour);
  /// Clock time in decimal hours of "L"/"LEVER" (sunrise), "Z"/"ZENITH" (solar noon) or
  /// "C"/"COUCHER" (sunset), without regard to case; any other text gives 0.
  /// Longitude is positive to the west.
  static float HeureSoleil(const std::string& LeverZenithCoucher, float Latitude,
                           float Longitude, std::int16_t Jour, std::int16_t Mois,
                           std::int16_t Annee, float DecalageHoraireVsGreenwich = 0.0f,
                           bool AutoHeureAvanceeEte = false, std::int16_t Mode = 0);
};

}  // namespace Clivane
