// The bounded values of a project and the doors they come in by: a project file (the
// worked project as the program saves it, one value edited), a station file handed to the
// climate panel, and a box where the same value is typed. At every door a value beyond
// its bound is refused, once, with its reason naming it, and the project is left as it
// was; a value within it is taken, and the project then saves a file that opens again,
// without a word, and saves to the same bytes. Whatever opens computes on the values its
// window shows: the structure's thicknesses, the climate's indices, the admissible heave.

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/panels/frost/ssr_widgets.h"
#include "axlon/ecas_tool.h"
#include "base/dates.h"
#include "clivane/climate_data.h"
#include "controls/num_box.h"
#include "controls/reason_balloon.h"
#include "core/model/objectives.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_helpers.h"
#include "cryomod/ssr.h"
#include "cryomod/ssr_data.h"
#include "panels/climate/ctl_climate.h"
#include "panels/design/ctl_aashto_ui.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "panels/objectives/ctl_objectives.h"
#include "panels/objectives/frm_ecas.h"
#include "project/ctl_project.h"
#include "shell/frm_project.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/opened_project.h"
#include "support/project_widgets.h"
#include "support/worked_project.h"

namespace {

using test_support::Aashto;
using test_support::Bytes;
using test_support::Climate;
using test_support::ExpectComputedAsShown;
using test_support::Frost;
using test_support::Goals;
using test_support::FirstDifference;
using test_support::WriteBytes;

using test_support::WorkedProject;

// ---- The doors ---------------------------------------------------------------------------------

/// An edit of the project file: the element at `path` (below Document) gets `value` as
/// its text, or as its attribute `attribute`; with `remove`, it is taken out.
struct FileEdit {
  const char* path = nullptr;
  const char* attribute = nullptr;
  const char* value = nullptr;
  bool remove = false;
};

void Apply(QDomDocument& doc, const FileEdit& e) {
  // An empty path: the root's own attributes.
  QDomElement element =
      *e.path == '\0' ? doc.documentElement()
                      : XmlSelectSingleNode(doc, QStringLiteral("Document/") + QLatin1String(e.path)).toElement();
  ASSERT_FALSE(element.isNull()) << e.path;
  if (e.remove) {
    element.parentNode().removeChild(element);
  } else if (e.attribute != nullptr) {
    element.setAttribute(QLatin1String(e.attribute), QString::fromUtf8(e.value));
  } else {
    while (element.hasChildNodes()) element.removeChild(element.firstChild());
    if (*e.value != '\0') element.appendChild(doc.createTextNode(QString::fromUtf8(e.value)));
  }
}

enum class Door { ProjectFile, StationFile, Typed };

const char* DoorName(Door d) {
  switch (d) {
    case Door::ProjectFile: return "fichier de projet";
    case Door::StationFile: return "fichier de station";
    case Door::Typed: return "saisie";
  }
  return "";
}

struct DoorCase {
  const char* value;  ///< what comes in, for the case's name
  Door door;
  /// The project file's edits (the project-file door), or those that make the project
  /// the other doors work on.
  std::vector<FileEdit> edits;
  /// The station file's header (the station-file door), or the text typed.
  const char* input = nullptr;
  /// Parts of the one message of a refusal (of the box's reason, for a typed value);
  /// none: the value is taken.
  std::vector<const char*> refusal;
  /// What the window computes on, once the project is opened again.
  std::function<void(frmProject&)> check = {};
};

std::ostream& operator<<(std::ostream& os, const DoorCase& c) { return os << DoorName(c.door) << ": " << c.value; }

// ---- The suite ---------------------------------------------------------------------------------

class FileDoors : public ::testing::TestWithParam<DoorCase> {
 public:
  /// The worked project with every module, its objectives, the traffic tool and Québec,
  /// saved once for the whole suite.
  static void SetUpTestSuite() {
    previousLocale_ = new QLocale();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    worked_ = new WorkedProject(WorkedProject::kEveryModule);
    saved_ = new QByteArray(worked_->FillAndSave());
  }
  static void TearDownTestSuite() {
    delete worked_;
    delete saved_;
    QLocale::setDefault(*previousLocale_);
    delete previousLocale_;
  }

 protected:
  void SetUp() override {
    previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
      messages_ << m.text;
      return MsgResult::Ok;
    });
  }
  void TearDown() override { setMessageHandler(previousHandler_); }

  QString Said() const { return messages_.join(QStringLiteral(" | ")); }

  /// A new project window on `file`; null when it does not open.
  std::unique_ptr<frmProject> Open(const QString& file) {
    auto w = std::make_unique<frmProject>();
    w->setProjectId(++windowNumber_);
    w->resize(1200, 800);
    w->show();
    if (!w->FileLoad(file)) return nullptr;
    return w;
  }

  static QString Folder() { return worked_->Folder(); }

  inline static WorkedProject* worked_ = nullptr;
  inline static QByteArray* saved_ = nullptr;
  inline static QLocale* previousLocale_ = nullptr;
  inline static int windowNumber_ = 100;
  QStringList messages_;
  MessageHandler previousHandler_;
};

