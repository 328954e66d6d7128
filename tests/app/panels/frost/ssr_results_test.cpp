// What the frost simulation panel shows in its result window: the time axis and scales of
// the chart, the field measurements on it, the output grid, and the measurement table
// read back from the grid; the worked project's measurements kept by the project file.

#include <QCheckBox>
#include <QLabel>
#include <QDomDocument>
#include <QTest>

#include <gtest/gtest.h>

#include "base/dates.h"
#include "base/rounding.h"
#include "controls/display_format.h"
#include "controls/graph.h"
#include "core/model/typed_values.h"
#include "core/storage/xml_ordered.h"
#include "cryomod/ssr.h"
#include "ssr_fixture.h"
#include "support/screens.h"

namespace {

using ssrtest::PanelFixture;

class ResultsTest : public PanelFixture {
 protected:
  // Every test runs under the French Canadian locale so grids show comma decimals. TearDown resets
  // the default to C for the tests that follow.
  void SetUp() override {
    PanelFixture::SetUp();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
  }
  void TearDown() override {
    PanelFixture::TearDown();
    QLocale::setDefault(QLocale::c());
  }

  /// Two layers over `clm`, focused.
  ctlSSRui& Over(std::shared_ptr<Clivane::ClimateData> clm) {
    // Sets the admissible heave and two layers, then the climate, then focus. It returns the panel
    // so tests can read its results right away.
    ctlSSRui& p = MakePanel();
    p.sethadmis(0.04);
    AddLayer(1, "MG-20", 250);
    AddLayer(8, "SOL-SM", 1000);
    p.SetCLMData(std::move(clm));
    p.setFocused(true);
    return p;
  }

  /// Replaces the measurement table through the project file, as a file read gives it.
  void SetMeasures(const QString& donnees) {
    // The measurement table goes in as text. The saved document's empty <Mesures/> is replaced by
    // the given Donnee elements, then parsed and loaded back, so the values pass through the
    // project-file reader. This needs the saved table to be empty; otherwise the replace finds
    // nothing and the old table stays.
    QDomDocument doc = *panel_->XMLSave();
    QDomDocument parsed;
    const QString text = QString::fromUtf8(XmlSerialize(doc)).replace("<Mesures/>", "<Mesures>" + donnees + "</Mesures>");
    ASSERT_TRUE(XmlParse(text.toUtf8(), &parsed, nullptr));
    ASSERT_TRUE(panel_->XMLLoad(parsed, "1.0"));
  }

  frmGraph& OpenWindow() {
    // The panel is shown first, and ticking chkShowGraph is what creates the results window.
    panel_->show();
    ssrtest::Ui(*panel_).chkShowGraph->click();
    EXPECT_NE(panel_->ResultsWindow(), nullptr);
    return *panel_->ResultsWindow();
  }

