#include "core/storage/database.h"

#include "core/storage/file_names.h"
#include "core/storage/globals.h"
#include "core/storage/user_messages.h"

#include <base/error.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <atomic>
#include <cstdio>

namespace core {

namespace {

constexpr const char* kSourceDb = "modDB";
constexpr const char* kSourceConn = "g_ADODB";
// The hidden column that carries each row's identity in an editable row set.
const QString kRowIdColumn = QStringLiteral("rouliere_rowid_");
// How many missing files in a row the user is asked about before giving up.
constexpr int kMaxMissingPrompts = 5;

[[noreturn]] void Raise(std::int32_t number, const char* source, const QString& text) {
  throw base::Error(number, source, text.toStdString());
}

QSqlDatabase DbOf(const Connection& conn) {
  if (!conn || !conn->IsOpen()) Raise(kDbErrStatement, kSourceDb, QStringLiteral("Connexion fermée"));
  return conn->Db();
}

// A yes/no value is stored as -1 or 0; every other value goes in as it is.
QVariant ToStored(const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return QVariant(static_cast<qlonglong>(v.toBool() ? -1 : 0));
  return v;
}

void BindAll(QSqlQuery& q, const QVariantList& params) {
  for (int i = 0; i < params.size(); ++i) q.bindValue(i, ToStored(params[i]));
}

// SQLite's result code of a write to a file that cannot be written: the file itself, or
// its folder, where the journal of every change is made (SQLITE_READONLY, whose extended
// codes keep it in their low byte).
constexpr int kSqliteReadOnly = 8;

// The file a connection of the program was opened on (its name is a file: address).
QString FileOf(const QSqlDatabase& db) {
  const QString name = db.databaseName();
  return name.startsWith(QLatin1String("file:")) ? QUrl(name).toLocalFile() : name;
}

// A failed statement as the user reads it: a database that cannot be written is said in
// French, with its file; any other failure keeps the driver's text.
QString StatementFailure(const QSqlDatabase& db, const QSqlError& error) {
  bool number = false;
  const int code = error.nativeErrorCode().toInt(&number);
  if (number && (code & 0xff) == kSqliteReadOnly)
    return QStringLiteral("La base de données « %1 » ne peut être modifiée : le fichier, ou son dossier, est "
                          "protégé en écriture.")
        .arg(FileOf(db));
  return error.text();
}

QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(sql)) Raise(kDbErrStatement, kSourceDb, StatementFailure(db, q.lastError()));
  BindAll(q, params);
  if (!q.exec()) Raise(kDbErrStatement, kSourceDb, StatementFailure(db, q.lastError()));
  return q;
}

DatabaseUi& Ui() {
  static DatabaseUi ui;
  return ui;
}

QString DefaultChooseFile(const QString& title, const QString& proposed) {
  OpenFileRequest request;
  request.title = title;
  request.filter = QStringLiteral("Base de données (*.db)|*.db");
  request.fileName = proposed;
  return SharedFileDialog()->ShowOpen(request).value_or(QString());
}

void DefaultShowError(const QString& text) {
  QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
}

// A SELECT over one table, without DISTINCT or join: its rows can be written back.
const QRegularExpression& SingleTableSelect() {
  static const QRegularExpression re(
      QStringLiteral(R"(^\s*SELECT\s+(?!DISTINCT\b)(.+?)\s+FROM\s+("?)([A-Za-z_][A-Za-z0-9_]*)\2)"
                     R"((\s+(?:WHERE|ORDER\s+BY)\b.*)?\s*$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return re;
}

}  // namespace

// The internals that the query helpers need of a row set.
class RowSetAccess {
 public:
  static RowSet Fetch(const Connection& conn, const QString& sql, const QVariantList& params,
                      RowSet::Kind kind, const QString& table) {
    QSqlDatabase db = DbOf(conn);
    QSqlQuery q = Run(db, sql, params);
    RowSet rs;
    rs.kind_ = kind;
    rs.connectionName_ = conn->Name();
    rs.table_ = table;
    const QSqlRecord rec = q.record();
    const bool hasRowId = !table.isEmpty() && rec.count() > 0 && rec.fieldName(0) == kRowIdColumn;
    const int first = hasRowId ? 1 : 0;
    for (int i = first; i < rec.count(); ++i) rs.columns_.push_back(rec.fieldName(i));
    while (q.next()) {
      QVariantList row;
      row.reserve(rec.count() - first);
      for (int i = first; i < rec.count(); ++i) row.push_back(q.value(i));
      rs.rows_.push_back(std::move(row));
      rs.rowIds_.push_back(hasRowId ? q.value(0).toLongLong() : 0);
    }
    if (!hasRowId) rs.table_.clear();
    return rs;
  }
};

