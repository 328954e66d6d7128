#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/error.h"
#include "clivane/climate_data.h"
#include "freezing_index.h"
#include "sine_model.h"
#include "surface_temperature.h"

namespace {

using namespace Clivane;

std::int16_t ThisYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<std::int16_t>(local.tm_year + 1900);
}

// A record holding a loaded series of 24-hour intervals.
ClimateData TableRecord(const std::vector<float>& ta, float hours = 24) {
  ClimateData c;
  c.setIGN(1000);
  c.setOptTa(Table);
  const std::vector<float> dt(ta.size(), hours);
  EXPECT_TRUE(c.LoadNewTemperatureTable(dt, ta));
  return c;
}

std::vector<float> SurfaceSeries(const ClimateData& c) {
  std::vector<float> out;
  for (int i = 1; i <= c.NbIntervals(); ++i) out.push_back(c.Tp(i));
  return out;
}

TEST(ClivaneCalculate, NothingWithoutANormalIndexForAModelledClimate) {
  ClimateData c;
  c.AddNewTemperature(24, -10);
  c.Calculate(24);
  EXPECT_EQ(c.NbIntervals(), 1);
  EXPECT_EQ(c.Ta(1), -10.0f);
  EXPECT_EQ(c.IG(), 0.0f);
  EXPECT_THROW(c.DateTa(1), base::Error);  // no dates computed
}

