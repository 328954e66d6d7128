// The line chart: its layout in twips on a recording surface, its scales and ticks, the
// series' options and their errors, and the picture the control shows and copies.
#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/graph.h"
#include "controls/ole_color.h"
#include "support/c_locale_user.h"
#include "support/qt_print.h"
#include "support/raised.h"
#include "support/screens.h"

namespace {

using controls::Graph;
using controls::GraphTable;

/// A surface that records what it is asked to draw; every character is 100 twips wide
/// and every line 200 twips high.
class FakeSurface : public controls::DrawSurface {
 public:
  enum class Kind { Line, Box, Filled, Text, Turned };
  struct Op {
    Kind kind;
    double x1, y1, x2, y2;
    QString text;
    QString font;
    QColor color;  // invalid: the foreground colour
  };

  FakeSurface(double width, double height) : width_(width), height_(height) {}

  void Clear() override {
    ops.clear();
    setCurrentX(0);
    setCurrentY(0);
  }
  double ScaleWidth() const override { return width_; }
  double ScaleHeight() const override { return height_; }
  double TextWidth(const QString& text) const override { return 100.0 * text.size(); }
  double TextHeight(const QString&) const override { return 200.0; }
  void Print(const QString& text) override {
    ops.push_back({Kind::Text, CurrentX(), CurrentY(), 0, 0, text, font_.family(), {}});
    setCurrentX(0);
    setCurrentY(CurrentY() + 200.0);
  }
  void PrintRotated(const QString& text, const QFont& font, double angle) override {
    ops.push_back({Kind::Turned, CurrentX(), CurrentY(), angle, 0, text, font.family(), {}});
  }
  void Line(double x1, double y1, double x2, double y2, std::optional<QColor> color) override {
    ops.push_back({Kind::Line, x1, y1, x2, y2, {}, {}, color.value_or(QColor())});
  }
  void Box(double x1, double y1, double x2, double y2) override { ops.push_back({Kind::Box, x1, y1, x2, y2, {}, {}, {}}); }
  void FilledBox(double x1, double y1, double x2, double y2, const QColor& color) override {
    ops.push_back({Kind::Filled, x1, y1, x2, y2, {}, {}, color});
  }
  QFont Font() const override { return font_; }
  void SetFont(const QFont& font) override { font_ = font; }
  void SetForeColor(const QColor&) override {}
  void SetBackColor(const QColor&) override {}

  std::vector<Op> Of(Kind kind) const {
    std::vector<Op> found;
    for (const Op& op : ops) {
      if (op.kind == kind) found.push_back(op);
    }
    return found;
  }
  /// The texts written at height y, left to right as written.
  QStringList TextsAt(double y) const {
    QStringList texts;
    for (const Op& op : Of(Kind::Text)) {
      if (op.y1 == y) texts << op.text;
    }
    return texts;
  }

  std::vector<Op> ops;

 private:
  double width_;
  double height_;
  QFont font_;
};

/// One series: X values 0, 1, 2 ... and the Y values given (nothing: an empty cell).
GraphTable Table(const std::vector<std::vector<std::optional<double>>>& series, std::vector<double> xs = {}) {
  const int columns = static_cast<int>(series.empty() ? xs.size() : series[0].size());
  GraphTable table(static_cast<int>(series.size()) + 1, columns);
  for (int j = 0; j < columns; ++j) table.set(0, j, xs.empty() ? j : xs[static_cast<std::size_t>(j)]);
  for (std::size_t s = 0; s < series.size(); ++s) {
    for (int j = 0; j < columns; ++j) table.set(static_cast<int>(s) + 1, j, series[s][static_cast<std::size_t>(j)]);
  }
  return table;
}

/// The layout of the chart of a 6000 x 4000-twip surface: no title, an axis-1 title,
/// both scales 0 to 2 by 1.
class ChartLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    graph_.setAxis1Title("Hauteur");
    graph_.setLowScaleAxis1(0);
    graph_.setHighScaleAxis1(2);
    graph_.setLowScaleHAxis(0);
    graph_.setHighScaleHAxis(2);
    graph_.RegisterData(Table({{0.0, 1.0, 2.0}}));
  }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  Graph graph_;
  FakeSurface surface_{6000, 4000};
};

