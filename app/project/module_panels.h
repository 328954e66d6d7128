#pragma once
// The module-panel contract: what the project editor (ctlProject) calls on the panels it
// hosts, and the signals it listens to.
//
// The editor places five panels, each created once through panel_factory.h:
//   ctlObjectives1  ObjectivesPanel  design objectives; always present, no activation or focus
//   ctlClimate1     ClimatePanel     the climate record; always present, no activation or focus
//   ctlAASHTOui1    AASHTOPanel      module 0, tab "STRUCTURAL"
//   ctlSSRui1       SSRPanel         module 1, tab "GEL" (frost penetration and heave)
//   ctlGelVRXui1    GelVRXPanel      module 2, tab "GEL (1994)" (frost protection)
//
// Rules every panel follows:
// - Panels never call one another. The editor reads a panel's values when that panel
//   signals a change and pushes them into the others.
// - Values pushed by the editor (objectives, traffic, climate, layers, thicknesses, dry
//   densities, water contents) never mark a panel dirty; only the user's own edits in
//   the panel do, and the panel's XMLSave clears the flag.
// - A module panel recalculates only while Focused: a value pushed by the editor, a user
//   edit or a layer change ends with the calculation only when focused, and setting
//   Focused to true recalculates at once. Saving, printing and a successful XMLLoad
//   recalculate whatever Focused is.
// - Layer rows are the rows 1 to 8 of the editor's layer table, row 8 being the subgrade;
//   panels always receive rows, never the structure's layer keys. A panel keeps its own
//   map between rows and the keys of its calculation object.
// - "Empty" is an empty std::optional. A member that fails raises base::Error; the editor
//   reports it to the user (no exception leaves its event handlers).
// - Members are not const: a panel may calculate or read its library objects to answer.

#include <QDomDocument>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/storage/database.h"
#include "core/storage/xml_ordered.h"

class Objectives;

namespace base {
struct ThicknessAnswer;
}

namespace Clivane {
class ClimateData;
}

/// The module index used by the editor's module members, its tabs and the module menu.
enum ModuleIndex : std::int16_t {
  kModuleAASHTO = 0,  ///< AASHTO-1993 design
  kModuleSSR = 1,     ///< frost penetration and heave simulation
  kModuleGelVRX = 2,  ///< frost-protection design
};
/// The number of switchable modules (tabs of the editor).
inline constexpr std::int16_t kModuleCount = 3;

/// The version of the project file that every section reader accepts.
inline constexpr const char* kProjectFileVersion = "1.0";

/// The members of every panel.
class ProjectPanel : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
  ~ProjectPanel() override = default;

  /// The panel's unsaved-changes flag. The editor reads it before a project closes (it
  /// reads the flags of all five panels, always).
  virtual bool IsDirty() = 0;

  /// The selected text of the panel's active control, "" when there is none (the frame
  /// window's Copy and Cut). The default reads the control that has the focus inside
  /// the panel; a panel overrides it only when its text lives elsewhere.
  virtual QString SelText();
  /// Replaces that selection (Paste, Cut), unless the active control is read-only
  /// (locked). Errors are ignored.
  virtual void setSelText(const QString& value);

  /// The project file's section of the panel: a new document whose only child is the
  /// section's element, or nothing when the panel has nothing to save (see each panel).
  /// The editor moves that element into the file's document: a document the panel keeps
  /// must not be handed out itself, only a copy. Clears the panel's dirty flag.
  virtual std::optional<QDomDocument> XMLSave() = 0;
  /// The same section as the project file writes it: XMLSave's document, except that a
  /// part with thousands of records may be left to be written straight to the file (see
  /// XmlStreamedDocument). The default is XMLSave's document whole.
  virtual std::optional<XmlStreamedDocument> XMLSaveStreamed();

  /// Writes the panel's rows of the report database `Conn` (its own tables emptied first,
  /// its flag of the single SelectionSections row). Called for every panel, whether or
  /// not its module is activated.
  virtual void DBPrint(const core::Connection& Conn) = 0;
};

