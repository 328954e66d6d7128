// The climate panel's section of the project file (its layout, round trips of a sine
// record and of a table record, refused sections that leave the panel as it was) and
// its columns of the report summary, printed to build/screens/rapport-climat-panneau.pdf.

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QDomDocument>
#include <QFileInfo>
#include <QRadioButton>
#include <QSqlQuery>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

#include "base/dates.h"
#include "climate_panel_fixture.h"
#include "controls/up_down_num_box.h"
#include "core/storage/database.h"
#include "core/model/typed_values.h"
#include "core/storage/xml_ordered.h"
#include "panels/climate/climate_file.h"
#include "report/report_database.h"
#include "report/report_renderer.h"
#include "app/core/storage/text_test_support.h"
#include "app/report/report_fixture.h"

namespace {

using climate_test::ClimatePanelTest;
using climate_test::Shown;
using Events = std::vector<std::string>;

/// The section as the project file holds it: written to bytes and read back.
QDomDocument ThroughFile(const QDomDocument& section) {
  // Writes the section to bytes and parses them again, so the checks see only what a project file
  // would hold.
  QDomDocument doc;
  QString error;
  EXPECT_TRUE(XmlParse(XmlSerialize(section), &doc, &error)) << error.toStdString();
  return doc;
}

// Collects the tag names of the direct child elements in document order; text and nested elements
// are ignored.
QStringList ChildNames(const QDomElement& e) {
  QStringList names;
  for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) names << c.tagName();
  return names;
}

class ClimateSection : public ClimatePanelTest {
 protected:
  // A save also clears the panel's dirty flag. When XMLSave gives nothing, the expectation fails
  // and an empty document is returned so the test can still report its other checks.
  QDomDocument Save(ctlClimate& panel) {
    const auto doc = panel.XMLSave();
    EXPECT_TRUE(doc.has_value());
    return doc ? ThroughFile(*doc) : QDomDocument();
  }
};

TEST_F(ClimateSection, ThirtyElementsInTheirOrderWithTheAttributesOfWintersAndIntervals) {
  ctlClimate& panel = NewPanel();
  panel.setFileAdress(Station("Québec.clm"));
  // Choosing a climate file marks the panel modified, and the save below clears that mark.
  ASSERT_TRUE(panel.IsDirty());
  const QDomDocument doc = Save(panel);
  EXPECT_FALSE(panel.IsDirty());
  const QDomElement root = doc.documentElement();
  EXPECT_EQ(root.tagName(), "Climat");
  EXPECT_FALSE(root.hasAttributes());
  EXPECT_EQ(ChildNames(root),
            (QStringList{"NomStation", "FileAdress", "DateCreation", "IGN", "Tma", "DateDebutTa", "DateDebutGel",
                         "ZoneID", "TBB", "DateFinTa", "DeltaIG", "DeltaT", "Elevation", "IG", "IGS", "IGsigma",
                         "Latitude", "Longitude", "MaxHoursInterval", "nd", "ng", "OptIGS", "OptTa", "Period",
                         "DefaultPeriod", "NomHiver", "NbHivers", "HiverList", "NbIntervals", "CLM"}));
  const auto text = [&root](const char* name) { return root.firstChildElement(name).text(); };
  EXPECT_EQ(text("NomStation"), "Québec");
  EXPECT_EQ(text("FileAdress"), Station("Québec.clm"));
  // The file's last change, to the second: a time of day is written after a "T".
  const QDateTime changed = QFileInfo(Station("Québec.clm")).lastModified();
  const QString day = changed.date().toString("yyyy-MM-dd");
  // A last change within the first second of its day is written as the date alone. Any later time,
  // for example 14:05:09, is written as the day, then "T14:05:09".
  EXPECT_EQ(text("DateCreation"), changed.time().msecsSinceStartOfDay() < 1000
                                      ? day
                                      : day + "T" + changed.time().toString("hh:mm:ss"));
  EXPECT_EQ(text("IGN"), "1153.3");
  // -99 marks a value the file did not give; Period below uses the same marker.
  EXPECT_EQ(text("IGsigma"), "-99");
  EXPECT_EQ(text("ZoneID"), "Sud");
  EXPECT_EQ(text("TBB"), "20.5");
  EXPECT_EQ(text("MaxHoursInterval"), "24");
  EXPECT_EQ(text("OptIGS"), "1");
  EXPECT_EQ(text("OptTa"), "1");
  EXPECT_EQ(text("Period"), "-99");
  // With no default period set, the panel writes 10.
  EXPECT_EQ(text("DefaultPeriod"), "10");
  EXPECT_EQ(text("NomHiver"), "Climat");
  EXPECT_EQ(text("NbHivers"), "2");
  // Comparing with ValueToText of the record's own float ties the written text to the stored
  // value, not to a rounded display.
  EXPECT_EQ(text("IG"), ValueToText(panel.CLMData()->IG()));

  const QDomElement winters = root.firstChildElement("HiverList");
  // HiverList holds only child elements, one per winter, each numbered from 1 in "no".
  EXPECT_EQ(winters.text(), "");
  QStringList listed;
  for (QDomElement w = winters.firstChildElement(); !w.isNull(); w = w.nextSiblingElement()) {
    EXPECT_EQ(XmlAttributeNames(w), (QStringList{"no", "NomHiver"}));
    listed << w.attribute("no") + ":" + w.attribute("NomHiver");
  }
  EXPECT_EQ(listed, (QStringList{"1:Climat", "2:DJG Normales 1971-2000"}));

  const auto& r = *panel.CLMData();
  const QDomElement series = root.firstChildElement("CLM");
  EXPECT_EQ(text("NbIntervals").toInt(), r.NbIntervals());
  // One Donnee child per interval of the record; the index attribute starts at 1, as the record's
  // accessors do.
  EXPECT_EQ(series.childNodes().size(), r.NbIntervals());
  const QDomElement first = series.firstChildElement();
  EXPECT_EQ(first.tagName(), "Donnee");
  EXPECT_EQ(XmlAttributeNames(first), (QStringList{"index", "DateTa", "dt", "Ta", "Tp"}));
  EXPECT_EQ(first.attribute("index"), "1");
  EXPECT_EQ(first.attribute("dt"), "24");
  EXPECT_EQ(first.attribute("Ta"), ValueToText(r.Ta(1)));
  EXPECT_EQ(first.attribute("Tp"), ValueToText(r.Tp(1)));
  EXPECT_TRUE(QDate::fromString(first.attribute("DateTa"), "yyyy-MM-dd").isValid());
}

