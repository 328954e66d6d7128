// Frost simulation engine: one winter on a five-layer pavement, daily and hourly, and a
// full thickness search on it. The interface recomputes after every edit, so all must stay
// quick; the hourly winter is also timed against an enthalpy finite-difference model.
//
// Build and run (from the repository):
//   cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
//   cmake --build build --target bench_cryomod
//   build/bin/bench_cryomod
// Add --benchmark_filter=Winter (or Hourly, Thickness) to run some of them.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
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
  ssr.LayerInsert(key, Cryomod::SSRLayerValues{l.name, l.code, l.H, l.MVsolides, l.ks, l.Cms, l.MVsec, l.FrEau, l.Ss,
                  l.OptKu, l.OptKf, 4.6f, 1.7f, 0.75f, 1.2f, l.Vbe, 0.0f, 0.0f, l.SPo, l.aSP,
                  0.0f, l.SrCritical, 0.0f, 0.0f, 0.2f, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                  0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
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

// The benchmark's station and winter with the air temperatures `ta`, one every `hours`.
std::shared_ptr<Clivane::ClimateData> TableClimate(const std::vector<float>& ta, std::int16_t hours) {
  auto clm = std::make_shared<Clivane::ClimateData>();
  clm->setOptTa(Clivane::Table);
  clm->setOptIGS(Clivane::TaFactor);
  clm->setng(0.9f);
  clm->setIGN(1000.0f);
  clm->setLatitude(46.8f);
  clm->setDateDebutTa(base::DateSerial(2006, 10, 15));
  clm->LoadNewTemperatureTable(std::vector<float>(ta.size(), static_cast<float>(hours)), ta);
  clm->Calculate(hours);
  return clm;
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
  return TableClimate(ta, 24);
}

// The same winter measured hour by hour (5280 intervals), as a user imports it: each
// day's mean with a daily swing of 4 degC, coldest at 5 h and warmest at 17 h. Early and
// late in the season the surface thaws by day and freezes again at night.
std::shared_ptr<Clivane::ClimateData> HourlyWinter() {
  std::vector<float> ta;
  for (int d = 0; d < 220; ++d) {
    double mean = 0;
    if (d < 30) mean = 8.0 - 8.0 * d / 30.0;
    else if (d < 180) mean = -12.57 * std::sin(3.14159265358979 * (d - 30 + 0.5) / 150.0);
    else mean = 10.0 * (d - 180) / 40.0;
    for (int h = 0; h < 24; ++h)
      ta.push_back(static_cast<float>(mean - 4.0 * std::cos(3.14159265358979 * (h - 5) / 12.0)));
  }
  return TableClimate(ta, 1);
}

void Prepare(SSR& ssr, std::shared_ptr<Clivane::ClimateData> climate = Winter()) {
  Pavement(ssr);
  ssr.SSRDataObject().setSSRCLMData(std::move(climate));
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

void BM_HourlyWinter(benchmark::State& state) {
  SSR ssr;
  Prepare(ssr, HourlyWinter());
  for (auto _ : state) {
    ssr.setFilterTp(0.0f);
    benchmark::DoNotOptimize(ssr.Calculate());
  }
  const auto& d = ssr.SSRDataObject();
  state.counters["intervals"] = d.NbInputs();
  state.counters["outputs"] = d.NbOutputs();
  state.counters["frost_m"] = d.FrostPenetration();
  state.counters["heave_mm"] = d.FrostHeave() * 1000;
}
BENCHMARK(BM_HourlyWinter)->Unit(benchmark::kMicrosecond);

// ---- A reference: the same hourly winter by an enthalpy finite-difference model ---------
//
// What the engine's front-tracking saves, measured on the same pavement and surface
// temperatures: heat conduction with freezing over 5 m of depth on a 1 cm grid (10 nodes
// across the asphalt), each node's enthalpy advanced by explicit steps short enough to be
// stable in the most diffusive layer, the surface held at each hour's surface temperature
// and the bottom at the starting temperature. The layers' own conductivities, heat
// capacities, latent heats and freezing temperatures, as the engine computed them.

struct Cell {
  double kf, ku;  // W/(m.K)
  double cf, cu;  // J/(m3.K)
  double L;       // J/m3
  double Tf;      // degC
};

class EnthalpyColumn {
 public:
  static constexpr double kDepth = 5.0;  // m
  static constexpr double kDz = 0.007;   // m
  static constexpr double kStart = 6.0;  // degC, the whole column at the start

  explicit EnthalpyColumn(const SSR& ssr) {
    const int n = static_cast<int>(kDepth / kDz) + 1;
    double top = 0;
    for (std::int16_t key = 1; key <= ssr.NbLayers(); ++key) {
      const auto& l = ssr.Layer(key);
      const double bottom = key == ssr.NbLayers() ? kDepth + 1 : top + l.H() / 1000.0;
      while (static_cast<int>(cells_.size()) < n && cells_.size() * kDz < bottom) {
        cells_.push_back({l.Kf(), l.Ku(), l.Cvf() * 1e6, l.Cvu() * 1e6, l.Lf() * 3600.0, l.Tf()});
      }
      top = bottom;
    }
    double fastest = 0;
    for (const Cell& c : cells_) fastest = std::max({fastest, c.kf / c.cf, c.ku / c.cu});
    const int steps = static_cast<int>(std::ceil(3600.0 / (0.45 * kDz * kDz / fastest)));
    substeps_ = steps;
    dt_ = 3600.0 / steps;
    h_.resize(cells_.size());
    t_.resize(cells_.size());
    k_.resize(cells_.size());
  }

  /// The winter from the start; returns the deepest frost (m).
  double Run(const Clivane::ClimateData& clm) {
    for (std::size_t i = 0; i < cells_.size(); ++i) h_[i] = Enthalpy(cells_[i], kStart);
    double deepest = 0;
    for (int j = 1; j <= clm.NbIntervals(); ++j) {
      const int steps = static_cast<int>(std::lround(substeps_ * clm.dt(j)));
      h_[0] = Enthalpy(cells_[0], clm.Tp(j));
      for (int s = 0; s < steps; ++s) Step();
      for (std::size_t i = cells_.size() - 1; i > 0; --i) {
        if (t_[i] < cells_[i].Tf) {
          deepest = std::max(deepest, i * kDz);
          break;
        }
      }
    }
    return deepest;
  }

  int Substeps() const { return substeps_; }

 private:
  static double Enthalpy(const Cell& c, double T) {
    return T < c.Tf ? (T - c.Tf) * c.cf : c.L + (T - c.Tf) * c.cu;
  }
  static double Temperature(const Cell& c, double h) {
    if (h < 0) return c.Tf + h / c.cf;
    if (h <= c.L) return c.Tf;
    return c.Tf + (h - c.L) / c.cu;
  }
  // Through the freezing range in proportion to the water still liquid.
  static double Conductivity(const Cell& c, double h) {
    if (h <= 0) return c.kf;
    if (h >= c.L) return c.ku;
    return c.kf + (c.ku - c.kf) * (h / c.L);
  }

  void Step() {
    const std::size_t n = cells_.size();
    for (std::size_t i = 0; i < n; ++i) {
      t_[i] = Temperature(cells_[i], h_[i]);
      k_[i] = Conductivity(cells_[i], h_[i]);
    }
    const double r = dt_ / (kDz * kDz);
    // Between two nodes, the harmonic mean of their conductivities.
    double fluxIn = 2 * k_[0] * k_[1] / (k_[0] + k_[1]) * (t_[0] - t_[1]);
    for (std::size_t i = 1; i + 1 < n; ++i) {
      const double fluxOut = 2 * k_[i] * k_[i + 1] / (k_[i] + k_[i + 1]) * (t_[i] - t_[i + 1]);
      h_[i] += r * (fluxIn - fluxOut);
      fluxIn = fluxOut;
    }
  }

  std::vector<Cell> cells_;
  std::vector<double> h_, t_, k_;
  int substeps_ = 1;
  double dt_ = 3600;
};

// Processor time of this thread, in seconds: a ratio of two such times does not depend on
// what else the machine runs.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The reference, with in the same run the engine's median time on the same winter, so
// that their ratio (counter "engine_speedup") can be read from one run.
void BM_HourlyWinterEnthalpyReference(benchmark::State& state) {
  SSR ssr;
  Prepare(ssr, HourlyWinter());
  const auto clm = ssr.SSRDataObject().SSRCLMData();
  EnthalpyColumn column(ssr);
  double frost = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    frost = column.Run(*clm);
    const double reference = ThreadSeconds() - start;
    state.PauseTiming();
    std::vector<double> engine;
    for (int i = 0; i < 15; ++i) {
      const double t0 = ThreadSeconds();
      ssr.setFilterTp(0.0f);
      benchmark::DoNotOptimize(ssr.Calculate());
      engine.push_back(ThreadSeconds() - t0);
    }
    std::nth_element(engine.begin(), engine.begin() + 7, engine.end());
    ratios.push_back(reference / engine[7]);
    state.ResumeTiming();
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["engine_speedup"] = ratios[ratios.size() / 2];
  state.counters["frost_m"] = frost;
  state.counters["engine_frost_m"] = ssr.SSRDataObject().FrostPenetration();
  state.counters["steps_per_hour"] = column.Substeps();
}
BENCHMARK(BM_HourlyWinterEnthalpyReference)->Unit(benchmark::kMillisecond);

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
