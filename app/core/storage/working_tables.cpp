#include "core/storage/working_tables.h"

#include "core/model/objectives.h"
#include "core/model/project.h"

#include <base/error.h>

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace core {

namespace {

constexpr const char* kSource = "modDB";

// Errors raised here carry kSource as their source and are base::Error, the type that the handlers
// below catch.
[[noreturn]] void Raise(std::int32_t number, const QString& text) {
  throw base::Error(number, kSource, text.toStdString());
}

// Copies live in SQLite's temp schema, so a name qualified with "temp." never reaches a master
// table of the same name.
QString TempName(const QString& table) { return QStringLiteral("temp.") + QuoteName(table); }

void DropTemp(const Connection& conn, const QString& table) {
  Execute(conn, QStringLiteral("DROP TABLE IF EXISTS ") + TempName(table));
}

// A column of a copy: where it comes from and what it is called.
struct CopyColumn {
  QString expression;
  QString name;
  QString type;
};

// Declared types of a table's columns, by column name.
QList<CopyColumn> ColumnsOf(const Connection& conn, const QString& table, const QString& alias) {
  QSqlQuery q(conn->Db());
  if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QuoteName(table))))
    Raise(kDbErrStatement, q.lastError().text());
  QList<CopyColumn> cols;
  while (q.next()) {
    const QString name = q.value(1).toString();
    // With an alias the expression reads T1."Name", so the join's SELECT takes each column from
    // its own table.
    cols.push_back({alias.isEmpty() ? QuoteName(name) : alias + u'.' + QuoteName(name), name,
                    q.value(2).toString()});
  }
  if (cols.isEmpty()) Raise(kDbErrStatement, QStringLiteral("Table introuvable : ") + table);
  return cols;
}

// Creates the temporary table `name` with `cols`, filled by "SELECT <expressions> <from>".
// Text columns compare without case in the copy as in the master. A copy of the same
// name is dropped first: the replacement is one drop and one creation, never a loop.
void CreateCopy(const Connection& conn, const QString& name, const QList<CopyColumn>& cols, const QString& from) {
  QStringList defs, names, exprs;
  for (const CopyColumn& c : cols) {
    QString def = QuoteName(c.name);
    if (!c.type.isEmpty()) def += u' ' + c.type;
    const QString upper = c.type.toUpper();
    // TEXT, CHAR and CLOB are the substrings by which SQLite gives a column text affinity, so a
    // VARCHAR(50) column also gets NOCASE.
    if (upper.contains(QStringLiteral("TEXT")) || upper.contains(QStringLiteral("CHAR")) ||
        upper.contains(QStringLiteral("CLOB")))
      def += QStringLiteral(" COLLATE NOCASE");
    defs << def;
    names << QuoteName(c.name);
    exprs << c.expression;
  }
  // The table is created before it is filled, so that the copy carries the declared types and
  // NOCASE collations built above.
  DropTemp(conn, name);
  Execute(conn, QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(QuoteName(name), defs.join(QStringLiteral(", "))));
  try {
    Execute(conn, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 %4")
                      .arg(TempName(name), names.join(u','), exprs.join(u','), from));
  } catch (const base::Error&) {
    // A failed fill drops the half-made table before the error goes on, so no empty copy is left
    // under the working name.
    DropTemp(conn, name);
    throw;
  }
}

void CreatePlainCopy(const Connection& conn, const QString& master, const QString& name) {
  CreateCopy(conn, name, ColumnsOf(conn, master, {}), QStringLiteral("FROM ") + QuoteName(master));
}

