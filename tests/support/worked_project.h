#pragma once
// The worked project of the panels' tests: a project window on a copy of the delivered
// reference database, holding a flexible pavement of five layers on a silty-sand subgrade.
//
//   row  material   H (mm)
//   1    ESG-14       50    surface course
//   2    GB-20        70    asphalt base
//   3    MG-20       250    granular base
//   4    MG-112      450    subbase
//   5    SABLE-SF    300    frost-protection sand
//   8    SOL-SM     1000    subgrade (its initial thickness)
//
// Every other layer value is the material's own (dry density, water content, Poisson's
// ratio, unit cost and limits); the project is opened from a project file written here,
// as a user would open it, so it goes through the program's own loading. The modules
// named (AASHTO and the frost simulation by default, kEveryModule for all three) are then
// switched on, the AASHTO tab current. The panels are whatever the panel factory makes:
// the program's own unless the test installs others.
//
// The rest of the worked project is entered as a user enters it, on the program's own
// panels, by the test's choice:
//   ChooseObjectives()  "Route nationale", then the class "entre 2000 et 5000", in the
//                       objectives panel's lists (design life 25 years);
//   CountTraffic()      the tool-mode variant: the traffic tool switched on and, in its
//                       window, 3500 AADT counted in 2024 for a project in 2026, 2 %
//                       growth, 12 % heavy vehicles of rural traffic, two lanes each way;
//   PickQuebecOnMap()   "Parcourir" of the climate panel, a click on Québec's station on
//                       the map, OK;
//   LoadQuebec()        the same climate file handed straight to the panel, as OK does:
//                       faster, where the map is not what the test is about;
//   ImportHourlyWinter(n) a climate file of n hourly air temperatures written in the
//                       fixture's folder, opened in the climate panel and its winter
//                       chosen in the list of sources: a measured hourly winter (or,
//                       kMild, a series that never freezes).
// SaveCloseAndReopen() then saves the project, closes its window and opens the file in a
// new window, as a user checks that a project comes back as it was.
// Québec's climate file holds no measured winter of its own; its normals table
// "DJG Normales 1971-2000" is what the tests use as Québec's real winter.
//
// The settings file, the user data folder (the working reference database and the report
// database) and the program folder (the build's data: the report template, the station
// map and climate files) are the fixture's own for its lifetime and restored afterwards.
// Messages and beeps go through whatever handlers the test installed; a project that does
// not open, or a step that does not reach the panel, fails the test with the reason.
// The notices' blinks (a rutting-resistant surfacing, the traffic window's norm and
// traffic out of its class) never tick by themselves while the fixture lives: their first
// tick beeps, and on a busy machine it would fall among the beeps a test counts. A test
// of the blinks fires them (support/timers.h).
//
// OpenFile(path) opens another project in the fixture's place instead, a delivered
// typical section (TypicalSection("Autoroute")) for example.
//
//   test_support::WorkedProject worked(test_support::WorkedProject::kEveryModule);
//   worked.ChooseObjectives();
//   worked.CountTraffic();      // the tool-mode variant
//   worked.PickQuebecOnMap();   // or LoadQuebec()
//   ctlProject* editor = worked.Editor();
//   ... drive Widgets(editor).ctlAASHTOui1 ...
//   const QString pdf = worked.PrintPdf("rapport-exemple");   // build/screens/rapport-exemple.pdf

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <optional>

#include "clivane/climate_data.h"
#include "core/storage/database.h"
#include "core/storage/globals.h"
#include "core/storage/working_tables.h"
#include "controls/image_map.h"
#include "controls/num_box.h"
#include "controls/scroll_map.h"
#include "controls/twips.h"
#include "controls/up_down_num_box.h"
#include "panels/climate/ctl_climate.h"
#include "panels/climate/frm_map.h"
#include "panels/objectives/ctl_objectives.h"
#include "panels/objectives/frm_ecas.h"
#include "project/ctl_project.h"
#include "shell/frm_project.h"
#include "report/report_renderer.h"
#include "support/file_bytes.h"
#include "support/project_widgets.h"
#include "support/screens.h"
#include "support/timers.h"

namespace test_support {

class WorkedProject {
 public:
  struct Layer {
    const char* material;
    float H;
  };
  /// The structure, top layer first, the subgrade last.
  static constexpr Layer kLayers[] = {{"ESG-14", 50.0f},   {"GB-20", 70.0f},    {"MG-20", 250.0f},
                                      {"MG-112", 450.0f},  {"SABLE-SF", 300.0f}, {"SOL-SM", 1000.0f}};
  /// The three switchable modules; the AASHTO tab, switched on last, is current.
  static constexpr std::initializer_list<std::int16_t> kEveryModule = {kModuleGelVRX, kModuleSSR, kModuleAASHTO};
  /// The objectives the worked project chooses.
  inline static const QString kRoadType = QStringLiteral("Route nationale");
  inline static const QString kTraficClass = QStringLiteral("entre 2000 et 5000");

