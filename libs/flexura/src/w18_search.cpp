#include "flexura/w18_search.h"

#include "base/error.h"

namespace Flexura {

W18Criterion::W18Criterion(const AASHTO& design, std::int16_t Key) : trial_(design.Copy()), key_(Key) {
  trial_->Layer(key_);  // a key with no layer fails here, before any trial
}

base::Verdict W18Criterion::operator()(double H) {
  *unsettled_ = false;
  AASHTOLayer& layer = trial_->Layer(key_);
  try {
    layer.setH(static_cast<float>(H));
  } catch (const base::Error&) {
    return base::Verdict::Insufficient;
  }
  switch (trial_->Calculate()) {
    case acrSuccess:
      break;
    case acrDataMissing:
      // Nothing to judge at any thickness: the design lacks its traffic or parameters.
      return base::Verdict::Failed;
    case acrError:
      // A formula that cannot be computed gives no traffic to compare: neither enough nor
      // too little. A stress analysis that does not settle names no fault, and a layer
      // whose moduli cannot be found carries nothing.
      if (trial_->Fault()) return base::Verdict::Failed;
      *unsettled_ = true;
      return base::Verdict::Insufficient;
    default:
      return base::Verdict::Insufficient;
  }
  return layer.W18Valide() ? base::Verdict::Sufficient : base::Verdict::Insufficient;
}

W18Answer SeekW18Thickness(const AASHTO& design, std::int16_t Key, float H, float Hmin, float Hmax,
                           std::optional<float> step) {
  base::ThicknessSearch search;
  search.min = Hmin;
  search.max = Hmax;
  if (step) search.step = *step;
  search.rounding = base::ThicknessRounding::Bisection;
  search.start = H;
  W18Criterion criterion(design, Key);
  const base::ThicknessAnswer answer = base::SeekThickness(criterion, search);
  // Not enough even at Hmax only because the analysis did not settle there: the traffic
  // the layer allows was never found, so nothing says it falls short.
  if (answer.outcome == base::SearchOutcome::NoneWithinBounds && criterion.Unsettled())
    return {{base::SearchOutcome::TrialFailed, 0.0f}, criterion.Trial(), true};
  return {answer, criterion.Trial()};
}

}  // namespace Flexura
