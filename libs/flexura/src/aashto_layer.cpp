/*
 * Checks and stores a layer's material parameters, and derives the modulus bounds and the factor
 * the calculation divides by Cvalue. Each setter raises through Reject or base::RequireFinite
 * before storing anything. On success it sets Dirty_, which AASHTO::UpdateLayers reads to know the
 * stack needs recomputing. setCvalue keeps Cvalue positive, so a zero divisor only occurs on a
 * layer never given one.
 */
#include "flexura/aashto_layer.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "base/checked.h"
#include "base/error.h"
#include "base/text.h"
#include "flexura/errors.h"

namespace Flexura {
namespace {

// The largest double as the upper modulus bound reads when MRMax / Cvalue overflows;
// callers compare against this exact value.
const double kEMaxOverflow = std::bit_cast<double>(std::uint64_t{0x7FEFFFFFFFFFFFE2});

}  // namespace

// The message names the parameter and the layer, e.g. " H(" followed by key 3, ") = " and the
// refused value.
void AASHTOLayer::Reject(const char* tag, const std::string& value) const {
  base::RaiseComponent(kErrInvalidMaterialParameter, "Flexura",
                       std::string("Paramètre matériau invalide: ") + tag +
                           std::to_string(Key_) + ") = " + value);
}

void AASHTOLayer::setaMax(float value) {
  // Coefficient bounds may be zero but not negative; NaN fails the isfinite test.
  if (!(std::isfinite(value) && value >= 0)) Reject(" aMax(", base::SingleText(value));
  aMax_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setaMin(float value) {
  if (!(std::isfinite(value) && value >= 0)) Reject(" aMin(", base::SingleText(value));
  aMin_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setCvalue(float value) {
  // Must be positive because EMin, EMax and FMR_Cvalue divide by it.
  if (!(std::isfinite(value) && value > 0)) Reject(" Cvalue(", base::SingleText(value));
  Cvalue_ = value;
  Dirty_ = true;
}

double AASHTOLayer::EMax() const {
  // Only a layer never given a Cvalue reaches this; base::Div handles the zero divisor.
  if (Cvalue_ == 0) return base::Div(MRMax_, Cvalue_);
  const double q = MRMax_ / static_cast<double>(Cvalue_);
  // An overflowing quotient, e.g. MRMax 1e308 over Cvalue 0.5, gives kEMaxOverflow instead of
  // infinity.
  if (std::isinf(q)) return kEMaxOverflow;
  return q;
}

// Unlike EMax, no substitute value is given for an overflowing quotient.
double AASHTOLayer::EMin() const { return base::Div(MRMin_, static_cast<double>(Cvalue_)); }

void AASHTOLayer::setFMR(float value) {
  if (!(std::isfinite(value) && value > 0)) Reject(" FMR(", base::SingleText(value));
  FMR_ = value;
  Dirty_ = true;
}

float AASHTOLayer::FMR_Cvalue() const {
  if (Cvalue_ == 0) base::Div(FMR_, Cvalue_);
  const float q = FMR_ / Cvalue_;  // single-precision quotient on purpose
  // A quotient beyond the single range, e.g. FMR 1e38 over Cvalue 0.01, raises errOverflow.
  if (!std::isfinite(q)) base::RaisePlatform(base::errOverflow);
  return q;
}

void AASHTOLayer::setH(float value) {
  if (!(std::isfinite(value) && value > 0)) Reject(" H(", base::SingleText(value));
  H_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setFAS(float value) {
  base::RequireFinite(value, "Flexura");
  FAS_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setK0(float value) {
  base::RequireFinite(value, "Flexura");
  K0_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setK1(float value) {
  base::RequireFinite(value, "Flexura");
  K1_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setK2(float value) {
  base::RequireFinite(value, "Flexura");
  K2_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setK3(float value) {
  base::RequireFinite(value, "Flexura");
  K3_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setK4(float value) {
  base::RequireFinite(value, "Flexura");
  K4_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setKa(float value) {
  base::RequireFinite(value, "Flexura");
  Ka_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setKb(float value) {
  base::RequireFinite(value, "Flexura");
  Kb_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setm(float value) {
  // Held to [0, 1], so it can only shrink the layer's share H / 25.4 × a × m of the structural
  // number.
  if (!(std::isfinite(value) && value >= 0 && value <= 1)) Reject(" m(", base::SingleText(value));
  m_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setModele(MRModeleEnum value) {
  Modele_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setMRMax(double value) {
  // Both bounds must be positive; MRMin and MRMax are not checked against each other.
  if (!(std::isfinite(value) && value > 0)) Reject(" MrMax(", base::DoubleText(value));
  MRMax_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setMRMin(double value) {
  if (!(std::isfinite(value) && value > 0)) Reject(" MrMin(", base::DoubleText(value));
  MRMin_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setPoisson(float value) {
  if (!(std::isfinite(value) && value >= 0 && value <= 0.5f)) {
    Reject(" Poisson(", base::SingleText(value));
  }
  Poisson_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setMVsec(float value) {
  if (!(std::isfinite(value) && value > 0)) Reject(" MVsec(", base::SingleText(value));
  MVsec_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setFrEau(float value) {
  if (!(std::isfinite(value) && value >= 0 && value <= 1)) Reject(" FrEau(", base::SingleText(value));
  FrEau_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setPrEffect(float value) {
  // Takes any finite value, including negatives.
  base::RequireFinite(value, "Flexura");
  PrEffect_ = value;
  Dirty_ = true;
}

void AASHTOLayer::setRcp(float value) {
  base::RequireFinite(value, "Flexura");
  Rcp_ = value;
  Dirty_ = true;
}

}  // namespace Flexura
