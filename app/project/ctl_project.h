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
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/error.h"
#include "core/database.h"
#include "core/list_refs.h"
#include "core/project_layer.h"
#include "project/module_panels.h"

class MaterialList;
class NumBox;
class Project;
class ProjectLayer;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class UpDownNumBox;
class frmEditData;

class ctlProject : public QWidget {
  Q_OBJECT

 public:
  explicit ctlProject(QWidget* parent = nullptr);
  ~ctlProject() override;

  // ---- Members of the project window and the other windows ------------------------------

  /// The next reminder date of a material notice (serial date), as the reminder gave it.
  void setDateProchainAvertissement(double value) { dateProchainAvertissement_ = value; }
  /// The total thickness of the structure in whole mm. A double: seven rows of the
  /// thickest a material allows stay exact, where a 16-bit whole number overflowed at
  /// 32 767 mm.
  double Htotal() const { return htotal_; }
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
  /// The user switches module TabIndex on or off (the Modules menu): as SetModuleActivation,
  /// then a module switched on takes the focus from the module that had it, as if its tab
  /// had been picked, so its results show at once; one switched off loses the focus, and
  /// when it was in view the module whose tab the tab bar then shows becomes the current
  /// tab, with the focus and its search buttons.
  void UserSetsModuleActivation(std::int16_t TabIndex, bool Activate);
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
  /// The same project as the file writes it: the panels' parts of thousands of records
  /// are written straight to the file (XmlWrite) rather than built in the document.
  XmlStreamedDocument XMLSaveStreamed();
  /// Starts the project of window NewProjectId on NewConnection from the document of a
  /// project file whose version is `Version`; called once, instead of ProjectNew. False
  /// when the file cannot be read as a project (LoadError tells why); nothing is shown
  /// to the user here.
  bool XMLLoad(const core::Connection& NewConnection, std::int32_t NewProjectId, const QDomDocument& Doc,
               const QString& Version);
  /// The same from the file read in sections (XmlParseSections with PanelSections and
  /// UnreadParts): each panel is handed its own section as it was read.
  bool XMLLoad(const core::Connection& NewConnection, std::int32_t NewProjectId, const XmlSections& File,
               const QString& Version);
  /// The sections of the file that panels read, each from a document of its own.
  static const QStringList& PanelSections();
  /// The parts of the file that no reader reads back: the frost simulation's results.
  static const std::vector<QStringList>& UnreadParts();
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

  // ---- Layer table: rows 1 to 8 (row 8 the subgrade), element 0 unused -------------------

  /// The row's number ("1" to "7", "S").
  std::array<QLabel*, 9> lblMaterial{};
  /// The row's number as a button, shown instead of the label while the row's material
  /// carries a notice; a click shows the notice.
  std::array<QPushButton*, 9> CmdMaterial{};
  /// The row's material list; its tag holds the string number of its default tooltip
  /// minus one (3255, 3260 ... 3290).
  std::array<MaterialList*, 9> cboMaterial{};
  /// The thickness of the row's layer, mm (single, limits on).
  std::array<UpDownNumBox*, 9> udnH{};
  /// The cost of the row's layer, $/m² (locked).
  std::array<NumBox*, 9> nmbCost{};
  /// The row's thickness search (none on the subgrade).
  std::array<QPushButton*, 9> cmdAdjustThickness{};
  /// The picture above the search buttons.
  QLabel* imgAdjustThickness = nullptr;
  /// Shown on row 1 while the subgrade holds no material: the rows above it open only
  /// once the soil is chosen.
  QLabel* lblChooseSoilFirst = nullptr;
  /// The cost of the structure, $/m² (the subgrade excluded).
  NumBox* nmbTotalCost = nullptr;
  /// "Total = " and the total thickness of the layers above the subgrade.
  QLineEdit* txtHtot = nullptr;
  /// Puts every chosen material on its row again with the reference table's data.
  QPushButton* cmdRestore = nullptr;
  /// Shown in the corner of txtInfo while the box is enlarged; clicking it leaves the box.
  QPushButton* cmdCloseInfo = nullptr;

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
  /// The working table's row of material `key`: read again each time, except while a
  /// project file is being read (see materialRows_).
  core::RowSet MaterialRow(const QString& key);
  /// Makes `index` the current tab without moving the focus.
  void SetTab(std::int16_t index);
  void SetTabVisible(std::int16_t index, bool visible);
  /// A tab the user picked: the focus goes from the previous tab's module to its.
  void UserSelectsTab(int index);
  /// Half the life span, truncated toward zero, becomes the climate's design period.
  void SetDefaultPeriod(const Objectives* objectives);
  /// SetDefaultPeriod, then the climate record handed on again when the new period changed
  /// it (its design index, surface index or series).
  void SetDefaultPeriodAndPassClimateOn(const Objectives* objectives);
  /// The layer shown on table row `row`; raises base::errSubscript for a row without a layer.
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
  void LoadDocument(const core::Connection& NewConnection, std::int32_t NewProjectId, const XmlSections& File,
                    const QString& Version);
  /// The additional information as the project keeps it: lines ended by CR LF.
  QString InfoText() const;

  // Report.
  void DBPrintIdentification(const core::Connection& Conn);
  void DBPrintModules(const core::Connection& Conn);
  void DBPrintLayers(const core::Connection& Conn);

  // ---- Layer table ------------------------------------------------------------------------

