#include "panels/objectives/ctl_objectives.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <exception>
#include <utility>

#include "base/error.h"
#include "controls/keypad_decimal.h"
#include "controls/num_box.h"
#include "controls/ole_color.h"
#include "controls/tagged_number.h"
#include "core/widgets/strings.h"
#include "core/widgets/window_placement.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "panels/objectives/frm_ecas.h"
#include "panels/objectives/objectives_texts.h"
#include "panels/objectives/panel_support.h"

using objectives::FlagScope;
using objectives::MakeNumBox;
using objectives::ShowNumber;
using objectives::ToVariant;

namespace {

constexpr double kMillion = 1000000.0;

// A box about as wide as `twips` and never narrower than its widest number.
void SetBoxWidth(NumBox* box, int twips, const QString& widest) {
  const int text = box->fontMetrics().horizontalAdvance(widest) + 14;
  box->setFixedWidth(std::max(twips / 15, text));
}

// The number held by a row's column, Empty when the column is null.
QVariant Column(const core::RowSet& rows, const char* column) {
  const QVariant v = rows.Value(0, QString::fromLatin1(column));
  return v.isNull() ? QVariant() : v;
}

// A class row's yes/no column: the database keeps -1 and 0, a file text may say True.
bool YesNoColumn(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return false;
  if (value.typeId() == QMetaType::QString) {
    const QString t = value.toString().trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  }
  return objectives::NumberOrEmpty(value).value_or(0.0) != 0.0;
}

}  // namespace

ctlObjectives::ctlObjectives(QWidget* parent) : ObjectivesPanel(parent) {
  setObjectName(QStringLiteral("ctlObjectives"));
  BuildForm();
  LoadFormStrings(this);
  controls::InstallKeypadDecimalKey(this);
}

ctlObjectives::~ctlObjectives() = default;

