#pragma once
// Values a climate record falls back on when one of its own is unknown (-99).

#include <cstdint>

namespace Clivane {

class DefaultValueFunctions {
 public:
  DefaultValueFunctions() = default;

  /// Mean annual air temperature from the normal freezing index: 9.5853 - 0.0048 IGnormal.
  float Tma(float IGnormal) const;
  /// Standard deviation of the yearly freezing index: 0.0545 IGnormal + 160, 0 when
  /// IGnormal is 0 or below.
  float IGsigma(float IGnormal) const;
  /// Usual start of the frost period (date at 00:00) for a freezing index, a latitude
  /// (south negative) and a year. An IG of 0 or below raises base::errInvalidArgument.
  double DateDebutGel(float IG, float Latitude = 0.0f, std::int16_t Annee = 0) const;
  /// Usual length of the frost period in days: 0.0376 IG + 93.474.
  float DureeGel(float IG) const;
  /// Default latitude: 46 degrees.
  float Latitude() const;

  /// Default return period in years (10 for a new object); any value is stored.
  std::int16_t Period() const { return period_; }
  void setPeriod(std::int16_t value) { period_ = value; }

 private:
  std::int16_t period_ = 10;
};

}  // namespace Clivane
