#include "report/report_renderer.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

#include <base/error.h>
#include <base/rounding.h>
#include <base/single.h>

#include "core/storage/user_messages.h"
#include "core/model/variant_number.h"
#include "report/report_database.h"

namespace report {

namespace {

constexpr const char* kSource = "Rapport";
const QString kPictureScheme = QStringLiteral("rpt:");

[[noreturn]] void Raise(const QString& text, std::int32_t number = base::errInvalidArgument) {
  throw base::Error(number, kSource, text.toStdString());
}

// ---- Values ------------------------------------------------------------------------------

bool IsNumber(const QVariant& v) { return core::IsNumberType(v); }

bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A yes/no value: numbers other than 0, and texts that are a number other than 0 or
// otherwise not blank.
bool IsTrue(const QVariant& v) {
  if (IsNull(v)) return false;
  if (IsNumber(v)) return v.toDouble() != 0.0;
  const QString text = v.toString().trimmed();
  bool ok = false;
  const double d = text.toDouble(&ok);
  if (ok) return d != 0.0;
  return !text.isEmpty();
}

// The layer objects keep singles, which reach the database widened to doubles
// (0.35f as 0.3499999940395355). A value that is exactly a single is read as the shortest
// decimal of that single, the number the program showed, so that rounding its halves
// follows what the user saw.
double AsShown(double x) {
  const float f = static_cast<float>(x);
  if (!std::isfinite(f) || static_cast<double>(f) != x) return x;
  return base::ShortestDouble(f);
}

QString PlainNumber(const QVariant& v, const QLocale& locale) {
  QLocale plain = locale;
  plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) return plain.toString(v.toLongLong());
  const double x = AsShown(v.toDouble());
  if (!std::isfinite(x)) return {};
  return plain.toString(x, 'g', 7);
}

QString ChoiceText(const QVariant& v, const QString& choices, const QLocale& locale) {
  for (const QString& choice : choices.split(QLatin1Char(';'))) {
    const qsizetype eq = choice.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString key = choice.left(eq).trimmed();
    bool ok = false;
    const double k = key.toDouble(&ok);
    const bool match = (ok && IsNumber(v)) ? v.toDouble() == k : key.compare(v.toString().trimmed(), Qt::CaseInsensitive) == 0;
    if (match) return choice.mid(eq + 1).trimmed();
  }
  return FormatReportValue(v, QString(), locale);
}

// The smallest number whose whole part has more digits than a double's significant ones.
constexpr double kLongestWhole = 1e15;

// The text around a pattern's number, as printed: a character after a backslash is copied
// as it is, the backslash dropped.
QString PatternLiteral(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// A percent sign of the text around the number multiplies it by 100, unless it follows a
// backslash: a value the database already holds in percent then keeps its unit inside its
// format, so that a blank value prints no "%" alone after its label.
bool ScalesToPercent(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('\\')) {
      ++i;
      continue;
    }
    if (text[i] == QLatin1Char('%')) return true;
  }
  return false;
}

QString NumberPattern(const QVariant& v, const QString& pattern, const QLocale& locale) {
  const auto isDigitMark = [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); };
  qsizetype start = 0;
  while (start < pattern.size() && !isDigitMark(pattern[start])) start += pattern[start] == QLatin1Char('\\') ? 2 : 1;
  if (start >= pattern.size()) return PatternLiteral(pattern);  // no number in the pattern: a plain text
  qsizetype i = start;
  bool grouping = false;
  while (i < pattern.size() && (isDigitMark(pattern[i]) || pattern[i] == QLatin1Char(','))) {
    if (pattern[i] == QLatin1Char(',')) grouping = true;
    ++i;
  }
  int minDecimals = 0;
  int maxDecimals = 0;
  if (i + 1 < pattern.size() && pattern[i] == QLatin1Char('.') && isDigitMark(pattern[i + 1])) {
    ++i;
    while (i < pattern.size() && isDigitMark(pattern[i])) {
      if (pattern[i] == QLatin1Char('0')) minDecimals = maxDecimals + 1;
      ++maxDecimals;
      ++i;
    }
  }
  const QString prefix = PatternLiteral(pattern.left(start));
  const QString suffix = PatternLiteral(pattern.mid(i));
  if (!IsNumber(v)) return v.toString();

  double x = AsShown(v.toDouble());
  if (!std::isfinite(x)) return {};
  if (ScalesToPercent(pattern.left(start)) || ScalesToPercent(pattern.mid(i))) x = AsShown(x * 100.0);
  // Beyond the digits a double holds, the pattern's whole digits and decimals would print
  // digits that are not the number's (1E+30 as 999999999999999879147136483328,000), or
  // hundreds of them: the number prints in the exponent form, with its significant digits.
  if (std::fabs(x) >= kLongestWhole) return prefix + locale.toString(x, 'E', QLocale::FloatingPointShortest) + suffix;
  double rounded = base::Round(x, maxDecimals);
  if (rounded == 0.0) rounded = 0.0;  // no "-0,00"

  QLocale shown = locale;
  shown.setNumberOptions(grouping ? locale.numberOptions() & ~QLocale::OmitGroupSeparator
                                  : locale.numberOptions() | QLocale::OmitGroupSeparator);
  QString text = shown.toString(rounded, 'f', maxDecimals);
  // Optional decimals ("#") are dropped when they are trailing zeros.
  if (maxDecimals > minDecimals) {
    const QString point = locale.decimalPoint();
    const QString zero = locale.zeroDigit();
    int decimals = maxDecimals;
    while (decimals > minDecimals && text.endsWith(zero)) {
      text.chop(zero.size());
      --decimals;
    }
    if (decimals == 0 && text.endsWith(point)) text.chop(point.size());
  }
  return prefix + text + suffix;
}

// A latitude (north positive) or a longitude (west positive) as the station map writes
// it: the distance from the equator or the meridian to two decimals, then the hemisphere
// ("46,80° N", "71,40° O"). -99 is the climate files' mark of a value not given.
QString CoordinateText(const QVariant& v, bool latitude, const QLocale& locale) {
  if (!IsNumber(v)) return v.toString();
  const double x = AsShown(v.toDouble());
  if (!std::isfinite(x)) return {};
  if (x == -99.0) return QStringLiteral("??");
  const QString hemisphere = latitude ? (x > 0.0 ? QStringLiteral("N") : QStringLiteral("S"))
                                      : (x > 0.0 ? QStringLiteral("O") : QStringLiteral("E"));
  return NumberPattern(std::fabs(x), QStringLiteral("0.00"), locale) + QStringLiteral("° ") + hemisphere;
}

QString DateText(const QVariant& v, const QLocale& locale) {
  if (!IsNumber(v)) return v.toString();
  const double serial = v.toDouble();
  if (serial == 0.0 || !std::isfinite(serial) || std::fabs(serial) > 3.0e6) return {};
  const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(serial)));
  return locale.toString(date, QStringLiteral("d MMMM yyyy"));
}

// Escaped for the HTML, line breaks kept.
QString HtmlText(const QString& text) {
  QString escaped = text.toHtmlEscaped();
  escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
  escaped.replace(QLatin1Char('\r'), QStringLiteral("<br/>"));
  escaped.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
  return escaped;
}

// ---- Template ----------------------------------------------------------------------------

struct Ref {
  QString table;
  QString column;
};

struct Segment {
  QString literal;  // when not a field
  bool isField = false;
  bool sum = false;
  Ref ref;
  QString format;
};

struct Node {
  enum class Kind { Text, If, Rows } kind = Kind::Text;
  std::vector<Segment> segments;  // Text
  Ref ref;                        // If: the value; Rows: the table and the filter column
  bool negate = false;            // If
  std::optional<QString> equals;  // If: the value compared with this one instead of tested
  std::vector<Node> children;     // If, Rows
};

int LineOf(const QString& text, qsizetype offset) {
  return static_cast<int>(text.left(offset).count(QLatin1Char('\n'))) + 1;
}

[[noreturn]] void TemplateError(const QString& what, const QString& text, qsizetype offset) {
  Raise(QStringLiteral("Le modèle de rapport est invalide (ligne %1) : %2").arg(LineOf(text, offset)).arg(what));
}

