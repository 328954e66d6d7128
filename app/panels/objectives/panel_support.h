#pragma once
// Helpers shared by the objectives panel and the traffic window: the "updating" guard,
// the labels and numeric boxes as the two windows build them, and the empty values of
// the record and the traffic object as the QVariants that the record's setters and the
// file take.

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

#include "core/widgets/handler_tools.h"

class NumBox;
class QLabel;
class QWidget;

namespace objectives {

/// The updating guard of both windows.
using ::FlagScope;

/// A label `name` in `parent` whose caption (and tooltip, when given) are string-table
/// numbers, replaced when the window loads its captions.
QLabel* Label(QWidget* parent, const char* name, int caption, int tooltip = 0);

/// How a numeric box is built.
struct BoxDesign {
  int type = 0;                ///< controls::NumericType
  const char* format = "";     ///< display pattern
  std::optional<double> min;   ///< limits, enforced when either is given
  std::optional<double> max;   ///< (a missing one is the type's own bound)
  bool locked = false;         ///< display only, on the button-face background
  bool hideWhenDisabled = true;
};

/// A NumBox (or, with `spinner`, an UpDownNumBox) named `name` in `parent`, holding 0.
NumBox* MakeNumBox(QWidget* parent, const char* name, const BoxDesign& design, bool spinner = false);

/// The program writes `value` into `box`. A value outside the box's limits is shown as
/// it is instead of being refused: a program write never fails, and the box then tells
/// the truth about the value in force. Raises Change like any write of a new value, except
/// for such a value.
void ShowNumber(NumBox* box, double value);

/// The empty QVariant for an empty optional, else the value.
template <class T>
QVariant ToVariant(const std::optional<T>& value) {
  return value ? QVariant::fromValue(*value) : QVariant();
}

/// The number a QVariant holds, nothing when it is empty or null.
std::optional<double> NumberOrEmpty(const QVariant& value);

/// White, the background of the boxes the user types in (a locked box takes the button
/// face, controls::kSysButtonFace).
inline constexpr std::int32_t kWhite = 0xFFFFFF;

}  // namespace objectives
