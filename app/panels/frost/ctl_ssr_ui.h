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
// The panel owns its parts and the simulation they show: the layer table
// (SSRLayerGrid), the calculation view of the options (SSRParametersForm), the results
// of the result window (SSRResultsView) and the report's tables (ssr_report_tables);
// the section "Gel2005" itself is gel2005_section's. The panel keeps the bottom row of
// results and buttons, and decides: every edit of a part comes back to it to reach the
// simulation and be calculated.
//
// The admissible heave is one rule everywhere (panel colours, search, output grid,
// report): heave and admissible heave rounded to 3 decimals, halves to even, compared
// (ssr_rules.h).

#include <QDomDocument>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

#include "controls/graph.h"
#include "cryomod/enums.h"
#include "project/module_panels.h"
#include "project/row_key_map.h"
#include "panels/frost/frm_graph.h"
#include "panels/frost/gel2005_section.h"
#include "panels/frost/ssr_layer_grid.h"
#include "panels/frost/ssr_results_view.h"

class NumBox;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class SSRParametersForm;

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
  /// Every column ReadMaterialRecord reads: Kf and Ku only where their model is 0 (the
  /// stored value), the defaults of KappaKu, KappaKf, Chi, Eta and ksInitial for their
  /// empty cells.
  std::vector<MaterialColumn> MaterialColumns(const core::RowSet& rsLayers) override;
  std::optional<double> MaterialCopy(std::int16_t row, const QString& column) const override;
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
  /// The layer keeps the thickness returned. When the heave is still above hadmis at
  /// Hmax: Hmax, not met. 0 (no answer) when the module is off, hadmis is Empty, the row
  /// holds no layer or the subgrade, or a simulation failed (no climate, a winter too
  /// long, an error), with why: the layer then keeps its thickness. A step of 0 or less
  /// raises base::errInvalidArgument.
  SoughtThickness SeekLayerThickness(std::int16_t index, float Hmin, float Hmax, float H_ar) override;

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
  const std::vector<MeasureRow>& Measures() const { return results_.Measures(); }
  /// The simulation, or none while the module is off.
  Cryomod::SSR* Simulation() const { return ssr_.get(); }
  /// The open result window, or none.
  frmGraph* ResultsWindow() const { return m_frmGraphForm; }
  /// Rows ↔ keys of the simulation's layers.
  const RowKeyMap& Keys() const { return keys_; }
  /// The chart points: row 0 the day numbers, rows 1 to 16 the series (see FillChart).
  const controls::GraphTable& ChartData() const { return results_.ChartData(); }
  /// The date and time (serial) of each chart point.
  const std::vector<double>& ChartDates() const { return results_.ChartDates(); }
  /// Stands a test engine in for the simulation's calls (none restores the engine's own).
  void setEngine(std::unique_ptr<ssr::SSREngine> engine);

  /// Gives `chart` the result chart: series, titles, points and scales of the last run
  /// (the result window's chart, or the report's picture). False when there is no run to
  /// draw.
  bool FillChart(controls::Graph& chart);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  /// Why the simulation runs: what a failed run tells the user depends on it. Climate is
  /// the check of a climate handed over while the panel is out of view.
  enum class Origin { User, Save, Print, Search, Load, Climate };

  // Construction.
  void BuildForm();
  void ArrangeControls();

  // Activation, calculation, display.
  void ApplyActivation(bool on);
  void Recalculate(Origin origin);
  /// The message of a calculation that gave the error result.
  QString FailureText() const;
  /// Why a run that ended in `result` gives no heave, as causes of the thickness search.
  QStringList WhyNotSimulated(Cryomod::SSRCalcResults result) const;
  /// The winter of the climate record is longer than the simulation can follow: why, and
  /// what to choose instead.
  QString TooManyStepsText() const;
  void EnableHeaveInputs(bool enabled);
  void EnableFrostResults(bool enabled);
  void ShowFrostResults();
  void ShowResultsWindow(bool show);
  void MarkDirtyAndCalculate();

  // Buttons.
  void OnShowCalculationsClick();
  void OnHelpClick();
  void OnShowGraphClick();
  void OnSidePanelClick(int which);

  // Layer table.
  void InsertLayerFromMaterial(std::int16_t index, const core::RowSet& rsLayers, const LayerValues& values);
  void RemoveLayerAtRow(std::int16_t index);
  void EnableLayerRows(bool enabled);
  void ShowLayerValues();
  void OnRowEdited(SSRLayerGrid::Column column, int row, double value);
  void OnRowBoxDblClick(SSRLayerGrid::Column column, int row);
  Cryomod::SSR& Sim() const;
  /// The simulation's layer of a row, or none (no layer, module off).
  std::optional<std::int16_t> KeyOfRow(int row) const;

  // Result window.
  SSRResultsView::Run ResultsRun() const;
  void FillResultsWindow();
  void OnGridChange(FlexGrid* grid, int row, int col);
  void OnGraphFormClose();

  // Project file.
  XmlStreamedDocument BuildSSRXml();

  // ---- Widgets (tests find them by their objectName) ------------------------------------------
  QFrame* fraLayers = nullptr;
  /// The layer table.
  SSRLayerGrid* layers_ = nullptr;
  /// The calculation view over the table: the admissible heave and the options.
  SSRParametersForm* parameters_ = nullptr;
  // The results and buttons along the bottom.
  NumBox* nmbZ = nullptr;
  NumBox* nmbh = nullptr;
  NumBox* nmbThawS = nullptr;
  QLabel* lblZ = nullptr;
  QLabel* lblh = nullptr;
  QLabel* lblS = nullptr;
  QLabel* lblError = nullptr;
  QCheckBox* chkShowGraph = nullptr;
  QPushButton* cmdShowCalculations = nullptr;
  QPushButton* cmdHelp = nullptr;
  QPushButton* CmdDryGroup = nullptr;
  QPushButton* cmdWetGroup = nullptr;
  QPushButton* cmd_aSP = nullptr;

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
  /// The simulation's outputs are those of a run on its current inputs, complete or stopped
  /// by an error (the run the project opened again makes): the project file takes them.
  bool ranOnInputs_ = false;
  /// The user was told that the climate handed over is too long for the simulation: the
  /// error label says it again from then on, until another climate comes.
  bool tooManyStepsTold_ = false;
  /// The failure of the calculation was told; until it calculates again.
  bool failureTold_ = false;
  bool heaveInputsEnabled_ = false;
  bool rowsEnabled_ = false;
  QPointer<frmGraph> m_frmGraphForm;
  /// The chart points and the measurements.
  SSRResultsView results_;
};
