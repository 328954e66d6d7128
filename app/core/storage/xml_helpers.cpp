/*
 * Writes attributes and elements into a QtXml document and reads a node or value back through a
 * small subset of XPath. A path is split at slashes outside brackets and quotes, and each piece is
 * parsed into a Step with its predicates. The steps are applied one after another to a list of
 * context nodes, and the first node left is the answer. Attribute writes record their order with
 * XmlRecordAttributeOrder so that the serializer can reproduce it; the bookkeeping attribute
 * itself is refused as a name.
 */
#include "core/storage/xml_helpers.h"

#include "core/model/typed_values.h"
#include "core/storage/xml_ordered.h"

#include "base/error.h"

#include <QDomAttr>
#include <QDomNamedNodeMap>
#include <QDomNodeList>

#include <optional>
#include <vector>

namespace {

// An attribute test has position 0; without `value` it only asks that the attribute exists.
struct Predicate {
  int position = 0;        // [n], 1-based; 0 when this is an attribute test
  QString attribute;       // [@a] or [@a='v']
  std::optional<QString> value;
};

struct Step {
  bool descendant = false;  // preceded by "//"
  QString test;             // name, "*", ".", "..", "@name", "text()", "node()"
  std::vector<Predicate> predicates;
};

/// Splits at "/" outside brackets and quotes; empty pieces mark "//".
std::optional<std::vector<QString>> SplitPath(const QString& path) {
  std::vector<QString> pieces;
  QString current;
  // Brackets are counted and quotes tracked so that a slash inside a predicate or a quoted value
  // does not split the path. For example, "a[@x='1/2']/b" gives two pieces.
  int depth = 0;
  QChar quote;
  for (const QChar c : path) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else if (c == QLatin1Char('[')) {
      ++depth;
    } else if (c == QLatin1Char(']')) {
      if (--depth < 0) return std::nullopt;
    } else if (c == QLatin1Char('/') && depth == 0) {
      // Each slash ends a piece, so "/a" gives "" and "a", and "a//b" gives "a", "" and "b": the
      // empty piece is what marks a descendant step.
      pieces.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  // An unclosed bracket or quote rejects the whole path.
  if (depth != 0 || !quote.isNull()) return std::nullopt;
  pieces.push_back(current);
  return pieces;
}

std::optional<Predicate> ParsePredicate(QString text) {
  text = text.trimmed();
  Predicate p;
  if (text.startsWith(QLatin1Char('@'))) {
    // With an "=", the value must be wrapped in matching quotes: "@a = 'v'" gives a and v, while
    // "@a=v" is rejected.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0) {
      p.attribute = text.mid(1).trimmed();
    } else {
      p.attribute = text.mid(1, eq - 1).trimmed();
      QString v = text.mid(eq + 1).trimmed();
      if (v.size() < 2 || (v.front() != QLatin1Char('\'') && v.front() != QLatin1Char('"')) || v.back() != v.front())
        return std::nullopt;
      p.value = v.mid(1, v.size() - 2);
    }
    if (p.attribute.isEmpty()) return std::nullopt;
    return p;
  }
  bool ok = false;
  // Anything that is not a whole number of at least 1 is rejected, such as "0" or "last()".
  p.position = text.toInt(&ok);
  if (!ok || p.position < 1) return std::nullopt;
  return p;
}

std::optional<Step> ParseStep(const QString& piece, bool descendant) {
  Step step;
  step.descendant = descendant;
  qsizetype open = piece.indexOf(QLatin1Char('['));
  step.test = (open < 0 ? piece : piece.left(open)).trimmed();
  if (step.test.isEmpty()) return std::nullopt;
  while (open >= 0) {
    const qsizetype close = piece.indexOf(QLatin1Char(']'), open);
    if (close < 0) return std::nullopt;
    const auto p = ParsePredicate(piece.mid(open + 1, close - open - 1));
    if (!p) return std::nullopt;
    step.predicates.push_back(*p);
    // After a predicate only blanks or another "[" may follow, so "b[1]x" is rejected.
    const QString rest = piece.mid(close + 1).trimmed();
    if (rest.isEmpty()) break;
    if (!rest.startsWith(QLatin1Char('['))) return std::nullopt;
    open = piece.indexOf(QLatin1Char('['), close);
  }
  return step;
}

bool Matches(const QDomNode& n, const QString& test) {
  if (test == QLatin1String("node()")) return true;
  // Names and "*" match only elements; "text()" also takes CDATA sections.
  if (test == QLatin1String("text()")) return n.isText() || n.isCDATASection();
  if (!n.isElement()) return false;
  return test == QLatin1String("*") || n.nodeName() == test;
}

// Pre-order recursion, so the nodes come out in document order and the ones nearer the top come
// first.
void CollectDescendants(const QDomNode& n, const QString& test, QList<QDomNode>& out) {
  for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling()) {
    if (Matches(c, test)) out << c;
    CollectDescendants(c, test, out);
  }
}

