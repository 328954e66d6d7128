#include "core/storage/xml_section.h"

#include <QVariant>

#include <cmath>
#include <limits>
#include <utility>

#include "base/error.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"

XmlSectionError::XmlSectionError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}

void XmlSectionFail(const QString& text) { throw XmlSectionError(text); }

namespace {

// A value as the refusals show it, at the precision it was compared at. A double beyond
// the range of a single, which a single copy may be read as, is shown as it was read.
QString Shown(double value, XmlKept kept) {
  if (kept == XmlKept::Single && !(std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())))
    return UserSingle(static_cast<float>(value));
  return UserNumber(value);
}

}  // namespace

void XmlRefuseStructureCopy(int position, const QDomElement& layer, const QString& what, const QString& attribute,
                            const QString& unit, double read, double own, XmlKept kept) {
  XmlSectionFail(QStringLiteral("La couche %1 (%2) donne %3 %4 = %5%6, alors que la structure du projet lui donne %7%6.")
                     .arg(position)
                     .arg(layer.tagName(), what, attribute, Shown(read, kept), unit, Shown(own, kept)));
}

void XmlRefuseMaterialCopy(int position, const QDomElement& layer, const QString& attribute, const QString& material,
                           const QString& column, double read, double own, XmlKept kept) {
  const QString where = column.isEmpty() || column.compare(attribute, Qt::CaseInsensitive) == 0
                            ? QString()
                            : QStringLiteral(" (colonne « %1 »)").arg(column);
  XmlSectionFail(QStringLiteral("La couche %1 (%2) donne « %3 » = %4, alors que son matériau « %5 » lui donne %6%7.")
                     .arg(position)
                     .arg(layer.tagName(), attribute, Shown(read, kept), material, Shown(own, kept), where));
}

QString XmlBroughtWithinMaterialRange(int position, const QDomElement& layer, const QString& attribute,
                                      const QString& material, float read, float min, const QString& minName,
                                      float max, const QString& maxName, float kept) {
  return QStringLiteral("La couche %1 (%2) donne « %3 » = %4, hors des limites de son matériau « %5 » : de %6 (%7) à "
                        "%8 (%9) ; la valeur est ramenée à %10.")
      .arg(position)
      .arg(layer.tagName(), attribute, UserSingle(read), material, UserSingle(min), minName, UserSingle(max),
           maxName, UserSingle(kept));
}

void XmlRefuseCopy(const QString& section, const QString& name, const QString& text, const QString& source,
                   std::optional<double> own, XmlKept kept, bool pluralSource) {
  const QString given = text.trimmed().isEmpty() ? QStringLiteral("ne donne aucune valeur pour %1").arg(name)
                                                 : QStringLiteral("donne %1 = « %2 »").arg(name, text.trimmed());
  const QString verb = pluralSource ? QStringLiteral("donnent") : QStringLiteral("donne");
  const QString theirs =
      own ? QStringLiteral("lui %1 %2").arg(verb, Shown(*own, kept)) : QStringLiteral("ne lui en %1 aucune").arg(verb);
  XmlSectionFail(QStringLiteral("La section %1 %2, alors que %3 %4.").arg(section, given, source, theirs));
}

bool XmlSectionLoad(const std::function<bool()>& load, QString* failure, const QString& prefix) {
  try {
    return load();
  } catch (const XmlSectionError& e) {
    if (failure) *failure = e.Text();
  } catch (const std::exception& e) {
    if (failure) *failure = prefix + ErrorDescriptionText(e);
  }
  return false;
}

