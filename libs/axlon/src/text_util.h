#pragma once
// Small text helpers of the traffic library: key comparison and value formatting for
// error descriptions.

#include <cstdint>
#include <string>
#include <string_view>

namespace Axlon::detail {

/// True when two keys are equal without regard to letter case (ASCII letters and the
/// accented Latin-1 letters written in UTF-8).
bool EqualsNoCase(std::string_view a, std::string_view b);

/// A single as the platform shows it: up to 7 significant digits, "." as the decimal
/// separator whatever the locale ("1.5", "-0.25", "1E+07").
std::string FormatSingle(float value);

/// A whole number in decimal.
std::string FormatInt(std::int64_t value);

}  // namespace Axlon::detail
