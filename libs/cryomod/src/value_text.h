#pragma once
// Text forms of numbers in the engine's messages: the default text form of a single
// (up to 7 significant digits, "." as the separator whatever the locale).

#include <cstdint>
#include <string>

namespace Cryomod::internal {

/// 0.1f -> "0.1", -5 -> "-5", 1E-05f -> "1E-05", 12345678 -> "1.234568E+07".
std::string SingleText(float value);
std::string WholeText(std::int64_t value);

}  // namespace Cryomod::internal
