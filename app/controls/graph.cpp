#include "controls/graph.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "base/checked.h"
#include "base/error.h"
#include "base/rounding.h"
#include "controls/display_format.h"
#include "controls/handler_guard.h"
#include "controls/input_codes.h"
#include "controls/ole_color.h"

namespace controls {
namespace {

constexpr std::int32_t kPalette[Graph::kSeriesCount] = {
    RGB(0, 0, 0),     RGB(0, 0, 128),   RGB(0, 128, 0),   RGB(0, 128, 128), RGB(128, 0, 0),   RGB(128, 0, 128),
    RGB(128, 128, 0), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 255), RGB(0, 255, 0),   RGB(0, 255, 255),
    RGB(255, 0, 0),   RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255),
};
constexpr int kCustomGridColor = 8;

// The fixed gaps of the layout, twips.
constexpr double kGap = 120.0;
constexpr double kSmallGap = 60.0;

// Beyond this many ticks an axis is not worth labelling; it also bounds the work of an
// interval that is tiny beside its range.
constexpr int kMaxTicks = 10000;

/// A computed coordinate as a whole number of twips, halves to even; a value that is not
/// finite raises base::errOverflow, which ends the drawing step like any other failure.
double Whole(double value) { return base::RoundHalfEven(base::Finite(value)); }

[[noreturn]] void RaiseOptionError(int code, const char* text) {
  throw base::Error(Graph::kErrorNumber, Graph::kErrorSource,
                    "Error " + std::to_string(code) + " " + text + base::PlatformDescription(code));
}

/// The first tick of a scale: the low bound when it lies on a multiple of the interval,
/// else the multiple below it. The quotient is taken as whole within rounding, so that
/// 0.3 with an interval of 0.1 starts at 0.3 and not at 0.2.
double Origin(double low, double interval) {
  const double q = base::Finite(base::Div(base::Finite(low), base::Finite(interval)));
  const double nearest = std::nearbyint(q);
  if (std::abs(q - nearest) <= std::max(1e-9, 64.0 * DBL_EPSILON * std::abs(q))) return low;
  return base::Finite(interval * std::floor(q));
}

/// Tick k is origin + k × interval (adding the interval again and again drifts: 0.1
/// added three times passes 0.3), kept while it does not pass the high bound by more than
/// rounding; a tick meant at zero is zero, so that its label is "0".
std::vector<double> Ticks(double origin, double high, double interval) {
  std::vector<double> ticks;
  const double tolerance =
      1e-9 * std::abs(interval) + 8.0 * DBL_EPSILON * std::max(std::abs(origin), std::abs(high));
  for (int k = 0; k < kMaxTicks; ++k) {
    double v = origin + static_cast<double>(k) * interval;
    if (interval > 0.0 ? v > high + tolerance : v < high - tolerance) break;
    if (std::abs(v) <= 1e-9 * std::abs(interval)) v = 0.0;
    // Far from zero an interval can be too small to move the value: the next ticks would
    // all be this one.
    if (!ticks.empty() && v == ticks.back()) break;
    ticks.push_back(v);
  }
  return ticks;
}

void Widen(double value, double& low, double& high) {
  if (value > high) high = value;
  if (value < low) low = value;
}

}  // namespace

// ---------------------------------------------------------------------------------------

GraphTable::GraphTable(int rowCount, int columnCount)
    : rows_(std::max(0, rowCount)), columns_(std::max(0, columnCount)),
      cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_)) {}

std::size_t GraphTable::Index(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) base::RaisePlatform(base::errSubscript);
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
}

std::optional<double> GraphTable::at(int row, int column) const { return cells_[Index(row, column)]; }

void GraphTable::set(int row, int column, std::optional<double> value) { cells_[Index(row, column)] = value; }

// ---------------------------------------------------------------------------------------

