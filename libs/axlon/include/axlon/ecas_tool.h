#pragma once
// The traffic ECAS tool: projects a traffic count to the design life and spreads it over
// two directions and up to three lanes per direction, giving the design traffic in ECAS
// (equivalent single axle loads).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "axlon/ecas_direction.h"
#include "axlon/ecas_truck_type.h"
#include "axlon/errors.h"

namespace Axlon {

enum ECASCalcResults : std::int32_t {
  ecrError = -1,
  ecrNothing = 0,
  ecrSuccess = 1,
  ecrDataMissing = 2,
};

class ECASTool {
 public:
  ECASTool();
  ~ECASTool();
  ECASTool(const ECASTool&) = delete;
  ECASTool& operator=(const ECASTool&) = delete;

  /// Direction 1 or 2; any other index raises base::errSubscript.
  ECASDirection& Direction(std::int16_t index);
  const ECASDirection& Direction(std::int16_t index) const;
  std::int16_t NbTruckTypes() const noexcept { return nb_truck_types_; }
  /// The truck type inserted under `key` (letter case ignored); a missing key raises base::errInvalidArgument.
  ECASTruckType& TruckType(std::string_view key);
  const ECASTruckType& TruckType(std::string_view key) const;

  /// Counted traffic, vehicles per day: v >= 0, else kErrInvalidCountingTrafic.
  double CountingTrafic() const noexcept { return counting_trafic_; }
  void setCountingTrafic(double value);
  std::int32_t CountingYear() const noexcept { return counting_year_; }
  void setCountingYear(std::int32_t value) noexcept { counting_year_ = value; }
  /// Cumulative growth factor over the design life (computed).
  std::optional<double> fa() const noexcept;
  /// Yearly growth rate as a fraction: 0 <= v <= 1, else kErrInvalidTraficIncrease.
  float g() const noexcept { return g_; }
  void setg(float value);
  /// Design life in years: empty, or v >= 0, else kErrInvalidLifeSpan. Here and below a value that
  /// is not finite is outside every range.
  std::optional<double> LifeSpan() const noexcept;
  void setLifeSpan(std::optional<double> value);
  /// Days per year; any finite value, else base::errInvalidArgument.
  float Njrs() const noexcept { return njrs_; }
  void setNjrs(float value);
  /// Counted traffic projected to the first year of the design life (computed).
  double ProjectTrafic() const noexcept { return project_trafic_; }
  std::int32_t ProjectYear() const noexcept { return project_year_; }
  void setProjectYear(std::int32_t value) noexcept { project_year_ = value; }
  /// Fraction of heavy vehicles; any finite value, else base::errInvalidArgument.
  float FractVL() const noexcept { return fract_vl_; }
  void setFractVL(float value);
  /// 0: the truck factor is averaged from the truck types; any other value: TF as given.
  std::int16_t OptTF() const noexcept { return opt_tf_; }
  void setOptTF(std::int16_t value) noexcept { opt_tf_ = value; }
  /// Truck factor, ECAS per heavy vehicle: empty, or v >= 0, else kErrInvalidTruckFactor.
  std::optional<double> TF() const noexcept;
  void setTF(std::optional<double> value);
  /// Design lane: direction and lane; both 0 select the most loaded lane.
  std::int16_t OptDir() const noexcept { return opt_dir_; }
  void setOptDir(std::int16_t value) noexcept { opt_dir_ = value; }
  std::int16_t OptLane() const noexcept { return opt_lane_; }
  void setOptLane(std::int16_t value) noexcept { opt_lane_ = value; }
  /// Mean daily traffic over the life, corrected for a heavy fraction above 0.1 (computed).
  std::optional<double> CorrectedTrafic() const noexcept { return corrected_trafic_; }
  /// Mean daily traffic over the life (computed).
  std::optional<double> ProjectedTrafic() const noexcept { return projected_trafic_; }
  /// Design traffic in ECAS (computed).
  std::optional<double> ECAS() const noexcept { return ecas_; }

  /// Recomputes every result. Returns ecrSuccess, or ecrDataMissing when the design life
  /// (empty or 0 years) or the truck factor is missing, or the heavy fraction or the days
  /// per year are 0. A design lane that does not exist raises base::errSubscript; an arithmetic failure
  /// raises its run-time error.
  ECASCalcResults Calculate();

  /// Adds a truck type. A key already stored (letter case ignored) raises kErrInvalidTruckTypeKey; a rejected
  /// NbTrucks or TF raises the truck type's error and adds nothing.
  void TruckTypeInsert(std::string_view key, std::int32_t nbTrucks, float tf);
  bool TruckTypeExists(std::string_view key) const;
  /// Removes a truck type; a missing key raises kErrTruckTypeMissing.
  void TruckTypeDelete(std::string_view key);

 private:
  using TruckEntry = std::pair<std::string, std::unique_ptr<ECASTruckType>>;
  std::vector<TruckEntry>::iterator FindTruck(std::string_view key);
  std::vector<TruckEntry>::const_iterator FindTruck(std::string_view key) const;
  void AverageTruckFactor();

  std::int16_t nb_truck_types_ = 0;
  double counting_trafic_ = 0.0;
  std::int32_t counting_year_ = 0;
  std::optional<float> fa_;
  float g_ = 0.0f;
  std::optional<float> life_span_;
  float njrs_ = 0.0f;
  double project_trafic_ = 0.0;
  std::int32_t project_year_ = 0;
  float fract_vl_ = 0.0f;
  std::int16_t opt_tf_ = 1;
  std::optional<float> tf_;
  std::int16_t opt_dir_ = 0;
  std::int16_t opt_lane_ = 0;
  std::optional<double> corrected_trafic_;
  std::optional<double> projected_trafic_;
  std::optional<double> ecas_;
  std::array<std::unique_ptr<ECASDirection>, 2> directions_;
  // Kept in insertion order, each under the key it was inserted with.
  std::vector<TruckEntry> truck_types_;
};

}  // namespace Axlon
