// The thickness search through the layer table's buttons, on the worked project with every
// module on, its objectives, its counted traffic and Québec's climate: each module tab,
// each row the tab searches, with every criterion within reach and with one that no
// thickness within the layer's limits meets (the design traffic, the admissible heave,
// the frost protection), thicknesses rounded to the layer's step and not.
//
// A criterion out of reach must never make the layer thinner: the layer gets its maximum
// (heave, frost protection) or keeps its thickness (traffic), the search beeps and names
// the criterion at the layer's thickness box. Within reach, the thickness found meets
// every criterion of the tab and one step less fails the one that decides. On the frost
// tabs the transition notice shows when the new total thickness passes the transition
// depth.
//
// The frost simulation of the worked project is cheap (a search takes a few hundredths
// of a second), so the table runs whole.

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/project/search_by_buttons.h"
#include "base/rounding.h"
#include "controls/num_box.h"
#include "controls/tagged_number.h"
#include "core/storage/settings.h"
#include "cryomod/design_rules.h"
#include "cryomod/ssr.h"
#include "frimaz/gelvrx.h"
#include "panels/design/ctl_gelvrx_ui.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "panels/objectives/ctl_objectives.h"
#include "panels/objectives/frm_ecas.h"
#include "project/ctl_project.h"
#include "support/case_names.h"
#include "support/qt_print.h"
#include "support/worked_project.h"

namespace {

using test_support::WorkedProject;

/// What the case makes out of reach; kNone: every criterion within reach.
enum class Short { kNone, kW18, kHeave, kProtection };

struct SearchCase {
  std::int16_t tab;
  std::int16_t row;
  Short out;
  bool rounding;
  /// Frost tabs, every criterion within reach: the soil's frost susceptibility is made
  /// uneven, so that the frost protection asks for the transition depth and decides.
  bool protectionDecides = false;
};

/// The admissible heaves typed in the frost panel (m, as typed), per row: one that a
/// thickness within the layer's limits meets and one that even its maximum exceeds.
/// These are the measured searches that gave a layer thinner than the heave asks for:
/// the subbase met just at its 1500 mm by 0,025 m (right, with the transition notice) and
/// not met by 0,022 m (it came down to 150 mm), the base not met by 0,04 m without
/// rounding (it came down to the traffic's 230 mm).
struct RowHeaves {
  std::int16_t row;
  const char* met;
  const char* out;
  /// The thickness that meets `met`, when measured.
  std::optional<float> metAt;
};
const RowHeaves kHeaves[] = {{3, "0,045", "0,04", std::nullopt}, {4, "0,025", "0,022", 1500.0f},
                             {5, "0,015", "0,01", std::nullopt}};

/// A traffic that no layer of the worked project carries within its limits: the largest
/// count of vehicles a day the traffic window takes, all of them heavy vehicles, growing
/// by 10 % a year.
struct Traffic {
  const char* count;
  const char* heavyShare;
  const char* growth;
};
const Traffic kHugeTraffic{"1000000", "100", "10"};

const char* TabName(std::int16_t tab) {
  switch (tab) {
    case kModuleAASHTO: return "Structural";
    case kModuleSSR: return "Gel";
    default: return "Gel1994";
  }
}

const char* ShortName(Short s) {
  switch (s) {
    case Short::kNone: return "AllMet";
    case Short::kW18: return "TrafficOutOfReach";
    case Short::kHeave: return "HeaveOutOfReach";
    case Short::kProtection: return "ProtectionOutOfReach";
  }
  return "";
}

/// The verdicts of the three criteria at the layer's current thickness.
struct Verdicts {
  bool w18 = false;
  bool heave = false;
  bool protection = false;
  /// The simulated heave and the admissible heave, m.
  double heaveValue = 0.0;
  double hadmis = 0.0;
};

class WorkedSearch : public test_support::SearchByButtons<SearchCase> {
 protected:
  void SetUp() override {
    SearchByButtons::SetUp();
    worked_ = std::make_unique<WorkedProject>(WorkedProject::kEveryModule);
    ASSERT_FALSE(HasFailure());
    worked_->ChooseObjectives();
    worked_->CountTraffic();
    worked_->LoadQuebec();
    ASSERT_FALSE(HasFailure());
    ssr_ = qobject_cast<ctlSSRui*>(W().ctlSSRui1);
    gelvrx_ = qobject_cast<ctlGelVRXui*>(W().ctlGelVRXui1);
    ASSERT_NE(ssr_, nullptr);
    ASSERT_NE(gelvrx_, nullptr);
  }

