#include "controls/scroll_map.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <QCursor>
#include <QApplication>
#include <QWheelEvent>

#include "base/error.h"
#include "base/rounding.h"
#include "controls/handler_guard.h"
#include "controls/image_map.h"
#include "core/storage/file_names.h"
#include "core/storage/settings.h"
#include "core/model/typed_values.h"
#include "core/storage/utilities.h"

namespace controls {
namespace {

constexpr const char* kStationSection = "Climat";

/// Twips to whole screen pixels, halves to even.
int Pixels(double twips) {
  const double px = base::RoundHalfEven(twips / kTwipsPerPixel);
  return static_cast<int>(std::clamp(px, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

/// Screen pixels to twips.
double TwipsOf(int pixels) { return static_cast<double>(pixels) * kTwipsPerPixel; }

/// A whole number of twips for a scroll bar, halves to even, kept in the bar's range of
/// values (32-bit: a map picture wider than 2184 pixels still scrolls).
int Whole(double value) {
  const double r = base::RoundHalfEven(value);
  return static_cast<int>(std::clamp(r, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

/// The shortest text that reads back as the same number (as a single when `single`), in
/// the user's decimal separator, without grouping.
QString ShortestText(double value, bool single) {
  char buffer[64];
  const auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                             : std::to_chars(buffer, buffer + sizeof buffer, value);
  QString text = QString::fromLatin1(buffer, result.ptr - buffer);
  text.replace(QLatin1Char('e'), QLatin1Char('E'));
  text.replace(QLatin1Char('.'), QLocale().decimalPoint());
  return text;
}

/// The number at the start of a text, "." being the only decimal separator: blanks, a
/// sign, digits, a fraction and an exponent, reading stops at the first other character;
/// 0 when there is no digit.
double LeadingNumber(const QString& text) {
  const QString s = text.trimmed();
  qsizetype end = 0;
  const auto digits = [&](qsizetype from) {
    qsizetype p = from;
    while (p < s.size() && s[p].isDigit() && s[p].unicode() < 128) ++p;
    return p;
  };
  qsizetype p = 0;
  if (p < s.size() && (s[p] == QLatin1Char('+') || s[p] == QLatin1Char('-'))) ++p;
  qsizetype q = digits(p);
  bool any = q > p;
  if (q < s.size() && s[q] == QLatin1Char('.')) {
    const qsizetype f = digits(q + 1);
    any = any || f > q + 1;
    q = f;
  }
  if (!any) return 0.0;
  end = q;
  if (q < s.size() && (s[q] == QLatin1Char('e') || s[q] == QLatin1Char('E'))) {
    qsizetype e = q + 1;
    if (e < s.size() && (s[e] == QLatin1Char('+') || s[e] == QLatin1Char('-'))) ++e;
    const qsizetype x = digits(e);
    if (x > e) end = x;
  }
  bool ok = false;
  const double v = s.left(end).toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0.0;
}

bool IsUnknown(const QString& text) { return text.compare(QLatin1String("??"), Qt::CaseInsensitive) == 0; }

/// sigma × 100 ÷ n as a whole percentage (halves to even); nothing when either is no
/// number, n is 0 or the percentage lies beyond a 16-bit number.
std::optional<qint16> Percentage(QString sigma, const QString& n) {
  sigma.remove(QChar(0x00B1));
  try {
    const QVariant s = TextToValue(sigma, QStringLiteral("SNG"));
    const QVariant v = TextToValue(n, QStringLiteral("SNG"));
    if (IsEmpty(s) || IsEmpty(v)) return std::nullopt;
    const double divisor = static_cast<double>(v.toFloat());
    if (divisor == 0.0) return std::nullopt;
    const double percent = static_cast<double>(s.toFloat()) * 100.0 / divisor;
    if (!std::isfinite(percent)) return std::nullopt;
    return base::CInt(percent);
  } catch (const base::Error&) {
    return std::nullopt;
  }
}

/// The marker: a yellow star burst, 16 x 16, on a transparent ground.
QPixmap StarPixmap() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing, true);
  QPolygonF star;
  const double pi = std::acos(-1.0);
  for (int i = 0; i < 16; ++i) {
    const double radius = (i % 2 == 0) ? 7.6 : 3.2;
    const double angle = -pi / 2.0 + i * pi / 8.0;
    star << QPointF(8.0 + radius * std::cos(angle), 8.0 + radius * std::sin(angle));
  }
  painter.setPen(QPen(QColor(128, 64, 0), 1.0));
  painter.setBrush(QColor(255, 255, 0));
  painter.drawPolygon(star);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 128, 0));
  painter.drawEllipse(QPointF(8.0, 8.0), 2.0, 2.0);
  return pixmap;
}

}  // namespace

bool IsPlainFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name) {
    const bool ok = c.isLetter() || c.isMark() || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                    c == QLatin1Char(' ') || c == QLatin1Char('_') || c == QLatin1Char('-') ||
                    c == QLatin1Char('.');
    if (!ok) return false;
  }
  return true;
}

QString StationFilePath(const QString& pictureFile, const QString& hotspotId) {
  const QString picture = pictureFile.trimmed();
  if (picture.isEmpty() || !IsPlainFileName(hotspotId)) return {};
  const QString folder = QFileInfo(LocalPath(picture)).absolutePath();
  return ResolvePathCase(folder + QLatin1Char('/') + hotspotId + QStringLiteral(".clm"));
}

ScrollMap::ScrollMap(QWidget* parent) : QWidget(parent) {
  // Children in stacking order: the map at the bottom, the marker over it, the bars and
  // the corner button on top.
  imageMap_ = new ImageMap(this);
  imageMap_->setObjectName(QStringLiteral("ImageMap1"));
  imageMap_->setShowHotspots(showHotSpots_);
  imageMap_->setHotspotColor(hotSpotsColor_);
  imageMap_->setHotspotDrawMode(hotSpotsDrawMode_);
  // The wheel over the map scrolls it (see wheelEvent).
  imageMap_->installEventFilter(this);

  marker_ = new QLabel(this);
  marker_->setObjectName(QStringLiteral("Picture1"));
  marker_->setPixmap(StarPixmap());
  marker_->setFixedSize(Pixels(240), Pixels(240));
  marker_->setAttribute(Qt::WA_TransparentForMouseEvents);
  marker_->hide();

  const int thickness = Pixels(scrollBarsWidth_);
  hBar_ = new QScrollBar(Qt::Horizontal, this);
  hBar_->setObjectName(QStringLiteral("HScrollBar"));
  vBar_ = new QScrollBar(Qt::Vertical, this);
  vBar_->setObjectName(QStringLiteral("VScrollBar"));
  for (QScrollBar* bar : {hBar_, vBar_}) {
    bar->setMinimum(0);
    // The map moves once a move is complete, not while the thumb is dragged.
    bar->setTracking(false);
    // The keyboard goes to the map, never to a bar.
    bar->setFocusPolicy(Qt::NoFocus);
  }
  hBar_->resize(hBar_->width(), thickness);
  vBar_->resize(thickness, vBar_->height());

  corner_ = new QPushButton(this);
  corner_->setObjectName(QStringLiteral("Command1"));
  corner_->setFocusPolicy(Qt::NoFocus);
  corner_->resize(thickness, thickness);

  connect(hBar_, &QScrollBar::valueChanged, this, [this](int value) { imageMap_->move(-Pixels(value), imageMap_->y()); });
  connect(vBar_, &QScrollBar::valueChanged, this, [this](int value) { imageMap_->move(imageMap_->x(), -Pixels(value)); });

  connect(imageMap_, &ImageMap::Click, this, [this](const QString& id, float x, float y) {
    currentHotSpotId_ = id;
    Q_EMIT MapClick(id, x, y);
  });
  connect(imageMap_, &ImageMap::DblClick, this, &ScrollMap::MapDblClick);
  connect(imageMap_, &ImageMap::MouseDown, this, &ScrollMap::MapMouseDown);
  connect(imageMap_, &ImageMap::MouseUp, this, &ScrollMap::MapMouseUp);
  connect(imageMap_, &ImageMap::MouseMove, this,
          [this](const QString& id, qint16 button, qint16 shift, float x, float y) {
            SetMapToolTip(id, x, y);
            Q_EMIT MapMouseMove(id, button, shift, x, y);
          });
  connect(imageMap_, &ImageMap::HotspotClick, this, [this](const QString& id, float x, float y) {
    currentHotSpotId_ = id;
    Q_EMIT HotSpotClick(id, x, y);
  });
  connect(imageMap_, &ImageMap::HotspotDblClick, this, &ScrollMap::HotSpotDblClick);
  connect(imageMap_, &ImageMap::HotspotMouseDown, this, &ScrollMap::HotSpotMouseDown);
  connect(imageMap_, &ImageMap::HotspotMouseUp, this, &ScrollMap::HotSpotMouseUp);
  connect(imageMap_, &ImageMap::HotspotMouseMove, this,
          [this](const QString& id, qint16 button, qint16 shift, float x, float y) {
            SetMapToolTip(id, x, y);
            Q_EMIT HotSpotMouseMove(id, button, shift, x, y);
          });
}

void ScrollMap::setPictureFile(const QString& value) {
  pictureFile_ = value;
  imageMap_->setPictureFile(value);
}

void ScrollMap::setCoordsFile(const QString& value) {
  coordsFile_ = value;
  imageMap_->setCoordsFile(value);
}

void ScrollMap::setShowHotSpots(bool value) {
  showHotSpots_ = value;
  imageMap_->setShowHotspots(value);
}

void ScrollMap::setHotSpotsColor(std::int32_t value) {
  hotSpotsColor_ = value;
  imageMap_->setHotspotColor(value);
}

void ScrollMap::setHotSpotsDrawMode(std::int32_t value) {
  hotSpotsDrawMode_ = value;
  imageMap_->setHotspotDrawMode(value);
}

void ScrollMap::setScrollBarsWidth(float value) {
  scrollBarsWidth_ = value;
  const int thickness = std::max(0, Pixels(value));
  vBar_->resize(thickness, vBar_->height());
  hBar_->resize(hBar_->width(), thickness);
}

std::int32_t ScrollMap::HScrollValue() const { return hBar_->value(); }
std::int32_t ScrollMap::VScrollValue() const { return vBar_->value(); }

void ScrollMap::setHScrollValue(std::int32_t value) {
  value = std::max(std::min(value, hBar_->maximum()), hBar_->minimum());
  storedH_ = value;
  hBar_->setValue(value);
}

void ScrollMap::setVScrollValue(std::int32_t value) {
  value = std::max(std::min(value, vBar_->maximum()), vBar_->minimum());
  storedV_ = value;
  vBar_->setValue(value);
}

void ScrollMap::resizeEvent(QResizeEvent*) { OwnLayout(); }

void ScrollMap::showEvent(QShowEvent*) { Show(); }

void ScrollMap::Show() {
  MoveTAG(0.0F, 0.0F, false);
  if (container_ == nullptr && parentWidget() != nullptr) {
    container_ = parentWidget();
    container_->installEventFilter(this);
  }
  ArrangeScrollBars();
}

bool ScrollMap::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imageMap_ && event->type() == QEvent::Wheel) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    return event->isAccepted();
  }
  if (watched == container_ && container_ != nullptr) {
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::FocusIn:
      case QEvent::WindowActivate:
        ArrangeScrollBars();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ScrollMap::OwnLayout() {
  const int w = width();
  const int h = height();
  const int b = std::max(0, Pixels(scrollBarsWidth_));
  int visibleHeight = h;
  if (!hBar_->isHidden()) {
    vBar_->setGeometry(w - b, 0, b, std::max(0, h - hBar_->height()));
    visibleHeight = h - hBar_->height();
  } else {
    vBar_->setGeometry(w - b, 0, b, h);
  }
  int visibleWidth = w;
  if (!vBar_->isHidden()) {
    hBar_->setGeometry(0, h - b, std::max(0, w - vBar_->width()), b);
    visibleWidth = w - vBar_->width();
  } else {
    hBar_->setGeometry(0, h - b, w, b);
  }
  // The image map keeps its picture's size; without a picture it takes the view's.
  imageMap_->setGeometry(0, 0, std::max(0, visibleWidth), std::max(0, visibleHeight));
  vBar_->setMaximum(Whole(TwipsOf(visibleHeight)));
  hBar_->setMaximum(Whole(TwipsOf(visibleWidth)));
}

void ScrollMap::ArrangeScrollBars() {
  if (container_ == nullptr) return;
  // The container's client area, in its own coordinates; the control's place in it.
  const QRect client = container_->contentsRect();
  const int pw = client.x() + client.width();
  const int ph = client.y() + client.height();
  const int cl = x();
  const int ct = y();
  const int w = width();
  const int h = height();

  if (ph < ct + h) {
    vBar_->show();
    if (pw > cl + w) {
      vBar_->setGeometry(w - vBar_->width(), 0, vBar_->width(), std::max(0, ph - ct));
    } else {
      corner_->show();
      vBar_->setGeometry((pw - cl) - vBar_->width(), 0, vBar_->width(),
                         std::max(0, (ph - ct) - hBar_->height()));
      corner_->move(vBar_->x(), vBar_->height());
    }
  } else {
    vBar_->hide();
    corner_->hide();
  }

  if (pw < cl + w) {
    hBar_->show();
    if (ph > ct + h) {
      hBar_->setGeometry(0, h - hBar_->height(), std::max(0, pw - cl), hBar_->height());
    } else {
      hBar_->setGeometry(0, (ph - ct) - hBar_->height(), std::max(0, (pw - cl) - vBar_->width()),
                         hBar_->height());
    }
  } else {
    hBar_->hide();
    corner_->hide();
  }

  // Ranges: the part of the picture that the bars' lengths leave out. Set whether the
  // bars show or not.
  vBar_->setMaximum(Whole(TwipsOf(imageMap_->height()) - TwipsOf(vBar_->height())));
  hBar_->setMaximum(Whole(TwipsOf(imageMap_->width()) - TwipsOf(hBar_->width())));
  const int vLarge = Whole(TwipsOf(hBar_->height()) + TwipsOf(vBar_->height()));
  const int hLarge = Whole(TwipsOf(vBar_->width()) + TwipsOf(hBar_->width()));
  vBar_->setPageStep(vLarge);
  hBar_->setPageStep(hLarge);
  vBar_->setSingleStep(Whole(vLarge / 10.0));
  hBar_->setSingleStep(Whole(hLarge / 10.0));
}

void ScrollMap::MoveFrame(std::int32_t HScrollPosition, std::int32_t VScrollPosition) {
  Show();
  setVScrollValue(VScrollPosition);
  setHScrollValue(HScrollPosition);
}

void ScrollMap::CentreOn(double Xtwips, double Ytwips) {
  Show();
  // The bars' lengths are the view's width and height (their ranges leave them out).
  if (!vBar_->isHidden()) setVScrollValue(Whole(Ytwips - TwipsOf(vBar_->height()) / 2.0));
  if (!hBar_->isHidden()) setHScrollValue(Whole(Xtwips - TwipsOf(hBar_->width()) / 2.0));
}

void ScrollMap::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  int down = delta.y();
  int across = delta.x();
  if (event->modifiers() & Qt::ShiftModifier) {
    // Some platforms already turn a Shift + wheel sideways; others leave it upright.
    across = across != 0 ? across : down;
    down = 0;
  }
  // One notch (120) scrolls the desktop's number of lines, a tenth of the view each.
  const auto scroll = [](QScrollBar* bar, int notchEighths, auto setter) {
    if (bar->isHidden() || notchEighths == 0) return false;
    const long long step = static_cast<long long>(notchEighths) * QApplication::wheelScrollLines() * bar->singleStep() / 120;
    setter(static_cast<std::int32_t>(std::clamp<long long>(bar->value() - step, INT_MIN, INT_MAX)));
    return true;
  };
  const bool moved = scroll(vBar_, down, [this](std::int32_t v) { setVScrollValue(v); }) |
                     scroll(hBar_, across, [this](std::int32_t v) { setHScrollValue(v); });
  if (moved) {
    event->accept();
  } else {
    event->ignore();
  }
}

