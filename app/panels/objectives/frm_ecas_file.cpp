// The traffic window's section of the project file ("OutilECAS") and its rows of the
// report database.

#include <QDomDocument>
#include <QDomElement>

#include <cfloat>
#include <stdexcept>

#include "axlon/ecas_tool.h"
#include "base/rounding.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "core/storage/xml_helpers.h"
#include "panels/objectives/file_reading.h"
#include "panels/objectives/frm_ecas.h"
#include "panels/objectives/panel_support.h"
#include "panels/objectives/traffic_texts.h"
#include "project/rowset_xml.h"

using objectives::FileReadError;
using objectives::FlagScope;
using objectives::ToolSection;
using objectives::VehicleClassColumns;

namespace {

constexpr double kMillion = 1000000.0;

QVariant Single(float value) { return QVariant(value); }
QVariant Single(const std::optional<double>& value) {
  return value ? QVariant(static_cast<float>(*value)) : QVariant();
}
QVariant Integer(std::int16_t value) { return QVariant::fromValue(value); }

// A single as the report database keeps it: the double it stands for.
QVariant Wide(float value) { return QVariant(static_cast<double>(value)); }
QVariant WideOrNull(const std::optional<double>& value, double scale = 1.0) {
  return value ? QVariant(*value / scale) : QVariant();
}
QVariant YesNo(bool value) { return QVariant(value ? -1 : 0); }

std::string Key(const QString& key) { return key.toStdString(); }

}  // namespace

// ---- Writing ------------------------------------------------------------------------------

std::optional<QDomDocument> frmECAS::XMLSave() {
  // Nothing is written before set-up. The Calculate first recalculates the traffic object and
  // raises ECASChange, so the panel holds the same results as the saved section.
  if (!m_ECASTool) return std::nullopt;
  Calculate();
  QDomDocument doc;
  QDomElement root = doc.createElement(QStringLiteral("OutilECAS"));
  doc.appendChild(root);
  // TypesVLRS is written only with the classification method (OptTF 0) and only when the traffic
  // object holds at least one truck type.
  if (m_ECASTool->OptTF() == 0 && m_ECASTool->NbTruckTypes() > 0) WriteTruckTypes(doc, root);
  WriteSelection(doc, root);
  // The dirty flag is cleared only once the whole section is built; Calculate itself does not set
  // it.
  m_IsDirty = false;
  return doc;
}

void frmECAS::WriteTruckTypes(QDomDocument& doc, QDomElement& root) {
  QDomElement types = XmlAddElement(doc, root, QStringLiteral("TypesVLRS"), QVariant());
  QStringList written;
  // Only the grid's truck types that the traffic object also holds are listed, in the grid's order
  // (by name).
  for (const auto& ref : m_TruckTypes) {
    if (m_ECASTool->TruckTypeExists(Key(ref->Key))) written << ref->Key;
  }
  // The count is that of the keys that follow, which is what a reader looks for.
  XmlAddAttribute(doc, types, QStringLiteral("NbTypesVL"), Integer(static_cast<std::int16_t>(written.size())));
  // The keys go in attributes TypeVL1, TypeVL2, and so on, numbered from 1 after NbTypesVL.
  for (int i = 0; i < written.size(); ++i)
    XmlAddAttribute(doc, types, QStringLiteral("TypeVL%1").arg(i + 1), written[i]);
  // The project's rows of vehicle classes for these types travel with the keys. ApplyTruckTypes
  // merges them back into ClassesVL<n> when the file is read.
  project::XmlAddRowset(doc, types, core::SelectVehicleClassesOfTool(m_Conn, m_ProjectId, *m_ECASTool, m_TruckTypes),
                        VehicleClassColumns());
}

