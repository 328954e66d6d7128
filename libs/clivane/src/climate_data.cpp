#include "clivane/climate_data.h"

#include <cmath>

#include "base/checked.h"
#include "base/dates.h"
#include "base/error.h"
#include "base/rounding.h"
#include "base/text.h"
#include "freezing_index.h"

namespace Clivane {

namespace {

constexpr const char* kSource = "Clivane.ClimateData";
constexpr int kGrowth = 20;

// A series whose steps together last longer than the calendar would date its intervals
// beyond it.
constexpr double kCalendarHours = base::kCalendarDays * 24.0;

[[noreturn]] void RaiseInvalidTimeInterval(float sngdt) {
  base::RaiseComponent(kErrInvalidTimeInterval, kSource,
                       "Invalid Time Interval: dt = " + base::SingleText(sngdt));
}

// The checks both loaders apply to one interval; `hours` is the length of the series
// with this step.
bool StepFits(float sngdt, double hours) {
  return sngdt > 0.0f && std::isfinite(sngdt) && hours <= kCalendarHours;
}

}  // namespace

#define CLIVANE_FINITE_SETTER(Name, type, member) \
  void ClimateData::set##Name(type value) {       \
    base::RequireFinite(value, kSource);          \
    member = value;                               \
  }

CLIVANE_FINITE_SETTER(DateCreation, double, date_creation_)
CLIVANE_FINITE_SETTER(DateDebutGel, double, date_debut_gel_)
CLIVANE_FINITE_SETTER(TBB, float, tbb_)
CLIVANE_FINITE_SETTER(Tma, float, tma_)
CLIVANE_FINITE_SETTER(IGsigma, float, igsigma_)
CLIVANE_FINITE_SETTER(ng, float, ng_)
CLIVANE_FINITE_SETTER(nd, float, nd_)
CLIVANE_FINITE_SETTER(DeltaIG, float, delta_ig_)
CLIVANE_FINITE_SETTER(DeltaT, float, delta_t_)
CLIVANE_FINITE_SETTER(Latitude, float, latitude_)
CLIVANE_FINITE_SETTER(Longitude, float, longitude_)
CLIVANE_FINITE_SETTER(Elevation, float, elevation_)
CLIVANE_FINITE_SETTER(DateDebutTa, double, date_debut_ta_)

#undef CLIVANE_FINITE_SETTER

ClimateData::ClimateData() { ClearData(); }

DefaultValueFunctions& ClimateData::Default() const {
  if (!default_) default_ = std::make_shared<DefaultValueFunctions>();
  return *default_;
}

std::shared_ptr<DefaultValueFunctions> ClimateData::DefaultObject() const {
  Default();
  return default_;
}

TempsEtSoleil& ClimateData::SolarFunctions() const {
  if (!solar_) solar_ = std::make_shared<TempsEtSoleil>();
  return *solar_;
}

void ClimateData::setIGN(float value) {
  if (!(value > 0.0f) || !std::isfinite(value)) {
    base::RaiseComponent(kErrInvalidFreezingIndex, kSource, "Invalid Freezing Index");
  }
  const float igr = ComputeIGR(value);
  ign_ = value;
  igr_ = igr;
}

void ClimateData::setPeriod(std::int16_t value) {
  if (value == 1) {
    value = 2;
  } else if (value > 1000) {
    value = 1000;
  }
  period_ = value;
}

void ClimateData::CheckIndex(int index) const {
  if (index > nb_intervals_) {
    base::RaiseComponent(kErrDataDoesNotExist, kSource,
                         "Data does not exist: Data " + std::to_string(index));
  }
  if (index <= 0) {
    base::RaiseComponent(kErrInvalidDataIndex, kSource,
                         "Invalid Data Index: Index " + std::to_string(index));
  }
}

float ClimateData::dt(int Index) const {
  CheckIndex(Index);
  return dt_[static_cast<std::size_t>(Index - 1)];
}

float ClimateData::Ta(int Index) const {
  CheckIndex(Index);
  return ta_[static_cast<std::size_t>(Index - 1)];
}

float ClimateData::Tp(int Index) const {
  CheckIndex(Index);
  return tp_[static_cast<std::size_t>(Index - 1)];
}

double ClimateData::DateTa(int Index) const {
  CheckIndex(Index);
  if (static_cast<std::size_t>(Index) > date_ta_.size()) {
    base::RaisePlatform(base::errSubscript, kSource);
  }
  return date_ta_[static_cast<std::size_t>(Index - 1)];
}

