// The AASHTO panel's section of the project file: what is written, in which order and
// case; what is read back and into what; what makes a read fail.

#include "panels/design/aashto_section.h"

#include <QDomElement>

#include <functional>
#include <vector>

#include "aashto_fixture.h"
#include "core/model/typed_values.h"
#include "core/storage/database.h"
#include "core/storage/xml_ordered.h"
#include "flexura/mod_aashto.h"
#include "support/file_bytes.h"
#include "support/french_user.h"
#include "support/opened_project.h"
#include "support/recorded_messages.h"
#include "support/worked_project.h"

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
  /// What the project gives the design besides the fixture structure, before the read.
  std::function<void(Flexura::AASHTO&)> given = {};
  /// The limits of the layers' modulus factors, as the fixture's materials give them.
  std::vector<aashto::FactorLimits> fmr = {{0.5, 1.5}, {0.5, 1.5}};
  /// A part of the word said of a value brought within its limits; none when none is.
  const char* note = nullptr;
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
  // A value the design computes again, to see what is read back.
  root.firstChildElement("FW18").firstChild().setNodeValue("0.5");
  GetParam().change(root);

  // The layers as the structure hands them over, made from the fixture's materials (the
  // surfacing and the clay), without objectives or traffic yet.
  Flexura::AASHTO design;
  design.LayerInsert(1, "ENROBE", 0.4f, 0.4f, 1, 1, 190.5f, 1, 0.5f, 3000, 0, 0, 0, 0.4f, 1.8f, 1,
                     Flexura::mrmElastique, 100000, 1, 0.35f, 2.2f, 0.05f, 0.5f, 0, Flexura::amcRevetementSouple);
  design.LayerInsert(2, "ARGILE", 0, 0, 1, 1, 1000.0f, 1, 0.5f, 30, 0, 0, 0, 0, 0, 1, Flexura::mrmElastique, 100000,
                     1, 0.35f, 2.2f, 0.05f, 0.5f, 0, Flexura::amcNormal);
  if (GetParam().given) GetParam().given(design);
  std::optional<float> psii;
  std::optional<float> psif = 1.0f;
  QString failure;
  QStringList notes;
  const bool read = aashto::LoadSection(doc, design, psii, psif, &failure, GetParam().fmr, &notes);
  if (GetParam().failure) {
    EXPECT_FALSE(read);
    EXPECT_TRUE(failure.contains(QString::fromUtf8(GetParam().failure))) << failure.toStdString();
  } else {
    EXPECT_TRUE(read) << failure.toStdString();
  }
  if (GetParam().note) {
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains(QString::fromUtf8(GetParam().note))) << notes[0].toStdString();
  } else {
    EXPECT_TRUE(notes.isEmpty()) << notes.join(" | ").toStdString();
  }
  GetParam().check(design);
}

