// The balloon that tells why a typed value was refused: where it shows, how long, what
// makes it go, and where a press on it goes.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "controls/reason_balloon.h"
#include "support/desktop_click.h"
#include "support/screens.h"
#include "support/timers.h"

namespace {

class ReasonBalloon : public ::testing::Test {
 public:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    first = new QLineEdit;
    second = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(second);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    first->setFocus();
  }
  QLabel* Balloon() const { return window->findChild<QLabel*>(QStringLiteral("reasonBalloon")); }

  std::unique_ptr<QWidget> window;
  QLineEdit* first = nullptr;
  QLineEdit* second = nullptr;
};

TEST_F(ReasonBalloon, ShowsBelowTheWidgetWithoutTakingTheFocus) {
  controls::ShowReason(first, QStringLiteral("Nombre attendu"));
  QApplication::processEvents();  // once the event that led to it is over
  ASSERT_NE(Balloon(), nullptr);
  EXPECT_TRUE(Balloon()->isVisible());
  EXPECT_EQ(controls::ShownReason(), QStringLiteral("Nombre attendu"));
  EXPECT_EQ(controls::ReasonWidget(), first);
  EXPECT_NEAR(Balloon()->pos().y(), first->mapToGlobal(QPoint(0, first->height())).y(), 3);
  EXPECT_EQ(Balloon()->pos().x(), first->mapToGlobal(QPoint(0, 0)).x());
  EXPECT_TRUE(first->hasFocus());

  // An area of the widget: below that area.
  controls::ShowReason(second, QStringLiteral("Valeur requise"), QRect(10, 0, 20, 5));
  QApplication::processEvents();
  EXPECT_EQ(controls::ShownReason(), QStringLiteral("Valeur requise"));
  EXPECT_EQ(controls::ReasonWidget(), second);
  EXPECT_EQ(Balloon()->pos(), second->mapToGlobal(QPoint(10, 6)));
  EXPECT_EQ(window->findChildren<QLabel*>(QStringLiteral("reasonBalloon")).size(), 1);
}

// The whole of a long reason shows, its end often the cause ("... : Dépassement de
// capacité"): wrapped to the width of its window, or of the screen, and on the screen
// wherever the box is.
TEST_F(ReasonBalloon, ALongReasonShowsWholeOnTheScreen) {
  const QString cause = QStringLiteral(
      "Valeur refusée : le maximum est 3,4028235E+37 (une couche de 10 t/m³ n'aurait plus une capacité "
      "calorifique que le calcul peut tenir) : Dépassement de capacité");
  const QRect screen = window->screen()->availableGeometry();
  struct Case {
    const char* name;
    QRect window;  // in the screen's coordinates
    QString reason;
  };
  const Case cases[] = {
      {"wider than its window", QRect(screen.topLeft() + QPoint(20, 20), QSize(300, 120)), cause},
      {"wider than the screen", QRect(screen.topLeft(), QSize(screen.width(), 120)), cause + " ; " + cause},
      {"a window at the screen's right", QRect(screen.topRight() + QPoint(-250, 20), QSize(240, 120)), cause},
      {"a window at the screen's foot", QRect(screen.bottomLeft() + QPoint(0, -120), QSize(400, 110)), cause},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->setGeometry(c.window);
    QApplication::processEvents();
    controls::ShowReason(second, c.reason);
    QApplication::processEvents();
    ASSERT_EQ(controls::ShownReason(), c.reason);
    const QLabel* balloon = Balloon();
    EXPECT_TRUE(screen.contains(balloon->frameGeometry())) << balloon->frameGeometry().x() << ","
                                                            << balloon->frameGeometry().y();
    // Every line of the reason within the balloon.
    const QRect text = balloon->contentsRect().marginsRemoved(QMargins(4, 4, 4, 4));
    const QRect needed = QFontMetrics(balloon->font()).boundingRect(text, Qt::TextWordWrap, c.reason);
    EXPECT_LE(needed.width(), text.width());
    EXPECT_LE(needed.height(), text.height());
    test_support::SaveScreen(const_cast<QLabel*>(balloon), QStringLiteral("raison-longue-%1").arg(&c - cases));
    controls::HideReason();
  }
}

