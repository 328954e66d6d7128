#pragma once
// Small text, number and list helpers shared by the windows. Text comparisons ignore the
// case of letters.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QComboBox;

/// True when an element equals `value` (without regard to case).
bool IsInArray(const QStringList& values, const QString& value);

/// Removes leading and trailing blanks only (tabs and other white space stay), as the
/// text helpers and the INI tools trim.
QString TrimSpaces(const QString& s);

/// Replaces every occurrence of `find` (without regard to case), searching on after each
/// inserted replacement; `text` is changed in place and returned. An empty `find` leaves
/// the text unchanged.
QString ReplaceAll(QString& text, const QString& find, const QString& replacement);

/// The number of fields that `find` separates in `text` trimmed of spaces: occurrences
/// (overlapping ones included) plus one; 0 for an empty or blank text.
qint16 CountFields(const QString& text, const QString& find);
/// The same count as a 32-bit number, for texts of more than 32767 fields.
qint32 CountOccurrences(const QString& text, const QString& find);

/// Fields separated by any character of `delimiters` (runs give no empty field). Element
/// 0 is always empty and the fields follow from element 1; no field gives one empty
/// element.
QStringList SplitOnAnyChar(const QString& text, const QString& delimiters);

/// Tokens of a command line: pieces between `delimiter`, a group in `quote` characters
/// being one token without its quotes.
QStringList SplitQuoted(const QString& text, const QString& delimiter, const QString& quote, bool collapse);

/// The largest (smallest) element: null elements never win; texts compare without regard
/// to case, numbers as numbers, a number below a text. Null (NullValue()) when every
/// element is null or empty, or the list is empty.
QVariant ArrayMax(const QVariantList& values);
QVariant ArrayMin(const QVariantList& values);

/// Sign of x times the smallest whole number not below |x|; 6 beyond 16 bits.
qint16 RoundAwayFromZero(double x);
/// Sign of x times the whole part of |x|; 6 beyond 16 bits.
qint16 TruncateTowardZero(double x);

/// The smallest multiple of |stepSize| not below `value`. 11 for a zero step.
double CeilingToStep(double value, double stepSize);
/// The largest multiple of |stepSize| not above `value`. 11 for a zero step.
double FloorToStep(double value, double stepSize);

/// The login name of the user running the program: the system's account name for the
/// real user id, else the USER variable of the environment; at most 254 characters (a
/// longer name gives the empty text). Shared by the options dialog, the project editor's
/// person responsible and the report.
QString GetWindowsUserName();

/// Selects the first entry whose text equals `value` or, for a numeric value, whose item
/// data equals it; nothing changes when none is found.
void SelectComboItem(QComboBox* combo, const QVariant& value);
/// The open list becomes at least `width` pixels wide.
void SetComboDropDownWidth(QComboBox* combo, qint32 width);
