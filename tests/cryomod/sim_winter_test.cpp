// Whole winters: the time loop, its layer bookkeeping and trace words, the output
// geometry and the state carried from one output to the next, the time origin, and
// the thickness search.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/error.h"
#include "base/single.h"
#include "base/thickness_search.h"
#include "clivane/climate_data.h"
#include "cryomod/design_rules.h"
#include "cryomod/ssr.h"
#include "layer_fixture.h"
#include "sim_driver.h"
#include "sim_gradient.h"
#include "sim_physics.h"
#include "sim_step.h"
#include "ssr_internal.h"

using Cryomod::SSR;
using Cryomod::SSRData;
using Cryomod::internal::DataAccess;
using Cryomod::internal::Record;
using cryomod_test::Asphalt;
using cryomod_test::Insert;
using cryomod_test::LayerValues;

namespace {

using Series = std::vector<float>;

// A climate record whose surface temperatures are the given air temperatures, one
// interval of `hours` each, starting on `start`.
std::shared_ptr<Clivane::ClimateData> Climate(const Series& ta, float hours = 24.0f,
                                              double start = base::DateSerial(2006, 11, 1),
                                              float ign = 1000.0f) {
  auto clm = std::make_shared<Clivane::ClimateData>();
  clm->setOptTa(Clivane::Table);
  clm->setOptIGS(Clivane::TaFactor);
  clm->setIGN(ign);
  clm->setDateDebutTa(start);
  const Series dt(ta.size(), hours);
  EXPECT_TRUE(clm->LoadNewTemperatureTable(dt, ta));
  clm->Calculate(static_cast<std::int16_t>(hours));
  return clm;
}

Series Constant(int n, float t) { return Series(static_cast<size_t>(n), t); }

Series Join(std::initializer_list<Series> parts) {
  Series out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A soil with entered conductivities, latent heat 9277.8 W.h/m3, next to no heat
// capacity, no segregation and no in-situ ice: its front follows the square-root law.
constexpr float kKf = 2.0f;
constexpr float kLf = 9277.8f;
LayerValues StefanSoil(float h) {
  LayerValues v;
  v.H = h;
  v.OptKf = Cryomod::oknConstante;
  v.OptKu = Cryomod::oknConstante;
  v.Kf = kKf;
  v.Ku = 1.5f;
  v.FrEau = 0.0f;
  v.Lfmin = kLf;
  v.Cms = 1e-6f;
  return v;
}

// A frost-susceptible silt.
LayerValues Silt(float h = 5000.0f) {
  LayerValues v;
  v.material = "Silt";
  v.H = h;
  v.MVsec = 1.7f;
  v.FrEau = 0.22f;
  v.Ss = 20.0f;
  v.SPo = 3.0f;
  v.aSP = 1.0f;
  v.OptKf = v.OptKu = Cryomod::oknKrFin;
  return v;
}

// A granular base that does not heave.
LayerValues Gravel(float h) {
  LayerValues v;
  v.material = "MG-20";
  v.H = h;
  v.MVsec = 2.2f;
  v.FrEau = 0.04f;
  return v;
}

// No flow from below: with the fixed method and a zero gradient.
void NoBottomFlow(SSR& ssr) {
  ssr.setAutoGradTplusInitial(false);
  ssr.setoptGradTplus(Cryomod::SSRGradFixed);
  ssr.setGradTplusInitial(0.0f);
}

Record& Rec(SSR& ssr) { return DataAccess::Of(ssr.SSRDataObject()); }

bool Contains(const std::string& text, const std::string& word) {
  return text.find(word) != std::string::npos;
}

double Stefan(double hours) { return std::sqrt(2.0 * kKf * 10.0 * hours / kLf); }

// ---- Whole runs ----------------------------------------------------------------------

TEST(Winter, OneLayerFollowsTheSquareRootLaw) {
  SSR ssr;
  Insert(ssr, 1, StefanSoil(1000.0f));
  NoBottomFlow(ssr);
  ssr.SSRDataObject().setSSRCLMData(Climate(Constant(90, -10.0f)));
  ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
  const SSRData& d = ssr.SSRDataObject();
  ASSERT_EQ(d.NbOutputs(), 91);
  for (std::int16_t k = 1; k <= 90; ++k) {
    EXPECT_EQ(d.Parcours(k), "SameLayer ") << k;
    EXPECT_TRUE(d.IsAccurate(k)) << k;
    EXPECT_EQ(d.H(k), 0.0);
    const double expected = Stefan(24.0 * k);
    EXPECT_NEAR(d.Z(static_cast<std::int16_t>(k + 1)), expected, 0.001 * expected) << k;
  }
  EXPECT_EQ(d.Parcours(91), "[End]");
  EXPECT_NEAR(d.FrostPenetration(), Stefan(24.0 * 90), 0.001 * Stefan(24.0 * 90));
  EXPECT_EQ(d.FrostHeave(), 0.0);
}

TEST(Winter, CrossingALayerInterfaceSplitsTheInterval) {
  // Two layers of the same soil: the split at the interface must not change the front.
  SSR ssr;
  Insert(ssr, 1, StefanSoil(250.0f));
  Insert(ssr, 2, StefanSoil(1000.0f));
  NoBottomFlow(ssr);
  ssr.SSRDataObject().setSSRCLMData(Climate(Constant(20, -10.0f)));
  ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
  const SSRData& d = ssr.SSRDataObject();
  ASSERT_EQ(d.NbOutputs(), 22);  // 20 intervals, one split, the end record

  std::int16_t split = 0;
  for (std::int16_t k = 1; k < d.NbOutputs(); ++k) {
    if (Contains(d.Parcours(k), "Next layer ")) split = k;
  }
  ASSERT_GT(split, 0);
  const auto after = static_cast<std::int16_t>(split + 1);
  EXPECT_EQ(d.Parcours(split), "Next layer ");
  EXPECT_EQ(d.Couche(split), 1);
  EXPECT_NEAR(d.dzoUsed(split), 0.25 - d.Z(split), 1e-12);
  EXPECT_LT(d.dzoUsed(split), d.dzo(split));
  EXPECT_GT(d.dtUsed(split), 0.0f);
  EXPECT_LT(d.dtUsed(split), 24.0f);
  // The rest of the interval continues in the next layer from the interface.
  EXPECT_EQ(d.InputNo(after), d.InputNo(split));
  EXPECT_EQ(d.CumulatedTime(after), d.CumulatedTime(split));
  EXPECT_EQ(d.Couche(after), 2);
  EXPECT_FLOAT_EQ(d.dt(after), 24.0f - d.dtUsed(split));
  EXPECT_DOUBLE_EQ(d.Z(after), 0.25);
  EXPECT_EQ(d.Parcours(after), "SameLayer ");
  EXPECT_EQ(d.dtUsed(after), d.dt(after));
  // At the end of every interval the front is where a single layer would have it.
  for (std::int16_t k = 1; k < d.NbOutputs(); ++k) {
    const auto next = static_cast<std::int16_t>(k + 1);
    if (next < d.NbOutputs() && d.InputNo(next) == d.InputNo(k)) continue;
    const double expected = Stefan(24.0 * d.InputNo(k));
    EXPECT_NEAR(d.Z(next), expected, 0.001 * expected) << k;
  }
  EXPECT_EQ(d.Couche(d.NbOutputs()), 2);
}

TEST(Winter, AnInterfaceTimeOutsideTheStepIsTracedAndTheWholeStepUsed) {
  // The time to an interface counts the sensible heat of the soil, which the balance
  // leaves out: the front solved for the step reaches the interface only after the step.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "fr_FR.utf8");  // the trace reads the same under any locale
  SSR ssr;
  LayerValues top = StefanSoil(300.0f);
  top.FrEau = 0.05f;
  top.Lfmin = 0.0f;
  top.Cms = 0.8f;
  Insert(ssr, 1, top);
  Insert(ssr, 2, StefanSoil(1000.0f));
  NoBottomFlow(ssr);
  ssr.SSRDataObject().setSSRCLMData(Climate(Constant(5, -10.0f)));
  ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
  std::setlocale(LC_ALL, saved.c_str());
  const SSRData& d = ssr.SSRDataObject();
  std::smatch m;
  const std::string trace = d.Parcours(1);
  ASSERT_TRUE(std::regex_match(trace, m, std::regex(R"(Next layer \(after (\d+\.\d{1,2}) hrs!\?\))")))
      << trace;
  EXPECT_GT(std::stod(m[1]), 24.0);
  EXPECT_EQ(d.dtUsed(1), 24.0f);
  EXPECT_DOUBLE_EQ(d.Z(2), 0.3);
  EXPECT_EQ(d.InputNo(2), 2);
  EXPECT_EQ(d.Couche(2), 2);
}

TEST(Winter, FrostThatReturnsToTheSurfaceStartsAgainFromTheBuiltProfile) {
  SSR ssr;
  Insert(ssr, 1, Gravel(150.0f));
  Insert(ssr, 2, Silt());
  ssr.SSRDataObject().setSSRCLMData(
      Climate(Join({Constant(10, -12.0f), Constant(12, 15.0f), Constant(8, -12.0f)})));
  ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
  const SSRData& d = ssr.SSRDataObject();
  const std::int16_t last = d.NbOutputs();

  std::int16_t up = 0, back = 0;
  for (std::int16_t k = 1; k < last; ++k) {
    const std::string p = d.Parcours(k);
    if (Contains(p, "Prev. layer ") && back == 0) back = k;
    if (p == "UpToSurface " && up == 0) up = k;
  }
  ASSERT_GT(back, 0) << "the thaw brings the front back into the first layer";
  EXPECT_EQ(d.Couche(back), 2);
  EXPECT_EQ(d.Couche(static_cast<std::int16_t>(back + 1)), 1);
  ASSERT_GT(up, back);
  const auto reset = static_cast<std::int16_t>(up + 1);
  EXPECT_GT(d.H(up), 0.0) << "the silt heaved before the thaw";
  EXPECT_EQ(d.Z(reset), 0.0);
  EXPECT_EQ(d.H(reset), 0.0);
  EXPECT_EQ(d.Rfz(reset), 0.0);
  EXPECT_EQ(d.SigmaZ(reset), 0.0f);
  EXPECT_EQ(d.ELVitf(0, reset), 0.0);
  EXPECT_DOUBLE_EQ(d.PROFitf(1, reset), 0.15);
  EXPECT_EQ(d.Couche(reset), 1);
  // While the surface stays warm, nothing freezes.
  EXPECT_EQ(d.Parcours(static_cast<std::int16_t>(reset + 1)), "Aucun gel UpToSurface ");
  // The last cold spell freezes again from the surface.
  EXPECT_GT(d.Z(last), 0.0);
  EXPECT_GT(d.FrostHeave(), d.H(last));
}

TEST(Winter, AWinterWithoutFrostSucceedsWithNoFrost) {
  // A freezing index of 0 once made the time origin divide by zero.
  SSR ssr;
  Insert(ssr, 1, Gravel(300.0f));
  Insert(ssr, 2, Silt());
  auto clm = Climate(Constant(15, 4.0f));
  ASSERT_EQ(clm->IG(), 0.0f);
  ssr.SSRDataObject().setSSRCLMData(clm);
  ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
  const SSRData& d = ssr.SSRDataObject();
  ASSERT_EQ(d.NbOutputs(), 16);
  for (std::int16_t k = 1; k <= 15; ++k) {
    EXPECT_EQ(d.Parcours(k), "Aucun gel UpToSurface ") << k;
    EXPECT_EQ(d.Z(k), 0.0);
    EXPECT_EQ(d.dtUsed(k), 24.0f);
    EXPECT_EQ(d.Iterations(k), 0);
    // The quantities of the step are still recorded, with a zero advance.
    EXPECT_EQ(d.Kf(k), ssr.Layer(1).Kf());
    EXPECT_EQ(d.qf(k), 0.0);
    EXPECT_DOUBLE_EQ(d.qp(k), static_cast<double>(ssr.Layer(1).Ku()) * d.SGradTplus(k));
    EXPECT_GT(d.qp(k), 0.0);
  }
  EXPECT_EQ(d.CumulatedTime(0), 0.0f);
  EXPECT_EQ(d.FrostPenetration(), 0.0);
  EXPECT_EQ(d.FrostHeave(), 0.0);
  EXPECT_EQ(d.Parcours(16), "[End]");
  EXPECT_TRUE(d.IsAccurate(16));
}

TEST(Winter, ATopSnowLayerFreezesWhateverTheSurfaceTemperature) {
  SSR ssr;
  LayerValues snow;
  snow.material = "Neige";
  snow.H = 200.0f;
  snow.MVsec = 0.3f;
  snow.FrEau = 0.1f;
  snow.OptKf = snow.OptKu = Cryomod::oknNeigeGoodrich;
  Insert(ssr, 1, snow);
  Insert(ssr, 2, Silt());
  ssr.SSRDataObject().setSSRCLMData(Climate(Constant(3, 5.0f)));
  ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
  EXPECT_FALSE(Contains(ssr.SSRDataObject().Parcours(1), "Aucun gel"));
  EXPECT_GT(ssr.SSRDataObject().Z(2), 0.0);
}

TEST(Winter, SuspectStepsAreCountedOnceEach) {
  // No latent heat and a surface at the freezing point: the balance does not depend on
  // the advance, no solver can be trusted, and each step takes the goal seek's answer.
  SSR ssr;
  LayerValues dry = StefanSoil(1000.0f);
  dry.Lfmin = 0.0f;
  Insert(ssr, 1, dry);
  ssr.setAutoGradTplusInitial(false);
  ssr.setoptGradTplus(Cryomod::SSRGradFixed);
  ssr.setGradTplusInitial(3.0f);
  ssr.SSRDataObject().setSSRCLMData(Climate(Constant(3, 0.0f)));
  ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
  const SSRData& d = ssr.SSRDataObject();
  ASSERT_EQ(d.NbOutputs(), 4);
  for (std::int16_t k = 1; k <= 3; ++k) {
    EXPECT_FALSE(d.IsAccurate(k));
    EXPECT_EQ(d.Parcours(k), "bad dzo ignored SameLayer ") << k;
    EXPECT_DOUBLE_EQ(d.ThBal(k), 1.5 * 3.0);
  }
  EXPECT_FALSE(d.IsAccurate(4));
  EXPECT_EQ(d.Parcours(4), "[End](3 suspects)");
}

TEST(Winter, TheSameInputTwiceGivesTheSameResults) {
  SSR ssr;
  Insert(ssr, 1, Asphalt());
  Insert(ssr, 2, Gravel(300.0f));
  Insert(ssr, 3, Silt());
  ssr.setFilterTp(1.0f);
  ssr.setUseHeatCapacity(true);
  auto ta = Join({Constant(10, -5.0f), Constant(40, -15.0f), Constant(5, 3.0f), Constant(20, -8.0f)});
  ssr.SSRDataObject().setSSRCLMData(Climate(ta));
  ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
  const SSRData& d = ssr.SSRDataObject();
  const std::int16_t n = d.NbOutputs();
  std::vector<double> z, h, q;
  std::vector<std::string> trace;
  for (std::int16_t k = 0; k <= n; ++k) {
    z.push_back(d.Z(k));
    h.push_back(d.H(k));
    q.push_back(d.qm(k));
    trace.push_back(d.Parcours(k));
  }
  EXPECT_EQ(trace[static_cast<size_t>(n)], "[End]");

  ssr.setFilterTp(1.0f);  // same value: runs again
  ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
  ASSERT_EQ(d.NbOutputs(), n);
  for (std::int16_t k = 0; k <= n; ++k) {
    const auto i = static_cast<size_t>(k);
    EXPECT_EQ(d.Z(k), z[i]) << k;
    EXPECT_EQ(d.H(k), h[i]) << k;
    EXPECT_EQ(d.qm(k), q[i]) << k;
    EXPECT_EQ(d.Parcours(k), trace[i]) << k;
  }
}

TEST(Winter, NoRowOfALongerEarlierRunSurvives) {
  // Thin layers split many intervals; after deleting them the run has fewer outputs,
  // and nothing can be read past its last one.
  SSR ssr;
  for (std::int16_t key = 1; key <= 6; ++key) Insert(ssr, key, StefanSoil(40.0f));
  Insert(ssr, 7, StefanSoil(1000.0f));
  NoBottomFlow(ssr);
  ssr.SSRDataObject().setSSRCLMData(Climate(Constant(20, -10.0f)));
  ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
  const SSRData& d = ssr.SSRDataObject();
  const std::int16_t longer = d.NbOutputs();
  ASSERT_GT(longer, 23);
  for (std::int16_t key = 6; key >= 1; --key) ssr.LayerDelete(key);
  ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
  EXPECT_EQ(d.NbOutputs(), 21);
  EXPECT_EQ(Rec(ssr).AllocatedOutputs(), 22);
  try {
    d.Parcours(22);
    ADD_FAILURE() << "a row past the last output is readable";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.Number(), base::errSubscript);
  }
}

TEST(Winter, TheFlowFromBelowUsesTheDefaultMeanTemperature) {
  SSR ssr;
  Insert(ssr, 1, StefanSoil(1000.0f));
  ssr.setAutoGradTplusInitial(false);
  ssr.setoptGradTplus(Cryomod::SSRGradNordavie);
  ssr.setGradTplusInitial(3.0f);
  auto clm = Climate(Constant(40, -10.0f));
  ASSERT_EQ(clm->Tma(), -99.0f);
  ssr.SSRDataObject().setSSRCLMData(clm);
  ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
  const SSRData& d = ssr.SSRDataObject();
  const float tma = d.Tma().value();
  ASSERT_GT(tma, 1.0f);
  const std::int16_t k = 30;
  const float expected =
      Cryomod::sim::BottomGradient(3.0f, 1.5f * 3.0f, 3.0f, Cryomod::SSRGradNordavie,
                                   d.CumulatedTime(k), 1, 1.5f, 0,
                                   Cryomod::sim::BottomFlowShape(tma), false);
  EXPECT_EQ(d.SGradTplus(k), expected);
  const float withUnknown =
      Cryomod::sim::BottomGradient(3.0f, 1.5f * 3.0f, 3.0f, Cryomod::SSRGradNordavie,
                                   d.CumulatedTime(k), 1, 1.5f, 0,
                                   Cryomod::sim::BottomFlowShape(-99.0), false);
  EXPECT_NE(d.SGradTplus(k), withUnknown);
}

TEST(Winter, TheGradientBelowTheFrontIsThatOfTheFrontLayer) {
  // Two insulation layers with a normal one between them: the deepest insulation layer
  // decides the rule, and each step uses the conductivity of its own front layer. The
  // initial gradient comes from the top layer and the default mean temperature.
  SSR ssr;
  auto soil = [](float h, float ku, Cryomod::SSRMaterialCodeEnum code) {
    LayerValues v = StefanSoil(h);
    v.Lfmin = 60000.0f;
    v.Ku = ku;
    v.code = code;
    return v;
  };
  Insert(ssr, 1, soil(200.0f, 1.5f, Cryomod::smckisolant));
  Insert(ssr, 2, soil(300.0f, 2.5f, Cryomod::smcNormal));
  Insert(ssr, 3, soil(200.0f, 1.0f, Cryomod::smckisolant));
  Insert(ssr, 4, soil(5000.0f, 2.0f, Cryomod::smcNormal));
  ssr.setAutoGradTplusInitial(true);
  ssr.setoptGradTplus(Cryomod::SSRGradNordavie);
  ssr.setGradTplusInitial(-1.0f);
  ssr.SSRDataObject().setSSRCLMData(Climate(Constant(60, -15.0f)));
  ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
  const SSRData& d = ssr.SSRDataObject();
  const float tma = d.Tma().value();
  const float initial = ssr.GradTplusInitial();
  EXPECT_EQ(initial, Cryomod::sim::AutoInitialGradient(Cryomod::SSRGradNordavie, tma, 1.5f,
                                                        ssr.GradTplusFlowConst()));
  const float flow = static_cast<float>(1.5 * static_cast<double>(initial));
  bool seen[5] = {};
  for (std::int16_t k = 1; k < d.NbOutputs(); ++k) {
    const std::int16_t c = d.Couche(k);
    seen[c] = true;
    const Cryomod::SSRLayer& front = ssr.Layer(c);
    EXPECT_EQ(d.SGradTplus(k),
              Cryomod::sim::BottomGradient(initial, flow, ssr.GradTplusFlowConst(),
                                           Cryomod::SSRGradNordavie, d.CumulatedTime(k), c,
                                           front.Ku(), 3, Cryomod::sim::BottomFlowShape(tma),
                                           front.MaterialCode() == Cryomod::smckisolant))
        << k;
  }
  for (int c = 1; c <= 4; ++c) EXPECT_TRUE(seen[c]) << "no step in layer " << c;
}

TEST(Winter, TheHeaveOfAStepIsThatOfTheUsedAdvanceOverTheTimeUsed) {
  // A step cut at an interface: the solved advance and the whole step length must not
  // enter the segregation heave, nor, without the lens in the effective depth, the
  // heaves of the solved advance.
  SSR ssr;
  Insert(ssr, 1, Silt());
  ssr.SSRDataObject().setSSRCLMData(Climate(Constant(3, -10.0f)));
  Record& d = Rec(ssr);
  const Cryomod::SSRLayer& layer = ssr.Layer(1);
  namespace sim = Cryomod::sim;
  for (bool lens : {false, true}) {
    d.setZ(1, 0.3);
    d.setRfz(1, 0.15);
    d.setTpFiltered(1, -8.0f);
    d.setSP(1, 2e-6);
    d.setdt(1, 24.0f);
    d.setdtUsed(1, 10.0f);
    d.setdzo(1, 0.05);
    d.setdzoUsed(1, 0.02);
    d.setdho(1, 0.001);
    d.setdhs(1, 0.004);
    sim::StepOptions opt;
    opt.UseHeaveInZeff = lens;
    sim::StepSegregationHeave(d, 1, layer, 0.0f, opt);
    const double Kf = layer.Kf();
    const double expected =
        lens ? sim::SegregationHeaveQuadratic(2e-6, 10.0, -8.0, Kf, 0.15, 0.3, 0.02, 0.001,
                                              layer.Cvf(), 0.0, false, 2.24)
             : sim::SegregationHeave(
                   2e-6, sim::FrozenZoneGradient(0.3, 0.15 * Kf + 0.5 * 0.02, -8.0, 0.0), 10.0);
    EXPECT_DOUBLE_EQ(d.dhs(1), expected) << lens;
    EXPECT_DOUBLE_EQ(d.dh(1), 0.001 + expected) << lens;
    EXPECT_DOUBLE_EQ(d.dz(1), 0.02 + 0.001 + expected) << lens;
  }
}

TEST(Winter, TheOutputsOfOneIntervalAreBounded) {
  // A front that crosses more interfaces in one interval than the bound allows: the
  // last allowed step takes the rest of the interval and says so.
  SSR ssr;
  const int thin = Cryomod::sim::kMaxSubSteps + 20;
  for (int key = 1; key <= thin; ++key) Insert(ssr, static_cast<std::int16_t>(key), StefanSoil(1.0f));
  Insert(ssr, static_cast<std::int16_t>(thin + 1), StefanSoil(1000.0f));
  NoBottomFlow(ssr);
  ssr.SSRDataObject().setSSRCLMData(Climate(Constant(2, -20.0f), 240.0f));
  ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
  const SSRData& d = ssr.SSRDataObject();
  const std::int16_t limit = Cryomod::sim::kMaxSubSteps;
  for (std::int16_t k = 1; k < limit; ++k) {
    EXPECT_EQ(d.InputNo(k), 1);
    EXPECT_FALSE(Contains(d.Parcours(k), Cryomod::sim::kSubStepLimitWord)) << k;
  }
  EXPECT_EQ(d.Parcours(limit), std::string("Next layer ") + Cryomod::sim::kSubStepLimitWord);
  EXPECT_EQ(d.dtUsed(limit), d.dt(limit));
  EXPECT_EQ(d.InputNo(static_cast<std::int16_t>(limit + 1)), 2);
}

TEST(Winter, AFailingRunReportsAnError) {
  SSR ssr;
  Insert(ssr, 1, StefanSoil(1000.0f));
  ssr.SSRDataObject().setSSRCLMData(std::make_shared<Clivane::ClimateData>());  // no interval
  EXPECT_EQ(ssr.Calculate(), Cryomod::scrError);
  EXPECT_FALSE(ssr.TooManySteps()) << "not a matter of length";
}

TEST(Winter, AWinterLongerThanTheStepsItCanCountFailsAndSaysWhy) {
  // One step an interval while the front stays in its layer, one more at each interface
  // it crosses: the longest record the climate takes, plus the crossings of thin top
  // layers, against the kMaxSteps steps a run can count (and the end record after them).
  struct Case {
    int thinLayers;
    bool fits;
  };
  const int intervals = Clivane::ClimateData::kMaxIntervals;
  const int room = SSR::kMaxSteps - intervals;
  for (const Case c : {Case{0, true}, Case{room, true}, Case{room + 1, false}}) {
    SSR ssr;
    std::int16_t key = 1;
    for (int i = 0; i < c.thinLayers; ++i) Insert(ssr, key++, StefanSoil(1.0f));
    Insert(ssr, key, StefanSoil(10000.0f));
    NoBottomFlow(ssr);
    ssr.SSRDataObject().setSSRCLMData(Climate(Constant(intervals, -1.0f), 1.0f));
    const SSRData& d = ssr.SSRDataObject();
    if (c.fits) {
      ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess) << c.thinLayers;
      EXPECT_EQ(d.NbOutputs(), intervals + c.thinLayers + 1) << c.thinLayers;
      EXPECT_EQ(d.Parcours(d.NbOutputs()), "[End]") << c.thinLayers;
    } else {
      EXPECT_EQ(ssr.Calculate(), Cryomod::scrError) << c.thinLayers;
    }
    EXPECT_EQ(ssr.TooManySteps(), !c.fits) << c.thinLayers;
  }
}

