// The project editor's part of the report: the identification, the modules and one row
// per layer, written into a report database of the test's own, then the panels' turn.

#include "project/ctl_project.h"
#include "project/layer_table.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/core/storage/db_fixture.h"
#include "app/shell/settings_fixture.h"
#include "controls/up_down_num_box.h"
#include "core/model/project.h"
#include "core/startup/startup.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "recording_panels.h"
#include "report/report_database.h"
#include "support/project_widgets.h"
#include "support/raised.h"

// Gives the tests direct access to the editor's layer table so they can place layers on chosen
// rows without going through the widgets.
struct ctlProjectTestAccess {
  /// Appends a layer to the structure and puts it on table row `row`.
  static ProjectLayer& AddLayer(ctlProject& editor, std::int16_t row, const QString& material, float H) {
    // The new key follows the current count. With two layers already in the structure, the third
    // layer gets key 3.
    const auto key = static_cast<std::int16_t>(editor.layers_->project_->NbLayers() + 1);
    // Every added layer starts from these fixed values. Tests change only what they check through
    // the layer's setters. The test expectations show Poisson 0.35 coming from here.
    editor.layers_->project_->LayerInsert(key, material, 20.0f, QStringLiteral("$/m2"), H, 1500.0f, 10.0f, 0.35f, 2.2f, 0.05f);
    // The row-to-key and key-to-row maps are written together. If only one were updated, the table
    // and the structure would disagree about which layer sits on which row.
    editor.layers_->rowMap_[static_cast<std::size_t>(row)] = key;
    editor.layers_->layerMap_[static_cast<std::size_t>(key)] = row;
    return editor.layers_->project_->Layer(key);
  }
  static Project& Structure(ctlProject& editor) { return *editor.layers_->project_; }
};

namespace {

using Access = ctlProjectTestAccess;
using CallList = std::vector<std::string>;

// Reference data with two named models and four materials. XPS uses model 99, which TrdModeleMR
// does not name. SOL has a NULL model. MG-20's notice is only blanks. Tests rely on each of these
// cases.
const QString kReference = QStringLiteral(
    "INSERT INTO TrdModeleMR (Modele, NomModele) VALUES (10, 'Béton bitumineux');"
    "INSERT INTO TrdModeleMR (Modele, NomModele) VALUES (30, 'k-thêta');"
    "INSERT INTO Materiaux (Cle, Materiau, Modele, K0, K1, K2, K3, K4, CoutUnitaire, UnitesCout, Avertissement) "
    "VALUES ('ESG-10', 'Enrobé ESG-10', 10, 0.5, 5.28, 0.0372, 1, 0, 95, '$/tonne', NULL);"
    "INSERT INTO Materiaux (Cle, Materiau, Modele, K0, K1, K2, CoutUnitaire, UnitesCout, Avertissement) "
    "VALUES ('MG-20', 'Granulat MG-20', 30, 0.5, 31.6, 0.6, 22, '$/tonne', '   ');"
    "INSERT INTO Materiaux (Cle, Materiau, Modele, K1, CoutUnitaire, UnitesCout, Avertissement) "
    "VALUES ('XPS', 'Isolant', 99, 12, 28, '$/m2', 'Poser sous 600 mm au moins.');"
    "INSERT INTO Materiaux (Cle, Materiau, Modele, K1, CoutUnitaire, UnitesCout) "
    "VALUES ('SOL', 'Argile CL', NULL, 40, 0, '$/m3')");

// Each test gets an editor on a fresh reference database and a report database whose header is
// already written. SetUp replaces the panel factory and the message handler, and TearDown puts
// them back.
class ReportSummary : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    // The previous factory is kept so TearDown can restore it for other suites.
    previousFactory_ = setPanelFactory(panels_.Factory());
    // Every message is recorded and answered Ok, so nothing waits on a user.
    previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m);
      return MsgResult::Ok;
    });
    // The reference database is built in the temporary directory from kReference.
    conn_ = core::OpenDatabase(dbtest::MakeDatabase(dbDir_, kReference));
    report_ = report::OpenReportDatabase(dbDir_.filePath("Rpt/Rapports.db"));
    // The header is written before the editor prints. This seeds the rows the editor must complete
    // rather than add, which is why DateCreation keeps 39066.
    report::ReportWriteHeader(report_, {QStringLiteral("/data/ref.db"), QString(), 39066.0});
    editor_ = std::make_unique<ctlProject>();
    ASSERT_TRUE(editor_->ProjectNew(conn_, 4));
  }

  void TearDown() override {
    // The editor is destroyed first, while both connections it may use are still open.
    editor_.reset();
    core::CloseDatabase(report_);
    core::CloseDatabase(conn_);
    setMessageHandler(previousHandler_);
    setPanelFactory(previousFactory_);
    SettingsFixture::TearDown();
  }

  /// The editor's summary, the layer costs made current as the table keeps them.
  void Print() {
    // Calculate runs before printing so the layer costs and the total are current in the
    // structure.
    Access::Structure(*editor_).Calculate();
    // Clearing the log keeps only this print's panel calls, since one test prints twice.
    panels_.log.Clear();
    editor_->DBPrint(report_);
  }
  core::RowSet Rows(const char* table) {
    // Ordering by rowid returns the rows in the order they were inserted.
    return core::OpenReadOnly(report_, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
  }
  // SelectionSections is read from its first row only.
  QVariant Flag(const char* column) { return Rows("SelectionSections").Value(0, QLatin1String(column)); }

  fakes::Panels panels_;
  QTemporaryDir dbDir_;
  core::Connection conn_;
  core::Connection report_;
  std::unique_ptr<ctlProject> editor_;
  std::vector<MessageRequest> messages_;

 private:
  PanelFactory previousFactory_;
  MessageHandler previousHandler_;
};

