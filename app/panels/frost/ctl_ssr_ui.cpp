#include "core/widgets/handler_tools.h"
#include "panels/frost/ctl_ssr_ui.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <exception>

#include "base/error.h"
#include "base/rounding.h"
#include "base/thickness_search.h"
#include "clivane/climate_data.h"
#include "controls/control_support.h"
#include "controls/display_format.h"
#include "controls/keypad_decimal.h"
#include "controls/num_box.h"
#include "controls/ole_color.h"
#include "controls/panel_kit.h"
#include "controls/twips.h"
#include "core/platform/documents.h"
#include "core/storage/globals.h"
#include "core/storage/user_messages.h"
#include "core/storage/utilities.h"
#include "core/widgets/strings.h"
#include "core/widgets/window_placement.h"
#include "cryomod/design_rules.h"
#include "cryomod/ssr.h"
#include "frimaz/gelvrx.h"
#include "panels/frost/frm_graph.h"
#include "panels/frost/panel_icons.h"
#include "panels/frost/ssr_engine.h"
#include "panels/frost/ssr_layer_grid.h"
#include "panels/frost/ssr_parameters_form.h"
#include "panels/frost/ssr_rules.h"
#include "panels/frost/ssr_panel_support.h"

using namespace ssr::panel;

namespace {

const char* const kSource = "Rouliere2.ctlSSRui";

}  // namespace

ctlSSRui::ctlSSRui(QWidget* parent) : SSRPanel(parent), engine_(std::make_unique<ssr::SSREngine>()) {
  setObjectName(QStringLiteral("ctlSSRui"));
  keys_.Clear();
  BuildForm();
  // Every input starts disabled until the module is activated and calculated; the
  // result window's switch stays usable.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (qobject_cast<NumBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) w->setEnabled(false);
  }
  chkShowGraph->setEnabled(true);
  try {
    SetUserLevel();
  } catch (...) {
    // A settings file that cannot be read leaves the side panels' buttons as designed.
  }
  controls::InstallKeypadDecimalKey(this);
}

ctlSSRui::~ctlSSRui() {
  // The parts outlive the simulation by a moment (the widgets go after the members): none
  // of them may reach it then.
  parameters_->setSimulation(nullptr);
  // The result window is the panel's child: it goes with it, writing its placement.
  if (m_frmGraphForm) {
    frmGraph* w = m_frmGraphForm;
    m_frmGraphForm = nullptr;
    w->Unload();
  }
}

Cryomod::SSR& ctlSSRui::Sim() const {
  if (!ssr_) base::RaisePlatform(base::errInvalidArgument, kSource);
  return *ssr_;
}

std::optional<std::int16_t> ctlSSRui::KeyOfRow(int row) const {
  if (!ssr_) return std::nullopt;
  const std::optional<std::int16_t> key = keys_.Key(row);
  if (!key || !ssr_->LayerExists(*key)) return std::nullopt;
  return key;
}

void ctlSSRui::setEngine(std::unique_ptr<ssr::SSREngine> engine) {
  engine_ = engine ? std::move(engine) : std::make_unique<ssr::SSREngine>();
}

// ---- Form ------------------------------------------------------------------------------------

