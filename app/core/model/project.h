#pragma once
// The pavement structure of one open project: layers numbered 1 (top) to NbLayers
// (the subgrade), with the total cost of every layer but the subgrade.

#include <cstdint>
#include <optional>

#include <QString>

#include "base/keyed_store.h"
#include "core/model/project_layer.h"

class Project {
 public:
  /// Results of `Calculate`.
  enum CalcResult : std::int32_t {
    kNothingChanged = 0,   ///< TotalCost unchanged
    kRecalculated = 1,     ///< TotalCost set
    kTooFewLayers = 4,     ///< fewer than two layers: TotalCost set to 0
  };

  Project();

  /// The layer of that key (1 to NbLayers); any other key raises base::errInvalidArgument.
  ProjectLayer& Layer(std::int16_t key);
  const ProjectLayer& Layer(std::int16_t key) const;
  std::int16_t NbLayers() const { return nbLayers_; }
  /// Cost of the structure in $/m², as of the last `Calculate`; none when it could not
  /// be computed (a layer's cost, or their sum, beyond the range of a single).
  std::optional<float> TotalCost() const { return totalCost_; }

  /// Recosts the changed layers and sums every layer but the last into TotalCost. A cost
  /// or a total beyond the range of a single is not computed (none), which is a state of
  /// the structure, not an error: Calculate raises nothing.
  std::int32_t Calculate();

  /// Inserts a layer at `Key` (1 to NbLayers + 1); the layers from `Key` on move up by
  /// one. A key outside that range raises core::kErrInvalidLayerIndex; a value outside its range raises the
  /// layer's 768. Either way the structure is left as it was.
  void LayerInsert(std::int16_t Key, const QString& Material, float CostPerUnit,
                   const QString& CostUnits, float H, float Hmax, float Hmin, float Poisson,
                   float MVsec, float FrEau);
  bool LayerExists(std::int16_t index) const;
  /// Removes that layer and closes the gap; a missing layer raises core::kErrLayerMissing.
  void LayerDelete(std::int16_t index);

  /// A layer was inserted or deleted since the last `Calculate`.
  bool Changed() const { return changed_; }

  /// The layers in key order (read-only walk for the working-table selections).
  const base::KeyedStore<ProjectLayer>& Layers() const { return layers_; }

 private:
  void Renumber(int from);

  bool changed_ = false;
  std::int16_t nbLayers_ = 0;
  std::optional<float> totalCost_ = 0.0f;
  base::KeyedStore<ProjectLayer> layers_;
};
