#pragma once
// Creation of the five panels that the project editor hosts. Each Create function makes
// the program's panel of its kind, a child of `parent`; tests install creators of their
// own with setPanelFactory.

#include <functional>

#include "project/module_panels.h"

class QWidget;

/// The program's panels.
ObjectivesPanel* CreateObjectivesPanel(QWidget* parent);
ClimatePanel* CreateClimatePanel(QWidget* parent);
AASHTOPanel* CreateAASHTOPanel(QWidget* parent);
SSRPanel* CreateSSRPanel(QWidget* parent);
GelVRXPanel* CreateGelVRXPanel(QWidget* parent);

/// One creator per panel.
struct PanelFactory {
  std::function<ObjectivesPanel*(QWidget* parent)> objectives;
  std::function<ClimatePanel*(QWidget* parent)> climate;
  std::function<AASHTOPanel*(QWidget* parent)> aashto;
  std::function<SSRPanel*(QWidget* parent)> ssr;
  std::function<GelVRXPanel*(QWidget* parent)> gelvrx;
};

/// The creators the editor uses: the installed ones, the program's Create functions for
/// every member left empty.
PanelFactory Panels();
/// Installs creators (a default-constructed factory restores the program's); returns
/// the factory installed before.
PanelFactory setPanelFactory(PanelFactory factory);
