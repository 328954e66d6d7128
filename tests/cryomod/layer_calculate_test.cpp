// The layer calculation: the formulas against worked values, and LayersCalculate's
// results, marks and failures.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>

#include "base/error.h"
#include "base/single.h"
#include "cryomod/ssr.h"
#include "layer_fixture.h"
#include "layer_formulas.h"
#include "ssr_internal.h"

namespace f = Cryomod::formulas;
using Cryomod::SSR;
using Cryomod::internal::LayerAccess;
using Cryomod::internal::SSRAccess;
using cryomod_test::Insert;
using cryomod_test::LayerValues;

namespace {

TEST(LayerFormulas, KerstenEquations) {
  EXPECT_NEAR(f::KerstenUnfrozenCoarse(2.0f, 0.05f), 2.27, 0.01);
  EXPECT_NEAR(f::KerstenUnfrozenFine(2.0f, 0.05f), 1.10, 0.01);
  EXPECT_NEAR(f::KerstenFrozenFine(2.0f, 0.05f), 1.41, 0.01);
  EXPECT_NEAR(f::KerstenFrozenCoarse(2.0f, 0.05f), 1.99, 0.01);
  // No answer: dry soil, too little water for the fine equation, an overflow.
  EXPECT_EQ(f::KerstenUnfrozenFine(2.0f, 0.0f), -1.0f);
  EXPECT_EQ(f::KerstenUnfrozenCoarse(2.0f, 0.0f), -1.0f);
  EXPECT_LT(f::KerstenUnfrozenFine(2.0f, 0.01f), 0.0f);
  EXPECT_EQ(f::KerstenFrozenFine(1000.0f, 0.05f), -1.0f);
}

TEST(LayerFormulas, PorositySaturationAndDensity) {
  EXPECT_NEAR(f::Porosity(2.0f, 2.65f, 0.0f, 1.02f), 0.245, 0.0005);
  EXPECT_NEAR(f::Porosity(2.3f, 2.65f, 0.1f, 1.02f), 0.0752, 0.00005);
  EXPECT_FLOAT_EQ(f::DegreeOfSaturation(0.05f, 2.0f, 0.25f, 1.0f), 0.4f);
  EXPECT_EQ(f::DegreeOfSaturation(0.05f, 2.0f, 0.0f, 1.0f), 1.1f);
  EXPECT_EQ(f::DegreeOfSaturation(0.0f, 2.0f, 0.0f, 1.0f), 0.0f);
  EXPECT_NEAR(f::RelativeDensity(0.3f, 0.25f, 0.45f), 0.804, 0.0005);
}

TEST(LayerFormulas, NoValueMarkerIsNotTheLargestSingle) {
  const float marker = f::RelativeDensity(0.3f, 0.4f, 0.4f);
  EXPECT_EQ(marker, base::kNoValueF);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(marker), 0x7F7FFFF8u);
  EXPECT_NE(marker, FLT_MAX);
  EXPECT_EQ(f::VoidRatio(1.0f), base::kNoValueF);
  EXPECT_FLOAT_EQ(f::VoidRatio(0.5f), 1.0f);
}

TEST(LayerFormulas, UnfrozenWater) {
  EXPECT_NEAR(f::UnfrozenWaterContent(20.0f, -3.0f), 0.0330, 0.00005);
  EXPECT_NEAR(f::UnfrozenWaterVolume(20.0f, 2.0f, 1.0f, -3.0f), 0.0659, 0.00005);
  // Without specific surface there is no unfrozen water, whatever the temperature.
  EXPECT_EQ(f::UnfrozenWaterContent(0.0f, 5.0f), 0.0f);
  EXPECT_EQ(f::UnfrozenWaterVolume(0.0f, 2.0f, 1.0f, 0.0f), 0.0f);
  try {
    f::UnfrozenWaterContent(20.0f, 0.0f);
    ADD_FAILURE() << "no error at 0 deg C";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.Number(), base::errInvalidArgument);
  }
}