// A copy of the join of `left` (T1) and `right` (T2) on `key`: a column name both tables
// have comes out as T1_name and T2_name.
void CreateJoinCopy(const Connection& conn, const QString& left, const QString& right, const QString& key,
                    const QString& name) {
  QList<CopyColumn> t1 = ColumnsOf(conn, left, QStringLiteral("T1"));
  QList<CopyColumn> t2 = ColumnsOf(conn, right, QStringLiteral("T2"));
  auto has = [](const QList<CopyColumn>& cols, const QString& n) {
    for (const CopyColumn& c : cols)
      if (c.name.compare(n, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  QList<CopyColumn> all;
  for (CopyColumn c : t1) {
    // A prefix is added only to names that both tables have, compared without case. Joining on
    // TypeRoute gives T1_TypeRoute and T2_TypeRoute, which is why the road selections filter on
    // T1_TypeRoute.
    if (has(t2, c.name)) c.name = QStringLiteral("T1_") + c.name;
    all.push_back(c);
  }
  for (CopyColumn c : t2) {
    if (has(t1, c.name)) c.name = QStringLiteral("T2_") + c.name;
    all.push_back(c);
  }
  // The comma join with a WHERE clause is an inner join, so master rows with no match in the other
  // table stay out of the copy.
  CreateCopy(conn, name, all,
             QStringLiteral("FROM %1 AS T1, %2 AS T2 WHERE T1.%3 = T2.%3")
                 .arg(QuoteName(left), QuoteName(right), QuoteName(key)));
}

void DropQuietly(const Connection& conn, const QString& name) {
  try {
    DropTemp(conn, name);
  } catch (const base::Error&) {
    // A copy that cannot be dropped is left to the connection's end.
  }
}

// The working table, which must exist (a selection on a missing copy is the caller's
// fault and goes back to it).
QString Table(const Connection& conn, const QString& master, std::int32_t n) {
  const QString name = WorkingTableName(master, n);
  // FindTable gives the name as the database spells it, or empty when there is no such table. The
  // real name is quoted for direct use in SQL.
  const QString real = FindTable(conn, name);
  if (real.isEmpty()) Raise(kDbErrStatement, QStringLiteral("Table introuvable : ") + name);
  return QuoteName(real);
}

// A whole number written by the program into a traffic-class key. Anything else (blanks,
// signs of text, fractions) is refused rather than guessed at.
qlonglong StrictWhole(const QString& text) {
  // The pattern allows at most ten digits, so the value always fits in qlonglong. Texts such as "
  // 500" or "5e3" are refused.
  static const QRegularExpression re(QStringLiteral(R"(^[+-]?[0-9]{1,10}$)"));
  if (!re.match(text).hasMatch()) base::RaisePlatform(base::errTypeMismatch, kSource);
  return text.toLongLong();
}

// A savepoint on the row set's connection: the merge writes all its rows or none.
class Transaction {
 public:
  explicit Transaction(const QString& connectionName) {
    // An empty connection name makes a transaction that does nothing, which KeyedMerge uses for
    // row sets that are not Editable.
    if (connectionName.isEmpty()) return;
    db_ = QSqlDatabase::database(connectionName, false);
    if (!db_.isOpen()) Raise(kDbErrNotUpdatable, QStringLiteral("Connexion fermée"));
    // A SAVEPOINT can open inside a transaction already running on the connection, where BEGIN
    // could not.
    Exec(QStringLiteral("SAVEPOINT rouliere_merge"));
    active_ = true;
  }
  // Without Commit, the destructor rolls back to the savepoint and releases it, so an exception
  // leaves the tables as they were. Errors at this point are swallowed because a destructor must
  // not throw.
  ~Transaction() {
    if (!active_) return;
    try {
      Exec(QStringLiteral("ROLLBACK TO rouliere_merge"));
      Exec(QStringLiteral("RELEASE rouliere_merge"));
    } catch (const base::Error&) {
    }
  }
  void Commit() {
    if (!active_) return;
    Exec(QStringLiteral("RELEASE rouliere_merge"));
    active_ = false;
  }

 private:
  void Exec(const QString& sql) {
    QSqlQuery q(db_);
    if (!q.exec(sql)) Raise(kDbErrStatement, q.lastError().text());
  }
  QSqlDatabase db_;
  bool active_ = false;
};

bool IsEmptyValue(const QVariant& v) {
  // An empty string counts as empty, like a null, so a blank DJMAMax matches a null one.
  return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Equality of two key values that may come as numbers or as text (a project file gives
// text): numbers compare as numbers, anything else as text without case.
bool SameValue(const QVariant& a, const QVariant& b) {
  // Both sides are tried as numbers first, so "10" and 10.0 are equal, and "A" and "a" are equal
  // as text.
  bool okA = false, okB = false;
  const double x = a.toDouble(&okA);
  const double y = b.toDouble(&okB);
  if (okA && okB) return x == y;
  return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

bool InList(const QString& name, std::initializer_list<const char*> list) {
  for (const char* item : list)
    if (name.compare(QLatin1String(item), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Copies the source row's columns that the target has, except `kept`.
void CopyRow(const RowSet& source, int s, RowSet& target, int t, std::initializer_list<const char*> kept) {
  const QStringList& cols = source.Columns();
  for (int c = 0; c < cols.size(); ++c) {
    if (InList(cols[c], kept)) continue;
    const int tc = target.FieldIndex(cols[c]);
    if (tc >= 0) target.SetValue(t, tc, source.Value(s, c));
  }
}

// The keyed walk shared by the merges: for each source row, the target row that
// `matches` it is updated (all columns but `kept`) or, when none, a new row is added with
// every column; `addOnly` leaves found rows alone. All in one transaction.
bool KeyedMerge(const RowSet& source, RowSet& target, const std::function<bool(int, int)>& matches,
                std::initializer_list<const char*> kept, bool addOnly) {
  // The target is copied whole before any change, and on failure it is assigned back, so its rows
  // in memory agree with the rolled-back tables.
  const RowSet before = target;
  try {
    Transaction tx(target.GetKind() == RowSet::Kind::Editable ? target.ConnectionName() : QString());
    for (int s = 0; s < source.RowCount(); ++s) {
      int found = -1;
      // The first matching target row wins, and rows added earlier in the walk are searched too. A
      // repeated source key therefore updates the row just added, or is skipped when addOnly is
      // set. The cost is source rows times target rows.
      for (int t = 0; t < target.RowCount() && found < 0; ++t)
        if (matches(s, t)) found = t;
      if (found < 0) {
        found = target.AddRow();
        // A new row takes every column, the kept ones included, because its key must be written.
        CopyRow(source, s, target, found, {});
      } else if (!addOnly) {
        CopyRow(source, s, target, found, kept);
      } else {
        continue;
      }
      // Each changed row is written at once, and the savepoint lets a later failure undo the
      // earlier writes.
      target.Update(found);
    }
    tx.Commit();
    return true;
  } catch (const base::Error&) {
    target = before;
    return false;
  }
}

bool MergeOnKey(const RowSet& source, RowSet& target, const QString& key, std::initializer_list<const char*> kept,
                bool addOnly) {
  // When the key column is missing from either side, the function returns false without touching
  // the target.
  if (!source.FieldExists(key) || !target.FieldExists(key)) return false;
  const int sk = source.FieldIndex(key);
  const int tk = target.FieldIndex(key);
  return KeyedMerge(
      source, target,
      [&](int s, int t) {
        // Keys compare as text without case, so "ab1" matches "AB1".
        return source.Value(s, sk).toString().compare(target.Value(t, tk).toString(), Qt::CaseInsensitive) == 0;
      },
      kept, addOnly);
}

}  // namespace

QString WorkingTableName(const QString& master, std::int32_t n) { return master + QString::number(n); }

// ---- Creation and removal --------------------------------------------------------------

void CreateMaterialsCopy(const Connection& conn, std::int32_t n) {
  CreatePlainCopy(conn, QStringLiteral("Materiaux"), WorkingTableName(QStringLiteral("Materiaux"), n));
}

void CreateRoadObjectivesCopy(const Connection& conn, std::int32_t n) {
  CreateJoinCopy(conn, QStringLiteral("ObjectifsRoute"), QStringLiteral("TrdTypeRoute"), QStringLiteral("TypeRoute"),
                 WorkingTableName(QStringLiteral("ObjectifsRoute"), n));
}

void CreateVehicleClassesCopy(const Connection& conn, std::int32_t n) {
  CreatePlainCopy(conn, QStringLiteral("ClassesVL"), WorkingTableName(QStringLiteral("ClassesVL"), n));
}

void CreateTrafficObjectivesCopy(const Connection& conn, std::int32_t n) {
  CreateJoinCopy(conn, QStringLiteral("ObjectifsTrafic"), QStringLiteral("TrdTypeTrafic"), QStringLiteral("TypeTrafic"),
                 WorkingTableName(QStringLiteral("ObjectifsTrafic"), n));
}

void DropMaterialsCopy(const Connection& conn, std::int32_t n) {
  DropQuietly(conn, WorkingTableName(QStringLiteral("Materiaux"), n));
}
void DropRoadObjectivesCopy(const Connection& conn, std::int32_t n) {
  DropQuietly(conn, WorkingTableName(QStringLiteral("ObjectifsRoute"), n));
}
void DropVehicleClassesCopy(const Connection& conn, std::int32_t n) {
  DropQuietly(conn, WorkingTableName(QStringLiteral("ClassesVL"), n));
}
void DropTrafficObjectivesCopy(const Connection& conn, std::int32_t n) {
  DropQuietly(conn, WorkingTableName(QStringLiteral("ObjectifsTrafic"), n));
}

void RestoreMaterialsCopy(const Connection& conn, std::int32_t n) {
  const QString name = WorkingTableName(QStringLiteral("Materiaux"), n);
  const QString scratch = QStringLiteral("zTemp");
  // Table raises when the working copy is missing, before anything is created.
  Table(conn, QStringLiteral("Materiaux"), n);  // the working copy must exist
  // Everything below is one savepoint: a failure leaves the working copy as it was.
  Transaction tx(conn->Name());
  // A scratch table left by an interrupted restore is dropped, never the working copy.
  CreatePlainCopy(conn, QStringLiteral("Materiaux"), scratch);
  RowSet master = OpenRecordset(
      conn, QStringLiteral("SELECT * FROM %1 ORDER BY Materiau COLLATE NOCASE ASC").arg(QuoteName(scratch)));
  const RowSet working = SelectAllMaterials(conn, n);
  // The working rows are the source and the scratch rows the target, with addOnly set. Master rows
  // stay as they are, and only working rows whose Cle the master lacks are appended, so the
  // rebuilt copy holds the master plus those extra materials.
  if (!AppendMissingMaterials(working, master))
    Raise(kDbErrStatement, QStringLiteral("Impossible de restaurer la table ") + name);
  // CreateCopy drops the old working copy and refills it from scratch with the scratch's columns;
  // scratch is dropped before Commit.
  CreateCopy(conn, name, ColumnsOf(conn, scratch, {}), QStringLiteral("FROM ") + TempName(scratch));
  DropTemp(conn, scratch);
  tx.Commit();
}

// ---- Selections ------------------------------------------------------------------------

RowSet SelectAllMaterials(const Connection& conn, std::int32_t n) {
  return OpenRecordset(conn, QStringLiteral("SELECT * FROM %1 ORDER BY Materiau COLLATE NOCASE ASC")
                                 .arg(Table(conn, QStringLiteral("Materiaux"), n)));
}

RowSet SelectMaterial(const Connection& conn, std::int32_t n, const QString& key, bool forUpdate) {
  const QString sql = QStringLiteral("SELECT * FROM %1 WHERE Cle = ? COLLATE NOCASE")
                          .arg(Table(conn, QStringLiteral("Materiaux"), n));
  // forUpdate chooses OpenRecordset; otherwise OpenReadOnly is used.
  return forUpdate ? OpenRecordset(conn, sql, {key}) : OpenReadOnly(conn, sql, {key});
}

RowSet SelectMaterials(const Connection& conn, std::int32_t n, const QStringList& keys) {
  // An empty key list returns a default RowSet without querying, so Table is not checked in that
  // case.
  if (keys.isEmpty()) return RowSet();
  QStringList marks;
  QVariantList params;
  for (const QString& key : keys) {
    marks << QStringLiteral("?");
    params << key;
  }
  return OpenReadOnly(conn,
                      QStringLiteral("SELECT * FROM %1 WHERE Cle COLLATE NOCASE IN (%2)")
                          .arg(Table(conn, QStringLiteral("Materiaux"), n), marks.join(u',')),
                      params);
}

RowSet SelectMaterialsOfProject(const Connection& conn, std::int32_t n, const QStringList& materialKeys,
                                const QString& fields) {
  const QString table = Table(conn, QStringLiteral("Materiaux"), n);
  QString columns = QStringLiteral("*");
  // "*" with spaces around it keeps every column; any other text is taken as a comma-separated
  // list of names.
  if (fields.trimmed() != QStringLiteral("*")) {
    // Only names the copy has are written into the query.
    const QStringList known = TableColumns(conn, WorkingTableName(QStringLiteral("Materiaux"), n));
    QStringList picked;
    for (const QString& raw : fields.split(u',')) {
      const QString f = raw.trimmed();
      QString found;
      for (const QString& k : known)
        if (k.compare(f, Qt::CaseInsensitive) == 0) found = k;
      if (found.isEmpty()) Raise(kDbErrNoSuchField, QStringLiteral("Champ introuvable : ") + f);
      picked << QuoteName(found);
    }
    columns = picked.join(u',');
  }
  QStringList marks;
  QVariantList params;
  for (const QString& key : materialKeys) {
    marks << QStringLiteral("?");
    params << key;
  }
  // With no keys the WHERE clause is 0, so the result has the columns but no rows.
  const QString where = marks.isEmpty() ? QStringLiteral("0")
                                        : QStringLiteral("Cle COLLATE NOCASE IN (%1)").arg(marks.join(u','));
  return OpenRecordset(conn, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns, table, where), params);
}

RowSet SelectMaterialsOfProject(const Connection& conn, std::int32_t n, const Project& prj, const QString& fields) {
  QStringList keys;
  // Layers are numbered from 1 to NbLayers, and each layer's material key joins the list,
  // duplicates included.
  for (std::int16_t k = 1; k <= prj.NbLayers(); ++k) keys << prj.Layer(k).Material();
  return SelectMaterialsOfProject(conn, n, keys, fields);
}

RowSet SelectAllRoadObjectives(const Connection& conn, std::int32_t n) {
  return OpenRecordset(conn, QStringLiteral("SELECT * FROM %1 ORDER BY T1_TypeRoute, DJMAMin ASC")
                                 .arg(Table(conn, QStringLiteral("ObjectifsRoute"), n)));
}

RowSet SelectRoadObjective(const Connection& conn, std::int32_t n, std::optional<std::int16_t> roadType,
                           const std::optional<QString>& traficClass) {
  const QString table = Table(conn, QStringLiteral("ObjectifsRoute"), n);
  QString sql = QStringLiteral("SELECT * FROM %1 WHERE T1_TypeRoute = ?").arg(table);
  // A missing road type binds a null, and "T1_TypeRoute = NULL" matches no row.
  QVariantList params{roadType ? QVariant(static_cast<qlonglong>(*roadType)) : QVariant()};
  const QString key = traficClass.value_or(QString());
  // The first two letters choose the bracket kind, without case. "lt500" binds DJMAMax 500,
  // "gt2000" binds DJMAMin 2000, and "eq500to2000" binds 500 and 2000. Any other key, an empty one
  // included, leaves only the road type filter.
  const QString kind = key.left(2).toLower();
  if (kind == QStringLiteral("lt")) {
    sql += QStringLiteral(" AND ClasseDJMA = 'lt' AND DJMAMin = 0 AND DJMAMax = ?");
    params << StrictWhole(key.mid(2));
  } else if (kind == QStringLiteral("gt")) {
    sql += QStringLiteral(" AND ClasseDJMA = 'gt' AND DJMAMin = ?");
    params << StrictWhole(key.mid(2));
  } else if (kind == QStringLiteral("eq")) {
    // The search for "to" starts at index 2, so only the number in between reaches StrictWhole,
    // and "eq500" with no "to" raises a type mismatch.
    const int to = key.indexOf(QStringLiteral("to"), 2, Qt::CaseInsensitive);
    if (to < 0) base::RaisePlatform(base::errTypeMismatch, kSource);
    sql += QStringLiteral(" AND ClasseDJMA = 'eq' AND DJMAMin = ? AND DJMAMax = ?");
    params << StrictWhole(key.mid(2, to - 2)) << StrictWhole(key.mid(to + 2));
  }
  return OpenReadOnly(conn, sql, params);
}

RowSet SelectRoadObjective(const Connection& conn, std::int32_t n, const Objectives& obj) {
  return SelectRoadObjective(conn, n, obj.RoadType(), obj.TraficClass());
}

RowSet SelectRoadTypes(const Connection& conn, std::int32_t n) {
  return OpenReadOnly(conn, QStringLiteral("SELECT DISTINCT T1_TypeRoute, NomTypeRoute FROM %1")
                                .arg(Table(conn, QStringLiteral("ObjectifsRoute"), n)));
}

RowSet SelectRoadObjectivesOfType(const Connection& conn, std::int32_t n, std::int16_t roadType) {
  return OpenReadOnly(conn,
                      QStringLiteral("SELECT * FROM %1 WHERE T1_TypeRoute = ?")
                          .arg(Table(conn, QStringLiteral("ObjectifsRoute"), n)),
                      {static_cast<qlonglong>(roadType)});
}

RowSet SelectTrafficClassesOfRoadType(const Connection& conn, std::int32_t n, std::int16_t roadType) {
  return OpenReadOnly(conn,
                      QStringLiteral("SELECT T1_TypeRoute, ClasseDJMA, DJMAMin, DJMAMax, R FROM %1 "
                                     "WHERE T1_TypeRoute = ? ORDER BY DJMAMin ASC")
                          .arg(Table(conn, QStringLiteral("ObjectifsRoute"), n)),
                      {static_cast<qlonglong>(roadType)});
}

RowSet SelectAllVehicleClasses(const Connection& conn, std::int32_t n) {
  return OpenRecordset(conn, QStringLiteral("SELECT * FROM %1 ORDER BY NomTypeVL COLLATE NOCASE ASC")
                                 .arg(Table(conn, QStringLiteral("ClassesVL"), n)));
}

RowSet SelectVehicleClass(const Connection& conn, std::int32_t n, const QString& typeVL) {
  return OpenReadOnly(conn,
                      QStringLiteral("SELECT * FROM %1 WHERE TypeVL = ? COLLATE NOCASE")
                          .arg(Table(conn, QStringLiteral("ClassesVL"), n)),
                      {typeVL});
}

RowSet SelectVehicleClassesOfTool(const Connection& conn, std::int32_t n, const QStringList& truckTypeKeys,
                                  const std::function<bool(const QString&)>& truckTypeExists) {
  QStringList marks;
  QVariantList params;
  for (const QString& key : truckTypeKeys) {
    // A key is bound only when the callback accepts it. With no callback no key is bound, and
    // WHERE 0 then gives no rows.
    if (!truckTypeExists || !truckTypeExists(key)) continue;
    marks << QStringLiteral("?");
    params << key;
  }
  const QString where = marks.isEmpty() ? QStringLiteral("0")
                                        : QStringLiteral("TypeVL COLLATE NOCASE IN (%1)").arg(marks.join(u','));
  return OpenRecordset(conn, QStringLiteral("SELECT * FROM %1 WHERE %2")
                                 .arg(Table(conn, QStringLiteral("ClassesVL"), n), where),
                       params);
}

RowSet SelectTrafficTypes(const Connection& conn, std::int32_t n, std::int16_t roadType) {
  return OpenReadOnly(conn,
                      QStringLiteral("SELECT DISTINCT TypeRoute, T1_TypeTrafic, NomTypeTrafic FROM %1 "
                                     "WHERE TypeRoute = ? ORDER BY T1_TypeTrafic ASC")
                          .arg(Table(conn, QStringLiteral("ObjectifsTrafic"), n)),
                      {static_cast<qlonglong>(roadType)});
}

std::int64_t ShareThousandths(float fractVL) {
  // The share is read as the shortest decimal that gives back the same single: 0.29 is
  // held as 0.2899999917... but written "0.29", which is the value the user gave. Its
  // thousandfold is then floored exactly, digit by digit, so that a share equal to a
  // bracket's bound falls in the next bracket, and 0.2509999 still gives 250.
  if (!std::isfinite(fractVL)) base::RaisePlatform(base::errInvalidArgument, kSource);
  char text[64];
  // Fixed notation with no precision writes the shortest text that reads back as the same float:
  // 0.29f gives "0.29", so whole is "0" and fraction is "29".
  const auto written = std::to_chars(text, text + sizeof text, fractVL, std::chars_format::fixed);
  const std::string_view digits(text, static_cast<std::size_t>(written.ptr - text));
  const bool negative = !digits.empty() && digits.front() == '-';
  const std::string_view body = negative ? digits.substr(1) : digits;
  const std::size_t point = body.find('.');
  const std::string_view whole = body.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
  // Beyond ±10^15 thousandths no bracket bound is near: the comparison is the same as
  // with the exact value, and the whole number stays within 64 bits.
  constexpr std::int64_t kFar = 1'000'000'000'000'000;
  std::int64_t value = 0;
  for (const char c : whole) {
    value = value * 10 + (c - '0');
    // The limit is checked while the whole digits are read, before the three fraction digits
    // multiply the value by 1000.
    if (value > kFar / 1000) return negative ? -kFar : kFar;
  }
  const bool rest = fraction.size() > 3 && fraction.substr(3).find_first_not_of('0') != std::string_view::npos;
  // Missing fraction digits count as 0, so "0.29" gives 0, then 2, 9 and a padded 0, which makes
  // 290.
  for (std::size_t i = 0; i < 3; ++i) value = value * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  // The floor of a negative share lies one thousandth further down when digits remain.
  return negative ? -value - (rest ? 1 : 0) : value;
}

RowSet SelectTrafficObjectives(const Connection& conn, std::int32_t n, std::int16_t roadType,
                               std::int16_t trafficType, float fractVL) {
  const std::int64_t thousandths = ShareThousandths(fractVL);
  // The bracket bound times 10 is compared with the share in thousandths. For a share of 0.29
  // (290), a FractVLMax of 29 gives 290 > 290, which is false, so that bracket is skipped, while
  // 30 gives 300 and is kept. The ascending order puts the tightest bracket first.
  return OpenReadOnly(conn,
                      QStringLiteral("SELECT * FROM %1 WHERE TypeRoute = ? AND T1_TypeTrafic = ? "
                                     "AND FractVLMax * 10 > ? ORDER BY FractVLMax ASC")
                          .arg(Table(conn, QStringLiteral("ObjectifsTrafic"), n)),
                      {static_cast<qlonglong>(roadType), static_cast<qlonglong>(trafficType),
                       static_cast<qlonglong>(thousandths)});
}

// ---- Merges ----------------------------------------------------------------------------

bool MergeMaterials(const RowSet& source, RowSet& target) {
  // Existing materials keep their Cle, Materiau and Description, and their other columns come from
  // the source.
  return MergeOnKey(source, target, QStringLiteral("Cle"), {"Cle", "Materiau", "Description"}, false);
}

bool AppendMissingMaterials(const RowSet& source, RowSet& target) {
  // Only source keys that the target lacks are added, and existing rows are left alone.
  return MergeOnKey(source, target, QStringLiteral("Cle"), {}, true);
}

bool MergeVehicleClasses(const RowSet& source, RowSet& target) {
  return MergeOnKey(source, target, QStringLiteral("TypeVL"), {"TypeVL", "NomTypeVL"}, false);
}

bool MergeRoadObjectives(const RowSet& source, RowSet& target) {
  // All four key columns must exist on both sides; otherwise the function returns false and
  // nothing changes.
  for (const char* col : {"T1_TypeRoute", "ClasseDJMA", "DJMAMin", "DJMAMax"})
    if (!source.FieldExists(QLatin1String(col)) || !target.FieldExists(QLatin1String(col))) return false;
  return KeyedMerge(
      source, target,
      [&](int s, int t) {
        if (!SameValue(source.Value(s, QStringLiteral("T1_TypeRoute")), target.Value(t, QStringLiteral("T1_TypeRoute"))))
          return false;
        if (!SameValue(source.Value(s, QStringLiteral("DJMAMin")), target.Value(t, QStringLiteral("DJMAMin"))))
          return false;
        if (source.Value(s, QStringLiteral("ClasseDJMA"))
                .toString()
                .compare(target.Value(t, QStringLiteral("ClasseDJMA")).toString(), Qt::CaseInsensitive) != 0)
          return false;
        const QVariant a = source.Value(s, QStringLiteral("DJMAMax"));
        const QVariant b = target.Value(t, QStringLiteral("DJMAMax"));
        // An empty DJMAMax matches only another empty one, so an open "gt" bracket never matches a
        // bounded bracket.
        if (IsEmptyValue(a) || IsEmptyValue(b)) return IsEmptyValue(a) && IsEmptyValue(b);
        return SameValue(a, b);
      },
      {"T1_TypeRoute", "ClasseDJMA", "DJMAMin", "DJMAMax", "T2_TypeRoute", "NomTypeRoute"}, false);
}

}  // namespace core
