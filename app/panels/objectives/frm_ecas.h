#pragma once
// The traffic window: turns a traffic count into the design traffic of a project, the
// cumulative number of equivalent single axle loads (ÉCAS) over the design life in the
// design lane, with the traffic library's ECASTool.
//
// The objectives panel owns one window per project. It creates it hidden the first time
// the traffic tool is switched on, hands it the road type, the traffic-class bounds and
// the design life (parametersSet), copies its design ÉCAS and life span back on every
// ECASChange, shows it with its button and unloads it when the project closes. Closing
// the window ("Fermer" or the close box) only hides it.
//
// Every input writes into the traffic object and recalculates (Calculate), which shows
// every result and raises ECASChange. The window creates two working tables in the
// project's reference database when it is set up, ClassesVL<n> (truck types and their
// default truck factors) and ObjectifsTrafic<n> (heavy-traffic types and their truck
// factors by heavy-vehicle share), and drops them when it is unloaded.
//
// A value the traffic object refuses, or a calculation that fails, never leaves a
// handler: the box is put back to the value in force and the user is told in French.

#include <QDomDocument>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/storage/database.h"
#include "core/model/list_refs.h"
#include "panels/objectives/objectives_section.h"

class NumBox;
class QButtonGroup;
class QComboBox;
class QDomElement;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class UpDownNumBox;

namespace Axlon {
class ECASTool;
}

class frmECAS : public QWidget {
  Q_OBJECT

 public:
  /// Creates and loads the window (captions, boxes, the traffic object not yet made); it
  /// is not shown. `parent` owns it; the window stays a window of its own.
  explicit frmECAS(QWidget* parent = nullptr);
  /// Unloads the window: drops its working tables when it was set up.
  ~frmECAS() override;

  // ---- Members of the objectives panel -----------------------------------------------

  /// The design traffic in ÉCAS (a count, not millions); Empty before set-up.
  std::optional<double> GetECAS() const;
  /// The design life in years; Empty before set-up.
  std::optional<double> GetLifeSpan() const;
  /// An input changed since set-up or since the last XMLSave.
  bool IsDirty() const { return m_IsDirty; }
  /// Whether a traffic object was set up (Initialize or a read of the file's section).
  bool IsSetUp() const { return m_ECASTool != nullptr; }

  /// Sets up a new traffic object with the window's defaults, makes ClassesVL<n> and
  /// ObjectifsTrafic<n> afresh and builds the truck-type rows. Does not calculate; not
  /// dirty afterwards. Database failures go to the caller.
  void Initialize(const core::Connection& NewConnection, std::int32_t NewProjectId);
  /// The objectives of the project: road type (key and name), design life and the AADT
  /// bounds of the traffic class. A life of 0 or less counts as Empty. A new road type
  /// forgets the heavy-traffic type and chooses the truck-factor method anew. Always ends
  /// with Calculate; does not make the window dirty. Failures go to the caller.
  void parametersSet(std::optional<std::int16_t> vntRoadType, const QString& strRoadTypeName,
                     std::optional<double> vntLifeSpan, std::optional<std::int32_t> vntDJMAMax,
                     std::optional<std::int32_t> vntDJMAMin);
  /// Recalculates the traffic object, checks the two alerts, shows every value and
  /// raises ECASChange. Nothing before set-up. A failure of the library goes to the
  /// caller, before ECASChange.
  void Calculate();

  /// The section "OutilECAS" of the project file as the root of a new document, after a
  /// Calculate; clears the dirty flag. Nothing before set-up.
  std::optional<QDomDocument> XMLSave();
  /// Reads the section "OutilECAS" (`Doc`'s root): a new traffic object and working
  /// tables, then the file's truck types, forecast, truck factor and lanes, then a
  /// Calculate. False for a version other than "1.0", a failed merge, an unreadable value
  /// or one outside the window's limits (the user is told which element), a section
  /// without children.
  bool XMLLoad(const core::Connection& NewConnection, std::int32_t NewProjectId, const QDomDocument& Doc,
               const QString& Version);
  /// The same with the section already read (the objectives panel reads its whole
  /// section before applying any of it): a new traffic object and working tables, then
  /// the section, then a Calculate.
  bool XMLLoad(const core::Connection& NewConnection, std::int32_t NewProjectId,
               const objectives::ToolSection& section);
  /// Writes the traffic tables of the report database `Conn` (TraficLourdSynthese,
  /// TraficLourdVoies, TraficLourdClassification) and the flag ClassificationVL, after a
  /// Calculate. Failures go to the caller.
  void DBPrint(const core::Connection& Conn);

