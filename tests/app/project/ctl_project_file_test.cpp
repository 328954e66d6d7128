// The project editor's sections of the project file and its load sequence: what it
// writes, in which order; how it hands each panel its section, switches the modules and
// the tab by the sections found; and which files it refuses, with what reason.

#include "project/ctl_project.h"
#include "project/layer_table.h"
#include "project/project_identification.h"

#include <QDomDocument>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/core/storage/db_fixture.h"
#include "app/shell/settings_fixture.h"
#include "core/model/objectives.h"
#include "core/model/project.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "core/storage/xml_ordered.h"
#include "recording_panels.h"
#include "support/case_names.h"
#include "support/project_widgets.h"

// Opens private state of ctlProject to these tests: layers go straight into the structure and its
// row maps, the modified flag is set, and the structure and identification text are read without
// going through the panels.
struct ctlProjectTestAccess {
  /// Appends a layer to the structure and puts it on table row `row`.
  static ProjectLayer& AddLayer(ctlProject& editor, std::int16_t row, const QString& material, float H) {
    // The new layer's key follows the last one: with two layers it is 3. The fixed values are
    // those the save test expects back, such as 12.5 $/tonne, HMin 30 and HMax 1500.
    const auto key = static_cast<std::int16_t>(editor.layers_->project_->NbLayers() + 1);
    editor.layers_->project_->LayerInsert(key, material, 12.5f, QStringLiteral("$/tonne"), H, 1500.0f, 30.0f, 0.35f, 2.2f,
                                 0.05f);
    // Both maps are set, row to key and key to row, so the editor can go from either one to the
    // other.
    editor.layers_->rowMap_[static_cast<std::size_t>(row)] = key;
    editor.layers_->layerMap_[static_cast<std::size_t>(key)] = row;
    return editor.layers_->project_->Layer(key);
  }
  // Lets a test mark the project modified without editing anything, to see the save clear the
  // flag.
  static void SetModified(ctlProject& editor) { editor.dirty_ = true; }
  static const Project& Structure(const ctlProject& editor) { return *editor.layers_->project_; }
  static QString InfoText(const ctlProject& editor) { return editor.identification_->InfoText(); }
};

