// The image map: its tolerant reading of HTML maps, the hit test, the drawing of the
// hotspots and the events a user's mouse raises.
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "base/error.h"
#include "controls/image_map.h"
#include "core/storage/user_messages.h"
#include "map_fixture.h"
#include "support/raised.h"

namespace {

using controls::ImageMap;
using controls::MapArea;
using controls::ParseImageMap;
using Shape = MapArea::Shape;

struct ParseCase {
  const char* what;
  const char* html;
  Shape shape;
  const char* id;
  std::vector<double> coords;
};

TEST(ImageMapParser, ReadsEachShapeWithAttributesInAnyOrderCaseOrQuoting) {
  const ParseCase cases[] = {
      {"rect, upper case", "<MAP><AREA SHAPE=RECT COORDS=\"1,2,30,40\" ID=a></MAP>", Shape::Rect, "a", {1, 2, 30, 40}},
      {"rect corners swapped", "<map><area shape=rect coords='30,40,1,2' id='b'></map>", Shape::Rect, "b", {1, 2, 30, 40}},
      {"no shape is a rect", "<map><area coords=\"0 0 5 5\" id=c></map>", Shape::Rect, "c", {0, 0, 5, 5}},
      {"circle, blanks", "<map><area id=\"d\" coords=\" 10 , 20 , 5 \" shape=\"Circle\"></map>", Shape::Circle, "d", {10, 20, 5}},
      {"circ", "<map><area shape=circ coords=1,2,3 id=e></map>", Shape::Circle, "e", {1, 2, 3}},
      {"polygon, odd count", "<map><area shape=polygon coords=\"0,0,10,0,0,10,7\" id=f></map>", Shape::Poly, "f",
       {0, 0, 10, 0, 0, 10}},
      {"default", "<map><area shape=default href=\"x.clm\"></map>", Shape::Default, "x", {}},
      {"alt when no id", "<map><area shape=rect coords=0,0,1,1 alt=\" Val-d'Or \" title=t></map>", Shape::Rect,
       "Val-d'Or", {0, 0, 1, 1}},
      {"title when no alt", "<map><area shape=rect coords=0,0,1,1 title=\"Baie-Comeau\" href=z.clm></map>",
       Shape::Rect, "Baie-Comeau", {0, 0, 1, 1}},
      {"href base name", "<map><area shape=rect coords=0,0,1,1 href=\"..\\Stations\\Rimouski.clm?a=1#b\"></map>",
       Shape::Rect, "Rimouski", {0, 0, 1, 1}},
      {"entities", "<map><area shape=rect coords=0,0,1,1 id=\"Trois-Rivi&#232;res &amp; Cap\"></map>", Shape::Rect,
       "Trois-Rivières & Cap", {0, 0, 1, 1}},
      {"self-closing, newline inside", "<map><area\nshape=\"rect\"\ncoords=\"0,0,1,1\"\nid=\"g\"/></map>", Shape::Rect,
       "g", {0, 0, 1, 1}},
      {"no map element", "<area shape=rect coords=0,0,1,1 id=h>", Shape::Rect, "h", {0, 0, 1, 1}},
  };
  for (const ParseCase& c : cases) {
    const auto areas = ParseImageMap(QString::fromUtf8(c.html));
    ASSERT_EQ(areas.size(), 1U) << c.what;
    EXPECT_EQ(areas[0].shape, c.shape) << c.what;
    EXPECT_EQ(areas[0].id, QString::fromUtf8(c.id)) << c.what;
    EXPECT_EQ(areas[0].coords, c.coords) << c.what;
  }
}

TEST(ImageMapParser, LeavesOutWhatItCannotUseAndKeepsFileOrder) {
  const char* html =
      "<!-- <area shape=rect coords=0,0,9,9 id=commented> -->"
      "<area shape=rect coords=0,0,9,9 id=before-the-map>"
      "<map name=m>"
      "<area shape=star coords=1,2,3 id=unknown-shape>"
      "<area shape=rect coords=1,2,3 id=too-few>"
      "<area shape=circle coords=1,2,-3 id=negative-radius>"
      "<area shape=poly coords=1,2,3,4 id=two-corners>"
      "<area shape=rect coords=\"1,2,3,4px\" id=not-a-number>"
      "<area shape=rect coords=1,2,3,4 id=first>"
      "<area shape=circle coords=1,2,3 id=second>"
      "</map>"
      "<map name=other><area shape=rect coords=0,0,9,9 id=second-map></map>";
  const auto areas = ParseImageMap(QString::fromLatin1(html));
  ASSERT_EQ(areas.size(), 2U);
  EXPECT_EQ(areas[0].id, "first");
  EXPECT_EQ(areas[1].id, "second");
}

TEST(ImageMapHitTest, FindsTheFirstAreaThatHoldsThePointEdgesIncluded) {
  const auto areas = ParseImageMap(QString::fromLatin1(
      "<map>"
      "<area shape=rect coords=10,10,20,20 id=rect>"
      "<area shape=circle coords=50,50,10 id=circle>"
      "<area shape=poly coords=100,100,140,100,100,140 id=triangle>"
      "<area shape=rect coords=15,15,60,60 id=under>"
      "<area shape=default id=elsewhere>"
      "</map>"));
  ASSERT_EQ(areas.size(), 5U);
  const struct {
    double x, y;
    const char* id;
  } cases[] = {
      {10, 10, "rect"},      {20, 20, "rect"},     {18, 18, "rect"},  // overlap: the first wins
      {21, 21, "under"},     {50, 40, "circle"},   {57, 57, "circle"}, {58, 58, "under"},
      {101, 101, "triangle"}, {125, 125, "elsewhere"}, {0, 0, "elsewhere"},
  };
  for (const auto& c : cases) {
    const int index = controls::AreaIndexAt(areas, c.x, c.y);
    ASSERT_GE(index, 0) << c.x << "," << c.y;
    EXPECT_EQ(areas[static_cast<std::size_t>(index)].id, QString::fromLatin1(c.id)) << c.x << "," << c.y;
  }
  std::vector<MapArea> noDefault(areas.begin(), areas.end() - 1);
  EXPECT_EQ(controls::AreaIndexAt(noDefault, 125, 125), -1);
}

TEST(ImageMapDrawing, EachDrawModeIsItsRasterOperation) {
  // A grey picture (0x80 in each channel) with one hotspot drawn in red (the colour
  // number 255): the pixel inside shows the operation of pen and picture.
  map_fixture::StationMap fixture;
  QImage grey(20, 20, QImage::Format_RGB32);
  grey.fill(QColor(0x80, 0x80, 0x80));
  const QString picture = fixture.dir.path() + "/grey.png";
  ASSERT_TRUE(grey.save(picture));
  const QString coords = fixture.dir.path() + "/grey.htm";
  map_fixture::WriteFile(coords, "<map><area shape=rect coords=5,5,14,14 id=s></map>");

  const struct {
    int mode;
    QRgb inside;
  } cases[] = {
      {1, qRgb(0, 0, 0)},          {2, qRgb(0x00, 0x7F, 0x7F)}, {3, qRgb(0x00, 0x80, 0x80)},
      {4, qRgb(0x00, 0xFF, 0xFF)}, {5, qRgb(0x7F, 0x00, 0x00)}, {6, qRgb(0x7F, 0x7F, 0x7F)},
      {7, qRgb(0x7F, 0x80, 0x80)}, {8, qRgb(0x7F, 0xFF, 0xFF)}, {9, qRgb(0x80, 0x00, 0x00)},
      {10, qRgb(0x80, 0x7F, 0x7F)}, {11, qRgb(0x80, 0x80, 0x80)}, {12, qRgb(0x80, 0xFF, 0xFF)},
      {13, qRgb(0xFF, 0x00, 0x00)}, {14, qRgb(0xFF, 0x7F, 0x7F)}, {15, qRgb(0xFF, 0x80, 0x80)},
      {16, qRgb(0xFF, 0xFF, 0xFF)},
  };
  ImageMap map;
  map.setPictureFile(picture);
  map.setCoordsFile(coords);
  map.setHotspotColor(255);
  map.setShowHotspots(true);
  for (const auto& c : cases) {
    map.setHotspotDrawMode(c.mode);
    EXPECT_EQ(map.Shown().pixel(10, 10) & 0xFFFFFF, c.inside & 0xFFFFFF) << "mode " << c.mode;
    EXPECT_EQ(map.Shown().pixel(2, 2) & 0xFFFFFF, qRgb(0x80, 0x80, 0x80) & 0xFFFFFF) << "mode " << c.mode;
  }
  map.setShowHotspots(false);
  EXPECT_EQ(map.Shown().pixel(10, 10) & 0xFFFFFF, qRgb(0x80, 0x80, 0x80) & 0xFFFFFF);
}

TEST(ImageMapFiles, SizesItselfToThePictureAndReportsFilesItCannotRead) {
  map_fixture::StationMap fixture;
  ImageMap map;
  map.setPictureFile(fixture.picture);
  map.setCoordsFile(fixture.coords);
  EXPECT_EQ(map.size(), QSize(400, 300));
  EXPECT_EQ(map.Hotspots().size(), 4U);

  const QString missing = fixture.dir.path() + "/absente.png";
  auto raised = testsupport::Catch([&] { map.setPictureFile(missing); });
  EXPECT_EQ(raised.number, 53);
  EXPECT_NE(QString::fromStdString(raised.description).indexOf(missing), -1);
  EXPECT_EQ(map.PictureFile(), missing);  // the name is kept before the file is read
  EXPECT_TRUE(map.Shown().isNull());

  EXPECT_EQ(testsupport::RaisedNumber([&] { map.setPictureFile(fixture.coords); }), 481);  // not a picture
  EXPECT_EQ(testsupport::RaisedNumber([&] { map.setCoordsFile(fixture.dir.path() + "/absent.htm"); }), 53);
  EXPECT_TRUE(map.Hotspots().empty());

  EXPECT_EQ(testsupport::RaisedNumber([&] { map.setPictureFile(QString()); }), 0);
  EXPECT_EQ(testsupport::RaisedNumber([&] { map.setCoordsFile(QString()); }), 0);
}

TEST(ImageMapMouse, RaisesHotspotEventsOverHotspotsAndPlainOnesElsewhereInTwips) {
  map_fixture::StationMap fixture;
  ImageMap map;
  map.setPictureFile(fixture.picture);
  map.setCoordsFile(fixture.coords);
  map.show();

  QSignalSpy hotspotClick(&map, &ImageMap::HotspotClick);
  QSignalSpy click(&map, &ImageMap::Click);
  QSignalSpy hotspotDown(&map, &ImageMap::HotspotMouseDown);
  QSignalSpy dblClick(&map, &ImageMap::HotspotDblClick);

  QTest::mouseClick(&map, Qt::LeftButton, Qt::ShiftModifier, QPoint(200, 110));
  ASSERT_EQ(hotspotClick.count(), 1);
  EXPECT_EQ(hotspotClick[0][0].toString(), QString::fromUtf8("Québec"));
  EXPECT_EQ(hotspotClick[0][1].toFloat(), 3000.0F);
  EXPECT_EQ(hotspotClick[0][2].toFloat(), 1650.0F);
  ASSERT_EQ(hotspotDown.count(), 1);
  EXPECT_EQ(hotspotDown[0][1].toInt(), 1);  // left button
  EXPECT_EQ(hotspotDown[0][2].toInt(), 1);  // shift
  EXPECT_EQ(click.count(), 0);

  QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(click.count(), 1);
  EXPECT_EQ(click[0][0].toString(), QString());

  // A double click (press, release, double-click press, release) gives one click, then
  // the double click, and no second click.
  hotspotClick.clear();
  QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(60, 50));
  QTest::mouseDClick(&map, Qt::LeftButton, {}, QPoint(60, 50));
  QTest::mouseRelease(&map, Qt::LeftButton, {}, QPoint(60, 50));
  EXPECT_EQ(dblClick.count(), 1);
  EXPECT_EQ(dblClick[0][0].toString(), QString::fromUtf8("Montréal"));
  EXPECT_EQ(hotspotClick.count(), 1);

  QTest::mouseMove(&map, QPoint(325, 40));
  EXPECT_EQ(map.cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(map.cursor().hotSpot(), QPoint(15, 15));
  QTest::mouseMove(&map, QPoint(5, 250));
  EXPECT_NE(map.cursor().shape(), Qt::BitmapCursor);
}

TEST(ImageMapMouse, AnErrorInTheHostsHandlerIsReportedNotThrownThroughQt) {
  map_fixture::StationMap fixture;
  ImageMap map;
  map.setPictureFile(fixture.picture);
  map.setCoordsFile(fixture.coords);
  map.show();
  QStringList shown;
  const MessageHandler previous = setMessageHandler([&](const MessageRequest& request) {
    shown << request.text;
    return MsgResult::Ok;
  });
  QObject::connect(&map, &ImageMap::HotspotClick, [](const QString&, float, float) {
    throw base::Error(53, "Hôte", "Fichier introuvable");
  });
  QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(200, 100));
  setMessageHandler(previous);
  EXPECT_EQ(shown, QStringList{"Fichier introuvable\n\nDétails : Hôte, erreur 53"});
}

}  // namespace