TEST_F(ClimateSection, ASineRecordComesBackWithEveryBoxAndIsNotModified) {
  WriteIni("[NIVEAU EXPERTISE]\nN_n=4\n");
  QByteArray bytes;
  QStringList before;
  Clivane::ClimateData saved;
  {
    ctlClimate& panel = NewPanel();
    panel.setDefaultPeriod(15);
    // This file gives no latitude, so the record keeps -99 for it, which is checked after
    // reloading.
    panel.setFileAdress(Write("Sans latitude.clm", "[Climat]\nIGn=1300\nIG_sigma=180\nElevation=120\nTBB=19\n"));
    Type(panel.nmbIGrecurence, "25");
    Type(panel.nmbMaxHoursSteps, "12");
    Type(panel.nmbTBB, "18.5");
    QTest::mouseClick(panel.cmdSurface, Qt::LeftButton);
    // The click at (5, 5) lands on the button's own indicator rather than on its label text.
    QTest::mouseClick(panel.OptIGS[2], Qt::LeftButton, {}, {5, 5});
    Type(panel.nmbDeltaT, "3");
    Type(panel.nmbNg, "0.8");
    Type(panel.nmbNd, "1.2");
    // None of the edits above may raise a message; a message would stop the round trip from
    // reflecting the typed values.
    ASSERT_TRUE(messages_.empty()) << messages_.back().text.toStdString();
    // Everything needed later is copied out inside this scope, because the next NewPanel destroys
    // this panel.
    bytes = XmlSerialize(*panel.XMLSave());
    before = Shown(panel);
    saved = *panel.CLMData();
  }
  ctlClimate& panel = NewPanel();
  // Clearing here keeps the signals raised while the window was built out of the list; only those
  // of XMLLoad remain.
  events_.clear();
  QDomDocument doc;
  ASSERT_TRUE(XmlParse(bytes, &doc, nullptr));
  ASSERT_TRUE(panel.XMLLoad(doc, "1.0"));
  EXPECT_EQ(Shown(panel), before);
  // A load signals TBBChange and then CLMDataLoad, and never CLMDataChange, so listeners do not
  // see it as an edit.
  EXPECT_EQ(events_, (Events{"TBBChange", "CLMDataLoad"}));
  EXPECT_FALSE(panel.IsDirty());
  EXPECT_TRUE(panel.ClimateLoaded());
  EXPECT_EQ(panel.DefaultPeriod(), 15);
  EXPECT_EQ(panel.MaxHoursSteps(), 12);
  EXPECT_EQ(panel.FileAdress(), QString::fromStdString(saved.FileAdress()));
  const auto& r = *panel.CLMData();
  EXPECT_EQ(r.IG(), saved.IG());
  EXPECT_EQ(r.IGS(), saved.IGS());
  EXPECT_EQ(r.NbIntervals(), saved.NbIntervals());
  // The 12 typed into nmbMaxHoursSteps becomes the length of the first interval.
  EXPECT_EQ(r.dt(1), 12.0f);
  EXPECT_EQ(r.Latitude(), -99.0f);
  EXPECT_EQ(r.Elevation(), 120.0f);
  EXPECT_EQ(r.DateCreation(), saved.DateCreation()) << "the time of day of the file's last change too";
  EXPECT_EQ(panel.TBB(), 18.5);
  EXPECT_TRUE(messages_.empty());
}

