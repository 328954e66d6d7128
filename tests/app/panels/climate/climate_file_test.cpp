// The climate-file reader: header values and their defaults, winter lists, the import of
// a winter table with its interval cutting, and the messages of malformed files.

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/error.h"
#include "core/storage/user_messages.h"
#include "panels/climate/climate_file.h"
#include "support/french_user.h"
#include "support/raised.h"

namespace {

using climate_file::ImportResult;
using climate_file::ImportWinter;
using climate_file::LoadClimat;
using climate_file::LoadHiverHeaders;

// Each test writes its files into a temporary directory that the fixture owns, so the files go
// away with the fixture and each test can reuse the same names.
class ClimateFileTest : public ::testing::Test {
 protected:
  // Writes the bytes as given, which callers pass as UTF-8, truncating any earlier file of that
  // name so that a loop can rewrite one path for each case. If the file cannot be opened, the test
  // fails but the path is still returned.
  QString Write(const QString& name, const QByteArray& utf8) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(utf8);
    return path;
  }
  /// A file with a valid header followed by `winters`.
  QString WriteWinter(const QByteArray& winters) {
    // The header holds a positive IGn, so LoadClimat succeeds and only the winter sections
    // appended after the blank line are put to the test.
    return Write(QStringLiteral("Station.clm"), "[Climat]\nIGn=1000\n\n" + winters);
  }
  /// The record's series as (dt, Ta) pairs.
  static std::vector<std::pair<float, float>> Series(const Clivane::ClimateData& r) {
    std::vector<std::pair<float, float>> out;
    // Intervals are numbered from 1 to NbIntervals(), hence the 1-based loop.
    for (int i = 1; i <= r.NbIntervals(); ++i) out.emplace_back(r.dt(i), r.Ta(i));
    return out;
  }
  QTemporaryDir dir_;
};

