#pragma once
// Names of parameterised cases, made from the case's own data, so that `ctest -N` lists a
// readable name that stays the same from one build to the next and `ctest -R` can pick it.
// GoogleTest accepts only letters, digits and underscores in a case name.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace test_support {

/// `text` as a case name: French accented letters lose their accent, "." between digits
/// becomes "p" (150.5 -> 150p5), "-" before a digit "m" (-12 -> m12), "+" "plus", and
/// any other run of characters outside [A-Za-z0-9] one "_"; none leads or trails. An
/// empty result reads "Empty".
std::string CaseName(std::string_view text);

/// `value` in the fewest digits that read back as it, for CaseName (0.04 -> "0.04"; the
/// double of 0.04f -> "0.03999999910593033"). A float reads back as a float.
std::string Number(double value);
std::string Number(float value);

/// The case name of a parameter whose `name` field says what the case is.
struct NameField {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return CaseName(info.param.name);
  }
};

}  // namespace test_support