// Each predicate filters the result of the one before it: [@a][2] keeps the second node that has
// attribute a. A position past the end leaves nothing.
QList<QDomNode> ApplyPredicates(QList<QDomNode> nodes, const std::vector<Predicate>& predicates) {
  for (const Predicate& p : predicates) {
    QList<QDomNode> kept;
    if (p.position > 0) {
      if (p.position <= nodes.size()) kept << nodes[p.position - 1];
    } else {
      for (const QDomNode& n : nodes) {
        const QDomElement e = n.toElement();
        if (e.isNull() || !e.hasAttribute(p.attribute)) continue;
        if (!p.value || e.attribute(p.attribute) == *p.value) kept << n;
      }
    }
    nodes = kept;
  }
  return nodes;
}

QList<QDomNode> ApplyStep(const QList<QDomNode>& context, const Step& step) {
  QList<QDomNode> result;
  for (const QDomNode& n : context) {
    QList<QDomNode> found;
    if (step.test == QLatin1String(".")) {
      found << n;
    } else if (step.test == QLatin1String("..")) {
      // An attribute has no parent node in the DOM, so ".." from it goes to its owner element.
      const QDomNode parent = n.isAttr() ? QDomNode(n.toAttr().ownerElement()) : n.parentNode();
      if (!parent.isNull()) found << parent;
    } else if (step.test.startsWith(QLatin1Char('@'))) {
      QList<QDomNode> owners;
      // "//@a" looks at the context element and every element below it.
      if (step.descendant) {
        owners << n;
        CollectDescendants(n, QStringLiteral("*"), owners);
      } else {
        owners << n;
      }
      const QString name = step.test.mid(1);
      for (const QDomNode& o : owners) {
        QDomElement e = o.toElement();
        if (e.isNull()) continue;
        if (name == QLatin1String("*")) {
          for (const QString& a : XmlAttributeNames(e)) found << e.attributeNode(a);
        } else if (name != QLatin1String(kXmlAttributeOrder) && e.hasAttribute(name)) {
          found << e.attributeNode(name);
        }
      }
    } else if (step.descendant) {
      CollectDescendants(n, step.test, found);
    } else {
      for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling())
        if (Matches(c, step.test)) found << c;
    }
    // Predicates are applied to each context node's own finds, so [1] picks the first child of
    // each context node. A node reached from two contexts is kept once.
    for (const QDomNode& f : ApplyPredicates(found, step.predicates))
      if (!result.contains(f)) result << f;
  }
  return result;
}

}  // namespace

void XmlAddAttribute(QDomDocument& /*doc*/, QDomNode& node, const QString& name, const QVariant& value) {
  const QString text = ValueToText(value);
  QDomElement element = node.toElement();
  // A node that is not an element, and the name the order bookkeeping uses, raise
  // errInvalidArgument.
  if (element.isNull() || name == QLatin1String(kXmlAttributeOrder))
    base::RaisePlatform(base::errInvalidArgument, "XmlAddAttribute");
  // Sets the value of the attribute already there, if any (a second node of the same name
  // would be written twice), else adds one: a single look-up in the element's attributes,
  // which matters to sections of thousands of them.
  element.setAttribute(name, text);
  // The document model forgets the order; the file's layout needs it (xml_ordered.h).
  XmlRecordAttributeOrder(element, name);
}

