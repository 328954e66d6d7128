#pragma once
// SSRResultsView: the results of the frost simulation as its result window shows them:
// the chart points of the winter (and their dates), the output grid, and the table of
// field measurements the user types into the measurement grid.
//
// The view keeps the chart points and the measurements between runs; the panel owns the
// simulation and the window, and says what to draw from (Run).

#include <cstdint>
#include <optional>
#include <vector>

#include "controls/graph.h"
#include "panels/frost/gel2005_section.h"

class FlexGrid;
class frmGraph;

namespace Cryomod {
class SSR;
}
namespace ssr {
class SSREngine;
}

class SSRResultsView {
 public:
  /// What the view draws from.
  struct Run {
    /// None while the module is off.
    Cryomod::SSR* sim = nullptr;
    ssr::SSREngine* engine = nullptr;
    std::optional<double> hadmis;
    /// The last calculation succeeded or found nothing to redo.
    bool valid = false;
    /// The bottom gradient joins the chart.
    bool gradientOnGraph = false;
  };

  /// No chart points; the measurements kept or cleared.
  void Reset(bool keepMeasures);
  /// The day numbers (from 1 January of the winter's second year when `fromNewYear`)
  /// and dates of the outputs of the simulation's run.
  void PrepareChartData(Cryomod::SSR& s, bool fromNewYear);
  /// Gives `chart` the series, titles, points and scales of the run. False when there is
  /// no run to draw.
  bool FillChart(controls::Graph& chart, const Run& run);
  /// The window's measurement grid, chart and (when in view) output grid.
  void FillWindow(frmGraph& w, const Run& run);
  /// Takes the measurement grid's cells back: one cell (`row`, `col`), or all of them
  /// when either is negative.
  void ReadMeasures(const FlexGrid* grid, int row, int col);

  const std::vector<MeasureRow>& Measures() const { return measures_; }
  void setMeasures(std::vector<MeasureRow> measures) { measures_ = std::move(measures); }
  /// The chart points: row 0 the day numbers, rows 1 to 16 the series (see FillChart).
  const controls::GraphTable& ChartData() const { return chartData_; }
  /// The date and time (serial) of each chart point.
  const std::vector<double>& ChartDates() const { return chartDates_; }

 private:
  static void SetupChart(controls::Graph& chart, int layers);
  void FillMeasureGrid(FlexGrid& grid) const;
  void FillOutputGrid(FlexGrid& grid, const Run& run) const;

  controls::GraphTable chartData_{17, 2};
  std::vector<double> chartDates_ = std::vector<double>(2, 0.0);
  std::vector<MeasureRow> measures_ = std::vector<MeasureRow>(1);
  std::int16_t chartPoints_ = 0;  ///< outputs of the run the chart arrays were sized for
};