/// The design objectives and the traffic. Owns the project's Objectives record.
class ObjectivesPanel : public ProjectPanel {
  Q_OBJECT

 public:
  using ProjectPanel::ProjectPanel;

  /// A new project: keeps the connection and the window number `NewProjectId`, creates
  /// the panel's working tables, a new Objectives record, fills its lists, sets ECAS
  /// Empty and signals ECASChange. True on success; any error gives false (no message is
  /// shown by the editor for it).
  virtual bool ProjectNew(const core::Connection& NewConnection, std::int32_t NewProjectId) = 0;
  /// The project closes: drops the panel's working tables. Must not fail.
  virtual void ProjectClose() = 0;
  /// The project's record, or nothing until ProjectNew or XMLLoad has run. The editor
  /// only reads it, at the time of each relay and activation.
  virtual std::shared_ptr<const Objectives> ObjectivesData() = 0;
  /// `Doc` holds the element "Objectifs" as its only child. Only `Version` "1.0" is
  /// accepted (else false). Creates the working tables as ProjectNew does and fills the
  /// record from the section. Called instead of ProjectNew when the file has the
  /// section.
  virtual bool XMLLoad(const core::Connection& NewConnection, std::int32_t NewProjectId, const QDomDocument& Doc,
                       const QString& Version) = 0;
  // XMLSave: the element "Objectifs", or nothing when no road type is chosen.

 Q_SIGNALS:
  /// The record's ECAS may have changed. The editor hands it to the AASHTO panel.
  void ECASChange();
  /// Road type, traffic class, life span or deferred asphalt changed. The editor shows
  /// or hides its rutting-resistance alert (HRO) and hands the objectives to the AASHTO,
  /// frost-protection, frost-simulation and climate panels.
  void ObjectivesChange();
};

/// The climate of the project. Owns the climate record; the frost simulation reads the
/// same object.
class ClimatePanel : public ProjectPanel {
  Q_OBJECT

 public:
  using ProjectPanel::ProjectPanel;

  /// The project's climate record, or nothing when no climate is loaded. The editor
  /// passes it on to the frost simulation and reads its IGN for the frost protection.
  virtual std::shared_ptr<const Clivane::ClimateData> CLMData() = 0;
  /// The reference asphalt temperature, passed on to the AASHTO panel unchanged.
  virtual std::optional<double> TBB() = 0;
  /// The design period in years used by the panel's calculation: half the design life,
  /// truncated toward zero, set whenever the objectives give a life span. Raises no
  /// signal.
  virtual void setDefaultPeriod(std::int16_t value) = 0;
  /// Applies the user level of the settings file ("NIVEAU EXPERTISE") to the panel's
  /// fields (after the options dialog).
  virtual void SetUserLevel() = 0;
  /// Accepted with false when the editor leaves its parameter view; changes nothing
  /// visible.
  virtual void ShowParameters(bool New_ShowParameters) = 0;
  /// `Doc` holds the element "Climat" as its only child; only `Version` "1.0" is
  /// accepted (else false).
  virtual bool XMLLoad(const QDomDocument& Doc, const QString& Version) = 0;
  // XMLSave: the element "Climat", or nothing when no climate is loaded.

 Q_SIGNALS:
  /// A value of the record changed (or the air-temperature source).
  void CLMDataChange();
  /// A new record was loaded (climate file or project file).
  void CLMDataLoad();
  /// The reference asphalt temperature changed.
  void TBBChange();
};

/// The values of a project layer that LayerAdd hands to a module: thickness H (mm),
/// Poisson's ratio, dry density MVsec (t/m³) and water content FrEau (fraction). The
/// AASHTO panel uses all four, the frost simulation H and MVsec, the frost protection H.
struct LayerValues {
  float H = 0.0f;
  float Poisson = 0.0f;
  float MVsec = 0.0f;
  float FrEau = 0.0f;
};