const QString kName = QStringLiteral("[A-Za-z_][A-Za-z0-9_]*");

// "Table.Column", or "Column" inside a loop (its table).
Ref ParseRef(const QString& word, const QStringList& loops, const QString& text, qsizetype offset) {
  static const QRegularExpression re(QStringLiteral("^(?:(%1)\\.)?(%1)$").arg(kName));
  const QRegularExpressionMatch m = re.match(word.trimmed());
  if (!m.hasMatch()) TemplateError(QStringLiteral("référence « %1 » mal formée").arg(word.trimmed()), text, offset);
  Ref ref{m.captured(1), m.captured(2)};
  if (ref.table.isEmpty()) {
    if (loops.isEmpty())
      TemplateError(QStringLiteral("la colonne « %1 » n'a pas de table").arg(ref.column), text, offset);
    ref.table = loops.back();
  }
  return ref;
}

std::vector<Segment> ParseText(const QString& text, qsizetype base, const QString& whole, const QStringList& loops) {
  static const QRegularExpression field(QStringLiteral("\\{\\{(.*?)\\}\\}"));
  std::vector<Segment> segments;
  qsizetype at = 0;
  auto it = field.globalMatch(text);
  // A brace pair outside a complete field is a field left open or closed twice.
  const auto addLiteral = [&](qsizetype from, qsizetype to) {
    const QString literal = text.mid(from, to - from);
    const qsizetype stray = std::max(literal.indexOf(QStringLiteral("{{")), literal.indexOf(QStringLiteral("}}")));
    if (stray >= 0) TemplateError(QStringLiteral("champ mal fermé"), whole, base + from + stray);
    if (literal.isEmpty()) return;
    Segment s;
    s.literal = literal;
    segments.push_back(s);
  };
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    addLiteral(at, m.capturedStart());
    QString inner = m.captured(1).trimmed();
    Segment s;
    s.isField = true;
    const qsizetype bar = inner.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
      s.format = inner.mid(bar + 1).trimmed();
      inner = inner.left(bar).trimmed();
    }
    if (inner.startsWith(QStringLiteral("sum "))) {
      s.sum = true;
      inner = inner.mid(4).trimmed();
    }
    s.ref = ParseRef(inner, loops, whole, base + m.capturedStart());
    segments.push_back(s);
    at = m.capturedEnd();
  }
  addLiteral(at, text.size());
  return segments;
}

// Ordinary comments are dropped (their line breaks kept, so that error lines stay right):
// they may talk about the directives without being read as ones.
QString WithoutComments(const QString& text) {
  static const QRegularExpression comment(QStringLiteral("<!--(?!#).*?-->"),
                                          QRegularExpression::DotMatchesEverythingOption);
  QString out;
  qsizetype at = 0;
  auto it = comment.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out += text.mid(at, m.capturedStart() - at);
    out += QString(m.captured(0).count(QLatin1Char('\n')), QLatin1Char('\n'));
    at = m.capturedEnd();
  }
  return out + text.mid(at);
}

Node ParseTemplate(const QString& source) {
  const QString text = WithoutComments(source);
  static const QRegularExpression directive(QStringLiteral("<!--#(\\w+)(.*?)-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
  Node root;
  root.kind = Node::Kind::If;  // always shown
  struct Open {
    Node* node;
    qsizetype offset;
  };
  std::vector<Open> stack{{&root, 0}};
  QStringList loops;
  qsizetype at = 0;
  const auto addText = [&](qsizetype from, qsizetype to) {
    if (to <= from) return;
    Node t;
    t.segments = ParseText(text.mid(from, to - from), from, text, loops);
    stack.back().node->children.push_back(std::move(t));
  };

  auto it = directive.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    addText(at, m.capturedStart());
    at = m.capturedEnd();
    const QString word = m.captured(1).toLower();
    const QStringList args = m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype offset = m.capturedStart();
    if (word == QLatin1String("if")) {
      Node n;
      n.kind = Node::Kind::If;
      QStringList rest = args;
      if (!rest.isEmpty() && rest.front().compare(QLatin1String("not"), Qt::CaseInsensitive) == 0) {
        n.negate = true;
        rest.pop_front();
      }
      if (rest.size() == 3 && rest[1] == QLatin1String("=")) {
        n.equals = rest[2];
        rest = rest.mid(0, 1);
      }
      if (rest.size() != 1)
        TemplateError(QStringLiteral("#if attend une référence, éventuellement suivie de « = valeur »"), text, offset);
      n.ref = ParseRef(rest.front(), loops, text, offset);
      stack.back().node->children.push_back(std::move(n));
      stack.push_back({&stack.back().node->children.back(), offset});
    } else if (word == QLatin1String("rows")) {
      Node n;
      n.kind = Node::Kind::Rows;
      static const QRegularExpression name(QStringLiteral("^%1$").arg(kName));
      const bool plain = args.size() == 1;
      const bool filtered = args.size() == 3 && args[1].compare(QLatin1String("where"), Qt::CaseInsensitive) == 0;
      if ((!plain && !filtered) || !name.match(args[0]).hasMatch() || (filtered && !name.match(args[2]).hasMatch()))
        TemplateError(QStringLiteral("#rows attend une table"), text, offset);
      n.ref = Ref{args[0], filtered ? args[2] : QString()};
      stack.back().node->children.push_back(std::move(n));
      stack.push_back({&stack.back().node->children.back(), offset});
      loops << args[0];
    } else if (word == QLatin1String("endif") || word == QLatin1String("endrows")) {
      const Node::Kind expected = word == QLatin1String("endif") ? Node::Kind::If : Node::Kind::Rows;
      if (stack.size() < 2 || stack.back().node->kind != expected)
        TemplateError(QStringLiteral("#%1 sans début").arg(word), text, offset);
      if (expected == Node::Kind::Rows) loops.pop_back();
      stack.pop_back();
    } else {
      TemplateError(QStringLiteral("directive #%1 inconnue").arg(word), text, offset);
    }
  }
  addText(at, text.size());
  if (stack.size() > 1) TemplateError(QStringLiteral("directive non fermée"), text, stack.back().offset);
  return root;
}

// ---- Rendering ---------------------------------------------------------------------------

class Renderer {
 public:
  Renderer(const core::Connection& conn, const QLocale& locale) : conn_(conn), locale_(locale) {}

  // Every table and column the template names must exist, whichever sections the data
  // switch on: a wrong name is found at the first print, not in the one report that needs it.
  void Check(const Node& node) {
    if (node.kind == Node::Kind::Text) {
      for (const Segment& s : node.segments)
        if (s.isField) Column(s.ref);
      return;
    }
    if (node.kind == Node::Kind::If && !node.ref.column.isEmpty()) Column(node.ref);
    if (node.kind == Node::Kind::Rows) {
      Table(node.ref.table);
      if (!node.ref.column.isEmpty()) Column(node.ref);
    }
    for (const Node& child : node.children) Check(child);
  }

  void Render(const Node& node, QString& out) {
    switch (node.kind) {
      case Node::Kind::Text:
        for (const Segment& s : node.segments) out += s.isField ? Field(s) : s.literal;
        return;
      case Node::Kind::If:
        if (!node.ref.column.isEmpty() && Holds(node) == node.negate) return;
        for (const Node& child : node.children) Render(child, out);
        return;
      case Node::Kind::Rows: {
        const core::RowSet& rows = Table(node.ref.table);
        const int filter = node.ref.column.isEmpty() ? -1 : Column(node.ref);
        for (int r = 0; r < rows.RowCount(); ++r) {
          if (filter >= 0 && rows.Value(r, filter).toString().trimmed().isEmpty()) continue;
          loops_.push_back({Key(node.ref.table), r});
          for (const Node& child : node.children) Render(child, out);
          loops_.pop_back();
        }
        return;
      }
    }
  }

 private:
  struct Loop {
    QString table;
    int row;
  };

  static QString Key(const QString& table) { return table.toLower(); }

  // The condition of an #if: the value is set and not 0, or it equals the given one (as
  // numbers when both are, else as texts without regard to case; Null equals nothing).
  bool Holds(const Node& node) {
    const QVariant v = Value(node.ref);
    if (!node.equals) return IsTrue(v);
    if (IsNull(v)) return false;
    bool ok = false;
    const double wanted = node.equals->toDouble(&ok);
    if (ok && IsNumber(v)) return v.toDouble() == wanted;
    return v.toString().trimmed().compare(*node.equals, Qt::CaseInsensitive) == 0;
  }

  const core::RowSet& Table(const QString& name) {
    const QString key = Key(name);
    auto found = tables_.find(key);
    if (found != tables_.end()) return found.value();
    const QString real = core::FindTable(conn_, name);
    if (real.isEmpty()) Raise(QStringLiteral("La table « %1 » du rapport est introuvable.").arg(name), core::kDbErrStatement);
    core::RowSet rows =
        core::OpenReadOnly(conn_, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(core::QuoteName(real)));
    return tables_.insert(key, std::move(rows)).value();
  }

  int Column(const Ref& ref) {
    const int c = Table(ref.table).FieldIndex(ref.column);
    if (c < 0)
      Raise(QStringLiteral("La colonne « %1.%2 » du rapport est introuvable.").arg(ref.table, ref.column),
            core::kDbErrNoSuchField);
    return c;
  }

  // The row of an enclosing loop over the table, else the table's first row.
  QVariant Value(const Ref& ref) {
    const core::RowSet& rows = Table(ref.table);
    const int c = Column(ref);
    const QString key = Key(ref.table);
    for (auto loop = loops_.rbegin(); loop != loops_.rend(); ++loop)
      if (loop->table == key) return rows.Value(loop->row, c);
    return rows.IsEmpty() ? QVariant() : rows.Value(0, c);
  }

  QString Field(const Segment& s) {
    if (!s.sum) return HtmlText(FormatReportValue(Value(s.ref), s.format, locale_));
    const core::RowSet& rows = Table(s.ref.table);
    const int c = Column(s.ref);
    double total = 0.0;
    bool any = false;
    for (int r = 0; r < rows.RowCount(); ++r) {
      const QVariant v = rows.Value(r, c);
      if (IsNull(v)) continue;
      // A text among the numbers stands for one that could not be computed ("non
      // calculé"): so is their sum.
      if (!IsNumber(v)) return HtmlText(v.toString());
      total += AsShown(v.toDouble());
      any = true;
    }
    return any ? HtmlText(FormatReportValue(total, s.format, locale_)) : QString();
  }

  const core::Connection& conn_;
  QLocale locale_;
  QHash<QString, core::RowSet> tables_;
  std::vector<Loop> loops_;
};

// Pictures named "rpt:NAME" are read from the picture folder; a picture that is not there
// is left out rather than drawn as a broken image. Only plain file names are accepted, so
// a template cannot reach files outside that folder.
QString AttachPictures(const QString& html, const QString& folder, ReportContent& content) {
  static const QRegularExpression img(QStringLiteral("<img\\b[^>]*\\bsrc\\s*=\\s*\"%1([^\"]*)\"[^>]*>").arg(kPictureScheme),
                                      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*$"));
  QString out;
  qsizetype at = 0;
  auto it = img.globalMatch(html);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out += html.mid(at, m.capturedStart() - at);
    at = m.capturedEnd();
    const QString name = m.captured(1);
    if (!plainName.match(name).hasMatch() || name.contains(QStringLiteral(".."))) continue;
    const QImage picture = ReadReportPicture(folder + QLatin1Char('/') + name);
    if (picture.isNull()) continue;
    bool known = false;
    for (const auto& p : content.pictures) known = known || p.first == name;
    if (!known) content.pictures.push_back({name, picture});
    out += m.captured(0);
  }
  out += html.mid(at);
  return out;
}

// ---- Table rules -------------------------------------------------------------------------
//
// The report's grids are tables with collapsed borders one pixel wide. Qt works out each
// edge of each cell against its neighbours, over and over, while it lays the table out and
// again on every page it paints: that was half of the time of a whole report. Here such a
// table is laid out without borders at all, its cells, margins and paddings widened by what
// the collapsed edges took, so that every cell, every line of text and every row lands
// exactly where the collapsed table puts them; once the document is laid out the rules are
// drawn from where the layout put the cells, rectangle for rectangle as Qt draws them. The
// two layouts differ only where a page ends: near a page's top or foot Qt keeps the
// collapsed table's margins from its borders. A table that could not be drawn that way
// (near or over a page break, cells spanning rows or not aligned at the top, edges of their
// own, other widths) is given back to Qt, collapsed as it came. What is worked out here
// follows Qt's table layout (its units, its rounding, where it puts a table's first cell);
// the report's tests compare the pages with those Qt draws alone.

// Qt's text layout counts lengths in 64ths of a device unit, cut toward zero; some of them
// are then rounded to whole units.
qreal Fixed(qreal v) { return static_cast<qreal>(static_cast<int>(v * 64.0)) / 64.0; }
qreal Whole(qreal v) { return static_cast<qreal>((static_cast<int>(v * 64.0) + 32) & ~63) / 64.0; }

// The resolution for which Qt's rich text gives its pixels: the screen's.
int TextDpi() {
  if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi)) return 96;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) return qRound(screen->logicalDotsPerInchY());
  return 100;
}

