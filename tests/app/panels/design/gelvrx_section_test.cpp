// The frost-protection panel's section "Gel1994" of the project file and its report: the
// elements written, what is read back and what is refused, the report row, its text and
// the chart picture, and the report laid out as a PDF.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDomElement>
#include <QImage>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/report/report_fixture.h"
#include "base/rounding.h"
#include "core/storage/globals.h"
#include "core/model/typed_values.h"
#include "core/storage/xml_ordered.h"
#include "gelvrx_fixture.h"
#include "report/report_database.h"
#include "report/report_renderer.h"
#include "support/case_names.h"
#include "support/screens.h"

namespace {

using gelvrx_test::PanelFixture;

// The French (Canada) locale that the report-text tests make the default, so decimals print with a
// comma, as in "0,85" and "0,95" in the expected equations.
const QLocale kFrench(QLocale::French, QLocale::Canada);

// Builds on PanelFixture. Each test gets a shown, exposed panel and fresh temporary user-data and
// program folders. TearDown clears both folder settings again.
class GelSection : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    // The panel is shown and exposed before any test runs, so mouse events such as the chkFP click
    // go to a visible widget.
    panel_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_.get()));
    // Both temporary folders must exist before they become the global folders.
    // ReportRowFlagAndPicture later checks that the program folder is still empty.
    ASSERT_TRUE(userDir_.isValid() && programDir_.isValid());
    setUserDataFolder(userDir_.path());
    setProgramFolder(programDir_.path());
  }
  void TearDown() override {
    // Empty paths undo the folders set in SetUp before the base fixture tears down, so no later
    // test sees the removed temporary folders.
    setUserDataFolder(QString());
    setProgramFolder(QString());
    PanelFixture::TearDown();
  }

  // A structure of 900 mm over a soil of factor 1 at IGN 1000.
  void Standard(std::optional<float> fr = 1.0f, std::optional<float> ign = 1000.0f) {
    // The thickness is 50 + 850 = 900 mm above the 1000 mm soil, which is the last layer. Passing
    // std::nullopt for fr or ign leaves that value unset, as
    // EmptyValuesAreEmptyElementsAndReadBackEmpty does for both.
    Activate(fr, ign, {{"ESG-14", 50}, {"MG-112", 850}, {"SOL-ML", 1000}});
  }

  // The section as the project file holds it: written, then read back from its bytes.
  static QDomDocument ThroughFile(const QDomDocument& doc) {
    // Serializes and re-parses the document, so the test reads what the saved bytes hold rather
    // than the in-memory DOM. A parse failure is an EXPECT, so the test goes on with whatever
    // document was parsed.
    QDomDocument read;
    QString error;
    EXPECT_TRUE(XmlParse(XmlSerialize(doc), &read, &error)) << error.toStdString();
    return read;
  }
  static QDomElement Child(const QDomDocument& doc, const char* name) {
    // Looks only at direct children of the root element; a name that is not there gives a null
    // element.
    return doc.documentElement().firstChildElement(QString::fromLatin1(name));
  }
  // Removes every child node, then adds a text node only for non-empty text. So "" leaves a
  // present but empty element, the form the panel itself writes for an unset value (<FR/>).
  static void SetText(QDomDocument& doc, const char* name, const QString& text) {
    QDomElement e = Child(doc, name);
    while (!e.firstChild().isNull()) e.removeChild(e.firstChild());
    if (!text.isEmpty()) e.appendChild(doc.createTextNode(text));
  }

  // The report database with its header rows, as the print command prepares it.
  core::Connection ReportDatabase() {
    // Each call opens the report database and writes a default ReportHeader; Column and RowCount
    // then read through the connection returned.
    core::Connection conn = report::OpenReportDatabase();
    report::ReportWriteHeader(conn, report::ReportHeader{});
    return conn;
  }
  // Reads the whole table and takes one column of one row, the first by default.
  static QVariant Column(const core::Connection& conn, const char* table, const char* column, int row = 0) {
    const core::RowSet rows = core::SelectRows(conn, QString::fromLatin1(table));
    return rows.Value(row, QString::fromLatin1(column));
  }
  // Counts a table's rows. The report tests use it to see that a second print replaces the row and
  // that an incomplete or deactivated print leaves none.
  static int RowCount(const core::Connection& conn, const char* table) {
    return core::SelectRows(conn, QString::fromLatin1(table)).RowCount();
  }

  // Fresh empty folders for each test, made the user-data and program folders in SetUp.
  QTemporaryDir userDir_;
  QTemporaryDir programDir_;
};

// ---- Project file --------------------------------------------------------------------------

