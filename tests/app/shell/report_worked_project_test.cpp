// The whole report of the full worked project, printed as the print command prints it:
// every module on, the traffic tool's count, Québec picked on the map. Every section is
// there with the figures the panels computed, and the pages are kept as pictures
// (build/screens/rapport-complet.pdf, rapport-page1.png) for a person to read. Then
// projects printed before everything is chosen for them, whose blank values print no unit
// alone (build/screens/rapport-*.pdf).

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "clivane/climate_data.h"
#include "core/model/objectives.h"
#include "core/storage/user_messages.h"
#include "app/report/report_fixture.h"
#include "report/report_database.h"
#include "report/report_renderer.h"
#include "support/case_names.h"
#include "support/project_widgets.h"
#include "support/screens.h"
#include "support/worked_project.h"

namespace {

using test_support::WorkedProject;

TEST(WorkedProjectReport, EverySectionWithTheFiguresOfThePanels) {
  QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
  std::vector<MessageRequest> messages;
  const MessageHandler previous = setMessageHandler([&](const MessageRequest& m) {
    messages.push_back(m);
    return MsgResult::Ok;
  });
  {
    WorkedProject worked(WorkedProject::kEveryModule);
    worked.ChooseObjectives();
    worked.CountTraffic();
    worked.PickQuebecOnMap();
    const QString pdf = worked.PrintPdf(QStringLiteral("rapport-complet"));
    const QString text =
        test_report::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QString flat = text.simplified();

    const Objectives& objectives = *Widgets(worked.Editor()).ctlObjectives1->ObjectivesData();
    const auto climate = Widgets(worked.Editor()).ctlClimate1->CLMData();
    ASSERT_TRUE(climate && objectives.ECAS());
    const QLocale fr;
    for (const QString& shown :
         {QStringLiteral("Rapport de conception de la chaussée"),
          QStringLiteral("Fichier du projet : Projet-type.rou"),
          QStringLiteral("AASHTO"),
          QStringLiteral("Type de route : Route nationale"),
          QStringLiteral("Trafic de conception : ") + fr.toString(*objectives.ECAS() / 1e6, 'f', 3) +
              QStringLiteral(" millions d'ÉCAS"),
          QStringLiteral("Station météorologique : Québec"),
          // The hemispheres as the station map shows them; the elevation with its unit.
          QStringLiteral("Latitude, longitude : 46,80° N, 71,40° O"),
          QStringLiteral("Altitude : 74 m"),
          QStringLiteral("Indice de gel de conception (IG) : ") +
              report::FormatReportValue(static_cast<double>(climate->IG()), QStringLiteral("0")) +
              QStringLiteral(" °C·jours"),
          QStringLiteral("Période de retour : 12 ans"),
          QStringLiteral("Structure de la chaussée"),
          QStringLiteral("Sable silteux"),
          QStringLiteral("Analyse du trafic lourd"),
          QStringLiteral("Répartition par voie"),
          QStringLiteral("Nombre structural (méthode AASHTO 1993)"),
          QStringLiteral("Modules réversibles"),
          QStringLiteral("Paramètres des matériaux"),
          QStringLiteral("Protection partielle contre le gel (critère 1994)"),
          QStringLiteral("Simulation du gel (modèle SSR)"),
          QStringLiteral("Couches : gel et conductivité"),
          QStringLiteral("Couches : eau et matériau"),
          QStringLiteral("Couches : paramètres thermiques")})
      EXPECT_TRUE(flat.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
    // Each section once: none is left, out of sight, in the text of the page before.
    for (const char* section : {"Analyse du trafic lourd", "Nombre structural (méthode AASHTO 1993)",
                                "Protection partielle contre le gel (critère 1994)", "Simulation du gel (modèle SSR)",
                                "Couches : gel et conductivité"})
      EXPECT_EQ(flat.count(QString::fromUtf8(section)), 1) << section;
    EXPECT_FALSE(flat.contains(QStringLiteral("-99"))) << text.toStdString();
    // The lane table marks the design lane, here the most loaded one, and only it.
    const qsizetype lanesAt = flat.indexOf(QStringLiteral("Répartition par voie"));
    ASSERT_GE(lanesAt, 0);
    const QString lanes = flat.mid(lanesAt, flat.indexOf(QStringLiteral("Nombre structural"), lanesAt) - lanesAt);
    EXPECT_EQ(lanes.count(QStringLiteral(" Oui")), 1) << lanes.toStdString();
    EXPECT_GE(lanes.count(QStringLiteral(" Non")), 1) << lanes.toStdString();
    EXPECT_FALSE(flat.contains(QStringLiteral("Aucun"))) << "modules on, a station chosen";

    // Every page under its header, and the two charts, each once.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("page 1 / (\\d+)")).match(flat);
    ASSERT_TRUE(pages.hasMatch());
    const int n = pages.captured(1).toInt();
    EXPECT_GE(n, 5);
    for (int page = 1; page <= n; ++page)
      EXPECT_TRUE(flat.contains(QStringLiteral("Projet-type page %1 / %2").arg(page).arg(n))) << page;
    const QStringList images = test_report::Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 2 + 2) << images.join('\n').toStdString();
    // Each chart drawn at the width the page gives it: never enlarged, blurred.
    QFile page(QStringLiteral(ROULIERE_SOURCE_DIR "/data/Rpt/RapportRouliere.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    for (const char* chart : {"Gel1994", "GelSSR"}) {
      const QRegularExpressionMatch width =
          QRegularExpression(QStringLiteral("src=\"rpt:%1\\.bmp\"[^>]*width=\"(\\d+)\"").arg(QLatin1String(chart)))
              .match(html);
      ASSERT_TRUE(width.hasMatch()) << chart;
      EXPECT_EQ(QImage(report::ReportPicturePath(QLatin1String(chart))).width(), width.captured(1).toInt()) << chart;
    }

    // The pages as a person sees them.
    const QString picture = test_support::ScreensFolder() + QStringLiteral("/rapport-page1");
    test_report::Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                  QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                  QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, picture});
    EXPECT_TRUE(QFileInfo::exists(picture + QStringLiteral(".png")));
  }
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
  setMessageHandler(previous);
  QLocale::setDefault(QLocale::c());
}

