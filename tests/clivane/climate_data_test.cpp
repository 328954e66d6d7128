#include "clivane/climate_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "base/dates.h"
#include "base/error.h"

namespace Clivane {
// Reaches the storage capacity, which only shows in how the arrays grow and shrink.
struct ClimateDataInspector {
  static int Capacity(const ClimateData& c) { return c.Capacity(); }
};
}  // namespace Clivane

namespace {

using namespace Clivane;

void ExpectError(const std::function<void()>& f, std::int32_t number, const std::string& text) {
  try {
    f();
    ADD_FAILURE() << "no error, expected " << text;
  } catch (const base::Error& e) {
    EXPECT_EQ(e.Number(), number);
    EXPECT_EQ(e.Source(), "Clivane.ClimateData");
    EXPECT_EQ(e.Description(), text);
  }
}

TEST(ClivaneClimateData, NewRecord) {
  const ClimateData c;
  EXPECT_EQ(c.NbIntervals(), 0);
  EXPECT_EQ(c.OptTa(), Sinus);
  EXPECT_EQ(c.OptIGS(), IGFactor);
  EXPECT_EQ(c.Tma(), -99.0f);
  EXPECT_EQ(c.IGsigma(), -99.0f);
  EXPECT_EQ(c.Period(), -99);
  EXPECT_EQ(c.Latitude(), -99.0f);
  EXPECT_EQ(c.ng(), 1.0f);
  EXPECT_EQ(c.nd(), 1.0f);
  EXPECT_EQ(c.TBB(), 20.5f);
  EXPECT_EQ(c.MaxHoursInterval(), 24);
  EXPECT_EQ(c.NomHiver(), "Climat");
  EXPECT_EQ(c.IGN(), 0.0f);
  EXPECT_EQ(c.IGR(), 0.0f);
  EXPECT_EQ(c.IG(), 0.0f);
  EXPECT_EQ(c.IGS(), 0.0f);
  EXPECT_EQ(c.DateDebutTa(), 0.0);
  EXPECT_EQ(ClimateDataInspector::Capacity(c), 20);
  EXPECT_EQ(c.Default().Period(), 10);
  // Enumeration values are stored in project files.
  EXPECT_EQ(static_cast<int>(Sinus), 1);
  EXPECT_EQ(static_cast<int>(Table), 2);
  EXPECT_EQ(static_cast<int>(SunModeling), 0);
  EXPECT_EQ(static_cast<int>(IGFactor), 1);
  EXPECT_EQ(static_cast<int>(TaFactor), 2);
}

TEST(ClivaneClimateData, NormalFreezingIndex) {
  ClimateData c;
  c.setIGN(1000);
  EXPECT_EQ(c.IGN(), 1000.0f);
  EXPECT_EQ(c.IGR(), 1363.0f);
  for (float bad : {0.0f, -5.0f}) {
    ExpectError([&] { c.setIGN(bad); }, base::kComponentBase + 1024, "Invalid Freezing Index");
    EXPECT_EQ(c.IGN(), 1000.0f);  // kept
    EXPECT_EQ(c.IGR(), 1363.0f);
  }
  EXPECT_EQ(base::kComponentBase + 1024, static_cast<std::int32_t>(0x80040400u));
}

TEST(ClivaneClimateData, ReturnPeriod) {
  struct Case {
    std::int16_t in, out;
  };
  const Case cases[] = {{1, 2}, {5000, 1000}, {1001, 1000}, {1000, 1000}, {0, 0},
                        {-5, -5}, {-99, -99}, {25, 25}};
  ClimateData c;
  for (const Case& k : cases) {
    c.setPeriod(k.in);
    EXPECT_EQ(c.Period(), k.out) << k.in;
  }
}

TEST(ClivaneClimateData, IndexErrors) {
  ClimateData c;
  for (int i = 0; i < 3; ++i) c.AddNewTemperature(24, -10.0f * i, 1);
  ExpectError([&] { c.dt(0); }, base::kComponentBase + 513, "Invalid Data Index: Index 0");
  ExpectError([&] { c.Tp(-2); }, base::kComponentBase + 513, "Invalid Data Index: Index -2");
  ExpectError([&] { c.Ta(4); }, base::kComponentBase + 512, "Data does not exist: Data 4");
  ExpectError([&] { c.DateTa(4); }, base::kComponentBase + 512, "Data does not exist: Data 4");
  EXPECT_EQ(c.Ta(3), -20.0f);
  EXPECT_EQ(c.Tp(3), 1.0f);
  // Dates exist only for the intervals of the last calculation.
  try {
    c.DateTa(1);
    ADD_FAILURE();
  } catch (const base::Error& e) {
    EXPECT_EQ(e.Number(), base::errSubscript);
  }
}

TEST(ClivaneClimateData, AddAndRemoveGrowAndShrinkByTwenty) {
  ClimateData c;
  for (int i = 1; i <= 21; ++i) c.AddNewTemperature(24, static_cast<float>(-i));
  EXPECT_EQ(c.NbIntervals(), 21);
  EXPECT_EQ(ClimateDataInspector::Capacity(c), 40);
  EXPECT_EQ(c.Ta(21), -21.0f);
  EXPECT_EQ(c.Tp(21), 0.0f);  // omitted surface temperature
  c.RemoveData();
  EXPECT_EQ(c.NbIntervals(), 20);
  EXPECT_EQ(ClimateDataInspector::Capacity(c), 40);
  c.RemoveData();
  EXPECT_EQ(c.NbIntervals(), 19);
  EXPECT_EQ(ClimateDataInspector::Capacity(c), 20);
  EXPECT_EQ(c.Ta(19), -19.0f);
  ExpectError([&] { c.Ta(20); }, base::kComponentBase + 512, "Data does not exist: Data 20");
  // A removed slot does not come back with stale values.
  c.AddNewTemperature(12, 3);
  EXPECT_EQ(c.Ta(20), 3.0f);
  EXPECT_EQ(c.dt(20), 12.0f);
  c.ClearDataTable();
  c.RemoveData();  // nothing to remove
  EXPECT_EQ(c.NbIntervals(), 0);
}

TEST(ClivaneClimateData, BothLoadersRefuseTheSameIntervals) {
  // What AddNewTemperature refuses one interval at a time, LoadNewTemperatureTable
  // refuses in a table: neither lets a series in that the dates or the freezing index
  // cannot use.
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float nan = std::nanf("");
  const float calendarHours = static_cast<float>(base::kCalendarDays * 24.0);
  struct Case {
    const char* what;
    float before;  // the step of an interval already in the series, 0 for none
    float dt, ta, tp;
    std::int32_t number;
    const char* text;  // nullptr: the platform's text
  };
  const Case cases[] = {
      {"time step 0", 0, 0, -5, 0, base::kComponentBase + 768, "Invalid Time Interval: dt = 0"},
      {"negative time step", 0, -1.5f, -5, 0, base::kComponentBase + 768,
       "Invalid Time Interval: dt = -1.5"},
      {"infinite time step", 0, inf, -5, 0, base::kComponentBase + 768,
       "Invalid Time Interval: dt = Infinity"},
      {"undefined time step", 0, nan, -5, 0, base::kComponentBase + 768,
       "Invalid Time Interval: dt = NaN"},
      {"time step past the calendar", 0, 3e38f, -5, 0, base::kComponentBase + 768,
       "Invalid Time Interval: dt = 3E+38"},
      {"series past the calendar", 24, calendarHours, -5, 0, base::kComponentBase + 768,
       nullptr},
      {"undefined air temperature", 0, 24, nan, 0, base::errInvalidArgument, nullptr},
      {"infinite air temperature", 0, 24, -inf, 0, base::errInvalidArgument, nullptr},
      {"infinite surface temperature", 0, 24, -5, inf, base::errInvalidArgument, nullptr},
  };
  for (const Case& k : cases) {
    ClimateData c;
    if (k.before > 0) c.AddNewTemperature(k.before, -1);
    const int count = c.NbIntervals();
    try {
      c.AddNewTemperature(k.dt, k.ta, k.tp);
      ADD_FAILURE() << k.what;
    } catch (const base::Error& e) {
      EXPECT_EQ(e.Number(), k.number) << k.what;
      EXPECT_EQ(e.Source(), "Clivane.ClimateData") << k.what;
      if (k.text) {
        EXPECT_EQ(e.Description(), k.text) << k.what;
      }
    }
    EXPECT_EQ(c.NbIntervals(), count) << k.what;

    if (k.tp != 0) continue;  // a loaded table has no surface temperatures
    std::vector<float> dt{k.dt};
    std::vector<float> ta{k.ta};
    if (k.before > 0) {
      dt.insert(dt.begin(), k.before);
      ta.insert(ta.begin(), -1);
    }
    ClimateData loaded;
    loaded.AddNewTemperature(6, -7);
    EXPECT_FALSE(loaded.LoadNewTemperatureTable(dt, ta)) << k.what;
    EXPECT_EQ(loaded.NbIntervals(), 1) << k.what;
  }

  // A series exactly as long as the calendar is still one; so is what is left after its
  // last interval is removed and a shorter one is added.
  ClimateData c;
  c.AddNewTemperature(24, -1);
  EXPECT_NO_THROW(c.AddNewTemperature(calendarHours - 24, -1));
  c.RemoveData();
  EXPECT_NO_THROW(c.AddNewTemperature(48, -1));
  const std::vector<float> whole{24, calendarHours - 24};
  EXPECT_TRUE(c.LoadNewTemperatureTable(whole, std::vector<float>{-1, -2}));
  EXPECT_THROW(c.AddNewTemperature(1, -1), base::Error);
  c.ClearDataTable();
  EXPECT_NO_THROW(c.AddNewTemperature(calendarHours, -1));
}

TEST(ClivaneClimateData, NumericSettersRefuseValuesThatAreNotFinite) {
  struct Setter {
    const char* what;
    std::function<void(ClimateData&, double)> set;
    std::function<double(const ClimateData&)> get;
    std::int32_t number;
  };
  auto f = [](void (ClimateData::*set)(float)) {
    return [set](ClimateData& c, double v) { (c.*set)(static_cast<float>(v)); };
  };
  auto d = [](void (ClimateData::*set)(double)) {
    return [set](ClimateData& c, double v) { (c.*set)(v); };
  };
  const std::int32_t invalid = base::errInvalidArgument;
  const Setter setters[] = {
      {"DateCreation", d(&ClimateData::setDateCreation), [](auto& c) { return c.DateCreation(); }, invalid},
      {"DateDebutGel", d(&ClimateData::setDateDebutGel), [](auto& c) { return c.DateDebutGel(); }, invalid},
      {"TBB", f(&ClimateData::setTBB), [](auto& c) { return c.TBB(); }, invalid},
      {"IGN", f(&ClimateData::setIGN), [](auto& c) { return c.IGN(); }, base::kComponentBase + 1024},
      {"Tma", f(&ClimateData::setTma), [](auto& c) { return c.Tma(); }, invalid},
      {"IGsigma", f(&ClimateData::setIGsigma), [](auto& c) { return c.IGsigma(); }, invalid},
      {"ng", f(&ClimateData::setng), [](auto& c) { return c.ng(); }, invalid},
      {"nd", f(&ClimateData::setnd), [](auto& c) { return c.nd(); }, invalid},
      {"DeltaIG", f(&ClimateData::setDeltaIG), [](auto& c) { return c.DeltaIG(); }, invalid},
      {"DeltaT", f(&ClimateData::setDeltaT), [](auto& c) { return c.DeltaT(); }, invalid},
      {"Latitude", f(&ClimateData::setLatitude), [](auto& c) { return c.Latitude(); }, invalid},
      {"Longitude", f(&ClimateData::setLongitude), [](auto& c) { return c.Longitude(); }, invalid},
      {"Elevation", f(&ClimateData::setElevation), [](auto& c) { return c.Elevation(); }, invalid},
      {"DateDebutTa", d(&ClimateData::setDateDebutTa), [](auto& c) { return c.DateDebutTa(); }, invalid},
  };
  for (const Setter& s : setters) {
    ClimateData c;
    s.set(c, 1000.0);
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
      try {
        s.set(c, bad);
        ADD_FAILURE() << s.what << " took " << bad;
      } catch (const base::Error& e) {
        EXPECT_EQ(e.Number(), s.number) << s.what;
        EXPECT_EQ(e.Source(), "Clivane.ClimateData") << s.what;
      }
      EXPECT_EQ(s.get(c), 1000.0) << s.what;
    }
  }
}

