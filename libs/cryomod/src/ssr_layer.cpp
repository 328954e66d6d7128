#include "cryomod/ssr_layer.h"

#include <cmath>
#include <string>

#include "base/checked.h"
#include "base/error.h"
#include "base/text.h"
#include "cryomod/design_rules.h"

namespace Cryomod {

namespace {

constexpr const char* kInvalidMaterialParameter = "Paramètre matériau invalide: ";

}  // namespace

void SSRLayer::Check(bool ok, const char* label, float value, const char* suffix) const {
  if (ok) return;
  base::RaiseComponent(kErrInvalidMaterialParameter, kSourceSSRLayer,
                       std::string(kInvalidMaterialParameter) + label + std::to_string(key_) +
                           ") = " + base::SingleText(value) + suffix);
}

void SSRLayer::CheckWhole(bool ok, const char* label, std::int32_t value) const {
  if (ok) return;
  base::RaiseComponent(kErrInvalidMaterialParameter, kSourceSSRLayer,
                       std::string(kInvalidMaterialParameter) + label + std::to_string(key_) +
                           ") = " + base::WholeText(value));
}

// Each writer: check, store, mark the layer changed.
// A checked writer refuses what is no number as out of its range; a writer that takes
// any value refuses it with base::errInvalidArgument: no infinite or undefined value enters the profile.
#define CRYOMOD_CHECKED_WRITER(Name, member, label, condition)    \
  void SSRLayer::set##Name(float value) {                         \
    Check(std::isfinite(value) && (condition), label, value);     \
    member = value;                                               \
    dirty_ = true;                                                \
  }

#define CRYOMOD_PLAIN_WRITER(Name, member)              \
  void SSRLayer::set##Name(float value) {               \
    base::RequireFinite(value, kSourceSSRLayer);        \
    member = value;                                     \
    dirty_ = true;                                      \
  }

CRYOMOD_CHECKED_WRITER(FS, fs_, "FS(", value >= 0.0f)
CRYOMOD_CHECKED_WRITER(aSP, asp_, "a(", value >= 0.0f)
CRYOMOD_CHECKED_WRITER(MVsolides, mvsolides_, "MVsolides(", value > 0.0f)
CRYOMOD_CHECKED_WRITER(FrEau, freau_, "FrEau(", value >= 0.0f)
CRYOMOD_PLAIN_WRITER(Temperature, temperature_)
CRYOMOD_CHECKED_WRITER(Wu, wu_, "Wu(", value >= 0.0f)
CRYOMOD_CHECKED_WRITER(Qu, qu_, "Qu(", value >= 0.0f)
CRYOMOD_CHECKED_WRITER(n, n_, "n(", value >= -50.0f && value <= 50.0f)
CRYOMOD_CHECKED_WRITER(nmin, nmin_, "nMin(", value >= 0.0f && value <= 1.0f)
CRYOMOD_CHECKED_WRITER(nmax, nmax_, "nMax(", value >= 0.0f && value <= 1.0f)
CRYOMOD_CHECKED_WRITER(Vbe, vbe_, "Vbe(", value >= 0.0f)
CRYOMOD_CHECKED_WRITER(H, h_, "H(", value > 0.0f)
CRYOMOD_CHECKED_WRITER(Ss, ss_, "Ss(", value >= 0.0f && value < kSpecificSurfaceLimit)
CRYOMOD_CHECKED_WRITER(ks, ks_, "ks(", value >= 0.0f && value < 100.0f)
CRYOMOD_CHECKED_WRITER(Cms, cms_, "Cms(", value > 0.0f)
CRYOMOD_PLAIN_WRITER(KappaKu, kappa_ku_)
CRYOMOD_PLAIN_WRITER(KappaKf, kappa_kf_)
CRYOMOD_CHECKED_WRITER(Chi, chi_, "Chi(", value > 0.0f)
CRYOMOD_CHECKED_WRITER(Eta, eta_, "Eta(", value > 0.0f)
CRYOMOD_PLAIN_WRITER(Cvf, cvf_)
CRYOMOD_PLAIN_WRITER(Cvu, cvu_)
// The latent-heat floor enters Lf, so changing it must make the next layer calculation
// recompute the profile like any other input.
CRYOMOD_PLAIN_WRITER(Lfmin, lfmin_)
CRYOMOD_CHECKED_WRITER(MVsec, mvsec_, "MVsec(", value > 0.0f)
CRYOMOD_CHECKED_WRITER(SrCritical, sr_critical_, "Sr critique(", value >= 0.0f && value <= 10.0f)
CRYOMOD_CHECKED_WRITER(SPoMin, spo_min_, "SPoMin(", value >= 0.0f)
CRYOMOD_CHECKED_WRITER(SPoMax, spo_max_, "SPoMax(", value >= 0.0f)
CRYOMOD_CHECKED_WRITER(ASPMin, asp_min_, "aSPMin(", value >= 0.0f)
CRYOMOD_CHECKED_WRITER(ASPMax, asp_max_, "aSPMax(", value >= 0.0f)
CRYOMOD_CHECKED_WRITER(ksMin, ks_min_, "ksMin(", value >= 0.0f)
CRYOMOD_CHECKED_WRITER(ksMax, ks_max_, "ksMax(", value >= 0.0f)
CRYOMOD_CHECKED_WRITER(SsMin, ss_min_, "SsMin(", value >= 0.0f)
CRYOMOD_CHECKED_WRITER(SsMax, ss_max_, "SsMax(", value >= 0.0f)
CRYOMOD_CHECKED_WRITER(VbeMin, vbe_min_, "VbeMin(", value >= 0.0f)
CRYOMOD_CHECKED_WRITER(VbeMax, vbe_max_, "VbeMax(", value >= 0.0f)
CRYOMOD_CHECKED_WRITER(MVsolidesMin, mvsolides_min_, "MVsolidesMin(", value >= 0.0f)
CRYOMOD_CHECKED_WRITER(MVsolidesMax, mvsolides_max_, "MVsolidesMax(", value >= 0.0f)
CRYOMOD_PLAIN_WRITER(Tf, tf_)

#undef CRYOMOD_CHECKED_WRITER
#undef CRYOMOD_PLAIN_WRITER

void SSRLayer::setMaterialCode(SSRMaterialCodeEnum value) {
  material_code_ = value;
  dirty_ = true;
}

void SSRLayer::setKf(float value) {
  base::RequireFinite(value, kSourceSSRLayer);
  kf_ = value;
  kf_valid_ = value >= 0.0f;
  dirty_ = true;
}

void SSRLayer::setKu(float value) {
  base::RequireFinite(value, kSourceSSRLayer);
  ku_ = value;
  ku_valid_ = value >= 0.0f;
  dirty_ = true;
}

void SSRLayer::setSPo(float value) {
  // The value with its unit, mm² per kelvin and hour, as the frost layer table shows it.
  Check(std::isfinite(value) && value >= 0.0f, "SPo(", value, " mm²/(K·h)");
  spo_ = value;
  dirty_ = true;
}

void SSRLayer::setOptKf(OptThermalKEnum value) {
  CheckWhole(value >= 0 && value <= 7, "OptKf(", value);
  opt_kf_ = value;
  dirty_ = true;
}

void SSRLayer::setOptKu(OptThermalKEnum value) {
  CheckWhole(value >= 0 && value <= 7, "OptKu(", value);
  opt_ku_ = value;
  dirty_ = true;
}

}  // namespace Cryomod
