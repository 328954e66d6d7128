#include "panels/frost/panel_icons.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPainterPath>
#include <QPixmap>

namespace ssr {

QIcon MakePanelIcon(PanelIcon kind, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = QApplication::palette().color(QPalette::ButtonText);
  const QColor accent(0, 90, 170);
  const double s = size;
  switch (kind) {
    case PanelIcon::Parameters: {
      p.setPen(QPen(ink, s / 14.0));
      for (int i = 0; i < 3; ++i) {
        const double y = s * (0.25 + 0.25 * i);
        p.drawLine(QPointF(s * 0.12, y), QPointF(s * 0.88, y));
        const double x = s * (i == 1 ? 0.65 : (i == 0 ? 0.3 : 0.45));
        p.setBrush(accent);
        p.drawRect(QRectF(x - s * 0.08, y - s * 0.1, s * 0.16, s * 0.2));
      }
      break;
    }
    case PanelIcon::Help: {
      p.setPen(QPen(accent, s / 12.0));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));
      QFont f = QApplication::font();
      f.setBold(true);
      f.setPixelSize(static_cast<int>(s * 0.6));
      p.setFont(f);
      p.setPen(accent);
      p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case PanelIcon::DryGroup:
    case PanelIcon::Solids: {
      QFont f = QApplication::font();
      f.setPixelSize(static_cast<int>(s * (kind == PanelIcon::DryGroup ? 0.7 : 0.5)));
      f.setItalic(kind == PanelIcon::DryGroup);
      p.setFont(f);
      p.setPen(ink);
      p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter,
                 kind == PanelIcon::DryGroup ? QStringLiteral("ρ") : QStringLiteral("ks"));
      break;
    }
    case PanelIcon::WetGroup: {
      QPainterPath drop;
      drop.moveTo(s * 0.5, s * 0.1);
      drop.cubicTo(s * 0.5, s * 0.1, s * 0.85, s * 0.55, s * 0.8, s * 0.68);
      drop.arcTo(QRectF(s * 0.2, s * 0.4, s * 0.6, s * 0.52), 0, -180);
      drop.cubicTo(s * 0.15, s * 0.55, s * 0.5, s * 0.1, s * 0.5, s * 0.1);
      p.setPen(QPen(accent, s / 16.0));
      p.setBrush(QColor(120, 180, 240));
      p.drawPath(drop);
      break;
    }
  }
  p.end();
  return QIcon(pm);
}

}  // namespace ssr