namespace {

using Access = ctlProjectTestAccess;
using CallList = std::vector<std::string>;

// Three reference materials that the tests load, merge and count; after any load, Materiaux must
// still hold exactly these three rows.
const QString kMaterials = QStringLiteral(
    "INSERT INTO Materiaux (Cle, Materiau, Description, HMin, HInitial, HMax, Poisson, MVsecInitial, FrEauInitial, "
    "CoutUnitaire, UnitesCout, Modele) VALUES "
    "('ESG-10', 'Enrobé ESG-10', 'Enrobé semi-grenu', 30, 50, 80, 0.35, 2.38, 0.003, 95, '$/tonne', 10);"
    "INSERT INTO Materiaux (Cle, Materiau, Description, HMin, HInitial, HMax, Poisson, MVsecInitial, FrEauInitial, "
    "CoutUnitaire, UnitesCout, Modele) VALUES "
    "('MG-20', 'Granulat MG-20', 'Fondation', 150, 250, 450, 0.35, 2.2, 0.05, 22, '$/tonne', 30);"
    "INSERT INTO Materiaux (Cle, Materiau, Description, HMin, HInitial, HMax, Poisson, MVsecInitial, FrEauInitial, "
    "CoutUnitaire, UnitesCout, Modele) VALUES "
    "('SOL-SM', 'Sable silteux', 'Sol de support', 300, 1000, 10000, 0.4, 1.8, 0.15, 15, '$/m3', 20)");

/// A document from its text.
QDomDocument Parse(const QString& text) {
  QDomDocument doc;
  QString error;
  // A bad text is a test failure, not an abort: the caller gets whatever document the parse left
  // and goes on.
  EXPECT_TRUE(XmlParse(text.toUtf8(), &doc, &error)) << error.toStdString();
  return doc;
}

/// A one-material recordset as other writers of the format make it.
const char* const kRowsetEsg10 =
    "<RS><xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'"
    " xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
    "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
    "<s:AttributeType name='Cle'><s:datatype dt:type='string'/></s:AttributeType>"
    "<s:AttributeType name='HMax'><s:datatype dt:type='float'/></s:AttributeType>"
    "</s:ElementType></s:Schema><rs:data><z:row Cle='ESG-10' HMax='100'/></rs:data></xml></RS>";

// Each test gets fake panels from the factory, a message recorder, a fresh database with the three
// materials and a new project editor.
class ProjectFile : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    // The factory is in place before the editor is made below, so the editor's panels are the
    // fakes whose log and results the tests read and set.
    previousFactory_ = setPanelFactory(panels_.Factory());
    previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m);
      return MsgResult::Ok;
    });
    conn_ = core::OpenDatabase(dbtest::MakeDatabase(dbDir_, kMaterials));
    editor_ = std::make_unique<ctlProject>();
  }

  void TearDown() override {
    // The editor goes first, while the connection and the factory it was made with still stand;
    // the handlers are then restored in the reverse order of SetUp.
    editor_.reset();
    core::CloseDatabase(conn_);
    setMessageHandler(previousHandler_);
    setPanelFactory(previousFactory_);
    QLocale::setDefault(QLocale::c());
    SettingsFixture::TearDown();
  }

  /// Loads `body` (the children of Document) as window 7.
  bool Load(const QString& body, const QString& version = QStringLiteral("1.0")) {
    // Clearing the log first leaves only this load's calls, not those of the editor's construction
    // or of an earlier load.
    panels_.log.Clear();
    // Window 7 is why the working table is Materiaux7 and why materials are selected with 7.
    return editor_->XMLLoad(conn_, 7, Parse(QStringLiteral("<Document>") + body + QStringLiteral("</Document>")),
                            version);
  }
  /// The description of the load's error.
  std::string Why() const {
    const std::optional<base::Error> e = editor_->LoadError();
    // With no error the text says so, which keeps a failed assertion's output readable.
    return e ? e->Description() : std::string("(aucune erreur)");
  }
  CallList& Calls() { return panels_.log.calls; }
  /// The calls that contain one of `parts`, in order.
  CallList Matching(std::initializer_list<const char*> parts) const {
    // Keeps the log's order; the break records a call once even when it holds several of the
    // parts.
    CallList out;
    for (const std::string& c : panels_.log.calls)
      for (const char* p : parts)
        if (c.find(p) != std::string::npos) {
          out.push_back(c);
          break;
        }
    return out;
  }

  fakes::Panels panels_;
  QTemporaryDir dbDir_;
  core::Connection conn_;
  std::unique_ptr<ctlProject> editor_;
  std::vector<MessageRequest> messages_;

 private:
  PanelFactory previousFactory_;
  MessageHandler previousHandler_;
};

// ---- Saving --------------------------------------------------------------------------------

TEST_F(ProjectFile, SavesSectionsInTheirOrderAndClearsTheFlag) {
  ASSERT_TRUE(editor_->ProjectNew(conn_, 7));
  Widgets(editor_).txtProjectId->setText(QStringLiteral("A-20 km 312 à 318"));
  // The markup characters show the save escaping text, and the info's newline shows it written as
  // a carriage return and a line feed.
  Widgets(editor_).txtRoadId->setText(QStringLiteral("Lévis <est> & ouest"));
  Widgets(editor_).txtUserId->setText(QStringLiteral("M. Tremblay"));
  Widgets(editor_).txtInfo->setPlainText(QStringLiteral("Réfection 2007\nSol argileux"));
  // The panels give their sections in an order of their own; the file keeps its.
  panels_.ssr->section = Parse(QStringLiteral("<Gel2005 A='1'/>"));
  panels_.objectives->section = Parse(QStringLiteral("<Objectifs TypeRoute='3'/>"));
  panels_.climate->section = Parse(QStringLiteral("<Climat/>"));
  panels_.aashto->section = Parse(QStringLiteral("<AASHTO1993><FW18>1</FW18></AASHTO1993>"));
  Access::SetModified(*editor_);

  const QDomDocument doc = editor_->XMLSave();
  EXPECT_FALSE(editor_->IsDirty());
  // A project without layers has no materials section and no layer.
  EXPECT_EQ(QString::fromUtf8(XmlSerialize(doc)),
            QStringLiteral("<?xml version=\"1.0\"?>\n"
                           "<Document>\n"
                           "  <Projet ModuleVisible=\"0\">\n"
                           "    <Identification>\n"
                           "      <Segment>A-20 km 312 à 318</Segment>\n"
                           "      <Localisation>Lévis &lt;est&gt; &amp; ouest</Localisation>\n"
                           "      <Responsable>M. Tremblay</Responsable>\n"
                           "      <AutreInfo>Réfection 2007&#xD;\nSol argileux</AutreInfo>\n"
                           "    </Identification>\n"
                           "    <Couches/>\n"
                           "  </Projet>\n"
                           "  <Climat/>\n"
                           "  <Objectifs TypeRoute=\"3\"/>\n"
                           "  <AASHTO1993>\n"
                           "    <FW18>1</FW18>\n"
                           "  </AASHTO1993>\n"
                           "  <Gel2005 A=\"1\"/>\n"
                           "</Document>\n"));
}