// The dates of the record keep their time of day: what is read is what a second save
// writes, and the record holds the very moment.
TEST_F(ClimateSection, DatesKeepTheirTimeOfDay) {
  ctlClimate& panel = NewPanel();
  panel.setFileAdress(Station("Québec.clm"));
  QDomDocument doc = Save(panel);
  const std::pair<const char*, const char*> dates[] = {{"DateCreation", "2004-03-01T10:15:30"},
                                                       {"DateDebutGel", "2001-11-20T06:30:00"}};
  for (const auto& [name, text] : dates) {
    QDomElement e = doc.documentElement().firstChildElement(name);
    // Replaces the value of the element's existing text node in place, so the element keeps a
    // single text child.
    e.firstChild().setNodeValue(text);
  }
  ctlClimate& reread = NewPanel();
  ASSERT_TRUE(reread.XMLLoad(doc, "1.0"));
  const auto& r = *reread.CLMData();
  // The date and the time of day add up to one serial value, the time being a fraction of a day;
  // 10:15:30 adds 36930/86400 ≈ 0.4274.
  EXPECT_EQ(r.DateCreation(), base::DateSerial(2004, 3, 1) + base::TimeSerial(10, 15, 30));
  EXPECT_EQ(r.DateDebutGel(), base::DateSerial(2001, 11, 20) + base::TimeSerial(6, 30, 0));
  const QDomDocument again = Save(reread);
  for (const auto& [name, text] : dates)
    EXPECT_EQ(again.documentElement().firstChildElement(name).text(), text) << name;
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ClimateSection, ATableRecordIsRebuiltFromTheSectionWithoutTheClimateFile) {
  // The station file is copied into the test's folder so it can be deleted before reading back.
  const QString file = dir_.filePath("Québec.clm");
  ASSERT_TRUE(QFile::copy(Station("Québec.clm"), file));
  QByteArray bytes;
  QStringList before;
  Clivane::ClimateData saved;
  {
    ctlClimate& panel = NewPanel();
    panel.setFileAdress(file);
    Choose(panel.cboOptTa, "DJG Normales 1971-2000");
    ASSERT_EQ(panel.CLMData()->OptTa(), Clivane::Table);
    bytes = XmlSerialize(*panel.XMLSave());
    before = Shown(panel);
    saved = *panel.CLMData();
  }
  // With the file removed, the table intervals can only come from the saved section itself.
  ASSERT_TRUE(QFile::remove(file));
  ctlClimate& panel = NewPanel();
  QDomDocument doc;
  ASSERT_TRUE(XmlParse(bytes, &doc, nullptr));
  ASSERT_TRUE(panel.XMLLoad(doc, "1.0"));
  EXPECT_EQ(Shown(panel), before);
  const auto& r = *panel.CLMData();
  EXPECT_EQ(r.OptTa(), Clivane::Table);
  EXPECT_EQ(r.IG(), saved.IG());
  EXPECT_EQ(r.DateDebutTa(), saved.DateDebutTa());
  ASSERT_EQ(r.NbIntervals(), saved.NbIntervals());
  // Every interval is compared one by one, because matching counts alone would miss a shifted or
  // rebuilt series.
  for (int i = 1; i <= r.NbIntervals(); ++i) {
    ASSERT_EQ(r.dt(i), saved.dt(i)) << i;
    ASSERT_EQ(r.Ta(i), saved.Ta(i)) << i;
    ASSERT_EQ(r.DateTa(i), saved.DateTa(i)) << i;
  }
  // After a table record is read back, the return-period box is expected to be disabled.
  EXPECT_FALSE(panel.nmbIGrecurence->isEnabled());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ClimateSection, AStationStoredWithAPathOfAnotherMachineIsTheDeliveredOne) {
  QDomDocument saved;
  {
    ctlClimate& panel = NewPanel();
    panel.setFileAdress(Station("Québec.clm"));
    saved = Save(panel);
  }
  Clivane::ClimateData expected;
  climate_file::LoadClimat(Station("Québec.clm"), expected);
  ASSERT_EQ(climate_file::ImportWinter(expected, QStringLiteral("DJG Normales 1971-2000"), 24),
            climate_file::ImportResult::Imported);
  // Paths this machine does not have: another build tree, a Windows installation.
  for (const QString& stored : {QStringLiteral("/home/autre/rouliere2/build/data/Stations/Québec.clm"),
                                QStringLiteral("C:\\Program Files\\Rouliere2\\Stations\\QUÉBEC.CLM")}) {
    SCOPED_TRACE(stored.toStdString());
    // Each case edits a deep copy, so changing FileAdress for one path does not carry over to the
    // next.
    QDomDocument doc = saved.cloneNode(true).toDocument();
    QDomElement adress = doc.documentElement().firstChildElement(QStringLiteral("FileAdress"));
    // The old text node is removed before the new one is appended; otherwise the element would
    // read as both texts joined.
    adress.removeChild(adress.firstChild());
    adress.appendChild(doc.createTextNode(stored));
    ctlClimate& panel = NewPanel();
    ASSERT_TRUE(panel.XMLLoad(doc, "1.0"));
    // The panel reports the stored path unchanged even though this machine has no file there.
    EXPECT_EQ(panel.FileAdress(), stored);
    // A winter of the station is imported from the delivered file, without a question.
    messages_.clear();
    // Importing a winter must find the delivered station file by the stored name, with no question
    // asked of the user.
    Choose(panel.cboOptTa, QStringLiteral("DJG Normales 1971-2000"));
    EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
    EXPECT_EQ(panel.CLMData()->OptTa(), Clivane::Table);
    EXPECT_EQ(panel.CLMData()->NbIntervals(), expected.NbIntervals());
    // The project keeps the text it stored.
    EXPECT_EQ(panel.CLMData()->FileAdress(), stored.toStdString());
    EXPECT_EQ(Save(panel).documentElement().firstChildElement(QStringLiteral("FileAdress")).text(), stored);
  }
  // A name that is no delivered station stays as it was.
  EXPECT_EQ(climate_file::ResolveStationFile(QStringLiteral("/ailleurs/Stations/Inconnue.clm")),
            QStringLiteral("/ailleurs/Stations/Inconnue.clm"));
  // A path ending in ".." names no station file and is also left untouched.
  EXPECT_EQ(climate_file::ResolveStationFile(QStringLiteral("/ailleurs/Stations/..")), QStringLiteral("/ailleurs/Stations/.."));
}

