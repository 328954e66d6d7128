#pragma once
// Layer values for the tests: a valid layer by default, changed field by field.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "flexura/aashto.h"
#include "flexura/aashto_layer.h"

namespace flexura_test {

using namespace Flexura;

struct LayerData {
  std::string Material = "MAT";
  float aMax = 0.44f;
  float aMin = 0.0f;
  float Cvalue = 1.0f;
  float FMR = 1.0f;
  float H = 100.0f;
  float FAS = 0.0f;
  float K0 = 0.5f;
  float K1 = 300.0f;
  float K2 = 0.0f;
  float K3 = 0.0f;
  float K4 = 0.0f;
  float Ka = 0.4f;
  float Kb = 1.8f;
  float m = 1.0f;
  MRModeleEnum Modele = mrmElastique;
  double MRMax = 100000.0;
  double MRMin = 1.0;
  float Poisson = 0.35f;
  float MVsec = 2.2f;
  float FrEau = 0.05f;
  float PrEffect = 0.5f;
  float Rcp = 0.0f;
  FlexuraMaterialCodeEnum MaterialCode = amcNormal;
};

inline void Insert(AASHTO& design, std::int16_t key, const LayerData& l) {
  design.LayerInsert(key, l.Material, l.aMax, l.aMin, l.Cvalue, l.FMR, l.H, l.FAS, l.K0, l.K1,
                     l.K2, l.K3, l.K4, l.Ka, l.Kb, l.m, l.Modele, l.MRMax, l.MRMin, l.Poisson,
                     l.MVsec, l.FrEau, l.PrEffect, l.Rcp, l.MaterialCode);
}

/// A stand-alone stack for the stress analysis.
inline AASHTOLayers Stack(const std::vector<LayerData>& layers) {
  AASHTOLayers stack;
  for (const LayerData& l : layers) {
    auto layer = std::make_unique<AASHTOLayer>();
    layer->setaMax(l.aMax);
    layer->setaMin(l.aMin);
    layer->setCvalue(l.Cvalue);
    layer->setFMR(l.FMR);
    layer->setH(l.H);
    layer->setK0(l.K0);
    layer->setK1(l.K1);
    layer->setK2(l.K2);
    layer->setK3(l.K3);
    layer->setK4(l.K4);
    layer->setKa(l.Ka);
    layer->setKb(l.Kb);
    layer->setm(l.m);
    layer->setModele(l.Modele);
    layer->setMRMax(l.MRMax);
    layer->setMRMin(l.MRMin);
    layer->setPoisson(l.Poisson);
    layer->setMVsec(l.MVsec);
    layer->setFrEau(l.FrEau);
    layer->setPrEffect(l.PrEffect);
    stack.Add(std::move(layer));
  }
  return stack;
}

/// Asphalt whose modulus follows the temperature: 10^(4.2 − 0.0016 × TBB²) MPa.
inline LayerData Asphalt(float H) {
  LayerData l;
  l.Material = "EB-10S";
  l.Modele = mrmBB;
  l.K1 = 4.2f;
  l.K2 = 0.0016f;
  l.K3 = 2.0f;
  l.K4 = 0.0f;
  l.H = H;
  l.MRMax = 20000.0;
  l.MRMin = 500.0;
  l.Poisson = 0.35f;
  l.MVsec = 2.4f;
  l.FrEau = 0.0f;
  l.MaterialCode = amcRevetementSouple;
  return l;
}

/// Granular material with MR = K1 × Theta^K2.
inline LayerData Granular(float H, float K1, float K2, float Ka, float Kb, float aMax) {
  LayerData l;
  l.Material = "MG-20";
  l.Modele = mrmKTheta;
  l.K1 = K1;
  l.K2 = K2;
  l.H = H;
  l.Ka = Ka;
  l.Kb = Kb;
  l.aMax = aMax;
  l.MRMax = 1000.0;
  l.MRMin = 20.0;
  l.m = 1.0f;
  return l;
}

/// Subgrade soil softening with the deviator stress: MR = K1 × SigmaD^K3.
inline LayerData Subgrade() {
  LayerData l;
  l.Material = "SOL-CL";
  l.Modele = mrmSigmaD;
  l.K1 = 100.0f;
  l.K3 = -0.3f;
  l.H = 1000.0f;
  l.Ka = 0.0f;
  l.Kb = 0.0f;
  l.aMax = 0.0f;
  l.MRMax = 500.0;
  l.MRMin = 10.0;
  l.Poisson = 0.45f;
  l.MVsec = 1.8f;
  l.FrEau = 0.2f;
  return l;
}

/// The usual five-layer road: two asphalt courses, granular base and subbase, subgrade.
inline std::vector<LayerData> FiveLayers() {
  return {Asphalt(100.0f), Asphalt(60.0f), Granular(200.0f, 20.0f, 0.5f, 0.249f, 0.977f, 0.14f),
          Granular(300.0f, 15.0f, 0.45f, 0.227f, 0.839f, 0.11f), Subgrade()};
}

/// The error number a call raises, 0 when it raises none.
inline std::int32_t ErrorNumber(const std::function<void()>& f) {
  try {
    f();
  } catch (const base::Error& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace flexura_test
