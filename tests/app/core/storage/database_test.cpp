/*
 * Exercises the storage layer's database functions against small SQLite files built by the dbtest
 * fixture. The functions covered are opening and closing connections, the prompt and message
 * callbacks used by OpenConnection, row selection and deletion, the editable RowSet that writes
 * changes back, and the placement of the user's copy of the library. Each DatabaseTest case starts
 * from a fresh temporary folder holding ref.db, made from the schema script plus kRows, so the
 * counts the assertions rely on are three Materiaux rows, one ClassesVL row and two TrdTypeRoute
 * rows. Failures are checked through ErrorOf, which turns a thrown base::Error into its number.
 */
#include "core/storage/database.h"

#include "core/storage/globals.h"
#include "db_fixture.h"

#include <base/error.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace core;

namespace {

// Seed rows appended after the schema. The doubled quote in 'O''Brien' stores a key that holds an
// apostrophe, which lets the tests check that values are matched as data. The row counts here (3
// Materiaux, 1 ClassesVL, 2 TrdTypeRoute) are the numbers later assertions compare against.
const char* kRows = R"(
INSERT INTO Materiaux (Cle, Materiau, HMin, Gel1994) VALUES ('AB', 'Enrobé', 40, -1);
INSERT INTO Materiaux (Cle, Materiau, HMin, Gel1994) VALUES ('O''Brien', 'Sable', 100, 0);
INSERT INTO Materiaux (Cle, Materiau, HMin, Gel1994) VALUES ('MG20', 'Gravier', 150, 0);
INSERT INTO ClassesVL (TypeVL, NomTypeVL, TF) VALUES ('C1', 'Camion 1', 1.5);
INSERT INTO TrdTypeRoute (TypeRoute, NomTypeRoute) VALUES (1, 'Autoroute');
INSERT INTO TrdTypeRoute (TypeRoute, NomTypeRoute) VALUES (2, 'Route locale');
)";

class DatabaseTest : public ::testing::Test {
 protected:
  // An ASSERT in SetUp stops the test before any database is made if the temporary folder could
  // not be created.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dbtest::MakeDatabase(dir_, QString::fromUtf8(kRows));
  }
  // Clears the prompt and message callbacks that some tests install, so a lambda capturing a
  // finished test's locals is never called by a later test.
  void TearDown() override { SetDatabaseUi({}); }

  // Runs a single-value query on the connection's own QSqlDatabase and returns the first column of
  // the first row. It returns -1 when no row comes back; a failed exec is recorded as a test
  // failure but still yields -1.
  int Count(const Connection& conn, const QString& sql) {
    QSqlQuery q(conn->Db());
    EXPECT_TRUE(q.exec(sql));
    return q.next() ? q.value(0).toInt() : -1;
  }

  // Deleted with its files when the fixture is destroyed, so every test gets its own fresh ref.db.
  QTemporaryDir dir_;
  QString path_;
};

// Collects one field of every row as text, in row order, so it can be compared with a QStringList.
QStringList Column(const RowSet& rows, const QString& field) {
  QStringList values;
  for (int r = 0; r < rows.RowCount(); ++r) values << rows.Value(r, field).toString();
  return values;
}

// Returns the number of the base::Error thrown by f, or 0 when f returns normally; an exception of
// any other type propagates to the test.
std::int32_t ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const base::Error& e) {
    return e.Number();
  }
  return 0;
}

// Spaces before and after the path are expected to be ignored. After closing, the Connection tests
// false, and closing it a second time must do nothing.
TEST_F(DatabaseTest, OpensAnExistingFileAndTrimsThePath) {
  Connection conn = OpenDatabase(QStringLiteral("  ") + path_ + QStringLiteral(" "));
  ASSERT_TRUE(conn);
  EXPECT_TRUE(conn->IsOpen());
  EXPECT_EQ(Count(conn, "SELECT count(*) FROM Materiaux"), 3);
  CloseDatabase(conn);
  EXPECT_FALSE(conn);
  CloseDatabase(conn);  // an empty reference: nothing happens
}

