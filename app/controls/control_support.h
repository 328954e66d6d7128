#pragma once
// What the numeric boxes share: the platform's key numbering, the errors they raise and
// the guard that keeps an exception inside an event handler.

#include <functional>

#include <QString>
#include <Qt>

class QKeyEvent;

namespace controls {

/// Platform error numbers raised by the controls, besides those of base::PlatformError.
enum ControlError : int {
  errInvalidUseOfNull = 94,
  errInvalidPropertyValue = 380,
  errSetNotSupportedAtRunTime = 382,
  errGetNotSupportedAtRunTime = 393,
  errPropertyNotFound = 422,
};

/// The standard description of a control error number ("Invalid property value" ...).
QString ControlErrorDescription(int number);

/// Raises base::Error `number` from `source` with its standard description, followed by
/// `detail` when given.
[[noreturn]] void RaiseControlError(int number, const QString& source, const QString& detail = QString());

/// The platform's virtual-key number of a key (8 Backspace, 13 Enter, 27 Esc, 33-40 page
/// and arrow keys, 46 Delete, 48-57 digits, 65-90 letters, 96-105 and 110 the keypad's
/// digits and decimal, 112 F1 ...); 0 for a key without one.
int VirtualKeyCode(const QKeyEvent* event);
/// The shift state: 1 Shift, 2 Ctrl, 4 Alt, added.
int ShiftState(Qt::KeyboardModifiers modifiers);
/// The character a key types, as the character events number it: 8 Backspace, 1-26
/// Ctrl+letter, otherwise the printable character; 0 when the key types none (arrows,
/// Tab, Enter, Esc, function keys).
int CharacterCode(const QKeyEvent* event);

/// Runs `handler`; a base::Error or another exception it raises is shown to the user in
/// French instead of leaving the event handler. Returns false when one was raised.
bool GuardEvent(const std::function<void()>& handler);

}  // namespace controls
