/*
 * Binds a step's inputs to the heat balance so that generic solvers can search for the front
 * advance. Both solver entry points wrap EvaluateStep in a lambda that captures the inputs by
 * reference and hands each trial advance to it. SolverNumberText formats numbers for solver text
 * without regard to locale.
 */
#include "sim_solvers.h"

#include <charconv>

#include "sim_physics.h"

namespace Cryomod::sim {

double EvaluateStep(const StepInputs& in, double dzo, double& dho, double& dhs) {
  // The heat balance takes the surface temperature and the frozen heat capacity as singles.
  return StepHeatBalance(dzo, in.dt, in.Z, in.Rfz, in.SigmaZ, in.MVsec, in.Tf,
                         static_cast<float>(in.Tp), in.Ku, in.Kf, in.Lf, in.SPo, in.aSP,
                         in.FrEau, in.FreezableWater, in.Sr, in.SrCritical, in.n,
                         in.SGradTplus, in.Cvfz, static_cast<float>(in.Cvf), in.Cvu, dho, dhs,
                         static_cast<float>(kWaterLatentHeat), in.UseHeatCapacity,
                         in.UseHeaveInZeff, in.UseDifusivity);
}

StepResult SolveStepIterative(const StepInputs& in) {
  return SolveIterativeWith(
      [&in](double x, double& dho, double& dhs) { return EvaluateStep(in, x, dho, dhs); },
      in.dzoGuess, in.UseIteration);
}

StepResult SolveStepSecant(const StepInputs& in, double X0, double X1, double Target,
                           double Precision, bool NonNegative, std::int16_t MaxIterations) {
  return SolveSecantWith(
      [&in](double x, double& dho, double& dhs) { return EvaluateStep(in, x, dho, dhs); },
      X0, X1, Target, Precision, NonNegative, MaxIterations);
}

std::string SolverNumberText(double x) {
  // Locale-independent, so the text reads the same under any user setting.
  char buffer[40];
  // Fifteen significant digits in the general format fit within 40 characters, including the sign,
  // the point and the exponent.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, x,
                                 std::chars_format::general, 15).ptr;
  return std::string(buffer, end);
}

}  // namespace Cryomod::sim