  explicit WorkedProject(std::initializer_list<std::int16_t> modules = {kModuleSSR, kModuleAASHTO}) {
    previousSettings_ = SettingsFilePath();
    setSettingsFilePath(dir_.filePath(QStringLiteral("ROULIERE2.ini")));
    setUserDataFolder(dir_.path());
    setProgramFolder(QStringLiteral(ROULIERE_BINARY_DIR "/data"));
    EXPECT_TRUE(core::InstallUserDatabase(core::DeliveredDatabasePath(), core::UserDatabasePath()))
        << "the delivered reference database is built with the data";

    const QString file = dir_.filePath(QStringLiteral("Projet-type.rou"));
    WriteProjectFile(file);
    if (!Open(file)) return;
    for (const std::int16_t module : modules) window_->SetModuleActivation(module, true);
  }

  /// A typical section delivered with the program, by its name ("Route régionale").
  static QString TypicalSection(const QString& name) {
    return QStringLiteral(ROULIERE_BINARY_DIR "/data/CoupesTypes/") + name + QStringLiteral(".rou");
  }

  /// Closes the project window and opens `file` in a new one (the next window number),
  /// as the user opens a file; Window() gives it from then on. Fails the test, and gives
  /// false, when it does not open.
  bool OpenFile(const QString& file) {
    window_.reset();
    return Open(file);
  }

  /// Closes the project window and starts a new project in a new one (the next window
  /// number), as File > Nouveau starts it on the user's working reference database, with
  /// no module switched on; Window() gives it from then on. Fails the test, and gives
  /// false, when it does not start.
  bool StartNewProject() {
    window_.reset();
    window_ = std::make_unique<frmProject>();
    window_->setProjectId(++windowNumber_);
    window_->resize(1200, 800);
    window_->show();
    const bool started = window_->NewProject();
    EXPECT_TRUE(started) << "no new project";
    return started;
  }

  ~WorkedProject() {
    window_.reset();
    setSettingsFilePath(previousSettings_ == DefaultSettingsFilePath() ? QString() : previousSettings_);
    setUserDataFolder(QString());
    setProgramFolder(QString());
  }

  WorkedProject(const WorkedProject&) = delete;
  WorkedProject& operator=(const WorkedProject&) = delete;

  frmProject* Window() const { return window_.get(); }
  /// Closes the project window as the user closes it in the main window, whose document
  /// area then destroys it (the panels' own windows go with it). False, the window kept,
  /// when the window refused to close. Window() and Editor() are gone afterwards.
  bool CloseWindow() {
    if (!window_ || !window_->close()) return false;
    window_.reset();
    return true;
  }
  ctlProject* Editor() const { return window_->ctlProject1; }
  /// The project's connection to its reference database (the user's working copy).
  const core::Connection& Connection() const { return window_->Connection(); }
  /// The fixture's folder (settings, databases, the project file).
  QString Folder() const { return dir_.path(); }

  /// Saves the project to its file, closes its window as the close box does and opens the
  /// file in a new window (the next window number), which Window() gives from then on.
  /// Fails the test when the project is not saved, is still modified once saved, or does
  /// not open again.
  void SaveCloseAndReopen() {
    ASSERT_TRUE(window_->FileSave()) << "the worked project was not saved";
    ASSERT_FALSE(window_->ctlProject1->IsDirty()) << "saved, the project is still modified";
    const QString file = window_->FileName();
    ASSERT_TRUE(window_->close()) << "the saved project's window did not close";
    window_.reset();
    Open(file);
  }

  /// The whole worked project: its objectives chosen, its traffic counted and Québec's
  /// climate loaded, then saved; the bytes of its file, which suites that edit the file
  /// case by case start from. Fails the test when it is not saved.
  QByteArray FillAndSave() const {
    ChooseObjectives();
    CountTraffic();
    LoadQuebec();
    EXPECT_TRUE(window_->FileSave()) << "the worked project was not saved";
    return Bytes(window_->FileName());
  }

