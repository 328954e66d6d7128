// The ECAS tool with its directions, lanes and truck types.

#include <clocale>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "axlon/ecas_tool.h"
#include "base/error.h"
#include "support/raised.h"

using namespace Axlon;

namespace {

constexpr std::int32_t kBase = base::kComponentBase;

using testsupport::Catch;
using testsupport::Raised;

// Two directions, 55 % / 45 %, with two and three lanes, traffic growing 2 % a year and
// counted three years before the design life starts.
void SetUpWorkedCase(ECASTool& t) {
  t.setCountingTrafic(8000.0);
  t.setCountingYear(2020);
  t.setProjectYear(2023);
  t.setg(0.02f);
  t.setLifeSpan(20.0);
  t.setNjrs(300.0f);
  t.setFractVL(0.15f);
  t.setTF(1.2);
  t.Direction(1).setFractDirTrafic(0.55f);
  t.Direction(1).setNbLanes(2);
  t.Direction(1).Lane(2).setFS(1.1f);
  t.Direction(2).setFractDirTrafic(0.45f);
  t.Direction(2).setNbLanes(3);
  t.Direction(2).Lane(3).setFS(1.25f);
}

}  // namespace

TEST(ECASTool, NewToolState) {
  ECASTool t;
  EXPECT_EQ(t.OptTF(), 1);
  EXPECT_EQ(t.NbTruckTypes(), 0);
  EXPECT_FALSE(t.LifeSpan());
  EXPECT_FALSE(t.TF());
  EXPECT_FALSE(t.fa());
  EXPECT_FALSE(t.ECAS());
  EXPECT_EQ(t.g(), 0.0f);
  EXPECT_EQ(t.CountingTrafic(), 0.0);
  for (std::int16_t d : {1, 2}) {
    EXPECT_EQ(t.Direction(d).NbLanes(), 1);
    EXPECT_EQ(t.Direction(d).Lane(1).FS(), 1.0f);
    EXPECT_EQ(t.Direction(d).FractDirTrafic(), 0.0f);
  }
}

