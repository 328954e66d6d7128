#include "project/ctl_project.h"

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <exception>
#include <functional>
#include <initializer_list>

#include "base/error.h"
#include "clivane/climate_data.h"
#include "core/widgets/handler_tools.h"
#include "core/model/objectives.h"
#include "core/model/project.h"
#include "core/storage/settings.h"
#include "core/widgets/strings.h"
#include "core/storage/user_messages.h"
#include "core/storage/utilities.h"
#include "core/storage/working_tables.h"
#include "controls/selected_text.h"
#include "editors/frm_edit_data.h"
#include "project/panel_factory.h"

namespace {

const char* const kSource = "ctlProject";

QString RelayFailed() { return QStringLiteral("La modification n'a pu être transmise aux modules de calcul."); }

std::optional<float> IGNOf(const std::shared_ptr<const Clivane::ClimateData>& clm) {
  if (!clm) return std::nullopt;
  return clm->IGN();
}

// The objectives' design parameters into the AASHTO module; all of them empty without
// objectives.
void PassDesignParameters(AASHTOPanel* panel, const Objectives* obj) {
  if (obj) {
    panel->SetParameters(obj->LifeSpan(), obj->PSIi(), obj->PSIf(), obj->So(), obj->R(), obj->Vitesse(),
                         obj->ParachevementHBB());
  } else {
    panel->SetParameters(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0.0f);
  }
}

// The admissible frost heave of the objectives: 0.04 m without objectives.
std::optional<double> Hadmis(const Objectives* obj) { return obj ? obj->hadmis() : std::optional<double>(0.04); }

// The option that offers the frost-protection module (off unless the settings say yes).
bool FrostProtectionOption() {
  return IsYes(ReadSetting(QString::fromLatin1(kSecOptions), QStringLiteral("Gel1994"), QStringLiteral("NON")));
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

void ctlProject::BuildForm() {
  const PanelFactory panels = Panels();

  // Identification of the project.
  auto* identification = new QWidget(this);
  identification->setObjectName(QStringLiteral("fraIdentification"));
  auto* form = new QFormLayout(identification);
  form->setContentsMargins(0, 0, 0, 0);
  const auto label = [identification](const char* name, const char* tag) {
    auto* l = new QLabel(QString::fromLatin1(tag), identification);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty(kTagProperty, QString::fromLatin1(tag));
    return l;
  };
  const auto line = [identification](const char* name) {
    auto* box = new QLineEdit(identification);
    box->setObjectName(QString::fromLatin1(name));
    return box;
  };
  txtProjectId = line("txtProjectId");
  txtProjectId->setToolTip(QStringLiteral("3105"));
  txtRoadId = line("txtRoadId");
  txtUserId = line("txtUserId");
  // The additional information lies over its place in the frame rather than in it: while
  // it is being written the box grows over its neighbours (the layer table's code).
  fraInfo_ = new QWidget(identification);
  fraInfo_->setObjectName(QStringLiteral("fraInfo"));
  fraInfo_->setFixedHeight(txtProjectId->sizeHint().height() * 2);
  txtInfo = new QPlainTextEdit(this);
  txtInfo->setObjectName(QStringLiteral("txtInfo"));
  txtInfo->setTabChangesFocus(true);
  form->addRow(label("lblProjectId", "3100"), txtProjectId);
  form->addRow(label("lblRoadId", "3110"), txtRoadId);
  form->addRow(label("lblUserId", "3115"), txtUserId);
  form->addRow(label("lblInfo", "3120"), fraInfo_);

  ctlObjectives1 = panels.objectives(this);
  ctlObjectives1->setObjectName(QStringLiteral("ctlObjectives1"));
  ctlClimate1 = panels.climate(this);
  ctlClimate1->setObjectName(QStringLiteral("ctlClimate1"));

  // The rutting-resistance alert: a coloured band under the objectives, hidden until
  // the objectives require such a surfacing.
  lblHROBack = new QFrame(this);
  lblHROBack->setObjectName(QStringLiteral("lblHROBack"));
  lblHROBack->setAutoFillBackground(true);
  lblHRO = new QLabel(QStringLiteral("Revêtement à haute résistance à l'orniérage requis"), lblHROBack);
  lblHRO->setObjectName(QStringLiteral("lblHRO"));
  lblHRO->setToolTip(QStringLiteral("3016"));
  lblHRO->setAutoFillBackground(true);
  lblHRO->setAlignment(Qt::AlignCenter);
  auto* hroLayout = new QHBoxLayout(lblHROBack);
  hroLayout->setContentsMargins(4, 2, 4, 2);
  hroLayout->addWidget(lblHRO);
  lblHROBack->setVisible(false);
  lblHRO->setVisible(false);
  tmrHRO = new QTimer(this);
  tmrHRO->setObjectName(QStringLiteral("tmrHRO"));
  tmrHRO->setInterval(500);
  connect(tmrHRO, &QTimer::timeout, this, &ctlProject::OnHROTimer);
  ApplyHROHighlight();

  auto* objectivesColumn = new QVBoxLayout;
  objectivesColumn->addWidget(ctlObjectives1);
  objectivesColumn->addWidget(lblHROBack);
  objectivesColumn->addStretch(1);

  // The layer table and its costs.
  BuildLayerTable();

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

  connect(ctlObjectives1, &ObjectivesPanel::ECASChange, this, &ctlProject::OnECASChange);
  connect(ctlObjectives1, &ObjectivesPanel::ObjectivesChange, this, &ctlProject::OnObjectivesChange);
  connect(ctlClimate1, &ClimatePanel::CLMDataChange, this, &ctlProject::OnCLMDataChange);
  connect(ctlClimate1, &ClimatePanel::CLMDataLoad, this, &ctlProject::OnCLMDataLoad);
  connect(ctlClimate1, &ClimatePanel::TBBChange, this, &ctlProject::OnTBBChange);
  connect(ctlSSRui1, &SSRPanel::MVsecChange, this, &ctlProject::OnMVsecChange);
  connect(ctlSSRui1, &SSRPanel::FrEauChange, this, &ctlProject::OnFrEauChange);

  auto* grid = new QGridLayout(this);
  grid->addWidget(identification, 0, 0, 1, 2, Qt::AlignTop);
  grid->addLayout(objectivesColumn, 0, 2);
  grid->addWidget(ctlClimate1, 0, 3, Qt::AlignTop);
  grid->addWidget(lblParameters, 1, 2, 1, 2);
  grid->addWidget(cmdParameters, 1, 2, 1, 2);
  // Both frames from the top, so that their rows line up.
  grid->addWidget(fraLayers, 2, 0, Qt::AlignTop);
  grid->addWidget(fraCosts, 2, 1, Qt::AlignTop);
  grid->addWidget(stbModules, 2, 2, 1, 2);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(2, 1);
  grid->setColumnStretch(3, 1);
  cmdParameters->raise();

  setTabOrder(txtProjectId, txtRoadId);
  setTabOrder(txtRoadId, txtUserId);
  setTabOrder(txtUserId, txtInfo);
  BuildIdentificationHooks();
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
  SynchroniseModule(TabIndex);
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
        RunAll({[&] { ModuleFocusGive(tab_); }, [&] { ShowSearchButtons(tab_); }});
      }
      return;
    }
    RunAll({[&] { ModuleFocusGive(tab_); },
            [&] {
              if (previous != tab_) ModuleFocusRemove(previous);
            },
            [&] { ShowSearchButtons(tab_); }});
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
    ShowSearchButtons(tab_);
    InitMaterialLists();
    return ctlObjectives1->ProjectNew(conn_, n_);
  } catch (...) {
    ShowMessage(QStringLiteral("Table 'Materiaux' absente de la base de donnée ou impossible à cloner"),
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

  project_ = std::make_unique<Project>();
  rowMap_.fill(std::nullopt);
  layerMap_.fill(std::nullopt);

  SetModuleActivation(kModuleGelVRX, FrostProtectionOption());
  SetModuleActivation(kModuleSSR, true);
  SetModuleActivation(kModuleAASHTO, true);

  QString user = ReadSetting(QString::fromLatin1(kSecOptions), QStringLiteral("DefaultUserName"), QString());
  if (user.isEmpty()) user = GetWindowsUserName();
  txtUserId->setText(user);
}

void ctlProject::SynchroniseModule(std::int16_t index) {
  const std::shared_ptr<const Objectives> obj = ctlObjectives1->ObjectivesData();
  switch (index) {
    case kModuleAASHTO:
      PassDesignParameters(ctlAASHTOui1, obj.get());
      ctlAASHTOui1->setECAS(obj ? obj->ECAS() : std::nullopt);
      ctlAASHTOui1->setTBB(ctlClimate1->TBB());
      PushLayers(ctlAASHTOui1);
      break;
    case kModuleSSR:
      ctlSSRui1->SetCLMData(ctlClimate1->CLMData());
      ctlSSRui1->sethadmis(Hadmis(obj.get()));
      PushLayers(ctlSSRui1);
      break;
    case kModuleGelVRX:
      ctlGelVRXui1->setFR(obj ? obj->FR() : std::nullopt);
      ctlGelVRXui1->setIGN(IGNOf(ctlClimate1->CLMData()));
      PushLayers(ctlGelVRXui1);
      break;
    default:
      break;
  }
}

void ctlProject::PushLayers(ModulePanel* panel) {
  if (!project_) return;
  for (std::int16_t key = 1; key <= project_->NbLayers() && key < static_cast<std::int16_t>(layerMap_.size());
       ++key) {
    // Every layer stands on a row of the table; the layer table keeps the two in step.
    const std::optional<std::int16_t> row = layerMap_[static_cast<std::size_t>(key)];
    if (!row) continue;
    const ProjectLayer& layer = project_->Layer(key);
    const core::RowSet rs = MaterialRow(layer.Material());
    panel->LayerAdd(*row, rs, LayerValues{layer.H(), layer.Poisson(), layer.MVsec(), layer.FrEau()});
  }
}

core::RowSet ctlProject::MaterialRow(const QString& key) {
  if (!materialRows_) return core::SelectMaterial(conn_, n_, key, false);
  if (const auto found = materialRows_->find(key); found != materialRows_->end()) return found->second;
  core::RowSet rs = core::SelectMaterial(conn_, n_, key, false);
  materialRows_->emplace(key, rs);
  return rs;
}

// ---- Tabs and focus ------------------------------------------------------------------------

void ctlProject::SetTab(std::int16_t index) {
  FlagScope programChange(settingTabs_);
  tab_ = index;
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
            [&] { ShowSearchButtons(tab_); }});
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