  /// The project printed as the print command prints it: the report database filled by
  /// the project window, then the delivered template laid over it, exported as
  /// build/screens/NAME.pdf. Returns the file's path; fails the test when nothing was
  /// printed.
  QString PrintPdf(const QString& name) const {
    const QString pdf = ScreensFolder() + QLatin1Char('/') + name + QStringLiteral(".pdf");
    EXPECT_TRUE(window_->FilePrint()) << "the report database was not filled";
    const std::optional<report::ReportContent> content = report::LoadReport(window_->windowTitle());
    EXPECT_TRUE(content) << "the report was not laid over the report database";
    if (content) {
      EXPECT_GE(report::ExportReportPdf(*content, pdf), 1) << pdf.toStdString();
    }
    return pdf;
  }

  /// The program's own panels (nothing, with a failure, when the test installed others).
  ctlObjectives* ObjectivesCtl() const {
    auto* panel = dynamic_cast<ctlObjectives*>(Widgets(Editor()).ctlObjectives1);
    EXPECT_NE(panel, nullptr) << "the objectives panel is not the program's own";
    return panel;
  }
  ctlClimate* ClimateCtl() const {
    auto* panel = dynamic_cast<ctlClimate*>(Widgets(Editor()).ctlClimate1);
    EXPECT_NE(panel, nullptr) << "the climate panel is not the program's own";
    return panel;
  }

  /// "Route nationale", then "entre 2000 et 5000", each picked in its open list.
  void ChooseObjectives() const {
    ctlObjectives* panel = ObjectivesCtl();
    if (panel == nullptr) return;
    Choose(panel->cboRoadType, kRoadType);
    Choose(panel->cboTraficClass, kTraficClass);
    EXPECT_EQ(panel->ObjectivesData()->TraficClass(), QStringLiteral("eq2000to5000"));
  }

  /// The traffic tool: its check box, its button, the count typed into the window, OK.
  /// The objectives come first (the tool needs a road type).
  void CountTraffic() const {
    ctlObjectives* panel = ObjectivesCtl();
    if (panel == nullptr) return;
    Click(panel->chkECAS);
    frmECAS* w = panel->TrafficWindow();
    ASSERT_NE(w, nullptr) << "the traffic tool did not start";
    Click(panel->cmdECAS);
    Type(w->udnCountingYear, QStringLiteral("2024"));
    Type(w->udnProjectYear, QStringLiteral("2026"));
    Type(w->nmbCountingTrafic, QStringLiteral("3500"));
    Type(w->nmbg, QStringLiteral("2"));
    Type(w->nmbFractVL, QStringLiteral("12"));
    Choose(w->cboTraficType, QStringLiteral("Rural"));
    Click(w->optNbLanes[2]);
    Click(w->cmdOK);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->GetECAS()) << "the traffic window computed no design traffic";
  }

  /// Québec's climate file among the delivered stations.
  static QString QuebecClimateFile() { return QStringLiteral(ROULIERE_BINARY_DIR "/data/Stations/Québec.clm"); }

