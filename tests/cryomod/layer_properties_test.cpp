// The layer's checked writers, their error texts, the changed mark and the validity flags.

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/error.h"
#include "cryomod/ssr.h"
#include "layer_fixture.h"
#include "ssr_internal.h"

using Cryomod::SSR;
using Cryomod::SSRLayer;
using Cryomod::internal::LayerAccess;

namespace {

struct CheckedWriter {
  const char* name;
  std::function<void(SSRLayer&, float)> set;
  std::function<float(const SSRLayer&)> get;
  std::vector<float> accepted;
  std::vector<float> rejected;
  const char* label;  // as it appears in the message
};

const float kTinyNegative = -std::numeric_limits<float>::denorm_min();

std::vector<CheckedWriter> Writers() {
#define W(Name) [](SSRLayer& l, float v) { l.set##Name(v); }, [](const SSRLayer& l) { return l.Name(); }
  return {
      {"FS", W(FS), {0.0f, 3.0f}, {kTinyNegative}, "FS("},
      {"aSP", W(aSP), {0.0f}, {kTinyNegative}, "a("},
      {"MVsolides", W(MVsolides), {2.7f}, {0.0f, -1.0f}, "MVsolides("},
      {"FrEau", W(FrEau), {0.0f}, {kTinyNegative}, "FrEau("},
      {"Wu", W(Wu), {0.0f}, {kTinyNegative}, "Wu("},
      {"Qu", W(Qu), {0.0f}, {kTinyNegative}, "Qu("},
      {"n", W(n), {-50.0f, 50.0f}, {50.1f, -50.1f}, "n("},
      {"nmin", W(nmin), {0.0f, 1.0f}, {1.01f, kTinyNegative}, "nMin("},
      {"nmax", W(nmax), {0.0f, 1.0f}, {1.01f, kTinyNegative}, "nMax("},
      {"Vbe", W(Vbe), {0.0f}, {kTinyNegative}, "Vbe("},
      {"H", W(H), {0.001f}, {0.0f, -5.0f}, "H("},
      {"Ss", W(Ss), {0.0f, 999.99f}, {1000.0f, kTinyNegative}, "Ss("},
      {"ks", W(ks), {0.0f, 99.999f}, {100.0f, kTinyNegative}, "ks("},
      {"Cms", W(Cms), {0.8f}, {0.0f}, "Cms("},
      {"Chi", W(Chi), {0.75f}, {0.0f}, "Chi("},
      {"Eta", W(Eta), {1.2f}, {0.0f}, "Eta("},
      {"MVsec", W(MVsec), {2.1f}, {0.0f}, "MVsec("},
      {"SrCritical", W(SrCritical), {0.0f, 10.0f}, {10.5f, kTinyNegative}, "Sr critique("},
      {"SPoMin", W(SPoMin), {0.0f}, {kTinyNegative}, "SPoMin("},
      {"SPoMax", W(SPoMax), {0.0f}, {kTinyNegative}, "SPoMax("},
      {"ASPMin", W(ASPMin), {0.0f}, {kTinyNegative}, "aSPMin("},
      {"ASPMax", W(ASPMax), {0.0f}, {kTinyNegative}, "aSPMax("},
      {"ksMin", W(ksMin), {0.0f}, {kTinyNegative}, "ksMin("},
      {"ksMax", W(ksMax), {0.0f}, {kTinyNegative}, "ksMax("},
      {"SsMin", W(SsMin), {0.0f}, {kTinyNegative}, "SsMin("},
      {"SsMax", W(SsMax), {0.0f}, {kTinyNegative}, "SsMax("},
      {"VbeMin", W(VbeMin), {0.0f}, {kTinyNegative}, "VbeMin("},
      {"VbeMax", W(VbeMax), {0.0f}, {kTinyNegative}, "VbeMax("},
      {"MVsolidesMin", W(MVsolidesMin), {0.0f}, {kTinyNegative}, "MVsolidesMin("},
      {"MVsolidesMax", W(MVsolidesMax), {0.0f}, {kTinyNegative}, "MVsolidesMax("},
  };
#undef W
}

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cryomod_test::InsertThicknesses(ssr, {100.0f, 250.0f, 5000.0f});
    ASSERT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);
  }
  SSRLayer& Layer3() { return ssr.Layer(3); }
  SSR ssr;
};

