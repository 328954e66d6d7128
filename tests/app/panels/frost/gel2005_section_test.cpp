// The section "Gel2005" of the project file: what the panel writes, in its exact layout,
// and what it reads back, refuses or leaves aside.

#include <QDomDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "controls/num_box.h"
#include "core/model/typed_values.h"
#include "core/storage/xml_ordered.h"
#include "cryomod/ssr.h"
#include "ssr_fixture.h"
#include "support/case_names.h"

namespace {

using ssrtest::PanelFixture;

QString F(float v) { return ValueToText(QVariant(v)); }
QString B(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

// The layer element as the file lays it out: every attribute, in its order.
QString LayerLine(std::int16_t k, const Cryomod::SSRLayer& l) {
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
  static_assert(std::size(attrs) == 51);
  QString line = QStringLiteral("    <CH%1").arg(k);
  for (const auto& [name, value] : attrs) line += QStringLiteral(" %1=\"%2\"").arg(QString::fromLatin1(name), value);
  return line + QStringLiteral("/>\n");
}

class SectionTest : public PanelFixture {
 protected:
  QString Saved() {
    const std::optional<QDomDocument> doc = panel_->XMLSave();
    EXPECT_TRUE(doc);
    return doc ? QString::fromUtf8(XmlSerialize(*doc)) : QString();
  }

  /// The panel's own section with `edit` applied to its root element.
  QDomDocument Edited(const std::function<void(QDomElement&)>& edit) {
    QDomDocument doc = *panel_->XMLSave();
    QDomElement root = doc.documentElement();
    edit(root);
    return doc;
  }

  /// Reads a section given as text.
  bool Load(const QString& text) {
    QDomDocument doc;
    QString error;
    EXPECT_TRUE(XmlParse(text.toUtf8(), &doc, &error)) << error.toStdString();
    return panel_->XMLLoad(doc, QStringLiteral("1.0"));
  }

  /// Two layers, no climate: a section without results.
  void TwoLayers() {
    MakePanel();
    panel_->sethadmis(0.04);
    AddLayer(1, "MG-20", 250);
    AddLayer(8, "SOL-SM", 1000);
  }
};

TEST_F(SectionTest, ASectionWithoutResultsOrMeasurementsIsLaidOutExactly) {
  TwoLayers();
  const QString text = Saved();
  const Cryomod::SSR& s = *panel_->Simulation();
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
  EXPECT_EQ(text.toStdString(), expected.toStdString());
}

TEST_F(SectionTest, MeasurementsAreWrittenCellByCellAndBlankRowsLeftOut) {
  TwoLayers();
  ASSERT_TRUE(Load(QString(Saved()).replace(
      "<Mesures/>",
      "<Mesures><Donnee Date=\"2006-01-15\" Gel=\"0.8\" Soulevement=\"0.02\"/><Donnee Gel=\"1.1\"/>"
      "<Donnee Date=\"\" Gel=\"\" Soulevement=\"0.015\"/><Donnee/><Donnee Date=\"2006-03-01\"/></Mesures>")));
  ASSERT_EQ(panel_->Measures().size(), 5u);
  const QString text = Saved();
  const qsizetype from = text.indexOf("  <Mesures>");
  ASSERT_GE(from, 0);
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
  ASSERT_GT(data.NbOutputs(), 100);
  EXPECT_EQ(simulation.elementsByTagName("Resultat").count(), data.NbOutputs());
  const QDomElement first = simulation.firstChildElement("Resultat");
  QStringList names = XmlAttributeNames(first);
  const QStringList fixed = {"noIn", "noOut", "CumulHrs", "dt", "dtInertiel", "Tp", "TpFiltered", "SGradTplus",
                             "Z", "h", "Couche", "Kf", "Sr", "Rfz", "Cvfz", "SigmaZ", "Zeff", "GradTmoins",
                             "TauxMoyRefroidis", "qm", "qp", "qf", "qs", "qcu", "qcf", "ThBal", "Iterations",
                             "IsAccurate", "dzo", "dzoUsed", "dtused", "dVi", "dho", "SP", "dhs", "Parcours"};
  QStringList layers;
  for (int j = 1; j <= data.NbLayers(); ++j) layers << QStringLiteral("H_%1").arg(j);
  for (int j = 0; j <= data.NbLayers() - 1; ++j) layers << QStringLiteral("Zitf_%1").arg(j) << QStringLiteral("ELVitf_%1").arg(j);
  EXPECT_EQ(names, fixed + layers);
  const QDomElement last = simulation.lastChildElement("Resultat");
  const std::int16_t n = data.NbOutputs();
  EXPECT_EQ(last.attribute("noOut"), QString::number(n));
  EXPECT_EQ(last.attribute("h"), ValueToText(data.H(n)));
  EXPECT_EQ(last.attribute("SP"), ValueToText(data.SP(n) * 1000000.0));
  EXPECT_EQ(doc.documentElement().firstChildElement("FrostHeave").text(), ValueToText(data.FrostHeave()));
  EXPECT_EQ(doc.documentElement().firstChildElement("IGS").text(), ValueToText(QVariant(*data.IGs())));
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
  ASSERT_TRUE(Load(QString(Saved()).replace(
      "<Mesures/>", "<Mesures><Donnee Date=\"2006-02-01\" Gel=\"1.25\" Soulevement=\"0.03\"/></Mesures>")));
  const QString text = Saved();
  const double depth = s.SSRDataObject().FrostPenetration();
  const double heave = s.SSRDataObject().FrostHeave();
  const std::vector<MeasureRow> measures = panel_->Measures();
  std::unique_ptr<ctlSSRui> first = std::move(panel_);

  MakePanel();  // as the editor reopens it: activated, the project's layers, then the section
  panel_->SetCLMData(ssrtest::QuebecWinter());
  panel_->sethadmis(0.04);
  for (const ssrtest::WorkedLayer& l : ssrtest::kWorkedLayers) AddLayer(l.row, QString::fromLatin1(l.material), l.H);
  ASSERT_TRUE(Load(text));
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
  EXPECT_EQ(panel_->Measures()[0][1].toDouble(), 1.25);
  EXPECT_EQ(t.SSRDataObject().FrostPenetration(), depth);
  EXPECT_EQ(t.SSRDataObject().FrostHeave(), heave);
  EXPECT_EQ(Saved(), text);
}

TEST_F(SectionTest, AbsentOptionsTakeTheirDefaultsAndAnOlderNameOfTheGradient) {
  TwoLayers();
  struct Case {
    const char* older;  ///< GradTplusOptConst, or none
    bool current;       ///< GradTplusInitial kept
    float expected;
  };
  for (const Case c : {Case{nullptr, false, 3.1522f}, Case{"2.8", false, 2.8f}, Case{"2.8", true, 1.5f}}) {
    panel_->Simulation()->setGradTplusInitial(1.5f);
    const QDomDocument doc = Edited([&](QDomElement& root) {
      for (const char* name : {"UseIteration", "UseHeatCapacity", "UseHeaveInZeff", "UseDifusivity",
                               "AutoGradTplusInitial", "GradTplusOptFlowConst"})
        root.removeChild(root.firstChildElement(name));
      if (!c.current) root.removeChild(root.firstChildElement("GradTplusInitial"));
      if (c.older) {
        QDomElement e = root.ownerDocument().createElement("GradTplusOptConst");
        e.appendChild(root.ownerDocument().createTextNode(c.older));
        root.appendChild(e);
      }
    });
    Cryomod::SSR& s = *panel_->Simulation();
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
    h.removeChild(h.firstChild());
  });
  ASSERT_TRUE(panel_->XMLLoad(doc, "1.0"));
  EXPECT_FALSE(panel_->hadmis());
  EXPECT_FALSE(ssrtest::Ui(*panel_).nmbhadmis->isEnabled());
}

struct Damage {
  const char* what;
  std::function<void(QDomElement&)> edit;
  const char* message;  ///< a part of the message shown
};

class DamagedSectionTest : public SectionTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSectionTest, IsRefusedWithAMessageAndChangesNothing) {
  TwoLayers();
  Cryomod::SSR& s = *panel_->Simulation();
  const QDomDocument doc = Edited([&](QDomElement& root) {
    // Values that would change the project if any of the section were taken.
    root.firstChildElement("FilterTp").firstChild().setNodeValue("0.5");
    root.firstChildElement("hadmis").firstChild().setNodeValue("0.02");
    root.firstChildElement("Couches").firstChildElement().setAttribute("SPo", "3");
    root.firstChildElement("Mesures").appendChild(root.ownerDocument().createElement("Donnee"));
    GetParam().edit(root);
  });
  const QString before = Saved();
  EXPECT_FALSE(panel_->XMLLoad(doc, "1.0")) << GetParam().what;
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains(QString::fromUtf8(GetParam().message)))
      << messages_[0].text.toStdString();
  EXPECT_EQ(Saved(), before);
  EXPECT_FLOAT_EQ(s.FilterTp(), 0.0f);
  EXPECT_EQ(*panel_->hadmis(), 0.04);
}

