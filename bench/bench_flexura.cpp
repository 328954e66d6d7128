// AASHTO-1993 design of a five-layer road with stress-dependent moduli: the interface
// recalculates it on every edit, and the thickness search runs it many times.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "flexura/aashto.h"
#include "flexura/mod_mee.h"
#include "flexura/w18_search.h"

using namespace Flexura;

namespace {

struct Layer {
  const char* material;
  MRModeleEnum model;
  float K1, K2, K3;
  float H, Ka, Kb, aMax;
  double MRMax, MRMin;
  float Poisson, MVsec, FrEau;
  FlexuraMaterialCodeEnum code;
};

// Two asphalt courses, granular base and subbase, a clay subgrade.
constexpr Layer kFiveLayers[] = {
    {"EB-10S", mrmBB, 4.2f, 0.0016f, 2.0f, 100, 0.4f, 1.8f, 0.44f, 20000, 500, 0.35f, 2.4f, 0.0f,
     amcRevetementSouple},
    {"GB-20", mrmBB, 4.2f, 0.0016f, 2.0f, 60, 0.4f, 1.8f, 0.44f, 20000, 500, 0.35f, 2.4f, 0.0f, amcNormal},
    {"MG-20", mrmKTheta, 20.0f, 0.5f, 0.0f, 200, 0.249f, 0.977f, 0.14f, 1000, 20, 0.35f, 2.2f, 0.05f,
     amcNormal},
    {"MG-112", mrmKTheta, 15.0f, 0.45f, 0.0f, 300, 0.227f, 0.839f, 0.11f, 1000, 20, 0.35f, 2.1f, 0.06f,
     amcNormal},
    {"SOL-CL", mrmSigmaD, 100.0f, 0.0f, -0.3f, 1000, 0.0f, 0.0f, 0.0f, 500, 10, 0.45f, 1.8f, 0.2f,
     amcNormal},
};

void Build(AASHTO& d) {
  d.setECAS(5e6);
  d.setR(0.9);
  d.setSo(0.45);
  d.setUseMEE(true);
  std::int16_t key = 0;
  for (const Layer& l : kFiveLayers) {
    d.LayerInsert(++key, l.material, l.aMax, 0.0f, 1.0f, 1.0f, l.H, 0.0f, 0.5f, l.K1, l.K2, l.K3, 0.0f,
                  l.Ka, l.Kb, 1.0f, l.model, l.MRMax, l.MRMin, l.Poisson, l.MVsec, l.FrEau, 0.5f, 0.0f,
                  l.code);
  }
}

// One edit of the base thickness followed by the design, as the interface does.
void BM_FiveLayerDesignAfterEdit(benchmark::State& state) {
  AASHTO d;
  Build(d);
  float h = 200;
  for (auto _ : state) {
    h = h == 200 ? 210 : 200;
    d.Layer(3).setH(h);
    benchmark::DoNotOptimize(d.Calculate());
    benchmark::DoNotOptimize(d.Layer(4).W18());
  }
}
BENCHMARK(BM_FiveLayerDesignAfterEdit);

// A thickness search: the base grows by 10 mm steps until the subbase carries the traffic.
void BM_FiveLayerThicknessSearch(benchmark::State& state) {
  AASHTO d;
  Build(d);
  int designs = 0;
  for (auto _ : state) {
    for (float h = 100; h <= 600; h += 10) {
      d.Layer(3).setH(h);
      d.Calculate();
      ++designs;
      if (d.Layer(3).W18Valide()) break;
    }
  }
  state.counters["designs"] = benchmark::Counter(designs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FiveLayerThicknessSearch);

// The program's search of the base thickness: bisection between 100 and 600 mm on a copy
// of the design, the answer rounded up to 25 mm.
void BM_FiveLayerW18Search(benchmark::State& state) {
  AASHTO d;
  Build(d);
  for (auto _ : state) benchmark::DoNotOptimize(SeekW18Thickness(d, 3, 200, 100, 600, 25.0f));
}
BENCHMARK(BM_FiveLayerW18Search);

// The stress analysis alone.
void BM_FiveLayerStressAnalysis(benchmark::State& state) {
  AASHTO d;
  Build(d);
  AASHTOLayers layers;
  for (std::int16_t k = 1; k <= 5; ++k) {
    auto layer = std::make_unique<AASHTOLayer>();
    const AASHTOLayer& src = d.Layer(k);
    layer->setaMax(src.aMax());
    layer->setCvalue(src.Cvalue());
    layer->setFMR(src.FMR());
    layer->setH(src.H());
    layer->setK0(src.K0());
    layer->setK1(src.K1());
    layer->setK2(src.K2());
    layer->setK3(src.K3());
    layer->setModele(src.Modele());
    layer->setMRMax(src.MRMax());
    layer->setMRMin(src.MRMin());
    layer->setPoisson(src.Poisson());
    layer->setMVsec(src.MVsec());
    layer->setFrEau(src.FrEau());
    layer->setPrEffect(src.PrEffect());
    layers.Add(std::move(layer));
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(EquivalentThicknessStresses(layers, 20.5f, 40, 552, 333, 0.1, 50));
  }
}
BENCHMARK(BM_FiveLayerStressAnalysis);

}  // namespace
