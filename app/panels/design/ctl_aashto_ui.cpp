/*
 * Builds and runs the AASHTO panel: a grid of per-layer modulus factors and results, a parameter
 * frame that lies over it, and the Flexura::AASHTO design the panel owns between activation and
 * deactivation. Values reach the design in three ways: the project editor pushes objectives,
 * traffic, temperature and layer values through setters that put the previous values back on a
 * refusal; the user's edits of the boxes go through RunEdit; and XMLLoad fills the design from the
 * file's section. Each of these leads to Calculate, either at once or when the panel next gains
 * the focus, and Calculate enables and fills the boxes from the design. rows_ maps panel rows to
 * the design's layer keys, and updating_ is set while code writes boxes so the change handlers
 * ignore those writes. dirty_ marks edits since the last save; psii_, psif_ and speed_ keep
 * accepted values the design does not hold in that form.
 */
#include "panels/design/ctl_aashto_ui.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "base/error.h"
#include "base/rounding.h"
#include "controls/control_support.h"
#include "controls/display_format.h"
#include "controls/keypad_decimal.h"
#include "controls/ole_color.h"
#include "controls/panel_kit.h"
#include "controls/tagged_number.h"
#include "controls/twips.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/widgets/handler_tools.h"
#include "core/widgets/strings.h"
#include "flexura/w18_search.h"
#include "panels/design/aashto_report.h"
#include "panels/design/aashto_rules.h"
#include "panels/design/aashto_section.h"
#include "panels/design/aashto_texts.h"

namespace {

// Title of the message boxes this panel shows.
const QString kTitle = QStringLiteral("AASHTO");

// The panel never gets lower than this (twips).
constexpr double kMinHeightTwips = 4035;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The panel's word for a calculation that failed without a formula to name (a stress
// analysis that does not settle).
constexpr const char* kAlgorithmFailure = "Une erreur s'est produite dans l'algorithme de calcul de la méthode AASHTO.";

std::optional<double> Widen(std::optional<float> v) {
  // An unset single stays unset instead of becoming 0, so its box shows empty.
  if (!v) return std::nullopt;
  return static_cast<double>(*v);
}

// The number a box holds; an empty box counts as 0.
double BoxNumber(const NumBox* box) { return controls::NumberOf(box->Value()).value_or(0.0); }

// A box as the form designer left it: right-aligned, disabled and empty until a design
// is shown; the display boxes are read-only.
controls::BoxDesign FormBox(int type, const char* format, bool readOnly) {
  controls::BoxDesign design;
  design.type = type;
  design.format = format;
  design.locked = readOnly;
  design.enabled = false;
  design.alignment = 1;
  design.minimumWidth = 64;
  return design;
}

// The box's limits: its value's rule, shown `factor` times the value.
void Limit(NumBox* box, const controls::ValueRule& rule, double factor = 1.0) {
  // Min and Max are converted to the box's own numeric type. nmbR passes a factor of 100 because
  // its rule holds a fraction while the box shows percent.
  const int type = box->NumericDataType();
  box->setProperty("UseMinMaxProperties", true);
  box->setProperty("Min", controls::ToNumericType(rule.min * factor, type));
  box->setProperty("Max", controls::ToNumericType(rule.max * factor, type));
}

}  // namespace

// ---- Construction --------------------------------------------------------------------------------

ctlAASHTOui::ctlAASHTOui(QWidget* parent) : AASHTOPanel(parent) {
  setObjectName(QStringLiteral("ctlAASHTOui"));
  rows_.Clear();
  BuildForm();
  // Runs after BuildForm, once every labelled widget exists.
  LoadFormStrings(this);
  // The loss of serviceability is written with the Greek capital delta; the caption
  // holds the letter that stands for it in symbol fonts.
  if (lblDPSI[0]->text() == QStringLiteral("D")) lblDPSI[0]->setText(QString(QChar(0x0394)));
  controls::InstallKeypadDecimalKey(this);
  // ApplyToggleLook reads whether fraParameters is visible, so it needs the frame built and
  // hidden; the button starts in its hidden-frame look.
  ApplyToggleLook();
}

ctlAASHTOui::~ctlAASHTOui() = default;

void ctlAASHTOui::BuildForm() {
  // The twip minimum is converted to pixels with the controls' fixed ratio.
  setMinimumHeight(static_cast<int>(kMinHeightTwips / controls::kTwipsPerPixel));

  cmdToggleParameters = new QPushButton(this);
  cmdToggleParameters->setObjectName(QStringLiteral("Command1"));
  cmdToggleParameters->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  cmdToggleParameters->setFixedSize(26, 24);
  cmdToggleParameters->setAutoFillBackground(true);
  connect(cmdToggleParameters, &QPushButton::clicked, this, [this] { OnToggleParameters(); });

  lblError = controls::MakeLabel(this, QStringLiteral("lblError"), "8855", "8860");
  QPalette errorPalette = lblError->palette();
  errorPalette.setColor(QPalette::WindowText, QColor(Qt::red));
  lblError->setPalette(errorPalette);
  QFont bold = lblError->font();
  bold.setBold(true);
  lblError->setFont(bold);
  // Hidden until Calculate gets acrError; any other result hides it again.
  lblError->hide();

  fraLayers = BuildLayerFrame();
  fraParameters = BuildParameterFrame();
  // The layer grid is what shows first.
  fraParameters->hide();

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(cmdToggleParameters);
  top->addSpacing(8);
  top->addWidget(lblError);
  top->addStretch(1);

  // The parameter frame lies over the layer frame when shown.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->addLayout(top, 0, 0);
  grid->addWidget(fraLayers, 1, 0);
  // Both frames share cell (1, 0). The parameter frame fills its own background, so when raised it
  // hides the grid beneath.
  grid->addWidget(fraParameters, 1, 0);
  grid->setRowStretch(1, 1);

  // Parameters first, then the factors from the top layer down.
  QWidget* order[] = {nmbPSIi, nmbPSIf, nmbSo, nmbR, nmbVitesse, chkMEE};
  // Chains the focus through PSIi, PSIf, So, R, Vitesse and MEE; the read-only DPSI and Zr boxes
  // are left out.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  // The factor boxes chain from row 1 to kRows, top layer down.
  for (int r = 2; r <= kRows; ++r) setTabOrder(udnFMR[r - 1], udnFMR[r]);
}

