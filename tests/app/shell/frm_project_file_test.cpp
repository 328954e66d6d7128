// Project files through the project window, with the real layer table: structures saved,
// opened again in a new window and compared value by value; the file of our writer kept as
// a golden file; a file made by hand as earlier versions wrote them; thicknesses that the
// materials' limits exclude.

#include <QCoreApplication>
#include <QDomDocument>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <charconv>
#include <cstring>
#include <string>
#include <utility>

#include "base/dates.h"

#include "axlon/ecas_tool.h"
#include "clivane/climate_data.h"
#include "core/model/objectives.h"
#include "core/model/project.h"
#include "core/storage/working_tables.h"
#include "core/storage/xml_ordered.h"
#include "frm_project_fixture.h"
#include "project/ctl_project.h"
#include "project/layer_table.h"
#include "project/material_list.h"
#include "report/report_database.h"
#include "support/case_names.h"
#include "support/c_locale_user.h"
#include "support/project_widgets.h"
#include "support/screens.h"
#include "support/worked_project.h"

// Static accessors into the editor's layer table: the project behind it, a layer by key that can
// be changed in place, and the table row a layer key maps to, read from layerMap_ indexed by the
// key itself with no bounds check.
struct ctlProjectTestAccess {
  static const Project& Structure(const ctlProject& editor) { return *editor.layers_->project_; }
  static ProjectLayer& Layer(ctlProject& editor, std::int16_t key) { return editor.layers_->project_->Layer(key); }
  static std::optional<std::int16_t> RowOfLayer(const ctlProject& editor, std::int16_t key) {
    return editor.layers_->layerMap_[static_cast<std::size_t>(key)];
  }
};

