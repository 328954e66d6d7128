#pragma once
// The climate record of one weather station for one winter: identification, climate
// indices, the options that choose how temperatures are derived, and a series of time
// intervals (length dt in hours, air temperature Ta, surface temperature Tp, start date
// DateTa). Calculate() derives the design freezing index, the modelled air series, the
// surface series, the surface freezing index and the interval dates.
//
// Errors are base::Error with the source "Clivane.ClimateData". A setter or method that
// raises leaves the record as it was.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "clivane/default_value_functions.h"
#include "clivane/temps_et_soleil.h"

namespace Clivane {

/// Where the air series comes from.
enum AirTemperatureMethod : std::int32_t {
  Sinus = 1,  ///< generated from a yearly sine fitted to IG and Tma
  Table = 2,  ///< the series loaded by the client
};

/// How the surface series and IGS are derived.
enum HeatTransferMethod : std::int32_t {
  SunModeling = 0,  ///< asphalt surface regression with the day length
  IGFactor = 1,     ///< IGS = ng x IG + DeltaIG
  TaFactor = 2,     ///< Tp = n x Ta + DeltaT
};

/// Message box styles and answers used by the library's messages.
inline constexpr int kMsgOkOnly = 0;
inline constexpr int kMsgCritical = 16;
inline constexpr int kMsgExclamation = 48;
inline constexpr int kMsgAnswerOk = 1;

/// Shows a message to the user and returns the answer (kMsgAnswerOk for an OK box).
/// `buttons` combines the button set and the icon (kMsgOkOnly | kMsgCritical ...).
using Notifier =
    std::function<int(const std::string& text, const std::string& title, int buttons)>;

/// A message the library showed (or would have shown without a notifier).
struct ClimateMessage {
  std::string text;
  std::string title;
  int buttons = kMsgOkOnly;
};

/// Error codes added to base::kComponentBase.
inline constexpr std::int32_t kErrDataDoesNotExist = 512;
inline constexpr std::int32_t kErrInvalidDataIndex = 513;
inline constexpr std::int32_t kErrInvalidTimeInterval = 768;
inline constexpr std::int32_t kErrInvalidFreezingIndex = 1024;

class ClimateData {
 public:
  ClimateData();

  // Plain data kept for the main program. Like every numeric setter of the record, the
  // numeric ones refuse an infinite or undefined value with base::errInvalidArgument.
  const std::string& FileAdress() const { return file_adress_; }
  void setFileAdress(const std::string& value) { file_adress_ = value; }
  const std::string& NomStation() const { return nom_station_; }
  void setNomStation(const std::string& value) { nom_station_ = value; }
  const std::string& NomHiver() const { return nom_hiver_; }
  void setNomHiver(const std::string& value) { nom_hiver_ = value; }
  double DateCreation() const { return date_creation_; }
  void setDateCreation(double value);
  double DateDebutGel() const { return date_debut_gel_; }
  void setDateDebutGel(double value);
  const std::string& ZoneID() const { return zone_id_; }
  void setZoneID(const std::string& value) { zone_id_ = value; }
  float TBB() const { return tbb_; }
  void setTBB(float value);
  HeatTransferMethod OptIGS() const { return opt_igs_; }
  void setOptIGS(HeatTransferMethod value) { opt_igs_ = value; }
  AirTemperatureMethod OptTa() const { return opt_ta_; }
  void setOptTa(AirTemperatureMethod value) { opt_ta_ = value; }

  /// Default values; created on first read. setDefault(nullptr) makes the next read
  /// create a fresh object.
  DefaultValueFunctions& Default() const;
  void setDefault(std::shared_ptr<DefaultValueFunctions> value) { default_ = std::move(value); }
  std::shared_ptr<DefaultValueFunctions> DefaultObject() const;
  /// Calendar and sun functions; created on first read like Default().
  TempsEtSoleil& SolarFunctions() const;
  void setSolarFunctions(std::shared_ptr<TempsEtSoleil> value) { solar_ = std::move(value); }

  /// Normal air freezing index. A value of 0 or below, or not finite, raises kErrInvalidFreezingIndex;
  /// otherwise IGR follows.
  float IGN() const { return ign_; }
  void setIGN(float value);
  /// Mean annual air temperature; -99 = unknown.
  float Tma() const { return tma_; }
  void setTma(float value);
  /// Standard deviation of the yearly freezing index; -99 = unknown.
  float IGsigma() const { return igsigma_; }
  void setIGsigma(float value);
  /// Return period in years; -99 = use Default().Period(). 1 is stored as 2, above 1000 as 1000.
  std::int16_t Period() const { return period_; }
  void setPeriod(std::int16_t value);
  /// Reference freezing index, set with IGN.
  float IGR() const { return igr_; }
  /// Design air freezing index, computed.
  float IG() const { return ig_; }
  float ng() const { return ng_; }
  void setng(float value);
  float nd() const { return nd_; }
  void setnd(float value);
  float DeltaIG() const { return delta_ig_; }
  void setDeltaIG(float value);
  float DeltaT() const { return delta_t_; }
  void setDeltaT(float value);
  /// Degrees, south negative; -99 = unknown (Default().Latitude() is used).
  float Latitude() const { return latitude_; }
  void setLatitude(float value);
  float Longitude() const { return longitude_; }
  void setLongitude(float value);
  float Elevation() const { return elevation_; }
  void setElevation(float value);
  std::int16_t MaxHoursInterval() const { return max_hours_interval_; }
  void setMaxHoursInterval(std::int16_t value) { max_hours_interval_ = value; }
  /// Surface freezing index, computed.
  float IGS() const { return igs_; }
  /// Start date and time of the first interval; a value that is not finite raises base::errInvalidArgument.
  double DateDebutTa() const { return date_debut_ta_; }
  void setDateDebutTa(double value);
  /// End of the last interval, computed.
  double DateFinTa() const { return date_fin_ta_; }