struct Graph::Layout {
  double plotRight = 0.0;  ///< right limit of the plot, narrowed by the legend
  double titleBand = 0.0;
  double horizontalTitle = 0.0;  ///< heights of the axis titles, 0 when not drawn
  double axis1Title = 0.0;
  double axis2Title = 0.0;
};

Graph::Graph(QWidget* parent) : QWidget(parent), backColor_(kSysButtonFace), foreColor_(kSysButtonText) {
  plotColor_.fill(-1);
  chartType_.fill(0);
  axisForSerie_.fill(1);
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
}

std::int32_t Graph::PaletteColor(int index) { return kPalette[Entry(index)]; }

std::size_t Graph::Entry(int index) {
  if (index < 0 || index >= kSeriesCount) base::RaisePlatform(base::errSubscript);
  return static_cast<std::size_t>(index);
}

std::int32_t Graph::PlotColor(int index) const { return plotColor_[Entry(index)]; }
QString Graph::Legend(int index) const { return legend_[Entry(index)]; }
std::int32_t Graph::ChartType(int index) const { return chartType_[Entry(index)]; }
qint16 Graph::AxisForSerie(int index) const { return axisForSerie_[Entry(index)]; }

void Graph::setEnabled(bool value) {
  picture_ = BlankPicture();
  update();
  enabled_ = value;
  QWidget::setEnabled(value);
}

void Graph::RegisterData(const GraphTable& RegData) {
  data_ = RegData;
  for (int s = 1; s <= RegData.UpperRow(); ++s) {
    const std::size_t entry = Entry(s - 1);
    if (plotColor_[entry] == -1) plotColor_[entry] = kPalette[entry];
  }
}

void Graph::RegisterCustomGridLinesAxis1(const std::vector<std::optional<double>>& RegData) { customGrid_ = RegData; }

void Graph::SetSeriesOptions(qint16 Series, std::int32_t PlotColor, const QString& Legend, std::int32_t ChartType,
                             qint16 AxisForSerie) {
  if (Series < 0 || Series >= kSeriesCount) RaiseOptionError(1025, "Too many series: ");
  const auto entry = static_cast<std::size_t>(Series);
  if (!Legend.isEmpty()) legend_[entry] = Legend;
  plotColor_[entry] = PlotColor;
  chartType_[entry] = ChartType;
  if (AxisForSerie == 2 && !secondAxisEnabled_) RaiseOptionError(1024, "Second Axis not enabled: ");
  axisForSerie_[entry] = AxisForSerie;
}

const GraphTable& Graph::Data() const {
  if (!data_) base::RaisePlatform(base::errSubscript);
  return *data_;
}

// ---------------------------------------------------------------------------------------
// Drawing

void Graph::Refresh(bool StartPlotAtFirtHVal, qint16 MaximumLegendItems) {
  ImageSurface surface(size(), devicePixelRatioF());
  Draw(surface, StartPlotAtFirtHVal, MaximumLegendItems);
  picture_ = surface.Image();
  update();
}

QImage Graph::RenderImage(QSize pixels, bool StartPlotAtFirtHVal, qint16 MaximumLegendItems) {
  ImageSurface surface(pixels, 1.0);
  Draw(surface, StartPlotAtFirtHVal, MaximumLegendItems);
  return surface.Image();
}

void Graph::Draw(DrawSurface& s, bool StartPlotAtFirtHVal, qint16 MaximumLegendItems) {
  s.SetBackColor(OleColorToQColor(backColor_));
  s.SetForeColor(OleColorToQColor(foreColor_));
  s.SetFont(font());
  s.Clear();

  Layout layout;
  layout.plotRight = Whole(s.ScaleWidth() - kGap);
  if (!title_.isEmpty()) DrawTitle(s, layout);
  if (displayLegend_) {
    // Whatever stops the legend (no data, more entries than the tables hold) ends only
    // the legend; the chart is still drawn.
    try {
      DrawLegend(s, layout, MaximumLegendItems);
    } catch (const std::exception&) {
    }
  }
  DrawAxisTitles(s, layout);
  // Likewise the plot: a failure ends it where it is met, what was drawn staying.
  try {
    DrawPlot(s, layout, StartPlotAtFirtHVal);
  } catch (const std::exception&) {
  }
}

