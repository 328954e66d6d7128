// What counts as a number for the comparisons, the file writers, the report and the
// record readers.

#include "core/model/variant_number.h"

#include "core/model/typed_values.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// Covers every numeric width as well as the two opt-in kinds.
TEST(VariantNumberTest, YesNoAndMoneyCountOnlyWhereTheCallerSaysSo) {
  struct Case {
    const char* what;
    QVariant value;
    // Expected answers with no option, with kBoolIsNumber and with kCurrencyIsNumber: a bool
    // counts only under the second and Currency only under the third, while numeric text, dates
    // and an empty QVariant never count.
    bool plain, withBool, withCurrency;
  };
  const Case cases[] = {
      {"double", QVariant(1.5), true, true, true},
      {"single", QVariant(1.5f), true, true, true},
      {"16-bit", QVariant::fromValue<short>(3), true, true, true},
      {"32-bit", QVariant(3), true, true, true},
      {"64-bit", QVariant(qlonglong(3)), true, true, true},
      {"unsigned 64-bit", QVariant(qulonglong(3)), true, true, true},
      {"yes/no", QVariant(true), false, true, false},
      {"money", QVariant::fromValue(Currency::fromDouble(2.5)), false, false, true},
      {"text of a number", QVariant(QStringLiteral("12")), false, false, false},
      {"date", QVariant(QDate(2006, 1, 1)), false, false, false},
      {"empty", QVariant(), false, false, false},
  };
  // Every row is checked under all three options; streaming c.what into each failure names the row
  // that broke.
  for (const Case& c : cases) {
    EXPECT_EQ(core::IsNumberType(c.value), c.plain) << c.what;
    EXPECT_EQ(core::IsNumberType(c.value, core::kBoolIsNumber), c.withBool) << c.what;
    EXPECT_EQ(core::IsNumberType(c.value, core::kCurrencyIsNumber), c.withCurrency) << c.what;
  }
}

}  // namespace
