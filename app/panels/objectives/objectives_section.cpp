#include "panels/objectives/objectives_section.h"

#include <QDomElement>

#include <cfloat>
#include <climits>
#include <cmath>
#include <exception>

#include "base/error.h"
#include "base/rounding.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_section.h"
#include "cryomod/design_rules.h"
#include "panels/objectives/file_reading.h"
#include "panels/objectives/objectives_texts.h"
#include "panels/objectives/panel_support.h"
#include "panels/objectives/traffic_texts.h"
#include "project/rowset_xml.h"

namespace objectives {

const project::RowsetColumns& RoadObjectivesColumns() {
  using project::ColumnKind;
  static const project::RowsetColumns columns({
      {QStringLiteral("T1_TypeRoute"), ColumnKind::WholeNumber},
      {QStringLiteral("ClasseDJMA"), ColumnKind::Text},
      {QStringLiteral("DJMAMin"), ColumnKind::WholeNumber},
      {QStringLiteral("DJMAMax"), ColumnKind::WholeNumber},
      {QStringLiteral("DureeVie"), ColumnKind::Number},
      {QStringLiteral("hadmis"), ColumnKind::Number},
      {QStringLiteral("PSIi"), ColumnKind::Number},
      {QStringLiteral("PSIf"), ColumnKind::Number},
      {QStringLiteral("So"), ColumnKind::Number},
      {QStringLiteral("R"), ColumnKind::Number},
      {QStringLiteral("FR"), ColumnKind::Number},
      {QStringLiteral("HRO"), ColumnKind::YesNo},
      {QStringLiteral("Vitesse"), ColumnKind::WholeNumber},
      {QStringLiteral("T2_TypeRoute"), ColumnKind::WholeNumber},
      {QStringLiteral("NomTypeRoute"), ColumnKind::Text},
  });
  return columns;
}

const project::RowsetColumns& VehicleClassColumns() {
  static const project::RowsetColumns columns({{QStringLiteral("TypeVL"), project::ColumnKind::Text},
                                               {QStringLiteral("NomTypeVL"), project::ColumnKind::Text},
                                               {QStringLiteral("TF"), project::ColumnKind::Number}});
  return columns;
}

namespace {

// Singles are written in their own shortest form, not as the double they widen to.
QVariant Single(const std::optional<float>& value) { return value ? QVariant(*value) : QVariant(); }
QVariant Single(const std::optional<double>& value) {
  return value ? QVariant(static_cast<float>(*value)) : QVariant();
}
QVariant Text(const std::optional<QString>& value) { return value ? QVariant(*value) : QVariant(); }

// The bounds of a traffic class, DJMAMin and DJMAMax of the element `path`, as the class
// rows hold them: the lower never above the upper. The traffic window's alert would find
// every projected traffic outside such a class.
void RequireOrderedBounds(const QString& path, std::optional<std::int32_t> min, std::optional<std::int32_t> max) {
  if (min && max && *min > *max)
    throw FileReadError(traffic::ClassBoundsReversedText(path + QStringLiteral("/DJMAMin"), *min,
                                                         path + QStringLiteral("/DJMAMax"), *max));
}

// The record `o` with the values of the element "Selection". The objectives that the
// modules take are held to what they accept, as a class row is: a design life, an
// admissible heave, a standard deviation, a road-type factor or a speed beyond it refuses
// the file naming the element, before any module computes with it.
Objectives ReadSelection(const QDomElement& selection, Objectives o) {
  const SectionReader r(selection, QStringLiteral("Objectifs/Selection"));
  const auto value = [&r](const char* name, const char* tag) { return r.Value(QString::fromLatin1(name), tag, true); };
  const auto within = [&r](const char* name, const char* tag, double low, double high) {
    return ToVariant(r.Optional(QString::fromLatin1(name), tag, low, high, true));
  };
  o.setRoadType(value("TypeRoute", "INT"));
  o.setTraficClass(value("ClasseTrafic", "STR"));
  o.setLifeSpan(within("DureeVie", "SNG", kLifeSpanMin, kLifeSpanMax));
  // A design traffic is a count of axle loads: never below 0, as the traffic tool and the
  // design methods take it.
  const std::optional<double> ecas =
      r.Optional(QStringLiteral("ECAS"), "DBL", ObjectivesRule("ECAS").min, ObjectivesRule("ECAS").max, true);
  o.setECAS(ecas ? QVariant(*ecas) : QVariant());
  o.setUseECASTool(r.Boolean(QStringLiteral("UtiliserOutilECAS")));
  // Files of earlier versions have no deferred asphalt: none.
  const controls::ValueRule& deferred = ObjectivesRule("BB_Differed");
  o.setParachevementHBB(r.Has(QStringLiteral("BB_Differed"))
                            ? r.Number(QStringLiteral("BB_Differed"), "SNG", deferred.min, deferred.max)
                            : 0.0);
  o.setFR(within("FR", "SNG", ObjectivesRule("FR").min, kRoadFactorMax));
  // A class's bounds are counts of vehicles a day, as its rows hold them.
  o.setDJMAMax(within("DJMAMax", "LNG", 0, INT32_MAX));
  o.setDJMAMin(within("DJMAMin", "LNG", 0, INT32_MAX));
  RequireOrderedBounds(r.Path(), o.DJMAMin(), o.DJMAMax());
  o.sethadmis(within("hadmis", "SNG", ObjectivesRule("hadmis").min, ObjectivesRule("hadmis").max));
  o.setHRO(r.Boolean(QStringLiteral("HRO")));
  o.setPSIf(within("PSIf", "SNG", kServiceabilityMin, kServiceabilityMax));
  o.setPSIi(within("PSIi", "SNG", kServiceabilityMin, kServiceabilityMax));
  // A reliability the AASHTO box cannot show, for which the design would find no normal
  // deviate and compute as if it were 50 %.
  o.setR(within("R", "SNG", ObjectivesRule("R").min, ObjectivesRule("R").max));
  o.setRoadTypeName(value("NomTypeRoute", "STR").toString());
  o.setSo(within("So", "SNG", ObjectivesRule("So").min, kStandardDeviationMax));
  o.setTraficClassName(value("NomClasseTrafic", "STR").toString());
  // A speed is a whole number of km/h: the bounds hold for the number the file gives, not
  // for the one it rounds to.
  r.Optional(QStringLiteral("Vitesse"), "DBL", kSpeedMin, kSpeedMax, true);
  o.setVitesse(within("Vitesse", "INT", kSpeedMin, kSpeedMax));
  return o;
}

// ---- The traffic tool's section ----------------------------------------------------------

void ReadTruckTypes(const QDomElement& section, ToolSection& tool) {
  const SectionReader reader(section, QStringLiteral("OutilECAS/TypesVLRS"));
  const int count = static_cast<int>(reader.AttributeNumber(section, QStringLiteral("NbTypesVL"), "INT", 0, 32767));
  for (int i = 1; i <= count; ++i) {
    const QString name = QStringLiteral("TypeVL%1").arg(i);
    if (!section.hasAttribute(name)) throw FileReadError(traffic::MissingElementText(reader.Path() + "/@" + name));
    tool.truckTypes << section.attribute(name);
  }
  const QDomElement rs = section.firstChildElement(QStringLiteral("RS"));
  if (rs.isNull()) throw FileReadError(traffic::MissingElementText(reader.Path() + QStringLiteral("/RS")));
  tool.vehicleClasses = project::XmlReadRowset(rs, VehicleClassColumns());
  // The types join the project's by their key: a list without it cannot be taken.
  if (!tool.vehicleClasses.FieldExists(QStringLiteral("TypeVL")))
    throw FileReadError(traffic::MissingElementText(reader.Path() + QStringLiteral("/RS/@TypeVL")));
  // A type's factor becomes the project's default, which a count typed later takes: within
  // what the factor's box takes, or the project would save a factor it cannot read again.
  if (tool.vehicleClasses.FieldExists(QStringLiteral("TF"))) {
    for (int row = 0; row < tool.vehicleClasses.RowCount(); ++row) {
      const QVariant value = tool.vehicleClasses.Value(row, QStringLiteral("TF"));
      const std::optional<double> tf = NumberIfAny(value);
      if (!tf && !IsEmptyValue(value))
        throw FileReadError(traffic::UnreadableText(
            reader.Path() + QStringLiteral("/RS, TF du type %1")
                                .arg(tool.vehicleClasses.Value(row, QStringLiteral("TypeVL")).toString()),
            value.toString()));
      if (tf && !(*tf >= 0.0 && *tf <= kTruckFactorMax))
        throw FileReadError(traffic::OutOfLimitsText(
            reader.Path() + QStringLiteral("/RS, TF du type %1").arg(tool.vehicleClasses.Value(row, QStringLiteral("TypeVL")).toString()),
            *tf, 0.0, kTruckFactorMax));
    }
  }
  tool.hasTruckTypes = true;
}

std::optional<std::int32_t> Whole32(const std::optional<double>& v) {
  return v ? std::optional<std::int32_t>(static_cast<std::int32_t>(*v)) : std::nullopt;
}
std::optional<std::int16_t> Whole16(const std::optional<double>& v) {
  return v ? std::optional<std::int16_t>(static_cast<std::int16_t>(*v)) : std::nullopt;
}

// The part `name` of the tool's selection. The writer always writes the three parts: a
// file without one would leave the tool's defaults in force and another design traffic
// than the one saved, so a missing part refuses the file.
QDomElement ToolPart(const QDomElement& selection, const QString& name) {
  const QDomElement part = selection.firstChildElement(name);
  if (part.isNull())
    throw FileReadError(traffic::MissingElementText(QStringLiteral("OutilECAS/Selection/") + name));
  return part;
}

void ReadToolSelection(const QDomElement& selection, ToolSection& tool) {
  const QString base = QStringLiteral("OutilECAS/Selection/");

  {
    const QDomElement forecast = ToolPart(selection, QStringLiteral("Prevision"));
    const SectionReader r(forecast, base + QStringLiteral("Prevision"));
    ToolSection::Forecast f;
    const controls::ValueRule& years = ObjectivesRule("AnneeComptage");
    f.countingYear = static_cast<std::int32_t>(r.Number(QStringLiteral("AnneeComptage"), "LNG", years.min, years.max));
    f.countingTrafic = r.Number(QStringLiteral("DJMAComptage"), "DBL", 0, kCountingTraficMax);
    // The project's year is never before the count's, as its spinner holds it: the
    // refusal names the count's year it would come before.
    f.projectYear = static_cast<std::int32_t>(r.Number(QStringLiteral("AnneeProjet"), "LNG", years.min, years.max));
    if (f.projectYear < f.countingYear)
      throw FileReadError(traffic::OutOfLimitsText(base + QStringLiteral("Prevision/AnneeProjet"), f.projectYear,
                                                   f.countingYear, years.max) +
                          QStringLiteral(" L'année du projet ne peut précéder celle du comptage (« %1/AnneeComptage »).")
                              .arg(base + QStringLiteral("Prevision")));
    // Always written, empty while the tool has no design life.
    f.lifeSpan = r.Optional(QStringLiteral("DureeVie"), "SNG", kLifeSpanMin, kLifeSpanMax, true);
    f.Njrs =
        base::CSng(r.Number(QStringLiteral("Njrs"), "SNG", ObjectivesRule("Njrs").min, ObjectivesRule("Njrs").max));
    f.g = base::CSng(r.Number(QStringLiteral("g"), "SNG", ObjectivesRule("g").min, ObjectivesRule("g").max));
    f.DJMAMax = Whole32(r.Optional(QStringLiteral("DJMAMax"), "LNG", 0, INT32_MAX));
    f.DJMAMin = Whole32(r.Optional(QStringLiteral("DJMAMin"), "LNG", 0, INT32_MAX));
    RequireOrderedBounds(r.Path(), f.DJMAMin, f.DJMAMax);
    tool.forecast = f;
  }

  {
    const QDomElement factor = ToolPart(selection, QStringLiteral("Agressivite"));
    const SectionReader r(factor, base + QStringLiteral("Agressivite"));
    ToolSection::Factor f;
    f.TF = r.Optional(QStringLiteral("TF"), "SNG", 0, kTruckFactorMax);
    f.fractVL = base::CSng(
        r.Number(QStringLiteral("FractVL"), "SNG", ObjectivesRule("FractVL").min, ObjectivesRule("FractVL").max));
    f.optTF = static_cast<std::int16_t>(r.Number(QStringLiteral("OptTF"), "INT", INT16_MIN, INT16_MAX));
    f.roadType = Whole16(r.Optional(QStringLiteral("TypeRoute"), "INT", INT16_MIN, INT16_MAX));
    f.roadTypeName = r.Text(QStringLiteral("NomTypeRoute"));
    f.traficType = Whole16(r.Optional(QStringLiteral("TypeTrafic"), "INT", INT16_MIN, INT16_MAX));
    const QDomElement classification = factor.firstChildElement(QStringLiteral("Classification"));
    // With the classification's method the classification is always written: without it,
    // the mean truck factor, and the design traffic, would be empty.
    if (classification.isNull() && f.optTF == 0)
      throw FileReadError(traffic::MissingElementText(r.Path() + QStringLiteral("/Classification")) +
                          QStringLiteral(" L'élément « %1/OptTF » (0) demande le facteur par classification des "
                                         "véhicules lourds.")
                              .arg(r.Path()));
    double counted = 0.0;
    for (QDomElement vl = classification.firstChildElement(); !vl.isNull(); vl = vl.nextSiblingElement()) {
      const SectionReader v(vl, r.Path() + QStringLiteral("/Classification/") + vl.tagName());
      ToolSection::Truck truck;
      truck.key = vl.attribute(QStringLiteral("TypeVL"));
      truck.path = v.Path();
      truck.count =
          static_cast<std::int32_t>(v.AttributeNumber(vl, QStringLiteral("NbVL"), "LNG", 0, kTruckCountMax));
      truck.TF = base::CSng(v.AttributeNumber(vl, QStringLiteral("TF"), "SNG", 0, kTruckFactorMax));
      f.trucks.push_back(truck);
      counted += truck.count;
    }
    // The tool adds the counts up in a 32-bit whole number: a classification whose total
    // it cannot hold is refused here, named, rather than when the tool calculates.
    if (counted > INT32_MAX)
      throw FileReadError(traffic::CountTotalTooLargeText(r.Path() + QStringLiteral("/Classification"), counted,
                                                          INT32_MAX));
    tool.factor = f;
  }

  {
    const QDomElement lanes = ToolPart(selection, QStringLiteral("Repartition"));
    const SectionReader r(lanes, base + QStringLiteral("Repartition"));
    ToolSection::Lanes l;
    l.optDir = static_cast<std::int16_t>(r.Number(QStringLiteral("OptDir"), "INT", INT16_MIN, INT16_MAX));
    l.optLane = static_cast<std::int16_t>(r.Number(QStringLiteral("OptVoie"), "INT", INT16_MIN, INT16_MAX));
    for (std::int16_t d = 1; d <= 2; ++d) {
      const QString name = QStringLiteral("Direction%1").arg(d);
      const QDomElement direction = lanes.firstChildElement(name);
      const SectionReader dr(direction, r.Path() + QLatin1Char('/') + name);
      ToolSection::Direction& dir = l.directions[d - 1];
      dir.lanes = static_cast<std::int16_t>(dr.AttributeNumber(direction, QStringLiteral("NbVoies"), "INT", 1, 3));
      dir.fraction = base::CSng(dr.AttributeNumber(direction, QStringLiteral("FractDirTrafic"), "SNG",
                                                   ObjectivesRule("FractDirTrafic").min,
                                                   ObjectivesRule("FractDirTrafic").max));
      for (std::int16_t j = 1; j <= dir.lanes; ++j) {
        const QString laneName = QStringLiteral("Voie%1").arg(j);
        const QDomElement lane = direction.firstChildElement(laneName);
        const SectionReader lr(lane, dr.Path() + QLatin1Char('/') + laneName);
        // Lane 1 carries the traffic it is given; only the other lanes take a larger factor.
        dir.FS[j - 1] = base::CSng(lr.AttributeNumber(lane, QStringLiteral("FS"), "SNG", ObjectivesRule("FS").min,
                                                      j == 1 ? kFirstLaneFactorMax : ObjectivesRule("FS").max));
      }
    }
    // The window gives the second direction what the first leaves: shares that do not
    // make the whole traffic are no distribution it could show.
    const double total =
        static_cast<double>(l.directions[0].fraction) + static_cast<double>(l.directions[1].fraction);
    if (std::fabs(total - 1.0) > 1e-6)
      throw FileReadError(traffic::DirectionSharesText(r.Path() + QStringLiteral("/Direction1/@FractDirTrafic"),
                                                       l.directions[0].fraction,
                                                       r.Path() + QStringLiteral("/Direction2/@FractDirTrafic"),
                                                       l.directions[1].fraction));
    tool.lanes = l;
  }
  tool.hasSelection = true;
}

// The tool's section under `root`; nothing for a section without its parts.
std::optional<ToolSection> ReadTool(const QDomElement& root) {
  ToolSection tool;
  const QDomElement types = root.firstChildElement(QStringLiteral("TypesVLRS"));
  if (!types.isNull()) ReadTruckTypes(types, tool);
  const QDomElement selection = root.firstChildElement(QStringLiteral("Selection"));
  if (!selection.isNull()) ReadToolSelection(selection, tool);
  // Without its selection (the truck types alone, or nothing at all) the tool would keep
  // its defaults in force.
  if (!tool.hasSelection) throw FileReadError(traffic::MissingElementText(QStringLiteral("OutilECAS/Selection")));
  return tool;
}

// Why the tool's section cannot be read, as the traffic window words it.
QString ToolFailure(const std::exception& e) {
  if (const auto* read = dynamic_cast<const XmlSectionError*>(&e)) return read->Text();
  return QStringLiteral("L'outil de calcul des ÉCAS n'a pu être lu.\n\n") + ErrorDescriptionText(e);
}

}  // namespace

QDomDocument SaveSection(const Objectives& o, const core::RowSet* roadObjectives,
                         const std::optional<QDomDocument>& tool) {
  QDomDocument doc;
  QDomElement root = doc.createElement(QString::fromLatin1(kSectionName));
  doc.appendChild(root);

  // The section is written even without a road type: the typed ÉCAS, the deferred
  // asphalt and the tool's state belong to the project all the same.
  if (o.RoadType() && roadObjectives) {
    QDomElement rows = XmlAddElement(doc, root, QStringLiteral("ObjectifsRouteRS"), QVariant());
    XmlAddAttribute(doc, rows, QStringLiteral("NomTypeRoute"), o.RoadTypeName());
    project::XmlAddRowset(doc, rows, *roadObjectives, RoadObjectivesColumns());
  }

  QDomElement selection = XmlAddElement(doc, root, QStringLiteral("Selection"), QVariant());
  const std::pair<const char*, QVariant> values[] = {
      {"TypeRoute", ToVariant(o.RoadType())},
      {"ClasseTrafic", Text(o.TraficClass())},
      {"DureeVie", Single(o.LifeSpan())},
      {"ECAS", ToVariant(o.ECAS())},
      {"UtiliserOutilECAS", o.UseECASTool()},
      {"BB_Differed", QVariant(o.ParachevementHBB())},
      {"FR", Single(o.FR())},
      {"DJMAMax", ToVariant(o.DJMAMax())},
      {"DJMAMin", ToVariant(o.DJMAMin())},
      {"hadmis", Single(o.hadmis())},
      {"HRO", o.HRO()},
      {"PSIf", Single(o.PSIf())},
      {"PSIi", Single(o.PSIi())},
      {"R", Single(o.R())},
      {"NomTypeRoute", o.RoadTypeName()},
      {"So", Single(o.So())},
      {"NomClasseTrafic", o.TraficClassName()},
      {"Vitesse", ToVariant(o.Vitesse())},
  };
  for (const auto& [name, value] : values) XmlAddElement(doc, selection, QString::fromLatin1(name), value);

  if (tool) root.appendChild(doc.importNode(tool->documentElement(), true));
  return doc;
}

bool LoadSection(const QDomDocument& doc, const Objectives& current, Section& section, QString* failure) {
  Section read;
  const QDomElement root = doc.documentElement();
  const bool readable = XmlSectionLoad(
      [&] {
        const QDomElement selection = root.firstChildElement(QStringLiteral("Selection"));
        if (!selection.isNull()) read.selection = ReadSelection(selection, current);

        const QDomElement rows = root.firstChildElement(QStringLiteral("ObjectifsRouteRS"));
        if (!rows.isNull()) {
          const QDomElement rs = rows.firstChildElement(QStringLiteral("RS"));
          if (rs.isNull())
            throw FileReadError(traffic::MissingElementText(QStringLiteral("Objectifs/ObjectifsRouteRS/RS")));
          try {
            read.roadObjectives = project::XmlReadRowset(rs, RoadObjectivesColumns());
          } catch (const base::Error& e) {
            throw FileReadError(QStringLiteral("L'élément « Objectifs/ObjectifsRouteRS/RS » ne peut être lu : %1")
                                    .arg(ErrorDescriptionText(e)));
          }
          // The rows join the project's by their bounds, and a class is found again by
          // them: bounds that no class can have are refused here, named, and so is a
          // reliability the design cannot take. The program never writes such a row.
          const core::RowSet& rowset = *read.roadObjectives;
          const auto column = [&rowset](int row, const char* name) {
            return rowset.FieldExists(QLatin1String(name)) ? rowset.Value(row, QLatin1String(name)) : QVariant();
          };
          for (int row = 0; row < rowset.RowCount(); ++row) {
            const QStringList problems =
                objtexts::ClassRowProblems(column(row, "DJMAMin"), column(row, "DJMAMax"), column(row, "R"));
            if (!problems.isEmpty())
              throw FileReadError(QStringLiteral("La ligne %1 de l'élément « Objectifs/ObjectifsRouteRS/RS » "
                                                 "(classe « %2 ») ne peut être lue : %3.")
                                      .arg(row + 1)
                                      .arg(column(row, "ClasseDJMA").toString().trimmed(),
                                           problems.join(QStringLiteral(" ; "))));
          }
        }
        return true;
      },
      failure, QStringLiteral("Les objectifs du projet n'ont pu être lus.\n\n"));
  if (!readable) return false;

  const QDomElement tool = root.firstChildElement(QString::fromLatin1(kToolSectionName));
  const bool toolMode = read.selection ? read.selection->UseECASTool() : current.UseECASTool();
  // The tool's section holds the design traffic and life span the project uses: without
  // it they would be empty, which the project never saved.
  if (tool.isNull() && read.selection && toolMode) {
    if (failure) *failure = objtexts::ToolSectionMissingText();
    return false;
  }
  if (!tool.isNull()) {
    if (!toolMode) {
      if (failure) *failure = objtexts::ToolSectionOutsideToolText();
      return false;
    }
    try {
      read.tool = ReadTool(tool);
    } catch (const std::exception& e) {
      if (failure) *failure = ToolFailure(e);
      return false;
    }
    if (!read.tool) {
      if (failure) failure->clear();
      return false;
    }
  }
  if (!read.selection && !read.roadObjectives && !read.tool) {
    if (failure) failure->clear();
    return false;
  }
  section = std::move(read);
  return true;
}

bool LoadToolSection(const QDomDocument& doc, ToolSection& tool, QString* failure) {
  try {
    std::optional<ToolSection> read = ReadTool(doc.documentElement());
    if (!read) {
      if (failure) failure->clear();
      return false;
    }
    tool = std::move(*read);
    return true;
  } catch (const std::exception& e) {
    if (failure) *failure = ToolFailure(e);
  }
  return false;
}

}  // namespace objectives