INSTANTIATE_TEST_SUITE_P(
    AASHTOSection, SectionRead,
    ::testing::Values(
        ReadCase{"AsSaved", [](QDomElement&) {}, nullptr,
                 [](const Flexura::AASHTO& d) {
                   EXPECT_EQ(d.FW18(), 0.5f);
                   EXPECT_EQ(d.Layer(1).K1(), 3000.0f);
                   EXPECT_EQ(d.Layer(1).H(), 190.5f);
                   EXPECT_EQ(*d.Vitesse(), 70.0);
                   EXPECT_EQ(*d.So(), static_cast<double>(0.45f));
                   EXPECT_EQ(*d.ECAS(), 100000.0);
                 }},
        // The values of the boxes are the user's, within their boxes.
        ReadCase{"ValuesOfTheBoxes",
                 [](QDomElement& r) {
                   r.firstChildElement("So").firstChild().setNodeValue("1");
                   r.firstChildElement("R").firstChild().setNodeValue("0.999");
                   r.firstChildElement("Vitesse").firstChild().setNodeValue("25");
                   Layer(r, 1).setAttribute("FMR", "1.5");
                 },
                 nullptr,
                 [](const Flexura::AASHTO& d) {
                   EXPECT_EQ(*d.So(), 1.0);
                   EXPECT_EQ(*d.R(), static_cast<double>(0.999f));
                   EXPECT_EQ(*d.Vitesse(), 25.0);
                   EXPECT_EQ(d.Layer(1).FMR(), 1.5f);
                 }},
        // Beyond its box, the value the objectives gave the design (a box shows it as it is).
        ReadCase{"ReliabilityOfTheObjectives",
                 [](QDomElement& r) { r.firstChildElement("R").firstChild().setNodeValue("0.9995"); }, nullptr,
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(*d.R(), static_cast<double>(0.9995f)); },
                 [](Flexura::AASHTO& d) { d.setR(0.9995f); }},
        ReadCase{"DeviationBeyondItsBox",
                 [](QDomElement& r) { r.firstChildElement("So").firstChild().setNodeValue("1.001"); },
                 "« AASHTO1993 » : So = « 1.001 », hors des limites permises (de 0 à 1).",
                 [](const Flexura::AASHTO& d) { EXPECT_FALSE(d.So()); }},
        ReadCase{"SpeedBeyondItsBox",
                 [](QDomElement& r) { r.firstChildElement("Vitesse").firstChild().setNodeValue("101"); },
                 "Vitesse = « 101 », hors des limites permises", [](const Flexura::AASHTO&) {}},
        ReadCase{"ServiceabilityBeyondItsBox",
                 [](QDomElement& r) { r.firstChildElement("PSIi").firstChild().setNodeValue("1e30"); },
                 "PSIi = « 1e30 », hors des limites permises", [](const Flexura::AASHTO&) {}},
        // A factor left beyond its material's limits, moved in the parameter editor after
        // it was set, is brought to the nearest; one no box could hold is refused.
        ReadCase{"FactorBeyondItsBox", [](QDomElement& r) { Layer(r, 1).setAttribute("FMR", "1e30"); }, nullptr,
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.Layer(1).FMR(), 1.5f); },
                 {},
                 {{0.5, 1.5}, {0.5, 1.5}},
                 "La couche 1 (CH1) donne « FMR » = 1E+30, hors des limites de son matériau « ENROBE » : de 0,5 "
                 "(FMRMin) à 1,5 (FMRMax) ; la valeur est ramenée à 1,5."},
        ReadCase{"FactorBelowALimitMovedUp", [](QDomElement& r) { Layer(r, 1).setAttribute("FMR", "0.6"); }, nullptr,
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.Layer(1).FMR(), 0.8f); },
                 {},
                 {{0.8, 1.5}, {0.5, 1.5}},
                 "« FMR » = 0,6, hors des limites de son matériau « ENROBE » : de 0,8 (FMRMin)"},
        // A copy kept as a single is its source: the design keeps the source's value.
        ReadCase{"MinimumModulusKeptAsASingle",
                 [](QDomElement& r) { Layer(r, 1).setAttribute("MrMin", "12.300000190734863"); }, nullptr,
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.Layer(1).MRMin(), 12.3); },
                 [](Flexura::AASHTO& d) { d.Layer(1).setMRMin(12.3); }},
        ReadCase{"MinimumModulusOfAnotherMaterial",
                 [](QDomElement& r) { Layer(r, 1).setAttribute("MrMin", "12.4"); },
                 "La couche 1 (CH1) donne « MrMin » = 12,4, alors que son matériau « ENROBE » lui donne 12,3",
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.Layer(1).MRMin(), 12.3); },
                 [](Flexura::AASHTO& d) { d.Layer(1).setMRMin(12.3); }},
        // The asphalt temperature is the climate's.
        ReadCase{"TemperatureOfAnotherClimate",
                 [](QDomElement& r) { r.firstChildElement("TBB").firstChild().setNodeValue("0"); },
                 "La section AASHTO1993 donne TBB = « 0 », alors que le climat du projet (température de référence "
                 "du béton bitumineux) lui donne 20,5.",
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.TBB(), 20.5); }},
        ReadCase{"WithoutFW18", [](QDomElement& r) { r.removeChild(r.firstChildElement("FW18")); }, nullptr,
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.FW18(), 1.0f); }},
        // A layer without FAS (an older file) keeps its material's.
        ReadCase{"LayerWithoutFAS", [](QDomElement& r) { Layer(r, 1).removeAttribute("FAS"); }, nullptr,
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.Layer(1).FAS(), 1.5f); },
                 [](Flexura::AASHTO& d) { d.Layer(1).setFAS(1.5f); }},
        // FAS is looked up by the element's name, the other values by position.
        ReadCase{"RenamedLayer",
                 [](QDomElement& r) {
                   Layer(r, 1).setAttribute("FAS", "2");
                   Layer(r, 1).setTagName("CHX");
                 },
                 nullptr,
                 [](const Flexura::AASHTO& d) {
                   EXPECT_EQ(d.Layer(1).FAS(), 1.0f);
                   EXPECT_EQ(d.Layer(1).K1(), 3000.0f);
                 }},
        // The modulus limits are compared as the doubles the material gives.
        ReadCase{"ModulusLimits",
                 [](QDomElement& r) {
                   Layer(r, 2).setAttribute("MrMin", "12.3");
                   Layer(r, 2).setAttribute("MrMax", "12345.678901234");
                 },
                 nullptr,
                 [](const Flexura::AASHTO& d) {
                   EXPECT_EQ(d.Layer(2).MRMin(), 12.3);
                   EXPECT_EQ(d.Layer(2).MRMax(), 12345.678901234);
                 },
                 [](Flexura::AASHTO& d) {
                   d.Layer(2).setMRMin(12.3);
                   d.Layer(2).setMRMax(12345.678901234);
                 }},
        ReadCase{"ModulusLimitOfAnotherMaterial", [](QDomElement& r) { Layer(r, 2).setAttribute("MrMin", "12.3"); },
                 "La couche 2 (CH2) donne « MrMin » = 12,3, alors que son matériau « ARGILE » lui donne 1.",
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.Layer(2).MRMin(), 1.0); }},
        ReadCase{"EmptyTraffic", [](QDomElement& r) { r.firstChildElement("ECAS").removeChild(r.firstChildElement("ECAS").firstChild()); },
                 nullptr, [](const Flexura::AASHTO& d) { EXPECT_FALSE(d.ECAS()); }},
        ReadCase{"LayerWithoutAmax", [](QDomElement& r) { Layer(r, 2).removeAttribute("amax"); },
                 "L'attribut « amax » de la couche 2 (CH2) est absent.",
                 [](const Flexura::AASHTO& d) {
                   // A refused section changes nothing, not even what was read before.
                   EXPECT_EQ(d.FW18(), 1.0f);
                   EXPECT_FALSE(d.So());
                 }},
        ReadCase{"NotANumber", [](QDomElement& r) { r.firstChildElement("So").firstChild().setNodeValue("abc"); },
                 "La valeur « abc » de l'élément « So » n'est pas un nombre valide.",
                 [](const Flexura::AASHTO& d) { EXPECT_FALSE(d.So()); }},
        // A factor within its box's limits (its material gives none) that the design refuses.
        ReadCase{"RefusedValue", [](QDomElement& r) { Layer(r, 1).setAttribute("FMR", "0"); },
                 "La valeur de l'attribut « FMR » de la couche 1 (CH1) n'est pas acceptée",
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.Layer(1).FMR(), 1.0f); }},
        ReadCase{"NegativeFactor", [](QDomElement& r) { Layer(r, 1).setAttribute("FMR", "-1"); },
                 "La valeur de l'attribut « FMR » de la couche 1 (CH1) n'est pas acceptée",
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.Layer(1).FMR(), 1.0f); }},
        // A value the design refuses in the last layer puts back all it took before.
        ReadCase{"RefusedValueInTheLastLayer", [](QDomElement& r) { Layer(r, 2).setAttribute("FMR", "0"); },
                 "La valeur de l'attribut « FMR » de la couche 2 (CH2) n'est pas acceptée",
                 [](const Flexura::AASHTO& d) {
                   EXPECT_FALSE(d.So());
                   EXPECT_FALSE(d.ECAS());
                   EXPECT_EQ(d.Layer(1).FMR(), 1.0f);
                   EXPECT_EQ(d.FW18(), 1.0f);
                 },
                 {}, {{0, 10}, {0, 10}}},
        // A yes/no is never written empty: an empty one is no value, refused.
        ReadCase{"EmptyMEE",
                 [](QDomElement& r) { r.firstChildElement("MEE").removeChild(r.firstChildElement("MEE").firstChild()); },
                 "La valeur de l'élément « MEE » est vide.", [](const Flexura::AASHTO& d) { EXPECT_FALSE(d.So()); }},
        ReadCase{"EmptyLayerValue", [](QDomElement& r) { Layer(r, 2).setAttribute("K1", ""); },
                 "La valeur de l'attribut « K1 » de la couche 2 (CH2) est vide.",
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.FW18(), 1.0f); }},
        // Layers that are not the structure's are refused before anything is read.
        ReadCase{"ExtraLayer",
                 [](QDomElement& r) { r.firstChildElement("Couches").appendChild(Layer(r, 2).cloneNode()); },
                 "La couche 3 du fichier (CH2) n'existe pas dans la structure",
                 [](const Flexura::AASHTO& d) {
                   EXPECT_FALSE(d.So());
                   EXPECT_EQ(d.FW18(), 1.0f);
                 }},
        ReadCase{"MissingLayer", [](QDomElement& r) { r.firstChildElement("Couches").removeChild(Layer(r, 2)); },
                 "La couche 2 (CH2) de la structure (matériau « ARGILE ») n'est pas décrite dans le fichier.",
                 [](const Flexura::AASHTO& d) { EXPECT_FALSE(d.So()); }},
        ReadCase{"OtherMaterial", [](QDomElement& r) { Layer(r, 2).setAttribute("MateriauNom", "SOL-CL"); },
                 "La couche 2 (CH2) du fichier est du matériau « SOL-CL » (attribut « MateriauNom » de l'élément CH2), "
                 "celle de la structure du matériau « ARGILE ».",
                 [](const Flexura::AASHTO& d) {
                   EXPECT_FALSE(d.So());
                   EXPECT_EQ(d.FW18(), 1.0f);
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
                 "La couche 1 (CH1) donne la masse volumique sèche MVsec = 2,4",
                 [](const Flexura::AASHTO& d) { EXPECT_EQ(d.Layer(1).MVsec(), 2.2f); }},
        ReadCase{"WaterContentOfAnotherStructure", [](QDomElement& r) { Layer(r, 1).setAttribute("FrEau", "1e30"); },
                 "La couche 1 (CH1) donne la teneur en eau FrEau = 1E+30",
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

// Every value of a layer but its modulus factor is the structure's or its material's, as
// the design was given them: one the file gives otherwise is refused, naming the layer,
// the attribute and where the value comes from (the material's column when the file
// names it otherwise).
TEST_F(AASHTOSection, ALayersValueIsTheStructuresOrItsMaterials) {
  PushFixtureStructure(*panel_);
  const QDomDocument saved = *panel_->XMLSave();
  struct Case {
    const char* attribute;
    const char* value;
    const char* source;
  };
  const Case cases[] = {
      {"amax", "1e30", "« amax » = 1E+30, alors que son matériau « ENROBE » lui donne 0,4."},
      {"amin", "-1", "« amin » = -1"},
      {"Cvalue", "1e30", "« Cvalue » = 1E+30, alors que son matériau « ENROBE » lui donne 1."},
      {"FAS", "2", "« FAS » = 2, alors que son matériau"},
      {"K0", "-1", "« K0 » = -1"},
      {"K1", "1e30", "« K1 » = 1E+30, alors que son matériau « ENROBE » lui donne 3"},
      {"K2", "-1e30", "« K2 » = -1E+30"},
      {"K3", "0.5", "« K3 » = 0,5"},
      {"K4", "1", "« K4 » = 1"},
      {"Ka", "-1", "« Ka » = -1, alors que son matériau « ENROBE » lui donne 0,4."},
      {"Kb", "1e30", "« Kb » = 1E+30"},
      {"m", "0.5", "« m » = 0,5"},
      {"Modele", "-1", "« Modele » = -1, alors que son matériau « ENROBE » lui donne 20."},
      {"MrMax", "1e30", "« MrMax » = 1E+30"},
      {"MrMin", "1e30", "« MrMin » = 1E+30"},
      {"PrEffect", "1e30", "(colonne « PrEffective »)"},
      {"Rcp", "1e30", "« Rcp » = 1E+30, alors que son matériau « ENROBE » lui donne 0."},
      {"Poisson", "0.5", "donne le coefficient de Poisson Poisson = 0,5, alors que la structure du projet lui donne 0,35."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attribute) + " = " + c.value);
    QDomDocument doc = saved.cloneNode().toDocument();
    QDomElement root = doc.documentElement();
    Layer(root, 1).setAttribute(c.attribute, c.value);
    std::unique_ptr<ctlAASHTOui> other = Reopened();
    messages_.clear();
    EXPECT_FALSE(other->XMLLoad(doc, "1.0"));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("La couche 1 (CH1) donne "))) << messages_[0].text.toStdString();
    EXPECT_TRUE(messages_[0].text.contains(QString::fromUtf8(c.source))) << messages_[0].text.toStdString();
    EXPECT_EQ(other->Design()->Layer(1).K1(), 3000.0f) << "a refused section changes nothing";
  }
}

