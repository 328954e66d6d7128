/*
 * Tests the Objectives record's setters, which take a QVariant and convert it to each member's own
 * type. Integer members round halves to even, and some numeric members are kept as singles. Text
 * is read with a point or with the default locale's decimal separator. An empty QVariant clears an
 * optional member, but gives 0 to ParachevementHBB. A value that fails to convert or overflows its
 * type raises a base::Error and leaves the member as it was. The two name members read back only
 * while their matching key is set.
 */
#include "core/model/objectives.h"

#include <functional>
#include <string>

#include <QLocale>
#include <gtest/gtest.h>

#include "base/error.h"
#include "base/single.h"

namespace {

// Runs f and returns the number of the base::Error it raises, or 0 when nothing is raised. A case
// can therefore compare its expected error number directly, with 0 meaning the call went through.
template <class F>
std::int32_t ErrorOf(F f) {
  try {
    f();
  } catch (const base::Error& e) {
    return e.Number();
  }
  return 0;
}

TEST(Objectives, NewRecord) {
  const Objectives o;
  ASSERT_TRUE(o.hadmis().has_value());
  EXPECT_EQ(*o.hadmis(), 0.04);  // the double, not the single nearest to 0.04
  EXPECT_EQ(o.ParachevementHBB(), 0.0f);
  EXPECT_EQ(o.ParachevementAnnees(), 1.0f);
  EXPECT_FALSE(o.HRO());
  EXPECT_FALSE(o.UseECASTool());
  EXPECT_TRUE(o.RoadTypeName().isEmpty());
  EXPECT_TRUE(o.TraficClassName().isEmpty());
  // Each of these optional members starts with no value, while hadmis above starts with one.
  EXPECT_FALSE(o.DJMAMax() || o.DJMAMin() || o.ECAS() || o.FR() || o.LifeSpan() || o.PSIf() ||
               o.PSIi() || o.Vitesse() || o.R() || o.RoadType() || o.So() || o.TraficClass());
}

TEST(Objectives, EmptyValues) {
  Objectives o;
  o.setECAS(2.5e6);
  ASSERT_TRUE(o.ECAS());
  EXPECT_EQ(*o.ECAS(), 2.5e6);
  o.setECAS(QVariant());
  EXPECT_FALSE(o.ECAS());

  o.sethadmis(QVariant());
  EXPECT_FALSE(o.hadmis());

  o.setParachevementHBB(40);
  EXPECT_EQ(o.ParachevementHBB(), 40.0f);
  // ParachevementHBB is not optional, so an empty QVariant sets it back to 0 instead of clearing
  // it.
  o.setParachevementHBB(QVariant());
  EXPECT_EQ(o.ParachevementHBB(), 0.0f);

  o.setTraficClass("C3");
  o.setTraficClass(QVariant());
  EXPECT_FALSE(o.TraficClass());
}

TEST(Objectives, NamesReadEmptyWhileTheirKeyIsEmpty) {
  Objectives o;
  o.setRoadTypeName("Autoroute");
  o.setTraficClassName("Lourd");
  EXPECT_TRUE(o.RoadTypeName().isEmpty());
  EXPECT_TRUE(o.TraficClassName().isEmpty());
  o.setRoadType(3);
  // Setting the keys makes the names stored earlier readable again; clearing RoadType hides its
  // name once more.
  o.setTraficClass("T4");
  EXPECT_EQ(o.RoadTypeName(), "Autoroute");
  EXPECT_EQ(o.TraficClassName(), "Lourd");
  o.setRoadType(QVariant());
  EXPECT_TRUE(o.RoadTypeName().isEmpty());
}

TEST(Objectives, Conversions) {
  Objectives o;
  o.setRoadType(QStringLiteral("12"));
  EXPECT_EQ(o.RoadType(), std::int16_t{12});
  o.setVitesse(QStringLiteral("12.6"));
  EXPECT_EQ(o.Vitesse(), std::int16_t{13});
  o.setVitesse(12.5);  // halves to even
  EXPECT_EQ(o.Vitesse(), std::int16_t{12});
  o.setVitesse(13.5);
  // 13.5 goes up to 14, because 14 is the even neighbour, just as 12.5 went down to 12.
  EXPECT_EQ(o.Vitesse(), std::int16_t{14});
  o.setDJMAMax(QStringLiteral(" 50000 "));
  EXPECT_EQ(o.DJMAMax(), 50000);
  o.setDJMAMin(2500.5);
  // 2500.5 lies between 2500 and 2501 and rounds to the even 2500; DJMAMax also took its text
  // above with the spaces around it.
  EXPECT_EQ(o.DJMAMin(), 2500);

  o.setR(0.1);  // stored as a single
  EXPECT_EQ(o.R(), 0.1f);
  o.sethadmis(0.04);  // stored as a single, given back as the 0.04 it stands for
  EXPECT_EQ(*o.hadmis(), 0.04);
  o.sethadmis(0.039999999105930328);  // the same single
  EXPECT_EQ(*o.hadmis(), 0.04);
  o.setECAS(0.1);  // stored as a double
  EXPECT_EQ(*o.ECAS(), 0.1);
  // A number given to this text member is kept as its text.
  o.setTraficClass(7);
  EXPECT_EQ(o.TraficClass(), QStringLiteral("7"));

  o.setParachevementAnnees(QStringLiteral("2"));
  EXPECT_EQ(o.ParachevementAnnees(), 2.0f);

  // A number typed with the user's separator reads as well.
  QLocale saved;
  // The default locale is switched to French only around the setter, so the comma is read as a
  // decimal separator. Later steps see the saved locale again.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  o.setFR(QStringLiteral("1,2"));
  QLocale::setDefault(saved);
  // 1,2 is read as 1.2 and stored as a single, so it compares equal to the float literal 1.2f.
  EXPECT_EQ(o.FR(), 1.2f);
}

TEST(Objectives, TextsReadWithTheUsersDecimalSeparator) {
  struct Case {
    QLocale::Language language;
    QLocale::Country country;
    const char* text;
    float expected;
  };
  const Case cases[] = {
      {QLocale::French, QLocale::France, "1,500", 1.5f},  // a decimal comma, not thousands
      {QLocale::French, QLocale::Canada, "0,040", 0.04f},
      {QLocale::French, QLocale::France, "12.6", 12.6f},  // "." reads under any locale
      {QLocale::English, QLocale::UnitedStates, "1,500", 1500.0f},
      {QLocale::English, QLocale::UnitedStates, "2.25", 2.25f},
  };
  // Each case changes the default locale, so the locale in force before the loop is saved here and
  // restored after it.
  const QLocale saved;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QLocale::setDefault(QLocale(c.language, c.country));
    Objectives o;
    o.sethadmis(QString::fromLatin1(c.text));
    // hadmis returns a double holding the stored single, so the expected single goes through
    // base::ShortestDouble before the comparison.
    EXPECT_EQ(*o.hadmis(), base::ShortestDouble(c.expected));
  }
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  Objectives o;
  o.setVitesse(QStringLiteral("2,500"));  // 2.5, halves to even
  QLocale::setDefault(saved);
  // Under French, 2,500 is read as 2.5, not 2500, and 2.5 then rounds to the even 2.
  EXPECT_EQ(o.Vitesse(), std::int16_t{2});
}

