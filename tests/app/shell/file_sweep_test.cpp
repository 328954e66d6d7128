// Every value a project file brings, at its door: each attribute and each text of every
// section of the worked project's file (and each column of its material rows), in turn
// made NaN, 1e30, -1e30, -1, 0, empty, or taken out. The file is then refused when it is
// opened, in one message that names what it refuses, and the project is not opened; or
// it opens without a word, computes on what its windows show (finite results, every
// module's copy of a value equal to the value it copies), and saves a file that opens
// again without a word and saves to the same bytes.
//
// Two kinds of case follow the program's own tables, so that they follow the tables as
// they change:
// - each value a rule table holds (the climate's, the objectives', the AASHTO, frost
//   protection and frost simulation panels'), at each bound of its rule and just beyond:
//   at a bound the value is taken (or refused for another reason, naming it); just beyond,
//   it is refused naming it, or brought within its limits with a word naming it, never
//   taken as it is;
// - the file as the program writes it in other ways than the worked project's first save:
//   after a reopen, each value kept at the precision the file keeps it (a single widened
//   to a double, a whole number), which opens without a word; and after the user moved a
//   limit of a layer's box past the layer's value in the parameter editor, which opens
//   with a word that brings the value to its limit.
//
// The cases are found in the file the program writes, so that a value the program comes
// to write is swept too. Long series (the climate's temperatures, the simulation's
// outputs, the rows of a recordset) are swept in their first element only: the others
// go through the same reading. The sweep is cut into shards, each a test of its own, so
// that the shards run side by side.

#include <QApplication>
#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string_view>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/storage/xml_helpers.h"
#include "editors/material_rules.h"
#include "panels/climate/climate_rules.h"
#include "panels/design/aashto_rules.h"
#include "panels/design/gelvrx_rules.h"
#include "panels/frost/gel2005_section.h"
#include "panels/frost/ssr_rules.h"
#include "panels/objectives/objectives_rules.h"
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
  std::string name;
  std::optional<QString> text;  ///< nothing: taken out
  /// A value its rule does not hold: refused, or brought within with a word, never taken.
  bool beyond = false;
};
Variant V(const char* name, const char* text) {
  return {name, text ? std::optional<QString>(QString::fromLatin1(text)) : std::nullopt};
}

/// The variants of a value, after what the program wrote there. A number is made every
/// number a value must be held against; a text (a name, a key, a date, True or False)
/// every text that stands for no value, and a date the first day a date can name.
std::vector<Variant> VariantsOf(const Place& place) {
  bool number = false;
  QLocale::c().toDouble(place.value.trimmed(), &number);
  if (number)
    return {V("NaN", "NaN"), V("1e30", "1e30"), V("-1e30", "-1e30"), V("-1", "-1"),
            V("0", "0"),     V("empty", ""),    V("removed", nullptr)};
  const std::vector<Variant> texts = {V("NaN", "NaN"), V("0", "0"), V("empty", ""), V("removed", nullptr)};
  if (!QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}")).match(place.value).hasMatch()) return texts;
  std::vector<Variant> dates = texts;
  dates.push_back(V("year 1", "0001-01-01"));
  return dates;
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
    if (!variant.text) e.removeAttribute(place.attribute);
    else e.setAttribute(place.attribute, *variant.text);
    bytes = doc.toByteArray();
    if (had) e.setAttribute(place.attribute, before);
    else e.removeAttribute(place.attribute);
  } else if (!variant.text) {
    QDomNode parent = e.parentNode();
    const QDomNode next = e.nextSibling();
    parent.removeChild(e);
    bytes = doc.toByteArray();
    if (next.isNull()) parent.appendChild(e);
    else parent.insertBefore(e, next);
  } else {
    QList<QDomNode> before;
    while (e.hasChildNodes()) before << e.removeChild(e.firstChild());
    if (!variant.text->isEmpty()) e.appendChild(doc.createTextNode(*variant.text));
    bytes = doc.toByteArray();
    while (e.hasChildNodes()) e.removeChild(e.firstChild());
    for (const QDomNode& n : before) e.appendChild(n);
  }
  return bytes;
}

