#include "controls/up_down_num_box.h"

#include <QApplication>
#include <QDebug>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/error.h"
#include "base/rounding.h"
#include "core/storage/user_messages.h"
#include "controls/control_support.h"
#include "controls/handler_guard.h"
#include "controls/input_codes.h"
#include "controls/tagged_number.h"

using controls::NumberOf;

namespace {

double Num(const QVariant& v) { return NumberOf(v).value_or(0.0); }

}  // namespace

// --- The spinner ------------------------------------------------------------------------------

namespace controls {

SpinButtons::SpinButtons(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  repeat_.setSingleShot(false);
  connect(&repeat_, &QTimer::timeout, this, &SpinButtons::Tick);
}

QSize SpinButtons::sizeHint() const {
  const int w = std::max(16, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
  return {w, 2 * w};
}

QSize SpinButtons::minimumSizeHint() const { return {sizeHint().width(), 12}; }

void SpinButtons::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int half = height() / 2;
  const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
  for (int i = 0; i < 2; ++i) {
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = halves[i];
    const bool pressed = held_ && pressedHalf_ == (i == 0 ? 1 : -1);
    button.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, this);
    QStyleOption arrow;
    arrow.initFrom(this);
    const int margin = std::max(2, halves[i].height() / 5);
    arrow.rect = halves[i].adjusted(3, margin, -3, -margin);
    style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow, &painter,
                           this);
  }
}

void SpinButtons::mousePressEvent(QMouseEvent* event) {
  const int button = MouseButtonCode(event->button());
  if (button == 0) return;  // another button: no step
  const int y = static_cast<int>(event->position().y());
  Q_EMIT Pressed(button, ShiftCode(event->modifiers()), y);
  if (button == 2) return;  // the right button steps through the press alone
  held_ = true;
  pressedHalf_ = y > height() / 2 ? -1 : 1;
  update();
  Q_EMIT Changed();
  if (held_) repeat_.start(kFirstRepeatMs);
}

void SpinButtons::Tick() {
  if (!held_) return;
  // A message opened by a handler takes the mouse: the release would never come here.
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && !modal->isAncestorOf(this)) {
    Stop();
    return;
  }
  repeat_.setInterval(kRepeatMs);
  Q_EMIT Changed();
}

void SpinButtons::mouseReleaseEvent(QMouseEvent*) { Stop(); }

void SpinButtons::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if ((event->type() == QEvent::EnabledChange && !isEnabled()) ||
      (event->type() == QEvent::ActivationChange && !isActiveWindow())) {
    Stop();
  }
}

void SpinButtons::Stop() {
  repeat_.stop();
  held_ = false;
  pressedHalf_ = 0;
  update();
}

}  // namespace controls

// --- The box ------------------------------------------------------------------------------------

UpDownNumBox::UpDownNumBox(QWidget* parent) : NumBox(parent, 1000.0, 330) {
  spinner_ = new controls::SpinButtons(this);
  spinner_->setObjectName(QStringLiteral("updControl"));
  spinner_->resize(spinner_->sizeHint());
  low_ = QVariant(1.0);
  medium_ = QVariant(10.0);
  high_ = QVariant(100.0);
  connect(spinner_, &controls::SpinButtons::Pressed, this, [this](int button, int shift, int y) {
    controls::GuardHandler([&] { SpinnerPressed(button, shift, y); });
  });
  connect(spinner_, &controls::SpinButtons::Changed, this, [this] { controls::GuardHandler([&] { SpinnerStep(); }); });
}

UpDownNumBox::~UpDownNumBox() = default;

void UpDownNumBox::setLowIncrement(const QVariant& value) { low_ = controls::ConvertToType(value, type_); }

void UpDownNumBox::setMediumIncrement(const QVariant& value) { medium_ = controls::ConvertToType(value, type_); }

void UpDownNumBox::setHighIncrement(const QVariant& value) { high_ = controls::ConvertToType(value, type_); }

void UpDownNumBox::setStepsToSwitch(int steps) {
  const QString source = QString::fromLatin1(metaObject()->className());
  if (steps < 0) controls::RaiseControlError(controls::errInvalidPropertyValue, source);
  if (steps > 32767) controls::RaiseControlError(base::errOverflow, source);
  stepsToSwitch_ = steps;
}

