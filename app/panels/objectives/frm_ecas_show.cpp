// The traffic window's calculation cycle: the traffic object's calculation, the two
// alerts and the display of every value.

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QTimer>

#include "axlon/ecas_tool.h"
#include "controls/num_box.h"
#include "controls/ole_color.h"
#include "controls/up_down_num_box.h"
#include "core/storage/user_messages.h"
#include "panels/objectives/frm_ecas.h"
#include "panels/objectives/panel_support.h"

using objectives::FlagScope;
using objectives::ShowNumber;

namespace {

constexpr double kMillion = 1000000.0;
// The low-traffic norm: heavy vehicles per day and ÉCAS per year in every lane, and the
// projected AADT, all bounds included.
constexpr double kNormHeavyPerLane = 250.0;
constexpr double kNormECASPerYear = 150000.0;
constexpr double kNormProjectedAADT = 5000.0;
// A blink run: twenty changes, then the label stays in its steady colours.
constexpr int kBlinkTicks = 20;


// Shows `value` in `box` when there is one; otherwise the box is disabled (and blank).
void ShowOptional(NumBox* box, const std::optional<double>& value, double scale = 1.0) {
  if (value) {
    box->setEnabled(true);
    ShowNumber(box, *value / scale);
  } else {
    box->setEnabled(false);
  }
}

void SetComboBackground(QComboBox* combo, std::int32_t color) {
  QPalette p = combo->palette();
  p.setColor(QPalette::Base, controls::OleColorToQColor(color));
  p.setColor(QPalette::Button, controls::OleColorToQColor(color));
  combo->setPalette(p);
}

// Checks `button` in its exclusive group, or unchecks every button of the group.
void SelectOption(QButtonGroup* group, QAbstractButton* button) {
  if (button) {
    button->setChecked(true);
    return;
  }
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
}

}  // namespace

void frmECAS::Calculate() {
  if (!m_ECASTool) return;
  // A design lane that no longer exists (fewer lanes than before, or a file's choice)
  // gives way to the most loaded lane rather than to a failed calculation.
  const std::int16_t dir = m_ECASTool->OptDir();
  const std::int16_t lane = m_ECASTool->OptLane();
  const bool laneExists = (dir == 0 && lane == 0) ||
                          ((dir == 1 || dir == 2) && lane >= 1 && lane <= m_ECASTool->Direction(dir).NbLanes());
  if (!laneExists) {
    m_ECASTool->setOptDir(0);
    m_ECASTool->setOptLane(0);
  }
  // Direct entry starts from a factor of 0, so that the box and the result agree.
  if (m_ECASTool->OptTF() == 2 && !m_ECASTool->TF()) m_ECASTool->setTF(0.0);

  m_ECASTool->Calculate();
  CheckLowTraficNorm();
  CheckTraficClass();
  ShowForecast();
  ShowTFMethod();
  ShowLanes();
  ShowCorrectedTrafic();
  ShowECASResults();
  ShowTruckTypes();
  Q_EMIT ECASChange();
}

// ---- Alerts ---------------------------------------------------------------------------------

void frmECAS::CheckLowTraficNorm() {
  const Axlon::ECASTool& t = *m_ECASTool;
  const double fractVL = t.FractVL();
  bool heavyPerLane = fractVL > 0.0;
  const std::optional<double> life = t.LifeSpan();
  const bool withLife = life && *life > 0.0;
  bool ecasPerYear = true;
  for (std::int16_t d = 1; d <= 2; ++d) {
    const Axlon::ECASDirection& direction = t.Direction(d);
    for (std::int16_t i = 1; i <= direction.NbLanes(); ++i) {
      const Axlon::ECASLane& l = direction.Lane(i);
      if (fractVL * l.LaneTrafic() > kNormHeavyPerLane) heavyPerLane = false;
      if (withLife) {
        const double ecas = l.LaneECAS().value_or(0.0);
        if (!(ecas > 0.0) || ecas / *life > kNormECASPerYear) ecasPerYear = false;
      }
    }
  }
  const double projected = t.ProjectedTrafic().value_or(0.0);
  const bool lowTraffic = projected > 0.0 && projected <= kNormProjectedAADT;
  m_LowTraficNorm = heavyPerLane && ecasPerYear && lowTraffic;
}

