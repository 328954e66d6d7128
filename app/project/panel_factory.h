#pragma once
// Creation of the five panels that the project editor hosts. The editor knows the panels
// only through their contract (module_panels.h): the windows that assemble the program give
// it the creators of the program's own panels (setProgramPanels); tests install creators of
// their own with setPanelFactory.

#include <functional>

#include "project/module_panels.h"

class QWidget;

/// One creator per panel.
struct PanelFactory {
  std::function<ObjectivesPanel*(QWidget* parent)> objectives;
  std::function<ClimatePanel*(QWidget* parent)> climate;
  std::function<AASHTOPanel*(QWidget* parent)> aashto;
  std::function<SSRPanel*(QWidget* parent)> ssr;
  std::function<GelVRXPanel*(QWidget* parent)> gelvrx;
};

/// The creators the editor uses: the installed ones, the program's for every member left
/// empty. A member stays empty only when neither was given.
PanelFactory Panels();
/// Installs creators (a default-constructed factory restores the program's); returns
/// the factory installed before.
PanelFactory setPanelFactory(PanelFactory factory);
/// The creators of the program's own panels, given once by the windows that assemble the
/// program, before the first editor is made.
void setProgramPanels(PanelFactory factory);