// Each name holds a character with a special meaning in SQLite URI syntax (space, #, ?, %).
// Deleting rows and then reopening the same path shows that the change landed in the copied file
// itself.
TEST_F(DatabaseTest, OpensFilesWhoseNamesLookLikeUriSyntax) {
  for (const QString& name : {QStringLiteral("a b.db"), QStringLiteral("x#1.db"), QStringLiteral("q?mode=ro.db"),
                             QStringLiteral("p%20.db")}) {
    const QString path = dir_.filePath(name);
    ASSERT_TRUE(QFile::copy(path_, path));
    Connection conn = OpenDatabase(path);
    EXPECT_EQ(Count(conn, "SELECT count(*) FROM Materiaux"), 3) << name.toStdString();
    // Written to the file itself, not to a file of another name.
    QSqlQuery(conn->Db()).exec("DELETE FROM ClassesVL");
    CloseDatabase(conn);
    Connection again = OpenDatabase(path);
    EXPECT_EQ(Count(again, "SELECT count(*) FROM ClassesVL"), 0) << name.toStdString();
  }
}

// Opening must neither create a missing file nor accept a folder. OpenDatabase throws
// kDbErrFileNotFound, while TryOpenDatabase returns null for the same path.
TEST_F(DatabaseTest, MissingFileIsReportedAsMissingAndNotCreated) {
  const QString missing = dir_.filePath("nothere.db");
  EXPECT_EQ(ErrorOf([&] { OpenDatabase(missing); }), kDbErrFileNotFound);
  EXPECT_FALSE(QFileInfo::exists(missing));
  EXPECT_EQ(ErrorOf([&] { OpenDatabase(dir_.path()); }), kDbErrFileNotFound);  // a folder
  EXPECT_EQ(TryOpenDatabase(missing), nullptr);
  EXPECT_FALSE(QFileInfo::exists(missing));
}

// A text file long enough to fill a header is refused with kDbErrStatement, not with
// file-not-found.
TEST_F(DatabaseTest, FileThatIsNotADatabaseIsRefused) {
  const QString text = dir_.filePath("notes.db");
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Ceci n'est pas une base de données, mais un texte assez long pour un en-tête.\n");
  f.close();
  EXPECT_EQ(ErrorOf([&] { OpenDatabase(text); }), kDbErrStatement);
  EXPECT_EQ(TryOpenDatabase(text), nullptr);
}

TEST_F(DatabaseTest, OpenConnectionAsksForAMissingFileAndUsesTheChoice) {
  const QString missing = dir_.filePath("ancien.db");
  QStringList titles;
  // The pick callback gets the dialog title and the missing path; returning path_ makes the
  // connection open the fixture file instead. The second callback, for messages, is left empty.
  SetDatabaseUi({[&](const QString& title, const QString& proposed) {
                   titles << title;
                   EXPECT_EQ(proposed, missing);
                   return path_;
                 },
                 {}});
  Connection conn = OpenConnection(missing);
  ASSERT_TRUE(conn);
  EXPECT_EQ(conn->Path(), path_);
  // Exactly one prompt is expected, and its title is the 'file not found' label followed by the
  // missing path.
  EXPECT_EQ(titles, QStringList{QStringLiteral("Fichier introuvable : ") + missing});
}

TEST_F(DatabaseTest, OpenConnectionCancelledOrStillMissingGivesNoConnection) {
  int asked = 0;
  // An empty answer counts as a cancel: one prompt, then a null connection.
  SetDatabaseUi({[&](const QString&, const QString&) {
                   ++asked;
                   return QString();
                 },
                 {}});
  EXPECT_EQ(OpenConnection(dir_.filePath("a.db")), nullptr);
  EXPECT_EQ(asked, 1);

  // A user who keeps choosing missing files is not asked forever.
  asked = 0;
  // Each answer names a different missing file (b1.db, b2.db, …). The test only requires that
  // prompting stops after 1 to 10 rounds and ends with null.
  SetDatabaseUi({[&](const QString&, const QString&) {
                   ++asked;
                   return dir_.filePath(QStringLiteral("b%1.db").arg(asked));
                 },
                 {}});
  EXPECT_EQ(OpenConnection(dir_.filePath("a.db")), nullptr);
  EXPECT_GE(asked, 1);
  EXPECT_LE(asked, 10);
}

