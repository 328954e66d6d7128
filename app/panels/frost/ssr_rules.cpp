#include "panels/frost/ssr_rules.h"

#include <system_error>

#include "base/rounding.h"
#include "base/single.h"
#include "core/storage/settings.h"
#include "cryomod/design_rules.h"

namespace ssr {

bool LevelAtLeast(const QString& level, const QString& required) {
  return QString::compare(level, required, Qt::CaseInsensitive) >= 0;
}

QString ExpertiseLevel(const QString& key, const QString& defaultValue, bool trim) {
  const QString value = ReadSetting(QString::fromLatin1(kSecNiveauExpertise), key, defaultValue);
  return trim ? value.trimmed() : value;
}

}  // namespace ssr
