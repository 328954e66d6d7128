// The material parameter editor walked as a user can walk it, from each delivered
// material: each column of the rule table edited at each value it offers (the bounds its
// rule gives on the row as it then stands, the values between, an empty cell where a row
// may have one), and each pair of partner columns (a column and one its rule names)
// edited one after the other at those values, in both orders. Whatever the editor
// accepts must make a project that opens again: saved, it opens (with a word only where
// the opening brings a value within its rule) and saves what it was saved from, or, after
// such a word, a file that opens again without one and saves the same bytes.
//
// The rules are this test's own transcription of the editor's rule table: where a rule
// takes its bounds, and which rows may leave a cell empty. The walk asks the editor's own
// decision (the one its cell delegate takes) for each edit; of the rows it ends on, one
// for each change of what the program's rules make of their cells is typed into the
// parameter editor of a real project on the material, saved and opened again, and so is
// one row per material with every column edited, each column's way from the grid to the
// layers. Then the files earlier editors wrote, which held each cell to its own rule only:
// they open, the row brought within its rules with a word; a row no editor writes is
// refused.

#include <QApplication>
#include <QDomDocument>
#include <QDomNodeList>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// ---- The rule table, as the editor's window gives it --------------------------------------

/// A bound of a rule: a number, or the number another column of the row holds (`fallback`
/// while that cell is empty, a rule of its own then; none when the rule then refuses).
struct Bound {
  double value = 0;
  const char* column = nullptr;
  double fallback = std::numeric_limits<double>::quiet_NaN();
};
Bound N(double v) { return {v, nullptr}; }
Bound C(const char* column, double fallback = std::numeric_limits<double>::quiet_NaN()) { return {0, column, fallback}; }

struct ColumnRule {
  const char* column;
  Bound lo, hi;
  /// The values an "equal to" rule takes (then lo and hi are not used).
  std::vector<double> equalTo = {};
  /// Some rows may leave the cell empty.
  bool mayBeEmpty = false;
  /// Other columns the rule reads (besides its bounds).
  std::vector<const char*> reads = {};
};

