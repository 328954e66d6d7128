#pragma once
// Pictures of the windows the tests drive, saved as build/screens/NAME.png so that a
// person can look at what the program shows.

#include <QString>

class QWidget;

namespace test_support {

/// The folder of the pictures, made when missing.
QString ScreensFolder();

/// Lays out and shows `widget` (offscreen in the tests), then saves its picture as
/// NAME.png. Returns the path written.
QString SaveScreen(QWidget* widget, const QString& name);

}  // namespace test_support
