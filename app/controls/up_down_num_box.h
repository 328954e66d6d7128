#pragma once
// UpDownNumBox: the numeric box with a spinner beside its text box.
//
// Everything of NumBox holds (typing, commit, display, limits, errors, signals, saved
// settings). In addition the number steps:
//
// - with the mouse on the spinner ("updControl"): the left (or middle) button steps by
//   `MediumIncrement` and repeats while held, moving after `StepsToSwitch` steps to the
//   next larger increment; the right button makes one step of `LowIncrement` per click.
//   Shift raises the increment one level, Ctrl takes the low one, Alt lands on the next
//   multiple of the increment. The lower half steps down;
// - with the keys, when `UseArrowKeys`: Up/Down by `MediumIncrement`, Shift+Up/Down and
//   PageUp/PageDown by `HighIncrement`, Ctrl+Up/Down by `LowIncrement`, and with Alt to
//   the next multiple of the medium (Alt), high (Shift+Alt) or low (Ctrl+Alt) increment.
//   Many window managers take Alt+click for themselves; the Alt keys always work.
//
// Every step ends as a commit does: limits (a step that passes one stops there with a
// beep and LimitReach carrying the limit plus the step: 95 stepped by 10 against a
// maximum of 100 stops at 100 and reports 110), display, `Change`.
//
// Saved settings added to NumBox's: LowIncrement (1), MediumIncrement (10),
// HighIncrement (100), StepsToswitch (15), SpinnerVisible (true), AutoResizeNumBox
// (false), UseArrowKeys (true); `Max` defaults to 1000.
//
// Run-time differences: reading `UseMinMaxProperties` raises errGetNotSupportedAtRunTime; a negative
// `StepsToSwitch` raises errInvalidPropertyValue. The class lives at global scope so that its meta-object
// class name is "UpDownNumBox".

#include <QTimer>
#include <QWidget>

#include "controls/num_box.h"

namespace controls {

/// The spinner: an up and a down button in one narrow column. A press reports the button,
/// the shift state and the height at which it was pressed (`Pressed`); the left and
/// middle buttons then raise `Changed` at once and again on a timer while held. The
/// right button raises no `Changed`.
class SpinButtons : public QWidget {
  Q_OBJECT
 public:
  explicit SpinButtons(QWidget* parent = nullptr);

  /// One repetition of a held left or middle button: raises `Changed` while such a
  /// button is down (the repeat timer calls it).
  void Tick();
  /// A button is held down on the spinner.
  bool Held() const { return held_; }
  /// The repeat timer, for a test to fire rather than wait for.
  QTimer& RepeatTimer() { return repeat_; }

  /// Delay before the first repetition and between the next ones, in milliseconds.
  static constexpr int kFirstRepeatMs = 400;
  static constexpr int kRepeatMs = 60;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  /// button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt; y in pixels from
  /// the top (more than half the height: the lower, down button).
  void Pressed(int button, int shift, int y);
  void Changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Stop();

  QTimer repeat_;
  bool held_ = false;
  int pressedHalf_ = 0;  ///< 1 upper, -1 lower, 0 none
};

}  // namespace controls

class UpDownNumBox : public NumBox {
  Q_OBJECT
  Q_PROPERTY(QVariant LowIncrement READ LowIncrement WRITE storeLowIncrement)
  Q_PROPERTY(QVariant MediumIncrement READ MediumIncrement WRITE storeMediumIncrement)
  Q_PROPERTY(QVariant HighIncrement READ HighIncrement WRITE storeHighIncrement)
  Q_PROPERTY(int StepsToSwitch READ StepsToSwitch WRITE storeStepsToSwitch)
  Q_PROPERTY(bool SpinnerVisible READ SpinnerVisible WRITE setSpinnerVisible)
  Q_PROPERTY(bool AutoResizeNumBox READ AutoResizeNumBox WRITE setAutoResizeNumBox)
  Q_PROPERTY(bool UseArrowKeys READ UseArrowKeys WRITE setUseArrowKeys)

 public:
  explicit UpDownNumBox(QWidget* parent = nullptr);
  ~UpDownNumBox() override;

  /// The increments of the three levels. A set converts to `NumericDataType` (errors as
  /// for `Min`: 6, 13, 94); no limits apply to them.
  QVariant LowIncrement() const { return low_; }
  void setLowIncrement(const QVariant& value);
  QVariant MediumIncrement() const { return medium_; }
  void setMediumIncrement(const QVariant& value);
  QVariant HighIncrement() const { return high_; }
  void setHighIncrement(const QVariant& value);

  /// Steps at one level before a held button moves to the next; 0 never. A negative
  /// count raises errInvalidPropertyValue, one beyond 16 bits base::errOverflow.
  int StepsToSwitch() const { return stepsToSwitch_; }
  void setStepsToSwitch(int steps);

  /// The spinner is shown.
  bool SpinnerVisible() const { return spinnerVisible_; }
  void setSpinnerVisible(bool visible);
  /// With the spinner hidden, the text box takes the whole width (else an empty strip
  /// stays where the spinner would be).
  bool AutoResizeNumBox() const { return autoResize_; }
  void setAutoResizeNumBox(bool on);
  /// The arrow and page keys step the number (else they reach the host as KeyDown).
  bool UseArrowKeys() const { return useArrowKeys_; }
  void setUseArrowKeys(bool on) { useArrowKeys_ = on; }

  /// Level and direction of the spinner: 1, 2, 3 low, medium, high increment; 10, 20, 30
  /// the same landing on multiples; negative down; 0 before the first press.
  int StepLevel() const { return stepLevel_; }
  /// Steps counted since the last press on the spinner.
  int StepCount() const { return stepCount_; }
  /// The signed step last applied (empty before any).
  QVariant CurrentStep() const { return currentStep_; }

  /// Not readable at run time: raises errGetNotSupportedAtRunTime.
  bool UseMinMaxProperties() const override;

  controls::SpinButtons* Spinner() const { return spinner_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void LayoutParts() override;
  bool HandleStepKey(int keyCode, int shift) override;
  void CommitStarting() override;
  std::vector<NumberField> TypedNumbers() override;
  std::vector<SettingKey> SettingKeys() const override;
  std::vector<const char*> ReadOrder() const override;

 private:
  void storeLowIncrement(const QVariant& value) { low_ = value; }
  void storeMediumIncrement(const QVariant& value) { medium_ = value; }
  void storeHighIncrement(const QVariant& value) { high_ = value; }
  void storeStepsToSwitch(int steps);
  void SpinnerPressed(int button, int shift, int y);
  void SpinnerStep();
  void StepAtOnce(const QVariant& increment, int direction);
  void ApplyStep();

  controls::SpinButtons* spinner_ = nullptr;
  QVariant low_;
  QVariant medium_;
  QVariant high_;
  int stepsToSwitch_ = 15;
  bool spinnerVisible_ = true;
  bool autoResize_ = false;
  bool useArrowKeys_ = true;
  int stepLevel_ = 0;
  int stepCount_ = 0;
  QVariant currentStep_;
};
