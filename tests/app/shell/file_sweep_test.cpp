// Every value a project file brings, at its door: each attribute and each text of every
// section of the worked project's file (and each column of its material rows), in turn
// made NaN, 1e30, -1e30, -1, 0, empty, or taken out. The file is then refused when it is
// opened, in one message that names what it refuses, and the project is not opened; or
// it opens without a word, computes on what its windows show (finite results, every
// module's copy of a value equal to the value it copies), and saves a file that opens
// again without a word and saves to the same bytes.
//
// The cases are found in the file the program writes, so that a value the program comes
// to write is swept too. Long series (the climate's temperatures, the simulation's
// outputs, the rows of a recordset) are swept in their first element only: the others
// go through the same reading. The sweep is cut into shards, each a test of its own, so
// that the shards run side by side.

#include <QApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/xml_helpers.h"
#include "shell/frm_project.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/french_user.h"
#include "support/opened_project.h"
#include "support/recorded_messages.h"
#include "support/worked_project.h"

namespace {

using test_support::Bytes;
using test_support::ExpectComputedAsShown;
using test_support::FirstDifference;
using test_support::WorkedProject;
using test_support::WriteBytes;

// ---- The cases ---------------------------------------------------------------------------------

/// One value of the file: an element, found by the positions of its ancestors among
/// their parents' child elements, and one of its attributes (empty: its text).
struct Place {
  std::vector<int> steps;  ///< child-element positions from the root
  QString attribute;
  QString label;  ///< "Gel2005/Couches/CH3@SPo", for the messages
  QString name;   ///< the attribute's or the element's own name, which a refusal names
  QString row;    ///< a recordset row's key (Cle), which a refusal names too (or its name)
  QString rowName;  ///< the row's Materiau
  QString value;  ///< as the program wrote it
};


/// What the value becomes.
struct Variant {
  const char* name;
  const char* text;  ///< nullptr: taken out
};
/// A number is made every number a value must be held against; a text (a name, a key, a
/// date, True or False) every text that stands for no value, and a date the first day a
/// date can name.
const Variant kNumberVariants[] = {{"NaN", "NaN"}, {"1e30", "1e30"}, {"-1e30", "-1e30"}, {"-1", "-1"},
                                   {"0", "0"},     {"empty", ""},    {"removed", nullptr}};
const Variant kTextVariants[] = {{"NaN", "NaN"}, {"0", "0"}, {"empty", ""}, {"removed", nullptr}};
const Variant kDateVariants[] = {{"NaN", "NaN"}, {"0", "0"}, {"empty", ""}, {"removed", nullptr},
                                 {"year 1", "0001-01-01"}};

/// The variants of a value, after what the program wrote there.
std::vector<Variant> VariantsOf(const Place& place) {
  bool number = false;
  QLocale::c().toDouble(place.value.trimmed(), &number);
  const auto all = [](const auto& variants) { return std::vector<Variant>(std::begin(variants), std::end(variants)); };
  if (number) return all(kNumberVariants);
  if (QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}")).match(place.value).hasMatch()) return all(kDateVariants);
  return all(kTextVariants);
}

QDomElement ElementAt(const QDomDocument& doc, const std::vector<int>& steps) {
  QDomElement e = doc.documentElement();
  for (const int step : steps) {
    e = e.firstChildElement();
    for (int i = 0; i < step && !e.isNull(); ++i) e = e.nextSiblingElement();
  }
  return e;
}

/// The simulation's results, which no reader reads: the program computes them again.
bool NotRead(const QString& tag) { return tag == QLatin1String("Simulation"); }

/// Elements whose repetitions are read alike: only their first is swept.
bool SweptOnce(const QString& tag) {
  return tag == QLatin1String("Donnee") || tag == QLatin1String("Resultat") || tag == QLatin1String("z:row");
}

void Collect(const QDomElement& e, std::vector<int> steps, const QString& label, const QString& row,
             std::vector<Place>* out) {
  // The recordset's own description, and what no reader reads.
  if (e.tagName() == QLatin1String("s:Schema") || NotRead(e.tagName())) return;
  const QDomNamedNodeMap attributes = e.attributes();
  QString key = row;
  if (e.tagName() == QLatin1String("z:row")) key = e.attribute(QStringLiteral("Cle"));
  for (int i = 0; i < attributes.count(); ++i) {
    const QString name = attributes.item(i).nodeName();
    if (name.startsWith(QLatin1String("xmlns"))) continue;
    out->push_back({steps, name, label + QLatin1Char('@') + name, name, key, QString(), attributes.item(i).nodeValue()});
  }
  QDomElement child = e.firstChildElement();
  if (child.isNull()) {
    out->push_back({steps, QString(), label, e.tagName(), key, QString(), e.text()});
    return;
  }
  QHash<QString, int> seen;
  for (int i = 0; !child.isNull(); child = child.nextSiblingElement(), ++i) {
    if (seen[child.tagName()]++ > 0 && SweptOnce(child.tagName())) continue;
    std::vector<int> next = steps;
    next.push_back(i);
    const QString name = child.tagName() == QLatin1String("z:row") ? QStringLiteral("z:row[%1]").arg(key.isEmpty() ? QString::number(i) : child.attribute(QStringLiteral("Cle"))) : child.tagName();
    Collect(child, next, label + QLatin1Char('/') + name, key, out);
  }
}

/// The values of the section `section` of the file (the root's own attributes for
/// "Document"); a material row is swept whole for each layer's material.
std::vector<Place> Places(const QDomDocument& doc, const QString& section) {
  std::vector<Place> places;
  const QDomElement root = doc.documentElement();
  if (section == QLatin1String("Document")) {
    const QDomNamedNodeMap attributes = root.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
      const QString name = attributes.item(i).nodeName();
      places.push_back({{}, name, QStringLiteral("Document@") + name, name, {}, {}, attributes.item(i).nodeValue()});
    }
    return places;
  }
  int index = 0;
  for (QDomElement s = root.firstChildElement(); !s.isNull(); s = s.nextSiblingElement(), ++index) {
    if (s.tagName() != section) continue;
    if (section == QLatin1String("Materiaux")) {
      // Every row of the materials, each column of it.
      const QDomNamedNodeMap attributes = s.attributes();
      for (int i = 0; i < attributes.count(); ++i) {
        const QString name = attributes.item(i).nodeName();
        places.push_back({{index}, name, QStringLiteral("Materiaux@") + name, name, {}, {}, attributes.item(i).nodeValue()});
      }
      // The numeric columns, as the recordset's schema declares them.
      const QDomElement rs = s.firstChildElement(QStringLiteral("RS"));
      const QDomElement xml = rs.firstChildElement(QStringLiteral("xml"));
      const QDomElement schema = xml.firstChildElement(QStringLiteral("s:Schema"));
      const QDomElement data = xml.firstChildElement(QStringLiteral("rs:data"));
      QStringList numeric;
      for (QDomElement c = schema.firstChildElement().firstChildElement(QStringLiteral("s:AttributeType")); !c.isNull();
           c = c.nextSiblingElement(QStringLiteral("s:AttributeType"))) {
        const QString type = c.firstChildElement(QStringLiteral("s:datatype")).attribute(QStringLiteral("dt:type"));
        if (type == QLatin1String("float") || type == QLatin1String("int")) numeric << c.attribute(QStringLiteral("name"));
      }
      const auto position = [](const QDomElement& parent, const QDomElement& child) {
        int at = 0;
        for (QDomElement c = parent.firstChildElement(); !c.isNull() && c != child; c = c.nextSiblingElement()) ++at;
        return at;
      };
      const std::vector<int> dataSteps{index, position(s, rs), position(rs, xml), position(xml, data)};
      int r = 0;
      for (QDomElement row = data.firstChildElement(); !row.isNull(); row = row.nextSiblingElement(), ++r) {
        const QString key = row.attribute(QStringLiteral("Cle"));
        std::vector<int> steps = dataSteps;
        steps.push_back(r);
        // A column without a value has no attribute: it is swept all the same, given one.
        for (const QString& name : numeric)
          places.push_back({steps, name, QStringLiteral("Materiaux/%1@%2").arg(key, name), name, key,
                            row.attribute(QStringLiteral("Materiau")), row.attribute(name, QStringLiteral("0"))});
      }
      return places;
    }
    Collect(s, {index}, section, QString(), &places);
  }
  return places;
}

