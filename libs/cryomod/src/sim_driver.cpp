// The time loop of the winter simulation: walks through the climate intervals, makes one
// output per interval (or several when the frost front reaches a layer interface before
// the interval's time is used up), and closes the run with the totals and the end record.

#include "sim_driver.h"

#include <charconv>
#include <cmath>
#include <string>

#include "base/dates.h"
#include "base/error.h"
#include "base/rounding.h"
#include "clivane/climate_data.h"
#include "cryomod/ssr.h"
#include "sim_filter.h"
#include "sim_gradient.h"
#include "sim_math.h"
#include "sim_step.h"
#include "ssr_internal.h"

namespace Cryomod::sim {

namespace {

constexpr float kUnknownLatitude = -99.0f;
constexpr float kSnowFreezingTemperature = 50.0f;
constexpr double kHalfYear = 182.5;

// The winter's arithmetic is plain SSE code calling the math library's exponential, which
// on most processors runs AVX code. When the caller leaves the upper halves of the vector
// registers dirty (a window's painting code often does), every switch between the two
// kinds of code stalls the processor, and the run takes nearly twice as long. Clearing
// them before the run changes no value: no caller may rely on them across a call.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
__attribute__((target("avx"))) void ClearUpperVectorHalvesAvx() { __builtin_ia32_vzeroupper(); }
void ClearUpperVectorHalves() {
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) ClearUpperVectorHalvesAvx();
}
#else
void ClearUpperVectorHalves() {}
#endif

/// The time of the "(after ... hrs!?)" trace: 2 decimals, "." whatever the locale.
std::string HoursText(float hours) {
  float rounded = static_cast<float>(base::Round(hours, 2));
  if (rounded == 0.0f) rounded = 0.0f;  // no "-0"

  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, rounded).ptr;
  return std::string(buffer, end);
}

/// The record holds no further step: the run ends before the end of the winter. It is
/// the overflow of the step count to whoever catches any run-time error.
struct StepsExhausted : base::Error {
  StepsExhausted() : base::Error(base::errOverflow, kErrorSource, base::PlatformDescription(base::errOverflow)) {}
};

void Append(internal::Record& D, std::int16_t k, const std::string& word) {
  D.setParcours(k, D.Parcours(k) + word);
}

