#pragma once
// ctlSSRui: the frost simulation panel, module 1 of the project editor (tab "GEL").
//
// While the module is activated the panel owns a frost simulation (Cryomod::SSR) whose
// layers mirror the editor's layer rows 1 to 8, and a frost-protection object that only
// keeps the road-type frost factor FR. It shows each layer's frost parameters and the
// thermal values the simulation derives from them, the frost depth and heave of the
// winter against the admissible heave, the simulation's options, and a modeless result
// window (frmGraph) with the chart, the output grid and the grid of field measurements.
// It searches the thickness of a layer that keeps the heave within the admissible heave
// for the editor's automatic search, writes the project file's section "Gel2005" and the
// frost simulation's tables of the report.
//
// The admissible heave is one rule everywhere (panel colours, search, output grid,
// report): heave and admissible heave rounded to 3 decimals, halves to even, compared
// (ssr_rules.h).

#include <QDomDocument>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "controls/graph.h"
#include "project/module_panels.h"
#include "project/row_key_map.h"
#include "panels/frost/frm_graph.h"
#include "panels/frost/gel2005_section.h"

class NumBox;
class UpDownNumBox;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace Cryomod {
class SSR;
}
namespace Frimaz {
class GelVRX;
}
namespace ssr {
class SSREngine;
}

class ctlSSRui : public SSRPanel {
  Q_OBJECT

 public:
  static constexpr int kRows = 8;
  /// The twips the panel is at least high.
  static constexpr double kMinHeightTwips = 4035;

  explicit ctlSSRui(QWidget* parent = nullptr);
  ~ctlSSRui() override;

  // ---- The contract -------------------------------------------------------------------------
  bool IsDirty() override;
  std::optional<QDomDocument> XMLSave() override;
  /// The section with its "Simulation" empty: one "Resultat" per output of the run is
  /// written straight to the file from the results.
  std::optional<XmlStreamedDocument> XMLSaveStreamed() override;
  void DBPrint(const core::Connection& Conn) override;
  bool Activated() override { return activated_; }
  void setActivated(bool New_ActivationState) override;
  bool Focused() override { return focused_; }
  void setFocused(bool New_FocusState) override;
  void ShowParameters(bool New_ShowParameters) override;
  void LayerAdd(std::int16_t index, const core::RowSet& rsLayers, const LayerValues& values) override;
  void LayerDelete(std::int16_t index) override;
  void UpdateLayersFromDB(const QString& strMaterial, const QString& strFieldName,
                          const core::RowSet& rsLayers) override;
  void setH(std::int16_t index, float value) override;
  bool XMLLoad(const QDomDocument& Doc, const QString& Version) override;
  void setOwnerProjectName(const QString& value) override;
  void SetUserLevel() override;
  void SetCLMData(std::shared_ptr<const Clivane::ClimateData> New_CLMData) override;
  /// Kept as the double of the single's shortest text (0.04 stays 0.04); Empty allowed.
  void sethadmis(std::optional<double> value) override;
  /// The frost-protection object rejects a negative value with its error.
  void setFR(std::optional<float> value) override;
  /// The row's dry density (t/m³), water content (fraction); 0 for a row without a layer
  /// or while the module is off (never an error).
  float MVsec(std::int16_t index) override;
  float FrEau(std::int16_t index) override;
  /// Nothing for a row without a layer or while the module is off.
  void setMVsec(std::int16_t index, float value) override;
  void setFrEau(std::int16_t index, float value) override;
  /// The thickness (mm) of row `index`'s layer that keeps the heave within hadmis, found
  /// by the simulation between Hmin and Hmax, brought down to a multiple of H_ar (not
  /// below Hmin), then raised by H_ar (at most to Hmax) while the heave is above hadmis.
  /// The layer keeps the thickness returned. 0 (not found) when the module is off, hadmis
  /// is Empty, the row holds no layer or the subgrade, the simulation cannot search, or
  /// the heave is still above hadmis at Hmax: the layer then keeps its thickness. A step
  /// of 0 or less raises base::errInvalidArgument.
  float SeekLayerThickness(std::int16_t index, float Hmin, float Hmax, float H_ar) override;

