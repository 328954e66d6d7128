// What the frost simulation's result window shows: the chart of the winter, the output
// grid and the measurement grid; and the measurements read back from it.

#include "panels/frost/ssr_results_view.h"

#include <QCheckBox>
#include <QLocale>

#include <cmath>

#include "base/dates.h"
#include "base/rounding.h"
#include "base/text.h"
#include "clivane/climate_data.h"
#include "controls/display_format.h"
#include "controls/ole_color.h"
#include "core/widgets/strings.h"
#include "cryomod/ssr.h"
#include "panels/frost/frm_graph.h"
#include "panels/frost/grid_keys.h"
#include "panels/frost/ssr_engine.h"
#include "panels/frost/ssr_rules.h"

namespace {

const QDate kSerialOrigin(1899, 12, 30);

double SerialOf(const QDate& date) { return static_cast<double>(kSerialOrigin.daysTo(date)); }

QDate DateOfSerial(double serial) { return kSerialOrigin.addDays(static_cast<qint64>(std::floor(serial))); }

// A measured value of the table, when it holds a number.
std::optional<double> MeasuredNumber(const QVariant& cell) {
  if (!cell.isValid() || cell.typeId() == QMetaType::QString) return std::nullopt;
  bool ok = false;
  const double v = cell.toDouble(&ok);
  return ok ? std::optional<double>(v) : std::nullopt;
}

// The date separator of the user's short date form ("-" in yyyy-MM-dd, "/" in dd/MM/yyyy).
QString LocaleDateSeparator() {
  const QString format = QLocale().dateFormat(QLocale::ShortFormat);
  for (const QChar c : format) {
    if (!c.isLetter() && c != u'\'') return QString(c);
  }
  return QStringLiteral("-");
}

const QColor kOrangeCell(255, 128, 0);

}  // namespace

// ---- Chart -------------------------------------------------------------------------------------

void SSRResultsView::SetupChart(controls::Graph& chart, int layers) {
  chart.setBackColor(controls::RGB(255, 255, 255));
  chart.setSecondAxisEnabled(true);
  const std::int32_t black = 0;
  const std::int32_t cyan = controls::RGB(0, 255, 255);
  const std::int32_t blue = controls::RGB(0, 0, 255);
  const std::int32_t magenta = controls::RGB(255, 0, 255);
  const std::int32_t red = controls::RGB(255, 0, 0);
  chart.SetSeriesOptions(0, cyan, LoadResString(50924), 2, 2);
  chart.SetSeriesOptions(1, blue, LoadResString(50925), 2, 2);
  chart.SetSeriesOptions(2, magenta, LoadResString(50926), 2, 1);
  chart.SetSeriesOptions(3, black, LoadResString(50927), 2, 1);
  chart.SetSeriesOptions(4, blue, QString(), 2, 2);
  chart.SetSeriesOptions(5, red, QString(), 2, 2);
  for (int L = 1; L <= layers - 1 && 6 + L <= 13; ++L)
    chart.SetSeriesOptions(static_cast<qint16>(6 + L), black, QString(), 2, 1);
  chart.SetSeriesOptions(14, magenta, QString(), 1, 1);
  chart.SetSeriesOptions(15, black, QString(), 1, 1);
  chart.setPlotPointsSize(60);
  chart.setTitle(QStringLiteral(" "));
  chart.setAxis1Title(LoadResString(50921));
  chart.setAxis2Title(LoadResString(50922));
  chart.setHorizontalAxisTitle(LoadResString(50923));
  chart.setFormatStringAxis1(QStringLiteral("0.0"));
  chart.setFormatStringAxis2(QStringLiteral("0"));
  chart.setFormatStringHAxis(QStringLiteral("0"));
}

void SSRResultsView::Reset(bool keepMeasures) {
  chartData_ = controls::GraphTable(17, 2);
  chartDates_.assign(2, 0.0);
  chartPoints_ = 0;
  if (!keepMeasures) measures_.assign(1, MeasureRow{});
}

