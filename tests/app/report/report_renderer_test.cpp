// The report template laid over the report database: value formats, sections, row loops,
// pictures, template errors, and the whole report written as a PDF.
#include "report/report_renderer.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>

#include <base/error.h>
#include <gtest/gtest.h>

#include "core/widgets/strings.h"
#include "report_fixture.h"
#include "report/report_printing.h"
#include "support/french_c_locale.h"
#include "support/raised.h"
#include "support/screens.h"

namespace {

using test_report::ReportFixture;
using test_report::Sng;

const QLocale kFrench(QLocale::French, QLocale::Canada);
const QLocale kEnglish(QLocale::English, QLocale::Canada);

TEST(ReportValueFormat, AsTheTemplateAsks) {
  const QString group = kFrench.groupSeparator();
  struct Case {
    QVariant value;
    const char* format;
    QLocale locale;
    QString text;
  };
  const Case cases[] = {
      {QVariant(), "0.00", kFrench, ""},                        // Null is blank, whatever the format
      {QVariant(QMetaType(QMetaType::Double)), "oui-non", kFrench, ""},
      {2.5, "0", kFrench, "2"},                                 // halves to even
      {3.5, "0", kFrench, "4"},
      {2.675, "0.00", kFrench, "2,68"},                         // the decimal the user sees
      {2.665, "0.00", kFrench, "2,66"},
      {2.675, "0.00", kEnglish, "2.68"},
      {Sng(0.35f), "0.00", kFrench, "0,35"},                   // a single as it was shown
      {Sng(0.125f), "0.00", kFrench, "0,12"},
      {Sng(0.35f), "", kFrench, "0,35"},
      {1234567.891, "#,0.00", kFrench, "1" + group + "234" + group + "567,89"},
      {1234567.891, "0.00", kFrench, "1234567,89"},             // no grouping unless asked
      {qlonglong(2006), "", kFrench, "2006"},
      {Sng(0.05f), "0.0 %", kFrench, "5,0 %"},
      {Sng(90.0f), "0.0 \\%", kFrench, "90,0 %"},             // already in percent: not multiplied
      {QVariant(), "0.0 \\%", kFrench, ""},                   // and no sign alone
      {1.5, "0.0#", kFrench, "1,5"},
      {1.25, "0.0#", kFrench, "1,25"},
      {2.0, "0.##", kFrench, "2"},
      {-0.001, "0.00", kFrench, "0,00"},                        // never "-0,00"
      {-1.645, "0.000", kFrench, "-1,645"},
      {qlonglong(-1), "oui-non", kFrench, "Oui"},
      {qlonglong(0), "oui-non", kFrench, "Non"},
      {QString("1"), "oui-non", kFrench, "Oui"},
      {QString("0"), "oui-non", kFrench, "Non"},
      {39066.75, "date", kFrench, "15 décembre 2006"},
      {0.0, "date", kFrench, ""},                               // not set
      {qlonglong(2), "1=Sinus;2=Table", kFrench, "Table"},
      {qlonglong(3), "1=Sinus;2=Table", kFrench, "3"},
      {QString("RIGOUREUX"), "NORMAL=normal;RIGOUREUX=rigoureux", kFrench, "rigoureux"},
      {QString("MG-20"), "0.00", kFrench, "MG-20"},             // a text stays a text
      {Sng(46.8f), "latitude", kFrench, "46,80° N"},            // hemispheres as the station map
      {Sng(71.4f), "longitude", kFrench, "71,40° O"},           // west positive
      {Sng(71.4f), "longitude", kEnglish, "71.40° O"},
      {-33.456, "latitude", kFrench, "33,46° S"},
      {-2.3, "longitude", kFrench, "2,30° E"},
      {-99.0, "longitude", kFrench, "??"},                      // not given
      // Beyond the digits of a double, the exponent form with the number's own digits.
      {Sng(1e30f), "0.000", kFrench, "1E+30"},
      {Sng(3.4028235e38f), "#,0", kFrench, "3,4028235E+38"},
      {1.79769313486231e308, "#,0", kFrench, "1,79769313486231E+308"},
      {1.79769313486231e308, "#,0", kEnglish, "1.79769313486231E+308"},
      {-2.5e17, "0.00", kFrench, "-2,5E+17"},
      {1e15, "#,0", kFrench, "1E+15"},
      {999999999999999.0, "#,0", kFrench, "999" + group + "999" + group + "999" + group + "999" + group + "999"},
  };
  const auto check = [&cases](const char* cLocale) {
    for (const Case& c : cases)
      EXPECT_EQ(report::FormatReportValue(c.value, c.format, c.locale), c.text)
          << c.value.toString().toStdString() << " | " << c.format << " | " << cLocale;
  };
  check("C");
  // A French user's C library reads "0,35" and not "0.35": the same texts all the same.
  test_support::FrenchCLocale french;
  ASSERT_TRUE(french.Set()) << "no French locale installed";
  check("fr_FR");
}

class ReportTemplate : public ReportFixture {
 protected:
  QString Render(const QString& text, const QString& pictures = QString()) {
    core::Connection conn = Open();
    return report::RenderReport(text, conn, pictures.isEmpty() ? dir_.path() : pictures, "Projet", kFrench).html;
  }

