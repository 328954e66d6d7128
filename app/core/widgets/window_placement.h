#pragma once
// Where a window of its own (not a child of the document area) opens: always inside the
// screen, so that its title bar and its buttons can be reached.

#include <QRect>

class QWidget;

/// `frame` (a window's outer rectangle, title bar and borders included) brought inside
/// `room` (a screen's available area): made smaller when it is larger than the room, then
/// moved back in by the least distance.
QRect InsideRoom(QRect frame, const QRect& room);

/// Places the top-level `window` before it is shown: the first time centred over `over`
/// (by default the window of `owner`; a widget inside a window, such as a document of the
/// frame, is taken where it shows on the screen), afterwards where it was left; in both
/// cases inside the available area of the screen it would mostly be on. The window
/// system's frame is taken to be the owner's own.
void PlaceInsideScreen(QWidget* window, const QWidget* owner, const QWidget* over = nullptr);

/// The window `widget` shows in: the child window of the frame's document area that holds
/// it (a project's window), else its top-level window.
const QWidget* DocumentWindowOf(const QWidget* widget);
