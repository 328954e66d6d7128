#pragma once
// A counted truck type with its truck factor; the tool averages the truck factor over
// its truck types when asked to.

#include <cstdint>
#include <string>
#include <utility>

namespace Axlon {

class ECASTool;

class ECASTruckType {
 public:
  ECASTruckType(const ECASTruckType&) = delete;
  ECASTruckType& operator=(const ECASTruckType&) = delete;

  const std::string& Key() const noexcept { return key_; }
  /// No check. The tool keeps finding the truck type under the key it was inserted with.
  void setKey(std::string value) { key_ = std::move(value); }
  /// Number of trucks of this type counted.
  std::int32_t NbTrucks() const noexcept { return nb_trucks_; }
  /// v >= 0, else kErrInvalidNumberOfTrucks.
  void setNbTrucks(std::int32_t value);
  /// Truck factor of this type (ECAS per truck).
  float TF() const noexcept { return tf_; }
  /// v >= 0 and finite, else kErrInvalidTypeTruckFactor.
  void setTF(float value);
  /// NbTrucks x TF as of the last Calculate.
  float TFTotal() const noexcept { return tf_total_; }
  void Calculate();

 private:
  friend class ECASTool;
  ECASTruckType() = default;

  std::string key_;
  std::int32_t nb_trucks_ = 0;
  float tf_ = 0.0f;
  float tf_total_ = 0.0f;
};

}  // namespace Axlon
