#include "project/ctl_project.h"

#include <QApplication>
#include <QDir>
#include <QDomElement>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>
#include <initializer_list>
#include <optional>
#include <vector>

#include "base/error.h"
#include "clivane/climate_data.h"
#include "core/model/objectives.h"
#include "core/model/project.h"
#include "core/storage/settings.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/utilities.h"
#include "core/storage/working_tables.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_ordered.h"
#include "core/widgets/handler_tools.h"
#include "core/widgets/strings.h"
#include "controls/pending_entry.h"
#include "controls/selected_text.h"
#include "editors/frm_edit_data.h"
#include "project/layer_table.h"
#include "project/module_relays.h"
#include "project/panel_factory.h"
#include "project/project_identification.h"
#include "project/project_report.h"
#include "project/project_sections.h"
#include "project/rutting_alert.h"
#include "project/thickness_search.h"

namespace {

const char* const kSource = "ctlProject";

// The option that offers the frost-protection module (off unless the settings say yes).
bool FrostProtectionOption() {
  return IsYes(ReadSetting(QString::fromLatin1(kSecOptions), QStringLiteral("Gel1994"), QStringLiteral("NON")));
}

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

// A label that clicks: the parameter view's header.
bool IsClick(QEvent* event, QWidget* widget) {
  if (event->type() != QEvent::MouseButtonRelease) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  return mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint());
}

}  // namespace

ctlProject::ctlProject(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ctlProject"));
  BuildForm();
  LoadFormStrings(this);
}

ctlProject::~ctlProject() = default;

double ctlProject::Htotal() const { return layers_->Htotal(); }

void ctlProject::setDateProchainAvertissement(double value) { layers_->setDateProchainAvertissement(value); }

void ctlProject::BuildForm() {
  const PanelFactory panels = Panels();

  // Identification of the project.
  identification_ = new ProjectIdentification(this);
  connect(identification_, &ProjectIdentification::Modified, this, [this] { dirty_ = true; });

  ctlObjectives1 = panels.objectives(this);
  ctlObjectives1->setObjectName(QStringLiteral("ctlObjectives1"));
  ctlClimate1 = panels.climate(this);
  ctlClimate1->setObjectName(QStringLiteral("ctlClimate1"));

  // The rutting-resistance alert: a coloured band under the objectives.
  auto* alert = new RuttingAlert(this);
  hroAlert_ = alert;

  auto* objectivesColumn = new QVBoxLayout;
  objectivesColumn->addWidget(ctlObjectives1);
  objectivesColumn->addWidget(alert);
  objectivesColumn->addStretch(1);

  // The layer table and its costs.
  layers_ = std::make_unique<LayerTable>(
      this, LayerTable::Host{[this] { dirty_ = true; }, [this] { RefreshMaterialEditorRows(); },
                             [this](const QString& fields, const QString& symbol, const QString& caption,
                                    const QString& help) { EditMetaData(fields, symbol, caption, help); },
                             [this](std::int16_t row) { search_->AdjustThickness(row); }});

  // The parameter view's button lies over its header label: hiding the button shows
  // the label, whose click brings the button back.
  cmdParameters = new QPushButton(QStringLiteral("Paramètres et exigences"), this);
  cmdParameters->setObjectName(QStringLiteral("cmdParameters"));
  cmdParameters->setToolTip(QStringLiteral("3006"));
  connect(cmdParameters, &QPushButton::clicked, this, &ctlProject::OnParametersClick);
  lblParameters = new QLabel(QStringLiteral(" Paramètres et exigences"), this);
  lblParameters->setObjectName(QStringLiteral("lblParameters"));
  lblParameters->setToolTip(QStringLiteral("3006"));
  lblParameters->setFrameShape(QFrame::Panel);
  lblParameters->setFrameShadow(QFrame::Sunken);
  lblParameters->installEventFilter(this);

  // The modules, each on its tab, inside a page of its own so that a module switched
  // off hides its panel while its tab's page stays.
  stbModules = new QTabWidget(this);
  stbModules->setObjectName(QStringLiteral("stbModules"));
  ctlAASHTOui1 = panels.aashto(this);
  ctlAASHTOui1->setObjectName(QStringLiteral("ctlAASHTOui1"));
  ctlSSRui1 = panels.ssr(this);
  ctlSSRui1->setObjectName(QStringLiteral("ctlSSRui1"));
  ctlGelVRXui1 = panels.gelvrx(this);
  ctlGelVRXui1->setObjectName(QStringLiteral("ctlGelVRXui1"));
  const struct {
    ModulePanel* panel;
    const char* caption;
  } tabs[] = {{ctlAASHTOui1, "3500"}, {ctlSSRui1, "3510"}, {ctlGelVRXui1, "3505"}};
  for (const auto& t : tabs) {
    t.panel->setHost(this);
    auto* page = new QWidget(stbModules);
    page->setObjectName(QStringLiteral("fraModule%1").arg(stbModules->count()));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(t.panel);
    stbModules->addTab(page, QString::fromLatin1(t.caption));
  }
  connect(stbModules, &QTabWidget::tabBarClicked, this, &ctlProject::UserSelectsTab);
  // The keyboard changes tabs too; changes made by the program are not the user's.
  connect(stbModules, &QTabWidget::currentChanged, this, [this](int index) {
    if (!settingTabs_) UserSelectsTab(index);
  });

  relays_ = std::make_unique<ModuleRelays>(ctlObjectives1, ctlClimate1, ctlAASHTOui1, ctlSSRui1, ctlGelVRXui1, *layers_,
                                           [this](bool required) { hroAlert_->Show(required); });
  layers_->setModules(ctlAASHTOui1, ctlGelVRXui1, ctlSSRui1);
  sections_ = std::make_unique<ProjectSections>(*layers_, *identification_);
  report_ = std::make_unique<ProjectReport>(*layers_, *identification_, ctlObjectives1, ctlClimate1, ctlAASHTOui1,
                                            ctlSSRui1, ctlGelVRXui1);
  search_ = std::make_unique<ThicknessSearch>(
      *layers_, ctlAASHTOui1, ctlSSRui1, ctlGelVRXui1,
      ThicknessSearch::Host{[this] { return tab_; }, [this](std::int16_t module) { ModuleFocusGive(module); },
                            [this] { dirty_ = true; }});

  auto* grid = new QGridLayout(this);
  grid->addWidget(identification_, 0, 0, 1, 2, Qt::AlignTop);
  grid->addLayout(objectivesColumn, 0, 2);
  grid->addWidget(ctlClimate1, 0, 3, Qt::AlignTop);
  grid->addWidget(lblParameters, 1, 2, 1, 2);
  grid->addWidget(cmdParameters, 1, 2, 1, 2);
  layers_->PlaceIn(grid, 2, 0);
  grid->addWidget(stbModules, 2, 2, 1, 2);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(2, 1);
  grid->setColumnStretch(3, 1);
  cmdParameters->raise();

  identification_->FinishBuilding();
}