// ---- Relays --------------------------------------------------------------------------------

void ctlProject::SetDefaultPeriod(const Objectives* objectives) {
  if (!objectives || !objectives->LifeSpan()) return;
  ctlClimate1->setDefaultPeriod(TruncateTowardZero(static_cast<double>(*objectives->LifeSpan()) / 2.0));
}

void ctlProject::SetDefaultPeriodAndPassClimateOn(const Objectives* objectives) {
  // A new period recalculates the climate record in place, without a word from the climate
  // panel: the modules holding the record are told, or the frost simulation would go on
  // showing (and saving) the results of the former period, which the reopened project
  // would not.
  const std::shared_ptr<const Clivane::ClimateData> clm = ctlClimate1->CLMData();
  const auto state = [&clm] {
    return std::array<double, 3>{static_cast<double>(clm->IG()), static_cast<double>(clm->IGS()),
                                 static_cast<double>(clm->NbIntervals())};
  };
  const std::optional<std::array<double, 3>> before = clm ? std::optional(state()) : std::nullopt;
  SetDefaultPeriod(objectives);
  if (clm && state() != *before) PassClimateOn(clm);
}

void ctlProject::PassClimateOn(const std::shared_ptr<const Clivane::ClimateData>& clm) {
  RunAll({[&] { ctlGelVRXui1->setIGN(IGNOf(clm)); }, [&] { ctlSSRui1->SetCLMData(clm); }});
}