QVariant Sng(float v) { return QVariant(static_cast<double>(v)); }

// Rows 1 and 2 are ordinary layers and row 8 is the subgrade. The subgrade has no H, Cout or
// Modele, and its NULL model gives an empty ModeleNom.
TEST_F(ReportSummary, OneRowPerLayerAsTheTableShowsIt) {
  ProjectLayer& top = Access::AddLayer(*editor_, 1, "ESG-10", 72.5f);
  top.setMVsec(2.38f);
  top.setFrEau(0.003f);
  ProjectLayer& base = Access::AddLayer(*editor_, 2, "MG-20", 250.0f);
  base.setCostFactor(0.0f);  // a layer the user does not pay for
  Access::AddLayer(*editor_, 8, "SOL", 1000.0f);
  Print();

  const core::RowSet rows = Rows("SommaireCouches");
  ASSERT_EQ(rows.RowCount(), 3);
  // NoCouche is the row of the table; the numbers are the layers' singles, unrounded.
  const struct {
    int noCouche;
    const char* materiau;
    QVariant h, cout, modele, modeleNom, k1, k3, coutUnitaire, unites, notice;
  } expected[] = {
      {1, "Enrobé ESG-10", Sng(72.5f), Sng(20.0f), 10, QStringLiteral("Béton bitumineux"), 5.28, 1.0, 95.0,
       QStringLiteral("$/tonne"), QVariant()},
      {2, "Granulat MG-20", Sng(250.0f), Sng(0.0f), 30, QStringLiteral("k-thêta"), 31.6, QVariant(), 22.0,
       QStringLiteral("$/tonne"), QStringLiteral("   ")},
      {8, "Argile CL", QVariant(), QVariant(), QVariant(), QStringLiteral(""), 40.0, QVariant(), 0.0,
       QStringLiteral("$/m3"), QVariant()},
  };
  for (int r = 0; r < 3; ++r) {
    const auto& e = expected[r];
    // An invalid expected value means the column must be NULL. Any other value is compared as
    // text.
    const auto same = [&](const char* column, const QVariant& want) {
      const QVariant got = rows.Value(r, QLatin1String(column));
      if (!want.isValid()) EXPECT_TRUE(got.isNull()) << "row " << r << " " << column;
      else EXPECT_EQ(got.toString(), want.toString()) << "row " << r << " " << column;
    };
    same("NoCouche", e.noCouche);
    same("Materiau", QString::fromUtf8(e.materiau));
    same("H", e.h);
    same("Cout", e.cout);
    same("Modele", e.modele);
    same("ModeleNom", e.modeleNom);
    same("K1", e.k1);
    same("K3", e.k3);
    same("CoutUnitaire", e.coutUnitaire);
    same("Unites", e.unites);
    same("Avertissement", e.notice);
  }
  // Exact equality with the widened single shows the value was stored without rounding to
  // decimals.
  EXPECT_EQ(rows.Value(0, "MVsec").toDouble(), static_cast<double>(2.38f));
  EXPECT_EQ(rows.Value(0, "FrEau").toDouble(), static_cast<double>(0.003f));
  EXPECT_EQ(rows.Value(1, "Poisson").toDouble(), static_cast<double>(0.35f));
  // A notice of blanks is copied but asks for no notices section.
  EXPECT_EQ(Flag("Avertissements").toInt(), 0);
}

