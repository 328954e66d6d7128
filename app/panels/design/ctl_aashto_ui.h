#pragma once
// The AASHTO panel: module 0 of the project editor, on its tab "STRUCTURAL".
//
// While the module is activated the panel owns one Flexura::AASHTO design object. The
// editor pushes into it the design objectives (SetParameters), the design traffic
// (setECAS), the asphalt reference temperature (setTBB) and the structure's layers
// (LayerAdd, LayerDelete, setH, setMVsec, setFrEau); the user edits the method's
// parameters (serviceability, reliability, deviation, speed, equivalent thicknesses) and
// each layer's modulus factor FMR. The panel shows, for every layer row, the layer's
// FMR, effective modulus, coefficient a, drainage coefficient m, structural number and
// allowable traffic W18 in millions (white on red when it does not cover the design
// traffic), and a soil-equivalence note of the subgrade.
//
// Recalculation: only while Focused (the panel's tab is the one in view); setting
// Focused recalculates at once; saving, printing and reading a section recalculate
// whatever Focused is. Values pushed by the editor never mark the panel dirty; the
// user's edits do, and XMLSave clears the flag.
//
// Layer rows are the editor's rows 1 to 8; the design object keeps its layers under keys
// 1 to n in row order (RowKeyMap). A row whose material the method leaves out
// (AASHTO1993 = 0) holds no key: its row members read Empty and ignore writes.
//
// A value the design object refuses when the editor pushes it (objectives with PSIi not
// above PSIf, a negative traffic, a thickness of 0 ...) is reported to the user here and
// the previous values stay. A material that cannot become a layer in LayerAdd is
// reported here too and leaves its row empty, so that the editor goes on with the other
// layers. Results come from the object only: every number shown is the library's.

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "controls/num_box.h"
#include "controls/up_down_num_box.h"
#include "flexura/aashto.h"
#include "project/module_panels.h"
#include "project/row_key_map.h"

class ctlAASHTOui : public AASHTOPanel {
  Q_OBJECT

 public:
  /// Controls indexed by layer row use 1 to 8; element 0 is unused.
  static constexpr int kRows = RowKeyMap::kRows;
  template <class T>
  using RowArray = std::array<T*, kRows + 1>;

  explicit ctlAASHTOui(QWidget* parent = nullptr);
  ~ctlAASHTOui() override;

  // ---- Contract ------------------------------------------------------------------------

  /// The dirty flag while activated, else false.
  bool IsDirty() override;
  /// While activated: calculates, then returns the "AASHTO1993" section and clears the
  /// dirty flag. Otherwise nothing.
  std::optional<QDomDocument> XMLSave() override;
  /// Empties the panel's report tables and sets its section flag; while activated,
  /// calculates and writes its rows (panels/design/aashto_report.h), saying in them why a
  /// design without results has none, as the panel does.
  void DBPrint(const core::Connection& Conn) override;

  bool Activated() override { return activated_; }
  /// True: a new design object with the library's defaults, empty rows, the equivalent
  /// thicknesses off. False: the object is released, every row and parameter box
  /// disabled and the dirty flag cleared.
  void setActivated(bool New_ActivationState) override;
  bool Focused() override { return focused_; }
  void setFocused(bool New_FocusState) override;
  /// Shows the layer results, with the parameter frame over them for true.
  void ShowParameters(bool New_ShowParameters) override;

  /// An asphalt (model 10) of the method whose modulus 10^(K1 − K2·T^K3) the design could
  /// not compute at some reference temperature.
  std::optional<QString> MaterialRefusal(const core::RowSet& rsLayers) override;
  /// AASHTO1993; with a code other than 0, every column LayerAdd reads, with the defaults
  /// it takes for the empty cells.
  std::vector<MaterialColumn> MaterialColumns(const core::RowSet& rsLayers) override;
  std::optional<double> MaterialCopy(std::int16_t row, const QString& column) const override;
  /// The design made again on a copy with the layers of the material, under the
  /// objectives that give the largest allowable traffic, so that no objectives chosen
  /// later make it one the design cannot compute.
  std::optional<QString> MaterialTrial(const core::RowSet& rsLayers,
                                       const std::vector<std::pair<std::int16_t, LayerValues>>& layers) override;
  void LayerAdd(std::int16_t index, const core::RowSet& rsLayers, const LayerValues& values) override;
  /// Keeps the modulus factor FMR the row's layer held (within its box's limits).
  void LayerMadeAgain(std::int16_t index, const core::RowSet& rsLayers, const LayerValues& values) override;
  void LayerDelete(std::int16_t index) override;
  void UpdateLayersFromDB(const QString& strMaterial, const QString& strFieldName,
                          const core::RowSet& rsLayers) override;
  void setH(std::int16_t index, float value) override;
  /// Accepts version "1.0" only. The layers must be in place (the module activated with
  /// the structure's layers). A section that cannot be read is reported to the user with
  /// its reason, and gives false.
  bool XMLLoad(const QDomDocument& Doc, const QString& Version) override;

  void SetParameters(std::optional<float> LifeSpan, std::optional<float> PSIi, std::optional<float> PSIf,
                     std::optional<float> So, std::optional<float> R, std::optional<std::int16_t> Vitesse,
                     std::optional<float> ParachevementHBB) override;
  void setECAS(std::optional<double> value) override;
  void setTBB(std::optional<double> value) override;
  void setMVsec(std::int16_t index, float value) override;
  void setFrEau(std::int16_t index, float value) override;
  std::optional<bool> W18Valid(std::int16_t index) override;
  /// Judges the trials on a copy of the design (libs/flexura): the panel, its layer and
  /// the results it shows stay as they are. Without a verdict, says what the design lacks.
  SoughtThickness SeekLayerThickness(std::int16_t index, float H, float Hmin, float Hmax,
                                     std::optional<float> step) override;