void ctlObjectives::BuildForm() {
  fraObjectives = new QGroupBox(QString::number(objtexts::kFrame), this);
  fraObjectives->setObjectName(QStringLiteral("fraObjectives"));
  fraObjectives->setProperty(kTagProperty, QString::number(objtexts::kFrame));

  lblRoadType = controls::MakeLabel(fraObjectives, "lblRoadType", objtexts::kRoadType);
  cboRoadType = new QComboBox(fraObjectives);
  cboRoadType->setObjectName(QStringLiteral("cboRoadType"));
  lblTraficClass = controls::MakeLabel(fraObjectives, "lblTraficClass", objtexts::kTraficClass);
  cboTraficClass = new QComboBox(fraObjectives);
  cboTraficClass->setObjectName(QStringLiteral("cboTraficClass"));
  cboTraficClass->setEnabled(false);
  lblRoadType->setBuddy(cboRoadType);
  lblTraficClass->setBuddy(cboTraficClass);

  lblYears = controls::MakeLabel(fraObjectives, "Label1", objtexts::kYears, objtexts::kYearsTip);
  lblECAS = controls::MakeLabel(fraObjectives, "lblECAS", objtexts::kECAS, objtexts::kECASTip);
  // What a project file may hold is what the boxes take: a design life of 1 to 100 years,
  // as the traffic window takes it, and a design traffic that is no negative count. A
  // value beyond is refused and the one in force stays, as the calculations have it.
  nmbLifeSpan = MakeNumBox(fraObjectives, "nmbLifeSpan",
                           {controls::ntSingle, "0", objectives::kLifeSpanMin, objectives::kLifeSpanMax});
  nmbLifeSpan->setEnabled(false);
  nmbLifeSpan->setUnit(QStringLiteral("ans"), QStringLiteral("an"));
  nmbLifeSpan->setRefusesBeyondLimits(true);
  SetBoxWidth(nmbLifeSpan, 700, QStringLiteral("000"));
  nmbECAS = MakeNumBox(fraObjectives, "nmbECAS", {controls::ntDouble, "0.0##", 0.0, std::nullopt});
  nmbECAS->setEnabled(false);
  nmbECAS->setRefusesBeyondLimits(true);
  SetBoxWidth(nmbECAS, 700, QStringLiteral("000,000"));

  // The tool's check box lies over the left end of its button, in the room that the
  // blanks of the caption leave.
  auto* tool = new QWidget(fraObjectives);
  tool->setObjectName(QStringLiteral("fraECASTool"));
  cmdECAS = new QPushButton(QString::number(objtexts::kToolButton), tool);
  cmdECAS->setObjectName(QStringLiteral("cmdECAS"));
  cmdECAS->setProperty(kTagProperty, QString::number(objtexts::kToolButton));
  cmdECAS->setToolTip(QString::number(objtexts::kToolButtonTip));
  cmdECAS->setEnabled(false);
  chkECAS = new QCheckBox(tool);
  chkECAS->setObjectName(QStringLiteral("chkECAS"));
  auto* toolGrid = new QGridLayout(tool);
  toolGrid->setContentsMargins(0, 0, 0, 0);
  toolGrid->setSpacing(0);
  toolGrid->addWidget(cmdECAS, 0, 0, 1, 3);
  toolGrid->addWidget(chkECAS, 0, 1, Qt::AlignVCenter);
  toolGrid->setColumnMinimumWidth(0, 6);
  toolGrid->setColumnStretch(2, 1);
  chkECAS->raise();

  linObjectives = new QFrame(fraObjectives);
  linObjectives->setObjectName(QStringLiteral("linObjectives"));
  linObjectives->setFrameShape(QFrame::HLine);
  linObjectives->setFrameShadow(QFrame::Sunken);

  lblBB_Differed = controls::MakeLabel(fraObjectives, "lblBB_Differed", objtexts::kDeferred, objtexts::kDeferredTip);
  nmbBB_differed = MakeNumBox(fraObjectives, "nmbBB_differed",
                              {controls::ntInteger, "0", objectives::ObjectivesRule("BB_Differed").min,
                               objectives::ObjectivesRule("BB_Differed").max});
  SetBoxWidth(nmbBB_differed, 615, QStringLiteral("000"));
  nmbBB_differed->setUnit(QStringLiteral("mm"));  // named by the reason of a refused value
  lblBB_Differed->setBuddy(nmbBB_differed);
  lblMillimetres = controls::MakeLabel(fraObjectives, "Label2", objtexts::kMillimetres);

  auto* grid = new QGridLayout(fraObjectives);
  grid->addWidget(lblRoadType, 0, 0, 1, 3);
  grid->addWidget(cboRoadType, 1, 0, 1, 3);
  grid->addWidget(lblTraficClass, 2, 0, 1, 3);
  grid->addWidget(cboTraficClass, 3, 0, 1, 3);
  grid->addWidget(lblYears, 4, 0);
  grid->addWidget(lblECAS, 4, 1, 1, 2);
  grid->addWidget(nmbLifeSpan, 5, 0);
  grid->addWidget(nmbECAS, 5, 1);
  grid->addWidget(tool, 5, 2);
  grid->addWidget(linObjectives, 6, 0, 1, 3);
  auto* deferred = new QHBoxLayout;
  deferred->addWidget(lblBB_Differed);
  deferred->addStretch(1);
  deferred->addWidget(nmbBB_differed);
  deferred->addWidget(lblMillimetres);
  grid->addLayout(deferred, 7, 0, 1, 3);
  grid->setColumnStretch(2, 1);

  // The panel keeps the size of its frame.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(fraObjectives);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  setTabOrder(cboRoadType, cboTraficClass);
  setTabOrder(cboTraficClass, nmbLifeSpan);
  setTabOrder(nmbLifeSpan, nmbECAS);
  setTabOrder(nmbECAS, chkECAS);
  setTabOrder(chkECAS, cmdECAS);
  setTabOrder(cmdECAS, nmbBB_differed);

  connect(cboRoadType, &QComboBox::activated, this, &ctlObjectives::OnRoadTypeClick);
  connect(cboTraficClass, &QComboBox::activated, this, &ctlObjectives::OnTraficClassClick);
  connect(nmbECAS, &NumBox::Change, this, &ctlObjectives::OnECASChange);
  connect(nmbLifeSpan, &NumBox::Change, this, &ctlObjectives::OnLifeSpanChange);
  connect(nmbBB_differed, &NumBox::Change, this, &ctlObjectives::OnBBDifferedChange);
  connect(chkECAS, &QCheckBox::clicked, this, &ctlObjectives::OnToolCheckClick);
  connect(cmdECAS, &QPushButton::clicked, this, &ctlObjectives::OnToolButtonClick);
}

