/*
 * Builds the French texts the objectives panel shows: labels of traffic classes made from their
 * daily-traffic bounds, the problems found in a class row of the objectives table, the reasons a
 * chosen selection or class is refused, and fixed messages for a missing road type, a class key
 * that matches nothing, and the traffic tool's section. Checkers return nothing or an empty list
 * when a value passes, and the text builders wrap those problems or reasons into whole messages.
 * Numbers go through UserSingle or UserNumber, so floats and doubles are written each in their own
 * way.
 */
#include "panels/objectives/objectives_texts.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <utility>

#include "base/single.h"
#include "core/model/objectives.h"
#include "core/storage/user_messages.h"
#include "core/widgets/strings.h"
#include "cryomod/design_rules.h"
#include "panels/objectives/panel_support.h"

namespace objtexts {

namespace {

// An invalid or null value, or one that does not convert to a whole number, gives no bound, so
// callers treat a bound the table left empty and an unreadable one alike.
std::optional<qlonglong> Bound(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  bool ok = false;
  const qlonglong n = value.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

// A value and the bounds it is held to, each with the digits that tell it from the others.
QString Number(float value) { return UserSingle(value); }
QString Number(double value) { return UserNumber(value); }

}  // namespace

// The code is trimmed and compared without regard to case: "lt" needs DJMAMax, "gt" needs DJMAMin,
// "eq" needs both. Any other code, or a needed bound that is absent, gives no item. For example, "
// eq " with 5000 and 9000 gives the key "eq5000to9000" and a label reading kBetween 5000 kAnd
// 9000. The key keeps the code's own case.
std::optional<ClassItem> TraficClassItem(const QString& code, const QVariant& djmaMin, const QVariant& djmaMax) {
  const QString kind = code.trimmed();
  const std::optional<qlonglong> low = Bound(djmaMin);
  const std::optional<qlonglong> high = Bound(djmaMax);
  const QString blank = QStringLiteral(" ");
  if (kind.compare(QLatin1String("lt"), Qt::CaseInsensitive) == 0 && high) {
    return ClassItem{kind + QString::number(*high), LoadResString(kBelow) + blank + QString::number(*high)};
  }
  if (kind.compare(QLatin1String("gt"), Qt::CaseInsensitive) == 0 && low) {
    return ClassItem{kind + QString::number(*low), LoadResString(kAbove) + blank + QString::number(*low)};
  }
  if (kind.compare(QLatin1String("eq"), Qt::CaseInsensitive) == 0 && low && high) {
    return ClassItem{kind + QString::number(*low) + QStringLiteral("to") + QString::number(*high),
                     LoadResString(kBetween) + blank + QString::number(*low) + blank + LoadResString(kAnd) + blank +
                         QString::number(*high)};
  }
  return std::nullopt;
}

// An empty bound passes. Otherwise it must be a number that is whole and lies from 0 to
// 2147483647, so 12.5, -1 or 3e9 are refused. A value that is not a number is quoted as its raw
// text.
std::optional<QString> ClassBoundProblem(const char* column, const QVariant& value) {
  if (objectives::IsEmptyValue(value)) return std::nullopt;
  const std::optional<double> n = objectives::NumberIfAny(value);
  if (n && *n >= 0.0 && *n <= 2147483647.0 && *n == std::floor(*n)) return std::nullopt;
  return QStringLiteral("%1 « %2 » n'est pas un nombre entier de véhicules par jour (de 0 à 2147483647)")
      .arg(QLatin1String(column), n ? UserNumber(*n, 15) : value.toString());
}

// Each bound is checked in turn, and any problems are listed in the order DJMAMin, then DJMAMax.
QStringList ClassRowProblems(const QVariant& djmaMin, const QVariant& djmaMax, const QVariant& R) {
  QStringList problems;
  for (const auto& [column, value] : {std::pair{"DJMAMin", djmaMin}, std::pair{"DJMAMax", djmaMax}})
    if (const auto problem = ClassBoundProblem(column, value)) problems << *problem;
  // Bounds the other way round make a class no traffic falls in ("entre 9000 et 5000").
  if (problems.isEmpty()) {
    // The order of the bounds is compared only when both passed, so a bad bound is never reported
    // a second time through this test.
    const std::optional<qlonglong> low = Bound(djmaMin), high = Bound(djmaMax);
    if (low && high && *low > *high)
      problems << QStringLiteral("DJMAMin (%1) dépasse DJMAMax (%2)").arg(*low).arg(*high);
  }
  // The design would find no normal deviate for a reliability beyond the box's, and
  // compute as if it were 50 %.
  const controls::ValueRule& reliability = objectives::ObjectivesRule("R");
  // R is tested only when it is a number; a non-numeric R is left to ClassColumnProblem. The
  // message gives the rule's range both as a fraction and as a percentage.
  if (const std::optional<double> r = objectives::NumberIfAny(R); r && !reliability.Keeps(*r))
    problems << QStringLiteral("la fiabilité R (%1) doit être de %2 à %3, de %4 à %5 %")
                    .arg(UserNumber(*r, 15), Number(reliability.min), Number(reliability.max),
                         Number(reliability.min * 100.0), Number(reliability.max * 100.0));
  return problems;
}

// An empty cell and any number both pass; only text that is not a number is reported.
std::optional<QString> ClassColumnProblem(const char* column, const QVariant& value) {
  if (objectives::IsEmptyValue(value) || objectives::NumberIfAny(value)) return std::nullopt;
  return QStringLiteral("%1 « %2 » n'est pas un nombre").arg(QLatin1String(column), value.toString());
}

// The problems are listed one per line between the explanation and the closing request.
QString ClassesNotOfferedText(const QString& roadTypeName, const QStringList& problems) {
  return QStringLiteral(
             "La table des objectifs de la base de données donne à des classes de trafic du type de route « %1 » des "
             "valeurs qu'aucune classe ne peut avoir :\n\n%2\n\nCes classes ne sont pas offertes : corrigez la base "
             "de données.")
      .arg(roadTypeName, problems.join(QLatin1Char('\n')));
}

// Each value the selection leaves unset is skipped. The result is an empty string when every set
// value passes; otherwise it joins the reasons with " ; ".
QString RefusedObjectivesReason(const Objectives& o) {
  const std::optional<float> R = o.R(), PSIi = o.PSIi(), PSIf = o.PSIf(), lifeSpan = o.LifeSpan(), So = o.So(),
                             FR = o.FR();
  // The float is widened before it is compared, so it is tested against the double bounds as they
  // stand.
  const auto within = [](float value, double low, double high) {
    return static_cast<double>(value) >= low && static_cast<double>(value) <= high;
  };
  QStringList reasons;
  const controls::ValueRule& reliability = objectives::ObjectivesRule("R");
  if (R && !reliability.Keeps(base::ShortestDouble(*R)))
    reasons << QStringLiteral("la fiabilité R (%1) doit être de %2 à %3")
                   .arg(Number(*R), Number(reliability.min), Number(reliability.max));
  for (const auto& [name, value] : {std::pair{"PSIi", PSIi}, std::pair{"PSIf", PSIf}}) {
    if (value && !within(*value, objectives::kServiceabilityMin, objectives::kServiceabilityMax))
      reasons << QStringLiteral("l'indice de viabilité %1 (%2) doit être de %3 à %4")
                     .arg(QLatin1String(name), Number(*value), Number(objectives::kServiceabilityMin),
                          Number(objectives::kServiceabilityMax));
  }
  // The negated comparison refuses equal indices as well (4.2 and 4.2) and any NaN, because each
  // comparison with NaN is false.
  if (PSIi && PSIf && !(*PSIi > *PSIf))
    reasons << QStringLiteral("l'indice de viabilité initial PSIi (%1) doit dépasser l'indice final PSIf (%2)")
                   .arg(Number(*PSIi), Number(*PSIf));
  // The unit is singular below 2 in absolute value, so 1.5 reads "1,5 an" and 2 reads "2 ans".
  if (lifeSpan && !within(*lifeSpan, objectives::kLifeSpanMin, objectives::kLifeSpanMax))
    reasons << QStringLiteral("la durée de vie (%1 %2) doit être de %3 à %4 ans")
                   .arg(Number(*lifeSpan), std::fabs(*lifeSpan) < 2.0f ? QStringLiteral("an") : QStringLiteral("ans"),
                        Number(objectives::kLifeSpanMin), Number(objectives::kLifeSpanMax));
  // !(So >= 0) catches both negatives and NaN, so the else branch only sees non-negative values
  // above the maximum. FR follows the same pattern.
  if (So && !(*So >= 0.0f))
    reasons << QStringLiteral("l'écart type So (%1) ne peut être négatif").arg(Number(*So));
  else if (So && !within(*So, 0.0, objectives::kStandardDeviationMax))
    reasons << QStringLiteral("l'écart type So (%1) doit être d'au plus %2")
                   .arg(Number(*So), Number(objectives::kStandardDeviationMax));
  if (FR && !(*FR >= 0.0f))
    reasons << QStringLiteral("le facteur FR (%1) ne peut être négatif").arg(Number(*FR));
  else if (FR && !within(*FR, 0.0, objectives::kRoadFactorMax))
    reasons << QStringLiteral("le facteur FR (%1) doit être d'au plus %2")
                   .arg(Number(*FR), Number(objectives::kRoadFactorMax));
  // The speed is an integer held to kSpeedMin through kSpeedMax, both ends included.
  if (const std::optional<std::int16_t> speed = o.Vitesse();
      speed && !(*speed >= objectives::kSpeedMin && *speed <= objectives::kSpeedMax))
    reasons << QStringLiteral("la vitesse (%1 km/h) doit être de %2 à %3 km/h")
                   .arg(*speed)
                   .arg(objectives::kSpeedMin)
                   .arg(objectives::kSpeedMax);
  // The frost simulation takes an admissible heave of 0.001 m at least: none at all
  // (0 or less) would make every structure fail.
  if (const std::optional<double> heave = o.hadmis();
      heave && !(*heave >= Cryomod::kAdmissibleHeaveMin && *heave <= Cryomod::kAdmissibleHeaveMax))
    reasons << QStringLiteral("le soulèvement admissible (%1 m) doit être de %2 à %3 m")
                   .arg(Number(*heave), Number(Cryomod::kAdmissibleHeaveMin), Number(Cryomod::kAdmissibleHeaveMax));
  return reasons.join(QStringLiteral(" ; "));
}

// Used as the reason in ClassRefusedText when the selected class no longer has a row.
QString ClassRowMissingReason() {
  return QStringLiteral("cette classe n'est plus dans la table des objectifs de la base de données");
}

QString ClassRefusedText(const QString& className, const QString& roadTypeName, const QString& reason) {
  return QStringLiteral(
             "La classe de trafic « %1 » du type de route « %2 » ne peut être retenue : %3.\n\n"
             "Le projet n'a plus de classe de trafic : choisissez-en une autre.")
      .arg(className, roadTypeName, reason);
}

// The key is the integer read from the file, shown beside the road type's name so the user can
// find the element.
QString RoadTypeMissingText(const QString& roadTypeName, std::int16_t key) {
  return QStringLiteral(
             "Le type de route « %1 » (clé %2 de l'élément « Objectifs/Selection/TypeRoute ») n'existe pas dans la "
             "base de données.\n\n"
             "Le projet n'a plus de type de route : choisissez-en un autre.")
      .arg(roadTypeName)
      .arg(key);
}

// When roadType is false, the file names a class but no road type; otherwise the road type exists
// but none of its classes has this key.
QString ClassKeyMissingReason(const QString& key, bool roadType) {
  if (!roadType)
    return QStringLiteral("l'élément « Objectifs/Selection/TypeRoute » ne donne aucun type de route pour la classe "
                          "« %1 » de l'élément « Objectifs/Selection/ClasseTrafic »")
        .arg(key);
  return QStringLiteral("la clé « %1 » de l'élément « Objectifs/Selection/ClasseTrafic » ne désigne aucune classe de "
                        "ce type de route dans la table des objectifs")
      .arg(key);
}

QString ChoiceFailedText() { return QStringLiteral("Le choix n'a pu être appliqué aux objectifs du projet."); }
QString EntryFailedText() { return QStringLiteral("La valeur saisie n'a pu être retenue."); }
// Shown when the traffic tool cannot be started.
QString ToolFailedText() { return QStringLiteral("L'outil de calcul des ÉCAS n'a pu être mis en service."); }

// Reading refuses the tool's section when the selection says the project does not use the tool.
QString ToolSectionOutsideToolText() {
  return QStringLiteral(
      "L'élément « Objectifs/OutilECAS » ne peut être lu : l'élément « Objectifs/Selection/UtiliserOutilECAS » dit "
      "que le projet n'utilise pas l'outil de calcul des ÉCAS.");
}

// The opposite case: the project uses the tool but its section is absent, and the text explains
// that the design values and the design life depend on that section.
QString ToolSectionMissingText() {
  return QStringLiteral(
      "L'élément « Objectifs/OutilECAS » manque au fichier, alors que l'élément "
      "« Objectifs/Selection/UtiliserOutilECAS » dit que le projet utilise l'outil de calcul des ÉCAS : les ÉCAS de "
      "conception et la durée de vie du projet sont les siens.");
}

}  // namespace objtexts
