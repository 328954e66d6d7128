#pragma once
// Graph: the XY line chart of the frost results and the report pictures.
//
// A host hands the chart one table of values (a row of X values and up to 16 rows of Y
// values), sets per-series options, scale bounds, tick intervals, titles and label
// formats, then calls Refresh. Nothing is drawn until then: resizing, writing a property,
// registering data or setting options changes nothing visible before the next Refresh.
// The chart lays itself out in twips (15 per pixel).
//
// The scale bounds only grow: each Refresh widens them to hold the registered values and
// the custom grid values, and they read back as the bounds used. A host that wants
// tighter bounds writes them again before it calls Refresh.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include "controls/draw_surface.h"

namespace controls {

/// The chart's values: rows 0 to UpperRow() and columns 0 to UpperColumn(). Row 0 holds
/// the X value of each column, row s (1 to 16) the Y values of series s. An empty cell
/// is no point (an empty X counts as 0).
class GraphTable {
 public:
  GraphTable() = default;
  GraphTable(int rowCount, int columnCount);

  int UpperRow() const { return rows_ - 1; }
  int UpperColumn() const { return columns_ - 1; }
  /// The cell; base::errSubscript outside the table.
  std::optional<double> at(int row, int column) const;
  /// Writes a cell; base::errSubscript outside the table.
  void set(int row, int column, std::optional<double> value);

 private:
  std::size_t Index(int row, int column) const;

  int rows_ = 0;
  int columns_ = 0;
  std::vector<std::optional<double>> cells_;
};

class Graph : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSeriesCount = 16;
  /// The number and source of the errors the chart raises itself.
  static constexpr std::int32_t kErrorNumber = 32007;
  static constexpr const char* kErrorSource = "DivevUdodProject.DivevUdod";

  explicit Graph(QWidget* parent = nullptr);

  /// The automatic colours of the series (colour numbers, ole_color.h): black, navy,
  /// green, teal, maroon, purple, olive, silver, grey, blue, lime, cyan, red, magenta,
  /// yellow, white. Grey (8) also draws the custom grid lines.
  static std::int32_t PaletteColor(int index);

  // Colours are colour numbers (ole_color.h); system colours follow the desktop theme.
  std::int32_t BackColor() const { return backColor_; }
  void setBackColor(std::int32_t value) { backColor_ = value; }
  std::int32_t ForeColor() const { return foreColor_; }
  void setForeColor(std::int32_t value) { foreColor_ = value; }

  /// Writing clears the picture, then enables or disables the control (a disabled chart
  /// takes no mouse or keyboard input). Hides QWidget::setEnabled on purpose: the chart's
  /// own flag, not its parents'.
  bool Enabled() const { return enabled_; }
  void setEnabled(bool value);

  /// Font of the tick labels and the legend: the widget's font (setFont).
  QFont Font() const { return font(); }
  /// Fonts of the title and of the axis titles; the widget's font until written.
  QFont TitleFont() const { return titleFont_.value_or(font()); }
  void setTitleFont(const QFont& value) { titleFont_ = value; }
  QFont AxisTitlesFont() const { return axisTitlesFont_.value_or(font()); }
  void setAxisTitlesFont(const QFont& value) { axisTitlesFont_ = value; }

  QString Title() const { return title_; }
  void setTitle(const QString& value) { title_ = value; }
  QString HorizontalAxisTitle() const { return horizontalAxisTitle_; }
  void setHorizontalAxisTitle(const QString& value) { horizontalAxisTitle_ = value; }
  /// Titles of the vertical axes, written bottom to top.
  QString Axis1Title() const { return axis1Title_; }
  void setAxis1Title(const QString& value) { axis1Title_ = value; }
  QString Axis2Title() const { return axis2Title_; }
  void setAxis2Title(const QString& value) { axis2Title_ = value; }

  /// Display patterns of the tick labels (display_format.h, not checked); "" for the
  /// general form.
  QString FormatStringAxis1() const { return formatStringAxis1_; }
  void setFormatStringAxis1(const QString& value) { formatStringAxis1_ = value; }
  QString FormatStringAxis2() const { return formatStringAxis2_; }
  void setFormatStringAxis2(const QString& value) { formatStringAxis2_ = value; }
  QString FormatStringHAxis() const { return formatStringHAxis_; }
  void setFormatStringHAxis(const QString& value) { formatStringHAxis_ = value; }