  /// The first output on or after a calendar day.
  std::int16_t OutputOfDay(double day) {
    const Cryomod::SSRData& d = panel_->Simulation()->SSRDataObject();
    std::int16_t j = 1;
    while (std::floor(d.OutputDate(j)) < day) ++j;
    return j;
  }
};

std::vector<float> Days(int n, float ta) { return std::vector<float>(static_cast<std::size_t>(n), ta); }

TEST_F(ResultsTest, DaysCountFromNewYear) {
  struct Case {
    double start;
    double point0;
  };
  // Point 0 of the day axis is -61 for a winter beginning 1 November and 15 for one beginning 15
  // January. The 2004 winter gives the same -61 as 2005.
  for (const Case c : {Case{base::DateSerial(2005, 11, 1), -61}, Case{base::DateSerial(2006, 1, 15), 15},
                       Case{base::DateSerial(2004, 11, 1), -61}}) {
    ctlSSRui& p = Over(ssrtest::TableWinter(c.start, Days(120, -8.0f)));
    controls::Graph chart;
    ASSERT_TRUE(p.FillChart(chart));
    EXPECT_DOUBLE_EQ(*p.ChartData().at(0, 0), c.point0);
    const Cryomod::SSRData& d = p.Simulation()->SSRDataObject();
    double day = c.point0;
    // Chart dates start 0.001 day, about 86 s, before the winter's start. Each output then
    // advances both the day and the date by its dtUsed hours divided by 24.
    double date = c.start - 0.001;
    for (std::int16_t i = 1; i <= d.NbOutputs(); ++i) {
      day += d.dtUsed(i) / 24.0;
      date += d.dtUsed(i) / 24.0;
    }
    const std::int16_t n = d.NbOutputs();
    EXPECT_NEAR(*p.ChartData().at(0, n), day, 1e-9);
    EXPECT_NEAR(p.ChartDates()[0], c.start - 0.001, 1e-9);
    EXPECT_NEAR(p.ChartDates()[static_cast<std::size_t>(n)], date, 1e-9);
    EXPECT_NEAR(*p.ChartData().at(0, n), c.point0 + 120.0, 1e-6);  // the whole winter
    EXPECT_EQ(*p.ChartData().at(3, 0), 0.0);
    EXPECT_FALSE(p.ChartData().at(1, 0));
  }
}

TEST_F(ResultsTest, TheScalesFollowTheFrostDepthAndTheTemperatures) {
  struct Case {
    double depth;
    float coldest, warmest;
    double tick1, tick2;
  };
  // Frost depths 2.0 and 1.0 give a 0.2 tick on the first axis, and 3.2 and 5.0 give 0.4. On the
  // second axis, temperature spans of 40 and 31 degrees give a tick of 3, and 25 degrees gives 2.
  // The day axis ticks every 30 days and starts at point 1, not point 0.
  for (const Case c : {Case{3.2, -35, 5, 0.4, 3}, Case{2.0, -20, 5, 0.2, 2}, Case{5.0, -40, 0, 0.4, 3},
                       Case{1.0, -31, 0, 0.2, 3}}) {
    std::vector<float> ta = Days(60, c.coldest);
    // One warm day sets the top of the temperature range, and the other days set the bottom.
    ta[10] = c.warmest;
    ctlSSRui& p = Over(ssrtest::TableWinter(base::DateSerial(2005, 12, 1), ta));
    // The first axis scale follows the frost depth this script returns.
    Script().depth = [&c](Cryomod::SSR&) { return c.depth; };
    controls::Graph chart;
    ASSERT_TRUE(p.FillChart(chart));
    EXPECT_DOUBLE_EQ(chart.VerticalTickIntervalAxis1(), c.tick1) << c.depth;
    EXPECT_DOUBLE_EQ(chart.VerticalTickIntervalAxis2(), c.tick2) << c.coldest;
    EXPECT_DOUBLE_EQ(chart.HorizontalTickInterval(), 30);
    EXPECT_DOUBLE_EQ(chart.LowScaleHAxis(), *p.ChartData().at(0, 1));
  }
}

TEST_F(ResultsTest, MeasurementsAreDrawnAtTheirDaysOutputAndListedInTheGrids) {
  // A winter that starts at 6 in the morning: a measurement of its first day counts.
  const double start = base::DateSerial(2005, 11, 1) + 0.25;
  ctlSSRui& p = Over(ssrtest::TableWinter(start, Days(90, -12.0f)));
  // Measurements are given out of date order, with one before the winter. The measurement grid
  // lists them in that same order, and the chart draws only those inside the winter.
  SetMeasures("<Donnee Date=\"2005-12-01\" Gel=\"0.8\" Soulevement=\"0.02\"/>"
              "<Donnee Date=\"2005-12-20\" Gel=\"0.5\"/>"
              "<Donnee Date=\"2005-11-01\" Soulevement=\"0.001\"/>"
              "<Donnee Date=\"2005-10-15\" Gel=\"0.1\" Soulevement=\"0.005\"/>");
  frmGraph& w = OpenWindow();
  QTest::mouseClick(w.lblGrid, Qt::LeftButton);  // the output grid is filled while shown
  const Cryomod::SSRData& d = p.Simulation()->SSRDataObject();
  const controls::GraphTable& chart = p.ChartData();

  const std::int16_t dec1 = OutputOfDay(base::DateSerial(2005, 12, 1));
  // Row 15 is the heave minus the measured depth, 0.02 - 0.8 = -0.78, and row 16 is the measured
  // heave. The output grid shows 0,78 with two decimals in column 9 and the heave with three in
  // column 10.
  EXPECT_DOUBLE_EQ(*chart.at(15, dec1), 0.02 - 0.8);
  EXPECT_NEAR(*chart.at(15, dec1), -0.78, 1e-12);
  EXPECT_DOUBLE_EQ(*chart.at(16, dec1), 0.02);
  EXPECT_EQ(w.grdSSRGrid->TextMatrix(dec1, 9), "0,78");
  EXPECT_EQ(w.grdSSRGrid->TextMatrix(dec1, 10), "0,020");

  const std::int16_t dec20 = OutputOfDay(base::DateSerial(2005, 12, 20));
  // With no measured heave on 20 December, row 15 takes the simulated heave of that output, while
  // row 16 and grid column 10 stay empty.
  EXPECT_DOUBLE_EQ(*chart.at(15, dec20), d.H(dec20) - 0.5);
  EXPECT_FALSE(chart.at(16, dec20));
  EXPECT_EQ(w.grdSSRGrid->TextMatrix(dec20, 10), "");

  EXPECT_DOUBLE_EQ(*chart.at(16, 1), 0.001);  // the first day, despite the start's hour
  int drawn = 0;
  for (int i = 0; i <= d.NbOutputs(); ++i) drawn += chart.at(16, i) ? 1 : 0;
  EXPECT_EQ(drawn, 2);  // the measurement before the winter is not drawn

  // Every measurement is listed, dates year-month-day whatever the locale.
  FlexGrid* m = w.grdMeasures;
  // The grid has a header row plus the four measurements in the order given, the October one
  // included; missing fields stay empty text.
  ASSERT_EQ(m->Rows(), 5);
  EXPECT_EQ(m->TextMatrix(0, 1), "AAAA-MM-JJ");
  EXPECT_EQ(m->TextMatrix(1, 1), "2005-12-01");
  EXPECT_EQ(m->TextMatrix(1, 2), "0,8");
  EXPECT_EQ(m->TextMatrix(2, 3), "");
  EXPECT_EQ(m->TextMatrix(4, 1), "2005-10-15");
}

TEST_F(ResultsTest, TheOutputGridShowsEachOutputWithItsMarks) {
  ctlSSRui& p = MakePanel();
  WorkedProject();
  // With an admissible heave of 0.01, the marks are checked. The deepest frost and greatest heave
  // are matched at three decimals, the precision the grid prints, keeping the first output that
  // reaches each.
  p.sethadmis(0.01);
  p.setFocused(true);
  frmGraph& w = OpenWindow();
  QTest::mouseClick(w.lblGrid, Qt::LeftButton);
  const Cryomod::SSRData& d = p.Simulation()->SSRDataObject();
  FlexGrid* g = w.grdSSRGrid;
  ASSERT_EQ(g->Rows(), d.NbOutputs() + 1);
  EXPECT_EQ(g->Cols(), 11);
  EXPECT_EQ(g->TextMatrix(0, 6), "ThBal");
  EXPECT_GT(g->ColWidth(1), 0);  // a winter of the climate file has dates
  const QLocale fr;
  std::int16_t deepest = 0, highest = 0;
  for (std::int16_t i = 1; i <= d.NbOutputs(); ++i) {
    if (base::Round(d.Z(i), 3) == base::Round(d.FrostPenetration(), 3) && !deepest) deepest = i;
    if (base::Round(d.H(i), 3) == base::Round(d.FrostHeave(), 3) && !highest) highest = i;
  }
  ASSERT_GT(deepest, 0);
  ASSERT_GT(highest, 0);
  EXPECT_EQ(g->TextMatrix(deepest, 5), fr.toString(d.Z(deepest), 'f', 3));
  EXPECT_TRUE(g->CellFontBold(deepest, 5));
  // The deepest frost is shown in bold blue text in column 5, and the greatest heave in bold cyan
  // text on red in column 8.
  EXPECT_EQ(g->CellForeColor(deepest, 5), QColor(0, 0, 255));
  EXPECT_TRUE(g->CellFontBold(highest, 8));
  EXPECT_EQ(g->CellBackColor(highest, 8), QColor(255, 0, 0));
  EXPECT_EQ(g->CellForeColor(highest, 8), QColor(0, 255, 255));
  // Output dates are day serials counted from 30 December 1899, printed year-month-day in column
  // 1. Column 2 holds the step dtUsed formatted as "0.##".
  const QDate first = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(p.ChartDates()[1])));
  EXPECT_EQ(g->TextMatrix(1, 1), first.toString(QStringLiteral("yyyy-MM-dd")));
  EXPECT_EQ(g->TextMatrix(1, 2), controls::FormatNumber(d.dtUsed(1), "0.##", fr, true));
  // The first outputs have not heaved yet: within the admissible heave.
  EXPECT_EQ(g->CellBackColor(1, 8), QColor(Qt::white));
  EXPECT_FALSE(g->CellFontBold(1, 8));
}

