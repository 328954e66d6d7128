// The project file's sections of the project editor: the materials of the structure with
// their rows of the working table, the structure and the identification texts; and the
// load sequence that rebuilds a project from a file, handing each panel its section.
#include "project/ctl_project.h"
#include "project/layer_table.h"
#include "project/project_identification.h"
#include "project/rutting_alert.h"

#include <QDomElement>
#include <QDomNodeList>
#include <QLocale>

#include <cmath>
#include <exception>
#include <functional>

#include "base/error.h"
#include "core/model/objectives.h"
#include "core/model/project.h"
#include "core/storage/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_ordered.h"
#include "project/rowset_xml.h"

namespace {

const char* const kSource = "ctlProject";

/// A project file the program cannot use: the same number as a damaged recordset.
constexpr std::int32_t kErrBadFile = project::kRowsetErrInvalid;

/// At most eight layers: seven rows above the subgrade's.
constexpr int kMaxLayers = 8;

[[noreturn]] void Fail(const QString& description) {
  throw base::Error(kErrBadFile, kSource, description.toStdString());
}

bool IsProjectFileVersion(const QString& version) { return version == QLatin1String(kProjectFileVersion); }

/// Moves the section element of `section` to the end of `root`, with its parts written
/// as the file is. The section documents are the writers' own, made for this file: their
/// elements are taken over as they are rather than copied.
void AppendSection(XmlStreamedDocument& file, QDomElement& root, const std::optional<XmlStreamedDocument>& section) {
  if (!section) return;
  const QDomElement element = section->doc.documentElement();
  if (element.isNull()) return;
  root.appendChild(element);
  file.streamed.insert(file.streamed.end(), section->streamed.begin(), section->streamed.end());
}

void AppendSection(XmlStreamedDocument& file, QDomElement& root, const std::optional<QDomDocument>& section) {
  if (section) AppendSection(file, root, std::optional<XmlStreamedDocument>(XmlStreamedDocument{*section, {}}));
}

/// A single as the user reads it in a message.
QString SingleText(float value) { return QLocale().toString(static_cast<double>(value), 'g', 7); }

/// A limit of a material's row as the thickness spinner holds it (a single); nothing when
/// the row has none.
std::optional<float> Limit(const core::RowSet& material, const char* column) {
  if (!material.FieldExists(QLatin1String(column))) return std::nullopt;
  const QVariant v = material.Value(0, QLatin1String(column));
  if (!v.isValid() || v.isNull()) return std::nullopt;
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return static_cast<float>(d);
}

}  // namespace

// ---- Saving ---------------------------------------------------------------------------------

QDomDocument ctlProject::XMLSave() {
  const XmlStreamedDocument file = XMLSaveStreamed();
  for (const XmlStreamedElement& part : file.streamed) XmlBuildChildren(part);
  return file.doc;
}

XmlStreamedDocument ctlProject::XMLSaveStreamed() {
  layers_->RefreshTotals();

  XmlStreamedDocument file;
  QDomElement root = XmlAddElement(file.doc, file.doc, QStringLiteral("Document"), QVariant());
  AppendSection(file, root, XMLSaveMateriaux());
  AppendSection(file, root, std::optional<QDomDocument>(XMLSaveProjet(*layers_->Structure())));
  AppendSection(file, root, ctlClimate1->XMLSaveStreamed());
  AppendSection(file, root, ctlObjectives1->XMLSaveStreamed());
  AppendSection(file, root, ctlAASHTOui1->XMLSaveStreamed());
  AppendSection(file, root, ctlGelVRXui1->XMLSaveStreamed());
  AppendSection(file, root, ctlSSRui1->XMLSaveStreamed());

  dirty_ = false;
  return file;
}

std::optional<QDomDocument> ctlProject::XMLSaveMateriaux() {
  const Project* project = layers_->Structure();
  if (!project || project->NbLayers() == 0) return std::nullopt;
  const core::RowSet rows = core::SelectMaterialsOfProject(conn_, n_, *project, QStringLiteral("*"));
  return XMLSaveMateriauxData(*project, rows);
}