// The depth of the front is measured in doubles from the surface: a frozen zone without
// thermal resistance drives it, by the square-root law, past the depths a double holds to
// the micrometre the solvers place it to, and the run cannot go on there. Short of that,
// and where the front only crosses such a layer on its way, the run is as any other.
TEST(Winter, AFrontDeeperThanTheRunCanPlaceEndsTheRun) {
  struct Case {
    const char* what;
    float topKf;
    float subgradeKf;
    bool runs;
  };
  for (const Case c : {Case{"ordinary", kKf, kKf, true},
                       Case{"no resistance in the top layer only", 1E+30f, kKf, true},
                       Case{"1E+17 throughout", 1E+17f, 1E+17f, true},
                       Case{"1E+30 throughout", 1E+30f, 1E+30f, false},
                       Case{"the largest single throughout", 3.4028235E+38f, 3.4028235E+38f, false}}) {
    SCOPED_TRACE(c.what);
    SSR ssr;
    LayerValues top = StefanSoil(100.0f);
    top.Kf = c.topKf;
    LayerValues subgrade = StefanSoil(1000.0f);
    subgrade.Kf = c.subgradeKf;
    Insert(ssr, 1, top);
    Insert(ssr, 2, subgrade);
    ssr.SSRDataObject().setSSRCLMData(Climate(Constant(3, -10.0f)));
    const SSRData& d = ssr.SSRDataObject();
    if (c.runs) {
      EXPECT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
      EXPECT_GT(d.FrostPenetration(), 0.1);
      EXPECT_EQ(d.Parcours(d.NbOutputs()).rfind("[End]", 0), 0u);
      continue;
    }
    EXPECT_EQ(ssr.Calculate(), Cryomod::scrError);
    EXPECT_TRUE(ssr.Fault().has_value());
    if (ssr.Fault()) {
      EXPECT_EQ(ssr.Fault()->layer, 2) << "the subgrade, which holds the front";
      EXPECT_EQ(ssr.Fault()->quantity, "");
      EXPECT_EQ(ssr.Fault()->number, base::errOverflow);
    }
    EXPECT_FALSE(ssr.TooManySteps());
    EXPECT_EQ(d.FrostPenetration(), 0.0) << "no frost depth of a run that did not end";
    EXPECT_EQ(d.FrostHeave(), 0.0);
  }
}

