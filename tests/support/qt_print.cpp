/*
 * Lets gtest print a QString as its quoted text in messages.
 */
#include "support/qt_print.h"

#include <ostream>

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
