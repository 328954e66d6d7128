#include "project/panel_factory.h"

namespace {

PanelFactory& Installed() {
  static PanelFactory factory;
  return factory;
}

PanelFactory& Program() {
  static PanelFactory factory;
  return factory;
}

}  // namespace

PanelFactory Panels() {
  PanelFactory f = Installed();
  const PanelFactory& program = Program();
  if (!f.objectives) f.objectives = program.objectives;
  if (!f.climate) f.climate = program.climate;
  if (!f.aashto) f.aashto = program.aashto;
  if (!f.ssr) f.ssr = program.ssr;
  if (!f.gelvrx) f.gelvrx = program.gelvrx;
  return f;
}

PanelFactory setPanelFactory(PanelFactory factory) {
  PanelFactory previous = std::move(Installed());
  Installed() = std::move(factory);
  return previous;
}

void setProgramPanels(PanelFactory factory) { Program() = std::move(factory); }
