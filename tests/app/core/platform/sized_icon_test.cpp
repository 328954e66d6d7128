// Icons drawn at fixed sizes, one file per size, read when a size is first shown.

#include "core/platform/sized_icon.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A square of `side` pixels in one colour per size, so that a picture tells its file.
QRgb ColourOf(int side) { return QColor::fromHsv((side * 7) % 360, 255, 255).rgb(); }

void WritePicture(const QString& path, int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(ColourOf(side));
  ASSERT_TRUE(image.save(path, "PNG"));
}

class SizedIconTest : public ::testing::Test {
 protected:
  QString File(int side) const { return dir.filePath(QStringLiteral("icon-%1.png").arg(side)); }
  QIcon Make() const { return SizedIcon({{32, File(32)}, {16, File(16)}, {24, File(24)}}); }
  void WriteAll() const {
    for (int side : {16, 24, 32}) WritePicture(File(side), side);
  }
  QTemporaryDir dir;
};

TEST_F(SizedIconTest, EachSizeDrawsFromTheSmallestFileLargeEnough) {
  WriteAll();
  const QIcon icon = Make();
  EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(16, 16), QSize(24, 24), QSize(32, 32)}));
  struct Case {
    int asked, shown, file;
  };
  for (const Case c : {Case{16, 16, 16}, Case{20, 20, 24}, Case{24, 24, 24}, Case{32, 32, 32}, Case{48, 32, 32},
                       Case{8, 8, 16}}) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(icon.actualSize(QSize(c.asked, c.asked)), QSize(c.shown, c.shown));
    const QImage image = icon.pixmap(QSize(c.asked, c.asked)).toImage();
    ASSERT_EQ(image.size(), QSize(c.shown, c.shown));
    EXPECT_EQ(image.pixel(c.shown / 2, c.shown / 2), ColourOf(c.file));
  }
}

TEST_F(SizedIconTest, FilesAreReadWhenTheirSizeIsFirstShown) {
  const QIcon icon = Make();  // no file there yet
  WriteAll();
  EXPECT_EQ(icon.pixmap(QSize(24, 24)).toImage().pixel(12, 12), ColourOf(24));
  // Read once: a file gone after its size was shown leaves the size as it was; one
  // never shown is not there to draw.
  ASSERT_TRUE(QFile::remove(File(24)));
  ASSERT_TRUE(QFile::remove(File(32)));
  EXPECT_EQ(icon.pixmap(QSize(24, 24)).toImage().pixel(12, 12), ColourOf(24));
  EXPECT_TRUE(icon.pixmap(QSize(32, 32)).isNull());

  // Painted, as a toolbar button paints it, at the size of its place.
  QImage target(24, 24, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::transparent);
  {
    QPainter painter(&target);
    icon.paint(&painter, QRect(0, 0, 24, 24));
  }
  EXPECT_EQ(target.pixel(12, 12), ColourOf(24));
}

TEST_F(SizedIconTest, ADisabledIconIsDrawnDimmed) {
  WriteAll();
  const QIcon icon = Make();
  const QImage normal = icon.pixmap(QSize(16, 16), QIcon::Normal).toImage();
  const QImage disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
  ASSERT_EQ(disabled.size(), QSize(16, 16));
  EXPECT_NE(disabled.pixel(8, 8), normal.pixel(8, 8));
}

TEST_F(SizedIconTest, NoFilesIsANullIcon) { EXPECT_TRUE(SizedIcon({}).isNull()); }

TEST_F(SizedIconTest, AFileIsReadAsTheFormatItsNameGives) {
  // A picture named as another format is not guessed from its bytes: the guess would ask
  // every image-format plugin of Qt, loading them all, for the one format each file has.
  WriteAll();
  const QString misnamed = dir.filePath(QStringLiteral("icon-24.bmp"));
  ASSERT_TRUE(QFile::copy(File(24), misnamed));
  EXPECT_TRUE(SizedIcon({{24, misnamed}}).pixmap(QSize(24, 24)).isNull());
  EXPECT_EQ(SizedIcon({{24, File(24)}}).pixmap(QSize(24, 24)).toImage().pixel(12, 12), ColourOf(24));
}

// ---- Icons made when first used ---------------------------------------------------------

TEST(DeferredIcon, MadeOnceWhenFirstPaintedOrMeasuredAndSharedByItsCopies) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("icon-16.png"));
  WritePicture(file, 16);
  const QIcon real(file);

  // Each way a widget uses an icon makes it, once.
  struct Use {
    const char* name;
    std::function<void(const QIcon&)> use;
  };
  const Use uses[] = {
      {"pixmap", [](const QIcon& i) { EXPECT_EQ(i.pixmap(QSize(16, 16)).toImage().pixel(8, 8), ColourOf(16)); }},
      {"sizes", [](const QIcon& i) { EXPECT_EQ(i.availableSizes(), QList<QSize>({QSize(16, 16)})); }},
      {"actual size", [](const QIcon& i) { EXPECT_EQ(i.actualSize(QSize(32, 32)), QSize(16, 16)); }},
      {"paint",
       [](const QIcon& i) {
         QImage target(16, 16, QImage::Format_ARGB32_Premultiplied);
         target.fill(Qt::transparent);
         {
           QPainter painter(&target);
           i.paint(&painter, QRect(0, 0, 16, 16));
         }
         EXPECT_EQ(target.pixel(8, 8), ColourOf(16));
       }},
  };
  for (const Use& u : uses) {
    SCOPED_TRACE(u.name);
    int made = 0;
    const QIcon icon = DeferredIcon([&] {
      ++made;
      return real;
    });
    const QIcon copy = icon;
    // Laid out, not yet shown: a widget asks whether it has an icon at all.
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(made, 0);
    u.use(icon);
    EXPECT_EQ(made, 1);
    u.use(copy);
    u.use(icon);
    EXPECT_EQ(made, 1);
  }
}

TEST(DeferredIcon, IsNullOnceMadeWhenWhatItMakesIs) {
  const QIcon icon = DeferredIcon([] { return QIcon(); });
  EXPECT_FALSE(icon.isNull());
  EXPECT_TRUE(icon.pixmap(QSize(16, 16)).isNull());
  EXPECT_TRUE(icon.isNull());
}

}  // namespace
