#pragma once
// The calls of the frost simulation that the panel's decisions rest on: the run, the
// thickness search and the two results the panel judges (frost depth and heave). The
// panel makes every such call through this object, so that a test can stand in for the
// simulation and script its answers; the program uses the engine itself.

#include <cstdint>

#include "cryomod/ssr.h"

namespace ssr {

class SSREngine {
 public:
  virtual ~SSREngine() = default;
  virtual Cryomod::SSRCalcResults Calculate(Cryomod::SSR& ssr) { return ssr.Calculate(); }
  virtual float SeekLayerThickness(Cryomod::SSR& ssr, std::int16_t key, float admissible, float hmin, float hmax) {
    return ssr.SeekLayerThickness(key, admissible, hmin, hmax);
  }
  virtual double FrostPenetration(Cryomod::SSR& ssr) { return ssr.SSRDataObject().FrostPenetration(); }
  virtual double FrostHeave(Cryomod::SSR& ssr) { return ssr.SSRDataObject().FrostHeave(); }
};

}  // namespace ssr
