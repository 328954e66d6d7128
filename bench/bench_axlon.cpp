// Cumulative ECAS of a counted traffic projected over a design life, two directions and
// five lanes: what the traffic window recomputes on every keystroke.
#include <benchmark/benchmark.h>

#include "axlon/ecas_direction.h"
#include "axlon/ecas_tool.h"

namespace {

void SetUp(Axlon::ECASTool& t) {
  t.setCountingTrafic(8000.0);
  t.setCountingYear(2020);
  t.setProjectYear(2023);
  t.setg(0.02f);
  t.setLifeSpan(20.0);
  t.setNjrs(300.0f);
  t.setFractVL(0.15f);
  t.setTF(1.2);
  t.Direction(1).setFractDirTrafic(0.55f);
  t.Direction(1).setNbLanes(2);
  t.Direction(1).Lane(2).setFS(1.1f);
  t.Direction(2).setFractDirTrafic(0.45f);
  t.Direction(2).setNbLanes(3);
  t.Direction(2).Lane(3).setFS(1.25f);
}

void BM_EcasProjection(benchmark::State& state) {
  Axlon::ECASTool t;
  SetUp(t);
  float g = 0.02f;
  for (auto _ : state) {
    // Alternate the growth rate so every iteration really recomputes.
    g = g == 0.02f ? 0.03f : 0.02f;
    t.setg(g);
    benchmark::DoNotOptimize(t.Calculate());
    benchmark::DoNotOptimize(t.ECAS());
  }
}
BENCHMARK(BM_EcasProjection);

}  // namespace