TEST_F(ClimateSection, AStartTimeOfDayIsKeptAndPlainDatesStillRead) {
  // The winter starts at 06:30, and its table holds two intervals, of 36 and 17.5 hours.
  const QString file = Write("Heures.clm",
                             "[Climat]\nIGn=900\n\n[HIVER 2001-2002]\nDateDebut=2001-11-01 06:30\n"
                             ">Table: Températures\n>Heures\tTa\n36\t-5\n17.5\t-8\n\n");
  ctlClimate& panel = NewPanel();
  panel.setFileAdress(file);
  Choose(panel.cboOptTa, "HIVER 2001-2002");
  const double start = panel.CLMData()->DateDebutTa();
  QDomDocument doc = Save(panel);
  QDomElement date = doc.documentElement().firstChildElement("DateDebutTa");
  EXPECT_EQ(date.text(), "2001-11-01T06:30:00");

  struct Case {
    QString text;
    double start;
  };
  // A plain date reads as midnight, 6.5 hours before 06:30. The expected start is therefore start
  // − 6.5/24 ≈ start − 0.2708 days.
  const Case cases[] = {{"2001-11-01T06:30:00", start}, {"2001-11-01", start - 6.5 / 24.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    date.firstChild().setNodeValue(c.text);
    ctlClimate& reopened = NewPanel();
    ASSERT_TRUE(reopened.XMLLoad(doc, "1.0"));
    EXPECT_NEAR(reopened.CLMData()->DateDebutTa(), c.start, 1e-9);
    // With intervals of at most 24 hours, the 36 hours are split into 24 and 12. The second
    // interval therefore starts exactly one day after the first.
    EXPECT_NEAR(reopened.CLMData()->DateTa(2), c.start + 1.0, 1e-6);
    EXPECT_EQ(reopened.CLMData()->NbIntervals(), 3);  // 24 + 12, then 17.5
  }
}

TEST_F(ClimateSection, AnotherVersionIsRefusedAndThePanelIsUntouched) {
  QDomDocument other;
  {
    ctlClimate& panel = NewPanel();
    panel.setFileAdress(Station("Halifax.clm"));
    other = Save(panel);
  }
  ctlClimate& panel = NewPanel();
  panel.setFileAdress(Station("Québec.clm"));
  // CLMData is kept so that each refusal can be checked to leave what the panel returns unchanged.
  const auto record = panel.CLMData();
  const QStringList before = Shown(panel);
  events_.clear();
  // Only the exact text "1.0" is accepted: "1.00" is refused even though it is the same number,
  // and an empty version is refused too.
  for (const char* version : {"1.1", "", "1.00", "2.0"}) {
    SCOPED_TRACE(version);
    EXPECT_FALSE(panel.XMLLoad(other, version));
    EXPECT_EQ(panel.CLMData(), record);
    EXPECT_EQ(Shown(panel), before);
    EXPECT_TRUE(events_.empty());
  }
  // A refused version raises no message, unlike a damaged section, which raises one.
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ClimateSection, ADamagedSectionIsRefusedWithItsReasonAndThePanelIsUntouched) {
  struct Case {
    const char* what;
    std::function<void(QDomElement&)> damage;
    const char* said;
  };
  // Builds a damage that replaces every child of the named element with a single text node.
  const auto setText = [](const char* name, const char* text) {
    return [name, text](QDomElement& root) {
      QDomElement e = root.firstChildElement(name);
      while (e.hasChildNodes()) e.removeChild(e.firstChild());
      e.appendChild(root.ownerDocument().createTextNode(text));
    };
  };
  // Each case breaks one thing, and the one message raised must name the element at fault, or the
  // interval number for a bad dt.
  const Case cases[] = {
      {"no freezing index", setText("IGN", "0"), "IGN"},
      {"a number that is none", setText("Tma", "doux"), "Tma"},
      {"an element missing",
       [](QDomElement& root) { root.removeChild(root.firstChildElement("Latitude")); }, "Latitude"},
      {"a source that does not exist", setText("OptTa", "3"), "OptTa"},
      {"a method that does not exist", setText("OptIGS", "7"), "OptIGS"},
      {"a date that is none", setText("DateDebutTa", "2001-13-01"), "DateDebutTa"},
      {"an asphalt temperature the panel cannot hold", setText("TBB", "50"), "TBB"},
      {"an interval of no length",
       [](QDomElement& root) { root.firstChildElement("CLM").firstChildElement().setAttribute("dt", "-1"); },
       "intervalle 1"},
      {"an interval without its temperature",
       [](QDomElement& root) { root.firstChildElement("CLM").firstChildElement().removeAttribute("Ta"); }, "Ta"},
      {"a winter without its name",
       [](QDomElement& root) { root.firstChildElement("HiverList").firstChildElement().removeAttribute("NomHiver"); },
       "NomHiver"},
  };
  QDomDocument good;
  {
    ctlClimate& panel = NewPanel();
    panel.setFileAdress(Station("Schefferville.clm"));
    good = Save(panel);
  }
  ctlClimate& panel = NewPanel();
  panel.setFileAdress(Station("Québec.clm"));
  // A step of 6 hours and a default period of 12 differ from what a load would set, so a partial
  // load would be caught here.
  Type(panel.nmbMaxHoursSteps, "6");
  panel.setDefaultPeriod(12);
  const auto record = panel.CLMData();
  const QStringList before = Shown(panel);
  const QStringList winters = panel.WinterList();
  events_.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.clear();
    // Each case starts from a fresh deep copy, so earlier damage does not add up.
    QDomDocument doc = good.cloneNode(true).toDocument();
    QDomElement root = doc.documentElement();
    c.damage(root);
    EXPECT_FALSE(panel.XMLLoad(doc, "1.0"));
    // Exactly one message per refusal: the reason, the section named first and its element inside.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].text.contains(c.said)) << messages_[0].text.toStdString();
    EXPECT_TRUE(messages_[0].text.startsWith("La section Climat du fichier de projet ne peut être lue"));
    EXPECT_EQ(panel.CLMData(), record);
    EXPECT_EQ(Shown(panel), before);
    EXPECT_EQ(panel.WinterList(), winters);
    EXPECT_EQ(panel.MaxHoursSteps(), 6);
    EXPECT_EQ(panel.DefaultPeriod(), 12);
    EXPECT_TRUE(events_.empty());
  }
}

