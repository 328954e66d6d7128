// SSR::Calculate: which result each state gives, when the simulation reruns and when a
// result is kept.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/dates.h"
#include "base/error.h"
#include "clivane/climate_data.h"
#include "cryomod/ssr.h"
#include "layer_fixture.h"
#include "sim_driver.h"
#include "ssr_internal.h"
#include "support/raised.h"

using Cryomod::SSR;
using Cryomod::internal::DataAccess;
using cryomod_test::Asphalt;
using cryomod_test::Insert;
using cryomod_test::LayerValues;

namespace {

std::shared_ptr<Clivane::ClimateData> Winter() {
  auto clm = std::make_shared<Clivane::ClimateData>();
  clm->setIGN(1000.0f);
  clm->setTma(3.0f);
  clm->Calculate(24);
  return clm;
}

void Pavement(SSR& ssr) {
  Insert(ssr, 1, Asphalt());

  LayerValues base;
  base.material = "MG-20";
  base.H = 300.0f;
  base.FrEau = 0.04f;
  base.MVsec = 2.2f;
  Insert(ssr, 2, base);

  LayerValues soil;
  soil.material = "Silt";
  soil.H = 5000.0f;
  soil.MVsec = 1.7f;
  soil.FrEau = 0.22f;
  soil.Ss = 20.0f;
  soil.SPo = 2.0f;
  soil.aSP = 3.0f;
  soil.OptKf = soil.OptKu = Cryomod::oknKrFin;
  Insert(ssr, 3, soil);
}

class SSRCalculateTest : public ::testing::Test {
 protected:
  // Calculate, noting whether the simulation ran: a run records the number of layers
  // in the results record first thing.
  Cryomod::SSRCalcResults CalculateNoting(bool& ran) {
    auto& rec = DataAccess::Of(ssr.SSRDataObject());
    rec.setNbLayers(0);
    const auto result = ssr.Calculate();
    ran = rec.NbLayers() != 0;
    return result;
  }
  // Expects `result` and whether the simulation ran.
  void ExpectCalculate(Cryomod::SSRCalcResults result, bool run) {
    bool ran = false;
    EXPECT_EQ(CalculateNoting(ran), result);
    EXPECT_EQ(ran, run);
  }
  SSR ssr;
};

TEST_F(SSRCalculateTest, MissingInputs) {
  ExpectCalculate(Cryomod::scrDataMissing, false);
  ssr.SSRDataObject().setSSRCLMData(Winter());
  ExpectCalculate(Cryomod::scrLayersMissing, false);
  ExpectCalculate(Cryomod::scrLayersMissing, false);

  SSR layersOnly;
  Pavement(layersOnly);
  EXPECT_EQ(layersOnly.Calculate(), Cryomod::scrClimateDataMissing);
  EXPECT_EQ(layersOnly.Calculate(), Cryomod::scrClimateDataMissing);
}

TEST_F(SSRCalculateTest, RunsOnlyWhenSomethingChanged) {
  Pavement(ssr);
  ssr.SSRDataObject().setSSRCLMData(Winter());
  ExpectCalculate(Cryomod::scrSuccess, true);
  ExpectCalculate(Cryomod::scrNothing, false);

  ssr.setFilterTp(ssr.FilterTp());  // same value: still a change of option
  ExpectCalculate(Cryomod::scrSuccess, true);
  ExpectCalculate(Cryomod::scrNothing, false);

  ssr.Layer(2).setH(350.0f);
  ExpectCalculate(Cryomod::scrSuccess, true);
  ExpectCalculate(Cryomod::scrNothing, false);

  ssr.SSRDataObject().setSSRCLMData(ssr.SSRDataObject().SSRCLMData());
  ExpectCalculate(Cryomod::scrSuccess, true);
  ExpectCalculate(Cryomod::scrNothing, false);

  ssr.LayerDelete(2);
  ExpectCalculate(Cryomod::scrSuccess, true);
}

TEST_F(SSRCalculateTest, FailedRunIsReportedAgainUntilAnInputChanges) {
  Pavement(ssr);
  // A climate record without any interval passes the record's own check, but the run
  // cannot read a first surface temperature.
  ssr.SSRDataObject().setSSRCLMData(std::make_shared<Clivane::ClimateData>());
  ExpectCalculate(Cryomod::scrError, true);
  ExpectCalculate(Cryomod::scrError, false);
  ssr.setUseDifusivity(false);
  ExpectCalculate(Cryomod::scrError, true);

  ssr.SSRDataObject().setSSRCLMData(Winter());
  ExpectCalculate(Cryomod::scrSuccess, true);
  ExpectCalculate(Cryomod::scrNothing, false);
}

// A measured winter of daily air temperatures, taken as the surface temperatures.
std::shared_ptr<Clivane::ClimateData> MeasuredWinter(float ta) {
  auto clm = std::make_shared<Clivane::ClimateData>();
  clm->setOptTa(Clivane::Table);
  clm->setOptIGS(Clivane::TaFactor);
  clm->setDateDebutTa(base::DateSerial(2006, 11, 15));
  const std::vector<float> dt(120, 24.0f);
  EXPECT_TRUE(clm->LoadNewTemperatureTable(dt, std::vector<float>(120, ta)));
  clm->Calculate(24);
  return clm;
}

TEST_F(SSRCalculateTest, AFreezingMeasuredWinterNeedsItsNormalFreezingIndex) {
  // The time origin of a measured winter is the design start of freezing of the
  // station's normal winter: without a normal freezing index a run would time the winter
  // from its own first day and report a frost depth as a success.
  Pavement(ssr);
  const auto clm = MeasuredWinter(-8.0f);
  ASSERT_GT(clm->IG(), 0.0f);
  ssr.SSRDataObject().setSSRCLMData(clm);
  ExpectCalculate(Cryomod::scrClimateDataMissing, false);
  ExpectCalculate(Cryomod::scrClimateDataMissing, false);

  clm->setIGN(1000.0f);  // completed in place
  ExpectCalculate(Cryomod::scrSuccess, true);
  EXPECT_GT(ssr.SSRDataObject().FrostPenetration(), 0.5);
  ExpectCalculate(Cryomod::scrNothing, false);

  // The driver itself refuses such a winter rather than time it from 0.
  Clivane::ClimateData unnamed = *clm;
  unnamed.ClearData();
  const std::vector<float> dt(3, 24.0f);
  ASSERT_TRUE(unnamed.LoadNewTemperatureTable(dt, std::vector<float>(3, -8.0f)));
  unnamed.setOptTa(Clivane::Table);
  unnamed.setOptIGS(Clivane::TaFactor);
  unnamed.Calculate(24);
  EXPECT_EQ(testsupport::RaisedNumber([&] { Cryomod::sim::FrostStartOffset(unnamed, unnamed.IGS()); }),
            base::errInvalidArgument);

  // A winter that never freezes has no design start to miss.
  SSR mild;
  Pavement(mild);
  mild.SSRDataObject().setSSRCLMData(MeasuredWinter(4.0f));
  EXPECT_EQ(mild.Calculate(), Cryomod::scrSuccess);
  EXPECT_EQ(mild.SSRDataObject().FrostPenetration(), 0.0);
}

TEST_F(SSRCalculateTest, InitialGradientWrittenByTheRunCausesNoSecondRun) {
  Pavement(ssr);
  ssr.setGradTplusInitial(-123.0f);
  ASSERT_TRUE(ssr.AutoGradTplusInitial());
  ssr.SSRDataObject().setSSRCLMData(Winter());
  ExpectCalculate(Cryomod::scrSuccess, true);
  EXPECT_NE(ssr.GradTplusInitial(), -123.0f);
  ExpectCalculate(Cryomod::scrNothing, false);
}

TEST_F(SSRCalculateTest, InvalidLayerResultsAreKeptUntilMended) {
  Pavement(ssr);
  ssr.Layer(3).setFrEau(0.0f);  // Kersten fine has no answer for dry soil
  ExpectCalculate(Cryomod::scrClimateDataMissing, false);
  ssr.SSRDataObject().setSSRCLMData(Winter());
  ExpectCalculate(Cryomod::scrLayersResultsInvalid, false);
  ExpectCalculate(Cryomod::scrLayersResultsInvalid, false);
  ssr.setFilterTp(0.0f);
  ExpectCalculate(Cryomod::scrLayersResultsInvalid, false);

  ssr.Layer(3).setFrEau(0.22f);
  ExpectCalculate(Cryomod::scrSuccess, true);
}

TEST_F(SSRCalculateTest, ZeroConductivityIsInvalidNotADivisionByZero) {
  Pavement(ssr);
  ssr.Layer(2).setOptKf(Cryomod::oknConstante);
  ssr.Layer(2).setKf(0.0f);
  ssr.SSRDataObject().setSSRCLMData(Winter());
  ExpectCalculate(Cryomod::scrLayersResultsInvalid, false);
}

// A layer value that cannot be derived is the simulation's error result, naming the layer
// and the value; the next call, nothing changed, fails the same way without running.
TEST_F(SSRCalculateTest, ALayerFormulaErrorIsTheErrorResultNamingItsLayer) {
  Pavement(ssr);
  ssr.SSRDataObject().setSSRCLMData(Winter());
  ssr.setDefaultFrozenSoilsTemp(0.0f);  // the silt's unfrozen water needs T < 0
  for (int call = 0; call < 2; ++call) {
    ExpectCalculate(Cryomod::scrError, false);
    ASSERT_TRUE(ssr.Fault().has_value());
    EXPECT_EQ(ssr.Fault()->layer, 3);
    EXPECT_EQ(ssr.Fault()->quantity, "Wu");
    EXPECT_EQ(ssr.Fault()->number, base::errInvalidArgument);
  }
  ssr.setDefaultFrozenSoilsTemp(-3.0f);
  ExpectCalculate(Cryomod::scrSuccess, true);
  EXPECT_FALSE(ssr.Fault().has_value());
}

// A run-time error of the run names the layer the frost front was in; a later call with
// nothing changed gives the same result and the same fault.
TEST_F(SSRCalculateTest, AnErrorOfTheRunNamesTheLayerOfTheFront) {
  Pavement(ssr);
  ssr.SSRDataObject().setSSRCLMData(Winter());
  ssr.Layer(1).setOptKu(Cryomod::oknConstante);
  ssr.Layer(1).setKu(3.4e38f);  // the bottom flow, Ku × gradient, is beyond a single
  ssr.setAutoGradTplusInitial(false);
  ssr.setGradTplusInitial(10.0f);
  for (int call = 0; call < 2; ++call) {
    EXPECT_EQ(ssr.Calculate(), Cryomod::scrError);
    ASSERT_TRUE(ssr.Fault().has_value());
    EXPECT_EQ(ssr.Fault()->layer, 1);
    EXPECT_EQ(ssr.Fault()->number, base::errOverflow);
  }
  EXPECT_FALSE(ssr.TooManySteps());
}

TEST_F(SSRCalculateTest, DeepProfileRunsLikeAnyOther) {
  for (int i = 0; i < 9; ++i) {
    LayerValues v;
    v.H = 100.0f;
    Insert(ssr, ssr.NbLayers() + 1, v);
  }
  Pavement(ssr);  // inserted on top: twelve layers, silt now third
  ASSERT_EQ(ssr.NbLayers(), 12);
  ssr.SSRDataObject().setSSRCLMData(Winter());
  ExpectCalculate(Cryomod::scrSuccess, true);
  const auto& data = ssr.SSRDataObject();
  EXPECT_EQ(data.NbLayers(), 12);
  EXPECT_NEAR(data.PROFitf(11, 0), 0.1 + 0.3 + 5.0 + 8 * 0.1, 1e-9);
  EXPECT_EQ(data.Epaisseur(12, 0), 3.402822E+38);
}

}  // namespace
