#pragma once
// The string-table numbers of the objectives panel, the traffic-class keys and texts,
// and the messages the panel composes itself.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <optional>

class Objectives;

namespace objtexts {

inline constexpr int kFrame = 4100;
inline constexpr int kRoadType = 4105;
inline constexpr int kTraficClass = 4110;
inline constexpr int kYears = 4115;
inline constexpr int kYearsTip = 4116;
inline constexpr int kECAS = 4120;
inline constexpr int kECASTip = 4121;
inline constexpr int kToolButton = 4125;
inline constexpr int kToolButtonTip = 4126;
inline constexpr int kDeferred = 4130;
inline constexpr int kDeferredTip = 4131;
inline constexpr int kMillimetres = 4135;
inline constexpr int kLifeSpanToolTip = 4140;
inline constexpr int kLifeSpanTip = 4141;
inline constexpr int kBelow = 4150;
inline constexpr int kAbove = 4151;
inline constexpr int kBetween = 4152;
inline constexpr int kAnd = 4153;

/// A traffic class of the list: its key (class code and bounds) and its text.
struct ClassItem {
  QString key;
  QString text;
};

/// The key and text of a row of ObjectifsRoute<n>: "lt" and DJMAMax ("inférieur à"),
/// "gt" and DJMAMin ("supérieur à"), "eq", DJMAMin, "to", DJMAMax ("entre … et …"); the
/// code trimmed and compared without case, the bounds in plain digits. Nothing for
/// another code or a bound that the code needs and the row lacks.
std::optional<ClassItem> TraficClassItem(const QString& code, const QVariant& djmaMin, const QVariant& djmaMax);

/// What is wrong with the bound `column` (DJMAMin, DJMAMax) of a class row, `value`, in
/// French and naming it: nothing when it is empty or a whole number of vehicles per day
/// (0 to 2 147 483 647), which a class's key can name and its row be found again by.
std::optional<QString> ClassBoundProblem(const char* column, const QVariant& value);

/// What makes a class row no class, in French and naming each value: a bound that no class
/// can have (ClassBoundProblem), a DJMAMin above the row's DJMAMax, a reliability R beyond
/// what the AASHTO panel's box takes (0.5 to 0.999). Empty for a row a class can be; an
/// empty value is no problem here.
QStringList ClassRowProblems(const QVariant& djmaMin, const QVariant& djmaMax, const QVariant& R);

/// Why a class row's value `column` that the objectives take is no number (a text another
/// program left in the database), or nothing.
std::optional<QString> ClassColumnProblem(const char* column, const QVariant& value);

/// The message of classes of a road type not offered, their rows being no class
/// (ClassRowProblems).
QString ClassesNotOfferedText(const QString& roadTypeName, const QStringList& problems);

/// Why the modules would refuse the objectives of `o` (reliability from 0.5 to 0.999,
/// PSIi and PSIf from 0 to 5 with PSIi above PSIf, So from 0 to 1, FR from 0 to 10, a
/// speed of 25 to 100 km/h, an admissible heave of 0.001 to 1000 m), or the life-span box
/// would (a design life of 1 to 100 years); empty when they would take them. Empty values
/// are not checked.
QString RefusedObjectivesReason(const Objectives& o);
/// The reason of a class whose row is no longer in the objectives table.
QString ClassRowMissingReason();
/// The message of a class taken as no class.
QString ClassRefusedText(const QString& className, const QString& roadTypeName, const QString& reason);
/// The message of a road type that neither the database nor the file offers.
QString RoadTypeMissingText(const QString& roadTypeName, std::int16_t key);
/// Why the class a file names is not the project's: its key names no class of the road
/// type, or the file gives no road type (`roadType` false).
QString ClassKeyMissingReason(const QString& key, bool roadType);

/// What could not be done, for the messages of the handlers.
QString ChoiceFailedText();
QString EntryFailedText();
QString ToolFailedText();
/// The message of a file whose traffic section lies outside tool mode.
QString ToolSectionOutsideToolText();
/// The tool's section missing from a file that uses the tool.
QString ToolSectionMissingText();

}  // namespace objtexts
