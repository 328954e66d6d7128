#pragma once
// The string-table numbers of the traffic window's captions, tooltips and messages, and
// the messages it composes itself.

#include <QString>

#include <exception>

namespace traffic {

inline constexpr int kCaption = 8400;
inline constexpr int kClose = 8405;
inline constexpr int kHelp = 8406;

// Traffic forecast.
inline constexpr int kForecast = 8410;
inline constexpr int kCountingTrafic = 8411;
inline constexpr int kCountingYear = 8412;
inline constexpr int kProjectYear = 8413;
inline constexpr int kProjectTrafic = 8414;
inline constexpr int kLifeSpan = 8415;
inline constexpr int kInYears = 8416;
inline constexpr int kNjrs = 8417;
inline constexpr int kDaysPerYear = 8418;
inline constexpr int kNjrsTip = 8419;
inline constexpr int kg = 8420;
inline constexpr int kPercent = 8421;
inline constexpr int kgTip = 8422;
inline constexpr int kfa = 8423;
inline constexpr int kfaTip = 8424;
inline constexpr int kLifeSpanTip = 8425;

// Truck factor.
inline constexpr int kAggressiveness = 8430;
inline constexpr int kTFMethod = 8431;
inline constexpr int kByClassification = 8432;
inline constexpr int kDefaultValue = 8433;
inline constexpr int kDirectEntry = 8434;
inline constexpr int kRoadType = 8435;
inline constexpr int kTraficType = 8436;
inline constexpr int kTraficTypeTip = 8437;
inline constexpr int kFractVL = 8438;
inline constexpr int kTF = 8439;
inline constexpr int kTFTip = 8440;
inline constexpr int kClassification = 8441;
inline constexpr int kClassificationTip = 8442;

// Truck-type classification.
inline constexpr int kTruckCount = 8450;
inline constexpr int kTruckNameTip = 8451;
inline constexpr int kNbTrucks = 8452;
inline constexpr int kNbTrucksTip = 8453;
inline constexpr int kTFTruck = 8454;
inline constexpr int kTFTruckTip = 8455;
inline constexpr int kTFTotal = 8456;
inline constexpr int kTFTotalTip = 8457;
inline constexpr int kMeanTF = 8458;
inline constexpr int kMeanTFTip = 8459;
inline constexpr int kReinitialize = 8460;
inline constexpr int kReinitializeTip = 8461;
inline constexpr int kBack = 8462;

// Directions and lanes.
inline constexpr int kLanes = 8470;
inline constexpr int kNbLanes = 8471;
inline constexpr int kOneLane = 8472;  ///< then 8473 "2 voies", 8474 "3 voies"
inline constexpr int kDirection1 = 8475;
inline constexpr int kDirection2 = 8476;
inline constexpr int kDirShare = 8477;
inline constexpr int kInDirection1 = 8478;
inline constexpr int kDirShareTip1 = 8479;
inline constexpr int kDirTrafic = 8480;
inline constexpr int kOfDirection1 = 8481;
inline constexpr int kInDirection2 = 8482;
inline constexpr int kDirShareTip2 = 8483;
inline constexpr int kOfDirection2 = 8484;
inline constexpr int kFractPerLane = 8485;
inline constexpr int kFractPerLaneTip = 8486;
inline constexpr int kTraficPerLane = 8487;
inline constexpr int kInAADT = 8488;
inline constexpr int kTraficPerLaneTip = 8489;
inline constexpr int kFS = 8490;
inline constexpr int kFSTip = 8491;
inline constexpr int kLaneECAS = 8492;
inline constexpr int kInMillions = 8493;
inline constexpr int kLaneECASTip = 8494;
inline constexpr int kReferenceLane = 8495;
inline constexpr int kLaneN = 8496;  ///< then 8497 "Voie 2", 8498 "Voie 3"
inline constexpr int kMaxLane = 8499;
inline constexpr int kFSAdvice = 8500;
inline constexpr int kAdviceTitle = 8501;

// Results and alerts.
inline constexpr int kProjectedTrafic = 8510;
inline constexpr int kProjectedECAS = 8511;
inline constexpr int kCorrectedTrafic = 8512;
inline constexpr int kCorrectedTraficTip = 8513;
inline constexpr int kNormFrame = 8514;
inline constexpr int kNormFrameTip = 8515;
inline constexpr int kNormApplies = 8516;
inline constexpr int kNormAppliesTip = 8517;
inline constexpr int kOutOfClass = 8518;

/// The help document of the "?" button, in the program's data folder.
inline constexpr const char* kHelpDocument = "Exemples de calcul du CA.pdf";

/// The report's text of a truck-factor method (OptTF).
QString MethodText(int optTF);

/// The notice of a heavy-vehicle share (in per cent) that no bracket of the default
/// truck factors holds.
QString NoDefaultFactorText(double percent);

/// The message of an input `what` that the traffic object or its calculation refused.
QString RefusedValueText(const QString& what, const std::exception& error);

/// The message of a value of the project file outside the limits of its box: the
/// element's path, the value and the limits.
QString OutOfLimitsText(const QString& element, double value, double low, double high);
/// The message of a value of the project file that cannot be read.
QString UnreadableText(const QString& element, const QString& text);
/// The message of a required element missing from the project file.
QString MissingElementText(const QString& element);
/// The message of a truck type of the file's classification that the file does not list.
QString UnknownTruckTypeText(const QString& key, const QString& element);

}  // namespace traffic
