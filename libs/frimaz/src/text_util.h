#pragma once
// Small text helpers of the frost-protection library.

#include <cstdint>
#include <string>
#include <string_view>

namespace Frimaz::detail {

/// True when two material keys are equal without regard to letter case (ASCII letters
/// and the accented Latin-1 letters written in UTF-8).
bool EqualsNoCase(std::string_view a, std::string_view b);

/// A whole number in decimal.
std::string FormatInt(std::int64_t value);

}  // namespace Frimaz::detail
