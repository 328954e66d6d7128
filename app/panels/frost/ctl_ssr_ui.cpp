#include "core/widgets/handler_tools.h"
#include "panels/frost/ctl_ssr_ui.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "base/error.h"
#include "base/rounding.h"
#include "base/thickness_search.h"
#include "clivane/climate_data.h"
#include "controls/control_support.h"
#include "controls/keypad_decimal.h"
#include "controls/num_box.h"
#include "controls/ole_color.h"
#include "controls/panel_kit.h"
#include "controls/twips.h"
#include "controls/up_down_num_box.h"
#include "core/platform/documents.h"
#include "core/storage/globals.h"
#include "core/storage/user_messages.h"
#include "core/storage/utilities.h"
#include "core/widgets/strings.h"
#include "cryomod/design_rules.h"
#include "cryomod/ssr.h"
#include "frimaz/gelvrx.h"
#include "panels/frost/frm_graph.h"
#include "panels/frost/panel_icons.h"
#include "panels/frost/ssr_engine.h"
#include "panels/frost/ssr_rules.h"
#include "panels/frost/ssr_panel_support.h"

using namespace ssr::panel;

namespace {

const char* const kSource = "Rouliere2.ctlSSRui";

QString CalculationFailed() { return QStringLiteral("La simulation du gel n'a pu être mise à jour."); }

// An option's spinner as wide as its longest value and its arrows: a text box of the
// default width would crowd the captions beside it off a panel of ordinary width.
void FitOptionSpinner(UpDownNumBox* box) {
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-000,00")) +
                     box->Spinner()->sizeHint().width() + 16);
}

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
  main->addWidget(BuildLayerTable(), 0, Qt::AlignLeft | Qt::AlignTop);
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

  BuildParameters();
  setMinimumHeight(static_cast<int>(std::lround(minHeight_ / controls::kTwipsPerPixel)));
}

