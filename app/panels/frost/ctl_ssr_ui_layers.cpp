// The layer table of the frost simulation panel: rows ↔ simulation layers, layers made
// from the materials table, the row boxes and what they show, the metadata editors.

#include <QFrame>

#include "base/error.h"
#include "base/rounding.h"
#include "base/text.h"
#include "controls/num_box.h"
#include "controls/ole_color.h"
#include "controls/up_down_num_box.h"
#include "core/storage/database.h"
#include "core/widgets/handler_tools.h"
#include "core/storage/typed_values.h"
#include "core/storage/user_messages.h"
#include "cryomod/ssr.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "panels/frost/material_record.h"
#include "panels/frost/ssr_panel_support.h"
#include "panels/frost/ssr_rules.h"

using namespace ssr::panel;

namespace {

double Num(const NumBox* box) { return box->Value().toDouble(); }

}  // namespace

// ---- Host members ------------------------------------------------------------------------------

void ctlSSRui::LayerAdd(std::int16_t index, const core::RowSet& rsLayers, const LayerValues& values) {
  if (!ssr_) return;
  if (index < 1 || index > kRows) base::RaisePlatform(base::errSubscript, "Rouliere2.ctlSSRui");
  InsertLayerFromMaterial(index, rsLayers, values);
  if (focused_) Recalculate(Origin::User);
}

void ctlSSRui::LayerDelete(std::int16_t index) {
  if (!ssr_) return;
  RemoveLayerAtRow(index);
  if (focused_) Recalculate(Origin::User);
}

void ctlSSRui::InsertLayerFromMaterial(std::int16_t index, const core::RowSet& rsLayers, const LayerValues& values) {
  if (!ssr_) return;
  // Everything is read and checked before the row or the simulation changes: a material
  // the simulation cannot take leaves the row as it was.
  const ssr::MaterialRecord m = ssr::ReadMaterialRecord(rsLayers);
  FlagScope scope(updating_);
  const std::optional<std::int16_t> held = keys_.Key(index);
  const std::int16_t k = held ? *held : keys_.KeyFor(index);
  ssr_->LayerInsert(k, m.Cle.toStdString(), static_cast<Cryomod::SSRMaterialCodeEnum>(m.Gel2005), values.H,
                    m.MVsolidesInitial, m.ksInitial, m.Cms, values.MVsec, m.FrEauInitial, m.SsInitial,
                    static_cast<Cryomod::OptThermalKEnum>(m.OptKu), static_cast<Cryomod::OptThermalKEnum>(m.OptKf),
                    m.KappaKu, m.KappaKf, m.Chi, m.Eta, m.VbeInitial, m.Ku, m.Kf, m.SPoInitial, m.aSPInitial, m.FS,
                    m.SrCritique, m.Tf, m.Lfmin, m.nmin, m.nmax, m.SPomin, m.SPomax, m.aSPmin, m.aSPmax, m.ksMin,
                    m.ksMax, m.SsMin, m.SsMax, m.VbeMin, m.VbeMax, m.MVsolidesMin, m.MVsolidesMax);
  if (held) {
    // The new layer took the row's key and pushed the one it replaces down by one.
    ssr_->LayerDelete(static_cast<std::int16_t>(k + 1));
  } else {
    keys_.Assign(index);
  }
  if (rowsEnabled_) ShowLayerRow(index, true);
  SetLimits(udnSPo[index], m.SPomin, m.SPomax);
  SetLimits(udnASP[index], m.aSPmin, m.aSPmax);
  SetLimits(udnKs[index], m.ksMin, m.ksMax);
  SetLimits(udnSs[index], m.SsMin, m.SsMax);
  SetLimits(udnVbe[index], static_cast<double>(m.VbeMin) * 100.0, static_cast<double>(m.VbeMax) * 100.0);
  SetLimits(udnMVsolides[index], m.MVsolidesMin, m.MVsolidesMax);
}

void ctlSSRui::RemoveLayerAtRow(std::int16_t index) {
  if (!ssr_) return;
  const std::optional<std::int16_t> key = keys_.Key(index);
  if (!key) return;
  ssr_->LayerDelete(*key);
  keys_.Remove(index);
  ShowLayerRow(index, false);
}

