/*
 * Reads and writes the settings file through the profile reader and writer, and holds the table of
 * known sections and keys with their defaults. Reads go from ReadSetting to ReadIniString to
 * ProfileGetString, and a missing or empty value falls back to the caller's default or the one
 * SettingDefault finds in the table. Writes go from WriteSetting to WriteIniString to
 * ProfileWriteString. The first failed write to the settings file in a run goes to the installed
 * reporter or a warning box, and numbers are written and read with "." whatever the locale.
 */
#include "core/storage/settings.h"

#include "core/storage/globals.h"
#include "core/storage/profile_file.h"
#include "core/storage/utilities.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>

#include <charconv>
#include <cmath>

namespace {

constexpr int kReadBuffer = 255;  // values are read at most 254 characters long

SettingsFailureReporter& Reporter() {
  static SettingsFailureReporter reporter;
  return reporter;
}

// Set by the first failed write to the settings file and cleared only by
// resetSettingsFailureReport, so a run reports at most one failure however many writes fail.
bool g_failureReported = false;

void DefaultFailureReport(const QString& message) {
  qWarning("%s", qPrintable(message));
  // Non-modal: a failed write must not stop the window that was closing.
  auto* box = new QMessageBox(QMessageBox::Warning, ProgramTitle(), message);
  // The box deletes itself when closed, since show returns at once and nothing else keeps the
  // pointer.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->show();
}

}  // namespace

QString ReadIniString(const QString& file, const QString& section, const QString& key, const QString& defaultValue) {
  // An empty stored value ("key=") is replaced by the default here too, so it reads like a missing
  // key; the default returned then is the caller's whole text, not the 254-character cut.
  const QString value = ProfileGetString(file, section, key, defaultValue, kReadBuffer);
  return value.isEmpty() ? defaultValue : value;
}

bool WriteIniString(const QString& file, const QString& section, const QString& key, const QString& value) {
  // Compared with the current SettingsFilePath, and an empty name never counts; only that file
  // gets its folder created and its failure reported.
  const bool settingsFile = !file.isEmpty() && file == SettingsFilePath();
  // The settings folder of a new user does not exist yet.
  if (settingsFile) QDir().mkpath(QFileInfo(file).absolutePath());
  const bool ok = ProfileWriteString(file, section, key, value);
  if (!ok && settingsFile && !g_failureReported) {
    g_failureReported = true;
    const QString message =
        QStringLiteral("Impossible d'enregistrer les paramètres dans le fichier suivant :\n%1").arg(file);
    if (Reporter()) Reporter()(message);
    else DefaultFailureReport(message);
  }
  return ok;
}

bool IsYes(const QString& value) {
  // Compared after toUpper, so "oui" and "True" are yes, while "1", "O" and the empty text are no.
  const QString v = value.toUpper();
  return v == QLatin1String("OUI") || v == QLatin1String("YES") || v == QLatin1String("VRAI") ||
         v == QLatin1String("TRUE");
}

QString YesNoText(bool yes) { return yes ? QStringLiteral("OUI") : QStringLiteral("NON"); }

QString IniNumberText(double value) {
  // Whole values below 1e15 in magnitude go through qint64, so 3.0 is written "3"; others take the
  // shortest std::to_chars text, which uses "." in any locale ("2.5", "1e+20").
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
    return QString::number(static_cast<qint64>(value));
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, r.ptr - buffer);
}

