#pragma once
// The layer table of the project editor: eight rows (row 8 the subgrade) of material list,
// thickness, cost and notice button, the totals below them, and the restoring of the
// materials. It holds the pavement structure (Project) of the open project and which row
// shows each layer, and tells the three module panels of every change, row by row.

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/storage/database.h"
#include "core/model/list_refs.h"
#include "core/model/project_layer.h"
#include "editors/material_rules.h"

class MaterialList;
class ModulePanel;
class NumBox;
class Project;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class UpDownNumBox;
namespace controls {
class NumberLine;
}

/// A reason a material's row may not go on a layer.
struct MaterialRowFault {
  /// The column at fault, as the row names it; empty for the row as a whole (a module that
  /// could not compute with it).
  QString column;
  /// Why, as the end of the sentence « Le matériau … ne peut être mis sur une couche : ».
  QString why;
  /// The rule of the column in the material parameter grid that its value breaks
  /// ("Valeur refusée : le maximum est 3,5 (ksMax)"); empty for another fault.
  QString rule;
};

/// A single as the user's locale writes it: up to 7 significant digits, the locale's
/// decimal separator ("241,5" in French).
QString LocaleSingleText(float value);

class LayerTable : public QObject {
  Q_OBJECT

 public:
  /// What the table asks of the editor that holds it.
  struct Host {
    /// The user changed the structure: the project is modified.
    std::function<void()> modified;
    /// The layers' materials changed: an open material parameter editor shows them again.
    std::function<void()> layersChanged;
    /// Opens the material parameter editor (columns, symbol, caption, help text); a failure
    /// goes back to the table, which reports it.
    std::function<void(const QString&, const QString&, const QString&, const QString&)> editMetaData;
    /// The thickness search of a row was asked for.
    std::function<void(std::int16_t)> adjustThickness;
  };

  /// Builds the two frames of the table (layers, costs) in `editor`.
  LayerTable(QWidget* editor, Host host);
  ~LayerTable() override;

  /// The frame of the layers at (`row`, `column`) of the editor's grid, that of the costs
  /// in the next column, both from the top so that their rows line up.
  void PlaceIn(QGridLayout* grid, int row, int column) const;
  /// The module panels told of each change, in the order they are told.
  void setModules(ModulePanel* aashto, ModulePanel* gelvrx, ModulePanel* ssr);

  /// A new, empty structure on the working tables of window `n` of `conn`.
  void Start(const core::Connection& conn, std::int32_t n);
  /// The connection and window number of the project's working tables (Materiaux<n>).
  const core::Connection& Connection() const { return conn_; }
  std::int32_t WindowNumber() const { return n_; }
  /// The structure, or none before the project has started.
  Project* Structure() const { return project_.get(); }
  /// The row that shows layer `key` (1 to 8), or nothing.
  std::optional<std::int16_t> RowOfLayer(std::int16_t key) const;
  /// Whether table row `row` (1 to 8) shows a layer.
  bool RowHasLayer(std::int16_t row) const;
  /// The layer shown on table row `row`; raises 9 for a row without a layer.
  ProjectLayer& LayerOfRow(std::int16_t row);
  /// The working table's row of material `key`: read again each time, except between
  /// KeepMaterialRows and ForgetMaterialRows.
  core::RowSet MaterialRow(const QString& key);
  /// While a project file is read, once its materials are in the working table: each
  /// material's row is read once and kept, those of `keys` (the layers' materials) in one
  /// query. Every layer is asked for by the table, the structure and each module in turn;
  /// whatever writes a kept row then calls ForgetMaterialRow.
  void KeepMaterialRows(const QStringList& keys);
  void ForgetMaterialRows();
  /// The kept row of material `key` (however its key is spelt) was written: it is read again
  /// when next asked for.
  void ForgetMaterialRow(const QString& key);
  /// Raises the invalid-layer-value error (768), its text naming the material (its name
  /// and key), the column, its value and the rule, when the material of `rs` (its one row)
  /// may not go on a layer: a column that the table or one of the three modules reads to
  /// make a layer of it (each module's MaterialColumns) is empty where the reader takes no
  /// default, holds no number, or breaks the rule of its column in the material parameter
  /// grid (the row's other columns as the modules read them); a unit cost the project file
  /// would refuse to read again; a value a module could never compute with (each module's
  /// MaterialRefusal). Every way a material's row reaches a layer is held to it: its choice
  /// in a list, the materials restored from the database, the materials of a project file
  /// as it opens.
  void RequireUsableMaterial(const core::RowSet& rs);
  /// Why the material of `rs` (its one row) may not go on a layer, each fault apart, in
  /// the words RequireUsableMaterial gives the first; none when it may. With `everyRule`,
  /// the columns that no reader takes are held to their rules in the material parameter
  /// grid too, and every fault is given (without, the rules of the columns are asked only
  /// of a row without another fault).
  std::vector<MaterialRowFault> MaterialRowFaults(const core::RowSet& rs, bool everyRule) const;
  /// Why the material parameter editor may not take an edit of column `column` that turns
  /// the material's row `before` into `after` (shell::MaterialRowJudge): a fault of the
  /// row, every rule of it kept, that the edit would bring (one the row had already, in
  /// another column, does not stop it), in French for the cell; nothing when it may.
  std::optional<QString> MaterialEditRefusal(const QString& column, const shell::MaterialRowValue& before,
                                             const shell::MaterialRowValue& after) const;
  /// LayerAdd of every layer of the structure, in key order, on `panel`.
  void PushLayers(ModulePanel* panel);