TEST_F(ProjectFile, SavesTheLayersAndOneRowPerMaterial) {
  ASSERT_TRUE(editor_->ProjectNew(conn_, 7));
  // Switching GelVRX on makes it the last module switched on, and the file records its tab 2 as
  // ModuleVisible.
  editor_->SetModuleActivation(kModuleGelVRX, true);
  ProjectLayer& top = Access::AddLayer(*editor_, 1, "ESG-10", 72.5f);
  top.setFrEau(0.003f);
  top.setCostFactor(0.0f);
  // A cost set by hand that the save must not write as set.
  top.setLayerCost(9.0625f);
  Access::AddLayer(*editor_, 2, "ESG-10", 40.0f);  // the same material twice
  // Row 8 leaves the rows between empty, yet this layer is still the last one, CH3.
  Access::AddLayer(*editor_, 8, "SOL-SM", 1000.0f);

  const QDomDocument doc = editor_->XMLSave();
  const QDomElement root = doc.documentElement();
  const QDomElement materials = root.firstChildElement();
  ASSERT_EQ(materials.tagName(), QStringLiteral("Materiaux"));
  EXPECT_EQ(XmlAttributeNames(materials), QStringList({"NbCH", "CH1", "CH2", "CH3"}));
  // Three layers hold two distinct materials: NbCH and the CH attributes count layers, while the
  // rowset holds one row per material.
  EXPECT_EQ(materials.attribute("NbCH"), "3");
  EXPECT_EQ(materials.attribute("CH2"), "ESG-10");
  EXPECT_EQ(materials.attribute("CH3"), "SOL-SM");
  const QDomNodeList rows = materials.elementsByTagName(QStringLiteral("z:row"));
  ASSERT_EQ(rows.count(), 2);
  EXPECT_EQ(rows.at(0).toElement().attribute("Cle"), "ESG-10");
  EXPECT_EQ(rows.at(0).toElement().attribute("Materiau"), QStringLiteral("Enrobé ESG-10"));
  EXPECT_EQ(rows.at(1).toElement().attribute("Cle"), "SOL-SM");

  const QDomElement projet = materials.nextSiblingElement();
  EXPECT_EQ(projet.attribute("ModuleVisible"), "2") << "the tab of the last module switched on";
  const QDomElement ch1 = projet.firstChildElement("Couches").firstChildElement();
  EXPECT_EQ(ch1.tagName(), "CH1");
  EXPECT_EQ(XmlAttributeNames(ch1), QStringList({"Key", "Materiau", "H", "HMin", "HMax", "MVsec", "FrEau", "Poisson",
                                                 "CostPerUnit", "CostUnits", "CostFactor", "LayerCost"}));
  // The layer costs are refreshed first: the cost factor 0 leaves no cost.
  const QStringList values = {"1", "ESG-10", "72.5", "30", "1500", "2.2", "0.003", "0.35", "12.5", "$/tonne", "0",
                              "0"};
  // Checks each attribute by position against its expected value and names the attribute on
  // failure.
  for (int i = 0; i < values.size(); ++i)
    EXPECT_EQ(ch1.attribute(XmlAttributeNames(ch1)[i]), values[i]) << XmlAttributeNames(ch1)[i].toStdString();
  EXPECT_EQ(projet.firstChildElement("Couches").lastChildElement().tagName(), "CH3");
}

// ---- Loading: sections, modules and tabs -------------------------------------------------

