// Project-file bytes: attribute order, exact text, the declaration, and what the reader
// refuses.

#include "core/model/typed_values.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_ordered.h"

#include "base/error.h"

#include <QBuffer>
#include <QDomComment>
#include <QHashSeed>
#include <QXmlStreamReader>

#include <string_view>
#include <utility>
#include <vector>

#include "support/raised.h"
#include "text_test_support.h"

namespace {

// The twelve attributes of a layer, in the order of the file's layout.
const QStringList kLayerAttributes = {"Key",   "Materiau", "H",           "HMin",      "HMax",       "MVsec",
                                      "FrEau", "Poisson",  "CostPerUnit", "CostUnits", "CostFactor", "LayerCost"};
const QStringList kRootAttributes = {"Application", "Version", "Site", "FichierVersion", "AccesBD", "DateCreation"};

// A container element. The parent is taken by reference: a new document has no node
// behind it until its first element is made, so a copy of it would stay empty.
QDomElement AddElement(QDomDocument& doc, QDomNode& parent, const QString& name) {
  return XmlAddElement(doc, parent, name, QVariant());
}
QDomElement AddElement(QDomDocument& doc, QDomElement parent, const QString& name) {
  QDomNode p = parent;
  return XmlAddElement(doc, p, name, QVariant());
}

// A project-like document built the way the section writers build theirs.
QDomDocument BuildProject() {
  QDomDocument doc;
  QDomElement root = AddElement(doc, doc, "Document");
  QDomElement couches = AddElement(doc, AddElement(doc, root, "Projet"), "Couches");
  for (int i = 1; i <= 3; ++i) {
    QDomNode layer = AddElement(doc, couches, QStringLiteral("CH%1").arg(i));
    for (const QString& a : kLayerAttributes) XmlAddAttribute(doc, layer, a, QStringLiteral("%1%2").arg(a).arg(i));
  }
  QDomNode rootNode = root;
  for (const QString& a : kRootAttributes) XmlAddAttribute(doc, rootNode, a, a.toLower());
  return doc;
}

// The attribute names of every start tag named `tag`, in the order of the bytes.
QList<QStringList> AttributeOrders(const QByteArray& bytes, const QString& tag) {
  QList<QStringList> result;
  QXmlStreamReader r(bytes);
  while (!r.atEnd()) {
    if (r.readNext() == QXmlStreamReader::StartElement && r.qualifiedName() == tag) {
      QStringList names;
      for (const QXmlStreamAttribute& a : r.attributes()) names << a.qualifiedName().toString();
      result << names;
    }
  }
  return result;
}

class HashSeedScope {
 public:
  explicit HashSeedScope(bool deterministic) {
    if (deterministic) QHashSeed::setDeterministicGlobalSeed();
    else QHashSeed::resetRandomGlobalSeed();
  }
  ~HashSeedScope() { QHashSeed::resetRandomGlobalSeed(); }
};

TEST(XmlOrder, AttributesComeOutInTheOrderTheyWereAddedWhateverTheHashSeed) {
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(run);
    HashSeedScope seed(run == 0);
    const QByteArray bytes = XmlSerialize(BuildProject());
    EXPECT_EQ(AttributeOrders(bytes, "Document"), QList<QStringList>({kRootAttributes}));
    EXPECT_EQ(AttributeOrders(bytes, "CH2"), QList<QStringList>({kLayerAttributes}));
    EXPECT_FALSE(bytes.contains(kXmlAttributeOrder));
  }
}

TEST(XmlOrder, ImportedAndCopiedSectionsKeepTheirOrder) {
  // The project editor assembles the file from section documents by importing them.
  const QDomDocument section = BuildProject();
  QDomDocument file;
  QDomElement root = AddElement(file, file, "Document");
  root.appendChild(file.importNode(section.documentElement().firstChildElement("Projet"), true));
  root.appendChild(file.importNode(section.documentElement(), false).toElement());
  root.appendChild(section.documentElement().cloneNode(true));  // adopted on append
  const QByteArray bytes = XmlSerialize(file);
  EXPECT_EQ(AttributeOrders(bytes, "CH3"), QList<QStringList>({kLayerAttributes, kLayerAttributes}));
  EXPECT_EQ(AttributeOrders(bytes, "Document").mid(1), QList<QStringList>({kRootAttributes, kRootAttributes}));
}

