#include "panels/frost/frm_graph.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "controls/keypad_decimal.h"
#include "controls/ole_color.h"
#include "controls/reason_balloon.h"
#include "controls/twips.h"
#include "core/storage/settings.h"
#include "core/widgets/strings.h"
#include "core/storage/user_messages.h"
#include "panels/frost/grid_keys.h"

namespace {

constexpr double kTwips = controls::kTwipsPerPixel;

// The size a first opening takes, in twips: the chart with its legend, its axes' labels
// and the bar of the grid area readable at once, and room left on a 1366 × 768 screen
// for the grid area under it.
constexpr double kDefaultWidthTwips = 10500;
constexpr double kDefaultHeightTwips = 8100;

int Px(double twips) { return static_cast<int>(std::lround(twips / kTwips)); }
double Tw(int pixels) { return pixels * kTwips; }

// The small arrows of the grid-area labels: up shows the grid area, down hides it.
QPixmap ArrowPixmap(bool up, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QApplication::palette().color(QPalette::WindowText));
  QPainterPath path;
  const double m = size * 0.15;
  if (up) {
    path.moveTo(size / 2.0, m);
    path.lineTo(size - m, size - m);
    path.lineTo(m, size - m);
  } else {
    path.moveTo(m, m);
    path.lineTo(size - m, m);
    path.lineTo(size / 2.0, size - m);
  }
  path.closeSubpath();
  p.drawPath(path);
  return pm;
}

bool IsLeftClick(QEvent* event, QWidget* widget) {
  if (event->type() != QEvent::MouseButtonRelease) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  return mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint());
}

std::optional<double> SettingNumber(const char* key) {
  const QString text = ReadSetting(QString::fromLatin1(kSecInterfaceSSRGraph), QString::fromLatin1(key), QString());
  if (text.isEmpty()) return std::nullopt;
  const std::optional<double> n = IniTextToNumber(text);
  if (!n || !std::isfinite(*n)) return std::nullopt;
  return n;
}

// Lines of clipboard text: CR LF as written by the grids, LF or CR alone as other
// programs write them.
QStringList ClipboardLines(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  if (text.endsWith(u'\n')) text.chop(1);
  if (text.isEmpty()) return {};
  return text.split(u'\n');
}

}  // namespace

frmGraph::frmGraph(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(QStringLiteral("frmGraph"));
  setMinimumSize(160, 120);

  chtSSRGraph = new controls::Graph(this);
  chtSSRGraph->setObjectName(QStringLiteral("chtSSRGraph"));
  chtSSRGraph->setBackColor(controls::RGB(255, 255, 255));
  chtSSRGraph->setDefaultChartType(2);
  chtSSRGraph->setDisplayLegend(true);
  chtSSRGraph->setSecondAxisEnabled(true);
  chtSSRGraph->setShowHorizontalAxisGrid(false);
  chtSSRGraph->setShowAxis1Grid(false);
  QFont title = font();
  title.setBold(true);
  chtSSRGraph->setTitleFont(title);
  chtSSRGraph->setAxisTitlesFont(font());

  chkLegend = new QCheckBox(chtSSRGraph);
  chkLegend->setObjectName(QStringLiteral("Check1"));
  chkLegend->setToolTip(QStringLiteral("Afficher ou masquer la légende"));
  chkLegend->move(2, 2);
  connect(chkLegend, &QCheckBox::stateChanged, this, [this] { ApplyLegend(); });

  lblDrag = new QLabel(this);
  lblDrag->setObjectName(QStringLiteral("lblDrag"));
  lblDrag->setFrameStyle(QFrame::Panel | QFrame::Raised);
  lblDrag->setCursor(Qt::SizeVerCursor);
  lblDrag->setAutoFillBackground(true);
  lblDrag->installEventFilter(this);

  // The switch between the grids reads as a link, so that the grid behind is found.
  lblSwitchGrid = new QLabel(this);
  lblSwitchGrid->setObjectName(QStringLiteral("Label1"));
  QFont link = font();
  link.setUnderline(true);
  lblSwitchGrid->setFont(link);
  QPalette linkColours = lblSwitchGrid->palette();
  linkColours.setColor(QPalette::WindowText, linkColours.color(QPalette::Link));
  lblSwitchGrid->setPalette(linkColours);
  lblSwitchGrid->setCursor(Qt::PointingHandCursor);
  lblSwitchGrid->installEventFilter(this);

  const auto makeArea = [this](const char* name, const char* tooltip) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setToolTip(QString::fromLatin1(tooltip));
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
    return l;
  };
  lblGrid = makeArea("lblGrid", "2300");
  lblNoGrid = makeArea("lblNoGrid", "2305");
  for (int i = 0; i < 2; ++i) {
    imgGrid[static_cast<std::size_t>(i)] = makeArea(i == 0 ? "imgGrid0" : "imgGrid1", "2300");
    imgNoGrid[static_cast<std::size_t>(i)] = makeArea(i == 0 ? "imgNoGrid0" : "imgNoGrid1", "2305");
  }

  grdSSRGrid = new FlexGrid(this);
  grdSSRGrid->setObjectName(QStringLiteral("grdSSRGrid"));
  grdSSRGrid->setRows(2);
  grdSSRGrid->setCols(11);
  grdSSRGrid->installEventFilter(this);
  grdMeasures = new FlexGrid(this);
  grdMeasures->setObjectName(QStringLiteral("MSFlexGrid1"));
  grdMeasures->setRows(2);
  grdMeasures->setCols(4);
  grdMeasures->installEventFilter(this);
  grdMeasures->viewport()->installEventFilter(this);
  grdMeasures->horizontalHeader()->viewport()->installEventFilter(this);
  grdMeasures->verticalHeader()->viewport()->installEventFilter(this);

  txtEdit = new QLineEdit(this);
  txtEdit->setObjectName(QStringLiteral("txtEdit"));
  txtEdit->setFrame(false);
  txtEdit->installEventFilter(this);

  decimalSeparator_ = QLocale().toString(0.0, 'f', 2).at(1);

  const int arrow = SplitterHeight();
  for (QLabel* l : {imgGrid[0], imgGrid[1]}) l->setPixmap(ArrowPixmap(true, arrow));
  for (QLabel* l : {imgNoGrid[0], imgNoGrid[1]}) l->setPixmap(ArrowPixmap(false, arrow));

  LoadSettings();
  txtEdit->hide();
  LoadFormStrings(this);
  // The bar says what its arrows do, where there is room for it (ArrangeGraphWindow).
  for (QLabel* area : {lblGrid, lblNoGrid}) area->setAlignment(Qt::AlignCenter);
  UpdateSwitchGridLink();
  controls::InstallKeypadDecimalKey(this);
  ArrangeGraphWindow();
}

