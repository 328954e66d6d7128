// The thickness search through the layer table's buttons where its criteria cannot judge
// the layer: the typical sections delivered with the program (the AASHTO and frost-
// protection modules on, no climate, no traffic class, a design traffic of 0), on each
// module tab, each row the tab searches; and the worked project with its objectives and
// Québec's climate but no design traffic, the AASHTO module and the frost simulation on.
//
// A criterion that cannot judge never makes the layer thinner: a search that no criterion
// could judge, or whose AASHTO criterion could not, keeps the layer's thickness, beeps
// once and names at the thickness box each criterion not calculated and why.

#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/project/search_by_buttons.h"
#include "panels/design/ctl_aashto_ui.h"
#include "panels/design/ctl_gelvrx_ui.h"
#include "project/ctl_project.h"
#include "support/case_names.h"
#include "support/qt_print.h"
#include "support/worked_project.h"

namespace {

using test_support::WorkedProject;

/// The project searched: a delivered typical section by its name, or the worked project
/// without design traffic.
struct Project {
  const char* name;
  /// The layers above the subgrade.
  std::int16_t layers;
};
const Project kTypicalSections[] = {{"Autoroute", 5}, {"Route locale sur argile", 3}, {"Route régionale", 4}};
const Project kWorkedWithoutTraffic = {"Projet type sans trafic", 5};

struct UnjudgedCase {
  Project project;
  std::int16_t tab;
  std::int16_t row;
};

bool IsWorked(const UnjudgedCase& c) { return std::string(c.project.name) == kWorkedWithoutTraffic.name; }

// What each criterion says when it cannot judge, as the typical sections leave it.
const QStringList kW18NoTraffic = {QStringLiteral("Trafic admissible (AASHTO-1993) non calculé :"),
                                   QStringLiteral("aucun trafic de conception.")};
const QStringList kW18NoObjectives = {
    QStringLiteral("Trafic admissible (AASHTO-1993) non calculé :"), QStringLiteral("aucun trafic de conception ;"),
    QStringLiteral("aucune classe de trafic (fiabilité, écart type, perte de viabilité).")};
const QStringList kProtectionNoClimate = {QStringLiteral("Protection contre le gel non calculée :"),
                                          QStringLiteral("aucune classe de trafic (facteur FR) ;"),
                                          QStringLiteral("aucun climat (indice de gel normal).")};

/// The reason at the thickness box: the criteria in the order the tab asks them.
QString ExpectedReason(const UnjudgedCase& c, float kept) {
  QStringList lines;
  if (IsWorked(c)) {
    // The frost simulation judges: only the traffic cannot.
    lines << kW18NoTraffic;
  } else {
    // Their frost simulation is off: it is not asked.
    lines << kW18NoObjectives;
    if (c.tab == kModuleGelVRX) lines << kProtectionNoClimate;
  }
  // The digits of the single, with the French decimal comma and no group separator.
  const QString mm = QString::number(static_cast<double>(kept), 'g', 7).replace(QLatin1Char('.'), QLatin1Char(','));
  lines << QStringLiteral("Épaisseur retenue : %1 mm.").arg(mm);
  return lines.join(QLatin1Char('\n'));
}

class UnjudgedSearch : public test_support::SearchByButtons<UnjudgedCase> {
 protected:
  void SetUp() override {
    SearchByButtons::SetUp();
    const UnjudgedCase& c = GetParam();
    worked_ = std::make_unique<WorkedProject>();
    ASSERT_FALSE(HasFailure());
    if (IsWorked(c)) {
      worked_->ChooseObjectives();
      worked_->LoadQuebec();
    } else {
      ASSERT_TRUE(worked_->OpenFile(WorkedProject::TypicalSection(QString::fromUtf8(c.project.name))));
    }
    ASSERT_FALSE(HasFailure());
  }

  void TypeThickness(std::int16_t row, const QString& text) { WorkedProject::Type(HBox(row), text); }
};

TEST_P(UnjudgedSearch, KeepsTheThicknessBeepsAndSaysWhy) {
  const UnjudgedCase& c = GetParam();
  ctlProject* editor = worked_->Editor();
  // The structure the case is made for: rows 1 to `layers` hold a layer, the next none.
  ASSERT_TRUE(W().cmdAdjustThickness[static_cast<std::size_t>(c.project.layers)]->isEnabled());
  ASSERT_FALSE(W().cmdAdjustThickness[static_cast<std::size_t>(c.project.layers + 1)]->isEnabled());
  ASSERT_TRUE(editor->GetModuleActivation(kModuleAASHTO));
  // The worked project's subbase, thick, where the frost simulation alone would take it
  // down to what the heave asks for.
  if (IsWorked(c)) TypeThickness(c.row, QStringLiteral("1000"));
  ClickTab(c.tab);
  ASSERT_FALSE(HasFailure());

  const float H0 = H(c.row);
  QString reason;
  ClickSearch(c.row, &reason);
  ASSERT_FALSE(HasFailure());
  if (std::string(c.project.name) == "Autoroute" && c.tab == kModuleGelVRX && c.row == 5)
    SavePicture(QStringLiteral("recherche-non-calculee"));

  EXPECT_EQ(H(c.row), H0) << "the thickness stays";
  auto* aashto = qobject_cast<ctlAASHTOui*>(W().ctlAASHTOui1);
  ASSERT_NE(aashto, nullptr);
  EXPECT_EQ(aashto->H(c.row), H0) << "the AASHTO design keeps it";
  if (auto* gelvrx = qobject_cast<ctlGelVRXui*>(W().ctlGelVRXui1); gelvrx && gelvrx->GelVRXObject()) {
    EXPECT_EQ(gelvrx->H(c.row), H0) << "the frost protection keeps it";
  }
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(reason, ExpectedReason(c, H0));
  EXPECT_TRUE(messages_.empty()) << MessageTexts().toStdString();
}

std::vector<UnjudgedCase> Cases() {
  std::vector<UnjudgedCase> cases;
  for (const Project& p : kTypicalSections) {
    // Their two modules, AASHTO and the frost protection.
    for (std::int16_t tab : {kModuleAASHTO, kModuleGelVRX}) {
      // The frost criteria do not search the two top layers.
      for (std::int16_t row = tab == kModuleAASHTO ? 1 : 3; row <= p.layers; ++row) cases.push_back({p, tab, row});
    }
  }
  // The worked project's subbase, on its two tabs (the frost protection is off).
  for (std::int16_t tab : {kModuleAASHTO, kModuleSSR}) cases.push_back({kWorkedWithoutTraffic, tab, 4});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, UnjudgedSearch, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<UnjudgedCase>& info) {
                           const UnjudgedCase& c = info.param;
                           const char* tab = c.tab == kModuleAASHTO ? "Structural"
                                             : c.tab == kModuleSSR  ? "Gel"
                                                                    : "Gel1994";
                           return test_support::CaseName(std::string(c.project.name) + " " + tab + " row " +
                                                         std::to_string(c.row));
                         });

}  // namespace