// ---- Time origin ---------------------------------------------------------------------

TEST(TimeOrigin, OffsetFromTheDesignStartOfFreezing) {
  Clivane::DefaultValueFunctions defaults;
  struct Case {
    const char* what;
    double start;
    float ign;
    double expectedDays;
  };
  const Case cases[] = {
      {"before the design start", base::DateSerial(2006, 11, 1), 1000.0f,
       base::DateSerial(2006, 11, 1) - defaults.DateDebutGel(1000.0f, 46.0f, 2006)},
      // Across the new year: the design start of the same winter, in December before.
      {"after the new year", base::DateSerial(2007, 1, 10), 347.0f,
       base::DateSerial(2007, 1, 10) - defaults.DateDebutGel(347.0f, 46.0f, 2006)},
      {"series start at noon", base::DateSerial(2006, 12, 1) + 0.5, 1000.0f,
       base::DateSerial(2006, 12, 1) - defaults.DateDebutGel(1000.0f, 46.0f, 2006)},
  };
  for (const auto& c : cases) {
    auto clm = Climate(Constant(5, -10.0f), 24.0f, c.start, c.ign);
    EXPECT_EQ(Cryomod::sim::FrostStartOffset(*clm, clm->IGS()), std::lround(c.expectedDays * 24))
        << c.what;
  }
  auto january = Climate(Constant(5, -10.0f), 24.0f, base::DateSerial(2007, 1, 10), 347.0f);
  const auto offset = Cryomod::sim::FrostStartOffset(*january, january->IGS());
  EXPECT_GT(offset, 0);
  EXPECT_LT(offset, 31 * 24);
}