void ctlSSRui::BuildForm() {
  fraLayers = new QFrame(this);
  fraLayers->setObjectName(QStringLiteral("fraLayers"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(fraLayers);

  auto* main = new QVBoxLayout(fraLayers);
  main->setContentsMargins(4, 4, 4, 4);
  layers_ = new SSRLayerGrid(fraLayers);
  connect(layers_, &SSRLayerGrid::ValueEdited, this, [this](SSRLayerGrid::Column column, int row, double value) {
    if (updating_) return;
    ReportErrors(CalculationFailed(), [&] { OnRowEdited(column, row, value); });
  });
  connect(layers_, &SSRLayerGrid::ColumnDoubleClicked, this,
          [this](SSRLayerGrid::Column column, int row) { OnRowBoxDblClick(column, row); });
  main->addWidget(layers_, 0, Qt::AlignLeft | Qt::AlignTop);
  main->addStretch(1);

  // Results and buttons along the bottom: they stay in view under the calculation view.
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(4);
  const auto resultBox = [this](const char* name, const char* tip) {
    NumBox* box = controls::MakeBox(
        fraLayers, QString::fromLatin1(name),
        ToMap({{"NumericDataType", 0}, {"ValueFormat", QStringLiteral("0.000")}, {"Locked", true},
               {"HideContentWhenDisabled", true}, {"BackColor", controls::kSysButtonFace}}));
    box->setToolTip(QString::fromUtf8(tip));
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00.0000")) + 10);
    return box;
  };
  lblZ = NewLabel(fraLayers, "lblZ", QStringLiteral("Z (m)"));
  nmbZ = resultBox("nmbZ", "Profondeur de gel en m");
  lblh = NewLabel(fraLayers, "lblh", QStringLiteral("h (m)"));
  nmbh = resultBox("nmbh", "Soulèvement en m");
  lblS = NewLabel(fraLayers, "lblS", QStringLiteral("S (m)"));
  nmbThawS = resultBox("nmbThawS", "");
  lblError = NewLabel(fraLayers, "lblError", QStringLiteral("Erreur"));
  lblError->setToolTip(QStringLiteral("Une erreur s'est produite durant le calcul. Les résultats sont inexacts."));
  QPalette red = lblError->palette();
  red.setColor(QPalette::WindowText, QColor(200, 0, 0));
  lblError->setPalette(red);
  lblError->hide();
  lblS->hide();
  nmbThawS->hide();
  chkShowGraph = new QCheckBox(QStringLiteral("Graphe"), fraLayers);
  chkShowGraph->setObjectName(QStringLiteral("chkShowGraph"));
  connect(chkShowGraph, &QCheckBox::stateChanged, this, [this] { OnShowGraphClick(); });

  const auto iconButton = [this](const char* name, ssr::PanelIcon icon, const QString& tip) {
    auto* b = new QPushButton(fraLayers);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(ssr::MakePanelIcon(icon));
    b->setToolTip(tip);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
  };
  CmdDryGroup = iconButton("CmdDryGroup", ssr::PanelIcon::DryGroup, SideButtonTip(0));
  cmdWetGroup = iconButton("cmdWetGroup", ssr::PanelIcon::WetGroup, SideButtonTip(1));
  cmd_aSP = iconButton("cmd_aSP", ssr::PanelIcon::Solids, SideButtonTip(2));
  cmdShowCalculations = iconButton("Command1", ssr::PanelIcon::Parameters, QStringLiteral("Afficher calculs"));
  cmdHelp = iconButton("Command2", ssr::PanelIcon::Help, QStringLiteral("Aide sur la simulation du gel"));
  cmdHelp->setCheckable(false);
  connect(CmdDryGroup, &QPushButton::clicked, this, [this] { OnSidePanelClick(0); });
  connect(cmdWetGroup, &QPushButton::clicked, this, [this] { OnSidePanelClick(1); });
  connect(cmd_aSP, &QPushButton::clicked, this, [this] { OnSidePanelClick(2); });
  connect(cmdShowCalculations, &QPushButton::clicked, this, [this] { OnShowCalculationsClick(); });
  connect(cmdHelp, &QPushButton::clicked, this, [this] { OnHelpClick(); });

  bottom->addWidget(lblZ);
  bottom->addWidget(nmbZ);
  bottom->addSpacing(6);
  bottom->addWidget(lblh);
  bottom->addWidget(nmbh);
  bottom->addWidget(lblS);
  bottom->addWidget(nmbThawS);
  bottom->addSpacing(6);
  bottom->addWidget(lblError);
  bottom->addStretch(1);
  bottom->addWidget(chkShowGraph);
  bottom->addSpacing(6);
  bottom->addWidget(CmdDryGroup);
  bottom->addWidget(cmdWetGroup);
  bottom->addWidget(cmd_aSP);
  bottom->addSpacing(6);
  bottom->addWidget(cmdShowCalculations);
  bottom->addWidget(cmdHelp);
  main->addLayout(bottom);

  parameters_ = new SSRParametersForm(this);
  connect(parameters_, &SSRParametersForm::HadmisEdited, this, [this](std::optional<double> value) {
    ReportErrors(CalculationFailed(), [&] {
      // A single, as the file keeps it and the objectives give it: what is typed is what
      // the project reopens with.
      hadmis_ = value ? std::optional<double>(ssr::AdmissibleHeaveFromSingle(*value)) : std::nullopt;
      MarkDirtyAndCalculate();
    });
  });
  connect(parameters_, &SSRParametersForm::OptionEdited, this,
          [this] { ReportErrors(CalculationFailed(), [this] { MarkDirtyAndCalculate(); }); });
  setMinimumHeight(static_cast<int>(std::lround(minHeight_ / controls::kTwipsPerPixel)));
}

void ctlSSRui::ArrangeControls() {
  // The calculation view covers the table and leaves the bottom row of results and
  // buttons in view, its own button included.
  const int bar = std::max(static_cast<int>(std::lround(450 / controls::kTwipsPerPixel)),
                           cmdShowCalculations->height() + 10);
  parameters_->setGeometry(0, 0, width(), std::max(0, height() - bar));
}

void ctlSSRui::resizeEvent(QResizeEvent* event) {
  SSRPanel::resizeEvent(event);
  ArrangeControls();
}

void ctlSSRui::showEvent(QShowEvent* event) {
  SSRPanel::showEvent(event);
  ArrangeControls();
  LoadFormStrings(this);
}

// ---- Members of the contract ---------------------------------------------------------------

bool ctlSSRui::IsDirty() { return activated_ && dirty_; }

void ctlSSRui::setOwnerProjectName(const QString& value) {
  ownerProjectName_ = value;
  if (m_frmGraphForm) m_frmGraphForm->setWindowTitle(value + QStringLiteral(" - ") + LoadResString(50920));
}

void ctlSSRui::setActivated(bool New_ActivationState) {
  activated_ = New_ActivationState;
  ApplyActivation(New_ActivationState);
}

void ctlSSRui::ApplyActivation(bool on) {
  if (on) {
    auto sim = std::make_unique<Cryomod::SSR>();
    auto gel = std::make_unique<Frimaz::GelVRX>();
    gel->setOptIG(0);
    gel->setFP(0.85);
    gel->setchkFP(false);
    gel->setILfaible(true);
    gel->setSolHomogene(true);
    // A project's own options: what the panel shows and what a new project starts from.
    Cryomod::ApplySimulationDefaults(*sim);
    // A module switched on again starts without layers: the rows show none.
    for (int r = 1; r <= kRows; ++r) {
      if (keys_.Key(r)) layers_->ShowRow(r, false);
    }
    ssr_ = std::move(sim);
    gelvrx_ = std::move(gel);
    keys_.Clear();
    parameters_->setSimulation(ssr_.get());
    parameters_->ShowDefaults();
    return;
  }
  parameters_->setSimulation(nullptr);
  ssr_.reset();
  gelvrx_.reset();
  for (int r = 1; r <= kRows; ++r) layers_->ShowRow(r, false);
  EnableHeaveInputs(false);
  results_.Reset(false);
  dirty_ = false;
  resultsValid_ = false;
  ranOnInputs_ = false;
  // Nothing is left to show: the result window goes with the module.
  if (m_frmGraphForm) chkShowGraph->setChecked(false);
}

void ctlSSRui::setFocused(bool New_FocusState) {
  focused_ = New_FocusState;
  if (m_frmGraphForm) {
    // The result window comes back with its project without taking the keyboard from it:
    // the user came back to the project, often with a click into one of its boxes. Qt
    // reads the widget's attribute only when it makes the window; the window system's
    // window carries it afterwards.
    const char* const withoutActivating = "_q_showWithoutActivating";
    m_frmGraphForm->setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (QWindow* handle = m_frmGraphForm->windowHandle()) handle->setProperty(withoutActivating, true);
    m_frmGraphForm->setVisible(New_FocusState);
    m_frmGraphForm->setAttribute(Qt::WA_ShowWithoutActivating, false);
    if (QWindow* handle = m_frmGraphForm->windowHandle()) handle->setProperty(withoutActivating, QVariant());
  }
  if (New_FocusState) ReportErrors(CalculationFailed(), [this] { Recalculate(Origin::User); });
  // The keyboard follows the panel into view only. A panel left (its tab, or its project
  // window as another window comes to the front) must not take the keyboard: the project
  // window it belongs to would take the activation back from the one in front.
  if (New_FocusState && activated_ && chkShowGraph->isEnabled() && chkShowGraph->isVisible()) chkShowGraph->setFocus();
}

void ctlSSRui::ShowParameters(bool New_ShowParameters) {
  if (New_ShowParameters) {
    parameters_->show();
    parameters_->raise();
    SetButtonHighlight(cmdShowCalculations, true, QStringLiteral("Afficher paramètres"));
  } else {
    parameters_->hide();
    SetButtonHighlight(cmdShowCalculations, false, QStringLiteral("Afficher calculs"));
  }
}

std::optional<double> ctlSSRui::hadmis() const {
  if (!activated_) return std::nullopt;
  return hadmis_;
}

void ctlSSRui::sethadmis(std::optional<double> value) {
  if (!ssr_) return;
  hadmis_ = value ? std::optional<double>(ssr::AdmissibleHeaveFromSingle(*value)) : std::nullopt;
  if (focused_) Recalculate(Origin::User);
}

std::optional<double> ctlSSRui::FR() const {
  if (!gelvrx_) return std::nullopt;
  return gelvrx_->FR();
}

void ctlSSRui::setFR(std::optional<float> value) {
  if (!gelvrx_) return;
  gelvrx_->setFR(value ? std::optional<double>(ssr::AdmissibleHeaveFromSingle(*value)) : std::nullopt);
  if (focused_) Recalculate(Origin::User);
}

std::optional<float> ctlSSRui::H(std::int16_t index) const {
  const std::optional<std::int16_t> key = KeyOfRow(index);
  if (!key) return std::nullopt;
  return ssr_->Layer(*key).H();
}

void ctlSSRui::setH(std::int16_t index, float value) {
  const std::optional<std::int16_t> key = KeyOfRow(index);
  if (!key) return;
  ssr_->Layer(*key).setH(value);
  if (focused_) Recalculate(Origin::User);
}

float ctlSSRui::MVsec(std::int16_t index) {
  const std::optional<std::int16_t> key = KeyOfRow(index);
  return key ? ssr_->Layer(*key).MVsec() : 0.0f;
}

float ctlSSRui::FrEau(std::int16_t index) {
  const std::optional<std::int16_t> key = KeyOfRow(index);
  return key ? ssr_->Layer(*key).FrEau() : 0.0f;
}

void ctlSSRui::setMVsec(std::int16_t index, float value) {
  const std::optional<std::int16_t> key = KeyOfRow(index);
  if (!key) return;
  ssr_->Layer(*key).setMVsec(value);
  if (focused_) Recalculate(Origin::User);
}

void ctlSSRui::setFrEau(std::int16_t index, float value) {
  const std::optional<std::int16_t> key = KeyOfRow(index);
  if (!key) return;
  ssr_->Layer(*key).setFrEau(value);
  if (focused_) Recalculate(Origin::User);
}

void ctlSSRui::SetUserLevel() {
  CmdDryGroup->setEnabled(ssr::LevelAtLeast(ssr::ExpertiseLevel(QStringLiteral("N_MVsec"), QStringLiteral("1"), true),
                                            QStringLiteral("2")));
  cmdWetGroup->setEnabled(
      ssr::LevelAtLeast(ssr::ExpertiseLevel(QStringLiteral("N_Ss"), QStringLiteral("1"), true), QStringLiteral("2")));
  cmd_aSP->setEnabled(
      ssr::LevelAtLeast(ssr::ExpertiseLevel(QStringLiteral("N_SP"), QStringLiteral("1"), true), QStringLiteral("2")));
}

void ctlSSRui::SetCLMData(std::shared_ptr<const Clivane::ClimateData> New_CLMData) {
  if (!ssr_) return;
  Cryomod::SSRData& data = ssr_->SSRDataObject();
  const bool hadNone = !data.SSRCLMData();
  const bool none = !New_CLMData;
  data.setSSRCLMData(std::move(New_CLMData));
  // The measurements are the user's field data, not results of the climate: they stay.
  if (none) results_.Reset(true);
  else if (hadNone) results_.PrepareChartData(*ssr_, true);
  tooManyStepsTold_ = false;
  if (focused_) {
    Recalculate(Origin::User);
  } else if (activated_ && !none) {
    // A winter the simulation cannot follow to its end is told as it is chosen, not when
    // the frost tab is next shown: the run checks it (and its results wait for the tab).
    Recalculate(Origin::Climate);
  }
}

// ---- Calculation -------------------------------------------------------------------------------

void ctlSSRui::Calculate() { Recalculate(Origin::User); }

void ctlSSRui::Recalculate(Origin origin) {
  if (!ssr_) return;
  bool ok = true;
  resultsValid_ = false;
  lblError->hide();
  const Cryomod::SSRCalcResults r = engine_->Calculate(*ssr_);
  if (r != Cryomod::scrError) failureTold_ = false;
  // Missing data, or layers it cannot simulate, leave the outputs of an earlier run: so
  // does a layer whose values could not be derived, which stops the simulation before it
  // runs (its fault names that value; a run that failed names none).
  const bool layerFailed = r == Cryomod::scrError && ssr_->Fault() && !ssr_->Fault()->quantity.empty();
  ranOnInputs_ = r == Cryomod::scrSuccess || r == Cryomod::scrNothing || (r == Cryomod::scrError && !layerFailed);
  switch (r) {
    case Cryomod::scrSuccess:
      EnableLayerRows(true);
      ShowLayerValues();
      resultsValid_ = true;
      break;
    case Cryomod::scrNothing:
      resultsValid_ = true;
      break;
    case Cryomod::scrDataMissing:
    case Cryomod::scrLayersMissing:
      EnableLayerRows(false);
      ok = false;
      break;
    case Cryomod::scrClimateDataMissing:
    case Cryomod::scrLayersResultsInvalid:
      EnableLayerRows(true);
      ShowLayerValues();
      ok = false;
      break;
    case Cryomod::scrError:
      lblError->show();
      // What the user gives each layer is shown and taken whatever the run did, after an
      // opening as after an edit: the rows show the layers as they were derived, one that
      // could not be holding a new layer's derived values, marked invalid.
      EnableLayerRows(true);
      ShowLayerValues();
      // A run that failed has no frost depth or heave: nothing is shown for them, never 0.
      ok = false;
      {
        FlagScope scope(updating_);
        controls::ShowValue(nmbZ, std::nullopt, controls::ShowAs::Set);
        controls::ShowValue(nmbh, std::nullopt, controls::ShowAs::Set);
      }
      // Saving, printing and the thickness search run the simulation for their own
      // needs: the label tells; a message box would interrupt them.
      if (ssr_->TooManySteps()) {
        if (origin == Origin::User || origin == Origin::Load || origin == Origin::Climate) {
          if (!tooManyStepsTold_) ShowMessage(TooManyStepsText(), MsgButtons::Ok, MsgIcon::Warning, LoadResString(50998));
          tooManyStepsTold_ = true;
        }
      } else if (origin == Origin::User || origin == Origin::Load) {
        // Told once while it keeps failing: the edits and the opening that recalculate
        // again meet the same fault.
        if (!failureTold_) ShowMessage(FailureText(), MsgButtons::Ok, MsgIcon::Warning, LoadResString(50998));
        failureTold_ = true;
      }
      break;
    default:
      break;
  }
  if (!hadmis_) {
    // No admissible heave: its box says so rather than keep the one shown before.
    parameters_->ShowHadmis(hadmis_);
    EnableHeaveInputs(false);
  } else {
    parameters_->ShowHadmis(hadmis_);
    parameters_->ShowOptions();
    EnableHeaveInputs(true);
  }
  if (!hadmis_ || !ok) {
    EnableFrostResults(false);
  } else {
    EnableFrostResults(true);
    ShowFrostResults();
  }
  if (m_frmGraphForm) FillResultsWindow();
}

QString ctlSSRui::FailureText() const {
  const std::optional<base::CalcFault>& fault = ssr_->Fault();
  if (!fault) return LoadResString(50999);
  const std::optional<int> row = keys_.Row(fault->layer);
  if (!row || !ssr_->LayerExists(fault->layer)) return LoadResString(50999) + QStringLiteral("\n\n") + FaultDescriptionText(*fault);
  return ssr::FaultText(ssr_->Layer(fault->layer), *fault, static_cast<std::int16_t>(*row));
}

QString ctlSSRui::TooManyStepsText() const {
  const std::shared_ptr<const Clivane::ClimateData> record = ssr_->SSRDataObject().SSRCLMData();
  const QString winter = record ? QString::fromStdString(record->NomHiver()).trimmed() : QString();
  const QLocale locale;
  return QStringLiteral("La simulation du gel ne peut suivre l'hiver « %1 » jusqu'à sa fin : ses %2 intervalles de "
                        "températures, avec les pas que demande l'avancée du gel d'une couche à l'autre, dépassent "
                        "les %3 pas de calcul qu'elle peut compter. La profondeur de gel et le soulèvement ne sont "
                        "pas calculés pour cet hiver.\n\nChoisissez un hiver plus court ou des températures à "
                        "intervalles plus longs.")
      .arg(winter, locale.toString(record ? record->NbIntervals() : 0),
           locale.toString(static_cast<int>(Cryomod::SSR::kMaxSteps)));
}

void ctlSSRui::MarkDirtyAndCalculate() {
  dirty_ = true;
  if (focused_) Recalculate(Origin::User);
}

void ctlSSRui::ShowFrostResults() {
  FlagScope scope(updating_);
  Cryomod::SSR& s = Sim();
  const double depth = engine_->FrostPenetration(s);
  const double heave = engine_->FrostHeave(s);
  controls::ShowValue(nmbZ, depth, controls::ShowAs::Set);
  controls::ShowValue(nmbh, heave, controls::ShowAs::Set);
  controls::ShowValue(nmbThawS, s.SSRDataObject().ThawSettlement(), controls::ShowAs::Set);
  if (ssr::HeaveWithinAdmissible(heave, *hadmis_)) {
    nmbh->setBackColor(controls::kSysButtonFace);
    nmbh->setForeColor(controls::kBlack);
  } else {
    nmbh->setBackColor(controls::kRed);
    nmbh->setForeColor(controls::kWhite);
  }
}

void ctlSSRui::EnableHeaveInputs(bool enabled) {
  if (enabled == heaveInputsEnabled_) return;
  heaveInputsEnabled_ = enabled;
  nmbThawS->setEnabled(false);
  nmbThawS->hide();
  lblS->setEnabled(false);
  lblS->hide();
  parameters_->EnableInputs(enabled);
}

void ctlSSRui::EnableFrostResults(bool enabled) {
  nmbZ->setEnabled(enabled);
  nmbh->setEnabled(enabled);
  nmbThawS->setEnabled(false);
  nmbThawS->hide();
  lblS->setEnabled(false);
  lblS->hide();
  if (!enabled) {
    for (NumBox* b : {nmbZ, nmbh, nmbThawS}) b->setBackColor(controls::kSysButtonFace);
    nmbh->setForeColor(controls::kBlack);
  }
}

// ---- Buttons -----------------------------------------------------------------------------------

void ctlSSRui::OnShowCalculationsClick() {
  ReportErrors(QStringLiteral("La vue des calculs n'a pu être affichée."), [this] {
    if (parameters_->isVisible()) {
      parameters_->hide();
      SetButtonHighlight(cmdShowCalculations, false, QStringLiteral("Afficher calculs"));
    } else {
      parameters_->raise();
      parameters_->show();
      parameters_->ShowCalculationFrames();
      SetButtonHighlight(cmdShowCalculations, true, QStringLiteral("Afficher paramètres"));
    }
  });
}

void ctlSSRui::OnHelpClick() {
  ReportErrors(QStringLiteral("L'aide n'a pu être ouverte."),
               [] { OpenPdfDocument(ProgramFolder() + QStringLiteral("/Aide GEL.pdf")); });
}

void ctlSSRui::OnSidePanelClick(int which) {
  QPushButton* buttons[3] = {CmdDryGroup, cmdWetGroup, cmd_aSP};
  if (layers_->SidePanelShown(which)) {
    layers_->CloseSidePanel(which);
    SetButtonHighlight(buttons[which], false, SideButtonTip(which));
    return;
  }
  for (int i = 0; i < 3; ++i) {
    if (i != which) SetButtonHighlight(buttons[i], false, SideButtonTip(i));
  }
  layers_->ShowSidePanel(which);
  SetButtonHighlight(buttons[which], true, QStringLiteral("Revenir au volet principal"));
}

// ---- Result window -----------------------------------------------------------------------------

void ctlSSRui::OnShowGraphClick() {
  ReportErrors(QStringLiteral("La fenêtre des résultats n'a pu être ouverte ou fermée."),
               [this] { ShowResultsWindow(chkShowGraph->checkState() == Qt::Checked); });
}

void ctlSSRui::ShowResultsWindow(bool show) {
  if (show) {
    if (m_frmGraphForm) return;
    auto* w = new frmGraph(this);
    m_frmGraphForm = w;
    connect(w, &frmGraph::FormClose, this, [this] { OnGraphFormClose(); });
    connect(w, &frmGraph::ShowGrid, this, [this] {
      ReportErrors(QStringLiteral("La grille des résultats n'a pu être remplie."), [this] { FillResultsWindow(); });
    });
    connect(w, &frmGraph::GridChange, this, [this](FlexGrid* grid, int row, int col) {
      ReportErrors(QStringLiteral("Les mesures n'ont pu être prises en compte."),
                   [&] { OnGridChange(grid, row, col); });
    });
    w->setWindowTitle(ownerProjectName_ + QStringLiteral(" - ") + LoadResString(50920));
    // The first time over its own project, later where the user left it: inside the
    // screen either way.
    PlaceInsideScreen(w, this, DocumentWindowOf(this));
    w->show();
    FillResultsWindow();
    chkShowGraph->setFocus();
    return;
  }
  if (!m_frmGraphForm) return;
  frmGraph* w = m_frmGraphForm;
  m_frmGraphForm = nullptr;
  w->Unload();
  w->deleteLater();
}

SSRResultsView::Run ctlSSRui::ResultsRun() const {
  return SSRResultsView::Run{ssr_.get(), engine_.get(), hadmis_, resultsValid_, parameters_->GradientOnGraph()};
}

bool ctlSSRui::FillChart(controls::Graph& chart) { return results_.FillChart(chart, ResultsRun()); }

void ctlSSRui::FillResultsWindow() {
  if (m_frmGraphForm) results_.FillWindow(*m_frmGraphForm, ResultsRun());
}

void ctlSSRui::OnGridChange(FlexGrid* grid, int row, int col) {
  if (!grid) return;
  results_.ReadMeasures(grid, row, col);
  FillResultsWindow();
  dirty_ = true;
}

void ctlSSRui::OnGraphFormClose() {
  // The window closes itself; unticking the box releases it.
  if (chkShowGraph->checkState() != Qt::Unchecked) chkShowGraph->setChecked(false);
  else ShowResultsWindow(false);
}

// ---- Thickness search ----------------------------------------------------------------------------

SoughtThickness ctlSSRui::SeekLayerThickness(std::int16_t index, float Hmin, float Hmax, float H_ar) {
  const auto notAsked = [](const char* why) { return SoughtThickness::NotAsked(why); };
  if (!ssr_) return notAsked(SoughtThickness::kModuleOff);
  if (!hadmis_) return notAsked("aucun soulèvement admissible");
  if (!(H_ar > 0.0f))
    throw base::Error(base::errInvalidArgument, kSource,
                      "Le pas de recherche de l'épaisseur doit être supérieur à 0 mm.");
  const std::optional<std::int16_t> key = KeyOfRow(index);
  // No layer on the row, or the subgrade, which has no thickness to search.
  if (!key || *key >= ssr_->NbLayers()) return notAsked("aucune couche à chercher sur cette ligne");
  Cryomod::SSR& s = *ssr_;
  Cryomod::SSRLayer& layer = s.Layer(*key);
  const float original = layer.H();
  const double admissible = *hadmis_;
  // A trial that could not be simulated is no verdict: the search says why, as of that
  // trial, then leaves the layer, and the results, as they were.
  const auto notCalculated = [&] {
    const QStringList why = WhyNotSimulated(engine_->Calculate(s));
    layer.setH(original);
    engine_->Calculate(s);
    return SoughtThickness::NotCalculated(why);
  };
  // The simulation's own search gives an estimate (Hmax when even Hmax heaves too much);
  // the answer is that estimate rounded down to the step, raised by the step until the
  // heave is within the admissible heave.
  const float found = engine_->SeekLayerThickness(s, *key, base::CSng(admissible), Hmin, Hmax);
  if (!(found > 0.0f)) return notCalculated();
  const auto heaveWithin = [&](double thickness) {
    layer.setH(base::CSng(thickness));
    const Cryomod::SSRCalcResults r = engine_->Calculate(s);
    if (r != Cryomod::scrSuccess && r != Cryomod::scrNothing) return base::Verdict::Failed;
    return Cryomod::HeaveWithinAdmissible(engine_->FrostHeave(s), admissible) ? base::Verdict::Sufficient
                                                                               : base::Verdict::Insufficient;
  };
  base::ThicknessSearch search;
  search.min = Hmin;
  search.max = Hmax;
  search.step = H_ar;
  search.rounding = base::ThicknessRounding::StepUp;
  search.start = found;
  const base::ThicknessAnswer answer = base::SeekThickness(heaveWithin, search);
  if (answer.outcome == base::SearchOutcome::TrialFailed) return notCalculated();
  // Still above at Hmax: Hmax, as near as the layer can come, where the layer is left
  // with its results, as at any answer.
  return SoughtThickness::Of(answer);
}

QStringList ctlSSRui::WhyNotSimulated(Cryomod::SSRCalcResults result) const {
  const Cryomod::SSR& s = *ssr_;
  switch (result) {
    case Cryomod::scrDataMissing:
    case Cryomod::scrClimateDataMissing:
      return {QStringLiteral("aucun climat")};
    case Cryomod::scrLayersResultsInvalid: {
      // The layers whose conductivity the run cannot use, as their rows show them.
      QStringList why;
      for (std::int16_t k = 1; k <= s.NbLayers(); ++k) {
        const Cryomod::SSRLayer& l = s.Layer(k);
        QStringList unusable;
        if (!(l.KfValid() && l.Kf() > 0.0f))
          unusable << QStringLiteral("gelée (Kf = %1)").arg(controls::ReasonSingle(l.Kf()));
        if (!(l.KuValid() && l.Ku() > 0.0f))
          unusable << QStringLiteral("non gelée (Ku = %1)").arg(controls::ReasonSingle(l.Ku()));
        if (unusable.isEmpty()) continue;
        const std::optional<int> row = keys_.Row(k);
        why << QStringLiteral("%1 (matériau « %2 ») sans conductivité %3 utilisable")
                   .arg(row ? RowLayer(static_cast<std::int16_t>(*row)) : QStringLiteral("la couche %1").arg(k),
                        QString::fromStdString(l.Material()), unusable.join(QStringLiteral(" ni ")));
      }
      if (why.isEmpty()) why << QStringLiteral("une couche sans conductivité utilisable");
      return why;
    }
    case Cryomod::scrError:
      if (s.TooManySteps()) return {QStringLiteral("hiver trop long pour la simulation")};
      if (const std::optional<base::CalcFault>& fault = s.Fault()) {
        const std::optional<int> row = keys_.Row(fault->layer);
        if (row && s.LayerExists(fault->layer))
          return {ssr::FaultCause(s.Layer(fault->layer), *fault, static_cast<std::int16_t>(*row))};
        return {AsCause(LoadResString(50999)) + QStringLiteral(" : ") + FaultDescriptionText(*fault)};
      }
      return {AsCause(LoadResString(50999))};
    default:
      return {AsCause(LoadResString(50999))};
  }
}
