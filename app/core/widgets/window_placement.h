#pragma once
// Where a window of its own (not a child of the document area) opens: always inside the
// screen, so that its title bar and its buttons can be reached.

#include <QRect>

class QWidget;

/// `frame` (a window's outer rectangle, title bar and borders included) brought inside
/// `room` (a screen's available area): made smaller when it is larger than the room, then
/// moved back in by the least distance.
QRect InsideRoom(QRect frame, const QRect& room);

/// Places the top-level `window` before it is shown: the first time centred over the
/// window of `owner`, afterwards where it was left; in both cases inside the available
/// area of the screen it would mostly be on. The window system's frame is taken to be the
/// owner's own.
void PlaceInsideScreen(QWidget* window, const QWidget* owner);
