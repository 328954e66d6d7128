#pragma once
// The surface temperature seen by the frost front: the time-weighted mean of the surface
// temperatures over a window of the preceding intervals, the window being FilterTp times
// the lag of the yearly temperature wave at the frost depth.

namespace Clivane {
class ClimateData;
}

namespace Cryomod::sim {

/// The filtered surface temperature of interval j (from 1); Window receives the window
/// length in hours. Z, Rfz and Cvfz are the frozen zone at the start of the interval.
float FilterSurfaceTemperature(double Z, double Rfz, double Cvfz,
                               const Clivane::ClimateData& Climate, int j, float& Window,
                               float FilterTp);

/// Time lag in hours of a harmonic wave of Period days at depth Z in a medium of
/// conductivity K (W/(m.K)) and heat capacity C (MJ/(m3.K)); 0 when K is 0.
double FilterTimeScale(double Z, double K, double C, double Period);

}  // namespace Cryomod::sim