TEST_F(GelSection, FifteenElementsInOrder) {
  // FR 0.95 and a SOL-SM soil in row 3 make FR and FS differ from 1, so the test can see which
  // factor lands in which element: "0.95" in FR and "0.7" in FS.
  Standard(0.95f);
  panel_->LayerAdd(3, Material("SOL-SM"), LayerValues{1000});
  const std::optional<QDomDocument> doc = panel_->XMLSave();
  ASSERT_TRUE(doc.has_value());
  // A single root node with no attributes: the section is the Gel1994 element alone, and all its
  // data sit in child elements.
  ASSERT_EQ(doc->childNodes().count(), 1);
  const QDomElement section = doc->documentElement();
  EXPECT_EQ(section.tagName(), "Gel1994");
  EXPECT_EQ(section.attributes().count(), 0);

  const Frimaz::GelVRX& g = *panel_->GelVRXObject();
  // An engine built from the same factors and layers supplies HBase and HRequise. Their expected
  // text then comes through ValueToText rather than as literals.
  const auto engine = Engine(0.95, 1000.0, {{50, 0}, {850, 0}, {1000, 0.7f}});
  // The comparison is on the whole vector, so a reordered, extra or absent element fails. HTotale
  // is "900", the two layers above the soil. HTransition "2" is the depth in metres that the
  // report text prints as 2000 mm.
  const std::vector<std::pair<QString, QString>> expected = {
      {"FR", "0.95"},
      {"FS", "0.7"},
      {"FP", "0.85"},
      {"ConfirmFP", "False"},
      {"SolHomogene", "True"},
      {"ILfaible", "True"},
      {"FSExistsOverSoil", "False"},
      {"OptIG", "0"},
      {"IGN", "1000"},
      {"NbLayers", "3"},
      {"HBase", ValueToText(engine->HBase())},
      {"HTransition", "2"},
      {"HRequise", ValueToText(engine->HRequise())},
      {"HTotale", "900"},
      {"HTotaleValide", "True"},
  };
  std::vector<std::pair<QString, QString>> written;
  // Only element children are walked, so text or comment nodes between them do not count among the
  // fifteen.
  for (QDomElement e = section.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
    written.emplace_back(e.tagName(), e.text());
  EXPECT_EQ(written, expected);
  // The panel's own object agrees with the separate engine, not only its written text.
  EXPECT_EQ(g.HRequise(), engine->HRequise());
}

TEST_F(GelSection, EmptyValuesAreEmptyElementsAndReadBackEmpty) {
  // No objectives, no climate.
  Standard(std::nullopt, std::nullopt);
  const std::optional<QDomDocument> doc = panel_->XMLSave();
  ASSERT_TRUE(doc.has_value());
  // The check is on the serialized bytes, where an unset value must appear as a self-closed
  // element rather than be dropped.
  const QString bytes = QString::fromUtf8(XmlSerialize(*doc));
  EXPECT_TRUE(bytes.contains("<FR/>")) << bytes.toStdString();
  EXPECT_TRUE(bytes.contains("<IGN/>")) << bytes.toStdString();

  // Opened again, the project still has neither.
  ctlGelVRXui reader;
  // A second panel stands for a freshly opened project. It is activated and given two layers but
  // no FR or IGN, so whatever it ends up with comes from the file.
  reader.setActivated(true);
  reader.LayerAdd(1, Material("ESG-14"), LayerValues{50});
  reader.LayerAdd(2, Material("SOL-ML"), LayerValues{1000});
  // The load succeeds with empty FR and IGN. The gap shows in Message instead, one "   -" line per
  // value, joined by \r\n.
  ASSERT_TRUE(reader.XMLLoad(ThroughFile(*doc), "1.0"));
  EXPECT_EQ(reader.FR(), std::nullopt);
  EXPECT_EQ(reader.IGN(), std::nullopt);
  EXPECT_EQ(reader.Message(),
            "Données manquantes:\r\n   -Type de route et classe de trafic. (Facteur FR)\r\n"
            "   -Station météo. (Indice de gel normal)");
}

TEST_F(GelSection, RoundTripRestoresTheChoicesAndTheResults) {
  Standard();
  panel_->setFocused(true);
  // Option 1 of optIG and the favourable-conditions box are both changed away from their defaults,
  // so the round trip has to carry each of them back.
  panel_->optIG[1]->setChecked(true);
  // The click lands 8 px from the left at mid-height, on the check box's indicator, so chkFP is
  // toggled through a mouse event and the panel turns dirty.
  QTest::mouseClick(panel_->chkFP, Qt::LeftButton, {}, QPoint(8, panel_->chkFP->height() / 2));
  ASSERT_TRUE(panel_->chkFP->isChecked());
  ASSERT_TRUE(panel_->IsDirty());
  const std::optional<QDomDocument> doc = panel_->XMLSave();
  ASSERT_TRUE(doc.has_value());
  // Saving clears the dirty flag.
  EXPECT_FALSE(panel_->IsDirty());
  const Frimaz::GelVRX& saved = *panel_->GelVRXObject();

  // The editor activates the module, pushes the project's FR, IGN and layers, then reads
  // the section; not in view, the panel still calculates.
  ctlGelVRXui reader;
  // The reader receives the same FR, IGN and layers as the saved panel before XMLLoad. The file's
  // FR, FS and IGN must match what the editor pushes, as RefusedSection shows.
  reader.setActivated(true);
  reader.setFR(1.0f);
  reader.setIGN(1000.0f);
  reader.LayerAdd(1, Material("ESG-14"), LayerValues{50});
  reader.LayerAdd(2, Material("MG-112"), LayerValues{850});
  reader.LayerAdd(3, Material("SOL-ML"), LayerValues{1000});
  ASSERT_TRUE(reader.XMLLoad(ThroughFile(*doc), "1.0"));
  const Frimaz::GelVRX& read = *reader.GelVRXObject();
  // Each value is compared with the saved object rather than with a literal, so the read must
  // restore the stored calculation exactly.
  EXPECT_EQ(read.FR(), saved.FR());
  EXPECT_EQ(read.FS(), saved.FS());
  EXPECT_EQ(read.FP(), saved.FP());
  EXPECT_EQ(read.IGN(), saved.IGN());
  EXPECT_EQ(read.OptIG(), 1);
  EXPECT_TRUE(read.chkFP());
  EXPECT_TRUE(read.SolHomogene());
  EXPECT_EQ(read.HBase(), saved.HBase());
  EXPECT_EQ(read.HRequise(), saved.HRequise());
  EXPECT_EQ(read.HTotale(), saved.HTotale());
  EXPECT_EQ(read.HTransit(), saved.HTransit());
  // The widgets must show the restored choices too, with HR displaying the same text and HT the
  // same verdict colour.
  EXPECT_TRUE(reader.chkFP->isChecked());
  EXPECT_TRUE(reader.optIG[1]->isChecked());
  EXPECT_EQ(Shown(reader.nmbHR), Shown(panel_->nmbHR));
  EXPECT_EQ(reader.nmbHT->BackColor(), panel_->nmbHT->BackColor());
  EXPECT_FALSE(reader.IsDirty());
}

// One freezing-index case: the climate's index pushed to the panel, the text placed in the IGN
// element, and whether XMLLoad accepts it.
struct IndexCase {
  float climate;      ///< the climate's index, which the editor pushes
  const char* text;   ///< the file's copy of it
  bool read;
};

// Runs the GelSection fixture once per IndexCase.
class FreezingIndexRead : public GelSection, public ::testing::WithParamInterface<IndexCase> {};

// The index is the climate's: the file's copy is the climate's to its decimals, or as a
// whole number (rounded half to even, as a project reopened and saved again may keep it),
// and the method computes on the climate's own; one that is not the climate's is refused,
// naming it: the chart would give the thicknesses of another climate than the one the
// project shows.
TEST_P(FreezingIndexRead, IsTheClimatesToItsDecimals) {
  Standard(1.0f, GetParam().climate);
  QDomDocument doc = *panel_->XMLSave();
  // Only IGN is changed, so the outcome depends on the IGN text alone.
  SetText(doc, "IGN", QString::fromLatin1(GetParam().text));
  messages_.clear();
  // Accepted or refused, the panel keeps the climate's own index. For climate 1153.3 and text
  // "1153", IGN() is still 1153.3.
  EXPECT_EQ(panel_->XMLLoad(doc, "1.0"), GetParam().read);
  EXPECT_EQ(panel_->IGN(), static_cast<double>(GetParam().climate));
  // Accepted cases end here. A refusal must produce exactly one message that quotes the text
  // between « » and names the project's climate.
  if (GetParam().read) return;
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("IGN = « %1 »").arg(QLatin1String(GetParam().text))))
      << messages_[0].text.toStdString();
  EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("le climat du projet"))) << messages_[0].text.toStdString();
}