TEST_F(ChartLayout, MarginsTicksAndPointsInWholeTwips) {
  graph_.Draw(surface_);
  // Left margin: a one-character label + 120 + the axis title's 200.
  const auto boxes = surface_.Of(FakeSurface::Kind::Box);
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0].x1, 420);
  EXPECT_EQ(boxes[0].y1, 0);
  EXPECT_EQ(boxes[0].x2, 5760);  // 6000 - 120 - 120
  EXPECT_EQ(boxes[0].y2, 3700);  // 4000 - 1.5 x 200

  std::vector<double> horizontal, vertical;
  for (const auto& line : surface_.Of(FakeSurface::Kind::Line)) {
    if (line.color.isValid()) continue;  // the series' lines
    if (line.y1 == line.y2) {
      EXPECT_EQ(line.x1, 420);
      EXPECT_EQ(line.x2, 5760);
      horizontal.push_back(line.y1);
    } else {
      EXPECT_EQ(line.y1, 3700);
      EXPECT_EQ(line.y2, 0);
      vertical.push_back(line.x1);
    }
  }
  EXPECT_EQ(horizontal, (std::vector<double>{3700, 1850, 0}));
  EXPECT_EQ(vertical, (std::vector<double>{420, 3090, 5760}));

  // Labels: axis 1 right-aligned 60 twips left of the frame, centred on their tick;
  // horizontal ones centred under theirs.
  const auto texts = surface_.Of(FakeSurface::Kind::Text);
  ASSERT_EQ(texts.size(), 6U);
  EXPECT_EQ(texts[0].text, "0");
  EXPECT_EQ(texts[0].x1, 260);
  EXPECT_EQ(texts[0].y1, 3600);
  EXPECT_EQ(surface_.TextsAt(3780), (QStringList{"0", "1", "2"}));
  EXPECT_EQ(texts[4].x1, 3040);

  // The axis title, turned a quarter, centred on the height.
  const auto turned = surface_.Of(FakeSurface::Kind::Turned);
  ASSERT_EQ(turned.size(), 1U);
  EXPECT_EQ(turned[0].x1, 0);
  EXPECT_EQ(turned[0].y1, (700 + 4000) / 2.0);
  EXPECT_EQ(turned[0].x2, 90);

  // Points: 15-twip squares; halves round to even (412.5 -> 412, 3082.5 -> 3082).
  const auto squares = surface_.Of(FakeSurface::Kind::Filled);
  ASSERT_EQ(squares.size(), 3U);
  EXPECT_EQ(squares[0].x1, 412);
  EXPECT_EQ(squares[0].y1, 3692);
  EXPECT_EQ(squares[1].x1, 3082);
  EXPECT_EQ(squares[1].y1, 1842);
  EXPECT_EQ(squares[1].x2, 3097);
  EXPECT_EQ(squares[0].color, controls::OleColorToQColor(Graph::PaletteColor(0)));
}

TEST_F(ChartLayout, TitleBandLegendAndSecondAxisNarrowThePlot) {
  graph_.setTitle(" ");  // one blank: nothing to see, but the band is reserved
  graph_.setSecondAxisEnabled(true);
  graph_.setLowScaleAxis2(0);
  graph_.setHighScaleAxis2(100);
  graph_.setVerticalTickIntervalAxis2(50);
  graph_.Draw(surface_);
  auto boxes = surface_.Of(FakeSurface::Kind::Box);
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0].y1, 260);   // a line + 60
  EXPECT_EQ(boxes[0].x2, 5460);  // no axis-2 title: the widest label (300) + 120 only
  EXPECT_EQ(surface_.TextsAt(0), QStringList{" "});

  graph_.setAxis2Title("Gel");
  graph_.Draw(surface_);
  boxes = surface_.Of(FakeSurface::Kind::Box);
  EXPECT_EQ(boxes[0].x2, 5260);  // and its title's height
  const auto turned = surface_.Of(FakeSurface::Kind::Turned);
  ASSERT_EQ(turned.size(), 2U);
  EXPECT_EQ(turned[1].x1, 5680);  // 5880 - 200
}

