#pragma once
// The drawing surface of the chart: sizes and positions in twips, a current text
// position, text measured in the current font, lines and rectangles in the foreground
// colour or a given one, and text turned about its starting point.
//
// The chart draws only through this interface, so that its layout can be checked on a
// surface that records what it is asked to draw, and so that the same drawing goes to
// the control's picture, to the clipboard and to the report's chart pictures.

#include <optional>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

#include "controls/twips.h"

namespace controls {

class DrawSurface {
 public:
  virtual ~DrawSurface() = default;

  /// Fills the surface with the background colour; the current position goes back to
  /// (0, 0).
  virtual void Clear() = 0;
  /// Width and height of the drawing area.
  virtual double ScaleWidth() const = 0;
  virtual double ScaleHeight() const = 0;
  /// Size of a text in the current font (a line's height for the height).
  virtual double TextWidth(const QString& text) const = 0;
  virtual double TextHeight(const QString& text) const = 0;

  double CurrentX() const { return currentX_; }
  double CurrentY() const { return currentY_; }
  void setCurrentX(double x) { currentX_ = x; }
  void setCurrentY(double y) { currentY_ = y; }

  /// Writes a text in the foreground colour with its top-left corner at the current
  /// position, which then moves to the start of the next line: x 0, y + the text's height.
  virtual void Print(const QString& text) = 0;
  /// Writes a text in `font` turned by `angleDegrees` counter-clockwise about the current
  /// position (its top-left corner before turning); the position does not move. At 90
  /// degrees the text runs upwards and fills the strip from the current x to x + its
  /// height.
  virtual void PrintRotated(const QString& text, const QFont& font, double angleDegrees) = 0;

  /// A line from (x1, y1) to (x2, y2), in `color` or the foreground colour.
  virtual void Line(double x1, double y1, double x2, double y2, std::optional<QColor> color = std::nullopt) = 0;
  /// The outline of the rectangle with those corners, in the foreground colour.
  virtual void Box(double x1, double y1, double x2, double y2) = 0;
  /// A filled rectangle with those corners, in `color`.
  virtual void FilledBox(double x1, double y1, double x2, double y2, const QColor& color) = 0;

  virtual QFont Font() const = 0;
  virtual void SetFont(const QFont& font) = 0;
  virtual void SetForeColor(const QColor& color) = 0;
  virtual void SetBackColor(const QColor& color) = 0;

 private:
  double currentX_ = 0.0;
  double currentY_ = 0.0;
};

/// A surface drawn with QPainter on a QImage of a given size in device-independent
/// pixels (15 twips each). The picture keeps what was drawn until the next Clear.
class ImageSurface : public DrawSurface {
 public:
  /// `pixels` device-independent pixels; `devicePixelRatio` device pixels in each.
  explicit ImageSurface(QSize pixels, double devicePixelRatio = 1.0);

  void Clear() override;
  double ScaleWidth() const override;
  double ScaleHeight() const override;
  double TextWidth(const QString& text) const override;
  double TextHeight(const QString& text) const override;
  void Print(const QString& text) override;
  void PrintRotated(const QString& text, const QFont& font, double angleDegrees) override;
  void Line(double x1, double y1, double x2, double y2, std::optional<QColor> color = std::nullopt) override;
  void Box(double x1, double y1, double x2, double y2) override;
  void FilledBox(double x1, double y1, double x2, double y2, const QColor& color) override;
  QFont Font() const override { return font_; }
  void SetFont(const QFont& font) override { font_ = font; }
  void SetForeColor(const QColor& color) override { fore_ = color; }
  void SetBackColor(const QColor& color) override { back_ = color; }

  const QImage& Image() const { return image_; }

 private:
  QImage image_;
  QSize pixels_;
  QFont font_;
  QColor fore_ = Qt::black;
  QColor back_ = Qt::white;
};

}  // namespace controls
