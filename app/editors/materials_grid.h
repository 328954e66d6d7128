#pragma once
// A grid over rows of the materials table: the table model that shows and writes a
// core::RowSet, and the cell delegate that checks every typed value against the
// materials rules before it reaches the model.

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <optional>
#include <vector>

#include "controls/pending_entry.h"
#include "core/storage/database.h"
#include "editors/material_rules.h"

class QLineEdit;

namespace shell {

/// The heading of a materials column: its field name, or the French words it stands for
/// ("Materiau" is headed "Matériau", "CoutUnitaire" "Coût unitaire").
QString MaterialColumnCaption(const QString& field);

/// The rows of a materials query shown in a grid, one column per field in the query's
/// order, each headed with MaterialColumnCaption of its field name. A typed value goes into the row set in the
/// type of its table column (empty text: no value) and is written at once.
class MaterialsGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  /// The value as stored (no formatting), for the rules and the tests.
  static constexpr int StoredValueRole = Qt::UserRole + 1;
  /// The field name of a column, asked of headerData (the heading shows its caption).
  static constexpr int FieldNameRole = Qt::UserRole + 2;

  /// Writes row `row` of `rows` after its column `column` changed. Failures are raised.
  using Writer = std::function<void(core::RowSet& rows, int row, int column)>;

  explicit MaterialsGridModel(QObject* parent = nullptr);

  /// Shows `rows`, or nothing. The rows shown before are released.
  void setRows(std::optional<core::RowSet> rows);
  const core::RowSet* Rows() const { return rows_ ? &*rows_ : nullptr; }

  /// Columns that cannot be edited (names without regard to case).
  void setReadOnlyColumns(const QStringList& names) { readOnly_ = names; }
  /// How a changed row is written; by default RowSet::Update of the row.
  void setWriter(Writer writer) { writer_ = std::move(writer); }
  /// Records each edited column in the row's "Editions" cell.
  void setKeepEditionsLog(bool keep) { keepLog_ = keep; }
  /// Gives an edited column the display pattern of its rule once a value is accepted.
  void setFormatEditedColumns(bool format) { formatEdited_ = format; }

  /// The field name of a column; the column of a field name (without regard to case), or -1.
  QString ColumnName(int column) const;
  int ColumnOf(const QString& name) const;
  /// What the cell of column `column` would hold once `text` is typed into it: a number in
  /// the column's type, a text, or a null QVariant for an empty cell; nothing for a text
  /// the column cannot hold.
  std::optional<QVariant> StoredValueOf(int column, const QString& text) const { return ToStored(column, text); }
  /// The display pattern a column has taken ("" until a value was accepted in it).
  QString ColumnFormat(int column) const { return formats_.value(column); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  /// Stores the typed text (EditRole) of an accepted value: logs the edit, writes the row
  /// and emits cellSaved. A failed write puts the row back as it was, tells the user and
  /// returns false.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 Q_SIGNALS:
  /// A value was stored and written.
  void cellSaved(int row, int column);

 private:
  enum class Storage { Unknown, Whole, Real, Text };
  std::optional<QVariant> ToStored(int column, const QString& text) const;

  std::optional<core::RowSet> rows_;
  std::vector<Storage> storage_;
  QStringList readOnly_;
  Writer writer_;
  bool keepLog_ = false;
  bool formatEdited_ = false;
  QHash<int, QString> formats_;
};

/// The cell editor of the materials grids: a line edit holding the stored value in the
/// user's locale. A value that the column's rule refuses is not stored: the workstation
/// beeps, the reason shows at the cell and the cell keeps its value.
class MaterialCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  /// What setModelData does, saying how it went: true when the editor's text is the
  /// cell's value now (stored, or unchanged); false when the column's rule refused it
  /// (after the beep and the reason) or it could not be written.
  bool StoreEditor(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const;
  /// How the rows are judged whole (MaterialEditRefusal); none by default, each cell then
  /// held to its own rule only.
  void setRowJudge(MaterialRowJudge judge) { judge_ = std::move(judge); }

 Q_SIGNALS:
  /// A typed value was refused (after the beep).
  void refused(const QModelIndex& index, const QString& text) const;

 private:
  MaterialRowJudge judge_;
};

/// A materials grid whose open cell is typing in progress (controls::PendingEntry): a
/// command that saves, prints or closes takes it as leaving the cell would, through the
/// grid's MaterialCellDelegate, and the cell's editor closes.
///
/// A cell shows its value on one line: a value stored wider than its column widens the
/// column to it, and a column the user makes narrower cuts it with an ellipsis.
class MaterialsGridView : public QTableView, public controls::PendingEntry {
  Q_OBJECT

 public:
  explicit MaterialsGridView(QWidget* parent = nullptr);

  bool EntryPending() const override;
  bool CommitEntry() override;

 protected:
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = QList<int>()) override;

 private:
  /// The editor open on the current cell, or nullptr.
  QLineEdit* OpenEditor() const;
};

/// Pixels of a length in twips (1/1440 inch) on `widget`'s screen, horizontally and
/// vertically.
int TwipsToPixelsX(const QWidget* widget, double twips);
int TwipsToPixelsY(const QWidget* widget, double twips);
/// Twips of a length in pixels, as a whole number.
double PixelsToTwipsX(const QWidget* widget, int pixels);
double PixelsToTwipsY(const QWidget* widget, int pixels);

/// Places `window` from the keys WindowLeft, WindowTop, WindowWidth and WindowHeight of
/// `section` (twips; defaults 0, 0, 6195, 2130; a value that is no number or is beyond
/// any window takes its default). Returns whether the section held the window's size;
/// when it did not, the window is meant to be fitted on its content (FitGridWindow).
bool RestoreGridPlacement(QWidget* window, const QString& section);

/// Sizes `window` (laid out) so that `grid` shows every visible column and row without
/// scrolling and `text` (when given) `textWidth` pixels wide, within the available area
/// of the window's screen; never narrower than the default width. A grid taller than the
/// screen keeps room for its vertical scroll bar.
void FitGridWindow(QWidget* window, QTableView* grid, QWidget* text = nullptr, int textWidth = 0);
/// Writes the window's placement back under the same keys, as whole numbers of twips.
void SaveGridPlacement(const QWidget* window, const QString& section);

}  // namespace shell
