#include "panels/frost/ssr_rules.h"

#include <QLocale>
#include <QStringList>

#include <string>
#include <system_error>

#include "base/rounding.h"
#include "base/single.h"
#include "controls/display_format.h"
#include "core/storage/settings.h"
#include "core/storage/user_messages.h"
#include "cryomod/design_rules.h"
#include "project/module_panels.h"

namespace ssr {

bool LevelAtLeast(const QString& level, const QString& required) {
  return QString::compare(level, required, Qt::CaseInsensitive) >= 0;
}

QString ExpertiseLevel(const QString& key, const QString& defaultValue, bool trim) {
  const QString value = ReadSetting(QString::fromLatin1(kSecNiveauExpertise), key, defaultValue);
  return trim ? value.trimmed() : value;
}

QString FaultCause(const Cryomod::SSRLayer& layer, const base::CalcFault& fault, std::int16_t row) {
  const auto value = [](const char* name, float v, const char* unit = "") {
    return QString::fromUtf8(name) + QStringLiteral(" = ") + controls::ReasonSingle(v) + QString::fromUtf8(unit);
  };
  const QString dry = value("ρd", layer.MVsec(), " t/m³");
  const QString solids = value("ρs", layer.MVsolides(), " t/m³");
  const QString water = value("w", layer.FrEau());
  const std::string q = fault.quantity;
  QString what;
  bool masculine = false;
  QStringList values;
  if (q == "n" || q == "Sr" || q == "Dr") {
    what = q == "n" ? QStringLiteral("la porosité n") : q == "Sr" ? QStringLiteral("le degré de saturation Sr")
                                                                  : QStringLiteral("la densité relative Dr");
    masculine = q == "Sr";
    values << dry << solids << value("Vbe", layer.Vbe());
    if (q != "n") values << water;
  } else if (q == "Wu" || q == "Qu") {
    what = QStringLiteral("la teneur en eau non gelée");
    values << value("Ss", layer.Ss(), " m²/g") << value("T", layer.Temperature(), " °C");
  } else if (q == "Cvf" || q == "Cvu") {
    what = QStringLiteral("la capacité calorifique");
    values << value("Cms", layer.Cms()) << dry << solids << water;
  } else if (q == "Lf") {
    what = QStringLiteral("la chaleur latente Lf");
    values << dry << water;
  } else if (q == "Kf" || q == "Ku") {
    what = q == "Kf" ? QStringLiteral("la conductivité gelée Kf") : QStringLiteral("la conductivité non gelée Ku");
    values << dry << solids << water << value("ks", layer.ks());
  }
  const QString error = FaultDescriptionText(fault);
  const QString material = QString::fromStdString(layer.Material());
  if (what.isEmpty()) {
    // The run stopped in the layer the frost front was in: the values it computes with.
    values << value("Kf", layer.Kf()) << value("Ku", layer.Ku()) << value("Cvf", layer.Cvf())
           << value("Cvu", layer.Cvu()) << value("Lf", layer.Lf());
    const QString in = row == 8 ? QStringLiteral("dans le sol de support") : QStringLiteral("dans la couche %1").arg(row);
    return QStringLiteral("la simulation du gel ne peut se faire : le calcul s'est arrêté %1 (matériau « %2 »), dont "
                          "%3 : %4")
        .arg(in, material, values.join(QStringLiteral(", ")), error);
  }
  const QString last = values.takeLast();
  const QString listed = values.isEmpty() ? last : values.join(QStringLiteral(", ")) + QStringLiteral(" et ") + last;
  return QStringLiteral("la simulation du gel ne peut se faire : %1 %2 (matériau « %3 ») ne peut être %4 avec %5 : %6")
      .arg(what, OfRowLayer(row), material, masculine ? QStringLiteral("calculé") : QStringLiteral("calculée"), listed,
           error);
}

QString FaultText(const Cryomod::SSRLayer& layer, const base::CalcFault& fault, std::int16_t row) {
  return Capitalized(FaultCause(layer, fault, row)) +
         QStringLiteral(". La profondeur de gel et le soulèvement ne sont pas calculés.");
}

}  // namespace ssr
