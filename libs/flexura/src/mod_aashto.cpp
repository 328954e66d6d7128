/*
 * Implements the flexible-pavement design formulas. A layer coefficient comes from the log10 of a
 * resilient modulus. The structural number sums thickness × coefficient × drainage factor over the
 * top layers. A reliability becomes a normal deviate, and the traffic equation gives W18 as 10
 * raised to its log10 form. Moduli arrive in MPa and are converted to psi; thicknesses arrive in
 * mm and are converted to inches.
 */
#include "flexura/mod_aashto.h"

#include "base/checked.h"
#include "base/rounding.h"
#include "base/shared_formulas.h"

namespace Flexura {
namespace {

// Mega-pascals to pounds per square inch, as the design equations expect.
constexpr double kPsiPerMPa = 145.04;
constexpr double kMmPerInch = 25.4;

}  // namespace

float LayerCoefficient(double MR, float Ka, float Kb, float aMax, float aMin) {
  double a = 0;
  if (MR > 0) {
    // a = Ka·log10(MR in psi) − Kb. For example, MR = 3000 MPa gives 435120 psi, whose log10 is
    // about 5.639. A modulus of 0 or less skips this, leaving a = 0 before the clamp.
    const float L = base::CSng(base::Log(base::Finite(MR * kPsiPerMPa)) / base::Log(10.0));
    a = static_cast<double>(L) * Ka - Kb;
  }
  if (a > aMax) return aMax;
  if (a < aMin) return aMin;
  return base::CSng(a);
}

// Only the first Key layers in iteration order count, and a Key of 0 or less gives 0. A 100 mm
// layer with a = 0.44 and m = 1 adds 100 / 25.4 × 0.44 ≈ 1.732.
float StructuralNumber(std::int16_t Key, const AASHTOLayers& layers) {
  float sn = 0;
  int key = 0;
  for (const auto& layer : layers) {
    ++key;
    if (key > Key) break;
    sn = base::CSng(static_cast<double>(sn) +
                    static_cast<double>(layer->H()) / kMmPerInch * layer->a() * layer->m());
  }
  return sn;
}

float ReliabilityToZR(float R) { return base::NormalDeviateTable(R); }

double W18Equation(float DPSI, float ZR, float So, float SN, double MR) {
  const double ln10 = base::Log(10.0);
  const double sn1 = static_cast<double>(SN) + 1.0;
  const double t1 = static_cast<double>(ZR) * So;
  const double t2 = 9.36 * base::Log(sn1) / ln10;
  const double t3 = base::Log(base::Div(DPSI, 2.7)) / ln10;
  const double t4 = base::Div(1094.0, base::Pow(sn1, 5.19)) + 0.4;
  const double t5 = 2.32 * base::Log(base::Finite(MR * kPsiPerMPa)) / ln10;
  // Adds the serviceability term log10(DPSI / 2.7) / (0.4 + 1094 / (SN+1)^5.19) to ZR·So,
  // 9.36·log10(SN+1) − 0.20, 2.32·log10(MR psi) and −8.07.
  const double log10W18 = base::Div(t3, t4) + (t2 + t1 - 0.2) + t5 - 8.07;
  return base::Pow(10.0, log10W18);
}

}  // namespace Flexura
