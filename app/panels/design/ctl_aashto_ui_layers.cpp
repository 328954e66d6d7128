// The AASHTO panel's layer rows: filling a row from a material record, emptying it, the
// material table editor's changes, and opening that editor from a result box.

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/error.h"
#include "base/rounding.h"
#include "base/single.h"
#include "controls/display_format.h"
#include "controls/panel_kit.h"
#include "controls/tagged_number.h"
#include "core/model/error_numbers.h"
#include "core/storage/settings.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/widgets/handler_tools.h"
#include "flexura/mod_mee.h"
#include "panels/design/aashto_rules.h"
#include "panels/design/aashto_section.h"
#include "panels/design/aashto_texts.h"
#include "panels/design/ctl_aashto_ui.h"

namespace {

constexpr const char* kSource = "ctlAASHTOui";

// Defaults of the material columns that may be Null: no limit on the layer coefficient
// nor on the modulus (aashto::kNoCoefficientLimit, aashto::kNoModulusLimit), a modulus
// floor of 1 MPa, no summer factor, no model coefficient.
using aashto::kNoCoefficientLimit;
using aashto::kNoModulusLimit;

// One material record (the first row of `rs`) as the layer reads it.
class MaterialRecord {
 public:
  MaterialRecord(const core::RowSet& rs, QString material) : rs_(rs), material_(std::move(material)) {}

  QVariant Raw(const QString& column) const { return rs_.Value(0, column); }

