#include "panels/frost/ssr_layer_grid.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>

#include <utility>

#include "controls/control_support.h"
#include "controls/num_box.h"
#include "controls/ole_color.h"
#include "controls/panel_kit.h"
#include "controls/up_down_num_box.h"
#include "cryomod/ssr.h"
#include "panels/frost/material_record.h"
#include "panels/frost/ssr_panel_support.h"

using namespace ssr::panel;

SSRLayerGrid::SSRLayerGrid(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("fraTable"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  RowBlock left(this, QStringLiteral("fraMainLeft"));
  for (int r = 1; r <= kRows; ++r) {
    udnMVsec[r] = left.AddSpinner(0, r, "udnMVsec", MVsecSettings());
    udnFrEau[r] = left.AddSpinner(1, r, "udnFrEau", FrEauSettings(r));
    udnSPo[r] = left.AddSpinner(2, r, "udnSPo", SPoSettings());
    udnASP[r] = left.AddSpinner(3, r, "udnASP", ASPSettings());
  }
  left.Heading(0, "lblMV", QStringLiteral("ρ<sub>d</sub><br>(t/m³)"), QStringLiteral("Masse volumique sèche en t/m³"));
  left.Heading(1, "lblFrEau", QStringLiteral("Eau<br>(%)"), QStringLiteral("Teneur en eau (% de la masse sèche)"));
  left.Heading(2, "lblSPo", QStringLiteral("SPo<br>(mm²/KH)"),
               QStringLiteral("Gélivité (potentiel de ségrégation) sans surcharge"));
  left.Heading(3, "lblASP", QStringLiteral("a<br>(MPa<sup>-1</sup>)"),
               QStringLiteral("Coefficient de surcharge (lorsque SPo > 0)"));
  row->addWidget(left.frame);
  row->addSpacing(6);

  stkRight = new QStackedWidget(this);
  stkRight->setObjectName(QStringLiteral("stkRight"));

  RowBlock mainRight(stkRight, QStringLiteral("fraMainRight"));
  // The first page is put in view as it is added: added empty, it has nothing to lay out
  // before the panel first shows.
  stkRight->addWidget(mainRight.frame);
  for (int r = 1; r <= kRows; ++r) {
    nmbSr[r] = mainRight.AddBox(0, r, "nmbSr", ReadOnlySettings(QStringLiteral("0"), 999));
    nmbLf[r] = mainRight.AddBox(1, r, "nmbLf", ReadOnlySettings(QStringLiteral("0"), std::nullopt));
    nmbKf[r] = mainRight.AddBox(2, r, "nmbKf", ReadOnlySettings(QStringLiteral("0.00"), std::nullopt));
    nmbKu[r] = mainRight.AddBox(3, r, "nmbKu", ReadOnlySettings(QStringLiteral("0.00"), std::nullopt));
  }
  mainRight.Heading(0, "lblSr", QStringLiteral("Sr<br>(%)"), QStringLiteral("Degré de saturation"));
  mainRight.Heading(1, "lblLf", QStringLiteral("Lf<br>(Wh/m³)"),
                    QStringLiteral("Chaleur latente de sol au front de gel en Wh/m³"));
  mainRight.Heading(2, "lblKf", QStringLiteral("Kf<br>(W/mK)"), QStringLiteral("Conductivité thermique (gelé)"));
  mainRight.Heading(3, "lblKu", QStringLiteral("Ku<br>(W/mK)"), QStringLiteral("Conductivité thermique (non-gelé)"));
  fraMainRight = mainRight.frame;

  RowBlock dry(stkRight, QStringLiteral("fraDryGroup"));
  for (int r = 1; r <= kRows; ++r) {
    udnVbe[r] = dry.AddSpinner(0, r, "udnVbe", VbeSettings());
    udnMVsolides[r] = dry.AddSpinner(1, r, "udnMVsolides", MVsolidesSettings());
    udnn[r] = dry.AddSpinner(2, r, "udnn", PorositySettings());
  }
  dry.Heading(0, "lblVbe", QStringLiteral("Vbe<br>(%)"), QStringLiteral("Volume de bitume effectif"));
  dry.Heading(1, "Label2", QStringLiteral("ρ<sub>s</sub><br>(t/m³)"),
              QStringLiteral("Masse volumique des grains solides en t/m³"));
  dry.Heading(2, "Label4", QStringLiteral("n<br>(%)"), QStringLiteral("Porosité"));
  fraDryGroup = dry.frame;
  stkRight->addWidget(fraDryGroup);

  // The frozen-water panel: Ss, and Wu or Qu in the same place (a click on the heading
  // switches them).
  fraWetGroup = new QFrame(stkRight);
  fraWetGroup->setObjectName(QStringLiteral("fraWetGroup"));
  auto* wetRow = new QHBoxLayout(fraWetGroup);
  wetRow->setContentsMargins(0, 0, 0, 0);
  wetRow->setSpacing(0);
  RowBlock ss(fraWetGroup, QStringLiteral("fraSs"));
  for (int r = 1; r <= kRows; ++r) udnSs[r] = ss.AddSpinner(0, r, "udnSs", SsSettings());
  ss.Heading(0, "Label7", QStringLiteral("Ss<br>(m²/g)"), QStringLiteral("Surface spécifique"));
  wetRow->addWidget(ss.frame);
  stkWater = new QStackedWidget(fraWetGroup);
  stkWater->setObjectName(QStringLiteral("stkWater"));
  RowBlock wu(stkWater, QStringLiteral("fraWu"));
  RowBlock qu(stkWater, QStringLiteral("fraQu"));
  for (int r = 1; r <= kRows; ++r) {
    udnWu[r] = wu.AddSpinner(0, r, "udnWu", WuSettings(r));
    udnQu[r] = qu.AddSpinner(0, r, "udnQu", QuSettings());
  }
  lblWu = wu.Heading(0, "Label5", QStringLiteral("Wu<br>(%)"),
                      QStringLiteral("Potentiel de teneur en eau non-gelée à -5°C"));
  lblQu = qu.Heading(0, "Label6", QStringLiteral("Qu<br>(%)"),
                      QStringLiteral("Potentiel de teneur en eau non-gelée à -5°C (volumique)"));
  for (QLabel* l : {lblWu, lblQu}) {
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
  }
  fraWu = wu.frame;
  fraQu = qu.frame;
  stkWater->addWidget(fraWu);
  stkWater->addWidget(fraQu);
  fraQu->hide();
  wetRow->addWidget(stkWater);
  wetRow->addStretch(1);
  stkRight->addWidget(fraWetGroup);

  RowBlock solids(stkRight, QStringLiteral("fra_aSP"));
  for (int r = 1; r <= kRows; ++r) udnKs[r] = solids.AddSpinner(0, r, "udnKs", KsSettings());
  solids.Heading(0, "lblKs", QStringLiteral("Ks<br>(W/mK)"),
                 QStringLiteral("Conductivité thermique des particules solides (voir table des matériaux et "
                                "minéraux)"));
  fra_aSP = solids.frame;
  stkRight->addWidget(fra_aSP);
  stkRight->setCurrentWidget(fraMainRight);
  for (QFrame* f : {fraDryGroup, fraWetGroup, fra_aSP}) f->hide();
  row->addWidget(stkRight, 0, Qt::AlignTop);

  // Handlers of the row boxes.
  for (int r = 1; r <= kRows; ++r) {
    ConnectRowBox(udnMVsec[r], Column::MVsec, r);
    ConnectRowBox(udnFrEau[r], Column::FrEau, r);
    ConnectRowBox(udnSPo[r], Column::SPo, r);
    ConnectRowBox(udnASP[r], Column::ASP, r);
    ConnectRowBox(udnVbe[r], Column::Vbe, r);
    ConnectRowBox(udnMVsolides[r], Column::MVsolides, r);
    ConnectRowBox(udnSs[r], Column::Ss, r);
    ConnectRowBox(udnKs[r], Column::Ks, r);
    const std::pair<NumBox*, Column> shown[] = {{nmbKu[r], Column::Ku}, {nmbKf[r], Column::Kf}, {nmbLf[r], Column::Lf},
                                                {udnn[r], Column::n},   {udnWu[r], Column::Wu}, {udnQu[r], Column::Qu}};
    for (const auto& [box, column] : shown) {
      connect(box, &NumBox::DblClick, this, [this, column = column, r] { Q_EMIT ColumnDoubleClicked(column, r); });
    }
    for (NumBox* box : std::initializer_list<NumBox*>{nmbKu[r], nmbKf[r], nmbLf[r], udnn[r]})
      controls::SetDoubleClickHint(box, controls::MaterialParametersHint());
    // Shown-only values: the user reads them, the simulation computes them.
    for (UpDownNumBox* box : {udnn[r], udnWu[r], udnQu[r]}) box->setLocked(true);
  }
}

void SSRLayerGrid::ConnectRowBox(NumBox* box, Column column, int row) {
  connect(box, &NumBox::Change, this,
          [this, box, column, row] { Q_EMIT ValueEdited(column, row, box->Value().toDouble()); });
  connect(box, &NumBox::DblClick, this, [this, column, row] { Q_EMIT ColumnDoubleClicked(column, row); });
  // The boxes whose double-click opens their group's material parameters say so.
  for (const auto* boxes : {&udnKs, &udnMVsec, &udnMVsolides, &udnVbe, &udnSs, &udnSPo, &udnASP})
    if ((*boxes)[row] == box) controls::SetDoubleClickHint(box, controls::MaterialParametersHint());
  // A row shows its spinners only where the keyboard is.
  if (auto* spinner = qobject_cast<UpDownNumBox*>(box)) {
    connect(box, &NumBox::GotFocus, spinner, [spinner] { spinner->setSpinnerVisible(true); });
    connect(box, &NumBox::LostFocus, spinner, [spinner] { spinner->setSpinnerVisible(false); });
  }
}

// ---- Rows --------------------------------------------------------------------------------------

void SSRLayerGrid::ShowRow(int index, bool enabled) {
  if (index < 1 || index > kRows) return;
  const auto i = static_cast<std::size_t>(index);
  for (NumBox* box : std::initializer_list<NumBox*>{udnMVsec[i], udnFrEau[i], udnSPo[i], udnASP[i], udnKs[i], nmbKf[i],
                                                    nmbKu[i], nmbSr[i], nmbLf[i], udnMVsolides[i], udnVbe[i], udnn[i],
                                                    udnSs[i], udnWu[i], udnQu[i]})
    box->setEnabled(enabled);
  if (!enabled) {
    // The validity colours go: each box takes back its own colour, which a disabled box
    // shows greyed, as the rest of the row.
    for (NumBox* box : std::initializer_list<NumBox*>{nmbKf[i], nmbKu[i], nmbSr[i], udnn[i]})
      box->setBackColor(controls::kSysButtonFace);
    for (NumBox* box : {udnMVsec[i], udnFrEau[i], udnVbe[i], udnMVsolides[i]})
      box->setBackColor(NumBox::kSysWindowBackground);
  }
}

void SSRLayerGrid::ShowLayer(int row, const Cryomod::SSRLayer& l) {
  if (row < 1 || row > kRows) return;
  const auto r = static_cast<std::size_t>(row);
  // Limits first: a value is shown within the range of its own layer, not the range
  // the box had for the previous one.
  SetLimits(udnASP[r], l.ASPMin(), l.ASPMax());
  controls::ShowValue(udnASP[r], l.aSP(), controls::ShowAs::Set);
  controls::ShowValue(udnFrEau[r], static_cast<double>(l.FrEau()) * 100.0, controls::ShowAs::Set);
  controls::ShowValue(nmbKf[r], l.Kf(), controls::ShowAs::Set);
  nmbKf[r]->setBackColor(l.KfValid() ? controls::kSysButtonFace : controls::kOrange);
  const bool solidsMethod = l.OptKu() > 2 || l.OptKf() > 2;
  SetLimits(udnKs[r], solidsMethod ? 1.0 : 0.01, l.ksMax());
  controls::ShowValue(udnKs[r], l.ks(), controls::ShowAs::Set);
  controls::ShowValue(nmbKu[r], l.Ku(), controls::ShowAs::Set);
  nmbKu[r]->setBackColor(l.KuValid() ? controls::kSysButtonFace : controls::kOrange);
  controls::ShowValue(nmbLf[r], l.Lf(), controls::ShowAs::Set);
  controls::ShowValue(udnMVsec[r], l.MVsec(), controls::ShowAs::Set);
  SetLimits(udnMVsolides[r], l.MVsolidesMin(), l.MVsolidesMax());
  controls::ShowValue(udnMVsolides[r], l.MVsolides(), controls::ShowAs::Set);
  controls::ShowValue(udnn[r], static_cast<double>(l.n()) * 100.0, controls::ShowAs::Set);
  udnKs[r]->setEnabled(solidsMethod);
  udnSs[r]->setEnabled(solidsMethod);
  controls::ShowValue(udnQu[r], static_cast<double>(l.Qu()) * 100.0, controls::ShowAs::Set);
  SetLimits(udnSPo[r], l.SPoMin(), l.SPoMax());
  controls::ShowValue(udnSPo[r], l.SPo(), controls::ShowAs::Set);
  udnASP[r]->setEnabled(l.SPo() != 0.0f);
  controls::ShowValue(nmbSr[r], static_cast<double>(l.Sr()) * 100.0, controls::ShowAs::Set);
  SetLimits(udnSs[r], l.SsMin(), l.SsMax());
  controls::ShowValue(udnSs[r], l.Ss(), controls::ShowAs::Set);
  SetLimits(udnVbe[r], static_cast<double>(l.VbeMin()) * 100.0, static_cast<double>(l.VbeMax()) * 100.0);
  controls::ShowValue(udnVbe[r], static_cast<double>(l.Vbe()) * 100.0, controls::ShowAs::Set);
  controls::ShowValue(udnWu[r], static_cast<double>(l.Wu()) * 100.0, controls::ShowAs::Set);

  // Validity colours, an invalid state winning.
  const bool srValid = l.SrValid();
  const bool drValid = l.Dr() >= 0.0f && l.Dr() <= 1.0f;
  if (srValid) {
    nmbSr[r]->setBackColor(controls::kSysButtonFace);
    udnn[r]->setBackColor(controls::kSysButtonFace);
    for (NumBox* b : {udnMVsec[r], udnFrEau[r], udnVbe[r], udnMVsolides[r]}) b->setBackColor(controls::kWhite);
  }
  if (drValid) {
    udnn[r]->setBackColor(controls::kSysButtonFace);
    for (NumBox* b : {udnMVsec[r], udnVbe[r], udnMVsolides[r]}) b->setBackColor(controls::kWhite);
  }
  if (!srValid) {
    for (NumBox* b : std::initializer_list<NumBox*>{nmbSr[r], udnMVsec[r], udnFrEau[r], udnVbe[r], udnMVsolides[r],
                                                    udnn[r]})
      b->setBackColor(controls::kOrange);
  }
  if (!drValid) {
    for (NumBox* b : {udnMVsec[r], udnVbe[r], udnMVsolides[r], udnn[r]}) b->setBackColor(controls::kOrange);
  }
}

void SSRLayerGrid::SetMaterialLimits(int row, const ssr::MaterialRecord& m) {
  if (row < 1 || row > kRows) return;
  const auto index = static_cast<std::size_t>(row);
  SetLimits(udnSPo[index], m.SPomin, m.SPomax);
  SetLimits(udnASP[index], m.aSPmin, m.aSPmax);
  SetLimits(udnKs[index], m.ksMin, m.ksMax);
  SetLimits(udnSs[index], m.SsMin, m.SsMax);
  SetLimits(udnVbe[index], static_cast<double>(m.VbeMin) * 100.0, static_cast<double>(m.VbeMax) * 100.0);
  SetLimits(udnMVsolides[index], m.MVsolidesMin, m.MVsolidesMax);
}

void SSRLayerGrid::SetLimit(gel2005::LayerLimit limit, int row, double value, bool upper) {
  if (row < 1 || row > kRows) return;
  // The boxes whose limits the column sets, and the factor they show the value with.
  const auto limited = [this](gel2005::LayerLimit l) -> std::pair<Spinners*, double> {
    switch (l) {
      case gel2005::LayerLimit::MVsolides: return {&udnMVsolides, 1.0};
      case gel2005::LayerLimit::Vbe: return {&udnVbe, 100.0};
      case gel2005::LayerLimit::Ss: return {&udnSs, 1.0};
      case gel2005::LayerLimit::SPo: return {&udnSPo, 1.0};
      case gel2005::LayerLimit::ASP: return {&udnASP, 1.0};
      case gel2005::LayerLimit::Ks: return {&udnKs, 1.0};
      case gel2005::LayerLimit::None: break;
    }
    return {nullptr, 1.0};
  };
  const auto [boxes, factor] = limited(limit);
  if (!boxes) return;
  UpDownNumBox* box = (*boxes)[static_cast<std::size_t>(row)];
  const double shown = value * factor;
  if (upper) SetMax(box, shown);
  else SetMin(box, shown);
}

// ---- Side panels -------------------------------------------------------------------------------

QFrame* SSRLayerGrid::SidePanelFrame(int which) const {
  QFrame* const frames[3] = {fraDryGroup, fraWetGroup, fra_aSP};
  return frames[which];
}

bool SSRLayerGrid::SidePanelShown(int which) const { return SidePanelFrame(which)->isVisible(); }

void SSRLayerGrid::ShowSidePanel(int which) {
  for (int i = 0; i < 3; ++i) {
    if (i != which) SidePanelFrame(i)->hide();
  }
  QFrame* frame = SidePanelFrame(which);
  stkRight->setCurrentWidget(frame);
  frame->show();
}

void SSRLayerGrid::CloseSidePanel(int which) {
  SidePanelFrame(which)->hide();
  stkRight->setCurrentWidget(fraMainRight);
  fraMainRight->show();
}

// ---- The frozen-water heading -------------------------------------------------------------------

bool SSRLayerGrid::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == lblWu) {
      stkWater->setCurrentWidget(fraQu);
      fraWu->hide();
      fraQu->show();
      return true;
    }
    if (watched == lblQu) {
      stkWater->setCurrentWidget(fraWu);
      fraQu->hide();
      fraWu->show();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