ModulePanel* ctlProject::Module(std::int16_t index) const {
  switch (index) {
    case kModuleAASHTO: return ctlAASHTOui1;
    case kModuleSSR: return ctlSSRui1;
    case kModuleGelVRX: return ctlGelVRXui1;
    default: return nullptr;
  }
}

// ---- Members -------------------------------------------------------------------------------

bool ctlProject::IsDirty() const {
  // Every flag is read, even once one is set: a panel may settle its state on reading.
  bool dirty = dirty_;
  dirty = ctlSSRui1->IsDirty() || dirty;
  dirty = ctlClimate1->IsDirty() || dirty;
  dirty = ctlGelVRXui1->IsDirty() || dirty;
  dirty = ctlAASHTOui1->IsDirty() || dirty;
  dirty = ctlObjectives1->IsDirty() || dirty;
  return dirty;
}

bool ctlProject::CommitEntry() { return controls::CommitPendingEntries(this); }

namespace {

// The panel of the editor `editor` that holds `control`, or none.
ProjectPanel* PanelHolding(const QWidget* editor, QWidget* control) {
  for (QWidget* w = control; w && w != editor; w = w->parentWidget()) {
    if (auto* panel = qobject_cast<ProjectPanel*>(w)) return panel;
  }
  return nullptr;
}

QWidget* ActiveControl(const QWidget* editor) {
  QWidget* focus = QApplication::focusWidget();
  return focus && editor->isAncestorOf(focus) ? focus : nullptr;
}

}  // namespace

QString ctlProject::SelText() const {
  try {
    QWidget* control = ActiveControl(this);
    if (ProjectPanel* panel = PanelHolding(this, control)) return panel->SelText();
    return controls::SelectedText(control);
  } catch (...) {
    return {};
  }
}

