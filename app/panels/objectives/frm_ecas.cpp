/*
 * A traffic window of two pages in a stacked widget: the main page holds the forecast inputs, the
 * choice of truck-factor method, the lanes and the results, and the second page lists the vehicle
 * classes with their truck counts and factors. Initialize must come first. It makes a new tool
 * object, writes the starting values into both the boxes and the tool under the m_Updating guard,
 * and creates the project's working copies of the vehicle-class and traffic-objectives tables,
 * which are dropped again on a change of project or in the destructor. Every input handler goes
 * through Edit, which writes into the tool, marks the window dirty and recalculates; if anything
 * throws, it puts the former value back and shows why. parametersSet brings in the road type and
 * design life from outside, and the reference lookups pick a traffic type and its default factor
 * from the working tables.
 */
#include "panels/objectives/frm_ecas.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <string_view>

#include <exception>
#include <utility>

#include "axlon/ecas_tool.h"
#include "base/error.h"
#include "base/rounding.h"
#include "controls/keypad_decimal.h"
#include "controls/num_box.h"
#include "controls/pending_entry.h"
#include "controls/tagged_number.h"
#include "controls/up_down_num_box.h"
#include "core/platform/documents.h"
#include "core/storage/globals.h"
#include "core/widgets/strings.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "panels/objectives/panel_support.h"
#include "panels/objectives/traffic_texts.h"

using objectives::BoxDesign;
using objectives::FlagScope;
using objectives::MakeNumBox;
using objectives::ShowNumber;

namespace {

// Both year boxes share these limits, read at compile time from the objectives rule of the
// counting year, so the rule lookup must be usable in a constant expression.
constexpr double kFirstYear = objectives::ObjectivesRule("AnneeComptage").min;
constexpr double kLastYear = objectives::ObjectivesRule("AnneeComptage").max;
/// The limits of a box in per cent of a value kept as a fraction.
constexpr double PercentMax(std::string_view rule) { return objectives::ObjectivesRule(rule).max * 100.0; }

// A label of two lines of the string table.
QLabel* TwoLineLabel(QWidget* parent, const char* name, int line1, int line2, int tooltip = 0) {
  // The tooltip is stored as the number of its string, not its text, as the captions below are; a
  // tooltip number of 0 leaves the label without one.
  auto* label = new QLabel(LoadResString(line1) + QLatin1Char('\n') + LoadResString(line2), parent);
  label->setObjectName(QString::fromLatin1(name));
  if (tooltip) label->setToolTip(QString::number(tooltip));
  return label;
}

// The caption and kTagProperty both hold the string number; the constructor runs LoadFormStrings
// only after BuildForm, once every such widget exists.
template <class Button>
Button* Captioned(QWidget* parent, const char* name, int caption, int tooltip = 0) {
  auto* b = new Button(QString::number(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setProperty(kTagProperty, QString::number(caption));
  if (tooltip) b->setToolTip(QString::number(tooltip));
  return b;
}

// The same as Captioned, but for the titled group boxes that frame each part of the page.
QGroupBox* Frame(QWidget* parent, const char* name, int caption, int tooltip = 0) {
  auto* frame = new QGroupBox(QString::number(caption), parent);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setProperty(kTagProperty, QString::number(caption));
  if (tooltip) frame->setToolTip(QString::number(tooltip));
  return frame;
}

// Object names with one or two indices, e.g. Name("nmbFS", 1, 2) gives "nmbFS1_2" and
// Name("optTF", 0) gives "optTF0"; a second index of 0 takes the short form, so it cannot stand
// for an index of its own.
QString Name(const char* base, int a, int b = 0) {
  return b ? QStringLiteral("%1%2_%3").arg(QLatin1String(base)).arg(a).arg(b)
           : QStringLiteral("%1%2").arg(QLatin1String(base)).arg(a);
}

// The value a box holds, as a number.
double ValueOf(const NumBox* box) { return controls::NumberOf(box->Value()).value_or(0.0); }

// The tool object keys its truck types by std::string, while the window keeps the keys as QString.
std::string Key(const QString& key) { return key.toStdString(); }

}  // namespace

// Qt::Window makes this a top-level window even though it has a parent. The order matters:
// BuildForm creates the widgets that ConnectHandlers wires and that LoadFormStrings captions.
frmECAS::frmECAS(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmECAS"));
  setWindowTitle(QString::number(traffic::kCaption));
  BuildForm();
  ConnectHandlers();
  LoadFormStrings(this);
  controls::InstallKeypadDecimalKey(this);
}

// The working copies are dropped only if InitECASTool made them and the connection is still set; a
// window that was never initialized leaves the database alone.
frmECAS::~frmECAS() {
  if (tablesMade_ && m_Conn) {
    core::DropVehicleClassesCopy(m_Conn, m_ProjectId);
    core::DropTrafficObjectivesCopy(m_Conn, m_ProjectId);
  }
}

// ---- Form -------------------------------------------------------------------------------

void frmECAS::BuildForm() {
  // The first page is put in view as it is added: added empty, it has nothing to lay out
  // before the window first shows.
  frames = new QStackedWidget(this);
  // Made without a parent, the page is taken over by the stacked widget when it is added.
  fraECASTool = new QWidget;
  fraECASTool->setObjectName(QStringLiteral("fraECASTool"));
  frames->addWidget(fraECASTool);
  auto* main = new QGridLayout(fraECASTool);
  main->addWidget(BuildForecastFrame(), 0, 0);
  main->addWidget(BuildTruckFactorFrame(), 0, 1);
  main->addWidget(BuildLanesFrame(), 1, 0, 1, 2);
  main->addWidget(BuildResultFrames(), 2, 0, 1, 2);

  // The help button is as wide as "MM" in its font plus 16 pixels, just enough for its short
  // caption.
  cmdHelp = Captioned<QPushButton>(fraECASTool, "Command1", traffic::kHelp);
  cmdHelp->setFixedWidth(cmdHelp->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 16);
  // As the default button, it is the one Enter presses.
  cmdOK = Captioned<QPushButton>(fraECASTool, "cmdOK", traffic::kClose);
  cmdOK->setDefault(true);
  // A click leaves the keys in the box being typed into: "Fermer" takes the typing itself,
  // and a number the box refuses keeps the window open. Tab still reaches it.
  cmdOK->setFocusPolicy(Qt::TabFocus);
  // The buttons take row 3, under the results, and span both columns.
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdHelp);
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  main->addLayout(buttons, 3, 0, 1, 2);

  // The truck page must be built here, before ConnectHandlers, because it creates cmdBack,
  // cmdReinitialize and truckGrid_, which the handlers and AddTruckTypeRow need.
  fraTruckType = BuildTruckTypeFrame();

  frames->addWidget(fraTruckType);
  // The window opens on the main page; the truck page is reached only through the classification
  // button.
  frames->setCurrentWidget(fraECASTool);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frames);
}

