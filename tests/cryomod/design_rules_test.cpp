// The design rules around a frost simulation: the admissible heave, the options a new
// project starts from, the specific surface a layer takes, the porosity.

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "base/error.h"
#include "cryomod/design_rules.h"
#include "cryomod/ssr.h"
#include "layer_fixture.h"
#include "support/raised.h"

namespace {

TEST(AdmissibleHeave, ComparedAtThreeDecimalsHalvesToEven) {
  struct Case {
    double heave, admissible;
    bool within;
  };
  for (const Case& c : {Case{0.0404, 0.04, true}, Case{0.0406, 0.04, false}, Case{0.0405, 0.04, true},
                        Case{0.0415, 0.041, false}, Case{0.0425, 0.042, true}, Case{0.0, 0.0, true},
                        Case{0.02, 0.0199, true}, Case{0.0, 0.02, true}, Case{0.5, 0.04, false}}) {
    EXPECT_EQ(Cryomod::HeaveWithinAdmissible(c.heave, c.admissible), c.within) << c.heave << " / " << c.admissible;
  }
}

TEST(AdmissibleHeave, ASingleKeepsItsShortestDecimal) {
  EXPECT_EQ(Cryomod::AdmissibleHeaveFromSingle(0.04f), 0.04);
  EXPECT_EQ(Cryomod::AdmissibleHeaveFromSingle(0.04), 0.04);
  EXPECT_EQ(Cryomod::AdmissibleHeaveFromSingle(0.025f), 0.025);
  EXPECT_EQ(Cryomod::AdmissibleHeaveFromSingle(0.0), 0.0);
}

TEST(SimulationDefaults, ANewProjectStartsFromThem) {
  Cryomod::SSR s;
  s.setFilterTp(2.0f);
  s.setDefaultFrozenSoilsTemp(-1.0f);
  s.setoptGradTplus(Cryomod::SSRGradCLMFile);
  s.setAutoGradTplusInitial(false);
  s.setGradTplusInitial(2.5f);
  s.setUseHeatCapacity(true);
  s.setUseHeaveInZeff(false);
  s.setUseDifusivity(true);
  s.setUseIteration(false);

  Cryomod::ApplySimulationDefaults(s);
  EXPECT_EQ(s.FilterTp(), 0.0f);
  EXPECT_EQ(s.DefaultFrozenSoilsTemp(), -3.0f);
  EXPECT_EQ(s.optGradTplus(), Cryomod::SSRGradNordavie);
  EXPECT_TRUE(s.AutoGradTplusInitial());
  EXPECT_EQ(s.GradTplusInitial(), 3.15f);
  EXPECT_FALSE(s.UseHeatCapacity());
  EXPECT_TRUE(s.UseHeaveInZeff());
  EXPECT_FALSE(s.UseDifusivity());
  EXPECT_TRUE(s.UseIteration());
}

// A door takes a specific surface exactly where a layer takes the single it becomes.
TEST(SpecificSurface, ADoorTakesWhatALayerTakes) {
  Cryomod::SSR ssr;
  cryomod_test::InsertThicknesses(ssr, {250.0f});
  Cryomod::SSRLayer& layer = ssr.Layer(1);
  // 999.99995 becomes the largest single below 1000; 999.99997 becomes 1000.
  for (const double value : {0.0, -1e-50, -0.5, 150.0, 999.9999, 999.99995, 999.99997, 1000.0, 1000.5}) {
    SCOPED_TRACE(value);
    bool taken = true;
    try {
      layer.setSs(static_cast<float>(value));
    } catch (const base::Error&) {
      taken = false;
    }
    EXPECT_EQ(Cryomod::SpecificSurfaceTaken(value), taken);
  }
  EXPECT_EQ(Cryomod::kSpecificSurfaceMax, std::nextafter(Cryomod::kSpecificSurfaceLimit, 0.0f));
}

TEST(Porosity, MineralAndBoundMaterials) {
  EXPECT_FLOAT_EQ(Cryomod::Porosity(2.2f, 2.7f, 0.0f, 0.0), static_cast<float>(1.0 - 2.2f / static_cast<double>(2.7f)));
  // The binder density counts only with a binder.
  EXPECT_EQ(Cryomod::Porosity(2.2f, 2.7f, 0.0f, 1.02), Cryomod::Porosity(2.2f, 2.7f, 0.0f, 0.0));
  const double d = 2.35f, s = 2.7f, v = 0.12f;
  EXPECT_EQ(Cryomod::Porosity(2.35f, 2.7f, 0.12f, 1.02), static_cast<float>(1.0 - d / (s + v * (1.02 - s))));
  EXPECT_EQ(Cryomod::Porosity(2.7f, 2.7f, 0.0f, 0.0), 0.0f);
  EXPECT_EQ(testsupport::RaisedNumber([] { Cryomod::Porosity(2.2f, 0.0f, 0.0f, 0.0); }), base::errDivisionByZero);
}

}  // namespace