// A table whose rules are drawn here, with what to give back to Qt.
struct RuledTable {
  QTextTable* table = nullptr;
  QTextTableFormat format;                   // its own, collapsed
  std::vector<QTextCharFormat> cellFormats;  // each cell's own, in the order of the cells
};

// Lengths of a collapsed one-pixel grid as Qt's layout counts them on a device, in device
// units: Qt scales the template's pixels from the screen's resolution to the device's.
struct GridUnits {
  qreal dpi;
  int textDpi;
  qreal scale;  // device units per pixel

  explicit GridUnits(const QPaintDevice* device)
      : dpi(device->logicalDpiY()), textDpi(TextDpi()), scale(Scaled(1.0)) {}
  // In the order of Qt's own sums, so that every 64th comes out the same.
  qreal Scaled(qreal pixels) const { return pixels * dpi / textDpi; }
  // A margin, a frame's padding or border: whole units.
  qreal WholeOf(qreal pixels) const { return Whole(Fixed(Scaled(pixels))); }
  qreal Border(const QTextTableFormat& f) const { return WholeOf(f.border()); }
  qreal Outer() const { return WholeOf(0.5); }  // half of the outermost edges, outside the cells
  // A cell's padding on one side, half of its edge included (each cell carries half of it).
  qreal CellPadding(const QTextTableFormat& table, const QTextCharFormat& cell, QTextFormat::Property side) const {
    const QVariant v = cell.property(side);
    return (v.isNull() ? Fixed(Scaled(table.cellPadding())) : Fixed(v.toReal() * scale)) + Fixed(0.5 * scale);
  }
  // The pixels that Qt turns into `units` exactly: halfway into the 64th above, as Qt cuts
  // its lengths toward zero.
  qreal PixelsFor(qreal units) const { return (units + 1.0 / 128.0) / scale; }
};

// The rectangles of a table's rules, in document coordinates, and their colour.
struct TableRules {
  QBrush brush;
  QRectF bounds;
  std::vector<QRectF> rects;
};

// Hangs the rules on the document they were made for, so that painting finds them.
class RulesHolder : public QObject {
 public:
  using QObject::QObject;
  std::vector<TableRules> tables;
};

const std::vector<TableRules>* RulesOf(const QTextDocument& doc) {
  for (QObject* child : doc.children())
    if (const auto* holder = dynamic_cast<const RulesHolder*>(child)) return &holder->tables;
  return nullptr;
}

template <typename Visit>
void ForEachCell(QTextTable* table, Visit visit) {
  for (int r = 0; r < table->rows(); ++r)
    for (int c = 0; c < table->columns(); ++c) {
      QTextTableCell cell = table->cellAt(r, c);
      if (cell.row() == r && cell.column() == c) visit(cell);
    }
}