QWidget* ctlSSRui::BuildLayerTable() {
  auto* table = new QWidget(fraLayers);
  table->setObjectName(QStringLiteral("fraTable"));
  auto* row = new QHBoxLayout(table);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  RowBlock left(table, QStringLiteral("fraMainLeft"));
  for (int r = 1; r <= kRows; ++r) {
    udnMVsec[r] = left.AddSpinner(0, r, "udnMVsec", MVsecSettings());
    udnFrEau[r] = left.AddSpinner(1, r, "udnFrEau", FrEauSettings(r));
    udnSPo[r] = left.AddSpinner(2, r, "udnSPo", SPoSettings());
    udnASP[r] = left.AddSpinner(3, r, "udnASP", ASPSettings());
  }
  left.Heading(0, "lblMV", QStringLiteral("ρ<sub>d</sub><br>(t/m³)"), QStringLiteral("Masse volumique sèche en t/m³"));
  left.Heading(1, "lblFrEau", QStringLiteral("Eau<br>(%)"), QStringLiteral("Teneur en eau (% de la masse sèche)"));
  left.Heading(2, "lblSPo", QStringLiteral("SPo<br>(mm²/KH)"),
               QStringLiteral("Gélivité (potentiel de ségrégation) sans surcharge"));
  left.Heading(3, "lblASP", QStringLiteral("a<br>(MPa<sup>-1</sup>)"),
               QStringLiteral("Coefficient de surcharge (lorsque SPo > 0)"));
  row->addWidget(left.frame);
  row->addSpacing(6);

  stkRight = new QStackedWidget(table);
  stkRight->setObjectName(QStringLiteral("stkRight"));

  RowBlock mainRight(stkRight, QStringLiteral("fraMainRight"));
  for (int r = 1; r <= kRows; ++r) {
    nmbSr[r] = mainRight.AddBox(0, r, "nmbSr", ReadOnlySettings(QStringLiteral("0"), 999));
    nmbLf[r] = mainRight.AddBox(1, r, "nmbLf", ReadOnlySettings(QStringLiteral("0"), std::nullopt));
    nmbKf[r] = mainRight.AddBox(2, r, "nmbKf", ReadOnlySettings(QStringLiteral("0.00"), std::nullopt));
    nmbKu[r] = mainRight.AddBox(3, r, "nmbKu", ReadOnlySettings(QStringLiteral("0.00"), std::nullopt));
  }
  mainRight.Heading(0, "lblSr", QStringLiteral("Sr<br>(%)"), QStringLiteral("Degré de saturation"));
  mainRight.Heading(1, "lblLf", QStringLiteral("Lf<br>(Wh/m³)"),
                    QStringLiteral("Chaleur latente de sol au front de gel en Wh/m³"));
  mainRight.Heading(2, "lblKf", QStringLiteral("Kf<br>(W/mK)"), QStringLiteral("Conductivité thermique (gelé)"));
  mainRight.Heading(3, "lblKu", QStringLiteral("Ku<br>(W/mK)"), QStringLiteral("Conductivité thermique (non-gelé)"));
  fraMainRight = mainRight.frame;
  stkRight->addWidget(fraMainRight);

  RowBlock dry(stkRight, QStringLiteral("fraDryGroup"));
  for (int r = 1; r <= kRows; ++r) {
    udnVbe[r] = dry.AddSpinner(0, r, "udnVbe", VbeSettings());
    udnMVsolides[r] = dry.AddSpinner(1, r, "udnMVsolides", MVsolidesSettings());
    udnn[r] = dry.AddSpinner(2, r, "udnn", PorositySettings());
  }
  dry.Heading(0, "lblVbe", QStringLiteral("Vbe<br>(%)"), QStringLiteral("Volume de bitume effectif"));
  dry.Heading(1, "Label2", QStringLiteral("ρ<sub>s</sub><br>(t/m³)"),
              QStringLiteral("Masse volumique des grains solides en t/m³"));
  dry.Heading(2, "Label4", QStringLiteral("n<br>(%)"), QStringLiteral("Porosité"));
  fraDryGroup = dry.frame;
  stkRight->addWidget(fraDryGroup);

  // The frozen-water panel: Ss, and Wu or Qu in the same place (a click on the heading
  // switches them).
  fraWetGroup = new QFrame(stkRight);
  fraWetGroup->setObjectName(QStringLiteral("fraWetGroup"));
  auto* wetRow = new QHBoxLayout(fraWetGroup);
  wetRow->setContentsMargins(0, 0, 0, 0);
  wetRow->setSpacing(0);
  RowBlock ss(fraWetGroup, QStringLiteral("fraSs"));
  for (int r = 1; r <= kRows; ++r) udnSs[r] = ss.AddSpinner(0, r, "udnSs", SsSettings());
  ss.Heading(0, "Label7", QStringLiteral("Ss<br>(m²/g)"), QStringLiteral("Surface spécifique"));
  wetRow->addWidget(ss.frame);
  stkWater = new QStackedWidget(fraWetGroup);
  stkWater->setObjectName(QStringLiteral("stkWater"));
  RowBlock wu(stkWater, QStringLiteral("fraWu"));
  RowBlock qu(stkWater, QStringLiteral("fraQu"));
  for (int r = 1; r <= kRows; ++r) {
    udnWu[r] = wu.AddSpinner(0, r, "udnWu", WuSettings(r));
    udnQu[r] = qu.AddSpinner(0, r, "udnQu", QuSettings());
  }
  lblWu = wu.Heading(0, "Label5", QStringLiteral("Wu<br>(%)"),
                      QStringLiteral("Potentiel de teneur en eau non-gelée à -5°C"));
  lblQu = qu.Heading(0, "Label6", QStringLiteral("Qu<br>(%)"),
                      QStringLiteral("Potentiel de teneur en eau non-gelée à -5°C (volumique)"));
  for (QLabel* l : {lblWu, lblQu}) {
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
  }
  fraWu = wu.frame;
  fraQu = qu.frame;
  stkWater->addWidget(fraWu);
  stkWater->addWidget(fraQu);
  fraQu->hide();
  wetRow->addWidget(stkWater);
  wetRow->addStretch(1);
  stkRight->addWidget(fraWetGroup);

  RowBlock solids(stkRight, QStringLiteral("fra_aSP"));
  for (int r = 1; r <= kRows; ++r) udnKs[r] = solids.AddSpinner(0, r, "udnKs", KsSettings());
  solids.Heading(0, "lblKs", QStringLiteral("Ks<br>(W/mK)"),
                 QStringLiteral("Conductivité thermique des particules solides (voir table des matériaux et "
                                "minéraux)"));
  fra_aSP = solids.frame;
  stkRight->addWidget(fra_aSP);
  stkRight->setCurrentWidget(fraMainRight);
  for (QFrame* f : {fraDryGroup, fraWetGroup, fra_aSP}) f->hide();
  row->addWidget(stkRight, 0, Qt::AlignTop);

  // Handlers of the row boxes.
  for (int r = 1; r <= kRows; ++r) {
    ConnectRowBox(udnMVsec[r], r, &ctlSSRui::OnMVsecChange);
    ConnectRowBox(udnFrEau[r], r, &ctlSSRui::OnFrEauChange);
    ConnectRowBox(udnSPo[r], r, &ctlSSRui::OnSPoChange);
    ConnectRowBox(udnASP[r], r, &ctlSSRui::OnASPChange);
    ConnectRowBox(udnVbe[r], r, &ctlSSRui::OnVbeChange);
    ConnectRowBox(udnMVsolides[r], r, &ctlSSRui::OnMVsolidesChange);
    ConnectRowBox(udnSs[r], r, &ctlSSRui::OnSsChange);
    ConnectRowBox(udnKs[r], r, &ctlSSRui::OnKsChange);
    for (NumBox* box : std::initializer_list<NumBox*>{nmbKu[r], nmbKf[r], nmbLf[r], udnn[r], udnWu[r], udnQu[r]}) {
      connect(box, &NumBox::DblClick, this, [this, box, r] { OnRowBoxDblClick(box, r); });
    }
    for (NumBox* box : std::initializer_list<NumBox*>{nmbKu[r], nmbKf[r], nmbLf[r], udnn[r]})
      controls::SetDoubleClickHint(box, controls::MaterialParametersHint());
    // Shown-only values: the user reads them, the simulation computes them.
    for (UpDownNumBox* box : {udnn[r], udnWu[r], udnQu[r]}) box->setLocked(true);
  }
  return table;
}