frmGraph::~frmGraph() {
  // A window released with its owner still keeps the user's placement.
  if (!settingsWritten_) {
    try {
      WriteSettings();
    } catch (...) {
    }
  }
}

int frmGraph::SplitterHeight() const {
  // The bar carries the switch label: at least 135 twips, and as high as its text.
  return std::max(Px(135), QFontMetrics(lblSwitchGrid ? lblSwitchGrid->font() : font()).height() + 2);
}

int frmGraph::SplitterTop() const { return lblDrag->y(); }

// ---- Settings --------------------------------------------------------------------------------

void frmGraph::LoadSettings() {
  const QString section = QString::fromLatin1(kSecInterfaceSSRGraph);
  const std::optional<double> savedLeft = SettingNumber("WindowLeft");
  const std::optional<double> savedTop = SettingNumber("WindowTop");
  const double left = savedLeft.value_or(0);
  const double top = savedTop.value_or(0);
  double w = SettingNumber("WindowWidth").value_or(kDefaultWidthTwips);
  double h = SettingNumber("WindowHeight").value_or(kDefaultHeightTwips);
  if (w < Tw(minimumWidth()) || h < Tw(minimumHeight())) {
    w = kDefaultWidthTwips;
    h = kDefaultHeightTwips;
  }
  QRect placement(Px(left), Px(top), Px(w), Px(h));
  // A placement saved on a screen that is gone would open the window out of reach.
  bool onScreen = false;
  for (const QScreen* screen : QGuiApplication::screens())
    onScreen = onScreen || screen->availableGeometry().intersects(placement);
  if (!onScreen) placement = QRect(0, 0, Px(kDefaultWidthTwips), Px(kDefaultHeightTwips));
  // Without a place of its own yet, the window opens where its owner puts it (over its
  // project), not in the screen's corner.
  if (savedLeft && savedTop && onScreen) move(placement.topLeft());
  resize(placement.size());

  const int sh = SplitterHeight();
  const double defaultTop = Tw(height() - sh);
  double dragTop = SettingNumber("DragBarTop").value_or(defaultTop);
  if (Px(dragTop) < 0 || Px(dragTop) > height() - sh) dragTop = defaultTop;
  lblDrag->setGeometry(0, Px(dragTop), width(), sh);

  const std::optional<double> legend = SettingNumber("ShowLegend");
  const int legendState = legend && (*legend == 0 || *legend == 1 || *legend == 2) ? static_cast<int>(*legend) : 1;
  // The setting keeps a check box's value as 0 unticked, 1 ticked, 2 greyed.
  chkLegend->setCheckState(legendState == 0 ? Qt::Unchecked : legendState == 1 ? Qt::Checked : Qt::PartiallyChecked);
  ApplyLegend();

  const std::optional<double> front = SettingNumber("GridOnTop");
  frontGrid_ = front && std::trunc(*front) == *front && std::fabs(*front) < 32768 ? static_cast<int>(*front) : 2;
  SetGridShown(IsYes(ReadSetting(section, QStringLiteral("GridVisible"), QStringLiteral("NON"))));
  zeroAtNewYear_ = IsYes(ReadSetting(section, QStringLiteral("ZeroAtNewYear"), QStringLiteral("OUI")));
}