QDomElement FirstLayer(QDomElement& root) { return root.firstChildElement("Couches").firstChildElement(); }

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
        Damage{"layer value the simulation refuses", [](QDomElement& r) { FirstLayer(r).setAttribute("Cms", "0"); },
               "Paramètre matériau invalide"},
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
               "La teneur en eau FrEau = 1e30 de la couche 1 (CH1) doit être de 0 à 1"},
        Damage{"negative water content", [](QDomElement& r) { FirstLayer(r).setAttribute("FrEau", "-0.01"); },
               "FrEau = -0.01 de la couche 1"},
        Damage{"admissible heave of 0",
               [](QDomElement& r) { r.firstChildElement("hadmis").firstChild().setNodeValue("0"); },
               "Le soulèvement admissible « hadmis » (0 m) doit être de "},
        Damage{"admissible heave beyond its box",
               [](QDomElement& r) { r.firstChildElement("hadmis").firstChild().setNodeValue("1e30"); },
               "Le soulèvement admissible « hadmis » (1e30 m)"},
        Damage{"method out of range", [](QDomElement& r) { FirstLayer(r).setAttribute("OptKf", "9"); },
               "Paramètre matériau invalide"},
        Damage{"measurement date",
               [](QDomElement& r) {
                 QDomElement d = r.ownerDocument().createElement("Donnee");
                 d.setAttribute("Date", "15 janvier");
                 r.firstChildElement("Mesures").appendChild(d);
               },
               "« 15 janvier »"},
        Damage{"not a layer",
               [](QDomElement& r) {
                 r.firstChildElement("Couches").appendChild(r.ownerDocument().createTextNode("texte"));
               },
               "autre chose que des couches"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return test_support::CaseName(info.param.what); });

