// The section "Gel2005" of the project file: options, admissible heave, the parameters of
// every layer, the results of the run (for readers of the file) and the measurements.

#include <QDomElement>
#include <QDomNodeList>

#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "clivane/climate_data.h"
#include "core/storage/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_ordered.h"
#include "cryomod/ssr.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "panels/frost/grid_keys.h"
#include "panels/frost/ssr_rules.h"

namespace {

const char* const kSection = "Gel2005";

// Why a section cannot be read, in French.
struct ReadFailure {
  QString text;
};

[[noreturn]] void Fail(const QString& text) { throw ReadFailure{text}; }

// ---- Writing -----------------------------------------------------------------------------------

void Attr(QDomDocument& doc, QDomElement& e, const char* name, const QVariant& v) {
  XmlAddAttribute(doc, e, QString::fromLatin1(name), v);
}

QVariant Sng(float v) { return QVariant(v); }
QVariant Int16(std::int32_t v) { return QVariant::fromValue(static_cast<short>(v)); }

// One "Resultat" per output of the run, in order, with the output's values.
void WriteResults(const Cryomod::SSRData& data, XmlChildWriter& w) {
  const std::int16_t layers = data.NbLayers();
  // The names that carry a layer's number, made once.
  std::vector<QByteArray> thickness;
  std::vector<std::pair<QByteArray, QByteArray>> interfaces;
  for (std::int16_t j = 1; j <= layers; ++j) thickness.push_back("H_" + QByteArray::number(j));
  for (std::int16_t j = 0; j <= layers - 1; ++j)
    interfaces.emplace_back("Zitf_" + QByteArray::number(j), "ELVitf_" + QByteArray::number(j));
  const auto int16 = [](std::int32_t v) { return static_cast<std::int32_t>(static_cast<short>(v)); };
  const std::int32_t outputs = data.NbOutputs();
  for (std::int32_t n = 1; n <= outputs; ++n) {
    const auto i = static_cast<std::int16_t>(n);
    w.Element("Resultat");
    w.Attribute("noIn", int16(data.InputNo(i)));
    w.Attribute("noOut", int16(i));
    w.Attribute("CumulHrs", data.CumulatedTime(i));
    w.Attribute("dt", data.dt(i));
    w.Attribute("dtInertiel", data.dtFiltered(i));
    w.Attribute("Tp", data.Tp(i));
    w.Attribute("TpFiltered", data.TpFiltered(i));
    w.Attribute("SGradTplus", data.SGradTplus(i));
    w.Attribute("Z", data.Z(i));
    w.Attribute("h", data.H(i));
    w.Attribute("Couche", int16(data.Couche(i)));
    w.Attribute("Kf", data.Kf(i));
    w.Attribute("Sr", data.Sr(i));
    w.Attribute("Rfz", data.Rfz(i));
    w.Attribute("Cvfz", data.Cvfz(i));
    w.Attribute("SigmaZ", data.SigmaZ(i));
    w.Attribute("Zeff", data.Zeff(i));
    w.Attribute("GradTmoins", data.GradTmoins(i));
    w.Attribute("TauxMoyRefroidis", data.TauxMoyRefroidis(i));
    w.Attribute("qm", data.qm(i));
    w.Attribute("qp", data.qp(i));
    w.Attribute("qf", data.qf(i));
    w.Attribute("qs", data.qs(i));
    w.Attribute("qcu", data.qcu(i));
    w.Attribute("qcf", data.qcf(i));
    w.Attribute("ThBal", data.ThBal(i));
    w.Attribute("Iterations", int16(data.Iterations(i)));
    w.Attribute("IsAccurate", data.IsAccurate(i));
    w.Attribute("dzo", data.dzo(i));
    w.Attribute("dzoUsed", data.dzoUsed(i));
    w.Attribute("dtused", data.dtUsed(i));
    w.Attribute("dVi", data.dVi(i));
    w.Attribute("dho", data.dho(i));
    w.Attribute("SP", data.SP(i) * 1000000.0);
    w.Attribute("dhs", data.dhs(i));
    w.Attribute("Parcours", QString::fromStdString(data.Parcours(i)));
    for (std::int16_t j = 1; j <= layers; ++j) w.Attribute(thickness[static_cast<std::size_t>(j - 1)], data.Epaisseur(j, i));
    for (std::int16_t j = 0; j <= layers - 1; ++j) {
      const auto& [depth, elevation] = interfaces[static_cast<std::size_t>(j)];
      w.Attribute(depth, data.PROFitf(j, i));
      w.Attribute(elevation, data.ELVitf(j, i));
    }
  }
}

// ---- Reading -----------------------------------------------------------------------------------

// The 42 layer parameters the section gives back, in the order they are read and applied.
struct LayerField {
  const char* attribute;
  bool whole;  ///< read with "INT"
  std::function<float(const Cryomod::SSRLayer&)> get;
  std::function<void(Cryomod::SSRLayer&, float)> set;
};

#define SSR_FIELD(attr, prop)                                                                         \
  LayerField {                                                                                        \
    attr, false, [](const Cryomod::SSRLayer& l) { return l.prop(); },                                 \
        [](Cryomod::SSRLayer& l, float v) { l.set##prop(v); }                                         \
  }

const std::vector<LayerField>& LayerFields() {
  static const std::vector<LayerField> fields = {
      SSR_FIELD("aSP", aSP),
      SSR_FIELD("aSPMin", ASPMin),
      SSR_FIELD("aSPMax", ASPMax),
      SSR_FIELD("Chi", Chi),
      SSR_FIELD("Cms", Cms),
      SSR_FIELD("Cvf", Cvf),
      SSR_FIELD("Cvu", Cvu),
      SSR_FIELD("Eta", Eta),
      SSR_FIELD("FrEau", FrEau),
      SSR_FIELD("FS", FS),
      SSR_FIELD("H", H),
      SSR_FIELD("KappaKf", KappaKf),
      SSR_FIELD("KappaKu", KappaKu),
      SSR_FIELD("kf", Kf),
      SSR_FIELD("ks", ks),
      SSR_FIELD("ksMax", ksMax),
      SSR_FIELD("ksMin", ksMin),
      SSR_FIELD("ku", Ku),
      SSR_FIELD("Lfmin", Lfmin),
      SSR_FIELD("MVsec", MVsec),
      SSR_FIELD("MVsolides", MVsolides),
      SSR_FIELD("MVsolidesMax", MVsolidesMax),
      SSR_FIELD("MVsolidesMin", MVsolidesMin),
      SSR_FIELD("n", n),
      SSR_FIELD("nmax", nmax),
      SSR_FIELD("nmin", nmin),
      LayerField{"OptKf", true, [](const Cryomod::SSRLayer& l) { return static_cast<float>(l.OptKf()); },
                 [](Cryomod::SSRLayer& l, float v) { l.setOptKf(static_cast<Cryomod::OptThermalKEnum>(v)); }},
      LayerField{"OptKu", true, [](const Cryomod::SSRLayer& l) { return static_cast<float>(l.OptKu()); },
                 [](Cryomod::SSRLayer& l, float v) { l.setOptKu(static_cast<Cryomod::OptThermalKEnum>(v)); }},
      SSR_FIELD("Qu", Qu),
      SSR_FIELD("SPo", SPo),
      SSR_FIELD("SPoMax", SPoMax),
      SSR_FIELD("SPoMin", SPoMin),
      SSR_FIELD("SrCritical", SrCritical),
      SSR_FIELD("Ss", Ss),
      SSR_FIELD("SsMax", SsMax),
      SSR_FIELD("SsMin", SsMin),
      SSR_FIELD("Temperature", Temperature),
      SSR_FIELD("Tf", Tf),
      SSR_FIELD("Vbe", Vbe),
      SSR_FIELD("VbeMax", VbeMax),
      SSR_FIELD("VbeMin", VbeMin),
      SSR_FIELD("Wu", Wu),
  };
  return fields;
}

#undef SSR_FIELD

// A number of the section, never empty.
float ReadSingle(const QString& text, const QString& where) {
  if (text.trimmed().isEmpty()) Fail(QStringLiteral("%1 est vide.").arg(where));
  try {
    return TextToValue(text, QStringLiteral("SNG")).toFloat();
  } catch (const std::exception&) {
    Fail(QStringLiteral("%1 (« %2 ») n'est pas un nombre.").arg(where, text));
  }
}

std::int16_t ReadWhole(const QString& text, const QString& where) {
  if (text.trimmed().isEmpty()) Fail(QStringLiteral("%1 est vide.").arg(where));
  try {
    return static_cast<std::int16_t>(TextToValue(text, QStringLiteral("INT")).toInt());
  } catch (const std::exception&) {
    Fail(QStringLiteral("%1 (« %2 ») n'est pas un nombre entier.").arg(where, text));
  }
}

bool ReadBoolean(const QString& text, const QString& where) {
  const QString t = text.trimmed();
  if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const double n = t.toDouble(&ok);
  if (ok) return n != 0.0;
  Fail(QStringLiteral("%1 (« %2 ») n'est ni vrai ni faux.").arg(where, text));
}

QString ElementLabel(const QString& name) { return QStringLiteral("L'élément « %1 »").arg(name); }

QDomElement Required(const QDomElement& root, const char* name) {
  const QDomElement e = root.firstChildElement(QString::fromLatin1(name));
  if (e.isNull()) Fail(QStringLiteral("L'élément « %1 » est absent.").arg(QString::fromLatin1(name)));
  return e;
}

// The simulation's options that the section gives back.
struct Options {
  float frozenTemp = 0, filterTp = 0, gradInitial = 0, flowConst = 0;
  Cryomod::SSROptBottomThermalGradient optGrad{};
  bool iteration = true, heatCapacity = false, heaveInZeff = true, difusivity = false, autoGrad = true;
};

// The parameters of one layer, in the order of LayerFields.
struct ParsedLayer {
  int position = 0;  ///< the layer key the element applies to
  std::vector<float> values;
};

// Gives the simulation the options, then the parameters of the layers: what a load
// applies, and what puts back the simulation that a refused load found.
void Apply(Cryomod::SSR& s, const Options& o, const std::vector<ParsedLayer>& layers) {
  s.setDefaultFrozenSoilsTemp(o.frozenTemp);
  s.setFilterTp(o.filterTp);
  s.setUseIteration(o.iteration);
  s.setUseHeatCapacity(o.heatCapacity);
  s.setUseHeaveInZeff(o.heaveInZeff);
  s.setUseDifusivity(o.difusivity);
  s.setoptGradTplus(o.optGrad);
  s.setAutoGradTplusInitial(o.autoGrad);
  s.setGradTplusInitial(o.gradInitial);
  s.setGradTplusFlowConst(o.flowConst);
  for (const ParsedLayer& layer : layers) {
    Cryomod::SSRLayer& l = s.Layer(static_cast<std::int16_t>(layer.position));
    for (std::size_t f = 0; f < LayerFields().size(); ++f) LayerFields()[f].set(l, layer.values[f]);
  }
}

// What the section holds, read whole before anything is applied.
struct ParsedSection {
  Options options;
  std::optional<double> hadmis;
  std::vector<ParsedLayer> layers;
  bool hasMeasures = false;
  std::vector<MeasureRow> measures;
  QStringList warnings;
};

ParsedSection ParseSection(const QDomDocument& doc, const Cryomod::SSR& ssr) {
  ParsedSection p;
  QDomElement root = doc.documentElement();
  if (root.isNull() || root.tagName() != QLatin1String(kSection))
    root = doc.documentElement().firstChildElement(QLatin1String(kSection));
  if (root.isNull()) Fail(QStringLiteral("La section « Gel2005 » est absente."));
  const auto text = [&](const char* name) { return Required(root, name).text(); };
  const auto withDefault = [&](const char* name, const QString& fallback) {
    return XmlReadValue(root, QString::fromLatin1(name), QString(), fallback);
  };
  const auto label = [](const char* name) { return ElementLabel(QString::fromLatin1(name)); };

  Options& o = p.options;
  o.frozenTemp = ReadSingle(text("DefaultFrozenSoilsTemp"), label("DefaultFrozenSoilsTemp"));
  o.filterTp = ReadSingle(text("FilterTp"), label("FilterTp"));
  o.iteration = ReadBoolean(withDefault("UseIteration", QStringLiteral("True")), label("UseIteration"));
  o.heatCapacity = ReadBoolean(withDefault("UseHeatCapacity", QStringLiteral("False")), label("UseHeatCapacity"));
  o.heaveInZeff = ReadBoolean(withDefault("UseHeaveInZeff", QStringLiteral("True")), label("UseHeaveInZeff"));
  o.difusivity = ReadBoolean(withDefault("UseDifusivity", QStringLiteral("False")), label("UseDifusivity"));
  o.optGrad =
      static_cast<Cryomod::SSROptBottomThermalGradient>(ReadWhole(text("optGradTplus"), label("optGradTplus")));
  o.autoGrad =
      ReadBoolean(withDefault("AutoGradTplusInitial", QStringLiteral("True")), label("AutoGradTplusInitial"));
  // An older file names the initial gradient GradTplusOptConst.
  const QString older = withDefault("GradTplusOptConst", QStringLiteral("3.1522"));
  o.gradInitial = ReadSingle(withDefault("GradTplusInitial", older), label("GradTplusInitial"));
  o.flowConst = ReadSingle(withDefault("GradTplusOptFlowConst", QStringLiteral("3")), label("GradTplusOptFlowConst"));
  const QString hadmis = text("hadmis");
  if (!hadmis.trimmed().isEmpty())
    p.hadmis = ssr::AdmissibleHeaveFromSingle(ReadSingle(hadmis, label("hadmis")));

  // Layers, by position.
  const QDomElement couches = Required(root, "Couches");
  int position = 0;
  int extra = 0;
  for (QDomNode n = couches.firstChild(); !n.isNull(); n = n.nextSibling()) {
    if (!n.isElement()) Fail(QStringLiteral("L'élément « Couches » contient autre chose que des couches."));
    ++position;
    if (position > ssr.NbLayers()) {
      ++extra;
      continue;
    }
    const QDomElement ch = n.toElement();
    const QString where = QStringLiteral("La couche %1 (« %2 »)").arg(position).arg(ch.tagName());
    ParsedLayer layer;
    layer.position = position;
    for (const LayerField& f : LayerFields()) {
      const QString name = QString::fromLatin1(f.attribute);
      if (!ch.hasAttribute(name))
        Fail(QStringLiteral("%1 n'a pas l'attribut « %2 ».").arg(where, name));
      const QString value = ch.attribute(name);
      const QString attrWhere = QStringLiteral("L'attribut « %1 » de la couche %2").arg(name).arg(position);
      layer.values.push_back(f.whole ? static_cast<float>(ReadWhole(value, attrWhere)) : ReadSingle(value, attrWhere));
    }
    // A layer of another material than the project's: its parameters would be wrong
    // for the layer they would land on.
    const QString material = ch.attribute(QStringLiteral("Material"));
    const std::string own = ssr.Layer(static_cast<std::int16_t>(position)).Material();
    if (ch.hasAttribute(QStringLiteral("Material")) && !base::EqualsNoCase(material.toStdString(), own)) {
      p.warnings << QStringLiteral("La couche %1 du fichier est du matériau « %2 » et non « %3 » : ses paramètres "
                                   "de gel ne sont pas repris, ceux du matériau sont gardés.")
                        .arg(position)
                        .arg(material, QString::fromStdString(own));
      continue;
    }
    p.layers.push_back(std::move(layer));
  }
  if (extra > 0) {
    p.warnings << QStringLiteral("Le fichier décrit %1 couche(s) de plus que la structure : elles sont ignorées.")
                      .arg(extra);
  }

  // Measurements.
  const QDomElement mesures = Required(root, "Mesures");
  for (QDomElement d = mesures.firstChildElement(); !d.isNull(); d = d.nextSiblingElement()) {
    p.hasMeasures = true;
    const int row = static_cast<int>(p.measures.size()) + 1;
    MeasureRow m;
    const QString date = d.attribute(QStringLiteral("Date"));
    if (!date.isEmpty()) {
      const std::optional<QDate> parsed = gridkeys::ReadCellDate(date);
      if (!parsed) Fail(QStringLiteral("La date « %1 » de la mesure %2 n'est pas une date.").arg(date).arg(row));
      m[0] = *parsed;
    }
    const char* numbers[2] = {"Gel", "Soulevement"};
    for (int c = 0; c < 2; ++c) {
      const QString t = d.attribute(QString::fromLatin1(numbers[c]));
      if (t.isEmpty()) continue;
      m[static_cast<std::size_t>(c) + 1] = ssr::AdmissibleHeaveFromSingle(
          ReadSingle(t, QStringLiteral("L'attribut « %1 » de la mesure %2").arg(QString::fromLatin1(numbers[c])).arg(row)));
    }
    p.measures.push_back(m);
  }
  return p;
}

// What a load may change in the simulation, to be put back when a value is refused.
struct Snapshot {
  Options options;
  std::vector<ParsedLayer> layers;
};

Snapshot Take(const Cryomod::SSR& s) {
  Snapshot snap{{s.DefaultFrozenSoilsTemp(), s.FilterTp(), s.GradTplusInitial(), s.GradTplusFlowConst(),
                 s.optGradTplus(), s.UseIteration(), s.UseHeatCapacity(), s.UseHeaveInZeff(), s.UseDifusivity(),
                 s.AutoGradTplusInitial()},
                {}};
  for (std::int16_t k = 1; k <= s.NbLayers(); ++k) {
    ParsedLayer layer;
    layer.position = k;
    for (const LayerField& f : LayerFields()) layer.values.push_back(f.get(s.Layer(k)));
    snap.layers.push_back(std::move(layer));
  }
  return snap;
}

}  // namespace

// ---- Saving --------------------------------------------------------------------------------------

std::optional<QDomDocument> ctlSSRui::XMLSave() {
  std::optional<XmlStreamedDocument> section = XMLSaveStreamed();
  if (!section) return std::nullopt;
  for (const XmlStreamedElement& part : section->streamed) XmlBuildChildren(part);
  return section->doc;
}

std::optional<XmlStreamedDocument> ctlSSRui::XMLSaveStreamed() {
  if (!ssr_) return std::nullopt;
  Recalculate(Origin::Save);
  XmlStreamedDocument section = BuildSSRXml();
  dirty_ = false;
  return section;
}

XmlStreamedDocument ctlSSRui::BuildSSRXml() {
  Cryomod::SSR& s = *ssr_;
  Cryomod::SSRData& data = s.SSRDataObject();
  QDomDocument doc;
  QDomElement root = doc.createElement(QLatin1String(kSection));
  doc.appendChild(root);
  const auto add = [&](const char* name, const QVariant& v) {
    return XmlAddElement(doc, root, QString::fromLatin1(name), v);
  };
  add("DefaultFrozenSoilsTemp", Sng(s.DefaultFrozenSoilsTemp()));
  add("FilterTp", Sng(s.FilterTp()));
  add("optGradTplus", Int16(s.optGradTplus()));
  add("AutoGradTplusInitial", s.AutoGradTplusInitial());
  add("GradTplusInitial", Sng(s.GradTplusInitial()));
  add("GradTplusOptFlowConst", Sng(s.GradTplusFlowConst()));
  add("UseHeatCapacity", s.UseHeatCapacity());
  add("UseHeaveInZeff", s.UseHeaveInZeff());
  add("UseDifusivity", s.UseDifusivity());
  add("UseIteration", s.UseIteration());
  add("hadmis", hadmis_ ? QVariant(*hadmis_) : QVariant());
  add("HTotale", Sng(s.HTotale()));
  add("NbLayers", Int16(s.NbLayers()));

  QDomElement couches = add("Couches", QVariant());
  for (std::int16_t k = 1; k <= s.NbLayers(); ++k) {
    const Cryomod::SSRLayer& l = s.Layer(k);
    QDomElement ch = XmlAddElement(doc, couches, QStringLiteral("CH%1").arg(k), QVariant());
    Attr(doc, ch, "Key", Int16(k));
    Attr(doc, ch, "aSP", Sng(l.aSP()));
    Attr(doc, ch, "aSPMin", Sng(l.ASPMin()));
    Attr(doc, ch, "aSPMax", Sng(l.ASPMax()));
    Attr(doc, ch, "Chi", Sng(l.Chi()));
    Attr(doc, ch, "Cms", Sng(l.Cms()));
    Attr(doc, ch, "Cvf", Sng(l.Cvf()));
    Attr(doc, ch, "Cvu", Sng(l.Cvu()));
    Attr(doc, ch, "Dr", Sng(l.Dr()));
    Attr(doc, ch, "Eta", Sng(l.Eta()));
    Attr(doc, ch, "FrEau", Sng(l.FrEau()));
    Attr(doc, ch, "FS", Sng(l.FS()));
    Attr(doc, ch, "H", Sng(l.H()));
    Attr(doc, ch, "KappaKf", Sng(l.KappaKf()));
    Attr(doc, ch, "KappaKu", Sng(l.KappaKu()));
    Attr(doc, ch, "kf", Sng(l.Kf()));
    Attr(doc, ch, "kfValid", l.KfValid());
    Attr(doc, ch, "ks", Sng(l.ks()));
    Attr(doc, ch, "ksMax", Sng(l.ksMax()));
    Attr(doc, ch, "ksMin", Sng(l.ksMin()));
    Attr(doc, ch, "ku", Sng(l.Ku()));
    Attr(doc, ch, "kuValid", l.KuValid());
    Attr(doc, ch, "Lf", Sng(l.Lf()));
    Attr(doc, ch, "Lfmin", Sng(l.Lfmin()));
    Attr(doc, ch, "Material", QString::fromStdString(l.Material()));
    Attr(doc, ch, "MaterialCode", static_cast<int>(l.MaterialCode()));
    Attr(doc, ch, "MVsec", Sng(l.MVsec()));
    Attr(doc, ch, "MVsolides", Sng(l.MVsolides()));
    Attr(doc, ch, "MVsolidesMax", Sng(l.MVsolidesMax()));
    Attr(doc, ch, "MVsolidesMin", Sng(l.MVsolidesMin()));
    Attr(doc, ch, "n", Sng(l.n()));
    Attr(doc, ch, "nmax", Sng(l.nmax()));
    Attr(doc, ch, "nmin", Sng(l.nmin()));
    Attr(doc, ch, "OptKf", static_cast<int>(l.OptKf()));
    Attr(doc, ch, "OptKu", static_cast<int>(l.OptKu()));
    Attr(doc, ch, "Qu", Sng(l.Qu()));
    Attr(doc, ch, "SPo", Sng(l.SPo()));
    Attr(doc, ch, "SPoMax", Sng(l.SPoMax()));
    Attr(doc, ch, "SPoMin", Sng(l.SPoMin()));
    Attr(doc, ch, "Sr", Sng(l.Sr()));
    Attr(doc, ch, "SrCritical", Sng(l.SrCritical()));
    Attr(doc, ch, "SrValid", l.SrValid());
    Attr(doc, ch, "Ss", Sng(l.Ss()));
    Attr(doc, ch, "SsMax", Sng(l.SsMax()));
    Attr(doc, ch, "SsMin", Sng(l.SsMin()));
    Attr(doc, ch, "Temperature", Sng(l.Temperature()));
    Attr(doc, ch, "Tf", Sng(l.Tf()));
    Attr(doc, ch, "Vbe", Sng(l.Vbe()));
    Attr(doc, ch, "VbeMax", Sng(l.VbeMax()));
    Attr(doc, ch, "VbeMin", Sng(l.VbeMin()));
    Attr(doc, ch, "Wu", Sng(l.Wu()));
  }

  const std::optional<float> tma = data.Tma();
  const std::optional<float> igs = data.IGs();
  add("Tma", tma ? Sng(*tma) : QVariant());
  add("IGS", igs ? Sng(*igs) : QVariant());
  add("FrostPenetration", data.FrostPenetration());
  add("FrostHeave", data.FrostHeave());
  add("ThawSettlement", data.ThawSettlement());

  // The results of the run, which no reader of the file reads back: some fifty numbers
  // for each output, tens of thousands of outputs for a long hourly series. They are
  // written as the file is, never built in the document.
  QDomElement simulation = add("Simulation", QVariant());
  XmlStreamedElement results{simulation, [&data](XmlChildWriter& w) { WriteResults(data, w); }};
  QDomElement mesures = add("Mesures", QVariant());
  for (const MeasureRow& m : measures_) {
    // A row the user left blank carries no measurement.
    bool blank = true;
    for (const QVariant& cell : m) blank = blank && (!cell.isValid() || cell.toString().isEmpty());
    if (blank) continue;
    QDomElement d = XmlAddElement(doc, mesures, QStringLiteral("Donnee"), QVariant());
    const char* names[3] = {"Date", "Gel", "Soulevement"};
    for (int c = 0; c < 3; ++c) {
      const QVariant& cell = m[static_cast<std::size_t>(c)];
      if (cell.isValid()) Attr(doc, d, names[c], cell);
    }
  }
  return XmlStreamedDocument{doc, {results}};
}

// ---- Loading -------------------------------------------------------------------------------------

bool ctlSSRui::XMLLoad(const QDomDocument& Doc, const QString& Version) {
  if (Version.compare(QLatin1String(kProjectFileVersion), Qt::CaseInsensitive) != 0) {
    ShowMessage(QStringLiteral("La section « Gel2005 » du fichier est de la version « %1 », que le programme ne "
                               "lit pas.")
                    .arg(Version),
                MsgButtons::Ok, MsgIcon::Critical);
    return false;
  }
  if (!ssr_) return false;
  if (!XMLLoadSSRData(Doc)) return false;
  Recalculate(Origin::Load);
  return true;
}

bool ctlSSRui::XMLLoadSSRData(const QDomDocument& Doc) {
  if (!ssr_) return false;
  Cryomod::SSR& s = *ssr_;
  ParsedSection p;
  try {
    p = ParseSection(Doc, s);
  } catch (const ReadFailure& failure) {
    ShowMessage(QStringLiteral("La section « Gel2005 » du fichier ne peut être lue.\n\n%1").arg(failure.text),
                MsgButtons::Ok, MsgIcon::Critical);
    return false;
  }
  // Every value read, the simulation takes them; one it refuses puts back what it had.
  const Snapshot before = Take(s);
  try {
    Apply(s, p.options, p.layers);
  } catch (const std::exception& refused) {
    Apply(s, before.options, before.layers);
    ShowMessage(QStringLiteral("La section « Gel2005 » du fichier ne peut être lue.\n\n%1")
                    .arg(ErrorDescriptionText(refused)),
                MsgButtons::Ok, MsgIcon::Critical);
    return false;
  }
  hadmis_ = p.hadmis;
  if (p.hasMeasures) measures_ = std::move(p.measures);
  if (!p.warnings.isEmpty())
    ShowMessage(p.warnings.join(u'\n'), MsgButtons::Ok, MsgIcon::Warning);
  return true;
}
