#pragma once
// Database connections and row helpers over Qt Sql and SQLite.
//
// A connection is one open SQLite file, read-write, never created by opening: a missing
// file is reported as missing. A row set holds the rows of one query fetched whole into
// memory; an editable row set remembers the table and row identity of its rows, so that
// Update() writes a changed or added row back. A row set can also be built in memory
// (rows read from a project file) and serve as the source of a merge.
//
// Every value that comes from outside goes into SQL as a bound parameter; table and
// column names are checked against the names the database actually has.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSqlDatabase;

namespace base {
class Error;
}

namespace core {

/// Error numbers of the database layer (signed 32-bit, as callers compare them).
inline constexpr std::int32_t kDbErrFileNotFound = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t kDbErrStatement = static_cast<std::int32_t>(0x80040E14u);
/// A row set that cannot be written (read-only, or its connection is closed).
inline constexpr std::int32_t kDbErrNotUpdatable = 3251;
/// A column that the row set does not have.
inline constexpr std::int32_t kDbErrNoSuchField = 3265;

/// One open database file. Closing happens when the last reference goes away or through
/// CloseDatabase.
class DbConnection {
 public:
  ~DbConnection();
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  /// The file path the connection was opened on.
  const QString& Path() const { return path_; }
  /// The Qt connection name (unique per connection).
  const QString& Name() const { return name_; }
  bool IsOpen() const;
  QSqlDatabase Db() const;

  /// Opens `path` read-write without creating it. Raises kDbErrFileNotFound when the
  /// file does not exist, kDbErrStatement with the driver's text when it is not a
  /// database.
  static std::shared_ptr<DbConnection> Open(const QString& path);

 private:
  DbConnection(QString path, QString name);
  void Close();
  friend void CloseDatabase(std::shared_ptr<DbConnection>& conn);

  QString path_;
  QString name_;
};

using Connection = std::shared_ptr<DbConnection>;

/// The rows of one query, fetched whole.
class RowSet {
 public:
  enum class Kind { Detached, Editable, ReadOnly };

  /// An empty detached row set without columns.
  RowSet() = default;
  /// A detached row set (built in memory) with these columns.
  explicit RowSet(QStringList columns);

  Kind GetKind() const { return kind_; }
  bool IsEditable() const { return kind_ != Kind::ReadOnly; }
  /// The table that Update writes to (editable row sets of a database), else empty.
  const QString& TableName() const { return table_; }
  /// The Qt connection name of the database the rows came from (empty when detached).
  const QString& ConnectionName() const { return connectionName_; }

  const QStringList& Columns() const { return columns_; }
  /// Index of the first column named `name` without regard to case, or -1.
  int FieldIndex(const QString& name) const;
  /// True when a column has the name `name`, compared without regard to case.
  bool FieldExists(const QString& name) const { return FieldIndex(name) >= 0; }

  int RowCount() const { return static_cast<int>(rows_.size()); }
  bool IsEmpty() const { return rows_.empty(); }

  /// A value; an unknown column raises kDbErrNoSuchField, a row out of range base::errSubscript.
  QVariant Value(int row, const QString& field) const;
  QVariant Value(int row, int column) const;
  /// Changes a value in memory; Update writes it. Read-only row sets refuse.
  void SetValue(int row, const QString& field, const QVariant& value);
  void SetValue(int row, int column, const QVariant& value);

  /// Appends a row of empty values and returns its index; Update writes it.
  int AddRow();
  /// Appends a row of values in column order (for building a detached row set).
  int AppendRow(const QVariantList& values);
  /// Writes the row to its table: an added row is inserted, any other row updated.
  /// Nothing to do for a detached row set. Read-only row sets refuse.
  void Update(int row);
  /// The rows `rows` of this set alone, in that order, with its columns, kind and table: a
  /// row set as the query of those rows alone would give it. A row out of range raises
  /// base::errSubscript.
  RowSet Rows(const std::vector<int>& rows) const;

 private:
  friend class RowSetAccess;