QFrame* ctlAASHTOui::BuildLayerFrame() {
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("fraLayers"));
  frame->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(frame);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);

  // Each header column stacks its labels, centred; the stretch pushes them to the top.
  const auto header = [&](int column, std::initializer_list<QWidget*> lines) {
    auto* box = new QVBoxLayout;
    box->setSpacing(0);
    for (QWidget* w : lines) box->addWidget(w, 0, Qt::AlignHCenter);
    box->addStretch(1);
    grid->addLayout(box, 0, column);
  };
  lblFC = controls::MakeLabel(frame, QStringLiteral("lblFC"), "8100", "8101");
  lblMR[0] = controls::MakeLabel(frame, QStringLiteral("lblMR0"), "8200", "8201");
  lblMR[2] = controls::MakeLabel(frame, QStringLiteral("lblMR2"), "8205", "8201");
  lblA[0] = controls::MakeLabel(frame, QStringLiteral("lblA0"), "8300", "8301");
  lblA[1] = controls::MakeLabel(frame, QStringLiteral("lblA1"), "8305", "8301");
  // The unit carries its exponent itself ("(po⁻¹)"): the separate exponent label, laid
  // over blanks of the caption, left stray gaps in every font but one; it stays hidden.
  lblA[2] = controls::MakeLabel(lblA[1], QStringLiteral("lblA2"), "8310", "8301");
  lblA[2]->hide();
  lblM = controls::MakeLabel(frame, QStringLiteral("lblM"), "8400", "8401");
  lblSN = controls::MakeLabel(frame, QStringLiteral("lblSN"), "8500", "8501");
  lblW18[0] = controls::MakeLabel(frame, QStringLiteral("lblW18_0"), "8600", "8601");
  lblW18[1] = controls::MakeLabel(frame, QStringLiteral("lblW18_1"), "8605", "8601");
  header(0, {lblFC});
  header(1, {lblMR[0], lblMR[2]});
  header(2, {lblA[0], lblA[1]});
  header(3, {lblM});
  header(4, {lblSN});
  header(5, {lblW18[0], lblW18[1]});

  // Panel rows run from 1 to kRows and sit on the grid row of the same number, below header row 0.
  for (int r = 1; r <= kRows; ++r) {
    auto* fmr = new UpDownNumBox(frame);
    fmr->setObjectName(QStringLiteral("udnFMR%1").arg(r));
    // The factor box starts with Rule("FMR")'s limits. XMLLoad later reads Min and Max back from
    // this box as the layer's FactorLimits, so limits set on the box are also those a file's
    // factor is brought to.
    fmr->LoadSettings({{QStringLiteral("NumericDataType"), controls::ntSingle},
                       {QStringLiteral("ValueFormat"), QStringLiteral("0.00")},
                       {QStringLiteral("Alignment"), 1},
                       {QStringLiteral("LowIncrement"), QVariant::fromValue<float>(0.01f)},
                       {QStringLiteral("MediumIncrement"), QVariant::fromValue<float>(0.05f)},
                       {QStringLiteral("HighIncrement"), QVariant::fromValue<float>(0.25f)},
                       {QStringLiteral("UseMinMaxProperties"), true},
                       {QStringLiteral("Min"), QVariant::fromValue<float>(static_cast<float>(aashto::Rule("FMR").min))},
                       {QStringLiteral("Max"), QVariant::fromValue<float>(static_cast<float>(aashto::Rule("FMR").max))},
                       {QStringLiteral("HideContentWhenDisabled"), true},
                       {QStringLiteral("Enabled"), false},
                       {QStringLiteral("SpinnerVisible"), false}});
    fmr->setMinimumWidth(64);
    udnFMR[r] = fmr;
    // The other five cells only show the design's values, so they are read-only.
    nmbMR[r] = controls::MakeBox(frame, QStringLiteral("nmbMR%1").arg(r), FormBox(controls::ntDouble, "0", true));
    nmba[r] = controls::MakeBox(frame, QStringLiteral("nmba%1").arg(r), FormBox(controls::ntDouble, "0.0#", true));
    nmbm[r] = controls::MakeBox(frame, QStringLiteral("nmbm%1").arg(r), FormBox(controls::ntDouble, "0.0#", true));
    nmbSN[r] = controls::MakeBox(frame, QStringLiteral("nmbSN%1").arg(r), FormBox(controls::ntDouble, "0.0#", true));
    nmbW18[r] = controls::MakeBox(frame, QStringLiteral("nmbW18%1").arg(r), FormBox(controls::ntDouble, "0.0##", true));
    QWidget* cells[] = {udnFMR[r], nmbMR[r], nmba[r], nmbm[r], nmbSN[r], nmbW18[r]};
    // The six cells follow the header order: FMR, MR, a, m, SN, W18.
    for (int c = 0; c < 6; ++c) grid->addWidget(cells[c], r, c);
    ConnectRow(r);
  }

  lblClayResistance = new QLabel(frame);
  lblClayResistance->setObjectName(QStringLiteral("lblClayResistance"));
  lblClayResistance->setToolTip(Text("Résistance au cisaillement approximative (scissomètre de chantier)"));
  lblClayResistance->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  lblClayResistance->setMinimumWidth(190);
  lblClayResistance->hide();
  // The note spans the last four rows, kRows − 3 to kRows, in column 6, bottom-aligned beside the
  // lowest layers.
  grid->addWidget(lblClayResistance, kRows - 3, 6, 4, 1, Qt::AlignLeft | Qt::AlignBottom);
  grid->setColumnStretch(6, 1);
  grid->setRowStretch(kRows + 1, 1);
  return frame;
}