// ---- Cases that follow the program's tables -----------------------------------------------------

/// A section of the file and the rules of the values it holds.
struct RuledSection {
  const char* section;
  std::span<const controls::ValueRule> rules;
};
const RuledSection kRuledSections[] = {
    {"Climat", climate::kClimateRules}, {"Objectifs", objectives::kObjectivesRules}, {"AASHTO1993", aashto::kRules},
    {"Gel1994", gelvrx::kRules},        {"Gel2005", ssr::kRules},
};

std::optional<double> NumberIn(const QString& text) {
  bool ok = false;
  const double v = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok ? std::optional<double>(v) : std::nullopt;
}

/// One place of the file made one variant.
struct PlaceCase {
  Place place;
  Variant variant;
};

/// Each value a rule holds, at each bound of its rule and just beyond (a whole number
/// beyond by one, another by a ten-thousandth of the bound), and at its "not given"
/// marker: the first number of that name in the rule's section.
std::vector<PlaceCase> BoundCases(const QDomDocument& doc) {
  std::vector<PlaceCase> cases;
  for (const RuledSection& ruled : kRuledSections) {
    const std::vector<Place> places = Places(doc, QLatin1String(ruled.section));
    for (const controls::ValueRule& rule : ruled.rules) {
      // The section's own values: the rows of a table of the database it carries (the
      // objectives of the road classes) are held to their rules as a class is chosen.
      const auto at = std::find_if(places.begin(), places.end(), [&rule](const Place& p) {
        return p.name.compare(QLatin1String(rule.name), Qt::CaseInsensitive) == 0 && NumberIn(p.value) &&
               !p.label.contains(QLatin1String("z:row"));
      });
      // A value the worked project does not write (a classification's counts) is not swept.
      if (at == places.end()) continue;
      const QString written = at->value.trimmed();
      const bool whole = rule.min == std::trunc(rule.min) && rule.max == std::trunc(rule.max) &&
                         !written.contains(QLatin1Char('.')) && !written.contains(QLatin1Char('e'), Qt::CaseInsensitive);
      const auto step = [whole](double bound) { return whole ? 1.0 : std::max(std::fabs(bound) * 1e-4, 1e-4); };
      const auto add = [&](const char* what, double v, bool beyond) {
        // A bound of "any number" has no value to be at.
        if (!std::isfinite(v) || std::fabs(v) >= 1e30) return;
        cases.push_back({*at, Variant{what, QString::number(v, 'g', 10), beyond}});
      };
      add("at its minimum", rule.min, false);
      add("just below its minimum", rule.min - step(rule.min), true);
      add("at its maximum", rule.max, false);
      add("just above its maximum", rule.max + step(rule.max), true);
      if (rule.hasMarker) add("not given", rule.marker, false);
    }
  }
  return cases;
}

/// A whole file as the program writes it, and what opening it says.
struct FileCase {
  std::string name;
  QByteArray bytes;
  /// What each word said as it opens names; none: it opens without a word.
  QStringList named;
};

/// How a section keeps its numbers: the names it keeps as whole numbers, and as doubles;
/// every other one as a single.
struct KeptNumbers {
  const char* section;
  QSet<QString> whole;
  QSet<QString> doubles;
};
const KeptNumbers kKeptNumbers[] = {
    {"AASHTO1993", {"Vitesse", "Modele", "Key", "MateriauCode"}, {"MrMax"}},
    {"Gel1994", {"OptIG", "IGN", "NbLayers"}, {}},
    {"Gel2005", {"optGradTplus", "OptKf", "OptKu", "NbLayers", "Key", "MaterialCode"}, {}},
};