// A coefficient the calculation cannot carry (an asphalt's modulus 10^(K1 − K2·T^K3)
// beyond any number) is refused as the section is read, naming the attribute and the
// layer, whether or not the project has a traffic yet: it would otherwise open and fail
// at the first calculation, naming nothing. It is not its material's, and neither is one
// the calculation carries.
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
    const char* shown;  ///< the value as the message shows it, in the user's locale
  };
  const Case cases[] = {{"K1", "1000", true, "1\u00a0000"},
                        {"K1", "1000", false, "1\u00a0000"},
                        {"K2", "-1e30", true, "-1E+30"},
                        {"K3", "1e30", true, "1E+30"},
                        {"K1", "4", true, "4"}};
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
    EXPECT_FALSE(other->XMLLoad(doc, "1.0"));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("La couche 1 (CH1) donne « %1 » = %2, alors que son matériau "
                                                          "« ENROBE » lui donne")
                                               .arg(QLatin1String(c.attribute), QString::fromUtf8(c.shown))))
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
  EXPECT_TRUE(messages_[1].text.contains(QString::fromUtf8("La couche 2 (CH2) de la structure (matériau « ARGILE »)")));
  EXPECT_EQ(messages_[1].title, "AASHTO");

  // Not activated: nothing to save.
  panel_->setActivated(false);
  EXPECT_FALSE(panel_->XMLSave());
}

