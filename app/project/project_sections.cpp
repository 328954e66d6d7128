#include "project/project_sections.h"

#include <QDomElement>
#include <QDomNodeList>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <stdexcept>
#include <tuple>

#include "base/error.h"
#include "core/model/objectives.h"
#include "core/model/project.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_ordered.h"
#include "cryomod/design_rules.h"
#include "editors/material_rules.h"
#include "project/layer_table.h"
#include "project/module_panels.h"
#include "project/project_identification.h"
#include "project/rowset_xml.h"

namespace {

// Errors keep the editor's name: the sections are its own.
const char* const kSource = "ctlProject";

/// At most eight layers: seven rows above the subgrade's.
constexpr int kMaxLayers = 8;

/// The layer of position `position` (1 for the top) of a structure of `count` layers, as a
/// message names it (`named`: RowLayer, or OfRowLayer after "de"): the layer of its row,
/// and the file's element that gives it.
QString LayerOfFile(int position, std::size_t count, const QString& element, QString (*named)(std::int16_t)) {
  const auto row = RowOfLayerKey(static_cast<std::int16_t>(position), static_cast<std::int16_t>(count));
  return QStringLiteral("%1 (%2)").arg(named(row), element.arg(position));
}

/// A single as the user reads it in a message: two singles that differ never read alike.
QString SingleText(float value) { return UserSingle(value); }

/// A column of a material's row as a layer holds it (a single): a thickness limit as the
/// spinner holds it, the Poisson's ratio; nothing when the row has none.
std::optional<float> RowSingle(const core::RowSet& material, const char* column) {
  if (!material.FieldExists(QLatin1String(column))) return std::nullopt;
  const QVariant v = material.Value(0, QLatin1String(column));
  if (!v.isValid() || v.isNull()) return std::nullopt;
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return static_cast<float>(d);
}

}  // namespace

const std::int32_t ProjectSections::kErrBadFile = project::kRowsetErrInvalid;

ProjectSections::ProjectSections(LayerTable& table, const ProjectIdentification& identification)
    : table_(table), identification_(identification) {}

void ProjectSections::Fail(const QString& description) {
  throw base::Error(kErrBadFile, kSource, description.toStdString());
}

bool ProjectSections::IsProjectFileVersion(const QString& version) {
  return version == QLatin1String(kProjectFileVersion);
}

// ---- Saving ---------------------------------------------------------------------------------

std::optional<QDomDocument> ProjectSections::XMLSaveMateriaux() {
  const Project* project = table_.Structure();
  if (!project || project->NbLayers() == 0) return std::nullopt;
  const core::RowSet rows =
      core::SelectMaterialsOfProject(table_.Connection(), table_.WindowNumber(), *project, QStringLiteral("*"));
  return XMLSaveMateriauxData(*project, rows);
}

QDomDocument ProjectSections::XMLSaveMateriauxData(const Project& project, const core::RowSet& rsMaterials) {
  QDomDocument doc;
  QDomElement materials = XmlAddElement(doc, doc, QStringLiteral("Materiaux"), QVariant());
  XmlAddAttribute(doc, materials, QStringLiteral("NbCH"), QVariant::fromValue<short>(project.NbLayers()));
  for (std::int16_t i = 1; i <= project.NbLayers(); ++i)
    XmlAddAttribute(doc, materials, QStringLiteral("CH%1").arg(i), project.Layer(i).Material());
  // One row per material, however many layers use it.
  project::XmlAddRowset(doc, materials, rsMaterials, project::MaterialsColumns());
  return doc;
}