TEST(ECASTool, RejectedValuesRaiseAndKeepThePreviousValue) {
  ECASTool t;
  t.setCountingTrafic(100.0);
  t.setg(0.5f);
  t.setLifeSpan(15.0);
  t.setTF(2.0);
  t.Direction(2).setFractDirTrafic(0.4f);
  t.Direction(1).setNbLanes(2);
  t.Direction(1).Lane(2).setFS(1.5f);

  struct Case {
    const char* what;
    std::function<void()> set;
    std::int32_t code;
    const char* source;
    const char* description;
    std::function<bool()> unchanged;
  };
  const Case cases[] = {
      {"CountingTrafic", [&] { t.setCountingTrafic(-1.0); }, 1026, "Axlon.ECASTool",
       "Invalid Counting Trafic", [&] { return t.CountingTrafic() == 100.0; }},
      {"g above 1", [&] { t.setg(1.01f); }, 1027, "Axlon.ECASTool",
       "Invalid Trafic Increase Factor", [&] { return t.g() == 0.5f; }},
      {"g negative", [&] { t.setg(-0.01f); }, 1027, "Axlon.ECASTool",
       "Invalid Trafic Increase Factor", [&] { return t.g() == 0.5f; }},
      {"LifeSpan", [&] { t.setLifeSpan(-1.0); }, 1024, "Axlon.ECASTool", "Invalid LifeSpan",
       [&] { return t.LifeSpan() == 15.0; }},
      {"TF", [&] { t.setTF(-0.5); }, 1025, "Axlon.ECASTool", "Invalid Truck Factor: TF",
       [&] { return t.TF() == 2.0; }},
      {"NbLanes 4", [&] { t.Direction(1).setNbLanes(4); }, 1536,
       "Axlon.ECASTool.ECASDirection", "Invalid Number of Lanes: 4",
       [&] { return t.Direction(1).NbLanes() == 2; }},
      {"NbLanes 0", [&] { t.Direction(1).setNbLanes(0); }, 1536,
       "Axlon.ECASTool.ECASDirection", "Invalid Number of Lanes: 0",
       [&] { return t.Direction(1).NbLanes() == 2; }},
      {"FractDirTrafic", [&] { t.Direction(2).setFractDirTrafic(1.5f); }, 1537,
       "Axlon.ECASTool.ECASDirection", "Invalid Direction Trafic Fraction 2",
       [&] { return t.Direction(2).FractDirTrafic() == 0.4f; }},
      {"lane FS 0", [&] { t.Direction(1).Lane(2).setFS(0.0f); }, 1281,
       "Axlon.ECASTool.ECASLane", "Invalid Lane Security Factor: FS 2",
       [&] { return t.Direction(1).Lane(2).FS() == 1.5f; }},
      // What is no number is in no range.
      {"CountingTrafic infinite", [&] { t.setCountingTrafic(INFINITY); }, 1026, "Axlon.ECASTool",
       "Invalid Counting Trafic", [&] { return t.CountingTrafic() == 100.0; }},
      {"g undefined", [&] { t.setg(NAN); }, 1027, "Axlon.ECASTool",
       "Invalid Trafic Increase Factor", [&] { return t.g() == 0.5f; }},
      {"LifeSpan infinite", [&] { t.setLifeSpan(INFINITY); }, 1024, "Axlon.ECASTool",
       "Invalid LifeSpan", [&] { return t.LifeSpan() == 15.0; }},
      {"TF infinite", [&] { t.setTF(INFINITY); }, 1025, "Axlon.ECASTool",
       "Invalid Truck Factor: TF", [&] { return t.TF() == 2.0; }},
      {"FractDirTrafic undefined", [&] { t.Direction(2).setFractDirTrafic(NAN); }, 1537,
       "Axlon.ECASTool.ECASDirection", "Invalid Direction Trafic Fraction 2",
       [&] { return t.Direction(2).FractDirTrafic() == 0.4f; }},
      {"lane FS infinite", [&] { t.Direction(1).Lane(2).setFS(INFINITY); }, 1281,
       "Axlon.ECASTool.ECASLane", "Invalid Lane Security Factor: FS 2",
       [&] { return t.Direction(1).Lane(2).FS() == 1.5f; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Raised r = Catch(c.set);
    EXPECT_EQ(r.number, kBase + c.code);
    EXPECT_EQ(r.source, c.source);
    EXPECT_EQ(r.description, c.description);
    EXPECT_TRUE(c.unchanged());
  }
}

TEST(ECASTool, InputsWithoutARangeRefuseValuesThatAreNotFinite) {
  ECASTool t;
  t.setNjrs(365.0f);
  t.setFractVL(0.2f);
  for (float bad : {NAN, INFINITY, -INFINITY}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Catch([&] { t.setNjrs(bad); }).number, base::errInvalidArgument);
    EXPECT_EQ(Catch([&] { t.setFractVL(bad); }).number, base::errInvalidArgument);
    EXPECT_EQ(t.Njrs(), 365.0f);
    EXPECT_EQ(t.FractVL(), 0.2f);
  }
}

TEST(ECASTool, BoundaryValuesAccepted) {
  ECASTool t;
  EXPECT_NO_THROW(t.setg(0.0f));
  EXPECT_NO_THROW(t.setg(1.0f));
  EXPECT_NO_THROW(t.setLifeSpan(0.0));
  EXPECT_NO_THROW(t.setLifeSpan(std::nullopt));
  EXPECT_NO_THROW(t.setTF(0.0));
  EXPECT_NO_THROW(t.setTF(std::nullopt));
  EXPECT_NO_THROW(t.setCountingTrafic(0.0));
  EXPECT_NO_THROW(t.Direction(1).setFractDirTrafic(1.0f));
  EXPECT_NO_THROW(t.Direction(1).setFractDirTrafic(0.0f));
  EXPECT_NO_THROW(t.Direction(1).setNbLanes(3));
  EXPECT_NO_THROW(t.Direction(1).Lane(3).setFS(0.01f));
}

TEST(ECASTool, OutOfRangeDirectionAndLane) {
  ECASTool t;
  EXPECT_EQ(Catch([&] { t.Direction(0); }).number, base::errSubscript);
  EXPECT_EQ(Catch([&] { t.Direction(3); }).number, base::errSubscript);
  EXPECT_EQ(Catch([&] { t.Direction(1).Lane(2); }).number, base::errSubscript);
  EXPECT_EQ(Catch([&] { t.Direction(1).Lane(0); }).number, base::errSubscript);
}

TEST(ECASTool, LaneCountChangesKeepExistingLanes) {
  ECASTool t;
  auto& d = t.Direction(1);
  d.setNbLanes(2);
  d.Lane(1).setFS(1.3f);
  d.Lane(2).setFS(1.7f);
  d.setNbLanes(3);
  EXPECT_EQ(d.Lane(1).FS(), 1.3f);
  EXPECT_EQ(d.Lane(2).FS(), 1.7f);
  EXPECT_EQ(d.Lane(3).FS(), 1.0f);
  d.Lane(3).setFS(2.0f);
  d.setNbLanes(2);
  EXPECT_EQ(Catch([&] { d.Lane(3); }).number, base::errSubscript);
  // A lane created again starts afresh.
  d.setNbLanes(3);
  EXPECT_EQ(d.Lane(3).FS(), 1.0f);
}

TEST(ECASTool, WorkedCaseOverTwoDirectionsAndFiveLanes) {
  ECASTool t;
  SetUpWorkedCase(t);
  ASSERT_EQ(t.Calculate(), ecrSuccess);

  EXPECT_NEAR(t.ProjectTrafic(), 8489.66398883772, 1e-9);
  EXPECT_FLOAT_EQ(static_cast<float>(*t.fa()), 24.297369f);
  EXPECT_NEAR(*t.ProjectedTrafic(), 10313.824932539152, 1e-8);
  // A heavy fraction of 0.15 scales the mean traffic by 1.5.
  EXPECT_NEAR(*t.CorrectedTrafic(), 15470.738013560598, 1e-8);

  const auto& d1 = t.Direction(1);
  EXPECT_NEAR(d1.DirTrafic(), 5672.603835846908, 1e-8);
  EXPECT_FLOAT_EQ(d1.Lane(1).FractLaneTrafic(), 0.853f);
  EXPECT_FLOAT_EQ(d1.Lane(2).FractLaneTrafic(), 0.147f);
  EXPECT_NEAR(d1.Lane(1).LaneTrafic(), 4838.730988125255, 1e-8);
  EXPECT_NEAR(*d1.Lane(1).LaneECAS(), 5225829.882486897, 1e-6);
  EXPECT_NEAR(*d1.Lane(2).LaneECAS(), 990641.043293959, 1e-6);

  const auto& d2 = t.Direction(2);
  EXPECT_NEAR(d2.DirTrafic(), 4641.221096692244, 1e-8);
  EXPECT_FLOAT_EQ(d2.Lane(1).FractLaneTrafic(), 0.747f);
  EXPECT_FLOAT_EQ(d2.Lane(2).FractLaneTrafic(), 0.189f);
  EXPECT_FLOAT_EQ(d2.Lane(3).FractLaneTrafic(), 0.064f);
  EXPECT_NEAR(d2.Lane(2).LaneTrafic(), 877.1907668035973, 1e-8);
  EXPECT_NEAR(*d2.Lane(1).LaneECAS(), 3744351.724374926, 1e-6);
  EXPECT_NEAR(*d2.Lane(2).LaneECAS(), 947366.1034377739, 1e-6);
  EXPECT_NEAR(*d2.Lane(3).LaneECAS(), 401001.6937176657, 1e-6);

  // No design lane chosen: the most loaded lane of both directions.
  EXPECT_NEAR(*t.ECAS(), 5225829.882486897, 1e-6);
}

TEST(ECASTool, DesignLaneChoice) {
  ECASTool t;
  SetUpWorkedCase(t);
  struct Case {
    std::int16_t dir, lane;
    double expected;
  };
  const Case cases[] = {
      {2, 1, 3744351.724374926},
      {2, 3, 401001.6937176657},
      {1, 2, 990641.043293959},
      {0, 0, 5225829.882486897},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dir << "/" << c.lane);
    t.setOptDir(c.dir);
    t.setOptLane(c.lane);
    ASSERT_EQ(t.Calculate(), ecrSuccess);
    EXPECT_NEAR(*t.ECAS(), c.expected, 1e-6);
  }
}