TEST_F(ChartLayout, LegendListsTheFirstFourOfSixSized) {
  const char* legends[] = {"a", "bb", "cccccc", "d", "eeeeeeeeee", "f"};
  GraphTable table(7, 2);
  for (int s = 0; s < 6; ++s) {
    graph_.SetSeriesOptions(static_cast<qint16>(s), -1, legends[s], 0, 1);
    table.set(s + 1, 0, s);
  }
  table.set(0, 0, 0);
  table.set(0, 1, 1);
  graph_.RegisterData(table);
  graph_.setDisplayLegend(true);
  graph_.Draw(surface_);

  // The widest of the four shown fixes the left edge: 6000 - (600 + 120 + 15).
  const auto squares = surface_.Of(FakeSurface::Kind::Filled);
  QStringList shown;
  for (const auto& text : surface_.Of(FakeSurface::Kind::Text)) {
    if (text.x1 == 5265 + 60 + 15) shown << text.text;
  }
  EXPECT_EQ(shown, (QStringList{"a", "bb", "cccccc", "d"}));
  ASSERT_GE(squares.size(), 4U);
  EXPECT_EQ(squares[0].x1, 5265);
  // Rows one and a half lines apart, centred on the height.
  EXPECT_EQ(squares[0].y1, (4000 - 320 * 6) / 2.0 + 100 + 92.5);
  EXPECT_EQ(squares[1].y1 - squares[0].y1, 300);
  EXPECT_EQ(squares[3].color, controls::OleColorToQColor(Graph::PaletteColor(3)));
  // The plot ends 120 twips left of the legend, less the usual 120.
  EXPECT_EQ(surface_.Of(FakeSurface::Kind::Box)[0].x2, 5265 - 240);
}

TEST_F(ChartLayout, LegendNamesOnlyTheSeriesThatShow) {
  // Two series over three points; the second drawn after the first.
  using Cells = std::vector<std::optional<double>>;
  const Cells a{1.0, 2.0, 1.5};
  const struct {
    const char* what;
    Cells first, second;
    std::int32_t firstType, secondType, firstColor, secondColor;
    qint16 secondAxis;
    QStringList listed;
  } cases[] = {
      {"two curves", a, {0.5, 0.5, 0.5}, 2, 2, 0, 255, 1, {"a", "b"}},
      {"the first under an equal second of another colour", a, a, 2, 2, 0, 255, 1, {"b"}},
      {"under an equal second of its own colour", a, a, 2, 2, 255, 255, 1, {"a", "b"}},
      {"squares under a line", a, a, 1, 2, 0, 255, 1, {"a", "b"}},
      {"a line under squares and lines", a, a, 2, 0, 0, 255, 1, {"b"}},
      {"equal values on the other axis", a, a, 2, 2, 0, 255, 2, {"a", "b"}},
      {"an empty series", {{}, {}, {}}, a, 2, 2, 0, 255, 1, {"b"}},
      {"a line of one point", {1.0, {}, {}}, a, 2, 2, 0, 255, 1, {"b"}},
      {"a square of one point", {1.0, {}, {}}, a, 1, 2, 0, 255, 1, {"a", "b"}},
      {"a type that is not drawn", a, a, 5, 2, 0, 255, 1, {"b"}},
  };
  graph_.setSecondAxisEnabled(true);
  graph_.setLowScaleAxis2(0);
  graph_.setHighScaleAxis2(2);
  graph_.setDisplayLegend(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    graph_.SetSeriesOptions(0, c.firstColor, "a", c.firstType, 1);
    graph_.SetSeriesOptions(1, c.secondColor, "b", c.secondType, c.secondAxis);
    graph_.RegisterData(Table({c.first, c.second}));
    graph_.Draw(surface_);
    QStringList listed;
    for (const auto& text : surface_.Of(FakeSurface::Kind::Text))
      if (text.text == "a" || text.text == "b") listed << text.text;
    EXPECT_EQ(listed, c.listed);
    // One square per entry, beside its text.
    const auto frame = surface_.Of(FakeSurface::Kind::Box);
    ASSERT_EQ(frame.size(), 1U);
    int legendSquares = 0;
    for (const auto& square : surface_.Of(FakeSurface::Kind::Filled))
      if (square.x1 > frame[0].x2) ++legendSquares;
    EXPECT_EQ(legendSquares, c.listed.size());
  }
}