QFrame* ctlAASHTOui::BuildParameterFrame() {
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("fraParameters"));
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setAutoFillBackground(true);
  auto* grid = new QGridLayout(frame);
  grid->setHorizontalSpacing(6);

  nmbPSIi = controls::MakeBox(frame, QStringLiteral("nmbPSIi"), FormBox(controls::ntSingle, "0.0##", false));
  Limit(nmbPSIi, aashto::Rule("PSIi"));
  nmbPSIf = controls::MakeBox(frame, QStringLiteral("nmbPSIf"), FormBox(controls::ntSingle, "0.0##", false));
  Limit(nmbPSIf, aashto::Rule("PSIf"));
  // DPSI is derived as PSIi − PSIf, so its box is read-only.
  nmbDPSI = controls::MakeBox(frame, QStringLiteral("nmbDPSI"), FormBox(controls::ntSingle, "0.0##", true));
  nmbR = controls::MakeBox(frame, QStringLiteral("nmbR"), FormBox(controls::ntSingle, "0.0", false));
  // The box shows the reliability in percent.
  Limit(nmbR, aashto::Rule("R"), 100.0);
  // Shows 50 % until ShowParameterValues writes the design's reliability.
  nmbR->setProperty("Value", QVariant::fromValue<float>(50.0f));
  // Zr only shows the design's ZR.
  nmbZr = controls::MakeBox(frame, QStringLiteral("nmbZr"), FormBox(controls::ntDouble, "0.0##", true));
  nmbSo = controls::MakeBox(frame, QStringLiteral("nmbSo"), FormBox(controls::ntSingle, "0.00", false));
  Limit(nmbSo, aashto::Rule("So"));
  nmbVitesse = controls::MakeBox(frame, QStringLiteral("nmbVitesse"), FormBox(controls::ntInteger, "0", false));
  Limit(nmbVitesse, aashto::Rule("Vitesse"));
  // Shows 70 until ShowParameterValues writes the accepted speed.
  nmbVitesse->setProperty("Value", QVariant::fromValue<short>(70));

  lblPrmAASHTO[0] = controls::MakeLabel(frame, QStringLiteral("lblPrmAASHTO0"), "8700");
  lblPrmAASHTO[1] = controls::MakeLabel(frame, QStringLiteral("lblPrmAASHTO1"), "8705");
  for (QLabel* l : lblPrmAASHTO) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  lblPSIi = controls::MakeLabel(frame, QStringLiteral("lblPSIi"), "8710", "8711");
  lblPSIf = controls::MakeLabel(frame, QStringLiteral("lblPSIf"), "8720", "8721");
  lblDPSI[0] = controls::MakeLabel(frame, QStringLiteral("lblDPSI0"), "8730", "8731");
  lblDPSI[1] = controls::MakeLabel(frame, QStringLiteral("lblDPSI1"), "8735", "8731");
  lblSo = controls::MakeLabel(frame, QStringLiteral("lblSo"), "8740", "8741");
  lblR = controls::MakeLabel(frame, QStringLiteral("lblR"), "8750", "8751");
  lblZr = new QLabel(QStringLiteral("Zr"), frame);
  lblZr->setObjectName(QStringLiteral("lblZr"));
  lblVitesse = new QLabel(QStringLiteral("Vitesse (km/h)"), frame);
  lblVitesse->setObjectName(QStringLiteral("lblVitesse"));

  auto* dpsiCaption = new QHBoxLayout;
  dpsiCaption->setSpacing(0);
  dpsiCaption->addWidget(lblDPSI[0]);
  dpsiCaption->addWidget(lblDPSI[1]);
  dpsiCaption->addStretch(1);

  grid->addWidget(lblPrmAASHTO[0], 0, 0, 1, 2);
  grid->addWidget(lblPSIi, 1, 0);
  grid->addWidget(nmbPSIi, 1, 1);
  grid->addWidget(lblPSIf, 2, 0);
  grid->addWidget(nmbPSIf, 2, 1);
  grid->addLayout(dpsiCaption, 3, 0);
  grid->addWidget(nmbDPSI, 3, 1);
  grid->setColumnMinimumWidth(2, 24);
  grid->addWidget(lblPrmAASHTO[1], 0, 3, 1, 2);
  grid->addWidget(lblSo, 1, 3);
  grid->addWidget(nmbSo, 1, 4);
  grid->addWidget(lblR, 2, 3);
  grid->addWidget(nmbR, 2, 4);
  grid->addWidget(lblZr, 3, 3);
  grid->addWidget(nmbZr, 3, 4);
  grid->setRowMinimumHeight(4, 10);
  grid->addWidget(lblVitesse, 5, 0);
  grid->addWidget(nmbVitesse, 5, 1);

  fraMEE = new QFrame(frame);
  fraMEE->setObjectName(QStringLiteral("fraMEE"));
  fraMEE->setFrameShape(QFrame::StyledPanel);
  chkMEE = new QCheckBox(Text("Utiliser la Méthode des Épaisseurs Équivalentes"), fraMEE);
  chkMEE->setObjectName(QStringLiteral("chkMEE"));
  auto* mee = new QHBoxLayout(fraMEE);
  mee->addWidget(chkMEE);
  grid->addWidget(fraMEE, 6, 0, 1, 5);
  grid->setColumnStretch(5, 1);
  grid->setRowStretch(7, 1);

  // Each handler returns at once while updating_ is set, so the code's own writes to these boxes
  // do not reach the design.
  connect(nmbPSIi, &NumBox::Change, this, [this] { OnServiceabilityChange(nmbPSIi); });
  connect(nmbPSIf, &NumBox::Change, this, [this] { OnServiceabilityChange(nmbPSIf); });
  connect(nmbR, &NumBox::Change, this, [this] { OnReliabilityChange(); });
  connect(nmbSo, &NumBox::Change, this, [this] { OnDeviationChange(); });
  connect(nmbVitesse, &NumBox::Change, this, [this] { OnSpeedChange(); });
  // The box is connected through clicked, not toggled, so setChecked from code does not call
  // OnMEEClick.
  connect(chkMEE, &QCheckBox::clicked, this, [this] { OnMEEClick(); });
  return frame;
}

void ctlAASHTOui::ConnectRow(int row) {
  UpDownNumBox* fmr = udnFMR[row];
  // `row` is captured by value, so each factor box reaches its own layer.
  connect(fmr, &NumBox::Change, this, [this, row] { OnFMRChange(row); });
  // The spinner shows only while its box has the focus.
  connect(fmr, &NumBox::GotFocus, this, [fmr] { fmr->setSpinnerVisible(true); });
  connect(fmr, &NumBox::LostFocus, this, [fmr] { fmr->setSpinnerVisible(false); });
  // A double-click passes the name of the cell's quantity to OnMetaDataDblClick.
  connect(nmba[row], &NumBox::DblClick, this, [this] { OnMetaDataDblClick("N_a"); });
  connect(nmbm[row], &NumBox::DblClick, this, [this] { OnMetaDataDblClick("N_m"); });
  connect(nmbMR[row], &NumBox::DblClick, this, [this] { OnMetaDataDblClick("N_MR"); });
  connect(fmr, &NumBox::DblClick, this, [this] { OnMetaDataDblClick("N_FMR"); });
  for (NumBox* box : std::initializer_list<NumBox*>{nmba[row], nmbm[row], nmbMR[row], fmr})
    controls::SetDoubleClickHint(box, controls::MaterialParametersHint());
}

