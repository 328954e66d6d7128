#pragma once
// Entry point of the winter simulation.

#include <cstdint>

#include "base/error.h"
#include "cryomod/enums.h"

namespace Clivane {
class ClimateData;
}

namespace Cryomod {
class SSR;
}

namespace Cryomod::sim {

/// Runs the frost simulation of `simulation`'s profile over the winter of its climate
/// record and fills the results record. scrSuccess after a complete run, scrError when a
/// run-time error ended it (the record then holds what the run wrote before).
/// `tooManySteps`, when given, tells whether that error was the record's running out of
/// steps before the end of the winter. `fault`, when given, takes the error that ended a
/// run and the layer the frost front was in.
SSRCalcResults RunWinter(SSR& simulation, bool* tooManySteps = nullptr, base::CalcFault* fault = nullptr);

/// Most outputs one climate interval may produce; the step that reaches it uses the rest
/// of the interval and its trace gets kSubStepLimitWord.
inline constexpr int kMaxSubSteps = 100;
inline constexpr const char* kSubStepLimitWord = "Limite de sous-pas ";

/// Hours from the design start of freezing to the start of the series (negative when the
/// series starts earlier). The design start is taken in the frost season of the series
/// start, so a series that starts after the new year is not a year early. 0 when either
/// date cannot be formed (a freezing index of 0 or below: a winter without frost). A
/// winter that freezes but has no normal freezing index raises base::errInvalidArgument: there is no design
/// start to time it from. `IGs` is the surface freezing index cached by the results record.
std::int16_t FrostStartOffset(const Clivane::ClimateData& climate, float IGs);

}  // namespace Cryomod::sim
