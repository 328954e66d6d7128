#pragma once
// The record of one frost simulation: the climate record that drives it (only read,
// never modified), two values taken from that record, and the results of the last run:
// one element per output in the output arrays (index 0 is the starting state, 1 to
// NbOutputs() the outputs in time order), the profile geometry per layer and output,
// and three totals.
//
// Reached through SSR::SSRDataObject(); callers cannot create one. Before a climate
// record was first assigned no array exists, and reading any element fails with the
// subscript-out-of-range error (base::errSubscript), as does any index outside the allocated range.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cryomod/enums.h"

namespace Clivane {
class ClimateData;
}

namespace Cryomod {

class SSR;
namespace internal {
class Record;
struct DataAccess;
}  // namespace internal

class SSRData {
 public:
  ~SSRData();
  SSRData(const SSRData&) = delete;
  SSRData& operator=(const SSRData&) = delete;

  /// The climate record's NbIntervals, read at each call; 0 without a climate record.
  std::int16_t NbInputs() const;
  /// Number of outputs of the last run; index of the last output.
  std::int16_t NbOutputs() const;
  /// Number of layers of the last run (1 for a new record).
  std::int16_t NbLayers() const;
  /// Surface freezing index cached by the last Calculate() that found a new climate
  /// record; empty without a climate record.
  std::optional<float> IGs() const;
  /// The climate record's Tma, or the default for its IGN when that is -99; empty
  /// without a climate record.
  std::optional<float> Tma() const;

  /// The climate record (none allowed). Assigning one sizes every array to 0 ..
  /// NbIntervals, zero-filled, and makes the next run start again; assigning none sets
  /// NbOutputs to 0 and keeps the old arrays.
  std::shared_ptr<const Clivane::ClimateData> SSRCLMData() const;
  void setSSRCLMData(std::shared_ptr<const Clivane::ClimateData> value);

  // Output arrays, indexed by output number.
  double OutputDate(std::int16_t OutputIndex) const;
  float dt(std::int16_t OutputIndex) const;        ///< h
  float Ta(std::int16_t OutputIndex) const;        ///< deg C
  float Tp(std::int16_t OutputIndex) const;        ///< deg C
  /// Largest frost depth Z over the outputs (m).
  double FrostPenetration() const;
  /// Largest cumulated heave H over the outputs (m).
  double FrostHeave() const;
  /// Thaw settlement (m); nothing computes it, always 0.
  double ThawSettlement() const;
  double dzo(std::int16_t OutputIndex) const;      ///< m, solved frost-front advance
  double dzoUsed(std::int16_t OutputIndex) const;  ///< m, advance actually used
  double dz(std::int16_t OutputIndex) const;       ///< m, dzoUsed + dh
  double H(std::int16_t OutputIndex) const;        ///< m, cumulated heave
  /// Thaw heave; nothing computes it: always 0, whatever the index.
  double Hdegel(std::int16_t OutputIndex) const;
  bool IsAccurate(std::int16_t OutputIndex) const;
  std::int16_t Iterations(std::int16_t OutputIndex) const;
  double Rfz(std::int16_t OutputIndex) const;       ///< m2 K/W
  double ThBal(std::int16_t OutputIndex) const;     ///< W/m2
  float SGradTplus(std::int16_t OutputIndex) const; ///< deg C/m
  std::int16_t InputNo(std::int16_t OutputIndex) const;
  std::int16_t OutputNo(std::int16_t OutputIndex) const;
  std::int16_t Couche(std::int16_t OutputIndex) const;
  float dtUsed(std::int16_t OutputIndex) const;        ///< h
  float CumulatedTime(std::int16_t OutputIndex) const; ///< h
  float dtFiltered(std::int16_t OutputIndex) const;    ///< h
  float TpFiltered(std::int16_t OutputIndex) const;    ///< deg C
  double Zeff(std::int16_t OutputIndex) const;
  double TauxMoyRefroidis(std::int16_t OutputIndex) const;
  double GradTmoins(std::int16_t OutputIndex) const;
  double qm(std::int16_t OutputIndex) const;
  double qp(std::int16_t OutputIndex) const;
  double qf(std::int16_t OutputIndex) const;
  double qs(std::int16_t OutputIndex) const;
  double qcu(std::int16_t OutputIndex) const;
  double qcf(std::int16_t OutputIndex) const;
  double Cvfz(std::int16_t OutputIndex) const;
  double dVi(std::int16_t OutputIndex) const;
  double dho(std::int16_t OutputIndex) const;
  double dhs(std::int16_t OutputIndex) const;
  double dh(std::int16_t OutputIndex) const;
  /// Thaw heave of the step; never written: always 0, whatever the index.
  double dhdegel(std::int16_t OutputIndex) const;
  float SigmaZ(std::int16_t OutputIndex) const;  ///< MPa
  double SP(std::int16_t OutputIndex) const;
  float Sr(std::int16_t OutputIndex) const;
  float Kf(std::int16_t OutputIndex) const;
  std::string Parcours(std::int16_t OutputIndex) const;
  double Z(std::int16_t OutputIndex) const;  ///< m, frost depth

  // Geometry, indexed (layer, output). Layers count from 1 (Epaisseur) or from 0, the
  // surface (PROFitf, ELVitf); the layer range covers at least 8 layers and grows with
  // the profile. The semi-infinite last layer holds 3.402822E+38.
  double Epaisseur(std::int16_t LayerIndex, std::int16_t OutputIndex) const;
  double PROFitf(std::int16_t LayerIndex, std::int16_t OutputIndex) const;
  double ELVitf(std::int16_t LayerIndex, std::int16_t OutputIndex) const;

  /// scrDataMissing without a climate record, or with one whose winter freezes (IG above
  /// 0) but that has no normal freezing index (IGN 0): such a winter has no design start
  /// of freezing to time the simulation from. Otherwise scrSuccess once after a climate
  /// record was assigned (caching its IGS), scrNothing after that. Missing data leave the
  /// record marked as newly assigned, so that a completed climate record runs.
  SSRCalcResults Calculate();

 private:
  friend class SSR;
  friend struct internal::DataAccess;

  SSRData();

  std::unique_ptr<internal::Record> rec_;
};

}  // namespace Cryomod
