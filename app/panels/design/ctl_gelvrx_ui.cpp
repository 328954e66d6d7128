// The frost-protection panel: its form, activation, calculation, display and chart.
#include "panels/design/ctl_gelvrx_ui.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "base/rounding.h"
#include "controls/display_format.h"
#include "controls/keypad_decimal.h"
#include "controls/num_box.h"
#include "controls/ole_color.h"
#include "controls/panel_kit.h"
#include "controls/tagged_number.h"
#include "controls/twips.h"
#include "core/widgets/strings.h"
#include "core/storage/user_messages.h"
#include "frimaz/gelvrx.h"
#include "panels/design/gelvrx_rules.h"
#include "panels/design/mod_gelvrx.h"

namespace {

// Chart styles: 1 points only, 2 lines only.
constexpr std::int32_t kPoints = 1;
constexpr std::int32_t kLines = 2;

// The chart's freezing indices: 600 to 2400 °C·days by 10, plus the design point.
constexpr int kChartFirstIndex = 600;
constexpr int kChartStep = 10;
// 180 steps of 10 span 600 to 2400, which is 181 grid values; one more column holds the design
// point that PlotCurves slips into the grid.
constexpr int kChartPoints = 1800 / kChartStep + 2;

// The message every user-choice handler hands to UserChanged, shown when applying the choice
// throws.
QString UserChoiceFailed() {
  return QStringLiteral("Le choix n'a pu être appliqué au calcul de la protection contre le gel.");
}

// A display box as the form designer left it: a single, right-aligned, disabled, its text
// hidden while disabled, read-only on the button-face colour.
controls::BoxDesign FormBox(const char* format, const char* toolTip) {
  controls::BoxDesign design;
  design.type = controls::ntSingle;
  design.format = format;
  design.locked = true;
  design.enabled = false;
  design.alignment = 1;
  design.toolTip = QString::fromLatin1(toolTip);
  return design;
}

// A label written as a subscript after a symbol: "H" then "R" gives HR.
QWidget* Symbol(QWidget* parent, QLabel* subscript) {
  // The holder owns both labels once built. The caller's label is reparented into it, so the
  // caller's pointer to that label stays valid and still reaches the shown subscript.
  auto* holder = new QWidget(parent);
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* h = new QLabel(QStringLiteral("H"), holder);
  QFont big = h->font();
  big.setBold(true);
  h->setFont(big);
  layout->addWidget(h, 0, Qt::AlignBottom);
  subscript->setParent(holder);
  QFont small = subscript->font();
  // The subscript is drawn at 80 % of its font size, so a 10-point font becomes 8 points.
  small.setPointSizeF(small.pointSizeF() * 0.8);
  subscript->setFont(small);
  layout->addWidget(subscript, 0, Qt::AlignBottom);
  return holder;
}

// Narrows an optional double to float; an empty value stays empty. The FR factor goes through here
// before TransitionDepth, which takes a float.
std::optional<float> Single(const std::optional<double>& value) {
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

// An empty factor becomes an invalid QVariant, so the box gets no number rather than 0.
QVariant BoxValue(const std::optional<double>& value) {
  return value ? QVariant(static_cast<float>(*value)) : QVariant();
}

}  // namespace

ctlGelVRXui::ctlGelVRXui(QWidget* parent) : GelVRXPanel(parent) {
  setObjectName(QStringLiteral("ctlGelVRXui"));
  BuildForm();
  LoadFormStrings(this);
  controls::InstallKeypadDecimalKey(this);
  // With no object yet, ShowResults disables the factor boxes, the condition boxes and the result
  // boxes.
  ShowResults(false);
}

ctlGelVRXui::~ctlGelVRXui() = default;

void ctlGelVRXui::BuildForm() {
  auto* panelLayout = new QVBoxLayout(this);
  panelLayout->setContentsMargins(0, 0, 0, 0);

  fraLayers = new QFrame(this);
  fraLayers->setObjectName(QStringLiteral("fraLayers"));
  fraLayers->setFrameShape(QFrame::StyledPanel);
  panelLayout->addWidget(fraLayers);

  // The freezing-index choice, kept hidden: the method always starts from IGn here.
  fraParameters = new QFrame(this);
  fraParameters->setObjectName(QStringLiteral("fraParameters"));
  auto* parameters = new QVBoxLayout(fraParameters);
  lblPrmGelVRX = controls::MakeLabel(fraParameters, QStringLiteral("lblPrmGelVRX_0"), "9100");
  parameters->addWidget(lblPrmGelVRX);
  for (int i = 0; i < 2; ++i) {
    auto* line = new QFrame(fraParameters);
    line->setObjectName(QStringLiteral("linPrmGelVRX_%1").arg(i));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    parameters->addWidget(line);
  }
  for (int i = 0; i < 2; ++i) {
    // Two option buttons, indices 0 and 1, which are passed as the object's OptIG value.
    optIG[static_cast<std::size_t>(i)] = new QRadioButton(QStringLiteral("%1").arg(9101 + i), fraParameters);
    QRadioButton* opt = optIG[static_cast<std::size_t>(i)];
    opt->setObjectName(QStringLiteral("optIG_%1").arg(i));
    opt->setProperty(kTagProperty, QString::number(9101 + i));
    parameters->addWidget(opt);
    // Only the button turned on writes the choice. A click also turns the other button off, and
    // without the `checked` test the object would receive both indices in turn.
    connect(opt, &QRadioButton::toggled, this, [this, i](bool checked) {
      if (updating_ || !checked || !object_) return;
      UserChanged(UserChoiceFailed(), [this, i] { object_->setOptIG(static_cast<std::int16_t>(i)); });
    });
  }
  parameters->addStretch(1);
  fraParameters->hide();
  panelLayout->addWidget(fraParameters);

  auto* grid = new QGridLayout(fraLayers);
  grid->setColumnStretch(0, 1);

  // The conditions of the method.
  const auto check = [this](const char* name, const char* tag, const char* toolTip) {
    auto* box = new QCheckBox(QString::fromLatin1(tag), fraLayers);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty(kTagProperty, QString::fromLatin1(tag));
    box->setToolTip(QString::fromLatin1(toolTip));
    // Every condition box starts disabled; ShowResults enables them once the object has a soil
    // factor (FS).
    box->setEnabled(false);
    return box;
  };
  chkILfaible = check("chkILfaible", "9105", "9106");
  chkHomogene = check("chkHomogene", "9110", "9111");
  chkFP = check("chkFP", "9115", "9116");
  // These two start checked, matching the method's default conditions until a calculation writes
  // the object's state into them.
  chkILfaible->setChecked(true);
  chkHomogene->setChecked(true);
  grid->addWidget(chkILfaible, 0, 0);
  grid->addWidget(chkHomogene, 1, 0);
  grid->addWidget(chkFP, 2, 0, 1, 4);

  // The two factors, read-only.
  lblFR = controls::MakeLabel(fraLayers, QStringLiteral("lblFR"), "9135", "9136");
  // FormBox makes these boxes locked and disabled, so the factors are shown but never typed.
  nmbFR = controls::MakeBox(fraLayers, QStringLiteral("nmbFR"), FormBox("0.00", "9136"));
  lblFS = controls::MakeLabel(fraLayers, QStringLiteral("lblFS"), "9140", "9141");
  nmbFS = controls::MakeBox(fraLayers, QStringLiteral("nmbFS"), FormBox("0.00", "9141"));
  lblFR->setBuddy(nmbFR);
  lblFS->setBuddy(nmbFS);
  grid->addWidget(lblFR, 0, 2, Qt::AlignRight);
  grid->addWidget(nmbFR, 0, 3);
  grid->addWidget(lblFS, 1, 2, Qt::AlignRight);
  grid->addWidget(nmbFS, 1, 3);

  // The results: required and actual total thickness.
  auto* results = new QGridLayout;
  lblTotalThickness = controls::MakeLabel(fraLayers, QStringLiteral("Label1"), "9155");
  results->addWidget(lblTotalThickness, 0, 0, 1, 5);
  lblHR[0] = controls::MakeLabel(fraLayers, QStringLiteral("lblHR_0"), "9145", "9146");
  lblHR[1] = controls::MakeLabel(fraLayers, QStringLiteral("lblHR_1"), "9147");
  lblHR[2] = controls::MakeLabel(fraLayers, QStringLiteral("lblHR_2"), "3305");
  nmbHR = controls::MakeBox(fraLayers, QStringLiteral("nmbHR"), FormBox("0", "9146"));
  lblHT[0] = controls::MakeLabel(fraLayers, QStringLiteral("lblHT_3"), "9150");
  lblHT[1] = controls::MakeLabel(fraLayers, QStringLiteral("lblHT_4"), "3305");
  lblHT[2] = controls::MakeLabel(fraLayers, QStringLiteral("lblHT_5"), "9151", "9152");
  nmbHT = controls::MakeBox(fraLayers, QStringLiteral("nmbHT"), FormBox("0", "9152"));
  results->addWidget(lblHR[0], 1, 0);
  // Symbol reparents the label into a holder, so the holder, not the label, is placed in the grid.
  results->addWidget(Symbol(fraLayers, lblHR[1]), 1, 1);
  results->addWidget(nmbHR, 1, 2);
  results->addWidget(lblHR[2], 1, 3);
  results->addWidget(lblHT[2], 2, 0);
  results->addWidget(Symbol(fraLayers, lblHT[0]), 2, 1);
  results->addWidget(nmbHT, 2, 2);
  results->addWidget(lblHT[1], 2, 3);
  results->setColumnStretch(4, 1);
  lblError = controls::MakeLabel(fraLayers, QStringLiteral("lblError"), "9160", "9161");
  // The error label is red and stays hidden until Calculate meets an algorithm error.
  QPalette errorColours = lblError->palette();
  errorColours.setColor(QPalette::WindowText, controls::OleColorToQColor(controls::kRed));
  lblError->setPalette(errorColours);
  lblError->hide();
  results->addWidget(lblError, 1, 4, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
  grid->addLayout(results, 3, 0, 1, 4);

  // Invisible: the base thickness and the favourable-condition factor.
  fraInvisibles = new QGroupBox(QStringLiteral("9120"), fraLayers);
  fraInvisibles->setObjectName(QStringLiteral("Frame1"));
  fraInvisibles->setProperty(kTagProperty, QStringLiteral("9120"));
  auto* invisible = new QGridLayout(fraInvisibles);
  lblHB[0] = controls::MakeLabel(fraInvisibles, QStringLiteral("lblHB_0"), "3300");
  lblHB[1] = controls::MakeLabel(fraInvisibles, QStringLiteral("lblHB_1"), "9126");
  lblHB[2] = controls::MakeLabel(fraInvisibles, QStringLiteral("lblHB_2"), "3305");
  nmbHB = controls::MakeBox(fraInvisibles, QStringLiteral("nmbHB"), FormBox("0", "9128"));
  lblFP = controls::MakeLabel(fraInvisibles, QStringLiteral("lblFP"), "9130", "9131");
  nmbFP = new NumBox(fraInvisibles);
  nmbFP->setObjectName(QStringLiteral("nmbFP"));
  // The starting value 0.85 equals the FP that ApplyActivation gives each new object. The limits
  // come from the FP rule, so the box refuses values the method's rule does not allow.
  nmbFP->LoadSettings({{QStringLiteral("NumericDataType"), 3},
                       {QStringLiteral("Value"), QVariant(0.85f)},
                       {QStringLiteral("Min"), QVariant(static_cast<float>(gelvrx::Rule("FP").min))},
                       {QStringLiteral("Max"), QVariant(static_cast<float>(gelvrx::Rule("FP").max))},
                       {QStringLiteral("UseMinMaxProperties"), true},
                       {QStringLiteral("ValueFormat"), QStringLiteral("0.00")},
                       {QStringLiteral("Enabled"), false},
                       {QStringLiteral("HideContentWhenDisabled"), true}});
  nmbFP->setToolTip(QStringLiteral("9131"));
  invisible->addWidget(lblHB[0], 0, 0);
  invisible->addWidget(lblHB[1], 0, 1);
  invisible->addWidget(nmbHB, 0, 2);
  invisible->addWidget(lblHB[2], 0, 3);
  invisible->addWidget(lblFP, 1, 0, 1, 2);
  invisible->addWidget(nmbFP, 1, 2);
  fraInvisibles->hide();
  grid->addWidget(fraInvisibles, 4, 0, 1, 4);

  // The chart, with the message area over it while the chart does not apply.
  chtGraph = new controls::Graph(fraLayers);
  chtGraph->setObjectName(QStringLiteral("chtGraph"));
  chtGraph->setBackColor(controls::kWhite);
  chtGraph->setDisplayLegend(true);
  chtGraph->setMinimumSize(320, 200);
  // Lets eventFilter see the chart's resizes, so it can redraw at the new size.
  chtGraph->installEventFilter(this);
  txtMessage = new QPlainTextEdit(fraLayers);
  txtMessage->setObjectName(QStringLiteral("Text1"));
  txtMessage->setReadOnly(true);
  txtMessage->setPlainText(QStringLiteral("Charte non-applicable\n"));
  txtMessage->hide();
  grid->addWidget(chtGraph, 5, 0, 1, 4);
  // The chart and the message share one grid cell. ShowMessageText raises the message over the
  // chart, and hiding the message shows the chart again.
  grid->addWidget(txtMessage, 5, 0, 1, 4);
  grid->setRowStretch(5, 1);

  connect(chkHomogene, &QCheckBox::toggled, this, [this](bool checked) {
    if (updating_ || !object_) return;
    UserChanged(UserChoiceFailed(), [this, checked] { object_->setSolHomogene(checked); });
  });
  // This handler ignores the clicked state and resets the box from the object. It does so before
  // the updating_ test, so even programmatic writes end up showing !HasILfort().
  connect(chkILfaible, &QCheckBox::toggled, this, [this] {
    if (!object_) return;
    // The box tells whether every layer has a liquidity index below 0.9: whatever the
    // user clicks, it shows the layers again.
    {
      // Without the blocker, this setChecked would fire the same toggled signal and re-enter this
      // handler.
      const QSignalBlocker quiet(chkILfaible);
      chkILfaible->setChecked(!object_->HasILfort());
    }
    if (updating_) return;
    // The box now holds !HasILfort(), so the object receives what the layers say, not what was
    // clicked.
    UserChanged(UserChoiceFailed(), [this] { object_->setILfaible(chkILfaible->isChecked()); });
  });
  connect(chkFP, &QCheckBox::toggled, this, [this](bool checked) {
    if (updating_ || !object_) return;
    UserChanged(UserChoiceFailed(), [this, checked] { object_->setchkFP(checked); });
  });
  connect(nmbFP, &NumBox::Change, this, [this] {
    if (updating_ || !object_) return;
    UserChanged(UserChoiceFailed(), [this] { object_->setFP(nmbFP->Value().toDouble()); });
  });

  setTabOrder(chkILfaible, chkHomogene);
  setTabOrder(chkHomogene, chkFP);
  setTabOrder(chkFP, nmbFR);
  setTabOrder(nmbFR, nmbFS);
  setTabOrder(nmbFS, nmbHR);
  setTabOrder(nmbHR, nmbHT);
  setTabOrder(nmbHT, txtMessage);

  // Applies the stored minimum height, kept in twips, as a pixel height.
  setMinHeight(minHeight_);
}

void ctlGelVRXui::setMinHeight(double twips) {
  minHeight_ = twips;
  // The conversion truncates to whole pixels.
  setMinimumHeight(static_cast<int>(twips / controls::kTwipsPerPixel));
}

bool ctlGelVRXui::eventFilter(QObject* watched, QEvent* event) {
  // The chart draws at its size when refreshed: a chart laid out anew draws again.
  if (watched == chtGraph && event->type() == QEvent::Resize && chtGraph->Enabled()) {
    ReportErrors(QStringLiteral("Le graphique n'a pu être redessiné."), [this] { chtGraph->Refresh(); });
  }
  return GelVRXPanel::eventFilter(watched, event);
}

// ---- Contract ------------------------------------------------------------------------------

bool ctlGelVRXui::IsDirty() { return activated_ && dirty_; }

void ctlGelVRXui::setActivated(bool New_ActivationState) {
  // Each activation builds a fresh object with default choices; each deactivation discards the
  // object and its results.
  activated_ = New_ActivationState;
  ApplyActivation();
}

void ctlGelVRXui::setFocused(bool New_FocusState) {
  focused_ = New_FocusState;
  // Gaining focus calculates at once, catching up on every change deferred while the panel was
  // unfocused.
  if (focused_) Calculate();
}

// Accepted for the contract, but the parameters frame stays hidden whatever is asked.
void ctlGelVRXui::ShowParameters(bool) {}

void ctlGelVRXui::setFR(std::optional<float> value) {
  if (!object_) return;
  // Widened to double; an empty value clears the object's FR.
  object_->setFR(value ? std::optional<double>(*value) : std::nullopt);
  CalculateWhenFocused();
}

void ctlGelVRXui::setIGN(std::optional<float> value) {
  if (!object_) return;
  // A climate record not read yet holds an index of 0: the project has no climate.
  if (value && !(*value > 0.0f)) value.reset();
  object_->setIGN(value ? std::optional<double>(*value) : std::nullopt);
  CalculateWhenFocused();
}

std::optional<double> ctlGelVRXui::FR() const { return object_ ? object_->FR() : std::nullopt; }

std::optional<double> ctlGelVRXui::IGN() const { return object_ ? object_->IGN() : std::nullopt; }

std::optional<float> ctlGelVRXui::Htransition() {
  // Calculates first, so a structure the method cannot judge gives no transition depth.
  if (!object_ || !Calculate()) return std::nullopt;
  // Scaled by 1000, as the chart's transition curve is: a depth of 1.2 gives 1200.
  return base::CSng(1000.0 * static_cast<double>(object_->HTransit()));
}

void ctlGelVRXui::CalculateWhenFocused() {
  if (focused_) Calculate();
}

// Everything runs inside ReportErrors. If the change throws, dirty_ is not set and no calculation
// follows.
void ctlGelVRXui::UserChanged(const QString& what, const std::function<void()>& change) {
  ReportErrors(what, [&] {
    change();
    dirty_ = true;
    CalculateWhenFocused();
  });
}

// ---- Activation ----------------------------------------------------------------------------

void ctlGelVRXui::ApplyActivation() {
  // Cleared so that the next algorithm error of the new object shows its message once.
  errorReported_ = false;
  if (activated_) {
    object_ = std::make_unique<Frimaz::GelVRX>();
    object_->setOptIG(0);
    object_->setFP(0.85);
    object_->setchkFP(false);
    // Row keys and left-out layers belong to the old object and are emptied with it.
    rows_.Clear();
    leftOut_ = {};
    {
      // The guard keeps these writes from reaching the handlers, which would mark the panel dirty
      // and write back to the object.
      FlagScope updating(updating_);
      optIG[object_->OptIG() != 0 ? 1 : 0]->setChecked(true);
      nmbFP->setValue(BoxValue(object_->FP()));
      chkFP->setChecked(object_->chkFP());
    }
    // The chart table is rebuilt for the new object; SetupChart also sets the series' styles.
    SetupChart();
  } else {
    object_.reset();
    ShowResults(false);
    dirty_ = false;
  }
}

// ---- Calculation ---------------------------------------------------------------------------

bool ctlGelVRXui::Calculate(bool tell) {
  // Without an activated object there is nothing to calculate, and nothing to show.
  if (!object_) return false;
  lblError->hide();

  const Frimaz::GelVRXCalcResults code = object_->Calculate();
  // Any outcome other than an error resets the flag, so a later error is reported to the user
  // again.
  if (code != Frimaz::gcrError) errorReported_ = false;

  // The boxes show the object's state; writing them is not a choice of the user.
  {
    // The object may change these conditions while calculating; the boxes show the result without
    // it counting as a user edit.
    FlagScope updating(updating_);
    chkILfaible->setChecked(object_->ILfaible());
    chkHomogene->setChecked(object_->SolHomogene());
  }

  // Each shortcoming is told twice: in the panel's message, and in a few words for the
  // thickness search, which names why this criterion could not judge a layer.
  const QString br = QStringLiteral("\r\n");
  // `missing` collects data still absent, and `notApplicable` collects conditions the method
  // refuses. whyNot_ gets one short cause for each entry in either list.
  QString missing;
  QString notApplicable;
  whyNot_.clear();
  chartApplies_ = true;
  const auto lacks = [&](QString& list, const char* message, const char* why) {
    list += br + QString::fromUtf8(message);
    whyNot_ << QString::fromUtf8(why);
  };
  if (!object_->FR())
    lacks(missing, "   -Type de route et classe de trafic. (Facteur FR)", "aucune classe de trafic (facteur FR)");
  if (!object_->FS()) lacks(missing, "   -Matériau, sol de support. (Facteur FS)", "aucun sol de support (facteur FS)");
  if (!object_->FP()) lacks(missing, "   -Conditions favorables. (Facteur FP)", "aucun facteur FP");
  if (!object_->IGN()) {
    lacks(missing, "   -Station météo. (Indice de gel normal)", "aucun climat (indice de gel normal)");
  } else {
    // The index judged is IGR when the option chooses it, else IGN. For example, an IGN of 2500
    // adds a not-applicable entry.
    const double ig = object_->OptIG() != 0 ? *object_->IGR() : *object_->IGN();
    if (ig < 600.0 || ig > 2400.0)
      lacks(notApplicable, "   -Requiert un indice de gel entre 600 et 2400°C·jours.",
            "indice de gel hors de 600 à 2400 °C·jours");
  }
  // No layer above the soil. The object's total is not read here: it is left as it was
  // whenever the object finds the method does not apply, and would then still be 0 for
  // a structure it never added up.
  if (object_->NbLayers() < 2)
    lacks(missing, "   -Structure de roulière. (Épaisseur totale actuelle)", "aucune couche sur le sol de support");
  // A frost-susceptible layer above the bottom layer puts the structure outside the method.
  if (object_->FSExistsOverSoil())
    lacks(notApplicable, "   -Seule la dernière couche peut constituer un sol gélif.",
          "sol gélif au-dessus du sol de support");
  // Refused whether the user unchecked the box or the layers themselves hold a liquidity index
  // above 0.9.
  if (!chkILfaible->isChecked() || object_->HasILfort())
    lacks(notApplicable, "   -Invalide en présence d'un sol avec IL>0,9.", "sol d'indice de liquidité supérieur à 0,9");
  if (HasExcludedLayer())
    lacks(notApplicable, "   -Invalide en présence d'une couche isolante ou non-autorisée.",
          "couche isolante ou non autorisée");

  // Only when both lists are empty does the object's result code decide what is shown.
  if (missing.isEmpty() && notApplicable.isEmpty()) {
    ShowMessageText(QString());
    switch (code) {
      case Frimaz::gcrError:
        // The fields and the chart keep what the last calculation showed.
        whyNot_ << AsCause(FailureText());
        lblError->show();
        // Saving and printing calculate for their own needs: the label tells, and the
        // message waits for the user's next calculation.
        if (!errorReported_ && tell) {
          errorReported_ = true;
          ShowMessage(FailureText(), MsgButtons::Ok, MsgIcon::Warning, QStringLiteral("GelVRX"));
        }
        return false;
      case Frimaz::gcrDataMissing:
        // Data the object still lacks: the chart is drawn, but the result boxes stay disabled.
        chtGraph->setEnabled(true);
        ShowResults(false);
        PlotCurves();
        return false;
      default:
        // A full result: the boxes are enabled, the values and colours are written, and the curves
        // are plotted.
        chtGraph->setEnabled(true);
        ShowResults(true);
        ShowParameterValues();
        PlotCurves();
        return true;
    }
  }

  // A chart that does not apply to the structure asks nothing of a layer's thickness;
  // one that lacks its data could not say what it asks.
  chartApplies_ = !missing.isEmpty() || notApplicable.isEmpty();
  chtGraph->setEnabled(false);
  QString message;
  if (!missing.isEmpty()) message = QStringLiteral("Données manquantes:") + missing;
  // When nothing is missing, the message opens with a line break before its heading.
  if (!notApplicable.isEmpty()) message += br + QStringLiteral("Charte non applicable:") + notApplicable;
  ShowMessageText(message);
  ShowParameterValues();
  ShowResults(false);
  PlotCurves();
  return false;
}

// Builds the text for an algorithm error from the object's fault. A fault on the total thickness
// names the row's layer, its material and its thickness. Any other fault names the required
// thickness or the transition depth, along with FR and IGN.
QString ctlGelVRXui::FailureText() const {
  const QString generic = QStringLiteral("Une erreur s'est produite dans l'algorithme de calcul de la méthode GelVRX.");
  const std::optional<base::CalcFault>& fault = object_->Fault();
  if (!fault) return generic;
  const QString error = FaultDescriptionText(*fault);
  const std::optional<int> row = rows_.Row(fault->layer);
  // The layer is named only when it maps to a panel row and the object still has it; otherwise the
  // general text is used.
  if (fault->quantity == "HTotale" && row && object_->LayerExists(fault->layer)) {
    // The total adds the layers from the top: the one it stopped at, and its thickness.
    const Frimaz::GelVRXLayer& layer = object_->Layer(fault->layer);
    return QStringLiteral("Le calcul de la protection contre le gel ne peut se faire : l'épaisseur totale de la "
                          "structure ne peut être calculée jusqu'à %1 (matériau « %2 », H = %3 mm) : %4.")
        .arg(RowLayer(static_cast<std::int16_t>(*row)), QString::fromStdString(layer.Material()),
             controls::ReasonSingle(layer.H()), error);
  }
  return QStringLiteral("Le calcul de la protection contre le gel ne peut se faire : %1 (FR = %2, IGN = %3) : %4.")
      .arg(fault->quantity == "HTransit" ? QStringLiteral("la profondeur de transition")
                                          : QStringLiteral("l'épaisseur requise"),
           object_->FR() ? controls::ReasonNumber(*object_->FR(), QString(), QLocale(), true) : QStringLiteral("vide"),
           object_->IGN() ? controls::ReasonNumber(*object_->IGN(), QString(), QLocale(), true) : QStringLiteral("vide"),
           error);
}

void ctlGelVRXui::ShowMessageText(const QString& text) {
  // An empty text only hides the area; message_ keeps the last message shown.
  if (text.isEmpty()) {
    txtMessage->hide();
    return;
  }
  message_ = text;
  QString shown = text;
  // The message lists use CRLF breaks; the plain-text box shows LF.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  txtMessage->setPlainText(shown);
  txtMessage->show();
  // Raised above the chart, which sits in the same grid cell.
  txtMessage->raise();
}

// ---- Display -------------------------------------------------------------------------------

void ctlGelVRXui::ShowResults(bool valid) {
  resultsValid_ = valid;
  if (!object_) {
    // Without an object, every factor box and condition box is disabled.
    for (QWidget* w : {static_cast<QWidget*>(nmbFR), static_cast<QWidget*>(nmbFS),
                       static_cast<QWidget*>(chkHomogene), static_cast<QWidget*>(chkILfaible),
                       static_cast<QWidget*>(chkFP)})
      w->setEnabled(false);
  } else {
    nmbFR->setEnabled(object_->FR().has_value());
    // The soil factor governs the FS box and all three conditions, since each condition concerns
    // the soil.
    const bool soil = object_->FS().has_value();
    nmbFS->setEnabled(soil);
    chkHomogene->setEnabled(soil);
    chkILfaible->setEnabled(soil);
    chkFP->setEnabled(soil);
  }
  nmbHB->setEnabled(valid);
  nmbHR->setEnabled(valid);
  nmbHT->setEnabled(valid);
  // The "Actuel" point takes the verdict colour. The transition curve is blue for a homogeneous
  // soil, red otherwise.
  if (valid && object_) {
    const std::int32_t actual = ApplyVerdictColours();
    chtGraph->SetSeriesOptions(3, actual, QStringLiteral("Actuel"), kPoints, 1);
    chtGraph->SetSeriesOptions(2, object_->SolHomogene() ? controls::kBlue : controls::kRed,
                               QStringLiteral("Transition P"), kLines, 1);
  } else {
    // Without valid results, the box colours of earlier verdicts are cleared and FS is locked
    // again.
    nmbHT->setBackColor(controls::kSysButtonFace);
    nmbFS->setBackColor(controls::kSysButtonFace);
    nmbFS->setLocked(true);
  }
}

// Colours the actual-thickness box and returns the colour for the chart's "Actuel" series. A
// structure thinner than required is red, whatever the transition depth. For example, 850 against
// 900 required is red. A thick-enough total of 1000 under a depth of 1200 is cyan, with a blue
// point. Otherwise the box takes the button face, with a black point.
std::int32_t ctlGelVRXui::ApplyVerdictColours() {
  // The depth is judged from IGN, even when the option selects IGR; a missing FR counts as 0.
  const float P = modGelVRX::TransitionDepth(modGelVRX::WholeIndex(object_->IGN()),
                                             Single(object_->FR()).value_or(0.0f), 0);
  const float depth = base::CSng(1000.0 * static_cast<double>(P));
  const float actual = object_->HTotale();
  if (actual < object_->HRequise()) {
    nmbHT->setBackColor(controls::kRed);
    nmbHT->setForeColor(controls::kWhite);
    return controls::kRed;
  }
  nmbHT->setForeColor(controls::kBlack);
  if (depth > actual) {
    // Thick enough, but the frost reaches below the structure: transitions may be needed.
    nmbHT->setBackColor(controls::kCyan);
    return controls::kBlue;
  }
  nmbHT->setBackColor(controls::kSysButtonFace);
  return controls::kBlack;
}

void ctlGelVRXui::ShowParameterValues() {
  // Box writes here mirror the object, so the guard keeps them from being taken as the user's
  // choices.
  FlagScope updating(updating_);
  nmbFR->setValue(BoxValue(object_->FR()));
  nmbFS->setValue(BoxValue(object_->FS()));
  nmbFP->setValue(BoxValue(object_->FP()));
  chkHomogene->setChecked(object_->SolHomogene());
  chkILfaible->setChecked(object_->ILfaible());
  chkFP->setChecked(object_->chkFP());
  nmbHB->setValue(QVariant(object_->HBase()));
  nmbHR->setValue(QVariant(object_->HRequise()));
  nmbHT->setValue(QVariant(object_->HTotale()));
  ApplyVerdictColours();
  optIG[object_->OptIG() != 0 ? 1 : 0]->setChecked(true);
}

// ---- Chart ---------------------------------------------------------------------------------

void ctlGelVRXui::SetupChart() {
  // Five rows per column: the index, the base curve, the partial required curve, the transition
  // depth, and the design point.
  chartData_ = controls::GraphTable(5, kChartPoints);
  // Drawn once, below, with the series' options.
  PlotCurves(false);
  if (!chtGraph->Enabled()) return;
  chtGraph->setBackColor(controls::kWhite);
  chtGraph->SetSeriesOptions(0, controls::kSysGrayText, QStringLiteral("Courbe de base"), kLines, 1);
  chtGraph->SetSeriesOptions(1, controls::kRed, QStringLiteral("Partiel requis"), kLines, 1);
  chtGraph->SetSeriesOptions(3, controls::kBlack, QStringLiteral("Actuel"), kPoints, 1);
  chtGraph->SetSeriesOptions(2, controls::kBlue, QStringLiteral("Transition P"), kLines, 1);
  chtGraph->setPlotPointsSize(80);
  chtGraph->setTitle(QStringLiteral("Protection partielle et transitions"));
  chtGraph->setAxis1Title(QStringLiteral("Épaisseur (mm)"));
  chtGraph->setHorizontalAxisTitle(QStringLiteral("Indice de gel normal (°C x jour)"));
  chtGraph->Refresh();
}

void ctlGelVRXui::PlotCurves(bool draw) {
  // An empty table, as before SetupChart makes one, has nothing to fill.
  if (!object_ || chartData_.UpperColumn() < 0) return;
  const std::optional<double> fr = object_->FR();
  const float frSingle = Single(fr).value_or(0.0f);
  const bool homogeneous = object_->SolHomogene();
  const std::int16_t optIG = object_->OptIG();
  const std::optional<double> ign = object_->IGN();
  const std::optional<double> igr = object_->IGR();
  // FP weighs in only when its condition is checked; otherwise the factor is 1.
  const double fp = object_->chkFP() ? object_->FP().value_or(0.0) : 1.0;
  // A missing FR or FS makes the product 0, which flattens the partial curve to zero.
  const double factors = fr.value_or(0.0) * object_->FS().value_or(0.0) * fp;

  // `k` becomes 1 after the design point is inserted, shifting the rest of the grid one column
  // later.
  int k = 0;
  for (int i = 0; i <= chartData_.UpperColumn(); ++i) {
    // Column i holds 600 + 10·(i−k): column 0 is 600, column 20 is 800.
    chartData_.set(0, i, static_cast<double>(kChartFirstIndex + kChartStep * (i - k)));
    chartData_.set(4, i, std::nullopt);
    // The design point takes the place of the first grid value above it; the grid goes
    // on one step later.
    if (k == 0 && resultsValid_) {
      const double x = *chartData_.at(0, i);
      const std::optional<double>& design = optIG == 0 ? ign : igr;
      if (design && x > *design) {
        chartData_.set(0, i, *design);
        chartData_.set(4, i, static_cast<double>(object_->HTotale()));
        k = 1;
      }
    }
    const double x = *chartData_.at(0, i);
    // The base and partial curves exist only for a homogeneous soil with valid results; otherwise
    // those rows are emptied.
    if (homogeneous && resultsValid_) {
      const double base = modGelVRX::BaseThickness(static_cast<float>(x));
      chartData_.set(1, i, base);
      chartData_.set(2, i, base * factors);
    } else {
      chartData_.set(1, i, std::nullopt);
      chartData_.set(2, i, std::nullopt);
    }
    // The transition depth is computed at every x, scaled by 1000 like the verdict's depth.
    const float P = modGelVRX::TransitionDepth(modGelVRX::WholeIndex(x), frSingle, 0);
    chartData_.set(3, i, static_cast<double>(base::CSng(1000.0 * static_cast<double>(P))));
  }

  // A disabled chart keeps its filled table but registers and draws nothing.
  if (!chtGraph->Enabled()) return;
  chtGraph->RegisterData(chartData_);
  // Fixed scales: 600 to 1400 vertically, and 600 to 2400 horizontally with ticks every 300.
  chtGraph->setLowScaleAxis1(600);
  chtGraph->setHighScaleAxis1(1400);
  chtGraph->setLowScaleHAxis(600);
  chtGraph->setHighScaleHAxis(2400);
  chtGraph->setHorizontalTickInterval(300);
  const double last = chartData_.at(3, chartData_.UpperColumn()).value_or(0.0);
  const double highest = std::max(static_cast<double>(object_->HTotale()), last);
  // About nine ticks over the larger of the actual total and the last transition depth, in
  // multiples of 150, rounded half to even. 1350 gives 1350/9/150 = 1, so the interval is 150.
  // 2025 gives 1.5, which rounds to 2, so 300; 3375 gives 2.5, which also rounds to 2, so 300.
  chtGraph->setVerticalTickIntervalAxis1(150.0 * base::RoundHalfEven(highest / 9.0 / 150.0));
  // SetupChart passes false, so it draws only once the series are styled.
  if (draw) chtGraph->Refresh();
}
