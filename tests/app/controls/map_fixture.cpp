#include "map_fixture.h"

#include <QFile>
#include <QImage>
#include <QPainter>

namespace map_fixture {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

StationMap::StationMap() {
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

}  // namespace map_fixture
