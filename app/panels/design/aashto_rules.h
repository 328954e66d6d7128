#pragma once
// The rules of the AASHTO values that the panel's boxes show: each box takes its limits
// from here, and the section of the project file holds what it reads to the same rule.
//
// The design's other inputs are no values of the panel's own: the asphalt temperature
// copies the climate's, and a layer's values copy the structure's layer (thickness, dry
// density, water content, Poisson's ratio) and its material's columns. A file must give
// each as its source does; the section's reader compares them with what the design was
// just given.

#include <QString>

#include "base/single.h"
#include "flexura/aashto_layer.h"
#include "controls/value_rules.h"

namespace aashto {

// What the design takes for a material's empty upper bounds: no limit on the layer
// coefficient (the "no value" marker, kept as a single), none on the modulus.
inline constexpr float kNoCoefficientLimit = base::kNoValueF;
using Flexura::kNoModulusLimit;

inline constexpr controls::ValueRule kRules[] = {
    // The serviceability indices (nmbPSIi, nmbPSIf); PSIi above PSIf is the design's own rule.
    {.name = "PSIi", .min = 0.0, .max = 5.0, .optional = true},
    {.name = "PSIf", .min = 0.0, .max = 5.0, .optional = true},
    // The overall standard deviation (nmbSo).
    {.name = "So", .min = 0.0, .max = 1.0, .optional = true},
    // The reliability as a fraction; its box shows it in percent, 50 to 99.9 (nmbR).
    {.name = "R", .min = 0.5, .max = 0.999, .optional = true},
    // The speed, km/h (nmbVitesse).
    {.name = "Vitesse", .min = 25.0, .max = 100.0, .optional = true},
    // A layer's modulus factor when its material gives no limits (udnFMR); otherwise the
    // material's FMRMin and FMRMax are its box's limits.
    {.name = "FMR", .min = 0.0, .max = 10.0},
};

/// The rule of `name` in kRules; it must be there.
inline const controls::ValueRule& Rule(const char* name) { return *controls::FindRule(kRules, QString::fromLatin1(name)); }

}  // namespace aashto
