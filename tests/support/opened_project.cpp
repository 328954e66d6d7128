/*
 * Opens a project file into a window without an event loop, finds its module panels and checks
 * that what the window shows agrees with what the modules computed. ExpectComputedAsShown compares
 * each row's layer values with the editor's boxes, the climate record and objectives with the
 * modules' copies, and the AASHTO design with its rules. It then calls ExpectCopiesOfTheMaterials,
 * which compares each module's copies of material columns with the project's working table, and
 * ends with the frost checks, run only when that module is activated.
 */
#include "support/opened_project.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/panels/frost/ssr_widgets.h"
#include "clivane/climate_data.h"
#include "core/model/objectives.h"
#include "core/model/typed_values.h"
#include "core/storage/database.h"
#include "core/storage/working_tables.h"
#include "cryomod/ssr.h"
#include "cryomod/ssr_data.h"
#include "flexura/aashto.h"
#include "flexura/aashto_layer.h"
#include "flexura/mod_aashto.h"
#include "frimaz/gelvrx.h"
#include "frimaz/gelvrx_layer.h"
#include "panels/design/aashto_rules.h"
#include "project/ctl_project.h"
#include "project/module_panels.h"
#include "support/project_widgets.h"

namespace test_support {

// dynamic_cast: null when the editor's widget is not that panel.
ctlSSRui* Frost(const frmProject& w) { return dynamic_cast<ctlSSRui*>(Widgets(w.ctlProject1).ctlSSRui1); }
ctlAASHTOui* Aashto(const frmProject& w) {
  return dynamic_cast<ctlAASHTOui*>(Widgets(w.ctlProject1).ctlAASHTOui1);
}
ctlGelVRXui* Protection(const frmProject& w) {
  return dynamic_cast<ctlGelVRXui*>(Widgets(w.ctlProject1).ctlGelVRXui1);
}
ctlClimate* Climate(const frmProject& w) {
  return dynamic_cast<ctlClimate*>(Widgets(w.ctlProject1).ctlClimate1);
}
ctlObjectives* Goals(const frmProject& w) {
  return dynamic_cast<ctlObjectives*>(Widgets(w.ctlProject1).ctlObjectives1);
}

// Loads into a fresh 1200 by 800 window whose project id is set before the load; null when
// FileLoad fails, the window then destroyed with its pointer.
std::unique_ptr<frmProject> OpenWithoutLoop(const QString& file, std::int32_t projectId) {
  auto w = std::make_unique<frmProject>();
  w->setProjectId(projectId);
  w->resize(1200, 800);
  const bool loaded = w->FileLoad(file);
  // Drops every event posted during the load, for all objects, whether or not it succeeded, so
  // none runs later in a test that starts no loop.
  QCoreApplication::removePostedEvents(nullptr);
  if (!loaded) return nullptr;
  return w;
}

void ExpectCopiesOfTheMaterials(const frmProject& w) {
  const ProjectWidgets editor(*w.ctlProject1);
  const QString table = core::WorkingTableName(QStringLiteral("Materiaux"), w.ProjectId());
  ctlAASHTOui* aashto = Aashto(w);
  ctlSSRui* frost = Frost(w);
  ctlGelVRXui* protection = Protection(w);
  // Each module, and whether it holds a layer on a row (a method may leave a material out).
  const std::pair<ModulePanel*, std::function<bool(std::int16_t)>> modules[] = {
      {aashto, [aashto](std::int16_t row) { return aashto->H(row).has_value(); }},
      {frost, [frost](std::int16_t row) { return frost->H(row).has_value(); }},
      {protection, [protection](std::int16_t row) { return protection->H(row).has_value(); }},
  };
  // Rows count from 1 and index the editor's boxes directly, so entry 0 is never read; a row
  // without a material name is skipped.
  for (std::int16_t row = 1; row <= ProjectWidgets::kRows; ++row) {
    const QString name = editor.cboMaterial[static_cast<std::size_t>(row)]->currentText();
    if (name.isEmpty()) continue;
    const core::RowSet material = core::SelectRows(w.Connection(), table, QStringLiteral("Materiau"), name);
    // The name must select exactly one row, else the rest of this check stops.
    ASSERT_EQ(material.RowCount(), 1) << name.toStdString();
    for (const auto& [module, holds] : modules) {
      // Only an activated module that holds a layer on this row is checked.
      if (!module->Activated() || !holds(row)) continue;
      for (const MaterialColumn& column : module->MaterialColumns(material)) {
        // Only numeric columns the layer keeps have a copy to compare.
        if (!column.kept || !column.number) continue;
        const QString columnName = QString::fromLatin1(column.name);
        SCOPED_TRACE(module->objectName().toStdString() + ", row " + std::to_string(row) + " (" +
                     name.toStdString() + "), column " + column.name);
        const std::optional<double> copy = module->MaterialCopy(row, columnName);
        // A missing copy ends the whole check here.
        ASSERT_TRUE(copy) << "the module reads the column, says its layer keeps it, and keeps no copy of it";
        const QVariant stored = material.Value(0, columnName);
        // An empty stored value is compared only for IfEmpty Default columns, against the column's
        // whenEmpty value; other empty columns are skipped.
        if (HasNoValue(stored) && column.ifEmpty != MaterialColumn::IfEmpty::Default) continue;
        const double source = HasNoValue(stored) ? column.whenEmpty : stored.toDouble();
        // Compared as floats, so a copy kept in single precision matches: the double of 0.04f and
        // 0.04 both narrow to 0.04f.
        EXPECT_EQ(static_cast<float>(*copy), static_cast<float>(source)) << *copy << " for " << source;
      }
    }
  }
}

void ExpectComputedAsShown(const frmProject& w) {
  const auto finite = [](double v) { return std::isfinite(v); };
  const ProjectWidgets editor(*w.ctlProject1);
  ctlSSRui* frost = Frost(w);
  ctlAASHTOui* aashto = Aashto(w);
  ctlGelVRXui* protection = Protection(w);
  ctlClimate* climate = Climate(w);
  ctlObjectives* goals = Goals(w);
  ASSERT_TRUE(frost && aashto && protection && climate && goals);
  const ssrtest::SsrWidgets frostBoxes = ssrtest::Ui(*frost);
  // A module switched off holds no layer.
  for (std::int16_t row = 1; row <= ProjectWidgets::kRows; ++row) {
    const auto r = static_cast<std::size_t>(row);
    // Rows that no module holds a layer on are skipped.
    if (!frost->H(row) && !aashto->H(row) && !protection->H(row)) continue;
    SCOPED_TRACE("row " + std::to_string(row));
    // The editor's thickness, read as a float; each module's must equal it exactly.
    const float shown = editor.udnH[r]->Value().toFloat();
    if (frost->H(row)) {
      EXPECT_EQ(*frost->H(row), shown);
      EXPECT_EQ(frostBoxes.udnMVsec[r]->Value().toFloat(), frost->MVsec(row));
      // The box shows the water fraction as a percentage, 0.25 showing 25; FLOAT_EQ allows up to 4
      // ulps of rounding from the product.
      EXPECT_FLOAT_EQ(frostBoxes.udnFrEau[r]->Value().toFloat(), frost->FrEau(row) * 100.0f);
    }
    if (aashto->H(row)) {  // a material the AASHTO method takes
      EXPECT_EQ(*aashto->H(row), shown);
      if (frost->H(row)) {
        EXPECT_EQ(aashto->MVsec(row), frost->MVsec(row));
      }
    }
    if (protection->H(row)) {
      EXPECT_EQ(*protection->H(row), shown);
    }
  }
  const Clivane::ClimateData& record = *climate->CLMData();
  EXPECT_EQ(climate->nmbIGN->Value().toFloat(), record.IGN());
  if (record.IGsigma() != -99.0f) {
    EXPECT_EQ(climate->nmbIGsigma->Value().toFloat(), record.IGsigma());
  }
  EXPECT_TRUE(finite(record.IG()) && finite(record.IGN())) << record.IG();
  // The protection and AASHTO copies are checked only when present, as floats against the climate
  // record.
  if (protection->IGN()) {
    EXPECT_EQ(static_cast<float>(*protection->IGN()), record.IGN());
  }
  if (aashto->TBB()) {
    EXPECT_EQ(static_cast<float>(*aashto->TBB()), record.TBB());
  }
  const Objectives& objectives = *goals->ObjectivesData();
  if (protection->Activated()) {
    const std::optional<double> fr = protection->FR();
    // Both sides optional: no FR must meet no objective FR, and a present one must equal it once
    // narrowed to float.
    EXPECT_EQ(fr ? std::optional<float>(static_cast<float>(*fr)) : std::nullopt, objectives.FR());
    // The soil factor is that of the last layer the method takes.
    const Frimaz::GelVRX& method = *protection->GelVRXObject();
    if (method.NbLayers() > 0) {
      // Layers number from 1, so Layer(NbLayers()) is the last.
      EXPECT_EQ(method.FS(), std::optional<double>(static_cast<double>(method.Layer(method.NbLayers()).FS())));
    }
  }
  if (const Flexura::AASHTO* design = aashto->Design()) {
    EXPECT_EQ(design->ECAS(), objectives.ECAS());
    // A reliability its box holds (a single, as the design keeps it), and its normal deviate.
    if (design->R()) {
      const float r = static_cast<float>(*design->R());
      const controls::ValueRule& rule = aashto::Rule("R");
      // R narrowed to float must lie within the box's rule, bounds included.
      EXPECT_TRUE(r >= static_cast<float>(rule.min) && r <= static_cast<float>(rule.max)) << r;
      EXPECT_EQ(design->ZR(), Flexura::ReliabilityToZR(static_cast<float>(*design->R())));
    }
    // The deviation is the design's own box's (the objectives give it a start, which the
    // user may change): held to that box.
    if (design->So()) {
      EXPECT_TRUE(*design->So() >= 0.0 && *design->So() <= 1.0) << *design->So();
    }
    // Each AASHTO layer, numbered from 1, must have a finite MR, SN and W18.
    for (std::int16_t k = 1; k <= design->NbLayers(); ++k) {
      const Flexura::AASHTOLayer& layer = design->Layer(k);
      EXPECT_TRUE(finite(layer.MR()) && finite(layer.SN()) && finite(layer.W18())) << "AASHTO layer " << k;
    }
  }
  ExpectCopiesOfTheMaterials(w);
  if (!frost->Activated()) return;
  // An admissible heave that is not given leaves its box empty.
  if (frost->hadmis()) {
    EXPECT_EQ(frostBoxes.nmbhadmis->Value().toDouble(), *frost->hadmis());
  } else {
    EXPECT_EQ(frostBoxes.nmbhadmis->TextBox()->text().toStdString(), "");
  }
  // A frost depth and a heave that a soil could have.
  w.ctlProject1->ModuleFocusGive(kModuleSSR);
  const Cryomod::SSR& simulation = *frost->Simulation();
  for (std::int16_t k = 1; k <= simulation.NbLayers(); ++k)
    EXPECT_EQ(simulation.Layer(k).Temperature(), simulation.DefaultFrozenSoilsTemp()) << "frost layer " << k;
  const Cryomod::SSRData& data = frost->Simulation()->SSRDataObject();
  EXPECT_TRUE(finite(data.FrostPenetration()) && data.FrostPenetration() < 20.0) << data.FrostPenetration();
  EXPECT_TRUE(finite(data.FrostHeave()) && std::fabs(data.FrostHeave()) < 20.0) << data.FrostHeave();
  w.ctlProject1->ModuleFocusRemove(kModuleSSR);
}

}  // namespace test_support
