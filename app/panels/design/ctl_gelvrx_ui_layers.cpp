// The frost-protection panel's layers: the editor's rows mirrored into the calculation
// object, and the thickness search of one layer.
#include "panels/design/ctl_gelvrx_ui.h"

#include <cmath>

#include "base/error.h"
#include "base/rounding.h"
#include "controls/tagged_number.h"
#include "core/model/error_numbers.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/utilities.h"
#include "frimaz/gelvrx.h"

namespace {

// The Gel1994 code of a material: −1 the method leaves it out, 1 it takes part with its
// thickness; 0 gives no thickness, which the object refuses.
constexpr std::int32_t kExcluded = -1;
constexpr std::int32_t kNoThickness = 0;

// A column of the material `record` as the method takes it (a single, or a whole number
// for the code); one it cannot take is refused naming the material and the column.
QVariant ColumnOf(const core::RowSet& record, const char* column, int type) {
  const QString name = QString::fromLatin1(column);
  const QVariant value = record.Value(0, name);
  try {
    return controls::ConvertToType(value, type);
  } catch (const std::exception& e) {
    const QString why = HasNoValue(value) ? QStringLiteral("sa colonne %1 est vide").arg(name)
                                          : QStringLiteral("sa colonne %1 vaut « %2 » (%3)")
                                                .arg(name, value.toString(), ErrorDescriptionText(e));
    base::RaiseComponent(core::kErrInvalidLayerParameter, "ctlGelVRXui",
                      QStringLiteral("Le matériau « %1 » ne peut être pris en compte par la protection contre le gel : "
                                     "%2.")
                             .arg(record.Value(0, QStringLiteral("Cle")).toString(), why)
                             .toStdString());
  }
}

// The Gel1994 code of a material, as a whole number.
std::int32_t CodeOf(const QVariant& value) {
  bool ok = false;
  const double code = HasNoValue(value) ? 0.0 : value.toDouble(&ok);
  return ok && std::isfinite(code) && std::fabs(code) < 2147483647.0 ? base::CLng(code) : kNoThickness;
}

}  // namespace

std::vector<MaterialColumn> ctlGelVRXui::MaterialColumns(const core::RowSet& rsLayers) {
  // Only the soil factor follows an edit of the row: the code and the liquidity index make
  // the layer.
  std::vector<MaterialColumn> columns{{.name = "Gel1994", .kept = false}};
  const QVariant code = rsLayers.Value(0, QStringLiteral("Gel1994"));
  if (HasNoValue(code) || CodeOf(code) != kExcluded)
    columns.insert(columns.end(), {{"FS"}, {.name = "IL", .kept = false}});
  return columns;
}

std::optional<double> ctlGelVRXui::MaterialCopy(std::int16_t row, const QString& column) const {
  if (!object_ || column.compare(QLatin1String("FS"), Qt::CaseInsensitive) != 0) return std::nullopt;
  const std::optional<std::int16_t> key = rows_.Key(row);
  if (!key) return std::nullopt;
  return static_cast<double>(object_->Layer(*key).FS());
}

void ctlGelVRXui::LayerAdd(std::int16_t index, const core::RowSet& rsLayers, const LayerValues& values) {
  if (!object_) return;
  InsertLayerFromMaterial(index, rsLayers, values.H);
  CalculateWhenFocused();
}

void ctlGelVRXui::LayerDelete(std::int16_t index) {
  if (!object_) return;
  RemoveLayerAtRow(index);
  CalculateWhenFocused();
}

