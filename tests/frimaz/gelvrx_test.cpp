// The frost-protection design object and its layers.

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/error.h"
#include "frimaz/gelvrx.h"
#include "support/raised.h"

using namespace Frimaz;

namespace {

// Component-specific error codes are offset by this base, so the codes in the tables below (1024
// to 1028, 512, 513, 768, 769) are compared as kBase plus the code, while generic numbers such as
// errInvalidArgument and errOverflow are compared as they are.
constexpr std::int32_t kBase = base::kComponentBase;

using testsupport::Catch;
using testsupport::Raised;

// Asphalt, base and subbase (750 mm in all) over a clay soil whose soil factor is 0.8.
void BuildStack(GelVRX& g) {
  // The first three layers lie above the soil and sum to 100 + 200 + 450 = 750 mm; the last layer
  // is the soil, whose factor 0.8 becomes the design's FS.
  g.LayerInsert(1, "EB-10", 100.0f, 0.0f, 0.0f);
  g.LayerInsert(2, "MG-20", 200.0f, 0.0f, 0.0f);
  g.LayerInsert(3, "MG-112", 450.0f, 0.0f, 0.0f);
  g.LayerInsert(4, "Argile", 1000.0f, 0.8f, 0.5f);
}

// With the stack's soil factor, these two inputs complete the data, so Calculate succeeds: HBase
// 857.64624 for IGN 1000, and HRequise = 0.8 × 857.64624 × 0.9 = 617.50531, below the 750 mm the
// layers give.
void SetUpDesign(GelVRX& g) {
  BuildStack(g);
  g.setIGN(1000.0);
  g.setFR(0.9);
}

}  // namespace

// A fresh object has FP 0.85 but not applied, the low-liquidity and homogeneous-soil flags set,
// FR, FS, IGN and IGR empty, and nothing to calculate, so Calculate reports gcrNothing rather than
// missing data.
TEST(GelVRX, NewObjectState) {
  GelVRX g;
  EXPECT_EQ(g.OptIG(), 0);
  EXPECT_EQ(g.FP(), 0.85);
  EXPECT_FALSE(g.chkFP());
  EXPECT_TRUE(g.ILfaible());
  EXPECT_TRUE(g.SolHomogene());
  EXPECT_FALSE(g.FR());
  EXPECT_FALSE(g.FS());
  EXPECT_FALSE(g.IGN());
  EXPECT_FALSE(g.IGR());
  EXPECT_EQ(g.NbLayers(), 0);
  EXPECT_EQ(g.Calculate(), gcrNothing);
}

