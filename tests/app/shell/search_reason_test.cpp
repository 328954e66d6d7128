// A balloon that tells why a box refused a value, in the worked project's window, lies
// just below the box, over the next row's box: it takes no press, and the user's click
// there goes to that box, which takes the focus and what the user types next.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../panels/frost/ssr_widgets.h"
#include "controls/reason_balloon.h"
#include "support/desktop_click.h"
#include "support/desktop_session.h"
#include "user_steps.h"

namespace {

using namespace user_steps;
using test_support::WorkedProject;

/// The balloon of the reason shown, or none.
QLabel* Balloon(QWidget* window) {
  auto* balloon = window->findChild<QLabel*>(QStringLiteral("reasonBalloon"), Qt::FindDirectChildrenOnly);
  return balloon != nullptr && balloon->isVisible() ? balloon : nullptr;
}

/// Select all, `text` and Enter, typed as the keyboard types: into the widget that has
/// the focus.
void TypeIntoFocus(const QString& text) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr) << "no widget has the focus: the keys go nowhere";
  QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(focus, text);
  QTest::keyClick(focus, Qt::Key_Return);
  QApplication::processEvents();
}

UpDownNumBox* FrostDensity(frmProject& w, int row) {
  return ssrtest::Ui(*test_support::Frost(w)).udnMVsec[static_cast<std::size_t>(row)];
}
float LayerDensity(frmProject& w, int row) { return ctlProjectTestAccess::LayerOnRow(*w.ctlProject1, row)->MVsec(); }

// A box's refusal stands just below the box, over the next row's box: a click there goes to
// that box, which takes the typing, as on the frost tab, where a dry density refused in
// row 4 lies over row 5's.
class RefusalOverTheNextBox : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    previousBeep_ = setBeepHandler([] {});
    worked_ = std::make_unique<WorkedProject>();
    ASSERT_FALSE(HasFailure());
  }
  void TearDown() override {
    controls::HideReason();
    worked_.reset();
    setBeepHandler(previousBeep_);
    QLocale::setDefault(QLocale::c());
  }

  /// Types a dry density beyond its limit in row 4, which the box tells in its balloon,
  /// then clicks row 5's box where the balloon lies over it (`click` delivers the click at
  /// that point) and types a new density there. Twice: the balloon shown again takes no
  /// press either.
  void RefuseThenCorrect(const std::function<void(const QPoint&)>& click) {
    frmProject& w = *worked_->Window();
    Tab(S).act(w);
    UpDownNumBox* refused = FrostDensity(w, 4);
    UpDownNumBox* next = FrostDensity(w, 5);
    for (const char* typed : {"1,95", "1,9"}) {
      SCOPED_TRACE(typed);
      WorkedProject::Type(refused, QStringLiteral("99"));
      ASSERT_TRUE(controls::ShownReason().startsWith(QStringLiteral("Valeur"))) << controls::ShownReason().toStdString();
      const QLabel* balloon = Balloon(&w);
      ASSERT_NE(balloon, nullptr);
      QLineEdit* text = next->TextBox();
      const QRect over = balloon->frameGeometry() & QRect(text->mapToGlobal(QPoint(0, 0)), text->size());
      ASSERT_FALSE(over.isEmpty()) << "the balloon lies over row 5's box";
      click(over.center());
      if (HasFatalFailure()) return;
      EXPECT_EQ(controls::ShownReason(), QString());
      EXPECT_EQ(QApplication::focusWidget(), text);
      TypeIntoFocus(QString::fromLatin1(typed));
      EXPECT_EQ(next->Value().toFloat(), QLocale().toFloat(QString::fromLatin1(typed)));
      EXPECT_EQ(LayerDensity(w, 5), QLocale().toFloat(QString::fromLatin1(typed)));
    }
  }

  std::unique_ptr<WorkedProject> worked_;

 private:
  BeepHandler previousBeep_;
};

TEST_F(RefusalOverTheNextBox, TheClickThroughItReachesTheBox) {
  QApplication::setActiveWindow(worked_->Window());
  RefuseThenCorrect([](const QPoint& at) { test_support::ClickAt(at); });
}

// On an X desktop, where the X server, not the test, finds the window under the pointer:
// the widget there is row 5's box, not the balloon.
TEST_F(RefusalOverTheNextBox, OnADesktopTheClickThroughItReachesTheBox) {
  if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
  frmProject* window = worked_->Window();
  ASSERT_TRUE(test_support::ManagedOnDesktop(window));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window, test_support::kConditionWaitMs));
  RefuseThenCorrect([](const QPoint& at) {
    QWidget* under = QApplication::widgetAt(at);
    ASSERT_NE(under, nullptr) << "no widget under the pointer";
    ASSERT_NE(under->objectName(), QStringLiteral("reasonBalloon")) << "the balloon takes the press";
    QWindow* desktopWindow = under->window()->windowHandle();
    QTest::mouseClick(desktopWindow, Qt::LeftButton, {}, desktopWindow->mapFromGlobal(at));
  });
}

}  // namespace