void ctlProject::setSelText(const QString& value) {
  try {
    QWidget* control = ActiveControl(this);
    if (ProjectPanel* panel = PanelHolding(this, control)) panel->setSelText(value);
    else controls::ReplaceSelectedText(control, value);
  } catch (...) {
    // The edit commands do nothing where there is no text to change.
  }
}

void ctlProject::setOwnerProjectName(const QString& value) {
  ownerProjectName_ = value;
  ctlSSRui1->setOwnerProjectName(value);
}

bool ctlProject::GetModuleActivation(std::int16_t TabIndex) const {
  ModulePanel* panel = Module(TabIndex);
  return panel && panel->Activated();
}

void ctlProject::SetModuleActivation(std::int16_t TabIndex, bool Activate) {
  ModulePanel* panel = Module(TabIndex);
  if (!panel) return;
  SetTabVisible(TabIndex, Activate);
  panel->setActivated(Activate);
  panel->setVisible(Activate);
  if (!Activate) return;
  relays_->SynchroniseModule(TabIndex);
  SetTab(TabIndex);
}

void ctlProject::UserSetsModuleActivation(std::int16_t TabIndex, bool Activate) {
  if (!Module(TabIndex)) return;
  const std::int16_t previous = tab_;
  SetModuleActivation(TabIndex, Activate);
  ReportErrors(QStringLiteral("Le changement de module de calcul n'a pu se faire complètement."), [&] {
    if (!Activate) {
      ModuleFocusRemove(TabIndex);
      // The tab bar has put another module in view: that one becomes the current tab,
      // takes the focus and its search buttons, as if the user had picked it.
      const int shown = stbModules->currentIndex();
      if (TabIndex == previous && shown != previous && GetModuleActivation(static_cast<std::int16_t>(shown))) {
        SetTab(static_cast<std::int16_t>(shown));
        RunAll({[&] { ModuleFocusGive(tab_); }, [&] { layers_->ShowSearchButtons(tab_); }});
      }
      return;
    }
    RunAll({[&] { ModuleFocusGive(tab_); },
            [&] {
              if (previous != tab_) ModuleFocusRemove(previous);
            },
            [&] { layers_->ShowSearchButtons(tab_); }});
  });
}

void ctlProject::SetUserLevel() {
  ctlClimate1->SetUserLevel();
  ctlSSRui1->SetUserLevel();
}

void ctlProject::ModuleFocusRemove(std::int16_t intTab) {
  if (ModulePanel* panel = Module(intTab)) panel->setFocused(false);
}

void ctlProject::ModuleFocusGive(std::int16_t intTab) {
  // The frost simulation calculates a whole winter: only while its tab is in view.
  if (intTab == kModuleSSR && tab_ != kModuleSSR) return;
  if (ModulePanel* panel = Module(intTab)) panel->setFocused(true);
}

void ctlProject::ProjectClose() {
  try {
    ctlObjectives1->ProjectClose();
  } catch (...) {
    // The window is closing: the materials copy is dropped all the same.
  }
  if (conn_) core::DropMaterialsCopy(conn_, n_);
}

bool ctlProject::ProjectNew(const core::Connection& NewConnection, std::int32_t NewProjectId) {
  try {
    ProjectInit(NewConnection, NewProjectId);
    ModuleFocusGive(tab_);
    layers_->ShowSearchButtons(tab_);
    layers_->InitMaterialLists();
    return ctlObjectives1->ProjectNew(conn_, n_);
  } catch (...) {
    // The file, and what to do when it holds nothing at all (a copy cut short, a disk
    // that was full): the start replaces such a file where its folder can be written.
    QString detail;
    if (NewConnection) {
      const QFileInfo file(NewConnection->Path());
      detail = QStringLiteral("\n\nBase de données : ") + QDir::toNativeSeparators(file.absoluteFilePath());
      if (file.exists() && file.size() == 0)
        detail += QStringLiteral("\nCe fichier est vide (0 octet) : il ne contient aucune base de données. Le programme "
                                 "le remplace à son démarrage par une copie de la base livrée lorsque son dossier peut "
                                 "être écrit ; sinon, choisissez une autre base de données dans Outils › Options.");
    }
    ShowMessage(QStringLiteral("Table 'Materiaux' absente de la base de donnée ou impossible à cloner") + detail,
                MsgButtons::Ok, MsgIcon::Critical);
    return false;
  }
}

// ---- Starting a project --------------------------------------------------------------------