const std::vector<ColumnRule>& Rules() {
  static const std::vector<ColumnRule> rules = {
      {"Modele", {}, {}, {10, 20, 30, 40}},
      {"MRmin", N(0), C("MRmax", kNoLimit), {}, true},
      {"MRmax", C("MRmin", 0.0001), N(kNoLimit), {}, true},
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
      {"aMin", N(0), C("aMax", kNoLimit), {}, true},
      {"aMax", C("aMin", 0.0001), N(kNoLimit), {}, true},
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
      // coefficients; every whole number from 0 to 6 is one.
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
};

/// The values the walk types into `column` of `row`: the bounds its rule gives there and
/// the values between, or the values it lists, and an empty cell where a row may have
/// one; never the cell's own value (which changes nothing).
std::vector<QString> Candidates(const Row& row, const QString& column) {
  const ColumnRule* rule = RuleOf(column);
  std::vector<double> numbers;
  if (!rule->equalTo.empty()) {
    numbers = rule->equalTo;
  } else {
    const auto resolve = [&row](const Bound& b) -> std::optional<double> {
      if (b.column == nullptr) return b.value;
      if (const std::optional<double> x = row.Number(QLatin1String(b.column))) return x;
      if (std::isnan(b.fallback)) return std::nullopt;
      return b.fallback;
    };
    const std::optional<double> lo = resolve(rule->lo), hi = resolve(rule->hi);
    const std::optional<double> own = row.Number(column);
    std::vector<double> marks;
    for (const std::optional<double>& x : {lo, hi})
      if (x && std::isfinite(*x)) marks.push_back(*x);
    // An open bound: the cell's own value stands for it (a rule without bounds: the value
    // and its double).
    if (own && (!lo || !std::isfinite(*lo) || !hi || !std::isfinite(*hi))) {
      marks.push_back(*own);
      if (!(lo && std::isfinite(*lo)) && !(hi && std::isfinite(*hi))) marks.push_back(*own == 0.0 ? 1.0 : 2.0 * *own);
    }
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    for (std::size_t i = 0; i < marks.size(); ++i) {
      numbers.push_back(marks[i]);
      if (i + 1 < marks.size()) numbers.push_back((marks[i] + marks[i + 1]) / 2.0);
    }
  }
  std::vector<QString> texts;
  const QVariant own = row.Value(column);
  const bool ownEmpty = !own.isValid() || own.isNull();
  for (const double x : numbers)
    if (ownEmpty || own.toDouble() != x) texts.push_back(Typed(x));
  if (rule->mayBeEmpty && !ownEmpty) texts.emplace_back();
  return texts;
}

/// The row after `edit`, when the editor takes it: its own decision, on what the cell
/// would hold.
std::optional<Row> Apply(const Row& row, const Edit& edit) {
  const int i = row.Index(edit.column);
  if (i < 0) return std::nullopt;
  QVariant stored;
  const char kind = row.kinds[static_cast<std::size_t>(i)];
  if (kind == 't') {
    stored = edit.text;
  } else if (!edit.text.trimmed().isEmpty()) {
    bool ok = false;
    const double x = QLocale().toDouble(edit.text, &ok);
    if (!ok) return std::nullopt;
    stored = kind == 'i' ? QVariant(static_cast<qlonglong>(std::nearbyint(x))) : QVariant(x);
  }
  if (shell::MaterialEditRefusal(edit.column, edit.text, stored, row.Cells(), row.columns)) return std::nullopt;
  Row after = row;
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

/// A sequence of edits of one material, and the row it ends on.
struct Walked {
  QString material;
  std::vector<Edit> edits;
  Row row;
  /// What the sequence changed of the row's signature, from where it started.
  std::string change;
};

/// The walk of `start`: each column edited at each value it offers, and each pair of
/// partner columns edited one after the other, in both orders; every sequence the editor
/// takes, whole.
std::vector<Walked> Walk(const Row& start) {
  const std::string before = Signature(start);
  std::vector<Walked> out;
  const auto keep = [&](std::vector<Edit> edits, const Row& row) {
    const std::string after = Signature(row);
    std::string change;
    for (std::size_t i = 0; i < after.size(); ++i) change += i < before.size() && before[i] == after[i] ? '-' : after[i];
    out.push_back({start.Key(), std::move(edits), row, change});
  };
  for (const ColumnRule& rule : Rules()) {
    const QString column = QLatin1String(rule.column);
    for (const QString& v : Candidates(start, column))
      if (const std::optional<Row> r = Apply(start, {column, v})) keep({{column, v}}, *r);
  }
  for (const auto& [a, b] : PartnerPairs()) {
    for (const auto& [first, second] : {std::pair{a, b}, std::pair{b, a}}) {
      for (const QString& v : Candidates(start, first)) {
        const std::optional<Row> r1 = Apply(start, {first, v});
        if (!r1) continue;
        for (const QString& w : Candidates(*r1, second))
          if (const std::optional<Row> r2 = Apply(*r1, {second, w})) keep({{first, v}, {second, w}}, *r2);
      }
    }
  }
  return out;
}

/// Every column of the rule table edited in turn on `start`, each at the value in the
/// middle of those the row then offers it, or the next the editor takes: one sequence that
/// goes through each column's way from the grid to the layers.
Walked EveryColumn(const Row& start) {
  Walked w{start.Key(), {}, start, {}};
  for (const ColumnRule& rule : Rules()) {
    const QString column = QLatin1String(rule.column);
    std::vector<QString> values = Candidates(w.row, column);
    if (values.size() > 2) std::rotate(values.begin(), values.begin() + values.size() / 2, values.end());
    for (const QString& v : values) {
      if (const std::optional<Row> r = Apply(w.row, {column, v})) {
        w.row = *r;
        w.edits.push_back({column, v});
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

/// The project `base` with the edits of `walk` typed into the parameter editor, on the row
/// of its material, and saved to `file`; then opened: it opens, with a word only where
/// the opening brings a value within its rule (naming the material). Opened without a
/// word, it saves what it was saved from; with one, it saves a file that opens again
/// without a word and saves the same bytes.
void RoundTrip(const Walked& walk, const QByteArray& base, const QString& file, test_support::RecordedMessages& messages,
               int& windowNumber) {
  test_support::WriteBytes(file, base);
  messages.Clear();
  {
    std::unique_ptr<frmProject> w = Open(file, windowNumber);
    ASSERT_TRUE(w) << messages.All().toStdString();
    ctlProject& editor = *w->ctlProject1;
    QStringList fields;
    for (const Edit& e : walk.edits) fields << e.column;
    editor.EditMetaData(fields.join(QLatin1Char(',')), QStringLiteral("Marche"), QString(), QString());
    frmEditData* grid = editor.MaterialEditor();
    ASSERT_NE(grid, nullptr);
    const shell::MaterialsGridModel& model = *grid->Model();
    int gridRow = -1;
    for (int r = 0; r < model.rowCount(); ++r)
      if (model.index(r, model.ColumnOf(QStringLiteral("Cle"))).data().toString() == walk.material) gridRow = r;
    ASSERT_GE(gridRow, 0);
    for (const Edit& e : walk.edits)
      ASSERT_TRUE(gridtest::TypeIntoCell(grid->dtgrdMaterials, gridRow, model.ColumnOf(e.column), e.text));
    // The grid takes what the editor's decision takes: the row is the walk's.
    for (const ColumnRule& rule : Rules()) {
      const QString name = QLatin1String(rule.column);
      const QVariant held = model.index(gridRow, model.ColumnOf(name)).data(shell::MaterialsGridModel::StoredValueRole);
      const QVariant walked = walk.row.Value(name);
      EXPECT_TRUE(held == walked || (held.isNull() && walked.isNull())) << rule.column;
    }
    ASSERT_TRUE(messages.Empty()) << messages.All().toStdString();
    ASSERT_TRUE(w->FileSave()) << messages.All().toStdString();
  }
  const QByteArray saved = Bytes(file);
  messages.Clear();
  std::unique_ptr<frmProject> reopened = Open(file, windowNumber);
  ASSERT_TRUE(reopened) << "the editor's row does not open: " << messages.All().toStdString();
  for (const QString& m : messages.Texts()) EXPECT_TRUE(m.contains(walk.material)) << m.toStdString();
  if (!messages.Empty()) {
    ExpectSavedOpensAgainAsItIs(std::move(reopened), file, messages, windowNumber);
    return;
  }
  ASSERT_TRUE(reopened->FileSave());
  reopened.reset();
  EXPECT_EQ(FirstDifference(Bytes(file), saved).toStdString(), "") << "opened, the project is not the one saved";
}

// ---- Files an earlier editor wrote ------------------------------------------------------------

/// The worked project as the program saves it, ready to open here: its placeholders (the
/// user's library, the data folder, the date) filled.
QByteArray WorkedProjectFile() {
  QByteArray bytes = Bytes(QStringLiteral(ROULIERE_SOURCE_DIR "/tests/app/shell/data/projet-type.rou"));
  bytes.replace("$BD", core::UserDatabasePath().toHtmlEscaped().toUtf8());
  bytes.replace("$DONNEES", QByteArrayLiteral(ROULIERE_BINARY_DIR "/data"));
  bytes.replace("$DATE", "2026-12-16T05:18:46");
  return bytes;
}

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

/// The shards: the sequences cut into runs, in the materials' order.
constexpr int kShards = 4;

class MaterialEditorWalk : public ::testing::TestWithParam<int> {};

TEST_P(MaterialEditorWalk, WhatTheEditorAcceptsOpensAgainAndSavesTheSameBytes) {
  test_support::FrenchUser french;
  test_support::RecordedMessages messages;
  WorkedProject worked(WorkedProject::kEveryModule);
  const std::vector<Row> delivered = DeliveredRows(worked.Connection());
  ASSERT_FALSE(delivered.empty());

  // Every material's walk. A change of the rows' signature that several sequences make is
  // taken to a project once, by the material that has the fewest such sequences so far;
  // every material also takes each column's way once, in a sequence of every column.
  std::vector<std::vector<Walked>> walks;
  for (const Row& row : delivered) walks.push_back(Walk(row));
  std::map<std::string, std::vector<const Walked*>> byChange;
  for (const std::vector<Walked>& walk : walks)
    for (const Walked& w : walk) byChange[w.change].push_back(&w);
  std::map<QString, std::vector<Walked>> taken;
  for (const Row& row : delivered) taken[row.Key()] = {EveryColumn(row)};
  for (const auto& [change, sequences] : byChange) {
    const Walked* pick = sequences.front();
    for (const Walked* w : sequences)
      if (taken[w->material].size() < taken[pick->material].size()) pick = w;
    taken[pick->material].push_back(*pick);
  }
  // The sequences in the materials' order, cut into as many runs as there are shards;
  // this shard takes its own run.
  std::vector<std::pair<std::size_t, const Walked*>> all;
  for (std::size_t m = 0; m < delivered.size(); ++m)
    for (const Walked& w : taken[delivered[m].Key()]) all.emplace_back(m, &w);
  const std::size_t shard = static_cast<std::size_t>(GetParam());
  const std::size_t from = all.size() * shard / kShards, to = all.size() * (shard + 1) / kShards;

  int windowNumber = 10;
  const QByteArray origin = Bytes(worked.Window()->FileName());
  const QString baseFile = worked.Folder() + QStringLiteral("/Base.rou");
  std::optional<std::size_t> material;
  QByteArray base;
  for (std::size_t i = from; i < to; ++i) {
    const auto& [m, walk] = all[i];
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
      ASSERT_EQ(Widgets(worked.Editor()).cboMaterial[static_cast<std::size_t>(layer)]->currentText(),
                worked.MaterialName(key));
      // The layer's thickness brought within the material's limits is said, as it should be.
      messages.Clear();
      ASSERT_TRUE(worked.Window()->FileSave());
      ASSERT_TRUE(messages.Empty()) << messages.All().toStdString();
      base = Bytes(baseFile);
    }
    std::string path;
    for (const Edit& e : walk->edits) path += e.column.toStdString() + " « " + e.text.toStdString() + " » ";
    SCOPED_TRACE(path);
    RoundTrip(*walk, base, worked.Folder() + QStringLiteral("/Marche.rou"), messages, windowNumber);
  }
}

INSTANTIATE_TEST_SUITE_P(Delivered, MaterialEditorWalk, ::testing::Range(0, kShards),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return test_support::CaseName(std::to_string(info.param + 1) + " of " +
                                                         std::to_string(kShards));
                         });

}  // namespace
