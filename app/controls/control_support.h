#pragma once
// What the numeric boxes share: the errors they raise and the character numbering of
// their key events (key codes and shift states: controls/input_codes.h).

#include <QString>
#include <Qt>

#include "core/model/error_numbers.h"

class QKeyEvent;
class QWidget;

namespace controls {

/// Platform error numbers raised by the controls, besides those of base::PlatformError.
enum ControlError : int {
  errInvalidUseOfNull = core::kErrInvalidUseOfNull,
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

/// The character a key types, as the character events number it: 8 Backspace, 1-26
/// Ctrl+letter, otherwise the printable character; 0 when the key types none (arrows,
/// Tab, Enter, Esc, function keys).
int CharacterCode(const QKeyEvent* event);

/// Ends `box`'s tooltip with `hint`, a line that says what a double-click on it opens; the
/// line stays under whatever tooltip the box is given later. An empty hint removes it.
void SetDoubleClickHint(QWidget* box, const QString& hint);

/// The hint of the boxes that open the material parameter editor when the user's level
/// for their group is "Approfondi".
QString MaterialParametersHint();

}  // namespace controls