void ctlSSRui::ConnectRowBox(NumBox* box, int row, void (ctlSSRui::*handler)(int)) {
  connect(box, &NumBox::Change, this, [this, row, handler] {
    if (updating_) return;
    ReportErrors(CalculationFailed(), [&] { (this->*handler)(row); });
  });
  connect(box, &NumBox::DblClick, this, [this, box, row] { OnRowBoxDblClick(box, row); });
  // The boxes whose double-click opens their group's material parameters say so.
  for (const auto* boxes : {&udnKs, &udnMVsec, &udnMVsolides, &udnVbe, &udnSs, &udnSPo, &udnASP})
    if ((*boxes)[row] == box) controls::SetDoubleClickHint(box, controls::MaterialParametersHint());
  // A row shows its spinners only where the keyboard is.
  if (auto* spinner = qobject_cast<UpDownNumBox*>(box)) {
    connect(box, &NumBox::GotFocus, spinner, [spinner] { spinner->setSpinnerVisible(true); });
    connect(box, &NumBox::LostFocus, spinner, [spinner] { spinner->setSpinnerVisible(false); });
  }
}

void ctlSSRui::BuildParameters() {
  fraParameters = new QFrame(this);
  fraParameters->setObjectName(QStringLiteral("fraParameters"));
  fraParameters->setFrameShape(QFrame::StyledPanel);
  fraParameters->setAutoFillBackground(true);
  auto* layout = new QGridLayout(fraParameters);
  layout->setContentsMargins(6, 6, 6, 6);

  // The admissible heave.
  auto* heave = new QGroupBox(QStringLiteral("Soulèvement maximal acceptable"), fraParameters);
  heave->setObjectName(QStringLiteral("lblPrmSSR2"));
  heave->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* heaveRow = new QHBoxLayout(heave);
  lblhadmis = NewLabel(heave, "lblhadmis", QStringLiteral("h admis (m)"));
  nmbhadmis = controls::MakeBox(
      heave, QStringLiteral("nmbhadmis"),
      ToMap({{"NumericDataType", 0}, {"ValueFormat", QStringLiteral("0.000")},
             {"UseMinMaxProperties", true}, {"Min", 0.001}, {"Max", 1000.0},
             {"HideContentWhenDisabled", true}}));
  nmbhadmis->setToolTip(QStringLiteral("Soulèvement maximal acceptable en m"));
  nmbhadmis->setFixedWidth(nmbhadmis->fontMetrics().horizontalAdvance(QStringLiteral("00.0000")) + 10);
  connect(nmbhadmis, &NumBox::Change, this, [this] { OnHadmisChange(); });
  heaveRow->addWidget(lblhadmis);
  heaveRow->addWidget(nmbhadmis);
  heaveRow->addStretch(1);
  layout->addWidget(heave, 0, 0);

  // The surface condition.
  fraCLtop = new QGroupBox(QStringLiteral("Gradient de refroidissement (Condition limite en surface)"), fraParameters);
  fraCLtop->setObjectName(QStringLiteral("fraCLtop"));
  auto* top = new QGridLayout(fraCLtop);
  udnFrozenTemp = controls::MakeSpinner(
      fraCLtop, QStringLiteral("udnFrozenTemp"),
      ToMap({{"NumericDataType", 3}, {"Value", -3.0f}, {"UseMinMaxProperties", true},
             {"Min", -20.0f}, {"Max", -0.2f}, {"LowIncrement", 0.1f}, {"MediumIncrement", 0.5f},
             {"HighIncrement", 0.5f}, {"ValueFormat", QStringLiteral("0.0")},
             {"HideContentWhenDisabled", true}}));
  nmbFilterTp = controls::MakeSpinner(
      fraCLtop, QStringLiteral("nmbFilterTp"),
      ToMap({{"NumericDataType", 3}, {"Value", 0.0f}, {"UseMinMaxProperties", true}, {"Min", 0.0f},
             {"Max", 1.0f}, {"LowIncrement", 0.05f}, {"MediumIncrement", 0.1f},
             {"HighIncrement", 0.1f}, {"ValueFormat", QStringLiteral("0.0#")},
             {"HideContentWhenDisabled", true}}));
  for (UpDownNumBox* b : {udnFrozenTemp, nmbFilterTp}) FitOptionSpinner(b);
  top->addWidget(NewLabel(fraCLtop, "lblFrozenTemp", QStringLiteral("Température moy du sol gelé (°C) :")), 0, 0);
  top->addWidget(udnFrozenTemp, 0, 1);
  top->addWidget(NewLabel(fraCLtop, "lblFilterTp", QStringLiteral("Filtre de déphasage")), 1, 0);
  top->addWidget(nmbFilterTp, 1, 1);
  top->setColumnStretch(2, 1);
  connect(udnFrozenTemp, &NumBox::Change, this, [this] { OnFrozenTempChange(); });
  connect(nmbFilterTp, &NumBox::Change, this, [this] { OnFilterTpChange(); });
  layout->addWidget(fraCLtop, 1, 0);

  // The condition under the frost front.
  fraCLbottom = new QGroupBox(QStringLiteral("Flot géothermique (Condition limite sous le front de gel)"), fraParameters);
  fraCLbottom->setObjectName(QStringLiteral("fraCLbottom"));
  auto* bottom = new QGridLayout(fraCLbottom);
  static const char* const kCaptions[5] = {"Gradient Scandinave", "Gradient Nordavien",
                                           "Gradients dans le fichier CLM", "Gradient constant",
                                           "Flot constant (W/m²) :"};
  for (int i = 0; i < 5; ++i) {
    auto* b = new QRadioButton(QString::fromUtf8(kCaptions[i]), fraCLbottom);
    b->setObjectName(QStringLiteral("optGradTp%1").arg(i));
    b->setToolTip(OptGradTpTip(i));
    optGradTp[static_cast<std::size_t>(i)] = b;
    bottom->addWidget(b, i, 0);
    connect(b, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) OnOptGradTpClick(i);
    });
  }
  udnFlowConst = controls::MakeSpinner(
      fraCLbottom, QStringLiteral("udnFlowConst"),
      ToMap({{"NumericDataType", 0}, {"Value", 3.0}, {"LowIncrement", 0.01},
             {"MediumIncrement", 0.1}, {"HighIncrement", 1.0}, {"ValueFormat", QStringLiteral("0.0#")},
             {"HideContentWhenDisabled", true}}));
  udnGradTplusInitial = controls::MakeSpinner(
      fraCLbottom, QStringLiteral("udnGradTplusInitial"),
      ToMap({{"NumericDataType", 0}, {"Value", 3.0}, {"LowIncrement", 0.01},
             {"MediumIncrement", 0.1}, {"HighIncrement", 1.0},
             {"ValueFormat", QStringLiteral("0.0#")}, {"HideContentWhenDisabled", false}}));
  udnGradTplusInitial->setToolTip(QStringLiteral("Gradient géothermique initial (°C/m)"));
  for (UpDownNumBox* b : {udnFlowConst, udnGradTplusInitial}) FitOptionSpinner(b);
  bottom->addWidget(udnFlowConst, 4, 1);
  chkAutoGradTpInit = new QCheckBox(QStringLiteral("Auto"), fraCLbottom);
  chkAutoGradTpInit->setObjectName(QStringLiteral("chkAutoGradTpInit"));
  chkAutoGradTpInit->setToolTip(QStringLiteral("Option pour modifier le gradient géothermique initial"));
  chkGradTplusOnGraph = new QCheckBox(QStringLiteral("Ajouter au graphe"), fraCLbottom);
  chkGradTplusOnGraph->setObjectName(QStringLiteral("chkGradTplusOnGraph"));
  auto* initial = new QHBoxLayout;
  auto* lblGrad = NewLabel(fraCLbottom, "lblGradTplusInitial", QStringLiteral("Grad Initial"));
  lblGrad->setToolTip(QStringLiteral("Gradient géothermique initial (°C/m)"));
  initial->addWidget(lblGrad);
  initial->addWidget(udnGradTplusInitial);
  initial->addWidget(chkAutoGradTpInit);
  initial->addStretch(1);
  bottom->addLayout(initial, 5, 0, 1, 3);
  bottom->addWidget(chkGradTplusOnGraph, 6, 0, 1, 3);
  bottom->setColumnStretch(2, 1);
  connect(udnFlowConst, &NumBox::Change, this, [this] { OnFlowConstChange(); });
  connect(udnGradTplusInitial, &NumBox::Change, this, [this] { OnGradTplusInitialChange(); });
  connect(chkAutoGradTpInit, &QCheckBox::stateChanged, this, [this] { OnAutoGradClick(); });
  connect(chkGradTplusOnGraph, &QCheckBox::stateChanged, this, [this] { OnGradOnGraphClick(); });
  layout->addWidget(fraCLbottom, 0, 1, 2, 1);

  // The heat balance.
  fraIteration = new QGroupBox(QStringLiteral("Bilan thermique avec"), fraParameters);
  fraIteration->setObjectName(QStringLiteral("fraIteration"));
  auto* iteration = new QHBoxLayout(fraIteration);
  chkUseHeatCapacity = new QCheckBox(QStringLiteral("Capacité calorifique"), fraIteration);
  chkUseHeatCapacity->setObjectName(QStringLiteral("chkUseHeatCapacity"));
  chkUseHeatCapacity->setToolTip(QStringLiteral("Ajouter les flux de chaleur issus de la capacité calorifique"));
  chkUseHeaveInZeff = new QCheckBox(QStringLiteral("Soulèvements"), fraIteration);
  chkUseHeaveInZeff->setObjectName(QStringLiteral("chkUseHeaveInZeff"));
  chkUseIteration = new QCheckBox(QStringLiteral("Précision maximale"), fraIteration);
  chkUseIteration->setObjectName(QStringLiteral("chkUseIteration"));
  chkUseIteration->setToolTip(QStringLiteral("Enclencher le processus itératif pour maximiser la précision"));
  iteration->addWidget(chkUseHeatCapacity);
  iteration->addWidget(chkUseHeaveInZeff);
  iteration->addWidget(chkUseIteration);
  iteration->addStretch(1);
  connect(chkUseHeatCapacity, &QCheckBox::stateChanged, this, [this] { OnHeatCapacityClick(); });
  connect(chkUseHeaveInZeff, &QCheckBox::stateChanged, this, [this] { OnHeaveInZeffClick(); });
  connect(chkUseIteration, &QCheckBox::stateChanged, this, [this] { OnIterationClick(); });
  layout->addWidget(fraIteration, 2, 0, 1, 2);
  layout->setRowStretch(3, 1);
  layout->setColumnStretch(2, 1);

  fraParameters->hide();
}