QString XmlCommonWording(const XmlValueProblem& p) {
  const QString label = p.attribute ? QStringLiteral("L'attribut « %1 » de %2").arg(p.name, p.owner)
                                    : QStringLiteral("L'élément « %1 »").arg(p.name);
  switch (p.kind) {
    case XmlValueProblem::Missing:
      return QStringLiteral("%1 est absent.").arg(label);
    case XmlValueProblem::Empty:
      return QStringLiteral("%1 est vide.").arg(label);
    case XmlValueProblem::NotNumber:
      return QStringLiteral("%1 (« %2 ») n'est pas un nombre.").arg(label, p.text);
    case XmlValueProblem::NotWhole:
      return QStringLiteral("%1 (« %2 ») n'est pas un nombre entier.").arg(label, p.text);
    case XmlValueProblem::NotBoolean:
      return QStringLiteral("%1 (« %2 ») n'est ni vrai ni faux.").arg(label, p.text);
  }
  return label;
}

XmlSectionReader::XmlSectionReader(QDomElement element, QString owner, XmlWording wording)
    : element_(std::move(element)), owner_(std::move(owner)), wording_(std::move(wording)) {}

XmlSectionReader XmlSectionReader::Attributes(QDomElement element, QString owner) const {
  XmlSectionReader r(std::move(element), std::move(owner), wording_);
  r.attributes_ = true;
  return r;
}

bool XmlSectionReader::Has(const QString& name) const { return Find(name).has_value(); }

QDomElement XmlSectionReader::Child(const QString& name) const {
  const QDomElement child = element_.firstChildElement(name);
  if (child.isNull()) {
    XmlValueProblem p{XmlValueProblem::Missing, name, owner_, {}, false, element_.tagName()};
    XmlSectionFail(wording_(p));
  }
  return child;
}

std::optional<QString> XmlSectionReader::Find(const QString& name) const {
  if (attributes_) {
    if (!element_.hasAttribute(name)) return std::nullopt;
    return element_.attribute(name);
  }
  const QDomElement child = element_.firstChildElement(name);
  if (child.isNull()) return std::nullopt;
  return child.text();
}

void XmlSectionReader::Refuse(XmlValueProblem::Kind kind, const QString& name, const QString& text) const {
  XmlSectionFail(wording_(XmlValueProblem{kind, name, owner_, text, attributes_, element_.tagName()}));
}

QString XmlSectionReader::Read(const QString& name) const {
  std::optional<QString> text = Find(name);
  if (!text) Refuse(XmlValueProblem::Missing, name);
  return *text;
}

QString XmlSectionReader::Text(const QString& name) const { return Read(name); }

QString XmlSectionReader::TextOr(const QString& name, const QString& fallback) const {
  return Find(name).value_or(fallback);
}

namespace {

// What a text gives under a type tag: its value (empty for an empty text), or why not.
struct Converted {
  QVariant value;
  bool ok = true;
  bool overflow = false;
};

// The tags made once: a climate series converts tens of thousands of texts.
QString Tag(const char* tag) {
  static const QString sng = QStringLiteral("SNG"), dbl = QStringLiteral("DBL"), whole = QStringLiteral("INT"),
                       lng = QStringLiteral("LNG");
  if (qstrcmp(tag, "SNG") == 0) return sng;
  if (qstrcmp(tag, "DBL") == 0) return dbl;
  if (qstrcmp(tag, "INT") == 0) return whole;
  if (qstrcmp(tag, "LNG") == 0) return lng;
  return QString::fromLatin1(tag);
}

Converted Convert(const QString& text, const char* tag) {
  try {
    return Converted{TextToValue(text, Tag(tag))};
  } catch (const base::Error& e) {
    return Converted{QVariant(), false, e.Number() == base::errOverflow};
  }
}

// Only blanks, or nothing: no value. Checked without making a trimmed copy.
bool Blank(const QString& text) {
  for (const QChar c : text)
    if (!c.isSpace()) return false;
  return true;
}

}  // namespace

void XmlSectionReader::RefuseConversion(XmlValueProblem::Kind kind, const QString& name, const QString& text,
                                        bool overflow) const {
  XmlValueProblem p{kind, name, owner_, text, attributes_, element_.tagName(), overflow};
  XmlSectionFail(wording_(p));
}