// Before the layout: the tables whose rules this file draws, laid out without their borders;
// those from the document's position `from` on.
std::vector<RuledTable> TakeOverRules(QTextDocument& doc, const QPaintDevice* device, int from = 0) {
  static const QTextFormat::Property kEdgeStyles[] = {
      QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellBottomBorderStyle,
      QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellRightBorderStyle};
  static const QTextFormat::Property kPaddings[] = {
      QTextFormat::TableCellTopPadding, QTextFormat::TableCellBottomPadding, QTextFormat::TableCellLeftPadding,
      QTextFormat::TableCellRightPadding};
  const GridUnits units(device);
  std::vector<RuledTable> ruled;
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table || !table->childFrames().isEmpty() || table->firstPosition() < from) continue;
    const QTextTableFormat format = table->format();
    if (!format.borderCollapse() || format.border() != 1.0) continue;
    RuledTable taken{table, format, {}};
    bool plain = true;
    ForEachCell(table, [&](const QTextTableCell& cell) {
      const QTextCharFormat f = cell.format();
      plain = plain && cell.rowSpan() == 1 &&
              (f.verticalAlignment() == QTextCharFormat::AlignNormal ||
               f.verticalAlignment() == QTextCharFormat::AlignTop) &&
              std::none_of(std::begin(kEdgeStyles), std::end(kEdgeStyles), [&](auto p) { return f.hasProperty(p); });
      taken.cellFormats.push_back(f);
    });
    if (!plain) continue;
    // Each cell's paddings take in its half of the edges around it...
    std::size_t i = 0;
    ForEachCell(table, [&](QTextTableCell cell) {
      QTextCharFormat f = taken.cellFormats[i++];
      for (const QTextFormat::Property side : kPaddings)
        f.setProperty(side, units.PixelsFor(units.CellPadding(format, f, side)));
      cell.setFormat(f);
    });
    // ... and the table's margins the outer half of the outermost edges and the border
    // that a collapsed table keeps around its cells.
    const qreal around = units.Outer() + units.Border(format);
    QTextTableFormat open = format;
    open.setBorderCollapse(false);
    open.setBorder(0);
    open.setCellSpacing(0);
    open.setTopMargin(units.PixelsFor(units.WholeOf(format.topMargin()) + around));
    open.setBottomMargin(units.PixelsFor(units.WholeOf(format.bottomMargin()) + around));
    open.setLeftMargin(units.PixelsFor(units.WholeOf(format.leftMargin()) + around));
    open.setRightMargin(units.PixelsFor(units.WholeOf(format.rightMargin()) + around));
    table->setFormat(open);
    ruled.push_back(std::move(taken));
  }
  return ruled;
}

// The table collapsed again, as it came, in one edit: the layout takes it in once, not cell
// by cell.
void GiveBackRules(const RuledTable& ruled) {
  QTextCursor edit(ruled.table->document());
  edit.beginEditBlock();
  ruled.table->setFormat(ruled.format);
  std::size_t i = 0;
  ForEachCell(ruled.table, [&](QTextTableCell cell) { cell.setFormat(ruled.cellFormats[i++]); });
  edit.endEditBlock();
}

// The rules of a table laid out on one page, as Qt draws a collapsed one-pixel grid: each
// cell its four edges, a pixel wide, half of it outside the cell, horizontal edges stopping
// where the vertical ones begin. Nothing when the table is not laid out as expected, or lies
// so near a page's top or foot that the collapsed table would have been laid out otherwise.
std::optional<TableRules> RulesOfTable(const QTextDocument& doc, const RuledTable& ruled, QPaintDevice* device) {
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  QTextTable* table = ruled.table;
  const QTextTableFormat& format = ruled.format;
  const GridUnits units(device);
  const qreal border = units.Border(format);
  const qreal outer = units.Outer();
  const qreal padding = units.WholeOf(format.padding());

  const int rows = table->rows();
  const int columns = table->columns();
  std::vector<std::optional<qreal>> left(columns), top(rows);
  std::optional<QPointF> position;  // of the table's frame
  bool consistent = true;
  // The layout puts the cells' edges at whole device units.
  const auto keep = [&](std::optional<qreal>& slot, qreal v) {
    if (std::fabs(v - std::round(v)) > 1e-6) consistent = false;
    slot = v;
  };
  // One cell gives its column's left edge and its row's top: a cell of each is enough.
  std::size_t index = 0;
  ForEachCell(table, [&](const QTextTableCell& cell) {
    const QTextCharFormat& f = ruled.cellFormats[index++];
    if (left[cell.column()] && top[cell.row()]) return;
    const QTextBlock block = cell.firstCursorPosition().block();
    const QPointF origin = layout->blockBoundingRect(block).topLeft() - block.layout()->position();
    const QPointF inCell(units.CellPadding(format, f, QTextFormat::TableCellLeftPadding),
                         units.CellPadding(format, f, QTextFormat::TableCellTopPadding));
    if (!position) {
      const QPointF first(units.WholeOf(format.leftMargin()) + padding + outer + border,
                          units.WholeOf(format.topMargin()) + padding + outer + border);
      position = origin - inCell - first;
    }
    const QPointF at = origin - inCell - *position;
    keep(left[cell.column()], at.x());
    keep(top[cell.row()], at.y());
  });
  const QRectF frame = layout->frameBoundingRect(table);
  const qreal right = frame.width() - units.WholeOf(format.rightMargin()) - outer - 2 * padding - border;
  const qreal bottom = frame.height() - units.WholeOf(format.bottomMargin()) - outer - 2 * padding - border;
  if (!consistent || !position || std::any_of(left.begin(), left.end(), [](auto v) { return !v; }) ||
      std::any_of(top.begin(), top.end(), [](auto v) { return !v; })) {
    return std::nullopt;
  }
  const auto xAt = [&](int c) { return c < columns ? *left[c] : right; };
  const auto yAt = [&](int r) { return r < rows ? *top[r] : bottom; };
  for (int c = 0; c < columns; ++c)
    if (!(xAt(c + 1) > xAt(c))) return std::nullopt;
  for (int r = 0; r < rows; ++r)
    if (!(yAt(r + 1) > yAt(r))) return std::nullopt;

  const qreal w = units.Scaled(1.0);
  const qreal floorHalf = std::floor(w / 2.0);
  const qreal ceilHalf = std::ceil(w / 2.0);
  // Qt paints a table at whole device units.
  const QPointF off = QPointF(position->toPoint());
  TableRules rules;
  rules.brush = format.borderBrush().style() == Qt::NoBrush ? QBrush(Qt::black) : format.borderBrush();
  rules.bounds = QRectF(off + QPointF(xAt(0) - ceilHalf, yAt(0) - ceilHalf),
                        off + QPointF(xAt(columns) + floorHalf, yAt(rows) + floorHalf));
  // All of it on one page, the rules too, and clear of the page's top and foot by more than
  // the collapsed table's margins, border and outer edges, within which Qt moves its rows
  // and lines to the next page by other measures than it does for the table laid out here.
  const qreal pageHeight = doc.pageSize().height();
  const qreal guard = units.WholeOf(format.topMargin()) + units.WholeOf(format.bottomMargin()) + 2 * padding +
                      2 * border + outer + 1.0;
  // Where the cells put the table's top: the frame rectangle Qt gives for a table that
  // begins at a page's top may lie below it.
  const qreal frameTop = position->y();
  const int page = static_cast<int>(std::floor(frameTop / pageHeight));
  if (rules.bounds.top() < page * pageHeight || rules.bounds.bottom() >= (page + 1) * pageHeight - 1.0 ||
      frameTop - page * pageHeight < guard || (page + 1) * pageHeight - (frameTop + frame.height()) < guard) {
    return std::nullopt;
  }
  ForEachCell(table, [&](const QTextTableCell& cell) {
    const qreal l = xAt(cell.column());
    const qreal r = xAt(cell.column() + cell.columnSpan());
    const qreal t = yAt(cell.row());
    const qreal b = yAt(cell.row() + 1);
    // A vertical edge gives way to the one below it, else it runs to the corner.
    const qreal end = cell.row() + 1 < rows ? b - ceilHalf : b + floorHalf;
    const auto add = [&](qreal x1, qreal y1, qreal x2, qreal y2) {
      rules.rects.push_back(QRectF(QPointF(x1, y1), QPointF(x2, y2)).translated(off));
    };
    add(l + floorHalf, t - ceilHalf, r - ceilHalf, t - ceilHalf + w);  // top
    add(l - ceilHalf, t - ceilHalf, l - ceilHalf + w, end);            // left
    add(r - w + floorHalf, t - ceilHalf, r + floorHalf, end);          // right
    add(l + floorHalf, b - w + floorHalf, r - ceilHalf, b + floorHalf);  // bottom
  });
  return rules;
}