TEST_F(ProjectFile, EachSectionGoesToItsPanelAndSwitchesItsModule) {
  // Tabs are numbered AASHTO 0, SSR (Gel2005) 1 and GelVRX (Gel1994) 2, so ModuleVisible 2 points
  // at GelVRX, which Gel1994 switches on. Objectives.XMLLoad comes before Climate.XMLLoad even
  // though Climat precedes Objectifs in the file.
  ASSERT_TRUE(Load(QStringLiteral("<Projet ModuleVisible='2'/><Climat N='c'/><Objectifs N='o'/>"
                                  "<AASHTO1993 N='a'/><Gel1994 N='g'/>")))
      << Why();
  // The start switches modules 2, 1, 0 as for a new project and takes the focus from the
  // current module; the sections then switch each module on or off, and the saved tab
  // gets the focus at the end.
  EXPECT_EQ(Matching({"Activated", "XMLLoad", "Focused", "ProjectNew"}),
            (CallList{"GelVRX.Activated=False", "SSR.Activated=True", "AASHTO.Activated=True", "AASHTO.Focused=False",
                      "Objectives.XMLLoad(7,1.0)", "Climate.XMLLoad(1.0)", "AASHTO.Activated=True",
                      "AASHTO.XMLLoad(1.0)", "GelVRX.Activated=True", "GelVRX.XMLLoad(1.0)", "SSR.Activated=False",
                      "GelVRX.Focused=True"}));
  EXPECT_EQ(editor_->Tab(), 2);
  // There is no Gel2005 section, so SSR is switched off and its tab hidden.
  EXPECT_EQ(Widgets(editor_).stbModules->isTabVisible(1), false);
  EXPECT_TRUE(editor_->GetModuleActivation(kModuleGelVRX)) << "even with the frost-protection option off";

  // Each panel reads a document whose only child is its section.
  const struct {
    std::optional<QDomDocument> doc;
    const char* name;
    const char* mark;
  } seen[] = {{panels_.objectives->section, "Objectifs", "o"},
              {panels_.climate->section, "Climat", "c"},
              {panels_.aashto->section, "AASHTO1993", "a"},
              {panels_.gelvrx->section, "Gel1994", "g"}};
  for (const auto& s : seen) {
    ASSERT_TRUE(s.doc) << s.name;
    EXPECT_EQ(s.doc->childNodes().count(), 1) << s.name;
    EXPECT_EQ(s.doc->documentElement().tagName(), QLatin1String(s.name));
    EXPECT_EQ(s.doc->documentElement().attribute("N"), QLatin1String(s.mark));
  }
  EXPECT_FALSE(editor_->IsDirty());
  // A successful load leaves no error and an unmodified project.
  EXPECT_FALSE(editor_->LoadError());
}

// A file body and the tab the editor must open on.
struct TabCase {
  const char* body;
  std::int16_t tab;
};

class SavedTab : public ProjectFile, public ::testing::WithParamInterface<TabCase> {};

// A tab that does not exist or whose module is off gives way to the first module on.
TEST_P(SavedTab, OpensOnTheSavedTabOrTheFirstModuleOn) {
  ASSERT_TRUE(Load(QString::fromUtf8(GetParam().body))) << Why();
  EXPECT_EQ(editor_->Tab(), GetParam().tab);
  // The tab bar shows the same index as the editor's tab.
  EXPECT_EQ(Widgets(editor_).stbModules->currentIndex(), GetParam().tab);
}

// For example, ModuleVisible 2 with AASHTO1993 and Gel2005 gives tab 0: GelVRX has no section and
// is off, so the first module on is AASHTO. With no module section at all, the tab is 0.
INSTANTIATE_TEST_SUITE_P(
    ModuleVisible, SavedTab,
    ::testing::Values(TabCase{"<AASHTO1993/><Gel2005/>", 0}, TabCase{"<Projet/><AASHTO1993/><Gel2005/>", 0},
                      TabCase{"<Projet ModuleVisible='1'/><AASHTO1993/><Gel2005/>", 1},
                      TabCase{"<Projet ModuleVisible='2'/><AASHTO1993/><Gel2005/>", 0},
                      TabCase{"<Projet ModuleVisible='0'/><Gel2005/>", 1},
                      TabCase{"<Projet ModuleVisible='7'/><Gel1994/>", 2},
                      TabCase{"<Projet ModuleVisible='-1'/><Gel2005/><Gel1994/>", 1},
                      TabCase{"<Projet ModuleVisible='abc'/><Gel2005/>", 1},
                      TabCase{"<Projet ModuleVisible='99999'/><AASHTO1993/>", 0},
                      TabCase{"<Projet ModuleVisible='2'/>", 0}),
    [](const ::testing::TestParamInfo<TabCase>& info) {
      // Names each case after its body and expected tab.
      return test_support::CaseName(std::string(info.param.body) + " tab " + std::to_string(info.param.tab));
    });