// The structure's total is printed as the table shows it, the single the project summed,
// never added up again from the layers' rows: none is « non calculé », as a layer's cost
// that could not be computed, and a lone subgrade gives no total at all.
TEST_F(ReportSummary, TheTotalIsTheOneTheTableShows) {
  const struct {
    const char* name;
    std::vector<float> thicknesses;  ///< per m³ at 100 000 $/m³, the subgrade last
    QVariant total;
  } cases[] = {
      // Summed in singles, 0,1 + 0,2 is the single 0,3, not the sum of the two decimals.
      {"an ordinary structure", {1e-3f, 2e-3f, 1000.0f}, Sng(0.1f + 0.2f)},
      {"the largest costs whose sum a single holds", {0x1p120f, 0x1p120f, 1000.0f}, Sng(200.0f * 0x1p120f)},
      {"two costs whose sum is beyond a single", {2.808e36f, 1.404e36f, 1000.0f}, QStringLiteral("non calculé")},
      {"a cost beyond a single", {3e38f, 10.0f, 1000.0f}, QStringLiteral("non calculé")},
      {"a subgrade beyond a single, out of the total", {1.0f, 1.0f, 3e38f}, Sng(200.0f)},
      {"a lone subgrade", {1000.0f}, QVariant()},
  };
  // A fresh editor per case keeps layers from piling up across cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    editor_ = std::make_unique<ctlProject>();
    ASSERT_TRUE(editor_->ProjectNew(conn_, 4));
    const std::size_t n = c.thicknesses.size();
    for (std::size_t i = 0; i < n; ++i) {
      // The last thickness always goes on row 8, the others on rows 1, 2, and so on. Three
      // thicknesses go on rows 1, 2 and 8.
      const auto row = static_cast<std::int16_t>(i + 1 == n ? 8 : i + 1);
      // The row's box takes the thickness as it is (the table brings a layer within it).
      Widgets(editor_).udnH[static_cast<std::size_t>(row)]->setMax(QVariant::fromValue(3.4e38f));
      Widgets(editor_).udnH[static_cast<std::size_t>(row)]->setMin(QVariant::fromValue(1e-3f));
      ProjectLayer& layer = Access::AddLayer(*editor_, row, "SOL", c.thicknesses[i]);
      layer.setCostUnits(QStringLiteral("$/m3"));
      // At this price, a thickness of 1.0 costs 100, so the two layers of the subgrade case total
      // 200.
      layer.setCostPerUnit(100000.0f);
    }
    Print();
    // The project's own total, which may be absent when it could not be summed.
    const std::optional<float> shown = Access::Structure(*editor_).TotalCost();
    const QVariant total = Rows("SommaireGeneral").Value(0, "CoutTotal");
    // An invalid expected total, as for the lone subgrade, means the column must be NULL.
    if (!c.total.isValid()) {
      EXPECT_TRUE(total.isNull()) << total.toString().toStdString();
      continue;
    }
    EXPECT_EQ(total.toString().toStdString(), c.total.toString().toStdString());
    // The number is compared only when the project holds a total; otherwise only the text is
    // checked.
    if (shown) {
      EXPECT_EQ(total.toDouble(), static_cast<double>(*shown)) << "the table's own total";
    }
    // Even a total that could not be computed leaves exactly one summary row.
    EXPECT_EQ(Rows("SommaireGeneral").RowCount(), 1);
  }
}

// A lone layer on row 8 is printed as the subgrade, without thickness or cost.
TEST_F(ReportSummary, SingleLayerIsTheSubgrade) {
  Access::AddLayer(*editor_, 8, "ESG-10", 50.0f);
  Print();
  const core::RowSet rows = Rows("SommaireCouches");
  ASSERT_EQ(rows.RowCount(), 1);
  EXPECT_EQ(rows.Value(0, "NoCouche").toInt(), 8);
  EXPECT_TRUE(rows.Value(0, "H").isNull());
  EXPECT_TRUE(rows.Value(0, "Cout").isNull());
}

// XPS has a model code with no name and a real notice.
TEST_F(ReportSummary, NoticesFlagAndModelWithoutName) {
  Access::AddLayer(*editor_, 1, "XPS", 50.0f);
  Access::AddLayer(*editor_, 8, "SOL", 1000.0f);
  Print();
  const core::RowSet rows = Rows("SommaireCouches");
  ASSERT_EQ(rows.RowCount(), 2);
  EXPECT_EQ(rows.Value(0, "Modele").toInt(), 99);
  // An unnamed model code still gives an empty text, never NULL.
  EXPECT_EQ(rows.Value(0, "ModeleNom").toString(), QStringLiteral("")) << "a model code the table does not name";
  EXPECT_FALSE(rows.Value(0, "ModeleNom").isNull());
  // A notice with text sets the flag to -1, unlike MG-20's blanks, which leave it at 0.
  EXPECT_EQ(Flag("Avertissements").toInt(), -1);
}

