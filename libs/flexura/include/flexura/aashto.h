#pragma once
// AASHTO-1993 design of a flexible pavement: the design inputs, the layer stack, and on
// Calculate each layer's resilient modulus, layer coefficient, structural number,
// allowable traffic W18 on the layer below and whether it covers the design traffic.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/error.h"
#include "flexura/aashto_layer.h"
#include "flexura/errors.h"

namespace Flexura {

enum AASHTOCalcResults : std::int32_t {
  acrError = -1,
  acrNothing = 0,
  acrSuccess = 1,
  acrDataMissing = 2,
};

/// The design object ("Flexura.AASHTO"). Inputs may be set in any order; Calculate
/// recomputes what the changes invalidate. Range errors (flexura/errors.h):
/// kErrInvalidParameter (source "Flexura") for the design inputs, kErrInvalidLayerNumber
/// and kErrLayerDoesNotExist (source "Flexura.AASHTO") for layer keys,
/// kErrInvalidMaterialParameter (source "Flexura") for layer values. An infinite or
/// undefined input is refused: with kErrInvalidParameter by the inputs that have a range,
/// with base::errInvalidArgument (source "Flexura") by those that take any number.
/// A run-time error of the formulas (an overflow of a single, a logarithm of a value out
/// of its domain) is no error of Calculate: it gives acrError, and Fault() says where. A
/// modulus or an allowable traffic that no single holds is such an overflow: no result is
/// ever beyond the largest single.
class AASHTO {
 public:
  AASHTO();
  AASHTO& operator=(const AASHTO&) = delete;

  /// The layer stored under `Key`; a missing key raises base::errInvalidArgument.
  AASHTOLayer& Layer(std::int16_t Key);
  const AASHTOLayer& Layer(std::int16_t Key) const;
  std::int16_t NbLayers() const noexcept { return NbLayers_; }

  /// True: moduli by the stress analysis by equivalent thicknesses.
  bool UseMEE() const noexcept { return UseMEE_; }
  void setUseMEE(bool value);
  /// Design life in years.
  float LifeSpan() const noexcept { return LifeSpan_; }
  void setLifeSpan(float value);
  /// Thickness (mm) of the asphalt finishing course laid later; 0 without staged
  /// construction.
  float ParachevementHBB() const noexcept { return ParachevementHBB_; }
  void setParachevementHBB(float value);
  /// Years of traffic carried before the finishing course is laid.
  float ParachevementAnnees() const noexcept { return ParachevementAnnees_; }
  void setParachevementAnnees(float value);
  /// Reduction factor of W18 for staged construction; every W18 computation sets it.
  float FW18() const noexcept { return FW18_; }
  void setFW18(float value);

  /// Serviceability loss: empty, or 0 < v ≤ 5.
  std::optional<double> DPSI() const noexcept { return DPSI_; }
  void setDPSI(std::optional<double> value);
  /// Speed (km/h), only stored: empty, or 25 ≤ v ≤ 100.
  std::optional<double> Vitesse() const noexcept { return Vitesse_; }
  void setVitesse(std::optional<double> value);
  /// Design traffic (ESAL), kept in double precision: empty, or v ≥ 0.
  std::optional<double> ECAS() const noexcept { return ECAS_; }
  void setECAS(std::optional<double> value);
  /// Reliability as a fraction: empty, or 0.5 ≤ v < 1; sets ZR.
  std::optional<double> R() const noexcept { return R_; }
  void setR(std::optional<double> value);
  /// Overall standard deviation: empty, or v ≥ 0.
  std::optional<double> So() const noexcept { return So_; }
  void setSo(std::optional<double> value);
  /// Asphalt design temperature (°C); empty stores 20.5.
  std::optional<double> TBB() const noexcept { return TBB_; }
  void setTBB(std::optional<double> value);
  /// Standard normal deviate of R; 0 while R is empty.
  float ZR() const noexcept { return R_ ? ZR_ : 0.0f; }

  AASHTOCalcResults Calculate();
  /// Why the last Calculate gave acrError through a run-time error of a formula: the layer,
  /// the quantity ("MR", "a", "SN", "W18") and the error. None after any other result (a
  /// stress analysis that does not converge has no fault to name).
  const std::optional<base::CalcFault>& Fault() const noexcept { return Fault_; }
  /// What Calculate needs besides the serviceability loss, the reliability and the
  /// deviation: a design traffic above 0, and a structure the method takes (at least
  /// two layers, none disabled, a flexible surfacing on top). Without them it gives
  /// acrDataMissing.
  bool HasDesignTraffic() const noexcept;
  bool StructureCalculable() const;

  /// A design with the same inputs, layers and pending changes, whose calculations leave
  /// this one as it is (a trial of other values).
  std::unique_ptr<AASHTO> Copy() const;

  /// Inserts a layer under `Key` (1 to NbLayers + 1), pushing that key and the following
  /// ones down by one. Every value is checked before the stack changes: a refused value
  /// raises its error and inserts nothing.
  void LayerInsert(std::int16_t Key, const std::string& Material, float aMax, float aMin,
                   float Cvalue, float FMR, float H, float FAS, float K0, float K1,
                   float K2, float K3, float K4, float Ka, float Kb, float m,
                   MRModeleEnum Modele, double MRMax, double MRMin, float Poisson,
                   float MVsec, float FrEau, float PrEffect, float Rcp,
                   FlexuraMaterialCodeEnum MaterialCode);
  bool LayerExists(std::int16_t Key) const noexcept;
  /// Removes the layer and closes the gap in the keys; a missing key raises kErrLayerDoesNotExist.
  void LayerDelete(std::int16_t Key);

 private:
  /// Copies every member below, the layers as copies: a new member joins it.
  AASHTO(const AASHTO& other);
  AASHTOCalcResults UpdateLayers();
  void CalcNoMEE();
  bool CalcMEE();
  void CalcW18();
  void CheckW18();
  void Renumber();
  void Step(std::int16_t layer, const char* quantity) noexcept {
    StepLayer_ = layer;
    StepQuantity_ = quantity;
  }

  bool LayersChanged_ = false;
  bool W18Changed_ = false;
  AASHTOCalcResults LastLayerResult_ = acrNothing;
  std::int16_t NbLayers_ = 0;
  bool UseMEE_ = false;
  float LifeSpan_ = 30;
  float ParachevementHBB_ = 0;
  float ParachevementAnnees_ = 1;
  float FW18_ = 1;
  std::optional<double> DPSI_ = 1.75;
  std::optional<double> R_;
  std::optional<double> So_;
  std::optional<double> TBB_ = 20.5;
  float ZR_ = 0;
  std::optional<double> Vitesse_;
  std::optional<double> ECAS_;
  AASHTOLayers Layers_;
  // Where the pass stands, for the fault: the layer and the quantity being computed.
  std::int16_t StepLayer_ = 0;
  const char* StepQuantity_ = "";
  std::optional<base::CalcFault> Fault_;
};

}  // namespace Flexura
