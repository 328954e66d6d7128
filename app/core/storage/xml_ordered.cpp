#include "core/storage/xml_ordered.h"

#include "core/model/typed_values.h"

#include "base/error.h"

#include <QBuffer>
#include <QDomAttr>
#include <QDomComment>
#include <QDomNamedNodeMap>
#include <QDomProcessingInstruction>
#include <QDomText>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace {

const QLatin1String kOrderName(kXmlAttributeOrder);
constexpr const char* kSource = "XmlSerialize";

QStringList RecordedOrder(const QDomElement& element) {
  return element.attribute(kOrderName).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A set of names kept sorted. Texts are slow to hash here, and an element holds a few
// dozen attributes at most: a few comparisons cost less.
class NameSet {
 public:
  NameSet() = default;
  explicit NameSet(const QStringList& names) : names_(names.begin(), names.end()) {
    std::sort(names_.begin(), names_.end());
    names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
  }
  /// Adds `name`; false when it was there already.
  bool Insert(const QString& name) {
    const auto at = std::lower_bound(names_.begin(), names_.end(), name);
    if (at != names_.end() && *at == name) return false;
    names_.insert(at, name);
    return true;
  }
  bool Contains(const QString& name) const { return std::binary_search(names_.begin(), names_.end(), name); }

 private:
  std::vector<QString> names_;
};

struct NamedValue {
  QString name;
  QString value;
};

// The element's attributes as XmlAttributeNames orders them, with their values: each
// attribute is looked up once.
std::vector<NamedValue> OrderedAttributes(const QDomElement& constElement) {
  std::vector<NamedValue> out;
  if (constElement.isNull()) return out;
  QDomElement element = constElement;  // a handle: the look-ups of nodes are not const
  const QDomAttr order = element.attributeNode(kOrderName);
  NameSet seen;
  if (!order.isNull()) {
    for (const QString& name : order.value().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      if (!seen.Insert(name)) continue;
      const QDomAttr attribute = element.attributeNode(name);
      if (!attribute.isNull()) out.push_back({name, attribute.value()});
    }
  }
  // Every attribute recorded (the usual case): no other to look for. The map's items are
  // reached by walking it from the start, each of them.
  const QDomNamedNodeMap attributes = element.attributes();
  if (static_cast<std::size_t>(attributes.count()) == out.size() + (order.isNull() ? 0 : 1)) return out;
  std::vector<NamedValue> others;
  for (int i = 0; i < attributes.count(); ++i) {
    const QString name = attributes.item(i).nodeName();
    if (name != kOrderName && !seen.Contains(name)) others.push_back({name, element.attribute(name)});
  }
  std::sort(others.begin(), others.end(), [](const NamedValue& a, const NamedValue& b) { return a.name < b.name; });
  out.insert(out.end(), others.begin(), others.end());
  return out;
}

// ---- Characters XML can carry ----------------------------------------------------------

bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsNameStartChar(char32_t c) {
  return c == U':' || c == U'_' || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
  return IsNameStartChar(c) || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Calls `f` with each code point of a text, until it returns false; an unpaired
// surrogate comes out as itself, which no test below accepts. False when `f` stopped.
template <class F>
bool EachCodePoint(const QString& text, F f) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    char32_t code = c.unicode();
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(c, text[i + 1]);
      ++i;
    }
    if (!f(code)) return false;
  }
  return true;
}

QString CodeText(char32_t c) { return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper(); }

[[noreturn]] void Refuse(const QString& description) {
  throw base::Error(base::errInvalidArgument, kSource, description.toStdString());
}

// The first code point of `text` that XML cannot carry, or nothing.
std::optional<char32_t> FirstNonXmlChar(const QString& text) {
  std::optional<char32_t> bad;
  EachCodePoint(text, [&bad](char32_t c) {
    if (IsXmlChar(c)) return true;
    bad = c;
    return false;
  });
  return bad;
}

[[noreturn]] void RefuseText(char32_t c, const QString& where) {
  Refuse(QStringLiteral("Le texte de %1 contient un caractère qui ne peut pas être enregistré dans un "
                        "fichier XML (%2).")
             .arg(where, CodeText(c)));
}

void CheckText(const QString& text, const QString& where) {
  if (const std::optional<char32_t> c = FirstNonXmlChar(text)) RefuseText(*c, where);
}

bool IsXmlName(const QString& name) {
  bool first = true;
  return !name.isEmpty() && EachCodePoint(name, [&first](char32_t c) {
    const bool ok = first ? IsNameStartChar(c) : IsNameChar(c);
    first = false;
    return ok;
  });
}

void CheckName(const QString& name, const QString& where) {
  if (!IsXmlName(name)) Refuse(QStringLiteral("Le nom « %1 » de %2 n'est pas un nom XML valide.").arg(name, where));
}

