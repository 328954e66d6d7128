/*
 * Makes the pictures folder under the build directory and saves a grab of a widget there as PNG. A
 * null grab or a failed save fails an expectation but still returns the path.
 */
#include "support/screens.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#ifndef ROULIERE_BINARY_DIR
#error "ROULIERE_BINARY_DIR names the build folder"
#endif

namespace test_support {

QString ScreensFolder() {
  const QString folder = QStringLiteral(ROULIERE_BINARY_DIR "/screens");
  // mkpath also succeeds when the folder already exists, so every call can make it.
  QDir().mkpath(folder);
  return folder;
}

QString SaveScreen(QWidget* widget, const QString& name) {
  // A hidden widget is shown first so that it is laid out before it is grabbed.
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