void ctlProject::ProjectInit(const core::Connection& NewConnection, std::int32_t NewProjectId) {
  conn_ = NewConnection;
  n_ = NewProjectId;
  if (!conn_ || !conn_->IsOpen())
    throw base::Error(core::kDbErrFileNotFound, kSource, "Aucune base de données n'est ouverte");
  core::CreateMaterialsCopy(conn_, n_);

  layers_->Start(conn_, n_);

  SetModuleActivation(kModuleGelVRX, FrostProtectionOption());
  SetModuleActivation(kModuleSSR, true);
  SetModuleActivation(kModuleAASHTO, true);

  QString user = ReadSetting(QString::fromLatin1(kSecOptions), QStringLiteral("DefaultUserName"), QString());
  if (user.isEmpty()) user = GetWindowsUserName();
  identification_->setUserId(user);
}

// ---- Tabs and focus ------------------------------------------------------------------------

void ctlProject::SetTab(std::int16_t index) {
  tab_ = index;
  // Each page put in view lays out and polishes its whole panel.
  if (holdingPage_) return;
  FlagScope programChange(settingTabs_);
  stbModules->setCurrentIndex(index);
}

void ctlProject::SetTabVisible(std::int16_t index, bool visible) {
  // Hiding the current tab makes the tab bar show another one; the editor's own current
  // tab stays what it was.
  FlagScope programChange(settingTabs_);
  stbModules->setTabVisible(index, visible);
}

void ctlProject::UserSelectsTab(int index) {
  if (index < 0 || index >= kModuleCount) return;
  const std::int16_t previous = tab_;
  if (index == previous) return;
  ReportErrors(QStringLiteral("Le changement de module de calcul n'a pu se faire complètement."), [&] {
    tab_ = static_cast<std::int16_t>(index);
    RunAll({[&] { ModuleFocusGive(tab_); }, [&] { ModuleFocusRemove(previous); },
            [&] { layers_->ShowSearchButtons(tab_); }});
  });
}

void ctlProject::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Once, as the project window first appears: a window shown again (restored from an
  // icon) must not switch off a frost-protection module that its project uses.
  if (shown_ || event->spontaneous()) return;
  shown_ = true;
  ReportErrors(QStringLiteral("Le module de protection contre le gel n'a pu être désactivé."), [this] {
    if (!FrostProtectionOption()) SetModuleActivation(kModuleGelVRX, false);
  });
}

// ---- Parameter view ------------------------------------------------------------------------