// ---- Writing ---------------------------------------------------------------------------

// Children of a streamed element written straight to the device, as the document model's
// writer would write them built: one per line at the element's depth plus one, each
// "<name a="v" .../>", the texts escaped as QXmlStreamWriter escapes attribute values.
// Bytes are gathered and handed to the device in large pieces; the stream writer is
// used only for the line end that closes the parent's start tag.
class StreamedChildren final : public XmlChildWriter {
 public:
  StreamedChildren(QXmlStreamWriter& w, QIODevice& device, int depth, const QString& parent)
      : w_(w), device_(device), indent_(QByteArray(depth * 2, ' ')), parent_(parent) {}
  ~StreamedChildren() override = default;
  StreamedChildren(const StreamedChildren&) = delete;
  StreamedChildren& operator=(const StreamedChildren&) = delete;

  void Element(QByteArrayView name) override {
    CloseChild();
    if (!Checked(elementName_, name)) CheckName(QString::fromLatin1(name), QStringLiteral("un élément"));
    elementName_ = name.toByteArray();
    if (count_ == 0) {
      // The first child: the stream writer closes the parent's start tag with the line end.
      w_.writeCharacters(QLatin1String("\n") + QString::fromLatin1(indent_));
    } else {
      buffer_ += '\n';
      buffer_ += indent_;
    }
    buffer_ += '<';
    buffer_ += name;
    ++count_;
    attribute_ = 0;
    open_ = true;
  }

  void Text(QByteArrayView name, QByteArrayView text) override {
    if (!open_) base::RaisePlatform(base::errInvalidArgument, kSource);
    if (attribute_ >= names_.size() || names_[attribute_] != name) {
      CheckName(QString::fromLatin1(name), Where());
      if (attribute_ >= names_.size()) names_.push_back(name.toByteArray());
      else names_[attribute_] = name.toByteArray();
    }
    ++attribute_;
    buffer_ += ' ';
    buffer_ += name;
    buffer_ += "=\"";
    Escaped(name, text);
    buffer_ += '"';
    if (buffer_.size() >= kPiece) Flush();
  }

  /// Closes the last child and hands the bytes over; true when there was a child.
  bool Finish() {
    CloseChild();
    Flush();
    return count_ > 0;
  }

 private:
  static constexpr qsizetype kPiece = 1 << 18;

  static bool Checked(const QByteArray& known, QByteArrayView name) { return !known.isEmpty() && known == name; }

  QString Where() const {
    return QStringLiteral("l'élément « %1 »").arg(QString::fromLatin1(elementName_));
  }

  void CloseChild() {
    if (open_) buffer_ += "/>";
    open_ = false;
  }

  void Flush() {
    if (!buffer_.isEmpty()) device_.write(buffer_);
    buffer_.clear();
  }

  void Escaped(QByteArrayView name, QByteArrayView text) {
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      // Characters beyond ASCII: checked as the document model's writer checks them.
      const QString decoded = QString::fromUtf8(text);
      if (const std::optional<char32_t> c = FirstNonXmlChar(decoded))
        RefuseText(*c, QStringLiteral("l'attribut « %1 » de %2").arg(QString::fromLatin1(name), Where()));
      const QByteArray utf8 = decoded.toUtf8();
      EscapedAscii(name, utf8);
      return;
    }
    EscapedAscii(name, text);
  }

  void EscapedAscii(QByteArrayView name, QByteArrayView text) {
    for (const char c : text) {
      switch (c) {
        case '<': buffer_ += "&lt;"; break;
        case '>': buffer_ += "&gt;"; break;
        case '&': buffer_ += "&amp;"; break;
        case '"': buffer_ += "&quot;"; break;
        case '\t': buffer_ += "&#9;"; break;
        case '\n': buffer_ += "&#10;"; break;
        case '\r': buffer_ += "&#13;"; break;
        default:
          if (static_cast<unsigned char>(c) < 0x20)
            RefuseText(static_cast<unsigned char>(c),
                       QStringLiteral("l'attribut « %1 » de %2").arg(QString::fromLatin1(name), Where()));
          buffer_ += c;
      }
    }
  }

  QXmlStreamWriter& w_;
  QIODevice& device_;
  const QByteArray indent_;
  const QString parent_;
  QByteArray buffer_;
  QByteArray elementName_;
  std::vector<QByteArray> names_;  // the attribute names of the last child, checked
  std::size_t attribute_ = 0;
  long long count_ = 0;
  bool open_ = false;
};

class Writer {
 public:
  Writer(QIODevice* device, const std::vector<XmlStreamedElement>& streamed)
      : w_(device), device_(*device), streamed_(streamed) {}