void ctlProject::OnCLMDataChange() {
  ReportErrors(RelayFailed(), [this] { PassClimateOn(ctlClimate1->CLMData()); });
}

void ctlProject::OnCLMDataLoad() {
  ReportErrors(RelayFailed(), [this] {
    const std::shared_ptr<const Objectives> obj = ctlObjectives1->ObjectivesData();
    const std::shared_ptr<const Clivane::ClimateData> clm = ctlClimate1->CLMData();
    RunAll({[&] { SetDefaultPeriod(obj.get()); }, [&] { ctlGelVRXui1->setIGN(IGNOf(clm)); },
            [&] {
              // The simulation lets go of the former record before it takes the new one.
              ctlSSRui1->SetCLMData(nullptr);
              ctlSSRui1->SetCLMData(clm);
            }});
  });
}

void ctlProject::OnTBBChange() {
  ReportErrors(RelayFailed(), [this] { ctlAASHTOui1->setTBB(ctlClimate1->TBB()); });
}

void ctlProject::OnECASChange() {
  ReportErrors(RelayFailed(), [this] {
    const std::shared_ptr<const Objectives> obj = ctlObjectives1->ObjectivesData();
    ctlAASHTOui1->setECAS(obj ? obj->ECAS() : std::nullopt);
  });
}

