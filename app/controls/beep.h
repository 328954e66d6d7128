#pragma once
// The boxes' warning sound for a refused or limited entry. Tests install a handler that
// counts the beeps instead of sounding them.

#include <functional>

namespace controls {

using BeepHandler = std::function<void()>;

/// Sounds the warning beep through the current handler (QApplication::beep by default).
void Beep();

/// Installs a handler (an empty function restores the default one). Returns the previous
/// handler.
BeepHandler SetBeepHandler(BeepHandler handler);

}  // namespace controls
