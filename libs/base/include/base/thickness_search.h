#pragma once
// The search of a layer's thickness that meets a design criterion. The caller says what
// "sufficient" means (a verdict on a trial thickness, or the thickness the criterion
// requires), the bounds, the step and the rounding rule of its method; the search gives
// the thickness, or says that none within the bounds will do.

#include <functional>
#include <optional>

namespace base {

/// A criterion's answer for a trial thickness.
enum class Verdict {
  Insufficient,
  Sufficient,
  /// The criterion could not be judged at this thickness (a calculation that failed):
  /// the search stops without an answer.
  Failed,
};

/// The criterion: the verdict on a trial thickness (mm).
using ThicknessCriterion = std::function<Verdict(double thickness)>;

/// How a method reaches its answer and rounds it.
enum class ThicknessRounding {
  /// Minimum first (sufficient: the answer, as it is), then maximum (insufficient: none
  /// within the bounds); in between, bisection in singles from the start thickness until the
  /// sufficient and insufficient thicknesses are less than 0.01 mm apart (or neighbouring
  /// singles). The sufficient side is rounded up to the step, to whole millimetres without
  /// one, and held at the maximum.
  Bisection,
  /// The start thickness (an estimate of the answer) rounded down to the step and held
  /// within the bounds (the step itself when that leaves nothing), then raised by the step,
  /// at most to the maximum, until it is sufficient; still insufficient at the maximum:
  /// none within the bounds. A step too small to move the thickness's single (far from
  /// zero) goes to the maximum; past a few steps the step doubles at each trial and the
  /// smallest sufficient step is then found by halving, so that the trials stay few
  /// however far the maximum lies.
  StepUp,
  /// For a required thickness: held within the bounds, rounded up to the step, held at
  /// the maximum; a requirement above the maximum: none within the bounds.
  RoundUp,
};

/// Where and how to search.
struct ThicknessSearch {
  double min = 0.0;
  double max = 0.0;
  /// The rounding step (mm); empty: whole millimetres (bisection only; the other rules
  /// need a step above 0).
  std::optional<double> step;
  ThicknessRounding rounding = ThicknessRounding::Bisection;
  /// The first trial of a bisection, or the estimate a step-up starts from.
  double start = 0.0;
  /// Told of each thickness a bisection moves to, just before its verdict is asked, and
  /// of the last midpoint, whose verdict is not asked. For a caller whose criterion
  /// judges the thickness where it stands: it sets the thickness there, and is left where
  /// the search stops. Optional.
  std::function<void(double thickness)> moved;
};

enum class SearchOutcome {
  Found,
  /// No thickness within the bounds meets the criterion.
  NoneWithinBounds,
  /// A trial could not be judged.
  TrialFailed,
};

struct ThicknessAnswer {
  SearchOutcome outcome = SearchOutcome::NoneWithinBounds;
  /// The thickness found (mm), as a single. When none within the bounds meets the
  /// criterion, the maximum: the thickest the bounds allow, which still falls short. 0
  /// when a trial failed.
  float thickness = 0.0f;

  bool Found() const noexcept { return outcome == SearchOutcome::Found; }
};

/// The thickness that meets `criterion`, by the bisection or step-up rule of `search`.
/// A step-up without a step above 0 raises error 5, and so does the round-up rule, which
/// has no criterion to search (see ThicknessForRequirement). A zero rounding step of a
/// bisection raises 11 when the answer is rounded. What the criterion raises reaches the
/// caller.
ThicknessAnswer SeekThickness(const ThicknessCriterion& criterion, const ThicknessSearch& search);

/// The thickness from the one the criterion requires, by the round-up rule: only the
/// bounds and the step of `search` count (no step, or a zero step, raises 11). Found,
/// unless the requirement is above the maximum.
ThicknessAnswer ThicknessForRequirement(double required, const ThicknessSearch& search);

/// The smallest multiple of |step| at or above `value` (the value itself when it is one).
double CeilingToStep(double value, double step);
/// The largest multiple of |step| at or below `value`.
double FloorToStep(double value, double step);

}  // namespace base