namespace {

using Access = ctlProjectTestAccess;
using test_project::ProjectWindow;

/// The bits of a single: two singles are the same value only when these are equal.
std::uint32_t Bits(float v) {
  // memcpy keeps reading the float's bytes as an integer defined; comparing bits also tells 0 from
  // -0 and treats two NaNs with the same bits as equal.
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

/// A file's number as a single, read the way the file writes it (a point, whatever the
/// C library's locale says: `std::stof` would stop at the point under a French locale).
float FileSingle(const std::string& text) {
  float v = 0.0f;
  // from_chars ignores every locale, so "2.347" is read in full under fr_FR too; the expectation
  // fails unless every character was consumed, so "2,347" or a trailing space is caught rather
  // than silently cut.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
  return v;
}

// One layer's attributes as the file spells them, kept as text so the program's parse can be
// checked against an exact parse of the same characters.
struct LayerText {
  const char* material;
  const char* h;
  const char* mvsec;
  const char* frEau;
  const char* costPerUnit;
  const char* costFactor;
};

/// The rows of the materials the source files carry: ESG-10 with values of the file's
/// own, a notice of two lines and an empty column; MG-20 as the database has it.
const char* const kRowset =
    "<RS><xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
    "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
    "xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\" content=\"eltOnly\">"
    "<s:AttributeType name=\"Cle\" dt:type=\"string\"/><s:AttributeType name=\"HMax\" dt:type=\"float\"/>"
    "<s:AttributeType name=\"K1\" dt:type=\"float\"/><s:AttributeType name=\"Avertissement\" dt:type=\"string\"/>"
    "</s:ElementType></s:Schema><rs:data>"
    "<z:row Cle=\"ESG-10\" HMax=\"90.5\" Avertissement=\"Compacter à chaud.&#xD;&#xA;Pas sous 5 °C.\"/>"
    "<z:row Cle=\"MG-20\" HMax=\"450\" K1=\"31.6\"/><z:row Cle=\"SOL-SM\" HMax=\"10000\" K1=\"40\"/>"
    "</rs:data></xml></RS>";

/// The thickness limits of a layer of `material`: its material's, the file's HMax over the
/// database's HMin.
std::pair<QString, QString> MaterialLimits(const char* material) {
  // Any material other than ESG-10 and MG-20 gets the SOL-SM limits, 300 to 10000.
  const std::string key = material;
  if (key == "ESG-10") return {QStringLiteral("30"), QStringLiteral("90.5")};
  if (key == "MG-20") return {QStringLiteral("150"), QStringLiteral("450")};
  return {QStringLiteral("300"), QStringLiteral("10000")};
}

/// A project file of `layers` (top first, subgrade last) on database `db`.
QByteArray SourceFile(const QString& db, const std::vector<LayerText>& layers) {
  // NbCH and CH1..CHn name each layer's material on the Materiaux element; the rowset is added
  // after the loop.
  QString materials = QStringLiteral("<Materiaux NbCH=\"%1\"").arg(layers.size());
  QString couches;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const LayerText& l = layers[i];
    const auto [hmin, hmax] = MaterialLimits(l.material);
    materials += QStringLiteral(" CH%1=\"%2\"").arg(i + 1).arg(QLatin1String(l.material));
    // The first arg fills both %1 places (tag and Key); the multi-arg call then fills %2 to %9 in
    // order, which is why HMin and HMax carry %8 and %9 though they come earlier in the text.
    couches += QStringLiteral("<CH%1 Key=\"%1\" Materiau=\"%2\" H=\"%3\" HMin=\"%8\" HMax=\"%9\" MVsec=\"%4\" "
                              "FrEau=\"%5\" Poisson=\"0.35\" CostPerUnit=\"%6\" CostUnits=\"$/tonne\" "
                              "CostFactor=\"%7\" LayerCost=\"0\"/>")
                   .arg(i + 1)
                   .arg(QLatin1String(l.material), QLatin1String(l.h), QLatin1String(l.mvsec),
                        QLatin1String(l.frEau), QLatin1String(l.costPerUnit), QLatin1String(l.costFactor), hmin,
                        hmax);
  }
  // The rowset always carries all three materials, whatever the layers use: a one-layer file still
  // lists ESG-10 and MG-20.
  materials += QStringLiteral(">") + QString::fromUtf8(kRowset) + QStringLiteral("</Materiaux>");
  // With no layers the whole Materiaux section, rowset included, is left out of the file.
  if (layers.empty()) materials.clear();
  // The database path is escaped for its attribute; the identification holds escaped <, > and &
  // and CRLF character references, which the window must show decoded.
  return QStringLiteral(
             "<?xml version=\"1.0\"?>\n<Document Application=\"ROULIERE\" Version=\"2\" FichierVersion=\"1.0\" "
             "AccesBD=\"%1\" DateCreation=\"2006-12-15\">%2<Projet ModuleVisible=\"1\"><Identification>"
             "<Segment>A-20 km 312 à 318</Segment><Localisation>Lévis &lt;est&gt; &amp; ouest</Localisation>"
             "<Responsable>Hélène Côté</Responsable><AutreInfo>Réfection 2007&#xD;&#xA;Sol argileux &lt; 2 m"
             "&#xD;&#xA;Drainage &amp; ponceaux</AutreInfo></Identification><Couches>%3</Couches></Projet>"
             "<Gel2005/></Document>\n")
      .arg(db.toHtmlEscaped(), materials, couches)
      .toUtf8();
}

// Every thickness lies inside its material's limits (ESG-10 30 to 90.5, MG-20 150 to 450, SOL-SM
// 300 to 10000); values such as 42.3 and 333.3 have no exact single, so a writer that drops digits
// changes the bits.
const std::vector<LayerText> kEightLayers = {
    {"ESG-10", "42.3", "2.347", "0.0031", "95.37", "1"}, {"ESG-10", "55.1", "2.38", "0.003", "95", "1"},
    {"MG-20", "153.7", "2.2", "0.05", "22.1", "1"},      {"MG-20", "200", "2.2", "0.05", "22", "0"},
    {"MG-20", "333.3", "2.21", "0.049", "21.99", "1"},   {"MG-20", "150", "2.2", "0.05", "22", "1"},
    {"MG-20", "449.9", "2.2", "0.05", "22", "1"},        {"SOL-SM", "1234.5", "1.8", "0.15", "15", "1"}};

// The first count - 1 rows of the table plus the subgrade, so the last layer is always SOL-SM:
// Layers(3) gives ESG-10 42.3, ESG-10 55.1, SOL-SM 1234.5. A count above eight would read past the
// table.
std::vector<LayerText> Layers(std::size_t count) {
  if (count == 0) return {};
  std::vector<LayerText> layers(kEightLayers.begin(), kEightLayers.begin() + static_cast<long>(count - 1));
  layers.push_back(kEightLayers.back());
  return layers;
}

// A layer count for Layers and the name of the locale made Qt's default for the run.
struct RoundTripCase {
  std::size_t layers;
  const char* locale;
};

// Runs the fixture's project windows once per RoundTripCase.
class RoundTrip : public ProjectWindow, public ::testing::WithParamInterface<RoundTripCase> {};

// A hand-built file is opened in window 1 and saved as A; A is opened in window 2 and saved as B.
// Both files and both structures must agree.
TEST_P(RoundTrip, ReopenedProjectIsTheSameValueByValue) {
  const RoundTripCase& c = GetParam();
  // fr_FR writes decimals with a comma, so a reader or writer that follows the default locale
  // breaks only in those cases.
  QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
  const std::vector<LayerText> layers = Layers(c.layers);
  Write(Path("Source.rou"), SourceFile(defaultDb_, layers));

  frmProject* a = Window(1);
  // The first message box, if any, explains a refused load.
  ASSERT_TRUE(a->FileLoad(Path("Source.rou"))) << (messages_.empty() ? "" : messages_[0].text.toStdString());
  EXPECT_FALSE(a->ctlProject1->IsDirty()) << "a project just opened has nothing to save";
  // The fixture's save dialog answers with this path.
  dialogs_.saves = {Path("A.rou")};
  ASSERT_TRUE(a->FileSaveAs());

  frmProject* b = Window(2);
  ASSERT_TRUE(b->FileLoad(Path("A.rou")));
  EXPECT_FALSE(b->ctlProject1->IsDirty());
  dialogs_.saves = {Path("B.rou")};
  ASSERT_TRUE(b->FileSaveAs());
  EXPECT_TRUE(messages_.empty());

  // The same file again, to the byte.
  const QByteArray saved = Read(Path("A.rou"));
  // A is compared with B, not with the source: the source is made by hand, A and B both come from
  // our writer.
  EXPECT_EQ(saved, Read(Path("B.rou")));

  // The structure, value by value; singles to the bit.
  const Project& pa = Access::Structure(*a->ctlProject1);
  const Project& pb = Access::Structure(*b->ctlProject1);
  ASSERT_EQ(pa.NbLayers(), static_cast<std::int16_t>(layers.size()));
  ASSERT_EQ(pb.NbLayers(), pa.NbLayers());
  for (std::int16_t k = 1; k <= pa.NbLayers(); ++k) {
    const ProjectLayer& la = pa.Layer(k);
    const ProjectLayer& lb = pb.Layer(k);
    const LayerText& src = layers[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(la.Material(), QLatin1String(src.material)) << k;
    // The loaded single must equal an exact parse of the source text, bit for bit, not just within
    // a tolerance.
    EXPECT_EQ(Bits(la.H()), Bits(FileSingle(src.h))) << k;
    EXPECT_EQ(Bits(la.MVsec()), Bits(FileSingle(src.mvsec))) << k;
    EXPECT_EQ(Bits(la.CostPerUnit()), Bits(FileSingle(src.costPerUnit))) << k;
    EXPECT_EQ(lb.Material(), la.Material()) << k;
    EXPECT_EQ(lb.CostUnits(), la.CostUnits()) << k;
    // Every numeric field of the two loaded layers compared bitwise; a missing LayerCost becomes
    // -1 on both sides so two empty values compare equal.
    for (const auto& [name, va, vb] :
         {std::tuple{"H", la.H(), lb.H()}, std::tuple{"Hmin", la.Hmin(), lb.Hmin()},
          std::tuple{"Hmax", la.Hmax(), lb.Hmax()}, std::tuple{"MVsec", la.MVsec(), lb.MVsec()},
          std::tuple{"FrEau", la.FrEau(), lb.FrEau()}, std::tuple{"Poisson", la.Poisson(), lb.Poisson()},
          std::tuple{"CostPerUnit", la.CostPerUnit(), lb.CostPerUnit()},
          std::tuple{"CostFactor", la.CostFactor(), lb.CostFactor()},
          std::tuple{"LayerCost", la.LayerCost().value_or(-1.0f), lb.LayerCost().value_or(-1.0f)}})
      EXPECT_EQ(Bits(va), Bits(vb)) << "layer " << k << " " << name;
    // The subgrade on row 8, the others from row 1 down.
    const std::int16_t row = k == pa.NbLayers() ? 8 : k;
    // With three layers, keys 1 and 2 sit on rows 1 and 2 and key 3, the subgrade, on row 8.
    EXPECT_EQ(Access::RowOfLayer(*a->ctlProject1, k), row);
    EXPECT_EQ(Access::RowOfLayer(*b->ctlProject1, k), row);
  }

  // The materials of the layers, every column.
  QStringList used;
  // The distinct materials in order of first use: for eight layers ESG-10, MG-20, SOL-SM.
  for (const LayerText& l : layers)
    if (!used.contains(QLatin1String(l.material))) used << QLatin1String(l.material);
  for (const QString& key : used) {
    // Each window's own connection must hold exactly one row per material, equal column by column
    // between the two windows.
    const core::RowSet ma = core::SelectMaterial(a->Connection(), 1, key, false);
    const core::RowSet mb = core::SelectMaterial(b->Connection(), 2, key, false);
    ASSERT_EQ(ma.RowCount(), 1);
    ASSERT_EQ(mb.RowCount(), 1);
    for (const QString& column : ma.Columns())
      EXPECT_EQ(ma.Value(0, column), mb.Value(0, column)) << key.toStdString() << " " << column.toStdString();
  }
  // ESG-10's row comes from the file: HMax 90.5, the CRLF references decoded to \r\n, and K1,
  // absent from its row, still Null after two saves.
  if (used.contains("ESG-10")) {
    const core::RowSet esg = core::SelectMaterial(b->Connection(), 2, "ESG-10", false);
    EXPECT_EQ(esg.Value(0, "HMax").toDouble(), 90.5) << "the file's value";
    EXPECT_EQ(esg.Value(0, "Avertissement").toString(), QStringLiteral("Compacter à chaud.\r\nPas sous 5 °C."));
    EXPECT_TRUE(esg.Value(0, "K1").isNull()) << "an empty column stays empty";
  }
  // A material used by several layers travels once.
  QDomDocument doc;
  ASSERT_TRUE(XmlParse(saved, &doc, nullptr));
  // Rows unused by the layers are dropped on save: a one-layer source carries three z:row
  // elements, the saved file only SOL-SM's; with no layers, none.
  EXPECT_EQ(doc.documentElement().elementsByTagName("z:row").count(), used.size());

  // The identification and the tab.
  for (frmProject* w : {a, b}) {
    // Both windows show the identification with entities decoded and the CRLFs of AutreInfo as
    // plain \n in the text box.
    EXPECT_EQ(Widgets(w->ctlProject1).txtProjectId->text(), QStringLiteral("A-20 km 312 à 318"));
    EXPECT_EQ(Widgets(w->ctlProject1).txtRoadId->text(), QStringLiteral("Lévis <est> & ouest"));
    EXPECT_EQ(Widgets(w->ctlProject1).txtUserId->text(), QStringLiteral("Hélène Côté"));
    EXPECT_EQ(Widgets(w->ctlProject1).txtInfo->toPlainText(),
              QStringLiteral("Réfection 2007\nSol argileux < 2 m\nDrainage & ponceaux"));
    EXPECT_EQ(w->ctlProject1->Tab(), 1);
    // Window b's creation date matches a's: the file's DateCreation travels through the save.
    EXPECT_EQ(w->CreationDate(), a->CreationDate());
  }
}

// Layer counts 0, 1, 3 and 8, each under fr_FR and C.
INSTANTIATE_TEST_SUITE_P(Structures, RoundTrip,
                         ::testing::Values(RoundTripCase{0, "fr_FR"}, RoundTripCase{1, "fr_FR"},
                                           RoundTripCase{3, "fr_FR"}, RoundTripCase{8, "fr_FR"},
                                           RoundTripCase{0, "C"}, RoundTripCase{1, "C"}, RoundTripCase{3, "C"},
                                           RoundTripCase{8, "C"}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) {
      // Names such as Layers3 followed by the locale as CaseName turns it into a test name part.
      return "Layers" + std::to_string(info.param.layers) + "_" + test_support::CaseName(info.param.locale);
    });

// Our writer's file of a three-layer project, kept in the sources: a change of the layout
// (order of sections, attributes, rowset schema, number texts) shows here first. The
// database path is written $BD in the kept file. The file written by this run lies in
// the build folder (golden/) for comparison.
TEST_F(ProjectWindow, GoldenFile) {
  // Three layers: two ESG-10 and the subgrade.
  Write(Path("Source.rou"), SourceFile(defaultDb_, Layers(3)));
  frmProject* w = Window(1);
  ASSERT_TRUE(w->FileLoad(Path("Source.rou")));
  // With AASHTO on and the fake panel handing back this section, the kept file carries a module
  // section as well as the structure.
  w->ctlProject1->SetModuleActivation(kModuleAASHTO, true);
  // The lambda is called on the spot and builds the section once.
  panels_.aashto->section = [] {
    QDomDocument doc;
    EXPECT_TRUE(XmlParse("<AASHTO1993><FW18>2.5E+06</FW18></AASHTO1993>", &doc, nullptr));
    return doc;
  }();
  dialogs_.saves = {Path("Golden.rou")};
  ASSERT_TRUE(w->FileSaveAs());
  QByteArray written = Read(Path("Golden.rou"));
  // The absolute database path changes from machine to machine, so it is replaced before
  // comparing.
  written.replace(defaultDb_.toUtf8(), "$BD");
  QDir().mkpath(QStringLiteral(ROULIERE_BINARY_DIR "/golden"));
  Write(QStringLiteral(ROULIERE_BINARY_DIR "/golden/projet-3-couches.rou"), written);
  const QByteArray golden = Read(QStringLiteral(ROULIERE_SOURCE_DIR "/tests/app/shell/data/projet-3-couches.rou"));
  // Compared as decoded text rather than as raw bytes.
  EXPECT_EQ(QString::fromUtf8(written), QString::fromUtf8(golden));
}

// A file as earlier versions wrote them: a database path of Windows, a rowset with its
// types on the column, aliased columns, rows inside rs:insert, yes/no and date values,
// missing values, line breaks as character references.
TEST_F(ProjectWindow, LegacyFileOpensOnTheDefaultDatabase) {
  // The Windows database path points nowhere here; c1 and c5 are renamed by rs:name to HMax and
  // Modele; Gel1994 holds False, True and 1; SOL-SM's row lies outside rs:insert and carries an
  // Extra attribute the schema lacks.
  const QByteArray legacy = R"(<?xml version="1.0"?>
<Document Application="ROULIERE" Version="2" Site="http://www.exemple.qc.ca/rouliere" FichierVersion="1.0" AccesBD="C:\Program Files\Rouliere\ROULIERE2.mdb" DateCreation="2005-03-21">
<Materiaux NbCH="3" CH1="ESG-10" CH2="MG-20" CH3="SOL-SM"><RS><xml xmlns:s="uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882" xmlns:dt="uuid:C2F41010-65B3-11d1-A29F-00AA00C14882" xmlns:rs="urn:schemas-microsoft-com:rowset" xmlns:z="#RowsetSchema">
<s:Schema id="RowsetSchema"><s:ElementType name="row" content="eltOnly" rs:CommandTimeout="30" rs:updatable="true">
<s:AttributeType name="Cle" rs:number="1" rs:writeunknown="true" dt:type="string" dt:maxLength="255"/>
<s:AttributeType name="c1" rs:name="HMax" rs:number="2" rs:nullable="true" dt:type="float" dt:maxLength="8"/>
<s:AttributeType name="Gel1994" rs:number="3" rs:nullable="true" dt:type="boolean"/>
<s:AttributeType name="AvertirApres" rs:number="4" rs:nullable="true" dt:type="dateTime"/>
<s:AttributeType name="Avertissement" rs:number="5" rs:nullable="true" dt:type="string"/>
<s:AttributeType name="c5" rs:name="Modele" rs:number="6" rs:nullable="true" dt:type="i2"/>
<s:extends type="rs:rowbase"/></s:ElementType></s:Schema>
<rs:data><rs:insert>
<z:row Cle="ESG-10" c1="75" Gel1994="False" Avertissement="Ligne 1&#xD;&#xA;Ligne 2"/>
<z:row Cle="MG-20" c1="450" Gel1994="True" AvertirApres="2006-11-30T00:00:00" c5="30"/>
</rs:insert><z:row Cle="SOL-SM" c1="10000" Gel1994="1" Extra="ignoré"/></rs:data></xml></RS></Materiaux>
<Projet ModuleVisible="1"><Identification><Segment>Route 132</Segment><Localisation>km 10 à 12</Localisation><Responsable>J. Roy</Responsable><AutreInfo>Première ligne&#xD;&#xA;Deuxième ligne</AutreInfo></Identification>
<Couches><Couche1 Key="1" Materiau="ESG-10" H="60" HMin="30" HMax="75" MVsec="2.38" FrEau="0.003" Poisson="0.35" CostPerUnit="95" CostUnits="$/tonne" CostFactor="1" LayerCost="13.6"/>
<Couche2 Key="2" Materiau="MG-20" H="300" HMin="150" HMax="450" MVsec="2.2" FrEau="0.05" Poisson="0.35" CostPerUnit="22" CostUnits="$/tonne" CostFactor="0" LayerCost="0"/>
<Couche3 Key="3" Materiau="SOL-SM" H="1000" HMin="300" HMax="10000" MVsec="1.8" FrEau="0.15" Poisson="0.4" CostPerUnit="15" CostUnits="$/m3" CostFactor="1" LayerCost="15"/></Couches></Projet>
<Climat Station="Québec"/><Gel2005/></Document>
)";
  Write(Path("Ancien.rou"), legacy);
  frmProject* w = Window(1);
  ASSERT_TRUE(w->FileLoad(Path("Ancien.rou"))) << (messages_.empty() ? "" : messages_[0].text.toStdString());
  // The missing database from the file is replaced by the default without asking.
  EXPECT_TRUE(messages_.empty()) << "the default database is taken silently";
  EXPECT_EQ(w->DatabasePath(), defaultDb_);
  // The title is the file name without its extension.
  EXPECT_EQ(w->windowTitle(), "Ancien");

  const Project& p = Access::Structure(*w->ctlProject1);
  ASSERT_EQ(p.NbLayers(), 3);
  EXPECT_EQ(p.Layer(1).H(), 60.0f);
  EXPECT_EQ(p.Layer(2).CostFactor(), 0.0f);
  // The third and last layer, the subgrade, is shown on row 8.
  EXPECT_EQ(Access::RowOfLayer(*w->ctlProject1, 3), 8);
  EXPECT_EQ(Widgets(w->ctlProject1).txtInfo->toPlainText(), QStringLiteral("Première ligne\nDeuxième ligne"));
  EXPECT_EQ(w->ctlProject1->Tab(), 1);
  EXPECT_FALSE(w->GetModuleActivation(kModuleAASHTO));

  const core::RowSet esg = core::SelectMaterial(w->Connection(), 1, "ESG-10", false);
  // HMax is read from the aliased column c1 and keeps the file's 75.
  EXPECT_EQ(esg.Value(0, "HMax").toDouble(), 75.0);
  // Yes/no values are stored as 0 and -1: False gives 0, and both True and "1" give -1.
  EXPECT_EQ(esg.Value(0, "Gel1994").toInt(), 0);
  EXPECT_EQ(esg.Value(0, "Avertissement").toString(), QStringLiteral("Ligne 1\r\nLigne 2"));
  // Materiau is not in the file's rowset, so the row keeps the database's own name for the
  // material.
  EXPECT_EQ(esg.Value(0, "Materiau").toString(), QStringLiteral("Enrobé ESG-10")) << "the database's name";
  const core::RowSet mg = core::SelectMaterial(w->Connection(), 1, "MG-20", false);
  EXPECT_EQ(mg.Value(0, "Gel1994").toInt(), -1);
  // The dateTime text is stored as the date's serial number.
  EXPECT_EQ(mg.Value(0, "AvertirApres").toDouble(), base::DateSerial(2006, 11, 30));
  EXPECT_EQ(mg.Value(0, "Modele").toInt(), 30);
  const core::RowSet sol = core::SelectMaterial(w->Connection(), 1, "SOL-SM", false);
  EXPECT_EQ(sol.Value(0, "Gel1994").toInt(), -1);
  // SOL-SM's row has no c5, so Modele stays Null.
  EXPECT_TRUE(sol.Value(0, "Modele").isNull()) << "a value the row lacks is Null";

  // Saved again, it is a file of ours on the database it was opened with.
  dialogs_.saves = {Path("Nouveau.rou")};
  ASSERT_TRUE(w->FileSaveAs());
  QDomDocument doc;
  ASSERT_TRUE(XmlParse(Read(Path("Nouveau.rou")), &doc, nullptr));
  // The saved file names the database actually used, keeps the file's creation date and carries
  // the Climat section with its station.
  EXPECT_EQ(doc.documentElement().attribute("AccesBD"), defaultDb_);
  EXPECT_EQ(doc.documentElement().attribute("DateCreation"), "2005-03-21");
  EXPECT_EQ(doc.documentElement().firstChildElement("Climat").attribute("Station"), QStringLiteral("Québec"));
}

// A thickness text for an MG-20 layer and whether the file must open.
struct ThicknessCase {
  const char* h;
  bool opens;
};

class ThicknessLimits : public ProjectWindow, public ::testing::WithParamInterface<ThicknessCase> {};

// The thickness box holds its material's limits as singles: a file is read the same way.
TEST_P(ThicknessLimits, AThicknessOutsideItsMaterialsLimitsIsARefusedFile) {
  std::vector<LayerText> layers = {{"MG-20", GetParam().h, "2.2", "0.05", "22", "1"},
                                   {"SOL-SM", "1000", "1.8", "0.15", "15", "1"}};
  const QByteArray bytes = SourceFile(defaultDb_, layers);
  Write(Path("Epaisseur.rou"), bytes);
  frmProject* w = Window(1);
  // FileLoad reports whether the file opened.
  EXPECT_EQ(w->FileLoad(Path("Epaisseur.rou")), GetParam().opens) << GetParam().h;
  if (GetParam().opens) {
    EXPECT_TRUE(messages_.empty());
    return;
  }
  ASSERT_EQ(messages_.size(), 1u);
  // The one box quotes MG-20's limits, 150 to 450 mm.
  EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("hors des limites de son matériau (150 à 450 mm)")))
      << messages_[0].text.toStdString();
  // Closing the window after a refused load leaves the file's bytes untouched.
  EXPECT_TRUE(Close(w));
  EXPECT_EQ(Read(Path("Epaisseur.rou")), bytes);
}

