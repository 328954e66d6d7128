#pragma once
// The thickness search of the layer table: the smallest thickness of a layer that meets
// the design criteria of the modules in use. On the AASHTO tab only the AASHTO criterion
// counts; on a frost tab every active module is asked and the thickest answer wins.

#include <cstdint>
#include <functional>
#include <optional>

class AASHTOPanel;
class GelVRXPanel;
class LayerTable;
class ProjectLayer;
class SSRPanel;

class ThicknessSearch {
 public:
  /// What the search asks of the editor that holds it.
  struct Host {
    /// The module tab the editor shows.
    std::function<std::int16_t()> tab;
    /// Gives the focus to a module, as the editor does (the frost simulation only on its tab).
    std::function<void(std::int16_t)> focusModule;
    /// The search changed a thickness: the project is modified.
    std::function<void()> modified;
  };

  ThicknessSearch(LayerTable& table, AASHTOPanel* aashto, SSRPanel* ssr, GelVRXPanel* gelvrx, Host host);

  /// The search of the layer on table row `row`: its thickness becomes the answer, in the
  /// layer, the modules and the table. Errors are reported to the user.
  void AdjustThickness(std::int16_t row);

 private:
  /// The rounding step of the row's searches, or nothing when rounding is off.
  std::optional<float> RoundingStep(std::int16_t row) const;
  /// The smallest thickness that meets the AASHTO criterion, by bisection on the panel;
  /// nothing (after a beep) when even Hmax does not.
  std::optional<float> SeekThicknessAASHTO(std::int16_t row);
  float SeekThicknessSSR(std::int16_t row);
  float SeekThicknessGelVRX(std::int16_t row);
  void ModuleFocusGive(std::int16_t intTab) { host_.focusModule(intTab); }
  ProjectLayer& LayerOfRow(std::int16_t row);

  LayerTable& table_;
  AASHTOPanel* ctlAASHTOui1;
  SSRPanel* ctlSSRui1;
  GelVRXPanel* ctlGelVRXui1;
  Host host_;
};
