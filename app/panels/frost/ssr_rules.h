#pragma once
// Small rules of the frost simulation panel that several places share: the admissible
// heave (one rule for the panel's colours, the thickness search, the output grid and the
// report), the expertise levels of the settings file, and the two density formulas.

#include <QString>


namespace ssr {

/// An admissible heave that arrives as a single (from the objectives, or read from a
/// project file) kept as the double of the single's shortest text, so that 0.04 stays
/// the double 0.04 and not 0.039999999105930328.
double AdmissibleHeaveFromSingle(double value);

/// Whether a heave (m) is within the admissible heave (m): both rounded to 3 decimals,
/// halves to even, then compared. A heave of 0.0404 is within 0.04; 0.0406 is not.
bool HeaveWithinAdmissible(double heave, double hadmis);

/// The expertise rule of the settings file: `level` compared as text, without regard to
/// case, with `required` ("2" or "3"). Text order, so "10" is below "2".
bool LevelAtLeast(const QString& level, const QString& required);

/// The expertise level `key` of section "NIVEAU EXPERTISE" (default `defaultValue`),
/// trimmed when `trim`.
QString ExpertiseLevel(const QString& key, const QString& defaultValue, bool trim);

}  // namespace ssr
