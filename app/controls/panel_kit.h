#pragma once
// What the panels and their windows build their forms with: captioned labels, numeric
// boxes as a form designer would leave them, and the program's writes of a value into a
// box. The colours they paint with are in controls/ole_color.h.

#include <QString>
#include <QVariantMap>

#include <optional>

#include "controls/ole_color.h"

class NumBox;
class UpDownNumBox;
class QLabel;
class QWidget;

namespace controls {

/// A label `name` in `parent` whose caption (and tooltip, when given) are string-table
/// numbers, replaced when the window loads its captions.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, const QString& toolTip = QString());
QLabel* MakeLabel(QWidget* parent, const QString& name, int caption, int toolTip = 0);

/// How a numeric box is built. A box starts holding 0 of its type.
struct BoxDesign {
  int type = 0;                    ///< controls::NumericType
  const char* format = "";         ///< display pattern
  std::optional<double> min;       ///< limits, enforced when either is given
  std::optional<double> max;       ///< (a missing one is the type's own bound)
  bool locked = false;             ///< display only, on the button-face background
  bool hideWhenDisabled = true;    ///< a disabled box shows no number
  bool enabled = true;
  int alignment = 0;               ///< 0 left, 1 right, 2 centre
  QString toolTip = QString();
  int minimumWidth = 0;            ///< in pixels; 0 leaves the box's own
};

/// The design as the box's saved settings (NumBox::LoadSettings).
QVariantMap BoxSettings(const BoxDesign& design);

/// A box named `name` in `parent`, given `settings` as its saved settings.
NumBox* MakeBox(QWidget* parent, const QString& name, const QVariantMap& settings);
/// A box named `name` in `parent`, built as `design` says.
NumBox* MakeBox(QWidget* parent, const QString& name, const BoxDesign& design);
/// A spinner named `name` in `parent`, given `settings` as its saved settings.
UpDownNumBox* MakeSpinner(QWidget* parent, const QString& name, const QVariantMap& settings);

/// How the program writes a value it shows into a box.
enum class ShowAs {
  /// As a saved setting: no limit applies and nothing is announced; a number the box's
  /// type cannot hold is kept as a double.
  Stored,
  /// As a run-time set: the box converts, limits and announces `Change`; a value its
  /// limits or its type refuse is shown as it is, without `Change`, as a single in a
  /// Single box.
  Set,
};

/// Shows `value` in `box`, an empty value as the box's empty value, written as `how`
/// says. The value is the engine's: it is shown even outside the box's limits.
void ShowValue(NumBox* box, std::optional<double> value, ShowAs how);

}  // namespace controls
