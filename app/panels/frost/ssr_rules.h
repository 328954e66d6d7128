#pragma once
// Small rules of the frost simulation panel that several places share: the admissible
// heave (the simulation's rule, for the panel's colours, the thickness search, the output
// grid and the report), the expertise levels of the settings file, and the two density
// formulas.

#include <QString>


#include "controls/value_rules.h"
#include "cryomod/design_rules.h"

namespace ssr {

/// The rules of the frost simulation's values that a box of the panel shows: the box
/// takes its limits from here, and the section of the project file holds what it reads
/// to the same rule.
///
/// A layer's other values are no values of the panel's own. Its thickness and dry density
/// copy the structure's layer, its frozen-soil temperature the simulation's option, and
/// its material parameters (the limits of its boxes, the conductivity methods and their
/// coefficients, FS, Cms, SrCritical, Tf) the columns of its material's row: a file must
/// give each as its source does. The values its boxes show (SPo, aSP, Vbe, MVsolides, Ss,
/// ks) keep the limits their material gives the layer.
inline constexpr controls::ValueRule kRules[] = {
    // The surface condition: the frozen soil's temperature, °C (udnFrozenTemp), and the
    // phase filter (nmbFilterTp).
    {.name = "DefaultFrozenSoilsTemp", .min = -20.0, .max = -0.2},
    {.name = "FilterTp", .min = 0.0, .max = 1.0},
    // The gradient under the frost front: the method of an option button optGradTp(i), i + 1.
    {.name = "optGradTplus", .min = 1.0, .max = 5.0},
    // The admissible heave, m (nmbhadmis); a project may have none.
    {.name = "hadmis", .min = Cryomod::kAdmissibleHeaveMin, .max = Cryomod::kAdmissibleHeaveMax, .optional = true},
    // A layer's dry density, t/m³ (udnMVsec), and its water content as a fraction (udnFrEau
    // shows it in %).
    {.name = "MVsec", .min = Cryomod::kDryDensityMin, .max = Cryomod::kDryDensityMax},
    {.name = "FrEau", .min = 0.0, .max = 1.0},
    // The floor of a layer's latent heat, Wh/m³ (behind nmbLf).
    {.name = "Lfmin", .min = 0.0, .max = Cryomod::kLatentHeatOfWater},
};

/// The rule of `name` in kRules; it must be there.
inline const controls::ValueRule& Rule(const char* name) { return *controls::FindRule(kRules, QString::fromLatin1(name)); }

/// The admissible-heave rule is the simulation's own.
using Cryomod::AdmissibleHeaveFromSingle;
using Cryomod::HeaveWithinAdmissible;

/// The expertise rule of the settings file: `level` compared as text, without regard to
/// case, with `required` ("2" or "3"). Text order, so "10" is below "2".
bool LevelAtLeast(const QString& level, const QString& required);

/// The expertise level `key` of section "NIVEAU EXPERTISE" (default `defaultValue`),
/// trimmed when `trim`.
QString ExpertiseLevel(const QString& key, const QString& defaultValue, bool trim);

}  // namespace ssr
