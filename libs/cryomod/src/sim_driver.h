#pragma once
// Entry point of the winter simulation.

#include "cryomod/enums.h"

namespace Cryomod {
class SSR;
}

namespace Cryomod::sim {

/// Runs the frost simulation of `simulation`'s profile over the winter of its climate
/// record and fills the results record. scrSuccess after a complete run, scrError when a
/// run-time error ended it.
SSRCalcResults RunWinter(SSR& simulation);

}  // namespace Cryomod::sim