void ctlProject::OnObjectivesChange() {
  ReportErrors(RelayFailed(), [this] {
    const std::shared_ptr<const Objectives> obj = ctlObjectives1->ObjectivesData();
    const std::optional<float> fr = obj ? obj->FR() : std::nullopt;
    RunAll({[&] { ShowHROAlert(obj && obj->HRO()); },
            [&] { PassDesignParameters(ctlAASHTOui1, obj.get()); }, [&] { ctlGelVRXui1->setFR(fr); },
            [&] { SetDefaultPeriodAndPassClimateOn(obj.get()); },
            [&] { ctlSSRui1->sethadmis(Hadmis(obj.get())); }, [&] { ctlSSRui1->setFR(fr); }});
  });
}

void ctlProject::OnMVsecChange(std::int16_t row) { RelayLayerValue(row, true); }

void ctlProject::OnFrEauChange(std::int16_t row) { RelayLayerValue(row, false); }

ProjectLayer& ctlProject::LayerOfRow(std::int16_t row) {
  if (!project_ || row < 1 || row >= static_cast<std::int16_t>(rowMap_.size()) ||
      !rowMap_[static_cast<std::size_t>(row)])
    base::RaisePlatform(base::errSubscript, kSource);
  return project_->Layer(*rowMap_[static_cast<std::size_t>(row)]);
}

void ctlProject::RelayLayerValue(std::int16_t row, bool dryDensity) {
  ReportErrors(RelayFailed(), [&] {
    const float v = dryDensity ? ctlSSRui1->MVsec(row) : ctlSSRui1->FrEau(row);
    ProjectLayer& layer = LayerOfRow(row);
    try {
      if (dryDensity) layer.setMVsec(v);
      else layer.setFrEau(v);
    } catch (const base::Error& refused) {
      // The panel would otherwise show and calculate with a value the structure refused.
      if (dryDensity) ctlSSRui1->setMVsec(row, layer.MVsec());
      else ctlSSRui1->setFrEau(row, layer.FrEau());
      const QString what = dryDensity ? QStringLiteral("La masse volumique sèche") : QStringLiteral("La teneur en eau");
      ShowMessage(QStringLiteral("%1 de la couche %2 n'est pas acceptée ; la valeur précédente est rétablie.\n\n%3")
                      .arg(what)
                      .arg(row)
                      .arg(ErrorDescriptionText(refused)),
                  MsgButtons::Ok, MsgIcon::Warning);
      return;
    }
    RunAll({[&] {
              if (dryDensity) ctlAASHTOui1->setMVsec(row, v);
              else ctlAASHTOui1->setFrEau(row, v);
            },
            [&] { RefreshTotals(); }});
  });
}

// ---- Rutting-resistance alert --------------------------------------------------------------

void ctlProject::ShowHROAlert(bool required) {
  // A notice already shown keeps blinking as it was: the blinking does not restart.
  if (lblHRO->isVisibleTo(this) == required) return;
  lblHROBack->setVisible(required);
  lblHRO->setVisible(required);
  // Hidden, a blinking notice lets its timer run out by itself.
  if (required && !tmrHRO->isActive()) tmrHRO->start();
}

void ctlProject::OnHROTimer() {
  if (blinkCount_ == 0) Beep();
  if (blinkCount_ >= 20) {
    blinkCount_ = 0;
    highlight_ = true;
    ApplyHROHighlight();
    tmrHRO->stop();
  } else {
    highlight_ = !highlight_;
    ApplyHROHighlight();
    ++blinkCount_;
  }
}

void ctlProject::ApplyHROHighlight() {
  const QPalette system = QApplication::palette();
  const QColor highlight = system.color(QPalette::Highlight);
  const QColor back = highlight_ ? highlight : system.color(QPalette::Button);
  const QColor text = highlight_ ? system.color(QPalette::HighlightedText) : highlight;
  QPalette band = lblHROBack->palette();
  band.setColor(QPalette::Window, back);
  lblHROBack->setPalette(band);
  QPalette notice = lblHRO->palette();
  notice.setColor(QPalette::Window, back);
  notice.setColor(QPalette::WindowText, text);
  lblHRO->setPalette(notice);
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
  try {
    editor->setFieldsList(strFieldsList);
    // The symbol names the window's placement section: set before the rows.
    editor->setTitre1(strTitre1);
    editor->setTitre2(strTitre2);
    editor->setMessage(strMessagetext);
    std::optional<core::RowSet> rows;
    if (project_ && project_->NbLayers() > 0)
      rows = core::SelectMaterialsOfProject(conn_, n_, *project_, QStringLiteral("*"));
    editor->DataSourceSet(std::move(rows));
  } catch (...) {
    CloseMaterialEditor(false);
    throw;
  }
  editor->show();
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
    RunAll({[&] { UpdateMaterialField(Material, FieldName); }, [&] { dirty_ = true; }, [&] { RefreshTotals(); }});
  });
}
