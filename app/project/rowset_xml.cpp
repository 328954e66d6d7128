#include "project/rowset_xml.h"

#include "core/model/typed_values.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_ordered.h"
#include "core/model/variant_number.h"

#include "base/dates.h"
#include "base/error.h"

#include <QDomNamedNodeMap>
#include <QRegularExpression>
#include <QSet>

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace project {

namespace {

constexpr const char* kSource = "RowsetXml";

const QString kNsSchema = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString kNsDataType = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString kNsRowset = QStringLiteral("urn:schemas-microsoft-com:rowset");
const QString kNsRow = QStringLiteral("#RowsetSchema");

[[noreturn]] void Invalid(const QString& description) {
  throw base::Error(kRowsetErrInvalid, kSource, description.toStdString());
}

// ---- Values ------------------------------------------------------------------------------

bool IsNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool IsIntegerType(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

bool IsNumberType(const QVariant& v) { return core::IsNumberType(v, core::kBoolIsNumber); }

// The value as a finite double, or nothing.
std::optional<double> AsNumber(const QVariant& v) {
  if (!IsNumberType(v)) return std::nullopt;
  if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? -1.0 : 0.0;
  const double d = v.toDouble();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

// The value as a whole number that a double or a 64-bit integer holds exactly, or nothing.
std::optional<qlonglong> AsWhole(const QVariant& v) {
  if (v.metaType().id() == QMetaType::ULongLong) {
    const qulonglong u = v.toULongLong();
    if (u > static_cast<qulonglong>(std::numeric_limits<qlonglong>::max())) return std::nullopt;
    return static_cast<qlonglong>(u);
  }
  if (IsIntegerType(v)) return v.toLongLong();
  const auto d = AsNumber(v);
  // 2^63 is the first double beyond the 64-bit range.
  if (!d || *d != std::trunc(*d) || std::fabs(*d) >= 9223372036854775808.0) return std::nullopt;
  return static_cast<qlonglong>(*d);
}

// ---- Written types -------------------------------------------------------------------------

enum class Written { String, Float, Int, I8, Boolean, DateTime };

bool IsDateSerial(const QVariant& v) {
  const auto d = AsNumber(v);
  if (!d || std::fabs(*d) > 3e6) return false;  // far outside the calendar's years
  const int year = base::SplitDate(*d).year;
  return year >= 1 && year <= 9999;
}

// The kind a column's values show when the kind table does not list it.
ColumnKind InferredKind(const core::RowSet& rows, int c) {
  bool any = false, allInteger = true, allNumber = true, allBool = true;
  for (int r = 0; r < rows.RowCount(); ++r) {
    const QVariant v = rows.Value(r, c);
    if (IsNullValue(v)) continue;
    any = true;
    allBool = allBool && v.metaType().id() == QMetaType::Bool;
    allInteger = allInteger && IsIntegerType(v);
    allNumber = allNumber && IsNumberType(v);
  }
  if (!any) return ColumnKind::Text;
  if (allBool) return ColumnKind::YesNo;
  if (allInteger) return ColumnKind::WholeNumber;
  if (allNumber) return ColumnKind::Number;
  return ColumnKind::Text;
}

// The type the column is written with: its kind's, widened until every value fits.
Written WrittenType(const core::RowSet& rows, int c, ColumnKind kind) {
  auto all = [&](auto&& fits) {
    for (int r = 0; r < rows.RowCount(); ++r) {
      const QVariant v = rows.Value(r, c);
      if (!IsNullValue(v) && !fits(v)) return false;
    }
    return true;
  };
  switch (kind) {
    case ColumnKind::YesNo:
      if (all([](const QVariant& v) {
            const auto w = AsWhole(v);
            return w && (*w == -1 || *w == 0 || v.metaType().id() == QMetaType::Bool);
          }))
        return Written::Boolean;
      [[fallthrough]];
    case ColumnKind::WholeNumber:
      if (all([](const QVariant& v) {
            const auto w = AsWhole(v);
            return w && *w >= std::numeric_limits<qint32>::min() && *w <= std::numeric_limits<qint32>::max();
          }))
        return Written::Int;
      if (all([](const QVariant& v) { return AsWhole(v).has_value() && IsIntegerType(v); })) return Written::I8;
      break;
    case ColumnKind::Date:
      if (all(IsDateSerial)) return Written::DateTime;
      break;
    case ColumnKind::Number:
    case ColumnKind::Text:
      break;
  }
  if (kind != ColumnKind::Text && all([](const QVariant& v) { return AsNumber(v).has_value(); })) return Written::Float;
  return Written::String;
}

QString DateTimeText(double serial) {
  const base::DateParts p = base::SplitDate(serial);
  return QStringLiteral("%1-%2-%3T%4:%5:%6")
      .arg(p.year, 4, 10, QLatin1Char('0'))
      .arg(p.month, 2, 10, QLatin1Char('0'))
      .arg(p.day, 2, 10, QLatin1Char('0'))
      .arg(p.hour, 2, 10, QLatin1Char('0'))
      .arg(p.minute, 2, 10, QLatin1Char('0'))
      .arg(p.second, 2, 10, QLatin1Char('0'));
}

QString ValueText(const QVariant& v, Written type) {
  switch (type) {
    case Written::Boolean: return *AsWhole(v) != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Written::Int:
    case Written::I8: return QString::number(*AsWhole(v));
    case Written::Float: return ValueToText(QVariant(*AsNumber(v)));
    case Written::DateTime: return DateTimeText(*AsNumber(v));
    case Written::String: break;
  }
  if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  if (IsNumberType(v)) {
    const auto d = AsNumber(v);
    if (d && !IsIntegerType(v)) return ValueToText(QVariant(*d));
  }
  return v.toString();
}

// The datatype attributes of a written type, in the order the format lists them.
QList<std::pair<QString, QString>> DatatypeAttributes(Written type) {
  switch (type) {
    case Written::String:
      return {{"dt:type", "string"}, {"dt:maxLength", "536870910"}, {"rs:long", "true"}};
    case Written::Float:
      return {{"dt:type", "float"}, {"dt:maxLength", "8"}, {"rs:precision", "15"}, {"rs:fixedlength", "true"}};
    case Written::Int:
      return {{"dt:type", "int"}, {"dt:maxLength", "4"}, {"rs:precision", "10"}, {"rs:fixedlength", "true"}};
    case Written::I8:
      return {{"dt:type", "i8"}, {"dt:maxLength", "8"}, {"rs:precision", "19"}, {"rs:fixedlength", "true"}};
    case Written::Boolean:
      return {{"dt:type", "boolean"}, {"dt:maxLength", "2"}, {"rs:fixedlength", "true"}};
    case Written::DateTime:
      return {{"dt:type", "dateTime"},
              {"rs:dbtype", "variantdate"},
              {"dt:maxLength", "16"},
              {"rs:fixedlength", "true"}};
  }
  return {};
}

// A name that can stand as an attribute of a row: an XML name without a prefix, and not
// one of the names XML reserves.
bool IsPlainXmlName(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_\\x{C0}-\\x{D6}\\x{D8}-\\x{F6}\\x{F8}-\\x{2FF}]"
                                                    "[A-Za-z0-9_.\\-\\x{B7}\\x{C0}-\\x{D6}\\x{D8}-\\x{F6}\\x{F8}-\\x{2FF}]*$"));
  return re.match(name).hasMatch() && !name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}

void Add(QDomDocument& doc, QDomElement& e, const QString& name, const QString& value) {
  QDomNode n = e;
  XmlAddAttribute(doc, n, name, value);
}

QDomElement Child(QDomDocument& doc, QDomElement& parent, const QString& name) {
  QDomNode p = parent;
  return XmlAddElement(doc, p, name, QVariant());
}

// ---- Reading: names and namespaces ------------------------------------------------------

// The conventional prefixes, for a file that uses them without declaring them.
QString ConventionalNamespace(const QString& prefix) {
  if (prefix == QLatin1String("s")) return kNsSchema;
  if (prefix == QLatin1String("dt")) return kNsDataType;
  if (prefix == QLatin1String("rs")) return kNsRowset;
  if (prefix == QLatin1String("z")) return kNsRow;
  return QString();
}

// The namespace a prefix stands for at `e` (declared on it or on an ancestor).
QString NamespaceOf(const QDomElement& e, const QString& prefix) {
  const QString declaration = prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix;
  for (QDomNode n = e; n.isElement(); n = n.parentNode()) {
    const QDomElement element = n.toElement();
    if (element.hasAttribute(declaration)) return element.attribute(declaration);
  }
  return prefix.isEmpty() ? QString() : ConventionalNamespace(prefix);
}

bool SameNamespace(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::pair<QString, QString> SplitName(const QString& qualified) {
  const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
  if (colon < 0) return {QString(), qualified};
  return {qualified.left(colon), qualified.mid(colon + 1)};
}

// Whether element `e` is `local` in namespace `ns`.
bool Is(const QDomElement& e, const QString& ns, const QString& local) {
  const auto [prefix, name] = SplitName(e.tagName());
  if (name != local) return false;
  const QString declared = NamespaceOf(e, prefix);
  // A hand-made file may leave its plain names outside any namespace.
  return SameNamespace(declared, ns) || (prefix.isEmpty() && declared.isEmpty());
}

// The value of the attribute `local` of namespace `ns` (prefixed attributes only; an
// unprefixed attribute has no namespace).
std::optional<QString> NsAttribute(const QDomElement& e, const QString& ns, const QString& local) {
  for (const QString& name : XmlAttributeNames(e)) {
    const auto [prefix, l] = SplitName(name);
    if (prefix.isEmpty() || l != local || prefix == QLatin1String("xmlns")) continue;
    if (SameNamespace(NamespaceOf(e, prefix), ns)) return e.attribute(name);
  }
  return std::nullopt;
}

std::optional<QString> PlainAttribute(const QDomElement& e, const QString& name) {
  if (!e.hasAttribute(name)) return std::nullopt;
  return e.attribute(name);
}

QList<QDomElement> ChildElements(const QDomElement& e) {
  QList<QDomElement> out;
  for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) out << c;
  return out;
}

// ---- Reading: columns and values ---------------------------------------------------------

struct Column {
  QString dataName;  // the attribute of the rows
  QString name;      // the column's own name
  QString type;      // dt:type in lower case; empty when the file gives none
};

QString TypeOfKind(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Text: return QStringLiteral("string");
    case ColumnKind::Number: return QStringLiteral("float");
    case ColumnKind::WholeNumber: return QStringLiteral("i8");
    case ColumnKind::YesNo: return QStringLiteral("boolean");
    case ColumnKind::Date: return QStringLiteral("datetime");
  }
  return QStringLiteral("string");
}