QDomDocument ctlProject::XMLSaveMateriauxData(const Project& project, const core::RowSet& rsMaterials) {
  QDomDocument doc;
  QDomElement materials = XmlAddElement(doc, doc, QStringLiteral("Materiaux"), QVariant());
  XmlAddAttribute(doc, materials, QStringLiteral("NbCH"), QVariant::fromValue<short>(project.NbLayers()));
  for (std::int16_t i = 1; i <= project.NbLayers(); ++i)
    XmlAddAttribute(doc, materials, QStringLiteral("CH%1").arg(i), project.Layer(i).Material());
  // One row per material, however many layers use it.
  project::XmlAddRowset(doc, materials, rsMaterials, project::MaterialsColumns());
  return doc;
}

QDomDocument ctlProject::XMLSaveProjet(const Project& project) {
  QDomDocument doc;
  QDomElement projet = XmlAddElement(doc, doc, QStringLiteral("Projet"), QVariant());
  XmlAddAttribute(doc, projet, QStringLiteral("ModuleVisible"), QVariant::fromValue<short>(tab_));

  QDomElement identification = XmlAddElement(doc, projet, QStringLiteral("Identification"), QVariant());
  XmlAddElement(doc, identification, QStringLiteral("Segment"), identification_->ProjectId());
  XmlAddElement(doc, identification, QStringLiteral("Localisation"), identification_->RoadId());
  XmlAddElement(doc, identification, QStringLiteral("Responsable"), identification_->UserId());
  XmlAddElement(doc, identification, QStringLiteral("AutreInfo"), identification_->InfoText());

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
    XmlAddAttribute(doc, ch, QStringLiteral("LayerCost"), single(layer.LayerCost()));
  }
  return doc;
}

// ---- Loading --------------------------------------------------------------------------------

const QStringList& ctlProject::PanelSections() {
  static const QStringList sections = {QStringLiteral("Objectifs"), QStringLiteral("Climat"),
                                       QStringLiteral("AASHTO1993"), QStringLiteral("Gel1994"),
                                       QStringLiteral("Gel2005")};
  return sections;
}

const std::vector<QStringList>& ctlProject::UnreadParts() {
  // The results of the frost simulation are written for readers of the file; the panel
  // computes them again.
  static const std::vector<QStringList> parts = {{QStringLiteral("Gel2005"), QStringLiteral("Simulation")}};
  return parts;
}

bool ctlProject::XMLLoad(const core::Connection& NewConnection, std::int32_t NewProjectId, const QDomDocument& Doc,
                         const QString& Version) {
  return XMLLoad(NewConnection, NewProjectId, XmlSections::Of(Doc, PanelSections()), Version);
}

bool ctlProject::XMLLoad(const core::Connection& NewConnection, std::int32_t NewProjectId, const XmlSections& File,
                         const QString& Version) {
  loadError_.reset();
  // The materials' rows kept while reading are for the reading only.
  struct ForgetRows {
    LayerTable& table;
    ~ForgetRows() { table.ForgetMaterialRows(); }
  } forget{*layers_};
  try {
    LoadDocument(NewConnection, NewProjectId, File, Version);
    return true;
  } catch (const base::Error& e) {
    loadError_ = e;
  } catch (const std::exception& e) {
    loadError_ = base::Error(kErrBadFile, kSource, e.what());
  } catch (...) {
    loadError_ = base::Error(kErrBadFile, kSource, "Erreur inattendue");
  }
  return false;
}