TEST_P(FileDoors, ABoundedValueIsRefusedAtItsDoorOrTakenAndSavedTheSameTwice) {
  const DoorCase& c = GetParam();
  const bool refused = !c.refusal.empty() && c.door != Door::Typed;

  // The project, through its own file: the worked project as saved, edited.
  QDomDocument doc;
  ASSERT_TRUE(XmlParse(*saved_, &doc, nullptr));
  for (const FileEdit& e : c.edits) Apply(doc, e);
  const QString file = Folder() + QStringLiteral("/Porte-%1.rou").arg(windowNumber_);
  WriteBytes(file, doc.toByteArray());
  messages_.clear();
  std::unique_ptr<frmProject> window = Open(file);

  if (c.door == Door::ProjectFile && refused) {
    EXPECT_EQ(window, nullptr) << "the file opened";
    ASSERT_EQ(messages_.size(), 1) << Said().toStdString();
    for (const char* part : c.refusal) EXPECT_TRUE(Said().contains(QString::fromUtf8(part))) << Said().toStdString();
    return;
  }
  ASSERT_NE(window, nullptr) << "the file did not open: " << Said().toStdString();
  EXPECT_TRUE(messages_.isEmpty()) << Said().toStdString();
  messages_.clear();

  if (c.door == Door::StationFile) {
    ctlClimate* climate = Climate(*window);
    ASSERT_NE(climate, nullptr);
    const float ign = climate->CLMData()->IGN();
    const QString station = Folder() + QStringLiteral("/Station-%1.clm").arg(windowNumber_);
    WriteBytes(station, QByteArray(c.input));
    climate->setFileAdress(station);
    if (refused) {
      ASSERT_EQ(messages_.size(), 1) << Said().toStdString();
      for (const char* part : c.refusal) EXPECT_TRUE(Said().contains(QString::fromUtf8(part))) << Said().toStdString();
      EXPECT_EQ(climate->CLMData()->IGN(), ign) << "the project keeps the climate it had";
      EXPECT_EQ(climate->CLMData()->NomStation(), "Québec");
      messages_.clear();
    } else {
      EXPECT_TRUE(messages_.isEmpty()) << Said().toStdString();
      EXPECT_EQ(climate->FileAdress(), station);
    }
  } else if (c.door == Door::Typed) {
    ctlSSRui* frost = Frost(*window);
    ASSERT_NE(frost, nullptr);
    window->ctlProject1->ModuleFocusGive(kModuleSSR);
    WorkedProject::Type(ssrtest::Ui(*frost).nmbhadmis, QString::fromUtf8(c.input));
    // A value beyond the box's limits is brought to the limit, the box saying so where the
    // value was typed; the project goes on with what the box shows.
    for (const char* part : c.refusal)
      EXPECT_TRUE(controls::ShownReason().contains(QString::fromUtf8(part))) << controls::ShownReason().toStdString();
    EXPECT_TRUE(messages_.isEmpty()) << Said().toStdString();
  }

  // Saved, opened again without a word, saved again: the same bytes.
  ASSERT_TRUE(window->FileSave());
  const QByteArray first = Bytes(file);
  window.reset();
  std::unique_ptr<frmProject> again = Open(file);
  ASSERT_NE(again, nullptr) << "the program's own file does not open: " << Said().toStdString();
  EXPECT_TRUE(messages_.isEmpty()) << Said().toStdString();
  ExpectComputedAsShown(*again);
  EXPECT_TRUE(Frost(*again)->hadmis()) << "every case keeps its admissible heave";
  if (c.check) c.check(*again);
  ASSERT_TRUE(again->FileSave());
  EXPECT_EQ(FirstDifference(Bytes(file), first).toStdString(), "") << "one project, two files";
}

const std::vector<FileEdit> kTypedTraffic = {{"Objectifs/Selection/UtiliserOutilECAS", nullptr, "False"},
                                             {"Objectifs/OutilECAS", nullptr, nullptr, true}};