  float Limit(std::int16_t row, bool maximum) const {
    return static_cast<float>(controls::NumberOf(maximum ? HBox(row)->Max() : HBox(row)->Min()).value_or(0.0));
  }

  static void Type(NumBox* box, const QString& text) {
    QLineEdit* t = box->TextBox();
    t->setFocus();
    t->selectAll();
    QTest::keyClicks(t, text);
    QTest::keyClick(t, Qt::Key_Return);
  }
  void TypeThickness(std::int16_t row, float h) { Type(HBox(row), QLocale().toString(h)); }

  /// The admissible heave typed in the frost panel's calculation view.
  void TypeAdmissibleHeave(const char* text) {
    ClickTab(kModuleSSR);
    QPushButton* calculations = ssr_->findChild<QPushButton*>(QStringLiteral("Command1"));
    NumBox* hadmis = ssr_->findChild<NumBox*>(QStringLiteral("nmbhadmis"));
    ASSERT_TRUE(calculations && hadmis);
    QTest::mouseClick(calculations, Qt::LeftButton);
    Type(hadmis, QString::fromLatin1(text));
    QTest::mouseClick(calculations, Qt::LeftButton);
    ASSERT_EQ(ssr_->hadmis(), QLocale().toDouble(QString::fromLatin1(text)));
  }
  /// The count, the heavy-vehicle share and the growth of the traffic window typed again.
  void CountVehicles(const Traffic& counted) {
    auto* objectives = qobject_cast<ctlObjectives*>(W().ctlObjectives1);
    ASSERT_NE(objectives, nullptr);
    QTest::mouseClick(objectives->cmdECAS, Qt::LeftButton);
    frmECAS* traffic = objectives->TrafficWindow();
    ASSERT_TRUE(traffic && traffic->isVisible());
    Type(traffic->nmbCountingTrafic, QString::fromLatin1(counted.count));
    Type(traffic->nmbFractVL, QString::fromLatin1(counted.heavyShare));
    Type(traffic->nmbg, QString::fromLatin1(counted.growth));
    ASSERT_EQ(traffic->nmbCountingTrafic->Value().toDouble(), QString::fromLatin1(counted.count).toDouble());
    QTest::mouseClick(traffic->cmdOK, Qt::LeftButton);
  }
  /// "Sol de gélivité uniforme" unticked in the frost-protection panel: the protection
  /// then asks for the transition depth.
  void MakeSoilUneven() {
    ClickTab(kModuleGelVRX);
    QCheckBox* box = gelvrx_->chkHomogene;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    ASSERT_FALSE(box->isChecked());
  }

  /// The criteria judged by their panels at the layer's thickness as the table holds it,
  /// each on its own tab.
  Verdicts JudgedNow(std::int16_t row) {
    Verdicts v;
    ClickTab(kModuleAASHTO);
    v.w18 = W().ctlAASHTOui1->W18Valid(row).value_or(false);
    ClickTab(kModuleGelVRX);
    v.protection = gelvrx_->GelVRXObject()->HTotaleValide();
    ClickTab(kModuleSSR);
    v.heaveValue = ssr_->Simulation()->SSRDataObject().FrostHeave();
    v.hadmis = *ssr_->hadmis();
    v.heave = Cryomod::HeaveWithinAdmissible(v.heaveValue, v.hadmis);
    return v;
  }
  Verdicts JudgedAt(std::int16_t row, float h) {
    TypeThickness(row, h);
    EXPECT_EQ(H(row), h);
    return JudgedNow(row);
  }