// `at` follows the layer the run is computing in (the frost front's), so that an error
// can name it.
void Run(SSR& s, std::int16_t& at) {
  internal::Record& D = internal::DataAccess::Of(s.SSRDataObject());
  const Clivane::ClimateData* climate = D.Climate();
  if (climate == nullptr) Fail(base::errInvalidArgument);
  const Clivane::ClimateData& clm = *climate;
  auto& layers = internal::SSRAccess::Layers(s);

  // Start of a run: a fresh record, so that no row of an earlier, longer run survives.
  const auto nbLayers = static_cast<std::int16_t>(layers.Count());
  const std::int16_t nbInputs = clm.NbIntervals();
  D.setNbLayers(nbLayers);
  D.setNbOutputs(nbInputs);
  D.ResetArrays();
  InitOutputGeometry(s, D, 0);
  InitOutputGeometry(s, D, 1);

  // The mean annual temperature with an unknown value replaced by its default.
  const double tma = s.SSRDataObject().Tma().value_or(0.0f);
  SSRLayer& top = layers.Item(1);
  at = 1;
  if (s.AutoGradTplusInitial()) {
    s.setGradTplusInitial(
        AutoInitialGradient(s.optGradTplus(), tma, top.Ku(), s.GradTplusFlowConst()));
  }
  const float initialBottomFlow =
      Sng(static_cast<double>(top.Ku()) * static_cast<double>(s.GradTplusInitial()));
  const float flowShape = BottomFlowShape(tma);

  // Time origin: the elapsed time counts from the design start of freezing.
  const std::int16_t offset = FrostStartOffset(clm, D.CachedIGs());
  float elapsed = offset;
  D.setCumulatedTime(0, static_cast<float>(offset));
  D.setdtUsed(0, 0.0f);
  D.setdzoUsed(0, 0.0);
  D.setTpFiltered(0, clm.Tp(1));

  std::int16_t insulation = 0;  // the deepest insulation layer wins
  for (std::int16_t i = 1; i <= nbLayers; ++i) {
    if (layers.Item(i).MaterialCode() == smckisolant) insulation = i;
  }

  const StepOptions opt{s.UseIteration(), s.UseHeatCapacity(), s.UseHeaveInZeff(),
                        s.UseDifusivity()};
  std::int16_t front = 1;
  std::int16_t k = 0;

  for (std::int16_t j = 1; j <= nbInputs; ++j) {
    float window = 0.0f;
    const float filtered =
        FilterSurfaceTemperature(D.Z(k), D.Rfz(k), D.Cvfz(k), clm, j, window, s.FilterTp());
    if (j == 1) {
      elapsed = Sng(elapsed + static_cast<double>(clm.dt(1)) / 2.0);
    } else {
      elapsed = Sng(elapsed + (static_cast<double>(clm.dt(j - 1)) + clm.dt(j)) / 2.0);
    }
    float usedInInterval = 0.0f;
    int subSteps = 0;

    do {
      ++subSteps;
      // Each step also opens the output after it: that one must still have a number.
      if (k >= SSR::kMaxSteps) throw StepsExhausted();
      ++k;
      D.setInputNo(k, j);
      D.setOutputNo(k, k);
      D.setParcours(k, "");
      D.setIsAccurate(k, true);
      D.setCouche(k, front);
      D.setOutputDate(k, clm.DateTa(j));
      D.setdt(k, Sng(static_cast<double>(clm.dt(j)) - usedInInterval));
      D.setTa(k, clm.Ta(j));
      D.setTp(k, clm.Tp(j));
      D.setdtFiltered(k, window);
      D.setTpFiltered(k, filtered);
      D.setCumulatedTime(k, elapsed);

      at = front;
      const SSRLayer& layer = layers.Item(front);
      D.setSGradTplus(k, BottomGradient(s.GradTplusInitial(), initialBottomFlow,
                                        s.GradTplusFlowConst(), s.optGradTplus(), elapsed,
                                        front, layer.Ku(), insulation, flowShape,
                                        layer.MaterialCode() == smckisolant));
      // A top snow layer counts as frozen from the start: its freezing temperature is set
      // above any surface temperature.
      const float tf = (front == 1 && (layer.OptKf() == oknNeigeGoodrich ||
                                       layer.OptKu() == oknNeigeGoodrich))
                           ? kSnowFreezingTemperature
                           : layer.Tf();

      if (D.Z(k) == 0.0 && D.TpFiltered(k) > tf) {
        Append(D, k, "Aucun gel ");
        D.setdzo(k, 0.0);
        D.setdho(k, 0.0);
        D.setdhs(k, 0.0);
        D.setThBal(k, 0.0);
        D.setIsAccurate(k, true);
        D.setIterations(k, 0);
      } else {
        SolveStepAdvance(D, k, layer, tf, opt);
      }
      RecordStepQuantities(D, k, layer, tf, opt);

      // Interfaces: the step stops where the front would leave its layer.
      const double topDepth = D.PROFitf(static_cast<std::int16_t>(front - 1), k);
      const double bottomDepth = D.PROFitf(front, k);
      const double z = D.Z(k);
      const double znew = z + D.dzo(k);
      std::int16_t next;
      if (znew <= topDepth) {
        if (front == 1) {
          Append(D, k, "UpToSurface ");
          next = 1;
        } else {
          Append(D, k, znew < topDepth ? "Prev. layer " : "Prev. itf ");
          next = static_cast<std::int16_t>(front - 1);
        }
        D.setdzoUsed(k, topDepth - z);
      } else if (znew < bottomDepth) {
        Append(D, k, "SameLayer ");
        next = front;
        D.setdzoUsed(k, D.dzo(k));
      } else {
        Append(D, k, znew > bottomDepth ? "Next layer " : "Next itf ");
        next = static_cast<std::int16_t>(front + 1);
        D.setdzoUsed(k, bottomDepth - z);
      }

      // Heave of the used advance, with the time it took.
      StepInSituHeave(D, k, layer);
      const float dtk = D.dt(k);
      float used = dtk;
      if (std::fabs(D.dzo(k)) > std::fabs(D.dzoUsed(k))) {
        used = Sng(StepTimeToInterface(D, k, layer, tf, opt));
        if (!(used > 0.0f && used <= dtk)) {
          Append(D, k, "(after " + HoursText(used) + " hrs!?)");
          used = dtk;
        }
      }
      if (subSteps >= kMaxSubSteps && used < dtk) {
        // A front that keeps stopping at interfaces could split an interval without
        // end: the last allowed step takes the rest of the interval.
        Append(D, k, kSubStepLimitWord);
        used = dtk;
      }
      D.setdtUsed(k, used);
      usedInInterval = Sng(static_cast<double>(usedInInterval) + used);
      StepSegregationHeave(D, k, layer, tf, opt);

      if (z + D.dzoUsed(k) <= 0.0) {
        // Back at the surface: the next output starts again from the profile as built.
        InitOutputGeometry(s, D, static_cast<std::int16_t>(k + 1));
        next = 1;
      } else {
        CarryOutputState(layer, D, k, front);
      }
      front = next;
    } while (D.dtUsed(k) < D.dt(k));
  }

  // End stage.
  const std::int16_t last = D.NbOutputs();
  double penetration = 0.0;
  double heave = 0.0;
  for (std::int16_t i = 1; i <= last; ++i) {
    if (D.Z(i) > penetration) penetration = D.Z(i);
    if (D.H(i) > heave) heave = D.H(i);
  }
  D.setFrostPenetration(penetration);
  D.setFrostHeave(heave);

  D.setParcours(last, "[End]");
  D.setInputNo(last, nbInputs);
  D.setCumulatedTime(last, Sng(static_cast<double>(clm.dt(nbInputs)) / 2.0 + elapsed));
  D.setCouche(last, front);
  D.setIsAccurate(last, true);
  int suspects = 0;  // the steps only, not the end record itself
  for (std::int16_t i = 1; i < last; ++i) {
    if (!D.IsAccurate(i)) ++suspects;
  }
  if (suspects > 0) {
    D.setIsAccurate(last, false);
    Append(D, last, "(" + std::to_string(suspects) + " suspects)");
  }
}

}  // namespace

