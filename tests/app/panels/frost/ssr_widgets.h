#pragma once
// The frost panel's widgets as a test reaches them: by the objectName each carries, the
// way an automation tool finds a window's controls, so that the panel keeps its widgets to
// itself. A name the panel no longer carries fails the test that asked for it.

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>

#include "controls/num_box.h"
#include "controls/up_down_num_box.h"

namespace ssrtest {

/// The child of `panel` named `name`, of type W; none (and a failure) if the panel has
/// no such child or it is another kind of widget.
template <class W>
W* Named(const QWidget& panel, const QString& name) {
  W* w = panel.findChild<W*>(name);
  EXPECT_NE(w, nullptr) << "the frost panel has no " << name.toStdString();
  return w;
}

struct SsrWidgets {
  static constexpr int kRows = 8;
  using Spinners = std::array<UpDownNumBox*, kRows + 1>;
  using Boxes = std::array<NumBox*, kRows + 1>;

  explicit SsrWidgets(const QWidget& p);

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
  Spinners udnMVsec{}, udnFrEau{}, udnSPo{}, udnASP{};
  Boxes nmbSr{}, nmbLf{}, nmbKf{}, nmbKu{};
  Spinners udnVbe{}, udnMVsolides{}, udnn{}, udnSs{}, udnWu{}, udnQu{}, udnKs{};
  QStackedWidget* stkRight = nullptr;
  QFrame* fraMainRight = nullptr;
  QFrame* fraDryGroup = nullptr;
  QFrame* fraWetGroup = nullptr;
  QFrame* fra_aSP = nullptr;
  QStackedWidget* stkWater = nullptr;
  QFrame* fraWu = nullptr;
  QFrame* fraQu = nullptr;
  QLabel* lblWu = nullptr;
  QLabel* lblQu = nullptr;
};

/// The widgets of the frost panel `p`, found by name.
inline SsrWidgets Ui(const QWidget& p) { return SsrWidgets(p); }

}  // namespace ssrtest