void frmECAS::CheckTraficClass() {
  const double projected = m_ECASTool->ProjectedTrafic().value_or(0.0);
  m_OutOfClass = projected != 0.0 && ((m_DJMAMax && projected > static_cast<double>(*m_DJMAMax)) ||
                                      (m_DJMAMin && projected < static_cast<double>(*m_DJMAMin)));
}

void frmECAS::SetAlert(Alert& alert, bool on) {
  // The window's own flag decides, not the labels' visibility: the window is hidden
  // most of the time and its labels then never count as visible.
  if (alert.on == on) return;
  alert.on = on;
  alert.text->setVisible(on);
  alert.back->setVisible(on);
  // A run cut short by an alert that went off goes on from where it was.
  if (on && !alert.timer->isActive()) alert.timer->start();
}

void frmECAS::AlertTick(Alert& alert) {
  if (alert.counter == 0) Beep();
  if (alert.counter >= kBlinkTicks) {
    alert.counter = 0;
    alert.toggle = false;
    PaintAlert(alert, false);
    alert.timer->stop();
    return;
  }
  alert.toggle = !alert.toggle;
  PaintAlert(alert, alert.toggle);
  ++alert.counter;
}

void frmECAS::PaintAlert(const Alert& alert, bool highlighted) {
  const QColor background =
      controls::OleColorToQColor(highlighted ? controls::kSysHighlight : controls::kSysButtonFace);
  const QColor text = controls::OleColorToQColor(highlighted ? controls::kSysHighlightText : controls::kSysHighlight);
  for (QWidget* w : {alert.back, static_cast<QWidget*>(alert.text)}) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
  }
}

// ---- Display --------------------------------------------------------------------------------

void frmECAS::ShowForecast() {
  FlagScope updating(m_Updating);
  const Axlon::ECASTool& t = *m_ECASTool;
  ShowNumber(udnCountingYear, t.CountingYear());
  ShowNumber(udnProjectYear, t.ProjectYear());
  ShowNumber(nmbCountingTrafic, t.CountingTrafic());
  ShowNumber(nmbProjectTrafic, t.ProjectTrafic());
  ShowNumber(nmbNjrs, t.Njrs());
  ShowNumber(nmbg, static_cast<double>(t.g()) * 100.0);
  ShowOptional(nmbLifeSpan, t.LifeSpan());
  ShowOptional(nmbfa, t.fa());
}

void frmECAS::ShowTFMethod() {
  FlagScope updating(m_Updating);
  Axlon::ECASTool& t = *m_ECASTool;
  const std::int16_t method = t.OptTF();
  switch (method) {
    case 1:
      txtRoadType->setEnabled(true);
      cboTraficType->setEnabled(true);
      SetComboBackground(cboTraficType, controls::kWhite);
      nmbTF->setLocked(true);
      nmbTF->setBackColor(controls::kSysButtonFace);
      break;
    case 2:
      txtRoadType->setEnabled(false);
      cboTraficType->setEnabled(false);
      SetComboBackground(cboTraficType, controls::kSysButtonFace);
      nmbTF->setLocked(false);
      nmbTF->setBackColor(controls::kWhite);
      break;
    default:
      txtRoadType->setEnabled(false);
      cboTraficType->setEnabled(false);
      SetComboBackground(cboTraficType, controls::kSysButtonFace);
      nmbTF->setLocked(true);
      nmbTF->setBackColor(controls::kSysButtonFace);
      break;
  }
  optTF[1]->setEnabled(m_HasTraficTypes);
  SelectOption(grpTF_, method >= 0 && method <= 2 ? optTF[static_cast<std::size_t>(method)] : nullptr);
  ShowOptional(nmbTF, t.TF());
  ShowNumber(nmbFractVL, static_cast<double>(t.FractVL()) * 100.0);

  if (method != 1 || !m_RoadType) {
    txtRoadType->clear();
    cboTraficType->clear();
    if (method == 1) cboTraficType->setEnabled(false);
    return;
  }
  txtRoadType->setText(m_RoadTypeName);
  // The list of the road type's heavy-traffic types is there whenever the default value
  // is the method, also after a file that had not chosen a type yet.
  if (cboTraficType->count() == 0) LoadTraficTypes();
  cboTraficType->setEnabled(true);
  const QString key = m_TraficType ? QString::number(*m_TraficType) : QString();
  if (m_TraficType && m_TraficTypes.Exists(key)) {
    cboTraficType->setCurrentIndex(m_TraficTypes.Item(key).ListIndex - 1);
  } else {
    cboTraficType->setCurrentIndex(-1);
  }
}

