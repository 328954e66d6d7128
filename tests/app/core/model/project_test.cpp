/*
 * Tests Project, which keeps an ordered list of ProjectLayer records numbered from 1, and the
 * modCosts::LayerCost function that prices one layer. LayerInsert and LayerDelete renumber the
 * layers, and they refuse a bad key or a bad material value without changing the list. Each layer
 * setter checks its value, raises a base::Error whose text uses the user's decimal separator, and
 * marks the layer changed when it accepts. Calculate recosts only after a marked change or a
 * deletion, sums every layer except the last, and reports a total beyond a single as no value.
 */
#include "core/model/project.h"

#include <limits>
#include <string>
#include <vector>

#include <QLocale>
#include <gtest/gtest.h>

#include "base/error.h"
#include "support/c_locale_user.h"

namespace {

// The error number carried by every refused material value, whether LayerInsert or a layer setter
// refuses it.
constexpr std::int32_t kLayerError = base::kComponentBase + 768;

// Inserts a plain, valid layer of material `name` at `key`.
void Insert(Project& p, int key, const QString& name, float cost = 10.0f,
            const QString& units = QStringLiteral("$/m2")) {
  // The values after the units are H, Hmax, Hmin, Poisson, MVsec and FrEau, in the order
  // NewLayerTakesTheGivenValues checks them. A default layer has H 100 at 10 $/m2, so it costs 10.
  p.LayerInsert(static_cast<std::int16_t>(key), name, cost, units, 100.0f, 500.0f, 50.0f, 0.35f,
                2.0f, 0.05f);
}

Project ProjectOf(const std::vector<QString>& names) {
  Project p;
  // Each key is NbLayers() + 1, so every name is appended in order.
  for (const QString& n : names) Insert(p, p.NbLayers() + 1, n);
  return p;
}

// Materials in store order, each checked against its index and key.
std::vector<QString> Materials(const Project& p) {
  std::vector<QString> out;
  int i = 0;
  for (const auto& layer : p.Layers()) {
    ++i;
    // Index must equal the 1-based position, so an insert or delete that fails to renumber shows
    // up here.
    EXPECT_EQ(layer->Index(), i);
    // Layer(i) must hand back the very object the list holds, so writes through it reach the
    // project.
    EXPECT_EQ(&p.Layer(static_cast<std::int16_t>(i)), layer.get());
    out.push_back(layer->Material());
  }
  EXPECT_EQ(i, p.NbLayers());
  return out;
}

// Runs `f`, expecting a base::Error; returns it.
template <class F>
base::Error Catch(F f) {
  try {
    f();
  } catch (const base::Error& e) {
    return e;
  }
  ADD_FAILURE() << "no error raised";
  // Records the failure, then returns an error numbered 0 so the caller can still read a number
  // from it.
  return base::Error(0, {}, {});
}

class FrenchLocale {
 public:
  // Saves the default locale and sets French Canada for the object's lifetime; the destructor
  // restores the saved locale at scope exit.
  FrenchLocale() : saved_(QLocale()) { QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada)); }
  ~FrenchLocale() { QLocale::setDefault(saved_); }

 private:
  QLocale saved_;
};

TEST(ProjectLayers, InsertAndDeleteRenumberTheLayers) {
  Project p = ProjectOf({"A", "B", "C"});
  // Key 1 inserts in front and shifts A, B and C to 2, 3 and 4.
  Insert(p, 1, "X");
  EXPECT_EQ(Materials(p), (std::vector<QString>{"X", "A", "B", "C"}));
  Insert(p, 5, "Z");  // NbLayers + 1 appends
  EXPECT_EQ(Materials(p), (std::vector<QString>{"X", "A", "B", "C", "Z"}));
  // Key 3 places M between A and B, and the layers after it move up by one.
  Insert(p, 3, "M");
  EXPECT_EQ(Materials(p), (std::vector<QString>{"X", "A", "M", "B", "C", "Z"}));

  p.LayerDelete(2);
  EXPECT_EQ(Materials(p), (std::vector<QString>{"X", "M", "B", "C", "Z"}));
  p.LayerDelete(5);  // the last layer: nothing to renumber
  EXPECT_EQ(Materials(p), (std::vector<QString>{"X", "M", "B", "C"}));
  p.LayerDelete(1);
  EXPECT_EQ(Materials(p), (std::vector<QString>{"M", "B", "C"}));
  EXPECT_TRUE(p.LayerExists(3));
  EXPECT_FALSE(p.LayerExists(4));
  // Keys start at 1, so 0 never names a layer.
  EXPECT_FALSE(p.LayerExists(0));
}