TEST(ClivaneClimateData, SeriesIsLimited) {
  ClimateData c;
  for (int i = 0; i < ClimateData::kMaxIntervals; ++i) c.AddNewTemperature(1, 0);
  EXPECT_EQ(c.NbIntervals(), 32760);
  try {
    c.AddNewTemperature(1, 0);
    ADD_FAILURE();
  } catch (const base::Error& e) {
    EXPECT_EQ(e.Number(), base::errOverflow);
  }
  EXPECT_EQ(c.NbIntervals(), 32760);
  const std::vector<float> too_long(32761, 1.0f);
  EXPECT_FALSE(c.LoadNewTemperatureTable(too_long, too_long));
  EXPECT_EQ(c.NbIntervals(), 32760);
}

TEST(ClivaneClimateData, LoadNewTemperatureTable) {
  ClimateData c;
  c.AddNewTemperature(6, -7, 2);
  const std::vector<float> ten(10, 24.0f);
  const std::vector<float> nine(9, -3.0f);
  std::vector<float> ta(10);
  for (int i = 0; i < 10; ++i) ta[static_cast<std::size_t>(i)] = static_cast<float>(i) - 5;

  struct Refused {
    const char* what;
    std::vector<float> dt, ta;
  };
  const Refused refused[] = {
      {"lengths differ", ten, nine},
      {"empty", {}, {}},
      {"time step 0", {24, 0, 24}, {-1, -2, -3}},
      {"negative time step", {24, -24, 24}, {-1, -2, -3}},
  };
  for (const Refused& r : refused) {
    EXPECT_FALSE(c.LoadNewTemperatureTable(r.dt, r.ta)) << r.what;
    // The old series is kept.
    ASSERT_EQ(c.NbIntervals(), 1) << r.what;
    EXPECT_EQ(c.dt(1), 6.0f);
    EXPECT_EQ(c.Ta(1), -7.0f);
    EXPECT_EQ(c.Tp(1), 2.0f);
  }

  EXPECT_TRUE(c.LoadNewTemperatureTable(ten, ta));
  ASSERT_EQ(c.NbIntervals(), 10);
  EXPECT_EQ(ClimateDataInspector::Capacity(c), 10);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(c.dt(i), 24.0f);
    EXPECT_EQ(c.Ta(i), static_cast<float>(i - 6));
    EXPECT_EQ(c.Tp(i), 0.0f);
  }
  // The record keeps its own copy.
  ta[0] = 99;
  EXPECT_EQ(c.Ta(1), -5.0f);
  // Growing from a loaded table goes on in steps of 20.
  c.AddNewTemperature(24, 1);
  EXPECT_EQ(ClimateDataInspector::Capacity(c), 30);
}