  /// Number of intervals of the series.
  std::int16_t NbIntervals() const { return nb_intervals_; }
  /// Interval values, Index from 1 to NbIntervals(). An Index above NbIntervals() raises
  /// kErrDataDoesNotExist, an Index of 0 or below raises kErrInvalidDataIndex.
  float dt(int Index) const;
  float Ta(int Index) const;
  float Tp(int Index) const;
  /// Start date of an interval as of the last Calculate(); an interval that did not exist
  /// then raises base::errSubscript.
  double DateTa(int Index) const;

  /// Resets every member to its initial value (Longitude, Elevation, DateFinTa, Default
  /// and SolarFunctions are kept) and empties the series.
  void ClearData();
  /// Derives IG, the modelled air series, the surface series, IGS and the dates.
  /// HoursInterval is the interval length of a modelled series. On failure it raises and
  /// the record keeps the values it had before the call.
  void Calculate(std::int16_t HoursInterval = 0);
  /// Replaces the series: element k of each span is interval k + 1; Tp becomes 0.
  /// Returns false and keeps the old series when the spans differ in length, are empty,
  /// are longer than the series can hold, or hold a value AddNewTemperature refuses: a
  /// time step that is not above 0, steps that together run past the calendar
  /// (base::kCalendarDays), or a temperature that is not finite.
  bool LoadNewTemperatureTable(std::span<const float> sngdt, std::span<const float> sngTa);
  /// Appends an interval. sngdt of 0 or below, not finite, or carrying the series past
  /// the calendar (its steps together longer than base::kCalendarDays) raises kErrInvalidTimeInterval; a
  /// temperature that is not finite raises base::errInvalidArgument; a full series raises base::errOverflow.
  void AddNewTemperature(float sngdt, float sngTa, float sngTp = 0.0f);
  /// Removes the last interval (nothing with an empty series).
  void RemoveData();
  /// Empties the series; everything else is kept.
  void ClearDataTable();

  /// Where the library's messages go; without a notifier they are only recorded.
  void setNotifier(Notifier notifier) { notifier_ = std::move(notifier); }
  /// The messages shown or recorded since the record was created or ClearMessages().
  const std::vector<ClimateMessage>& Messages() const { return messages_; }
  /// The text of the last message, "" when none.
  std::string LastMessage() const;
  void ClearMessages() { messages_.clear(); }

  /// Largest number of intervals a series can hold.
  static constexpr int kMaxIntervals = 32760;

 private:
  friend struct ClimateDataInspector;  // lets tests look at the storage capacity
  struct Series;
  struct Results;

  int Capacity() const { return static_cast<int>(dt_.size()); }
  void CheckIndex(int index) const;
  int Notify(const std::string& text, const std::string& title, int buttons);

  std::string file_adress_;
  std::string nom_station_;
  std::string nom_hiver_;
  double date_creation_ = 0;
  double date_debut_gel_ = 0;
  std::string zone_id_;
  float tbb_ = 20.5f;
  HeatTransferMethod opt_igs_ = IGFactor;
  AirTemperatureMethod opt_ta_ = Sinus;
  mutable std::shared_ptr<DefaultValueFunctions> default_;
  mutable std::shared_ptr<TempsEtSoleil> solar_;
  float ign_ = 0;
  float tma_ = -99;
  float igsigma_ = -99;
  std::int16_t period_ = -99;
  float igr_ = 0;
  float ig_ = 0;
  float ng_ = 1;
  float nd_ = 1;
  float delta_ig_ = 0;
  float delta_t_ = 0;
  float latitude_ = -99;
  float longitude_ = 0;
  float elevation_ = 0;
  std::int16_t max_hours_interval_ = 24;
  float igs_ = 0;
  double date_debut_ta_ = 0;
  double date_fin_ta_ = 0;
  std::int16_t nb_intervals_ = 0;
  // Parallel interval arrays; their common size is the storage capacity, slot k holds
  // interval k + 1.
  std::vector<float> dt_;
  std::vector<float> ta_;
  std::vector<float> tp_;
  std::vector<double> date_ta_;
  // Sum of the time steps of the series, hours.
  double total_hours_ = 0;

  Notifier notifier_;
  std::vector<ClimateMessage> messages_;
};

}  // namespace Clivane