// ---- Contract members ----------------------------------------------------------------------------

bool ctlAASHTOui::IsDirty() { return activated_ && dirty_; }

void ctlAASHTOui::setActivated(bool New_ActivationState) {
  activated_ = New_ActivationState;
  // A new activation or deactivation lets the next failure be told again.
  failureTold_ = false;
  lblError->hide();
  // A new object starts without layers: no row shows results from before.
  for (int r = 1; r <= kRows; ++r) EnableRow(r, false);
  // The rows were disabled directly above, so the flag is cleared too; otherwise the next
  // EnableResults(true), which returns when the flag already matches, would leave them disabled.
  resultsEnabled_ = false;
  UpdateSoilNoteVisibility();
  if (New_ActivationState) {
    // Every activation gets a fresh design, and rows_ starts empty.
    aashto_ = std::make_unique<Flexura::AASHTO>();
    rows_.Clear();
    // The MEE box is cleared under the guard, so the design and the box both start without MEE.
    FlagScope guard(updating_);
    aashto_->setUseMEE(false);
    chkMEE->setChecked(false);
  } else {
    // The design is dropped here. WhyNotCalculable, FailureText, ShowParameterValues and
    // ShowResults dereference aashto_ without a check, so their callers check it first.
    aashto_.reset();
    EnableParameters(false);
    // Cleared so a later activation starts without pending edits.
    dirty_ = false;
  }
}

void ctlAASHTOui::setFocused(bool New_FocusState) {
  focused_ = New_FocusState;
  // Values pushed while the panel lacked the focus were not calculated (see CalculateWhenFocused);
  // gaining the focus catches up.
  if (focused_) Calculate();
}

void ctlAASHTOui::ShowParameters(bool New_ShowParameters) {
  // The grid stays visible underneath; only the parameter frame comes and goes.
  fraLayers->setVisible(true);
  if (New_ShowParameters) {
    fraParameters->raise();
    fraParameters->show();
  } else {
    fraParameters->hide();
  }
  ApplyToggleLook();
}

std::optional<QDomDocument> ctlAASHTOui::XMLSave() {
  if (!aashto_) return std::nullopt;
  // Passing false makes a failure show on the label but open no message during saving; calculated_
  // now reflects the current inputs.
  Calculate(false);
  // Without results of its own, the design still holds those of earlier inputs: the file
  // takes none, as the project opened again would have none.
  QDomDocument doc = aashto::SaveSection(*aashto_, psii_, psif_, calculated_);
  // IsDirty stays false until the next edit or note.
  dirty_ = false;
  return doc;
}

bool ctlAASHTOui::XMLLoad(const QDomDocument& Doc, const QString& Version) {
  // Only a section of the current file version is read. Another version, or no design, returns
  // false without any message.
  if (Version.compare(QString::fromLatin1(kProjectFileVersion), Qt::CaseInsensitive) != 0) return false;
  if (!aashto_) return false;
  // Each layer's modulus factor keeps the limits its box took from the material.
  std::vector<aashto::FactorLimits> factors;
  // One entry per layer key, from 1 in key order, as LoadSection indexes `fmr`.
  for (std::int16_t k = 1; k <= aashto_->NbLayers(); ++k) {
    const std::optional<int> row = rows_.Row(k);
    // Starts from the box's rule; a layer shown in a row takes its box's current limits, each
    // falling back to the rule when the box holds no number.
    aashto::FactorLimits limits{aashto::Rule("FMR").min, aashto::Rule("FMR").max};
    if (row) {
      limits.min = controls::NumberOf(udnFMR[*row]->Min()).value_or(limits.min);
      limits.max = controls::NumberOf(udnFMR[*row]->Max()).value_or(limits.max);
    }
    factors.push_back(limits);
  }
  // The structure's layers, their materials left out included, with the codes their rows
  // give now: a file saved after a code changed holds the layers of the codes of then.
  std::function<std::vector<aashto::CodedLayer>()> structure;
  // Without a host the function stays empty. LoadSection calls it only when the section's layers
  // do not match the design's.
  if (ModuleHost* host = Host())
    structure = [host] {
      std::vector<aashto::CodedLayer> layers;
      for (const StructureLayer& layer : host->StructureLayers()) {
        const core::RowSet& rs = layer.material;
        const QVariant code = rs.Value(0, QStringLiteral("AASHTO1993"));
        bool ok = false;
        // An empty code counts as 0, and so does a code that is not a number (ok stays false); 0
        // is the code of a material the method leaves out.
        const double c = HasNoValue(code) ? 0.0 : code.toDouble(&ok);
        // The editor's log of the row's edits: "Ka, Kb, AASHTO1993".
        bool edited = false;
        // Each comma-separated name is trimmed and compared without case: "Ka, Kb, AASHTO1993"
        // sets edited on its third item.
        if (rs.FieldExists(QStringLiteral("Editions")))
          for (const QString& column : rs.Value(0, QStringLiteral("Editions")).toString().split(QLatin1Char(',')))
            edited = edited || column.trimmed().compare(QLatin1String("AASHTO1993"), Qt::CaseInsensitive) == 0;
        layers.push_back(aashto::CodedLayer{layer.row, rs.Value(0, QStringLiteral("Cle")).toString(),
                                            rs.Value(0, QStringLiteral("Materiau")).toString(),
                                            ok ? static_cast<int>(base::CLng(c)) : 0, edited});
      }
      return layers;
    };
  QString failure;
  QStringList notes;
  if (!aashto::LoadSection(Doc, *aashto_, psii_, psif_, &failure, factors, &notes, structure,
                           FiledMaterialValues())) {
    // LoadSection has left the design and indices as they were, so the refusal is only reported
    // and the load fails.
    ShowMessage(Text("La section AASHTO du projet n'a pu être lue.\n\n") + failure, MsgButtons::Ok, MsgIcon::Warning,
                kTitle);
    return false;
  }
  // Notes mean the load changed values (factors brought within limits, layers remapped after a
  // code change), so the project is marked dirty.
  if (!notes.isEmpty()) {
    // The project now differs from its file: closing it asks about it.
    ShowMessage(Text("Dans la section AASHTO du projet :\n\n") + notes.join(QLatin1Char('\n')), MsgButtons::Ok,
                MsgIcon::Information, kTitle);
    dirty_ = true;
  }
  // One speed: the box shows what the file gave the design.
  speed_ = aashto_->Vitesse() ? std::optional<std::int16_t>(base::CInt(*aashto_->Vitesse())) : std::nullopt;
  if (psii_ && psif_) {
    // Recomputed in single precision from the loaded indices: 4.2 − 2.5 ≈ 1.7.
    const float dpsi = *psii_ - *psif_;
    try {
      // A refusal from setDPSI arrives as a base::Error and is reported as PSIi not above PSIf.
      aashto_->setDPSI(static_cast<double>(dpsi));
    } catch (const base::Error& e) {
      ShowMessage(Text("La section AASHTO du projet n'a pu être lue : PSIi doit être plus grand que PSIf.\n\n") +
                      ErrorDescriptionText(e),
                  MsgButtons::Ok, MsgIcon::Warning, kTitle);
      return false;
    }
  }
  Calculate();
  return true;
}