// The two limits themselves, a step past each, and the two cases on either side of single rounding
// at 450.
INSTANTIATE_TEST_SUITE_P(MG20, ThicknessLimits,
                         ::testing::Values(ThicknessCase{"150", true}, ThicknessCase{"450", true},
                                           ThicknessCase{"149.9", false}, ThicknessCase{"450.1", false},
                                           ThicknessCase{"450.00001", true}, ThicknessCase{"450.0001", false}),
    [](const ::testing::TestParamInfo<ThicknessCase>& info) {
      // Names such as H450.1_refused, passed through CaseName.
      return test_support::CaseName(std::string("H") + info.param.h + (info.param.opens ? "_opens" : "_refused"));
    });

// No panel factory, and every message box collected and answered Ok; both are restored at the end.
TEST(WorkedProjectFixture, OpensTheStructureOnTheDeliveredDatabase) {
  const PanelFactory previous = setPanelFactory({});
  std::vector<MessageRequest> messages;
  const MessageHandler handler = setMessageHandler([&](const MessageRequest& m) {
    messages.push_back(m);
    return MsgResult::Ok;
  });
  {
    // The inner block destroys the project before messages are checked, so boxes raised while it
    // closes are counted too.
    test_support::WorkedProject worked;
    const Project& p = Access::Structure(*worked.Editor());
    ASSERT_EQ(p.NbLayers(), 6);
    // The rows of the six keys: the five upper layers on rows 1 to 5, the subgrade on row 8.
    const std::int16_t rows[] = {1, 2, 3, 4, 5, 8};
    for (std::int16_t k = 1; k <= 6; ++k) {
      const auto& expected = test_support::WorkedProject::kLayers[k - 1];
      EXPECT_EQ(p.Layer(k).Material(), QLatin1String(expected.material));
      EXPECT_EQ(p.Layer(k).H(), expected.H);
      EXPECT_EQ(Access::RowOfLayer(*worked.Editor(), k), rows[k - 1]);
    }
    EXPECT_EQ(worked.Editor()->Htotal(), 1120);
    EXPECT_TRUE(worked.Window()->GetModuleActivation(kModuleAASHTO));
    EXPECT_TRUE(worked.Window()->GetModuleActivation(kModuleSSR));
    EXPECT_EQ(worked.Editor()->Tab(), 0);
    EXPECT_EQ(worked.Window()->DatabasePath(), core::UserDatabasePath());
  }
  // gtest evaluates the streamed text only when the expectation fails, so front() is never read
  // from an empty vector.
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
  // Handler and factory are put back in the reverse order of setting them.
  setMessageHandler(handler);
  setPanelFactory(previous);
}

