#pragma once
// SSRParametersForm: the calculation view of the frost simulation panel, the form of the
// simulation's parameters over the layer table: the admissible heave, the surface
// condition (frozen-soil temperature, phase filter), the condition under the frost front
// (the bottom gradient and its initial value, the constant flow) and the heat balance
// options.
//
// The form writes each option the user changes into the simulation it is given and says
// so (OptionEdited); the admissible heave belongs to the panel, so the form only hands on
// what the user typed (HadmisEdited). The panel recalculates and has the form show the
// simulation's values again.

#include <QFrame>

#include <array>
#include <optional>

class NumBox;
class UpDownNumBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace Cryomod {
class SSR;
}

class SSRParametersForm : public QFrame {
  Q_OBJECT

 public:
  explicit SSRParametersForm(QWidget* parent = nullptr);

  /// The simulation whose options the form edits; none while the module is off (the
  /// form then changes nothing).
  void setSimulation(Cryomod::SSR* sim) { sim_ = sim; }
  /// The options a module switched on starts from.
  void ShowDefaults();
  /// The admissible heave (m), or an empty box.
  void ShowHadmis(std::optional<double> hadmis);
  /// The simulation's options, as the last calculation left them.
  void ShowOptions();
  /// The admissible heave and the options open to the user, or all greyed.
  void EnableInputs(bool enabled);
  /// The surface, bottom and heat-balance frames are for the experts (level 3).
  void ShowCalculationFrames();
  /// The user asked for the bottom gradient on the result chart.
  bool GradientOnGraph() const;

 Q_SIGNALS:
  /// The user typed an admissible heave (Empty: the box was cleared).
  void HadmisEdited(std::optional<double> value);
  /// The user changed an option: the simulation holds it already.
  void OptionEdited();

 private:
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

  Cryomod::SSR* sim_ = nullptr;
  bool updating_ = false;

  NumBox* nmbhadmis = nullptr;
  QLabel* lblhadmis = nullptr;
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
};