TEST(XmlOrder, OtherAttributesFollowByNameAndAReplacedOneKeepsItsPlace) {
  QDomDocument doc;
  QDomElement e = AddElement(doc, doc, "e");
  QDomNode n = e;
  XmlAddAttribute(doc, n, "z", 1);
  e.setAttribute("b", "set directly");
  e.setAttribute("a", "set directly");
  XmlAddAttribute(doc, n, "m", 2);
  XmlAddAttribute(doc, n, "z", 3);  // replaced: stays first
  XmlAddAttribute(doc, n, "b", 4);  // set directly before, recorded now
  EXPECT_EQ(XmlAttributeNames(e), QStringList({"z", "m", "b", "a"}));
  EXPECT_EQ(XmlSerialize(doc), QByteArray("<?xml version=\"1.0\"?>\n<e z=\"3\" m=\"2\" b=\"4\" a=\"set directly\"/>\n"));
  // The bookkeeping name is not a name anyone may add, read or select.
  EXPECT_EQ(testsupport::RaisedNumber([&] { XmlAddAttribute(doc, n, kXmlAttributeOrder, 1); }), 5);
  EXPECT_EQ(XmlReadValue(doc, QStringLiteral("e/@") + kXmlAttributeOrder, "", "absent"), QStringLiteral("absent"));
  EXPECT_EQ(XmlReadValue(doc, "e/@*", "", "absent"), QStringLiteral("3"));
}

TEST(XmlOrder, ElementsFilledInTurnEachKeepTheirOwnOrder) {
  // Writers fill several elements at once (a row and its parent, two rows in turn), and
  // two elements may have recorded the very same names: each keeps its own order.
  QDomDocument doc;
  QDomElement root = AddElement(doc, doc, "r");
  QDomNode a = AddElement(doc, root, "a");
  QDomNode b = AddElement(doc, root, "b");
  QDomNode c = AddElement(doc, root, "c");
  for (const char* name : {"k", "H", "h", "H_1"}) {
    XmlAddAttribute(doc, a, name, 1);
    XmlAddAttribute(doc, b, name, 2);
  }
  XmlAddAttribute(doc, a, "x", 1);
  XmlAddAttribute(doc, a, "H", 3);  // already recorded: stays second
  XmlAddAttribute(doc, b, "y", 2);
  XmlAddAttribute(doc, c, "h", 3);  // a name that is part of others
  XmlAddAttribute(doc, c, "H_", 3);
  EXPECT_EQ(XmlAttributeNames(a.toElement()), QStringList({"k", "H", "h", "H_1", "x"}));
  EXPECT_EQ(XmlAttributeNames(b.toElement()), QStringList({"k", "H", "h", "H_1", "y"}));
  EXPECT_EQ(XmlAttributeNames(c.toElement()), QStringList({"h", "H_"}));

  // A removed attribute added again takes its former place.
  a.toElement().removeAttribute("h");
  EXPECT_EQ(XmlAttributeNames(a.toElement()), QStringList({"k", "H", "H_1", "x"}));
  XmlAddAttribute(doc, b, "z", 2);
  XmlAddAttribute(doc, a, "h", 4);
  EXPECT_EQ(XmlAttributeNames(a.toElement()), QStringList({"k", "H", "h", "H_1", "x"}));
  EXPECT_EQ(XmlSerialize(doc), QByteArray("<?xml version=\"1.0\"?>\n<r>\n"
                                          "  <a k=\"1\" H=\"3\" h=\"4\" H_1=\"1\" x=\"1\"/>\n"
                                          "  <b k=\"2\" H=\"2\" h=\"2\" H_1=\"2\" y=\"2\" z=\"2\"/>\n"
                                          "  <c h=\"3\" H_=\"3\"/>\n</r>\n"));
}

