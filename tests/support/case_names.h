#pragma once
// Names of parameterised cases, made from the case's own data, so that `ctest -N` lists a
// readable name that stays the same from one build to the next and `ctest -R` can pick it.
// GoogleTest accepts only letters, digits and underscores in a case name.

#include <gtest/gtest.h>

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

namespace test_support {

/// `text` as a case name: French accented letters lose their accent, "." between digits
/// becomes "p" (150.5 -> 150p5), "-" before a digit "m" (-12 -> m12), "+" "plus", and
/// any other run of characters outside [A-Za-z0-9] one "_"; none leads or trails. An
/// empty result reads "Empty".
inline std::string CaseName(std::string_view text) {
  struct Accent {
    const char* utf8;
    char plain;
  };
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
    if (c == '.' && !out.empty() && isDigit(out.back()) && !gap && isDigit(next)) {
      out += 'p';
      ++i;
      continue;
    }
    if (c == '-' && isDigit(next) && (out.empty() || gap || !isAlnum(out.back()))) {
      put("m");
      ++i;
      continue;
    }
    if (c == '+') {
      put("plus");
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

/// `value` in the fewest digits that read back as it, for CaseName (0.04 -> "0.04"; the
/// double of 0.04f -> "0.03999999910593033"). A float reads back as a float.
inline std::string Number(double value) {
  char digits[64];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}
inline std::string Number(float value) {
  char digits[64];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

/// The case name of a parameter whose `name` field says what the case is.
struct NameField {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return CaseName(info.param.name);
  }
};

}  // namespace test_support