void NoBlankPageBefore(QTextDocument& doc, const QTextBlock& block);

// After the layout, in the document's order: the rules of the tables taken over, and the
// blocks that always begin a page kept from leaving one blank before them. A table whose
// rules cannot be drawn here is given back to Qt and the rest of the document laid out
// again: what follows it moves where the collapsed table sends it, and what comes further
// down is judged on that layout.
void SettleRules(QTextDocument& doc, const std::vector<RuledTable>& ruled, QPaintDevice* device) {
  doc.pageCount();  // laid out to the end
  std::vector<QTextBlock> breaks;
  for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
    const QTextBlock block = it.currentBlock();
    if (block.isValid() && (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
      breaks.push_back(block);
  }
  std::vector<TableRules> drawn;
  std::size_t next = 0;  // the next table to settle
  const auto settleBefore = [&](int position) {
    for (; next < ruled.size() && ruled[next].table->firstPosition() < position; ++next) {
      const RuledTable& r = ruled[next];
      if (std::optional<TableRules> rules = RulesOfTable(doc, r, device)) {
        drawn.push_back(std::move(*rules));
      } else {
        GiveBackRules(r);
        doc.pageCount();
      }
    }
  };
  for (const QTextBlock& block : breaks) {
    settleBefore(block.position());
    NoBlankPageBefore(doc, block);
  }
  settleBefore(doc.characterCount());
  if (ruled.empty()) return;
  auto* holder = new RulesHolder(&doc);
  holder->tables = std::move(drawn);
}

void PaintRules(QPainter& painter, const QTextDocument& doc, const QRectF& view) {
  const std::vector<TableRules>* tables = RulesOf(doc);
  if (!tables) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (const TableRules& table : *tables) {
    if (!table.bounds.intersects(view)) continue;
    painter.setBrush(table.brush);
    for (const QRectF& rect : table.rects) painter.drawRect(rect);
  }
  painter.restore();
}

// ---- Pages -------------------------------------------------------------------------------

// Gives `block` the format `format`. The change of format alone would lay out again only the
// block itself, and move the blocks after it up to where the layout had reached without
// laying them out: those not laid out yet would keep no lines. Marked as changed to the end
// in the same edit, they are laid out again once, as far as the layout had gone, and the
// rest when asked for.
void SetBlockFormat(QTextDocument& doc, const QTextBlock& block, const QTextBlockFormat& format) {
  QTextCursor cursor(block);
  cursor.beginEditBlock();
  cursor.setBlockFormat(format);
  doc.markContentsDirty(block.position(), doc.characterCount() - block.position());
  cursor.endEditBlock();
}

// The top of the lowest line laid out before `block`, in cells too; none before the first.
std::optional<qreal> LowestLineBefore(const QTextDocument& doc, const QTextBlock& block) {
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  std::optional<qreal> lowest;
  for (QTextBlock b = doc.begin(); b.isValid() && b != block; b = b.next()) {
    const QTextLayout* lines = b.layout();
    if (!lines || lines->lineCount() == 0) continue;
    // The rectangle's top is where the block's layout stands, its lines placed from there
    // (a line moved to the next page, a picture's, lies below it).
    const qreal top = layout->blockBoundingRect(b).top() + lines->lineAt(lines->lineCount() - 1).y();
    lowest = lowest ? std::max(*lowest, top) : top;
  }
  return lowest;
}

// Where the first line of `block` stands on the pages (below the block's top when the line
// is taller than its text).
qreal FirstLineTop(const QTextDocument& doc, const QTextBlock& block) {
  const qreal top = doc.documentLayout()->blockBoundingRect(block).top();
  const QTextLayout* lines = block.layout();
  return lines && lines->lineCount() > 0 ? top + lines->lineAt(0).y() : top;
}

// A block that always begins a new page, set where it begins the page just after what comes
// before it. Qt sends such a block a page too far when what comes before it already reached
// the foot of its page: a line, the empty block Qt keeps after a table, or a table's foot
// that does not fit there moves Qt on to the next page, and the block's break moves it once
// more, leaving the page between blank. The block is then given, instead of its break, the
// top margin that puts it on the blank page where the break put it on the next, so that
// every page after it shows what it showed; measured rather than reckoned, the margin is
// kept only when it puts the block exactly there. Right after a table no margin counts:
// the block's first line is set down to its place instead.
void NoBlankPageBefore(QTextDocument& doc, const QTextBlock& block) {
  const qreal pageHeight = doc.pageSize().height();
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  const auto top = [&] { return layout->blockBoundingRect(block).top(); };
  const QTextBlock previous = block.previous();
  if (!previous.isValid() || doc.frameAt(block.position()) != doc.rootFrame()) return;
  // The block before it in a table (or another frame): the block follows that table.
  const bool afterTable = doc.frameAt(previous.position()) != doc.rootFrame();
  for (;;) {
    const qreal at = FirstLineTop(doc, block);
    const int page = static_cast<int>(std::floor(at / pageHeight));  // 0-based
    if (page < 1) return;
    const qreal blankTop = (page - 1) * pageHeight;
    if (const std::optional<qreal> lowest = LowestLineBefore(doc, block); lowest && *lowest >= blankTop) return;
    const qreal target = at - pageHeight;
    bool moved = false;
    const QTextBlockFormat original = block.blockFormat();
    QTextBlockFormat format = original;
    format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
    if (afterTable) {
      // No margin counts after a table: the block follows the table's foot, from where its
      // first line is set down to the blank page's top by a taller line, what follows it
      // where it followed the line on the next page.
      const QTextBlock after = block.next();
      const auto nextTop = [&] { return after.isValid() ? layout->blockBoundingRect(after).top() : 0.0; };
      const qreal followed = nextTop() - pageHeight;
      const QTextLine first = block.layout()->lineAt(0);
      // The height Qt gives the line, whole, and the line's own.
      const qreal lineHeight = std::ceil(first.ascent() + first.descent() + first.leading());
      const qreal ownHeight = first.height();
      const auto apply = [&](qreal height) {
        format.setLineHeight(height, QTextBlockFormat::MinimumHeight);
        SetBlockFormat(doc, block, format);
      };
      apply(0.0);
      const qreal from = top();
      // Qt scales a line's height by the device's resolution, as it sees it: measured.
      apply(lineHeight + 10.0);
      const qreal low = FirstLineTop(doc, block);
      apply(lineHeight + 20.0);
      const qreal scale = (FirstLineTop(doc, block) - low) / 10.0;
      if (scale > 0.0 && target >= from) {
        // What follows the line starts where it did; the line, a fraction of a unit lower.
        apply(lineHeight + 10.0 + (target + lineHeight - ownHeight - low) / scale);
        moved = std::abs(FirstLineTop(doc, block) - target) < 1.0 &&
                (!after.isValid() || std::abs(nextTop() - followed) < 1.0 / 64.0);
      }
      if (!moved) SetBlockFormat(doc, block, original);
    } else {
      const auto apply = [&](qreal margin) {
        format.setTopMargin(margin);
        SetBlockFormat(doc, block, format);
      };
      // The margin between two blocks is the larger of theirs: from the one before's up.
      const qreal below = previous.blockFormat().bottomMargin();
      // Qt scales a margin by the device's resolution, as it sees it: measured.
      apply(below + 10.0);
      const qreal further = top();
      apply(below);
      const qreal plain = top();
      const qreal scale = (further - plain) / 10.0;
      if (scale > 0.0 && target >= plain) {
        apply(below + (target - plain) / scale);
        moved = std::abs(top() - target) < 1.0 / 64.0;
      }
      if (!moved) SetBlockFormat(doc, block, original);
    }
    if (!moved) return;
  }
}

// A heading left alone at the foot of a page, what it announces beginning on the next,
// starts that page instead. The document is laid out once, from the top: Qt lays a paged
// document out as far as a question about it needs, so each heading is judged with the
// layout of what comes before it only. Moving a heading lays out again from the heading
// to where the layout had reached, and the headings further down are judged on that.
void KeepHeadingsWithNext(QTextDocument& doc) {
  const qreal pageHeight = doc.pageSize().height();
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  const auto pageOf = [&](const QTextBlock& block) {
    return static_cast<int>(std::floor(layout->blockBoundingRect(block).top() / pageHeight));
  };
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    QTextBlockFormat format = block.blockFormat();
    if (format.headingLevel() == 0 || (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) continue;
    const QTextBlock next = block.next();
    if (!next.isValid() || pageOf(next) == pageOf(block)) continue;
    // Already at the top of its page: what follows is too tall to be helped.
    const QRectF heading = layout->blockBoundingRect(block);
    if (heading.top() - pageOf(block) * pageHeight < heading.height()) continue;
    format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    SetBlockFormat(doc, block, format);
  }
}

QFont ReportFont(qreal points) {
  QFont font = QGuiApplication::font();
  font.setPointSizeF(points);
  return font;
}

struct PageHeader {
  QFont font;
  qreal lineHeight;
  qreal height;  // text, gap and rule
};

PageHeader HeaderOf(QPaintDevice* device) {
  PageHeader h;
  h.font = ReportFont(8.0);
  h.lineHeight = QFontMetricsF(h.font, device).height();
  h.height = h.lineHeight * 2.0;
  return h;
}

// Page `page` of `doc` (1-based), shown as page `shown` of `pageCount`.
void PaintPage(QPainter& painter, QTextDocument& doc, const PageHeader& header, const QString& title, int page,
               int shown, int pageCount) {
  const QSizeF body = doc.pageSize();
  QPaintDevice* device = painter.device();

  painter.save();
  painter.setFont(header.font);
  painter.setPen(Qt::black);
  const QRectF line(0, 0, body.width(), header.lineHeight);
  const QString number = QStringLiteral("page %1 / %2").arg(shown).arg(pageCount);
  const QFontMetricsF fm(header.font, device);
  const qreal numberWidth = fm.horizontalAdvance(number);
  painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(title, Qt::ElideRight, std::max<qreal>(0.0, body.width() - numberWidth * 1.5)));
  painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, number);
  QPen rule(Qt::black);
  rule.setWidthF(std::max(1.0, device->logicalDpiY() / 144.0));
  painter.setPen(rule);
  const qreal y = header.lineHeight * 1.35;
  painter.drawLine(QPointF(0, y), QPointF(body.width(), y));
  painter.restore();

  painter.save();
  const qreal top = (page - 1) * body.height();
  painter.translate(0, header.height - top);
  const QRectF view(0, top, body.width(), body.height());
  painter.setClipRect(view);
  QAbstractTextDocumentLayout::PaintContext context;
  // A block that begins exactly where this page ends (a heading that starts a page) is
  // the next page's: drawn here it would be clipped from sight but still be in the
  // file's text, found twice by a search or a copy.
  context.clip = view.adjusted(0, 0, 0, -1.0);
  context.palette.setColor(QPalette::Text, Qt::black);
  doc.documentLayout()->draw(&painter, context);
  PaintRules(painter, doc, view);
  painter.restore();
}

}  // namespace