TEST(Objectives, RefusedValuesKeepTheFormerOne) {
  struct Case {
    const char* what;
    std::function<void(Objectives&, const QVariant&)> set;
    std::function<QVariant(const Objectives&)> get;
    QVariant value;
    std::int32_t error;
  };
  // opt turns an optional getter result into a QVariant that is empty when the member has no
  // value, so members of different types can share one get function.
  auto opt = [](const auto& v) { return v ? QVariant::fromValue(*v) : QVariant(); };
  // 40000 and -32769 fall outside the int16_t members, 3e9 is more than DJMAMax takes, and 1e39
  // lies beyond the largest single. Empty text is a type mismatch, unlike an empty QVariant.
  const Case cases[] = {
      {"Vitesse 40000", &Objectives::setVitesse, [&](const Objectives& o) { return opt(o.Vitesse()); },
       40000, base::errOverflow},
      {"RoadType 40000", &Objectives::setRoadType,
       [&](const Objectives& o) { return opt(o.RoadType()); }, 40000, base::errOverflow},
      {"RoadType -32769", &Objectives::setRoadType,
       [&](const Objectives& o) { return opt(o.RoadType()); }, -32769, base::errOverflow},
      {"DJMAMax 3e9", &Objectives::setDJMAMax, [&](const Objectives& o) { return opt(o.DJMAMax()); },
       3e9, base::errOverflow},
      {"FR 1e39", &Objectives::setFR, [&](const Objectives& o) { return opt(o.FR()); }, 1e39,
       base::errOverflow},
      {"Vitesse abc", &Objectives::setVitesse, [&](const Objectives& o) { return opt(o.Vitesse()); },
       QStringLiteral("abc"), base::errTypeMismatch},
      {"ECAS empty text", &Objectives::setECAS, [&](const Objectives& o) { return opt(o.ECAS()); },
       QStringLiteral(""), base::errTypeMismatch},
      {"LifeSpan 20 ans", &Objectives::setLifeSpan,
       [&](const Objectives& o) { return opt(o.LifeSpan()); }, QStringLiteral("20 ans"),
       base::errTypeMismatch},
      {"FR inf", &Objectives::setFR, [&](const Objectives& o) { return opt(o.FR()); }, QStringLiteral("inf"),
       base::errTypeMismatch},
      {"ECAS nan", &Objectives::setECAS, [&](const Objectives& o) { return opt(o.ECAS()); }, QStringLiteral("nan"),
       base::errTypeMismatch},
      {"ParachevementHBB x", &Objectives::setParachevementHBB,
       [&](const Objectives& o) { return QVariant(o.ParachevementHBB()); }, QStringLiteral("x"),
       base::errTypeMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Objectives o;
    // Setting 7 first gives the member a known former value to compare against after the refused
    // set.
    c.set(o, 7);
    const QVariant before = c.get(o);
    // The refused set must raise the case's error number, not 0, and the getter must then return
    // the same value as before.
    EXPECT_EQ(ErrorOf([&] { c.set(o, c.value); }), c.error);
    EXPECT_EQ(c.get(o), before);
  }
}

}  // namespace
