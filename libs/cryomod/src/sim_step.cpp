#include "sim_step.h"

#include <cmath>
#include <limits>

#include "base/single.h"
#include "sim_math.h"
#include "sim_physics.h"
#include "sim_solvers.h"
#include "ssr_internal.h"

namespace Cryomod::sim {

namespace {

float FreezableWater(const SSRLayer& layer) {
  return Sng(VarMax(static_cast<double>(layer.FrEau()) - layer.Wu(), 0.0));
}

void Store(internal::Record& D, std::int16_t k, const StepResult& r) {
  D.setdzo(k, r.dzo);
  D.setdho(k, r.dho);
  D.setdhs(k, r.dhs);
  D.setThBal(k, r.residual);
  D.setIsAccurate(k, r.accurate);
  D.setIterations(k, r.iterations);
}

}  // namespace

void SolveStepAdvance(internal::Record& D, std::int16_t k, const SSRLayer& layer, float Tf,
                      const StepOptions& opt) {
  const double dt = D.dt(k);
  const double Z = D.Z(k);
  const double Rfz = D.Rfz(k);
  const double SigmaZ = D.SigmaZ(k);
  const float Tp = D.TpFiltered(k);
  const float SGradTplus = D.SGradTplus(k);

  double guess = FirstFrontGuessSP(dt, Z, Rfz, SigmaZ, layer.MVsec(), Tf, Tp, layer.Ku(),
                                   layer.Kf(), layer.Lf(), layer.SPo(), layer.aSP(),
                                   layer.FrEau(), SGradTplus,
                                   static_cast<float>(kWaterLatentHeat));
  if (guess == kNoGuess) {
    const auto prev = static_cast<std::int16_t>(k - 1);
    guess = FirstFrontGuess(Z, D.dzoUsed(prev), dt, D.dtUsed(prev), Tp, D.TpFiltered(prev), Tf);
  }

  StepInputs in;
  in.aSP = layer.aSP();
  in.dt = dt;
  in.Z = Z;
  in.dzoGuess = guess;
  in.SGradTplus = SGradTplus;
  in.Kf = layer.Kf();
  in.Ku = layer.Ku();
  in.Lf = layer.Lf();
  in.MVsec = layer.MVsec();
  in.Rfz = Rfz;
  in.Cvfz = D.Cvfz(k);
  in.Cvf = layer.Cvf();
  in.Cvu = layer.Cvu();
  in.SigmaZ = SigmaZ;
  in.SPo = layer.SPo();
  in.FrEau = layer.FrEau();
  in.FreezableWater = FreezableWater(layer);
  in.Sr = layer.Sr();
  in.SrCritical = layer.SrCritical();
  in.n = layer.n();
  in.Tf = Tf;
  in.Tp = Tp;
  in.UseIteration = opt.UseIteration;
  in.UseHeatCapacity = opt.UseHeatCapacity;
  in.UseHeaveInZeff = opt.UseHeaveInZeff;
  in.UseDifusivity = opt.UseDifusivity;

  const StepResult first = SolveStepIterative(in);
  Store(D, k, first);
  if (!first.accurate) {
    // A fresh goal seek from 0 and 0.5 m; its answer is kept when it is closer to a zero
    // residual or when it met its own tolerance.
    const StepResult second = SolveStepSecant(in, 0.0, 0.5, 0.0, kAdvancePrecision, false, 500);
    if (std::fabs(second.residual) < std::fabs(first.residual) || second.accurate) {
      Store(D, k, second);
    }
  }
  if (!D.IsAccurate(k) && std::fabs(D.dzo(k)) > 0.05) {
    D.setParcours(k, D.Parcours(k) + "bad dzo ignored ");
  }
}

void RecordStepQuantities(internal::Record& D, std::int16_t k, const SSRLayer& layer,
                          float Tf, const StepOptions& opt) {
  const double dt = D.dt(k);
  const double Z = D.Z(k);
  const double Rfz = D.Rfz(k);
  const double dzo = D.dzo(k);
  const double dho = D.dho(k);
  const double dhs = D.dhs(k);
  const double Tp = D.TpFiltered(k);
  const double SGradTplus = D.SGradTplus(k);
  const double Kf = layer.Kf();
  const double Cvf = layer.Cvf();
  const double wet = (1.0 + static_cast<double>(layer.FrEau())) * layer.MVsec();

  const double SP = SegregationPotential(layer.SPo(), layer.aSP(), D.SigmaZ(k), wet, dzo, dho,
                                         dhs, opt.UseHeaveInZeff) /
                    1000000.0;
  D.setSP(k, SP);
  D.setSr(k, layer.Sr());
  D.setKf(k, layer.Kf());
  D.setdVi(k, ExcessSaturation(layer.Sr(), layer.SrCritical()));
  const double zm = Z + 0.5 * (dzo + dho + dhs);
  const double meanGradient = FrozenZoneGradient(zm, zm, Tp, Tf);
  D.setTauxMoyRefroidis(k, meanGradient);
  const double zeff = EffectiveDepth(Z, Rfz, Kf, dzo, dho, dhs, Cvf, kIceK, opt.UseHeaveInZeff,
                                     opt.UseDifusivity);
  D.setZeff(k, zeff);
  const double gradient = FrozenZoneGradient(zm, zeff, Tp, Tf);
  D.setGradTmoins(k, gradient);
  D.setqm(k, FluxFrozenZone(Kf, gradient));
  D.setqp(k, FluxFromBelow(layer.Ku(), SGradTplus));
  D.setqf(k, FluxPoreWaterFreezing(layer.Lf(), dzo, dt));
  D.setqs(k, FluxSegregationIce(SP, gradient, kWaterLatentHeat));
  D.setqcu(k, FluxUnfrozenCooling(layer.Cvu(), SGradTplus, dzo, dt));
  D.setqcf(k, FluxFrozenCooling(D.Cvfz(k), Cvf, meanGradient, dt, dzo, dho, dhs,
                                opt.UseHeaveInZeff));
}

void StepInSituHeave(internal::Record& D, std::int16_t k, const SSRLayer& layer) {
  D.setdho(k, InSituHeave(D.dzoUsed(k), layer.n(), layer.Sr(), layer.SrCritical(),
                          FreezableWater(layer), layer.MVsec(), 1.0f));
}

double StepTimeToInterface(const internal::Record& D, std::int16_t k, const SSRLayer& layer,
                           float Tf, const StepOptions& opt) {
  return TimeToInterface(D.dzoUsed(k), D.dzo(k), D.dhs(k), D.dho(k), D.Z(k), D.Rfz(k),
                         layer.Lf(), layer.Kf(), layer.Ku(), D.SP(k), D.SGradTplus(k),
                         D.TpFiltered(k), D.Cvfz(k), layer.Cvf(), layer.Cvu(), Tf,
                         opt.UseHeaveInZeff, opt.UseDifusivity);
}

void StepSegregationHeave(internal::Record& D, std::int16_t k, const SSRLayer& layer,
                          float Tf, const StepOptions& opt) {
  const double Z = D.Z(k);
  const double Rfz = D.Rfz(k);
  const double used = D.dzoUsed(k);
  const double dho = D.dho(k);
  const double dtUsed = D.dtUsed(k);
  const double Tp = D.TpFiltered(k);
  const double Kf = layer.Kf();
  const double Cvf = layer.Cvf();
  double dhs;
  if (opt.UseHeaveInZeff) {
    dhs = SegregationHeaveQuadratic(D.SP(k), dtUsed, Tp, Kf, Rfz, Z, used, dho, Cvf, Tf,
                                    opt.UseDifusivity, kIceK);
  } else {
    // Only the used advance counts in the effective depth here.
    const double ze = EffectiveDepth(Z, Rfz, Kf, used, 0.0, 0.0, Cvf, kIceK,
                                     opt.UseHeaveInZeff, opt.UseDifusivity);
    const double g = FrozenZoneGradient(Z, ze, Tp, Tf);
    dhs = SegregationHeave(D.SP(k), g, dtUsed);
  }
  D.setdhs(k, dhs);
  const double dh = Fin(dho + dhs);
  D.setdh(k, dh);
  D.setdz(k, Fin(used + dh));
}

double LocatableDepth(double z) {
  // The solvers place the front to kAdvancePrecision, and every later step starts from
  // the depth it reached, with the interfaces below measured from the surface in doubles
  // too. Below 2^33 m (some 8.6 million km), where doubles are 2^-20 m apart, a double
  // holds a depth to that precision; beyond, the next step's front is no longer where the
  // last one put it, and advances smaller than the spacing of the doubles there vanish
  // (the balance of such a step no longer even depends on its advance). The
  // semi-infinite subgrade sets no other bound, and the square-root law of the front,
  // (Z + dz)^2 - Z^2 = 2 Kf (Tf - Tp) dt / Lf, takes the front there only through a
  // frozen zone without thermal resistance: the worked pavement of this program, every
  // layer given a frozen conductivity of 3E+19 W/(m.K), reaches it in a winter of
  // Québec. Such a depth is beyond the arithmetic of the run, an overflow: the run ends,
  // as at any other.
  const double a = std::fabs(z);
  if (std::nextafter(a, std::numeric_limits<double>::infinity()) - a > kAdvancePrecision) Fail(base::errOverflow);
  return z;
}

void InitOutputGeometry(SSR& simulation, internal::Record& D, std::int16_t o) {
  D.setZ(o, 0.0);
  D.setRfz(o, 0.0);
  D.setCvfz(o, 0.0);
  D.setSigmaZ(o, 0.0f);
  D.setH(o, 0.0);
  D.setHdegel(o, 0.0);
  D.setPROFitf(0, o, 0.0);
  D.setELVitf(0, o, 0.0);
  const std::int16_t n = D.NbLayers();
  auto& layers = internal::SSRAccess::Layers(simulation);
  for (std::int16_t i = 1; i <= n; ++i) {
    const double t = static_cast<double>(layers.Item(i).H()) / 1000.0;
    if (i == n) {
      // The last layer is semi-infinite.
      D.setEpaisseur(i, o, base::kNoValue);
      D.setPROFitf(i, o, base::kNoValue);
      D.setELVitf(i, o, base::kNoValue);
    } else {
      D.setEpaisseur(i, o, t);
      D.setPROFitf(i, o, t + D.PROFitf(static_cast<std::int16_t>(i - 1), o));
      D.setELVitf(i, o, D.ELVitf(static_cast<std::int16_t>(i - 1), o) - t);
    }
  }
}

void CarryOutputState(const SSRLayer& front, internal::Record& D, std::int16_t k,
                      std::int16_t F) {
  const auto next = static_cast<std::int16_t>(k + 1);
  const double used = D.dzoUsed(k);
  const double dho = D.dho(k);
  const double dhs = D.dhs(k);
  const double dh = D.dh(k);
  const double frozen = used + dho;  // frozen soil with its in-situ ice

  D.setZ(next, LocatableDepth(Fin(D.Z(k) + D.dz(k))));
  // The lens is ice: its resistance and heat capacity are those of ice.
  D.setRfz(next, Fin(Q(frozen, front.Kf()) + D.Rfz(k) + dhs / kIceK));
  D.setCvfz(next, Fin(frozen * front.Cvf() + D.Cvfz(k) + dhs * kIceLensCapacity));
  D.setSigmaZ(next, Sng(D.SigmaZ(k) +
                        frozen * front.MVsec() * (1.0 + static_cast<double>(front.FrEau())) / 100.0 +
                        dhs * kLensWater / 100.0));
  const double h = Fin(D.H(k) + dh);
  D.setH(next, h);
  D.setPROFitf(0, next, 0.0);
  D.setELVitf(0, next, h);  // the surface is raised by the cumulated heave

  const std::int16_t n = D.NbLayers();
  D.setEpaisseur(n, next, base::kNoValue);
  D.setPROFitf(n, next, base::kNoValue);
  D.setELVitf(n, next, base::kNoValue);
  // The heave of the step thickens the front layer only and lowers every interface below
  // the surface from that layer down.
  for (std::int16_t i = 1; i < n; ++i) {
    D.setEpaisseur(i, next, D.Epaisseur(i, k) + (i == F ? dh : 0.0));
  }
  for (std::int16_t i = 1; i < n; ++i) {
    D.setPROFitf(i, next, D.PROFitf(i, k) + (i >= F ? dh : 0.0));
    D.setELVitf(i, next, D.ELVitf(static_cast<std::int16_t>(i - 1), next) - D.Epaisseur(i, next));
  }
}

}  // namespace Cryomod::sim
