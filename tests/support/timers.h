#pragma once
// Timers fired by the test instead of waited for: a test that waits in real time for a
// blink or a repeat is slow, and flaky on a loaded machine.

#include <QMetaObject>
#include <QTimer>

namespace test_support {

/// Fires `timer` now, as the event loop does once its interval has passed: its `timeout`
/// reaches every connection at once, and a single-shot timer stops first. A stopped
/// timer does not fire: returns false.
inline bool FireTimer(QTimer& timer) {
  if (!timer.isActive()) return false;
  if (timer.isSingleShot()) timer.stop();
  return QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
}

}  // namespace test_support
