#pragma once
// FlexGrid: the grids of the frost result window, a table with one fixed header row and
// one fixed column, addressed as the whole grid: row 0 is the header row, column 0 the
// fixed column, data cells start at (1, 1). The header row and the fixed column are the
// table's own headers, so they stay in view while the data scroll.
//
// The grid holds texts only and takes no typing of its own: the result window edits it
// (its floating cell editor, its keys and clipboard commands).

#include <QColor>
#include <QString>
#include <QTableWidget>

class QAbstractButton;

class FlexGrid : public QTableWidget {
  Q_OBJECT

 public:
  explicit FlexGrid(QWidget* parent = nullptr);

  /// Rows of the grid, the header row included (at least 1).
  int Rows() const { return rowCount() + 1; }
  void setRows(int rows);
  /// Columns of the grid, the fixed column included (at least 1).
  int Cols() const { return columnCount() + 1; }
  void setCols(int cols);

  /// The text of a cell; "" outside the grid.
  QString TextMatrix(int row, int col) const;
  /// Writes a cell; nothing outside the grid.
  void setTextMatrix(int row, int col, const QString& text);

  /// The current data cell (1 and up; 0 when the grid has no data row or column).
  int Row() const;
  int Col() const;
  /// Makes (row, col) the current cell and the whole selection; both at least 1.
  void setCurrentCell(int row, int col);

  /// The selected cells as an ordered rectangle of grid coordinates; the current cell
  /// when nothing is selected.
  struct Range {
    int row1 = 0;
    int col1 = 0;
    int row2 = 0;
    int col2 = 0;
  };
  Range Selection() const;
  /// Selects the rectangle; the current cell becomes (row1, col1).
  void SelectRange(int row1, int col1, int row2, int col2);

  /// Inserts an empty data row before `row` (Rows() appends).
  void InsertRow(int row);
  /// Removes data row `row`.
  void RemoveRow(int row);

  /// Column titles and widths from a format string: pieces separated by "|", one per
  /// column from column 0; a leading "^" centres the title; the piece's length sets the
  /// column's width. Sets the number of columns.
  void setFormatString(const QString& format);
  /// Column width in twips; 0 hides the column.
  int ColWidth(int col) const;
  void setColWidth(int col, int twips);

  /// Colours and boldness of a data cell.
  void setCellColors(int row, int col, const QColor& back, const QColor& fore);
  void setCellBold(int row, int col, bool bold);
  QColor CellBackColor(int row, int col) const;
  QColor CellForeColor(int row, int col) const;
  bool CellFontBold(int row, int col) const;
  /// Every data cell gets this background.
  void setBackColorAll(const QColor& back);

  /// The rectangle of a data cell in this widget's coordinates (empty when hidden).
  QRect CellRect(int row, int col) const;
  /// The grid cell at a point of the data area (viewport coordinates), or (-1, -1).
  QPoint CellAt(const QPoint& viewportPos) const;

  /// Sorts the data rows by the text of column `col`, ascending.
  void SortByColumnText(int col);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableWidgetItem* Item(int row, int col, bool create);
  QString cornerText_;
  QAbstractButton* corner_ = nullptr;
};