std::optional<float> XmlSectionReader::ToOptionalSingle(const QString& text, const QString& name) const {
  if (Blank(text)) return std::nullopt;
  const Converted v = Convert(text, "SNG");
  if (!v.ok) RefuseConversion(XmlValueProblem::NotNumber, name, text, v.overflow);
  return v.value.toFloat();
}

float XmlSectionReader::ToSingle(const QString& text, const QString& name) const {
  const std::optional<float> v = ToOptionalSingle(text, name);
  if (!v) Refuse(XmlValueProblem::Empty, name, text);
  return *v;
}

bool XmlSectionReader::ToBoolean(const QString& text, const QString& name) const {
  const QString t = text.trimmed();
  if (t.isEmpty()) Refuse(XmlValueProblem::Empty, name, text);
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  const Converted v = Convert(t, "DBL");
  if (!v.ok) Refuse(XmlValueProblem::NotBoolean, name, text);
  return v.value.toDouble() != 0.0;
}

std::optional<float> XmlSectionReader::OptionalSingle(const QString& name) const {
  return ToOptionalSingle(Read(name), name);
}

std::optional<double> XmlSectionReader::OptionalDouble(const QString& name) const {
  const QString text = Read(name);
  if (Blank(text)) return std::nullopt;
  const Converted v = Convert(text, "DBL");
  if (!v.ok) RefuseConversion(XmlValueProblem::NotNumber, name, text, v.overflow);
  return v.value.toDouble();
}

std::optional<std::int16_t> XmlSectionReader::OptionalWhole(const QString& name) const {
  const QString text = Read(name);
  if (Blank(text)) return std::nullopt;
  const Converted v = Convert(text, "INT");
  if (!v.ok) RefuseConversion(XmlValueProblem::NotWhole, name, text, v.overflow);
  return static_cast<std::int16_t>(v.value.toInt());
}

float XmlSectionReader::Single(const QString& name) const { return ToSingle(Read(name), name); }

double XmlSectionReader::Double(const QString& name) const {
  const std::optional<double> v = OptionalDouble(name);
  if (!v) Refuse(XmlValueProblem::Empty, name);
  return *v;
}

std::int16_t XmlSectionReader::Whole(const QString& name) const {
  const std::optional<std::int16_t> v = OptionalWhole(name);
  if (!v) Refuse(XmlValueProblem::Empty, name);
  return *v;
}

std::int32_t XmlSectionReader::Long(const QString& name) const {
  const QString text = Read(name);
  if (Blank(text)) Refuse(XmlValueProblem::Empty, name, text);
  const Converted v = Convert(text, "LNG");
  if (!v.ok) RefuseConversion(XmlValueProblem::NotWhole, name, text, v.overflow);
  return v.value.toInt();
}

bool XmlSectionReader::Boolean(const QString& name) const { return ToBoolean(Read(name), name); }

float XmlSectionReader::SingleOr(const QString& name, float fallback) const {
  const std::optional<QString> text = Find(name);
  return text ? ToSingle(*text, name) : fallback;
}

bool XmlSectionReader::BooleanOr(const QString& name, bool fallback) const {
  const std::optional<QString> text = Find(name);
  return text ? ToBoolean(*text, name) : fallback;
}

QVariant XmlSectionReader::Typed(const QString& name, const char* tag) const { return ToTyped(Read(name), name, tag); }

QVariant XmlSectionReader::ToTyped(const QString& text, const QString& name, const char* tag) const {
  const Converted v = Convert(text, tag);
  if (!v.ok) {
    const bool whole = qstrcmp(tag, "INT") == 0 || qstrcmp(tag, "LNG") == 0;
    RefuseConversion(whole ? XmlValueProblem::NotWhole : XmlValueProblem::NotNumber, name, text, v.overflow);
  }
  return v.value;
}
