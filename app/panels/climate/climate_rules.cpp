#include "panels/climate/climate_rules.h"

#include <cstdlib>
#include <string_view>

#include "clivane/climate_data.h"
#include "core/storage/user_messages.h"

namespace climate {

const controls::ValueRule& ClimateRule(const char* name) {
  for (const controls::ValueRule& rule : kClimateRules)
    if (std::string_view(rule.name) == name) return rule;
  std::abort();  // a name the table does not hold is a slip of the program's own
}

namespace {

// The refusal of `value` (as `shown`) by the rule `name`, or nothing when it keeps it.
std::optional<QString> Refusal(const char* name, double value, const QString& shown, const QString& spelled) {
  const controls::ValueRule& rule = ClimateRule(name);
  if (rule.Keeps(value)) return std::nullopt;
  QString range = QStringLiteral("de ") + UserNumber(rule.min) + QStringLiteral(" à ") + UserNumber(rule.max);
  if (rule.hasMarker) range += QStringLiteral(", ou %1 : non donné").arg(UserNumber(rule.marker));
  return spelled + QStringLiteral(" = ") + shown + QStringLiteral(", hors des limites permises (") + range +
         QStringLiteral(").");
}

}  // namespace

std::optional<QString> ClimateRefusal(const char* name, double value, const QString& spelled) {
  return Refusal(name, value, UserNumber(value), spelled);
}

std::optional<QString> ClimateRefusal(const char* name, float value, const QString& spelled) {
  // The rules' bounds are whole numbers, which a single holds exactly: the single's own
  // digits tell it from them.
  return Refusal(name, static_cast<double>(value), UserSingle(value), spelled);
}

QString FrostStartUndatedText(const QString& where, const QString& start) {
  return QStringLiteral("l'hiver dont la série commence le %1 (%2) ne peut être simulé : la simulation du gel le "
                        "date du début de gel de conception de son année, ou de l'année qui précède ou qui suit quand "
                        "la série commence à plus d'une demi-année de celui-ci, et cette année sort du calendrier "
                        "(de l'an 100 à l'an 9999).")
      .arg(start.trimmed(), where);
}

std::optional<QString> OutsideShownLimits(const Clivane::ClimateData& record) {
  const struct {
    const char* name;
    float value;
  } values[] = {
      {"IGN", record.IGN()},           {"IGsigma", record.IGsigma()}, {"Tma", record.Tma()},
      {"TBB", record.TBB()},           {"Latitude", record.Latitude()}, {"DeltaIG", record.DeltaIG()},
      {"DeltaT", record.DeltaT()},     {"Period", static_cast<float>(record.Period())},
  };
  for (const auto& v : values)
    if (auto why = ClimateRefusal(v.name, v.value, QLatin1String(v.name))) return why;
  return std::nullopt;
}

}  // namespace climate