TEST(TimeOrigin, WithoutSeriesDateOrFreezingIndex) {
  Clivane::DefaultValueFunctions defaults;
  // No start date: the series starts at the usual frost start of its own surface index.
  auto undated = Climate(Constant(50, -10.0f), 24.0f, 0.0, 300.0f);
  const float igs = undated->IGS();
  ASSERT_GT(igs, 300.0f);
  const double days = defaults.DateDebutGel(igs, 46.0f, 1899) - defaults.DateDebutGel(300.0f, 46.0f, 1899);
  EXPECT_EQ(Cryomod::sim::FrostStartOffset(*undated, igs), std::lround(days * 24));
  EXPECT_EQ(Cryomod::sim::FrostStartOffset(*undated, 0.0f), 0);
  // A winter without frost has no design start.
  auto mild = Climate(Constant(5, 3.0f));
  EXPECT_EQ(Cryomod::sim::FrostStartOffset(*mild, mild->IGS()), 0);
}

TEST(TimeOrigin, TheElapsedTimeIsTheMiddleOfEachInterval) {
  SSR ssr;
  Insert(ssr, 1, StefanSoil(1000.0f));
  auto clm = Climate(Constant(3, -10.0f), 12.0f);
  ssr.SSRDataObject().setSSRCLMData(clm);
  ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
  const SSRData& d = ssr.SSRDataObject();
  const float origin = Cryomod::sim::FrostStartOffset(*clm, clm->IGS());
  EXPECT_EQ(d.CumulatedTime(0), origin);
  EXPECT_EQ(d.CumulatedTime(1), origin + 6.0f);
  EXPECT_EQ(d.CumulatedTime(3), origin + 30.0f);
  EXPECT_EQ(d.CumulatedTime(4), origin + 36.0f);  // the end of the last interval
}

