#include "editors/materials_grid.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QLocale>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlRecord>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>

#include <base/error.h>

#include "controls/reason_balloon.h"
#include "core/storage/settings.h"
#include "core/storage/user_messages.h"
#include "editors/material_rules.h"

namespace shell {

namespace {

const QString kEditions = QStringLiteral("Editions");

// Whole numbers beyond this are not held exactly by a double.
constexpr double kLargestExactWhole = 9007199254740992.0;

}  // namespace

// ---- Model -----------------------------------------------------------------------------

MaterialsGridModel::MaterialsGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void MaterialsGridModel::setRows(std::optional<core::RowSet> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  formats_.clear();
  storage_.clear();
  if (rows_) {
    // The declared type of each column says what a typed value becomes, as the table
    // would convert it.
    QSqlRecord record;
    if (!rows_->TableName().isEmpty() && QSqlDatabase::contains(rows_->ConnectionName()))
      record = QSqlDatabase::database(rows_->ConnectionName(), false).record(rows_->TableName());
    for (const QString& name : rows_->Columns()) {
      Storage kind = Storage::Unknown;
      const int f = record.indexOf(name);
      if (f >= 0) {
        switch (record.field(f).metaType().id()) {
          case QMetaType::Int:
          case QMetaType::LongLong:
          case QMetaType::Bool:
            kind = Storage::Whole;
            break;
          case QMetaType::Double:
            kind = Storage::Real;
            break;
          case QMetaType::QString:
            kind = Storage::Text;
            break;
          default:
            break;
        }
      }
      storage_.push_back(kind);
    }
  }
  endResetModel();
}

QString MaterialsGridModel::ColumnName(int column) const {
  if (!rows_ || column < 0 || column >= rows_->Columns().size()) return QString();
  return rows_->Columns().at(column);
}

int MaterialsGridModel::ColumnOf(const QString& name) const { return rows_ ? rows_->FieldIndex(name) : -1; }

int MaterialsGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !rows_ ? 0 : rows_->RowCount();
}

int MaterialsGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !rows_ ? 0 : static_cast<int>(rows_->Columns().size());
}

QVariant MaterialsGridModel::data(const QModelIndex& index, int role) const {
  if (!rows_ || !index.isValid() || index.row() >= rows_->RowCount() || index.column() >= columnCount())
    return QVariant();
  const QVariant v = rows_->Value(index.row(), index.column());
  if (role == StoredValueRole) return v;
  if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
  if (!v.isValid() || v.isNull()) return QString();
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
      // The edit text is the whole value; the display takes the column's pattern.
      const QString pattern = role == Qt::DisplayRole ? formats_.value(index.column()) : QString();
      return FormatMaterialNumber(v.toDouble(), pattern);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return QString::number(v.toLongLong());
    default:
      return v.toString();
  }
}

QString MaterialColumnCaption(const QString& field) {
  // Words get their accents; the parameters' symbols stay as the explanations under the
  // grids write them.
  static const std::pair<const char*, const char*> captions[] = {
      {"Materiau", "Matériau"},  {"Modele", "Modèle"},     {"MRmin", "MrMin"},
      {"MRmax", "MrMax"},        {"CoutUnitaire", "Coût unitaire"}, {"UnitesCout", "Unités"},
  };
  for (const auto& [name, caption] : captions)
    if (field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return QString::fromUtf8(caption);
  return field;
}

QVariant MaterialsGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return MaterialColumnCaption(ColumnName(section));
  if (orientation == Qt::Horizontal && role == FieldNameRole) return ColumnName(section);
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags MaterialsGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (!index.isValid()) return f;
  bool locked = false;
  const QString name = ColumnName(index.column());
  for (const QString& r : readOnly_)
    if (r.compare(name, Qt::CaseInsensitive) == 0) locked = true;
  if (!locked) f |= Qt::ItemIsEditable;
  return f;
}

