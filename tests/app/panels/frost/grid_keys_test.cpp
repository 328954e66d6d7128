// The keystroke filters and cell readers of the measurement grid, as functions of the
// text typed so far.

#include <gtest/gtest.h>

#include "panels/frost/grid_keys.h"
#include "support/case_names.h"

namespace {

// Types `keys` one by one through the filter of `column`, as the cell editor does with
// the caret at the end; returns the text and the keys refused.
std::pair<QString, QString> Type(int column, const QString& keys, QChar separator = u',') {
  QString text;
  QString refused;
  for (const QChar key : keys) {
    const std::optional<QChar> c =
        gridkeys::FilterColumnKey(column, text, static_cast<int>(text.size()), 0, key, separator);
    if (c) text += *c;
    else refused += key;
  }
  return {text, refused};
}

struct Typing {
  int column;
  const char* keys;
  const char* text;
  const char* refused;
};

class FilterTest : public ::testing::TestWithParam<Typing> {};

TEST_P(FilterTest, KeepsWhatTheColumnTakes) {
  const Typing t = GetParam();
  const auto [text, refused] = Type(t.column, QString::fromLatin1(t.keys));
  EXPECT_EQ(text, QString::fromLatin1(t.text)) << t.keys;
  EXPECT_EQ(refused, QString::fromLatin1(t.refused)) << t.keys;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FilterTest,
    ::testing::Values(Typing{1, "2006-01-15", "2006-01-15", ""},  // a date
                      Typing{1, "2006/01/15", "2006-01-15", ""},  // "/" becomes "-"
                      Typing{1, "2006-19", "2006-1", "9"},        // month 19
                      Typing{1, "2006-13", "2006-1", "3"},        // month 13
                      Typing{1, "2006-12-32", "2006-12-3", "2"},  // day 32
                      Typing{1, "2006-12-41", "2006-12-1", "4"},  // day 4x
                      Typing{1, "32006", "2006", "3"},            // a year from 1000 to 2999
                      Typing{1, "2006-01-159", "2006-01-15", "9"},  // ten characters at most
                      Typing{1, "2006a", "2006", "a"},
                      Typing{2, "1,5", "1,5", ""},
                      Typing{2, "1.5", "1,5", ""},  // either separator becomes the user's
                      Typing{2, "1,5,", "1,5", ","},
                      Typing{2, "1,5.", "1,5", "."},
                      Typing{2, "-1", "1", "-"},  // no minus in front
                      Typing{2, "1e-3", "1e-3", ""},
                      Typing{2, "1e-3e", "1e-3", "e"},
                      Typing{3, "e1", "1", "e"},  // an exponent needs a number before it
                      Typing{3, "1-", "1", "-"},
                      Typing{3, "0,02x", "0,02", "x"}),
    [](const ::testing::TestParamInfo<Typing>& info) {
      // The keys as typed, their punctuation spelt out: "2006/01/15" and "2006-01-15" are two cases.
      std::string name = "Column" + std::to_string(info.param.column) + "_";
      for (const char* k = info.param.keys; *k != 0; ++k) {
        switch (*k) {
          case '-': name += k == info.param.keys ? "minus_" : k[1] == 0 ? "_minus" : "_"; break;
          case '/': name += "_slash_"; break;
          case ',': name += "_comma_"; break;
          case '.': name += "_dot_"; break;
          default: name += *k;
        }
      }
      return test_support::CaseName(name);
    });

TEST(FilterTest, TheDateFilterCountsWhatTheSelectionWillReplace) {
  // A full date all selected: the first key replaces it.
  EXPECT_EQ(gridkeys::FilterDateKey("2006-01-15", 0, 10, u'2'), QChar(u'2'));
  EXPECT_FALSE(gridkeys::FilterDateKey("2006-01-15", 10, 0, u'1'));
}

TEST(FilterTest, AMinusFollowsOnlyAnExponentMark) {
  EXPECT_EQ(gridkeys::FilterRealKey("1e", 2, u'-', false), QChar(u'-'));
  EXPECT_FALSE(gridkeys::FilterRealKey("1e", 1, u'-', false));
  EXPECT_FALSE(gridkeys::FilterRealKey("", 0, u'-', false));
  EXPECT_EQ(gridkeys::FilterRealKey("", 0, u'-', true), QChar(u'-'));
}

TEST(CellTest, CellsReadAsDatesAndNumbers) {
  EXPECT_EQ(gridkeys::ReadCellDate("2006-01-15"), QDate(2006, 1, 15));
  EXPECT_EQ(gridkeys::ReadCellDate("2006/1/5"), QDate(2006, 1, 5));
  EXPECT_FALSE(gridkeys::ReadCellDate("2006-02-30"));
  EXPECT_FALSE(gridkeys::ReadCellDate("15/01/2006"));
  EXPECT_FALSE(gridkeys::ReadCellDate(""));
  // The program's dates run from the year 100: an earlier one is no date of a cell, said so.
  bool otherYear = false;
  EXPECT_FALSE(gridkeys::ReadCellDate("0099-12-31", &otherYear));
  EXPECT_TRUE(otherYear);
  EXPECT_FALSE(gridkeys::ReadCellDate("0000-02-29", &otherYear));
  EXPECT_TRUE(otherYear);
  EXPECT_EQ(gridkeys::ReadCellDate("0100-01-01", &otherYear), QDate(100, 1, 1));
  EXPECT_FALSE(otherYear);
  EXPECT_FALSE(gridkeys::ReadCellDate("0099-02-29", &otherYear));  // no day of that year
  EXPECT_FALSE(otherYear);
  EXPECT_FALSE(gridkeys::ReadCellDate("15 janvier", &otherYear));
  EXPECT_FALSE(otherYear);
  EXPECT_EQ(gridkeys::ReadCellNumber("1,5"), 1.5);
  EXPECT_EQ(gridkeys::ReadCellNumber("1.5"), 1.5);
  EXPECT_EQ(gridkeys::ReadCellNumber("1e-3"), 0.001);
  EXPECT_FALSE(gridkeys::ReadCellNumber("mot"));
  EXPECT_FALSE(gridkeys::ReadCellNumber(""));
  EXPECT_EQ(gridkeys::CleanCellText(QStringLiteral(" 2006-01-15\t\r\n")), "2006-01-15");
}

}  // namespace
