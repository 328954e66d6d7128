/*
 * Builds a worked road project inside the object's own folder dir_, where the settings file, user
 * data and installed reference database live. A project file with the fixed layers is written from
 * that database and opened in a new frmProject. Helpers then drive the program's panels as a user
 * would: choosing combo lines through their popups, typing into number boxes, clicking buttons,
 * picking a station on the climate map, and writing an hourly climate file. Every window opened
 * gets the next project number. The destructor destroys the window before clearing the global
 * paths.
 */
#include "support/worked_project.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "clivane/climate_data.h"
#include "controls/image_map.h"
#include "controls/scroll_map.h"
#include "controls/twips.h"
#include "controls/up_down_num_box.h"
#include "core/storage/globals.h"
#include "panels/climate/frm_map.h"
#include "panels/objectives/frm_ecas.h"
#include "report/report_renderer.h"
#include "support/file_bytes.h"
#include "support/screens.h"

namespace test_support {

WorkedProject::WorkedProject(std::initializer_list<std::int16_t> modules) {
  // Kept so that the destructor can put the previous settings path back.
  previousSettings_ = SettingsFilePath();
  setSettingsFilePath(dir_.filePath(QStringLiteral("ROULIERE2.ini")));
  setUserDataFolder(dir_.path());
  setProgramFolder(QStringLiteral(ROULIERE_BINARY_DIR "/data"));
  // The user database is installed under the folder just set. WriteProjectFile then reads the
  // layers' materials from it.
  EXPECT_TRUE(core::InstallUserDatabase(core::DeliveredDatabasePath(), core::UserDatabasePath()))
      << "the delivered reference database is built with the data";

  const QString file = dir_.filePath(QStringLiteral("Projet-type.rou"));
  WriteProjectFile(file);
  // When the file does not open, Open has already failed an expectation, and no module is switched
  // on.
  if (!Open(file)) return;
  for (const std::int16_t module : modules) window_->SetModuleActivation(module, true);
}

QString WorkedProject::TypicalSection(const QString& name) {
  return QStringLiteral(ROULIERE_BINARY_DIR "/data/CoupesTypes/") + name + QStringLiteral(".rou");
}

bool WorkedProject::OpenFile(const QString& file) {
  // The old window goes before the new one is made, so only one project window lives at a time.
  window_.reset();
  return Open(file);
}

bool WorkedProject::StartNewProject() {
  window_.reset();
  window_ = std::make_unique<frmProject>();
  window_->setProjectId(++windowNumber_);
  window_->resize(1200, 800);
  window_->show();
  const bool started = window_->NewProject();
  EXPECT_TRUE(started) << "no new project";
  return started;
}

WorkedProject::~WorkedProject() {
  window_.reset();
  // When the kept path was the default one, an empty path is set rather than the default path
  // itself.
  setSettingsFilePath(previousSettings_ == DefaultSettingsFilePath() ? QString() : previousSettings_);
  setUserDataFolder(QString());
  setProgramFolder(QString());
}

bool WorkedProject::CloseWindow() {
  // With no window, or with a window that refuses to close, the window is kept and false is
  // returned.
  if (!window_ || !window_->close()) return false;
  window_.reset();
  return true;
}

void WorkedProject::SaveCloseAndReopen() {
  // ASSERT_* returns only from this helper, not from the test. Later steps are skipped here, but
  // the test itself goes on.
  ASSERT_TRUE(window_->FileSave()) << "the worked project was not saved";
  ASSERT_FALSE(window_->ctlProject1->IsDirty()) << "saved, the project is still modified";
  // The file name is read while the window still exists.
  const QString file = window_->FileName();
  ASSERT_TRUE(window_->close()) << "the saved project's window did not close";
  window_.reset();
  // Open reports a failed load through its own expectation.
  Open(file);
}

QByteArray WorkedProject::FillAndSave() const {
  // Objectives, then traffic, then climate are filled before the save. The returned bytes are the
  // file exactly as saved.
  ChooseObjectives();
  CountTraffic();
  LoadQuebec();
  EXPECT_TRUE(window_->FileSave()) << "the worked project was not saved";
  return Bytes(window_->FileName());
}

QString WorkedProject::PrintPdf(const QString& name) const {
  const QString pdf = ScreensFolder() + QLatin1Char('/') + name + QStringLiteral(".pdf");
  EXPECT_TRUE(window_->FilePrint()) << "the report database was not filled";
  // The report content is looked up by the window's title.
  const std::optional<report::ReportContent> content = report::LoadReport(window_->windowTitle());
  EXPECT_TRUE(content) << "the report was not laid over the report database";
  if (content) {
    // A result below 1 counts as a failed export.
    EXPECT_GE(report::ExportReportPdf(*content, pdf), 1) << pdf.toStdString();
  }
  return pdf;
}

ctlObjectives* WorkedProject::ObjectivesCtl() const {
  // dynamic_cast gives null when the ObjectivesPanel found by name is not a ctlObjectives. The
  // expectation reports that, and callers return early.
  auto* panel = dynamic_cast<ctlObjectives*>(Widgets(Editor()).ctlObjectives1);
  EXPECT_NE(panel, nullptr) << "the objectives panel is not the program's own";
  return panel;
}

ctlClimate* WorkedProject::ClimateCtl() const {
  auto* panel = dynamic_cast<ctlClimate*>(Widgets(Editor()).ctlClimate1);
  EXPECT_NE(panel, nullptr) << "the climate panel is not the program's own";
  return panel;
}

void WorkedProject::ChooseObjectives() const {
  ctlObjectives* panel = ObjectivesCtl();
  if (panel == nullptr) return;
  Choose(panel->cboRoadType, kRoadType);
  Choose(panel->cboTraficClass, kTraficClass);
  // The objectives' data, and not only the box, must hold the chosen traffic class.
  EXPECT_EQ(panel->ObjectivesData()->TraficClass(), QStringLiteral("eq2000to5000"));
}

void WorkedProject::CountTraffic() const {
  ctlObjectives* panel = ObjectivesCtl();
  if (panel == nullptr) return;
  // The traffic window is read only after chkECAS is ticked, and it must exist by then.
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
  // OK must hide the window and leave a design traffic computed.
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(w->GetECAS()) << "the traffic window computed no design traffic";
}

QString WorkedProject::QuebecClimateFile() { return QStringLiteral(ROULIERE_BINARY_DIR "/data/Stations/Québec.clm"); }

void WorkedProject::PickQuebecOnMap() const {
  ctlClimate* panel = ClimateCtl();
  if (panel == nullptr) return;
  QTest::mouseClick(panel->cmdBrowse, Qt::LeftButton);
  // Browse opens the station map, which the panel then hands out through MapDialog.
  frmMap* map = panel->MapDialog();
  ASSERT_NE(map, nullptr) << "the station map did not open";
  ASSERT_TRUE(map->isVisible());
  const controls::MapArea* quebec = nullptr;
  // The last hotspot with that id is kept. Its first two coordinates are used as its pixel centre.
  for (const controls::MapArea& area : map->mapStations->imageMap()->Hotspots())
    if (area.id == QStringLiteral("Québec")) quebec = &area;
  ASSERT_NE(quebec, nullptr) << "no station Québec on the map";
  const QPoint centre(static_cast<int>(quebec->coords[0]), static_cast<int>(quebec->coords[1]));
  // Converts pixels to twips for MoveFrame, minus 150 pixels and clamped at 0, so the frame starts
  // above and left of the station. For example, a centre at x 400 gives 250 pixels' worth of
  // twips, and x 100 gives 0.
  const auto twips = [](int pixels) {
    return static_cast<std::int32_t>(std::max(0, pixels - 150) * controls::kTwipsPerPixel);
  };
  map->mapStations->MoveFrame(twips(centre.x()), twips(centre.y()));
  // The click is given in the image map's own coordinates, at the hotspot's centre.
  QTest::mouseClick(map->mapStations->imageMap(), Qt::LeftButton, Qt::NoModifier, centre);
  QTest::mouseClick(map->cmdOK, Qt::LeftButton);
  // After OK, the panel must hold Québec's file and have loaded it.
  ExpectQuebec(*panel);
}

bool WorkedProject::ImportHourlyWinter(int intervals, HourlyClimate climate) const {
  ctlClimate* panel = ClimateCtl();
  if (panel == nullptr) return false;
  // One file per interval count, so imports of different lengths never overwrite each other.
  const QString path = dir_.filePath(QStringLiteral("Horaire-%1.clm").arg(intervals));
  QByteArray text = QStringLiteral("[Climat]\nIGn=1153.3\nTma=4.0\nLatitude=46.8\nLongitude=71.4\nZoneBB=Sud\n"
                                   "TBB=20.5\n\n[%1]\nDateDebut=2000-10-15\n>Table: Températures\n>Heures\tTa\n")
                        .arg(kHourlyWinter)
                        .toUtf8();
  const double twoPi = 2.0 * std::numbers::pi;
  for (int h = 0; h < intervals; ++h) {
    // A yearly cosine around the mean plus a daily swing of ±4 with a 24-interval period. At h =
    // 2208 the cosine is 1 and sin(2π·92) is 0, so a cold record reads 4 − 16 = −12.0 and a mild
    // one 12 − 6 = 6.0. At h = 0 the cosine is near 0, so both start near their mean.
    const double mean = climate == kMild ? 12.0 : 4.0;
    const double amplitude = climate == kMild ? 6.0 : 16.0;
    const double ta = mean - amplitude * std::cos(twoPi * (h - 2208) / 8760.0) + 4.0 * std::sin(twoPi * h / 24.0);
    // Each row has two tab-separated columns, as in the table header: 1, then the temperature to
    // one decimal.
    text += "1\t" + QByteArray::number(ta, 'f', 1) + '\n';
  }
  text += '\n';
  QFile file(path);
  // A failed write is only expected, not asserted. The import below is still tried and is checked
  // by its interval count.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size()) << path.toStdString();
  file.close();
  panel->setFileAdress(path);
  // Pointing the panel at the file and then choosing kHourlyWinter in cboOptTa must give a record
  // with exactly `intervals` entries.
  Choose(panel->cboOptTa, kHourlyWinter);
  const std::shared_ptr<const Clivane::ClimateData> record = panel->CLMData();
  EXPECT_TRUE(record && record->NbIntervals() == intervals) << "the hourly winter was not imported";
  return record && record->NbIntervals() == intervals;
}

void WorkedProject::LoadQuebec() const {
  ctlClimate* panel = ClimateCtl();
  if (panel == nullptr) return;
  // Setting the file address alone must load the climate. ExpectQuebec checks the panel's file and
  // that the climate is loaded.
  panel->setFileAdress(QuebecClimateFile());
  ExpectQuebec(*panel);
}

bool WorkedProject::Open(const QString& file) {
  window_ = std::make_unique<frmProject>();
  window_->setProjectId(++windowNumber_);
  window_->resize(1200, 800);
  window_->show();
  const bool opened = window_->FileLoad(file);
  // When the project reports a load error, its description is added to the failure message.
  EXPECT_TRUE(opened) << "the worked project does not open"
                      << (window_->ctlProject1->LoadError()
                              ? ": " + window_->ctlProject1->LoadError()->Description()
                              : std::string());
  return opened;
}

void WorkedProject::ExpectQuebec(const ctlClimate& panel) {
  EXPECT_EQ(panel.FileAdress(), QuebecClimateFile());
  EXPECT_TRUE(panel.ClimateLoaded()) << "Québec's climate did not load";
}

void WorkedProject::Type(NumBox* box, const QString& text) {
  // Typing goes through the line edit as keystrokes. Focus comes first, and events are processed
  // so that it takes effect. Select-all makes the text replace the old value, Return commits it,
  // and events run again for the box's reactions.
  QLineEdit* t = box->TextBox();
  t->setFocus();
  QApplication::processEvents();
  t->selectAll();
  QTest::keyClicks(t, text);
  QTest::keyClick(t, Qt::Key_Return);
  QApplication::processEvents();
}

void WorkedProject::Click(QAbstractButton* button) {
  // Radio buttons and check boxes react only to clicks on their indicator or text. A point 6
  // pixels from the left at mid-height lands there, while a centre click can fall outside that
  // area on a wide button.
  if (qobject_cast<QRadioButton*>(button) != nullptr || qobject_cast<QCheckBox*>(button) != nullptr)
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  else
    QTest::mouseClick(button, Qt::LeftButton);
}

void WorkedProject::Choose(QComboBox* combo, const QString& text) {
  const int target = combo->findText(text);
  ASSERT_GE(target, 0) << text.toStdString();
  ASSERT_TRUE(combo->isEnabled()) << text.toStdString();
  // The popup is opened and Return is pressed on the wanted line, as a user would do, so the combo
  // reacts as to a choice and not only to a changed index.
  combo->showPopup();
  QAbstractItemView* list = combo->view();
  list->setCurrentIndex(combo->model()->index(target, combo->modelColumn()));
  QTest::keyClick(list, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(combo->currentIndex(), target) << text.toStdString();
}

QString WorkedProject::MaterialName(const frmProject& window, const QString& key) {
  // The display name is read from Materiaux by its key. A missing or duplicated key fails the
  // expectation and gives an empty name.
  const core::RowSet m =
      core::SelectRows(window.Connection(), QStringLiteral("Materiaux"), QStringLiteral("Cle"), key);
  EXPECT_EQ(m.RowCount(), 1) << key.toStdString();
  return m.RowCount() == 1 ? m.Value(0, QStringLiteral("Materiau")).toString() : QString();
}

void WorkedProject::ChooseMaterial(const frmProject& window, int row, const QString& key) {
  const QString name = MaterialName(window, key);
  // The row widgets are indexed from 1, with the same numbering as the editor's rows.
  QComboBox* list = Widgets(window.ctlProject1).cboMaterial[static_cast<std::size_t>(row)];
  ASSERT_TRUE(list->isVisible()) << "row " << row << " is closed";
  list->showPopup();
  // Exact matching keeps a name that begins another name from being taken for it.
  const int line = list->findText(name, Qt::MatchExactly);
  ASSERT_GE(line, 0) << name.toStdString() << " is not offered on row " << row;
  list->view()->setCurrentIndex(list->model()->index(line, 0));
  QTest::keyClick(list->view(), Qt::Key_Return);
  QApplication::processEvents();
}

void WorkedProject::WriteProjectFile(const QString& path) const {
  // The user database is opened only to copy each layer's material values into the file.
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
    // A material missing from the database is skipped, but it has already taken its number. This
    // keeps each later layer's CH number matching its position in kLayers.
    if (m.RowCount() != 1) continue;
    const auto v = [&m](const char* column) { return m.Value(0, QLatin1String(column)).toString(); };
    materials += QStringLiteral(" CH%1=\"%2\"").arg(i).arg(key);
    rows += QStringLiteral("<z:row Cle=\"%1\"/>").arg(key);
    // Each layer carries its thickness from kLayers and its other values from the material's
    // database row, with CostFactor 1 and LayerCost 0.
    couches += QStringLiteral("<CH%1 Key=\"%1\" Materiau=\"%2\" H=\"%3\" HMin=\"%4\" HMax=\"%5\" MVsec=\"%6\" "
                              "FrEau=\"%7\" Poisson=\"%8\" CostPerUnit=\"%9\" CostUnits=\"%10\" CostFactor=\"1\" "
                              "LayerCost=\"0\"/>")
                   .arg(i)
                   .arg(key)
                   .arg(static_cast<double>(layer.H))
                   .arg(v("HMin"), v("HMax"), v("MVsecInitial"), v("FrEauInitial"), v("Poisson"),
                        v("CoutUnitaire"), v("UnitesCout"));
  }
  // Closed before the file is written, once every value has been copied into strings.
  core::CloseDatabase(conn);
  // The document names the user database, HTML-escaped for the attribute. It lists the material
  // keys both as CHn attributes and as rowset rows, and holds the layers under Couches.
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
  // QFile flushes and closes when f goes out of scope.
  f.write(text.toUtf8());
}

// Reads the checked-in project file and replaces every occurrence of its placeholders with the
// user database path, the program data folder and a fixed creation stamp.
QByteArray WorkedProjectFile() {
  QByteArray bytes = Bytes(QStringLiteral(ROULIERE_SOURCE_DIR "/tests/app/shell/data/projet-type.rou"));
  bytes.replace("$BD", core::UserDatabasePath().toHtmlEscaped().toUtf8());
  bytes.replace("$DONNEES", QByteArrayLiteral(ROULIERE_BINARY_DIR "/data"));
  bytes.replace("$DATE", "2026-12-16T05:18:46");
  return bytes;
}

}  // namespace test_support