std::optional<double> IniTextToNumber(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // One decimal comma is the decimal separator of files written under a French locale.
  if (!t.contains(QLatin1Char('.')) && t.count(QLatin1Char(',')) == 1) t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  // The C locale takes "." as the decimal separator whatever the user's locale; infinities and NaN
  // are refused below like text that is no number.
  const double v = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// For an editor titled "X" this gives "GRILLE X", which SettingDefault maps back to the defaults
// of "GRILLE COUTS UNITAIRES".
QString TableEditorSection(const QString& editorTitle) { return QStringLiteral("GRILLE ") + editorTitle; }

std::vector<SettingKey> SettingsKeyTable() {
  const QString program = ProgramFolder();
  const QString stations = program + QStringLiteral("/Stations/");
  // k turns the narrow section and key names into QString; `none` marks a key with no fixed
  // default, `empty` one whose default is the empty text.
  auto k = [](const char* section, const char* key, std::optional<QString> def) {
    return SettingKey{QString::fromUtf8(section), QString::fromUtf8(key), std::move(def)};
  };
  const std::optional<QString> none;
  const QString empty;
  std::vector<SettingKey> t = {
      k(kSecOptions, "CurrentDBPath", empty),
      // The working copy of the reference database lives in the user's data folder; the
      // delivered one beside the program is read-only.
      k(kSecOptions, "DefaultDBPath", UserDataFolder() + QStringLiteral("/ROULIERE2.db")),
      k(kSecOptions, "DefaultFilePath", empty),
      // The user's own projects start in the documents folder: the program's folder holds
      // only its read-only data.
      k(kSecOptions, "LastFilePath", UserDocumentsFolder()),
      k(kSecOptions, "CoupesTypesPath", program + QStringLiteral("/CoupesTypes/")),
      k(kSecOptions, "DefaultUserName", GetWindowsUserName()),
      k(kSecOptions, "LoadProjectDB", QStringLiteral("OUI")),
      k(kSecOptions, "LibererCouches", QStringLiteral("NON")),
      k(kSecOptions, "ArrondirEpaisseurs", QStringLiteral("OUI")),
      k(kSecOptions, "MenuModules", QStringLiteral("OUI")),
      k(kSecOptions, "Gel1994", QStringLiteral("NON")),
      k(kSecOptions, "EditeurPDF", empty),
      k(kSecOptions, "IntervalleInfoMateriau", QStringLiteral("0")),
      k(kSecOptions, "DemanderAssocierFichiersROU", none),
      k(kSecNiveauExpertise, "Niveau", QStringLiteral("0")),
  };
  for (const char* key : {"N_a", "N_m", "N_MR", "N_FMR", "N_Cost", "N_n", "N_ParametresGel2005", "N_Ku_Kf", "N_Lf",
                          "N_Ks", "N_MVsec", "N_Ss"})
    t.push_back(k(kSecNiveauExpertise, key, QStringLiteral("1")));
  // "N_SP": the segregation-potential field reads it with "2", the panel layout with "1".
  t.push_back(k(kSecNiveauExpertise, "N_SP", none));
  t.push_back(k(kSecNiveauExpertise, "N_H", none));
  t.push_back(k(kSecPrincipalInterface, "MainLeft", QStringLiteral("1000")));
  t.push_back(k(kSecPrincipalInterface, "MainTop", QStringLiteral("1000")));
  t.push_back(k(kSecPrincipalInterface, "MainWidth", QStringLiteral("11475")));
  t.push_back(k(kSecPrincipalInterface, "MainHeight", QStringLiteral("7770")));
  t.push_back(k(kSecFenetreAPropos, "ChargerAuto", QStringLiteral("OUI")));
  t.push_back(k(kSecManuel, "Manuel", QStringLiteral("Rouliere2.pdf")));
  // Fichier1 to Fichier10: the keys the recent-files list reads with its sKey of "Fichier" and
  // lMax of 10.
  for (int i = 1; i <= 10; ++i)
    t.push_back(SettingKey{QString::fromUtf8(kSecFichiersRecents), QStringLiteral("Fichier%1").arg(i), empty});
  t.push_back(k(kSecGrilleCoutsUnitaires, "WindowLeft", QStringLiteral("0")));
  t.push_back(k(kSecGrilleCoutsUnitaires, "WindowTop", QStringLiteral("0")));
  t.push_back(k(kSecGrilleCoutsUnitaires, "WindowWidth", QStringLiteral("6195")));
  t.push_back(k(kSecGrilleCoutsUnitaires, "WindowHeight", QStringLiteral("2130")));
  t.push_back(k(kSecInterfaceSSRGraph, "WindowLeft", QStringLiteral("0")));
  t.push_back(k(kSecInterfaceSSRGraph, "WindowTop", QStringLiteral("0")));
  t.push_back(k(kSecInterfaceSSRGraph, "WindowWidth", QStringLiteral("10500")));
  t.push_back(k(kSecInterfaceSSRGraph, "WindowHeight", QStringLiteral("8100")));
  t.push_back(k(kSecInterfaceSSRGraph, "DragBarTop", none));  // the splitter's current position
  t.push_back(k(kSecInterfaceSSRGraph, "ShowLegend", QStringLiteral("1")));
  t.push_back(k(kSecInterfaceSSRGraph, "GridOnTop", QStringLiteral("2")));
  t.push_back(k(kSecInterfaceSSRGraph, "GridVisible", QStringLiteral("NON")));
  t.push_back(k(kSecInterfaceSSRGraph, "ZeroAtNewYear", QStringLiteral("OUI")));
  t.push_back(k(kSecInterfaceStationMeteo, "WindowLeft", QStringLiteral("0")));
  t.push_back(k(kSecInterfaceStationMeteo, "WindowTop", QStringLiteral("0")));
  t.push_back(k(kSecInterfaceStationMeteo, "WindowWidth", QStringLiteral("15000")));
  t.push_back(k(kSecInterfaceStationMeteo, "WindowHeight", QStringLiteral("9750")));
  t.push_back(k(kSecInterfaceStationMeteo, "CadrageHorizontal", QStringLiteral("0")));
  t.push_back(k(kSecInterfaceStationMeteo, "CadrageVertical", QStringLiteral("0")));
  t.push_back(k(kSecInterfaceStationMeteo, "CarteInfoBulle", QStringLiteral("0123567")));
  t.push_back(k(kSecInterfaceStationMeteo, "CarteFichierImage", stations + QStringLiteral("Carte stations météo.png")));
  t.push_back(k(kSecInterfaceStationMeteo, "Lat1", QStringLiteral("62.7")));
  t.push_back(k(kSecInterfaceStationMeteo, "Lon1", QStringLiteral("79.91")));
  t.push_back(k(kSecInterfaceStationMeteo, "x1", QStringLiteral("0")));
  t.push_back(k(kSecInterfaceStationMeteo, "y1", QStringLiteral("0")));
  t.push_back(k(kSecInterfaceStationMeteo, "Lat2", QStringLiteral("44.54")));
  t.push_back(k(kSecInterfaceStationMeteo, "Lon2", QStringLiteral("55.33")));
  t.push_back(k(kSecInterfaceStationMeteo, "x2", QStringLiteral("1376")));
  t.push_back(k(kSecInterfaceStationMeteo, "y2", QStringLiteral("1708")));
  t.push_back(k(kSecInterfaceStationMeteo, "RecenteRecherche", stations));
  // The climate-data provider's page, linked from the station map: the published climate
  // normals that the delivered station files come from.
  t.push_back(k(kSecInterfaceStationMeteo, "SourceDonneesMeteo",
                QStringLiteral("https://climat.meteo.gc.ca/climate_normals/index_f.html")));
  return t;
}

std::optional<QString> SettingDefault(const QString& section, const QString& key) {
  QString lookup = section;
  // Any section starting "GRILLE " in any case, such as one from TableEditorSection, is looked up
  // under "GRILLE COUTS UNITAIRES".
  if (section.startsWith(QLatin1String("GRILLE "), Qt::CaseInsensitive))
    lookup = QString::fromUtf8(kSecGrilleCoutsUnitaires);
  // The table is rebuilt on each call, so folder-based defaults follow the current folders. The
  // first row matching both names wins, and a row built with `none` returns nothing, just like an
  // unknown key.
  for (const SettingKey& row : SettingsKeyTable())
    if (row.section.compare(lookup, Qt::CaseInsensitive) == 0 && row.key.compare(key, Qt::CaseInsensitive) == 0)
      return row.defaultValue;
  return std::nullopt;
}

QString ReadSetting(const QString& section, const QString& key) {
  // A key with no fixed default reads with the empty default, so a missing or empty value gives
  // the empty text.
  return ReadSetting(section, key, SettingDefault(section, key).value_or(QString()));
}

QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue) {
  return ReadIniString(SettingsFilePath(), section, key, defaultValue);
}

bool ReadSettingYes(const QString& section, const QString& key) { return IsYes(ReadSetting(section, key)); }

double ReadSettingNumber(const QString& section, const QString& key, double defaultValue) {
  // Read with an empty default, not the table's, so a missing, empty or non-numeric value all end
  // in defaultValue.
  return IniTextToNumber(ReadSetting(section, key, QString())).value_or(defaultValue);
}

bool WriteSetting(const QString& section, const QString& key, const QString& value) {
  return WriteIniString(SettingsFilePath(), section, key, value);
}

bool WriteSettingNumber(const QString& section, const QString& key, double value) {
  return WriteSetting(section, key, IniNumberText(value));
}

SettingsFailureReporter setSettingsFailureReporter(SettingsFailureReporter reporter) {
  // The old reporter is moved out before the new one is stored; an empty reporter makes
  // WriteIniString fall back to DefaultFailureReport.
  SettingsFailureReporter previous = std::move(Reporter());
  Reporter() = std::move(reporter);
  return previous;
}

void resetSettingsFailureReport() { g_failureReported = false; }
