// The AASHTO panel's texts: the subgrade's soil-equivalence note, the modulus equation of
// the report, the correlations between the resilient modulus and the CBR, and the words
// of a design that cannot be calculated.

#include "panels/design/aashto_texts.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "base/error.h"
#include "flexura/aashto.h"
#include "support/raised.h"

namespace {

using Flexura::MRModeleEnum;

const QLocale kFrench(QLocale::French, QLocale::Canada);

struct NoteCase {
  const char* name;
  double MR;
  float FAS;
  const char* note;
};

class SoilNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(SoilNote, LinesOfTheNote) {
  const NoteCase& c = GetParam();
  EXPECT_EQ(aashto::SoilEquivalenceNote(c.MR, c.FAS, kFrench), QString::fromUtf8(c.note));
}

INSTANTIATE_TEST_SUITE_P(
    Subgrades, SoilNote,
    ::testing::Values(
        // (30 / 13)^(1 / 0.69) = 3.36; Cu = 101 kPa.
        NoteCase{"Clay30", 30, 1.0f, "-> Équivalences :\r\n     CBR = 3,4\r\n     Cu = 101 kPa"},
        // CBR 7.04 gives Cu 211 kPa: above 155, no Cu line, the CBR line keeps its CR LF.
        NoteCase{"Silt50", 50, 1.0f, "-> Équivalences :\r\n     CBR = 7\r\n"},
        // Summer modulus 20 is below the 20.6 threshold: CBR = 20 / 10.3.
        NoteCase{"SummerFactor2", 40, 2.0f,
                 "-> Équivalences d'été (FAS = 2)\r\n     Mr = 20 MPa\r\n     CBR = 1,9\r\n     Cu = 58 kPa"},
        // No summer factor (0 or below), but not 1 either: the modulus line is shown.
        NoteCase{"NoFactor", 30, 0.0f, "-> Équivalences :\r\n     Mr = 30 MPa\r\n     CBR = 3,4\r\n     Cu = 101 kPa"},
        // Above 84.23 MPa the logarithmic branch: exp((100 - 1.9) / 30.4) = 25.2.
        NoteCase{"StiffSoil", 100, 1.0f, "-> Équivalences :\r\n     CBR = 25,2\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Correlations, CBRFromTheModulusInvertsTheModulusFromTheCBR) {
  for (float c = 2.1f; c <= 15.0f; c += 0.7f) {
    SCOPED_TRACE(c);
    const float mr = aashto::Mr_vs_CBR(c, 2, false);
    EXPECT_NEAR(aashto::CBR_vs_Mr(mr, 20.6f, false), c, 2e-6 * c * 4);
  }
}

TEST(Correlations, Branches) {
  struct Case {
    float value;
    float limit;
    bool base;
    double mr;  // Mr_vs_CBR(value)
  };
  const Case cases[] = {
      {2.0f, 2.0f, false, 20.6},                          // at the threshold: 10.3 × CBR
      {10.0f, 2.0f, false, 13.0 * std::pow(10.0, 0.69)},  // up to 15
      {20.0f, 2.0f, true, 66.3 * std::log(20.0) - 93.2},  // a base
      {20.0f, 2.0f, false, 30.4 * std::log(20.0) + 1.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(aashto::Mr_vs_CBR(c.value, c.limit, c.base), static_cast<float>(c.mr));
  }
  // Moduli compared with 84.23 as a single; a base's inverse uses its own logarithm.
  EXPECT_EQ(aashto::CBR_vs_Mr(100.0f, 20.6f, true), static_cast<float>(std::exp((100.0 + 93.2) / 66.3)));
  EXPECT_EQ(aashto::CBR_vs_Mr(84.23f, 20.6f, false), static_cast<float>(std::pow(84.23f / 13.0, 1.0 / 0.69)));
  // A modulus no single CBR can hold is an overflow, never an infinity.
  EXPECT_EQ(testsupport::RaisedNumber([] { aashto::CBR_vs_Mr(5000.0f, 20.6f, false); }), 6);
}

struct EquationCase {
  const char* name;
  MRModeleEnum modele;
  float K1, K2, K3, K4, FMR;
  double MR;
  float H;
  const char* text;
};

class ModelEquation : public ::testing::TestWithParam<EquationCase> {};

TEST_P(ModelEquation, Text) {
  const EquationCase& c = GetParam();
  EXPECT_EQ(aashto::ModelEquationText(c.modele, c.K1, c.K2, c.K3, c.K4, c.FMR, c.MR, c.H, kFrench),
            QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Models, ModelEquation,
    ::testing::Values(
        EquationCase{"Asphalt", Flexura::mrmBB, 3.5f, 0.02f, 1, 0, 1.0f, 900, 100, "10^(3,5-0,02·T) = 900"},
        EquationCase{"AsphaltFactor", Flexura::mrmBB, 3.5f, 0.02f, 1, 0, 0.8f, 900, 100,
                     "0,8 · 10^(3,5-0,02·T) = 900"},
        EquationCase{"AsphaltExponent", Flexura::mrmBB, 4.1433f, 0.0318f, 1.5f, 0, 1.0f, 2534.6, 50,
                     "10^(4,14-0,032·T^1,5) = 2535"},
        // K4 is added only to a course thicker than 150 mm, and changes the layout.
        EquationCase{"ThickCourse", Flexura::mrmBB, 3.5f, 0.02f, 1, 400, 1.0f, 1300, 160,
                     "10^(3,5-0,02·T)+400 = 1300"},
        EquationCase{"ThinCourseFactor", Flexura::mrmBB, 3.5f, 0.02f, 1, 400, 1.25f, 1125, 150,
                     "1,25·{10^(3,5-0,02·T)}=1125"},
        EquationCase{"Elastic", Flexura::mrmElastique, 30, 0, 0, 0, 1.0f, 30, 1000, "30"},
        EquationCase{"ElasticFactor", Flexura::mrmElastique, 30, 0, 0, 0, 0.5f, 15, 1000, "0,5 · 30 = 15"},
        EquationCase{"KTheta", Flexura::mrmKTheta, 8, 0.5f, 0, 0, 1.0f, 150, 200, "8·Theta^0,5 = 150"},
        EquationCase{"KThetaFactor", Flexura::mrmKTheta, 15.369f, 0.6f, 0, 0, 1.2f, 180.4, 200,
                     "1,2 · 15,4·Theta^0,6 = 180"},
        EquationCase{"LnTheta", Flexura::mrmLn, 40, 12.345f, 0, 0, 1.0f, 148.6, 200, "40·ln(Theta)-12,35 = 149"},
        EquationCase{"LnThetaFactor", Flexura::mrmLn, 40, 12.345f, 0, 0, 2.0f, 297.2, 200,
                     "2 · {40·ln(Theta)-12,35} = 297"},
        // Other models show the modulus before the factor.
        EquationCase{"Uzan", Flexura::mrmUzan, 5, 0.3f, 0.1f, 0, 1.0f, 212.5, 200, "212"},
        EquationCase{"SigmaDFactor", Flexura::mrmSigmaD, 5, 0, 0.1f, 0, 0.5f, 60.5, 200, "0,5 · 121 = 60"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A design that cannot be calculated -----------------------------------------------------

/// A surfacing, a granular base and a subgrade of an elastic modulus `subgradeK1` (MPa),
/// which the design computes in double from the single K1: 91.87473 is
/// 91.87473297119140625 there.
std::unique_ptr<Flexura::AASHTO> Design(float subgradeK1, double subgradeMRMax = 500.0, float subgradeFMR = 1.0f) {
  auto d = std::make_unique<Flexura::AASHTO>();
  d->setECAS(5e6);
  d->setR(0.9);
  d->setSo(0.45);
  d->LayerInsert(1, "EB-10S", 0.44f, 0.0f, 1.0f, 1.0f, 100.0f, 0.0f, 0.5f, 3000.0f, 0.0f, 0.0f, 0.0f, 0.4f, 1.8f, 1.0f,
                 Flexura::mrmElastique, 20000.0, 500.0, 0.35f, 2.4f, 0.0f, 0.5f, 0.0f, Flexura::amcRevetementSouple);
  d->LayerInsert(2, "MG-20", 0.14f, 0.0f, 1.0f, 1.0f, 300.0f, 0.0f, 0.5f, 250.0f, 0.0f, 0.0f, 0.0f, 0.249f, 0.977f,
                 1.0f, Flexura::mrmElastique, 1000.0, 20.0, 0.35f, 2.2f, 0.05f, 0.5f, 0.0f, Flexura::amcNormal);
  d->LayerInsert(3, "SOL", 0.0f, 0.0f, 1.0f, subgradeFMR, 1000.0f, 0.0f, 0.5f, subgradeK1, 0.0f, 0.0f, 0.0f, 0.0f,
                 0.0f, 1.0f, Flexura::mrmElastique, subgradeMRMax, 10.0, 0.45f, 1.8f, 0.2f, 0.5f, 0.0f,
                 Flexura::amcNormal);
  return d;
}

struct FaultCase {
  const char* name;
  std::function<std::unique_ptr<Flexura::AASHTO>()> design;
  /// A fault of the design's own calculation, or this one on the design calculated.
  std::optional<base::CalcFault> given;
  const char* ofLayer;
  const char* text;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class DesignFault : public ::testing::TestWithParam<FaultCase> {};

// A modulus, computed in double, is named with the 7 digits a single shows, like the
// values beside it, never the 16 of the double (« = 91,87473194054611 »).
TEST_P(DesignFault, NamesTheQuantityTheLayerAndItsValues) {
  const FaultCase& c = GetParam();
  const QLocale previous;
  QLocale::setDefault(kFrench);
  const std::unique_ptr<Flexura::AASHTO> d = c.design();
  const Flexura::AASHTOCalcResults result = d->Calculate();
  QString text;
  if (c.given) {
    ASSERT_EQ(result, Flexura::acrSuccess);
    text = aashto::FaultText(*d, *c.given, QString::fromUtf8(c.ofLayer));
  } else {
    ASSERT_EQ(result, Flexura::acrError);
    ASSERT_TRUE(d->Fault().has_value());
    text = aashto::FaultText(*d, *d->Fault(), QString::fromUtf8(c.ofLayer));
  }
  QLocale::setDefault(previous);
  EXPECT_EQ(text.toStdString(), c.text);
}

base::CalcFault OverflowAt(std::int16_t layer, const char* quantity) {
  return base::CalcFault{layer, quantity, base::errOverflow, "Overflow"};
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DesignFault,
    ::testing::Values(
        FaultCase{"CoefficientOfAModulusInDouble", [] { return Design(91.87473f); }, OverflowAt(3, "a"),
                  "du sol de support",
                  "Le calcul AASHTO ne peut se faire : le coefficient structural a du sol de support (matériau « SOL ») "
                  "ne peut être calculé avec Mr = 91,87473, Ka = 0, Kb = 0, aMin = 0 et aMax = 0 : Dépassement de "
                  "capacité."},
        FaultCase{"TrafficOverAModulusInDouble", [] { return Design(91.87473f); }, OverflowAt(2, "W18"),
                  "de la couche 2",
                  "Le calcul AASHTO ne peut se faire : le trafic admissible W18 de la couche 2 (matériau « MG-20 ») ne "
                  "peut être calculé avec SN = 3,3858268 et le Mr de la couche suivante = 91,87473 : Dépassement de "
                  "capacité."},
        // The design's own: a subgrade of 1E+30 MPa carries some 10^70 axles, which no single holds.
        FaultCase{"TrafficBeyondASingle", [] { return Design(1e30f, 1e31); }, std::nullopt, "de la couche 2",
                  "Le calcul AASHTO ne peut se faire : le trafic admissible W18 de la couche 2 (matériau « MG-20 ») ne "
                  "peut être calculé avec SN = 3,3858268 et le Mr de la couche suivante = 1E+30 : Dépassement de "
                  "capacité."},
        FaultCase{"ModulusBeyondASingle", [] { return Design(60.0f, 300.0, 3.4e38f); }, std::nullopt,
                  "du sol de support",
                  "Le calcul AASHTO ne peut se faire : le module réversible Mr du sol de support (matériau « SOL ») ne "
                  "peut être calculé avec le modèle 20, K1 = 60, K2 = 0, K3 = 0, K4 = 0 et FMR = 3,4E+38 : Dépassement de "
                  "capacité."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
