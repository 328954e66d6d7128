#pragma once
// Helpers shared by the objectives panel and the traffic window: the "updating" guard,
// the numeric boxes as the two windows build them, and the empty values of
// the record and the traffic object as the QVariants that the record's setters and the
// file take.

#include <QString>
#include <QVariant>

#include <optional>

#include "controls/panel_kit.h"
#include "core/widgets/handler_tools.h"
#include "panels/objectives/file_reading.h"
#include "panels/objectives/objectives_rules.h"

class NumBox;
class QWidget;

namespace objectives {

// The limits of the values, by the names the code has long used; each is its rule in the
// table of objectives_rules.h.
inline constexpr double kLifeSpanMin = ObjectivesRule("DureeVie").min;
inline constexpr double kLifeSpanMax = ObjectivesRule("DureeVie").max;
inline constexpr double kCountingTraficMax = ObjectivesRule("DJMAComptage").max;
inline constexpr double kTruckFactorMax = ObjectivesRule("TF").max;
inline constexpr double kTruckCountMax = ObjectivesRule("NbVL").max;
inline constexpr double kStandardDeviationMax = ObjectivesRule("So").max;
inline constexpr double kRoadFactorMax = ObjectivesRule("FR").max;
inline constexpr double kSpeedMin = ObjectivesRule("Vitesse").min;
inline constexpr double kSpeedMax = ObjectivesRule("Vitesse").max;
inline constexpr double kServiceabilityMin = ObjectivesRule("PSIi").min;
inline constexpr double kServiceabilityMax = ObjectivesRule("PSIi").max;

/// The updating guard of both windows.
using ::FlagScope;

/// How a numeric box is built.
using controls::BoxDesign;

/// A NumBox (or, with `spinner`, an UpDownNumBox stepping years: by one, Shift and the
/// page keys by ten) named `name` in `parent`, holding 0, never narrower than the widest
/// number its pattern shows.
NumBox* MakeNumBox(QWidget* parent, const char* name, const BoxDesign& design, bool spinner = false);

/// The program writes `value` into `box`. A value outside the box's limits is shown as
/// it is instead of being refused: a program write never fails, and the box then tells
/// the truth about the value in force. Raises Change like any write of a new value, except
/// for such a value.
void ShowNumber(NumBox* box, double value);

/// The number a QVariant holds, nothing when it is empty or null.
std::optional<double> NumberOrEmpty(const QVariant& value);

/// Whether a value of a table holds nothing: no value, Null, or a text of blanks.
bool IsEmptyValue(const QVariant& value);
/// The number a value of a table holds; nothing when it holds none or something that is
/// no number (a text a database of another program left there). Never raises.
std::optional<double> NumberIfAny(const QVariant& value);

}  // namespace objectives
