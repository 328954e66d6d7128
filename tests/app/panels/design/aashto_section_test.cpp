// The AASHTO panel's section of the project file: what is written, in which order and
// case; what is read back and into what; what makes a read fail.

#include "panels/design/aashto_section.h"

#include <QDomElement>

#include <functional>

#include "aashto_fixture.h"
#include "core/model/typed_values.h"
#include "core/storage/xml_ordered.h"
#include "flexura/mod_aashto.h"

namespace {

using namespace aashto_test;

class AASHTOSection : public AASHTOPanelFixture {
 protected:
  /// The panel's section as the file holds it.
  QString Saved() {
    const std::optional<QDomDocument> doc = panel_->XMLSave();
    EXPECT_TRUE(doc);
    return doc ? QString::fromUtf8(XmlSerialize(*doc)) : QString();
  }

  /// A second panel, activated with the same layers as the editor would push them.
  std::unique_ptr<ctlAASHTOui> Reopened() {
    auto other = std::make_unique<ctlAASHTOui>();
    other->setActivated(true);
    PushFixtureStructure(*other);
    return other;
  }
};

// The fixture structure, not focused: saving calculates all the same.
TEST_F(AASHTOSection, GoldenSection) {
  PushFixtureStructure(*panel_);
  const double w18 = Flexura::W18Equation(4.5f - 2.8f, Flexura::ReliabilityToZR(0.9f), 0.45f, 3.0f, 30.0);
  const QString expected = QStringLiteral(
                               "<?xml version=\"1.0\"?>\n"
                               "<AASHTO1993>\n"
                               "  <PSIi>4.5</PSIi>\n"
                               "  <PSIf>2.8</PSIf>\n"
                               "  <DPSI>1.7</DPSI>\n"
                               "  <So>0.45</So>\n"
                               "  <R>0.9</R>\n"
                               "  <ZR>-1.2819998</ZR>\n"
                               "  <ECAS>100000</ECAS>\n"
                               "  <TBB>20.5</TBB>\n"
                               "  <Vitesse>70</Vitesse>\n"
                               "  <MEE>False</MEE>\n"
                               "  <FW18>1</FW18>\n"
                               "  <Couches>\n"
                               "    <CH1 Key=\"1\" a=\"0.4\" amax=\"0.4\" amin=\"0.4\" Cvalue=\"1\" Emax=\"100000\" Emin=\"1\" "
                               "FAS=\"1\" FMR=\"1\" FMR_Cvalue=\"1\" FrEau=\"0.05\" H=\"190.5\" K0=\"0.5\" K1=\"3000\" "
                               "K2=\"0\" K3=\"0\" K4=\"0\" Ka=\"0.4\" Kb=\"1.8\" m=\"1\" MateriauNom=\"ENROBE\" "
                               "MateriauCode=\"2\" Modele=\"20\" Mr=\"3000\" MrMax=\"100000\" MrMin=\"1\" MVsec=\"2.2\" "
                               "Poisson=\"0.35\" PrEffect=\"0.5\" Rcp=\"0\" SN=\"3\" W18=\"%1\" W18Valide=\"True\"/>\n"
                               "    <CH2 Key=\"2\" a=\"0\" amax=\"0\" amin=\"0\" Cvalue=\"1\" Emax=\"100000\" Emin=\"1\" "
                               "FAS=\"1\" FMR=\"1\" FMR_Cvalue=\"1\" FrEau=\"0.05\" H=\"1000\" K0=\"0.5\" K1=\"30\" "
                               "K2=\"0\" K3=\"0\" K4=\"0\" Ka=\"0\" Kb=\"0\" m=\"1\" MateriauNom=\"ARGILE\" "
                               "MateriauCode=\"1\" Modele=\"20\" Mr=\"30\" MrMax=\"100000\" MrMin=\"1\" MVsec=\"2.2\" "
                               "Poisson=\"0.35\" PrEffect=\"0.5\" Rcp=\"0\" SN=\"3\" W18=\"0\" W18Valide=\"False\"/>\n"
                               "  </Couches>\n"
                               "</AASHTO1993>\n")
                               .arg(ValueToText(w18));
  EXPECT_EQ(Saved(), expected);
}

// A design whose inputs give no results (the traffic gone) still holds those of its
// former inputs: the section saves none, as the project opened again has none, and a
// second save writes the same.
TEST_F(AASHTOSection, ResultsOfFormerInputsAreNotSaved) {
  PushFixtureStructure(*panel_);
  ASSERT_TRUE(panel_->XMLSave());
  ASSERT_GT(Design().Layer(1).a(), 0.0f);
  panel_->setECAS(std::nullopt);
  const QString saved = Saved();
  ASSERT_GT(Design().Layer(1).a(), 0.0f) << "the design keeps its former results";
  QDomDocument doc;
  ASSERT_TRUE(XmlParse(saved.toUtf8(), &doc, nullptr));
  const QDomElement layer = doc.documentElement().firstChildElement("Couches").firstChildElement();
  for (const char* result : {"a", "Mr", "SN", "W18"}) EXPECT_EQ(layer.attribute(result), "0") << result;
  EXPECT_EQ(layer.attribute("W18Valide"), "False");
  std::unique_ptr<ctlAASHTOui> other = Reopened();
  ASSERT_TRUE(other->XMLLoad(doc, "1.0"));
  EXPECT_EQ(QString::fromUtf8(XmlSerialize(*other->XMLSave())), saved);
}

TEST_F(AASHTOSection, SavedAndReadBackGivesTheSameResults) {
  FixtureStructure();
  OpenParameters();
  Type(panel_->udnFMR[1], "1,2");
  Type(panel_->nmbVitesse, "90");
  Type(panel_->nmbR, "95");
  Type(panel_->nmbPSIf, "2,5");
  ASSERT_TRUE(panel_->IsDirty());
  const std::optional<QDomDocument> doc = panel_->XMLSave();
  ASSERT_TRUE(doc);
  EXPECT_FALSE(panel_->IsDirty());

  // Through the bytes of a file, as the editor reads it.
  QDomDocument read;
  ASSERT_TRUE(XmlParse(XmlSerialize(*doc), &read, nullptr));
  std::unique_ptr<ctlAASHTOui> other = Reopened();
  ASSERT_TRUE(other->XMLLoad(read, "1.0"));
  EXPECT_FALSE(other->IsDirty());
  EXPECT_EQ(other->AcceptedPSIi(), 4.5f);
  EXPECT_EQ(other->AcceptedPSIf(), 2.5f);
  EXPECT_EQ(*other->Design()->DPSI(), static_cast<double>(4.5f - 2.5f));
  EXPECT_EQ(other->Speed(), std::int16_t{90});
  for (std::int16_t k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    const Flexura::AASHTOLayer& a = Design().Layer(k);
    const Flexura::AASHTOLayer& b = other->Design()->Layer(k);
    EXPECT_EQ(b.FMR(), a.FMR());
    EXPECT_EQ(b.MR(), a.MR());
    EXPECT_EQ(b.a(), a.a());
    EXPECT_EQ(b.SN(), a.SN());
    EXPECT_EQ(b.W18(), a.W18());
    EXPECT_EQ(b.W18Valide(), a.W18Valide());
  }
  EXPECT_EQ(other->Design()->Layer(1).FMR(), 1.2f);
  EXPECT_EQ(*other->Design()->R(), static_cast<double>(0.95f));
  EXPECT_EQ(QString::fromUtf8(XmlSerialize(*other->XMLSave())), QString::fromUtf8(XmlSerialize(*doc)));
  EXPECT_TRUE(messages_.empty());
}

// ---- Reading ------------------------------------------------------------------------------------

struct ReadCase {
  const char* name;
  std::function<void(QDomElement& root)> change;
  const char* failure;  // a part of the message; none when the read succeeds
  std::function<void(const Flexura::AASHTO&)> check;
};

QDomElement Layer(QDomElement& root, int i) {
  QDomElement ch = root.firstChildElement("Couches").firstChildElement();
  for (int k = 1; k < i; ++k) ch = ch.nextSiblingElement();
  return ch;
}

class SectionRead : public AASHTOSection, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SectionRead, Case) {
  PushFixtureStructure(*panel_);
  QDomDocument doc = *panel_->XMLSave();
  QDomElement root = doc.documentElement();
  // A layer with values of its own, to see what is read back.
  Layer(root, 1).setAttribute("FAS", "2");
  root.firstChildElement("FW18").firstChild().setNodeValue("0.5");
  GetParam().change(root);

