#include "cryomod/design_rules.h"

#include "base/checked.h"
#include "base/rounding.h"
#include "base/single.h"
#include "base/error.h"
#include "clivane/climate_data.h"
#include "cryomod/ssr.h"
#include "layer_formulas.h"
#include "sim_driver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Cryomod {

double AdmissibleHeaveFromSingle(double value) { return base::ShortestDouble(static_cast<float>(value)); }

bool HeaveWithinAdmissible(double heave, double hadmis) { return base::Round(heave, 3) <= base::Round(hadmis, 3); }

void ApplySimulationDefaults(SSR& ssr) {
  using D = SimulationDefaults;
  ssr.setFilterTp(D::FilterTp);
  ssr.setDefaultFrozenSoilsTemp(D::DefaultFrozenSoilsTemp);
  ssr.setoptGradTplus(D::optGradTplus);
  ssr.setAutoGradTplusInitial(D::AutoGradTplusInitial);
  ssr.setGradTplusInitial(D::GradTplusInitial);
  ssr.setUseHeatCapacity(D::UseHeatCapacity);
  ssr.setUseHeaveInZeff(D::UseHeaveInZeff);
  ssr.setUseDifusivity(D::UseDifusivity);
  ssr.setUseIteration(D::UseIteration);
}

bool SolidsHeatCapacityTaken(double Cms) {
  if (!(Cms > 0.0) || !base::FitsSingle(Cms)) return false;
  // A layer holds at most its own mass of water (FrEau up to 1), frozen or not.
  const double water = std::max(formulas::kWaterHeat, formulas::kIceHeat);
  return base::FitsSingle(kDryDensityMax * (static_cast<double>(base::CSng(Cms)) + water));
}

float SolidsHeatCapacityMax() {
  static const float largest = [] {
    float c = static_cast<float>(std::numeric_limits<float>::max() / kDryDensityMax);
    while (c > 0.0f && !SolidsHeatCapacityTaken(c)) c = std::nextafter(c, 0.0f);
    while (SolidsHeatCapacityTaken(std::nextafter(c, std::numeric_limits<float>::max())))
      c = std::nextafter(c, std::numeric_limits<float>::max());
    return c;
  }();
  return largest;
}

bool FrostStartDatable(const Clivane::ClimateData& climate) {
  // The run times its winter exactly so: a date it cannot form ends the run.
  try {
    sim::FrostStartOffset(climate, climate.IGS());
    return true;
  } catch (const base::Error&) {
    return false;
  }
}

float Porosity(float MVsec, float MVsolides, float Vbe, double MVbitume) {
  const double d = MVsec, s = MVsolides, v = Vbe, b = MVbitume;
  if (Vbe == 0.0f) return base::CSng(1.0 - base::Div(d, s));
  // Solids: mineral particles and binder in the proportions 1 - Vbe and Vbe.
  return base::CSng(1.0 - base::Div(d, s + v * (b - s)));
}

}  // namespace Cryomod
