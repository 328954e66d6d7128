#pragma once
// A small station map written by the test: a 400 x 300 picture, its HTML image map and
// the climate files of some of its stations.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/qt_print.h"

namespace map_fixture {

// Hotspots, in picture pixels:
//   "Montréal"  rect 40,40 - 80,70, with a full climate file
//   "Québec"    circle at 200,100, radius 20, with a climate file lacking IG_sigma
//   "Sept-Îles" poly 300,30 350,30 325,80, no climate file
//   "Gaspé"     rect 60,60 - 120,120, under Montréal where they overlap
inline const char* kMapHtml =
    "<html><body>\n"
    "<!-- <area shape=rect coords=\"0,0,400,300\" id=\"commentaire\"> -->\n"
    "<MAP name=\"stations\">\n"
    "  <AREA SHAPE=\"RECT\" COORDS=\"40,40,80,70\" ID=\"Montr&eacute;al\" HREF=\"#\">\n"
    "  <area coords='200, 100, 20' shape='circle' alt='Québec'>\n"
    "  <area href=\"Stations/Sept-%C3%8Eles.clm\" shape=poly coords=\"300,30,350,30,325,80\">\n"
    "  <area title=\"Gaspé\" shape=\"rect\" coords=\"120,120,60,60\"/>\n"
    "</map>\n"
    "</body></html>\n";

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

struct StationMap {
  QTemporaryDir dir;
  QString picture;
  QString coords;

  StationMap() {
    picture = dir.path() + "/Carte stations météo.jpg";
    coords = dir.path() + "/Carte stations météo.htm";
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(225, 240, 255));
    {
      QPainter p(&image);
      p.setPen(QColor(90, 120, 60));
      p.setBrush(QColor(200, 225, 170));
      p.drawEllipse(QPoint(190, 150), 170, 120);  // land
      p.setBrush(QColor(20, 20, 20));
      for (const QPoint& station : {QPoint(60, 55), QPoint(200, 100), QPoint(325, 45), QPoint(100, 100)}) {
        p.drawEllipse(station, 3, 3);
      }
    }
    EXPECT_TRUE(image.save(picture, "JPG"));
    WriteFile(coords, QByteArray(kMapHtml));
    WriteFile(dir.path() + "/Montréal.clm",
              "[Climat]\nNomStation=Montréal\nLatitude=45.47\nLongitude=73.75\nElevation=36\n"
              "IGn=1000\nIG_sigma=125\nTma=6.2\nZoneBB=3\nTBB=-26.5\n");
    WriteFile(dir.path() + "/Québec.clm",
              "[Climat]\nLatitude=46.8\nLongitude=71.38\nElevation=74\nIGn=1200\nTma=4.3\n");
  }
};

}  // namespace map_fixture
