#include "panels/frost/flex_grid.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStylePainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "controls/twips.h"

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setWordWrap(false);
  setTabKeyNavigation(false);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setHighlightSections(false);
  verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->setSectionsClickable(false);
  verticalHeader()->setSectionsClickable(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  setCornerButtonEnabled(false);
  // The corner holds the title of the fixed column: it is painted here, the table's
  // corner button drawing no text of its own.
  corner_ = findChild<QAbstractButton*>();
  if (corner_) corner_->installEventFilter(this);
}

void FlexGrid::setRows(int rows) { setRowCount(std::max(0, rows - 1)); }

void FlexGrid::setCols(int cols) { setColumnCount(std::max(0, cols - 1)); }

QTableWidgetItem* FlexGrid::Item(int row, int col, bool create) {
  if (row < 1 || col < 1 || row >= Rows() || col >= Cols()) return nullptr;
  QTableWidgetItem* it = item(row - 1, col - 1);
  if (!it && create) {
    it = new QTableWidgetItem;
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row - 1, col - 1, it);
  }
  return it;
}

QString FlexGrid::TextMatrix(int row, int col) const {
  if (row < 0 || col < 0 || row >= Rows() || col >= Cols()) return {};
  if (row == 0 && col == 0) return cornerText_;
  if (row == 0) {
    const QTableWidgetItem* h = horizontalHeaderItem(col - 1);
    return h ? h->text() : QString();
  }
  if (col == 0) {
    const QTableWidgetItem* h = verticalHeaderItem(row - 1);
    return h ? h->text() : QString();
  }
  const QTableWidgetItem* it = item(row - 1, col - 1);
  return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
  if (row < 0 || col < 0 || row >= Rows() || col >= Cols()) return;
  if (row == 0 && col == 0) {
    cornerText_ = text;
    if (corner_) corner_->update();
    return;
  }
  if (row == 0) {
    QTableWidgetItem* h = horizontalHeaderItem(col - 1);
    if (!h) {
      h = new QTableWidgetItem;
      setHorizontalHeaderItem(col - 1, h);
    }
    h->setText(text);
    return;
  }
  if (col == 0) {
    QTableWidgetItem* h = verticalHeaderItem(row - 1);
    if (!h) {
      h = new QTableWidgetItem;
      setVerticalHeaderItem(row - 1, h);
    }
    h->setText(text);
    return;
  }
  if (QTableWidgetItem* it = Item(row, col, true)) it->setText(text);
}

int FlexGrid::Row() const {
  if (rowCount() == 0) return 0;
  return std::max(0, currentRow()) + 1;
}

int FlexGrid::Col() const {
  if (columnCount() == 0) return 0;
  return std::max(0, currentColumn()) + 1;
}

void FlexGrid::setCurrentCell(int row, int col) {
  if (rowCount() == 0 || columnCount() == 0) return;
  row = std::clamp(row, 1, Rows() - 1);
  col = std::clamp(col, 1, Cols() - 1);
  QTableWidget::setCurrentCell(row - 1, col - 1, QItemSelectionModel::ClearAndSelect);
}

FlexGrid::Range FlexGrid::Selection() const {
  const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
  Range r;
  if (ranges.isEmpty()) {
    r.row1 = r.row2 = Row();
    r.col1 = r.col2 = Col();
    return r;
  }
  r.row1 = ranges.front().topRow() + 1;
  r.row2 = ranges.front().bottomRow() + 1;
  r.col1 = ranges.front().leftColumn() + 1;
  r.col2 = ranges.front().rightColumn() + 1;
  for (const QTableWidgetSelectionRange& s : ranges) {
    r.row1 = std::min(r.row1, s.topRow() + 1);
    r.row2 = std::max(r.row2, s.bottomRow() + 1);
    r.col1 = std::min(r.col1, s.leftColumn() + 1);
    r.col2 = std::max(r.col2, s.rightColumn() + 1);
  }
  return r;
}

void FlexGrid::SelectRange(int row1, int col1, int row2, int col2) {
  if (rowCount() == 0 || columnCount() == 0) return;
  setCurrentCell(row1, col1);
  clearSelection();
  const int r1 = std::clamp(std::min(row1, row2), 1, Rows() - 1);
  const int r2 = std::clamp(std::max(row1, row2), 1, Rows() - 1);
  const int c1 = std::clamp(std::min(col1, col2), 1, Cols() - 1);
  const int c2 = std::clamp(std::max(col1, col2), 1, Cols() - 1);
  setRangeSelected(QTableWidgetSelectionRange(r1 - 1, c1 - 1, r2 - 1, c2 - 1), true);
}

void FlexGrid::InsertRow(int row) {
  row = std::clamp(row, 1, Rows());
  insertRow(row - 1);
}

void FlexGrid::RemoveRow(int row) {
  if (row < 1 || row >= Rows()) return;
  removeRow(row - 1);
}