void ctlSSRui::ArrangeControls() {
  // The calculation view covers the table and leaves the bottom row of results and
  // buttons in view, its own button included.
  const int bar = std::max(static_cast<int>(std::lround(450 / controls::kTwipsPerPixel)),
                           cmdShowCalculations->height() + 10);
  fraParameters->setGeometry(0, 0, width(), std::max(0, height() - bar));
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

bool ctlSSRui::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == lblWu) {
      stkWater->setCurrentWidget(fraQu);
      fraWu->hide();
      fraQu->show();
      return true;
    }
    if (watched == lblQu) {
      stkWater->setCurrentWidget(fraWu);
      fraQu->hide();
      fraWu->show();
      return true;
    }
  }
  return SSRPanel::eventFilter(watched, event);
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
      if (keys_.Key(r)) ShowLayerRow(r, false);
    }
    ssr_ = std::move(sim);
    gelvrx_ = std::move(gel);
    keys_.Clear();
    FlagScope scope(updating_);
    using Defaults = Cryomod::SimulationDefaults;
    nmbFilterTp->setValue(Defaults::FilterTp);
    udnFrozenTemp->setValue(Defaults::DefaultFrozenSoilsTemp);
    optGradTp[static_cast<std::size_t>(Defaults::optGradTplus - 1)]->setChecked(true);
    chkAutoGradTpInit->setChecked(Defaults::AutoGradTplusInitial);
    udnGradTplusInitial->setEnabled(!Defaults::AutoGradTplusInitial);
    chkGradTplusOnGraph->setChecked(false);
    chkUseHeatCapacity->setChecked(Defaults::UseHeatCapacity);
    chkUseHeaveInZeff->setChecked(Defaults::UseHeaveInZeff);
    chkUseIteration->setChecked(Defaults::UseIteration);
    return;
  }
  ssr_.reset();
  gelvrx_.reset();
  for (int r = 1; r <= kRows; ++r) ShowLayerRow(r, false);
  EnableHeaveInputs(false);
  ResetResultArrays(false);
  dirty_ = false;
  resultsValid_ = false;
  // Nothing is left to show: the result window goes with the module.
  if (m_frmGraphForm) chkShowGraph->setChecked(false);
}