void frmGraph::WriteSettings() {
  settingsWritten_ = true;
  const QString section = QString::fromLatin1(kSecInterfaceSSRGraph);
  const QPoint at = isWindow() ? pos() : QPoint();
  WriteSettingNumber(section, QStringLiteral("WindowLeft"), Tw(at.x()));
  WriteSettingNumber(section, QStringLiteral("WindowTop"), Tw(at.y()));
  WriteSettingNumber(section, QStringLiteral("WindowWidth"), Tw(width()));
  WriteSettingNumber(section, QStringLiteral("WindowHeight"), Tw(height()));
  WriteSettingNumber(section, QStringLiteral("DragBarTop"), Tw(lblDrag->y()));
  const Qt::CheckState legend = chkLegend->checkState();
  WriteSettingNumber(section, QStringLiteral("ShowLegend"),
                     legend == Qt::Unchecked ? 0 : legend == Qt::Checked ? 1 : 2);
  WriteSettingNumber(section, QStringLiteral("GridOnTop"), frontGrid_);
  WriteSetting(section, QStringLiteral("GridVisible"), YesNoText(gridVisible_));
  WriteSetting(section, QStringLiteral("ZeroAtNewYear"), YesNoText(zeroAtNewYear_));
}

// ---- Closing ---------------------------------------------------------------------------------

void frmGraph::Unload() {
  if (closing_) return;
  closing_ = true;
  WriteSettings();
  close();
}

void frmGraph::closeEvent(QCloseEvent* event) {
  // The user's close takes the measurement being typed, as leaving its cell would; one
  // the cell refuses keeps the window open, the cell saying why.
  if (!closing_ && event->spontaneous() && !CommitEntry()) {
    event->ignore();
    return;
  }
  event->accept();
  if (closing_) return;
  // Not the owner's Unload: the user closed the window.
  closing_ = true;
  WriteSettings();
  Q_EMIT FormClose();
}

// ---- Layout ----------------------------------------------------------------------------------

void frmGraph::UpdateSwitchGridLink() {
  lblSwitchGrid->setText(frontGrid_ != 2 ? QStringLiteral("Voir sortie des calculs")
                                  : QStringLiteral("Entrée des mesures terrain"));
  lblSwitchGrid->setToolTip(frontGrid_ != 2 ? QStringLiteral("Afficher la grille des valeurs calculées")
                                     : QStringLiteral("Afficher la grille des mesures terrain"));
  lblSwitchGrid->adjustSize();
}

void frmGraph::SetGridShown(bool show) {
  gridVisible_ = show;
  lblDrag->setVisible(show);
  lblSwitchGrid->setVisible(show);
  lblNoGrid->setVisible(show);
  for (QLabel* l : imgNoGrid) l->setVisible(show);
  lblGrid->setVisible(!show);
  for (QLabel* l : imgGrid) l->setVisible(!show);
  if (show && grdSSRGrid->height() < Px(675)) {
    grdSSRGrid->resize(grdSSRGrid->width(), Px(675));
    grdMeasures->resize(grdMeasures->width(), Px(675));
  }
}

