#pragma once
// The design rules of the frost simulation that the program applies around a run: the
// admissible heave (one rule for the panel's colours, the thickness search, the output
// grid and the report), the options a new project's simulation starts from, the specific
// surface a layer takes, and the porosity of a material.

#include "cryomod/enums.h"

namespace Clivane {
class ClimateData;
}

namespace Cryomod {

class SSR;

/// An admissible heave that arrives as a single (from the objectives, or read from a
/// project file) kept as the double of the single's shortest text, so that 0.04 stays
/// the double 0.04 and not 0.039999999105930328.
double AdmissibleHeaveFromSingle(double value);

/// The admissible heave a project takes, m, wherever it comes from (the panel's box, the
/// objectives, a project file): a heave of 0 or less admits no frost at all.
inline constexpr double kAdmissibleHeaveMin = 0.001;
inline constexpr double kAdmissibleHeaveMax = 1000.0;

/// The dry density a layer takes, t/m³, wherever it comes from (the simulation panel's
/// box, a material's initial value, a project file); the box steps by thousandths.
inline constexpr double kDryDensityMin = 0.001;
inline constexpr double kDryDensityMax = 10.0;

/// The specific surface a layer takes, m²/g: from 0 up to this limit, which it never
/// reaches, judged on the single the layer keeps. Every door of a specific surface (the
/// layer's box, its material's initial value and upper bound, a project file) holds it so,
/// and kSpecificSurfaceMax, the single just below, is the largest a box may show.
inline constexpr float kSpecificSurfaceLimit = 1000.0f;
inline constexpr float kSpecificSurfaceMax = 0x1.f3fffep9f;  // 999.99994

/// Whether a specific surface `value`, m²/g, once kept as a single, is one a layer takes:
/// 999.9999 is (it stays below 1000), 999.99998 is not (it becomes 1000).
constexpr bool SpecificSurfaceTaken(double value) {
  if (!(value > -1.0 && value < static_cast<double>(kSpecificSurfaceLimit))) return false;
  const float kept = static_cast<float>(value);
  return kept >= 0.0f && kept < kSpecificSurfaceLimit;
}

/// Whether `Cms`, a heat capacity of a material's solids, is one a layer computes with:
/// the volumetric heat capacity of a layer of it at the largest dry density a layer takes
/// (kDryDensityMax), without binder and with as much water or ice as a layer holds, is a
/// single. Above 0 only.
bool SolidsHeatCapacityTaken(double Cms);
/// The largest single SolidsHeatCapacityTaken takes.
float SolidsHeatCapacityMax();

/// The latent heat of a cubic metre of water, Wh/m3: a layer's latent heat is this for
/// each tonne of water a cubic metre of it holds.
inline constexpr double kLatentHeatOfWater = 92778.0;

/// Whether a heave (m) is within the admissible heave (m): both rounded to 3 decimals,
/// halves to even, then compared. A heave of 0.0404 is within 0.04; 0.0406 is not.
bool HeaveWithinAdmissible(double heave, double hadmis);

/// The options a new project's simulation starts from, and what the panel shows for it.
struct SimulationDefaults {
  static constexpr float FilterTp = 0.0f;
  static constexpr float DefaultFrozenSoilsTemp = -3.0f;  ///< deg C
  static constexpr SSROptBottomThermalGradient optGradTplus = SSRGradNordavie;
  static constexpr bool AutoGradTplusInitial = true;
  static constexpr float GradTplusInitial = 3.15f;
  static constexpr bool UseHeatCapacity = false;
  static constexpr bool UseHeaveInZeff = true;
  static constexpr bool UseDifusivity = false;
  static constexpr bool UseIteration = true;
};

/// Sets the options of `ssr` to SimulationDefaults.
void ApplySimulationDefaults(SSR& ssr);

/// Whether the simulation can time the winter of `climate` (its indices calculated) from
/// a design start of freezing: it takes that start in the year the series starts, or in
/// the year before or after when the series starts more than half a year away from it,
/// and a year outside the calendar (before 100, after 9999) has none. A series that starts
/// in the first half of the year 100 is one the simulation cannot run.
bool FrostStartDatable(const Clivane::ClimateData& climate);

/// Porosity of a material of dry density `MVsec` whose solids have the density
/// `MVsolides`, with a binder volume fraction `Vbe` of density `MVbitume` (used only when
/// `Vbe` is not 0): 1 - MVsec / (MVsolides + Vbe (MVbitume - MVsolides)). A single; a
/// zero denominator raises 11.
float Porosity(float MVsec, float MVsolides, float Vbe, double MVbitume);

}  // namespace Cryomod
