#include "controls/draw_surface.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

namespace controls {
namespace {

/// 96 dots per inch, one device-independent pixel being 15 twips, so that point sizes of
/// fonts and twips agree.
constexpr int kDotsPerMeter = 3780;

double Px(double twips) { return twips / kTwipsPerPixel; }

int LineCount(const QString& text) { return static_cast<int>(text.count(QLatin1Char('\n'))) + 1; }

}  // namespace

ImageSurface::ImageSurface(QSize pixels, double devicePixelRatio)
    : pixels_(pixels.expandedTo(QSize(1, 1))) {
  const double ratio = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
  image_ = QImage((QSizeF(pixels_) * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image_.setDevicePixelRatio(ratio);
  image_.setDotsPerMeterX(kDotsPerMeter);
  image_.setDotsPerMeterY(kDotsPerMeter);
  image_.fill(back_);
}

void ImageSurface::Clear() {
  image_.fill(back_);
  setCurrentX(0.0);
  setCurrentY(0.0);
}

double ImageSurface::ScaleWidth() const { return pixels_.width() * kTwipsPerPixel; }
double ImageSurface::ScaleHeight() const { return pixels_.height() * kTwipsPerPixel; }

double ImageSurface::TextWidth(const QString& text) const {
  const QFontMetrics metrics(font_, &image_);
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest * kTwipsPerPixel;
}

double ImageSurface::TextHeight(const QString& text) const {
  const QFontMetrics metrics(font_, &image_);
  return metrics.height() * LineCount(text) * kTwipsPerPixel;
}

void ImageSurface::Print(const QString& text) {
  {
    QPainter painter(&image_);
    painter.setFont(font_);
    painter.setPen(fore_);
    const QFontMetricsF metrics(font_, &image_);
    double y = Px(CurrentY());
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      painter.drawText(QPointF(Px(CurrentX()), y + metrics.ascent()), line);
      y += QFontMetrics(font_, &image_).height();
    }
  }
  const double height = TextHeight(text);
  setCurrentX(0.0);
  setCurrentY(CurrentY() + height);
}

void ImageSurface::PrintRotated(const QString& text, const QFont& font, double angleDegrees) {
  QPainter painter(&image_);
  painter.setFont(font);
  painter.setPen(fore_);
  painter.translate(Px(CurrentX()), Px(CurrentY()));
  painter.rotate(-angleDegrees);
  painter.drawText(QPointF(0.0, QFontMetricsF(font, &image_).ascent()), text);
}

void ImageSurface::Line(double x1, double y1, double x2, double y2, std::optional<QColor> color) {
  QPainter painter(&image_);
  painter.setPen(QPen(color.value_or(fore_), 0));
  painter.drawLine(QPointF(Px(x1), Px(y1)), QPointF(Px(x2), Px(y2)));
}

void ImageSurface::Box(double x1, double y1, double x2, double y2) {
  QPainter painter(&image_);
  painter.setPen(QPen(fore_, 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(QPointF(Px(x1), Px(y1)), QPointF(Px(x2), Px(y2))).normalized());
}

void ImageSurface::FilledBox(double x1, double y1, double x2, double y2, const QColor& color) {
  QPainter painter(&image_);
  QRectF box = QRectF(QPointF(Px(x1), Px(y1)), QPointF(Px(x2), Px(y2))).normalized();
  // A square smaller than a pixel still shows as one pixel.
  box.setWidth(std::max(box.width(), 1.0));
  box.setHeight(std::max(box.height(), 1.0));
  painter.fillRect(box, color);
}

}  // namespace controls