QWidget* frmECAS::BuildForecastFrame() {
  fraTrafic = Frame(fraECASTool, "fraTrafic", traffic::kForecast);
  // The counting traffic runs from 0 to kCountingTraficMax; its setRefusesBeyondLimits call comes
  // below.
  nmbCountingTrafic =
      MakeNumBox(fraTrafic, "nmbCountingTrafic", {controls::ntDouble, "#,0", 0.0, objectives::kCountingTraficMax});
  // The cast relies on MakeNumBox giving an UpDownNumBox when its last argument is true; both
  // years are whole numbers within kFirstYear to kLastYear.
  udnCountingYear = static_cast<UpDownNumBox*>(
      MakeNumBox(fraTrafic, "udnCountingYear", {controls::ntLong, "0", kFirstYear, kLastYear}, true));
  udnProjectYear = static_cast<UpDownNumBox*>(
      MakeNumBox(fraTrafic, "udnProjectYear", {controls::ntLong, "0", kFirstYear, kLastYear}, true));
  // ConnectHandlers connects no handler to a box made with no limits and a final true, as here and
  // for nmbfa, the per-direction and per-lane traffic, the lane results and the results frame.
  nmbProjectTrafic = MakeNumBox(fraTrafic, "nmbProjectTrafic", {controls::ntDouble, "#,0", {}, {}, true});
  nmbLifeSpan = MakeNumBox(fraTrafic, "nmbLifeSpan",
                           {controls::ntSingle, "0", objectives::kLifeSpanMin, objectives::kLifeSpanMax});
  nmbLifeSpan->setToolTip(QString::number(traffic::kLifeSpanTip));
  nmbNjrs = MakeNumBox(fraTrafic, "nmbNjrs", {controls::ntSingle, "0", objectives::ObjectivesRule("Njrs").min,
                                                           objectives::ObjectivesRule("Njrs").max});
  // The box shows per cent while the tool keeps a fraction: OngChange divides by 100, so a box
  // showing 3.0 gives the tool 0.03, and the upper limit is the rule's maximum times 100.
  nmbg = MakeNumBox(fraTrafic, "nmbg", {controls::ntSingle, "0.0", 0.0, PercentMax("g")});
  nmbfa = MakeNumBox(fraTrafic, "nmbfa", {controls::ntSingle, "0.0#", {}, {}, true});
  // Named by the reason a box gives when it brings a typed value to a limit.
  nmbLifeSpan->setUnit(QStringLiteral("ans"), QStringLiteral("an"));
  nmbNjrs->setUnit(QStringLiteral("jours"), QStringLiteral("jour"));
  nmbg->setUnit(QStringLiteral("%"));
  // A count beyond any road's is a slip of the keyboard: the count in force stays.
  nmbCountingTrafic->setRefusesBeyondLimits(true);

  // Four columns of label-and-box pairs; the stretch on row 4 keeps the rows packed at the top of
  // the frame.
  auto* grid = new QGridLayout(fraTrafic);
  grid->addWidget(controls::MakeLabel(fraTrafic, "lblCountingTrafic", traffic::kCountingTrafic), 0, 0);
  grid->addWidget(nmbCountingTrafic, 0, 1);
  grid->addWidget(controls::MakeLabel(fraTrafic, "lblCountingYear", traffic::kCountingYear), 0, 2);
  grid->addWidget(udnCountingYear, 0, 3);
  grid->addWidget(controls::MakeLabel(fraTrafic, "lblProjectTrafic", traffic::kProjectTrafic), 1, 0);
  grid->addWidget(nmbProjectTrafic, 1, 1);
  grid->addWidget(controls::MakeLabel(fraTrafic, "lblProjectYear", traffic::kProjectYear), 1, 2);
  grid->addWidget(udnProjectYear, 1, 3);
  grid->addWidget(TwoLineLabel(fraTrafic, "lblLifeSpan", traffic::kLifeSpan, traffic::kInYears), 2, 0);
  grid->addWidget(nmbLifeSpan, 2, 1);
  grid->addWidget(controls::MakeLabel(fraTrafic, "lblfa", traffic::kfa, traffic::kfaTip), 2, 2);
  grid->addWidget(nmbfa, 2, 3);
  grid->addWidget(TwoLineLabel(fraTrafic, "lblNjrs", traffic::kNjrs, traffic::kDaysPerYear, traffic::kNjrsTip), 3, 0);
  grid->addWidget(nmbNjrs, 3, 1);
  grid->addWidget(TwoLineLabel(fraTrafic, "lblg", traffic::kg, traffic::kPercent, traffic::kgTip), 3, 2);
  grid->addWidget(nmbg, 3, 3);
  grid->setRowStretch(4, 1);
  return fraTrafic;
}

QWidget* frmECAS::BuildTruckFactorFrame() {
  fraTF = Frame(fraECASTool, "fraTF", traffic::kAggressiveness);
  // The button ids are the tool's OptTF values: 0 for the classification, 1 for the default value
  // and 2 for direct entry. OnTFMethodClick hands the clicked id straight to setOptTF.
  grpTF_ = new QButtonGroup(this);
  const int captions[3] = {traffic::kByClassification, traffic::kDefaultValue, traffic::kDirectEntry};
  for (int i = 0; i < 3; ++i) {
    optTF[static_cast<std::size_t>(i)] = Captioned<QRadioButton>(fraTF, "", captions[i]);
    optTF[static_cast<std::size_t>(i)]->setObjectName(Name("optTF", i));
    grpTF_->addButton(optTF[static_cast<std::size_t>(i)], i);
  }
  txtRoadType = new QLineEdit(fraTF);
  txtRoadType->setObjectName(QStringLiteral("txtRoadType"));
  txtRoadType->setReadOnly(true);
  cboTraficType = new QComboBox(fraTF);
  cboTraficType->setObjectName(QStringLiteral("cboTraficType"));
  nmbFractVL = MakeNumBox(fraTF, "nmbFractVL", {controls::ntSingle, "0.0", 0.0, PercentMax("FractVL")});
  // Its limits, 0 to kTruckFactorMax, are the same ones LookupDefaultTF and DatabaseTruckFactor
  // apply to factors from the database.
  nmbTF = MakeNumBox(fraTF, "nmbTF", {controls::ntSingle, "0.00", 0.0, objectives::kTruckFactorMax});
  nmbTF->setRefusesBeyondLimits(true);
  nmbFractVL->setUnit(QStringLiteral("%"));
  cmdTFClassification =
      Captioned<QPushButton>(fraTF, "cmdTFClassification", traffic::kClassification, traffic::kClassificationTip);

  auto* grid = new QGridLayout(fraTF);
  grid->addWidget(controls::MakeLabel(fraTF, "lblTFMethod", traffic::kTFMethod), 0, 0, 1, 3);
  // The options are laid out in the order 1, 2, 0, not in the order of their ids: the default
  // value first, with its road and traffic type indented beneath it, then direct entry, then the
  // classification with its button.
  grid->addWidget(optTF[1], 1, 0, 1, 3);
  auto* roadLabel = controls::MakeLabel(fraTF, "lblRoadType", traffic::kRoadType);
  // The indent sets the road and traffic type under the default-value option they belong to.
  roadLabel->setIndent(20);
  grid->addWidget(roadLabel, 2, 0);
  grid->addWidget(txtRoadType, 2, 1, 1, 2);
  auto* typeLabel = controls::MakeLabel(fraTF, "lblTraficType", traffic::kTraficType, traffic::kTraficTypeTip);
  typeLabel->setIndent(20);
  grid->addWidget(typeLabel, 3, 0);
  grid->addWidget(cboTraficType, 3, 1, 1, 2);
  grid->addWidget(optTF[2], 4, 0, 1, 3);
  grid->addWidget(optTF[0], 5, 0, 1, 2);
  grid->addWidget(cmdTFClassification, 5, 2);
  grid->addWidget(controls::MakeLabel(fraTF, "lblFractVL", traffic::kFractVL), 6, 0, 1, 2);
  grid->addWidget(nmbFractVL, 6, 2);
  grid->addWidget(controls::MakeLabel(fraTF, "lblTF", traffic::kTF, traffic::kTFTip), 7, 0, 1, 2);
  grid->addWidget(nmbTF, 7, 2);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(8, 1);
  return fraTF;
}