  void Document(const QDomDocument& doc) {
    for (QDomNode n = doc.firstChild(); !n.isNull(); n = n.nextSibling()) {
      if (n.isProcessingInstruction() && n.toProcessingInstruction().target().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
        continue;  // the declaration is written by XmlSerialize itself
      if (!(n.isElement() || n.isComment() || n.isProcessingInstruction())) continue;
      Node(n, 0, QStringLiteral("la racine du document"));
      w_.writeCharacters(QStringLiteral("\n"));
    }
  }

 private:
  static bool IsText(const QDomNode& n) { return n.isText() || n.isCDATASection(); }

  static bool IsBlank(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
      return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    });
  }

  void Indent(int depth) { w_.writeCharacters(QLatin1Char('\n') + QString(depth * 2, QLatin1Char(' '))); }

  // Text with its carriage returns as references, so that a reader gives them back.
  void Text(const QString& text, const QString& where) {
    CheckText(text, where);
    const QStringList pieces = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
      if (i > 0) w_.writeEntityReference(QStringLiteral("#xD"));
      if (!pieces[i].isEmpty()) w_.writeCharacters(pieces[i]);
    }
  }

  void Node(const QDomNode& n, int depth, const QString& where) {
    if (n.isElement()) {
      Element(n.toElement(), depth);
    } else if (n.isComment()) {
      const QString data = n.toComment().data();
      CheckText(data, where);
      if (data.contains(QLatin1String("--")) || data.endsWith(QLatin1Char('-')))
        Refuse(QStringLiteral("Un commentaire de %1 contient « -- ».").arg(where));
      w_.writeComment(data);
    } else if (n.isProcessingInstruction()) {
      const QDomProcessingInstruction pi = n.toProcessingInstruction();
      CheckName(pi.target(), where);
      CheckText(pi.data(), where);
      if (pi.data().contains(QLatin1String("?>")))
        Refuse(QStringLiteral("Une instruction de traitement de %1 contient « ?> ».").arg(where));
      w_.writeProcessingInstruction(pi.target(), pi.data());
    } else if (IsText(n)) {
      Text(n.nodeValue(), where);
    }
  }

  const XmlStreamedElement* StreamedOf(const QDomElement& e) const {
    for (const XmlStreamedElement& s : streamed_)
      if (s.element == e) return &s;
    return nullptr;
  }

  void Element(const QDomElement& e, int depth) {
    const QString name = e.nodeName();
    const QString where = QStringLiteral("l'élément « %1 »").arg(name);
    CheckName(name, QStringLiteral("un élément"));
    w_.writeStartElement(name);
    for (const auto& [attribute, value] : OrderedAttributes(e)) {
      CheckName(attribute, where);
      // The description only for a refusal: a section holds thousands of attributes.
      if (const std::optional<char32_t> c = FirstNonXmlChar(value))
        RefuseText(*c, QStringLiteral("l'attribut « %1 » de %2").arg(attribute, where));
      w_.writeAttribute(attribute, value);
    }

    bool hasText = false;   // text that is not only blanks
    bool hasOther = false;  // elements, comments, processing instructions
    for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling()) {
      if (IsText(c)) {
        if (!c.nodeValue().isEmpty() && !IsBlank(c.nodeValue())) hasText = true;
      } else if (c.isElement() || c.isComment() || c.isProcessingInstruction()) {
        hasOther = true;
      }
    }

    if (const XmlStreamedElement* streamed = StreamedOf(e)) {
      // Its children in the document, if any, then those written as they come: one per
      // line as well.
      for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (IsText(c)) continue;
        Indent(depth + 1);
        Node(c, depth + 1, where);
      }
      StreamedChildren children(w_, device_, depth + 1, name);
      if (streamed->children) streamed->children(children);
      if (children.Finish() || hasOther) Indent(depth);
    } else if (!hasOther) {
      // Text alone (blanks included) is the element's value: written as it is.
      for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling())
        if (IsText(c)) Text(c.nodeValue(), where);
    } else if (hasText) {
      // Mixed content: any added layout would change the text, so none is added.
      for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling()) Node(c, depth + 1, where);
    } else {
      // Child elements only: one per line. Blank text between them is layout.
      for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (IsText(c)) continue;
        Indent(depth + 1);
        Node(c, depth + 1, where);
      }
      Indent(depth);
    }
    w_.writeEndElement();
  }

  QXmlStreamWriter w_;
  QIODevice& device_;
  const std::vector<XmlStreamedElement>& streamed_;
};