TEST(ChartScales, OriginsAreTheLowBoundOrTheMultipleBelowIt) {
  const test_support::CLocaleUser user;  // labels with a decimal point
  // A tick below the start of the scale would stand left of the frame, its label cut at
  // the picture's edge: it is left out.
  const struct {
    double low, high, interval;
    bool startAtLow;
    QStringList labels;
  } cases[] = {
      {600, 690, 30, true, {"600", "630", "660", "690"}},
      {610, 690, 30, true, {"630", "660", "690"}},
      {610, 690, 30, false, {"600", "630", "660", "690"}},
      {-25, 10, 10, true, {"-20", "-10", "0", "10"}},
      {-61, 90, 30, true, {"-60", "-30", "0", "30", "60", "90"}},  // a winter across New Year
      {0.3, 0.5, 0.1, true, {"0.3", "0.4", "0.5"}},
  };
  for (const auto& c : cases) {
    Graph graph;
    graph.setLowScaleHAxis(c.low);
    graph.setHighScaleHAxis(c.high);
    graph.setHorizontalTickInterval(c.interval);
    graph.setHighScaleAxis1(1);
    graph.RegisterData(Table({{0.5}}, {c.low}));
    FakeSurface surface(6000, 4000);
    graph.Draw(surface, c.startAtLow);
    EXPECT_EQ(surface.TextsAt(3780), c.labels) << c.low << " by " << c.interval;
    const auto frame = surface.Of(FakeSurface::Kind::Box);
    ASSERT_EQ(frame.size(), 1U);
    for (const auto& line : surface.Of(FakeSurface::Kind::Line)) {
      if (line.x1 != line.x2) continue;
      EXPECT_GE(line.x1, frame[0].x1) << c.low << " by " << c.interval;
      EXPECT_LE(line.x1, frame[0].x2) << c.low << " by " << c.interval;
    }
    for (const auto& label : surface.Of(FakeSurface::Kind::Text)) EXPECT_GE(label.x1, 0) << label.text.toStdString();
  }
}

TEST(ChartScales, TicksAreOriginPlusMultiplesOfTheInterval) {
  const test_support::CLocaleUser user;  // labels with a decimal point
  const struct {
    double low, high, interval;
    QStringList labels;
  } cases[] = {
      {0, 0.4, 0.2, {"0", "0.2", "0.4"}},
      {0, 0.3, 0.1, {"0", "0.1", "0.2", "0.3"}},  // 0.1 added three times passes 0.3
      {-0.3, 0, 0.1, {"-0.3", "-0.2", "-0.1", "0"}},
      {0, 1, 0.1, {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}},
      {5, 0, -2.5, {"5", "2.5", "0"}},
  };
  for (const auto& c : cases) {
    Graph graph;
    graph.setLowScaleAxis1(c.low);
    graph.setHighScaleAxis1(c.high);
    graph.setVerticalTickIntervalAxis1(c.interval);
    graph.setHighScaleHAxis(1);
    graph.setShowAxis1Grid(false);
    graph.RegisterData(GraphTable(1, 1));
    FakeSurface surface(6000, 4000);
    graph.Draw(surface);
    QStringList labels;
    for (const auto& text : surface.Of(FakeSurface::Kind::Text)) {
      if (text.y1 != 3780) labels << text.text;  // not under the frame: axis 1
    }
    EXPECT_EQ(labels, c.labels) << c.low << " to " << c.high << " by " << c.interval;
  }
}

TEST(ChartScales, AnIntervalTooSmallToMoveTheScaleGivesOneTick) {
  // The frost results' depth axis keeps its 0.2 m interval over a structure kilometres
  // thick: far from zero the interval no longer moves the value, and the same label would
  // be drawn thousands of times over itself.
  const test_support::CLocaleUser user;
  for (const double low : {-1e24, -3.4e38}) {
    Graph graph;
    graph.setLowScaleAxis1(low);
    graph.setHighScaleAxis1(0.4);
    graph.setVerticalTickIntervalAxis1(0.2);
    graph.setHighScaleHAxis(1);
    graph.setShowAxis1Grid(false);
    graph.RegisterData(GraphTable(1, 1));
    FakeSurface surface(6000, 4000);
    graph.Draw(surface);
    int axisLabels = 0;
    for (const auto& text : surface.Of(FakeSurface::Kind::Text)) axisLabels += text.y1 != 3780 ? 1 : 0;
    EXPECT_EQ(axisLabels, 1) << low;
  }
}

