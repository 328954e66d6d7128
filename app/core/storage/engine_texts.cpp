/*
 * Turns the error a calculation library raised into a French sentence for the user.
 * EngineErrorText keeps only codes from 0 to 0xFFFF and chooses one translator by the text the
 * error's Source begins with or equals. It passes the trimmed description to the translators that
 * copy values out of it. After cuts out the text that follows a marker, and Number shows a library
 * number in the user's locale. Any case left untranslated gives no text, so the caller keeps the
 * library's own words.
 */
#include "core/storage/engine_texts.h"

#include <QLocale>
#include <QRegularExpression>

#include "axlon/errors.h"
#include "base/error.h"
#include "clivane/climate_data.h"
#include "core/storage/user_messages.h"
#include "flexura/errors.h"
#include "frimaz/errors.h"

namespace {

/// The climate library's sine model that cannot be fitted (its own code, not published).
constexpr std::int32_t kClivaneSineFit = 1280;

/// A number of a library's text ("." decimals, "E+07" exponents) in the user's locale,
/// as the program's own messages show their numbers (grouped thousands: a message that
/// adds its own numbers to the library's shows them all alike); a text that is no number
/// ("Infinity", "NaN") as it stands.
QString Number(const QString& text) {
  bool ok = false;
  // QLocale::c() reads library numbers the same way whatever the user's locale is: "1.5E+07"
  // parses as 15000000 before UserNumber formats it.
  const double x = QLocale::c().toDouble(text.trimmed(), &ok);
  // A value that does not parse is shown as the library wrote it, with only its surrounding blanks
  // removed.
  if (!ok) return text.trimmed();
  return UserNumber(x, 15);
}

/// The text after the last occurrence of `marker` in `description`, empty when absent.
QString After(const QString& description, const QString& marker) {
  // The last occurrence wins, so for "a = b = 3" and marker "=" the result is "3". A missing
  // marker gives an empty text, which the message then shows as an empty value.
  const qsizetype at = description.lastIndexOf(marker);
  return at < 0 ? QString() : description.mid(at + marker.size()).trimmed();
}

bool From(const std::string& source, const char* library) {
  // This is a prefix test, so every source whose text begins with the library's name belongs to
  // that library.
  return QString::fromStdString(source).startsWith(QLatin1String(library));
}

std::optional<QString> ClimateText(std::int32_t code, const QString& d) {
  switch (code) {
    case kClivaneSineFit: {
      // Built once and kept static. The IG value runs up to the first comma and Tma runs to the
      // end: "Sine Model Cannot Be Fitted: IG = 60, Tma = -2" captures "60" and "-2".
      static const QRegularExpression values(QStringLiteral("IG = ([^,]*), Tma = (.*)$"));
      const QRegularExpressionMatch m = values.match(d);
      // A description without the two values still gets the sentence, only without numbers.
      if (!m.hasMatch()) return QStringLiteral("Le modèle sinusoïdal des températures de l'air ne peut être ajusté");
      return QStringLiteral(
                 "Le modèle sinusoïdal des températures de l'air ne peut être ajusté à un indice de gel de %1 °C·j "
                 "et une température moyenne annuelle de %2 °C")
          .arg(Number(m.captured(1)), Number(m.captured(2)));
    }
    case Clivane::kErrInvalidFreezingIndex:
      return QStringLiteral("Indice de gel invalide");
    case Clivane::kErrInvalidTimeInterval:
      // The interval is whatever follows the last "=" in the description, reformatted as a number.
      return QStringLiteral("Intervalle de temps invalide : dt = %1").arg(Number(After(d, QStringLiteral("="))));
    case Clivane::kErrDataDoesNotExist:
      return QStringLiteral("La donnée %1 n'existe pas").arg(After(d, QStringLiteral("Data ")));
    case Clivane::kErrInvalidDataIndex:
      return QStringLiteral("Numéro de donnée invalide : %1").arg(After(d, QStringLiteral("Index ")));
    default:
      return std::nullopt;
  }
}

std::optional<QString> DesignText(std::int32_t code, const QString& d) {
  // Flexura is translated only for this code; any other Flexura code keeps the library's text.
  if (code != Flexura::kErrInvalidParameter) return std::nullopt;
  // "Paramètre invalide:  ECAS = -1": the input's tag, then its value.
  static const QRegularExpression parameter(QStringLiteral("^Paramètre invalide:\\s*(\\w+) = (.*)$"));
  const QRegularExpressionMatch m = parameter.match(d);
  // A description in any other form gets no translation rather than a sentence with wrong parts.
  if (!m.hasMatch()) return std::nullopt;
  const QString tag = m.captured(1);
  const QString value = Number(m.captured(2));
  if (tag == QLatin1String("DeltaPSI"))
    return QStringLiteral("La perte de viabilité DPSI (%1) doit être supérieure à 0 et d'au plus 5").arg(value);
  if (tag == QLatin1String("Vitesse"))
    return QStringLiteral("La vitesse (%1 km/h) doit être de 25 à 100 km/h").arg(value);
  if (tag == QLatin1String("ECAS"))
    return QStringLiteral("Les ÉCAS de conception (%1) ne peuvent être négatifs").arg(value);
  if (tag == QLatin1String("R"))
    return QStringLiteral("La fiabilité R (%1) doit être d'au moins 0,5 et inférieure à 1").arg(value);
  if (tag == QLatin1String("So")) return QStringLiteral("L'écart type So (%1) ne peut être négatif").arg(value);
  // A tag without its own sentence keeps the library's wording, in French, with the value
  // reformatted.
  return QStringLiteral("Paramètre invalide : %1 = %2").arg(tag, value);
}

// The traffic refusals carry no values worth showing, so only the code chooses the sentence.
std::optional<QString> TrafficText(std::int32_t code) {
  switch (code) {
    case Axlon::kErrTruckTypeMissing: return QStringLiteral("Ce type de véhicule lourd n'est pas dans la classification");
    case Axlon::kErrInvalidTruckTypeKey: return QStringLiteral("Ce type de véhicule lourd est déjà dans la classification");
    case Axlon::kErrInvalidNumberOfTrucks: return QStringLiteral("Un nombre de véhicules ne peut être négatif");
    case Axlon::kErrInvalidTypeTruckFactor: return QStringLiteral("Un coefficient d'agressivité ne peut être négatif");
    case Axlon::kErrInvalidLifeSpan: return QStringLiteral("La durée de vie ne peut être négative");
    case Axlon::kErrInvalidTruckFactor:
      return QStringLiteral("Le coefficient d'agressivité moyen ne peut être négatif");
    case Axlon::kErrInvalidCountingTrafic: return QStringLiteral("Le DJMA du comptage ne peut être négatif");
    case Axlon::kErrInvalidTraficIncrease:
      return QStringLiteral("Le taux d'accroissement doit être compris entre 0 et 100 %");
    case Axlon::kErrInvalidLaneTraficFraction:
      return QStringLiteral("La fraction du trafic d'une voie doit être comprise entre 0 et 100 %");
    case Axlon::kErrInvalidLaneSecurityFactor:
      return QStringLiteral("Le facteur de sécurité d'une voie doit être supérieur à 0");
    case Axlon::kErrInvalidNumberOfLanes: return QStringLiteral("Une direction compte de 1 à 3 voies");
    case Axlon::kErrInvalidDirectionTraficFraction:
      return QStringLiteral("La fraction du trafic d'une direction doit être comprise entre 0 et 100 %");
    default: return std::nullopt;
  }
}

std::optional<QString> FrostProtectionText(std::int32_t code, const QString& d) {
  switch (code) {
    case Frimaz::kErrLayerMissing: return QStringLiteral("Cette couche n'existe pas");
    case Frimaz::kErrInvalidLayerIndex: return QStringLiteral("Numéro de couche invalide");
    case Frimaz::kErrInvalidLayerThickness:
      return QStringLiteral("L'épaisseur de la couche %1 est invalide").arg(After(d, QStringLiteral("Layer ")));
    case Frimaz::kErrInvalidLayerSoilFactor:
      return QStringLiteral("Le facteur de sol de la couche %1 est invalide").arg(After(d, QStringLiteral("Layer ")));
    case Frimaz::kErrInvalidProtectionFactor: return QStringLiteral("Le facteur de protection FP est invalide");
    case Frimaz::kErrInvalidRoadTypeFactor: return QStringLiteral("Le facteur de type de route FR est invalide");
    case Frimaz::kErrInvalidSoilFactor: return QStringLiteral("Le facteur de sol FS est invalide");
    case Frimaz::kErrInvalidFreezingIndex: return QStringLiteral("Indice de gel invalide");
    case Frimaz::kErrInvalidIndexSelector: return QStringLiteral("Choix d'indice de gel invalide");
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<QString> EngineErrorText(const base::Error& error) {
  const std::int32_t code = error.Code();
  if (code < 0 || code >= 0x10000) return std::nullopt;  // a run-time error, not a refusal
  // The description is trimmed once here, so the "$" anchors and After's results do not depend on
  // trailing blanks.
  const QString d = QString::fromStdString(error.Description()).trimmed();
  const std::string& source = error.Source();
  // Clivane, Axlon and Frimaz match by prefix, while Flexura and ECASTool must match exactly.
  // ECASTool errors share the traffic sentences.
  if (From(source, "Clivane")) return ClimateText(code, d);
  if (source == "Flexura") return DesignText(code, d);
  if (From(source, "Axlon") || source == "ECASTool") return TrafficText(code);
  if (From(source, "Frimaz")) return FrostProtectionText(code, d);
  return std::nullopt;
}
