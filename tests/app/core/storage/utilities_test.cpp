// Text, number and list helpers.

#include "core/model/typed_values.h"
#include "core/storage/utilities.h"

#include "base/error.h"

#include "text_test_support.h"
#include "support/timers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QProcess>
#include <QSignalSpy>

namespace {

// Runs f and returns the number of the base::Error it throws, or 0 when it returns normally; any
// other exception passes through to the test.
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const base::Error& e) {
    return e.Number();
  }
  return 0;
}

TEST(TextHelpersTest, IsInArrayIgnoresCase) {
  EXPECT_TRUE(IsInArray({"Cle", "Materiau"}, "MATERIAU"));
  EXPECT_FALSE(IsInArray({"Cle", "Materiau"}, "Mat"));
  // An empty list holds nothing, not even the empty text.
  EXPECT_FALSE(IsInArray({}, ""));
}

TEST(TextHelpersTest, ReplaceAll) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    const char* expected;
  };
  const Case cases[] = {
      {"a.b.c", ".", ",", "a,b,c"},
      {"aXbx", "x", "-", "a-b-"},        // without regard to case
      {"aa", "a", "aa", "aaaa"},         // the replacement is not searched again
      {"abc", "", "z", "abc"},           // an empty search text changes nothing
      {"", "a", "b", ""},
      {"abab", "ab", "", ""},
  };
  // Every case is checked twice: on the returned value and on the variable passed in, which
  // ReplaceAll also rewrites.
  for (const Case& c : cases) {
    QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(ReplaceAll(text, QString::fromUtf8(c.find), QString::fromUtf8(c.replacement)),
              QString::fromUtf8(c.expected))
        << c.text;
    EXPECT_EQ(text, QString::fromUtf8(c.expected));  // changed in place
  }
}

TEST(TextHelpersTest, CountFields) {
  EXPECT_EQ(CountFields("", ","), 0);
  EXPECT_EQ(CountFields("   ", ","), 0);
  EXPECT_EQ(CountFields("abc", ","), 1);
  EXPECT_EQ(CountFields("line 1\r\nline 2", "\r\n"), 2);
  EXPECT_EQ(CountFields(" a,b,  ", ","), 3);  // trimmed before counting
  // "aa" is found at offsets 0, 1 and 2 of "aaaa": three separators, hence four fields.
  EXPECT_EQ(CountFields("aaaa", "aa"), 4);     // overlapping occurrences count
  EXPECT_EQ(CountFields("xAx", "a"), 2);
  // 40000 copies of "x\r\n" plus a final "x": CountOccurrences must report 40001 for it, while
  // CountFields on the same text must raise errOverflow instead of giving a count.
  const QString manyLines = QString(QStringLiteral("x\r\n")).repeated(40000) + QStringLiteral("x");
  EXPECT_EQ(CountOccurrences(manyLines, "\r\n"), 40001);
  EXPECT_EQ(ErrorOf([&] { CountFields(manyLines, "\r\n"); }), base::errOverflow);
}

TEST(TextHelpersTest, SplitOnAnyChar) {
  // Every character of the second argument separates; each expected list starts with one empty
  // entry and has no other empty piece, so leading, repeated and trailing separators add nothing.
  EXPECT_EQ(SplitOnAnyChar(", ,a, b,", ", "), (QStringList{"", "a", "b"}));
  EXPECT_EQ(SplitOnAnyChar("Quebec;46.8;-71.38", ";"), (QStringList{"", "Quebec", "46.8", "-71.38"}));
  EXPECT_EQ(SplitOnAnyChar(",,,", ","), (QStringList{""}));
  EXPECT_EQ(SplitOnAnyChar("", ","), (QStringList{""}));
}

TEST(TextHelpersTest, SplitQuoted) {
  struct Case {
    const char* text;
    const char* delimiter;
    bool collapse;
    QStringList expected;
  };
  // Quoted groups keep their delimiters and lose the quotes, and an unclosed quote runs to the
  // end; with collapse false, two spaces give an empty piece between "a" and "b".
  const Case cases[] = {
      {"\"/home/a b/x.rou\" \"/home/c d/y.rou\"", " ", false, {"/home/a b/x.rou", "/home/c d/y.rou"}},
      {"single", " ", false, {"single"}},
      {"", " ", false, {""}},
      {"a  b", " ", false, {"a", "", "b"}},
      {"a  b", " ", true, {"a", "b"}},
      {"\"open group never closed", " ", false, {"open group never closed"}},
      {"a b\"c d", " ", false, {"a", "d"}},        // a quote inside a piece: the piece is dropped
      {"\"x\" y", " ", false, {"x", "y"}},
      {"x\"", " ", false, {"x"}},
      {"b\"c", " ", false, {"b\"c"}},              // nothing left: the text itself
      {"  a;\"b;c\"  ", ";", false, {"a", "b;c"}},  // trimmed when the delimiter is no space
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitQuoted(QString::fromUtf8(c.text), QString::fromUtf8(c.delimiter), "\"", c.collapse), c.expected)
        << c.text;
}

