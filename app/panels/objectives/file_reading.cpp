#include "panels/objectives/file_reading.h"

#include "base/error.h"
#include "core/storage/typed_values.h"
#include "panels/objectives/traffic_texts.h"

namespace objectives {

QString SectionReader::Text(const QString& name) const { return element_.firstChildElement(name).text(); }

QVariant SectionReader::Convert(const QString& text, const char* tag, const QString& where) const {
  try {
    return TextToValue(text, QString::fromLatin1(tag));
  } catch (const base::Error&) {
    throw FileReadError(traffic::UnreadableText(where, text));
  }
}

double SectionReader::Check(const std::optional<double>& value, double low, double high, const QString& where) const {
  const double x = value.value_or(0.0);
  if (x < low || x > high) throw FileReadError(traffic::OutOfLimitsText(where, x, low, high));
  return x;
}

QVariant SectionReader::Value(const QString& name, const char* tag, bool required) const {
  const QDomElement child = element_.firstChildElement(name);
  const QString where = path_ + QLatin1Char('/') + name;
  if (child.isNull() && required) throw FileReadError(traffic::MissingElementText(where));
  return Convert(child.text(), tag, where);
}

double SectionReader::Number(const QString& name, const char* tag, double low, double high, bool required) const {
  const QVariant v = Value(name, tag, required);
  return Check(v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt, low, high,
               path_ + QLatin1Char('/') + name);
}

std::optional<double> SectionReader::Optional(const QString& name, const char* tag, double low, double high,
                                              bool required) const {
  const QVariant v = Value(name, tag, required);
  if (!v.isValid()) return std::nullopt;
  return Check(v.toDouble(), low, high, path_ + QLatin1Char('/') + name);
}

bool SectionReader::Boolean(const QString& name) const {
  const QDomElement child = element_.firstChildElement(name);
  const QString where = path_ + QLatin1Char('/') + name;
  if (child.isNull()) throw FileReadError(traffic::MissingElementText(where));
  const QString text = child.text().trimmed();
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  const QVariant v = Convert(text, "DBL", where);
  if (!v.isValid()) throw FileReadError(traffic::UnreadableText(where, text));
  return v.toDouble() != 0.0;
}

double SectionReader::AttributeNumber(const QDomElement& element, const QString& name, const char* tag, double low,
                                      double high) const {
  const QString where = path_ + QStringLiteral("/@") + name;
  const QVariant v = Convert(element.attribute(name), tag, where);
  return Check(v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt, low, high, where);
}

}  // namespace objectives