// Valid values are set first so that each rejected setter can be checked against a known previous
// value, read back as the single it was stored as.
TEST(GelVRX, RejectedInputsRaiseAndKeepThePreviousValue) {
  GelVRX g;
  g.setFP(0.5);
  g.setFR(0.9);
  g.setFS(0.7);
  g.setIGN(1500.0);
  g.setOptIG(1);
  struct Case {
    const char* what;
    std::function<void()> set;
    std::int32_t code;
    const char* description;
    std::function<bool()> unchanged;
  };
  const Case cases[] = {
      {"FP below 0", [&] { g.setFP(-0.1); }, 1024, "Invalid Protection Factor: FP",
       [&] { return g.FP() == static_cast<double>(0.5f); }},
      {"FP above 1", [&] { g.setFP(1.01); }, 1024, "Invalid Protection Factor: FP",
       [&] { return g.FP() == static_cast<double>(0.5f); }},
      {"FR", [&] { g.setFR(-1.0); }, 1025, "Invalid Road Type Factor: FR",
       [&] { return g.FR() == static_cast<double>(0.9f); }},
      {"FS", [&] { g.setFS(-0.01); }, 1026, "Invalid Soil Factor: FS",
       [&] { return g.FS() == static_cast<double>(0.7f); }},
      {"IGN 0", [&] { g.setIGN(0.0); }, 1027, "Invalid Freezing Index",
       [&] { return g.IGN() == 1500.0; }},
      {"IGN negative", [&] { g.setIGN(-10.0); }, 1027, "Invalid Freezing Index",
       [&] { return g.IGN() == 1500.0; }},
      {"OptIG 2", [&] { g.setOptIG(2); }, 1028, "Invalid Freezing Index Selector",
       [&] { return g.OptIG() == 1; }},
      {"OptIG -1", [&] { g.setOptIG(-1); }, 1028, "Invalid Freezing Index Selector",
       [&] { return g.OptIG() == 1; }},
      // What is no number is in no range.
      {"FP undefined", [&] { g.setFP(NAN); }, 1024, "Invalid Protection Factor: FP",
       [&] { return g.FP() == static_cast<double>(0.5f); }},
      {"FR infinite", [&] { g.setFR(INFINITY); }, 1025, "Invalid Road Type Factor: FR",
       [&] { return g.FR() == static_cast<double>(0.9f); }},
      {"FS infinite", [&] { g.setFS(INFINITY); }, 1026, "Invalid Soil Factor: FS",
       [&] { return g.FS() == static_cast<double>(0.7f); }},
      {"IGN infinite", [&] { g.setIGN(INFINITY); }, 1027, "Invalid Freezing Index",
       [&] { return g.IGN() == 1500.0; }},
  };
  // Each setter must raise with the offset code, the object's source and its description, and
  // leave the stored value untouched, including for NaN and infinity, which fail the range checks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Raised r = Catch(c.set);
    EXPECT_EQ(r.number, kBase + c.code);
    EXPECT_EQ(r.source, "Frimaz.GelVRX");
    EXPECT_EQ(r.description, c.description);
    EXPECT_TRUE(c.unchanged());
  }
  // Limits and empty values are accepted; numbers are stored as singles.
  EXPECT_NO_THROW(g.setFP(0.0));
  // The range bounds themselves are inclusive: FP accepts exactly 0 and 1, and FR and FS accept 0.
  EXPECT_NO_THROW(g.setFP(1.0));
  EXPECT_NO_THROW(g.setFP(std::nullopt));
  EXPECT_NO_THROW(g.setFR(0.0));
  EXPECT_NO_THROW(g.setFS(0.0));
  // Emptying IGN also leaves IGR empty, since the reference index is derived from it.
  EXPECT_NO_THROW(g.setIGN(std::nullopt));
  EXPECT_FALSE(g.IGR());
  // 0.95 is stored as a single, so it reads back as 0.95f widened to double, not as the double
  // 0.95.
  g.setFR(0.95);
  EXPECT_EQ(*g.FR(), static_cast<double>(0.95f));
}

