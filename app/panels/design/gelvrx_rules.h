#pragma once
// The rules of the frost-protection values that the panel's boxes show: each box takes
// its limits from here, and the section of the project file holds what it reads to the
// same rule.
//
// The road factor FR, the soil factor FS and the freezing index IGN are no values of the
// panel's own (their boxes are read-only): they copy the objectives' road factor, the
// soil layer's material and the climate's index. A file must give each as its source
// does; the section's reader compares them with what the method was just given.

#include "controls/value_rules.h"

namespace gelvrx {

inline constexpr controls::ValueRule kRules[] = {
    // The favourable-condition factor (nmbFP); a method may have none.
    {.name = "FP", .min = 0.0, .max = 1.0, .optional = true},
    // The index the chart uses: 0 the normal, 1 the rigorous (optIG(0), optIG(1)).
    {.name = "OptIG", .min = 0.0, .max = 1.0},
};

/// The rule of `name` in kRules; it must be there.
inline const controls::ValueRule& Rule(const char* name) {
  return *controls::FindRule(kRules, QString::fromLatin1(name));
}

}  // namespace gelvrx