void frmGraph::ArrangeGraphWindow() {
  if (arranging_) return;
  arranging_ = true;
  const int w = width();
  const int h = height();
  const int sh = SplitterHeight();
  int top = lblDrag->y();
  if (gridVisible_) {
    lblDrag->setGeometry(0, top, w, sh);
    for (FlexGrid* g : {grdSSRGrid, grdMeasures}) {
      const int gridTop = top + sh;
      g->setGeometry(g->x(), gridTop, std::max(0, w - g->x()), std::max(0, h - gridTop));
    }
    grdMeasures->setVisible(frontGrid_ == 1);
    grdSSRGrid->setVisible(frontGrid_ != 1);
  } else {
    top = h - sh;
    lblDrag->setGeometry(0, top, w, sh);
    grdSSRGrid->hide();
    grdMeasures->hide();
  }
  lblSwitchGrid->move(Px(70), top + (sh - lblSwitchGrid->height()) / 2);
  // The show and hide areas, centred, with their text between the arrows when the bar
  // has room for it; the hide area keeps clear of lblSwitchGrid on its left.
  const int gap = Px(120);
  const int plain = Px(1095);
  const auto place = [&](QLabel* area, std::array<QLabel*, 2>& arrows, int leftLimit) {
    const QString text = area->toolTip();
    const int worded = std::max(plain, area->fontMetrics().horizontalAdvance(text) + 2 * sh + 2 * gap);
    int areaWidth = worded;
    int areaLeft = (w - areaWidth) / 2;
    if (areaLeft < leftLimit) areaLeft = std::min(leftLimit, w - areaWidth);
    if (areaLeft < leftLimit || areaLeft < 0) {
      areaWidth = plain;
      areaLeft = std::max((w - areaWidth) / 2, std::min(leftLimit, w - areaWidth));
    }
    area->setText(areaWidth == worded ? text : QString());
    area->setGeometry(areaLeft, top, areaWidth, sh);
    arrows[0]->setGeometry(areaLeft, top, sh, sh);
    arrows[1]->setGeometry(areaLeft + areaWidth - sh, top, sh, sh);
  };
  place(lblGrid, imgGrid, 0);
  place(lblNoGrid, imgNoGrid, lblSwitchGrid->x() + lblSwitchGrid->width() + gap);
  for (QWidget* onBar : std::initializer_list<QWidget*>{lblSwitchGrid, lblGrid, lblNoGrid, imgGrid[0], imgGrid[1],
                                                         imgNoGrid[0], imgNoGrid[1]})
    onBar->raise();
  chtSSRGraph->setGeometry(chtSSRGraph->x(), 0, std::max(0, w - chtSSRGraph->x()), std::max(0, top));
  if (chtSSRGraph->Enabled()) {
    try {
      chtSSRGraph->Refresh();
    } catch (...) {
      // A window too small to draw in keeps its last picture.
    }
  }
  if (txtEdit->isVisible()) txtEdit->raise();
  arranging_ = false;
}

void frmGraph::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangeGraphWindow();
  if (lblDrag->y() + lblDrag->height() >= height()) SetGridShown(false);
}

void frmGraph::ApplyLegend() {
  chtSSRGraph->setDisplayLegend(chkLegend->checkState() != Qt::Unchecked);
  chtSSRGraph->Refresh();
}

void frmGraph::SwitchFrontGrid() {
  if (grdMeasures->isHidden()) {
    grdMeasures->show();
    grdSSRGrid->hide();
    frontGrid_ = 1;
  } else {
    grdMeasures->hide();
    grdSSRGrid->show();
    frontGrid_ = 2;
  }
  UpdateSwitchGridLink();
}

void frmGraph::ShowGridArea() {
  SetGridShown(true);
  resize(width(), height() + grdSSRGrid->height());
  ArrangeGraphWindow();
  Q_EMIT ShowGrid();
  QApplication::processEvents();
}

void frmGraph::HideGridArea() {
  SetGridShown(false);
  resize(width(), lblDrag->y() + lblDrag->height());
  ArrangeGraphWindow();
}

// ---- Events ----------------------------------------------------------------------------------