// Rounding is half to even, so 12.5 may be written "12" and 13.5 "14". 1153.3 accepts "1153" but
// refuses "1154", which is not its rounding, as well as "2000" and "1e30".
INSTANTIATE_TEST_SUITE_P(Texts, FreezingIndexRead,
                         ::testing::Values(IndexCase{12.5f, "12.5", true}, IndexCase{1000.4f, "1000.4", true},
                                           IndexCase{1153.3f, "1153.3", true}, IndexCase{1153.0f, "1153", true},
                                           IndexCase{1153.3f, "1153", true}, IndexCase{12.5f, "12", true},
                                           IndexCase{13.5f, "14", true}, IndexCase{1153.3f, "1154", false},
                                           IndexCase{1153.3f, "2000", false}, IndexCase{1153.3f, "1e30", false}),
    [](const ::testing::TestParamInfo<IndexCase>& info) {
      // Multiplying by ten before truncating keeps one decimal in the name, so 12.5 gives
      // "Climate_125" and stays apart from the 13.5 case; the text then tells apart cases with the
      // same climate.
      return test_support::CaseName("Climate_" + std::to_string(static_cast<int>(info.param.climate * 10)) + "_Text_" +
                                    info.param.text);
    });

// One refused section: the test's name, the element to alter, and its new text.
struct RefusedCase {
  const char* name;
  const char* element;  // the element changed, or removed when `text` is null
  const char* text;
};

