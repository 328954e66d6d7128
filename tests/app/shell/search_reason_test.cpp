// The reason a thickness search gives at the layer table, in the worked project's window,
// as the user meets it: where it stands, how long it stays, and where the user's next
// click goes. The reason often asks to correct a box of a module panel (a dry density on
// the frost tab, a modulus factor on the structural tab): it must leave that box, and
// every other box of the window, in sight and within reach, and the click into the box
// must give it the focus and what the user types next. A balloon that lies over boxes (a
// box's own refusal, just below it) takes no press: the box beneath gets it. The project
// window with the search's reason is drawn as build/screens/recherche-raison-NAME.png.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "../panels/frost/ssr_widgets.h"
#include "app/project/search_by_buttons.h"
#include "controls/reason_balloon.h"
#include "panels/design/ctl_aashto_ui.h"
#include "support/case_names.h"
#include "support/desktop_click.h"
#include "support/desktop_session.h"
#include "support/qt_print.h"
#include "support/timers.h"
#include "user_steps.h"

namespace {

using namespace user_steps;
using test_support::WorkedProject;

/// The widgets of `window` a user types into or clicks, shown, that lie under `balloon`
/// (global coordinates), by their parents' names and theirs.
QStringList InputsUnder(QWidget* window, const QRect& balloon) {
  QStringList under;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                       qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
                       qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
    if (!input || !w->isVisible()) continue;
    if (QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).intersects(balloon))
      under << w->parentWidget()->objectName() + QLatin1Char('/') + w->objectName();
  }
  return under;
}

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

/// A search whose reason asks to correct a box of a module panel, and the correction.
struct Correction {
  const char* name;
  std::vector<Step> steps;
  std::int16_t tab;
  std::int16_t row;
  /// The heading of the criterion the reason names (its words may change around it).
  const char* heading;
  /// The box the user corrects, and what the project holds of it.
  std::function<UpDownNumBox*(frmProject&)> box;
  std::function<float(frmProject&)> held;
  const char* typed;
};

void PrintTo(const Correction& c, std::ostream* os) { *os << c.name; }

UpDownNumBox* FrostDensity(frmProject& w, int row) {
  return ssrtest::Ui(*test_support::Frost(w)).udnMVsec[static_cast<std::size_t>(row)];
}
float LayerDensity(frmProject& w, int row) { return ctlProjectTestAccess::LayerOnRow(*w.ctlProject1, row)->MVsec(); }

class SearchReason : public test_support::SearchByButtons<Correction> {
 protected:
  void SetUp() override {
    SearchByButtons::SetUp();
    worked_ = std::make_unique<WorkedProject>(WorkedProject::kEveryModule);
    ASSERT_FALSE(HasFailure());
    FillWithoutNotices(*worked_);
    ASSERT_FALSE(HasFailure());
  }
  /// The layer table's frames (layers and costs), global coordinates.
  QRect Table() const {
    QRect table;
    for (const QWidget* frame : {W().fraLayers, W().fraCosts})
      table |= QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    return table;
  }
};

TEST_P(SearchReason, StandsClearOfTheBoxesAndTheClickIntoTheBoxTakesTheTyping) {
  const Correction& c = GetParam();
  for (const Step& step : c.steps) {
    SCOPED_TRACE(step.what);
    step.act(*worked_->Window());
    if (HasFatalFailure()) return;
  }
  // The project window active again, as the desktop makes it once the parameter editor
  // closes.
  QApplication::setActiveWindow(worked_->Window());
  const test_support::HeldTimers held({QStringLiteral("tmrReason")});
  ClickTab(c.tab);
  QString reason;
  ClickSearch(c.row, &reason);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(reason.contains(QString::fromUtf8(c.heading))) << reason.toStdString();
  frmProject& w = *worked_->Window();
  const QLabel* balloon = Balloon(&w);
  ASSERT_NE(balloon, nullptr);
  SavePicture(QStringLiteral("recherche-raison-") + QString::fromStdString(test_support::CaseName(c.name)));

  // Under the layer table, within its width, on the screen; over no box of the window.
  const QRect at = balloon->frameGeometry();
  const QRect table = Table();
  EXPECT_GT(at.top(), table.bottom());
  EXPECT_LE(at.top(), table.bottom() + 3);
  EXPECT_GE(at.left(), table.left());
  EXPECT_LE(at.right(), table.right());
  EXPECT_TRUE(w.screen()->availableGeometry().contains(at));
  EXPECT_EQ(InputsUnder(&w, at), QStringList());

  // Up for the time to read it, at least a second for every 20 characters.
  auto* timer = balloon->findChild<QTimer*>(QStringLiteral("tmrReason"));
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_GE(timer->interval(), reason.size() * 1000 / 20);

  // The click into the box the reason asks to correct: the box takes it and the typing,
  // the project the value; the balloon goes.
  UpDownNumBox* box = c.box(w);
  QLineEdit* text = box->TextBox();
  ASSERT_TRUE(text->isVisible() && text->isEnabled());
  test_support::ClickAt(text->mapToGlobal(text->rect().center()));
  EXPECT_EQ(controls::ShownReason(), QString());
  EXPECT_EQ(QApplication::focusWidget(), text);
  TypeIntoFocus(QString::fromUtf8(c.typed));
  const float typed = QLocale().toFloat(QString::fromUtf8(c.typed));
  EXPECT_EQ(box->Value().toFloat(), typed);
  EXPECT_EQ(c.held(w), typed);
}

std::vector<Correction> Corrections() {
  return {
      // The reason names row 5's dry density: beside row 4, a balloon would lie over its box.
      {"frost simulation",
       {Pick(5, "XPS-50"), Cell("XPS-50", "MVsolidesMin", "0,035"), Tab(S), FrostBox("ρs", 5, "0,035"),
        FrostBox("ρd", 5, "1,8")},
       S,
       4,
       "Soulèvement au gel non calculé",
       [](frmProject& w) { return FrostDensity(w, 5); },
       [](frmProject& w) { return LayerDensity(w, 5); },
       "0,03"},
      // Beside row 5, a balloon would lie over the modulus factors of rows 5 to 8.
      {"structural design",
       {Pick(5, "XPS-50")},
       A,
       5,
       "Trafic admissible (AASHTO-1993) sans objet",
       [](frmProject& w) { return static_cast<UpDownNumBox*>(test_support::Aashto(w)->udnFMR[4]); },
       [](frmProject& w) { return test_support::Aashto(w)->Design()->Layer(4).FMR(); },
       "1,2"},
  };
}

INSTANTIATE_TEST_SUITE_P(Walked, SearchReason, ::testing::ValuesIn(Corrections()),
                         [](const ::testing::TestParamInfo<Correction>& info) {
                           return test_support::CaseName(info.param.name);
                         });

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
      ASSERT_TRUE(controls::ShownReason().startsWith(QStringLiteral("Valeur")))
          << controls::ShownReason().toStdString();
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