// With two layers, insertion keys run from 1 to 3; 0 and 4 are rejected before anything is added.
// Errors about a layer's own values come from the layer class and name the key it would take.
TEST(GelVRX, LayerInsertAndDeleteErrors) {
  GelVRX g;
  g.LayerInsert(1, "EB-10", 100.0f, 0.0f, 0.0f);
  g.LayerInsert(2, "Argile", 1000.0f, 0.8f, 0.2f);

  struct Case {
    const char* what;
    std::function<void()> call;
    std::int32_t number;
    const char* source;
    const char* description;
  };
  // The liquidity index has no dedicated code: only a non-finite value is refused, with the
  // generic invalid-argument error.
  const Case cases[] = {
      {"key 0", [&] { g.LayerInsert(0, "X", 10.0f, 0.0f, 0.0f); }, kBase + 513,
       "Frimaz.GelVRX", "Invalid Layer Index: Layer"},
      {"key past the end", [&] { g.LayerInsert(4, "X", 10.0f, 0.0f, 0.0f); }, kBase + 513,
       "Frimaz.GelVRX", "Invalid Layer Index: Layer"},
      {"thickness 0", [&] { g.LayerInsert(2, "X", 0.0f, 0.0f, 0.0f); }, kBase + 768,
       "Frimaz.GelVRX.GelVRXLayer", "Invalid Layer Thickness: Layer 2"},
      {"negative soil factor", [&] { g.LayerInsert(3, "X", 10.0f, -0.5f, 0.0f); },
       kBase + 769, "Frimaz.GelVRX.GelVRXLayer", "Invalid Layer Soil Factor: Layer 3"},
      {"infinite thickness", [&] { g.LayerInsert(3, "X", INFINITY, 0.0f, 0.0f); }, kBase + 768,
       "Frimaz.GelVRX.GelVRXLayer", "Invalid Layer Thickness: Layer 3"},
      {"undefined soil factor", [&] { g.LayerInsert(3, "X", 10.0f, NAN, 0.0f); }, kBase + 769,
       "Frimaz.GelVRX.GelVRXLayer", "Invalid Layer Soil Factor: Layer 3"},
      {"infinite liquidity index", [&] { g.LayerInsert(3, "X", 10.0f, 0.0f, INFINITY); },
       base::errInvalidArgument, "Frimaz.GelVRX.GelVRXLayer", "Invalid procedure call or argument"},
      {"delete a missing key", [&] { g.LayerDelete(3); }, kBase + 512, "Frimaz.GelVRX",
       "Layer does not exist: Layer"},
      {"layer of a missing key", [&] { g.Layer(3); }, base::errInvalidArgument,
       "Frimaz.GelVRX", "Invalid procedure call or argument"},
  };
  // Every rejected call must leave both layers in place and add no third one, so validation
  // happens before the stack changes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Raised r = Catch(c.call);
    EXPECT_EQ(r.number, c.number);
    EXPECT_EQ(r.source, c.source);
    EXPECT_EQ(r.description, c.description);
    // Nothing was added or removed.
    EXPECT_EQ(g.NbLayers(), 2);
    EXPECT_FALSE(g.LayerExists(3));
    EXPECT_EQ(g.Layer(1).Material(), "EB-10");
    EXPECT_EQ(g.Layer(2).Material(), "Argile");
  }
}

// A rejected layer setter keeps the old value; a soil factor of 0 and a negative liquidity index
// are accepted.
TEST(GelVRX, LayerValuesChecked) {
  GelVRX g;
  BuildStack(g);
  auto& l = g.Layer(3);
  const Raised h = Catch([&] { l.setH(-5.0f); });
  EXPECT_EQ(h.number, kBase + 768);
  EXPECT_EQ(h.description, "Invalid Layer Thickness: Layer 3");
  EXPECT_EQ(Catch([&] { l.setFS(-1.0f); }).description, "Invalid Layer Soil Factor: Layer 3");
  EXPECT_EQ(l.H(), 450.0f);
  EXPECT_EQ(l.FS(), 0.0f);
  EXPECT_NO_THROW(l.setFS(0.0f));
  EXPECT_NO_THROW(l.setIL(-3.0f));
  EXPECT_EQ(l.IL(), -3.0f);
  EXPECT_EQ(Catch([&] { l.setIL(NAN); }).number, base::errInvalidArgument);
  EXPECT_EQ(Catch([&] { l.setH(INFINITY); }).number, kBase + 768);
  EXPECT_EQ(Catch([&] { l.setFS(INFINITY); }).number, kBase + 769);
  EXPECT_EQ(l.IL(), -3.0f);
  EXPECT_EQ(l.H(), 450.0f);
  EXPECT_EQ(l.FS(), 0.0f);
}

// Inserting at key 2 pushes B and C to keys 3 and 4, and an error raised afterwards by C reports
// key 4, so a layer reports its current position.
TEST(GelVRX, KeysShiftOnInsertAndCloseOnDelete) {
  GelVRX g;
  g.LayerInsert(1, "A", 10.0f, 0.0f, 0.0f);
  g.LayerInsert(2, "B", 20.0f, 0.0f, 0.0f);
  g.LayerInsert(3, "C", 30.0f, 0.0f, 0.0f);
  g.LayerInsert(2, "N", 15.0f, 0.0f, 0.0f);
  ASSERT_EQ(g.NbLayers(), 4);
  const char* order[] = {"A", "N", "B", "C"};
  for (std::int16_t k = 1; k <= 4; ++k) EXPECT_EQ(g.Layer(k).Material(), order[k - 1]);
  // A renumbered layer reports its new key.
  EXPECT_EQ(Catch([&] { g.Layer(4).setH(0.0f); }).description,
            "Invalid Layer Thickness: Layer 4");

  // Deleting key 2 closes the gap: B and C move back to 2 and 3, and key 4 no longer exists.
  g.LayerDelete(2);
  ASSERT_EQ(g.NbLayers(), 3);
  EXPECT_EQ(g.Layer(2).Material(), "B");
  EXPECT_EQ(g.Layer(3).Material(), "C");
  EXPECT_FALSE(g.LayerExists(4));
  EXPECT_EQ(Catch([&] { g.Layer(3).setFS(-1.0f); }).description,
            "Invalid Layer Soil Factor: Layer 3");
}