// A section whose climate cannot be computed: the refusal names the values the
// calculation took, each number as the user's locale writes it (the library's among
// them), and its reason, after what the calculation noted and an empty line, begins a
// sentence; with nothing noted, the reason follows the colon.
TEST_F(ClimateSection, AClimateThatCannotBeComputedIsRefusedWithItsNumbersAllAlike) {
  QDomDocument good;
  {
    ctlClimate& panel = NewPanel();
    // The trailing comment gives the values the expected texts below rely on.
    panel.setFileAdress(Station("Québec.clm"));  // IGN 1153.3, Tma 4, OptIGS 1
    good = Save(panel);
  }
  struct Case {
    const char* element;
    const char* text;
    const char* said;  ///< "_" and "@" stand for the locale's thousands and decimal separators
  };
  const Case cases[] = {
      {"ng", "3",
       "La section Climat du fichier de projet ne peut être lue : Le couple IG et Tma fourni est invalide.\r\n\r\n"
       "Le climat ne peut être calculé avec IGN = 1_153@3, Tma = 4, la méthode « OptIGS » 1 (IGs = ng × IG + "
       "DeltaIG) avec ng = 3 et DeltaIG = 0 : Le modèle sinusoïdal des températures de l'air ne peut être ajusté à "
       "un indice de gel de 4_317 °C·j et une température moyenne annuelle de -14@35512 °C\r\n\r\n"
       "Le climat du projet n'a pas été changé."},
      {"IGN", "0",
       "La section Climat du fichier de projet ne peut être lue : l'indice de gel normal IGN (0) doit être "
       "supérieur à 0.\r\n\r\nLe climat du projet n'a pas été changé."},
  };
  for (const text_test::TestLocale locale : {text_test::TestLocale::C, text_test::TestLocale::French}) {
    const text_test::LocaleScope scope(locale);
    const QLocale user;
    // When the locale omits the group separator, "_" is replaced with nothing. With ',' as decimal
    // point and a space between thousands, "1_153@3" reads "1 153,3".
    const QString group =
        user.numberOptions().testFlag(QLocale::OmitGroupSeparator) ? QString() : user.groupSeparator();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.element) + (locale == text_test::TestLocale::C ? " C" : " French"));
      QDomDocument doc = good.cloneNode(true).toDocument();
      QDomElement e = doc.documentElement().firstChildElement(c.element);
      while (e.hasChildNodes()) e.removeChild(e.firstChild());
      e.appendChild(doc.createTextNode(c.text));
      // Messages are cleared after NewPanel, so only those of XMLLoad are counted.
      ctlClimate& panel = NewPanel();
      messages_.clear();
      EXPECT_FALSE(panel.XMLLoad(doc, "1.0"));
      ASSERT_EQ(messages_.size(), 1u);
      // Both placeholders are replaced in the expected text, so the same case text serves both
      // locales.
      const QString said = QString::fromUtf8(c.said)
                               .replace(QLatin1Char('@'), user.decimalPoint())
                               .replace(QLatin1Char('_'), group);
      EXPECT_EQ(messages_[0].text, said);
    }
  }
}