// ---- Files saved after a material's code changed -----------------------------------------------

using test_support::WorkedProject;

using test_support::WorkedProjectFile;

/// The element of the section's layer `tag` (CH3 …).
QDomElement SectionLayer(const QDomDocument& doc, const char* tag) {
  return doc.documentElement().firstChildElement("AASHTO1993").firstChildElement("Couches").firstChildElement(tag);
}

/// The file's row of material `key` (its copy of the materials); a null element when none.
QDomElement MaterialRowOf(const QDomDocument& doc, const char* key) {
  const QDomNodeList rows = doc.elementsByTagName(QStringLiteral("z:row"));
  for (int i = 0; i < rows.size(); ++i)
    if (rows.at(i).toElement().attribute(QStringLiteral("Cle")) == QLatin1String(key)) return rows.at(i).toElement();
  return {};
}

/// A project file an earlier build saved after the code AASHTO1993 of a material already on
/// layers was changed in the parameter editor: the material's row has the new code (and
/// its log of edits names it), the section the layers of the old.
struct EarlierCode {
  const char* name;
  /// A material put on a row of the worked project before it is saved (its code 0 keeps
  /// it out of the section); none to keep the worked project's.
  const char* placed;
  int placedRow;
  /// The material whose row's code changed, and the code the file's row gives.
  const char* material;
  const char* code;
  /// The modulus factors the user typed in the panel before the code changed, by the
  /// section's element.
  std::vector<std::pair<const char*, const char*>> factors;
  /// What else the file holds otherwise.
  std::function<void(QDomDocument&)> change;
  /// The design's layers once opened, key by key: material, code and modulus factor; none
  /// when the file is refused.
  struct Layer {
    const char* material;
    int code;
    float FMR;
  };
  std::vector<Layer> layers;
  /// Words the message says (the word of the opening, or the refusal).
  std::vector<const char*> said;
  /// Whether the row's log of the editor's edits names the code, as the editor logs it.
  bool logged = true;
};

