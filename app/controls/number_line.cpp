#include "controls/number_line.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLocale>

#include "controls/display_format.h"

namespace controls {

NumberLine::NumberLine(const QString& caption, QWidget* parent) : QLineEdit(caption, parent), caption_(caption) {}

void NumberLine::setNumber(std::optional<double> value) {
  value_ = value;
  Display();
}

void NumberLine::Display() {
  if (!value_) {
    setText(caption_);
    return;
  }
  const QString head = caption_ + QLatin1Char(' ');
  if (captionWidth_ < 0 || captionFont_ != font()) {
    captionFont_ = font();
    captionWidth_ = QFontMetricsF(captionFont_).horizontalAdvance(head);
  }
  setText(head + FittingNumber(*value_, QString(), QLocale(), false, {},
                               [this](const QString& number) { return room_.Fits(*this, number, captionWidth_); }));
}

void NumberLine::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  // The room changed with the width: the number may show more or fewer digits.
  if (value_) Display();
}

void NumberLine::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::StyleChange) room_.Forget();
  if ((event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) && value_) Display();
}

}  // namespace controls
