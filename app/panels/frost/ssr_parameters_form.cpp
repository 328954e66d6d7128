#include "panels/frost/ssr_parameters_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "base/rounding.h"
#include "controls/num_box.h"
#include "controls/panel_kit.h"
#include "controls/up_down_num_box.h"
#include "core/storage/user_messages.h"
#include "core/widgets/handler_tools.h"
#include "cryomod/design_rules.h"
#include "cryomod/ssr.h"
#include "panels/frost/ssr_panel_support.h"
#include "panels/frost/ssr_rules.h"

using namespace ssr::panel;

namespace {

// An option's spinner as wide as its longest value and its arrows: a text box of the
// default width would crowd the captions beside it off a panel of ordinary width.
void FitOptionSpinner(UpDownNumBox* box) {
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-000,00")) +
                     box->Spinner()->sizeHint().width() + 16);
}

}  // namespace

SSRParametersForm::SSRParametersForm(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("fraParameters"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);

  // The admissible heave.
  auto* heave = new QGroupBox(QStringLiteral("Soulèvement maximal acceptable"), this);
  heave->setObjectName(QStringLiteral("lblPrmSSR2"));
  heave->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* heaveRow = new QHBoxLayout(heave);
  lblhadmis = NewLabel(heave, "lblhadmis", QStringLiteral("h admis (m)"));
  nmbhadmis = controls::MakeBox(
      heave, QStringLiteral("nmbhadmis"),
      ToMap({{"NumericDataType", 0}, {"ValueFormat", QStringLiteral("0.000")},
             {"UseMinMaxProperties", true}, {"Min", ssr::Rule("hadmis").min},
             {"Max", ssr::Rule("hadmis").max},
             {"HideContentWhenDisabled", true}}));
  nmbhadmis->setToolTip(QStringLiteral("Soulèvement maximal acceptable en m"));
  nmbhadmis->setFixedWidth(nmbhadmis->fontMetrics().horizontalAdvance(QStringLiteral("00.0000")) + 10);
  connect(nmbhadmis, &NumBox::Change, this, [this] { OnHadmisChange(); });
  heaveRow->addWidget(lblhadmis);
  heaveRow->addWidget(nmbhadmis);
  heaveRow->addStretch(1);
  layout->addWidget(heave, 0, 0);

  // The surface condition.
  fraCLtop = new QGroupBox(QStringLiteral("Gradient de refroidissement (Condition limite en surface)"), this);
  fraCLtop->setObjectName(QStringLiteral("fraCLtop"));
  auto* top = new QGridLayout(fraCLtop);
  udnFrozenTemp = controls::MakeSpinner(
      fraCLtop, QStringLiteral("udnFrozenTemp"),
      ToMap({{"NumericDataType", 3}, {"Value", -3.0f}, {"UseMinMaxProperties", true},
             {"Min", static_cast<float>(ssr::Rule("DefaultFrozenSoilsTemp").min)},
             {"Max", static_cast<float>(ssr::Rule("DefaultFrozenSoilsTemp").max)}, {"LowIncrement", 0.1f}, {"MediumIncrement", 0.5f},
             {"HighIncrement", 0.5f}, {"ValueFormat", QStringLiteral("0.0")},
             {"HideContentWhenDisabled", true}}));
  nmbFilterTp = controls::MakeSpinner(
      fraCLtop, QStringLiteral("nmbFilterTp"),
      ToMap({{"NumericDataType", 3}, {"Value", 0.0f}, {"UseMinMaxProperties", true},
             {"Min", static_cast<float>(ssr::Rule("FilterTp").min)},
             {"Max", static_cast<float>(ssr::Rule("FilterTp").max)}, {"LowIncrement", 0.05f}, {"MediumIncrement", 0.1f},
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
  fraCLbottom = new QGroupBox(QStringLiteral("Flot géothermique (Condition limite sous le front de gel)"), this);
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
  fraIteration = new QGroupBox(QStringLiteral("Bilan thermique avec"), this);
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

  hide();
}

// ---- Display -----------------------------------------------------------------------------------

void SSRParametersForm::ShowDefaults() {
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
}

bool SSRParametersForm::GradientOnGraph() const { return chkGradTplusOnGraph->checkState() == Qt::Checked; }

void SSRParametersForm::ShowHadmis(std::optional<double> hadmis) {
  FlagScope scope(updating_);
  controls::ShowValue(nmbhadmis, hadmis, controls::ShowAs::Set);
}

void SSRParametersForm::ShowOptions() {
  FlagScope scope(updating_);
  if (!sim_) return;
  Cryomod::SSR& s = *sim_;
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

void SSRParametersForm::EnableInputs(bool enabled) {
  nmbhadmis->setEnabled(enabled);
  for (QWidget* w : std::initializer_list<QWidget*>{nmbFilterTp, udnFrozenTemp, optGradTp[0], optGradTp[1],
                                                    optGradTp[3], optGradTp[4], chkUseIteration, chkUseHeatCapacity,
                                                    chkUseHeaveInZeff})
    w->setEnabled(enabled);
  chkGradTplusOnGraph->setEnabled(true);
  // The gradients of a climate file are not offered: a project file can still name them.
  optGradTp[2]->setEnabled(false);
}

void SSRParametersForm::ShowCalculationFrames() {
  const bool expert = ssr::LevelAtLeast(
      ssr::ExpertiseLevel(QStringLiteral("N_ParametresGel2005"), QStringLiteral("1"), true), QStringLiteral("3"));
  fraIteration->setVisible(expert);
  fraCLtop->setVisible(expert);
  fraCLbottom->setVisible(expert);
}

// ---- The user's changes ------------------------------------------------------------------------

void SSRParametersForm::OnHadmisChange() {
  if (updating_) return;
  const QVariant v = nmbhadmis->Value();
  Q_EMIT HadmisEdited(v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt);
}

void SSRParametersForm::OnFilterTpChange() {
  if (updating_ || !sim_) return;
  ReportErrors(CalculationFailed(), [this] {
    sim_->setFilterTp(base::CSng(nmbFilterTp->Value().toDouble()));
    Q_EMIT OptionEdited();
  });
}

void SSRParametersForm::OnFrozenTempChange() {
  if (updating_ || !sim_) return;
  ReportErrors(CalculationFailed(), [this] {
    sim_->setDefaultFrozenSoilsTemp(base::CSng(udnFrozenTemp->Value().toDouble()));
    Q_EMIT OptionEdited();
  });
}

void SSRParametersForm::OnGradTplusInitialChange() {
  if (updating_ || !sim_) return;
  ReportErrors(CalculationFailed(), [this] {
    sim_->setGradTplusInitial(base::CSng(udnGradTplusInitial->Value().toDouble()));
    Q_EMIT OptionEdited();
  });
}

void SSRParametersForm::OnFlowConstChange() {
  if (updating_ || !sim_) return;
  ReportErrors(CalculationFailed(), [this] {
    sim_->setGradTplusFlowConst(base::CSng(udnFlowConst->Value().toDouble()));
    Q_EMIT OptionEdited();
  });
}

void SSRParametersForm::OnHeatCapacityClick() {
  if (updating_ || !sim_) return;
  ReportErrors(CalculationFailed(), [this] {
    sim_->setUseHeatCapacity(chkUseHeatCapacity->checkState() == Qt::Checked);
    Q_EMIT OptionEdited();
  });
}

void SSRParametersForm::OnHeaveInZeffClick() {
  if (updating_ || !sim_) return;
  ReportErrors(CalculationFailed(), [this] {
    sim_->setUseHeaveInZeff(chkUseHeaveInZeff->checkState() == Qt::Checked);
    Q_EMIT OptionEdited();
  });
}

void SSRParametersForm::OnIterationClick() {
  if (updating_ || !sim_) return;
  ReportErrors(CalculationFailed(), [this] {
    sim_->setUseIteration(chkUseIteration->checkState() == Qt::Checked);
    Q_EMIT OptionEdited();
  });
}

void SSRParametersForm::OnGradOnGraphClick() {
  if (updating_ || !sim_) return;
  ReportErrors(CalculationFailed(), [this] { Q_EMIT OptionEdited(); });
}

void SSRParametersForm::OnAutoGradClick() {
  if (!sim_) return;
  ReportErrors(CalculationFailed(), [this] {
    if (!updating_) {
      const bool ticked = chkAutoGradTpInit->checkState() == Qt::Checked;
      sim_->setAutoGradTplusInitial(ticked);
      udnGradTplusInitial->setEnabled(!ticked);
      Q_EMIT OptionEdited();
    }
    if (sim_ && sim_->optGradTplus() == Cryomod::SSRFlowFixed) udnGradTplusInitial->setEnabled(false);
  });
}

void SSRParametersForm::OnOptGradTpClick(int index) {
  if (updating_ || !sim_) return;
  ReportErrors(CalculationFailed(), [this, index] {
    const int opt = index + 1;
    sim_->setoptGradTplus(static_cast<Cryomod::SSROptBottomThermalGradient>(opt));
    if (opt == Cryomod::SSRFlowFixed) sim_->setAutoGradTplusInitial(true);
    chkAutoGradTpInit->setEnabled(opt != Cryomod::SSRFlowFixed);
    // Changing the box runs its own handler, which writes the same choice again.
    chkAutoGradTpInit->setChecked(sim_->AutoGradTplusInitial());
    if (!sim_) return;
    udnGradTplusInitial->setEnabled(!sim_->AutoGradTplusInitial());
    udnFlowConst->setEnabled(opt == Cryomod::SSRFlowFixed);
    Q_EMIT OptionEdited();
  });
}
