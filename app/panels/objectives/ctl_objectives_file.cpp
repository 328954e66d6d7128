// The objectives panel's section of the project file ("Objectifs", written and read by
// objectives_section) and its rows of the report database.

#include <QComboBox>
#include <QDomDocument>

#include <memory>

#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "panels/objectives/ctl_objectives.h"
#include "panels/objectives/file_reading.h"
#include "panels/objectives/frm_ecas.h"
#include "panels/objectives/objectives_section.h"
#include "panels/objectives/objectives_texts.h"
#include "panels/objectives/panel_support.h"

using objectives::FileReadError;

namespace {

constexpr double kMillion = 1000000.0;

QVariant YesNo(bool value) { return QVariant(value ? -1 : 0); }

/// The class rows of `rows` that a class can be: a row that is no class (its bounds, its
/// reliability), which the user's database may hold, is never offered, and a file that
/// carried it would be refused.
core::RowSet UsableClassRows(const core::RowSet& rows) {
  core::RowSet usable(rows.Columns());
  for (int r = 0; r < rows.RowCount(); ++r) {
    if (!objtexts::ClassRowProblems(rows.Value(r, QStringLiteral("DJMAMin")), rows.Value(r, QStringLiteral("DJMAMax")),
                                    rows.Value(r, QStringLiteral("R")))
             .isEmpty())
      continue;
    QVariantList values;
    for (int c = 0; c < rows.Columns().size(); ++c) values << rows.Value(r, c);
    usable.AppendRow(values);
  }
  return usable;
}

}  // namespace

// ---- Writing ------------------------------------------------------------------------------

std::optional<QDomDocument> ctlObjectives::XMLSave() {
  if (!m_Objectives) return std::nullopt;
  Refresh();
  const Objectives& o = *m_Objectives;
  std::optional<core::RowSet> rows;
  if (o.RoadType()) rows = UsableClassRows(core::SelectRoadObjectivesOfType(m_Conn, m_ProjectId, *o.RoadType()));
  std::optional<QDomDocument> tool;
  if (o.UseECASTool() && m_frmECAS) tool = m_frmECAS->XMLSave();
  QDomDocument doc = objectives::SaveSection(o, rows ? &*rows : nullptr, tool);
  m_IsDirty = false;
  return doc;
}

// ---- Reading ------------------------------------------------------------------------------

bool ctlObjectives::XMLLoad(const core::Connection& NewConnection, std::int32_t NewProjectId, const QDomDocument& Doc,
                            const QString& Version) {
  try {
    Attach(NewConnection, NewProjectId);
    if (Version.compare(QLatin1String("1.0"), Qt::CaseInsensitive) != 0) return false;

    // The whole section, the traffic tool's part included, is read before the project's
    // rows, the record or the tool change: a value that cannot be read leaves them all
    // as they were.
    objectives::Section read;
    QString failure;
    if (!objectives::LoadSection(Doc, *m_Objectives, read, &failure)) {
      if (!failure.isEmpty()) ShowMessage(failure, MsgButtons::Ok, MsgIcon::Critical);
      return false;
    }

    // What the file asks of the traffic tool and of the database is taken before the
    // panel changes: the tool reads its part into a window of its own, kept hidden, which
    // becomes the panel's only once the project's rows have taken the file's too. A truck
    // type the tool cannot take, or rows the database refuses, leave the panel as it was.
    const bool toolMode = read.selection ? read.selection->UseECASTool() : m_Objectives->UseECASTool();
    if (read.tool && !toolMode) throw FileReadError(objtexts::ToolSectionOutsideToolText());
    std::unique_ptr<frmECAS> window;
    if (read.tool) {
      window = std::make_unique<frmECAS>(this);
      if (!window->XMLLoad(m_Conn, m_ProjectId, *read.tool)) return false;
    }
    if (read.roadObjectives) {
      core::RowSet target = core::SelectAllRoadObjectives(m_Conn, m_ProjectId);
      if (!core::MergeRoadObjectives(*read.roadObjectives, target)) return false;
    }

    // A road type that only the file brings is offered too.
    BuildRoadTypeList();

    if (read.selection) ReadSelection(*read.selection);

    if (window) AdoptTrafficWindow(window.release());
    SetToolMode(true);
    // The window's figures, calculated as it read its part, reach the panel.
    if (read.tool) OnWindowECASChange();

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