void ctlAASHTOui::DBPrint(const core::Connection& Conn) {
  QString whyNot;
  if (aashto_) {
    Calculate(false);
    // A section without results says why, in the panel's words: the calculation's fault,
    // or what the design lacks.
    const QStringList lacks = calculated_ || failed_ ? QStringList() : WhyNotCalculable();
    if (failed_)
      whyNot = FailureText();
    else if (!lacks.isEmpty())
      whyNot = Text("Le calcul AASHTO ne peut se faire : ") + lacks.join(QStringLiteral(" ; ")) + QLatin1Char('.');
  }
  // WriteReport receives a null design when the module is off, and an empty whyNot when results
  // exist or there is no design.
  aashto::WriteReport(Conn, aashto_.get(), psii_, psif_, calculated_, rows_, whyNot);
}

// ---- Values pushed by the editor -----------------------------------------------------------------

bool ctlAASHTOui::RunPush(const QString& what, const std::function<void()>& push, const std::function<void()>& restore) {
  // Only base::Error is caught; any other exception passes to the caller without a restore.
  try {
    push();
    return true;
  } catch (const base::Error& e) {
    // The design is back to its previous values before the user is told.
    restore();
    ShowMessage(what + Text(" ; les valeurs précédentes sont conservées.\n\n") + ErrorDescriptionText(e),
                MsgButtons::Ok, MsgIcon::Warning, kTitle);
    return false;
  }
}

void ctlAASHTOui::SetParameters(std::optional<float> LifeSpan, std::optional<float> PSIi, std::optional<float> PSIf,
                                std::optional<float> So, std::optional<float> R, std::optional<std::int16_t> Vitesse,
                                std::optional<float> ParachevementHBB) {
  if (!aashto_) return;
  Flexura::AASHTO& d = *aashto_;
  // Everything the push may change is saved before any setter runs. A refusal part way through
  // leaves the earlier setters applied, and the restore rewrites all of them.
  const auto psii = psii_;
  const auto psif = psif_;
  const auto speed = speed_;
  const float lifeSpan = d.LifeSpan();
  const auto dpsi = d.DPSI();
  const auto so = d.So();
  const auto r = d.R();
  const float hbb = d.ParachevementHBB();
  const auto vitesse = d.Vitesse();
  const bool accepted = RunPush(
        Text("Les objectifs de conception ne sont pas acceptés par le calcul AASHTO"),
        [&] {
          // An unset life span or completion HBB becomes 0 in the design.
          d.setLifeSpan(LifeSpan.value_or(0.0f));
          // DPSI is set only when both indices are: 4.2 and 2.5 give ≈ 1.7, and either one unset
          // leaves DPSI unset.
          d.setDPSI(PSIi && PSIf ? std::optional<double>(static_cast<double>(*PSIi - *PSIf)) : std::nullopt);
          d.setSo(Widen(So));
          d.setR(Widen(R));
          d.setParachevementHBB(ParachevementHBB.value_or(0.0f));
          // One speed for the box, the file and the report.
          d.setVitesse(Vitesse ? std::optional<double>(*Vitesse) : std::nullopt);
          // The accepted indices and speed are stored only after every setter has succeeded.
          psii_ = PSIi;
          psif_ = PSIf;
          speed_ = Vitesse;
        },
        [&] {
          psii_ = psii;
          psif_ = psif;
          speed_ = speed;
          d.setLifeSpan(lifeSpan);
          d.setDPSI(dpsi);
          d.setSo(so);
          d.setR(r);
          d.setParachevementHBB(hbb);
          d.setVitesse(vitesse);
        });
  if (!accepted) return;
  // The parameter boxes are rewritten only once So, R and DPSI are all set; otherwise they keep
  // what they show.
  if (d.So() && d.R() && d.DPSI()) ShowParameterValues();
  CalculateWhenFocused();
}

void ctlAASHTOui::setECAS(std::optional<double> value) {
  if (!aashto_) return;
  const auto previous = aashto_->ECAS();
  // Same pattern as SetParameters: the traffic is set, and a refusal puts the previous value back
  // and is shown.
  if (RunPush(Text("Les ÉCAS de conception ne sont pas acceptés par le calcul AASHTO"),
              [&] { aashto_->setECAS(value); }, [&] { aashto_->setECAS(previous); }))
    CalculateWhenFocused();
}

void ctlAASHTOui::setTBB(std::optional<double> value) {
  if (!aashto_) return;
  const auto previous = aashto_->TBB();
  if (RunPush(Text("La température de référence du béton bitumineux n'est pas acceptée par le calcul AASHTO"),
              [&] { aashto_->setTBB(value); }, [&] { aashto_->setTBB(previous); }))
    CalculateWhenFocused();
}

Flexura::AASHTOLayer* ctlAASHTOui::LayerOfRow(std::int16_t index) const {
  if (!aashto_) return nullptr;
  // rows_.Key maps a panel row to the design's layer key. A row with no layer, or no design at
  // all, gives null, which every caller treats as nothing to do.
  const std::optional<std::int16_t> key = rows_.Key(index);
  return key ? &aashto_->Layer(*key) : nullptr;
}

namespace {

// A layer value pushed by the editor: a refusal keeps the layer's value and is shown.
template <class Set>
bool PushLayerValue(Flexura::AASHTOLayer* layer, std::int16_t index, const QString& what, Set set) {
  // A null layer returns false with no message: the value is neither applied nor refused.
  if (!layer) return false;
  try {
    set(*layer);
  } catch (const base::Error& e) {
    ShowMessage(QStringLiteral("%1 %2 (matériau « %3 ») n'est pas acceptée par le calcul AASHTO ; la valeur "
                               "précédente est conservée.\n\n%4")
                    .arg(what, OfRowLayer(index), QString::fromStdString(layer->Material()), ErrorDescriptionText(e)),
                MsgButtons::Ok, MsgIcon::Warning, QStringLiteral("AASHTO"));
    return false;
  }
  return true;
}

}  // namespace

