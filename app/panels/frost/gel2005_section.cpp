#include "panels/frost/gel2005_section.h"

#include <QDomElement>
#include <QLocale>

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "base/text.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_section.h"
#include "cryomod/design_rules.h"
#include "cryomod/ssr_data.h"
#include "panels/frost/grid_keys.h"
#include "panels/frost/ssr_rules.h"

namespace gel2005 {

namespace {

using Cryomod::SSRLayer;

QVariant Sng(float v) { return QVariant(v); }
QVariant Int16(std::int32_t v) { return QVariant::fromValue(static_cast<short>(v)); }

// What the material database's empty columns give.
constexpr float kOne = 1.0f, kChi = 1.7f, kEta = 1.8f;

}  // namespace

// A parameter the file writes and reads back as a single; `...` the material database's
// part of the field.
#define GEL_SINGLE(attr, prop, ...)                                                                            \
  LayerField {                                                                                                 \
    .attribute = attr, .write = [](const SSRLayer& l) { return Sng(l.prop()); }, .read = true,                 \
    .get = [](const SSRLayer& l) { return l.prop(); }, .set = [](SSRLayer& l, float v) { l.set##prop(v); } \
    __VA_OPT__(, ) __VA_ARGS__                                                                                  \
  }
// A value the file writes and never reads back.
#define GEL_OUTPUT(attr, value) \
  LayerField { .attribute = attr, .write = [](const SSRLayer& l) { return QVariant(value); } }
// A method of a conductivity: a whole number read back.
#define GEL_METHOD(attr, prop, conductivity)                                                                    \
  LayerField {                                                                                                  \
    .attribute = attr, .write = [](const SSRLayer& l) { return QVariant(static_cast<int>(l.prop())); },         \
    .read = true, .whole = true, .get = [](const SSRLayer& l) { return static_cast<float>(l.prop()); },         \
    .set = [](SSRLayer& l, float v) { l.set##prop(static_cast<Cryomod::OptThermalKEnum>(v)); }, .column = attr, \
    .constantColumn = conductivity                                                                              \
  }

const std::vector<LayerField>& LayerFields() {
  using L = LayerLimit;
  static const std::vector<LayerField> fields = {
      GEL_SINGLE("aSP", aSP, .shown = L::ASP),
      GEL_SINGLE("aSPMin", ASPMin, .column = "aSPmin", .limit = L::ASP),
      GEL_SINGLE("aSPMax", ASPMax, .column = "aSPmax", .limit = L::ASP, .upper = true),
      GEL_SINGLE("Chi", Chi, .column = "Chi", .materialDefault = &kChi),
      GEL_SINGLE("Cms", Cms, .column = "Cms"),
      GEL_SINGLE("Cvf", Cvf),
      GEL_SINGLE("Cvu", Cvu),
      GEL_OUTPUT("Dr", Sng(l.Dr())),
      GEL_SINGLE("Eta", Eta, .column = "Eta", .materialDefault = &kEta),
      GEL_SINGLE("FrEau", FrEau),
      GEL_SINGLE("FS", FS, .column = "FS"),
      GEL_SINGLE("H", H),
      GEL_SINGLE("KappaKf", KappaKf, .column = "KappaKf", .materialDefault = &kOne),
      GEL_SINGLE("KappaKu", KappaKu, .column = "KappaKu", .materialDefault = &kOne),
      GEL_SINGLE("kf", Kf, .column = "Kf", .method = [](const SSRLayer& l) { return l.OptKf(); }),
      GEL_OUTPUT("kfValid", l.KfValid()),
      GEL_SINGLE("ks", ks, .shown = L::Ks),
      GEL_SINGLE("ksMax", ksMax, .column = "ksMax", .limit = L::Ks, .upper = true),
      GEL_SINGLE("ksMin", ksMin, .column = "ksMin", .limit = L::Ks),
      GEL_SINGLE("ku", Ku, .column = "Ku", .method = [](const SSRLayer& l) { return l.OptKu(); }),
      GEL_OUTPUT("kuValid", l.KuValid()),
      GEL_OUTPUT("Lf", Sng(l.Lf())),
      GEL_SINGLE("Lfmin", Lfmin),
      GEL_OUTPUT("Material", QString::fromStdString(l.Material())),
      LayerField{.attribute = "MaterialCode",
                 .write = [](const SSRLayer& l) { return QVariant(static_cast<int>(l.MaterialCode())); },
                 .whole = true,
                 .get = [](const SSRLayer& l) { return static_cast<float>(l.MaterialCode()); },
                 .set = [](SSRLayer& l,
                           float v) { l.setMaterialCode(static_cast<Cryomod::SSRMaterialCodeEnum>(v)); },
                 .column = "Gel2005"},
      GEL_SINGLE("MVsec", MVsec),
      GEL_SINGLE("MVsolides", MVsolides, .shown = L::MVsolides),
      GEL_SINGLE("MVsolidesMax", MVsolidesMax, .column = "MVsolidesMax", .limit = L::MVsolides, .upper = true),
      GEL_SINGLE("MVsolidesMin", MVsolidesMin, .column = "MVsolidesMin", .limit = L::MVsolides),
      GEL_SINGLE("n", n),
      GEL_SINGLE("nmax", nmax, .column = "nmax"),
      GEL_SINGLE("nmin", nmin, .column = "nmin"),
      GEL_METHOD("OptKf", OptKf, "Kf"),
      GEL_METHOD("OptKu", OptKu, "Ku"),
      GEL_SINGLE("Qu", Qu),
      GEL_SINGLE("SPo", SPo, .shown = L::SPo),
      GEL_SINGLE("SPoMax", SPoMax, .column = "SPomax", .limit = L::SPo, .upper = true),
      GEL_SINGLE("SPoMin", SPoMin, .column = "SPomin", .limit = L::SPo),
      GEL_OUTPUT("Sr", Sng(l.Sr())),
      GEL_SINGLE("SrCritical", SrCritical, .column = "SrCritique"),
      GEL_OUTPUT("SrValid", l.SrValid()),
      GEL_SINGLE("Ss", Ss, .shown = L::Ss),
      GEL_SINGLE("SsMax", SsMax, .column = "SsMax", .limit = L::Ss, .upper = true),
      GEL_SINGLE("SsMin", SsMin, .column = "SsMin", .limit = L::Ss),
      GEL_SINGLE("Temperature", Temperature),
      GEL_SINGLE("Tf", Tf, .column = "Tf"),
      GEL_SINGLE("Vbe", Vbe, .shown = L::Vbe),
      GEL_SINGLE("VbeMax", VbeMax, .column = "VbeMax", .limit = L::Vbe, .upper = true),
      GEL_SINGLE("VbeMin", VbeMin, .column = "VbeMin", .limit = L::Vbe),
      GEL_SINGLE("Wu", Wu),
  };
  return fields;
}

#undef GEL_SINGLE
#undef GEL_OUTPUT
#undef GEL_METHOD

const LayerField* FieldOfColumn(const QString& column) {
  for (const LayerField& f : LayerFields())
    if (f.column && column.compare(QLatin1String(f.column), Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

const LayerField* ShownField(LayerLimit kind) {
  if (kind == LayerLimit::None) return nullptr;
  for (const LayerField& f : LayerFields())
    if (f.shown == kind) return &f;
  return nullptr;
}

std::pair<float, float> ShownLimits(const Cryomod::SSRLayer& layer, LayerLimit kind) {
  float min = 0.0f, max = 0.0f;
  for (const LayerField& f : LayerFields()) {
    if (f.limit != kind) continue;
    (f.upper ? max : min) = f.get(layer);
  }
  if (kind == LayerLimit::Ks) {
    const bool solids = layer.OptKu() > 2 || layer.OptKf() > 2;
    min = std::min(min, solids ? 1.0f : 0.01f);
  }
  return {min, max};
}

namespace {

// ---- Writing -----------------------------------------------------------------------------------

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

// The section's words for a value it cannot read: a layer that lacks an attribute is
// named with its element.
QString Wording(const XmlValueProblem& p) {
  if (p.kind == XmlValueProblem::Missing && p.attribute) {
    QString owner = p.owner;
    if (!owner.isEmpty()) owner[0] = owner[0].toUpper();
    return QStringLiteral("%1 (« %2 ») n'a pas l'attribut « %3 ».").arg(owner, p.element, p.name);
  }
  return XmlCommonWording(p);
}

// The simulation's options that the section gives back.
struct Options {
  float frozenTemp = 0, filterTp = 0, gradInitial = 0, flowConst = 0;
  Cryomod::SSROptBottomThermalGradient optGrad{};
  bool iteration = true, heatCapacity = false, heaveInZeff = true, difusivity = false, autoGrad = true;
};

// The parameters of one layer that the file gives back, in the order of LayerFields.
struct LayerValues {
  int position = 0;  ///< the layer key the element applies to
  std::vector<float> values;
};

// The value of `attribute` in `layer`, as read.
float ValueOf(const LayerValues& layer, const char* attribute) {
  std::size_t v = 0;
  for (const LayerField& f : LayerFields()) {
    if (!f.read) continue;
    if (qstrcmp(f.attribute, attribute) == 0) return layer.values[v];
    ++v;
  }
  return 0.0f;
}

// A layer's thickness and dry density are the structure's, which the simulation holds as
// the section is read (the project's layers were just handed to it), and its water
// content must be one the panel's box shows (0 to 100 %). A file that gives other values
// would have the simulation compute another structure than the one the window shows: it
// is refused, naming the layer. The program always writes the structure's own values.
void RequireStructure(const LayerValues& layer, const QDomElement& ch, const Cryomod::SSRLayer& structure) {
  if (const float h = ValueOf(layer, "H"); h != structure.H())
    XmlRefuseStructureCopy(layer.position, ch, QStringLiteral("l'épaisseur"), QStringLiteral("H"),
                           QStringLiteral(" mm"), static_cast<double>(h), static_cast<double>(structure.H()),
                           XmlKept::Single);
  if (const float density = ValueOf(layer, "MVsec"); density != structure.MVsec())
    XmlRefuseStructureCopy(layer.position, ch, QStringLiteral("la masse volumique sèche"), QStringLiteral("MVsec"),
                           QString(), static_cast<double>(density), static_cast<double>(structure.MVsec()),
                           XmlKept::Single);
  const controls::ValueRule& water = ssr::Rule("FrEau");
  if (const float fraction = ValueOf(layer, "FrEau"); !water.Keeps(static_cast<double>(fraction)))
    XmlSectionFail(QStringLiteral("La teneur en eau FrEau = %1 de la couche %2 (%3) doit être de %4 à %5 (de %6 à %7 %).")
                       .arg(UserSingle(fraction))
                       .arg(layer.position)
                       .arg(ch.tagName(), UserNumber(water.min), UserNumber(water.max),
                            UserNumber(water.min * 100.0), UserNumber(water.max * 100.0)));
}

// A layer's material parameters are its material's, which the simulation took from the
// material's row as the layer was made and takes again at each change of that row (a
// conductivity only while its method is "constant": the others are computed). A file
// that gives others would have the simulation compute another material than the
// materials' table shows: it is refused, naming the layer and the attribute. The
// frozen-soil temperature is the simulation's option, which the section gives first.
// The program always writes the values it was given.
void RequireGiven(LayerValues& layer, const QDomElement& ch, const Cryomod::SSRLayer& given, float frozenTemp,
                  const std::vector<FiledMaterialValue>& filed) {
  const QString material = QString::fromStdString(given.Material());
  const float temperature = ValueOf(layer, "Temperature");
  if (temperature != frozenTemp)
    XmlSectionFail(QStringLiteral("La couche %1 (%2) donne « Temperature » = %3, alors que la section lui donne la "
                                  "température du sol gelé « DefaultFrozenSoilsTemp » = %4.")
                       .arg(layer.position)
                       .arg(ch.tagName(), UserSingle(temperature), UserSingle(frozenTemp)));
  // The values read are in the order of the fields read.
  std::size_t v = 0;
  for (const LayerField& f : LayerFields()) {
    if (!f.read) continue;
    float& read = layer.values[v++];
    if (!f.column) continue;
    if (f.method && f.method(given) != Cryomod::oknConstante) continue;
    const float own = f.get(given);
    if (read == own) continue;
    // The copy of a value the project brought within its rule as it opened: the file's
    // row gave it so, and the layer takes the row's value now.
    const bool broughtWithin = std::any_of(filed.begin(), filed.end(), [&](const FiledMaterialValue& m) {
      return m.column.compare(QLatin1String(f.column), Qt::CaseInsensitive) == 0 &&
             base::EqualsNoCase(m.material.toStdString(), given.Material()) && static_cast<float>(m.filed) == read;
    });
    if (broughtWithin) {
      read = own;
      continue;
    }
    XmlRefuseMaterialCopy(layer.position, ch, QLatin1String(f.attribute), material, QLatin1String(f.column),
                          static_cast<double>(read), static_cast<double>(own), XmlKept::Single);
  }
}

// The values the layer's boxes show keep the limits its material gives them (the limits
// of those boxes, which the layer holds as the file gives them). The user may have moved
// a limit in the parameter editor after setting the value, which the layer then keeps: a
// value beyond its limits is brought to the nearest, with a word; one beyond the widest
// limits a material can give (ssr_rules.h) was never a value of the box, and is refused.
// The floor of its latent heat keeps its rule.
void RequireRanges(LayerValues& layer, const QDomElement& ch, const Cryomod::SSRLayer& given, QStringList& notes) {
  const QString material = QString::fromStdString(given.Material());
  const QString where =
      QStringLiteral("%1/Couches/%2 (couche %3)").arg(QLatin1String(kSectionName), ch.tagName()).arg(layer.position);
  std::size_t v = 0;
  for (const LayerField& f : LayerFields()) {
    if (!f.read) continue;
    float& value = layer.values[v++];
    if (f.shown == LayerLimit::None) continue;
    const auto [min, max] = ShownLimits(given, f.shown);
    if (value >= min && value <= max) continue;
    if (const std::optional<QString> why = controls::RuleRefusal(ssr::Rule(f.attribute), where,
                                                                 ch.attribute(QLatin1String(f.attribute))))
      XmlSectionFail(*why);
    QString low, high;
    for (const LayerField& limit : LayerFields())
      if (limit.limit == f.shown) (limit.upper ? high : low) = QLatin1String(limit.attribute);
    // The solids' conductivity's box has a floor of its own, set by the conductivity
    // method; where it lies below the material's ksMin, it is the limit, and the word says
    // whose it is.
    if (f.shown == LayerLimit::Ks && min != given.ksMin())
      low = QStringLiteral("plancher de la case ks, d'après la méthode de conductivité");
    const float kept = value < min ? min : max;
    notes << XmlBroughtWithinMaterialRange(layer.position, ch, QLatin1String(f.attribute), material, value, min, low,
                                           max, high, kept);
    value = kept;
  }
  if (const std::optional<QString> why =
          controls::RuleRefusal(ssr::Rule("Lfmin"), where, ch.attribute(QStringLiteral("Lfmin"))))
    XmlSectionFail(*why);
}

// What the section holds, read whole before anything is applied.
struct Record {
  Options options;
  std::vector<LayerValues> layers;
  Loaded loaded;
};

// Runs a write into the simulation; its refusal fails the load naming the value. `what`
// gives the value's name only then: the values a load writes are nearly always accepted.
template <class What, class Write>
void Accepted(const What& what, const Write& write) {
  try {
    write();
  } catch (const base::Error& e) {
    XmlSectionFail(QStringLiteral("%1 n'est pas acceptée par la simulation du gel : %2").arg(what(), ErrorDescriptionText(e)));
  }
}

// Gives the simulation the options, then the parameters of the layers: what a load
// applies, and what puts back the simulation that a refused load found.
void Apply(Cryomod::SSR& s, const Options& o, const std::vector<LayerValues>& layers) {
  const auto option = [](const char* name) {
    return [name] { return QStringLiteral("La valeur de l'élément « %1 »").arg(QLatin1String(name)); };
  };
  Accepted(option("DefaultFrozenSoilsTemp"), [&] { s.setDefaultFrozenSoilsTemp(o.frozenTemp); });
  Accepted(option("FilterTp"), [&] { s.setFilterTp(o.filterTp); });
  s.setUseIteration(o.iteration);
  s.setUseHeatCapacity(o.heatCapacity);
  s.setUseHeaveInZeff(o.heaveInZeff);
  s.setUseDifusivity(o.difusivity);
  s.setoptGradTplus(o.optGrad);
  s.setAutoGradTplusInitial(o.autoGrad);
  Accepted(option("GradTplusInitial"), [&] { s.setGradTplusInitial(o.gradInitial); });
  Accepted(option("GradTplusOptFlowConst"), [&] { s.setGradTplusFlowConst(o.flowConst); });
  for (const LayerValues& layer : layers) {
    Cryomod::SSRLayer& l = s.Layer(static_cast<std::int16_t>(layer.position));
    std::size_t v = 0;
    for (const LayerField& f : LayerFields()) {
      if (!f.read) continue;
      const float value = layer.values[v++];
      const auto what = [&] {
        return QStringLiteral("La valeur %1 de l'attribut « %2 » de la couche %3 (CH%3)")
            .arg(QLocale().toString(static_cast<double>(value), 'g', 7), QLatin1String(f.attribute))
            .arg(layer.position);
      };
      Accepted(what, [&] { f.set(l, value); });
    }
  }
}

// The option `name`, read, keeps its box's rule. The text is judged as written: a single
// at a bound (-0.2) widens beyond it.
void RequireOptionRule(const XmlSectionReader& section, const char* name) {
  if (const std::optional<QString> why =
          controls::RuleRefusal(ssr::Rule(name), QLatin1String(kSectionName), section.Text(QString::fromLatin1(name))))
    XmlSectionFail(*why);
}

Record Read(const QDomDocument& doc, const Cryomod::SSR& ssr, const std::vector<FiledMaterialValue>& filed) {
  Record p;
  QDomElement root = doc.documentElement();
  if (root.isNull() || root.tagName() != QLatin1String(kSectionName))
    root = doc.documentElement().firstChildElement(QLatin1String(kSectionName));
  if (root.isNull()) XmlSectionFail(QStringLiteral("La section « Gel2005 » est absente."));
  const XmlSectionReader section(root, QString(), Wording);
  const auto name = [](const char* n) { return QString::fromLatin1(n); };

  Options& o = p.options;
  o.frozenTemp = section.Single(name("DefaultFrozenSoilsTemp"));
  o.filterTp = section.Single(name("FilterTp"));
  o.iteration = section.BooleanOr(name("UseIteration"), true);
  o.heatCapacity = section.BooleanOr(name("UseHeatCapacity"), false);
  o.heaveInZeff = section.BooleanOr(name("UseHeaveInZeff"), true);
  o.difusivity = section.BooleanOr(name("UseDifusivity"), false);
  o.optGrad = static_cast<Cryomod::SSROptBottomThermalGradient>(section.Whole(name("optGradTplus")));
  o.autoGrad = section.BooleanOr(name("AutoGradTplusInitial"), true);
  // An older file names the initial gradient GradTplusOptConst.
  const QString older = section.TextOr(name("GradTplusOptConst"), QStringLiteral("3.1522"));
  o.gradInitial = section.ToSingle(section.TextOr(name("GradTplusInitial"), older), name("GradTplusInitial"));
  o.flowConst = section.SingleOr(name("GradTplusOptFlowConst"), 3.0f);
  for (const char* option : {"DefaultFrozenSoilsTemp", "FilterTp", "optGradTplus"}) RequireOptionRule(section, option);
  if (const std::optional<float> hadmis = section.OptionalSingle(name("hadmis"))) {
    const double heave = ssr::AdmissibleHeaveFromSingle(*hadmis);
    // The box of the admissible heave takes no other: the panel would compute with a
    // value it does not show.
    const controls::ValueRule& rule = ssr::Rule("hadmis");
    if (!rule.Keeps(heave))
      XmlSectionFail(QStringLiteral("Le soulèvement admissible « hadmis » (%1 m) doit être de %2 à %3 m.")
                         .arg(UserNumber(heave), UserNumber(rule.min), UserNumber(rule.max)));
    p.loaded.hadmis = heave;
  }

  // Layers, by position.
  const QDomElement couches = section.Child(name("Couches"));
  int position = 0;
  for (QDomNode n = couches.firstChild(); !n.isNull(); n = n.nextSibling()) {
    if (!n.isElement()) XmlSectionFail(QStringLiteral("L'élément « Couches » contient autre chose que des couches."));
    ++position;
    const QDomElement ch = n.toElement();
    // A layer the structure does not have: its parameters would land on no layer.
    if (position > ssr.NbLayers())
      XmlSectionFail(QStringLiteral("La couche %1 du fichier (%2) n'existe pas dans la structure, qui compte %3 "
                                    "couche(s).")
                         .arg(position)
                         .arg(ch.tagName())
                         .arg(ssr.NbLayers()));
    // A layer of another material than the project's: its parameters would be wrong for
    // the layer they would land on (an element left out moves the next ones up).
    const Cryomod::SSRLayer& given = ssr.Layer(static_cast<std::int16_t>(position));
    const QString own = QString::fromStdString(given.Material());
    if (ch.hasAttribute(QStringLiteral("Material")) &&
        !base::EqualsNoCase(ch.attribute(QStringLiteral("Material")).toStdString(), given.Material()))
      XmlSectionFail(QStringLiteral("La couche %1 (CH%1) du fichier est du matériau « %2 » (attribut « Material » de "
                                    "l'élément %3), celle de la structure du matériau « %4 ».")
                         .arg(position)
                         .arg(ch.attribute(QStringLiteral("Material")), ch.tagName(), own));
    const XmlSectionReader attributes = section.Attributes(ch, QStringLiteral("la couche %1").arg(position));
    LayerValues layer;
    layer.position = position;
    for (const LayerField& f : LayerFields()) {
      if (!f.read) continue;
      layer.values.push_back(f.whole ? static_cast<float>(attributes.Whole(name(f.attribute)))
                                     : attributes.Single(name(f.attribute)));
    }
    RequireStructure(layer, ch, given);
    RequireGiven(layer, ch, given, o.frozenTemp, filed);
    RequireRanges(layer, ch, given, p.loaded.notes);
    p.layers.push_back(std::move(layer));
  }

  // Measurements.
  const QDomElement mesures = section.Child(name("Mesures"));
  std::vector<MeasureRow> measures;
  for (QDomElement d = mesures.firstChildElement(); !d.isNull(); d = d.nextSiblingElement()) {
    const int row = static_cast<int>(measures.size()) + 1;
    const XmlSectionReader measure = section.Attributes(d, QStringLiteral("la mesure %1").arg(row));
    MeasureRow m;
    const QString date = measure.TextOr(name("Date"), QString());
    if (!date.isEmpty()) {
      bool otherYear = false;
      const std::optional<QDate> parsed = gridkeys::ReadCellDate(date, &otherYear);
      if (otherYear)
        XmlSectionFail(QStringLiteral("La date « Date » de la mesure %1 vaut %2 : la grille des mesures ne prend que "
                                      "les dates de l'an 100 à l'an 9999.")
                           .arg(row)
                           .arg(date.trimmed()));
      if (!parsed)
        XmlSectionFail(QStringLiteral("La date « %1 » de la mesure %2 n'est pas une date.").arg(date).arg(row));
      m[0] = *parsed;
    }
    // A depth and a heave are measured from the surface: the measurement grid takes no
    // negative number, and neither does its file.
    const struct {
      const char* attribute;
      const char* what;
    } numbers[2] = {{"Gel", "La profondeur de gel mesurée"}, {"Soulevement", "Le soulèvement mesuré"}};
    for (int c = 0; c < 2; ++c) {
      const QString t = measure.TextOr(name(numbers[c].attribute), QString());
      if (t.isEmpty()) continue;
      const float value = measure.ToSingle(t, name(numbers[c].attribute));
      if (value < 0.0f)
        XmlSectionFail(QStringLiteral("%1 « %2 » de la mesure %3 vaut %4 m : la grille des mesures ne prend aucun "
                                      "nombre négatif.")
                           .arg(QString::fromUtf8(numbers[c].what), name(numbers[c].attribute))
                           .arg(row)
                           .arg(t.trimmed()));
      m[static_cast<std::size_t>(c) + 1] = ssr::AdmissibleHeaveFromSingle(value);
    }
    measures.push_back(m);
  }
  if (!measures.empty()) p.loaded.measures = std::move(measures);
  return p;
}

// What a load may change in the simulation, to be put back when a value is refused.
Record Take(const Cryomod::SSR& s) {
  Record snap;
  snap.options = Options{s.DefaultFrozenSoilsTemp(), s.FilterTp(), s.GradTplusInitial(), s.GradTplusFlowConst(),
                         s.optGradTplus(), s.UseIteration(), s.UseHeatCapacity(), s.UseHeaveInZeff(),
                         s.UseDifusivity(), s.AutoGradTplusInitial()};
  for (std::int16_t k = 1; k <= s.NbLayers(); ++k) {
    LayerValues layer;
    layer.position = k;
    for (const LayerField& f : LayerFields())
      if (f.read) layer.values.push_back(f.get(s.Layer(k)));
    snap.layers.push_back(std::move(layer));
  }
  return snap;
}

}  // namespace

XmlStreamedDocument SaveSection(Cryomod::SSR& s, const std::optional<double>& hadmis,
                                const std::vector<MeasureRow>& measures, bool calculated) {
  Cryomod::SSRData& data = s.SSRDataObject();
  QDomDocument doc;
  QDomElement root = doc.createElement(QLatin1String(kSectionName));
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
  add("hadmis", hadmis ? QVariant(*hadmis) : QVariant());
  // A total beyond a single is not computed: written empty (no reader takes it back).
  QVariant total;
  try {
    total = Sng(s.HTotale());
  } catch (const base::Error&) {
  }
  add("HTotale", total);
  add("NbLayers", Int16(s.NbLayers()));

  QDomElement couches = add("Couches", QVariant());
  std::vector<std::pair<QString, QVariant>> attributes;
  for (std::int16_t k = 1; k <= s.NbLayers(); ++k) {
    const Cryomod::SSRLayer& l = s.Layer(k);
    QDomElement ch = XmlAddElement(doc, couches, QStringLiteral("CH%1").arg(k), QVariant());
    attributes.clear();
    attributes.emplace_back(QStringLiteral("Key"), Int16(k));
    for (const LayerField& f : LayerFields()) attributes.emplace_back(QString::fromLatin1(f.attribute), f.write(l));
    XmlAddAttributes(ch, attributes);
  }

  const std::optional<float> tma = data.Tma();
  const std::optional<float> igs = data.IGs();
  add("Tma", tma ? Sng(*tma) : QVariant());
  add("IGS", igs ? Sng(*igs) : QVariant());
  // Without a run on the current inputs, the results are still those of an earlier one
  // (of a former material, a former climate): none is written.
  add("FrostPenetration", calculated ? data.FrostPenetration() : 0.0);
  add("FrostHeave", calculated ? data.FrostHeave() : 0.0);
  add("ThawSettlement", calculated ? data.ThawSettlement() : 0.0);

  // The results of the run, which no reader of the file reads back: some fifty numbers
  // for each output, tens of thousands of outputs for a long hourly series. They are
  // written as the file is, never built in the document.
  QDomElement simulation = add("Simulation", QVariant());
  XmlStreamedElement results{simulation, [&data, calculated](XmlChildWriter& w) {
                               if (calculated) WriteResults(data, w);
                             }};
  QDomElement mesures = add("Mesures", QVariant());
  for (const MeasureRow& m : measures) {
    // A row the user left blank carries no measurement.
    bool blank = true;
    for (const QVariant& cell : m) blank = blank && (!cell.isValid() || cell.toString().isEmpty());
    if (blank) continue;
    QDomElement d = XmlAddElement(doc, mesures, QStringLiteral("Donnee"), QVariant());
    const char* names[3] = {"Date", "Gel", "Soulevement"};
    for (int c = 0; c < 3; ++c) {
      const QVariant& cell = m[static_cast<std::size_t>(c)];
      if (cell.isValid()) XmlAddAttribute(doc, d, QString::fromLatin1(names[c]), cell);
    }
  }
  return XmlStreamedDocument{doc, {results}};
}

bool LoadSection(const QDomDocument& doc, Cryomod::SSR& simulation, Loaded* loaded, QString* failure,
                 const std::vector<FiledMaterialValue>& filed) {
  return XmlSectionLoad(
      [&] {
        Record read = Read(doc, simulation, filed);
        // Every value read, the simulation takes them; one it refuses puts back what it had.
        const Record before = Take(simulation);
        try {
          Apply(simulation, read.options, read.layers);
        } catch (...) {
          Apply(simulation, before.options, before.layers);
          throw;
        }
        if (loaded) *loaded = std::move(read.loaded);
        return true;
      },
      failure);
}

}  // namespace gel2005