void SSRResultsView::PrepareChartData(Cryomod::SSR& s, bool fromNewYear) {
  const Cryomod::SSRData& data = s.SSRDataObject();
  const std::int16_t n = data.NbOutputs();
  chartPoints_ = n;
  chartData_ = controls::GraphTable(17, n + 1);
  chartDates_.assign(static_cast<std::size_t>(n) + 1, 0.0);
  const std::shared_ptr<const Clivane::ClimateData> clm = data.SSRCLMData();
  if (!clm) return;
  const double start = clm->DateDebutTa();
  const double end = clm->DateFinTa();
  const auto year = static_cast<std::int16_t>(base::Year(start));
  double x = 0.0;
  if (fromNewYear) {
    const std::int16_t rank = Clivane::TempsEtSoleil::RangDuJour(static_cast<std::int16_t>(base::Day(start)),
                                                                 static_cast<std::int16_t>(base::Month(start)), year);
    // A winter across New Year counts its days from 1 January of its second year.
    x = base::Year(start) != base::Year(end) ? rank - Clivane::TempsEtSoleil::NombreDeJoursDansAnnee(year) - 1.0
                                             : static_cast<double>(rank);
  }
  chartData_.set(0, 0, x);
  chartDates_[0] = start - 0.001;
  for (std::int16_t i = 1; i <= n; ++i) {
    const double days = static_cast<double>(data.dtUsed(i)) / 24.0;
    x += days;
    chartData_.set(0, i, x);
    chartDates_[static_cast<std::size_t>(i)] = chartDates_[static_cast<std::size_t>(i) - 1] + days;
  }
}

bool SSRResultsView::FillChart(controls::Graph& chart, const Run& run) {
  SetupChart(chart, run.sim ? run.sim->NbLayers() : 0);
  if (!run.sim || !run.valid) return false;
  Cryomod::SSR& s = *run.sim;
  const Cryomod::SSRData& data = s.SSRDataObject();
  const std::shared_ptr<const Clivane::ClimateData> clm = data.SSRCLMData();
  if (!clm) return false;
  PrepareChartData(s, true);
  const std::int16_t n = chartPoints_;
  // A run without an output step has nothing to draw.
  if (n < 1) return false;

  chartData_.set(3, 0, 0.0);
  chartData_.set(4, 0, 0.0);
  const bool gradient = run.gradientOnGraph;
  const int layers = s.NbLayers();
  std::optional<double> maxT = 0.0;
  std::optional<double> minT = 0.0;
  for (std::int16_t i = 1; i <= n; ++i) {
    const double ta = data.Ta(i);
    const double tp = data.Tp(i);
    chartData_.set(1, i, ta);
    chartData_.set(2, i, tp);
    chartData_.set(3, i, data.H(i) - data.Z(i));
    chartData_.set(4, i, data.H(i));
    chartData_.set(5, i, static_cast<double>(data.TpFiltered(i)));
    if (gradient) chartData_.set(6, i, static_cast<double>(data.SGradTplus(i)));
    for (int L = 1; L <= layers - 1 && 7 + L <= 14; ++L)
      chartData_.set(7 + L, i, data.ELVitf(static_cast<std::int16_t>(L), i));
    maxT = std::max({*maxT, ta, tp});
    minT = std::min({*minT, ta, tp});
  }

  // Measurements, each at the first output of its calendar day or later.
  const double firstDay = std::floor(clm->DateDebutTa());
  const double lastDay = std::floor(clm->DateFinTa());
  for (const MeasureRow& m : measures_) {
    if (m[0].typeId() != QMetaType::QDate) continue;
    const double day = SerialOf(m[0].toDate());
    if (day < firstDay || day > lastDay) continue;
    std::int16_t j = 1;
    while (j <= n && std::floor(data.OutputDate(j)) < day) ++j;
    if (j > n) continue;
    const std::optional<double> depth = MeasuredNumber(m[1]);
    const std::optional<double> heave = MeasuredNumber(m[2]);
    if (depth) chartData_.set(15, j, (heave ? *heave : data.H(j)) - *depth);
    if (heave) chartData_.set(16, j, *heave);
  }

  chart.setEnabled(true);
  chart.RegisterData(chartData_);
  chart.setLowScaleHAxis(*chartData_.at(0, 1));
  chart.setHighScaleHAxis(*chartData_.at(0, n));
  chart.setHorizontalTickInterval(30);
  chart.setLowScaleAxis1(0);
  chart.setHighScaleAxis1(0.4);
  chart.setVerticalTickIntervalAxis1(0.2);
  const double depth = run.engine->FrostPenetration(s);
  if (depth > 2.0) chart.setVerticalTickIntervalAxis1(0.2 * base::RoundHalfEven(depth / 2.0));
  chart.setLowScaleAxis2(-2);
  chart.setHighScaleAxis2(0);
  chart.setVerticalTickIntervalAxis2(2);
  if (*maxT - *minT > 30) chart.setVerticalTickIntervalAxis2(base::RoundHalfEven((*maxT - *minT) / 12.0));
  return true;
}