Column ReadColumn(const QDomElement& attributeType) {
  Column c;
  c.dataName = PlainAttribute(attributeType, QStringLiteral("name")).value_or(QString());
  if (c.dataName.isEmpty()) Invalid(QStringLiteral("Une colonne du jeu d'enregistrements n'a pas de nom."));
  c.name = NsAttribute(attributeType, kNsRowset, QStringLiteral("name")).value_or(c.dataName);
  if (c.name.isEmpty()) Invalid(QStringLiteral("La colonne « %1 » du jeu d'enregistrements a un nom vide.").arg(c.dataName));
  std::optional<QString> type = NsAttribute(attributeType, kNsDataType, QStringLiteral("type"));
  if (!type) {
    for (const QDomElement& d : ChildElements(attributeType))
      if (Is(d, kNsSchema, QStringLiteral("datatype")) && (type = NsAttribute(d, kNsDataType, QStringLiteral("type"))))
        break;
  }
  c.type = type.value_or(QString()).trimmed().toLower();
  return c;
}

// `key`: the row's key (its column Cle), which names the row too when it has one.
[[noreturn]] void BadValue(const Column& c, int row, const QString& key, const QString& text, const QString& expected) {
  const QString where = key.isEmpty() ? QStringLiteral("ligne %1 du jeu d'enregistrements").arg(row + 1)
                                      : QStringLiteral("ligne %1 du jeu d'enregistrements, Cle « %2 »").arg(row + 1).arg(key);
  Invalid(QStringLiteral("La valeur « %1 » de la colonne « %2 » (%3) n'est pas %4.").arg(text, c.name, where, expected));
}

