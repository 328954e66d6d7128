#pragma once
// One layer of an AASHTO-1993 design: the material parameters given by the caller and
// the values the design object computes (modulus, layer coefficient, structural number,
// stresses, allowable traffic).

#include <cstdint>
#include <string>

#include "base/keyed_store.h"

namespace Flexura {

/// Role of a layer's material in the design.
enum FlexuraMaterialCodeEnum : std::int32_t {
  amcDesactiver = -1,        ///< layer disabled: the design cannot be calculated
  amcNegliger = 0,           ///< neglected
  amcNormal = 1,
  amcRevetementSouple = 2,   ///< flexible surfacing; required for the top layer
};

/// Resilient-modulus model of a layer (formulas in mod_mee.h).
enum MRModeleEnum : std::int32_t {
  mrmBB = 10,          ///< asphalt, temperature dependent
  mrmElastique = 20,   ///< constant
  mrmKTheta = 30,
  mrmLn = 40,
  mrmSigmaD = 50,
  mrmUzan = 60,
  mrmBilineaire = 70,
};

class AASHTO;

/// What a layer takes for a material's empty modulus bounds: no upper limit (the largest
/// double, as the design keeps it in its files) and a lower one of 1 MPa.
inline constexpr double kNoModulusLimit = 1.79769313486231E+308;
inline constexpr double kModulusFloorWithoutMin = 1.0;

/// A layer is created by AASHTO::LayerInsert and reached through AASHTO::Layer(Key).
/// Every accepted set marks the layer changed, so that the next AASHTO::Calculate
/// recomputes the layers. A rejected value raises kErrInvalidMaterialParameter (source "Flexura") and
/// leaves the field as it was. No field takes an infinite or undefined value: a checked
/// field refuses it with kErrInvalidMaterialParameter, a field that takes any number with base::errInvalidArgument.
class AASHTOLayer {
 public:
  /// A layer with every field at zero. Only the design object inserts layers into a
  /// design; a stand-alone layer serves the stress analysis of mod_mee.h directly.
  AASHTOLayer() = default;

  FlexuraMaterialCodeEnum MaterialCode() const noexcept { return MaterialCode_; }
  float a() const noexcept { return a_; }
  float aMax() const noexcept { return aMax_; }
  void setaMax(float value);
  float aMin() const noexcept { return aMin_; }
  void setaMin(float value);
  float Cvalue() const noexcept { return Cvalue_; }
  void setCvalue(float value);
  /// MRMax / Cvalue; a quotient beyond the double range gives the largest double
  /// 1.79769313486231E+308 instead of an error.
  double EMax() const;
  /// MRMin / Cvalue; an overflow raises base::errOverflow.
  double EMin() const;
  float FMR() const noexcept { return FMR_; }
  void setFMR(float value);
  /// FMR / Cvalue in single precision.
  float FMR_Cvalue() const;
  float H() const noexcept { return H_; }
  void setH(float value);
  float FAS() const noexcept { return FAS_; }
  void setFAS(float value);
  float K0() const noexcept { return K0_; }
  void setK0(float value);
  float K1() const noexcept { return K1_; }
  void setK1(float value);
  float K2() const noexcept { return K2_; }
  void setK2(float value);
  float K3() const noexcept { return K3_; }
  void setK3(float value);
  float K4() const noexcept { return K4_; }
  void setK4(float value);
  float Ka() const noexcept { return Ka_; }
  void setKa(float value);
  float Kb() const noexcept { return Kb_; }
  void setKb(float value);
  float m() const noexcept { return m_; }
  void setm(float value);
  const std::string& Material() const noexcept { return Material_; }
  MRModeleEnum Modele() const noexcept { return Modele_; }
  void setModele(MRModeleEnum value);
  double MR() const noexcept { return MR_; }
  double MRMax() const noexcept { return MRMax_; }
  void setMRMax(double value);
  double MRMin() const noexcept { return MRMin_; }
  void setMRMin(double value);
  float Poisson() const noexcept { return Poisson_; }
  void setPoisson(float value);
  float MVsec() const noexcept { return MVsec_; }
  void setMVsec(float value);
  float FrEau() const noexcept { return FrEau_; }
  void setFrEau(float value);
  float PrEffect() const noexcept { return PrEffect_; }
  void setPrEffect(float value);
  float Rcp() const noexcept { return Rcp_; }
  void setRcp(float value);
  double SigmaD() const noexcept { return SigmaD_; }
  double SigmaZ() const noexcept { return SigmaZ_; }
  float SN() const noexcept { return SN_; }
  double Theta() const noexcept { return Theta_; }
  double W18() const noexcept { return W18_; }
  bool W18Valide() const noexcept { return W18Valide_; }

 private:
  friend class AASHTO;

  [[noreturn]] void Reject(const char* tag, const std::string& value) const;

  std::int16_t Key_ = 0;
  bool Dirty_ = false;
  FlexuraMaterialCodeEnum MaterialCode_ = amcNegliger;
  float a_ = 0;
  float aMax_ = 0;
  float aMin_ = 0;
  float Cvalue_ = 0;
  float FMR_ = 0;
  float FAS_ = 0;
  float H_ = 0;
  float K0_ = 0;
  float K1_ = 0;
  float K2_ = 0;
  float K3_ = 0;
  float K4_ = 0;
  float Ka_ = 0;
  float Kb_ = 0;
  float m_ = 0;
  std::string Material_;
  MRModeleEnum Modele_ = static_cast<MRModeleEnum>(0);
  double MR_ = 0;
  double MRMax_ = 0;
  double MRMin_ = 0;
  float Poisson_ = 0;
  float MVsec_ = 0;
  float FrEau_ = 0;
  float PrEffect_ = 0;
  float Rcp_ = 0;
  double SigmaD_ = 0;
  double SigmaZ_ = 0;
  float SN_ = 0;
  double Theta_ = 0;
  double W18_ = 0;
  bool W18Valide_ = false;
};

/// The layers of a design, keyed 1 (top) to the subgrade, in key order.
using AASHTOLayers = base::KeyedStore<AASHTOLayer>;

}  // namespace Flexura
