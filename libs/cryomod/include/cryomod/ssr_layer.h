#pragma once
// One layer of the simulated profile: the material data given by the caller, the thermal
// values that SSR::LayersCalculate derives from them, three validity flags and the bounds
// that the user interface offers for some inputs.
//
// Layers are created and numbered by SSR::LayerInsert and reached through SSR::Layer.
// Every public writer checks its value first: a rejected value raises the
// invalid-material-parameter error (kErrInvalidMaterialParameter, source
// "Cryomod.SSR.SSRLayer") and leaves the layer unchanged. A value that passes is stored
// and marks the layer changed, so the next layer calculation recomputes the profile.
// No writer takes an infinite or undefined value: a checked writer refuses it with the
// same error, a writer documented as taking any value with base::errInvalidArgument.

#include <cstdint>
#include <string>

#include "cryomod/enums.h"

namespace Cryomod {

class SSR;
namespace internal {
struct LayerAccess;
}

class SSRLayer {
 public:
  ~SSRLayer() = default;
  SSRLayer(const SSRLayer&) = delete;
  SSRLayer& operator=(const SSRLayer&) = delete;

  /// Factor kept for the caller; the engine never reads it. Accepts >= 0.
  float FS() const { return fs_; }
  void setFS(float value);
  /// Overburden coefficient a of the segregation potential (1/MPa). Accepts >= 0.
  float aSP() const { return asp_; }
  void setaSP(float value);
  /// Kind of layer; any value.
  SSRMaterialCodeEnum MaterialCode() const { return material_code_; }
  void setMaterialCode(SSRMaterialCodeEnum value);
  /// Density of the solid particles (t/m3). Accepts > 0.
  float MVsolides() const { return mvsolides_; }
  void setMVsolides(float value);
  /// Water content, fraction of the dry mass. Accepts >= 0.
  float FrEau() const { return freau_; }
  void setFrEau(float value);
  /// Temperature (deg C) at which the unfrozen water is evaluated; any value.
  float Temperature() const { return temperature_; }
  void setTemperature(float value);
  /// Unfrozen water content (derived). Accepts >= 0.
  float Wu() const { return wu_; }
  void setWu(float value);
  /// Volumetric unfrozen water content (derived). Accepts >= 0.
  float Qu() const { return qu_; }
  void setQu(float value);
  /// Porosity (derived). Accepts -50 to 50.
  float n() const { return n_; }
  void setn(float value);
  /// Porosity of the densest and loosest states. Accept 0 to 1.
  float nmin() const { return nmin_; }
  void setnmin(float value);
  float nmax() const { return nmax_; }
  void setnmax(float value);
  /// Effective bitumen volume, fraction. Accepts >= 0.
  float Vbe() const { return vbe_; }
  void setVbe(float value);
  /// Thickness (mm). Accepts > 0.
  float H() const { return h_; }
  void setH(float value);
  /// Frozen conductivity (W/(m K)); any value, KfValid becomes (value >= 0).
  float Kf() const { return kf_; }
  void setKf(float value);
  /// Specific surface (m2/g). Accepts 0 <= value < 1000.
  float Ss() const { return ss_; }
  void setSs(float value);
  /// Conductivity of the solid particles, bitumen excluded. Accepts 0 <= value < 100.
  float ks() const { return ks_; }
  void setks(float value);
  /// Specific heat of the solids (kJ/(kg K)); 0 until first set. Accepts > 0.
  float Cms() const { return cms_; }
  void setCms(float value);
  /// Kappa of the normalised conductivity, unfrozen and frozen; any value.
  float KappaKu() const { return kappa_ku_; }
  void setKappaKu(float value);
  float KappaKf() const { return kappa_kf_; }
  void setKappaKf(float value);
  /// Chi and eta of the dry conductivity. Accept > 0.
  float Chi() const { return chi_; }
  void setChi(float value);
  float Eta() const { return eta_; }
  void setEta(float value);
  /// True when Kf was >= 0 at its last setting.
  bool KfValid() const { return kf_valid_; }
  /// Unfrozen conductivity; any value, KuValid becomes (value >= 0).
  float Ku() const { return ku_; }
  void setKu(float value);
  /// Frozen and unfrozen volumetric heat capacities (MJ/(m3 K)) (derived); any value.
  float Cvf() const { return cvf_; }
  void setCvf(float value);
  float Cvu() const { return cvu_; }
  void setCvu(float value);
  /// True when Ku was >= 0 at its last setting.
  bool KuValid() const { return ku_valid_; }
  /// Volumetric latent heat (Wh/m3) (derived).
  float Lf() const { return lf_; }
  /// Lower limit of Lf; any value.
  float Lfmin() const { return lfmin_; }
  void setLfmin(float value);
  /// Material identifier given to SSR::LayerInsert.
  const std::string& Material() const { return material_; }
  /// Dry density (t/m3). Accepts > 0.
  float MVsec() const { return mvsec_; }
  void setMVsec(float value);
  /// Conductivity models. Accept 0 to 7.
  OptThermalKEnum OptKf() const { return opt_kf_; }
  void setOptKf(OptThermalKEnum value);
  OptThermalKEnum OptKu() const { return opt_ku_; }
  void setOptKu(OptThermalKEnum value);
  /// Segregation potential without overburden (mm2/(K h)). Accepts >= 0.
  float SPo() const { return spo_; }
  void setSPo(float value);
  /// Relative density (derived).
  float Dr() const { return dr_; }
  /// Degree of saturation (derived).
  float Sr() const { return sr_; }
  /// Saturation above which in-situ heave begins. Accepts 0 to 10.
  float SrCritical() const { return sr_critical_; }
  void setSrCritical(float value);
  /// Bounds offered by the user interface; never enforced, each accepts >= 0.
  float SPoMin() const { return spo_min_; }
  void setSPoMin(float value);
  float SPoMax() const { return spo_max_; }
  void setSPoMax(float value);
  float ASPMin() const { return asp_min_; }
  void setASPMin(float value);
  float ASPMax() const { return asp_max_; }
  void setASPMax(float value);
  float ksMin() const { return ks_min_; }
  void setksMin(float value);
  float ksMax() const { return ks_max_; }
  void setksMax(float value);
  float SsMin() const { return ss_min_; }
  void setSsMin(float value);
  float SsMax() const { return ss_max_; }
  void setSsMax(float value);
  float VbeMin() const { return vbe_min_; }
  void setVbeMin(float value);
  float VbeMax() const { return vbe_max_; }
  void setVbeMax(float value);
  float MVsolidesMin() const { return mvsolides_min_; }
  void setMVsolidesMin(float value);
  float MVsolidesMax() const { return mvsolides_max_; }
  void setMVsolidesMax(float value);
  /// True when 0 <= Sr <= 1 at its last setting.
  bool SrValid() const { return sr_valid_; }
  /// Freezing temperature (deg C); any value.
  float Tf() const { return tf_; }
  void setTf(float value);