// Children of a streamed element built in the document model.
class BuiltChildren final : public XmlChildWriter {
 public:
  explicit BuiltChildren(QDomElement parent) : parent_(std::move(parent)), doc_(parent_.ownerDocument()) {}
  ~BuiltChildren() override = default;
  BuiltChildren(const BuiltChildren&) = delete;
  BuiltChildren& operator=(const BuiltChildren&) = delete;

  void Element(QByteArrayView name) override {
    Finish();
    current_ = doc_.createElement(QString::fromLatin1(name));
    parent_.appendChild(current_);
  }

  void Text(QByteArrayView name, QByteArrayView text) override {
    if (current_.isNull()) base::RaisePlatform(base::errInvalidArgument, kSource);
    const QString n = QString::fromLatin1(name);
    current_.setAttribute(n, QString::fromUtf8(text));
    names_ << n;
  }

  void Finish() {
    if (!current_.isNull() && !names_.isEmpty()) XmlRecordAttributeOrder(current_, names_);
    names_.clear();
  }

 private:
  QDomElement parent_;
  QDomDocument doc_;
  QDomElement current_;
  QStringList names_;
};

// ---- Reading ---------------------------------------------------------------------------

QString ParseError(const QXmlStreamReader& r, const QString& message) {
  return QStringLiteral("Le fichier n'est pas un document XML valide (ligne %1, colonne %2) : %3")
      .arg(r.lineNumber())
      .arg(r.columnNumber())
      .arg(message);
}

bool IsBlankText(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
  });
}

// Blank text beside elements, comments or processing instructions is the file's layout.
void DropLayoutText(QDomElement& e) {
  bool hasOther = false;
  for (QDomNode c = e.firstChild(); !c.isNull() && !hasOther; c = c.nextSibling())
    hasOther = c.isElement() || c.isComment() || c.isProcessingInstruction();
  if (!hasOther) return;
  QDomNode c = e.firstChild();
  while (!c.isNull()) {
    const QDomNode next = c.nextSibling();
    if (c.isText() && IsBlankText(c.nodeValue())) e.removeChild(c);
    c = next;
  }
}

// The words of the bookkeeping text last read or written, kept so that a section adding
// its attributes one by one (a winter's results: thousands of them) does not take the
// whole list apart at each one. Valid only for exactly that text.
struct RecordedWords {
  QString text;
  NameSet words;
};

// The words of `recorded`, from the cache when it holds that very text. False when the
// text is not its words joined by single blanks (then only the general path writes it as
// it always has).
bool WordsOf(const QString& recorded, RecordedWords& cache) {
  if (recorded == cache.text) return true;
  const QStringList words = recorded.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.join(QLatin1Char(' ')) != recorded) return false;
  cache.text = recorded;
  cache.words = NameSet(words);
  return true;
}