TEST_F(DatabaseTest, OpenConnectionShowsAndRaisesOtherFailures) {
  const QString text = dir_.filePath("texte.db");
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 200 bytes of 'x' make no database. With an empty pick callback, the failure must be shown once
  // through the message callback and still thrown.
  f.write(QByteArray(200, 'x'));
  f.close();
  QStringList shown;
  SetDatabaseUi({[](const QString&, const QString&) { return QString(); },
                 [&](const QString& message) { shown << message; }});
  EXPECT_EQ(ErrorOf([&] { OpenConnection(text); }), kDbErrStatement);
  ASSERT_EQ(shown.size(), 1);
  // The reason first, the error's source and number on the last line.
  EXPECT_FALSE(shown[0].startsWith(QString::number(kDbErrStatement))) << shown[0].toStdString();
  // section with index -1 takes the text after the last newline.
  EXPECT_TRUE(shown[0].section(QLatin1Char('\n'), -1).startsWith(QStringLiteral("Détails : ")));
  // With kDbErrStatement equal to N, the message must end in "erreur N".
  EXPECT_TRUE(shown[0].endsWith(QStringLiteral("erreur %1").arg(kDbErrStatement))) << shown[0].toStdString();
}

TEST_F(DatabaseTest, SelectRowsConditions) {
  Connection conn = OpenDatabase(path_);
  struct Case {
    const char* field;
    QVariant value;
    int rows;
  };
  // Each case gives a field, a value and the expected match count out of the three seed rows. A
  // condition applies only when both field and value are given. Names and text compare without
  // case. The value carrying quote-and-OR text matches nothing, because it is matched as plain
  // data.
  const Case cases[] = {
      {"", QVariant(), 3},                          // no condition
      {"", QVariant("AB"), 3},                      // a value without a field: every row
      {"Cle", QVariant(), 3},                       // a field without a value: every row
      {"Cle", QVariant("AB"), 1},                   //
      {"cle", QVariant("ab"), 1},                   // names and text without case
      {"Cle", QVariant("O'Brien"), 1},              // a quote in the value
      {"Cle", QVariant("AB' OR '1'='1"), 0},        // a value is never SQL
      {"HMin", QVariant(100), 1},                   // a number
      {"HMin", QVariant(QStringLiteral("150")), 1}, // a number given as text
  };
  for (const Case& c : cases) {
    const RowSet rows = SelectRows(conn, QStringLiteral("Materiaux"), QString::fromLatin1(c.field), c.value);
    EXPECT_EQ(rows.RowCount(), c.rows) << c.field << " = " << c.value.toString().toStdString();
    // SelectRows always hands back rows that can be edited, whatever the condition.
    EXPECT_TRUE(rows.IsEditable());
  }
  // The key with an apostrophe finds the Sable row.
  EXPECT_EQ(SelectRows(conn, "Materiaux", "Cle", QVariant("O'Brien")).Value(0, "Materiau").toString(),
            QStringLiteral("Sable"));
}

TEST_F(DatabaseTest, UnknownTablesAndColumnsAreRefusedNotRun) {
  Connection conn = OpenDatabase(path_);
  // Table names carrying extra SQL are refused with kDbErrStatement, and a field that is no column
  // is refused with kDbErrNoSuchField. The counts at the end prove that nothing was dropped or
  // deleted.
  EXPECT_EQ(ErrorOf([&] { SelectRows(conn, "Materiaux; DROP TABLE ClassesVL", "", {}); }), kDbErrStatement);
  EXPECT_EQ(ErrorOf([&] { SelectRows(conn, "Materiaux", "Cle = Cle OR 1", QVariant("x")); }), kDbErrNoSuchField);
  EXPECT_EQ(ErrorOf([&] { DeleteAllRows(conn, "ClassesVL WHERE 0; DROP TABLE Materiaux"); }), kDbErrStatement);
  EXPECT_EQ(ErrorOf([&] { DeleteAllRows(conn, "Inconnue"); }), kDbErrStatement);
  EXPECT_EQ(Count(conn, "SELECT count(*) FROM ClassesVL"), 1);
  EXPECT_EQ(Count(conn, "SELECT count(*) FROM Materiaux"), 3);
}

