#include "clivane/temps_et_soleil.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/dates.h"
#include "base/error.h"
#include "support/raised.h"

namespace {

using Clivane::TempsEtSoleil;

constexpr auto ErrorNumber = testsupport::RaisedNumber;

TEST(ClivaneTempsEtSoleil, DayOfYear) {
  struct Case {
    int jour, mois, annee, rang;
  };
  const Case cases[] = {
      {1, 1, 2006, 1}, {31, 12, 2006, 365}, {31, 12, 2004, 366}, {1, 3, 2006, 60},
      {1, 3, 2004, 61}, {1, 3, 1900, 61},  // no century rule
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TempsEtSoleil::RangDuJour(c.jour, c.mois, c.annee), c.rang)
        << c.jour << "/" << c.mois << "/" << c.annee;
  }
  // 275 x month is a 16-bit product.
  EXPECT_EQ(ErrorNumber([] { TempsEtSoleil::RangDuJour(1, 120, 2006); }), base::errOverflow);
  EXPECT_EQ(TempsEtSoleil::RangDuJour2(base::DateSerial(2004, 12, 31) + 0.75), 366);
  EXPECT_EQ(TempsEtSoleil::RangDuJour2(base::DateSerial(2006, 3, 1)), 60);
}

TEST(ClivaneTempsEtSoleil, LeapYearsWithoutCenturyRule) {
  EXPECT_EQ(TempsEtSoleil::NombreDeJoursDansAnnee(1900), 366);
  EXPECT_EQ(TempsEtSoleil::NombreDeJoursDansAnnee(2006), 365);
  EXPECT_EQ(TempsEtSoleil::NombreDeJoursDansAnnee(2004), 366);
  EXPECT_TRUE(TempsEtSoleil::AnneeEstBissextile(2100));
  EXPECT_FALSE(TempsEtSoleil::AnneeEstBissextile(2006));
  EXPECT_FALSE(TempsEtSoleil::AnneeEstBissextile(-1));  // Int is the floor: r = 3
  EXPECT_TRUE(TempsEtSoleil::AnneeEstBissextile(-4));
}

TEST(ClivaneTempsEtSoleil, DateOfDayOfYear) {
  EXPECT_EQ(TempsEtSoleil::DateDuRang(323, 2006), base::DateSerial(2006, 11, 19));
  EXPECT_EQ(TempsEtSoleil::DateDuRang(1, 2006), base::DateSerial(2006, 1, 1));
  EXPECT_EQ(TempsEtSoleil::DateDuRang(365, 2006), base::DateSerial(2006, 12, 31));
  EXPECT_EQ(TempsEtSoleil::DateDuRang(60, 2004), base::DateSerial(2004, 2, 29));
  EXPECT_EQ(TempsEtSoleil::DateDuRang(366, 2004), base::DateSerial(2004, 12, 31));
  EXPECT_EQ(TempsEtSoleil::DateDuRang(366, 2006), 0.0);
  EXPECT_EQ(TempsEtSoleil::DateDuRang(0, 2006), 0.0);
  // Two-digit years.
  EXPECT_EQ(TempsEtSoleil::DateDuRang(1), base::DateSerial(2000, 1, 1));
  EXPECT_EQ(TempsEtSoleil::DateDuRang(32, 29), base::DateSerial(2029, 2, 1));
  EXPECT_EQ(TempsEtSoleil::DateDuRang(32, 30), base::DateSerial(1930, 2, 1));
  // Day 60 of 1900 counts as 29 February, which the calendar does not have.
  EXPECT_EQ(ErrorNumber([] { TempsEtSoleil::DateDuRang(60, 1900); }), base::errTypeMismatch);
  EXPECT_EQ(TempsEtSoleil::DateDuRang(61, 1900), base::DateSerial(1900, 3, 1));
}

TEST(ClivaneTempsEtSoleil, ArcsinAndArccos) {
  EXPECT_NEAR(TempsEtSoleil::Arcsin(0.5), TempsEtSoleil::Pi() / 6, 1e-12);
  EXPECT_NEAR(TempsEtSoleil::Arccos(0.5), TempsEtSoleil::Pi() / 3, 1e-12);
  EXPECT_EQ(TempsEtSoleil::Pi(), 3.14159265358979);
  EXPECT_EQ(ErrorNumber([] { TempsEtSoleil::Arcsin(1.0); }), base::errDivisionByZero);
  EXPECT_EQ(ErrorNumber([] { TempsEtSoleil::Arccos(-1.0); }), base::errDivisionByZero);
  EXPECT_EQ(ErrorNumber([] { TempsEtSoleil::Arcsin(1.5); }), base::errInvalidArgument);
}

TEST(ClivaneTempsEtSoleil, SunPosition) {
  EXPECT_NEAR(TempsEtSoleil::EquationDuTempsTerrestre(172)[1], 23.44, 0.01);
  EXPECT_NEAR(TempsEtSoleil::DureeDuJourHrs(46, 172), 15.8, 0.05);
  EXPECT_NEAR(TempsEtSoleil::DureeDuJourHrs(46, 355), 8.64, 0.05);
  // Polar night and polar day.
  EXPECT_EQ(TempsEtSoleil::DureeDuJourHrs(70, 355), 0.0);
  EXPECT_EQ(TempsEtSoleil::DureeDuJourHrs(70, 172), 24.0);  // exactly a whole day
  // Twilight modes lengthen the half day.
  const double decl = 0.0;
  EXPECT_LT(TempsEtSoleil::HeuresDureeDemiJour(46, decl, 1),
            TempsEtSoleil::HeuresDureeDemiJour(46, decl, 2));
  EXPECT_NEAR(TempsEtSoleil::HeuresDureeDemiJour(46, decl, 0), 6.0, 1e-9);
}

TEST(ClivaneTempsEtSoleil, ClockTimes) {
  EXPECT_NEAR(TempsEtSoleil::HeureSoleil("Z", 45.5f, 73.6f, 21, 6, 2006, -5, true), 12.92, 0.01);
  EXPECT_EQ(TempsEtSoleil::HeureSoleil("zenith", 45.5f, 73.6f, 21, 6, 2006, -5, true),
            TempsEtSoleil::HeureSoleil("Z", 45.5f, 73.6f, 21, 6, 2006, -5, true));
  EXPECT_EQ(TempsEtSoleil::HeureSoleil("x", 45.5f, 73.6f, 21, 6, 2006, -5, true), 0.0f);
  // Without summer time the clock is one hour earlier.
  EXPECT_NEAR(TempsEtSoleil::HeureSoleil("Z", 45.5f, 73.6f, 21, 6, 2006, -5, false), 11.92, 0.01);
  const float lever = TempsEtSoleil::HeureSoleil("lever", 45.5f, 73.6f, 21, 6, 2006, -5, true, 1);
  const float coucher = TempsEtSoleil::HeureSoleil("C", 45.5f, 73.6f, 21, 6, 2006, -5, true, 1);
  EXPECT_NEAR(coucher - lever, TempsEtSoleil::DureeDuJourHrs(45.5f, 172), 1e-4);
}

}  // namespace
