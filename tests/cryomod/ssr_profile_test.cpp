// Editing the profile: insertion, deletion, renumbering, their errors, HTotale and the
// options with their recalculation marks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "cryomod/ssr.h"
#include "layer_fixture.h"
#include "ssr_internal.h"

using Cryomod::SSR;
using Cryomod::internal::LayerAccess;
using Cryomod::internal::SSRAccess;
using cryomod_test::Insert;
using cryomod_test::InsertThicknesses;
using cryomod_test::LayerValues;

namespace {

// Materials of the layers by key, and a check that every layer's own key matches.
std::vector<std::string> Materials(SSR& ssr) {
  // Gathers each layer's material in key order 1 .. NbLayers and checks through LayerAccess that
  // every layer's stored key equals its position, so a renumbering slip after an insert or a
  // delete fails here.
  std::vector<std::string> out;
  for (std::int16_t key = 1; key <= ssr.NbLayers(); ++key) {
    EXPECT_EQ(LayerAccess::Key(ssr.Layer(key)), key);
    out.push_back(ssr.Layer(key).Material());
  }
  return out;
}

// Layer values with only a material and a thickness set, 100 unless given; every other field keeps
// its LayerValues default.
LayerValues Named(const char* name, float h = 100.0f) {
  LayerValues v;
  v.material = name;
  v.H = h;
  return v;
}

// Runs f and returns the base::Error it throws. If nothing is thrown, the test is marked failed
// and an error numbered 0 with empty texts is returned, so callers can still compare. Only
// base::Error is caught; any other exception leaves the test.
template <class F>
base::Error Raised(F f) {
  try {
    f();
  } catch (const base::Error& e) {
    return e;
  }
  ADD_FAILURE() << "no error raised";
  return base::Error(0, "", "");
}

// The last check shows SSRDataObject returns the same object at each call, so a reference taken to
// it stays on one record.
TEST(SSRProfile, NewObjectHasNoLayerAndTheDefaults) {
  SSR ssr;
  EXPECT_EQ(ssr.NbLayers(), 0);
  EXPECT_EQ(ssr.HTotale(), 0.0f);
  EXPECT_TRUE(ssr.AutoGradTplusInitial());
  EXPECT_TRUE(ssr.UseIteration());
  EXPECT_TRUE(ssr.UseHeaveInZeff());
  EXPECT_FALSE(ssr.UseHeatCapacity());
  EXPECT_FALSE(ssr.UseDifusivity());
  EXPECT_EQ(ssr.FilterTp(), 0.0f);
  EXPECT_EQ(ssr.DefaultFrozenSoilsTemp(), -3.0f);
  EXPECT_EQ(ssr.optGradTplus(), Cryomod::SSRGradNordavie);
  EXPECT_EQ(ssr.GradTplusInitial(), 3.1522f);
  EXPECT_EQ(ssr.GradTplusFlowConst(), 3.0f);
  EXPECT_EQ(&ssr.SSRDataObject(), &ssr.SSRDataObject());
}

// Inserting at key 2 moves B and C to keys 3 and 4. HTotale is 100 + 50 + 200 = 350, because C,
// the last layer, is not counted. The new layer takes the default frozen soils temperature, -3.
TEST(SSRProfile, InsertInTheMiddleMovesTheFollowingLayersDown) {
  SSR ssr;
  Insert(ssr, 1, Named("A", 100));
  Insert(ssr, 2, Named("B", 200));
  Insert(ssr, 3, Named("C", 5000));
  Insert(ssr, 2, Named("N", 50));
  EXPECT_EQ(ssr.NbLayers(), 4);
  EXPECT_EQ(Materials(ssr), (std::vector<std::string>{"A", "N", "B", "C"}));
  EXPECT_EQ(ssr.HTotale(), 350.0f);
  EXPECT_EQ(ssr.Layer(2).Temperature(), -3.0f);
}

TEST(SSRProfile, InsertAtTheEndAppendsAndAtTheTopPushesEverything) {
  SSR ssr;
  Insert(ssr, 1, Named("A"));
  Insert(ssr, 2, Named("B"));
  Insert(ssr, 1, Named("T"));
  EXPECT_EQ(Materials(ssr), (std::vector<std::string>{"T", "A", "B"}));
}

// With three layers, the valid keys are 1 .. 4. Each of 0, -1, 5 and 9 raises the same error
// number and source, with a description ending in the key, and nothing is inserted.
TEST(SSRProfile, InsertRefusesKeysOutsideOneToCountPlusOne) {
  SSR ssr;
  InsertThicknesses(ssr, {100, 200, 5000});
  for (std::int16_t key : {0, -1, 5, 9}) {
    const base::Error e = Raised([&] { Insert(ssr, key, Named("X")); });
    EXPECT_EQ(e.Number(), base::kComponentBase + 513);
    EXPECT_EQ(e.Source(), "Cryomod.SSR");
    EXPECT_EQ(e.Description(), "Numéro de couche invalide: Couche " + std::to_string(key));
  }
  EXPECT_EQ(ssr.NbLayers(), 3);
  EXPECT_FALSE(ssr.LayerExists(9));
}

// 32767 is the largest std::int16_t. One more insert raises errOverflow before any layer moves, so
// layer 1 is still "A".
TEST(SSRProfile, CountBeyondSixteenBitsIsAnOverflowThatChangesNothing) {
  SSR ssr;
  LayerValues v = Named("A");
  while (ssr.NbLayers() < 32767) Insert(ssr, static_cast<std::int16_t>(ssr.NbLayers() + 1), v);
  const base::Error e = Raised([&] { Insert(ssr, 1, Named("X")); });
  EXPECT_EQ(e.Number(), base::errOverflow);
  EXPECT_EQ(ssr.NbLayers(), 32767);
  EXPECT_EQ(ssr.Layer(1).Material(), "A");
}

// The value list fails on its last bound, SPoMin = -1. The count, the order and the changed mark
// are still what they were after the successful LayersCalculate, so the next call returns
// scrNothing.
TEST(SSRProfile, RejectedValueLeavesTheProfileAsItWas) {
  SSR ssr;
  Insert(ssr, 1, Named("A", 100));
  Insert(ssr, 2, Named("B", 200));
  ASSERT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);

