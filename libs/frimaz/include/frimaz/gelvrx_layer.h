#pragma once
// A layer of the frost-protection design object, reached only through GelVRX::Layer.

#include <cstdint>
#include <string>
#include <utility>

namespace Frimaz {

class GelVRX;

class GelVRXLayer {
 public:
  GelVRXLayer(const GelVRXLayer&) = delete;
  GelVRXLayer& operator=(const GelVRXLayer&) = delete;

  /// Soil factor of the layer's material: v >= 0 and finite, else kErrInvalidLayerSoilFactor.
  float FS() const noexcept { return fs_; }
  void setFS(float value);
  /// Liquidity index; any finite value, else base::errInvalidArgument.
  float IL() const noexcept { return il_; }
  void setIL(float value);
  /// Thickness in mm: v > 0 and finite, else kErrInvalidLayerThickness.
  float H() const noexcept { return h_; }
  void setH(float value);
  /// Material key given at insertion.
  const std::string& Material() const noexcept { return material_; }

 private:
  friend class GelVRX;

  explicit GelVRXLayer(std::int16_t key) : key_(key) {}

  bool Dirty() const noexcept { return dirty_; }
  void setDirty(bool value) noexcept { dirty_ = value; }
  std::int16_t Key() const noexcept { return key_; }
  void setKey(std::int16_t value) noexcept { key_ = value; }
  void setMaterial(std::string value) { material_ = std::move(value); }

  /// The errors of a thickness or a soil factor, raised without touching the layer so that
  /// a new layer can be checked before it is stored.
  static void CheckH(float value, std::int16_t key);
  static void CheckFS(float value, std::int16_t key);
  static void CheckIL(float value);

  std::int16_t key_;
  bool dirty_ = false;
  float fs_ = 0.0f;
  float il_ = 0.0f;
  float h_ = 0.0f;
  std::string material_;
};

}  // namespace Frimaz