/// A row of the layer table as the user reads it in a message: "la couche 3", or "le sol de
/// support" for row 8, which the table numbers "S"; OfRowLayer gives it after "de" ("de
/// la couche 3", "du sol de support"). Capitalize the first letter to begin a sentence.
QString RowLayer(std::int16_t row);
QString OfRowLayer(std::int16_t row);
/// The row of the layer of key `key` in a structure of `count` layers, filled from the top
/// with the subgrade, the last, on row 8.
std::int16_t RowOfLayerKey(std::int16_t key, std::int16_t count);
/// `text` with its first letter in capitals.
QString Capitalized(QString text);

/// A column of a material's row that a module reads when it makes a layer of the material,
/// and what it makes of an empty cell: it cannot take one, or it takes `whenEmpty` instead,
/// or it leaves the column aside.
struct MaterialColumn {
  enum class IfEmpty { Refused, Default, Unused };
  const char* name;
  IfEmpty ifEmpty = IfEmpty::Refused;
  double whenEmpty = 0.0;
  /// A number (a text otherwise, the cost unit).
  bool number = true;
  /// The column whose value makes the module read this one (a model that takes the stored
  /// value), named with it when it is empty.
  const char* readFor = nullptr;
  /// The layer keeps the column's value as the row gives it: an edit of the row in the
  /// parameter editor reaches it (MaterialCopy gives it). False: the layer is made with it
  /// only, a value the user then owns (an initial value) or one a later edit of the row
  /// does not reach.
  bool kept = true;
};

/// A module's answer to the thickness search of one layer.
struct SoughtThickness {
  /// The thickness, mm; 0 when the module gives none (not asked, or not calculated).
  float H = 0.0f;
  /// False when no thickness within the layer's limits meets the module's criterion: H is
  /// then the layer's maximum, the nearest the layer can come to it.
  bool met = true;
  /// When the module gives no answer: why, each cause in a few French words for the
  /// user ("aucun climat (indice de gel normal)"), or the module's own word for a
  /// calculation that cannot be made; may be empty.
  QStringList whyNot{};
  /// When the module gives no answer: whether its criterion holds for the layer all the
  /// same. A module in use that lacks its data, or whose calculation cannot be made, could
  /// not judge a criterion that counts: the layer must not be made thinner for want of its
  /// answer. False: the criterion is not asked of this layer (the module is off, the
  /// project asks for nothing to meet, the method does not take the layer or the
  /// structure), and the others decide.
  bool counts = true;

  /// Whether the module judged the layer (H is then above 0).
  bool Answered() const { return H != 0.0f; }

  /// The causes every module may give for not judging a layer.
  static constexpr const char* kModuleOff = "module désactivé";
  static constexpr const char* kNoLayerOnRow = "aucune couche sur cette ligne";
  /// No answer from a criterion that counts, for the reasons `whyNot`.
  static SoughtThickness NotCalculated(QStringList whyNot) { return {0.0f, true, std::move(whyNot), true}; }
  static SoughtThickness NotCalculated(const char* why) { return NotCalculated(QStringList{QString::fromUtf8(why)}); }
  /// No answer from a criterion not asked of the layer, for the reasons `whyNot`.
  static SoughtThickness NotAsked(QStringList whyNot) { return {0.0f, true, std::move(whyNot), false}; }
  static SoughtThickness NotAsked(const char* why) { return NotAsked(QStringList{QString::fromUtf8(why)}); }

  /// The answer of a search of libs/: the thickness found; the maximum, not met, when
  /// none within the bounds will do; not calculated when a trial could not be judged.
  static SoughtThickness Of(const base::ThicknessAnswer& answer);
};

/// A module's word for the user, as a cause in a list of a few words: its first letter
/// lower case, without its final full stop ("Le calcul … : Dépassement de capacité." gives
/// "le calcul … : Dépassement de capacité").
QString AsCause(QString word);

/// A value of a material's row as the project file gave it, where the project, as it
/// opened, brought the value within its rule (a bound another column of the row, or a
/// layer's box, gives); or the Poisson's ratio a structure's layer of the material held in
/// the file, where the project made the layer take its row's (column "Poisson"): the module
/// sections of that file may hold copies of the value the file gave.
struct FiledMaterialValue {
  QString material;  ///< the material's key
  QString column;    ///< the column of the row
  double filed = 0;  ///< the value the file gave
};