  Kind kind_ = Kind::Detached;
  QString connectionName_;
  QString table_;
  QStringList columns_;
  std::vector<QVariantList> rows_;
  /// SQLite rowid of each row; 0 for a row not yet written.
  std::vector<std::int64_t> rowIds_;
};

// ---- Connections -----------------------------------------------------------------------

/// Opens the database file `path` (blanks around it removed). Failures go to the caller.
Connection OpenDatabase(const QString& path);
/// Closes the connection when there is one and clears the reference.
void CloseDatabase(Connection& conn);
/// OpenDatabase, or no connection (without a message) when opening fails for any reason.
Connection TryOpenDatabase(const QString& path);

/// What the "find the database" step shows: a file dialog that returns the chosen path,
/// or an empty text when the user cancels; and a message box for other failures.
struct DatabaseUi {
  std::function<QString(const QString& title, const QString& proposedPath)> chooseFile;
  std::function<void(const QString& text)> showError;
};
/// Replaces the dialogs (tests); an empty member restores its default.
void SetDatabaseUi(DatabaseUi ui);

/// Opens `dataSource`; when the file is missing, asks the user for another file with the
/// title "Fichier introuvable : " followed by the missing path and tries again. Returns no
/// connection when the user cancels (or after a few missing files in a row); the caller
/// reports it. Any other failure is shown ("number: description") and raised.
Connection OpenConnection(const QString& dataSource);
/// A connection for dropping tables, opened without the missing-file dialog; failures go
/// to the caller.
Connection OpenCatalog(const QString& dataSource);
/// Drops the table `tableName`; false on any failure (missing table, locked, bad name).
bool DeleteTable(const Connection& conn, const QString& tableName);

// ---- Row helpers -----------------------------------------------------------------------

/// Deletes every row of `table` (a table of the database). Failures go to the caller.
void DeleteAllRows(const Connection& conn, const QString& table);
/// Every column of `table`; when `field` and `value` are both given, only the rows whose
/// `field` equals `value` (text compared without case). Editable. Failures go to the
/// caller; an unknown table or column is refused.
RowSet SelectRows(const Connection& conn, const QString& table, const QString& field = {},
                  const QVariant& value = {});
/// An editable row set of a query text of the program (fixed text, values bound from
/// `params` in order). When the query reads one table, Update writes back to it.
RowSet OpenRecordset(const Connection& conn, const QString& queryText,
                     const QVariantList& params = {});
/// A read-only row set of a query text of the program.
RowSet OpenReadOnly(const Connection& conn, const QString& queryText,
                    const QVariantList& params = {});
/// FieldExists of a row set (kept as a free function for the callers that use it so).
bool FieldExists(const RowSet& rows, const QString& fieldName);

/// Runs one statement of the program; values bound from `params`. Failures raise
/// kDbErrStatement with the driver's text.
void Execute(const Connection& conn, const QString& statement, const QVariantList& params = {});

// ---- Names -----------------------------------------------------------------------------

/// The name of the table as the database spells it (main or temporary schema), found
/// without regard to case; empty when there is none.
QString FindTable(const Connection& conn, const QString& name);
/// The columns of a table, in order.
QStringList TableColumns(const Connection& conn, const QString& table);
/// A name written into SQL: double-quoted, with any quote doubled.
QString QuoteName(const QString& name);

// ---- Files -----------------------------------------------------------------------------

/// The reference database delivered with the program (read-only): beside the build
/// tree's programs in data/, or installed in share/rouliere2; empty when none is found.
QString DeliveredDatabasePath();
/// The file name of the reference database, delivered and the user's.
inline constexpr const char* kReferenceDatabaseName = "ROULIERE2.db";
/// The user's working reference database: ROULIERE2.db in UserDataFolder()
/// ($XDG_DATA_HOME/rouliere2).
QString UserDatabasePath();
/// The reference database a project works on, for a path a project file, the settings or
/// a dialog gives: Windows separators read as "/", a relative path taken in the program's
/// folder, the letters' case as the disk spells them. The library delivered with the
/// program (by its name alone, relative, or as a path into the program's data) gives the
/// user's own, UserDatabasePath(): the delivered data is never written. Any other path is
/// kept.
QString ProjectDatabasePath(const QString& recorded);
/// Copies the delivered database to `userPath` when that file does not exist yet (first
/// start) or is empty (0 bytes, no library), and returns true when `userPath` exists
/// afterwards and is not empty. The copy is written under a temporary name and renamed
/// over the empty file, so an interrupted copy never looks like a database. A file that
/// is not empty is the user's and is never replaced.
bool InstallUserDatabase(const QString& deliveredPath = DeliveredDatabasePath(),
                         const QString& userPath = UserDatabasePath());

}  // namespace core
