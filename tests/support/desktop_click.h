#pragma once
// A click at a point of the screen, delivered as a desktop delivers it: to the top-level
// window under the pointer that takes input, and there to the widget under the pointer.
// A window transparent for input (Qt::WindowTransparentForInput: a reason balloon) lets
// the click through to the window beneath, as the X server's input shapes do. The
// offscreen platform of the tests stacks no windows and routes no pointer, and QTest
// sends a click to the widget the test names, whatever lies over it: a test that means
// "the user clicks there" finds the window here. Tooltips stand above the other windows;
// among the others, the window made last is on top, as the offscreen platform finds them
// (QGuiApplication::topLevelAt).

class QPoint;
class QWindow;

namespace test_support {

/// The top-level window that a press at `global` reaches, or none.
QWindow* WindowUnderPointer(const QPoint& global);

/// Clicks the left button at `global` through Qt's window-system entry, on the window
/// under the pointer: the widget there gets the press, the release and the focus a click
/// gives, as from the user's mouse. Fails the test when no window is there.
void ClickAt(const QPoint& global);

}  // namespace test_support