  // The last value of the list is rejected: every earlier one was written already.
  LayerValues bad = Named("X", 50);
  bad.bound = -1.0f;
  const base::Error e = Raised([&] { Insert(ssr, 1, bad); });
  EXPECT_EQ(e.Number(), base::kComponentBase + 1024);
  EXPECT_EQ(e.Description(), "Paramètre matériau invalide: SPoMin(1) = -1");

  EXPECT_EQ(ssr.NbLayers(), 2);
  EXPECT_EQ(Materials(ssr), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(SSRAccess::LayersChanged(ssr));
  EXPECT_EQ(ssr.LayersCalculate(), Cryomod::scrNothing);
}

// Deleting key 2 renumbers C and D to 2 and 3; deleting the last key simply drops it. Either one
// sets the layers-changed mark.
TEST(SSRProfile, DeleteClosesTheGap) {
  SSR ssr;
  for (const char* name : {"A", "B", "C", "D"}) Insert(ssr, ssr.NbLayers() + 1, Named(name));
  ssr.LayerDelete(2);
  EXPECT_EQ(ssr.NbLayers(), 3);
  EXPECT_EQ(Materials(ssr), (std::vector<std::string>{"A", "C", "D"}));
  ssr.LayerDelete(3);
  EXPECT_EQ(Materials(ssr), (std::vector<std::string>{"A", "C"}));
  EXPECT_TRUE(SSRAccess::LayersChanged(ssr));
}

// LayerDelete on an absent key raises its own numbered error and leaves the count unchanged.
// Layer(key) raises errInvalidArgument instead, so LayerExists is the way to test a key without an
// exception.
TEST(SSRProfile, MissingLayerErrors) {
  SSR ssr;
  InsertThicknesses(ssr, {100, 200, 5000});
  const base::Error del = Raised([&] { ssr.LayerDelete(7); });
  EXPECT_EQ(del.Number(), base::kComponentBase + 512);
  EXPECT_EQ(del.Source(), "Cryomod.SSR");
  EXPECT_EQ(del.Description(), "Cette couche n'existe pas: Couche 7");
  EXPECT_EQ(ssr.NbLayers(), 3);

  for (std::int16_t key : {0, 4, -2}) {
    EXPECT_FALSE(ssr.LayerExists(key));
    EXPECT_EQ(Raised([&] { ssr.Layer(key); }).Number(), base::errInvalidArgument);
  }
  EXPECT_TRUE(ssr.LayerExists(3));
}

// HTotale sums every layer but the last: a single layer gives 0, and 100, 200, 5000 give 300.
TEST(SSRProfile, HTotaleLeavesOutTheLastLayer) {
  SSR one;
  InsertThicknesses(one, {5000});
  EXPECT_EQ(one.HTotale(), 0.0f);
  SSR three;
  InsertThicknesses(three, {100, 200, 5000});
  EXPECT_EQ(three.HTotale(), 300.0f);
}

// Ten layers of 100 give HTotale 900, nine of them counted, and LayersCalculate succeeds with more
// than eight layers.
TEST(SSRProfile, NineLayersOrMoreAreAProfileLikeAnyOther) {
  SSR ssr;
  for (int i = 0; i < 10; ++i) InsertThicknesses(ssr, {100});
  EXPECT_EQ(ssr.NbLayers(), 10);
  EXPECT_EQ(ssr.HTotale(), 900.0f);
  EXPECT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);
}