void ctlProject::LoadDocument(const core::Connection& NewConnection, std::int32_t NewProjectId,
                              const XmlSections& File, const QString& Version) {
  const QDomDocument& Doc = File.root;
  ProjectInit(NewConnection, NewProjectId);
  // Values pushed while the project is rebuilt must not set a module calculating.
  ModuleFocusRemove(tab_);
  if (!IsProjectFileVersion(Version))
    Fail(QStringLiteral("Le fichier est de la version « %1 » ; ce programme ne lit que la version %2.")
             .arg(Version, QLatin1String(kProjectFileVersion)));

  const QDomElement root = Doc.documentElement();
  const auto section = [&root](const char* name) { return root.firstChildElement(QLatin1String(name)); };

  std::vector<clsLayerLoadRef> layers;
  if (!section("Materiaux").isNull()) XMLLoadMateriaux(Doc, Version, layers);
  layers_->InitMaterialLists();
  if (!layers.empty()) layers_->LoadLayerRows(layers);

  const QDomElement projet = section("Projet");
  if (!projet.isNull()) {
    QString segment, localisation, responsable, autreInfo;
    XMLLoadProjet(Doc, layers, segment, localisation, responsable, autreInfo);
    identification_->SetTexts(segment, localisation, responsable, autreInfo);
  }

  // Each panel is handed its section as it was read.
  const QDomDocument objectifs = File.Section(QStringLiteral("Objectifs"));
  if (!objectifs.isNull()) {
    if (!ctlObjectives1->XMLLoad(conn_, n_, objectifs, Version))
      Fail(QStringLiteral("La section Objectifs n'a pu être lue."));
  } else if (!ctlObjectives1->ProjectNew(conn_, n_)) {
    // Without objectives the project would have no working tables of its own to work on.
    Fail(QStringLiteral("Les objectifs de conception n'ont pu être préparés pour ce projet."));
  }

  const QDomDocument climat = File.Section(QStringLiteral("Climat"));
  if (!climat.isNull() && !ctlClimate1->XMLLoad(climat, Version))
    Fail(QStringLiteral("La section Climat n'a pu être lue."));

  const struct {
    const char* name;
    std::int16_t module;
  } modules[] = {{"AASHTO1993", kModuleAASHTO}, {"Gel1994", kModuleGelVRX}, {"Gel2005", kModuleSSR}};
  for (const auto& m : modules) {
    const QDomDocument element = File.Section(QLatin1String(m.name));
    if (element.isNull()) {
      SetModuleActivation(m.module, false);
      continue;
    }
    SetModuleActivation(m.module, true);
    if (!Module(m.module)->XMLLoad(element, Version))
      Fail(QStringLiteral("La section %1 n'a pu être lue.").arg(QLatin1String(m.name)));
  }

  // The tab shown when the file was saved; one that does not exist (whatever its text)
  // or whose module is switched off gives way to the first module switched on.
  std::int16_t tab = 0;
  if (!projet.isNull()) {
    try {
      const QVariant visible = TextToValue(projet.attribute(QStringLiteral("ModuleVisible")), QStringLiteral("INT"));
      if (visible.isValid()) tab = visible.value<short>();
    } catch (const base::Error&) {
      tab = -1;
    }
  }
  if (!GetModuleActivation(tab)) {
    std::int16_t first = 0;
    while (first < kModuleCount && !GetModuleActivation(first)) ++first;
    tab = first < kModuleCount ? first : std::int16_t{0};
  }
  SetTab(tab);

  ModuleFocusGive(tab_);
  layers_->ShowSearchButtons(tab_);
  const std::shared_ptr<const Objectives> obj = ctlObjectives1->ObjectivesData();
  hroAlert_->Show(obj && obj->HRO());
  layers_->RefreshTotals();
  // What was just read is what the file holds.
  dirty_ = false;
}

void ctlProject::XMLLoadMateriaux(const QDomDocument& Doc, const QString& Version,
                                  std::vector<clsLayerLoadRef>& layers) {
  if (!IsProjectFileVersion(Version)) Fail(QStringLiteral("La section Materiaux n'est pas de la version 1.0."));
  const core::RowSet stored = XMLLoadMateriauxData(Doc, layers);
  if (layers.empty()) return;

  // A stored material replaces the reference values of the same key (its name and
  // description stay the database's) or is added when the database lacks it.
  core::RowSet working = core::SelectAllMaterials(conn_, n_);
  if (!core::MergeMaterials(stored, working))
    Fail(QStringLiteral("Les matériaux du fichier n'ont pu être ajoutés à la table de travail Materiaux%1.").arg(n_));

  // From here to the end of the reading nothing writes the working table.
  layers_->KeepMaterialRows();
  for (const clsLayerLoadRef& ref : layers) {
    if (layers_->MaterialRow(ref.Material).IsEmpty())
      Fail(QStringLiteral("Le matériau « %1 » de la couche %2 ne se trouve ni dans le fichier ni dans la base de "
                          "données.")
               .arg(ref.Material, ref.Key));
  }
}