// Selection has three parts, Prevision, Agressivite and Repartition. ApplySelection reads each
// part back into the same setters.
void frmECAS::WriteSelection(QDomDocument& doc, QDomElement& root) {
  const Axlon::ECASTool& t = *m_ECASTool;
  QDomElement selection = XmlAddElement(doc, root, QStringLiteral("Selection"), QVariant());

  QDomElement forecast = XmlAddElement(doc, selection, QStringLiteral("Prevision"), QVariant());
  XmlAddElement(doc, forecast, QStringLiteral("AnneeComptage"), QVariant(t.CountingYear()));
  XmlAddElement(doc, forecast, QStringLiteral("DJMAComptage"), QVariant(t.CountingTrafic()));
  XmlAddElement(doc, forecast, QStringLiteral("AnneeProjet"), QVariant(t.ProjectYear()));
  XmlAddElement(doc, forecast, QStringLiteral("DureeVie"), Single(t.LifeSpan()));
  XmlAddElement(doc, forecast, QStringLiteral("Njrs"), Single(t.Njrs()));
  XmlAddElement(doc, forecast, QStringLiteral("g"), Single(t.g()));
  // The AADT bounds are the window's own, not the traffic object's. Empty bounds go through
  // ToVariant.
  XmlAddElement(doc, forecast, QStringLiteral("DJMAMax"), objectives::ToVariant(m_DJMAMax));
  XmlAddElement(doc, forecast, QStringLiteral("DJMAMin"), objectives::ToVariant(m_DJMAMin));

  QDomElement factor = XmlAddElement(doc, selection, QStringLiteral("Agressivite"), QVariant());
  XmlAddElement(doc, factor, QStringLiteral("TF"), Single(t.TF()));
  XmlAddElement(doc, factor, QStringLiteral("FractVL"), Single(t.FractVL()));
  XmlAddElement(doc, factor, QStringLiteral("OptTF"), Integer(t.OptTF()));
  XmlAddElement(doc, factor, QStringLiteral("TypeRoute"), objectives::ToVariant(m_RoadType));
  XmlAddElement(doc, factor, QStringLiteral("NomTypeRoute"), m_RoadTypeName);
  XmlAddElement(doc, factor, QStringLiteral("TypeTrafic"), objectives::ToVariant(m_TraficType));
  // Per-type counts and factors are written only with the classification method, as in
  // WriteTruckTypes.
  if (t.OptTF() == 0) {
    QDomElement classification = XmlAddElement(doc, factor, QStringLiteral("Classification"), QVariant());
    for (const auto& ref : m_TruckTypes) {
      if (!t.TruckTypeExists(Key(ref->Key))) continue;
      const Axlon::ECASTruckType& truck = t.TruckType(Key(ref->Key));
      QDomElement vl = XmlAddElement(doc, classification, QStringLiteral("VL"), QVariant());
      XmlAddAttribute(doc, vl, QStringLiteral("TypeVL"), QString::fromStdString(truck.Key()));
      XmlAddAttribute(doc, vl, QStringLiteral("NbVL"), QVariant(truck.NbTrucks()));
      XmlAddAttribute(doc, vl, QStringLiteral("TF"), Single(truck.TF()));
    }
  }

  QDomElement lanes = XmlAddElement(doc, selection, QStringLiteral("Repartition"), QVariant());
  // OptDir and OptVoie name the chosen design lane. Both 0 mean the most loaded lane, as DBPrint
  // reads them.
  XmlAddElement(doc, lanes, QStringLiteral("OptDir"), Integer(t.OptDir()));
  XmlAddElement(doc, lanes, QStringLiteral("OptVoie"), Integer(t.OptLane()));
  // Both directions are always written. Each direction lists lanes Voie1 to Voie<NbVoies> with
  // their FS.
  for (std::int16_t d = 1; d <= 2; ++d) {
    const Axlon::ECASDirection& dir = t.Direction(d);
    QDomElement direction = XmlAddElement(doc, lanes, QStringLiteral("Direction%1").arg(d), QVariant());
    XmlAddAttribute(doc, direction, QStringLiteral("NbVoies"), Integer(dir.NbLanes()));
    XmlAddAttribute(doc, direction, QStringLiteral("FractDirTrafic"), Single(dir.FractDirTrafic()));
    for (std::int16_t j = 1; j <= dir.NbLanes(); ++j) {
      QDomElement lane = XmlAddElement(doc, direction, QStringLiteral("Voie%1").arg(j), QVariant());
      XmlAddAttribute(doc, lane, QStringLiteral("FS"), Single(dir.Lane(j).FS()));
    }
  }
}

// ---- Reading ------------------------------------------------------------------------------

bool frmECAS::XMLLoad(const core::Connection& NewConnection, std::int32_t NewProjectId, const QDomDocument& Doc,
                      const QString& Version) {
  // The new traffic object and working tables are made before the version is looked at. A version
  // other than "1.0" (in any letter case) returns false without a message.
  if (!StartTool(NewConnection, NewProjectId)) return false;
  if (Version.compare(QLatin1String("1.0"), Qt::CaseInsensitive) != 0) return false;
  ToolSection section;
  QString failure;
  if (!objectives::LoadToolSection(Doc, section, &failure)) {
    // A message is shown only when LoadToolSection gives a failure text.
    if (!failure.isEmpty()) ShowMessage(failure, MsgButtons::Ok, MsgIcon::Critical);
    return false;
  }
  return ApplySection(section);
}