  /// Side of a point's square and of a legend square, twips (15 at first).
  std::int32_t PlotPointsSize() const { return plotPointsSize_; }
  void setPlotPointsSize(std::int32_t value) { plotPointsSize_ = value; }

  bool DisplayLegend() const { return displayLegend_; }
  void setDisplayLegend(bool value) { displayLegend_ = value; }
  /// The right-hand axis 2 exists: its scale, labels, title and series.
  bool SecondAxisEnabled() const { return secondAxisEnabled_; }
  void setSecondAxisEnabled(bool value) { secondAxisEnabled_ = value; }
  /// Grid lines at the ticks of an axis instead of tick marks.
  bool ShowHorizontalAxisGrid() const { return showHorizontalAxisGrid_; }
  void setShowHorizontalAxisGrid(bool value) { showHorizontalAxisGrid_ = value; }
  bool ShowAxis1Grid() const { return showAxis1Grid_; }
  void setShowAxis1Grid(bool value) { showAxis1Grid_ = value; }
  bool ShowAxis2Grid() const { return showAxis2Grid_; }
  void setShowAxis2Grid(bool value) { showAxis2Grid_ = value; }

  /// Distances between ticks, in the axes' units (1 at first).
  double HorizontalTickInterval() const { return horizontalTickInterval_; }
  void setHorizontalTickInterval(double value) { horizontalTickInterval_ = value; }
  double VerticalTickIntervalAxis1() const { return verticalTickIntervalAxis1_; }
  void setVerticalTickIntervalAxis1(double value) { verticalTickIntervalAxis1_ = value; }
  double VerticalTickIntervalAxis2() const { return verticalTickIntervalAxis2_; }
  void setVerticalTickIntervalAxis2(double value) { verticalTickIntervalAxis2_ = value; }

  /// Scale bounds (0 at first); widened by Refresh, see above.
  double LowScaleHAxis() const { return lowScaleHAxis_; }
  void setLowScaleHAxis(double value) { lowScaleHAxis_ = value; }
  double HighScaleHAxis() const { return highScaleHAxis_; }
  void setHighScaleHAxis(double value) { highScaleHAxis_ = value; }
  double LowScaleAxis1() const { return lowScaleAxis1_; }
  void setLowScaleAxis1(double value) { lowScaleAxis1_ = value; }
  double HighScaleAxis1() const { return highScaleAxis1_; }
  void setHighScaleAxis1(double value) { highScaleAxis1_ = value; }
  double LowScaleAxis2() const { return lowScaleAxis2_; }
  void setLowScaleAxis2(double value) { lowScaleAxis2_ = value; }
  double HighScaleAxis2() const { return highScaleAxis2_; }
  void setHighScaleAxis2(double value) { highScaleAxis2_ = value; }

  /// Kept for the host; the drawing does not use it.
  std::int32_t DefaultChartType() const { return defaultChartType_; }
  void setDefaultChartType(std::int32_t value) { defaultChartType_ = value; }

  // The series' options, entries 0 to 15 (entry k is series k + 1); base::errSubscript outside.
  /// The series' colour; -1 (automatic) until data are registered.
  std::int32_t PlotColor(int index) const;
  QString Legend(int index) const;
  /// 0 squares joined by lines, 1 squares only, 2 lines only; any other: not drawn.
  std::int32_t ChartType(int index) const;
  /// 1 the left axis, 2 the right axis; a series on any other axis is not drawn.
  qint16 AxisForSerie(int index) const;

  /// Keeps a copy of the table; each series whose colour is automatic takes the palette
  /// colour of its entry. A table of more than 16 series raises base::errSubscript when the 17th is
  /// reached: the copy is kept and the first 16 have their colours.
  void RegisterData(const GraphTable& RegData);
  /// Keeps a copy of the values (empty ones count as 0) drawn as grey lines across the
  /// plot, on axis 1.
  void RegisterCustomGridLinesAxis1(const std::vector<std::optional<double>>& RegData);

  /// Sets the options of entry `Series`. Error 32007 "Error 1025 Too many series: …" for
  /// an entry outside 0 to 15 (nothing stored). An empty legend keeps the entry's legend;
  /// colour and type are stored; axis 2 while the second axis is disabled raises error
  /// 32007 "Error 1024 Second Axis not enabled: …" after them and keeps the entry's axis.
  void SetSeriesOptions(qint16 Series, std::int32_t PlotColor, const QString& Legend, std::int32_t ChartType,
                        qint16 AxisForSerie);