QWidget* frmECAS::BuildLanesFrame() {
  fraLanes = Frame(fraECASTool, "fraLanes", traffic::kLanes);
  auto* grid = new QGridLayout(fraLanes);

  // The ids are the lane counts 1 to 3; OnNbLanesClick gives both directions the same count.
  grpNbLanes_ = new QButtonGroup(this);
  auto* counts = new QHBoxLayout;
  counts->addWidget(controls::MakeLabel(fraLanes, "lblNbLanes", traffic::kNbLanes));
  // optNbLanes is indexed by the lane count itself, 1 to 3.
  for (int i = 1; i <= 3; ++i) {
    // The captions of one, two and three lanes must be consecutive numbers in the string table,
    // starting at kOneLane.
    optNbLanes[static_cast<std::size_t>(i)] = Captioned<QRadioButton>(fraLanes, "", traffic::kOneLane + i - 1);
    optNbLanes[static_cast<std::size_t>(i)]->setObjectName(Name("optNbLanes", i));
    grpNbLanes_->addButton(optNbLanes[static_cast<std::size_t>(i)], i);
    counts->addWidget(optNbLanes[static_cast<std::size_t>(i)]);
  }
  counts->addStretch(1);
  grid->addLayout(counts, 0, 0, 1, 6);

  // Column headings of the lanes.
  grid->addWidget(controls::MakeLabel(fraLanes, "lblLane", traffic::kReferenceLane), 1, 0);
  grid->addWidget(TwoLineLabel(fraLanes, "lblFractTraficPerLane", traffic::kFractPerLane, traffic::kPercent,
                         traffic::kFractPerLaneTip),
                  1, 2);
  grid->addWidget(TwoLineLabel(fraLanes, "lblTraficPerLane", traffic::kTraficPerLane, traffic::kInAADT,
                         traffic::kTraficPerLaneTip),
                  1, 3);
  grid->addWidget(controls::MakeLabel(fraLanes, "lblFS", traffic::kFS, traffic::kFSTip), 1, 4);
  grid->addWidget(
      TwoLineLabel(fraLanes, "lblLaneECAS", traffic::kLaneECAS, traffic::kInMillions, traffic::kLaneECASTip), 1, 5);

  // Each lane's id is direction × 10 + lane, e.g. 23 for lane 3 of direction 2; the click handler
  // splits it back with id / 10 and id % 10. The maximum-lane option below has id 0, which gives
  // direction 0, lane 0.
  grpLane_ = new QButtonGroup(this);
  int row = 2;
  for (int d = 1; d <= 2; ++d) {
    const std::size_t di = static_cast<std::size_t>(d - 1);
    // The direction: its share and its traffic.
    auto* direction = controls::MakeLabel(fraLanes, d == 1 ? "lblDirection0" : "lblDirection1",
                            d == 1 ? traffic::kDirection1 : traffic::kDirection2);
    QFont bold = direction->font();
    bold.setBold(true);
    direction->setFont(bold);
    grid->addWidget(direction, row, 0);
    // These are references to the member pointers, so the assignments below set
    // nmbFractTraficPerDir1 or nmbFractTraficPerDir2 and nmbTraficPerDir1 or nmbTraficPerDir2
    // directly.
    NumBox*& share = d == 1 ? nmbFractTraficPerDir1 : nmbFractTraficPerDir2;
    NumBox*& traffic = d == 1 ? nmbTraficPerDir1 : nmbTraficPerDir2;
    // Only direction 1's share has limits and a handler; OnFractTraficPerDir1Change gives
    // direction 2 the remainder, e.g. 60 % in direction 1 leaves 0.4 for direction 2.
    share = d == 1 ? MakeNumBox(fraLanes, "nmbFractTraficPerDir1",
                                {controls::ntSingle, "0.0", 0.0, PercentMax("FractDirTrafic")})
                   : MakeNumBox(fraLanes, "nmbFractTraficPerDir2", {controls::ntSingle, "0.0", {}, {}, true});
    // The direction's traffic is the library's double, as the lanes' and the projected
    // traffic: held in a single, a large one would show other digits than the same
    // traffic in the lane box beside it.
    traffic = MakeNumBox(fraLanes, d == 1 ? "nmbTraficPerDir1" : "nmbTraficPerDir2",
                         {controls::ntDouble, "#,0", {}, {}, true});
    share->setUnit(QStringLiteral("%"));
    auto* shareLabel = TwoLineLabel(fraLanes, d == 1 ? "lblFractTraficPerDir1" : "lblFractTraficPerDir2",
                              traffic::kDirShare, d == 1 ? traffic::kInDirection1 : traffic::kInDirection2,
                              d == 1 ? traffic::kDirShareTip1 : traffic::kDirShareTip2);
    auto* trafficLabel = TwoLineLabel(fraLanes, d == 1 ? "lblTraficPerDir1" : "lblTraficPerDir2", traffic::kDirTrafic,
                                d == 1 ? traffic::kOfDirection1 : traffic::kOfDirection2);
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(shareLabel);
    dirRow->addWidget(share);
    dirRow->addSpacing(16);
    dirRow->addWidget(trafficLabel);
    dirRow->addWidget(traffic);
    dirRow->addStretch(1);
    grid->addLayout(dirRow, row, 1, 1, 5);
    ++row;
    // Three lane rows follow each direction's row, so direction 1 takes grid rows 2 to 5,
    // direction 2 rows 6 to 9, and the maximum-lane option row 10.
    for (int i = 1; i <= 3; ++i) {
      const std::size_t li = static_cast<std::size_t>(i);
      // As with the lane counts, the three lane captions must follow one another in the string
      // table from kLaneN.
      QRadioButton* option = Captioned<QRadioButton>(fraLanes, "", traffic::kLaneN + i - 1);
      option->setObjectName(Name(d == 1 ? "optLane1_" : "optLane2_", i));
      optLaneOf[di][li] = option;
      grpLane_->addButton(option, d * 10 + i);
      nmbFractTraficPerLane[di][li] =
          MakeNumBox(fraLanes, qPrintable(Name("nmbFractTraficPerLane", d, i)), {controls::ntSingle, "0.0", {}, {}, true});
      nmbTraficPerLane[di][li] =
          MakeNumBox(fraLanes, qPrintable(Name("nmbTraficPerLane", d, i)), {controls::ntDouble, "#,0", {}, {}, true});
      // The first lane's factor has a lower limit of 1.0 and the final true, and ConnectHandlers
      // wires only lanes 2 and 3 to OnFSChange; the other lanes take the FS rule's limits.
      nmbFS[di][li] = i == 1 ? MakeNumBox(fraLanes, qPrintable(Name("nmbFS", d, i)),
                                          {controls::ntSingle, "0.0#", 1.0, objectives::kFirstLaneFactorMax, true})
                             : MakeNumBox(fraLanes, qPrintable(Name("nmbFS", d, i)),
                                          {controls::ntSingle, "0.0#", objectives::ObjectivesRule("FS").min,
                                           objectives::ObjectivesRule("FS").max});
      // Every lane starts with a factor of 1.0.
      ShowNumber(nmbFS[di][li], 1.0);
      nmbLaneECAS[di][li] =
          MakeNumBox(fraLanes, qPrintable(Name("nmbLaneECAS", d, i)), {controls::ntDouble, "0.0##", {}, {}, true});
      grid->addWidget(option, row, 1);
      grid->addWidget(nmbFractTraficPerLane[di][li], row, 2);
      grid->addWidget(nmbTraficPerLane[di][li], row, 3);
      grid->addWidget(nmbFS[di][li], row, 4);
      grid->addWidget(nmbLaneECAS[di][li], row, 5);
      ++row;
    }
  }
  // It stands for direction 0, lane 0, which is also the choice InitECASTool makes.
  optLane = Captioned<QRadioButton>(fraLanes, "optLane", traffic::kMaxLane);
  grpLane_->addButton(optLane, 0);
  grid->addWidget(optLane, row, 1);
  // The minimum width keeps the bold direction labels in column 0 from being squeezed by the wide
  // lane columns.
  grid->setColumnMinimumWidth(0, 90);
  return fraLanes;
}

