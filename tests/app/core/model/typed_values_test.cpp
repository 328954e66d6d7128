// Values as text and back: the same texts under the C and the French locale.

#include "core/model/typed_values.h"

#include "base/error.h"

#include "app/core/storage/text_test_support.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Each test below runs once for each locale given to INSTANTIATE_TEST_SUITE_P at the end of the
// file.
class TypedValuesTest : public text_test::LocaleTest {};

TEST_P(TypedValuesTest, ValueToTextIsLocaleIndependent) {
  struct Case {
    QVariant value;
    const char* expected;
  };
  // Numbers are written with a point and the shortest digits that read back. Doubles switch to
  // exponent form from 1E+15 and below 1E-04, and singles switch from 1E+07. -0 is written as 0,
  // booleans as True and False, and a date-time keeps only its date.
  const Case cases[] = {
      {QVariant(), ""},
      {QVariant::fromValue(0.5f), "0.5"},
      {QVariant::fromValue(0.1f), "0.1"},  // the single's own shortest text, not 0.100000001
      {QVariant::fromValue(2.4), "2.4"},
      {QVariant::fromValue(-1234.5678), "-1234.5678"},
      {QVariant::fromValue(-0.0), "0"},
      {QVariant::fromValue(1e20), "1E+20"},
      {QVariant::fromValue(100000.0), "100000"},  // digits, not "1E+05"
      {QVariant::fromValue(123456789012345.0), "123456789012345"},
      {QVariant::fromValue(1e15), "1E+15"},
      {QVariant::fromValue(0.0001), "0.0001"},
      {QVariant::fromValue(0.00001), "1E-05"},
      {QVariant::fromValue(0.1 + 0.2), "0.30000000000000004"},  // no digit lost
      {QVariant::fromValue(1000000.0f), "1000000"},
      {QVariant::fromValue(1e7f), "1E+07"},
      {QVariant::fromValue(-3.402822e38), "-3.402822E+38"},
      {QVariant::fromValue(1.5e-7f), "1.5E-07"},
      {QVariant::fromValue(Currency::fromDouble(12.5)), "12.5"},
      {QVariant::fromValue(Currency::fromDouble(-0.0001)), "-0.0001"},
      {QVariant(true), "True"},
      {QVariant(false), "False"},
      {QVariant(QDateTime(QDate(2006, 12, 15), QTime(14, 0))), "2006-12-15"},
      {QVariant(QDate(1999, 1, 2)), "1999-01-02"},
      {QVariant::fromValue<short>(-12), "-12"},
      {QVariant::fromValue<int>(123456), "123456"},
      {QVariant(QStringLiteral("a,b")), "a,b"},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueToText(c.value), QString::fromUtf8(c.expected)) << c.expected;
}

TEST_P(TypedValuesTest, NullValueCannotBeWritten) {
  try {
    // NullValue() is refused with error 94, whereas an empty QVariant is written as empty text.
    ValueToText(NullValue());
    FAIL() << "no error";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.Number(), 94);
  }
}

TEST_P(TypedValuesTest, NonFiniteNumbersCannotBeWritten) {
  // Both infinity and NaN raise errOverflow, whether held as a double or as a single.
  for (const QVariant& v : {QVariant::fromValue(std::numeric_limits<double>::infinity()),
                            QVariant::fromValue(std::numeric_limits<float>::quiet_NaN())}) {
    try {
      ValueToText(v);
      ADD_FAILURE() << "no error";
    } catch (const base::Error& e) {
      EXPECT_EQ(e.Number(), base::errOverflow);
    }
  }
}

TEST_P(TypedValuesTest, TextToValueByTag) {
  EXPECT_EQ(TextToValue("0.5", "SNG"), QVariant::fromValue(0.5f));
  // Tags match without regard to case, and SNG yields a float QVariant, not a double.
  EXPECT_EQ(TextToValue("0.5", "sng").metaType(), QMetaType::fromType<float>());
  EXPECT_EQ(TextToValue(".5", "DBL"), QVariant::fromValue(0.5));  // a leading "." is read as is
  EXPECT_EQ(TextToValue("-2.25", "Dbl"), QVariant::fromValue(-2.25));
  EXPECT_EQ(TextToValue("1E+20", "DBL"), QVariant::fromValue(1e20));
  // INT rounds to a short with halves going to even: 2.5 becomes 2 and 3.5 becomes 4.
  EXPECT_EQ(TextToValue("2.5", "INT"), QVariant::fromValue<short>(2));  // halves to even
  EXPECT_EQ(TextToValue("3.5", "INT"), QVariant::fromValue<short>(4));
  EXPECT_EQ(TextToValue("70000", "LNG"), QVariant::fromValue<int>(70000));
  // Empty text gives an empty QVariant for both INT and STR.
  EXPECT_FALSE(TextToValue("", "INT").isValid());  // empty, not 0
  EXPECT_FALSE(TextToValue("", "STR").isValid());
  // An unknown tag gives the text back unchanged as a string.
  EXPECT_EQ(TextToValue("12", "XYZ"), QVariant(QStringLiteral("12")));
  // STR turns each lone LF into CR LF, as LfToCrLf does.
  EXPECT_EQ(TextToValue("a\nb", "STR"), QVariant(QStringLiteral("a\r\nb")));
}