void Graph::DrawTitle(DrawSurface& s, Layout& layout) {
  const QFont previous = s.Font();
  s.SetFont(TitleFont());
  s.setCurrentX((s.ScaleWidth() - s.TextWidth(title_)) / 2.0);
  s.Print(title_);
  layout.titleBand = Whole(s.CurrentY() + kSmallGap);
  s.SetFont(previous);
}

bool Graph::SeriesShown(const GraphTable& data, int k) const {
  const int row = k + 1;
  if (row > data.UpperRow() || k >= kSeriesCount) return false;
  const std::int32_t type = ChartType(k);
  const qint16 axis = AxisForSerie(k);
  if (type < 0 || type > 2 || (axis != 1 && axis != 2)) return false;
  int points = 0;
  for (int j = 0; j <= data.UpperColumn(); ++j)
    if (data.at(row, j)) ++points;
  // Lines alone need two points to leave a mark.
  if (points == 0 || (type == 2 && points < 2)) return false;
  const auto same = [](const std::optional<double>& a, const std::optional<double>& b) {
    if (!a || !b) return !a && !b;
    return std::fabs(*a - *b) <= 1e-6 * std::max({1.0, std::fabs(*a), std::fabs(*b)});
  };
  // A series drawn later in another colour over the very same points covers it: the
  // air temperature under a surface temperature equal to it.
  for (int m = k + 1; m < std::min(data.UpperRow(), static_cast<int>(kSeriesCount)); ++m) {
    const std::int32_t over = ChartType(m);
    if (AxisForSerie(m) != axis || PlotColor(m) == PlotColor(k) || over < 0 || over > 2) continue;
    // Lines cover lines and squares squares.
    if ((type != 2 && over == 2) || (type != 1 && over == 1)) continue;
    bool covered = true;
    for (int j = 0; j <= data.UpperColumn() && covered; ++j) covered = same(data.at(row, j), data.at(m + 1, j));
    if (covered) return false;
  }
  return true;
}

void Graph::DrawLegend(DrawSurface& s, Layout& layout, qint16 maximumItems) {
  const GraphTable& data = Data();
  const double width = s.ScaleWidth();
  double legendLeft = width;
  // Only the series that can be seen: an entry without its curve would send the reader
  // looking for it.
  std::vector<int> listed;
  for (int i = 0; i < std::min(data.UpperRow(), static_cast<int>(maximumItems)); ++i)
    if (SeriesShown(data, i)) listed.push_back(i);
  const int count = static_cast<int>(listed.size());
  for (const int i : listed) {
    const double candidate = width - (s.TextWidth(Legend(i)) + kGap + plotPointsSize_);
    if (candidate < legendLeft) legendLeft = Whole(candidate);
  }
  layout.plotRight = Whole(legendLeft - kGap);

  const double h = s.TextHeight(QStringLiteral("X"));
  s.setCurrentY((s.ScaleHeight() - (h + kGap) * (count + 2)) / 2.0);
  for (const int i : listed) {
    const double rowTop = s.CurrentY() + h / 2.0;
    const double squareTop = rowTop + (s.TextHeight(Legend(i)) - plotPointsSize_) / 2.0;
    s.FilledBox(legendLeft, squareTop, legendLeft + plotPointsSize_, squareTop + plotPointsSize_,
                OleColorToQColor(PlotColor(i)));
    s.setCurrentX(legendLeft + kSmallGap + plotPointsSize_);
    s.setCurrentY(rowTop);
    s.Print(Legend(i));
  }
}