TEST(ClivaneClimateData, ClearData) {
  ClimateData c;
  c.setIGN(1000);
  c.setTma(3);
  c.setLongitude(73.5f);
  c.setElevation(120);
  c.setNomHiver("1998-1999");
  c.setNomStation("Station");
  c.setOptTa(Table);
  c.setOptIGS(TaFactor);
  c.setPeriod(25);
  c.setMaxHoursInterval(6);
  c.AddNewTemperature(24, -10);
  c.AddNewTemperature(24, -20);
  c.setDateDebutTa(38718);
  c.Calculate();
  const double fin = c.DateFinTa();
  ASSERT_EQ(fin, 38720.0);
  c.Default().setPeriod(50);
  DefaultValueFunctions* kept = &c.Default();

  c.ClearData();
  EXPECT_EQ(c.Longitude(), 73.5f);
  EXPECT_EQ(c.Elevation(), 120.0f);
  EXPECT_EQ(c.DateFinTa(), fin);
  EXPECT_EQ(&c.Default(), kept);
  EXPECT_EQ(c.Default().Period(), 50);
  EXPECT_EQ(c.IGN(), 0.0f);
  EXPECT_EQ(c.IGR(), 0.0f);
  EXPECT_EQ(c.IG(), 0.0f);
  EXPECT_EQ(c.Tma(), -99.0f);
  EXPECT_EQ(c.Period(), -99);
  EXPECT_EQ(c.NomHiver(), "Climat");
  EXPECT_EQ(c.NomStation(), "");
  EXPECT_EQ(c.OptTa(), Sinus);
  EXPECT_EQ(c.OptIGS(), IGFactor);
  EXPECT_EQ(c.MaxHoursInterval(), 24);
  EXPECT_EQ(c.DateDebutTa(), 0.0);
  EXPECT_EQ(c.NbIntervals(), 0);
  EXPECT_EQ(ClimateDataInspector::Capacity(c), 20);
}

TEST(ClivaneClimateData, ClearDataTableKeepsEverythingElse) {
  ClimateData c;
  c.setOptTa(Table);
  c.setIGN(800);
  c.AddNewTemperature(24, -10);
  c.setDateDebutTa(38718);
  c.Calculate();
  c.ClearDataTable();
  EXPECT_EQ(c.NbIntervals(), 0);
  EXPECT_EQ(c.IG(), 10.0f);
  EXPECT_EQ(c.IGN(), 800.0f);
  EXPECT_EQ(c.DateFinTa(), 38719.0);
  EXPECT_EQ(c.OptTa(), Table);
}

TEST(ClivaneClimateData, DefaultAndSolarObjects) {
  ClimateData c;
  auto shared = std::make_shared<DefaultValueFunctions>();
  shared->setPeriod(100);
  c.setDefault(shared);
  EXPECT_EQ(c.Default().Period(), 100);
  c.setDefault(nullptr);  // the next read creates a fresh object
  EXPECT_EQ(c.Default().Period(), 10);
  EXPECT_EQ(c.SolarFunctions().RangDuJour(1, 3, 2004), 61);
}

}  // namespace