TEST_F(ResultsTest, ASineWinterHasNoDates) {
  // A winter built only from a freezing index has the generic name and no calendar dates. The date
  // column is therefore hidden at width 0 and left empty.
  auto clm = std::make_shared<Clivane::ClimateData>();
  clm->setIGN(1100.0f);
  clm->Calculate(24);
  ASSERT_EQ(clm->NomHiver(), "Climat");
  ctlSSRui& p = Over(clm);
  frmGraph& w = OpenWindow();
  QTest::mouseClick(w.lblGrid, Qt::LeftButton);
  ASSERT_TRUE(p.ResultsValid());
  EXPECT_EQ(w.grdSSRGrid->ColWidth(1), 0);
  EXPECT_EQ(w.grdSSRGrid->TextMatrix(1, 1), "");
}

TEST_F(ResultsTest, ARunWithoutOutputsLeavesChartAndGridDisabled) {
  auto empty = std::make_shared<Clivane::ClimateData>();
  empty->setIGN(1000.0f);
  // Table mode with no table gives no interval, and the scripted calculate reports success without
  // computing. Results are valid yet there are zero outputs, so the chart and output grid are
  // disabled while the measurement grid keeps its four columns.
  empty->setOptTa(Clivane::Table);  // no interval at all
  ctlSSRui& p = MakePanel();
  p.sethadmis(0.04);
  AddLayer(1, "MG-20", 250);
  AddLayer(8, "SOL-SM", 1000);
  Script().calculate = [](Cryomod::SSR&) { return Cryomod::scrSuccess; };
  p.SetCLMData(empty);
  p.setFocused(true);
  ASSERT_TRUE(p.ResultsValid());
  ASSERT_EQ(p.Simulation()->SSRDataObject().NbOutputs(), 0);
  frmGraph& w = OpenWindow();
  QTest::mouseClick(w.lblGrid, Qt::LeftButton);
  EXPECT_FALSE(w.chtSSRGraph->Enabled());
  EXPECT_FALSE(w.grdSSRGrid->isEnabled());
  EXPECT_EQ(w.grdMeasures->Cols(), 4);  // the measurements are still there to edit
  controls::Graph chart;
  EXPECT_FALSE(p.FillChart(chart));
}

