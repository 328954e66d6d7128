/*
 * Makes French (Canada) Qt's default locale while alive; its member sets the C library's.
 */
#include "support/french_user.h"

namespace test_support {

FrenchUser::FrenchUser() : previous_(QLocale()) { QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada)); }

FrenchUser::~FrenchUser() { QLocale::setDefault(previous_); }

}  // namespace test_support
