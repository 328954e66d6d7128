// The material parameter editor walked as a user can walk it, from each delivered
// material, on the worked project filled (objectives, traffic, climate), so that the
// design and the frost simulation compute. Each column of the rule table is typed at the
// values its rule gives on the row as it stands (its bounds, just beyond them, between
// them, the largest single and what a layer saves it as, just below a layer's or a box's
// limit, an empty cell where a row may have one), alone and after each partner column it
// reads was emptied; and each pair of partner columns is typed one after the other, in
// both orders.
//
// The rules are this test's own transcription of the rule table, with the values the
// layers take for an empty cell (a bound judged with the partner the design takes). Every
// decision of the editor (the one its cell delegate takes, the project's layers judging
// the row) is held to them: an edit the table takes is taken, unless a rule the program
// documents beyond the table (what a layer holds, what a box shows, what the design or
// the simulation can compute with) refuses it; an edit the table refuses is refused.
//
// Then what the editor takes goes through real files: one edit of each kind (the column,
// the kind of value, the partner emptied before) and one of each change of what the rules
// make of a row's cells is typed into the parameter editor of a real project on a
// material, saved and opened again, without a word, to the same bytes; every material
// also takes each column's way from the grid to the layers. An edit refused because the
// design could not compute with it is forced into the row past the editor: the design
// then says, in the refusal's words, what it cannot compute, and the project saves, opens
// again saying it once more, and saves the same bytes. Then the files earlier editors wrote, which held each cell to its own
// rule only: they open, the row brought within its rules with a word; a row no editor
// writes is refused.

#include <QApplication>
#include <QDomDocument>
#include <QDomNodeList>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../editors/grid_typing.h"
#include "core/storage/database.h"
#include "core/storage/globals.h"
#include "core/storage/working_tables.h"
#include "editors/frm_edit_data.h"
#include "editors/material_rules.h"
#include "editors/materials_grid.h"
#include "flexura/aashto_layer.h"
#include "flexura/mod_mee.h"
#include "panels/design/ctl_aashto_ui.h"
#include "project/ctl_project.h"
#include "shell/frm_project.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/french_user.h"
#include "support/opened_project.h"
#include "support/project_widgets.h"
#include "support/recorded_messages.h"
#include "support/worked_project.h"

