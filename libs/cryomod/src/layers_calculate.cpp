// The layer calculation: derived thermal values of every layer of the profile.

#include <algorithm>
#include <optional>

#include "base/checked.h"
#include "base/rounding.h"
#include "cryomod/ssr.h"
#include "layer_formulas.h"
#include "ssr_internal.h"

namespace Cryomod {

namespace f = formulas;

namespace {

// The conductivity of a layer by its model; nullopt-like `false` when the model writes
// nothing (the given value stays).
bool ModelConductivity(const SSRLayer& layer, OptThermalKEnum model, bool frozen, float& out) {
  const float rhoD = layer.MVsec();
  const float w = layer.FrEau();
  // oknConstante returns false, so the conductivity already entered for the layer stays unchanged.
  switch (model) {
    case oknConstante:
      return false;
    case oknKrFin:
      // A Kersten result of kNoAnswer (−1) is written as is; ConductivitiesUsable then rejects the
      // layer.
      out = frozen ? f::KerstenFrozenFine(rhoD, w) : f::KerstenUnfrozenFine(rhoD, w);
      return true;
    case oknKrGrossier:
      out = frozen ? f::KerstenFrozenCoarse(rhoD, w) : f::KerstenUnfrozenCoarse(rhoD, w);
      return true;
    case oknKrCoteKonradA:
    case oknKrCoteKonradB:
      // The kappa matches the frozen state, and model A selects the geometric dry conductivity
      // instead of the chi/eta form.
      out = f::CoteKonradConductivity(layer.MVsolides(), layer.ks(), rhoD, w, layer.Ss(), frozen,
                                      frozen ? layer.KappaKf() : layer.KappaKu(), layer.Chi(),
                                      layer.Eta(), layer.Temperature(), f::kWaterDensity,
                                      f::kWaterConductivity, f::kIceConductivity, layer.Vbe(),
                                      f::kBinderDensity, f::kBinderConductivity,
                                      model == oknKrCoteKonradA);
      return true;
    case oknKrBB: {
      // The air voids are the unsaturated part of the pores; this reads the Sr and n that
      // CalculateLayer sets before its conductivity calls.
      const float airVoids =
          base::CSng((1.0 - static_cast<double>(layer.Sr())) * static_cast<double>(layer.n()));
      out = f::AsphaltConductivity(layer.ks(), f::kBinderConductivity, f::kAirConductivity,
                                   layer.Vbe(), airVoids);
      return true;
    }
    case oknKs:
      out = layer.ks();
      return true;
    case oknNeigeGoodrich: {
      // Snow: 2.9·((w+1)·rhoD)²; e.g. w 0, rhoD 0.3 gives 2.9·0.09 = 0.261.
      const double wet = (static_cast<double>(w) + 1.0) * rhoD;
      out = base::CSng(f::kSnowCoefficient * wet * wet);
      return true;
    }
  }
  // Reached only for a model value outside the listed cases, which leaves `out` unwritten.
  return false;
}

// `quantity` follows the value being derived, so that an error can name it.
void CalculateLayer(SSRLayer& layer, bool useHeatCapacity, const char*& quantity) {
  using internal::LayerAccess;

  // The order matters: Sr and Dr read the layer's n, so n is set first. `quantity` is updated
  // before each derivation so that a throw leaves it naming the value being computed.
  quantity = "n";
  layer.setn(f::Porosity(layer.MVsec(), layer.MVsolides(), layer.Vbe(), f::kBinderDensity));
  quantity = "Sr";
  LayerAccess::setSr(layer, f::DegreeOfSaturation(layer.FrEau(), layer.MVsec(), layer.n(),
                                                 f::kWaterDensity));
  quantity = "Dr";
  LayerAccess::setDr(layer, f::RelativeDensity(layer.n(), layer.nmin(), layer.nmax()));
  quantity = "Wu";
  layer.setWu(f::UnfrozenWaterContent(layer.Ss(), layer.Temperature()));
  quantity = "Qu";
  layer.setQu(f::UnfrozenWaterVolume(layer.Ss(), layer.MVsec(), f::kWaterDensity,
                                     layer.Temperature()));

  // The frozen soil holds its unfrozen water, but never more water than the layer has;
  // the rest of the water is ice.
  const float water = layer.FrEau();
  // Example: FrEau 0.2, Wu 0.05 gives unfrozen 0.05 and ice 0.15; with Wu 0.3 the unfrozen water
  // is capped at 0.2 and the ice is 0.
  const float unfrozen = std::min(layer.Wu(), water);
  const double freezable = std::max(static_cast<double>(water) - layer.Wu(), 0.0);
  const float ice = base::CSng(freezable);
  quantity = "Cvf";
  layer.setCvf(f::VolumetricHeatCapacity(layer.MVsec(), unfrozen, ice, layer.Vbe(), layer.Cms(),
                                         f::kWaterHeat, f::kIceHeat, f::kBinderHeat,
                                         f::kBinderDensity, layer.MVsolides()));
  quantity = "Cvu";
  layer.setCvu(f::VolumetricHeatCapacity(layer.MVsec(), water, 0.0f, layer.Vbe(), layer.Cms(),
                                         f::kWaterHeat, f::kIceHeat, f::kBinderHeat,
                                         f::kBinderDensity, layer.MVsolides()));

  quantity = "Lf";
  // Latent heat comes only from the freezable water. The Lfmin floor applies when both heat
  // capacities are zero or heat capacity is not used.
  float lf = base::CSng(f::kLatentHeat * layer.MVsec() * freezable);
  // With heat capacities in the balance the floor does not apply.
  if (((layer.Cvf() == 0.0f && layer.Cvu() == 0.0f) || !useHeatCapacity) && lf < layer.Lfmin()) {
    lf = layer.Lfmin();
  }
  LayerAccess::setLf(layer, lf);

  // k is shared by both calls; each writes its conductivity only when the model returned true.
  float k = 0.0f;
  quantity = "Kf";
  if (ModelConductivity(layer, layer.OptKf(), true, k)) layer.setKf(k);
  quantity = "Ku";
  if (ModelConductivity(layer, layer.OptKu(), false, k)) layer.setKu(k);

  // Cleared last, so a layer whose calculation throws stays dirty.
  LayerAccess::setDirty(layer, false);
}

// A conductivity of 0 would divide by zero in the frozen-zone resistance, and a negative
// one is a model without answer: neither can be simulated.
bool ConductivitiesUsable(const SSRLayer& layer) {
  return layer.KfValid() && layer.KuValid() && layer.Kf() > 0.0f && layer.Ku() > 0.0f;
}

}  // namespace

// Every layer is recomputed when any one of them is dirty or the layers have changed. An error
// from CalculateLayer leaves this method with step_layer_ and step_quantity_ naming where it
// happened, for LayersSettle to report.
SSRCalcResults SSR::LayersCalculate() {
  SSRCalcResults result = scrNothing;
  if (nb_layers_ < 1) {
    result = scrLayersMissing;
  } else {
    for (const auto& layer : layers_) {
      if (internal::LayerAccess::Dirty(*layer)) layers_changed_ = true;
    }
    if (layers_changed_) {
      result = scrSuccess;
      for (auto& layer : layers_) {
        step_layer_ = internal::LayerAccess::Key(*layer);
        CalculateLayer(*layer, use_heat_capacity_, step_quantity_);
        if (!ConductivitiesUsable(*layer)) result = scrLayersResultsInvalid;
      }
      layers_changed_ = false;
    }
  }
  // When nothing was recomputed, an earlier failure is returned again, so the failure keeps being
  // reported until the layers change.
  if (result == scrNothing && last_layers_result_ != scrNothing &&
      last_layers_result_ != scrSuccess) {
    result = last_layers_result_;
  }
  last_layers_result_ = result;
  return result;
}

// Computes every layer whether dirty or not. Each failure is caught on its own layer, whose
// derived values are cleared, and only the first failure is returned. Without any, the last place
// recorded by LayersCalculate is returned with error number 0.
base::CalcFault SSR::LayersSettle() {
  std::optional<base::CalcFault> first;
  for (auto& layer : layers_) {
    // A local name, so settling leaves step_quantity_ untouched.
    const char* quantity = "";
    try {
      CalculateLayer(*layer, use_heat_capacity_, quantity);
    } catch (const base::Error& e) {
      internal::LayerAccess::ClearDerived(*layer);
      if (!first) first = base::CalcFault{internal::LayerAccess::Key(*layer), quantity, e.Number(), e.Description()};
    }
  }
  return first.value_or(base::CalcFault{step_layer_, step_quantity_, 0, std::string()});
}

}  // namespace Cryomod
