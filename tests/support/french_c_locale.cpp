/*
 * Saves the whole C locale, tries two spellings of French UTF-8, and restores the saved locale
 * when destroyed.
 */
#include "support/french_c_locale.h"

#include <clocale>

namespace test_support {

FrenchCLocale::FrenchCLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
  set_ = std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr || std::setlocale(LC_ALL, "fr_FR.utf8") != nullptr;
}

FrenchCLocale::~FrenchCLocale() { std::setlocale(LC_ALL, previous_.c_str()); }

}  // namespace test_support