void UpDownNumBox::storeStepsToSwitch(int steps) {
  if (steps < 0 || steps > 32767) {
    qWarning().noquote() << metaObject()->className() << objectName() << ": StepsToSwitch refused:" << steps;
    return;
  }
  stepsToSwitch_ = steps;
}

void UpDownNumBox::setSpinnerVisible(bool visible) {
  spinnerVisible_ = visible;
  if (LargeEnoughForLayout()) LayoutParts();
  spinner_->setVisible(visible);
}

void UpDownNumBox::setAutoResizeNumBox(bool on) {
  autoResize_ = on;
  if (LargeEnoughForLayout()) LayoutParts();
}

bool UpDownNumBox::UseMinMaxProperties() const {
  controls::RaiseControlError(controls::errGetNotSupportedAtRunTime, QString::fromLatin1(metaObject()->className()));
}

QSize UpDownNumBox::sizeHint() const {
  const QSize text = txt_->sizeHint();
  return {text.width() + spinner_->width(), text.height()};
}

QSize UpDownNumBox::minimumSizeHint() const {
  const QSize text = txt_->minimumSizeHint();
  return {text.width() + spinner_->width(), text.height()};
}

void UpDownNumBox::LayoutParts() {
  const int spinnerWidth = spinner_->width();
  int textWidth = std::max(0, width() - spinnerWidth);
  if (autoResize_ && !spinnerVisible_) textWidth = width();
  txt_->setGeometry(0, 0, textWidth, height());
  // With a full-width text box the spinner sits just beyond the right edge.
  spinner_->setGeometry(textWidth, 0, spinnerWidth, height());
}

void UpDownNumBox::CommitStarting() { spinner_->setVisible(spinnerVisible_); }

std::vector<NumBox::NumberField> UpDownNumBox::TypedNumbers() {
  return {{"Value", &value_},        {"Max", &max_},
          {"Min", &min_},            {"LowIncrement", &low_},
          {"MediumIncrement", &medium_}, {"HighIncrement", &high_}};
}

std::vector<NumBox::SettingKey> UpDownNumBox::SettingKeys() const {
  const std::vector<SettingKey> base = NumBox::SettingKeys();
  const auto from = [&](const char* name) {
    return *std::find_if(base.begin(), base.end(), [&](const SettingKey& k) { return std::strcmp(k.name, name) == 0; });
  };
  std::vector<SettingKey> keys = {from("NumericDataType"),
                                  from("Value"),
                                  from("Max"),
                                  from("Min"),
                                  {"LowIncrement", TypedDefault(1)},
                                  {"MediumIncrement", TypedDefault(10)},
                                  {"HighIncrement", TypedDefault(100)},
                                  {"StepsToswitch", 15},
                                  from("UseMinMaxProperties"),
                                  from("InverseMinMax"),
                                  from("Enabled"),
                                  from("HideContentWhenDisabled"),
                                  {"SpinnerVisible", true},
                                  {"AutoResizeNumBox", false},
                                  {"UseArrowKeys", true},
                                  from("Locked"),
                                  from("ValueFormat")};
  // Then the text box's own, in NumBox's order.
  const auto alignment = std::find_if(base.begin(), base.end(),
                                      [](const SettingKey& k) { return std::strcmp(k.name, "Alignment") == 0; });
  keys.insert(keys.end(), alignment, base.end());
  return keys;
}

std::vector<const char*> UpDownNumBox::ReadOrder() const {
  return {"NumericDataType", "Value", "Max", "Min", "LowIncrement", "MediumIncrement", "HighIncrement",
          "StepsToSwitch", "InverseMinMax", "Enabled", "HideContentWhenDisabled", "SpinnerVisible",
          "AutoResizeNumBox", "UseArrowKeys", "Locked", "ValueFormat", "UseMinMaxProperties", "Alignment",
          "Appearance", "BackColor", "BorderStyle", "Font", "FontBold", "FontItalic", "FontSize",
          "FontStrikethru", "FontUnderline", "ForeColor", "MouseIcon", "MousePointer", "SelText", "SelStart",
          "SelLength"};
}

// --- Stepping -------------------------------------------------------------------------------------

void UpDownNumBox::SpinnerPressed(int button, int shift, int y) {
  stepCount_ = 0;
  txt_->setFocus();
  const bool right = button == 2;
  int level = right ? 1 : 2;
  switch (shift) {
    case 1: level += 1; break;           // Shift: one level up
    case 2: level = 1; break;            // Ctrl: the low increment
    case 4: level *= 10; break;          // Alt: land on multiples
    case 5: level = (level + 1) * 10; break;
    case 6: level = 10; break;
    default: break;                      // Shift+Ctrl, all three: as pressed
  }
  if (y > spinner_->height() / 2) level = -level;  // the lower half steps down
  stepLevel_ = level;
  if (right) SpinnerStep();
}

