#include "frimaz/gelvrx_layer.h"

#include <cmath>

#include "base/checked.h"
#include "base/error.h"
#include "base/text.h"
#include "frimaz/errors.h"

namespace Frimaz {

namespace {
constexpr const char* kSource = "Frimaz.GelVRX.GelVRXLayer";
}  // namespace

void GelVRXLayer::CheckH(float value, std::int16_t key) {
  if (!(std::isfinite(value) && value > 0.0f)) {
    base::RaiseComponent(kErrInvalidLayerThickness, kSource, "Invalid Layer Thickness: Layer " + base::WholeText(key));
  }
}

void GelVRXLayer::CheckFS(float value, std::int16_t key) {
  if (!(std::isfinite(value) && value >= 0.0f)) {
    base::RaiseComponent(kErrInvalidLayerSoilFactor, kSource,
                         "Invalid Layer Soil Factor: Layer " + base::WholeText(key));
  }
}

void GelVRXLayer::setFS(float value) {
  CheckFS(value, key_);
  fs_ = value;
  dirty_ = true;
}

void GelVRXLayer::CheckIL(float value) { base::RequireFinite(value, kSource); }

void GelVRXLayer::setIL(float value) {
  CheckIL(value);
  il_ = value;
  dirty_ = true;
}

void GelVRXLayer::setH(float value) {
  CheckH(value, key_);
  h_ = value;
  dirty_ = true;
}

}  // namespace Frimaz