void ScrollMap::MoveTAG(float Xpixels, float Ypixels, bool blnVisible) {
  const double left = std::max(static_cast<double>(Xpixels) - storedH_, 0.0);
  const double top = std::max(static_cast<double>(Ypixels) - storedV_, 0.0);
  marker_->move(Pixels(left), Pixels(top));
  marker_->setVisible(blnVisible);
}

QString ScrollMap::HotSpotIDQueryAt(float Xtwips, float Ytwips) {
  try {
    const double x = static_cast<double>(Xtwips) / kTwipsPerPixel;
    const double y = static_cast<double>(Ytwips) / kTwipsPerPixel;
    const int index = imageMap_->HotspotIndexAt(x, y);
    if (index >= 0) {
      const QString id = imageMap_->Hotspots()[static_cast<std::size_t>(index)].id;
      currentHotSpotId_ = id;
      Q_EMIT HotSpotClick(id, Xtwips, Ytwips);
    } else {
      currentHotSpotId_.clear();
      Q_EMIT MapClick(QString(), Xtwips, Ytwips);
    }
    return currentHotSpotId_;
  } catch (...) {
    return QString();
  }
}

void ScrollMap::SetMapToolTip(const QString& HotSpotID, float X, float Y) {
  const QString text = MapToolTipMessage(HotSpotID, static_cast<float>(X / kTwipsPerPixel),
                                         static_cast<float>(Y / kTwipsPerPixel), toolTipCode_);
  imageMap_->setToolTip(text);
  // A tooltip already open follows the pointer's station.
  if (QToolTip::isVisible()) QToolTip::showText(QCursor::pos(), text, imageMap_);
}