void FlexGrid::setFormatString(const QString& format) {
  const QStringList pieces = format.split(u'|');
  setCols(static_cast<int>(pieces.size()));
  const int charWidth = fontMetrics().averageCharWidth();
  for (int c = 0; c < pieces.size(); ++c) {
    QString title = pieces.at(c);
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    if (title.startsWith(u'^')) {
      title.remove(0, 1);
      align = Qt::AlignCenter;
    }
    const int pixels = static_cast<int>(title.size()) * charWidth + 8;
    setTextMatrix(0, c, title.trimmed());
    if (c == 0) {
      verticalHeader()->setMinimumWidth(pixels);
    } else {
      if (QTableWidgetItem* h = horizontalHeaderItem(c - 1)) h->setTextAlignment(align);
      setColumnHidden(c - 1, false);
      setColumnWidth(c - 1, pixels);
    }
  }
}

int FlexGrid::ColWidth(int col) const {
  if (col == 0) return static_cast<int>(verticalHeader()->width() * controls::kTwipsPerPixel);
  if (col < 1 || col >= Cols() || isColumnHidden(col - 1)) return 0;
  return static_cast<int>(columnWidth(col - 1) * controls::kTwipsPerPixel);
}

void FlexGrid::setColWidth(int col, int twips) {
  if (col < 1 || col >= Cols()) return;
  if (twips <= 0) {
    setColumnHidden(col - 1, true);
    return;
  }
  setColumnHidden(col - 1, false);
  setColumnWidth(col - 1, static_cast<int>(std::lround(twips / controls::kTwipsPerPixel)));
}

void FlexGrid::setCellColors(int row, int col, const QColor& back, const QColor& fore) {
  if (QTableWidgetItem* it = Item(row, col, true)) {
    it->setBackground(back);
    it->setForeground(fore);
  }
}

void FlexGrid::setCellBold(int row, int col, bool bold) {
  if (QTableWidgetItem* it = Item(row, col, true)) {
    QFont f = font();
    f.setBold(bold);
    it->setFont(f);
  }
}

QColor FlexGrid::CellBackColor(int row, int col) const {
  const QTableWidgetItem* it = (row >= 1 && col >= 1) ? item(row - 1, col - 1) : nullptr;
  if (!it || it->background().style() == Qt::NoBrush) return palette().color(QPalette::Base);
  return it->background().color();
}

QColor FlexGrid::CellForeColor(int row, int col) const {
  const QTableWidgetItem* it = (row >= 1 && col >= 1) ? item(row - 1, col - 1) : nullptr;
  if (!it || it->foreground().style() == Qt::NoBrush) return palette().color(QPalette::Text);
  return it->foreground().color();
}

bool FlexGrid::CellFontBold(int row, int col) const {
  const QTableWidgetItem* it = (row >= 1 && col >= 1) ? item(row - 1, col - 1) : nullptr;
  return it && it->font().bold();
}

void FlexGrid::setBackColorAll(const QColor& back) {
  QPalette p = palette();
  p.setColor(QPalette::Base, back);
  setPalette(p);
}

QRect FlexGrid::CellRect(int row, int col) const {
  if (row < 1 || col < 1 || row >= Rows() || col >= Cols()) return {};
  const QRect r = visualRect(model()->index(row - 1, col - 1));
  if (!r.isValid()) return {};
  return QRect(viewport()->mapTo(this, r.topLeft()), r.size());
}

QPoint FlexGrid::CellAt(const QPoint& viewportPos) const {
  const QModelIndex index = indexAt(viewportPos);
  if (!index.isValid()) return {-1, -1};
  return {index.column() + 1, index.row() + 1};
}

void FlexGrid::SortByColumnText(int col) {
  if (col < 1 || col >= Cols() || rowCount() < 2) return;
  // Rows keep their cells together; equal texts keep their order.
  const int n = rowCount();
  const int m = columnCount();
  std::vector<std::pair<QString, std::vector<QTableWidgetItem*>>> rows;
  rows.reserve(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) {
    std::vector<QTableWidgetItem*> cells;
    for (int c = 0; c < m; ++c) cells.push_back(takeItem(r, c));
    rows.emplace_back(cells[static_cast<std::size_t>(col - 1)] ? cells[static_cast<std::size_t>(col - 1)]->text()
                                                                : QString(),
                      std::move(cells));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < m; ++c) setItem(r, c, rows[static_cast<std::size_t>(r)].second[static_cast<std::size_t>(c)]);
  }
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == corner_ && event->type() == QEvent::Paint) {
    QStylePainter painter(corner_);
    QStyleOptionHeader opt;
    opt.initFrom(corner_);
    opt.palette = palette();  // the button itself is disabled: its text would be greyed
    opt.state = QStyle::State_Enabled | QStyle::State_Raised;
    opt.rect = corner_->rect();
    opt.position = QStyleOptionHeader::OnlyOneSection;
    opt.text = cornerText_;
    opt.textAlignment = Qt::AlignCenter;
    painter.drawControl(QStyle::CE_Header, opt);
    return true;
  }
  return QTableWidget::eventFilter(watched, event);
}
