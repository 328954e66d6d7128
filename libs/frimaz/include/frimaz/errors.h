#pragma once
// The errors the frost-protection objects raise: codes added to base::kComponentBase.

#include <cstdint>

namespace Frimaz {

/// The layers.
inline constexpr std::int32_t kErrLayerMissing = 512;          ///< "Layer does not exist: Layer"
inline constexpr std::int32_t kErrInvalidLayerIndex = 513;     ///< "Invalid Layer Index: Layer"
/// A layer.
inline constexpr std::int32_t kErrInvalidLayerThickness = 768; ///< "Invalid Layer Thickness: Layer "
inline constexpr std::int32_t kErrInvalidLayerSoilFactor = 769; ///< "Invalid Layer Soil Factor: Layer "
/// The method's inputs.
inline constexpr std::int32_t kErrInvalidProtectionFactor = 1024;  ///< "Invalid Protection Factor: FP"
inline constexpr std::int32_t kErrInvalidRoadTypeFactor = 1025;    ///< "Invalid Road Type Factor: FR"
inline constexpr std::int32_t kErrInvalidSoilFactor = 1026;        ///< "Invalid Soil Factor: FS"
inline constexpr std::int32_t kErrInvalidFreezingIndex = 1027;     ///< "Invalid Freezing Index"
inline constexpr std::int32_t kErrInvalidIndexSelector = 1028;     ///< "Invalid Freezing Index Selector"

}  // namespace Frimaz