// ---- Output geometry -----------------------------------------------------------------

class Geometry : public ::testing::Test {
 protected:
  void SetUp() override {
    ssr.SSRDataObject().setSSRCLMData(Climate(Constant(3, -10.0f)));
  }
  Record& Prepare(std::initializer_list<float> thicknesses) {
    std::int16_t key = 0;
    for (float h : thicknesses) Insert(ssr, ++key, StefanSoil(h));
    Record& d = Rec(ssr);
    d.setNbLayers(key);
    Cryomod::sim::InitOutputGeometry(ssr, d, 0);
    return d;
  }
  SSR ssr;
};

TEST_F(Geometry, TheProfileAsBuilt) {
  Record& d = Prepare({100.0f, 200.0f, 5000.0f});
  const double prof[] = {0.0, 0.1, 0.3, base::kNoValue};
  const double elv[] = {0.0, -0.1, -0.3, base::kNoValue};
  for (std::int16_t i = 0; i <= 3; ++i) {
    EXPECT_NEAR(d.PROFitf(i, 0), prof[i], 1e-9) << i;
    EXPECT_NEAR(d.ELVitf(i, 0), elv[i], 1e-9) << i;
  }
  EXPECT_NEAR(d.Epaisseur(2, 0), 0.2, 1e-9);
  EXPECT_EQ(d.Epaisseur(3, 0), base::kNoValue);
}

