/*
 * Checks the AASHTO flexible-pavement design and its layers with GoogleTest, using helpers the
 * tests share, such as Insert, Asphalt, Granular, Subgrade, FiveLayers, ErrorNumber and
 * W18Equation. Each test builds a fresh AASHTO, sets its inputs and inserts layers under keys
 * counted from 1. It then calls Calculate and reads each layer's results, such as MR, a, SN and
 * W18. A refused input is checked through the base::Error it raises (its number, source and French
 * description) and by the stored value staying as it was. Calculate is checked on both the
 * empirical path and the equivalent-thickness path that setUseMEE selects, including its
 * acrDataMissing and acrError results and the Fault() they leave, across repeated calls.
 */
#include <clocale>
#include <cmath>
#include <locale>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/error.h"
#include "flexura/aashto.h"
#include "flexura/mod_aashto.h"
#include "flexura/mod_mee.h"
#include "layer_fixture.h"

using namespace Flexura;
using namespace flexura_test;

namespace {

// Catches the error of a call, failing the test when there is none.
base::Error Caught(const std::function<void()>& f) {
  // The function runs inside the try, and only a base::Error is caught; any other exception passes
  // through and fails the test by itself.
  try {
    f();
  } catch (const base::Error& e) {
    return e;
  }
  // Reached only when f returned normally; ADD_FAILURE records the failure but lets the test go
  // on.
  ADD_FAILURE() << "no error raised";
  // An error with number 0 and empty texts, so callers can still read its fields, and their own
  // comparisons then fail as well.
  return base::Error(0, "", "");
}

// A design with its inputs complete.
void SetInputs(AASHTO& d, double ecas = 5e6) {
  // R 0.9 and So 0.45 lie inside the ranges InputRanges probes; with DPSI at its default, this is
  // enough for Calculate, as MissingData shows by emptying each input in turn.
  d.setECAS(ecas);
  d.setR(0.9);
  d.setSo(0.45);
}

void InsertAll(AASHTO& d, const std::vector<LayerData>& layers) {
  // Keys are given as 1, 2, 3 and so on in the order of the vector, each right below the last,
  // which is the furthest position Insert accepts.
  std::int16_t key = 0;
  for (const LayerData& l : layers) Insert(d, ++key, l);
}

std::vector<std::string> Materials(const AASHTO& d) {
  std::vector<std::string> out;
  // Reads every key from 1 to NbLayers, so the list also shows that the keys run without gaps
  // after inserts and deletes.
  for (std::int16_t k = 1; k <= d.NbLayers(); ++k) out.push_back(d.Layer(k).Material());
  return out;
}

LayerData Named(const char* material, FlexuraMaterialCodeEnum code = amcNormal) {
  // Only the material name and its code are set; every other field keeps the value of a default
  // LayerData.
  LayerData l;
  l.Material = material;
  l.MaterialCode = code;
  return l;
}

}  // namespace

TEST(AASHTO, NewObject) {
  // A design as constructed: defaults for the numeric inputs, empty optional inputs and no layers.
  const AASHTO d;
  EXPECT_FALSE(d.UseMEE());
  EXPECT_EQ(d.LifeSpan(), 30.0f);
  EXPECT_EQ(d.ParachevementHBB(), 0.0f);
  EXPECT_EQ(d.ParachevementAnnees(), 1.0f);
  EXPECT_EQ(d.FW18(), 1.0f);
  EXPECT_EQ(d.DPSI(), 1.75);
  EXPECT_EQ(d.TBB(), 20.5);
  // R, So, ECAS and Vitesse start empty, while DPSI and TBB already hold a value.
  EXPECT_EQ(d.R(), std::nullopt);
  EXPECT_EQ(d.So(), std::nullopt);
  EXPECT_EQ(d.ECAS(), std::nullopt);
  EXPECT_EQ(d.Vitesse(), std::nullopt);
  // With R empty the deviate reads as 0, the same as for R = 0.5 in
  // ReliabilityGivesTheNormalDeviate.
  EXPECT_EQ(d.ZR(), 0.0f);
  EXPECT_EQ(d.NbLayers(), 0);
}

