#pragma once
// The five-layer road of the thickness search, shared by its tests and its benchmark: two
// asphalt courses, granular base and subbase, a clay subgrade, with stress-dependent
// moduli.

#include <cstdint>

#include "flexura/aashto.h"

namespace flexura_test {

struct FiveLayerRow {
  const char* material;
  Flexura::MRModeleEnum model;
  float K1, K2, K3;
  float H, Ka, Kb, aMax;
  double MRMax, MRMin;
  float Poisson, MVsec, FrEau;
  Flexura::FlexuraMaterialCodeEnum code;
};

inline constexpr FiveLayerRow kFiveLayers[] = {
    {"EB-10S", Flexura::mrmBB, 4.2f, 0.0016f, 2.0f, 100, 0.4f, 1.8f, 0.44f, 20000, 500, 0.35f, 2.4f, 0.0f,
     Flexura::amcRevetementSouple},
    {"GB-20", Flexura::mrmBB, 4.2f, 0.0016f, 2.0f, 60, 0.4f, 1.8f, 0.44f, 20000, 500, 0.35f, 2.4f, 0.0f,
     Flexura::amcNormal},
    {"MG-20", Flexura::mrmKTheta, 20.0f, 0.5f, 0.0f, 200, 0.249f, 0.977f, 0.14f, 1000, 20, 0.35f, 2.2f, 0.05f,
     Flexura::amcNormal},
    {"MG-112", Flexura::mrmKTheta, 15.0f, 0.45f, 0.0f, 300, 0.227f, 0.839f, 0.11f, 1000, 20, 0.35f, 2.1f, 0.06f,
     Flexura::amcNormal},
    {"SOL-CL", Flexura::mrmSigmaD, 100.0f, 0.0f, -0.3f, 1000, 0.0f, 0.0f, 0.0f, 500, 10, 0.45f, 1.8f, 0.2f,
     Flexura::amcNormal},
};

/// The design of the five layers for `ecas` axle loads at R = 0.9 and So = 0.45, with or
/// without stress-dependent moduli (`mee`).
inline void BuildFiveLayerDesign(Flexura::AASHTO& d, double ecas, bool mee) {
  d.setECAS(ecas);
  d.setR(0.9);
  d.setSo(0.45);
  d.setUseMEE(mee);
  std::int16_t key = 0;
  for (const FiveLayerRow& l : kFiveLayers) {
    d.LayerInsert(++key, l.material, l.aMax, 0.0f, 1.0f, 1.0f, l.H, 0.0f, 0.5f, l.K1, l.K2, l.K3, 0.0f, l.Ka, l.Kb,
                  1.0f, l.model, l.MRMax, l.MRMin, l.Poisson, l.MVsec, l.FrEau, 0.5f, 0.0f, l.code);
  }
}

}  // namespace flexura_test