TEST_F(ClimateSection, TheReturnPeriodHandedBackWhileReadingIsNoEdit) {
  QDomDocument doc;
  {
    ctlClimate& panel = NewPanel();
    panel.setDefaultPeriod(15);
    panel.setFileAdress(Station("Québec.clm"));
    doc = Save(panel);
  }
  ctlClimate& panel = NewPanel();
  // What the project editor does on CLMDataLoad: the objectives' life span of 14 years.
  QObject::connect(&panel, &ctlClimate::CLMDataLoad, [&panel] { panel.setDefaultPeriod(7); });
  // The period set inside CLMDataLoad, during the load, reaches both the panel and the record's
  // default.
  ASSERT_TRUE(panel.XMLLoad(doc, "1.0"));
  EXPECT_EQ(panel.DefaultPeriod(), 7);
  EXPECT_EQ(panel.CLMData()->Default().Period(), 7);
  // A change made while the section is being read is not counted as an edit.
  EXPECT_FALSE(panel.IsDirty());
  // After the reading, the same hand-over is the user's change of the objectives.
  panel.setDefaultPeriod(9);
  EXPECT_TRUE(panel.IsDirty());
}

// ---- The report -------------------------------------------------------------------------------

class ClimateReport : public ClimatePanelTest {
 protected:
  void SetUp() override {
    ClimatePanelTest::SetUp();
    // The report database is made in the test's own folder, so every test starts from an empty
    // report.
    setUserDataFolder(dir_.path());
    conn_ = report::OpenReportDatabase();
    // The header is written before the panel's columns, as the report database expects.
    report::ReportWriteHeader(conn_, report::ReportHeader{QStringLiteral("/tmp/ROULIERE2.db"), QString(), 0});
  }
  void TearDown() override {
    core::CloseDatabase(conn_);
    setUserDataFolder(QString());
    ClimatePanelTest::TearDown();
  }
  // The panel's summary must form exactly one row of SommaireGeneral; Column fails the test
  // otherwise.
  QVariant Column(const char* name) {
    const core::RowSet rows = core::SelectRows(conn_, QStringLiteral("SommaireGeneral"));
    EXPECT_EQ(rows.RowCount(), 1);
    return rows.Value(0, QLatin1String(name));
  }
  core::Connection conn_;
};

