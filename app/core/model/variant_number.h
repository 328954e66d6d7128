#pragma once
// Whether a stored value is a number: the one test behind the comparisons, the file
// writers, the report and the readers of records, so that they agree on what a number is.

#include <QVariant>

namespace core {

/// What counts as a number besides the integer and floating types.
enum NumberTypes : unsigned {
  kNumbersOnly = 0,
  kBoolIsNumber = 1,      ///< a yes/no (its number is −1 or 0)
  kCurrencyIsNumber = 2,  ///< a money amount
};

/// Whether `v` holds a number: an integer of any width (a character type included), a
/// single or a double, and also a yes/no or a money amount when `also` says so. A text
/// never does, even one that reads as a number.
bool IsNumberType(const QVariant& v, unsigned also = kNumbersOnly);

}  // namespace core
