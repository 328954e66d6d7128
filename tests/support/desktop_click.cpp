/*
 * Finds the top-level window a press at a screen point would reach, and clicks there through QTest
 * in that window's own coordinates.
 */
#include "support/desktop_click.h"

#include <QGuiApplication>
#include <QPoint>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace test_support {

QWindow* WindowUnderPointer(const QPoint& global) {
  const QWindowList windows = QGuiApplication::topLevelWindows();
  // Tooltips are searched first, then the other windows, each pass from the end of the list, so
  // the last one made wins.
  for (const bool tooltips : {true, false}) {
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
      QWindow* w = *it;
      if ((w->type() == Qt::ToolTip) != tooltips || !w->isVisible() || !w->geometry().contains(global)) continue;
      if (!w->flags().testFlag(Qt::WindowTransparentForInput)) return w;
    }
  }
  return nullptr;
}

void ClickAt(const QPoint& global) {
  QWindow* window = WindowUnderPointer(global);
  ASSERT_NE(window, nullptr) << "no window at " << global.x() << "," << global.y();
  QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(global));
}

}  // namespace test_support
