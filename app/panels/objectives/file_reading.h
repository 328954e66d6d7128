#pragma once
// Reading the objectives' section of a project file: the values of one element's
// children and attributes, each checked against the limits of the box that shows it. A
// value that cannot be read, a required value that is missing or empty or a value outside
// its limits ends the reading with a French message naming the element by its path.

#include <QDomElement>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

#include "core/storage/xml_section.h"

namespace objectives {

/// The empty QVariant for an empty optional, else the value.
template <class T>
QVariant ToVariant(const std::optional<T>& value) {
  return value ? QVariant::fromValue(*value) : QVariant();
}

/// The reading of a section failed; Text() is the French message for the user.
using FileReadError = XmlSectionError;

/// The children and attributes of `element`, whose path in the file is `path` (for the
/// messages).
class SectionReader {
 public:
  SectionReader(QDomElement element, QString path);

  const QString& Path() const { return path_; }
  bool Has(const QString& name) const { return reader_.Has(name); }

  /// The text of the child `name` as it stands; "" when there is no such child.
  QString Text(const QString& name) const;
  /// The child's text converted with the type tag `tag` (TextToValue): empty text gives
  /// Empty. With `required`, a missing child fails; else a missing child is Empty.
  QVariant Value(const QString& name, const char* tag, bool required = false) const;
  /// The number of the child, within `low` to `high`; a missing or empty child fails.
  double Number(const QString& name, const char* tag, double low, double high) const;
  /// The number of the child or Empty; a number must lie within `low` to `high`.
  std::optional<double> Optional(const QString& name, const char* tag, double low, double high,
                                 bool required = false) const;
  /// A required yes/no child: "True" or "False" (any case) or a number (0 is no).
  bool Boolean(const QString& name) const;
  /// The attribute `name` of `element` converted with `tag`, within `low` to `high`; a
  /// missing or empty attribute fails.
  double AttributeNumber(const QDomElement& element, const QString& name, const char* tag, double low,
                         double high) const;

 private:
  double Check(double value, double low, double high, const QString& where) const;

  QString path_;
  XmlSectionReader reader_;
};

}  // namespace objectives