/// A layer of the project's structure as the editor gives it to a module panel: its table
/// row and its material's row in the project's working table (a one-row set).
struct StructureLayer {
  std::int16_t row = 0;
  core::RowSet material;
};

/// What a module panel may ask of the editor that hosts it. The editor gives itself to
/// each module panel it creates (ModulePanel::setHost); a panel never looks for it among
/// its parent widgets.
class ModuleHost {
 public:
  /// Opens the material parameter editor over the materials of the project's layers,
  /// showing the columns `strFieldsList` (names separated by commas), titled with the
  /// symbol `strTitre1` and the caption `strTitre2`, with the help text
  /// `strMessagetext`. A failure (the materials cannot be read) raises base::Error, with
  /// no editor left open.
  virtual void EditMetaData(const QString& strFieldsList, const QString& strTitre1, const QString& strTitre2,
                            const QString& strMessagetext) = 0;
  /// Every layer of the structure, top first, the subgrade last, those whose material the
  /// module leaves out included (a section's reader compares its own layers with them).
  /// A material's row that cannot be read raises base::Error.
  virtual std::vector<StructureLayer> StructureLayers() = 0;

 protected:
  ~ModuleHost() = default;
};

/// A switchable method panel on a tab of the editor.
class ModulePanel : public ProjectPanel {
  Q_OBJECT

 public:
  using ProjectPanel::ProjectPanel;

  /// The editor that hosts the panel, or none (a panel on its own asks nothing).
  ModuleHost* Host() const { return host_; }
  void setHost(ModuleHost* host) { host_ = host; }

  /// Whether the module takes part in the project.
  virtual bool Activated() = 0;
  /// True creates the panel's calculation objects with their defaults and empty layer
  /// rows (again, when already activated); false releases them. The editor then pushes
  /// the current objectives, climate and every layer into a freshly activated panel.
  virtual void setActivated(bool New_ActivationState) = 0;
  virtual bool Focused() = 0;
  /// While true, every value the panel receives makes it recalculate; setting true
  /// recalculates once. The editor gives the focus to the module of the tab the user
  /// picks and takes it from the one left.
  virtual void setFocused(bool New_FocusState) = 0;
  /// True shows the panel's parameter frame, false its main frame.
  virtual void ShowParameters(bool New_ShowParameters) = 0;

  /// Why the module could never compute with the material of `rsLayers` (its one row), in
  /// French for the user, naming the columns and their values; nothing when it could. The
  /// editor asks it before a material goes on a layer, whether the module is activated or
  /// not: a layer never holds a material that the module, switched on later, could not
  /// calculate. The default finds nothing to refuse.
  virtual std::optional<QString> MaterialRefusal(const core::RowSet& rsLayers);
  /// The columns of the material of `rsLayers` (its one row) that LayerAdd reads to make a
  /// layer of it, whether the module is activated or not; they depend on the row (a code
  /// that leaves the material out of the method, a conductivity the model computes). The
  /// editor holds every one of them to the rules of the material parameter grid before the
  /// material goes on a layer. The default reads none.
  virtual std::vector<MaterialColumn> MaterialColumns(const core::RowSet& rsLayers);
  /// What the module holds of the column `column` of the material of table row `row`, as
  /// it keeps it (a single widened, or the double it keeps): the copy its layer (or the
  /// box of the layer's row) keeps of a column MaterialColumns says it keeps; nothing when
  /// the row holds no layer of the module or the module keeps no such copy. The default
  /// keeps none.
  virtual std::optional<double> MaterialCopy(std::int16_t row, const QString& column) const;
  /// Why the module could not compute once the layers of table rows `layers` (each with
  /// its values) were made from the material of `rsLayers` (its one row, as the parameter
  /// editor would leave it), tried on a copy of its calculation with the other layers as
  /// they are; nothing when it could, or while not activated. The panel and its layers
  /// stay as they are. The default tries nothing.
  virtual std::optional<QString> MaterialTrial(const core::RowSet& rsLayers,
                                               const std::vector<std::pair<std::int16_t, LayerValues>>& layers);

