/*
 * Checks and stores the lane and direction inputs, and spreads a direction's traffic over its
 * lanes. A direction owns one to three lanes, numbered from 1 in order. Its Calculate scales the
 * traffic the caller set by the direction's fraction. It then overwrites each lane's fraction with
 * the regression share for that traffic and lane count, and has the lane compute its own traffic.
 * A lane fraction set by hand therefore lasts only until the next direction Calculate.
 */
#include "axlon/ecas_direction.h"

#include <cmath>

#include "axlon/errors.h"
#include "base/checked.h"
#include "base/error.h"
#include "base/rounding.h"
#include "base/text.h"
#include "traffic.h"

namespace Axlon {

namespace {
constexpr const char* kLaneSource = "Axlon.ECASTool.ECASLane";
constexpr const char* kDirectionSource = "Axlon.ECASTool.ECASDirection";
}  // namespace

// ---- ECASLane ------------------------------------------------------------------------

void ECASLane::setFS(float value) {
  // The negated test also rejects a NaN, which fails every comparison.
  if (!(std::isfinite(value) && value > 0.0f)) {
    base::RaiseComponent(kErrInvalidLaneSecurityFactor, kLaneSource,
                         "Invalid Lane Security Factor: FS " + base::WholeText(index_));
  }
  fs_ = value;
}

void ECASLane::setFractLaneTrafic(float value) {
  if (!(value >= 0.0f && value <= 1.0f)) {
    // The text ends with a blank of its own, hence two blanks before the index.
    base::RaiseComponent(kErrInvalidLaneTraficFraction, kLaneSource,
                         "Invalid Lane Trafic Fraction  " + base::WholeText(index_));
  }
  fract_lane_trafic_ = value;
}

void ECASLane::Calculate() {
  lane_trafic_ = base::Finite(static_cast<double>(fract_lane_trafic_) * trafic_);
}

// ---- ECASDirection -------------------------------------------------------------------

ECASDirection::ECASDirection(std::int16_t index) : index_(index) {
  // A new direction starts with one lane, so NbLanes is never below 1.
  lanes_.push_back(std::unique_ptr<ECASLane>(new ECASLane(1)));
}

ECASDirection::~ECASDirection() = default;

ECASLane& ECASDirection::Lane(std::int16_t position) {
  if (position < 1 || position > NbLanes()) {
    base::RaisePlatform(base::errSubscript, kDirectionSource);
  }
  return *lanes_[static_cast<std::size_t>(position - 1)];
}

const ECASLane& ECASDirection::Lane(std::int16_t position) const {
  return const_cast<ECASDirection*>(this)->Lane(position);
}

void ECASDirection::setNbLanes(std::int16_t value) {
  if (value < 1 || value > 3) {
    base::RaiseComponent(kErrInvalidNumberOfLanes, kDirectionSource,
                         "Invalid Number of Lanes: " + base::WholeText(value));
  }
  // Growing adds lanes numbered after the last one; shrinking drops the highest ones. A lane
  // removed and added back starts from its defaults: going from 3 to 1 to 2 lanes gives a fresh
  // lane 2.
  while (NbLanes() < value) {
    const auto index = static_cast<std::int16_t>(NbLanes() + 1);
    lanes_.push_back(std::unique_ptr<ECASLane>(new ECASLane(index)));
  }
  lanes_.resize(static_cast<std::size_t>(value));
}

void ECASDirection::setFractDirTrafic(float value) {
  if (!(value >= 0.0f && value <= 1.0f)) {
    base::RaiseComponent(kErrInvalidDirectionTraficFraction, kDirectionSource,
                         "Invalid Direction Trafic Fraction " + base::WholeText(index_));
  }
  fract_dir_trafic_ = value;
}

void ECASDirection::Calculate() {
  dir_trafic_ = base::Finite(static_cast<double>(fract_dir_trafic_) * trafic_);
  const int n = NbLanes();
  for (auto& lane : lanes_) {
    lane->setFractLaneTrafic(detail::LaneFraction(dir_trafic_, n, lane->Index()));
    lane->setTrafic(dir_trafic_);
    lane->Calculate();
  }
}

}  // namespace Axlon
