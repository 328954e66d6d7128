#pragma once
// The frost panel's button pictures, drawn by the program: no picture files to ship.

#include <QIcon>

namespace ssr {

enum class PanelIcon {
  Parameters,  ///< the calculation view (sliders)
  Help,        ///< the help document
  DryGroup,    ///< volumetry (ρ)
  WetGroup,    ///< water in frozen soil (a drop)
  Solids,      ///< conductivity of the solids (ks)
};

QIcon MakePanelIcon(PanelIcon kind, int size = 20);

}  // namespace ssr
