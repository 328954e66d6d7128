#pragma once
// An opened project window as the file tests look at it: its module panels, and whether
// it computes on what its windows show.

#include <QString>

#include <cstdint>
#include <memory>

#include "panels/climate/ctl_climate.h"
#include "panels/design/ctl_aashto_ui.h"
#include "panels/design/ctl_gelvrx_ui.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "panels/objectives/ctl_objectives.h"
#include "shell/frm_project.h"

namespace test_support {

ctlSSRui* Frost(const frmProject& w);
ctlAASHTOui* Aashto(const frmProject& w);
ctlGelVRXui* Protection(const frmProject& w);
ctlClimate* Climate(const frmProject& w);
ctlObjectives* Goals(const frmProject& w);

/// A project window, number `projectId`, on the file `file` as the program opens it; none
/// when it does not open. No event loop runs in the tests that open files by the hundred:
/// what the window posted for the loop (its layouts, above all) would wait till the window
/// goes, each of its hundreds of objects then searching the whole queue for its own.
/// Dropped in one pass, it costs nothing: the loop never runs it either way.
std::unique_ptr<frmProject> OpenWithoutLoop(const QString& file, std::int32_t projectId);

/// Every copy a module keeps of its layers' materials is the material's row in the
/// project's working table: each column the module reads that it says its layer keeps
/// (MaterialColumns) has its copy (MaterialCopy), equal to the row's value (or to what the
/// module takes for an empty cell), compared as a single.
void ExpectCopiesOfTheMaterials(const frmProject& w);

/// The opened project computes on what its windows show: every row's thickness as the
/// layer table shows it is the one each module switched on computes with, and so are the
/// dry density and the water content the frost panel's row shows; the climate's indices,
/// the objectives and the admissible heave are those of their boxes; and its results are
/// numbers a road could have.
void ExpectComputedAsShown(const frmProject& w);

}  // namespace test_support
