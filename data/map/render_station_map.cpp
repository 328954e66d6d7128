// Draws the station map delivered with the program and its clickable areas.
//
//   render_station_map LAND_FILE STATIONS_FOLDER PICTURE.png AREAS.htm
//
// The picture is a plate carrée at exactly the map dialog's default calibration:
// 62.7 N, 79.91 W at pixel (0, 0) and 44.54 N, 55.33 W at pixel (1376, 1708), so a
// station's pixel follows from its latitude and longitude alone. Land comes from
// LAND_FILE (rings of "lon,lat" pairs, east positive); every *.clm file of
// STATIONS_FOLDER with a latitude and a longitude in its [Climat] section becomes a dot
// with its name and one circular <area> whose id is the file name without ".clm", the
// name the map dialog turns back into the station's file.

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <optional>

#include "core/storage/profile_file.h"
#include "core/model/typed_values.h"

namespace {

// The two calibration corners, as latitude and west-positive longitude: (kLat1, kLon1) falls on
// pixel (0, 0) and (kLat2, kLon2) on pixel (kX2, kY2).
constexpr double kLat1 = 62.7, kLon1 = 79.91, kLat2 = 44.54, kLon2 = 55.33;
constexpr double kX2 = 1376, kY2 = 1708;
// One more than kX2 and kY2, so that the far corner pixel (1376, 1708) lies inside the image.
constexpr int kWidth = 1377, kHeight = 1709;
// Radius of each clickable circle, a little wider than the dot of radius 6 that DrawStation
// paints.
constexpr int kHotSpotRadius = 9;

/// Longitude west positive.
QPointF Pixel(double lat, double lonWest) {
  // Linear in both axes, with no clamping. For example, 53.62 N and 67.62 W give x = 12.29 × 1376
  // / 24.58 = 688 and y = 9.08 × 1708 / 18.16 = 854. A point outside the calibrated box gives
  // negative or oversized pixels.
  return {(kLon1 - lonWest) * kX2 / (kLon1 - kLon2), (kLat1 - lat) * kY2 / (kLat1 - kLat2)};
}

struct Station {
  QString id;
  QPointF at;
};

// Reads `key` from the [Climat] section of `file`. A key that is missing or empty gives nothing,
// and so does any exception thrown while converting the text, so main leaves that station off the
// map.
std::optional<double> Number(const QString& file, const char* key) {
  const auto text = ProfileValue(file, QStringLiteral("Climat"), QString::fromLatin1(key));
  if (!text || text->isEmpty()) return std::nullopt;
  try {
    return TextToValue(*text, QStringLiteral("SNG")).toDouble();
  } catch (...) {
    return std::nullopt;
  }
}

// toHtmlEscaped leaves the apostrophe alone, so it is replaced by hand, letting a name sit inside
// a quoted attribute.
QString Escaped(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\''), "&#39;"); }

// An unreadable land file ends the process with status 1 before anything is written.
void DrawLand(QPainter& p, const QString& landFile) {
  QFile f(landFile);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(landFile));
    std::exit(1);
  }
  QPainterPath land;
  // With odd-even filling, a ring nested inside another ring is left unfilled.
  land.setFillRule(Qt::OddEvenFill);
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList pairs = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QPolygonF ring;
    for (const QString& pair : pairs) {
      const QStringList v = pair.split(QLatin1Char(','));
      if (v.size() != 2) continue;
      // The file's longitude is east positive and comes first, so it is negated and swapped:
      // "-67.62,53.62" becomes Pixel(53.62, 67.62). A pair without exactly one comma is skipped.
      ring << Pixel(v[1].toDouble(), -v[0].toDouble());
    }
    // Fewer than three points enclose no area, so such a ring is dropped.
    if (ring.size() >= 3) land.addPolygon(ring), land.closeSubpath();
  }
  p.setPen(QPen(QColor(0x4f, 0x6f, 0x8f), 1.2));
  p.setBrush(QColor(0xf4, 0xf0, 0xe2));
  p.drawPath(land);
}

void DrawGraticule(QPainter& p) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  p.setFont(font);
  p.setPen(QPen(QColor(0x90, 0x9a, 0xa8), 1.0, Qt::DashLine));
  for (int lat = 46; lat <= 62; lat += 2) {
    const double y = Pixel(lat, kLon1).y();
    p.drawLine(QPointF(0, y), QPointF(kWidth, y));
  }
  for (int lon = 56; lon <= 78; lon += 2) {
    const double x = Pixel(kLat1, lon).x();
    p.drawLine(QPointF(x, 0), QPointF(x, kHeight));
  }
  p.setPen(QColor(0x40, 0x48, 0x58));
  for (int lat = 46; lat <= 62; lat += 2)
    p.drawText(QPointF(4, Pixel(lat, kLon1).y() - 4), QStringLiteral("%1°N").arg(lat));
  for (int lon = 56; lon <= 78; lon += 2)
    p.drawText(QPointF(Pixel(kLat1, lon).x() + 4, 16), QStringLiteral("%1°O").arg(lon));
}

