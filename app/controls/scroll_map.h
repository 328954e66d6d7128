#pragma once
// ScrollMap: the map of the weather stations, larger than the window that shows it, with
// its own scroll bars, a marker, a tooltip made from the climate file of the station
// under the pointer, and the geographic position of any point of the picture.
//
// Hosting: place the control where the map's top-left corner should be, in a container
// that clips it (the window itself or any widget, usually one that a layout sizes), and
// give it at least the size of the area the map may ever show. The control follows that
// container's resizing: it shows its vertical bar when it reaches below the container's
// client area and its horizontal bar when it reaches beyond the right edge, each drawn
// along the visible edge, with a corner button between them when both show. A control
// that fits in its container shows no bar.
//
// Units: lengths and positions are twips; map positions are twips of the picture from
// its top-left corner whatever the scroll position, 15 per picture pixel
// (kTwipsPerPixel). A hotspot's identifier names its station: the climate file
// identifier + ".clm" in the folder of the picture.

#include <cstdint>

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollBar;

namespace controls {

class ImageMap;

/// True for a name that can only be a file name inside a folder: letters (accented
/// ones included), digits, blanks, "_", "-" and "."; not "." or "..", no separator, no
/// ":", not empty.
bool IsPlainFileName(const QString& name);

/// The climate file of the station `hotspotId` on the map `pictureFile`: the identifier
/// followed by ".clm" in the folder of the picture's absolute path (a bare picture name
/// is taken in the current folder), found without regard to the letters' case. The empty
/// text when the identifier is no plain file name or there is no picture.
QString StationFilePath(const QString& pictureFile, const QString& hotspotId);

class ScrollMap : public QWidget {
  Q_OBJECT

 public:
  explicit ScrollMap(QWidget* parent = nullptr);

  // Calibration, set by the host (not kept between runs). For a map point (x, y) in
  // twips: latitude = OriginLat + SlopeLat × y, longitude (positive west) = OriginLon +
  // SlopeLon × x, in degrees.
  float OriginLat = 0.0F;
  float SlopeLat = 0.0F;
  float OriginLon = 0.0F;
  float SlopeLon = 0.0F;

  /// One character per tooltip item (S/0 identifier, L/1 latitude and longitude, X/2
  /// pixel position, V/3 elevation, I/5 freezing index, E/6 standard deviation, T/7 mean
  /// annual temperature, Z/8 zone), see MapToolTipMessage.
  QString ToolTipCode() const { return toolTipCode_; }
  void setToolTipCode(const QString& value) { toolTipCode_ = value; }

  /// The identifier of the last click on the map ("" off the stations).
  QString CurrentHotSpotID() const { return currentHotSpotId_; }
  void setCurrentHotSpotID(const QString& value) { currentHotSpotId_ = value; }

  /// The map picture and its HTML image map. The name is stored first; the image map's
  /// errors (core::kErrFileNotFound for a missing file, core::kErrInvalidPicture for an
  /// unreadable picture) reach the caller.
  QString PictureFile() const { return pictureFile_; }
  void setPictureFile(const QString& value);
  QString CoordsFile() const { return coordsFile_; }
  void setCoordsFile(const QString& value);

  bool ShowHotSpots() const { return showHotSpots_; }
  void setShowHotSpots(bool value);
  /// A colour number (ole_color.h); 255, pure red, at first.
  std::int32_t HotSpotsColor() const { return hotSpotsColor_; }
  void setHotSpotsColor(std::int32_t value);
  /// The raster operation, 1 to 16; 9 (mask pen) at first.
  std::int32_t HotSpotsDrawMode() const { return hotSpotsDrawMode_; }
  void setHotSpotsDrawMode(std::int32_t value);

  /// Thickness of the scroll bars, twips (315 at first). Takes effect at the next layout.
  float ScrollBarsWidth() const { return scrollBarsWidth_; }
  void setScrollBarsWidth(float value);

