/*
 * Reads typed values from one element of the project file for the objectives section. The path and
 * the Wording function are handed to the underlying XmlSectionReader. Each number is checked
 * against inclusive limits, and one outside them throws a FileReadError with a French text naming
 * its path.
 */
#include "panels/objectives/file_reading.h"

#include "base/error.h"
#include "base/single.h"
#include "core/model/typed_values.h"
#include "panels/objectives/traffic_texts.h"

namespace objectives {

namespace {

// The value's path in the file: "Objectifs/Selection/ECAS", ".../@NbVoies".
QString Where(const XmlValueProblem& p) {
  return p.owner + (p.attribute ? QStringLiteral("/@") : QStringLiteral("/")) + p.name;
}

// A Missing problem gets the missing-element wording. Every other kind, Empty included, gets the
// unreadable wording with the value's own text.
QString Wording(const XmlValueProblem& p) {
  if (p.kind == XmlValueProblem::Missing) return traffic::MissingElementText(Where(p));
  return traffic::UnreadableText(Where(p), p.text);
}

}  // namespace

SectionReader::SectionReader(QDomElement element, QString path)
    : path_(std::move(path)), reader_(std::move(element), path_, Wording) {}

QString SectionReader::Text(const QString& name) const { return reader_.TextOr(name, QString()); }

double SectionReader::Check(double x, double low, double high, const QString& where) const {
  // The limits are inclusive: with low 0 and high 100, 100 passes and 100.5 throws.
  if (x < low || x > high) throw FileReadError(traffic::OutOfLimitsText(where, x, low, high));
  return x;
}

namespace {

// A single is told as its shortest text (1e+30, not 1.00000001504747e+30).
double Told(const QVariant& v, const char* tag) {
  return qstrcmp(tag, "SNG") == 0 ? base::ShortestDouble(v.toFloat()) : v.toDouble();
}

}  // namespace

QVariant SectionReader::Value(const QString& name, const char* tag, bool required) const {
  // An absent optional value is an invalid QVariant, never a default. A required one always goes
  // through Typed.
  if (!required && !reader_.Has(name)) return QVariant();
  return reader_.Typed(name, tag);
}

double SectionReader::Number(const QString& name, const char* tag, double low, double high) const {
  const QString where = path_ + QLatin1Char('/') + name;
  // A number the program needs: missing, it would be taken as 0, which no save writes.
  const QVariant v = reader_.Typed(name, tag);
  if (!v.isValid()) reader_.Refuse(XmlValueProblem::Empty, name);
  Check(Told(v, tag), low, high, where);
  // Only the check uses the told value. The caller gets the QVariant's full double, so a single
  // comes back widened, not shortened.
  return v.toDouble();
}

std::optional<double> SectionReader::Optional(const QString& name, const char* tag, double low, double high,
                                              bool required) const {
  const QVariant v = Value(name, tag, required);
  // An invalid value, absent or not, is no value rather than a refusal.
  if (!v.isValid()) return std::nullopt;
  Check(Told(v, tag), low, high, path_ + QLatin1Char('/') + name);
  return v.toDouble();
}

bool SectionReader::Boolean(const QString& name) const { return reader_.Boolean(name); }

double SectionReader::AttributeNumber(const QDomElement& element, const QString& name, const char* tag, double low,
                                      double high) const {
  const QString where = path_ + QStringLiteral("/@") + name;
  // Attributes are read through a reader of the given element, reported under this section's path.
  const XmlSectionReader attributes = reader_.Attributes(element, path_);
  const QVariant v = attributes.Typed(name, tag);
  if (!v.isValid()) attributes.Refuse(XmlValueProblem::Empty, name);
  Check(Told(v, tag), low, high, where);
  return v.toDouble();
}

}  // namespace objectives
