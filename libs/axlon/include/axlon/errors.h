#pragma once
// The errors the traffic objects raise: codes added to base::kComponentBase.

#include <cstdint>

namespace Axlon {

/// The collection of truck types.
inline constexpr std::int32_t kErrTruckTypeMissing = 512;       ///< "Truck Type does not exist"
inline constexpr std::int32_t kErrInvalidTruckTypeKey = 513;    ///< "Invalid Truck Type index"
/// A truck type.
inline constexpr std::int32_t kErrInvalidNumberOfTrucks = 768;  ///< "Invalid Number of Trucks: Truck Type "
inline constexpr std::int32_t kErrInvalidTypeTruckFactor = 769; ///< "Invalid TF: Truck Type "
/// The traffic tool.
inline constexpr std::int32_t kErrInvalidLifeSpan = 1024;       ///< "Invalid LifeSpan"
inline constexpr std::int32_t kErrInvalidTruckFactor = 1025;    ///< "Invalid Truck Factor: TF"
inline constexpr std::int32_t kErrInvalidCountingTrafic = 1026; ///< "Invalid Counting Trafic"
inline constexpr std::int32_t kErrInvalidTraficIncrease = 1027; ///< "Invalid Trafic Increase Factor"
/// A lane.
inline constexpr std::int32_t kErrInvalidLaneTraficFraction = 1280;  ///< "Invalid Lane Trafic Fraction  "
inline constexpr std::int32_t kErrInvalidLaneSecurityFactor = 1281;  ///< "Invalid Lane Security Factor: FS "
/// A direction.
inline constexpr std::int32_t kErrInvalidNumberOfLanes = 1536;            ///< "Invalid Number of Lanes: "
inline constexpr std::int32_t kErrInvalidDirectionTraficFraction = 1537;  ///< "Invalid Direction Trafic Fraction "

}  // namespace Axlon
