#pragma once
// What a user does to a project, one step at a time, in the program's own windows: a
// module switched off or on, a cell of the material parameter editor, a material picked,
// a thickness or a box of a panel typed, a module's tab shown. Sequences of steps put the
// worked project into the states the tests walk.

#include <QApplication>
#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../editors/grid_typing.h"
#include "../panels/frost/ssr_widgets.h"
#include "core/model/project.h"
#include "core/storage/database.h"
#include "core/storage/working_tables.h"
#include "editors/frm_edit_data.h"
#include "editors/materials_grid.h"
#include "project/ctl_project.h"
#include "project/layer_table.h"
#include "shell/frm_project.h"
#include "support/opened_project.h"
#include "support/project_widgets.h"
#include "support/worked_project.h"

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

inline Step Off(std::int16_t module) {
  return {"module " + std::to_string(module) + " off",
          [module](frmProject& w) { w.SetModuleActivation(module, false); }};
}
inline Step On(std::int16_t module) {
  return {"module " + std::to_string(module) + " on",
          [module](frmProject& w) { w.SetModuleActivation(module, true); }};
}
/// A cell of the material parameter editor, opened on its column as a double-click opens it.
inline Step Cell(const char* material, const char* column, const char* text) {
  return {std::string(material) + " " + column + " « " + text + " »", [=](frmProject& w) {
            ctlProject& editor = *w.ctlProject1;
            editor.EditMetaData(QString::fromLatin1(column), QStringLiteral("Essai"), QString(), QString());
            frmEditData* grid = editor.MaterialEditor();
            ASSERT_NE(grid, nullptr);
            const shell::MaterialsGridModel& model = *grid->Model();
            int row = -1;
            for (int r = 0; r < model.rowCount(); ++r)
              if (model.index(r, model.ColumnOf(QStringLiteral("Cle"))).data().toString() == QLatin1String(material))
                row = r;
            ASSERT_GE(row, 0) << material << " is not in the editor";
            ASSERT_TRUE(gridtest::TypeIntoCell(grid->dtgrdMaterials, row, model.ColumnOf(QLatin1String(column)),
                                               QString::fromUtf8(text)));
            // The cell takes it: the walk goes through what the editor takes.
            const QVariant held =
                model.index(row, model.ColumnOf(QLatin1String(column))).data(shell::MaterialsGridModel::StoredValueRole);
            if (*text == '\0')
              EXPECT_TRUE(held.isNull()) << "the editor refused to empty " << column;
            else
              EXPECT_EQ(held.toDouble(), QLocale().toDouble(QString::fromUtf8(text)))
                  << "the editor refused " << column << " « " << text << " »";
            grid->close();
            QApplication::processEvents();
          }};
}
inline Step Pick(int row, const char* material) {
  return {"row " + std::to_string(row) + " " + material, [=](frmProject& w) {
            WorkedProject::ChooseMaterial(w, row, QLatin1String(material));
            EXPECT_EQ(Widgets(*w.ctlProject1).cboMaterial[static_cast<std::size_t>(row)]->currentText(),
                      WorkedProject::MaterialName(w, QLatin1String(material)))
                << "the material did not go on its row";
          }};
}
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
inline Step Tab(std::int16_t module) {
  return {"tab " + std::to_string(module), [module](frmProject& w) {
            QTabWidget* tabs = Widgets(*w.ctlProject1).stbModules;
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(module).center());
          }};
}
/// A box of the frost panel's row: the dry density or the density of the solids.
inline Step FrostBox(const char* box, int row, const char* text) {
  return {std::string(box) + std::to_string(row) + " « " + text + " »", [=](frmProject& w) {
            const ssrtest::SsrWidgets frost = ssrtest::Ui(*test_support::Frost(w));
            UpDownNumBox* target = std::string(box) == "ρd" ? frost.udnMVsec[static_cast<std::size_t>(row)]
                                                             : frost.udnMVsolides[static_cast<std::size_t>(row)];
            WorkedProject::Type(target, QString::fromUtf8(text));
            EXPECT_EQ(target->Value().toFloat(), QLocale().toFloat(QString::fromUtf8(text))) << "the box refused it";
          }};
}
inline Step Fmr(int row, const char* text) {
  return {"FMR" + std::to_string(row) + " « " + text + " »", [=](frmProject& w) {
            UpDownNumBox* box = test_support::Aashto(w)->udnFMR[static_cast<std::size_t>(row)];
            WorkedProject::Type(box, QString::fromUtf8(text));
            EXPECT_EQ(box->Value().toFloat(), QLocale().toFloat(QString::fromUtf8(text))) << "the box refused it";
          }};
}
/// In the modules' parameter view, opened by its button and left by its label as the
/// user does: the admissible heave of the frost simulation (m), or the equivalent
/// thicknesses ticked on the AASHTO panel.
inline void InParameterView(frmProject& w, const std::function<void()>& act) {
  const ProjectWidgets ui = Widgets(*w.ctlProject1);
  QTest::mouseClick(ui.cmdParameters, Qt::LeftButton);
  QApplication::processEvents();
  act();
  QTest::mouseClick(ui.lblParameters, Qt::LeftButton);
  QApplication::processEvents();
}
inline Step Admissible(const char* text) {
  return {std::string("hadmis « ") + text + " »", [=](frmProject& w) {
            InParameterView(w, [&] {
              NumBox* box = ssrtest::Ui(*test_support::Frost(w)).nmbhadmis;
              WorkedProject::Type(box, QString::fromUtf8(text));
              EXPECT_EQ(box->Value().toDouble(), QLocale().toDouble(QString::fromUtf8(text))) << "the box refused it";
            });
          }};
}
inline Step EquivalentThicknesses() {
  return {"MEE", [](frmProject& w) {
            InParameterView(w, [&] {
              QCheckBox* box = test_support::Aashto(w)->chkMEE;
              QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
              EXPECT_TRUE(box->isChecked());
            });
          }};
}
inline Step Restore() {
  return {"Réinitialiser les matériaux", [](frmProject& w) {
            QTest::mouseClick(Widgets(*w.ctlProject1).cmdRestore, Qt::LeftButton);
          }};
}

/// The frozen conductivity `text`, the given one (OptKf 0), on every material of the
/// worked project, as the user enters it in the parameter editor.
inline std::vector<Step> FrozenConductivityEverywhere(const char* text) {
  std::vector<Step> steps;
  for (const WorkedProject::Layer& layer : WorkedProject::kLayers) {
    steps.push_back(Cell(layer.material, "Kf", text));
    steps.push_back(Cell(layer.material, "OptKf", "0"));
  }
  return steps;
}

/// The worked project filled and saved, its materials giving no notice: a notice is a
/// window of its own.
inline void FillWithoutNotices(WorkedProject& worked) {
  worked.FillAndSave();
  for (const QString& table : {QStringLiteral("Materiaux"),
                               core::WorkingTableName(QStringLiteral("Materiaux"), worked.Window()->ProjectId())})
    core::Execute(worked.Connection(), QStringLiteral("UPDATE %1 SET AvertirApres = 99999").arg(table));
}

}  // namespace user_steps