TEST_F(SectionTest, AnotherVersionIsNotRead) {
  TwoLayers();
  const QDomDocument doc = *panel_->XMLSave();
  EXPECT_FALSE(panel_->XMLLoad(doc, "2.0"));
  EXPECT_TRUE(panel_->XMLLoad(doc, "1.0"));
}

TEST_F(SectionTest, LayersAreTakenByPositionAndOnlyOntoTheirOwnMaterial) {
  MakePanel();
  panel_->sethadmis(0.04);
  AddLayer(1, "MG-20", 250);
  AddLayer(2, "MG-20", 250);
  AddLayer(8, "SOL-SM", 1000);
  const QDomDocument doc = Edited([](QDomElement& root) {
    QDomElement couches = root.firstChildElement("Couches");
    QDomElement ch1 = couches.firstChildElement("CH1");
    QDomElement ch2 = couches.firstChildElement("CH2");
    QDomElement ch3 = couches.firstChildElement("CH3");
    ch1.setAttribute("SPo", "2.5");
    ch2.setAttribute("SPo", "4.5");
    ch3.setAttribute("SPo", "3.5");
    ch3.setAttribute("Material", "SABLE-SF");  // not the project's bottom layer
    couches.insertBefore(ch2, ch1);             // CH2 first goes to the top layer
    couches.appendChild(ch1.cloneNode(true));   // one more than the structure has
  });
  Cryomod::SSR& s = *panel_->Simulation();
  const float bottomBefore = s.Layer(3).SPo();
  ASSERT_TRUE(panel_->XMLLoad(doc, "1.0"));
  EXPECT_FLOAT_EQ(s.Layer(1).SPo(), 4.5f);
  EXPECT_FLOAT_EQ(s.Layer(2).SPo(), 2.5f);
  EXPECT_FLOAT_EQ(s.Layer(3).SPo(), bottomBefore);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].icon, MsgIcon::Warning);
  EXPECT_TRUE(messages_[0].text.contains("« SABLE-SF » et non « SOL-SM »")) << messages_[0].text.toStdString();
  EXPECT_TRUE(messages_[0].text.contains("1 couche(s) de plus"));
}

TEST_F(SectionTest, AnEmptyMeasurementListKeepsTheTable) {
  TwoLayers();
  ASSERT_TRUE(Load(QString(Saved()).replace("<Mesures/>", "<Mesures><Donnee Gel=\"0.5\"/></Mesures>")));
  ASSERT_EQ(panel_->Measures().size(), 1u);
  ASSERT_TRUE(Load(QString(Saved()).replace(QRegularExpression("<Mesures>.*</Mesures>",
                                                               QRegularExpression::DotMatchesEverythingOption),
                                            "<Mesures/>")));
  ASSERT_EQ(panel_->Measures().size(), 1u);
  EXPECT_EQ(panel_->Measures()[0][1].toDouble(), 0.5);
  EXPECT_FALSE(panel_->Measures()[0][0].isValid());
}

}  // namespace
