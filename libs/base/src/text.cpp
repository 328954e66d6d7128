#include "base/text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace base {
namespace {

template <class T>
std::string General(T value, int digits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  std::string text(buf, res.ptr);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

// Folds one character starting at s[i] and advances i. UTF-8 letters of the Latin-1
// supplement (U+00C0..U+00DE, U+00D7 excepted) fold to their lower-case forms; other
// bytes compare as they are.
std::uint32_t FoldNext(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return static_cast<std::uint32_t>(std::tolower(c));
  }
  if (c == 0xC3 && i + 1 < s.size()) {
    const auto d = static_cast<unsigned char>(s[i + 1]);
    if (d >= 0x80 && d <= 0xBF) {
      i += 2;
      std::uint32_t cp = 0xC0u + (d - 0x80u);
      if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) cp += 0x20;
      return cp;
    }
  }
  ++i;
  return 0x100u + c;  // any other byte, kept apart from code points
}

}  // namespace

std::string SingleText(float value) { return General(value, 7); }

std::string DoubleText(double value) { return General(value, 15); }

std::string WholeText(std::int64_t value) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (FoldNext(a, i) != FoldNext(b, j)) return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace base
