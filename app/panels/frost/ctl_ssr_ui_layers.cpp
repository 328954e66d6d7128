// The layer table of the frost simulation panel: rows ↔ simulation layers, layers made
// from the materials table, the row boxes and what they show, the metadata editors.

#include <QFrame>

#include "base/error.h"
#include "base/rounding.h"
#include "base/text.h"
#include "controls/num_box.h"
#include "controls/ole_color.h"
#include "controls/panel_kit.h"
#include "controls/up_down_num_box.h"
#include "core/storage/database.h"
#include "core/widgets/handler_tools.h"
#include "core/model/typed_values.h"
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
  ssr_->LayerInsert(k, Cryomod::SSRLayerValues{.Material = m.Cle.toStdString(),
                                                .MaterialCode = static_cast<Cryomod::SSRMaterialCodeEnum>(m.Gel2005),
                                                .H = values.H,
                                                .MVsolides = m.MVsolidesInitial,
                                                .ks = m.ksInitial,
                                                .Cms = m.Cms,
                                                .MVsec = values.MVsec,
                                                .FrEau = m.FrEauInitial,
                                                .Ss = m.SsInitial,
                                                .OptKu = static_cast<Cryomod::OptThermalKEnum>(m.OptKu),
                                                .OptKf = static_cast<Cryomod::OptThermalKEnum>(m.OptKf),
                                                .KappaKu = m.KappaKu,
                                                .KappaKf = m.KappaKf,
                                                .Chi = m.Chi,
                                                .Eta = m.Eta,
                                                .Vbe = m.VbeInitial,
                                                .Ku = m.Ku,
                                                .Kf = m.Kf,
                                                .SPo = m.SPoInitial,
                                                .aSP = m.aSPInitial,
                                                .FS = m.FS,
                                                .SrCritical = m.SrCritique,
                                                .Tf = m.Tf,
                                                .Lfmin = m.Lfmin,
                                                .nmin = m.nmin,
                                                .nmax = m.nmax,
                                                .SPoMin = m.SPomin,
                                                .SPoMax = m.SPomax,
                                                .ASPMin = m.aSPmin,
                                                .ASPMax = m.aSPmax,
                                                .ksMin = m.ksMin,
                                                .ksMax = m.ksMax,
                                                .SsMin = m.SsMin,
                                                .SsMax = m.SsMax,
                                                .VbeMin = m.VbeMin,
                                                .VbeMax = m.VbeMax,
                                                .MVsolidesMin = m.MVsolidesMin,
                                                .MVsolidesMax = m.MVsolidesMax});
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
  const gel2005::LayerField* field = gel2005::FieldOfColumn(strFieldName);
  if (field) {
    const QString& material = strMaterial;
    const auto fromColumn = [&](const gel2005::LayerField& f, const QVariant& value, const QString& column) {
      if (f.whole) return static_cast<float>(ssr::MaterialLong(value, column, material));
      return ssr::MaterialSingle(value, column, material, f.materialDefault);
    };
    // The boxes whose limits the column sets, and the factor they show the value with.
    const auto limited = [this](gel2005::LayerLimit limit) -> std::pair<std::array<UpDownNumBox*, kRows + 1>*, double> {
      switch (limit) {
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
    const std::string key = strMaterial.toStdString();
    for (std::int16_t k = 1; k <= ssr_->NbLayers(); ++k) {
      Cryomod::SSRLayer& layer = ssr_->Layer(k);
      if (!base::EqualsNoCase(layer.Material(), key)) continue;
      // A conductivity comes from the material only while its method is "constant".
      if (field->method && field->method(layer) != Cryomod::oknConstante) continue;
      const float value = fromColumn(*field, v, strFieldName);
      field->set(layer, value);
      if (field->constantColumn) {
        // A method that becomes "constant" takes the material's conductivity at once.
        const QString column = QString::fromLatin1(field->constantColumn);
        const gel2005::LayerField* conductivity = gel2005::FieldOfColumn(column);
        if (conductivity && conductivity->method(layer) == Cryomod::oknConstante)
          conductivity->set(layer, fromColumn(*conductivity, rsLayers.Value(0, column), column));
      }
      const auto [boxes, factor] = limited(field->limit);
      const int row = keys_.Row(k).value_or(0);
      if (boxes && row >= 1) {
        FlagScope scope(updating_);
        UpDownNumBox* box = (*boxes)[static_cast<std::size_t>(row)];
        const double shown = static_cast<double>(value) * factor;
        if (field->upper) SetMax(box, shown);
        else SetMin(box, shown);
      }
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
    udnMVsec[i]->setBackColor(controls::kWhite);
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
