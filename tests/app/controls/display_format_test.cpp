// Display formats: which patterns the boxes accept, and the text a value shows under a
// pattern in a French and in the C locale.
#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include "controls/display_format.h"

namespace {

using controls::FormatNumber;
using controls::IsValidNumberFormat;

TEST(DisplayFormat, AcceptsEveryFormOfTheGrammar) {
  const QString decimals30 = "0." + QString(30, '0');
  const QString optional30 = "0.0" + QString(29, '#');
  const QString grouped30 = "#,0." + QString(30, '0');
  const QString valid[] = {"",        "0",        "0.0",      "0.00",   "0.0#",     "0.0##",
                           "0E+00",   "0.00e+00", "0.0E+00",  "#,0",    "#,0.0",    "#,0.000",
                           "#,0.0#",  "#,0.0##",  decimals30, optional30, grouped30, "0.000E+00"};
  for (const QString& p : valid) EXPECT_TRUE(IsValidNumberFormat(p)) << p.toStdString();
}

TEST(DisplayFormat, RefusesEverythingElse) {
  const QString decimals31 = "0." + QString(31, '0');
  const QString optional31 = "0.0" + QString(30, '#');
  const QString grouped31 = "#,0.0" + QString(30, '0');
  const QString invalid[] = {"#",      "#,",      "#,0.",     "0.",       "#0",       "00",
                             "0.0#0",  "0.00#",   "#,0.00#",  "0.0#E+00", "#,0E+00",  "#,0.0E+00",
                             "0E-00",  "0E+0",    "0E+000",   "0,0",      "-0",       " 0",
                             "0 ",     "0E",      "0E+",      "0.E+00",   "0.0e-00",  "x",
                             decimals31, optional31, grouped31, "0.0" + QString(30, '0') + "E+00"};
  for (const QString& p : invalid) EXPECT_FALSE(IsValidNumberFormat(p)) << p.toStdString();
}

struct Shown {
  double value;
  const char* pattern;
  const char* french;  ///< fr_FR: "," decimals, U+202F thousands
  const char* c;       ///< C: "." decimals, "," thousands
  bool single = false;
};

TEST(DisplayFormat, ShowsValuesWithTheLocaleSeparators) {
  const Shown cases[] = {
      // General form: as many decimals as needed, no grouping, 15 digits of a double.
      {0, "", "0", "0"},
      {12345.678, "", "12345,678", "12345.678"},
      {-1.5, "", "-1,5", "-1.5"},
      {0.1 + 0.2, "", "0,3", "0.3"},
      {1.0 / 3.0, "", "0,333333333333333", "0.333333333333333"},
      {123456789012345.0, "", "123456789012345", "123456789012345"},
      {1e15, "", "1E+15", "1E+15"},
      {0.0001, "", "0,0001", "0.0001"},
      {0.00001234, "", "1,234E-05", "1.234E-05"},
      {-0.0, "", "0", "0"},
      // A single shows its 7 digits, not the binary neighbours of what was typed.
      {static_cast<double>(0.1f), "", "0,1", "0.1", true},
      {static_cast<double>(0.1f), "0.000000000", "0,100000000", "0.100000000", true},
      {static_cast<double>(12345678.0f), "", "1,234568E+07", "1.234568E+07", true},
      {static_cast<double>(0.1f), "", "0,100000001490116", "0.100000001490116"},
      // Whole numbers and fixed decimals, rounded half-way to even.
      {2.5, "0", "2", "2"},
      {3.5, "0", "4", "4"},
      {-2.5, "0", "-2", "-2"},
      {0.4, "0", "0", "0"},
      {-0.4, "0", "0", "0"},
      {0.125, "0.00", "0,12", "0.12"},
      {0.375, "0.00", "0,38", "0.38"},
      {2.675, "0.00", "2,68", "2.68"},
      {2.665, "0.00", "2,66", "2.66"},
      {0.135, "0.00", "0,14", "0.14"},
      {9.996, "0.00", "10,00", "10.00"},
      {-0.001, "0.00", "0,00", "0.00"},
      {-1.25, "0.0", "-1,2", "-1.2"},
      {5, "0.000", "5,000", "5.000"},
      {0.05, "0.0", "0,0", "0.0"},
      {0.051, "0.0", "0,1", "0.1"},
      // "#" placeholders drop trailing zeros, never the first decimal.
      {5, "0.0#", "5,0", "5.0"},
      {5.1, "0.0##", "5,1", "5.1"},
      {5.125, "0.0#", "5,12", "5.12"},
      {5.1234, "0.0##", "5,123", "5.123"},
      {5.1004, "0.0##", "5,1", "5.1"},
      // Thousands separators.
      {12345.678, "#,0", "12\u202f346", "12,346"},
      {999.5, "#,0", "1\u202f000", "1,000"},
      {1234567.891, "#,0.00", "1\u202f234\u202f567,89", "1,234,567.89"},
      {-1234.5, "#,0.0#", "-1\u202f234,5", "-1,234.5"},
      {123, "#,0.000", "123,000", "123.000"},
      {0.5, "#,0.0", "0,5", "0.5"},
      // Scientific notation, with the letter as written.
      {12345.678, "0.00E+00", "1,23E+04", "1.23E+04"},
      {12345.678, "0.00e+00", "1,23e+04", "1.23e+04"},
      {0.000123, "0E+00", "1E-04", "1E-04"},
      {-0.000125, "0.0E+00", "-1,2E-04", "-1.2E-04"},
      {9.996, "0.00E+00", "1,00E+01", "1.00E+01"},
      {0, "0.00E+00", "0,00E+00", "0.00E+00"},
      {1e123, "0.0E+00", "1,0E+123", "1.0E+123"},
      {2.5e-300, "0E+00", "2E-300", "2E-300"},
  };
  const QLocale french(QLocale::French, QLocale::France);
  for (const Shown& s : cases) {
    EXPECT_EQ(FormatNumber(s.value, s.pattern, french, s.single), QString::fromUtf8(s.french))
        << s.value << " '" << s.pattern << "'";
    EXPECT_EQ(FormatNumber(s.value, s.pattern, QLocale::c(), s.single), QString::fromUtf8(s.c))
        << s.value << " '" << s.pattern << "'";
  }
}

TEST(DisplayFormat, ThirtyDecimalsAreShownInFull) {
  const QString pattern = "0." + QString(30, '0');
  EXPECT_EQ(FormatNumber(1.5, pattern, QLocale::c()), "1." + QString("5") + QString(29, '0'));
  EXPECT_EQ(FormatNumber(1.0 / 3.0, pattern, QLocale::c()),
            "0.333333333333333" + QString(15, '0'));
}

TEST(DisplayFormat, ReadsChartPatternsOutsideTheGrammar) {
  const QLocale c = QLocale::c();
  EXPECT_EQ(FormatNumber(1234.5, "#,##0.00", c), "1,234.50");
  EXPECT_EQ(FormatNumber(0.5, "#.00", c), ".50");
  EXPECT_EQ(FormatNumber(7, "00", c), "07");
  EXPECT_EQ(FormatNumber(12.25, "0.0 mm", c), "12.2 mm");
  EXPECT_EQ(FormatNumber(0.00012, "0.0E-00", c), "1.2E-04");
  EXPECT_EQ(FormatNumber(12000, "0.0E-00", c), "1.2E04");
  EXPECT_EQ(FormatNumber(3, "abc", c), "abc3");
}

}  // namespace