std::vector<FileEdit> WithTypedTraffic(const FileEdit& e) {
  std::vector<FileEdit> edits = kTypedTraffic;
  edits.push_back(e);
  return edits;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Doors, FileDoors,
    ::testing::Values(
        // The frost simulation's layers: the water content within its box; the thickness
        // and the dry density the structure's own.
        DoorCase{"Gel2005 CH3 FrEau 1e30", Door::ProjectFile, {{"Gel2005/Couches/CH3", "FrEau", "1e30"}}, nullptr,
                 {"FrEau = 1E+30", "couche 3 (CH3)", "de 0 à 1"}},
        DoorCase{"Gel2005 CH3 FrEau -0.5", Door::ProjectFile, {{"Gel2005/Couches/CH3", "FrEau", "-0.5"}}, nullptr,
                 {"FrEau = -0,5", "couche 3 (CH3)"}},
        DoorCase{"Gel2005 CH3 FrEau 0.05", Door::ProjectFile, {{"Gel2005/Couches/CH3", "FrEau", "0.05"}}, nullptr, {},
                 [](frmProject& w) { EXPECT_EQ(Frost(w)->FrEau(3), 0.05f); }},
        DoorCase{"Gel2005 CH3 H 400", Door::ProjectFile, {{"Gel2005/Couches/CH3", "H", "400"}}, nullptr,
                 {"« Gel2005 »", "couche 3 (CH3)", "H = 400 mm", "250 mm"}},
        DoorCase{"Gel2005 CH3 MVsec 3", Door::ProjectFile, {{"Gel2005/Couches/CH3", "MVsec", "3"}}, nullptr,
                 {"couche 3 (CH3)", "MVsec = 3", "2,25"}},
        DoorCase{"Gel2005 hadmis 0", Door::ProjectFile, {{"Gel2005/hadmis", nullptr, "0"}}, nullptr,
                 {"« hadmis » (0 m)", "0,001"}},
        DoorCase{"Gel2005 hadmis 0.0412345678", Door::ProjectFile, {{"Gel2005/hadmis", nullptr, "0.0412345678"}},
                 nullptr, {}, [](frmProject& w) { EXPECT_EQ(Frost(w)->hadmis(), 0.041234568); }},
        // The structure's layers: limits of their own are their materials' (MG-20 gives
        // 150 to 450 mm), and the dry density keeps the rule of its box, whichever copies
        // of the layer give it.
        DoorCase{"Projet CH3 HMin 450 HMax 150", Door::ProjectFile,
                 {{"Projet/Couches/CH3", "HMin", "450"}, {"Projet/Couches/CH3", "HMax", "150"}}, nullptr,
                 {"La couche 3 (Couches/CH3)", "HMin de 450 mm", "HMax de 150 mm"}},
        DoorCase{"Projet CH3 HMax 300", Door::ProjectFile, {{"Projet/Couches/CH3", "HMax", "300"}}, nullptr,
                 {"HMax de la couche 3 (Couches/CH3) vaut 300 mm", "« MG-20 » lui donne 450 mm"}},
        DoorCase{"Projet CH3 HMin 100", Door::ProjectFile, {{"Projet/Couches/CH3", "HMin", "100"}}, nullptr,
                 {"HMin de la couche 3 (Couches/CH3) vaut 100 mm", "« MG-20 » lui donne 150 mm"}},
        DoorCase{"Projet CH3 MVsec 10.001", Door::ProjectFile,
                 {{"Projet/Couches/CH3", "MVsec", "10.001"},
                  {"Gel2005/Couches/CH3", "MVsec", "10.001"},
                  {"AASHTO1993/Couches/CH3", "MVsec", "10.001"}},
                 nullptr, {"« 10.001 »", "MVsec de la couche 3 (Couches/CH3)", "de 0,001 à 10 t/m³"}},
        DoorCase{"Projet CH3 MVsec 0.0009", Door::ProjectFile,
                 {{"Projet/Couches/CH3", "MVsec", "0.0009"},
                  {"Gel2005/Couches/CH3", "MVsec", "0.0009"},
                  {"AASHTO1993/Couches/CH3", "MVsec", "0.0009"}},
                 nullptr, {"« 0.0009 »", "MVsec de la couche 3 (Couches/CH3)"}},
        // The AASHTO design's layers: the structure's thickness, dry density and water
        // content; coefficients it can calculate.
        DoorCase{"AASHTO1993 CH3 H 400", Door::ProjectFile, {{"AASHTO1993/Couches/CH3", "H", "400"}}, nullptr,
                 {"La section AASHTO", "couche 3 (CH3)", "H = 400 mm", "250 mm"}},
        DoorCase{"AASHTO1993 CH3 FrEau 0.5", Door::ProjectFile, {{"AASHTO1993/Couches/CH3", "FrEau", "0.5"}}, nullptr,
                 {"couche 3 (CH3)", "FrEau = 0,5"}},
        DoorCase{"AASHTO1993 CH1 K1 1e30", Door::ProjectFile, {{"AASHTO1993/Couches/CH1", "K1", "1e30"}}, nullptr,
                 {"« K1 » = 1E+30", "couche 1 (CH1)"}},
        DoorCase{"AASHTO1993 CH1 K1 1000 without traffic", Door::ProjectFile,
                 {{"AASHTO1993/ECAS", nullptr, ""}, {"AASHTO1993/Couches/CH1", "K1", "1000"}}, nullptr,
                 {"« K1 » = 1\u00a0000", "couche 1 (CH1)"}},
        // The frost simulation's layers: their material parameters are their materials'
        // (GB-20 on row 2, MG-20 on row 3 …), the values of their boxes within the limits
        // their materials give, the frozen soil's temperature the simulation's option; a
        // layer of another material than the structure's, or one left out, is refused.
        DoorCase{"Gel2005 CH2 SPo 1e30", Door::ProjectFile, {{"Gel2005/Couches/CH2", "SPo", "1e30"}}, nullptr,
                 {"Gel2005/Couches/CH2 (couche 2)", "SPo = « 1e30 »", "hors des limites permises (de 0 à 25)"}},
        DoorCase{"Gel2005 CH3 SPo 2", Door::ProjectFile, {{"Gel2005/Couches/CH3", "SPo", "2"}}, nullptr, {},
                 [](frmProject& w) { EXPECT_EQ(Frost(w)->Simulation()->Layer(3).SPo(), 2.0f); }},
        DoorCase{"Gel2005 CH3 Chi 1e30", Door::ProjectFile, {{"Gel2005/Couches/CH3", "Chi", "1e30"}}, nullptr,
                 {"couche 3 (CH3)", "« Chi » = 1E+30", "matériau « MG-20 » lui donne 1,7"}},
        DoorCase{"Gel2005 CH6 Tf 1e30", Door::ProjectFile, {{"Gel2005/Couches/CH6", "Tf", "1e30"}}, nullptr,
                 {"couche 6 (CH6)", "« Tf » = 1E+30", "« SOL-SM »"}},
        DoorCase{"Gel2005 CH1 SrCritical -1", Door::ProjectFile, {{"Gel2005/Couches/CH1", "SrCritical", "-1"}},
                 nullptr, {"couche 1 (CH1)", "« SrCritical » = -1", "(colonne « SrCritique »)"}},
        DoorCase{"Gel2005 CH4 Temperature 0", Door::ProjectFile, {{"Gel2005/Couches/CH4", "Temperature", "0"}},
                 nullptr, {"couche 4 (CH4)", "« Temperature » = 0", "« DefaultFrozenSoilsTemp » = -3"}},
        DoorCase{"Gel2005 CH3 Lfmin -1", Door::ProjectFile, {{"Gel2005/Couches/CH3", "Lfmin", "-1"}}, nullptr,
                 {"Gel2005/Couches/CH3 (couche 3)", "Lfmin = « -1 »"}},
        DoorCase{"Gel2005 CH3 Lfmin 1e30", Door::ProjectFile, {{"Gel2005/Couches/CH3", "Lfmin", "1e30"}}, nullptr, {},
                 [](frmProject& w) { EXPECT_EQ(Frost(w)->Simulation()->Layer(3).Lfmin(), 1e30f); }},
        // A floor that becomes the largest single: the layer saves it as that single's
        // text, just above it, which opens again; so does a material row that gives it.
        DoorCase{"Gel2005 CH3 Lfmin 3.4028234E+38", Door::ProjectFile,
                 {{"Gel2005/Couches/CH3", "Lfmin", "3.4028234E+38"}}, nullptr, {},
                 [](frmProject& w) {
                   EXPECT_EQ(Frost(w)->Simulation()->Layer(3).Lfmin(), std::numeric_limits<float>::max());
                 }},
        DoorCase{"Materiaux MG-20 Lfmin 3.4028235E+38", Door::ProjectFile,
                 {{"Materiaux/RS/xml/rs:data/z:row[@Cle='MG-20']", "Lfmin", "3.4028235E+38"}}, nullptr, {}},
        DoorCase{"Materiaux MG-20 Lfmin 3.4028236E+38", Door::ProjectFile,
                 {{"Materiaux/RS/xml/rs:data/z:row[@Cle='MG-20']", "Lfmin", "3.4028236E+38"}}, nullptr,
                 {"MG-20", "Lfmin vaut 3,4028236E+38 : le maximum est 3,4028235E+38"}},
        // The specific surface stays below the simulation's 1000, and so does the upper
        // bound a material gives the box that shows it.
        DoorCase{"Gel2005 CH6 Ss 1000", Door::ProjectFile, {{"Gel2005/Couches/CH6", "Ss", "1000"}}, nullptr,
                 {"Gel2005/Couches/CH6 (couche 6)", "Ss = « 1000 »", "hors des limites permises"}},
        DoorCase{"Materiaux SOL-SM SsMax 1000", Door::ProjectFile,
                 {{"Materiaux/RS/xml/rs:data/z:row[@Cle='SOL-SM']", "SsMax", "1000"},
                  {"Gel2005/Couches/CH6", "SsMax", "1000"}},
                 nullptr, {"SOL-SM", "SsMax", "doit rester sous"}},
        DoorCase{"Gel2005 CH4 MVsolides 1e30", Door::ProjectFile, {{"Gel2005/Couches/CH4", "MVsolides", "1e30"}},
                 nullptr, {"couche 4)", "MVsolides = « 1e30 »", "hors des limites permises"}},
        DoorCase{"Gel2005 CH3 of another material", Door::ProjectFile,
                 {{"Gel2005/Couches/CH3", "Material", "SABLE-SF"}}, nullptr,
                 {"couche 3 (CH3)", "« SABLE-SF » (attribut « Material »", "« MG-20 »"}},
        DoorCase{"Gel2005 without CH3", Door::ProjectFile, {{"Gel2005/Couches/CH3", nullptr, nullptr, true}}, nullptr,
                 {"couche 3 (CH3)", "« MG-112 » (attribut « Material » de l'élément CH4)", "« MG-20 »"}},
        DoorCase{"Gel2005 without CH6", Door::ProjectFile, {{"Gel2005/Couches/CH6", nullptr, nullptr, true}}, nullptr,
                 {}},
        // The AASHTO design's layers: every value but the modulus factor is the structure's
        // or its material's; the factor is a positive number. The section's own values keep
        // their boxes' rules, and the asphalt temperature is the climate's.
        DoorCase{"AASHTO1993 CH3 FMR -1", Door::ProjectFile, {{"AASHTO1993/Couches/CH3", "FMR", "-1"}}, nullptr,
                 {"« FMR »", "couche 3 (CH3)"}},
        DoorCase{"AASHTO1993 CH3 MrMin 1e30", Door::ProjectFile, {{"AASHTO1993/Couches/CH3", "MrMin", "1e30"}},
                 nullptr, {"couche 3 (CH3)", "« MrMin » = 1E+30", "matériau « MG-20 » lui donne 100"}},
        DoorCase{"AASHTO1993 CH3 Ka -1", Door::ProjectFile, {{"AASHTO1993/Couches/CH3", "Ka", "-1"}}, nullptr,
                 {"« Ka » = -1", "lui donne 0,249"}},
        DoorCase{"AASHTO1993 CH3 Modele -1", Door::ProjectFile, {{"AASHTO1993/Couches/CH3", "Modele", "-1"}}, nullptr,
                 {"« Modele » = -1", "lui donne 30"}},
        DoorCase{"AASHTO1993 CH3 PrEffect 0.7", Door::ProjectFile, {{"AASHTO1993/Couches/CH3", "PrEffect", "0.7"}},
                 nullptr, {"« PrEffect » = 0,7", "(colonne « PrEffective »)"}},
        DoorCase{"AASHTO1993 CH3 of another material", Door::ProjectFile,
                 {{"AASHTO1993/Couches/CH3", "MateriauNom", "SABLE-SF"}}, nullptr,
                 {"couche 3 (CH3)", "« SABLE-SF » (attribut « MateriauNom »"}},
        DoorCase{"AASHTO1993 without CH3", Door::ProjectFile, {{"AASHTO1993/Couches/CH3", nullptr, nullptr, true}},
                 nullptr, {"couche 3 (CH3)", "(attribut « MateriauNom » de l'élément CH4)"}},
        DoorCase{"AASHTO1993 So 1.001", Door::ProjectFile, {{"AASHTO1993/So", nullptr, "1.001"}}, nullptr,
                 {"So = « 1.001 »", "de 0 à 1"}},
        DoorCase{"AASHTO1993 So 0.3", Door::ProjectFile, {{"AASHTO1993/So", nullptr, "0.3"}}, nullptr, {},
                 [](frmProject& w) { EXPECT_EQ(Aashto(w)->Design()->So(), static_cast<double>(0.3f)); }},
        DoorCase{"AASHTO1993 TBB 0", Door::ProjectFile, {{"AASHTO1993/TBB", nullptr, "0"}}, nullptr,
                 {"TBB = « 0 »", "le climat du projet", "20,5"}},
        DoorCase{"AASHTO1993 TBB 41", Door::ProjectFile, {{"AASHTO1993/TBB", nullptr, "41"}}, nullptr,
                 {"TBB = « 41 »", "20,5"}},
        // The frost protection's factors and index are the objectives', the soil's and the
        // climate's.
        DoorCase{"Gel1994 IGN 2000", Door::ProjectFile, {{"Gel1994/IGN", nullptr, "2000"}}, nullptr,
                 {"IGN = « 2000 »", "le climat du projet", "153,3"}},
        DoorCase{"Gel1994 FR 0.8", Door::ProjectFile, {{"Gel1994/FR", nullptr, "0.8"}}, nullptr,
                 {"FR = « 0.8 »", "les objectifs du projet (type de route et classe de trafic) lui donnent 0,95"}},
        DoorCase{"Gel1994 FS 1", Door::ProjectFile, {{"Gel1994/FS", nullptr, "1"}}, nullptr,
                 {"FS = « 1 »", "« SOL-SM »", "0,7"}},
        // The climate: the boxes of the normal freezing index and of its deviation.
        DoorCase{"Climat IGN 1e30", Door::ProjectFile, {{"Climat/IGN", nullptr, "1e30"}}, nullptr,
                 {"IGN = 1E+30", "3\u00a0500"}},
        DoorCase{"Climat IGN 3501", Door::ProjectFile, {{"Climat/IGN", nullptr, "3501"}}, nullptr,
                 {"IGN = 3\u00a0501"}},
        DoorCase{"Climat IGN 3500", Door::ProjectFile,
                 {{"Climat/IGN", nullptr, "3500"}, {"Gel1994/IGN", nullptr, "3500"}}, nullptr, {},
                 [](frmProject& w) { EXPECT_EQ(Climate(w)->CLMData()->IGN(), 3500.0f); }},
        DoorCase{"Climat IGsigma 501", Door::ProjectFile, {{"Climat/IGsigma", nullptr, "501"}}, nullptr,
                 {"IGsigma = 501", "500"}},
        DoorCase{"Climat IGsigma 500", Door::ProjectFile, {{"Climat/IGsigma", nullptr, "500"}}, nullptr, {},
                 [](frmProject& w) { EXPECT_EQ(Climate(w)->CLMData()->IGsigma(), 500.0f); }},
        DoorCase{"Climat DateDebutGel with its time", Door::ProjectFile,
                 {{"Climat/DateDebutGel", nullptr, "2001-11-20T06:30:00"}}, nullptr, {},
                 [](frmProject& w) {
                   EXPECT_EQ(Climate(w)->CLMData()->DateDebutGel(),
                             base::DateSerial(2001, 11, 20) + base::TimeSerial(6, 30, 0));
                 }},
        DoorCase{"Climat IGsigma -100", Door::ProjectFile, {{"Climat/IGsigma", nullptr, "-100"}}, nullptr,
                 {"IGsigma = -100", "-99"}},
        // -99 is the deviation not given: the record's default takes its place.
        DoorCase{"Climat IGsigma -99", Door::ProjectFile, {{"Climat/IGsigma", nullptr, "-99"}}, nullptr, {},
                 [](frmProject& w) {
                   const Clivane::ClimateData& r = *Climate(w)->CLMData();
                   EXPECT_EQ(r.IGsigma(), -99.0f);
                   EXPECT_GT(r.IG(), r.IGN()) << "a design winter colder than the normal one";
                 }},
        DoorCase{"Climat Tma 1e30", Door::ProjectFile, {{"Climat/Tma", nullptr, "1e30"}}, nullptr, {"Tma = 1E+30"}},
        // A mean temperature no climate has, which the sine model still fits (its box has
        // no limits): taken.
        DoorCase{"Climat Tma 150", Door::ProjectFile, {{"Climat/Tma", nullptr, "150"}}, nullptr, {},
                 [](frmProject& w) { EXPECT_EQ(Climate(w)->CLMData()->Tma(), 150.0f); }},
        DoorCase{"Climat DateDebutGel year 1", Door::ProjectFile, {{"Climat/DateDebutGel", nullptr, "0001-01-01"}},
                 nullptr, {"« DateDebutGel »", "0001-01-01"}},
        DoorCase{"Climat DateDebutTa January of year 100", Door::ProjectFile,
                 {{"Climat/DateDebutTa", nullptr, "0100-01-15"}}, nullptr, {"« DateDebutTa »", "0100-01-15"}},
        DoorCase{"Climat table winter without intervals", Door::ProjectFile,
                 {{"Climat/OptTa", nullptr, "2"}, {"Climat/CLM", nullptr, ""}}, nullptr, {"« CLM »"}},
        DoorCase{"Climat Donnee dt -1", Door::ProjectFile, {{"Climat/CLM/Donnee", "dt", "-1"}}, nullptr,
                 {"dt = -1"}},
        // The asphalt's temperature of the climate is the one the AASHTO design takes.
        DoorCase{"Climat TBB 0 alone", Door::ProjectFile, {{"Climat/TBB", nullptr, "0"}}, nullptr,
                 {"AASHTO1993", "TBB"}},
        DoorCase{"Climat TBB 0", Door::ProjectFile,
                 {{"Climat/TBB", nullptr, "0"}, {"AASHTO1993/TBB", nullptr, "0"}}, nullptr, {},
                 [](frmProject& w) {
                   EXPECT_EQ(Climate(w)->CLMData()->TBB(), 0.0f);
                   EXPECT_EQ(Aashto(w)->TBB(), 0.0);
                 }},
        // The document's own attributes: a date the file cannot hold again, a version
        // this program does not read.
        DoorCase{"Document DateCreation year 1", Door::ProjectFile, {{"", "DateCreation", "0001-01-01"}}, nullptr,
                 {"DateCreation", "« 0001-01-01 »"}},
        DoorCase{"Document FichierVersion 0", Door::ProjectFile, {{"", "FichierVersion", "0"}}, nullptr,
                 {"FichierVersion", "« 0 »"}},
        // The station file's header, as the climate panel loads it.
        DoorCase{"IGn 1e30", Door::StationFile, {}, "[Climat]\nIGn=1e30\n", {"IGn = 1E+30", "3\u00a0500"}},
        DoorCase{"IG_sigma 501", Door::StationFile, {}, "[Climat]\nIGn=1153.3\nIG_sigma=501\n", {"IG_sigma = 501"}},
        DoorCase{"IG_sigma -100", Door::StationFile, {}, "[Climat]\nIGn=1153.3\nIG_sigma=-100\n",
                 {"IG_sigma = -100", "ligne 3"}},
        DoorCase{"IGn 3500", Door::StationFile, {}, "[Climat]\nIGn=3500\nIG_sigma=500\nLatitude=46.8\n", {},
                 [](frmProject& w) { EXPECT_EQ(Climate(w)->CLMData()->IGN(), 3500.0f); }},
        // The traffic tool's parts, which the program always writes.
        DoorCase{"OutilECAS without Repartition", Door::ProjectFile,
                 {{"Objectifs/OutilECAS/Selection/Repartition", nullptr, nullptr, true}}, nullptr,
                 {"OutilECAS/Selection/Repartition", "manque"}},
        DoorCase{"OutilECAS without Prevision", Door::ProjectFile,
                 {{"Objectifs/OutilECAS/Selection/Prevision", nullptr, nullptr, true}}, nullptr,
                 {"OutilECAS/Selection/Prevision", "manque"}},
        DoorCase{"OutilECAS without Agressivite", Door::ProjectFile,
                 {{"Objectifs/OutilECAS/Selection/Agressivite", nullptr, nullptr, true}}, nullptr,
                 {"OutilECAS/Selection/Agressivite", "manque"}},
        DoorCase{"OutilECAS without DureeVie", Door::ProjectFile,
                 {{"Objectifs/OutilECAS/Selection/Prevision/DureeVie", nullptr, nullptr, true}}, nullptr,
                 {"OutilECAS/Selection/Prevision/DureeVie", "manque"}},
        DoorCase{"OutilECAS with an empty DureeVie", Door::ProjectFile,
                 {{"Objectifs/OutilECAS/Selection/Prevision/DureeVie", nullptr, ""}}, nullptr, {},
                 [](frmProject& w) { EXPECT_FALSE(Widgets(w.ctlProject1).ctlObjectives1->ObjectivesData()->LifeSpan()); }},
        // The bounds of a traffic class, as the class rows hold them: the lower never above
        // the upper.
        DoorCase{"OutilECAS Prevision DJMAMin above DJMAMax", Door::ProjectFile,
                 {{"Objectifs/OutilECAS/Selection/Prevision/DJMAMin", nullptr, "900"},
                  {"Objectifs/OutilECAS/Selection/Prevision/DJMAMax", nullptr, "800"}},
                 nullptr,
                 {"« OutilECAS/Selection/Prevision/DJMAMin » la valeur 900",
                  "« OutilECAS/Selection/Prevision/DJMAMax » (800)"}},
        DoorCase{"OutilECAS Prevision DJMAMin at DJMAMax", Door::ProjectFile,
                 {{"Objectifs/OutilECAS/Selection/Prevision/DJMAMin", nullptr, "800"},
                  {"Objectifs/OutilECAS/Selection/Prevision/DJMAMax", nullptr, "800"}},
                 nullptr, {}},
        // A class's bounds are counts of vehicles a day, never below 0 as its rows hold them.
        DoorCase{"OutilECAS Prevision DJMAMin -1", Door::ProjectFile,
                 {{"Objectifs/OutilECAS/Selection/Prevision/DJMAMin", nullptr, "-1"}}, nullptr,
                 {"OutilECAS/Selection/Prevision/DJMAMin"}},
        DoorCase{"Objectifs DJMAMin -1", Door::ProjectFile, {{"Objectifs/Selection/DJMAMin", nullptr, "-1"}}, nullptr,
                 {"Objectifs/Selection/DJMAMin"}},
        DoorCase{"Objectifs DJMAMax -1", Door::ProjectFile, {{"Objectifs/Selection/DJMAMax", nullptr, "-1"}}, nullptr,
                 {"Objectifs/Selection/DJMAMax"}},
        // The tool's section holds the project's design traffic and life span.
        DoorCase{"OutilECAS missing while the tool is on", Door::ProjectFile,
                 {{"Objectifs/OutilECAS", nullptr, nullptr, true}}, nullptr,
                 {"« Objectifs/OutilECAS » manque", "UtiliserOutilECAS"}},
        // The two directions share the whole traffic, as the window gives them.
        DoorCase{"OutilECAS directions 60 and 50", Door::ProjectFile,
                 {{"Objectifs/OutilECAS/Selection/Repartition/Direction1", "FractDirTrafic", "0.6"}}, nullptr,
                 {"Direction1/@FractDirTrafic", "Direction2/@FractDirTrafic", "100 %"}},
        DoorCase{"OutilECAS directions 60 and 40", Door::ProjectFile,
                 {{"Objectifs/OutilECAS/Selection/Repartition/Direction1", "FractDirTrafic", "0.6"},
                  {"Objectifs/OutilECAS/Selection/Repartition/Direction2", "FractDirTrafic", "0.4"}},
                 nullptr, {},
                 [](frmProject& w) {
                   const Axlon::ECASTool& tool = *Goals(w)->TrafficWindow()->Tool();
                   EXPECT_EQ(tool.Direction(1).FractDirTrafic(), 0.6f);
                   EXPECT_EQ(tool.Direction(2).FractDirTrafic(), 0.4f);
                 }},
        // The objectives the modules take.
        DoorCase{"Objectifs PSIi 5.5", Door::ProjectFile, {{"Objectifs/Selection/PSIi", nullptr, "5.5"}}, nullptr,
                 {"Objectifs/Selection/PSIi", "hors des limites"}},
        DoorCase{"Objectifs PSIf -1", Door::ProjectFile, {{"Objectifs/Selection/PSIf", nullptr, "-1"}}, nullptr,
                 {"Objectifs/Selection/PSIf"}},
        DoorCase{"Objectifs Vitesse 24.9", Door::ProjectFile, {{"Objectifs/Selection/Vitesse", nullptr, "24.9"}},
                 nullptr, {"Objectifs/Selection/Vitesse", "24,9"}},
        DoorCase{"Objectifs Vitesse 100.1", Door::ProjectFile, {{"Objectifs/Selection/Vitesse", nullptr, "100.1"}},
                 nullptr, {"Objectifs/Selection/Vitesse", "100,1"}},
        DoorCase{"Objectifs DJMAMin above DJMAMax", Door::ProjectFile,
                 {{"Objectifs/Selection/DJMAMin", nullptr, "900"}, {"Objectifs/Selection/DJMAMax", nullptr, "800"}},
                 nullptr,
                 {"« Objectifs/Selection/DJMAMin » la valeur 900", "« Objectifs/Selection/DJMAMax » (800)",
                  "ne peut dépasser"}},
        DoorCase{"Objectifs hadmis 0", Door::ProjectFile, {{"Objectifs/Selection/hadmis", nullptr, "0"}}, nullptr,
                 {"Objectifs/Selection/hadmis", "hors des limites"}},
        DoorCase{"Objectifs hadmis -0.04", Door::ProjectFile, {{"Objectifs/Selection/hadmis", nullptr, "-0.04"}},
                 nullptr, {"Objectifs/Selection/hadmis"}},
        DoorCase{"Objectifs hadmis 0.04", Door::ProjectFile, {{"Objectifs/Selection/hadmis", nullptr, "0.04"}}, nullptr,
                 {}, [](frmProject& w) { EXPECT_EQ(Widgets(w.ctlProject1).ctlObjectives1->ObjectivesData()->hadmis(), 0.04); }},
        DoorCase{"Objectifs FR 1e30", Door::ProjectFile, {{"Objectifs/Selection/FR", nullptr, "1e30"}}, nullptr,
                 {"Objectifs/Selection/FR", "1E+30"}},
        DoorCase{"Objectifs So 1e30", Door::ProjectFile, {{"Objectifs/Selection/So", nullptr, "1e30"}}, nullptr,
                 {"Objectifs/Selection/So", "1E+30"}},
        // The reliability, as the AASHTO box shows it (50 to 99.9 %): beyond, the design
        // would compute as if it were 50 %.
        DoorCase{"Objectifs R 0.99999", Door::ProjectFile, {{"Objectifs/Selection/R", nullptr, "0.99999"}}, nullptr,
                 {"Objectifs/Selection/R", "0,99999", "0,999"}},
        DoorCase{"Objectifs R 0.4999", Door::ProjectFile, {{"Objectifs/Selection/R", nullptr, "0.4999"}}, nullptr,
                 {"Objectifs/Selection/R", "0,4999"}},
        DoorCase{"Objectifs R 0.999", Door::ProjectFile,
                 {{"Objectifs/Selection/R", nullptr, "0.999"}, {"AASHTO1993/R", nullptr, "0.999"}}, nullptr, {},
                 [](frmProject& w) {
                   EXPECT_EQ(Widgets(w.ctlProject1).ctlObjectives1->ObjectivesData()->R(), 0.999f);
                   EXPECT_EQ(Aashto(w)->Design()->R(), static_cast<double>(0.999f));
                 }},
        DoorCase{"Objectifs Vitesse 200", Door::ProjectFile, {{"Objectifs/Selection/Vitesse", nullptr, "200"}}, nullptr,
                 {"Objectifs/Selection/Vitesse", "200"}},
        DoorCase{"Objectifs DureeVie 0", Door::ProjectFile, WithTypedTraffic({"Objectifs/Selection/DureeVie", nullptr, "0"}),
                 nullptr, {"Objectifs/Selection/DureeVie", "hors des limites permises (1 à 100)"}},
        DoorCase{"Objectifs DureeVie 101", Door::ProjectFile,
                 WithTypedTraffic({"Objectifs/Selection/DureeVie", nullptr, "101"}), nullptr,
                 {"Objectifs/Selection/DureeVie"}},
        DoorCase{"Objectifs DureeVie 100", Door::ProjectFile,
                 WithTypedTraffic({"Objectifs/Selection/DureeVie", nullptr, "100"}), nullptr, {},
                 [](frmProject& w) { EXPECT_EQ(Widgets(w.ctlProject1).ctlObjectives1->ObjectivesData()->LifeSpan(), 100.0f); }},
        // The admissible heave typed in the frost panel's box.
        DoorCase{"hadmis 0", Door::Typed, {}, "0", {"ramenée au minimum"},
                 [](frmProject& w) { EXPECT_EQ(Frost(w)->hadmis(), 0.001); }},
        DoorCase{"hadmis 0,0412345678", Door::Typed, {}, "0,0412345678", {},
                 [](frmProject& w) { EXPECT_EQ(Frost(w)->hadmis(), 0.041234568); }}),
    [](const ::testing::TestParamInfo<DoorCase>& info) {
      return test_support::CaseName(std::string(DoorName(info.param.door)) + " " + info.param.value);
    });
// clang-format on

}  // namespace