TEST_F(ClimateFileTest, HeaderFillsTheRecordWithDefaultsForMissingKeys) {
  struct Case {
    const char* name;
    QByteArray header;
    float igsigma, tma, latitude, longitude, elevation, tbb;
    std::string zone;
  };
  // Expected values for missing keys: IG_sigma, Tma and Latitude read -99, Longitude 72, Elevation
  // 0, TBB 20.5 and the zone "n.d.". A key with an empty value counts as missing.
  const std::vector<Case> cases = {
      {"all keys", "IGn=1181.5\nIG_sigma=230\nTma=4.0\nLatitude=46.8\nLongitude=71.4\nElevation=74\nZoneBB=Sud\nTBB=20.5\n",
       230.0f, 4.0f, 46.8f, 71.4f, 74.0f, 20.5f, "Sud"},
      {"only IGn", "IGn=900\n", -99.0f, -99.0f, -99.0f, 72.0f, 0.0f, 20.5f, "n.d."},
      {"empty values read as missing", "IGn=900\nTma=\nZoneBB=\nTBB=\n", -99.0f, -99.0f, -99.0f, 72.0f, 0.0f, 20.5f,
       "n.d."},
      {"sigma from its default key", "IGn=900\nIG_sigma_par_defaut=210\n", 210.0f, -99.0f, -99.0f, 72.0f, 0.0f, 20.5f,
       "n.d."},
      {"IG_sigma wins over its default", "IGn=900\nIG_sigma=150\nIG_sigma_par_defaut=210\n", 150.0f, -99.0f, -99.0f,
       72.0f, 0.0f, 20.5f, "n.d."},
      {"keys without regard to case", "[cLiMaT]\nign=900\nTMA=-5.3\nzonebb=Nord\ntbb=17.5\n", -99.0f, -5.3f, -99.0f,
       72.0f, 0.0f, 17.5f, "Nord"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mixed-case case brings its own section header and is written as it stands; every other
    // case gets "[Climat]" in front.
    const QByteArray text = c.header.startsWith('[') ? c.header : "[Climat]\n" + c.header;
    // The station name is taken from the file's base name, so the accented name checks that both
    // path and name survive as UTF-8.
    const QString path = Write(QStringLiteral("Québec.clm"), text);
    Clivane::ClimateData r;
    // LoadClimat returns the record it filled, checked here by address.
    EXPECT_EQ(&LoadClimat(path, r), &r);
    EXPECT_FLOAT_EQ(r.IGsigma(), c.igsigma);
    EXPECT_FLOAT_EQ(r.Tma(), c.tma);
    EXPECT_FLOAT_EQ(r.Latitude(), c.latitude);
    EXPECT_FLOAT_EQ(r.Longitude(), c.longitude);
    EXPECT_FLOAT_EQ(r.Elevation(), c.elevation);
    EXPECT_FLOAT_EQ(r.TBB(), c.tbb);
    EXPECT_EQ(r.ZoneID(), c.zone);
    EXPECT_EQ(r.NomStation(), "Québec");
    EXPECT_EQ(r.FileAdress(), path.toStdString());
    EXPECT_GT(r.DateCreation(), base::DateSerial(2000, 1, 1));
    EXPECT_EQ(r.NomHiver(), "Climat");  // members the header does not hold are left alone
  }
}

TEST_F(ClimateFileTest, HeaderNumbersUseAPointUnderAFrenchLocale) {
  // The default locale is saved and restored right after the load, before any check, so a failing
  // expectation cannot leave the French locale set for later tests. Under fr_CA the comma is the
  // decimal separator, yet the file's points must still give 1181.5 and 4.25.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
  const QString path = Write(QStringLiteral("S.clm"), "[Climat]\nIGn=1181.5\nTma=4.25\n");
  Clivane::ClimateData r;
  LoadClimat(path, r);
  QLocale::setDefault(saved);
  EXPECT_FLOAT_EQ(r.IGN(), 1181.5f);
  EXPECT_FLOAT_EQ(r.Tma(), 4.25f);
}

TEST_F(ClimateFileTest, MalformedHeaderNamesFileSectionAndLineAndKeepsTheRecord) {
  struct Case {
    const char* name;
    QByteArray text;
    std::int32_t number;
    const char* place;  // expected in the message
  };
  const std::vector<Case> cases = {
      {"IGn missing", "[Climat]\nTma=4\n", base::kComponentBase + Clivane::kErrInvalidFreezingIndex,
       "section [Climat] : la clé IGn"},
      {"IGn zero", "[Climat]\nTma=4\nIGn=0\n", base::kComponentBase + Clivane::kErrInvalidFreezingIndex,
       "section [Climat], ligne 3"},
      {"IGn negative", "[Climat]\nIGn=-12\n", base::kComponentBase + Clivane::kErrInvalidFreezingIndex,
       "section [Climat], ligne 2"},
      {"no number", "[Climat]\nIGn=900\nTma=quatre\n", base::errTypeMismatch, "ligne 3 : la valeur de Tma « quatre »"},
      {"beyond a single", "[Climat]\nIGn=900\nLatitude=1e39\n", base::errOverflow, "ligne 3"},
      {"undefined number", "[Climat]\nIGn=nan\n", base::errTypeMismatch, "ligne 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Write(QStringLiteral("Faute.clm"), c.text);
    Clivane::ClimateData r;
    // The record is preset with values the file would change, so the checks after the throw show
    // that a failed load leaves it as it was.
    r.setIGN(500.0f);
    r.setNomStation("Avant");
    r.setTma(2.0f);
    // Catch runs the call and returns the number and description of what it raised.
    const auto raised = testsupport::Catch([&] { LoadClimat(path, r); });
    EXPECT_EQ(raised.number, c.number);
    EXPECT_NE(raised.description.find("Faute.clm"), std::string::npos) << raised.description;
    EXPECT_NE(raised.description.find(c.place), std::string::npos) << raised.description;
    EXPECT_FLOAT_EQ(r.IGN(), 500.0f);
    EXPECT_FLOAT_EQ(r.Tma(), 2.0f);
    EXPECT_EQ(r.NomStation(), "Avant");
  }
  Clivane::ClimateData r;
  // A file that does not exist raises error 53.
  EXPECT_EQ(testsupport::RaisedNumber([&] { LoadClimat(dir_.filePath(QStringLiteral("absent.clm")), r); }), 53);
}

TEST_F(ClimateFileTest, WinterListKeepsFileOrderNamesAndCase) {
  const QString path = Write(QStringLiteral("S.clm"),
                             "[Climat]\nIGn=900\nNote=[HIVER dans une valeur]\n"
                             "[HIVER 1999-2000]\nDateDebut=1999-11-01\n"
                             "  [Winter 2001]  \n"
                             "[Autre section]\n"
                             "[FDD 2001]\n"
                             "[djg Normales 1971-2000]");  // a header on the last line, no line end
  // Only a bracketed line standing alone is a header: the bracket inside the Note value does not
  // count, blanks around a header are dropped and the name keeps its case. A header on the last
  // line without a line end is still found. Sections that are neither Climat nor of a winter kind,
  // such as "Autre section", are left out.
  EXPECT_EQ(LoadHiverHeaders(path),
            (QStringList{"Climat", "HIVER 1999-2000", "Winter 2001", "FDD 2001", "djg Normales 1971-2000"}));
  // A file holding only the header yields just "Climat".
  EXPECT_EQ(LoadHiverHeaders(Write(QStringLiteral("T.clm"), "[Climat]\nIGn=900\n")), QStringList{"Climat"});
}

// A section is found by its first header, whatever the case of its name: a name is listed
// once, and the others of that name are told with the lines of their headers.
TEST_F(ClimateFileTest, WintersOfTheSameNameAreListedOnceAndTold) {
  const QString path = Write(QStringLiteral("Doubles.clm"),
                             "[Climat]\nIGn=1000\n"
                             "[HIVER 2001]\n"
                             "[FDD 2001]\n"
                             "[hiver 2001]\n"
                             "[FDD 2002]\n"
                             "[HIVER 2001]\n"
                             "[FDD 2001]");
  // The list starts with a stale entry to show that the call replaces the list rather than
  // appending to it.
  QStringList duplicates{QStringLiteral("du passé")};
  EXPECT_EQ(LoadHiverHeaders(path, &duplicates), (QStringList{"Climat", "HIVER 2001", "FDD 2001", "FDD 2002"}));
  EXPECT_EQ(duplicates, (QStringList{"[HIVER 2001] (lignes 3, 5 et 7)", "[FDD 2001] (lignes 4 et 8)"}));
  LoadHiverHeaders(Write(QStringLiteral("Seuls.clm"), "[Climat]\nIGn=1000\n[HIVER 2001]\n[HIVER 2002]\n"),
                   &duplicates);
  // With no repeated name, the list passed in is emptied.
  EXPECT_TRUE(duplicates.isEmpty());
}

TEST_F(ClimateFileTest, WinterKindFollowsTheSectionName) {
  using climate_file::WinterKind;
  // The kind follows how the name begins, without regard to case: Hiver or Winter give
  // temperatures, FDD or djg give degree-days, and any other name gives None.
  EXPECT_EQ(climate_file::WinterKindOf("Hiver 2001"), WinterKind::Temperatures);
  EXPECT_EQ(climate_file::WinterKindOf("WINTER 2001"), WinterKind::Temperatures);
  EXPECT_EQ(climate_file::WinterKindOf("FDD 2001"), WinterKind::DegreeDays);
  EXPECT_EQ(climate_file::WinterKindOf("djg Normales"), WinterKind::DegreeDays);
  EXPECT_EQ(climate_file::WinterKindOf("Climat"), WinterKind::None);
}

TEST(ClimateFileSplit, RowsKeepTheirLength) {
  struct Case {
    double hours;
    int step;
    std::vector<float> dts;
  };
  // A row of hours is cut into pieces of `step` hours with the remainder last; for example, 17.5 h
  // in steps of 6 gives 6, 6 and 5.5. A row shorter than the step stays whole, while zero or
  // negative hours give no piece. A remainder of 0.02 h is kept as its own piece.
  const std::vector<Case> cases = {
      {36.0, 24, {24.0f, 12.0f}},
      {24.0, 24, {24.0f}},
      {24.02, 24, {24.0f, 0.02f}},
      {17.5, 6, {6.0f, 6.0f, 5.5f}},
      {10.0, 6, {6.0f, 4.0f}},
      {168.0, 24, {24.0f, 24.0f, 24.0f, 24.0f, 24.0f, 24.0f, 24.0f}},
      {2.5, 24, {2.5f}},
      {5.0, 0, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},  // a step below 1 h counts as 1 h
      {0.0, 24, {}},
      {-3.0, 24, {}},
      {72.0 * (1.0 + 1e-9), 24, {24.0f, 24.0f, 24.0f}},  // rounding leaves no sliver
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hours << " h in steps of " << c.step);
    // Every piece carries the row's temperature unchanged, whatever its length.
    const auto pieces = climate_file::SplitRow(c.hours, -5.0f, c.step);
    ASSERT_EQ(pieces.size(), c.dts.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_NEAR(pieces[i].dt, c.dts[i], 1e-5f);
      EXPECT_EQ(pieces[i].Ta, -5.0f);
    }
    // CountSplitIntervals must agree with SplitRow, returning as a double the number of pieces it
    // would make.
    EXPECT_EQ(climate_file::CountSplitIntervals(c.hours, c.step), static_cast<double>(c.dts.size()));
  }
}

TEST_F(ClimateFileTest, ImportCutsTemperatureAndDegreeDayRows) {
  const QString path = WriteWinter(
      "[HIVER 1999-2000]\n"
      "DateDebut=1999-11-01 06:00\n"
      ">Table: Températures\n"
      ">Heures\tTa\tRemarque\n"
      "36\t-5\textra field dropped\n"
      "* a comment between rows\n"
      "17.5  -2.5\n"  // two blanks part fields
      "\n"
      "99\t99\n"  // after the empty line: not part of the table
      "[DJG Normales]\n"
      "DateDebut=2001-11-01\n"
      ">Table: DegrésJours\n"
      ">Jours\tDJ\n"
      "7\t70\n"
      "0.5\t3\n");
  struct Case {
    const char* section;
    int step;
    std::vector<std::pair<float, float>> series;
    double start;
  };
  // DateDebut gives the start with its time of day for the first section and at midnight for the
  // second, which has a date only.
  const double nov1999 = base::DateSerial(1999, 11, 1) + base::TimeSerial(6, 0, 0);
  const double nov2001 = base::DateSerial(2001, 11, 1);
  // Temperature rows give hours directly: 36 h at a step of 24 becomes 24 and 12, and 17.5 stays
  // whole. The extra field is dropped, and the row after the empty line is not read. Degree-day
  // rows give days and degree-days: 7 days of 70 make 168 h at -70/7 = -10, and 0.5 days of 3 make
  // 12 h at -3/0.5 = -6. At a step of 48, the 168 h become 48, 48, 48 and 24.
  const std::vector<Case> cases = {
      {"HIVER 1999-2000", 24, {{24, -5}, {12, -5}, {17.5f, -2.5f}}, nov1999},
      {"HIVER 1999-2000", 6, {{6, -5}, {6, -5}, {6, -5}, {6, -5}, {6, -5}, {6, -5}, {6, -2.5f}, {6, -2.5f}, {5.5f, -2.5f}},
       nov1999},
      {"DJG Normales", 24, {{24, -10}, {24, -10}, {24, -10}, {24, -10}, {24, -10}, {24, -10}, {24, -10}, {12, -6}},
       nov2001},
      // The mean temperature of a degree-day row does not depend on the step.
      {"DJG Normales", 48, {{48, -10}, {48, -10}, {48, -10}, {24, -10}, {12, -6}}, nov2001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.section << " step " << c.step);
    Clivane::ClimateData r;
    LoadClimat(path, r);
    ASSERT_EQ(ImportWinter(r, c.section, c.step), ImportResult::Imported);
    // A successful import switches the record to a table of temperatures and names it after the
    // section.
    EXPECT_EQ(r.OptTa(), Clivane::Table);
    EXPECT_EQ(r.NomHiver(), c.section);
    EXPECT_DOUBLE_EQ(r.DateDebutTa(), c.start);
    const auto series = Series(r);
    ASSERT_EQ(series.size(), c.series.size());
    for (std::size_t i = 0; i < series.size(); ++i) {
      EXPECT_FLOAT_EQ(series[i].first, c.series[i].first) << i;
      EXPECT_FLOAT_EQ(series[i].second, c.series[i].second) << i;
    }
  }
}

TEST_F(ClimateFileTest, ImportKeepsTheLastRowOfTheFileAndTheCurrentStartWithoutDateDebut) {
  // The last row has no line end and still counts. With no DateDebut in the section, the start set
  // on the record before the import is kept.
  const QString path = WriteWinter("[Hiver 2001]\n>Table: Températures\n>H\tT\n24\t-1\n12\t-2");
  Clivane::ClimateData r;
  LoadClimat(path, r);
  r.setDateDebutTa(base::DateSerial(2001, 12, 1));
  ASSERT_EQ(ImportWinter(r, "Hiver 2001", 24), ImportResult::Imported);
  EXPECT_EQ(r.NbIntervals(), 2);
  EXPECT_FLOAT_EQ(r.Ta(2), -2.0f);
  EXPECT_DOUBLE_EQ(r.DateDebutTa(), base::DateSerial(2001, 12, 1));
}

// Air temperatures no winter has but the frost simulation still takes (the box has no
// limits): a winter below absolute zero or far above boiling is imported as it stands,
// its freezing index within its box.
TEST_F(ClimateFileTest, ImportTakesAnyTemperatureTheSimulationTakes) {
  const QString path = WriteWinter("[Hiver 2001]\n>Table: Températures\n>H\tT\n4\t-300\n24\t150\n1\t1e6\n");
  Clivane::ClimateData r;
  LoadClimat(path, r);
  ASSERT_EQ(ImportWinter(r, "Hiver 2001", 24), ImportResult::Imported);
  EXPECT_EQ(r.NbIntervals(), 3);
  EXPECT_FLOAT_EQ(r.Ta(1), -300.0f);
  EXPECT_FLOAT_EQ(r.Ta(2), 150.0f);
  EXPECT_FLOAT_EQ(r.Ta(3), 1e6f);
}

TEST_F(ClimateFileTest, UnusableTablesLeaveTheRecordUnchangedWithoutError) {
  const QString path = WriteWinter(
      "[HIVER A]\n>Table: Temperatures\n>H\tT\n24\t-1\n\n"     // not the table's name
      "[HIVER B]\n>Table: Températures\n>Heures\n24\n\n"        // one column
      "[HIVER C]\n>Table: Températures\n>H\tT\n\n"              // no row
      "[HIVER D]\n>Table:Températures\n>H\tT\n24\t-1\n\n"      // no blank after "Table:"
      "[HIVER E]\nDateDebut=2001-11-01\n\n"                    // no table, another section follows
      "[Climat2]\n");
  // "HIVER absent" names no section and "Climat" is not a winter, and both give NotUsable just
  // like the flawed tables.
  for (const char* section : {"HIVER A", "HIVER B", "HIVER C", "HIVER D", "HIVER E", "HIVER absent", "Climat"}) {
    SCOPED_TRACE(section);
    Clivane::ClimateData r;
    LoadClimat(path, r);
    // One interval is added before the import, so an untouched record can be recognised
    // afterwards: one interval, the Sinus option and the name "Climat".
    r.AddNewTemperature(5.0f, -3.0f);
    EXPECT_EQ(ImportWinter(r, section, 24), ImportResult::NotUsable);
    EXPECT_EQ(r.NbIntervals(), 1);
    EXPECT_EQ(r.OptTa(), Clivane::Sinus);
    EXPECT_EQ(r.NomHiver(), "Climat");
  }
}

TEST_F(ClimateFileTest, MalformedWintersNameTheLineAndKeepTheRecord) {
  // The numbers of a reason are the user's: a French user's here.
  const test_support::FrenchUser french;
  struct Case {
    const char* name;
    QByteArray winter;
    std::int32_t number;
    const char* place;
  };
  QByteArray many = "[HIVER X]\n>Table: Températures\n>H\tT\n";
  // Cut in one-hour steps, each 24 h row becomes 24 intervals. Six lines come before the first
  // row, so the message names the line of the last row, 1372.
  for (int i = 0; i < 1366; ++i) many += "24\t-1\n";  // 32 784 intervals of one hour
  const std::vector<Case> cases = {
      {"field no number", "[HIVER X]\n>Table: Températures\n>H\tT\n24\t-1\n24\tfroid\n", base::errTypeMismatch,
       "section [HIVER X], ligne 8 : le champ 2"},
      {"field missing", "[HIVER X]\n>Table: Températures\n>H\tT\n24\n", base::errTypeMismatch, "ligne 7"},
      {"no titles line", "[HIVER X]\n>Table: Températures\n24\t-1\n", base::errSubscript, "ligne 6"},
      {"single blanks", "[HIVER X]\n>Table: Températures\n>Heures Ta\n24 -1\n", base::errTypeMismatch, "ligne 6"},
      {"last section without table", "[HIVER X]\nDateDebut=2001-11-01\n", 62, "section [HIVER X]"},
      {"comments end the file", "[HIVER X]\n>Table: Températures\n>H\tT\n24\t-1\n* a\n* b\n", 62, "ligne 9"},
      {"bad start date", "[HIVER X]\nDateDebut=le premier novembre\n>Table: Températures\n>H\tT\n24\t-1\n",
       base::errTypeMismatch, "ligne 5 : DateDebut"},
      {"too many intervals", many, base::errOverflow, "ligne 1372"},
      {"huge row", "[HIVER X]\n>Table: Températures\n>H\tT\n1e30\t-1\n", base::errOverflow, "ligne 7"},
      {"degree-days beyond a single", "[DJG X]\n>Table: DegrésJours\n>J\tDJ\n1e-30\t1e30\n", base::errOverflow,
       "ligne 7"},
      // An air temperature no winter has, or a winter colder than the index's box shows:
      // the row that makes it is named.
      {"degree-day row of 1e30", "[DJG X]\n>Table: DegrésJours\n>J\tDJ\n31\t300\n30\t1e30\n",
       base::errInvalidArgument, "ligne 8 : la température moyenne de la période"},
      {"temperature of -1e30", "[HIVER X]\n>Table: Températures\n>H\tT\n24\t-5\n24\t-1e30\n",
       base::errInvalidArgument, "ligne 8 : le champ 2 de la table « Températures », Ta = -1E+30"},
      {"temperature of -2e6", "[HIVER X]\n>Table: Températures\n>H\tT\n24\t-2e6\n",
       base::errInvalidArgument,
       "ligne 7 : le champ 2 de la table « Températures », Ta = -2\u00a0000\u00a0000, hors des limites permises "
       "(de -1\u00a0000\u00a0000 à 1\u00a0000\u00a0000)"},
      {"temperature of 1e30", "[HIVER X]\n>Table: Températures\n>H\tT\n24\t1e30\n24\t-5\n",
       base::errInvalidArgument, "ligne 7"},
      {"index beyond its box", "[DJG X]\n>Table: DegrésJours\n>J\tDJ\n90\t3000\n60\t2500\n",
       base::errInvalidArgument, "ligne 8 : l'indice de gel de l'hiver à cette ligne, IG = 5\u00a0499,999961853027"},
      {"start in year 1", "[HIVER X]\nDateDebut=0001-01-01\n>Table: Températures\n>H\tT\n24\t-1\n",
       base::errInvalidArgument, "ligne 5 : DateDebut « 0001-01-01 »"},
      // A row of no length adds no interval: never dropped without a word.
      {"only row of negative hours", "[HIVER X]\n>Table: Températures\n>H\tT\n-3\t7\n", base::errInvalidArgument,
       "ligne 7 : le champ 1 de la table « Températures » (durée en heures) vaut « -3 »"},
      {"a row of zero hours among others", "[HIVER X]\n>Table: Températures\n>H\tT\n24\t-1\n0\t-5\n24\t-2\n",
       base::errInvalidArgument, "ligne 8 : le champ 1"},
      {"degree-day row of zero days", "[DJG X]\n>Table: DegrésJours\n>J\tDJ\n0\t10\n", base::errInvalidArgument,
       "ligne 7 : le champ 1 de la table « DegrésJours » (nombre de jours) vaut « 0 »"},
      {"degree-day row of negative days", "[DJG X]\n>Table: DegrésJours\n>J\tDJ\n31\t300\n-2\t10\n",
       base::errInvalidArgument, "ligne 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = WriteWinter(c.winter);
    Clivane::ClimateData r;
    LoadClimat(path, r);
    r.AddNewTemperature(5.0f, -3.0f);
    // The section to import is chosen from how the case's text begins, so every case must name its
    // section "HIVER X" or "DJG X".
    const QString section = c.winter.startsWith("[DJG") ? QStringLiteral("DJG X") : QStringLiteral("HIVER X");
    // Only the "too many intervals" case cuts in one-hour steps; all the others use 24.
    const auto raised = testsupport::Catch([&] { ImportWinter(r, section, c.name == std::string("too many intervals") ? 1 : 24); });
    EXPECT_EQ(raised.number, c.number);
    EXPECT_NE(raised.description.find("Station.clm"), std::string::npos) << raised.description;
    EXPECT_NE(raised.description.find(c.place), std::string::npos) << raised.description;
    // Whatever was raised, the record keeps its one interval, its Sinus option and its name.
    EXPECT_EQ(r.NbIntervals(), 1);
    EXPECT_EQ(r.OptTa(), Clivane::Sinus);
    EXPECT_EQ(r.NomHiver(), "Climat");
  }
}

TEST_F(ClimateFileTest, ErrorsReachTheUserAsTheirFrenchDescription) {
  std::vector<MessageRequest> shown;
  // The handler records each message instead of showing it, returning Ok as if the user had closed
  // it. The previous handler is put back before the asserts so a failure cannot leave it
  // installed.
  const MessageHandler saved = setMessageHandler([&](const MessageRequest& m) {
    shown.push_back(m);
    return MsgResult::Ok;
  });
  // The header lacks IGn, so LoadClimat throws the missing-key error that ShowClimateFileError
  // turns into a single critical message titled for the climate data file.
  const QString path = Write(QStringLiteral("Vide.clm"), "[Climat]\nTma=3\n");
  Clivane::ClimateData r;
  try {
    LoadClimat(path, r);
  } catch (const std::exception& e) {
    climate_file::ShowClimateFileError(e);
  }
  setMessageHandler(saved);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].text.contains(QStringLiteral("Vide.clm")));
  EXPECT_TRUE(shown[0].text.contains(QStringLiteral("la clé IGn")));
  EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
  EXPECT_EQ(shown[0].title, QStringLiteral("Fichier de données climatiques"));
}

}  // namespace