  /// The traffic object, for reading (none before set-up).
  const Axlon::ECASTool* Tool() const { return m_ECASTool.get(); }
  /// The chosen heavy-traffic type, Empty when none.
  std::optional<std::int16_t> TraficType() const { return m_TraficType; }
  /// The alerts as the window holds them (the labels blink only while the window shows).
  bool LowTraficNorm() const { return m_LowTraficNorm; }
  bool OutOfClass() const { return m_OutOfClass; }
  bool NormAlertOn() const { return normAlert_.on; }
  bool TraficAlertOn() const { return traficAlert_.on; }

  // ---- Controls ------------------------------------------------------------------------

  QStackedWidget* frames = nullptr;
  QWidget* fraECASTool = nullptr;
  QWidget* fraTruckType = nullptr;

  QGroupBox* fraTrafic = nullptr;
  NumBox* nmbCountingTrafic = nullptr;
  UpDownNumBox* udnCountingYear = nullptr;
  UpDownNumBox* udnProjectYear = nullptr;
  NumBox* nmbProjectTrafic = nullptr;
  NumBox* nmbLifeSpan = nullptr;
  NumBox* nmbNjrs = nullptr;
  NumBox* nmbg = nullptr;
  NumBox* nmbfa = nullptr;

  QGroupBox* fraTF = nullptr;
  /// Indexed by OptTF: 0 classification, 1 default value, 2 direct entry.
  std::array<QRadioButton*, 3> optTF{};
  QLineEdit* txtRoadType = nullptr;
  QComboBox* cboTraficType = nullptr;
  NumBox* nmbFractVL = nullptr;
  NumBox* nmbTF = nullptr;
  QPushButton* cmdTFClassification = nullptr;

  QGroupBox* fraLanes = nullptr;
  /// Indexed 1 to 3 (element 0 unused).
  std::array<QRadioButton*, 4> optNbLanes{};
  NumBox* nmbFractTraficPerDir1 = nullptr;
  NumBox* nmbFractTraficPerDir2 = nullptr;
  NumBox* nmbTraficPerDir1 = nullptr;
  NumBox* nmbTraficPerDir2 = nullptr;
  /// Per direction d (index d - 1) and lane i (index i, element 0 unused).
  std::array<std::array<NumBox*, 4>, 2> nmbFractTraficPerLane{};
  std::array<std::array<NumBox*, 4>, 2> nmbTraficPerLane{};
  std::array<std::array<NumBox*, 4>, 2> nmbFS{};
  std::array<std::array<NumBox*, 4>, 2> nmbLaneECAS{};
  /// The design-lane options of direction d (index d - 1), lane i (index i).
  std::array<std::array<QRadioButton*, 4>, 2> optLaneOf{};
  /// "Voie max": the most loaded lane.
  QRadioButton* optLane = nullptr;

  QGroupBox* fraECAS = nullptr;
  NumBox* nmbProjectedTrafic = nullptr;
  NumBox* nmbECAS = nullptr;
  NumBox* nmbCorrectedTrafic = nullptr;

  QGroupBox* fraNorm = nullptr;
  QLabel* lblNorm = nullptr;
  QWidget* lblNormBack = nullptr;
  QTimer* tmrNorm = nullptr;
  QGroupBox* fraInfoTrafic = nullptr;
  QLabel* lblInfoTrafic = nullptr;
  QWidget* lblInfoTraficBack = nullptr;
  QTimer* tmrTrafic = nullptr;

  QPushButton* cmdOK = nullptr;
  QPushButton* cmdHelp = nullptr;

  /// One row of the truck-type grid.
  struct TruckRow {
    QLabel* lblTruckTypeName = nullptr;
    NumBox* nmbNbTrucks = nullptr;
    NumBox* nmbTFTruck = nullptr;
    NumBox* nmbTFTotal = nullptr;
  };
  /// The rows made so far, row i at index i - 1.
  const std::vector<TruckRow>& TruckRows() const { return truckRows_; }
  /// The grid's truck types in row order (by name).
  const RefCollection<clsTruckTypeRef>& TruckTypes() const { return m_TruckTypes; }
  QPushButton* cmdReinitialize = nullptr;
  NumBox* nmbMeanTF = nullptr;
  QPushButton* cmdBack = nullptr;

 Q_SIGNALS:
  /// At the end of every Calculate.
  void ECASChange();
  /// The user hid the window ("Fermer" or the close box).
  void FormHide();
  /// The user changed the life span here (after that change's ECASChange).
  void LifeSpanChange();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  friend struct frmECASTestAccess;

  // Building the window.
  void BuildForm();
  QWidget* BuildForecastFrame();
  QWidget* BuildTruckFactorFrame();
  QWidget* BuildLanesFrame();
  QWidget* BuildResultFrames();
  QWidget* BuildTruckTypeFrame();
  void ConnectHandlers();