TEST(AASHTO, InputRanges) {
  using Setter = void (AASHTO::*)(std::optional<double>);
  using Getter = std::optional<double> (AASHTO::*)() const;
  // One setter call on a fresh design: the value, whether it must be accepted and, when it is
  // refused, the exact description of the error.
  struct Case {
    Setter set;
    Getter get;
    double value;
    bool accepted;
    const char* text;  // description when refused
  };
  // Each range is probed at its edges. DPSI accepts 0.01 and 5 but refuses 0 and 5.01. Vitesse
  // runs from 25 to 100. R runs from 0.5 to 0.99, with 1 refused. ECAS and So run from 0 up.
  const Case cases[] = {
      {&AASHTO::setDPSI, &AASHTO::DPSI, 5, true, ""},
      {&AASHTO::setDPSI, &AASHTO::DPSI, 0.01, true, ""},
      {&AASHTO::setDPSI, &AASHTO::DPSI, 0, false, "Paramètre invalide:  DeltaPSI = 0"},
      {&AASHTO::setDPSI, &AASHTO::DPSI, 7, false, "Paramètre invalide:  DeltaPSI = 7"},
      {&AASHTO::setDPSI, &AASHTO::DPSI, 5.01, false, "Paramètre invalide:  DeltaPSI = 5.01"},
      {&AASHTO::setVitesse, &AASHTO::Vitesse, 25, true, ""},
      {&AASHTO::setVitesse, &AASHTO::Vitesse, 100, true, ""},
      {&AASHTO::setVitesse, &AASHTO::Vitesse, 24.5, false, "Paramètre invalide:  Vitesse = 24.5"},
      {&AASHTO::setVitesse, &AASHTO::Vitesse, 101, false, "Paramètre invalide:  Vitesse = 101"},
      {&AASHTO::setECAS, &AASHTO::ECAS, 0, true, ""},
      {&AASHTO::setECAS, &AASHTO::ECAS, 12345678.9, true, ""},
      {&AASHTO::setECAS, &AASHTO::ECAS, -1, false, "Paramètre invalide:  ECAS = -1"},
      {&AASHTO::setR, &AASHTO::R, 0.5, true, ""},
      {&AASHTO::setR, &AASHTO::R, 0.99, true, ""},
      {&AASHTO::setR, &AASHTO::R, 1, false, "Paramètre invalide:  R = 1"},
      {&AASHTO::setR, &AASHTO::R, 0.45, false, "Paramètre invalide:  R = 0.45"},
      {&AASHTO::setSo, &AASHTO::So, 0, true, ""},
      {&AASHTO::setSo, &AASHTO::So, -0.1, false, "Paramètre invalide:  So = -0.1"},
      // No number at all is no value in range either.
      {&AASHTO::setDPSI, &AASHTO::DPSI, NAN, false, "Paramètre invalide:  DeltaPSI = NaN"},
      {&AASHTO::setVitesse, &AASHTO::Vitesse, INFINITY, false, "Paramètre invalide:  Vitesse = Infinity"},
      {&AASHTO::setECAS, &AASHTO::ECAS, INFINITY, false, "Paramètre invalide:  ECAS = Infinity"},
      {&AASHTO::setR, &AASHTO::R, NAN, false, "Paramètre invalide:  R = NaN"},
      {&AASHTO::setSo, &AASHTO::So, INFINITY, false, "Paramètre invalide:  So = Infinity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " " << c.text);
    // A fresh design for each case, so no case sees what another one stored.
    AASHTO d;
    (d.*c.set)(std::nullopt);  // empty is always accepted
    // Setting an empty value is never refused, and it reads back as empty.
    EXPECT_EQ((d.*c.get)(), std::nullopt);
    (d.*c.set)(0.75 * (c.set == &AASHTO::setVitesse ? 100 : 1));
    // The value set just before, 0.75 or 75 for Vitesse, lies inside every range probed here, so a
    // refused value can be seen not to replace it.
    const std::optional<double> before = (d.*c.get)();
    if (c.accepted) {
      (d.*c.set)(c.value);
      ASSERT_TRUE((d.*c.get)().has_value());
      // Stored in single precision, except the traffic.
      const double stored = c.set == &AASHTO::setECAS ? c.value : double{static_cast<float>(c.value)};
      EXPECT_EQ(*(d.*c.get)(), stored);
    } else {
      const base::Error e = Caught([&] { (d.*c.set)(c.value); });
      // A value out of range raises this number with the source Flexura; a value that is not
      // finite but has no range check raises errInvalidArgument instead, as the next test shows.
      EXPECT_EQ(e.Number(), base::kComponentBase + 768);
      EXPECT_EQ(e.Source(), "Flexura");
      EXPECT_EQ(e.Description(), c.text);
      // A refused value leaves the earlier one in place.
      EXPECT_EQ((d.*c.get)(), before);
    }
  }
}

// LifeSpan, the two staged-construction inputs, FW18 and TBB have no range probed here, yet NaN
// and both infinities are refused.
TEST(AASHTO, InputsWithoutARangeRefuseValuesThatAreNotFinite) {
  struct Case {
    const char* what;
    std::function<void(AASHTO&, double)> set;
    std::function<double(const AASHTO&)> get;
  };
  const Case cases[] = {
      {"LifeSpan", [](AASHTO& d, double v) { d.setLifeSpan(static_cast<float>(v)); },
       [](const AASHTO& d) { return d.LifeSpan(); }},
      {"ParachevementHBB", [](AASHTO& d, double v) { d.setParachevementHBB(static_cast<float>(v)); },
       [](const AASHTO& d) { return d.ParachevementHBB(); }},
      {"ParachevementAnnees", [](AASHTO& d, double v) { d.setParachevementAnnees(static_cast<float>(v)); },
       [](const AASHTO& d) { return d.ParachevementAnnees(); }},
      {"FW18", [](AASHTO& d, double v) { d.setFW18(static_cast<float>(v)); },
       [](const AASHTO& d) { return d.FW18(); }},
      {"TBB", [](AASHTO& d, double v) { d.setTBB(v); }, [](const AASHTO& d) { return *d.TBB(); }},
  };
  for (const Case& c : cases) {
    for (double bad : {NAN, INFINITY, -INFINITY}) {
      AASHTO d;
      // 12 is accepted by each of these setters, so it is the value the refused call must leave.
      c.set(d, 12.0);
      const base::Error e = Caught([&] { c.set(d, bad); });
      // The number is errInvalidArgument, not the range error of InputRanges, with the same
      // source.
      EXPECT_EQ(e.Number(), base::errInvalidArgument) << c.what << " " << bad;
      EXPECT_EQ(e.Source(), "Flexura") << c.what;
      EXPECT_EQ(c.get(d), 12.0) << c.what;
    }
  }
}

TEST(AASHTO, ReliabilityGivesTheNormalDeviate) {
  AASHTO d;
  d.setR(0.5);
  EXPECT_EQ(d.ZR(), 0.0f);
  d.setR(0.95);
  EXPECT_NEAR(d.ZR(), -1.645, 3e-7);
  // Empty reliability reads as a zero deviate, and a refused one keeps the deviate.
  d.setR(std::nullopt);
  EXPECT_EQ(d.ZR(), 0.0f);
  d.setR(0.9);
  EXPECT_NEAR(d.ZR(), -1.282, 3e-7);
  // R = 1 is out of range, so R keeps 0.9 and the deviate stays at about −1.282.
  EXPECT_NE(ErrorNumber([&] { d.setR(1.0); }), 0);
  EXPECT_NEAR(d.ZR(), -1.282, 3e-7);
}

TEST(AASHTO, EmptyTemperatureIsTheDefault) {
  AASHTO d;
  d.setTBB(-5.0);
  EXPECT_EQ(d.TBB(), -5.0);
  // An empty TBB is not kept as empty; it reads back as the default 20.5.
  d.setTBB(std::nullopt);
  EXPECT_EQ(d.TBB(), 20.5);
}

TEST(AASHTOLayer, RefusedValues) {
  // Each case changes one field of a third layer, first in the LayerData given to Insert and then
  // through the setter of a layer already inserted.
  struct Case {
    const char* what;
    std::function<void(LayerData&)> change;
    std::function<void(AASHTOLayer&)> set;
    const char* text;  // empty when accepted
  };
  // Limits probed: m from 0 to 1, Poisson up to 0.5, FrEau 0 allowed but 1.2 refused, MVsec,
  // Cvalue, FMR, H and MRMax above 0, and aMax, aMin and MRMin not negative. MRMin above MRMax and
  // a negative K1 pass unchecked.
  const Case cases[] = {
      {"m = 1", [](LayerData& l) { l.m = 1; }, [](AASHTOLayer& l) { l.setm(1); }, ""},
      {"m = 1.01", [](LayerData& l) { l.m = 1.01f; }, [](AASHTOLayer& l) { l.setm(1.01f); },
       "Paramètre matériau invalide:  m(3) = 1.01"},
      {"m < 0", [](LayerData& l) { l.m = -0.5f; }, [](AASHTOLayer& l) { l.setm(-0.5f); },
       "Paramètre matériau invalide:  m(3) = -0.5"},
      {"Poisson 0.5", [](LayerData& l) { l.Poisson = 0.5f; }, [](AASHTOLayer& l) { l.setPoisson(0.5f); }, ""},
      {"Poisson 0.51", [](LayerData& l) { l.Poisson = 0.51f; }, [](AASHTOLayer& l) { l.setPoisson(0.51f); },
       "Paramètre matériau invalide:  Poisson(3) = 0.51"},
      {"FrEau 0", [](LayerData& l) { l.FrEau = 0; }, [](AASHTOLayer& l) { l.setFrEau(0); }, ""},
      {"FrEau 1.2", [](LayerData& l) { l.FrEau = 1.2f; }, [](AASHTOLayer& l) { l.setFrEau(1.2f); },
       "Paramètre matériau invalide:  FrEau(3) = 1.2"},
      {"MVsec 0", [](LayerData& l) { l.MVsec = 0; }, [](AASHTOLayer& l) { l.setMVsec(0); },
       "Paramètre matériau invalide:  MVsec(3) = 0"},
      {"aMax 0", [](LayerData& l) { l.aMax = 0; }, [](AASHTOLayer& l) { l.setaMax(0); }, ""},
      {"aMax < 0", [](LayerData& l) { l.aMax = -0.1f; }, [](AASHTOLayer& l) { l.setaMax(-0.1f); },
       "Paramètre matériau invalide:  aMax(3) = -0.1"},
      {"aMin < 0", [](LayerData& l) { l.aMin = -0.1f; }, [](AASHTOLayer& l) { l.setaMin(-0.1f); },
       "Paramètre matériau invalide:  aMin(3) = -0.1"},
      {"Cvalue 0", [](LayerData& l) { l.Cvalue = 0; }, [](AASHTOLayer& l) { l.setCvalue(0); },
       "Paramètre matériau invalide:  Cvalue(3) = 0"},
      {"FMR 0", [](LayerData& l) { l.FMR = 0; }, [](AASHTOLayer& l) { l.setFMR(0); },
       "Paramètre matériau invalide:  FMR(3) = 0"},
      {"H 0", [](LayerData& l) { l.H = 0; }, [](AASHTOLayer& l) { l.setH(0); },
       "Paramètre matériau invalide:  H(3) = 0"},
      {"MRMax 0", [](LayerData& l) { l.MRMax = 0; }, [](AASHTOLayer& l) { l.setMRMax(0); },
       "Paramètre matériau invalide:  MrMax(3) = 0"},
      {"MRMin < 0", [](LayerData& l) { l.MRMin = -1; }, [](AASHTOLayer& l) { l.setMRMin(-1); },
       "Paramètre matériau invalide:  MrMin(3) = -1"},
      {"MRMin above MRMax", [](LayerData& l) { l.MRMin = 1e6; }, [](AASHTOLayer& l) { l.setMRMin(1e6); }, ""},
      {"unchecked K1", [](LayerData& l) { l.K1 = -7; }, [](AASHTOLayer& l) { l.setK1(-7); }, ""},
      // A checked field refuses what is no number with its own error.
      {"H infinite", [](LayerData& l) { l.H = INFINITY; }, [](AASHTOLayer& l) { l.setH(INFINITY); },
       "Paramètre matériau invalide:  H(3) = Infinity"},
      {"MRMax infinite", [](LayerData& l) { l.MRMax = INFINITY; }, [](AASHTOLayer& l) { l.setMRMax(INFINITY); },
       "Paramètre matériau invalide:  MrMax(3) = Infinity"},
      {"Cvalue infinite", [](LayerData& l) { l.Cvalue = INFINITY; }, [](AASHTOLayer& l) { l.setCvalue(INFINITY); },
       "Paramètre matériau invalide:  Cvalue(3) = Infinity"},
      {"FMR undefined", [](LayerData& l) { l.FMR = NAN; }, [](AASHTOLayer& l) { l.setFMR(NAN); },
       "Paramètre matériau invalide:  FMR(3) = NaN"},
      {"aMax infinite", [](LayerData& l) { l.aMax = INFINITY; }, [](AASHTOLayer& l) { l.setaMax(INFINITY); },
       "Paramètre matériau invalide:  aMax(3) = Infinity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty description marks a value that must be accepted.
    const bool accepted = std::string(c.text).empty();

    // Through the insertion of a third layer.
    AASHTO d;
    // Layers 1 and 2 exist so that the layer under test takes key 3, the number every description
    // shows in parentheses.
    InsertAll(d, {Named("A", amcRevetementSouple), Named("B")});
    LayerData l = Named("C");
    c.change(l);
    if (accepted) {
      // For an accepted value only the insertion is checked; the direct setter is not tried.
      Insert(d, 3, l);
      EXPECT_EQ(d.NbLayers(), 3);
      continue;
    }
    // As RefusedLayerInsertsNothing checks, the refused layer is not added, so the layer inserted
    // next takes key 3 at the end of the stack.
    const base::Error e = Caught([&] { Insert(d, 3, l); });
    // Range errors of a layer carry this number, apart from the one used for the design's own
    // inputs.
    EXPECT_EQ(e.Number(), base::kComponentBase + 1024);
    EXPECT_EQ(e.Source(), "Flexura");
    EXPECT_EQ(e.Description(), c.text);

    // Directly on an existing layer, which keeps its value.
    Insert(d, 3, Named("C"));
    // The stored layer came from this same data, so its fields are the values every refused setter
    // must leave.
    const LayerData before = Named("C");
    // The setter acts on the layer the design holds, reached through d.Layer(3).
    const base::Error e2 = Caught([&] { c.set(d.Layer(3)); });
    EXPECT_EQ(e2.Description(), c.text);
    const AASHTOLayer& layer = d.Layer(3);
    // All fields are compared, not only the one being set, so a refused call is seen to change
    // nothing at all.
    EXPECT_EQ(layer.m(), before.m);
    EXPECT_EQ(layer.Poisson(), before.Poisson);
    EXPECT_EQ(layer.FrEau(), before.FrEau);
    EXPECT_EQ(layer.MVsec(), before.MVsec);
    EXPECT_EQ(layer.aMax(), before.aMax);
    EXPECT_EQ(layer.aMin(), before.aMin);
    EXPECT_EQ(layer.Cvalue(), before.Cvalue);
    EXPECT_EQ(layer.FMR(), before.FMR);
    EXPECT_EQ(layer.H(), before.H);
    EXPECT_EQ(layer.MRMax(), before.MRMax);
    EXPECT_EQ(layer.MRMin(), before.MRMin);
  }
}

TEST(AASHTOLayer, FieldsWithoutARangeRefuseValuesThatAreNotFinite) {
  // Unchecked, an infinite K2 or Kb ends in an infinite bulk stress or an undefined
  // modulus reported as a successful design.
  struct Field {
    const char* what;
    std::function<void(LayerData&, float)> change;
    std::function<void(AASHTOLayer&, float)> set;
    std::function<float(const AASHTOLayer&)> get;
  };
// FIELD(K1), for example, expands to the name "K1", a lambda writing LayerData::K1, one calling
// setK1 and one reading K1().
#define FIELD(Name) \
  {#Name, [](LayerData& l, float v) { l.Name = v; }, [](AASHTOLayer& l, float v) { l.set##Name(v); }, \
   [](const AASHTOLayer& l) { return l.Name(); }}
  // Ten fields, each tried with NaN, +infinity and −infinity: 30 cases in all.
  const Field fields[] = {FIELD(FAS), FIELD(K0), FIELD(K1), FIELD(K2),       FIELD(K3),
                          FIELD(K4),  FIELD(Ka), FIELD(Kb), FIELD(PrEffect), FIELD(Rcp)};
#undef FIELD
  for (const Field& f : fields) {
    for (float bad : {NAN, INFINITY, -INFINITY}) {
      SCOPED_TRACE(testing::Message() << f.what << " = " << bad);
      AASHTO d;
      InsertAll(d, {Named("A", amcRevetementSouple), Named("B")});
      LayerData l = Named("C");
      f.change(l, bad);
      // The refused insertion raises errInvalidArgument, not the range error, and adds no layer.
      const base::Error e = Caught([&] { Insert(d, 3, l); });
      EXPECT_EQ(e.Number(), base::errInvalidArgument);
      EXPECT_EQ(e.Source(), "Flexura");
      EXPECT_EQ(d.NbLayers(), 2);

      // The same value is then tried through the setter of layer 2, which must keep what it held.
      const float before = f.get(d.Layer(2));
      EXPECT_EQ(Caught([&] { f.set(d.Layer(2), bad); }).Number(), base::errInvalidArgument);
      EXPECT_EQ(f.get(d.Layer(2)), before);
    }
  }
}

TEST(AASHTOLayer, DerivedBoundsOfTheAnalysisModulus) {
  AASHTO d;
  LayerData l;
  l.Cvalue = 0.5f;
  l.FMR = 1.5f;
  l.MRMax = 1000;
  l.MRMin = 20;
  Insert(d, 1, l);
  AASHTOLayer& layer = d.Layer(1);
  // EMax and EMin are the modulus bounds divided by Cvalue, and FMR_Cvalue is FMR divided by
  // Cvalue: 1000 / 0.5 = 2000, 20 / 0.5 = 40 and 1.5 / 0.5 = 3.
  EXPECT_EQ(layer.EMax(), 2000);
  EXPECT_EQ(layer.EMin(), 40);
  EXPECT_EQ(layer.FMR_Cvalue(), 3.0f);
  // A quotient beyond the double range reads as the largest double, or raises for EMin.
  layer.setCvalue(1e-30f);
  layer.setMRMax(1e300);
  layer.setMRMin(1e300);
  EXPECT_EQ(layer.EMax(), 1.79769313486231E+308);
  EXPECT_EQ(ErrorNumber([&] { layer.EMin(); }), base::errOverflow);
}

TEST(AASHTO, LayerKeys) {
  AASHTO d;
  InsertAll(d, {Named("A", amcRevetementSouple), Named("B"), Named("C")});
  EXPECT_EQ(Materials(d), (std::vector<std::string>{"A", "B", "C"}));

  // Inserting at a key already in use pushes the layer there, and all below it, down one key: A,
  // B, C becomes A, N, B, C.
  Insert(d, 2, Named("N"));
  EXPECT_EQ(d.NbLayers(), 4);
  EXPECT_EQ(Materials(d), (std::vector<std::string>{"A", "N", "B", "C"}));
  // The keys that exist are 1 to NbLayers; 0 and anything past the count do not.
  EXPECT_TRUE(d.LayerExists(4));
  EXPECT_FALSE(d.LayerExists(5));
  EXPECT_FALSE(d.LayerExists(0));

  // Deleting closes the gap: B and C move back to keys 2 and 3.
  d.LayerDelete(2);
  EXPECT_EQ(d.NbLayers(), 3);
  EXPECT_EQ(Materials(d), (std::vector<std::string>{"A", "B", "C"}));
  d.LayerDelete(3);
  EXPECT_EQ(Materials(d), (std::vector<std::string>{"A", "B"}));
  // With only two layers left, key 3 is the end of the stack.
  Insert(d, 3, Named("D"));
  EXPECT_EQ(Materials(d), (std::vector<std::string>{"A", "B", "D"}));

  // A moved layer answers to its new key, in its messages too.
  Insert(d, 1, Named("T", amcRevetementSouple));
  // T went in at key 1, giving T, A, B, D, so D now answers to key 4 and its message names 4.
  EXPECT_EQ(Caught([&] { d.Layer(4).setH(0); }).Description(),
            "Paramètre matériau invalide:  H(4) = 0");
  // Deleting A leaves T, B, D: D moves to key 3 and B, back at key 2, reports 2; m = 2 is above
  // its limit of 1.
  d.LayerDelete(2);
  EXPECT_EQ(Materials(d), (std::vector<std::string>{"T", "B", "D"}));
  EXPECT_EQ(Caught([&] { d.Layer(2).setm(2); }).Description(),
            "Paramètre matériau invalide:  m(2) = 2");
}

TEST(AASHTO, LayerKeyErrors) {
  AASHTO d;
  InsertAll(d, {Named("A", amcRevetementSouple), Named("B"), Named("C")});
  struct Case {
    const char* what;
    std::function<void()> call;
    std::int32_t number;
    const char* source;
    const char* text;
  };
  // With three layers, a layer can be inserted at keys 1 to 4, but not at 0, at a negative key or
  // at 5. These errors name Flexura.AASHTO as the source, not Flexura. Reading a missing key
  // raises errInvalidArgument with a generic text.
  const Case cases[] = {
      {"insert at 0", [&] { Insert(d, 0, Named("X")); }, base::kComponentBase + 513, "Flexura.AASHTO",
       "Numéro de couche invalide: Couche 0"},
      {"insert at -2", [&] { Insert(d, -2, Named("X")); }, base::kComponentBase + 513, "Flexura.AASHTO",
       "Numéro de couche invalide: Couche -2"},
      // Keys run without gaps: a layer goes at most right below the last one.
      {"insert past the end", [&] { Insert(d, 5, Named("X")); }, base::kComponentBase + 513, "Flexura.AASHTO",
       "Numéro de couche invalide: Couche 5"},
      {"delete a missing key", [&] { d.LayerDelete(4); }, base::kComponentBase + 512, "Flexura.AASHTO",
       "Cette couche n'existe pas: Couche 4"},
      {"read a missing key", [&] { d.Layer(4); }, base::errInvalidArgument, "Flexura.AASHTO",
       "Invalid procedure call or argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const base::Error e = Caught(c.call);
    EXPECT_EQ(e.Number(), c.number);
    EXPECT_EQ(e.Source(), c.source);
    EXPECT_EQ(e.Description(), c.text);
    // Each failing call leaves the three layers as they were.
    EXPECT_EQ(Materials(d), (std::vector<std::string>{"A", "B", "C"}));
  }
}

TEST(AASHTO, RefusedLayerInsertsNothing) {
  AASHTO d;
  SetInputs(d);
  // These inputs give a successful design, whose SN for layer 2 serves as the reference after the
  // refused insert.
  InsertAll(d, {Asphalt(100), Granular(300, 20, 0.5f, 0.249f, 0.977f, 0.14f), Subgrade()});
  ASSERT_EQ(d.Calculate(), acrSuccess);
  const float sn = d.Layer(2).SN();

  LayerData bad = Granular(200, 15, 0.45f, 0.227f, 0.839f, 0.11f);
  // Poisson 0.6 is above 0.5, so the insert is refused with the range error of a layer.
  bad.Poisson = 0.6f;
  EXPECT_EQ(ErrorNumber([&] { Insert(d, 2, bad); }), base::kComponentBase + 1024);
  EXPECT_EQ(d.NbLayers(), 3);
  EXPECT_EQ(Materials(d), (std::vector<std::string>{"EB-10S", "MG-20", "SOL-CL"}));
  // The stack and its count still agree, so the design goes on as before.
  EXPECT_EQ(d.Calculate(), acrSuccess);
  EXPECT_EQ(d.Layer(2).SN(), sn);

  // With several refused values, the first one in the order of the arguments is reported.
  LayerData twoBad = bad;
  // H = 0 is reported rather than Poisson 0.6, and once aMax is also bad, aMax is reported; so
  // aMax is checked before H, and H before Poisson.
  twoBad.H = 0;
  EXPECT_EQ(Caught([&] { Insert(d, 2, twoBad); }).Description(),
            "Paramètre matériau invalide:  H(2) = 0");
  twoBad.aMax = -1;
  EXPECT_EQ(Caught([&] { Insert(d, 2, twoBad); }).Description(),
            "Paramètre matériau invalide:  aMax(2) = -1");
  EXPECT_EQ(d.NbLayers(), 3);
}

TEST(AASHTO, MissingData) {
  struct Case {
    const char* what;
    std::function<void(AASHTO&)> change;
  };
  // Each case breaks one thing Calculate needs: at least two layers, a flexible surfacing on top,
  // no disabled layer, traffic above zero, and R, DPSI and So set.
  const Case cases[] = {
      {"a single layer", [](AASHTO& d) { d.LayerDelete(3); d.LayerDelete(2); }},
      {"top layer not a flexible surfacing",
       [](AASHTO& d) { d.LayerDelete(1); Insert(d, 1, Named("X", amcNormal)); }},
      {"a disabled layer", [](AASHTO& d) { d.LayerDelete(2); Insert(d, 2, Named("X", amcDesactiver)); }},
      {"no traffic", [](AASHTO& d) { d.setECAS(0.0); }},
      {"traffic empty", [](AASHTO& d) { d.setECAS(std::nullopt); }},
      {"reliability empty", [](AASHTO& d) { d.setR(std::nullopt); }},
      {"serviceability loss empty", [](AASHTO& d) { d.setDPSI(std::nullopt); }},
      {"standard deviation empty", [](AASHTO& d) { d.setSo(std::nullopt); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AASHTO d;
    SetInputs(d);
    InsertAll(d, {Asphalt(100), Granular(300, 20, 0.5f, 0.249f, 0.977f, 0.14f), Subgrade()});
    c.change(d);
    // Called twice to check that the result does not change once it has been returned.
    EXPECT_EQ(d.Calculate(), acrDataMissing);
    EXPECT_EQ(d.Calculate(), acrDataMissing);
  }
}

TEST(AASHTO, SimplePathFromTheThicknessAbove) {
  AASHTO d;
  SetInputs(d, 1e6);
  LayerData top = Named("BB", amcRevetementSouple);  // elastic 300 MPa, a = 0.4 log − 1.8
  top.H = 120;
  top.K1 = 3000;
  // 250 is the thickness of layer 2 and 20 is the factor on the root of its bulk stress, as sn2
  // and mr2 below show; 0.249, 0.977 and 0.14 reappear as Ka, Kb and aMax.
  LayerData base = Granular(250, 20, 0.5f, 0.249f, 0.977f, 0.14f);
  base.m = 0.9f;
  const LayerData soil = Subgrade();
  InsertAll(d, {top, base, soil});
  ASSERT_EQ(d.Calculate(), acrSuccess);

  // The expected layer coefficient: Ka·log10(MR·145.04) − Kb, clamped between aMin and aMax.
  auto coefficient = [](double MR, double Ka, double Kb, double aMax, double aMin) {
    return std::min(std::max(Ka * std::log10(MR * 145.04) - Kb, aMin), aMax);
  };
  // Layer 1: the stress under no cover.
  const AASHTOLayer& l1 = d.Layer(1);
  // Layer 1 has nothing above it: its bulk stress is the 197.5 expected here, and its modulus is
  // its K1 of 3000.
  EXPECT_EQ(l1.Theta(), 197.5);
  EXPECT_EQ(l1.MR(), 3000);
  const double a1 = coefficient(3000, 0.4f, 1.8f, 0.44f, 0);
  EXPECT_NEAR(l1.a(), a1, 1e-6);
  // SN builds up from the top as a·H/25.4 per layer; layer 2 below also multiplies its share by
  // its m of 0.9.
  const double sn1 = 120 / 25.4 * a1;
  EXPECT_NEAR(l1.SN(), sn1, 1e-5);

  // Layer 2: the bulk stress under the asphalt-equivalent thickness of layer 1.
  const AASHTOLayer& l2 = d.Layer(2);
  // The bulk stress on layer 2 depends only on sn1, through the thickness sn1·25.4/0.43.
  const double theta2 = 18016 * std::pow(sn1 * 25.4 / 0.43, -1.149);
  EXPECT_NEAR(l2.Theta(), theta2, 1e-4);
  const double mr2 = 20 * std::sqrt(theta2);
  EXPECT_NEAR(l2.MR(), mr2, 1e-4);
  const double a2 = coefficient(mr2, 0.249f, 0.977f, 0.14f, 0);
  EXPECT_NEAR(l2.a(), a2, 1e-6);
  const double sn2 = sn1 + 250 / 25.4 * a2 * 0.9;
  EXPECT_NEAR(l2.SN(), sn2, 1e-5);

  // Subgrade: no coefficient, so it adds nothing to the structural number.
  const AASHTOLayer& l3 = d.Layer(3);
  EXPECT_EQ(l3.a(), 0.0f);
  EXPECT_EQ(l3.SN(), l2.SN());

  // Allowable traffic on the layer below, none for the subgrade.
  EXPECT_EQ(d.FW18(), 1.0f);
  // The W18 of a layer uses the SN down to that layer and the modulus of the layer below it, with
  // DPSI 1.75 and So 0.45.
  EXPECT_NEAR(l1.W18(), W18Equation(1.75f, d.ZR(), 0.45f, l1.SN(), l2.MR()), 1e-6 * l1.W18());
  EXPECT_NEAR(l2.W18(), W18Equation(1.75f, d.ZR(), 0.45f, l2.SN(), l3.MR()), 1e-6 * l2.W18());
  EXPECT_EQ(l3.W18(), 0.0);
  // W18Valide is expected to hold exactly when W18 is not below 1e6; the subgrade, with a W18 of
  // 0, never qualifies.
  for (std::int16_t k = 1; k <= 3; ++k) EXPECT_EQ(d.Layer(k).W18Valide(), !(d.Layer(k).W18() < 1e6));
  EXPECT_FALSE(l3.W18Valide());
}

TEST(AASHTO, RepeatedCalculateGivesTheSameResults) {
  AASHTO d;
  SetInputs(d);
  InsertAll(d, FiveLayers());
  for (bool mee : {false, true}) {
    SCOPED_TRACE(mee);
    d.setUseMEE(mee);
    // The second run must reproduce every W18 exactly, on both paths, so results do not drift from
    // one call to the next.
    ASSERT_EQ(d.Calculate(), acrSuccess);
    std::vector<double> first;
    for (std::int16_t k = 1; k <= 5; ++k) first.push_back(d.Layer(k).W18());
    EXPECT_EQ(d.Calculate(), acrSuccess);
    for (std::int16_t k = 1; k <= 5; ++k) EXPECT_EQ(d.Layer(k).W18(), first[k - 1]);
  }
}

TEST(AASHTO, EquivalentThicknessPath) {
  std::vector<LayerData> data = FiveLayers();
  // Cvalue 0.5 on layer 1 and 0.8 on layer 3 make Cvalue·E differ from E on those layers.
  data[0].Cvalue = 0.5f;
  data[2].Cvalue = 0.8f;
  AASHTO d;
  SetInputs(d);
  InsertAll(d, data);
  ASSERT_EQ(d.Calculate(), acrSuccess);
  // Moduli of layers 2 and 3 from the empirical path, kept to compare with the
  // equivalent-thickness path.
  const std::vector<double> simpleMR{d.Layer(2).MR(), d.Layer(3).MR()};

  d.setUseMEE(true);
  ASSERT_EQ(d.Calculate(), acrSuccess);
  // The expected stresses and moduli come from EquivalentThicknessStresses on the same stack, with
  // 20.5, the default TBB, as the temperature.
  const MEETable t = EquivalentThicknessStresses(Stack(data), 20.5f, 40, 552, 333, 0.1, 50);
  for (std::int16_t k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    const AASHTOLayer& l = d.Layer(k);
    // Each layer's MR is its Cvalue times the table's modulus, and its stresses are the table's
    // own values.
    EXPECT_DOUBLE_EQ(l.MR(), double{data[k - 1].Cvalue} * t[k - 1]->E);
    EXPECT_EQ(l.Theta(), t[k - 1]->Theta);
    EXPECT_EQ(l.SigmaD(), t[k - 1]->SigmaD);
    EXPECT_EQ(l.SigmaZ(), t[k - 1]->SigmaZ);
    EXPECT_EQ(l.a(), LayerCoefficient(l.MR(), l.Ka(), l.Kb(), l.aMax(), l.aMin()));
  }
  // The asphalt modulus does not depend on the stresses: Cvalue cancels out.
  EXPECT_NEAR(d.Layer(1).MR(), std::pow(10.0, double{4.2f} - double{0.0016f} * 20.5 * 20.5), 1e-3);
  // The granular base does, and its stresses differ from the empirical estimate.
  EXPECT_NE(d.Layer(3).MR(), simpleMR[1]);
  // SN adds each layer's share on the way down, so here the fifth layer's SN exceeds the first's.
  EXPECT_GT(d.Layer(5).SN(), d.Layer(1).SN());
}

TEST(AASHTO, AnalysisThatDoesNotSettleIsAnError) {
  AASHTO d;
  SetInputs(d);
  LayerData soil = Subgrade();
  InsertAll(d, {Asphalt(100), Granular(300, 20, 0.5f, 0.249f, 0.977f, 0.14f), soil});
  ASSERT_EQ(d.Calculate(), acrSuccess);
  // Coefficient, structural number and subgrade modulus from a settled run, kept to show what a
  // failed run leaves.
  const float a2 = d.Layer(2).a();
  const float sn2 = d.Layer(2).SN();
  const double mr3 = d.Layer(3).MR();

  // A soil that swings between its limits under the equivalent-thickness analysis.
  AASHTOLayer& s = d.Layer(3);
  // K1 1e8 with K3 −5, between limits of 10 and 5000, makes the soil's modulus jump from one limit
  // to the other.
  s.setK1(1e8f);
  s.setK3(-5.0f);
  s.setMRMin(10);
  s.setMRMax(5000);
  d.setUseMEE(true);
  // The failure comes back as acrError from Calculate, not as an exception.
  EXPECT_EQ(d.Calculate(), acrError);
  // Moduli and stresses are written, coefficients and structural numbers are not.
  EXPECT_NE(d.Layer(3).MR(), mr3);
  EXPECT_GT(d.Layer(2).SigmaZ(), 0);
  EXPECT_EQ(d.Layer(2).a(), a2);
  EXPECT_EQ(d.Layer(2).SN(), sn2);
  // Reported again while nothing changes.
  EXPECT_EQ(d.Calculate(), acrError);
  EXPECT_EQ(d.Calculate(), acrError);
  // A change to the soil lets it settle.
  d.Layer(3).setK3(-0.3f);
  // With K3 −0.3 and nothing else changed, the next call succeeds, so the earlier error does not
  // persist.
  EXPECT_EQ(d.Calculate(), acrSuccess);
}

TEST(AASHTO, StagedConstruction) {
  AASHTO d;
  SetInputs(d, 2e6);
  InsertAll(d, FiveLayers());
  ASSERT_EQ(d.Calculate(), acrSuccess);
  // Without staged construction, FW18 stays at 1 and W18 is not reduced.
  EXPECT_EQ(d.FW18(), 1.0f);
  const double fullW18 = d.Layer(4).W18();

  // 40 mm of the surface laid after 5 of the 20 years.
  d.setParachevementHBB(40);
  d.setParachevementAnnees(5);
  d.setLifeSpan(20);
  ASSERT_EQ(d.Calculate(), acrSuccess);
  const AASHTOLayer& l4 = d.Layer(4);
  // The SN missing until the last 40 is laid is a1·40/25.4. Traffic before that is 2e6·5/20 = 500
  // 000, and FW18 is 1 minus that over the W18 of the thinner structure.
  const float reduction = static_cast<float>(double{d.Layer(1).a()} * 40 / 25.4);
  const double w18r = W18Equation(1.75f, d.ZR(), 0.45f, static_cast<float>(double{l4.SN()} - reduction),
                                  d.Layer(5).MR());
  const double fw18 = 1 - (2e6 * 5 / 20) / w18r;
  ASSERT_GT(fw18, 0);
  // FW18 is the factor of the last layer treated, the one above the subgrade.
  EXPECT_NEAR(d.FW18(), fw18, 1e-6);
  // The W18 of layer 4 is its single-stage W18 scaled by FW18.
  EXPECT_NEAR(l4.W18(), d.FW18() * fullW18, 1e-6 * fullW18);

  // Traffic before the finishing course that uses up the thinner structure.
  d.setECAS(1e9);
  // 1e9 axle loads before the finishing course exceed what the thinner structure allows, so FW18
  // stops at 0 instead of going negative, and W18 goes to 0 with it.
  ASSERT_EQ(d.Calculate(), acrSuccess);
  EXPECT_EQ(d.FW18(), 0.0f);
  EXPECT_EQ(d.Layer(4).W18(), 0.0);
  EXPECT_FALSE(d.Layer(4).W18Valide());

  // Back to a single stage.
  d.setParachevementHBB(0);
  // HBB 0 turns staged construction off, and FW18 returns to 1.
  d.setECAS(2e6);
  ASSERT_EQ(d.Calculate(), acrSuccess);
  EXPECT_EQ(d.FW18(), 1.0f);
}

// A run-time error of a formula is the design's error result, naming the layer and the
// quantity it stopped at; nothing was marked done, so the next call fails the same way.
TEST(AASHTO, FormulaErrorsAreTheErrorResultNamingTheirLayer) {
  // Fault() holds the error number, the layer the run stopped at (0 in the eleven-layer case) and
  // the quantity being computed.
  struct Case {
    const char* what;
    std::function<void(AASHTO&)> setup;
    std::int32_t number;
    std::int16_t layer;
    const char* quantity;
  };
  // TBB −5 with K3 1.5 fails on layer 1's MR. Eleven layers on the equivalent-thickness path fail
  // with layer 0. LifeSpan 0 under staged construction divides by zero at layer 1's W18.
  // Coefficients near the float limit overflow layer 2's SN.
  const Case cases[] = {
      // (−5)^1.5 in the asphalt model.
      {"negative temperature, fractional exponent",
       [](AASHTO& d) { d.Layer(1).setK3(1.5f); d.setTBB(-5.0); }, base::errInvalidArgument, 1, "MR"},
      // The equivalent-thickness analysis takes at most ten layers.
      {"eleven layers in the stress analysis",
       [](AASHTO& d) {
         // Eight granular layers inserted at key 2 push the base and the subgrade down, giving
         // eleven layers.
         for (int i = 0; i < 8; ++i) Insert(d, 2, Granular(100, 20, 0.5f, 0.249f, 0.977f, 0.14f));
         d.setUseMEE(true);
       },
       base::errSubscript, 0, "MR"},
      {"no design life with staged construction",
       [](AASHTO& d) { d.setParachevementHBB(40); d.setLifeSpan(0); }, base::errDivisionByZero, 1, "W18"},
      // A coefficient far beyond any material's: the structural number is beyond a single.
      {"a structural number beyond a single",
       [](AASHTO& d) { d.Layer(2).setaMax(3.4e38f); d.Layer(2).setaMin(3.4e38f); }, base::errOverflow, 2, "SN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AASHTO d;
    SetInputs(d);
    InsertAll(d, {Asphalt(100), Granular(300, 20, 0.5f, 0.249f, 0.977f, 0.14f), Subgrade()});
    c.setup(d);
    // Both calls must report the same fault.
    for (int call = 0; call < 2; ++call) {
      EXPECT_EQ(d.Calculate(), acrError);
      ASSERT_TRUE(d.Fault().has_value());
      EXPECT_EQ(d.Fault()->number, c.number);
      EXPECT_EQ(d.Fault()->layer, c.layer);
      EXPECT_EQ(d.Fault()->quantity, c.quantity);
    }
  }
}

// The design's results are shown, saved and printed as singles: a modulus or an allowable
// traffic that no single holds is an overflow of the layer and quantity, on either path,
// never a result that reads as valid.
TEST(AASHTO, ResultsBeyondASingleAreTheErrorResult) {
  struct Case {
    const char* what;
    std::function<void(AASHTO&)> setup;
    std::int16_t layer;  // 0: the design calculates
    const char* quantity;
  };
  // Two ordinary designs show the limits are not reached by accident; each other case pushes one
  // modulus or one W18 past the float range, on either path.
  const Case cases[] = {
      {"an ordinary design", [](AASHTO&) {}, 0, ""},
      {"an ordinary design by equivalent thicknesses", [](AASHTO& d) { d.setUseMEE(true); }, 0, ""},
      // 10 MPa at least, times the largest single.
      {"a subgrade's modulus beyond a single", [](AASHTO& d) { d.Layer(3).setFMR(3.4e38f); }, 3, "MR"},
      {"a subgrade's modulus beyond a single by equivalent thicknesses",
       [](AASHTO& d) {
         d.Layer(3).setFMR(3.4e38f);
         d.setUseMEE(true);
       },
       3, "MR"},
      {"a base's modulus beyond a single",
       [](AASHTO& d) {
         // MRMax is raised first so that it does not cap the modulus that a K1 of 3.4e38 produces.
         d.Layer(2).setMRMax(1e40);
         d.Layer(2).setK1(3.4e38f);
       },
       2, "MR"},
      // A subgrade of some 2E+29 MPa: the traffic on it is some 10^70 axles.
      {"a traffic beyond a single over a stiff subgrade",
       [](AASHTO& d) {
         // As for the base, MRMax is raised so the soil's K1 of 1e30 can give a modulus near 1e30.
         d.Layer(3).setMRMax(1e31);
         d.Layer(3).setK1(1e30f);
       },
       2, "W18"},
      // A structural number of some 400 000 under the surfacing.
      {"a traffic beyond a single under a thick structure",
       [](AASHTO& d) {
         // With aMax and aMin equal, the clamp fixes layer 1's coefficient at 1e5 whatever its
         // modulus.
         d.Layer(1).setaMax(1e5f);
         d.Layer(1).setaMin(1e5f);
       },
       1, "W18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AASHTO d;
    SetInputs(d);
    InsertAll(d, {Asphalt(100), Granular(300, 20, 0.5f, 0.249f, 0.977f, 0.14f), Subgrade()});
    c.setup(d);
    for (int call = 0; call < 2; ++call) {
      if (c.layer == 0) {
        EXPECT_EQ(d.Calculate(), acrSuccess);
        EXPECT_FALSE(d.Fault().has_value());
        for (std::int16_t k = 1; k <= 3; ++k) {
          EXPECT_GT(d.Layer(k).MR(), 0.0) << k;
          // 3.4e38 approximates the float limit; every result of an ordinary design stays below
          // it.
          EXPECT_LT(d.Layer(k).MR(), 3.4e38) << k;
          EXPECT_LT(d.Layer(k).W18(), 3.4e38) << k;
        }
        continue;
      }
      EXPECT_EQ(d.Calculate(), acrError);
      ASSERT_TRUE(d.Fault().has_value());
      EXPECT_EQ(d.Fault()->number, base::errOverflow);
      EXPECT_EQ(d.Fault()->layer, c.layer);
      EXPECT_EQ(d.Fault()->quantity, c.quantity);
      // What the layers hold is never beyond a single.
      for (std::int16_t k = 1; k <= 3; ++k) {
        // 3.4028234663852886e38 is the largest float; a failed run may leave any value, but none
        // past it.
        EXPECT_LE(std::fabs(d.Layer(k).MR()), 3.4028234663852886e38) << k;
        EXPECT_LE(std::fabs(d.Layer(k).W18()), 3.4028234663852886e38) << k;
      }
    }
  }
}

TEST(AASHTO, ErrorTextsKeepTheDecimalPointUnderAFrenchLocale) {
  // std::locale::global returns the previous global locale, which is put back at the end.
  const std::locale previous = std::locale::global(std::locale());
  const char* name = std::setlocale(LC_ALL, "fr_FR.utf8");
  // Locale names differ between systems, so both usual spellings are tried before skipping.
  if (name == nullptr) name = std::setlocale(LC_ALL, "fr_FR.UTF-8");
  if (name == nullptr) GTEST_SKIP() << "no French locale installed";
  std::locale::global(std::locale(name));

  // Both errors are raised while the French locale is active, where the decimal separator is a
  // comma.
  AASHTO d;
  const base::Error e = Caught([&] { d.setDPSI(5.01); });
  Insert(d, 1, Named("A", amcRevetementSouple));
  const base::Error e2 = Caught([&] { d.Layer(1).setaMin(-0.25f); });

  // Both the C++ and the C locale are restored; the descriptions compared below were already built
  // under the French one.
  std::locale::global(previous);
  std::setlocale(LC_ALL, "C");
  // 5.01 and −0.25 must still be written with a decimal point.
  EXPECT_EQ(e.Description(), "Paramètre invalide:  DeltaPSI = 5.01");
  EXPECT_EQ(e2.Description(), "Paramètre matériau invalide:  aMin(1) = -0.25");
}