core::RowSet ctlProject::XMLLoadMateriauxData(const QDomDocument& Doc, std::vector<clsLayerLoadRef>& layers) {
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

void ctlProject::XMLLoadProjet(const QDomDocument& Doc, const std::vector<clsLayerLoadRef>& layers,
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
  if (children.size() != layers.size())
    Fail(QStringLiteral("La section Couches décrit %1 couche(s) alors que la section Materiaux en annonce %2.")
             .arg(children.size())
             .arg(layers.size()));

  // Children are applied by position, whatever their names and keys.
  for (std::size_t index = 0; index < children.size(); ++index) {
    const QDomElement& ch = children[index];
    const auto key = static_cast<std::int16_t>(index + 1);
    // A missing attribute is a damaged file; an empty one is a value like any other (the
    // writer gives an empty unit its empty text): a text stays empty, a number reads as
    // Empty, that is 0, which the layer accepts or refuses as it would any other 0.
    const auto text = [&](const char* name) {
      const QString attribute = QLatin1String(name);
      if (!ch.hasAttribute(attribute))
        Fail(QStringLiteral("L'attribut %1 de la couche %2 est absent.").arg(attribute).arg(key));
      return ch.attribute(attribute);
    };
    const QString material = text("Materiau");
    if (material.compare(layers[index].Material, Qt::CaseInsensitive) != 0)
      Fail(QStringLiteral("La couche %1 est du matériau « %2 » alors que la section Materiaux annonce « %3 ».")
               .arg(key)
               .arg(material, layers[index].Material));
    Project& project = *layers_->Structure();
    if (!project.LayerExists(key))
      Fail(QStringLiteral("La couche %1 du fichier n'a pu être placée dans la structure.").arg(key));
    ProjectLayer& layer = project.Layer(key);
    // Each value goes through the layer's own check.
    const auto apply = [&](const char* name, const char* tag, const std::function<void(const QVariant&)>& set) {
      const QString value = text(name);
      try {
        set(TextToValue(value, QLatin1String(tag)));
      } catch (const std::exception& e) {
        Fail(QStringLiteral("La valeur « %1 » de l'attribut %2 de la couche %3 n'est pas acceptée : %4")
                 .arg(value, QLatin1String(name))
                 .arg(key)
                 .arg(ErrorDescriptionText(e)));
      }
    };

    layer.setMaterial(material);
    apply("H", "SNG", [&](const QVariant& v) { layer.setH(v.toFloat()); });
    apply("HMin", "SNG", [&](const QVariant& v) { layer.setHmin(v.toFloat()); });
    apply("HMax", "SNG", [&](const QVariant& v) { layer.setHmax(v.toFloat()); });
    apply("MVsec", "SNG", [&](const QVariant& v) { layer.setMVsec(v.toFloat()); });
    apply("FrEau", "SNG", [&](const QVariant& v) { layer.setFrEau(v.toFloat()); });
    apply("Poisson", "SNG", [&](const QVariant& v) { layer.setPoisson(v.toFloat()); });
    apply("CostPerUnit", "SNG", [&](const QVariant& v) { layer.setCostPerUnit(v.toFloat()); });
    layer.setCostUnits(text("CostUnits"));
    apply("CostFactor", "INT", [&](const QVariant& v) { layer.setCostFactor(static_cast<float>(v.value<short>())); });
    apply("LayerCost", "SNG", [&](const QVariant& v) { layer.setLayerCost(v.toFloat()); });

    // The thickness spinner holds a thickness within its material's limits; one outside
    // them would be changed behind the user's back as soon as the row is shown.
    const core::RowSet row = layers_->MaterialRow(layer.Material());
    if (row.IsEmpty())
      Fail(QStringLiteral("Le matériau « %1 » de la couche %2 est absent de la base de données.")
               .arg(layer.Material())
               .arg(key));
    const std::optional<float> hmin = Limit(row, "HMin");
    const std::optional<float> hmax = Limit(row, "HMax");
    if ((hmin && layer.H() < *hmin) || (hmax && layer.H() > *hmax))
      Fail(QStringLiteral("L'épaisseur de la couche %1 (%2 mm) est hors des limites de son matériau (%3 à %4 mm).")
               .arg(key)
               .arg(SingleText(layer.H()), hmin ? SingleText(*hmin) : QStringLiteral("–"),
                    hmax ? SingleText(*hmax) : QStringLiteral("–")));
  }
}
