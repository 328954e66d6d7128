#pragma once
// Readable Qt values in assertion messages.

#include <QString>

#include <iosfwd>

void PrintTo(const QString& s, std::ostream* os);
