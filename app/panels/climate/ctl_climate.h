#pragma once
// ctlClimate: the "Climat" tab of a project window. It owns the project's climate
// record: the user picks a weather station on the map (frmMap) or opens a climate file,
// the file's header fills a new record, and the panel shows its indices, lets the user
// edit what may be edited (zone and asphalt temperature, return period, interval length,
// the source of the air temperatures: the sine model or a winter of the file, the
// surface heat-transfer method and its terms), recalculates after every change and
// raises its signals so that the project editor hands the climate to the other panels.
// The frost simulation reads the very record the panel holds.
//
// The section "Climat" of the project file and the climate columns of the report are
// written by XMLSave and DBPrint, read by XMLLoad (ctl_climate_file.cpp), through the
// widget-free section code of climate_section.h.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "panels/climate/frm_map.h"
#include "project/module_panels.h"

class NumBox;
class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class UpDownNumBox;

class ctlClimate : public ClimatePanel, public MapOwner {
  Q_OBJECT

 public:
  explicit ctlClimate(QWidget* parent = nullptr);
  ~ctlClimate() override;

  // ---- Members of the project editor -----------------------------------------------

  bool IsDirty() override { return dirty_; }
  std::shared_ptr<const Clivane::ClimateData> CLMData() override { return record_; }
  /// The asphalt temperature shown; 20.5 while no climate is loaded.
  std::optional<double> TBB() override;
  /// Stores the return period that the record's default functions use. With a record:
  /// the record takes it and is recalculated; the project is marked modified when the
  /// period changed, except while the panel reads its section of a project file.
  void setDefaultPeriod(std::int16_t value) override;
  void SetUserLevel() override;
  /// Nothing to do: the panel has no parameter view.
  void ShowParameters(bool New_ShowParameters) override;
  std::optional<QDomDocument> XMLSave() override;
  /// The section with its series ("CLM") written straight to the file.
  std::optional<XmlStreamedDocument> XMLSaveStreamed() override;
  bool XMLLoad(const QDomDocument& Doc, const QString& Version) override;
  void DBPrint(const core::Connection& Conn) override;

  // ---- Station choice (the map dialog hands its choice here) ------------------------

  QString FileAdress() const override { return fileAdress_; }
  /// Loads the climate file: a new record from its header, its winters in the source
  /// list, calculated and shown; the project is marked modified and TBBChange then
  /// CLMDataLoad are raised. A path that names no file changes nothing; a file the
  /// reader refuses is reported to the user and the previous record stays. Never raises.
  void setFileAdress(const QString& path) override;

  // ---- Other members -------------------------------------------------------------------

  std::int16_t DefaultPeriod() const { return defaultPeriod_; }
  /// The length in hours of the intervals of generated and imported series.
  std::int16_t MaxHoursSteps() const { return maxHoursSteps_; }
  /// "Climat" and the winters of the climate file (or of the project file's section).
  const QStringList& WinterList() const { return winterList_; }
  /// A climate file or a project section was loaded (else XMLSave writes nothing).
  bool ClimateLoaded() const { return climateLoaded_; }
  /// Empties the panel, marks it modified, raises TBBChange then CLMDataChange.
  void Reset();
  /// Recalculates the record with the interval length and shows it again. Requires a
  /// record; the library's errors go to the caller.
  void Calculate();
  /// The station map, once it was asked for.
  frmMap* MapDialog() const { return map_; }

  // ---- Controls ------------------------------------------------------------------------

  QStackedWidget* panes = nullptr;
  QGroupBox* fraClimate = nullptr;
  QLabel* lblStation = nullptr;
  QLineEdit* txtStation = nullptr;
  QPushButton* cmdBrowse = nullptr;
  QLabel* lblIGN = nullptr;
  NumBox* nmbIGN = nullptr;
  QLabel* lblIGsigma = nullptr;
  NumBox* nmbIGsigma = nullptr;
  QLabel* lblIGR = nullptr;
  NumBox* nmbIGR = nullptr;
  QLabel* lblIG = nullptr;
  NumBox* nmbIG = nullptr;
  QLabel* lblIGrecurence = nullptr;
  UpDownNumBox* nmbIGrecurence = nullptr;
  QLabel* lblTma = nullptr;
  NumBox* nmbTma = nullptr;
  QLabel* lblZone = nullptr;
  QComboBox* cboZone = nullptr;
  std::array<QLabel*, 2> lblTBB{};
  NumBox* nmbTBB = nullptr;
  QLabel* lblOptTa = nullptr;
  QComboBox* cboOptTa = nullptr;
  UpDownNumBox* nmbMaxHoursSteps = nullptr;
  QPushButton* cmdSurface = nullptr;