// Below an area and within its width, the balloon leaves what stands at the area's sides
// clear: wrapped to the area's width, above the area when the screen has no room below.
TEST_F(ReasonBalloon, WithinAnAreaKeepsToItsWidth) {
  const QString reason = QStringLiteral(
      "Trafic admissible (AASHTO-1993) inférieur au trafic de conception\n"
      "même à 300 mm, l'épaisseur maximale de la couche.\nÉpaisseur retenue : 100 mm.");
  const QRect screen = window->screen()->availableGeometry();
  const int wide = QFontMetrics(QToolTip::font()).horizontalAdvance(reason.section('\n', 0, 0));
  struct Case {
    const char* name;
    QRect window;  // in the screen's coordinates
    QRect area;    // likewise
    bool below;
    bool wrapped;
  };
  const QPoint corner = screen.topLeft();
  const QPoint foot = screen.bottomLeft();
  const Case cases[] = {
      {"an area narrower than the reason", QRect(corner + QPoint(20, 20), QSize(wide + 200, 200)),
       QRect(corner + QPoint(40, 40), QSize(wide / 2, 100)), true, true},
      {"an area wider than the reason", QRect(corner + QPoint(20, 20), QSize(wide + 200, 200)),
       QRect(corner + QPoint(40, 40), QSize(wide + 100, 100)), true, false},
      {"an area at the screen's foot", QRect(foot + QPoint(20, -200), QSize(wide + 200, 190)),
       QRect(foot + QPoint(40, -110), QSize(wide / 2, 100)), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->setGeometry(c.window);
    QApplication::processEvents();
    const QRect area(window->mapFromGlobal(c.area.topLeft()), c.area.size());
    controls::ShowReason(window.get(), reason, area, controls::ReasonSide::BelowWithin);
    QApplication::processEvents();
    ASSERT_EQ(controls::ShownReason(), reason);
    const QRect balloon = Balloon()->frameGeometry();
    const QRect& pointed = c.area;
    EXPECT_TRUE(screen.contains(balloon));
    EXPECT_FALSE(balloon.intersects(pointed));
    EXPECT_EQ(balloon.left(), pointed.left());
    EXPECT_LE(balloon.right(), pointed.right());
    if (c.below) EXPECT_EQ(balloon.top(), pointed.bottom() + 2);
    else EXPECT_EQ(balloon.bottom(), pointed.top() - 3);
    EXPECT_EQ(Balloon()->wordWrap(), c.wrapped);
    // Every line of the reason within the balloon.
    const QRect text = Balloon()->contentsRect().marginsRemoved(QMargins(4, 4, 4, 4));
    const QRect needed = QFontMetrics(Balloon()->font()).boundingRect(text, Qt::TextWordWrap, reason);
    EXPECT_LE(needed.width(), text.width());
    EXPECT_LE(needed.height(), text.height());
    controls::HideReason();
  }
}

// The balloon takes no press: one on it reaches the box beneath, which takes the focus and
// what the user types next, while the balloon goes.
TEST_F(ReasonBalloon, APressOnItReachesTheBoxBeneath) {
  controls::ShowReason(first, QStringLiteral("Nombre attendu"));
  QApplication::processEvents();
  const QRect over = Balloon()->frameGeometry() & QRect(second->mapToGlobal(QPoint(0, 0)), second->size());
  ASSERT_FALSE(over.isEmpty()) << "the balloon lies over the next box";
  test_support::ClickAt(over.center());
  EXPECT_EQ(controls::ShownReason(), QString());
  EXPECT_TRUE(second->hasFocus());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
  EXPECT_EQ(second->text(), QStringLiteral("12"));
  EXPECT_EQ(first->text(), QString());
}

// A reason stays up for the time it takes to read it: a few words the usual time, a
// reason of several lines longer, at least a second for every 20 characters (a fast
// reader's pace); the balloon goes when its time is up. A new reason takes its own time.
TEST_F(ReasonBalloon, StaysUpForTheTimeToReadIt) {
  const test_support::HeldTimers held({QStringLiteral("tmrReason")});
  const QString search = QStringLiteral(
      "Protection contre le gel non calculée :\ncouche isolante ou non autorisée.\n"
      "Soulèvement au gel non calculé :\nla simulation du gel ne peut se faire : la porosité n de la couche 5 "
      "(matériau « XPS-50 ») ne peut être calculée avec ρd = 1,8 t/m³, ρs = 0,035 t/m³ et Vbe = 0 : "
      "Paramètre matériau invalide : n = -50,42857.\nÉpaisseur retenue : 450 mm.");
  struct Case {
    const char* name;
    QString reason;
    bool fewWords;
  };
  const Case cases[] = {
      {"a search's reason of several lines", search, false},
      {"a few words, after a long reason", QStringLiteral("Nombre attendu"), true},
      {"a refusal with its rule", QStringLiteral("Valeur refusée : le maximum est 3,5 (ksMax)"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controls::ShowReason(first, c.reason);
    QApplication::processEvents();
    ASSERT_EQ(controls::ShownReason(), c.reason);
    auto* timer = Balloon()->findChild<QTimer*>(QStringLiteral("tmrReason"));
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive());
    EXPECT_GE(timer->interval(), controls::kReasonShownMs);
    EXPECT_GE(timer->interval(), c.reason.size() * 1000 / 20);
    if (c.fewWords) EXPECT_EQ(timer->interval(), controls::kReasonShownMs);
    else EXPECT_GT(timer->interval(), controls::kReasonShownMs);
    if (&c == cases) continue;  // replaced by the next reason, not timed out
    EXPECT_TRUE(test_support::FireTimer(*timer));
    EXPECT_EQ(controls::ShownReason(), QString());
    EXPECT_EQ(controls::ReasonWidget(), nullptr);
  }
}

TEST_F(ReasonBalloon, GoesWhenTheUserGoesOn) {
  struct Next {
    const char* name;
    std::function<void(ReasonBalloon&)> act;
  };
  const Next nexts[] = {
      {"a key", [](ReasonBalloon& t) { QTest::keyClick(t.first, Qt::Key_A); }},
      // The click still reaches the box it was meant for.
      {"a click",
       [](ReasonBalloon& t) {
         QTest::mouseClick(t.second, Qt::LeftButton);
         EXPECT_TRUE(t.second->hasFocus());
       }},
      {"the widget hidden", [](ReasonBalloon& t) { t.first->hide(); }},
      {"asked to", [](ReasonBalloon&) { controls::HideReason(); }},
  };
  for (const Next& n : nexts) {
    SCOPED_TRACE(n.name);
    first->show();
    controls::ShowReason(first, QStringLiteral("Nombre attendu"));
    QApplication::processEvents();  // shown, and the key or click that led to it gone by
    ASSERT_EQ(controls::ShownReason(), QStringLiteral("Nombre attendu"));
    n.act(*this);
    EXPECT_EQ(controls::ShownReason(), QString());
    EXPECT_EQ(controls::ReasonWidget(), nullptr);
  }
}

TEST_F(ReasonBalloon, TheKeyThatLedToTheRefusalDoesNotTakeItAway) {
  QObject::connect(first, &QLineEdit::returnPressed, [this] { controls::ShowReason(first, "Nombre attendu"); });
  QTest::keyClick(first, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(controls::ShownReason(), QStringLiteral("Nombre attendu"));
}

TEST_F(ReasonBalloon, GoesWithItsWindow) {
  controls::ShowReason(first, QStringLiteral("Nombre attendu"));
  QApplication::processEvents();
  window.reset();
  EXPECT_EQ(controls::ShownReason(), QString());
  EXPECT_EQ(controls::ReasonWidget(), nullptr);
}

}  // namespace
