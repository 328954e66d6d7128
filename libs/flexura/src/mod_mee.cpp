#include "flexura/mod_mee.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/checked.h"
#include "base/error.h"
#include "base/rounding.h"

namespace Flexura {
namespace {

using base::Div;
using base::Pow;
using base::Sqrt;

// Reference modulus (MPa) of the asphalt-equivalent thickness that starts each layer's
// iteration.
constexpr double kReferenceModulus = 6447.0;
// Correction of Odemark's equivalent depth for a multi-layer system.
constexpr double kOdemarkCorrection = 1.0636;

double Square(double x) { return x * x; }

// Below 1 mm the point counts as on the axis (r) or at the surface (z).
bool Below1(double x) { return base::Int(x) == 0.0; }

// One tyre's load P = π a² q and the distances of the point from it.
struct PointGeometry {
  double P;
  double R2;  // R²
  double c;   // z / R
  double t;   // r / R
};

PointGeometry Geometry(double q, double a, double z, float r) {
  PointGeometry g{};
  g.P = Pi() * a * a * q;
  g.R2 = Square(r) + z * z;
  const double R = Sqrt(g.R2);
  g.c = Div(z, R);
  g.t = Div(r, R);
  return g;
}

// 1 − 1 / (1 + (a/z)²)^1.5: the share of q reaching depth z on the load's axis.
double AxisVerticalFactor(double a, double z) {
  return 1.0 - Div(1.0, Pow(1.0 + Square(Div(a, z)), 1.5));
}

// Depth of the evaluation point in a layer: PrEffect is a fraction of H (0 to 1), or else
// a depth in mm limited to the part of H its hundredths give (all of H for a whole
// number of mm).
double EvaluationDepth(float H, float PrEffect) {
  const std::int32_t n = base::CLng(100.0 * static_cast<double>(PrEffect));
  if (n >= 0 && n <= 100) return static_cast<double>(H) * n / 100.0;
  const std::int32_t rest = n % 100;
  const double frac = rest == 0 ? 1.0 : rest / 100.0;
  const double partial = static_cast<double>(H) * frac;
  if (base::CSng(partial) < PrEffect) return partial;
  return n / 100.0;
}

struct LayerInput {
  float H;
  float Poisson;
  float K0;
  float K1, K2, K3, K4;
  MRModeleEnum Modele;
  float factor;
  double upper;
  double lower;
  double zeval;
  double sigmaV0;
};

}  // namespace

double Pi() { return 4.0 * std::atan(1.0); }

double BulkStressFromThickness(double h) {
  if (h < 50) return 197.5;
  if (h <= 200) return 18016.0 * Pow(h, -1.149);
  if (h <= 300) return -0.0944 * h + 59.491;
  return 31.47;
}

float AsphaltEquivalentThickness(float SN) {
  return base::CSng(static_cast<double>(SN) * 25.4 / 0.43);
}

double ResilientModulus(MRModeleEnum Modele, float K1, float K2, float K3, float K4,
                        float TBB, double Theta, double SigmaD, float factor,
                        double upper, double lower, float H) {
  const double k1 = K1, k2 = K2, k3 = K3, k4 = K4;
  double v = 0;
  switch (Modele) {
    case mrmBB:
      v = Pow(10.0, k1 - k2 * Pow(TBB, k3));
      if (H > 150) v += k4;
      break;
    case mrmElastique:
      v = k1;
      break;
    case mrmKTheta:
      v = k1 * Pow(Theta, k2);
      break;
    case mrmLn:
      v = k1 * base::Log(Theta) - k2;
      break;
    case mrmSigmaD:
      v = k1 * Pow(SigmaD, k3);
      break;
    case mrmUzan:
      v = k1 * Pow(Theta, k2) * Pow(SigmaD, k3);
      break;
    case mrmBilineaire:
      if (base::CSng(SigmaD) <= K2)
        v = k1 + k3 * (k2 - SigmaD);
      else
        v = k1 - k4 * (SigmaD - k2);
      break;
    default:
      v = 0;
      break;
  }
  v = base::Finite(v);
  if (v > upper) return base::Finite(upper * factor);
  if (v < lower) return base::Finite(lower * factor);
  return base::Finite(v * factor);
}

bool AsphaltModulusWithinRange(float K1, float K2, float K3) {
  const double k1 = K1, k2 = K2, k3 = K3;
  // T^K3 must be a number at every temperature: no negative power of 0 °C, no overflow
  // at the warmest.
  if (!std::isfinite(k1) || !std::isfinite(k2) || !(k3 >= 0)) return false;
  const double coldPower = std::pow(kAsphaltTemperatureMin, k3);
  const double warmPower = std::pow(kAsphaltTemperatureMax, k3);
  if (!std::isfinite(warmPower)) return false;
  // T^K3 grows with T, so the exponent K1 − K2·T^K3 is largest at one end.
  for (const double power : {coldPower, warmPower}) {
    const double exponent = k1 - k2 * power;
    if (!(exponent <= kAsphaltModulusExponentMax)) return false;
  }
  return true;
}

bool KThetaModulusWithinRange(float K1, float K2) {
  const double k1 = K1, k2 = K2;
  if (!std::isfinite(k1) || !std::isfinite(k2)) return false;
  // θ^K2 is monotonic in θ: the ends of the pieces of the empirical bulk stress hold its
  // smallest and largest values.
  double low = BulkStressFromThickness(0), high = low;
  for (const double h : {50.0, 200.0, 300.0, 301.0}) {
    low = std::min(low, BulkStressFromThickness(h));
    high = std::max(high, BulkStressFromThickness(h));
  }
  const double limit = std::pow(10.0, kAsphaltModulusExponentMax);
  for (const double theta : {low, high}) {
    const double modulus = k1 * std::pow(theta, k2);
    if (!(std::fabs(modulus) <= limit)) return false;
  }
  return true;
}

double VerticalStress(double q, double a, double z, float r) {
  if (Below1(z)) return r <= a ? q : 0.0;
  if (Below1(r)) return q * AxisVerticalFactor(a, z);
  const PointGeometry g = Geometry(q, a, z, r);
  return Div(3.0 * g.P, 2.0 * Pi() * g.R2) * g.c * g.c * g.c;
}

double MajorPrincipalStress(double q, double a, double z, float r) {
  // The same surface as the vertical stress: the whole first millimetre, so that a point
  // just under the tyre never reads 0.
  if (Below1(z)) return r <= a ? q : 0.0;
  if (Below1(r)) return q * AxisVerticalFactor(a, z);
  const PointGeometry g = Geometry(q, a, z, r);
  return Div(3.0 * g.P, 2.0 * Pi() * g.R2) * g.c;
}

double RadialStress(double q, double a, double z, float r, float nu) {
  if (Below1(z)) return 0.0;
  const double v = nu;
  if (Below1(r)) {
    const double k = 1.0 + Square(Div(a, z));
    return q * ((1.0 + 2.0 * v) / 2.0 - Div(1.0 + v, Sqrt(k)) + Div(0.5, Pow(k, 1.5)));
  }
  const PointGeometry g = Geometry(q, a, z, r);
  const double sigmaR =
      Div(g.P, 2.0 * Pi() * g.R2) * (3.0 * g.c * g.t * g.t - Div(1.0 - 2.0 * v, 1.0 + g.c));
  const double sigmaT =
      Div(g.P * (1.0 - 2.0 * v), 2.0 * Pi() * g.R2) * (Div(1.0, 1.0 + g.c) - g.c);
  return std::fabs(sigmaR) >= std::fabs(sigmaT) ? sigmaR : sigmaT;
}

double BulkStress(double q, double a, double z, float r, float nu, double sigmaV0, float K0) {
  double load;
  if (Below1(r)) {
    load = MajorPrincipalStress(q, a, z, r) + 2.0 * RadialStress(q, a, z, r, nu);
  } else {
    const PointGeometry g = Geometry(q, a, z, r);
    load = Div(g.P * (1.0 + static_cast<double>(nu)) * g.c, Pi() * g.R2);
  }
  return load + (1.0 + 2.0 * static_cast<double>(K0)) * sigmaV0;
}

double DeviatorStress(double q, double a, double z, float r, float nu, double sigmaV0,
                      float K0) {
  double load;
  if (Below1(r)) {
    load = MajorPrincipalStress(q, a, z, r) - RadialStress(q, a, z, r, nu);
  } else {
    load = 1.5 * MajorPrincipalStress(q, a, z, r) - 0.5 * BulkStress(q, a, z, r, nu, 0.0, 0.5f);
  }
  return load + (1.0 - static_cast<double>(K0)) * sigmaV0;
}

double OdemarkThickness(double h, double E1, double E2, float nu1, float nu2) {
  const double v1 = nu1, v2 = nu2;
  return h * Pow(Div(Div((1.0 - v2 * v2) * E1, E2), 1.0 - v1 * v1), 1.0 / 3.0);
}

std::optional<double> MaxOfArray(std::span<const std::optional<double>> values) {
  std::optional<double> max;
  bool first = true;
  for (const auto& v : values) {
    if (first || v.value_or(0.0) > max.value_or(0.0)) max = v;
    first = false;
  }
  return max;
}

MEETable EquivalentThicknessStresses(const AASHTOLayers& layers, float TBB, double P,
                                     double p, double s, double tolerance,
                                     std::int16_t maxPasses) {
  const int count = layers.Count();
  if (count > kMaxMEELayers) base::RaisePlatform(base::errSubscript);

  // One rule decides one tyre or two, for the contact radius and for the stress sums
  // alike: a centre distance below 1 mm is one tyre carrying the whole load.
  const bool dual = s >= 1.0;
  const double q = p / 1000.0;
  const double tyreLoad = dual ? P / 2.0 : P;
  const double area = Div(tyreLoad, p);
  const double a = Sqrt(Div(area, Pi())) * 1000.0;
  const float rMid = base::CSng(s / 2.0);
  const float rFar = base::CSng(s);
  const float rEdge = base::CSng(a);
  const float rInner = base::CSng(s - a);

  // Largest sum of the two tyres' stresses over the three points that can govern:
  // midway between the tyres, under one tyre's centre and under its inner edge.
  auto loadStress = [&](auto stress) {
    if (!dual) return stress(0.0f);
    return std::max({stress(rMid) + stress(rMid), stress(0.0f) + stress(rFar),
                     stress(rEdge) + stress(rInner)});
  };

  std::vector<LayerInput> in;
  in.reserve(static_cast<std::size_t>(count));
  double weightAbove = 0;
  for (const auto& layer : layers) {
    LayerInput li{};
    li.H = layer->H();
    li.Poisson = layer->Poisson();
    li.K0 = layer->K0();
    li.K1 = layer->K1();
    li.K2 = layer->K2();
    li.K3 = layer->K3();
    li.K4 = layer->K4();
    li.Modele = layer->Modele();
    li.factor = layer->FMR_Cvalue();
    li.upper = layer->EMax();
    li.lower = layer->EMin();
    li.zeval = EvaluationDepth(layer->H(), layer->PrEffect());
    // Own weight of the layer (geostatic vertical stress over its thickness).
    const double w = (1.0 + static_cast<double>(layer->FrEau())) * layer->MVsec() * layer->H() / 100.0;
    li.sigmaV0 = weightAbove + Div(li.zeval, li.H) * w;
    weightAbove += w;
    in.push_back(li);
  }

  std::vector<MEELayerResult> out(static_cast<std::size_t>(count));
  double heqA = 0;        // asphalt-equivalent thickness above the layer, start values only
  double heqTopPrev = 0;  // Odemark thickness above the top of the previous layer
  for (int l = 0; l < count; ++l) {
    const LayerInput& li = in[static_cast<std::size_t>(l)];
    MEELayerResult& res = out[static_cast<std::size_t>(l)];

    double theta0;
    if (l == 0) {
      theta0 = BulkStressFromThickness(li.zeval);
    } else {
      const LayerInput& above = in[static_cast<std::size_t>(l - 1)];
      heqA += above.H * Pow(out[static_cast<std::size_t>(l - 1)].E / kReferenceModulus, 1.0 / 3.0);
      theta0 = BulkStressFromThickness(heqA);
    }
    double E = ResilientModulus(li.Modele, li.K1, li.K2, li.K3, li.K4, TBB, theta0, theta0,
                                li.factor, li.upper, li.lower, li.H);
    int passes = 0;
    bool converged = true;
    double heqTop = 0;
    double Eprev;
    do {
      ++passes;
      Eprev = E;
      if (l > 0) {
        const LayerInput& above = in[static_cast<std::size_t>(l - 1)];
        heqTop = OdemarkThickness(heqTopPrev + above.H, out[static_cast<std::size_t>(l - 1)].E,
                                  Eprev, above.Poisson, li.Poisson);
      }
      const double z = kOdemarkCorrection * heqTop + li.zeval;
      const double bulk = loadStress([&](float r) {
        return BulkStress(q, a, z, r, li.Poisson, 0.0, 0.5f);
      }) * 1000.0;
      const double deviator = loadStress([&](float r) {
        return DeviatorStress(q, a, z, r, li.Poisson, 0.0, 0.5f);
      }) * 1000.0;
      const double vertical = loadStress([&](float r) {
        return VerticalStress(q, a, z, r);
      }) * 1000.0;
      res.Theta = bulk + (1.0 + 2.0 * static_cast<double>(li.K0)) * li.sigmaV0;
      res.SigmaD = deviator + (1.0 - static_cast<double>(li.K0)) * li.sigmaV0;
      res.SigmaZ = vertical + li.sigmaV0;
      E = ResilientModulus(li.Modele, li.K1, li.K2, li.K3, li.K4, TBB, res.Theta, res.SigmaD,
                           li.factor, li.upper, li.lower, li.H);
      if (passes > maxPasses) converged = false;
    } while (converged && std::fabs(E - Eprev) > tolerance);
    res.E = E;
    res.Converged = converged;
    heqTopPrev = heqTop;
    if (!converged) {
      // The layers below were not analysed.
      for (int k = l + 1; k < count; ++k) out[static_cast<std::size_t>(k)] = MEELayerResult{};
      break;
    }
  }

  MEETable table{};
  for (int l = 0; l < count; ++l) table[static_cast<std::size_t>(l)] = out[static_cast<std::size_t>(l)];
  return table;
}

}  // namespace Flexura
