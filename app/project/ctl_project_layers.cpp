// The layer table of the project editor: its rows, material lists, thicknesses, costs,
// totals and thickness searches.
#include "project/ctl_project.h"

void ctlProject::InitMaterialLists() {}

void ctlProject::RefreshTotals() {}

void ctlProject::UpdateMaterialField(const QString&, const QString&) {}

void ctlProject::ShowSearchButtons(std::int16_t) {}

void ctlProject::LoadLayerRows(const std::vector<clsLayerLoadRef>&) {}