void XmlAddAttributes(QDomElement& element, const std::vector<std::pair<QString, QVariant>>& attributes) {
  if (element.isNull()) base::RaisePlatform(base::errInvalidArgument, "XmlAddAttributes");
  QStringList names;
  QStringList texts;
  names.reserve(static_cast<qsizetype>(attributes.size()));
  texts.reserve(static_cast<qsizetype>(attributes.size()));
  // Every name is checked and every value converted before the element is touched, so a raise
  // leaves the element as it was.
  for (const auto& [name, value] : attributes) {
    if (name == QLatin1String(kXmlAttributeOrder)) base::RaisePlatform(base::errInvalidArgument, "XmlAddAttributes");
    names << name;
    texts << ValueToText(value);
  }
  // Setting the attributes one by one and then recording their order in a single call avoids
  // rewriting the bookkeeping attribute for each name.
  for (qsizetype i = 0; i < names.size(); ++i) element.setAttribute(names[i], texts[i]);
  XmlRecordAttributeOrder(element, names);
}

QDomElement XmlAddElement(QDomDocument& doc, QDomNode& parent, const QString& name, const QVariant& value) {
  // The text first: a value that cannot be written leaves the document as it was.
  const QString text = ValueToText(value);
  QDomElement element = doc.createElement(name);
  // Raises when the element cannot be made or cannot be appended to `parent`.
  if (element.isNull() || parent.appendChild(element).isNull())
    base::RaisePlatform(base::errInvalidArgument, "XmlAddElement");
  // An invalid QVariant adds no text node, which leaves a container element empty.
  if (value.isValid()) element.appendChild(doc.createTextNode(text));
  return element;
}

QDomNode XmlSelectSingleNode(const QDomNode& node, const QString& xpath) {
  if (node.isNull()) return QDomNode();
  QString path = xpath.trimmed();
  if (path.isEmpty()) return QDomNode();
  const auto pieces = SplitPath(path);
  if (!pieces) return QDomNode();

  QList<QDomNode> context{node};
  size_t i = 0;
  // An absolute path starts from the owner document. Its first piece is the empty one before the
  // slash, so "/root/a" walks "root" and then "a".
  if (path.startsWith(QLatin1Char('/'))) {
    const QDomDocument doc = node.isDocument() ? node.toDocument() : node.ownerDocument();
    if (doc.isNull()) return QDomNode();
    context = {doc};
    i = 1;  // the empty piece before the leading "/"
  }
  bool descendant = false;
  bool any = false;
  for (; i < pieces->size(); ++i) {
    const QString& piece = (*pieces)[i];
    if (piece.isEmpty()) {
      // Two empty pieces in a row can only come from "///".
      if (descendant) return QDomNode();  // "///"
      descendant = true;
      continue;
    }
    const auto step = ParseStep(piece, descendant);
    if (!step) return QDomNode();
    context = ApplyStep(context, *step);
    descendant = false;
    any = true;
    // Once no node is left, later steps cannot select anything.
    if (context.isEmpty()) return QDomNode();
  }
  // A path made only of slashes has no step, and a trailing "//" has nothing to apply to; both
  // select nothing.
  if (!any || descendant) return QDomNode();
  return context.front();
}

QString XmlReadValue(const QDomNode& node, const QString& xpath, const QString& attributeName,
                     const QString& defaultValue) {
  const QDomNode selected = XmlSelectSingleNode(node, xpath);
  if (selected.isNull()) return defaultValue;
  if (!attributeName.isEmpty()) {
    const QDomElement element = selected.toElement();
    if (element.isNull() || !element.hasAttribute(attributeName)) return defaultValue;
    return element.attribute(attributeName);
  }
  // An element's text joins the text of all its descendants.
  if (selected.isElement()) return selected.toElement().text();
  if (selected.isAttr()) return selected.toAttr().value();
  // A document selected by "/" reads as its root element's text.
  if (selected.isDocument()) return selected.toDocument().documentElement().text();
  // For text, CDATA and other nodes this is their own value.
  return selected.nodeValue();
}
