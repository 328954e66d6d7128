#pragma once
// What a user does to a project, one step at a time, in the program's own windows: a
// module switched off or on, a cell of the material parameter editor, a material picked,
// a thickness or a box of a panel typed, a module's tab shown. Sequences of steps put the
// worked project into the states the tests walk.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/model/project.h"
#include "project/ctl_project.h"
#include "project/layer_table.h"
#include "shell/frm_project.h"
#include "support/opened_project.h"
#include "support/project_widgets.h"
#include "support/worked_project.h"

// Each test program that reaches into the editor defines this friend with the members it
// needs: this one stays whole here, and so does what uses it, compiled only in the programs
// that include it.
struct ctlProjectTestAccess {
  /// The structure's layer shown on table row `row`.
  static const ProjectLayer* LayerOnRow(const ctlProject& editor, int row) {
    const Project& p = *editor.layers_->project_;
    for (std::int16_t k = 1; k <= p.NbLayers(); ++k)
      if (editor.layers_->layerMap_[static_cast<std::size_t>(k)] == row) return &p.Layer(k);
    return nullptr;
  }
};

namespace user_steps {

using test_support::WorkedProject;

constexpr std::int16_t A = kModuleAASHTO;
constexpr std::int16_t S = kModuleSSR;
constexpr std::int16_t G = kModuleGelVRX;

/// One thing the user does in a project's window (the fixture's own, or one in the main
/// window).
struct Step {
  std::string what;
  std::function<void(frmProject&)> act;
};

// ---- The user's acts ---------------------------------------------------------------------------

Step Off(std::int16_t module);
Step On(std::int16_t module);
/// A cell of the material parameter editor, opened on its column as a double-click opens it.
Step Cell(const char* material, const char* column, const char* text);
Step Pick(int row, const char* material);
// It reads the structure through the friend above, so it stays with it.
inline Step Thickness(int row, const char* text) {
  return {"H" + std::to_string(row) + " « " + text + " »", [=](frmProject& w) {
            NumBox* box = Widgets(*w.ctlProject1).udnH[static_cast<std::size_t>(row)];
            WorkedProject::Type(box, QString::fromUtf8(text));
            // What the box shows is what the structure holds.
            const ProjectLayer* layer = ctlProjectTestAccess::LayerOnRow(*w.ctlProject1, row);
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(box->Value().toFloat(), layer->H());
          }};
}
Step Tab(std::int16_t module);
/// A box of the frost panel's row: the dry density or the density of the solids.
Step FrostBox(const char* box, int row, const char* text);
Step Fmr(int row, const char* text);
/// In the modules' parameter view, opened by its button and left by its label as the
/// user does: the admissible heave of the frost simulation (m), or the equivalent
/// thicknesses ticked on the AASHTO panel.
void InParameterView(frmProject& w, const std::function<void()>& act);
Step Admissible(const char* text);
Step EquivalentThicknesses();
Step Restore();

/// The frozen conductivity `text`, the given one (OptKf 0), on every material of the
/// worked project, as the user enters it in the parameter editor.
std::vector<Step> FrozenConductivityEverywhere(const char* text);

/// The worked project filled and saved, its materials giving no notice: a notice is a
/// window of its own.
void FillWithoutNotices(WorkedProject& worked);

}  // namespace user_steps
