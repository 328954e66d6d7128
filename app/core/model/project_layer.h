#pragma once
// One layer of a project's pavement structure, and the cost of a layer per square metre.

#include <cstdint>
#include <optional>

#include <QString>

class Project;

/// Cost functions of the structure.
namespace modCosts {

/// The largest unit cost the program takes ($/m2, $/m3 or $/tonne), typed in a cost grid
/// or read from a project file: some hundreds of times the dearest paving material, far
/// below what a layer's cost in a single could not hold.
inline constexpr double kUnitCostMax = 100000.0;

/// Cost of a layer in $/m² of pavement: `H` in mm, `unitCost` in the unit named by
/// `units` ("$/m2", "$/m3" or "$/tonne", any case), `density` in t/m³ (used by
/// "$/tonne" only), multiplied by `factor`. Any other unit costs 0. A cost beyond the
/// range of a single raises base::errOverflow.
float LayerCost(float H, float unitCost, const QString& units, float density, double factor);

}  // namespace modCosts

/// One layer of a `Project`. Layers are created and numbered by their project only.
///
/// The validating writers store a value inside their range and mark the layer changed;
/// a value outside leaves the layer untouched and raises core::kErrInvalidLayerParameter.
class ProjectLayer {
 public:
  ProjectLayer() = default;

  float CostPerUnit() const { return costPerUnit_; }
  float CostFactor() const { return costFactor_; }
  /// Exactly 0 (the layer costs nothing) or exactly 1.
  void setCostFactor(float value);
  float H() const { return h_; }
  /// Thickness in mm, greater than 0.
  void setH(float value);
  float Hmax() const { return hmax_; }
  float Hmin() const { return hmin_; }
  /// Cost of the layer, $/m² of pavement, as of the last `Project::Calculate`; none when
  /// it could not be computed (beyond the range of a single).
  std::optional<float> LayerCost() const { return layerCost_; }
  const QString& Material() const { return material_; }
  float MVsec() const { return mvsec_; }
  /// Dry density in t/m³, greater than 0.
  void setMVsec(float value);
  float FrEau() const { return frEau_; }
  /// Water content as a fraction of the dry mass, 0 to 1.
  void setFrEau(float value);
  float Poisson() const { return poisson_; }
  /// Poisson's ratio, 0 to 0.5.
  void setPoisson(float value);

  // Members for the program's own code (structure editor, project file, working tables).

  bool Changed() const { return changed_; }
  void setChanged(bool value) { changed_ = value; }
  std::int16_t Index() const { return index_; }
  void setIndex(std::int16_t value) { index_ = value; }
  const QString& CostUnits() const { return costUnits_; }
  /// Not validated; marks the layer changed.
  void setCostPerUnit(float value);
  /// Not validated; marks the layer changed.
  void setCostUnits(const QString& value);
  /// 0 or more.
  void setHmax(float value);
  /// 0 or more.
  void setHmin(float value);
  /// Restores a stored cost (none: not computed); marks nothing.
  void setLayerCost(std::optional<float> value) { layerCost_ = value; }
  /// Restores the material key; marks nothing.
  void setMaterial(const QString& value) { material_ = value; }

 private:
  [[noreturn]] void RaiseInvalid(const char* member, float value, bool costFactor = false) const;

  std::int16_t index_ = 0;
  bool changed_ = false;
  float costPerUnit_ = 0.0f;
  QString costUnits_;
  float costFactor_ = 1.0f;
  float h_ = 0.0f;
  float hmax_ = 0.0f;
  float hmin_ = 0.0f;
  std::optional<float> layerCost_ = 0.0f;
  QString material_;
  float poisson_ = 0.0f;
  float mvsec_ = 0.0f;
  float frEau_ = 0.0f;
};