// The report of the worked project: one row per layer, with the costs as they are when
// printing (a thickness just changed is costed again first).
TEST(WorkedProjectFixture, ReportRowsCarryTheCurrentCosts) {
  fakes::Panels panels;
  // This time fake panels are installed, since the report also lists the modules.
  const PanelFactory previous = setPanelFactory(panels.Factory());
  std::vector<MessageRequest> messages;
  const MessageHandler handler = setMessageHandler([&](const MessageRequest& m) {
    messages.push_back(m);
    return MsgResult::Ok;
  });
  {
    test_support::WorkedProject worked;
    // Key 3's thickness is changed on the layer directly, past the table, so printing must cost it
    // again itself.
    ProjectLayer& base = Access::Layer(*worked.Editor(), 3);
    base.setH(300.0f);  // MG-20, 250 mm until now
    // Thickness, unit cost, units and the wet density MVsec × (1 + FrEau), computed in double and
    // narrowed to single, with factor 1, so the cost in the report can be compared exactly.
    const float expected = modCosts::LayerCost(300.0f, base.CostPerUnit(), base.CostUnits(),
                                               static_cast<float>(static_cast<double>(base.MVsec()) *
                                                                  (1.0 + static_cast<double>(base.FrEau()))),
                                               1.0);
    // Printing fills the report database that is read back here.
    ASSERT_TRUE(worked.Window()->FilePrint());
    core::Connection conn = report::OpenReportDatabase();
    // Ordered by rowid, the rows come back in the order they were inserted.
    const core::RowSet rows = core::OpenReadOnly(conn, "SELECT * FROM SommaireCouches ORDER BY rowid");
    const core::RowSet modules = core::OpenReadOnly(conn, "SELECT * FROM SommaireModules ORDER BY rowid");
    core::CloseDatabase(conn);
    ASSERT_EQ(rows.RowCount(), 6);
    // NoCouche is the table row: 1 to 5, then 8 for the subgrade.
    const int noCouche[] = {1, 2, 3, 4, 5, 8};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(rows.Value(r, "NoCouche").toInt(), noCouche[r]);
    EXPECT_TRUE(rows.Value(2, "Materiau").toString().contains("MG-20")) << "the display name";
    EXPECT_EQ(rows.Value(2, "H").toDouble(), 300.0);
    EXPECT_EQ(rows.Value(2, "Cout").toDouble(), static_cast<double>(expected));
    // The sixth row, the subgrade's, has no cost.
    EXPECT_TRUE(rows.Value(5, "Cout").isNull());
    ASSERT_EQ(modules.RowCount(), 2);
    // Two module rows; the second is the frost module's.
    EXPECT_EQ(modules.Value(1, "Modules").toString(), QStringLiteral("Gel (profondeur et soulèvements)"));
  }
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
  setMessageHandler(handler);
  setPanelFactory(previous);
}

