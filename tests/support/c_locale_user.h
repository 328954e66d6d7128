#pragma once
// A user of the C locale for the length of a test, whatever the machine's locale: numbers
// shown and typed with a decimal point and without grouping, the C library's too. A test
// whose expected texts write their numbers so says it with one of these; a French machine
// would otherwise show them with a comma, as it should.

#include <QLocale>

#include <string>

namespace test_support {

class CLocaleUser {
 public:
  CLocaleUser();
  ~CLocaleUser();
  CLocaleUser(const CLocaleUser&) = delete;
  CLocaleUser& operator=(const CLocaleUser&) = delete;

 private:
  QLocale previous_;
  std::string previousNumeric_;
};

}  // namespace test_support
