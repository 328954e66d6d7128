// The settings file: the default-on-empty reading rule, yes/no values, numbers written
// with "." whatever the locale, the key table and the write-failure report.

#include "core/storage/globals.h"
#include "core/storage/settings.h"

#include "text_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using text_test::ReadBytes;
using text_test::WriteBytes;

namespace {

// SetUp fixes the folders the key-table defaults are built from and collects reports;
// resetSettingsFailureReport re-arms the once-only report so one test's failure cannot hide the
// next.
class SettingsTest : public text_test::ScratchTest {
 protected:
  void SetUp() override {
    setSettingsFilePath(Path(QStringLiteral("ROULIERE2.ini")));
    setProgramFolder(QStringLiteral("/opt/rouliere2"));
    setUserDataFolder(QStringLiteral("/home/u/.local/share/rouliere2"));
    previous_ = setSettingsFailureReporter([this](const QString& m) { reports_ << m; });
    resetSettingsFailureReport();
  }
  // Everything is cleared so no path or reporter outlives the fixture.
  void TearDown() override {
    setSettingsFailureReporter(previous_);
    setSettingsFilePath(QString());
    setProgramFolder(QString());
    setUserDataFolder(QString());
  }
  QStringList reports_;
  SettingsFailureReporter previous_;
};

// Unlike ProfileGetString, an empty value here gives the default; names match without case and a
// long value is cut to 254 characters.
TEST_F(SettingsTest, ReadIniStringGivesDefaultForMissingOrEmpty) {
  const QString f = SettingsFilePath();
  WriteBytes(f, "[FENETRE A PROPOS]\nChargerAuto=\n[OPTIONS]\nEditeurPDF=/usr/bin/evince\nLong=" +
                    QByteArray(300, 'y') + "\n");
  EXPECT_EQ(ReadIniString(f, "FENETRE A PROPOS", "ChargerAuto", "OUI"), QStringLiteral("OUI"));
  EXPECT_EQ(ReadIniString(f, "options", "editeurpdf", ""), QStringLiteral("/usr/bin/evince"));
  EXPECT_EQ(ReadIniString(f, "OPTIONS", "Long", "").size(), 254);
  EXPECT_EQ(ReadIniString(f, "OPTIONS", "Missing", "d"), QStringLiteral("d"));
  QFile::remove(f);  // a deleted file restores every default
  EXPECT_EQ(ReadIniString(f, "OPTIONS", "EditeurPDF", "d"), QStringLiteral("d"));
  // With the file gone, ChargerAuto falls back to its key-table default OUI.
  EXPECT_TRUE(ReadSettingYes(kSecFenetreAPropos, "ChargerAuto"));
}

// Yes means OUI, YES, VRAI or TRUE in any case, without trimming, so " OUI" is no, as is anything
// else, even 1 or Y.
TEST_F(SettingsTest, YesNoRule) {
  for (const char* yes : {"OUI", "oui", "Yes", "vrai", "TRUE"}) EXPECT_TRUE(IsYes(QString::fromUtf8(yes))) << yes;
  for (const char* no : {"NON", "1", "O", "", " OUI", "Y"}) EXPECT_FALSE(IsYes(QString::fromUtf8(no))) << no;
  EXPECT_EQ(YesNoText(true), QStringLiteral("OUI"));
  EXPECT_EQ(YesNoText(false), QStringLiteral("NON"));
}

// The second write replaces the first key and keeps its stored spelling N_MR.
TEST_F(SettingsTest, KeyWrittenInOtherCaseIsTheSameKey) {
  ASSERT_TRUE(WriteSetting(kSecNiveauExpertise, "N_MR", "1"));
  ASSERT_TRUE(WriteSetting(kSecNiveauExpertise, "N_Mr", "3"));
  EXPECT_EQ(ReadSetting(kSecNiveauExpertise, "N_MR"), QStringLiteral("3"));
  EXPECT_EQ(ReadBytes(SettingsFilePath()), QByteArray("[NIVEAU EXPERTISE]\nN_MR=3\n"));
}

// The folder is the platform's documents location when that is a directory, otherwise the home
// folder, and never lies inside ProgramFolder.
TEST_F(SettingsTest, TheUsersDocumentsFolderIsAnExistingFolderOfTheirOwn) {
  const QString documents = UserDocumentsFolder();
  EXPECT_TRUE(QFileInfo(documents).isDir()) << documents.toStdString();
  const QString named = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  EXPECT_EQ(documents, QFileInfo(named).isDir() ? named : QDir::homePath());
  EXPECT_FALSE(documents.startsWith(ProgramFolder()));
}

// nullopt marks a key with no default; path defaults are built from the folders set in SetUp.
TEST_F(SettingsTest, KeyTableDefaults) {
  struct Case {
    QString section;
    const char* key;
    std::optional<QString> expected;
  };
  const Case cases[] = {
      {kSecOptions, "DefaultDBPath", QStringLiteral("/home/u/.local/share/rouliere2/ROULIERE2.db")},
      // The user's own projects start in the documents folder, not beside the program.
      {kSecOptions, "LastFilePath", UserDocumentsFolder()},
      {kSecOptions, "CoupesTypesPath", QStringLiteral("/opt/rouliere2/CoupesTypes/")},
      {kSecOptions, "LoadProjectDB", QStringLiteral("OUI")},
      {kSecOptions, "LibererCouches", QStringLiteral("NON")},
      {kSecOptions, "IntervalleInfoMateriau", QStringLiteral("0")},
      {kSecOptions, "DemanderAssocierFichiersROU", std::nullopt},
      {kSecNiveauExpertise, "niveau", QStringLiteral("0")},
      {kSecNiveauExpertise, "N_FMr", QStringLiteral("1")},
      {kSecNiveauExpertise, "N_SP", std::nullopt},
      {kSecPrincipalInterface, "MainWidth", QStringLiteral("11475")},
      {kSecFenetreAPropos, "ChargerAuto", QStringLiteral("OUI")},
      {kSecManuel, "Manuel", QStringLiteral("Rouliere2.pdf")},
      {kSecFichiersRecents, "Fichier10", QString()},
      {TableEditorSection(QStringLiteral("Matériaux")), "WindowWidth", QStringLiteral("6195")},
      {kSecInterfaceSSRGraph, "WindowHeight", QStringLiteral("8100")},
      {kSecInterfaceStationMeteo, "WindowWidth", QStringLiteral("15000")},
      {kSecInterfaceSSRGraph, "DragBarTop", std::nullopt},
      {kSecInterfaceStationMeteo, "CarteFichierImage",
       QStringLiteral("/opt/rouliere2/Stations/Carte stations météo.png")},
      {kSecInterfaceStationMeteo, "RecenteRecherche", QStringLiteral("/opt/rouliere2/Stations/")},
      {kSecInterfaceStationMeteo, "y2", QStringLiteral("1708")},
      {kSecOptions, "NoSuchKey", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section.toStdString() + "/" + c.key);
    EXPECT_EQ(SettingDefault(c.section, QString::fromUtf8(c.key)), c.expected);
  }
  // A key absent from the file reads as its table default.
  EXPECT_EQ(ReadSetting(kSecPrincipalInterface, "MainLeft"), QStringLiteral("1000"));
}

// With no path set, the file goes under XDG_CONFIG_HOME at rouliere2/ROULIERE2.ini, so pointing
// the variable at the scratch folder keeps the test off the user's real settings; the old value is
// put back at the end.
TEST_F(SettingsTest, SettingsFileLivesInTheUserConfigFolder) {
  setSettingsFilePath(QString());
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", Path(QStringLiteral("cfg")).toUtf8());
  EXPECT_EQ(SettingsFilePath(), Path(QStringLiteral("cfg/rouliere2/ROULIERE2.ini")));
  // The first write creates the folder.
  EXPECT_TRUE(WriteSetting(kSecFenetreAPropos, "ChargerAuto", "NON"));
  EXPECT_FALSE(ReadSettingYes(kSecFenetreAPropos, "ChargerAuto"));
  qputenv("XDG_CONFIG_HOME", saved);
  EXPECT_TRUE(reports_.isEmpty());
}

// A regular file stands where the folder should be, so every write fails, yet the three failures
// give one report naming the path.
TEST_F(SettingsTest, WriteFailureIsReportedOnce) {
  const QString blocker = Path(QStringLiteral("file"));
  WriteBytes(blocker, "x");
  setSettingsFilePath(blocker + QStringLiteral("/ROULIERE2.ini"));  // a folder that cannot exist
  EXPECT_FALSE(WriteSetting(kSecOptions, "EditeurPDF", "/usr/bin/evince"));
  EXPECT_FALSE(WriteSetting(kSecOptions, "LastFilePath", "/home"));
  EXPECT_FALSE(WriteIniString(SettingsFilePath(), kSecOptions, "LastFilePath", "/home"));
  ASSERT_EQ(reports_.size(), 1);
  EXPECT_TRUE(reports_.front().contains(blocker));
}

// LocaleTest runs each test once per locale given at instantiation.
class SettingsNumberTest : public text_test::LocaleTest {};

// Text always uses the point; reading takes the point or the comma and surrounding blanks, and
// empty or non-numeric text gives nullopt.
TEST_P(SettingsNumberTest, NumbersUseThePointAndReadBothSeparators) {
  EXPECT_EQ(IniNumberText(62.7), QStringLiteral("62.7"));
  EXPECT_EQ(IniNumberText(-0.5), QStringLiteral("-0.5"));
  EXPECT_EQ(IniNumberText(11475), QStringLiteral("11475"));
  EXPECT_EQ(IniTextToNumber("62.7"), 62.7);
  EXPECT_EQ(IniTextToNumber("62,7"), 62.7);
  EXPECT_EQ(IniTextToNumber(" 1376 "), 1376.0);
  EXPECT_EQ(IniTextToNumber("abc"), std::nullopt);
  EXPECT_EQ(IniTextToNumber(""), std::nullopt);

  setSettingsFilePath(Path(QStringLiteral("n.ini")));
  ASSERT_TRUE(WriteSettingNumber(kSecInterfaceStationMeteo, "Lat1", 44.54));
  EXPECT_EQ(ReadBytes(Path(QStringLiteral("n.ini"))), QByteArray("[INTERFACE STATION METEO]\nLat1=44.54\n"));
  EXPECT_EQ(ReadSettingNumber(kSecInterfaceStationMeteo, "Lat1", 0), 44.54);
  // A missing key gives the default passed in.
  EXPECT_EQ(ReadSettingNumber(kSecInterfaceStationMeteo, "Lat2", 1.5), 1.5);
  setSettingsFilePath(QString());
}

// French writes decimals with a comma, so this run checks that the point survives a comma locale.
INSTANTIATE_TEST_SUITE_P(Locales, SettingsNumberTest,
                         ::testing::Values(text_test::TestLocale::C, text_test::TestLocale::French),
                         text_test::LocaleName);

}  // namespace