TEST(XmlBytes, LayoutDeclarationAndEncoding) {
  QDomDocument doc;
  doc.appendChild(doc.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"ISO-8859-1\""));
  QDomElement root = AddElement(doc, doc, "Document");
  QDomNode rootNode = root;
  XmlAddAttribute(doc, rootNode, "Application", "ROULIERE");
  QDomElement projet = AddElement(doc, root, "Projet");
  QDomElement id = AddElement(doc, projet, "Identification");
  XmlAddElement(doc, id, "Segment", QStringLiteral("Route 175 — été"));
  XmlAddElement(doc, id, "Localisation", QString());  // empty text
  XmlAddElement(doc, id, "AutreInfo", QStringLiteral("ligne 1\r\nligne 2\tfin"));
  AddElement(doc, projet, "Couches");
  const QByteArray expected =
      "<?xml version=\"1.0\"?>\n"
      "<Document Application=\"ROULIERE\">\n"
      "  <Projet>\n"
      "    <Identification>\n"
      "      <Segment>Route 175 \xE2\x80\x94 \xC3\xA9t\xC3\xA9</Segment>\n"
      "      <Localisation/>\n"
      "      <AutreInfo>ligne 1&#xD;\nligne 2\tfin</AutreInfo>\n"
      "    </Identification>\n"
      "    <Couches/>\n"
      "  </Projet>\n"
      "</Document>\n";
  EXPECT_EQ(XmlSerialize(doc), expected);
}

TEST(XmlBytes, TextsAndAttributeValuesComeBackExactly) {
  const QString texts[] = {
      QString(),
      QStringLiteral("   "),
      QStringLiteral("\r\n"),
      QStringLiteral("  blancs autour  "),
      QStringLiteral("ligne 1\r\nligne 2\nligne 3\rfin"),
      QStringLiteral("\ttabulé\t"),
      QStringLiteral("<&>\"' ]]> &amp;"),
      QStringLiteral("Épaisseur : 150 mm, béton à 0,35 €"),
      QString::fromUtf8("\xF0\x9F\x9A\xA7 chantier"),  // outside the 16-bit range
  };
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    QDomDocument doc;
    QDomElement root = AddElement(doc, doc, "Document");
    QDomNode rootNode = root;
    XmlAddAttribute(doc, rootNode, "Valeur", text);
    XmlAddElement(doc, root, "Texte", text);
    const QByteArray bytes = XmlSerialize(doc);
    QDomDocument read;
    QString error;
    ASSERT_TRUE(XmlParse(bytes, &read, &error)) << error.toStdString();
    EXPECT_EQ(read.documentElement().attribute("Valeur"), text);
    EXPECT_EQ(read.documentElement().firstChildElement("Texte").text(), text);
    EXPECT_EQ(XmlSerialize(read), bytes);
  }
  // Line ends and tabs of attribute values are character references.
  QDomDocument doc;
  QDomNode root = AddElement(doc, doc, "e");
  XmlAddAttribute(doc, root, "v", QStringLiteral("a\r\nb\tc"));
  EXPECT_TRUE(XmlSerialize(doc).contains("v=\"a&#13;&#10;b&#9;c\""));
}

TEST(XmlBytes, CharactersXmlCannotCarryAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    QString element;
    QString attribute;
    QString value;
    bool inText;
    const char* named;  // in the description
  };
  const Case cases[] = {
      {"form feed in text", "AutreInfo", "", QStringLiteral("a\x0C" "b"), true, "AutreInfo"},
      {"NUL in an attribute", "CH1", "Materiau", QString(QChar(0)), false, "Materiau"},
      {"unpaired surrogate", "Segment", "", QString(QChar(0xD800)), true, "Segment"},
      {"U+FFFE", "Segment", "", QString(QChar(0xFFFE)), true, "Segment"},
      {"blank in an element name", "CH 1", "", QStringLiteral("x"), true, "CH 1"},
      {"attribute name with a digit first", "CH1", "1H", QStringLiteral("x"), false, "1H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDomDocument doc;
    QDomElement root = AddElement(doc, doc, "Document");
    if (c.inText) {
      XmlAddElement(doc, root, c.element, c.value);
    } else {
      QDomNode e = AddElement(doc, root, c.element);
      XmlAddAttribute(doc, e, c.attribute, c.value);
    }
    const auto raised = testsupport::Catch([&] { XmlSerialize(doc); });
    EXPECT_EQ(raised.number, 5);
    EXPECT_NE(raised.description.find(c.named), std::string::npos) << raised.description;
  }
}

