// The station map dialog driven as a user would: a click on a station of the delivered
// map, OK and its owner, activation, the calibration, the display options, the framing,
// the placement and the provider link, on a settings file of its own.

#include "panels/climate/frm_map.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>

#include "app/shell/settings_fixture.h"
#include "clivane/climate_data.h"
#include "controls/image_map.h"
#include "controls/scroll_map.h"
#include "core/storage/globals.h"
#include "core/storage/profile_file.h"
#include "core/storage/settings.h"
#include "core/startup/startup.h"
#include "core/storage/user_messages.h"
#include "support/c_locale_user.h"
#include "support/qt_print.h"
#include "support/scripted_files.h"
#include "core/platform/web_links.h"
#include "support/screens.h"

namespace {

// Folder of the delivered station data under the build tree: `Station()` builds `.clm` paths in
// it, and the default map picture is expected there (see the `CarteFichierImage` check after
// unload).
const QString kStations = QStringLiteral(ROULIERE_BINARY_DIR "/data/Stations");
// Section that `Setting()` reads and that the tests write with `WriteIni`.
const QString kSection = QString::fromLatin1(kSecInterfaceStationMeteo);

// Records, in order, every path the dialog hands through `setFileAdress`, so an empty `received`
// means nothing was handed. `FileAdress` returns the last path handed, or `file` as a test sets
// it.
class TestOwner : public MapOwner {
 public:
  QString FileAdress() const override { return file; }
  void setFileAdress(const QString& path) override {
    received << path;
    file = path;
  }
  QString file;
  QStringList received;
};

using test_support::ScriptedFiles;

// Gives each test its own settings file. It points the program folder at the build tree, answers
// every message with Ok and keeps it in `messages_`, and scripts the file dialogs through
// `files_`. It records link targets in `opened_` instead of opening them. `TearDown` puts each one
// back.
class MapDialog : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    // Kept so `TearDown` can put it back for the tests that follow.
    savedProgramFolder_ = ProgramFolder();
    setProgramFolder(LocateProgramData(QStringLiteral(ROULIERE_BINARY_DIR "/bin")));
    // Messages are collected and answered Ok at once, so no test blocks on a box and each can
    // count what it got.
    previousHandler_ = setMessageHandler([this](const MessageRequest& r) {
      messages_.push_back(r);
      return MsgResult::Ok;
    });
    // Each browse takes the next entry of `files_.answers` and leaves its request in
    // `files_.asked`, as the tests below read them.
    setSharedFileDialog(&files_);
    // Link targets are recorded and reported as opened; no browser starts.
    previousOpener_ = setHyperlinkOpener([this](const QString& target) {
      opened_ << target;
      return true;
    });
  }
  void TearDown() override {
    // The dialog writes its settings when it goes: into this test's file.
    dlg_.reset();
    setHyperlinkOpener(previousOpener_);
    setSharedFileDialog(nullptr);
    setMessageHandler(previousHandler_);
    setProgramFolder(savedProgramFolder_);
    // Cases set the default locale themselves, so it goes back to C for the next test.
    QLocale::setDefault(QLocale::c());
    // Last, after the dialog has written into this test's settings file.
    SettingsFixture::TearDown();
  }

  /// The dialog opened by its owner, which names its climate file first (none: "").
  frmMap& Open(const QString& file = QString()) {
    // Replacing `dlg_` destroys any earlier dialog, which then writes its settings into the
    // current file.
    dlg_ = std::make_unique<frmMap>();
    // Owner first, then its file, then show: the order an owner opens it in, so the dialog opens
    // on that file.
    dlg_->setOwner(&owner_);
    dlg_->setFileAdress(file);
    dlg_->show();
    return *dlg_;
  }
  /// The picture pixel in the middle of the part of the map in view.
  static QPointF ViewCentre(const frmMap& dlg) {
    // Scroll values are in map units; dividing by `controls::kTwipsPerPixel` gives the picture
    // pixel at the view's top-left corner.
    const controls::ScrollMap* map = dlg.mapStations;
    QSize view = dlg.mapHost->contentsRect().size();
    // Bars that show take room from the view. For example, a host 400 px wide with a 17 px
    // vertical bar leaves 383 px, so the centre lies 191.5 px right of the scroll position.
    if (map->verticalBar()->isVisible()) view.rwidth() -= map->verticalBar()->width();
    if (map->horizontalBar()->isVisible()) view.rheight() -= map->horizontalBar()->height();
    return QPointF(map->HScrollValue() / controls::kTwipsPerPixel + view.width() / 2.0,
                   map->VScrollValue() / controls::kTwipsPerPixel + view.height() / 2.0);
  }
  /// The nearest point to `p` that can lie in the middle of the view, picture pixels: a
  /// station near the map's edge cannot.
  static QPointF Centrable(const frmMap& dlg, QPointF p) {
    // The maximum scroll is the picture size less the view, so subtracting it back gives the view
    // size in picture pixels.
    const QSize picture = dlg.mapStations->imageMap()->size();
    const QPointF view(picture.width() - dlg.mapStations->horizontalBar()->maximum() / controls::kTwipsPerPixel,
                       picture.height() - dlg.mapStations->verticalBar()->maximum() / controls::kTwipsPerPixel);
    // The centre can only range from half a view in from one edge to half a view in from the
    // other. With a picture 1376 px wide and a view 500 px wide, x is held in [250, 1126], so a
    // station at x = 40 is expected at 250.
    return QPointF(std::clamp(p.x(), view.x() / 2.0, picture.width() - view.x() / 2.0),
                   std::clamp(p.y(), view.y() / 2.0, picture.height() - view.y() / 2.0));
  }
  /// The middle of a station's area, in picture pixels.
  static QPointF AreaCentre(const frmMap& dlg, const QString& id) {
    // First area with that id; the middle of its outline's bounding box.
    for (const controls::MapArea& area : dlg.mapStations->imageMap()->Hotspots())
      if (area.id == id) return area.Outline().boundingRect().center();
    // The test goes on with (0, 0) after the failure is recorded.
    ADD_FAILURE() << "no area " << id.toStdString();
    return {};
  }
  static void Activate(frmMap& dlg) {
    // A WindowActivate sent straight to the dialog, so its activation handling runs whether or not
    // the platform gives the window focus.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&dlg, &activate);
  }
  /// A user's click on the centre of the station's area.
  static void ClickStation(frmMap& dlg, const QString& id) {
    for (const controls::MapArea& area : dlg.mapStations->imageMap()->Hotspots()) {
      if (area.id != id) continue;
      // Clicks at the point given by the area's first two coordinates, cut to whole pixels, in the
      // map widget's own coordinates.
      QTest::mouseClick(dlg.mapStations->imageMap(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(static_cast<int>(area.coords[0]), static_cast<int>(area.coords[1])));
      return;
    }
    ADD_FAILURE() << "no area " << id.toStdString();
  }
  /// A click on a check box's indicator (its centre may lie beyond its caption).
  static void Tick(QCheckBox* box) {
    // A fixed 6 px from the left reaches the indicator whatever the caption's width.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
  }
  static QString Station(const char* name) { return kStations + QLatin1Char('/') + QString::fromUtf8(name); }
  QString Setting(const char* key) const { return ReadIniString(ini_, kSection, QString::fromLatin1(key), "<none>"); }
  /// The position the map reads at a picture pixel, as its tooltip shows it.
  static QString PositionAt(frmMap& dlg, float x, float y) {
    // Only the position is asked for with the code "1", so the text compared is the position
    // alone, as the calibration cases expect.
    return dlg.mapStations->MapToolTipMessage(QString(), x, y, QStringLiteral("1"));
  }

  // The dialog refers to `owner_` and `files_`, and `TearDown` resets it before they go.
  std::unique_ptr<frmMap> dlg_;
  TestOwner owner_;
  ScriptedFiles files_;
  std::vector<MessageRequest> messages_;
  QStringList opened_;
  QString savedProgramFolder_;
  MessageHandler previousHandler_;
  HyperlinkOpener previousOpener_;
};

