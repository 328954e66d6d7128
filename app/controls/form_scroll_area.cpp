#include "controls/form_scroll_area.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace controls {

FormScrollArea::FormScrollArea(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("FormScrollArea"));
  setWidgetResizable(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
    bar->setTracking(true);  // the content follows the thumb while it is dragged
    connect(bar, &QScrollBar::rangeChanged, bar, [bar](int, int maximum) { bar->setSingleStep(SmallStep(maximum)); });
  }
}

int FormScrollArea::SmallStep(int maximum) {
  return static_cast<int>(std::nearbyint(std::max(maximum, 0) * 0.1)) + 1;
}

void FormScrollArea::setForm(QWidget* form) {
  setWidget(form);
  if (form) {
    const QSize hint = form->sizeHint().expandedTo(form->minimumSizeHint()).expandedTo(form->minimumSize());
    if (scaleWidth_ <= 0) scaleWidth_ = std::max(hint.width(), 0);
    if (scaleHeight_ <= 0) scaleHeight_ = std::max(hint.height(), 0);
  }
  ApplyDesignedSize();
}

void FormScrollArea::setFormScaleWidth(int width) {
  scaleWidth_ = std::max(width, 0);
  ApplyDesignedSize();
}

void FormScrollArea::setFormScaleHeight(int height) {
  scaleHeight_ = std::max(height, 0);
  ApplyDesignedSize();
}

void FormScrollArea::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  ApplyDesignedSize();
}

bool FormScrollArea::viewportEvent(QEvent* event) {
  const bool handled = QScrollArea::viewportEvent(event);
  // A bar that appears or goes changes the viewport without resizing the area.
  if (event->type() == QEvent::Resize) ApplyDesignedSize();
  return handled;
}

void FormScrollArea::ApplyDesignedSize() {
  QWidget* form = widget();
  if (!form) return;
  const QSize size(scaleWidth_ > 0 ? scaleWidth_ : viewport()->width(),
                   scaleHeight_ > 0 ? scaleHeight_ : viewport()->height());
  if (form->size() != size) form->resize(size);
}

}  // namespace controls
