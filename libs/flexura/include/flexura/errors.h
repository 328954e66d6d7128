#pragma once
// The errors the AASHTO design objects raise: codes added to base::kComponentBase.

#include <cstdint>

namespace Flexura {

/// The layers (source "Flexura.AASHTO").
inline constexpr std::int32_t kErrLayerDoesNotExist = 512;
inline constexpr std::int32_t kErrInvalidLayerNumber = 513;
/// A design input out of its range (source "Flexura").
inline constexpr std::int32_t kErrInvalidParameter = 768;
/// A layer's material parameter out of its range (source "Flexura").
inline constexpr std::int32_t kErrInvalidMaterialParameter = 1024;

}  // namespace Flexura