bool frmECAS::XMLLoad(const core::Connection& NewConnection, std::int32_t NewProjectId, const ToolSection& section) {
  // ApplySection runs only when StartTool succeeded.
  return StartTool(NewConnection, NewProjectId) && ApplySection(section);
}

bool frmECAS::StartTool(const core::Connection& NewConnection, std::int32_t NewProjectId) {
  try {
    // InitECASTool replaces the traffic object and the working tables. Any exception from it
    // becomes a message and false.
    InitECASTool(NewConnection, NewProjectId);
    return true;
  } catch (const std::exception& e) {
    ShowMessage(QStringLiteral("L'outil de calcul des ÉCAS n'a pu être lu.\n\n") + ErrorDescriptionText(e),
                MsgButtons::Ok, MsgIcon::Critical);
    return false;
  }
}

bool frmECAS::ApplySection(const ToolSection& section) {
  try {
    RefCollection<clsTruckTypeRef> refs;
    // A failed merge returns false here without a message of its own.
    if (section.hasTruckTypes && !ApplyTruckTypes(section, refs)) return false;
    // The truck types are loaded only after the file's vehicle classes were merged into
    // ClassesVL<n>. The file's types then go to the traffic object.
    LoadTruckTypes();
    if (refs.Count() > 0) AddTruckTypesToTool(refs);
    // The selection comes after the truck types because ApplySelection throws FileReadError for a
    // truck key the traffic object does not know.
    if (section.hasSelection) ApplySelection(section);

    // An empty road type is no road type, not road type 0 without heavy-traffic types:
    // the file's method stands.
    FlagScope reading(m_ReadingFile);
    bool hasObjectives = false;
    // With no road type, heavy-traffic types count as available. hasObjectives stays false, so the
    // type is cleared at the end and the file's method stands.
    if (!m_RoadType) {
      m_HasTraficTypes = true;
    } else {
      m_HasTraficTypes = HasTraficTypes(*m_RoadType);
      if (m_HasTraficTypes) {
        // The file's heavy-traffic type is kept only when ObjectifsTrafic<n> has at least one row
        // for it under this road type.
        hasObjectives = m_TraficType && HasTraficObjectives(*m_RoadType, *m_TraficType);
        if (hasObjectives) {
          SelectDefaultTraficType();
          LookupDefaultTF();
        } else if (m_TraficType && m_ECASTool->OptTF() == 1) {
          // The file's heavy-traffic type, whose default factor the project uses, is none
          // this database offers the road type (it has no row of factors at all): the
          // window takes the factor as it would with no type chosen, and says so rather
          // than keep the file's factor under no type.
          const std::int16_t missing = *m_TraficType;
          m_TraficType.reset();
          SelectDefaultTraficType();
          LookupDefaultTF();
          // The replacement type counts only if SelectDefaultTraficType chose one.
          hasObjectives = m_TraficType.has_value();
          ShowMessage(traffic::TraficTypeMissingText(missing, m_RoadTypeName), MsgButtons::Ok, MsgIcon::Information);
        }
      } else {
        // A road type without heavy-traffic types forces direct entry (method 2), whatever the
        // file said.
        m_ECASTool->setOptTF(2);
      }
    }
    // For example, a road type without types, or a file type that was not replaced, ends with no
    // heavy-traffic type.
    if (!(m_HasTraficTypes && hasObjectives)) m_TraficType.reset();
    // A failure of Calculate lands in the handlers below like any other read failure.
    Calculate();
    return true;
  } catch (const FileReadError& e) {
    // FileReadError texts, such as an unknown truck type with its path, are shown as they are.
    // Other exceptions get the general heading.
    ShowMessage(QString::fromStdString(e.what()), MsgButtons::Ok, MsgIcon::Critical);
    return false;
  } catch (const std::exception& e) {
    ShowMessage(QStringLiteral("L'outil de calcul des ÉCAS n'a pu être lu.\n\n") + ErrorDescriptionText(e),
                MsgButtons::Ok, MsgIcon::Critical);
    return false;
  }
}

