#pragma once
// ctlGelVRXui: the frost-protection panel, module 2 of the project editor (tab
// "GEL (1994)"). A thin adapter between the editor and one Frimaz::GelVRX: it hands the
// object the road-type factor FR and the normal freezing index IGN pushed by the editor,
// the layers of the structure and the user's choices (uniform soil, favourable
// conditions), runs the calculation and shows the required and actual total thickness
// with their verdict, the missing data or the reasons why the chart does not apply, and
// the chart of the method. It saves its section "Gel1994" of the project file, writes its
// report row and chart picture, and finds the thickness of one layer for the editor's
// thickness search.
//
// The panel raises no signal: everything it needs is pushed into it, everything the
// editor needs is read from it. It calculates only while Focused (its tab is in view),
// except when saving, printing, reading a file, searching a thickness or answering
// Htransition. Values pushed by the editor never mark it modified; only the user's own
// choices do, and XMLSave clears the flag.

#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "controls/graph.h"
#include "core/storage/database.h"
#include "core/widgets/handler_tools.h"
#include "project/module_panels.h"
#include "project/row_key_map.h"

class NumBox;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace Frimaz {
class GelVRX;
}

class ctlGelVRXui final : public GelVRXPanel {
  Q_OBJECT

 public:
  explicit ctlGelVRXui(QWidget* parent = nullptr);
  ~ctlGelVRXui() override;

  // ---- The module-panel contract ----------------------------------------------------------

  /// Activated and modified by the user since the last XMLSave.
  bool IsDirty() override;
  /// While activated: calculates, then the section "Gel1994" (15 elements) as the only
  /// child of a new document, and clears the modified flag. Nothing while not activated.
  std::optional<QDomDocument> XMLSave() override;
  /// Empties GelVRXSynthese and sets the GelVRX flag of the single SelectionSections row
  /// (yes while activated). While activated it also calculates, writes the chart picture
  /// "Gel1994" to the report folder and, when IGN, FR and FP are given and the structure
  /// has a layer above the soil, one row of GelVRXSynthese. Failures go to the caller.
  void DBPrint(const core::Connection& Conn) override;

  bool Activated() override { return activated_; }
  /// Every set applies: true creates a fresh calculation object (FP 0.85 not applied,
  /// freezing index IGN) with empty layer rows; false releases it.
  void setActivated(bool New_ActivationState) override;
  bool Focused() override { return focused_; }
  /// True recalculates at once.
  void setFocused(bool New_FocusState) override;
  /// The panel has no parameter view: does nothing.
  void ShowParameters(bool New_ShowParameters) override;

  /// The layer of row `index` is replaced by the material of `rsLayers` (its columns
  /// Gel1994, Cle, FS and IL) with the thickness values.H. A material whose Gel1994 code
  /// is −1 takes no layer and the row is left out of the method. A layer the object
  /// refuses (code 0, which gives no thickness, or a negative FS) is left out the same
  /// way: the message then says the chart does not apply. A record without those columns
  /// or with a Null in them raises its error, after the row's former layer was removed.
  /// Gel1994; for a material the method does not leave out (a code other than -1), FS and IL.
  std::vector<MaterialColumn> MaterialColumns(const core::RowSet& rsLayers) override;
  std::optional<double> MaterialCopy(std::int16_t row, const QString& column) const override;
  void LayerAdd(std::int16_t index, const core::RowSet& rsLayers, const LayerValues& values) override;
  void LayerDelete(std::int16_t index) override;
  /// Only the column FS is taken over: every layer of that material takes the new soil
  /// factor, and when the soil layer is one of them the object's FS follows too.
  void UpdateLayersFromDB(const QString& strMaterial, const QString& strFieldName,
                          const core::RowSet& rsLayers) override;
  /// A thickness of 0 or less raises the object's error.
  void setH(std::int16_t index, float value) override;
  bool XMLLoad(const QDomDocument& Doc, const QString& Version) override;

  /// An FR below 0 raises the object's Frimaz::kErrInvalidRoadTypeFactor.
  void setFR(std::optional<float> value) override;
  /// An index of 0 or less (the record of a station not read yet) counts as Empty.
  void setIGN(std::optional<float> value) override;
  /// Calculates with its display; 1000 × the transition depth (mm) when the chart
  /// applies, else Empty.
  std::optional<float> Htransition() override;
  /// Calculates with its display; when the chart applies, the thickness of the row's
  /// layer that brings the total thickness above the soil to the required one: at least
  /// Hmin, at most Hmax, rounded up to a multiple of H_ar, then at most Hmax again; not
  /// met when that needs more than Hmax. 0 when the chart does not apply, the module is
  /// not activated or the row holds no layer of the method, with why.
  SoughtThickness SeekLayerThickness(std::int16_t index, float Hmin, float Hmax, float H_ar) override;

  // ---- The panel's own members ------------------------------------------------------------