  // ---- Other members -------------------------------------------------------------------------
  QString OwnerProjectName() const { return ownerProjectName_; }
  /// The admissible heave (m) while activated, else Empty.
  std::optional<double> hadmis() const;
  /// The frost factor while activated, else Empty.
  std::optional<double> FR() const;
  /// The thickness (mm) of the row's layer; Empty while off or for a row without a layer.
  std::optional<float> H(std::int16_t index) const;
  /// Recalculates as after a user's edit: a failed simulation is reported with a message.
  void Calculate();
  /// Reads the section "Gel2005" of `Doc` into the simulation, the admissible heave and
  /// the measurement table: all or nothing. False, with a French message, on a section
  /// that cannot be read.
  bool XMLLoadSSRData(const QDomDocument& Doc);

  /// The last calculation succeeded or found nothing to redo.
  bool ResultsValid() const { return resultsValid_; }
  /// The measurement table.
  const std::vector<MeasureRow>& Measures() const { return measures_; }
  /// The simulation, or none while the module is off.
  Cryomod::SSR* Simulation() const { return ssr_.get(); }
  /// The open result window, or none.
  frmGraph* ResultsWindow() const { return m_frmGraphForm; }
  /// Rows ↔ keys of the simulation's layers.
  const RowKeyMap& Keys() const { return keys_; }
  /// The chart points: row 0 the day numbers, rows 1 to 16 the series (see FillChart).
  const controls::GraphTable& ChartData() const { return chartData_; }
  /// The date and time (serial) of each chart point.
  const std::vector<double>& ChartDates() const { return chartDates_; }
  /// Stands a test engine in for the simulation's calls (none restores the engine's own).
  void setEngine(std::unique_ptr<ssr::SSREngine> engine);

  /// Gives `chart` the result chart: series, titles, points and scales of the last run
  /// (the result window's chart, or the report's picture). False when there is no run to
  /// draw.
  bool FillChart(controls::Graph& chart);

  // ---- Controls ------------------------------------------------------------------------------
  QFrame* fraLayers = nullptr;
  QFrame* fraParameters = nullptr;
  NumBox* nmbZ = nullptr;
  NumBox* nmbh = nullptr;
  NumBox* nmbThawS = nullptr;
  QLabel* lblZ = nullptr;
  QLabel* lblh = nullptr;
  QLabel* lblS = nullptr;
  NumBox* nmbhadmis = nullptr;
  QLabel* lblhadmis = nullptr;
  QLabel* lblError = nullptr;
  QCheckBox* chkShowGraph = nullptr;
  QPushButton* cmdShowCalculations = nullptr;
  QPushButton* cmdHelp = nullptr;
  QPushButton* CmdDryGroup = nullptr;
  QPushButton* cmdWetGroup = nullptr;
  QPushButton* cmd_aSP = nullptr;
  QGroupBox* fraCLtop = nullptr;
  UpDownNumBox* udnFrozenTemp = nullptr;
  UpDownNumBox* nmbFilterTp = nullptr;
  QGroupBox* fraCLbottom = nullptr;
  std::array<QRadioButton*, 5> optGradTp{};
  UpDownNumBox* udnFlowConst = nullptr;
  QCheckBox* chkAutoGradTpInit = nullptr;
  UpDownNumBox* udnGradTplusInitial = nullptr;
  QCheckBox* chkGradTplusOnGraph = nullptr;
  QGroupBox* fraIteration = nullptr;
  QCheckBox* chkUseHeatCapacity = nullptr;
  QCheckBox* chkUseHeaveInZeff = nullptr;
  QCheckBox* chkUseIteration = nullptr;

  // Row boxes, index 1 to 8 (element 0 unused).
  using Spinners = std::array<UpDownNumBox*, kRows + 1>;
  using Boxes = std::array<NumBox*, kRows + 1>;
  Spinners udnMVsec{}, udnFrEau{}, udnSPo{}, udnASP{};
  Boxes nmbSr{}, nmbLf{}, nmbKf{}, nmbKu{};
  Spinners udnVbe{}, udnMVsolides{}, udnn{}, udnSs{}, udnWu{}, udnQu{}, udnKs{};
  /// The right part of the table and the three side panels over it.
  QStackedWidget* stkRight = nullptr;
  QFrame* fraMainRight = nullptr;
  QFrame* fraDryGroup = nullptr;
  QFrame* fraWetGroup = nullptr;
  QFrame* fra_aSP = nullptr;
  QStackedWidget* stkWater = nullptr;
  QFrame* fraWu = nullptr;
  QFrame* fraQu = nullptr;
  QLabel* lblWu = nullptr;  ///< "Wu": switches to Qu
  QLabel* lblQu = nullptr;  ///< "Qu": switches to Wu

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Origin { User, Save, Print, Search, Load };