bool frmGraph::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblDrag) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
          lastSplitterTop_ = lblDrag->y();
          dragging_ = true;
        }
        return true;
      case QEvent::MouseMove:
        if (dragging_) {
          const int sh = lblDrag->height();
          int top = lastSplitterTop_ + static_cast<int>(std::lround(mouse->position().y()));
          if (top + sh >= height()) top = height() - sh;
          else if (top <= 0) top = 0;
          lastSplitterTop_ = top;
          lblDrag->move(0, top);
          ArrangeGraphWindow();
        }
        return true;
      case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton && dragging_) {
          dragging_ = false;
          if (lblDrag->y() >= height() - lblDrag->height()) {
            SetGridShown(false);
            ArrangeGraphWindow();
          }
        }
        return true;
      default:
        return false;
    }
  }
  if (watched == lblSwitchGrid && IsLeftClick(event, lblSwitchGrid)) {
    SwitchFrontGrid();
    return true;
  }
  if ((watched == lblGrid || watched == imgGrid[0] || watched == imgGrid[1]) &&
      IsLeftClick(event, static_cast<QWidget*>(watched))) {
    ShowGridArea();
    return true;
  }
  if ((watched == lblNoGrid || watched == imgNoGrid[0] || watched == imgNoGrid[1]) &&
      IsLeftClick(event, static_cast<QWidget*>(watched))) {
    HideGridArea();
    return true;
  }

  if (watched == grdSSRGrid || watched == grdMeasures) {
    auto* grid = static_cast<FlexGrid*>(watched);
    if (event->type() == QEvent::KeyPress) return GridKeyPress(grid, static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyRelease) return GridKeyRelease(grid, static_cast<QKeyEvent*>(event));
    return false;
  }
  if (watched == grdMeasures->viewport()) {
    if (event->type() == QEvent::MouseButtonDblClick) {
      const QPoint cell = grdMeasures->CellAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      if (cell.x() >= 1 && cell.y() >= 1) {
        grdMeasures->setCurrentCell(cell.y(), cell.x());
        GridEdit(grdMeasures, 32);
        return true;
      }
      return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) GridMouseUp(grdMeasures, static_cast<QMouseEvent*>(event), false);
    return false;
  }
  if (watched == grdMeasures->horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease) {
    GridMouseUp(grdMeasures, static_cast<QMouseEvent*>(event), true);
    return false;
  }
  if (watched == grdMeasures->verticalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      const int row = grdMeasures->verticalHeader()->logicalIndexAt(mouse->position().toPoint()) + 1;
      grdMeasures->setFocus();
      grdMeasures->setCurrentCell(std::max(row, 1), 1);
      if (grdMeasures->Row() >= 1 && row >= 1) {
        grdMeasures->InsertRow(grdMeasures->Row());
        NumberGridRows(grdMeasures);
      }
      RaiseWholeGridChange(grdMeasures);
    }
    return false;
  }
  if (watched == txtEdit) {
    if (event->type() == QEvent::KeyPress) return EditorKeyPress(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::FocusOut) EditorCommit();
    return false;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Grid editing ----------------------------------------------------------------------------

namespace {

bool IsCommandKey(const QKeyEvent* key) {
  const Qt::KeyboardModifiers m = key->modifiers();
  const bool ctrl = m.testFlag(Qt::ControlModifier);
  switch (key->key()) {
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Z:
    case Qt::Key_A:
      return ctrl;
    case Qt::Key_Delete:
    case Qt::Key_Insert:
      return true;
    default:
      return false;
  }
}

}  // namespace

void frmGraph::SendKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

bool frmGraph::GridKeyPress(FlexGrid* grid, QKeyEvent* key) {
  // The commands act when their key comes up; the table's own reading of them (its copy
  // of one cell, its select-all) must not run first.
  if (IsCommandKey(key)) return true;
  if (!IsEditable(grid)) return false;
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    if (grid->Col() < grid->Cols() - 1) {
      SendKey(grid, Qt::Key_Right);
    } else {
      if (grid->Row() == grid->Rows() - 1) {
        grid->InsertRow(grid->Rows());
        NumberGridRows(grid);
      }
      SendKey(grid, Qt::Key_Down);
      SendKey(grid, Qt::Key_Home);
    }
    return true;
  }
  const QString text = key->text();
  const bool control = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  if (!control && !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127) {
    if (grid->Row() >= 1 && grid->Col() >= 1) {
      const std::optional<QChar> c =
          gridkeys::FilterColumnKey(grid->Col(), QString(), 0, 0, text.at(0), decimalSeparator_);
      if (c) GridEdit(grid, c->unicode());
      else Beep();
      NumberGridRows(grid);
    }
    return true;
  }
  return false;
}

bool frmGraph::GridKeyRelease(FlexGrid* grid, QKeyEvent* key) {
  if (key->isAutoRepeat()) return false;
  const Qt::KeyboardModifiers m = key->modifiers();
  const bool ctrl = m.testFlag(Qt::ControlModifier);
  const bool shift = m.testFlag(Qt::ShiftModifier);
  const bool editable = IsEditable(grid);
  switch (key->key()) {
    case Qt::Key_C:
      if (!ctrl) return false;
      CopySelection(grid);
      return true;
    case Qt::Key_V:
      if (!ctrl) return false;
      if (editable) {
        PasteCommand(grid);
        RaiseWholeGridChange(grid);
      }
      return true;
    case Qt::Key_X:
      if (!ctrl) return false;
      if (editable) {
        const FlexGrid::Range r = grid->Selection();
        CopyFromGrid(grid, r.row1, r.row2, r.col1, r.col2);
        for (int row = r.row1; row <= r.row2; ++row)
          for (int col = r.col1; col <= r.col2; ++col) grid->setTextMatrix(row, col, QString());
        RaiseWholeGridChange(grid);
      }
      return true;
    case Qt::Key_Delete:
      if (editable) {
        if (shift) {
          DeleteCurrentRow(grid);
        } else {
          const FlexGrid::Range r = grid->Selection();
          for (int row = r.row1; row <= r.row2; ++row)
            for (int col = r.col1; col <= r.col2; ++col) grid->setTextMatrix(row, col, QString());
        }
        RaiseWholeGridChange(grid);
      }
      return true;
    case Qt::Key_Z:
      if (!ctrl) return false;
      if (editable) RaiseWholeGridChange(grid);
      return true;
    case Qt::Key_Insert:
      if (editable) {
        if (shift) {
          if (grid->Row() >= 1) grid->InsertRow(grid->Rows());
        } else {
          const FlexGrid::Range r = grid->Selection();
          const int endRow = r.row1 == grid->Row() && r.col1 == grid->Col() ? r.row2 : r.row1;
          const int endCol = r.row1 == grid->Row() && r.col1 == grid->Col() ? r.col2 : r.col1;
          grid->setCurrentCell(endRow, endCol);
          if (grid->Row() >= 1) grid->InsertRow(grid->Row());
        }
        NumberGridRows(grid);
        RaiseWholeGridChange(grid);
      }
      return true;
    case Qt::Key_A:
      if (!ctrl) return false;
      SelectAllCells(grid);
      return true;
    case Qt::Key_Down:
      if (editable && grid->Row() == grid->Rows() - 1) {
        grid->InsertRow(grid->Rows());
        NumberGridRows(grid);
      }
      return false;
    default:
      return false;
  }
}