  /// While activated, the layer of table row `index` is replaced by one built from
  /// `rsLayers` (the read-only one-row set of the material in Materiaux<n>) and
  /// `values`; recalculates when focused. Nothing happens while not activated.
  virtual void LayerAdd(std::int16_t index, const core::RowSet& rsLayers, const LayerValues& values) = 0;
  /// The layer of table row `index` made again from its material's row after the code by
  /// which the module takes the material in or leaves it out was edited: as LayerAdd,
  /// except that what the user gave the layer itself (a value the project file keeps for
  /// the layer) stays as the layer held it. The default is LayerAdd.
  virtual void LayerMadeAgain(std::int16_t index, const core::RowSet& rsLayers, const LayerValues& values);
  /// Removes the layer of that row, then recalculates when focused; nothing for a row
  /// without a layer or while not activated.
  virtual void LayerDelete(std::int16_t index) = 0;
  /// Every layer whose material key equals `strMaterial` (text compared without case)
  /// takes the new value of column `strFieldName` from `rsLayers` (the material's row),
  /// as far as the panel keeps that column; then recalculates when focused.
  virtual void UpdateLayersFromDB(const QString& strMaterial, const QString& strFieldName,
                                  const core::RowSet& rsLayers) = 0;
  /// While activated and the row holds a layer, sets its thickness (mm) and recalculates
  /// when focused; otherwise nothing. Does not mark the panel dirty.
  virtual void setH(std::int16_t index, float value) = 0;

  /// `Doc` holds the panel's section as its only child; only `Version` "1.0" is accepted
  /// (else false). The editor activates the module before.
  virtual bool XMLLoad(const QDomDocument& Doc, const QString& Version) = 0;
  /// The values of the file's material rows that the editor brought within their rules as
  /// the file opened, set before XMLLoad (and cleared after): a layer's copy of such a
  /// value in the panel's section may be the value the file gave, which the layer then
  /// takes as its material's row gives it now.
  void setFiledMaterialValues(std::vector<FiledMaterialValue> values) { filed_ = std::move(values); }
  const std::vector<FiledMaterialValue>& FiledMaterialValues() const { return filed_; }
  // XMLSave: the panel's section, or nothing when the module is not activated.

 private:
  ModuleHost* host_ = nullptr;
  std::vector<FiledMaterialValue> filed_;
};

/// Module 0: AASHTO-1993 design. Raises no signal. Section "AASHTO1993".
class AASHTOPanel : public ModulePanel {
  Q_OBJECT

 public:
  using ModulePanel::ModulePanel;

  /// The design objectives (life span in years, initial and final serviceability,
  /// standard deviation, reliability, speed, deferred asphalt course). Without an
  /// objectives record the editor passes six Empty values and ParachevementHBB 0.
  virtual void SetParameters(std::optional<float> LifeSpan, std::optional<float> PSIi, std::optional<float> PSIf,
                             std::optional<float> So, std::optional<float> R, std::optional<std::int16_t> Vitesse,
                             std::optional<float> ParachevementHBB) = 0;
  /// The design traffic (ECAS); Empty without objectives.
  virtual void setECAS(std::optional<double> value) = 0;
  /// The reference asphalt temperature from the climate panel.
  virtual void setTBB(std::optional<double> value) = 0;
  /// Dry density and water content of a row's layer, relayed from the frost simulation.
  virtual void setMVsec(std::int16_t index, float value) = 0;
  virtual void setFrEau(std::int16_t index, float value) = 0;
  /// While activated and the row holds a layer: whether the layer's allowable traffic is
  /// not below the design traffic, as of the last calculation. Otherwise Empty.
  virtual std::optional<bool> W18Valid(std::int16_t index) = 0;
  /// The smallest thickness (mm) of the row's layer, from Hmin to Hmax, at which the
  /// allowable traffic covers the design traffic: Hmin itself when it does; otherwise
  /// found by bisection from the layer's thickness H, rounded up to `step` (whole mm
  /// without one) and at most Hmax. When even Hmax does not: Hmax, not met. 0 when the
  /// panel has no verdict: not asked (not activated, a layer the method leaves out), or
  /// not calculated (a design without its data, a formula that cannot be computed at a
  /// trial thickness), with why as far as the panel knows. By default the panel is judged
  /// in place: each trial sets H(row) and reads W18Valid(row), Empty being no verdict,
  /// and the layer is left at the last trial; a panel that has its design at hand judges
  /// the trials on it instead and leaves its layer as it is.
  virtual SoughtThickness SeekLayerThickness(std::int16_t index, float H, float Hmin, float Hmax,
                                             std::optional<float> step);
};

