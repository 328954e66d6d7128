#include "sine_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/error.h"
#include "clivane/climate_data.h"
#include "support/raised.h"

namespace {

using namespace Clivane;

const double kPi = 4.0 * std::atan(1.0);

struct Recorder {
  std::vector<std::string> texts;
  MessageSink sink() {
    return [this](const std::string& text, const std::string& title, int buttons) {
      EXPECT_EQ(title, "Clivane");
      EXPECT_EQ(buttons, kMsgCritical);
      texts.push_back(text);
    };
  }
};

constexpr auto ErrorNumber = testsupport::RaisedNumber;

TEST(ClivaneSineModel, FrostPeriodOfASineAroundZero) {
  EXPECT_NEAR(FrostPeriodDuration(0, 10), 182.5, 1e-12);
  EXPECT_NEAR(FrostPeriodStart(0, 10, 182.5), 182.5, 1e-12);
  // The freezing index of a sine around 0 is A x 365 / pi.
  EXPECT_NEAR(FreezingIndexResidual(0, 10, 0), 10 * 365 / kPi, 1e-9);
  // An amplitude not larger than |Tma| has no frost period.
  EXPECT_EQ(ErrorNumber([] { FrostPeriodDuration(5, 5); }), base::errDivisionByZero);
  EXPECT_EQ(ErrorNumber([] { FrostPeriodDuration(5, 4); }), base::errInvalidArgument);
  EXPECT_EQ(ErrorNumber([] { FrostPeriodDuration(5, 0); }), base::errDivisionByZero);
}

TEST(ClivaneSineModel, InitialAmplitude) {
  EXPECT_NEAR(InitialAmplitude(1000, 0), kPi * 1000 / 365, 1e-12);
  EXPECT_EQ(InitialAmplitude(50, 0), -1.0);  // below 1
}

// Pairs the fit must solve, with the checks on the fitted sine.
TEST(ClivaneSineModel, FitsWheneverASolutionExists) {
  struct Case {
    const char* what;
    double ig, tma;
  };
  const Case cases[] = {
      {"mean of 0", 1000, 0},
      {"usual climate", 1000, 5},
      {"first estimate below 1", 50, 0},
      {"secant leaves the domain", 1000, -2},
      {"mean below 0, index just above a whole year of frost", 740, -2},
      {"very cold", 5000, -10},
      {"small index", 5, 5},
  };
  for (const Case& c : cases) {
    Recorder r;
    const double a = SolveSineAmplitude(c.ig, c.tma, 25, 0.0001, r.sink());
    EXPECT_GT(a, std::fabs(c.tma)) << c.what;
    EXPECT_NEAR(FreezingIndexResidual(c.tma, a, c.ig), 0.0, 0.01) << c.what;
    EXPECT_TRUE(r.texts.empty()) << c.what;
  }
  EXPECT_NEAR(SolveSineAmplitude(1000, 0, 25, 0.0001, nullptr), kPi * 1000 / 365, 1e-6);
  EXPECT_NEAR(SolveSineAmplitude(50, 0, 25, 0.0001, nullptr), kPi * 50 / 365, 1e-6);
}

TEST(ClivaneSineModel, NoSolutionGivesTheInvalidPairMessage) {
  struct Case {
    const char* what;
    double ig, tma;
  };
  const Case cases[] = {
      {"index 0", 0, 0},
      {"negative index", -10, 5},
      {"less than a whole year at a mean below 0", 500, -2},
      {"exactly a whole year", 730, -2},
  };
  for (const Case& c : cases) {
    Recorder r;
    EXPECT_EQ(SolveSineAmplitude(c.ig, c.tma, 25, 0.0001, r.sink()), 0.0) << c.what;
    ASSERT_EQ(r.texts.size(), 1u) << c.what;
    EXPECT_EQ(r.texts[0], "Le couple IG et Tma fourni est invalide");

    // The generator stops with one clear error instead of going on with the failed fit.
    Recorder g;
    try {
      GenerateSineSeries(c.ig, c.tma, 24, 0, 0, g.sink());
      ADD_FAILURE() << c.what;
    } catch (const base::Error& e) {
      EXPECT_EQ(e.Number(), base::kComponentBase + kErrSineFit) << c.what;
      EXPECT_EQ(e.Source(), "Clivane.ClimateData");
      EXPECT_EQ(e.Description().rfind("Sine Model Cannot Be Fitted: IG = ", 0), 0u) << e.Description();
    }
    EXPECT_EQ(g.texts.size(), 1u) << c.what;
  }
}

TEST(ClivaneSineModel, SeriesOfAUsualClimate) {
  Recorder r;
  const std::vector<float> s = GenerateSineSeries(1000, 5, 24, 0, 0, r.sink());
  const double a = SolveSineAmplitude(1000, 5, 25, 0.0001, nullptr);
  EXPECT_NEAR(a, 15.7, 0.1);
  EXPECT_NEAR(FrostPeriodDuration(5, a), 145, 1);
  ASSERT_EQ(s.size(), 143u);
  double fi = 0;
  for (float v : s) {
    EXPECT_LT(v, 0.0f);
    fi -= v;
  }
  EXPECT_NEAR(fi, 1000, 50);
  EXPECT_TRUE(r.texts.empty());

  // Two days added on each side: four intervals more, the first one above 0 degrees C.
  const std::vector<float> wide = GenerateSineSeries(1000, 5, 24, 2, 2, nullptr);
  ASSERT_EQ(wide.size(), 147u);
  EXPECT_GT(wide.front(), 0.0f);
  EXPECT_GT(wide.back(), 0.0f);
  EXPECT_EQ(wide[2], s[0]);  // same sine, shifted by two days

  // Twelve-hour intervals cover the same frost period with twice the points.
  const std::vector<float> half = GenerateSineSeries(1000, 5, 12, 0, 0, nullptr);
  EXPECT_EQ(half.size(), static_cast<std::size_t>(std::floor(2 * FrostPeriodDuration(5, a))) - 1);
  EXPECT_EQ(half[1], s[0]);
}

TEST(ClivaneSineModel, SeriesFailures) {
  EXPECT_EQ(ErrorNumber([] { GenerateSineSeries(1000, 5, 0, 0, 0, nullptr); }),
            base::errDivisionByZero);
  EXPECT_EQ(ErrorNumber([] { GenerateSineSeries(1000, 5, -24, 0, 0, nullptr); }),
            base::errSubscript);
  EXPECT_EQ(ErrorNumber([] { GenerateSineSeries(1000, 5, 24, -100, -100, nullptr); }),
            base::errSubscript);
}

TEST(ClivaneSineModel, ImprecisionNotice) {
  // Twenty-day intervals sample the sine too coarsely for its freezing index.
  Recorder r;
  const std::vector<float> s = GenerateSineSeries(100, 5, 480, 0, 0, r.sink());
  EXPECT_FALSE(s.empty());
  ASSERT_EQ(r.texts.size(), 1u);
  EXPECT_EQ(r.texts[0].rfind("Notice d'imprécision: Le générateur de Sinus a produit un climat "
                             "dont l'indice de gel est de  ", 0), 0u);
  EXPECT_NE(r.texts[0].find(" au lieu de 100°C·jours"), std::string::npos) << r.texts[0];

  // An index beyond the 64-bit integers is shown, not converted to one.
  Recorder huge;
  GenerateSineSeries(5.4e24, 5, 2000, 0, 0, huge.sink());
  ASSERT_EQ(huge.texts.size(), 1u);
  EXPECT_NE(huge.texts[0].find(" au lieu de 5.4E+24°C·jours"), std::string::npos) << huge.texts[0];
}

}  // namespace