  std::int32_t Refused(const QString& text, QString* description = nullptr) {
    const testsupport::Raised raised = testsupport::Catch([&] { Render(text); });
    if (description) *description = QString::fromStdString(raised.description);
    return raised.number;
  }
};

TEST_F(ReportTemplate, SectionsLoopsAndSums) {
  {
    core::Connection conn = Open();
    report::ReportWriteHeader(conn, {"/p/ROULIERE2.db", "", 0});
    // Rows written in the order 8, 1, 2: the report keeps that order.
    test_report::Insert(conn, "SommaireCouches",
                        {{"NoCouche", 8}, {"Materiau", "Argile <CL>"}, {"Avertissement", "Sol sensible\r\nau gel"}});
    test_report::Insert(conn, "SommaireCouches",
                        {{"NoCouche", 1}, {"Materiau", "ESG-10"}, {"Cout", Sng(11.1625f)}, {"Avertissement", "  "}});
    test_report::Insert(conn, "SommaireCouches", {{"NoCouche", 2}, {"Materiau", "MG-20"}, {"Cout", Sng(21.02f)}});
  }
  const QString html = Render(
      "<!--#if SelectionSections.Sommaire-->[S]<!--#endif-->"
      "<!--#if SelectionSections.AASHTO-->[A]<!--#endif-->"
      "<!--#if not SelectionSections.AASHTO-->[sans A]<!--#endif-->"
      "<!--#rows SommaireCouches-->({{NoCouche}} {{Materiau}} {{Cout|0.00}})<!--#endrows-->"
      "<!--#rows SommaireCouches where Avertissement-->[{{NoCouche}}: {{Avertissement}}]<!--#endrows-->"
      "total {{sum SommaireCouches.Cout|0.00}}; first {{SommaireCouches.NoCouche}}; "
      "file '{{SommaireIdProjet.NomFichier}}' date '{{SommaireIdProjet.DateCreation|date}}'"
      "<!-- {{Pas.Lu}} #if rien -->");
  EXPECT_EQ(html,
            "[S][sans A](8 Argile &lt;CL&gt; )(1 ESG-10 11,16)(2 MG-20 21,02)"
            "[8: Sol sensible<br/>au gel]"
            "total 32,18; first 8; file '' date ''");
}

// A layer's cost that could not be computed is written as text: the row prints it, and so
// does the total it belongs to, which a sum of the others would misstate.
TEST_F(ReportTemplate, ASumOverAValueNotComputedIsNotComputed) {
  {
    core::Connection conn = Open();
    report::ReportWriteHeader(conn, {"/p/ROULIERE2.db", "", 0});
    test_report::Insert(conn, "SommaireCouches", {{"NoCouche", 1}, {"Cout", Sng(11.1625f)}});
    test_report::Insert(conn, "SommaireCouches", {{"NoCouche", 2}, {"Cout", "non calculé"}});
    test_report::Insert(conn, "SommaireCouches", {{"NoCouche", 8}});
  }
  EXPECT_EQ(Render("<!--#rows SommaireCouches-->({{Cout|#,0.00}})<!--#endrows-->"
                   "total {{sum SommaireCouches.Cout|#,0.00}}"),
            "(11,16)(non calculé)()total non calculé");
}

TEST_F(ReportTemplate, AnIfComparesTheValueWithTheOneGiven) {
  struct Case {
    const char* column;  // Period holds whole numbers, ZoneID texts
    QVariant value;
    const char* condition;
    bool shown;
  };
  const Case cases[] = {
      {"Period", -99, "= -99", true},
      {"Period", -99, "= -99.0", true},         // compared as numbers
      {"Period", 10, "= -99", false},
      {"Period", 10, "not = -99", true},
      {"Period", 0, "= 0", true},               // 0 equals 0, though a plain #if would hide it
      {"Period", QVariant(), "= -99", false},   // Null equals nothing ...
      {"Period", QVariant(), "not = -99", true},  // ... so its reverse holds
      {"ZoneID", "Nord", "= nord", true},       // texts without regard to case
      {"ZoneID", "Nord", "= Sud", false},
      {"ZoneID", "Nord", "= 0", false},
  };
  for (const Case& c : cases) {
    {
      core::Connection conn = Open();
      report::ReportWriteHeader(conn, {"/p/ROULIERE2.db", "", 0});
      core::Execute(conn, QStringLiteral("UPDATE SommaireGeneral SET %1 = ?").arg(c.column), {c.value});
    }
    QString condition = QString::fromLatin1(c.condition);
    const bool negate = condition.startsWith("not ");
    if (negate) condition = condition.mid(4);
    const QString text = QStringLiteral("<!--#if %1SommaireGeneral.%2 %3-->oui<!--#endif-->")
                             .arg(negate ? "not " : "", c.column, condition);
    EXPECT_EQ(Render(text), c.shown ? "oui" : "") << c.column << " " << c.value.toString().toStdString() << " "
                                                 << c.condition;
  }
  QString description;
  EXPECT_NE(Refused("<!--#if SommaireGeneral.ZoneID = -->x<!--#endif-->", &description), 0);
  EXPECT_TRUE(description.contains("#if")) << description.toStdString();
}

TEST_F(ReportTemplate, EmptyTablesAndFlagsGiveBlanks) {
  // Nothing seeded: no row at all in any table.
  EXPECT_EQ(Render("a{{SommaireGeneral.BD}}b<!--#rows SommaireModules-->x<!--#endrows-->"
                   "c{{sum SommaireCouches.Cout|0.00}}<!--#if SelectionSections.Sommaire-->S<!--#endif-->d"),
            "abcd");
}

TEST_F(ReportTemplate, MalformedTemplatesAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    const char* mention;
  };
  const Case cases[] = {
      {"<!--#if SelectionSections.AASHTO-->\nsans fin", "ligne 1"},
      {"a\n<!--#endif-->", "ligne 2"},
      {"<!--#rows SommaireCouches-->\n<!--#endif-->", "ligne 2"},
      {"<!--#if SelectionSections.AASHTO--><!--#endrows-->", "#endrows"},
      {"<!--#include autre.html-->", "#include"},
      {"<!--#rows-->x<!--#endrows-->", "#rows"},
      {"\n\n{{Materiau}}", "ligne 3"},                        // a column without its table
      {"{{SommaireGeneral.BD", "ligne 1"},
      {"x}}", "ligne 1"},
      {"{{SommaireGeneral.B D}}", "B D"},
  };
  for (const Case& c : cases) {
    QString description;
    EXPECT_NE(Refused(c.text, &description), 0) << c.text;
    EXPECT_TRUE(description.contains(c.mention)) << c.text << " -> " << description.toStdString();
    EXPECT_TRUE(description.startsWith("Le modèle de rapport est invalide")) << description.toStdString();
  }
}

TEST_F(ReportTemplate, UnknownNamesAreRefusedEvenInHiddenSections) {
  struct Case {
    const char* text;
    const char* mention;
  };
  const Case cases[] = {
      {"<!--#if SelectionSections.AASHTO-->{{AASHTOCouches.Epaisseur}}<!--#endif-->", "AASHTOCouches.Epaisseur"},
      {"<!--#if SelectionSections.Inconnu-->x<!--#endif-->", "SelectionSections.Inconnu"},
      {"<!--#rows Couches-->x<!--#endrows-->", "Couches"},
      {"<!--#rows SommaireCouches where Avis-->x<!--#endrows-->", "SommaireCouches.Avis"},
      {"{{sum TableAbsente.Cout}}", "TableAbsente"},
  };
  for (const Case& c : cases) {
    QString description;
    EXPECT_NE(Refused(c.text, &description), 0) << c.text;
    EXPECT_TRUE(description.contains(c.mention)) << description.toStdString();
  }
  // Names are matched without regard to case, as the database's are.
  EXPECT_EQ(Refused("{{sommairegeneral.bd}}<!--#rows sommairecouches-->{{materiau}}<!--#endrows-->"), 0);
}