TEST_F(Geometry, TheHeaveOfAStepThickensTheFrontLayer) {
  Record& d = Prepare({100.0f, 200.0f, 5000.0f});
  d.setZ(0, 0.2);
  d.setRfz(0, 0.1);
  d.setCvfz(0, 0.3);
  d.setSigmaZ(0, 0.004f);
  d.setH(0, 0.002);
  d.setdzoUsed(0, 0.03);
  d.setdho(0, 0.001);
  d.setdhs(0, 0.009);
  d.setdh(0, 0.01);
  d.setdz(0, 0.04);
  const Cryomod::SSRLayer& front = ssr.Layer(2);
  Cryomod::sim::CarryOutputState(front, d, 0, 2);
  EXPECT_DOUBLE_EQ(d.Z(1), 0.24);
  EXPECT_DOUBLE_EQ(d.Rfz(1), 0.031 / front.Kf() + 0.1 + 0.009 / 2.24);
  EXPECT_DOUBLE_EQ(d.Cvfz(1), 0.031 * front.Cvf() + 0.3 + 0.009 * 1.9206422018348623);
  EXPECT_FLOAT_EQ(d.SigmaZ(1), static_cast<float>(0.004 + 0.031 * front.MVsec() * 1.0 / 100 +
                                                  0.009 / 1.09 / 100));
  EXPECT_DOUBLE_EQ(d.H(1), 0.012);
  EXPECT_NEAR(d.Epaisseur(1, 1), 0.1, 1e-9);
  EXPECT_NEAR(d.Epaisseur(2, 1), 0.21, 1e-9);
  EXPECT_NEAR(d.PROFitf(1, 1), 0.1, 1e-9);
  EXPECT_NEAR(d.PROFitf(2, 1), 0.31, 1e-9);
  EXPECT_DOUBLE_EQ(d.ELVitf(0, 1), 0.012);
  EXPECT_NEAR(d.ELVitf(2, 1), 0.012 - 0.1 - 0.21, 1e-9);
  EXPECT_EQ(d.PROFitf(3, 1), base::kNoValue);
}

