#pragma once
// The pieces of one output step of the winter simulation: the solve of the front advance
// and the quantities that follow from it, the heave of the advance actually used, and the
// state written for the next output.

#include <cstdint>

#include "cryomod/ssr_layer.h"

namespace Cryomod {
class SSR;
namespace internal {
class Record;
}
}  // namespace Cryomod

namespace Cryomod::sim {

/// The options of the simulation that the step reads.
struct StepOptions {
  bool UseIteration = true;
  bool UseHeatCapacity = false;
  bool UseHeaveInZeff = true;
  bool UseDifusivity = false;
};

/// Solves the advance of output k in `layer` (freezing temperature Tf) and records dzo,
/// dho, dhs, ThBal, IsAccurate, Iterations, adding "bad dzo ignored " to the trace of a
/// large advance that no solver trusts.
void SolveStepAdvance(internal::Record& D, std::int16_t k, const SSRLayer& layer, float Tf,
                      const StepOptions& opt);

/// Records SP, Sr, Kf, dVi, the gradients, the effective depth and the six flux terms of
/// output k from its solved advance and heaves.
void RecordStepQuantities(internal::Record& D, std::int16_t k, const SSRLayer& layer,
                          float Tf, const StepOptions& opt);

/// The in-situ heave of the used advance of output k.
void StepInSituHeave(internal::Record& D, std::int16_t k, const SSRLayer& layer);

/// Hours the front of output k needs to cover its used advance dzoUsed instead of the
/// solved dzo (dhs still the solver's, dho that of the used advance).
double StepTimeToInterface(const internal::Record& D, std::int16_t k, const SSRLayer& layer,
                           float Tf, const StepOptions& opt);

/// The segregation heave of the used advance over the time used, then dh and dz.
void StepSegregationHeave(internal::Record& D, std::int16_t k, const SSRLayer& layer,
                          float Tf, const StepOptions& opt);

/// `z` when doubles still hold a frost depth of its size to the solvers' precision
/// kAdvancePrecision; beyond, the overflow error: the run could no longer place its front.
double LocatableDepth(double z);

/// Output o gets the profile as built: no frost, no heave, the layers' own thicknesses.
void InitOutputGeometry(SSR& simulation, internal::Record& D, std::int16_t o);

/// Output k + 1 gets the state left by step k, whose front was in layer F. A depth
/// beyond LocatableDepth raises the overflow error.
void CarryOutputState(const SSRLayer& front, internal::Record& D, std::int16_t k,
                      std::int16_t F);

}  // namespace Cryomod::sim
