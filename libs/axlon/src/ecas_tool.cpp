/*
 * Holds the inputs of the ECAS traffic computation and runs it over two fixed directions and a
 * list of truck types searched by key. Setters check and store values; life span and TF are
 * optional singles that may be empty. Calculate may first average TF over the truck types, then
 * projects the counted traffic to the project year. It derives the growth factor and mean traffic
 * from the life span, and has each direction spread traffic over its lanes. Finally it computes
 * each lane's ECAS and picks the design value.
 */
#include "axlon/ecas_tool.h"

#include <algorithm>
#include <cmath>

#include "axlon/errors.h"
#include "base/checked.h"
#include "base/error.h"
#include "base/rounding.h"
#include "base/text.h"
#include "traffic.h"

namespace Axlon {

namespace {

constexpr const char* kSource = "Axlon.ECASTool";
// The truck-type collection errors carry the class name alone.
constexpr const char* kCollectionSource = "ECASTool";

std::optional<double> Widen(std::optional<float> v) {
  if (!v) return std::nullopt;
  return static_cast<double>(*v);
}

}  // namespace

ECASTool::ECASTool() {
  directions_[0] = std::unique_ptr<ECASDirection>(new ECASDirection(1));
  directions_[1] = std::unique_ptr<ECASDirection>(new ECASDirection(2));
}

ECASTool::~ECASTool() = default;

ECASDirection& ECASTool::Direction(std::int16_t index) {
  if (index < 1 || index > 2) base::RaisePlatform(base::errSubscript, kSource);
  return *directions_[static_cast<std::size_t>(index - 1)];
}

const ECASDirection& ECASTool::Direction(std::int16_t index) const {
  return const_cast<ECASTool*>(this)->Direction(index);
}

// Linear search with keys compared without regard to case; insertion refuses a key matching one
// already present, so at most one entry matches.
std::vector<ECASTool::TruckEntry>::iterator ECASTool::FindTruck(std::string_view key) {
  return std::find_if(truck_types_.begin(), truck_types_.end(),
                      [key](const TruckEntry& e) { return base::EqualsNoCase(e.first, key); });
}

std::vector<ECASTool::TruckEntry>::const_iterator ECASTool::FindTruck(
    std::string_view key) const {
  return std::find_if(truck_types_.begin(), truck_types_.end(),
                      [key](const TruckEntry& e) { return base::EqualsNoCase(e.first, key); });
}

ECASTruckType& ECASTool::TruckType(std::string_view key) {
  auto it = FindTruck(key);
  if (it == truck_types_.end()) base::RaisePlatform(base::errInvalidArgument, kSource);
  return *it->second;
}

const ECASTruckType& ECASTool::TruckType(std::string_view key) const {
  return const_cast<ECASTool*>(this)->TruckType(key);
}

void ECASTool::setCountingTrafic(double value) {
  if (!(value >= 0.0) || std::isinf(value)) {
    base::RaiseComponent(kErrInvalidCountingTrafic, kSource, "Invalid Counting Trafic");
  }
  counting_trafic_ = value;
}

std::optional<double> ECASTool::fa() const noexcept { return Widen(fa_); }

void ECASTool::setg(float value) {
  if (!(value >= 0.0f && value <= 1.0f)) {
    base::RaiseComponent(kErrInvalidTraficIncrease, kSource, "Invalid Trafic Increase Factor");
  }
  g_ = value;
}

std::optional<double> ECASTool::LifeSpan() const noexcept { return Widen(life_span_); }

void ECASTool::setLifeSpan(std::optional<double> value) {
  if (value && !(std::isfinite(*value) && *value >= 0.0)) {
    base::RaiseComponent(kErrInvalidLifeSpan, kSource, "Invalid LifeSpan");
  }
  // A finite double beyond the single range passes the check above but makes CSng raise
  // errOverflow.
  life_span_ = value ? std::optional<float>(base::CSng(*value)) : std::nullopt;
}

void ECASTool::setNjrs(float value) {
  base::RequireFinite(value, kSource);
  njrs_ = value;
}

void ECASTool::setFractVL(float value) {
  base::RequireFinite(value, kSource);
  fract_vl_ = value;
}

std::optional<double> ECASTool::TF() const noexcept { return Widen(tf_); }

void ECASTool::setTF(std::optional<double> value) {
  if (value && !(std::isfinite(*value) && *value >= 0.0)) {
    base::RaiseComponent(kErrInvalidTruckFactor, kSource, "Invalid Truck Factor: TF");
  }
  tf_ = value ? std::optional<float>(base::CSng(*value)) : std::nullopt;
}

// Count-weighted mean of the truck factors, with each type's total recomputed first. Types (10
// trucks, TF 2) and (30 trucks, TF 1) give totals 20 and 30, so TF = 50 / 40 = 1.25. No trucks at
// all (no types, or every count 0) leaves TF empty.
void ECASTool::AverageTruckFactor() {
  std::int64_t count = 0;
  double sum = 0.0;
  for (auto& [key, truck] : truck_types_) {
    truck->Calculate();
    count += truck->NbTrucks();
    // The running count is kept in 64 bits so the 32-bit limit can be tested before it wraps.
    if (count > INT32_MAX) base::RaisePlatform(base::errOverflow, kSource);
    sum += static_cast<double>(truck->TFTotal());
  }
  if (count == 0) {
    tf_.reset();
  } else {
    tf_ = base::CSng(sum / static_cast<double>(count));
  }
}

ECASCalcResults ECASTool::Calculate() {
  // An opt_tf_ of 0 means TF comes from the truck types; any other value keeps the TF set
  // directly.
  if (opt_tf_ == 0) AverageTruckFactor();

  project_trafic_ =
      detail::ProjectTraffic(counting_trafic_, g_, counting_year_, project_year_);

  // A design life of 0 years leaves nothing to spread the traffic over: it is missing
  // data like an empty one, not a 0 / 0.
  const bool hasLife = life_span_ && *life_span_ > 0.0f;
  if (!hasLife) {
    fa_.reset();
    projected_trafic_.reset();
    corrected_trafic_.reset();
  } else {
    const float n = *life_span_;
    fa_ = detail::CumulativeGrowthFactor(g_, n);
    projected_trafic_ = detail::MeanAnnualTraffic(project_trafic_, *fa_, n);
    corrected_trafic_ = detail::CorrectTraffic(project_trafic_, *fa_, n, fract_vl_);
  }

  const bool canLoad = hasLife && tf_.has_value();
  double maxECAS = 0.0;
  for (auto& dir : directions_) {
    // Without a life span a direction keeps the traffic it held before, so its lane fractions come
    // from that earlier value.
    if (hasLife) dir->setTrafic(*projected_trafic_);
    // The direction must be calculated before the lane loop, since that is what sets the lane
    // fractions read just below.
    dir->Calculate();
    for (auto& lane : dir->lanes_) {
      if (canLoad) {
        const double e = detail::LaneECASProduct(project_trafic_, dir->FractDirTrafic(),
                                                 lane->FractLaneTrafic(), fract_vl_, *tf_,
                                                 njrs_, *fa_, lane->FS());
        lane->setLaneECAS(e);
        // maxECAS starts at 0, so the design value is the largest lane ECAS of either direction
        // and never below 0.
        if (e > maxECAS) maxECAS = e;
      } else {
        lane->setLaneECAS(std::nullopt);
      }
    }
  }

  if (canLoad) {
    // A nonzero opt_dir_ or opt_lane_ picks that lane's ECAS instead of the maximum. Both must
    // then name an existing direction (1 or 2) and lane, since a 0 in either raises errSubscript.
    if (opt_dir_ != 0 || opt_lane_ != 0) {
      ecas_ = Direction(opt_dir_).Lane(opt_lane_).LaneECAS();
    } else {
      ecas_ = maxECAS;
    }
  } else {
    ecas_.reset();
  }

  // A zero heavy-vehicle fraction or njrs makes every lane product 0, so the result counts as
  // missing data and ECAS is cleared; the lanes keep what the loop gave them.
  if (fract_vl_ != 0.0f && njrs_ != 0.0f) return canLoad ? ecrSuccess : ecrDataMissing;
  ecas_.reset();
  return ecrDataMissing;
}

void ECASTool::TruckTypeInsert(std::string_view key, std::int32_t nbTrucks, float tf) {
  if (FindTruck(key) != truck_types_.end()) {
    base::RaiseComponent(kErrInvalidTruckTypeKey, kCollectionSource, "Invalid Truck Type index");
  }
  // nb_truck_types_ is a 16-bit count kept beside the list; this check stops it wrapping.
  if (nb_truck_types_ == INT16_MAX) base::RaisePlatform(base::errOverflow, kSource);
  // Values go through the truck type's own checks before the collection changes, so a
  // rejected value leaves the tool as it was.
  std::unique_ptr<ECASTruckType> truck(new ECASTruckType());
  truck->setKey(std::string(key));
  truck->setNbTrucks(nbTrucks);
  truck->setTF(tf);
  truck_types_.emplace_back(std::string(key), std::move(truck));
  ++nb_truck_types_;
}

bool ECASTool::TruckTypeExists(std::string_view key) const {
  return FindTruck(key) != truck_types_.end();
}

void ECASTool::TruckTypeDelete(std::string_view key) {
  auto it = FindTruck(key);
  if (it == truck_types_.end()) {
    base::RaiseComponent(kErrTruckTypeMissing, kCollectionSource, "Truck Type does not exist");
  }
  truck_types_.erase(it);
  --nb_truck_types_;
}

}  // namespace Axlon