  /// Fills the eight material lists with every material (by name, a blank line first but
  /// on the subgrade's list), with nothing selected: the subgrade's row open, the others
  /// closed. A list keeps every material until it is first dropped down.
  void InitMaterialLists();
  /// Recosts the changed layers and shows the costs, the rows, the total cost, the total
  /// thickness (Htotal) and the spread rates. A thickness outside its row's limits (a file
  /// may hold one) is first brought to the nearest limit, in the layer and the modules.
  void RefreshTotals();
  /// Column `fieldName` of `material` was edited in the working table: the layers of that
  /// material take the new limits, step or unit cost, then the modules take the column.
  void UpdateMaterialField(const QString& material, const QString& fieldName);
  /// The thickness searches offered on module tab `tab`: the two top rows only on the
  /// AASHTO tab.
  void ShowSearchButtons(std::int16_t tab);
  /// Builds the layers of a structure read from a project file, top layer first and the
  /// subgrade last (at most eight): the subgrade on row 8, the others on rows 1 and down,
  /// with their materials' initial values. No notice, no module call, no list selection:
  /// the caller writes the file's values into the layers, then calls RefreshTotals.
  void LoadLayerRows(const std::vector<clsLayerLoadRef>& layers);

  void BuildLayerTable();
  void BuildIdentificationHooks();
  // Material lists.
  void FillAllMaterialLists();
  void FillRowMaterialList(std::int16_t row);
  void AddListReference(std::int16_t row, const QString& key, std::int16_t position);
  /// The position in the row's reference list of the selected line: 0 (or 1 on a list
  /// without its blank line) when nothing is selected.
  std::int16_t SelectedListPosition(std::int16_t row) const;
  bool HasBlankLine(std::int16_t row) const;
  void InsertBlankLine(std::int16_t row);
  void RemoveBlankLine(std::int16_t row);
  void OnMaterialDropDown(std::int16_t row);
  void OnMaterialActivated(std::int16_t row);
  /// What a selection in the row's list does, by the user or by the program.
  void MaterialClick(std::int16_t row);
  // Rows and layers.
  void ApplyMaterial(std::int16_t row, const QString& key);
  void ApplyLayerRow(std::int16_t row, const core::RowSet& rs);
  std::optional<ProjectLayer> RemoveRowLayer(std::int16_t row);
  void ClearRow(std::int16_t row);
  void InsertRowKey(std::int16_t row);
  void RemoveRowKey(std::int16_t row);
  void SetRowEnabled(std::int16_t row, bool enabled);
  /// Hands the open material parameter editor the materials of the layers now.
  void RefreshMaterialEditorRows();
  /// Shows the hint of row 1 while the rows above the subgrade are all closed.
  void ShowChooseSoilFirst();
  // Costs and totals.
  void RefreshRows();
  double TotalThickness();
  /// `h` brought within the limits of the row's thickness box.
  float WithinRowLimits(std::int16_t row, float h) const;
  void BringThicknessesWithinLimits();
  /// The limit message of rows 1 to 7.
  void ShowLimitMessage(std::int16_t row, float h, bool maximum);
  // Events of the rows.
  void OnThicknessChange(std::int16_t row);
  void OnThicknessDblClick(std::int16_t row);
  void OnCostMouseDown(std::int16_t row, int shift);
  void OnCostDblClick(std::int16_t row);
  void OnNoticeClick(std::int16_t row);
  void OnRestoreClick();
  // Notices.
  void ShowMaterialNotice(const QString& key, bool onlyWhenDue);
  void ReapplyRowMaterial(std::int16_t row);
  void UpdateLayersOfMaterial(const QString& material, const QString& fieldName, const core::RowSet& rs);
  // The additional-information box, enlarged while it is used.
  void SetInfoEnlarged(bool enlarged, bool withCloseButton);
  void PlaceInfoBox();

  // ---- Thickness search -------------------------------------------------------------------

  void OnAdjustThicknessClick(std::int16_t row);
  /// The rounding step of the row's searches, or nothing when rounding is off.
  std::optional<float> RoundingStep(std::int16_t row) const;
  /// The smallest thickness that meets the AASHTO criterion, by bisection on the panel;
  /// nothing (after a beep) when even Hmax does not.
  std::optional<float> SeekThicknessAASHTO(std::int16_t row);
  float SeekThicknessSSR(std::int16_t row);
  float SeekThicknessGelVRX(std::int16_t row);

  bool dirty_ = false;
  core::Connection conn_;
  std::int32_t n_ = 0;
  QString ownerProjectName_;
  std::unique_ptr<Project> project_;
  /// Row of the layer table (1 to 8) → layer key, and layer key (1 to 8) → row; element
  /// 0 unused. Empty where there is none.
  std::array<std::optional<std::int16_t>, 9> rowMap_{};
  std::array<std::optional<std::int16_t>, 9> layerMap_{};
  double htotal_ = 0;
  /// Set while the table writes its own rows: the events the program's changes raise then
  /// change nothing in the structure.
  bool updating_ = false;
  /// For each row, the material of each line of its list (position 1: the blank line).
  std::array<RefCollection<clsLayerComboRef>, 9> listRefs_{};
  /// The place of txtInfo in the identification frame, and whether the box is enlarged.
  QWidget* fraInfo_ = nullptr;
  bool infoEnlarged_ = false;
  double dateProchainAvertissement_ = 0.0;
  QPointer<frmEditData> m_frmEditData;
  std::int16_t blinkCount_ = 0;
  bool highlight_ = false;
  std::int16_t tab_ = 0;
  /// Set while the program changes the tabs, whose signals are then not the user's.
  bool settingTabs_ = false;
  bool shown_ = false;
  std::optional<base::Error> loadError_;
  /// While a project file is read, once its materials are in the working table: each
  /// material's row as first read. Nothing writes the table until the reading ends, and
  /// every layer is asked for by the table, the structure and each module in turn.
  std::optional<std::map<QString, core::RowSet>> materialRows_;
};
