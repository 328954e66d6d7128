// The layer table of the frost simulation panel: rows ↔ simulation layers, layers made
// from the materials table, the row boxes and what they show, the metadata editors.

#include <QFrame>

#include <cmath>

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
#include "panels/frost/gel2005_section.h"
#include "panels/frost/ssr_layer_grid.h"
#include "panels/frost/material_record.h"
#include "panels/frost/ssr_panel_support.h"
#include "panels/frost/ssr_rules.h"

using namespace ssr::panel;

// ---- Host members ------------------------------------------------------------------------------

void ctlSSRui::LayerAdd(std::int16_t index, const core::RowSet& rsLayers, const LayerValues& values) {
  if (!ssr_) return;
  if (index < 1 || index > kRows) base::RaisePlatform(base::errSubscript, "Rouliere2.ctlSSRui");
  InsertLayerFromMaterial(index, rsLayers, values);
  if (focused_) Recalculate(Origin::User);
}

std::vector<MaterialColumn> ctlSSRui::MaterialColumns(const core::RowSet& rsLayers) {
  using Empty = MaterialColumn::IfEmpty;
  const auto orDefault = [](const char* name, double value) { return MaterialColumn{name, Empty::Default, value}; };
  // The initial values are the user's from the layer's making on; an edit of the latent
  // heat floor reaches no layer in place.
  const auto made = [](MaterialColumn column) {
    column.kept = false;
    return column;
  };
  std::vector<MaterialColumn> columns{{"Gel2005"},
                                      {"OptKf"},
                                      {"OptKu"},
                                      made({"MVsolidesInitial"}),
                                      made(orDefault("ksInitial", 3)),
                                      {"Cms"},
                                      made({"FrEauInitial"}),
                                      made({"SsInitial"}),
                                      orDefault("KappaKu", 1),
                                      orDefault("KappaKf", 1),
                                      orDefault("Chi", 1.7),
                                      orDefault("Eta", 1.8),
                                      made({"VbeInitial"}),
                                      made({"SPoInitial"}),
                                      made({"aSPInitial"}),
                                      {"FS"},
                                      {"SrCritique"},
                                      {"Tf"},
                                      made({"Lfmin"}),
                                      {"nmin"},
                                      {"nmax"},
                                      {"SPomin"},
                                      {"SPomax"},
                                      {"aSPmin"},
                                      {"aSPmax"},
                                      {"ksMin"},
                                      {"ksMax"},
                                      {"SsMin"},
                                      {"SsMax"},
                                      {"VbeMin"},
                                      {"VbeMax"},
                                      {"MVsolidesMin"},
                                      {"MVsolidesMax"}};
  // A conductivity is read only where its model is 0, the value the user gives.
  const auto storedModel = [&rsLayers](const char* column) {
    const QVariant v = rsLayers.Value(0, QString::fromLatin1(column));
    bool ok = false;
    const double model = HasNoValue(v) ? -1.0 : v.toDouble(&ok);
    return ok && std::nearbyint(model) == 0.0;
  };
  if (storedModel("OptKf")) columns.push_back({"Kf", Empty::Refused, 0.0, true, "OptKf"});
  if (storedModel("OptKu")) columns.push_back({"Ku", Empty::Refused, 0.0, true, "OptKu"});
  return columns;
}

std::optional<double> ctlSSRui::MaterialCopy(std::int16_t row, const QString& column) const {
  if (!ssr_) return std::nullopt;
  const std::optional<std::int16_t> key = keys_.Key(row);
  const gel2005::LayerField* field = gel2005::FieldOfColumn(column);
  if (!key || field == nullptr) return std::nullopt;
  const Cryomod::SSRLayer& layer = ssr_->Layer(*key);
  // A conductivity is a copy only while its model takes the stored value.
  if (field->method && field->method(layer) != Cryomod::oknConstante) return std::nullopt;
  return static_cast<double>(field->get(layer));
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
  if (rowsEnabled_) layers_->ShowRow(index, true);
  layers_->SetMaterialLimits(index, m);
}

void ctlSSRui::RemoveLayerAtRow(std::int16_t index) {
  if (!ssr_) return;
  const std::optional<std::int16_t> key = keys_.Key(index);
  if (!key) return;
  ssr_->LayerDelete(*key);
  keys_.Remove(index);
  layers_->ShowRow(index, false);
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
      const int row = keys_.Row(k).value_or(0);
      if (field->limit != gel2005::LayerLimit::None && row >= 1) {
        FlagScope scope(updating_);
        layers_->SetLimit(field->limit, row, static_cast<double>(value), field->upper);
      }
      // A limit that leaves the layer's value out brings it to the limit, as its box does:
      // the simulation computes with what the box shows, and the project file holds the
      // value within its material's limits.
      if (const gel2005::LayerField* shown = gel2005::ShownField(field->limit)) {
        const auto [low, high] = gel2005::ShownLimits(layer, field->limit);
        const float held = shown->get(layer);
        const float kept = held < low ? low : held > high ? high : held;
        if (low <= high && kept != held) shown->set(layer, kept);
      }
    }
  }
  if (focused_) Recalculate(Origin::User);
}