/// Module 1: frost penetration and heave simulation. Section "Gel2005".
class SSRPanel : public ModulePanel {
  Q_OBJECT

 public:
  using ModulePanel::ModulePanel;

  /// The project's name, for the title of the result window.
  virtual void setOwnerProjectName(const QString& value) = 0;
  /// Applies the user level of the settings file to the panel's fields.
  virtual void SetUserLevel() = 0;
  /// The climate record to simulate, or nothing. When a climate is loaded the editor
  /// first passes nothing, then the record.
  virtual void SetCLMData(std::shared_ptr<const Clivane::ClimateData> New_CLMData) = 0;
  /// The admissible frost heave (m); the double 0.04 without objectives.
  virtual void sethadmis(std::optional<double> value) = 0;
  /// The frost factor, kept for the panel's frost-protection object; the simulation
  /// itself does not use it. Passed only on ObjectivesChange, not at activation.
  virtual void setFR(std::optional<float> value) = 0;
  /// Dry density (t/m³) and water content (fraction) of the layer of row 1 to 8.
  virtual float MVsec(std::int16_t index) = 0;
  virtual float FrEau(std::int16_t index) = 0;
  /// Sets them back, when the editor's layer refused a value the user typed here.
  virtual void setMVsec(std::int16_t index, float value) = 0;
  virtual void setFrEau(std::int16_t index, float value) = 0;
  /// The thickness (mm) of the row's layer that meets the admissible heave, between
  /// Hmin and Hmax in steps of H_ar; the layer is left at it. When even Hmax heaves more
  /// than admitted, Hmax, not met. 0, not asked, when the module is not activated, hadmis
  /// is not set or the row has no thickness to search; 0, not calculated, when a trial's
  /// simulation could not be made (no climate, a layer it cannot derive, a run that
  /// fails), with the panel's word for it; the layer is then left as it was.
  virtual SoughtThickness SeekLayerThickness(std::int16_t index, float Hmin, float Hmax, float H_ar) = 0;

 Q_SIGNALS:
  /// The user changed the dry density, resp. the water content, of `index`'s layer and
  /// the panel has recalculated. The editor reads the value back through MVsec(index),
  /// resp. FrEau(index), stores it in its layer and hands it to the AASHTO panel.
  void MVsecChange(std::int16_t index);
  void FrEauChange(std::int16_t index);
};

/// Module 2: frost-protection design. Raises no signal. Section "Gel1994".
class GelVRXPanel : public ModulePanel {
  Q_OBJECT

 public:
  using ModulePanel::ModulePanel;

  /// The frost factor from the objectives; Empty without objectives.
  virtual void setFR(std::optional<float> value) = 0;
  /// The normal freezing index of the climate record (°C·days); Empty without one.
  virtual void setIGN(std::optional<float> value) = 0;
  /// The transition depth of the last calculation in mm, or Empty.
  virtual std::optional<float> Htransition() = 0;
  /// Recalculates; on success, the thickness of the row's layer that meets the frost
  /// protection, between Hmin and Hmax, rounded up to a multiple of H_ar (at most Hmax);
  /// when the layer would need more than Hmax, Hmax, not met. 0 when the calculation does
  /// not succeed (not calculated: data missing, or the panel's word for a calculation
  /// that cannot be made), or the module is not activated or its method does not apply
  /// to the structure (not asked). The layer keeps its thickness.
  virtual SoughtThickness SeekLayerThickness(std::int16_t index, float Hmin, float Hmax, float H_ar) = 0;
};