TEST(ChartScales, BoundsWidenToTheDataAndTheCustomGridAndKeepIt) {
  Graph graph;
  graph.setLowScaleHAxis(0);
  graph.setHighScaleHAxis(10);
  graph.setLowScaleAxis1(0);
  graph.setHighScaleAxis1(10);
  graph.setSecondAxisEnabled(true);
  graph.setHighScaleAxis2(1);
  graph.SetSeriesOptions(1, -1, "", 0, 2);
  graph.RegisterData(Table({{-3.0, std::nullopt, 4.0}, {0.5, 7.0, std::nullopt}}, {-2, 5, 12}));
  graph.RegisterCustomGridLinesAxis1({15.0, std::nullopt});
  FakeSurface surface(6000, 4000);
  graph.Draw(surface);
  EXPECT_EQ(graph.LowScaleHAxis(), -2);
  EXPECT_EQ(graph.HighScaleHAxis(), 12);
  EXPECT_EQ(graph.LowScaleAxis1(), -3);
  EXPECT_EQ(graph.HighScaleAxis1(), 15);
  EXPECT_EQ(graph.LowScaleAxis2(), 0);
  EXPECT_EQ(graph.HighScaleAxis2(), 7);

  // A second drawing keeps them; tighter bounds written again hold until then.
  graph.Draw(surface);
  EXPECT_EQ(graph.HighScaleAxis1(), 15);
  graph.setHighScaleAxis1(5);
  EXPECT_EQ(graph.HighScaleAxis1(), 5);

  // The custom grid: grey lines across the plot at its values (an empty one at 0).
  QList<double> greyLines;
  for (const auto& line : surface.Of(FakeSurface::Kind::Line)) {
    if (line.color == QColor(128, 128, 128)) greyLines << line.y1;
  }
  ASSERT_EQ(greyLines.size(), 2);
  EXPECT_LT(greyLines[0], greyLines[1]);
}

TEST(ChartSeries, ChartTypesDrawSquaresLinesOrBothAndBridgeGaps) {
  const struct {
    std::int32_t type;
    std::size_t squares, lines;
  } cases[] = {{0, 2, 1}, {1, 2, 0}, {2, 0, 1}, {3, 0, 0}};
  for (const auto& c : cases) {
    Graph graph;
    graph.setHighScaleAxis1(3);
    graph.setShowAxis1Grid(false);
    graph.setShowHorizontalAxisGrid(false);
    graph.SetSeriesOptions(0, controls::RGB(255, 0, 0), "", c.type, 1);
    graph.RegisterData(Table({{1.0, std::nullopt, 3.0}}));
    FakeSurface surface(6000, 4000);
    graph.Draw(surface);
    std::vector<FakeSurface::Op> lines;
    for (const auto& line : surface.Of(FakeSurface::Kind::Line)) {
      if (line.color == QColor(255, 0, 0)) lines.push_back(line);
    }
    EXPECT_EQ(surface.Of(FakeSurface::Kind::Filled).size(), c.squares) << "type " << c.type;
    ASSERT_EQ(lines.size(), c.lines) << "type " << c.type;
    if (!lines.empty()) {
      // From the third point's centre back to the first's, across the empty cell (a
      // square's corner is a whole number, 7.5 from its centre; halves go to even).
      const auto frame = surface.Of(FakeSurface::Kind::Box)[0];
      EXPECT_EQ(lines[0].x1, frame.x2 - 0.5);
      EXPECT_EQ(lines[0].x2, frame.x1 - 0.5);
    }
  }
}

TEST(ChartSeries, AValueOnTheOriginSitsOnTheFrame) {
  Graph graph;
  graph.setLowScaleAxis1(-25);
  graph.setHighScaleAxis1(10);
  graph.setVerticalTickIntervalAxis1(10);
  graph.setHighScaleHAxis(1);
  graph.setPlotPointsSize(80);
  graph.RegisterData(Table({{-30.0}}, {0.0}));
  FakeSurface surface(6000, 4000);
  graph.Draw(surface);
  ASSERT_EQ(surface.Of(FakeSurface::Kind::Box).size(), 1U);
  ASSERT_EQ(surface.Of(FakeSurface::Kind::Filled).size(), 1U);
  const auto frame = surface.Of(FakeSurface::Kind::Box)[0];
  const auto square = surface.Of(FakeSurface::Kind::Filled)[0];
  EXPECT_EQ(square.x1 + 40, frame.x1);
  EXPECT_EQ(square.y1 + 40, frame.y2);
}