QWidget* frmECAS::BuildResultFrames() {
  auto* results = new QWidget(fraECASTool);
  auto* row = new QHBoxLayout(results);
  row->setContentsMargins(0, 0, 0, 0);

  fraECAS = new QGroupBox(results);
  fraECAS->setObjectName(QStringLiteral("fraECAS"));
  // The three result boxes follow the no-limits, final-true design, so no handler is connected to
  // any of them.
  nmbProjectedTrafic = MakeNumBox(fraECAS, "nmbProjectedTrafic", {controls::ntDouble, "#,0", {}, {}, true});
  nmbECAS = MakeNumBox(fraECAS, "nmbECAS", {controls::ntDouble, "0.0##", {}, {}, true});
  nmbECAS->setFontBold(true);
  nmbCorrectedTrafic = MakeNumBox(fraECAS, "nmbCorrectedTrafic", {controls::ntDouble, "#,0", {}, {}, true});
  auto* grid = new QGridLayout(fraECAS);
  grid->addWidget(controls::MakeLabel(fraECAS, "lblProjectedTrafic", traffic::kProjectedTrafic), 0, 0);
  grid->addWidget(nmbProjectedTrafic, 0, 1);
  grid->addWidget(
      controls::MakeLabel(fraECAS, "lblCorrectedTrafic", traffic::kCorrectedTrafic, traffic::kCorrectedTraficTip), 1, 0);
  grid->addWidget(nmbCorrectedTrafic, 1, 1);
  grid->addWidget(controls::MakeLabel(fraECAS, "lblECAS", traffic::kProjectedECAS), 2, 0);
  grid->addWidget(nmbECAS, 2, 1);
  row->addWidget(fraECAS, 1);

  // An alert: its text label lies on a band that gives it the blinking background.
  const auto alert = [this](QWidget* parent, Alert& a, const char* name, const char* backName, int caption,
                            int tooltip, const char* timerName) {
    // Each alert is a band (back) holding a centred, word-wrapped label (text); both start hidden,
    // and the timer, once started, calls AlertTick every 500 ms to blink it.
    a.back = new QWidget(parent);
    a.back->setObjectName(QString::fromLatin1(backName));
    a.back->setAutoFillBackground(true);
    if (tooltip) a.back->setToolTip(QString::number(tooltip));
    a.text = controls::MakeLabel(a.back, QString::fromLatin1(name), caption, tooltip);
    a.text->setAutoFillBackground(true);
    a.text->setWordWrap(true);
    a.text->setAlignment(Qt::AlignCenter);
    auto* band = new QVBoxLayout(a.back);
    band->setContentsMargins(4, 4, 4, 4);
    band->addWidget(a.text);
    a.back->setVisible(false);
    a.text->setVisible(false);
    a.timer = new QTimer(this);
    a.timer->setObjectName(QString::fromLatin1(timerName));
    a.timer->setInterval(500);
    // a is a reference to normAlert_ or traficAlert_, members of this window, and the timer is a
    // child of the window, so the captured reference lives at least as long as the timer that uses
    // it.
    connect(a.timer, &QTimer::timeout, this, [this, &a] { AlertTick(a); });
    // The first paint, with false, gives the alert its resting colours before it is ever shown.
    PaintAlert(a, false);
  };

  fraNorm = Frame(results, "fraNorm", traffic::kNormFrame, traffic::kNormFrameTip);
  alert(fraNorm, normAlert_, "lblNorm", "lblNormBack", traffic::kNormApplies, traffic::kNormAppliesTip, "tmrNorm");
  // The named members point to the same widgets as normAlert_, so either name reaches the alert.
  lblNorm = normAlert_.text;
  lblNormBack = normAlert_.back;
  tmrNorm = normAlert_.timer;
  auto* normLayout = new QVBoxLayout(fraNorm);
  normLayout->addWidget(lblNormBack);
  normLayout->addStretch(1);
  row->addWidget(fraNorm, 1);

  // This frame has no caption; only its alert label tells the user anything.
  fraInfoTrafic = new QGroupBox(results);
  fraInfoTrafic->setObjectName(QStringLiteral("fraInfoTrafic"));
  alert(fraInfoTrafic, traficAlert_, "lblInfoTrafic", "lblInfoTraficBack", traffic::kOutOfClass, 0, "tmrTrafic");
  lblInfoTrafic = traficAlert_.text;
  lblInfoTraficBack = traficAlert_.back;
  tmrTrafic = traficAlert_.timer;
  auto* infoLayout = new QVBoxLayout(fraInfoTrafic);
  infoLayout->addWidget(lblInfoTraficBack);
  infoLayout->addStretch(1);
  row->addWidget(fraInfoTrafic, 1);
  return results;
}

// Made without a parent, like the main page, and taken over by the stacked widget in BuildForm.
QWidget* frmECAS::BuildTruckTypeFrame() {
  auto* frame = new QWidget;
  frame->setObjectName(QStringLiteral("fraTruckType"));
  auto* layout = new QVBoxLayout(frame);
  auto* heading = TwoLineLabel(frame, "lblTruckType", traffic::kTruckCount, traffic::kTFMethod);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);

  // Grid rows: 0 for the headings, 1 to n for the truck types, then the reset button and the mean
  // factor, which AddTruckTypeRow keeps below the last row.
  truckGrid_ = new QWidget(frame);
  truckGrid_->setObjectName(QStringLiteral("grdTruckTypes"));
  auto* grid = new QGridLayout(truckGrid_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(controls::MakeLabel(truckGrid_, "lblNbTrucks", traffic::kNbTrucks, traffic::kNbTrucksTip), 0, 1);
  grid->addWidget(controls::MakeLabel(truckGrid_, "lblTFTruck", traffic::kTFTruck, traffic::kTFTruckTip), 0, 2);
  grid->addWidget(controls::MakeLabel(truckGrid_, "lblTFTotal", traffic::kTFTotal, traffic::kTFTotalTip), 0, 3);
  grid->setColumnStretch(0, 1);
  layout->addWidget(truckGrid_);
  layout->addStretch(1);

  // Below the factors of the last row: the reset of the factors and their mean.
  cmdReinitialize =
      Captioned<QPushButton>(truckGrid_, "cmdReinitialize", traffic::kReinitialize, traffic::kReinitializeTip);
  lblMeanTF_ = controls::MakeLabel(truckGrid_, "lblMeanTF", traffic::kMeanTF, traffic::kMeanTFTip);
  lblMeanTF_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  nmbMeanTF = MakeNumBox(truckGrid_, "nmbMeanTF", {controls::ntSingle, "0.00", {}, {}, true});
  nmbMeanTF->setToolTip(QString::number(traffic::kMeanTFTip));
  // Row 1 is part of the design; the others come with the vehicle classes.
  AddTruckTypeRow(1);

  // The way back to the main page; the truck page has no close button of its own.
  cmdBack = Captioned<QPushButton>(frame, "cmdBack", traffic::kBack);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdBack);
  layout->addLayout(buttons);
  return frame;
}

// Rows are numbered from 1 and made in order: LoadTruckTypes calls this with 1, 2, …, so a new row
// i is pushed to index i − 1 and also takes grid row i. A row that already exists, hidden by a
// shorter list, is only shown again.
void frmECAS::AddTruckTypeRow(int i) {
  auto* grid = static_cast<QGridLayout*>(truckGrid_->layout());
  if (i <= static_cast<int>(truckRows_.size())) {
    TruckRow& existing = truckRows_[static_cast<std::size_t>(i - 1)];
    for (QWidget* w : {static_cast<QWidget*>(existing.lblTruckTypeName), static_cast<QWidget*>(existing.nmbNbTrucks),
                       static_cast<QWidget*>(existing.nmbTFTruck), static_cast<QWidget*>(existing.nmbTFTotal)})
      w->setVisible(true);
  } else {
    TruckRow row;
    row.lblTruckTypeName = new QLabel(truckGrid_);
    row.lblTruckTypeName->setObjectName(Name("lblTruckTypeName", i));
    row.lblTruckTypeName->setToolTip(LoadResString(traffic::kTruckNameTip));
    // Truck counts are whole numbers from 0 to kTruckCountMax, and factors range from 0 to
    // kTruckFactorMax; both boxes refuse a typed value beyond their limits.
    row.nmbNbTrucks = MakeNumBox(truckGrid_, qPrintable(Name("nmbNbTrucks", i)),
                                 {controls::ntLong, "0", 0.0, objectives::kTruckCountMax});
    row.nmbTFTruck = MakeNumBox(truckGrid_, qPrintable(Name("nmbTFTruck", i)),
                                {controls::ntDouble, "0.00", 0.0, objectives::kTruckFactorMax});
    row.nmbNbTrucks->setRefusesBeyondLimits(true);
    row.nmbTFTruck->setRefusesBeyondLimits(true);
    row.nmbTFTotal =
        MakeNumBox(truckGrid_, qPrintable(Name("nmbTFTotal", i)), {controls::ntDouble, "0.00", {}, {}, true});
    grid->addWidget(row.lblTruckTypeName, i, 0);
    grid->addWidget(row.nmbNbTrucks, i, 1);
    grid->addWidget(row.nmbTFTruck, i, 2);
    grid->addWidget(row.nmbTFTotal, i, 3);
    truckRows_.push_back(row);
    // row is copied into truckRows_, so the handlers capture the row number i, not the row, and
    // look it up again when they run.
    NumBox* count = row.nmbNbTrucks;
    NumBox* factor = row.nmbTFTruck;
    connect(count, &NumBox::Change, this, [this, i] { OnNbTrucksChange(i); });
    connect(factor, &NumBox::Change, this, [this, i] { OnTFTruckChange(i); });
    // The tab order runs down the page: the previous row's factor, then this row's count, then its
    // factor.
    if (i > 1) {
      setTabOrder(truckRows_[static_cast<std::size_t>(i - 2)].nmbTFTruck, count);
      setTabOrder(count, factor);
    }
  }
  // The reset button and the mean move under the last row made, shown or hidden: with 5 rows, the
  // button takes grid row 6 and the mean row 7.
  const int last = static_cast<int>(truckRows_.size());
  // Each widget is taken out of the grid before it is added again, so it is never listed twice in
  // the layout.
  for (QWidget* w : {static_cast<QWidget*>(cmdReinitialize), static_cast<QWidget*>(lblMeanTF_),
                     static_cast<QWidget*>(nmbMeanTF)})
    grid->removeWidget(w);
  grid->addWidget(cmdReinitialize, last + 1, 2);
  grid->addWidget(lblMeanTF_, last + 2, 0, 1, 3);
  grid->addWidget(nmbMeanTF, last + 2, 3);
}

