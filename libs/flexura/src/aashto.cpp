/*
 * Keeps an AASHTO-1993 design: its inputs, a keyed stack of layers, and the results Calculate
 * derives from them. Setters check each input and raise one of two flags: LayersChanged_ for
 * inputs that feed the moduli, and W18Changed_ for those that only enter the traffic equation.
 * Calculate runs UpdateLayers, which recomputes moduli, layer coefficients and structural numbers
 * from the top down when a flag or a layer's Dirty_ mark is set. It then recomputes W18 if needed
 * and compares it with the design traffic. Each stage names its layer and quantity through Step,
 * so an error caught in Calculate becomes Fault_ with the step it happened in.
 */
#include "flexura/aashto.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "base/checked.h"
#include "base/error.h"
#include "base/rounding.h"
#include "flexura/errors.h"
#include "flexura/mod_aashto.h"
#include "flexura/mod_mee.h"
#include "base/text.h"

namespace Flexura {
namespace {

// Source of the layer-stack errors, also given to the layer store at construction.
constexpr const char* kSource = "Flexura.AASHTO";
// The source of the errors of the design inputs.
constexpr const char* kParameterSource = "Flexura";

// The standard axle of the stress analysis: 40 kN on a dual wheel set, 552 kPa tyres
// 333 mm apart; moduli settle to 0.1 MPa within 50 passes.
constexpr double kMEELoad = 40.0;
constexpr double kMEEPressure = 552.0;
constexpr double kMEESpacing = 333.0;
constexpr double kMEETolerance = 0.1;
constexpr std::int16_t kMEEMaxPasses = 50;

// Asphalt temperature used when no TBB is given; setTBB stores it when given no value.
constexpr double kDefaultTBB = 20.5;

[[noreturn]] void RejectParameter(const char* tag, double value) {
  base::RaiseComponent(kErrInvalidParameter, kParameterSource,
                       std::string("Paramètre invalide: ") + tag + base::DoubleText(value));
}

// An input outside its range, or one that is no number at all, is refused.
bool Accepted(double value, bool inRange) { return inRange && std::isfinite(value); }

// An optional input is kept in single precision.
std::optional<double> AsStored(std::optional<double> value) {
  // No value stays no value; a value is rounded to single precision, so what is stored is what a
  // single holds.
  if (!value) return std::nullopt;
  return static_cast<double>(base::CSng(*value));
}

// A modulus or an allowable traffic is computed in double, but shown, saved and printed
// as a single at most: one that no single holds is the overflow a single would raise.
double WithinSingle(double x) {
  // The converted value is discarded: CSng is called only for its overflow, and x comes back at
  // full double precision.
  base::CSng(x);
  return x;
}

}  // namespace

AASHTO::AASHTO() : Layers_(kSource) {}

// Copies every member as it stands, including the change flags, LastLayerResult_ and Fault_, so
// the copy calculates as the original would; only the layer store is taken through Clone.
AASHTO::AASHTO(const AASHTO& other)
    : LayersChanged_(other.LayersChanged_),
      W18Changed_(other.W18Changed_),
      LastLayerResult_(other.LastLayerResult_),
      NbLayers_(other.NbLayers_),
      UseMEE_(other.UseMEE_),
      LifeSpan_(other.LifeSpan_),
      ParachevementHBB_(other.ParachevementHBB_),
      ParachevementAnnees_(other.ParachevementAnnees_),
      FW18_(other.FW18_),
      DPSI_(other.DPSI_),
      R_(other.R_),
      So_(other.So_),
      TBB_(other.TBB_),
      ZR_(other.ZR_),
      Vitesse_(other.Vitesse_),
      ECAS_(other.ECAS_),
      Layers_(other.Layers_.Clone()),
      StepLayer_(other.StepLayer_),
      StepQuantity_(other.StepQuantity_),
      Fault_(other.Fault_) {}

std::unique_ptr<AASHTO> AASHTO::Copy() const { return std::unique_ptr<AASHTO>(new AASHTO(*this)); }

AASHTOLayer& AASHTO::Layer(std::int16_t Key) { return Layers_.Item(Key); }

const AASHTOLayer& AASHTO::Layer(std::int16_t Key) const { return Layers_.Item(Key); }

// Switching between the stress analysis and the empirical path changes every modulus, so the
// layers are recomputed.
void AASHTO::setUseMEE(bool value) {
  UseMEE_ = value;
  LayersChanged_ = true;
}

void AASHTO::setLifeSpan(float value) {
  base::RequireFinite(value, kParameterSource);
  LifeSpan_ = value;
  LayersChanged_ = true;
}

void AASHTO::setParachevementHBB(float value) {
  base::RequireFinite(value, kParameterSource);
  ParachevementHBB_ = value;
  LayersChanged_ = true;
}

void AASHTO::setParachevementAnnees(float value) {
  base::RequireFinite(value, kParameterSource);
  ParachevementAnnees_ = value;
  LayersChanged_ = true;
}

void AASHTO::setFW18(float value) {
  base::RequireFinite(value, kParameterSource);
  FW18_ = value;
  LayersChanged_ = true;
}

// DeltaPSI must lie in (0, 5]; it only enters the W18 equation, so only W18 is marked for
// recomputation.
void AASHTO::setDPSI(std::optional<double> value) {
  if (value && !Accepted(*value, *value > 0 && *value <= 5)) RejectParameter(" DeltaPSI = ", *value);
  DPSI_ = AsStored(value);
  W18Changed_ = true;
}

void AASHTO::setVitesse(std::optional<double> value) {
  if (value && !Accepted(*value, *value >= 25 && *value <= 100)) RejectParameter(" Vitesse = ", *value);
  Vitesse_ = AsStored(value);
  W18Changed_ = true;
}

// ECAS is kept in double, not rounded to single; it gates the layer calculation through
// HasDesignTraffic, so it marks the layers changed, which also forces W18.
void AASHTO::setECAS(std::optional<double> value) {
  if (value && !Accepted(*value, *value >= 0)) RejectParameter(" ECAS = ", *value);
  ECAS_ = value;
  LayersChanged_ = true;
}

// R must lie in [0.5, 1); ZR is derived from the rounded value. Clearing R leaves ZR_ as it was,
// but Calculate then reports missing data.
void AASHTO::setR(std::optional<double> value) {
  if (value && !Accepted(*value, *value >= 0.5 && *value < 1)) RejectParameter(" R = ", *value);
  const std::optional<double> stored = AsStored(value);
  if (stored) ZR_ = ReliabilityToZR(static_cast<float>(*stored));
  R_ = stored;
  W18Changed_ = true;
}

void AASHTO::setSo(std::optional<double> value) {
  if (value && !Accepted(*value, *value >= 0)) RejectParameter(" So = ", *value);
  So_ = AsStored(value);
  W18Changed_ = true;
}

// Giving no value stores the default temperature, so after this call TBB_ always holds a value.
void AASHTO::setTBB(std::optional<double> value) {
  if (value) base::RequireFinite(*value, kParameterSource);
  TBB_ = value ? AsStored(value) : std::optional<double>(kDefaultTBB);
  LayersChanged_ = true;
}

AASHTOCalcResults AASHTO::Calculate() {
  // Cleared first so that a run that succeeds leaves no stale fault behind.
  Fault_.reset();
  try {
    const AASHTOCalcResults r = UpdateLayers();
    if (r == acrError || r == acrDataMissing) return r;
    // The layers can be computed without these three, but W18 cannot; they are checked after
    // UpdateLayers so that layer changes are still processed.
    if (!R_ || !DPSI_ || !So_) return acrDataMissing;
    if (W18Changed_) CalcW18();
    W18Changed_ = false;
    // Runs on every successful call, even when nothing was recomputed, so W18Valide follows the
    // current ECAS.
    CheckW18();
    return acrSuccess;
  } catch (const base::Error& e) {
    // The flags stay as the failure left them: the next Calculate tries again, and fails
    // the same way until an input changes.
    Fault_ = base::CalcFault{StepLayer_, StepQuantity_, e.Number(), e.Description()};
    return acrError;
  }
}

// Zero or absent traffic counts as missing data.
bool AASHTO::HasDesignTraffic() const noexcept { return ECAS_ && *ECAS_ > 0; }

bool AASHTO::StructureCalculable() const {
  // At least two layers, none disabled, and a flexible surfacing on top; for example, three layers
  // with layer 2 at amcDesactiver cannot be calculated.
  bool valid = NbLayers_ >= 2;
  for (int i = 1; valid && i <= NbLayers_; ++i) {
    if (Layers_.Item(i).MaterialCode() == amcDesactiver) valid = false;
  }
  return valid && Layers_.Item(1).MaterialCode() == amcRevetementSouple;
}

AASHTOCalcResults AASHTO::UpdateLayers() {
  AASHTOCalcResults result;
  if (StructureCalculable() && HasDesignTraffic()) {
    for (int i = 1; i <= NbLayers_; ++i) {
      // A layer's own setters mark only that layer Dirty_; the design learns of the change here.
      if (Layers_.Item(i).Dirty_) LayersChanged_ = true;
    }
    if (LayersChanged_) {
      bool ok = true;
      if (UseMEE_)
        ok = CalcMEE();
      else
        CalcNoMEE();
      if (ok) {
        W18Changed_ = true;
        result = acrSuccess;
      } else {
        result = acrError;
      }
      // Cleared even when the analysis failed, so the failure is not retried until an input
      // changes; its acrError is kept in LastLayerResult_ instead.
      for (auto& layer : Layers_) layer->Dirty_ = false;
      LayersChanged_ = false;
    } else {
      result = acrNothing;
    }
  } else {
    result = acrDataMissing;
  }
  // When nothing changed, an earlier outcome other than success or nothing is repeated; after a
  // non-converged analysis, every later call reports acrError.
  if (result == acrNothing && LastLayerResult_ != acrNothing && LastLayerResult_ != acrSuccess)
    result = LastLayerResult_;
  LastLayerResult_ = result;
  return result;
}

void AASHTO::CalcNoMEE() {
  const float tbb = base::CSng(TBB_.value_or(kDefaultTBB));
  int i = 0;
  float snAbove = 0;
  for (auto& layer : Layers_) {
    ++i;
    // The top layer starts from no thickness above it; each lower layer starts from the structural
    // number above it turned into asphalt, e.g. SN 2.0 gives 2.0 × 25.4 / 0.43 ≈ 118 mm.
    const double heq = i == 1 ? 0.0 : AsphaltEquivalentThickness(snAbove);
    AASHTOLayer& L = *layer;
    Step(L.Key_, "MR");
    L.Theta_ = BulkStressFromThickness(heq);
    // This path has no deviator stress, so the bulk stress is passed for both stresses.
    L.MR_ = WithinSingle(ResilientModulus(L.Modele_, L.K1_, L.K2_, L.K3_, L.K4_, tbb, L.Theta_, L.Theta_,
                                          L.FMR_, L.MRMax_, L.MRMin_, L.H_));
    Step(L.Key_, "a");
    L.a_ = LayerCoefficient(L.MR_, L.Ka_, L.Kb_, L.aMax_, L.aMin_);
    Step(L.Key_, "SN");
    // Sums over this layer and those above it, whose a was set earlier in this loop, so the layers
    // must be visited from the top down.
    L.SN_ = StructuralNumber(L.Key_, Layers_);
    snAbove = L.SN_;
  }
}

bool AASHTO::CalcMEE() {
  // Key 0 attributes an error inside the stress analysis to the stack rather than to one layer.
  Step(0, "MR");
  const float tbb = base::CSng(TBB_.value_or(kDefaultTBB));
  const MEETable table = EquivalentThicknessStresses(Layers_, tbb, kMEELoad, kMEEPressure,
                                                     kMEESpacing, kMEETolerance, kMEEMaxPasses);
  bool ok = true;
  std::size_t i = 0;
  for (auto& layer : Layers_) {
    // The analysis fills a row for each layer and raises for more than ten, so each row read here
    // holds a value.
    const MEELayerResult& row = *table[i++];
    Step(layer->Key_, "MR");
    layer->MR_ = WithinSingle(static_cast<double>(layer->Cvalue_) * row.E);
    layer->Theta_ = row.Theta;
    layer->SigmaD_ = row.SigmaD;
    layer->SigmaZ_ = row.SigmaZ;
    if (!row.Converged) ok = false;
  }
  // Without convergence, the moduli and stresses are kept but a and SN keep their earlier values,
  // and UpdateLayers reports acrError.
  if (!ok) return false;
  // Every coefficient is set before any structural number, since each SN sums the coefficients of
  // the layers above.
  for (auto& layer : Layers_) {
    Step(layer->Key_, "a");
    layer->a_ = LayerCoefficient(layer->MR_, layer->Ka_, layer->Kb_, layer->aMax_, layer->aMin_);
  }
  for (auto& layer : Layers_) {
    Step(layer->Key_, "SN");
    layer->SN_ = StructuralNumber(layer->Key_, Layers_);
  }
  return true;
}

void AASHTO::CalcW18() {
  // Calculate reaches this only with DPSI_ and So_ present, and UpdateLayers has already required
  // ECAS to be positive.
  const float dpsi = static_cast<float>(*DPSI_);
  const float so = static_cast<float>(*So_);
  const double ecas = ECAS_.value_or(0.0);
  const int count = Layers_.Count();
  for (int i = 1; i <= count; ++i) {
    AASHTOLayer& L = Layers_.Item(i);
    // The bottom layer has no layer below to take a modulus from, so its allowable traffic is 0.
    if (i == count) {
      L.W18_ = 0;
      continue;
    }
    Step(L.Key_, "W18");
    const double mrNext = Layers_.Item(i + 1).MR_;
    if (ParachevementHBB_ != 0) {
      // The deferred finishing course is missing while the first years of traffic pass:
      // the traffic of those years uses up part of the life of the thinner structure.
      const float reduction = base::CSng(static_cast<double>(Layers_.Item(1).a_) *
                                         ParachevementHBB_ / 25.4);
      const float snStaged = base::CSng(static_cast<double>(L.SN_) - reduction);
      const double w18r = W18Equation(dpsi, ZR(), so, snStaged, mrNext);
      // Share of the staged structure's traffic used during the staged years, e.g. 1e6 × 2 / 20 /
      // 5e5 = 0.2, which gives FW18 = 0.8; the cap keeps FW18 from going negative.
      double ratio =
          base::Div(base::Div(base::Finite(ecas * ParachevementAnnees_), LifeSpan_), w18r);
      if (ratio > 1) ratio = 1;
      setFW18(base::CSng(1.0 - ratio));
    } else {
      setFW18(1.0f);
    }
    // FW18 is set again for each layer before use, so each layer's W18 carries its own staged
    // share.
    L.W18_ = WithinSingle(static_cast<double>(FW18_) * W18Equation(dpsi, ZR(), so, L.SN_, mrNext));
  }
}

void AASHTO::CheckW18() {
  const double ecas = ECAS_.value_or(0.0);
  // Valid when W18 reaches the design traffic; since ECAS is positive here, the bottom layer, with
  // W18 = 0, never does.
  for (auto& layer : Layers_) layer->W18Valide_ = !(layer->W18_ < ecas);
}

void AASHTO::LayerInsert(std::int16_t Key, const std::string& Material, float aMax, float aMin,
                         float Cvalue, float FMR, float H, float FAS, float K0, float K1,
                         float K2, float K3, float K4, float Ka, float Kb, float m,
                         MRModeleEnum Modele, double MRMax, double MRMin, float Poisson,
                         float MVsec, float FrEau, float PrEffect, float Rcp,
                         FlexuraMaterialCodeEnum MaterialCode) {
  // Keys run 1 to NbLayers without gaps, so a layer can only go above an existing one
  // or right below the last.
  if (Key < 1 || !Layers_.CanInsertAt(Key))
    base::RaiseComponent(kErrInvalidLayerNumber, kSource,
                         "Numéro de couche invalide: Couche " + std::to_string(Key));

  // Every value is checked on the new layer before it joins the stack, so a refused
  // value leaves the stack and NbLayers as they were.
  auto layer = std::make_unique<AASHTOLayer>();
  // Set before the setters because Reject puts the key in their messages.
  layer->Key_ = Key;
  layer->Dirty_ = true;
  layer->setaMax(aMax);
  layer->setaMin(aMin);
  layer->setCvalue(Cvalue);
  layer->setFMR(FMR);
  layer->setH(H);
  layer->setFAS(FAS);
  layer->setK0(K0);
  layer->setK1(K1);
  layer->setK2(K2);
  layer->setK3(K3);
  layer->setK4(K4);
  layer->setKa(Ka);
  layer->setKb(Kb);
  layer->setm(m);
  // Material and MaterialCode are stored unchecked; amcDesactiver only makes the design impossible
  // to calculate.
  layer->Material_ = Material;
  layer->setModele(Modele);
  layer->setMRMax(MRMax);
  layer->setMRMin(MRMin);
  layer->setPoisson(Poisson);
  layer->setMVsec(MVsec);
  layer->setFrEau(FrEau);
  layer->setPrEffect(PrEffect);
  layer->setRcp(Rcp);
  layer->MaterialCode_ = MaterialCode;

  Layers_.Insert(Key, std::move(layer));
  // Gives keys 1 to N in store order, so each Key_ again matches its position after the insertion.
  Renumber();
  NbLayers_ = static_cast<std::int16_t>(Layers_.Count());
  LayersChanged_ = true;
}

bool AASHTO::LayerExists(std::int16_t Key) const noexcept { return Layers_.Exists(Key); }

void AASHTO::LayerDelete(std::int16_t Key) {
  if (!Layers_.Exists(Key))
    base::RaiseComponent(kErrLayerDoesNotExist, kSource,
                         "Cette couche n'existe pas: Couche " + std::to_string(Key));
  Layers_.Remove(Key);
  // The layers below the removed one move up a key, closing the gap.
  Renumber();
  NbLayers_ = static_cast<std::int16_t>(Layers_.Count());
  LayersChanged_ = true;
}

void AASHTO::Renumber() {
  std::int16_t key = 0;
  for (auto& layer : Layers_) layer->Key_ = ++key;
}

}  // namespace Flexura
