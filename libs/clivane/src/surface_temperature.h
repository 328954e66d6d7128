#pragma once
// Asphalt surface temperature from the air temperature and the day length.

namespace Clivane {

/// Tref marks a missing reference temperature.
inline constexpr float kNoReference = -999.0f;

/// Surface temperature of an asphalt pavement (degrees C) for the air temperature Ta,
/// the day length X in hours and the mean air temperature Tref of the preceding
/// intervals (kNoReference when there is none).
float SurfaceTemperature(float Ta, float X, float Tref);

}  // namespace Clivane
