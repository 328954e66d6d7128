// Every value a project file brings, at its door: each attribute and each text of every
// section of the worked project's file (and each column of its material rows), in turn
// made NaN, 1e30, -1e30, -1, 0, empty, or taken out. The file is then refused when it is
// opened, in one message that names what it refuses, and the project is not opened; or
// it opens without a word, computes on what its windows show (finite results, every
// module's copy of a value equal to the value it copies), and saves a file that opens
// again without a word and saves to the same bytes.
//
// Two kinds of case are added:
// - each value that a box shows (the climate's, the objectives', the AASHTO, frost
//   protection and frost simulation panels', the structure's layer values), at each limit
//   of its box and just beyond: at a limit the box takes, the file opens without a word
//   and the value is kept; just beyond, it is refused naming it, or brought within its
//   limits with a word naming it, never taken as it is. The limits are written here as
//   the windows' design gives them (kBoxes), not taken from the program's rule tables,
//   so that a rule changed in a table shows; every rule of those tables has its box. A
//   value that other sections copy goes with its copies, so that its own door is the
//   one that holds it. The values the sweep below makes of a box's value alone (-1, 0)
//   are held to its box the same way, where the value has no copy;
// - the file as the program writes it in other ways than the worked project's first save:
//   after a reopen, each value kept at the precision the file keeps it (a single widened
//   to a double, a whole number), which opens without a word; and after the user moved a
//   limit of a layer's box past the layer's value in the parameter editor, which opens
//   with a word that brings the value to its limit.
//
// The frost simulation's section holds many values of the others again (the layers'
// thickness, dry density and water content, their materials' parameters): a rule that
// only it enforces would hide a rule missing at a value's own door. The cases of those
// values are also swept in the worked project with that module off.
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
#include <limits>
#include <map>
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


/// What opening a file may do.
enum class Opening {
  Either,       ///< refuse it, or open it with or without a word
  NotAsItIs,    ///< refuse it, or open it with a word
  Kept,         ///< open it without a word, keeping the values changed as the file gives them
  AsComputed,   ///< open it without a word, as the program's own file: it computes the values again
  WithAWord,    ///< open it with a word
  WithoutWord,  ///< open it without one
};