TEST_F(ClimateReport, TheDefaultsReplaceUnknownValuesExceptThePeriod) {
  ctlClimate& panel = NewPanel();
  // The file gives no latitude, no IG_sigma and no Tma, so the summary must hold the panel's
  // defaults for them. The return period is not replaced.
  panel.setFileAdress(Write("Station.clm", "[Climat]\nIGn=1000\nElevation=50\nLongitude=70.5\nZoneBB=Nord\nTBB=17.5\n"));
  panel.DBPrint(conn_);
  const auto& r = *panel.CLMData();
  EXPECT_EQ(Column("NomStation"), "Station");
  EXPECT_EQ(Column("FichierCLM"), panel.FileAdress());
  EXPECT_EQ(Column("Latitude").toDouble(), 46.0);
  EXPECT_EQ(Column("Longitude").toDouble(), 70.5);
  EXPECT_EQ(Column("Elevation").toDouble(), 50.0);
  EXPECT_EQ(Column("NomHiver"), "Climat");
  // The period keeps its -99 marker, while DefaultPeriod holds the 10 the calculation actually
  // used.
  EXPECT_EQ(Column("Period").toInt(), -99);
  EXPECT_EQ(Column("DefaultPeriod").toInt(), 10) << "the period the calculation used";
  EXPECT_EQ(Column("IGN").toDouble(), 1000.0);
  EXPECT_EQ(Column("IGsigma").toDouble(), 214.5);
  // Tma is compared as a float, the width the record holds it in, so the double read back from the
  // database matches exactly.
  EXPECT_EQ(static_cast<float>(Column("Tma").toDouble()), 4.7853f);
  EXPECT_EQ(static_cast<float>(Column("IG").toDouble()), r.IG());
  EXPECT_EQ(static_cast<float>(Column("IGS").toDouble()), r.IGS());
  EXPECT_EQ(Column("nd").toDouble(), 1.0);
  EXPECT_EQ(Column("ng").toDouble(), 1.0);
  EXPECT_EQ(Column("OptIGS").toInt(), 1);
  EXPECT_EQ(Column("OptTa").toInt(), 1);
  EXPECT_EQ(Column("TBB").toDouble(), 17.5);
  EXPECT_EQ(Column("ZoneID"), "Nord");
  // The panel writes no flag and no other table.
  const core::RowSet flags = core::SelectRows(conn_, QStringLiteral("SelectionSections"));
  // Each of these section flags must stay 0 after the panel's print.
  for (const char* flag : {"AnalyseTrafic", "AASHTO", "GelVRX", "SSR"}) EXPECT_EQ(flags.Value(0, flag).toInt(), 0);
}