void frmECAS::ConnectHandlers() {
  connect(nmbCountingTrafic, &NumBox::Change, this, &frmECAS::OnCountingTraficChange);
  connect(udnCountingYear, &NumBox::Change, this, &frmECAS::OnCountingYearChange);
  connect(udnProjectYear, &NumBox::Change, this, &frmECAS::OnProjectYearChange);
  connect(nmbLifeSpan, &NumBox::Change, this, &frmECAS::OnLifeSpanChange);
  connect(nmbNjrs, &NumBox::Change, this, &frmECAS::OnNjrsChange);
  connect(nmbg, &NumBox::Change, this, &frmECAS::OngChange);
  connect(nmbFractVL, &NumBox::Change, this, &frmECAS::OnFractVLChange);
  connect(nmbTF, &NumBox::Change, this, &frmECAS::OnTFChange);
  // Option buttons and lists act on the user's clicks; the window's own selections go
  // through the updating guard all the same.
  connect(grpTF_, &QButtonGroup::idClicked, this, &frmECAS::OnTFMethodClick);
  // activated is emitted only for a choice the user makes, not when the list is filled or set in
  // code.
  connect(cboTraficType, &QComboBox::activated, this, &frmECAS::OnTraficTypeClick);
  connect(cmdTFClassification, &QPushButton::clicked, this, &frmECAS::OnTFClassificationClick);
  connect(cmdBack, &QPushButton::clicked, this, &frmECAS::OnBackClick);
  connect(cmdReinitialize, &QPushButton::clicked, this, &frmECAS::OnReinitializeClick);
  connect(nmbFractTraficPerDir1, &NumBox::Change, this, &frmECAS::OnFractTraficPerDir1Change);
  connect(grpNbLanes_, &QButtonGroup::idClicked, this, &frmECAS::OnNbLanesClick);
  // Lanes 2 and 3 of each direction are wired; the first lane's factor box gets no handler.
  for (int d = 1; d <= 2; ++d) {
    for (int i = 2; i <= 3; ++i) {
      connect(nmbFS[static_cast<std::size_t>(d - 1)][static_cast<std::size_t>(i)], &NumBox::Change, this,
              [this, d, i] { OnFSChange(d, i); });
    }
  }
  connect(grpLane_, &QButtonGroup::idClicked, this, [this](int id) { OnDesignLaneClick(id / 10, id % 10); });
  connect(cmdOK, &QPushButton::clicked, this, &frmECAS::OnCloseClick);
  connect(cmdHelp, &QPushButton::clicked, this, &frmECAS::OnHelpClick);
}

// ---- Life cycle -------------------------------------------------------------------------

std::optional<double> frmECAS::GetECAS() const { return m_ECASTool ? m_ECASTool->ECAS() : std::nullopt; }

// Empty both before Initialize and while the tool holds no design life.
std::optional<double> frmECAS::GetLifeSpan() const {
  return m_ECASTool ? m_ECASTool->LifeSpan() : std::nullopt;
}

// InitECASTool must come first: it sets m_Conn and m_ProjectId and creates the working copy of the
// vehicle classes that LoadTruckTypes reads.
void frmECAS::Initialize(const core::Connection& NewConnection, std::int32_t NewProjectId) {
  InitECASTool(NewConnection, NewProjectId);
  LoadTruckTypes();
}

void frmECAS::InitECASTool(const core::Connection& NewConnection, std::int32_t NewProjectId) {
  // Tables made for another project are the other project's to lose.
  if (tablesMade_ && m_Conn && (m_Conn != NewConnection || m_ProjectId != NewProjectId)) {
    core::DropVehicleClassesCopy(m_Conn, m_ProjectId);
    core::DropTrafficObjectivesCopy(m_Conn, m_ProjectId);
    tablesMade_ = false;
  }
  m_Conn = NewConnection;
  m_IsDirty = false;
  m_ProjectId = NewProjectId;
  // A fresh tool replaces any former one. The values below are written both to the boxes and to
  // the tool, with m_Updating held so the boxes' handlers do not run Edit on them.
  m_ECASTool = std::make_unique<Axlon::ECASTool>();
  {
    FlagScope updating(m_Updating);
    optNbLanes[1]->setChecked(true);
    m_ECASTool->Direction(1).setNbLanes(1);
    m_ECASTool->Direction(2).setNbLanes(1);
    ShowNumber(nmbFractTraficPerDir1, 50.0);
    ShowNumber(nmbFractTraficPerDir2, 50.0);
    m_ECASTool->Direction(1).setFractDirTrafic(0.5f);
    m_ECASTool->Direction(2).setFractDirTrafic(0.5f);
    optLane->setChecked(true);
    m_ECASTool->setOptDir(0);
    m_ECASTool->setOptLane(0);
    const int year = QDate::currentDate().year();
    // For a current year Y, the count is of year Y − 1 and the project year is Y + 1.
    ShowNumber(udnCountingYear, year - 1);
    m_ECASTool->setCountingYear(year - 1);
    // Before the project year is shown, its lower limit goes back to the counting box's own lower
    // limit, undoing a limit raised by an earlier counting year.
    udnProjectYear->setMin(udnCountingYear->Min());
    ShowNumber(udnProjectYear, year + 1);
    m_ECASTool->setProjectYear(year + 1);
    ShowNumber(nmbNjrs, 300.0);
    m_ECASTool->setNjrs(300.0f);
    optTF[1]->setChecked(true);
    m_ECASTool->setOptTF(1);
    // The box shows per cent and the tool keeps the fraction: 3.0 and 0.03.
    ShowNumber(nmbg, 3.0);
    m_ECASTool->setg(0.03f);
    m_HasTraficTypes = true;
  }
  // The copies are made after the defaults are set; tablesMade_ then lets the destructor or the
  // next project's InitECASTool drop them.
  core::CreateVehicleClassesCopy(m_Conn, m_ProjectId);
  core::CreateTrafficObjectivesCopy(m_Conn, m_ProjectId);
  tablesMade_ = true;
}

void frmECAS::parametersSet(std::optional<std::int16_t> vntRoadType, const QString& strRoadTypeName,
                            std::optional<double> vntLifeSpan, std::optional<std::int32_t> vntDJMAMax,
                            std::optional<std::int32_t> vntDJMAMin) {
  // Before Initialize there is no tool, and the parameters are dropped rather than kept.
  if (!m_ECASTool) return;
  // A design life of no years cannot spread any traffic: it is no design life at all.
  if (vntLifeSpan && !(*vntLifeSpan > 0.0)) vntLifeSpan.reset();
  m_ECASTool->setLifeSpan(vntLifeSpan);
  m_DJMAMax = vntDJMAMax;
  m_DJMAMin = vntDJMAMin;
  // An empty road type is no road type at all, not road type 0.
  if (vntRoadType != m_RoadType) {
    if (!vntRoadType) {
      m_RoadType.reset();
      m_RoadTypeName.clear();
      m_HasTraficTypes = true;
    } else {
      m_RoadType = vntRoadType;
      m_RoadTypeName = strRoadTypeName;
      m_HasTraficTypes = HasTraficTypes(*m_RoadType);
    }
    // A traffic type belongs to one road type, so it is cleared on every change of road type.
    m_TraficType.reset();
    if (m_HasTraficTypes) {
      SelectDefaultTraficType();
      LookupDefaultTF();
    } else {
      // With no traffic types for this road there is no default factor to look up, so the tool is
      // moved to direct entry (2).
      m_ECASTool->setOptTF(2);
    }
  }
  // Calculate runs on every call after Initialize, even when only the life span or the traffic
  // limits changed.
  Calculate();
}

void frmECAS::closeEvent(QCloseEvent* event) {
  // The user's close (the title bar's box, Alt+F4) is "Fermer": the number being typed
  // is kept like every other value, and one its box refuses keeps the window open, the
  // box saying why.
  if (event->spontaneous() && !controls::CommitPendingEntries(this)) {
    event->ignore();
    return;
  }
  // Closing only hides the window (it is not deleted on close): it keeps its values for
  // the project. Accepted, so that closing every window at the end of a session is not
  // held up by it.
  event->accept();
  // Both this and OnCloseClick emit FormHide, so whoever listens learns of the hiding whichever
  // way it came.
  Q_EMIT FormHide();
}