// ---- Members of the host --------------------------------------------------------------------

bool ctlObjectives::IsDirty() {
  if (!m_Objectives) return m_IsDirty;
  return m_IsDirty || (m_Objectives->UseECASTool() && m_frmECAS && m_frmECAS->IsDirty());
}

bool ctlObjectives::ProjectNew(const core::Connection& NewConnection, std::int32_t NewProjectId) {
  try {
    Attach(NewConnection, NewProjectId);
    BuildRoadTypeList();
    m_Objectives->setECAS(0.0);
    m_Objectives->setUseECASTool(false);
    m_Objectives->setParachevementHBB(0.0f);
    Refresh();
    Q_EMIT ECASChange();
    return true;
  } catch (...) {
    return false;
  }
}

void ctlObjectives::ProjectClose() {
  try {
    UnloadTrafficWindow();
    if (m_Conn) core::DropRoadObjectivesCopy(m_Conn, m_ProjectId);
  } catch (...) {
    // The project closes whatever the database says.
  }
}

void ctlObjectives::Attach(const core::Connection& NewConnection, std::int32_t NewProjectId) {
  UnloadTrafficWindow();
  m_Conn = NewConnection;
  m_ProjectId = NewProjectId;
  m_SyncRoadType = false;
  m_SyncTraficClass = false;
  {
    FlagScope updating(m_Updating);
    cboTraficClass->clear();
    cboTraficClass->setEnabled(false);
    m_TraficClasses.Clear();
  }
  core::CreateRoadObjectivesCopy(m_Conn, m_ProjectId);
  m_Objectives = std::make_shared<Objectives>();
}

void ctlObjectives::UnloadTrafficWindow() {
  if (!m_frmECAS) return;
  // Deleting the window unloads it: it drops its working tables.
  delete m_frmECAS.data();
}

// ---- Lists ----------------------------------------------------------------------------------

void ctlObjectives::BuildRoadTypeList() {
  FlagScope updating(m_Updating);
  cboRoadType->clear();
  m_RoadTypes.Clear();
  const core::RowSet rows = core::SelectRoadTypes(m_Conn, m_ProjectId);
  for (int r = 0; r < rows.RowCount(); ++r) {
    cboRoadType->addItem(rows.Value(r, QStringLiteral("NomTypeRoute")).toString());
    const auto key = static_cast<std::int16_t>(rows.Value(r, QStringLiteral("T1_TypeRoute")).toInt());
    m_RoadTypes.Add(clsRoadTypeCboRef{key, static_cast<std::int16_t>(cboRoadType->count())});
  }
  cboRoadType->setCurrentIndex(-1);
}

void ctlObjectives::BuildTraficClassList() {
  FlagScope updating(m_Updating);
  cboTraficClass->clear();
  m_TraficClasses.Clear();
  const core::RowSet rows =
      core::SelectTrafficClassesOfRoadType(m_Conn, m_ProjectId, m_Objectives->RoadType().value_or(0));
  QStringList refused;
  for (int r = 0; r < rows.RowCount(); ++r) {
    const QString code = rows.Value(r, QStringLiteral("ClasseDJMA")).toString();
    const QVariant low = rows.Value(r, QStringLiteral("DJMAMin"));
    const QVariant high = rows.Value(r, QStringLiteral("DJMAMax"));
    // A row whose bounds are no class bounds could never be found again by its key, and
    // one whose reliability the design cannot take would be computed as another: it is not
    // offered, and the user is told which.
    const QStringList problems = objtexts::ClassRowProblems(low, high, rows.Value(r, QStringLiteral("R")));
    if (!problems.isEmpty()) {
      refused << QStringLiteral("« %1 » : %2").arg(code.trimmed(), problems.join(QStringLiteral(" ; ")));
      continue;
    }
    const std::optional<objtexts::ClassItem> item = objtexts::TraficClassItem(code, low, high);
    // A row of a kind the keys cannot name could never be found again: it is not offered.
    if (!item || m_TraficClasses.Exists(item->key)) continue;
    cboTraficClass->addItem(item->text);
    m_TraficClasses.Add(clsTraficClassCboRef{item->key, static_cast<std::int16_t>(cboTraficClass->count())});
  }
  cboTraficClass->setCurrentIndex(-1);
  if (!refused.isEmpty())
    ShowMessage(objtexts::ClassesNotOfferedText(m_Objectives->RoadTypeName(), refused), MsgButtons::Ok,
                MsgIcon::Warning);
}

