#include "panels/frost/ssr_rules.h"

#include <system_error>

#include "base/checked.h"
#include "base/rounding.h"
#include "base/single.h"
#include "core/storage/settings.h"

namespace ssr {

double AdmissibleHeaveFromSingle(double value) { return base::ShortestDouble(static_cast<float>(value)); }

bool HeaveWithinAdmissible(double heave, double hadmis) {
  return base::Round(heave, 3) <= base::Round(hadmis, 3);
}

bool LevelAtLeast(const QString& level, const QString& required) {
  return QString::compare(level, required, Qt::CaseInsensitive) >= 0;
}

QString ExpertiseLevel(const QString& key, const QString& defaultValue, bool trim) {
  const QString value = ReadSetting(QString::fromLatin1(kSecNiveauExpertise), key, defaultValue);
  return trim ? value.trimmed() : value;
}

float nu(float MVsec, float MVsolides, float Vbe, std::optional<double> MVbitume) {
  if (Vbe == 0.0f) return base::CSng(1.0 - base::Div(MVsec, MVsolides));
  const double solids = static_cast<double>(MVsolides) +
                        static_cast<double>(Vbe) * (MVbitume.value_or(0.0) - static_cast<double>(MVsolides));
  return base::CSng(1.0 - base::Div(MVsec, solids));
}

float fMVsec(float n, float Vbe, float MVsolides, float MVbitume) {
  const double voids = 1.0 - static_cast<double>(n);
  if (Vbe == 0.0f) return base::CSng(voids * static_cast<double>(MVsolides));
  return base::CSng(voids * ((static_cast<double>(MVbitume) - static_cast<double>(MVsolides)) *
                                 static_cast<double>(Vbe) +
                             static_cast<double>(MVsolides)));
}

}  // namespace ssr