void ctlAASHTOui::setH(std::int16_t index, float value) {
  // Only an accepted thickness recalculates; a refusal leaves the layer's value as it was.
  if (PushLayerValue(LayerOfRow(index), index, Text("L'épaisseur"), [value](auto& l) { l.setH(value); }))
    CalculateWhenFocused();
}

void ctlAASHTOui::setMVsec(std::int16_t index, float value) {
  if (PushLayerValue(LayerOfRow(index), index, Text("La masse volumique sèche"), [value](auto& l) { l.setMVsec(value); }))
    CalculateWhenFocused();
}

void ctlAASHTOui::setFrEau(std::int16_t index, float value) {
  if (PushLayerValue(LayerOfRow(index), index, Text("La teneur en eau"), [value](auto& l) { l.setFrEau(value); }))
    CalculateWhenFocused();
}

void ctlAASHTOui::setPoisson(std::int16_t index, float value) {
  if (PushLayerValue(LayerOfRow(index), index, Text("Le coefficient de Poisson"),
                     [value](auto& l) { l.setPoisson(value); }))
    CalculateWhenFocused();
}

std::optional<bool> ctlAASHTOui::W18Valid(std::int16_t index) {
  const Flexura::AASHTOLayer* l = LayerOfRow(index);
  // Unset for a row without a layer; otherwise the layer's flag as the last calculation left it.
  if (!l) return std::nullopt;
  return l->W18Valide();
}

SoughtThickness ctlAASHTOui::SeekLayerThickness(std::int16_t index, float H, float Hmin, float Hmax,
                                                std::optional<float> step) {
  // Without a design the thickness search reports the module as off.
  if (!aashto_) return SoughtThickness::NotAsked(SoughtThickness::kModuleOff);
  // A layer whose material the method leaves out carries no traffic of its own: the
  // design does not ask anything of its thickness.
  if (rows_.IsNull(index)) return SoughtThickness::NotAsked("la méthode AASHTO ne retient pas le matériau de cette couche");
  const std::optional<std::int16_t> key = rows_.Key(index);
  // A layer the design could not take: the design is not the structure's.
  if (!key) return SoughtThickness::NotCalculated("couche que la méthode AASHTO n'a pu prendre en compte");
  // On failure, found.trial holds the design at the thickness that was being tried.
  const Flexura::W18Answer found = Flexura::SeekW18Thickness(*aashto_, *key, H, Hmin, Hmax, step);
  SoughtThickness answer = SoughtThickness::Of(found.answer);
  if (answer.Answered()) return answer;
  // A trial whose formula could not be computed says so as the panel would, with the
  // values of that trial, which it names as a trial: the layer keeps another thickness.
  // A stress analysis that settles nowhere up to Hmax has the panel's own word; otherwise
  // the design lacks its data.
  const QString trial = QStringLiteral("à l'essai %1 à %2 mm, ")
                            .arg(OfRowLayer(index), controls::ReasonSingle(found.trial->Layer(*key).H()));
  if (const std::optional<base::CalcFault>& fault = found.trial->Fault()) {
    // The fault's layer is mapped back to its panel row; a layer with no row gives an empty
    // ofLayer.
    const std::optional<int> row = rows_.Row(fault->layer);
    answer.whyNot = QStringList{trial + AsCause(aashto::FaultText(
        *found.trial, *fault, row ? OfRowLayer(static_cast<std::int16_t>(*row)) : QString()))};
  } else if (found.unsettled) {
    answer.whyNot = QStringList{trial + AsCause(Text(kAlgorithmFailure))};
  } else {
    // With neither a fault nor an unsettled analysis, the reasons come from aashto_, the panel's
    // own design, not from the trial.
    answer.whyNot = WhyNotCalculable();
  }
  return answer;
}

QStringList ctlAASHTOui::WhyNotCalculable() const {
  // Requires aashto_. It gives up to three reasons (traffic, traffic class, structure) in that
  // order, and an empty list when nothing is lacking.
  QStringList why;
  if (!aashto_->HasDesignTraffic()) why << Text("aucun trafic de conception");
  if (!aashto_->R() || !aashto_->DPSI() || !aashto_->So())
    why << Text("aucune classe de trafic (fiabilité, écart type, perte de viabilité)");
  if (!aashto_->StructureCalculable())
    why << Text("structure que la méthode ne traite pas");
  return why;
}

std::optional<double> ctlAASHTOui::ECAS() const { return aashto_ ? aashto_->ECAS() : std::nullopt; }
std::optional<double> ctlAASHTOui::TBB() const { return aashto_ ? aashto_->TBB() : std::nullopt; }

std::optional<float> ctlAASHTOui::H(std::int16_t index) const {
  const Flexura::AASHTOLayer* l = LayerOfRow(index);
  return l ? std::optional<float>(l->H()) : std::nullopt;
}
std::optional<float> ctlAASHTOui::MVsec(std::int16_t index) const {
  const Flexura::AASHTOLayer* l = LayerOfRow(index);
  return l ? std::optional<float>(l->MVsec()) : std::nullopt;
}
std::optional<float> ctlAASHTOui::FrEau(std::int16_t index) const {
  const Flexura::AASHTOLayer* l = LayerOfRow(index);
  return l ? std::optional<float>(l->FrEau()) : std::nullopt;
}
std::optional<float> ctlAASHTOui::Poisson(std::int16_t index) const {
  const Flexura::AASHTOLayer* l = LayerOfRow(index);
  return l ? std::optional<float>(l->Poisson()) : std::nullopt;
}

// ---- Calculation and display ---------------------------------------------------------------------

void ctlAASHTOui::CalculateWhenFocused() {
  if (focused_) Calculate();
}