// Runs the GelSection fixture once per RefusedCase.
class RefusedSection : public GelSection, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSection, ReadFails) {
  Standard();
  QDomDocument doc = *panel_->XMLSave();
  // The file's FP is read before the others: a later refusal leaves it out too.
  const bool onFactor = std::string(GetParam().element) == "FP";
  // Every case except FP's own also sets FP to 0.5. The later check that FP is still 0.85 then
  // shows that the refused load kept none of the file's values.
  if (!onFactor) SetText(doc, "FP", "0.5");
  // A null text removes the element outright, while "" leaves it present but empty.
  if (GetParam().text) {
    SetText(doc, GetParam().element, QString::fromUtf8(GetParam().text));
  } else {
    QDomElement root = doc.documentElement();
    root.removeChild(Child(doc, GetParam().element));
  }
  messages_.clear();
  EXPECT_FALSE(panel_->XMLLoad(doc, "1.0"));
  // After a refusal the panel keeps FP 0.85, FR 1 and IGN 1000, compared as the floats they were
  // set from, widened to double.
  EXPECT_EQ(panel_->GelVRXObject()->FP(), static_cast<double>(0.85f));
  EXPECT_EQ(panel_->FR(), 1.0);
  EXPECT_EQ(panel_->IGN(), 1000.0);
  // One box: the section first, then its own reason, which names the value refused.
  ASSERT_EQ(messages_.size(), 1u);
  // The first line names the section and the last line must name the altered element.
  const QStringList lines = messages_[0].text.split(u'\n');
  EXPECT_EQ(lines.front(), QStringLiteral("La section « Gel1994 » du projet n'a pu être lue."));
  EXPECT_TRUE(lines.back().contains(QString::fromLatin1(GetParam().element))) << messages_[0].text.toStdString();
  // The method's own refusal in French, not in the words of its library.
  EXPECT_FALSE(messages_[0].text.contains(QStringLiteral("Invalid"))) << messages_[0].text.toStdString();
}

