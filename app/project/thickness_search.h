#pragma once
// The thickness search of the layer table: the smallest thickness of a layer that meets
// the design criteria of the modules in use. On the AASHTO tab only the AASHTO criterion
// counts; on a frost tab every active module is asked and the thickest answer wins.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class AASHTOPanel;
class GelVRXPanel;
class LayerTable;
class ProjectLayer;
class SSRPanel;
struct SoughtThickness;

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
  /// layer, the modules and the table. A criterion that no thickness within the layer's
  /// limits meets, or that counts but could not be calculated, beeps and is named at the
  /// row's thickness box, and the layer keeps at least its thickness; a search that no
  /// criterion could judge keeps it. Errors are reported to the user.
  void AdjustThickness(std::int16_t row);

 private:
  /// What the search tells of one criterion at the thickness box.
  struct Finding {
    enum Criterion { kW18, kHeave, kFrostProtection } criterion;
    enum Kind {
      /// Judged, but not met even at `at` (mm), the layer's maximum.
      kNotMet,
      /// A criterion that counts could not judge the layer, for the reasons `whyNot`.
      kNotCalculated,
      /// The criterion is not asked of the layer, for the reasons `whyNot`.
      kNotAsked,
    } kind;
    float at;
    QStringList whyNot;
  };

  /// The rounding step of the row's searches, or nothing when rounding is off.
  std::optional<float> RoundingStep(std::int16_t row) const;
  /// The smallest thickness that meets the AASHTO criterion, by bisection on the panel.
  /// When even Hmax does not meet it, or the panel could not calculate it, the layer's
  /// current thickness, which then stays; 0 when the criterion is not asked.
  float SeekThicknessAASHTO(std::int16_t row);
  /// The frost modules' answers (the layer's maximum, kept as a finding, when not met);
  /// the layer's current thickness when the module could not calculate its criterion; 0
  /// when the criterion is not asked.
  float SeekThicknessSSR(std::int16_t row);
  float SeekThicknessGelVRX(std::int16_t row);
  /// Keeps what a module's answer tells and gives the thickness the layer needs for it:
  /// at least `current` for a criterion not calculated, 0 for one not asked.
  float Answer(const SoughtThickness& answer, Finding::Criterion criterion, float current);
  /// Whether the findings are told: a criterion out of reach or not calculated, or a
  /// search that nothing could judge. A criterion not asked beside one that judged is not.
  bool Told() const;
  /// The findings named, and the thickness the layer keeps.
  static QString Reason(const std::vector<Finding>& findings, float kept);
  void ModuleFocusGive(std::int16_t intTab) { host_.focusModule(intTab); }
  ProjectLayer& LayerOfRow(std::int16_t row);

  LayerTable& table_;
  AASHTOPanel* ctlAASHTOui1;
  SSRPanel* ctlSSRui1;
  GelVRXPanel* ctlGelVRXui1;
  Host host_;
  /// What the criteria of the search under way told.
  std::vector<Finding> findings_;
  /// Whether a criterion of the search under way judged the layer.
  bool judged_ = false;
};