void ctlAASHTOui::Calculate(bool tell) {
  if (!aashto_) return;
  // Both flags are cleared first, so if aashto_->Calculate throws, neither one claims a result.
  calculated_ = false;
  failed_ = false;
  const Flexura::AASHTOCalcResults result = aashto_->Calculate();
  // At most one of calculated_ and failed_ ends up true.
  calculated_ = result == Flexura::acrSuccess;
  failed_ = result == Flexura::acrError;
  if (result != Flexura::acrError) {
    lblError->hide();
    // Any result other than an error re-arms the failure message.
    failureTold_ = false;
  }
  switch (result) {
    case Flexura::acrSuccess:
      EnableResults(true);
      EnableParameters(true);
      ShowParameterValues();
      ShowResults();
      break;
    case Flexura::acrDataMissing:
      EnableResults(false);
      // The parameter boxes are shown whenever R, DPSI and So exist, even without results.
      if (!aashto_->DPSI() || !aashto_->So() || !aashto_->R()) {
        EnableParameters(false);
      } else {
        EnableParameters(true);
        ShowParameterValues();
      }
      break;
    case Flexura::acrError:
      // The results on view stay, marked in error. A thickness search recalculates at
      // every step: the message is shown when the calculation starts to fail, not again
      // while it keeps failing.
      lblError->show();
      // Saving and printing calculate for their own needs: the label tells, and the
      // message waits for the user's next calculation.
      if (!failureTold_ && tell) {
        failureTold_ = true;
        ShowMessage(FailureText(), MsgButtons::Ok, MsgIcon::Warning, kTitle);
      }
      break;
    // Other results leave the boxes as they are; only the label was hidden above.
    default:
      break;
  }
}

QString ctlAASHTOui::FailureText() const {
  // A formula that could not be computed names its layer and values; a stress analysis
  // that does not settle has nothing more to say.
  const std::optional<base::CalcFault>& fault = aashto_->Fault();
  // No fault recorded means the stress analysis did not settle, so the generic message is used.
  if (!fault) return Text(kAlgorithmFailure);
  const std::optional<int> row = rows_.Row(fault->layer);
  return aashto::FaultText(*aashto_, *fault, row ? OfRowLayer(static_cast<std::int16_t>(*row)) : QString());
}

void ctlAASHTOui::EnableResults(bool enabled) {
  // Nothing happens when the state is unchanged, so rows and note follow only real changes.
  if (enabled == resultsEnabled_) return;
  resultsEnabled_ = enabled;
  for (int r = 1; r <= kRows; ++r) {
    // Only rows holding a layer are touched; the others stay as setActivated left them.
    if (rows_.Key(r)) EnableRow(r, enabled);
  }
  UpdateSoilNoteVisibility();
}

void ctlAASHTOui::EnableParameters(bool enabled) {
  if (enabled == parametersEnabled_) return;
  parametersEnabled_ = enabled;
  for (NumBox* box : {nmbPSIi, nmbPSIf, nmbDPSI, nmbSo, nmbR, nmbZr, nmbVitesse}) box->setEnabled(enabled);
}

void ctlAASHTOui::EnableRow(int row, bool enabled) {
  for (NumBox* box : {static_cast<NumBox*>(udnFMR[row]), nmbMR[row], nmba[row], nmbm[row], nmbSN[row], nmbW18[row]})
    box->setEnabled(enabled);
  // A disabled W18 cell loses the red that marked an invalid traffic.
  if (!enabled) nmbW18[row]->setBackColor(controls::kSysButtonFace);
  UpdateSoilNoteVisibility();
}

void ctlAASHTOui::UpdateSoilNoteVisibility() {
  // The note describes the subgrade of the last calculation: shown with the results.
  lblClayResistance->setVisible(resultsEnabled_ && aashto_ && aashto_->NbLayers() > 0);
}

void ctlAASHTOui::ShowParameterValues() {
  // The guard keeps these writes, udnFMR included, from reaching OnFMRChange and the other
  // handlers.
  FlagScope guard(updating_);
  const Flexura::AASHTO& d = *aashto_;
  controls::ShowValue(nmbPSIi, Widen(psii_), controls::ShowAs::Stored);
  controls::ShowValue(nmbPSIf, Widen(psif_), controls::ShowAs::Stored);
  controls::ShowValue(nmbVitesse, speed_ ? std::optional<double>(*speed_) : std::nullopt, controls::ShowAs::Stored);
  controls::ShowValue(nmbDPSI, d.DPSI(), controls::ShowAs::Stored);
  controls::ShowValue(nmbSo, d.So(), controls::ShowAs::Stored);
  // The reliability is shown in percent, narrowed to a single: 0.9 shows as 90.
  controls::ShowValue(nmbR, d.R() ? std::optional<double>(base::CSng(*d.R() * 100.0)) : std::nullopt,
                      controls::ShowAs::Stored);
  controls::ShowValue(nmbZr, static_cast<double>(d.ZR()), controls::ShowAs::Stored);
  chkMEE->setChecked(d.UseMEE());
}

