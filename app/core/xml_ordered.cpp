#include "core/xml_ordered.h"

#include "base/error.h"

#include <QDomAttr>
#include <QDomComment>
#include <QDomNamedNodeMap>
#include <QDomProcessingInstruction>
#include <QDomText>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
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

class Writer {
 public:
  explicit Writer(QByteArray* out) : w_(out) {}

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

    if (!hasOther) {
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
  QByteArray body;
  {
    Writer writer(&body);
    writer.Document(doc);
  }
  return QByteArrayLiteral("<?xml version=\"1.0\"?>\n") + body;
}

bool XmlParse(const QByteArray& bytes, QDomDocument* out, QString* errorText) {
  QString error;
  QDomDocument doc;
  QXmlStreamReader r(bytes);
  r.setNamespaceProcessing(false);
  std::vector<QDomElement> open;  // the elements not closed yet, innermost last

  auto parent = [&]() -> QDomNode { return open.empty() ? QDomNode(doc) : QDomNode(open.back()); };

  while (!r.atEnd() && error.isEmpty()) {
    switch (r.readNext()) {
      case QXmlStreamReader::DTD:
        error = ParseError(r, QStringLiteral("une déclaration DOCTYPE n'est pas acceptée."));
        break;
      case QXmlStreamReader::EntityReference:
        error = ParseError(r, QStringLiteral("l'entité « %1 » n'est pas définie.").arg(r.name()));
        break;
      case QXmlStreamReader::StartElement: {
        if (static_cast<int>(open.size()) >= kXmlMaxDepth) {
          error = ParseError(r, QStringLiteral("les éléments sont imbriqués sur plus de %1 niveaux.").arg(kXmlMaxDepth));
          break;
        }
        QDomElement e = doc.createElement(r.qualifiedName().toString());
        QStringList order;
        for (const QXmlStreamAttribute& a : r.attributes()) {
          const QString name = a.qualifiedName().toString();
          // The stream reader checks element names but lets through attribute names that
          // XML does not allow; a document that could not be written back is refused here,
          // where the user learns why.
          if (!IsXmlName(name)) {
            error = ParseError(r, QStringLiteral("« %1 » n'est pas un nom d'attribut valide.").arg(name));
            break;
          }
          if (name == kOrderName) continue;  // ours, never a file's
          e.setAttribute(name, a.value().toString());
          order << name;
        }
        if (!error.isEmpty()) break;
        if (!order.isEmpty()) e.setAttribute(kOrderName, order.join(QLatin1Char(' ')));
        parent().appendChild(e);
        open.push_back(e);
        break;
      }
      case QXmlStreamReader::EndElement:
        DropLayoutText(open.back());
        open.pop_back();
        break;
      case QXmlStreamReader::Characters: {
        if (open.empty()) break;  // blanks around the root
        QDomElement& e = open.back();
        QDomNode last = e.lastChild();
        if (last.isText()) {
          last.setNodeValue(last.nodeValue() + r.text().toString());
        } else {
          e.appendChild(doc.createTextNode(r.text().toString()));
        }
        break;
      }
      case QXmlStreamReader::Comment: {
        // Made before the parent is taken: a new document has no node behind it until
        // its first node is made.
        const QDomComment comment = doc.createComment(r.text().toString());
        parent().appendChild(comment);
        break;
      }
      case QXmlStreamReader::ProcessingInstruction:
        {
          const QDomProcessingInstruction pi = doc.createProcessingInstruction(
              r.processingInstructionTarget().toString(), r.processingInstructionData().toString());
          parent().appendChild(pi);
        }
        break;
      default:
        break;
    }
  }
  if (error.isEmpty() && r.hasError()) error = ParseError(r, r.errorString());
  if (error.isEmpty() && doc.documentElement().isNull())
    error = ParseError(r, QStringLiteral("le document n'a pas d'élément racine."));
  if (!error.isEmpty()) {
    if (errorText) *errorText = error;
    return false;
  }
  if (out) *out = doc;
  if (errorText) errorText->clear();
  return true;
}
