#pragma once
// The project editor: the control that holds one project in its project window. It owns
// the working copy of the materials table (Materiaux<n>), the pavement structure and the
// identification texts, and hosts the method panels: the objectives and climate panels,
// always present, and the three switchable modules on the tabs of stbModules. Every
// change of the structure, the objectives or the climate is pushed from here into the
// panels that need it.

#include <QDomDocument>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/error.h"
#include "core/database.h"
#include "core/list_refs.h"
#include "project/module_panels.h"

class Project;
class ProjectLayer;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class frmEditData;

class ctlProject : public QWidget {
  Q_OBJECT

 public:
  explicit ctlProject(QWidget* parent = nullptr);
  ~ctlProject() override;

  // ---- Members of the project window and the other windows ------------------------------

  /// The next reminder date of a material notice (serial date), as the reminder gave it.
  void setDateProchainAvertissement(double value) { dateProchainAvertissement_ = value; }
  /// The total thickness of the structure in mm.
  std::int16_t Htotal() const { return htotal_; }
  /// The editor's own modified flag, or that of any of the five panels (all are read).
  bool IsDirty() const;
  /// The selected text of the control that has the focus in the editor (inside a panel,
  /// the panel's); "" when there is none. Errors are ignored.
  QString SelText() const;
  /// Replaces that selection unless the control is read-only. Errors are ignored.
  void setSelText(const QString& value);
  /// The project's name (the file name without extension); the frost simulation's result
  /// window shows it.
  QString OwnerProjectName() const { return ownerProjectName_; }
  void setOwnerProjectName(const QString& value);
  /// Whether module TabIndex (0 to 2) is switched on; false for any other index.
  bool GetModuleActivation(std::int16_t TabIndex) const;
  /// Switches module TabIndex (0 to 2) on or off: its tab and panel are shown or hidden,
  /// a module switched on receives the objectives, the climate and every layer, and its
  /// tab becomes current. A module switched off leaves the current tab as it was. Other
  /// indices do nothing. The focus does not move.
  void SetModuleActivation(std::int16_t TabIndex, bool Activate);
  /// The number of modules (tabs).
  std::int16_t GetNbModules() const { return kModuleCount; }
  /// The climate panel, then the frost simulation re-read the user level.
  void SetUserLevel();
  /// Opens the material parameter editor over the materials of the project's layers,
  /// showing the columns `strFieldsList` (names separated by commas), titled with the
  /// symbol `strTitre1` and the caption `strTitre2`, with the help text
  /// `strMessagetext`. An editor already open is closed first. A failure (the materials
  /// cannot be read) goes to the caller, with no editor left open.
  void EditMetaData(const QString& strFieldsList, const QString& strTitre1, const QString& strTitre2,
                    const QString& strMessagetext);
  /// Takes the focus from module intTab (0 to 2).
  void ModuleFocusRemove(std::int16_t intTab);
  /// Gives the focus to module intTab (0 to 2); the frost simulation only while its tab
  /// is current. Whether or not the module is switched on.
  void ModuleFocusGive(std::int16_t intTab);
  /// Ends the project: the objectives drop their working tables, then Materiaux<n> is
  /// dropped. Does not fail.
  void ProjectClose();
  /// Starts an empty project on the connection with the window number NewProjectId.
  /// On any failure shows "Table 'Materiaux' absente de la base de donnée ou impossible à
  /// cloner" and returns false; otherwise the result of the objectives' ProjectNew.
  bool ProjectNew(const core::Connection& NewConnection, std::int32_t NewProjectId);

  // ---- Project file -----------------------------------------------------------------------

  /// The project as a document whose only child is the element "Document": the
  /// materials of the layers (with their rows of Materiaux<n> as a recordset), the
  /// structure and identification, then each panel's section. The layer costs are
  /// refreshed first. Clears the editor's modified flag (the panels clear theirs). An
  /// error of a section writer goes to the caller.
  QDomDocument XMLSave();
  /// Starts the project of window NewProjectId on NewConnection from the document of a
  /// project file whose version is `Version`; called once, instead of ProjectNew. False
  /// when the file cannot be read as a project (LoadError tells why); nothing is shown
  /// to the user here.
  bool XMLLoad(const core::Connection& NewConnection, std::int32_t NewProjectId, const QDomDocument& Doc,
               const QString& Version);
  /// Why the last XMLLoad failed: an error with a French description (a malformed
  /// structure, a section a panel refused, a database failure); nothing after a load that
  /// succeeded.
  std::optional<base::Error> LoadError() const { return loadError_; }

  // ---- Report ------------------------------------------------------------------------------

  /// Writes the editor's part of the report into the report database `Conn`: the
  /// identification of the single SommaireIdProjet row, the activated modules, one
  /// SommaireCouches row per layer and the notices flag of SelectionSections; then each
  /// panel writes its own (climate, objectives, AASHTO, frost protection, frost
  /// simulation). Errors go to the caller; the print command then prints nothing.
  void DBPrint(const core::Connection& Conn);

  /// The current tab of stbModules as the editor set it or the user picked it. Hiding
  /// the current tab leaves it as it is, whatever tab the tab bar then shows.
  std::int16_t Tab() const { return tab_; }

  // ---- Children --------------------------------------------------------------------------

