#pragma once
// The string-table numbers of the traffic window's captions, tooltips and messages, and
// the messages it composes itself.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>

namespace traffic {

inline constexpr int kCaption = 4400;
inline constexpr int kClose = 4405;
inline constexpr int kHelp = 4406;

// Traffic forecast.
inline constexpr int kForecast = 4410;
inline constexpr int kCountingTrafic = 4411;
inline constexpr int kCountingYear = 4412;
inline constexpr int kProjectYear = 4413;
inline constexpr int kProjectTrafic = 4414;
inline constexpr int kLifeSpan = 4415;
inline constexpr int kInYears = 4416;
inline constexpr int kNjrs = 4417;
inline constexpr int kDaysPerYear = 4418;
inline constexpr int kNjrsTip = 4419;
inline constexpr int kg = 4420;
inline constexpr int kPercent = 4421;
inline constexpr int kgTip = 4422;
inline constexpr int kfa = 4423;
inline constexpr int kfaTip = 4424;
inline constexpr int kLifeSpanTip = 4425;

// Truck factor.
inline constexpr int kAggressiveness = 4430;
inline constexpr int kTFMethod = 4431;
inline constexpr int kByClassification = 4432;
inline constexpr int kDefaultValue = 4433;
inline constexpr int kDirectEntry = 4434;
inline constexpr int kRoadType = 4435;
inline constexpr int kTraficType = 4436;
inline constexpr int kTraficTypeTip = 4437;
inline constexpr int kFractVL = 4438;
inline constexpr int kTF = 4439;
inline constexpr int kTFTip = 4440;
inline constexpr int kClassification = 4441;
inline constexpr int kClassificationTip = 4442;

// Truck-type classification.
inline constexpr int kTruckCount = 4450;
inline constexpr int kTruckNameTip = 4451;
inline constexpr int kNbTrucks = 4452;
inline constexpr int kNbTrucksTip = 4453;
inline constexpr int kTFTruck = 4454;
inline constexpr int kTFTruckTip = 4455;
inline constexpr int kTFTotal = 4456;
inline constexpr int kTFTotalTip = 4457;
inline constexpr int kMeanTF = 4458;
inline constexpr int kMeanTFTip = 4459;
inline constexpr int kReinitialize = 4460;
inline constexpr int kReinitializeTip = 4461;
inline constexpr int kBack = 4462;

// Directions and lanes.
inline constexpr int kLanes = 4470;
inline constexpr int kNbLanes = 4471;
inline constexpr int kOneLane = 4472;  ///< then 4473 "2 voies", 4474 "3 voies"
inline constexpr int kDirection1 = 4475;
inline constexpr int kDirection2 = 4476;
inline constexpr int kDirShare = 4477;
inline constexpr int kInDirection1 = 4478;
inline constexpr int kDirShareTip1 = 4479;
inline constexpr int kDirTrafic = 4480;
inline constexpr int kOfDirection1 = 4481;
inline constexpr int kInDirection2 = 4482;
inline constexpr int kDirShareTip2 = 4483;
inline constexpr int kOfDirection2 = 4484;
inline constexpr int kFractPerLane = 4485;
inline constexpr int kFractPerLaneTip = 4486;
inline constexpr int kTraficPerLane = 4487;
inline constexpr int kInAADT = 4488;
inline constexpr int kTraficPerLaneTip = 4489;
inline constexpr int kFS = 4490;
inline constexpr int kFSTip = 4491;
inline constexpr int kLaneECAS = 4492;
inline constexpr int kInMillions = 4493;
inline constexpr int kLaneECASTip = 4494;
inline constexpr int kReferenceLane = 4495;
inline constexpr int kLaneN = 4496;  ///< then 4497 "Voie 2", 4498 "Voie 3"
inline constexpr int kMaxLane = 4499;
inline constexpr int kFSAdvice = 4500;
inline constexpr int kAdviceTitle = 4501;

// Results and alerts.
inline constexpr int kProjectedTrafic = 4510;
inline constexpr int kProjectedECAS = 4511;
inline constexpr int kCorrectedTrafic = 4512;
inline constexpr int kCorrectedTraficTip = 4513;
inline constexpr int kNormFrame = 4514;
inline constexpr int kNormFrameTip = 4515;
inline constexpr int kNormApplies = 4516;
inline constexpr int kNormAppliesTip = 4517;
inline constexpr int kOutOfClass = 4518;

/// The help document of the "?" button, in the program's data folder.
inline constexpr const char* kHelpDocument = "Exemples de calcul du CA.pdf";

/// The report's text of a truck-factor method (OptTF).
QString MethodText(int optTF);

/// The notice of a heavy-vehicle share (in per cent) that no bracket of the default
/// truck factors holds.
QString NoDefaultFactorText(double percent);

/// The notice of a default truck factor `factor` of the database, for a heavy-vehicle
/// share of `percent` per cent, beyond the limits `low` to `high` that the factor's box and
/// the project file hold: the factor is not taken.
QString RefusedDefaultFactorText(double factor, double percent, double low, double high);

/// The notice of truck types whose factor in the database lies beyond `low` to `high`:
/// each an entry "« name » (factor)"; each type takes 0 instead.
/// A default truck factor of the database that is no number.
QString UnreadableDefaultFactorText(const QString& text, double percent);
QString RefusedTruckFactorsText(const QStringList& types, double low, double high);

/// The message of an input `what` that the traffic object or its calculation refused.
QString RefusedValueText(const QString& what, const std::exception& error);

/// The message of a value of the project file outside the limits of its box: the
/// element's path, the value and the limits. A limit at or beyond a single's largest
/// number is none: "… ; elle doit être positive ou nulle."
QString OutOfLimitsText(const QString& element, double value, double low, double high);
/// The message of a value of the project file that cannot be read.
QString UnreadableText(const QString& element, const QString& text);
/// The message of a required element missing from the project file.
/// The two directions' shares of a file, which do not make the whole traffic.
QString DirectionSharesText(const QString& first, float firstShare, const QString& second, float secondShare);
/// A file's heavy-traffic type that has no default factor in the database any more.
QString TraficTypeMissingText(std::int16_t type, const QString& roadTypeName);
QString MissingElementText(const QString& element);
/// The message of a traffic class's bounds of the file the wrong way round: the element
/// `minElement` gives the lower bound `min`, above the upper one `max` of `maxElement`.
QString ClassBoundsReversedText(const QString& minElement, double min, const QString& maxElement, double max);
/// The message of a truck type of the file's classification that the file does not list.
QString UnknownTruckTypeText(const QString& key, const QString& element);
/// The message of a classification of the file whose vehicles add up beyond `most`, the
/// largest total the traffic tool counts.
QString CountTotalTooLargeText(const QString& element, double total, double most);

}  // namespace traffic