TEST(LayerFormulas, HeatCapacity) {
  EXPECT_NEAR(f::VolumetricHeatCapacity(2.0f, 0.05f, 0.0f, 0.0f, 0.8f, 4.187f, 2.0935f, 2.2f, 1.02f, 2.65f),
              2.02, 0.005);
  EXPECT_NEAR(f::VolumetricHeatCapacity(2.0f, 0.01f, 0.04f, 0.0f, 0.8f, 4.187f, 2.0935f, 2.2f, 1.02f, 2.65f),
              1.85, 0.005);
  // Binder: 5 % of the solid volume.
  EXPECT_NEAR(f::BinderMassFraction(0.05f, 2.65f, 1.02f), 0.0198558, 2e-6);
}

TEST(LayerFormulas, CoteKonradLimits) {
  // n = 0.25: dry soil gives the dry conductivity, saturated soil the saturated one.
  const float rhoS = 2.65f, rhoD = 1.9875f, saturated = 0.25f / 1.9875f;
  auto ck = [&](float w, bool frozen, bool variantA) {
    return f::CoteKonradConductivity(rhoS, 3.0f, rhoD, w, 0.0f, frozen, 4.6f, 0.75f, 1.2f, -3.0f,
                                     1.0f, 0.6f, 2.24f, 0.0f, 1.02f, 0.17f, variantA);
  };
  EXPECT_NEAR(ck(0.0f, false, false), 0.37589, 2e-4);  // 0.75 x 10^(-1.2 n)
  EXPECT_NEAR(ck(0.0f, true, true), 0.65144, 2e-4);    // 3^(0.75^0.59) x 0.024^(0.25^0.73)
  EXPECT_NEAR(ck(saturated, false, true), 2.0062, 2e-4);  // 3^0.75 x 0.6^0.25
  EXPECT_NEAR(ck(saturated, true, false), 2.7887, 2e-4);  // 3^0.75 x 2.24^0.25
  // With 10 % binder the solids are 3^0.875 x 0.17^0.125 (n = 0.2); saturated, unfrozen:
  // ks'^0.8 x 0.6^0.2.
  EXPECT_NEAR(f::CoteKonradConductivity(2.65f, 3.0f, 1.9896f, 0.2f / 1.9896f, 0.0f, false, 4.6f,
                                        0.75f, 1.2f, -3.0f, 1.0f, 0.6f, 2.24f, 0.1f, 1.02f, 0.17f,
                                        false),
              1.63182, 5e-4);
  EXPECT_NEAR(f::AsphaltConductivity(2.5f, 0.17f, 0.024f, 0.1f, 0.05f), 1.5147, 2e-4);
  EXPECT_EQ(f::DryConductivity(1.0f, 0.75f, 1.2f, 3.0f), 0.024f);
  EXPECT_EQ(f::DryConductivity(0.0f, 0.75f, 1.2f, 3.0f), 3.0f);
}

class LayersCalculateTest : public ::testing::Test {
 protected:
  LayerValues Base() {
    LayerValues v;
    v.MVsec = 2.0f;
    v.FrEau = 0.05f;
    v.Cms = 0.8f;
    return v;
  }
  SSR ssr;
};

TEST_F(LayersCalculateTest, NoLayerAndNothingChanged) {
  EXPECT_EQ(ssr.LayersCalculate(), Cryomod::scrLayersMissing);
  EXPECT_EQ(ssr.LayersCalculate(), Cryomod::scrLayersMissing);
  Insert(ssr, 1, Base());
  EXPECT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);
  EXPECT_FALSE(SSRAccess::LayersChanged(ssr));
  EXPECT_FALSE(LayerAccess::Dirty(ssr.Layer(1)));
  EXPECT_EQ(ssr.LayersCalculate(), Cryomod::scrNothing);
}