TEST(XmlRead, KeepsTheFileOrderAndDropsLayout) {
  const QByteArray file =
      "<?xml version=\"1.0\"?>\r\n"
      "<Document z=\"1\" a=\"2\" m=\"3\" xml-attribute-order=\"a m z\">\r\n"
      "\t<!-- note -->\r\n"
      "\t<Segment>  </Segment>\r\n"
      "\t<Info>a<b/>c</Info>\r\n"
      "\t<?marque donnees?>\r\n"
      "</Document>\r\n";
  QDomDocument doc;
  QString error;
  ASSERT_TRUE(XmlParse(file, &doc, &error)) << error.toStdString();
  QDomElement root = doc.documentElement();
  EXPECT_EQ(XmlAttributeNames(root), QStringList({"z", "a", "m"}));
  EXPECT_EQ(root.firstChildElement("Segment").text(), QStringLiteral("  "));
  EXPECT_EQ(root.firstChild().toComment().data(), QStringLiteral(" note "));
  // A section read and extended keeps the file's order, the new attribute last.
  QDomNode rootNode = root;
  XmlAddAttribute(doc, rootNode, "b", 4);
  EXPECT_EQ(XmlSerialize(doc),
            QByteArray("<?xml version=\"1.0\"?>\n"
                       "<Document z=\"1\" a=\"2\" m=\"3\" b=\"4\">\n"
                       "  <!-- note -->\n"
                       "  <Segment>  </Segment>\n"
                       "  <Info>a<b/>c</Info>\n"
                       "  <?marque donnees?>\n"
                       "</Document>\n"));
}

TEST(XmlRead, CommentsAndInstructionsBeforeTheRootAreKept) {
  QDomDocument doc;
  ASSERT_TRUE(XmlParse("<?xml version=\"1.0\"?>\n<!-- projet -->\n<?marque a?>\n<d/>\n<!-- fin -->\n", &doc, nullptr));
  EXPECT_EQ(XmlSerialize(doc), QByteArray("<?xml version=\"1.0\"?>\n<!-- projet -->\n<?marque a?>\n<d/>\n<!-- fin -->\n"));
}