/// The file `saved` as a reopen keeps the section `kept`: every number read back at the
/// precision the file keeps it (a single widened to a double, with its digits; a whole
/// number rounded half to even) and written so.
QByteArray AsKeptAfterAReopen(const QByteArray& saved, const KeptNumbers& kept) {
  QDomDocument doc;
  EXPECT_TRUE(XmlParse(saved, &doc, nullptr));
  const auto rewritten = [&kept](const QString& name, const QString& text) {
    const std::optional<double> v = NumberIn(text);
    if (!v || kept.doubles.contains(name)) return text;
    if (kept.whole.contains(name)) return QString::number(std::nearbyint(*v), 'f', 0);
    return QString::number(static_cast<double>(static_cast<float>(*v)), 'g', 17);
  };
  std::function<void(QDomElement)> walk = [&](QDomElement e) {
    if (NotRead(e.tagName())) return;
    const QDomNamedNodeMap attributes = e.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
      QDomAttr a = attributes.item(i).toAttr();
      a.setValue(rewritten(a.name(), a.value()));
    }
    if (e.firstChildElement().isNull()) {
      if (e.firstChild().isText()) e.firstChild().setNodeValue(rewritten(e.tagName(), e.text()));
      return;
    }
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) walk(c);
  };
  walk(doc.documentElement().firstChildElement(QLatin1String(kept.section)));
  return doc.toByteArray();
}

/// A value a layer's box shows within limits its material gives: the value's attribute
/// in the section's layer elements, the attribute naming the layer's material, and the
/// material's columns of the limits and of the initial value, with the section's copies
/// of the limits (none where the box takes them, the AASHTO factor's).
struct BoxedValue {
  const char* section;
  QString value;
  QString material;
  QString minColumn, initialColumn, maxColumn;
  QString minCopy, maxCopy;
};

std::vector<BoxedValue> BoxedValues() {
  std::vector<BoxedValue> boxed = {{"AASHTO1993", QStringLiteral("FMR"), QStringLiteral("MateriauNom"),
                                    QStringLiteral("FMRMin"), QStringLiteral("FMRInitial"), QStringLiteral("FMRMax"), {}, {}}};
  for (const gel2005::LayerField& f : gel2005::LayerFields()) {
    if (f.shown == gel2005::LayerLimit::None) continue;
    BoxedValue b{"Gel2005", QLatin1String(f.attribute), QStringLiteral("Material"), {}, {}, {}, {}, {}};
    b.initialColumn = QLatin1String(f.attribute) + QStringLiteral("Initial");
    for (const gel2005::LayerField& limit : gel2005::LayerFields()) {
      if (limit.limit != f.shown) continue;
      (limit.upper ? b.maxColumn : b.minColumn) = QLatin1String(limit.column);
      (limit.upper ? b.maxCopy : b.minCopy) = QLatin1String(limit.attribute);
    }
    boxed.push_back(b);
  }
  return boxed;
}

QDomElement MaterialRow(const QDomDocument& doc, const QString& key) {
  const QDomNodeList rows = doc.elementsByTagName(QStringLiteral("z:row"));
  for (int i = 0; i < rows.size(); ++i)
    if (rows.at(i).toElement().attribute(QStringLiteral("Cle")).compare(key, Qt::CaseInsensitive) == 0)
      return rows.at(i).toElement();
  return {};
}

