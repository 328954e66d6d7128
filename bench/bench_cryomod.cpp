// Frost simulation engine: one winter on a five-layer pavement, and a full thickness
// search on it. The interface recomputes after every edit, so both must stay quick.
//
// Build and run (from the repository):
//   cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
//   cmake --build build --target bench_cryomod
//   build/bin/bench_cryomod
// Add --benchmark_filter=Winter (or Thickness) to run one of them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/dates.h"
#include "clivane/climate_data.h"
#include "cryomod/ssr.h"

namespace {

using Cryomod::SSR;

struct Layer {
  const char* name;
  Cryomod::SSRMaterialCodeEnum code;
  float H, MVsolides, ks, Cms, MVsec, FrEau, Ss;
  Cryomod::OptThermalKEnum OptKu, OptKf;
  float Vbe, SPo, aSP, SrCritical;
};

void Insert(SSR& ssr, std::int16_t key, const Layer& l) {
  ssr.LayerInsert(key, l.name, l.code, l.H, l.MVsolides, l.ks, l.Cms, l.MVsec, l.FrEau, l.Ss,
                  l.OptKu, l.OptKf, 4.6f, 1.7f, 0.75f, 1.2f, l.Vbe, 0.0f, 0.0f, l.SPo, l.aSP,
                  0.0f, l.SrCritical, 0.0f, 0.0f, 0.2f, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                  0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

// Asphalt, base, subbase, sand and a silty subgrade.
void Pavement(SSR& ssr) {
  using namespace Cryomod;
  Insert(ssr, 1, {"EB-10", smcNormal, 100, 2.65f, 2.5f, 0.85f, 2.4f, 0.0f, 0, oknKrBB, oknKrBB,
                  0.11f, 0, 0, 0.9f});
  Insert(ssr, 2, {"MG-20", smcNormal, 200, 2.70f, 3.0f, 0.80f, 2.25f, 0.04f, 0, oknKrCoteKonradB,
                  oknKrCoteKonradB, 0, 0.1f, 1.0f, 0.9f});
  Insert(ssr, 3, {"MG-112", smcNormal, 300, 2.68f, 3.0f, 0.80f, 2.1f, 0.06f, 0, oknKrCoteKonradB,
                  oknKrCoteKonradB, 0, 0.3f, 1.0f, 0.9f});
  Insert(ssr, 4, {"Sable", smcNormal, 600, 2.67f, 3.5f, 0.80f, 1.8f, 0.10f, 2.0f, oknKrGrossier,
                  oknKrGrossier, 0, 0.8f, 1.0f, 0.9f});
  Insert(ssr, 5, {"Silt", smcNormal, 5000, 2.70f, 2.5f, 0.80f, 1.65f, 0.24f, 20.0f, oknKrFin,
                  oknKrFin, 0, 3.0f, 2.0f, 0.9f});
}

// 220 daily intervals: an autumn cooling, 150 days of frost of about 1200 degC.days, and
// a spring warming.
std::shared_ptr<Clivane::ClimateData> Winter() {
  std::vector<float> ta;
  for (int d = 0; d < 30; ++d) ta.push_back(8.0f - 8.0f * d / 30.0f);
  for (int d = 0; d < 150; ++d) {
    ta.push_back(static_cast<float>(-12.57 * std::sin(3.14159265358979 * (d + 0.5) / 150.0)));
  }
  for (int d = 0; d < 40; ++d) ta.push_back(10.0f * d / 40.0f);
  auto clm = std::make_shared<Clivane::ClimateData>();
  clm->setOptTa(Clivane::Table);
  clm->setOptIGS(Clivane::TaFactor);
  clm->setng(0.9f);
  clm->setIGN(1000.0f);
  clm->setLatitude(46.8f);
  clm->setDateDebutTa(base::DateSerial(2006, 10, 15));
  clm->LoadNewTemperatureTable(std::vector<float>(ta.size(), 24.0f), ta);
  clm->Calculate(24);
  return clm;
}

void Prepare(SSR& ssr) {
  Pavement(ssr);
  ssr.SSRDataObject().setSSRCLMData(Winter());
  ssr.Calculate();
}

void BM_Winter(benchmark::State& state) {
  SSR ssr;
  Prepare(ssr);
  for (auto _ : state) {
    ssr.setFilterTp(0.0f);  // an option write: the simulation runs again
    benchmark::DoNotOptimize(ssr.Calculate());
  }
  const auto& d = ssr.SSRDataObject();
  state.counters["IG"] = d.SSRCLMData()->IG();
  state.counters["outputs"] = d.NbOutputs();
  state.counters["frost_m"] = d.FrostPenetration();
  state.counters["heave_mm"] = d.FrostHeave() * 1000;
}
BENCHMARK(BM_Winter)->Unit(benchmark::kMicrosecond);

void BM_WinterAfterLayerEdit(benchmark::State& state) {
  SSR ssr;
  Prepare(ssr);
  for (auto _ : state) {
    ssr.Layer(3).setH(300.0f);  // a layer edit: the layers and the simulation run again
    benchmark::DoNotOptimize(ssr.Calculate());
  }
}
BENCHMARK(BM_WinterAfterLayerEdit)->Unit(benchmark::kMicrosecond);

void BM_ThicknessSearch(benchmark::State& state) {
  SSR ssr;
  Prepare(ssr);
  float h = 0;
  for (auto _ : state) {
    ssr.Layer(3).setH(300.0f);
    h = ssr.SeekLayerThickness(3, 0.03f, 100.0f, 3000.0f);
    benchmark::DoNotOptimize(h);
  }
  state.counters["H_mm"] = h;
  state.counters["heave_mm"] = ssr.SSRDataObject().FrostHeave() * 1000;
}
BENCHMARK(BM_ThicknessSearch)->Unit(benchmark::kMillisecond);

}  // namespace