TEST(ECASTool, MissingDesignLaneFailsAfterTheLanesWereComputed) {
  struct Case {
    std::int16_t dir, lane;
  };
  for (const Case c : {Case{1, 3}, Case{3, 1}, Case{0, 1}, Case{1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.dir << "/" << c.lane);
    ECASTool t;
    SetUpWorkedCase(t);
    t.setOptDir(c.dir);
    t.setOptLane(c.lane);
    EXPECT_EQ(Catch([&] { t.Calculate(); }).number, base::errSubscript);
    EXPECT_TRUE(t.Direction(2).Lane(3).LaneECAS().has_value());
  }
}

TEST(ECASTool, MissingDataGivesResultTwo) {
  struct Case {
    const char* what;
    std::function<void(ECASTool&)> change;
    bool lanesEmpty;
  };
  const Case cases[] = {
      {"no design life", [](ECASTool& t) { t.setLifeSpan(std::nullopt); }, true},
      // A design life of 0 years leaves nothing to average over.
      {"design life of 0 years", [](ECASTool& t) { t.setLifeSpan(0.0); }, true},
      {"no truck factor", [](ECASTool& t) { t.setTF(std::nullopt); }, true},
      {"averaged truck factor without truck types", [](ECASTool& t) { t.setOptTF(0); }, true},
      {"no heavy vehicles", [](ECASTool& t) { t.setFractVL(0.0f); }, false},
      {"no days", [](ECASTool& t) { t.setNjrs(0.0f); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ECASTool t;
    SetUpWorkedCase(t);
    ASSERT_EQ(t.Calculate(), ecrSuccess);
    c.change(t);
    EXPECT_EQ(t.Calculate(), ecrDataMissing);
    EXPECT_FALSE(t.ECAS());
    EXPECT_EQ(t.Direction(1).Lane(1).LaneECAS().has_value(), !c.lanesEmpty);
  }
}

TEST(ECASTool, WithoutDesignLifeTheMeanTrafficsAreEmpty) {
  for (double life : {-1.0, 0.0}) {
    ECASTool t;
    SetUpWorkedCase(t);
    if (life < 0) t.setLifeSpan(std::nullopt); else t.setLifeSpan(life);
    EXPECT_EQ(t.Calculate(), ecrDataMissing);
    EXPECT_FALSE(t.fa());
    EXPECT_FALSE(t.ProjectedTrafic());
    EXPECT_FALSE(t.CorrectedTrafic());
    EXPECT_NEAR(t.ProjectTrafic(), 8489.66398883772, 1e-9);
  }
}

// Without a design life there is no new mean traffic to spread: each direction works on
// the traffic it was given last, and no design lane is looked up since there is no ECAS.
TEST(ECASTool, WithoutDesignLifeTheDirectionsKeepTheirLastTraffic) {
  ECASTool t;
  SetUpWorkedCase(t);
  ASSERT_EQ(t.Calculate(), ecrSuccess);
  const double kept = *t.ProjectedTrafic();

  t.setLifeSpan(std::nullopt);
  t.Direction(1).setFractDirTrafic(0.6f);
  t.setOptDir(3);
  t.setOptLane(1);
  ASSERT_EQ(t.Calculate(), ecrDataMissing);
  const auto& d1 = t.Direction(1);
  EXPECT_DOUBLE_EQ(d1.DirTrafic(), static_cast<double>(0.6f) * kept);
  EXPECT_DOUBLE_EQ(d1.Lane(1).LaneTrafic(),
                   static_cast<double>(d1.Lane(1).FractLaneTrafic()) * d1.DirTrafic());
  EXPECT_DOUBLE_EQ(t.Direction(2).DirTrafic(), static_cast<double>(0.45f) * kept);
  EXPECT_FALSE(d1.Lane(1).LaneECAS());
}

// The averaged truck factor counts the trucks in 32 bits: a count beyond overflows rather
// than wrapping into a wrong factor.
TEST(ECASTool, TruckCountBeyond32BitsOverflows) {
  ECASTool t;
  SetUpWorkedCase(t);
  t.setOptTF(0);
  t.TruckTypeInsert("A", INT32_MAX, 1.0f);
  t.TruckTypeInsert("B", 1, 1.0f);
  EXPECT_EQ(Catch([&] { t.Calculate(); }).number, base::errOverflow);
  t.TruckTypeDelete("B");
  EXPECT_EQ(t.Calculate(), ecrSuccess);
  EXPECT_EQ(*t.TF(), 1.0);
}

TEST(ECASTool, NoGrowthMakesTheFactorTheDesignLife) {
  ECASTool t;
  SetUpWorkedCase(t);
  t.setg(0.0f);
  t.setFractVL(0.1f);
  ASSERT_EQ(t.Calculate(), ecrSuccess);
  EXPECT_EQ(*t.fa(), 20.0);
  EXPECT_EQ(t.ProjectTrafic(), 8000.0);
  EXPECT_DOUBLE_EQ(*t.ProjectedTrafic(), 8000.0);
  // At exactly 0.1 heavy vehicles there is no correction.
  EXPECT_EQ(*t.CorrectedTrafic(), *t.ProjectedTrafic());
}

TEST(ECASTool, ProjectYearBeforeCountingYear) {
  ECASTool t;
  t.setCountingTrafic(1000.0);
  t.setg(0.05f);
  t.setCountingYear(2025);
  t.setProjectYear(2023);
  t.Calculate();
  const double growth = 1.0 + static_cast<double>(0.05f);
  EXPECT_DOUBLE_EQ(t.ProjectTrafic(), 1000.0 / (growth * growth));
}

TEST(ECASTool, TruckFactorAveragedOverTruckTypes) {
  ECASTool t;
  SetUpWorkedCase(t);
  t.setOptTF(0);
  t.TruckTypeInsert("Classe 5", 30, 0.8f);
  t.TruckTypeInsert("Classe 9", 10, 2.5f);
  t.TruckTypeInsert("Classe 13", 0, 9.0f);  // counted none: contributes nothing
  ASSERT_EQ(t.Calculate(), ecrSuccess);
  EXPECT_FLOAT_EQ(t.TruckType("Classe 5").TFTotal(), 24.0f);
  EXPECT_FLOAT_EQ(t.TruckType("classe 9").TFTotal(), 25.0f);
  EXPECT_EQ(t.TruckType("Classe 13").TFTotal(), 0.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(*t.TF()), 49.0f / 40.0f);

  // Any other option keeps the given truck factor.
  t.setOptTF(2);
  t.setTF(3.0);
  ASSERT_EQ(t.Calculate(), ecrSuccess);
  EXPECT_EQ(*t.TF(), 3.0);
}

TEST(ECASTool, AveragedTruckFactorWithoutTrucksIsEmpty) {
  ECASTool t;
  SetUpWorkedCase(t);
  t.setOptTF(0);
  t.TruckTypeInsert("A", 0, 2.0f);
  EXPECT_EQ(t.Calculate(), ecrDataMissing);
  EXPECT_FALSE(t.TF());
}

TEST(ECASTool, TruckTypeCollection) {
  ECASTool t;
  t.TruckTypeInsert("Semi-remorque", 12, 1.5f);
  t.TruckTypeInsert("Porteur à 3 essieux", 4, 0.9f);
  EXPECT_EQ(t.NbTruckTypes(), 2);
  EXPECT_TRUE(t.TruckTypeExists("SEMI-REMORQUE"));
  EXPECT_TRUE(t.TruckTypeExists("PORTEUR À 3 ESSIEUX"));
  EXPECT_FALSE(t.TruckTypeExists("Semi"));
  EXPECT_EQ(t.TruckType("semi-remorque").NbTrucks(), 12);
  EXPECT_EQ(t.TruckType("semi-remorque").Key(), "Semi-remorque");

  const Raised dup = Catch([&] { t.TruckTypeInsert("SEMI-remorque", 1, 1.0f); });
  EXPECT_EQ(dup.number, kBase + 513);
  EXPECT_EQ(dup.source, "ECASTool");
  EXPECT_EQ(dup.description, "Invalid Truck Type index");
  EXPECT_EQ(t.NbTruckTypes(), 2);

  const Raised missing = Catch([&] { t.TruckTypeDelete("Tracteur"); });
  EXPECT_EQ(missing.number, kBase + 512);
  EXPECT_EQ(missing.source, "ECASTool");
  EXPECT_EQ(missing.description, "Truck Type does not exist");
  EXPECT_EQ(Catch([&] { t.TruckType("Tracteur"); }).number, base::errInvalidArgument);

  t.TruckTypeDelete("SEMI-REMORQUE");
  EXPECT_EQ(t.NbTruckTypes(), 1);
  EXPECT_FALSE(t.TruckTypeExists("Semi-remorque"));
  // The key is free again.
  t.TruckTypeInsert("semi-remorque", 1, 1.0f);
  EXPECT_EQ(t.NbTruckTypes(), 2);
}

TEST(ECASTool, RejectedTruckTypeIsNotInserted) {
  struct Case {
    std::int32_t nb;
    float tf;
    std::int32_t code;
    const char* description;
  };
  const Case cases[] = {
      {-3, 1.0f, 768, "Invalid Number of Trucks: Truck Type -3"},
      {5, -1.5f, 769, "Invalid TF: Truck Type -1.5"},
      {-1, -2.0f, 768, "Invalid Number of Trucks: Truck Type -1"},
      {5, INFINITY, 769, "Invalid TF: Truck Type Infinity"},
      {5, NAN, 769, "Invalid TF: Truck Type NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    ECASTool t;
    t.TruckTypeInsert("A", 1, 1.0f);
    const Raised r = Catch([&] { t.TruckTypeInsert("B", c.nb, c.tf); });
    EXPECT_EQ(r.number, kBase + c.code);
    EXPECT_EQ(r.source, "Axlon.ECASTool.ECASTruckType");
    EXPECT_EQ(r.description, c.description);
    EXPECT_EQ(t.NbTruckTypes(), 1);
    EXPECT_FALSE(t.TruckTypeExists("B"));
    EXPECT_NO_THROW(t.TruckTypeInsert("B", 2, 2.0f));
  }
}

TEST(ECASTool, TruckTypeValuesRejectedThroughTheirSetters) {
  ECASTool t;
  t.TruckTypeInsert("A", 7, 1.25f);
  auto& a = t.TruckType("A");
  EXPECT_EQ(Catch([&] { a.setNbTrucks(-1); }).number, kBase + 768);
  EXPECT_EQ(Catch([&] { a.setTF(-0.001f); }).description, "Invalid TF: Truck Type -0.001");
  EXPECT_EQ(a.NbTrucks(), 7);
  EXPECT_EQ(a.TF(), 1.25f);
}

TEST(ECASTool, ErrorValuesUseADecimalPointUnderAFrenchLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_ALL, "fr_FR.UTF-8") && !std::setlocale(LC_ALL, "fr_CA.UTF-8")) {
    GTEST_SKIP() << "no French locale installed";
  }
  ECASTool t;
  const Raised r = Catch([&] { t.TruckTypeInsert("A", 1, -2.75f); });
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(r.description, "Invalid TF: Truck Type -2.75");
}
