// The search of the thickness of one layer that keeps the simulated frost heave within
// an allowed value. Every trial writes the thickness into the layer and reruns the whole
// simulation; only trials whose run succeeded count.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/error.h"
#include "cryomod/ssr.h"
#include "sim_math.h"

namespace Cryomod {

namespace {

/// Tolerance on the thickness (mm).
constexpr double kThicknessTolerance = 0.0001;
/// Most passes after the first point of the search.
constexpr int kMaxPasses = 100;

class ThicknessSearch {
 public:
  ThicknessSearch(SSR& s, std::int16_t index, float allowed)
      : s_(s), index_(index), allowed_(allowed) {}

  struct Trial {
    bool ran = false;       ///< the simulation of this thickness succeeded
    float h = 0.0f;         ///< the thickness as stored in the layer
    double f = 0.0;         ///< heave minus the allowed heave
    bool within = false;    ///< the heave, as a single, is within the allowed heave
  };

  /// Writes the thickness, reruns the simulation and reads the heave.
  Trial Evaluate(double h) {
    SSRLayer& layer = s_.Layer(index_);
    layer.setH(sim::Sng(h));
    Trial t;
    t.h = layer.H();
    const SSRCalcResults result = s_.Calculate();
    t.ran = result == scrSuccess || result == scrNothing;
    if (!t.ran) return t;
    const double heave = s_.SSRDataObject().FrostHeave();
    t.f = heave - static_cast<double>(allowed_);
    t.within = static_cast<float>(heave) <= allowed_;
    return t;
  }

 private:
  SSR& s_;
  std::int16_t index_;
  float allowed_;
};

}  // namespace

float SSR::SeekLayerThickness(std::int16_t Index, float SoulAdmis, float Hmin, float Hmax) {
  const float h0 = Layer(Index).H();  // a key with no layer fails here
  if (Index < 1 || Index > nb_layers_ - 1) return 0.0f;  // never the semi-infinite layer

  // A trial whose simulation fails gives no heave to trust: the search answers 0 and
  // leaves the layer and the results as that trial left them, so that the caller can
  // tell why (Fault(), TooManySteps()) before it puts its own thickness back.
  ThicknessSearch search(*this, Index, SoulAdmis);
  const auto atMin = search.Evaluate(Hmin);
  if (!atMin.ran) return 0.0f;
  if (atMin.within) return atMin.h;
  const auto atMax = search.Evaluate(Hmax);
  if (!atMax.ran) return 0.0f;
  if (!atMax.within) return atMax.h;

  // The allowed heave is reached between the bounds. The search keeps that bracket:
  // `over` is the thickness tried with too much heave nearest the answer, `under` the
  // one within the allowed heave. Secant steps from the layer's own thickness and half
  // as much again speed it up; a step that leaves the bracket, a flat heave, or secant
  // steps that do not halve the bracket give way to halving it. Every trial lies within
  // the bounds.
  ThicknessSearch::Trial over = atMin;
  ThicknessSearch::Trial under = atMax;
  auto lower = [&] { return std::min<double>(over.h, under.h); };
  auto upper = [&] { return std::max<double>(over.h, under.h); };
  auto width = [&] { return upper() - lower(); };
  auto inside = [&](double x) { return x > lower() && x < upper(); };
  auto keep = [&](const ThicknessSearch::Trial& t) {
    if (!inside(t.h)) return;
    if (t.within) under = t;
    else over = t;
  };
  // The middle of the bracket. A bracket many times wider than its thinner side (a
  // maximum far beyond any answer) is halved in ratio, so that the answer, and the
  // passes it takes, do not depend on how far the maximum lies.
  auto middle = [&] {
    const double lo = lower();
    const double hi = upper();
    if (lo > 0.0 && hi > 4.0 * lo) return std::sqrt(lo) * std::sqrt(hi);
    return 0.5 * lo + 0.5 * hi;
  };

  // The two starting points, where they lie within the bounds (a thickness beyond them
  // may be beyond what a single holds); the bounds' own trials stand in for one that
  // does not.
  ThicknessSearch::Trial p0 = atMin;
  ThicknessSearch::Trial p1 = atMax;
  const double least = std::min<double>(atMin.h, atMax.h);
  const double most = std::max<double>(atMin.h, atMax.h);
  for (const double start : {static_cast<double>(h0), 1.5 * static_cast<double>(h0)}) {
    if (!(start > least && start < most)) continue;
    const auto p = search.Evaluate(start);
    if (!p.ran) return 0.0f;
    keep(p);
    p0 = p1;
    p1 = p;
  }

  ThicknessSearch::Trial last = p1;
  bool bisectNext = false;
  for (int pass = 0; pass < kMaxPasses && width() > kThicknessTolerance; ++pass) {
    const double before = width();
    double x = 0.0;
    bool secant = false;
    if (!bisectNext && p1.f != p0.f && p1.h != p0.h) {
      x = static_cast<double>(p1.h) -
          p1.f * (static_cast<double>(p1.h) - p0.h) / (p1.f - p0.f);
      secant = std::isfinite(x) && inside(static_cast<float>(x));
    }
    if (!secant) x = middle();
    if (!inside(static_cast<float>(x))) break;  // no thickness left between the two
    const auto p2 = search.Evaluate(x);
    if (!p2.ran) return 0.0f;
    keep(p2);
    last = p2;
    if (p2.f == 0.0) break;
    bisectNext = secant && width() > 0.5 * before;
    p0 = p1;
    p1 = p2;
  }

  // The answer is the thickness of the bracket's side within the allowed heave, so the
  // thickness returned always keeps the heave within it; the layer and the results
  // record are left with that thickness.
  if (last.h != under.h) {
    const auto check = search.Evaluate(under.h);
    if (!check.ran) return 0.0f;
  }
  return under.h;
}

}  // namespace Cryomod
