#pragma once
// The rules of the climate's values, beside the panel's boxes that show them. The boxes
// take their limits from here, and so does every door a value comes in by: the project
// file's section "Climat", a station file's header and its winter tables. A value is
// named as the project file spells it.
//
// The indices come from the station: their boxes are locked and only show them, so a
// station or a project whose index lies beyond what its box shows is refused where it is
// read. The computed indices (IG, IGS) keep their boxes' maxima as a setting only: a
// design winter of a long return period may lie beyond them.

#include <optional>

#include <QString>

#include "controls/value_rules.h"

namespace Clivane {
class ClimateData;
}

namespace climate {

/// The record's marker of a value the station does not give.
inline constexpr double kNotGiven = -99.0;

inline constexpr controls::ValueRule kClimateRules[] = {
    // The normal freezing index, °C·days: the box takes up to 3500 (the coldest delivered
    // station has about 3100); the record refuses 0 and below.
    {"IGN", 0.0, 3500.0},
    // Its standard deviation: never negative, up to the box's 500; -99 when not given.
    {"IGsigma", 0.0, 500.0, true, kNotGiven},
    // The mean annual air temperature, °C: the box has no limits, but the sine model of
    // the air temperatures needs a mean it can fit a winter to: from about 10 million
    // degrees up it has no frost period left to cut into intervals and fails without a
    // reason (a mean too cold for the index is one it names itself).
    {"Tma", -1000000.0, 1000000.0, true, kNotGiven},
    // The asphalt's effective temperature, °C, as its box takes it.
    {"TBB", 0.0, 40.0},
    {"Latitude", -90.0, 90.0, true, kNotGiven},
    {"DeltaIG", -500.0, 500.0},
    {"DeltaT", -15.0, 15.0},
    // The return period of the design index, years, as its spinner takes it.
    {"Period", 2.0, 1000.0, true, kNotGiven},
    // An air temperature of a winter's series, °C: its box has no limits, and a winter
    // takes any its freezing index holds (below: IG); far beyond any temperature (from
    // about 1e20 °C) the frost simulation's depths are no numbers a soil could have.
    {"Ta", -1000000.0, 1000000.0},
    // The design freezing index of a measured winter, °C·days: its box shows up to 5000.
    {"IG", 0.0, 5000.0},
};

/// The rule of `name` (as the project file spells it); the name must be in the table.
const controls::ValueRule& ClimateRule(const char* name);

/// Why `value` breaks the rule `rule`, in French, naming the value `spelled` as its door
/// spells it (« IGn = 1E+30, hors des limites permises (de 0 à 3 500). »), or nothing when
/// it keeps it. The numbers are in the user's locale, each with the digits that tell it
/// from the others: a single's (the value a file or a record keeps as a single) read back
/// to the same single, a double's to the same double.
std::optional<QString> ClimateRefusal(const char* rule, double value, const QString& spelled);
std::optional<QString> ClimateRefusal(const char* rule, float value, const QString& spelled);

/// Why the frost simulation cannot run the winter whose series starts on `start` (its
/// text), given by `where` (« DateDebutTa », DateDebut): it times a winter from the design
/// start of freezing of its year, or of the year before or after, and that year lies
/// outside the calendar. The end of a French sentence.
QString FrostStartUndatedText(const QString& where, const QString& start);

/// Why the panel's boxes cannot hold a value of `record` (French, naming the value), or
/// nothing: the indices and terms the station or the project gives.
std::optional<QString> OutsideShownLimits(const Clivane::ClimateData& record);

}  // namespace climate