TEST_F(ProjectFile, IdentificationTextsReplaceTheBoxes) {
  // The default user name that the start of a load puts in the responsible box.
  WriteIni("[OPTIONS]\nDefaultUserName=Hélène\n");
  // An old value that the file's segment must replace.
  Widgets(editor_).txtProjectId->setText("ancien");
  ASSERT_TRUE(Load(QStringLiteral("<Projet><Identification><Segment>A-20</Segment><Localisation>Lévis &amp; "
                                  "&lt;est&gt;</Localisation><Responsable>M. Roy</Responsable>"
                                  "<AutreInfo>ligne 1\nligne 2&#xD;\nligne 3</AutreInfo></Identification>"
                                  "</Projet>")))
      << Why();
  EXPECT_EQ(Widgets(editor_).txtProjectId->text(), "A-20");
  EXPECT_EQ(Widgets(editor_).txtRoadId->text(), QStringLiteral("Lévis & <est>"));
  EXPECT_EQ(Widgets(editor_).txtUserId->text(), "M. Roy") << "the file's person responsible replaces the default";
  // Both the plain line feed and the carriage return with line feed from the file show as single
  // line breaks in the box, and both come back as CRLF from the identification text.
  EXPECT_EQ(Widgets(editor_).txtInfo->toPlainText(), "ligne 1\nligne 2\nligne 3");
  EXPECT_EQ(Access::InfoText(*editor_), "ligne 1\r\nligne 2\r\nligne 3");

  // Without a Projet section the boxes keep what the start gave them.
  ASSERT_TRUE(Load(QString())) << Why();
  EXPECT_EQ(Widgets(editor_).txtUserId->text(), QStringLiteral("Hélène"));
  EXPECT_EQ(editor_->Tab(), 0);
}

TEST_F(ProjectFile, ObjectivesWithoutSectionStartAfresh) {
  ASSERT_TRUE(Load(QStringLiteral("<Projet/>"))) << Why();
  // Without an Objectifs section, the objectives panel starts a new project for window 7 instead
  // of reading a section.
  EXPECT_EQ(panels_.log.Only("Objectives."), (CallList{"Objectives.ProjectNew(7)"}));

  // An objectives start that fails leaves the project without its working tables: the
  // load fails, even with no section after it.
  panels_.objectives->projectNewResult = false;
  EXPECT_FALSE(Load(QStringLiteral("<Projet/>")));
  // The description names the objectives, in French.
  EXPECT_NE(Why().find("objectifs"), std::string::npos) << Why();
  EXPECT_TRUE(messages_.empty()) << "the project window reports it";
}

struct RefusedSectionCase {
  const char* section;
  // Makes the matching fake return false from XMLLoad before the load.
  std::function<void(fakes::Panels&)> refuse;
};

class RefusedSection : public ProjectFile, public ::testing::WithParamInterface<RefusedSectionCase> {};

TEST_P(RefusedSection, APanelThatRefusesItsSectionFailsTheLoad) {
  GetParam().refuse(panels_);
  const QString name = QString::fromLatin1(GetParam().section);
  // Only a Projet section and the refused section, so the failure can come only from that panel.
  EXPECT_FALSE(Load(QStringLiteral("<Projet/><%1/>").arg(name)));
  // The description names the refused section by its tag.
  EXPECT_NE(Why().find(GetParam().section), std::string::npos) << Why();
}

INSTANTIATE_TEST_SUITE_P(
    Panels, RefusedSection,
    ::testing::Values(RefusedSectionCase{"Objectifs", [](fakes::Panels& p) { p.objectives->xmlLoadResult = false; }},
                      RefusedSectionCase{"Climat", [](fakes::Panels& p) { p.climate->xmlLoadResult = false; }},
                      RefusedSectionCase{"AASHTO1993", [](fakes::Panels& p) { p.aashto->xmlLoadResult = false; }},
                      RefusedSectionCase{"Gel1994", [](fakes::Panels& p) { p.gelvrx->xmlLoadResult = false; }},
                      RefusedSectionCase{"Gel2005", [](fakes::Panels& p) { p.ssr->xmlLoadResult = false; }}),
    [](const ::testing::TestParamInfo<RefusedSectionCase>& info) { return std::string(info.param.section); });

// ---- Loading: materials ------------------------------------------------------------------

