// The calculation pipeline of the climate record: design freezing index, air series,
// surface series and surface freezing index, interval dates.

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/rounding.h"
#include "clivane/climate_data.h"
#include "freezing_index.h"
#include "sine_model.h"
#include "surface_temperature.h"
#include "base/text.h"

namespace Clivane {

namespace {

constexpr float kUnknownF = -99.0f;

std::int16_t CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<std::int16_t>(local.tm_year + 1900);
}

}  // namespace

float SurfaceTemperature(float Ta, float X, float Tref) {
  const double ta = Ta;
  const double x = X;
  const float t1 = base::CSng(0.007291 * ta * ta + 0.9392 * ta + 0.9303 * x - 7.4004);
  if (Tref == kNoReference) return t1;
  const double tref = Tref;
  const float c = base::CSng((ta - tref) * (-0.2055) - 0.0192);
  const float t2 = base::CSng(static_cast<double>(t1) + c);
  const float t3 = base::CSng(0.9303 * x + ta - 6.4496 - 0.3046 * (ta - tref));
  return base::CSng(0.5 * t3 + 0.5 * static_cast<double>(t2));
}

void ClimateData::Calculate(std::int16_t HoursInterval) {
  if (ign_ <= 0.0f && opt_ta_ == Sinus) return;

  const MessageSink sink = [this](const std::string& text, const std::string& title,
                                  int buttons) { Notify(text, title, buttons); };
  const std::int16_t h = HoursInterval;

  // Everything is computed into these copies and committed at the end, so a run that
  // fails leaves the record as it was.
  float ig = 0.0f;
  float igs = igs_;
  int n = nb_intervals_;
  std::vector<float> dt = dt_;
  std::vector<float> ta = ta_;
  std::vector<float> tp;
  double date_debut_ta = date_debut_ta_;

  const float tma_l = tma_ == kUnknownF ? Default().Tma(ign_) : tma_;
  const float latitude = latitude_ == kUnknownF ? Default().Latitude() : latitude_;

  // Design freezing index.
  if (opt_ta_ == Sinus) {
    const std::int16_t period = period_ == -99 ? Default().Period() : period_;
    const float sigma = igsigma_ == kUnknownF ? Default().IGsigma(ign_) : igsigma_;
    ig = DesignFreezingIndex(ign_, period, sigma);
  } else if (opt_ta_ == Table) {
    ig = FreezingIndexOfSeries(n, dt, ta);
  }

  // Modelled air series.
  if (opt_ta_ == Sinus) {
    ta = GenerateSineSeries(ig, tma_l, h, 0.0, 0.0, sink);
    n = static_cast<int>(ta.size());
    dt.assign(ta.size(), static_cast<float>(h));
  }

  const auto surface_index = [&] {
    if (opt_ta_ == Sinus && opt_igs_ == IGFactor) {
      igs = base::CSng(static_cast<double>(ng_) * ig + delta_ig_);
    } else {
      igs = FreezingIndexOfSeries(n, dt, tp);
    }
  };

  const auto surface_temperatures = [&] {
    tp.assign(ta.size(), 0.0f);
    const auto factor = [&](float t) { return t < 0.0f ? ng_ : nd_; };
    switch (opt_igs_) {
      case TaFactor:
        for (int i = 0; i < n; ++i) {
          const std::size_t k = static_cast<std::size_t>(i);
          tp[k] = base::CSng(static_cast<double>(factor(ta[k])) * ta[k] + delta_t_);
        }
        break;
      case IGFactor:
        if (opt_ta_ == Sinus) {
          const double a = FitSineAmplitude(ig, tma_l, sink);
          const double d = FrostPeriodDuration(tma_l, a);
          const float tma_s = base::CSng(tma_l + (static_cast<double>(ig) - igs) / d);
          // The surface sine has its own frost period; widen (or narrow) it so that the
          // surface series has as many intervals as the air series.
          const double a_s = FitSineAmplitude(igs, tma_s, sink);
          const int n_s = SineSeriesCount(FrostPeriodDuration(tma_s, a_s), h, 0.0, 0.0);
          const int extra = n - n_s;
          if (extra < 0) {
            Notify("La période de gel est plus longue à la surface (" + base::SingleText(igs) +
                       "°C·jrs en " + std::to_string(n_s) + " intervales) que dans l'air (" +
                       std::to_string(n) + " intervales)",
                   "Incohérence dans la représentation en Sinus", kMsgOkOnly | kMsgExclamation);
          }
          const int before = static_cast<int>(base::RoundHalfEven(extra / 2.0));
          const int after = extra - before;
          const double days_per_interval = h / 24.0;
          std::vector<float> s = GenerateSineSeries(igs, tma_s, h, before * days_per_interval,
                                                    after * days_per_interval, sink);
          for (int i = 0; i < n && i < static_cast<int>(s.size()); ++i) {
            tp[static_cast<std::size_t>(i)] = s[static_cast<std::size_t>(i)];
          }
        } else {
          // The freezing-index offset spread over the air frost period; without an offset
          // there is nothing to fit.
          double offset = 0.0;
          if (delta_ig_ != 0.0f) {
            const double a = FitSineAmplitude(ig, tma_l, sink);
            offset = delta_ig_ / FrostPeriodDuration(tma_l, a);
          }
          for (int i = 0; i < n; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            tp[k] = base::CSng(static_cast<double>(factor(ta[k])) * ta[k] + offset);
          }
        }
        break;
      case SunModeling: {
        if (date_debut_ta == 0.0) {
          date_debut_ta = Default().DateDebutGel(ig, latitude, CurrentYear());
        }
        // Each interval at its own date: the start date plus the time steps before it.
        float days = 0.0f;
        for (int i = 1; i <= n; ++i) {
          const std::size_t k = static_cast<std::size_t>(i - 1);
          const double date = date_debut_ta + days;
          days = base::CSng(static_cast<double>(days) + dt[k] / 24.0);
          const std::int16_t rang = TempsEtSoleil::RangDuJour2(date);
          const float x = base::CSng(TempsEtSoleil::DureeDuJourHrs(latitude, rang));
          float tref = kNoReference;
          if (i == 2) {
            tref = ta[0];
          } else if (i == 3) {
            tref = base::CSng(0.5 * ta[1] + 0.5 * ta[0]);
          } else if (i == 4) {
            tref = base::CSng((static_cast<double>(ta[0]) + ta[1] + ta[2]) / 3.0);
          } else if (i >= 5) {
            tref = base::CSng((static_cast<double>(ta[k - 1]) + ta[k - 2] + ta[k - 3] + ta[k - 4]) / 4.0);
          }
          tp[k] = SurfaceTemperature(ta[k], x, tref);
        }
        break;
      }
      default:
        break;
    }
  };

  if (opt_ta_ == Sinus && opt_igs_ == IGFactor) {
    surface_index();
    surface_temperatures();
  } else {
    surface_temperatures();
    surface_index();
  }

  // Interval dates from a running sum of days kept as a single.
  std::vector<double> date_ta(static_cast<std::size_t>(n));
  float days = 0.0f;
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    date_ta[k] = date_debut_ta + days;
    days = base::CSng(static_cast<double>(days) + dt[k] / 24.0);
  }

  double total_hours = 0.0;
  for (int i = 0; i < n; ++i) total_hours += dt[static_cast<std::size_t>(i)];

  // Commit.
  total_hours_ = total_hours;
  ig_ = ig;
  igs_ = igs;
  nb_intervals_ = static_cast<std::int16_t>(n);
  dt_.swap(dt);
  ta_.swap(ta);
  tp_.swap(tp);
  date_ta_.swap(date_ta);
  date_debut_ta_ = date_debut_ta;
  date_fin_ta_ = date_debut_ta + days;
}

}  // namespace Clivane