  /// The total thickness of the layers above the subgrade in whole mm, as last shown.
  double Htotal() const { return htotal_; }
  /// The next reminder date of a material notice (serial date), as the reminder gave it.
  void setDateProchainAvertissement(double value) { dateProchainAvertissement_ = value; }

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

  /// The thickness the row's box shows, mm.
  float RowThickness(std::int16_t row) const;
  /// The lower limit of the row's box, mm.
  float RowMinimum(std::int16_t row) const;
  /// The medium increment of the row's box, or nothing when it has none.
  std::optional<double> RowIncrement(std::int16_t row) const;
  /// `h` brought within the limits of the row's thickness box.
  float WithinRowLimits(std::int16_t row, float h) const;
  /// Shows `reason` for the row's thickness box, as a box shows why it refused a value,
  /// but under the table, no wider than it: the boxes of the table and of the module
  /// panels, which the reason may ask to correct, stay clear.
  void ShowRowReason(std::int16_t row, const QString& reason) const;

 private:
  friend struct ctlProjectTestAccess;

  void BuildLayerTable();
  void MarkModified();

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
  /// Shows the hint of row 1 while the rows above the subgrade are all closed.
  void ShowChooseSoilFirst();
  // Costs and totals.
  void RefreshRows();
  /// The tooltip of a layer's cost box: what the cost is, or why it could not be computed.
  QString CostTip(std::int16_t row, const ProjectLayer& layer) const;
  /// The tooltip of the total cost box; `rowsNotCosted`, the rows of the layers it adds
  /// whose cost could not be computed.
  QString TotalCostTip(const QStringList& rowsNotCosted) const;
  double TotalThickness();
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

  QWidget* editor_ = nullptr;
  Host host_;
  ModulePanel* ctlAASHTOui1 = nullptr;
  ModulePanel* ctlGelVRXui1 = nullptr;
  ModulePanel* ctlSSRui1 = nullptr;

  /// The frames of the layer table and of the layer costs.
  QWidget* fraLayers = nullptr;
  QWidget* fraCosts = nullptr;

  // Rows 1 to 8 (row 8 the subgrade), element 0 unused.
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
  controls::NumberLine* txtHtot = nullptr;
  /// Puts every chosen material on its row again with the reference table's data.
  QPushButton* cmdRestore = nullptr;

  core::Connection conn_;
  /// The working materials table's columns, once asked (the editor's rows are judged on them).
  mutable QStringList materialColumns_;
  std::int32_t n_ = 0;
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
  double dateProchainAvertissement_ = 0.0;
  std::optional<std::map<QString, core::RowSet>> materialRows_;
};