void ctlSSRui::UpdateLayersFromDB(const QString& strMaterial, const QString& strFieldName,
                                  const core::RowSet& rsLayers) {
  const QVariant v = rsLayers.Value(0, strFieldName);
  if (!ssr_) return;
  const QString field = strFieldName.toLower();
  const auto is = [&field](const char* name) { return field == QString::fromLatin1(name).toLower(); };
  const QString material = strMaterial;
  static const float kOne = 1.0f, kChi = 1.7f, kEta = 1.8f;
  const auto single = [&](const float* fallback = nullptr) {
    return ssr::MaterialSingle(v, strFieldName, material, fallback);
  };
  const std::string key = strMaterial.toStdString();
  for (std::int16_t k = 1; k <= ssr_->NbLayers(); ++k) {
    Cryomod::SSRLayer& layer = ssr_->Layer(k);
    if (!base::EqualsNoCase(layer.Material(), key)) continue;
    const std::optional<int> rowOfKey = keys_.Row(k);
    const int row = rowOfKey.value_or(0);
    const auto limit = [&](std::array<UpDownNumBox*, kRows + 1>& boxes, bool upper, double shown) {
      if (row < 1) return;
      FlagScope scope(updating_);
      if (upper) SetMax(boxes[static_cast<std::size_t>(row)], shown);
      else SetMin(boxes[static_cast<std::size_t>(row)], shown);
    };
    if (is("FS")) {
      layer.setFS(single());
    } else if (is("MVsolidesMin")) {
      layer.setMVsolidesMin(single());
      limit(udnMVsolides, false, single());
    } else if (is("MVsolidesMax")) {
      layer.setMVsolidesMax(single());
      limit(udnMVsolides, true, single());
    } else if (is("nmin")) {
      layer.setnmin(single());
    } else if (is("nmax")) {
      layer.setnmax(single());
    } else if (is("VbeMin")) {
      layer.setVbeMin(single());
      limit(udnVbe, false, static_cast<double>(single()) * 100.0);
    } else if (is("VbeMax")) {
      layer.setVbeMax(single());
      limit(udnVbe, true, static_cast<double>(single()) * 100.0);
    } else if (is("SsMin")) {
      layer.setSsMin(single());
      limit(udnSs, false, single());
    } else if (is("SsMax")) {
      layer.setSsMax(single());
      limit(udnSs, true, single());
    } else if (is("SPomin")) {
      layer.setSPoMin(single());
      limit(udnSPo, false, single());
    } else if (is("SPomax")) {
      layer.setSPoMax(single());
      limit(udnSPo, true, single());
    } else if (is("aSPmin")) {
      layer.setASPMin(single());
      limit(udnASP, false, single());
    } else if (is("aSPmax")) {
      layer.setASPMax(single());
      limit(udnASP, true, single());
    } else if (is("ksMin")) {
      layer.setksMin(single());
      limit(udnKs, false, single());
    } else if (is("ksMax")) {
      layer.setksMax(single());
      limit(udnKs, true, single());
    } else if (is("Cms")) {
      layer.setCms(single());
    } else if (is("OptKf")) {
      layer.setOptKf(static_cast<Cryomod::OptThermalKEnum>(ssr::MaterialLong(v, strFieldName, material)));
      if (layer.OptKf() == Cryomod::oknConstante)
        layer.setKf(ssr::MaterialSingle(rsLayers.Value(0, QStringLiteral("Kf")), QStringLiteral("Kf"), material));
    } else if (is("OptKu")) {
      layer.setOptKu(static_cast<Cryomod::OptThermalKEnum>(ssr::MaterialLong(v, strFieldName, material)));
      if (layer.OptKu() == Cryomod::oknConstante)
        layer.setKu(ssr::MaterialSingle(rsLayers.Value(0, QStringLiteral("Ku")), QStringLiteral("Ku"), material));
    } else if (is("Kf")) {
      if (layer.OptKf() == Cryomod::oknConstante) layer.setKf(single());
    } else if (is("Ku")) {
      if (layer.OptKu() == Cryomod::oknConstante) layer.setKu(single());
    } else if (is("KappaKu")) {
      layer.setKappaKu(single(&kOne));
    } else if (is("KappaKf")) {
      layer.setKappaKf(single(&kOne));
    } else if (is("Chi")) {
      layer.setChi(single(&kChi));
    } else if (is("Eta")) {
      layer.setEta(single(&kEta));
    } else if (is("SrCritique")) {
      layer.setSrCritical(single());
    } else if (is("Tf")) {
      layer.setTf(single());
    } else if (is("Gel2005")) {
      layer.setMaterialCode(static_cast<Cryomod::SSRMaterialCodeEnum>(ssr::MaterialLong(v, strFieldName, material)));
    }
  }
  if (focused_) Recalculate(Origin::User);
}