void UpDownNumBox::SpinnerStep() {
  if (textEdited_) {
    // Typing comes first: the step only commits it.
    CommitText();
    return;
  }
  const int direction = stepLevel_ >= 0 ? 1 : -1;
  if (stepCount_ < stepsToSwitch_) {
    ++stepCount_;
  } else if (stepsToSwitch_ != 0) {
    const int magnitude = std::abs(stepLevel_);
    if (magnitude == 1 || magnitude == 2) stepLevel_ += direction;
    if (magnitude == 10 || magnitude == 20) stepLevel_ += 10 * direction;
    stepCount_ = -stepsToSwitch_;
  }
  const int magnitude = std::abs(stepLevel_);
  double step = Num(currentStep_);
  if (magnitude == 1 || magnitude == 10) step = Num(low_);
  if (magnitude == 2 || magnitude == 20) step = Num(medium_);
  if (magnitude == 3 || magnitude == 30) step = Num(high_);

  if (magnitude >= 10 && step != 0) {
    // Cut the step so that the number lands on the next multiple of the increment in the
    // direction of travel; one already on a multiple moves by a whole increment.
    const double value = Num(value_);
    const double increment = step;
    double factor = 10000.0;
    const bool tinyIncrement = increment != 0 && std::fabs(increment) < 1e-4;
    const bool tinyValue = value != 0 && std::fabs(value) < 1e-4;
    if (tinyIncrement || tinyValue) {
      double smallest = std::fabs(increment);
      if (value != 0) smallest = std::min(smallest, std::fabs(value));
      factor = 10.0 / smallest;
    }
    const double r = std::fabs(std::fmod(base::RoundHalfEven(value * factor), base::RoundHalfEven(increment * factor)) /
                               factor / increment);
    if (stepLevel_ >= 10) {
      if (value >= 0) {
        step = increment * (1 - r);
      } else if (r > 0) {
        step = increment * r;
      }
    } else {
      if (value >= 0 && r > 0) {
        step = increment * r;
      } else if (value < 0) {
        step = increment * (1 - r);
      }
    }
  }
  step *= direction;
  // With inverted limits the spinner's up button lowers the number.
  if (useMinMax_ && inverse_) step = -step;
  currentStep_ = QVariant(step);
  ApplyStep();
}

void UpDownNumBox::StepAtOnce(const QVariant& increment, int direction) {
  currentStep_ = QVariant(Num(increment) * direction);
  ApplyStep();
}

void UpDownNumBox::ApplyStep() {
  HoldNumber(Num(value_) + Num(currentStep_));
  if (useMinMax_) {
    ApplyLimits();
    if (limitHit_ != 0) {
      SelectAllText();
      Beep();
      ShowRefusal((Num(currentStep_) > 0 ? QStringLiteral("Maximum atteint : ") : QStringLiteral("Minimum atteint : ")) +
                  LimitText(Num(value_)));
      QVariant aimed(Num(value_) + Num(currentStep_));
      int which = limitHit_ == 1 ? 0 : 1;
      Q_EMIT LimitReach(aimed, which);
    }
  }
  AnnounceChange();
}

bool UpDownNumBox::HandleStepKey(int keyCode, int shift) {
  if (!useArrowKeys_) return false;
  const bool up = keyCode == 38;
  const bool down = keyCode == 40;
  const bool pageUp = keyCode == 33;
  const bool pageDown = keyCode == 34;
  if (pageUp || pageDown) {
    if (shift != 0) return false;
    StepAtOnce(high_, pageUp ? 1 : -1);
    return true;
  }
  if (!up && !down) return false;
  const int direction = up ? 1 : -1;
  switch (shift) {
    case 0: StepAtOnce(medium_, direction); return true;
    case 1: StepAtOnce(high_, direction); return true;
    case 2: StepAtOnce(low_, direction); return true;
    case 4: stepLevel_ = 20 * direction; break;
    case 5: stepLevel_ = 30 * direction; break;
    case 6: stepLevel_ = 10 * direction; break;
    default: return false;
  }
  SpinnerStep();
  return true;
}
