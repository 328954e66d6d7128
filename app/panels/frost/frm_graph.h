#pragma once
// frmGraph: the result window of the frost simulation.
//
// From top to bottom: the result chart, a splitter bar, and a grid area that holds the
// read-only output grid (one row per output of the simulation) and the editable grid of
// field measurements (date, measured frost depth, measured heave) in the same place, one
// in front. The user can hide the grid area, drag the splitter, switch the grid in front,
// show or hide the legend, and edit the measurements with the keyboard, the mouse and the
// clipboard. The window fills nothing itself: its owner, the frost simulation panel,
// writes the chart and the grids and rereads the measurements on GridChange.
//
// Placement and choices are kept in the settings section "INTERFACE SSRGraph": read when
// the window is made, written when it goes (closed by the user or by its owner). A window
// with no place of its own in the settings is left where it is made, for its owner to
// place it.

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

#include "controls/graph.h"
#include "controls/pending_entry.h"
#include "panels/frost/flex_grid.h"

class QCheckBox;
class QLabel;

class frmGraph : public QWidget, public controls::PendingEntry {
  Q_OBJECT

 public:
  /// Rows a paste may fill, the header row excluded: a clipboard of a million lines
  /// would otherwise grow the grid without end.
  static constexpr int kMaxPasteRows = 10000;

  /// A window of `owner` (a top-level window of its own, modeless), hidden, with its
  /// settings applied.
  explicit frmGraph(QWidget* owner);
  ~frmGraph() override;

  controls::Graph* chtSSRGraph = nullptr;
  QCheckBox* chkLegend = nullptr;
  QLabel* lblDrag = nullptr;
  QLabel* lblSwitchGrid = nullptr;
  QLabel* lblGrid = nullptr;
  std::array<QLabel*, 2> imgGrid{};
  QLabel* lblNoGrid = nullptr;
  std::array<QLabel*, 2> imgNoGrid{};
  FlexGrid* grdSSRGrid = nullptr;
  FlexGrid* grdMeasures = nullptr;
  QLineEdit* txtEdit = nullptr;

  /// The grid area is shown. Writing only stores the value.
  bool GridVisible() const { return gridVisible_; }
  void setGridVisible(bool value) { gridVisible_ = value; }
  /// 1: the measurement grid in front; any other value: the output grid.
  int FrontGrid() const { return frontGrid_; }
  /// The splitter's top in pixels of the client area.
  int SplitterTop() const;

  /// Opens the cell editor over the current cell of `grid` with the character `KeyAscii`
  /// typed, or (a code from 0 to 32) on the cell's present text.
  void GridEdit(FlexGrid* grid, int KeyAscii);
  /// The cell editor is open on a measurement.
  bool EntryPending() const override;
  /// Takes the editor's text into its cell as leaving the editor does (a text the column
  /// refuses beeps, says why and leaves the cell as it was), the measurement grid then
  /// holding the keys. True when the cell took the text.
  bool CommitEntry() override;
  /// Cleans the data cells and counts the invalid ones: empty cells (unless
  /// `AllowEmptyCells`; left as they are), cells of the columns listed in `DateColumns`
  /// that are no date and of `RealPositiveNumberColumns` that are no number of 0 or more
  /// (both emptied). A column is listed when its number occurs in the text ("23": 2 and
  /// 3). Empty rows go first when `blnRemoveEmptyRows`.
  int FilteredInvalidCells(FlexGrid* grid, bool AllowEmptyCells, bool blnRemoveUnprintableChars,
                           bool blnRemoveEmptyRows, const QString& DateColumns,
                           const QString& RealPositiveNumberColumns);
  /// The texts of a rectangle of cells on the clipboard: tabs between cells, CR LF after
  /// every row. Bounds default to the current cell and the selection's far corner.
  void CopyFromGrid(FlexGrid* grid, std::optional<int> StartRow = {}, std::optional<int> EndRow = {},
                    std::optional<int> StartCol = {}, std::optional<int> EndCol = {});
  /// The clipboard's text into the cells from the start cell (default: the current one),
  /// rows added as needed up to kMaxPasteRows. True when the whole text was written;
  /// `droppedCells` counts the cells left out (beyond the last column or the row limit).
  bool PasteToGrid(FlexGrid* grid, std::optional<int> StartRow = {}, std::optional<int> StartCol = {},
                   int* droppedCells = nullptr);
  /// Deletes the data rows whose cells are all empty, one data row always staying.
  void RemoveEmptyRows(FlexGrid* grid);

  /// The owner closes the window: settings written, no FormClose. Idempotent.
  void Unload();

  // Parts of the layout, public for the owner's and the tests' use.
  void SetGridShown(bool show);
  void ArrangeGraphWindow();

 Q_SIGNALS:
  /// The user has just shown the grid area.
  void ShowGrid();
  /// The user closed the window (close box, system menu, keyboard).
  void FormClose();
  /// Cells of `grid` changed: one cell (row, col), or row = col = -1 for any part.
  void GridChange(FlexGrid* grid, int row, int col);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadSettings();
  void WriteSettings();
  void ApplyLegend();
  void SwitchFrontGrid();
  void ShowGridArea();
  void HideGridArea();
  void UpdateSwitchGridLink();
  int SplitterHeight() const;

  // Grid editing.
  bool GridKeyPress(FlexGrid* grid, QKeyEvent* key);
  bool GridKeyRelease(FlexGrid* grid, QKeyEvent* key);
  bool EditorKeyPress(QKeyEvent* key);
  /// True when the cell took the text (or nothing was being edited).
  bool EditorCommit();
  void GridMouseUp(FlexGrid* grid, QMouseEvent* mouse, bool onHeader);
  void NumberGridRows(FlexGrid* grid);
  void SelectAllCells(FlexGrid* grid);
  void CopySelection(FlexGrid* grid);
  void PasteCommand(FlexGrid* grid);
  void DeleteCurrentRow(FlexGrid* grid);
  void SendKey(QWidget* target, int key);
  bool IsEditable(const FlexGrid* grid) const { return grid == grdMeasures; }
  void RaiseWholeGridChange(FlexGrid* grid) { Q_EMIT GridChange(grid, -1, -1); }

  bool gridVisible_ = false;
  int frontGrid_ = 2;
  bool zeroAtNewYear_ = true;
  bool dragging_ = false;
  int lastSplitterTop_ = 0;
  QChar decimalSeparator_ = u'.';
  bool closing_ = false;
  bool settingsWritten_ = false;
  bool arranging_ = false;
  // The cell the editor works on.
  QPointer<FlexGrid> editGrid_;
  int editRow_ = 0;
  int editCol_ = 0;
  bool committing_ = false;
};