TEST_F(ResultsTest, TheGridsEditsBecomeTheMeasurementTable) {
  // Edits reach the table through GridChange, whether sent as -1, -1 after several cells or with
  // one cell's row and column. Text that does not parse, such as "abc" as a number or "hier" as a
  // date, becomes empty text. "0,5" reads with the locale's comma, and the grid is then rewritten
  // from the table.
  ctlSSRui& p = Over(ssrtest::TableWinter(base::DateSerial(2005, 11, 1), Days(60, -10.0f)));
  frmGraph& w = OpenWindow();
  FlexGrid* g = w.grdMeasures;
  g->setRows(3);
  g->setTextMatrix(1, 1, "2005-12-01");
  g->setTextMatrix(1, 2, "abc");
  g->setTextMatrix(2, 1, "hier");
  g->setTextMatrix(2, 3, "0,5");
  Q_EMIT w.GridChange(g, -1, -1);
  const std::vector<MeasureRow>& m = p.Measures();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0][0].toDate(), QDate(2005, 12, 1));
  EXPECT_EQ(m[0][1], QVariant(QString()));  // no number: an empty text
  EXPECT_EQ(m[1][0], QVariant(QString()));  // no date
  EXPECT_DOUBLE_EQ(m[1][2].toDouble(), 0.5);
  EXPECT_TRUE(p.IsDirty());
  EXPECT_EQ(g->TextMatrix(1, 2), "");  // the grid shows the table again

  g->setTextMatrix(2, 2, "1,25");
  Q_EMIT w.GridChange(g, 2, 2);
  EXPECT_DOUBLE_EQ(p.Measures()[1][1].toDouble(), 1.25);

  // Choosing another climate lets go of the record, not of the measurements.
  p.SetCLMData(nullptr);
  EXPECT_EQ(p.Measures().size(), 2u);
  EXPECT_DOUBLE_EQ(p.Measures()[1][1].toDouble(), 1.25);
}