TEST_F(LayersCalculateTest, DerivedValuesOfAGranularLayer) {
  LayerValues v = Base();
  v.Ss = 20.0f;
  v.nmin = 0.25f;
  v.nmax = 0.45f;
  Insert(ssr, 1, v);
  ASSERT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);
  const auto& l = ssr.Layer(1);
  EXPECT_NEAR(l.n(), 0.2453, 0.0001);
  EXPECT_NEAR(l.Sr(), 0.05 * 2.0 / 0.2453, 0.0005);
  EXPECT_TRUE(l.SrValid());
  EXPECT_NEAR(l.Wu(), 0.0330, 0.00005);
  EXPECT_NEAR(l.Qu(), 0.0659, 0.0001);
  // Lf counts the water that freezes, at single precision.
  EXPECT_FLOAT_EQ(l.Lf(), static_cast<float>(92778.0 * 2.0 * (0.05 - static_cast<double>(l.Wu()))));
  EXPECT_NEAR(l.Cvu(), 2.02, 0.005);
  EXPECT_NEAR(l.Kf(), 1.99, 0.01);
  EXPECT_NEAR(l.Ku(), 2.27, 0.01);
  EXPECT_TRUE(l.KfValid());
  EXPECT_TRUE(l.KuValid());
}

TEST_F(LayersCalculateTest, FrozenHeatCapacityCountsOnlyTheWaterThatIsThere) {
  // 2 % of water, while 3.3 % could stay unfrozen at -3 deg C: nothing freezes.
  LayerValues v = Base();
  v.FrEau = 0.02f;
  v.Ss = 20.0f;
  Insert(ssr, 1, v);
  ASSERT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);
  const auto& l = ssr.Layer(1);
  ASSERT_GT(l.Wu(), l.FrEau());
  EXPECT_EQ(l.Cvf(), l.Cvu());
  EXPECT_EQ(l.Lf(), 0.0f);
}

TEST_F(LayersCalculateTest, LatentHeatFloor) {
  LayerValues v = Base();
  v.FrEau = 0.01f;  // Lf = 1855.56 Wh/m3
  v.Lfmin = 10000.0f;
  Insert(ssr, 1, v);
  ASSERT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);
  EXPECT_EQ(ssr.Layer(1).Lf(), 10000.0f);

  ssr.setUseHeatCapacity(true);  // heat capacities in the balance: no floor
  ASSERT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);
  EXPECT_FLOAT_EQ(ssr.Layer(1).Lf(), 92778.0f * 2.0f * 0.01f);

  ssr.setUseHeatCapacity(false);
  ASSERT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);
  ssr.Layer(1).setLfmin(500.0f);  // a lower floor must be taken at the next calculation
  ASSERT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);
  EXPECT_FLOAT_EQ(ssr.Layer(1).Lf(), 92778.0f * 2.0f * 0.01f);
}

TEST_F(LayersCalculateTest, ConductivityModels) {
  struct Case {
    Cryomod::OptThermalKEnum model;
    float freau, mvsec, kf, ku;
  };
  const Case cases[] = {
      {Cryomod::oknNeigeGoodrich, 0.1f, 0.3f, 0.31581f, 0.31581f},
      {Cryomod::oknKs, 0.05f, 2.0f, 3.0f, 3.0f},
      {Cryomod::oknKrFin, 0.05f, 2.0f, 1.41f, 1.10f},
      {Cryomod::oknConstante, 0.05f, 2.0f, 1.7f, 2.1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    SSR s;
    LayerValues v = Base();
    v.OptKf = v.OptKu = c.model;
    v.FrEau = c.freau;
    v.MVsec = c.mvsec;
    v.Kf = 1.7f;
    v.Ku = 2.1f;
    Insert(s, 1, v);
    ASSERT_EQ(s.LayersCalculate(), Cryomod::scrSuccess);
    EXPECT_NEAR(s.Layer(1).Kf(), c.kf, 0.005);
    EXPECT_NEAR(s.Layer(1).Ku(), c.ku, 0.005);
  }
}

TEST_F(LayersCalculateTest, CoteKonradModelsTakeTheirOwnKappaVariantAndUnfrozenWater) {
  // n = 0.24528, Sr = 0.40769, 6.59 % of the volume stays unfrozen at -3 deg C; kappa
  // 1.7 frozen and 4.6 unfrozen, chi 0.75 and eta 1.2 for variant B.
  struct Case {
    Cryomod::OptThermalKEnum model;
    double kf, ku;
  };
  const Case cases[] = {
      {Cryomod::oknKrCoteKonradA, 1.68738, 1.69616},
      {Cryomod::oknKrCoteKonradB, 1.55597, 1.62770},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    SSR s;
    LayerValues v = Base();
    v.OptKf = v.OptKu = c.model;
    v.Ss = 20.0f;
    Insert(s, 1, v);
    ASSERT_EQ(s.LayersCalculate(), Cryomod::scrSuccess);
    EXPECT_NEAR(s.Layer(1).Kf(), c.kf, 5e-4);
    EXPECT_NEAR(s.Layer(1).Ku(), c.ku, 5e-4);
  }
}

TEST_F(LayersCalculateTest, AsphaltModelUsesTheLayersAirVoids) {
  LayerValues v = Base();
  v.OptKf = v.OptKu = Cryomod::oknKrBB;
  v.MVsolides = 2.65f;
  v.MVsec = 2.4f;
  v.Vbe = 0.1f;
  v.FrEau = 0.0f;
  v.ks = 2.5f;
  Insert(ssr, 1, v);
  ASSERT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);
  const auto& l = ssr.Layer(1);
  const double va = (1.0 - l.Sr()) * l.n();  // dry: all pores are air
  EXPECT_NEAR(va, l.n(), 1e-7);
  EXPECT_NEAR(l.Kf(), std::pow(2.5, 0.9 - va) * std::pow(0.17, 0.1) * std::pow(0.024, va), 1e-5);
  EXPECT_EQ(l.Kf(), l.Ku());
}