// The rest of the worked project entered on the program's own panels: the objectives and
// the traffic count reach the record and the traffic object, Québec's file the climate
// record, whether picked on the map or handed straight to the panel.
TEST(WorkedProjectFixture, EntersTheObjectivesTheTrafficAndQuebecAsAUserWould) {
  std::vector<MessageRequest> messages;
  const MessageHandler handler = setMessageHandler([&](const MessageRequest& m) {
    messages.push_back(m);
    return MsgResult::Ok;
  });
  // The IGN found through the map, carried into the second project to compare.
  std::optional<float> ignFromMap;
  {
    // kEveryModule turns on every module, and the editor then opens on the AASHTO tab.
    test_support::WorkedProject worked(test_support::WorkedProject::kEveryModule);
    for (std::int16_t module = 0; module < kModuleCount; ++module)
      EXPECT_TRUE(worked.Window()->GetModuleActivation(module)) << module;
    EXPECT_EQ(worked.Editor()->Tab(), kModuleAASHTO);
    // The objectives, then the traffic count, then Québec picked on the map.
    worked.ChooseObjectives();
    worked.CountTraffic();
    worked.PickQuebecOnMap();

    const Objectives& o = *Widgets(worked.Editor()).ctlObjectives1->ObjectivesData();
    EXPECT_EQ(o.RoadTypeName(), test_support::WorkedProject::kRoadType);
    EXPECT_EQ(o.TraficClassName(), test_support::WorkedProject::kTraficClass);
    EXPECT_TRUE(o.UseECASTool());
    const frmECAS* traffic = worked.ObjectivesCtl()->TrafficWindow();
    ASSERT_NE(traffic, nullptr);
    const Axlon::ECASTool& tool = *traffic->Tool();
    // The traffic tool holds the counting entered by CountTraffic.
    EXPECT_EQ(tool.CountingYear(), 2024);
    EXPECT_EQ(tool.ProjectYear(), 2026);
    EXPECT_EQ(tool.CountingTrafic(), 3500.0);
    EXPECT_EQ(tool.g(), 0.02f);
    EXPECT_EQ(tool.FractVL(), 0.12f);
    EXPECT_EQ(tool.Direction(1).NbLanes(), 2);
    EXPECT_EQ(tool.Direction(2).NbLanes(), 2);
    // The objectives take their ECAS and life span from the traffic window.
    EXPECT_EQ(o.ECAS(), traffic->GetECAS());
    EXPECT_EQ(o.LifeSpan(), traffic->GetLifeSpan());

    const auto climate = Widgets(worked.Editor()).ctlClimate1->CLMData();
    ASSERT_TRUE(climate);
    EXPECT_EQ(climate->NomStation(), "Québec");
    // Picking on the map closes the map dialog.
    EXPECT_FALSE(worked.ClimateCtl()->MapDialog()->isVisible());
    ignFromMap = climate->IGN();
  }
  {
    test_support::WorkedProject worked;
    // The same station file handed straight to the panel must give the same IGN as the map route.
    worked.LoadQuebec();
    const auto climate = Widgets(worked.Editor()).ctlClimate1->CLMData();
    ASSERT_TRUE(climate);
    EXPECT_EQ(climate->IGN(), ignFromMap);
    EXPECT_EQ(climate->NomStation(), "Québec");
  }
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
  setMessageHandler(handler);
}