// Traced: IGN 1000 gives HBase 857.64624 and IGR 1363; FS 0.8 × HBase × FR 0.9 = 617.505 ≤ 750, so
// the total is valid. HTransit 1.8 comes from the table for IGN 1000 and FR 0.9.
TEST(GelVRX, ThicknessOfALayeredStructure) {
  GelVRX g;
  SetUpDesign(g);
  EXPECT_EQ(*g.FS(), static_cast<double>(0.8f));  // taken from the soil layer
  ASSERT_EQ(g.Calculate(), gcrSuccess);
  EXPECT_TRUE(g.ILfaible());
  EXPECT_FLOAT_EQ(g.HBase(), 857.64624f);
  EXPECT_EQ(*g.IGR(), 1363.0);
  EXPECT_FLOAT_EQ(g.HRequise(), 617.50531f);
  EXPECT_EQ(g.HTotale(), 750.0f);  // the soil's own thickness does not count
  EXPECT_FLOAT_EQ(g.HTransit(), 1.8f);
  EXPECT_TRUE(g.HTotaleValide());

  // The protection factor lowers the requirement only when it is applied.
  g.setFP(0.5);
  // Setting FP alone changes nothing until chkFP asks for it; then 617.505 × 0.5 is required.
  ASSERT_EQ(g.Calculate(), gcrSuccess);
  EXPECT_FLOAT_EQ(g.HRequise(), 617.50531f);
  g.setchkFP(true);
  ASSERT_EQ(g.Calculate(), gcrSuccess);
  EXPECT_FLOAT_EQ(g.HRequise(), 617.50531f * 0.5f);

  // A harsher winter on a major road asks for more than the layers give.
  g.setchkFP(false);
  // IGN 2000 and FR 1.0 require 0.8 × 975.197 = 780.16 mm, more than the 750 available, and the
  // transition depth rises to 2.5.
  g.setIGN(2000.0);
  g.setFR(1.0);
  ASSERT_EQ(g.Calculate(), gcrSuccess);
  EXPECT_FLOAT_EQ(g.HRequise(), 0.8f * 975.19702f);
  EXPECT_FLOAT_EQ(g.HTransit(), 2.5f);
  EXPECT_FALSE(g.HTotaleValide());

  // Thickening the subbase makes the structure sufficient again.
  g.Layer(3).setH(600.0f);
  // A 600 mm subbase gives 100 + 200 + 600 = 900 mm, enough for 780.16.
  ASSERT_EQ(g.Calculate(), gcrSuccess);
  EXPECT_EQ(g.HTotale(), 900.0f);
  EXPECT_TRUE(g.HTotaleValide());
}

// OptIG 1 computes the base thickness from IGR 1363 (910.166), yet the requirement stays 617.505,
// so the requirement does not use that base.
TEST(GelVRX, ReferenceIndexChangesTheBaseButNotTheRequirement) {
  GelVRX g;
  SetUpDesign(g);
  ASSERT_EQ(g.Calculate(), gcrSuccess);
  const float required = g.HRequise();
  g.setOptIG(1);
  ASSERT_EQ(g.Calculate(), gcrSuccess);
  EXPECT_FLOAT_EQ(g.HBase(), 910.16626f);
  EXPECT_EQ(g.HRequise(), required);
}

