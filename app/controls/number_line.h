#pragma once
// NumberLine: a line of text, read only, that ends with a number ("Total = 1125", under a
// table). The number is shown as a numeric box shows its own, whole: in the general form
// with the user's decimal separator, with the digits the line has room for once its
// caption is written (controls/display_format.h, FittingNumber).

#include <QLineEdit>

#include <optional>

#include "controls/text_room.h"

namespace controls {

class NumberLine : public QLineEdit {
 public:
  explicit NumberLine(const QString& caption, QWidget* parent = nullptr);

  /// Shows the caption, a space and `value`; the caption alone when there is no value.
  void setNumber(std::optional<double> value);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Display();

  QString caption_;
  std::optional<double> value_;
  TextRoom room_;
  QFont captionFont_;     ///< the font `captionWidth_` was measured in
  qreal captionWidth_ = -1;  ///< the caption and its space, in pixels
};

}  // namespace controls