// A file that fails anywhere, in the project window or in a panel's section, gives the
// user one box: the French reason on its first line, "La lecture a échoué.", and the
// source and number of the error on a last "Détails" line.
TEST(CorruptProjectFile, OneBoxWhoseFirstLineIsTheReason) {
  // One corruption of the saved file and the text its box must show first.
  struct Case {
    const char* what;
    const char* from;  // the text of the saved file replaced ...
    const char* to;    // ... by this one; nothing: the file cut short
    const char* firstLine;  // a part of the box's first line
  };
  // Each case spoils one section: a value made unreadable, an attribute renamed, or the file cut
  // short.
  const Case cases[] = {
      {"cut short", nullptr, nullptr, "Le fichier n'est pas un document XML valide (ligne"},
      {"another version", "FichierVersion=\"1.0\"", "FichierVersion=\"1.1\"", "« 1.1 »"},
      {"a layer value", "H=\"250\"", "H=\"beaucoup\"", "« beaucoup »"},
      {"objectives", "<TypeRoute>2<", "<TypeRoute>deux<", "Objectifs"},
      {"traffic window", "<AnneeComptage>2024<", "<AnneeComptage>vingt<", "OutilECAS"},
      {"climate", "<IGN>", "<IGN>-", "Climat"},
      {"AASHTO", " amax=", " amx=", "AASHTO"},
      {"frost simulation", "<DefaultFrozenSoilsTemp>-3<", "<DefaultFrozenSoilsTemp>froid<", "Gel2005"},
      {"frost protection", "<FP>0.85<", "<FP>beaucoup<", "La section « Gel1994 » du projet n'a pu être lue."},
  };

  std::vector<MessageRequest> messages;
  const MessageHandler handler = setMessageHandler([&](const MessageRequest& m) {
    messages.push_back(m);
    return MsgResult::Ok;
  });
  {
    // A project with every module and every panel filled, so the saved file holds every section a
    // case corrupts.
    test_support::WorkedProject worked(test_support::WorkedProject::kEveryModule);
    worked.ChooseObjectives();
    worked.CountTraffic();
    worked.LoadQuebec();
    ASSERT_TRUE(worked.Window()->FileSave());
    ASSERT_TRUE(messages.empty()) << messages.front().text.toStdString();
    QFile saved(worked.Window()->FileName());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray good = saved.readAll();

    // Each throwaway window gets a fresh id: 11, 12 and on.
    std::int32_t window = 10;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      QByteArray bytes = good;
      if (c.from) {
        // Checked first so indexOf never returns -1; only the first occurrence is replaced.
        ASSERT_TRUE(bytes.contains(c.from)) << c.from;
        bytes.replace(bytes.indexOf(c.from), static_cast<qsizetype>(std::strlen(c.from)), c.to);
      } else {
        // Forty bytes off the end cut the closing tags, so the XML no longer parses.
        bytes.chop(40);
      }
      const QString path = worked.Folder() + QStringLiteral("/Corrompu.rou");
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(bytes);
      file.close();

      // Only boxes from this case's load are counted.
      messages.clear();
      {
        // The window is destroyed inside this block, so a box raised on closing it would also
        // count.
        frmProject w;
        w.setProjectId(++window);
        w.show();
        EXPECT_FALSE(w.FileLoad(path));
      }
      ASSERT_EQ(messages.size(), 1u) << messages.front().text.toStdString() << "\n--\n"
                                     << messages.back().text.toStdString();
      // The box's text as the user sees it, one entry per line.
      const QStringList lines = MessageDisplayText(messages[0].text).split(QLatin1Char('\n'));
      EXPECT_TRUE(lines.front().contains(QString::fromUtf8(c.firstLine))) << messages[0].text.toStdString();
      // The reason comes first, not a class name, an error number or a minus sign.
      EXPECT_FALSE(lines.front().contains(QStringLiteral("ctlProject")) ||
                   lines.front().contains(QStringLiteral("frmProject")) || lines.front().front().isDigit() ||
                   lines.front().startsWith(QLatin1Char('-')))
          << "the reason comes first: " << lines.front().toStdString();
      EXPECT_TRUE(lines.contains(QStringLiteral("La lecture a échoué."))) << messages[0].text.toStdString();
      // The error's source and number appear only on the last line, after "Détails : ".
      EXPECT_TRUE(lines.back().startsWith(QStringLiteral("Détails : "))) << lines.back().toStdString();
      EXPECT_FALSE(messages[0].text.contains(QStringLiteral("(erreur"))) << messages[0].text.toStdString();
    }
  }
  setMessageHandler(handler);
}

