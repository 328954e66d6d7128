#pragma once
// The numeric keypad's decimal key types the user's decimal separator.
//
// A keypad gives "." (or "," on some layouts) whatever the locale, so a French user who
// types 2.5 on the keypad would enter a text the boxes read differently. Every window
// that takes numbers installs this once; it then applies to the window and to every
// control inside it, including controls added later and cell editors of its grids.

class QWidget;

namespace controls {

/// Makes the keypad's decimal key type the first character of the user locale's
/// decimal separator in `window` and everything inside it. Calling it twice is harmless.
void InstallKeypadDecimalKey(QWidget* window);

/// Whether `window` (or a window containing it) has the keypad decimal key installed.
bool HasKeypadDecimalKey(const QWidget* widget);

}  // namespace controls