  ObjectivesPanel* ctlObjectives1 = nullptr;
  ClimatePanel* ctlClimate1 = nullptr;
  QTabWidget* stbModules = nullptr;
  AASHTOPanel* ctlAASHTOui1 = nullptr;
  SSRPanel* ctlSSRui1 = nullptr;
  GelVRXPanel* ctlGelVRXui1 = nullptr;
  QPushButton* cmdParameters = nullptr;
  QLabel* lblParameters = nullptr;
  QLabel* lblHRO = nullptr;
  /// The coloured band behind lblHRO.
  QFrame* lblHROBack = nullptr;
  QTimer* tmrHRO = nullptr;
  QLineEdit* txtProjectId = nullptr;
  QLineEdit* txtRoadId = nullptr;
  QLineEdit* txtUserId = nullptr;
  QPlainTextEdit* txtInfo = nullptr;
  /// The frames of the layer table and of the layer costs.
  QWidget* fraLayers = nullptr;
  QWidget* fraCosts = nullptr;

  /// The open material parameter editor, or none.
  frmEditData* MaterialEditor() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend struct ctlProjectTestAccess;

  ModulePanel* Module(std::int16_t index) const;
  void BuildForm();

  /// Shared start of ProjectNew and XMLLoad: connection and window number, Materiaux<n>,
  /// a new structure and maps, the modules switched on in order 2, 1, 0, the person
  /// responsible.
  void ProjectInit(const core::Connection& NewConnection, std::int32_t NewProjectId);
  /// Pushes the objectives, the climate and the layers into a module just switched on.
  void SynchroniseModule(std::int16_t index);
  /// LayerAdd of every layer of the structure, in key order, on `panel`.
  void PushLayers(ModulePanel* panel);
  /// Makes `index` the current tab without moving the focus.
  void SetTab(std::int16_t index);
  void SetTabVisible(std::int16_t index, bool visible);
  /// A tab the user picked: the focus goes from the previous tab's module to its.
  void UserSelectsTab(int index);
  /// Half the life span, truncated toward zero, becomes the climate's design period.
  void SetDefaultPeriod(const Objectives* objectives);
  /// The layer shown on table row `row`; raises 9 for a row without a layer.
  ProjectLayer& LayerOfRow(std::int16_t row);

  // Relays of the panels' signals.
  void OnCLMDataChange();
  void OnCLMDataLoad();
  void OnTBBChange();
  void OnECASChange();
  void OnObjectivesChange();
  void OnMVsecChange(std::int16_t row);
  void OnFrEauChange(std::int16_t row);
  /// The frost simulation's MVsec or FrEau of a row into the layer and the AASHTO panel.
  void RelayLayerValue(std::int16_t row, bool dryDensity);
  void PassClimateOn(const std::shared_ptr<const Clivane::ClimateData>& clm);

  // Parameter view.
  void OnParametersClick();
  void OnParametersLabelClick();

  // Rutting-resistance alert.
  void ShowHROAlert(bool required);
  void OnHROTimer();
  void ApplyHROHighlight();

  // Material parameter editor.
  /// Closes and releases the open editor, if any; `closing` when the window is closing
  /// already (its close box).
  void CloseMaterialEditor(bool closing);
  void OnMaterialEditorGridChange(const QString& Material, const QString& FieldName);

  // Project file.
  /// The section "Materiaux", or nothing for a project without layers.
  std::optional<QDomDocument> XMLSaveMateriaux();
  QDomDocument XMLSaveMateriauxData(const Project& project, const core::RowSet& rsMaterials);
  QDomDocument XMLSaveProjet(const Project& project);
  /// Reads the layer list of "Materiaux" and merges its recordset into Materiaux<n>.
  /// Raise a French error when the section cannot be used.
  void XMLLoadMateriaux(const QDomDocument& Doc, const QString& Version, std::vector<clsLayerLoadRef>& layers);
  core::RowSet XMLLoadMateriauxData(const QDomDocument& Doc, std::vector<clsLayerLoadRef>& layers);
  /// Reads "Projet" into the layers of the structure (`layers` as read from "Materiaux")
  /// and the four identification texts.
  void XMLLoadProjet(const QDomDocument& Doc, const std::vector<clsLayerLoadRef>& layers, QString& segment,
                     QString& localisation, QString& responsable, QString& autreInfo);
  /// The steps of XMLLoad; raises on any failure.
  void LoadDocument(const core::Connection& NewConnection, std::int32_t NewProjectId, const QDomDocument& Doc,
                    const QString& Version);
  /// The additional information as the project keeps it: lines ended by CR LF.
  QString InfoText() const;

  // Report.
  void DBPrintIdentification(const core::Connection& Conn);
  void DBPrintModules(const core::Connection& Conn);
  void DBPrintLayers(const core::Connection& Conn);

  // Layer table (its rows, lists, costs and thickness searches fill these in).
  void InitMaterialLists();
  void RefreshTotals();
  void UpdateMaterialField(const QString& material, const QString& fieldName);
  void ShowSearchButtons(std::int16_t tab);
  /// Builds the layers of a structure read from a project file, top layer first and the
  /// subgrade last.
  void LoadLayerRows(const std::vector<clsLayerLoadRef>& layers);

  bool dirty_ = false;
  core::Connection conn_;
  std::int32_t n_ = 0;
  QString ownerProjectName_;
  std::unique_ptr<Project> project_;
  /// Row of the layer table (1 to 8) → layer key, and layer key (1 to 8) → row; element
  /// 0 unused. Empty where there is none.
  std::array<std::optional<std::int16_t>, 9> rowMap_{};
  std::array<std::optional<std::int16_t>, 9> layerMap_{};
  std::int16_t htotal_ = 0;
  double dateProchainAvertissement_ = 0.0;
  QPointer<frmEditData> m_frmEditData;
  std::int16_t blinkCount_ = 0;
  bool highlight_ = false;
  std::int16_t tab_ = 0;
  /// Set while the program changes the tabs, whose signals are then not the user's.
  bool settingTabs_ = false;
  bool shown_ = false;
  std::optional<base::Error> loadError_;
};
