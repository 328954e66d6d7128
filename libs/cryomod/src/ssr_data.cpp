#include "cryomod/ssr_data.h"

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "clivane/climate_data.h"
#include "ssr_internal.h"

namespace Cryomod {

namespace internal {

namespace {

[[noreturn]] void RaiseSubscript() { base::RaisePlatform(base::errSubscript, kSourceSSRData); }

}  // namespace

void Record::CheckOutput(std::int16_t OutputIndex, std::size_t size) const {
  if (!allocated_ || OutputIndex < 0 || static_cast<std::size_t>(OutputIndex) >= size) {
    RaiseSubscript();
  }
}

void Record::GrowFor(std::int16_t OutputIndex) {
  if (!allocated_) RaiseSubscript();
  if (OutputIndex > nb_outputs_) ResizeOutputs(OutputIndex);
}

void Record::SizeAll(std::size_t outputs, bool clear) {
#define CRYOMOD_SIZE_ARRAY(T, Name, Kind) \
  if (clear) Name##_.assign(outputs, T{}); \
  else Name##_.resize(outputs);
  CRYOMOD_OUTPUT_ARRAYS(CRYOMOD_SIZE_ARRAY)
#undef CRYOMOD_SIZE_ARRAY
  const std::size_t layers = static_cast<std::size_t>(layer_capacity_) + 1;
  for (Grid* grid : {&epaisseur_, &profitf_, &elvitf_}) {
    if (clear) grid->assign(layers, std::vector<double>(outputs, 0.0));
    else {
      grid->resize(layers);
      for (auto& row : *grid) row.resize(outputs, 0.0);
    }
  }
  allocated_ = true;
}

void Record::ResizeOutputs(std::int16_t count) {
  nb_outputs_ = count;
  SizeAll(static_cast<std::size_t>(std::max<int>(count, -1) + 1), false);
}

void Record::ResetArrays() {
  frost_penetration_ = 0.0;
  frost_heave_ = 0.0;
  thaw_settlement_ = 0.0;
  SizeAll(static_cast<std::size_t>(std::max<int>(nb_outputs_, -1) + 1), true);
}

void Record::setNbLayers(std::int16_t value) {
  nb_layers_ = value;
  // The geometry keeps a row per layer of the profile, so a deep profile is recorded
  // like any other.
  if (value > layer_capacity_) {
    layer_capacity_ = value;
    if (allocated_) SizeAll(Z_.size(), false);
  }
}

void Record::AssignClimate(std::shared_ptr<const Clivane::ClimateData> value) {
  climate_ = std::move(value);
  if (!climate_) {
    nb_outputs_ = 0;
  } else {
    nb_outputs_ = climate_->NbIntervals();
    ResetArrays();
  }
  climate_changed_ = true;
}

void Record::ReadIGs() {
  if (climate_) cached_igs_ = climate_->IGS();
}

#define CRYOMOD_GROWS_Grow true
#define CRYOMOD_GROWS_Fixed false
#define CRYOMOD_DEFINE_ARRAY(T, Name, Kind)                                  \
  T Record::Name(std::int16_t OutputIndex) const {                           \
    CheckOutput(OutputIndex, Name##_.size());                                \
    return Name##_[static_cast<std::size_t>(OutputIndex)];                   \
  }                                                                          \
  void Record::set##Name(std::int16_t OutputIndex, const T& value) {         \
    if (CRYOMOD_GROWS_##Kind) GrowFor(OutputIndex);                          \
    CheckOutput(OutputIndex, Name##_.size());                                \
    Name##_[static_cast<std::size_t>(OutputIndex)] = value;                  \
  }
CRYOMOD_OUTPUT_ARRAYS(CRYOMOD_DEFINE_ARRAY)
#undef CRYOMOD_DEFINE_ARRAY
#undef CRYOMOD_GROWS_Grow
#undef CRYOMOD_GROWS_Fixed

const double& Record::GridAt(const Grid& grid, int firstLayer, std::int16_t LayerIndex,
                             std::int16_t OutputIndex) const {
  if (!allocated_ || LayerIndex < firstLayer || LayerIndex > layer_capacity_) RaiseSubscript();
  const auto& row = grid[static_cast<std::size_t>(LayerIndex)];
  CheckOutput(OutputIndex, row.size());
  return row[static_cast<std::size_t>(OutputIndex)];
}

void Record::GridSet(Grid& grid, int firstLayer, std::int16_t LayerIndex,
                     std::int16_t OutputIndex, double value) {
  // The layer index is checked before growing, so a rejected write changes nothing.
  if (!allocated_ || LayerIndex < firstLayer || LayerIndex > layer_capacity_) RaiseSubscript();
  GrowFor(OutputIndex);
  auto& row = grid[static_cast<std::size_t>(LayerIndex)];
  CheckOutput(OutputIndex, row.size());
  row[static_cast<std::size_t>(OutputIndex)] = value;
}

double Record::Epaisseur(std::int16_t LayerIndex, std::int16_t OutputIndex) const {
  return GridAt(epaisseur_, 1, LayerIndex, OutputIndex);
}
void Record::setEpaisseur(std::int16_t LayerIndex, std::int16_t OutputIndex, double value) {
  GridSet(epaisseur_, 1, LayerIndex, OutputIndex, value);
}
double Record::PROFitf(std::int16_t LayerIndex, std::int16_t OutputIndex) const {
  return GridAt(profitf_, 0, LayerIndex, OutputIndex);
}
void Record::setPROFitf(std::int16_t LayerIndex, std::int16_t OutputIndex, double value) {
  GridSet(profitf_, 0, LayerIndex, OutputIndex, value);
}
double Record::ELVitf(std::int16_t LayerIndex, std::int16_t OutputIndex) const {
  return GridAt(elvitf_, 0, LayerIndex, OutputIndex);
}
void Record::setELVitf(std::int16_t LayerIndex, std::int16_t OutputIndex, double value) {
  GridSet(elvitf_, 0, LayerIndex, OutputIndex, value);
}

}  // namespace internal

SSRData::SSRData() : rec_(std::make_unique<internal::Record>()) {}
SSRData::~SSRData() = default;

std::int16_t SSRData::NbInputs() const {
  const auto* clm = rec_->Climate();
  return clm ? clm->NbIntervals() : std::int16_t{0};
}
std::int16_t SSRData::NbOutputs() const { return rec_->NbOutputs(); }
std::int16_t SSRData::NbLayers() const { return rec_->NbLayers(); }

std::optional<float> SSRData::IGs() const {
  if (!rec_->Climate()) return std::nullopt;
  return rec_->CachedIGs();
}

std::optional<float> SSRData::Tma() const {
  const auto* clm = rec_->Climate();
  if (!clm) return std::nullopt;
  const float tma = clm->Tma();
  if (tma != -99.0f) return tma;
  return clm->Default().Tma(clm->IGN());
}

std::shared_ptr<const Clivane::ClimateData> SSRData::SSRCLMData() const {
  return rec_->ClimateRef();
}
void SSRData::setSSRCLMData(std::shared_ptr<const Clivane::ClimateData> value) {
  rec_->AssignClimate(std::move(value));
}

double SSRData::FrostPenetration() const { return rec_->FrostPenetration(); }
double SSRData::FrostHeave() const { return rec_->FrostHeave(); }
double SSRData::ThawSettlement() const { return 0.0; }
double SSRData::Hdegel(std::int16_t) const { return 0.0; }
double SSRData::dhdegel(std::int16_t) const { return 0.0; }

#define CRYOMOD_FORWARD(T, Name) \
  T SSRData::Name(std::int16_t OutputIndex) const { return rec_->Name(OutputIndex); }
CRYOMOD_FORWARD(double, OutputDate)
CRYOMOD_FORWARD(float, dt)
CRYOMOD_FORWARD(float, Ta)
CRYOMOD_FORWARD(float, Tp)
CRYOMOD_FORWARD(double, dzo)
CRYOMOD_FORWARD(double, dzoUsed)
CRYOMOD_FORWARD(double, dz)
CRYOMOD_FORWARD(double, H)
CRYOMOD_FORWARD(bool, IsAccurate)
CRYOMOD_FORWARD(std::int16_t, Iterations)
CRYOMOD_FORWARD(double, Rfz)
CRYOMOD_FORWARD(double, ThBal)
CRYOMOD_FORWARD(float, SGradTplus)
CRYOMOD_FORWARD(std::int16_t, InputNo)
CRYOMOD_FORWARD(std::int16_t, OutputNo)
CRYOMOD_FORWARD(std::int16_t, Couche)
CRYOMOD_FORWARD(float, dtUsed)
CRYOMOD_FORWARD(float, CumulatedTime)
CRYOMOD_FORWARD(float, dtFiltered)
CRYOMOD_FORWARD(float, TpFiltered)
CRYOMOD_FORWARD(double, Zeff)
CRYOMOD_FORWARD(double, TauxMoyRefroidis)
CRYOMOD_FORWARD(double, GradTmoins)
CRYOMOD_FORWARD(double, qm)
CRYOMOD_FORWARD(double, qp)
CRYOMOD_FORWARD(double, qf)
CRYOMOD_FORWARD(double, qs)
CRYOMOD_FORWARD(double, qcu)
CRYOMOD_FORWARD(double, qcf)
CRYOMOD_FORWARD(double, Cvfz)
CRYOMOD_FORWARD(double, dVi)
CRYOMOD_FORWARD(double, dho)
CRYOMOD_FORWARD(double, dhs)
CRYOMOD_FORWARD(double, dh)
CRYOMOD_FORWARD(float, SigmaZ)
CRYOMOD_FORWARD(double, SP)
CRYOMOD_FORWARD(float, Sr)
CRYOMOD_FORWARD(float, Kf)
CRYOMOD_FORWARD(std::string, Parcours)
CRYOMOD_FORWARD(double, Z)
#undef CRYOMOD_FORWARD

double SSRData::Epaisseur(std::int16_t LayerIndex, std::int16_t OutputIndex) const {
  return rec_->Epaisseur(LayerIndex, OutputIndex);
}
double SSRData::PROFitf(std::int16_t LayerIndex, std::int16_t OutputIndex) const {
  return rec_->PROFitf(LayerIndex, OutputIndex);
}
double SSRData::ELVitf(std::int16_t LayerIndex, std::int16_t OutputIndex) const {
  return rec_->ELVitf(LayerIndex, OutputIndex);
}

SSRCalcResults SSRData::Calculate() {
  const Clivane::ClimateData* climate = rec_->Climate();
  if (!climate) return scrDataMissing;
  if (climate->IG() > 0.0f && !(climate->IGN() > 0.0f)) return scrDataMissing;
  if (rec_->ClimateChanged()) {
    rec_->ReadIGs();
    rec_->setClimateChanged(false);
    return scrSuccess;
  }
  return scrNothing;
}

}  // namespace Cryomod