TEST(ChartFailures, ABadScaleEndsThePlotWithoutAnInfiniteCoordinate) {
  const double nan = std::nan("");
  const struct {
    const char* what;
    double low1, high1, interval1;
    std::vector<std::optional<double>> ys;
    bool frame;
  } cases[] = {
      {"zero interval", 0, 2, 0, {1.0}, false},
      {"not a number", 0, 2, nan, {1.0}, false},
      {"empty range", 5, 5, 1, {5.0}, false},
      {"values too far apart", 0, 1, 1, {1e308, -1e308}, true},
      {"tiny interval", 0, 1, 1e-300, {1.0, 0.5}, true},
  };
  for (const auto& c : cases) {
    Graph graph;
    graph.setTitle("Titre");
    graph.setLowScaleAxis1(c.low1);
    graph.setHighScaleAxis1(c.high1);
    graph.setVerticalTickIntervalAxis1(c.interval1);
    graph.setHighScaleHAxis(1);
    graph.RegisterData(Table({c.ys}));
    FakeSurface surface(6000, 4000);
    EXPECT_EQ(testsupport::RaisedNumber([&] { graph.Draw(surface); }), 0) << c.what;
    EXPECT_EQ(surface.Of(FakeSurface::Kind::Box).size(), c.frame ? 1U : 0U) << c.what;
    EXPECT_EQ(surface.TextsAt(0), QStringList{"Titre"}) << c.what;
    for (const auto& op : surface.ops) {
      EXPECT_TRUE(std::isfinite(op.x1) && std::isfinite(op.y1) && std::isfinite(op.x2) && std::isfinite(op.y2))
          << c.what;
    }
    EXPECT_LE(surface.ops.size(), 2U * 10000U + 100U) << c.what;
  }
}

TEST(ChartFailures, WithoutDataOnlyTheTitlesAreDrawn) {
  Graph graph;
  graph.setTitle("Titre");
  graph.setHorizontalAxisTitle("Jours");
  graph.setAxis1Title("Profondeur");
  graph.setDisplayLegend(true);
  FakeSurface surface(6000, 4000);
  graph.Draw(surface);
  ASSERT_EQ(surface.ops.size(), 3U);
  EXPECT_EQ(surface.ops[0].text, "Titre");
  EXPECT_EQ(surface.ops[0].x1, 2750);
  EXPECT_EQ(surface.ops[1].text, "Jours");
  EXPECT_EQ(surface.ops[1].y1, 3800);
  EXPECT_EQ(surface.ops[2].kind, FakeSurface::Kind::Turned);
}

TEST(ChartOptions, SeriesErrorsAndTheirPartialEffects) {
  Graph graph;
  graph.SetSeriesOptions(3, controls::RGB(0, 0, 255), "Avant", 2, 1);

  for (const qint16 series : {qint16(16), qint16(-1)}) {
    const auto raised = testsupport::Catch([&] { graph.SetSeriesOptions(series, 0, "x", 1, 1); });
    EXPECT_EQ(raised.number, 32007);
    EXPECT_EQ(raised.source, "DivevUdodProject.DivevUdod");
    EXPECT_EQ(raised.description, "Error 1025 Too many series: Application-defined or object-defined error");
  }
  for (int i = 0; i < Graph::kSeriesCount; ++i) {
    EXPECT_EQ(graph.Legend(i), i == 3 ? "Avant" : "");
    EXPECT_EQ(graph.ChartType(i), i == 3 ? 2 : 0);
  }

  const auto raised = testsupport::Catch([&] { graph.SetSeriesOptions(3, controls::RGB(255, 0, 0), "", 0, 2); });
  EXPECT_EQ(raised.number, 32007);
  EXPECT_EQ(raised.description, "Error 1024 Second Axis not enabled: Application-defined or object-defined error");
  EXPECT_EQ(graph.PlotColor(3), controls::RGB(255, 0, 0));
  EXPECT_EQ(graph.ChartType(3), 0);
  EXPECT_EQ(graph.Legend(3), "Avant");
  EXPECT_EQ(graph.AxisForSerie(3), 1);

  graph.setSecondAxisEnabled(true);
  graph.SetSeriesOptions(3, 0, "Après", 1, 2);
  EXPECT_EQ(graph.AxisForSerie(3), 2);
  EXPECT_EQ(graph.Legend(3), "Après");
  EXPECT_EQ(testsupport::RaisedNumber([&] { (void)graph.Legend(16); }), 9);
}