/// What the value becomes.
struct Variant {
  std::string name;
  std::optional<QString> text;  ///< nothing: taken out
  /// What opening the file may do: a value its rule does not hold is refused, or brought
  /// within with a word, never taken; one its box takes is kept.
  Opening opening = Opening::Either;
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

/// Makes the value at `place` of `doc` `variant`; gives what puts it back.
std::function<void()> Edit(QDomDocument& doc, const Place& place, const Variant& variant) {
  QDomElement e = ElementAt(doc, place.steps);
  EXPECT_FALSE(e.isNull()) << place.label.toStdString();
  if (!place.attribute.isEmpty()) {
    const bool had = e.hasAttribute(place.attribute);
    const QString before = e.attribute(place.attribute);
    if (!variant.text) e.removeAttribute(place.attribute);
    else e.setAttribute(place.attribute, *variant.text);
    return [e, had, before, name = place.attribute]() mutable {
      if (had) e.setAttribute(name, before);
      else e.removeAttribute(name);
    };
  }
  if (!variant.text) {
    QDomNode parent = e.parentNode();
    const QDomNode next = e.nextSibling();
    parent.removeChild(e);
    return [parent, next, e]() mutable {
      if (next.isNull()) parent.appendChild(e);
      else parent.insertBefore(e, next);
    };
  }
  QList<QDomNode> before;
  while (e.hasChildNodes()) before << e.removeChild(e.firstChild());
  if (!variant.text->isEmpty()) e.appendChild(doc.createTextNode(*variant.text));
  return [e, before]() mutable {
    while (e.hasChildNodes()) e.removeChild(e.firstChild());
    for (const QDomNode& n : before) e.appendChild(n);
  };
}

/// The file `doc` with the values at `places` made `variant`. The edits are undone once
/// the file is written, so that one document serves every case.
QByteArray Edited(QDomDocument& doc, std::span<const Place> places, const Variant& variant) {
  std::vector<std::function<void()>> undo;
  for (const Place& place : places) undo.push_back(Edit(doc, place, variant));
  const QByteArray bytes = doc.toByteArray();
  for (auto it = undo.rbegin(); it != undo.rend(); ++it) (*it)();
  return bytes;
}

// ---- Cases that follow the boxes ----------------------------------------------------------------

std::optional<double> NumberIn(const QString& text) {
  bool ok = false;
  const double v = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok ? std::optional<double>(v) : std::nullopt;
}

/// The material row of key `key` in the file's materials (a layer's material).
QDomElement MaterialRow(const QDomDocument& doc, const QString& key) {
  const QDomNodeList rows = doc.elementsByTagName(QStringLiteral("z:row"));
  for (int i = 0; i < rows.size(); ++i)
    if (rows.at(i).toElement().attribute(QStringLiteral("Cle")).compare(key, Qt::CaseInsensitive) == 0)
      return rows.at(i).toElement();
  return {};
}

constexpr double kNoLimit = std::numeric_limits<double>::infinity();

/// The box of a value: the limits of the box that shows it, or of the object that takes
/// it where no box shows it, written here as the design of each window gives them. The
/// program keeps its own tables of these rules; the cases are made from this one, so
/// that a rule changed in a table of the program is a value refused or taken against it.
struct Box {
  const char* section;
  /// The rule that holds the value in the program's tables, and in the file its name.
  const char* rule;
  /// Where the value is swept: the end of its place's label.
  const char* place;
  double min = -kNoLimit;
  double max = kNoLimit;
  /// A limit that the file gives beside the value, instead of `min` or `max`: an attribute
  /// of the value's element ("HMin"), a sibling element's text, or a column of the row of
  /// its layer's material ("Materiaux:FMRMin").
  const char* minFrom = nullptr;
  const char* maxFrom = nullptr;
  /// The box stops short of a limit, which it never takes (a value "above 0").
  bool minOpen = false;
  bool maxOpen = false;
  /// The limits of the box of a layer that its material gives, within `min` and `max`
  /// (the widest a material can give): the layer's attributes (its copies of its
  /// material's columns), or `innerMin`, `innerMax`. A value between one of them and the
  /// widest limit is brought to it, with a word.
  const char* innerMinFrom = nullptr;
  const char* innerMaxFrom = nullptr;
  double innerMin = -kNoLimit;
  double innerMax = kNoLimit;
  /// The number that says "not given", beside the limits.
  std::optional<double> marker = std::nullopt;
  /// A whole number (a box of whole numbers, a choice among buttons): just beyond a
  /// limit lies one more, or one less; another number lies beyond by a ten-thousandth of
  /// the limit (0.0001 at least).
  bool whole = false;
  /// The copies other sections keep of the value (their labels), which a file gives
  /// equal to it: they go with it, so that its own door is the one that holds it.
  std::vector<const char*> copies = {};
  /// The values the file gives that make up 1 with it (the other direction's share of the
  /// traffic): they go with it too.
  std::vector<const char*> complements = {};
  /// What a file with a value the box takes does, where that is not to open keeping it:
  /// the worked project computes the value from others (its winter from the sine model,
  /// its traffic with the traffic tool), and opens as its own file (AsComputed); or the
  /// value is a copy swept alone, which is refused where it differs from its source.
  Opening taken = Opening::Kept;
  /// What a file with the value at `min` does, where that is not as any value taken.
  Opening atMin = Opening::Kept;
  /// The worked project writes the value (it counts no vehicles by type).
  bool written = true;
  /// The frost simulation's section holds the value too (a copy, or the simulation runs
  /// on it): its cases also run with that module off, where only its own door holds it.
  bool frostToo = false;
};

// Where the program takes a value its box does not limit, or a wider one, its rule is
// written as the program documents it, with the reason.
const Box kBoxes[] = {
    // ---- The climate panel. The indices are the station's: their locked boxes show up
    // to these; the record refuses an index of 0.
    {.section = "Climat", .rule = "IGN", .place = "Climat/IGN", .min = 0.0, .max = 3500.0, .minOpen = true,
     .copies = {"Gel1994/IGN"}, .frostToo = true},
    {.section = "Climat", .rule = "IGsigma", .place = "Climat/IGsigma", .min = 0.0, .max = 500.0, .marker = -99.0,
     .frostToo = true},
    // The mean annual temperature's box has no limits: the sine model of the air
    // temperatures fits no winter to a mean from about ten million degrees up, nor to the
    // station's index with a mean far below any winter's (the climate is refused, naming
    // it).
    {.section = "Climat", .rule = "Tma", .place = "Climat/Tma", .min = -1e6, .max = 1e6, .marker = -99.0,
     .atMin = Opening::NotAsItIs, .frostToo = true},
    {.section = "Climat", .rule = "TBB", .place = "Climat/TBB", .min = 0.0, .max = 40.0, .copies = {"AASHTO1993/TBB"}},
    {.section = "Climat", .rule = "Latitude", .place = "Climat/Latitude", .min = -90.0, .max = 90.0,
     .marker = -99.0, .frostToo = true},
    {.section = "Climat", .rule = "DeltaIG", .place = "Climat/DeltaIG", .min = -500.0, .max = 500.0, .frostToo = true},
    {.section = "Climat", .rule = "DeltaT", .place = "Climat/DeltaT", .min = -15.0, .max = 15.0, .frostToo = true},
    // The return period's spinner, from 2 years to its own upper limit.
    {.section = "Climat", .rule = "Period", .place = "Climat/Period", .min = 2.0, .max = 1000.0, .marker = -99.0,
     .whole = true, .frostToo = true},
    // A winter's air temperature has no box: the frost simulation's depths stop being
    // numbers a soil could have far beyond any temperature (from about 1e20 °C). The
    // worked project's winter, and its design index, are the sine model's.
    {.section = "Climat", .rule = "Ta", .place = "CLM/Donnee@Ta", .min = -1e6, .max = 1e6,
     .taken = Opening::AsComputed, .frostToo = true},
    {.section = "Climat", .rule = "IG", .place = "Climat/IG", .min = 0.0, .max = 5000.0, .taken = Opening::AsComputed},

    // ---- The objectives. A design life as the traffic tool's box takes it (the
    // objectives panel's has no limits). The worked project's design life and traffic are
    // the traffic tool's.
    {.section = "Objectifs", .rule = "DureeVie", .place = "Selection/DureeVie", .min = 1.0, .max = 100.0,
     .taken = Opening::AsComputed},
    {.section = "Objectifs", .rule = "DureeVie", .place = "Prevision/DureeVie", .min = 1.0, .max = 100.0},
    // The design traffic's box has no limits: a count of axle loads, never below 0.
    {.section = "Objectifs", .rule = "ECAS", .place = "Selection/ECAS", .min = 0.0, .copies = {"AASHTO1993/ECAS"},
     .taken = Opening::AsComputed},
    {.section = "Objectifs", .rule = "BB_Differed", .place = "Selection/BB_Differed", .min = 0.0, .max = 100.0,
     .whole = true},
    // The criteria the AASHTO panel's boxes show (the reliability in per cent); the
    // initial serviceability lies above the final one.
    {.section = "Objectifs", .rule = "PSIi", .place = "Selection/PSIi", .max = 5.0, .minFrom = "PSIf",
     .minOpen = true},
    {.section = "Objectifs", .rule = "PSIf", .place = "Selection/PSIf", .min = 0.0, .maxFrom = "PSIi",
     .maxOpen = true},
    {.section = "Objectifs", .rule = "So", .place = "Selection/So", .min = 0.0, .max = 1.0},
    {.section = "Objectifs", .rule = "R", .place = "Selection/R", .min = 0.5, .max = 0.999},
    {.section = "Objectifs", .rule = "Vitesse", .place = "Selection/Vitesse", .min = 25.0, .max = 100.0, .whole = true},
    // The road factor's box has no limits (it only shows it) and the frost protection
    // refuses a negative one: the program takes up to ten times any road's.
    {.section = "Objectifs", .rule = "FR", .place = "Selection/FR", .min = 0.0, .max = 10.0, .copies = {"Gel1994/FR"}},
    // The admissible heave's box has no limits: the program takes what the frost
    // simulation takes, from a millimetre (none at all would admit no frost).
    {.section = "Objectifs", .rule = "hadmis", .place = "Selection/hadmis", .min = 0.001, .max = 1000.0,
     .frostToo = true},
    // The traffic tool's boxes. The project year's spinner starts at the counting year.
    {.section = "Objectifs", .rule = "AnneeComptage", .place = "Prevision/AnneeComptage", .min = 1900.0,
     .maxFrom = "AnneeProjet", .whole = true},
    {.section = "Objectifs", .rule = "AnneeComptage", .place = "Prevision/AnneeProjet", .max = 2100.0,
     .minFrom = "AnneeComptage", .whole = true},
    // The counted traffic's box has no limits: the program takes up to a million vehicles
    // a day, about twice the busiest highways.
    {.section = "Objectifs", .rule = "DJMAComptage", .place = "Prevision/DJMAComptage", .min = 0.0, .max = 1e6},
    {.section = "Objectifs", .rule = "Njrs", .place = "Prevision/Njrs", .min = 0.0, .max = 365.0},
    {.section = "Objectifs", .rule = "g", .place = "Prevision/g", .min = 0.0, .max = 1.0},
    {.section = "Objectifs", .rule = "FractVL", .place = "Agressivite/FractVL", .min = 0.0, .max = 1.0},
    // The two directions share the whole traffic.
    {.section = "Objectifs", .rule = "FractDirTrafic", .place = "Direction1@FractDirTrafic", .min = 0.0, .max = 1.0,
     .complements = {"Objectifs/OutilECAS/Selection/Repartition/Direction2@FractDirTrafic"}},
    // A lane's safety factor: lane 1's box is locked, showing 1 (a file may give up to 2).
    {.section = "Objectifs", .rule = "FS", .place = "Direction1/Voie1@FS", .min = 1.0, .max = 2.0},
    {.section = "Objectifs", .rule = "FS", .place = "Direction1/Voie2@FS", .min = 1.0, .max = 9.0},
    // A truck factor's box has no limits: the program takes up to 100 ÉCAS a truck, real
    // ones lying between 0.1 and a few. The worked project's is its road type's.
    {.section = "Objectifs", .rule = "TF", .place = "Agressivite/TF", .min = 0.0, .max = 100.0,
     .taken = Opening::AsComputed},
    // The counts of a classification have no limits in their boxes: the program takes up
    // to a hundred million a type, whose sum over the delivered types stays a 32-bit count.
    {.section = "Objectifs", .rule = "NbVL", .place = "Classification/VL@NbVL", .min = 0.0, .max = 1e8,
     .whole = true, .written = false},

    // ---- The AASHTO panel.
    {.section = "AASHTO1993", .rule = "PSIi", .place = "AASHTO1993/PSIi", .max = 5.0, .minFrom = "PSIf",
     .minOpen = true},
    {.section = "AASHTO1993", .rule = "PSIf", .place = "AASHTO1993/PSIf", .min = 0.0, .maxFrom = "PSIi",
     .maxOpen = true},
    {.section = "AASHTO1993", .rule = "So", .place = "AASHTO1993/So", .min = 0.0, .max = 1.0},
    {.section = "AASHTO1993", .rule = "R", .place = "AASHTO1993/R", .min = 0.5, .max = 0.999},
    {.section = "AASHTO1993", .rule = "Vitesse", .place = "AASHTO1993/Vitesse", .min = 25.0, .max = 100.0,
     .whole = true},
    // A layer's modulus factor: its spinner takes its material's limits.
    {.section = "AASHTO1993", .rule = "FMR", .place = "Couches/CH1@FMR", .minFrom = "Materiaux:FMRMin",
     .maxFrom = "Materiaux:FMRMax"},

    // ---- The frost protection panel.
    {.section = "Gel1994", .rule = "FP", .place = "Gel1994/FP", .min = 0.0, .max = 1.0},
    {.section = "Gel1994", .rule = "OptIG", .place = "Gel1994/OptIG", .min = 0.0, .max = 1.0, .whole = true},

    // ---- The frost simulation panel. Every layer takes the frozen soil's temperature; the
    // gradient's method is one of five buttons.
    {.section = "Gel2005", .rule = "DefaultFrozenSoilsTemp", .place = "Gel2005/DefaultFrozenSoilsTemp", .min = -20.0,
     .max = -0.2,
     .copies = {"Gel2005/Couches/CH1@Temperature", "Gel2005/Couches/CH2@Temperature", "Gel2005/Couches/CH3@Temperature",
                "Gel2005/Couches/CH4@Temperature", "Gel2005/Couches/CH5@Temperature",
                "Gel2005/Couches/CH6@Temperature"}},
    {.section = "Gel2005", .rule = "FilterTp", .place = "Gel2005/FilterTp", .min = 0.0, .max = 1.0},
    {.section = "Gel2005", .rule = "optGradTplus", .place = "Gel2005/optGradTplus", .min = 1.0, .max = 5.0,
     .whole = true},
    // As the objectives' admissible heave.
    {.section = "Gel2005", .rule = "hadmis", .place = "Gel2005/hadmis", .min = 0.001, .max = 1000.0},
    // A layer's dry density is the structure's: with its copies, its cases are the
    // structure's (below); here, a copy that differs, refused. Its water content is its
    // own.
    {.section = "Gel2005", .rule = "MVsec", .place = "Couches/CH1@MVsec", .min = 0.001, .max = 10.0,
     .taken = Opening::NotAsItIs},
    {.section = "Gel2005", .rule = "FrEau", .place = "Couches/CH1@FrEau", .min = 0.0, .max = 1.0},
    // The floor of the latent heat has no box: the parameter grid takes any number from 0,
    // which the program keeps to what the layer holds, a single.
    {.section = "Gel2005", .rule = "Lfmin", .place = "Couches/CH1@Lfmin", .min = 0.0,
     .max = static_cast<double>(std::numeric_limits<float>::max())},
    // The boxes whose limits the layer's material gives, within the widest the parameter
    // grid lets a material give them (the solids' density: never below a dry density), or
    // their own range where the grid lets a material give wider ones (the specific
    // surface, below the simulation's limit). Each on a layer whose material gives it a
    // range. The solids' conductivity's box starts at the floor of its method where that
    // lies below the material's minimum (1 W/(m·K) for the methods of the worked project).
    {.section = "Gel2005", .rule = "SPo", .place = "Couches/CH3@SPo", .min = 0.0, .max = 25.0,
     .innerMinFrom = "SPoMin", .innerMaxFrom = "SPoMax"},
    {.section = "Gel2005", .rule = "aSP", .place = "Couches/CH3@aSP", .min = 0.0, .max = 25.0,
     .innerMinFrom = "aSPMin", .innerMaxFrom = "aSPMax"},
    {.section = "Gel2005", .rule = "ks", .place = "Couches/CH1@ks", .min = 0.0, .max = 25.0, .innerMaxFrom = "ksMax",
     .innerMin = 1.0},
    {.section = "Gel2005", .rule = "Vbe", .place = "Couches/CH1@Vbe", .min = 0.0, .max = 1.0,
     .innerMinFrom = "VbeMin", .innerMaxFrom = "VbeMax"},
    {.section = "Gel2005", .rule = "MVsolides", .place = "Couches/CH1@MVsolides", .min = 0.001, .max = 25.0,
     .innerMinFrom = "MVsolidesMin", .innerMaxFrom = "MVsolidesMax"},
    {.section = "Gel2005", .rule = "Ss", .place = "Couches/CH3@Ss", .min = 0.0, .max = 1000.0, .maxOpen = true,
     .innerMinFrom = "SsMin", .innerMaxFrom = "SsMax"},

    // ---- The structure's layer values, which the layer table and the layer hold (no
    // rule table of the program has them). A thickness: its spinner takes its material's
    // limits, the layer's own.
    {.section = "Projet", .rule = "H", .place = "Couches/CH1@H", .minFrom = "HMin", .maxFrom = "HMax",
     .copies = {"AASHTO1993/Couches/CH1@H", "Gel2005/Couches/CH1@H"}, .frostToo = true},
    // A layer's limits are its material's (their copies), about its thickness; the
    // smallest as the parameter grid takes it.
    {.section = "Projet", .rule = "HMin", .place = "Couches/CH1@HMin", .min = 0.001, .maxFrom = "H",
     .copies = {"Materiaux/ESG-14@HMin"}},
    {.section = "Projet", .rule = "HMax", .place = "Couches/CH1@HMax", .minFrom = "H",
     .copies = {"Materiaux/ESG-14@HMax"}},
    // The dry density as the frost simulation's spinner shows it (the layer takes any
    // above 0).
    {.section = "Projet", .rule = "MVsec", .place = "Couches/CH1@MVsec", .min = 0.001, .max = 10.0,
     .copies = {"AASHTO1993/Couches/CH1@MVsec", "Gel2005/Couches/CH1@MVsec"}, .frostToo = true},
    {.section = "Projet", .rule = "FrEau", .place = "Couches/CH1@FrEau", .min = 0.0, .max = 1.0,
     .copies = {"AASHTO1993/Couches/CH1@FrEau", "Gel2005/Couches/CH1@FrEau"}, .frostToo = true},
    {.section = "Projet", .rule = "Poisson", .place = "Couches/CH1@Poisson", .min = 0.0, .max = 0.5,
     .copies = {"AASHTO1993/Couches/CH1@Poisson"}},
    // A unit cost has no box (its grid takes any number from 0): the program takes up to
    // 100 000, some hundreds of times the dearest paving material.
    {.section = "Projet", .rule = "CostPerUnit", .place = "Couches/CH1@CostPerUnit", .min = 0.0, .max = 100000.0},
    {.section = "Projet", .rule = "CostFactor", .place = "Couches/CH1@CostFactor", .min = 0.0, .max = 1.0,
     .whole = true},
};

/// A section of the file and the program's table of the rules of the values it holds.
struct RuledSection {
  const char* section;
  std::span<const controls::ValueRule> rules;
};
const RuledSection kRuledSections[] = {
    {"Climat", climate::kClimateRules}, {"Objectifs", objectives::kObjectivesRules}, {"AASHTO1993", aashto::kRules},
    {"Gel1994", gelvrx::kRules},        {"Gel2005", ssr::kRules},
};

/// The place `place` of a box: its label ends with it.
bool IsAt(const Place& p, const char* place) {
  const QString end = QLatin1String(place);
  return p.label == end || p.label.endsWith(QLatin1Char('/') + end);
}

/// The limit `from` of a box at `place` in `doc` (see Box), or `fixed` when none.
std::optional<double> LimitOf(const QDomDocument& doc, const Place& place, double fixed, const char* from) {
  if (from == nullptr) return fixed;
  const QDomElement e = ElementAt(doc, place.steps);
  const QString name = QLatin1String(from);
  const QString column = QStringLiteral("Materiaux:");
  if (name.startsWith(column)) {
    QString key;
    for (const char* material : {"Materiau", "MateriauNom", "Material"})
      if (e.hasAttribute(QLatin1String(material))) key = e.attribute(QLatin1String(material));
    const QDomElement row = MaterialRow(doc, key);
    if (row.isNull() || !row.hasAttribute(name.mid(column.size()))) return std::nullopt;
    return NumberIn(row.attribute(name.mid(column.size())));
  }
  if (e.hasAttribute(name)) return NumberIn(e.attribute(name));
  const QDomElement sibling = e.parentNode().firstChildElement(name);
  return sibling.isNull() ? std::nullopt : NumberIn(sibling.text());
}

/// One place of the file, with the copies of its value, made one variant.
struct PlaceCase {
  std::vector<Place> places;
  Variant variant;
  /// The values that make up 1 with it, made 1 less it.
  std::vector<Place> complements = {};
};

/// The values of the sections of a file, found once.
using SectionPlaces = std::map<QString, std::vector<Place>>;

/// A box at its place in a file: the place of its value, with its copies and the values
/// that make up 1 with it, and its limits there.
struct BoxInFile {
  const Box* box = nullptr;
  std::vector<Place> edited;  ///< the value, then its copies
  std::vector<Place> complements;
  double min = -kNoLimit, max = kNoLimit;
  double innerMin = -kNoLimit, innerMax = kNoLimit;