TEST_F(ReportTemplate, PicturesOfTheReportFolderOnly) {
  const QString folder = dir_.path() + "/Rpt";
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(test_report::Chart(Qt::blue).save(folder + "/Gel1994.bmp", "BMP"));
  ASSERT_TRUE(test_report::Chart(Qt::red).save(dir_.path() + "/secret.bmp", "BMP"));
  core::Connection conn = Open();
  const report::ReportContent content = report::RenderReport(
      "<p><img src=\"rpt:Gel1994.bmp\" width=\"480\"></p><p><img src=\"rpt:GelSSR.bmp\"></p>"
      "<p><img src=\"rpt:../secret.bmp\"></p><p><img src=\"rpt:Gel1994.bmp\" width=\"100\"></p>",
      conn, folder, "Projet", kFrench);
  // The missing picture and the one outside the folder are left out.
  EXPECT_EQ(content.html,
            "<p><img src=\"rpt:Gel1994.bmp\" width=\"480\"></p><p></p><p></p><p><img src=\"rpt:Gel1994.bmp\" "
            "width=\"100\"></p>");
  ASSERT_EQ(content.pictures.size(), 1);
  EXPECT_EQ(content.pictures[0].first, "Gel1994.bmp");
  EXPECT_EQ(content.pictures[0].second.size(), QSize(384, 269));
}

TEST_F(ReportTemplate, DeliveredTemplateNamesOnlyColumnsOfTheDatabase) {
  QFile file(report::ReportTemplatePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << report::ReportTemplatePath().toStdString();
  EXPECT_EQ(Refused(QString::fromUtf8(file.readAll())), 0);
}

TEST_F(ReportTemplate, LoadReportShowsWhatFails) {
  // No report database yet: it is never made when reading.
  EXPECT_FALSE(report::LoadReport("Projet1").has_value());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, LoadResString(50149) + " " + QDir::toNativeSeparators(report::ReportDatabasePath()));
  EXPECT_FALSE(QFileInfo::exists(report::ReportDatabasePath()));

  Open();
  messages_.clear();
  setProgramFolder(dir_.path());  // no template there
  EXPECT_FALSE(report::LoadReport("Projet1").has_value());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.startsWith("Le modèle de rapport ne peut pas être lu")) << messages_[0].text.toStdString();
}

// ---- The whole report, as a PDF ------------------------------------------------------------

class ReportPdf : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    QLocale::setDefault(kFrench);
    FillProject();
  }

  // The report of the fixture project as a PDF; its text (one line per line of the page).
  QString Export(const QPageSize& size = QPageSize(QPageSize::Letter), int* pages = nullptr) {
    const std::optional<report::ReportContent> content = report::LoadReport("A20-Levis");
    EXPECT_TRUE(content.has_value());
    EXPECT_TRUE(messages_.empty());
    if (!content) return {};
    pdf_ = dir_.path() + "/rapport.pdf";
    const int n = report::ExportReportPdf(*content, pdf_, size);
    if (pages) *pages = n;
    return test_report::Run("pdftotext", {"-enc", "UTF-8", "-layout", pdf_, "-"});
  }

  QString pdf_;
};

TEST_F(ReportPdf, EverySectionOnWithLayersTotalsNumbersAndPictures) {
  int pages = 0;
  const QString text = Export(QPageSize(QPageSize::Letter), &pages);
  EXPECT_GE(pages, 5);  // summary, traffic, AASHTO, frost protection, frost simulation
  const QString g = " ";  // the locale's no-break space, as pdftotext gives it
  for (const QString& shown : QStringList{
           "Rapport de conception de la chaussée", "Version 2.0, 15 déc 2006", "A20-Levis.rou",
           "15 décembre 2006", "Lévis, direction est", "Réfection 2007", "Sol argileux",
           "Gel (protection partielle 1994)", "Autoroute", "12,500 millions d'ÉCAS", "Québec (Jean-Lesage)",
           "46,80° N, 71,38° O", "74 m", "Modèle sinusoïdal", "facteur n sur l'indice de gel",
           // the layers, in their order, and the structure's cost (11,1625 + 9,68 + 11,34)
           "Enrobé ESG-10", "MG-20", "MG-112", "Argile CL", "11,16", "9,68", "11,34", "0,5 %", "30,0 %",
           "Coût total de la structure ($/m²)", "32,18",
           "Avis sur les matériaux", "Vérifier la granulométrie avant la pose.",
           "Analyse du trafic lourd", "18" + g + "500", "(Comptage avec", "0,4167",
           "Classification des véhicules lourds", "Semi-remorque 5 essieux", "2" + g + "751,00",
           "Nombre structural (méthode AASHTO 1993)", "-1,645", "95,0 %", "10^(5,28-0,04·T) = 3100",
           "Protection partielle contre le gel (critère 1994)", "-- INSUFFISANTE --", "1" + g + "250 °C·jours (normal)",
           "Simulation du gel (modèle SSR)", "IGs = 0,77·IG = 1180°C·jrs (ng=0,77, nd=1)", "1,912 m", "0,052 m",
           "Côté et Konrad", "A20-Levis", QStringLiteral("page 1 / %1").arg(pages),
           QStringLiteral("page %1 / %1").arg(pages)})
    EXPECT_TRUE(text.contains(shown)) << shown.toStdString();
  // The blank notice of MG-20 is not listed among the notices.
  const QString notices = text.mid(text.indexOf("Avis sur les matériaux"));
  EXPECT_FALSE(notices.left(notices.indexOf("Analyse du trafic lourd")).contains("MG-20"));

  // Both charts, once each.
  const QString images = test_report::Run("pdfimages", {"-list", pdf_});
  const QStringList lines = images.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2 + 2) << images.toStdString();
  for (int i = 2; i < 4; ++i) EXPECT_TRUE(lines[i].contains(QRegularExpression("\\b384\\s+269\\b"))) << lines[i].toStdString();

  // The first page as a person sees it.
  const QString png = test_support::ScreensFolder() + "/rapport-exemple-page1";
  test_report::Run("pdftoppm", {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", pdf_, png});
  EXPECT_TRUE(QFileInfo::exists(png + ".png"));
}

// A return period of -99 is "not given": the report prints the period the calculation
// used, the climate's default; a period given is printed as it is. Without a station the
// climate section says so instead of showing units without numbers.
TEST_F(ReportPdf, TheReturnPeriodIsTheOneTheCalculationUsed) {
  struct Case {
    QVariant period, defaultPeriod;
    const char* station;
    const char* shown;
  };
  const Case cases[] = {
      {-99, 12, "Québec", "Période de retour : 12 ans"},
      {25, 12, "Québec", "Période de retour : 25 ans"},
      {QVariant(), QVariant(), "", "Aucune station météorologique n'a été choisie."},
  };
  for (const Case& c : cases) {
    {
      core::Connection conn = Open();
      core::Execute(conn, "UPDATE SommaireGeneral SET Period = ?, DefaultPeriod = ?, NomStation = ?",
                    {c.period, c.defaultPeriod, QString::fromUtf8(c.station)});
    }
    const QString text = Export().simplified();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.shown))) << c.shown << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("-99")) << c.shown;
    const qsizetype from = text.indexOf("l'orniérage requis");
    const QString climate = text.mid(from, text.indexOf("Structure de la chaussée") - from);
    EXPECT_EQ(climate.contains("Période de retour"), *c.station != '\0') << climate.toStdString();
  }
}

