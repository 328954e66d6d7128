#pragma once
// The program's own panels, made for the project editor: the one place that knows the
// five concrete panels.

#include "project/panel_factory.h"

class QWidget;

ObjectivesPanel* CreateObjectivesPanel(QWidget* parent);
ClimatePanel* CreateClimatePanel(QWidget* parent);
AASHTOPanel* CreateAASHTOPanel(QWidget* parent);
SSRPanel* CreateSSRPanel(QWidget* parent);
GelVRXPanel* CreateGelVRXPanel(QWidget* parent);

/// The five creators above.
PanelFactory ProgramPanels();
/// Gives the editor the program's panels (setProgramPanels with ProgramPanels()).
void UseProgramPanels();