TEST(ProjectLayers, NewLayerTakesTheGivenValues) {
  Project p;
  p.LayerInsert(1, "MG-20", 12.5f, "$/tonne", 150.0f, 600.0f, 100.0f, 0.35f, 2.2f, 0.04f);
  const ProjectLayer& l = p.Layer(1);
  EXPECT_EQ(l.Material(), "MG-20");
  EXPECT_EQ(l.CostPerUnit(), 12.5f);
  EXPECT_EQ(l.CostUnits(), "$/tonne");
  EXPECT_EQ(l.H(), 150.0f);
  EXPECT_EQ(l.Hmax(), 600.0f);
  EXPECT_EQ(l.Hmin(), 100.0f);
  EXPECT_EQ(l.Poisson(), 0.35f);
  EXPECT_EQ(l.MVsec(), 2.2f);
  EXPECT_EQ(l.FrEau(), 0.04f);
  // CostFactor starts at 1 and LayerCost at 0 until Calculate runs; the new layer is marked
  // changed, and so is the project.
  EXPECT_EQ(l.CostFactor(), 1.0f);
  EXPECT_EQ(l.LayerCost(), 0.0f);
  EXPECT_TRUE(l.Changed());
  EXPECT_TRUE(p.Changed());
}

TEST(ProjectLayers, RefusedKeysAndMissingLayersChangeNothing) {
  Project p = ProjectOf({"A", "B"});
  // Calculate clears the change marks first. Changed() and kNothingChanged at the end then show
  // that none of the refused calls marked anything.
  p.Calculate();

  struct Case {
    const char* what;
    int key;
  };
  // An insert key is valid from 1 to NbLayers() + 1. With two layers, 4 would leave a gap and is
  // refused like 0 and -3.
  for (const Case& c : {Case{"key 0", 0}, Case{"negative key", -3}, Case{"gap", 4}}) {
    SCOPED_TRACE(c.what);
    const base::Error e = Catch([&] { Insert(p, c.key, "X"); });
    EXPECT_EQ(e.Number(), base::kComponentBase + 513);
    EXPECT_EQ(e.Source(), "ProjectLayersControl.Project");
    EXPECT_EQ(e.Description(), "Index de couche invalide");
  }

  // Delete accepts only an existing key; with two layers, 3 is past the end.
  for (int index : {0, 3, -1}) {
    const base::Error e = Catch([&] { p.LayerDelete(static_cast<std::int16_t>(index)); });
    EXPECT_EQ(e.Number(), base::kComponentBase + 512);
    EXPECT_EQ(e.Source(), "ProjectLayersControl.Project");
    EXPECT_EQ(e.Description(), "La couche n'existe pas");
  }

  // Layer() on a missing key raises errInvalidArgument rather than the error LayerDelete uses.
  EXPECT_EQ(Catch([&] { p.Layer(3); }).Number(), base::errInvalidArgument);
  EXPECT_EQ(Materials(p), (std::vector<QString>{"A", "B"}));
  EXPECT_FALSE(p.Changed());
  EXPECT_EQ(p.Calculate(), Project::kNothingChanged);
}