TEST(ChartOptions, RegisteringDataGivesAutomaticColoursBeforeFailingBeyondSixteen) {
  Graph graph;
  graph.setHighScaleAxis1(1);
  graph.setHighScaleHAxis(1);
  graph.SetSeriesOptions(2, controls::RGB(1, 2, 3), "", 0, 1);
  GraphTable table(18, 3);
  table.set(16, 1, 0.5);
  EXPECT_EQ(testsupport::RaisedNumber([&] { graph.RegisterData(table); }), 9);
  for (int i = 0; i < Graph::kSeriesCount; ++i) {
    EXPECT_EQ(graph.PlotColor(i), i == 2 ? controls::RGB(1, 2, 3) : Graph::PaletteColor(i)) << i;
  }
  EXPECT_EQ(Graph::PaletteColor(12), controls::RGB(255, 0, 0));

  // The table was kept: with its 17th row empty, the first sixteen series are drawn.
  FakeSurface surface(6000, 4000);
  graph.Draw(surface);
  EXPECT_EQ(surface.Of(FakeSurface::Kind::Box).size(), 1U);
  const auto squares = surface.Of(FakeSurface::Kind::Filled);
  ASSERT_EQ(squares.size(), 1U);
  EXPECT_EQ(squares[0].color, controls::OleColorToQColor(Graph::PaletteColor(15)));
}

TEST(ChartLabels, PatternsAndTheUsersSeparatorsReachTheLabels) {
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  Graph graph;
  graph.setHighScaleAxis1(1);
  graph.setVerticalTickIntervalAxis1(0.5);
  graph.setFormatStringAxis1("0.0");
  graph.setHighScaleHAxis(2000);
  graph.setHorizontalTickInterval(1000);
  graph.setFormatStringHAxis("#,0");
  graph.RegisterData(Table({{0.25}}, {1500.5}));
  FakeSurface surface(6000, 4000);
  graph.Draw(surface);
  QStringList texts;
  for (const auto& t : surface.Of(FakeSurface::Kind::Text)) texts << t.text;
  const QString thousands = QLocale().groupSeparator();
  EXPECT_EQ(texts, (QStringList{"0,0", "0,5", "1,0", "0", "1" + thousands + "000", "2" + thousands + "000"}));
  QLocale::setDefault(QLocale::c());
}

TEST(ChartControl, RefreshDrawsThePictureThatIsShownCopiedAndRenderedForReports) {
  Graph graph;
  graph.resize(300, 200);
  graph.setBackColor(controls::RGB(255, 255, 255));
  graph.setHighScaleAxis1(2);
  graph.setHighScaleHAxis(2);
  graph.SetSeriesOptions(0, controls::RGB(255, 0, 0), "", 0, 1);
  graph.setPlotPointsSize(120);
  graph.RegisterData(Table({{0.0, 1.0, 2.0}}));
  graph.show();

  // Nothing is drawn before Refresh.
  EXPECT_FALSE(graph.Picture().isNull());
  EXPECT_FALSE(graph.Picture().allGray() == false && graph.Picture().pixel(150, 100) == qRgb(255, 0, 0));
  graph.Refresh();
  const QImage picture = graph.Picture();
  EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(300, 200));
  int red = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) red += (picture.pixel(x, y) & 0xFFFFFF) == 0xFF0000 ? 1 : 0;
  }
  EXPECT_GT(red, 50);
  EXPECT_EQ(graph.grab().toImage().convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));

  graph.EditCopy();
  EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
            picture.convertToFormat(QImage::Format_RGB32));

  // A report picture at its own size leaves the control's picture alone.
  const QImage report = graph.RenderImage(QSize(384, 269));
  EXPECT_EQ(report.size(), QSize(384, 269));
  EXPECT_EQ(graph.Picture(), picture);

  // Writing Enabled clears the picture.
  graph.setEnabled(false);
  EXPECT_TRUE(graph.Picture().convertToFormat(QImage::Format_RGB32).allGray());
  EXPECT_FALSE(graph.Enabled());
}