// ---- Rows --------------------------------------------------------------------------------------

void ctlSSRui::ShowLayerRow(int index, bool enabled) {
  if (index < 1 || index > kRows) return;
  const auto i = static_cast<std::size_t>(index);
  for (NumBox* box : std::initializer_list<NumBox*>{udnMVsec[i], udnFrEau[i], udnSPo[i], udnASP[i], udnKs[i], nmbKf[i],
                                                    nmbKu[i], nmbSr[i], nmbLf[i], udnMVsolides[i], udnVbe[i], udnn[i],
                                                    udnSs[i], udnWu[i], udnQu[i]})
    box->setEnabled(enabled);
  if (!enabled) {
    for (NumBox* box : {nmbKf[i], nmbKu[i], nmbSr[i]}) box->setBackColor(controls::kSysButtonFace);
    udnMVsec[i]->setBackColor(kWhite);
  }
}

void ctlSSRui::EnableLayerRows(bool enabled) {
  if (enabled == rowsEnabled_) return;
  rowsEnabled_ = enabled;
  for (int r = 1; r <= kRows; ++r) {
    if (keys_.Key(r)) ShowLayerRow(r, enabled);
  }
}

void ctlSSRui::ShowLayerValues() {
  if (!ssr_) return;
  FlagScope scope(updating_);
  for (std::int16_t k = 1; k <= ssr_->NbLayers(); ++k) {
    const std::optional<int> rowOfKey = keys_.Row(k);
    if (!rowOfKey) continue;
    const auto r = static_cast<std::size_t>(*rowOfKey);
    const Cryomod::SSRLayer& l = ssr_->Layer(k);
    // Limits first: a value is shown within the range of its own layer, not the range
    // the box had for the previous one.
    SetLimits(udnASP[r], l.ASPMin(), l.ASPMax());
    ShowValue(udnASP[r], l.aSP());
    ShowValue(udnFrEau[r], static_cast<double>(l.FrEau()) * 100.0);
    ShowValue(nmbKf[r], l.Kf());
    nmbKf[r]->setBackColor(l.KfValid() ? controls::kSysButtonFace : kOrange);
    const bool solidsMethod = l.OptKu() > 2 || l.OptKf() > 2;
    SetLimits(udnKs[r], solidsMethod ? 1.0 : 0.01, l.ksMax());
    ShowValue(udnKs[r], l.ks());
    ShowValue(nmbKu[r], l.Ku());
    nmbKu[r]->setBackColor(l.KuValid() ? controls::kSysButtonFace : kOrange);
    ShowValue(nmbLf[r], l.Lf());
    ShowValue(udnMVsec[r], l.MVsec());
    SetLimits(udnMVsolides[r], l.MVsolidesMin(), l.MVsolidesMax());
    ShowValue(udnMVsolides[r], l.MVsolides());
    ShowValue(udnn[r], static_cast<double>(l.n()) * 100.0);
    udnKs[r]->setEnabled(solidsMethod);
    udnSs[r]->setEnabled(solidsMethod);
    ShowValue(udnQu[r], static_cast<double>(l.Qu()) * 100.0);
    SetLimits(udnSPo[r], l.SPoMin(), l.SPoMax());
    ShowValue(udnSPo[r], l.SPo());
    udnASP[r]->setEnabled(l.SPo() != 0.0f);
    ShowValue(nmbSr[r], static_cast<double>(l.Sr()) * 100.0);
    SetLimits(udnSs[r], l.SsMin(), l.SsMax());
    ShowValue(udnSs[r], l.Ss());
    SetLimits(udnVbe[r], static_cast<double>(l.VbeMin()) * 100.0, static_cast<double>(l.VbeMax()) * 100.0);
    ShowValue(udnVbe[r], static_cast<double>(l.Vbe()) * 100.0);
    ShowValue(udnWu[r], static_cast<double>(l.Wu()) * 100.0);

    // Validity colours, an invalid state winning.
    const bool srValid = l.SrValid();
    const bool drValid = l.Dr() >= 0.0f && l.Dr() <= 1.0f;
    if (srValid) {
      nmbSr[r]->setBackColor(controls::kSysButtonFace);
      udnn[r]->setBackColor(controls::kSysButtonFace);
      for (NumBox* b : {udnMVsec[r], udnFrEau[r], udnVbe[r], udnMVsolides[r]}) b->setBackColor(kWhite);
    }
    if (drValid) {
      udnn[r]->setBackColor(controls::kSysButtonFace);
      for (NumBox* b : {udnMVsec[r], udnVbe[r], udnMVsolides[r]}) b->setBackColor(kWhite);
    }
    if (!srValid) {
      for (NumBox* b : std::initializer_list<NumBox*>{nmbSr[r], udnMVsec[r], udnFrEau[r], udnVbe[r], udnMVsolides[r],
                                                      udnn[r]})
        b->setBackColor(kOrange);
    }
    if (!drValid) {
      for (NumBox* b : {udnMVsec[r], udnVbe[r], udnMVsolides[r], udnn[r]}) b->setBackColor(kOrange);
    }
  }
}

