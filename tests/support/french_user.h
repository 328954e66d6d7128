#pragma once
// A French user for the length of a test: numbers typed and shown with a decimal comma,
// the C library's too, while the files keep their points.

#include <QLocale>

#include "support/french_c_locale.h"

namespace test_support {

class FrenchUser {
 public:
  FrenchUser();
  ~FrenchUser();
  FrenchUser(const FrenchUser&) = delete;
  FrenchUser& operator=(const FrenchUser&) = delete;

 private:
  FrenchCLocale c_;
  QLocale previous_;
};

}  // namespace test_support