TEST(ChartControl, MouseAndKeysReachTheHostInTwips) {
  Graph graph;
  graph.resize(200, 100);
  graph.show();
  QSignalSpy down(&graph, &Graph::MouseDown);
  QSignalSpy click(&graph, &Graph::Click);
  QSignalSpy keyDown(&graph, &Graph::KeyDown);
  QSignalSpy keyPress(&graph, &Graph::KeyPress);
  QTest::mouseClick(&graph, Qt::RightButton, Qt::ControlModifier, QPoint(10, 20));
  QTest::mouseClick(&graph, Qt::LeftButton, {}, QPoint(10, 20));
  ASSERT_EQ(down.count(), 2);
  EXPECT_EQ(down[0][0].toInt(), 2);
  EXPECT_EQ(down[0][1].toInt(), 2);
  EXPECT_EQ(down[0][2].toFloat(), 150.0F);
  EXPECT_EQ(down[0][3].toFloat(), 300.0F);
  EXPECT_EQ(click.count(), 1);  // the left button only
  QTest::keyClick(&graph, Qt::Key_Return);
  ASSERT_EQ(keyDown.count(), 1);
  EXPECT_EQ(keyDown[0][0].toInt(), 13);
  ASSERT_EQ(keyPress.count(), 1);
  EXPECT_EQ(keyPress[0][0].toInt(), 13);
}

TEST(ChartControl, Picture) {
  QWidget window;
  window.resize(640, 420);
  auto* graph = new Graph(&window);
  graph->setGeometry(0, 0, 640, 420);
  graph->setBackColor(controls::RGB(255, 255, 255));
  graph->setTitle("Gel et soulèvement");
  QFont bold = graph->font();
  bold.setBold(true);
  graph->setTitleFont(bold);
  graph->setHorizontalAxisTitle("Jours depuis le début de l'hiver");
  graph->setAxis1Title("Température (°C)");
  graph->setAxis2Title("Profondeur (m)");
  graph->setSecondAxisEnabled(true);
  graph->setDisplayLegend(true);
  graph->setShowHorizontalAxisGrid(false);
  graph->setShowAxis1Grid(false);
  graph->setFormatStringAxis1("0");
  graph->setFormatStringAxis2("0.0");
  graph->setFormatStringHAxis("0");
  graph->setLowScaleHAxis(0);
  graph->setHighScaleHAxis(120);
  graph->setHorizontalTickInterval(20);
  graph->setLowScaleAxis1(-30);
  graph->setHighScaleAxis1(10);
  graph->setVerticalTickIntervalAxis1(10);
  graph->setLowScaleAxis2(0);
  graph->setHighScaleAxis2(2);
  graph->setVerticalTickIntervalAxis2(0.5);
  graph->setPlotPointsSize(60);
  graph->SetSeriesOptions(0, controls::RGB(0, 0, 255), "Air", 2, 1);
  graph->SetSeriesOptions(1, controls::RGB(255, 0, 0), "Surface", 0, 1);
  graph->SetSeriesOptions(2, controls::RGB(0, 128, 0), "Front de gel", 0, 2);
  const int n = 25;
  GraphTable table(4, n);
  for (int j = 0; j < n; ++j) {
    const double day = j * 5.0;
    table.set(0, j, day);
    table.set(1, j, -12.0 - 14.0 * std::sin(day / 120.0 * 3.14159) + 4.0 * std::sin(day / 6.0));
    table.set(2, j, j % 4 == 3 ? std::optional<double>() : -8.0 - 10.0 * std::sin(day / 120.0 * 3.14159));
    table.set(3, j, 1.6 * std::sin(day / 130.0 * 3.14159));
  }
  graph->RegisterData(table);
  graph->RegisterCustomGridLinesAxis1({0.0, -20.0});
  window.show();
  graph->Refresh();
  test_support::SaveScreen(&window, "graph");

  // What the picture shows, drawn again on a recording surface of the control's size: the
  // titles, the three series of the legend and the labels of the three scales.
  FakeSurface surface(graph->width() * 15.0, graph->height() * 15.0);
  graph->Draw(surface);
  QStringList texts;
  for (const auto& op : surface.ops)
    if (op.kind == FakeSurface::Kind::Text || op.kind == FakeSurface::Kind::Turned) texts << op.text;
  QStringList shown;
  for (const char* text : {"Gel et soulèvement", "Jours depuis le début de l'hiver", "Température (°C)",
                           "Profondeur (m)", "Air", "Surface", "Front de gel", "120", "-30"})
    shown << QString::fromUtf8(text);
  shown << QLocale().toString(1.5, 'f', 1);  // the depth scale, in the user's numbers
  for (const QString& text : shown)
    EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " in " << texts.join(" | ").toStdString();
  // Air is a line; the surface a square at each of the 19 days it has a value, the frost
  // front at each of its 25; and a square for each series of the legend.
  EXPECT_EQ(surface.Of(FakeSurface::Kind::Filled).size(), 25U + 19U + 3U);
}

}  // namespace
