#include "clivane/climate_data.h"

namespace Clivane {

void ClimateData::Calculate(std::int16_t /*HoursInterval*/) {}

}  // namespace Clivane