QString FormatReportValue(const QVariant& value, const QString& format, const QLocale& locale) {
  if (IsNull(value)) return {};
  const QString f = format.trimmed();
  if (f.isEmpty()) return IsNumber(value) ? PlainNumber(value, locale) : value.toString();
  if (f.compare(QLatin1String("oui-non"), Qt::CaseInsensitive) == 0)
    return IsTrue(value) ? QStringLiteral("Oui") : QStringLiteral("Non");
  if (f.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0) return DateText(value, locale);
  if (f.compare(QLatin1String("latitude"), Qt::CaseInsensitive) == 0) return CoordinateText(value, true, locale);
  if (f.compare(QLatin1String("longitude"), Qt::CaseInsensitive) == 0) return CoordinateText(value, false, locale);
  if (f.contains(QLatin1Char('='))) return ChoiceText(value, f, locale);
  return NumberPattern(value, f, locale);
}

ReportContent RenderReport(const QString& templateText, const core::Connection& conn, const QString& pictureFolder,
                           const QString& title, const QLocale& locale) {
  const Node root = ParseTemplate(templateText);
  Renderer renderer(conn, locale);
  renderer.Check(root);
  QString html;
  renderer.Render(root, html);
  ReportContent content;
  content.title = title;
  content.html = AttachPictures(html, pictureFolder, content);
  return content;
}

ReportContent RenderReportFile(const QString& templatePath, const QString& databasePath, const QString& pictureFolder,
                               const QString& title) {
  QFile file(templatePath);
  if (!file.open(QIODevice::ReadOnly))
    Raise(QStringLiteral("Le modèle de rapport ne peut pas être lu : ") + QDir::toNativeSeparators(templatePath),
          core::kDbErrFileNotFound);
  const QString templateText = QString::fromUtf8(file.readAll());

  core::Connection conn = core::TryOpenDatabase(databasePath);
  if (!conn) Raise(ReportDatabaseFailureText(databasePath), core::kDbErrFileNotFound);
  struct Close {
    core::Connection& conn;
    ~Close() { core::CloseDatabase(conn); }
  } close{conn};
  return RenderReport(templateText, conn, pictureFolder, title);
}

std::optional<ReportContent> LoadReport(const QString& title) {
  try {
    return RenderReportFile(ReportTemplatePath(), ReportDatabasePath(), ReportFolder(), title);
  } catch (const base::Error& e) {
    ShowMessage(QString::fromStdString(e.Description()), MsgButtons::Ok, MsgIcon::Critical);
  } catch (const std::exception& e) {
    ShowMessage(QStringLiteral("L'impression a échoué.\n") + QString::fromLocal8Bit(e.what()), MsgButtons::Ok,
                MsgIcon::Critical);
  }
  return std::nullopt;
}

namespace {

// The metrics of a paint device, for laying a document out on another thread than the
// device's: a layout asks the device for nothing else, and a printer is not to be asked
// from several threads at once.
class DeviceMetrics : public QPaintDevice {
 public:
  explicit DeviceMetrics(const QPaintDevice& device) {
    metrics_[PdmWidth] = device.width();
    metrics_[PdmHeight] = device.height();
    metrics_[PdmWidthMM] = device.widthMM();
    metrics_[PdmHeightMM] = device.heightMM();
    metrics_[PdmNumColors] = device.colorCount();
    metrics_[PdmDepth] = device.depth();
    metrics_[PdmDpiX] = device.logicalDpiX();
    metrics_[PdmDpiY] = device.logicalDpiY();
    metrics_[PdmPhysicalDpiX] = device.physicalDpiX();
    metrics_[PdmPhysicalDpiY] = device.physicalDpiY();
    metrics_[PdmDevicePixelRatio] = static_cast<int>(device.devicePixelRatio());
    metrics_[PdmDevicePixelRatioScaled] = qRound(device.devicePixelRatio() * devicePixelRatioFScale());
  }
  QPaintEngine* paintEngine() const override { return nullptr; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    const auto i = static_cast<std::size_t>(m);
    return i < metrics_.size() ? metrics_[i] : 0;
  }