  /// Clears the picture and draws at the control's size: the title, the legend (those of
  /// the first `MaximumLegendItems` series that show: drawn, and not covered by a later
  /// series of another colour), the axis titles, then the scales, the frame, the custom
  /// grid lines and the series. A tick that would stand outside the frame is left out.
  /// `StartPlotAtFirtHVal`: the horizontal scale begins
  /// at LowScaleHAxis itself rather than at the tick below it. Without data only the
  /// titles are drawn; a zero tick interval, an empty range or values too large to place
  /// stop the plot where they are met, what was drawn before staying.
  void Refresh(bool StartPlotAtFirtHVal = true, qint16 MaximumLegendItems = 4);

  /// Empties the clipboard and puts the picture of the last Refresh on it.
  void EditCopy();

  /// Draws the chart as Refresh does on a new picture of `pixels` (device-independent
  /// pixels, 15 twips each), for report pictures; the control's own picture is left as
  /// it is. The scale bounds are widened as by Refresh.
  QImage RenderImage(QSize pixels, bool StartPlotAtFirtHVal = true, qint16 MaximumLegendItems = 4);

  /// Draws the chart on `surface` as Refresh does.
  void Draw(DrawSurface& surface, bool StartPlotAtFirtHVal = true, qint16 MaximumLegendItems = 4);

  /// The picture the control shows: what the last Refresh drew.
  QImage Picture() const;

  QSize sizeHint() const override { return {400, 300}; }

 Q_SIGNALS:
  // Button: 1 left, 2 right, 4 middle; Shift: 1 Shift, 2 Ctrl, 4 Alt; KeyCode: the
  // virtual-key numbers (input_codes.h); X and Y in twips.
  void Click();
  void DblClick();
  void KeyDown(qint16 KeyCode, qint16 Shift);
  void KeyPress(qint16 KeyAscii);
  void KeyUp(qint16 KeyCode, qint16 Shift);
  void MouseDown(qint16 Button, qint16 Shift, float X, float Y);
  void MouseMove(qint16 Button, qint16 Shift, float X, float Y);
  void MouseUp(qint16 Button, qint16 Shift, float X, float Y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  struct Layout;
  void DrawTitle(DrawSurface& s, Layout& layout);
  void DrawLegend(DrawSurface& s, Layout& layout, qint16 maximumItems);
  /// Whether series k leaves a mark the legend can name: points of a drawn type on an
  /// existing axis, not all covered by a later series of another colour.
  bool SeriesShown(const GraphTable& data, int k) const;
  void DrawAxisTitles(DrawSurface& s, Layout& layout);
  void DrawPlot(DrawSurface& s, Layout& layout, bool startAtFirstValue);
  const GraphTable& Data() const;
  static std::size_t Entry(int index);
  QImage BlankPicture() const;

  std::int32_t backColor_;
  std::int32_t foreColor_;
  bool enabled_ = true;
  std::optional<QFont> titleFont_;
  std::optional<QFont> axisTitlesFont_;
  QString title_;
  QString horizontalAxisTitle_;
  QString axis1Title_;
  QString axis2Title_;
  QString formatStringAxis1_;
  QString formatStringAxis2_;
  QString formatStringHAxis_;
  std::int32_t plotPointsSize_ = 15;
  bool displayLegend_ = false;
  bool secondAxisEnabled_ = false;
  bool showHorizontalAxisGrid_ = true;
  bool showAxis1Grid_ = true;
  bool showAxis2Grid_ = false;
  double horizontalTickInterval_ = 1.0;
  double verticalTickIntervalAxis1_ = 1.0;
  double verticalTickIntervalAxis2_ = 1.0;
  double lowScaleHAxis_ = 0.0;
  double highScaleHAxis_ = 0.0;
  double lowScaleAxis1_ = 0.0;
  double highScaleAxis1_ = 0.0;
  double lowScaleAxis2_ = 0.0;
  double highScaleAxis2_ = 0.0;
  std::int32_t defaultChartType_ = 0;

  std::array<std::int32_t, kSeriesCount> plotColor_;
  std::array<QString, kSeriesCount> legend_;
  std::array<std::int32_t, kSeriesCount> chartType_;
  std::array<qint16, kSeriesCount> axisForSerie_;

  std::optional<GraphTable> data_;
  std::optional<std::vector<std::optional<double>>> customGrid_;

  QImage picture_;
  bool afterDoubleClick_ = false;
};

}  // namespace controls