// ---- Objectives of the class ----------------------------------------------------------------

void ctlObjectives::ClearClass() {
  Objectives& o = *m_Objectives;
  o.setTraficClass(QVariant());
  o.setTraficClassName(QString());
  o.setDJMAMax(QVariant());
  o.setDJMAMin(QVariant());
  o.sethadmis(0.04f);
  o.setLifeSpan(QVariant());
  o.setPSIi(QVariant());
  o.setPSIf(QVariant());
  o.setSo(QVariant());
  o.setR(QVariant());
  o.setFR(QVariant());
  o.setHRO(false);
  o.setVitesse(QVariant());
}

void ctlObjectives::CopyObjectives() {
  Objectives& o = *m_Objectives;
  if (!o.TraficClass()) {
    ClearClass();
    return;
  }
  const QString className = o.TraficClassName();
  QString reason;
  try {
    const core::RowSet row = core::SelectRoadObjective(m_Conn, m_ProjectId, o);
    QStringList problems;
    if (!row.IsEmpty()) {
      for (const char* column :
           {"DJMAMax", "DJMAMin", "hadmis", "DureeVie", "PSIi", "PSIf", "So", "R", "FR", "Vitesse"})
        if (const auto problem = objtexts::ClassColumnProblem(column, Column(row, column))) problems << *problem;
    }
    if (row.IsEmpty()) {
      reason = objtexts::ClassRowMissingReason();
    } else if (!problems.isEmpty()) {
      // A text where a number belongs: named, rather than the conversion's own words.
      reason = problems.join(QStringLiteral(" ; "));
    } else {
      o.setDJMAMax(Column(row, "DJMAMax"));
      o.setDJMAMin(Column(row, "DJMAMin"));
      o.sethadmis(Column(row, "hadmis"));
      o.setLifeSpan(Column(row, "DureeVie"));
      o.setPSIi(Column(row, "PSIi"));
      o.setPSIf(Column(row, "PSIf"));
      o.setSo(Column(row, "So"));
      o.setR(Column(row, "R"));
      o.setFR(Column(row, "FR"));
      o.setHRO(YesNoColumn(Column(row, "HRO")));
      o.setVitesse(Column(row, "Vitesse"));
      reason = RefusedClassReason();
    }
  } catch (const std::exception& e) {
    reason = ErrorDescriptionText(e);
  }
  if (reason.isEmpty()) return;
  // The design methods would refuse these objectives: the project has no class rather
  // than objectives that no calculation can take.
  ClearClass();
  {
    FlagScope updating(m_Updating);
    cboTraficClass->setCurrentIndex(-1);
  }
  ShowMessage(objtexts::ClassRefusedText(className, o.RoadTypeName(), reason), MsgButtons::Ok, MsgIcon::Warning);
}

QString ctlObjectives::RefusedClassReason() const {
  return objtexts::RefusedObjectivesReason(*m_Objectives);
}

// ---- Refresh and display --------------------------------------------------------------------