void Graph::DrawAxisTitles(DrawSurface& s, Layout& layout) {
  const QFont previous = s.Font();
  const QFont font = AxisTitlesFont();
  s.SetFont(font);
  // Turned text takes the font's weight as bold or normal only.
  QFont turned = font;
  turned.setWeight(font.bold() ? QFont::Bold : QFont::Normal);

  if (!horizontalAxisTitle_.isEmpty()) {
    s.setCurrentX((s.ScaleWidth() - s.TextWidth(horizontalAxisTitle_)) / 2.0);
    s.setCurrentY(s.ScaleHeight() - s.TextHeight(horizontalAxisTitle_));
    s.Print(horizontalAxisTitle_);
    layout.horizontalTitle = s.TextHeight(horizontalAxisTitle_);
  }
  if (!axis1Title_.isEmpty()) {
    s.setCurrentX(0.0);
    s.setCurrentY((s.TextWidth(axis1Title_) + s.ScaleHeight()) / 2.0);
    s.PrintRotated(axis1Title_, turned, 90.0);
    layout.axis1Title = s.TextHeight(axis1Title_);
  }
  if (!axis2Title_.isEmpty() && secondAxisEnabled_) {
    s.setCurrentX(layout.plotRight - s.TextHeight(axis2Title_));
    s.setCurrentY((s.TextWidth(axis2Title_) + s.ScaleHeight()) / 2.0);
    s.PrintRotated(axis2Title_, turned, 90.0);
    layout.axis2Title = s.TextHeight(axis2Title_);
  }
  s.SetFont(previous);
}

