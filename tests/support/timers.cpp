/*
 * Lets tests fire timers themselves and hold named timers. An application-wide event filter
 * swallows the timer events of QTimers whose objectName is listed.
 */
#include "support/timers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>

#include <utility>

namespace test_support {

bool FireTimer(QTimer& timer) {
  if (!timer.isActive()) return false;
  if (timer.isSingleShot()) timer.stop();
  // Invoking the signal directly runs every connected slot before returning. A single-shot timer
  // is already inactive when its slots run, as in the loop.
  return QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
}

HeldTimers::HeldTimers(QStringList names) : names_(std::move(names)) {
  QCoreApplication::instance()->installEventFilter(this);
}

HeldTimers::~HeldTimers() { QCoreApplication::instance()->removeEventFilter(this); }

// Returning true consumes the tick, so a held QTimer never sees it. All other events pass through.
bool HeldTimers::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Timer) return false;
  const auto* timer = qobject_cast<const QTimer*>(watched);
  return timer != nullptr && names_.contains(timer->objectName());
}

HeldNoticeBlinks::HeldNoticeBlinks()
    : HeldTimers({QStringLiteral("tmrHRO"), QStringLiteral("tmrNorm"), QStringLiteral("tmrTrafic")}) {}

}  // namespace test_support
