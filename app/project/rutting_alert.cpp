/*
 * A hidden band holding one centred notice label. Show makes the band and label visible and starts
 * a 500 ms timer; each tick flips `highlight_` and repaints through ApplyHighlight, which reads
 * its colours from the application palette.
 */
#include "project/rutting_alert.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "core/storage/user_messages.h"

RuttingAlert::RuttingAlert(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("lblHROBack"));
  setAutoFillBackground(true);
  lblHRO = new QLabel(QStringLiteral("Revêtement à haute résistance à l'orniérage requis"), this);
  lblHRO->setObjectName(QStringLiteral("lblHRO"));
  lblHRO->setToolTip(QStringLiteral("3016"));
  lblHRO->setAutoFillBackground(true);
  lblHRO->setAlignment(Qt::AlignCenter);
  auto* hroLayout = new QHBoxLayout(this);
  hroLayout->setContentsMargins(4, 2, 4, 2);
  hroLayout->addWidget(lblHRO);
  setVisible(false);
  lblHRO->setVisible(false);
  tmrHRO = new QTimer(this);
  tmrHRO->setObjectName(QStringLiteral("tmrHRO"));
  tmrHRO->setInterval(500);
  connect(tmrHRO, &QTimer::timeout, this, &RuttingAlert::OnTimer);
  // highlight_ starts false, so the band first appears in button colours with highlight-coloured
  // text.
  ApplyHighlight();
}

void RuttingAlert::Show(bool required) {
  // A notice already shown keeps blinking as it was: the blinking does not restart.
  if (lblHRO->isVisibleTo(parentWidget()) == required) return;
  setVisible(required);
  lblHRO->setVisible(required);
  // Hidden, a blinking notice lets its timer run out by itself.
  if (required && !tmrHRO->isActive()) tmrHRO->start();
}

void RuttingAlert::OnTimer() {
  // Only the first tick of a run beeps; the reset at 20 lets the next run beep again.
  if (blinkCount_ == 0) Beep();
  // Ticks with counts 0 to 19 flip the colours twenty times, ten seconds at 500 ms. The next tick
  // stops the timer and leaves the band highlighted.
  if (blinkCount_ >= 20) {
    blinkCount_ = 0;
    highlight_ = true;
    ApplyHighlight();
    tmrHRO->stop();
  } else {
    highlight_ = !highlight_;
    ApplyHighlight();
    ++blinkCount_;
  }
}

void RuttingAlert::ApplyHighlight() {
  const QPalette system = QApplication::palette();
  const QColor highlight = system.color(QPalette::Highlight);
  const QColor back = highlight_ ? highlight : system.color(QPalette::Button);
  const QColor text = highlight_ ? system.color(QPalette::HighlightedText) : highlight;
  // The band and label share one background so the layout margins match the label.
  QPalette band = palette();
  band.setColor(QPalette::Window, back);
  setPalette(band);
  QPalette notice = lblHRO->palette();
  notice.setColor(QPalette::Window, back);
  notice.setColor(QPalette::WindowText, text);
  lblHRO->setPalette(notice);
}