QDomDocument ProjectSections::XMLSaveProjet(const Project& project, std::int16_t tab) {
  QDomDocument doc;
  QDomElement projet = XmlAddElement(doc, doc, QStringLiteral("Projet"), QVariant());
  XmlAddAttribute(doc, projet, QStringLiteral("ModuleVisible"), QVariant::fromValue<short>(tab));

  QDomElement identification = XmlAddElement(doc, projet, QStringLiteral("Identification"), QVariant());
  XmlAddElement(doc, identification, QStringLiteral("Segment"), identification_.ProjectId());
  XmlAddElement(doc, identification, QStringLiteral("Localisation"), identification_.RoadId());
  XmlAddElement(doc, identification, QStringLiteral("Responsable"), identification_.UserId());
  XmlAddElement(doc, identification, QStringLiteral("AutreInfo"), identification_.InfoText());

  QDomElement couches = XmlAddElement(doc, projet, QStringLiteral("Couches"), QVariant());
  for (std::int16_t i = 1; i <= project.NbLayers(); ++i) {
    const ProjectLayer& layer = project.Layer(i);
    QDomElement ch = XmlAddElement(doc, couches, QStringLiteral("CH%1").arg(i), QVariant());
    const auto single = [](float v) { return QVariant::fromValue<float>(v); };
    XmlAddAttribute(doc, ch, QStringLiteral("Key"), QVariant::fromValue<short>(i));
    XmlAddAttribute(doc, ch, QStringLiteral("Materiau"), layer.Material());
    XmlAddAttribute(doc, ch, QStringLiteral("H"), single(layer.H()));
    XmlAddAttribute(doc, ch, QStringLiteral("HMin"), single(layer.Hmin()));
    XmlAddAttribute(doc, ch, QStringLiteral("HMax"), single(layer.Hmax()));
    XmlAddAttribute(doc, ch, QStringLiteral("MVsec"), single(layer.MVsec()));
    XmlAddAttribute(doc, ch, QStringLiteral("FrEau"), single(layer.FrEau()));
    XmlAddAttribute(doc, ch, QStringLiteral("Poisson"), single(layer.Poisson()));
    XmlAddAttribute(doc, ch, QStringLiteral("CostPerUnit"), single(layer.CostPerUnit()));
    XmlAddAttribute(doc, ch, QStringLiteral("CostUnits"), layer.CostUnits());
    XmlAddAttribute(doc, ch, QStringLiteral("CostFactor"), single(layer.CostFactor()));
    // A cost that could not be computed is written empty, which reads back as such.
    const std::optional<float> cost = layer.LayerCost();
    XmlAddAttribute(doc, ch, QStringLiteral("LayerCost"), cost ? single(*cost) : QVariant());
  }
  return doc;
}

// ---- Loading --------------------------------------------------------------------------------

void ProjectSections::XMLLoadMateriaux(const QDomDocument& Doc, const QString& Version,
                                  std::vector<clsLayerLoadRef>& layers) {
  materialNotes_.clear();
  filed_.clear();
  if (!IsProjectFileVersion(Version)) Fail(QStringLiteral("La section Materiaux n'est pas de la version 1.0."));
  const core::RowSet stored = XMLLoadMateriauxData(Doc, layers);
  if (layers.empty()) return;

  // A stored material replaces the reference values of the same key (its name and
  // description stay the database's) or is added when the database lacks it.
  core::RowSet working = core::SelectAllMaterials(table_.Connection(), table_.WindowNumber());
  if (!core::MergeMaterials(stored, working))
    Fail(QStringLiteral("Les matériaux du fichier n'ont pu être ajoutés à la table de travail Materiaux%1.")
             .arg(table_.WindowNumber()));

  // From here to the end of the reading each row is read once and kept: the rows brought
  // within are checked as kept, and only one that moves is written and read again.
  QStringList keys;
  for (const clsLayerLoadRef& ref : layers) keys << ref.Material;
  table_.KeepMaterialRows(keys);
  BringMaterialRowsWithin(layers);
  // A material on several layers is the same row on each: it is checked on the first.
  std::vector<QString> checked;
  for (const clsLayerLoadRef& ref : layers) {
    const auto layer = [&](QString (*named)(std::int16_t)) {
      return LayerOfFile(ref.Key.toInt(), layers.size(), QStringLiteral("Materiaux@CH%1"), named);
    };
    const core::RowSet row = table_.MaterialRow(ref.Material);
    if (row.IsEmpty())
      Fail(QStringLiteral("Le matériau « %1 » %2 ne se trouve ni dans les matériaux du fichier ni dans la base "
                          "de données.")
               .arg(ref.Material, layer(OfRowLayer)));
    if (std::find(checked.begin(), checked.end(), ref.Material) != checked.end()) continue;
    // The rows of the structure's materials are held to what a layer takes, as when the
    // material is chosen: the file is the door they come through.
    try {
      table_.RequireUsableMaterial(row);
    } catch (const base::Error& e) {
      Fail(QStringLiteral("%1 : %2").arg(Capitalized(layer(RowLayer)), QString::fromStdString(e.Description())));
    }
    checked.push_back(ref.Material);
  }
}