std::int16_t FrostStartOffset(const Clivane::ClimateData& clm, float IGs) {
  const auto& defaults = clm.Default();
  float designIndex = 0.0f;
  if (clm.IG() != 0.0f) {
    // A winter that freezes is timed from the design start of freezing of the station's
    // normal winter; without a normal freezing index there is none to time it from.
    if (!(clm.IGN() > 0.0f)) Fail(base::errInvalidArgument);
    const float nRatio = Sng(static_cast<double>(clm.IGS()) / clm.IG());
    designIndex = Sng(static_cast<double>(clm.IGN()) * nRatio);
  }
  const float latitude =
      clm.Latitude() == kUnknownLatitude ? defaults.Latitude() : clm.Latitude();
  const double debut = clm.DateDebutTa();
  const auto year = static_cast<std::int16_t>(base::Year(debut));

  double seriesStart = debut;
  if (seriesStart == 0.0) {
    if (!(IGs > 0.0f)) return 0;
    seriesStart = defaults.DateDebutGel(IGs, latitude, year);
  }
  if (!(designIndex > 0.0f)) return 0;  // no design winter: the series start is the origin

  // The design start nearest the series start: one that falls more than half a year away
  // belongs to the previous or the next frost season.
  auto daysFrom = [&](std::int16_t y) {
    return base::DateOnly(seriesStart) - base::DateOnly(defaults.DateDebutGel(designIndex, latitude, y));
  };
  double days = daysFrom(year);
  if (days > kHalfYear) {
    days = daysFrom(static_cast<std::int16_t>(year + 1));
  } else if (days < -kHalfYear) {
    days = daysFrom(static_cast<std::int16_t>(year - 1));
  }
  return base::CInt(days * 24.0);
}

SSRCalcResults RunWinter(SSR& simulation, bool* tooManySteps, base::CalcFault* fault) {
  ClearUpperVectorHalves();
  if (tooManySteps) *tooManySteps = false;
  std::int16_t at = 0;
  try {
    Run(simulation, at);
    return scrSuccess;
  } catch (const StepsExhausted&) {
    if (tooManySteps) *tooManySteps = true;
    return scrError;
  } catch (const base::Error& e) {
    if (fault) *fault = base::CalcFault{at, "", e.Number(), e.Description()};
    return scrError;
  }
}

}  // namespace Cryomod::sim