  // Set-up and reference tables.
  void InitECASTool(const core::Connection& NewConnection, std::int32_t NewProjectId);
  void LoadTraficTypes();
  void SelectDefaultTraficType();
  void LookupDefaultTF();
  bool HasTraficTypes(std::int16_t RoadType);
  /// Whether the road type's list of heavy-traffic types offers `TraficType`: it has at
  /// least one row of ObjectifsTrafic<n>, whether or not a share has a default factor.
  bool HasTraficObjectives(std::int16_t RoadType, std::int16_t TraficType);
  void LoadTruckTypes();
  void AddTruckTypeRow(int i);
  void AddTruckTypesToTool(const RefCollection<clsTruckTypeRef>& refs);
  /// The factor of the truck type in row `r` of `rows` (of ClassesVL<n>): 0 for none, and
  /// 0 for one beyond what the factor's box and the project file take; the project's copy
  /// ClassesVL<n>, which the file carries, then holds 0 too, and the type's name and factor
  /// go to `refused`.
  /// The file's elements a message about the default factor is about, while a file is read.
  QString FileElements() const;
  double DatabaseTruckFactor(const core::RowSet& rows, int r, QStringList& refused);

  // The recalculation cycle of the input handlers: nothing while updating; otherwise
  // `write`, dirty, Calculate. When the object or the calculation refuses, `undo` gives
  // the object its former value back, the boxes show it again and the user is told why,
  // naming the input `what`. True when the edit was taken.
  template <class Write, class Undo>
  bool Edit(const QString& what, Write&& write, Undo&& undo);
  void RefuseEdit(const QString& what, const std::exception& error);

  // Input handlers.
  void OnCountingTraficChange();
  void OnCountingYearChange();
  void OnProjectYearChange();
  void OnLifeSpanChange();
  void OnNjrsChange();
  void OngChange();
  void OnFractVLChange();
  void OnTFMethodClick(int i);
  void OnTraficTypeClick(int index);
  void OnTFChange();
  void OnTFClassificationClick();
  void OnBackClick();
  void OnNbTrucksChange(int i);
  void OnTFTruckChange(int i);
  void OnReinitializeClick();
  void OnFractTraficPerDir1Change();
  void OnNbLanesClick(int i);
  void OnFSChange(int direction, int lane);
  void OnDesignLaneClick(int direction, int lane);
  void OnCloseClick();
  void OnHelpClick();

  // The steps of Calculate.
  void CheckLowTraficNorm();
  void CheckTraficClass();
  void ShowForecast();
  void ShowTFMethod();
  void ShowLanes();
  void ShowCorrectedTrafic();
  void ShowECASResults();
  void ShowTruckTypes();

  // Alerts.
  struct Alert {
    QLabel* text = nullptr;
    QWidget* back = nullptr;
    QTimer* timer = nullptr;
    bool on = false;
    int counter = 0;
    bool toggle = false;
  };
  void SetAlert(Alert& alert, bool on);
  void AlertTick(Alert& alert);
  void PaintAlert(const Alert& alert, bool highlighted);

  // Project file.
  void WriteTruckTypes(QDomDocument& doc, QDomElement& root);
  void WriteSelection(QDomDocument& doc, QDomElement& root);
  /// The tool takes the section read (after InitECASTool); false, the user told why
  /// when a value is at fault, for a failed merge or a value the tool refuses.
  bool ApplySection(const objectives::ToolSection& section);
  /// InitECASTool for a file being read; false, the user told why.
  bool StartTool(const core::Connection& NewConnection, std::int32_t NewProjectId);
  bool ApplyTruckTypes(const objectives::ToolSection& section, RefCollection<clsTruckTypeRef>& refs);
  void ApplySelection(const objectives::ToolSection& section);

  std::unique_ptr<Axlon::ECASTool> m_ECASTool;
  core::Connection m_Conn;
  std::int32_t m_ProjectId = 0;
  bool m_IsDirty = false;
  bool m_Updating = false;
  std::optional<std::int16_t> m_RoadType;
  QString m_RoadTypeName;
  std::optional<std::int16_t> m_TraficType;
  std::optional<std::int32_t> m_DJMAMax;
  std::optional<std::int32_t> m_DJMAMin;
  bool m_HasTraficTypes = true;
  /// Set while the window reads a project file: what it says of the default factor names
  /// the file's elements it comes from.
  bool m_ReadingFile = false;
  RefCollection<clsTraficTypeCboRef> m_TraficTypes;
  RefCollection<clsTruckTypeRef> m_TruckTypes;
  bool m_LowTraficNorm = false;
  bool m_OutOfClass = false;
  /// The working tables were made on m_Conn and are to be dropped.
  bool tablesMade_ = false;

  QButtonGroup* grpTF_ = nullptr;
  QButtonGroup* grpNbLanes_ = nullptr;
  QButtonGroup* grpLane_ = nullptr;
  QWidget* truckGrid_ = nullptr;
  QLabel* lblMeanTF_ = nullptr;
  std::vector<TruckRow> truckRows_;
  Alert normAlert_;
  Alert traficAlert_;
};
