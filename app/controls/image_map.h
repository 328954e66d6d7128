#pragma once
// ImageMap: a picture with clickable areas (hotspots) read from an HTML client-side image
// map, the control the station map is built on.
//
// The picture is shown at one picture pixel per screen pixel and the control keeps the
// picture's size. Positions handed to hosts are twips of the picture, 15 per picture
// pixel whatever the screen's scale, so a calibration made on the picture's pixels holds
// on every screen.
//
// The coordinates file is read by a tolerant scanner: `map` and `area` elements in any
// case, attributes in any order and case, quoted or not; comments are skipped; shapes
// rect, circle, poly and default in picture pixels. The areas of the first map that has
// any are used (every area of the file when none lies in a map). Where areas overlap the
// first in the file wins. An area's identifier is its `id`, else its `alt`, its `title`,
// or the base name of its `href` (the file name without folder and extension).

#include <cstdint>
#include <vector>

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QWidget>

#include "controls/twips.h"

namespace controls {

/// One clickable area of an image map, in picture pixels.
struct MapArea {
  enum class Shape { Rect, Circle, Poly, Default };
  Shape shape = Shape::Rect;
  QString id;
  /// Rect: left, top, right, bottom (edges included). Circle: centre x, centre y,
  /// radius. Poly: x, y of each corner. Default: nothing (the whole picture).
  std::vector<double> coords;

  /// Whether the point (picture pixels) lies in the area, its edges included.
  bool Contains(double x, double y) const;
  /// The area's outline for drawing; empty for Default.
  QPainterPath Outline() const;
};

/// The areas of an image map's HTML text, in file order. Areas whose shape is unknown or
/// whose coordinates are too few or not numbers are left out.
std::vector<MapArea> ParseImageMap(const QString& html);

/// The index of the first area that contains the point; -1 when none does.
int AreaIndexAt(const std::vector<MapArea>& areas, double x, double y);

/// The raster operation of a hotspot draw mode (1 to 16, the platform's numbering: 1
/// black, 7 xor pen, 9 mask pen, 11 nothing, 13 copy pen, 16 white ...). Modes outside
/// 1 to 16 draw as the copy pen; `draws` is false for mode 11, which leaves the picture.
QPainter::CompositionMode HotspotCompositionMode(std::int32_t drawMode, bool* draws = nullptr);

class ImageMap : public QWidget {
  Q_OBJECT

 public:
  explicit ImageMap(QWidget* parent = nullptr);

  /// The picture (any format Qt reads). The name is kept first; an empty name removes the
  /// picture; a file that is missing or no readable picture raises core::kErrFileNotFound
  /// or core::kErrInvalidPicture and leaves the control without a picture.
  QString PictureFile() const { return pictureFile_; }
  void setPictureFile(const QString& path);

  /// The HTML image map of the hotspots. The name is kept first; an empty name removes
  /// every hotspot; a file that cannot be read raises core::kErrFileNotFound and leaves no hotspot.
  QString CoordsFile() const { return coordsFile_; }
  void setCoordsFile(const QString& path);

  /// Draw the hotspots over the picture, in HotspotColor with HotspotDrawMode.
  bool ShowHotspots() const { return showHotspots_; }
  void setShowHotspots(bool value);
  /// A colour number (ole_color.h); 255, pure red, on a new control.
  std::int32_t HotspotColor() const { return hotspotColor_; }
  void setHotspotColor(std::int32_t value);
  /// 1 to 16; 9 (mask pen), on a new control.
  std::int32_t HotspotDrawMode() const { return hotspotDrawMode_; }
  void setHotspotDrawMode(std::int32_t value);

  const std::vector<MapArea>& Hotspots() const { return areas_; }
  /// The index of the hotspot at that picture point; -1 when there is none.
  int HotspotIndexAt(double xPixels, double yPixels) const { return AreaIndexAt(areas_, xPixels, yPixels); }

  /// What the control shows: the picture with the hotspots drawn when they are shown.
  const QImage& Shown() const { return shown_; }

  /// The pointer over hotspots: 32 x 32, three rings, its hot spot at (15, 15).
  static QCursor HotspotCursor();

  QSize sizeHint() const override;

 Q_SIGNALS:
  // Positions are twips of the picture; the identifier is "" for the plain events,
  // which are raised where no hotspot lies. Button and Shift: input_codes.h.
  void Click(const QString& HotspotID, float X, float Y);
  void DblClick(const QString& HotspotID, float X, float Y);
  void MouseDown(const QString& HotspotID, qint16 Button, qint16 Shift, float X, float Y);
  void MouseUp(const QString& HotspotID, qint16 Button, qint16 Shift, float X, float Y);
  void MouseMove(const QString& HotspotID, qint16 Button, qint16 Shift, float X, float Y);
  void HotspotClick(const QString& HotspotID, float X, float Y);
  void HotspotDblClick(const QString& HotspotID, float X, float Y);
  void HotspotMouseDown(const QString& HotspotID, qint16 Button, qint16 Shift, float X, float Y);
  void HotspotMouseUp(const QString& HotspotID, qint16 Button, qint16 Shift, float X, float Y);
  void HotspotMouseMove(const QString& HotspotID, qint16 Button, qint16 Shift, float X, float Y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void Compose();

  QString pictureFile_;
  QString coordsFile_;
  bool showHotspots_ = false;
  std::int32_t hotspotColor_ = 255;
  std::int32_t hotspotDrawMode_ = 9;

  QImage picture_;
  QImage shown_;
  std::vector<MapArea> areas_;
  bool afterDoubleClick_ = false;
  bool overHotspot_ = false;
};

}  // namespace controls
