/*
 * Turns free text into a GoogleTest case name one character at a time, and writes numbers for it.
 * The gap flag marks skipped characters; only the next piece written turns it into one underscore,
 * and not at the start, so a run of them gives one underscore and none leads or trails.
 */
#include "support/case_names.h"

#include <charconv>
#include <cstddef>

namespace test_support {

std::string CaseName(std::string_view text) {
  struct Accent {
    const char* utf8;
    char plain;
  };
  // Compared as UTF-8 bytes at the current position; a non-ASCII byte that starts none of these
  // becomes a gap.
  static constexpr Accent kAccents[] = {
      {"à", 'a'}, {"â", 'a'}, {"ä", 'a'}, {"ç", 'c'}, {"é", 'e'}, {"è", 'e'}, {"ê", 'e'}, {"ë", 'e'},
      {"î", 'i'}, {"ï", 'i'}, {"ô", 'o'}, {"ö", 'o'}, {"ù", 'u'}, {"û", 'u'}, {"ü", 'u'}, {"ÿ", 'y'},
      {"À", 'A'}, {"Â", 'A'}, {"Ç", 'C'}, {"É", 'E'}, {"È", 'E'}, {"Ê", 'E'}, {"Î", 'I'}, {"Ô", 'O'},
      {"Û", 'U'}, {"Ù", 'U'},
  };
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto isAlnum = [&](char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  std::string out;
  bool gap = false;
  const auto put = [&](std::string_view piece) {
    if (gap && !out.empty()) out += '_';
    gap = false;
    out += piece;
  };
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (isAlnum(c)) {
      put(std::string_view(&c, 1));
      ++i;
      continue;
    }
    // A point counts as decimal only between digits with no gap before it: 150.5 gives 150p5,
    // while 1 .5 gives 1_5.
    if (c == '.' && !out.empty() && isDigit(out.back()) && !gap && isDigit(next)) {
      out += 'p';
      ++i;
      continue;
    }
    // A sign only at the start, after a gap or after a non-alphanumeric: -12 gives m12, but a-1
    // gives a_1.
    if (c == '-' && isDigit(next) && (out.empty() || gap || !isAlnum(out.back()))) {
      put("m");
      ++i;
      continue;
    }
    if (c == '+') {
      put("plus");
      // Set after the piece, so the next piece is parted from plus: 1+2 gives 1plus_2.
      gap = true;
      ++i;
      continue;
    }
    bool accented = false;
    for (const Accent& a : kAccents) {
      const std::string_view letter(a.utf8);
      if (text.substr(i, letter.size()) == letter) {
        put(std::string_view(&a.plain, 1));
        i += letter.size();
        accented = true;
        break;
      }
    }
    if (accented) continue;
    gap = true;
    ++i;
  }
  return out.empty() ? std::string("Empty") : out;
}

std::string Number(double value) {
  char digits[64];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}
std::string Number(float value) {
  char digits[64];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace test_support
