// The objectives of the worked project through its project window: chosen in the panel's
// lists, with a typed design traffic or the traffic tool's count, saved, closed and opened
// again in a new window; and printed as the print command prints them.

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/report/report_fixture.h"
#include "axlon/ecas_tool.h"
#include "objectives_fixture.h"
#include "panels/design/ctl_aashto_ui.h"
#include "panels/objectives/ctl_objectives.h"
#include "report/report_renderer.h"
#include "support/project_widgets.h"
#include "support/worked_project.h"

namespace {

using objectives_test::Fields;
using objectives_test::State;
using objectives_test::Type;
using test_support::WorkedProject;

class WorkedObjectives : public objectives_test::Fixture {
 protected:
  static ctlAASHTOui* AASHTO(const WorkedProject& worked) {
    return dynamic_cast<ctlAASHTOui*>(Widgets(worked.Editor()).ctlAASHTOui1);
  }
};

TEST_F(WorkedObjectives, BothVariantsComeBackFromTheirFileAsTheyWereSaved) {
  struct Variant {
    const char* name;
    bool tool;
  };
  for (const Variant& v : {Variant{"typed design traffic", false}, Variant{"traffic tool", true}}) {
    SCOPED_TRACE(v.name);
    WorkedProject worked;
    worked.ChooseObjectives();
    ctlObjectives* panel = worked.ObjectivesCtl();
    ASSERT_NE(panel, nullptr);
    if (v.tool)
      worked.CountTraffic();
    else
      Type(panel->nmbECAS, QStringLiteral("2,5"));
    Type(panel->nmbBB_differed, QStringLiteral("40"));
    ASSERT_TRUE(worked.Editor()->IsDirty());

    const auto record = Fields(*panel->ObjectivesData());
    const auto shown = State(*panel);
    const std::optional<double> ecas = panel->ECAS();
    ASSERT_TRUE(ecas);
    if (!v.tool)
      EXPECT_EQ(*ecas, 2500000.0);
    else
      EXPECT_EQ(ecas, panel->TrafficWindow()->GetECAS());
    EXPECT_EQ(AASHTO(worked)->ECAS(), ecas) << "the host hands the design traffic to AASHTO";
    std::map<QString, QString> window;
    if (v.tool) window = State(*panel->TrafficWindow());

    worked.SaveCloseAndReopen();
    ctlObjectives* reopened = worked.ObjectivesCtl();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(worked.Window()->ProjectId(), 2);
    EXPECT_EQ(Fields(*reopened->ObjectivesData()), record);
    EXPECT_EQ(State(*reopened), shown);
    EXPECT_EQ(reopened->ECAS(), ecas);
    // The AASHTO section keeps its design traffic as a single, read after the objectives.
    ASSERT_TRUE(AASHTO(worked)->ECAS());
    EXPECT_EQ(static_cast<float>(*AASHTO(worked)->ECAS()), static_cast<float>(*ecas));
    if (v.tool) {
      ASSERT_NE(reopened->TrafficWindow(), nullptr);
      EXPECT_FALSE(reopened->TrafficWindow()->isVisible());
      EXPECT_EQ(State(*reopened->TrafficWindow()), window);
    } else {
      EXPECT_EQ(reopened->TrafficWindow(), nullptr);
    }
    EXPECT_FALSE(worked.Editor()->IsDirty());
  }
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
}

// Without a road type the section is written all the same, so the typed traffic and the
// deferred asphalt come back and the saved project is no longer modified.
TEST_F(WorkedObjectives, AProjectWithoutRoadTypeReopensWithItsTypedECAS) {
  WorkedProject worked;
  ctlObjectives* panel = worked.ObjectivesCtl();
  ASSERT_NE(panel, nullptr);
  Type(panel->nmbECAS, QStringLiteral("3,2"));
  Type(panel->nmbBB_differed, QStringLiteral("25"));
  worked.SaveCloseAndReopen();
  ctlObjectives* reopened = worked.ObjectivesCtl();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->ECAS(), 3200000.0);
  EXPECT_EQ(objectives_test::Shown(reopened->nmbECAS), QStringLiteral("3,2"));
  EXPECT_EQ(reopened->ObjectivesData()->ParachevementHBB(), 25.0f);
  EXPECT_FALSE(reopened->ObjectivesData()->RoadType());
  EXPECT_EQ(reopened->cboRoadType->currentIndex(), -1);
  EXPECT_EQ(AASHTO(worked)->ECAS(), 3200000.0);
  EXPECT_FALSE(worked.Editor()->IsDirty());
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
}

// The project's print: the objectives in the summary and, in tool mode only, the traffic
// analysis with the traffic object's own figures.
TEST_F(WorkedObjectives, ThePrintShowsTheObjectivesAndTheToolsTraffic) {
  for (const bool tool : {false, true}) {
    SCOPED_TRACE(tool ? "traffic tool" : "no tool");
    WorkedProject worked({});
    worked.ChooseObjectives();
    if (tool) worked.CountTraffic();
    ctlObjectives* panel = worked.ObjectivesCtl();
    ASSERT_NE(panel, nullptr);
    const QString pdf =
        worked.PrintPdf(tool ? QStringLiteral("rapport-objectifs") : QStringLiteral("rapport-objectifs-sans-outil"));
    const QString text =
        test_report::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
            .simplified();
    const QLocale fr;
    const double millions = panel->ECAS().value_or(-1.0) / 1e6;
    for (const QString& shown :
         {QStringLiteral("Type de route : Route nationale"),
          QStringLiteral("Classe de trafic (DJMA) : entre 2000 et 5000"), QStringLiteral("Durée de vie : 25 ans"),
          QStringLiteral("Trafic de conception : ") + fr.toString(millions, 'f', 3) +
              QStringLiteral(" millions d'ÉCAS")})
      EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("Analyse du trafic lourd")), tool);
    EXPECT_TRUE(text.contains(QStringLiteral("Modules de calcul activés Aucun module de calcul n'est activé.")));
    if (!tool) continue;

    const Axlon::ECASTool& t = *panel->TrafficWindow()->Tool();
    // As pdftotext gives them: the locale's group separator as a plain blank.
    const auto number = [](double x) {
      return report::FormatReportValue(x, QStringLiteral("#,0"))
          .replace(QChar(0x00A0), QLatin1Char(' '))
          .replace(QChar(0x202F), QLatin1Char(' '));
    };
    for (const QString& shown :
         {QStringLiteral("Année du comptage : 2024"),
          QStringLiteral("DJMA compté : ") + number(3500) + QStringLiteral(" véh./jour"),
          QStringLiteral("Année de mise en service : 2026"),
          QStringLiteral("DJMA à la mise en service : ") + number(t.ProjectTrafic()) + QStringLiteral(" véh./jour"),
          QStringLiteral("Taux de croissance annuel : 2,00 %"), QStringLiteral("Véhicules lourds : 12,0 %"),
          QStringLiteral("Voies par direction : 2"),
          QStringLiteral("ÉCAS de conception : ") + fr.toString(millions, 'f', 3) + QStringLiteral(" millions"),
          QStringLiteral("Répartition par voie")})
      EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
    // Four lanes: lanes 1 and 2 of direction 1, then direction 2 from its lane 2.
    const QString lanes = text.mid(text.indexOf(QStringLiteral("Voie de conception")));
    for (const int lane : {1, 2, 3, 4})
      EXPECT_TRUE(lanes.contains(QStringLiteral(" %1 ").arg(lane))) << lane << lanes.toStdString();
  }
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
}

}  // namespace
