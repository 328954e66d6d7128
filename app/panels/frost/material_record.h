#pragma once
// The frost parameters of a material, read from its row of the project's working
// materials table (Materiaux<n>) and checked before any layer is made from them.

#include <QString>
#include <QVariant>

#include <cstdint>

namespace core {
class RowSet;
}

namespace ssr {

struct MaterialRecord {
  QString Cle;
  std::int32_t Gel2005 = 0;
  std::int32_t OptKf = 0;
  std::int32_t OptKu = 0;
  float MVsolidesInitial = 0, ksInitial = 0, Cms = 0, FrEauInitial = 0, SsInitial = 0;
  float KappaKu = 0, KappaKf = 0, Chi = 0, Eta = 0, VbeInitial = 0;
  float Ku = 0, Kf = 0, SPoInitial = 0, aSPInitial = 0, FS = 0, SrCritique = 0, Tf = 0, Lfmin = 0;
  float nmin = 0, nmax = 0, SPomin = 0, SPomax = 0, aSPmin = 0, aSPmax = 0, ksMin = 0, ksMax = 0;
  float SsMin = 0, SsMax = 0, VbeMin = 0, VbeMax = 0, MVsolidesMin = 0, MVsolidesMax = 0;
};

/// The record of the first row of `rs`. Columns without a value take their defaults
/// (ksInitial 3, KappaKu and KappaKf 1, Chi 1.7, Eta 1.8; Kf or Ku when its method is not
/// 0, where it is not read). A missing row or column, an empty value of another column
/// or a value that is no number raises base::Error with a French text naming the column
/// and the material.
MaterialRecord ReadMaterialRecord(const core::RowSet& rs);

/// A number of column `field` of the material `material` (for error texts): the
/// value itself, or `fallback` when the value is empty and a fallback is given; raises
/// as ReadMaterialRecord does.
float MaterialSingle(const QVariant& value, const QString& field, const QString& material,
                     const float* fallback = nullptr);
std::int32_t MaterialLong(const QVariant& value, const QString& field, const QString& material);

}  // namespace ssr