/// The file `saved` after the user set the value `b` of the layer element `layer` (from 0)
/// and then moved its upper limit below it (`upper`), or its lower limit above it, in the
/// parameter editor: the material's initial value at the other limit and the limit moved,
/// as the grid's rules let a row hold them, and the section's copy of the limit with it.
/// The value is the layer's own where it leaves room, else one the user could have typed.
/// Nothing when no such row is one the grid takes.
std::optional<QByteArray> LimitMovedPast(const QByteArray& saved, const BoxedValue& b, int layer, bool upper) {
  QDomDocument doc;
  EXPECT_TRUE(XmlParse(saved, &doc, nullptr));
  QDomElement ch = doc.documentElement().firstChildElement(QLatin1String(b.section)).firstChildElement(
      QStringLiteral("Couches")).firstChildElement();
  for (int i = 0; i < layer && !ch.isNull(); ++i) ch = ch.nextSiblingElement();
  QDomElement row = MaterialRow(doc, ch.attribute(b.material));
  if (ch.isNull() || row.isNull()) return std::nullopt;
  const std::optional<double> lo = NumberIn(row.attribute(b.minColumn)), hi = NumberIn(row.attribute(b.maxColumn));
  const std::optional<double> own = NumberIn(ch.attribute(b.value));
  if (!lo || !hi || !own || !(*lo < *hi)) return std::nullopt;
  const shell::MaterialRowValue cell = [&row](const QString& column) {
    return row.hasAttribute(column) ? QVariant(row.attribute(column)) : QVariant();
  };
  const auto text = [](double v) { return QString::number(static_cast<double>(static_cast<float>(v)), 'g', 9); };
  const QString moved = upper ? b.maxColumn : b.minColumn;
  const QString initial = row.attribute(b.initialColumn);
  for (const double v : {*own, upper ? *lo + 0.75 * (*hi - *lo) : *lo + 0.25 * (*hi - *lo)}) {
    if (upper ? !(v > *lo) : !(v < *hi)) continue;
    for (int k = 1; k <= 7; ++k) {
      const QString limit = text(upper ? v - (v - *lo) * k / 8.0 : v + (*hi - v) * k / 8.0);
      row.setAttribute(b.initialColumn, row.attribute(upper ? b.minColumn : b.maxColumn));
      const QString before = row.attribute(moved);
      row.setAttribute(moved, limit);
      bool writable = true;
      for (const QString& column : {b.minColumn, b.initialColumn, b.maxColumn})
        writable = writable && !shell::MaterialStoredValueRefusal(column, cell(column), cell);
      if (!writable) {
        row.setAttribute(moved, before);
        row.setAttribute(b.initialColumn, initial);
        continue;
      }
      const QString copy = upper ? b.maxCopy : b.minCopy;
      if (!copy.isEmpty()) ch.setAttribute(copy, limit);
      if (v != *own) ch.setAttribute(b.value, text(v));
      return doc.toByteArray();
    }
  }
  return std::nullopt;
}