TEST_F(ProjectFile, StoredMaterialsAreMergedIntoTheWorkingTable) {
  // ESG-10 exists: it keeps its name and takes the file's values; NEUF is added whole.
  const QString rowset = QStringLiteral(
      "<RS><xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
      "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' "
      "xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
      "<s:AttributeType name='Cle'><s:datatype dt:type='string'/></s:AttributeType>"
      "<s:AttributeType name='Materiau'><s:datatype dt:type='string'/></s:AttributeType>"
      "<s:AttributeType name='HMax'><s:datatype dt:type='float'/></s:AttributeType>"
      "<s:AttributeType name='HMin'/><s:AttributeType name='HInitial'/><s:AttributeType name='Poisson'/>"
      "<s:AttributeType name='MVsecInitial'/><s:AttributeType name='FrEauInitial'/>"
      "<s:AttributeType name='CoutUnitaire'/><s:AttributeType name='UnitesCout'/>"
      "</s:ElementType></s:Schema><rs:data>"
      "<z:row Cle='esg-10' Materiau='Autre nom' HMax='100' HMin='30' HInitial='50' Poisson='0.35' "
      "MVsecInitial='2.38' FrEauInitial='0.003' CoutUnitaire='95' UnitesCout='$/tonne'/><z:row Cle='NEUF' Materiau='Matériau neuf' HMax='75' "
      "HMin='25' HInitial='50' Poisson='0.3' MVsecInitial='1.9' FrEauInitial='0.1' CoutUnitaire='8' "
      "UnitesCout='$/m2'/></rs:data></xml></RS>");
  // The file names ESG-10 while its row spells esg-10, and the row still merges with ESG-10, which
  // keeps the database's name rather than Autre nom.
  ASSERT_TRUE(Load(QStringLiteral("<Materiaux NbCH='2' CH1='ESG-10' CH2='NEUF'>%1</Materiaux>").arg(rowset)))
      << Why();
  const core::RowSet esg = core::SelectMaterial(conn_, 7, "ESG-10", false);
  ASSERT_EQ(esg.RowCount(), 1);
  EXPECT_EQ(esg.Value(0, "Materiau").toString(), QStringLiteral("Enrobé ESG-10"));
  EXPECT_EQ(esg.Value(0, "HMax").toDouble(), 100.0);
  EXPECT_EQ(esg.Value(0, "Modele").toInt(), 10) << "a column the file lacks keeps the database's value";
  EXPECT_EQ(esg.Value(0, "Description").toString(), QStringLiteral("Enrobé semi-grenu"));
  const core::RowSet added = core::SelectMaterial(conn_, 7, "NEUF", false);
  ASSERT_EQ(added.RowCount(), 1);
  EXPECT_EQ(added.Value(0, "Materiau").toString(), QStringLiteral("Matériau neuf"));
  // The reference table itself is never changed by a file.
  EXPECT_EQ(core::SelectRows(conn_, "Materiaux", "Cle", "NEUF").RowCount(), 0);
}

TEST_F(ProjectFile, StoredColumnsReachOnlyTheColumnsOfTheWorkingTable) {
  // Column names and values of a file are outside input: a name the table lacks is
  // dropped, a value is a value, whatever SQL it spells.
  const QString rowset = QStringLiteral(
      "<RS><xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
      "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' "
      "xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
      "<s:AttributeType name='cle'><s:datatype dt:type='string'/></s:AttributeType>"
      "<s:AttributeType name='c1' rs:name='Description&quot;) ; DROP TABLE Materiaux; --'>"
      "<s:datatype dt:type='string'/></s:AttributeType>"
      "<s:AttributeType name='avertissement'><s:datatype dt:type='string'/></s:AttributeType>"
      "</s:ElementType></s:Schema><rs:data>"
      "<z:row cle='MG-20' c1='x' avertissement=\"'); DELETE FROM Materiaux; --\"/>"
      "</rs:data></xml></RS>");
  // The rowset's lower-case cle and avertissement columns meet Cle and Avertissement, while c1,
  // whose rs:name holds SQL text, leaves Description as the database has it.
  ASSERT_TRUE(Load(QStringLiteral("<Materiaux NbCH='1' CH1='MG-20'>%1</Materiaux>").arg(rowset))) << Why();
  const core::RowSet rows = core::SelectMaterial(conn_, 7, "MG-20", false);
  ASSERT_EQ(rows.RowCount(), 1);
  // The value is stored exactly as written.
  EXPECT_EQ(rows.Value(0, "Avertissement").toString(), QStringLiteral("'); DELETE FROM Materiaux; --"));
  EXPECT_EQ(rows.Value(0, "Description").toString(), QStringLiteral("Fondation"));
  // The reference table still holds its three rows.
  EXPECT_EQ(core::SelectRows(conn_, "Materiaux").RowCount(), 3);
}

