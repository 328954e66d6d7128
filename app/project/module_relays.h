#pragma once
// The relays between the panels of the project editor: what a change in one panel tells
// the others. The objectives give the design parameters, traffic, frost index and
// admissible heave; the climate its record and its design freezing index; the frost
// simulation the dry density and water content of a layer.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace Clivane {
class ClimateData;
}
class AASHTOPanel;
class ClimatePanel;
class GelVRXPanel;
class LayerTable;
class Objectives;
class ObjectivesPanel;
class SSRPanel;

class ModuleRelays : public QObject {
  Q_OBJECT

 public:
  /// Listens to the signals of the five panels. `showHROAlert` shows or hides the notice of
  /// a required rutting-resistant surfacing.
  ModuleRelays(ObjectivesPanel* objectives, ClimatePanel* climate, AASHTOPanel* aashto, SSRPanel* ssr,
               GelVRXPanel* gelvrx, LayerTable& table, std::function<void(bool)> showHROAlert);

  /// Pushes the objectives, the climate and the layers into module `index`, just switched
  /// on.
  void SynchroniseModule(std::int16_t index);
  /// The objectives' design traffic into the AASHTO design, which takes no other.
  void PassTrafficOn();
  /// The climate's asphalt temperature into the AASHTO module, which has no box of its own
  /// for it: the module's copy is the climate's.
  void PassTemperatureOn();

 private:
  /// Half the life span, truncated toward zero, becomes the climate's design period.
  void SetDefaultPeriod(const Objectives* objectives);
  /// SetDefaultPeriod, then the climate record handed on again when the new period changed
  /// it (its design index, surface index or series).
  void SetDefaultPeriodAndPassClimateOn(const Objectives* objectives);
  void PassClimateOn(const std::shared_ptr<const Clivane::ClimateData>& clm);

  void OnCLMDataChange();
  void OnCLMDataLoad();
  void OnTBBChange();
  void OnECASChange();
  void OnObjectivesChange();
  void OnMVsecChange(std::int16_t row);
  void OnFrEauChange(std::int16_t row);
  /// The frost simulation's MVsec or FrEau of a row into the layer and the AASHTO panel.
  void RelayLayerValue(std::int16_t row, bool dryDensity);

  ObjectivesPanel* ctlObjectives1;
  ClimatePanel* ctlClimate1;
  AASHTOPanel* ctlAASHTOui1;
  SSRPanel* ctlSSRui1;
  GelVRXPanel* ctlGelVRXui1;
  LayerTable& table_;
  std::function<void(bool)> showHROAlert_;
};
