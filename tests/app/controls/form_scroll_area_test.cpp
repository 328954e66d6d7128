// A window's content at its designed size, scrolled only while the window is too small.

#include "controls/form_scroll_area.h"

#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using controls::FormScrollArea;

namespace {

// A form with a label on it and another inside a frame.
QWidget* MakeForm() {
  auto* form = new QWidget;
  auto* layout = new QVBoxLayout(form);
  layout->addWidget(new QLabel(QStringLiteral("Structure de chaussée")));
  auto* frame = new QFrame;
  frame->setObjectName("fra");
  frame->setFrameShape(QFrame::Box);
  auto* inside = new QVBoxLayout(frame);
  inside->addWidget(new QLabel(QStringLiteral("Couche 1")));
  layout->addWidget(frame);
  return form;
}

class FormScroll : public ::testing::Test {
 protected:
  void SetUp() override {
    area_.setForm(MakeForm());
    area_.resize(400, 300);
    area_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area_));
  }
  QScrollBar* H() { return area_.horizontalScrollBar(); }
  QScrollBar* V() { return area_.verticalScrollBar(); }
  FormScrollArea area_;
};

TEST_F(FormScroll, BarsOnlyWhileTheContentDoesNotFitAndBackToPlaceWhenItDoes) {
  area_.setFormScaleWidth(800);
  area_.setFormScaleHeight(600);
  QCoreApplication::processEvents();
  EXPECT_EQ(area_.Form()->size(), QSize(800, 600));
  ASSERT_TRUE(H()->isVisible());
  ASSERT_TRUE(V()->isVisible());
  EXPECT_EQ(H()->maximum(), 800 - area_.viewport()->width());
  EXPECT_EQ(V()->maximum(), 600 - area_.viewport()->height());
  // Each bar stops short of the other: the corner stays free.
  EXPECT_LE(H()->mapTo(&area_, QPoint(H()->width(), 0)).x(), V()->mapTo(&area_, QPoint(0, 0)).x());
  EXPECT_LE(V()->mapTo(&area_, QPoint(0, V()->height())).y(), H()->mapTo(&area_, QPoint(0, 0)).y());

  H()->setValue(120);
  V()->setValue(70);
  EXPECT_EQ(area_.Form()->pos(), QPoint(-120, -70));

  // Wide enough for the width only: back to the left edge, then no horizontal bar.
  area_.resize(900, 300);
  QCoreApplication::processEvents();
  EXPECT_FALSE(H()->isVisible());
  EXPECT_EQ(H()->value(), 0);
  EXPECT_EQ(area_.Form()->pos(), QPoint(0, -70));
  EXPECT_TRUE(V()->isVisible());
  // And high enough for all of it.
  area_.resize(900, 700);
  QCoreApplication::processEvents();
  EXPECT_FALSE(V()->isVisible());
  EXPECT_EQ(area_.Form()->pos(), QPoint(0, 0));
  EXPECT_EQ(area_.Form()->size(), QSize(800, 600));  // the designed size, not the window's
}

TEST_F(FormScroll, ArrowStepIsATenthOfTheDistanceRoundedHalfToEvenPlusOne) {
  struct Case {
    int distance;
    int step;
  };
  const Case cases[] = {{1, 1}, {5, 1}, {15, 3}, {25, 3}, {35, 5}, {44, 5}, {500, 51}};
  area_.setFormScaleHeight(0);  // no vertical bar to narrow the window
  QCoreApplication::processEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    area_.setFormScaleWidth(area_.viewport()->width() + c.distance);
    QCoreApplication::processEvents();
    ASSERT_EQ(H()->maximum(), c.distance);
    EXPECT_EQ(H()->singleStep(), c.step);
    EXPECT_EQ(FormScrollArea::SmallStep(c.distance), c.step);
  }
}

TEST_F(FormScroll, AZeroDesignedWidthFollowsTheWindowAndNeverScrollsSideways) {
  area_.setFormScaleWidth(0);
  area_.setFormScaleHeight(900);
  QCoreApplication::processEvents();
  EXPECT_FALSE(H()->isVisible());
  EXPECT_TRUE(V()->isVisible());
  EXPECT_EQ(area_.Form()->width(), area_.viewport()->width());
  area_.resize(250, 300);
  QCoreApplication::processEvents();
  EXPECT_FALSE(H()->isVisible());
  EXPECT_EQ(area_.Form()->width(), area_.viewport()->width());
}

TEST_F(FormScroll, TheContentFollowsTheThumbWhileItIsDragged) {
  area_.setFormScaleWidth(2000);
  area_.setFormScaleHeight(0);
  QCoreApplication::processEvents();
  ASSERT_TRUE(H()->isVisible());
  QStyleOptionSlider option;
  option.initFrom(H());
  option.orientation = Qt::Horizontal;
  option.minimum = H()->minimum();
  option.maximum = H()->maximum();
  option.sliderPosition = H()->sliderPosition();
  option.sliderValue = H()->value();
  option.singleStep = H()->singleStep();
  option.pageStep = H()->pageStep();
  const QRect thumb = H()->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, H());
  ASSERT_TRUE(thumb.isValid());
  QTest::mousePress(H(), Qt::LeftButton, {}, thumb.center());
  QTest::mouseMove(H(), thumb.center() + QPoint(60, 0));
  const int during = H()->value();
  EXPECT_GT(during, 0);
  EXPECT_EQ(area_.Form()->x(), -during);  // before the button is released
  QTest::mouseRelease(H(), Qt::LeftButton, {}, thumb.center() + QPoint(60, 0));
}

TEST(FormScrollDesign, TheFormsOwnSizeIsTheDesignedSizeUnlessOneIsSet) {
  FormScrollArea area;
  QWidget* form = MakeForm();
  form->setMinimumSize(640, 480);
  area.setForm(form);
  EXPECT_GE(area.FormScaleWidth(), 640);
  EXPECT_GE(area.FormScaleHeight(), 480);

  FormScrollArea fixed;
  fixed.setFormScaleWidth(1000);
  fixed.setForm(MakeForm());
  EXPECT_EQ(fixed.FormScaleWidth(), 1000);
  EXPECT_EQ(fixed.Form()->width(), 1000);
}

}  // namespace
