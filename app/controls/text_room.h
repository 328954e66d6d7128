#pragma once
// The room a one-line text box gives its text: what tells whether a number shows whole in
// it (controls/display_format.h, FittingNumber) or only its last characters.

#include <QFont>
#include <QMargins>
#include <QSize>

class QLineEdit;
class QString;

namespace controls {

class TextRoom {
 public:
  /// Whether `text` shows whole in `box` as it is now, `taken` pixels of its room left to
  /// another text before it. The room is measured again only when the box's size, font,
  /// frame or text margins change.
  bool Fits(const QLineEdit& box, const QString& text, qreal taken = 0);
  /// Forgets the room measured: another style frames the text otherwise.
  void Forget() { *this = TextRoom(); }

 private:
  QSize size_{-1, -1};
  QFont font_;
  bool frame_ = true;
  QMargins margins_;
  int room_ = 0;
  qreal widest_ = 0;  ///< the widest character of a number in that font
};

}  // namespace controls
