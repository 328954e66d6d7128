#pragma once
// The frost simulation object: a layered profile (keys 1 at the top to NbLayers(), the
// last layer semi-infinite), the options of the simulation and the results record.
//
// Recalculation is incremental: every layer edit marks the layer, every option write
// marks the simulation, and Calculate() recomputes the layers only when one changed and
// reruns the simulation only when the layers, the climate record or an option changed.
// A failure code (other than 0 and 1) is returned again by later calls until an input
// changes.
//
// Errors are base::Error with the source "Cryomod.SSR": 513 for a layer number that
// cannot be inserted, 512 for deleting a layer that does not exist, 5 for reading a
// layer that does not exist.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/keyed_store.h"
#include "cryomod/enums.h"
#include "cryomod/ssr_data.h"
#include "cryomod/ssr_layer.h"

namespace Cryomod {

namespace internal {
struct SSRAccess;
}

/// What a new layer starts from: its material and thickness, and the material's frost
/// parameters (the temperature is the simulation's frozen-soil temperature).
struct SSRLayerValues {
  std::string Material;
  SSRMaterialCodeEnum MaterialCode = smcNormal;
  float H = 0, MVsolides = 0, ks = 0, Cms = 0, MVsec = 0, FrEau = 0, Ss = 0;
  OptThermalKEnum OptKu = oknConstante, OptKf = oknConstante;
  float KappaKu = 0, KappaKf = 0, Chi = 0, Eta = 0, Vbe = 0, Ku = 0, Kf = 0, SPo = 0, aSP = 0, FS = 0;
  float SrCritical = 0, Tf = 0, Lfmin = 0, nmin = 0, nmax = 0, SPoMin = 0, SPoMax = 0, ASPMin = 0, ASPMax = 0;
  float ksMin = 0, ksMax = 0, SsMin = 0, SsMax = 0, VbeMin = 0, VbeMax = 0, MVsolidesMin = 0, MVsolidesMax = 0;
};

class SSR {
 public:
  SSR();
  ~SSR();
  SSR(const SSR&) = delete;
  SSR& operator=(const SSR&) = delete;

  /// The layer with that key; a key with no layer raises base::errInvalidArgument.
  SSRLayer& Layer(std::int16_t Key);
  const SSRLayer& Layer(std::int16_t Key) const;
  std::int16_t NbLayers() const { return nb_layers_; }
  /// Sum of H (mm) of every layer but the last, semi-infinite one; 0 below two layers.
  float HTotale() const;
  /// The results record, created on first use and kept.
  SSRData& SSRDataObject();

  // Options. Every writer marks the simulation for a new run, even with the value it
  // already holds. A numeric option refuses an infinite or undefined value with base::errInvalidArgument.
  bool AutoGradTplusInitial() const { return auto_grad_tplus_initial_; }
  void setAutoGradTplusInitial(bool value);
  bool UseIteration() const { return use_iteration_; }
  void setUseIteration(bool value);
  bool UseHeaveInZeff() const { return use_heave_in_zeff_; }
  void setUseHeaveInZeff(bool value);
  /// Also marks the layers for recalculation (the latent-heat floor depends on it).
  bool UseHeatCapacity() const { return use_heat_capacity_; }
  void setUseHeatCapacity(bool value);
  bool UseDifusivity() const { return use_difusivity_; }
  void setUseDifusivity(bool value);
  float FilterTp() const { return filter_tp_; }
  void setFilterTp(float value);
  /// Also copied into Temperature of every layer.
  float DefaultFrozenSoilsTemp() const { return default_frozen_soils_temp_; }
  void setDefaultFrozenSoilsTemp(float value);
  SSROptBottomThermalGradient optGradTplus() const { return opt_grad_tplus_; }
  void setoptGradTplus(SSROptBottomThermalGradient value);
  float GradTplusInitial() const { return grad_tplus_initial_; }
  void setGradTplusInitial(float value);
  float GradTplusFlowConst() const { return grad_tplus_flow_const_; }
  void setGradTplusFlowConst(float value);