  /// The object's FR and IGN, Empty while not activated.
  std::optional<double> FR() const;
  std::optional<double> IGN() const;
  /// The thickness (mm) of the layer of row `index`; Empty while not activated or when
  /// the row holds no layer of the method.
  std::optional<float> H(std::int16_t index) const;
  /// Runs the calculation and shows its results, the message and the chart. True when the
  /// chart applies and its results are valid. False and nothing else while not activated.
  /// A calculation that fails shows lblError and, once until a calculation runs again
  /// without failing, a message naming what could not be computed (unless `tell` is false:
  /// a save or a print calculating for its own needs).
  bool Calculate(bool tell = true);
  /// Reads the eight values of the section into `objGelVRX`: true when every value was
  /// read and accepted; a missing element, a text that is no value or a value the object
  /// refuses gives false, and `objGelVRX` is as it was. `soilLeftOut`: the material of the
  /// structure's soil when the method leaves it out, which a refused soil factor names.
  static bool XMLLoadGelVRXData(const QDomDocument& Doc, Frimaz::GelVRX& objGelVRX,
                                const QString& soilLeftOut = {});
  /// The explanatory text of the report: the message shown, or the equation of the
  /// required thickness, the transition depth and the verdict.
  QString RapportMSG() const;

  /// The smallest height of the panel, twips.
  double MinHeight() const { return minHeight_; }
  void setMinHeight(double twips);

  /// The calculation object, none while the module is not activated.
  const Frimaz::GelVRX* GelVRXObject() const { return object_.get(); }
  /// The map between the editor's layer rows and the object's layer keys.
  const RowKeyMap& LayerRows() const { return rows_; }
  /// The values of the chart: row 0 the freezing index, rows 1 to 4 the base curve, the
  /// required curve, the transition depth and the actual thickness (at the design point).
  const controls::GraphTable& ChartData() const { return chartData_; }
  /// The text of the message area, line breaks as CR LF.
  QString Message() const { return message_; }

  // ---- Controls -----------------------------------------------------------------------------

  QFrame* fraLayers = nullptr;
  /// The freezing-index choice; this panel never shows it.
  QFrame* fraParameters = nullptr;
  std::array<QRadioButton*, 2> optIG{};
  QLabel* lblPrmGelVRX = nullptr;
  QPlainTextEdit* txtMessage = nullptr;
  QCheckBox* chkILfaible = nullptr;
  QCheckBox* chkHomogene = nullptr;
  QCheckBox* chkFP = nullptr;
  /// Hidden: holds nmbHB, nmbFP and their labels.
  QGroupBox* fraInvisibles = nullptr;
  NumBox* nmbHB = nullptr;
  NumBox* nmbFP = nullptr;
  NumBox* nmbFR = nullptr;
  NumBox* nmbFS = nullptr;
  NumBox* nmbHR = nullptr;
  NumBox* nmbHT = nullptr;
  std::array<QLabel*, 3> lblHB{};
  QLabel* lblFP = nullptr;
  QLabel* lblFR = nullptr;
  QLabel* lblFS = nullptr;
  std::array<QLabel*, 3> lblHR{};
  /// lblHT(3), lblHT(4), lblHT(5): "T", "(mm)", "Actuelle".
  std::array<QLabel*, 3> lblHT{};
  QLabel* lblTotalThickness = nullptr;
  QLabel* lblError = nullptr;
  controls::Graph* chtGraph = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildForm();
  void ApplyActivation();
  void SetupChart();
  /// Fills the chart's table and scales from the object; `draw` then draws the chart.
  void PlotCurves(bool draw = true);
  void ShowResults(bool valid);
  void ShowParameterValues();
  /// The verdict colours of HT on nmbHT; returns the colour of the chart's design point.
  std::int32_t ApplyVerdictColours();
  /// The message area: shown with `text`, or hidden.
  /// The message of a calculation that gave the error result.
  QString FailureText() const;
  void ShowMessageText(const QString& text);
  /// The calculation after an input of the user: modified flag, then Calculate when
  /// focused. Errors are shown to the user.
  void UserChanged(const QString& what, const std::function<void()>& change);
  void CalculateWhenFocused();

  // Layer rows.
  void InsertLayerFromMaterial(std::int16_t row, const core::RowSet& record, float H);
  void RemoveLayerAtRow(std::int16_t row);
  bool HasExcludedLayer() const;

  // Report.
  /// The chart's picture and the summary row; `calculated`: the last calculation
  /// succeeded on the current inputs, else the results are left blank.
  void PrintSummary(const core::Connection& Conn, bool calculated);

  bool activated_ = false;
  bool focused_ = false;
  bool dirty_ = false;
  bool updating_ = false;
  bool resultsValid_ = false;
  /// The failure of the calculation has been reported; cleared by a calculation that
  /// runs without failing.
  bool errorReported_ = false;
  double minHeight_ = 4035;
  /// The material of the structure's soil when the method leaves it out, else empty.
  QString SoilLeftOut() const;

  RowKeyMap rows_;
  /// The material of each row the method leaves out (index 1 to 8), for what the panel
  /// says of the structure's soil.
  std::array<QString, RowKeyMap::kRows + 1> leftOut_{};
  controls::GraphTable chartData_;
  QString message_;
  /// Why the last calculation gave no results, in a few words each.
  QStringList whyNot_;
  /// False when the last calculation found the chart does not apply to the structure
  /// (and lacked none of its data).
  bool chartApplies_ = true;
  std::unique_ptr<Frimaz::GelVRX> object_;
};