TEST_F(MapDialog, QuebecClickedOnTheMapShowsItsValuesAndOkHandsItsFileToTheOwner) {
  struct Case {
    QLocale locale;
    QString zone, position;
  };
  // Only the zone temperature and the position use the locale's decimal mark; every other text is
  // the same in both passes.
  const Case cases[] = {
      {QLocale::c(), "Sud (20.5°C)", "46.8°N, 71.4°O"},
      {QLocale(QLocale::French, QLocale::Canada), "Sud (20,5°C)", "46,8°N, 71,4°O"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    // Set before `Open`, since the dialog formats its texts when it shows them.
    QLocale::setDefault(c.locale);
    // A fresh owner each pass, so `received` holds only this pass's handing.
    owner_ = TestOwner();
    frmMap& dlg = Open();
    ClickStation(dlg, QStringLiteral("Québec"));
    EXPECT_EQ(dlg.txtStation->text(), "Québec");
    EXPECT_EQ(dlg.lblIGN->text(), "IGn");  // the file gives no standard deviation
    // Degree-days show as a whole number with no deviation, because the file gives none.
    EXPECT_EQ(dlg.txtIGN->text(), "1153 °C·jrs ");
    EXPECT_EQ(dlg.txtTMA->text(), "4 °C");
    EXPECT_EQ(dlg.txtZone->text(), c.zone);
    EXPECT_EQ(dlg.lblLocalisation->text(), c.position);
    ASSERT_EQ(dlg.cboWinters->count(), 2);
    EXPECT_EQ(dlg.cboWinters->itemText(0), "Climat");
    EXPECT_EQ(dlg.cboWinters->itemText(1), "DJG Normales 1971-2000");
    EXPECT_EQ(dlg.cboWinters->currentIndex(), 0);

    // OK hands the clicked station's full path once and hides the dialog.
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_EQ(owner_.received, QStringList{Station("Québec.clm")});
    EXPECT_FALSE(dlg.isVisible());
  }
  // Neither locale raised a single message.
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MapDialog, AStationWithAStandardDeviationAndUnknownPositionShowsThemAsGiven) {
  const test_support::CLocaleUser user;  // the zone's temperature shown with a decimal point
  // A map of its own: a copy of the picture with a one-area `.htm` beside it, and a station file
  // named after the area's id in the same folder.
  const QString folder = dir_.path();
  QFile::copy(kStations + QStringLiteral("/Carte stations météo.png"), folder + QStringLiteral("/carte.png"));
  {
    QFile f(folder + QStringLiteral("/carte.htm"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<map><area shape=\"rect\" coords=\"0,0,50,50\" id=\"Nulle part\"></map>");
    QFile s(folder + QStringLiteral("/Nulle part.clm"));
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("[Climat]\nIGn=1234.5\nIG_sigma=210.5\nLongitude=72\nTma=-99\nZoneBB=Nord\nTBB=17.5\n");
  }
  // Only the picture is named; its areas are read from the `.htm` of the same base name beside it.
  WriteIni(("[INTERFACE STATION METEO]\nCarteFichierImage=" + folder + "/carte.png\n").toUtf8());
  frmMap& dlg = Open();
  // (20, 20) lies inside the 0–50 rectangle of the only area.
  QTest::mouseClick(dlg.mapStations->imageMap(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  EXPECT_EQ(dlg.txtStation->text(), "Nulle part");
  EXPECT_EQ(dlg.lblIGN->text(), "IGn         (écart type)");
  // Halves go to the even neighbour: 1234.5 gives 1234, 210.5 gives 210.
  EXPECT_EQ(dlg.txtIGN->text(), "1234 °C·jrs   (210)");
  EXPECT_EQ(dlg.txtTMA->text(), "");
  EXPECT_EQ(dlg.txtZone->text(), "Nord (17.5°C)");
  EXPECT_EQ(dlg.lblLocalisation->text(), "??, 72°O");
}

TEST_F(MapDialog, OkHandsOnlyAPickedStationThatIsNotTheOwnersOwn) {
  const QString quebec = Station("Québec.clm");
  const QString montreal = Station("Montréal.clm");
  struct Case {
    const char* what;
    QString ownerFile;
    const char* click;  // station clicked, or none
    bool reactivate;    // the user visits another window and comes back before OK
    QStringList handed;
  };
  const Case cases[] = {
      {"nothing shown, nothing picked", "", nullptr, false, {}},
      {"the owner's station shown again", quebec, nullptr, false, {}},
      {"the owner's station clicked", quebec, "Québec", false, {}},
      {"another station", quebec, "Montréal", false, {montreal}},
      {"a pick survives a reactivation", quebec, "Montréal", true, {montreal}},
      {"a first station for an owner without one", "", "Québec", false, {quebec}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    owner_ = TestOwner();
    owner_.file = c.ownerFile;
    // Built by hand instead of with `Open`, so the file the dialog starts from is the one the
    // owner reports.
    dlg_ = std::make_unique<frmMap>();
    dlg_->setOwner(&owner_);
    dlg_->setFileAdress(owner_.FileAdress());
    dlg_->show();
    // The checks follow an activation, as a shown dialog would receive one.
    Activate(*dlg_);
    if (!c.ownerFile.isEmpty()) {
      EXPECT_EQ(dlg_->txtStation->text(), QFileInfo(c.ownerFile).completeBaseName());
    }
    if (c.click) ClickStation(*dlg_, QString::fromUtf8(c.click));
    // A second activation must not put the owner's station back in place of the pick.
    if (c.reactivate) {
      Activate(*dlg_);
      EXPECT_EQ(dlg_->txtStation->text(), QString::fromUtf8(c.click));
    }
    QTest::mouseClick(dlg_->cmdOK, Qt::LeftButton);
    // Something is handed only when a station was picked and it differs from the owner's file.
    EXPECT_EQ(owner_.received, c.handed);
    EXPECT_FALSE(dlg_->isVisible());
  }
}

TEST_F(MapDialog, CancelAndEscapeOnlyHide) {
  frmMap& dlg = Open();
  ClickStation(dlg, QStringLiteral("Montréal"));
  QTest::mouseClick(dlg.cmdCancel, Qt::LeftButton);
  EXPECT_FALSE(dlg.isVisible());
  // Shown again after Cancel, it is still loaded: hiding kept it in memory.
  dlg.show();
  EXPECT_TRUE(dlg.IsLoaded());
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_TRUE(owner_.received.isEmpty());
  // Hiding is no unload: nothing was written.
  EXPECT_EQ(Setting("WindowLeft"), "<none>");
}

TEST_F(MapDialog, ClicksOffAStationOrOnAStationWithoutAFileChangeNothing) {
  // A subfolder, so that `../Ailleurs` names a station file that does exist in the folder above;
  // the click is refused for leaving the folder, not for a missing file.
  const QString folder = dir_.path() + QStringLiteral("/carte");
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile::copy(kStations + QStringLiteral("/Carte stations météo.png"), folder + QStringLiteral("/carte.png"));
  {
    QFile f(folder + QStringLiteral("/carte.htm"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An identifier that climbs out of the picture's folder names no station.
    f.write("<map><area shape=\"rect\" coords=\"0,0,50,50\" id=\"../Ailleurs\">"
            "<area shape=\"rect\" coords=\"100,0,150,50\" id=\"Sans fichier\"></map>");
    QFile s(dir_.path() + QStringLiteral("/Ailleurs.clm"));
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("[Climat]\nIGn=900\n");
  }
  WriteIni(("[INTERFACE STATION METEO]\nCarteFichierImage=" + folder + "/carte.png\n").toUtf8());
  frmMap& dlg = Open();
  // Three clicks: on the area whose id leaves the folder, on the area with no station file, and on
  // no area at all.
  for (const QPoint& at : {QPoint(20, 20), QPoint(120, 20), QPoint(300, 300)}) {
    QTest::mouseClick(dlg.mapStations->imageMap(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(dlg.Station(), nullptr);
    EXPECT_EQ(dlg.txtStation->text(), "");
  }
  // With nothing picked, OK hands nothing and reports nothing.
  QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
  EXPECT_TRUE(owner_.received.isEmpty());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MapDialog, AMalformedStationFileIsReportedOnceAndLeavesTheStationShown) {
  // A station file with no `IGn` key.
  const QString bad = dir_.path() + QStringLiteral("/Sans indice.clm");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Climat]\nTma=3\n");
  }
  frmMap& dlg = Open();
  // A valid pick first; then the owner names the bad file, which is read on the activation.
  ClickStation(dlg, QStringLiteral("Québec"));
  dlg.setFileAdress(bad);
  Activate(dlg);
  // A single message, naming both the file and the missing key.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains("Sans indice.clm")) << messages_[0].text.toStdString();
  EXPECT_TRUE(messages_[0].text.contains("IGn")) << messages_[0].text.toStdString();
  EXPECT_EQ(dlg.txtStation->text(), "Québec");
  // The message took the activation away; coming back does not read the file again.
  Activate(dlg);
  EXPECT_EQ(messages_.size(), 1u);
  QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
  // The station shown before the bad file is still the one OK hands.
  EXPECT_EQ(owner_.received, QStringList{Station("Québec.clm")});
}

TEST_F(MapDialog, PicturePixelsReadTheirPositionThroughTheCalibration) {
  const test_support::CLocaleUser user;  // positions shown with a decimal point
  struct Case {
    const char* what;
    QByteArray calibration;
    QPointF pixel;
    QString position;
  };
  // Two calibration points, each with latitude, longitude and picture pixel.
  const QByteArray away = "Lat1=50\nLon1=70\nx1=100\ny1=200\nLat2=45\nLon2=60\nx2=600\ny2=900\n";
  // The default calibration puts (0, 0) at 62.7°N 79.91°O and (1376, 1708) at 44.54°N 55.33°O. The
  // pixel halfway between reads the halfway values: (62.7+44.54)/2 = 53.62 and (79.91+55.33)/2 =
  // 67.62, so the reading is linear. With only `Lat1` and `x1` given, pixel 0 reads 50.5°N and the
  // longitude keeps its default.
  const Case cases[] = {
      {"default, the centre pixel", "", {688, 854}, "( 53.62°N, 67.62°O )"},
      {"default, the first calibration pixel", "", {0, 0}, "( 62.7°N, 79.91°O )"},
      {"default, the second calibration pixel", "", {1376, 1708}, "( 44.54°N, 55.33°O )"},
      {"points away from the origin, the first", away, {100, 200}, "( 50°N, 70°O )"},
      {"points away from the origin, the second", away, {600, 900}, "( 45°N, 60°O )"},
      {"calibration with a comma", "Lat1=50,5\nx1=0\n", {0, 0}, "( 50.5°N, 79.91°O )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass replaces the settings file with its own calibration.
    WriteIni("[INTERFACE STATION METEO]\n" + c.calibration);
    frmMap& dlg = Open();
    EXPECT_EQ(PositionAt(dlg, static_cast<float>(c.pixel.x()), static_cast<float>(c.pixel.y())), c.position);
    // Reset here, so the dialog's write on destruction lands before the next pass's `WriteIni`
    // rather than over it.
    dlg_.reset();
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MapDialog, ACalibrationWithoutScaleFallsBackToTheDefaultsWithAWarning) {
  const test_support::CLocaleUser user;  // positions shown with a decimal point
  // Each set gives both points the same pixel along one axis, so there is no scale along that
  // axis.
  for (const QByteArray& keys : {QByteArray("x1=500\nx2=500\n"), QByteArray("y1=7\ny2=7\n")}) {
    SCOPED_TRACE(keys.toStdString());
    messages_.clear();
    WriteIni("[INTERFACE STATION METEO]\nLat1=10\n" + keys);
    frmMap& dlg = Open();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(messages_[0].text.contains("calage par défaut")) << messages_[0].text.toStdString();
    // After the warning, the centre pixel reads exactly as with the default calibration.
    EXPECT_EQ(PositionAt(dlg, 688, 854), "( 53.62°N, 67.62°O )");
    dlg_.reset();
  }
}

TEST_F(MapDialog, DisplayOptionsEditTheTooltipCodeThatTheUnloadWrites) {
  frmMap& dlg = Open();
  // The code lists the indices of the ticked boxes in ascending order.
  EXPECT_EQ(dlg.mapStations->ToolTipCode(), "0123567");
  QTest::mouseClick(dlg.cmdInfoBulles, Qt::LeftButton);
  ASSERT_TRUE(dlg.fraInfoBulle->isVisible());
  // Boxes 4 and 8 start unticked, the two digits missing from "0123567".
  for (int i = 0; i < 9; ++i) EXPECT_EQ(dlg.chkInfoBulle[i]->isChecked(), i != 4 && i != 8) << i;

  // Everything is unticked first, then 8 and 5 are ticked in that order; the code still reads
  // "58", in ascending order.
  for (QCheckBox* box : dlg.chkInfoBulle) {
    if (box->isChecked()) Tick(box);
  }
  Tick(dlg.chkInfoBulle[8]);
  Tick(dlg.chkInfoBulle[5]);
  QTest::mouseClick(dlg.cmdCloseInfoBulle, Qt::LeftButton);
  EXPECT_FALSE(dlg.fraInfoBulle->isVisible());
  EXPECT_EQ(dlg.mapStations->ToolTipCode(), "58");

  // Unticking all gives the empty code; the toggle button closes the pane too.
  QTest::mouseClick(dlg.cmdInfoBulles, Qt::LeftButton);
  Tick(dlg.chkInfoBulle[5]);
  Tick(dlg.chkInfoBulle[8]);
  // The toggle button closes the pane and applies the boxes, just as the close button does.
  QTest::mouseClick(dlg.cmdInfoBulles, Qt::LeftButton);
  EXPECT_EQ(dlg.mapStations->ToolTipCode(), "");

  // Nothing is written while the dialog is loaded.
  EXPECT_EQ(Setting("CarteInfoBulle"), "<none>");
  // Closing unloads the dialog, unlike Cancel or Escape.
  dlg.close();
  EXPECT_FALSE(dlg.IsLoaded());
  // Written empty (an empty value reads as the default when the dialog is next loaded).
  EXPECT_EQ(ProfileSectionLines(ini_, kSecInterfaceStationMeteo).filter("CarteInfoBulle"),
            QStringList{"CarteInfoBulle="});
  // The picture's full path is written even when it is the default one.
  EXPECT_EQ(Setting("CarteFichierImage"), kStations + QStringLiteral("/Carte stations météo.png"));
}

TEST_F(MapDialog, TheMapPicturePathIsShortenedUnlessItHasTheFocus) {
  const QString deep = dir_.path() + QStringLiteral("/un dossier aux noms longs/encore un sous-dossier/et un "
                                                    "troisième niveau de dossiers/Cartes");
  ASSERT_TRUE(QDir().mkpath(deep));
  const QString picture = deep + QStringLiteral("/Carte stations météo.png");
  ASSERT_TRUE(QFile::copy(kStations + QStringLiteral("/Carte stations météo.png"), picture));
  ASSERT_TRUE(QFile::copy(kStations + QStringLiteral("/Carte stations météo.htm"),
                          deep + QStringLiteral("/Carte stations météo.htm")));
  // The path must be longer than the short length, or there is nothing to shorten.
  ASSERT_GT(picture.size(), frmMap::kShortPathLength);
  WriteIni(("[INTERFACE STATION METEO]\nCarteFichierImage=" + picture + "\n").toUtf8());
  frmMap& dlg = Open();
  // The field sits in the options pane, which opens here.
  QTest::mouseClick(dlg.cmdInfoBulles, Qt::LeftButton);
  // The shortened path fits the length, marks the cut with "...", and keeps the file name whole.
  EXPECT_LE(dlg.txtPicturePath->text().size(), frmMap::kShortPathLength);
  EXPECT_TRUE(dlg.txtPicturePath->text().contains("...")) << dlg.txtPicturePath->text().toStdString();
  EXPECT_TRUE(dlg.txtPicturePath->text().endsWith("/Carte stations météo.png"));
  dlg.activateWindow();
  dlg.txtPicturePath->setFocus();
  QApplication::processEvents();
  // The focus may not be granted where windows cannot be activated, so the full path is checked
  // only when it took.
  if (dlg.txtPicturePath->hasFocus()) {
    EXPECT_EQ(dlg.txtPicturePath->text(), picture);
  }
}

TEST_F(MapDialog, ANewPictureIsStoredAndUsedAtTheNextLoad) {
  const QString other = dir_.path() + QStringLiteral("/autre.png");
  ASSERT_TRUE(QFile::copy(kStations + QStringLiteral("/Carte stations météo.png"), other));
  ASSERT_TRUE(QFile::copy(kStations + QStringLiteral("/Carte stations météo.htm"), dir_.path() + "/autre.htm"));
  frmMap& dlg = Open();
  const QString before = dlg.mapStations->PictureFile();
  QTest::mouseClick(dlg.cmdInfoBulles, Qt::LeftButton);
  // The first browse is cancelled (`nullopt`); the second picks the other picture.
  files_.answers = {std::nullopt, other};
  QTest::mouseClick(dlg.cmdBrowsePicture, Qt::LeftButton);  // cancelled: nothing changes
  EXPECT_EQ(Setting("CarteFichierImage"), "<none>");
  QTest::mouseClick(dlg.cmdBrowsePicture, Qt::LeftButton);
  // The second request suggests the current picture's name, in the stations folder.
  ASSERT_EQ(files_.asked.size(), 2u);
  EXPECT_EQ(files_.asked[1].title, "Fichier d'image de la carte");
  EXPECT_EQ(files_.asked[1].fileName, "Carte stations météo.png");
  EXPECT_EQ(files_.asked[1].initialFolder, kStations);
  EXPECT_TRUE(files_.asked[1].filter.contains("*.png"));
  // The new path is stored and shown at once.
  EXPECT_EQ(Setting("CarteFichierImage"), other);
  EXPECT_EQ(dlg.txtPicturePath->text(), other);
  // The map keeps drawing the old picture until it is loaded again.
  EXPECT_EQ(dlg.mapStations->PictureFile(), before);

  // Reloaded, it uses the new picture and the `.htm` of the same base name beside it.
  dlg.close();
  dlg.show();
  EXPECT_EQ(dlg.mapStations->PictureFile(), other);
  EXPECT_EQ(dlg.mapStations->CoordsFile(), dir_.path() + "/autre.htm");
}

TEST_F(MapDialog, AClimateFileOpenedThroughParcourirIsShownAndRemembered) {
  frmMap& dlg = Open();
  // First a file that does not exist, then a real station.
  files_.answers = {dir_.path() + QStringLiteral("/absent.clm"), Station("Sept-Îles.clm")};
  QTest::mouseClick(dlg.cmdBrowseCLM, Qt::LeftButton);
  // A missing file picks nothing and leaves nothing remembered.
  EXPECT_EQ(dlg.Station(), nullptr);
  EXPECT_EQ(Setting("RecenteRecherche"), "<none>");
  QTest::mouseClick(dlg.cmdBrowseCLM, Qt::LeftButton);
  ASSERT_EQ(files_.asked.size(), 2u);
  EXPECT_EQ(files_.asked[0].title, "Fichier de données climatiques");
  EXPECT_EQ(files_.asked[0].filter, "Climat CLM | *.clm");
  EXPECT_EQ(files_.asked[0].initialFolder, kStations);
  EXPECT_EQ(dlg.txtStation->text(), "Sept-Îles");
  // The path of the opened file is kept in the settings.
  EXPECT_EQ(Setting("RecenteRecherche"), Station("Sept-Îles.clm"));
  // The next dialog opens in the folder of that file.
  files_.answers = {std::nullopt};
  QTest::mouseClick(dlg.cmdBrowseCLM, Qt::LeftButton);
  // The stations folder, which holds `Sept-Îles.clm`.
  EXPECT_EQ(files_.asked[2].initialFolder, kStations);
  QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
  EXPECT_EQ(owner_.received, QStringList{Station("Sept-Îles.clm")});
}

TEST_F(MapDialog, TheFramingIsSavedOnRequestAndReadAtTheNextLoad) {
  // Sizes are stored as pixels × 15: 9000/15 = 600 and 7500/15 = 500.
  WriteIni("[INTERFACE STATION METEO]\nWindowWidth=9000\nWindowHeight=7500\n");
  frmMap& dlg = Open();
  EXPECT_EQ(dlg.size(), QSize(600, 500));
  // Moved away from the origin, so the saved scroll values are not zero.
  dlg.mapStations->MoveFrame(3000, 4500);
  const std::int32_t h = dlg.mapStations->HScrollValue();
  const std::int32_t v = dlg.mapStations->VScrollValue();
  EXPECT_GT(h, 0);
  EXPECT_GT(v, 0);
  // A new size, saved only by the button: 640 × 15 = 9600 and 520 × 15 = 7800.
  dlg.resize(640, 520);
  QTest::mouseClick(dlg.cmdInfoBulles, Qt::LeftButton);
  QTest::mouseClick(dlg.cmdSaveFraming, Qt::LeftButton);
  EXPECT_EQ(Setting("WindowWidth"), "9600");
  EXPECT_EQ(Setting("WindowHeight"), "7800");
  EXPECT_EQ(Setting("CadrageHorizontal"), QString::number(h));
  EXPECT_EQ(Setting("CadrageVertical"), QString::number(v));

  // Reloaded, both the size and the scroll come back as saved.
  dlg.close();
  dlg.show();
  EXPECT_EQ(dlg.size(), QSize(640, 520));
  EXPECT_EQ(dlg.mapStations->HScrollValue(), h);
  EXPECT_EQ(dlg.mapStations->VScrollValue(), v);
}

TEST_F(MapDialog, ItOpensOnTheOwnersStationOrElseOnTheStations) {
  const QString elsewhere = dir_.path() + QStringLiteral("/ailleurs/Ma station.clm");
  // A copy of `Québec.clm` outside the stations folder: no area bears its name, so it is placed by
  // its latitude and longitude.
  QDir().mkpath(QFileInfo(elsewhere).absolutePath());
  ASSERT_TRUE(QFile::copy(Station("Québec.clm"), elsewhere));
  struct Case {
    const char* what;
    QString file;
    QByteArray settings;
    std::function<QPointF(const frmMap&)> expected;
    double tolerance;  // pixels
  };
  // Evaluated on the dialog after `Open`, once its map and areas are loaded.
  const auto station = [](const char* id) {
    return [id](const frmMap& dlg) { return AreaCentre(dlg, QString::fromUtf8(id)); };
  };
  // The middle of the box that holds every area.
  const auto stations = [](const frmMap& dlg) {
    QRectF all;
    for (const controls::MapArea& area : dlg.mapStations->imageMap()->Hotspots())
      all = all.united(area.Outline().boundingRect());
    return all.center();
  };
  const Case cases[] = {
      {"a station of the map", Station("Québec.clm"), "", station("Québec"), 1.0},
      {"another one, whatever framing was saved", Station("Halifax.clm"), "CadrageHorizontal=0\nCadrageVertical=0\n",
       station("Halifax"), 1.0},
      // Placed by its latitude and longitude through the calibration: near the area.
      {"a station file from elsewhere", elsewhere, "", station("Québec"), 25.0},
      {"no station", "", "", stations, 1.0},
      {"a file that is not there", dir_.path() + "/absente.clm", "", stations, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass writes its own settings; the dialog is reset at the end of the pass, before the
    // next write.
    WriteIni("[INTERFACE STATION METEO]\n" + c.settings);
    frmMap& dlg = Open(c.file);
    const QPointF centre = ViewCentre(dlg);
    // A station near an edge is expected where the view can reach, not at the station itself.
    const QPointF expected = Centrable(dlg, c.expected(dlg));
    EXPECT_NEAR(centre.x(), expected.x(), c.tolerance);
    EXPECT_NEAR(centre.y(), expected.y(), c.tolerance);
    dlg_.reset();
  }

  // Shown again for another station (Annuler only hid it), the map goes to that one.
  frmMap& dlg = Open(Station("Québec.clm"));
  QTest::mouseClick(dlg.cmdCancel, Qt::LeftButton);
  // The new file is given while the dialog is hidden; showing it again moves the map to that
  // station.
  dlg.setFileAdress(Station("Sept-Îles.clm"));
  dlg.show();
  EXPECT_NEAR(ViewCentre(dlg).x(), Centrable(dlg, AreaCentre(dlg, "Sept-Îles")).x(), 1.0);
  EXPECT_NEAR(ViewCentre(dlg).y(), Centrable(dlg, AreaCentre(dlg, "Sept-Îles")).y(), 1.0);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MapDialog, TheWheelScrollsDownAndWithShiftAcross) {
  struct Case {
    const char* what;
    QPoint angle;
    Qt::KeyboardModifiers modifiers;
    int across, down;  // notches of three lines
  };
  // One notch is 120 in Qt's wheel angle units; a negative vertical angle scrolls down. With
  // Shift, a vertical turn, or one already turned sideways, scrolls across. A positive horizontal
  // angle scrolls left.
  const Case cases[] = {
      {"wheel back", {0, -120}, Qt::NoModifier, 0, 1},
      {"wheel forward", {0, 120}, Qt::NoModifier, 0, -1},
      {"Shift + wheel back", {0, -120}, Qt::ShiftModifier, 1, 0},
      {"Shift + wheel turned sideways by the platform", {-120, 0}, Qt::ShiftModifier, 1, 0},
      {"tilted wheel", {120, 0}, Qt::NoModifier, -1, 0},
  };
  frmMap& dlg = Open();
  controls::ScrollMap* map = dlg.mapStations;
  // Both bars must show, so the map can move both ways.
  ASSERT_TRUE(map->verticalBar()->isVisible());
  ASSERT_TRUE(map->horizontalBar()->isVisible());
  // Lines per notch, from the platform's setting.
  const int lines = QApplication::wheelScrollLines();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Away from every edge, so a notch in any direction can move the map.
    map->MoveFrame(4000, 6000);
    const std::int32_t h = map->HScrollValue();
    const std::int32_t v = map->VScrollValue();
    const QPointF at(100, 100);
    QWheelEvent wheel(at, map->imageMap()->mapToGlobal(at), QPoint(), c.angle, Qt::NoButton, c.modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(map->imageMap(), &wheel);
    // The expected move is notches × lines × step; for example, 1 × 3 × 20 = 60.
    EXPECT_EQ(map->HScrollValue(), h + c.across * lines * map->horizontalBar()->singleStep());
    EXPECT_EQ(map->VScrollValue(), v + c.down * lines * map->verticalBar()->singleStep());
  }
  // The wheel stops at the map's edge.
  map->MoveFrame(0, 0);
  QWheelEvent up(QPointF(5, 5), map->imageMap()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(map->imageMap(), &up);
  EXPECT_EQ(map->VScrollValue(), 0);
}

TEST_F(MapDialog, APlacementOffEveryScreenFallsBackAndTheUnloadWritesThePosition) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // A position far off every screen.
  WriteIni("[INTERFACE STATION METEO]\nWindowLeft=-3000000\nWindowTop=9000000\n");
  frmMap& dlg = Open();
  // Falls back to the top-left of the primary screen's available area.
  EXPECT_EQ(dlg.pos(), screen.topLeft());
  dlg.move(screen.topLeft() + QPoint(30, 40));
  dlg.close();
  // Written as pixels × 15: a screen at left 0 gives 30 × 15 = 450.
  EXPECT_EQ(Setting("WindowLeft"), QString::number((screen.left() + 30) * 15));
  EXPECT_EQ(Setting("WindowTop"), QString::number((screen.top() + 40) * 15));
}

TEST_F(MapDialog, AMissingMapPictureIsReportedAndTheDialogStillOpensAFile) {
  WriteIni(("[INTERFACE STATION METEO]\nCarteFichierImage=" + dir_.path() + "/absente.png\n").toUtf8());
  frmMap& dlg = Open();
  // A single message naming the missing picture; the dialog still shows, and its browse still
  // opens a station.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains("absente.png")) << messages_[0].text.toStdString();
  EXPECT_TRUE(dlg.isVisible());
  files_.answers = {Station("Halifax.clm")};
  QTest::mouseClick(dlg.cmdBrowseCLM, Qt::LeftButton);
  EXPECT_EQ(dlg.txtStation->text(), "Halifax");
}

TEST_F(MapDialog, TheProviderLinkOpensOnlyWebAddresses) {
  struct Case {
    QString address;
    bool opened;
  };
  const Case cases[] = {
      {"", true},  // the default: the published climate normals
      {"http://exemple.ca/normales", true},
      {"HTTPS://exemple.ca", true},
      {"file:///etc/passwd", false},
      {"/usr/bin/xterm", false},
      {"javascript:alert(1)", false},
      {"https://", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    opened_.clear();
    messages_.clear();
    // An empty address writes an empty settings file, so the default link is used.
    WriteIni(c.address.isEmpty() ? QByteArray()
                                 : ("[INTERFACE STATION METEO]\nSourceDonneesMeteo=" + c.address + "\n").toUtf8());
    frmMap& dlg = Open();
    if (c.address.isEmpty()) {
      EXPECT_TRUE(dlg.lblWebLink->text().startsWith("https://"));
    }
    QTest::mouseClick(dlg.lblWebLink, Qt::LeftButton);
    EXPECT_EQ(opened_.size(), c.opened ? 1 : 0);
    EXPECT_EQ(messages_.size(), c.opened ? 0u : 1u);
    dlg_.reset();
  }
}

TEST_F(MapDialog, Picture) {
  // As the climate panel opens it for a project at Québec: the station in the middle.
  frmMap& dlg = Open(Station("Québec.clm"));
  // Activated as the panel would, so the station is shown and centred before the pictures are
  // taken.
  Activate(dlg);
  EXPECT_EQ(dlg.txtStation->text(), "Québec");
  EXPECT_NEAR(ViewCentre(dlg).x(), Centrable(dlg, AreaCentre(dlg, "Québec")).x(), 1.0);
  EXPECT_NEAR(ViewCentre(dlg).y(), Centrable(dlg, AreaCentre(dlg, "Québec")).y(), 1.0);
  test_support::SaveScreen(&dlg, QStringLiteral("carte-stations"));
  // The second picture shows the options pane open.
  QTest::mouseClick(dlg.cmdInfoBulles, Qt::LeftButton);
  test_support::SaveScreen(&dlg, QStringLiteral("carte-stations-options"));
}

}  // namespace