// A row an earlier editor left beyond a bound is written brought within, and every layer of
// its material takes the row as written, however the file spells the key.
TEST_F(ProjectFile, ARowBroughtWithinReachesEveryLayerOfItsMaterial) {
  const QString rowset = QStringLiteral(
      "<RS><xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
      "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' "
      "xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
      "<s:AttributeType name='Cle'><s:datatype dt:type='string'/></s:AttributeType>"
      "<s:AttributeType name='MVsecInitial'><s:datatype dt:type='float'/></s:AttributeType>"
      "<s:AttributeType name='MVsolidesMin'><s:datatype dt:type='float'/></s:AttributeType>"
      "<s:AttributeType name='MVsolidesInitial'><s:datatype dt:type='float'/></s:AttributeType>"
      "<s:AttributeType name='MVsolidesMax'><s:datatype dt:type='float'/></s:AttributeType>"
      "</s:ElementType></s:Schema><rs:data>"
      "<z:row Cle='MG-20' MVsecInitial='2.65' MVsolidesMin='2.62' MVsolidesInitial='2.62' MVsolidesMax='2.8'/>"
      "</rs:data></xml></RS>");
  // Two layers of MG-20, spelt in two cases, and one of SOL-SM, which the rowset does not name.
  ASSERT_TRUE(Load(QStringLiteral("<Materiaux NbCH='3' CH1='MG-20' CH2='mg-20' CH3='SOL-SM'>%1</Materiaux>")
                       .arg(rowset)))
      << Why();
  // The file's 2.65 is stored as 2.62 in the working table.
  EXPECT_EQ(core::SelectMaterial(conn_, 7, "MG-20", false).Value(0, "MVsecInitial").toDouble(), 2.62);
  const Project& structure = Access::Structure(*editor_);
  ASSERT_EQ(structure.NbLayers(), 3);
  for (std::int16_t key : {1, 2}) EXPECT_EQ(structure.Layer(key).MVsec(), 2.62f) << "layer " << key;
  // SOL-SM keeps the 1.8 from kMaterials, since no row of the file touches it.
  EXPECT_EQ(structure.Layer(3).MVsec(), 1.8f);
}

// ---- Loading: files refused ----------------------------------------------------------------

struct BadFileCase {
  const char* what;
  const char* body;
  const char* reason;  // a part of the French description
};

class BadFile : public ProjectFile, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFile, IsRefusedWithItsReason) {
  const BadFileCase& c = GetParam();
  QString body = QString::fromUtf8(c.body);
  // $RS is replaced by the one-material ESG-10 rowset, which keeps the bodies short.
  body.replace(QStringLiteral("$RS"), QLatin1String(kRowsetEsg10));
  EXPECT_FALSE(Load(body)) << c.what;
  EXPECT_NE(Why().find(c.reason), std::string::npos) << c.what << ": " << Why();
  // A refused file is reported through the load error only, with no message shown.
  EXPECT_TRUE(messages_.empty()) << c.what;
  // The load went no further: no panel got its section.
  EXPECT_TRUE(panels_.log.Only("Climate.XMLLoad").empty()) << c.what;
}

