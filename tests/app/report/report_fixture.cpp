/*
 * Provides helpers for the report tests: inserting a row through the RowSet API, drawing a fixed
 * chart image, running an external program and normalising its text, and finding lines whose unit
 * label lost its value. ReportFixture points the user data folder at a temporary directory and the
 * program folder at the source data. It also records every message request in messages_ and
 * answers Ok, so no dialog waits. TearDown restores the earlier handler, clears both folders and
 * resets the default locale. FillProject writes a whole report into the database: header, every
 * section flag, each summary table and both chart pictures. Report tests can start from a complete
 * database that way.
 */
#include "report_fixture.h"

#include <QPainter>
#include <QProcess>

#include <algorithm>

#include "support/timers.h"

namespace test_report {

// Adds one row, sets only the listed columns and writes that row with Update. Columns not named
// keep the new row's defaults, which is how the layer rows leave out H or Cout.
void Insert(const core::Connection& conn, const char* table, const Row& row) {
  core::RowSet rows = core::SelectRows(conn, QString::fromLatin1(table));
  const int r = rows.AddRow();
  for (const auto& [column, value] : row) rows.SetValue(r, QString::fromLatin1(column), value);
  rows.Update(r);
}

QImage Chart(QColor curve) {
  // 384 by 269 in RGB32, the size the picture tests expect back, on a white background with black
  // axes.
  QImage image(384, 269, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(Qt::black);
  p.drawLine(30, 240, 370, 240);
  p.drawLine(30, 10, 30, 240);
  p.setPen(QPen(curve, 2));
  // The curve rises 5 pixels for every 10 across. For x = 30 the segment goes from (30, 240) to
  // (40, 235), and the last one ends at (370, 70). Only the colour differs between charts.
  for (int x = 30; x < 370; x += 10) p.drawLine(x, 240 - (x - 30) / 2, x + 10, 240 - (x - 20) / 2);
  return image;
}

QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // A timeout or a nonzero exit code is recorded as a test failure together with the program's
  // error output. The caller then gets the empty text.
  if (!process.waitForFinished(test_support::kConditionWaitMs) || process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return {};
  }
  QString text = QString::fromUtf8(process.readAllStandardOutput());
  // pdftotext gives the font's ligatures and keeps no-break spaces: compare plain text.
  const std::pair<const char16_t*, const char*> plain[] = {
      {u"\uFB00", "ff"}, {u"\uFB01", "fi"}, {u"\uFB02", "fl"}, {u"\uFB03", "ffi"}, {u"\uFB04", "ffl"},
      {u"\u00A0", " "},  {u"\u202F", " "}};
  // Ligatures are spelled out in letters and both no-break spaces become plain spaces, so expected
  // texts can be written plainly.
  for (const auto& [from, to] : plain) text.replace(QString::fromUtf16(from), QString::fromLatin1(to));
  return text;
}

// Unit labels as the report prints them, built once. LoneUnits makes its pattern from them.
const QStringList& ReportUnits() {
  static const QStringList units = {
      "%",       "mm",      "m",        "m²",       "m³",       "$",         "$/m²",      "$/m3",
      "$/tonne", "t/m³",    "MPa",      "1/MPa",    "kPa",      "km/h",      "ans",       "jours",
      "°",       "°C",      "°C·jours", "°C·jrs",   "°C/m",     "W/m²",      "W/m·K",     "mm²/K·h",
      "m²/g",    "m³/m³",   "Wh/m³",    "kJ/kg·K",  "MJ/m³·K",  "véh./jour", "millions",  "millions d'ÉCAS",
      "millions par an",    "ÉCAS"};
  return units;
}

QStringList LoneUnits(const QString& text) {
  // The pattern is built on the first call only and reused, since the unit list never changes.
  static const QRegularExpression lone = [] {
    QStringList units = ReportUnits();
    // The longest first, so that « °C·jours » is not read as « °C » followed by a word.
    std::sort(units.begin(), units.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList alternatives;
    for (const QString& unit : units) alternatives << QRegularExpression::escape(unit);
    // The first alternative is a unit right after : or = with only spaces between, followed by
    // line end, a space, ), a comma, ; or a period. The others are empty parentheses, a colon
    // before ), and a colon before a comma or ;. Each matches a label whose value was left empty:
    // « Épaisseur : mm » matches, « Épaisseur : 50 mm » does not.
    return QRegularExpression(QStringLiteral("[:=]\\s*(%1)(?=$|[\\s),;.])|\\(\\s*\\)|:\\s*\\)|:\\s*[,;]")
                                  .arg(alternatives.join(QLatin1Char('|'))));
  }();
  QStringList found;
  // Each line is tested alone, so $ means the end of that line. Matching lines are returned whole
  // and in order.
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (lone.match(line).hasMatch()) found << line;
  return found;
}

// ---- ReportFixture -------------------------------------------------------------------------------

ReportFixture::ReportFixture() = default;
ReportFixture::~ReportFixture() = default;

void ReportFixture::SetUp() {
  // Without the temporary directory there is no user data folder to point at, so the test stops
  // here.
  ASSERT_TRUE(dir_.isValid());
  setUserDataFolder(dir_.path());
  setProgramFolder(QStringLiteral(ROULIERE_SOURCE_DIR "/data"));
  // The earlier handler is kept so TearDown can put it back. Each request is appended in the order
  // it came.
  previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
    messages_.push_back(m);
    return MsgResult::Ok;
  });
}

