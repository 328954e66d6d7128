/*
 * Composes the French messages of the traffic window: notices about the database's default truck
 * factors, a value refused by the traffic library, and values of the project file that are out of
 * limits, unreadable, missing or inconsistent. Values and limits go through Number, so whole
 * numbers of up to 15 digits appear in full. Heavy-vehicle percentages use the locale with one
 * decimal. RefusedValueText prefers a French wording of the library's error code and falls back on
 * the generic description of the error.
 */
#include "panels/objectives/traffic_texts.h"

#include <QLocale>

#include <cfloat>

#include "base/error.h"
#include "core/storage/user_messages.h"

namespace traffic {

namespace {

// A value and its bounds, each with the digits that tell it from the others; a whole
// number of up to 15 digits in full.
QString Number(double value) { return UserNumber(value, 15); }

// The traffic library describes its refusals in English; the user reads them in French.
QString LibraryReason(const base::Error& e) {
  // Only codes from 0 to 0xFFFF are looked up. Any other code, or one not listed, gives an empty
  // text, which RefusedValueText takes as "no wording" and replaces.
  if (e.Code() >= 0 && e.Code() < 0x10000) {
    switch (e.Code()) {
      case 768: return QStringLiteral("un nombre de véhicules ne peut être négatif");
      case 769: return QStringLiteral("un coefficient d'agressivité ne peut être négatif");
      case 1024: return QStringLiteral("la durée de vie ne peut être négative");
      case 1025: return QStringLiteral("le coefficient d'agressivité moyen ne peut être négatif");
      case 1026: return QStringLiteral("le DJMA du comptage ne peut être négatif");
      case 1027: return QStringLiteral("le taux d'accroissement doit être compris entre 0 et 100 %");
      case 1280: return QStringLiteral("la fraction du trafic d'une voie doit être comprise entre 0 et 100 %");
      case 1281: return QStringLiteral("le facteur de sécurité d'une voie doit être supérieur à 0");
      case 1536: return QStringLiteral("une direction compte de 1 à 3 voies");
      case 1537: return QStringLiteral("la fraction du trafic d'une direction doit être comprise entre 0 et 100 %");
      default: break;
    }
  }
  return {};
}

}  // namespace

// Maps 0 to counting with classification, 1 to default value and 2 to direct entry; any other
// OptTF gives "( ? )" rather than failing the report.
QString MethodText(int optTF) {
  switch (optTF) {
    case 0: return QStringLiteral("(Comptage avec classification)");
    case 1: return QStringLiteral("(Valeur par défaut)");
    case 2: return QStringLiteral("(Saisie directe)");
    default: return QStringLiteral("( ? )");
  }
}

// The share is shown with one decimal in the user's locale: 12.34 becomes "12,3" under a French
// locale.
QString NoDefaultFactorText(double percent) {
  return QStringLiteral(
             "Aucun coefficient d'agressivité par défaut n'est donné pour %1 % de véhicules lourds avec ce type de "
             "trafic lourd.\n\nLe coefficient reste vide : choisissez une autre proportion de véhicules lourds ou "
             "une autre méthode.")
      .arg(QLocale().toString(percent, 'f', 1));
}

// The factor and its limits use Number's 15 digits so that a factor just past a limit still reads
// differently from it; the share keeps one decimal.
QString RefusedDefaultFactorText(double factor, double percent, double low, double high) {
  return QStringLiteral(
             "La base de données donne à ce type de trafic lourd, pour %1 % de véhicules lourds, le coefficient "
             "d'agressivité par défaut %2, hors des limites permises (%3 à %4).\n\nLe coefficient reste vide : "
             "choisissez une autre méthode ou corrigez la base de données.")
      .arg(QLocale().toString(percent, 'f', 1), Number(factor), Number(low), Number(high));
}

QString UnreadableDefaultFactorText(const QString& text, double percent) {
  return QStringLiteral(
             "La base de données donne à ce type de trafic lourd, pour %1 % de véhicules lourds, le coefficient "
             "d'agressivité par défaut (TF) « %2 », qui n'est pas un nombre.\n\nLe coefficient reste vide : "
             "choisissez une autre méthode ou corrigez la base de données.")
      .arg(QLocale().toString(percent, 'f', 1), text);
}

// Each type text is put on a line of its own between the limits and the closing advice.
QString RefusedTruckFactorsText(const QStringList& types, double low, double high) {
  return QStringLiteral(
             "La base de données donne à ces types de véhicules lourds un coefficient d'agressivité (TF) vide, qui "
             "n'est pas un nombre ou hors des limites permises (%1 à %2) :\n\n%3\n\nLeur coefficient est remplacé "
             "par 0 : saisissez-le dans la "
             "classification des véhicules lourds.")
      .arg(Number(low), Number(high), types.join(QLatin1Char('\n')));
}

// Only a base::Error carries a code that LibraryReason knows; any other exception, or an
// untranslated code, falls back on ErrorDescriptionText.
QString RefusedValueText(const QString& what, const std::exception& error) {
  QString reason;
  if (const auto* e = dynamic_cast<const base::Error*>(&error)) reason = LibraryReason(*e);
  if (reason.isEmpty()) reason = ErrorDescriptionText(error);
  return QStringLiteral("La valeur de « %1 » n'a pu être retenue : %2.\n\nLa valeur précédente est rétablie.")
      .arg(what, reason);
}

// Chooses the wording from the limits that remain. With low 0 and high FLT_MAX it reads "positive
// ou nulle". With low 5 and high FLT_MAX it reads "d'au moins 5". With both limits beyond a
// single's range only the value is told.
QString OutOfLimitsText(const QString& element, double value, double low, double high) {
  // A bound as large as a number can be is no bound: the range is told by the one left.
  const bool hasLow = low > -FLT_MAX;
  const bool hasHigh = high < FLT_MAX;
  const QString given = QStringLiteral("Le fichier donne à l'élément « %1 » la valeur %2").arg(element, Number(value));
  if (hasLow && hasHigh)
    return given + QStringLiteral(", hors des limites permises (%1 à %2).").arg(Number(low), Number(high));
  if (hasLow && low == 0.0) return given + QStringLiteral(" ; elle doit être positive ou nulle.");
  if (hasLow) return given + QStringLiteral(" ; elle doit être d'au moins %1.").arg(Number(low));
  if (hasHigh) return given + QStringLiteral(" ; elle doit être d'au plus %1.").arg(Number(high));
  return given + QLatin1Char('.');
}

QString UnreadableText(const QString& element, const QString& text) {
  return QStringLiteral("La valeur « %1 » de l'élément « %2 » du fichier ne peut être lue.").arg(text, element);
}

// The shares arrive as floats from the file.
QString DirectionSharesText(const QString& first, float firstShare, const QString& second, float secondShare) {
  // A single's share, told as the box shows it rather than as the double it widens to.
  const auto percent = [](float share) { return QLocale().toString(static_cast<double>(share) * 100.0, 'g', 6); };
  // Both elements and both shares are named so that the user can see which of the two to correct.
  return QStringLiteral("Le fichier donne à l'élément « %1 » la part %2 % et à l'élément « %3 » la part %4 % : "
                        "les deux directions doivent se partager tout le trafic (100 %).")
      .arg(first, percent(firstShare), second, percent(secondShare));
}

// The bounds are told with the names of their elements so that the user finds them in the file.
QString ClassBoundsReversedText(const QString& minElement, double min, const QString& maxElement, double max) {
  return QStringLiteral("Le fichier donne à l'élément « %1 » la valeur %2, au-dessus de celle de l'élément « %3 » "
                        "(%4) : le DJMA minimal d'une classe de trafic ne peut dépasser son DJMA maximal.")
      .arg(minElement, Number(min), maxElement, Number(max));
}

// The type is substituted by its own arg call, as an integer, before the road-type name fills %2.
QString TraficTypeMissingText(std::int16_t type, const QString& roadTypeName) {
  return QStringLiteral(
             "Le type de trafic lourd %1 de l'élément « OutilECAS/Selection/Agressivite/TypeTrafic » n'a pas de "
             "coefficient d'agressivité par défaut pour le type de route « %2 » dans la base de données.\n\nLe "
             "coefficient par défaut est celui d'aucun type de trafic lourd : choisissez-en un dans l'outil de calcul "
             "des ÉCAS.")
      .arg(type)
      .arg(roadTypeName);
}

// The element is the path of the missing element as the caller gives it.
QString MissingElementText(const QString& element) {
  return QStringLiteral("L'élément « %1 » manque au fichier.").arg(element);
}

// The key is quoted as the file wrote it, next to the element that named it.
QString UnknownTruckTypeText(const QString& key, const QString& element) {
  return QStringLiteral("Le type de véhicule lourd « %1 » de l'élément « %2 » n'est pas dans la liste des types du "
                        "fichier.")
      .arg(key, element);
}

// Both the total and the largest count go through Number, so a total just over the maximum still
// shows as larger.
QString CountTotalTooLargeText(const QString& element, double total, double most) {
  return QStringLiteral(
             "Les véhicules lourds comptés de l'élément « %1 » du fichier totalisent %2, au-delà des %3 que l'outil "
             "de calcul des ÉCAS peut compter.")
      .arg(element, Number(total), Number(most));
}

}  // namespace traffic
