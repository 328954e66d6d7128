// The station map: its layout against the window that holds it, scrolling, the marker,
// the station tooltip and the clicks that choose a station.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/image_map.h"
#include "controls/scroll_map.h"
#include "map_fixture.h"
#include "support/c_locale_user.h"
#include "support/screens.h"

namespace {

using controls::ScrollMap;

/// A window of the given client size holding a map at (10, 10) of 400 x 300 pixels, the
/// size of its picture.
class MapWindow : public ::testing::Test {
 protected:
  // The map is a child of window_ and is placed at (10, 10) at its picture's size, so its right
  // edge lies at 410 and its bottom at 310 in the client area; the window is shown only after both
  // files are set.
  void Open(QSize client) {
    window_.resize(client);
    map_ = new ScrollMap(&window_);
    map_->setGeometry(10, 10, 400, 300);
    map_->setPictureFile(fixture_.picture);
    map_->setCoordsFile(fixture_.coords);
    window_.show();
  }
  // Restores the C locale because a tooltip test sets French-Canada as the default, which would
  // otherwise change number formatting in later tests.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  // Declared before window_, so it is destroyed after the widgets and the picture and coordinate
  // files outlive the map.
  map_fixture::StationMap fixture_;
  QWidget window_;
  // Owned by window_ through Qt parenting; it stays null until Open.
  ScrollMap* map_ = nullptr;
};

// With the map bottom at 310 and right at 410, a 200-high client leaves 190 pixels visible. The
// vertical bar then sits at x 400 - 21 = 379, and a 300-wide client puts the horizontal bar at y
// 300 - 21 = 279. When both show, each is shortened by the other's 21 pixels (190 - 21 = 169, 290
// - 21 = 269), which leaves the corner button at (269, 169).
TEST_F(MapWindow, BarsFollowTheEdgesOfTheClientAreaThatCutTheMap) {
  struct Case {
    const char* what;
    QSize client;
    bool vertical, horizontal, corner;
    QRect vGeometry, hGeometry;
  };
  const Case cases[] = {
      {"fits", {500, 400}, false, false, false, {}, {}},
      // Along its own right edge, from its top to the bottom of the client area.
      {"overflows at the bottom", {500, 200}, true, false, false, {379, 0, 21, 190}, {}},
      {"overflows at the right", {300, 400}, false, true, false, {}, {0, 279, 290, 21}},
      // Both bars along the client area's edges, the corner button between them.
      {"overflows at both", {300, 200}, true, true, true, {269, 0, 21, 169}, {0, 169, 269, 21}},
      // Right edge exactly on the client area's: the vertical bar is shortened for a
      // horizontal bar that stays hidden, and the corner button is hidden again.
      {"right edge on the client's", {410, 200}, true, false, false, {379, 0, 21, 169}, {}},
  };
  for (const Case& c : cases) {
    // Only the first case opens the map; later cases resize the shown window, so the map must lay
    // itself out again on its parent's resize.
    if (map_ == nullptr) {
      Open(c.client);
    } else {
      window_.resize(c.client);
    }
    QScrollBar* v = map_->verticalBar();
    QScrollBar* h = map_->horizontalBar();
    EXPECT_EQ(!v->isHidden(), c.vertical) << c.what;
    EXPECT_EQ(!h->isHidden(), c.horizontal) << c.what;
    EXPECT_EQ(!map_->cornerButton()->isHidden(), c.corner) << c.what;
    if (c.vertical) {
      EXPECT_EQ(v->geometry(), c.vGeometry) << c.what;
    }
    if (c.horizontal) {
      EXPECT_EQ(h->geometry(), c.hGeometry) << c.what;
    }
    if (c.corner) {
      EXPECT_EQ(map_->cornerButton()->pos(), QPoint(269, 169)) << c.what;
    }
    // Ranges are the picture's size less the bars' lengths, shown or not.
    EXPECT_EQ(v->maximum(), 300 * 15 - v->height() * 15) << c.what;
    EXPECT_EQ(h->maximum(), 400 * 15 - h->width() * 15) << c.what;
  }
}

// Shrinking from 500 x 400 to 300 x 200 must bring up both bars, the vertical one 169 high as in
// the table above.
TEST_F(MapWindow, FollowsTheWindowWhenItIsResized) {
  Open({500, 400});
  EXPECT_TRUE(map_->verticalBar()->isHidden());
  window_.resize(300, 200);
  EXPECT_FALSE(map_->verticalBar()->isHidden());
  EXPECT_FALSE(map_->horizontalBar()->isHidden());
  EXPECT_EQ(map_->verticalBar()->geometry(), QRect(269, 0, 21, 169));
}

TEST_F(MapWindow, ScrollValuesAreClampedAndTheMapFollowsCompletedMoves) {
  Open({300, 200});
  // 400 pixels of picture, 269 of horizontal bar: at most 131 pixels, 1965 twips.
  const struct {
    std::int32_t written, h;
  } cases[] = {{99999, 1965}, {-50, 0}, {600, 600}};
  for (const auto& c : cases) {
    map_->setHScrollValue(c.written);
    EXPECT_EQ(map_->HScrollValue(), c.h) << c.written;
    EXPECT_EQ(map_->imageMap()->x(), -c.h / 15) << c.written;
  }
  map_->setVScrollValue(-1);
  EXPECT_EQ(map_->VScrollValue(), 0);

  // Dragging the thumb moves nothing until it is let go.
  QScrollBar* v = map_->verticalBar();
  // While the thumb is held, the picture stays put; releasing it at 300 twips moves the picture
  // 300 / 15 = 20 pixels up.
  v->setSliderDown(true);
  v->setSliderPosition(300);
  EXPECT_EQ(map_->imageMap()->y(), 0);
  v->setSliderDown(false);
  EXPECT_EQ(map_->imageMap()->y(), -20);
  EXPECT_EQ(map_->VScrollValue(), 300);
}

// The map is 300 high in a 200-high client, so the vertical bar also shows and the horizontal bar
// is 300 - 21 = 279 wide. MoveFrame(40000, 0) then clamps to 36000 - 279 * 15 = 31815 twips, and
// the picture moves 2400 - 279 = 2121 pixels left.
TEST(WideMap, ScrollsBeyondThe16BitRangeOfTwips) {
  // 2400 pixels are 36000 twips, more than a 16-bit number holds.
  map_fixture::StationMap fixture;
  const QString picture = fixture.dir.path() + "/large.png";
  QImage image(2400, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  ASSERT_TRUE(image.save(picture));
  QWidget window;
  window.resize(300, 200);
  auto* map = new ScrollMap(&window);
  map->setGeometry(0, 0, 2400, 300);
  map->setPictureFile(picture);
  window.show();
  map->MoveFrame(40000, 0);
  EXPECT_EQ(map->HScrollValue(), 36000 - 279 * 15);
  EXPECT_EQ(map->imageMap()->x(), -(2400 - 279));
}

TEST_F(MapWindow, MoveFrameLaysOutAndScrollsAndMoveTagPlacesTheMarkerInTheView) {
  Open({300, 200});
  // 600 and 300 twips are 40 and 20 pixels, so the picture's top-left sits at (-40, -20) in the
  // view.
  map_->MoveFrame(600, 300);
  EXPECT_EQ(map_->imageMap()->pos(), QPoint(-40, -20));

  QLabel* marker = map_->marker();
  EXPECT_TRUE(marker->isHidden());  // showing the map hides the marker
  // The marker takes twips of the picture: 900 and 450 are (60, 30) pixels, less the (40, 20)
  // scroll, giving (20, 10) in the view.
  map_->MoveTAG(900, 450, true);
  EXPECT_FALSE(marker->isHidden());
  EXPECT_EQ(marker->pos(), QPoint(20, 10));
  EXPECT_EQ(marker->size(), QSize(16, 16));
  // (300, 0) twips are (20, 0) pixels, which after the scroll would lie at (-20, -20); the marker
  // is pinned at the view's corner instead.
  map_->MoveTAG(300, 0, true);  // left of and above the view: at its corner
  EXPECT_EQ(marker->pos(), QPoint(0, 0));
  map_->MoveTAG(0, 0, false);
  EXPECT_TRUE(marker->isHidden());

  // Resizing the control puts the map back at the view's corner; the bars keep theirs.
  map_->resize(390, 300);
  EXPECT_EQ(map_->imageMap()->pos(), QPoint(0, 0));
  EXPECT_EQ(map_->HScrollValue(), 600);
}

TEST_F(MapWindow, AUserClickOnAStationRaisesHotSpotClickWithItsIdentifier) {
  Open({300, 200});
  QSignalSpy hotSpotClick(map_, &ScrollMap::HotSpotClick);
  QSignalSpy mapClick(map_, &ScrollMap::MapClick);
  // 150 twips each way are 10 pixels. The click point is in the image map's own coordinates, so
  // 200 pixels gives 3000 twips in the signal regardless of scrolling.
  map_->MoveFrame(150, 150);  // the map is shown 10 pixels left and up
  QTest::mouseClick(map_->imageMap(), Qt::LeftButton, {}, QPoint(200, 100));
  ASSERT_EQ(hotSpotClick.count(), 1);
  EXPECT_EQ(hotSpotClick[0][0].toString(), QString::fromUtf8("Québec"));
  EXPECT_EQ(hotSpotClick[0][1].toFloat(), 3000.0F);  // twips of the picture, not of the view
  EXPECT_EQ(map_->CurrentHotSpotID(), QString::fromUtf8("Québec"));

  // (250, 250) lies in no area, so MapClick fires with an empty identifier and the current hot
  // spot is cleared.
  QTest::mouseClick(map_->imageMap(), Qt::LeftButton, {}, QPoint(250, 250));
  ASSERT_EQ(mapClick.count(), 1);
  EXPECT_EQ(mapClick[0][0].toString(), QString());
  EXPECT_EQ(map_->CurrentHotSpotID(), QString());
}

// HotSpotIDQueryAt takes picture twips and raises the same signals as a click. With a 300 x 200
// client the view is 269 pixels wide, so x = 325 pixels lies outside it and is still found. The
// unchanged edit text and cursor position show that no key or mouse event is synthesized.
TEST_F(MapWindow, HotSpotIdQueryIsAHitTestThatTouchesNeitherPointerNorKeyboard) {
  Open({300, 200});
  auto* edit = new QLineEdit(&window_);
  edit->setGeometry(0, 0, 50, 20);
  edit->show();
  edit->setFocus();
  const QPoint pointer = QCursor::pos();
  QSignalSpy hotSpotClick(map_, &ScrollMap::HotSpotClick);
  QSignalSpy mapClick(map_, &ScrollMap::MapClick);

  // Sept-Îles lies right of the view: the query still finds it.
  EXPECT_EQ(map_->HotSpotIDQueryAt(325 * 15, 40 * 15), QString::fromUtf8("Sept-Îles"));
  ASSERT_EQ(hotSpotClick.count(), 1);
  EXPECT_EQ(hotSpotClick[0][0].toString(), QString::fromUtf8("Sept-Îles"));
  EXPECT_EQ(map_->CurrentHotSpotID(), QString::fromUtf8("Sept-Îles"));
  // Where Montréal and Gaspé overlap, the first area wins.
  EXPECT_EQ(map_->HotSpotIDQueryAt(70 * 15, 65 * 15), QString::fromUtf8("Montréal"));

  // A point in no area emits MapClick and clears the current identifier, as a click would.
  EXPECT_EQ(map_->HotSpotIDQueryAt(5 * 15, 5 * 15), QString());
  EXPECT_EQ(mapClick.count(), 1);
  EXPECT_EQ(map_->CurrentHotSpotID(), QString());

  EXPECT_EQ(edit->text(), QString());
  EXPECT_EQ(QCursor::pos(), pointer);
}

// A plain identifier maps to <picture folder>/<id>.clm. Empty names, dot names, either slash, a
// drive-style colon, an absolute path and a tab all give an empty path.
TEST(StationFile, OnlyPlainNamesInTheFolderOfTheAbsolutePicturePath) {
  map_fixture::StationMap fixture;
  const QString folder = fixture.dir.path();
  const struct {
    const char* id;
    bool plain;
  } ids[] = {
      {"Montréal", true},  {"Sept-Îles", true}, {"Baie St_Paul.2", true}, {"", false},
      {".", false},        {"..", false},       {"../ROULIERE2", false},  {"a/b", false},
      {"a\\b", false},     {"C:x", false},      {"/etc/passwd", false},   {"x\ty", false},
  };
  for (const auto& c : ids) {
    const QString id = QString::fromUtf8(c.id);
    EXPECT_EQ(controls::IsPlainFileName(id), c.plain) << c.id;
    const QString path = controls::StationFilePath(fixture.picture, id);
    if (c.plain) {
      EXPECT_EQ(path, folder + "/" + id + ".clm") << c.id;
    } else {
      EXPECT_EQ(path, QString()) << c.id;
    }
  }
  // Letters' case does not matter to the file; a bare picture name is in the current
  // folder, not at the root.
  EXPECT_EQ(controls::StationFilePath(fixture.picture, "MONTRÉAL"), folder + "/Montréal.clm");
  const QString current = QDir::currentPath();
  // The current folder is changed so that a bare picture name resolves against it, and is set back
  // afterwards. An EXPECT failure does not leave the test, so the restore still runs.
  ASSERT_TRUE(QDir::setCurrent(folder));
  EXPECT_EQ(controls::StationFilePath("carte.png", "Québec"), folder + "/Québec.clm");
  QDir::setCurrent(current);
  EXPECT_EQ(controls::StationFilePath(QString(), "Québec"), QString());
}

// Tooltip tests use an unparented map that is never shown. They need only the picture folder for
// station files and a calibration.
class Tooltip : public ::testing::Test {
 protected:
  void SetUp() override {
    map_.setPictureFile(fixture_.picture);
    // Pixel (0, 0) at 62.7 N 79.91 W, pixel (1376, 1708) at 44.54 N 55.33 W.
    map_.SlopeLat = static_cast<float>((44.54 - 62.7) / 1708.0 / 15.0);
    map_.SlopeLon = static_cast<float>((55.33 - 79.91) / 1376.0 / 15.0);
    map_.OriginLat = 62.7F;
    map_.OriginLon = 79.91F;
  }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  map_fixture::StationMap fixture_;
  ScrollMap map_;
};

TEST_F(Tooltip, ItemsFollowTheCodeAndComeFromTheStationFile) {
  const test_support::CLocaleUser user;  // numbers with a decimal point
  const QString montreal = QString::fromUtf8("Montréal");
  const QString quebec = QString::fromUtf8("Québec");
  const struct {
    const char* what;
    QString id;
    float x, y;
    const char* code;
    const char* expected;
  } cases[] = {
      {"the host's usual code", montreal, 10.5F, 20, "0123567",
       "Montréal ( 45.47°N, 73.75°O ) ( 10.5, 20 ) Elv = 36 m IGn = 1000°C·jrs Ecart type = 125 ( 12 %) Tma = 6.2°C"},
      {"S, 4, T", montreal, 0, 0, "S4T", "Montréal  Tma = 6.2°C"},
      {"letters, lower case", montreal, 0, 0, "s4t", "Montréal  Tma = 6.2°C"},
      {"zone", montreal, 0, 0, "Z8", "Zone 3(-26.5°C) Zone 3(-26.5°C)"},
      {"no station: pointer position", QString(), 0, 0, "SL", "( 62.7°N, 79.91°O )"},
      {"no station: calibration's far point", QString(), 1376, 1708, "1", "( 44.54°N, 55.33°O )"},
      {"no station: nothing from a file", QString(), 0, 0, "VIETZ0", ""},
      {"empty code", montreal, 0, 0, "", ""},
      {"station without IG_sigma", quebec, 0, 0, "E", "Ecart type = ?? ( ?? %)"},
      {"station without file", QString::fromUtf8("Sept-Îles"), 0, 0, "0VIT",
       "Sept-Îles Elv = ?? m IGn = ??°C·jrs Tma = ??°C"},
      {"station without file: pointer's position", QString::fromUtf8("Sept-Îles"), 0, 0, "L",
       "( 62.7°N, 79.91°O )"},
      {"a path is no station", "../Montréal", 0, 0, "SV", "../Montréal Elv = ?? m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map_.MapToolTipMessage(c.id, c.x, c.y, QString::fromUtf8(c.code)), QString::fromUtf8(c.expected))
        << c.what;
  }
}

TEST_F(Tooltip, StandardDeviationShareNeverFails) {
  const struct {
    const char* what;
    const char* keys;
    const char* expected;
  } cases[] = {
      {"half rounds to even", "IGn=1000\nIG_sigma=125\n", "Ecart type = 125 ( 12 %)"},
      {"plus-minus sign", "IGn=800\nIG_sigma=±100\n", "Ecart type = ±100 ( 12 %)"},
      {"default deviation", "IGn=1000\nIG_sigma_par_defaut=135\n", "Ecart type = ±135 ( 14 %)"},
      {"both missing", "IGn=1000\n", "Ecart type = ?? ( ?? %)"},
      {"no IGn", "IG_sigma=125\n", "Ecart type = 125 ( ?? %)"},
      {"IGn 0", "IGn=0\nIG_sigma=125\n", "Ecart type = 125 ( ?? %)"},
      {"beyond 16 bits", "IGn=0.001\nIG_sigma=125\n", "Ecart type = 125 ( ?? %)"},
      {"IGn no number", "IGn=beaucoup\nIG_sigma=125\n", "Ecart type = 125 ( ?? %)"},
      {"sigma no number", "IGn=1000\nIG_sigma=12a\n", "Ecart type = 12a ( ?? %)"},
  };
  for (const auto& c : cases) {
    // The same Essai.clm is rewritten for each case under a [Climat] section.
    map_fixture::WriteFile(fixture_.dir.path() + "/Essai.clm", QByteArray("[Climat]\n") + c.keys);
    EXPECT_EQ(map_.MapToolTipMessage("Essai", 0, 0, "6"), QString::fromUtf8(c.expected)) << c.what;
  }
}

TEST_F(Tooltip, HemispheresFromTheLeadingNumberAndNumbersInTheUsersFormat) {
  QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
  // Computed numbers follow the default locale's decimal comma. At x = 10.5 pixels the longitude
  // is 79.91 - 24.58 / 1376 * 10.5 ≈ 79.72.
  EXPECT_EQ(map_.MapToolTipMessage(QString(), 10.5F, 0.25F, "2L"), QString::fromUtf8("( 10,5, 0,25 ) ( 62,7°N, 79,72°O )"));
  const struct {
    const char* keys;
    const char* expected;
  } cases[] = {
      {"Latitude=-12.5\nLongitude=-3\n", "( -12.5°S, -3°E )"},
      {"Latitude=??\nLongitude=72\n", "( ??, 72°O )"},
      {"Latitude=0\nLongitude=72 W\n", "( 0°S, 72 W°O )"},
      {"Latitude=nord\nLongitude=\n", "( nord°S, 79,91°O )"},
  };
  for (const auto& c : cases) {
    map_fixture::WriteFile(fixture_.dir.path() + "/Essai.clm", QByteArray("[Climat]\n") + c.keys);
    EXPECT_EQ(map_.MapToolTipMessage("Essai", 0, 0, "L"), QString::fromUtf8(c.expected)) << c.keys;
  }
}

// Moving over Montréal sets the image map's tooltip from code 0I and emits HotSpotMouseMove;
// moving off every area empties it.
TEST_F(MapWindow, TheTooltipFollowsThePointer) {
  Open({500, 400});
  map_->setToolTipCode("0I");
  QSignalSpy hotSpotMove(map_, &ScrollMap::HotSpotMouseMove);
  QTest::mouseMove(map_->imageMap(), QPoint(60, 50));
  ASSERT_GE(hotSpotMove.count(), 1);
  EXPECT_EQ(map_->imageMap()->toolTip(), QString::fromUtf8("Montréal IGn = 1000°C·jrs"));
  QTest::mouseMove(map_->imageMap(), QPoint(250, 250));
  EXPECT_EQ(map_->imageMap()->toolTip(), QString());
}

// Checks the shipped station data: one hot spot per .clm file, each a circle whose centre
// hit-tests to its own identifier and whose file exists and reads fully.
TEST(DeliveredMap, EveryStationIsFoundAtItsSpotAndReadsItsFile) {
  const QString stations = QStringLiteral(ROULIERE_BINARY_DIR "/data/Stations");
  ScrollMap map;
  map.setPictureFile(stations + QString::fromUtf8("/Carte stations météo.png"));
  map.setCoordsFile(stations + QString::fromUtf8("/Carte stations météo.htm"));
  const auto& spots = map.imageMap()->Hotspots();
  ASSERT_EQ(spots.size(), static_cast<std::size_t>(QDir(stations).entryList({"*.clm"}, QDir::Files).size()));
  for (const controls::MapArea& spot : spots) {
    SCOPED_TRACE(spot.id.toStdString());
    ASSERT_EQ(spot.shape, controls::MapArea::Shape::Circle);
    const float x = static_cast<float>(spot.coords[0] * 15);
    const float y = static_cast<float>(spot.coords[1] * 15);
    EXPECT_EQ(map.HotSpotIDQueryAt(x, y), spot.id);
    EXPECT_TRUE(QFile::exists(controls::StationFilePath(map.PictureFile(), spot.id)));
    // The query takes twips but the tooltip takes pixels, so the centre is divided back by 15.
    const QString tooltip = map.MapToolTipMessage(spot.id, x / 15, y / 15, "0I");
    EXPECT_TRUE(tooltip.startsWith(spot.id + " IGn = ")) << tooltip.toStdString();
    EXPECT_FALSE(tooltip.contains("??")) << tooltip.toStdString();
  }
}

TEST_F(MapWindow, Picture) {
  Open({300, 200});
  map_->setShowHotSpots(true);
  EXPECT_EQ(map_->HotSpotsColor(), 255);
  EXPECT_EQ(map_->HotSpotsDrawMode(), 9);
  // 300 and 150 twips scroll the picture by 20 and 10 pixels, so the marker at (60, 55) pixels of
  // the picture lands at (40, 45) in the view.
  map_->MoveFrame(300, 150);
  map_->MoveTAG(60 * 15, 55 * 15, true);
  test_support::SaveScreen(&window_, "scrollmap");
  // The map shown from 20 and 10 pixels in, the marker on its spot in the view.
  EXPECT_EQ(map_->imageMap()->pos(), QPoint(-20, -10));
  EXPECT_FALSE(map_->marker()->isHidden());
  EXPECT_EQ(map_->marker()->pos(), QPoint(40, 45));
}

}  // namespace
