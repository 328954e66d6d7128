#include "panels/design/aashto_section.h"

#include <QDomElement>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/rounding.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_section.h"
#include "panels/design/aashto_rules.h"
#include "project/module_panels.h"
#include "project/row_key_map.h"

namespace aashto {

namespace {

using Flexura::AASHTO;
using Flexura::AASHTOLayer;

QVariant Sng(float v) { return QVariant::fromValue<float>(v); }
QVariant Dbl(double v) { return QVariant::fromValue<double>(v); }
QVariant OptSng(std::optional<double> v) { return v ? Sng(static_cast<float>(*v)) : QVariant(); }
QVariant OptSng(std::optional<float> v) { return v ? Sng(*v) : QVariant(); }

// How a layer value is read back: as a single, a double or a 16-bit whole number.
enum class ReadAs { None, Single, Double, Whole };

// One attribute of a layer's element, in the file's order: what the writer writes and,
// for the values the design takes as inputs, how the reader reads and gives it back.
// The design derives the others (a, SN, W18 …) from these.
struct LayerField {
  const char* attribute;
  QVariant (*write)(const AASHTOLayer&, std::int16_t key);
  ReadAs read = ReadAs::None;
  double (*get)(const AASHTOLayer&) = nullptr;
  void (*set)(AASHTOLayer&, double) = nullptr;
  /// A result of the calculation: what a layer that never calculated holds, written when
  /// the design has no results of its inputs.
  QVariant uncalculated = QVariant();
};

#define AASHTO_SINGLE(attr, get_, set_)                                                   \
  LayerField {                                                                            \
    attr, [](const AASHTOLayer& l, std::int16_t) { return Sng(l.get_()); }, ReadAs::Single, \
        [](const AASHTOLayer& l) { return static_cast<double>(l.get_()); },               \
        [](AASHTOLayer& l, double v) { l.set_(static_cast<float>(v)); }                   \
  }
#define AASHTO_OUTPUT(attr, value) \
  LayerField { attr, [](const AASHTOLayer& l, std::int16_t) { return value; } }
#define AASHTO_RESULT(attr, value, none)                                                        \
  LayerField {                                                                                  \
    attr, [](const AASHTOLayer& l, std::int16_t) { return value; }, ReadAs::None, nullptr, nullptr, none \
  }

const std::vector<LayerField>& LayerFields() {
  static const std::vector<LayerField> fields = {
      LayerField{"Key", [](const AASHTOLayer&, std::int16_t k) { return QVariant::fromValue<short>(k); }},
      AASHTO_RESULT("a", Sng(l.a()), Sng(0.0f)),
      AASHTO_SINGLE("amax", aMax, setaMax),
      AASHTO_SINGLE("amin", aMin, setaMin),
      AASHTO_SINGLE("Cvalue", Cvalue, setCvalue),
      AASHTO_OUTPUT("Emax", Dbl(l.EMax())),
      AASHTO_OUTPUT("Emin", Dbl(l.EMin())),
      // FAS came later than the other attributes: read apart (see ReadLayer).
      AASHTO_OUTPUT("FAS", Sng(l.FAS())),
      AASHTO_SINGLE("FMR", FMR, setFMR),
      AASHTO_OUTPUT("FMR_Cvalue", Sng(l.FMR_Cvalue())),
      AASHTO_SINGLE("FrEau", FrEau, setFrEau),
      AASHTO_SINGLE("H", H, setH),
      AASHTO_SINGLE("K0", K0, setK0),
      AASHTO_SINGLE("K1", K1, setK1),
      AASHTO_SINGLE("K2", K2, setK2),
      AASHTO_SINGLE("K3", K3, setK3),
      AASHTO_SINGLE("K4", K4, setK4),
      AASHTO_SINGLE("Ka", Ka, setKa),
      AASHTO_SINGLE("Kb", Kb, setKb),
      AASHTO_SINGLE("m", m, setm),
      AASHTO_OUTPUT("MateriauNom", QVariant(QString::fromStdString(l.Material()))),
      AASHTO_OUTPUT("MateriauCode", QVariant::fromValue<int>(l.MaterialCode())),
      LayerField{"Modele", [](const AASHTOLayer& l, std::int16_t) { return QVariant::fromValue<int>(l.Modele()); },
                 ReadAs::Whole, [](const AASHTOLayer& l) { return static_cast<double>(l.Modele()); },
                 [](AASHTOLayer& l, double v) { l.setModele(static_cast<Flexura::MRModeleEnum>(static_cast<int>(v))); }},
      AASHTO_RESULT("Mr", Dbl(l.MR()), Dbl(0.0)),
      LayerField{"MrMax", [](const AASHTOLayer& l, std::int16_t) { return Dbl(l.MRMax()); }, ReadAs::Double,
                 [](const AASHTOLayer& l) { return l.MRMax(); }, [](AASHTOLayer& l, double v) { l.setMRMax(v); }},
      // Written and read as the double the layer holds, as MrMax: read as a single, a
      // minimum of 12.3 would come back as 12.300000190734863 and the project reopened
      // would save another file.
      LayerField{"MrMin", [](const AASHTOLayer& l, std::int16_t) { return Dbl(l.MRMin()); }, ReadAs::Double,
                 [](const AASHTOLayer& l) { return l.MRMin(); }, [](AASHTOLayer& l, double v) { l.setMRMin(v); }},
      AASHTO_SINGLE("MVsec", MVsec, setMVsec),
      AASHTO_SINGLE("Poisson", Poisson, setPoisson),
      AASHTO_SINGLE("PrEffect", PrEffect, setPrEffect),
      AASHTO_SINGLE("Rcp", Rcp, setRcp),
      AASHTO_RESULT("SN", Sng(l.SN()), Sng(0.0f)),
      AASHTO_RESULT("W18", Dbl(l.W18()), Dbl(0.0)),
      AASHTO_RESULT("W18Valide", QVariant(l.W18Valide()), QVariant(false)),
  };
  return fields;
}

#undef AASHTO_SINGLE
#undef AASHTO_OUTPUT
#undef AASHTO_RESULT

// The design's layer of key `position`, named with the section's element that describes
// it (none for a layer the section lacks).
QString LayerName(int position, const QString& element) {
  return element.isEmpty() ? QStringLiteral("la couche %1").arg(position)
                           : QStringLiteral("la couche %1 (%2)").arg(position).arg(element);
}

QString SectionName() { return QString::fromLatin1(kSectionName); }

// The section's own words for a value it cannot read.
QString Wording(const XmlValueProblem& p) {
  const QString what = p.attribute ? QStringLiteral("l'attribut « %1 » de %2").arg(p.name, p.owner)
                                   : QStringLiteral("l'élément « %1 »").arg(p.name);
  switch (p.kind) {
    case XmlValueProblem::Missing:
      return p.attribute ? QStringLiteral("L'attribut « %1 » de %2 est absent.").arg(p.name, p.owner)
                         : QStringLiteral("L'élément « %1 » est absent de la section %2.").arg(p.name, SectionName());
    case XmlValueProblem::Empty:
      return QStringLiteral("La valeur de %1 est vide.").arg(what);
    case XmlValueProblem::NotNumber:
    case XmlValueProblem::NotWhole:
      return QStringLiteral("La valeur « %1 » de %2 n'est pas un nombre valide.").arg(p.text, what);
    case XmlValueProblem::NotBoolean:
      return QStringLiteral("La valeur « %1 » de %2 n'est ni True ni False.").arg(p.text, what);
  }
  return what;
}

// What the section gives the design, read whole before any of it is applied.
struct Record {
  std::optional<float> PSIi, PSIf;
  std::optional<double> So, R, ECAS, TBB, Vitesse;
  bool MEE = false;
  float FW18 = 1.0f;
  /// Per layer, the values of the fields read back, in the table's order; FAS last.
  std::vector<std::vector<double>> layers;
  /// Per layer, the section's element that describes it; a null one for a layer the
  /// section lacks, which keeps what its material gave it.
  std::vector<QDomElement> elements;
  /// What the reading brought within the limits of its box, to be told.
  QStringList notes;
};

std::optional<double> Widened(std::optional<float> v) {
  if (!v) return std::nullopt;
  return static_cast<double>(*v);
}

// The FAS of the layer of key `position`, described by the section's element at
// `element` (1 for the first). FAS came later than the other attributes, and is looked up
// by the element's name, as written: a layer without it keeps the factor its material gave
// it.
std::optional<double> ReadFAS(const XmlSectionReader& section, const QDomElement& couches, int position,
                              int element) {
  const QDomElement named = couches.firstChildElement(QStringLiteral("CH%1").arg(element));
  if (named.isNull() || !named.hasAttribute(QStringLiteral("FAS"))) return std::nullopt;
  return static_cast<double>(
      section.Attributes(named, LayerName(position, named.tagName())).Single(QStringLiteral("FAS")));
}

std::vector<double> ReadLayer(const XmlSectionReader& section, const QDomElement& couches, const QDomElement& ch,
                              int position, int element, const AASHTOLayer& given) {
  const XmlSectionReader layer = section.Attributes(ch, LayerName(position, ch.tagName()));
  std::vector<double> values;
  for (const LayerField& f : LayerFields()) {
    const QString name = QString::fromLatin1(f.attribute);
    switch (f.read) {
      case ReadAs::None:
        break;
      case ReadAs::Single:
        values.push_back(static_cast<double>(layer.Single(name)));
        break;
      case ReadAs::Double:
        values.push_back(layer.Double(name));
        break;
      case ReadAs::Whole:
        values.push_back(static_cast<double>(layer.Whole(name)));
        break;
    }
  }
  values.push_back(ReadFAS(section, couches, position, element).value_or(static_cast<double>(given.FAS())));
  return values;
}

// The values of `layer` as a record holds them (in the table's order, FAS last).
std::vector<double> ValuesOf(const AASHTOLayer& layer) {
  std::vector<double> values;
  for (const LayerField& f : LayerFields())
    if (f.read != ReadAs::None) values.push_back(f.get(layer));
  values.push_back(static_cast<double>(layer.FAS()));
  return values;
}

// The value of `attribute` among a layer's values as read (in the table's order, FAS last).
double& ValueOf(std::vector<double>& values, const char* attribute) {
  if (qstrcmp(attribute, "FAS") == 0) return values.back();
  std::size_t v = 0;
  for (const LayerField& f : LayerFields()) {
    if (f.read == ReadAs::None) continue;
    if (qstrcmp(f.attribute, attribute) == 0) return values[v];
    ++v;
  }
  // Every name asked is a field of the table; a misspelt one must not reach another value.
  throw std::logic_error(std::string("AASHTO layer field not read: ") + attribute);
}

// Where a layer's value comes from, every one but its modulus factor FMR (the user's, in
// its box): the structure's layer, which names it in French, or its material (the column
// of the material's row; none for Rcp, which the method sets to 0 for every layer). The
// file keeps every copy as a single but the upper modulus bound, a double.
struct Source {
  const char* attribute;
  const char* structure = nullptr;
  const char* column = nullptr;
  const char* unit = "";
  bool keptAsDouble = false;
  /// The material's column the structure's copy follows (the layer takes the row's value
  /// as it is edited).
  const char* follows = nullptr;
};
const Source kSources[] = {
    {.attribute = "amax", .column = "aMax"},
    {.attribute = "amin", .column = "aMin"},
    {.attribute = "Cvalue", .column = "Cvalue"},
    {.attribute = "FAS", .column = "FAS"},
    {.attribute = "FrEau", .structure = "la teneur en eau"},
    {.attribute = "H", .structure = "l'épaisseur", .unit = " mm"},
    {.attribute = "K0", .column = "K0"},
    {.attribute = "K1", .column = "K1"},
    {.attribute = "K2", .column = "K2"},
    {.attribute = "K3", .column = "K3"},
    {.attribute = "K4", .column = "K4"},
    {.attribute = "Ka", .column = "Ka"},
    {.attribute = "Kb", .column = "Kb"},
    {.attribute = "m", .column = "m"},
    {.attribute = "Modele", .column = "Modele"},
    {.attribute = "MrMax", .column = "MRMax", .keptAsDouble = true},
    {.attribute = "MrMin", .column = "MRMin"},
    {.attribute = "MVsec", .structure = "la masse volumique sèche"},
    {.attribute = "Poisson", .structure = "le coefficient de Poisson", .follows = "Poisson"},
    {.attribute = "PrEffect", .column = "PrEffective"},
    {.attribute = "Rcp", .column = ""},
};

// What the design was given for `attribute` of `layer`, as the file writes it.
double GivenValue(const AASHTOLayer& layer, const char* attribute) {
  if (qstrcmp(attribute, "FAS") == 0) return static_cast<double>(layer.FAS());
  for (const LayerField& f : LayerFields())
    if (f.read != ReadAs::None && qstrcmp(f.attribute, attribute) == 0) return f.get(layer);
  return 0.0;
}

// A layer's values are the structure's and its material's, which the design holds as the
// section is read (the project's layers were just handed to it from the structure and
// the materials' rows): a file that gives others would have the design compute another
// structure than the one the window and the materials' table show, so it is refused,
// naming the layer and the value. A copy is compared as the file keeps it (a minimum
// modulus of 12.3, kept as a single, reads back as 12.300000190734863), and the design
// computes on its source.
// The modulus factor is the user's, within the limits its box takes from the material;
// those limits may have moved in the parameter editor since the factor was set: a factor
// left outside them is brought to the nearest, with a word. A factor no box could hold (0
// or less) is left for the design to refuse as the section is applied.
void RequireGiven(std::vector<double>& values, const QDomElement& ch, const AASHTOLayer& given, int position,
                  const FactorLimits& fmr, const std::vector<FiledMaterialValue>& filed, QStringList& notes) {
  const QString material = QString::fromStdString(given.Material());
  for (const Source& s : kSources) {
    const double own = GivenValue(given, s.attribute);
    double& read = ValueOf(values, s.attribute);
    const bool same = s.keptAsDouble ? read == own : static_cast<float>(read) == static_cast<float>(own);
    // The copy of a structure's value that the project, as it opened, made follow its
    // material's row: the file's structure gave it so, and the layer takes the row's now.
    const bool followed =
        s.follows != nullptr && std::any_of(filed.begin(), filed.end(), [&](const FiledMaterialValue& f) {
          return f.column.compare(QLatin1String(s.follows), Qt::CaseInsensitive) == 0 &&
                 f.material.compare(material, Qt::CaseInsensitive) == 0 &&
                 static_cast<float>(f.filed) == static_cast<float>(read);
        });
    if (!same && !followed) {
      const XmlKept kept = s.keptAsDouble ? XmlKept::Double : XmlKept::Single;
      if (s.structure)
        XmlRefuseStructureCopy(position, ch, QString::fromUtf8(s.structure), QLatin1String(s.attribute),
                               QLatin1String(s.unit), read, own, kept);
      XmlRefuseMaterialCopy(position, ch, QLatin1String(s.attribute), material, QLatin1String(s.column), read, own,
                            kept);
    }
    read = own;
  }
  double& factor = ValueOf(values, "FMR");
  const float low = static_cast<float>(fmr.min), high = static_cast<float>(fmr.max);
  const float read = static_cast<float>(factor);
  if (!(read > 0.0f) || (read >= low && read <= high)) return;
  const float kept = read < low ? low : high;
  notes << XmlBroughtWithinMaterialRange(position, ch, QStringLiteral("FMR"), material, read, low,
                                         QStringLiteral("FMRMin"), high, QStringLiteral("FMRMax"), kept);
  factor = static_cast<double>(kept);
}

}  // namespace

std::optional<double> LayerCopyOfColumn(const AASHTOLayer& layer, const QString& column) {
  for (const Source& s : kSources)
    if (s.column != nullptr && *s.column != '\0' && column.compare(QLatin1String(s.column), Qt::CaseInsensitive) == 0)
      return GivenValue(layer, s.attribute);
  return std::nullopt;
}

namespace {

// The section's values that a box of the panel shows keep its rule, or are the value the
// design was given (the objectives', which a box may show beyond its own limits).
void RequireBoxRules(const XmlSectionReader& section, const Record& r, const AASHTO& given,
                     std::optional<float> givenPSIi, std::optional<float> givenPSIf) {
  const auto same = [](std::optional<double> a, std::optional<double> b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return static_cast<float>(*a) == static_cast<float>(*b);
  };
  const struct {
    const char* name;
    std::optional<double> read, own;
  } values[] = {{"PSIi", Widened(r.PSIi), Widened(givenPSIi)},
                {"PSIf", Widened(r.PSIf), Widened(givenPSIf)},
                {"So", r.So, given.So()},
                {"R", r.R, given.R()},
                {"Vitesse", r.Vitesse, given.Vitesse()}};
  for (const auto& v : values) {
    if (same(v.read, v.own)) continue;
    const controls::ValueRule& rule = Rule(v.name);
    if (const std::optional<QString> why = controls::RuleRefusal(rule, SectionName(), section.Text(QLatin1String(v.name))))
      XmlSectionFail(*why);
  }
}

// The section's copy of the asphalt temperature is the climate's, which the design was
// given as the project was opened.
void RequireTemperature(const XmlSectionReader& section, const Record& r, const AASHTO& given) {
  const std::optional<double> own = given.TBB();
  const bool same = r.TBB && own ? static_cast<float>(*r.TBB) == static_cast<float>(*own) : r.TBB.has_value() == own.has_value();
  if (!same)
    XmlRefuseCopy(SectionName(), QStringLiteral("TBB"), section.Text(QStringLiteral("TBB")),
                  QStringLiteral("le climat du projet (température de référence du béton bitumineux)"), own,
                  XmlKept::Single);
}

// ---- Which layer of the section is which layer of the design -----------------------------------

// For each layer of the design, in key order, the index of the section's element that
// describes it; none for a layer the section lacks.
using LayerMatch = std::vector<std::optional<std::size_t>>;

bool SameMaterial(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool Among(const QStringList& materials, const QString& material) {
  return std::any_of(materials.begin(), materials.end(), [&](const QString& m) { return SameMaterial(m, material); });
}

// The code the element gives its layer (MateriauCode), when it gives a whole number
// other than `code`. The attribute is the writer's only: an element without it, or with
// another text, says nothing of the code.
std::optional<int> OtherCode(const QDomElement& ch, int code) {
  bool ok = false;
  const int saved = ch.attribute(QStringLiteral("MateriauCode")).trimmed().toInt(&ok);
  if (!ok || saved == code) return std::nullopt;
  return saved;
}

// The structure's layer as a word names it: « La couche 3 (MG-20) », « Le sol de support
// (SOL-SM) »; and the ending of a participle that agrees with it.
QString Named(const CodedLayer& layer) {
  return QStringLiteral("%1 (%2)").arg(Capitalized(RowLayer(layer.row)), layer.material);
}
QString Agreeing(const CodedLayer& layer) { return layer.row == RowKeyMap::kRows ? QString() : QStringLiteral("e"); }

// Why the section's layers cannot be matched with the design's, when codes changed since
// the file was saved (`moved`: the first structure layer of each material whose code took
// it in or left it out) and the section's layers do not follow the structure's under the
// codes of then (`then`, whose materials the section names in `saved`): the codes, and the
// first layer that does not follow.
QString CodeCause(const CodedLayer& l, const QStringList& saved) {
  return QStringLiteral("le code AASHTO1993 du matériau « %1 » (%2) vaut %3 et ne correspond pas aux couches de la "
                        "section %4 du fichier, qui %5")
      .arg(l.name, l.material)
      .arg(l.code)
      .arg(SectionName(),
           Among(saved, l.material) ? QStringLiteral("en a une couche") : QStringLiteral("n'en a aucune"));
}

[[noreturn]] void RefuseCodes(const std::vector<const CodedLayer*>& moved, const QStringList& saved,
                              const std::vector<const CodedLayer*>& then, const std::vector<QDomElement>& elements) {
  QStringList causes;
  for (const CodedLayer* l : moved) causes << CodeCause(*l, saved);
  std::size_t j = 0;
  while (j < elements.size() && j < then.size() && SameMaterial(saved[static_cast<qsizetype>(j)], then[j]->material))
    ++j;
  QString where;
  if (j < elements.size() && j < then.size())
    where = QStringLiteral("la couche %1 (%2) du fichier est du matériau « %3 », là où la structure a une couche du "
                           "matériau « %4 »")
                .arg(j + 1)
                .arg(elements[j].tagName(), saved[static_cast<qsizetype>(j)], then[j]->material);
  else if (j < elements.size())
    where = QStringLiteral("la couche %1 (%2) du fichier, du matériau « %3 », n'a pas de pendant dans la structure")
                .arg(j + 1)
                .arg(elements[j].tagName(), saved[static_cast<qsizetype>(j)]);
  else
    where = QStringLiteral("la structure a une couche du matériau « %1 » de plus que le fichier")
                .arg(then[j]->material);
  XmlSectionFail(Capitalized(causes.join(QStringLiteral(" ; "))) +
                 QStringLiteral(" ; les couches du fichier ne suivent pas celles de la structure : %1.").arg(where));
}

// The section's layers matched with the design's through the materials' codes: a file
// saved after the user changed a material's code in the parameter editor, without its
// layers being made again, holds the layers of the codes of then. Each material of the
// structure is in the
// section (its code then was not 0) or not, and in the design (its code now is not 0) or
// not; when the section's layers are the structure's of the materials it names, in order,
// and the design's those of the materials it holds, each layer of the design is the
// section's of the same structure layer, or none. Nothing when the layers cannot be
// matched so without a guess and no code took a material in or left it out (the reading
// then refuses the section as one of another structure); a refusal naming the codes when
// one did.
std::optional<LayerMatch> MatchThroughCodes(const std::vector<QDomElement>& elements, const AASHTO& design,
                                            const std::vector<CodedLayer>& structure, QStringList& notes) {
  QStringList saved, taken;
  for (const QDomElement& ch : elements) saved << ch.attribute(QStringLiteral("MateriauNom"));
  for (std::int16_t k = 1; k <= design.NbLayers(); ++k) taken << QString::fromStdString(design.Layer(k).Material());
  const auto known = [&structure](const QString& material) {
    return std::any_of(structure.begin(), structure.end(),
                       [&](const CodedLayer& l) { return SameMaterial(l.material, material); });
  };
  if (!std::all_of(saved.begin(), saved.end(), known)) return std::nullopt;
  // The structure's layers under the codes of then, and of now.
  std::vector<const CodedLayer*> then, now, moved;
  for (const CodedLayer& l : structure) {
    const bool wasTaken = Among(saved, l.material), isTaken = Among(taken, l.material);
    if (wasTaken) then.push_back(&l);
    if (isTaken) now.push_back(&l);
    const auto same = [&l](const CodedLayer* m) { return SameMaterial(m->material, l.material); };
    if (wasTaken != isTaken && std::none_of(moved.begin(), moved.end(), same)) moved.push_back(&l);
  }
  const auto follow = [](const std::vector<const CodedLayer*>& layers, const QStringList& materials) {
    if (layers.size() != static_cast<std::size_t>(materials.size())) return false;
    for (std::size_t i = 0; i < layers.size(); ++i)
      if (!SameMaterial(layers[i]->material, materials[static_cast<qsizetype>(i)])) return false;
    return true;
  };
  // The design is the structure under its materials' codes, unless a material it could not
  // take (the user was told as its layer was made) left it otherwise; a material left out
  // now has the code 0, one taken now another. Only a code the user changed takes a
  // material in or out: a section that lacks a layer, or holds one, otherwise is another
  // structure's, or damaged.
  if (!follow(now, taken)) return std::nullopt;
  for (const CodedLayer* l : moved)
    if ((l->code == 0) != Among(saved, l->material)) return std::nullopt;
  const bool edited = std::all_of(moved.begin(), moved.end(), [](const CodedLayer* l) { return l->codeEdited; });
  if (!follow(then, saved)) {
    if (moved.empty() || !edited) return std::nullopt;
    RefuseCodes(moved, saved, then, elements);
  }
  // The section is the structure's under codes of then, which the editor did not change.
  // A layer the section lacks makes a damaged section, refused as one. A layer the section
  // holds and the design leaves out is the code's doing (0), which the refusal names: the
  // design's layers are not the structure's one for one, and naming them would mislead.
  if (!edited) {
    QStringList causes;
    for (const CodedLayer* l : moved) {
      if (l->codeEdited) continue;
      if (l->code != 0) return std::nullopt;
      causes << CodeCause(*l, saved);
    }
    const bool one = causes.size() == 1;
    XmlSectionFail(Capitalized(causes.join(QStringLiteral(" ; "))) +
                   (one ? QStringLiteral(" ; ce code n'a pas été changé dans l'éditeur des paramètres (la colonne "
                                         "Editions du matériau ne le nomme pas)")
                        : QStringLiteral(" ; ces codes n'ont pas été changés dans l'éditeur des paramètres (la colonne "
                                         "Editions de leurs matériaux ne les nomme pas)")) +
                   QStringLiteral(" : les couches du fichier sont celles d'une autre structure."));
  }
  LayerMatch match;
  std::size_t f = 0;
  for (const CodedLayer& l : structure) {
    const bool wasTaken = Among(saved, l.material), isTaken = Among(taken, l.material);
    if (wasTaken && !isTaken)
      notes << QStringLiteral("%1 n'est plus pris%2 en compte par la méthode AASHTO : le code AASHTO1993 de son "
                              "matériau « %3 » vaut 0 ; l'élément %4 de la section %5 du fichier est laissé de côté.")
                   .arg(Named(l), Agreeing(l), l.name, elements[f].tagName(), SectionName());
    if (!wasTaken && isTaken)
      notes << QStringLiteral("%1 est désormais pris%2 en compte par la méthode AASHTO : le code AASHTO1993 de son "
                              "matériau « %3 » vaut %4 ; la section %5 du fichier ne décrit pas cette couche, qui "
                              "prend les valeurs initiales de son matériau.")
                   .arg(Named(l), Agreeing(l), l.name)
                   .arg(l.code)
                   .arg(SectionName());
    if (isTaken) {
      const auto key = static_cast<std::int16_t>(match.size() + 1);
      if (wasTaken) {
        const int code = design.Layer(key).MaterialCode();
        if (const std::optional<int> other = OtherCode(elements[f], code))
          notes << QStringLiteral("%1 est pris%2 en compte par la méthode AASHTO avec le code AASHTO1993 de son "
                                  "matériau « %3 », qui vaut %4 ; l'élément %5 du fichier lui donnait le code %6 "
                                  "(attribut « MateriauCode »).")
                       .arg(Named(l), Agreeing(l), l.name)
                       .arg(code)
                       .arg(elements[f].tagName())
                       .arg(*other);
      }
      match.push_back(wasTaken ? std::optional<std::size_t>(f) : std::nullopt);
    }
    if (wasTaken) ++f;
  }
  return match;
}

// The section's layers are the design's, one for one, material by material: a file made
// for another structure would put one material's values into another's layer.
void RequireSameLayers(const XmlSectionReader& section, const std::vector<QDomElement>& layers, const AASHTO& design) {
  const int n = design.NbLayers();
  const int common = std::min(n, static_cast<int>(layers.size()));
  for (int i = 1; i <= common; ++i) {
    const QDomElement& ch = layers[static_cast<std::size_t>(i - 1)];
    const QString expected = QString::fromStdString(design.Layer(static_cast<std::int16_t>(i)).Material());
    const QString saved = section.Attributes(ch, LayerName(i, ch.tagName())).Text(QStringLiteral("MateriauNom"));
    if (saved.compare(expected, Qt::CaseInsensitive) != 0)
      XmlSectionFail(QStringLiteral("La couche %1 (CH%1) du fichier est du matériau « %2 » (attribut « MateriauNom » "
                                    "de l'élément %3), celle de la structure du matériau « %4 ».")
                         .arg(i)
                         .arg(saved, ch.tagName(), expected));
  }
  if (static_cast<int>(layers.size()) > n)
    XmlSectionFail(QStringLiteral("La couche %1 du fichier (%2) n'existe pas dans la structure, qui compte %3 "
                                  "couche(s) pour la méthode AASHTO ; elle est du matériau « %4 ».")
                       .arg(n + 1)
                       .arg(layers[static_cast<std::size_t>(n)].tagName())
                       .arg(n)
                       .arg(layers[static_cast<std::size_t>(n)].attribute(QStringLiteral("MateriauNom"))));
  if (static_cast<int>(layers.size()) < n)
    XmlSectionFail(QStringLiteral("La couche %1 (CH%1) de la structure (matériau « %2 ») n'est pas décrite dans le "
                                  "fichier.")
                       .arg(layers.size() + 1)
                       .arg(QString::fromStdString(design.Layer(static_cast<std::int16_t>(layers.size() + 1)).Material())));
}

// Which element of the section describes which layer of the design. As the program saves
// it, one element per layer, in order, of the layer's material and code; otherwise through
// the codes of the structure's materials (MatchThroughCodes), asked for only then; else
// the section must be the design's one for one.
LayerMatch MatchLayers(const XmlSectionReader& section, const std::vector<QDomElement>& layers, const AASHTO& design,
                       const std::function<std::vector<CodedLayer>()>& structure, QStringList& notes) {
  const int n = design.NbLayers();
  LayerMatch same;
  for (int i = 0; i < n; ++i) same.push_back(static_cast<std::size_t>(i));
  bool asSaved = static_cast<int>(layers.size()) == n;
  for (int i = 1; asSaved && i <= n; ++i) {
    const AASHTOLayer& layer = design.Layer(static_cast<std::int16_t>(i));
    const QDomElement& ch = layers[static_cast<std::size_t>(i - 1)];
    asSaved = SameMaterial(ch.attribute(QStringLiteral("MateriauNom")), QString::fromStdString(layer.Material())) &&
              !OtherCode(ch, layer.MaterialCode());
  }
  if (asSaved) return same;
  if (structure)
    if (std::optional<LayerMatch> match = MatchThroughCodes(layers, design, structure(), notes)) return *match;
  RequireSameLayers(section, layers, design);
  return same;
}

Record Read(const QDomDocument& doc, const AASHTO& design, std::optional<float> givenPSIi,
            std::optional<float> givenPSIf, const std::vector<FactorLimits>& fmr,
            const std::function<std::vector<CodedLayer>()>& structure, const std::vector<FiledMaterialValue>& filed) {
  const QDomElement root = doc.firstChildElement(SectionName());
  if (root.isNull()) XmlSectionFail(QStringLiteral("La section %1 est absente.").arg(SectionName()));
  const XmlSectionReader section(root, SectionName(), Wording);
  const QDomElement couches = section.Child(QStringLiteral("Couches"));

  std::vector<QDomElement> layers;
  for (QDomElement e = couches.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) layers.push_back(e);
  const int n = design.NbLayers();
  QStringList codeNotes;
  const LayerMatch match = MatchLayers(section, layers, design, structure, codeNotes);

  Record r;
  r.PSIi = section.OptionalSingle(QStringLiteral("PSIi"));
  r.PSIf = section.OptionalSingle(QStringLiteral("PSIf"));
  r.So = Widened(section.OptionalSingle(QStringLiteral("So")));
  r.R = Widened(section.OptionalSingle(QStringLiteral("R")));
  // Written as the double the design holds, read as one: a single would round a large
  // traffic, or refuse it beyond its range, and the file would not open as it was saved.
  r.ECAS = section.OptionalDouble(QStringLiteral("ECAS"));
  r.TBB = Widened(section.OptionalSingle(QStringLiteral("TBB")));
  const std::optional<std::int16_t> vitesse = section.OptionalWhole(QStringLiteral("Vitesse"));
  if (vitesse) r.Vitesse = static_cast<double>(*vitesse);
  r.MEE = section.Boolean(QStringLiteral("MEE"));
  r.FW18 = section.SingleOr(QStringLiteral("FW18"), 1.0f);
  RequireBoxRules(section, r, design, givenPSIi, givenPSIf);
  RequireTemperature(section, r, design);
  r.notes = codeNotes;
  for (int i = 1; i <= n; ++i) {
    const AASHTOLayer& given = design.Layer(static_cast<std::int16_t>(i));
    const std::size_t k = static_cast<std::size_t>(i - 1);
    // A layer the section lacks keeps what its material gave it.
    if (!match[k]) {
      r.layers.push_back(ValuesOf(given));
      r.elements.emplace_back();
      continue;
    }
    const QDomElement& ch = layers[*match[k]];
    r.layers.push_back(ReadLayer(section, couches, ch, i, static_cast<int>(*match[k]) + 1, given));
    r.elements.push_back(ch);
    const FactorLimits limits =
        k < fmr.size() ? fmr[k] : FactorLimits{Rule("FMR").min, Rule("FMR").max};
    RequireGiven(r.layers.back(), ch, given, i, limits, filed, r.notes);
  }
  return r;
}

// What a load may change in the design, to put back when the design refuses a value.
Record Take(const AASHTO& design) {
  Record r;
  r.So = design.So();
  r.R = design.R();
  r.ECAS = design.ECAS();
  r.TBB = design.TBB();
  r.Vitesse = design.Vitesse();
  r.MEE = design.UseMEE();
  r.FW18 = design.FW18();
  for (std::int16_t k = 1; k <= design.NbLayers(); ++k) r.layers.push_back(ValuesOf(design.Layer(k)));
  return r;
}

// Runs a write into the design; the design's refusal fails the load with its own text.
// `what` gives the value's name only then: the values a load writes are nearly always
// accepted.
template <class What, class Write>
void Accepted(const What& what, const Write& write) {
  try {
    write();
  } catch (const base::Error& e) {
    XmlSectionFail(QStringLiteral("%1 n'est pas acceptée par le calcul AASHTO : %2")
                       .arg(what(), ErrorDescriptionText(e)));
  }
}

// The values read for the layer at `position` (in the table's order, FAS last), which
// the section's element `element` describes, into the design, each through the layer's
// own check.
void ApplyLayer(AASHTO& design, int position, const std::vector<double>& values, const QString& element = {}) {
  AASHTOLayer& layer = design.Layer(static_cast<std::int16_t>(position));
  std::size_t v = 0;
  const auto what = [position, &element](const char* attribute) {
    return [attribute, position, &element] {
      return QStringLiteral("La valeur de l'attribut « %1 » de %2")
          .arg(QString::fromLatin1(attribute), LayerName(position, element));
    };
  };
  for (const LayerField& f : LayerFields()) {
    if (f.read == ReadAs::None) continue;
    const double value = values[v++];
    Accepted(what(f.attribute), [&] { f.set(layer, value); });
    // FAS follows FMR in the order the design has always taken them.
    if (std::string_view(f.attribute) == "FMR") {
      const double fas = values.back();
      Accepted(what("FAS"), [&] { layer.setFAS(static_cast<float>(fas)); });
    }
  }
}

void Apply(const Record& r, AASHTO& design) {
  Accepted([] { return QStringLiteral("La valeur de So"); }, [&] { design.setSo(r.So); });
  Accepted([] { return QStringLiteral("La valeur de R"); }, [&] { design.setR(r.R); });
  Accepted([] { return QStringLiteral("La valeur de ECAS"); }, [&] { design.setECAS(r.ECAS); });
  Accepted([] { return QStringLiteral("La valeur de TBB"); }, [&] { design.setTBB(r.TBB); });
  Accepted([] { return QStringLiteral("La valeur de Vitesse"); }, [&] { design.setVitesse(r.Vitesse); });
  design.setUseMEE(r.MEE);
  design.setFW18(r.FW18);
  for (std::size_t i = 0; i < r.layers.size(); ++i) {
    const QString element = i < r.elements.size() ? r.elements[i].tagName() : QString();
    ApplyLayer(design, static_cast<int>(i) + 1, r.layers[i], element);
  }
}

// A value derived from a layer's inputs (FMR/Cvalue, MRMin/Cvalue) that the single or the
// double cannot hold is not computed: its attribute is left empty. No reader takes it
// back, and the project saves whatever its inputs.
QVariant Written(const LayerField& f, const AASHTOLayer& l, std::int16_t key) {
  try {
    return f.write(l, key);
  } catch (const base::Error&) {
    return QVariant();
  }
}

}  // namespace

QDomDocument SaveSection(const AASHTO& design, std::optional<float> PSIi, std::optional<float> PSIf,
                         bool calculated) {
  QDomDocument doc;
  QDomElement root = doc.createElement(QString::fromLatin1(kSectionName));
  doc.appendChild(root);
  const auto add = [&](const char* name, const QVariant& value) {
    XmlAddElement(doc, root, QString::fromLatin1(name), value);
  };
  add("PSIi", OptSng(PSIi));
  add("PSIf", OptSng(PSIf));
  add("DPSI", OptSng(design.DPSI()));
  add("So", OptSng(design.So()));
  add("R", OptSng(design.R()));
  add("ZR", Sng(design.ZR()));
  add("ECAS", design.ECAS() ? Dbl(*design.ECAS()) : QVariant());
  add("TBB", OptSng(design.TBB()));
  add("Vitesse", design.Vitesse() ? QVariant::fromValue<short>(base::CInt(*design.Vitesse())) : QVariant());
  add("MEE", design.UseMEE());
  add("FW18", Sng(design.FW18()));
  QDomElement layers = XmlAddElement(doc, root, QStringLiteral("Couches"), QVariant());
  for (std::int16_t k = 1; k <= design.NbLayers(); ++k) {
    const AASHTOLayer& l = design.Layer(k);
    QDomElement ch = XmlAddElement(doc, layers, QStringLiteral("CH%1").arg(k), QVariant());
    std::vector<std::pair<QString, QVariant>> attributes;
    attributes.reserve(LayerFields().size());
    for (const LayerField& f : LayerFields()) {
      const bool result = f.uncalculated.isValid();
      attributes.emplace_back(QString::fromLatin1(f.attribute), result && !calculated ? f.uncalculated : Written(f, l, k));
    }
    XmlAddAttributes(ch, attributes);
  }
  return doc;
}

bool LoadSection(const QDomDocument& doc, AASHTO& design, std::optional<float>& PSIi, std::optional<float>& PSIf,
                 QString* failure, const std::vector<FactorLimits>& fmr, QStringList* notes,
                 const std::function<std::vector<CodedLayer>()>& structure,
                 const std::vector<FiledMaterialValue>& filed) {
  return XmlSectionLoad(
      [&] {
        const Record read = Read(doc, design, PSIi, PSIf, fmr, structure, filed);
        const Record before = Take(design);
        try {
          Apply(read, design);
        } catch (...) {
          Apply(before, design);
          throw;
        }
        PSIi = read.PSIi;
        PSIf = read.PSIf;
        if (notes) *notes = read.notes;
        return true;
      },
      failure);
}

}  // namespace aashto