// On non-homogeneous soil the requirement is the transition depth in mm, 1.8 m = 1800, which the
// 750 mm stack does not reach.
TEST(GelVRX, HeterogeneousSoilRequiresTheTransitionDepth) {
  GelVRX g;
  SetUpDesign(g);
  g.setSolHomogene(false);
  ASSERT_EQ(g.Calculate(), gcrSuccess);
  EXPECT_EQ(g.HRequise(), 1800.0f);
  EXPECT_FALSE(g.HTotaleValide());
}

// Calculate reports gcrNothing when no input changed since the last calculation and keeps the
// verdict it had.
TEST(GelVRX, RecalculationFlags) {
  GelVRX g;
  SetUpDesign(g);
  ASSERT_EQ(g.Calculate(), gcrSuccess);
  // Nothing changed: nothing to report, and the verdict stays.
  EXPECT_EQ(g.Calculate(), gcrNothing);
  EXPECT_TRUE(g.HTotaleValide());

  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"layer thickness", [&] { g.Layer(2).setH(250.0f); }},
      {"layer liquidity index", [&] { g.Layer(1).setIL(0.1f); }},
      {"freezing index", [&] { g.setIGN(1100.0); }},
      {"road factor", [&] { g.setFR(0.95); }},
      {"homogeneous soil", [&] { g.setSolHomogene(true); }},
      {"liquidity flag", [&] { g.setILfaible(true); }},
      {"index selector", [&] { g.setOptIG(0); }},
      {"layer inserted", [&] { g.LayerInsert(1, "Enrobé", 50.0f, 0.0f, 0.0f); }},
      {"layer deleted", [&] { g.LayerDelete(1); }},
  };
  // The changes accumulate on one design: each one marks it pending, and Calculate then succeeds
  // once and reports nothing the second time. Layer 2 at 250 mm gives 100 + 250 + 450 = 800, and
  // the inserted layer is deleted again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(g.Calculate(), gcrSuccess);
    EXPECT_EQ(g.Calculate(), gcrNothing);
  }
  EXPECT_EQ(g.HTotale(), 800.0f);
}

