#pragma once
// Typing that a control holds and has not taken yet: a number box or a grid's cell
// editor takes what was typed when the user presses Enter or leaves it. A command that
// saves, prints or closes leaves the focus where it is, so it takes that typing first,
// through the same steps as leaving the control: a value the control refuses beeps and
// says why, and the command stops there.

class QWidget;

namespace controls {

class PendingEntry {
 public:
  virtual ~PendingEntry() = default;

  /// Typing waits to be taken.
  virtual bool EntryPending() const = 0;
  /// Takes the typing as leaving the control would (nothing typed: nothing happens).
  /// True when the value typed is the one now held; false when the control refused it
  /// or had to change it, after its beep and its reason.
  virtual bool CommitEntry() = 0;

 protected:
  PendingEntry() = default;
  PendingEntry(const PendingEntry&) = default;
  PendingEntry& operator=(const PendingEntry&) = default;
};

/// Takes the typing of every control in view that holds some: `root` itself and every
/// control below it, the windows that `root` owns included; stops at the first that is
/// refused. True when all were taken.
bool CommitPendingEntries(const QWidget* root);

}  // namespace controls