// Every section on and every value of every table blank, but for the station, which the
// climate panel writes with its coordinates and n-factors (and its table is then printed):
// no unit stands alone after its label, no parentheses hold nothing.
TEST_F(ReportPdf, AValueLeftBlankPrintsNoUnitAlone) {
  {
    core::Connection conn = Open();
    const core::RowSet tables =
        core::OpenReadOnly(conn, "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'SelectionSections'");
    for (int t = 0; t < tables.RowCount(); ++t) {
      const QString table = tables.Value(t, 0).toString();
      core::DeleteAllRows(conn, table);
      core::Execute(conn, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
    }
    core::Execute(conn, "UPDATE SommaireGeneral SET NomStation = 'Québec', Latitude = 46.8, Longitude = 71.38, "
                        "ng = 1, nd = 0.77");
  }
  const QString text = Export();
  ASSERT_TRUE(text.simplified().contains("Station météorologique : Québec")) << text.toStdString();
  EXPECT_EQ(test_report::LoneUnits(text).join('\n').toStdString(), "") << text.toStdString();
}

// The lone-unit check of the printed reports knows every unit the template prints after a
// value, in the value's format or after it.
TEST(ReportUnits, KnowEveryUnitTheTemplatePrintsAfterAValue) {
  QFile file(QStringLiteral(ROULIERE_SOURCE_DIR "/data/Rpt/RapportRouliere.html"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());
  QStringList printed;
  // A number pattern's text after the number ("0.0 \\%", "#,0 véh./jour").
  static const QRegularExpression format(QStringLiteral("\\{\\{[^|}]*\\|[^0#}=]*[0#][0#,]*(?:\\.[0#]+)?([^}=]*)\\}\\}"));
  for (auto it = format.globalMatch(html); it.hasNext();) printed << it.next().captured(1);
  // The text after a value, up to the next tag, value or parenthesis ("}} m<!--#endif-->").
  static const QRegularExpression after(QStringLiteral("\\}\\}([^<{(]*)"));
  for (auto it = after.globalMatch(html); it.hasNext();) printed << it.next().captured(1);
  int units = 0;
  for (QString unit : printed) {
    unit.remove('\\');
    unit.remove(QRegularExpression(QStringLiteral("[(),]")));
    unit = unit.trimmed();
    if (unit.isEmpty()) continue;
    ++units;
    EXPECT_TRUE(test_report::ReportUnits().contains(unit)) << unit.toStdString();
  }
  EXPECT_GE(units, 10) << "the template's units were not found";
}

TEST_F(ReportPdf, OnlyTheSectionsWhoseFlagIsSet) {
  struct Case {
    const char* flag;
    const char* heading;
  };
  const Case sections[] = {
      {"Sommaire", "Structure de la chaussée"},
      {"Avertissements", "Avis sur les matériaux"},
      {"AnalyseTrafic", "Analyse du trafic lourd"},
      {"ClassificationVL", "Classification des véhicules lourds"},
      {"AASHTO", "Nombre structural"},
      {"GelVRX", "Protection partielle contre le gel"},
      {"SSR", "Simulation du gel"},
  };
  for (const Case& off : sections) {
    {
      core::Connection conn = Open();
      for (const Case& c : sections) SetFlag(conn, c.flag, c.flag != off.flag);
    }
    const QString text = Export();
    for (const Case& c : sections) {
      // The classification of heavy vehicles belongs to the traffic analysis.
      const bool inOff = c.flag == off.flag || (QByteArray(c.flag) == "ClassificationVL" &&
                                                QByteArray(off.flag) == "AnalyseTrafic");
      EXPECT_EQ(text.contains(c.heading), !inOff) << off.flag << " off: " << c.heading;
    }
  }

  // Sections of the two charts off: no picture in the document.
  {
    core::Connection conn = Open();
    SetFlag(conn, "GelVRX", false);
    SetFlag(conn, "SSR", false);
  }
  Export();
  EXPECT_EQ(test_report::Run("pdfimages", {"-list", pdf_}).split('\n', Qt::SkipEmptyParts).size(), 2);
}

// A heading is never left alone at the foot of a page: wherever the text before it ends,
// the heading is on the page where its table begins, and every heading is printed once.
TEST_F(ReportPdf, AHeadingStaysWithWhatFollowsIt) {
  const auto table = [](const char* column) {
    return QStringLiteral("<table border=\"1\"><thead><tr><th>%1</th></tr></thead><tr><td>rang</td></tr></table>")
        .arg(column);
  };
  int moved = 0;
  for (int lines = 40; lines <= 75; ++lines) {
    report::ReportContent content;
    content.title = "Projet";
    content.html = "<html><body>" + QString("<p>ligne</p>").repeated(lines) + "<h3>Titre A</h3>" + table("Colonne A") +
                   "<h2 style=\"page-break-before: always;\">Section</h2><p>texte</p>" + table("Colonne X") +
                   "<h3>Titre B</h3>" + table("Colonne B") + "</body></html>";
    const QString pdf = dir_.path() + "/titres.pdf";
    ASSERT_GT(report::ExportReportPdf(content, pdf), 0);
    const QStringList pages = test_report::Run("pdftotext", {"-layout", pdf, "-"}).split('\f');
    int a = -1, b = -1;
    for (int p = 0; p < pages.size(); ++p) {
      if (pages[p].contains("Titre A")) {
        EXPECT_EQ(a, -1) << lines;
        a = p;
        EXPECT_TRUE(pages[p].contains("Colonne A")) << lines << " lines: heading A without its table";
      }
      if (pages[p].contains("Titre B")) {
        EXPECT_EQ(b, -1) << lines;
        b = p;
        EXPECT_TRUE(pages[p].contains("Colonne B")) << lines << " lines: heading B without its table";
      }
    }
    EXPECT_GE(a, 0) << lines;
    EXPECT_GE(b, 0) << lines;
    if (a == 1 && pages[0].contains("ligne")) ++moved;
  }
  EXPECT_GT(moved, 0) << "the cases reach the foot of the first page";
}

// ---- The rules of the report's grids ---------------------------------------------------------

// Grids as the delivered template makes them: collapsed one-pixel borders, a shaded header
// row, a total spanning columns, columns of given widths, cells with paddings of their own,
// and a grid long enough to be broken over two pages.
QString GridReport() {
  const QString grid =
      QStringLiteral("<table class=\"grille\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">");
  QString html = QStringLiteral(
                     "<html><head><style>"
                     "table.grille { border-collapse: collapse; border-style: solid; border-color: #7f7f7f; }"
                     "table.grille th { background-color: #dfe6ef; font-weight: bold; font-size: 8pt; }"
                     "table.grille td { font-size: 8pt; } td.nombre { text-align: right; }"
                     "td.total { font-weight: bold; text-align: right; } td.large { padding-left: 9px; }"
                     "</style></head><body><p>Structure de la chaussée</p>") +
                 grid +
                 QStringLiteral("<thead><tr><th>N°</th><th>Matériau</th><th>H<br/>(mm)</th><th>Coût<br/>($/m²)</th>"
                                "</tr></thead>");
  for (int i = 1; i <= 5; ++i)
    html += QStringLiteral("<tr><td class=\"nombre\">%1</td><td class=\"large\">Matériau granulaire MG-%2</td>"
                           "<td class=\"nombre\">%3</td><td class=\"nombre\">%4,25</td></tr>")
                .arg(i)
                .arg(10 * i)
                .arg(50 * i)
                .arg(3 * i);
  html += QStringLiteral("<tr><td colspan=\"3\" class=\"total\">Coût total de la structure ($/m²)</td>"
                         "<td class=\"total\">45,00</td></tr></table><p>Avis sur les matériaux</p>") +
          grid +
          QStringLiteral("<thead><tr><th width=\"6%\">N°</th><th width=\"28%\">Matériau</th><th>Avis</th></tr></thead>"
                         "<tr><td>1</td><td>MG-20</td><td>Vérifier la granulométrie avant la pose, puis après le "
                         "compactage de chaque couche de 300 mm au plus.</td></tr></table><p>Couches</p>") +
          grid + QStringLiteral("<thead><tr><th>Couche</th><th>Profondeur</th></tr></thead>");
  for (int i = 1; i <= 70; ++i)
    html += QStringLiteral("<tr><td>Couche %1</td><td class=\"nombre\">%2</td></tr>").arg(i).arg(0.05 * i);
  return html + QStringLiteral("</table></body></html>");
}

QFont HeaderFont() {
  QFont font = QGuiApplication::font();
  font.setPointSizeF(8.0);
  return font;
}

// The report's body painted by Qt alone, as the report was printed before it drew its
// grids' rules itself: the same document laid out for the same pages, without the header.
int PaintWithQtsRules(const report::ReportContent& content, QPdfWriter& writer) {
  QTextDocument doc;
  doc.documentLayout()->setPaintDevice(&writer);
  doc.setUndoRedoEnabled(false);
  doc.setDocumentMargin(0);
  QFont font = QGuiApplication::font();
  font.setPointSizeF(9.0);
  doc.setDefaultFont(font);
  doc.setHtml(content.html);
  const qreal header = QFontMetricsF(HeaderFont(), &writer).height() * 2.0;
  doc.setPageSize(QSizeF(writer.width(), writer.height() - header));
  QPainter painter(&writer);
  const int pages = doc.pageCount();
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) writer.newPage();
    painter.save();
    const qreal top = (page - 1) * doc.pageSize().height();
    painter.translate(0, header - top);
    const QRectF view(0, top, doc.pageSize().width(), doc.pageSize().height());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view.adjusted(0, 0, 0, -1.0);
    context.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
  }
  return pages;
}

void SetUpWriter(QPdfWriter& writer, int dpi) {
  writer.setResolution(dpi);
  writer.setPageSize(QPageSize(QPageSize::Letter));
  writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

QImage PageImage(const QString& pdf, int page, const QString& png) {
  const QString n = QString::number(page);
  test_report::Run("pdftoppm", {"-png", "-r", "150", "-f", n, "-l", n, "-singlefile", pdf, png});
  return QImage(png + ".png").convertToFormat(QImage::Format_RGB32);
}

// The report draws its grids' rules itself, where Qt drew them, as thick and of the same
// colour, at a printer's resolution and at a coarser one; the grid broken over two pages
// keeps Qt's own rules. The pages are compared below their header, pixel for pixel, with a
// shade of tolerance for the rules' antialiased edges.
TEST_F(ReportPdf, GridRulesAreWhereQtDrewThem) {
  report::ReportContent content;
  content.title = "Projet";
  content.html = GridReport();
  for (const int dpi : {1200, 300}) {
    SCOPED_TRACE(dpi);
    const QString ours = dir_.path() + QStringLiteral("/grilles-%1.pdf").arg(dpi);
    const QString qts = dir_.path() + QStringLiteral("/grilles-qt-%1.pdf").arg(dpi);
    int pages = 0, qtPages = 0;
    qreal headerInches = 0.0;
    {
      QPdfWriter writer(ours);
      SetUpWriter(writer, dpi);
      pages = report::PaintReport(content, &writer);
      headerInches = QFontMetricsF(HeaderFont(), &writer).height() * 2.0 / writer.logicalDpiY();
    }
    {
      QPdfWriter writer(qts);
      SetUpWriter(writer, dpi);
      qtPages = PaintWithQtsRules(content, writer);
    }
    ASSERT_EQ(pages, 2) << "the long grid is broken over the two pages";
    ASSERT_EQ(qtPages, pages);
    const int bodyTop = static_cast<int>(std::ceil((15.0 / 25.4 + headerInches) * 150.0)) + 1;
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE(page);
      const QImage mine = PageImage(ours, page, dir_.path() + "/mine");
      const QImage theirs = PageImage(qts, page, dir_.path() + "/theirs");
      ASSERT_FALSE(mine.isNull());
      ASSERT_EQ(mine.size(), theirs.size());
      int differing = 0, ruled = 0;
      for (int y = bodyTop; y < mine.height(); ++y)
        for (int x = 0; x < mine.width(); ++x) {
          const QRgb a = mine.pixel(x, y);
          const QRgb b = theirs.pixel(x, y);
          const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
          if (d > 48) ++differing;
          // The rules' grey, the same on both.
          if (d == 0 && qRed(a) == qGreen(a) && qGreen(a) == qBlue(a) && qRed(a) > 0x60 && qRed(a) < 0xa0) ++ruled;
        }
      EXPECT_EQ(differing, 0);
      EXPECT_GT(ruled, 2000) << "the rules are on the page";
    }
  }
}

// Every block of the document, its place on the pages, in the document's order.
std::vector<QRectF> BlockPlaces(QTextDocument& doc) {
  std::vector<QRectF> places;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    places.push_back(doc.documentLayout()->blockBoundingRect(block));
  return places;
}

// The report's grids are laid out by other means than Qt's collapsed tables; wherever a grid
// falls, before, across or just after the foot of a page, its rows and every line of text
// after it are where Qt's collapsed table puts them, to the device unit.
TEST_F(ReportPdf, GridsNearAPageBreakAreLaidOutAsQtLaysThemOut) {
  const QString grid = QStringLiteral(
      "<table class=\"grille\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"
      "<thead><tr><th>N°</th><th>Matériau</th><th>H<br/>(mm)</th></tr></thead>"
      "<tr><td>1</td><td>Enrobé ESG-10</td><td class=\"nombre\">50</td></tr>"
      "<tr><td>2</td><td class=\"large\">MG-20</td><td class=\"nombre\">250</td></tr>"
      "<tr><td>3</td><td>Sable</td><td class=\"nombre\">300</td></tr></table>");
  const QString style = QStringLiteral(
      "<head><style>table.grille { border-collapse: collapse; border-style: solid; border-color: #7f7f7f; }"
      "table.grille th { background-color: #dfe6ef; font-size: 8pt; } td.nombre { text-align: right; }"
      "td.large { padding-left: 9px; }</style></head>");
  for (const int dpi : {1200, 300}) {
    QPdfWriter writer(dir_.path() + "/pres-du-saut.pdf");
    SetUpWriter(writer, dpi);
    const qreal header = QFontMetricsF(HeaderFont(), &writer).height() * 2.0;
    int near = 0;
    // Lines, then a gap of some pixels: the grid moves down a few device units at a time.
    for (int step = 0; step < 40; ++step) {
      const int lines = 62 + step / 4;
      const int gap = 1 + (step % 4) * 6;
      SCOPED_TRACE(testing::Message() << dpi << " dpi, " << lines << " lines and " << gap << " px");
      report::ReportContent content;
      content.title = "Projet";
      content.html = "<html>" + style + "<body>" + QString("<p>ligne</p>").repeated(lines) +
                     QStringLiteral("<p style=\"margin-top: %1px;\">écart</p>").arg(gap) + grid + "<p>après</p>" +
                     grid + "<p>fin</p></body></html>";
      const std::unique_ptr<QTextDocument> ours = report::LayoutReport(content, &writer);

      QTextDocument qts;
      qts.documentLayout()->setPaintDevice(&writer);
      qts.setDocumentMargin(0);
      QFont font = QGuiApplication::font();
      font.setPointSizeF(9.0);
      qts.setDefaultFont(font);
      qts.setHtml(content.html);
      qts.setPageSize(QSizeF(writer.width(), writer.height() - header));

      ASSERT_EQ(ours->pageCount(), qts.pageCount());
      const std::vector<QRectF> mine = BlockPlaces(*ours);
      const std::vector<QRectF> theirs = BlockPlaces(qts);
      ASSERT_EQ(mine.size(), theirs.size());
      for (std::size_t i = 0; i < mine.size(); ++i)
        ASSERT_EQ(mine[i], theirs[i]) << "block " << i << " at " << mine[i].x() << ", " << mine[i].y()
                                      << " instead of " << theirs[i].x() << ", " << theirs[i].y() << " (page height "
                                      << qts.pageSize().height() << ")";
      // The cases bring the first grid to a page's foot: just above it, then over it.
      const auto* table = qobject_cast<QTextTable*>(qts.rootFrame()->childFrames().front());
      ASSERT_NE(table, nullptr);
      QAbstractTextDocumentLayout* layout = qts.documentLayout();
      const qreal top = layout->blockBoundingRect(table->firstCursorPosition().block()).top();
      const qreal bottom = layout->blockBoundingRect(table->lastCursorPosition().block()).bottom();
      const qreal height = qts.pageSize().height();
      if (std::floor(top / height) != std::floor((bottom + header) / height)) ++near;
    }
    EXPECT_GE(near, 6) << dpi << " dpi: the cases bring a grid near the foot of the page";
  }
}

// The pages of a PDF file as images, at a modest resolution.
std::vector<QImage> PageImages(const QString& pdf, const QString& prefix, int dpi = 60) {
  test_report::Run("pdftoppm", {"-png", "-r", QString::number(dpi), pdf, prefix});
  std::vector<QImage> pages;
  QDir dir(QFileInfo(prefix).path());
  for (const QString& name :
       dir.entryList({QFileInfo(prefix).fileName() + "-*.png"}, QDir::Files, QDir::Name))
    pages.push_back(QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
  return pages;
}

// The report is laid out chapter by chapter, on several threads; its pages are those of the
// report laid out as one document, pixel for pixel: on paper where every chapter takes a
// page, and on paper so small that chapters run over several pages.
TEST_F(ReportPdf, ChaptersLaidOutApartGiveThePagesOfOneDocument) {
  const std::optional<report::ReportContent> content = report::LoadReport("A20-Levis");
  ASSERT_TRUE(content.has_value());
  struct Case {
    const char* name;
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
    int dpi;
    bool printer;  // a printer's own margins, where chapters end at a page's foot; else the file's
  };
  const Case cases[] = {{"lettre", QPageSize::Letter, QPageLayout::Portrait, 1200, false},
                        {"lettre-300", QPageSize::Letter, QPageLayout::Portrait, 300, false},
                        {"a5-paysage", QPageSize::A5, QPageLayout::Landscape, 1200, false},
                        {"a5-paysage-imprimante", QPageSize::A5, QPageLayout::Landscape, 1200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QMarginsF margins(15, 15, 15, 15);
    if (c.printer) {
      QPrinter printer(QPrinter::HighResolution);
      printer.setPageSize(QPageSize(c.size));
      printer.setPageOrientation(c.orientation);
      margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    }
    // Twice: the second report is laid out knowing where the first one's chapters began.
    for (int round = 1; round <= 2; ++round) {
      const QString chapters = dir_.path() + QStringLiteral("/%1-chapitres-%2.pdf").arg(c.name).arg(round);
      const QString whole = dir_.path() + QStringLiteral("/%1-entier-%2.pdf").arg(c.name).arg(round);
      int pages = 0, wholePages = 0;
      std::size_t parts = 0;
      for (const bool apart : {true, false}) {
        QPdfWriter writer(apart ? chapters : whole);
        writer.setResolution(c.dpi);
        writer.setPageLayout(QPageLayout(QPageSize(c.size), c.orientation, margins, QPageLayout::Millimeter));
        if (apart) {
          report::ReportPages laidOut = report::LayoutReportPages(*content, &writer);
          parts = laidOut.chapters.size();
          pages = report::PaintReport(laidOut, content->title, &writer);
        } else {
          wholePages = report::PaintReport(*report::LayoutReport(*content, &writer), content->title, &writer);
        }
      }
      EXPECT_EQ(parts, 6u) << "summary, traffic, AASHTO, frost protection, frost simulation and its layers";
      ASSERT_EQ(pages, wholePages);
      const std::vector<QImage> mine = PageImages(chapters, dir_.path() + QStringLiteral("/c-%1-%2").arg(c.name).arg(round));
      const std::vector<QImage> theirs = PageImages(whole, dir_.path() + QStringLiteral("/e-%1-%2").arg(c.name).arg(round));
      ASSERT_EQ(mine.size(), static_cast<std::size_t>(pages));
      ASSERT_EQ(theirs.size(), mine.size());
      for (std::size_t p = 0; p < mine.size(); ++p) {
        ASSERT_EQ(mine[p].size(), theirs[p].size());
        int differing = 0;
        for (int y = 0; y < mine[p].height(); ++y)
          for (int x = 0; x < mine[p].width(); ++x) differing += mine[p].pixel(x, y) != theirs[p].pixel(x, y);
        EXPECT_EQ(differing, 0) << "page " << p + 1 << " of " << pages << ", round " << round;
      }
    }
  }
}

// Whether each page of a PDF file shows something below its page header: its pages as
// images, at a modest resolution, searched for dark pixels between the header and the foot.
std::vector<bool> PagesWithBody(const QString& pdf, const QString& prefix, qreal topMm, qreal bottomMm,
                                qreal headerInches) {
  const int dpi = 40;
  std::vector<bool> shown;
  for (const QImage& page : PageImages(pdf, prefix, dpi)) {
    const int top = static_cast<int>(std::ceil((topMm / 25.4 + headerInches) * dpi)) + 1;
    const int bottom = page.height() - static_cast<int>(bottomMm / 25.4 * dpi);
    int dark = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 160;
    shown.push_back(dark > 10);
  }
  return shown;
}

// No page of the report is blank, whatever the paper: on paper so small that a chapter ends
// at a page's foot, the next chapter begins on the page after it, not one page further. The
// report laid out chapter by chapter and as one document, on the papers the tests use, with
// the print dialog's margins and with the file's.
TEST_F(ReportPdf, NoPageIsBlankOnAnyPaper) {
  const std::optional<report::ReportContent> content = report::LoadReport("A20-Levis");
  ASSERT_TRUE(content.has_value());
  struct Case {
    const char* name;
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
    bool printer;  // a printer's own margins, as the print dialog gives them; else the file's
    int dpi;
  };
  const Case cases[] = {{"lettre", QPageSize::Letter, QPageLayout::Portrait, false, 1200},
                        {"lettre-300", QPageSize::Letter, QPageLayout::Portrait, false, 300},
                        {"a4", QPageSize::A4, QPageLayout::Portrait, false, 1200},
                        {"a5-paysage", QPageSize::A5, QPageLayout::Landscape, false, 1200},
                        {"lettre-imprimante", QPageSize::Letter, QPageLayout::Portrait, true, 1200},
                        {"a5-paysage-imprimante", QPageSize::A5, QPageLayout::Landscape, true, 1200},
                        {"a4-paysage-imprimante", QPageSize::A4, QPageLayout::Landscape, true, 1200}};
  for (const Case& c : cases) {
    for (const bool apart : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (apart ? ", chapters apart" : ", one document"));
      const QString pdf = dir_.path() + QStringLiteral("/%1-%2.pdf").arg(c.name).arg(apart);
      int pages = 0;
      qreal headerInches = 0.0;
      QMarginsF margins(15, 15, 15, 15);
      const auto print = [&](QPagedPaintDevice& device) {
        headerInches = QFontMetricsF(HeaderFont(), &device).height() * 2.0 / device.logicalDpiY();
        if (apart) {
          report::ReportPages laidOut = report::LayoutReportPages(*content, &device);
          pages = report::PaintReport(laidOut, content->title, &device);
          EXPECT_EQ(laidOut.pageCount(), pages);
        } else {
          pages = report::PaintReport(*report::LayoutReport(*content, &device), content->title, &device);
        }
      };
      if (c.printer) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(c.size));
        printer.setPageOrientation(c.orientation);
        margins = printer.pageLayout().margins(QPageLayout::Millimeter);
        print(printer);
      } else {
        QPdfWriter writer(pdf);
        writer.setResolution(c.dpi);
        writer.setPageLayout(QPageLayout(QPageSize(c.size), c.orientation, margins, QPageLayout::Millimeter));
        print(writer);
      }
      const std::vector<bool> shown =
          PagesWithBody(pdf, dir_.path() + QStringLiteral("/v-%1-%2").arg(c.name).arg(apart), margins.top(),
                        margins.bottom(), headerInches);
      ASSERT_EQ(shown.size(), static_cast<std::size_t>(pages));
      for (std::size_t p = 0; p < shown.size(); ++p) EXPECT_TRUE(shown[p]) << "page " << p + 1 << " of " << pages;
    }
  }
}

