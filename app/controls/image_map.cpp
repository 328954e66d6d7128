/*
 * Reads an HTML-style image map into a list of areas, shows a picture with those areas optionally
 * painted over it, and turns mouse events into signals that carry the id of the area under the
 * pointer. setCoordsFile reads the map text, and ParseImageMap runs Scanner over its tags while
 * AreaOf turns each area tag into a MapArea. The setters store picture_, areas_ and the hotspot
 * settings, and each one calls Compose, which rebuilds shown_ from picture_; paintEvent draws only
 * shown_. The press, release and double-click handlers share afterDoubleClick_ to decide whether a
 * release counts as a click, and every handler runs inside GuardHandler.
 */
#include "controls/image_map.h"

#include <algorithm>
#include <cmath>

#include <QBitmap>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QUrl>

#include "base/error.h"
#include "controls/handler_guard.h"
#include "controls/input_codes.h"
#include "controls/ole_color.h"
#include "core/model/error_numbers.h"
#include "core/storage/file_names.h"
#include "core/storage/profile_file.h"

namespace controls {
namespace {

// Source name given to each base::Error that the file setters throw.
constexpr const char* kSource = "ImageMap";

// ---------------------------------------------------------------------------------------
// The scanner

// Latin-1 entity names, from U+00A0 on: map files written by hand or by older editors
// spell accented station names this way.
constexpr const char* kLatin1Entities[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",
    "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",
    "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
    "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

/// The character an entity name (without "&" and ";") stands for; nothing when unknown.
std::optional<QString> EntityText(const QString& name) {
  // Numeric references are read as hex after "#x" or "#X" and as decimal after "#" alone, so
  // "#233" and "#xE9" both give U+00E9.
  if (name.startsWith(QLatin1Char('#'))) {
    bool ok = false;
    const uint code = (name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X')))
                          ? name.mid(2).toUInt(&ok, 16)
                          : name.mid(1).toUInt(&ok, 10);
    // Zero, values past U+10FFFF, surrogates and unparsable digits give nothing, so fromUcs4 only
    // ever gets a single valid code point and the reference stays as written.
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    const char32_t c = code;
    return QString::fromUcs4(&c, 1);
  }
  static const struct {
    const char* name;
    char16_t c;
  } kBasic[] = {{"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''},
                {"OElig", u'\u0152'}, {"oelig", u'\u0153'}};
  for (const auto& e : kBasic) {
    // Names are matched case-sensitively, so "AMP" is not known.
    if (name == QLatin1String(e.name)) return QString(QChar(e.c));
  }
  for (int i = 0; i < 96; ++i) {
    // The index gives the code point: "eacute" sits at index 73, and 0xA0 + 73 = 0xE9.
    if (name == QLatin1String(kLatin1Entities[i])) return QString(QChar(0xA0 + i));
  }
  return std::nullopt;
}

/// An attribute value with its character references replaced; unknown ones stay as
/// written.
QString DecodeEntities(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      const qsizetype semi = text.indexOf(QLatin1Char(';'), i + 1);
      // The name must be 1 to 11 characters long; otherwise, as with "&;" or an "&" with no nearby
      // ";", the "&" is copied unchanged.
      if (semi > i + 1 && semi - i <= 12) {
        if (const auto decoded = EntityText(text.mid(i + 1, semi - i - 1))) {
          out += *decoded;
          // Jumps to the ";" so that the loop's increment resumes just after the reference.
          i = semi;
          continue;
        }
      }
    }
    out += text[i];
  }
  return out;
}

// One start or end tag; its attributes keep document order and may repeat.
struct Tag {
  QString name;  // lower case, "/map" for an end tag
  std::vector<std::pair<QString, QString>> attributes;  // names in lower case
};

// Walks the text forward, tag by tag, and holds only a reference to it, so the text must outlive
// the scanner.
class Scanner {
 public:
  explicit Scanner(const QString& text) : s_(text) {}

  /// The next tag; false at the end of the text.
  bool Next(Tag& tag) {
    while (true) {
      const qsizetype lt = s_.indexOf(QLatin1Char('<'), pos_);
      if (lt < 0) return false;
      pos_ = lt + 1;
      // A comment is skipped whole, tags inside it included; an unclosed comment swallows the rest
      // of the text.
      if (s_.mid(pos_, 3) == QLatin1String("!--")) {
        const qsizetype end = s_.indexOf(QLatin1String("-->"), pos_ + 3);
        pos_ = end < 0 ? s_.size() : end + 3;
        continue;
      }
      qsizetype p = pos_;
      QString name;
      if (p < s_.size() && s_[p] == QLatin1Char('/')) {
        name += QLatin1Char('/');
        ++p;
      }
      while (p < s_.size() && (s_[p].isLetterOrNumber() || s_[p] == QLatin1Char('-'))) name += s_[p++];
      // Declarations such as "<!DOCTYPE ...>" land here too, since "!" is not a letter; scanning
      // resumes just after the "<".
      if (name.isEmpty() || name == QLatin1String("/")) continue;  // a lone "<" in text
      tag.name = name.toLower();
      tag.attributes.clear();
      // Leaves pos_ just after the tag's ">", or at the end when the tag is never closed.
      pos_ = ReadAttributes(p, tag);
      return true;
    }
  }

 private:
  bool IsSpace(qsizetype p) const { return p < s_.size() && s_[p].isSpace(); }

  // Returns the position after ">" or the text length. Slashes between attributes are skipped, so
  // "<area ... />" reads like "<area ...>".
  qsizetype ReadAttributes(qsizetype p, Tag& tag) {
    const qsizetype n = s_.size();
    while (p < n) {
      while (IsSpace(p) || (p < n && s_[p] == QLatin1Char('/'))) ++p;
      if (p >= n) break;
      if (s_[p] == QLatin1Char('>')) return p + 1;
      QString name;
      // A name runs up to a space, "=", ">" or "/".
      while (p < n && !s_[p].isSpace() && s_[p] != QLatin1Char('=') && s_[p] != QLatin1Char('>') &&
             s_[p] != QLatin1Char('/')) {
        name += s_[p++];
      }
      while (IsSpace(p)) ++p;
      QString value;
      if (p < n && s_[p] == QLatin1Char('=')) {
        ++p;
        while (IsSpace(p)) ++p;
        // A quoted value may hold ">" and line breaks; an unclosed quote takes the rest of the
        // text.
        if (p < n && (s_[p] == QLatin1Char('"') || s_[p] == QLatin1Char('\''))) {
          const QChar quote = s_[p++];
          const qsizetype end = s_.indexOf(quote, p);
          const qsizetype stop = end < 0 ? n : end;
          value = s_.mid(p, stop - p);
          p = end < 0 ? n : end + 1;
        } else {
          while (p < n && !s_[p].isSpace() && s_[p] != QLatin1Char('>')) value += s_[p++];
        }
      }
      // A nameless attribute such as "=x" is dropped. An attribute with no "=" is kept with an
      // empty value, so HasAttribute still finds it.
      if (!name.isEmpty()) tag.attributes.emplace_back(name.toLower(), DecodeEntities(value));
    }
    return n;
  }

  const QString& s_;
  qsizetype pos_ = 0;
};

// First attribute with this name, or an empty string, so an absent attribute and an empty one look
// the same here.
QString Attribute(const Tag& tag, const char* name) {
  for (const auto& [key, value] : tag.attributes) {
    if (key == QLatin1String(name)) return value;
  }
  return {};
}

bool HasAttribute(const Tag& tag, const char* name) {
  return std::any_of(tag.attributes.begin(), tag.attributes.end(),
                     [name](const auto& a) { return a.first == QLatin1String(name); });
}

/// The file name of a link without its folder, query, fragment and extension.
QString HrefBaseName(QString href) {
  href = href.trimmed();
  for (const QChar stop : {QLatin1Char('#'), QLatin1Char('?')}) {
    const qsizetype at = href.indexOf(stop);
    if (at >= 0) href.truncate(at);
  }
  const qsizetype slash = std::max(href.lastIndexOf(QLatin1Char('/')), href.lastIndexOf(QLatin1Char('\\')));
  QString name = href.mid(slash + 1);
  if (name.contains(QLatin1Char('%'))) name = QUrl::fromPercentEncoding(name.toUtf8());
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A dot at position 0 is kept, so ".map" stays ".map".
  if (dot > 0) name.truncate(dot);
  return name;
}

// Commas and whitespace both separate numbers, and runs of them collapse: "10, 20,,30" gives {10,
// 20, 30}. One bad or non-finite token rejects the whole list; empty text gives an empty list.
std::optional<std::vector<double>> Numbers(const QString& text) {
  std::vector<double> numbers;
  QString token;
  const auto flush = [&]() -> bool {
    if (token.isEmpty()) return true;
    bool ok = false;
    const double v = token.toDouble(&ok);
    token.clear();
    if (!ok || !std::isfinite(v)) return false;
    numbers.push_back(v);
    return true;
  };
  for (const QChar c : text) {
    if (c == QLatin1Char(',') || c.isSpace()) {
      if (!flush()) return std::nullopt;
    } else {
      token += c;
    }
  }
  if (!flush()) return std::nullopt;
  return numbers;
}

std::optional<MapArea> AreaOf(const Tag& tag) {
  MapArea area;
  const QString shape = Attribute(tag, "shape").trimmed().toLower();
  // A missing shape means a rectangle; an unknown shape drops the area.
  if (shape.isEmpty() || shape == QLatin1String("rect") || shape == QLatin1String("rectangle")) {
    area.shape = MapArea::Shape::Rect;
  } else if (shape == QLatin1String("circle") || shape == QLatin1String("circ")) {
    area.shape = MapArea::Shape::Circle;
  } else if (shape == QLatin1String("poly") || shape == QLatin1String("polygon")) {
    area.shape = MapArea::Shape::Poly;
  } else if (shape == QLatin1String("default")) {
    area.shape = MapArea::Shape::Default;
  } else {
    return std::nullopt;
  }

  // A default area has no coordinates; Contains treats it as covering every point.
  if (area.shape != MapArea::Shape::Default) {
    const auto numbers = Numbers(Attribute(tag, "coords"));
    if (!numbers) return std::nullopt;
    std::vector<double> c = *numbers;
    switch (area.shape) {
      case MapArea::Shape::Rect:
        if (c.size() < 4) return std::nullopt;
        // Corners may come in either order: "50,40,10,20" becomes {10,20,50,40}, which Contains
        // and Outline rely on. Extra numbers are ignored.
        area.coords = {std::min(c[0], c[2]), std::min(c[1], c[3]), std::max(c[0], c[2]), std::max(c[1], c[3])};
        break;
      case MapArea::Shape::Circle:
        // A zero radius is accepted; a negative one drops the area.
        if (c.size() < 3 || c[2] < 0) return std::nullopt;
        area.coords = {c[0], c[1], c[2]};
        break;
      case MapArea::Shape::Poly:
        if (c.size() < 6) return std::nullopt;
        // At least three points are needed, and an odd trailing number is dropped: 7 numbers keep
        // 6.
        if (c.size() % 2 != 0) c.pop_back();
        area.coords = c;
        break;
      case MapArea::Shape::Default:
        break;
    }
  }

  // The first non-empty of id, alt and title wins; failing those, the link's base name. An area
  // with none of these keeps an empty id and is still used.
  for (const char* name : {"id", "alt", "title"}) {
    area.id = Attribute(tag, name).trimmed();
    if (!area.id.isEmpty()) break;
  }
  if (area.id.isEmpty() && HasAttribute(tag, "href")) area.id = HrefBaseName(Attribute(tag, "href")).trimmed();
  return area;
}

}  // namespace

// Rectangle and circle edges count as inside. Polygons use the odd-even rule, so the overlap of a
// self-crossing outline counts as outside.
bool MapArea::Contains(double x, double y) const {
  switch (shape) {
    case Shape::Rect:
      return x >= coords[0] && x <= coords[2] && y >= coords[1] && y <= coords[3];
    case Shape::Circle: {
      const double dx = x - coords[0];
      const double dy = y - coords[1];
      return dx * dx + dy * dy <= coords[2] * coords[2];
    }
    case Shape::Poly: {
      QPolygonF polygon;
      for (std::size_t i = 0; i + 1 < coords.size(); i += 2) polygon << QPointF(coords[i], coords[i + 1]);
      return polygon.containsPoint(QPointF(x, y), Qt::OddEvenFill);
    }
    case Shape::Default:
      return true;
  }
  // Reached only by a shape value outside the enumerators.
  return false;
}

QPainterPath MapArea::Outline() const {
  QPainterPath path;
  switch (shape) {
    case Shape::Rect:
      // Edges belong to the area, so the last column and row are covered too.
      path.addRect(QRectF(QPointF(coords[0], coords[1]), QPointF(coords[2] + 1, coords[3] + 1)));
      break;
    case Shape::Circle:
      // The half-pixel shift centres the circle on the middle of pixel (x, y) rather than on its
      // top-left corner.
      path.addEllipse(QPointF(coords[0] + 0.5, coords[1] + 0.5), coords[2], coords[2]);
      break;
    case Shape::Poly: {
      QPolygonF polygon;
      for (std::size_t i = 0; i + 1 < coords.size(); i += 2) polygon << QPointF(coords[i], coords[i + 1]);
      path.addPolygon(polygon);
      path.closeSubpath();
      break;
    }
    case Shape::Default:
      break;
  }
  return path;
}

// Keeps only the areas of the lowest-numbered map that holds any area. When no map holds one,
// chosen stays 0 and the areas found outside every map are used. Document order is kept, which
// AreaIndexAt relies on.
std::vector<MapArea> ParseImageMap(const QString& html) {
  struct Found {
    int map;  // 0 outside any map, else the map's number from 1
    MapArea area;
  };
  std::vector<Found> found;
  Scanner scanner(html);
  Tag tag;
  int maps = 0;
  int current = 0;
  while (scanner.Next(tag)) {
    if (tag.name == QLatin1String("map")) {
      // A nested "<map>" opens a new map, and any "</map>" goes back to outside rather than to an
      // enclosing map.
      current = ++maps;
    } else if (tag.name == QLatin1String("/map")) {
      current = 0;
    } else if (tag.name == QLatin1String("area")) {
      if (auto area = AreaOf(tag)) found.push_back({current, std::move(*area)});
    }
  }
  int chosen = 0;
  for (const Found& f : found) {
    if (f.map > 0 && (chosen == 0 || f.map < chosen)) chosen = f.map;
  }
  std::vector<MapArea> areas;
  for (Found& f : found) {
    if (f.map == chosen) areas.push_back(std::move(f.area));
  }
  return areas;
}

// First containing area in list order, or -1; a default area listed early therefore takes every
// point after it.
int AreaIndexAt(const std::vector<MapArea>& areas, double x, double y) {
  for (std::size_t i = 0; i < areas.size(); ++i) {
    if (areas[i].Contains(x, y)) return static_cast<int>(i);
  }
  return -1;
}

// Draw modes not listed, 13 and 0 among them, fall to copy pen. Only mode 11 sets *draws to false,
// which tells Compose to paint nothing.
QPainter::CompositionMode HotspotCompositionMode(std::int32_t drawMode, bool* draws) {
  if (draws != nullptr) *draws = drawMode != 11;
  switch (drawMode) {
    case 1: return QPainter::RasterOp_ClearDestination;            // black
    case 2: return QPainter::RasterOp_NotSourceAndNotDestination;  // not merge pen
    case 3: return QPainter::RasterOp_NotSourceAndDestination;     // mask not pen
    case 4: return QPainter::RasterOp_NotSource;                   // not copy pen
    case 5: return QPainter::RasterOp_SourceAndNotDestination;     // mask pen not
    case 6: return QPainter::RasterOp_NotDestination;              // not
    case 7: return QPainter::RasterOp_SourceXorDestination;        // xor pen
    case 8: return QPainter::RasterOp_NotSourceOrNotDestination;   // not mask pen
    case 9: return QPainter::RasterOp_SourceAndDestination;        // mask pen
    case 10: return QPainter::RasterOp_NotSourceXorDestination;    // not xor pen
    case 11: return QPainter::CompositionMode_Destination;         // nothing
    case 12: return QPainter::RasterOp_NotSourceOrDestination;     // merge not pen
    case 14: return QPainter::RasterOp_SourceOrNotDestination;     // merge pen not
    case 15: return QPainter::RasterOp_SourceOrDestination;        // merge pen
    case 16: return QPainter::RasterOp_SetDestination;             // white
    default: return QPainter::CompositionMode_Source;              // copy pen
  }
}

ImageMap::ImageMap(QWidget* parent) : QWidget(parent) {
  // Tracking delivers move events with no button held, which the hover cursor and the MouseMove
  // signals need.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

// The old picture is cleared and shown first, so after a throw the control is empty while
// pictureFile_ still holds the requested path. An empty path just clears it.
void ImageMap::setPictureFile(const QString& path) {
  pictureFile_ = path;
  picture_ = QImage();
  Compose();
  if (path.trimmed().isEmpty()) return;
  const QString local = ResolvePathCase(LocalPath(path.trimmed()));
  if (!QFileInfo(local).isFile()) {
    throw base::Error(core::kErrFileNotFound, kSource,
                      QStringLiteral("Fichier d'image introuvable : %1").arg(path).toStdString());
  }
  QImageReader reader(local);
  QImage image = reader.read();
  if (image.isNull()) {
    throw base::Error(core::kErrInvalidPicture, kSource,
                      QStringLiteral("Image illisible : %1").arg(path).toStdString());
  }
  // A fixed 32-bit format without alpha gives Compose one known target, and a pixel ratio of 1
  // makes each image pixel one widget unit, matching the map coordinates.
  picture_ = image.convertToFormat(QImage::Format_RGB32);
  picture_.setDevicePixelRatio(1.0);
  Compose();
}

// Areas are cleared before reading, so a failed load leaves none. A file that exists but cannot be
// read is reported as not found too.
void ImageMap::setCoordsFile(const QString& path) {
  coordsFile_ = path;
  areas_.clear();
  Compose();
  if (path.trimmed().isEmpty()) return;
  const QString local = ResolvePathCase(LocalPath(path.trimmed()));
  const auto lines = QFileInfo(local).isFile() ? ReadTextFileLines(local) : std::nullopt;
  if (!lines) {
    throw base::Error(core::kErrFileNotFound, kSource,
                      QStringLiteral("Fichier des zones de la carte introuvable : %1").arg(path).toStdString());
  }
  // The lines are joined back so that the scanner can follow tags and quoted values across line
  // breaks.
  areas_ = ParseImageMap(lines->join(QLatin1Char('\n')));
  Compose();
}

void ImageMap::setShowHotspots(bool value) {
  showHotspots_ = value;
  Compose();
}

void ImageMap::setHotspotColor(std::int32_t value) {
  hotspotColor_ = value;
  Compose();
}

void ImageMap::setHotspotDrawMode(std::int32_t value) {
  hotspotDrawMode_ = value;
  Compose();
}

// Starting again from picture_ on every call keeps earlier hotspot painting, XOR above all, from
// building up; painting on shown_ leaves picture_ unchanged.
void ImageMap::Compose() {
  shown_ = picture_;
  if (!picture_.isNull() && showHotspots_) {
    bool draws = true;
    const QPainter::CompositionMode mode = HotspotCompositionMode(hotspotDrawMode_, &draws);
    if (draws) {
      QPainter painter(&shown_);
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.setCompositionMode(mode);
      painter.setPen(Qt::NoPen);
      painter.setBrush(OleColorToQColor(hotspotColor_));
      for (const MapArea& area : areas_) {
        // Default areas are skipped: their outline is empty.
        if (area.shape != MapArea::Shape::Default) painter.drawPath(area.Outline());
      }
    }
  }
  if (!picture_.isNull()) {
    // A fixed size equal to the picture keeps widget coordinates equal to picture pixels. Without
    // a picture, the size limits are lifted.
    setFixedSize(picture_.size());
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  update();
}

QSize ImageMap::sizeHint() const { return picture_.isNull() ? QSize(0, 0) : picture_.size(); }

namespace {

// Mask pixels set to color1 are shown; where the shape bit is also set the pixel is black,
// elsewhere white.
QCursor MakeHotspotCursor() {
  QBitmap shape(32, 32);
  QBitmap mask(32, 32);
  shape.fill(Qt::color0);
  mask.fill(Qt::color0);
  {
    // Black rings on a white halo, so the pointer shows on dark and light parts of a map.
    QPainter halo(&mask);
    halo.setPen(QPen(Qt::color1, 3));
    QPainter rings(&shape);
    rings.setPen(QPen(Qt::color1, 1));
    for (const int radius : {3, 8, 13}) {
      halo.drawEllipse(QPoint(15, 15), radius, radius);
      rings.drawEllipse(QPoint(15, 15), radius, radius);
    }
    halo.drawPoint(15, 15);
    rings.drawPoint(15, 15);
  }
  return QCursor(shape, mask, 15, 15);
}

}  // namespace

QCursor ImageMap::HotspotCursor() {
  // Built on the first call and reused afterwards.
  static const QCursor cursor = MakeHotspotCursor();
  return cursor;
}

void ImageMap::paintEvent(QPaintEvent*) {
  if (shown_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), shown_);
}

void ImageMap::mousePressEvent(QMouseEvent* event) {
  GuardHandler([&] {
    const QPointF p = event->position();
    const int index = HotspotIndexAt(p.x(), p.y());
    const qint16 button = MouseButtonCode(event->button());
    const qint16 shift = ShiftCode(event->modifiers());
    // A fresh press ends any double-click state, so the next release can be a click again.
    afterDoubleClick_ = false;
    if (index >= 0) {
      Q_EMIT HotspotMouseDown(areas_[static_cast<std::size_t>(index)].id, button, shift, Twips(p.x()), Twips(p.y()));
    } else {
      Q_EMIT MouseDown(QString(), button, shift, Twips(p.x()), Twips(p.y()));
    }
  });
}

void ImageMap::mouseReleaseEvent(QMouseEvent* event) {
  GuardHandler([&] {
    const QPointF p = event->position();
    const int index = HotspotIndexAt(p.x(), p.y());
    const QString id = index >= 0 ? areas_[static_cast<std::size_t>(index)].id : QString();
    const qint16 button = MouseButtonCode(event->button());
    const qint16 shift = ShiftCode(event->modifiers());
    if (index >= 0) {
      Q_EMIT HotspotMouseUp(id, button, shift, Twips(p.x()), Twips(p.y()));
    } else {
      Q_EMIT MouseUp(id, button, shift, Twips(p.x()), Twips(p.y()));
    }
    // The release that ends a double click makes no second click.
    const bool click = event->button() == Qt::LeftButton && !afterDoubleClick_ && rect().contains(p.toPoint());
    afterDoubleClick_ = false;
    if (!click) return;
    if (index >= 0) {
      Q_EMIT HotspotClick(id, Twips(p.x()), Twips(p.y()));
    } else {
      Q_EMIT Click(id, Twips(p.x()), Twips(p.y()));
    }
  });
}

void ImageMap::mouseDoubleClickEvent(QMouseEvent* event) {
  GuardHandler([&] {
    // Set before the button test, so the release after any double click is suppressed, even though
    // only left double clicks emit signals.
    afterDoubleClick_ = true;
    if (event->button() != Qt::LeftButton) return;
    const QPointF p = event->position();
    const int index = HotspotIndexAt(p.x(), p.y());
    if (index >= 0) {
      Q_EMIT HotspotDblClick(areas_[static_cast<std::size_t>(index)].id, Twips(p.x()), Twips(p.y()));
    } else {
      Q_EMIT DblClick(QString(), Twips(p.x()), Twips(p.y()));
    }
  });
}

void ImageMap::mouseMoveEvent(QMouseEvent* event) {
  GuardHandler([&] {
    const QPointF p = event->position();
    const int index = HotspotIndexAt(p.x(), p.y());
    // Passes every button held, unlike press and release, which pass only the button that changed.
    const qint16 button = MouseButtonCode(event->buttons());
    const qint16 shift = ShiftCode(event->modifiers());
    // The cursor changes only on entering or leaving a hotspot, not on every move.
    if ((index >= 0) != overHotspot_) {
      overHotspot_ = index >= 0;
      if (overHotspot_) {
        setCursor(HotspotCursor());
      } else {
        unsetCursor();
      }
    }
    if (index >= 0) {
      Q_EMIT HotspotMouseMove(areas_[static_cast<std::size_t>(index)].id, button, shift, Twips(p.x()), Twips(p.y()));
    } else {
      Q_EMIT MouseMove(QString(), button, shift, Twips(p.x()), Twips(p.y()));
    }
  });
}

}  // namespace controls