QString ScrollMap::MapToolTipMessage(const QString& HotSpotID, float X, float Y,
                                     const QString& FeatureToDisplay) const {
  const QString file = StationFilePath(pictureFile_, HotSpotID);
  const auto key = [&file](const char* name, const QString& defaultValue) {
    return file.isEmpty() ? defaultValue
                          : ReadIniString(file, QLatin1String(kStationSection), QLatin1String(name), defaultValue);
  };
  const QString unknown = QStringLiteral("??");
  const bool station = !HotSpotID.isEmpty();

  QString text;
  for (qsizetype i = 0; i < FeatureToDisplay.size(); ++i) {
    if (i > 0) text += QLatin1Char(' ');
    switch (FeatureToDisplay[i].toUpper().unicode()) {
      case 'S':
      case '0':
        if (station) text += HotSpotID;
        break;
      case 'L':
      case '1': {
        const double lat =
            base::Round(static_cast<double>(OriginLat) +
                            static_cast<double>(SlopeLat) * (static_cast<double>(Y) * kTwipsPerPixel), 2);
        const double lon =
            base::Round(static_cast<double>(OriginLon) +
                            static_cast<double>(SlopeLon) * (static_cast<double>(X) * kTwipsPerPixel), 2);
        QString latitude = key("Latitude", ShortestText(lat, false));
        QString longitude = key("Longitude", ShortestText(lon, false));
        if (!IsUnknown(latitude)) latitude += LeadingNumber(latitude) > 0 ? QStringLiteral("°N") : QStringLiteral("°S");
        if (!IsUnknown(longitude)) longitude += LeadingNumber(longitude) > 0 ? QStringLiteral("°O") : QStringLiteral("°E");
        text += QStringLiteral("( ") + latitude + QStringLiteral(", ") + longitude + QStringLiteral(" )");
        break;
      }
      case 'X':
      case '2':
        text += QStringLiteral("( ") + ShortestText(X, true) + QStringLiteral(", ") + ShortestText(Y, true) +
                QStringLiteral(" )");
        break;
      case 'V':
      case '3':
        if (station) text += QStringLiteral("Elv = ") + key("Elevation", unknown) + QStringLiteral(" m");
        break;
      case 'I':
      case '5':
        if (station) text += QStringLiteral("IGn = ") + key("IGn", unknown) + QStringLiteral("°C·jrs");
        break;
      case 'E':
      case '6':
        if (station) {
          const QString n = key("IGn", unknown);
          QString byDefault = QChar(0x00B1) + key("IG_sigma_par_defaut", unknown);
          if (byDefault.compare(QStringLiteral("±??"), Qt::CaseInsensitive) == 0) byDefault = unknown;
          const QString sigma = key("IG_sigma", byDefault);
          text += QStringLiteral("Ecart type = ") + sigma;
          const auto percent = (!IsUnknown(n) && !IsUnknown(sigma)) ? Percentage(sigma, n) : std::nullopt;
          text += percent ? QStringLiteral(" ( %1 %)").arg(*percent) : QStringLiteral(" ( ?? %)");
        }
        break;
      case 'T':
      case '7':
        if (station) text += QStringLiteral("Tma = ") + key("Tma", unknown) + QStringLiteral("°C");
        break;
      case 'Z':
      case '8':
        if (station) {
          text += QStringLiteral("Zone ") + key("ZoneBB", unknown) + QStringLiteral("(") + key("TBB", unknown) +
                  QStringLiteral("°C)");
        }
        break;
      default:  // K, D, 4 and any other character: nothing
        break;
    }
  }
  return TrimSpaces(text);
}

}  // namespace controls