TEST(NumberHelpersTest, ArrayMaxAndMin) {
  const QVariant null = NullValue();
  EXPECT_EQ(ArrayMax({null, 3, null, 7}), QVariant(7));
  EXPECT_EQ(ArrayMin({null, 3, null, 7}), QVariant(3));
  EXPECT_TRUE(IsNull(ArrayMax({null, null})));
  EXPECT_TRUE(IsNull(ArrayMin({})));
  // "2" beats "10" because texts compare as texts, and "ABD" beats "abc" only because case is
  // ignored, since a plain code comparison would put lowercase "abc" above.
  EXPECT_EQ(ArrayMax({QStringLiteral("2"), QStringLiteral("10")}), QVariant(QStringLiteral("2")));  // texts as texts
  EXPECT_EQ(ArrayMax({QStringLiteral("abc"), QStringLiteral("ABD")}), QVariant(QStringLiteral("ABD")));
  // Mixed numeric types compare by value, and the winner keeps its own type: a float 2.5, not a
  // double.
  EXPECT_EQ(ArrayMax({QVariant::fromValue(2.5f), 2, QVariant::fromValue(-1.0)}), QVariant::fromValue(2.5f));
  EXPECT_EQ(ArrayMin({QVariant(), 4.0, -99.0}), QVariant(-99.0));
}

TEST(NumberHelpersTest, RoundingToIntegers) {
  struct Case {
    double x;
    qint16 away;
    qint16 toward;
  };
  const Case cases[] = {
      {0.0, 0, 0}, {0.5, 1, 0}, {-0.5, -1, 0}, {2.3, 3, 2}, {-2.3, -3, -2},
      {2.0, 2, 2}, {0.99, 1, 0}, {-2.7, -3, -2}, {32767.0, 32767, 32767},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundAwayFromZero(c.x), c.away) << c.x;
    EXPECT_EQ(TruncateTowardZero(c.x), c.toward) << c.x;
  }
  // 32767.2 rounds away from zero to 32768 and -40000.0 truncates to -40000, both outside the
  // qint16 range the cases hold.
  EXPECT_EQ(ErrorOf([] { RoundAwayFromZero(32767.2); }), base::errOverflow);
  EXPECT_EQ(ErrorOf([] { TruncateTowardZero(-40000.0); }), base::errOverflow);
}

TEST(NumberHelpersTest, Steps) {
  EXPECT_EQ(CeilingToStep(105, 10), 110);
  EXPECT_EQ(CeilingToStep(110, 10), 110);
  EXPECT_EQ(CeilingToStep(3, 10), 10);
  // The sign of the step is ignored, so -10 works as 10; -5 goes up to 0 and down to -10.
  EXPECT_EQ(CeilingToStep(105, -10), 110);
  EXPECT_EQ(CeilingToStep(-5, 10), 0);
  EXPECT_EQ(FloorToStep(105, -10), 100);
  EXPECT_EQ(FloorToStep(-5, 10), -10);
  EXPECT_EQ(FloorToStep(100, 10), 100);
  EXPECT_EQ(ErrorOf([] { CeilingToStep(5, 0); }), base::errDivisionByZero);
  EXPECT_EQ(ErrorOf([] { FloorToStep(5, 0); }), base::errDivisionByZero);
}

TEST(ComboHelpersTest, SelectByTextOrItemData) {
  QComboBox combo;
  combo.addItem("Sable", 30);
  combo.addItem("30", 5);
  combo.addItem("Gravier", 12);
  combo.setCurrentIndex(0);
  // Counts index changes: "gravier" (0 to 2), data 30 (2 to 0) and data 12 (0 to 2) make three,
  // and unmatched text or data emit nothing.
  QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);

  SelectComboItem(&combo, QStringLiteral("gravier"));
  EXPECT_EQ(combo.currentIndex(), 2);
  SelectComboItem(&combo, QStringLiteral("30"));  // a number: compared with the item data
  EXPECT_EQ(combo.currentIndex(), 0);
  SelectComboItem(&combo, 12);
  EXPECT_EQ(combo.currentIndex(), 2);
  SelectComboItem(&combo, QStringLiteral("Argile"));  // not found: selection kept
  SelectComboItem(&combo, 99);
  EXPECT_EQ(combo.currentIndex(), 2);
  EXPECT_EQ(changed.count(), 3);
}

TEST(ComboHelpersTest, DropDownWidth) {
  QComboBox combo;
  combo.addItem("x");
  SetComboDropDownWidth(&combo, 400);
  // Only checks that the view is at least the requested 400 wide.
  EXPECT_GE(combo.view()->minimumWidth(), 400);
}

TEST(UserNameTest, TheSystemsLoginName) {
  QProcess id;
  // The expected name comes from the system's id -un, waited for up to the shared test timeout; an
  // empty answer skips the test rather than failing it.
  id.start("id", {"-un"});
  ASSERT_TRUE(id.waitForFinished(test_support::kConditionWaitMs));
  const QString expected = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
  if (expected.isEmpty()) GTEST_SKIP() << "the account has no name";
  EXPECT_EQ(GetWindowsUserName(), expected);
}

}  // namespace