// ---- Row edits -----------------------------------------------------------------------------------

void ctlSSRui::OnMVsecChange(int row) {
  const std::optional<std::int16_t> key = KeyOfRow(row);
  if (!key) return;
  ssr_->Layer(*key).setMVsec(base::CSng(Num(udnMVsec[static_cast<std::size_t>(row)])));
  MarkDirtyAndCalculate();
  Q_EMIT MVsecChange(static_cast<std::int16_t>(row));
}

void ctlSSRui::OnFrEauChange(int row) {
  const std::optional<std::int16_t> key = KeyOfRow(row);
  if (!key) return;
  ssr_->Layer(*key).setFrEau(base::CSng(Num(udnFrEau[static_cast<std::size_t>(row)]) / 100.0));
  MarkDirtyAndCalculate();
  Q_EMIT FrEauChange(static_cast<std::int16_t>(row));
}

void ctlSSRui::OnSPoChange(int row) {
  if (const auto key = KeyOfRow(row)) {
    ssr_->Layer(*key).setSPo(base::CSng(Num(udnSPo[static_cast<std::size_t>(row)])));
    MarkDirtyAndCalculate();
  }
}

void ctlSSRui::OnASPChange(int row) {
  if (const auto key = KeyOfRow(row)) {
    ssr_->Layer(*key).setaSP(base::CSng(Num(udnASP[static_cast<std::size_t>(row)])));
    MarkDirtyAndCalculate();
  }
}

void ctlSSRui::OnVbeChange(int row) {
  if (const auto key = KeyOfRow(row)) {
    ssr_->Layer(*key).setVbe(base::CSng(Num(udnVbe[static_cast<std::size_t>(row)]) / 100.0));
    MarkDirtyAndCalculate();
  }
}

void ctlSSRui::OnMVsolidesChange(int row) {
  if (const auto key = KeyOfRow(row)) {
    ssr_->Layer(*key).setMVsolides(base::CSng(Num(udnMVsolides[static_cast<std::size_t>(row)])));
    MarkDirtyAndCalculate();
  }
}

void ctlSSRui::OnSsChange(int row) {
  if (const auto key = KeyOfRow(row)) {
    ssr_->Layer(*key).setSs(base::CSng(Num(udnSs[static_cast<std::size_t>(row)])));
    MarkDirtyAndCalculate();
  }
}

void ctlSSRui::OnKsChange(int row) {
  if (const auto key = KeyOfRow(row)) {
    ssr_->Layer(*key).setks(base::CSng(Num(udnKs[static_cast<std::size_t>(row)])));
    MarkDirtyAndCalculate();
  }
}

// ---- Metadata editors ----------------------------------------------------------------------------

namespace {

QString Lines(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* l : lines) out << QString::fromUtf8(l);
  return out.join(QStringLiteral("\r\n"));
}

QString ConductivityText(bool frozen) {
  const char* first = frozen ? "OptKf = choix de l'équation pour kf: " : "OptKu = choix de l'équation pour ku: ";
  const char* eighth = frozen ? "     6 => Kf = ks" : "     6 => Ku = ks";
  const char* ninth = frozen ? "KappaKf: pour kr (équation 3 ou 4)" : "KappaKu: pour kr (équation 3 ou 4)";
  return Lines({first, "     0 => Constante inscrite ", "     1 => Kersten (1949, sols fins) ",
                "     2 => Kersten (1949, sols grossiers) ", "     3 => Côté et Konrad (2005a, matériaux de fondation) ",
                "     4 => Côté et Konrad (2005b, modèle généralisé) ",
                "     5 => Moyenne géométrique (proportions solides/eau/air/bitume)", eighth, ninth,
                "Chi, Eta: pour ksec (équation 4)"});
}

