#pragma once
// A profile builder for the frost simulation tests: one call inserts a layer with
// sensible values, overridable field by field.

#include <cstdint>
#include <string>

#include "cryomod/ssr.h"

namespace cryomod_test {

struct LayerValues {
  std::string material = "MG-20";
  Cryomod::SSRMaterialCodeEnum code = Cryomod::smcNormal;
  float H = 250.0f;
  float MVsolides = 2.65f;
  float ks = 3.0f;
  float Cms = 0.8f;
  float MVsec = 2.0f;
  float FrEau = 0.05f;
  float Ss = 0.0f;
  Cryomod::OptThermalKEnum OptKu = Cryomod::oknKrGrossier;
  Cryomod::OptThermalKEnum OptKf = Cryomod::oknKrGrossier;
  float KappaKu = 4.6f;
  float KappaKf = 1.7f;
  float Chi = 0.75f;
  float Eta = 1.2f;
  float Vbe = 0.0f;
  float Ku = 0.0f;
  float Kf = 0.0f;
  float SPo = 0.0f;
  float aSP = 0.0f;
  float FS = 0.0f;
  float SrCritical = 0.9f;
  float Tf = 0.0f;
  float Lfmin = 0.0f;
  float nmin = 0.2f;
  float nmax = 0.4f;
  float bound = 0.0f;  // every Min/Max bound
};

// A dense-graded asphalt surface course with the asphalt conductivity model.
inline LayerValues Asphalt(float h = 100.0f) {
  LayerValues v;
  v.material = "EB-10";
  v.H = h;
  v.MVsec = 2.4f;
  v.FrEau = 0.0f;
  v.Vbe = 0.11f;
  v.ks = 2.5f;
  v.OptKf = v.OptKu = Cryomod::oknKrBB;
  return v;
}

inline void Insert(Cryomod::SSR& ssr, std::int16_t key, const LayerValues& v = {}) {
  ssr.LayerInsert(key, Cryomod::SSRLayerValues{v.material, v.code, v.H, v.MVsolides, v.ks, v.Cms, v.MVsec, v.FrEau, v.Ss,
                  v.OptKu, v.OptKf, v.KappaKu, v.KappaKf, v.Chi, v.Eta, v.Vbe, v.Ku, v.Kf, v.SPo,
                  v.aSP, v.FS, v.SrCritical, v.Tf, v.Lfmin, v.nmin, v.nmax, v.bound, v.bound,
                  v.bound, v.bound, v.bound, v.bound, v.bound, v.bound, v.bound, v.bound,
                  v.bound, v.bound});
}

/// Layers of the given thicknesses (mm), keys 1 .. n.
inline void InsertThicknesses(Cryomod::SSR& ssr, std::initializer_list<float> thicknesses) {
  std::int16_t key = ssr.NbLayers();
  for (float h : thicknesses) {
    LayerValues v;
    v.H = h;
    v.material = "L" + std::to_string(key + 1);
    Insert(ssr, ++key, v);
  }
}

}  // namespace cryomod_test