void frmECAS::ShowLanes() {
  FlagScope updating(m_Updating);
  const Axlon::ECASTool& t = *m_ECASTool;
  const std::int16_t lanes = t.Direction(1).NbLanes();
  SelectOption(grpNbLanes_, lanes >= 1 && lanes <= 3 ? optNbLanes[static_cast<std::size_t>(lanes)] : nullptr);
  // Without a design life the library keeps the traffic of its last calculation: no
  // traffic is shown then, rather than an old one.
  const bool withTraffic = t.ProjectedTrafic().has_value();
  for (std::int16_t d = 1; d <= 2; ++d) {
    const std::size_t di = static_cast<std::size_t>(d - 1);
    const Axlon::ECASDirection& dir = t.Direction(d);
    ShowNumber(d == 1 ? nmbFractTraficPerDir1 : nmbFractTraficPerDir2, static_cast<double>(dir.FractDirTrafic()) * 100.0);
    ShowOptional(d == 1 ? nmbTraficPerDir1 : nmbTraficPerDir2,
                 withTraffic ? std::optional<double>(dir.DirTrafic()) : std::nullopt);
    for (std::int16_t i = 1; i <= 3; ++i) {
      const std::size_t li = static_cast<std::size_t>(i);
      const bool exists = i <= dir.NbLanes();
      NumBox* share = nmbFractTraficPerLane[di][li];
      NumBox* traffic = nmbTraficPerLane[di][li];
      NumBox* fs = nmbFS[di][li];
      NumBox* ecas = nmbLaneECAS[di][li];
      if (exists) {
        const Axlon::ECASLane& lane = dir.Lane(i);
        ShowNumber(share, static_cast<double>(lane.FractLaneTrafic()) * 100.0);
        if (withTraffic) ShowNumber(traffic, lane.LaneTrafic());
        ShowNumber(fs, lane.FS());
        ShowOptional(ecas, lane.LaneECAS(), kMillion);
      } else {
        ecas->setEnabled(false);
      }
      share->setEnabled(exists);
      traffic->setEnabled(exists && withTraffic);
      fs->setEnabled(exists);
      fs->setBackColor(i == 1 || !exists ? controls::kSysButtonFace : controls::kWhite);
      optLaneOf[di][li]->setEnabled(exists);
    }
  }
  QAbstractButton* design = nullptr;
  const std::int16_t lane = t.OptLane();
  switch (t.OptDir()) {
    case 0: design = optLane; break;
    case 1:
    case 2:
      if (lane >= 1 && lane <= 3) design = optLaneOf[static_cast<std::size_t>(t.OptDir() - 1)][static_cast<std::size_t>(lane)];
      break;
    default: break;
  }
  SelectOption(grpLane_, design);
}

void frmECAS::ShowCorrectedTrafic() {
  const std::optional<double> corrected = m_ECASTool->CorrectedTrafic();
  ShowOptional(nmbCorrectedTrafic, corrected);
  SetAlert(normAlert_, corrected ? m_LowTraficNorm : false);
}

void frmECAS::ShowECASResults() {
  const std::optional<double> projected = m_ECASTool->ProjectedTrafic();
  ShowOptional(nmbProjectedTrafic, projected);
  SetAlert(traficAlert_, projected ? m_OutOfClass : false);
  ShowOptional(nmbECAS, m_ECASTool->ECAS(), kMillion);
}

void frmECAS::ShowTruckTypes() {
  FlagScope updating(m_Updating);
  const Axlon::ECASTool& t = *m_ECASTool;
  for (const auto& ref : m_TruckTypes) {
    const TruckRow& row = truckRows_[static_cast<std::size_t>(ref->index - 1)];
    const std::string key = ref->Key.toStdString();
    if (!t.TruckTypeExists(key)) {
      ShowNumber(row.nmbTFTotal, 0.0);
      continue;
    }
    const Axlon::ECASTruckType& truck = t.TruckType(key);
    ShowNumber(row.nmbNbTrucks, truck.NbTrucks());
    ShowNumber(row.nmbTFTruck, truck.TF());
    ShowNumber(row.nmbTFTotal, truck.TFTotal());
  }
  ShowOptional(nmbMeanTF, t.TF());
}