  /// The map x (y) shown at the left (top) edge of the view, twips. Writing clamps the
  /// value to the bar's range, keeps it as the stored value and scrolls there.
  std::int32_t HScrollValue() const;
  void setHScrollValue(std::int32_t value);
  std::int32_t VScrollValue() const;
  void setVScrollValue(std::int32_t value);

  /// The identifier of the hotspot at a map point (twips), found without touching the
  /// pointer or the keyboard; the click is raised as a user's would be (MapClick or
  /// HotSpotClick, after CurrentHotSpotID is set). "" off the stations or on any failure.
  QString HotSpotIDQueryAt(float Xtwips, float Ytwips);

  /// Puts the marker's top-left corner at the map point (twips), never left of or above
  /// the view, and shows or hides it.
  void MoveTAG(float Xpixels, float Ypixels, bool blnVisible);

  /// Lays the control out against its container again and scrolls to that position.
  void MoveFrame(std::int32_t HScrollPosition, std::int32_t VScrollPosition);

  /// Lays the control out against its container again and scrolls so that the map point
  /// (twips of the picture) lies in the middle of the view, as near as the bars allow. A
  /// direction in which the whole map shows does not scroll.
  void CentreOn(double Xtwips, double Ytwips);

  /// The tooltip of the station `HotSpotID` for the pointer at (X, Y), pixels of the
  /// picture, with the items `FeatureToDisplay` selects, read from the station's climate
  /// file (section "Climat"; "??" for what it lacks). Never fails.
  QString MapToolTipMessage(const QString& HotSpotID, float X, float Y, const QString& FeatureToDisplay) const;

  /// Hides the marker, attaches the control to its container (once) and lays it out.
  /// Runs by itself whenever the control is shown.
  void Show();

  // The parts, for hosts that look at them and for tests.
  ImageMap* imageMap() const { return imageMap_; }
  QScrollBar* horizontalBar() const { return hBar_; }
  QScrollBar* verticalBar() const { return vBar_; }
  QPushButton* cornerButton() const { return corner_; }
  QLabel* marker() const { return marker_; }

 Q_SIGNALS:
  // X and Y are twips of the picture; HotSpotID is "" where no hotspot lies. The Map…
  // events come where no hotspot lies, the HotSpot… events over a hotspot.
  void MapClick(const QString& HotSpotID, float X, float Y);
  void MapDblClick(const QString& HotSpotID, float X, float Y);
  void MapMouseDown(const QString& HotSpotID, qint16 Button, qint16 Shift, float X, float Y);
  void MapMouseUp(const QString& HotSpotID, qint16 Button, qint16 Shift, float X, float Y);
  void MapMouseMove(const QString& HotSpotID, qint16 Button, qint16 Shift, float X, float Y);
  void HotSpotClick(const QString& HotSpotID, float X, float Y);
  void HotSpotDblClick(const QString& HotSpotID, float X, float Y);
  void HotSpotMouseDown(const QString& HotSpotID, qint16 Button, qint16 Shift, float X, float Y);
  void HotSpotMouseMove(const QString& HotSpotID, qint16 Button, qint16 Shift, float X, float Y);
  void HotSpotMouseUp(const QString& HotSpotID, qint16 Button, qint16 Shift, float X, float Y);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  /// The wheel scrolls the map up and down; with Shift, or tilted sideways, across.
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OwnLayout();
  void ArrangeScrollBars();
  void SetMapToolTip(const QString& HotSpotID, float X, float Y);

  QString toolTipCode_;
  QString currentHotSpotId_;
  QString pictureFile_;
  QString coordsFile_;
  bool showHotSpots_ = false;
  std::int32_t hotSpotsColor_ = 255;
  std::int32_t hotSpotsDrawMode_ = 9;
  float scrollBarsWidth_ = 315.0F;
  std::int32_t storedH_ = 0;
  std::int32_t storedV_ = 0;
  QWidget* container_ = nullptr;

  ImageMap* imageMap_;
  QLabel* marker_;
  QScrollBar* hBar_;
  QScrollBar* vBar_;
  QPushButton* corner_;
};

}  // namespace controls