bool ctlProject::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblParameters && IsClick(event, lblParameters)) {
    OnParametersLabelClick();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ctlProject::OnParametersClick() {
  ReportErrors(QStringLiteral("Les paramètres des modules de calcul n'ont pu être affichés."), [this] {
    ctlAASHTOui1->ShowParameters(true);
    ctlSSRui1->ShowParameters(true);
    cmdParameters->hide();
  });
}

void ctlProject::OnParametersLabelClick() {
  ReportErrors(QStringLiteral("Les modules de calcul n'ont pu revenir à leur vue principale."), [this] {
    ctlAASHTOui1->ShowParameters(false);
    ctlSSRui1->ShowParameters(false);
    ctlGelVRXui1->ShowParameters(false);
    ctlClimate1->ShowParameters(false);
    cmdParameters->show();
  });
}

// ---- Material parameter editor -------------------------------------------------------------

frmEditData* ctlProject::MaterialEditor() const { return m_frmEditData; }

void ctlProject::EditMetaData(const QString& strFieldsList, const QString& strTitre1, const QString& strTitre2,
                              const QString& strMessagetext) {
  CloseMaterialEditor(false);
  auto* editor = new frmEditData(this);
  m_frmEditData = editor;
  connect(editor, &frmEditData::FormClose, this, [this] { CloseMaterialEditor(true); });
  connect(editor, &frmEditData::GridChange, this, &ctlProject::OnMaterialEditorGridChange);
  editor->setRowJudge(MaterialRowJudgement());
  try {
    editor->setFieldsList(strFieldsList);
    // The symbol names the window's placement section: set before the rows.
    editor->setTitre1(strTitre1);
    editor->setTitre2(strTitre2);
    editor->setMessage(strMessagetext);
    std::optional<core::RowSet> rows;
    if (const Project* project = layers_->Structure(); project && project->NbLayers() > 0)
      rows = core::SelectMaterialsOfProject(conn_, n_, *project, QStringLiteral("*"));
    editor->DataSourceSet(std::move(rows));
  } catch (...) {
    CloseMaterialEditor(false);
    throw;
  }
  editor->show();
}

shell::MaterialRowJudge ctlProject::MaterialRowJudgement() const {
  const LayerTable* layers = layers_.get();
  return [layers](const QString& column, const shell::MaterialRowValue& before, const shell::MaterialRowValue& after) {
    return layers->MaterialEditRefusal(column, before, after);
  };
}

std::vector<StructureLayer> ctlProject::StructureLayers() {
  std::vector<StructureLayer> layers;
  const Project* project = layers_->Structure();
  if (!project) return layers;
  for (std::int16_t key = 1; key <= project->NbLayers(); ++key) {
    const std::optional<std::int16_t> row = layers_->RowOfLayer(key);
    if (!row) continue;
    const QString material = project->Layer(key).Material();
    core::RowSet rs = layers_->MaterialRow(material);
    if (rs.RowCount() != 1)
      throw base::Error(base::errInvalidArgument, kSource,
                        QStringLiteral("Le matériau « %1 » n'est pas dans la table des matériaux du projet.")
                            .arg(material)
                            .toStdString());
    layers.push_back(StructureLayer{*row, std::move(rs)});
  }
  return layers;
}

void ctlProject::CloseMaterialEditor(bool closing) {
  frmEditData* editor = m_frmEditData;
  if (!editor) return;
  m_frmEditData = nullptr;
  disconnect(editor, nullptr, this, nullptr);
  // Closing writes the window's placement. The window is released later, once the
  // signal that may have brought us here has returned; no event runs in between.
  if (!closing) editor->close();
  editor->deleteLater();
}

void ctlProject::OnMaterialEditorGridChange(const QString& Material, const QString& FieldName) {
  ReportErrors(QStringLiteral("Les couches du matériau modifié n'ont pu être mises à jour."), [&] {
    // The working table has the new value already: the project is modified whatever
    // happens to the layers.
    RunAll({[&] { layers_->UpdateMaterialField(Material, FieldName); }, [&] { dirty_ = true; },
            [&] { layers_->RefreshTotals(); }});
  });
}

void ctlProject::RefreshMaterialEditorRows() {
  frmEditData* editor = m_frmEditData;
  if (!editor) return;
  // Every column, as when the editor was opened: it shows only its own.
  std::optional<core::RowSet> rows;
  if (const Project* project = layers_->Structure(); project && project->NbLayers() > 0)
    rows = core::SelectMaterialsOfProject(conn_, n_, *project);
  editor->DataSourceSet(std::move(rows));
}

// ---- Project file --------------------------------------------------------------------------

QDomDocument ctlProject::XMLSave() {
  const XmlStreamedDocument file = XMLSaveStreamed();
  for (const XmlStreamedElement& part : file.streamed) XmlBuildChildren(part);
  return file.doc;
}

XmlStreamedDocument ctlProject::XMLSaveStreamed() {
  layers_->RefreshTotals();

  XmlStreamedDocument file;
  QDomElement root = XmlAddElement(file.doc, file.doc, QStringLiteral("Document"), QVariant());
  AppendSection(file, root, sections_->XMLSaveMateriaux());
  AppendSection(file, root,
                std::optional<QDomDocument>(sections_->XMLSaveProjet(*layers_->Structure(), tab_)));
  AppendSection(file, root, ctlClimate1->XMLSaveStreamed());
  AppendSection(file, root, ctlObjectives1->XMLSaveStreamed());
  AppendSection(file, root, ctlAASHTOui1->XMLSaveStreamed());
  AppendSection(file, root, ctlGelVRXui1->XMLSaveStreamed());
  AppendSection(file, root, ctlSSRui1->XMLSaveStreamed());

  dirty_ = false;
  return file;
}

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
    loadError_ = base::Error(ProjectSections::kErrBadFile, kSource, e.what());
  } catch (...) {
    loadError_ = base::Error(ProjectSections::kErrBadFile, kSource, "Erreur inattendue");
  }
  return false;
}

