#pragma once
// Pictures of the windows the tests drive, saved as build/screens/NAME.png so that a
// person can look at what the program shows.

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#ifndef ROULIERE_BINARY_DIR
#error "ROULIERE_BINARY_DIR names the build folder"
#endif

namespace test_support {

/// The folder of the pictures, made when missing.
inline QString ScreensFolder() {
  const QString folder = QStringLiteral(ROULIERE_BINARY_DIR "/screens");
  QDir().mkpath(folder);
  return folder;
}

/// Lays out and shows `widget` (offscreen in the tests), then saves its picture as
/// NAME.png. Returns the path written.
inline QString SaveScreen(QWidget* widget, const QString& name) {
  if (!widget->isVisible()) widget->show();
  widget->ensurePolished();
  widget->repaint();
  const QString path = ScreensFolder() + "/" + name + ".png";
  const QPixmap picture = widget->grab();
  EXPECT_FALSE(picture.isNull()) << name.toStdString();
  EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
  return path;
}

}  // namespace test_support
