// The weather stations delivered with the program, as the build lays them out: every
// climate file reads, lists and imports its winters and gives its elevation; the normals table agrees with the
// file's freezing index; the map's clickable areas sit on the stations' positions; the
// map picture is where the settings' default looks for it.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/storage/globals.h"
#include "core/storage/settings.h"
#include "core/startup/startup.h"
#include "panels/climate/climate_file.h"
#include "support/screens.h"

namespace {

const QString kStations = QStringLiteral(ROULIERE_BINARY_DIR "/data/Stations");
const QString kPicture = kStations + QStringLiteral("/Carte stations météo.png");
const QString kAreas = kStations + QStringLiteral("/Carte stations météo.htm");

QStringList StationFiles() {
  return QDir(kStations).entryList({QStringLiteral("*.clm")}, QDir::Files, QDir::Name);
}

/// The pixel of a position at the map dialog's default calibration (62.7 N, 79.91 W at
/// (0, 0); 44.54 N, 55.33 W at (1376, 1708)); longitude west positive.
QPointF DefaultCalibrationPixel(double lat, double lon) {
  return {(79.91 - lon) * 1376.0 / 24.58, (62.7 - lat) * 1708.0 / 18.16};
}

TEST(DeliveredStations, EveryFileLoadsListsItsWintersAndImportsEach) {
  const QStringList files = StationFiles();
  ASSERT_GE(files.size(), 12);
  ASSERT_LE(files.size(), 20);
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    const QString path = kStations + QLatin1Char('/') + name;
    Clivane::ClimateData record;
    ASSERT_NO_THROW(climate_file::LoadClimat(path, record));
    for (const float v : {record.IGN(), record.Tma(), record.Latitude(), record.Longitude(), record.TBB()})
      EXPECT_TRUE(std::isfinite(v));
    EXPECT_GT(record.IGN(), 0.0f);
    EXPECT_NE(record.Tma(), -99.0f);
    EXPECT_TRUE(record.ZoneID() == "Nord" || record.ZoneID() == "Sud") << record.ZoneID();
    EXPECT_FLOAT_EQ(record.TBB(), record.ZoneID() == "Nord" ? 17.5f : 20.5f);
    EXPECT_GE(record.Latitude(), 44.54f);
    EXPECT_LE(record.Latitude(), 62.7f);
    EXPECT_GE(record.Longitude(), 55.33f);
    EXPECT_LE(record.Longitude(), 79.91f);
    // Every station has its elevation, but the one whose elevation is published nowhere
    // we could find (data/README.md): a missing key reads as 0, which the report leaves
    // blank.
    if (name == QStringLiteral("Mont-Louis.clm")) {
      EXPECT_EQ(record.Elevation(), 0.0f);
    } else {
      EXPECT_GT(record.Elevation(), 0.0f);
      EXPECT_LT(record.Elevation(), 1000.0f);
    }

    const QStringList winters = climate_file::LoadHiverHeaders(path);
    ASSERT_GE(winters.size(), 2);
    EXPECT_EQ(winters.front(), QStringLiteral("Climat"));
    bool normals = false;
    for (qsizetype i = 1; i < winters.size(); ++i) {
      SCOPED_TRACE(winters[i].toStdString());
      Clivane::ClimateData winter = record;
      ASSERT_EQ(climate_file::ImportWinter(winter, winters[i], 24), climate_file::ImportResult::Imported);
      EXPECT_GT(winter.NbIntervals(), 0);
      if (!winters[i].startsWith(QLatin1String("DJG Normales"))) continue;
      normals = true;
      winter.Calculate(24);
      EXPECT_NEAR(winter.IG(), record.IGN(), 0.01 * record.IGN());
    }
    EXPECT_TRUE(normals) << "no [DJG Normales ...] table";
  }
}

TEST(DeliveredStations, EveryHotSpotLiesOnItsStation) {
  QFile f(kAreas);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(f.readAll());
  static const QRegularExpression area(QStringLiteral("<area\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression coords(QStringLiteral("coords=\"(\\d+),(\\d+),(\\d+)\""));
  static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]*)\""));
  std::map<QString, QPointF> spots;
  for (auto it = area.globalMatch(html); it.hasNext();) {
    const QString tag = it.next().captured(0);
    const auto c = coords.match(tag);
    const auto i = id.match(tag);
    ASSERT_TRUE(c.hasMatch() && i.hasMatch()) << tag.toStdString();
    spots[i.captured(1)] = QPointF(c.captured(1).toDouble(), c.captured(2).toDouble());
  }
  const QStringList files = StationFiles();
  EXPECT_EQ(spots.size(), static_cast<std::size_t>(files.size()));
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    const QString station = name.chopped(4);
    ASSERT_EQ(spots.count(station), 1u);
    Clivane::ClimateData record;
    climate_file::LoadClimat(kStations + QLatin1Char('/') + name, record);
    const QPointF expected = DefaultCalibrationPixel(record.Latitude(), record.Longitude());
    const QPointF actual = spots[station];
    EXPECT_LE(std::hypot(actual.x() - expected.x(), actual.y() - expected.y()), 2.0);
  }
}

TEST(DeliveredStations, MapPictureIsWhereTheSettingsLookAndCoversTheCalibration) {
  const QString saved = ProgramFolder();
  setProgramFolder(LocateProgramData(QStringLiteral(ROULIERE_BINARY_DIR "/bin")));
  const auto picture = SettingDefault(QString::fromLatin1(kSecInterfaceStationMeteo), QStringLiteral("CarteFichierImage"));
  setProgramFolder(saved);
  ASSERT_TRUE(picture.has_value());
  EXPECT_TRUE(QFile::exists(*picture)) << picture->toStdString();
  EXPECT_TRUE(QFile::exists(picture->chopped(4) + QStringLiteral(".htm")));

  const QImage image(kPicture);
  ASSERT_FALSE(image.isNull());
  EXPECT_GE(image.width(), 1377);
  EXPECT_GE(image.height(), 1709);

  QLabel label;
  label.setPixmap(QPixmap::fromImage(image));
  label.resize(image.size());
  test_support::SaveScreen(&label, QStringLiteral("carte-stations-image"));
}

}  // namespace