  // ---- The panel's own members -----------------------------------------------------------

  /// The design traffic and the asphalt temperature held by the object; Empty while not
  /// activated.
  std::optional<double> ECAS() const;
  std::optional<double> TBB() const;
  /// A row's layer values; Empty while not activated or for a row without a key.
  std::optional<float> H(std::int16_t index) const;
  std::optional<float> MVsec(std::int16_t index) const;
  std::optional<float> FrEau(std::int16_t index) const;
  std::optional<float> Poisson(std::int16_t index) const;
  void setPoisson(std::int16_t index, float value);

  /// Recalculates the design and refreshes the display (nothing while not activated). A
  /// calculation that starts to fail is told once, unless `tell` is false (a save or a
  /// print calculating for its own needs): the error label shows it then.
  void Calculate(bool tell = true);

  /// The accepted serviceability indices and the speed the boxes show.
  std::optional<float> AcceptedPSIi() const { return psii_; }
  std::optional<float> AcceptedPSIf() const { return psif_; }
  std::optional<std::int16_t> Speed() const { return speed_; }
  /// The design object (none while not activated) and the row map, for reading.
  const Flexura::AASHTO* Design() const { return aashto_.get(); }
  const RowKeyMap& Rows() const { return rows_; }

  // ---- Controls --------------------------------------------------------------------------

  QPushButton* cmdToggleParameters = nullptr;
  QLabel* lblError = nullptr;
  QFrame* fraLayers = nullptr;
  QFrame* fraParameters = nullptr;
  QFrame* fraMEE = nullptr;

  NumBox* nmbPSIi = nullptr;
  NumBox* nmbPSIf = nullptr;
  NumBox* nmbDPSI = nullptr;
  NumBox* nmbR = nullptr;
  NumBox* nmbZr = nullptr;
  NumBox* nmbSo = nullptr;
  NumBox* nmbVitesse = nullptr;
  QCheckBox* chkMEE = nullptr;

  RowArray<UpDownNumBox> udnFMR{};
  RowArray<NumBox> nmbMR{};
  RowArray<NumBox> nmba{};
  RowArray<NumBox> nmbm{};
  RowArray<NumBox> nmbSN{};
  RowArray<NumBox> nmbW18{};
  QLabel* lblClayResistance = nullptr;

  QLabel* lblFC = nullptr;
  std::array<QLabel*, 3> lblMR{};  // 0 "Mr effectif", 2 "(MPa)"; 1 unused
  std::array<QLabel*, 3> lblA{};  // 0 "a", 1 "(po⁻¹)"; 2 the old exponent, hidden
  QLabel* lblM = nullptr;
  QLabel* lblSN = nullptr;
  std::array<QLabel*, 2> lblW18{};
  std::array<QLabel*, 2> lblPrmAASHTO{};
  QLabel* lblPSIi = nullptr;
  QLabel* lblPSIf = nullptr;
  std::array<QLabel*, 2> lblDPSI{};
  QLabel* lblSo = nullptr;
  QLabel* lblR = nullptr;
  QLabel* lblVitesse = nullptr;
  QLabel* lblZr = nullptr;

 private:
  void BuildForm();
  QFrame* BuildLayerFrame();
  QFrame* BuildParameterFrame();
  void ConnectRow(int row);

  // Display.
  void EnableResults(bool enabled);
  /// The message of a calculation that gave the error result.
  QString FailureText() const;
  void EnableParameters(bool enabled);
  void EnableRow(int row, bool enabled);
  void UpdateSoilNoteVisibility();
  void ShowParameterValues();
  void ShowResults();
  void OnToggleParameters();
  void ApplyToggleLook();

  // User edits.
  void OnServiceabilityChange(NumBox* edited);
  void OnReliabilityChange();
  void OnDeviationChange();
  void OnSpeedChange();
  void OnMEEClick();
  void OnFMRChange(int row);
  void OnMetaDataDblClick(const char* settingsKey);
  /// Ends a user edit: the panel is dirty and recalculates when focused.
  void EditDone();
  /// Runs a user edit; an error is shown in French and the parameter boxes show the
  /// object's values again.
  void RunEdit(const std::function<void()>& edit);
  /// Runs a host push that writes into the object: `restore` puts the previous values
  /// back when the object refuses one, and the refusal is shown with `what`. False when
  /// refused.
  bool RunPush(const QString& what, const std::function<void()>& push, const std::function<void()>& restore);
  void CalculateWhenFocused();

  // Layer rows.
  void EmptyRow(int row);
  void SetFMRRange(int row, const QVariant& low, const QVariant& high);
  Flexura::AASHTOLayer* LayerOfRow(std::int16_t index) const;
  /// What the design lacks to be calculated, in a few words each.
  QStringList WhyNotCalculable() const;

  bool activated_ = false;
  bool focused_ = false;
  bool dirty_ = false;
  // Set while the panel writes into its own boxes: their change handlers then do nothing.
  bool updating_ = false;
  bool resultsEnabled_ = false;
  bool parametersEnabled_ = false;
  /// The last calculation failed and its message was shown: a search that keeps failing
  /// tells it once.
  bool failureTold_ = false;
  /// The last calculation gave results: the design's results are those of its inputs.
  bool calculated_ = false;
  /// The last calculation gave the error result (FailureText says why).
  bool failed_ = false;
  std::unique_ptr<Flexura::AASHTO> aashto_;
  std::optional<float> psii_;
  std::optional<float> psif_;
  std::optional<std::int16_t> speed_;
  RowKeyMap rows_;
};