TEST_F(DatabaseTest, DeleteAllRowsEmptiesOneTable) {
  Connection conn = OpenDatabase(path_);
  // A lowercase table name still matches Materiaux; ClassesVL keeps its single row.
  DeleteAllRows(conn, QStringLiteral("materiaux"));
  EXPECT_EQ(Count(conn, "SELECT count(*) FROM Materiaux"), 0);
  EXPECT_EQ(Count(conn, "SELECT count(*) FROM ClassesVL"), 1);
}

// DeleteTable answers with a bool. It gives true when a table was dropped, and false for a table
// already gone or for a name with embedded quotes, which must leave Materiaux in place.
// OpenCatalog throws like OpenDatabase for a missing file.
TEST_F(DatabaseTest, DeleteTableReportsByItsResult) {
  Connection catalog = OpenCatalog(path_);
  EXPECT_TRUE(DeleteTable(catalog, QStringLiteral("classesvl")));
  EXPECT_TRUE(FindTable(catalog, "ClassesVL").isEmpty());
  EXPECT_FALSE(DeleteTable(catalog, QStringLiteral("ClassesVL")));
  EXPECT_FALSE(DeleteTable(catalog, QStringLiteral("Materiaux\"; DROP TABLE \"Materiaux")));
  EXPECT_FALSE(FindTable(catalog, "Materiaux").isEmpty());
  EXPECT_EQ(ErrorOf([&] { OpenCatalog(dir_.filePath("none.db")); }), kDbErrFileNotFound);
}

TEST_F(DatabaseTest, ColumnNamesAreFoundWithoutCase) {
  // A table that spells its columns its own way still serves the usual names.
  QTemporaryDir dir;
  const QString path = dir.filePath("autre.db");
  // The table spells its columns cle, MRmin and aSPMin. Lookups with other spellings must reach
  // them, a missing field throws kDbErrNoSuchField, and row 1 of a one-row set throws
  // base::errSubscript.
  dbtest::RunScript(path, "CREATE TABLE Materiaux (cle TEXT, MRmin REAL, aSPMin REAL);"
                          "INSERT INTO Materiaux VALUES ('X', 50, 0.1)");
  Connection conn = OpenDatabase(path);
  const RowSet rows = SelectRows(conn, "Materiaux", "Cle", QVariant("x"));
  ASSERT_EQ(rows.RowCount(), 1);
  EXPECT_TRUE(FieldExists(rows, "Cle"));
  EXPECT_TRUE(rows.FieldExists("CLE"));
  EXPECT_FALSE(rows.FieldExists("Cl"));
  EXPECT_DOUBLE_EQ(rows.Value(0, "MRMin").toDouble(), 50.0);
  EXPECT_DOUBLE_EQ(rows.Value(0, "aSPmin").toDouble(), 0.1);
  EXPECT_EQ(ErrorOf([&] { rows.Value(0, "MRMax"); }), kDbErrNoSuchField);
  EXPECT_EQ(ErrorOf([&] { rows.Value(1, "MRMin"); }), base::errSubscript);
}

TEST(RowSetColumns, ANameIsFoundWhateverTheCaseOfAnyOfItsLetters) {
  // Names of one length, and of one first or last letter, stand side by side; the
  // lookup passes over a name by its length and its first and last letters before it
  // compares it whole.
  const RowSet rows(QStringList{"Cle", "K1", "K2", "Ka", "kb", QString::fromUtf8("Durée"),
                                QString::fromUtf8("Épaisseur"), "HMin", "HMAX", "cle", ""});
  // The expected index is a position in the list above, or -1 when the name is absent. 'cle' at
  // index 9 is never returned because the first match wins, and the empty name matches the empty
  // entry at index 10.
  const struct {
    const char* name;
    int index;
  } cases[] = {
      {"Cle", 0},
      {"CLE", 0},  // the first of two names that differ only in case
      {"k2", 2},
      {"KB", 4},
      {"DURÉE", 5},      // an accented last letter in another case
      {"épaisseur", 6},  // an accented first letter in another case
      {"hmax", 8},
      {"HMix", -1},
      {"K3", -1},
      {"Cl", -1},
      {"", 10},
      // The Kelvin sign folds to the letter k: a letter beyond ASCII is compared whole.
      {"\u212A2", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rows.FieldIndex(QString::fromUtf8(c.name)), c.index);
  }
}