 private:
  friend class SSR;
  friend struct internal::LayerAccess;

  SSRLayer() = default;

  // Raises the invalid-material-parameter error for `label` unless `ok`.
  void Check(bool ok, const char* label, float value, const char* suffix = "") const;
  void CheckWhole(bool ok, const char* label, std::int32_t value) const;

  // Engine-internal state.
  bool dirty_ = false;
  std::int16_t key_ = 0;

  float fs_ = 0;
  float asp_ = 0;
  SSRMaterialCodeEnum material_code_ = static_cast<SSRMaterialCodeEnum>(0);
  float mvsolides_ = 0;
  float freau_ = 0;
  float temperature_ = 0;
  float wu_ = 0;
  float qu_ = 0;
  float n_ = 0;
  float nmin_ = 0;
  float nmax_ = 0;
  float vbe_ = 0;
  float h_ = 0;
  float kf_ = 0;
  float ss_ = 0;
  float ks_ = 0;
  float cms_ = 0;
  float kappa_ku_ = 0;
  float kappa_kf_ = 0;
  float chi_ = 0;
  float eta_ = 0;
  bool kf_valid_ = false;
  float ku_ = 0;
  float cvf_ = 0;
  float cvu_ = 0;
  bool ku_valid_ = false;
  float lf_ = 0;
  float lfmin_ = 0;
  std::string material_;
  float mvsec_ = 0;
  OptThermalKEnum opt_kf_ = oknConstante;
  OptThermalKEnum opt_ku_ = oknConstante;
  float spo_ = 0;
  float dr_ = 0;
  float sr_ = 0;
  float sr_critical_ = 0;
  float spo_min_ = 0;
  float spo_max_ = 0;
  float asp_min_ = 0;
  float asp_max_ = 0;
  float ks_min_ = 0;
  float ks_max_ = 0;
  float ss_min_ = 0;
  float ss_max_ = 0;
  float vbe_min_ = 0;
  float vbe_max_ = 0;
  float mvsolides_min_ = 0;
  float mvsolides_max_ = 0;
  bool sr_valid_ = false;
  float tf_ = 0;
};

}  // namespace Cryomod
