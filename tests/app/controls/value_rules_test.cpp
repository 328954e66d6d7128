// The rule of a value, as every door of it asks: a number within the bounds, the marker
// of "not given" where the value has one, no value only where it may be missing.
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/single.h"
#include "controls/value_rules.h"
#include "support/french_user.h"

namespace {

constexpr controls::ValueRule kRules[] = {
    {"IGN", 0.0, 3500.0},
    {"IGsigma", 0.0, 500.0, true, -99.0},
    {"Ku", 0.0, 25.0, false, 0.0, true},
    // Values kept as singles: any a single holds, and one that stays below its limit.
    {.name = "Lfmin", .min = 0.0, .max = std::numeric_limits<float>::max(), .single = true},
    {.name = "Ss", .min = 0.0, .max = 1000.0, .single = true, .belowMax = true},
};

TEST(ValueRules, AValueIsTakenWithinItsBoundsOrAsItsMarkerAndRefusedNamingWhereAndWhy) {
  test_support::FrenchUser french;
  struct Case {
    const char* rule;
    const char* text;
    const char* refusal;  ///< empty: taken
  };
  const Case cases[] = {
      {"IGN", "1153.3", ""},
      {"IGN", "3500", ""},
      {"IGN", "0", ""},
      {"IGN", "3500.5", "« Climat/IGN » : IGN = « 3500.5 », hors des limites permises (de 0 à 3\u00a0500)."},
      {"IGN", "-1", "« Climat/IGN » : IGN = « -1 », hors des limites permises (de 0 à 3\u00a0500)."},
      {"IGN", "1e30", "« Climat/IGN » : IGN = « 1e30 », hors des limites permises (de 0 à 3\u00a0500)."},
      {"IGN", "NaN", "« Climat/IGN » : IGN = « NaN », hors des limites permises (de 0 à 3\u00a0500)."},
      {"IGN", "inf", "« Climat/IGN » : IGN = « inf », hors des limites permises (de 0 à 3\u00a0500)."},
      {"IGN", "1,5", "« Climat/IGN » : IGN = « 1,5 » n'est pas un nombre."},
      {"IGN", "", "« Climat/IGN » : IGN = «  », une valeur est requise."},
      {"IGsigma", "-99", ""},
      {"IGsigma", "-100",
       "« Climat/IGN » : IGsigma = « -100 », hors des limites permises (de 0 à 500, ou -99 (non donné))."},
      {"Ku", "", ""},
      {"Ku", "  ", ""},
      // Judged as the single it becomes: the largest single's text is just above it.
      {"Lfmin", "3.4028235E+38", ""},
      {"Lfmin", "3.4028234E+38", ""},
      {"Ss", "999.99995", ""},  // becomes the single just below 1000
      {"Ss", "999.99997", "« Climat/IGN » : Ss = « 999.99997 », hors des limites permises (de 0 à moins de 1\u00a0000)."},
      {"Ss", "1000", "« Climat/IGN » : Ss = « 1000 », hors des limites permises (de 0 à moins de 1\u00a0000)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " = " + c.text);
    const controls::ValueRule* rule = controls::FindRule(kRules, QString::fromLatin1(c.rule));
    ASSERT_NE(rule, nullptr);
    const std::optional<QString> why = controls::RuleRefusal(*rule, QStringLiteral("Climat/IGN"), QString::fromUtf8(c.text));
    EXPECT_EQ(why.value_or(QString()).toStdString(), c.refusal);
  }
  // Only a number that would become an infinite single passes the largest single.
  const controls::ValueRule& lfmin = *controls::FindRule(kRules, u"Lfmin");
  EXPECT_TRUE(lfmin.Keeps(std::nextafter(base::kSingleOverflow, 0.0)));
  EXPECT_FALSE(lfmin.Keeps(base::kSingleOverflow));
  EXPECT_FALSE(lfmin.Keeps(1e300));
  EXPECT_EQ(controls::FindRule(kRules, u"igsigma"), &kRules[1]);
  EXPECT_EQ(controls::FindRule(kRules, u"Tma"), nullptr);
}

}  // namespace
