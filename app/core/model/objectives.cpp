#include "core/model/objectives.h"

#include <cmath>

#include <QLocale>
#include <QMetaType>

#include "base/error.h"
#include "base/checked.h"
#include "base/rounding.h"
#include "base/single.h"
#include "core/model/variant_number.h"

namespace {

// The number a value stands for: numbers as they are, True as -1, texts read with "."
// or with the user's decimal separator. Anything else is a type mismatch.
//
// A text is first read with "." and no thousands separator, so that "1,500" typed under
// a French locale is 1.5 and not 1500; the user's locale reads it next. A text naming an
// infinite or undefined value is no number.
double ToNumber(const QVariant& value) {
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? -1.0 : 0.0;
  if (core::IsNumberType(value)) return value.toDouble();
  switch (value.typeId()) {
    case QMetaType::QString: {
      const QString text = value.toString().trimmed();
      QLocale point = QLocale::c();
      point.setNumberOptions(QLocale::RejectGroupSeparator);
      bool ok = false;
      double x = point.toDouble(text, &ok);
      if (!ok) x = QLocale().toDouble(text, &ok);
      if (!ok || !std::isfinite(x)) base::RaisePlatform(base::errTypeMismatch);
      return x;
    }
    default:
      base::RaisePlatform(base::errTypeMismatch);
  }
}

std::optional<std::int32_t> ToLong(const QVariant& value) {
  if (value.isNull()) return std::nullopt;
  return base::CLng(ToNumber(value));
}

std::optional<std::int16_t> ToInteger(const QVariant& value) {
  if (value.isNull()) return std::nullopt;
  return base::CInt(ToNumber(value));
}

std::optional<float> ToSingle(const QVariant& value) {
  if (value.isNull()) return std::nullopt;
  return base::CSng(ToNumber(value));
}

std::optional<double> ToDouble(const QVariant& value) {
  if (value.isNull()) return std::nullopt;
  return base::Finite(ToNumber(value));
}

std::optional<QString> ToText(const QVariant& value) {
  if (value.isNull()) return std::nullopt;
  if (!value.canConvert<QString>()) base::RaisePlatform(base::errTypeMismatch);
  return value.toString();
}

}  // namespace

void Objectives::setDJMAMax(const QVariant& value) { djmaMax_ = ToLong(value); }
void Objectives::setDJMAMin(const QVariant& value) { djmaMin_ = ToLong(value); }
void Objectives::setECAS(const QVariant& value) { ecas_ = ToDouble(value); }
void Objectives::setFR(const QVariant& value) { fr_ = ToSingle(value); }

void Objectives::sethadmis(const QVariant& value) {
  // A single, given back as the double of its shortest text: 0.04 read from a file or a
  // class row is the 0.04 the project started with, not 0.039999999105930328.
  const std::optional<float> v = ToSingle(value);
  hadmis_ = v ? std::optional<double>(base::ShortestDouble(*v)) : std::nullopt;
}

void Objectives::setLifeSpan(const QVariant& value) { lifeSpan_ = ToSingle(value); }
void Objectives::setPSIf(const QVariant& value) { psiF_ = ToSingle(value); }
void Objectives::setPSIi(const QVariant& value) { psiI_ = ToSingle(value); }
void Objectives::setVitesse(const QVariant& value) { vitesse_ = ToInteger(value); }
void Objectives::setR(const QVariant& value) { r_ = ToSingle(value); }
void Objectives::setRoadType(const QVariant& value) { roadType_ = ToInteger(value); }
void Objectives::setSo(const QVariant& value) { so_ = ToSingle(value); }
void Objectives::setTraficClass(const QVariant& value) { traficClass_ = ToText(value); }

void Objectives::setParachevementHBB(const QVariant& value) {
  parachevementHBB_ = ToSingle(value).value_or(0.0f);
}

void Objectives::setParachevementAnnees(const QVariant& value) {
  parachevementAnnees_ = ToSingle(value).value_or(0.0f);
}