  // Construction.
  void BuildForm();
  void BuildParameters();
  QWidget* BuildLayerTable();
  void ConnectRowBox(NumBox* box, int row, void (ctlSSRui::*handler)(int));
  void ArrangeControls();

  // Activation, calculation, display.
  void ApplyActivation(bool on);
  void Recalculate(Origin origin);
  void ResetResultArrays(bool keepMeasures);
  void EnableHeaveInputs(bool enabled);
  void EnableOptions(bool enabled);
  void EnableFrostResults(bool enabled);
  void ShowHadmis();
  void ShowOptions();
  void ShowFrostResults();
  void ShowCalculationFrames();
  void ShowResultsWindow(bool show);
  void MarkDirtyAndCalculate();

  // Option handlers.
  void OnHadmisChange();
  void OnFilterTpChange();
  void OnFrozenTempChange();
  void OnGradTplusInitialChange();
  void OnFlowConstChange();
  void OnHeatCapacityClick();
  void OnHeaveInZeffClick();
  void OnIterationClick();
  void OnGradOnGraphClick();
  void OnAutoGradClick();
  void OnOptGradTpClick(int index);
  void OnShowCalculationsClick();
  void OnHelpClick();
  void OnShowGraphClick();
  void OnSidePanelClick(int which);

  // Layer table.
  void InsertLayerFromMaterial(std::int16_t index, const core::RowSet& rsLayers, const LayerValues& values);
  void RemoveLayerAtRow(std::int16_t index);
  void ShowLayerRow(int index, bool enabled);
  void EnableLayerRows(bool enabled);
  void ShowLayerValues();
  void OnMVsecChange(int row);
  void OnFrEauChange(int row);
  void OnSPoChange(int row);
  void OnASPChange(int row);
  void OnVbeChange(int row);
  void OnMVsolidesChange(int row);
  void OnSsChange(int row);
  void OnKsChange(int row);
  void OnRowBoxDblClick(NumBox* box, int row);
  Cryomod::SSR& Sim() const;
  /// The simulation's layer of a row, or none (no layer, module off).
  std::optional<std::int16_t> KeyOfRow(int row) const;

  // Result window.
  void PrepareChartData(bool fromNewYear);
  void SetupResultsChart(controls::Graph& chart);
  void FillResultsWindow();
  void FillMeasureGrid(FlexGrid& grid);
  void FillOutputGrid(FlexGrid& grid);
  void OnGridChange(FlexGrid* grid, int row, int col);
  void OnGraphFormClose();

  // Project file and report.
  XmlStreamedDocument BuildSSRXml();
  void PrintLayersTable(const core::Connection& Conn);
  void PrintSummary(const core::Connection& Conn);

  bool activated_ = false;
  bool focused_ = false;
  double minHeight_ = kMinHeightTwips;
  bool dirty_ = false;
  QString ownerProjectName_;
  std::optional<double> hadmis_;
  std::unique_ptr<Cryomod::SSR> ssr_;
  std::unique_ptr<Frimaz::GelVRX> gelvrx_;
  std::unique_ptr<ssr::SSREngine> engine_;
  bool updating_ = false;
  RowKeyMap keys_;
  bool resultsValid_ = false;
  bool heaveInputsEnabled_ = false;
  bool rowsEnabled_ = false;
  QPointer<frmGraph> m_frmGraphForm;
  controls::GraphTable chartData_{17, 2};
  std::vector<double> chartDates_ = std::vector<double>(2, 0.0);
  std::vector<MeasureRow> measures_ = std::vector<MeasureRow>(1);
  std::int16_t chartPoints_ = 0;  ///< outputs of the run the chart arrays were sized for
};