// ---- DbConnection ----------------------------------------------------------------------

DbConnection::DbConnection(QString path, QString name) : path_(std::move(path)), name_(std::move(name)) {}

DbConnection::~DbConnection() { Close(); }

bool DbConnection::IsOpen() const {
  return !name_.isEmpty() && QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

QSqlDatabase DbConnection::Db() const { return QSqlDatabase::database(name_, false); }

void DbConnection::Close() {
  if (name_.isEmpty()) return;
  {
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(name_);
  name_.clear();
}

std::shared_ptr<DbConnection> DbConnection::Open(const QString& rawPath) {
  const QString path = rawPath.trimmed();
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists() || info.isDir())
    Raise(kDbErrFileNotFound, kSourceConn, QStringLiteral("Fichier introuvable : ") + path);

  static std::atomic<int> counter{0};
  const QString name = QStringLiteral("rouliere2_db_%1").arg(++counter);
  std::shared_ptr<DbConnection> conn(new DbConnection(path, name));
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // mode=rw: SQLite opens the file read-write and never creates it. A database
    // delivered with the program is only ever read (the projects' working tables are
    // temporary: they do not write into it).
    const bool delivered = IsDeliveredDataPath(info.absoluteFilePath());
    db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                       (delivered ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open()) {
      const QString text = db.lastError().text();
      const bool missing = !QFileInfo::exists(info.absoluteFilePath());
      db = QSqlDatabase();
      conn->Close();
      Raise(missing ? kDbErrFileNotFound : kDbErrStatement, kSourceConn, text);
    }
    // SQLite reads the header only on the first statement: a file that is not a database
    // shows itself here.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
      const QString text = probe.lastError().text();
      probe = QSqlQuery();
      db = QSqlDatabase();
      conn->Close();
      Raise(kDbErrStatement, kSourceConn, text);
    }
  }
  return conn;
}

// ---- RowSet ----------------------------------------------------------------------------

RowSet::RowSet(QStringList columns) : columns_(std::move(columns)) {}

namespace {

// Whether two letters differ whatever their case, told without folding: both plain ASCII
// and different once lowered. Any other pair is left to the full comparison.
bool SurelyDiffer(QChar a, QChar b) {
  const char16_t x = a.unicode(), y = b.unicode();
  if (x >= 128 || y >= 128) return false;
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  return lower(x) != lower(y);
}

}  // namespace