void ProjectSections::BringMaterialRowsWithin(const std::vector<clsLayerLoadRef>& layers) {
  const QString table = core::WorkingTableName(QStringLiteral("Materiaux"), table_.WindowNumber());
  std::vector<QString> seen;
  for (const clsLayerLoadRef& ref : layers) {
    if (std::any_of(seen.begin(), seen.end(),
                    [&](const QString& m) { return m.compare(ref.Material, Qt::CaseInsensitive) == 0; }))
      continue;
    seen.push_back(ref.Material);
    const core::RowSet row = table_.MaterialRow(ref.Material);
    if (row.RowCount() != 1) continue;  // the reading names the missing material
    const shell::MaterialRowValue cells = [&row](const QString& name) {
      return row.FieldExists(name) ? row.Value(0, name) : QVariant();
    };
    const QString key = row.Value(0, QStringLiteral("Cle")).toString();
    const std::vector<shell::MaterialValueBroughtWithin> moved = shell::MaterialValuesBroughtWithin(cells);
    for (const shell::MaterialValueBroughtWithin& b : moved) {
      core::Execute(table_.Connection(),
                    QStringLiteral("UPDATE %1 SET %2 = ? WHERE Cle = ?").arg(table, core::QuoteName(b.column)),
                    {b.kept, key});
      filed_.push_back(FiledMaterialValue{key, b.column, b.value});
      const QString side =
          b.maximum ? QStringLiteral("au-dessus de son maximum") : QStringLiteral("au-dessous de son minimum");
      const QString bound = b.bound.isEmpty()
                                ? QStringLiteral("%1, %2 (%3)").arg(side, UserNumber(b.kept), b.named)
                                : QStringLiteral("%1 « %2 » = %3").arg(side, b.bound, UserNumber(b.kept));
      materialNotes_ << QStringLiteral("Le matériau « %1 » (%2) donne « %3 » = %4, %5 ; la valeur est ramenée à %6.")
                            .arg(row.Value(0, QStringLiteral("Materiau")).toString(), key, b.column,
                                 UserNumber(b.value), bound, UserNumber(b.kept));
    }
    if (!moved.empty()) table_.ForgetMaterialRow(ref.Material);
  }
}

void ProjectSections::FollowEditedPoisson(ProjectLayer& layer, const core::RowSet& row, const QString& layerName) {
  // The parameter editor takes a Poisson's ratio typed into a material's row to the
  // structure's layers of the material with the design's; an earlier editor took it to the
  // design's only, and the structure's layer kept the ratio it was made with, which the
  // design's section of the file then contradicts. The row and the design hold what the
  // user typed (the row's log names the column): the layer takes it, with a word. A ratio
  // that differs otherwise is the file's own, and stays.
  const std::optional<float> ratio = RowSingle(row, "Poisson");
  if (!ratio || *ratio == layer.Poisson() || !row.FieldExists(QStringLiteral("Editions")) ||
      !shell::EditionLogged(row.Value(0, QStringLiteral("Editions")).toString(), QStringLiteral("Poisson")))
    return;
  const float kept = layer.Poisson();
  try {
    layer.setPoisson(*ratio);
  } catch (const std::exception&) {
    return;  // a ratio no layer holds: the row's own rules refuse it
  }
  filed_.push_back(FiledMaterialValue{layer.Material(), QStringLiteral("Poisson"), static_cast<double>(kept)});
  materialNotes_ << QStringLiteral("Le matériau « %1 » (%2) donne « Poisson » = %3, changé dans l'éditeur des "
                                   "paramètres ; %4, qui gardait %5, prend %3.")
                        .arg(row.Value(0, QStringLiteral("Materiau")).toString(), layer.Material(),
                             SingleText(*ratio), layerName, SingleText(kept));
}

core::RowSet ProjectSections::XMLLoadMateriauxData(const QDomDocument& Doc, std::vector<clsLayerLoadRef>& layers) {
  const QDomElement materials = Doc.documentElement().firstChildElement(QStringLiteral("Materiaux"));
  const QString nbText = materials.attribute(QStringLiteral("NbCH"));
  QVariant nb;
  try {
    nb = TextToValue(nbText, QStringLiteral("INT"));
  } catch (const base::Error&) {
    Fail(QStringLiteral("Le nombre de couches NbCH « %1 » n'est pas un nombre entier.").arg(nbText));
  }
  const int count = nb.isValid() ? nb.value<short>() : 0;
  if (count < 0 || count > kMaxLayers)
    Fail(QStringLiteral("Le nombre de couches NbCH (%1) doit être compris entre 0 et %2.").arg(count).arg(kMaxLayers));

  for (int i = 1; i <= count; ++i) {
    const QString name = QStringLiteral("CH%1").arg(i);
    if (!materials.hasAttribute(name)) Fail(QStringLiteral("L'attribut %1 de la section Materiaux est absent.").arg(name));
    layers.push_back(clsLayerLoadRef{QString::number(i), materials.attribute(name)});
  }
  if (count == 0) return core::RowSet();

  const QDomElement rs = materials.firstChildElement(QStringLiteral("RS"));
  if (rs.isNull()) Fail(QStringLiteral("La section Materiaux ne contient pas les données des matériaux (RS)."));
  return project::XmlReadRowset(rs, project::MaterialsColumns());
}

