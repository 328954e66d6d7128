#pragma once
// A project's working copies of the reference tables.
//
// Each project window copies the master tables it needs into tables named after the
// master followed by its window number (Materiaux3, ObjectifsRoute3 ...), reads and edits
// the copies, merges the rows stored in a project file into them, and drops them when the
// project closes. The copies are TEMP tables of the project's own connection: two running
// programs never drop each other's copies and a crash leaves nothing in the file.

#include "core/storage/database.h"
#include "core/model/list_refs.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class Project;
class Objectives;

namespace core {

/// Name of a working table: the master's name followed by the window number.
QString WorkingTableName(const QString& master, std::int32_t n);

// ---- Creation and removal --------------------------------------------------------------
// A copy left over with the same number is replaced. Failures go to the caller.

/// Materiaux<n>: every row and column of "Materiaux".
void CreateMaterialsCopy(const Connection& conn, std::int32_t n);
/// ObjectifsRoute<n>: "ObjectifsRoute" (T1) joined with "TrdTypeRoute" (T2) on TypeRoute;
/// a column both tables have appears twice, as T1_name and T2_name.
void CreateRoadObjectivesCopy(const Connection& conn, std::int32_t n);
/// ClassesVL<n>: every row and column of "ClassesVL".
void CreateVehicleClassesCopy(const Connection& conn, std::int32_t n);
/// ObjectifsTrafic<n>: "ObjectifsTrafic" (T1) joined with "TrdTypeTrafic" (T2) on
/// TypeTrafic, with T1_TypeTrafic and T2_TypeTrafic.
void CreateTrafficObjectivesCopy(const Connection& conn, std::int32_t n);

/// The drops ignore every failure (a copy that does not exist is not an error).
void DropMaterialsCopy(const Connection& conn, std::int32_t n);
void DropRoadObjectivesCopy(const Connection& conn, std::int32_t n);
void DropVehicleClassesCopy(const Connection& conn, std::int32_t n);
void DropTrafficObjectivesCopy(const Connection& conn, std::int32_t n);

/// Rebuilds Materiaux<n> from the master table: every master row as the master has it,
/// plus the working copy's materials whose key the master lacks. All or nothing: on a
/// failure the working copy is left as it was and the error goes to the caller.
void RestoreMaterialsCopy(const Connection& conn, std::int32_t n);

// ---- Selections ------------------------------------------------------------------------
// Failures (a missing copy) go to the caller. Keys are bound values, compared without case.

/// Every material, by name. Editable.
RowSet SelectAllMaterials(const Connection& conn, std::int32_t n);
/// The material of that key; editable when `forUpdate`, else read-only.
RowSet SelectMaterial(const Connection& conn, std::int32_t n, const QString& key, bool forUpdate);
/// The materials of the keys `keys` in one query, read-only: each row is the one that
/// SelectMaterial gives its key. No key: no row.
RowSet SelectMaterials(const Connection& conn, std::int32_t n, const QStringList& keys);
/// The columns `fields` ("*" or names separated by commas, each a column of the copy) of
/// the materials whose key is in `materialKeys`. Editable. No key: no row.
RowSet SelectMaterialsOfProject(const Connection& conn, std::int32_t n, const QStringList& materialKeys,
                                const QString& fields = QStringLiteral("*"));
/// The same for the materials of the layers 1 to NbLayers of `prj`.
RowSet SelectMaterialsOfProject(const Connection& conn, std::int32_t n, const Project& prj,
                                const QString& fields = QStringLiteral("*"));

/// Every road objective, by road type then smallest traffic. Editable.
RowSet SelectAllRoadObjectives(const Connection& conn, std::int32_t n);
/// The objective row of a road type and traffic-class key: "lt<M>" (below M), "gt<M>"
/// (above M), "eq<A>to<B>" (A to B), kinds without regard to case; any other key gives
/// every row of the road type. A bound that is not a whole number raises base::errTypeMismatch. Read-only.
RowSet SelectRoadObjective(const Connection& conn, std::int32_t n, std::optional<std::int16_t> roadType,
                           const std::optional<QString>& traficClass);
RowSet SelectRoadObjective(const Connection& conn, std::int32_t n, const Objectives& obj);
/// Distinct T1_TypeRoute, NomTypeRoute. Read-only.
RowSet SelectRoadTypes(const Connection& conn, std::int32_t n);
/// Every row of one road type. Read-only.
RowSet SelectRoadObjectivesOfType(const Connection& conn, std::int32_t n, std::int16_t roadType);
/// T1_TypeRoute, ClasseDJMA, DJMAMin, DJMAMax and R (which a class of the list must keep)
/// of one road type, by smallest traffic.
RowSet SelectTrafficClassesOfRoadType(const Connection& conn, std::int32_t n, std::int16_t roadType);

/// Every vehicle class, by name. Editable.
RowSet SelectAllVehicleClasses(const Connection& conn, std::int32_t n);
/// The vehicle class of that key. Read-only.
RowSet SelectVehicleClass(const Connection& conn, std::int32_t n, const QString& typeVL);
/// The vehicle classes whose key is one of `truckTypeKeys` for which `truckTypeExists`
/// is true (the traffic tool's truck types). Editable; no such key gives no row.
RowSet SelectVehicleClassesOfTool(const Connection& conn, std::int32_t n, const QStringList& truckTypeKeys,
                                  const std::function<bool(const QString&)>& truckTypeExists);
/// The same for the truck-type references of the traffic window and its traffic tool
/// (any object with TruckTypeExists(key)).
template <class Tool>
RowSet SelectVehicleClassesOfTool(const Connection& conn, std::int32_t n, const Tool& tool,
                                  const RefCollection<clsTruckTypeRef>& truckTypes) {
  QStringList keys;
  for (const auto& ref : truckTypes) keys << ref->Key;
  return SelectVehicleClassesOfTool(conn, n, keys,
                                    [&tool](const QString& key) { return tool.TruckTypeExists(key.toStdString()); });
}

/// Distinct TypeRoute, T1_TypeTrafic, NomTypeTrafic of one road type, by traffic type.
RowSet SelectTrafficTypes(const Connection& conn, std::int32_t n, std::int16_t roadType);
/// The traffic-objective rows of a road type and traffic type whose bracket lies above
/// the heavy-vehicle share `fractVL` (a fraction; FractVLMax is a percentage), by
/// increasing bound: the first row is the share's bracket. A share equal to a bound
/// belongs to the next bracket. Read-only.
RowSet SelectTrafficObjectives(const Connection& conn, std::int32_t n, std::int16_t roadType,
                               std::int16_t trafficType, float fractVL);
/// The whole thousandth of a share that the bracket test compares with FractVLMax × 10:
/// 0.25 gives 250, 0.29 gives 290 (the single's small error below 0.29 is not taken
/// for a smaller share), 0.2509999 gives 250. Shares far outside 0 to 1 give ±10^15.
/// A share that is not a number raises base::errInvalidArgument.
std::int64_t ShareThousandths(float fractVL);

// ---- Merges ----------------------------------------------------------------------------
// `target` is an editable row set of a working table, `source` the rows to bring in (for
// the loaders: rows stored in the project file). Each merge writes in one transaction:
// on any failure nothing is written, `target` is restored and the result is false.

/// Per key "Cle": a new material is added whole; a known one takes every value of the
/// source but keeps its "Cle", "Materiau" and "Description".
bool MergeMaterials(const RowSet& source, RowSet& target);
/// Per key "Cle": only the materials that `target` lacks are added.
bool AppendMissingMaterials(const RowSet& source, RowSet& target);
/// Per road type, class kind, DJMAMin and DJMAMax (two empty DJMAMax match): a new
/// objective is added whole; a known one takes every value but its keys and names.
bool MergeRoadObjectives(const RowSet& source, RowSet& target);
/// Per key "TypeVL": as MergeMaterials, keeping "TypeVL" and "NomTypeVL".
bool MergeVehicleClasses(const RowSet& source, RowSet& target);

}  // namespace core