void ctlGelVRXui::InsertLayerFromMaterial(std::int16_t row, const core::RowSet& record, float H) {
  if (!object_) return;
  FlagScope updating(updating_);
  // The material is read first: one the method cannot read leaves the row as it was.
  const std::int32_t code = ColumnOf(record, "Gel1994", controls::ntLong).toInt();
  const QString material = record.Value(0, QStringLiteral("Cle")).toString();
  // The soil factor and the liquidity index of a material the method takes.
  const float fs = code == kExcluded ? 0.0f : ColumnOf(record, "FS", controls::ntSingle).toFloat();
  const float il = code == kExcluded ? 0.0f : ColumnOf(record, "IL", controls::ntSingle).toFloat();
  // Whatever the row held goes then: a material set on a filled row replaces its layer.
  RemoveLayerAtRow(row);
  if (code == kExcluded) {
    rows_.SetNull(row);
    leftOut_[static_cast<std::size_t>(row)] = material;
    return;
  }
  const std::int16_t key = rows_.KeyFor(row);
  try {
    object_->LayerInsert(key, material.toStdString(), code == kNoThickness ? 0.0f : H, fs, il);
  } catch (const base::Error&) {
    // A layer the method cannot take (no thickness, a negative soil factor) leaves the
    // row out of the method, which the message then says; the other rows keep their keys.
    rows_.SetNull(row);
    leftOut_[static_cast<std::size_t>(row)] = material;
    return;
  }
  rows_.Assign(row);
}

void ctlGelVRXui::RemoveLayerAtRow(std::int16_t row) {
  if (!object_) return;
  if (const std::optional<std::int16_t> key = rows_.Key(row)) object_->LayerDelete(*key);
  rows_.Remove(row);
  if (row >= 1 && row <= RowKeyMap::kRows) leftOut_[static_cast<std::size_t>(row)].clear();
}

QString ctlGelVRXui::SoilLeftOut() const {
  // The soil is the lowest row that holds a layer.
  for (int row = RowKeyMap::kRows; row >= 1; --row) {
    if (rows_.IsEmpty(row)) continue;
    return rows_.IsNull(row) ? leftOut_[static_cast<std::size_t>(row)] : QString();
  }
  return {};
}

bool ctlGelVRXui::HasExcludedLayer() const {
  for (int row = 1; row <= RowKeyMap::kRows; ++row) {
    if (rows_.IsNull(row)) return true;
  }
  return false;
}

void ctlGelVRXui::UpdateLayersFromDB(const QString& strMaterial, const QString& strFieldName,
                                     const core::RowSet& rsLayers) {
  const QVariant field = rsLayers.Value(0, strFieldName);
  if (object_ && strFieldName.compare(QStringLiteral("FS"), Qt::CaseInsensitive) == 0) {
    const float fs = controls::ConvertToType(field, controls::ntSingle).toFloat();
    for (std::int16_t key = 1; key <= object_->NbLayers(); ++key) {
      Frimaz::GelVRXLayer& layer = object_->Layer(key);
      if (QString::fromStdString(layer.Material()).compare(strMaterial, Qt::CaseInsensitive) != 0) continue;
      layer.setFS(fs);
      // The required thickness uses the soil's factor: the object's own copy follows.
      if (key == object_->NbLayers()) object_->setFS(fs);
    }
  }
  CalculateWhenFocused();
}

void ctlGelVRXui::setH(std::int16_t index, float value) {
  if (!object_) return;
  const std::optional<std::int16_t> key = rows_.Key(index);
  if (!key) return;
  object_->Layer(*key).setH(value);
  CalculateWhenFocused();
}

std::optional<float> ctlGelVRXui::H(std::int16_t index) const {
  if (!object_) return std::nullopt;
  const std::optional<std::int16_t> key = rows_.Key(index);
  if (!key) return std::nullopt;
  return object_->Layer(*key).H();
}

SoughtThickness ctlGelVRXui::SeekLayerThickness(std::int16_t index, float Hmin, float Hmax, float H_ar) {
  if (!object_) return SoughtThickness::NotAsked(SoughtThickness::kModuleOff);
  if (!Calculate()) return chartApplies_ ? SoughtThickness::NotCalculated(whyNot_) : SoughtThickness::NotAsked(whyNot_);
  // The row's own layer: rows without a layer above it shift the keys.
  const std::optional<std::int16_t> key = rows_.Key(index);
  if (!key) return SoughtThickness::NotAsked(SoughtThickness::kNoLayerOnRow);
  return SoughtThickness::Of(Frimaz::SeekRequiredThickness(*object_, *key, Hmin, Hmax, H_ar));
}