TEST(XmlRead, RefusesWithAFrenchMessageAndLeavesTheDocumentAlone) {
  const QByteArray deep = QByteArray("<a>").repeated(kXmlMaxDepth + 1) + QByteArray("</a>").repeated(kXmlMaxDepth + 1);
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* says;  // a piece of the message
    int line;
  };
  const Case cases[] = {
      {"doctype with an entity", "<?xml version=\"1.0\"?>\n<!DOCTYPE d [<!ENTITY e \"x\">]>\n<d>&e;</d>", "DOCTYPE", 2},
      {"unknown entity", "<d>\n&e;</d>", "e", 2},
      {"tags that do not match", "<d>\n<a>\n</d>", "ligne", 3},
      {"nothing", "", "ligne", 1},
      {"text alone", "juste du texte", "ligne", 1},
      {"too deep", deep, "256", 1},
      {"attribute name XML does not allow", "<d\n \xC2\xBF" "a=\"1\"/>", "nom d'attribut", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDomDocument doc;
    doc.appendChild(doc.createElement("Avant"));
    QString error;
    EXPECT_FALSE(XmlParse(c.bytes, &doc, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Le fichier n'est pas un document XML valide (ligne %1,").arg(c.line)))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
    EXPECT_EQ(doc.documentElement().tagName(), QStringLiteral("Avant"));
  }
  // The deepest nesting allowed is read.
  const QByteArray deepest = QByteArray("<a>").repeated(kXmlMaxDepth) + QByteArray("</a>").repeated(kXmlMaxDepth);
  QDomDocument doc;
  EXPECT_TRUE(XmlParse(deepest, &doc, nullptr));
}

}  // namespace

// Attributes set together are the same, in the same order, as set one by one: a name given
// twice keeps its first place and its last value, one set directly before is recorded in
// its turn. A value that cannot be written leaves the element as it was.
TEST(XmlOrder, AttributesSetTogetherAreWrittenAsSetOneByOne) {
  const std::vector<std::pair<QString, QVariant>> attributes = {
      {"z", 1}, {"m", QVariant::fromValue(0.1f)}, {"b", 2.5}, {"z", 3}, {"H_1", QVariant()}, {"Parcours", "A B"}};
  const auto prepared = [](QDomDocument& doc) {
    QDomElement e = AddElement(doc, doc, "e");
    e.setAttribute("b", "set directly");
    e.setAttribute("a", "set directly");
    QDomNode n = e;
    XmlAddAttribute(doc, n, "q", 0);
    return e;
  };
  QDomDocument oneByOne;
  QDomElement e1 = prepared(oneByOne);
  QDomNode n1 = e1;
  for (const auto& [name, value] : attributes) XmlAddAttribute(oneByOne, n1, name, value);
  QDomDocument together;
  QDomElement e2 = prepared(together);
  XmlAddAttributes(e2, attributes);
  EXPECT_EQ(XmlAttributeNames(e2), QStringList({"q", "z", "m", "b", "H_1", "Parcours", "a"}));
  EXPECT_EQ(XmlSerialize(together), XmlSerialize(oneByOne));

  const QByteArray before = XmlSerialize(together);
  EXPECT_THROW(XmlAddAttributes(e2, {{"y", 1}, {"x", NullValue()}}), base::Error);
  EXPECT_EQ(testsupport::RaisedNumber([&] { XmlAddAttributes(e2, {{"y", 1}, {kXmlAttributeOrder, 1}}); }), 5);
  EXPECT_EQ(XmlSerialize(together), before);
}

namespace {

// A results section as the frost simulation writes it: an element whose children are
// written as the file is, between children of the document model.
XmlStreamedDocument StreamedSection(const std::vector<std::vector<std::pair<QByteArray, QString>>>& rows) {
  XmlStreamedDocument file;
  QDomElement root = AddElement(file.doc, file.doc, "Gel2005");
  XmlAddElement(file.doc, root, "FrostHeave", 0.05);
  const QDomElement simulation = AddElement(file.doc, root, "Simulation");
  QDomNode mesures = AddElement(file.doc, root, "Mesures");
  XmlAddAttribute(file.doc, mesures, "n", 0);
  file.streamed.push_back({simulation, [rows](XmlChildWriter& w) {
                             for (const auto& row : rows) {
                               w.Element("Resultat");
                               for (const auto& [name, text] : row) w.Attribute(name, text);
                             }
                           }});
  return file;
}

QByteArray Written(const XmlStreamedDocument& file) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  XmlWrite(file, buffer);
  return bytes;
}

}  // namespace

// Children written as the file is come out as the same children built in the document
// would: same layout, same escapes, same order; none at all leaves the element empty.
TEST(XmlStreamed, ChildrenWrittenAsTheFileIsAreTheBytesOfTheBuiltDocument) {
  const std::vector<std::vector<std::vector<std::pair<QByteArray, QString>>>> cases = {
      {},
      {{{"noOut", "1"}, {"Z", "0.25"}, {"Parcours", "SameLayer "}}},
      {{{"a", "<b>&\"'"}, {"b", "a\r\nb\tc"}, {"c", QStringLiteral("é 𝄞")}, {"d", ""}}, {{"a", "2"}}, {}},
  };
  for (const auto& rows : cases) {
    SCOPED_TRACE(rows.size());
    const XmlStreamedDocument streamed = StreamedSection(rows);
    const QByteArray written = Written(streamed);
    const XmlStreamedDocument built = StreamedSection(rows);
    for (const XmlStreamedElement& part : built.streamed) XmlBuildChildren(part);
    EXPECT_EQ(written.toStdString(), XmlSerialize(built.doc).toStdString());
    // Built, the children are what a reader of the file finds.
    QDomDocument read;
    ASSERT_TRUE(XmlParse(written, &read, nullptr));
    EXPECT_EQ(XmlSerialize(read), written);
  }
  EXPECT_TRUE(Written(StreamedSection({})).contains("\n  <Simulation/>\n"));
}

