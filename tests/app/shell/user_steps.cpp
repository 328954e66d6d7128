#include "user_steps.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "../editors/grid_typing.h"
#include "../panels/frost/ssr_widgets.h"
#include "core/storage/database.h"
#include "core/storage/working_tables.h"
#include "editors/frm_edit_data.h"
#include "editors/materials_grid.h"

namespace user_steps {

Step Off(std::int16_t module) {
  return {"module " + std::to_string(module) + " off",
          [module](frmProject& w) { w.SetModuleActivation(module, false); }};
}

Step On(std::int16_t module) {
  return {"module " + std::to_string(module) + " on",
          [module](frmProject& w) { w.SetModuleActivation(module, true); }};
}

Step Cell(const char* material, const char* column, const char* text) {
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

Step Pick(int row, const char* material) {
  return {"row " + std::to_string(row) + " " + material, [=](frmProject& w) {
            WorkedProject::ChooseMaterial(w, row, QLatin1String(material));
            EXPECT_EQ(Widgets(*w.ctlProject1).cboMaterial[static_cast<std::size_t>(row)]->currentText(),
                      WorkedProject::MaterialName(w, QLatin1String(material)))
                << "the material did not go on its row";
          }};
}

Step Tab(std::int16_t module) {
  return {"tab " + std::to_string(module), [module](frmProject& w) {
            QTabWidget* tabs = Widgets(*w.ctlProject1).stbModules;
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(module).center());
          }};
}

Step FrostBox(const char* box, int row, const char* text) {
  return {std::string(box) + std::to_string(row) + " « " + text + " »", [=](frmProject& w) {
            const ssrtest::SsrWidgets frost = ssrtest::Ui(*test_support::Frost(w));
            UpDownNumBox* target = std::string(box) == "ρd" ? frost.udnMVsec[static_cast<std::size_t>(row)]
                                                            : frost.udnMVsolides[static_cast<std::size_t>(row)];
            WorkedProject::Type(target, QString::fromUtf8(text));
            EXPECT_EQ(target->Value().toFloat(), QLocale().toFloat(QString::fromUtf8(text))) << "the box refused it";
          }};
}

Step Fmr(int row, const char* text) {
  return {"FMR" + std::to_string(row) + " « " + text + " »", [=](frmProject& w) {
            UpDownNumBox* box = test_support::Aashto(w)->udnFMR[static_cast<std::size_t>(row)];
            WorkedProject::Type(box, QString::fromUtf8(text));
            EXPECT_EQ(box->Value().toFloat(), QLocale().toFloat(QString::fromUtf8(text))) << "the box refused it";
          }};
}

void InParameterView(frmProject& w, const std::function<void()>& act) {
  const ProjectWidgets ui = Widgets(*w.ctlProject1);
  QTest::mouseClick(ui.cmdParameters, Qt::LeftButton);
  QApplication::processEvents();
  act();
  QTest::mouseClick(ui.lblParameters, Qt::LeftButton);
  QApplication::processEvents();
}

Step Admissible(const char* text) {
  return {std::string("hadmis « ") + text + " »", [=](frmProject& w) {
            InParameterView(w, [&] {
              NumBox* box = ssrtest::Ui(*test_support::Frost(w)).nmbhadmis;
              WorkedProject::Type(box, QString::fromUtf8(text));
              EXPECT_EQ(box->Value().toDouble(), QLocale().toDouble(QString::fromUtf8(text))) << "the box refused it";
            });
          }};
}

Step EquivalentThicknesses() {
  return {"MEE", [](frmProject& w) {
            InParameterView(w, [&] {
              QCheckBox* box = test_support::Aashto(w)->chkMEE;
              QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
              EXPECT_TRUE(box->isChecked());
            });
          }};
}

Step Restore() {
  return {"Réinitialiser les matériaux", [](frmProject& w) {
            QTest::mouseClick(Widgets(*w.ctlProject1).cmdRestore, Qt::LeftButton);
          }};
}

std::vector<Step> FrozenConductivityEverywhere(const char* text) {
  std::vector<Step> steps;
  for (const WorkedProject::Layer& layer : WorkedProject::kLayers) {
    steps.push_back(Cell(layer.material, "Kf", text));
    steps.push_back(Cell(layer.material, "OptKf", "0"));
  }
  return steps;
}

void FillWithoutNotices(WorkedProject& worked) {
  worked.FillAndSave();
  for (const QString& table : {QStringLiteral("Materiaux"),
                               core::WorkingTableName(QStringLiteral("Materiaux"), worked.Window()->ProjectId())})
    core::Execute(worked.Connection(), QStringLiteral("UPDATE %1 SET AvertirApres = 99999").arg(table));
}

}  // namespace user_steps
