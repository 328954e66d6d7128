#pragma once
// A small station map written by the test: a 400 x 300 picture, its HTML image map and
// the climate files of some of its stations.

#include <QByteArray>
#include <QColor>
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

void WriteFile(const QString& path, const QByteArray& bytes);

struct StationMap {
  QTemporaryDir dir;
  QString picture;
  QString coords;

  StationMap();
};

}  // namespace map_fixture