TEST(ProjectLayers, InsertWithARefusedValueLeavesTheStructureAsItWas) {
  const test_support::CLocaleUser user;  // the refused value is named with a point
  Project p = ProjectOf({"A", "B", "C"});
  p.Calculate();
  const base::Error e = Catch([&] {
    // H 0 is refused, and the message names the key the layer would have had, 1.
    p.LayerInsert(1, "X", 1.0f, "$/m2", 0.0f, 10.0f, 0.0f, 0.3f, 2.0f, 0.0f);
  });
  EXPECT_EQ(e.Number(), kLayerError);
  EXPECT_EQ(e.Description(), "Paramètre matériau invalide: H(1) = 0");
  EXPECT_EQ(Materials(p), (std::vector<QString>{"A", "B", "C"}));
  EXPECT_EQ(p.Calculate(), Project::kNothingChanged);

  // The last value written is checked too.
  EXPECT_EQ(Catch([&] { p.LayerInsert(2, "X", 1.0f, "$/m2", 10.0f, 10.0f, 0.0f, 0.3f, 2.0f, 1.5f); })
                .Description(),
            "Paramètre matériau invalide: FrEau(2) = 1.5");
  // FrEau 1.5 is above 1, the largest FrEau the setters accept, and the list still reads A, B, C.
  EXPECT_EQ(Materials(p), (std::vector<QString>{"A", "B", "C"}));
}

TEST(ProjectLayerSetters, AcceptOrRefuseAndKeepTheFormerValue) {
  using Setter = void (ProjectLayer::*)(float);
  using Getter = float (ProjectLayer::*)() const;
  struct Case {
    const char* member;
    Setter set;
    Getter get;
    float value;
    bool accepted;
  };
  // Only 0 and 1 pass CostFactor. H must be above 0, Hmax and Hmin at least 0, FrEau within 0 to 1
  // and Poisson within 0 to 0.5; MVsec takes 2.3 and refuses 0.
  const Case cases[] = {
      {"CostFactor", &ProjectLayer::setCostFactor, &ProjectLayer::CostFactor, 0.0f, true},
      {"CostFactor", &ProjectLayer::setCostFactor, &ProjectLayer::CostFactor, 1.0f, true},
      {"CostFactor", &ProjectLayer::setCostFactor, &ProjectLayer::CostFactor, 0.5f, false},
      {"CostFactor", &ProjectLayer::setCostFactor, &ProjectLayer::CostFactor, 2.0f, false},
      {"H", &ProjectLayer::setH, &ProjectLayer::H, 0.001f, true},
      {"H", &ProjectLayer::setH, &ProjectLayer::H, 0.0f, false},
      {"H", &ProjectLayer::setH, &ProjectLayer::H, -5.0f, false},
      {"Hmax", &ProjectLayer::setHmax, &ProjectLayer::Hmax, 0.0f, true},
      {"Hmax", &ProjectLayer::setHmax, &ProjectLayer::Hmax, -1.0f, false},
      {"Hmin", &ProjectLayer::setHmin, &ProjectLayer::Hmin, 0.0f, true},
      {"Hmin", &ProjectLayer::setHmin, &ProjectLayer::Hmin, -0.5f, false},
      {"MVsec", &ProjectLayer::setMVsec, &ProjectLayer::MVsec, 2.3f, true},
      {"MVsec", &ProjectLayer::setMVsec, &ProjectLayer::MVsec, 0.0f, false},
      {"FrEau", &ProjectLayer::setFrEau, &ProjectLayer::FrEau, 0.0f, true},
      {"FrEau", &ProjectLayer::setFrEau, &ProjectLayer::FrEau, 1.0f, true},
      {"FrEau", &ProjectLayer::setFrEau, &ProjectLayer::FrEau, 1.01f, false},
      {"FrEau", &ProjectLayer::setFrEau, &ProjectLayer::FrEau, -0.01f, false},
      {"Poisson", &ProjectLayer::setPoisson, &ProjectLayer::Poisson, 0.0f, true},
      {"Poisson", &ProjectLayer::setPoisson, &ProjectLayer::Poisson, 0.5f, true},
      {"Poisson", &ProjectLayer::setPoisson, &ProjectLayer::Poisson, 0.51f, false},
      {"Poisson", &ProjectLayer::setPoisson, &ProjectLayer::Poisson, -0.1f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " = " + std::to_string(c.value));
    Project p = ProjectOf({"A", "B"});
    // Calculate clears the marks first, so Changed() shows whether this setter alone marked the
    // layer.
    p.Calculate();
    ProjectLayer& layer = p.Layer(2);
    const float before = (layer.*c.get)();
    if (c.accepted) {
      (layer.*c.set)(c.value);
      EXPECT_EQ((layer.*c.get)(), c.value);
      EXPECT_TRUE(layer.Changed());
    } else {
      const base::Error e = Catch([&] { (layer.*c.set)(c.value); });
      EXPECT_EQ(e.Number(), kLayerError);
      EXPECT_EQ(e.Source(), "ProjectLayersControl.Project.ProjectLayer");
      // rfind at position 0 checks that the message starts with the member name and key. The value
      // after it depends on the locale and is not compared.
      EXPECT_EQ(e.Description().rfind(std::string("Paramètre matériau invalide: ") + c.member + "(2) = ", 0),
                0u)
          << e.Description();
      EXPECT_EQ((layer.*c.get)(), before);
      EXPECT_FALSE(layer.Changed());
    }
  }
}

