// The objectives panel's section of the project file ("Objectifs") and its rows of the
// report database.

#include <QComboBox>
#include <QDomDocument>
#include <QDomElement>

#include <cfloat>

#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "core/storage/xml_helpers.h"
#include "panels/objectives/ctl_objectives.h"
#include "panels/objectives/file_reading.h"
#include "panels/objectives/frm_ecas.h"
#include "panels/objectives/objectives_texts.h"
#include "panels/objectives/panel_support.h"
#include "panels/objectives/traffic_texts.h"
#include "project/rowset_xml.h"

using objectives::FileReadError;
using objectives::SectionReader;
using objectives::ToVariant;

namespace {

constexpr double kMillion = 1000000.0;

// The objectives rows of a road type carried by a project file.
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

// Singles are written in their own shortest form, not as the double they widen to.
QVariant Single(const std::optional<float>& value) { return value ? QVariant(*value) : QVariant(); }
QVariant Single(const std::optional<double>& value) {
  return value ? QVariant(static_cast<float>(*value)) : QVariant();
}
QVariant Text(const std::optional<QString>& value) { return value ? QVariant(*value) : QVariant(); }
QVariant YesNo(bool value) { return QVariant(value ? -1 : 0); }

// The record `base` with the values of the element "Selection": read whole before the
// project's record takes any of them.
Objectives ReadSelection(const QDomElement& selection, Objectives o) {
  const SectionReader r(selection, QStringLiteral("Objectifs/Selection"));
  const auto value = [&r](const char* name, const char* tag) { return r.Value(QString::fromLatin1(name), tag, true); };
  o.setRoadType(value("TypeRoute", "INT"));
  o.setTraficClass(value("ClasseTrafic", "STR"));
  o.setLifeSpan(value("DureeVie", "SNG"));
  // A design traffic is a count of axle loads: never below 0, as the traffic tool and the
  // design methods take it.
  const std::optional<double> ecas = r.Optional(QStringLiteral("ECAS"), "DBL", 0, DBL_MAX, true);
  o.setECAS(ecas ? QVariant(*ecas) : QVariant());
  o.setUseECASTool(r.Boolean(QStringLiteral("UtiliserOutilECAS")));
  // Files of earlier versions have no deferred asphalt: none.
  o.setParachevementHBB(r.Has(QStringLiteral("BB_Differed")) ? r.Number(QStringLiteral("BB_Differed"), "SNG", 0, 100)
                                                             : 0.0);
  o.setFR(value("FR", "SNG"));
  o.setDJMAMax(value("DJMAMax", "LNG"));
  o.setDJMAMin(value("DJMAMin", "LNG"));
  o.sethadmis(value("hadmis", "SNG"));
  o.setHRO(r.Boolean(QStringLiteral("HRO")));
  o.setPSIf(value("PSIf", "SNG"));
  o.setPSIi(value("PSIi", "SNG"));
  o.setR(value("R", "SNG"));
  o.setRoadTypeName(value("NomTypeRoute", "STR").toString());
  o.setSo(value("So", "SNG"));
  o.setTraficClassName(value("NomClasseTrafic", "STR").toString());
  o.setVitesse(value("Vitesse", "INT"));
  return o;
}

}  // namespace

// ---- Writing ------------------------------------------------------------------------------

