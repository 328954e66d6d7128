/*
 * Holds the layer profile and its options, and decides when a calculation reruns the winter
 * simulation. Each option setter stores its value and sets recalc_pending_. setUseHeatCapacity,
 * LayerInsert and LayerDelete also set layers_changed_, so the layers are derived again. Calculate
 * derives the layers, then the climate data, and picks one outcome; it clears recalc_pending_ only
 * after a run. It keeps last_result_ and last_fault_ so that a later call with nothing to redo can
 * report the same failure.
 */
#include "cryomod/ssr.h"

#include <limits>
#include <string>
#include <utility>

#include "base/checked.h"
#include "base/error.h"
#include "base/rounding.h"
#include "sim_driver.h"
#include "ssr_internal.h"

namespace Cryomod {

namespace {

constexpr const char* kLayerMissing = "Cette couche n'existe pas: Couche";
constexpr const char* kInvalidLayerNumber = "Numéro de couche invalide: Couche";

}  // namespace

SSR::SSR() : layers_(kSourceSSR) {}
SSR::~SSR() = default;

SSRLayer& SSR::Layer(std::int16_t Key) { return layers_.Item(Key); }
const SSRLayer& SSR::Layer(std::int16_t Key) const { return layers_.Item(Key); }

// Sums every layer except the last, semi-infinite one, rounding to single after each addition. A
// profile of one layer gives 0.
float SSR::HTotale() const {
  float total = 0.0f;
  for (int key = 1; key < nb_layers_; ++key) {
    total = base::CSng(static_cast<double>(total) + layers_.Item(key).H());
  }
  return total;
}

// The data object is created on first use, and every later call returns that same object.
SSRData& SSR::SSRDataObject() {
  if (!data_) data_.reset(new SSRData());
  return *data_;
}

void SSR::setAutoGradTplusInitial(bool value) {
  auto_grad_tplus_initial_ = value;
  recalc_pending_ = true;
}
void SSR::setUseIteration(bool value) {
  use_iteration_ = value;
  recalc_pending_ = true;
}
void SSR::setUseHeaveInZeff(bool value) {
  use_heave_in_zeff_ = value;
  recalc_pending_ = true;
}
void SSR::setUseHeatCapacity(bool value) {
  use_heat_capacity_ = value;
  // Unlike the other options, this one changes what the layers derive, so they are derived again
  // at the next Calculate.
  layers_changed_ = true;
  recalc_pending_ = true;
}
void SSR::setUseDifusivity(bool value) {
  use_difusivity_ = value;
  recalc_pending_ = true;
}
void SSR::setFilterTp(float value) {
  base::RequireFinite(value, kSourceSSR);
  filter_tp_ = value;
  recalc_pending_ = true;
}
void SSR::setDefaultFrozenSoilsTemp(float value) {
  base::RequireFinite(value, kSourceSSR);
  default_frozen_soils_temp_ = value;
  // Every layer gets the temperature, the semi-infinite one included. RequireFinite rejects a bad
  // value before any layer changes.
  for (int key = 1; key <= nb_layers_; ++key) layers_.Item(key).setTemperature(value);
  recalc_pending_ = true;
}
void SSR::setoptGradTplus(SSROptBottomThermalGradient value) {
  opt_grad_tplus_ = value;
  recalc_pending_ = true;
}
void SSR::setGradTplusInitial(float value) {
  base::RequireFinite(value, kSourceSSR);
  grad_tplus_initial_ = value;
  recalc_pending_ = true;
}
void SSR::setGradTplusFlowConst(float value) {
  base::RequireFinite(value, kSourceSSR);
  grad_tplus_flow_const_ = value;
  recalc_pending_ = true;
}

SSRCalcResults SSR::Calculate() {
  fault_.reset();
  SSRCalcResults layers = scrNothing;
  try {
    layers = LayersCalculate();
  } catch (const base::Error& e) {
    // A layer the simulation cannot take: no run. The layers stay marked changed, so the
    // next call derives them again and fails the same way until a value changes.
    fault_ = LayersSettle();
    // When settling the layers records no fault number, the fault is built from the layer and
    // quantity being derived, with the error's number and text.
    if (fault_->number == 0) fault_ = base::CalcFault{step_layer_, step_quantity_, e.Number(), e.Description()};
    last_result_ = scrError;
    last_fault_ = fault_;
    return scrError;
  }
  const SSRCalcResults data = SSRDataObject().Calculate();

  bool run = false;
  SSRCalcResults result = scrNothing;
  // The outcomes are checked in order. Missing layers come first, and when the data is also
  // missing that wins. Then missing climate data, then invalid layer results. Only after these
  // does a fresh layer or data result, or a pending option, start a run.
  if (layers == scrLayersMissing) {
    result = data == scrDataMissing ? scrDataMissing : scrLayersMissing;
  } else if (data == scrDataMissing) {
    result = scrClimateDataMissing;
  } else if (layers == scrLayersResultsInvalid) {
    result = scrLayersResultsInvalid;
  } else if (layers == scrSuccess || data == scrSuccess || recalc_pending_) {
    run = true;
  }

  if (run) {
    too_many_steps_ = false;
    base::CalcFault fault;
    const SSRCalcResults outcome = sim::RunWinter(*this, &too_many_steps_, &fault);
    // A run stopped for too many steps leaves fault_ empty; the caller reads TooManySteps instead.
    if (outcome == scrError && !too_many_steps_) fault_ = fault;
    recalc_pending_ = false;
    result = outcome == scrSuccess ? scrSuccess : scrError;
  }

  // When nothing was redone, a previous failure is reported again. A previous success or nothing
  // is not carried over.
  if (result == scrNothing && last_result_ != scrNothing && last_result_ != scrSuccess) {
    result = last_result_;
    // An unchanged profile that failed fails for the same reason.
    if (result == scrError) fault_ = last_fault_;
  }
  last_result_ = result;
  last_fault_ = fault_;
  return result;
}

// Key may be 1 to NbLayers + 1. With 3 layers, Key 4 appends a layer, while Key 2 shifts the old
// layers 2 and 3 to 3 and 4.
void SSR::LayerInsert(std::int16_t Key, const SSRLayerValues& Values) {
  // Keys stay 1 .. NbLayers without gaps, so keyed and positional access agree.
  if (Key < 1 || Key > nb_layers_ + 1) {
    base::RaiseComponent(kErrInvalidLayerNumber, kSourceSSR,
                         std::string(kInvalidLayerNumber) + " " + std::to_string(Key));
  }
  // The count is a 16-bit number: one layer more than it can hold is an overflow,
  // refused before the profile changes.
  if (nb_layers_ == std::numeric_limits<std::int16_t>::max()) {
    base::RaisePlatform(base::errOverflow, kSourceSSR);
  }

  // The new layer is filled apart from the profile: a rejected value raises before
  // anything in the profile has changed.
  std::unique_ptr<SSRLayer> layer(new SSRLayer());
  internal::LayerAccess::setKey(*layer, Key);
  internal::LayerAccess::setDirty(*layer, true);
  internal::LayerAccess::setMaterial(*layer, Values.Material);
  layer->setMaterialCode(Values.MaterialCode);
  layer->setH(Values.H);
  layer->setFrEau(Values.FrEau);
  layer->setMVsolides(Values.MVsolides);
  layer->setMVsec(Values.MVsec);
  layer->setSs(Values.Ss);
  layer->setTemperature(default_frozen_soils_temp_);
  layer->setOptKu(Values.OptKu);
  layer->setOptKf(Values.OptKf);
  layer->setKappaKu(Values.KappaKu);
  layer->setKappaKf(Values.KappaKf);
  layer->setChi(Values.Chi);
  layer->setEta(Values.Eta);
  layer->setks(Values.ks);
  layer->setCms(Values.Cms);
  layer->setVbe(Values.Vbe);
  layer->setKu(Values.Ku);
  layer->setKf(Values.Kf);
  layer->setSPo(Values.SPo);
  layer->setaSP(Values.aSP);
  layer->setFS(Values.FS);
  layer->setSrCritical(Values.SrCritical);
  layer->setTf(Values.Tf);
  layer->setLfmin(Values.Lfmin);
  layer->setnmin(Values.nmin);
  layer->setnmax(Values.nmax);
  layer->setSPoMin(Values.SPoMin);
  layer->setSPoMax(Values.SPoMax);
  layer->setASPMin(Values.ASPMin);
  layer->setASPMax(Values.ASPMax);
  layer->setksMin(Values.ksMin);
  layer->setksMax(Values.ksMax);
  layer->setSsMin(Values.SsMin);
  layer->setSsMax(Values.SsMax);
  layer->setVbeMin(Values.VbeMin);
  layer->setVbeMax(Values.VbeMax);
  layer->setMVsolidesMin(Values.MVsolidesMin);
  layer->setMVsolidesMax(Values.MVsolidesMax);

  layers_.Insert(Key, std::move(layer));
  // Renumbers every layer after the inserted one, so each stored key matches its position.
  for (int key = Key + 1; key <= layers_.Count(); ++key) {
    internal::LayerAccess::setKey(layers_.Item(key), static_cast<std::int16_t>(key));
  }
  layers_changed_ = true;
  ++nb_layers_;
}

bool SSR::LayerExists(std::int16_t Key) const {
  // Checks the key stored in each layer, not the position in the collection.
  for (const auto& layer : layers_) {
    if (internal::LayerAccess::Key(*layer) == Key) return true;
  }
  return false;
}

void SSR::LayerDelete(std::int16_t Key) {
  if (!LayerExists(Key)) {
    base::RaiseComponent(kErrLayerMissing, kSourceSSR,
                         std::string(kLayerMissing) + " " + std::to_string(Key));
  }
  layers_.Remove(Key);
  // Closes the gap left by the removed layer. Deleting key 2 of 4 makes the old keys 3 and 4 into
  // 2 and 3.
  for (int key = Key; key <= layers_.Count(); ++key) {
    internal::LayerAccess::setKey(layers_.Item(key), static_cast<std::int16_t>(key));
  }
  layers_changed_ = true;
  --nb_layers_;
}

}  // namespace Cryomod