TEST_P(TypedValuesTest, ValuesSurviveTheRoundTrip) {
  // Each single and each double written by ValueToText reads back equal, including 3.4028e38 near
  // the largest single.
  for (const float f : {0.5f, 0.1f, 3.4028e38f, -1.17549e-38f, 1234567.0f, 0.04f}) {
    EXPECT_EQ(TextToValue(ValueToText(QVariant::fromValue(f)), "SNG"), QVariant::fromValue(f)) << f;
  }
  for (const double d : {0.1, 1.0 / 3.0, -2.5e-300, 3.402822e38}) {
    EXPECT_EQ(TextToValue(ValueToText(QVariant::fromValue(d)), "DBL"), QVariant::fromValue(d)) << d;
  }
}

// The numbers a file holds by the thousand are read without the locale's reading: the
// same values as the C locale's reading of the same texts, and the texts of other forms
// still go through the locale's.
TEST_P(TypedValuesTest, PlainNumbersReadAsTheLocalesReadingReadsThem) {
  // A fixed seed makes the 2000 values the same on every run.
  std::uint64_t bits = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 2000; ++i) {
    // An xorshift step with shifts 13, 7 and 17 produces the next pseudo-random 64-bit state.
    bits ^= bits << 13;
    bits ^= bits >> 7;
    bits ^= bits << 17;
    // The mantissa is an integer from -1000000 to 1000000 and the power of two runs from -60 to
    // 19. d therefore spans tiny to large magnitudes, and zero is among them.
    const double d = std::ldexp(static_cast<double>(bits % 2000001) - 1000000.0, static_cast<int>(bits % 80) - 60);
    // Each value is tried as ValueToText writes it, as a double and as a single, and also in Qt's
    // exponent and fixed forms.
    for (const QString& text : {ValueToText(d), ValueToText(QVariant::fromValue(static_cast<float>(d))),
                                QString::number(d, 'e', 3), QString::number(d, 'f', 2)}) {
      bool ok = false;
      const double expected = QLocale::c().toDouble(text, &ok);
      ASSERT_TRUE(ok) << text.toStdString();
      // In both locales TextToValue must give exactly what QLocale::c() reads from the same text.
      EXPECT_EQ(TextToValue(text, "DBL").toDouble(), expected) << text.toStdString();
    }
  }
  EXPECT_EQ(TextToValue(" 1.5 ", "DBL"), QVariant::fromValue(1.5));
  EXPECT_EQ(TextToValue("+1.5", "DBL"), QVariant::fromValue(1.5));
  // Spaces around the number, a leading plus sign and a trailing point are accepted as well.
  EXPECT_EQ(TextToValue("1.", "DBL"), QVariant::fromValue(1.0));
  if (GetParam() == text_test::TestLocale::French) {
    // Under French, a comma is also read as the decimal separator.
    EXPECT_EQ(TextToValue("1,5", "DBL"), QVariant::fromValue(1.5));
  }
}

TEST_P(TypedValuesTest, ConversionErrors) {
  struct Case {
    const char* text;
    const char* tag;
    int number;
  };
  // 32767.5 rounds to 32768, one past the range of a short, so it overflows like 32768 does. 3e9
  // is beyond LNG, and 1e39 is beyond a single.
  const Case cases[] = {
      {"abc", "DBL", base::errTypeMismatch},
      {"1.2.3", "SNG", base::errTypeMismatch},
      {"32768", "INT", base::errOverflow},
      {"32767.5", "INT", base::errOverflow},  // rounds to 32768
      {"3e9", "LNG", base::errOverflow},
      {"1e39", "SNG", base::errOverflow},
  };
  for (const Case& c : cases) {
    try {
      TextToValue(QString::fromUtf8(c.text), QString::fromUtf8(c.tag));
      ADD_FAILURE() << c.text << " gave no error";
    } catch (const base::Error& e) {
      EXPECT_EQ(e.Number(), c.number) << c.text;
    }
  }
  // 32767, the largest short, still reads.
  EXPECT_EQ(TextToValue("32767", "INT"), QVariant::fromValue<short>(32767));
}

TEST_P(TypedValuesTest, DecimalSeparatorFollowsTheLocale) {
  const QString expected = GetParam() == text_test::TestLocale::French ? QStringLiteral(",") : QStringLiteral(".");
  EXPECT_EQ(GetDecimalSeparator(), expected);
  // GetLocaleString("14") returns the same separator as GetDecimalSeparator in each locale.
  EXPECT_EQ(GetLocaleString("14"), expected);
  EXPECT_EQ(GetMonetaryDecimalSeparator(), expected);
  if (GetParam() == text_test::TestLocale::French) {
    EXPECT_EQ(TextToValue("1,5", "DBL"), QVariant::fromValue(1.5));
  }
}

// The third argument names each instance after its locale.
INSTANTIATE_TEST_SUITE_P(Locales, TypedValuesTest,
                         ::testing::Values(text_test::TestLocale::C, text_test::TestLocale::French),
                         text_test::LocaleName);

TEST(LfToCrLfTest, ConvertsLoneLineFeedsOnly) {
  EXPECT_EQ(LfToCrLf("a\nb"), QStringLiteral("a\r\nb"));
  EXPECT_EQ(LfToCrLf("\n"), QStringLiteral("\r\n"));
  // Text read back from a saved file already has CR LF: it must not grow on each save.
  const QString once = LfToCrLf("a\nb\r\nc\n");
  EXPECT_EQ(once, QStringLiteral("a\r\nb\r\nc\r\n"));
  // A second pass changes nothing, because CR LF pairs are left as they are.
  EXPECT_EQ(LfToCrLf(once), once);
  // A lone CR is not a line feed and stays unchanged.
  EXPECT_EQ(LfToCrLf("a\rb"), QStringLiteral("a\rb"));
}

}  // namespace
