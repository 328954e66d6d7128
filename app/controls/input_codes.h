#pragma once
// Mouse buttons, modifier keys and key codes as the controls' events hand them to hosts:
// the numbering of the platform the program's hosts were written against, so that a
// host compares a button with 1 or a key with 13 whatever toolkit delivers the event.

#include <Qt>
#include <QtGlobal>

class QKeyEvent;

namespace controls {

/// Buttons: 1 left, 2 right, 4 middle, summed when several are down.
qint16 MouseButtonCode(Qt::MouseButtons buttons);

/// Modifier keys: 1 Shift, 2 Ctrl, 4 Alt, summed.
qint16 ShiftCode(Qt::KeyboardModifiers modifiers);

/// The virtual-key number of a key event: letters and digits as their upper-case
/// character, 13 Enter, 27 Escape, 32 Space, 37 to 40 the arrows, 112 and up F1 and the
/// following function keys, 96 to 105 the keypad digits ...; 0 for a key without one.
qint16 KeyCode(const QKeyEvent& event);

}  // namespace controls