TEST_F(ProjectWindow, Picture) {
  const test_support::CLocaleUser user;  // thicknesses shown with a decimal point
  Write(Path("A20-Levis.rou"), SourceFile(defaultDb_, Layers(3)));
  frmProject* w = Window(1);
  ASSERT_TRUE(w->FileLoad(Path("A20-Levis.rou")));
  // A 40-pixel margin around the editor; processing events lays the window out before the capture.
  w->resize(w->ctlProject1->size() + QSize(40, 40));
  QCoreApplication::processEvents();
  test_support::SaveScreen(w, QStringLiteral("frmProject"));

  // What the window shows of the file: its name, the identification and the layer table.
  ctlProject* editor = w->ctlProject1;
  EXPECT_EQ(w->windowTitle(), QStringLiteral("A20-Levis"));
  EXPECT_EQ(Widgets(editor).txtProjectId->text(), QStringLiteral("A-20 km 312 à 318"));
  // The material boxes are indexed by table row: rows 1 and 2 hold the two ESG-10 layers under the
  // database's name.
  EXPECT_EQ(Widgets(editor).cboMaterial[1]->currentText(), QStringLiteral("Enrobé ESG-10"));
  EXPECT_EQ(Widgets(editor).udnH[1]->TextBox()->text(), QStringLiteral("42.3"));
  EXPECT_EQ(Widgets(editor).cboMaterial[2]->currentText(), QStringLiteral("Enrobé ESG-10"));
  EXPECT_EQ(Widgets(editor).udnH[2]->TextBox()->text(), QStringLiteral("55.1"));
  // Row 3 is empty: Layers(3) has only two layers above the subgrade, which sits on row 8.
  EXPECT_EQ(Widgets(editor).cboMaterial[3]->currentText(), QString()) << "two layers above the subgrade";
  EXPECT_EQ(Widgets(editor).cboMaterial[8]->currentText(), QStringLiteral("Sable silteux"));
  // The total is the two upper layers, 42.3 + 55.1 = 97.4, shown without decimals; the subgrade's
  // 1234.5 is not counted.
  EXPECT_EQ(Widgets(editor).txtHtot->text(), QStringLiteral("Total = 97"));
}

}  // namespace