std::optional<QDomDocument> ctlObjectives::XMLSave() {
  if (!m_Objectives) return std::nullopt;
  Refresh();
  const Objectives& o = *m_Objectives;
  QDomDocument doc;
  QDomElement root = doc.createElement(QStringLiteral("Objectifs"));
  doc.appendChild(root);

  // The section is written even without a road type: the typed ÉCAS, the deferred
  // asphalt and the tool's state belong to the project all the same.
  if (o.RoadType()) {
    QDomElement rows = XmlAddElement(doc, root, QStringLiteral("ObjectifsRouteRS"), QVariant());
    XmlAddAttribute(doc, rows, QStringLiteral("NomTypeRoute"), o.RoadTypeName());
    project::XmlAddRowset(doc, rows, core::SelectRoadObjectivesOfType(m_Conn, m_ProjectId, *o.RoadType()),
                          RoadObjectivesColumns());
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

  if (o.UseECASTool() && m_frmECAS) {
    if (const std::optional<QDomDocument> tool = m_frmECAS->XMLSave())
      root.appendChild(doc.importNode(tool->documentElement(), true));
  }
  m_IsDirty = false;
  return doc;
}

// ---- Reading ------------------------------------------------------------------------------

bool ctlObjectives::XMLLoad(const core::Connection& NewConnection, std::int32_t NewProjectId, const QDomDocument& Doc,
                            const QString& Version) {
  try {
    Attach(NewConnection, NewProjectId);
    if (Version.compare(QLatin1String("1.0"), Qt::CaseInsensitive) != 0) return false;
    const QDomElement root = Doc.documentElement();
    bool ran = false;

    // The selection is read whole before the project's rows or record change: a value
    // that cannot be read leaves both as they were.
    const QDomElement selection = root.firstChildElement(QStringLiteral("Selection"));
    std::optional<Objectives> selected;
    if (!selection.isNull()) selected = ::ReadSelection(selection, *m_Objectives);

    const QDomElement rows = root.firstChildElement(QStringLiteral("ObjectifsRouteRS"));
    if (!rows.isNull()) {
      ran = true;
      const QDomElement rs = rows.firstChildElement(QStringLiteral("RS"));
      if (rs.isNull()) throw FileReadError(traffic::MissingElementText(QStringLiteral("Objectifs/ObjectifsRouteRS/RS")));
      const core::RowSet source = project::XmlReadRowset(rs, RoadObjectivesColumns());
      core::RowSet target = core::SelectAllRoadObjectives(m_Conn, m_ProjectId);
      if (!core::MergeRoadObjectives(source, target)) return false;
    }
    // A road type that only the file brings is offered too.
    BuildRoadTypeList();

    if (selected) {
      ran = true;
      ReadSelection(*selected);
    }

    SetToolMode(true);

    const QDomElement tool = root.firstChildElement(QStringLiteral("OutilECAS"));
    if (!tool.isNull()) {
      ran = true;
      if (!m_frmECAS) throw FileReadError(objtexts::ToolSectionOutsideToolText());
      QDomDocument section;
      section.appendChild(section.importNode(tool, true));
      if (!m_frmECAS->XMLLoad(m_Conn, m_ProjectId, section, Version)) return false;
    }
    if (!ran) return false;

    m_SyncRoadType = true;
    m_SyncTraficClass = true;
    Refresh();
    return true;
  } catch (const FileReadError& e) {
    ShowMessage(e.Text(), MsgButtons::Ok, MsgIcon::Critical);
    return false;
  } catch (const std::exception& e) {
    ShowMessage(QStringLiteral("Les objectifs du projet n'ont pu être lus.\n\n") + ErrorDescriptionText(e),
                MsgButtons::Ok, MsgIcon::Critical);
    return false;
  }
}

void ctlObjectives::ReadSelection(const Objectives& selected) {
  Objectives& o = *m_Objectives;
  o = selected;

  // Objectives that the design methods would refuse make no class of the project.
  const QString reason = RefusedClassReason();
  if (!reason.isEmpty()) {
    const QString className = o.TraficClass() ? o.TraficClassName() : QString();
    ClearClass();
    m_IsDirty = true;
    ShowMessage(objtexts::ClassRefusedText(className, o.RoadTypeName(), reason), MsgButtons::Ok, MsgIcon::Warning);
  }
}

// ---- Report -------------------------------------------------------------------------------

void ctlObjectives::DBPrint(const core::Connection& Conn) {
  // In tool mode the record takes the window's current ÉCAS and life span first.
  if (m_Objectives) Refresh();
  for (const char* table : {"TraficLourdSynthese", "TraficLourdVoies", "TraficLourdClassification"})
    core::DeleteAllRows(Conn, QString::fromLatin1(table));
  if (!m_Objectives) return;
  const Objectives& o = *m_Objectives;

  {
    core::RowSet rows = core::SelectRows(Conn, QStringLiteral("SommaireGeneral"));
    if (rows.RowCount() > 0) {
      const bool both = o.RoadType() && o.TraficClass();
      const std::optional<float> life = o.LifeSpan();
      const std::optional<double> ecas = o.ECAS();
      rows.SetValue(0, QStringLiteral("TypeRoute"), o.RoadType() ? QVariant(o.RoadTypeName()) : QVariant());
      rows.SetValue(0, QStringLiteral("ClasseTrafic"), both ? QVariant(o.TraficClassName()) : QVariant());
      rows.SetValue(0, QStringLiteral("DureeVie"),
                    both && life ? QVariant(static_cast<double>(*life)) : QVariant());
      rows.SetValue(0, QStringLiteral("ECAS"), both && ecas ? QVariant(*ecas / kMillion) : QVariant());
      rows.SetValue(0, QStringLiteral("BB_differed"), static_cast<double>(o.ParachevementHBB()));
      rows.SetValue(0, QStringLiteral("HRO_requis"), YesNo(o.HRO()));
      rows.Update(0);
    }
  }
  {
    core::RowSet rows = core::SelectRows(Conn, QStringLiteral("SelectionSections"));
    if (rows.RowCount() > 0) {
      rows.SetValue(0, QStringLiteral("AnalyseTrafic"), YesNo(o.UseECASTool()));
      rows.Update(0);
    }
  }
  if (o.UseECASTool() && m_frmECAS) m_frmECAS->DBPrint(Conn);
}