// Each setter marks a recalculation as pending, even when it writes back the value already held.
TEST(SSROptions, EveryWriterMarksARunEvenWithTheSameValue) {
  const std::vector<std::pair<const char*, std::function<void(SSR&)>>> writers = {
      {"AutoGradTplusInitial", [](SSR& s) { s.setAutoGradTplusInitial(s.AutoGradTplusInitial()); }},
      {"UseIteration", [](SSR& s) { s.setUseIteration(s.UseIteration()); }},
      {"UseHeaveInZeff", [](SSR& s) { s.setUseHeaveInZeff(s.UseHeaveInZeff()); }},
      {"UseHeatCapacity", [](SSR& s) { s.setUseHeatCapacity(s.UseHeatCapacity()); }},
      {"UseDifusivity", [](SSR& s) { s.setUseDifusivity(s.UseDifusivity()); }},
      {"FilterTp", [](SSR& s) { s.setFilterTp(s.FilterTp()); }},
      {"DefaultFrozenSoilsTemp", [](SSR& s) { s.setDefaultFrozenSoilsTemp(s.DefaultFrozenSoilsTemp()); }},
      {"optGradTplus", [](SSR& s) { s.setoptGradTplus(s.optGradTplus()); }},
      {"GradTplusInitial", [](SSR& s) { s.setGradTplusInitial(s.GradTplusInitial()); }},
      {"GradTplusFlowConst", [](SSR& s) { s.setGradTplusFlowConst(s.GradTplusFlowConst()); }},
  };
  // Each writer gets a fresh two-layer SSR. Its first LayersCalculate clears the pending mark, so
  // the mark seen after the write comes from that write alone.
  for (const auto& [name, write] : writers) {
    SCOPED_TRACE(name);
    SSR ssr;
    InsertThicknesses(ssr, {100, 5000});
    ASSERT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);
    EXPECT_FALSE(SSRAccess::RecalcPending(ssr));
    write(ssr);
    EXPECT_TRUE(SSRAccess::RecalcPending(ssr));
    // Only the heat-capacity option changes what the layer calculation gives.
    const bool layers = std::string(name) == "UseHeatCapacity" ||
                        std::string(name) == "DefaultFrozenSoilsTemp";
    // Only the two options named in `layers` make LayersCalculate run again; after any other
    // writer it returns scrNothing.
    EXPECT_EQ(ssr.LayersCalculate(), layers ? Cryomod::scrSuccess : Cryomod::scrNothing);
  }
}

// setDefaultFrozenSoilsTemp writes the temperature into every existing layer and marks each one
// dirty; layers inserted afterwards start with it too.
TEST(SSROptions, DefaultFrozenSoilsTempIsCopiedIntoEveryLayer) {
  SSR ssr;
  InsertThicknesses(ssr, {100, 200, 5000});
  ASSERT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);
  ssr.setDefaultFrozenSoilsTemp(-5.0f);
  for (std::int16_t key = 1; key <= 3; ++key) {
    EXPECT_EQ(ssr.Layer(key).Temperature(), -5.0f);
    EXPECT_TRUE(LayerAccess::Dirty(ssr.Layer(key)));
  }
  // Layers inserted later take the new temperature.
  InsertThicknesses(ssr, {100});
  EXPECT_EQ(ssr.Layer(4).Temperature(), -5.0f);
}

}  // namespace
