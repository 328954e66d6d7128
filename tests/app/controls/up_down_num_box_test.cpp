// The spinner box: steps with the mouse and the keys, escalation, snapping to multiples,
// limits, and its layout; plus the picture of the boxes.
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "box_fixture.h"
#include "controls/display_format.h"
#include "controls/reason_balloon.h"
#include "controls/tagged_number.h"
#include "controls/twips.h"
#include "controls/up_down_num_box.h"
#include "support/raised.h"
#include "support/screens.h"
#include "support/timers.h"

namespace {

using testsupport::RaisedNumber;

class UpDownTest : public BoxFixture<UpDownNumBox> {
 protected:
  QWidget* Spinner() const { return box->Spinner(); }

  void Press(Qt::MouseButton button, Qt::KeyboardModifiers mods = Qt::NoModifier, bool upper = true) {
    const QPoint at(Spinner()->width() / 2, upper ? 2 : Spinner()->height() - 2);
    QTest::mousePress(Spinner(), button, mods, at);
  }
  void Release(Qt::MouseButton button) { QTest::mouseRelease(Spinner(), button, Qt::NoModifier, QPoint(2, 2)); }

  /// The differences between successive values over `steps` steps of a held button (the
  /// press makes the first).
  std::vector<double> HeldSteps(Qt::MouseButton button, Qt::KeyboardModifiers mods, bool upper, int steps) {
    std::vector<double> deltas;
    double last = box->Value().toDouble();
    const auto record = [&] {
      const double now = box->Value().toDouble();
      deltas.push_back(now - last);
      last = now;
    };
    Press(button, mods, upper);
    record();
    for (int i = 1; i < steps; ++i) {
      box->Spinner()->Tick();
      record();
    }
    Release(button);
    return deltas;
  }
};

std::vector<double> Repeat(std::initializer_list<std::pair<int, double>> runs) {
  std::vector<double> out;
  for (const auto& [count, step] : runs) out.insert(out.end(), static_cast<std::size_t>(count), step);
  return out;
}

struct Held {
  const char* name;
  Qt::MouseButton button = Qt::LeftButton;
  Qt::KeyboardModifiers mods = Qt::NoModifier;
  bool upper = true;
  int stepsToSwitch = 15;
  int steps = 0;
  std::vector<double> deltas;
  int level = 0;  ///< StepLevel afterwards
};

TEST_F(UpDownTest, HeldButtonsStepAndEscalate) {
  const Held cases[] = {
      {.name = "left: 15 of 10, then 100", .steps = 20, .deltas = Repeat({{15, 10}, {5, 100}}), .level = 3},
      {.name = "Ctrl: 15 of 1, 31 of 10, then 100", .mods = Qt::ControlModifier, .steps = 49,
       .deltas = Repeat({{15, 1}, {31, 10}, {3, 100}}), .level = 3},
      {.name = "lower half steps down", .upper = false, .steps = 17, .deltas = Repeat({{15, -10}, {2, -100}}),
       .level = -3},
      {.name = "Shift: the high increment throughout", .mods = Qt::ShiftModifier, .steps = 40,
       .deltas = Repeat({{40, 100}}), .level = 3},
      {.name = "StepsToSwitch 0 never escalates", .stepsToSwitch = 0, .steps = 100,
       .deltas = Repeat({{100, 10}}), .level = 2},
      {.name = "StepsToSwitch 3 with Ctrl: 3, then 7, then high", .mods = Qt::ControlModifier,
       .stepsToSwitch = 3, .steps = 12, .deltas = Repeat({{3, 1}, {7, 10}, {2, 100}}), .level = 3},
      {.name = "middle button as the left", .button = Qt::MiddleButton, .steps = 16,
       .deltas = Repeat({{15, 10}, {1, 100}}), .level = 3},
      {.name = "Shift+Ctrl: as pressed", .mods = Qt::ShiftModifier | Qt::ControlModifier, .steps = 2,
       .deltas = Repeat({{2, 10}}), .level = 2},
  };
  for (const Held& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    box->LoadSettings({{"StepsToSwitch", c.stepsToSwitch}, {"Max", 1e9}});
    Show();
    EXPECT_EQ(HeldSteps(c.button, c.mods, c.upper, c.steps), c.deltas);
    EXPECT_EQ(box->StepLevel(), c.level);
    EXPECT_EQ(changes, c.steps);
    EXPECT_EQ(Shown(), QString::number(box->Value().toDouble(), 'f', 0));
    EXPECT_FALSE(box->Spinner()->Held());
  }
}

TEST_F(UpDownTest, RightButtonMakesOneLowStepPerClick) {
  Show();
  for (int i = 0; i < 3; ++i) {
    Press(Qt::RightButton);
    box->Spinner()->Tick();  // a held right button does not repeat
    Release(Qt::RightButton);
  }
  EXPECT_EQ(box->Value().toDouble(), 3.0);
  Press(Qt::RightButton, Qt::ShiftModifier, false);
  Release(Qt::RightButton);
  EXPECT_EQ(box->Value().toDouble(), -7.0);
  EXPECT_EQ(box->StepLevel(), -2);
  EXPECT_EQ(changes, 4);
  EXPECT_TRUE(box->TextBox()->hasFocus());
}

TEST_F(UpDownTest, HoldingRepeatsOnTheTimer) {
  Show();
  QTimer& timer = box->Spinner()->RepeatTimer();
  Press(Qt::LeftButton);
  EXPECT_EQ(timer.interval(), controls::SpinButtons::kFirstRepeatMs);
  // The first repetition, then three at the shorter pace.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(test_support::FireTimer(timer)) << i;
  EXPECT_EQ(timer.interval(), controls::SpinButtons::kRepeatMs);
  Release(Qt::LeftButton);
  const int stepsWhileHeld = changes;
  EXPECT_GE(stepsWhileHeld, 2);
  EXPECT_EQ(stepsWhileHeld, 5) << "the press and four repetitions";
  EXPECT_FALSE(test_support::FireTimer(timer)) << "released, the button repeats no more";
  EXPECT_EQ(changes, stepsWhileHeld);
  EXPECT_EQ(box->Value().toDouble(), 10.0 * stepsWhileHeld);
}

struct Snap {
  const char* name;
  double from;
  Qt::Key key;
  int steps;
  std::vector<double> values;
};

TEST_F(UpDownTest, AltStepsLandOnMultiples) {
  const Snap cases[] = {
      {"up from 1.3", 1.3, Qt::Key_Up, 3, {1.5, 2.0, 2.5}},
      {"down from 1.3", 1.3, Qt::Key_Down, 2, {1.0, 0.5}},
      {"up from -1.3", -1.3, Qt::Key_Up, 2, {-1.0, -0.5}},
      {"down from -1.3", -1.3, Qt::Key_Down, 2, {-1.5, -2.0}},
      {"up from 0", 0, Qt::Key_Up, 2, {0.5, 1.0}},
      {"down from 0", 0, Qt::Key_Down, 1, {-0.5}},
  };
  for (const Snap& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    box->LoadSettings({{"Value", c.from}, {"MediumIncrement", 0.5}});
    Show();
    for (int i = 0; i < c.steps; ++i) {
      Key(c.key, Qt::AltModifier);
      EXPECT_NEAR(box->Value().toDouble(), c.values[static_cast<std::size_t>(i)], 1e-12) << i;
    }
    EXPECT_EQ(Shown(), controls::FormatNumber(c.values.back(), ""));
  }
}

TEST_F(UpDownTest, AltWithTheMouseAndTinyIncrements) {
  box->LoadSettings({{"Value", 1.3}, {"MediumIncrement", 0.5}, {"LowIncrement", 0.00002}});
  Show();
  Press(Qt::LeftButton, Qt::AltModifier);
  Release(Qt::LeftButton);
  EXPECT_NEAR(box->Value().toDouble(), 1.5, 1e-12);
  EXPECT_EQ(box->StepLevel(), 20);
  Press(Qt::LeftButton, Qt::AltModifier, false);
  Release(Qt::LeftButton);
  EXPECT_NEAR(box->Value().toDouble(), 1.0, 1e-12);
  // A step below 1e-4 still lands on its multiples.
  box->setValue(0.000013);
  Key(Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_NEAR(box->Value().toDouble(), 0.00002, 1e-15);
  Key(Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_NEAR(box->Value().toDouble(), 0.00004, 1e-15);
}

TEST_F(UpDownTest, AltKeysCountLikeTheSpinner) {
  box->LoadSettings({{"StepsToSwitch", 2}});
  Show();
  const double expected[] = {10, 20, 100, 110, 120, 130, 140, 200};
  for (double value : expected) {
    Key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(box->Value().toDouble(), value);
  }
}

struct StepKey {
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  double value;  ///< from 500
};

TEST_F(UpDownTest, ArrowAndPageKeysStepAtOnce) {
  const StepKey cases[] = {
      {Qt::Key_Up, Qt::NoModifier, 510},        {Qt::Key_Down, Qt::NoModifier, 490},
      {Qt::Key_Up, Qt::ShiftModifier, 600},     {Qt::Key_Down, Qt::ShiftModifier, 400},
      {Qt::Key_PageUp, Qt::NoModifier, 600},    {Qt::Key_PageDown, Qt::NoModifier, 400},
      {Qt::Key_Up, Qt::ControlModifier, 501},   {Qt::Key_Down, Qt::ControlModifier, 499},
      {Qt::Key_Up, Qt::AltModifier, 510},       {Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier, 400},
      {Qt::Key_Up, Qt::AltModifier | Qt::ControlModifier, 501},
  };
  for (const StepKey& c : cases) {
    TearDown();
    SetUp();
    box->setProperty("Value", 500.0);
    int downs = 0;
    QObject::connect(box, &NumBox::KeyDown, [&](int& code, int&) { downs += code >= 33 && code <= 40; });
    Show();
    Key(c.key, c.mods);
    EXPECT_EQ(box->Value().toDouble(), c.value) << c.key << " " << c.mods;
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(downs, 0);
  }
}

TEST_F(UpDownTest, ArrowKeysReachTheHostWhenNotUsed) {
  std::vector<int> downs;
  QObject::connect(box, &NumBox::KeyDown, [&](int& code, int&) { downs.push_back(code); });
  box->LoadSettings({{"UseArrowKeys", false}, {"Value", 5.0}});
  Show();
  Key(Qt::Key_Up);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(box->Value().toDouble(), 5.0);
  EXPECT_EQ(downs, (std::vector<int>{38, 34}));
  EXPECT_EQ(changes, 0);
}

TEST_F(UpDownTest, TypingComesBeforeAStep) {
  box->LoadSettings({{"Value", 2.0}, {"ValueFormat", "0.00"}});
  Show();
  // The spinner commits the typing and does not step.
  Type("7,125");
  Press(Qt::LeftButton);
  Release(Qt::LeftButton);
  EXPECT_EQ(box->Value().toDouble(), 7.125);
  EXPECT_EQ(Shown(), "7,12");
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(box->TextEdited());
  // A key steps from the held number and replaces the typing; leaving the box then keeps
  // the stepped number, not its rounded display.
  Type("3");
  Key(Qt::Key_Up);
  EXPECT_EQ(box->Value().toDouble(), 17.125);
  EXPECT_EQ(Shown(), "17,12");
  EXPECT_TRUE(box->TextEdited());
  Key(Qt::Key_Tab);
  EXPECT_EQ(box->Value().toDouble(), 17.125);
  EXPECT_EQ(changes, 3);
}

TEST_F(UpDownTest, InvertedLimitsTurnTheSpinnerNotTheKeys) {
  box->LoadSettings({{"UseMinMaxProperties", true}, {"Min", 10.0}, {"Max", 0.0}, {"InverseMinMax", true},
                     {"Value", 5.0}, {"MediumIncrement", 1.0}});
  Show();
  Press(Qt::LeftButton);
  Release(Qt::LeftButton);
  EXPECT_EQ(box->Value().toDouble(), 4.0);
  Key(Qt::Key_Up);
  EXPECT_EQ(box->Value().toDouble(), 5.0);
}

TEST_F(UpDownTest, AStepStopsAtALimit) {
  box->LoadSettings({{"UseMinMaxProperties", true}, {"Max", 100.0}, {"Value", 95.0}});
  Show();
  Key(Qt::Key_Up);
  EXPECT_EQ(box->Value().toDouble(), 100.0);
  EXPECT_EQ(beeps, 1);
  ASSERT_EQ(limits.size(), 1u);
  EXPECT_EQ(limits[0].text.toDouble(), 110.0);
  EXPECT_EQ(limits[0].which, 0);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Shown(), "100");
  QApplication::processEvents();
  EXPECT_EQ(controls::ShownReason(), QStringLiteral("Maximum atteint : 100"));
  // Below Min with the spinner's lower half.
  box->setProperty("Value", 3.0);
  Press(Qt::LeftButton, Qt::NoModifier, false);
  Release(Qt::LeftButton);
  EXPECT_EQ(box->Value().toDouble(), 0.0);
  ASSERT_EQ(limits.size(), 2u);
  EXPECT_EQ(limits[1].text.toDouble(), -10.0);
  EXPECT_EQ(limits[1].which, 1);
  QApplication::processEvents();
  EXPECT_EQ(controls::ShownReason(), QStringLiteral("Minimum atteint : 0"));
  EXPECT_EQ(controls::ReasonWidget(), box->TextBox());
}

TEST_F(UpDownTest, AStepBeyondTheTypeKeepsTheNumberAndAnnouncesIt) {
  box->LoadSettings({{"NumericDataType", 1}, {"Value", QVariant::fromValue<short>(32760)}});
  Show();
  Key(Qt::Key_Up);
  EXPECT_EQ(box->Value(), QVariant::fromValue<short>(32760));
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(changes, 1);
  QApplication::processEvents();
  // Grouped by thousands, as the French user reads every limit.
  EXPECT_EQ(controls::ShownReason(), QStringLiteral("Valeur refusée : le maximum est 32\u202f767"));
}

TEST_F(UpDownTest, LockedBoxesStillStep) {
  box->LoadSettings({{"Locked", true}});
  Show();
  Type("9");
  EXPECT_EQ(Shown(), "0");
  Key(Qt::Key_Up);
  Press(Qt::RightButton);
  Release(Qt::RightButton);
  EXPECT_EQ(box->Value().toDouble(), 11.0);
}

TEST_F(UpDownTest, RunTimeProperties) {
  Show();
  EXPECT_EQ(RaisedNumber([&] { box->UseMinMaxProperties(); }), 393);
  EXPECT_EQ(RaisedNumber([&] { box->setStepsToSwitch(-1); }), 380);
  EXPECT_EQ(RaisedNumber([&] { box->setStepsToSwitch(40000); }), 6);
  EXPECT_EQ(box->StepsToSwitch(), 15);
  box->setStepsToSwitch(0);
  EXPECT_EQ(box->StepsToSwitch(), 0);
  EXPECT_EQ(RaisedNumber([&] { box->setMin(1); }), 422);

  box->setNumericDataType(1);
  box->setLowIncrement(2.5);
  EXPECT_EQ(box->LowIncrement(), QVariant::fromValue<short>(2));
  EXPECT_EQ(RaisedNumber([&] { box->setHighIncrement("x"); }), 13);
  box->setProperty("HighIncrement", 1e6);
  EXPECT_EQ(RaisedNumber([&] { box->setNumericDataType(2); }), 0);
  EXPECT_EQ(RaisedNumber([&] { box->setNumericDataType(1); }), 6);  // the high increment does not fit
  EXPECT_EQ(box->NumericDataType(), 2);
  EXPECT_EQ(box->Value().typeId(), QMetaType::Int);
  EXPECT_EQ(box->MediumIncrement().typeId(), QMetaType::Int);
}

TEST_F(UpDownTest, SpinnerVisibilityAndLayout) {
  UpDownNumBox solo;
  solo.show();
  solo.resize(120, 30);
  QApplication::processEvents();
  const int spinnerWidth = solo.Spinner()->width();
  EXPECT_EQ(solo.TextBox()->geometry(), QRect(0, 0, 120 - spinnerWidth, 30));
  EXPECT_EQ(solo.Spinner()->geometry(), QRect(120 - spinnerWidth, 0, spinnerWidth, 30));

  solo.setSpinnerVisible(false);  // an empty strip stays
  EXPECT_FALSE(solo.Spinner()->isVisible());
  EXPECT_EQ(solo.TextBox()->width(), 120 - spinnerWidth);
  solo.setAutoResizeNumBox(true);
  EXPECT_EQ(solo.TextBox()->width(), 120);
  solo.setSpinnerVisible(true);
  EXPECT_EQ(solo.TextBox()->width(), 120 - spinnerWidth);

  // Narrower than 330 twips: not laid out again.
  const double twips = controls::kTwipsPerPixel;
  solo.resize(static_cast<int>(std::floor(329 / twips)), 30);
  QApplication::processEvents();
  EXPECT_EQ(solo.TextBox()->width(), 120 - spinnerWidth);
}

TEST_F(UpDownTest, SavedSettings) {
  box->LoadSettings({{"NumericDataType", 2}, {"stepstoswitch", 4}, {"SpinnerVisible", false},
                     {"MediumIncrement", 5}, {"Max", 1000}});
  EXPECT_EQ(box->StepsToSwitch(), 4);
  EXPECT_FALSE(box->SpinnerVisible());
  EXPECT_EQ(box->HighIncrement(), QVariant::fromValue<int>(100));
  const QVariantMap saved = box->Settings();
  EXPECT_EQ(saved.value("StepsToswitch"), 4);
  EXPECT_EQ(saved.value("MediumIncrement"), QVariant::fromValue<int>(5));
  EXPECT_EQ(saved.value("SpinnerVisible"), false);
  EXPECT_FALSE(saved.contains("Max"));  // 1000 of the type is the default
  EXPECT_FALSE(saved.contains("LowIncrement"));
  EXPECT_FALSE(saved.contains("UseArrowKeys"));
  // A commit shows or hides the spinner as set.
  Show();
  box->Spinner()->show();
  Type("4");
  Key(Qt::Key_Return);
  EXPECT_FALSE(box->Spinner()->isVisible());
}

TEST_F(UpDownTest, CaptionLoaderSeesTheClassName) {
  EXPECT_STREQ(box->metaObject()->className(), "UpDownNumBox");
  EXPECT_TRUE(box->inherits("UpDownNumBox"));
}

TEST(NumericBoxesPicture, GroupedSpinnerDisabledAndHidden) {
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  QWidget form;
  form.setWindowTitle("Boîtes numériques");
  auto* layout = new QFormLayout(&form);
  auto* grouped = new NumBox;
  grouped->LoadSettings({{"ValueFormat", "#,0.00"}, {"Value", 1234567.891}, {"Alignment", 1}});
  auto* spinner = new UpDownNumBox;
  spinner->LoadSettings({{"NumericDataType", 3}, {"ValueFormat", "0.0"}, {"Value", 125.5f}});
  auto* disabled = new NumBox;
  disabled->LoadSettings({{"Value", 0.35}, {"ValueFormat", "0.00"}, {"Enabled", false}});
  auto* hidden = new UpDownNumBox;
  hidden->LoadSettings({{"Value", 42.0}, {"HideContentWhenDisabled", true}, {"Enabled", false}});
  layout->addRow("Coût total ($) :", grouped);
  layout->addRow("Épaisseur (mm) :", spinner);
  layout->addRow("Teneur en eau (désactivée) :", disabled);
  layout->addRow("Durée (désactivée, masquée) :", hidden);
  form.resize(380, form.sizeHint().height());
  test_support::SaveScreen(&form, "numbox");
  EXPECT_EQ(grouped->TextBox()->text(), "1\u202f234\u202f567,89");
  EXPECT_EQ(spinner->TextBox()->text(), "125,5");
  EXPECT_EQ(disabled->TextBox()->text(), "0,35");
  EXPECT_EQ(hidden->TextBox()->text(), "");
  QLocale::setDefault(QLocale::c());
}

}  // namespace
