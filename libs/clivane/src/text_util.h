#pragma once
// Numbers inside the library's messages, written the same whatever the C locale.

#include <charconv>
#include <cstdint>
#include <string>

#include "base/rounding.h"

namespace Clivane {

/// The shortest text that reads back as the same single ("0", "-1.5", "1E+20").
inline std::string SingleText(float value) {
  char buffer[32];
  const auto res = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, res.ptr);
  for (char& ch : text) {
    if (ch == 'e') ch = 'E';
  }
  return text;
}

/// A value rounded to a whole number, halves to even.
inline std::string WholeText(double value) {
  return std::to_string(static_cast<long long>(base::RoundHalfEven(value)));
}

}  // namespace Clivane
