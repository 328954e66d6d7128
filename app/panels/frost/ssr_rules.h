#pragma once
// Small rules of the frost simulation panel that several places share: the admissible
// heave (the simulation's rule, for the panel's colours, the thickness search, the output
// grid and the report), the expertise levels of the settings file, and the two density
// formulas.

#include <QString>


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

}  // namespace ssr
