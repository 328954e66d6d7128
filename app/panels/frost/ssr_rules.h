#pragma once
// Small rules of the frost simulation panel that several places share: the admissible
// heave (the simulation's rule, for the panel's colours, the thickness search, the output
// grid and the report), the expertise levels of the settings file, and the two density
// formulas.

#include <QString>

#include <cstdint>
#include <limits>

#include "controls/value_rules.h"
#include "base/error.h"
#include "cryomod/design_rules.h"
#include "cryomod/ssr_layer.h"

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
/// ks) keep the limits their material gives the layer; a file may hold one beyond them
/// (the user moved a limit in the parameter editor after setting the value), which is
/// brought to the nearest limit. Their rules below are the widest limits a material row
/// can give those boxes: beyond, no file of the program holds the value.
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
    // The floor of a layer's latent heat, Wh/m³ (behind nmbLf): any positive number, as
    // the materials' grid takes it (a single, as the layer keeps it).
    {.name = "Lfmin", .min = 0.0, .max = static_cast<double>(std::numeric_limits<float>::max()), .single = true},
    // The values a layer's boxes show, within the widest limits the materials' grid lets
    // a row give them: frost susceptibility SPo and its pressure coefficient aSP (udnSPo,
    // udnASP), the solids' conductivity ks (udnKs), the effective bitumen volume Vbe as a
    // fraction (udnVbe shows it in %), the solids' density MVsolides, t/m³ (udnMVsolides),
    // and the specific surface Ss, m²/g (udnSs; the reference database's rows go up to the
    // simulation's own limit, below 1000).
    {.name = "SPo", .min = 0.0, .max = 25.0},
    {.name = "aSP", .min = 0.0, .max = 25.0},
    {.name = "ks", .min = 0.0, .max = 25.0},
    {.name = "Vbe", .min = 0.0, .max = 1.0},
    {.name = "MVsolides", .min = 0.001, .max = 25.0},
    {.name = "Ss",
     .min = 0.0,
     .max = static_cast<double>(Cryomod::kSpecificSurfaceLimit),
     .single = true,
     .belowMax = true},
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

/// Why the simulation gives no frost depth or heave: the value `fault` stopped at, of the
/// layer on table row `row` (8: the subgrade), its material and the values it comes from,
/// and the error. Numbers are the singles the layer holds, in their shortest digits.
QString FaultText(const Cryomod::SSRLayer& layer, const base::CalcFault& fault, std::int16_t row);
/// The same as a cause in a list (the thickness search's): "la simulation du gel ne peut
/// se faire : …", without the sentence on what is not calculated nor a final stop.
QString FaultCause(const Cryomod::SSRLayer& layer, const base::CalcFault& fault, std::int16_t row);

}  // namespace ssr
