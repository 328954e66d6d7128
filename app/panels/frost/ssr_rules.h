#pragma once
// Small rules of the frost simulation panel that several places share: the admissible
// heave (the simulation's rule, for the panel's colours, the thickness search, the output
// grid and the report), the expertise levels of the settings file, and the two density
// formulas.

#include <QString>

#include <optional>

#include "cryomod/design_rules.h"

namespace ssr {

/// The admissible-heave rule is the simulation's own.
using Cryomod::AdmissibleHeaveFromSingle;
using Cryomod::HeaveWithinAdmissible;

/// The expertise rule of the settings file: `level` compared as text, without regard to
/// case, with `required` ("2" or "3"). Text order, so "10" is below "2".
bool LevelAtLeast(const QString& level, const QString& required);

/// The expertise level `key` of section "NIVEAU EXPERTISE" (default `defaultValue`),
/// trimmed when `trim`.
QString ExpertiseLevel(const QString& key, const QString& defaultValue, bool trim);

/// Porosity of a material of dry density `MVsec` whose solids have the density
/// `MVsolides`, with a binder volume fraction `Vbe` of density `MVbitume` (used only
/// when `Vbe` is not 0). A single.
float nu(float MVsec, float MVsolides, float Vbe, std::optional<double> MVbitume);
/// The dry density of porosity `n`: the inverse of nu. A single.
float fMVsec(float n, float Vbe, float MVsolides, float MVbitume);

}  // namespace ssr
