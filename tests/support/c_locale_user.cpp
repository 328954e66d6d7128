/*
 * Saves Qt's default locale and the C numeric locale, sets both to C, and restores both when
 * destroyed.
 */
#include "support/c_locale_user.h"

#include <clocale>

namespace test_support {

CLocaleUser::CLocaleUser() : previous_(QLocale()), previousNumeric_(std::setlocale(LC_NUMERIC, nullptr)) {
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");
}

CLocaleUser::~CLocaleUser() {
  std::setlocale(LC_NUMERIC, previousNumeric_.c_str());
  QLocale::setDefault(previous_);
}

}  // namespace test_support