void frmGraph::DeleteCurrentRow(FlexGrid* grid) {
  if (grid->Rows() < 3) return;
  grid->RemoveRow(grid->Row());
  NumberGridRows(grid);
}

void frmGraph::NumberGridRows(FlexGrid* grid) {
  for (int r = 1; r < grid->Rows(); ++r) grid->setTextMatrix(r, 0, QString::number(r));
}

void frmGraph::SelectAllCells(FlexGrid* grid) {
  grid->setUpdatesEnabled(false);
  grid->SelectRange(1, 1, grid->Rows() - 1, grid->Cols() - 1);
  grid->scrollToTop();
  grid->setUpdatesEnabled(true);
  grid->setFocus();
}

void frmGraph::CopySelection(FlexGrid* grid) {
  QGuiApplication::clipboard()->clear();
  const FlexGrid::Range r = grid->Selection();
  if (r.row2 == grid->Rows() - 1 && r.col2 == grid->Cols() - 1) {
    CopyFromGrid(grid, 0, grid->Rows() - 1, 0, grid->Cols() - 1);
    return;
  }
  // The selection alone; rows end with CR LF like the rest of the program's grid text,
  // so that a copy pastes back into the grid.
  QStringList lines;
  for (int row = r.row1; row <= r.row2; ++row) {
    QStringList cells;
    for (int col = r.col1; col <= r.col2; ++col) cells << grid->TextMatrix(row, col);
    lines << cells.join(u'\t');
  }
  QGuiApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")));
}

void frmGraph::CopyFromGrid(FlexGrid* grid, std::optional<int> StartRow, std::optional<int> EndRow,
                            std::optional<int> StartCol, std::optional<int> EndCol) {
  if (!grid) return;
  const FlexGrid::Range sel = grid->Selection();
  int r1 = StartRow.value_or(grid->Row());
  int r2 = EndRow.value_or(sel.row2);
  int c1 = StartCol.value_or(grid->Col());
  int c2 = EndCol.value_or(sel.col2);
  if (r1 > r2) std::swap(r1, r2);
  if (c1 > c2) std::swap(c1, c2);
  QString text;
  for (int row = r1; row <= r2; ++row) {
    QStringList cells;
    for (int col = c1; col <= c2; ++col) cells << grid->TextMatrix(row, col);
    text += cells.join(u'\t') + QStringLiteral("\r\n");
  }
  QGuiApplication::clipboard()->clear();
  QGuiApplication::clipboard()->setText(text);
}

bool frmGraph::PasteToGrid(FlexGrid* grid, std::optional<int> StartRow, std::optional<int> StartCol,
                           int* droppedCells) {
  if (droppedCells) *droppedCells = 0;
  if (!grid) return false;
  const QStringList lines = ClipboardLines(QGuiApplication::clipboard()->text());
  int row = std::max(1, StartRow.value_or(grid->Row()));
  const int startCol = std::max(1, StartCol.value_or(grid->Col()));
  int dropped = 0;
  for (const QString& line : lines) {
    if (!line.isEmpty()) {
      const QStringList pieces = line.split(u'\t');
      if (row > kMaxPasteRows) {
        dropped += static_cast<int>(pieces.size());
      } else {
        while (row > grid->Rows() - 1) grid->InsertRow(grid->Rows());
        int col = startCol;
        for (const QString& piece : pieces) {
          if (col > grid->Cols() - 1) {
            ++dropped;
            continue;
          }
          grid->setTextMatrix(row, col, piece);
          ++col;
        }
      }
    }
    ++row;
  }
  if (droppedCells) *droppedCells = dropped;
  return dropped == 0;
}