/// The file `doc` with the value at `place` made `variant`. The edit is undone once the
/// file is written, so that one document serves every case.
QByteArray Edited(QDomDocument& doc, const Place& place, const Variant& variant) {
  QDomElement e = ElementAt(doc, place.steps);
  EXPECT_FALSE(e.isNull()) << place.label.toStdString();
  QByteArray bytes;
  if (!place.attribute.isEmpty()) {
    const bool had = e.hasAttribute(place.attribute);
    const QString before = e.attribute(place.attribute);
    if (variant.text == nullptr) e.removeAttribute(place.attribute);
    else e.setAttribute(place.attribute, QString::fromLatin1(variant.text));
    bytes = doc.toByteArray();
    if (had) e.setAttribute(place.attribute, before);
    else e.removeAttribute(place.attribute);
  } else if (variant.text == nullptr) {
    QDomNode parent = e.parentNode();
    const QDomNode next = e.nextSibling();
    parent.removeChild(e);
    bytes = doc.toByteArray();
    if (next.isNull()) parent.appendChild(e);
    else parent.insertBefore(e, next);
  } else {
    QList<QDomNode> before;
    while (e.hasChildNodes()) before << e.removeChild(e.firstChild());
    if (*variant.text != '\0') e.appendChild(doc.createTextNode(QString::fromLatin1(variant.text)));
    bytes = doc.toByteArray();
    while (e.hasChildNodes()) e.removeChild(e.firstChild());
    for (const QDomNode& n : before) e.appendChild(n);
  }
  return bytes;
}