void DrawStation(QPainter& p, const Station& s) {
  p.setPen(QPen(Qt::white, 2));
  p.setBrush(QColor(0xc0, 0x1c, 0x28));
  p.drawEllipse(s.at, 6, 6);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(16);
  font.setBold(true);
  QPainterPath text;
  // The name becomes a path so that it can be both stroked and filled. It starts 10 px right of
  // the dot and 6 px below its centre.
  text.addText(s.at + QPointF(10, 6), font, s.id);
  // A white halo keeps the name readable over coastlines and graticule.
  p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(text);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1a, 0x1a, 0x1a));
  // Filling after the wide white stroke keeps the halo behind the glyphs.
  p.drawPath(text);
}

void DrawCaption(QPainter& p) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(14);
  p.setFont(font);
  // Top right lies over open sea, away from every station.
  const QRectF box(kWidth - 470, 28, 460, 48);
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.setBrush(QColor(255, 255, 255, 220));
  p.drawRect(box);
  p.setPen(QColor(0x20, 0x20, 0x20));
  p.drawText(box.adjusted(8, 4, -8, -4), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Stations météorologiques — plate carrée, graticule de 2°\n"
                            "Côtes : Natural Earth 1:50m (domaine public)"));
}

bool WriteAreas(const QString& path, const QList<Station>& stations) {
  // QSaveFile writes to a temporary file and replaces `path` only on a successful commit.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QString html = QStringLiteral(
      "<!DOCTYPE html>\n<html lang=\"fr\">\n<head><meta charset=\"utf-8\"><title>Carte stations météo</title></head>\n"
      "<body>\n<img src=\"Carte stations météo.png\" usemap=\"#stations\" width=\"%1\" height=\"%2\" "
      "alt=\"Carte des stations météorologiques\">\n<map name=\"stations\">\n")
                     .arg(kWidth)
                     .arg(kHeight);
  for (const Station& s : stations) {
    const QString id = Escaped(s.id);
    // %4 appears three times, so id, alt and title all carry the escaped name. The two-argument
    // arg fills %4 and then %5, the escaped file name used as the href.
    html += QStringLiteral("<area shape=\"circle\" coords=\"%1,%2,%3\" id=\"%4\" alt=\"%4\" title=\"%4\" href=\"%5\">\n")
                .arg(static_cast<long>(std::nearbyint(s.at.x())))
                .arg(static_cast<long>(std::nearbyint(s.at.y())))
                .arg(kHotSpotRadius)
                .arg(id, Escaped(s.id + QStringLiteral(".clm")));
  }
  html += QStringLiteral("</map>\n</body>\n</html>\n");
  f.write(html.toUtf8());
  return f.commit();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // Status 2 marks a usage error and status 1 a failed read or write.
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s LAND_FILE STATIONS_FOLDER PICTURE.png AREAS.htm\n", argv[0]);
    return 2;
  }
  const QString land = QString::fromLocal8Bit(argv[1]);
  const QDir folder(QString::fromLocal8Bit(argv[2]));
  const QString picture = QString::fromLocal8Bit(argv[3]);
  const QString areas = QString::fromLocal8Bit(argv[4]);

  QList<Station> stations;
  // Sorted by name, so dots and areas come out in a stable order.
  for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.clm")}, QDir::Files, QDir::Name)) {
    const auto lat = Number(file.filePath(), "Latitude");
    const auto lon = Number(file.filePath(), "Longitude");
    if (!lat || !lon) {
      std::fprintf(stderr, "%s: no latitude or longitude, left off the map\n", qPrintable(file.fileName()));
      continue;
    }
    // Unlike the land file, a .clm longitude goes to Pixel unchanged, that is, as west positive.
    stations.push_back({file.completeBaseName(), Pixel(*lat, *lon)});
  }

  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(QColor(0xd4, 0xe6, 0xf4));
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawLand(p, land);
    DrawGraticule(p);
    for (const Station& s : stations) DrawStation(p, s);
    DrawCaption(p);
  }
  QSaveFile out(picture);
  if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(picture));
    return 1;
  }
  // The areas file is written only after the picture has been saved.
  if (!WriteAreas(areas, stations)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(areas));
    return 1;
  }
  return 0;
}