void ctlObjectives::Refresh() {
  {
    FlagScope updating(m_Updating);
    Objectives& o = *m_Objectives;
    if (o.RoadType() && m_SyncRoadType) {
      m_SyncRoadType = false;
      const QString key = QString::number(*o.RoadType());
      if (m_RoadTypes.Exists(key)) {
        cboRoadType->setCurrentIndex(m_RoadTypes.Item(key).ListIndex - 1);
        o.setRoadTypeName(cboRoadType->currentText());
        cboTraficClass->setEnabled(true);
        BuildTraficClassList();
      } else {
        // A road type that neither the database nor the file offers.
        const QString name = o.RoadTypeName();
        const std::int16_t missing = *o.RoadType();
        o.setRoadType(QVariant());
        o.setRoadTypeName(QString());
        ClearClass();
        m_SyncTraficClass = false;
        cboRoadType->setCurrentIndex(-1);
        cboTraficClass->clear();
        cboTraficClass->setEnabled(false);
        ShowMessage(objtexts::RoadTypeMissingText(name, missing), MsgButtons::Ok, MsgIcon::Warning);
      }
    }
    if (o.TraficClass() && m_SyncTraficClass) {
      m_SyncTraficClass = false;
      const QString key = *o.TraficClass();
      if (m_TraficClasses.Exists(key)) {
        cboTraficClass->setCurrentIndex(m_TraficClasses.Item(key).ListIndex - 1);
        o.setTraficClassName(cboTraficClass->currentText());
      } else {
        // The class a file names, which the lists do not hold.
        const QString name = o.TraficClassName();
        const QString reason = objtexts::ClassKeyMissingReason(key, o.RoadType().has_value());
        ClearClass();
        cboTraficClass->setCurrentIndex(-1);
        ShowMessage(objtexts::ClassRefusedText(name, o.RoadTypeName(), reason), MsgButtons::Ok, MsgIcon::Warning);
      }
    }
  }
  SetToolMode(false);
  if (!m_Objectives->UseECASTool() && !m_Objectives->ECAS()) m_Objectives->setECAS(0.0);
  ShowValues();
}

void ctlObjectives::SetToolMode(bool loading) {
  FlagScope updating(m_Updating);
  if (m_Objectives->UseECASTool()) {
    for (NumBox* box : {nmbECAS, nmbLifeSpan}) {
      box->setBackColor(controls::kSysButtonFace);
      box->setLocked(true);
    }
    nmbLifeSpan->setToolTip(LoadResString(objtexts::kLifeSpanToolTip));
    cmdECAS->setEnabled(true);
    chkECAS->setChecked(true);
    if (!m_frmECAS) {
      // Created hidden; only the button shows it. No events are processed here: a
      // click waiting in the queue must not run inside this handler.
      AdoptTrafficWindow(new frmECAS(this));
      if (!loading) {
        m_frmECAS->Initialize(m_Conn, m_ProjectId);
        PassObjectivesToTool();
      }
    }
  } else {
    for (NumBox* box : {nmbECAS, nmbLifeSpan}) {
      box->setBackColor(controls::kWhite);
      box->setLocked(false);
    }
    nmbLifeSpan->setToolTip(LoadResString(objtexts::kLifeSpanTip));
    cmdECAS->setEnabled(false);
    chkECAS->setChecked(false);
    if (m_frmECAS) m_frmECAS->hide();
  }
}

void ctlObjectives::AdoptTrafficWindow(frmECAS* window) {
  m_frmECAS = window;
  connect(m_frmECAS, &frmECAS::ECASChange, this, &ctlObjectives::OnWindowECASChange);
  connect(m_frmECAS, &frmECAS::LifeSpanChange, this, &ctlObjectives::OnWindowLifeSpanChange);
}

void ctlObjectives::PassObjectivesToTool() {
  const Objectives& o = *m_Objectives;
  // A window read from a file that had no traffic section is set up on first use.
  if (!m_frmECAS->IsSetUp()) m_frmECAS->Initialize(m_Conn, m_ProjectId);
  const std::optional<float> life = o.LifeSpan();
  m_frmECAS->parametersSet(o.RoadType(), o.RoadTypeName(),
                           life ? std::optional<double>(static_cast<double>(*life)) : std::nullopt, o.DJMAMax(),
                           o.DJMAMin());
}

void ctlObjectives::ShowValues() {
  FlagScope updating(m_Updating);
  Objectives& o = *m_Objectives;
  if (o.UseECASTool() && m_frmECAS) {
    o.setECAS(ToVariant(m_frmECAS->GetECAS()));
    const std::optional<double> life = m_frmECAS->GetLifeSpan();
    o.setLifeSpan(life ? QVariant(static_cast<float>(*life)) : QVariant());
  }
  if (const std::optional<double> ecas = o.ECAS()) {
    nmbECAS->setEnabled(true);
    ShowNumber(nmbECAS, *ecas / kMillion);
  } else {
    nmbECAS->setEnabled(false);
  }
  if (const std::optional<float> life = o.LifeSpan()) {
    nmbLifeSpan->setEnabled(true);
    chkECAS->setEnabled(true);
    ShowNumber(nmbLifeSpan, *life);
  } else {
    nmbLifeSpan->setEnabled(false);
    chkECAS->setEnabled(false);
  }
  ShowNumber(nmbBB_differed, o.ParachevementHBB());
}