// Refused values: FR that is negative or not a number, and FP above one or below zero. Also IGN
// that is zero, negative or not a number, OptIG 2, empty or absent, a yes/no that is not one, and
// an absent FR. Valid numbers unlike what the editor pushed are refused as well. An empty FR is
// refused here, where 1 was pushed, but was read back when none was.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusedSection,
    ::testing::Values(RefusedCase{"FactorBelowZero", "FR", "-1"}, RefusedCase{"FactorNotANumber", "FR", "abc"},
                      RefusedCase{"ProtectionAboveOne", "FP", "1.5"}, RefusedCase{"NoFreezing", "IGN", "0"},
                      RefusedCase{"FreezingBelowZero", "IGN", "-12.5"},
                      RefusedCase{"FreezingNotANumber", "IGN", "beaucoup"},
                      RefusedCase{"SelectorTwo", "OptIG", "2"}, RefusedCase{"NotABoolean", "SolHomogene", "peut-être"},
                      RefusedCase{"MissingSelector", "OptIG", nullptr},
                      // A yes/no is never written empty.
                      RefusedCase{"EmptyBoolean", "ConfirmFP", ""}, RefusedCase{"EmptySelector", "OptIG", ""},
                      RefusedCase{"MissingFactor", "FR", nullptr},
                      // FR, FS and IGN copy the objectives', the soil's and the climate's.
                      RefusedCase{"FactorOfOtherObjectives", "FR", "0.8"}, RefusedCase{"EmptyFactor", "FR", ""},
                      RefusedCase{"FactorOfAnotherSoil", "FS", "2"}, RefusedCase{"FreezingOfAnotherClimate", "IGN", "2000"},
                      RefusedCase{"ProtectionBelowZero", "FP", "-0.01"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// A soil the method leaves out: the soil factor is the last layer's the method takes, and
// a file giving the soil's own is refused, naming the soil left out.
TEST_F(GelSection, ASoilLeftOutIsNamedWhenTheFileGivesItsFactor) {
  Standard();
  const QDomDocument doc = *panel_->XMLSave();
  ctlGelVRXui reader;
  reader.setActivated(true);
  reader.setFR(1.0f);
  reader.setIGN(1000.0f);
  reader.LayerAdd(1, Material("ESG-14"), LayerValues{50});
  reader.LayerAdd(2, Material("MG-112"), LayerValues{850});
  // The soil record given here makes the method leave SOL-ML out, so MG-112 becomes the last layer
  // the method takes. The file's FS "1", saved while SOL-ML counted, then no longer matches.
  reader.LayerAdd(3, gelvrx_test::Record("SOL-ML", -1, 1.0, 0.5), LayerValues{1000});
  messages_.clear();
  EXPECT_FALSE(reader.XMLLoad(doc, "1.0"));
  ASSERT_EQ(messages_.size(), 1u);
  // The single message quotes the file's FS, names the layer the factor now comes from, and names
  // the soil left out.
  for (const char* part : {"FS = « 1 »", "(matériau « MG-112 »)", "le sol de la structure (matériau « SOL-ML ») étant "
                                                                   "laissé hors de la méthode"})
    EXPECT_TRUE(messages_[0].text.contains(QString::fromUtf8(part))) << messages_[0].text.toStdString();
}

TEST_F(GelSection, OtherVersionsAndSectionsAreNotRead) {
  Standard();
  QDomDocument doc = *panel_->XMLSave();
  // FP is changed to 0.6 so that a read becomes visible. Version "1.1" is refused and FP stays
  // 0.85; version "1.0" is read and FP becomes 0.6.
  SetText(doc, "FP", "0.6");
  EXPECT_FALSE(panel_->XMLLoad(doc, "1.1"));
  EXPECT_EQ(panel_->GelVRXObject()->FP(), static_cast<double>(0.85f)) << "nothing read";
  EXPECT_TRUE(panel_->XMLLoad(doc, "1.0"));
  EXPECT_EQ(panel_->GelVRXObject()->FP(), static_cast<double>(0.6f));

  // A root element of another name is refused even at version "1.0".
  QDomDocument other;
  other.appendChild(other.createElement("Gel2005"));
  EXPECT_FALSE(panel_->XMLLoad(other, "1.0"));
  // Once deactivated, the panel refuses even the section it has just read.
  panel_->setActivated(false);
  EXPECT_FALSE(panel_->XMLLoad(doc, "1.0"));
}

TEST_F(GelSection, ProtectionFactorMissingFromTheFile) {
  Standard();
  QDomDocument doc = *panel_->XMLSave();
  // Unlike FR, FS and IGN, an empty FP loads. The object's FP becomes unset and the panel shows
  // its missing-data message in a visible txtMessage.
  SetText(doc, "FP", "");
  ASSERT_TRUE(panel_->XMLLoad(doc, "1.0"));
  EXPECT_EQ(panel_->GelVRXObject()->FP(), std::nullopt);
  EXPECT_EQ(panel_->Message(), "Données manquantes:\r\n   -Conditions favorables. (Facteur FP)");
  EXPECT_FALSE(panel_->txtMessage->isHidden());
}

// ---- Report --------------------------------------------------------------------------------

TEST_F(GelSection, ReportRowFlagAndPicture) {
  Standard(0.95f);
  // A known clipboard text, checked again after the prints, shows that drawing the picture leaves
  // the user's clipboard as it was.
  QApplication::clipboard()->setText("texte de l'utilisateur");
  core::Connection conn = ReportDatabase();
  panel_->DBPrint(conn);
  panel_->DBPrint(conn);  // a second print replaces the row

  const Frimaz::GelVRX& g = *panel_->GelVRXObject();
  // Two prints still leave one row.
  ASSERT_EQ(RowCount(conn, "GelVRXSynthese"), 1);
  const auto value = [&](const char* column) { return Column(conn, "GelVRXSynthese", column); };
  // Factors are compared as the panel's floats widened to double, since 0.95f is not exactly 0.95.
  EXPECT_EQ(value("FR").toDouble(), static_cast<double>(0.95f));
  EXPECT_EQ(value("FS").toDouble(), 1.0);
  EXPECT_EQ(value("FP").toDouble(), static_cast<double>(0.85f));
  EXPECT_EQ(value("HB").toDouble(), static_cast<double>(g.HBase()));
  EXPECT_EQ(value("HR").toDouble(), static_cast<double>(g.HRequise()));
  EXPECT_EQ(value("HPTransition").toDouble(), 2.0);
  EXPECT_EQ(value("HT").toDouble(), 900.0);
  // Yes/no columns hold -1 for true and 0 for false. Valide is -1 because 900 mm meets HR, and
  // chkFP is 0 because FP is not applied.
  EXPECT_EQ(value("Valide").toInt(), -1);
  // OptIG 0 is stored as the text "NORMAL".
  EXPECT_EQ(value("optIG").toString(), "NORMAL");
  EXPECT_EQ(value("IGN").toDouble(), 1000.0);
  EXPECT_EQ(value("RapportMSG").toString(), panel_->RapportMSG());
  EXPECT_EQ(value("chkFP").toInt(), 0);
  EXPECT_EQ(value("FSExistsOverSoil").toInt(), 0);
  EXPECT_EQ(value("ILfaible").toInt(), -1);
  EXPECT_EQ(value("SolHomogene").toInt(), -1);
  // The section flag is -1 while the module is active.
  EXPECT_EQ(Column(conn, "SelectionSections", "GelVRX").toInt(), -1);

  // The picture goes to the report folder, drawn, without the clipboard, and nothing is
  // written beside the program.
  QImage picture(report::ReportPicturePath("Gel1994"));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(480, 330));
  // Sampling every third pixel in both directions, more than ten samples must be pure red.
  int coloured = 0;
  for (int y = 0; y < picture.height(); y += 3)
    for (int x = 0; x < picture.width(); x += 3)
      if (QColor(picture.pixel(x, y)) == QColor(Qt::red)) ++coloured;
  EXPECT_GT(coloured, 10) << "the required curve is drawn";
  EXPECT_EQ(QApplication::clipboard()->text(), "texte de l'utilisateur");
  EXPECT_TRUE(QDir(programDir_.path()).isEmpty());
  // A copy goes to the screens folder for viewing; whether the save succeeds is not checked.
  picture.save(test_support::ScreensFolder() + "/gel1994-rapport.png");
}

TEST_F(GelSection, ReportWithoutAClimateOrWithoutTheModule) {
  // Without an index, DBPrint writes no row but still sets the section flag and writes the
  // picture.
  Standard(1.0f, std::nullopt);
  core::Connection conn = ReportDatabase();
  panel_->DBPrint(conn);
  EXPECT_EQ(RowCount(conn, "GelVRXSynthese"), 0);
  EXPECT_EQ(Column(conn, "SelectionSections", "GelVRX").toInt(), -1);
  EXPECT_TRUE(QFileInfo::exists(report::ReportPicturePath("Gel1994")));

  panel_->setIGN(1000.0f);
  panel_->DBPrint(conn);
  EXPECT_EQ(RowCount(conn, "GelVRXSynthese"), 1);
  // The picture is deleted first, so its absence afterwards shows that the deactivated print wrote
  // none.
  ASSERT_TRUE(QFile::remove(report::ReportPicturePath("Gel1994")));
  // Deactivated, the print removes the earlier row, writes 0 as the flag and draws no picture.
  panel_->setActivated(false);
  panel_->DBPrint(conn);
  EXPECT_EQ(RowCount(conn, "GelVRXSynthese"), 0);
  EXPECT_EQ(Column(conn, "SelectionSections", "GelVRX").toInt(), 0);
  EXPECT_FALSE(QFileInfo::exists(report::ReportPicturePath("Gel1994")));
}

// ---- Report text ---------------------------------------------------------------------------

const QString kAdvice =
    "\r\n\r\nAttention aux différentiels de gélivité, appliquer les transitions au besoin.\r\n"
    "Il est recommandé de vérifier les soulèvements au gel.";

// A report-text case: its name, a change applied to the standard panel, and the whole expected
// RapportMSG.
struct TextCase {
  const char* name;
  std::function<void(ctlGelVRXui&)> setup;
  QString text;
};

class ReportText : public GelSection, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ReportText, Branch) {
  QLocale::setDefault(kFrench);
  Standard();
  // The case's change runs before one explicit Calculate, so RapportMSG reflects it.
  GetParam().setup(*panel_);
  panel_->Calculate();
  EXPECT_EQ(panel_->RapportMSG().toStdString(), GetParam().text.toStdString());
}

