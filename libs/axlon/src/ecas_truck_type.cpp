#include "axlon/ecas_truck_type.h"

#include <cmath>

#include "axlon/errors.h"
#include "base/error.h"
#include "base/rounding.h"
#include "base/text.h"

namespace Axlon {

namespace {
constexpr const char* kSource = "Axlon.ECASTool.ECASTruckType";
}  // namespace

void ECASTruckType::setNbTrucks(std::int32_t value) {
  if (value < 0) {
    base::RaiseComponent(kErrInvalidNumberOfTrucks, kSource,
                         "Invalid Number of Trucks: Truck Type " + base::WholeText(value));
  }
  nb_trucks_ = value;
}

void ECASTruckType::setTF(float value) {
  if (!(std::isfinite(value) && value >= 0.0f)) {
    base::RaiseComponent(kErrInvalidTypeTruckFactor, kSource, "Invalid TF: Truck Type " + base::SingleText(value));
  }
  tf_ = value;
}

void ECASTruckType::Calculate() {
  // The count goes to a single before the product, as the stored total is a single.
  const double trucks = static_cast<double>(static_cast<float>(nb_trucks_));
  tf_total_ = base::CSng(trucks * static_cast<double>(tf_));
}

}  // namespace Axlon
