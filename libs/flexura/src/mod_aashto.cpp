#include "flexura/mod_aashto.h"

#include <array>

#include "base/checked.h"
#include "base/rounding.h"

namespace Flexura {
namespace {

// Mega-pascals to pounds per square inch, as the design equations expect.
constexpr double kPsiPerMPa = 145.04;
constexpr double kMmPerInch = 25.4;

// Straight lines between the rows of the design guide's table of normal deviates.
struct ZRLine {
  float from;
  float to;
  double slope;
  double intercept;
};

constexpr std::array<ZRLine, 16> kZRLines{{
    {0.6f, 0.7f, -2.71, 1.373},
    {0.7f, 0.75f, -3, 1.576},
    {0.75f, 0.8f, -3.34, 1.831},
    {0.8f, 0.85f, -3.92, 2.295},
    {0.85f, 0.9f, -4.9, 3.128},
    {0.9f, 0.91f, -5.8, 3.938},
    {0.91f, 0.92f, -6.5, 4.575},
    {0.92f, 0.93f, -7.1, 5.127},
    {0.93f, 0.94f, -7.9, 5.871},
    {0.94f, 0.95f, -9, 6.905},
    {0.95f, 0.96f, -10.6, 8.425},
    {0.96f, 0.97f, -13, 10.729},
    {0.97f, 0.98f, -17.3, 14.9},
    {0.98f, 0.99f, -27.3, 24.7},
    {0.99f, 0.999f, -84.78, 81.603},
    {0.999f, 0.9999f, -733.333332756946, 729.509999423996},
}};

}  // namespace

float LayerCoefficient(double MR, float Ka, float Kb, float aMax, float aMin) {
  double a = 0;
  if (MR > 0) {
    const float L = base::CSng(base::Log(base::Finite(MR * kPsiPerMPa)) / base::Log(10.0));
    a = static_cast<double>(L) * Ka - Kb;
  }
  if (a > aMax) return aMax;
  if (a < aMin) return aMin;
  return base::CSng(a);
}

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

float ReliabilityToZR(float R) {
  const double r = R;
  // + 0.0 turns the −0 of R = 0.5 into 0, which is what a caller shows.
  if (R >= 0.5f && R <= 0.6f) return static_cast<float>((r - 0.5) * -2.53 + 0.0);
  for (const ZRLine& line : kZRLines) {
    if (R >= line.from && R <= line.to) return static_cast<float>(line.slope * r + line.intercept);
  }
  return 0.0f;
}

double W18Equation(float DPSI, float ZR, float So, float SN, double MR) {
  const double ln10 = base::Log(10.0);
  const double sn1 = static_cast<double>(SN) + 1.0;
  const double t1 = static_cast<double>(ZR) * So;
  const double t2 = 9.36 * base::Log(sn1) / ln10;
  const double t3 = base::Log(base::Div(DPSI, 2.7)) / ln10;
  const double t4 = base::Div(1094.0, base::Pow(sn1, 5.19)) + 0.4;
  const double t5 = 2.32 * base::Log(base::Finite(MR * kPsiPerMPa)) / ln10;
  const double log10W18 = base::Div(t3, t4) + (t2 + t1 - 0.2) + t5 - 8.07;
  return base::Pow(10.0, log10W18);
}

}  // namespace Flexura
