#pragma once
// The rule of a value that a box or a grid cell shows: the one every door of that value
// asks (the box or the cell itself, a project file's section, a station file, the user's
// database), so that a value that enters by any door is one the box could have taken.
//
// Each area keeps its rules in one table beside the boxes that show them, in this shape:
//
//   inline constexpr controls::ValueRule kClimateRules[] = {
//       {"IGN", 0.0, 3500.0},
//       {"IGsigma", 0.0, 500.0, true, -99.0},   // -99: not given
//   };
//   box->setMin(rule.min); box->setMax(rule.max);                   // the box
//   if (auto why = controls::RuleRefusal(*rule, where, text)) ...     // a door
//
// A value that is a copy of another (a module's copy of a material column, of the
// climate's index) has no bounds of its own: its door holds it equal to its source.

#include <QString>
#include <QStringView>

#include <optional>

namespace controls {

struct ValueRule {
  const char* name;  ///< the value's name where the files keep it (element, attribute, column)
  double min;
  double max;
  /// How the value is said to be missing: a number beside the bounds that stands for "not
  /// given" (the climate's −99), when `hasMarker`.
  bool hasMarker = false;
  double marker = 0.0;
  /// An empty value (none) is allowed.
  bool optional = false;
  /// The value is kept as a single: it is judged as the single it becomes, so that a text
  /// just above the largest single (3.4028235E+38), which becomes it, keeps a bound there,
  /// and one that would become infinite keeps none.
  bool single = false;
  /// The value stays below `max`, which it never reaches.
  bool belowMax = false;

  /// Whether `value` keeps the rule: a finite number within the bounds, or the marker.
  bool Keeps(double value) const;
};

/// Why `text`, the value of `rule` at `where` (the element's path, and the layer or the
/// material when there is one), is refused, in French, or nothing when it keeps the rule:
/// « « Gel2005/Couches/CH3 » : SPo = 1e30, hors des limites de 0 à 25. » An empty text
/// is refused unless the rule is optional; a text that is no number is refused.
std::optional<QString> RuleRefusal(const ValueRule& rule, const QString& where, const QString& text);

/// The rule named `name` (without regard to case) in `table`, or nullptr.
template <class Table>
const ValueRule* FindRule(const Table& table, QStringView name) {
  for (const ValueRule& rule : table)
    if (name.compare(QLatin1String(rule.name), Qt::CaseInsensitive) == 0) return &rule;
  return nullptr;
}

}  // namespace controls
