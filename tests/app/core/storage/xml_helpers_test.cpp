// Writing and reading project-file values through the XML helpers.

#include "core/model/typed_values.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_ordered.h"

#include "base/error.h"

#include "text_test_support.h"

namespace {

// Each test runs once per locale given to INSTANTIATE_TEST_SUITE_P below (C and French), so a
// value whose text followed the locale would make it fail.
class XmlHelpersTest : public text_test::LocaleTest {
 protected:
  void SetUp() override {
    // The root is made through the helper on the document itself, so doc_ has "Projet" as its
    // document element before every test.
    root_ = XmlAddElement(doc_, doc_, "Projet", QVariant());
  }
  QDomDocument doc_;
  QDomElement root_;
};

TEST_P(XmlHelpersTest, WritesTypedValuesAsLocaleFreeText) {
  // The helpers take a QDomNode parent, so each element is first copied into a QDomNode; the copy
  // still refers to the same node.
  QDomNode root = root_;
  QDomElement aashto = XmlAddElement(doc_, root, "AASHTO1993", QVariant());
  QDomNode a = aashto;
  XmlAddElement(doc_, a, "FW18", QVariant::fromValue(0.5f));
  XmlAddElement(doc_, a, "Vide", QVariant());
  QDomElement couches = XmlAddElement(doc_, a, "Couches", QVariant());
  QDomNode c = couches;
  QDomElement ch1 = XmlAddElement(doc_, c, "CH1", QVariant());
  QDomNode n1 = ch1;
  XmlAddAttribute(doc_, n1, "FAS", QVariant::fromValue(1.25));
  XmlAddAttribute(doc_, n1, "Mat", QVariant());
  XmlAddAttribute(doc_, n1, "FAS", QVariant::fromValue(2.5));  // replaces the first
  XmlAddAttribute(doc_, n1, "HRO", QVariant(true));

  // The document model's own text has its attributes in hash order (and the order
  // bookkeeping): compare the attributes one by one.
  const QString text = doc_.toString(-1);
  // Elements added with a null QVariant come out as empty tags like <Vide/>, and 0.5f is written
  // "0.5" in both locales.
  EXPECT_TRUE(text.startsWith(QStringLiteral("<Projet><AASHTO1993><FW18>0.5</FW18><Vide/><Couches><CH1 "))) << text.toStdString();
  EXPECT_EQ(XmlAttributeNames(ch1), QStringList({"FAS", "Mat", "HRO"}));
  EXPECT_EQ(text.count(QStringLiteral("FAS=")), 1);
  EXPECT_EQ(ch1.attribute("FAS"), QStringLiteral("2.5"));
  EXPECT_TRUE(ch1.hasAttribute("Mat"));
  // An attribute added with a null QVariant exists with empty text, so the "absent" default is not
  // what comes back.
  EXPECT_EQ(ch1.attribute("Mat", "absent"), QString());
  // A true boolean is written as "True", with a capital T.
  EXPECT_EQ(ch1.attribute("HRO"), QStringLiteral("True"));
  // An empty attribute argument reads the element's text, and "1" would be returned only if the
  // path matched nothing; TextToValue with "SNG" must give back a value equal to the 0.5f written.
  EXPECT_EQ(TextToValue(XmlReadValue(doc_, "Projet/AASHTO1993/FW18", "", "1"), "SNG"), QVariant::fromValue(0.5f));
}

TEST_P(XmlHelpersTest, NullValueLeavesTheDocumentUnchanged) {
  QDomNode root = root_;
  // NullValue() is refused with base::Error by both helpers, and nothing is added first, so the
  // root stays an empty <Projet/>.
  EXPECT_THROW(XmlAddElement(doc_, root, "X", NullValue()), base::Error);
  EXPECT_THROW(XmlAddAttribute(doc_, root, "x", NullValue()), base::Error);
  EXPECT_EQ(doc_.toString(-1), QStringLiteral("<Projet/>"));
}

// Each instance is named after its locale through text_test::LocaleName.
INSTANTIATE_TEST_SUITE_P(Locales, XmlHelpersTest,
                         ::testing::Values(text_test::TestLocale::C, text_test::TestLocale::French),
                         text_test::LocaleName);

class XmlReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The content has two CH2 siblings, an empty Mat attribute, L elements with and without cle,
    // and prefixed rs/z elements, so the cases can tell first match, index, predicate and prefix
    // apart.
    ASSERT_TRUE(doc_.setContent(QStringLiteral(
        "<Projet version=\"2\">"
        "<AASHTO1993><FW18>0.8</FW18><Vide/>"
        "<Couches><CH1 FAS=\"1.1\"/><CH2 FAS=\"1.2\" Mat=\"\"/><CH2 FAS=\"second\"/></Couches></AASHTO1993>"
        "<Gel2005><hadmis>0.04</hadmis></Gel2005>"
        "<Lignes><L cle=\"a\">1</L><L cle=\"b\">2</L><L>3</L></Lignes>"
        "<rs:data xmlns:rs=\"urn:rs\"><z:row xmlns:z=\"#RowsetSchema\" Cle=\"7\"/></rs:data>"
        "</Projet>")));
    // The paths in ReadsElementsAndAttributes are resolved from this "Projet" element, not from
    // the document node.
    project_ = doc_.documentElement();
  }
  QDomDocument doc_;
  QDomElement project_;
};

