#pragma once
// A traffic direction of the ECAS tool and its lanes. Both are reached only through
// ECASTool::Direction; the tool feeds them their traffic and runs their calculation.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Axlon {

class ECASDirection;
class ECASTool;

/// One lane of a direction: its share of the direction's traffic, its safety factor and
/// its cumulated ECAS.
class ECASLane {
 public:
  ECASLane(const ECASLane&) = delete;
  ECASLane& operator=(const ECASLane&) = delete;

  /// Share of the direction's daily traffic in this lane.
  float FractLaneTrafic() const noexcept { return fract_lane_trafic_; }
  /// Safety factor applied to the lane's ECAS (1 for a new lane).
  float FS() const noexcept { return fs_; }
  /// v > 0 and finite, else kErrInvalidLaneSecurityFactor; a rejected value leaves FS unchanged.
  void setFS(float value);
  /// ECAS of the lane over the design life; empty when it cannot be computed.
  std::optional<double> LaneECAS() const noexcept { return lane_ecas_; }
  /// Daily traffic of the lane.
  double LaneTrafic() const noexcept { return lane_trafic_; }

 private:
  friend class ECASDirection;
  friend class ECASTool;

  explicit ECASLane(std::int16_t index) : index_(index) {}

  std::int16_t Index() const noexcept { return index_; }
  double Trafic() const noexcept { return trafic_; }
  void setTrafic(double value) noexcept { trafic_ = value; }
  /// 0 <= v <= 1, else kErrInvalidLaneTraficFraction.
  void setFractLaneTrafic(float value);
  void setLaneECAS(std::optional<double> value) noexcept { lane_ecas_ = value; }
  void Calculate();

  std::int16_t index_;
  double trafic_ = 0.0;
  float fs_ = 1.0f;
  float fract_lane_trafic_ = 0.0f;
  std::optional<double> lane_ecas_;
  double lane_trafic_ = 0.0;
};

/// One of the two directions of the tool, with one to three lanes.
class ECASDirection {
 public:
  ECASDirection(const ECASDirection&) = delete;
  ECASDirection& operator=(const ECASDirection&) = delete;
  ~ECASDirection();

  /// The lane at `position` (1 to NbLanes); any other position raises base::errSubscript.
  ECASLane& Lane(std::int16_t position);
  const ECASLane& Lane(std::int16_t position) const;
  std::int16_t NbLanes() const noexcept { return static_cast<std::int16_t>(lanes_.size()); }
  /// 1 to 3, else kErrInvalidNumberOfLanes. Growing adds lanes with FS 1 and keeps the existing ones;
  /// shrinking releases the lanes beyond the new count.
  void setNbLanes(std::int16_t value);
  /// Daily traffic of this direction (computed).
  double DirTrafic() const noexcept { return dir_trafic_; }
  /// Share of the traffic in this direction.
  float FractDirTrafic() const noexcept { return fract_dir_trafic_; }
  /// 0 <= v <= 1, else kErrInvalidDirectionTraficFraction.
  void setFractDirTrafic(float value);

 private:
  friend class ECASTool;

  explicit ECASDirection(std::int16_t index);

  std::int16_t Index() const noexcept { return index_; }
  double Trafic() const noexcept { return trafic_; }
  void setTrafic(double value) noexcept { trafic_ = value; }
  /// Direction traffic, then each lane's share and traffic.
  void Calculate();

  std::int16_t index_;
  double dir_trafic_ = 0.0;
  float fract_dir_trafic_ = 0.0f;
  double trafic_ = 0.0;
  std::vector<std::unique_ptr<ECASLane>> lanes_;
};

}  // namespace Axlon
