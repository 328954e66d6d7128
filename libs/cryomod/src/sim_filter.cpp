#include "sim_filter.h"

#include "clivane/climate_data.h"
#include "sim_math.h"

namespace Cryomod::sim {

double FilterTimeScale(double Z, double K, double C, double Period) {
  if (K == 0.0) return 0.0;
  constexpr double kPi = 3.14159265358979;
  double v = Period * 86400.0;
  v = v / kPi;
  v = v * 1000000.0;
  v = Fin(v * C);
  v = Q(v, K);
  v = Sqrt(v);
  return Fin(v * (Z / 2.0) / 3600.0);
}

float FilterSurfaceTemperature(double Z, double Rfz, double Cvfz,
                               const Clivane::ClimateData& Climate, int j, float& Window,
                               float FilterTp) {
  if (!(FilterTp > 0.0f && Z > 0.0 && Rfz > 0.0)) {
    Window = Climate.dt(j);
    return Climate.Tp(j);
  }
  const double lag = FilterTimeScale(Z, Q(Z, Rfz), Q(Cvfz, Z), 365.0);
  float w = Sng(static_cast<double>(FilterTp) * lag);
  if (w < 24.0f) w = 24.0f;  // never shorter than a day; no upper bound

  float t = 0.0f;
  float s = 0.0f;
  int i = 0;
  for (;;) {
    const double d = Climate.dt(j - i);
    const double tp = Climate.Tp(j - i);
    if (Sng(d + t) <= w) {
      s = Sng(s + tp * d);
      t = Sng(t + d);
    } else {
      // Only the last W - T hours of an interval that reaches past the window count.
      s = Sng(s + (static_cast<double>(w) - t) * tp);
      t = w;
    }
    ++i;
    if (j - i < 1) break;  // the series began before the window was filled
    if (!(t < w)) break;
  }
  Window = w;
  return Sng(Q(s, t));
}

}  // namespace Cryomod::sim
