#include "project/panel_factory.h"

#include "panels/climate/ctl_climate.h"
#include "panels/design/ctl_aashto_ui.h"
#include "panels/design/ctl_gelvrx_ui.h"
#include "panels/objectives/ctl_objectives.h"
#include "panels/frost/ctl_ssr_ui.h"

namespace {

PanelFactory& Installed() {
  static PanelFactory factory;
  return factory;
}

}  // namespace

ObjectivesPanel* CreateObjectivesPanel(QWidget* parent) { return new ctlObjectives(parent); }
ClimatePanel* CreateClimatePanel(QWidget* parent) { return new ctlClimate(parent); }
AASHTOPanel* CreateAASHTOPanel(QWidget* parent) { return new ctlAASHTOui(parent); }
SSRPanel* CreateSSRPanel(QWidget* parent) { return new ctlSSRui(parent); }
GelVRXPanel* CreateGelVRXPanel(QWidget* parent) { return new ctlGelVRXui(parent); }

PanelFactory Panels() {
  PanelFactory f = Installed();
  if (!f.objectives) f.objectives = &CreateObjectivesPanel;
  if (!f.climate) f.climate = &CreateClimatePanel;
  if (!f.aashto) f.aashto = &CreateAASHTOPanel;
  if (!f.ssr) f.ssr = &CreateSSRPanel;
  if (!f.gelvrx) f.gelvrx = &CreateGelVRXPanel;
  return f;
}

PanelFactory setPanelFactory(PanelFactory factory) {
  PanelFactory previous = std::move(Installed());
  Installed() = std::move(factory);
  return previous;
}
