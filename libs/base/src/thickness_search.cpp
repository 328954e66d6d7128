#include "base/thickness_search.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/checked.h"
#include "base/error.h"
#include "base/rounding.h"

namespace base {
namespace {

constexpr const char* kSource = "base.ThicknessSearch";

/// The bisection stops once the sufficient and insufficient thicknesses are this close, mm.
constexpr float kBisectionWidth = 0.01f;

/// The steps a step-up takes one at a time before its step doubles.
constexpr int kStepsBeforeDoubling = 8;

ThicknessAnswer Found(double thickness) { return {SearchOutcome::Found, CSng(thickness)}; }
/// Not even the maximum meets the criterion: the maximum is as near as the bounds allow.
ThicknessAnswer NoneUpTo(double max) { return {SearchOutcome::NoneWithinBounds, CSng(max)}; }
ThicknessAnswer Failed() { return {SearchOutcome::TrialFailed, 0.0f}; }

ThicknessAnswer Bisect(const ThicknessCriterion& sufficient, const ThicknessSearch& search) {
  const float hmin = static_cast<float>(search.min);
  const float hmax = static_cast<float>(search.max);
  // Each trial's verdict, with a failed trial as a way out of the search.
  bool failed = false;
  const auto move = [&](float h) {
    if (search.moved) search.moved(h);
  };
  const auto meets = [&](float h) {
    const Verdict v = sufficient(h);
    if (v == Verdict::Failed) failed = true;
    return v == Verdict::Sufficient;
  };

  move(hmin);
  if (meets(hmin)) return Found(hmin);
  if (failed) return Failed();
  move(hmax);
  if (!meets(hmax)) return failed ? Failed() : NoneUpTo(hmax);

  // Bisection in singles, the first trial at the start thickness.
  float lo = hmin;
  float hi = hmax;
  float t = static_cast<float>(search.start);
  move(t);
  do {
    if (meets(t)) hi = t;
    else lo = t;
    if (failed) return Failed();
    // Summed in doubles: two thicknesses near the largest single would overflow a single.
    t = static_cast<float>((static_cast<double>(lo) + hi) / 2.0);
    move(t);
    // Far from zero two neighbouring singles can lie more than the width apart: the
    // midpoint is then one of them and the search has gone as far as it can.
    if (t == lo || t == hi) break;
  } while (std::fabs(hi - lo) >= kBisectionWidth);

  const float h = hi;
  if (search.step) return Found(std::min(hmax, static_cast<float>(CeilingToStep(h, *search.step))));
  // Whole mm, within the bounds even when the maximum is not a whole number.
  return Found(std::min(hmax, std::ceil(h)));
}

ThicknessAnswer StepUp(const ThicknessCriterion& sufficient, const ThicknessSearch& search) {
  const double step = search.step.value_or(0.0);
  if (!(step > 0.0)) RaisePlatform(errInvalidArgument, kSource);
  const double max = search.max;
  // A layer keeps its thickness as a single: two trials the same single apart are the
  // same trial.
  const auto same = [](double a, double b) { return CSng(a) == CSng(b); };
  double h = std::max(search.min, FloorToStep(search.start, step));
  h = std::min(h, max);
  if (h <= 0.0) h = std::min(max, step);
  if (same(h, max)) h = max;

  // The estimate is normally short of the answer by a step or two. One that falls short
  // by many steps would take a trial for each up to a maximum that may lie very far: past
  // a few steps the step doubles at each trial, and the answer is then narrowed down
  // between the last thickness short of it and the first that meets it. Far from zero a
  // step can be too small to move a single: the maximum is then the next trial.
  double offset = step;
  int steps = 0;
  std::optional<double> shortOf;
  std::optional<double> judged;
  const auto next = [&](double from, double by) {
    const double to = std::min(max, from + by);
    return same(to, from) ? max : to;
  };
  for (;;) {
    const Verdict v = sufficient(h);
    judged = h;
    if (v == Verdict::Failed) return Failed();
    if (v == Verdict::Sufficient) break;
    if (h >= max) return NoneUpTo(h);
    shortOf = h;
    if (++steps > kStepsBeforeDoubling) offset *= 2.0;
    h = next(h, offset);
  }
  if (steps > kStepsBeforeDoubling && shortOf) {
    // Between a thickness short of the answer and one that meets it, both on the steps
    // from the estimate (or the maximum): halved on those steps until no step is left
    // between them, or no single.
    double lo = *shortOf;
    for (;;) {
      const double mid = lo + FloorToStep((h - lo) / 2.0, step);
      if (!(mid > lo) || same(mid, lo) || !(CSng(mid) < CSng(h))) break;
      const Verdict v = sufficient(mid);
      judged = mid;
      if (v == Verdict::Failed) return Failed();
      if (v == Verdict::Sufficient) h = mid;
      else lo = mid;
    }
    // The criterion judges the thickness where it stands: it is left at the answer.
    if (*judged != h && sufficient(h) == Verdict::Failed) return Failed();
  }
  return Found(h);
}

}  // namespace

ThicknessAnswer SeekThickness(const ThicknessCriterion& criterion, const ThicknessSearch& search) {
  switch (search.rounding) {
    case ThicknessRounding::Bisection:
      return Bisect(criterion, search);
    case ThicknessRounding::StepUp:
      return StepUp(criterion, search);
    case ThicknessRounding::RoundUp:
      break;
  }
  RaisePlatform(errInvalidArgument, kSource);
}

ThicknessAnswer ThicknessForRequirement(double required, const ThicknessSearch& search) {
  double t = std::max(required, search.min);
  t = std::min(t, search.max);
  t = CeilingToStep(t, search.step.value_or(0.0));
  t = std::min(search.max, t);
  return required > search.max ? NoneUpTo(t) : Found(t);
}

double CeilingToStep(double value, double step) {
  const double s = std::fabs(step);
  const double m = s * std::floor(Div(value, s));
  return value == m ? value : m + s;
}

double FloorToStep(double value, double step) {
  const double s = std::fabs(step);
  return s * std::floor(Div(value, s));
}

}  // namespace base