/// The file as the program writes it besides its first save: each module's section kept
/// by a reopen, and each value of a layer's box with a limit moved past it.
std::vector<FileCase> WrittenCases(const QByteArray& saved) {
  std::vector<FileCase> cases;
  for (const KeptNumbers& kept : kKeptNumbers)
    cases.push_back({std::string(kept.section) + " kept by a reopen", AsKeptAfterAReopen(saved, kept), {}});
  QDomDocument doc;
  EXPECT_TRUE(XmlParse(saved, &doc, nullptr));
  for (const BoxedValue& b : BoxedValues()) {
    const QDomElement couches =
        doc.documentElement().firstChildElement(QLatin1String(b.section)).firstChildElement(QStringLiteral("Couches"));
    int layer = 0;
    for (QDomElement ch = couches.firstChildElement(); !ch.isNull(); ch = ch.nextSiblingElement(), ++layer) {
      for (const bool upper : {true, false}) {
        // The solids' conductivity's box takes its lower limit from the method (1 or 0.01
        // W/(m·K)), never above the material's: a minimum moved up leaves it where it was.
        if (!upper && b.value == QLatin1String("ks")) continue;
        const std::optional<QByteArray> moved = LimitMovedPast(saved, b, layer, upper);
        if (!moved) continue;
        cases.push_back({QStringLiteral("%1 %2 %3 past its %4").arg(QLatin1String(b.section), ch.tagName(), b.value,
                                                                    upper ? b.maxColumn : b.minColumn)
                             .toStdString(),
                         *moved,
                         {b.value, ch.attribute(b.material)}});
      }
    }
  }
  return cases;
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
    saved_ = new QByteArray(worked_->FillAndSave());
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
    const bool loaded = w->FileLoad(file);
    // No event loop runs here: what the window posted for the loop (its layouts, above
    // all) would wait till the window goes, each of its hundreds of objects then searching
    // the whole queue for its own. Dropped in one pass, it costs nothing: the loop never
    // runs it either way.
    QCoreApplication::removePostedEvents(nullptr);
    if (!loaded) return nullptr;
    return w;
  }

  /// The case at `place` as `variant`: refused naming it, or taken and kept.
  void Sweep(QDomDocument& doc, const Place& place, const Variant& variant) {
    QStringList named{place.name};
    if (!place.row.isEmpty()) named << place.row;
    SweepFile(Edited(doc, place, variant), named, variant.beyond ? Opening::NotAsItIs : Opening::Either);
  }

  /// What opening a file may do.
  enum class Opening {
    Either,       ///< refuse it, or open it with or without a word
    NotAsItIs,    ///< refuse it, or open it with a word
    WithAWord,    ///< open it with a word
    WithoutWord,  ///< open it without one
  };

  /// The file `bytes` opened: refused, or taken and kept, as `opening` says; a refusal or a
  /// word names each of `named`. Once opened, it computes on what its windows show, and
  /// saves a file that opens again without a word and saves to the same bytes.
  void SweepFile(const QByteArray& bytes, const QStringList& named, Opening opening) {
    const QString file = worked_->Folder() + QStringLiteral("/Balayage.rou");
    WriteBytes(file, bytes);
    messages_.Clear();
    std::unique_ptr<frmProject> window = Open(file);
    // A refusal, or a word on opening, names what it is about, and the material of a
    // material row.
    for (const QString& m : messages_.Texts())
      for (const QString& name : named) EXPECT_TRUE(m.contains(name, Qt::CaseInsensitive)) << m.toStdString();
    if (!window) {
      EXPECT_TRUE(opening == Opening::Either || opening == Opening::NotAsItIs) << "refused: " << Said().toStdString();
      EXPECT_EQ(messages_.Texts().size(), 1) << "refused in: " << Said().toStdString();
      return;
    }
    const bool silent = messages_.Empty();
    if (opening == Opening::WithAWord) {
      EXPECT_FALSE(silent) << "taken as it is, without a word";
    }
    if (opening == Opening::WithoutWord) {
      EXPECT_TRUE(silent) << Said().toStdString();
    }
    messages_.Clear();
    ExpectComputedAsShown(*window);
    ASSERT_TRUE(window->FileSave()) << Said().toStdString();
    const QByteArray first = Bytes(file);
    // A value beyond its rule taken without a word must be one the program does not read
    // (it writes back what it computes, the worked project's own file).
    if (opening == Opening::NotAsItIs && silent) {
      EXPECT_EQ(FirstDifference(first, *saved_).toStdString(), "") << "taken as it is, without a word";
    }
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
  const auto mine = [&shard](std::size_t i) { return i % static_cast<std::size_t>(shard.count) == static_cast<std::size_t>(shard.index); };
  if (shard.section == std::string_view("Bounds")) {
    const std::vector<PlaceCase> cases = BoundCases(doc);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (!mine(i)) continue;
      SCOPED_TRACE(cases[i].place.label.toStdString() + " " + cases[i].variant.name);
      Sweep(doc, cases[i].place, cases[i].variant);
    }
    return;
  }
  if (shard.section == std::string_view("Written")) {
    const std::vector<FileCase> cases = WrittenCases(*saved_);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (!mine(i)) continue;
      SCOPED_TRACE(cases[i].name);
      SweepFile(cases[i].bytes, cases[i].named, cases[i].named.isEmpty() ? Opening::WithoutWord : Opening::WithAWord);
    }
    return;
  }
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
                                                  {"Gel1994", 1}, {"Gel2005", 6},    {"Bounds", 2},
                                                  {"Written", 2}};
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