  /// "Parcourir" clicked, the map scrolled to Québec, its station clicked, OK.
  void PickQuebecOnMap() const {
    ctlClimate* panel = ClimateCtl();
    if (panel == nullptr) return;
    QTest::mouseClick(panel->cmdBrowse, Qt::LeftButton);
    frmMap* map = panel->MapDialog();
    ASSERT_NE(map, nullptr) << "the station map did not open";
    ASSERT_TRUE(map->isVisible());
    const controls::MapArea* quebec = nullptr;
    for (const controls::MapArea& area : map->mapStations->imageMap()->Hotspots())
      if (area.id == QStringLiteral("Québec")) quebec = &area;
    ASSERT_NE(quebec, nullptr) << "no station Québec on the map";
    const QPoint centre(static_cast<int>(quebec->coords[0]), static_cast<int>(quebec->coords[1]));
    const auto twips = [](int pixels) {
      return static_cast<std::int32_t>(std::max(0, pixels - 150) * controls::kTwipsPerPixel);
    };
    map->mapStations->MoveFrame(twips(centre.x()), twips(centre.y()));
    QTest::mouseClick(map->mapStations->imageMap(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseClick(map->cmdOK, Qt::LeftButton);
    ExpectQuebec(*panel);
  }

  /// The name of the winter of ImportHourlyWinter's climate file.
  inline static const QString kHourlyWinter = QStringLiteral("HIVER 2000-2001");

  enum HourlyClimate {
    kFreezing,  ///< a yearly wave from 4 °C down to -12 °C in mid-January
    kMild,      ///< a yearly wave from 18 °C down to 6 °C: the frost never comes (the
                ///< frost simulation then makes one output per interval, so that the
                ///< longest series stays within its outputs)
  };

  /// Writes in the fixture's folder a climate file of Québec's indices whose winter
  /// kHourlyWinter, from 15 October, is `intervals` hourly air temperatures (the yearly
  /// wave of `climate` and a daily one of ±4 °C, to one decimal); opens it in the
  /// climate panel and picks that winter in its list of sources. True when the record
  /// then holds the `intervals` intervals.
  bool ImportHourlyWinter(int intervals, HourlyClimate climate = kFreezing) const {
    ctlClimate* panel = ClimateCtl();
    if (panel == nullptr) return false;
    const QString path = dir_.filePath(QStringLiteral("Horaire-%1.clm").arg(intervals));
    QByteArray text = QStringLiteral("[Climat]\nIGn=1153.3\nTma=4.0\nLatitude=46.8\nLongitude=71.4\nZoneBB=Sud\n"
                                     "TBB=20.5\n\n[%1]\nDateDebut=2000-10-15\n>Table: Températures\n>Heures\tTa\n")
                          .arg(kHourlyWinter)
                          .toUtf8();
    const double twoPi = 2.0 * std::numbers::pi;
    for (int h = 0; h < intervals; ++h) {
      const double mean = climate == kMild ? 12.0 : 4.0;
      const double amplitude = climate == kMild ? 6.0 : 16.0;
      const double ta = mean - amplitude * std::cos(twoPi * (h - 2208) / 8760.0) + 4.0 * std::sin(twoPi * h / 24.0);
      text += "1\t" + QByteArray::number(ta, 'f', 1) + '\n';
    }
    text += '\n';
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size()) << path.toStdString();
    file.close();
    panel->setFileAdress(path);
    Choose(panel->cboOptTa, kHourlyWinter);
    const std::shared_ptr<const Clivane::ClimateData> record = panel->CLMData();
    EXPECT_TRUE(record && record->NbIntervals() == intervals) << "the hourly winter was not imported";
    return record && record->NbIntervals() == intervals;
  }

  /// Québec's climate file handed to the panel as OK of the map hands it.
  void LoadQuebec() const {
    ctlClimate* panel = ClimateCtl();
    if (panel == nullptr) return;
    panel->setFileAdress(QuebecClimateFile());
    ExpectQuebec(*panel);
  }

 private:
  bool Open(const QString& file) {
    window_ = std::make_unique<frmProject>();
    window_->setProjectId(++windowNumber_);
    window_->resize(1200, 800);
    window_->show();
    const bool opened = window_->FileLoad(file);
    EXPECT_TRUE(opened) << "the worked project does not open"
                        << (window_->ctlProject1->LoadError()
                                ? ": " + window_->ctlProject1->LoadError()->Description()
                                : std::string());
    return opened;
  }

  static void ExpectQuebec(const ctlClimate& panel) {
    EXPECT_EQ(panel.FileAdress(), QuebecClimateFile());
    EXPECT_TRUE(panel.ClimateLoaded()) << "Québec's climate did not load";
  }

 public:
  // As the user acts, for the steps a test takes beside the fixture's own.

  /// Types `text` over a box's content and presses Enter.
  static void Type(NumBox* box, const QString& text) {
    QLineEdit* t = box->TextBox();
    t->setFocus();
    QApplication::processEvents();
    t->selectAll();
    QTest::keyClicks(t, text);
    QTest::keyClick(t, Qt::Key_Return);
    QApplication::processEvents();
  }
  /// A click in the middle of a push button, on the indicator of an option or a check box.
  static void Click(QAbstractButton* button) {
    if (qobject_cast<QRadioButton*>(button) != nullptr || qobject_cast<QCheckBox*>(button) != nullptr)
      QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    else
      QTest::mouseClick(button, Qt::LeftButton);
  }
  /// Picks `text` in the open list of `combo`, with Enter.
  static void Choose(QComboBox* combo, const QString& text) {
    const int target = combo->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    ASSERT_TRUE(combo->isEnabled()) << text.toStdString();
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    list->setCurrentIndex(combo->model()->index(target, combo->modelColumn()));
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(combo->currentIndex(), target) << text.toStdString();
  }
  /// The name the layer lists show for material `key`.
  QString MaterialName(const QString& key) const { return MaterialName(*window_, key); }
  /// The same in `window`, a project window wherever it is (the fixture's, or one in the
  /// main window).
  static QString MaterialName(const frmProject& window, const QString& key) {
    const core::RowSet m =
        core::SelectRows(window.Connection(), QStringLiteral("Materiaux"), QStringLiteral("Cle"), key);
    EXPECT_EQ(m.RowCount(), 1) << key.toStdString();
    return m.RowCount() == 1 ? m.Value(0, QStringLiteral("Materiau")).toString() : QString();
  }
  /// Picks the material `key` in the list of `row`, as the user picks it. The row may still
  /// refuse it: the caller checks what the list shows.
  void ChooseMaterial(int row, const QString& key) const { ChooseMaterial(*window_, row, key); }
  /// The same in `window`.
  static void ChooseMaterial(const frmProject& window, int row, const QString& key) {
    const QString name = MaterialName(window, key);
    QComboBox* list = Widgets(window.ctlProject1).cboMaterial[static_cast<std::size_t>(row)];
    ASSERT_TRUE(list->isVisible()) << "row " << row << " is closed";
    list->showPopup();
    const int line = list->findText(name, Qt::MatchExactly);
    ASSERT_GE(line, 0) << name.toStdString() << " is not offered on row " << row;
    list->view()->setCurrentIndex(list->model()->index(line, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
    QApplication::processEvents();
  }

 private:
  // The project file: the layers with their materials' own values. The materials travel
  // with their keys only; every other column comes from the database.
  void WriteProjectFile(const QString& path) const {
    core::Connection conn = core::OpenDatabase(core::UserDatabasePath());
    QString materials = QStringLiteral("<Materiaux NbCH=\"6\"");
    QString rows;
    QString couches;
    int i = 0;
    for (const Layer& layer : kLayers) {
      ++i;
      const QString key = QString::fromLatin1(layer.material);
      const core::RowSet m = core::SelectRows(conn, QStringLiteral("Materiaux"), QStringLiteral("Cle"), key);
      EXPECT_EQ(m.RowCount(), 1) << layer.material;
      if (m.RowCount() != 1) continue;
      const auto v = [&m](const char* column) { return m.Value(0, QLatin1String(column)).toString(); };
      materials += QStringLiteral(" CH%1=\"%2\"").arg(i).arg(key);
      rows += QStringLiteral("<z:row Cle=\"%1\"/>").arg(key);
      couches += QStringLiteral("<CH%1 Key=\"%1\" Materiau=\"%2\" H=\"%3\" HMin=\"%4\" HMax=\"%5\" MVsec=\"%6\" "
                                "FrEau=\"%7\" Poisson=\"%8\" CostPerUnit=\"%9\" CostUnits=\"%10\" CostFactor=\"1\" "
                                "LayerCost=\"0\"/>")
                     .arg(i)
                     .arg(key)
                     .arg(static_cast<double>(layer.H))
                     .arg(v("HMin"), v("HMax"), v("MVsecInitial"), v("FrEauInitial"), v("Poisson"),
                          v("CoutUnitaire"), v("UnitesCout"));
    }
    core::CloseDatabase(conn);
    const QString text =
        QStringLiteral(
            "<?xml version=\"1.0\"?>\n<Document Application=\"ROULIERE\" Version=\"2\" FichierVersion=\"1.0\" "
            "AccesBD=\"%1\" DateCreation=\"2007-01-15\">%2><RS><xml "
            "xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
            "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
            "xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\" "
            "content=\"eltOnly\"><s:AttributeType name=\"Cle\"><s:datatype dt:type=\"string\"/></s:AttributeType>"
            "</s:ElementType></s:Schema><rs:data>%3</rs:data></xml></RS></Materiaux><Projet ModuleVisible=\"0\">"
            "<Identification><Segment>Projet type</Segment><Localisation>Route 175, km 12 à 14</Localisation>"
            "<Responsable>Ingénieur</Responsable><AutreInfo/></Identification><Couches>%4</Couches></Projet>"
            "</Document>\n")
            .arg(core::UserDatabasePath().toHtmlEscaped(), materials, rows, couches);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
  }

  HeldNoticeBlinks blinks_;
  QTemporaryDir dir_;
  QString previousSettings_;
  std::unique_ptr<frmProject> window_;
  std::int32_t windowNumber_ = 0;
};

/// The worked project as the program saves it with every module (the suite's kept copy,
/// tests/app/shell/data/projet-type.rou), ready to open: its placeholders (the user's
/// library, the data folder, the date) filled. For a fixture's lifetime, whose library it
/// names.
inline QByteArray WorkedProjectFile() {
  QByteArray bytes = Bytes(QStringLiteral(ROULIERE_SOURCE_DIR "/tests/app/shell/data/projet-type.rou"));
  bytes.replace("$BD", core::UserDatabasePath().toHtmlEscaped().toUtf8());
  bytes.replace("$DONNEES", QByteArrayLiteral(ROULIERE_BINARY_DIR "/data"));
  bytes.replace("$DATE", "2026-12-16T05:18:46");
  return bytes;
}

}  // namespace test_support
