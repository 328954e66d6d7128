// The XML helpers on any document and any path, as the project file's readers use them,
// and a value written by the writers' helpers that must read back from the written text.

#include <QDomDocument>
#include <QString>
#include <QVariant>

#include <cmath>
#include <cstdint>

#include "base/error.h"
#include "core/model/typed_values.h"
#include "core/storage/xml_helpers.h"
#include "fuzz_input.h"
#include "qt_fuzz_support.h"

namespace {

// A text a user may type: the characters XML can carry, a carriage return aside (XML
// reads it as a line feed).
QString UserText(fuzz::Input& in, std::size_t maxLength) {
  QString out;
  for (const QChar c : QString::fromUtf8(in.Text(maxLength))) {
    const char16_t u = c.unicode();
    if ((u >= 0x20 && u != 0xFFFE && u != 0xFFFF && !c.isSurrogate()) || u == u'\t' || u == u'\n') out += c;
  }
  return out;
}

QVariant AnyValue(fuzz::Input& in) {
  switch (in.Int(0, 5)) {
    case 0: return QVariant::fromValue(in.Number());
    case 1: return QVariant::fromValue(in.Single());
    case 2: return QVariant::fromValue(static_cast<int>(in.Int(INT32_MIN, INT32_MAX)));
    case 3: return QVariant::fromValue(in.Bool());
    default: return QVariant::fromValue(UserText(in, 40));
  }
}

void WriteAndReadBack(fuzz::Input& in) {
  const QVariant text = AnyValue(in);
  const QVariant attribute = AnyValue(in);
  QString expectedText;
  QString expectedAttribute;
  QDomDocument doc;
  try {
    expectedText = ValueToText(text);
    expectedAttribute = ValueToText(attribute);
    QDomElement root = XmlAddElement(doc, doc, QStringLiteral("Document"), QVariant());
    QDomElement value = XmlAddElement(doc, root, QStringLiteral("Valeur"), text);
    XmlAddAttribute(doc, value, QStringLiteral("Attribut"), attribute);
  } catch (const base::Error&) {
    return;  // an infinite or undefined number is never written
  }
  QDomDocument read;
  if (!read.setContent(doc.toString())) fuzz::Fail("a written document cannot be read");
  const QString gotText = XmlReadValue(read, QStringLiteral("/Document/Valeur"), QString(), QStringLiteral("?"));
  const QString gotAttribute =
      XmlReadValue(read, QStringLiteral("/Document/Valeur"), QStringLiteral("Attribut"), QStringLiteral("?"));
  // A text of blanks only is no text to the reader.
  if (gotText != expectedText && !expectedText.trimmed().isEmpty()) fuzz::Fail("an element's text does not read back");
  if (gotAttribute != expectedAttribute) fuzz::Fail("an attribute does not read back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::AnswerMessagesSilently();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  WriteAndReadBack(in);
  const QString path = QString::fromUtf8(in.Text(48));
  const QString attribute = QString::fromUtf8(in.Text(12));
  QDomDocument doc;
  if (!doc.setContent(QByteArray::fromStdString(in.Rest()))) return 0;
  XmlSelectSingleNode(doc, path);
  XmlReadValue(doc, path, attribute, QStringLiteral("défaut"));
  const QDomElement root = doc.documentElement();
  XmlSelectSingleNode(root, path);
  XmlReadValue(root, path, QString(), QString());
  return 0;
}
