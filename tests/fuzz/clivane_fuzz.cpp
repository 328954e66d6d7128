// The climate record driven as a client drives it: any sequence of writes, series edits
// and calculations, with any values. A write may refuse its value and a calculation may
// raise; neither may crash, and a calculation that returns must leave numbers only.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "clivane/climate_data.h"
#include "clivane/default_value_functions.h"
#include "clivane/temps_et_soleil.h"
#include "fuzz_input.h"

namespace {

using Clivane::ClimateData;

void CheckRecord(const ClimateData& c) {
  fuzz::ExpectFinite(c.IG(), "IG");
  fuzz::ExpectFinite(c.IGS(), "IGS");
  fuzz::ExpectFinite(c.DateDebutTa(), "DateDebutTa");
  fuzz::ExpectFinite(c.DateFinTa(), "DateFinTa");
  for (int i = 1; i <= c.NbIntervals(); ++i) {
    fuzz::ExpectFinite(c.dt(i), "dt");
    fuzz::ExpectFinite(c.Ta(i), "Ta");
    fuzz::ExpectFinite(c.Tp(i), "Tp");
    fuzz::ExpectFinite(c.DateTa(i), "DateTa");
  }
}

// The calendar and default functions the record offers its clients: from finite
// arguments a number or an error, never an infinity or NaN.
void CalendarAndDefaults(fuzz::Input& in) {
  const double date = in.Number();
  const double latitude = in.Number();
  const auto day = static_cast<std::int16_t>(in.Int(-32768, 32767));
  const auto month = static_cast<std::int16_t>(in.Int(-20, 130));
  const auto year = static_cast<std::int16_t>(in.Int(-32768, 32767));
  const float index = in.Single();
  const bool finite = std::isfinite(date) && std::isfinite(latitude) && std::isfinite(index);
  using Clivane::TempsEtSoleil;
  try {
    TempsEtSoleil::RangDuJour2(date);
  } catch (const base::Error&) {
  }
  try {
    TempsEtSoleil::RangDuJour(day, month, year);
    TempsEtSoleil::DateDuRang(day, year);
  } catch (const base::Error&) {
  }
  try {
    const double length = TempsEtSoleil::DureeDuJourHrs(latitude, day);
    if (finite) fuzz::ExpectFinite(length, "DureeDuJourHrs");
    const auto eq = TempsEtSoleil::EquationDuTempsTerrestre(day);
    fuzz::ExpectFinite(eq[0], "equation of time");
    fuzz::ExpectFinite(eq[1], "declination");
    const float lat = in.Single();
    const float longitude = in.Single();
    const float shift = in.Single();
    const float clock = TempsEtSoleil::HeureSoleil("L", lat, longitude, day, month, year, shift, in.Bool(),
                                                   static_cast<std::int16_t>(in.Int(0, 5)));
    if (std::isfinite(lat) && std::isfinite(longitude) && std::isfinite(shift)) {
      fuzz::ExpectFinite(clock, "HeureSoleil");
    }
  } catch (const base::Error&) {
  }
  Clivane::DefaultValueFunctions d;
  try {
    const float lat = fuzz::Input::ToSingle(latitude);
    const double start = d.DateDebutGel(index, lat, year);
    if (finite && std::isfinite(lat)) fuzz::ExpectFinite(start, "DateDebutGel");
  } catch (const base::Error&) {
  }
  try {
    if (std::isfinite(index)) {
      fuzz::ExpectFinite(d.Tma(index), "default Tma");
      fuzz::ExpectFinite(d.IGsigma(index), "default IGsigma");
      fuzz::ExpectFinite(d.DureeGel(index), "default DureeGel");
    }
  } catch (const base::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  ClimateData c;
  for (int step = 0; step < 48 && !in.Empty(); ++step) {
    try {
      switch (in.Int(0, 25)) {
        case 0: c.setIGN(in.Single()); break;
        case 1: c.setTma(in.Single()); break;
        case 2: c.setIGsigma(in.Single()); break;
        case 3: c.setPeriod(static_cast<std::int16_t>(in.Int(-32768, 32767))); break;
        case 4: c.setng(in.Single()); break;
        case 5: c.setnd(in.Single()); break;
        case 6: c.setDeltaIG(in.Single()); break;
        case 7: c.setDeltaT(in.Single()); break;
        case 8: c.setLatitude(in.Single()); break;
        case 9: c.setDateDebutTa(in.Bool() ? 36000.0 + static_cast<double>(in.Int(0, 10000)) : in.Number()); break;
        case 10: c.setOptTa(static_cast<Clivane::AirTemperatureMethod>(in.Int(0, 3))); break;
        case 11: c.setOptIGS(static_cast<Clivane::HeatTransferMethod>(in.Int(-1, 3))); break;
        case 12: c.AddNewTemperature(in.Single(), in.Single(), in.Single()); break;
        case 13: c.RemoveData(); break;
        case 14: c.ClearDataTable(); break;
        case 15: c.ClearData(); break;
        case 16: {
          const auto n = static_cast<std::size_t>(in.Int(0, 400));
          const bool sameLength = in.Bool() || n == 0;
          std::vector<float> dt(n);
          std::vector<float> ta(sameLength ? n : n - 1);
          const float step = in.Bool() ? 24.0f : in.Single();
          for (float& v : dt) v = in.Bool() ? step : in.Single();
          for (float& v : ta) v = in.Bool() ? static_cast<float>(in.Int(-40, 20)) : in.Single();
          c.LoadNewTemperatureTable(dt, ta);
          break;
        }
        case 17: case 18: case 19: case 20: {
          const auto hours = static_cast<std::int16_t>(in.Bool() ? in.Int(1, 72) : in.Int(-32768, 32767));
          c.Calculate(hours);
          CheckRecord(c);
          break;
        }
        case 21: c.setTBB(in.Single()); break;
        case 22: c.setLongitude(in.Single()); break;
        case 23: c.setDateDebutGel(in.Number()); break;
        case 24: c.Default().setPeriod(static_cast<std::int16_t>(in.Int(-32768, 32767))); break;
        default: CalendarAndDefaults(in); break;
      }
    } catch (const base::Error&) {
      // A refused value or a failed calculation: the record stays usable.
    }
  }
  return 0;
}
