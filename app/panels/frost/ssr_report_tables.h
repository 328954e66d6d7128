#pragma once
// The frost simulation's tables of the report database ("SSRCouches", "SSRSynthese")
// and the chart picture of its summary, from a simulation that has run.

#include <functional>
#include <memory>
#include <optional>

#include "project/row_key_map.h"

namespace controls {
class Graph;
}
namespace core {
class DbConnection;
using Connection = std::shared_ptr<DbConnection>;
}
namespace Cryomod {
class SSR;
}

namespace ssr {

class SSREngine;

/// One row per layer of the simulation, top to subgrade, with the editor's row number
/// of each (`keys`).
void PrintLayersTable(const core::Connection& Conn, const Cryomod::SSR& s, const RowKeyMap& keys);

/// The summary row: the climate, the options, the frost depth and heave and the verdict
/// against the admissible heave (all three blank unless the last run succeeded and
/// `hadmis` is set), and the chart picture "GelSSR" that `fillChart` draws.
void PrintSummary(const core::Connection& Conn, Cryomod::SSR& s, std::optional<double> hadmis, bool resultsValid,
                  SSREngine& engine, const std::function<bool(controls::Graph&)>& fillChart);

}  // namespace ssr