// ---- Handlers -------------------------------------------------------------------------------

void ctlObjectives::OnRoadTypeClick(int index) {
  if (m_Updating || index < 0 || !m_Objectives) return;
  ReportErrors(objtexts::ChoiceFailedText(), [&] {
    Objectives& o = *m_Objectives;
    o.setRoadType(m_RoadTypes.At(index + 1).Key);
    o.setRoadTypeName(cboRoadType->itemText(index));
    o.setTraficClass(QVariant());
    CopyObjectives();
    if (o.UseECASTool() && m_frmECAS) PassObjectivesToTool();
    m_SyncRoadType = true;
    m_IsDirty = true;
    Refresh();
  });
  Q_EMIT ObjectivesChange();
}

void ctlObjectives::OnTraficClassClick(int index) {
  if (m_Updating || index < 0 || !m_Objectives) return;
  ReportErrors(objtexts::ChoiceFailedText(), [&] {
    Objectives& o = *m_Objectives;
    o.setTraficClass(m_TraficClasses.At(index + 1).Key);
    o.setTraficClassName(cboTraficClass->itemText(index));
    CopyObjectives();
    if (o.UseECASTool() && m_frmECAS) PassObjectivesToTool();
    if (o.TraficClass()) m_SyncTraficClass = true;
    m_IsDirty = true;
    Refresh();
  });
  Q_EMIT ObjectivesChange();
}

void ctlObjectives::OnECASChange() {
  if (m_Updating || !m_Objectives) return;
  if (!ReportErrors(objtexts::EntryFailedText(), [&] {
        m_Objectives->setECAS(controls::NumberOf(nmbECAS->Value()).value_or(0.0) * kMillion);
        m_IsDirty = true;
      }))
    return;
  Q_EMIT ECASChange();
}

void ctlObjectives::OnLifeSpanChange() {
  if (!m_Objectives) return;
  if (!m_Updating) {
    if (!ReportErrors(objtexts::EntryFailedText(), [&] {
          m_Objectives->setLifeSpan(nmbLifeSpan->Value());
          m_IsDirty = true;
        }))
      return;
  }
  // Also when the panel itself shows a new life span: the host passes it on.
  Q_EMIT ObjectivesChange();
}

void ctlObjectives::OnBBDifferedChange() {
  if (m_Updating || !m_Objectives) return;
  if (!ReportErrors(objtexts::EntryFailedText(), [&] {
        m_Objectives->setParachevementHBB(nmbBB_differed->Value());
        m_IsDirty = true;
      }))
    return;
  Q_EMIT ObjectivesChange();
}

void ctlObjectives::OnToolCheckClick(bool checked) {
  if (m_Updating || !m_Objectives) return;
  ReportErrors(objtexts::ToolFailedText(), [&] {
    m_Objectives->setUseECASTool(checked);
    m_IsDirty = true;
    Refresh();
  });
  Q_EMIT ECASChange();
}

void ctlObjectives::OnToolButtonClick() {
  if (!m_frmECAS || !m_Objectives) return;
  ReportErrors(objtexts::ToolFailedText(), [&] {
    if (!m_frmECAS->IsSetUp()) PassObjectivesToTool();
    if (!m_frmECAS->isVisible()) PlaceInsideScreen(m_frmECAS, this);
    m_frmECAS->show();
    m_frmECAS->raise();
    m_frmECAS->activateWindow();
  });
}

void ctlObjectives::OnWindowECASChange() {
  if (!m_Objectives) return;
  ShowValues();
  Q_EMIT ECASChange();
}

void ctlObjectives::OnWindowLifeSpanChange() {
  if (!m_Objectives) return;
  ShowValues();
}