  // The layers as the structure hands them over: the section's own thickness, dry density
  // and water content, every other value the design's own.
  Flexura::AASHTO design;
  const auto insert = [&design](std::int16_t key, const char* material, float H) {
    design.LayerInsert(key, material, 1, 0, 1, 1, H, 1, 0.5f, 300, 0, 0, 0, 0.4f, 1.8f, 1, Flexura::mrmElastique,
                       1000, 1, 0.35f, 2.2f, 0.05f, 0.5f, 0, Flexura::amcNormal);
  };
  insert(1, "ENROBE", 190.5f);
  insert(2, "ARGILE", 1000.0f);
  std::optional<float> psii;
  std::optional<float> psif = 1.0f;
  QString failure;
  const bool read = aashto::LoadSection(doc, design, psii, psif, &failure);
  if (GetParam().failure) {
    EXPECT_FALSE(read);
    EXPECT_TRUE(failure.contains(QString::fromUtf8(GetParam().failure))) << failure.toStdString();
  } else {
    EXPECT_TRUE(read) << failure.toStdString();
  }
  GetParam().check(design);
}

INSTANTIATE_TEST_SUITE_P(
    AASHTOSection, SectionRead,
    ::testing::Values(
        ReadCase{"AsSaved", [](QDomElement&) {}, nullptr,
                 [](const Flexura::AASHTO& d) {
                   EXPECT_EQ(d.FW18(), 0.5f);
                   EXPECT_EQ(d.Layer(1).FAS(), 2.0f);
                   EXPECT_EQ(d.Layer(2).FAS(), 1.0f);
                   EXPECT_EQ(d.Layer(1).K1(), 3000.0f);
                   EXPECT_EQ(d.Layer(1).H(), 190.5f);
                   EXPECT_EQ(*d.Vitesse(), 70.0);
                   EXPECT_EQ(*d.ECAS(), 100000.0);
                 }},
        ReadCase{"WithoutFW18", [](QDomElement& r) { r.removeChild(r.firstChildElement("FW18")); }, nullptr,
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.FW18(), 1.0f); }},
        ReadCase{"LayerWithoutFAS", [](QDomElement& r) { Layer(r, 1).removeAttribute("FAS"); }, nullptr,
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.Layer(1).FAS(), 1.0f); }},
        // FAS is looked up by the element's name, the other values by position.
        ReadCase{"RenamedLayer", [](QDomElement& r) { Layer(r, 1).setTagName("CHX"); }, nullptr,
                 [](const Flexura::AASHTO& d) {
                   EXPECT_EQ(d.Layer(1).FAS(), 1.0f);
                   EXPECT_EQ(d.Layer(1).K1(), 3000.0f);
                 }},
        ReadCase{"ModulusLimits",
                 [](QDomElement& r) {
                   Layer(r, 2).setAttribute("MrMin", "12.3");
                   Layer(r, 2).setAttribute("MrMax", "12345.678901234");
                 },
                 nullptr,
                 [](const Flexura::AASHTO& d) {
                   EXPECT_EQ(d.Layer(2).MRMin(), 12.3);
                   EXPECT_EQ(d.Layer(2).MRMax(), 12345.678901234);
                 }},
        ReadCase{"EmptyTraffic", [](QDomElement& r) { r.firstChildElement("ECAS").removeChild(r.firstChildElement("ECAS").firstChild()); },
                 nullptr, [](const Flexura::AASHTO& d) { EXPECT_FALSE(d.ECAS()); }},
        ReadCase{"LayerWithoutAmax", [](QDomElement& r) { Layer(r, 2).removeAttribute("amax"); },
                 "L'attribut « amax » de la couche 2 (CH2) est absent.",
                 [](const Flexura::AASHTO& d) {
                   // A refused section changes nothing, not even the layer read before.
                   EXPECT_EQ(d.Layer(1).K1(), 300.0f);
                   EXPECT_FALSE(d.So());
                 }},
        ReadCase{"NotANumber", [](QDomElement& r) { r.firstChildElement("So").firstChild().setNodeValue("abc"); },
                 "La valeur « abc » de l'élément « So » n'est pas un nombre valide.",
                 [](const Flexura::AASHTO& d) { EXPECT_FALSE(d.So()); }},
        ReadCase{"RefusedValue", [](QDomElement& r) { Layer(r, 1).setAttribute("Cvalue", "0"); },
                 "La valeur de l'attribut « Cvalue » de la couche 1 (CH1) n'est pas acceptée",
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.Layer(1).Cvalue(), 1.0f); }},
        // A value the design refuses in the last layer puts back all it took before.
        ReadCase{"RefusedValueInTheLastLayer", [](QDomElement& r) { Layer(r, 2).setAttribute("Cvalue", "0"); },
                 "La valeur de l'attribut « Cvalue » de la couche 2 (CH2) n'est pas acceptée",
                 [](const Flexura::AASHTO& d) {
                   EXPECT_FALSE(d.So());
                   EXPECT_FALSE(d.ECAS());
                   EXPECT_EQ(d.Layer(1).K1(), 300.0f);
                   EXPECT_EQ(d.Layer(1).FAS(), 1.0f);
                   EXPECT_EQ(d.FW18(), 1.0f);
                 }},
        // A yes/no is never written empty: an empty one is no value, refused.
        ReadCase{"EmptyMEE",
                 [](QDomElement& r) { r.firstChildElement("MEE").removeChild(r.firstChildElement("MEE").firstChild()); },
                 "La valeur de l'élément « MEE » est vide.", [](const Flexura::AASHTO& d) { EXPECT_FALSE(d.So()); }},
        ReadCase{"EmptyLayerValue", [](QDomElement& r) { Layer(r, 2).setAttribute("K1", ""); },
                 "La valeur de l'attribut « K1 » de la couche 2 (CH2) est vide.",
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.Layer(2).K1(), 300.0f); }},
        // Layers that are not the structure's are refused before anything is read.
        ReadCase{"ExtraLayer",
                 [](QDomElement& r) { r.firstChildElement("Couches").appendChild(Layer(r, 2).cloneNode()); },
                 "La couche 3 du fichier (CH2) n'existe pas dans la structure",
                 [](const Flexura::AASHTO& d) {
                   EXPECT_FALSE(d.So());
                   EXPECT_EQ(d.Layer(1).K1(), 300.0f);
                 }},
        ReadCase{"MissingLayer", [](QDomElement& r) { r.firstChildElement("Couches").removeChild(Layer(r, 2)); },
                 "La couche 2 de la structure (matériau « ARGILE ») n'est pas décrite dans le fichier.",
                 [](const Flexura::AASHTO& d) { EXPECT_FALSE(d.So()); }},
        ReadCase{"OtherMaterial", [](QDomElement& r) { Layer(r, 2).setAttribute("MateriauNom", "SOL-CL"); },
                 "La couche 2 du fichier est du matériau « SOL-CL », celle de la structure du matériau « ARGILE ».",
                 [](const Flexura::AASHTO& d) {
                   EXPECT_FALSE(d.So());
                   EXPECT_EQ(d.Layer(2).K1(), 300.0f);
                 }},
        // The thickness, dry density and water content are the structure's: a file giving
        // others would compute another structure than the one shown.
        ReadCase{"ThicknessOfAnotherStructure", [](QDomElement& r) { Layer(r, 2).setAttribute("H", "400"); },
                 "La couche 2 (CH2) donne l'épaisseur H = 400 mm, alors que la structure du projet lui donne 1",
                 [](const Flexura::AASHTO& d) {
                   EXPECT_EQ(d.Layer(2).H(), 1000.0f);
                   EXPECT_FALSE(d.So());
                 }},
        ReadCase{"DryDensityOfAnotherStructure", [](QDomElement& r) { Layer(r, 1).setAttribute("MVsec", "2.4"); },
                 "La couche 1 (CH1) donne la masse volumique sèche MVsec = 2.4",
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.Layer(1).MVsec(), 2.2f); }},
        ReadCase{"WaterContentOfAnotherStructure", [](QDomElement& r) { Layer(r, 1).setAttribute("FrEau", "1e30"); },
                 "La couche 1 (CH1) donne la teneur en eau FrEau = 1e30",
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.Layer(1).FrEau(), 0.05f); }},
        ReadCase{"MaterialInOtherCase", [](QDomElement& r) { Layer(r, 2).setAttribute("MateriauNom", "argile"); },
                 nullptr, [](const Flexura::AASHTO& d) { EXPECT_EQ(d.Layer(2).K1(), 30.0f); }},
        ReadCase{"WithoutLayers", [](QDomElement& r) { r.removeChild(r.firstChildElement("Couches")); },
                 "L'élément « Couches » est absent de la section AASHTO1993.",
                 [](const Flexura::AASHTO&) {}},
        ReadCase{"WithoutSpeed", [](QDomElement& r) { r.removeChild(r.firstChildElement("Vitesse")); },
                 "L'élément « Vitesse » est absent de la section AASHTO1993.", [](const Flexura::AASHTO&) {}},
        // The design traffic is written as the double it is: read as one, beyond a
        // single's range and to its last digits.
        ReadCase{"TrafficBeyondASingle",
                 [](QDomElement& r) { r.firstChildElement("ECAS").firstChild().setNodeValue("7.52196650311881E+39"); },
                 nullptr, [](const Flexura::AASHTO& d) { EXPECT_EQ(d.ECAS(), 7.52196650311881E+39); }},
        ReadCase{"TrafficToItsLastDigits",
                 [](QDomElement& r) { r.firstChildElement("ECAS").firstChild().setNodeValue("3693741.279208877"); },
                 nullptr, [](const Flexura::AASHTO& d) { EXPECT_EQ(d.ECAS(), 3693741.279208877); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A coefficient the calculation cannot carry (an asphalt's modulus 10^(K1 − K2·T^K3)
// beyond any number) is refused as the section is read, naming the attribute and the
// layer, whether or not the project has a traffic yet: it would otherwise open and fail
// at the first calculation, naming nothing.
TEST_F(AASHTOSection, ACoefficientTheCalculationCannotCarryIsRefusedNamingIt) {
  const core::RowSet asphalt =
      Record({{"Cle", "ENROBE"}, {"AASHTO1993", 2}, {"Modele", 10}, {"K1", 3.5}, {"K2", 0.02}, {"K3", 1.0}});
  const auto push = [&asphalt](ctlAASHTOui& p, std::optional<double> ecas) {
    PushObjectives(p);
    p.setECAS(ecas);
    p.setTBB(20.5);
    p.LayerAdd(1, asphalt, Thickness(190.5f));
    p.LayerAdd(8, Clay(), Thickness(1000.0f));
  };
  struct Case {
    const char* attribute;
    const char* value;
    bool traffic;
  };
  const Case cases[] = {{"K1", "1000", true}, {"K1", "1000", false}, {"K2", "-1e30", true}, {"K3", "1e30", true},
                        {"K1", "4", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attribute) + " = " + c.value + (c.traffic ? ", with a traffic" : ", no traffic"));
    const std::optional<double> ecas = c.traffic ? std::optional<double>(100000.0) : std::nullopt;
    push(*panel_, ecas);
    QDomDocument doc = *panel_->XMLSave();
    QDomElement root = doc.documentElement();
    Layer(root, 1).setAttribute(c.attribute, c.value);
    auto other = std::make_unique<ctlAASHTOui>();
    other->setActivated(true);
    push(*other, ecas);
    messages_.clear();
    const bool refused = std::string(c.value) != "4";
    EXPECT_EQ(other->XMLLoad(doc, "1.0"), !refused);
    if (!refused) {
      EXPECT_TRUE(messages_.empty());
      continue;
    }
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("La valeur « %1 » de l'attribut « %2 » de la couche 1 (CH1)")
                                               .arg(QLatin1String(c.value), QLatin1String(c.attribute))))
        << messages_[0].text.toStdString();
    EXPECT_EQ(other->Design()->Layer(1).K1(), 3.5f) << "a refused section changes nothing";
  }
}

TEST_F(AASHTOSection, PanelReportsAFailedReadAndRefusesOtherVersions) {
  PushFixtureStructure(*panel_);
  QDomDocument doc = *panel_->XMLSave();
  std::unique_ptr<ctlAASHTOui> other = Reopened();
  EXPECT_FALSE(other->XMLLoad(doc, "2.0"));
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(other->XMLLoad(doc, "1.0"));

  // Serviceability that does not decrease.
  QDomElement root = doc.documentElement();
  root.firstChildElement("PSIf").firstChild().setNodeValue("4.5");
  EXPECT_FALSE(other->XMLLoad(doc, "1.0"));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains("PSIi doit être plus grand que PSIf"));

  root.firstChildElement("Couches").removeChild(Layer(root, 2));
  EXPECT_FALSE(other->XMLLoad(doc, "1.0"));
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_TRUE(messages_[1].text.contains(QString::fromUtf8("La couche 2 de la structure (matériau « ARGILE »)")));
  EXPECT_EQ(messages_[1].title, "AASHTO");

  // Not activated: nothing to save.
  panel_->setActivated(false);
  EXPECT_FALSE(panel_->XMLSave());
}

}  // namespace