TEST(GelVRX, MethodNotApplicable) {
  struct Case {
    const char* what;
    std::function<void(GelVRX&)> change;
    bool applicable;
    bool ilFaible;
  };
  const Case cases[] = {
      {"soil factor above the soil", [](GelVRX& g) { g.Layer(2).setFS(0.1f); }, false, true},
      {"soil factor of the soil alone", [](GelVRX& g) { g.Layer(4).setFS(1.0f); }, true, true},
      {"high liquidity index of the soil", [](GelVRX& g) { g.Layer(4).setIL(0.9f); }, false,
       false},
      {"high liquidity index above the soil", [](GelVRX& g) { g.Layer(1).setIL(1.2f); },
       false, false},
      {"liquidity index just below", [](GelVRX& g) { g.Layer(4).setIL(0.89f); }, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GelVRX g;
    SetUpDesign(g);
    ASSERT_EQ(g.Calculate(), gcrSuccess);
    c.change(g);
    EXPECT_EQ(g.HasILfort(), !c.ilFaible);
    EXPECT_EQ(g.Calculate(), c.applicable ? gcrSuccess : gcrMethodNotApplicable);
    EXPECT_EQ(g.ILfaible(), c.ilFaible);
  }
}

// An inapplicable stack leaves every previous result in place, HTotale included, and the same
// verdict repeats while the changes stay pending.
TEST(GelVRX, NotApplicableLeavesResultsAndKeepsChangesPending) {
  GelVRX g;
  SetUpDesign(g);
  ASSERT_EQ(g.Calculate(), gcrSuccess);
  const float base = g.HBase();
  const float required = g.HRequise();

  g.Layer(2).setFS(0.3f);
  EXPECT_TRUE(g.FSExistsOverSoil());
  g.setIGN(2000.0);
  g.Layer(3).setH(900.0f);
  EXPECT_EQ(g.Calculate(), gcrMethodNotApplicable);
  EXPECT_EQ(g.HBase(), base);
  EXPECT_EQ(g.HRequise(), required);
  EXPECT_EQ(g.HTotale(), 750.0f);
  EXPECT_EQ(g.Calculate(), gcrMethodNotApplicable);

  // Once the stack is admissible again the freezing index set meanwhile is used.
  g.Layer(2).setFS(0.0f);
  // The pending inputs are all used at once: IGN 2000 gives HBase 975.197, HRequise 0.8 × 975.197
  // × 0.9 = 702.18, and the 900 mm subbase makes 100 + 200 + 900 = 1200.
  ASSERT_EQ(g.Calculate(), gcrSuccess);
  EXPECT_FLOAT_EQ(g.HBase(), 975.19702f);
  EXPECT_FLOAT_EQ(g.HRequise(), 0.8f * 975.19702f * 0.9f);
  EXPECT_EQ(g.HTotale(), 1200.0f);
  EXPECT_TRUE(g.HTotaleValide());
}

TEST(GelVRX, MissingDataIsReportedUntilGiven) {
  struct Case {
    const char* what;
    std::function<void(GelVRX&)> remove;
    std::function<void(GelVRX&)> restore;
  };
  const Case cases[] = {
      {"freezing index", [](GelVRX& g) { g.setIGN(std::nullopt); },
       [](GelVRX& g) { g.setIGN(1000.0); }},
      {"road factor", [](GelVRX& g) { g.setFR(std::nullopt); },
       [](GelVRX& g) { g.setFR(0.9); }},
      {"protection factor", [](GelVRX& g) { g.setFP(std::nullopt); },
       [](GelVRX& g) { g.setFP(0.85); }},
      {"soil factor", [](GelVRX& g) { g.setFS(std::nullopt); },
       [](GelVRX& g) { g.setFS(0.8); }},
      {"layers above the soil",
       [](GelVRX& g) {
         // Deleting key 1 three times removes every layer above the soil, since the keys close up
         // after each deletion.
         g.LayerDelete(1);
         g.LayerDelete(1);
         g.LayerDelete(1);
       },
       [](GelVRX& g) { g.LayerInsert(1, "MG-20", 750.0f, 0.0f, 0.0f); }},
  };
  // Each case starts from a calculated design; the missing input is reported on every call, not
  // only the first, and restoring it gives back the same results.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GelVRX g;
    SetUpDesign(g);
    ASSERT_EQ(g.Calculate(), gcrSuccess);
    c.remove(g);
    EXPECT_EQ(g.Calculate(), gcrDataMissing);
    EXPECT_EQ(g.Calculate(), gcrDataMissing);
    c.restore(g);
    EXPECT_EQ(g.Calculate(), gcrSuccess);
    EXPECT_FLOAT_EQ(g.HRequise(), 617.50531f);
    EXPECT_EQ(g.HTotale(), 750.0f);
  }
}

// The transition depth needs only the freezing index and the road factor: it is renewed
// even when the required thickness lacks data, and kept while either is missing.
TEST(GelVRX, TransitionDepthWhenTheOtherInputsAreMissing) {
  // FS missing still lets the transition depth be computed, 1.8 for IGN 1000 and FR 0.9.
  GelVRX g;
  SetUpDesign(g);
  g.setFS(std::nullopt);
  EXPECT_EQ(g.Calculate(), gcrDataMissing);
  EXPECT_FLOAT_EQ(g.HTransit(), 1.8f);

  // Without FR the depth keeps its old value even though IGN changed; once FR is back, IGN 2000
  // gives 2.5.
  g.setFR(std::nullopt);
  g.setIGN(2000.0);
  EXPECT_EQ(g.Calculate(), gcrDataMissing);
  EXPECT_FLOAT_EQ(g.HTransit(), 1.8f);

  g.setFR(1.0);
  EXPECT_EQ(g.Calculate(), gcrDataMissing);
  EXPECT_FLOAT_EQ(g.HTransit(), 2.5f);
}

// With the soil alone, the total above it is set to 0 although the calculation reports missing
// data.
TEST(GelVRX, SoilAloneHasNoThicknessAboveIt) {
  GelVRX g;
  SetUpDesign(g);
  ASSERT_EQ(g.Calculate(), gcrSuccess);
  ASSERT_EQ(g.HTotale(), 750.0f);
  for (int i = 0; i < 3; ++i) g.LayerDelete(1);
  EXPECT_EQ(g.Calculate(), gcrDataMissing);
  EXPECT_EQ(g.HTotale(), 0.0f);
}