namespace {

using test_support::Bytes;
using test_support::FirstDifference;
using test_support::WorkedProject;
using test_support::WorkedProjectFile;

/// "No upper limit" of the table, and "any number" with its opposite.
constexpr double kNoLimit = 1.79769313486231E+308;
/// The largest single, and the text of it a layer saves (which reads back to it).
constexpr double kLargestSingle = 3.4028234663852886E+38;
/// The marker the layers take for an empty coefficient bound, just below the largest single.
constexpr double kNoValue = 3.402822E+38;

// ---- The rule table, as the editor's window gives it --------------------------------------

/// A bound of a rule: a number, or the number another column of the row holds.
struct Bound {
  double value = 0;
  const char* column = nullptr;
};
Bound N(double v) { return {v, nullptr}; }
Bound C(const char* column) { return {0, column}; }

struct ColumnRule {
  const char* column;
  Bound lo, hi;
  /// The values an "equal to" rule takes (then lo and hi are not used).
  std::vector<double> equalTo = {};
  /// Some rows may leave the cell empty (which rows: EmptyAllowed).
  bool mayBeEmpty = false;
  /// Other columns the rule reads (besides its bounds).
  std::vector<const char*> reads = {};
};

const std::vector<ColumnRule>& Rules() {
  static const std::vector<ColumnRule> rules = {
      {"Modele", {}, {}, {10, 20, 30, 40}},
      // The pairs whose partner may be empty: the bounds below hold while the partner has
      // a value (see PairWithoutPartner otherwise).
      {"MRmin", N(0), C("MRmax"), {}, true},
      {"MRmax", C("MRmin"), N(kNoLimit), {}, true},
      {"FAS", N(-1), N(2)},
      {"FMRMin", N(0.0001), N(1)},
      {"FMRInitial", C("FMRMin"), C("FMRMax")},
      {"FMRMax", N(1), N(kNoLimit)},
      {"K0", N(0), N(kNoLimit)},
      {"K1", N(0.1), N(kNoLimit)},
      {"K2", N(-kNoLimit), N(kNoLimit), {}, true, {"Modele"}},
      {"K3", N(-kNoLimit), N(kNoLimit), {}, true, {"Modele"}},
      {"K4", N(-kNoLimit), N(kNoLimit), {}, true},
      {"Cvalue", N(0.0001), N(kNoLimit)},
      {"aMin", N(0), C("aMax"), {}, true},
      {"aMax", C("aMin"), N(kNoLimit), {}, true},
      {"Ka", N(-kNoLimit), N(kNoLimit), {}, true, {"AASHTO1993"}},
      {"Kb", N(-kNoLimit), N(kNoLimit), {}, true, {"AASHTO1993"}},
      {"m", N(0), N(1)},
      {"HMin", N(0.001), C("HInitial")},
      {"HInitial", C("HMin"), C("HMax")},
      {"HMax", C("HInitial"), N(kNoLimit)},
      {"Hincrement", N(0.1), N(kNoLimit)},
      {"PrEffective", N(-kNoLimit), N(kNoLimit)},
      {"FS", N(0), N(2)},
      {"CoutUnitaire", N(0), N(kNoLimit)},
      {"MVsecInitial", N(0.005), C("MVsolidesInitial")},
      {"MVsolidesMin", C("MVsecInitial"), C("MVsolidesInitial")},
      {"MVsolidesInitial", C("MVsolidesMin"), C("MVsolidesMax")},
      {"MVsolidesMax", C("MVsolidesInitial"), N(25)},
      {"Lfmin", N(0), N(kNoLimit)},
      {"nmin", N(0), C("nmax")},
      {"nmax", C("nmin"), N(1)},
      {"Poisson", N(0), N(0.5)},
      {"FrEauInitial", N(0), N(25)},
      {"VbeMin", N(0), C("VbeInitial")},
      {"VbeInitial", C("VbeMin"), C("VbeMax")},
      {"VbeMax", C("VbeInitial"), N(1)},
      {"SsMin", N(0.0001), C("SsInitial")},
      {"SsInitial", C("SsMin"), C("SsMax")},
      {"SsMax", C("SsInitial"), N(150)},
      {"SPomin", N(0), C("SPoInitial")},
      {"SPoInitial", C("SPomin"), C("SPomax")},
      {"SPomax", C("SPoInitial"), N(25)},
      {"aSPmin", N(0), C("aSPInitial")},
      {"aSPInitial", C("aSPmin"), C("aSPmax")},
      {"aSPmax", C("aSPInitial"), N(25)},
      {"Cms", N(0), N(kNoLimit)},
      // The models: 0 takes the stored conductivity, 3 and 4 the dry conductivity's
      // coefficients; every whole number from 0 to 6 is one (from 1 without the stored one).
      {"OptKu", {}, {}, {0, 1, 3, 4, 6}, true, {"Ku"}},
      {"Ku", N(0), N(kNoLimit), {}, true, {"OptKu"}},
      {"OptKf", {}, {}, {0, 1, 3, 4, 6}, true, {"Kf"}},
      {"Kf", N(0), N(kNoLimit), {}, true, {"OptKf"}},
      {"ksMin", N(0), C("ksInitial")},
      {"ksInitial", C("ksMin"), C("ksMax")},
      {"ksMax", C("ksInitial"), N(25)},
      {"KappaKu", N(0.0001), N(25), {}, true, {"OptKu"}},
      {"KappaKf", N(0.0001), N(25), {}, true, {"OptKf"}},
      {"Chi", N(0.0001), N(25), {}, true, {"OptKu", "OptKf"}},
      {"Eta", N(0.0001), N(25), {}, true, {"OptKu", "OptKf"}},
      {"SrCritique", N(0), N(10)},
      {"Tf", N(-1), N(0)},
      {"AASHTO1993", {}, {}, {-1, 0, 1, 2}},
      // The frost protection's code, which the table lists under the name of an older
      // method; the program gives the materials' column its rule.
      {"Gel1994", {}, {}, {-1, 0, 1}},
      {"Gel2005", {}, {}, {1, 2}},
  };
  return rules;
}

const ColumnRule* RuleOf(const QString& column) {
  for (const ColumnRule& r : Rules())
    if (column.compare(QLatin1String(r.column), Qt::CaseInsensitive) == 0) return &r;
  return nullptr;
}

bool Is(const QString& column, const char* name) { return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

/// What the layers take for an empty cell: the design's and the simulation's values for
/// the columns they read with a default.
std::optional<double> TakenWhenEmpty(const QString& column) {
  static const std::pair<const char*, double> taken[] = {
      {"aMax", kNoValue}, {"aMin", 0},   {"MRmin", 1},   {"MRmax", kNoLimit}, {"K1", 0},       {"K2", 0},
      {"K3", 0},          {"K4", 0},     {"Ka", 0},      {"Kb", 0},           {"FAS", 1},      {"KappaKu", 1},
      {"KappaKf", 1},     {"Chi", 1.7},  {"Eta", 1.8},   {"ksInitial", 3}};
  for (const auto& [name, value] : taken)
    if (Is(column, name)) return value;
  return std::nullopt;
}

/// The pairs whose rule changes when the partner is empty: with no partner, any number
/// from 0.0001 (the table's rule), judged with the partner the design takes instead.
struct PairWithoutPartner {
  const char* column;
  const char* partner;
  bool lower;  // the column is the pair's lower bound
};
constexpr PairWithoutPartner kPairs[] = {
    {"MRmin", "MRmax", true}, {"MRmax", "MRmin", false}, {"aMin", "aMax", true}, {"aMax", "aMin", false}};

/// The pairs of partner columns: a column and each column its rule names, once each.
std::vector<std::pair<QString, QString>> PartnerPairs() {
  std::set<std::pair<QString, QString>> pairs;
  const auto add = [&](const char* a, const char* b) {
    if (RuleOf(QLatin1String(b)) == nullptr) return;  // a column no window edits
    QString x = QLatin1String(a), y = QLatin1String(b);
    if (x.compare(y, Qt::CaseInsensitive) > 0) std::swap(x, y);
    pairs.insert({x, y});
  };
  for (const ColumnRule& r : Rules()) {
    for (const Bound* b : {&r.lo, &r.hi})
      if (b->column) add(r.column, b->column);
    for (const char* other : r.reads) add(r.column, other);
  }
  return {pairs.begin(), pairs.end()};
}

/// The columns a column's rule names.
std::vector<QString> Partners(const ColumnRule& rule) {
  std::vector<QString> out;
  for (const Bound* b : {&rule.lo, &rule.hi})
    if (b->column) out.emplace_back(QLatin1String(b->column));
  for (const char* other : rule.reads) out.emplace_back(QLatin1String(other));
  return out;
}

// ---- A row as the grid holds it -------------------------------------------------------------

/// A material row: each column's value as the working table stores it.
struct Row {
  QStringList columns;
  std::vector<QVariant> values;
  /// How each column stores a typed number: whole, real, or as text.
  std::vector<char> kinds;
  /// Each column's place, by its name in lower case and, once asked, as the rules spell it.
  std::shared_ptr<QHash<QString, int>> places;

  int Index(const QString& name) const {
    if (const auto found = places->constFind(name); found != places->constEnd()) return *found;
    const int place = places->value(name.toLower(), -1);
    places->insert(name, place);
    return place;
  }
  QVariant Value(const QString& name) const {
    const int i = Index(name);
    return i < 0 ? QVariant() : values[static_cast<std::size_t>(i)];
  }
  bool Empty(const QString& name) const {
    const QVariant v = Value(name);
    return !v.isValid() || v.isNull();
  }
  std::optional<double> Number(const QString& name) const {
    const QVariant v = Value(name);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    bool ok = false;
    const double x = v.toDouble(&ok);
    return ok ? std::optional<double>(x) : std::nullopt;
  }
  shell::MaterialRowValue Cells() const {
    return [this](const QString& name) { return Value(name); };
  }
  QString Key() const { return Value(QStringLiteral("Cle")).toString(); }
};

/// The rows of the reference database's materials, as the working table copies them.
std::vector<Row> DeliveredRows(const core::Connection& conn) {
  const core::RowSet info = core::OpenReadOnly(conn, QStringLiteral("PRAGMA table_info(Materiaux)"));
  Row shape;
  auto places = std::make_shared<QHash<QString, int>>();
  for (int r = 0; r < info.RowCount(); ++r) {
    const QString name = info.Value(r, QStringLiteral("name")).toString();
    places->insert(name.toLower(), static_cast<int>(shape.columns.size()));
    shape.columns << name;
    const QString type = info.Value(r, QStringLiteral("type")).toString().toUpper();
    shape.kinds.push_back(type == QLatin1String("INTEGER") ? 'i' : type == QLatin1String("REAL") ? 'r' : 't');
  }
  shape.places = places;
  const core::RowSet all = core::OpenReadOnly(conn, QStringLiteral("SELECT * FROM Materiaux ORDER BY rowid"));
  std::vector<Row> rows;
  for (int r = 0; r < all.RowCount(); ++r) {
    Row row = shape;
    for (const QString& c : shape.columns) row.values.push_back(all.Value(r, c));
    rows.push_back(std::move(row));
  }
  return rows;
}

/// A number as a French user types it.
QString Typed(double v) { return QLocale().toString(v, 'g', QLocale::FloatingPointShortest); }

/// One edit: a column and the text typed ("" empties the cell).
struct Edit {
  QString column;
  QString text;
  /// What kind of value the walk offers ("le minimum", "juste au-delà du maximum" ...).
  std::string kind;
};

// ---- The table's judgement ----------------------------------------------------------------------

/// Whether the table lets the cell of `column` be empty on `row`.
bool EmptyAllowed(const Row& row, const ColumnRule& rule) {
  if (!rule.mayBeEmpty) return false;
  const QString c = QLatin1String(rule.column);
  const auto number = [&row](const char* name) { return row.Number(QLatin1String(name)); };
  const auto whole = [&](const char* name, double v) {
    const std::optional<double> x = number(name);
    return x && std::nearbyint(*x) == v;
  };
  if (Is(c, "K2")) return number("Modele") == 20.0;
  if (Is(c, "K3")) return number("Modele") != 10.0;
  if (Is(c, "Ka") || Is(c, "Kb"))
    return row.Value(QStringLiteral("Couches")).toString() == QLatin1String("8") || number("AASHTO1993") == -1.0 ||
           number("AASHTO1993") == 0.0;
  if (Is(c, "Ku")) return number("OptKu") != 0.0;
  if (Is(c, "Kf")) return number("OptKf") != 0.0;
  if (Is(c, "OptKu")) return !row.Empty(QStringLiteral("Ku"));
  if (Is(c, "OptKf")) return !row.Empty(QStringLiteral("Kf"));
  if (Is(c, "KappaKu")) return !whole("OptKu", 3) && !whole("OptKu", 4);
  if (Is(c, "KappaKf")) return !whole("OptKf", 3) && !whole("OptKf", 4);
  if (Is(c, "Chi") || Is(c, "Eta")) return !whole("OptKu", 4) && !whole("OptKf", 4);
  return true;
}

/// The range the table gives `rule` on `row`: typed (the rule of the cell being typed,
/// a partner that is empty judged with the value the design takes for it, never beyond
/// the table's own rule for an empty partner) or kept (another cell of the row, judged
/// as the layers read the row); nothing when a bound's cell holds no number.
std::optional<std::pair<double, double>> Range(const Row& row, const ColumnRule& rule, bool typed) {
  const QString c = QLatin1String(rule.column);
  for (const PairWithoutPartner& p : kPairs) {
    if (!Is(c, p.column) || !row.Empty(QLatin1String(p.partner))) continue;
    const double taken = *TakenWhenEmpty(QLatin1String(p.partner));
    if (typed) return p.lower ? std::pair{0.0001, std::min(kNoLimit, taken)} : std::pair{std::max(0.0001, taken), kNoLimit};
    return p.lower ? std::pair{0.0, taken} : std::pair{taken, kNoLimit};
  }
  if (Is(c, "OptKu") || Is(c, "OptKf")) {
    const bool stored = !row.Empty(QLatin1String(Is(c, "OptKu") ? "Ku" : "Kf"));
    return std::pair{stored ? 0.0 : 1.0, 6.0};
  }
  const auto resolve = [&](const Bound& b) -> std::optional<double> {
    if (b.column == nullptr) return b.value;
    if (const std::optional<double> x = row.Number(QLatin1String(b.column))) return x;
    return TakenWhenEmpty(QLatin1String(b.column));
  };
  const std::optional<double> lo = resolve(rule.lo), hi = resolve(rule.hi);
  if (!lo || !hi) return std::nullopt;
  return std::pair{*lo, *hi};
}

/// Whether the cell of `rule` on `row` keeps the table's rule.
bool TableKeeps(const Row& row, const ColumnRule& rule, bool typed) {
  const QString c = QLatin1String(rule.column);
  if (row.Empty(c)) return (!typed && TakenWhenEmpty(c)) || EmptyAllowed(row, rule);
  const std::optional<double> x = row.Number(c);
  if (!x) return false;
  if (!rule.equalTo.empty() && !Is(c, "OptKu") && !Is(c, "OptKf"))
    return std::find(rule.equalTo.begin(), rule.equalTo.end(), *x) != rule.equalTo.end();
  const std::optional<std::pair<double, double>> range = Range(row, rule, typed);
  return range && *x >= range->first && *x <= range->second;
}

/// Whether the table takes the edit of `column` that turns `before` into `after`: the
/// typed cell keeps its rule, and no other cell that kept its rule breaks it.
bool TableTakes(const Row& before, const Row& after, const QString& column) {
  if (!TableKeeps(after, *RuleOf(column), true)) return false;
  for (const ColumnRule& rule : Rules()) {
    if (Is(column, rule.column)) continue;
    if (TableKeeps(before, rule, false) && !TableKeeps(after, rule, false)) return false;
  }
  return true;
}

// ---- What the program refuses beyond the table, and says so ------------------------------------

/// A single as a layer keeps it: finite up to the midpoint above the largest single.
bool FitsSingle(double x) { return std::fabs(x) < 3.4028235677973366E+38; }

/// The program's rules beyond the table that refuse `edit` (turning `before` into `after`,
/// refused for `reason`): the words of the one that does, or nothing when none does. The
/// design's computation is told apart: only the project, forced, can show it right.
enum class Beyond { None, Rule, Computation };
Beyond BeyondTheTable(const Row& after, const Edit& edit, const QString& reason) {
  const QString& c = edit.column;
  const std::optional<double> x = after.Number(c);
  // What a layer keeps as a single (the two moduli bounds are doubles).
  if (x && !FitsSingle(*x) && !Is(c, "MRmin") && !Is(c, "MRmax")) return Beyond::Rule;
  // A layer's water content is a fraction, and its dry density goes into a box of 10 t/m³.
  if (x && Is(c, "FrEauInitial") && *x > 1) return Beyond::Rule;
  if (x && Is(c, "MVsecInitial") && *x > 10) return Beyond::Rule;
  // The design divides by a modulus bound; the simulation by a heat capacity, which a
  // layer of 10 t/m³ keeps as a single.
  if (x && Is(c, "MRmin") && *x == 0) return Beyond::Rule;
  // The stress point's depth is kept in hundredths as a 32-bit whole number; a unit cost
  // stays within the cost grids' range, which the project file holds it to.
  if (x && Is(c, "PrEffective") && std::fabs(*x) > 21474836.47) return Beyond::Rule;
  if (x && Is(c, "CoutUnitaire") && *x > 100000) return Beyond::Rule;
  if (x && Is(c, "Cms") && (*x == 0 || !FitsSingle(10.0 * static_cast<float>(*x) + 42.0))) return Beyond::Rule;
  // The simulation computes a conductivity only from a model.
  if ((Is(c, "OptKu") || Is(c, "OptKf")) && after.Empty(c)) return Beyond::Rule;
  // A modulus the design computes from its model: an asphalt's at every reference
  // temperature, a K-theta material's at every bulk stress the design starts from.
  if (Is(c, "Modele") || Is(c, "K1") || Is(c, "K2") || Is(c, "K3")) {
    const auto k = [&after](const char* name) { return static_cast<float>(after.Number(QLatin1String(name)).value_or(0)); };
    const std::optional<double> model = after.Number(QStringLiteral("Modele"));
    if (model == 10.0 && !Flexura::AsphaltModulusWithinRange(k("K1"), k("K2"), k("K3"))) return Beyond::Rule;
    if (model == 30.0 && !Flexura::KThetaModulusWithinRange(k("K1"), k("K2"))) return Beyond::Rule;
  }
  if (reason.contains(QStringLiteral("le calcul AASHTO ne pourrait se faire")) ||
      reason.startsWith(QStringLiteral("Valeur refusée : le coût ")))
    return Beyond::Computation;
  return Beyond::None;
}

// ---- The editor's decisions ----------------------------------------------------------------------

/// What the editor makes of an edit: the row after it, or why it is refused.
struct Decision {
  std::optional<Row> row;
  QString refusal;
};

Decision Decide(const Row& row, const Edit& edit, const shell::MaterialRowJudge& judge) {
  const int i = row.Index(edit.column);
  if (i < 0) return {std::nullopt, QStringLiteral("no such column")};
  QVariant stored;
  const char kind = row.kinds[static_cast<std::size_t>(i)];
  if (kind == 't') {
    stored = edit.text;
  } else if (!edit.text.trimmed().isEmpty()) {
    bool ok = false;
    const double x = QLocale().toDouble(edit.text, &ok);
    if (!ok) return {std::nullopt, QStringLiteral("no number")};
    stored = kind == 'i' ? QVariant(static_cast<qlonglong>(std::nearbyint(x))) : QVariant(x);
  }
  if (const std::optional<QString> why =
          shell::MaterialEditRefusal(edit.column, edit.text, stored, row.Cells(), judge))
    return {std::nullopt, *why};
  Row after = row;
  after.values[static_cast<std::size_t>(i)] = stored;
  return {after, QString()};
}

/// The row `edit` would make of `row`, the editor's decision aside.
Row Forced(const Row& row, const Edit& edit) {
  Row after = row;
  const int i = row.Index(edit.column);
  const char kind = row.kinds[static_cast<std::size_t>(i)];
  QVariant stored;
  if (kind == 't') {
    stored = edit.text;
  } else if (!edit.text.trimmed().isEmpty()) {
    const double x = QLocale().toDouble(edit.text);
    stored = kind == 'i' ? QVariant(static_cast<qlonglong>(std::nearbyint(x))) : QVariant(x);
  }
  after.values[static_cast<std::size_t>(i)] = stored;
  return after;
}

/// What the program's rules make of each cell of a row ('.' kept, 'x' not; 'e' and 'E'
/// for an empty cell), after the codes that tell which checks a row meets as it opens.
std::string Signature(const Row& row) {
  std::string s;
  for (const char* code : {"AASHTO1993", "Gel1994", "Gel2005", "Modele", "OptKu", "OptKf"})
    s += row.Value(QLatin1String(code)).toString().toStdString() + ';';
  for (int i = 0; i < row.columns.size(); ++i) {
    const QVariant& v = row.values[static_cast<std::size_t>(i)];
    const bool empty = !v.isValid() || v.isNull();
    const bool kept = !shell::MaterialStoredValueRefusal(row.columns[i], v, row.Cells());
    s += empty ? (kept ? 'e' : 'E') : (kept ? '.' : 'x');
  }
  return s;
}

// ---- The values the walk offers ----------------------------------------------------------------

/// The limits of the layers and boxes that hold a column beyond its rule in the table: a
/// water content is a fraction of 1, a dry density goes into a box of 10 t/m³, a Poisson's
/// ratio stops at 0.5, a specific surface below 1000 m²/g, and a heat capacity of the
/// solids a layer of 10 t/m³ keeps as a single.
std::vector<double> LayerLimits(const QString& column) {
  if (Is(column, "FrEauInitial")) return {1};
  if (Is(column, "MVsecInitial")) return {10};
  if (Is(column, "Poisson")) return {0.5};
  if (Is(column, "SsInitial") || Is(column, "SsMax")) return {1000};
  if (Is(column, "Cms")) return {3.4028234663852886E+37};
  return {};
}

/// The values the walk types into `column` of `row`, each with its kind: the bounds the
/// table gives there, just beyond each, between them, the largest single and what a layer
/// saves it as (where a bound is open), just below a layer's or a box's limit, the values a
/// rule lists, an empty cell where a row may have one; never the cell's own value.
std::vector<Edit> Candidates(const Row& row, const QString& column) {
  const ColumnRule* rule = RuleOf(column);
  std::vector<std::pair<double, std::string>> numbers;
  std::vector<std::pair<QString, std::string>> texts;
  if (!rule->equalTo.empty()) {
    for (const double v : rule->equalTo) numbers.emplace_back(v, "valeur de la liste");
  } else if (const std::optional<std::pair<double, double>> range = Range(row, *rule, true)) {
    const auto [lo, hi] = *range;
    const auto beyond = [](double b, double direction) {
      return b + direction * std::max(std::fabs(b) * 1e-6, 1e-6);
    };
    const bool openLow = lo <= -kNoLimit, openHigh = hi >= kNoLimit;
    if (!openLow) {
      numbers.emplace_back(lo, "minimum");
      numbers.emplace_back(beyond(lo, -1), "juste sous le minimum");
    } else {
      numbers.emplace_back(-kLargestSingle, "plus grand single négatif");
      texts.emplace_back(QLocale().toString(-3.4028235E+38, 'g', 8), "plus grand single négatif, écrit par la couche");
    }
    if (!openHigh) {
      numbers.emplace_back(hi, "maximum");
      if (std::fabs(hi) < kNoLimit / 2) numbers.emplace_back(beyond(hi, 1), "juste au-dessus du maximum");
    } else {
      numbers.emplace_back(kNoLimit, "sans limite");
      numbers.emplace_back(kLargestSingle, "plus grand single");
      texts.emplace_back(QLocale().toString(3.4028235E+38, 'g', 8), "plus grand single, écrit par la couche");
      numbers.emplace_back(kNoValue, "juste sous le plus grand single");
    }
    const double a = openLow ? row.Number(column).value_or(0) : lo;
    const double b = openHigh ? std::max(a, row.Number(column).value_or(a)) * 2 + 1 : hi;
    if (std::isfinite(a) && std::isfinite(b) && a < b) numbers.emplace_back(a + (b - a) / 2, "entre les bornes");
    for (const double limit : LayerLimits(column)) {
      numbers.emplace_back(limit * (1 - 1e-6), "juste sous la limite d'une couche ou d'une case");
      numbers.emplace_back(limit, "limite d'une couche ou d'une case");
    }
  }
  const QVariant own = row.Value(column);
  const bool ownEmpty = !own.isValid() || own.isNull();
  std::vector<Edit> out;
  for (const auto& [x, kind] : numbers)
    if (ownEmpty || own.toDouble() != x) out.push_back({column, Typed(x), kind});
  for (const auto& [text, kind] : texts) out.push_back({column, text, kind});
  if (rule->mayBeEmpty && !ownEmpty) out.push_back({column, QString(), "cellule vidée"});
  return out;
}

// ---- The walk ------------------------------------------------------------------------------------

/// A sequence of edits of one material, and the row it ends on.
struct Walked {
  QString material;
  std::vector<Edit> edits;
  Row row;
  /// The class of edits it stands for: one of each goes through a file.
  std::string kind;
  /// Refused because the design could not compute with it: forced, the project breaks.
  bool forced = false;
};

/// What the walk of one material found: the sequences the editor takes and those it
/// refuses for a computation, and every decision that broke the table's rules.
struct WalkOf {
  std::vector<Walked> taken;
  std::vector<Walked> refusedForComputation;
  std::vector<std::string> faults;
  int decisions = 0;
};

/// The walk of `start`, each decision judged by `judge` (the project's layers): of the
/// columns (alone and after a partner emptied, numbered in the rule table's order) and the
/// pairs of partners (numbered after them) that `mine` takes.
WalkOf Walk(const Row& start, const shell::MaterialRowJudge& judge, const std::function<bool(std::size_t)>& mine) {
  WalkOf w;
  const std::string startSignature = Signature(start);
  const auto path = [](const std::vector<Edit>& edits) {
    std::string p;
    for (const Edit& e : edits) p += e.column.toStdString() + " « " + e.text.toStdString() + " » ";
    return p;
  };
  // One decision, held to the table: what the table takes is taken, unless a rule the
  // program documents refuses it; what the table refuses is refused.
  const auto decide = [&](const Row& row, const std::vector<Edit>& before, const Edit& e) -> std::optional<Row> {
    ++w.decisions;
    const Decision d = Decide(row, e, judge);
    const Row after = d.row ? *d.row : Forced(row, e);
    const bool table = TableTakes(row, after, e.column);
    std::vector<Edit> edits = before;
    edits.push_back(e);
    if (d.row) {
      if (!table) w.faults.push_back(start.Key().toStdString() + " : " + path(edits) + "pris, que la table refuse");
      return d.row;
    }
    if (table) {
      const Beyond why = BeyondTheTable(after, e, d.refusal);
      if (why == Beyond::None)
        w.faults.push_back(start.Key().toStdString() + " : " + path(edits) + "refusé, que la table prend : " +
                           d.refusal.toStdString());
      if (why == Beyond::Computation)
        w.refusedForComputation.push_back({start.Key(), edits, after, e.column.toStdString() + " / " + e.kind, true});
    }
    return std::nullopt;
  };
  const auto keep = [&](std::vector<Edit> edits, const Row& row, std::string kind) {
    w.taken.push_back({start.Key(), std::move(edits), row, std::move(kind)});
  };
  std::size_t unit = 0;
  for (const ColumnRule& rule : Rules()) {
    if (!mine(unit++)) continue;
    const QString column = QLatin1String(rule.column);
    // Alone.
    for (const Edit& e : Candidates(start, column))
      if (const std::optional<Row> r = decide(start, {}, e)) keep({e}, *r, column.toStdString() + " / " + e.kind);
    // After a partner it reads was emptied.
    for (const QString& partner : Partners(rule)) {
      const ColumnRule* p = RuleOf(partner);
      if (p == nullptr || !p->mayBeEmpty || start.Empty(partner)) continue;
      const Edit emptied{partner, QString(), "cellule vidée"};
      const std::optional<Row> r1 = decide(start, {}, emptied);
      if (!r1) continue;
      for (const Edit& e : Candidates(*r1, column))
        if (const std::optional<Row> r2 = decide(*r1, {emptied}, e))
          keep({emptied, e}, *r2, column.toStdString() + " / " + e.kind + " / " + partner.toStdString() + " vidé");
    }
  }
  // Each pair of partner columns, in both orders: one of each change of what the rules
  // make of the row's cells.
  for (const auto& [a, b] : PartnerPairs()) {
    if (!mine(unit++)) continue;
    for (const auto& [first, second] : {std::pair{a, b}, std::pair{b, a}}) {
      for (const Edit& e1 : Candidates(start, first)) {
        const std::optional<Row> r1 = decide(start, {}, e1);
        if (!r1) continue;
        for (const Edit& e2 : Candidates(*r1, second)) {
          const std::optional<Row> r2 = decide(*r1, {e1}, e2);
          if (!r2) continue;
          const std::string after = Signature(*r2);
          std::string change;
          for (std::size_t i = 0; i < after.size(); ++i)
            change += i < startSignature.size() && startSignature[i] == after[i] ? '-' : after[i];
          keep({e1, e2}, *r2, "paire " + change);
        }
      }
    }
  }
  return w;
}

/// Every column of the rule table typed in turn on `start`, each at the value in the
/// middle of those the row then offers it, or the next the editor takes: one sequence that
/// goes through each column's way from the grid to the layers.
Walked EveryColumn(const Row& start, const shell::MaterialRowJudge& judge) {
  Walked w{start.Key(), {}, start, "chaque colonne"};
  for (const ColumnRule& rule : Rules()) {
    std::vector<Edit> values = Candidates(w.row, QLatin1String(rule.column));
    if (values.size() > 2) std::rotate(values.begin(), values.begin() + values.size() / 2, values.end());
    for (const Edit& e : values) {
      if (const Decision d = Decide(w.row, e, judge); d.row) {
        w.row = *d.row;
        w.edits.push_back(e);
        break;
      }
    }
  }
  return w;
}

// ---- The project ------------------------------------------------------------------------------

/// The worked project's row that takes a material: the first its "Couches" allows.
int RowFor(const Row& material) {
  const QString rows = material.Value(QStringLiteral("Couches")).toString();
  for (const int row : {3, 4, 5, 2, 1, 8})
    if (rows.contains(QString::number(row))) return row;
  return 0;
}

/// A project window on `file`, the next window number, or none when it does not open.
std::unique_ptr<frmProject> Open(const QString& file, int& windowNumber) {
  return test_support::OpenWithoutLoop(file, ++windowNumber);
}

/// The project of window `w`, which the opening of `file` said something of, saved to it
/// and opened again: without a word, not modified, and saving the same bytes.
void ExpectSavedOpensAgainAsItIs(std::unique_ptr<frmProject> w, const QString& file,
                                 test_support::RecordedMessages& messages, int& windowNumber) {
  messages.Clear();
  ASSERT_TRUE(w->FileSave()) << messages.All().toStdString();
  w.reset();
  const QByteArray first = Bytes(file);
  std::unique_ptr<frmProject> again = Open(file, windowNumber);
  ASSERT_TRUE(again) << messages.All().toStdString();
  EXPECT_TRUE(messages.Empty()) << messages.All().toStdString();
  EXPECT_FALSE(again->ctlProject1->IsDirty());
  ASSERT_TRUE(again->FileSave());
  again.reset();
  EXPECT_EQ(FirstDifference(Bytes(file), first).toStdString(), "") << "one project, two files";
}

/// The parameter editor of project `w` opened on the columns of `edits`, and the grid's row
/// of `material`.
std::pair<frmEditData*, int> EditorOn(frmProject& w, const QString& material, const std::vector<Edit>& edits) {
  ctlProject& editor = *w.ctlProject1;
  QStringList fields;
  for (const Edit& e : edits) fields << e.column;
  editor.EditMetaData(fields.join(QLatin1Char(',')), QStringLiteral("Marche"), QString(), QString());
  frmEditData* grid = editor.MaterialEditor();
  if (grid == nullptr) return {nullptr, -1};
  const shell::MaterialsGridModel& model = *grid->Model();
  for (int r = 0; r < model.rowCount(); ++r)
    if (model.index(r, model.ColumnOf(QStringLiteral("Cle"))).data().toString() == material) return {grid, r};
  return {grid, -1};
}

/// The project `base` with the edits of `walk` typed into the parameter editor, on the row
/// of its material, and saved to `file`; then opened: it opens without a word (a word is
/// for the files of earlier editors) and saves what it was saved from. True when it did.
bool RoundTrip(const Walked& walk, const QByteArray& base, const QString& file, test_support::RecordedMessages& messages,
               int& windowNumber) {
  test_support::WriteBytes(file, base);
  messages.Clear();
  {
    std::unique_ptr<frmProject> w = Open(file, windowNumber);
    EXPECT_TRUE(w) << messages.All().toStdString();
    if (!w) return false;
    const auto [grid, gridRow] = EditorOn(*w, walk.material, walk.edits);
    EXPECT_GE(gridRow, 0);
    if (gridRow < 0) return false;
    const shell::MaterialsGridModel& model = *grid->Model();
    for (const Edit& e : walk.edits)
      if (!gridtest::TypeIntoCell(grid->dtgrdMaterials, gridRow, model.ColumnOf(e.column), e.text)) {
        ADD_FAILURE() << "the cell " << e.column.toStdString() << " did not open for typing";
        return false;
      }
    // The grid takes what the editor's decision takes: the row is the walk's.
    for (const ColumnRule& rule : Rules()) {
      const QString name = QLatin1String(rule.column);
      const QVariant held = model.index(gridRow, model.ColumnOf(name)).data(shell::MaterialsGridModel::StoredValueRole);
      const QVariant walked = walk.row.Value(name);
      EXPECT_TRUE(held == walked || (held.isNull() && walked.isNull())) << rule.column;
    }
    EXPECT_TRUE(messages.Empty()) << messages.All().toStdString();
    const bool saved = w->FileSave();
    EXPECT_TRUE(saved) << messages.All().toStdString();
    if (!saved || !messages.Empty()) return false;
  }
  const QByteArray saved = Bytes(file);
  messages.Clear();
  std::unique_ptr<frmProject> reopened = Open(file, windowNumber);
  EXPECT_TRUE(reopened) << "the editor's row does not open: " << messages.All().toStdString();
  EXPECT_TRUE(messages.Empty()) << "the editor's row opens with a word: " << messages.All().toStdString();
  if (!reopened || !messages.Empty()) return false;
  EXPECT_TRUE(reopened->FileSave());
  reopened.reset();
  const std::string difference = FirstDifference(Bytes(file), saved).toStdString();
  EXPECT_EQ(difference, "") << "opened, the project is not the one saved";
  return difference.empty();
}

/// What the project says once a value the editor refused for a computation is in its row:
/// the design, the words of the refusal told as a state ("ne peut", not "ne pourrait");
/// nothing for a layer's cost, which its box shows as not computed.
QStringList SaidOfForced(const QString& refusal) {
  const QString design = QStringLiteral("le calcul AASHTO ne pourrait se faire : ");
  const qsizetype at = refusal.indexOf(design);
  if (at < 0) return {};
  QString said = refusal.mid(at + design.size());
  said.replace(QStringLiteral(" ne pourrait être calculé avec "), QStringLiteral(" ne peut être calculé avec "));
  return {QStringLiteral("Le calcul AASHTO ne peut se faire : ") + said + QLatin1Char('.')};
}

/// The project `base` with the edits of `walk` typed into the parameter editor, the last
/// one, which the editor refused for a computation (`refusal`), put into the material's
/// row past the editor's decision (as the grid writes a value it takes): the computation
/// cannot be done, which the project shows as a state, in the words of the refusal. It
/// then saves without a word, opens again saying it once more, and saves the same bytes.
void ExpectForcedShowsItsFault(const Walked& walk, const QString& refusal, const QByteArray& base,
                               const QString& file, test_support::RecordedMessages& messages, int& windowNumber) {
  const QStringList said = SaidOfForced(refusal);
  test_support::WriteBytes(file, base);
  messages.Clear();
  QByteArray saved;
  {
    std::unique_ptr<frmProject> w = Open(file, windowNumber);
    ASSERT_TRUE(w) << messages.All().toStdString();
    const auto [grid, gridRow] = EditorOn(*w, walk.material, walk.edits);
    ASSERT_GE(gridRow, 0);
    shell::MaterialsGridModel& model = *grid->Model();
    for (std::size_t i = 0; i + 1 < walk.edits.size(); ++i)
      ASSERT_TRUE(gridtest::TypeIntoCell(grid->dtgrdMaterials, gridRow, model.ColumnOf(walk.edits[i].column),
                                         walk.edits[i].text));
    ASSERT_TRUE(messages.Empty()) << messages.All().toStdString();
    const Edit& last = walk.edits.back();
    model.setData(model.index(gridRow, model.ColumnOf(last.column)), last.text, Qt::EditRole);
    QApplication::processEvents();
    EXPECT_EQ(messages.Texts(), said) << "the project does not tell what it cannot compute as the editor did: "
                                      << refusal.toStdString();
    messages.Clear();
    ASSERT_TRUE(w->FileSave()) << messages.All().toStdString();
    EXPECT_TRUE(messages.Empty()) << messages.All().toStdString();
    saved = Bytes(file);
  }
  std::unique_ptr<frmProject> reopened = Open(file, windowNumber);
  ASSERT_TRUE(reopened) << messages.All().toStdString();
  EXPECT_EQ(messages.Texts(), said) << "opened again, the project does not say the same";
  messages.Clear();
  ASSERT_TRUE(reopened->FileSave());
  EXPECT_TRUE(messages.Empty()) << messages.All().toStdString();
  reopened.reset();
  EXPECT_EQ(FirstDifference(Bytes(file), saved).toStdString(), "") << "opened again, the project is not the one saved";
}

// ---- Files an earlier editor wrote ------------------------------------------------------------

/// A project file whose material row an earlier editor left with a value beyond a bound
/// another column gives it (the grid held each cell to its own rule only), or one no
/// editor writes.
struct EarlierFile {
  const char* name;
  /// The material MG-20's columns as the file gives them (the worked project otherwise).
  std::vector<std::pair<const char*, const char*>> row;
  /// What the opening brings within: the column and the value it then holds; none when
  /// the file is refused.
  std::vector<std::pair<const char*, double>> brought;
  /// Words the message says (the refusal's, or the word of the opening).
  std::vector<const char*> said;
};

void PrintTo(const EarlierFile& f, std::ostream* os) { *os << f.name; }

class EarlierEditorFiles : public ::testing::TestWithParam<EarlierFile> {};

TEST_P(EarlierEditorFiles, OpenWithTheValueBroughtToItsBoundOrAreRefused) {
  const EarlierFile& c = GetParam();
  test_support::FrenchUser french;
  test_support::RecordedMessages messages;
  WorkedProject worked(WorkedProject::kEveryModule);
  ASSERT_TRUE(worked.CloseWindow());
  QDomDocument doc;
  ASSERT_TRUE(doc.setContent(WorkedProjectFile()));
  const QDomNodeList rows = doc.elementsByTagName(QStringLiteral("z:row"));
  QDomElement mg20;
  for (int i = 0; i < rows.size(); ++i)
    if (rows.at(i).toElement().attribute(QStringLiteral("Cle")) == QLatin1String("MG-20")) mg20 = rows.at(i).toElement();
  ASSERT_FALSE(mg20.isNull());
  for (const auto& [column, value] : c.row) mg20.setAttribute(QLatin1String(column), QLatin1String(value));
  const QString file = worked.Folder() + QStringLiteral("/Ancien.rou");
  test_support::WriteBytes(file, doc.toByteArray());

  int windowNumber = 20;
  std::unique_ptr<frmProject> w = Open(file, windowNumber);
  ASSERT_EQ(messages.Texts().size(), 1) << messages.All().toStdString();
  for (const char* word : c.said) EXPECT_TRUE(messages.Texts().front().contains(QString::fromUtf8(word))) << word;
  if (c.brought.empty()) {
    EXPECT_FALSE(w) << "opened";
    return;
  }
  ASSERT_TRUE(w) << messages.All().toStdString();
  // The project differs from its file: closing it would ask.
  EXPECT_TRUE(w->ctlProject1->IsDirty());
  const core::RowSet row =
      core::SelectRows(w->Connection(), core::WorkingTableName(QStringLiteral("Materiaux"), w->ProjectId()),
                       QStringLiteral("Cle"), QStringLiteral("MG-20"));
  for (const auto& [column, value] : c.brought) {
    EXPECT_EQ(row.Value(0, QLatin1String(column)).toDouble(), value) << column;
    // The frost simulation's layer holds its material's limit as the row now gives it.
    if (QLatin1String(column) == QLatin1String("MVsolidesMin")) {
      EXPECT_EQ(test_support::Frost(*w)->Simulation()->Layer(3).MVsolidesMin(), static_cast<float>(value));
    }
  }
  ExpectSavedOpensAgainAsItIs(std::move(w), file, messages, windowNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Files, EarlierEditorFiles,
    ::testing::Values(
        // FMRInitial 1,2 typed, then FMRMax 1,1.
        EarlierFile{"FMRMax below FMRInitial",
                    {{"FMRInitial", "1.2"}, {"FMRMax", "1.1"}, {"Editions", "FMRInitial, FMRMax"}},
                    {{"FMRInitial", 1.1}},
                    {"Granulat concassé MG-20", "(MG-20)", "« FMRInitial » = 1,2", "maximum « FMRMax » = 1,1",
                     "ramenée à 1,1"}},
        // FMRInitial 0,8 typed, then FMRMin 0,9.
        EarlierFile{"FMRMin above FMRInitial",
                    {{"FMRInitial", "0.8"}, {"FMRMin", "0.9"}, {"Editions", "FMRInitial, FMRMin"}},
                    {{"FMRInitial", 0.9}},
                    {"(MG-20)", "« FMRInitial » = 0,8", "minimum « FMRMin » = 0,9", "ramenée à 0,9"}},
        // MVsecInitial 2,65 typed over MVsolidesMin 2,6: the frost section's copy of the
        // limit is the file's, and the layer takes the row's.
        EarlierFile{"MVsecInitial above MVsolidesMin",
                    {{"MVsecInitial", "2.65"}, {"Editions", "MVsecInitial"}},
                    {{"MVsolidesMin", 2.65}},
                    {"(MG-20)", "« MVsolidesMin » = 2,6", "minimum « MVsecInitial » = 2,65", "ramenée à 2,65"}},
        // Then MVsolidesInitial 2,62, above MVsolidesMin as its own rule asks.
        EarlierFile{"MVsolidesInitial below MVsecInitial",
                    {{"MVsecInitial", "2.65"}, {"MVsolidesInitial", "2.62"}},
                    {{"MVsecInitial", 2.62}, {"MVsolidesMin", 2.62}},
                    {"« MVsecInitial » = 2,65", "maximum « MVsolidesInitial » = 2,62",
                     "« MVsolidesMin » = 2,6", "minimum « MVsecInitial » = 2,62"}},
        // Rows no editor writes.
        EarlierFile{"HMin above HInitial", {{"HMin", "300"}}, {}, {"MG-20", "HMin", "300", "HInitial"}},
        EarlierFile{"FMRMax below its own floor", {{"FMRMax", "0.9"}, {"FMRInitial", "0.8"}}, {},
                    {"MG-20", "FMRMax", "0,9"}}),
    [](const ::testing::TestParamInfo<EarlierFile>& info) { return test_support::CaseName(info.param.name); });

/// A typical section worked on a library whose MG-20 starts at a modulus factor of 1,2:
/// « Réinitialiser les matériaux », then FMRMax 1,1 in the parameter editor, saved by an
/// earlier build. It opens, the material's row brought within.
TEST(EarlierEditorFiles, ATypicalSectionSavedSoOpens) {
  test_support::FrenchUser french;
  test_support::RecordedMessages messages;
  WorkedProject worked(WorkedProject::kEveryModule);
  ASSERT_TRUE(worked.CloseWindow());
  const QString file = worked.Folder() + QStringLiteral("/Autoroute.rou");
  test_support::WriteBytes(file, Bytes(QStringLiteral(ROULIERE_SOURCE_DIR
                                                      "/tests/app/shell/data/coupe-autoroute-fmrmax-sous-fmrinitial.rou")));
  int windowNumber = 30;
  std::unique_ptr<frmProject> w = Open(file, windowNumber);
  ASSERT_TRUE(w) << messages.All().toStdString();
  ASSERT_EQ(messages.Texts().size(), 1) << messages.All().toStdString();
  EXPECT_TRUE(messages.Texts().front().contains(QStringLiteral("« FMRInitial » = 1,2")));
  ExpectSavedOpensAgainAsItIs(std::move(w), file, messages, windowNumber);
}


// ---- The walk through files ----------------------------------------------------------------------

/// The shards: each walks its share of the columns and pairs of partners on every material
/// (and goes through every column on its share of the materials), so that no shard walks
/// what another does.
constexpr int kShards = 6;
/// The fewest kinds of edits each shard's editor takes (each sent through a file): an
/// editor that refused more would fall below it. There are 80, 94, 102, 89, 84 and 67.
constexpr std::size_t kTakenKindsAtLeast[kShards] = {77, 91, 99, 86, 81, 64};

/// The sequences a shard sends through files: one of each kind the editor takes, picked
/// from the material with the fewest so far, one through every column for each of the
/// shard's materials, and one of each kind refused because the design could not compute
/// with it, to be forced.
struct Plan {
  std::vector<std::pair<std::size_t, Walked>> sequences;  // material index, sequence
  std::size_t takenKinds = 0;
  std::vector<std::string> faults;
  int decisions = 0;
};

Plan PlanTheWalk(const std::vector<Row>& delivered, const shell::MaterialRowJudge& judge, std::size_t shard) {
  Plan plan;
  std::vector<WalkOf> walks;
  const auto mine = [shard](std::size_t unit) { return unit % kShards == shard; };
  for (const Row& row : delivered) {
    walks.push_back(Walk(row, judge, mine));
    plan.decisions += walks.back().decisions;
    plan.faults.insert(plan.faults.end(), walks.back().faults.begin(), walks.back().faults.end());
  }
  std::vector<std::size_t> picks(delivered.size(), 0);
  std::vector<std::vector<Walked>> taken(delivered.size());
  const auto pickEach = [&](auto sequencesOf) {
    std::map<std::string, std::vector<std::size_t>> byKind;
    for (std::size_t m = 0; m < walks.size(); ++m)
      for (const Walked& w : sequencesOf(walks[m])) byKind[w.kind].push_back(m);
    for (const auto& [kind, materials] : byKind) {
      std::size_t pick = materials.front();
      for (const std::size_t m : materials)
        if (picks[m] < picks[pick]) pick = m;
      ++picks[pick];
      for (const Walked& w : sequencesOf(walks[pick]))
        if (w.kind == kind) {
          taken[pick].push_back(w);
          break;
        }
    }
    return byKind.size();
  };
  plan.takenKinds = pickEach([](const WalkOf& w) -> const std::vector<Walked>& { return w.taken; });
  pickEach([](const WalkOf& w) -> const std::vector<Walked>& { return w.refusedForComputation; });
  for (std::size_t m = 0; m < delivered.size(); ++m) {
    if (mine(m)) plan.sequences.emplace_back(m, EveryColumn(delivered[m], judge));
    for (Walked& w : taken[m]) plan.sequences.emplace_back(m, std::move(w));
  }
  return plan;
}

class MaterialEditorWalk : public ::testing::TestWithParam<int> {};

TEST_P(MaterialEditorWalk, WhatTheEditorTakesSavesAndOpensAgainAsItWas) {
  test_support::FrenchUser french;
  test_support::RecordedMessages messages;
  WorkedProject worked(WorkedProject::kEveryModule);
  const QByteArray origin = worked.FillAndSave();
  const std::vector<Row> delivered = DeliveredRows(worked.Connection());
  ASSERT_FALSE(delivered.empty());

  // The shard's walk of every material, every decision held to the table, and the
  // sequences it sends through files.
  const std::size_t shard = static_cast<std::size_t>(GetParam());
  const Plan plan = PlanTheWalk(delivered, worked.Editor()->MaterialRowJudgement(), shard);
  for (std::size_t i = 0; i < plan.faults.size() && i < 40; ++i) ADD_FAILURE() << plan.faults[i];
  EXPECT_TRUE(plan.faults.empty()) << plan.faults.size() << " decisions break the table's rules";
  EXPECT_GE(plan.takenKinds, kTakenKindsAtLeast[shard]) << "the editor takes too few kinds of edits";
  std::cout << "shard " << shard + 1 << ": " << plan.decisions << " decisions; " << plan.takenKinds
            << " kinds of edits taken; " << plan.sequences.size() << " sequences sent through files\n";

  int windowNumber = 10;
  const QString baseFile = worked.Folder() + QStringLiteral("/Base.rou");
  std::optional<std::size_t> material;
  QByteArray base;
  std::size_t sent = 0, forced = 0;
  for (const auto& [m, walk] : plan.sequences) {
    const Row& start = delivered[m];
    const QString key = start.Key();
    SCOPED_TRACE(key.toStdString());
    if (material != m) {
      // The project holds the material on a row it allows (its notice, if any, not due):
      // the base every sequence of the material starts from.
      material = m;
      test_support::WriteBytes(baseFile, origin);
      ASSERT_TRUE(worked.OpenFile(baseFile));
      for (const QString& table : {QStringLiteral("Materiaux"),
                                   core::WorkingTableName(QStringLiteral("Materiaux"), worked.Window()->ProjectId())})
        core::Execute(worked.Connection(),
                      QStringLiteral("UPDATE %1 SET AvertirApres = 99999 WHERE Cle = ?").arg(table), {key});
      const int layer = RowFor(start);
      ASSERT_GT(layer, 0);
      worked.ChooseMaterial(layer, key);
      ASSERT_EQ(Widgets(*worked.Editor()).cboMaterial[static_cast<std::size_t>(layer)]->currentText(),
                worked.MaterialName(key));
      messages.Clear();
      ASSERT_TRUE(worked.Window()->FileSave());
      ASSERT_TRUE(messages.Empty()) << messages.All().toStdString();
      base = Bytes(baseFile);
    }
    std::string path;
    for (const Edit& e : walk.edits) path += e.column.toStdString() + " « " + e.text.toStdString() + " » ";
    SCOPED_TRACE(path + "(" + walk.kind + ")");
    // The project holds the material now: the editor decides again, its layers computing
    // (every column's way is walked again so).
    const shell::MaterialRowJudge judge = worked.Editor()->MaterialRowJudgement();
    const Walked sequence = walk.kind == "chaque colonne" ? EveryColumn(start, judge) : walk;
    Row row = start;
    std::size_t refused = sequence.edits.size();
    QString refusal;
    for (std::size_t k = 0; k < sequence.edits.size(); ++k) {
      const Decision d = Decide(row, sequence.edits[k], judge);
      if (!d.row) {
        refused = k;
        refusal = d.refusal;
        row = Forced(row, sequence.edits[k]);
        break;
      }
      row = *d.row;
    }
    if (refused == sequence.edits.size()) {
      ++sent;
      EXPECT_TRUE(RoundTrip(sequence, base, worked.Folder() + QStringLiteral("/Marche.rou"), messages, windowNumber));
      continue;
    }
    // Refused, the layers computing: by a rule beyond the table the program documents, or
    // because the design could not compute with it, which the project, forced, shows.
    const std::vector<Edit> upTo(sequence.edits.begin(), sequence.edits.begin() + static_cast<long>(refused) + 1);
    const Beyond why = BeyondTheTable(row, upTo.back(), refusal);
    EXPECT_NE(why, Beyond::None) << "refused for a reason the table does not give: " << refusal.toStdString();
    if (why != Beyond::Computation) continue;
    ++forced;
    ExpectForcedShowsItsFault({key, upTo, row, walk.kind, true}, refusal, base,
                              worked.Folder() + QStringLiteral("/Force.rou"), messages, windowNumber);
  }
  std::cout << "shard " << shard + 1 << ": " << sent << " sequences saved and opened again, " << forced
            << " forced\n";
}

INSTANTIATE_TEST_SUITE_P(Delivered, MaterialEditorWalk, ::testing::Range(0, kShards),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return test_support::CaseName(std::to_string(info.param + 1) + " of " +
                                                         std::to_string(kShards));
                         });

// ---- Edits that told the layers' rules apart ---------------------------------------------------

/// A sequence typed into the parameter editor on one material of the filled worked
/// project, and what becomes of it: taken (then saved and opened again without a word, to
/// the same bytes), or its last edit refused with a reason holding `said`.
struct EditorCase {
  const char* name;
  const char* material;
  std::vector<std::pair<const char*, const char*>> edits;
  const char* said;  // nullptr: taken
};

void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.name; }

class EditorCases : public ::testing::TestWithParam<EditorCase> {};

TEST_P(EditorCases, TheLayersJudgeTheRowAsTheyTakeIt) {
  const EditorCase& c = GetParam();
  test_support::FrenchUser french;
  test_support::RecordedMessages messages;
  WorkedProject worked(WorkedProject::kEveryModule);
  worked.FillAndSave();
  const std::vector<Row> delivered = DeliveredRows(worked.Connection());
  const auto start = std::find_if(delivered.begin(), delivered.end(),
                                  [&c](const Row& r) { return r.Key() == QLatin1String(c.material); });
  ASSERT_NE(start, delivered.end());
  const QString key = start->Key();
  for (const QString& table : {QStringLiteral("Materiaux"),
                               core::WorkingTableName(QStringLiteral("Materiaux"), worked.Window()->ProjectId())})
    core::Execute(worked.Connection(), QStringLiteral("UPDATE %1 SET AvertirApres = 99999 WHERE Cle = ?").arg(table),
                  {key});
  const int layer = RowFor(*start);
  if (Widgets(*worked.Editor()).cboMaterial[static_cast<std::size_t>(layer)]->currentText() !=
      worked.MaterialName(key))
    worked.ChooseMaterial(layer, key);
  messages.Clear();
  ASSERT_TRUE(worked.Window()->FileSave());
  const QByteArray base = Bytes(worked.Window()->FileName());

  Walked walk{key, {}, *start, c.name};
  for (const auto& [column, text] : c.edits) walk.edits.push_back({QLatin1String(column), QString::fromUtf8(text), ""});
  const shell::MaterialRowJudge judge = worked.Editor()->MaterialRowJudgement();
  for (std::size_t i = 0; i < walk.edits.size(); ++i) {
    const Decision d = Decide(walk.row, walk.edits[i], judge);
    if (i + 1 < walk.edits.size() || c.said == nullptr) {
      ASSERT_TRUE(d.row) << walk.edits[i].column.toStdString() << " refused: " << d.refusal.toStdString();
      walk.row = *d.row;
    } else {
      ASSERT_FALSE(d.row) << "taken";
      EXPECT_TRUE(d.refusal.contains(QString::fromUtf8(c.said))) << d.refusal.toStdString();
      // As the cell says it.
      return;
    }
  }
  int windowNumber = 40;
  EXPECT_TRUE(RoundTrip(walk, base, worked.Folder() + QStringLiteral("/Cas.rou"), messages, windowNumber));
}

INSTANTIATE_TEST_SUITE_P(
    Walked, EditorCases,
    ::testing::Values(
        // What a layer, the design or the simulation could not compute with, or a box not
        // show, is refused at its cell.
        EditorCase{"aMin of 1E+38 without aMax", "MG-20", {{"aMax", ""}, {"aMin", "1E+38"}},
                   "le calcul AASHTO ne pourrait se faire"},
        // Judged with the project's own objectives, which compute it: a structural number of
        // some 10 000, whose allowable traffic a single still holds.
        EditorCase{"aMin of 1000 without aMax", "MG-20", {{"aMax", ""}, {"aMin", "1000"}}, nullptr},
        // Beyond, the traffic is one no single holds.
        EditorCase{"aMin of 3E+31 without aMax", "MG-20", {{"aMax", ""}, {"aMin", "3E+31"}},
                   "le trafic admissible W18 de la couche 3 (matériau « MG-20 ») ne pourrait être calculé avec "
                   "SN = 2,9527559E+32"},
        EditorCase{"aMin of 1E+36 without aMax", "ESG-14", {{"aMax", ""}, {"aMin", "1E+36"}},
                   "le calcul AASHTO ne pourrait se faire"},
        EditorCase{"aMin above the design's aMax", "MG-20", {{"aMax", ""}, {"aMin", "3,4028234E+38"}},
                   "le maximum est 3,402822E+38 (valeur que le calcul prend pour aMax vide)"},
        EditorCase{"MRmin of 1E+300 without MRmax", "MG-20", {{"MRmax", ""}, {"MRmin", "1E+300"}},
                   "le calcul AASHTO ne pourrait se faire"},
        EditorCase{"Cms at the largest single", "MG-20", {{"Cms", "3,4028234E+38"}}, "Valeur refusée : le maximum est"},
        EditorCase{"MVsecInitial above the dry density's box",
                   "MG-20",
                   {{"MVsolidesMax", "25"}, {"MVsolidesInitial", "12"}, {"MVsolidesMin", "11"}, {"MVsecInitial", "11"}},
                   "case de la masse volumique sèche"},
        EditorCase{"MRmax below the design's MRmin", "MG-20", {{"MRmin", ""}, {"MRmax", "0,5"}},
                   "le minimum est 1 (valeur que le calcul prend pour MRmin vide)"},
        EditorCase{"OptKu 0 without Ku", "MG-20", {{"OptKu", "0"}}, "Ku est vide"},
        EditorCase{"Ku emptied under OptKu 0", "XPS-50", {{"Ku", ""}}, "OptKu vaut 0"},
        // The design's layer and the structure's take the new Poisson's ratio together.
        EditorCase{"Poisson of 0,3", "MG-20", {{"Poisson", "0,3"}}, nullptr},
        EditorCase{"Poisson of 0,5", "SOL-SM", {{"Poisson", "0,5"}}, nullptr},
        // A partner is judged as the layers take it when empty.
        EditorCase{"aMax emptied on a soil", "SOL-SM", {{"aMax", ""}}, nullptr},
        EditorCase{"aMin emptied on the insulation", "XPS-50", {{"aMin", ""}}, nullptr},
        EditorCase{"aMax emptied on the insulation", "XPS-50", {{"aMax", ""}}, nullptr},
        EditorCase{"K-theta after K2 emptied", "SOL-GW", {{"K2", ""}, {"Modele", "30"}}, nullptr},
        EditorCase{"Côté and Konrad after KappaKu emptied", "MG-20", {{"OptKu", "1"}, {"KappaKu", ""}, {"OptKu", "3"}},
                   nullptr},
        EditorCase{"the generalised model after Chi emptied", "MG-20", {{"OptKu", "1"}, {"OptKf", "1"}, {"Chi", ""},
                   {"OptKu", "4"}}, nullptr},
        // The method's code made again keeps the factor a layer holds (the file gives it back).
        EditorCase{"AASHTO1993 changed", "MG-20", {{"AASHTO1993", "2"}}, nullptr},
        // A limit moved past the initial value, or a density past the solids' minimum, would
        // break the rule of the other column, which the reason names with its value.
        EditorCase{"FMRMax below FMRInitial", "MG-20", {{"FMRInitial", "1,2"}, {"FMRMax", "1,1"}},
                   "la colonne FMRInitial de cette ligne (1,2) ne serait plus admise : le maximum est 1,1 (FMRMax)"},
        EditorCase{"FMRMin above FMRInitial", "MG-20", {{"FMRInitial", "0,8"}, {"FMRMin", "0,9"}},
                   "la colonne FMRInitial de cette ligne (0,8) ne serait plus admise : le minimum est 0,9 (FMRMin)"},
        EditorCase{"MVsecInitial above MVsolidesMin", "MG-20", {{"MVsecInitial", "2,65"}},
                   "la colonne MVsolidesMin de cette ligne (2,6) ne serait plus admise : le minimum est 2,65 "
                   "(MVsecInitial)"},
        // MRmin emptied is the design's 1 MPa, above the MRmax typed.
        EditorCase{"MRmin emptied above MRmax", "MG-20", {{"MRmin", "0,5"}, {"MRmax", "0,8"}, {"MRmin", ""}},
                   "la colonne MRMax de cette ligne (0,8) ne serait plus admise : le minimum est 1 (valeur que le "
                   "calcul prend pour MRmin vide)"},
        // No layer of the design takes a lower modulus bound of 0.
        EditorCase{"MRmin of 0 under MRmax", "MG-20", {{"MRmin", "0"}},
                   "la valeur doit dépasser 0 (une couche du calcul AASHTO ne prend pas un module minimal nul)"},
        // A coefficient the conductivity models of the row need.
        EditorCase{"Chi emptied under the generalised model", "MG-112", {{"Chi", ""}},
                   "Valeur requise : OptKu et OptKf valent 4, le modèle qui calcule ksec avec Chi et Eta"}),
    [](const ::testing::TestParamInfo<EditorCase>& info) { return test_support::CaseName(info.param.name); });

// ---- Files the previous editor wrote past what this one does --------------------------------

/// The layer element `tag` ("CH3") of `section` of a project file: the structure's ("Projet")
/// or a module's section's ("AASHTO1993").
QDomElement LayerElement(QDomDocument& doc, const char* section, const char* tag) {
  return doc.documentElement()
      .firstChildElement(QLatin1String(section))
      .firstChildElement(QStringLiteral("Couches"))
      .firstChildElement(QLatin1String(tag));
}

/// MG-20's row of a project file.
QDomElement Mg20Row(QDomDocument& doc) {
  const QDomNodeList rows = doc.elementsByTagName(QStringLiteral("z:row"));
  for (int i = 0; i < rows.size(); ++i)
    if (rows.at(i).toElement().attribute(QStringLiteral("Cle")) == QLatin1String("MG-20")) return rows.at(i).toElement();
  return {};
}

/// A project file the previous build's editor wrote: the edits that both editors take typed
/// into this one on MG-20 (row 3 of the filled worked project) and saved, then the file as
/// the previous editor left it where this one does otherwise.
struct EarlierEdit {
  const char* name;
  std::vector<std::pair<const char*, const char*>> typed;
  std::function<void(QDomDocument&)> left;
  /// The messages of the opening, in the order they are shown: words of each.
  std::vector<std::vector<const char*>> said;
  /// What the opened project holds.
  std::function<void(const frmProject&)> holds;
  /// What the file the opened project saved holds.
  std::function<void(QDomDocument&)> saved;
};

void PrintTo(const EarlierEdit& c, std::ostream* os) { *os << c.name; }

class EarlierEditorEdits : public ::testing::TestWithParam<EarlierEdit> {};

// It opens with its words, the one that explains the others first, modified; saved, it
// opens again without a word and saves the same bytes.
TEST_P(EarlierEditorEdits, OpenWithTheirWordsInOrder) {
  const EarlierEdit& c = GetParam();
  test_support::FrenchUser french;
  test_support::RecordedMessages messages;
  WorkedProject worked(WorkedProject::kEveryModule);
  const QString file = worked.Folder() + QStringLiteral("/Ancien.rou");
  test_support::WriteBytes(file, WorkedProjectFile());
  ASSERT_TRUE(worked.OpenFile(file));
  std::vector<Edit> edits;
  for (const auto& [column, text] : c.typed) edits.push_back({QLatin1String(column), QString::fromUtf8(text), ""});
  const auto [grid, gridRow] = EditorOn(*worked.Window(), QStringLiteral("MG-20"), edits);
  ASSERT_GE(gridRow, 0);
  for (const Edit& e : edits)
    ASSERT_TRUE(gridtest::TypeIntoCell(grid->dtgrdMaterials, gridRow, grid->Model()->ColumnOf(e.column), e.text))
        << e.column.toStdString();
  ASSERT_TRUE(worked.Window()->FileSave());
  ASSERT_TRUE(messages.Empty()) << messages.All().toStdString();
  ASSERT_TRUE(worked.CloseWindow());
  QDomDocument doc;
  ASSERT_TRUE(doc.setContent(Bytes(file)));
  c.left(doc);
  test_support::WriteBytes(file, doc.toByteArray());

  int windowNumber = 50;
  std::unique_ptr<frmProject> w = Open(file, windowNumber);
  ASSERT_TRUE(w) << messages.All().toStdString();
  ASSERT_EQ(messages.Texts().size(), static_cast<qsizetype>(c.said.size())) << messages.All().toStdString();
  for (std::size_t i = 0; i < c.said.size(); ++i)
    for (const char* word : c.said[i])
      EXPECT_TRUE(messages.Texts()[static_cast<qsizetype>(i)].contains(QString::fromUtf8(word)))
          << "message " << i + 1 << ": " << word << "\n" << messages.All().toStdString();
  EXPECT_TRUE(w->ctlProject1->IsDirty()) << "the project differs from its file";
  c.holds(*w);
  ExpectSavedOpensAgainAsItIs(std::move(w), file, messages, windowNumber);
  QDomDocument saved;
  ASSERT_TRUE(saved.setContent(Bytes(file)));
  c.saved(saved);
}

/// The Poisson's ratio the design's layer of MG-20 and the structure's hold: the row's.
void HoldsTheRowsPoisson(const frmProject& w) {
  EXPECT_EQ(test_support::Aashto(w)->Poisson(3), std::optional<float>(0.3f));
}
void SavesTheRowsPoisson(QDomDocument& doc) {
  EXPECT_EQ(LayerElement(doc, "Projet", "CH3").attribute(QStringLiteral("Poisson")).toStdString(), "0.3");
  EXPECT_EQ(LayerElement(doc, "AASHTO1993", "CH3").attribute(QStringLiteral("Poisson")).toStdString(), "0.3");
}

INSTANTIATE_TEST_SUITE_P(
    Files, EarlierEditorEdits,
    ::testing::Values(
        // The ratio reached the design's layer and the row; the structure's layer kept 0,35.
        EarlierEdit{"Poisson left on the structure",
                    {{"Poisson", "0,3"}},
                    [](QDomDocument& doc) {
                      LayerElement(doc, "Projet", "CH3").setAttribute(QStringLiteral("Poisson"), QStringLiteral("0.35"));
                    },
                    {{"Dans les matériaux du projet", "Le matériau « Granulat concassé MG-20 » (MG-20) donne "
                      "« Poisson » = 0,3", "la couche 3 (Couches/CH3), qui gardait 0,35, prend 0,3"}},
                    HoldsTheRowsPoisson,
                    SavesTheRowsPoisson},
        // Typed while the design was off, which then took the structure's 0,35 as it was
        // switched on.
        EarlierEdit{"Poisson left on the structure and the design",
                    {{"Poisson", "0,3"}},
                    [](QDomDocument& doc) {
                      LayerElement(doc, "Projet", "CH3").setAttribute(QStringLiteral("Poisson"), QStringLiteral("0.35"));
                      LayerElement(doc, "AASHTO1993", "CH3")
                          .setAttribute(QStringLiteral("Poisson"), QStringLiteral("0.35"));
                    },
                    {{"« Poisson » = 0,3", "qui gardait 0,35, prend 0,3"}},
                    HoldsTheRowsPoisson,
                    SavesTheRowsPoisson},
        // A dry density of 11 t/m³ under solids of 12, beyond the box a layer shows it in.
        EarlierEdit{"MVsecInitial beyond the layer's box",
                    {{"MVsolidesMax", "25"}, {"MVsolidesInitial", "12"}, {"MVsolidesMin", "11"}},
                    [](QDomDocument& doc) {
                      QDomElement row = Mg20Row(doc);
                      row.setAttribute(QStringLiteral("MVsecInitial"), QStringLiteral("11"));
                      row.setAttribute(QStringLiteral("Editions"),
                                       row.attribute(QStringLiteral("Editions")) + QStringLiteral(", MVsecInitial"));
                    },
                    {{"Dans les matériaux du projet", "(MG-20) donne « MVsecInitial » = 11, au-dessus de son "
                      "maximum, 10 (case de la masse volumique sèche d'une couche) ; la valeur est ramenée à 10."}},
                    [](const frmProject& w) {
                      const core::RowSet row = core::SelectRows(
                          w.Connection(), core::WorkingTableName(QStringLiteral("Materiaux"), w.ProjectId()),
                          QStringLiteral("Cle"), QStringLiteral("MG-20"));
                      EXPECT_EQ(row.Value(0, QStringLiteral("MVsecInitial")).toDouble(), 10.0);
                    },
                    [](QDomDocument& doc) {
                      EXPECT_EQ(Mg20Row(doc).attribute(QStringLiteral("MVsecInitial")).toDouble(), 10.0);
                    }},
        // The same with the solids' minimum left at 2,6: brought up to the dry density's 10,
        // it takes the layer's solids (2,7) with it. The word on the row, which says why,
        // comes first; the frost simulation's section then says what became of its layer.
        EarlierEdit{"MVsecInitial beyond the layer's box over the solids' minimum",
                    {{"MVsolidesMax", "25"}, {"MVsolidesInitial", "12"}},
                    [](QDomDocument& doc) {
                      QDomElement row = Mg20Row(doc);
                      row.setAttribute(QStringLiteral("MVsecInitial"), QStringLiteral("11"));
                      row.setAttribute(QStringLiteral("Editions"),
                                       row.attribute(QStringLiteral("Editions")) + QStringLiteral(", MVsecInitial"));
                    },
                    {{"Dans les matériaux du projet :\n\n",
                      "Le matériau « Granulat concassé MG-20 » (MG-20) donne « MVsecInitial » = 11, au-dessus de son "
                      "maximum, 10 (case de la masse volumique sèche d'une couche) ; la valeur est ramenée à 10.\n"
                      "Le matériau « Granulat concassé MG-20 » (MG-20) donne « MVsolidesMin » = 2,6, au-dessous de "
                      "son minimum « MVsecInitial » = 10 ; la valeur est ramenée à 10."},
                     {"Dans la section « Gel2005 » du fichier :\n\n",
                      "La couche 3 (CH3) donne « MVsolides » = 2,7, hors des limites de son matériau « MG-20 » : de "
                      "10 (MVsolidesMin) à 25 (MVsolidesMax) ; la valeur est ramenée à 10."}},
                    [](const frmProject& w) {
                      const core::RowSet row = core::SelectRows(
                          w.Connection(), core::WorkingTableName(QStringLiteral("Materiaux"), w.ProjectId()),
                          QStringLiteral("Cle"), QStringLiteral("MG-20"));
                      EXPECT_EQ(row.Value(0, QStringLiteral("MVsecInitial")).toDouble(), 10.0);
                      EXPECT_EQ(row.Value(0, QStringLiteral("MVsolidesMin")).toDouble(), 10.0);
                      EXPECT_EQ(test_support::Frost(w)->Simulation()->Layer(3).MVsolides(), 10.0f);
                    },
                    [](QDomDocument& doc) {
                      EXPECT_EQ(Mg20Row(doc).attribute(QStringLiteral("MVsolidesMin")).toDouble(), 10.0);
                      EXPECT_EQ(LayerElement(doc, "Gel2005", "CH3").attribute(QStringLiteral("MVsolides")).toStdString(),
                                "10");
                    }}),
    [](const ::testing::TestParamInfo<EarlierEdit>& info) { return test_support::CaseName(info.param.name); });

// ---- A method's code changed under a factor the user typed ------------------------------------

// The modulus factor typed into a layer's box is the user's: the layer made again for the
// code AASHTO1993 changed in the parameter editor keeps it, and so does the project saved
// and opened again.
TEST(EditedCode, KeepsTheFactorTypedForTheLayer) {
  test_support::FrenchUser french;
  test_support::RecordedMessages messages;
  WorkedProject worked(WorkedProject::kEveryModule);
  worked.FillAndSave();
  ctlAASHTOui* panel = test_support::Aashto(*worked.Window());
  ASSERT_NE(panel, nullptr);
  // MG-20, on row 3 (key 3), starts at its own FMRInitial of 1.
  ASSERT_EQ(panel->Design()->Layer(3).FMR(), 1.0f);
  WorkedProject::Type(panel->udnFMR[3], QStringLiteral("1,3"));
  ASSERT_EQ(panel->Design()->Layer(3).FMR(), 1.3f);

  const std::vector<Edit> code{{QStringLiteral("AASHTO1993"), QStringLiteral("2"), ""}};
  const auto [grid, gridRow] = EditorOn(*worked.Window(), QStringLiteral("MG-20"), code);
  ASSERT_GE(gridRow, 0);
  ASSERT_TRUE(gridtest::TypeIntoCell(grid->dtgrdMaterials, gridRow, grid->Model()->ColumnOf(code[0].column),
                                     code[0].text));
  ASSERT_EQ(panel->Design()->Layer(3).MaterialCode(), 2);
  EXPECT_EQ(panel->Design()->Layer(3).FMR(), 1.3f);
  ASSERT_TRUE(worked.Window()->FileSave());
  ASSERT_TRUE(messages.Empty()) << messages.All().toStdString();
  const QString file = worked.Window()->FileName();
  ASSERT_TRUE(worked.CloseWindow());

  int windowNumber = 60;
  std::unique_ptr<frmProject> w = Open(file, windowNumber);
  ASSERT_TRUE(w) << messages.All().toStdString();
  EXPECT_TRUE(messages.Empty()) << messages.All().toStdString();
  const Flexura::AASHTOLayer& layer = test_support::Aashto(*w)->Design()->Layer(3);
  EXPECT_EQ(layer.MaterialCode(), 2);
  EXPECT_EQ(layer.FMR(), 1.3f);
  EXPECT_EQ(test_support::Aashto(*w)->udnFMR[3]->Value().toFloat(), 1.3f);
}

}  // namespace