// Setting Gel1994 to true must store -1, this file's value for yes. The added row is updated
// twice, and the second Update must change that row, not insert another, which leaves 4 rows.
TEST_F(DatabaseTest, EditableRowsAreWrittenBackAndYesIsMinusOne) {
  Connection conn = OpenDatabase(path_);
  RowSet rows = SelectRows(conn, "Materiaux", "Cle", QVariant("MG20"));
  ASSERT_EQ(rows.RowCount(), 1);
  rows.SetValue(0, "Avertissement", QStringLiteral("Vérifier la source"));
  rows.SetValue(0, "Gel1994", true);
  rows.Update(0);
  const int added = rows.AddRow();
  rows.SetValue(added, "Cle", QStringLiteral("NEW"));
  rows.SetValue(added, "HMin", 25.5);
  rows.Update(added);
  rows.SetValue(added, "HMin", 30.0);  // a second update of the added row changes it
  rows.Update(added);

  QSqlQuery q(conn->Db());
  ASSERT_TRUE(q.exec("SELECT Avertissement, Gel1994 FROM Materiaux WHERE Cle = 'MG20'") && q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("Vérifier la source"));
  EXPECT_EQ(q.value(1).toInt(), -1);
  EXPECT_EQ(Count(conn, "SELECT count(*) FROM Materiaux WHERE Cle = 'NEW' AND HMin = 30"), 1);
  EXPECT_EQ(Count(conn, "SELECT count(*) FROM Materiaux"), 4);
}

// Row 0's key goes from 1 to 9, then a new row takes key 1; the later update of row 0 must follow
// it to key 9. At the end, row 2 is deleted behind the RowSet's back, so updating it finds no row
// and fails with kDbErrStatement.
TEST_F(DatabaseTest, ARowWhoseKeyChangedIsWrittenAgainAndAVanishedRowIsAFailure) {
  Connection conn = OpenDatabase(path_);
  RowSet types = SelectRows(conn, "TrdTypeRoute");
  ASSERT_EQ(Column(types, "TypeRoute"), (QStringList{"1", "2"}));
  types.SetValue(0, "TypeRoute", 9);  // the key is the row's identity in the file
  types.Update(0);
  const int added = types.AddRow();  // a new row takes the old key
  types.SetValue(added, "TypeRoute", 1);
  types.SetValue(added, "NomTypeRoute", QStringLiteral("Nouvelle"));
  types.Update(added);
  types.SetValue(0, "NomTypeRoute", QStringLiteral("Voie rapide"));
  types.Update(0);  // written to the row of key 9, not to the new row of key 1
  QSqlQuery q(conn->Db());
  ASSERT_TRUE(q.exec("SELECT TypeRoute, NomTypeRoute FROM TrdTypeRoute ORDER BY TypeRoute"));
  QStringList rows;
  while (q.next()) rows << q.value(0).toString() + u' ' + q.value(1).toString();
  EXPECT_EQ(rows, (QStringList{"1 Nouvelle", "2 Route locale", "9 Voie rapide"}));

  Execute(conn, "DELETE FROM TrdTypeRoute WHERE TypeRoute = 2");
  types.SetValue(1, "NomTypeRoute", QStringLiteral("Perdue"));
  EXPECT_EQ(ErrorOf([&] { types.Update(1); }), kDbErrStatement);
}

// ObjectifsRoute has no seed rows. Once the added row is written, HRO is read back as 0 from the
// table default, and a second Update of the same row must succeed.
TEST_F(DatabaseTest, AnAddedRowTakesTheTableDefaultsAndCanBeUpdatedAgain) {
  Connection conn = OpenDatabase(path_);
  RowSet objectives = SelectRows(conn, "ObjectifsRoute");
  const int added = objectives.AddRow();
  objectives.SetValue(added, "TypeRoute", 1);
  objectives.SetValue(added, "ClasseDJMA", QStringLiteral("lt"));
  objectives.Update(added);  // HRO left empty: the table's "no"
  EXPECT_EQ(objectives.Value(added, "HRO").toInt(), 0);
  objectives.SetValue(added, "DureeVie", 20);
  EXPECT_NO_THROW(objectives.Update(added));
  EXPECT_EQ(Count(conn, "SELECT count(*) FROM ObjectifsRoute WHERE HRO = 0 AND DureeVie = 20"), 1);
}