std::optional<QVariant> MaterialsGridModel::ToStored(int column, const QString& text) const {
  const Storage kind = column < static_cast<int>(storage_.size()) ? storage_[column] : Storage::Unknown;
  if (kind == Storage::Text) return QVariant(text);
  if (text.trimmed().isEmpty()) return QVariant();  // no value
  const std::optional<double> number = LocaleNumber(text);
  switch (kind) {
    case Storage::Whole:
      // A whole-number column keeps the nearest whole number, halves to even.
      if (!number || !(std::fabs(*number) <= kLargestExactWhole)) return std::nullopt;
      return QVariant(static_cast<qlonglong>(std::nearbyint(*number)));
    case Storage::Real:
      if (!number) return std::nullopt;
      return QVariant(*number);
    default:
      return number ? QVariant(*number) : QVariant(text);
  }
}

bool MaterialsGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!rows_ || role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable)) return false;
  const int row = index.row();
  const int column = index.column();
  const std::optional<QVariant> stored = ToStored(column, value.toString());
  if (!stored) return false;

  const int logColumn = keepLog_ ? rows_->FieldIndex(kEditions) : -1;
  const QVariant before = rows_->Value(row, column);
  const QVariant logBefore = logColumn >= 0 ? rows_->Value(row, logColumn) : QVariant();
  try {
    if (logColumn >= 0 && logColumn != column)
      rows_->SetValue(row, logColumn, RecordEdition(logBefore.toString(), ColumnName(column)));
    rows_->SetValue(row, column, *stored);
    if (writer_) writer_(*rows_, row, column);
    else rows_->Update(row);
  } catch (const std::exception& e) {
    // The row goes back to what the table still holds.
    try {
      rows_->SetValue(row, column, before);
      if (logColumn >= 0) rows_->SetValue(row, logColumn, logBefore);
    } catch (const std::exception&) {
    }
    // The column as its heading names it, and the reason in the user's words.
    ShowMessage(QStringLiteral("La valeur de « %1 » n'a pas pu être enregistrée :\n%2")
                    .arg(MaterialColumnCaption(ColumnName(column)), ErrorDescriptionText(e)),
                MsgButtons::Ok, MsgIcon::Critical);
    return false;
  }

  if (formatEdited_) {
    const QString pattern = MaterialColumnFormat(ColumnName(column));
    if (!pattern.isEmpty() && formats_.value(column) != pattern) {
      formats_.insert(column, pattern);
      Q_EMIT dataChanged(this->index(0, column), this->index(rowCount() - 1, column), {Qt::DisplayRole});
    }
  }
  Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  if (logColumn >= 0) Q_EMIT dataChanged(this->index(row, logColumn), this->index(row, logColumn));
  Q_EMIT cellSaved(row, column);
  return true;
}

// ---- Delegate --------------------------------------------------------------------------

QWidget* MaterialCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  return editor;
}

void MaterialCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setText(index.data(Qt::EditRole).toString());
}

void MaterialCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  StoreEditor(editor, model, index);
}

bool MaterialCellDelegate::StoreEditor(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* line = qobject_cast<QLineEdit*>(editor);
  if (line == nullptr) return true;
  const QString text = line->text();
  // An editor closed without a change stores nothing and logs nothing.
  if (text == index.data(Qt::EditRole).toString()) return true;
  const QString column = model->headerData(index.column(), Qt::Horizontal, MaterialsGridModel::FieldNameRole).toString();
  const int row = index.row();
  QStringList columns;
  for (int c = 0; c < model->columnCount(); ++c)
    columns << model->headerData(c, Qt::Horizontal, MaterialsGridModel::FieldNameRole).toString();
  const MaterialRowValue rowValue = [model, row, &columns](const QString& name) -> QVariant {
    for (int c = 0; c < columns.size(); ++c)
      if (columns[c].compare(name, Qt::CaseInsensitive) == 0)
        return model->index(row, c).data(MaterialsGridModel::StoredValueRole);
    return QVariant();
  };
  // What the cell would hold: the row's other rules are held against it.
  const auto* grid = qobject_cast<const MaterialsGridModel*>(model);
  std::optional<QVariant> stored;
  if (grid != nullptr) stored = grid->StoredValueOf(index.column(), text);
  if (!stored) stored = text.trimmed().isEmpty() ? QVariant() : QVariant(text);
  if (const std::optional<QString> reason = MaterialEditRefusal(column, text, *stored, rowValue, judge_)) {
    Beep();
    // Said under the grid, below the cell's column: a reason drawn over the next rows
    // would take the click meant for one of their cells.
    QWidget* viewport = editor->parentWidget();
    QWidget* grid = viewport != nullptr && viewport->parentWidget() != nullptr ? viewport->parentWidget() : viewport;
    QRect area = grid->rect();
    if (viewport != nullptr && grid != viewport) {
      const int left = viewport->mapTo(grid, editor->geometry().topLeft()).x();
      area.setLeft(std::clamp(left, 0, std::max(0, area.right())));
    }
    controls::ShowReason(grid, *reason, area);
    Q_EMIT refused(index, text);
    return false;
  }
  return model->setData(index, text, Qt::EditRole);
}