TEST_F(ReportSummary, WithoutLayersAndModulesTheTablesStayEmpty) {
  // Every module is turned off.
  for (std::int16_t m = 0; m < kModuleCount; ++m) editor_->SetModuleActivation(m, false);
  // Stale rows and a set flag are planted first. Print must clear both tables and reset the flag
  // to 0.
  core::Execute(report_, "INSERT INTO SommaireCouches (NoCouche) VALUES (5)");
  core::Execute(report_, "INSERT INTO SommaireModules (Modules) VALUES ('vieux')");
  core::Execute(report_, "UPDATE SelectionSections SET Avertissements = -1");
  Print();
  EXPECT_EQ(Rows("SommaireCouches").RowCount(), 0);
  EXPECT_EQ(Rows("SommaireModules").RowCount(), 0);
  EXPECT_EQ(Flag("Avertissements").toInt(), 0);
}

TEST_F(ReportSummary, ModulesInTheReportsOrder) {
  // Modules are switched on in a different order from the one the report lists them in.
  for (std::int16_t m : {kModuleSSR, kModuleGelVRX, kModuleAASHTO}) editor_->SetModuleActivation(m, true);
  Print();
  const core::RowSet rows = Rows("SommaireModules");
  ASSERT_EQ(rows.RowCount(), 3);
  EXPECT_EQ(rows.Value(0, "Modules").toString(), QStringLiteral("AASHTO"));
  EXPECT_EQ(rows.Value(1, "Modules").toString(), QStringLiteral("Gel (protection partielle 1994)"));
  EXPECT_EQ(rows.Value(2, "Modules").toString(), QStringLiteral("Gel (profondeur et soulèvements)"));
  // Then every panel writes its own, whether or not its module is on.
  editor_->SetModuleActivation(kModuleSSR, false);
  // A second print after turning SSR off. Every panel still prints, in a fixed order.
  Print();
  const CallList order = {"Climate.DBPrint", "Objectives.DBPrint", "AASHTO.DBPrint", "GelVRX.DBPrint",
                          "SSR.DBPrint"};
  CallList printed;
  // Only DBPrint calls are compared; other panel calls in the log are ignored.
  for (const std::string& c : panels_.log.calls)
    if (c.find("DBPrint") != std::string::npos) printed.push_back(c);
  EXPECT_EQ(printed, order);
}

TEST_F(ReportSummary, IdentificationCompletesTheSeededRow) {
  // Cleared boxes are printed as empty texts, not NULLs.
  Widgets(editor_).txtProjectId->clear();
  Widgets(editor_).txtRoadId->setText(QStringLiteral("Lévis, direction est"));
  Widgets(editor_).txtUserId->clear();
  Widgets(editor_).txtInfo->setPlainText(QStringLiteral("Réfection\nSol argileux"));
  Print();
  const core::RowSet rows = Rows("SommaireIdProjet");
  ASSERT_EQ(rows.RowCount(), 1);
  EXPECT_EQ(rows.Value(0, "ProgramVersion").toString(), QString::fromUtf8(CST_PROGRAM_VERSION));
  EXPECT_EQ(rows.Value(0, "IdRoute").toString(), QStringLiteral("Lévis, direction est"));
  // A newline in the notes is written as CR LF.
  EXPECT_EQ(rows.Value(0, "IdInfo").toString(), QStringLiteral("Réfection\r\nSol argileux"));
  for (const char* empty : {"NoDossier", "Responsable"}) {
    EXPECT_FALSE(rows.Value(0, empty).isNull()) << empty << ": an empty box is an empty text";
    EXPECT_EQ(rows.Value(0, empty).toString(), QStringLiteral("")) << empty;
  }
  EXPECT_EQ(rows.Value(0, "DateCreation").toDouble(), 39066.0) << "the header's value stays";
  // The editor completes the single seeded row and adds none.
  EXPECT_EQ(Rows("SelectionSections").RowCount(), 1);
}

TEST_F(ReportSummary, ALayerWithoutItsMaterialStopsBeforeThePanels) {
  Access::AddLayer(*editor_, 1, "ESG-10", 50.0f);
  Access::AddLayer(*editor_, 8, "SOL", 1000.0f);
  // Removing SOL from the working table makes the print fail on the subgrade.
  core::Execute(conn_, "DELETE FROM Materiaux4 WHERE Cle = 'SOL'");
  const testsupport::Raised raised = testsupport::Catch([&] { Print(); });
  EXPECT_NE(raised.number, 0);
  // The message names the layer as the second one, its place among the layers, not its table row
  // 8.
  EXPECT_NE(raised.description.find("« SOL » de la couche 2"), std::string::npos) << raised.description;
  // No panel printed, so the failure stops the print before the panels.
  EXPECT_TRUE(panels_.log.Only("Climate.DBPrint").empty());
}

}  // namespace