  /// The column as a number: `nullDefault` for a Null, which is refused without one.
  double Number(const QString& column, std::optional<double> nullDefault = std::nullopt) const {
    const QVariant v = Raw(column);
    if (HasNoValue(v)) {
      if (nullDefault) return *nullDefault;
      throw base::Error(core::kErrInvalidUseOfNull, kSource,
                        QStringLiteral("La colonne « %1 » du matériau « %2 » est vide.").arg(column, material_).toStdString());
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
      throw base::Error(base::errTypeMismatch, kSource,
                        QStringLiteral("La colonne « %1 » du matériau « %2 » ne contient pas un nombre.")
                            .arg(column, material_)
                            .toStdString());
    return d;
  }
  float Single(const char* column, std::optional<double> nullDefault = std::nullopt) const {
    return base::CSng(Number(QString::fromLatin1(column), nullDefault));
  }
  /// A limit of the FMR spinner; a Null gives `nullDefault`.
  double Limit(const char* column, double nullDefault) const { return Number(QString::fromLatin1(column), nullDefault); }

 private:
  const core::RowSet& rs_;
  QString material_;
};

}  // namespace

void ctlAASHTOui::SetFMRRange(int row, const QVariant& low, const QVariant& high) {
  UpDownNumBox* box = udnFMR[row];
  const double lo = controls::NumberOf(low).value_or(aashto::Rule("FMR").min);
  const double hi = controls::NumberOf(high).value_or(aashto::Rule("FMR").max);
  // A lower limit above the box's upper one would swap the box's limits: a range that
  // moves up takes its upper limit first.
  if (lo > controls::NumberOf(box->Max()).value_or(0.0)) {
    box->setMax(hi);
    box->setMin(lo);
  } else {
    box->setMin(lo);
    box->setMax(hi);
  }
}

void ctlAASHTOui::EmptyRow(int row) {
  if (rows_.IsEmpty(row)) return;
  if (const std::optional<std::int16_t> key = rows_.Key(row)) aashto_->LayerDelete(*key);
  rows_.Remove(row);
  EnableRow(row, false);
}

std::optional<QString> ctlAASHTOui::MaterialRefusal(const core::RowSet& rsLayers) {
  // Only what LayerAdd would take: a material the method leaves out, or whose columns it
  // cannot read, is told there.
  const auto number = [&rsLayers](const char* column) -> std::optional<double> {
    const QVariant v = rsLayers.Value(0, QString::fromLatin1(column));
    if (HasNoValue(v)) return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
  };
  const std::optional<double> code = number("AASHTO1993");
  const std::optional<double> model = number("Modele");
  if (!code || std::nearbyint(*code) == 0) return std::nullopt;
  if (model != static_cast<double>(Flexura::mrmBB)) return std::nullopt;
  // A Null coefficient is 0, as the layer takes it.
  const float k1 = base::CSng(number("K1").value_or(0.0));
  const float k2 = base::CSng(number("K2").value_or(0.0));
  const float k3 = base::CSng(number("K3").value_or(0.0));
  if (Flexura::AsphaltModulusWithinRange(k1, k2, k3)) return std::nullopt;
  const QLocale locale;
  const auto shown = [&locale](float v) { return locale.toString(static_cast<double>(v), 'g', 7); };
  return QStringLiteral("ses coefficients K1 = %1, K2 = %2 et K3 = %3 donnent un module 10^(K1-K2·T^K3) que la "
                        "méthode AASHTO ne peut calculer pour une température de %4 à %5 °C (il doit rester un "
                        "nombre d'au plus 10^%6 MPa)")
      .arg(shown(k1), shown(k2), shown(k3), locale.toString(Flexura::kAsphaltTemperatureMin),
           locale.toString(Flexura::kAsphaltTemperatureMax), locale.toString(Flexura::kAsphaltModulusExponentMax));
}

std::vector<MaterialColumn> ctlAASHTOui::MaterialColumns(const core::RowSet& rsLayers) {
  using Empty = MaterialColumn::IfEmpty;
  // The code decides whether and how the layer is made; an edit of it reaches no layer in
  // place, nor does one of the initial factor, the user's from then on.
  std::vector<MaterialColumn> columns{{.name = "AASHTO1993", .kept = false}};
  // A code the editor refuses, or 0, leaves the other columns unread.
  const QVariant code = rsLayers.Value(0, QStringLiteral("AASHTO1993"));
  bool ok = false;
  const double c = HasNoValue(code) ? 0.0 : code.toDouble(&ok);
  if (!ok || !std::isfinite(c) || std::nearbyint(c) == 0.0) return columns;
  // As LayerAdd reads them: a Null takes the default of the column, where it has one.
  const auto orDefault = [](const char* name, double value) { return MaterialColumn{name, Empty::Default, value}; };
  columns.insert(columns.end(),
                 {{"Modele"},
                  {.name = "FMRInitial", .kept = false},
                  orDefault("FMRMin", aashto::Rule("FMR").min),
                  orDefault("FMRMax", aashto::Rule("FMR").max),
                  orDefault("aMax", static_cast<double>(kNoCoefficientLimit)),
                  orDefault("aMin", 0),
                  {"Cvalue"},
                  orDefault("FAS", 1),
                  {"K0"},
                  orDefault("K1", 0),
                  orDefault("K2", 0),
                  orDefault("K3", 0),
                  orDefault("K4", 0),
                  orDefault("Ka", 0),
                  orDefault("Kb", 0),
                  {"m"},
                  orDefault("MRMax", kNoModulusLimit),
                  orDefault("MRMin", Flexura::kModulusFloorWithoutMin),
                  {"PrEffective"}});
  return columns;
}

std::optional<double> ctlAASHTOui::MaterialCopy(std::int16_t row, const QString& column) const {
  if (!aashto_ || row < 1 || row > kRows) return std::nullopt;
  const std::optional<std::int16_t> key = rows_.Key(row);
  if (!key) return std::nullopt;
  // The factor's limits are its box's.
  if (column.compare(QLatin1String("FMRMin"), Qt::CaseInsensitive) == 0) return controls::NumberOf(udnFMR[row]->Min());
  if (column.compare(QLatin1String("FMRMax"), Qt::CaseInsensitive) == 0) return controls::NumberOf(udnFMR[row]->Max());
  return aashto::LayerCopyOfColumn(aashto_->Layer(*key), column);
}

namespace {

// The layer of a material record under `key` of `design`, as LayerAdd makes it: the
// record's columns (a Null taking the column's default), the factor `fmr`, the host's
// values. A value the object refuses raises its error, and no layer is inserted.
void InsertMaterialLayer(Flexura::AASHTO& design, std::int16_t key, const MaterialRecord& rec, const QString& material,
                         float fmr, const LayerValues& values) {
  const std::int32_t code = base::CLng(rec.Number(QStringLiteral("AASHTO1993")));
  design.LayerInsert(key, material.toStdString(), rec.Single("aMax", kNoCoefficientLimit), rec.Single("aMin", 0),
                     rec.Single("Cvalue"), fmr, values.H, rec.Single("FAS", 1), rec.Single("K0"), rec.Single("K1", 0),
                     rec.Single("K2", 0), rec.Single("K3", 0), rec.Single("K4", 0), rec.Single("Ka", 0),
                     rec.Single("Kb", 0), rec.Single("m"),
                     static_cast<Flexura::MRModeleEnum>(base::CLng(rec.Number(QStringLiteral("Modele")))),
                     rec.Number(QStringLiteral("MRMax"), kNoModulusLimit), rec.Number(QStringLiteral("MRMin"), Flexura::kModulusFloorWithoutMin),
                     values.Poisson, values.MVsec, values.FrEau, rec.Single("PrEffective"), 0.0f,
                     static_cast<Flexura::FlexuraMaterialCodeEnum>(code));
}

}  // namespace

void ctlAASHTOui::LayerAdd(std::int16_t index, const core::RowSet& rsLayers, const LayerValues& values) {
  if (!aashto_) return;
  if (index < 1 || index > kRows) base::RaisePlatform(base::errSubscript, kSource);
  QString material;
  try {
    FlagScope guard(updating_);
    EmptyRow(index);
    const QVariant cle = rsLayers.Value(0, QStringLiteral("Cle"));
    material = HasNoValue(cle) ? QString() : cle.toString();
    const MaterialRecord rec(rsLayers, material);
    const std::int32_t code = base::CLng(rec.Number(QStringLiteral("AASHTO1993")));
    if (code == 0) {
      rows_.SetNull(index);
    } else {
      if (HasNoValue(cle)) rec.Number(QStringLiteral("Cle"));  // refused: a layer needs its material
      // An asphalt whose modulus the design could not compute never becomes a layer.
      if (const std::optional<QString> why = MaterialRefusal(rsLayers))
        base::RaiseComponent(core::kErrInvalidLayerParameter, kSource,
                          (QStringLiteral("Le matériau « %1 » est refusé : ").arg(material) + *why + QLatin1Char('.'))
                              .toStdString());
      const float fmrInitial = rec.Single("FMRInitial");
      const double fmrMin = rec.Limit("FMRMin", aashto::Rule("FMR").min);
      const double fmrMax = rec.Limit("FMRMax", aashto::Rule("FMR").max);
      // Limits the spinner cannot hold refuse the material before the object takes it.
      controls::ToNumericType(fmrMin, udnFMR[index]->NumericDataType());
      controls::ToNumericType(fmrMax, udnFMR[index]->NumericDataType());
      InsertMaterialLayer(*aashto_, rows_.KeyFor(index), rec, material, fmrInitial, values);
      // Only a layer the object took has a key.
      rows_.Assign(index);
      if (resultsEnabled_) EnableRow(index, true);
      SetFMRRange(index, fmrMin, fmrMax);
      controls::ShowValue(udnFMR[index], static_cast<double>(fmrInitial), controls::ShowAs::Stored);
    }
  } catch (const std::exception& e) {
    // The row stays empty and the other rows keep their keys; the editor goes on with the
    // other layers of the structure.
    // The layer as the table shows it: row 8 is the subgrade's.
    const QString layer = Capitalized(RowLayer(index));
    const QString which = material.isEmpty() ? layer : QStringLiteral("%1 (matériau « %2 »)").arg(layer, material);
    ShowMessage(which + QStringLiteral(" ne peut être prise en compte par la méthode AASHTO.\n\n") +
                    ErrorDescriptionText(e),
                MsgButtons::Ok, MsgIcon::Warning, QStringLiteral("AASHTO"));
  }
  UpdateSoilNoteVisibility();
  CalculateWhenFocused();
}

std::optional<QString> ctlAASHTOui::MaterialTrial(const core::RowSet& rsLayers,
                                                  const std::vector<std::pair<std::int16_t, LayerValues>>& layers) {
  if (!aashto_ || layers.empty()) return std::nullopt;
  const QVariant cle = rsLayers.Value(0, QStringLiteral("Cle"));
  const QString material = HasNoValue(cle) ? QString() : cle.toString();
  std::unique_ptr<Flexura::AASHTO> design = aashto_->Copy();
  RowKeyMap rows = rows_;
  try {
    const MaterialRecord rec(rsLayers, material);
    const std::int32_t code = base::CLng(rec.Number(QStringLiteral("AASHTO1993")));
    for (const auto& [row, values] : layers) {
      if (row < 1 || row > kRows) continue;
      // The factor is the layer's own, within the material's limits.
      std::optional<float> held;
      if (const std::optional<std::int16_t> key = rows.Key(row)) {
        held = design->Layer(*key).FMR();
        design->LayerDelete(*key);
      }
      rows.Remove(row);
      if (code == 0) {
        rows.SetNull(row);
        continue;
      }
      const float low = base::CSng(rec.Limit("FMRMin", aashto::Rule("FMR").min));
      const float high = base::CSng(rec.Limit("FMRMax", aashto::Rule("FMR").max));
      float fmr = held.value_or(rec.Single("FMRInitial"));
      fmr = fmr < low ? low : fmr > high ? high : fmr;
      InsertMaterialLayer(*design, rows.KeyFor(row), rec, material, fmr, values);
      rows.Assign(row);
    }
    // The project's own objectives: a design that lacks them computes nothing yet, and
    // tells nothing of the edit.
    if (design->Calculate() == Flexura::acrError && design->Fault()) {
      const base::CalcFault& fault = *design->Fault();
      const std::optional<int> row = rows.Row(fault.layer);
      // Only what this edit would break stops it: a value of the material's layers (the
      // allowable traffic on a layer reads the modulus of the one below), not a fault the
      // design already has, nor one of another material it would merely bring to light.
      const auto edited = [&layers](std::optional<int> r) {
        return r && std::any_of(layers.begin(), layers.end(), [&](const auto& l) { return l.first == *r; });
      };
      const bool own = fault.layer == 0 || edited(row) ||
                       (fault.quantity == "W18" && edited(rows.Row(static_cast<std::int16_t>(fault.layer + 1))));
      std::unique_ptr<Flexura::AASHTO> before = aashto_->Copy();
      const bool had = before->Calculate() == Flexura::acrError && before->Fault() &&
                       before->Fault()->quantity == fault.quantity && rows_.Row(before->Fault()->layer) == row;
      if (own && !had)
        return aashto::FaultText(*design, fault, row ? OfRowLayer(static_cast<std::int16_t>(*row)) : QString(), true);
    }
  } catch (const std::exception& e) {
    return QStringLiteral("le calcul AASHTO ne pourrait prendre %1 de ce matériau : %2")
        .arg(layers.size() > 1 ? QStringLiteral("les couches") : QStringLiteral("la couche"), ErrorDescriptionText(e));
  }
  return std::nullopt;
}

void ctlAASHTOui::LayerMadeAgain(std::int16_t index, const core::RowSet& rsLayers, const LayerValues& values) {
  // The factor is the user's, typed into the row's box: the project file keeps it for the
  // layer, which the method's new code makes again.
  std::optional<float> held;
  if (aashto_ && index >= 1 && index <= kRows)
    if (const std::optional<std::int16_t> key = rows_.Key(index)) held = aashto_->Layer(*key).FMR();
  LayerAdd(index, rsLayers, values);
  if (!held || !aashto_) return;
  const std::optional<std::int16_t> key = rows_.Key(index);
  if (!key) return;
  UpDownNumBox* box = udnFMR[index];
  const float low = base::CSng(controls::NumberOf(box->Min()).value_or(0.0));
  const float high = base::CSng(controls::NumberOf(box->Max()).value_or(0.0));
  const float kept = *held < low ? low : *held > high ? high : *held;
  Flexura::AASHTOLayer& layer = aashto_->Layer(*key);
  if (!(kept > 0.0f) || kept == layer.FMR()) return;
  {
    FlagScope guard(updating_);
    layer.setFMR(kept);
    controls::ShowValue(box, static_cast<double>(kept), controls::ShowAs::Stored);
  }
  CalculateWhenFocused();
}

void ctlAASHTOui::LayerDelete(std::int16_t index) {
  if (!aashto_) return;
  if (index < 1 || index > kRows) base::RaisePlatform(base::errSubscript, kSource);
  {
    FlagScope guard(updating_);
    EmptyRow(index);
  }
  UpdateSoilNoteVisibility();
  CalculateWhenFocused();
}

void ctlAASHTOui::UpdateLayersFromDB(const QString& strMaterial, const QString& strFieldName,
                                     const core::RowSet& rsLayers) {
  if (!aashto_) return;
  {
    FlagScope guard(updating_);
    const MaterialRecord rec(rsLayers, strMaterial);
    const auto is = [&strFieldName](const char* name) {
      return strFieldName.compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0;
    };
    for (std::int16_t k = 1; k <= aashto_->NbLayers(); ++k) {
      Flexura::AASHTOLayer& l = aashto_->Layer(k);
      if (QString::fromStdString(l.Material()).compare(strMaterial, Qt::CaseInsensitive) != 0) continue;
      const int row = rows_.Row(k).value_or(0);
      if (is("Modele")) {
        l.setModele(static_cast<Flexura::MRModeleEnum>(base::CLng(rec.Number(strFieldName))));
      } else if (is("MRmin")) {
        l.setMRMin(rec.Number(strFieldName, Flexura::kModulusFloorWithoutMin));
      } else if (is("MRmax")) {
        l.setMRMax(rec.Number(strFieldName, kNoModulusLimit));
      } else if (is("FAS")) {
        l.setFAS(rec.Single("FAS", 1));
      } else if (is("FMRMin") || is("FMRMax")) {
        // The spinner's limits: the layer keeps the factor the user chose, unless the new
        // limits leave it out, when the box brings it to the limit. The design computes
        // with the factor the box shows (and the project file holds it within them).
        if (row) {
          UpDownNumBox* box = udnFMR[row];
          if (is("FMRMin")) box->setMin(rec.Limit("FMRMin", aashto::Rule("FMR").min));
          else box->setMax(rec.Limit("FMRMax", aashto::Rule("FMR").max));
          const float low = base::CSng(controls::NumberOf(box->Min()).value_or(0.0));
          const float high = base::CSng(controls::NumberOf(box->Max()).value_or(0.0));
          const float factor = l.FMR();
          const float kept = factor < low ? low : factor > high ? high : factor;
          if (kept != factor && kept > 0.0f) l.setFMR(kept);
        }
      } else if (is("K0")) {
        l.setK0(rec.Single("K0"));
      } else if (is("K1")) {
        l.setK1(rec.Single("K1", 0));
      } else if (is("K2")) {
        l.setK2(rec.Single("K2", 0));
      } else if (is("K3")) {
        l.setK3(rec.Single("K3", 0));
      } else if (is("K4")) {
        l.setK4(rec.Single("K4", 0));
      } else if (is("Cvalue")) {
        l.setCvalue(rec.Single("Cvalue"));
      } else if (is("aMin")) {
        l.setaMin(rec.Single("aMin", 0));
      } else if (is("aMax")) {
        l.setaMax(rec.Single("aMax", kNoCoefficientLimit));
      } else if (is("Ka")) {
        l.setKa(rec.Single("Ka", 0));
      } else if (is("Kb")) {
        l.setKb(rec.Single("Kb", 0));
      } else if (is("m")) {
        l.setm(rec.Single("m"));
      } else if (is("PrEffective")) {
        l.setPrEffect(rec.Single("PrEffective"));
      } else if (is("Poisson")) {
        l.setPoisson(rec.Single("Poisson"));
      }
    }
  }
  CalculateWhenFocused();
}

// ---- The material table editor behind a result box ----------------------------------------------

namespace {

struct MetaDataRequest {
  const char* settingsKey;
  const char* fields;
  const char* titre1;
  const char* titre2;
  QString message;
};

QString Lines(std::initializer_list<const char*> lines) {
  QStringList list;
  for (const char* l : lines) list << QString::fromUtf8(l);
  return list.join(QStringLiteral("\r\n"));
}

const MetaDataRequest* RequestOf(const char* settingsKey) {
  static const MetaDataRequest requests[] = {
      {"N_a", "Ka,Kb,amin,amax", "a", "Coefficient structural",
       Lines({"a = Ka · log( 145,04 · Mr ) - Kb ", "aMin et aMax = Plage de contrôle"})},
      {"N_m", "m", "m", "coefficient de drainage", QString()},
      {"N_MR", "Modele,Mrmin,Mrmax,K1,K2,K3,K4", "Mr", "Module réversible effectif",
       Lines({"Modele = choix de l'équation pour Mr: ",
              "     10 => Béton bitumineux, Mr = 10^(K1-K2·T^K3) ( + K4 lorsque H > 150) ",
              "     20 => Élasticité pure, Mr = K1 ", "     30 => K-theta, Mr = K1·theta^K2 ",
              "     40 => Ln(theta), Mr = K1·Ln(theta)-K2 ", "MrMin et MrMax = Plage de contrôle",
              "K1, K2, K3, K4 = paramètres pour le modèle"})},
      {"N_FMR", "FMRmin,FMRmax", "FMR", "Facteur multiplicateur appliqué sur Mr",
       QString::fromUtf8("Plage de contrôle")},
  };
  for (const MetaDataRequest& r : requests) {
    if (qstrcmp(r.settingsKey, settingsKey) == 0) return &r;
  }
  return nullptr;
}

}  // namespace

void ctlAASHTOui::OnMetaDataDblClick(const char* settingsKey) {
  ReportErrors(QStringLiteral("L'éditeur des paramètres des matériaux n'a pu être ouvert."), [&] {
    const MetaDataRequest* request = RequestOf(settingsKey);
    if (!request) return;
    // Levels are compared as text, as the settings file has always been read.
    const QString level =
        ReadSetting(QString::fromLatin1(kSecNiveauExpertise), QString::fromLatin1(settingsKey), QStringLiteral("1"));
    if (level.compare(QStringLiteral("3"), Qt::CaseInsensitive) < 0) return;
    if (ModuleHost* host = Host())
      host->EditMetaData(QString::fromLatin1(request->fields), QString::fromUtf8(request->titre1),
                         QString::fromUtf8(request->titre2), request->message);
  });
}