// Every body ends with a Climat section, so a load that went past the refusal would leave a
// Climate.XMLLoad call in the log.
INSTANTIATE_TEST_SUITE_P(
    Structure, BadFile,
    ::testing::Values(
        BadFileCase{"NbCH above 8", "<Materiaux NbCH='9'/><Climat/>", "entre 0 et 8"},
        BadFileCase{"NbCH below 0", "<Materiaux NbCH='-1'/><Climat/>", "entre 0 et 8"},
        BadFileCase{"NbCH no number", "<Materiaux NbCH='trois'/><Climat/>", "NbCH « trois »"},
        BadFileCase{"a layer without its material", "<Materiaux NbCH='2' CH1='ESG-10'>$RS</Materiaux><Climat/>",
                    "CH2 de la section Materiaux est absent"},
        BadFileCase{"layers without their rows", "<Materiaux NbCH='1' CH1='ESG-10'/><Climat/>", "(RS)"},
        BadFileCase{"rows that are no recordset", "<Materiaux NbCH='1' CH1='ESG-10'><RS><table/></RS></Materiaux>"
                                                  "<Climat/>",
                    ""},
        BadFileCase{"a material found nowhere", "<Materiaux NbCH='1' CH1='INCONNU'>$RS</Materiaux><Climat/>",
                    "INCONNU"},
        BadFileCase{"fewer layers than announced",
                    "<Materiaux NbCH='1' CH1='ESG-10'>$RS</Materiaux><Projet><Couches/></Projet><Climat/>",
                    "L'élément Couches/CH1 de la section Projet est absent : la section Materiaux annonce 1 couche(s) (NbCH)"},
        BadFileCase{"layers without materials", "<Projet><Couches><CH1 Materiau='ESG-10'/></Couches></Projet><Climat/>",
                    "L'élément Couches/CH1 de la section Projet est de trop : la section Materiaux annonce 0 couche(s) (NbCH)"},
        BadFileCase{"another material in the layer",
                    "<Materiaux NbCH='1' CH1='ESG-10'>$RS</Materiaux><Projet><Couches><CH1 Materiau='MG-20'/>"
                    "</Couches></Projet><Climat/>",
                    "matériau « MG-20 » alors que la section Materiaux annonce « ESG-10 »"},
        BadFileCase{"a layer without its material key",
                    "<Materiaux NbCH='1' CH1='ESG-10'>$RS</Materiaux><Projet><Couches><CH1 H='50'/></Couches>"
                    "</Projet><Climat/>",
                    "L'attribut Materiau du sol de support (Couches/CH1) est absent"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return test_support::CaseName(info.param.what); });

// A material on two layers that neither can take, or that is nowhere, is named with the
// first layer that holds it, as the table shows that layer, and with the file's element.
TEST_F(ProjectFile, AMaterialOfSeveralLayersIsRefusedWithTheFirst) {
  QString shortRow = QString::fromLatin1(kRowsetEsg10);
  // ESG-10 starts at 50 in kMaterials, so this row from the file lets no layer take it.
  shortRow.replace(QStringLiteral("HMax='100'"), QStringLiteral("HMax='10'"));  // below its initial thickness
  const struct {
    const char* what;
    QString materials;
    const char* reason;
  } cases[] = {
      {"a material no layer can take",
       QStringLiteral("<Materiaux NbCH='3' CH1='MG-20' CH2='ESG-10' CH3='ESG-10'>%1</Materiaux>").arg(shortRow),
       "La couche 2 (Materiaux@CH2) : Le matériau « Enrobé ESG-10 » (ESG-10) ne peut être mis sur une couche : "
       "sa colonne HInitial vaut 50 : le maximum est 10 (HMax)."},
      {"a material found nowhere",
       QStringLiteral("<Materiaux NbCH='3' CH1='MG-20' CH2='INCONNU' CH3='INCONNU'>%1</Materiaux>")
           .arg(QLatin1String(kRowsetEsg10)),
       "Le matériau « INCONNU » de la couche 2 (Materiaux@CH2) ne se trouve ni"},
  };
  // In both cases, ESG-10 or INCONNU sits on layers 2 and 3, and only layer 2 may be named.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Load(c.materials + QStringLiteral("<Climat/>")));
    EXPECT_NE(Why().find(c.reason), std::string::npos) << Why();
    EXPECT_EQ(Why().find("CH3"), std::string::npos) << Why();
  }
}

TEST_F(ProjectFile, AnotherVersionIsRefusedAfterTheWorkingTableIsMade) {
  // Version 1.1 instead of 1.0, which is checked once the working table for window 7 exists.
  EXPECT_FALSE(Load(QStringLiteral("<Projet/><Climat/>"), QStringLiteral("1.1")));
  EXPECT_NE(Why().find("1.1"), std::string::npos) << Why();
  // The working materials table of window 7 remains after the refusal.
  EXPECT_FALSE(core::FindTable(conn_, "Materiaux7").isEmpty());
  // The Climat section never reached its panel.
  EXPECT_TRUE(panels_.log.Only("Climate.XMLLoad").empty());
}

TEST_F(ProjectFile, ADatabaseWithoutMaterialsFailsTheLoad) {
  QTemporaryDir dir;
  // A database of its own, in its own directory, loaded as window 3.
  core::Connection empty = core::OpenDatabase(dbtest::MakeDatabase(dir, {}, "empty.db"));
  // The reference materials table is removed before the load.
  core::Execute(empty, "DROP TABLE Materiaux");
  EXPECT_FALSE(editor_->XMLLoad(empty, 3, Parse("<Document/>"), "1.0"));
  EXPECT_TRUE(editor_->LoadError());
  // The failure comes as a load error, not as a message.
  EXPECT_TRUE(messages_.empty());
  core::CloseDatabase(empty);
}

}  // namespace
