#include "cryomod/design_rules.h"

#include "base/checked.h"
#include "base/rounding.h"
#include "base/single.h"
#include "base/error.h"
#include "clivane/climate_data.h"
#include "cryomod/ssr.h"
#include "sim_driver.h"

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
