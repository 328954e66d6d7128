// The frost simulation's part of the report: its section flag, then its tables
// (ssr_report_tables) from the last run.

#include "controls/graph.h"
#include "core/storage/database.h"
#include "cryomod/ssr.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "panels/frost/ssr_report_tables.h"

void ctlSSRui::DBPrint(const core::Connection& Conn) {
  core::DeleteAllRows(Conn, QStringLiteral("SSRCouches"));
  core::DeleteAllRows(Conn, QStringLiteral("SSRSynthese"));
  core::RowSet sections = core::SelectRows(Conn, QStringLiteral("SelectionSections"));
  const bool printed = ssr_ && ssr_->SSRDataObject().SSRCLMData();
  if (!printed) {
    if (sections.RowCount() > 0) {
      sections.SetValue(0, QStringLiteral("SSR"), false);
      sections.Update(0);
    }
    return;
  }
  Recalculate(Origin::Print);
  if (sections.RowCount() > 0) {
    sections.SetValue(0, QStringLiteral("SSR"), true);
    sections.Update(0);
  }
  ssr::PrintLayersTable(Conn, *ssr_, keys_);
  ssr::PrintSummary(Conn, *ssr_, hadmis_, resultsValid_, *engine_,
                    [this](controls::Graph& chart) { return FillChart(chart); });
}
