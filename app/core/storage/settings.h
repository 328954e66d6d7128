#pragma once
// The settings file: the reading rule with a default, the yes/no rule, number texts and
// the table of every section and key the program uses with its default.

#include <QString>

#include <functional>
#include <optional>
#include <vector>

/// The value of `key` of `section` in `file`, at most 254 characters; `defaultValue`
/// when the file, section or key is missing or the value is empty. Never fails.
QString ReadIniString(const QString& file, const QString& section, const QString& key,
                      const QString& defaultValue);

/// Writes one value (the profile writer); false when it could not be stored. A write to
/// the settings file creates its folder, and its first failure of the run is reported.
bool WriteIniString(const QString& file, const QString& section, const QString& key, const QString& value);

/// The yes/no rule: "OUI", "YES", "VRAI" or "TRUE" in any case is yes, anything else no.
bool IsYes(const QString& value);
/// The text written for a yes/no value: "OUI" or "NON".
QString YesNoText(bool yes);

/// A number as written to the settings file: "." as the decimal separator, whatever the
/// locale; whole numbers without decimals.
QString IniNumberText(double value);
/// A number read back from the settings file, written with "." or ","; nothing when the
/// text is no number.
std::optional<double> IniTextToNumber(const QString& text);

// Sections of the settings file.
inline constexpr const char* kSecOptions = "OPTIONS";
inline constexpr const char* kSecNiveauExpertise = "NIVEAU EXPERTISE";
inline constexpr const char* kSecPrincipalInterface = "PRINCIPAL INTERFACE";
inline constexpr const char* kSecFenetreAPropos = "FENETRE A PROPOS";
inline constexpr const char* kSecManuel = "MANUEL D'UTILISATION";
inline constexpr const char* kSecFichiersRecents = "FICHIERS RECENTS";
inline constexpr const char* kSecGrilleCoutsUnitaires = "GRILLE COUTS UNITAIRES";
inline constexpr const char* kSecInterfaceSSRGraph = "INTERFACE SSRGraph";
inline constexpr const char* kSecInterfaceStationMeteo = "INTERFACE STATION METEO";

/// The placement section of a table editor: "GRILLE " followed by the editor's title.
QString TableEditorSection(const QString& editorTitle);

/// One row of the key table.
struct SettingKey {
  QString section;
  QString key;
  /// The default passed to ReadIniString; nothing when the reader supplies it (a key
  /// never read, or one whose default depends on the reader, such as "DragBarTop").
  std::optional<QString> defaultValue;
};

/// Every section and key of the settings file with its default (program-folder defaults
/// resolved with the current ProgramFolder and UserDataFolder). The table editors'
/// "GRILLE <title>" sections share the keys of "GRILLE COUTS UNITAIRES".
std::vector<SettingKey> SettingsKeyTable();

/// The default of a key of the table (names compared without regard to case; any
/// section beginning "GRILLE " takes the table-editor defaults); nothing for a key that is
/// not in the table or has no fixed default.
std::optional<QString> SettingDefault(const QString& section, const QString& key);

/// ReadIniString on SettingsFilePath() with the table default (empty when none).
QString ReadSetting(const QString& section, const QString& key);
/// ReadIniString on SettingsFilePath() with the caller's default.
QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue);
/// The yes/no rule applied to ReadSetting(section, key).
bool ReadSettingYes(const QString& section, const QString& key);
/// A number setting ("." or ","); `defaultValue` when missing, empty or no number.
double ReadSettingNumber(const QString& section, const QString& key, double defaultValue);

/// Writes one value into SettingsFilePath(). A failure is reported to the user once per
/// run (through the failure reporter) and returns false.
bool WriteSetting(const QString& section, const QString& key, const QString& value);
/// WriteSetting of IniNumberText(value).
bool WriteSettingNumber(const QString& section, const QString& key, double value);

/// Receives the message of the first failed settings write of the run. The default shows
/// a non-modal warning box. Returns the previous reporter; an empty function restores
/// the default.
using SettingsFailureReporter = std::function<void(const QString& message)>;
SettingsFailureReporter setSettingsFailureReporter(SettingsFailureReporter reporter);
/// Lets the next failure be reported again (start of a run, tests).
void resetSettingsFailureReport();
