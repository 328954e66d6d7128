#pragma once
// Freezing-index statistics of the climate record.

#include <cstdint>
#include <span>

namespace Clivane {

/// Reference freezing index: 1.143 IGN + 220.
float ComputeIGR(float IGN);
/// Design freezing index of a return period from the normal index and its standard
/// deviation; 0 when IGN is below 0.
float DesignFreezingIndex(float IGN, std::int16_t Period, float Sigma);
/// Minus the standard normal quantile of p, from a piecewise-linear table; 0 outside
/// 0.5 to 0.9999.
float NormalQuantileTable(float p);
/// Freezing index of the first n intervals (dt in hours, T in degrees C; element k is
/// interval k + 1): the largest fall of the cumulated degree-days. 0 on any failure.
float FreezingIndexOfSeries(int n, std::span<const float> dt, std::span<const float> T);

}  // namespace Clivane