void ctlAASHTOui::ShowResults() {
  FlagScope guard(updating_);
  const Flexura::AASHTO& d = *aashto_;
  const std::int16_t n = d.NbLayers();
  for (std::int16_t k = 1; k <= n; ++k) {
    const std::optional<int> r = rows_.Row(k);
    // A layer key with no panel row is skipped.
    if (!r) continue;
    const Flexura::AASHTOLayer& l = d.Layer(k);
    controls::ShowValue(udnFMR[*r], static_cast<double>(l.FMR()), controls::ShowAs::Stored);
    controls::ShowValue(nmbMR[*r], l.MR(), controls::ShowAs::Stored);
    controls::ShowValue(nmba[*r], static_cast<double>(l.a()), controls::ShowAs::Stored);
    controls::ShowValue(nmbm[*r], static_cast<double>(l.m()), controls::ShowAs::Stored);
    controls::ShowValue(nmbSN[*r], static_cast<double>(l.SN()), controls::ShowAs::Stored);
    // The subgrade carries no layer below it: it has no allowable traffic to show or to
    // judge, and its cell stays blank, as in the report.
    const bool valid = k == n || l.W18Valide();
    // W18 is shown in millions: 2 500 000 shows as 2.5.
    controls::ShowValue(nmbW18[*r], k == n ? std::nullopt : std::optional<double>(l.W18() / 1000000.0),
                        controls::ShowAs::Stored);
    NumBox* w18 = nmbW18[*r];
    // A red cell with white text marks W18Valide false.
    w18->setBackColor(valid ? controls::kSysButtonFace : controls::kRed);
    w18->setForeColor(valid ? controls::kBlack : controls::kWhite);
  }
  if (n < 1) return;
  // The last key, n, is the subgrade that the note describes.
  const Flexura::AASHTOLayer& subgrade = d.Layer(n);
  try {
    // A label breaks its lines at line feeds.
    lblClayResistance->setText(aashto::SoilEquivalenceNote(subgrade.MR(), subgrade.FAS()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  } catch (const base::Error&) {
    // A modulus far beyond any soil's has no CBR a single can hold: no note.
    lblClayResistance->clear();
  }
}

// ---- Parameter frame toggle ----------------------------------------------------------------------

void ctlAASHTOui::OnToggleParameters() {
  // isVisibleTo(this) reads the frame's own hidden state, even while the panel itself is not
  // shown.
  if (fraParameters->isVisibleTo(this)) {
    fraParameters->hide();
  } else {
    fraParameters->raise();
    fraParameters->show();
  }
  ApplyToggleLook();
}

void ctlAASHTOui::ApplyToggleLook() {
  const bool shown = fraParameters->isVisibleTo(this);
  QPalette p = cmdToggleParameters->palette();
  // The button's colour depends on whether the parameter frame is shown.
  p.setColor(QPalette::Button, controls::OleColorToQColor(shown ? static_cast<std::int32_t>(0x8000000Du)
                                                                : controls::kSysButtonFace));
  cmdToggleParameters->setPalette(p);
  cmdToggleParameters->setToolTip(shown ? Text("Afficher paramètres") : Text("Afficher calculs"));
}

// ---- User edits ----------------------------------------------------------------------------------

void ctlAASHTOui::RunEdit(const std::function<void()>& edit) {
  try {
    edit();
  } catch (const std::exception& e) {
    ShowMessage(Text("La modification n'a pu être appliquée au calcul AASHTO.\n\n") + ErrorDescriptionText(e),
                MsgButtons::Ok, MsgIcon::Critical, kTitle);
    // The parameter boxes are rewritten from the design so they show what it kept. A throw during
    // that rewrite is swallowed, because the message has already been shown.
    try {
      if (aashto_) ShowParameterValues();
    } catch (...) {
      // The message above says what went wrong.
    }
  } catch (...) {
    // Anything that is not a std::exception gets the message alone, with no rewrite.
    ShowMessage(Text("La modification n'a pu être appliquée au calcul AASHTO."), MsgButtons::Ok, MsgIcon::Critical,
                kTitle);
  }
}

void ctlAASHTOui::EditDone() {
  // Set before calculating, so an edit counts as unsaved even if the calculation fails.
  dirty_ = true;
  CalculateWhenFocused();
}

void ctlAASHTOui::OnServiceabilityChange(NumBox* edited) {
  if (updating_ || !aashto_) return;
  RunEdit([&] {
    // Both boxes are read as singles and an empty box counts as 0: PSIi 4.2 with PSIf cleared
    // gives 4.2, which is accepted with psif_ = 0.
    const float dpsi = static_cast<float>(BoxNumber(nmbPSIi)) - static_cast<float>(BoxNumber(nmbPSIf));
    // Refers to the accepted index of the box just edited, so it can be put back or updated.
    std::optional<float>& accepted = edited == nmbPSIi ? psii_ : psif_;
    // Set even when the pair is refused below.
    dirty_ = true;
    // Equal or reversed indices are refused: PSIi 2.5 with PSIf 2.5 gives 0.
    if (dpsi <= 0.0f) {
      ShowMessage(QStringLiteral("DPSI invalide : ") + controls::FormatNumber(dpsi, QString(), QLocale(), true) +
                      QStringLiteral("\r\r") + Text("PSIi doit être plus grand que PSIf"),
                  MsgButtons::Ok, MsgIcon::Information, QString());
      {
        // Put back without a new check: the accepted pair is the one the object holds.
        FlagScope guard(updating_);
        // The box returns to the last accepted value.
        controls::ShowValue(edited, Widen(accepted), controls::ShowAs::Stored);
      }
      edited->setFocus();
      // The focus returns to the box with its first six characters selected for retyping.
      edited->setSelStart(0);
      edited->setSelLength(6);
      return;
    }
    accepted = static_cast<float>(BoxNumber(edited));
    // dirty_ is already set above, so this calls CalculateWhenFocused rather than EditDone.
    aashto_->setDPSI(static_cast<double>(dpsi));
    CalculateWhenFocused();
  });
}

void ctlAASHTOui::OnReliabilityChange() {
  if (updating_ || !aashto_) return;
  RunEdit([&] {
    // The percent is turned back into a fraction: 90 becomes 0.9.
    aashto_->setR(BoxNumber(nmbR) / 100.0);
    EditDone();
  });
}

void ctlAASHTOui::OnDeviationChange() {
  if (updating_ || !aashto_) return;
  RunEdit([&] {
    aashto_->setSo(BoxNumber(nmbSo));
    EditDone();
  });
}

void ctlAASHTOui::OnSpeedChange() {
  if (updating_ || !aashto_) return;
  RunEdit([&] {
    // CInt rounds the box's number, and speed_ is kept equal to the design's value.
    const std::int16_t speed = base::CInt(BoxNumber(nmbVitesse));
    aashto_->setVitesse(static_cast<double>(speed));
    speed_ = speed;
    EditDone();
  });
}

void ctlAASHTOui::OnMEEClick() {
  if (updating_ || !aashto_) return;
  RunEdit([&] {
    aashto_->setUseMEE(chkMEE->isChecked());
    EditDone();
  });
}

void ctlAASHTOui::OnFMRChange(int row) {
  if (updating_) return;
  Flexura::AASHTOLayer* layer = LayerOfRow(static_cast<std::int16_t>(row));
  // A row with no layer, or no design, ignores the change.
  if (!layer) return;
  RunEdit([&] {
    try {
      layer->setFMR(base::CSng(BoxNumber(udnFMR[row])));
    } catch (const base::Error& e) {
      {
        FlagScope guard(updating_);
        // Under the guard, the box returns to the factor the layer kept.
        controls::ShowValue(udnFMR[row], static_cast<double>(layer->FMR()), controls::ShowAs::Stored);
      }
      ShowMessage(QStringLiteral("Le facteur FMR %1 (matériau « %2 ») n'est pas accepté ; la valeur précédente est "
                                 "rétablie.\n\n%3")
                      .arg(OfRowLayer(static_cast<std::int16_t>(row)), QString::fromStdString(layer->Material()),
                           ErrorDescriptionText(e)),
                  MsgButtons::Ok, MsgIcon::Warning, kTitle);
      // A refused factor is neither marked dirty nor recalculated.
      return;
    }
    EditDone();
  });
}
