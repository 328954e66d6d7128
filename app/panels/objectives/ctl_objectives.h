#pragma once
// The objectives panel: the design objectives of one project and its design traffic.
//
// The user chooses a road type and a traffic class (a class of projected AADT) among the
// rows of the project's working table ObjectifsRoute<n>; the class row fills the project's
// Objectives record (design life, serviceability, reliability, frost factor, speed ...).
// The design traffic is typed in millions of ÉCAS, or computed by the traffic window
// (frmECAS) when the tool is switched on; then the window's ÉCAS and life span are the
// record's. The deferred asphalt course is typed here too.
//
// The panel tells its host through ECASChange and ObjectivesChange (module_panels.h);
// it writes and reads the project file's section "Objectifs" and the objectives rows of
// the report. It owns the traffic window, hides it rather than closing it and unloads it
// when the project closes.
//
// Every error of a user action is caught in its handler and told in French; a class row
// that the design methods would refuse is taken as no class, with a message.

#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>

#include "core/model/list_refs.h"
#include "core/model/objectives.h"
#include "panels/objectives/frm_ecas.h"
#include "project/module_panels.h"

class NumBox;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

class ctlObjectives : public ObjectivesPanel {
  Q_OBJECT

 public:
  explicit ctlObjectives(QWidget* parent = nullptr);
  ~ctlObjectives() override;

  // ---- The module-panel contract ---------------------------------------------------------

  /// Unsaved changes of the panel, or of the traffic window while the tool is in use.
  bool IsDirty() override;
  /// The section "Objectifs", always (a project without a road type keeps its typed
  /// ÉCAS, deferred asphalt and tool); in tool mode after the window's calculation.
  /// Clears the dirty flags.
  std::optional<QDomDocument> XMLSave() override;
  /// The objectives columns of SommaireGeneral, the flag AnalyseTrafic and, in tool
  /// mode, the traffic tables. Failures go to the caller.
  void DBPrint(const core::Connection& Conn) override;
  /// A new project: ObjectifsRoute<n> afresh, a new record with ÉCAS 0, the road-type
  /// list; raises ECASChange once. False on any failure.
  bool ProjectNew(const core::Connection& NewConnection, std::int32_t NewProjectId) override;
  /// Unloads the traffic window (which drops its tables), then drops ObjectifsRoute<n>.
  void ProjectClose() override;
  std::shared_ptr<const Objectives> ObjectivesData() override { return m_Objectives; }
  /// Reads the section: merges its objectives rows into ObjectifsRoute<n>, the eighteen
  /// chosen values, and the traffic window's section in tool mode. Raises no event of
  /// its own. False (the user told why, when a value is at fault) for another version, a
  /// failed merge, a missing or unreadable value, a value outside its box's limits, a
  /// traffic section outside tool mode, or an empty section.
  bool XMLLoad(const core::Connection& NewConnection, std::int32_t NewProjectId, const QDomDocument& Doc,
               const QString& Version) override;

  /// The record's design traffic (a count of ÉCAS).
  std::optional<double> ECAS() const { return m_Objectives ? m_Objectives->ECAS() : std::nullopt; }
  /// The traffic window, once the tool has been used.
  frmECAS* TrafficWindow() const { return m_frmECAS; }

  // ---- Controls ------------------------------------------------------------------------

  QGroupBox* fraObjectives = nullptr;
  QLabel* lblRoadType = nullptr;
  QComboBox* cboRoadType = nullptr;
  QLabel* lblTraficClass = nullptr;
  QComboBox* cboTraficClass = nullptr;
  QLabel* lblYears = nullptr;
  QLabel* lblECAS = nullptr;
  NumBox* nmbLifeSpan = nullptr;
  NumBox* nmbECAS = nullptr;
  QPushButton* cmdECAS = nullptr;
  QCheckBox* chkECAS = nullptr;
  QFrame* linObjectives = nullptr;
  QLabel* lblBB_Differed = nullptr;
  NumBox* nmbBB_differed = nullptr;
  QLabel* lblMillimetres = nullptr;

 private:
  void BuildForm();

  /// Keeps the connection and the number, makes ObjectifsRoute<n> afresh and a new
  /// record; a traffic window of a former record is unloaded.
  void Attach(const core::Connection& NewConnection, std::int32_t NewProjectId);
  void UnloadTrafficWindow();
  void BuildRoadTypeList();
  void BuildTraficClassList();
  /// The record takes the class row of its traffic class, or the values of no class.
  void CopyObjectives();
  /// The record takes the values of no class and forgets its class.
  void ClearClass();
  void Refresh();
  void SetToolMode(bool loading);
  /// `window` becomes the panel's traffic window: its figures reach the panel.
  void AdoptTrafficWindow(frmECAS* window);
  void ShowValues();
  /// parametersSet of the traffic window from the record.
  void PassObjectivesToTool();

  // Handlers.
  void OnRoadTypeClick(int index);
  void OnTraficClassClick(int index);
  void OnECASChange();
  void OnLifeSpanChange();
  void OnBBDifferedChange();
  void OnToolCheckClick(bool checked);
  void OnToolButtonClick();
  void OnWindowECASChange();
  void OnWindowLifeSpanChange();

  // Project file.
  /// The record takes the selection a file gave, unless the design methods would refuse
  /// its class.
  void ReadSelection(const Objectives& selected);
  /// The class values the record took from a file or the database, checked as the
  /// design methods check them; a French reason when one would be refused.
  QString RefusedClassReason() const;

  std::shared_ptr<Objectives> m_Objectives;
  core::Connection m_Conn;
  std::int32_t m_ProjectId = 0;
  RefCollection<clsRoadTypeCboRef> m_RoadTypes;
  RefCollection<clsTraficClassCboRef> m_TraficClasses;
  QPointer<frmECAS> m_frmECAS;
  bool m_IsDirty = false;
  bool m_Updating = false;
  bool m_SyncRoadType = false;
  bool m_SyncTraficClass = false;
};
