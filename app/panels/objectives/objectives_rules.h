#pragma once
// The rules of the design objectives' values and of the traffic tool's, beside the boxes
// that show them. The boxes take their limits from here, and so does every door a value
// comes in by: a class row of the objectives table (the database's or a project file's),
// the project file's "Objectifs/Selection" and "OutilECAS", the user's database. A value
// is named as the project file spells it.

#include <cfloat>
#include <string_view>

#include "controls/value_rules.h"
#include "cryomod/design_rules.h"

namespace objectives {

inline constexpr controls::ValueRule kObjectivesRules[] = {
    // ---- The objectives of a road class, which the modules take.
    // A design life, in years.
    {"DureeVie", 1.0, 100.0},
    // A design traffic is a count of axle loads: never below 0.
    {"ECAS", 0.0, DBL_MAX},
    // The asphalt deferred to next summer, mm, as its box takes it.
    {"BB_Differed", 0.0, 100.0},
    // The serviceability indices, on their scale of 0 to 5, as the AASHTO panel's boxes
    // take them; the initial one must also lie above the final one.
    {"PSIi", 0.0, 5.0},
    {"PSIf", 0.0, 5.0},
    // A standard deviation So: the AASHTO panel's box takes 0 to 1 (real ones lie near
    // 0.45).
    {"So", 0.0, 1.0},
    // A reliability R, as a fraction: the AASHTO panel's box shows it in percent to one
    // decimal, 50 to 99.9 %. Beyond, the design would find no normal deviate for it and
    // compute as if it were 50 %.
    {"R", 0.5, 0.999},
    // A road-type factor FR of the frost protection: the delivered table gives 0.75 to 1;
    // ten times the protection a road needs is far beyond any road, and its thicknesses
    // can still be computed and shown.
    {"FR", 0.0, 10.0},
    // The admissible frost heave, m, as the frost simulation takes it.
    {"hadmis", Cryomod::kAdmissibleHeaveMin, Cryomod::kAdmissibleHeaveMax},
    // A design speed, km/h, as the AASHTO design takes it.
    {"Vitesse", 25.0, 100.0},

    // ---- The traffic tool: generous for any real road, and such that whatever is taken
    // can be computed, saved and opened again.
    // The years of the count and of the project, as their spinners take them.
    {"AnneeComptage", 1900.0, 2100.0},
    // A counted AADT, in vehicles per day: the busiest highways carry about half of it.
    {"DJMAComptage", 0.0, 1000000.0},
    {"Njrs", 0.0, 365.0},
    // The growth, the heavy vehicles' share and a direction's share, as fractions.
    {"g", 0.0, 1.0},
    {"FractVL", 0.0, 1.0},
    {"FractDirTrafic", 0.0, 1.0},
    // A lane's safety factor: lanes 2 and 3 take 1 to 9; lane 1 carries the traffic it is
    // given (its box, locked, shows 1; a file may give it up to 2).
    {"FS", 1.0, 9.0},
    // A truck factor, mean or of a truck type, in ÉCAS per heavy vehicle: real ones lie
    // between 0.1 and a few units.
    {"TF", 0.0, 100.0},
    // The vehicles of one type in a classification count: a year of the busiest truck
    // route, several times over; the counts of the delivered types still add up within a
    // 32-bit total.
    {"NbVL", 0.0, 100000000.0},
};

/// The most a lane 1's safety factor may be.
inline constexpr double kFirstLaneFactorMax = 2.0;

/// The rule of `name`, as the project file spells it; a name the table does not hold does
/// not compile where the rule is a constant.
constexpr const controls::ValueRule& ObjectivesRule(std::string_view name) {
  for (const controls::ValueRule& rule : kObjectivesRules)
    if (name == rule.name) return rule;
  throw "no rule of that name";
}

}  // namespace objectives