// ---- Grid ------------------------------------------------------------------------------

MaterialsGridView::MaterialsGridView(QWidget* parent) : QTableView(parent) {
  // A number broken over two lines of a row one line high reads as another number
  // (« 3, » above « 4E… »): a cell keeps its text on one line, cut with an ellipsis when
  // its column is too narrow.
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
}

void MaterialsGridView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                    const QList<int>& roles) {
  QTableView::dataChanged(topLeft, bottomRight, roles);
  if (!topLeft.isValid() || !bottomRight.isValid() || (!roles.isEmpty() && !roles.contains(Qt::DisplayRole)))
    return;
  // A value stored wider than its column (3,4E+38 in a column sized for 0,2) widens the
  // column to it, as the column was sized to its values when the grid opened; a column
  // never narrows here, so a width the user gave it stays.
  for (int c = topLeft.column(); c <= bottomRight.column(); ++c) {
    if (isColumnHidden(c)) continue;
    int needed = 0;
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
      if (!isRowHidden(r)) needed = std::max(needed, sizeHintForIndex(model()->index(r, c, topLeft.parent())).width());
    if (showGrid()) needed += 1;  // the grid line, as the column's own sizing counts it
    if (needed > columnWidth(c)) setColumnWidth(c, needed);
  }
}

QLineEdit* MaterialsGridView::OpenEditor() const {
  if (state() != QAbstractItemView::EditingState) return nullptr;
  return qobject_cast<QLineEdit*>(indexWidget(currentIndex()));
}

bool MaterialsGridView::EntryPending() const {
  const QLineEdit* editor = OpenEditor();
  return editor != nullptr && editor->text() != currentIndex().data(Qt::EditRole).toString();
}

bool MaterialsGridView::CommitEntry() {
  QPointer<QLineEdit> editor = OpenEditor();
  if (!editor) return true;
  const QModelIndex index = currentIndex();
  const bool typing = editor->hasFocus();
  // The delegate's own steps, as when the editor loses the focus: the rule, the beep and
  // the reason at the cell, or the value stored and its change told.
  const auto* delegate = qobject_cast<const MaterialCellDelegate*>(itemDelegateForIndex(index));
  bool taken = true;
  if (delegate != nullptr) taken = delegate->StoreEditor(editor, model(), index);
  else commitData(editor);
  // A change told may have given the grid rows of its own, its editors with them.
  if (editor) closeEditor(editor, QAbstractItemDelegate::NoHint);
  if (typing) setFocus(Qt::OtherFocusReason);
  return taken;
}

// ---- Twips and placement ---------------------------------------------------------------

int TwipsToPixelsX(const QWidget* widget, double twips) {
  return static_cast<int>(std::nearbyint(twips * widget->logicalDpiX() / 1440.0));
}
int TwipsToPixelsY(const QWidget* widget, double twips) {
  return static_cast<int>(std::nearbyint(twips * widget->logicalDpiY() / 1440.0));
}
double PixelsToTwipsX(const QWidget* widget, int pixels) {
  return std::nearbyint(pixels * 1440.0 / widget->logicalDpiX());
}
double PixelsToTwipsY(const QWidget* widget, int pixels) {
  return std::nearbyint(pixels * 1440.0 / widget->logicalDpiY());
}