void frmECAS::OnCloseClick() {
  // "Fermer" pressed from the keyboard leaves the focus in the box being typed into.
  if (!controls::CommitPendingEntries(this)) return;
  hide();
  Q_EMIT FormHide();
}

// If the document cannot be opened, ReportErrors shows the message given; the document is looked
// for in the program's folder.
void frmECAS::OnHelpClick() {
  ReportErrors(QStringLiteral("L'aide n'a pu être ouverte."), [] {
    OpenPdfDocument(ProgramFolder() + QLatin1Char('/') + QString::fromUtf8(traffic::kHelpDocument));
  });
}

// ---- Reference tables -------------------------------------------------------------------

void frmECAS::LoadTraficTypes() {
  // Empty road type is queried as road type 0. Each list entry stores the combo's count after the
  // item is added, i.e. its 1-based position: the first item gets 1, which OnTraficTypeClick
  // reaches as combo index 0 plus 1.
  FlagScope updating(m_Updating);
  cboTraficType->clear();
  const core::RowSet rows = core::SelectTrafficTypes(m_Conn, m_ProjectId, m_RoadType.value_or(0));
  m_TraficTypes.Clear();
  for (int r = 0; r < rows.RowCount(); ++r) {
    cboTraficType->addItem(rows.Value(r, QStringLiteral("NomTypeTrafic")).toString());
    const auto key = static_cast<std::int16_t>(rows.Value(r, QStringLiteral("T1_TypeTrafic")).toInt());
    m_TraficTypes.Add(clsTraficTypeCboRef{key, static_cast<std::int16_t>(cboTraficType->count())});
  }
}

// Only the default-value method (1) has traffic types. No road type means no factor; a single
// traffic type is chosen by itself; with several, the factor stays empty until the user picks one.
// The else branch leaves m_TraficType as it was, so callers reset it first.
void frmECAS::SelectDefaultTraficType() {
  if (m_ECASTool->OptTF() != 1) return;
  if (!m_RoadType) {
    m_ECASTool->setTF(std::nullopt);
    return;
  }
  LoadTraficTypes();
  if (m_TraficTypes.Count() == 1) {
    m_TraficType = m_TraficTypes.At(1).Key;
  } else {
    m_ECASTool->setTF(std::nullopt);
  }
}

// Needs a road type, a traffic type and the default-value method; the factor comes from the first
// objectives row that matches the road type, traffic type and share FractVL. Each of the three
// refusals empties the factor and tells the user, adding the file's element names when a file is
// being read.
void frmECAS::LookupDefaultTF() {
  if (!m_TraficType || !m_RoadType || m_ECASTool->OptTF() != 1) return;
  const core::RowSet rows =
      core::SelectTrafficObjectives(m_Conn, m_ProjectId, *m_RoadType, *m_TraficType, m_ECASTool->FractVL());
  if (rows.IsEmpty()) {
    // No bracket of the table holds this share: there is no default factor to give.
    m_ECASTool->setTF(std::nullopt);
    // The share is shown in per cent: a FractVL of 0.25 reads as 25.
    ShowMessage(traffic::NoDefaultFactorText(static_cast<double>(m_ECASTool->FractVL()) * 100.0) + FileElements(),
                MsgButtons::Ok, MsgIcon::Information);
    return;
  }
  const QVariant value = rows.Value(0, QStringLiteral("TF"));
  const std::optional<double> tf = objectives::NumberIfAny(value);
  if (!tf && !objectives::IsEmptyValue(value)) {
    // A text that is no number: no factor to give, and the user is told which.
    m_ECASTool->setTF(std::nullopt);
    ShowMessage(traffic::UnreadableDefaultFactorText(value.toString(),
                                                     static_cast<double>(m_ECASTool->FractVL()) * 100.0) +
                    FileElements(),
                MsgButtons::Ok, MsgIcon::Information);
    return;
  }
  // Written as a negated range test, it also refuses a factor that is not a number.
  if (tf && !(*tf >= 0.0 && *tf <= objectives::kTruckFactorMax)) {
    // A factor the factor's box and the project file refuse is refused here too: taken,
    // the project would save a factor it cannot open again.
    m_ECASTool->setTF(std::nullopt);
    ShowMessage(traffic::RefusedDefaultFactorText(*tf, static_cast<double>(m_ECASTool->FractVL()) * 100.0, 0.0,
                                                  objectives::kTruckFactorMax) +
                    FileElements(),
                MsgButtons::Ok, MsgIcon::Information);
    return;
  }
  m_ECASTool->setTF(tf);
}

// Only while a project file is being read does a message name the file's elements, so the user
// knows where the offending value came from.
QString frmECAS::FileElements() const {
  if (!m_ReadingFile) return QString();
  return QStringLiteral("\n\n(Éléments « OutilECAS/Selection/Agressivite/TypeTrafic » et « FractVL » du fichier "
                        "de projet.)");
}

// A factor from 0 to kTruckFactorMax is returned as it stands. Any other factor is added to
// refused, written as 0 into the project's working copy of the classes, and 0 is returned, so the
// copy and the window hold the same factor. The UPDATE matches TypeVL regardless of case.
double frmECAS::DatabaseTruckFactor(const core::RowSet& rows, int r, QStringList& refused) {
  // A factor missing (Null, or an empty text another program left) or that is no number is
  // refused as one beyond the limits: the row shows 0 and the user types the factor.
  const QVariant value = rows.Value(r, QStringLiteral("TF"));
  const std::optional<double> tf = objectives::NumberIfAny(value);
  if (tf && *tf >= 0.0 && *tf <= objectives::kTruckFactorMax) return *tf;
  // Every digit that tells it from the bound it passes: 100.00000000000001 is no 100.
  const QString given = tf ? UserNumber(*tf, 15)
                           : objectives::IsEmptyValue(value) ? QStringLiteral("vide")
                                                             : QStringLiteral("« %1 »").arg(value.toString());
  refused << QStringLiteral("« %1 » (TF %2)").arg(rows.Value(r, QStringLiteral("NomTypeVL")).toString(), given);
  // The project's default is what the window shows: a file saved with the database's factor
  // would not open again.
  core::Execute(m_Conn,
                QStringLiteral("UPDATE %1 SET TF = 0 WHERE TypeVL = ? COLLATE NOCASE")
                    .arg(core::WorkingTableName(QStringLiteral("ClassesVL"), m_ProjectId)),
                {rows.Value(r, QStringLiteral("TypeVL"))});
  return 0.0;
}

// True when the working tables offer at least one traffic type for this road type.
bool frmECAS::HasTraficTypes(std::int16_t RoadType) {
  return !core::SelectTrafficTypes(m_Conn, m_ProjectId, RoadType).IsEmpty();
}

// Only the list of types is searched; whether a type's objectives rows cover any share does not
// count.
bool frmECAS::HasTraficObjectives(std::int16_t RoadType, std::int16_t TraficType) {
  // A type the list offers is one the user could have chosen, whatever its rows give for
  // a share: a project that keeps it opens with it, and saves as it was saved.
  const core::RowSet types = core::SelectTrafficTypes(m_Conn, m_ProjectId, RoadType);
  for (int r = 0; r < types.RowCount(); ++r)
    if (types.Value(r, QStringLiteral("T1_TypeTrafic")).toInt() == TraficType) return true;
  return false;
}

// Row r of the query fills truckRows_[r] and becomes entry r + 1 of m_TruckTypes, whose number is
// the row number the handlers use. Only names and factors are set; the counts are left as they
// stand, and every refused factor is reported in a single message at the end.
void frmECAS::LoadTruckTypes() {
  FlagScope updating(m_Updating);
  const core::RowSet rows = core::SelectAllVehicleClasses(m_Conn, m_ProjectId);
  m_TruckTypes.Clear();
  QStringList refused;
  for (int r = 0; r < rows.RowCount(); ++r) {
    const int i = r + 1;
    AddTruckTypeRow(i);
    m_TruckTypes.Add(clsTruckTypeRef{rows.Value(r, QStringLiteral("TypeVL")).toString(), static_cast<std::int16_t>(i)});
    const TruckRow& row = truckRows_[static_cast<std::size_t>(r)];
    row.lblTruckTypeName->setText(rows.Value(r, QStringLiteral("NomTypeVL")).toString());
    ShowNumber(row.nmbTFTruck, DatabaseTruckFactor(rows, r, refused));
  }
  // Rows of a longer list made before stay out of sight.
  for (std::size_t r = static_cast<std::size_t>(rows.RowCount()); r < truckRows_.size(); ++r) {
    const TruckRow& row = truckRows_[r];
    for (QWidget* w : {static_cast<QWidget*>(row.lblTruckTypeName), static_cast<QWidget*>(row.nmbNbTrucks),
                       static_cast<QWidget*>(row.nmbTFTruck), static_cast<QWidget*>(row.nmbTFTotal)})
      w->setVisible(false);
  }
  if (!refused.isEmpty())
    ShowMessage(traffic::RefusedTruckFactorsText(refused, 0.0, objectives::kTruckFactorMax), MsgButtons::Ok,
                MsgIcon::Information);
}