// ---- Window ------------------------------------------------------------------------------------

void SSRResultsView::FillWindow(frmGraph& window, const Run& run) {
  frmGraph* w = &window;
  // The measurements are the user's: shown whatever the simulation did, so that an edit
  // never starts from an empty grid.
  FillMeasureGrid(*w->grdMeasures);
  if (!FillChart(*w->chtSSRGraph, run)) {
    w->grdSSRGrid->setEnabled(false);
    w->chtSSRGraph->setEnabled(false);
    return;
  }
  w->chtSSRGraph->Refresh();
  if (w->GridVisible()) FillOutputGrid(*w->grdSSRGrid, run);
}

void SSRResultsView::FillMeasureGrid(FlexGrid& grid) const {
  grid.setFormatString(QStringLiteral("^N°   |^AAAA-MM-JJ       |^Z mesuré, m  |^ h mesuré, m  "));
  grid.setBackColorAll(Qt::white);
  const int k = static_cast<int>(measures_.size());
  grid.setRows(k + 1);
  const QLocale locale;
  for (int r = 1; r <= k; ++r) {
    const MeasureRow& m = measures_[static_cast<std::size_t>(r - 1)];
    grid.setTextMatrix(r, 0, QString::number(r));
    grid.setTextMatrix(r, 1, m[0].typeId() == QMetaType::QDate ? gridkeys::CellDateText(m[0].toDate()) : QString());
    for (int c = 2; c <= 3; ++c) {
      const std::optional<double> v = MeasuredNumber(m[static_cast<std::size_t>(c - 1)]);
      grid.setTextMatrix(r, c, v ? controls::FormatNumber(*v, QString(), locale) : QString());
    }
  }
}