TEST_F(Geometry, AFrontInTheLastLayerMovesOnlyTheSurface) {
  Record& d = Prepare({5000.0f});
  d.setdh(0, 0.01);
  d.setdz(0, 0.05);
  Cryomod::sim::CarryOutputState(ssr.Layer(1), d, 0, 1);
  EXPECT_EQ(d.Epaisseur(1, 1), base::kNoValue);
  EXPECT_EQ(d.PROFitf(1, 1), base::kNoValue);
  EXPECT_EQ(d.ELVitf(1, 1), base::kNoValue);
  EXPECT_EQ(d.PROFitf(0, 1), 0.0);
  EXPECT_DOUBLE_EQ(d.ELVitf(0, 1), 0.01);
}

// ---- Thickness search ----------------------------------------------------------------

class ThicknessSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    Insert(ssr, 1, Gravel(400.0f));
    Insert(ssr, 2, Silt());
    ssr.SSRDataObject().setSSRCLMData(Climate(Constant(100, -10.0f)));
  }
  double HeaveAt(float h) {
    ssr.Layer(1).setH(h);
    EXPECT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
    return ssr.SSRDataObject().FrostHeave();
  }
  SSR ssr;
};

TEST_F(ThicknessSearch, FindsTheThicknessThatKeepsTheHeaveWithinTheAllowedValue) {
  const double thin = HeaveAt(200.0f);
  const double thick = HeaveAt(2500.0f);
  ASSERT_GT(thin, thick);
  const float allowed = static_cast<float>(0.5 * (thin + thick));
  ssr.Layer(1).setH(400.0f);
  const float h = ssr.SeekLayerThickness(1, allowed, 200.0f, 2500.0f);
  EXPECT_GT(h, 200.0f);
  EXPECT_LT(h, 2500.0f);
  // The layer and the results are those of the answer, within the allowed heave, and a
  // slightly thinner layer is not.
  EXPECT_EQ(ssr.Layer(1).H(), h);
  EXPECT_LE(static_cast<float>(ssr.SSRDataObject().FrostHeave()), allowed);
  EXPECT_GT(static_cast<float>(HeaveAt(h - 0.01f)), allowed);
}

TEST_F(ThicknessSearch, BoundsThatAlreadyDecide) {
  const double atMin = HeaveAt(300.0f);
  const double atMax = HeaveAt(2000.0f);
  ssr.Layer(1).setH(400.0f);
  EXPECT_EQ(ssr.SeekLayerThickness(1, static_cast<float>(atMin) + 0.001f, 300.0f, 2000.0f), 300.0f);
  EXPECT_EQ(ssr.Layer(1).H(), 300.0f);
  EXPECT_EQ(ssr.SeekLayerThickness(1, static_cast<float>(atMax) - 0.001f, 300.0f, 2000.0f), 2000.0f);
  EXPECT_EQ(ssr.Layer(1).H(), 2000.0f);
}

TEST_F(ThicknessSearch, TheLastLayerAndMissingLayersAreNotSearched) {
  EXPECT_EQ(ssr.SeekLayerThickness(2, 0.01f, 100.0f, 2000.0f), 0.0f);
  EXPECT_EQ(ssr.SSRDataObject().NbOutputs(), 100) << "no simulation ran";
  try {
    ssr.SeekLayerThickness(7, 0.01f, 100.0f, 2000.0f);
    ADD_FAILURE() << "no error for a missing layer";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.Number(), base::errInvalidArgument);
  }
}

TEST_F(ThicknessSearch, ABoundTheLayerRefusesIsAnError) {
  // An omitted lower bound counts as 0, which no layer accepts: the write fails before
  // any simulation, and the layer keeps its thickness.
  ssr.Layer(1).setH(400.0f);
  ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
  try {
    ssr.SeekLayerThickness(1, 0.01f);
    ADD_FAILURE() << "no error for a thickness of 0";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.Number(), base::kComponentBase + Cryomod::kErrInvalidMaterialParameter);
    EXPECT_STREQ(e.Source().c_str(), Cryomod::kSourceSSRLayer);
  }
  EXPECT_EQ(ssr.Layer(1).H(), 400.0f);
  EXPECT_EQ(ssr.Calculate(), Cryomod::scrNothing);
}

