// Reading a section's values: types, empty texts, missing values and the French message
// that names what could not be read.

#include "core/storage/xml_section.h"

#include <QDomDocument>

#include <functional>
#include <optional>
#include <string>

#include "base/error.h"
#include "text_test_support.h"

namespace {

using text_test::TestLocale;

// <S><F>2.5</F><Vide/><Mot>abc</Mot><Oui>TRUE</Oui><Non>false</Non><Un>1</Un><Zero>0</Zero>
//    <N>-12</N><Grand>70000</Grand><Demi>0.5</Demi><Couche a="3.25" b="" c="x"/></S>
QDomDocument Sample() {
  QDomDocument doc;
  const bool ok = doc.setContent(QByteArrayLiteral(
      "<S><F>2.5</F><Vide/><Blanc>  </Blanc><Mot>abc</Mot><Oui>TRUE</Oui><Non>false</Non><Un>1</Un><Zero>0</Zero>"
      "<N>-12</N><Grand>70000</Grand><Petit>1e40</Petit><Couche a=\"3.25\" b=\"\" c=\"x\"/></S>"));
  EXPECT_TRUE(ok);
  return doc;
}

// One read: what it gives back as text, or the message it raises.
struct ReadCase {
  const char* name;
  std::function<std::string(const XmlSectionReader&)> read;
  const char* value;    ///< the value read, as text; null when it is refused
  const char* message;  ///< the refusal's message
};

std::string Str(const QString& s) { return s.toStdString(); }
template <class T>
std::string Opt(const std::optional<T>& v) {
  return v ? Str(QString::number(static_cast<double>(*v))) : std::string("none");
}
std::string Bool(bool b) { return b ? "true" : "false"; }

class ReadTest : public ::testing::TestWithParam<std::tuple<ReadCase, TestLocale>> {};

TEST_P(ReadTest, GivesTheValueOrNamesWhatIsWrong) {
  const auto& [c, locale] = GetParam();
  text_test::LocaleScope scope(locale);
  const QDomDocument doc = Sample();
  const XmlSectionReader reader(doc.documentElement());
  if (c.value) {
    EXPECT_EQ(c.read(reader), c.value);
    return;
  }
  try {
    const std::string got = c.read(reader);
    ADD_FAILURE() << "read " << got << " instead of refusing";
  } catch (const XmlSectionError& e) {
    EXPECT_EQ(Str(e.Text()), c.message);
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

const XmlSectionReader Layer(const XmlSectionReader& r) {
  return r.Attributes(r.Child("Couche"), QStringLiteral("la couche 1"));
}

const ReadCase kReads[] = {
    // Numbers, set or not.
    {"Single", [](auto& r) { return Opt(std::optional<float>(r.Single("F"))); }, "2.5", nullptr},
    {"OptionalSingle", [](auto& r) { return Opt(r.OptionalSingle("F")); }, "2.5", nullptr},
    {"OptionalSingleEmpty", [](auto& r) { return Opt(r.OptionalSingle("Vide")); }, "none", nullptr},
    {"OptionalSingleBlanks", [](auto& r) { return Opt(r.OptionalSingle("Blanc")); }, "none", nullptr},
    {"OptionalDoubleEmpty", [](auto& r) { return Opt(r.OptionalDouble("Vide")); }, "none", nullptr},
    {"OptionalWholeEmpty", [](auto& r) { return Opt(r.OptionalWhole("Vide")); }, "none", nullptr},
    {"Double", [](auto& r) { return Opt(std::optional<double>(r.Double("Grand"))); }, "70000", nullptr},
    {"Whole", [](auto& r) { return Opt(std::optional<int>(r.Whole("N"))); }, "-12", nullptr},
    {"Long", [](auto& r) { return Opt(std::optional<int>(r.Long("Grand"))); }, "70000", nullptr},
    {"SingleEmpty", [](auto& r) { return Opt(std::optional<float>(r.Single("Vide"))); }, nullptr,
     "L'élément « Vide » est vide."},
    {"DoubleEmpty", [](auto& r) { return Opt(std::optional<double>(r.Double("Vide"))); }, nullptr,
     "L'élément « Vide » est vide."},
    {"WholeEmpty", [](auto& r) { return Opt(std::optional<int>(r.Whole("Vide"))); }, nullptr,
     "L'élément « Vide » est vide."},
    {"SingleNoNumber", [](auto& r) { return Opt(r.OptionalSingle("Mot")); }, nullptr,
     "L'élément « Mot » (« abc ») n'est pas un nombre."},
    {"SingleOutOfRange", [](auto& r) { return Opt(r.OptionalSingle("Petit")); }, nullptr,
     "L'élément « Petit » (« 1e40 ») n'est pas un nombre."},
    {"WholeOutOfRange", [](auto& r) { return Opt(r.OptionalWhole("Grand")); }, nullptr,
     "L'élément « Grand » (« 70000 ») n'est pas un nombre entier."},
    {"WholeNoNumber", [](auto& r) { return Opt(r.OptionalWhole("Mot")); }, nullptr,
     "L'élément « Mot » (« abc ») n'est pas un nombre entier."},
    {"SingleMissing", [](auto& r) { return Opt(r.OptionalSingle("Absent")); }, nullptr,
     "L'élément « Absent » est absent."},
    // Yes/no: the writer's words in any case, or a number.
    {"BooleanTrue", [](auto& r) { return Bool(r.Boolean("Oui")); }, "true", nullptr},
    {"BooleanFalse", [](auto& r) { return Bool(r.Boolean("Non")); }, "false", nullptr},
    {"BooleanOne", [](auto& r) { return Bool(r.Boolean("Un")); }, "true", nullptr},
    {"BooleanZero", [](auto& r) { return Bool(r.Boolean("Zero")); }, "false", nullptr},
    {"BooleanNegative", [](auto& r) { return Bool(r.Boolean("N")); }, "true", nullptr},
    {"BooleanEmpty", [](auto& r) { return Bool(r.Boolean("Vide")); }, nullptr, "L'élément « Vide » est vide."},
    {"BooleanWord", [](auto& r) { return Bool(r.Boolean("Mot")); }, nullptr,
     "L'élément « Mot » (« abc ») n'est ni vrai ni faux."},
    {"BooleanMissing", [](auto& r) { return Bool(r.Boolean("Absent")); }, nullptr, "L'élément « Absent » est absent."},
    // A value later versions added: its default when missing, never when present.
    {"SingleOrMissing", [](auto& r) { return Opt(std::optional<float>(r.SingleOr("Absent", 3.0f))); }, "3", nullptr},
    {"SingleOrPresent", [](auto& r) { return Opt(std::optional<float>(r.SingleOr("F", 3.0f))); }, "2.5", nullptr},
    {"SingleOrEmpty", [](auto& r) { return Opt(std::optional<float>(r.SingleOr("Vide", 3.0f))); }, nullptr,
     "L'élément « Vide » est vide."},
    {"BooleanOrMissing", [](auto& r) { return Bool(r.BooleanOr("Absent", true)); }, "true", nullptr},
    {"BooleanOrPresent", [](auto& r) { return Bool(r.BooleanOr("Non", true)); }, "false", nullptr},
    // Texts.
    {"Text", [](auto& r) { return Str(r.Text("Mot")); }, "abc", nullptr},
    {"TextEmpty", [](auto& r) { return Str(r.Text("Vide")); }, "", nullptr},
    {"TextMissing", [](auto& r) { return Str(r.Text("Absent")); }, nullptr, "L'élément « Absent » est absent."},
    {"TextOrMissing", [](auto& r) { return Str(r.TextOr("Absent", "1")); }, "1", nullptr},
    {"ChildMissing", [](auto& r) { return Str(r.Child("Absent").tagName()); }, nullptr,
     "L'élément « Absent » est absent."},
    // Attributes, named with their element.
    {"Attribute", [](auto& r) { return Opt(std::optional<float>(Layer(r).Single("a"))); }, "3.25", nullptr},
    {"AttributeEmpty", [](auto& r) { return Opt(std::optional<float>(Layer(r).Single("b"))); }, nullptr,
     "L'attribut « b » de la couche 1 est vide."},
    {"AttributeOptionalEmpty", [](auto& r) { return Opt(Layer(r).OptionalSingle("b")); }, "none", nullptr},
    {"AttributeNoNumber", [](auto& r) { return Opt(Layer(r).OptionalSingle("c")); }, nullptr,
     "L'attribut « c » de la couche 1 (« x ») n'est pas un nombre."},
    {"AttributeMissing", [](auto& r) { return Opt(Layer(r).OptionalSingle("d")); }, nullptr,
     "L'attribut « d » de la couche 1 est absent."},
    {"AttributeHas", [](auto& r) { return Bool(Layer(r).Has("b")) + Bool(Layer(r).Has("d")); }, "truefalse", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Reads, ReadTest,
                         ::testing::Combine(::testing::ValuesIn(kReads),
                                            ::testing::Values(TestLocale::C, TestLocale::French)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == TestLocale::C ? "_C" : "_French");
                         });

TEST(XmlSectionReaderTest, ASectionWordsItsMessagesItself) {
  QDomDocument doc;
  ASSERT_TRUE(doc.setContent(QByteArrayLiteral("<S><CH1 H=\"\"/></S>")));
  const XmlWording wording = [](const XmlValueProblem& p) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6").arg(p.kind).arg(p.name, p.owner, p.text).arg(p.attribute).arg(p.element);
  };
  const XmlSectionReader section(doc.documentElement(), QString(), wording);
  const XmlSectionReader layer = section.Attributes(section.Child("CH1"), QStringLiteral("la couche 1"));
  try {
    layer.Single("H");
    ADD_FAILURE();
  } catch (const XmlSectionError& e) {
    EXPECT_EQ(e.Text(), QStringLiteral("1|H|la couche 1||1|CH1"));
  }
  try {
    section.Whole("NbLayers");
    ADD_FAILURE();
  } catch (const XmlSectionError& e) {
    EXPECT_EQ(e.Text(), QStringLiteral("0|NbLayers|||0|S"));
  }
}

// A section's load, run for it: a refusal is told in its own words, any other error with
// the section's lead-in and its French description; a load that ends well or says
// "nothing read" leaves the failure text as it was.
TEST(XmlSectionLoadTest, TurnsEveryErrorIntoTheSectionsFailureText) {
  const QString prefix = QStringLiteral("La section n'a pu être lue.\n\n");
  struct Case {
    const char* name;
    std::function<bool()> load;
    bool result;
    const char* failure;
  };
  const Case cases[] = {
      {"read", [] { return true; }, true, "avant"},
      {"nothing to read", [] { return false; }, false, "avant"},
      {"refused value", []() -> bool { XmlSectionFail(QStringLiteral("L'élément « FR » est vide.")); }, false,
       "L'élément « FR » est vide."},
      {"refused by the engine",
       []() -> bool { throw base::Error(base::errInvalidArgument, "Frimaz.GelVRX", "FP doit être entre 0 et 1."); },
       false, "La section n'a pu être lue.\n\nFP doit être entre 0 et 1."},
      {"platform error", []() -> bool { throw base::Error(base::errOverflow, "Flexura.AASHTO", ""); }, false,
       "La section n'a pu être lue.\n\nDépassement de capacité"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString failure = QStringLiteral("avant");
    EXPECT_EQ(XmlSectionLoad(c.load, &failure, prefix), c.result);
    EXPECT_EQ(failure, QString::fromUtf8(c.failure));
    EXPECT_EQ(XmlSectionLoad(c.load, nullptr, prefix), c.result) << "no failure text asked for";
  }
}

}  // namespace