void SSRResultsView::FillOutputGrid(FlexGrid& grid, const Run& run) const {
  Cryomod::SSR& s = *run.sim;
  const Cryomod::SSRData& data = s.SSRDataObject();
  const std::int16_t n = chartPoints_;
  grid.setEnabled(true);
  grid.setUpdatesEnabled(false);
  grid.setFormatString(QStringLiteral("^Jour |^Date          |^dt, hrs |^Ta, °C |^Tp, °C |^  Z, m  |^   ThBal    "
                                      "|^dzo, mm  |^   h, m  |^Z mes, m |^h mes, m "));
  grid.setRows(n + 1);
  grid.setBackColorAll(Qt::white);
  const std::shared_ptr<const Clivane::ClimateData> clm = data.SSRCLMData();
  const bool sineWinter = clm && base::EqualsNoCase(clm->NomHiver(), "Climat");
  grid.setColWidth(1, sineWinter ? 0 : 885);
  const QLocale locale;
  const QString sep = LocaleDateSeparator();
  const QString dateFormat = QStringLiteral("yyyy%1MM%1dd").arg(sep);
  const double frostHeave = run.engine->FrostHeave(s);
  const double frostDepth = run.engine->FrostPenetration(s);
  const double admissible = run.hadmis.value_or(0.0);
  for (std::int16_t i = 1; i <= n; ++i) {
    const auto f = [&](double v, const char* pattern, bool single = false) {
      return controls::FormatNumber(v, QString::fromLatin1(pattern), locale, single);
    };
    grid.setTextMatrix(i, 0, f(chartData_.at(0, i).value_or(0.0), "0.#"));
    grid.setTextMatrix(i, 1, sineWinter ? QString() : DateOfSerial(chartDates_[static_cast<std::size_t>(i)]).toString(dateFormat));
    grid.setTextMatrix(i, 2, f(data.dtUsed(i), "0.##", true));
    grid.setTextMatrix(i, 3, f(data.Ta(i), "0.0", true));
    grid.setTextMatrix(i, 4, f(data.Tp(i), "0.0", true));
    grid.setTextMatrix(i, 5, f(data.Z(i), "0.000"));
    grid.setTextMatrix(i, 6, f(data.ThBal(i), "0.00000"));
    grid.setTextMatrix(i, 7, f(data.dzoUsed(i) * 1000.0, "0.000"));
    grid.setTextMatrix(i, 8, f(data.H(i), "0.000"));
    const std::optional<double> zm = chartData_.at(15, i);
    const std::optional<double> hm = chartData_.at(16, i);
    grid.setTextMatrix(i, 9, zm ? f(-*zm, "0.00#") : QString());
    grid.setTextMatrix(i, 10, hm ? f(*hm, "0.000") : QString());

    grid.setCellColors(i, 6, std::fabs(data.ThBal(i)) > 0.01 ? kOrangeCell : QColor(Qt::white), Qt::black);
    const double h = data.H(i);
    const bool over = !ssr::HeaveWithinAdmissible(h, admissible);
    const bool largest = base::Round(h, 3) == base::Round(frostHeave, 3) && h > 0.005;
    QColor text = over ? QColor(Qt::white) : QColor(Qt::black);
    if (largest && over) text = QColor(0, 255, 255);
    grid.setCellColors(i, 8, over ? QColor(255, 0, 0) : QColor(Qt::white), text);
    grid.setCellBold(i, 8, largest);
    const bool deepest = base::Round(data.Z(i), 3) == base::Round(frostDepth, 3);
    grid.setCellColors(i, 5, Qt::white, deepest ? QColor(0, 0, 255) : QColor(Qt::black));
    grid.setCellBold(i, 5, deepest);
  }
  grid.setUpdatesEnabled(true);
}

// ---- Measurements back from the grid -----------------------------------------------------------

void SSRResultsView::ReadMeasures(const FlexGrid* grid, int row, int col) {
  if (!grid) return;
  const int rows = std::max(0, grid->Rows() - 1);
  const auto cellValue = [grid](int r, int c) -> QVariant {
    const QString t = grid->TextMatrix(r, c);
    if (t.isEmpty()) return QString();
    if (c == 1) {
      const std::optional<QDate> d = gridkeys::ReadCellDate(t);
      return d ? QVariant(*d) : QVariant(QString());
    }
    const std::optional<double> v = gridkeys::ReadCellNumber(t);
    return v ? QVariant(*v) : QVariant(QString());
  };
  if (row >= 0 && col >= 0) {
    measures_.resize(static_cast<std::size_t>(std::max(rows, 1)));
    if (row >= 1 && row <= rows && col >= 1 && col <= 3)
      measures_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)] = cellValue(row, col);
  } else {
    measures_.assign(static_cast<std::size_t>(std::max(rows, 1)), MeasureRow{});
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= 3 && c < grid->Cols(); ++c)
        measures_[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] = cellValue(r, c);
  }
}