// A5 landscape with a printer's margins: the small paper where chapters end at a page's foot.
void SetUpSmallPaper(QPdfWriter& writer) {
  writer.setResolution(1200);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                   QPageLayout::Millimeter));
}

// A heading that always begins a page, after a paragraph, a table, or a table and an empty
// paragraph reaching the page's foot, begins the page just after the one where the last line
// before it begins, at the height a break gives it on any other page: no page between is
// left blank.
TEST_F(ReportPdf, AChapterAfterAFullPageBeginsTheNextPage) {
  const QString table = QStringLiteral(
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr><td>cellule</td></tr></table>");
  const struct {
    const char* name;
    QString end;
  } endings[] = {{"paragraphe", QStringLiteral("<p>dernier</p>")},
                 {"grille", table},
                 {"grille et paragraphe vide", table + QStringLiteral("<p></p>")}};
  const auto html = [](int lines, int gap, const QString& end) {
    return "<html><body>" + QString("<p>ligne</p>").repeated(lines) +
           QStringLiteral("<p style=\"margin-top: %1px;\">écart</p>").arg(gap) + end +
           "<h2 style=\"page-break-before: always;\">Chapitre</h2><p>texte</p></body></html>";
  };
  // Where the heading's first line stands on its page.
  const auto headingOnPage = [](QTextDocument& doc) {
    const QTextBlock heading = doc.lastBlock().previous();
    const qreal top = doc.documentLayout()->blockBoundingRect(heading).top() + heading.layout()->lineAt(0).y();
    const qreal height = doc.pageSize().height();
    return top - std::floor(top / height) * height;
  };
  for (const auto& ending : endings) {
    int reached = 0;
    qreal onPage = 0.0;  // where a break puts the heading, after a short text
    {
      QPdfWriter writer(dir_.path() + "/court.pdf");
      SetUpSmallPaper(writer);
      report::ReportContent content;
      content.html = html(5, 0, ending.end);
      onPage = headingOnPage(*report::LayoutReport(content, &writer));
    }
    // Lines, then a gap of some pixels: the text's end moves over the first page's foot.
    for (int step = 0; step < 78; ++step) {
      const int lines = 14 + step / 13;
      const int gap = 2 * (step % 13);
      SCOPED_TRACE(testing::Message() << ending.name << ", " << lines << " lines and " << gap << " px");
      report::ReportContent content;
      content.title = "Projet";
      content.html = html(lines, gap, ending.end);
      QPdfWriter writer(dir_.path() + "/mesure.pdf");
      SetUpSmallPaper(writer);
      const std::unique_ptr<QTextDocument> doc = report::LayoutReport(content, &writer);
      EXPECT_NEAR(headingOnPage(*doc), onPage, 1.0);
      // The page where the last line before the heading begins, and the heading's.
      QAbstractTextDocumentLayout* layout = doc->documentLayout();
      const qreal height = doc->pageSize().height();
      const QTextBlock heading = doc->lastBlock().previous();
      const auto pageOfLine = [&](const QTextBlock& b, int line) {
        const qreal top = layout->blockBoundingRect(b).top() + b.layout()->lineAt(line).y();
        return static_cast<int>(std::floor(top / height));
      };
      int last = 0;
      for (QTextBlock b = doc->begin(); b != heading; b = b.next())
        if (b.layout()->lineCount() > 0) last = std::max(last, pageOfLine(b, b.layout()->lineCount() - 1));
      const int chapter = pageOfLine(heading, 0);
      EXPECT_EQ(chapter, last + 1);
      const QString pdf = dir_.path() + "/chapitre.pdf";
      {
        QPdfWriter out(pdf);
        SetUpSmallPaper(out);
        EXPECT_EQ(report::PaintReport(*doc, content.title, &out), chapter + 1);
      }
      const QStringList pages = test_report::Run("pdftotext", {"-layout", pdf, "-"}).split('\f');
      ASSERT_GT(pages.size(), chapter);
      EXPECT_TRUE(pages[chapter].contains("Chapitre"));
      if (last == 0 && chapter == 1) ++reached;
    }
    EXPECT_GT(reached, 0) << ending.name << ": the cases end the text at the first page's foot";
  }
}

TEST_F(ReportPdf, LetterAndA4) {
  struct Case {
    QPageSize::PageSizeId size;
    const char* points;
  };
  for (const Case& c : {Case{QPageSize::Letter, "612 x 792"}, Case{QPageSize::A4, "595 x 842"}}) {
    int pages = 0;
    const QString text = Export(QPageSize(c.size), &pages);
    EXPECT_TRUE(text.contains("32,18"));
    const QString info = test_report::Run("pdfinfo", {pdf_});
    EXPECT_TRUE(info.contains(c.points)) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages)))) << info.toStdString();
  }
}