TEST_F(ResultsTest, ClosingTheWindowUnticksTheBoxAndSwitchingTheModuleOffClosesIt) {
  // Closing goes through the event loop, hence processEvents before checking that the box is
  // unticked and the window gone. The title is the project name with a fixed suffix. Switching the
  // module off also closes the window and unticks the box.
  ctlSSRui& p = Over(ssrtest::TableWinter(base::DateSerial(2005, 11, 1), Days(60, -10.0f)));
  frmGraph& w = OpenWindow();
  w.close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(ssrtest::Ui(p).chkShowGraph->isChecked());
  EXPECT_EQ(p.ResultsWindow(), nullptr);
  ssrtest::Ui(p).chkShowGraph->click();
  ASSERT_NE(p.ResultsWindow(), nullptr);
  EXPECT_TRUE(p.ResultsWindow()->chtSSRGraph->Enabled());
  p.setOwnerProjectName("Route 132");
  EXPECT_EQ(p.ResultsWindow()->windowTitle(), "Route 132 - Gel et soulèvement");
  p.setActivated(false);
  EXPECT_EQ(p.ResultsWindow(), nullptr);
  EXPECT_FALSE(ssrtest::Ui(p).chkShowGraph->isChecked());
}

TEST_F(ResultsTest, TheWorkedProjectsTypedMeasurementsComeBackWithTheFile) {
  // Measurements are typed as a user would, and must survive a save and reload with the same grids
  // and chart points.
  ctlSSRui& p = MakePanel();
  WorkedProject();
  p.setFocused(true);
  frmGraph& w = OpenWindow();
  w.resize(640, 560);
  QTest::mouseClick(w.lblGrid, Qt::LeftButton);
  QTest::mouseClick(w.lblSwitchGrid, Qt::LeftButton);
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  FlexGrid* g = w.grdMeasures;
  g->setFocus();
  g->setCurrentCell(1, 1);
  const char* rows[3][3] = {{"2001-12-15", "0,45", "0,004"}, {"2002-01-20", "1,1", "0,012"},
                            {"2002-02-25", "1,6", "0,02"}};
  for (const auto& row : rows) {
    for (const char* cell : row) {
      // The first character, sent to the grid, opens the cell editor txtEdit with it. The rest is
      // typed there, and Return commits the cell.
      QTest::keyClick(g, cell[0]);
      QTest::keyClicks(w.txtEdit, QString::fromLatin1(cell + 1));
      QTest::keyClick(w.txtEdit, Qt::Key_Return);
    }
  }
  ASSERT_GE(p.Measures().size(), 3u);
  EXPECT_EQ(p.Measures()[2][0].toDate(), QDate(2002, 2, 25));
  EXPECT_DOUBLE_EQ(p.Measures()[1][1].toDouble(), 1.1);
  EXPECT_TRUE(p.IsDirty());
  // More of the grid in view for the picture: the splitter dragged up.
  QTest::mousePress(w.lblDrag, Qt::LeftButton, {}, QPoint(10, 2));
  QTest::mouseMove(w.lblDrag, QPoint(10, -140));
  QTest::mouseRelease(w.lblDrag, Qt::LeftButton, {}, QPoint(10, -140));
  g->scrollToTop();
  test_support::SaveScreen(&w, "gel-resultats-panneau");

  // The saved file, both grids' texts and the chart are captured before the panel is destroyed, to
  // compare with a fresh panel loaded from that file.
  const QByteArray file = XmlSerialize(*p.XMLSave());
  const controls::GraphTable chart = p.ChartData();
  QStringList measureGrid, outputs;
  for (int r = 0; r < g->Rows(); ++r)
    for (int c = 0; c < g->Cols(); ++c) measureGrid << g->TextMatrix(r, c);
  for (int r = 0; r < w.grdSSRGrid->Rows(); ++r) outputs << w.grdSSRGrid->TextMatrix(r, 9) + "|" + w.grdSSRGrid->TextMatrix(r, 10);
  panel_.reset();

  ctlSSRui& q = MakePanel();
  WorkedProject();
  QDomDocument doc;
  ASSERT_TRUE(XmlParse(file, &doc, nullptr));
  ASSERT_TRUE(q.XMLLoad(doc, "1.0"));
  EXPECT_FALSE(q.IsDirty());
  q.setFocused(true);
  frmGraph& again = OpenWindow();
  QTest::mouseClick(again.lblGrid, Qt::LeftButton);
  QStringList measureGrid2, outputs2;
  // The grid shows the saved rows; the row left blank at the end is not kept.
  for (int r = 0; r < again.grdMeasures->Rows(); ++r)
    for (int c = 0; c < again.grdMeasures->Cols(); ++c) measureGrid2 << again.grdMeasures->TextMatrix(r, c);
  EXPECT_EQ(measureGrid2, measureGrid.mid(0, measureGrid2.size()));
  EXPECT_EQ(again.grdMeasures->Rows(), 4);
  for (int r = 0; r < again.grdSSRGrid->Rows(); ++r)
    outputs2 << again.grdSSRGrid->TextMatrix(r, 9) + "|" + again.grdSSRGrid->TextMatrix(r, 10);
  EXPECT_EQ(outputs2, outputs);
  ASSERT_EQ(q.ChartData().UpperColumn(), chart.UpperColumn());
  // Series 0 to 16 must match at every point, and row 16 holds exactly the three measured heaves.
  for (int s = 0; s <= 16; ++s)
    for (int i = 0; i <= chart.UpperColumn(); ++i) ASSERT_EQ(q.ChartData().at(s, i), chart.at(s, i)) << s << " " << i;
  int drawn = 0;
  for (int i = 0; i <= chart.UpperColumn(); ++i) drawn += chart.at(16, i) ? 1 : 0;
  EXPECT_EQ(drawn, 3);
}

}  // namespace