// ---- Rows --------------------------------------------------------------------------------------

void ctlSSRui::EnableLayerRows(bool enabled) {
  if (enabled == rowsEnabled_) return;
  rowsEnabled_ = enabled;
  for (int r = 1; r <= kRows; ++r) {
    if (keys_.Key(r)) layers_->ShowRow(r, enabled);
  }
}

void ctlSSRui::ShowLayerValues() {
  if (!ssr_) return;
  FlagScope scope(updating_);
  for (std::int16_t k = 1; k <= ssr_->NbLayers(); ++k) {
    const std::optional<int> rowOfKey = keys_.Row(k);
    if (!rowOfKey) continue;
    layers_->ShowLayer(*rowOfKey, ssr_->Layer(k));
  }
}

// ---- Row edits -----------------------------------------------------------------------------------

void ctlSSRui::OnRowEdited(SSRLayerGrid::Column column, int row, double value) {
  using Column = SSRLayerGrid::Column;
  const std::optional<std::int16_t> key = KeyOfRow(row);
  if (!key) return;
  Cryomod::SSRLayer& layer = ssr_->Layer(*key);
  // The grid shows a fraction in %.
  switch (column) {
    case Column::MVsec: layer.setMVsec(base::CSng(value)); break;
    case Column::FrEau: layer.setFrEau(base::CSng(value / 100.0)); break;
    case Column::SPo: layer.setSPo(base::CSng(value)); break;
    case Column::ASP: layer.setaSP(base::CSng(value)); break;
    case Column::Vbe: layer.setVbe(base::CSng(value / 100.0)); break;
    case Column::MVsolides: layer.setMVsolides(base::CSng(value)); break;
    case Column::Ss: layer.setSs(base::CSng(value)); break;
    case Column::Ks: layer.setks(base::CSng(value)); break;
    default: return;
  }
  MarkDirtyAndCalculate();
  if (column == Column::MVsec) Q_EMIT MVsecChange(static_cast<std::int16_t>(row));
  if (column == Column::FrEau) Q_EMIT FrEauChange(static_cast<std::int16_t>(row));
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

void ctlSSRui::OnRowBoxDblClick(SSRLayerGrid::Column column, int) {
  using Column = SSRLayerGrid::Column;
  std::optional<MetaEditor> e;
  switch (column) {
    case Column::Ku:
      e = MetaEditor{"N_Ku_Kf", "1", "OptKu,KappaKu,Chi,Eta,Ku", "ku", "Conductivité thermique (non-gelé)",
                     ConductivityText(false)};
      break;
    case Column::Kf:
      e = MetaEditor{"N_Ku_Kf", "1", "OptKf,KappaKf,Chi,Eta,Kf", "kf", "Conductivité thermique (gelé)",
                     ConductivityText(true)};
      break;
    case Column::Lf:
      e = MetaEditor{"N_Lf", "1", "Lfmin", "Lf", "Chaleur latente",
                     QStringLiteral("Valeur minimale (en l'absence de capacité calorifique seulement)")};
      break;
    case Column::Ks:
      e = MetaEditor{"N_Ks", "1", "ksmin,ksmax", "ks", "Conductivité thermique des particules solides (sans le bitume)",
                     QStringLiteral("Plage de contrôle")};
      break;
    case Column::MVsec:
      e = MetaEditor{"N_MVsec", "1", "nmin,nmax", "MVsec", "Masse volumique sèche",
                     QStringLiteral("Plage de contrôle (via la porosité)")};
      break;
    case Column::MVsolides:
      e = MetaEditor{"N_MVsec", "1", "MVsolidesMin,MVsolidesMax", "MVsolides", "Masse volumique des particules solides",
                     QStringLiteral("Plage de contrôle")};
      break;
    case Column::n:
      e = MetaEditor{"N_MVsec", "1", "nmin,nmax", "n", "Porosité (en décimal)", QStringLiteral("Plage de contrôle")};
      break;
    case Column::Vbe:
      e = MetaEditor{"N_MVsec", "1", "VbeMin,VbeMax", "Vbe", "Volume de bitume effectif (en décimal)",
                     QStringLiteral("Plage de contrôle")};
      break;
    case Column::Ss:
      e = MetaEditor{"N_Ss", "1", "SsMin,SsMax", "Ss", "Surface spécifique", QStringLiteral("Plage de contrôle")};
      break;
    case Column::SPo:
    case Column::ASP:
      e = MetaEditor{"N_SP", "2", "SPoMin,SPoMax,aSPMin,aSPMax,SrCritique,Tf", "SP", "Gélivité (Potentiel de ségrégation)",
                     SegregationText()};
      break;
    default:
      break;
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