void ReportFixture::TearDown() {
  setMessageHandler(previousHandler_);
  setUserDataFolder(QString());
  setProgramFolder(QString());
  // Resets the default locale to C after any test that changed it; SetUp does not set it.
  QLocale::setDefault(QLocale::c());
}

void ReportFixture::FillProject() {
  core::Connection conn = Open();
  report::ReportHeader header{QStringLiteral("/home/ingenieur/.local/share/rouliere2/ROULIERE2.db"),
                              QStringLiteral("/home/ingenieur/Projets/A20-Levis.rou"), 39066.0};
  report::ReportWriteHeader(conn, header);
  // Sets the six section flags that seeding leaves at 0; Sommaire is already set by the header.
  for (const char* flag : {"AnalyseTrafic", "ClassificationVL", "AASHTO", "GelVRX", "SSR", "Avertissements"})
    SetFlag(conn, flag, true);
  // Values are bound by position, so the value list must keep the order of the SET list.
  core::Execute(conn,
                "UPDATE SommaireGeneral SET TypeRoute = ?, ClasseTrafic = ?, DureeVie = ?, ECAS = ?, "
                "BB_differed = ?, HRO_requis = ?, NomStation = ?, FichierCLM = ?, Latitude = ?, Longitude = ?, "
                "Elevation = ?, NomHiver = ?, Period = ?, IGN = ?, IGsigma = ?, Tma = ?, IG = ?, IGS = ?, nd = ?, "
                "ng = ?, OptIGS = ?, OptTa = ?, TBB = ?, ZoneID = ?, CoutTotal = ?",
                {"Autoroute", "DJMA > 20000", Sng(30), 12.5, Sng(40), -1, "Québec (Jean-Lesage)",
                 "/home/ingenieur/Climats/Quebec.clm", Sng(46.8f), Sng(71.38f), Sng(74), "Climat", 10, Sng(1250),
                 Sng(220), Sng(4.2f), Sng(1530), Sng(1180), Sng(1), Sng(0.77f), 1, 1, Sng(20.5f), "Z3",
                 // the structure's total as the layer table shows it: the layers' costs below, in singles
                 Sng(11.1625f + 9.68f + 11.34f)});
  core::Execute(conn,
                "UPDATE SommaireIdProjet SET ProgramVersion = ?, NoDossier = ?, IdRoute = ?, Responsable = ?, "
                "IdInfo = ?",
                {QString::fromUtf8(CST_PROGRAM_VERSION), "A-20 km 312 à 318", "Lévis, direction est",
                 "M. Tremblay", "Réfection 2007\r\nSol argileux"});

  // One SommaireModules row per module, three in all.
  for (const char* module : {"AASHTO", "Gel (protection partielle 1994)", "Gel (profondeur et soulèvements)"})
    Insert(conn, "SommaireModules", {{"Modules", QString::fromUtf8(module)}});
  // Rows 1, 2, 3 and 8 of the layer table; the subgrade has no thickness and no cost.
  Insert(conn, "SommaireCouches",
         {{"NoCouche", 1}, {"Materiau", "Enrobé ESG-10"}, {"H", Sng(50)}, {"Modele", 10},
          {"ModeleNom", "Béton bitumineux"}, {"K1", 5.28}, {"K2", 0.0372}, {"K3", 1.0}, {"K4", 0.0},
          {"Poisson", Sng(0.35f)}, {"K0", 0.5}, {"MVsec", Sng(2.35f)}, {"FrEau", Sng(0.005f)},
          {"CoutUnitaire", 95.0}, {"Unites", "$/tonne"}, {"Cout", Sng(11.1625f)}, {"Avertissement", QVariant()}});
  Insert(conn, "SommaireCouches",
         {{"NoCouche", 2}, {"Materiau", "MG-20"}, {"H", Sng(200)}, {"Modele", 30}, {"ModeleNom", "k-thêta"},
          {"K1", 31.6}, {"K2", 0.6}, {"Poisson", Sng(0.35f)}, {"K0", 0.5}, {"MVsec", Sng(2.2f)},
          {"FrEau", Sng(0.05f)}, {"CoutUnitaire", 22.0}, {"Unites", "$/tonne"}, {"Cout", Sng(9.68f)},
          {"Avertissement", "   "}});
  Insert(conn, "SommaireCouches",
         {{"NoCouche", 3}, {"Materiau", "MG-112"}, {"H", Sng(450)}, {"Modele", 30}, {"ModeleNom", "k-thêta"},
          {"K1", 24.8}, {"K2", 0.55}, {"Poisson", Sng(0.35f)}, {"K0", 0.5}, {"MVsec", Sng(2.1f)},
          {"FrEau", Sng(0.06f)}, {"CoutUnitaire", 12.0}, {"Unites", "$/tonne"}, {"Cout", Sng(11.34f)},
          {"Avertissement", "Vérifier la granulométrie avant la pose."}});
  Insert(conn, "SommaireCouches",
         {{"NoCouche", 8}, {"Materiau", "Argile CL"}, {"Modele", 20}, {"ModeleNom", "Élastique linéaire"},
          {"K1", 40.0}, {"Poisson", Sng(0.45f)}, {"K0", 0.7}, {"MVsec", Sng(1.6f)}, {"FrEau", Sng(0.3f)},
          {"CoutUnitaire", 0.0}, {"Unites", "$/m3"}});

  Insert(conn, "TraficLourdSynthese",
         {{"AnneeComptage", 2005}, {"AnneeProjet", 2008}, {"DJMAComptage", 18500.0}, {"DJMAProjet", 19632.2},
          {"Njrs", Sng(300)}, {"g", Sng(2)}, {"FracVL", Sng(12.5f)}, {"Tf", Sng(1.85f)},
          {"MethodeTF", "(Comptage avec classification)"}, {"fa", 40.57}, {"DJMAProjete", 24100.0},
          {"DJMACorrige", 25000.0}, {"DureeVie", Sng(30)}, {"ECAS", 12.5}, {"ECASannuel", 12.5 / 30},
          {"NbVoies", 2}, {"FaibleTrafic", 0}});
  // Lane shares in percent of 9816.1. Lane 1 gets 60%, that is 5889.66, and it is the only lane
  // selected (-1).
  const double share[] = {60, 40, 40, 60};
  for (int lane = 1; lane <= 4; ++lane)
    Insert(conn, "TraficLourdVoies",
           {{"NoVoie", lane}, {"FracTrafic", Sng(static_cast<float>(share[lane - 1]))},
            {"LaneTrafic", 9816.1 * share[lane - 1] / 100}, {"FS", Sng(1)}, {"ECASVoie", 3.75},
            {"Selection", lane == 1 ? -1 : 0}});
  Insert(conn, "TraficLourdClassification",
         {{"TypeVL", "Camion porteur 2 essieux"}, {"NbVL", 420}, {"Tf", Sng(0.25f)}, {"TFTotal", Sng(105)}});
  Insert(conn, "TraficLourdClassification",
         {{"TypeVL", "Semi-remorque 5 essieux"}, {"NbVL", 1310}, {"Tf", Sng(2.1f)}, {"TFTotal", Sng(2751)}});

  Insert(conn, "AASHTOParametres",
         {{"PSIi", Sng(4.2f)}, {"PSIf", Sng(2.5f)}, {"DPSI", Sng(1.7f)}, {"So", Sng(0.45f)}, {"R", Sng(95)},
          {"ZR", Sng(-1.645f)}, {"ECAS", 12.5}, {"Vitesse", 100}});
  // The keys and layer numbers match SommaireCouches rows 1, 2, 3 and 8. Mr falls down the four
  // rows as 3100, 1550, 1033.3 and 775.
  const char* keys[] = {"ESG-10", "MG-20", "MG-112", "CL"};
  const int rows[] = {1, 2, 3, 8};
  for (int i = 0; i < 4; ++i) {
    Row row{{"NoCouche", rows[i]}, {"FAS", Sng(1)}, {"FMR", Sng(1)}, {"MRMin", 100.0},
            {"MRMax", 12000.0}, {"Mr", Sng(3100.0f / static_cast<float>(i + 1))}, {"Materiau", keys[i]},
            {"Modele", i == 0 ? 10 : (i == 3 ? 20 : 30)}, {"ModeleEq", "10^(5,28-0,04·T) = 3100"},
            {"K0", 0.5}, {"K1", 5.28}, {"MVsec", Sng(2.2f)}, {"FrEau", Sng(0.05f)}, {"Poisson", Sng(0.35f)}};
    // Only the first three layers get a thickness and the structural terms; the fourth gets none.
    // Of the three, only the third is marked Valide "1".
    if (i < 3) {
      const Row rest{{"H", Sng(50)}, {"Ka", 0.3937}, {"kb", -1.784}, {"a", Sng(0.44f)}, {"m", Sng(1)},
                     {"SN", Sng(0.87f + static_cast<float>(i))}, {"W18", 8.2 + i}, {"Valide", i == 2 ? "1" : "0"},
                     {"AMin", Sng(0.2f)}, {"AMax", Sng(0.44f)}};
      row.insert(row.end(), rest.begin(), rest.end());
    }
    Insert(conn, "AASHTOCouches", row);
  }

  Insert(conn, "GelVRXSynthese",
         {{"FR", Sng(1)}, {"FS", Sng(0.9f)}, {"FP", Sng(1)}, {"HB", Sng(1087)}, {"HR", Sng(978)},
          {"HPTransition", Sng(1.8f)}, {"HT", Sng(700)}, {"Valide", 0}, {"optIG", "NORMAL"}, {"IGN", 1250},
          {"RapportMSG",
           "Protection partielle (sol homogène):\r\n   HR = Hbase · Froute · Fsol · Fponderation\r\n"
           "   HR =   1087   ·   1   ·   0,9   ·   1   =   978 mm\r\n\r\n"
           "Profondeur P (transitions gélif / non-gélif) = 1800 mm\r\n\r\n"
           "Épaisseur actuelle = 700 mm  -- INSUFFISANTE --"},
          {"chkFP", -1}, {"FSExistsOverSoil", -1}, {"ILfaible", 0}, {"SolHomogene", -1}});

  const char* methods[] = {"Béton bitumineux", "Côté et Konrad (a)", "Côté et Konrad (a)", "Côté et Konrad (b)"};
  for (int i = 0; i < 4; ++i) {
    // The same four layer numbers as the other layer tables.
    Row row{{"NoCouche", rows[i]}, {"MVsec", Sng(2.2f)}, {"FrEau", Sng(5)}, {"SPo", Sng(0.5f)}, {"aSP", Sng(5)},
            {"kf", Sng(1.9f)}, {"Ku", Sng(1.6f)}, {"OptKf", methods[i]}, {"OptKu", methods[i]},
            {"Sr", Sng(0.45f)}, {"Lf", Sng(12500)}, {"MVsolides", Sng(2.7f)}, {"Vbe", Sng(0)},
            {"porosity", Sng(0.185f)}, {"Ss", Sng(1.5f)}, {"Wu", Sng(0.01f)}, {"Qu", Sng(0.02f)},
            {"ks", Sng(2.9f)}, {"SrCritical", Sng(0.85f)}, {"Tf", Sng(-0.1f)}, {"KappaKf", Sng(1.7f)},
            {"KappaKu", Sng(4.6f)}, {"Chi", Sng(0.75f)}, {"Eta", Sng(1.2f)}, {"Lfmin", Sng(0)},
            {"Cms", Sng(0.8f)}, {"Cvf", Sng(1.9f)}, {"Cvu", Sng(2.3f)}};
    // H is 50, 150 and 250 for the first three layers; the fourth gets none.
    if (i < 3) row.push_back({"H", Sng(50.0f + 100.0f * static_cast<float>(i))});
    Insert(conn, "SSRCouches", row);
  }
  Insert(conn, "SSRSynthese",
         {{"OptTa", 1}, {"NomHiver", "Climat"}, {"PR", 10}, {"IG", Sng(1530)}, {"OptIGS", 1},
          {"Latitude", Sng(46.8f)}, {"DeltaIG", Sng(0)}, {"DeltaT", Sng(0)}, {"ng", Sng(0.77f)}, {"nd", Sng(1)},
          {"n", 0.77}, {"IGs", 1180.0}, {"ntext", "IGs = 0,77·IG = 1180°C·jrs (ng=0,77, nd=1)"},
          {"GradTplusInitial", Sng(3.5f)}, {"AutoGradTplusInitial", -1}, {"optGradTplus", 4},
          {"GradTplusText", "G initial = 3,5°C/m (auto)(Constant)"}, {"DefaultFrozenSoilsTemp", Sng(-3)},
          {"FilterTp", Sng(0)}, {"Z", 1.912}, {"dh", 0.0523}, {"hadmis", Sng(0.04f)}, {"Valide", 0}});

  // Both charts are saved in different colours as bitmaps beside the database. The picture tests
  // expect GelSSR at the size Chart draws.
  report::SaveReportPicture(QStringLiteral("Gel1994"), Chart(Qt::blue));
  report::SaveReportPicture(QStringLiteral("GelSSR"), Chart(Qt::red));
}

void ReportFixture::SetFlag(const core::Connection& conn, const char* flag, bool on) {
  // The flag name is pasted into the SQL text, so only fixed column names may be passed. True
  // stores -1 and false 0, the encoding the seeded flags use, in every row of the table.
  core::Execute(conn, QStringLiteral("UPDATE SelectionSections SET %1 = ?").arg(QString::fromLatin1(flag)),
                {on ? -1 : 0});
}

}  // namespace test_report
