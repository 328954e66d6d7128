#pragma once
// Project files as bytes: our own writer and reader of XML documents, which keep the
// order of every element's attributes.
//
// The document model keeps an element's attributes in a hash, so its own output lists
// them in an order that changes from one run to the next. The project file's layout
// fixes that order (the twelve attributes of a layer, the root's six, the columns of a
// rowset), and people compare files line by line. So XmlAddAttribute records, on the
// element itself, the order in which attributes are first added, in the bookkeeping
// attribute kXmlAttributeOrder. An attribute is the only place that travels with the
// element when a section is imported into another document (importNode) or copied
// (cloneNode); a table beside the document would lose it there. XmlSerialize reads the
// bookkeeping attribute and never writes it; XmlParse records the order of the file, so a
// section read and written back keeps its order.
//
// Code that walks an element's attributes uses XmlAttributeNames, which leaves the
// bookkeeping attribute out; attributes().count() counts it.

#include <QByteArray>
#include <QByteArrayView>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QIODevice;

/// The bookkeeping attribute: the names of the recorded attributes, in order, separated
/// by blanks (a blank cannot occur in an XML name). Names that begin with "xml" are
/// reserved by XML, so no file of ours or anyone's has an attribute of this name.
inline constexpr const char* kXmlAttributeOrder = "xml-attribute-order";

/// Elements nested deeper than this are refused by XmlParse: the document model frees
/// and copies its trees recursively, and a file of a hundred thousand nested elements
/// would exhaust the stack. Project files are less than ten levels deep.
inline constexpr int kXmlMaxDepth = 256;

/// Records that attribute `name` was just added to `element`: it goes to the end of the
/// recorded order unless it is recorded already, in which case it keeps its place.
void XmlRecordAttributeOrder(QDomElement& element, const QString& name);

/// The same for each of `names` in turn, the bookkeeping attribute written once.
void XmlRecordAttributeOrder(QDomElement& element, const QStringList& names);

/// The names of `element`'s attributes in the order XmlSerialize writes them: the
/// recorded ones that are still present, in their recorded order, then any attribute
/// set otherwise, by name. Never the bookkeeping attribute.
QStringList XmlAttributeNames(const QDomElement& element);

/// The document as the bytes of a file: the declaration <?xml version="1.0"?> (a
/// declaration node in the tree is not written: the bytes are always UTF-8 XML 1.0),
/// then the tree in UTF-8, one element per line, indented by two blanks per level.
/// Elements that hold text keep it exactly: text is written on the element's line,
/// carriage returns as character references (a reader turns CR LF into LF), and carriage
/// returns, line feeds and tabs in attribute values as character references. Empty
/// elements are written <name/>. A text or name holding a character that XML cannot
/// carry (a control character other than tab, CR and LF; an unpaired surrogate) raises
/// base::Error 5 with a French description naming the element: such a file could not be
/// read back, and nothing is returned to write.
QByteArray XmlSerialize(const QDomDocument& doc);

// ---- Children written straight to the file -----------------------------------------------
//
// A section may hold thousands of records that no reader of ours reads back (a winter's
// results of the frost simulation). Built in the document model they would cost many
// times their size in memory and time, only to be written out and freed: such an element
// is left empty in the document and its children are written by a function of the
// section when the file's writer reaches it.

/// Where a section writes such children: elements without content, each with its
/// attributes in order (names that differ within an element). The typed Attribute
/// overloads write the texts ValueToText gives.
class XmlChildWriter {
 public:
  virtual ~XmlChildWriter() = default;
  /// Starts a new child named `name` (ASCII); the attributes that follow are its own.
  virtual void Element(QByteArrayView name) = 0;
  /// An attribute of the current child: `name` in ASCII, `text` in UTF-8, not escaped.
  virtual void Text(QByteArrayView name, QByteArrayView text) = 0;

  void Attribute(QByteArrayView name, double value);
  void Attribute(QByteArrayView name, float value);
  void Attribute(QByteArrayView name, std::int32_t value);
  void Attribute(QByteArrayView name, bool value);
  void Attribute(QByteArrayView name, const QString& text);
};

using XmlChildren = std::function<void(XmlChildWriter&)>;

/// An element of a document whose children `children` writes (the element itself holds
/// none in the document).
struct XmlStreamedElement {
  QDomElement element;
  XmlChildren children;
};

/// A document with the elements whose children are written as it is written.
struct XmlStreamedDocument {
  QDomDocument doc;
  std::vector<XmlStreamedElement> streamed;
};

/// The children of `streamed` built into its element, as XmlAddElement and
/// XmlAddAttributes would build them: for whoever wants the whole document.
void XmlBuildChildren(const XmlStreamedElement& streamed);

/// Writes to `device` the bytes that XmlSerialize gives for the document with the
/// streamed children built in: the document model's part through the same writer, each
/// streamed element's children straight from its function as they come. Raises what
/// XmlSerialize raises (then what was written is not a whole file: the caller drops
/// it); a device that refuses bytes is not reported here (a QSaveFile refuses to commit).
void XmlWrite(const XmlStreamedDocument& doc, QIODevice& device);

// ---- Reading -------------------------------------------------------------------------------

/// Reads `bytes` into a new document stored in `*out`. The element tree, attributes
/// (with their order recorded as in the file), text, comments and processing
/// instructions are kept; whitespace between elements is layout, not text, and is
/// dropped (an element that holds only text keeps it, blanks included). Refused, with
/// false and a French `*errorText` that carries the parser's message, line and column:
/// a document that is not well formed, one with a DOCTYPE (outside input: no entity of
/// the file is ever expanded), one nested deeper than kXmlMaxDepth. On failure `*out` is
/// left as it was. `errorText` may be null.
bool XmlParse(const QByteArray& bytes, QDomDocument* out, QString* errorText);

/// A document read section by section: the root's document, and the children of the
/// root that go to readers of their own each in a document of its own (its only child),
/// in the file's order. Each reader is handed its own section as it was read: nothing is
/// copied.
struct XmlSections {
  /// The root element with its other children.
  QDomDocument root;
  std::vector<QDomDocument> sections;
  /// The first section whose element is named `name`; a null document when there is none.
  QDomDocument Section(const QString& name) const;
  /// A whole document's children named in `apart`, each copied into a document of its
  /// own; `root` is the document itself.
  static XmlSections Of(const QDomDocument& doc, const QStringList& apart);
};

/// Reads the document of `device` as XmlParse reads bytes, refusing what it refuses with
/// the same message; the children of the root named in `apart` go to sections of their
/// own. Each path of `unread` (element names from a child of the root down: {"Gel2005",
/// "Simulation"}) names an element whose content nobody reads: it is checked as the rest
/// of the file is, but not built; the element stays, with its attributes, empty. On
/// failure `*out` is left as it was. `errorText` may be null.
bool XmlParseSections(QIODevice& device, XmlSections* out, QString* errorText, const QStringList& apart,
                      const std::vector<QStringList>& unread = {});
