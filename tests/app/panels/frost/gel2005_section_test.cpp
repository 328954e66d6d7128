// The section "Gel2005" of the project file: what the panel writes, in its exact layout,
// and what it reads back, refuses or leaves aside.

#include <QDomDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "controls/num_box.h"
#include "core/model/typed_values.h"
#include "core/storage/xml_ordered.h"
#include "cryomod/ssr.h"
#include "ssr_fixture.h"
#include "support/case_names.h"
#include "support/c_locale_user.h"
#include "support/french_user.h"

namespace {

using ssrtest::PanelFixture;

// Tests how the panel writes its "Gel2005" section and reads it back: the exact text of a saved
// section, which measurements and run results it writes, a round trip into a second panel,
// defaults for absent options, refused sections, layers matched by position, and values brought
// within material limits. SectionTest builds the panel through PanelFixture and works on the
// panel's own output. Saved serializes XMLSave's document, Edited changes that document's root
// before a load, and Load parses text and calls XMLLoad with "1.0". Each test builds its panel and
// layers before any load. F and B give the text that the expected layer lines compare against.
QString F(float v) { return ValueToText(QVariant(v)); }
QString B(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

// The layer element as the file lays it out: every attribute, in its order.
QString LayerLine(std::int16_t k, const Cryomod::SSRLayer& l) {
  // The expected attributes in the order the file must hold them, Key first. Some getters differ
  // from their attribute names (kf from Kf(), aSPMin from ASPMin()), so each pair must be edited
  // as a pair.
  const std::pair<const char*, QString> attrs[] = {
      {"Key", QString::number(k)},      {"aSP", F(l.aSP())},
      {"aSPMin", F(l.ASPMin())},        {"aSPMax", F(l.ASPMax())},
      {"Chi", F(l.Chi())},              {"Cms", F(l.Cms())},
      {"Cvf", F(l.Cvf())},              {"Cvu", F(l.Cvu())},
      {"Dr", F(l.Dr())},                {"Eta", F(l.Eta())},
      {"FrEau", F(l.FrEau())},          {"FS", F(l.FS())},
      {"H", F(l.H())},                  {"KappaKf", F(l.KappaKf())},
      {"KappaKu", F(l.KappaKu())},      {"kf", F(l.Kf())},
      {"kfValid", B(l.KfValid())},      {"ks", F(l.ks())},
      {"ksMax", F(l.ksMax())},          {"ksMin", F(l.ksMin())},
      {"ku", F(l.Ku())},                {"kuValid", B(l.KuValid())},
      {"Lf", F(l.Lf())},                {"Lfmin", F(l.Lfmin())},
      {"Material", QString::fromStdString(l.Material())},
      {"MaterialCode", QString::number(l.MaterialCode())},
      {"MVsec", F(l.MVsec())},          {"MVsolides", F(l.MVsolides())},
      {"MVsolidesMax", F(l.MVsolidesMax())}, {"MVsolidesMin", F(l.MVsolidesMin())},
      {"n", F(l.n())},                  {"nmax", F(l.nmax())},
      {"nmin", F(l.nmin())},            {"OptKf", QString::number(l.OptKf())},
      {"OptKu", QString::number(l.OptKu())}, {"Qu", F(l.Qu())},
      {"SPo", F(l.SPo())},              {"SPoMax", F(l.SPoMax())},
      {"SPoMin", F(l.SPoMin())},        {"Sr", F(l.Sr())},
      {"SrCritical", F(l.SrCritical())}, {"SrValid", B(l.SrValid())},
      {"Ss", F(l.Ss())},                {"SsMax", F(l.SsMax())},
      {"SsMin", F(l.SsMin())},          {"Temperature", F(l.Temperature())},
      {"Tf", F(l.Tf())},                {"Vbe", F(l.Vbe())},
      {"VbeMax", F(l.VbeMax())},        {"VbeMin", F(l.VbeMin())},
      {"Wu", F(l.Wu())}};
  // Stops the table from silently losing or gaining an attribute. Any attribute added to or
  // removed from the layer line must change this count as well.
  static_assert(std::size(attrs) == 51);
  // The element is named after the key and indented four spaces under the two-space Couches
  // element, so key 2 gives "    <CH2".
  QString line = QStringLiteral("    <CH%1").arg(k);
  // Each pair adds a leading space and name="value", in table order.
  for (const auto& [name, value] : attrs) line += QStringLiteral(" %1=\"%2\"").arg(QString::fromLatin1(name), value);
  return line + QStringLiteral("/>\n");
}

// Takes the first element child of Couches whatever its tag, which is CH1 in a section the panel
// saved.
QDomElement FirstLayer(QDomElement& root) { return root.firstChildElement("Couches").firstChildElement(); }

// Adds a measurement with these attributes after the section's own.
void AddMeasure(QDomElement& root, std::initializer_list<std::pair<const char*, const char*>> attributes) {
  // Created by the root's own document so it can be appended under Mesures.
  QDomElement d = root.ownerDocument().createElement("Donnee");
  for (const auto& [name, value] : attributes) d.setAttribute(name, value);
  // Appended after any Donnee already there. In the damaged cases one empty Donnee is added first,
  // which is why their messages name measurement 2.
  root.firstChildElement("Mesures").appendChild(d);
}

class SectionTest : public PanelFixture {
 protected:
  QString Saved() {
    // EXPECT rather than ASSERT: a failed save yields an empty string, and the caller's comparison
    // then fails as well.
    const std::optional<QDomDocument> doc = panel_->XMLSave();
    EXPECT_TRUE(doc);
    return doc ? QString::fromUtf8(XmlSerialize(*doc)) : QString();
  }

  /// The panel's own section with `edit` applied to its root element.
  QDomDocument Edited(const std::function<void(QDomElement&)>& edit) {
    // Starts from what the panel saves now, so each test changes only what it edits.
    QDomDocument doc = *panel_->XMLSave();
    QDomElement root = doc.documentElement();
    edit(root);
    return doc;
  }

  /// Reads a section given as text.
  bool Load(const QString& text) {
    QDomDocument doc;
    QString error;
    // A parse error is reported, but XMLLoad is still called with whatever document resulted.
    EXPECT_TRUE(XmlParse(text.toUtf8(), &doc, &error)) << error.toStdString();
    // "1.0" is the only version string AnotherVersionIsNotRead shows being accepted.
    return panel_->XMLLoad(doc, QStringLiteral("1.0"));
  }

  /// Two layers, no climate: a section without results.
  void TwoLayers() {
    // Layer rows 1 and 8 become file keys 1 and 2, since the section numbers its layers in order
    // (NbLayers 2, CH1, CH2).
    MakePanel();
    // The 0.04 set here is what a damaged load must leave in place.
    panel_->sethadmis(0.04);
    AddLayer(1, "MG-20", 250);
    AddLayer(8, "SOL-SM", 1000);
  }
};

TEST_F(SectionTest, ASectionWithoutResultsOrMeasurementsIsLaidOutExactly) {
  TwoLayers();
  const QString text = Saved();
  // Read after the save, so the expected layer lines use the same values the file was written
  // from.
  const Cryomod::SSR& s = *panel_->Simulation();
  // Fixes every option's default text and the element order. Without a climate the results are
  // written as 0 and Tma, IGS, Simulation and Mesures are empty.
  const QString expected = QStringLiteral(
                               "<?xml version=\"1.0\"?>\n"
                               "<Gel2005>\n"
                               "  <DefaultFrozenSoilsTemp>-3</DefaultFrozenSoilsTemp>\n"
                               "  <FilterTp>0</FilterTp>\n"
                               "  <optGradTplus>2</optGradTplus>\n"
                               "  <AutoGradTplusInitial>True</AutoGradTplusInitial>\n"
                               "  <GradTplusInitial>3.15</GradTplusInitial>\n"
                               "  <GradTplusOptFlowConst>3</GradTplusOptFlowConst>\n"
                               "  <UseHeatCapacity>False</UseHeatCapacity>\n"
                               "  <UseHeaveInZeff>True</UseHeaveInZeff>\n"
                               "  <UseDifusivity>False</UseDifusivity>\n"
                               "  <UseIteration>True</UseIteration>\n"
                               "  <hadmis>0.04</hadmis>\n"
                               "  <HTotale>250</HTotale>\n"
                               "  <NbLayers>2</NbLayers>\n"
                               "  <Couches>\n") +
                           LayerLine(1, s.Layer(1)) + LayerLine(2, s.Layer(2)) +
                           QStringLiteral(
                               "  </Couches>\n"
                               "  <Tma/>\n"
                               "  <IGS/>\n"
                               "  <FrostPenetration>0</FrostPenetration>\n"
                               "  <FrostHeave>0</FrostHeave>\n"
                               "  <ThawSettlement>0</ThawSettlement>\n"
                               "  <Simulation/>\n"
                               "  <Mesures/>\n"
                               "</Gel2005>\n");
  // Compared as std::string so a failure prints both texts.
  EXPECT_EQ(text.toStdString(), expected.toStdString());
}

TEST_F(SectionTest, MeasurementsAreWrittenCellByCellAndBlankRowsLeftOut) {
  TwoLayers();
  // Five rows: a full one, one with only Gel, one whose Date and Gel are empty, one with no
  // attributes, and one with only a date.
  ASSERT_TRUE(Load(QString(Saved()).replace(
      "<Mesures/>",
      "<Mesures><Donnee Date=\"2006-01-15\" Gel=\"0.8\" Soulevement=\"0.02\"/><Donnee Gel=\"1.1\"/>"
      "<Donnee Date=\"\" Gel=\"\" Soulevement=\"0.015\"/><Donnee/><Donnee Date=\"2006-03-01\"/></Mesures>")));
  // The blank row is kept in the table even though the save leaves it out.
  ASSERT_EQ(panel_->Measures().size(), 5u);
  const QString text = Saved();
  // Mesures is the last element, so the rest of the text runs from it to the closing root tag.
  const qsizetype from = text.indexOf("  <Mesures>");
  ASSERT_GE(from, 0);
  // The row with no cells is dropped, and the empty Date and Gel of the third row are not written,
  // leaving only Soulevement="0.015".
  EXPECT_EQ(text.mid(from).toStdString(),
            "  <Mesures>\n"
            "    <Donnee Date=\"2006-01-15\" Gel=\"0.8\" Soulevement=\"0.02\"/>\n"
            "    <Donnee Gel=\"1.1\"/>\n"
            "    <Donnee Soulevement=\"0.015\"/>\n"
            "    <Donnee Date=\"2006-03-01\"/>\n"
            "  </Mesures>\n"
            "</Gel2005>\n");
}

TEST_F(SectionTest, EveryOutputOfTheRunIsARecordOfTheFile) {
  MakePanel();
  WorkedProject();
  const QString text = Saved();
  QDomDocument doc;
  ASSERT_TRUE(XmlParse(text.toUtf8(), &doc, nullptr));
  const Cryomod::SSRData& data = panel_->Simulation()->SSRDataObject();
  const QDomElement simulation = doc.documentElement().firstChildElement("Simulation");
  // Guards against a run with too few outputs to make the checks meaningful.
  ASSERT_GT(data.NbOutputs(), 100);
  // Each output of the run is one Resultat record.
  EXPECT_EQ(simulation.elementsByTagName("Resultat").count(), data.NbOutputs());
  const QDomElement first = simulation.firstChildElement("Resultat");
  QStringList names = XmlAttributeNames(first);
  // The 36 fixed attributes come first, in this order.
  const QStringList fixed = {"noIn", "noOut", "CumulHrs", "dt", "dtInertiel", "Tp", "TpFiltered", "SGradTplus",
                             "Z", "h", "Couche", "Kf", "Sr", "Rfz", "Cvfz", "SigmaZ", "Zeff", "GradTmoins",
                             "TauxMoyRefroidis", "qm", "qp", "qf", "qs", "qcu", "qcf", "ThBal", "Iterations",
                             "IsAccurate", "dzo", "dzoUsed", "dtused", "dVi", "dho", "SP", "dhs", "Parcours"};
  QStringList layers;
  // One H_j per layer, numbered from 1. These are followed by a Zitf_j and ELVitf_j pair per
  // layer, numbered from 0. With three layers this gives H_1 H_2 H_3 Zitf_0 ELVitf_0 Zitf_1
  // ELVitf_1 Zitf_2 ELVitf_2.
  for (int j = 1; j <= data.NbLayers(); ++j) layers << QStringLiteral("H_%1").arg(j);
  for (int j = 0; j <= data.NbLayers() - 1; ++j) layers << QStringLiteral("Zitf_%1").arg(j) << QStringLiteral("ELVitf_%1").arg(j);
  // QStringList equality is ordered, so order as well as content is compared.
  EXPECT_EQ(names, fixed + layers);
  const QDomElement last = simulation.lastChildElement("Resultat");
  const std::int16_t n = data.NbOutputs();
  // The last record's noOut equals NbOutputs, and the data's getters are indexed by that same n.
  EXPECT_EQ(last.attribute("noOut"), QString::number(n));
  EXPECT_EQ(last.attribute("h"), ValueToText(data.H(n)));
  // SP is written multiplied by 1e6, so an SP of 0.000002 is written as 2.
  EXPECT_EQ(last.attribute("SP"), ValueToText(data.SP(n) * 1000000.0));
  EXPECT_EQ(doc.documentElement().firstChildElement("FrostHeave").text(), ValueToText(data.FrostHeave()));
  // IGs() is dereferenced and wrapped in a QVariant to get the text expected in IGS.
  EXPECT_EQ(doc.documentElement().firstChildElement("IGS").text(), ValueToText(QVariant(*data.IGs())));
}

// A material change after which the simulation cannot run: the file takes none of the
// results the former material gave, as the project opened again would have none.
TEST_F(SectionTest, ResultsOfAFormerMaterialAreNotSaved) {
  MakePanel();
  WorkedProject();
  panel_->setFocused(true);
  // Results must exist before the change, or the zeros checked below would prove nothing.
  ASSERT_GT(panel_->Simulation()->SSRDataObject().FrostPenetration(), 0.0);
  // Sets OptKf and Kf to 0 for SABLE-SF in the window's materials table. The test's own comment
  // says the simulation cannot run after this.
  core::Execute(conn_, QStringLiteral("UPDATE Materiaux%1 SET OptKf = 0, Kf = 0 WHERE Cle = 'SABLE-SF'").arg(kWindow));
  // Tells the panel about the changed material row, which is what makes it drop the former
  // results.
  panel_->UpdateLayersFromDB("SABLE-SF", "OptKf", Material("SABLE-SF"));
  QDomDocument doc;
  ASSERT_TRUE(XmlParse(Saved().toUtf8(), &doc, nullptr));
  const QDomElement root = doc.documentElement();
  // Each result element is still written, with 0.
  for (const char* result : {"FrostPenetration", "FrostHeave", "ThawSettlement"})
    EXPECT_EQ(root.firstChildElement(result).text(), "0") << result;
  EXPECT_TRUE(root.firstChildElement("Simulation").firstChildElement("Resultat").isNull());
  // CH5 is saved with the material's new kf of 0 while the former results are left out.
  EXPECT_EQ(root.firstChildElement("Couches").firstChildElement("CH5").attribute("kf"), "0");
}

TEST_F(SectionTest, SavedThenReadIntoAFreshPanelGivesTheSameProject) {
  MakePanel();
  WorkedProject();
  panel_->setFocused(true);
  Cryomod::SSR& s = *panel_->Simulation();
  s.setoptGradTplus(Cryomod::SSRGradFixed);
  s.setAutoGradTplusInitial(false);
  s.setGradTplusInitial(2.5f);
  s.setGradTplusFlowConst(4.25f);
  s.setFilterTp(0.2f);
  s.setDefaultFrozenSoilsTemp(-4.5f);
  s.setUseHeatCapacity(true);
  s.setUseHeaveInZeff(false);
  s.setUseDifusivity(true);
  s.setUseIteration(false);
  s.Layer(3).setSPo(0.6f);
  s.Layer(5).setFrEau(0.11f);
  panel_->sethadmis(0.035);
  // Loading the panel's own save plus one measurement gives the first panel a measurement to carry
  // through the round trip.
  ASSERT_TRUE(Load(QString(Saved()).replace(
      "<Mesures/>", "<Mesures><Donnee Date=\"2006-02-01\" Gel=\"1.25\" Soulevement=\"0.03\"/></Mesures>")));
  // This text is both what the second panel loads and what it must write back.
  const QString text = Saved();
  const double depth = s.SSRDataObject().FrostPenetration();
  const double heave = s.SSRDataObject().FrostHeave();
  const std::vector<MeasureRow> measures = panel_->Measures();
  // Keeps the first panel alive while panel_ takes the second one.
  std::unique_ptr<ctlSSRui> first = std::move(panel_);

  MakePanel();  // as the editor reopens it: activated, the project's layers, then the section
  panel_->SetCLMData(ssrtest::QuebecWinter());
  // The fixture's 0.04 is set first, so 0.035 can only come from the file.
  panel_->sethadmis(0.04);
  for (const ssrtest::WorkedLayer& l : ssrtest::kWorkedLayers) AddLayer(l.row, QString::fromLatin1(l.material), l.H);
  ASSERT_TRUE(Load(text));
  // A file that matches the project leaves the panel not dirty.
  EXPECT_FALSE(panel_->IsDirty());
  Cryomod::SSR& t = *panel_->Simulation();
  EXPECT_EQ(t.optGradTplus(), Cryomod::SSRGradFixed);
  EXPECT_FALSE(t.AutoGradTplusInitial());
  EXPECT_EQ(t.GradTplusInitial(), 2.5f);
  EXPECT_EQ(t.GradTplusFlowConst(), 4.25f);
  EXPECT_EQ(t.FilterTp(), 0.2f);
  EXPECT_EQ(t.DefaultFrozenSoilsTemp(), -4.5f);
  EXPECT_TRUE(t.UseHeatCapacity());
  EXPECT_FALSE(t.UseHeaveInZeff());
  EXPECT_TRUE(t.UseDifusivity());
  EXPECT_FALSE(t.UseIteration());
  EXPECT_EQ(t.Layer(3).SPo(), 0.6f);
  EXPECT_EQ(t.Layer(5).FrEau(), 0.11f);
  EXPECT_EQ(*panel_->hadmis(), 0.035);
  EXPECT_EQ(panel_->Measures(), measures);
  // Column 1 of a measurement row holds the Gel value, 1.25 here.
  EXPECT_EQ(panel_->Measures()[0][1].toDouble(), 1.25);
  EXPECT_EQ(t.SSRDataObject().FrostPenetration(), depth);
  EXPECT_EQ(t.SSRDataObject().FrostHeave(), heave);
  // Saving the loaded project again gives the same text, byte for byte.
  EXPECT_EQ(Saved(), text);
}

TEST_F(SectionTest, AbsentOptionsTakeTheirDefaultsAndAnOlderNameOfTheGradient) {
  TwoLayers();
  struct Case {
    // Each case sets the older element's text, the expected gradient, and whether GradTplusInitial
    // is kept.
    const char* older;  ///< GradTplusOptConst, or none
    bool current;       ///< GradTplusInitial kept
    float expected;
  };
  // No gradient element at all gives 3.1522. The older GradTplusOptConst with "2.8" is used when
  // GradTplusInitial is absent. A GradTplusInitial that is present (1.5) wins over the older
  // "2.8".
  for (const Case c : {Case{nullptr, false, 3.1522f}, Case{"2.8", false, 2.8f}, Case{"2.8", true, 1.5f}}) {
    // Set before Edited saves, so a kept GradTplusInitial holds 1.5.
    panel_->Simulation()->setGradTplusInitial(1.5f);
    const QDomDocument doc = Edited([&](QDomElement& root) {
      for (const char* name : {"UseIteration", "UseHeatCapacity", "UseHeaveInZeff", "UseDifusivity",
                               "AutoGradTplusInitial", "GradTplusOptFlowConst"})
        root.removeChild(root.firstChildElement(name));
      if (!c.current) root.removeChild(root.firstChildElement("GradTplusInitial"));
      if (c.older) {
        QDomElement e = root.ownerDocument().createElement("GradTplusOptConst");
        e.appendChild(root.ownerDocument().createTextNode(c.older));
        // Appended at the end of the root, after Mesures.
        root.appendChild(e);
      }
    });
    Cryomod::SSR& s = *panel_->Simulation();
    // These non-default values are set after the save, so the load itself must put the defaults
    // back. UseHeatCapacity and UseDifusivity are already false here, so their checks only confirm
    // the default.
    s.setUseIteration(false);
    s.setUseHeaveInZeff(false);
    s.setGradTplusFlowConst(7);
    ASSERT_TRUE(panel_->XMLLoad(doc, "1.0"));
    EXPECT_FLOAT_EQ(s.GradTplusInitial(), c.expected);
    EXPECT_TRUE(s.UseIteration());
    EXPECT_TRUE(s.UseHeaveInZeff());
    EXPECT_FALSE(s.UseHeatCapacity());
    EXPECT_FALSE(s.UseDifusivity());
    EXPECT_TRUE(s.AutoGradTplusInitial());
    EXPECT_FLOAT_EQ(s.GradTplusFlowConst(), 3.0f);
  }
}

TEST_F(SectionTest, AnEmptyAdmissibleHeaveMeansNone) {
  TwoLayers();
  const QDomDocument doc = Edited([](QDomElement& root) {
    QDomElement h = root.firstChildElement("hadmis");
    // Leaves an empty hadmis element. An absent hadmis element is refused instead (see the damaged
    // cases).
    h.removeChild(h.firstChild());
  });
  ASSERT_TRUE(panel_->XMLLoad(doc, "1.0"));
  EXPECT_FALSE(panel_->hadmis());
  // With no admissible heave, its box is disabled.
  EXPECT_FALSE(ssrtest::Ui(*panel_).nmbhadmis->isEnabled());
}

struct Damage {
  const char* what;
  std::function<void(QDomElement&)> edit;
  // Matched with contains against the one message shown, in French because of FrenchUser.
  const char* message;  ///< a part of the message shown
};

class DamagedSectionTest : public SectionTest, public ::testing::WithParamInterface<Damage> {
 protected:
  // The numbers of a message are the user's: a French user's here.
  test_support::FrenchUser french_;
};

TEST_P(DamagedSectionTest, IsRefusedWithAMessageAndChangesNothing) {
  TwoLayers();
  Cryomod::SSR& s = *panel_->Simulation();
  // The first four edits are valid changes that would show if anything were taken. The damage is
  // applied last, so a refused load must leave all of them out.
  const QDomDocument doc = Edited([&](QDomElement& root) {
    // Values that would change the project if any of the section were taken.
    root.firstChildElement("FilterTp").firstChild().setNodeValue("0.5");
    root.firstChildElement("hadmis").firstChild().setNodeValue("0.02");
    root.firstChildElement("Couches").firstChildElement().setAttribute("SPo", "1.5");
    // This empty Donnee makes any measurement a damage adds the second one.
    root.firstChildElement("Mesures").appendChild(root.ownerDocument().createElement("Donnee"));
    GetParam().edit(root);
  });
  // Taken after Edited, so it is the project as it stands before the load.
  const QString before = Saved();
  EXPECT_FALSE(panel_->XMLLoad(doc, "1.0")) << GetParam().what;
  // Exactly one message for each refused section.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains(QString::fromUtf8(GetParam().message)))
      << messages_[0].text.toStdString();
  // Unchanged saved text means nothing of the section was taken, not even before the damaged part.
  EXPECT_EQ(Saved(), before);
  // The FilterTp of 0.5 and hadmis of 0.02 set above were not applied.
  EXPECT_FLOAT_EQ(s.FilterTp(), 0.0f);
  EXPECT_EQ(*panel_->hadmis(), 0.04);
}


// Messages about a material or structure give numbers in the user's format ("1E+30", "-0,01"),
// while "hors des limites permises" messages quote the file's text as it stands (« -0.01 »). The
// test names come from each case's what.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedSectionTest,
    ::testing::Values(
        Damage{"no frozen-soil temperature",
               [](QDomElement& r) { r.removeChild(r.firstChildElement("DefaultFrozenSoilsTemp")); },
               "« DefaultFrozenSoilsTemp » est absent"},
        Damage{"empty filter", [](QDomElement& r) { r.firstChildElement("FilterTp").firstChild().setNodeValue(""); },
               "« FilterTp » est vide"},
        Damage{"option no number",
               [](QDomElement& r) { r.firstChildElement("optGradTplus").firstChild().setNodeValue("deux"); },
               "« optGradTplus » (« deux »)"},
        Damage{"empty boolean",
               [](QDomElement& r) {
                 // Keeps the UseIteration element but leaves it with no text.
                 QDomElement e = r.firstChildElement("UseIteration");
                 e.removeChild(e.firstChild());
               },
               "« UseIteration »"},
        Damage{"no admissible heave element", [](QDomElement& r) { r.removeChild(r.firstChildElement("hadmis")); },
               "« hadmis » est absent"},
        Damage{"no layers", [](QDomElement& r) { r.removeChild(r.firstChildElement("Couches")); },
               "« Couches » est absent"},
        Damage{"no measurements", [](QDomElement& r) { r.removeChild(r.firstChildElement("Mesures")); },
               "« Mesures » est absent"},
        Damage{"layer attribute missing", [](QDomElement& r) { FirstLayer(r).removeAttribute("Wu"); },
               "n'a pas l'attribut « Wu »"},
        Damage{"layer attribute empty", [](QDomElement& r) { FirstLayer(r).setAttribute("Cms", ""); },
               "« Cms » de la couche 1 est vide"},
        Damage{"layer attribute no number", [](QDomElement& r) { FirstLayer(r).setAttribute("ks", "x"); },
               "« ks » de la couche 1"},
        // A value the layer computes again, which the simulation refuses all the same.
        Damage{"layer value the simulation refuses", [](QDomElement& r) { FirstLayer(r).setAttribute("n", "-1e30"); },
               "l'attribut « n » de la couche 1 (CH1) n'est pas acceptée par la simulation du gel : Paramètre "
               "matériau invalide"},
        // The thickness and the dry density are the structure's, the water content one
        // that the layer's box shows (0 to 100 %): the simulation would compute another
        // structure than the one the window shows.
        Damage{"thickness of another structure", [](QDomElement& r) { FirstLayer(r).setAttribute("H", "400"); },
               "La couche 1 (CH1) donne l'épaisseur H = 400 mm, alors que la structure du projet lui donne 250 mm."},
        Damage{"thickness of 0", [](QDomElement& r) { FirstLayer(r).setAttribute("H", "0"); },
               "l'épaisseur H = 0 mm, alors que la structure du projet lui donne 250 mm."},
        Damage{"dry density of another structure", [](QDomElement& r) { FirstLayer(r).setAttribute("MVsec", "3"); },
               "la masse volumique sèche MVsec = 3, alors que la structure"},
        Damage{"water content beyond its box", [](QDomElement& r) { FirstLayer(r).setAttribute("FrEau", "1e30"); },
               "La teneur en eau FrEau = 1E+30 de la couche 1 (CH1) doit être de 0 à 1"},
        Damage{"negative water content", [](QDomElement& r) { FirstLayer(r).setAttribute("FrEau", "-0.01"); },
               "FrEau = -0,01 de la couche 1"},
        Damage{"admissible heave of 0",
               [](QDomElement& r) { r.firstChildElement("hadmis").firstChild().setNodeValue("0"); },
               "Le soulèvement admissible « hadmis » (0 m) doit être de "},
        Damage{"admissible heave beyond its box",
               [](QDomElement& r) { r.firstChildElement("hadmis").firstChild().setNodeValue("1e30"); },
               "Le soulèvement admissible « hadmis » (1E+30 m)"},
        // The layer's material parameters are its material's (MG-20 here), as the
        // materials' table shows them: a file giving others is refused, naming them.
        Damage{"method out of range", [](QDomElement& r) { FirstLayer(r).setAttribute("OptKf", "9"); },
               "La couche 1 (CH1) donne « OptKf » = 9, alors que son matériau « MG-20 » lui donne 4."},
        Damage{"Chi beyond any", [](QDomElement& r) { FirstLayer(r).setAttribute("Chi", "1e30"); },
               "La couche 1 (CH1) donne « Chi » = 1E+30, alors que son matériau « MG-20 » lui donne 1,7."},
        Damage{"Cms of 0", [](QDomElement& r) { FirstLayer(r).setAttribute("Cms", "0"); },
               "« Cms » = 0, alors que son matériau « MG-20 »"},
        Damage{"Eta of another material", [](QDomElement& r) { FirstLayer(r).setAttribute("Eta", "1.2"); },
               "« Eta » = 1,2, alors que son matériau « MG-20 »"},
        Damage{"KappaKf beyond any", [](QDomElement& r) { FirstLayer(r).setAttribute("KappaKf", "1e30"); },
               "« KappaKf » = 1E+30"},
        Damage{"KappaKu below 0", [](QDomElement& r) { FirstLayer(r).setAttribute("KappaKu", "-1"); },
               "« KappaKu » = -1"},
        Damage{"FS of another material", [](QDomElement& r) { FirstLayer(r).setAttribute("FS", "0.7"); },
               "« FS » = 0,7, alors que son matériau « MG-20 » lui donne 0."},
        Damage{"Tf beyond any", [](QDomElement& r) { FirstLayer(r).setAttribute("Tf", "1e30"); }, "« Tf » = 1E+30"},
        Damage{"SrCritical below 0", [](QDomElement& r) { FirstLayer(r).setAttribute("SrCritical", "-1"); },
               "« SrCritical » = -1, alors que son matériau « MG-20 » lui donne 0"},
        Damage{"SrCritical names its column", [](QDomElement& r) { FirstLayer(r).setAttribute("SrCritical", "1"); },
               "(colonne « SrCritique »)"},
        Damage{"limit of another material", [](QDomElement& r) { FirstLayer(r).setAttribute("SPoMax", "25"); },
               "« SPoMax » = 25, alors que son matériau « MG-20 » lui donne 2"},
        // The values the layer's boxes show keep the widest limits a material can give
        // them (within those, a value beyond its own material's is brought within).
        Damage{"SPo beyond any material's", [](QDomElement& r) { FirstLayer(r).setAttribute("SPo", "1e30"); },
               "« Gel2005/Couches/CH1 (couche 1) » : SPo = « 1e30 », hors des limites permises (de 0 à 25)."},
        Damage{"negative aSP", [](QDomElement& r) { FirstLayer(r).setAttribute("aSP", "-0.01"); },
               "aSP = « -0.01 », hors des limites permises"},
        Damage{"Ss beyond any material's", [](QDomElement& r) { FirstLayer(r).setAttribute("Ss", "1e30"); },
               "Ss = « 1e30 », hors des limites permises"},
        Damage{"Vbe beyond any material's", [](QDomElement& r) { FirstLayer(r).setAttribute("Vbe", "1.01"); },
               "Vbe = « 1.01 », hors des limites permises (de 0 à 1)."},
        Damage{"MVsolides beyond any material's",
               [](QDomElement& r) { FirstLayer(r).setAttribute("MVsolides", "1e30"); },
               "MVsolides = « 1e30 », hors des limites permises"},
        Damage{"ks beyond any material's", [](QDomElement& r) { FirstLayer(r).setAttribute("ks", "26"); },
               "ks = « 26 », hors des limites permises"},
        // The frozen-soil temperature of a layer is the simulation's option.
        Damage{"temperature other than the option's", [](QDomElement& r) { FirstLayer(r).setAttribute("Temperature", "0"); },
               "La couche 1 (CH1) donne « Temperature » = 0, alors que la section lui donne la température du sol "
               "gelé « DefaultFrozenSoilsTemp » = -3."},
        // The floor of the latent heat is a positive number.
        Damage{"negative latent heat floor", [](QDomElement& r) { FirstLayer(r).setAttribute("Lfmin", "-1"); },
               "« Gel2005/Couches/CH1 (couche 1) » : Lfmin = « -1 », hors des limites permises"},
        // The options keep the rules of their boxes.
        Damage{"frozen soil above 0",
               [](QDomElement& r) { r.firstChildElement("DefaultFrozenSoilsTemp").firstChild().setNodeValue("0"); },
               "« Gel2005 » : DefaultFrozenSoilsTemp = « 0 », hors des limites permises"},
        Damage{"filter beyond 1", [](QDomElement& r) { r.firstChildElement("FilterTp").firstChild().setNodeValue("2"); },
               "FilterTp = « 2 »"},
        Damage{"gradient option beyond the buttons",
               [](QDomElement& r) { r.firstChildElement("optGradTplus").firstChild().setNodeValue("0"); },
               "optGradTplus = « 0 »"},
        // The layers are the structure's, matched by position.
        Damage{"layer of another material", [](QDomElement& r) { FirstLayer(r).setAttribute("Material", "SABLE-SF"); },
               "La couche 1 (CH1) du fichier est du matériau « SABLE-SF » (attribut « Material » de l'élément CH1), "
               "celle de la structure du matériau « MG-20 »."},
        Damage{"first layer left out",
               [](QDomElement& r) { r.firstChildElement("Couches").removeChild(FirstLayer(r)); },
               "La couche 1 (CH1) du fichier est du matériau « SOL-SM »"},
        Damage{"more layers than the structure",
               [](QDomElement& r) { r.firstChildElement("Couches").appendChild(FirstLayer(r).cloneNode()); },
               "La couche 3 du fichier (CH1) n'existe pas dans la structure, qui compte 2 couche(s)."},
        Damage{"measurement date",
               [](QDomElement& r) { AddMeasure(r, {{"Date", "15 janvier"}}); },
               "« 15 janvier »"},
        // The program's dates, the winter's among them, run from the year 100.
        Damage{"measurement date before the year 100",
               [](QDomElement& r) { AddMeasure(r, {{"Date", "0099-12-31"}}); },
               "La date « Date » de la mesure 2 vaut 0099-12-31 : la grille des mesures ne prend que les dates de "
               "l'an 100 à l'an 9999."},
        // A measured depth or heave is no negative number, as the measurement grid takes it.
        Damage{"negative measured depth",
               [](QDomElement& r) { AddMeasure(r, {{"Gel", "-0.1"}}); },
               "La profondeur de gel mesurée « Gel » de la mesure 2 vaut -0.1 m"},
        Damage{"negative measured heave",
               [](QDomElement& r) { AddMeasure(r, {{"Date", "2006-01-15"}, {"Soulevement", "-1e-9"}}); },
               "Le soulèvement mesuré « Soulevement » de la mesure 2 vaut -1e-9 m"},
        Damage{"not a layer",
               [](QDomElement& r) {
                 // A text node among the layer elements, not a layer element.
                 r.firstChildElement("Couches").appendChild(r.ownerDocument().createTextNode("texte"));
               },
               "autre chose que des couches"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return test_support::CaseName(info.param.what); });

TEST_F(SectionTest, AnotherVersionIsNotRead) {
  TwoLayers();
  const QDomDocument doc = *panel_->XMLSave();
  // A version argument other than "1.0" is refused.
  EXPECT_FALSE(panel_->XMLLoad(doc, "2.0"));
  // The same document is read with "1.0", so only the version argument caused the refusal.
  EXPECT_TRUE(panel_->XMLLoad(doc, "1.0"));
}

// Layers are matched by position, whatever their elements' names; fewer than the
// structure's leave the others as their materials made them.
TEST_F(SectionTest, LayersAreTakenByPositionAndTheOthersKeepTheirMaterials) {
  MakePanel();
  panel_->sethadmis(0.04);
  AddLayer(1, "MG-20", 250);
  // Two MG-20 layers, so either file layer fits either position by material.
  AddLayer(2, "MG-20", 250);
  AddLayer(8, "SOL-SM", 1000);
  const QDomDocument doc = Edited([](QDomElement& root) {
    QDomElement couches = root.firstChildElement("Couches");
    QDomElement ch1 = couches.firstChildElement("CH1");
    QDomElement ch2 = couches.firstChildElement("CH2");
    ch1.setAttribute("SPo", "1.5");
    ch2.setAttribute("SPo", "1.8");
    // The first element, CH2 with SPo 1.8, goes to layer 1, and CH1 with 1.5 goes to layer 2.
    couches.insertBefore(ch2, ch1);  // CH2 first goes to the top layer
    // With CH3 removed, layer 3 has no element in the file.
    couches.removeChild(couches.firstChildElement("CH3"));
  });
  Cryomod::SSR& s = *panel_->Simulation();
  // Set after the save. The value of 3.0 stays because the file has nothing for layer 3.
  s.Layer(3).setSPo(3.0f);  // not the material's: the file leaves it
  ASSERT_TRUE(panel_->XMLLoad(doc, "1.0"));
  EXPECT_FLOAT_EQ(s.Layer(1).SPo(), 1.8f);
  EXPECT_FLOAT_EQ(s.Layer(2).SPo(), 1.5f);
  EXPECT_FLOAT_EQ(s.Layer(3).SPo(), 3.0f);
  // Fewer layers than the structure is not an error and shows no message.
  EXPECT_TRUE(messages_.empty());
}

// A material's parameters as the file holds them, and the values of the layer's boxes at
// their material's limits, are read back.
TEST_F(SectionTest, ValuesAtTheirMaterialsLimitsAreTaken) {
  TwoLayers();
  const QDomDocument doc = Edited([](QDomElement& root) {
    QDomElement ch1 = FirstLayer(root);
    // Each value lies at MG-20's own limits: SPo 2 at SPoMax, aSP 5 at aSPMin, ks 4 at ksMax,
    // MVsolides 2.8 at its upper limit, and Lfmin 0 as the floor.
    for (const auto& [attribute, value] : {std::pair{"SPo", "2"}, {"aSP", "5"}, {"ks", "4"}, {"Ss", "0.25"},
                                           {"MVsolides", "2.8"}, {"Lfmin", "0"}})
      ch1.setAttribute(attribute, value);
  });
  ASSERT_TRUE(panel_->XMLLoad(doc, "1.0"));
  const Cryomod::SSRLayer& l = panel_->Simulation()->Layer(1);
  EXPECT_EQ(l.SPo(), 2.0f);
  EXPECT_EQ(l.aSP(), 5.0f);
  EXPECT_EQ(l.ks(), 4.0f);
  EXPECT_EQ(l.Ss(), 0.25f);
  EXPECT_EQ(l.MVsolides(), 2.8f);
  EXPECT_EQ(l.Lfmin(), 0.0f);
  EXPECT_TRUE(messages_.empty());
}

// A value of a layer's box left beyond its material's limits, which the user moved in the
// parameter editor after setting the value, is brought to the nearest limit, with a word
// naming the layer and the value; the project then differs from its file.
TEST_F(SectionTest, AValueLeftBeyondALimitMovedSinceIsBroughtWithin) {
  // With a decimal point, so the expected word reads "0.3" and not "0,3".
  const test_support::CLocaleUser user;  // the word's numbers with a decimal point
  const struct {
    const char* attribute;
    const char* text;
    float (Cryomod::SSRLayer::*value)() const;
    float kept;
    const char* word;
  } cases[] = {
      {"SPo", "3", &Cryomod::SSRLayer::SPo, 2.0f,
       "La couche 1 (CH1) donne « SPo » = 3, hors des limites de son matériau « MG-20 » : de 0.3 (SPoMin) à 2 "
       "(SPoMax) ; la valeur est ramenée à 2."},
      {"aSP", "4", &Cryomod::SSRLayer::aSP, 5.0f, "« aSP » = 4, hors des limites de son matériau « MG-20 » : de 5 (aSPMin)"},
      {"ks", "4.5", &Cryomod::SSRLayer::ks, 4.0f, "« ks » = 4.5, hors des limites"},
      // MG-20's method uses ks: its box's floor, 1, lies below the material's ksMin (2).
      {"ks", "0.5", &Cryomod::SSRLayer::ks, 1.0f,
       "« ks » = 0.5, hors des limites de son matériau « MG-20 » : de 1 (plancher de la case ks, d'après la méthode "
       "de conductivité) à 4 (ksMax) ; la valeur est ramenée à 1."},
      {"MVsolides", "20", &Cryomod::SSRLayer::MVsolides, 2.8f, "« MVsolides » = 20, hors des limites"},
      {"Lfmin", "92779", &Cryomod::SSRLayer::Lfmin, 92779.0f, nullptr},  // a floor of any height
  };
  // Each case builds a new panel with TwoLayers and clears the messages, so one case's word does
  // not count in the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    TwoLayers();
    messages_.clear();
    const QDomDocument doc =
        Edited([&](QDomElement& root) { FirstLayer(root).setAttribute(c.attribute, QString::fromLatin1(c.text)); });
    ASSERT_TRUE(panel_->XMLLoad(doc, "1.0"));
    // Calls the case's getter through its member pointer on layer 1. For example, SPo "3" beyond
    // SPoMax 2 comes back as 2.
    EXPECT_EQ((panel_->Simulation()->Layer(1).*c.value)(), c.kept);
    if (c.word) {
      ASSERT_EQ(messages_.size(), 1u);
      EXPECT_TRUE(messages_[0].text.contains(QString::fromUtf8(c.word))) << messages_[0].text.toStdString();
      // The loaded value differs from the file's, so the project is marked dirty.
      EXPECT_TRUE(panel_->IsDirty());
    } else {
      // Any Lfmin floor is taken as it is, with no word.
      EXPECT_TRUE(messages_.empty());
    }
  }
}

TEST_F(SectionTest, AnEmptyMeasurementListKeepsTheTable) {
  TwoLayers();
  // One measurement with Gel 0.5 and no date goes into the table first.
  ASSERT_TRUE(Load(QString(Saved()).replace("<Mesures/>", "<Mesures><Donnee Gel=\"0.5\"/></Mesures>")));
  ASSERT_EQ(panel_->Measures().size(), 1u);
  // DotMatchesEverythingOption lets the pattern span the newlines of the saved Mesures block.
  ASSERT_TRUE(Load(QString(Saved()).replace(QRegularExpression("<Mesures>.*</Mesures>",
                                                               QRegularExpression::DotMatchesEverythingOption),
                                            "<Mesures/>")));
  // An empty Mesures leaves the earlier row in place.
  ASSERT_EQ(panel_->Measures().size(), 1u);
  EXPECT_EQ(panel_->Measures()[0][1].toDouble(), 0.5);
  // The row's Date cell (column 0) stays invalid, as it was loaded with no date.
  EXPECT_FALSE(panel_->Measures()[0][0].isValid());
}

}  // namespace
