#pragma once
// Numbers and keys in the libraries' messages: written the same whatever the locale.

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

/// A single as messages show it: up to 7 significant digits, "." as the separator,
/// exponent as "E+07" ("0.1", "-1.5", "1.234568E+07"); -0 reads "0".
std::string SingleText(float value);
/// A double with up to 15 significant digits, same rules.
std::string DoubleText(double value);
/// A whole number in decimal.
std::string WholeText(std::int64_t value);

/// True when two keys are equal without regard to letter case: ASCII letters and the
/// accented Latin-1 letters written in UTF-8 ("Été" equals "éTÉ").
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace base