std::optional<double> ParseDouble(const QString& text) {
  const std::string s = text.toStdString();
  double d = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<qlonglong> ParseWhole(const QString& text) {
  const std::string s = text.toStdString();
  long long v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// yyyy-mm-dd, optionally Thh:mm, :ss and a fraction, and a zone that is not applied (the
// database's dates have none).
std::optional<double> ParseDateTime(const QString& text) {
  static const QRegularExpression re(QStringLiteral(
      "^(\\d{4})-(\\d{2})-(\\d{2})(?:T(\\d{2}):(\\d{2})(?::(\\d{2})(\\.\\d+)?)?)?(?:Z|[+-]\\d{2}:\\d{2})?$"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const int year = m.captured(1).toInt(), month = m.captured(2).toInt(), day = m.captured(3).toInt();
  const int hour = m.captured(4).toInt(), minute = m.captured(5).toInt(), second = m.captured(6).toInt();
  const double fraction = m.captured(7).isEmpty() ? 0.0 : ParseDouble(QLatin1Char('0') + m.captured(7)).value_or(0.0);
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > base::DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59)
    return std::nullopt;
  const double date = base::DateSerial(year, month, day);
  const double time = (hour * 3600.0 + minute * 60.0 + second + fraction) / 86400.0;
  // Before 30 December 1899 the time still counts forward from midnight of the day.
  return date >= 0 ? date + time : date - time;
}

QVariant ReadValue(const Column& c, const QString& type, int row, const QString& key, const QString& raw) {
  static const QSet<QString> kWhole = {"int", "i1", "i2", "i4", "i8", "ui1", "ui2", "ui4", "ui8"};
  static const QSet<QString> kReal = {"float", "r4", "r8", "number", "fixed.14.4"};
  static const QSet<QString> kDate = {"datetime", "datetime.tz", "date"};
  if (type.isEmpty() || !(kWhole.contains(type) || kReal.contains(type) || kDate.contains(type) || type == "boolean"))
    return raw;  // text, and the types the database keeps as text
  const QString text = raw.trimmed();
  if (text.isEmpty()) return QVariant();
  if (type == QLatin1String("boolean")) {
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1") ||
        text == QLatin1String("-1"))
      return QVariant(qlonglong(-1));
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
      return QVariant(qlonglong(0));
    BadValue(c, row, key, raw, QStringLiteral("une valeur oui/non (True, False, 1, 0 ou -1)"));
  }
  if (kWhole.contains(type)) {
    if (const auto v = ParseWhole(text)) return QVariant(*v);
    BadValue(c, row, key, raw, QStringLiteral("un nombre entier"));
  }
  if (kReal.contains(type)) {
    if (const auto v = ParseDouble(text)) return QVariant(*v);
    BadValue(c, row, key, raw, QStringLiteral("un nombre (avec le point comme séparateur décimal)"));
  }
  if (const auto v = ParseDateTime(text)) return QVariant(*v);
  BadValue(c, row, key, raw, QStringLiteral("une date (aaaa-mm-jjThh:mm:ss)"));
}

}  // namespace

// ---- Column kinds ------------------------------------------------------------------------

std::optional<ColumnKind> RowsetColumns::KindOf(const QString& column) const {
  for (const auto& [name, kind] : kinds_)
    if (name.compare(column, Qt::CaseInsensitive) == 0) return kind;
  return std::nullopt;
}

const RowsetColumns& MaterialsColumns() {
  static const RowsetColumns kinds = [] {
    std::vector<std::pair<QString, ColumnKind>> k;
    for (const char* name : {"Cle", "Materiau", "Description", "Couches", "Editions", "Avertissement", "UnitesCout"})
      k.emplace_back(QString::fromLatin1(name), ColumnKind::Text);
    k.emplace_back(QStringLiteral("AvertirApres"), ColumnKind::Date);
    for (const char* name : {"AASHTO1993", "Modele", "Gel2005", "OptKf", "OptKu"})
      k.emplace_back(QString::fromLatin1(name), ColumnKind::WholeNumber);
    k.emplace_back(QStringLiteral("Gel1994"), ColumnKind::YesNo);
    for (const char* name :
         {"HMin",      "HInitial",     "HMax",         "Hincrement", "Poisson",          "MVsecInitial",
          "FrEauInitial", "CoutUnitaire", "MRMin",     "MRMax",      "FMRMin",           "FMRInitial",
          "FMRMax",    "FAS",          "K0",           "K1",         "K2",               "K3",
          "K4",        "Cvalue",       "aMin",         "aMax",       "Ka",               "Kb",
          "m",         "PrEffective",  "FS",           "IL",         "Kf",               "Ku",
          "SPomin",    "SPoInitial",   "SPomax",       "aSPmin",     "aSPInitial",       "aSPmax",
          "ksMin",     "ksInitial",    "ksMax",        "SsMin",      "SsInitial",        "SsMax",
          "VbeMin",    "VbeInitial",   "VbeMax",       "MVsolidesMin", "MVsolidesInitial", "MVsolidesMax",
          "Cms",       "KappaKu",      "KappaKf",      "Chi",        "Eta",              "SrCritique",
          "Tf",        "Lfmin",        "nmin",         "nmax"})
      k.emplace_back(QString::fromLatin1(name), ColumnKind::Number);
    return RowsetColumns(std::move(k));
  }();
  return kinds;
}

// ---- Writing -----------------------------------------------------------------------------

QDomElement RowsetToXml(QDomDocument& doc, const core::RowSet& rows, const RowsetColumns& columns) {
  QDomElement root = doc.createElement(QStringLiteral("xml"));
  Add(doc, root, QStringLiteral("xmlns:s"), kNsSchema);
  Add(doc, root, QStringLiteral("xmlns:dt"), kNsDataType);
  Add(doc, root, QStringLiteral("xmlns:rs"), kNsRowset);
  Add(doc, root, QStringLiteral("xmlns:z"), kNsRow);

  QDomElement schema = Child(doc, root, QStringLiteral("s:Schema"));
  Add(doc, schema, QStringLiteral("id"), QStringLiteral("RowsetSchema"));
  QDomElement rowType = Child(doc, schema, QStringLiteral("s:ElementType"));
  Add(doc, rowType, QStringLiteral("name"), QStringLiteral("row"));
  Add(doc, rowType, QStringLiteral("content"), QStringLiteral("eltOnly"));
  Add(doc, rowType, QStringLiteral("rs:updatable"), QStringLiteral("true"));

  const QStringList& names = rows.Columns();
  QSet<QString> taken;
  for (const QString& name : names)
    if (IsPlainXmlName(name)) taken.insert(name);
  QStringList dataNames;
  std::vector<Written> types;
  for (int c = 0; c < names.size(); ++c) {
    QString dataName = names[c];
    if (!IsPlainXmlName(dataName)) {
      dataName = QStringLiteral("c%1").arg(c);
      while (taken.contains(dataName)) dataName += QLatin1Char('_');
      taken.insert(dataName);
    }
    dataNames << dataName;
    const ColumnKind kind = columns.KindOf(names[c]).value_or(InferredKind(rows, c));
    types.push_back(WrittenType(rows, c, kind));

    QDomElement attributeType = Child(doc, rowType, QStringLiteral("s:AttributeType"));
    Add(doc, attributeType, QStringLiteral("name"), dataName);
    if (dataName != names[c]) Add(doc, attributeType, QStringLiteral("rs:name"), names[c]);
    Add(doc, attributeType, QStringLiteral("rs:number"), QString::number(c + 1));
    Add(doc, attributeType, QStringLiteral("rs:nullable"), QStringLiteral("true"));
    Add(doc, attributeType, QStringLiteral("rs:write"), QStringLiteral("true"));
    QDomElement datatype = Child(doc, attributeType, QStringLiteral("s:datatype"));
    for (const auto& [attribute, value] : DatatypeAttributes(types.back())) Add(doc, datatype, attribute, value);
  }
  QDomElement extends = Child(doc, rowType, QStringLiteral("s:extends"));
  Add(doc, extends, QStringLiteral("type"), QStringLiteral("rs:rowbase"));

  QDomElement data = Child(doc, root, QStringLiteral("rs:data"));
  // A row's values are set together: a materials table has dozens of columns.
  std::vector<std::pair<QString, QVariant>> values;
  for (int r = 0; r < rows.RowCount(); ++r) {
    QDomElement row = Child(doc, data, QStringLiteral("z:row"));
    values.clear();
    for (int c = 0; c < names.size(); ++c) {
      const QVariant v = rows.Value(r, c);
      if (!IsNullValue(v)) values.emplace_back(dataNames[c], ValueText(v, types[static_cast<size_t>(c)]));
    }
    XmlAddAttributes(row, values);
  }
  return root;
}

QDomElement XmlAddRowset(QDomDocument& doc, QDomNode& parent, const core::RowSet& rows,
                         const RowsetColumns& columns) {
  // The recordset first: a failure leaves `parent` as it was.
  const QDomElement recordset = RowsetToXml(doc, rows, columns);
  QDomElement rs = XmlAddElement(doc, parent, QStringLiteral("RS"), QVariant());
  rs.appendChild(recordset);
  return rs;
}

// ---- Reading -----------------------------------------------------------------------------

core::RowSet RowsetFromXml(const QDomElement& root, const RowsetColumns& columns) {
  if (root.isNull()) Invalid(QStringLiteral("Le jeu d'enregistrements est absent."));
  QDomElement schema, data;
  for (const QDomElement& c : ChildElements(root)) {
    if (schema.isNull() && Is(c, kNsSchema, QStringLiteral("Schema"))) schema = c;
    if (data.isNull() && Is(c, kNsRowset, QStringLiteral("data"))) data = c;
  }
  if (schema.isNull() || data.isNull())
    Invalid(QStringLiteral("L'élément « %1 » n'est pas un jeu d'enregistrements : il lui manque %2.")
                .arg(root.tagName(), schema.isNull() ? QStringLiteral("le schéma") : QStringLiteral("les données")));

  QDomElement rowType;
  QList<QDomElement> schemaAttributeTypes;
  for (const QDomElement& c : ChildElements(schema)) {
    if (rowType.isNull() && Is(c, kNsSchema, QStringLiteral("ElementType"))) rowType = c;
    if (Is(c, kNsSchema, QStringLiteral("AttributeType"))) schemaAttributeTypes << c;
  }
  if (rowType.isNull()) Invalid(QStringLiteral("Le schéma du jeu d'enregistrements ne décrit pas ses lignes."));
  const QString rowName = PlainAttribute(rowType, QStringLiteral("name")).value_or(QStringLiteral("row"));

  // Columns: declared inside the row type, or declared in the schema and named there.
  std::vector<Column> cols;
  for (const QDomElement& c : ChildElements(rowType)) {
    if (Is(c, kNsSchema, QStringLiteral("AttributeType"))) {
      cols.push_back(ReadColumn(c));
    } else if (Is(c, kNsSchema, QStringLiteral("attribute"))) {
      const QString ref = PlainAttribute(c, QStringLiteral("type")).value_or(QString());
      bool found = false;
      for (const QDomElement& declared : schemaAttributeTypes) {
        if (PlainAttribute(declared, QStringLiteral("name")) == ref) {
          cols.push_back(ReadColumn(declared));
          found = true;
          break;
        }
      }
      if (!found) Invalid(QStringLiteral("La colonne « %1 » du jeu d'enregistrements n'est pas décrite.").arg(ref));
    }
  }
  QStringList names;
  std::vector<QString> types;
  for (const Column& c : cols) {
    for (const QString& n : names)
      if (n.compare(c.name, Qt::CaseInsensitive) == 0)
        Invalid(QStringLiteral("La colonne « %1 » figure deux fois dans le jeu d'enregistrements.").arg(c.name));
    names << c.name;
    // A schema without types leaves each value to the kind of its column.
    types.push_back(!c.type.isEmpty() ? c.type
                                      : columns.KindOf(c.name) ? TypeOfKind(*columns.KindOf(c.name)) : QString());
  }

  core::RowSet result(names);
  auto isRow = [&](const QDomElement& e) { return Is(e, kNsRow, rowName); };
  auto addRow = [&](const QList<QDomElement>& layers) {
    const int row = result.RowCount();
    const auto rawOf = [&layers](const Column& column) {
      std::optional<QString> raw;
      for (const QDomElement& layer : layers)  // a later layer (an update) wins
        if (layer.hasAttribute(column.dataName)) raw = layer.attribute(column.dataName);
      return raw;
    };
    QString key;
    for (const Column& column : cols)
      if (column.name.compare(QLatin1String("Cle"), Qt::CaseInsensitive) == 0) key = rawOf(column).value_or(QString());
    QVariantList values;
    for (size_t c = 0; c < cols.size(); ++c) {
      const std::optional<QString> raw = rawOf(cols[c]);
      values << (raw ? ReadValue(cols[c], types[c], row, key, *raw) : QVariant());
    }
    result.AppendRow(values);
  };
  for (const QDomElement& e : ChildElements(data)) {
    if (isRow(e)) {
      addRow({e});
    } else if (Is(e, kNsRowset, QStringLiteral("insert"))) {
      for (const QDomElement& r : ChildElements(e))
        if (isRow(r)) addRow({r});
    } else if (Is(e, kNsRowset, QStringLiteral("update"))) {
      // The row as it was, then the values that changed.
      QList<QDomElement> layers;
      for (const QDomElement& part : ChildElements(e)) {
        if (Is(part, kNsRowset, QStringLiteral("original"))) {
          for (const QDomElement& r : ChildElements(part))
            if (isRow(r)) layers.prepend(r);
        } else if (isRow(part)) {
          layers << part;
        }
      }
      if (!layers.isEmpty()) addRow(layers);
    }
    // rs:delete holds rows that are gone.
  }
  return result;
}

core::RowSet XmlReadRowset(const QDomElement& rs, const RowsetColumns& columns) {
  if (rs.isNull() || rs.firstChildElement().isNull())
    Invalid(QStringLiteral("L'élément « RS » ne contient pas de jeu d'enregistrements."));
  return RowsetFromXml(rs.firstChildElement(), columns);
}

}  // namespace project