// ---- Values not given ------------------------------------------------------------------------

struct BlankCase {
  const char* name;
  /// Brings the project to the state printed; every module is on.
  std::function<void(WorkedProject&)> prepare;
  /// Why the AASHTO section has no results, as it prints it; none when it has them.
  const char* aashtoWhy;
};

void PrintTo(const BlankCase& c, std::ostream* os) { *os << c.name; }

class ValuesNotGiven : public ::testing::TestWithParam<BlankCase> {};

// A project printed before everything is chosen for it: a value the project does not have
// yet is left blank, and its unit with it, never « ans », « mm », « % » or « °C·jours »
// standing alone after its label, nor parentheses with nothing in them; an AASHTO section
// without results says why, once, and prints no layer table with nothing in it.
TEST_P(ValuesNotGiven, PrintNoUnitAloneAndTheAASHTOSectionSaysWhy) {
  const BlankCase& c = GetParam();
  QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
  const MessageHandler previous = setMessageHandler([](const MessageRequest&) { return MsgResult::Ok; });
  {
    WorkedProject worked(WorkedProject::kEveryModule);
    c.prepare(worked);
    ASSERT_FALSE(HasFatalFailure());
    const QString pdf = worked.PrintPdf(QStringLiteral("rapport-") + QString::fromStdString(test_support::CaseName(c.name)));
    const QString text =
        test_report::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.contains(QStringLiteral("Protection partielle contre le gel"))) << "every module printed";
    EXPECT_EQ(test_report::LoneUnits(text).join(QLatin1Char('\n')).toStdString(), "") << text.toStdString();

    const qsizetype from = text.indexOf(QStringLiteral("Nombre structural (méthode AASHTO 1993)"));
    ASSERT_GE(from, 0) << text.toStdString();
    const QString aashto =
        text.mid(from, text.indexOf(QStringLiteral("Protection partielle contre le gel"), from) - from).simplified();
    if (c.aashtoWhy) {
      EXPECT_EQ(aashto.count(QString::fromUtf8(c.aashtoWhy)), 1) << aashto.toStdString();
      EXPECT_FALSE(aashto.contains(QStringLiteral("Modules réversibles"))) << aashto.toStdString();
    } else {
      EXPECT_FALSE(aashto.contains(QStringLiteral("ne peut se faire"))) << aashto.toStdString();
      EXPECT_TRUE(aashto.contains(QStringLiteral("Modules réversibles"))) << aashto.toStdString();
    }
  }
  setMessageHandler(previous);
  QLocale::setDefault(QLocale::c());
}

INSTANTIATE_TEST_SUITE_P(
    Projects, ValuesNotGiven,
    ::testing::Values(
        BlankCase{"a new project",
                  [](WorkedProject& w) {
                    if (!w.StartNewProject()) return;
                    for (const std::int16_t module : WorkedProject::kEveryModule)
                      w.Window()->SetModuleActivation(module, true);
                  },
                  "Le calcul AASHTO ne peut se faire : aucun trafic de conception ; aucune classe de trafic "
                  "(fiabilité, écart type, perte de viabilité) ; structure que la méthode ne traite pas."},
        BlankCase{"the worked project before its objectives", [](WorkedProject&) {},
                  "Le calcul AASHTO ne peut se faire : aucun trafic de conception ; aucune classe de trafic "
                  "(fiabilité, écart type, perte de viabilité)."},
        BlankCase{"a road type without its traffic class",
                  [](WorkedProject& w) { WorkedProject::Choose(w.ObjectivesCtl()->cboRoadType, WorkedProject::kRoadType); },
                  "Le calcul AASHTO ne peut se faire : aucun trafic de conception ; aucune classe de trafic "
                  "(fiabilité, écart type, perte de viabilité)."},
        BlankCase{"the whole worked project",
                  [](WorkedProject& w) {
                    w.ChooseObjectives();
                    w.CountTraffic();
                    w.LoadQuebec();
                  },
                  nullptr}),
    [](const ::testing::TestParamInfo<BlankCase>& info) { return test_support::CaseName(info.param.name); });

}  // namespace