void ctlProject::LoadDocument(const core::Connection& NewConnection, std::int32_t NewProjectId,
                              const XmlSections& File, const QString& Version) {
  const QDomDocument& Doc = File.root;
  // The modules switched on one after the other each make their tab the current one: the
  // tab bar shows only the last, whether the reading ends or fails.
  struct HoldPage {
    ctlProject& editor;
    explicit HoldPage(ctlProject& e) : editor(e) { editor.holdingPage_ = true; }
    ~HoldPage() {
      editor.holdingPage_ = false;
      editor.SetTab(editor.tab_);
    }
    HoldPage(const HoldPage&) = delete;
    HoldPage& operator=(const HoldPage&) = delete;
  };
  std::optional<HoldPage> hold(std::in_place, *this);
  ProjectInit(NewConnection, NewProjectId);
  // Values pushed while the project is rebuilt must not set a module calculating.
  ModuleFocusRemove(tab_);
  if (!ProjectSections::IsProjectFileVersion(Version))
    ProjectSections::Fail(
        QStringLiteral("Le fichier est de la version « %1 » ; ce programme ne lit que la version %2.")
            .arg(Version, QLatin1String(kProjectFileVersion)));

  const QDomElement root = Doc.documentElement();
  const auto section = [&root](const char* name) { return root.firstChildElement(QLatin1String(name)); };

  std::vector<clsLayerLoadRef> layers;
  if (!section("Materiaux").isNull()) sections_->XMLLoadMateriaux(Doc, Version, layers);
  layers_->InitMaterialLists();
  if (!layers.empty()) layers_->LoadLayerRows(layers);

  const QDomElement projet = section("Projet");
  if (!projet.isNull()) {
    QString segment, localisation, responsable, autreInfo;
    sections_->XMLLoadProjet(Doc, layers, segment, localisation, responsable, autreInfo);
    identification_->SetTexts(segment, localisation, responsable, autreInfo);
  }

  // The word on the materials' rows is said before anything the sections then say: a value
  // the opening brought within its rules often explains it (a material's limit moved moves
  // a layer's value with it, which the module's section then tells). What the sections say
  // is held until then; a section that fails lets it go on as it was said.
  std::optional<HeldMessages> sectionsSaid(std::in_place);

  // Each panel is handed its section as it was read.
  const QDomDocument objectifs = File.Section(QStringLiteral("Objectifs"));
  if (!objectifs.isNull()) {
    if (!ctlObjectives1->XMLLoad(conn_, n_, objectifs, Version))
      ProjectSections::Fail(QStringLiteral("La section Objectifs n'a pu être lue."));
  } else if (!ctlObjectives1->ProjectNew(conn_, n_)) {
    // Without objectives the project would have no working tables of its own to work on.
    ProjectSections::Fail(QStringLiteral("Les objectifs de conception n'ont pu être préparés pour ce projet."));
  }

  const QDomDocument climat = File.Section(QStringLiteral("Climat"));
  if (!climat.isNull() && !ctlClimate1->XMLLoad(climat, Version))
    ProjectSections::Fail(QStringLiteral("La section Climat n'a pu être lue."));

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
    ModulePanel* panel = Module(m.module);
    panel->setFiledMaterialValues(sections_->FiledMaterialValues());
    const bool read = panel->XMLLoad(element, Version);
    panel->setFiledMaterialValues({});
    if (!read) ProjectSections::Fail(QStringLiteral("La section %1 n'a pu être lue.").arg(QLatin1String(m.name)));
  }
  // The AASHTO section keeps the design traffic and the asphalt temperature of its last
  // save; the project's are the objectives' own, which the traffic tool has just
  // calculated again from its inputs, and the climate's.
  if (GetModuleActivation(kModuleAASHTO)) {
    relays_->PassTrafficOn();
    relays_->PassTemperatureOn();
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
  tab_ = tab;
  hold.reset();

  ModuleFocusGive(tab_);
  layers_->ShowSearchButtons(tab_);
  const std::shared_ptr<const Objectives> obj = ctlObjectives1->ObjectivesData();
  hroAlert_->Show(obj && obj->HRO());
  layers_->RefreshTotals();
  // What was just read is what the file holds, unless a material's row had to be brought
  // within its rules: the project then differs from its file, and closing it asks.
  dirty_ = false;
  const std::vector<MessageRequest> said = sectionsSaid->Take();
  sectionsSaid.reset();
  if (const QStringList& notes = sections_->MaterialNotes(); !notes.isEmpty()) {
    ShowMessage(QStringLiteral("Dans les matériaux du projet :\n\n") + notes.join(QLatin1Char('\n')), MsgButtons::Ok,
                MsgIcon::Information);
    dirty_ = true;
  }
  for (const MessageRequest& m : said) ShowMessage(m.text, m.buttons, m.icon, m.title, m.defaultButton);
}

// ---- Report --------------------------------------------------------------------------------

void ctlProject::DBPrint(const core::Connection& Conn) { report_->DBPrint(Conn); }