// Typed values are written as ValueToText writes them.
TEST(XmlStreamed, NumbersAndBooleansAreTheTextsOfTheDocumentModel) {
  XmlStreamedDocument file;
  const QDomElement root = AddElement(file.doc, file.doc, "r");
  file.streamed.push_back({root, [](XmlChildWriter& w) {
                             w.Element("e");
                             w.Attribute("d", 0.1 + 0.2);
                             w.Attribute("f", 3.4028235e38f);
                             w.Attribute("s", 1.5e-7f);
                             w.Attribute("i", static_cast<std::int32_t>(-32768));
                             w.Attribute("b", true);
                             w.Attribute("z", -0.0);
                           }});
  const QByteArray expected = "<e d=\"" + ValueToText(0.1 + 0.2).toUtf8() + "\" f=\"" +
                              ValueToText(QVariant(3.4028235e38f)).toUtf8() + "\" s=\"" +
                              ValueToText(QVariant(1.5e-7f)).toUtf8() + "\" i=\"-32768\" b=\"True\" z=\"0\"/>";
  EXPECT_TRUE(Written(file).contains(expected)) << Written(file).toStdString();
}

TEST(XmlStreamed, AValueOrANameXmlCannotCarryIsRefused) {
  const struct {
    const char* what;
    QByteArray name;
    QString value;
    const char* named;
  } cases[] = {
      {"NUL in a value", "Parcours", QString(QChar(0)), "Parcours"},
      {"U+FFFE in a value", "Parcours", QString(QChar(0xFFFE)), "Parcours"},
      {"a name with a blank", "H 1", "1", "H 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto raised = testsupport::Catch([&] { Written(StreamedSection({{{c.name, c.value}}})); });
    EXPECT_EQ(raised.number, 5);
    EXPECT_NE(raised.description.find(c.named), std::string::npos) << raised.description;
  }
}

namespace {

const QStringList kApart = {"Climat", "Gel2005"};
const std::vector<QStringList> kUnread = {{"Gel2005", "Simulation"}};

// A project file whose results hold `results` (the content of "Simulation").
QByteArray ProjectWithResults(const QByteArray& results, const QByteArray& lineEnd = "\n") {
  QByteArray file = "<?xml version=\"1.0\"?>\n<Document a=\"1\">\n  <Projet><Segment>S</Segment></Projet>\n"
                    "  <Climat><IGN>1000</IGN></Climat>\n  <Gel2005>\n    <Tma>4</Tma>\n"
                    "    <Simulation n=\"2\">" +
                    results + "</Simulation>\n    <Mesures><Donnee Gel=\"0.8\"/></Mesures>\n  </Gel2005>\n</Document>\n";
  return file.replace("\n", lineEnd);
}

bool ReadSections(const QByteArray& bytes, XmlSections* out, QString* error) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return XmlParseSections(buffer, out, error, kApart, kUnread);
}

}  // namespace

