#pragma once
// Why a typed value was refused or changed, shown at the place it was typed.
//
// A box or a grid cell that refuses a value, or moves it to a limit, beeps; many
// desktops make no sound, so the reason is also shown in a balloon in the tooltip's
// colours just below the box or cell (or below a whole area, no wider than it), as soon
// as the event that led to the refusal (a key, a focus change) is over. The whole reason
// shows, on the screen: a long one is wrapped to the width of its window. One balloon is
// shown at a time: a new reason replaces the one shown. The balloon goes at the next key
// press or mouse press, when the time to read it is up, or when the widget it points at
// is hidden. It never takes the focus, nor a press: the key goes to the focused widget,
// and a press on the balloon goes to the widget beneath it, as if it were not there.

#include <QRect>
#include <QString>

class QWidget;

namespace controls {

/// The shortest time a reason stays shown, in milliseconds: that of a reason of a few
/// words.
inline constexpr int kReasonShownMs = 6000;

/// How long `reason` stays shown, in milliseconds: the time to find the balloon and read
/// it, never less than kReasonShownMs.
int ReasonShownMs(const QString& reason);

/// Where the balloon stands by the area it points at.
enum class ReasonSide {
  /// Below the area, from its left edge (above it when the screen has no room below).
  Below,
  /// Below the area, from its left edge, and no wider than the area: a long reason is
  /// wrapped to the area's width, so that what stands at the area's sides stays clear
  /// (above the area when the screen has no room below).
  BelowWithin,
};

/// Shows `reason` by `area` of `widget` (widget coordinates, which may reach past the
/// widget to take in its neighbours; the whole widget when `area` is empty).
void ShowReason(QWidget* widget, const QString& reason, const QRect& area = QRect(),
                ReasonSide side = ReasonSide::Below);

/// The reason shown now, empty when no balloon is shown; the widget it points at (null
/// when none).
QString ShownReason();
QWidget* ReasonWidget();

/// Hides the balloon, if one is shown.
void HideReason();

}  // namespace controls