// ---- The suite ---------------------------------------------------------------------------------

struct Shard {
  const char* section;
  int index;
  int count;
};

class FileSweep : public ::testing::TestWithParam<Shard> {
 public:
  static void SetUpTestSuite() {
    frenchUser_ = new test_support::FrenchUser();
    worked_ = new WorkedProject(WorkedProject::kEveryModule);
    worked_->ChooseObjectives();
    worked_->CountTraffic();
    worked_->LoadQuebec();
    EXPECT_TRUE(worked_->Window()->FileSave());
    saved_ = new QByteArray(Bytes(worked_->Window()->FileName()));
    worked_->CloseWindow();
  }
  static void TearDownTestSuite() {
    delete worked_;
    delete saved_;
    delete frenchUser_;
  }

 protected:
  QString Said() const { return messages_.All(); }

  std::unique_ptr<frmProject> Open(const QString& file) {
    auto w = std::make_unique<frmProject>();
    w->setProjectId(++windowNumber_);
    w->resize(1200, 800);
    if (!w->FileLoad(file)) return nullptr;
    return w;
  }

  /// The case at `place` as `variant`: refused naming it, or taken and kept.
  void Sweep(QDomDocument& doc, const Place& place, const Variant& variant) {
    const QString file = worked_->Folder() + QStringLiteral("/Balayage.rou");
    WriteBytes(file, Edited(doc, place, variant));
    messages_.Clear();
    std::unique_ptr<frmProject> window = Open(file);
    // A refusal, or a word on opening, names what it is about, and the material of a
    // material row.
    for (const QString& m : messages_.Texts()) {
      EXPECT_TRUE(m.contains(place.name, Qt::CaseInsensitive)) << m.toStdString();
      if (!place.row.isEmpty()) {
        EXPECT_TRUE(m.contains(place.row, Qt::CaseInsensitive)) << m.toStdString();
      }
    }
    if (!window) {
      EXPECT_EQ(messages_.Texts().size(), 1) << "refused in: " << Said().toStdString();
      return;
    }
    messages_.Clear();
    ExpectComputedAsShown(*window);
    ASSERT_TRUE(window->FileSave()) << Said().toStdString();
    const QByteArray first = Bytes(file);
    window.reset();
    // The file the program wrote of the worked project opens and saves the same: no
    // need to see that again.
    if (first == *saved_) return;
    std::unique_ptr<frmProject> again = Open(file);
    ASSERT_NE(again, nullptr) << "the program's own file does not open: " << Said().toStdString();
    EXPECT_TRUE(messages_.Empty()) << Said().toStdString();
    ExpectComputedAsShown(*again);
    ASSERT_TRUE(again->FileSave());
    EXPECT_EQ(FirstDifference(Bytes(file), first).toStdString(), "") << "one project, two files";
  }

  inline static WorkedProject* worked_ = nullptr;
  inline static QByteArray* saved_ = nullptr;
  inline static test_support::FrenchUser* frenchUser_ = nullptr;
  inline static int windowNumber_ = 100;
  test_support::RecordedMessages messages_;
};

TEST_P(FileSweep, EveryValueIsRefusedNamingItOrTakenAndKept) {
  const Shard& shard = GetParam();
  QDomDocument doc;
  ASSERT_TRUE(XmlParse(*saved_, &doc, nullptr));
  const std::vector<Place> places = Places(doc, QString::fromLatin1(shard.section));
  ASSERT_FALSE(places.empty()) << "the file has no section " << shard.section;
  for (std::size_t i = static_cast<std::size_t>(shard.index); i < places.size(); i += static_cast<std::size_t>(shard.count)) {
    for (const Variant& v : VariantsOf(places[i])) {
      SCOPED_TRACE(places[i].label.toStdString() + " " + v.name);
      Sweep(doc, places[i], v);
    }
  }
}

std::vector<Shard> Shards() {
  const std::pair<const char*, int> sections[] = {{"Document", 1}, {"Materiaux", 12}, {"Projet", 3},
                                                  {"Climat", 2},  {"Objectifs", 3},  {"AASHTO1993", 6},
                                                  {"Gel1994", 1}, {"Gel2005", 6}};
  std::vector<Shard> shards;
  for (const auto& [section, count] : sections)
    for (int i = 0; i < count; ++i) shards.push_back({section, i, count});
  return shards;
}

INSTANTIATE_TEST_SUITE_P(Sweep, FileSweep, ::testing::ValuesIn(Shards()),
                         [](const ::testing::TestParamInfo<Shard>& info) {
                           return test_support::CaseName(std::string(info.param.section) + " " +
                                                         std::to_string(info.param.index + 1) + " of " +
                                                         std::to_string(info.param.count));
                         });

}  // namespace