int RowSet::FieldIndex(const QString& name) const {
  // Names are looked up by the thousand while a project opens: a name of another length
  // cannot match (case is folded letter by letter), nor one whose first or last letter
  // differs, and its comparison is skipped.
  for (int i = 0; i < columns_.size(); ++i) {
    const QString& column = columns_[i];
    if (column.size() != name.size()) continue;
    if (!name.isEmpty() && (SurelyDiffer(column.back(), name.back()) || SurelyDiffer(column.front(), name.front())))
      continue;
    if (column.compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

QVariant RowSet::Value(int row, const QString& field) const {
  const int c = FieldIndex(field);
  if (c < 0) Raise(kDbErrNoSuchField, kSourceDb, QStringLiteral("Champ introuvable : ") + field);
  return Value(row, c);
}

QVariant RowSet::Value(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= columns_.size())
    base::RaisePlatform(base::errSubscript, kSourceDb);
  return rows_[static_cast<size_t>(row)][column];
}

void RowSet::SetValue(int row, const QString& field, const QVariant& value) {
  const int c = FieldIndex(field);
  if (c < 0) Raise(kDbErrNoSuchField, kSourceDb, QStringLiteral("Champ introuvable : ") + field);
  SetValue(row, c, value);
}

void RowSet::SetValue(int row, int column, const QVariant& value) {
  if (kind_ == Kind::ReadOnly)
    Raise(kDbErrNotUpdatable, kSourceDb, QStringLiteral("Ces lignes sont en lecture seule"));
  if (row < 0 || row >= RowCount() || column < 0 || column >= columns_.size())
    base::RaisePlatform(base::errSubscript, kSourceDb);
  rows_[static_cast<size_t>(row)][column] = value;
}

RowSet RowSet::Rows(const std::vector<int>& rows) const {
  RowSet some;
  some.kind_ = kind_;
  some.connectionName_ = connectionName_;
  some.table_ = table_;
  some.columns_ = columns_;
  for (const int row : rows) {
    if (row < 0 || row >= RowCount()) base::RaisePlatform(base::errSubscript, kSourceDb);
    some.rows_.push_back(rows_[static_cast<size_t>(row)]);
    some.rowIds_.push_back(rowIds_[static_cast<size_t>(row)]);
  }
  return some;
}

int RowSet::AddRow() {
  if (kind_ == Kind::ReadOnly)
    Raise(kDbErrNotUpdatable, kSourceDb, QStringLiteral("Ces lignes sont en lecture seule"));
  QVariantList row;
  for (int i = 0; i < columns_.size(); ++i) row.push_back(QVariant());
  rows_.push_back(std::move(row));
  rowIds_.push_back(0);
  return RowCount() - 1;
}

int RowSet::AppendRow(const QVariantList& values) {
  const int r = AddRow();
  for (int i = 0; i < values.size() && i < columns_.size(); ++i) rows_.back()[i] = values[i];
  return r;
}

void RowSet::Update(int row) {
  if (kind_ == Kind::ReadOnly)
    Raise(kDbErrNotUpdatable, kSourceDb, QStringLiteral("Ces lignes sont en lecture seule"));
  if (row < 0 || row >= RowCount()) base::RaisePlatform(base::errSubscript, kSourceDb);
  if (kind_ == Kind::Detached) return;
  if (table_.isEmpty())
    Raise(kDbErrNotUpdatable, kSourceDb, QStringLiteral("Ces lignes ne viennent pas d'une seule table"));
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  if (!db.isOpen()) Raise(kDbErrNotUpdatable, kSourceDb, QStringLiteral("Connexion fermée"));

  const QVariantList& values = rows_[static_cast<size_t>(row)];
  QVariantList params;
  if (rowIds_[static_cast<size_t>(row)] == 0) {
    // Empty values are left out so that the table's defaults apply.
    QStringList names, marks;
    for (int i = 0; i < columns_.size(); ++i) {
      if (values[i].isNull()) continue;
      names << QuoteName(columns_[i]);
      marks << QStringLiteral("?");
      params << values[i];
    }
    const QString sql = names.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QuoteName(table_))
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(QuoteName(table_), names.join(u','), marks.join(u','));
    const std::int64_t id = Run(db, sql, params).lastInsertId().toLongLong();
    rowIds_[static_cast<size_t>(row)] = id;
    // The row now holds what the table gave it (its defaults, its key): a later update
    // writes those back, never the empty values that were left out here.
    QSqlQuery added = Run(db, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(QuoteName(table_)),
                          {QVariant(static_cast<qlonglong>(id))});
    if (added.next()) {
      const QSqlRecord rec = added.record();
      QVariantList& stored = rows_[static_cast<size_t>(row)];
      for (int i = 0; i < columns_.size(); ++i) {
        const int c = rec.indexOf(columns_[i]);
        if (c >= 0 && stored[i].isNull()) stored[i] = added.value(c);
      }
    }
  } else {
    QStringList sets;
    for (int i = 0; i < columns_.size(); ++i) {
      sets << QuoteName(columns_[i]) + QStringLiteral(" = ?");
      params << values[i];
    }
    if (sets.isEmpty()) return;
    params << QVariant(static_cast<qlonglong>(rowIds_[static_cast<size_t>(row)]));
    // A row whose key is the table's row identity (an INTEGER PRIMARY KEY) gets a new
    // identity when its key is changed: the next update must find it there, and an update
    // that finds no row at all is a failure, not a silent success.
    QSqlQuery q = Run(db,
                      QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ? RETURNING rowid")
                          .arg(QuoteName(table_), sets.join(u',')),
                      params);
    if (!q.next())
      Raise(kDbErrStatement, kSourceDb, QStringLiteral("Ligne introuvable dans la table ") + table_);
    rowIds_[static_cast<size_t>(row)] = q.value(0).toLongLong();
  }
}

// ---- Connections -----------------------------------------------------------------------

Connection OpenDatabase(const QString& path) { return DbConnection::Open(path); }

void CloseDatabase(Connection& conn) {
  if (!conn) return;
  conn->Close();
  conn.reset();
}

Connection TryOpenDatabase(const QString& path) {
  try {
    return DbConnection::Open(path);
  } catch (const base::Error&) {
    return nullptr;
  }
}

void SetDatabaseUi(DatabaseUi ui) {
  if (!ui.chooseFile) ui.chooseFile = DefaultChooseFile;
  if (!ui.showError) ui.showError = DefaultShowError;
  Ui() = std::move(ui);
}

Connection OpenConnection(const QString& dataSource) {
  if (!Ui().chooseFile || !Ui().showError) SetDatabaseUi(Ui());
  QString path = dataSource.trimmed();
  for (int prompts = 0;; ++prompts) {
    try {
      return DbConnection::Open(path);
    } catch (const base::Error& e) {
      if (e.Number() != kDbErrFileNotFound) {
        Ui().showError(FailureMessageText(ErrorDescriptionText(e), QString(), ErrorDetailsLine(e)));
        throw;
      }
      if (prompts >= kMaxMissingPrompts) return nullptr;
      const QString chosen = Ui().chooseFile(QStringLiteral("Fichier introuvable : ") + path, path).trimmed();
      if (chosen.isEmpty()) return nullptr;
      path = chosen;
    }
  }
}

Connection OpenCatalog(const QString& dataSource) { return DbConnection::Open(dataSource); }

bool DeleteTable(const Connection& conn, const QString& tableName) {
  try {
    const QString real = FindTable(conn, tableName);
    if (real.isEmpty()) return false;
    Execute(conn, QStringLiteral("DROP TABLE ") + QuoteName(real));
    return true;
  } catch (const base::Error&) {
    return false;
  }
}

// ---- Row helpers -----------------------------------------------------------------------

namespace {

QString RequireTable(const Connection& conn, const QString& table) {
  const QString real = FindTable(conn, table);
  if (real.isEmpty()) Raise(kDbErrStatement, kSourceDb, QStringLiteral("Table introuvable : ") + table);
  return real;
}

}  // namespace

void DeleteAllRows(const Connection& conn, const QString& table) {
  Execute(conn, QStringLiteral("DELETE FROM ") + QuoteName(RequireTable(conn, table)));
}

RowSet SelectRows(const Connection& conn, const QString& table, const QString& field, const QVariant& value) {
  const QString real = RequireTable(conn, table);
  QString sql = QStringLiteral("SELECT rowid AS %1, * FROM %2").arg(kRowIdColumn, QuoteName(real));
  QVariantList params;
  if (!field.isEmpty() && value.isValid()) {
    QString column;
    for (const QString& c : TableColumns(conn, real))
      if (c.compare(field, Qt::CaseInsensitive) == 0) {
        column = c;
        break;
      }
    if (column.isEmpty()) Raise(kDbErrNoSuchField, kSourceDb, QStringLiteral("Champ introuvable : ") + field);
    sql += QStringLiteral(" WHERE %1 = ? COLLATE NOCASE").arg(QuoteName(column));
    params << value;
  }
  return RowSetAccess::Fetch(conn, sql, params, RowSet::Kind::Editable, real);
}

RowSet OpenRecordset(const Connection& conn, const QString& queryText, const QVariantList& params) {
  const QRegularExpressionMatch m = SingleTableSelect().match(queryText);
  if (m.hasMatch()) {
    const QString table = FindTable(conn, m.captured(3));
    if (!table.isEmpty()) {
      const QString sql = QStringLiteral("SELECT rowid AS %1, %2 FROM %3%4")
                              .arg(kRowIdColumn, m.captured(1), QuoteName(table), m.captured(4));
      return RowSetAccess::Fetch(conn, sql, params, RowSet::Kind::Editable, table);
    }
  }
  return RowSetAccess::Fetch(conn, queryText, params, RowSet::Kind::Editable, {});
}

RowSet OpenReadOnly(const Connection& conn, const QString& queryText, const QVariantList& params) {
  return RowSetAccess::Fetch(conn, queryText, params, RowSet::Kind::ReadOnly, {});
}

bool FieldExists(const RowSet& rows, const QString& fieldName) { return rows.FieldExists(fieldName); }

void Execute(const Connection& conn, const QString& statement, const QVariantList& params) {
  Run(DbOf(conn), statement, params);
}

// ---- Names -----------------------------------------------------------------------------

QString FindTable(const Connection& conn, const QString& name) {
  // Temporary tables first: they hide a table of the same name in the file.
  QSqlQuery q = Run(DbOf(conn),
                    QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type = 'table' AND name = ? "
                                   "COLLATE NOCASE UNION ALL "
                                   "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? "
                                   "COLLATE NOCASE"),
                    {name, name});
  return q.next() ? q.value(0).toString() : QString();
}

