#include "project/project_report.h"

#include "base/error.h"
#include "core/model/project.h"
#include "core/startup/startup.h"
#include "core/storage/utilities.h"
#include "core/storage/working_tables.h"
#include "project/layer_table.h"
#include "project/module_panels.h"
#include "project/project_identification.h"

namespace {

const char* const kSource = "ctlProject";

/// A text box's text for the report: an empty box gives the empty text, never Null.
QString Text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

/// A single of the layer objects as the report database stores it: the same value,
/// unrounded.
QVariant Single(float value) { return QVariant(static_cast<double>(value)); }

QVariant NullValue() { return QVariant(); }

}  // namespace

ProjectReport::ProjectReport(LayerTable& table, const ProjectIdentification& identification,
                             ObjectivesPanel* objectives, ClimatePanel* climate, AASHTOPanel* aashto, SSRPanel* ssr,
                             GelVRXPanel* gelvrx)
    : table_(table),
      identification_(identification),
      ctlObjectives1(objectives),
      ctlClimate1(climate),
      ctlAASHTOui1(aashto),
      ctlSSRui1(ssr),
      ctlGelVRXui1(gelvrx) {}

void ProjectReport::DBPrint(const core::Connection& Conn) {
  // The layer costs written below must be those the table shows now.
  table_.RefreshTotals();
  core::DeleteAllRows(Conn, QStringLiteral("SommaireModules"));
  core::DeleteAllRows(Conn, QStringLiteral("SommaireCouches"));
  DBPrintIdentification(Conn);
  DBPrintModules(Conn);
  DBPrintLayers(Conn);
  ctlClimate1->DBPrint(Conn);
  ctlObjectives1->DBPrint(Conn);
  ctlAASHTOui1->DBPrint(Conn);
  ctlGelVRXui1->DBPrint(Conn);
  ctlSSRui1->DBPrint(Conn);
}

void ProjectReport::DBPrintIdentification(const core::Connection& Conn) {
  // The print command seeded the single row; it is completed in place.
  core::RowSet rows = core::SelectRows(Conn, QStringLiteral("SommaireIdProjet"));
  if (rows.IsEmpty()) return;
  rows.SetValue(0, QStringLiteral("ProgramVersion"), QString::fromUtf8(CST_PROGRAM_VERSION));
  rows.SetValue(0, QStringLiteral("NoDossier"), Text(identification_.ProjectId()));
  rows.SetValue(0, QStringLiteral("IdRoute"), Text(identification_.RoadId()));
  rows.SetValue(0, QStringLiteral("Responsable"), Text(identification_.UserId()));
  rows.SetValue(0, QStringLiteral("IdInfo"), Text(identification_.InfoText()));
  rows.Update(0);
}

void ProjectReport::DBPrintModules(const core::Connection& Conn) {
  core::RowSet rows = core::SelectRows(Conn, QStringLiteral("SommaireModules"));
  // The report lists them in this order, not in the order of the tabs.
  const struct {
    ModulePanel* panel;
    const char* name;
  } modules[] = {{ctlAASHTOui1, "AASHTO"},
                 {ctlGelVRXui1, "Gel (protection partielle 1994)"},
                 {ctlSSRui1, "Gel (profondeur et soulèvements)"}};
  for (const auto& m : modules) {
    if (!m.panel->Activated()) continue;
    const int row = rows.AddRow();
    rows.SetValue(row, QStringLiteral("Modules"), QString::fromUtf8(m.name));
    rows.Update(row);
  }
}

void ProjectReport::DBPrintLayers(const core::Connection& Conn) {
  core::RowSet rows = core::SelectRows(Conn, QStringLiteral("SommaireCouches"));
  bool notices = false;
  const core::Connection& working = table_.Connection();
  const std::int32_t n = table_.WindowNumber();
  const Project* project = table_.Structure();
  const std::int16_t count = project ? project->NbLayers() : std::int16_t{0};
  for (std::int16_t i = 1; i <= count; ++i) {
    const ProjectLayer& layer = project->Layer(i);
    const core::RowSet material = core::SelectMaterial(working, n, layer.Material(), false);
    if (material.IsEmpty())
      throw base::Error(core::kDbErrStatement, kSource,
                        QStringLiteral("Le matériau « %1 » de la couche %2 est absent de la table Materiaux%3.")
                            .arg(layer.Material())
                            .arg(i)
                            .arg(n)
                            .toStdString());
    const auto value = [&material](const char* column) { return material.Value(0, QLatin1String(column)); };

    // A material without a model, or a model the table does not name, has no model name.
    QVariant modelName = QStringLiteral("");
    const QVariant model = value("Modele");
    if (model.isValid() && !model.isNull()) {
      const core::RowSet models = core::SelectRows(working, QStringLiteral("TrdModeleMR"), QStringLiteral("Modele"), model);
      if (!models.IsEmpty()) modelName = models.Value(0, QStringLiteral("NomModele"));
    }

    const bool subgrade = i == count;
    const std::optional<std::int16_t> tableRow = table_.RowOfLayer(i);
    const int r = rows.AddRow();
    const auto set = [&](const char* column, const QVariant& v) { rows.SetValue(r, QLatin1String(column), v); };
    set("NoCouche", tableRow ? QVariant(static_cast<int>(*tableRow)) : QVariant(QMetaType::fromType<int>()));
    set("Materiau", value("Materiau"));
    set("H", subgrade ? NullValue() : Single(layer.H()));
    set("Modele", model);
    set("ModeleNom", modelName);
    for (const char* k : {"K1", "K2", "K3", "K4"}) set(k, value(k));
    set("Poisson", Single(layer.Poisson()));
    set("K0", value("K0"));
    set("MVsec", Single(layer.MVsec()));
    set("FrEau", Single(layer.FrEau()));
    set("CoutUnitaire", value("CoutUnitaire"));
    set("Unites", value("UnitesCout"));
    // A cost that could not be computed is printed so, and so is the total it is part of.
    const std::optional<float> cost = layer.LayerCost();
    set("Cout", subgrade ? NullValue() : cost ? Single(layer.CostFactor() * *cost) : QVariant(QStringLiteral("non calculé")));
    const QVariant notice = value("Avertissement");
    set("Avertissement", notice);
    rows.Update(r);

    if (notice.isValid() && !notice.isNull() && !TrimSpaces(notice.toString()).isEmpty()) notices = true;
  }

  // The structure's total is the one the table shows, summed as the project sums it; the
  // report does not add the layers up again.
  core::RowSet general = core::SelectRows(Conn, QStringLiteral("SommaireGeneral"));
  if (!general.IsEmpty()) {
    const std::optional<float> total = project ? project->TotalCost() : std::nullopt;
    general.SetValue(0, QStringLiteral("CoutTotal"),
                     count < 2 ? NullValue() : total ? Single(*total) : QVariant(QStringLiteral("non calculé")));
    general.Update(0);
  }

  core::RowSet sections = core::SelectRows(Conn, QStringLiteral("SelectionSections"));
  if (sections.IsEmpty()) return;
  sections.SetValue(0, QStringLiteral("Avertissements"), notices);
  sections.Update(0);
}
