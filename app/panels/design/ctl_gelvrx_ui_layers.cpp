// The frost-protection panel's layers: the editor's rows mirrored into the calculation
// object, and the thickness search of one layer.
#include "panels/design/ctl_gelvrx_ui.h"

#include "base/error.h"
#include "controls/tagged_number.h"
#include "core/storage/utilities.h"
#include "frimaz/gelvrx.h"

namespace {

// The Gel1994 code of a material: −1 the method leaves it out, 1 it takes part with its
// thickness; 0 gives no thickness, which the object refuses.
constexpr std::int32_t kExcluded = -1;
constexpr std::int32_t kNoThickness = 0;

float SingleOf(const core::RowSet& record, const QString& column) {
  return controls::ConvertToType(record.Value(0, column), controls::ntSingle).toFloat();
}

}  // namespace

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
  // Whatever the row held goes first: a material set on a filled row replaces its layer.
  RemoveLayerAtRow(row);

  const std::int32_t code =
      controls::ConvertToType(record.Value(0, QStringLiteral("Gel1994")), controls::ntLong).toInt();
  const QString material = record.Value(0, QStringLiteral("Cle")).toString();
  const float fs = SingleOf(record, QStringLiteral("FS"));
  const float il = SingleOf(record, QStringLiteral("IL"));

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
  if (!object_) return SoughtThickness::Unanswered(SoughtThickness::kModuleOff);
  if (!Calculate()) return SoughtThickness::Unanswered(whyNot_);
  // The row's own layer: rows without a layer above it shift the keys.
  const std::optional<std::int16_t> key = rows_.Key(index);
  if (!key) return SoughtThickness::Unanswered(SoughtThickness::kNoLayerOnRow);
  return SoughtThickness::Of(Frimaz::SeekRequiredThickness(*object_, *key, Hmin, Hmax, H_ar));
}