void Graph::DrawPlot(DrawSurface& s, Layout& layout, bool startAtFirstValue) {
  const GraphTable& data = Data();

  // 1. The scales grow to hold the data and the custom grid values.
  for (int j = 0; j <= data.UpperColumn(); ++j) Widen(data.at(0, j).value_or(0.0), lowScaleHAxis_, highScaleHAxis_);
  for (int r = 1; r <= data.UpperRow(); ++r) {
    for (int j = 0; j <= data.UpperColumn(); ++j) {
      const std::optional<double> y = data.at(r, j);
      if (!y) continue;
      const qint16 axis = AxisForSerie(r - 1);
      if (axis == 1) {
        Widen(*y, lowScaleAxis1_, highScaleAxis1_);
      } else if (axis == 2 && secondAxisEnabled_) {
        Widen(*y, lowScaleAxis2_, highScaleAxis2_);
      }
    }
  }
  if (customGrid_) {
    for (const std::optional<double>& c : *customGrid_) {
      if (c) Widen(*c, lowScaleAxis1_, highScaleAxis1_);
    }
  }

  // 2. The plot box, before the labels' room is known.
  const double xHeight = s.TextHeight(QStringLiteral("X"));
  double left = kGap;
  double right = Whole(layout.plotRight - kGap);
  const double top = layout.titleBand;
  const double bottom = Whole(s.ScaleHeight() - 1.5 * xHeight - layout.horizontalTitle);

  // 3. Origins and the start of the horizontal scale.
  for (const double bound : {lowScaleHAxis_, highScaleHAxis_, lowScaleAxis1_, highScaleAxis1_}) base::Finite(bound);
  const double originH = Origin(lowScaleHAxis_, horizontalTickInterval_);
  const double origin1 = Origin(lowScaleAxis1_, verticalTickIntervalAxis1_);
  double origin2 = 0.0;
  if (secondAxisEnabled_) {
    base::Finite(highScaleAxis2_);
    origin2 = Origin(lowScaleAxis2_, verticalTickIntervalAxis2_);
  }
  const double startH = startAtFirstValue ? lowScaleHAxis_ : originH;

  // 4. Tick values.
  const std::vector<double> ticks1 = Ticks(origin1, highScaleAxis1_, verticalTickIntervalAxis1_);
  const std::vector<double> ticks2 =
      secondAxisEnabled_ ? Ticks(origin2, highScaleAxis2_, verticalTickIntervalAxis2_) : std::vector<double>();
  const std::vector<double> ticksH = Ticks(originH, highScaleHAxis_, horizontalTickInterval_);

  // 5. Room for the labels and the axis titles.
  for (const double v : ticks1) {
    const double w = s.TextWidth(FormatNumber(v, formatStringAxis1_));
    if (w + kGap + layout.axis1Title > left) left = Whole(w + kGap + layout.axis1Title);
  }
  for (const double v : ticks2) {
    const double w = s.TextWidth(FormatNumber(v, formatStringAxis2_));
    if (right + w + kGap + layout.axis2Title > layout.plotRight) {
      right = Whole(layout.plotRight - (w + kGap + layout.axis2Title));
    }
  }
  {
    const std::optional<double> x0 = data.at(0, 0);
    const double w = s.TextWidth(x0 ? FormatNumber(*x0, QString()) : QString());
    if (w / 2.0 + kGap + layout.axis1Title > left) left = Whole(w / 2.0 + kGap + layout.axis1Title);
  }

  const auto yOn = [&](double v, double origin, double high) {
    return Whole(bottom - base::Div(v - origin, high - origin) * (bottom - top));
  };

  // 6. Axis 1.
  for (const double v : ticks1) {
    const double y = yOn(v, origin1, highScaleAxis1_);
    if (showAxis1Grid_) {
      s.Line(left, y, right, y);
    } else {
      s.Line(left, y, left + kSmallGap, y);
    }
    const QString label = FormatNumber(v, formatStringAxis1_);
    s.setCurrentX(left - (s.TextWidth(label) + kSmallGap));
    s.setCurrentY(y - 0.5 * xHeight);
    s.Print(label);
  }

  // 7. Axis 2.
  for (const double v : ticks2) {
    const double y = yOn(v, origin2, highScaleAxis2_);
    if (showAxis2Grid_) {
      s.Line(right, y, left, y);
    } else {
      s.Line(right, y, right - kSmallGap, y);
    }
    s.setCurrentX(right + kSmallGap);
    s.setCurrentY(y - 0.5 * xHeight);
    s.Print(FormatNumber(v, formatStringAxis2_));
  }

  // 8. The frame.
  s.Box(left, top, right, bottom);

  // 9. The horizontal axis, from its origin.
  for (const double v : ticksH) {
    const double x = Whole(base::Div(v - startH, highScaleHAxis_ - startH) * (right - left) + left);
    // A tick below the start of the scale would stand left of the frame, its label over
    // the axis labels or cut at the picture's edge.
    if (x < left - kTwipsPerPixel || x > right + kTwipsPerPixel) continue;
    if (showHorizontalAxisGrid_) {
      s.Line(x, bottom, x, top);
    } else {
      s.Line(x, bottom, x, bottom - kSmallGap);
    }
    const QString label = FormatNumber(v, formatStringHAxis_);
    s.setCurrentX(x - s.TextWidth(label) / 2.0);
    s.setCurrentY(bottom + 0.4 * xHeight);
    s.Print(label);
  }

  // 10. Custom grid lines of axis 1.
  if (customGrid_) {
    const QColor grey = OleColorToQColor(kPalette[kCustomGridColor]);
    for (const std::optional<double>& c : *customGrid_) {
      const double y = yOn(c.value_or(0.0), origin1, highScaleAxis1_);
      s.Line(left, y, right, y, grey);
    }
  }

  // 11. The series: squares at the points, lines from each point to the one before it
  // (an empty cell is bridged).
  const double half = plotPointsSize_ / 2.0;
  for (int r = 1; r <= data.UpperRow(); ++r) {
    const int k = r - 1;
    bool hasPrevious = false;
    double previousX = 0.0;
    double previousY = 0.0;
    for (int j = 0; j <= data.UpperColumn(); ++j) {
      const std::optional<double> value = data.at(r, j);
      if (!value) continue;
      const double xValue = data.at(0, j).value_or(0.0);
      const double x = xValue == startH
                           ? Whole(left - half)
                           : Whole(left + base::Div(xValue - startH, highScaleHAxis_ - startH) * (right - left) - half);
      double origin = 0.0;
      double high = 0.0;
      const qint16 axis = AxisForSerie(k);
      if (axis == 1) {
        origin = origin1;
        high = highScaleAxis1_;
      } else if (axis == 2) {
        origin = secondAxisEnabled_ ? origin2 : 0.0;
        high = highScaleAxis2_;
      } else {
        continue;  // a series on no axis has no scale to be drawn on
      }
      const double y = *value == origin
                           ? Whole(bottom - half)
                           : Whole(bottom - base::Div(*value - origin, high - origin) * (bottom - top) - half);
      const QColor color = OleColorToQColor(PlotColor(k));
      const double cx = x + half;
      const double cy = y + half;
      switch (ChartType(k)) {
        case 0:
          s.FilledBox(x, y, x + plotPointsSize_, y + plotPointsSize_, color);
          if (hasPrevious) s.Line(cx, cy, previousX, previousY, color);
          hasPrevious = true;
          previousX = cx;
          previousY = cy;
          break;
        case 1:
          s.FilledBox(x, y, x + plotPointsSize_, y + plotPointsSize_, color);
          break;
        case 2:
          if (hasPrevious) s.Line(cx, cy, previousX, previousY, color);
          hasPrevious = true;
          previousX = cx;
          previousY = cy;
          break;
        default:
          break;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------

QImage Graph::BlankPicture() const {
  ImageSurface surface(size(), devicePixelRatioF());
  surface.SetBackColor(OleColorToQColor(backColor_));
  surface.Clear();
  return surface.Image();
}

QImage Graph::Picture() const { return picture_.isNull() ? BlankPicture() : picture_; }

void Graph::EditCopy() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setImage(Picture());
}

void Graph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), OleColorToQColor(backColor_));
  if (!picture_.isNull()) painter.drawImage(QPoint(0, 0), picture_);
}