TEST(ProjectLayerSetters, MessageUsesTheUsersDecimalSeparator) {
  Project p = ProjectOf({"A", "B"});
  {
    const test_support::CLocaleUser user;
    // The CostFactor message adds the allowed values in brackets, while the other members'
    // messages end with the value.
    EXPECT_EQ(Catch([&] { p.Layer(2).setCostFactor(2.0f); }).Description(),
              "Paramètre matériau invalide: CostFactor(2) = 2 (doit être 0 ou 1)");
    EXPECT_EQ(Catch([&] { p.Layer(1).setPoisson(0.75f); }).Description(),
              "Paramètre matériau invalide: Poisson(1) = 0.75");
  }
  FrenchLocale french;
  // Under French Canada the same messages write 0,5 and 1,25 with a comma.
  EXPECT_EQ(Catch([&] { p.Layer(2).setCostFactor(0.5f); }).Description(),
            "Paramètre matériau invalide: CostFactor(2) = 0,5 (doit être 0 ou 1)");
  EXPECT_EQ(Catch([&] { p.Layer(1).setFrEau(1.25f); }).Description(),
            "Paramètre matériau invalide: FrEau(1) = 1,25");
}

TEST(LayerCosts, UnitsAndCostFactor) {
  struct Case {
    const char* units;
    double factor;
    float expected;
  };
  // 100 mm of material at a unit cost of 10, wet density 2.1 t/m³.
  const Case cases[] = {
      {"$/tonne", 1, 2.1f},  {"$/TONNE", 1, 2.1f}, {"$/m3", 1, 1.0f},   {"$/M3", 1, 1.0f},
      {"$/m2", 1, 10.0f},    {"$/M2", 1, 10.0f},   {"$/m²", 1, 0.0f},   {"", 1, 0.0f},
      {"$/tonne", 0, 0.0f},  {"$/m3", 0, 0.0f},    {"$/m2", 0, 0.0f},   {"tonne", 1, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    // For H 100 and unit cost 10, $/m2 gives 10 from the unit cost alone, $/m3 gives 0.1 × 10 = 1,
    // and $/tonne gives 0.1 × 2.1 × 10 = 2.1. Units match without regard to case, any other text
    // gives 0, and factor 0 gives 0.
    EXPECT_EQ(modCosts::LayerCost(100.0f, 10.0f, QString::fromUtf8(c.units), 2.1f, c.factor),
              c.expected);
  }
}

TEST(LayerCosts, CostBeyondASingleIsAnOverflow) {
  struct Case {
    const char* what;
    float H;
    float unitCost;
    const char* units;
    float density;
    double factor;
  };
  // In $/m3, H 2000 at 3e38 gives 2 × 3e38. In $/tonne, H 1000 at density 2 gives 2 × 3e38. Factor
  // 2 doubles 3e38. Each result is past the largest single, and a NaN unit cost is refused the
  // same way.
  const Case cases[] = {
      {"$/m3", 2000.0f, 3e38f, "$/m3", 1.0f, 1},
      {"$/tonne", 1000.0f, 3e38f, "$/tonne", 2.0f, 1},
      {"factor", 100.0f, 3e38f, "$/m2", 1.0f, 2},
      {"undefined unit cost", 100.0f, std::numeric_limits<float>::quiet_NaN(), "$/m2", 1.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Catch([&] { modCosts::LayerCost(c.H, c.unitCost, QString::fromUtf8(c.units), c.density, c.factor); })
                  .Number(),
              base::errOverflow);
  }
  // The largest cost that fits is kept.
  EXPECT_EQ(modCosts::LayerCost(1000.0f, 3e38f, "$/m3", 1.0f, 1), 3e38f);
}

// A cost or a total beyond a single is not computed: a state of the structure, which
// Calculate reports without raising, until an input changes.
TEST(ProjectCalculate, ACostOrATotalBeyondASingleIsNotComputed) {
  Project p;
  Insert(p, 1, "A", 3e38f);
  Insert(p, 2, "B", 3e38f);
  Insert(p, 3, "Sol", 1.0f);
  // Each layer costs a single; their sum does not.
  EXPECT_EQ(p.Calculate(), Project::kRecalculated);
  EXPECT_EQ(p.Layer(1).LayerCost(), 3e38f);
  // Two layers at 3e38 sum to 6e38, beyond a single, so the total has no value even though each
  // layer cost was kept.
  EXPECT_EQ(p.TotalCost(), std::nullopt);
  // With nothing marked, Calculate leaves the missing total as it is and raises nothing.
  EXPECT_EQ(p.Calculate(), Project::kNothingChanged);
  EXPECT_EQ(p.TotalCost(), std::nullopt);
  // Lowering layer 2's cost to 4 marks it; the total 3e38 + 4 rounds to 3e38 as a single.
  p.Layer(2).setCostPerUnit(4.0f);
  EXPECT_EQ(p.Calculate(), Project::kRecalculated);
  EXPECT_EQ(p.TotalCost(), 3e38f);

  // A layer whose own cost is beyond a single has none, and so has the total.
  p.Layer(2).setCostUnits("$/m3");
  p.Layer(2).setCostPerUnit(3e38f);
  p.Layer(2).setH(5000.0f);
  // In $/m3, H 5000 gives 5 × 3e38, which is beyond a single, so the layer gets no cost and the
  // total has none either.
  EXPECT_EQ(p.Calculate(), Project::kRecalculated);
  // The mark is cleared even though the layer's cost could not be computed.
  EXPECT_FALSE(p.Layer(2).Changed());
  EXPECT_EQ(p.Layer(2).LayerCost(), std::nullopt);
  EXPECT_EQ(p.TotalCost(), std::nullopt);
  // The subgrade's cost is no part of the total, computed or not.
  p.Layer(2).setH(10.0f);
  p.Layer(3).setCostUnits("$/m3");
  p.Layer(3).setCostPerUnit(3e38f);
  p.Layer(3).setH(5000.0f);
  EXPECT_EQ(p.Calculate(), Project::kRecalculated);
  EXPECT_EQ(p.Layer(3).LayerCost(), std::nullopt);
  // Layer 2 now costs 0.01 × 3e38 = 3e36 in $/m3. The total is 3e38 + 3e36, and the last layer's
  // missing cost is left out of it.
  EXPECT_EQ(p.TotalCost(), 3e38f + 3e36f);
}

TEST(ProjectCalculate, CostsInTheThreeUnitsWithWetDensityAndCostFactor) {
  struct Case {
    const char* units;
    float cost;
    float factor;
    float expected;
  };
  const Case cases[] = {
      {"$/tonne", 10.0f, 1.0f, 2.1f},  // 100 mm × 2.0 t/m³ × (1 + 0.05) × 10 $/t
      {"$/m3", 20.0f, 1.0f, 2.0f},
      {"$/m2", 5.0f, 1.0f, 5.0f},
      {"$/tonne", 10.0f, 0.0f, 0.0f},
      {"$/m3", 20.0f, 0.0f, 0.0f},
      {"$/m2", 5.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    Project p;
    Insert(p, 1, "A", c.cost, c.units);
    // A second layer is needed before Calculate costs anything, and its cost of 99 never enters
    // the total.
    Insert(p, 2, "Sol", 99.0f, "$/m2");
    // Factor 0 takes layer 1's cost to 0 whatever its unit.
    p.Layer(1).setCostFactor(c.factor);
    EXPECT_EQ(p.Calculate(), Project::kRecalculated);
    EXPECT_EQ(p.Layer(1).LayerCost(), c.expected);
    EXPECT_EQ(p.TotalCost(), c.expected);
  }
}

TEST(ProjectCalculate, FewerThanTwoLayers) {
  Project p;
  // With no layers at all, Calculate returns kTooFewLayers and the total is 0.
  EXPECT_EQ(p.Calculate(), Project::kTooFewLayers);
  EXPECT_EQ(p.TotalCost(), 0.0f);
  Insert(p, 1, "A");
  EXPECT_EQ(p.Calculate(), Project::kTooFewLayers);
  EXPECT_EQ(p.TotalCost(), 0.0f);
  // The single layer is not costed and stays marked until a second layer comes.
  EXPECT_TRUE(p.Layer(1).Changed());
  EXPECT_EQ(p.Layer(1).LayerCost(), 0.0f);
  Insert(p, 2, "Sol");
  EXPECT_EQ(p.Calculate(), Project::kRecalculated);
  EXPECT_FALSE(p.Layer(1).Changed());
  // Once the second layer exists, layer 1 at 100 mm and 10 $/m2 makes the total 10.
  EXPECT_EQ(p.TotalCost(), 10.0f);
  // Dropping back to one layer sets the total to 0.
  p.LayerDelete(2);
  EXPECT_EQ(p.Calculate(), Project::kTooFewLayers);
  EXPECT_EQ(p.TotalCost(), 0.0f);
}

TEST(ProjectCalculate, SubgradeIsRecostedButNotSummed) {
  Project p;
  Insert(p, 1, "A", 3.0f);
  Insert(p, 2, "B", 4.0f);
  Insert(p, 3, "Sol", 50.0f);
  EXPECT_EQ(p.Calculate(), Project::kRecalculated);
  EXPECT_EQ(p.TotalCost(), 7.0f);
  EXPECT_EQ(p.Layer(3).LayerCost(), 50.0f);
  // The last layer is costed and its mark cleared, yet its 50 stays out of the total of 3 + 4 = 7.
  EXPECT_FALSE(p.Layer(3).Changed());

  // A change of the subgrade alone still recalculates, and the total stays the same.
  p.Layer(3).setCostPerUnit(80.0f);
  EXPECT_EQ(p.Calculate(), Project::kRecalculated);
  EXPECT_EQ(p.Layer(3).LayerCost(), 80.0f);
  EXPECT_EQ(p.TotalCost(), 7.0f);
}

TEST(ProjectCalculate, OnlyMarkedChangesRecalculate) {
  Project p;
  Insert(p, 1, "A", 3.0f);
  Insert(p, 2, "B", 4.0f);
  Insert(p, 3, "Sol", 50.0f);
  ASSERT_EQ(p.Calculate(), Project::kRecalculated);

  // A second Calculate with no marks returns kNothingChanged and keeps the total.
  EXPECT_EQ(p.Calculate(), Project::kNothingChanged);
  EXPECT_EQ(p.TotalCost(), 7.0f);

  // The internal writers of the material and the cost mark nothing.
  p.Layer(1).setMaterial("Z");
  p.Layer(1).setLayerCost(100.0f);
  EXPECT_EQ(p.Calculate(), Project::kNothingChanged);
  EXPECT_EQ(p.TotalCost(), 7.0f);

  p.Layer(2).setCostUnits("$/m3");  // 100 mm at 4 $/m³
  // Only layer 2 is marked, so only it is recosted to 0.1 × 4 = 0.4. Layer 1 keeps the 100 that
  // setLayerCost wrote.
  EXPECT_EQ(p.Calculate(), Project::kRecalculated);
  EXPECT_EQ(p.TotalCost(), 100.4f);  // the restored 100 of layer 1 plus 0.4

  // setCostPerUnit marks layer 1 even with its existing value of 3, so layer 1 is recosted to 3
  // and the total becomes 3.4.
  p.Layer(1).setCostPerUnit(3.0f);
  EXPECT_EQ(p.Calculate(), Project::kRecalculated);
  EXPECT_EQ(p.TotalCost(), 3.4f);

  // A deletion alone recalculates with the new sum.
  p.LayerDelete(1);
  EXPECT_EQ(p.Calculate(), Project::kRecalculated);
  // After layer 1 is deleted the list is B and Sol, and only B's 0.4 is summed.
  EXPECT_EQ(p.TotalCost(), 0.4f);
}

}  // namespace