 private:
  std::array<int, PdmDevicePixelRatioScaled + 1> metrics_{};
};

// The blocks of the body that the HTML itself sends to a new page, in the document's order.
std::vector<QTextBlock> PageBreakingBlocks(const QTextDocument& doc) {
  std::vector<QTextBlock> blocks;
  for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
    const QTextBlock block = it.currentBlock();
    if (block.isValid() && (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
      blocks.push_back(block);
  }
  return blocks;
}

// The report's chapters: a heading that always begins a new page starts one, when it stands
// in the body itself (outside any table, list or block). Each chapter is a whole document,
// the report's head included, led in by the last element of the body before its heading:
// where the heading begins its page depends on what comes just before it (a table or a
// paragraph gives it its top margin or not), so the chapter's document gives it the same
// neighbour, on pages of its own that are not printed. Laid out apart, a chapter gives the
// pages it has in the whole report: it begins on a page of its own there too, and nothing
// before it reaches its pages.
struct ChapterText {
  QString head;     // the report's, up to its body
  QString leadIn;   // the body's last element before the chapter: none for the first
  QString body;
  QString leadOut;  // the next chapter's heading: none for the last
  QString tail;

  // The whole document, the lead-in on the page before the chapter's first, that page being
  // `firstPage`: Qt paints a table at whole device units of the document, so that a chapter
  // laid out on pages numbered otherwise than in the report could have its rules and cells
  // a unit apart from where the report puts them (its pages being fractions of units high).
  QString Html(int firstPage) const {
    static const QString spacer = QStringLiteral("<p style=\"page-break-after: always;\">&nbsp;</p>");
    const int spacers = leadIn.isEmpty() ? 0 : std::max(firstPage - 2, 0);
    return head + spacer.repeated(spacers) + leadIn + body + leadOut + tail;
  }
};

std::vector<ChapterText> Chapters(const QString& html) {
  static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression bodyEnd(QStringLiteral("</body\\s*>"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression newPage(
      QStringLiteral("<h[1-6]\\b[^>]*\\bstyle\\s*=\\s*\"[^\"]*page-break-before\\s*:\\s*always[^\"]*\"[^>]*>"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression block(
      QStringLiteral("<(/?)(table|ul|ol|dl|div|blockquote|pre|center|p|h[1-6])\\b"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch open = body.match(html);
  const QRegularExpressionMatch close = bodyEnd.match(html, open.hasMatch() ? open.capturedEnd() : 0);
  if (!open.hasMatch() || !close.hasMatch()) return {};
  const QString head = html.left(open.capturedEnd());
  const QString tail = html.mid(close.capturedStart());

  std::vector<ChapterText> chapters;
  qsizetype from = open.capturedEnd();  // where the chapter being read begins
  qsizetype leadIn = -1;                // its lead-in
  qsizetype scanned = from;
  qsizetype lastElement = -1;  // the last element begun outside any other
  int depth = 0;
  const auto chapter = [&](qsizetype end) {
    const QString lead = leadIn < 0 ? QString() : html.mid(leadIn, from - leadIn);
    return ChapterText{head, lead, html.mid(from, end - from), QString(), tail};
  };
  auto it = newPage.globalMatch(html, from);
  while (it.hasNext()) {
    const QRegularExpressionMatch heading = it.next();
    if (heading.capturedStart() >= close.capturedStart()) break;
    // Elements opened and closed between the last heading and this one.
    auto tags = block.globalMatch(html.left(heading.capturedStart()), scanned);
    while (tags.hasNext()) {
      const QRegularExpressionMatch tag = tags.next();
      if (tag.capturedLength(1) > 0) {
        --depth;
      } else {
        if (depth == 0) lastElement = tag.capturedStart();
        ++depth;
      }
    }
    scanned = heading.capturedStart();
    if (depth != 0 || lastElement < from) continue;
    chapters.push_back(chapter(heading.capturedStart()));
    leadIn = lastElement;
    from = heading.capturedStart();
  }
  if (depth != 0) return {};
  chapters.push_back(chapter(close.capturedStart()));
  // Each chapter but the last ends where the next one's heading begins a page: a chapter
  // whose end leaves the page full, or its last empty block on the next, takes up the pages
  // it does in the report, the next chapter's heading set on the page after its text.
  static const QRegularExpression headingElement(QStringLiteral("^\\s*<h([1-6])\\b[^>]*>.*?</h\\1\\s*>"),
                                                 QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::DotMatchesEverythingOption);
  for (std::size_t k = 0; k + 1 < chapters.size(); ++k) {
    const QRegularExpressionMatch next = headingElement.match(chapters[k + 1].body);
    if (!next.hasMatch()) return {};
    chapters[k].leadOut = next.captured(0);
  }
  return chapters;
}

// One document of `html`, laid out whole for pages of `device` less the page header: its
// grids' rules taken over, its headings kept with what follows them, no page left blank.
// `ledIn`: the document is a chapter's, its pages beginning at its heading; `ledOut`: they
// end before the next chapter's.
ReportPages::Chapter LayoutDocument(const QString& html, bool ledIn, bool ledOut, const ReportContent& content,
                                   QPaintDevice* device) {
  auto doc = std::make_unique<QTextDocument>();
  doc->setUndoRedoEnabled(false);
  doc->setDocumentMargin(0);
  doc->setDefaultFont(ReportFont(9.0));
  for (const auto& [name, picture] : content.pictures)
    doc->addResource(QTextDocument::ImageResource, QUrl(kPictureScheme + name), picture);
  doc->setHtml(html);
  // The lead-in's tables are not printed: Qt lays them out as they come.
  const std::vector<QTextBlock> breaks = PageBreakingBlocks(*doc);
  if (breaks.size() < std::size_t(ledIn) + std::size_t(ledOut)) Raise(QStringLiteral("Chapitre du rapport mal formé."));
  const QTextBlock heading = ledIn ? breaks[breaks.size() - 1 - std::size_t(ledOut)] : QTextBlock();
  const QTextBlock next = ledOut ? breaks.back() : QTextBlock();
  const std::vector<RuledTable> ruled = TakeOverRules(*doc, device, heading.isValid() ? heading.position() : 0);
  // Laid out at the device's resolution, so that what is measured is what is printed. The
  // layout is made only now: made earlier, it would follow every change to the tables above.
  // Made without a page size, it lays nothing out until it is given the device's: with a
  // size yet to be set, it would lay out the document's beginning for no page at all.
  doc->setPageSize(QSizeF(0, 0));
  doc->documentLayout()->setPaintDevice(device);
  const PageHeader header = HeaderOf(device);
  doc->setPageSize(QSizeF(device->width(), std::max<qreal>(1.0, device->height() - header.height)));
  KeepHeadingsWithNext(*doc);
  SettleRules(*doc, ruled, device);
  const int pages = doc->pageCount();  // laid out to the end
  const auto pageOf = [&](const QTextBlock& block) {
    const qreal top = FirstLineTop(*doc, block);
    return std::clamp(static_cast<int>(std::floor(top / doc->pageSize().height())) + 1, 1, pages);
  };
  const int first = heading.isValid() ? pageOf(heading) : 1;
  const int last = next.isValid() ? std::max(pageOf(next) - 1, first) : pages;
  return ReportPages::Chapter{std::move(doc), first, last};
}

// Lays a chapter out on the thread that takes it, and hands its document over to the thread
// that asked for it.
class ChapterJob : public QRunnable {
 public:
  ChapterJob(const QString& html, bool ledIn, bool ledOut, const ReportContent& content, const QPaintDevice& device,
             QThread* owner, QSemaphore& done)
      : html_(html), ledIn_(ledIn), ledOut_(ledOut), content_(content), metrics_(device), owner_(owner), done_(done) {
    setAutoDelete(false);
  }
  void run() override {
    try {
      laidOut_ = LayoutDocument(html_, ledIn_, ledOut_, content_, &metrics_);
      // The metrics go with this job: the document keeps no pointer to them.
      laidOut_.doc->documentLayout()->setPaintDevice(nullptr);
      laidOut_.doc->moveToThread(owner_);
    } catch (...) {
      failure_ = std::current_exception();
    }
    done_.release();
  }
  ReportPages::Chapter Take() {
    if (failure_) std::rethrow_exception(failure_);
    return std::move(laidOut_);
  }

 private:
  const QString html_;
  const bool ledIn_;
  const bool ledOut_;
  const ReportContent& content_;
  DeviceMetrics metrics_;
  QThread* owner_;
  QSemaphore& done_;
  ReportPages::Chapter laidOut_;
  std::exception_ptr failure_;
};

// Lays out the chapters `which` of `chapters`, each with its first page at `firstPages`, into
// `laidOut`: those with pictures here, the others on the pool's threads; those no thread
// has taken yet when this one is done are laid out here too. Qt
// sizes a picture otherwise off the GUI thread (from the image rather than from a pixmap):
// laid out there, a chapter's pictures could take other sizes than in the report.
void LayoutChapters(const std::vector<ChapterText>& chapters, const std::vector<int>& firstPages,
                    const std::vector<std::size_t>& which, const ReportContent& content, QPaintDevice* device,
                    std::vector<ReportPages::Chapter>& laidOut) {
  static const QRegularExpression picture(QStringLiteral("<img\\b"), QRegularExpression::CaseInsensitiveOption);
  QThreadPool* pool = QThreadPool::globalInstance();
  QSemaphore done;
  std::vector<std::size_t> here;
  std::vector<std::pair<std::size_t, std::unique_ptr<ChapterJob>>> jobs;
  for (const std::size_t k : which) {
    const ChapterText& chapter = chapters[k];
    const QString html = chapter.Html(firstPages[k]);
    if (html.contains(picture)) {
      here.push_back(k);
      continue;
    }
    jobs.emplace_back(k, std::make_unique<ChapterJob>(html, !chapter.leadIn.isEmpty(), !chapter.leadOut.isEmpty(),
                                                      content, *device, QThread::currentThread(), done));
    pool->start(jobs.back().second.get());
  }
  std::exception_ptr failure;
  try {
    for (const std::size_t k : here) {
      const ChapterText& chapter = chapters[k];
      laidOut[k] = LayoutDocument(chapter.Html(firstPages[k]), !chapter.leadIn.isEmpty(), !chapter.leadOut.isEmpty(),
                                  content, device);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  for (const auto& [k, job] : jobs)
    if (pool->tryTake(job.get())) job->run();
  done.acquire(static_cast<int>(jobs.size()));
  if (failure) std::rethrow_exception(failure);
  for (const auto& [k, job] : jobs) {
    laidOut[k] = job->Take();
    QTextDocument* doc = laidOut[k].doc.get();
    doc->documentLayout()->setPaintDevice(device);
    // The layout's timers come over with it as calls queued to this thread: made now, they
    // are this thread's before anything stops them.
    QCoreApplication::sendPostedEvents(doc, QEvent::MetaCall);
    for (QObject* child : doc->findChildren<QObject*>()) QCoreApplication::sendPostedEvents(child, QEvent::MetaCall);
  }
}

}  // namespace

std::unique_ptr<QTextDocument> LayoutReport(const ReportContent& content, QPagedPaintDevice* device) {
  return LayoutDocument(content.html, false, false, content, device).doc;
}

int ReportPages::pageCount() const {
  int pages = 0;
  for (const Chapter& chapter : chapters) pages += chapter.lastPage - chapter.firstPage + 1;
  return pages;
}

ReportPages LayoutReportPages(const ReportContent& content, QPagedPaintDevice* device) {
  const std::vector<ChapterText> chapters = Chapters(content.html);
  ReportPages pages;
  if (chapters.size() < 2) {
    pages.chapters.push_back(LayoutDocument(content.html, false, false, content, device));
    return pages;
  }
  // Where each chapter begins is known once those before it are laid out. Each is laid out
  // for the page it began on in the last report of as many chapters (usually the same
  // report again), else for one page per chapter; those that begin elsewhere are laid out
  // again for their page.
  static std::mutex rememberedLock;
  static std::vector<int> remembered;
  std::vector<int> firstPages(chapters.size());
  {
    const std::lock_guard<std::mutex> lock(rememberedLock);
    for (std::size_t k = 0; k < chapters.size(); ++k)
      firstPages[k] = remembered.size() == chapters.size() ? remembered[k] : static_cast<int>(k) + 1;
  }
  std::vector<std::size_t> which(chapters.size());
  for (std::size_t k = 0; k < which.size(); ++k) which[k] = k;
  std::vector<ReportPages::Chapter> laidOut(chapters.size());
  for (int pass = 0; pass < 2 && !which.empty(); ++pass) {
    try {
      LayoutChapters(chapters, firstPages, which, content, device, laidOut);
    } catch (const base::Error&) {
      break;  // a chapter whose headings Qt did not read as cut here: the report laid out whole
    }
    which.clear();
    int page = 1;
    for (std::size_t k = 0; k < chapters.size(); ++k) {
      // The heading's page in the chapter's document, as against the page the report gives it.
      if (laidOut[k].firstPage != page) {
        firstPages[k] += page - laidOut[k].firstPage;
        which.push_back(k);
      } else {
        firstPages[k] = page;
      }
      page += laidOut[k].lastPage - laidOut[k].firstPage + 1;
    }
  }
  // Chapters that begin elsewhere than in the report whatever their lead-in (one too long
  // to stand on the page before theirs): the report laid out whole.
  if (!which.empty()) {
    pages.chapters.push_back(LayoutDocument(content.html, false, false, content, device));
    return pages;
  }
  {
    const std::lock_guard<std::mutex> lock(rememberedLock);
    remembered = firstPages;
  }
  pages.chapters = std::move(laidOut);
  return pages;
}

namespace {

const QString& RefusedText() {
  static const QString text =
      QStringLiteral("L'impression a échoué : l'imprimante ou le fichier n'accepte pas le document.");
  return text;
}

// The pages of `report` on the device `painter` has begun, then the painter ended.
int PaintPages(QPainter& painter, ReportPages& report, const QString& title, QPagedPaintDevice* device,
               int fromPage, int toPage) {
  const PageHeader header = HeaderOf(device);
  const int pageCount = report.pageCount();
  const int first = fromPage <= 0 ? 1 : std::min(fromPage, pageCount);
  const int last = (toPage <= 0 || toPage > pageCount) ? pageCount : std::max(toPage, first);
  int before = 0;  // pages of the chapters before this one
  for (const ReportPages::Chapter& chapter : report.chapters) {
    const int pages = chapter.lastPage - chapter.firstPage + 1;
    for (int page = std::max(first - before, 1); page <= pages && before + page <= last; ++page) {
      if (before + page > first && !device->newPage()) {
        painter.end();
        Raise(RefusedText());
      }
      PaintPage(painter, *chapter.doc, header, title, chapter.firstPage + page - 1, before + page, pageCount);
    }
    before += pages;
  }
  if (!painter.end()) Raise(RefusedText());
  if (auto* printer = dynamic_cast<QPrinter*>(device); printer && printer->printerState() == QPrinter::Error)
    Raise(RefusedText());
  return last - first + 1;
}

}  // namespace

int PaintReport(const ReportContent& content, QPagedPaintDevice* device, int fromPage, int toPage) {
  QPainter painter;
  if (!painter.begin(device)) Raise(RefusedText(), base::errInvalidArgument);
  ReportPages pages = LayoutReportPages(content, device);
  return PaintPages(painter, pages, content.title, device, fromPage, toPage);
}

int PaintReport(ReportPages& pages, const QString& title, QPagedPaintDevice* device, int fromPage, int toPage) {
  QPainter painter;
  if (!painter.begin(device)) Raise(RefusedText(), base::errInvalidArgument);
  return PaintPages(painter, pages, title, device, fromPage, toPage);
}

int PaintReport(QTextDocument& doc, const QString& title, QPagedPaintDevice* device, int fromPage, int toPage) {
  // Lent to a report of one chapter for the time of the painting.
  ReportPages pages;
  pages.chapters.push_back({std::unique_ptr<QTextDocument>(&doc), 1, doc.pageCount()});
  struct GiveBack {
    ReportPages& pages;
    ~GiveBack() { static_cast<void>(pages.chapters.front().doc.release()); }
  } giveBack{pages};
  return PaintReport(pages, title, device, fromPage, toPage);
}

int ExportReportPdf(const ReportContent& content, const QString& pdfPath, const QPageSize& pageSize) {
  QSaveFile file(pdfPath);
  if (!file.open(QIODevice::WriteOnly))
    Raise(QStringLiteral("Le fichier ne peut pas être écrit : ") + QDir::toNativeSeparators(pdfPath));
  int pages = 0;
  {
    QPdfWriter writer(&file);
    writer.setPageSize(pageSize);
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setTitle(content.title);
    writer.setCreator(QStringLiteral("Roulière 2"));
    pages = PaintReport(content, &writer);
  }
  if (!file.commit()) Raise(QStringLiteral("Le fichier ne peut pas être écrit : ") + QDir::toNativeSeparators(pdfPath));
  return pages;
}

}  // namespace report