void ctlSSRui::ResetResultArrays(bool keepMeasures) {
  chartData_ = controls::GraphTable(17, 2);
  chartDates_.assign(2, 0.0);
  chartPoints_ = 0;
  if (!keepMeasures) measures_.assign(1, MeasureRow{});
}

void ctlSSRui::setFocused(bool New_FocusState) {
  focused_ = New_FocusState;
  if (m_frmGraphForm) m_frmGraphForm->setVisible(New_FocusState);
  if (New_FocusState) ReportErrors(CalculationFailed(), [this] { Recalculate(Origin::User); });
  if (activated_ && chkShowGraph->isEnabled() && chkShowGraph->isVisible()) chkShowGraph->setFocus();
}

void ctlSSRui::ShowParameters(bool New_ShowParameters) {
  if (New_ShowParameters) {
    fraParameters->show();
    fraParameters->raise();
    SetButtonHighlight(cmdShowCalculations, true, QStringLiteral("Afficher paramètres"));
  } else {
    fraParameters->hide();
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
  if (none) ResetResultArrays(true);
  else if (hadNone) PrepareChartData(true);
  if (focused_) Recalculate(Origin::User);
}

// ---- Calculation -------------------------------------------------------------------------------

void ctlSSRui::Calculate() { Recalculate(Origin::User); }

void ctlSSRui::Recalculate(Origin origin) {
  if (!ssr_) return;
  bool ok = true;
  resultsValid_ = false;
  lblError->hide();
  const Cryomod::SSRCalcResults r = engine_->Calculate(*ssr_);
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
      // Saving, printing and the thickness search run the simulation for their own
      // needs: the label tells; a message box would interrupt them.
      if (origin == Origin::User || origin == Origin::Load)
        ShowMessage(LoadResString(50999), MsgButtons::Ok, MsgIcon::Warning, LoadResString(50998));
      break;
    default:
      break;
  }
  if (!hadmis_) {
    EnableHeaveInputs(false);
  } else {
    ShowHadmis();
    ShowOptions();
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

void ctlSSRui::MarkDirtyAndCalculate() {
  dirty_ = true;
  if (focused_) Recalculate(Origin::User);
}

void ctlSSRui::ShowHadmis() {
  FlagScope scope(updating_);
  controls::ShowValue(nmbhadmis, hadmis_, controls::ShowAs::Set);
}

void ctlSSRui::ShowOptions() {
  FlagScope scope(updating_);
  Cryomod::SSR& s = Sim();
  controls::ShowValue(udnFrozenTemp, s.DefaultFrozenSoilsTemp(), controls::ShowAs::Set);
  controls::ShowValue(nmbFilterTp, s.FilterTp(), controls::ShowAs::Set);
  const int opt = static_cast<int>(s.optGradTplus());
  SelectOption(optGradTp, opt - 1);
  chkGradTplusOnGraph->setEnabled(true);
  udnFlowConst->setEnabled(opt == 5);
  if (opt == 5 && !s.AutoGradTplusInitial()) s.setAutoGradTplusInitial(true);
  chkAutoGradTpInit->setEnabled(opt != 5);
  chkAutoGradTpInit->setChecked(s.AutoGradTplusInitial());
  udnGradTplusInitial->setEnabled(!s.AutoGradTplusInitial());
  controls::ShowValue(udnGradTplusInitial, s.GradTplusInitial(), controls::ShowAs::Set);
  controls::ShowValue(udnFlowConst, s.GradTplusFlowConst(), controls::ShowAs::Set);
  chkUseHeatCapacity->setChecked(s.UseHeatCapacity());
  chkUseHeaveInZeff->setChecked(s.UseHeaveInZeff());
  chkUseIteration->setChecked(s.UseIteration());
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
  nmbhadmis->setEnabled(enabled);
  nmbThawS->setEnabled(false);
  nmbThawS->hide();
  lblS->setEnabled(false);
  lblS->hide();
  EnableOptions(enabled);
}

void ctlSSRui::EnableOptions(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{nmbFilterTp, udnFrozenTemp, optGradTp[0], optGradTp[1],
                                                    optGradTp[3], optGradTp[4], chkUseIteration, chkUseHeatCapacity,
                                                    chkUseHeaveInZeff})
    w->setEnabled(enabled);
  chkGradTplusOnGraph->setEnabled(true);
  // The gradients of a climate file are not offered: a project file can still name them.
  optGradTp[2]->setEnabled(false);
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

// ---- Option handlers ---------------------------------------------------------------------------

void ctlSSRui::OnHadmisChange() {
  if (updating_) return;
  ReportErrors(CalculationFailed(), [this] {
    const QVariant v = nmbhadmis->Value();
    hadmis_ = v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
    MarkDirtyAndCalculate();
  });
}

void ctlSSRui::OnFilterTpChange() {
  if (updating_ || !ssr_) return;
  ReportErrors(CalculationFailed(), [this] {
    ssr_->setFilterTp(base::CSng(nmbFilterTp->Value().toDouble()));
    MarkDirtyAndCalculate();
  });
}

void ctlSSRui::OnFrozenTempChange() {
  if (updating_ || !ssr_) return;
  ReportErrors(CalculationFailed(), [this] {
    ssr_->setDefaultFrozenSoilsTemp(base::CSng(udnFrozenTemp->Value().toDouble()));
    MarkDirtyAndCalculate();
  });
}

void ctlSSRui::OnGradTplusInitialChange() {
  if (updating_ || !ssr_) return;
  ReportErrors(CalculationFailed(), [this] {
    ssr_->setGradTplusInitial(base::CSng(udnGradTplusInitial->Value().toDouble()));
    MarkDirtyAndCalculate();
  });
}

void ctlSSRui::OnFlowConstChange() {
  if (updating_ || !ssr_) return;
  ReportErrors(CalculationFailed(), [this] {
    ssr_->setGradTplusFlowConst(base::CSng(udnFlowConst->Value().toDouble()));
    MarkDirtyAndCalculate();
  });
}

void ctlSSRui::OnHeatCapacityClick() {
  if (updating_ || !ssr_) return;
  ReportErrors(CalculationFailed(), [this] {
    ssr_->setUseHeatCapacity(chkUseHeatCapacity->checkState() == Qt::Checked);
    MarkDirtyAndCalculate();
  });
}

void ctlSSRui::OnHeaveInZeffClick() {
  if (updating_ || !ssr_) return;
  ReportErrors(CalculationFailed(), [this] {
    ssr_->setUseHeaveInZeff(chkUseHeaveInZeff->checkState() == Qt::Checked);
    MarkDirtyAndCalculate();
  });
}

void ctlSSRui::OnIterationClick() {
  if (updating_ || !ssr_) return;
  ReportErrors(CalculationFailed(), [this] {
    ssr_->setUseIteration(chkUseIteration->checkState() == Qt::Checked);
    MarkDirtyAndCalculate();
  });
}

void ctlSSRui::OnGradOnGraphClick() {
  if (updating_ || !ssr_) return;
  ReportErrors(CalculationFailed(), [this] { MarkDirtyAndCalculate(); });
}

void ctlSSRui::OnAutoGradClick() {
  if (!ssr_) return;
  ReportErrors(CalculationFailed(), [this] {
    if (!updating_) {
      const bool ticked = chkAutoGradTpInit->checkState() == Qt::Checked;
      ssr_->setAutoGradTplusInitial(ticked);
      udnGradTplusInitial->setEnabled(!ticked);
      MarkDirtyAndCalculate();
    }
    if (ssr_ && ssr_->optGradTplus() == Cryomod::SSRFlowFixed) udnGradTplusInitial->setEnabled(false);
  });
}

void ctlSSRui::OnOptGradTpClick(int index) {
  if (updating_ || !ssr_) return;
  ReportErrors(CalculationFailed(), [this, index] {
    const int opt = index + 1;
    ssr_->setoptGradTplus(static_cast<Cryomod::SSROptBottomThermalGradient>(opt));
    if (opt == Cryomod::SSRFlowFixed) ssr_->setAutoGradTplusInitial(true);
    chkAutoGradTpInit->setEnabled(opt != Cryomod::SSRFlowFixed);
    // Changing the box runs its own handler, which writes the same choice again.
    chkAutoGradTpInit->setChecked(ssr_->AutoGradTplusInitial());
    if (!ssr_) return;
    udnGradTplusInitial->setEnabled(!ssr_->AutoGradTplusInitial());
    udnFlowConst->setEnabled(opt == Cryomod::SSRFlowFixed);
    MarkDirtyAndCalculate();
  });
}

void ctlSSRui::ShowCalculationFrames() {
  const bool expert = ssr::LevelAtLeast(
      ssr::ExpertiseLevel(QStringLiteral("N_ParametresGel2005"), QStringLiteral("1"), true), QStringLiteral("3"));
  fraIteration->setVisible(expert);
  fraCLtop->setVisible(expert);
  fraCLbottom->setVisible(expert);
}

void ctlSSRui::OnShowCalculationsClick() {
  ReportErrors(QStringLiteral("La vue des calculs n'a pu être affichée."), [this] {
    if (fraParameters->isVisible()) {
      fraParameters->hide();
      SetButtonHighlight(cmdShowCalculations, false, QStringLiteral("Afficher calculs"));
    } else {
      fraParameters->raise();
      fraParameters->show();
      ShowCalculationFrames();
      SetButtonHighlight(cmdShowCalculations, true, QStringLiteral("Afficher paramètres"));
    }
  });
}

void ctlSSRui::OnHelpClick() {
  ReportErrors(QStringLiteral("L'aide n'a pu être ouverte."),
               [] { OpenPdfDocument(ProgramFolder() + QStringLiteral("/Aide GEL.pdf")); });
}

void ctlSSRui::OnSidePanelClick(int which) {
  QFrame* frames[3] = {fraDryGroup, fraWetGroup, fra_aSP};
  QPushButton* buttons[3] = {CmdDryGroup, cmdWetGroup, cmd_aSP};
  QFrame* frame = frames[which];
  if (frame->isVisible()) {
    frame->hide();
    stkRight->setCurrentWidget(fraMainRight);
    fraMainRight->show();
    SetButtonHighlight(buttons[which], false, SideButtonTip(which));
    return;
  }
  for (int i = 0; i < 3; ++i) {
    if (i == which) continue;
    frames[i]->hide();
    SetButtonHighlight(buttons[i], false, SideButtonTip(i));
  }
  stkRight->setCurrentWidget(frame);
  frame->show();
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

void ctlSSRui::OnGraphFormClose() {
  // The window closes itself; unticking the box releases it.
  if (chkShowGraph->checkState() != Qt::Unchecked) chkShowGraph->setChecked(false);
  else ShowResultsWindow(false);
}

// ---- Thickness search ----------------------------------------------------------------------------

float ctlSSRui::SeekLayerThickness(std::int16_t index, float Hmin, float Hmax, float H_ar) {
  if (!ssr_ || !hadmis_) return 0.0f;
  if (!(H_ar > 0.0f))
    throw base::Error(base::errInvalidArgument, kSource,
                      "Le pas de recherche de l'épaisseur doit être supérieur à 0 mm.");
  const std::optional<std::int16_t> key = KeyOfRow(index);
  // No layer on the row, or the subgrade, which has no thickness to search.
  if (!key || *key >= ssr_->NbLayers()) return 0.0f;
  Cryomod::SSR& s = *ssr_;
  Cryomod::SSRLayer& layer = s.Layer(*key);
  const float original = layer.H();
  const double admissible = *hadmis_;
  // A thickness that cannot be found leaves the layer, and the results, as they were.
  const auto notFound = [&] {
    layer.setH(original);
    engine_->Calculate(s);
    return 0.0f;
  };
  // The simulation's own search gives an estimate; the answer is that estimate rounded
  // down to the step, raised by the step until the heave is within the admissible heave.
  const float found = engine_->SeekLayerThickness(s, *key, base::CSng(admissible), Hmin, Hmax);
  if (!(found > 0.0f)) return notFound();
  const auto heaveWithin = [&](double thickness) {
    layer.setH(base::CSng(thickness));
    if (engine_->Calculate(s) == Cryomod::scrError) return base::Verdict::Failed;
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
  return answer.Found() ? answer.thickness : notFound();
}
