/*
 * Formats numbers with std::to_chars in general notation, which does not depend on the locale.
 * Singles keep at most 7 significant digits and doubles 15, with an upper-case exponent marker.
 */
#include "number_text.h"

#include <charconv>

namespace Flexura::detail {
namespace {

template <class T>
std::string Format(T value, int digits) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  // A text that does not fit the buffer gives an empty string.
  if (ec != std::errc{}) return {};
  std::string text(buf, end);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  // Negative zero reads as plain "0".
  if (text == "-0") text = "0";
  return text;
}

}  // namespace

std::string NumberText(float value) { return Format(value, 7); }
std::string NumberText(double value) { return Format(value, 15); }

}  // namespace Flexura::detail
