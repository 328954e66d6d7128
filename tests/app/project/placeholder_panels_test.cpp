// The stand-in panels: a project file read and saved meanwhile keeps the sections of the
// modules that are not built yet.

#include <QDomDocument>

#include <gtest/gtest.h>

#include <typeinfo>

#include "project/panel_factory.h"
#include "project/placeholder_panels.h"
#include "shell/program_panels.h"

namespace {

QDomDocument Section(const QString& xml) {
  QDomDocument doc;
  EXPECT_TRUE(doc.setContent(xml));
  return doc;
}

const QString kGel1994 = QStringLiteral(
    "<Gel1994><FR>1.5</FR><Couches NbCH=\"2\"><CH1 FS=\"0.8\"/><CH2 FS=\"1\"/></Couches></Gel1994>");

TEST(PlaceholderPanelsTest, ASectionReadIsWrittenBackUnchanged) {
  PlaceholderGelVRXPanel module(nullptr);
  PlaceholderClimatePanel climate(nullptr);
  PlaceholderObjectivesPanel objectives(nullptr);
  const QString climat = QStringLiteral("<Climat><Station>Québec &amp; environs</Station></Climat>");
  const QString objectifs = QStringLiteral("<Objectifs><OutilECAS Actif=\"True\"/></Objectifs>");

  module.setActivated(true);
  QDomDocument read = Section(kGel1994);
  ASSERT_TRUE(module.XMLLoad(read, "1.0"));
  ASSERT_TRUE(climate.XMLLoad(Section(climat), "1.0"));
  ASSERT_TRUE(objectives.XMLLoad(nullptr, 1, Section(objectifs), "1.0"));
  // The caller may move the element it was given into its own document.
  read.documentElement().setAttribute("Change", "1");

  const auto saved = module.XMLSave();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->toString(-1), Section(kGel1994).toString(-1));
  // A second save gives the same section: the caller owns what it receives.
  saved->documentElement().removeChild(saved->documentElement().firstChild());
  EXPECT_EQ(module.XMLSave()->toString(-1), Section(kGel1994).toString(-1));
  EXPECT_EQ(climate.XMLSave()->toString(-1), Section(climat).toString(-1));
  EXPECT_EQ(objectives.XMLSave()->toString(-1), Section(objectifs).toString(-1));
}

TEST(PlaceholderPanelsTest, WhatIsNotSaved) {
  PlaceholderGelVRXPanel module(nullptr);
  PlaceholderObjectivesPanel objectives(nullptr);

  // Nothing read: nothing to write, activated or not.
  EXPECT_FALSE(module.XMLSave());
  module.setActivated(true);
  EXPECT_FALSE(module.XMLSave());
  EXPECT_FALSE(objectives.XMLSave());

  // Only the file version 1.0 is read.
  EXPECT_FALSE(module.XMLLoad(Section(kGel1994), "1.1"));
  EXPECT_FALSE(module.XMLSave());

  // A module switched off has no section; switched on again it starts afresh.
  ASSERT_TRUE(module.XMLLoad(Section(kGel1994), "1.0"));
  module.setActivated(false);
  EXPECT_FALSE(module.XMLSave());
  module.setActivated(true);
  EXPECT_FALSE(module.XMLSave());

  // A new project forgets the objectives read before.
  ASSERT_TRUE(objectives.XMLLoad(nullptr, 1, Section("<Objectifs/>"), "1.0"));
  EXPECT_TRUE(objectives.ProjectNew(nullptr, 1));
  EXPECT_FALSE(objectives.XMLSave());
  EXPECT_EQ(objectives.ObjectivesData(), nullptr);
}

TEST(PlaceholderPanelsTest, ModulesKeepTheLayersTheyReceiveWhileActivated) {
  PlaceholderSSRPanel ssr(nullptr);
  core::RowSet rs({"Cle", "Materiau"});
  rs.AppendRow({"MG-20", "Granulat MG-20"});

  ssr.LayerAdd(2, rs, {150.0f, 0.35f, 2.2f, 0.05f});
  EXPECT_EQ(ssr.LayerOfRow(2), nullptr) << "not activated";

  ssr.setActivated(true);
  ssr.LayerAdd(2, rs, {150.0f, 0.35f, 2.2f, 0.05f});
  ssr.setH(2, 175.0f);
  ssr.setMVsec(2, 2.1f);
  ASSERT_NE(ssr.LayerOfRow(2), nullptr);
  EXPECT_EQ(ssr.LayerOfRow(2)->material, "MG-20");
  EXPECT_EQ(ssr.LayerOfRow(2)->values.H, 175.0f);
  EXPECT_EQ(ssr.MVsec(2), 2.1f);
  EXPECT_EQ(ssr.FrEau(2), 0.05f);

  ssr.setH(3, 10.0f);  // a row without a layer
  EXPECT_EQ(ssr.LayerOfRow(3), nullptr);
  ssr.LayerDelete(2);
  EXPECT_EQ(ssr.LayerOfRow(2), nullptr);
  EXPECT_EQ(ssr.MVsec(2), 0.0f);
}

TEST(PanelFactoryTest, InstalledCreatorsReplaceTheProgramsAndAreRestored) {
  PanelFactory mine;
  int made = 0;
  mine.ssr = [&made](QWidget* parent) -> SSRPanel* {
    ++made;
    return new PlaceholderSSRPanel(parent);
  };
  UseProgramPanels();
  const PanelFactory before = setPanelFactory(mine);
  QWidget host;
  Panels().ssr(&host);
  EXPECT_EQ(made, 1);
  // A creator left empty gives the program's panel of its kind.
  AASHTOPanel* program = CreateAASHTOPanel(&host);
  AASHTOPanel* made_by_default = Panels().aashto(&host);
  EXPECT_EQ(typeid(*made_by_default), typeid(*program)) << "the program's panel";
  setPanelFactory(before);
  Panels().ssr(&host);
  EXPECT_EQ(made, 1);
}

}  // namespace