  /// What a file does whose value (its copies and complements with it) is `v`: a value
  /// beyond the box, or at a limit it never takes, is refused naming it or brought within
  /// with a word; one within it is kept, save where the box says otherwise; one within
  /// the widest limits but beyond those its material gives is brought to them with a word.
  Opening OpeningAt(double v) const {
    if (v < min || v > max || (box->minOpen && v == min) || (box->maxOpen && v == max)) return Opening::NotAsItIs;
    if (v == min && box->atMin != Opening::Kept) return box->atMin;
    if (box->taken != Opening::Kept) return box->taken;
    if (v < innerMin || v > innerMax) return Opening::WithAWord;
    return Opening::Kept;
  }
};

/// The box `box` in `doc`, whose sections' values `sections` keeps once found; nothing
/// where the file writes no number there. A copy the file does not keep, or a limit it
/// does not give, is a failure: the box says what the worked project writes.
std::optional<BoxInFile> InFile(const QDomDocument& doc, const Box& box, SectionPlaces& sections) {
  const auto placesOf = [&](const QString& section) -> const std::vector<Place>& {
    if (!sections.contains(section)) sections[section] = Places(doc, section);
    return sections[section];
  };
  const std::vector<Place>& places = placesOf(QLatin1String(box.section));
  const auto at = std::find_if(places.begin(), places.end(),
                               [&box](const Place& p) { return IsAt(p, box.place) && NumberIn(p.value); });
  if (at == places.end()) return std::nullopt;
  BoxInFile found{.box = &box, .edited = {*at}, .complements = {}};
  // The copies, in the sections the file has (not the frost simulation's, switched off).
  const auto find = [&](const char* label, std::vector<Place>* into) {
    const QString other = QString::fromLatin1(label).section(QLatin1Char('/'), 0, 0);
    if (doc.documentElement().firstChildElement(other).isNull()) return;
    const std::vector<Place>& in = placesOf(other);
    const auto copy = std::find_if(in.begin(), in.end(), [label](const Place& p) { return p.label == QLatin1String(label); });
    EXPECT_TRUE(copy != in.end()) << "the worked project keeps no value of " << at->label.toStdString() << " at "
                                  << label;
    if (copy != in.end()) into->push_back(*copy);
  };
  for (const char* label : box.copies) find(label, &found.edited);
  for (const char* label : box.complements) find(label, &found.complements);
  const std::optional<double> min = LimitOf(doc, *at, box.min, box.minFrom);
  const std::optional<double> max = LimitOf(doc, *at, box.max, box.maxFrom);
  const std::optional<double> innerMin = LimitOf(doc, *at, box.innerMin, box.innerMinFrom);
  const std::optional<double> innerMax = LimitOf(doc, *at, box.innerMax, box.innerMaxFrom);
  EXPECT_TRUE(min && max && innerMin && innerMax) << "the file gives no limit of " << at->label.toStdString();
  if (!min || !max || !innerMin || !innerMax) return std::nullopt;
  found.min = *min;
  found.max = *max;
  found.innerMin = *innerMin;
  found.innerMax = *innerMax;
  return found;
}

/// A value of a box made the number `v`, as the file writes it.
QString NumberText(double v) { return QString::number(v, 'g', 10); }

/// Each value of a box at each limit of its box and just beside it (beyond a limit the
/// box takes, within one it never takes), at the limits its material gives where they
/// lie within, and at its "not given" marker; with `frost` false, of the boxes the frost
/// simulation's section holds too, in the file without that section. A box of a value
/// the file does not write is a failure: the box says what the worked project writes.
std::vector<PlaceCase> BoundCases(const QDomDocument& doc, bool frost) {
  std::vector<PlaceCase> cases;
  SectionPlaces sections;
  for (const Box& box : kBoxes) {
    if (!frost && !box.frostToo) continue;
    const std::optional<BoxInFile> found = InFile(doc, box, sections);
    if (!found) {
      EXPECT_FALSE(box.written) << "the worked project writes no number at " << box.section << " " << box.place;
      continue;
    }
    EXPECT_TRUE(box.written) << "the worked project writes " << found->edited.front().label.toStdString()
                             << ": its box is swept";
    const auto step = [&box](double bound) { return box.whole ? 1.0 : std::max(std::fabs(bound) * 1e-4, 1e-4); };
    const auto add = [&](const char* what, double v) {
      // A limit of "any number" has no value to be at.
      if (!std::isfinite(v) || std::fabs(v) >= 1e30) return;
      cases.push_back({found->edited, Variant{what, NumberText(v), found->OpeningAt(v)}, found->complements});
    };
    add("at its minimum", found->min);
    if (box.minOpen) add("just above its minimum", found->min + step(found->min));
    else add("just below its minimum", found->min - step(found->min));
    add("at its maximum", found->max);
    if (box.maxOpen) add("just below its maximum", found->max - step(found->max));
    else add("just above its maximum", found->max + step(found->max));
    if (found->innerMin > found->min) add("at its material's minimum", found->innerMin);
    if (found->innerMax < found->max) add("at its material's maximum", found->innerMax);
    if (box.marker) cases.push_back({found->edited, Variant{"not given", NumberText(*box.marker), box.taken},
                                     found->complements});
  }
  return cases;
}

/// What a file may do whose value at `place`, of section `section`, is `variant` alone:
/// as its box says, where the place is a box's and the value has neither copies nor
/// complements in the file (alone, it would differ from them); else anything.
Opening OpeningAlone(const QDomDocument& doc, const QString& section, const Place& place, const Variant& variant,
                     SectionPlaces& sections) {
  const std::optional<double> v = variant.text ? NumberIn(*variant.text) : std::nullopt;
  if (!v || !std::isfinite(*v) || std::fabs(*v) >= 1e30) return Opening::Either;
  for (const Box& box : kBoxes) {
    if (section != QLatin1String(box.section) || !IsAt(place, box.place)) continue;
    const std::optional<BoxInFile> found = InFile(doc, box, sections);
    if (!found || found->edited.front().label != place.label) continue;
    if (found->edited.size() > 1 || !found->complements.empty()) return Opening::Either;
    if (box.marker && *v == *box.marker) return box.taken;
    return found->OpeningAt(*v);
  }
  return Opening::Either;
}

// What the frost simulation's section holds of the other sections' values: its copies of
// a layer's thickness, dry density and water content, and the columns of a material that
// make a layer of the simulation.
const QSet<QString> kFrostLayerCopies = {QStringLiteral("H"), QStringLiteral("MVsec"), QStringLiteral("FrEau")};
const QSet<QString> kFrostMaterialColumns = {
    QStringLiteral("Gel2005"),          QStringLiteral("MVsolidesInitial"), QStringLiteral("ksInitial"),
    QStringLiteral("Cms"),              QStringLiteral("FrEauInitial"),     QStringLiteral("SsInitial"),
    QStringLiteral("OptKu"),            QStringLiteral("OptKf"),            QStringLiteral("KappaKu"),
    QStringLiteral("KappaKf"),          QStringLiteral("Chi"),              QStringLiteral("Eta"),
    QStringLiteral("VbeInitial"),       QStringLiteral("Ku"),               QStringLiteral("Kf"),
    QStringLiteral("SPoInitial"),       QStringLiteral("aSPInitial"),       QStringLiteral("FS"),
    QStringLiteral("SrCritique"),       QStringLiteral("Tf"),               QStringLiteral("Lfmin"),
    QStringLiteral("nmin"),             QStringLiteral("nmax"),             QStringLiteral("SPomin"),
    QStringLiteral("SPomax"),           QStringLiteral("aSPmin"),           QStringLiteral("aSPmax"),
    QStringLiteral("ksMin"),            QStringLiteral("ksMax"),            QStringLiteral("SsMin"),
    QStringLiteral("SsMax"),            QStringLiteral("VbeMin"),           QStringLiteral("VbeMax"),
    QStringLiteral("MVsolidesMin"),     QStringLiteral("MVsolidesMax"),
};
/// The material whose columns are swept with the frost simulation off: a granular base,
/// whose every parameter of the simulation is in use (the others go through the same
/// reading).
const QString kFrostMaterial = QStringLiteral("MG-20");

/// A value of the structure's or a material's that the frost simulation's section holds
/// too.
bool FrostHoldsToo(const Place& p) {
  if (p.label.startsWith(QLatin1String("Projet/Couches/"))) return kFrostLayerCopies.contains(p.name);
  return p.row == kFrostMaterial && kFrostMaterialColumns.contains(p.name);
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

/// Whether the message `m` names `name` as a word of its own, whatever the case.
bool Names(const QString& m, const QString& name) {
  const QRegularExpression word(QStringLiteral("(?<![\\w])") + QRegularExpression::escape(name) +
                                    QStringLiteral("(?![\\w])"),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  return word.match(m).hasMatch();
}

// ---- The suite ---------------------------------------------------------------------------------

struct Shard {
  const char* section;
  int index;
  int count;
  /// The file of the worked project with every module on; else with the frost
  /// simulation off, the cases of the values its section holds too (FrostHoldsToo, and
  /// the boxes marked so).
  bool frost = true;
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
    delete savedWithoutFrost_;
    delete frenchUser_;
  }

 protected:
  QString Said() const { return messages_.All(); }

  std::unique_ptr<frmProject> Open(const QString& file) { return test_support::OpenWithoutLoop(file, ++windowNumber_); }

  /// The worked project's file as the program writes it with the frost simulation off:
  /// its file without the section "Gel2005", opened and saved. Made once, by the first
  /// case that needs it.
  const QByteArray& SavedWithoutFrost() {
    if (savedWithoutFrost_ != nullptr) return *savedWithoutFrost_;
    savedWithoutFrost_ = new QByteArray();
    QDomDocument doc;
    EXPECT_TRUE(XmlParse(*saved_, &doc, nullptr));
    doc.documentElement().removeChild(doc.documentElement().firstChildElement(QLatin1String(gel2005::kSectionName)));
    const QString file = worked_->Folder() + QStringLiteral("/Sans-gel.rou");
    WriteBytes(file, doc.toByteArray());
    messages_.Clear();
    const std::unique_ptr<frmProject> window = Open(file);
    EXPECT_NE(window, nullptr) << "the worked project without its frost simulation does not open: "
                               << Said().toStdString();
    EXPECT_TRUE(messages_.Empty()) << Said().toStdString();
    if (window && window->FileSave()) *savedWithoutFrost_ = Bytes(file);
    EXPECT_FALSE(savedWithoutFrost_->isEmpty()) << "not saved: " << Said().toStdString();
    EXPECT_FALSE(savedWithoutFrost_->contains("<Gel2005")) << "the frost simulation is still on";
    return *savedWithoutFrost_;
  }

  /// The case at `places` of the file `saved` (a value and its copies) as `variant`, with
  /// the values at `complements` made 1 less it: refused naming the value, or taken and
  /// kept, as the variant says.
  void Sweep(QDomDocument& doc, std::span<const Place> places, const Variant& variant, const QByteArray& saved,
             std::span<const Place> complements = {}) {
    const Place& place = places.front();
    QStringList named{place.name};
    if (!place.row.isEmpty()) named << place.row;
    std::vector<std::function<void()>> undo;
    if (const std::optional<double> v = variant.text ? NumberIn(*variant.text) : std::nullopt)
      for (const Place& complement : complements)
        undo.push_back(Edit(doc, complement, Variant{"", NumberText(1.0 - *v)}));
    const QByteArray bytes = Edited(doc, places, variant);
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) (*it)();
    SweepFile(bytes, named, variant.opening, saved, places, variant.text.value_or(QString()));
  }

  /// The file `bytes`, made from the program's file `saved`, opened: refused, or taken and
  /// kept, as `opening` says; a refusal or a word names each of `named`. Once opened, it
  /// computes on what its windows show, and saves a file that opens again without a word
  /// and saves to the same bytes. A value kept (Opening::Kept) is `value` at each of
  /// `places` of the file it saves.
  void SweepFile(const QByteArray& bytes, const QStringList& named, Opening opening, const QByteArray& saved,
                 std::span<const Place> places = {}, const QString& value = {}) {
    const QString file = worked_->Folder() + QStringLiteral("/Balayage.rou");
    WriteBytes(file, bytes);
    messages_.Clear();
    std::unique_ptr<frmProject> window = Open(file);
    // A refusal, or a word on opening, names what it is about, and the material of a
    // material row: as a word of its own ("H" is not named by "Couche", nor "ng" by
    // "changé").
    for (const QString& m : messages_.Texts())
      for (const QString& name : named) EXPECT_TRUE(Names(m, name)) << name.toStdString() << " in: " << m.toStdString();
    if (!window) {
      EXPECT_TRUE(opening == Opening::Either || opening == Opening::NotAsItIs) << "refused: " << Said().toStdString();
      EXPECT_EQ(messages_.Texts().size(), 1) << "refused in: " << Said().toStdString();
      return;
    }
    const bool silent = messages_.Empty();
    if (opening == Opening::WithAWord) {
      EXPECT_FALSE(silent) << "taken as it is, without a word";
    }
    if (opening == Opening::WithoutWord || opening == Opening::Kept || opening == Opening::AsComputed) {
      EXPECT_TRUE(silent) << Said().toStdString();
    }
    messages_.Clear();
    ExpectComputedAsShown(*window);
    ASSERT_TRUE(window->FileSave()) << Said().toStdString();
    const QByteArray first = Bytes(file);
    if (opening == Opening::Kept) ExpectKept(first, places, value);
    if (opening == Opening::AsComputed) {
      EXPECT_EQ(FirstDifference(first, saved).toStdString(), "") << "the value computed again is the file's";
    }
    // A value beyond its rule taken without a word must be one the program does not read
    // (it writes back what it computes, the worked project's own file).
    if (opening == Opening::NotAsItIs && silent) {
      EXPECT_EQ(FirstDifference(first, saved).toStdString(), "") << "taken as it is, without a word";
    }
    window.reset();
    // The file the program wrote of the worked project opens and saves the same: no
    // need to see that again.
    if (first == saved) return;
    std::unique_ptr<frmProject> again = Open(file);
    ASSERT_NE(again, nullptr) << "the program's own file does not open: " << Said().toStdString();
    EXPECT_TRUE(messages_.Empty()) << Said().toStdString();
    ExpectComputedAsShown(*again);
    ASSERT_TRUE(again->FileSave());
    EXPECT_EQ(FirstDifference(Bytes(file), first).toStdString(), "") << "one project, two files";
  }

  /// The file `written` holds `value` at each of `places`, as the program keeps it: the
  /// same number, or the single it is kept as.
  static void ExpectKept(const QByteArray& written, std::span<const Place> places, const QString& value) {
    QDomDocument doc;
    ASSERT_TRUE(XmlParse(written, &doc, nullptr));
    const std::optional<double> given = NumberIn(value);
    ASSERT_TRUE(given.has_value()) << value.toStdString();
    for (const Place& place : places) {
      const QDomElement e = ElementAt(doc, place.steps);
      const QString text = place.attribute.isEmpty() ? e.text() : e.attribute(place.attribute);
      const std::optional<double> kept = NumberIn(text);
      EXPECT_TRUE(kept && static_cast<float>(*kept) == static_cast<float>(*given))
          << place.label.toStdString() << " is " << value.toStdString() << " in the file opened, "
          << text.toStdString() << " in the file saved";
    }
  }

  inline static WorkedProject* worked_ = nullptr;
  inline static QByteArray* saved_ = nullptr;
  inline static QByteArray* savedWithoutFrost_ = nullptr;
  inline static test_support::FrenchUser* frenchUser_ = nullptr;
  inline static int windowNumber_ = 100;
  test_support::RecordedMessages messages_;
};

TEST_P(FileSweep, EveryValueIsRefusedNamingItOrTakenAndKept) {
  const Shard& shard = GetParam();
  const QByteArray& saved = shard.frost ? *saved_ : SavedWithoutFrost();
  QDomDocument doc;
  ASSERT_TRUE(XmlParse(saved, &doc, nullptr));
  const auto mine = [&shard](std::size_t i) { return i % static_cast<std::size_t>(shard.count) == static_cast<std::size_t>(shard.index); };
  if (shard.section == std::string_view("Bounds")) {
    const std::vector<PlaceCase> cases = BoundCases(doc, shard.frost);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      // By pairs: a value at a limit opens and computes, just beyond it is mostly refused.
      if (!mine(i / 2)) continue;
      SCOPED_TRACE(cases[i].places.front().label.toStdString() + " " + cases[i].variant.name);
      Sweep(doc, cases[i].places, cases[i].variant, saved, cases[i].complements);
    }
    return;
  }
  if (shard.section == std::string_view("Written")) {
    const std::vector<FileCase> cases = WrittenCases(*saved_);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (!mine(i)) continue;
      SCOPED_TRACE(cases[i].name);
      SweepFile(cases[i].bytes, cases[i].named, cases[i].named.isEmpty() ? Opening::WithoutWord : Opening::WithAWord,
                saved);
    }
    return;
  }
  std::vector<Place> places = Places(doc, QString::fromLatin1(shard.section));
  ASSERT_FALSE(places.empty()) << "the file has no section " << shard.section;
  if (!shard.frost) {
    std::erase_if(places, [](const Place& p) { return !FrostHoldsToo(p); });
    ASSERT_FALSE(places.empty()) << "no value of " << shard.section << " that the frost simulation holds too";
  }
  SectionPlaces sections;
  for (std::size_t i = static_cast<std::size_t>(shard.index); i < places.size(); i += static_cast<std::size_t>(shard.count)) {
    for (Variant v : VariantsOf(places[i])) {
      SCOPED_TRACE(places[i].label.toStdString() + " " + v.name);
      v.opening = OpeningAlone(doc, QString::fromLatin1(shard.section), places[i], v, sections);
      Sweep(doc, std::span<const Place>(&places[i], 1), v, saved);
    }
  }
}