TEST_F(ThicknessSearch, AFlatStartFallsBackOnTheBracket) {
  // From its own thickness and half as much again, frost never reaches the silt: the
  // heave is the same at both starting points, which once ended the search with 0.
  const double atMin = HeaveAt(100.0f);
  ASSERT_GT(atMin, 0.0);
  ASSERT_EQ(HeaveAt(3000.0f), 0.0);
  ASSERT_EQ(HeaveAt(4500.0f), 0.0);
  ssr.Layer(1).setH(3000.0f);
  const float allowed = static_cast<float>(atMin / 2);
  const float h = ssr.SeekLayerThickness(1, allowed, 100.0f, 5000.0f);
  EXPECT_GT(h, 100.0f);
  EXPECT_LT(h, 3000.0f);
  EXPECT_LE(static_cast<float>(ssr.SSRDataObject().FrostHeave()), allowed);
  EXPECT_GT(static_cast<float>(HeaveAt(h - 0.01f)), allowed);
}

TEST_F(ThicknessSearch, TheEstimateRoundedDownThenRaisedByTheStep) {
  // What the program answers: the search's estimate rounded down to the step, raised by
  // the step until the heave, at 3 decimals, is within the admissible heave.
  const double thin = HeaveAt(200.0f);
  const double thick = HeaveAt(2500.0f);
  const double admissible = Cryomod::AdmissibleHeaveFromSingle(static_cast<float>(0.5 * (thin + thick)));
  ssr.Layer(1).setH(400.0f);
  const float estimate = ssr.SeekLayerThickness(1, static_cast<float>(admissible), 200.0f, 2500.0f);
  ASSERT_GT(estimate, 200.0f);
  const auto within = [&](double h) {
    ssr.Layer(1).setH(static_cast<float>(h));
    if (ssr.Calculate() == Cryomod::scrError) return base::Verdict::Failed;
    return Cryomod::HeaveWithinAdmissible(ssr.SSRDataObject().FrostHeave(), admissible) ? base::Verdict::Sufficient
                                                                                        : base::Verdict::Insufficient;
  };
  for (const double step : {1.0, 10.0, 25.0, 50.0}) {
    base::ThicknessSearch search;
    search.min = 200.0;
    search.max = 2500.0;
    search.step = step;
    search.rounding = base::ThicknessRounding::StepUp;
    search.start = estimate;
    const base::ThicknessAnswer a = base::SeekThickness(within, search);
    ASSERT_TRUE(a.Found()) << step;
    const double first = base::FloorToStep(estimate, step);
    EXPECT_EQ(std::fmod(a.thickness, step), 0.0) << step;
    EXPECT_GE(a.thickness, first) << step;
    EXPECT_LT(a.thickness, estimate + step) << "the estimate is within the admissible heave";
    EXPECT_EQ(within(a.thickness), base::Verdict::Sufficient) << step;
    if (a.thickness > first) {
      EXPECT_EQ(within(a.thickness - step), base::Verdict::Insufficient) << step;
    }
  }
}

TEST_F(ThicknessSearch, AFailingTrialStopsTheSearchAndLeavesItsRun) {
  ssr.SSRDataObject().setSSRCLMData(std::make_shared<Clivane::ClimateData>());  // no interval
  ssr.Layer(1).setH(400.0f);
  EXPECT_EQ(ssr.SeekLayerThickness(1, 0.01f, 100.0f, 2000.0f), 0.0f);
  // The layer and the results are those of the trial that failed, which the caller reads
  // before it puts its own thickness back.
  EXPECT_EQ(ssr.Layer(1).H(), 100.0f);
  const Cryomod::SSRCalcResults why = ssr.Calculate();
  EXPECT_NE(why, Cryomod::scrSuccess);
  EXPECT_NE(why, Cryomod::scrNothing);
}

TEST_F(ThicknessSearch, TheAnswerDoesNotDependOnHowFarTheMaximumLies) {
  // Once the maximum is enough, a maximum far beyond the answer, up to the largest single,
  // gives the same thickness: a bracket many times wider than its thin side is halved in
  // ratio, not in millimetres. From a layer frost never goes through, the heave is flat
  // at both starting points and the bracket alone leads the search.
  const float allowed = static_cast<float>(HeaveAt(100.0f) / 2);
  for (const float from : {400.0f, 3000.0f}) {
    ssr.Layer(1).setH(from);
    const float answer = ssr.SeekLayerThickness(1, allowed, 100.0f, 5000.0f);
    ASSERT_GT(answer, 100.0f);
    for (const float hmax : {1e4f, 1e10f, 1e20f, 1e33f, 1e36f, 3.4028235e38f}) {
      SCOPED_TRACE(std::to_string(from) + " mm, maximum " + std::to_string(hmax));
      ssr.Layer(1).setH(from);
      const float h = ssr.SeekLayerThickness(1, allowed, 100.0f, hmax);
      EXPECT_NEAR(h, answer, 0.001);
      EXPECT_LE(static_cast<float>(ssr.SSRDataObject().FrostHeave()), allowed);
    }
  }
}

TEST_F(ThicknessSearch, ALayerNearTheLargestSingleIsSearchedWithinItsBounds) {
  // Half as much again as a layer of 3E+38 mm is beyond a single: the search never tries
  // a thickness beyond its bounds.
  const double thin = HeaveAt(200.0f);
  const double thick = HeaveAt(2500.0f);
  const float allowed = static_cast<float>(0.5 * (thin + thick));
  ssr.Layer(1).setH(3e38f);
  const float h = ssr.SeekLayerThickness(1, allowed, 200.0f, 3.4028235e38f);
  EXPECT_GT(h, 200.0f);
  EXPECT_LT(h, 2500.0f);
  EXPECT_EQ(ssr.Layer(1).H(), h);
}

}  // namespace