TEST_F(LayerTest, CheckedWritersAcceptTheirRangeAndRejectTheRestUnchanged) {
  for (const auto& w : Writers()) {
    SCOPED_TRACE(w.name);
    SSRLayer& layer = Layer3();
    for (float v : w.accepted) {
      LayerAccess::setDirty(layer, false);
      w.set(layer, v);
      EXPECT_EQ(w.get(layer), v);
      EXPECT_TRUE(LayerAccess::Dirty(layer));
    }
    // What is no number is out of every range.
    std::vector<float> rejected = w.rejected;
    rejected.insert(rejected.end(), {std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity()});
    for (float v : rejected) {
      const float before = w.get(layer);
      LayerAccess::setDirty(layer, false);
      try {
        w.set(layer, v);
        ADD_FAILURE() << "accepted " << v;
      } catch (const base::Error& e) {
        EXPECT_EQ(e.Number(), base::kComponentBase + 1024);
        EXPECT_EQ(e.Source(), "Cryomod.SSR.SSRLayer");
        EXPECT_EQ(e.Description().rfind(std::string("Paramètre matériau invalide: ") + w.label + "3) = ", 0), 0u)
            << e.Description();
      }
      EXPECT_EQ(w.get(layer), before);
      EXPECT_FALSE(LayerAccess::Dirty(layer));
    }
  }
}

TEST_F(LayerTest, MessagesCarryKeyAndValueText) {
  struct Case {
    std::function<void(SSRLayer&)> write;
    std::int16_t key;
    const char* text;
  };
  const std::vector<Case> cases = {
      {[](SSRLayer& l) { l.setH(-5.0f); }, 3, "Paramètre matériau invalide: H(3) = -5"},
      {[](SSRLayer& l) { l.setH(0.0f); }, 1, "Paramètre matériau invalide: H(1) = 0"},
      {[](SSRLayer& l) { l.setSPo(-0.5f); }, 2, "Paramètre matériau invalide: SPo(2) = -0.5 mm²/(K·h)"},
      {[](SSRLayer& l) { l.setOptKf(static_cast<Cryomod::OptThermalKEnum>(8)); }, 1,
       "Paramètre matériau invalide: OptKf(1) = 8"},
      {[](SSRLayer& l) { l.setOptKu(static_cast<Cryomod::OptThermalKEnum>(-1)); }, 2,
       "Paramètre matériau invalide: OptKu(2) = -1"},
      {[](SSRLayer& l) { l.setSs(1234.5f); }, 1, "Paramètre matériau invalide: Ss(1) = 1234.5"},
      {[](SSRLayer& l) { l.setFrEau(-0.00001f); }, 1, "Paramètre matériau invalide: FrEau(1) = -1E-05"},
      {[](SSRLayer& l) { l.setn(123456789.0f); }, 1, "Paramètre matériau invalide: n(1) = 1.234568E+08"},
      {[](SSRLayer& l) { l.setSrCritical(10.5f); }, 1, "Paramètre matériau invalide: Sr critique(1) = 10.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      c.write(ssr.Layer(c.key));
      ADD_FAILURE() << "no error";
    } catch (const base::Error& e) {
      EXPECT_EQ(e.Description(), c.text);
    }
  }
}

TEST_F(LayerTest, MessageValuesUseAPointUnderAFrenchLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "fr_FR.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.utf8")) {
    GTEST_SKIP() << "no French locale";
  }
  std::string text;
  try {
    ssr.Layer(2).setMVsec(-2.25f);
  } catch (const base::Error& e) {
    text = e.Description();
  }
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(text, "Paramètre matériau invalide: MVsec(2) = -2.25");
}

TEST_F(LayerTest, OptionsAcceptZeroToSeven) {
  SSRLayer& layer = Layer3();
  for (int v : {0, 7}) {
    layer.setOptKf(static_cast<Cryomod::OptThermalKEnum>(v));
    layer.setOptKu(static_cast<Cryomod::OptThermalKEnum>(v));
    EXPECT_EQ(layer.OptKf(), v);
    EXPECT_EQ(layer.OptKu(), v);
  }
}

TEST_F(LayerTest, ConductivityWritersNeverRejectAndKeepValidity) {
  SSRLayer& layer = Layer3();
  LayerAccess::setDirty(layer, false);
  layer.setKf(-1.0f);
  EXPECT_EQ(layer.Kf(), -1.0f);
  EXPECT_FALSE(layer.KfValid());
  EXPECT_TRUE(LayerAccess::Dirty(layer));
  layer.setKf(0.0f);
  EXPECT_TRUE(layer.KfValid());
  layer.setKu(-0.1f);
  EXPECT_FALSE(layer.KuValid());
  layer.setKu(1.5f);
  EXPECT_TRUE(layer.KuValid());
}