// ---- A fast pass over the parts nobody reads -------------------------------------------------
//
// The stream reader takes some microseconds for each attribute: the results of a long
// hourly series (two million attributes) would take seconds to read only to be thrown
// away. The content of an unread element is checked here instead, byte by byte, in the
// plain form our writer gives it (blanks and elements without content whose attributes
// hold no reference, markup or character beyond ASCII), and the stream reader reads it as
// its line ends and blanks alone: its lines and columns, hence any message, stay those of
// the file. Anything else (another form, a doubt) leaves the content to the stream
// reader, and a file that is refused, or whose unread elements are not all where this
// pass found them, is read again whole, so that what is accepted and what is said about a
// refusal never depend on this pass.

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The names this pass accepts: ASCII, without ":" (any other goes to the stream reader).
bool IsNameStartByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameByte(char c) { return IsNameStartByte(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

class PlainContentScan {
 public:
  explicit PlainContentScan(QByteArrayView bytes) : b_(bytes) {}

  // The end of the name at `at`, or -1.
  qsizetype Name(qsizetype at) const {
    if (at >= b_.size() || !IsNameStartByte(b_[at])) return -1;
    ++at;
    while (at < b_.size() && IsNameByte(b_[at])) ++at;
    return at;
  }

  qsizetype Blanks(qsizetype at) const {
    while (at < b_.size() && IsBlankByte(b_[at])) ++at;
    return at;
  }

  // The attributes of a tag from `at` up to its end: the position after ">" (`*empty`
  // false) or after "/>" (`*empty` true); -1 when the tag is not in the plain form. The
  // names are checked to differ: those of the tag before, known to differ, are taken
  // again at no cost when they come again in the same order.
  qsizetype Attributes(qsizetype at, bool* empty) {
    std::size_t count = 0;
    bool same = true;  // the names so far are those of the tag before, in order
    while (true) {
      const qsizetype blanks = Blanks(at);
      if (blanks >= b_.size()) return -1;
      if (b_[blanks] == '>' || (b_[blanks] == '/' && blanks + 1 < b_.size() && b_[blanks + 1] == '>')) {
        *empty = b_[blanks] == '/';
        if (!same || count != names_.size()) {
          names_.resize(count);
          if (!Distinct()) return -1;
        }
        return blanks + (*empty ? 2 : 1);
      }
      if (blanks == at) return -1;  // attributes are parted by blanks
      const qsizetype end = Name(blanks);
      if (end < 0) return -1;
      const QByteArrayView name = b_.sliced(blanks, end - blanks);
      if (same && count < names_.size() && names_[count] == name) {
      } else {
        if (count < names_.size()) names_[count] = name;
        else names_.push_back(name);
        same = false;
      }
      ++count;
      qsizetype i = Blanks(end);
      if (i >= b_.size() || b_[i] != '=') return -1;
      i = Blanks(i + 1);
      if (i >= b_.size() || (b_[i] != '"' && b_[i] != '\'')) return -1;
      const char quote = b_[i++];
      while (i < b_.size() && b_[i] != quote) {
        const auto c = static_cast<unsigned char>(b_[i]);
        if (c == '<' || c == '&' || c >= 0x80 || (c < 0x20 && !IsBlankByte(static_cast<char>(c)))) return -1;
        ++i;
      }
      if (i >= b_.size()) return -1;
      at = i + 1;
    }
  }

  // The content of element `name` from `at` (just after its start tag): the position of
  // its end tag "</name", or -1 when the content is not in the plain form.
  qsizetype Content(qsizetype at, QByteArrayView name) {
    while (true) {
      at = Blanks(at);
      if (at + 1 >= b_.size() || b_[at] != '<') return -1;
      if (b_[at + 1] == '/') {
        const qsizetype end = Name(at + 2);
        if (end < 0 || b_.sliced(at + 2, end - at - 2) != name) return -1;
        const qsizetype close = Blanks(end);
        return close < b_.size() && b_[close] == '>' ? at : -1;
      }
      const qsizetype end = Name(at + 1);
      if (end < 0) return -1;
      bool empty = false;
      at = Attributes(end, &empty);
      if (at < 0 || !empty) return -1;
    }
  }

 private:
  bool Distinct() const {
    std::vector<QByteArrayView> sorted(names_.begin(), names_.end());
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
  }

  QByteArrayView b_;
  std::vector<QByteArrayView> names_;  // the attribute names of the last tag
};

// The file with the content of its unread elements (those found in the plain form) left
// as line ends and blanks, and where each of them starts in the stream reader's count of
// characters.
struct PrunedFile {
  QByteArray bytes;
  std::vector<qint64> starts;
};

PrunedFile PruneUnread(const QByteArray& file, const std::vector<QStringList>& unread) {
  // The elements named last in the paths: where they lie is checked by the stream reader.
  std::vector<QByteArray> names;
  for (const QStringList& path : unread)
    if (!path.isEmpty()) names.push_back(path.back().toLatin1());
  struct Cut {
    qsizetype from, to;  // the content, [from, to)
  };
  std::vector<Cut> cuts;
  PlainContentScan scan(file);
  for (const QByteArray& name : names) {
    const QByteArray open = '<' + name;
    for (qsizetype at = file.indexOf(open); at >= 0; at = file.indexOf(open, at + 1)) {
      const qsizetype end = at + open.size();
      if (end >= file.size() || !(IsBlankByte(file[end]) || file[end] == '>' || file[end] == '/')) continue;
      bool empty = false;
      const qsizetype content = scan.Attributes(end, &empty);
      if (content < 0 || empty) continue;
      const qsizetype close = scan.Content(content, name);
      if (close > content) {
        cuts.push_back({content, close});
        at = close;
      }
    }
  }
  std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.from < b.from; });

  PrunedFile out;
  out.bytes.reserve(file.size() / 8);
  qsizetype copied = 0;
  qint64 characters = 0;  // UTF-16 units of file[0, copied), a byte-order mark not counted
  const auto count = [&file](qsizetype from, qsizetype to) {
    qint64 n = 0;
    for (qsizetype i = from; i < to; ++i) {
      const auto c = static_cast<unsigned char>(file[i]);
      if ((c & 0xC0) != 0x80) ++n;  // a character starts here
      if (c >= 0xF0) ++n;           // beyond the basic plane: two units
    }
    return n;
  };
  if (file.startsWith("\xEF\xBB\xBF")) {
    out.bytes += file.first(3);
    copied = 3;
  }
  for (const Cut& cut : cuts) {
    if (cut.from < copied) continue;  // overlapping finds: never in a file that reads
    characters += count(copied, cut.from);
    out.bytes += file.sliced(copied, cut.from - copied);
    out.starts.push_back(characters);
    // The line ends, then blanks up to the end tag: its line and column stay the file's.
    qsizetype lastBreak = -1;
    for (qsizetype i = cut.from; i < cut.to; ++i) {
      if (file[i] == '\n' || file[i] == '\r') {
        out.bytes += file[i];
        lastBreak = i;
      }
    }
    out.bytes += QByteArray(cut.to - (lastBreak < 0 ? cut.from : lastBreak + 1), ' ');
    characters += cut.to - cut.from;  // ASCII only: one unit each
    copied = cut.to;
  }
  out.bytes += file.sliced(copied);
  return out;
}

