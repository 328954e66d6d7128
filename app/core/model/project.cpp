#include "core/model/project.h"

#include <limits>
#include <memory>

#include "base/error.h"
#include "base/rounding.h"
#include "base/single.h"
#include "core/model/error_numbers.h"

namespace {

constexpr const char* kProjectSource = "ProjectLayersControl.Project";

}  // namespace

Project::Project() : layers_(kProjectSource) {}

ProjectLayer& Project::Layer(std::int16_t key) { return layers_.Item(key); }

const ProjectLayer& Project::Layer(std::int16_t key) const { return layers_.Item(key); }

std::int32_t Project::Calculate() {
  std::int32_t result = kNothingChanged;
  const int n = nbLayers_;
  if (n < 2) {
    totalCost_ = 0.0f;
    result = kTooFewLayers;
  } else {
    std::optional<float> sum = 0.0f;
    int i = 0;
    for (auto& layer : layers_) {
      ++i;
      if (layer->Changed()) {
        std::optional<float> cost;
        try {
          // The mass per volume of a "$/tonne" cost is the wet density.
          const float density = base::CSng(static_cast<double>(layer->MVsec()) *
                                           (1.0 + static_cast<double>(layer->FrEau())));
          cost = modCosts::LayerCost(layer->H(), layer->CostPerUnit(), layer->CostUnits(), density,
                                     layer->CostFactor());
        } catch (const base::Error&) {
          // A cost beyond a single is not computed: the layer shows none, and so does the
          // total it belongs to, until an input changes.
        }
        layer->setLayerCost(cost);
        layer->setChanged(false);
        changed_ = true;
      }
      // The subgrade is costed like the others but is not part of the structure's cost.
      // Single-precision sum; one beyond the range of a single is not computed either.
      if (i < n && sum) {
        const std::optional<float> cost = layer->LayerCost();
        const double total = static_cast<double>(*sum) + static_cast<double>(cost.value_or(0.0f));
        sum = cost && base::FitsSingle(total) ? std::optional<float>(static_cast<float>(total)) : std::nullopt;
      }
    }
    if (changed_) {
      totalCost_ = sum;
      result = kRecalculated;
    }
  }
  changed_ = false;
  return result;
}

void Project::LayerInsert(std::int16_t Key, const QString& Material, float CostPerUnit,
                          const QString& CostUnits, float H, float Hmax, float Hmin,
                          float Poisson, float MVsec, float FrEau) {
  // Keys above NbLayers + 1 would leave a gap in the numbering, which Calculate (by
  // position) and Layer (by key) would then read differently.
  if (Key < 1 || Key > nbLayers_ + 1) {
    base::RaiseComponent(core::kErrInvalidLayerIndex, kProjectSource, "Index de couche invalide");
  }
  if (nbLayers_ == std::numeric_limits<std::int16_t>::max()) {
    base::RaisePlatform(base::errOverflow, kProjectSource);
  }

  // The new layer takes every value before anything is renumbered, so that a refused
  // value leaves the structure as it was.
  auto layer = std::make_unique<ProjectLayer>();
  layer->setIndex(Key);
  layer->setChanged(true);
  layer->setCostPerUnit(CostPerUnit);
  layer->setCostUnits(CostUnits);
  layer->setH(H);
  layer->setHmax(Hmax);
  layer->setHmin(Hmin);
  layer->setPoisson(Poisson);
  layer->setMaterial(Material);
  layer->setMVsec(MVsec);
  layer->setFrEau(FrEau);

  layers_.Insert(Key, std::move(layer));
  Renumber(Key + 1);
  changed_ = true;
  ++nbLayers_;
}

bool Project::LayerExists(std::int16_t index) const { return layers_.Exists(index); }

void Project::LayerDelete(std::int16_t index) {
  if (!layers_.Exists(index)) {
    base::RaiseComponent(core::kErrLayerMissing, kProjectSource, "La couche n'existe pas");
  }
  layers_.Remove(index);
  Renumber(index);
  changed_ = true;
  --nbLayers_;
}

// Gives the layers from key `from` on their key as index.
void Project::Renumber(int from) {
  for (int key = from; key <= layers_.Count(); ++key) {
    layers_.Item(key).setIndex(static_cast<std::int16_t>(key));
  }
}