bool frmECAS::ApplyTruckTypes(const ToolSection& section, RefCollection<clsTruckTypeRef>& refs) {
  for (qsizetype i = 0; i < section.truckTypes.size(); ++i)
    refs.Add(clsTruckTypeRef{section.truckTypes[i], static_cast<std::int16_t>(i + 1)});
  // Without truck types there is nothing to merge.
  if (refs.Count() == 0) return true;
  core::RowSet target = core::SelectAllVehicleClasses(m_Conn, m_ProjectId);
  return core::MergeVehicleClasses(section.vehicleClasses, target);
}

void frmECAS::ApplySelection(const ToolSection& section) {
  Axlon::ECASTool& t = *m_ECASTool;
  // Each part is optional. A missing part leaves the values InitECASTool gave.
  if (const auto& f = section.forecast) {
    t.setCountingYear(f->countingYear);
    t.setCountingTrafic(f->countingTrafic);
    t.setProjectYear(f->projectYear);
    t.setLifeSpan(f->lifeSpan);
    t.setNjrs(f->Njrs);
    t.setg(f->g);
    // The bounds are replaced by the file's, Empty ones included.
    m_DJMAMax = f->DJMAMax;
    m_DJMAMin = f->DJMAMin;
  }
  if (const auto& f = section.factor) {
    t.setTF(f->TF);
    t.setFractVL(f->fractVL);
    // The file's method may still be overridden by ApplySection, for instance to 2.
    t.setOptTF(f->optTF);
    m_RoadType = f->roadType;
    m_RoadTypeName = f->roadTypeName;
    m_TraficType = f->traficType;
    for (const ToolSection::Truck& truck : f->trucks) {
      // The truck types the tool knows come from the database and the file together.
      if (!t.TruckTypeExists(Key(truck.key))) throw FileReadError(traffic::UnknownTruckTypeText(truck.key, truck.path));
      Axlon::ECASTruckType& type = t.TruckType(Key(truck.key));
      type.setNbTrucks(truck.count);
      type.setTF(truck.TF);
    }
  }
  if (const auto& l = section.lanes) {
    t.setOptDir(l->optDir);
    t.setOptLane(l->optLane);
    for (std::int16_t d = 1; d <= 2; ++d) {
      const ToolSection::Direction& read = l->directions[d - 1];
      Axlon::ECASDirection& dir = t.Direction(d);
      // The lane count is set before the loop so that the loop uses the file's count. The file's
      // FS values are indexed from 0.
      dir.setNbLanes(read.lanes);
      dir.setFractDirTrafic(read.fraction);
      for (std::int16_t j = 1; j <= dir.NbLanes(); ++j) dir.Lane(j).setFS(read.FS[j - 1]);
    }
  }
}

// ---- Report -------------------------------------------------------------------------------