  ctlSSRui* ssr_ = nullptr;
  ctlGelVRXui* gelvrx_ = nullptr;
};

/// A thickness as the program writes it in its messages: the digits of the single, with
/// the French decimal comma.
QString Mm(float h) { return QString::number(static_cast<double>(h), 'g', 7).replace(QLatin1Char('.'), QLatin1Char(',')); }

/// What the search says at the thickness box when criteria are out of reach.
QString ExpectedReason(const std::vector<Short>& out, float hmax, float kept) {
  QStringList lines;
  for (Short s : out) {
    if (s == Short::kW18) lines << QStringLiteral("Trafic admissible (AASHTO-1993) inférieur au trafic de conception");
    if (s == Short::kHeave) lines << QStringLiteral("Soulèvement au gel supérieur au soulèvement admissible");
    if (s == Short::kProtection)
      lines << QStringLiteral("Épaisseur totale inférieure à celle que requiert la protection contre le gel");
    lines << QStringLiteral("même à %1 mm, l'épaisseur maximale de la couche.").arg(Mm(hmax));
  }
  if (lines.isEmpty()) return {};
  lines << QStringLiteral("Épaisseur retenue : %1 mm.").arg(Mm(kept));
  return lines.join(QLatin1Char('\n'));
}

TEST_P(WorkedSearch, NeverThinnerForACriterionOutOfReach) {
  const SearchCase& c = GetParam();
  const bool frost = c.tab != kModuleAASHTO;
  WriteSetting(QStringLiteral("OPTIONS"), QStringLiteral("ArrondirEpaisseurs"),
               c.rounding ? QStringLiteral("OUI") : QStringLiteral("NON"));

  // The case's project, as the user makes it.
  const RowHeaves* heaves = nullptr;
  for (const RowHeaves& h : kHeaves)
    if (h.row == c.row) heaves = &h;
  if (frost) {
    ASSERT_NE(heaves, nullptr);
    switch (c.out) {
      case Short::kNone:
        TypeAdmissibleHeave(c.protectionDecides ? "0,1" : heaves->met);
        if (c.protectionDecides) MakeSoilUneven();
        break;
      case Short::kHeave:
        TypeAdmissibleHeave(heaves->out);
        break;
      case Short::kW18:
        // A generous admissible heave: the frost answers lie below the layer's thickness,
        // which the traffic out of reach must keep.
        TypeAdmissibleHeave("0,06");
        CountVehicles(kHugeTraffic);
        break;
      case Short::kProtection:
        // The transition depth asked for, the other granular layers at their minimum.
        TypeAdmissibleHeave("0,1");
        MakeSoilUneven();
        for (std::int16_t other : {3, 4, 5})
          if (other != c.row) TypeThickness(other, 150.0f);
        break;
    }
  } else if (c.out == Short::kW18) {
    CountVehicles(kHugeTraffic);
  }
  ClickTab(c.tab);
  ASSERT_FALSE(HasFailure());

  const float H0 = H(c.row);
  const float hmin = Limit(c.row, false);
  const float hmax = Limit(c.row, true);
  const double total = worked_->Editor()->Htotal();
  const std::optional<float> transition = gelvrx_->Htransition();
  ASSERT_TRUE(transition) << "the frost protection gives its transition depth";
  ClickTab(c.tab);  // reading the depth calculated the protection, not a tab change

  QString reason;
  ClickSearch(c.row, &reason);
  ASSERT_FALSE(HasFailure());
  const float found = H(c.row);
  // The subbase out of reach of the heave, as the user sees it: the project window with
  // the reason at the thickness box.
  if (c.tab == kModuleSSR && c.row == 4 && c.out == Short::kHeave && c.rounding) SavePicture("recherche-hors-limites");
  // What the search gave, for the test report (--gtest_output=xml).
  RecordProperty("before", std::to_string(H0));
  RecordProperty("thickness", std::to_string(found));
  RecordProperty("notices", static_cast<int>(messages_.size()));
  RecordProperty("reason", reason.toStdString());

  // The thickness.
  switch (c.out) {
    case Short::kHeave:
    case Short::kProtection:
      EXPECT_EQ(found, hmax) << "out of reach: the layer's maximum, never a thinner layer";
      break;
    case Short::kW18:
      EXPECT_EQ(found, H0) << "the traffic out of reach keeps the layer's thickness";
      break;
    case Short::kNone:
      EXPECT_GE(found, hmin);
      EXPECT_LE(found, hmax);
      if (frost && !c.protectionDecides && heaves->metAt) {
        EXPECT_EQ(found, *heaves->metAt);
      }
      break;
  }

  // The notice, on the frost tabs, when the new total passes the transition depth.
  const bool noticed = frost && total - H0 + found > base::RoundHalfEven(static_cast<double>(*transition));
  ASSERT_EQ(messages_.size(), noticed ? 1u : 0u) << found << " mm, total " << total - H0 + found;
  if (noticed) {
    EXPECT_EQ(messages_[0].title, QStringLiteral("Roulière, protection contre le gel"));
    EXPECT_EQ(messages_[0].icon, MsgIcon::Information);
  }

  // The reason, with a beep, for the criterion out of reach.
  const std::vector<Short> out = c.out == Short::kNone ? std::vector<Short>{} : std::vector<Short>{c.out};
  const QString expected = ExpectedReason(out, hmax, found);
  EXPECT_EQ(reason, expected);
  EXPECT_EQ(beeps_, expected.isEmpty() ? 0 : 1);
  if (c.out != Short::kNone) return;

  // Within reach: every criterion of the tab met at the thickness found, and one step less
  // fails the one that decides (the minimum itself is given unrounded). The heave is met
  // as the frost panel shows it, to the millimetre of heave; the search looks for the
  // thickness whose simulated heave reaches the admissible heave, so one step less heaves
  // more than admitted, if only by a fraction of a millimetre.
  const Verdicts at = JudgedNow(c.row);
  EXPECT_TRUE(at.w18) << found;
  if (frost) {
    EXPECT_TRUE(at.heave) << found;
    EXPECT_TRUE(at.protection) << found;
  }
  if (found == hmin) return;
  const float step = c.rounding ? std::min(static_cast<float>(HBox(c.row)->MediumIncrement().toDouble()), 25.0f) : 1.0f;
  if (c.rounding && found != hmax) {
    EXPECT_EQ(std::fmod(found, step), 0.0f) << found << " on a step of " << step;
  }
  const Verdicts less = JudgedAt(c.row, std::max(hmin, found - step));
  if (!frost) EXPECT_FALSE(less.w18) << found - step;
  else if (c.protectionDecides) EXPECT_FALSE(less.protection) << found - step;
  else EXPECT_GT(less.heaveValue, less.hadmis) << found - step;
}

std::vector<SearchCase> Cases() {
  std::vector<SearchCase> cases;
  for (bool rounding : {true, false}) {
    for (std::int16_t row = 1; row <= 5; ++row)
      for (Short out : {Short::kNone, Short::kW18}) cases.push_back({kModuleAASHTO, row, out, rounding});
    for (std::int16_t tab : {kModuleSSR, kModuleGelVRX}) {
      for (std::int16_t row = 3; row <= 5; ++row) {
        for (Short out : {Short::kNone, Short::kHeave, Short::kW18, Short::kProtection})
          cases.push_back({tab, row, out, rounding});
        // The base cannot reach the transition depth: for it that is the case above.
        if (row != 3) cases.push_back({tab, row, Short::kNone, rounding, true});
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WorkedSearch, ::testing::ValuesIn(Cases()), [](const ::testing::TestParamInfo<SearchCase>& info) {
      const SearchCase& c = info.param;
      return test_support::CaseName(std::string(TabName(c.tab)) + " row " + std::to_string(c.row) + " " +
                                    (c.protectionDecides ? "ProtectionDecides" : ShortName(c.out)) + " " +
                                    (c.rounding ? "Rounded" : "WholeMillimetres"));
    });

}  // namespace
