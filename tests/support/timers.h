#pragma once
// Timers fired by the test instead of waited for: a test that waits in real time for a
// blink or a repeat is slow, and flaky on a loaded machine.

#include <QObject>
#include <QStringList>

class QEvent;
class QTimer;

namespace test_support {

/// How long a test waits for a condition that must come (a window shown, another process
/// done, a message through a socket): a bound for the busiest machine, not a duration.
/// A condition that comes ends the wait at once.
inline constexpr int kConditionWaitMs = 60000;

/// Fires `timer` now, as the event loop does once its interval has passed: its `timeout`
/// reaches every connection at once, and a single-shot timer stops first. A stopped
/// timer does not fire: returns false.
bool FireTimer(QTimer& timer);

/// While it lives, the timers of the given names, wherever and whenever the program makes
/// them, never fire by themselves: the event loop's ticks do not reach them, however long
/// the test takes. The program still starts and stops them, and a test fires them with
/// FireTimer.
class HeldTimers : public QObject {
 public:
  explicit HeldTimers(QStringList names);
  ~HeldTimers() override;
  HeldTimers(const HeldTimers&) = delete;
  HeldTimers& operator=(const HeldTimers&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QStringList names_;
};

/// The blinks of the notices: the rutting-resistant surfacing of the project editor, the
/// norm and the traffic out of its class of the traffic window. Each beeps at its first
/// tick, half a second after the notice shows: held, they never beep into a count of the
/// test's own.
class HeldNoticeBlinks : public HeldTimers {
 public:
  HeldNoticeBlinks();
};

}  // namespace test_support