QStringList TableColumns(const Connection& conn, const QString& table) {
  QSqlQuery q = Run(DbOf(conn), QStringLiteral("PRAGMA table_info(%1)").arg(QuoteName(table)), {});
  QStringList names;
  while (q.next()) names << q.value(1).toString();
  return names;
}

QString QuoteName(const QString& name) {
  QString quoted = name;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

// ---- Files -----------------------------------------------------------------------------

QString DeliveredDatabasePath() {
  const QString bin = QCoreApplication::applicationDirPath();
  for (const QString& rel : {QStringLiteral("/../data/ROULIERE2.db"), QStringLiteral("/../share/rouliere2/ROULIERE2.db")}) {
    const QFileInfo info(bin + rel);
    if (info.isFile()) return info.canonicalFilePath();
  }
  return {};
}

QString UserDatabasePath() {
  return UserDataFolder() + QLatin1Char('/') + QLatin1String(kReferenceDatabaseName);
}

QString ProjectDatabasePath(const QString& recorded) {
  QString path = LocalPath(recorded.trimmed());
  if (path.isEmpty()) return path;
  // A name without a folder is one of the program's folder, where the program works; a
  // drive letter names a file of another machine, kept as it is.
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
  if (QDir::isRelativePath(path) && !drive.match(path).hasMatch())
    path = QDir::cleanPath(QDir(ProgramFolder()).absoluteFilePath(path));
  path = ResolvePathCase(path);
  // The delivered library is the starting point of the user's own, never a project's:
  // the projects work on the user's copy, which holds the user's costs and answers.
  const QFileInfo file(path);
  const QString delivered = DeliveredDatabasePath();
  const bool isDelivered = (!delivered.isEmpty() && file.canonicalFilePath() == delivered) ||
                           (IsDeliveredDataPath(path) &&
                            file.fileName().compare(QLatin1String(kReferenceDatabaseName), Qt::CaseInsensitive) == 0);
  return isDelivered ? UserDatabasePath() : path;
}

bool InstallUserDatabase(const QString& deliveredPath, const QString& userPath) {
  if (userPath.isEmpty()) return false;
  const QFileInfo target(userPath);
  // An empty file holds no library (SQLite would open it as a database without tables):
  // it is taken as missing. Any other file is the user's, whatever it holds, and stays.
  const bool empty = target.isFile() && target.size() == 0;
  if (target.exists() && !empty) return true;
  if (deliveredPath.isEmpty() || !QFileInfo(deliveredPath).isFile()) return false;
  if (!QDir().mkpath(target.absolutePath())) return false;
  const QString part = userPath + QStringLiteral(".part");
  QFile::remove(part);
  if (!QFile::copy(deliveredPath, part)) return false;
  // The delivered file is read-only; the user's copy must be writable.
  QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // rename(2) puts the copy in the empty file's place at once: no moment without a file.
  if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(userPath).constData()) != 0) {
    QFile::remove(part);
    return false;
  }
  return true;
}

}  // namespace core
