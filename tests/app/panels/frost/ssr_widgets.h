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
#include <type_traits>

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

  explicit SsrWidgets(const QWidget& p) {
    const auto one = [&p](auto*& member, const char* name) {
      member = Named<std::remove_pointer_t<std::remove_reference_t<decltype(member)>>>(p, QString::fromLatin1(name));
    };
    const auto rows = [&p](auto& boxes, const char* name) {
      using W = std::remove_pointer_t<typename std::remove_reference_t<decltype(boxes)>::value_type>;
      boxes[0] = nullptr;
      for (int r = 1; r <= kRows; ++r) boxes[r] = Named<W>(p, QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(r));
    };
    one(fraLayers, "fraLayers");
    one(fraParameters, "fraParameters");
    one(nmbZ, "nmbZ");
    one(nmbh, "nmbh");
    one(nmbThawS, "nmbThawS");
    one(lblZ, "lblZ");
    one(lblh, "lblh");
    one(lblS, "lblS");
    one(nmbhadmis, "nmbhadmis");
    one(lblhadmis, "lblhadmis");
    one(lblError, "lblError");
    one(chkShowGraph, "chkShowGraph");
    one(cmdShowCalculations, "Command1");
    one(cmdHelp, "Command2");
    one(CmdDryGroup, "CmdDryGroup");
    one(cmdWetGroup, "cmdWetGroup");
    one(cmd_aSP, "cmd_aSP");
    one(fraCLtop, "fraCLtop");
    one(udnFrozenTemp, "udnFrozenTemp");
    one(nmbFilterTp, "nmbFilterTp");
    one(fraCLbottom, "fraCLbottom");
    for (int i = 0; i < 5; ++i)
      optGradTp[static_cast<std::size_t>(i)] = Named<QRadioButton>(p, QStringLiteral("optGradTp%1").arg(i));
    one(udnFlowConst, "udnFlowConst");
    one(chkAutoGradTpInit, "chkAutoGradTpInit");
    one(udnGradTplusInitial, "udnGradTplusInitial");
    one(chkGradTplusOnGraph, "chkGradTplusOnGraph");
    one(fraIteration, "fraIteration");
    one(chkUseHeatCapacity, "chkUseHeatCapacity");
    one(chkUseHeaveInZeff, "chkUseHeaveInZeff");
    one(chkUseIteration, "chkUseIteration");
    rows(udnMVsec, "udnMVsec");
    rows(udnFrEau, "udnFrEau");
    rows(udnSPo, "udnSPo");
    rows(udnASP, "udnASP");
    rows(nmbSr, "nmbSr");
    rows(nmbLf, "nmbLf");
    rows(nmbKf, "nmbKf");
    rows(nmbKu, "nmbKu");
    rows(udnVbe, "udnVbe");
    rows(udnMVsolides, "udnMVsolides");
    rows(udnn, "udnn");
    rows(udnSs, "udnSs");
    rows(udnWu, "udnWu");
    rows(udnQu, "udnQu");
    rows(udnKs, "udnKs");
    one(stkRight, "stkRight");
    one(fraMainRight, "fraMainRight");
    one(fraDryGroup, "fraDryGroup");
    one(fraWetGroup, "fraWetGroup");
    one(fra_aSP, "fra_aSP");
    one(stkWater, "stkWater");
    one(fraWu, "fraWu");
    one(fraQu, "fraQu");
    one(lblWu, "Label5");
    one(lblQu, "Label6");
  }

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
