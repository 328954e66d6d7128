#pragma once
// The three XML operations the project file's writers and readers use, on QtXml.

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

/// Sets attribute `name` of `node` (an element) to ValueToText(value), replacing one of
/// the same name; an empty value gives an attribute with the empty text. A new attribute
/// goes after the ones added before it when XmlSerialize writes the element (a replaced
/// one keeps its place).
void XmlAddAttribute(QDomDocument& doc, QDomNode& node, const QString& name, const QVariant& value);

/// The attributes of `attributes` set on `element` in their order, as the same calls of
/// XmlAddAttribute one after the other would set them (a name given twice keeps its first
/// place and takes its last value), with their order recorded once: for elements that
/// take dozens of attributes at a time. A value that cannot be written raises before the
/// element changes.
void XmlAddAttributes(QDomElement& element, const std::vector<std::pair<QString, QVariant>>& attributes);

/// Appends a new element `name` as the last child of `parent`; its text is
/// ValueToText(value) unless the value is empty (container elements). Returns it.
QDomElement XmlAddElement(QDomDocument& doc, QDomNode& parent, const QString& name, const QVariant& value);

/// The first node that `xpath` selects from `node`, or a null node. Understood: steps
/// separated by "/", a leading "/" (from the document) or "//" (any descendant), "." and
/// "..", "*", "@name" as a last step, and the predicates [n] (1-based position),
/// [@a] and [@a='v'] (or "v").
QDomNode XmlSelectSingleNode(const QDomNode& node, const QString& xpath);

/// With `attributeName` not empty: that attribute of the node `xpath` selects; else the
/// selected node's text. `defaultValue` when nothing is selected, the attribute is missing
/// or the path cannot be read. Never fails.
QString XmlReadValue(const QDomNode& node, const QString& xpath, const QString& attributeName,
                     const QString& defaultValue);
