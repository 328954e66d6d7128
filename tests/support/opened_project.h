#pragma once
// An opened project window as the file tests look at it: its module panels, and whether
// it computes on what its windows show.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "app/panels/frost/ssr_widgets.h"
#include "clivane/climate_data.h"
#include "core/model/objectives.h"
#include "cryomod/ssr.h"
#include "cryomod/ssr_data.h"
#include "flexura/aashto.h"
#include "flexura/aashto_layer.h"
#include "panels/climate/ctl_climate.h"
#include "panels/design/ctl_aashto_ui.h"
#include "panels/design/ctl_gelvrx_ui.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "panels/objectives/ctl_objectives.h"
#include "project/ctl_project.h"
#include "shell/frm_project.h"
#include "support/project_widgets.h"

namespace test_support {

inline ctlSSRui* Frost(const frmProject& w) { return dynamic_cast<ctlSSRui*>(Widgets(w.ctlProject1).ctlSSRui1); }
inline ctlAASHTOui* Aashto(const frmProject& w) {
  return dynamic_cast<ctlAASHTOui*>(Widgets(w.ctlProject1).ctlAASHTOui1);
}
inline ctlGelVRXui* Protection(const frmProject& w) {
  return dynamic_cast<ctlGelVRXui*>(Widgets(w.ctlProject1).ctlGelVRXui1);
}
inline ctlClimate* Climate(const frmProject& w) {
  return dynamic_cast<ctlClimate*>(Widgets(w.ctlProject1).ctlClimate1);
}
inline ctlObjectives* Goals(const frmProject& w) {
  return dynamic_cast<ctlObjectives*>(Widgets(w.ctlProject1).ctlObjectives1);
}

/// The opened project computes on what its windows show: every row's thickness as the
/// layer table shows it is the one each module computes with, and so are the dry density
/// and the water content the frost panel's row shows; the climate's indices, the
/// objectives and the admissible heave are those of their boxes; and its results are
/// numbers a road could have.
inline void ExpectComputedAsShown(const frmProject& w) {
  const auto finite = [](double v) { return std::isfinite(v); };
  const ProjectWidgets editor(*w.ctlProject1);
  ctlSSRui* frost = Frost(w);
  ctlAASHTOui* aashto = Aashto(w);
  ctlGelVRXui* protection = Protection(w);
  ctlClimate* climate = Climate(w);
  ctlObjectives* goals = Goals(w);
  ASSERT_TRUE(frost && aashto && protection && climate && goals);
  const ssrtest::SsrWidgets frostBoxes = ssrtest::Ui(*frost);
  for (std::int16_t row = 1; row <= ProjectWidgets::kRows; ++row) {
    const auto r = static_cast<std::size_t>(row);
    if (!frost->H(row)) continue;
    SCOPED_TRACE("row " + std::to_string(row));
    const float shown = editor.udnH[r]->Value().toFloat();
    EXPECT_EQ(*frost->H(row), shown);
    EXPECT_EQ(frostBoxes.udnMVsec[r]->Value().toFloat(), frost->MVsec(row));
    EXPECT_FLOAT_EQ(frostBoxes.udnFrEau[r]->Value().toFloat(), frost->FrEau(row) * 100.0f);
    if (aashto->H(row)) {  // a material the AASHTO method takes
      EXPECT_EQ(*aashto->H(row), shown);
      EXPECT_EQ(aashto->MVsec(row), frost->MVsec(row));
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
  if (protection->IGN()) {
    EXPECT_EQ(static_cast<float>(*protection->IGN()), record.IGN());
  }
  if (aashto->TBB()) {
    EXPECT_EQ(static_cast<float>(*aashto->TBB()), record.TBB());
  }
  const Objectives& objectives = *goals->ObjectivesData();
  if (protection->Activated()) {
    const std::optional<double> fr = protection->FR();
    EXPECT_EQ(fr ? std::optional<float>(static_cast<float>(*fr)) : std::nullopt, objectives.FR());
  }
  if (const Flexura::AASHTO* design = aashto->Design()) {
    EXPECT_EQ(design->ECAS(), objectives.ECAS());
    // The deviation is the design's own box's (the objectives give it a start, which the
    // user may change): held to that box.
    if (design->So()) {
      EXPECT_TRUE(*design->So() >= 0.0 && *design->So() <= 1.0) << *design->So();
    }
    for (std::int16_t k = 1; k <= design->NbLayers(); ++k) {
      const Flexura::AASHTOLayer& layer = design->Layer(k);
      EXPECT_TRUE(finite(layer.MR()) && finite(layer.SN()) && finite(layer.W18())) << "AASHTO layer " << k;
    }
  }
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
