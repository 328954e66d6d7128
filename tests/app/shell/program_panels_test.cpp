// The panel factory: creators a test installs replace the program's panels, a creator left
// empty still gives the program's own, and the previous factory comes back when restored.

#include <gtest/gtest.h>

#include <typeinfo>

#include "app/project/recording_panels.h"
#include "project/panel_factory.h"
#include "shell/program_panels.h"

namespace {

TEST(PanelFactoryTest, InstalledCreatorsReplaceTheProgramsAndAreRestored) {
  fakes::CallLog log;
  PanelFactory mine;
  int made = 0;
  mine.ssr = [&made, &log](QWidget* parent) -> SSRPanel* {
    ++made;
    return new fakes::SSR(parent, log);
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
