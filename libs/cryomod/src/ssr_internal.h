#pragma once
// Engine-internal access to the simulation object, its layers and its results record.
//
// The winter simulation is entered through one function, declared in "sim_driver.h":
//
//     namespace Cryomod::sim { SSRCalcResults RunWinter(SSR& simulation); }
//
// SSR::Calculate() calls it after the layer calculation, when the layers, the climate
// record or an option changed. It must return scrSuccess after a complete run and
// scrError when a run-time error ended the run (it reports failure itself; an exception
// of type base::Error escaping it is taken as scrError too). Calculate clears the
// option-changed flag after it returns, so a write of GradTplusInitial during the run
// does not cause another run.
//
// What the simulation reads and writes:
//   - options: the public readers of SSR; SSR::setGradTplusInitial for the automatic
//     initial gradient;
//   - layers by position 1 .. NbLayers() (positions and keys agree): SSR::Layer(i) and
//     the public readers of SSRLayer (the derived values are those of the last
//     LayersCalculate, which Calculate has just run);
//   - the results record: internal::DataAccess::Of(simulation.SSRDataObject()) gives
//     the Record below with its writers, ResizeOutputs, ResetArrays and the climate
//     record.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/keyed_store.h"
#include "cryomod/ssr.h"
#include "cryomod/ssr_data.h"
#include "cryomod/ssr_layer.h"

namespace Clivane {
class ClimateData;
}

namespace Cryomod::internal {

// The output arrays: element type, name, and whether its writer grows the record
// (Grow) or only stores into an existing element (Fixed). Hdegel and dhdegel are stored
// like the others but always read 0 through SSRData.
#define CRYOMOD_OUTPUT_ARRAYS(X)       \
  X(double, OutputDate, Fixed)         \
  X(float, dt, Fixed)                  \
  X(float, Ta, Fixed)                  \
  X(float, Tp, Fixed)                  \
  X(double, dzo, Grow)                 \
  X(double, dzoUsed, Grow)             \
  X(double, dz, Grow)                  \
  X(double, H, Grow)                   \
  X(double, Hdegel, Grow)              \
  X(bool, IsAccurate, Grow)            \
  X(std::int16_t, Iterations, Grow)    \
  X(double, Rfz, Grow)                 \
  X(double, ThBal, Grow)               \
  X(float, SGradTplus, Grow)           \
  X(std::int16_t, InputNo, Grow)       \
  X(std::int16_t, OutputNo, Grow)      \
  X(std::int16_t, Couche, Grow)        \
  X(float, dtUsed, Grow)               \
  X(float, CumulatedTime, Grow)        \
  X(float, dtFiltered, Grow)           \
  X(float, TpFiltered, Grow)           \
  X(double, Zeff, Grow)                \
  X(double, TauxMoyRefroidis, Grow)    \
  X(double, GradTmoins, Grow)          \
  X(double, qm, Grow)                  \
  X(double, qp, Grow)                  \
  X(double, qf, Grow)                  \
  X(double, qs, Grow)                  \
  X(double, qcu, Grow)                 \
  X(double, qcf, Grow)                 \
  X(double, Cvfz, Grow)                \
  X(double, dVi, Grow)                 \
  X(double, dho, Grow)                 \
  X(double, dhs, Grow)                 \
  X(double, dh, Grow)                  \
  X(double, dhdegel, Grow)             \
  X(float, SigmaZ, Grow)               \
  X(double, SP, Grow)                  \
  X(float, Sr, Grow)                   \
  X(float, Kf, Grow)                   \
  X(std::string, Parcours, Grow)       \
  X(double, Z, Grow)

// The results record with its engine-internal writers.
//
// Output indexes run 0 .. the allocated size - 1; an index outside, or any access
// before a climate record was first assigned, raises base::errSubscript and changes nothing. A growing
// writer given an index above NbOutputs() first calls ResizeOutputs(index). The layer
// dimension of the geometry holds at least 8 layers and grows with setNbLayers, so any
// profile can be recorded.
class Record {
 public:
  // Scalars.
  std::int16_t NbOutputs() const { return nb_outputs_; }
  void setNbOutputs(std::int16_t value) { nb_outputs_ = value; }
  std::int16_t NbLayers() const { return nb_layers_; }
  /// Stores the count and widens the geometry's layer dimension when needed.
  void setNbLayers(std::int16_t value);
  double FrostPenetration() const { return frost_penetration_; }
  void setFrostPenetration(double value) { frost_penetration_ = value; }
  double FrostHeave() const { return frost_heave_; }
  void setFrostHeave(double value) { frost_heave_ = value; }
  double ThawSettlement() const { return thaw_settlement_; }
  void setThawSettlement(double value) { thaw_settlement_ = value; }
  /// The cached surface freezing index (valid with a climate record).
  float CachedIGs() const { return cached_igs_; }

  /// The climate record, or null.
  const Clivane::ClimateData* Climate() const { return climate_.get(); }
  const std::shared_ptr<const Clivane::ClimateData>& ClimateRef() const { return climate_; }
  void AssignClimate(std::shared_ptr<const Clivane::ClimateData> value);
  bool ClimateChanged() const { return climate_changed_; }
  void setClimateChanged(bool value) { climate_changed_ = value; }
  /// Whether the arrays exist (a climate record was assigned once).
  bool Allocated() const { return allocated_; }