// The Print command lays the report out for the page count its dialog offers; the paper
// chosen in the dialog is the one the pages are laid out for, and none of them is blank.
TEST_F(ReportPdf, PrintedOnThePaperChosenInThePrintDialog) {
  const std::optional<report::ReportContent> content = report::LoadReport("A20-Levis");
  ASSERT_TRUE(content.has_value());
  struct Case {
    const char* name;
    bool change;
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
  };
  for (const Case& c : {Case{"as offered", false, QPageSize::Letter, QPageLayout::Portrait},
                        Case{"A5 landscape", true, QPageSize::A5, QPageLayout::Landscape},
                        Case{"A4 landscape", true, QPageSize::A4, QPageLayout::Landscape}}) {
    SCOPED_TRACE(c.name);
    const QString printed = dir_.path() + "/imprime.pdf";
    QFile::remove(printed);
    int offered = 0;
    QPageLayout chosen;
    const report::PrintDialogHandler previous =
        report::setPrintDialogHandler([&](QPrinter& printer, int pageCount, QWidget*) {
          offered = pageCount;
          printer.setOutputFormat(QPrinter::PdfFormat);
          printer.setOutputFileName(printed);
          if (c.change) {
            printer.setPageSize(QPageSize(c.size));
            printer.setPageOrientation(c.orientation);
          }
          chosen = printer.pageLayout();
          return true;
        });
    EXPECT_EQ(report::PrintReport(*content), report::PrintOutcome::Printed);
    report::setPrintDialogHandler(previous);

    // The pages of a layout made for that paper, each under its "page n / N".
    QPrinter reference(QPrinter::HighResolution);
    reference.setOutputFormat(QPrinter::PdfFormat);
    reference.setPageLayout(chosen);
    const int pages = report::LayoutReport(*content, &reference)->pageCount();
    if (c.change) {
      EXPECT_NE(pages, offered) << "the case changes the page count";
    }
    const QString info = test_report::Run("pdfinfo", {printed});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages)))) << info.toStdString();
    const QString text = test_report::Run("pdftotext", {"-enc", "UTF-8", "-layout", printed, "-"});
    EXPECT_TRUE(text.contains(QStringLiteral("page %1 / %1").arg(pages))) << text.toStdString();
    // None of them blank.
    const QMarginsF margins = chosen.margins(QPageLayout::Millimeter);
    const QString prefix = dir_.path() + "/imprime-" + QString(c.name).replace(' ', '-');
    const std::vector<bool> shown =
        PagesWithBody(printed, prefix, margins.top(), margins.bottom(),
                      QFontMetricsF(HeaderFont(), &reference).height() * 2.0 / reference.logicalDpiY());
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(pages));
    for (std::size_t p = 0; p < shown.size(); ++p) EXPECT_TRUE(shown[p]) << "page " << p + 1 << " of " << pages;
  }
}

TEST_F(ReportPdf, AFileThatCannotBeWrittenKeepsTheOldOne) {
  const std::optional<report::ReportContent> content = report::LoadReport("A20-Levis");
  ASSERT_TRUE(content.has_value());
  const QString path = dir_.path() + "/ancien.pdf";
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("%PDF ancien");
  }
  EXPECT_NE(testsupport::RaisedNumber([&] { report::ExportReportPdf(*content, dir_.path() + "/absent/r.pdf"); }), 0);
  EXPECT_GT(report::ExportReportPdf(*content, path), 0);
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.readAll().startsWith("%PDF-"));
}

}  // namespace