void frmGraph::PasteCommand(FlexGrid* grid) {
  const QString text = QGuiApplication::clipboard()->text();
  bool pasted = false;
  int dropped = 0;
  if (!text.isEmpty()) {
    PasteToGrid(grid, std::nullopt, std::nullopt, &dropped);
    pasted = true;
    NumberGridRows(grid);
  }
  const int invalid = FilteredInvalidCells(grid, true, true, false, QStringLiteral("1"), QStringLiteral("23"));
  if (invalid > 0 || dropped > 0 || !pasted) {
    Beep();
    QString message;
    if (!pasted) {
      message = QStringLiteral("Données incompatibles");
    } else {
      QStringList parts;
      if (invalid > 0)
        parts << QString::number(invalid) +
                     QStringLiteral(" cellules contenaient une valeur non-authorisée ayant été supprimée");
      if (dropped > 0)
        parts << QStringLiteral("%1 cellules au-delà de la grille (colonnes ou %2 lignes) n'ont pas été collées")
                     .arg(dropped)
                     .arg(kMaxPasteRows);
      message = parts.join(u'\n');
    }
    ShowMessage(message, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Copier-coller : contenu non-conforme"));
  }
}

int frmGraph::FilteredInvalidCells(FlexGrid* grid, bool AllowEmptyCells, bool blnRemoveUnprintableChars,
                                   bool blnRemoveEmptyRows, const QString& DateColumns,
                                   const QString& RealPositiveNumberColumns) {
  if (!grid) return 0;
  if (blnRemoveEmptyRows) RemoveEmptyRows(grid);
  int count = 0;
  for (int c = 0; c < grid->Cols(); ++c) {
    const QString number = QString::number(c);
    const bool dateColumn = DateColumns.contains(number);
    const bool numberColumn = RealPositiveNumberColumns.contains(number);
    for (int r = 1; r < grid->Rows(); ++r) {
      const QString text = grid->TextMatrix(r, c);
      if (text.isEmpty()) {
        if (!AllowEmptyCells) ++count;
        continue;
      }
      if (dateColumn) {
        const QString clean = gridkeys::CleanCellText(text);
        if (!gridkeys::ReadCellDate(clean)) {
          grid->setTextMatrix(r, c, QString());
          ++count;
        } else if (clean != text) {
          grid->setTextMatrix(r, c, clean);
        }
      } else if (numberColumn) {
        const QString clean = gridkeys::CleanCellText(text);
        const std::optional<double> n = gridkeys::ReadCellNumber(clean);
        if (!n || *n < 0) {
          grid->setTextMatrix(r, c, QString());
          ++count;
        } else if (clean != text) {
          grid->setTextMatrix(r, c, clean);
        }
      } else if (blnRemoveUnprintableChars) {
        const QString clean = gridkeys::CleanCellText(text);
        if (clean != text) grid->setTextMatrix(r, c, clean);
      }
    }
  }
  return count;
}

void frmGraph::RemoveEmptyRows(FlexGrid* grid) {
  if (!grid) return;
  grid->setFocus();
  int r = 1;
  while (r < grid->Rows() && grid->Rows() - 1 > 1) {
    bool empty = true;
    for (int c = 1; c < grid->Cols() && empty; ++c) empty = grid->TextMatrix(r, c).isEmpty();
    if (empty) {
      grid->setCurrentCell(r, std::max(1, grid->Col()));
      DeleteCurrentRow(grid);
      RaiseWholeGridChange(grid);
    } else {
      ++r;
    }
  }
}

void frmGraph::GridMouseUp(FlexGrid* grid, QMouseEvent* mouse, bool onHeader) {
  if (mouse->button() != Qt::RightButton) return;
  grid->setFocus();
  const QPoint pos = mouse->position().toPoint();
  int row = 0;
  int col = 0;
  if (onHeader) {
    col = grid->horizontalHeader()->logicalIndexAt(pos) + 1;
  } else {
    const QPoint cell = grid->CellAt(pos);
    col = cell.x();
    row = cell.y();
  }
  grid->setCurrentCell(std::max(row, 1), std::max(col, 1));
  if (onHeader && col == 1) {
    grid->SortByColumnText(1);
    NumberGridRows(grid);
  } else if (grid->Row() >= 1) {
    grid->InsertRow(grid->Row());
    NumberGridRows(grid);
  }
  RaiseWholeGridChange(grid);
}

// ---- The cell editor -------------------------------------------------------------------------

void frmGraph::GridEdit(FlexGrid* grid, int KeyAscii) {
  if (!grid || grid->Row() < 1 || grid->Col() < 1) return;
  txtEdit->setFont(grid->font());
  if (KeyAscii < 0 || KeyAscii > 32) {
    txtEdit->setText(QString(QChar(static_cast<char16_t>(KeyAscii))));
    txtEdit->setCursorPosition(1);
  } else {
    const QString text = grid->TextMatrix(grid->Row(), grid->Col());
    txtEdit->setText(text);
    if (gridkeys::ReadCellDate(text) || gridkeys::ReadCellNumber(text)) txtEdit->selectAll();
    else txtEdit->setCursorPosition(static_cast<int>(text.size()));
  }
  grid->scrollToItem(grid->item(grid->Row() - 1, grid->Col() - 1));
  const QRect cell = grid->CellRect(grid->Row(), grid->Col());
  txtEdit->setGeometry(QRect(grid->mapTo(this, cell.topLeft()), cell.size()));
  editGrid_ = grid;
  editRow_ = grid->Row();
  editCol_ = grid->Col();
  txtEdit->show();
  txtEdit->raise();
  txtEdit->setFocus();
}

bool frmGraph::EditorKeyPress(QKeyEvent* key) {
  FlexGrid* grid = editGrid_;
  if (grid != grdMeasures || !grid->isVisible()) return false;
  switch (key->key()) {
    case Qt::Key_Escape:
      committing_ = true;  // the typed text is dropped
      txtEdit->hide();
      committing_ = false;
      grid->setFocus();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      grid->setFocus();
      QApplication::processEvents();
      SendKey(grid, Qt::Key_Return);
      return true;
    case Qt::Key_Down:
      grid->setFocus();
      QApplication::processEvents();
      if (grid->Row() == grid->Rows() - 1) {
        grid->InsertRow(grid->Rows());
        NumberGridRows(grid);
      }
      grid->setCurrentCell(grid->Row() + 1, grid->Col());
      return true;
    case Qt::Key_Up:
      grid->setFocus();
      QApplication::processEvents();
      if (grid->Row() > 1) grid->setCurrentCell(grid->Row() - 1, grid->Col());
      return true;
    default:
      break;
  }
  const QString text = key->text();
  if (text.isEmpty() || text.at(0).unicode() < 32 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    return false;
  const int caret = txtEdit->hasSelectedText() ? txtEdit->selectionStart() : txtEdit->cursorPosition();
  const int selected = static_cast<int>(txtEdit->selectedText().size());
  const std::optional<QChar> c =
      gridkeys::FilterColumnKey(editCol_, txtEdit->text(), caret, selected, text.at(0), decimalSeparator_);
  if (!c) {
    Beep();
    return true;
  }
  if (*c == text.at(0)) return false;  // the editor types it itself
  txtEdit->insert(QString(*c));
  return true;
}

bool frmGraph::EntryPending() const { return !txtEdit->isHidden() && editGrid_ == grdMeasures; }

bool frmGraph::CommitEntry() {
  if (!EntryPending()) return true;
  const bool editing = txtEdit->hasFocus();
  const bool taken = EditorCommit();
  if (editing) grdMeasures->setFocus();
  return taken;
}

bool frmGraph::EditorCommit() {
  if (committing_ || txtEdit->isHidden() || editGrid_ != grdMeasures) return true;
  committing_ = true;
  const QString text = txtEdit->text();
  QString refusal;
  if (editCol_ == 1) {
    bool otherYear = false;
    if (!gridkeys::ReadCellDate(text, &otherYear))
      refusal = otherYear ? QStringLiteral("Date refusée : la grille ne prend que les dates de l'an 100 à l'an 9999")
                          : QStringLiteral("Date attendue : aaaa-mm-jj");
  } else if (editCol_ == 2 || editCol_ == 3) {
    const std::optional<double> n = gridkeys::ReadCellNumber(text);
    if (!n) refusal = QStringLiteral("Nombre attendu");
    else if (*n < 0) refusal = QStringLiteral("Valeur refusée : le minimum est 0");
  } else {
    refusal = QStringLiteral("Cette colonne ne peut pas être modifiée");
  }
  if (refusal.isEmpty()) {
    grdMeasures->setTextMatrix(editRow_, editCol_, text);
  } else {
    Beep();
    controls::ShowReason(txtEdit->parentWidget(), refusal, txtEdit->geometry());
  }
  txtEdit->hide();
  committing_ = false;
  // A refused entry leaves the cell, and so the project, as they were.
  if (refusal.isEmpty()) Q_EMIT GridChange(grdMeasures, editRow_, editCol_);
  return refusal.isEmpty();
}
