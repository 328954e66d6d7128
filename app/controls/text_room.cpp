#include "controls/text_room.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace controls {

namespace {

/// The widest character a number shows in `font` (digits, signs, separators, the
/// exponent's letter), in pixels with their fraction. The last font asked is remembered,
/// the boxes of a window sharing one; it is left alive at exit, as a font destroyed after
/// the application would reach for a font cache already gone.
qreal WidestNumberCharacter(const QFont& font) {
  static QFont* last = nullptr;
  static qreal widest = 0;
  if (last == nullptr || *last != font) {
    const QFontMetricsF metrics(font);
    widest = 0;
    for (const QChar c : QStringLiteral("0123456789+-.,Ee% ")) widest = std::max(widest, metrics.horizontalAdvance(c));
    if (last == nullptr) last = new QFont(font);
    else *last = font;
  }
  return widest;
}

bool NumberCharacters(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || QStringView(u"+-.,Ee% ").contains(c);
  });
}

}  // namespace

bool TextRoom::Fits(const QLineEdit& box, const QString& text, qreal taken) {
  // The room QLineEdit gives its text: the contents less the text margins and its own 2
  // pixels on each side. The text's own width is measured, not the bearings its font may
  // add, which would only shift a text by a few pixels.
  if (box.size() != size_ || box.font() != font_ || box.hasFrame() != frame_ || box.textMargins() != margins_) {
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.rect = box.rect();
    option.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents =
        box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box).marginsRemoved(box.textMargins());
    size_ = box.size();
    font_ = box.font();
    frame_ = box.hasFrame();
    margins_ = box.textMargins();
    room_ = contents.width() - 4;
    widest_ = WidestNumberCharacter(font_);
  }
  const qreal room = room_ - taken;
  // Most numbers are short beside their box: one whose characters, each as wide as the
  // widest a number shows, would fit, fits without its text being laid out.
  if (NumberCharacters(text) && std::ceil(text.size() * widest_) + 1 <= room) return true;
  return box.fontMetrics().horizontalAdvance(text) <= room;
}

}  // namespace controls
