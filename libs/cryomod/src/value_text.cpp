#include "value_text.h"

#include <charconv>
#include <cmath>

namespace Cryomod::internal {

std::string SingleText(float value) {
  if (value == 0.0f) return "0";
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buf[64];
  // General form with 7 significant digits: fixed between 1E-05 and 1E+07, trailing
  // zeros dropped, as a single's default text form.
  auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value),
                           std::chars_format::general, 7);
  std::string text(buf, res.ptr);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

std::string WholeText(std::int64_t value) { return std::to_string(value); }

}  // namespace Cryomod::internal
