#pragma once
// frmMap: the dialog "Station météorologique". The user picks a weather station on the
// map of the territory (or opens a climate file), sees its main values and its winters,
// and OK hands the chosen climate file to the dialog's owner (the climate panel).
//
// The owner creates the dialog once and shows it without blocking itself; OK and Annuler
// only hide it. Closing its window "unloads" it: its placement and display options are
// written to the section [INTERFACE STATION METEO] of the settings file, and the next
// showing reads them again (as does the first). The dialog also writes its settings when
// it is destroyed while loaded (the end of the program).
//
// Station files lie in the folder of the map picture, one per clickable area, named by
// the area's identifier followed by ".clm" (controls::StationFilePath).

#include <QDialog>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Clivane {
class ClimateData;
}

namespace controls {
class ScrollMap;
}

/// What receives the station chosen in the map dialog.
class MapOwner {
 public:
  virtual ~MapOwner() = default;
  /// The climate file the owner holds now ("" when none).
  virtual QString FileAdress() const = 0;
  /// Loads the climate file chosen on the map. Must not raise: the dialog calls it from
  /// its OK button.
  virtual void setFileAdress(const QString& path) = 0;
};

class frmMap : public QDialog {
  Q_OBJECT

 public:
  explicit frmMap(QWidget* parent = nullptr);
  ~frmMap() override;

  /// The receiver of OK; none at first.
  MapOwner* Owner() const { return owner_; }
  void setOwner(MapOwner* owner) { owner_ = owner; }

  /// The climate file whose station the dialog shows when it becomes active. A station
  /// picked on the map or through "Parcourir" becomes the file, so that it is still the
  /// one shown after the user visited another window.
  QString FileAdress() const { return fileAdress_; }
  void setFileAdress(const QString& path) { fileAdress_ = path; }

  /// The station shown, or nothing before the first one.
  const Clivane::ClimateData* Station() const { return station_.get(); }
  /// "Climat" and the winters of the shown station's file.
  const QStringList& WinterList() const { return winterList_; }

  /// Whether the settings were read since the dialog was created or last closed.
  bool IsLoaded() const { return loaded_; }

  /// The longest map picture path that txtPicturePath shows in full while it has no focus.
  static constexpr int kShortPathLength = 90;

  /// Reads the placement and the options and shows the map when not loaded, then shows
  /// the dialog; the usual QWidget::show() does the same. A dialog that opens shows the
  /// station of FileAdress in the middle of the map; without one, the first opening
  /// shows the saved framing, or the map's stations when none was saved.
  void setVisible(bool visible) override;

  // Controls, by their names.
  controls::ScrollMap* mapStations = nullptr;
  /// The area that clips the map and that its scroll bars follow.
  QWidget* mapHost = nullptr;
  QLabel* lblStation = nullptr;
  QLineEdit* txtStation = nullptr;
  QLabel* lblIGN = nullptr;
  QLineEdit* txtIGN = nullptr;
  QLabel* lblTMA = nullptr;
  QLineEdit* txtTMA = nullptr;
  QLabel* lblZone = nullptr;
  QLineEdit* txtZone = nullptr;
  QLabel* lblLocalisation = nullptr;
  QLabel* lblContent = nullptr;
  QComboBox* cboWinters = nullptr;
  QPushButton* cmdBrowseCLM = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdInfoBulles = nullptr;
  QLabel* lblLinkIntro = nullptr;
  QLabel* lblWebLink = nullptr;
  // The display options pane, over the map's top-left corner.
  QGroupBox* fraInfoBulle = nullptr;
  std::array<QCheckBox*, 9> chkInfoBulle{};
  QLabel* lblPicturePath = nullptr;
  QLineEdit* txtPicturePath = nullptr;
  QPushButton* cmdBrowsePicture = nullptr;
  QPushButton* cmdSaveFraming = nullptr;
  QPushButton* cmdCloseInfoBulle = nullptr;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildForm();
  /// Placement, scroll position, tooltip code, picture and calibration from the settings.
  void LoadForm();
  /// Writes the position, the tooltip code and the picture path.
  void UnloadForm();
  void ApplyCalibration();
  /// Scrolls the map to the station of FileAdress; without one, at the first opening,
  /// to the stations unless a framing was saved.
  void FrameView(bool firstOpening);
  /// The point of the map (twips of the picture) where the station of a climate file
  /// lies: the middle of its area when the file is one of the map's stations, else its
  /// latitude and longitude through the calibration. Nothing for a file that is not
  /// there or has no position on the picture.
  std::optional<QPointF> StationPoint(const QString& path) const;
  /// The station of the file named by FileAdress, when it exists.
  void Activate();
  /// Reads the file's header and winters and shows them; a file the reader refuses is
  /// reported and changes nothing. True when shown.
  bool ShowStationFile(const QString& path);
  void ShowStationValues();
  void OnHotSpotClick(const QString& id);
  void OnBrowseClimateFile();
  void OnOK();
  void OnInfoBullesToggle();
  void CloseInfoBulles();
  void OnNewPicture();
  void OnSaveFraming();
  void OnWebLink();
  void ShowShortPicturePath();

  MapOwner* owner_ = nullptr;
  QString fileAdress_;
  std::unique_ptr<Clivane::ClimateData> station_;
  QStringList winterList_;
  QString picturePath_;
  QString toolTipCode_;
  bool loaded_ = false;
  bool framingSaved_ = false;
};