// Every rule of the program's tables has its box here, so that a rule the program comes
// to add is swept at its limits once its box is written.
TEST(FileSweepBoxes, EveryRuleOfTheProgramHasItsBox) {
  for (const RuledSection& ruled : kRuledSections) {
    for (const controls::ValueRule& rule : ruled.rules) {
      const bool boxed = std::any_of(std::begin(kBoxes), std::end(kBoxes), [&](const Box& box) {
        return std::string_view(box.section) == ruled.section &&
               QLatin1String(box.rule).compare(QLatin1String(rule.name), Qt::CaseInsensitive) == 0;
      });
      EXPECT_TRUE(boxed) << ruled.section << ": the rule " << rule.name << " has no box";
    }
  }
}

std::vector<Shard> Shards() {
  const std::pair<const char*, int> sections[] = {{"Document", 1}, {"Materiaux", 12}, {"Projet", 3},
                                                  {"Climat", 2},  {"Objectifs", 3},  {"AASHTO1993", 6},
                                                  {"Gel1994", 1}, {"Gel2005", 6},    {"Bounds", 2},
                                                  {"Written", 2}};
  // With the frost simulation off, the values its section holds too: at the door of
  // their own section, which alone holds them there.
  const std::pair<const char*, int> withoutFrost[] = {{"Materiaux", 1}, {"Projet", 1}, {"Bounds", 1}};
  std::vector<Shard> shards;
  for (const auto& [section, count] : sections)
    for (int i = 0; i < count; ++i) shards.push_back({section, i, count});
  for (const auto& [section, count] : withoutFrost)
    for (int i = 0; i < count; ++i) shards.push_back({section, i, count, false});
  return shards;
}

INSTANTIATE_TEST_SUITE_P(Sweep, FileSweep, ::testing::ValuesIn(Shards()),
                         [](const ::testing::TestParamInfo<Shard>& info) {
                           return test_support::CaseName(std::string(info.param.section) +
                                                         (info.param.frost ? " " : " without frost ") +
                                                         std::to_string(info.param.index + 1) + " of " +
                                                         std::to_string(info.param.count));
                         });

}  // namespace