TEST_F(ClimateReport, WithoutAClimateTheColumnsAreEmpty) {
  ctlClimate& panel = NewPanel();
  panel.DBPrint(conn_);
  for (const char* text : {"NomStation", "FichierCLM", "NomHiver", "ZoneID"}) {
    EXPECT_EQ(Column(text).toString(), "") << text;
    // Without a climate, text columns hold empty strings, not nulls, while the number columns
    // below are null.
    EXPECT_FALSE(IsNull(Column(text))) << text;
  }
  for (const char* number : {"Latitude", "Longitude", "Elevation", "Period", "DefaultPeriod", "IGN", "IGsigma", "Tma",
                             "IG", "IGS", "nd", "ng", "OptIGS", "OptTa", "TBB"})
    EXPECT_TRUE(Column(number).isNull()) << number;
}

TEST_F(ClimateReport, PrintedReport) {
  // The Canadian French locale makes the report write "20,5" and "46,80°".
  QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
  ctlClimate& panel = NewPanel();
  panel.setFileAdress(Station("Québec.clm"));
  panel.DBPrint(conn_);
  // The connection is closed before the renderer reads the database through its own path.
  core::CloseDatabase(conn_);
  const QString pdf = QStringLiteral(ROULIERE_BINARY_DIR "/screens/rapport-climat-panneau.pdf");
  QDir().mkpath(QStringLiteral(ROULIERE_BINARY_DIR "/screens"));
  const report::ReportContent content =
      report::RenderReportFile(QStringLiteral(ROULIERE_SOURCE_DIR "/data/Rpt/RapportRouliere.html"),
                               report::ReportDatabasePath(), report::ReportFolder(), QStringLiteral("Climat"));
  EXPECT_GE(report::ExportReportPdf(content, pdf), 1);
  const QString text = test_report::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  // The report prints IG without decimals, so the expected text is rounded with nearbyint.
  const QString ig = QString::number(std::nearbyint(panel.CLMData()->IG()));
  for (const QString& expected : {QStringLiteral("Station météorologique : Québec"),
                                  QStringLiteral("Indice de gel normal (IGN) : 1153 °C·jours"),
                                  QStringLiteral("Indice de gel de conception (IG) : ") + ig + QStringLiteral(" °C·jours"),
                                  QStringLiteral("Température du béton bitumineux (TBB) : 20,5 °C"),
                                  QStringLiteral("Latitude, longitude : 46,80° N, 71,40° O"),
                                  QStringLiteral("Altitude : 74 m")}) {
    // pdftotext's -layout pads with spaces; simplified() collapses them so labels and values
    // compare as one line.
    EXPECT_TRUE(text.simplified().contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  }
}

TEST_F(ClimateReport, AStationWithoutElevationLeavesTheAltitudeBlank) {
  QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
  ctlClimate& panel = NewPanel();
  panel.setFileAdress(Station("Mont-Louis.clm"));
  // This station's elevation is 0, which the report must treat as not given.
  ASSERT_EQ(panel.CLMData()->Elevation(), 0.0f);
  panel.DBPrint(conn_);
  core::CloseDatabase(conn_);
  const report::ReportContent content =
      report::RenderReportFile(QStringLiteral(ROULIERE_SOURCE_DIR "/data/Rpt/RapportRouliere.html"),
                               report::ReportDatabasePath(), report::ReportFolder(), QStringLiteral("Climat"));
  const QString pdf = dir_.filePath(QStringLiteral("sans-altitude.pdf"));
  EXPECT_GE(report::ExportReportPdf(content, pdf), 1);
  const QString text =
      test_report::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).simplified();
  // The Altitude label followed directly by the next label shows that no value is printed for it.
  EXPECT_TRUE(text.contains(QStringLiteral("Altitude : Températures de l'air :"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Altitude : 0"))) << text.toStdString();
}

}  // namespace
