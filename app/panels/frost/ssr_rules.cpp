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

float nu(float MVsec, float MVsolides, float Vbe, std::optional<double> MVbitume) {
  return Cryomod::Porosity(MVsec, MVsolides, Vbe, MVbitume.value_or(0.0));
}

float fMVsec(float n, float Vbe, float MVsolides, float MVbitume) {
  const double voids = 1.0 - static_cast<double>(n);
  if (Vbe == 0.0f) return base::CSng(voids * static_cast<double>(MVsolides));
  return base::CSng(voids * ((static_cast<double>(MVbitume) - static_cast<double>(MVsolides)) *
                                 static_cast<double>(Vbe) +
                             static_cast<double>(MVsolides)));
}

}  // namespace ssr