void PrintTo(const EarlierCode& c, std::ostream* os) { *os << c.name; }

class EarlierCodes : public ::testing::TestWithParam<EarlierCode> {};

// Opened, the design holds the layers the rows' codes make, each taking the factor the
// section gave its structure layer (a layer the section lacks, its material's initial
// one); one word names each layer, its material and its code, and the project is
// modified. Saved, it opens again without a word and saves the same bytes. Layers that
// would need a guess are refused naming the code.
TEST_P(EarlierCodes, OpenWithTheLayersOfTheCodesOrAreRefusedNamingThem) {
  const EarlierCode& c = GetParam();
  test_support::FrenchUser french;
  test_support::RecordedMessages messages;
  WorkedProject worked(WorkedProject::kEveryModule);
  const QString file = worked.Folder() + QStringLiteral("/Ancien.rou");
  test_support::WriteBytes(file, WorkedProjectFile());
  if (c.placed) {
    // No notice due: a notice is a window of its own.
    core::Execute(worked.Connection(), QStringLiteral("UPDATE Materiaux SET AvertirApres = 100000"));
    ASSERT_TRUE(worked.OpenFile(file));
    worked.ChooseMaterial(c.placedRow, QLatin1String(c.placed));
    ASSERT_TRUE(worked.Window()->FileSave()) << messages.All().toStdString();
  }
  ASSERT_TRUE(worked.CloseWindow());
  QDomDocument doc;
  ASSERT_TRUE(doc.setContent(test_support::Bytes(file)));
  QDomElement row = MaterialRowOf(doc, c.material);
  ASSERT_FALSE(row.isNull());
  row.setAttribute(QStringLiteral("AASHTO1993"), QLatin1String(c.code));
  if (c.logged) row.setAttribute(QStringLiteral("Editions"), QStringLiteral("FMRInitial, AASHTO1993"));
  for (const auto& [tag, factor] : c.factors) {
    QDomElement ch = SectionLayer(doc, tag);
    ASSERT_FALSE(ch.isNull()) << tag;
    ch.setAttribute(QStringLiteral("FMR"), QLatin1String(factor));
  }
  if (c.change) c.change(doc);
  test_support::WriteBytes(file, doc.toByteArray());

  messages.Clear();
  std::unique_ptr<frmProject> w = test_support::OpenWithoutLoop(file, 20);
  ASSERT_EQ(messages.Texts().size(), 1) << messages.All().toStdString();
  for (const char* word : c.said)
    EXPECT_TRUE(messages.Texts().front().contains(QString::fromUtf8(word))) << word << "\n"
                                                                             << messages.All().toStdString();
  if (c.layers.empty()) {
    EXPECT_FALSE(w) << "opened";
    return;
  }
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->ctlProject1->IsDirty()) << "the project differs from its file";
  const Flexura::AASHTO& design = *test_support::Aashto(*w)->Design();
  ASSERT_EQ(design.NbLayers(), static_cast<std::int16_t>(c.layers.size()));
  for (std::int16_t k = 1; k <= design.NbLayers(); ++k) {
    const EarlierCode::Layer& expected = c.layers[static_cast<std::size_t>(k - 1)];
    SCOPED_TRACE("layer " + std::to_string(k));
    EXPECT_EQ(design.Layer(k).Material(), expected.material);
    EXPECT_EQ(design.Layer(k).MaterialCode(), expected.code);
    EXPECT_EQ(design.Layer(k).FMR(), expected.FMR);
  }

  // Saved, the project is the one it opened as.
  messages.Clear();
  ASSERT_TRUE(w->FileSave()) << messages.All().toStdString();
  w.reset();
  const QByteArray saved = test_support::Bytes(file);
  std::unique_ptr<frmProject> again = test_support::OpenWithoutLoop(file, 21);
  ASSERT_TRUE(again) << messages.All().toStdString();
  EXPECT_TRUE(messages.Empty()) << messages.All().toStdString();
  EXPECT_FALSE(again->ctlProject1->IsDirty());
  ASSERT_TRUE(again->FileSave());
  again.reset();
  EXPECT_EQ(test_support::FirstDifference(test_support::Bytes(file), saved).toStdString(), "")
      << "one project, two files";
}