TEST_F(LayerTest, SaturationWriterSetsValidityWithoutRejecting) {
  SSRLayer& layer = Layer3();
  LayerAccess::setDirty(layer, false);
  for (auto [value, valid] : {std::pair{1.0f, true}, {0.0f, true}, {1.01f, false}, {-0.01f, false}}) {
    LayerAccess::setSr(layer, value);
    EXPECT_EQ(layer.Sr(), value);
    EXPECT_EQ(layer.SrValid(), valid) << value;
  }
  EXPECT_FALSE(LayerAccess::Dirty(layer));
}

TEST_F(LayerTest, EveryUncheckedInputMarksTheLayerChanged) {
  const std::vector<std::pair<const char*, std::function<void(SSRLayer&)>>> writes = {
      {"Tf", [](SSRLayer& l) { l.setTf(-0.1f); }},
      {"Temperature", [](SSRLayer& l) { l.setTemperature(-4.0f); }},
      {"MaterialCode", [](SSRLayer& l) { l.setMaterialCode(Cryomod::smckisolant); }},
      {"KappaKu", [](SSRLayer& l) { l.setKappaKu(-3.0f); }},
      // Lfmin bounds the latent heat, so it must mark the layer like any other input.
      {"Lfmin", [](SSRLayer& l) { l.setLfmin(10000.0f); }},
  };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    ssr.LayersCalculate();  // clears every mark
    ASSERT_FALSE(LayerAccess::Dirty(Layer3()));
    write(Layer3());
    EXPECT_TRUE(LayerAccess::Dirty(Layer3()));
    EXPECT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);
  }
}

TEST_F(LayerTest, WritersOfAnyValueAndNumericOptionsRefuseValuesThatAreNotFinite) {
  struct Writer {
    const char* name;
    std::function<void(SSR&, float)> set;
    std::function<float(SSR&)> get;
    const char* source;
  };
#define L(Name) \
  #Name, [](SSR& s, float v) { s.Layer(3).set##Name(v); }, [](SSR& s) { return s.Layer(3).Name(); }, \
      "Cryomod.SSR.SSRLayer"
#define O(Name) \
  #Name, [](SSR& s, float v) { s.set##Name(v); }, [](SSR& s) { return s.Name(); }, "Cryomod.SSR"
  const Writer writers[] = {
      {L(Temperature)}, {L(KappaKu)}, {L(KappaKf)}, {L(Cvf)},      {L(Cvu)},
      {L(Lfmin)},       {L(Tf)},      {L(Kf)},      {L(Ku)},       {O(FilterTp)},
      {O(GradTplusInitial)}, {O(GradTplusFlowConst)}, {O(DefaultFrozenSoilsTemp)},
  };
#undef L
#undef O
  for (const Writer& w : writers) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
      SCOPED_TRACE(testing::Message() << w.name << " = " << bad);
      const float before = w.get(ssr);
      try {
        w.set(ssr, bad);
        ADD_FAILURE() << "accepted";
      } catch (const base::Error& e) {
        EXPECT_EQ(e.Number(), base::errInvalidArgument);
        EXPECT_EQ(e.Source(), w.source);
      }
      EXPECT_EQ(w.get(ssr), before);
    }
  }
  // The default temperature of frozen soils reaches no layer when refused.
  EXPECT_EQ(ssr.Layer(1).Temperature(), ssr.DefaultFrozenSoilsTemp());
}

TEST(LayerDefaults, InsertKeepsMaterialTextAndLeavesDerivedValuesAtZero) {
  SSR ssr;
  cryomod_test::LayerValues v;
  v.material = "Sable  fin";
  cryomod_test::Insert(ssr, 1, v);
  EXPECT_EQ(ssr.Layer(1).Material(), "Sable  fin");
  EXPECT_EQ(ssr.Layer(1).Cms(), 0.8f);
  // Derived values stay 0 until the first layer calculation.
  EXPECT_EQ(ssr.Layer(1).n(), 0.0f);
  EXPECT_EQ(ssr.Layer(1).Lf(), 0.0f);
  EXPECT_FALSE(ssr.Layer(1).SrValid());
}

}  // namespace