QString SegregationText() {
  return Lines({"SP = SPo·e^(-a·s)", "   SPo = gélivité sans surcharge (voir guide sur le choix de cette valeur)",
                "   e = nombre népérien (2.71828)",
                "   a = aSP= sensibilité au confinement (voir guide sur le choix de cette valeur)",
                "   s = pression de confinement", "   SPoMin, SPoMax, aMin, aMax = Plages de contrôle",
                "   SrCritique = seuil d'apparition soulèvements interstitiels",
                "   Tf = Température de changement de phase eau/glace"});
}

struct MetaEditor {
  const char* levelKey;
  const char* levelDefault;
  const char* fields;
  const char* shortTitle;
  const char* longTitle;
  QString message;
};

}  // namespace

void ctlSSRui::OnRowBoxDblClick(NumBox* box, int row) {
  const auto r = static_cast<std::size_t>(row);
  std::optional<MetaEditor> e;
  if (box == nmbKu[r]) {
    e = MetaEditor{"N_Ku_Kf", "1", "OptKu,KappaKu,Chi,Eta,Ku", "ku", "Conductivité thermique (non-gelé)",
                   ConductivityText(false)};
  } else if (box == nmbKf[r]) {
    e = MetaEditor{"N_Ku_Kf", "1", "OptKf,KappaKf,Chi,Eta,Kf", "kf", "Conductivité thermique (gelé)",
                   ConductivityText(true)};
  } else if (box == nmbLf[r]) {
    e = MetaEditor{"N_Lf", "1", "Lfmin", "Lf", "Chaleur latente",
                   QStringLiteral("Valeur minimale (en l'absence de capacité calorifique seulement)")};
  } else if (box == udnKs[r]) {
    e = MetaEditor{"N_Ks", "1", "ksmin,ksmax", "ks", "Conductivité thermique des particules solides (sans le bitume)",
                   QStringLiteral("Plage de contrôle")};
  } else if (box == udnMVsec[r]) {
    e = MetaEditor{"N_MVsec", "1", "nmin,nmax", "MVsec", "Masse volumique sèche",
                   QStringLiteral("Plage de contrôle (via la porosité)")};
  } else if (box == udnMVsolides[r]) {
    e = MetaEditor{"N_MVsec", "1", "MVsolidesMin,MVsolidesMax", "MVsolides", "Masse volumique des particules solides",
                   QStringLiteral("Plage de contrôle")};
  } else if (box == udnn[r]) {
    e = MetaEditor{"N_MVsec", "1", "nmin,nmax", "n", "Porosité (en décimal)", QStringLiteral("Plage de contrôle")};
  } else if (box == udnVbe[r]) {
    e = MetaEditor{"N_MVsec", "1", "VbeMin,VbeMax", "Vbe", "Volume de bitume effectif (en décimal)",
                   QStringLiteral("Plage de contrôle")};
  } else if (box == udnSs[r]) {
    e = MetaEditor{"N_Ss", "1", "SsMin,SsMax", "Ss", "Surface spécifique", QStringLiteral("Plage de contrôle")};
  } else if (box == udnSPo[r] || box == udnASP[r]) {
    e = MetaEditor{"N_SP", "2", "SPoMin,SPoMax,aSPMin,aSPMax,SrCritique,Tf", "SP", "Gélivité (Potentiel de ségrégation)",
                   SegregationText()};
  }
  if (!e) return;
  const QString level =
      ssr::ExpertiseLevel(QString::fromLatin1(e->levelKey), QString::fromLatin1(e->levelDefault), false);
  if (!ssr::LevelAtLeast(level, QStringLiteral("3"))) return;
  ModuleHost* host = Host();
  if (!host) return;
  ReportErrors(QStringLiteral("L'éditeur des paramètres des matériaux n'a pu être ouvert."), [&] {
    host->EditMetaData(QString::fromLatin1(e->fields), QString::fromLatin1(e->shortTitle),
                       QString::fromUtf8(e->longTitle), e->message);
  });
}