void Graph::keyPressEvent(QKeyEvent* event) {
  GuardHandler([&] {
    Q_EMIT KeyDown(KeyCode(*event), ShiftCode(event->modifiers()));
    const QString text = event->text();
    if (!text.isEmpty()) Q_EMIT KeyPress(static_cast<qint16>(text.at(0).unicode()));
  });
}

void Graph::keyReleaseEvent(QKeyEvent* event) {
  GuardHandler([&] { Q_EMIT KeyUp(KeyCode(*event), ShiftCode(event->modifiers())); });
}

void Graph::mousePressEvent(QMouseEvent* event) {
  GuardHandler([&] {
    afterDoubleClick_ = false;
    const QPointF p = event->position();
    Q_EMIT MouseDown(MouseButtonCode(event->button()), ShiftCode(event->modifiers()), Twips(p.x()), Twips(p.y()));
  });
}

void Graph::mouseReleaseEvent(QMouseEvent* event) {
  GuardHandler([&] {
    const QPointF p = event->position();
    Q_EMIT MouseUp(MouseButtonCode(event->button()), ShiftCode(event->modifiers()), Twips(p.x()), Twips(p.y()));
    const bool click = event->button() == Qt::LeftButton && !afterDoubleClick_ && rect().contains(p.toPoint());
    afterDoubleClick_ = false;
    if (click) Q_EMIT Click();
  });
}

void Graph::mouseDoubleClickEvent(QMouseEvent* event) {
  GuardHandler([&] {
    afterDoubleClick_ = true;
    if (event->button() == Qt::LeftButton) Q_EMIT DblClick();
  });
}

void Graph::mouseMoveEvent(QMouseEvent* event) {
  GuardHandler([&] {
    const QPointF p = event->position();
    Q_EMIT MouseMove(MouseButtonCode(event->buttons()), ShiftCode(event->modifiers()), Twips(p.x()), Twips(p.y()));
  });
}

}  // namespace controls