// The design's FS follows the last layer, the soil.
TEST(GelVRX, SoilFactorFollowsTheSoilLayer) {
  GelVRX g;
  g.LayerInsert(1, "Argile", 1000.0f, 0.8f, 0.0f);
  EXPECT_EQ(*g.FS(), static_cast<double>(0.8f));
  // A layer above the soil leaves the soil factor alone.
  g.LayerInsert(1, "MG-20", 300.0f, 0.0f, 0.0f);
  EXPECT_EQ(*g.FS(), static_cast<double>(0.8f));
  // A value set by hand stays while the soil's material stays, whatever its letter case.
  g.setFS(0.6);
  g.LayerInsert(2, "MG-112", 400.0f, 0.0f, 0.0f);
  g.LayerInsert(4, "ARGILE", 1000.0f, 0.9f, 0.0f);
  EXPECT_EQ(*g.FS(), static_cast<double>(0.6f));
  // A soil of another material brings its own factor.
  g.LayerInsert(5, "Silt", 1000.0f, 1.0f, 0.0f);
  // 1.0 is exact as a single, so it compares equal to the double 1.0.
  EXPECT_EQ(*g.FS(), 1.0);
  // Removing the soil makes the layer above it the soil.
  g.LayerDelete(5);
  // After Silt is deleted, ARGILE becomes the soil; its material differs from the previous soil's,
  // so its own factor 0.9 is taken.
  EXPECT_EQ(*g.FS(), static_cast<double>(0.9f));
}

// Deleting the only layer empties FS, and inserting a soil again restores its factor.
TEST(GelVRX, SoilFactorComesBackWhenTheOnlyLayerIsReplaced) {
  GelVRX g;
  g.LayerInsert(1, "Argile", 1000.0f, 0.8f, 0.0f);
  g.LayerDelete(1);
  EXPECT_FALSE(g.FS());
  g.LayerInsert(1, "Argile", 1000.0f, 0.8f, 0.0f);
  ASSERT_TRUE(g.FS());
  EXPECT_EQ(*g.FS(), static_cast<double>(0.8f));
}

// A formula that cannot be computed is the error result, naming what it stopped at; the
// next call, nothing changed, fails the same way.
TEST(GelVRX, FreezingIndexBeyondSixteenBitsIsAnOverflowOfTheTransitionDepth) {
  // IGN 40000 cannot be rounded into a 16-bit table index, so the transition depth overflows. The
  // error leaves the change pending, so the second call fails again instead of reporting nothing.
  GelVRX g;
  SetUpDesign(g);
  g.setIGN(40000.0);
  for (int call = 0; call < 2; ++call) {
    EXPECT_EQ(g.Calculate(), gcrError);
    ASSERT_TRUE(g.Fault().has_value());
    EXPECT_EQ(g.Fault()->number, base::errOverflow);
    EXPECT_EQ(g.Fault()->quantity, "HTransit");
  }
  // A valid index calculates again and clears the fault.
  g.setIGN(1000.0);
  EXPECT_EQ(g.Calculate(), gcrSuccess);
  EXPECT_FALSE(g.Fault().has_value());
}

// A total thickness beyond a single names the layer the sum stopped at.
TEST(GelVRX, ATotalThicknessBeyondASingleNamesItsLayer) {
  // 3e38 + 3e38 exceeds the largest single (about 3.4e38), so the running sum first overflows when
  // layer 2 is added, and that layer is named.
  GelVRX g;
  SetUpDesign(g);
  ASSERT_EQ(g.Calculate(), gcrSuccess);
  g.Layer(1).setH(3e38f);
  g.Layer(2).setH(3e38f);
  EXPECT_EQ(g.Calculate(), gcrError);
  ASSERT_TRUE(g.Fault().has_value());
  EXPECT_EQ(g.Fault()->quantity, "HTotale");
  EXPECT_EQ(g.Fault()->layer, 2);
}