void frmECAS::DBPrint(const core::Connection& Conn) {
  // Nothing is written before set-up. Calculate makes the report match the current inputs.
  if (!m_ECASTool) return;
  Calculate();
  const Axlon::ECASTool& t = *m_ECASTool;

  {
    core::RowSet rows = core::SelectRows(Conn, QStringLiteral("TraficLourdSynthese"));
    const int r = rows.AddRow();
    // ÉCAS go to the report in millions: 2,500,000 is written as 2.5.
    const QVariant ecas = WideOrNull(t.ECAS(), kMillion);
    const QVariant life = WideOrNull(t.LifeSpan());
    // Millions of ÉCAS per year; no yearly figure without a design life of some years.
    const QVariant yearly =
        ecas.isValid() && life.isValid() && life.toDouble() != 0.0 ? QVariant(ecas.toDouble() / life.toDouble())
                                                                   : QVariant();
    const std::pair<const char*, QVariant> values[] = {
        {"AnneeComptage", t.CountingYear()},
        {"AnneeProjet", t.ProjectYear()},
        {"DJMAComptage", t.CountingTrafic()},
        {"DJMAProjet", t.ProjectTrafic()},
        {"Njrs", Wide(t.Njrs())},
        {"g", Wide(base::CSng(static_cast<double>(t.g()) * 100.0))},
        {"FracVL", Wide(base::CSng(static_cast<double>(t.FractVL()) * 100.0))},
        {"Tf", WideOrNull(t.TF())},
        {"MethodeTF", traffic::MethodText(t.OptTF())},
        {"fa", WideOrNull(t.fa())},
        {"DJMAProjete", WideOrNull(t.ProjectedTrafic())},
        {"DJMACorrige", WideOrNull(t.CorrectedTrafic())},
        {"DureeVie", life},
        {"ECAS", ecas},
        {"ECASannuel", yearly},
        {"NbVoies", t.Direction(1).NbLanes()},
        {"FaibleTrafic", YesNo(m_LowTraficNorm)},
    };
    for (const auto& [column, value] : values) rows.SetValue(r, QString::fromLatin1(column), value);
    rows.Update(r);
  }

  {
    core::RowSet rows = core::SelectRows(Conn, QStringLiteral("TraficLourdVoies"));
    const std::int16_t a = t.Direction(1).NbLanes();
    const std::int16_t b = t.Direction(2).NbLanes();
    // The design lane is the one the design traffic comes from: the lane chosen, else the
    // most loaded one (the first of the most loaded, as the tool takes it).
    std::int16_t designDir = t.OptDir();
    std::int16_t designLane = t.OptLane();
    // Both 0 mean the most loaded lane. The strict ">" keeps the first lane found, from direction
    // 1 lane 1 onward. If no lane has a positive ÉCAS, no row is flagged.
    if (designDir == 0 && designLane == 0) {
      double most = 0.0;
      for (std::int16_t d = 1; d <= 2; ++d) {
        for (std::int16_t j = 1; j <= t.Direction(d).NbLanes(); ++j) {
          const std::optional<double> e = t.Direction(d).Lane(j).LaneECAS();
          if (e && *e > most) {
            most = *e;
            designDir = d;
            designLane = j;
          }
        }
      }
    }
    // Each lane gets one row with its running number across the road.
    const auto addLane = [&](std::int16_t d, std::int16_t j, int number) {
      const Axlon::ECASLane& lane = t.Direction(d).Lane(j);
      const int r = rows.AddRow();
      rows.SetValue(r, QStringLiteral("NoVoie"), number);
      rows.SetValue(r, QStringLiteral("FracTrafic"), Wide(base::CSng(static_cast<double>(lane.FractLaneTrafic()) * 100.0)));
      rows.SetValue(r, QStringLiteral("LaneTrafic"), lane.LaneTrafic());
      rows.SetValue(r, QStringLiteral("FS"), Wide(lane.FS()));
      rows.SetValue(r, QStringLiteral("ECASVoie"), WideOrNull(lane.LaneECAS(), kMillion));
      rows.SetValue(r, QStringLiteral("Selection"), YesNo(designDir == d && designLane == j));
      rows.Update(r);
    };
    // From lane 1 of direction 1 across the road to lane 1 of direction 2.
    for (std::int16_t j = 1; j <= a; ++j) addLane(1, j, j);
    // Direction 2 is numbered in reverse. With a = 2 and b = 3, its lane 3 gets 3, lane 2 gets 4
    // and lane 1 gets 5.
    for (std::int16_t j = b; j >= 1; --j) addLane(2, j, a + b - j + 1);
  }

  {
    core::RowSet rows = core::SelectRows(Conn, QStringLiteral("SelectionSections"));
    // Only the first row of SelectionSections is updated, and nothing happens when the table is
    // empty.
    if (rows.RowCount() > 0) {
      rows.SetValue(0, QStringLiteral("ClassificationVL"), YesNo(t.OptTF() == 0));
      rows.Update(0);
    }
  }

  // The classification rows are written only with the classification method.
  if (t.OptTF() == 0) {
    core::RowSet rows = core::SelectRows(Conn, QStringLiteral("TraficLourdClassification"));
    for (const auto& ref : m_TruckTypes) {
      if (!t.TruckTypeExists(Key(ref->Key))) continue;
      const Axlon::ECASTruckType& truck = t.TruckType(Key(ref->Key));
      // The name comes from the project's ClassesVL<n> on m_Conn, not on the report database. The
      // key stands in when no row is found.
      const core::RowSet vehicle = core::SelectVehicleClass(m_Conn, m_ProjectId, ref->Key);
      const int r = rows.AddRow();
      rows.SetValue(r, QStringLiteral("TypeVL"),
                    vehicle.IsEmpty() ? QVariant(ref->Key) : vehicle.Value(0, QStringLiteral("NomTypeVL")));
      rows.SetValue(r, QStringLiteral("NbVL"), truck.NbTrucks());
      rows.SetValue(r, QStringLiteral("Tf"), Wide(truck.TF()));
      rows.SetValue(r, QStringLiteral("TFTotal"), Wide(truck.TFTotal()));
      rows.Update(r);
    }
  }
}