void ProjectSections::XMLLoadProjet(const QDomDocument& Doc, const std::vector<clsLayerLoadRef>& layers,
                               QString& segment, QString& localisation, QString& responsable, QString& autreInfo) {
  const QDomElement projet = Doc.documentElement().firstChildElement(QStringLiteral("Projet"));
  segment = XmlReadValue(projet, QStringLiteral("Identification/Segment"), QString(), QString());
  localisation = XmlReadValue(projet, QStringLiteral("Identification/Localisation"), QString(), QString());
  responsable = XmlReadValue(projet, QStringLiteral("Identification/Responsable"), QString(), QString());
  autreInfo = TextToValue(XmlReadValue(projet, QStringLiteral("Identification/AutreInfo"), QString(), QString()),
                          QStringLiteral("STR"))
                  .toString();

  std::vector<QDomElement> children;
  const QDomElement couches = projet.firstChildElement(QStringLiteral("Couches"));
  for (QDomElement ch = couches.firstChildElement(); !ch.isNull(); ch = ch.nextSiblingElement()) children.push_back(ch);
  // One element per layer that the materials announce: a missing one is named by the name
  // the writer gives it, an extra one by its own.
  if (children.size() < layers.size()) {
    QString missing = QStringLiteral("CH%1").arg(layers.size());
    for (std::size_t i = 1; i <= layers.size(); ++i) {
      const QString name = QStringLiteral("CH%1").arg(i);
      if (couches.firstChildElement(name).isNull()) {
        missing = name;
        break;
      }
    }
    Fail(QStringLiteral("L'élément Couches/%1 de la section Projet est absent : la section Materiaux annonce %2 "
                        "couche(s) (NbCH) et la section Projet n'en décrit que %3.")
             .arg(missing)
             .arg(layers.size())
             .arg(children.size()));
  }
  if (children.size() > layers.size())
    Fail(QStringLiteral("L'élément Couches/%1 de la section Projet est de trop : la section Materiaux annonce %2 "
                        "couche(s) (NbCH) et la section Projet en décrit %3.")
             .arg(children[layers.size()].tagName())
             .arg(layers.size())
             .arg(children.size()));

  // Children are applied by position, whatever their names and keys.
  for (std::size_t index = 0; index < children.size(); ++index) {
    const QDomElement& ch = children[index];
    const auto key = static_cast<std::int16_t>(index + 1);
    // The layer as the user sees it, and the element as the file spells it: "la couche 2
    // (Couches/CH2)", and after "de", "de la couche 2 (Couches/CH2)".
    const std::int16_t tableRow = RowOfLayerKey(key, static_cast<std::int16_t>(children.size()));
    const QString layerName = QStringLiteral("%1 (Couches/%2)").arg(RowLayer(tableRow), ch.tagName());
    const QString ofLayerName = QStringLiteral("%1 (Couches/%2)").arg(OfRowLayer(tableRow), ch.tagName());
    // A missing attribute is a damaged file. An empty text stays empty (the writer gives
    // an empty unit its empty text), but every number the layer is made of is needed: the
    // writer never leaves one empty, and read as 0 it would change the layer behind the
    // user's back (a water content, a unit cost). Only the layer's cost, which the table
    // derives again from them, is left empty when it could not be computed.
    const auto text = [&](const char* name) {
      const QString attribute = QLatin1String(name);
      if (!ch.hasAttribute(attribute))
        Fail(QStringLiteral("L'attribut %1 %2 est absent.").arg(attribute, ofLayerName));
      return ch.attribute(attribute);
    };
    const QString material = text("Materiau");
    if (material.compare(layers[index].Material, Qt::CaseInsensitive) != 0)
      Fail(QStringLiteral("L'attribut Materiau %1 donne le matériau « %2 » alors que la section Materiaux "
                          "annonce « %3 » (CH%4).")
               .arg(ofLayerName, material, layers[index].Material)
               .arg(key));
    Project& project = *table_.Structure();
    if (!project.LayerExists(key))
      Fail(QStringLiteral("%1 n'a pu être placée dans la structure.").arg(Capitalized(layerName)));
    ProjectLayer& layer = project.Layer(key);
    // Each value goes through the layer's own check.
    const auto apply = [&](const char* name, const char* tag, const std::function<void(const QVariant&)>& set) {
      const QString value = text(name);
      if (value.trimmed().isEmpty())
        Fail(QStringLiteral("L'attribut %1 %2 est vide.").arg(QLatin1String(name), ofLayerName));
      try {
        set(TextToValue(value, QLatin1String(tag)));
      } catch (const std::exception& e) {
        Fail(QStringLiteral("La valeur « %1 » de l'attribut %2 %3 n'est pas acceptée : %4")
                 .arg(value, QLatin1String(name), ofLayerName, ErrorDescriptionText(e)));
      }
    };

    layer.setMaterial(material);
    apply("H", "SNG", [&](const QVariant& v) { layer.setH(v.toFloat()); });
    apply("HMin", "SNG", [&](const QVariant& v) { layer.setHmin(v.toFloat()); });
    apply("HMax", "SNG", [&](const QVariant& v) { layer.setHmax(v.toFloat()); });
    apply("MVsec", "SNG", [&](const QVariant& v) {
      // What the dry density's box in the frost simulation takes, and no more: the layer
      // shows it there, and a material gives no other.
      const float density = v.toFloat();
      if (!(density >= Cryomod::kDryDensityMin && density <= Cryomod::kDryDensityMax))
        throw std::runtime_error(QStringLiteral("une masse volumique sèche doit être de %1 à %2 t/m³")
                                     .arg(QLocale().toString(Cryomod::kDryDensityMin),
                                          QLocale().toString(Cryomod::kDryDensityMax))
                                     .toStdString());
      layer.setMVsec(density);
    });
    apply("FrEau", "SNG", [&](const QVariant& v) { layer.setFrEau(v.toFloat()); });
    apply("Poisson", "SNG", [&](const QVariant& v) { layer.setPoisson(v.toFloat()); });
    apply("CostPerUnit", "SNG", [&](const QVariant& v) {
      // What the cost grids take, and no more: a cost beyond is no price of a material.
      const float cost = v.toFloat();
      if (!(cost >= 0.0f && cost <= modCosts::kUnitCostMax))
        throw std::runtime_error(QStringLiteral("un coût unitaire doit être de 0 à %1")
                                     .arg(QLocale().toString(modCosts::kUnitCostMax, 'f', 0))
                                     .toStdString());
      layer.setCostPerUnit(cost);
    });
    layer.setCostUnits(text("CostUnits"));
    apply("CostFactor", "INT", [&](const QVariant& v) { layer.setCostFactor(static_cast<float>(v.value<short>())); });
    if (text("LayerCost").trimmed().isEmpty())
      layer.setLayerCost(std::nullopt);
    else
      apply("LayerCost", "SNG", [&](const QVariant& v) { layer.setLayerCost(v.toFloat()); });

    // The thickness spinner holds a thickness within its material's limits; one outside
    // them would be changed behind the user's back as soon as the row is shown.
    const core::RowSet row = table_.MaterialRow(layer.Material());
    if (row.IsEmpty())
      Fail(QStringLiteral("Le matériau « %1 » %2 est absent de la base de données.")
               .arg(layer.Material(), ofLayerName));
    const std::optional<float> hmin = RowSingle(row, "HMin");
    const std::optional<float> hmax = RowSingle(row, "HMax");
    // A layer's limits are its material's: the table gives a new layer its material's, and
    // a limit moved in the parameter editor moves the layer's with it. A thickness search
    // between other limits would set a thickness the spinner does not allow.
    if (layer.Hmin() > layer.Hmax())
      Fail(QStringLiteral("%1 a une épaisseur minimale HMin de %2 mm, au-dessus de son épaisseur maximale HMax de "
                          "%3 mm.")
               .arg(Capitalized(layerName), SingleText(layer.Hmin()), SingleText(layer.Hmax())));
    for (const auto& [name, own, material] :
         {std::tuple{"HMin", layer.Hmin(), hmin}, std::tuple{"HMax", layer.Hmax(), hmax}}) {
      if (material && own != *material)
        Fail(QStringLiteral("L'attribut %1 %2 vaut %3 mm, alors que son matériau « %4 » lui donne %5 mm : une couche "
                            "a les limites d'épaisseur de son matériau.")
                 .arg(QLatin1String(name), ofLayerName, SingleText(own), layer.Material(), SingleText(*material)));
    }
    if ((hmin && layer.H() < *hmin) || (hmax && layer.H() > *hmax))
      Fail(QStringLiteral("L'épaisseur H %1 vaut %2 mm, hors des limites de son matériau (%3 à %4 mm), HMin et "
                          "HMax de « %5 ».")
               .arg(ofLayerName, SingleText(layer.H()), hmin ? SingleText(*hmin) : QStringLiteral("–"),
                    hmax ? SingleText(*hmax) : QStringLiteral("–"), layer.Material()));
    FollowEditedPoisson(layer, row, layerName);
  }
}