  /// Sets NbOutputs to `count` and resizes every array to 0 .. count, keeping the
  /// elements that stay in range.
  void ResizeOutputs(std::int16_t count);
  /// Totals to 0; every array reallocated zero-filled for 0 .. NbOutputs().
  void ResetArrays();
  /// Caches the climate record's IGS.
  void ReadIGs();
  /// Number of output elements allocated (0 before the first climate record).
  int AllocatedOutputs() const { return allocated_ ? static_cast<int>(Z_.size()) : 0; }
  /// Highest layer index of the geometry arrays.
  int LayerCapacity() const { return layer_capacity_; }

#define CRYOMOD_DECLARE_ARRAY(T, Name, Kind)                      \
  T Name(std::int16_t OutputIndex) const;                         \
  void set##Name(std::int16_t OutputIndex, const T& value);
  CRYOMOD_OUTPUT_ARRAYS(CRYOMOD_DECLARE_ARRAY)
#undef CRYOMOD_DECLARE_ARRAY

  // Geometry: Epaisseur for layers 1 .. LayerCapacity(), PROFitf and ELVitf for
  // 0 .. LayerCapacity(). Writers grow the output dimension like the growing writers.
  double Epaisseur(std::int16_t LayerIndex, std::int16_t OutputIndex) const;
  void setEpaisseur(std::int16_t LayerIndex, std::int16_t OutputIndex, double value);
  double PROFitf(std::int16_t LayerIndex, std::int16_t OutputIndex) const;
  void setPROFitf(std::int16_t LayerIndex, std::int16_t OutputIndex, double value);
  double ELVitf(std::int16_t LayerIndex, std::int16_t OutputIndex) const;
  void setELVitf(std::int16_t LayerIndex, std::int16_t OutputIndex, double value);

 private:
  using Grid = std::vector<std::vector<double>>;  // [layer][output]

  void GrowFor(std::int16_t OutputIndex);
  void CheckOutput(std::int16_t OutputIndex, std::size_t size) const;
  const double& GridAt(const Grid& grid, int firstLayer, std::int16_t LayerIndex,
                       std::int16_t OutputIndex) const;
  void GridSet(Grid& grid, int firstLayer, std::int16_t LayerIndex, std::int16_t OutputIndex,
               double value);
  void SizeAll(std::size_t outputs, bool clear);

  std::shared_ptr<const Clivane::ClimateData> climate_;
  std::int16_t nb_layers_ = 1;
  std::int16_t nb_outputs_ = 0;
  float cached_igs_ = 0.0f;
  bool climate_changed_ = false;
  bool allocated_ = false;
  double frost_penetration_ = 0.0;
  double frost_heave_ = 0.0;
  double thaw_settlement_ = 0.0;
  int layer_capacity_ = 8;

#define CRYOMOD_ARRAY_MEMBER(T, Name, Kind) std::vector<T> Name##_;
  CRYOMOD_OUTPUT_ARRAYS(CRYOMOD_ARRAY_MEMBER)
#undef CRYOMOD_ARRAY_MEMBER
  Grid epaisseur_;
  Grid profitf_;
  Grid elvitf_;
};

/// Engine access to the results record behind an SSRData.
struct DataAccess {
  static Record& Of(SSRData& data) { return *data.rec_; }
  static const Record& Of(const SSRData& data) { return *data.rec_; }
};

/// Engine access to a layer's internal members.
struct LayerAccess {
  static bool Dirty(const SSRLayer& layer) { return layer.dirty_; }
  static void setDirty(SSRLayer& layer, bool value) { layer.dirty_ = value; }
  static std::int16_t Key(const SSRLayer& layer) { return layer.key_; }
  static void setKey(SSRLayer& layer, std::int16_t value) { layer.key_ = value; }
  static void setMaterial(SSRLayer& layer, const std::string& value) { layer.material_ = value; }
  static void setLf(SSRLayer& layer, float value) { layer.lf_ = value; }
  static void setDr(SSRLayer& layer, float value) { layer.dr_ = value; }
  /// The values the layer calculation derives, as a new layer has them: those of a layer
  /// it could not derive. A conductivity the layer is given (oknConstante) stays.
  static void ClearDerived(SSRLayer& layer) {
    layer.n_ = layer.wu_ = layer.qu_ = layer.cvf_ = layer.cvu_ = layer.lf_ = layer.dr_ = layer.sr_ = 0.0f;
    layer.sr_valid_ = false;
    if (layer.opt_kf_ != oknConstante) {
      layer.kf_ = 0.0f;
      layer.kf_valid_ = false;
    }
    if (layer.opt_ku_ != oknConstante) {
      layer.ku_ = 0.0f;
      layer.ku_valid_ = false;
    }
  }
  /// Stores Sr and sets SrValid = (0 <= value <= 1).
  static void setSr(SSRLayer& layer, float value) {
    layer.sr_ = value;
    layer.sr_valid_ = value >= 0.0f && value <= 1.0f;
  }
};

/// Engine access to the simulation object's flags and layer collection.
struct SSRAccess {
  static base::KeyedStore<SSRLayer>& Layers(SSR& s) { return s.layers_; }
  static bool LayersChanged(const SSR& s) { return s.layers_changed_; }
  static bool RecalcPending(const SSR& s) { return s.recalc_pending_; }
  static SSRCalcResults LastResult(const SSR& s) { return s.last_result_; }
  static SSRCalcResults LastLayersResult(const SSR& s) { return s.last_layers_result_; }
};

}  // namespace Cryomod::internal