  /// Recomputes the derived values of every layer when one changed: scrNothing,
  /// scrSuccess, scrLayersMissing, or scrLayersResultsInvalid when a layer has no usable
  /// conductivity. Errors of the formulas reach the caller.
  SSRCalcResults LayersCalculate();
  /// Layer calculation, then the simulation run when something changed. A layer value
  /// that cannot be derived (a porosity out of its range, a heat capacity beyond a single)
  /// or a run-time error of the run (a frost front driven deeper than the run can place
  /// it) is no error of Calculate: it gives scrError, and Fault() says where.
  SSRCalcResults Calculate();
  /// Why the last Calculate gave scrError through a run-time error: the layer (the one
  /// being derived, or the one the frost front was in), the quantity ("n", "Cvf" ...; ""
  /// for the run itself) and the error. None after any other result, and after a run
  /// that ran out of steps (TooManySteps).
  const std::optional<base::CalcFault>& Fault() const { return fault_; }
  /// The most steps one run makes: a step for each climate interval and for each extra
  /// step an interval needs. Each step also opens the output after it, whose number is
  /// the last one (the end of the run); outputs are numbered in 16 bits, and a count up
  /// to the last one must still end below the largest such number.
  static constexpr std::int16_t kMaxSteps = 32765;
  /// Whether the last run ended with scrError because the winter needed more than
  /// kMaxSteps steps (a record too long, or of intervals too short, for the simulation).
  bool TooManySteps() const { return too_many_steps_; }
  /// Thickness (mm) of layer `Index` for which the simulated heave equals `SoulAdmis`
  /// (m), searched between Hmin and Hmax: the least thickness tried whose heave is within
  /// it, or Hmax when even Hmax heaves more; the layer and the results are left at it. 0
  /// for the last layer or a key out of 1 .. NbLayers - 1, and 0 when a trial's run
  /// fails: the layer and the results are then left as that trial left them, so that
  /// the caller can tell why (Fault(), TooManySteps()) before it puts its own thickness
  /// back. A key with no layer raises base::errInvalidArgument.
  float SeekLayerThickness(std::int16_t Index, float SoulAdmis = 0.0f, float Hmin = 0.0f,
                           float Hmax = 0.0f);

  /// Inserts a layer under Key (1 .. NbLayers + 1), moving the layers from Key down one
  /// key. All or nothing: every value is checked before the profile changes, and a
  /// rejected value raises that property's error with the profile as it was.
  void LayerInsert(std::int16_t Key, const SSRLayerValues& Values);
  bool LayerExists(std::int16_t Key) const;
  /// Removes the layer and moves the following layers one key up; a missing key raises kErrLayerMissing.
  void LayerDelete(std::int16_t Key);

 private:
  friend struct internal::SSRAccess;

  /// After LayersCalculate failed: every layer derived on its own, one that cannot be
  /// holding the values of a new layer, so that what the layers hold is the same however
  /// the project came to it. The first layer that cannot be derived gives the fault.
  base::CalcFault LayersSettle();

  base::KeyedStore<SSRLayer> layers_;
  std::unique_ptr<SSRData> data_;

  bool layers_changed_ = false;
  bool recalc_pending_ = false;
  SSRCalcResults last_result_ = scrNothing;
  bool too_many_steps_ = false;
  SSRCalcResults last_layers_result_ = scrNothing;
  std::optional<base::CalcFault> fault_;
  std::optional<base::CalcFault> last_fault_;
  // The layer and the quantity LayersCalculate is deriving, for the fault.
  std::int16_t step_layer_ = 0;
  const char* step_quantity_ = "";
  std::int16_t nb_layers_ = 0;
  float filter_tp_ = 0.0f;
  float default_frozen_soils_temp_ = -3.0f;
  SSROptBottomThermalGradient opt_grad_tplus_ = SSRGradNordavie;
  float grad_tplus_flow_const_ = 3.0f;
  float grad_tplus_initial_ = 3.1522f;
  bool auto_grad_tplus_initial_ = true;
  bool use_iteration_ = true;
  bool use_heave_in_zeff_ = true;
  bool use_heat_capacity_ = false;
  bool use_difusivity_ = false;
};

}  // namespace Cryomod