// The attribute names XML allows, checked once for each name of a run of elements that
// repeat them (a file's records): the names of the last element are remembered by position.
// The texts of the names are kept too, shared by every element that has them, with the
// recorded order they make.
class AttributeNameCheck {
 public:
  /// Checks the names of an element's attributes; false at the first that XML does not
  /// allow, whose position `*bad` then gives.
  bool Valid(const QXmlStreamAttributes& attributes, qsizetype* bad) {
    std::size_t position = 0;
    for (const QXmlStreamAttribute& a : attributes) {
      const QStringView name = a.qualifiedName();
      if (position >= names_.size() || names_[position] != name) {
        if (!IsXmlName(name.toString())) {
          *bad = static_cast<qsizetype>(position);
          return false;
        }
        if (position >= names_.size()) names_.resize(position + 1);
        names_[position] = name.toString();
        order_.reset();
      }
      ++position;
    }
    if (position != count_) order_.reset();
    count_ = position;
    return true;
  }

  /// The text of the name at `position` of the element last checked.
  const QString& Name(std::size_t position) const { return names_[position]; }

  /// The recorded order of the element last checked (the bookkeeping name left out).
  const QString& Order() {
    if (!order_) {
      QStringList names;
      for (std::size_t i = 0; i < count_; ++i)
        if (names_[i] != kOrderName) names << names_[i];
      order_ = names.join(QLatin1Char(' '));
    }
    return *order_;
  }

 private:
  std::vector<QString> names_;
  std::size_t count_ = 0;
  std::optional<QString> order_;
};

// Builds the document model from a stream reader: the whole document, or (sections) the
// root alone in `out.doc` and each of its children in a document of its own, the content
// of the `unread` paths read and checked but not built. The message of a refusal, or the
// empty text.
class TreeReader {
 public:
  TreeReader(QXmlStreamReader& r, const QStringList& apart, const std::vector<QStringList>& unread,
             std::vector<qint64> pruned = {})
      : r_(r), apart_(apart), unread_(unread), pruned_(std::move(pruned)), found_(pruned_.size(), false) {
    r_.setNamespaceProcessing(false);
  }

  /// Every content left out of the stream belonged to an unread element.
  bool PrunedWhereExpected() const { return std::all_of(found_.begin(), found_.end(), [](bool f) { return f; }); }

  QDomDocument doc;
  std::vector<QDomDocument> sections;

  QString Read() {
    while (!r_.atEnd() && error_.isEmpty()) {
      switch (r_.readNext()) {
        case QXmlStreamReader::DTD:
          error_ = ParseError(r_, QStringLiteral("une déclaration DOCTYPE n'est pas acceptée."));
          break;
        case QXmlStreamReader::EntityReference:
          error_ = ParseError(r_, QStringLiteral("l'entité « %1 » n'est pas définie.").arg(r_.name()));
          break;
        case QXmlStreamReader::StartElement:
          StartElement();
          break;
        case QXmlStreamReader::EndElement:
          DropLayoutText(open_.back());
          open_.pop_back();
          if (open_.size() == 1) inSection_ = false;
          break;
        case QXmlStreamReader::Characters: {
          if (open_.empty()) break;  // blanks around the root
          // Between sections read apart, blanks are the file's layout.
          if (!apart_.isEmpty() && open_.size() == 1 && IsBlankText(r_.text())) break;
          QDomElement& e = open_.back();
          QDomNode last = e.lastChild();
          if (last.isText()) {
            last.setNodeValue(last.nodeValue() + r_.text().toString());
          } else {
            e.appendChild(Current().createTextNode(r_.text().toString()));
          }
          break;
        }
        case QXmlStreamReader::Comment: {
          // Made before the parent is taken: a new document has no node behind it until
          // its first node is made.
          const QDomComment comment = Current().createComment(r_.text().toString());
          Parent().appendChild(comment);
          break;
        }
        case QXmlStreamReader::ProcessingInstruction: {
          const QDomProcessingInstruction pi = Current().createProcessingInstruction(
              r_.processingInstructionTarget().toString(), r_.processingInstructionData().toString());
          Parent().appendChild(pi);
          break;
        }
        default:
          break;
      }
    }
    if (error_.isEmpty() && r_.hasError()) error_ = ParseError(r_, r_.errorString());
    if (error_.isEmpty() && doc.documentElement().isNull())
      error_ = ParseError(r_, QStringLiteral("le document n'a pas d'élément racine."));
    return error_;
  }