TEST_F(LayersCalculateTest, UnusableConductivityGivesInvalidResultsUntilMended) {
  struct Case {
    const char* name;
    Cryomod::OptThermalKEnum model;
    float freau, given;
  };
  const Case cases[] = {
      {"given -1", Cryomod::oknConstante, 0.05f, -1.0f},
      {"given 0", Cryomod::oknConstante, 0.05f, 0.0f},
      {"Kersten fine, dry", Cryomod::oknKrFin, 0.0f, 1.0f},
      {"Kersten fine, 1 %", Cryomod::oknKrFin, 0.01f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SSR s;
    Insert(s, 1, Base());
    LayerValues v = Base();
    v.OptKu = c.model;
    v.FrEau = c.freau;
    v.Ku = c.given;
    Insert(s, 2, v);
    EXPECT_EQ(s.LayersCalculate(), Cryomod::scrLayersResultsInvalid);
    EXPECT_EQ(s.LayersCalculate(), Cryomod::scrLayersResultsInvalid);  // kept while unchanged
    s.Layer(2).setOptKu(Cryomod::oknKrGrossier);
    s.Layer(2).setFrEau(0.05f);
    EXPECT_EQ(s.LayersCalculate(), Cryomod::scrSuccess);
    EXPECT_EQ(s.LayersCalculate(), Cryomod::scrNothing);
  }
}

TEST_F(LayersCalculateTest, FormulaErrorReachesTheCallerAndIsRetried) {
  LayerValues v = Base();
  v.Ss = 20.0f;
  Insert(ssr, 1, v);
  ASSERT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);
  ssr.Layer(1).setTemperature(0.0f);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      ssr.LayersCalculate();
      ADD_FAILURE() << "no error";
    } catch (const base::Error& e) {
      EXPECT_EQ(e.Number(), base::errInvalidArgument);
    }
    EXPECT_TRUE(SSRAccess::LayersChanged(ssr));
    EXPECT_EQ(SSRAccess::LastLayersResult(ssr), Cryomod::scrSuccess);
  }
  ssr.Layer(1).setTemperature(-0.5f);
  EXPECT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);
}

TEST_F(LayersCalculateTest, PorosityOutOfRangeIsRejectedByTheLayer) {
  LayerValues v = Base();
  v.Vbe = 1.62f;  // the solids' density almost vanishes: n is about -211
  Insert(ssr, 1, v);
  try {
    ssr.LayersCalculate();
    ADD_FAILURE() << "no error";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.Number(), base::kComponentBase + 1024);
    EXPECT_EQ(e.Description().rfind("Paramètre matériau invalide: n(1) = -2", 0), 0u) << e.Description();
  }
  EXPECT_TRUE(SSRAccess::LayersChanged(ssr));
}

}  // namespace