void ClimateData::ClearData() {
  file_adress_.clear();
  nom_station_.clear();
  nom_hiver_ = "Climat";
  date_creation_ = 0;
  date_debut_gel_ = 0;
  zone_id_.clear();
  tbb_ = 20.5f;
  opt_igs_ = IGFactor;
  opt_ta_ = Sinus;
  ign_ = 0;
  tma_ = -99;
  igsigma_ = -99;
  period_ = -99;
  igr_ = 0;
  ig_ = 0;
  ng_ = 1;
  nd_ = 1;
  delta_ig_ = 0;
  delta_t_ = 0;
  latitude_ = -99;
  max_hours_interval_ = 24;
  igs_ = 0;
  date_debut_ta_ = 0;
  ClearDataTable();
}

void ClimateData::ClearDataTable() {
  nb_intervals_ = 0;
  total_hours_ = 0;
  dt_.assign(kGrowth, 0.0f);
  ta_.assign(kGrowth, 0.0f);
  tp_.assign(kGrowth, 0.0f);
}

void ClimateData::AddNewTemperature(float sngdt, float sngTa, float sngTp) {
  const double hours = total_hours_ + static_cast<double>(sngdt);
  if (!StepFits(sngdt, hours)) RaiseInvalidTimeInterval(sngdt);
  base::RequireFinite(sngTa, kSource);
  base::RequireFinite(sngTp, kSource);
  if (nb_intervals_ >= kMaxIntervals) base::RaisePlatform(base::errOverflow, kSource);
  const int n = nb_intervals_ + 1;
  if (n > Capacity()) {
    const std::size_t grown = static_cast<std::size_t>(Capacity() + kGrowth);
    dt_.resize(grown, 0.0f);
    ta_.resize(grown, 0.0f);
    tp_.resize(grown, 0.0f);
  }
  dt_[static_cast<std::size_t>(n - 1)] = sngdt;
  ta_[static_cast<std::size_t>(n - 1)] = sngTa;
  tp_[static_cast<std::size_t>(n - 1)] = sngTp;
  nb_intervals_ = static_cast<std::int16_t>(n);
  total_hours_ = hours;
}

void ClimateData::RemoveData() {
  if (nb_intervals_ <= 0) return;
  const std::size_t last = static_cast<std::size_t>(nb_intervals_ - 1);
  total_hours_ = nb_intervals_ == 1 ? 0.0 : total_hours_ - dt_[last];
  dt_[last] = 0.0f;
  ta_[last] = 0.0f;
  tp_[last] = 0.0f;
  --nb_intervals_;
  if (Capacity() - nb_intervals_ >= kGrowth + 1) {
    const std::size_t shrunk = static_cast<std::size_t>(Capacity() - kGrowth);
    dt_.resize(shrunk);
    ta_.resize(shrunk);
    tp_.resize(shrunk);
  }
}

bool ClimateData::LoadNewTemperatureTable(std::span<const float> sngdt,
                                          std::span<const float> sngTa) {
  if (sngdt.size() != sngTa.size() || sngdt.empty()) return false;
  if (sngdt.size() > static_cast<std::size_t>(kMaxIntervals)) return false;
  // A series that AddNewTemperature would refuse interval by interval is no series the
  // freezing index and the dates can use: keep the old one instead.
  double hours = 0.0;
  for (float step : sngdt) {
    hours += step;
    if (!StepFits(step, hours)) return false;
  }
  for (float t : sngTa) {
    if (!std::isfinite(t)) return false;
  }
  try {
    std::vector<float> dt(sngdt.begin(), sngdt.end());
    std::vector<float> ta(sngTa.begin(), sngTa.end());
    std::vector<float> tp(sngdt.size(), 0.0f);
    dt_.swap(dt);
    ta_.swap(ta);
    tp_.swap(tp);
    nb_intervals_ = static_cast<std::int16_t>(sngdt.size());
    total_hours_ = hours;
  } catch (...) {
    return false;
  }
  return true;
}

std::string ClimateData::LastMessage() const {
  return messages_.empty() ? std::string() : messages_.back().text;
}

int ClimateData::Notify(const std::string& text, const std::string& title, int buttons) {
  messages_.push_back({text, title, buttons});
  if (notifier_) return notifier_(text, title, buttons);
  return kMsgAnswerOk;
}

}  // namespace Clivane
