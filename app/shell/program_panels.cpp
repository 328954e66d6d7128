#include "shell/program_panels.h"

#include "panels/climate/ctl_climate.h"
#include "panels/design/ctl_aashto_ui.h"
#include "panels/design/ctl_gelvrx_ui.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "panels/objectives/ctl_objectives.h"

ObjectivesPanel* CreateObjectivesPanel(QWidget* parent) { return new ctlObjectives(parent); }
ClimatePanel* CreateClimatePanel(QWidget* parent) { return new ctlClimate(parent); }
AASHTOPanel* CreateAASHTOPanel(QWidget* parent) { return new ctlAASHTOui(parent); }
SSRPanel* CreateSSRPanel(QWidget* parent) { return new ctlSSRui(parent); }
GelVRXPanel* CreateGelVRXPanel(QWidget* parent) { return new ctlGelVRXui(parent); }

PanelFactory ProgramPanels() {
  PanelFactory f;
  f.objectives = &CreateObjectivesPanel;
  f.climate = &CreateClimatePanel;
  f.aashto = &CreateAASHTOPanel;
  f.ssr = &CreateSSRPanel;
  f.gelvrx = &CreateGelVRXPanel;
  return f;
}

void UseProgramPanels() { setProgramPanels(ProgramPanels()); }
