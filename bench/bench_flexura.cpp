// AASHTO-1993 design of a five-layer road with stress-dependent moduli: the interface
// recalculates it on every edit, and the thickness search runs it many times.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "flexura/aashto.h"
#include "flexura/five_layer_design.h"
#include "flexura/mod_mee.h"
#include "flexura/w18_search.h"

using namespace Flexura;

namespace {

// The road of the tests' thickness search, for 5 million axle loads with stress-dependent
// moduli.
void Build(AASHTO& d) { flexura_test::BuildFiveLayerDesign(d, 5e6, true); }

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