// Each section read apart in a document of its own, the others under the root; the
// results are not built, their element kept with its attributes, and what follows them is
// read. Whatever form the results take (the writer's, or any other a file may hold), the
// sections are the same.
TEST(XmlSections, PanelSectionsApartAndTheResultsNotBuilt) {
  const QByteArray row = "\n      <Resultat noIn=\"1\" Z=\"0.5\" Parcours=\"Next layer \"/>";
  const struct {
    const char* what;
    QByteArray results;
    QByteArray lineEnd = "\n";
  } cases[] = {
      {"as written", row + row + "\n    "},
      {"empty", ""},
      {"line ends CR LF", row + row + "\n    ", "\r\n"},
      {"a comment, text and nested elements", "<!-- x --> texte <R><S a='1'/></R>"},
      {"references and characters beyond ASCII", "<R a=\"&lt;é&#233;\" b='\"'/>"},
      {"a byte-order mark before the file", row},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray bytes = ProjectWithResults(c.results, c.lineEnd);
    if (std::string_view(c.what).find("byte-order") != std::string_view::npos) bytes.prepend("\xEF\xBB\xBF");
    XmlSections file;
    QString error;
    ASSERT_TRUE(ReadSections(bytes, &file, &error)) << error.toStdString();
    const QDomElement root = file.root.documentElement();
    EXPECT_EQ(root.attribute("a"), "1");
    EXPECT_EQ(XmlReadValue(root, "Projet/Segment", "", ""), "S");
    EXPECT_TRUE(root.firstChildElement("Gel2005").isNull()) << "read apart";
    ASSERT_EQ(file.sections.size(), 2u);
    EXPECT_EQ(file.sections[0].documentElement().tagName(), "Climat");
    EXPECT_EQ(XmlSerialize(file.Section("Gel2005")),
              QByteArray("<?xml version=\"1.0\"?>\n<Gel2005>\n  <Tma>4</Tma>\n  <Simulation n=\"2\"/>\n"
                         "  <Mesures>\n    <Donnee Gel=\"0.8\"/>\n  </Mesures>\n</Gel2005>\n"));
    EXPECT_TRUE(file.Section("Objectifs").isNull());
  }
  // Without parts left unread the results are read like the rest.
  QBuffer buffer;
  buffer.setData(ProjectWithResults(row));
  buffer.open(QIODevice::ReadOnly);
  XmlSections file;
  ASSERT_TRUE(XmlParseSections(buffer, &file, nullptr, kApart));
  EXPECT_EQ(file.Section("Gel2005").documentElement().firstChildElement("Simulation").firstChildElement().attribute("Z"),
            "0.5");
}

// A file whose results are damaged is refused as the whole reading refuses it: the same
// message, line and column; one that holds the results' name elsewhere (in a comment) is
// read as it is.
TEST(XmlSections, DamagedResultsAreRefusedWithTheMessageOfTheWholeReading) {
  const struct {
    const char* what;
    QByteArray results;
  } cases[] = {
      {"an element not closed", "\n<Resultat a=\"1\">\n"},
      {"an attribute given twice", "\n<Resultat a=\"1\" b=\"2\" a=\"3\"/>"},
      {"a value without quotes", "\n<Resultat a=1/>"},
      {"a \"<\" in a value", "\n<Resultat a=\"<\"/>"},
      {"an entity nobody defined", "\n<Resultat a=\"&e;\"/>"},
      {"attributes not parted", "\n<Resultat a=\"1\"b=\"2\"/>"},
      {"a name XML does not allow", "\n<Resultat \xC2\xBF" "a=\"1\"/>"},
      {"the end tag of another element", "\n<Resultat a=\"1\"/></Simulatio>"},
      {"a control character", "\n<Resultat a=\"\x01\"/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray bytes = ProjectWithResults("\n      <Resultat a=\"0\"/>" + c.results + "\n    ");
    QString whole;
    ASSERT_FALSE(XmlParse(bytes, nullptr, &whole));
    XmlSections file;
    file.root.appendChild(file.root.createElement("Avant"));
    QString error;
    EXPECT_FALSE(ReadSections(bytes, &file, &error));
    EXPECT_EQ(error.toStdString(), whole.toStdString());
    EXPECT_EQ(file.root.documentElement().tagName(), "Avant") << "left as it was";
  }
  // The file cut short inside the results.
  const QByteArray cut = ProjectWithResults("\n      <Resultat a=\"0\"/>\n      <Resultat a=\"1\"/>").left(200);
  QString whole, error;
  ASSERT_FALSE(XmlParse(cut, nullptr, &whole));
  EXPECT_FALSE(ReadSections(cut, nullptr, &error));
  EXPECT_EQ(error.toStdString(), whole.toStdString());

  // The results' name in a comment before them changes nothing.
  XmlSections file;
  ASSERT_TRUE(ReadSections("<?xml version=\"1.0\"?>\n<!-- <Simulation> <R/> </Simulation> -->\n" +
                               ProjectWithResults("\n<R a=\"1\"/>\n").mid(22),
                           &file, nullptr));
  EXPECT_EQ(file.root.firstChild().toComment().data(), QStringLiteral(" <Simulation> <R/> </Simulation> "));
}
