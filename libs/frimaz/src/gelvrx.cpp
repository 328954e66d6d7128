/*
 * Holds the frost design's parameters and a stack of layers keyed 1..NbLayers, whose last layer is
 * the subgrade soil. Setters check their value, store it at single precision and flag
 * params_changed_. Inserting or deleting a layer renumbers the keys, flags layers_changed_ and
 * takes the soil factor from the bottom layer. Calculate turns any base::Error raised in
 * CalculateSteps into a fault naming the layer and quantity reached. CalculateSteps recomputes
 * only the part whose flags changed and keeps each part's result until a success is reported.
 */
#include "frimaz/gelvrx.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "base/error.h"
#include "base/rounding.h"
#include "frimaz/errors.h"
#include "frost_tables.h"
#include "base/text.h"

namespace Frimaz {

namespace {

constexpr const char* kSource = "Frimaz.GelVRX";

// A liquidity index from 0.9 up rules the method out; compared as the single it is stored as.
constexpr float kHighLiquidityIndex = 0.9f;

// Rounds through a single so the stored double equals what the formulas use; 0.85 becomes
// 0.85000002384….
std::optional<double> StoredSingle(std::optional<double> value) {
  if (!value) return std::nullopt;
  return static_cast<double>(base::CSng(*value));
}

// The caller must have checked that the optional holds a value.
float Single(const std::optional<double>& value) { return static_cast<float>(*value); }

}  // namespace

GelVRX::GelVRX() : layers_(kSource) {}

GelVRX::~GelVRX() = default;

GelVRXLayer& GelVRX::Layer(std::int16_t key) { return layers_.Item(key); }

const GelVRXLayer& GelVRX::Layer(std::int16_t key) const { return layers_.Item(key); }

void GelVRX::setILfaible(bool value) noexcept {
  il_faible_ = value;
  // Any setter call marks the parameters changed, even when the value is unchanged.
  params_changed_ = true;
}

void GelVRX::setSolHomogene(bool value) noexcept {
  sol_homogene_ = value;
  params_changed_ = true;
}

void GelVRX::setchkFP(bool value) noexcept {
  chk_fp_ = value;
  params_changed_ = true;
}

void GelVRX::setFP(std::optional<double> value) {
  // An empty value is accepted and clears the factor. The negated test also rejects NaN and
  // infinities.
  if (value && !(std::isfinite(*value) && *value >= 0.0 && *value <= 1.0)) {
    base::RaiseComponent(kErrInvalidProtectionFactor, kSource, "Invalid Protection Factor: FP");
  }
  fp_ = StoredSingle(value);
  params_changed_ = true;
}

void GelVRX::setFR(std::optional<double> value) {
  if (value && !(std::isfinite(*value) && *value >= 0.0)) {
    base::RaiseComponent(kErrInvalidRoadTypeFactor, kSource, "Invalid Road Type Factor: FR");
  }
  fr_ = StoredSingle(value);
  params_changed_ = true;
}

void GelVRX::setFS(std::optional<double> value) {
  if (value && !(std::isfinite(*value) && *value >= 0.0)) {
    base::RaiseComponent(kErrInvalidSoilFactor, kSource, "Invalid Soil Factor: FS");
  }
  fs_ = StoredSingle(value);
  params_changed_ = true;
}

void GelVRX::setIGN(std::optional<double> value) {
  if (value && !(std::isfinite(*value) && *value > 0.0)) {
    base::RaiseComponent(kErrInvalidFreezingIndex, kSource, "Invalid Freezing Index");
  }
  ign_ = StoredSingle(value);
  params_changed_ = true;
}

std::optional<double> GelVRX::IGR() const noexcept {
  if (!ign_) return std::nullopt;
  // igr_ is refreshed only when Calculate recomputes the parameters, so it can lag behind IGN
  // until then.
  return static_cast<double>(igr_);
}

void GelVRX::setOptIG(std::int16_t value) {
  if (value != 0 && value != 1) {
    base::RaiseComponent(kErrInvalidIndexSelector, kSource, "Invalid Freezing Index Selector");
  }
  opt_ig_ = value;
  params_changed_ = true;
}

float GelVRX::RequiredLayerThickness(std::int16_t key) const {
  // For example, HRequise 900, HTotale 750 and a layer H of 200 give 350. A surplus shrinks the
  // layer instead.
  const double shortfall = static_cast<double>(h_requise_) - static_cast<double>(h_totale_);
  return base::CSng(static_cast<double>(Layer(key).H()) + shortfall);
}

base::ThicknessAnswer SeekRequiredThickness(const GelVRX& design, std::int16_t key, float Hmin, float Hmax,
                                            float H_ar) {
  base::ThicknessSearch search;
  search.min = Hmin;
  search.max = Hmax;
  search.step = H_ar;
  search.rounding = base::ThicknessRounding::RoundUp;
  return base::ThicknessForRequirement(design.RequiredLayerThickness(key), search);
}

bool GelVRX::HasILfort() const {
  for (const auto& layer : layers_) {
    if (layer->IL() >= kHighLiquidityIndex) return true;
  }
  return false;
}

bool GelVRX::FSExistsOverSoil() const {
  // Keys 1 to Count−1 skip the bottom soil layer, relying on the keys having no gaps.
  for (int key = 1; key < layers_.Count(); ++key) {
    if (layers_.Item(key).FS() > 0.0f) return true;
  }
  return false;
}

GelVRXCalcResults GelVRX::TotalThickness() {
  // Reset first so that a stack of fewer than two layers reports a total of 0.
  h_totale_ = 0.0f;
  if (layers_.Count() < 2) return gcrDataMissing;
  step_quantity_ = "HTotale";
  for (int key = 1; key < layers_.Count(); ++key) {
    // Records the layer being added, so that an overflow in CSng is reported against it.
    step_layer_ = static_cast<std::int16_t>(key);
    h_totale_ = base::CSng(static_cast<double>(h_totale_) +
                           static_cast<double>(layers_.Item(key).H()));
  }
  return gcrSuccess;
}

GelVRXCalcResults GelVRX::Calculate() {
  // Cleared so that Fault describes only this call.
  fault_.reset();
  step_layer_ = 0;
  step_quantity_ = "";
  try {
    return CalculateSteps();
  } catch (const base::Error& e) {
    fault_ = base::CalcFault{step_layer_, step_quantity_, e.Number(), e.Description()};
    return gcrError;
  }
}

GelVRXCalcResults GelVRX::CalculateSteps() {
  // Overwrites any value given through setILfaible.
  il_faible_ = !HasILfort();
  // This returns before any flag is cleared, which is what keeps the changes pending.
  if (FSExistsOverSoil() || !il_faible_) {
    // Nothing is computed, and changes made meanwhile stay pending: once the stack is
    // admissible again they are taken into account.
    return gcrMethodNotApplicable;
  }

  // Recomputed on every call, not only when the parameters changed.
  if (fr_ && ign_) {
    step_quantity_ = "HTransit";
    h_transit_ = detail::TransitionDepth(base::CInt(*ign_), Single(fr_), 0);
  }

  if (params_changed_) {
    bool ok = false;
    if (ign_) {
      step_quantity_ = "HRequise";
      // Computed whatever opt_ig_ says, so IGR stays readable.
      igr_ = detail::ReferenceFreezingIndex(Single(ign_));
      h_base_ = detail::BaseThickness(opt_ig_ != 0 ? igr_ : Single(ign_));
      // Without all three factors, h_requise_ keeps its earlier value and the result is
      // gcrDataMissing.
      if (fp_ && fr_ && fs_) {
        h_requise_ = detail::RequiredThickness(Single(ign_), Single(fr_), Single(fs_),
                                               Single(fp_), chk_fp_, sol_homogene_);
        ok = true;
      }
    }
    param_result_ = ok ? gcrSuccess : gcrDataMissing;
    // Cleared even on gcrDataMissing, because param_result_ keeps reporting it until a setter runs
    // again.
    params_changed_ = false;
  }

  for (const auto& layer : layers_) {
    if (layer->Dirty()) layers_changed_ = true;
  }
  if (layers_changed_) {
    layer_result_ = TotalThickness();
    for (auto& layer : layers_) layer->setDirty(false);
    layers_changed_ = false;
  }

  GelVRXCalcResults result = gcrNothing;
  // Missing data outranks success, and the stored results are kept so later calls report it again.
  if (param_result_ == gcrDataMissing || layer_result_ == gcrDataMissing) {
    result = gcrDataMissing;
  } else if (param_result_ == gcrSuccess || layer_result_ == gcrSuccess) {
    result = gcrSuccess;
    // Reset only on success, so a following call with no change gives gcrNothing.
    param_result_ = gcrNothing;
    layer_result_ = gcrNothing;
  }
  // Updated only on success; other results leave the last verdict.
  if (result == gcrSuccess) h_totale_valide_ = h_totale_ >= h_requise_;
  return result;
}

void GelVRX::RenumberLayers() noexcept {
  std::int16_t key = 0;
  // Keys follow iteration order from 1, closing any gap left by an insertion or removal.
  for (auto& layer : layers_) layer->setKey(++key);
}

void GelVRX::RefreshSoilFactor() {
  if (layers_.Count() == 0) {
    fs_.reset();
    // Forget the soil too, so that a soil layer inserted again gives its factor back.
    soil_material_.clear();
  } else {
    const GelVRXLayer& soil = layers_.Item(layers_.Count());
    // The factor is taken only when the soil's material name changes, ignoring case, so an FS set
    // by hand survives edits to other layers.
    if (!base::EqualsNoCase(soil.Material(), soil_material_)) {
      fs_ = static_cast<double>(soil.FS());
      soil_material_ = soil.Material();
    }
  }
  params_changed_ = true;
}

void GelVRX::LayerInsert(std::int16_t key, std::string_view material, float h, float fs,
                         float il) {
  // Keys stay 1..NbLayers without gaps: a key past the end would leave a hole that the
  // positions read by Calculate could not follow.
  if (key < 1 || key > nb_layers_ + 1) {
    base::RaiseComponent(kErrInvalidLayerIndex, kSource, "Invalid Layer Index: Layer");
  }
  // Checked before the count is incremented.
  if (nb_layers_ == INT16_MAX) base::RaisePlatform(base::errOverflow, kSource);
  // Check the values first so that a rejected one leaves the stack as it was.
  GelVRXLayer::CheckFS(fs, key);
  GelVRXLayer::CheckH(h, key);
  GelVRXLayer::CheckIL(il);

  // The constructor is private to GelVRX, so std::make_unique cannot reach it.
  auto layer = std::unique_ptr<GelVRXLayer>(new GelVRXLayer(key));
  layer->setDirty(true);
  layer->setFS(fs);
  layer->setH(h);
  layer->setMaterial(std::string(material));
  layer->setIL(il);
  layers_.Insert(key, std::move(layer));
  RenumberLayers();
  ++nb_layers_;
  layers_changed_ = true;
  // Runs after the count changes, so Item(Count()) reads the new bottom layer.
  RefreshSoilFactor();
}

void GelVRX::LayerDelete(std::int16_t key) {
  if (!layers_.Exists(key)) base::RaiseComponent(kErrLayerMissing, kSource, "Layer does not exist: Layer");
  layers_.Remove(key);
  RenumberLayers();
  --nb_layers_;
  layers_changed_ = true;
  RefreshSoilFactor();
}

}  // namespace Frimaz
