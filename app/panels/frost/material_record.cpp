/*
 * Turns the first row of a material table query into a MaterialRecord. It raises a base::Error
 * with a French message when there is no row, a column is missing, or a needed value is empty or
 * not a number. Every numeric column goes through MaterialSingle or MaterialLong, which both rely
 * on NumberOrRaise. Only MaterialSingle may put a default in place of an empty value. The key
 * "Cle" is read first because every later message names the material by it.
 */
#include "panels/frost/material_record.h"

#include "base/error.h"
#include "base/rounding.h"
#include "core/model/error_numbers.h"
#include "core/storage/database.h"
#include "core/model/typed_values.h"

namespace ssr {

namespace {

const char* const kSource = "Rouliere2.ctlSSRui";

double NumberOrRaise(const QVariant& value, const QString& field, const QString& material) {
  if (HasNoValue(value)) {
    throw base::Error(core::kErrInvalidUseOfNull, kSource,
                      QStringLiteral("Le matériau « %1 » n'a pas de valeur dans la colonne « %2 » : la couche ne "
                                     "peut être simulée.")
                          .arg(material, field)
                          .toStdString());
  }
  bool ok = false;
  const double d = value.toDouble(&ok);
  if (!ok || value.typeId() == QMetaType::Bool) {
    throw base::Error(base::errTypeMismatch, kSource,
                      QStringLiteral("La valeur « %1 » de la colonne « %2 » du matériau « %3 » n'est pas un nombre.")
                          .arg(value.toString(), field, material)
                          .toStdString());
  }
  return d;
}

}  // namespace

float MaterialSingle(const QVariant& value, const QString& field, const QString& material, const float* fallback) {
  // The fallback replaces only a value that has none; a text that is not a number still raises.
  if (fallback && HasNoValue(value)) return *fallback;
  return base::CSng(NumberOrRaise(value, field, material));
}

std::int32_t MaterialLong(const QVariant& value, const QString& field, const QString& material) {
  return base::CLng(NumberOrRaise(value, field, material));
}

MaterialRecord ReadMaterialRecord(const core::RowSet& rs) {
  if (rs.RowCount() < 1)
    throw base::Error(base::errInvalidArgument, kSource,
                      "Le matériau de la couche est introuvable dans la table des matériaux.");
  // Only row 0 is read, whatever the row count. A column missing from the table raises
  // kDbErrNoSuchField before its value is looked at.
  const auto column = [&rs](const char* name) {
    const QString field = QString::fromLatin1(name);
    if (!rs.FieldExists(field))
      throw base::Error(core::kDbErrNoSuchField, kSource,
                        QStringLiteral("La colonne « %1 » manque à la table des matériaux.").arg(field).toStdString());
    return rs.Value(0, field);
  };
  MaterialRecord m;
  const QVariant key = column("Cle");
  m.Cle = HasNoValue(key) ? QString() : key.toString();
  const auto single = [&](const char* name, const float* fallback = nullptr) {
    return MaterialSingle(column(name), QString::fromLatin1(name), m.Cle, fallback);
  };
  const auto whole = [&](const char* name) { return MaterialLong(column(name), QString::fromLatin1(name), m.Cle); };
  // These are the defaults of the columns that may be empty: ksInitial 3, both kappas 1, Chi 1.7,
  // Eta 1.8. Every other column must hold a number.
  static const float kKs = 3.0f, kOne = 1.0f, kChi = 1.7f, kEta = 1.8f, kZero = 0.0f;

  // The method codes are read before Kf and Ku because they decide whether those conductivities
  // are read at all.
  m.Gel2005 = whole("Gel2005");
  m.OptKf = whole("OptKf");
  m.OptKu = whole("OptKu");
  // A conductivity computed by its method is not read: the simulation replaces it.
  m.Kf = m.OptKf == 0 ? single("Kf") : (column("Kf"), kZero);
  m.Ku = m.OptKu == 0 ? single("Ku") : (column("Ku"), kZero);
  m.MVsolidesInitial = single("MVsolidesInitial");
  m.ksInitial = single("ksInitial", &kKs);
  m.Cms = single("Cms");
  m.FrEauInitial = single("FrEauInitial");
  m.SsInitial = single("SsInitial");
  m.KappaKu = single("KappaKu", &kOne);
  m.KappaKf = single("KappaKf", &kOne);
  m.Chi = single("Chi", &kChi);
  m.Eta = single("Eta", &kEta);
  m.VbeInitial = single("VbeInitial");
  m.SPoInitial = single("SPoInitial");
  m.aSPInitial = single("aSPInitial");
  m.FS = single("FS");
  m.SrCritique = single("SrCritique");
  m.Tf = single("Tf");
  m.Lfmin = single("Lfmin");
  m.nmin = single("nmin");
  m.nmax = single("nmax");
  m.SPomin = single("SPomin");
  m.SPomax = single("SPomax");
  m.aSPmin = single("aSPmin");
  m.aSPmax = single("aSPmax");
  m.ksMin = single("ksMin");
  m.ksMax = single("ksMax");
  m.SsMin = single("SsMin");
  m.SsMax = single("SsMax");
  m.VbeMin = single("VbeMin");
  m.VbeMax = single("VbeMax");
  m.MVsolidesMin = single("MVsolidesMin");
  m.MVsolidesMax = single("MVsolidesMax");
  return m;
}

}  // namespace ssr
