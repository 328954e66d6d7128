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
/// or one at which the stress analysis does not settle, is insufficient; a design that
/// lacks its data (traffic, reliability, serviceability, deviation, a layer the method
/// takes) cannot be judged at any thickness, and the trial fails. A run-time error of
/// the formulas reaches the caller.
class W18Criterion {
 public:
  W18Criterion(const AASHTO& design, std::int16_t Key);
  base::Verdict operator()(double H);

 private:
  std::shared_ptr<AASHTO> trial_;
  std::int16_t key_;
};

/// The smallest thickness (mm) of layer `Key`, from Hmin to Hmax, at which the design
/// traffic is covered: Hmin itself when it is enough; otherwise bisection from `H`, the
/// answer rounded up to `step` (whole millimetres without one) and held at Hmax. None
/// within the bounds when Hmax is not enough; a trial failed when the design lacks its
/// data. `design` is not changed.
base::ThicknessAnswer SeekW18Thickness(const AASHTO& design, std::int16_t Key, float H, float Hmin, float Hmax,
                                       std::optional<float> step);

}  // namespace Flexura