 private:
  // The document new nodes belong to: the section's, or the root's. A document made
  // empty has nothing behind it until its first node is made through that very handle.
  QDomDocument& Current() { return inSection_ ? section_ : doc; }
  QDomNode Parent() const { return open_.empty() ? QDomNode(doc) : QDomNode(open_.back()); }

  bool TooDeep(std::size_t depth) {
    if (static_cast<int>(depth) < kXmlMaxDepth) return false;
    error_ = ParseError(r_, QStringLiteral("les éléments sont imbriqués sur plus de %1 niveaux.").arg(kXmlMaxDepth));
    return true;
  }

  // The stream reader checks element names but lets through attribute names that XML
  // does not allow; a document that could not be written back is refused here, where the
  // user learns why.
  bool AttributeNamesValid(const QXmlStreamAttributes& attributes) {
    qsizetype bad = 0;
    if (names_.Valid(attributes, &bad)) return true;
    error_ = ParseError(r_, QStringLiteral("« %1 » n'est pas un nom d'attribut valide.").arg(attributes[bad].qualifiedName()));
    return false;
  }

  void StartElement() {
    if (TooDeep(open_.size())) return;
    const QXmlStreamAttributes attributes = r_.attributes();
    if (!AttributeNamesValid(attributes)) return;
    const bool section = open_.size() == 1 && apart_.contains(r_.qualifiedName());
    if (section) {
      section_ = QDomDocument();
      inSection_ = true;
    }
    QDomElement e = Current().createElement(r_.qualifiedName().toString());
    std::size_t position = 0;
    for (const QXmlStreamAttribute& a : attributes) {
      const QString& name = names_.Name(position++);
      if (name == kOrderName) continue;  // ours, never a file's
      e.setAttribute(name, a.value().toString());
    }
    if (const QString& order = names_.Order(); !order.isEmpty()) e.setAttribute(kOrderName, order);
    if (section) {
      section_.appendChild(e);
      sections.push_back(section_);
    } else {
      Parent().appendChild(e);
    }
    if (Unread(e)) {
      // Left out here, the content must be where the fast pass found it, and its children
      // within the depth a built one allows.
      const auto at = std::find(pruned_.begin(), pruned_.end(), r_.characterOffset());
      if (at != pruned_.end() && static_cast<int>(open_.size()) + 1 < kXmlMaxDepth)
        found_[static_cast<std::size_t>(at - pruned_.begin())] = true;
      SkipContent();
      return;
    }
    open_.push_back(e);
  }

  // The element just made is at a path nobody reads.
  bool Unread(const QDomElement& e) const {
    if (unread_.empty() || open_.empty()) return false;
    for (const QStringList& path : unread_) {
      if (path.size() != static_cast<qsizetype>(open_.size())) continue;
      bool same = path.back() == e.tagName();
      for (qsizetype i = 0; same && i + 1 < path.size(); ++i)
        same = open_[static_cast<std::size_t>(i) + 1].tagName() == path[i];
      if (same) return true;
    }
    return false;
  }

  // Reads up to the end of the element just started, checking what a built one would be
  // checked for, building nothing.
  void SkipContent() {
    std::size_t depth = open_.size() + 1;  // the skipped element's own level
    while (!r_.atEnd() && error_.isEmpty()) {
      switch (r_.readNext()) {
        case QXmlStreamReader::EntityReference:
          error_ = ParseError(r_, QStringLiteral("l'entité « %1 » n'est pas définie.").arg(r_.name()));
          break;
        case QXmlStreamReader::StartElement:
          if (TooDeep(depth)) break;
          if (!AttributeNamesValid(r_.attributes())) break;
          ++depth;
          break;
        case QXmlStreamReader::EndElement:
          if (--depth == open_.size()) return;
          break;
        default:
          break;
      }
    }
  }

  QXmlStreamReader& r_;
  const QStringList apart_;
  const std::vector<QStringList> unread_;
  const std::vector<qint64> pruned_;  // where left-out contents start, in characters
  std::vector<bool> found_;
  QDomDocument section_;  // the section being read
  bool inSection_ = false;
  std::vector<QDomElement> open_;  // the elements not closed yet, innermost last
  AttributeNameCheck names_;
  QString error_;
};

}  // namespace