void frmECAS::AddTruckTypesToTool(const RefCollection<clsTruckTypeRef>& refs) {
  // LoadTruckTypes, which comes first, told of a factor refused.
  QStringList refused;
  for (const auto& ref : refs) {
    // A class missing from the working copy enters the tool with factor 0; each type enters with
    // no trucks, and CSng narrows the factor to the tool's float.
    const core::RowSet row = core::SelectVehicleClass(m_Conn, m_ProjectId, ref->Key);
    const double tf = row.IsEmpty() ? 0.0 : DatabaseTruckFactor(row, 0, refused);
    m_ECASTool->TruckTypeInsert(Key(ref->Key), 0, base::CSng(tf));
  }
}

// ---- Input handlers ---------------------------------------------------------------------

template <class Write, class Undo>
bool frmECAS::Edit(const QString& what, Write&& write, Undo&& undo) {
  // Edit does nothing and returns false while the window writes its own values or before
  // Initialize. Calculate sits inside the try, so a failure in the calculation also takes the
  // written value back. It returns true only when the value was written and the result worked out.
  if (m_Updating || !m_ECASTool) return false;
  try {
    write();
    m_IsDirty = true;
    Calculate();
    return true;
  } catch (const std::exception& error) {
    try {
      undo();
    } catch (...) {
      // The former value was in force: the object takes it back.
    }
    // m_IsDirty may already be set when Calculate throws; the undo does not clear it.
    RefuseEdit(what, error);
    return false;
  }
}

// The result is worked out again with the former values; if that fails too, the result boxes keep
// their old contents and only the warning shows.
void frmECAS::RefuseEdit(const QString& what, const std::exception& error) {
  try {
    Calculate();
  } catch (...) {
    // The boxes keep what they show; the message below says what was refused.
  }
  ShowMessage(traffic::RefusedValueText(what, error), MsgButtons::Ok, MsgIcon::Warning);
}

void frmECAS::OnCountingTraficChange() {
  // The former value is read before Edit; the lambdas capture by reference, which holds because
  // Edit calls them before returning.
  if (!m_ECASTool) return;
  const double old = m_ECASTool->CountingTrafic();
  Edit(LoadResString(traffic::kCountingTrafic), [&] { m_ECASTool->setCountingTrafic(ValueOf(nmbCountingTrafic)); },
       [&] { m_ECASTool->setCountingTrafic(old); });
}

void frmECAS::OnCountingYearChange() {
  // The year is read before the guard and the limit is set even before Initialize, so the project
  // box's lower limit follows the counting box in every case.
  const QVariant year = udnCountingYear->Value();
  {
    // The project year cannot come before the count, also while the window writes the
    // years itself. A project year that the new limit moves is taken with the count
    // below, not on its own.
    FlagScope updating(m_Updating);
    udnProjectYear->setMin(year);
  }
  if (!m_ECASTool) return;
  const std::int32_t oldCount = m_ECASTool->CountingYear();
  const std::int32_t oldProject = m_ECASTool->ProjectYear();
  // The undo puts both years back, since the write may have moved the project year as well.
  Edit(
      LoadResString(traffic::kCountingYear),
      [&] {
        m_ECASTool->setCountingYear(year.toInt());
        m_ECASTool->setProjectYear(static_cast<std::int32_t>(ValueOf(udnProjectYear)));
      },
      [&] {
        m_ECASTool->setCountingYear(oldCount);
        m_ECASTool->setProjectYear(oldProject);
      });
}

void frmECAS::OnProjectYearChange() {
  if (!m_ECASTool) return;
  const std::int32_t old = m_ECASTool->ProjectYear();
  Edit(LoadResString(traffic::kProjectYear),
       [&] { m_ECASTool->setProjectYear(static_cast<std::int32_t>(ValueOf(udnProjectYear))); },
       [&] { m_ECASTool->setProjectYear(old); });
}

// Only a positive life span is written to the tool; LifeSpanChange goes out only when Edit returns
// true.
void frmECAS::OnLifeSpanChange() {
  if (!m_ECASTool) return;
  const std::optional<double> old = m_ECASTool->LifeSpan();
  const double value = ValueOf(nmbLifeSpan);
  if (Edit(
          LoadResString(traffic::kLifeSpan),
          [&] {
            if (value > 0.0) m_ECASTool->setLifeSpan(value);
          },
          [&] { m_ECASTool->setLifeSpan(old); }))
    Q_EMIT LifeSpanChange();
}

void frmECAS::OnNjrsChange() {
  if (!m_ECASTool) return;
  const float old = m_ECASTool->Njrs();
  Edit(LoadResString(traffic::kNjrs), [&] { m_ECASTool->setNjrs(base::CSng(ValueOf(nmbNjrs))); },
       [&] { m_ECASTool->setNjrs(old); });
}

// The box is in per cent: 3.0 becomes 0.03 in the tool.
void frmECAS::OngChange() {
  if (!m_ECASTool) return;
  const float old = m_ECASTool->g();
  Edit(LoadResString(traffic::kg), [&] { m_ECASTool->setg(base::CSng(ValueOf(nmbg) / 100.0)); },
       [&] { m_ECASTool->setg(old); });
}

// A new share can fall in another bracket of the objectives table, so the default factor is looked
// up again, and the undo restores it along with the share.
void frmECAS::OnFractVLChange() {
  if (!m_ECASTool) return;
  const float old = m_ECASTool->FractVL();
  const std::optional<double> oldTF = m_ECASTool->TF();
  Edit(
      LoadResString(traffic::kFractVL),
      [&] {
        m_ECASTool->setFractVL(base::CSng(ValueOf(nmbFractVL) / 100.0));
        LookupDefaultTF();
      },
      [&] {
        m_ECASTool->setFractVL(old);
        m_ECASTool->setTF(oldTF);
      });
}

// A change of method drops the traffic type and picks the default anew; the undo restores the
// method, the factor and the traffic type together.
void frmECAS::OnTFMethodClick(int i) {
  if (!m_ECASTool) return;
  const std::int16_t old = m_ECASTool->OptTF();
  const std::optional<double> oldTF = m_ECASTool->TF();
  const std::optional<std::int16_t> oldType = m_TraficType;
  Edit(
      LoadResString(traffic::kTFMethod),
      [&] {
        m_ECASTool->setOptTF(static_cast<std::int16_t>(i));
        m_TraficType.reset();
        SelectDefaultTraficType();
        LookupDefaultTF();
      },
      [&] {
        m_ECASTool->setOptTF(old);
        m_ECASTool->setTF(oldTF);
        m_TraficType = oldType;
      });
}

void frmECAS::OnTraficTypeClick(int index) {
  // A negative index means no item is chosen; the list is 1-based, so combo index 0 is entry 1.
  if (!m_ECASTool || index < 0) return;
  const std::optional<std::int16_t> oldType = m_TraficType;
  const std::optional<double> oldTF = m_ECASTool->TF();
  Edit(
      LoadResString(traffic::kTraficType),
      [&] {
        m_TraficType = m_TraficTypes.At(index + 1).Key;
        LookupDefaultTF();
      },
      [&] {
        m_TraficType = oldType;
        m_ECASTool->setTF(oldTF);
      });
}

void frmECAS::OnTFChange() {
  if (!m_ECASTool) return;
  const std::optional<double> old = m_ECASTool->TF();
  Edit(LoadResString(traffic::kTF), [&] { m_ECASTool->setTF(ValueOf(nmbTF)); }, [&] { m_ECASTool->setTF(old); });
}

// The classification button also switches the method to 0 before it shows the truck page.
void frmECAS::OnTFClassificationClick() {
  if (!m_ECASTool) return;
  OnTFMethodClick(0);
  frames->setCurrentWidget(fraTruckType);
}