  QGroupBox* fraSurface = nullptr;
  QLabel* lblOptIGS = nullptr;
  std::array<QRadioButton*, 3> OptIGS{};
  QButtonGroup* optIGSGroup = nullptr;
  NumBox* nmbLatitude = nullptr;
  QLabel* lblLatitudeEnd = nullptr;
  NumBox* nmbDeltaIG = nullptr;
  NumBox* nmbDeltaT = nullptr;
  QGroupBox* fraNFactors = nullptr;
  QLabel* lblNg = nullptr;
  NumBox* nmbNg = nullptr;
  QLabel* lblNd = nullptr;
  NumBox* nmbNd = nullptr;
  QLabel* lblIGS = nullptr;
  NumBox* nmbIGS = nullptr;
  QLabel* lblNeff = nullptr;
  NumBox* nmbNeff = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildForm();
  void BuildSurfacePane();
  void ConnectHandlers();

  /// No record, controls emptied and disabled, zone list refilled.
  void Clear();
  /// Writes the record into the controls (under the updating flag) and enables them.
  void ShowRecord();
  /// Enables or disables the editing controls; enabled ones then follow the method.
  void EnableControls(bool enabled);
  void EnableMethodControls();
  void EnablePeriod();
  /// Zone 0 "Autre" frees the asphalt temperature; zone 1 "Nord" and 2 "Sud" set it to
  /// 17.5 and 20.5 and lock it.
  void ApplyZone(int zone);
  void FillWinterList(const QStringList& winters);
  /// Selects the source list's entry `name` under the updating flag.
  void SelectWinter(const QString& name);
  void ToggleSurfacePane();

  // The station choice.
  void OpenMap();
  void BrowseClimateFile();

  // Edits (each ignores the changes made while the record is shown).
  /// Writes a number box into the record, marks the panel modified, recalculates and
  /// raises CLMDataChange (TBBChange for the asphalt temperature).
  void OnNumberEdit(NumBox* box);
  void OnMethodChosen(int index);
  void OnZoneChosen(int index);
  void OnSourceChosen(int index);
  /// Imports winter `name` of the record's file, after finding a moved file again with
  /// the user; false (with the source list back on the record's) when it cannot.
  bool ImportChosenWinter(const QString& name);
  /// The record's file, found again with the user's help when it moved; false when the
  /// user gave up. `deliveredServes` false when the delivered station of that name is
  /// known not to hold what is wanted: it is then neither taken nor offered.
  bool RelinkClimateFile(bool deliveredServes);

 public:
  /// A message of the climate library held back while a record is read: a reading that
  /// fails says everything in its one message, a reading that succeeds shows them after.
  struct HeldMessage {
    QString text;
    QString title;
    int buttons = 0;
  };
  using HeldMessages = std::vector<HeldMessage>;

 private:
  /// Sets the record's notifier: the library's messages reach the user, each once for the
  /// record (a calculation of the same values again tells nothing new); those of `told`
  /// count as told already.
  static void RouteMessages(Clivane::ClimateData& record, const HeldMessages& told = {});
  /// Sets the record's notifier to keep the library's messages in `held` (which must
  /// outlive the notifier's use).
  static void HoldMessages(Clivane::ClimateData& record, HeldMessages& held);
  /// Shows the messages held, as RouteMessages would have.
  static void ShowHeld(const HeldMessages& held);
  /// The texts held, each followed by an empty line, to come before a failure's reason.
  static QString HeldText(const HeldMessages& held);

  std::shared_ptr<Clivane::ClimateData> record_;
  QString fileAdress_;
  bool dirty_ = false;
  std::int16_t defaultPeriod_ = 10;
  std::int16_t maxHoursSteps_ = 24;
  bool climateLoaded_ = false;
  /// Set while the panel writes into its own controls: their handlers do nothing.
  bool filling_ = false;
  /// Set while XMLLoad runs: what the project editor pushes back then is no user edit.
  bool readingSection_ = false;
  QStringList winterList_;
  frmMap* map_ = nullptr;
};