TEST_F(DatabaseTest, ReadOnlyRowsRefuseChanges) {
  Connection conn = OpenDatabase(path_);
  // Rows from a query with bound parameters are not editable: SetValue, AddRow and Update each
  // throw kDbErrNotUpdatable.
  RowSet rows = OpenReadOnly(conn, "SELECT * FROM Materiaux WHERE Cle = ?", {QStringLiteral("AB")});
  ASSERT_EQ(rows.RowCount(), 1);
  EXPECT_FALSE(rows.IsEditable());
  EXPECT_EQ(ErrorOf([&] { rows.SetValue(0, "HMin", 1); }), kDbErrNotUpdatable);
  EXPECT_EQ(ErrorOf([&] { rows.AddRow(); }), kDbErrNotUpdatable);
  EXPECT_EQ(ErrorOf([&] { rows.Update(0); }), kDbErrNotUpdatable);
}

// The RowSet outlives its connection. SetValue is still accepted, but Update must fail with
// kDbErrNotUpdatable.
TEST_F(DatabaseTest, RowsOfAClosedConnectionAreNotWritten) {
  Connection conn = OpenDatabase(path_);
  RowSet rows = SelectRows(conn, "Materiaux");
  CloseDatabase(conn);
  rows.SetValue(0, "HMin", 1);
  EXPECT_EQ(ErrorOf([&] { rows.Update(0); }), kDbErrNotUpdatable);
}

TEST_F(DatabaseTest, FirstStartCopiesTheDeliveredDatabaseOnce) {
  QTemporaryDir home;
  const QString user = home.filePath("rouliere2/ROULIERE2.db");
  // The delivered file is made read-only for its owner, so the later delete proves that the
  // installed copy is writable.
  QFile::setPermissions(path_, QFileDevice::ReadOwner);
  // A missing source returns false and creates nothing. A successful install leaves no .part file
  // behind, and a second install keeps the rows the user deleted.
  EXPECT_FALSE(InstallUserDatabase(dir_.filePath("absent.db"), user));
  EXPECT_FALSE(QFileInfo::exists(user));

  ASSERT_TRUE(InstallUserDatabase(path_, user));
  EXPECT_FALSE(QFileInfo::exists(user + ".part"));
  {
    Connection conn = OpenDatabase(user);
    DeleteAllRows(conn, "ClassesVL");  // the user's copy is writable
  }
  // A second start keeps the user's data.
  ASSERT_TRUE(InstallUserDatabase(path_, user));
  Connection conn = OpenDatabase(user);
  EXPECT_EQ(Count(conn, "SELECT count(*) FROM ClassesVL"), 0);
}

// An empty file holds no library and is taken as missing; a file with anything in it is
// the user's, even one that is no database, and is left as it is.
TEST_F(DatabaseTest, OnlyAnEmptyUserLibraryIsReplacedByTheDeliveredOne) {
  QFile delivered(path_);
  ASSERT_TRUE(delivered.open(QIODevice::ReadOnly));
  const QByteArray deliveredBytes = delivered.readAll();
  // Each case writes a user file with the given bytes, then installs. An empty file is replaced
  // byte for byte by the delivered one; any other content is kept as it is.
  const struct {
    const char* what;
    QByteArray held;
    bool replaced;
  } cases[] = {
      {"empty", QByteArray(), true},
      {"not a database", QByteArray("des notes de chantier\n"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir home;
    const QString user = home.filePath("ROULIERE2.db");
    {
      QFile f(user);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.held);
    }
    EXPECT_TRUE(InstallUserDatabase(path_, user));
    QFile after(user);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll() == (c.replaced ? deliveredBytes : c.held));
    EXPECT_FALSE(QFileInfo::exists(user + ".part"));
  }
}

TEST_F(DatabaseTest, UserDatabaseFollowsXdgDataHome) {
  QTemporaryDir home;
  const QByteArray old = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  // XDG_DATA_HOME is restored afterwards, or removed if it was empty, so later tests see the
  // original environment.
  EXPECT_EQ(UserDatabasePath(), home.path() + "/rouliere2/ROULIERE2.db");
  if (old.isEmpty())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", old);
}

