#pragma once
// The project editor: the control that holds one project in its project window. It owns
// the working copy of the materials table (Materiaux<n>) and hosts the method panels: the
// objectives and climate panels, always present, and the three switchable modules on the
// tabs of stbModules. Its parts each do one job: the identification texts, the layer table
// (the pavement structure), the relays that push every change of the objectives, the
// climate or a layer into the panels that need it, the thickness search, the editor's own
// sections of the project file, the report and the rutting-resistance alert. The editor
// itself starts and ends the project, switches the modules, reads and writes the whole file
// and keeps the modified flag.

#include <QDomDocument>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/error.h"
#include "core/storage/database.h"
#include "core/model/list_refs.h"
#include "core/model/project_layer.h"
#include "editors/material_rules.h"
#include "project/module_panels.h"

class LayerTable;
class ModuleRelays;
class Project;
class ProjectIdentification;
class ProjectLayer;
class ProjectReport;
class ProjectSections;
class QLabel;
class QPushButton;
class QTabWidget;
class RuttingAlert;
class ThicknessSearch;
class frmEditData;

class ctlProject : public QWidget, public ModuleHost {
  Q_OBJECT

 public:
  explicit ctlProject(QWidget* parent = nullptr);
  ~ctlProject() override;

  // ---- Members of the project window and the other windows ------------------------------

  /// The next reminder date of a material notice (serial date), as the reminder gave it.
  void setDateProchainAvertissement(double value);
  /// The total thickness of the structure in whole mm. A double: seven rows of the
  /// thickest a material allows stay exact, where a 16-bit whole number overflowed at
  /// 32 767 mm.
  double Htotal() const;
  /// The editor's own modified flag, or that of any of the five panels (all are read).
  bool IsDirty() const;
  /// Commits the typing in progress in the project's boxes in view, the windows of its
  /// panels included, as leaving each box would: what the user typed and has not yet
  /// confirmed with Enter or Tab is what a save, a print or the close question must see.
  /// False when a box refused it (the box has beeped and says why): the command that
  /// asked stops there.
  bool CommitEntry();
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
                    const QString& strMessagetext) override;
  /// Every layer of the structure, top first, with its row and its material's row.
  std::vector<StructureLayer> StructureLayers() override;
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

  /// The open material parameter editor, or none.
  frmEditData* MaterialEditor() const;
  /// How the project's layers judge a row of its materials edited in the parameter
  /// editor (LayerTable::MaterialEditRefusal), which the editor asks of every typed value.
  shell::MaterialRowJudge MaterialRowJudgement() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend struct ctlProjectTestAccess;

  // The editor's own widgets, set once as it is built; its parts (the identification,
  // the layer table, the alert) keep theirs. Each carries its name as its objectName.
  ObjectivesPanel* ctlObjectives1 = nullptr;
  ClimatePanel* ctlClimate1 = nullptr;
  QTabWidget* stbModules = nullptr;
  AASHTOPanel* ctlAASHTOui1 = nullptr;
  SSRPanel* ctlSSRui1 = nullptr;
  GelVRXPanel* ctlGelVRXui1 = nullptr;
  QPushButton* cmdParameters = nullptr;
  QLabel* lblParameters = nullptr;

  ModulePanel* Module(std::int16_t index) const;
  void BuildForm();

  /// Shared start of ProjectNew and XMLLoad: connection and window number, Materiaux<n>,
  /// a new structure, the modules switched on in order 2, 1, 0, the person responsible.
  void ProjectInit(const core::Connection& NewConnection, std::int32_t NewProjectId);
  /// Makes `index` the current tab without moving the focus.
  void SetTab(std::int16_t index);
  void SetTabVisible(std::int16_t index, bool visible);
  /// A tab the user picked: the focus goes from the previous tab's module to its.
  void UserSelectsTab(int index);
  // Parameter view.
  void OnParametersClick();
  void OnParametersLabelClick();

  // Material parameter editor.
  /// Closes and releases the open editor, if any; `closing` when the window is closing
  /// already (its close box).
  void CloseMaterialEditor(bool closing);
  void OnMaterialEditorGridChange(const QString& Material, const QString& FieldName);
  /// Hands the open material parameter editor the materials of the layers now.
  void RefreshMaterialEditorRows();

  // Project file.
  /// The steps of XMLLoad; raises on any failure.
  void LoadDocument(const core::Connection& NewConnection, std::int32_t NewProjectId, const XmlSections& File,
                    const QString& Version);

  /// The parts. A member goes before the widgets (the children the base class deletes):
  /// a widget's last signals reach no part that has gone.
  std::unique_ptr<LayerTable> layers_;
  std::unique_ptr<ThicknessSearch> search_;
  std::unique_ptr<ProjectSections> sections_;
  std::unique_ptr<ProjectReport> report_;
  std::unique_ptr<ModuleRelays> relays_;
  ProjectIdentification* identification_ = nullptr;
  RuttingAlert* hroAlert_ = nullptr;

  bool dirty_ = false;
  core::Connection conn_;
  std::int32_t n_ = 0;
  QString ownerProjectName_;
  QPointer<frmEditData> m_frmEditData;
  std::int16_t tab_ = 0;
  /// Set while the program changes the tabs, whose signals are then not the user's.
  bool settingTabs_ = false;
  /// Set while a file is read: the current tab changes as its modules are switched on, but
  /// only the page of the tab the file ends on is put in view, once.
  bool holdingPage_ = false;
  bool shown_ = false;
  std::optional<base::Error> loadError_;
};
