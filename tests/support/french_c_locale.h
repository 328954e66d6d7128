#pragma once
// The C library's locale of a French user, for the length of a test: Qt sets the program's
// C locale from the environment, so strtod, printf and the like then read and write a
// decimal comma.

#include <string>

namespace test_support {

class FrenchCLocale {
 public:
  FrenchCLocale();
  ~FrenchCLocale();
  FrenchCLocale(const FrenchCLocale&) = delete;
  FrenchCLocale& operator=(const FrenchCLocale&) = delete;

  /// False when the machine has no French locale.
  bool Set() const { return set_; }

 private:
  std::string previous_;
  bool set_ = false;
};

}  // namespace test_support