// The delivered library is the starting point of the user's, never a project's: however a
// file or a setting names it, a project works on the user's copy; other files are kept.
TEST_F(DatabaseTest, AProjectNeverWorksOnTheDeliveredLibrary) {
  const QString program = dir_.filePath("programme");
  const QString user = dir_.filePath("utilisateur");
  ASSERT_TRUE(QDir().mkpath(program) && QDir().mkpath(user));
  ASSERT_TRUE(QFile::copy(path_, program + "/ROULIERE2.db"));
  setProgramFolder(program);
  setUserDataFolder(user);
  const QString mine = user + "/ROULIERE2.db";
  // Every recorded name that reaches the delivered file in the program folder maps to the copy in
  // the user folder: the bare name, another case with spaces, ./, a full path, or a path through
  // "..". Any other path gives dir_/autre.db for the relative name, forward slashes for the
  // Windows path, and empty for empty.
  const struct {
    QString recorded;
    QString worked;
  } cases[] = {
      {"ROULIERE2.db", mine},
      {" rouliere2.DB ", mine},
      {"./ROULIERE2.db", mine},
      {program + "/ROULIERE2.db", mine},
      {program + "/../programme/ROULIERE2.db", mine},
      {path_, path_},  // a library the user chose elsewhere
      {"../autre.db", dir_.filePath("autre.db")},
      {"C:\\Program Files\\Rouliere\\ROULIERE2.mdb", "C:/Program Files/Rouliere/ROULIERE2.mdb"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProjectDatabasePath(c.recorded), c.worked) << c.recorded.toStdString();

  // Opened all the same, the delivered library is only read.
  const QByteArray before = [&] {
    QFile f(program + "/ROULIERE2.db");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  {
    // Opened directly, the delivered file can still be read but refuses an UPDATE, and its bytes
    // are unchanged afterwards.
    Connection conn = OpenDatabase(program + "/ROULIERE2.db");
    EXPECT_EQ(SelectRows(conn, "Materiaux").RowCount(), 3);
    EXPECT_EQ(ErrorOf([&] { Execute(conn, "UPDATE Materiaux SET HMin = 1"); }), kDbErrStatement);
  }
  QFile after(program + "/ROULIERE2.db");
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_TRUE(after.readAll() == before);
  // Resets the global folders so later tests do not inherit this test's layout.
  setProgramFolder(QString());
  setUserDataFolder(QString());
}

TEST(DeliveredDatabase, IsBuiltWithEveryTableAndTextWithoutCase) {
  // The build writes this file into the binary folder, and DeliveredDatabasePath must name the
  // same file. A copy of it is checked for the seven tables and for comparing text without case.
  const QString path = QStringLiteral(ROULIERE_BINARY_DIR "/data/ROULIERE2.db");
  ASSERT_TRUE(QFileInfo::exists(path)) << "the reference_db target builds it";
  EXPECT_EQ(QFileInfo(DeliveredDatabasePath()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
  QTemporaryDir dir;
  const QString copy = dir.filePath("ROULIERE2.db");
  ASSERT_TRUE(InstallUserDatabase(path, copy));
  Connection conn = OpenDatabase(copy);
  for (const char* table : {"Materiaux", "TrdModeleMR", "ObjectifsRoute", "TrdTypeRoute", "ObjectifsTrafic",
                            "TrdTypeTrafic", "ClassesVL"})
    EXPECT_FALSE(FindTable(conn, QString::fromLatin1(table)).isEmpty()) << table;
  Execute(conn, "INSERT INTO ClassesVL (TypeVL, NomTypeVL) VALUES ('zz_essai', 'x')");
  EXPECT_EQ(SelectRows(conn, "ClassesVL", "TypeVL", QVariant("ZZ_ESSAI")).RowCount(), 1);
  QSqlQuery q(conn->Db());
  // A plain SQL '=' with another spelling of the key still matches, so the column itself compares
  // without case, not only SelectRows.
  ASSERT_TRUE(q.exec("SELECT count(*) FROM ClassesVL WHERE TypeVL = 'Zz_Essai'") && q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
}

}  // namespace