void frmECAS::OnBackClick() { frames->setCurrentWidget(fraECASTool); }

// i must name one of the types loaded; rows kept hidden from a longer list are out of range and
// ignored. A count of 0 removes the type from the tool; otherwise the count is set, or the type is
// inserted with the factor its row shows. The undo puts back exactly what was there before:
// absent, or present with its former count and factor.
void frmECAS::OnNbTrucksChange(int i) {
  if (!m_ECASTool || i < 1 || i > m_TruckTypes.Count()) return;
  const QString key = m_TruckTypes.At(i).Key;
  const TruckRow& row = truckRows_[static_cast<std::size_t>(i - 1)];
  const bool present = m_ECASTool->TruckTypeExists(Key(key));
  const std::int32_t oldCount = present ? m_ECASTool->TruckType(Key(key)).NbTrucks() : 0;
  const float oldTF = present ? m_ECASTool->TruckType(Key(key)).TF() : 0.0f;
  const auto count = static_cast<std::int32_t>(ValueOf(row.nmbNbTrucks));
  Edit(
      QStringLiteral("%1 (%2)").arg(LoadResString(traffic::kNbTrucks), row.lblTruckTypeName->text()),
      [&] {
        if (count == 0) {
          if (m_ECASTool->TruckTypeExists(Key(key))) m_ECASTool->TruckTypeDelete(Key(key));
        } else if (m_ECASTool->TruckTypeExists(Key(key))) {
          m_ECASTool->TruckType(Key(key)).setNbTrucks(count);
        } else {
          m_ECASTool->TruckTypeInsert(Key(key), count, base::CSng(ValueOf(row.nmbTFTruck)));
        }
      },
      [&] {
        const bool now = m_ECASTool->TruckTypeExists(Key(key));
        if (!present) {
          if (now) m_ECASTool->TruckTypeDelete(Key(key));
        } else if (!now) {
          m_ECASTool->TruckTypeInsert(Key(key), oldCount, oldTF);
        } else {
          m_ECASTool->TruckType(Key(key)).setNbTrucks(oldCount);
        }
      });
  // A count the object refused is shown again as the object holds it.
  if (!m_ECASTool->TruckTypeExists(Key(key))) {
    FlagScope updating(m_Updating);
    ShowNumber(row.nmbNbTrucks, 0.0);
  }
}

// The row number follows the same rule as OnNbTrucksChange.
void frmECAS::OnTFTruckChange(int i) {
  if (!m_ECASTool || i < 1 || i > m_TruckTypes.Count()) return;
  const QString key = m_TruckTypes.At(i).Key;
  // A type without a count takes its factor when the count is given.
  if (!m_ECASTool->TruckTypeExists(Key(key))) return;
  const TruckRow& row = truckRows_[static_cast<std::size_t>(i - 1)];
  const float old = m_ECASTool->TruckType(Key(key)).TF();
  Edit(QStringLiteral("%1 (%2)").arg(LoadResString(traffic::kTFTruck), row.lblTruckTypeName->text()),
       [&] { m_ECASTool->TruckType(Key(key)).setTF(base::CSng(ValueOf(row.nmbTFTruck))); },
       [&] { m_ECASTool->TruckType(Key(key)).setTF(old); });
}

// Factors of the types present in the tool are kept for the undo. The write reloads every listed
// factor from the working copy and shows it under the guard, so no OnTFTruckChange runs an Edit of
// its own. Refused factors are reported once, after the whole reset.
void frmECAS::OnReinitializeClick() {
  if (!m_ECASTool) return;
  std::vector<std::pair<QString, float>> former;
  QStringList refused;
  for (const auto& ref : m_TruckTypes) {
    if (m_ECASTool->TruckTypeExists(Key(ref->Key))) former.emplace_back(ref->Key, m_ECASTool->TruckType(Key(ref->Key)).TF());
  }
  Edit(
      LoadResString(traffic::kReinitialize),
      [&] {
        FlagScope hold(m_Updating);
        for (const auto& ref : m_TruckTypes) {
          const core::RowSet row = core::SelectVehicleClass(m_Conn, m_ProjectId, ref->Key);
          const double tf = row.IsEmpty() ? 0.0 : DatabaseTruckFactor(row, 0, refused);
          ShowNumber(truckRows_[static_cast<std::size_t>(ref->index - 1)].nmbTFTruck, tf);
          if (m_ECASTool->TruckTypeExists(Key(ref->Key))) m_ECASTool->TruckType(Key(ref->Key)).setTF(base::CSng(tf));
        }
      },
      [&] {
        for (const auto& [key, tf] : former) m_ECASTool->TruckType(Key(key)).setTF(tf);
      });
  if (!refused.isEmpty())
    ShowMessage(traffic::RefusedTruckFactorsText(refused, 0.0, objectives::kTruckFactorMax), MsgButtons::Ok,
                MsgIcon::Information);
}

// Direction 2 gets the remainder: 60 in the box gives 0.6 and 0.4.
void frmECAS::OnFractTraficPerDir1Change() {
  if (!m_ECASTool) return;
  const float old1 = m_ECASTool->Direction(1).FractDirTrafic();
  const float old2 = m_ECASTool->Direction(2).FractDirTrafic();
  const double value = ValueOf(nmbFractTraficPerDir1);
  Edit(
      LoadResString(traffic::kDirShareTip1),
      [&] {
        m_ECASTool->Direction(1).setFractDirTrafic(base::CSng(value / 100.0));
        m_ECASTool->Direction(2).setFractDirTrafic(base::CSng((100.0 - value) / 100.0));
      },
      [&] {
        m_ECASTool->Direction(1).setFractDirTrafic(old1);
        m_ECASTool->Direction(2).setFractDirTrafic(old2);
      });
}

// Both directions always take the same lane count, and the undo restores both.
void frmECAS::OnNbLanesClick(int i) {
  if (!m_ECASTool) return;
  const std::int16_t old1 = m_ECASTool->Direction(1).NbLanes();
  const std::int16_t old2 = m_ECASTool->Direction(2).NbLanes();
  Edit(
      LoadResString(traffic::kNbLanes),
      [&] {
        m_ECASTool->Direction(1).setNbLanes(static_cast<std::int16_t>(i));
        m_ECASTool->Direction(2).setNbLanes(static_cast<std::int16_t>(i));
      },
      [&] {
        m_ECASTool->Direction(1).setNbLanes(old1);
        m_ECASTool->Direction(2).setNbLanes(old2);
      });
}

// A change to a lane beyond the direction's lane count is ignored; with 2 lanes, the lane 3 box
// writes nothing. The lane reference is taken before Edit, and both the write and the undo use it.
void frmECAS::OnFSChange(int direction, int lane) {
  if (!m_ECASTool) return;
  Axlon::ECASDirection& dir = m_ECASTool->Direction(static_cast<std::int16_t>(direction));
  if (lane > dir.NbLanes()) return;
  Axlon::ECASLane& l = dir.Lane(static_cast<std::int16_t>(lane));
  const float old = l.FS();
  NumBox* box = nmbFS[static_cast<std::size_t>(direction - 1)][static_cast<std::size_t>(lane)];
  Edit(LoadResString(traffic::kFSTip), [&] { l.setFS(base::CSng(ValueOf(box))); }, [&] { l.setFS(old); });
}

// Direction 0 is the maximum-lane option. The advice applies only to lane 2 or 3 of a direction
// and is shown inside the write, so it comes before Calculate.
void frmECAS::OnDesignLaneClick(int direction, int lane) {
  if (!m_ECASTool) return;
  const std::int16_t oldDir = m_ECASTool->OptDir();
  const std::int16_t oldLane = m_ECASTool->OptLane();
  Edit(
      LoadResString(traffic::kReferenceLane),
      [&] {
        m_ECASTool->setOptDir(static_cast<std::int16_t>(direction));
        m_ECASTool->setOptLane(static_cast<std::int16_t>(lane));
        // A secondary lane as design lane calls for a safety factor: advice on the
        // user's own choice, before the result changes.
        if (direction != 0 && lane > 1)
          ShowMessage(LoadResString(traffic::kFSAdvice), MsgButtons::Ok, MsgIcon::Information,
                      LoadResString(traffic::kAdviceTitle) + LoadResString(traffic::kReferenceLane));
      },
      [&] {
        m_ECASTool->setOptDir(oldDir);
        m_ECASTool->setOptLane(oldLane);
      });
}
