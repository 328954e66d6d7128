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

class NumBox;
class QWidget;

namespace objectives {

// The limits of the traffic values, the same whether typed in a box or read from a project
// file: generous for any real road, and such that whatever is taken can be computed, saved
// and opened again.
/// A design life, in years.
inline constexpr double kLifeSpanMin = 1.0;
inline constexpr double kLifeSpanMax = 100.0;
/// A counted AADT, in vehicles per day: the busiest highways carry about half of it.
inline constexpr double kCountingTraficMax = 1000000.0;
/// A truck factor, mean or of a truck type, in ÉCAS per heavy vehicle: real ones lie
/// between 0.1 and a few units.
inline constexpr double kTruckFactorMax = 100.0;
/// The vehicles of one type in a classification count: a year of the busiest truck
/// route, several times over; the counts of the delivered types still add up within a
/// 32-bit total.
inline constexpr double kTruckCountMax = 100000000.0;

// The design objectives of a road class, the same whether they come from the objectives
// table or from a project file: within what the modules that take them accept and show,
// so that the objectives never hold a value the modules refuse.
/// A standard deviation So: the AASHTO panel's box takes 0 to 1 (real ones lie near 0.45).
inline constexpr double kStandardDeviationMax = 1.0;
/// A road-type factor FR of the frost protection: the delivered table gives 0.75 to 1; ten
/// times the protection a road needs is far beyond any road, and its thicknesses can still
/// be computed and shown.
inline constexpr double kRoadFactorMax = 10.0;
/// A design speed, km/h, as the AASHTO design takes it.
inline constexpr double kSpeedMin = 25.0;
inline constexpr double kSpeedMax = 100.0;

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

}  // namespace objectives