// With FR and FS of 1, HR = 858. With FP applied, 858 × 0.85 = 729.3, printed 729. The advice
// follows "[ ok ]" only while HT lies above the 2000 mm transition depth, so at 2100 mm it is
// gone. setH(2, 650) gives 50 + 650 = 700 < 858, so the verdict is INSUFFISANTE. A varying soil
// drops the equation, and IGN 599 lies below the chart's 600 bound.
INSTANTIATE_TEST_SUITE_P(
    Golden, ReportText,
    ::testing::Values(
        TextCase{"SufficientButAboveTheTransitions", [](ctlGelVRXui&) {},
                 "Protection partielle (sol homogène):\r\n   HR = Hbase · Froute · Fsol · Fponderation\r\n"
                 "   HR =   858   ·   1   ·   1   ·   1   =   858 mm\r\n\r\n"
                 "Profondeur P (transitions gélif / non-gélif) = 2000 mm\r\n\r\n"
                 "Épaisseur actuelle = 900 mm  [ ok ]" +
                     kAdvice},
        TextCase{"FavourableConditionsApplied", [](ctlGelVRXui& p) { p.chkFP->setChecked(true); },
                 "Protection partielle (sol homogène):\r\n   HR = Hbase · Froute · Fsol · Fponderation\r\n"
                 "   HR =   858   ·   1   ·   1   ·   0,85   =   729 mm\r\n\r\n"
                 "Profondeur P (transitions gélif / non-gélif) = 2000 mm\r\n\r\n"
                 "Épaisseur actuelle = 900 mm  [ ok ]" +
                     kAdvice},
        TextCase{"ReferenceIndexKeepsTheEquation", [](ctlGelVRXui& p) { p.optIG[1]->setChecked(true); },
                 "Protection partielle (sol homogène):\r\n   HR = Hbase · Froute · Fsol · Fponderation\r\n"
                 "   HR =   858   ·   1   ·   1   ·   1   =   858 mm\r\n\r\n"
                 "Profondeur P (transitions gélif / non-gélif) = 2000 mm\r\n\r\n"
                 "Épaisseur actuelle = 900 mm  [ ok ]" +
                     kAdvice},
        TextCase{"ThinnerThanRequired", [](ctlGelVRXui& p) { p.setH(2, 650.0f); },
                 "Protection partielle (sol homogène):\r\n   HR = Hbase · Froute · Fsol · Fponderation\r\n"
                 "   HR =   858   ·   1   ·   1   ·   1   =   858 mm\r\n\r\n"
                 "Profondeur P (transitions gélif / non-gélif) = 2000 mm\r\n\r\n"
                 "Épaisseur actuelle = 700 mm  -- INSUFFISANTE --"},
        TextCase{"BelowTheTransitions", [](ctlGelVRXui& p) { p.setH(2, 2050.0f); },
                 "Protection partielle (sol homogène):\r\n   HR = Hbase · Froute · Fsol · Fponderation\r\n"
                 "   HR =   858   ·   1   ·   1   ·   1   =   858 mm\r\n\r\n"
                 "Profondeur P (transitions gélif / non-gélif) = 2000 mm\r\n\r\n"
                 "Épaisseur actuelle = 2100 mm  [ ok ]"},
        // A whole number of 10^15 or more has more digits than the single it is kept in: the
        // thickness prints in the exponent form (never the 64-bit integer it does not fit).
        TextCase{"ThicknessOfSixteenDigits", [](ctlGelVRXui& p) { p.setH(2, 2e15f); },
                 "Protection partielle (sol homogène):\r\n   HR = Hbase · Froute · Fsol · Fponderation\r\n"
                 "   HR =   858   ·   1   ·   1   ·   1   =   858 mm\r\n\r\n"
                 "Profondeur P (transitions gélif / non-gélif) = 2000 mm\r\n\r\n"
                 "Épaisseur actuelle = 2E+15 mm  [ ok ]"},
        TextCase{"ThicknessBeyondAWholeNumber", [](ctlGelVRXui& p) { p.setH(2, 1e19f); },
                 "Protection partielle (sol homogène):\r\n   HR = Hbase · Froute · Fsol · Fponderation\r\n"
                 "   HR =   858   ·   1   ·   1   ·   1   =   858 mm\r\n\r\n"
                 "Profondeur P (transitions gélif / non-gélif) = 2000 mm\r\n\r\n"
                 "Épaisseur actuelle = 1E+19 mm  [ ok ]"},
        TextCase{"VaryingSoil", [](ctlGelVRXui& p) { p.chkHomogene->setChecked(false); },
                 "Sol hétérogène:\r\nProfondeur P (transitions gélif / non-gélif) = 2000 mm\r\n\r\n"
                 "Épaisseur actuelle = 900 mm  -- INSUFFISANTE --"},
        TextCase{"ChartNotApplicable", [](ctlGelVRXui& p) { p.setIGN(599.0f); },
                 "\r\nCharte non applicable:\r\n   -Requiert un indice de gel entre 600 et 2400°C·jours."}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(GelSection, ReportTextFactorsAsStored) {
  QLocale::setDefault(kFrench);
  // FR 0.95 and the SOL-SM soil, with FS 0.7, replace Standard's factors of 1, so the equation
  // must print the stored factors in French form.
  Activate(0.95f, 1000.0f, {{"ESG-14", 50}, {"MG-112", 850}, {"SOL-SM", 1000}});
  ASSERT_TRUE(panel_->Calculate());
  const Frimaz::GelVRX& g = *panel_->GelVRXObject();
  // HBase and HRequise print as whole millimetres rounded half to even. The last factor stays 1
  // because FP is not applied.
  const QString line = QStringLiteral("   HR =   %1   ·   0,95   ·   0,7   ·   1   =   %2 mm")
                           .arg(base::RoundHalfEven(g.HBase()))
                           .arg(base::RoundHalfEven(g.HRequise()));
  EXPECT_TRUE(panel_->RapportMSG().contains(line)) << panel_->RapportMSG().toStdString();
}

// ---- The report as printed -----------------------------------------------------------------

TEST_F(GelSection, ReportAsPdf) {
  QLocale::setDefault(kFrench);
  // The empty temporary program folder from SetUp is replaced by the source tree's data folder for
  // the rendering.
  setProgramFolder(QStringLiteral(ROULIERE_SOURCE_DIR "/data"));
  Standard();
  panel_->setFocused(true);
  // FillReportDatabase hands its connection to the callback, which prints the section; no message
  // may be raised.
  ASSERT_TRUE(report::FillReportDatabase(report::ReportHeader{}, [&](const core::Connection& conn) {
    panel_->DBPrint(conn);
  }));
  ASSERT_TRUE(messages_.empty());
  // Renders only the Gel1994 section from the template and the filled database.
  const report::ReportContent content = report::RenderReportFile(
      report::ReportTemplatePath(), report::ReportDatabasePath(), report::ReportFolder(), "Gel1994");
  const QString pdf = test_support::ScreensFolder() + "/rapport-gel1994-panneau.pdf";
  // A positive return is taken as success.
  ASSERT_GT(report::ExportReportPdf(content, pdf), 0);

  // With -layout, pdftotext writes the page text in UTF-8 to standard output.
  const QString text = test_report::Run("pdftotext", {"-enc", "UTF-8", "-layout", pdf, "-"});
  for (const QString& shown :
       {QStringLiteral("Protection partielle contre le gel (critère 1994)"), QStringLiteral("1 000 °C·jours (normal)"),
        QStringLiteral("Épaisseur requise (HR) :"), QStringLiteral("858 mm"), QStringLiteral("Protection partielle (sol homogène):"),
        QStringLiteral("HR =   858   ·   1   ·   1   ·   1   =   858 mm"), QStringLiteral("Épaisseur actuelle = 900 mm  [ ok ]"),
        QStringLiteral("Il est recommandé de vérifier les soulèvements au gel.")})
    // The page keeps the text's blanks; the PDF's text extraction does not.
    EXPECT_TRUE(text.simplified().contains(shown.simplified())) << shown.toStdString() << "\n" << text.toStdString();
  // pdfimages -list prints two header lines and then one line per image, so three lines mean one
  // image, whose width and height must be 480 and 330.
  const QStringList images =
      test_report::Run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(images.size(), 3) << images.join('\n').toStdString();
  EXPECT_TRUE(images[2].contains(QRegularExpression("\\b480\\s+330\\b"))) << images[2].toStdString();
}

// A calculation that failed has no thickness, depth or verdict to print: their lines keep
// their label alone, never a unit without its number, and the text says why.
TEST_F(GelSection, AFailedCalculationPrintsNoUnitWithoutItsNumber) {
  QLocale::setDefault(kFrench);
  setProgramFolder(QStringLiteral(ROULIERE_SOURCE_DIR "/data"));
  Standard();
  // The total thickness of the two layers is beyond a single.
  panel_->setH(1, 2e38f);
  panel_->setH(2, 2e38f);
  ASSERT_FALSE(panel_->Calculate());
  ASSERT_TRUE(panel_->GelVRXObject()->Fault());
  // The failed panel still prints its section.
  ASSERT_TRUE(report::FillReportDatabase(report::ReportHeader{}, [&](const core::Connection& conn) {
    panel_->DBPrint(conn);
  }));
  const report::ReportContent content = report::RenderReportFile(
      report::ReportTemplatePath(), report::ReportDatabasePath(), report::ReportFolder(), "Gel1994");
  const QString pdf = test_support::ScreensFolder() + "/rapport-gel1994-erreur.pdf";
  ASSERT_GT(report::ExportReportPdf(content, pdf), 0);
  const QString text = test_report::Run("pdftotext", {"-enc", "UTF-8", "-layout", pdf, "-"});
  const QStringList lines = text.split('\n');
  for (const char* label : {"Épaisseur de base (Hbase) :", "Épaisseur requise (HR) :", "Profondeur des transitions (P) :",
                            "Épaisseur actuelle (HT) :", "Épaisseur suffisante :"}) {
    // For each label, the first line that contains it must hold the label alone after trimming,
    // with no number or unit after it.
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const QString& l) { return l.contains(QString::fromUtf8(label)); });
    ASSERT_NE(line, lines.end()) << label << "\n" << text.toStdString();
    EXPECT_EQ(line->trimmed().toStdString(), label) << text.toStdString();
  }
  // The start of the explanation must appear, compared after collapsing blanks.
  EXPECT_TRUE(text.simplified().contains(
      QStringLiteral("Le calcul de la protection contre le gel ne peut se faire : l'épaisseur totale de la structure")))
      << text.toStdString();
}

}  // namespace
