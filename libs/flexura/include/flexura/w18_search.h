#pragma once
// The AASHTO criterion of the thickness search: a layer is thick enough when the traffic
// the structure allows on the layer below (W18) covers the design traffic.

#include <cstdint>
#include <memory>
#include <optional>

#include "base/thickness_search.h"
#include "flexura/aashto.h"

namespace Flexura {

/// The W18 check of layer `Key` at a trial thickness, the design's other inputs as they
/// are. Each trial calculates a copy of the design taken at construction: the design,
/// its results and its pending changes stay as they were. A thickness the layer refuses,
/// or one at which the stress analysis does not settle, is insufficient (a thicker one
/// may settle; Unsettled tells the last trial's). A trial that
/// cannot be judged fails: a design that lacks its data (traffic, reliability,
/// serviceability, deviation, a layer the method takes), at any thickness, and a formula
/// that cannot be computed at that thickness (the design's error result with its fault).
/// Copies of the criterion share the trial design.
class W18Criterion {
 public:
  W18Criterion(const AASHTO& design, std::int16_t Key);
  base::Verdict operator()(double H);
  /// The design as the last trial left it: after a trial that failed on a formula, its
  /// Fault() and the layer values it failed with.
  std::shared_ptr<const AASHTO> Trial() const { return trial_; }
  /// Whether the last trial's stress analysis did not settle.
  bool Unsettled() const { return *unsettled_; }

 private:
  std::shared_ptr<AASHTO> trial_;
  std::int16_t key_;
  std::shared_ptr<bool> unsettled_ = std::make_shared<bool>(false);
};

/// What the W18 search found, and the design of its last trial.
struct W18Answer {
  base::ThicknessAnswer answer;
  /// The copy of the design the trials were judged on, as the last one left it: when a
  /// trial failed on a formula, its Fault() says where, with the trial's thickness.
  std::shared_ptr<const AASHTO> trial;
  /// The search failed because the stress analysis settles at no thickness up to Hmax:
  /// the criterion could not be calculated, and `trial` holds no fault.
  bool unsettled = false;
};

/// The smallest thickness (mm) of layer `Key`, from Hmin to Hmax, at which the design
/// traffic is covered: Hmin itself when it is enough; otherwise bisection from `H`, the
/// answer rounded up to `step` (whole millimetres without one) and held at Hmax. None
/// within the bounds when Hmax is not enough; a trial failed when the design lacks its
/// data, a trial's formula cannot be computed, or the stress analysis does not settle
/// even at Hmax (no thickness could be judged insufficient on a traffic the design
/// gave). `design` is not changed.
W18Answer SeekW18Thickness(const AASHTO& design, std::int16_t Key, float H, float Hmin, float Hmax,
                           std::optional<float> step);

}  // namespace Flexura