INSTANTIATE_TEST_SUITE_P(
    Files, EarlierCodes,
    ::testing::Values(
        // MG-20 left out (1 → 0): the section's CH3 is set aside, the layers below it move
        // up one key with their factors (and the subgrade's FAS, which the section's
        // element of the same name gives, with it).
        EarlierCode{"LeftOut",
                    nullptr,
                    0,
                    "MG-20",
                    "0",
                    {{"CH3", "1.1"}, {"CH4", "1.2"}, {"CH6", "1.3"}},
                    [](QDomDocument& doc) {
                      MaterialRowOf(doc, "SOL-SM").setAttribute(QStringLiteral("FAS"), QStringLiteral("1.5"));
                      SectionLayer(doc, "CH6").setAttribute(QStringLiteral("FAS"), QStringLiteral("1.5"));
                    },
                    {{"ESG-14", 2, 1.0f},
                     {"GB-20", 1, 1.0f},
                     {"MG-112", 1, 1.2f},
                     {"SABLE-SF", 1, 1.0f},
                     {"SOL-SM", 1, 1.3f}},
                    {"Dans la section AASHTO du projet", "La couche 3 (MG-20) n'est plus prise en compte par la méthode "
                     "AASHTO : le code AASHTO1993 de son matériau « Granulat concassé MG-20 » vaut 0", "CH3"}},
        // The subgrade left out: the word agrees with it.
        EarlierCode{"SubgradeLeftOut",
                    nullptr,
                    0,
                    "SOL-SM",
                    "0",
                    {{"CH5", "1.2"}},
                    {},
                    {{"ESG-14", 2, 1.0f}, {"GB-20", 1, 1.0f}, {"MG-20", 1, 1.0f}, {"MG-112", 1, 1.0f},
                     {"SABLE-SF", 1, 1.2f}},
                    {"Le sol de support (SOL-SM) n'est plus pris en compte par la méthode AASHTO",
                     "« Sable silteux (SM) » vaut 0"}},
        // The insulation taken in (0 → 1): its layer takes its material's initial factor, the
        // subgrade below it keeps the factor the section gave it.
        EarlierCode{"TakenIn",
                    "XPS-50",
                    5,
                    "XPS-50",
                    "1",
                    {{"CH4", "1.2"}, {"CH5", "1.3"}},
                    {},
                    {{"ESG-14", 2, 1.0f},
                     {"GB-20", 1, 1.0f},
                     {"MG-20", 1, 1.0f},
                     {"MG-112", 1, 1.2f},
                     {"XPS-50", 1, 1.0f},
                     {"SOL-SM", 1, 1.3f}},
                    {"La couche 5 (XPS-50) est désormais prise en compte par la méthode AASHTO : le code AASHTO1993 de "
                     "son matériau « Isolant polystyrène extrudé » vaut 1",
                     "prend les valeurs initiales de son matériau"}},
        // Another code of the method (1 → 2): the same layers, the layer taking the row's code.
        EarlierCode{"OtherCode",
                    nullptr,
                    0,
                    "MG-20",
                    "2",
                    {{"CH3", "1.1"}},
                    {},
                    {{"ESG-14", 2, 1.0f},
                     {"GB-20", 1, 1.0f},
                     {"MG-20", 2, 1.1f},
                     {"MG-112", 1, 1.0f},
                     {"SABLE-SF", 1, 1.0f},
                     {"SOL-SM", 1, 1.0f}},
                    {"La couche 3 (MG-20) est prise en compte par la méthode AASHTO avec le code AASHTO1993 de son "
                     "matériau « Granulat concassé MG-20 », qui vaut 2 ; l'élément CH3 du fichier lui donnait le "
                     "code 1"}},
        // MG-20 left out, and the section's layer of it below MG-112's: which of the
        // section's layers is whose would be a guess.
        EarlierCode{"NeedsAGuess",
                    nullptr,
                    0,
                    "MG-20",
                    "0",
                    {},
                    [](QDomDocument& doc) {
                      QDomElement mg20 = SectionLayer(doc, "CH3");
                      mg20.parentNode().insertAfter(mg20, SectionLayer(doc, "CH4"));
                    },
                    {},
                    {"La section AASHTO1993 n'a pu être lue",
                     "Le code AASHTO1993 du matériau « Granulat concassé MG-20 » (MG-20) vaut 0 et ne correspond pas "
                     "aux couches de la section AASHTO1993 du fichier, qui en a une couche",
                     "la couche 3 (CH4) du fichier est du matériau « MG-112 », là où la structure a une couche du "
                     "matériau « MG-20 »"}},
        // A code the editor did not change (its log does not name it) took nothing in or
        // out: the section is another structure's, which the code tells.
        EarlierCode{"CodeNotEdited",
                    nullptr,
                    0,
                    "MG-20",
                    "0",
                    {},
                    {},
                    {},
                    {"La section AASHTO1993 n'a pu être lue",
                     "Le code AASHTO1993 du matériau « Granulat concassé MG-20 » (MG-20) vaut 0 et ne correspond pas "
                     "aux couches de la section AASHTO1993 du fichier, qui en a une couche ; ce code n'a pas été "
                     "changé dans l'éditeur des paramètres (la colonne Editions du matériau ne le nomme pas)"},
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