namespace {

struct PlacementKey {
  const char* key;
  double defaultTwips;
  bool horizontal;
};
constexpr PlacementKey kPlacement[] = {
    {"WindowLeft", 0, true}, {"WindowTop", 0, false}, {"WindowWidth", 6195, true}, {"WindowHeight", 2130, false}};

// One value in pixels; a value that is no single or lies beyond any window (a damaged
// settings file) takes the default rather than placing the window at an undefined point.
int PlacementPixels(const QWidget* w, const QString& section, const PlacementKey& k) {
  const auto pixels = [w, &k](double twips) -> std::optional<int> {
    const double single = static_cast<double>(static_cast<float>(twips));
    if (!std::isfinite(single)) return std::nullopt;
    const double px = std::nearbyint(single * (k.horizontal ? w->logicalDpiX() : w->logicalDpiY()) / 1440.0);
    if (!(std::fabs(px) <= QWIDGETSIZE_MAX)) return std::nullopt;
    return static_cast<int>(px);
  };
  const double stored = ReadSettingNumber(section, QString::fromLatin1(k.key), k.defaultTwips);
  return pixels(stored).value_or(*pixels(k.defaultTwips));
}

}  // namespace

bool RestoreGridPlacement(QWidget* window, const QString& section) {
  const int left = PlacementPixels(window, section, kPlacement[0]);
  const int top = PlacementPixels(window, section, kPlacement[1]);
  const int width = PlacementPixels(window, section, kPlacement[2]);
  const int height = PlacementPixels(window, section, kPlacement[3]);
  window->move(left, top);
  // The window cannot be smaller than its controls need; a smaller size is ignored.
  window->resize(std::max(width, 1), std::max(height, 1));
  const auto stored = [&section](const PlacementKey& k) {
    return !ReadSetting(section, QString::fromLatin1(k.key), QString()).trimmed().isEmpty();
  };
  return stored(kPlacement[2]) && stored(kPlacement[3]);
}

void FitGridWindow(QWidget* window, QTableView* grid, QWidget* text, int textWidth) {
  // The grid's whole content: its frame, headings, visible columns and rows.
  const int frame = 2 * grid->frameWidth();
  int width = frame + (grid->verticalHeader()->isHidden() ? 0 : grid->verticalHeader()->sizeHint().width());
  int height = frame + (grid->horizontalHeader()->isHidden() ? 0 : grid->horizontalHeader()->sizeHint().height());
  for (int c = 0; c < grid->model()->columnCount(); ++c)
    if (!grid->isColumnHidden(c)) width += grid->columnWidth(c);
  for (int r = 0; r < grid->model()->rowCount(); ++r)
    if (!grid->isRowHidden(r)) height += grid->rowHeight(r);

  // The screen's room, less the window system's frame around the window.
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  const QSize room = screen ? screen->availableGeometry().size() - QSize(16, 48) : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

  // What the rest of the window takes, as its layout asks for it around that grid.
  const auto wanted = [&](int gridWidth, int gridHeight) {
    const QSize gridMinimum = grid->minimumSize();
    const QSize textMinimum = text ? text->minimumSize() : QSize();
    grid->setMinimumSize(gridWidth, gridHeight);
    if (text) text->setMinimumWidth(std::max(textMinimum.width(), textWidth));
    const QSize size = window->sizeHint();
    grid->setMinimumSize(gridMinimum);
    if (text) text->setMinimumSize(textMinimum);
    return size;
  };
  QSize size = wanted(width, height);
  if (size.height() > room.height()) {
    // Scrolling is left to the rows only: the columns stay in view beside the scroll bar.
    width += grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    size = wanted(width, height);
  }
  size = size.expandedTo(QSize(TwipsToPixelsX(window, kPlacement[2].defaultTwips), 0)).boundedTo(room);
  window->resize(size);
}

void SaveGridPlacement(const QWidget* window, const QString& section) {
  WriteSettingNumber(section, QStringLiteral("WindowLeft"), PixelsToTwipsX(window, window->x()));
  WriteSettingNumber(section, QStringLiteral("WindowTop"), PixelsToTwipsY(window, window->y()));
  WriteSettingNumber(section, QStringLiteral("WindowWidth"), PixelsToTwipsX(window, window->width()));
  WriteSettingNumber(section, QStringLiteral("WindowHeight"), PixelsToTwipsY(window, window->height()));
}

}  // namespace shell