TEST(ClivaneCalculate, TableWithAirFactors) {
  struct Case {
    float ng, nd, delta_t;
    std::vector<float> tp;
    float igs;
  };
  const Case cases[] = {
      {0.9f, 1.2f, 0.0f, {-9, -18, 6}, 27},
      {1.0f, 1.0f, 1.0f, {-9, -19, 6}, 28},
      {0.5f, 2.0f, 0.0f, {-5, -10, 10}, 15},
  };
  for (const Case& k : cases) {
    ClimateData c = TableRecord({-10, -20, 5});
    c.setOptIGS(TaFactor);
    c.setng(k.ng);
    c.setnd(k.nd);
    c.setDeltaT(k.delta_t);
    c.Calculate();
    EXPECT_EQ(c.IG(), 30.0f);  // cumulated 0, -240, -720, -600 degree-hours
    const std::vector<float> tp = SurfaceSeries(c);
    ASSERT_EQ(tp.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(tp[i], k.tp[i]) << k.ng << " " << i;
    EXPECT_FLOAT_EQ(c.IGS(), k.igs);
  }
  // 0 degrees C takes the thawing factor.
  ClimateData c = TableRecord({0, -1});
  c.setOptIGS(TaFactor);
  c.setnd(2);
  c.setDeltaT(1);
  c.Calculate();
  EXPECT_EQ(c.Tp(1), 1.0f);
  EXPECT_EQ(c.Tp(2), 0.0f);
}

TEST(ClivaneCalculate, IntervalDates) {
  ClimateData c = TableRecord({-1, -2, -3, -4});
  c.setOptIGS(TaFactor);
  c.setDateDebutTa(base::DateSerial(2006, 1, 1));
  c.Calculate();
  EXPECT_EQ(c.DateTa(1), base::DateSerial(2006, 1, 1));
  EXPECT_EQ(c.DateTa(4), base::DateSerial(2006, 1, 4));
  EXPECT_EQ(c.DateFinTa(), base::DateSerial(2006, 1, 5));

  ClimateData mixed;
  mixed.setOptTa(Table);
  mixed.setOptIGS(TaFactor);
  mixed.AddNewTemperature(12, -1);
  mixed.AddNewTemperature(36, -1);
  mixed.AddNewTemperature(6, -1);
  mixed.setDateDebutTa(base::DateSerial(2006, 1, 1) + 0.25);
  mixed.Calculate();
  EXPECT_EQ(mixed.DateTa(2), base::DateSerial(2006, 1, 1) + 0.75);
  EXPECT_EQ(mixed.DateTa(3), base::DateSerial(2006, 1, 3) + 0.25);
  EXPECT_EQ(mixed.DateFinTa(), base::DateSerial(2006, 1, 3) + 0.5);
}

TEST(ClivaneCalculate, SurfaceRegression) {
  EXPECT_NEAR(SurfaceTemperature(-10, 9, kNoReference), -7.6906, 1e-4);
  EXPECT_NEAR(SurfaceTemperature(-10, 9, -5), -6.6181, 1e-4);
}

TEST(ClivaneCalculate, SunModelingStartsAtTheUsualFrostStart) {
  ClimateData c = TableRecord({-10, -20, 5});
  c.setOptIGS(SunModeling);
  c.Calculate();
  const double start = DefaultValueFunctions().DateDebutGel(30, 46, ThisYear());
  EXPECT_EQ(c.DateDebutTa(), start);
  EXPECT_EQ(c.DateTa(1), start);
  const float x = static_cast<float>(TempsEtSoleil::DureeDuJourHrs(46, TempsEtSoleil::RangDuJour2(start)));
  EXPECT_EQ(c.Tp(1), SurfaceTemperature(-10, x, kNoReference));
  // A second run keeps the start date it set.
  c.setng(0.5f);
  c.Calculate();
  EXPECT_EQ(c.DateDebutTa(), start);
}

TEST(ClivaneCalculate, SunModelingUsesEachIntervalsOwnDate) {
  // Ten-day intervals: interval i falls 10 (i - 1) days after the start, where the days
  // are much shorter than one day per interval would give.
  ClimateData c = TableRecord({-10, -10, -10, -10, -10, -10}, 240);
  c.setOptIGS(SunModeling);
  c.setLatitude(60);
  c.setDateDebutTa(base::DateSerial(2006, 9, 20));
  c.Calculate();
  for (int i = 1; i <= 6; ++i) {
    const double date = base::DateSerial(2006, 9, 20) + 10.0 * (i - 1);
    ASSERT_EQ(c.DateTa(i), date);
    const float x = static_cast<float>(TempsEtSoleil::DureeDuJourHrs(60, TempsEtSoleil::RangDuJour2(date)));
    EXPECT_EQ(c.Tp(i), SurfaceTemperature(-10, x, i == 1 ? kNoReference : -10.0f)) << i;
  }
  EXPECT_LT(c.Tp(6), c.Tp(2) - 1.0f);  // the days shorten by hours over fifty days
}

TEST(ClivaneCalculate, SunModelingReferenceTemperature) {
  ClimateData c = TableRecord({-4, -8, -12, -16, -20, -24});
  c.setOptIGS(SunModeling);
  c.setDateDebutTa(base::DateSerial(2006, 12, 1));
  c.Calculate();
  const float refs[] = {kNoReference, -4, -6, -8, -10, -14};
  for (int i = 1; i <= 6; ++i) {
    const float x = static_cast<float>(
        TempsEtSoleil::DureeDuJourHrs(46, TempsEtSoleil::RangDuJour2(c.DateTa(i))));
    EXPECT_EQ(c.Tp(i), SurfaceTemperature(c.Ta(i), x, refs[i - 1])) << i;
  }
}

TEST(ClivaneCalculate, ModelledClimate) {
  ClimateData c;
  c.setIGN(1000);
  c.setTma(5);
  c.Calculate(24);
  EXPECT_EQ(c.IG(), DesignFreezingIndex(1000, 10, 214.5f));
  EXPECT_NEAR(c.IG(), 1275.0, 0.1);
  ASSERT_EQ(c.NbIntervals(), 149);
  EXPECT_EQ(c.dt(1), 24.0f);
  EXPECT_EQ(c.dt(149), 24.0f);
  EXPECT_LT(c.Ta(75), -10.0f);
  EXPECT_EQ(c.DateDebutTa(), 0.0);  // not touched
  EXPECT_EQ(c.DateFinTa(), 149.0);
  // ng = 1 and DeltaIG = 0: the surface is the air.
  EXPECT_EQ(c.IGS(), c.IG());
  for (int i = 1; i <= 149; ++i) ASSERT_EQ(c.Tp(i), c.Ta(i)) << i;
  EXPECT_TRUE(c.Messages().empty());

  // Unknown values take the defaults: Tma of IGN, Period and sigma of the default object.
  ClimateData d;
  d.setIGN(1000);
  d.Default().setPeriod(2);
  d.Calculate(24);
  EXPECT_EQ(d.IG(), 1000.0f);
  const double a = SolveSineAmplitude(1000, DefaultValueFunctions().Tma(1000), 25, 0.0001, nullptr);
  EXPECT_EQ(d.NbIntervals(), SineSeriesCount(FrostPeriodDuration(DefaultValueFunctions().Tma(1000), a), 24, 0, 0));
  d.setPeriod(100);
  d.setIGsigma(100);
  d.Calculate(24);
  EXPECT_EQ(d.IG(), DesignFreezingIndex(1000, 100, 100));

  // A modelled run replaces a loaded series.
  ClimateData e = TableRecord({-1, -2});
  e.setOptTa(Sinus);
  e.setTma(5);
  e.Calculate(24);
  EXPECT_EQ(e.NbIntervals(), 149);
}

TEST(ClivaneCalculate, ModelledSurfaceHasTheAirsLength) {
  struct Case {
    const char* what;
    float ng, delta_ig;
    bool surface_longer;
  };
  const Case cases[] = {
      {"odd difference of 33 intervals", 0.5f, 0.0f, false},
      {"odd difference of 3 intervals", 1.0f, -50.0f, false},
      {"surface frost longer by 8 intervals", 1.0f, 200.0f, true},
  };
  for (const Case& k : cases) {
    ClimateData c;
    c.setIGN(1000);
    c.setTma(5);
    c.setng(k.ng);
    c.setDeltaIG(k.delta_ig);
    c.Calculate(24);
    ASSERT_EQ(c.NbIntervals(), 149) << k.what;
    EXPECT_EQ(c.IGS(), static_cast<float>(static_cast<double>(k.ng) * c.IG() + k.delta_ig));
    // The surface sine runs to the end of the series: no 0 degrees C padding.
    const std::vector<float> tp = SurfaceSeries(c);
    const double tma_s = static_cast<float>(5 + (static_cast<double>(c.IG()) - c.IGS()) /
                                                     FrostPeriodDuration(5, SolveSineAmplitude(c.IG(), 5, 25, 0.0001, nullptr)));
    const double a_s = SolveSineAmplitude(c.IGS(), tma_s, 25, 0.0001, nullptr);
    const double d_s = FrostPeriodDuration(tma_s, a_s);
    const int n_s = SineSeriesCount(d_s, 24, 0, 0);
    const int before = static_cast<int>(std::nearbyint((149 - n_s) / 2.0));
    const double s_s = FrostPeriodStart(tma_s, a_s, d_s);
    for (int i : {1, 75, 149}) {
      EXPECT_EQ(tp[static_cast<std::size_t>(i - 1)],
                static_cast<float>(SineValue(s_s - before + i, tma_s, a_s, 365)))
          << k.what << " " << i;
    }
    if (k.surface_longer) {
      ASSERT_EQ(c.Messages().size(), 1u) << k.what;
      const ClimateMessage& m = c.Messages()[0];
      EXPECT_EQ(m.title, "Incohérence dans la représentation en Sinus");
      EXPECT_EQ(m.text.rfind("La période de gel est plus longue à la surface (", 0), 0u) << m.text;
      EXPECT_NE(m.text.find("°C·jrs en 157 intervales) que dans l'air (149 intervales)"),
                std::string::npos) << m.text;
      EXPECT_LT(tp.front(), 0.0f);  // narrowed: the cold ends are cut on both sides
      EXPECT_LT(tp.back(), 0.0f);
    } else {
      EXPECT_TRUE(c.Messages().empty()) << k.what;
      EXPECT_NE(tp.back(), 0.0f) << k.what;
    }
  }
}

TEST(ClivaneCalculate, TableWithFreezingIndexOffset) {
  // Nothing to adjust: no sine is fitted, even to a warm series that has none.
  ClimateData warm = TableRecord({3, 4, 5});
  warm.setTma(5);
  warm.setOptIGS(IGFactor);
  warm.setng(0.5f);
  warm.setnd(2);
  warm.Calculate();
  EXPECT_EQ(warm.IG(), 0.0f);
  EXPECT_EQ(SurfaceSeries(warm), (std::vector<float>{6, 8, 10}));
  EXPECT_TRUE(warm.Messages().empty());

  // An offset to spread over the air frost period of the fitted sine.
  ClimateData c = TableRecord({-10, -20, -30, 5});
  c.setTma(5);
  c.setOptIGS(IGFactor);
  c.setDeltaIG(30);
  c.setDateDebutTa(base::DateSerial(2006, 1, 1));
  c.Calculate();
  EXPECT_EQ(c.IG(), 60.0f);
  const double d = FrostPeriodDuration(5, SolveSineAmplitude(60, 5, 25, 0.0001, nullptr));
  EXPECT_EQ(c.Tp(1), static_cast<float>(-10 + 30 / d));
  EXPECT_EQ(c.Tp(4), static_cast<float>(5 + 30 / d));
  EXPECT_EQ(c.IGS(), FreezingIndexOfSeries(4, std::vector<float>(4, 24), SurfaceSeries(c)));
  EXPECT_TRUE(c.Messages().empty());

  // A mean of -2 degrees C gives a whole year of 730 degree-days of frost: no sine has an
  // index of 60. One clear error, and the record keeps its previous results.
  const std::vector<float> before = SurfaceSeries(c);
  const float igs = c.IGS();
  c.setTma(-2);
  try {
    c.Calculate();
    ADD_FAILURE();
  } catch (const base::Error& e) {
    EXPECT_EQ(e.Number(), base::kComponentBase + kErrSineFit);
    EXPECT_EQ(e.Description(), "Sine Model Cannot Be Fitted: IG = 60, Tma = -2");
  }
  ASSERT_EQ(c.Messages().size(), 1u);
  EXPECT_EQ(c.LastMessage(), "Le couple IG et Tma fourni est invalide");
  EXPECT_EQ(SurfaceSeries(c), before);
  EXPECT_EQ(c.IGS(), igs);
  EXPECT_EQ(c.DateFinTa(), base::DateSerial(2006, 1, 5));
}

TEST(ClivaneCalculate, FailedRunLeavesTheRecordAsItWas) {
  ClimateData c;
  c.setIGN(1000);
  c.setTma(5);
  c.setDateDebutTa(base::DateSerial(2006, 11, 1));
  c.Calculate(24);
  const int n = c.NbIntervals();
  const float ig = c.IG();
  const float ta = c.Ta(n);
  const double fin = c.DateFinTa();

  struct Case {
    const char* what;
    std::function<void(ClimateData&)> change;
    std::int16_t hours;
    std::int32_t error;
  };
  const Case cases[] = {
      {"interval of 0 hours", [](ClimateData&) {}, 0, base::errDivisionByZero},
      {"negative interval", [](ClimateData&) {}, -24, base::errSubscript},
      {"no sine for the pair", [](ClimateData& r) { r.setTma(-10); }, 24,
       base::kComponentBase + kErrSineFit},
      {"surface index of 0", [](ClimateData& r) { r.setng(0); }, 24,
       base::kComponentBase + kErrSineFit},
      {"sun model with a new design index", [](ClimateData& r) { r.setOptIGS(SunModeling); r.setOptTa(Table); r.setDateDebutTa(0); r.ClearDataTable(); r.AddNewTemperature(24, 5); }, 24,
       base::errInvalidArgument},
      // The day length of a date beyond the calendar has no day of the year to go by.
      {"sun model beyond the calendar", [](ClimateData& r) { r.setOptIGS(SunModeling); r.setOptTa(Table); r.setDateDebutTa(base::kLastDate + 10); }, 24,
       base::errOverflow},
  };
  for (const Case& k : cases) {
    ClimateData r = c;
    k.change(r);
    const int count = r.NbIntervals();
    const double start = r.DateDebutTa();
    try {
      r.Calculate(k.hours);
      ADD_FAILURE() << k.what;
    } catch (const base::Error& e) {
      EXPECT_EQ(e.Number(), k.error) << k.what;
    }
    EXPECT_EQ(r.NbIntervals(), count) << k.what;
    EXPECT_EQ(r.IG(), ig) << k.what;
    EXPECT_EQ(r.DateFinTa(), fin) << k.what;
    EXPECT_EQ(r.DateDebutTa(), start) << k.what;
    if (count == n) {
      EXPECT_EQ(r.Ta(n), ta) << k.what;
    }
  }
}

TEST(ClivaneCalculate, MessagesGoThroughTheNotifier) {
  ClimateData c;
  c.setIGN(100);
  c.setTma(-5);
  std::vector<ClimateMessage> shown;
  c.setNotifier([&](const std::string& text, const std::string& title, int buttons) {
    shown.push_back({text, title, buttons});
    return kMsgAnswerOk;
  });
  EXPECT_THROW(c.Calculate(24), base::Error);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Le couple IG et Tma fourni est invalide");
  EXPECT_EQ(shown[0].title, "Clivane");
  EXPECT_EQ(shown[0].buttons, kMsgCritical);
  EXPECT_EQ(c.LastMessage(), shown[0].text);
  c.ClearMessages();
  EXPECT_EQ(c.LastMessage(), "");
}

}  // namespace