void XmlRecordAttributeOrder(QDomElement& element, const QString& name) {
  if (element.isNull() || name == kOrderName) return;
  thread_local RecordedWords cache;
  const QString recorded = element.attribute(kOrderName);
  if (!name.isEmpty() && !name.contains(QLatin1Char(' ')) && WordsOf(recorded, cache)) {
    if (!cache.words.Insert(name)) return;  // recorded already: keeps its place
    cache.text = recorded.isEmpty() ? name : recorded + QLatin1Char(' ') + name;
    element.setAttribute(kOrderName, cache.text);
    return;
  }
  QStringList order = RecordedOrder(element);
  if (order.contains(name)) return;
  order << name;
  element.setAttribute(kOrderName, order.join(QLatin1Char(' ')));
}

void XmlRecordAttributeOrder(QDomElement& element, const QStringList& names) {
  if (element.isNull()) return;
  QStringList order = RecordedOrder(element);
  NameSet recorded(order);
  bool added = false;
  for (const QString& name : names) {
    if (name == kOrderName || !recorded.Insert(name)) continue;
    order << name;
    added = true;
  }
  if (added) element.setAttribute(kOrderName, order.join(QLatin1Char(' ')));
}

QStringList XmlAttributeNames(const QDomElement& element) {
  QStringList names;
  for (const NamedValue& attribute : OrderedAttributes(element)) names << attribute.name;
  return names;
}

QByteArray XmlSerialize(const QDomDocument& doc) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  XmlWrite(XmlStreamedDocument{doc, {}}, buffer);
  return bytes;
}

void XmlWrite(const XmlStreamedDocument& doc, QIODevice& device) {
  device.write(QByteArrayLiteral("<?xml version=\"1.0\"?>\n"));
  Writer writer(&device, doc.streamed);
  writer.Document(doc.doc);
}

void XmlBuildChildren(const XmlStreamedElement& streamed) {
  if (streamed.element.isNull() || !streamed.children) return;
  BuiltChildren children(streamed.element);
  streamed.children(children);
  children.Finish();
}

void XmlChildWriter::Attribute(QByteArrayView name, double value) {
  char buffer[kNumberTextSize];
  Text(name, QByteArrayView(buffer, NumberText(value, buffer)));
}

void XmlChildWriter::Attribute(QByteArrayView name, float value) {
  char buffer[kNumberTextSize];
  Text(name, QByteArrayView(buffer, NumberText(value, buffer)));
}

void XmlChildWriter::Attribute(QByteArrayView name, std::int32_t value) {
  char buffer[16];
  Text(name, QByteArrayView(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr));
}

void XmlChildWriter::Attribute(QByteArrayView name, bool value) {
  Text(name, value ? QByteArrayView("True") : QByteArrayView("False"));
}

void XmlChildWriter::Attribute(QByteArrayView name, const QString& text) { Text(name, text.toUtf8()); }

bool XmlParse(const QByteArray& bytes, QDomDocument* out, QString* errorText) {
  QXmlStreamReader r(bytes);
  TreeReader reader(r, {}, {});
  const QString error = reader.Read();
  if (!error.isEmpty()) {
    if (errorText) *errorText = error;
    return false;
  }
  if (out) *out = reader.doc;
  if (errorText) errorText->clear();
  return true;
}

QDomDocument XmlSections::Section(const QString& name) const {
  for (const QDomDocument& section : sections)
    if (section.documentElement().tagName() == name) return section;
  return QDomDocument();
}

XmlSections XmlSections::Of(const QDomDocument& doc, const QStringList& apart) {
  XmlSections out;
  out.root = doc;
  for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
    if (!apart.contains(e.tagName())) continue;
    QDomDocument section;
    section.appendChild(section.importNode(e, true));
    out.sections.push_back(section);
  }
  return out;
}

bool XmlParseSections(QIODevice& device, XmlSections* out, QString* errorText, const QStringList& apart,
                      const std::vector<QStringList>& unread) {
  const QByteArray file = device.readAll();
  std::optional<TreeReader> reader;
  QString error;
  std::optional<QXmlStreamReader> r;
  if (!unread.empty()) {
    PrunedFile pruned = PruneUnread(file, unread);
    if (!pruned.starts.empty()) {
      r.emplace(pruned.bytes);
      reader.emplace(*r, apart, unread, std::move(pruned.starts));
      error = reader->Read();
      // A refusal, or a content left out that was not an unread element's: the file is
      // read again whole, and that reading alone tells.
      if (!error.isEmpty() || !reader->PrunedWhereExpected()) reader.reset();
    }
  }
  if (!reader) {
    r.emplace(file);
    reader.emplace(*r, apart, unread);
    error = reader->Read();
  }
  if (!error.isEmpty()) {
    if (errorText) *errorText = error;
    return false;
  }
  if (out) {
    out->root = reader->doc;
    out->sections = std::move(reader->sections);
  }
  if (errorText) errorText->clear();
  return true;
}
