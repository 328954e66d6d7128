#pragma once
// Frost-protection design by the freezing-index chart method: the total thickness the
// layers above the subgrade soil must reach, checked against the layers given, and the
// transition depth.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/keyed_store.h"
#include "base/thickness_search.h"
#include "frimaz/errors.h"
#include "frimaz/gelvrx_layer.h"

namespace Frimaz {

enum GelVRXCalcResults : std::int32_t {
  gcrError = -1,
  gcrNothing = 0,
  gcrSuccess = 1,
  gcrDataMissing = 2,
  gcrMethodNotApplicable = 3,
};

class GelVRX {
 public:
  GelVRX();
  ~GelVRX();
  GelVRX(const GelVRX&) = delete;
  GelVRX& operator=(const GelVRX&) = delete;

  /// The layer under `key` (1 = top, NbLayers = subgrade soil); a missing key raises base::errInvalidArgument.
  GelVRXLayer& Layer(std::int16_t key);
  const GelVRXLayer& Layer(std::int16_t key) const;
  std::int16_t NbLayers() const noexcept { return nb_layers_; }

  /// No layer has a liquidity index of 0.9 or more (Calculate replaces the value).
  bool ILfaible() const noexcept { return il_faible_; }
  void setILfaible(bool value) noexcept;
  /// The subgrade soil is homogeneous.
  bool SolHomogene() const noexcept { return sol_homogene_; }
  void setSolHomogene(bool value) noexcept;
  /// Apply the protection factor FP.
  bool chkFP() const noexcept { return chk_fp_; }
  void setchkFP(bool value) noexcept;
  /// Protection factor: empty, or 0 <= v <= 1, else kErrInvalidProtectionFactor. Here and below a value
  /// that is not finite is outside every range.
  std::optional<double> FP() const noexcept { return fp_; }
  void setFP(std::optional<double> value);
  /// Road-type factor: empty, or v >= 0, else kErrInvalidRoadTypeFactor.
  std::optional<double> FR() const noexcept { return fr_; }
  void setFR(std::optional<double> value);
  /// Soil factor of the subgrade: empty, or v >= 0, else kErrInvalidSoilFactor. Also taken from the
  /// bottom layer whenever that layer's material changes.
  std::optional<double> FS() const noexcept { return fs_; }
  void setFS(std::optional<double> value);

  /// Base thickness from the freezing index (mm).
  float HBase() const noexcept { return h_base_; }
  /// Required total thickness above the soil (mm).
  float HRequise() const noexcept { return h_requise_; }
  /// Total thickness of the layers above the soil (mm).
  float HTotale() const noexcept { return h_totale_; }
  /// Transition depth (m).
  float HTransit() const noexcept { return h_transit_; }
  /// HTotale >= HRequise, as of the last successful calculation.
  bool HTotaleValide() const noexcept { return h_totale_valide_; }

  /// Normal freezing index (degree-days): empty, or v > 0, else kErrInvalidFreezingIndex.
  std::optional<double> IGN() const noexcept { return ign_; }
  void setIGN(std::optional<double> value);
  /// Reference freezing index; empty while IGN is empty.
  std::optional<double> IGR() const noexcept;
  /// 0: base thickness from IGN; 1: from IGR; anything else raises kErrInvalidIndexSelector.
  std::int16_t OptIG() const noexcept { return opt_ig_; }
  void setOptIG(std::int16_t value);

  /// True when a layer, the soil included, has a liquidity index of 0.9 or more.
  bool HasILfort() const;
  /// Recomputes what changed since the last call. gcrMethodNotApplicable when a layer
  /// above the soil has a soil factor or a layer has a high liquidity index (changes made
  /// meanwhile stay pending); gcrDataMissing when IGN, FP, FR or FS is empty or there are
  /// fewer than two layers; gcrSuccess when something was recomputed; gcrNothing when
  /// nothing changed since the last success; gcrError when a formula could not be computed
  /// (a total thickness beyond a single, a factor the formulas cannot carry), which
  /// Fault() then names. Changes stay pending: the next call tries again.
  GelVRXCalcResults Calculate();
  /// Why the last Calculate gave gcrError: the layer (0 for the design's parameters), the
  /// quantity ("HTotale", "HRequise" ...) and the error. None after any other result.
  const std::optional<base::CalcFault>& Fault() const noexcept { return fault_; }
  /// The thickness (mm) of layer `key` that brings the total to the required thickness,
  /// the other layers as they are, as of the last calculation: H + HRequise - HTotale,
  /// a single. A missing key raises 5.
  float RequiredLayerThickness(std::int16_t key) const;
  /// True when a layer above the bottom one has a soil factor above 0.
  bool FSExistsOverSoil() const;
  /// Inserts a layer under `key`, pushing that key and the following ones up by one.
  /// `key` must be 1 to NbLayers + 1, else kErrInvalidLayerIndex. A rejected FS, H or IL raises the
  /// layer's error and inserts nothing.
  void LayerInsert(std::int16_t key, std::string_view material, float h, float fs, float il);
  bool LayerExists(std::int16_t key) const noexcept { return layers_.Exists(key); }
  /// Removes a layer and closes the gap; a missing key raises kErrLayerMissing.
  void LayerDelete(std::int16_t key);

 private:
  void RenumberLayers() noexcept;
  void RefreshSoilFactor();
  GelVRXCalcResults TotalThickness();
  GelVRXCalcResults CalculateSteps();

  bool params_changed_ = false;
  bool layers_changed_ = false;
  GelVRXCalcResults param_result_ = gcrNothing;
  GelVRXCalcResults layer_result_ = gcrNothing;
  std::string soil_material_;
  std::int16_t nb_layers_ = 0;
  bool il_faible_ = true;
  bool sol_homogene_ = true;
  bool chk_fp_ = false;
  std::optional<double> fp_ = 0.85;
  std::optional<double> fr_;
  std::optional<double> fs_;
  float h_base_ = 0.0f;
  float h_requise_ = 0.0f;
  float h_transit_ = 0.0f;
  float h_totale_ = 0.0f;
  bool h_totale_valide_ = false;
  std::optional<double> ign_;
  float igr_ = 0.0f;
  std::int16_t opt_ig_ = 0;
  base::KeyedStore<GelVRXLayer> layers_;
  std::optional<base::CalcFault> fault_;
  // Where the calculation stands, for the fault: the layer and the quantity.
  std::int16_t step_layer_ = 0;
  const char* step_quantity_ = "";
};

/// The thickness (mm) of layer `key` the search gives: the required layer thickness held
/// within Hmin and Hmax, rounded up to the step `H_ar` (a zero step raises 11), and held
/// at Hmax; not found (Hmax given) when the requirement is above Hmax. Meant after a
/// successful calculation.
base::ThicknessAnswer SeekRequiredThickness(const GelVRX& design, std::int16_t key, float Hmin, float Hmax,
                                            float H_ar);

}  // namespace Frimaz
