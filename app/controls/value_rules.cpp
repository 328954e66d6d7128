#include "controls/value_rules.h"

#include <QLocale>

#include <cmath>

#include "base/rounding.h"
#include "base/single.h"
#include "controls/display_format.h"

namespace controls {

bool ValueRule::Keeps(double value) const {
  if (hasMarker && value == marker) return true;
  if (!std::isfinite(value)) return false;
  if (single) {
    if (!base::FitsSingle(value)) return false;
    value = static_cast<double>(base::CSng(value));
  }
  return value >= min && (belowMax ? value < max : value <= max);
}

std::optional<QString> RuleRefusal(const ValueRule& rule, const QString& where, const QString& text) {
  // The words are made only for a refusal: every value a file gives passes here.
  const auto head = [&] { return QStringLiteral("« %1 » : %2 = « %3 »").arg(where, QLatin1String(rule.name), text); };
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    if (rule.optional) return std::nullopt;
    return head() + QStringLiteral(", une valeur est requise.");
  }
  // Files keep their numbers with a point, whatever the user's locale.
  bool number = false;
  const double value = QLocale::c().toDouble(trimmed, &number);
  if (!number) return head() + QStringLiteral(" n'est pas un nombre.");
  if (rule.Keeps(value)) return std::nullopt;
  QString range = (rule.belowMax ? QStringLiteral("de %1 à moins de %2") : QStringLiteral("de %1 à %2"))
                      .arg(ReasonNumber(rule.min), ReasonNumber(rule.max));
  if (rule.hasMarker) range += QStringLiteral(", ou %1 (non donné)").arg(ReasonNumber(rule.marker));
  return head() + QStringLiteral(", hors des limites permises (%1).").arg(range);
}

}  // namespace controls
