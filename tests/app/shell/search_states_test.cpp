// The thickness search in the states a project can be in, as the user makes them in the
// program's own windows on the filled worked project: every criterion calculated; a
// design that cannot be calculated at any thickness, or only at a layer's maximum; a
// frost simulation or a frost protection that cannot be calculated; a criterion the
// project does not ask for; a maximum far beyond any answer. Each row a tab searches, on
// each tab, from the state's own thicknesses.
//
// A criterion that could not be calculated is never a verdict: the search names it at the
// thickness box in its module's own words, beeps, and the layer keeps at least its
// thickness (the criteria that judged may still thicken it). A criterion not asked of the
// layer (no admissible heave, a chart that does not take the structure) is left to the
// others. Nothing beyond a single passes for a result.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/project/search_by_buttons.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "support/case_names.h"
#include "support/opened_project.h"
#include "controls/num_box.h"
#include "support/qt_print.h"
#include "user_steps.h"

namespace {

using namespace user_steps;
using test_support::WorkedProject;

/// One search: the tab, the row, the thickness it must give and what it must say at the
/// thickness box, line by line, before « Épaisseur retenue : … mm. » (nothing: no reason,
/// no beep).
struct Search {
  std::int16_t tab;
  std::int16_t row;
  float expected;
  std::vector<const char*> reason{};
  /// The project window with the reason at the thickness box, drawn as
  /// build/screens/NAME.png.
  const char* picture = nullptr;
};

struct SearchState {
  const char* name;
  std::vector<Step> steps;
  std::vector<Search> searches;
  /// The worked project without its counted traffic: no design traffic.
  bool withoutTraffic = false;
  /// The titles of the modules' messages the state's thicknesses bring, besides the
  /// transition notice (a design that cannot be calculated at the thickness found).
  std::vector<const char*> told{};
};

void PrintTo(const SearchState& c, std::ostream* os) { *os << c.name; }

/// The thickness as the program writes it in its words: the digits of the single, with
/// the French decimal comma ("2E+38" beyond them).
QString Mm(float h) {
  return QString::number(static_cast<double>(h), 'g', 7).replace(QLatin1Char('.'), QLatin1Char(',')).toUpper();
}

class SearchStates : public test_support::SearchByButtons<SearchState> {
 protected:
  void SetUp() override {
    SearchByButtons::SetUp();
    worked_ = std::make_unique<WorkedProject>(WorkedProject::kEveryModule);
    ASSERT_FALSE(HasFailure());
    if (GetParam().withoutTraffic) {
      worked_->ChooseObjectives();
      worked_->LoadQuebec();
    } else {
      FillWithoutNotices(*worked_);
    }
    ASSERT_FALSE(HasFailure());
  }
};

TEST_P(SearchStates, NoVerdictForACriterionNotCalculatedAndNeverAThinnerLayer) {
  const SearchState& c = GetParam();
  for (const Step& step : c.steps) {
    SCOPED_TRACE(step.what);
    step.act(*worked_->Window());
    if (HasFatalFailure()) return;
  }
  // The state's own thicknesses, which each search starts from.
  std::map<std::int16_t, float> start;
  for (std::int16_t row = 1; row <= 7; ++row) start[row] = H(row);

  for (const Search& s : c.searches) {
    SCOPED_TRACE("tab " + std::to_string(s.tab) + ", row " + std::to_string(s.row));
    // Every search starts from the state's thicknesses: the one before changed its row.
    for (auto& [row, h] : start)
      if (W().cmdAdjustThickness[static_cast<std::size_t>(row)]->isEnabled() && H(row) != h)
        WorkedProject::Type(HBox(row), QLocale().toString(h));
    for (const auto& [row, h] : start) ASSERT_EQ(H(row), h) << "row " << row;
    ClickTab(s.tab);
    QString reason;
    ClickSearch(s.row, &reason);
    ASSERT_FALSE(HasFatalFailure());
    const float found = H(s.row);
    if (s.picture) SavePicture(QString::fromLatin1(s.picture));
    EXPECT_EQ(found, s.expected) << "from " << start[s.row] << " mm";
    QStringList lines;
    for (const char* line : s.reason) lines << QString::fromUtf8(line);
    if (!lines.isEmpty()) lines << QStringLiteral("Épaisseur retenue : %1 mm.").arg(Mm(found));
    EXPECT_EQ(reason, lines.join(QLatin1Char('\n')));
    EXPECT_EQ(beeps_, lines.isEmpty() ? 0 : 1);
    QStringList titles{QStringLiteral("Roulière, protection contre le gel")};
    for (const char* title : c.told) titles << QString::fromUtf8(title);
    for (const MessageRequest& m : messages_)
      EXPECT_TRUE(titles.contains(m.title)) << "only the transition notice and the state's own: "
                                            << m.title.toStdString() << " " << m.text.toStdString();
  }
}

// What the search says of each criterion, line by line.
#define W18_NOT_CALCULATED "Trafic admissible (AASHTO-1993) non calculé :"
#define HEAVE_NOT_CALCULATED "Soulèvement au gel non calculé :"
#define PROTECTION_NOT_CALCULATED "Protection contre le gel non calculée :"
#define HEAVE_SHORT_AT(h) \
  "Soulèvement au gel supérieur au soulèvement admissible", "même à " h " mm, l'épaisseur maximale de la couche."
#define HEAVE_SHORT_AT_450 HEAVE_SHORT_AT("450")
// The trial of the searched layer that could not be calculated, which the layer does not keep.
#define TRIAL(row, h) "à l'essai de la couche " row " à " h " mm, "
// MG-20's layer coefficient beyond a single, at the thickness of the trial (MG-20 at `h`).
#define SN_OVERFLOW(row, trial, h)                                                                   \
  W18_NOT_CALCULATED,                                                                                \
      TRIAL(row, trial) "le calcul AASHTO ne peut se faire : le nombre structural SN de la couche 3 " \
                        "(matériau « MG-20 ») ne peut être calculé avec H = " h " mm, a = 3,4E+38 et m = 1 : "  \
                        "Dépassement de capacité."
// MG-20 at its maximum `h`, whose structural number is `sn`.
#define W18_OVERFLOW_AT(h, sn)                                                                                \
  W18_NOT_CALCULATED,                                                                                         \
      TRIAL("3", h) "le calcul AASHTO ne peut se faire : le trafic admissible W18 de la couche 3 (matériau « MG-20 ») " \
                    "ne peut être calculé avec SN = " sn " et le Mr de la couche suivante = 91,87473 : Dépassement de "  \
                    "capacité."
#define W18_OVERFLOW_AT_MAXIMUM W18_OVERFLOW_AT("1E+36", "5,429736E+33")
#define NO_TRAFFIC W18_NOT_CALCULATED, "aucun trafic de conception."
#define W18_UNSETTLED \
  W18_NOT_CALCULATED, TRIAL("3", "450") "une erreur s'est produite dans l'algorithme de calcul de la méthode AASHTO."
// Criteria the project does not ask of the layer.
#define LEFT_OUT "Trafic admissible (AASHTO-1993) sans objet :", "la méthode AASHTO ne retient pas le matériau de cette couche."
#define NOT_APPLICABLE "Protection contre le gel sans objet :", "couche isolante ou non autorisée."
#define POROSITY                                                                                                    \
  HEAVE_NOT_CALCULATED,                                                                                             \
      "la simulation du gel ne peut se faire : la porosité n de la couche 5 (matériau « XPS-50 ») ne peut être "     \
      "calculée avec ρd = 1,8 t/m³, ρs = 0,035 t/m³ et Vbe = 0 : Paramètre matériau invalide : n = -50,42857."
#define RUN_STOPPED                                                                                                 \
  HEAVE_NOT_CALCULATED,                                                                                             \
      "la simulation du gel ne peut se faire : le calcul s'est arrêté dans le sol de support (matériau « SOL-SM »), " \
      "dont Kf = 1E+30, Ku = 1,8007737, Cvf = 2,1276948, Cvu = 2,719352, Lf = 26220,568 : Dépassement de capacité."
#define TOTAL_OVERFLOW                                                                                              \
  PROTECTION_NOT_CALCULATED,                                                                                        \
      "le calcul de la protection contre le gel ne peut se faire : l'épaisseur totale de la structure ne peut être " \
      "calculée jusqu'à la couche 5 (matériau « SABLE-SF », H = 2E+38 mm) : Dépassement de capacité."

// An admissible heave no thickness meets, below MG-20's maximum `h`: the base goes to its
// maximum, where the design, which cannot be calculated there, tells its fault.
#define OUT_OF_REACH(h, value, sn)                                                                     \
  SearchState {                                                                                        \
    "an admissible heave out of reach below a maximum of " h, {Cell("MG-20", "HMax", h), Admissible("0,001")}, \
        {{S, 3, value, {W18_OVERFLOW_AT(h, sn), HEAVE_SHORT_AT(h)}},                                    \
         {G, 3, value, {W18_OVERFLOW_AT(h, sn), HEAVE_SHORT_AT(h)}}},                                   \
        false, {"AASHTO"}                                                                              \
  }

std::vector<SearchState> States() {
  // The worked project's answers with every criterion calculated. The base cannot meet
  // the admissible heave within its limits: it goes to its maximum, and the search says so.
  const std::vector<Search> ordinary = {{A, 1, 45},  {A, 2, 125}, {A, 3, 250}, {A, 4, 150},
                                        {A, 5, 150}, {S, 3, 450, {HEAVE_SHORT_AT_450}},
                                        {S, 4, 725}, {S, 5, 475}, {G, 3, 450, {HEAVE_SHORT_AT_450}},
                                        {G, 4, 725}, {G, 5, 475}};
  return {
      {"every criterion calculated", {}, ordinary},
      // No traffic to judge at any thickness: the layers keep their thicknesses on the
      // AASHTO tab, the frost criteria may thicken them.
      {"a design in error at every thickness",
       {Off(A), Cell("MG-20", "aMax", ""), Cell("MG-20", "aMin", "3,4E+38"), On(A)},
       {{A, 1, 50, {SN_OVERFLOW("1", "40", "250")}},
        {A, 2, 70, {SN_OVERFLOW("2", "50", "250")}},
        {A, 3, 250, {SN_OVERFLOW("3", "150", "150")}},
        {A, 4, 450, {SN_OVERFLOW("4", "150", "250")}},
        {A, 5, 300, {SN_OVERFLOW("5", "150", "250")}},
        {S, 3, 450, {SN_OVERFLOW("3", "150", "150"), HEAVE_SHORT_AT_450}},
        {S, 4, 725, {SN_OVERFLOW("4", "150", "250")}},
        {S, 5, 475, {SN_OVERFLOW("5", "150", "250")}},
        {G, 3, 450, {SN_OVERFLOW("3", "150", "150"), HEAVE_SHORT_AT_450}},
        {G, 4, 725, {SN_OVERFLOW("4", "150", "250")}},
        {G, 5, 475, {SN_OVERFLOW("5", "150", "250")}}}},
      // The design calculates at the base's own thickness; the trial at its maximum cannot
      // be judged, which is no « même à 1E+36 mm ».
      {"a design in error only at the maximum",
       {Cell("MG-20", "HMax", "1E+36")},
       {{A, 1, 45},
        {A, 3, 250, {W18_OVERFLOW_AT_MAXIMUM}},
        {A, 4, 150},
        {S, 3, 500, {W18_OVERFLOW_AT_MAXIMUM}},
        {G, 3, 500, {W18_OVERFLOW_AT_MAXIMUM}},
        {G, 4, 725}}},
      {"no design traffic",
       {},
       {{A, 1, 50, {NO_TRAFFIC}},
        {A, 4, 450, {NO_TRAFFIC}},
        {S, 3, 450, {NO_TRAFFIC, HEAVE_SHORT_AT_450}},
        {S, 4, 725, {NO_TRAFFIC}},
        {G, 5, 475, {NO_TRAFFIC}}},
       true},
      // The design leaves the insulation out, the frost protection's chart does not take a
      // structure with it: neither is asked, and the others decide, thinner or thicker.
      {"an insulation layer",
       {Pick(5, "XPS-50")},
       {{A, 4, 175},
        {A, 5, 100, {LEFT_OUT}},
        {S, 3, 250},
        {S, 4, 175},
        {S, 5, 25},
        {G, 4, 175},
        {G, 5, 25}}},
      // The issue's own sequence: the subbase came down from 450 to 175 mm without a word.
      {"a frost simulation in error",
       {Pick(5, "XPS-50"), Cell("XPS-50", "MVsolidesMin", "0,035"), Tab(S), FrostBox("ρs", 5, "0,035"),
        FrostBox("ρd", 5, "1,8")},
       {{A, 4, 175},
        {S, 3, 250, {NOT_APPLICABLE, POROSITY}},
        {S, 4, 450, {NOT_APPLICABLE, POROSITY}},
        {S, 5, 100, {LEFT_OUT, NOT_APPLICABLE, POROSITY}},
        {G, 4, 450, {POROSITY, NOT_APPLICABLE}, "recherche-soulevement-non-calcule"}}},
      {"a frost simulation that fails at every thickness",
       FrozenConductivityEverywhere("1E+30"),
       {{A, 4, 150},
        {S, 3, 250, {RUN_STOPPED}},
        {S, 4, 450, {RUN_STOPPED}},
        {S, 5, 300, {RUN_STOPPED}},
        {G, 4, 450, {RUN_STOPPED}},
        {G, 5, 300, {RUN_STOPPED}}}},
      {"a frost protection in error",
       {Off(A), Off(G), Cell("MG-112", "HMax", "3,4E+38"), Cell("SABLE-SF", "HMax", "3,4E+38"), Thickness(4, "2E+38"),
        Thickness(5, "2E+38"), On(G), Tab(G)},
       {{S, 3, 250, {TOTAL_OVERFLOW}},
        {S, 4, 2e38f, {TOTAL_OVERFLOW}},
        {G, 3, 250, {TOTAL_OVERFLOW}},
        {G, 5, 2e38f, {TOTAL_OVERFLOW}}}},
      // The subbase's answer, whatever its maximum once that is enough; a subbase near the
      // largest single is searched within its bounds.
      {"a maximum far beyond any answer", {Cell("MG-112", "HMax", "3,4E+38")}, {{A, 4, 150}, {S, 4, 725}, {G, 4, 725}}},
      {"a layer near the largest single",
       {Cell("MG-112", "HMax", "3,4E+38"), Thickness(4, "2,3E+38")},
       {{A, 4, 150}, {S, 4, 725}, {G, 4, 725}}},
      // MG-20 whose modulus swings without end under the equivalent thicknesses: the
      // analysis settles at no thickness, which is no verdict on the traffic.
      {"a stress analysis that settles nowhere",
       {Cell("MG-20", "K2", "-5"), Cell("MG-20", "K1", "1E+12"), EquivalentThicknesses()},
       {{A, 3, 250, {W18_UNSETTLED}}, {S, 3, 450, {W18_UNSETTLED, HEAVE_SHORT_AT_450}}}},
      // An admissible heave no thickness meets, with the base's maximum one double above a
      // multiple of the step: the search ends at that maximum, « not met ».
      OUT_OF_REACH("5E+20", 5E+20f, "2,7148682E+18"),
      OUT_OF_REACH("3,4E+22", 3.4E+22f, "1,8461103E+20"),
      OUT_OF_REACH("1E+27", 1E+27f, "5,429736E+24"),
      OUT_OF_REACH("7E+31", 7E+31f, "3,8008156E+29"),
      OUT_OF_REACH("3E+32", 3E+32f, "1,6289209E+30"),
  };
}

#undef W18_NOT_CALCULATED
#undef HEAVE_NOT_CALCULATED
#undef PROTECTION_NOT_CALCULATED
#undef HEAVE_SHORT_AT
#undef HEAVE_SHORT_AT_450
#undef OUT_OF_REACH
#undef TRIAL
#undef SN_OVERFLOW
#undef W18_OVERFLOW_AT
#undef W18_OVERFLOW_AT_MAXIMUM
#undef NO_TRAFFIC
#undef W18_UNSETTLED
#undef LEFT_OUT
#undef NOT_APPLICABLE
#undef POROSITY
#undef RUN_STOPPED
#undef TOTAL_OVERFLOW

INSTANTIATE_TEST_SUITE_P(Walked, SearchStates, ::testing::ValuesIn(States()),
                         [](const ::testing::TestParamInfo<SearchState>& info) {
                           return test_support::CaseName(info.param.name);
                         });

}  // namespace
