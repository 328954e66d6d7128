// Tiling the child windows of a document area and lining up the minimised ones.
#include "shell/mdi_arrange.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

class Arrange : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = std::make_unique<QMainWindow>();
    area_ = new QMdiArea(main_.get());
    main_->setCentralWidget(area_);
    main_->resize(900, 700);
    main_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
  }

  std::vector<QMdiSubWindow*> Open(int n) {
    std::vector<QMdiSubWindow*> subs;
    for (int i = 0; i < n; ++i) {
      auto* w = new QWidget;
      w->setWindowTitle(QStringLiteral("Projet%1").arg(i + 1));
      QMdiSubWindow* sub = area_->addSubWindow(w);
      sub->resize(200, 150);
      sub->show();
      subs.push_back(sub);
    }
    QApplication::processEvents();
    return subs;
  }

  QRect Viewport() const { return area_->viewport()->rect(); }

  std::unique_ptr<QMainWindow> main_;
  QMdiArea* area_ = nullptr;
};

TEST_F(Arrange, TilesCoverTheAreaInRowsOrColumns) {
  // Cells as fractions of the area: {column, row, columns in that column's count...}
  struct Case {
    int windows;
    Qt::Orientation orientation;
    // Expected cell of each window: the line it is in, its place in the line, the
    // number of lines and the number of windows in its line.
    std::vector<std::array<int, 4>> cells;
  };
  const Case cases[] = {
      {1, Qt::Horizontal, {{0, 0, 1, 1}}},
      {3, Qt::Horizontal, {{0, 0, 1, 3}, {0, 1, 1, 3}, {0, 2, 1, 3}}},
      {3, Qt::Vertical, {{0, 0, 1, 3}, {0, 1, 1, 3}, {0, 2, 1, 3}}},
      {4, Qt::Horizontal, {{0, 0, 2, 2}, {0, 1, 2, 2}, {1, 0, 2, 2}, {1, 1, 2, 2}}},
      // Five in two lines: the last line takes the extra window.
      {5, Qt::Vertical, {{0, 0, 2, 2}, {0, 1, 2, 2}, {1, 0, 2, 3}, {1, 1, 2, 3}, {1, 2, 2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windows << (c.orientation == Qt::Horizontal ? " horizontal" : " vertical"));
    std::vector<QMdiSubWindow*> subs = Open(c.windows);
    subs.front()->showMaximized();
    shell::TileSubWindows(area_, c.orientation);
    const QRect r = Viewport();
    for (size_t i = 0; i < subs.size(); ++i) {
      const auto [line, place, lines, count] = c.cells[i];
      const bool stacked = c.orientation == Qt::Horizontal;
      const int across = stacked ? r.width() : r.height();
      const int along = stacked ? r.height() : r.width();
      const int a0 = across * line / lines, a1 = across * (line + 1) / lines;
      const int b0 = along * place / count, b1 = along * (place + 1) / count;
      const QRect expected = stacked ? QRect(a0, b0, a1 - a0, b1 - b0) : QRect(b0, a0, b1 - b0, a1 - a0);
      EXPECT_FALSE(subs[i]->isMaximized()) << i;
      EXPECT_EQ(subs[i]->geometry(), expected) << i;
    }
    for (QMdiSubWindow* sub : subs) delete sub;
  }
}

TEST_F(Arrange, CascadeShowsEveryTitleWithTheActiveWindowInFront) {
  std::vector<QMdiSubWindow*> subs = Open(3);
  subs[0]->showMaximized();
  area_->setActiveSubWindow(subs[1]);
  shell::CascadeSubWindows(area_);
  const int step = subs[2]->contentsRect().top();
  ASSERT_GT(step, 0);
  const QRect r = Viewport();
  const QSize size(r.width() - 2 * step, r.height() - 2 * step);
  // The active window last, in front.
  EXPECT_EQ(subs[0]->geometry(), QRect(QPoint(0, 0), size));
  EXPECT_EQ(subs[2]->geometry(), QRect(QPoint(step, step), size));
  EXPECT_EQ(subs[1]->geometry(), QRect(QPoint(2 * step, 2 * step), size));
  EXPECT_FALSE(subs[0]->isMaximized());
  EXPECT_EQ(area_->currentSubWindow(), subs[1]);
  EXPECT_EQ(area_->subWindowList(QMdiArea::StackingOrder).last(), subs[1]);
}

TEST_F(Arrange, ALongCascadeStartsAgainAtTheTop) {
  main_->resize(500, 400);
  QApplication::processEvents();
  std::vector<QMdiSubWindow*> subs = Open(12);
  shell::CascadeSubWindows(area_);
  const QRect r = Viewport();
  int restarts = 0;
  for (size_t i = 0; i < subs.size(); ++i) {
    EXPECT_TRUE(r.contains(subs[i]->geometry())) << i;
    EXPECT_EQ(subs[i]->size(), subs[0]->size()) << i;
    EXPECT_GE(subs[i]->width(), r.width() / 2);
    if (i > 0 && subs[i]->pos() == QPoint(0, 0)) ++restarts;
  }
  EXPECT_GE(restarts, 1);
}

TEST_F(Arrange, MinimisedWindowsLineUpAtTheBottomAndAreLeftOutOfTheTiles) {
  std::vector<QMdiSubWindow*> subs = Open(4);
  subs[1]->showMinimized();
  subs[3]->showMinimized();
  QApplication::processEvents();
  subs[1]->move(300, 40);  // out of place, as a user may leave it
  shell::ArrangeMinimizedSubWindows(area_);
  const QRect r = Viewport();
  const int h = subs[1]->height();
  EXPECT_EQ(subs[1]->pos(), QPoint(0, r.height() - h));
  EXPECT_EQ(subs[3]->pos(), QPoint(subs[1]->width(), r.height() - h));

  shell::TileSubWindows(area_, Qt::Horizontal);
  EXPECT_TRUE(subs[1]->isMinimized());
  EXPECT_EQ(subs[0]->geometry(), QRect(0, 0, r.width(), (r.height() - h) / 2));
  EXPECT_EQ(subs[2]->geometry().bottom(), r.height() - h - 1);
  EXPECT_EQ(subs[3]->pos(), QPoint(subs[1]->width(), r.height() - h));
}

TEST_F(Arrange, AFullRowOfIconsStartsAnotherAbove) {
  main_->resize(400, 600);
  QApplication::processEvents();
  std::vector<QMdiSubWindow*> subs = Open(6);
  for (QMdiSubWindow* sub : subs) sub->showMinimized();
  QApplication::processEvents();
  shell::ArrangeMinimizedSubWindows(area_);
  const QRect r = Viewport();
  const int w = subs[0]->width();
  const int h = subs[0]->height();
  const int perRow = std::max(1, r.width() / w);
  ASSERT_LT(perRow, 6) << "the area must be too narrow for one row";
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(subs[static_cast<size_t>(i)]->pos(), QPoint((i % perRow) * w, r.height() - (i / perRow + 1) * h)) << i;
  }
}

}  // namespace