TEST_F(XmlReadTest, ReadsElementsAndAttributes) {
  struct Case {
    const char* path;
    const char* attribute;
    const char* expected;
  };
  // Each case reads the path, then the named attribute or, when that is empty, the element's text;
  // "default" comes back when nothing matches or the path cannot be read.
  const Case cases[] = {
      {"AASHTO1993/FW18", "", "0.8"},
      {"AASHTO1993/Couches/CH1", "FAS", "1.1"},
      {"AASHTO1993/Couches/CH2", "FAS", "1.2"},  // the first match
      {"AASHTO1993/Couches/CH2[2]", "FAS", "second"},
      {"AASHTO1993/Couches/CH2", "Mat", ""},  // present and empty: not the default
      {"AASHTO1993/Vide", "", ""},
      {"AASHTO1993/Couches/CH3", "FAS", "default"},  // no such child
      {"AASHTO1993/Couches/CH1", "Mat", "default"},  // no such attribute
      {"AASHTO1993/Missing", "", "default"},
      {"Lignes/L[@cle='b']", "", "2"},
      {"Lignes/L[3]", "", "3"},
      {"Lignes/L[4]", "", "default"},
      {"//hadmis", "", "0.04"},
      {"/Projet/Gel2005/hadmis", "", "0.04"},
      {"./AASHTO1993/../Gel2005/hadmis", "", "0.04"},
      {"*/FW18", "", "0.8"},
      {".", "version", "2"},
      {"@version", "", "2"},
      {"rs:data/z:row", "Cle", "7"},
      {"AASHTO1993/[", "", "default"},  // a path that cannot be read
      {"", "", "default"},
  };
  // The path is printed on failure so the failing case can be told apart.
  for (const Case& c : cases)
    EXPECT_EQ(XmlReadValue(project_, c.path, c.attribute, "default"), QString::fromUtf8(c.expected)) << c.path;
  // A null context node gives the default instead of throwing.
  EXPECT_EQ(XmlReadValue(QDomNode(), "a", "", "d"), QStringLiteral("d"));
}

TEST_F(XmlReadTest, SelectSingleNodeFromTheDocument) {
  const QDomNode gel = XmlSelectSingleNode(doc_, "Projet/Gel2005");
  ASSERT_TRUE(gel.isElement());
  EXPECT_EQ(gel.nodeName(), QStringLiteral("Gel2005"));
  // From the document node the first step must name the root element, so "Gel2005" alone matches
  // nothing.
  EXPECT_TRUE(XmlSelectSingleNode(doc_, "Gel2005").isNull());
}

}  // namespace
