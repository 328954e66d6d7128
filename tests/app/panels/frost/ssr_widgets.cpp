/*
 * Looks up the frost panel's child widgets by object name and stores them in SsrWidgets' fields,
 * so tests can reach the controls directly. Single controls go through one, where the field's
 * pointer type picks the widget type Named searches for. Per-row controls go through rows, which
 * fills indices 1 to kRows from the name followed by the row number. It leaves index 0 null, so a
 * table row indexes its array directly. A few fields take a different object name, such as
 * cmdShowCalculations from Command1 and lblWu from Label5.
 */
#include "ssr_widgets.h"

#include <cstddef>
#include <type_traits>

namespace ssrtest {

SsrWidgets::SsrWidgets(const QWidget& p) {
  const auto one = [&p](auto*& member, const char* name) {
    member = Named<std::remove_pointer_t<std::remove_reference_t<decltype(member)>>>(p, QString::fromLatin1(name));
  };
  const auto rows = [&p](auto& boxes, const char* name) {
    using W = std::remove_pointer_t<typename std::remove_reference_t<decltype(boxes)>::value_type>;
    boxes[0] = nullptr;
    for (int r = 1; r <= kRows; ++r)
      boxes[r] = Named<W>(p, QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(r));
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
  // The five gradient option buttons are numbered from 0 with no gap, so index 0 here is a real
  // button.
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

}  // namespace ssrtest
