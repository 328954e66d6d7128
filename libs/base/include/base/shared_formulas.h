#pragma once
// Formulas of the published methods that more than one engine applies: each is written
// here once and called from the engines.

namespace base {

/// Minus the standard normal quantile of `p` (the normal deviate of a reliability, or of
/// a non-exceedance probability), from the piecewise-linear table of the design guide;
/// 0 outside 0.5 to 0.9999. The segment bounds are compared as singles, so p = 0.9f falls
/// in the 0.85 to 0.9 segment; p = 0.5 gives +0.
float NormalDeviateTable(float p);

/// Reference freezing index (degree-days) from the normal freezing index IGN:
/// 1.143 IGN + 220, as a single.
float ReferenceFreezingIndex(float IGN);

}  // namespace base
