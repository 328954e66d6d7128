#pragma once
// The design objectives of a project. The objectives panel fills the record; every
// other part of the program only reads it. Most values stay empty until the panel has
// one to give.

#include <cstdint>
#include <optional>

#include <QString>
#include <QVariant>

class Objectives {
 public:
  Objectives() = default;

  std::optional<std::int32_t> DJMAMax() const { return djmaMax_; }
  std::optional<std::int32_t> DJMAMin() const { return djmaMin_; }
  std::optional<double> ECAS() const { return ecas_; }
  std::optional<float> FR() const { return fr_; }
  /// Maximum acceptable frost heave, m. Starts as the double 0.04; every assignment
  /// stores a single, given back as the double of its shortest text (0.04, not
  /// 0.039999999105930328), so that it comes back from a file as it went in.
  std::optional<double> hadmis() const { return hadmis_; }
  bool HRO() const { return hro_; }
  std::optional<float> LifeSpan() const { return lifeSpan_; }
  std::optional<float> PSIf() const { return psiF_; }
  std::optional<float> PSIi() const { return psiI_; }
  std::optional<std::int16_t> Vitesse() const { return vitesse_; }
  /// Reliability, as a fraction (0.95 for 95 %).
  std::optional<float> R() const { return r_; }
  std::optional<std::int16_t> RoadType() const { return roadType_; }
  /// Empty while RoadType is empty, whatever name is stored.
  QString RoadTypeName() const { return roadType_ ? roadTypeName_ : QString(); }
  std::optional<float> So() const { return so_; }
  std::optional<QString> TraficClass() const { return traficClass_; }
  /// Empty while TraficClass is empty, whatever name is stored.
  QString TraficClassName() const { return traficClass_ ? traficClassName_ : QString(); }
  bool UseECASTool() const { return useECASTool_; }
  float ParachevementHBB() const { return parachevementHBB_; }
  float ParachevementAnnees() const { return parachevementAnnees_; }

  // Writers for the objectives panel. A null QVariant is the empty value. A value that
  // cannot be converted raises base::errTypeMismatch (not a number) or base::errOverflow
  // (beyond the field's range) and the field keeps its former value. Whole numbers round
  // halves to even.

  void setDJMAMax(const QVariant& value);
  void setDJMAMin(const QVariant& value);
  void setECAS(const QVariant& value);
  void setFR(const QVariant& value);
  void sethadmis(const QVariant& value);
  void setHRO(bool value) { hro_ = value; }
  void setLifeSpan(const QVariant& value);
  void setPSIf(const QVariant& value);
  void setPSIi(const QVariant& value);
  void setVitesse(const QVariant& value);
  void setR(const QVariant& value);
  void setRoadType(const QVariant& value);
  void setRoadTypeName(const QString& value) { roadTypeName_ = value; }
  void setSo(const QVariant& value);
  void setTraficClass(const QVariant& value);
  void setTraficClassName(const QString& value) { traficClassName_ = value; }
  void setUseECASTool(bool value) { useECASTool_ = value; }
  /// An empty value stores 0.
  void setParachevementHBB(const QVariant& value);
  /// An empty value stores 0.
  void setParachevementAnnees(const QVariant& value);

 private:
  std::optional<std::int32_t> djmaMax_;
  std::optional<std::int32_t> djmaMin_;
  std::optional<double> ecas_;
  std::optional<float> fr_;
  std::optional<double> hadmis_ = 0.04;
  bool hro_ = false;
  std::optional<float> lifeSpan_;
  std::optional<float> psiF_;
  std::optional<float> psiI_;
  std::optional<std::int16_t> vitesse_;
  std::optional<float> r_;
  std::optional<std::int16_t> roadType_;
  QString roadTypeName_;
  QString traficClassName_;
  std::optional<float> so_;
  std::optional<QString> traficClass_;
  bool useECASTool_ = false;
  float parachevementHBB_ = 0.0f;
  float parachevementAnnees_ = 1.0f;
};
