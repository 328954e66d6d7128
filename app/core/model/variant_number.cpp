/*
 * Decides whether a QVariant holds a number by its stored meta type alone, never by what its
 * content reads as.
 */
#include "core/model/variant_number.h"

#include "core/model/typed_values.h"

namespace core {

bool IsNumberType(const QVariant& v, unsigned also) {
  switch (v.metaType().id()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
      return true;
    case QMetaType::Bool:
      return (also & kBoolIsNumber) != 0;
    default:
      // Currency is a registered type with no fixed id, so it is compared by meta type after the
      // built-in cases fall through.
      return (also & kCurrencyIsNumber) != 0 && v.metaType() == QMetaType::fromType<Currency>();
  }
}

}  // namespace core
