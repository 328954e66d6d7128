// The toolbar's own images: one per key, at every size the toolbar may ask for.

#include "shell/toolbar_icons.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

TEST(ToolbarIcons, EveryKeyHasItsImageAtEachSize) {
  ASSERT_EQ(ToolbarIconKeys().size(), 10);
  for (const QString& key : ToolbarIconKeys()) {
    SCOPED_TRACE(key.toStdString());
    const QIcon icon = ToolbarIcon(key.toLower());  // keys compare without case
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(16, 16), QSize(24, 24), QSize(32, 32)}));
    for (const int size : {16, 24, 32}) {
      const QImage image = icon.pixmap(QSize(size, size)).toImage();
      ASSERT_EQ(image.size(), QSize(size, size));
      // Drawn, and on a transparent ground.
      EXPECT_TRUE(image.hasAlphaChannel());
      EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
      int drawn = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) drawn += qAlpha(image.pixel(x, y)) > 128;
      EXPECT_GT(drawn, size * size / 8);
    }
  }
  EXPECT_TRUE(ToolbarIcon("Separator").isNull());
}

}  // namespace
