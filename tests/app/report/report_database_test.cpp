// The report database: made when missing, the header rows of every print, the filling
// that either completes or leaves the last report, and the chart pictures.
#include "report/report_database.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <functional>

#include <base/error.h>
#include <gtest/gtest.h>

#include "core/storage/file_names.h"
#include "core/widgets/strings.h"
#include "report_fixture.h"

namespace {

using test_report::ReportFixture;

// Every table with its columns in order, as a text, to compare two databases.
QString Layout(const core::Connection& conn) {
  QStringList tables;
  const core::RowSet names =
      core::OpenReadOnly(conn, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
  for (int r = 0; r < names.RowCount(); ++r) {
    const QString table = names.Value(r, 0).toString();
    QStringList columns;
    const core::RowSet info = core::OpenReadOnly(conn, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    for (int c = 0; c < info.RowCount(); ++c)
      columns << info.Value(c, "name").toString() + " " + info.Value(c, "type").toString();
    tables << table + "(" + columns.join(", ") + ")";
  }
  return tables.join("\n");
}

// The table name is pasted into the SQL text, so callers pass only fixed table names. The count is
// the first cell of the single result row.
int Count(const core::Connection& conn, const QString& table) {
  return core::OpenReadOnly(conn, "SELECT count(*) FROM " + table).Value(0, 0).toInt();
}

// Reads the column from the first row only. An empty table gives a null QVariant instead of
// reading row 0 of nothing.
QVariant Single(const core::Connection& conn, const QString& table, const QString& column) {
  const core::RowSet rows = core::OpenReadOnly(conn, "SELECT " + column + " FROM " + table);
  return rows.IsEmpty() ? QVariant() : rows.Value(0, 0);
}

class ReportDatabase : public ReportFixture {
 protected:
  // A fixed header reused by several tests. Its project file name and date are looked for in the
  // seeded rows, and the failed-fill test uses its file name to prove the last report stayed.
  report::ReportHeader Header() const {
    return {"/home/ingenieur/.local/share/rouliere2/ROULIERE2.db", "/home/ingenieur/Projets/Route 132.rou",
            39066.25};
  }
};

TEST_F(ReportDatabase, MissingFileIsMadeWithTheTablesOfTheDeliveredOne) {
  // Both folders are missing, so opening must create them as well as the file.
  const QString path = dir_.path() + "/un/autre/Rapports.db";
  core::Connection made = report::OpenReportDatabase(path);
  ASSERT_TRUE(made);
  EXPECT_TRUE(QFileInfo::exists(path));
  // Rules out a .part file left beside the made database once opening has returned.
  EXPECT_FALSE(QFileInfo::exists(path + ".part"));

  // The database from the build tree is the reference. Comparing layouts catches a missing table,
  // a missing column or a changed type.
  core::Connection delivered = core::OpenDatabase(QStringLiteral(ROULIERE_BINARY_DIR "/data/Rpt/Rapports.db"));
  EXPECT_EQ(Layout(made), Layout(delivered));
  // Thirteen lines in the layout means thirteen tables, the same count as the list checked empty
  // below.
  EXPECT_EQ(Layout(made).count('\n') + 1, 13);
  for (const char* table : {"SelectionSections", "SommaireGeneral", "SommaireIdProjet", "SommaireModules",
                               "SommaireCouches", "TraficLourdSynthese", "TraficLourdVoies",
                               "TraficLourdClassification", "AASHTOParametres", "AASHTOCouches", "GelVRXSynthese",
                               "SSRCouches", "SSRSynthese"})
    EXPECT_EQ(Count(made, table), 0) << table;
}

TEST_F(ReportDatabase, ExistingFileIsOpenedAsItIs) {
  {
    core::Connection conn = Open();
    test_report::Insert(conn, "SommaireModules", {{"Modules", "AASHTO"}});
  }
  // The row written through the first connection, which is closed when its scope ends, is still
  // there. So an existing file is opened and not remade.
  core::Connection again = Open();
  EXPECT_EQ(Count(again, "SommaireModules"), 1);
  // The path follows the user data folder the fixture set, under Rpt.
  EXPECT_EQ(report::ReportDatabasePath(), dir_.path() + "/Rpt/Rapports.db");
}

// A report database of an earlier version: a table without a column added since, another
// table missing. Opening it adds them, and the rows it held stay.
TEST_F(ReportDatabase, AnEarlierFileGetsTheTablesAndColumnsAddedSince) {
  const QString path = report::ReportDatabasePath();
  {
    core::Connection conn = Open();
    // Dropping one table and two columns makes the file look like an earlier one. The row inserted
    // next tests that upgrading keeps data.
    core::Execute(conn, "DROP TABLE SSRSynthese");
    core::Execute(conn, "ALTER TABLE SommaireGeneral DROP COLUMN DefaultPeriod");
    core::Execute(conn, "ALTER TABLE AASHTOParametres DROP COLUMN RapportMSG");
    test_report::Insert(conn, "SommaireModules", {{"Modules", "AASHTO"}});
    // Guards the setup itself: had the drop not taken, the checks below would pass without proving
    // anything.
    ASSERT_FALSE(core::TableColumns(conn, "SommaireGeneral").contains("DefaultPeriod"));
  }
  core::Connection upgraded = report::OpenReportDatabase(path);
  core::Connection delivered = core::OpenDatabase(QStringLiteral(ROULIERE_BINARY_DIR "/data/Rpt/Rapports.db"));
  EXPECT_TRUE(core::TableColumns(upgraded, "SommaireGeneral").contains("DefaultPeriod"));
  // Whole column lists are compared with the delivered file, so the added columns must match it,
  // not just exist.
  EXPECT_EQ(core::TableColumns(upgraded, "AASHTOParametres"), core::TableColumns(delivered, "AASHTOParametres"));
  EXPECT_EQ(core::TableColumns(upgraded, "SSRSynthese"), core::TableColumns(delivered, "SSRSynthese"));
  EXPECT_EQ(Count(upgraded, "SommaireModules"), 1);
  // Writing a header and then setting the added column shows that the column is usable, not only
  // listed.
  report::ReportWriteHeader(upgraded, Header());
  core::Execute(upgraded, "UPDATE SommaireGeneral SET DefaultPeriod = 12");
  EXPECT_EQ(Single(upgraded, "SommaireGeneral", "DefaultPeriod").toInt(), 12);
}

TEST_F(ReportDatabase, HeaderSeedsOneRowPerTableWithOnlySommaireSet) {
  int calls = 0;
  const auto writer = [&](const core::Connection& conn) {
    ++calls;
    // What the editor and the panels see: the seeded rows, before any of them writes.
    EXPECT_EQ(Count(conn, "SelectionSections"), 1);
    const core::RowSet flags = core::OpenReadOnly(conn, "SELECT * FROM SelectionSections");
    // Flags are stored as integers, -1 for set and 0 for clear. Seeding sets Sommaire only, so
    // Sommaire reads back as -1 and every other section as 0.
    EXPECT_EQ(flags.Value(0, "Sommaire"), QVariant(qlonglong(-1)));
    for (const char* flag : {"AnalyseTrafic", "ClassificationVL", "AASHTO", "GelVRX", "SSR", "Avertissements"})
      EXPECT_EQ(flags.Value(0, flag), QVariant(qlonglong(0))) << flag;
    // A writer sets its flag in the single row, in place.
    core::RowSet sections = core::SelectRows(conn, "SelectionSections");
    sections.SetValue(0, "AASHTO", true);
    sections.Update(0);
  };
  ASSERT_TRUE(report::FillReportDatabase(Header(), writer));
  // A second fill, whose writer sets AASHTO again, shows that a new print replaces the last one's
  // rows: each table still holds one row afterwards.
  ASSERT_TRUE(report::FillReportDatabase(Header(), writer));
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(messages_.empty());

  core::Connection conn = Open();
  for (const char* table : {"SelectionSections", "SommaireGeneral", "SommaireIdProjet"})
    EXPECT_EQ(Count(conn, table), 1) << table;
  // The writer's true is stored as -1, the same encoding as the seeded Sommaire flag.
  EXPECT_EQ(Single(conn, "SelectionSections", "AASHTO").toInt(), -1);
  // Only the file name of projectFilePath is kept, without its folders.
  EXPECT_EQ(Single(conn, "SommaireIdProjet", "NomFichier").toString(), "Route 132.rou");
  EXPECT_DOUBLE_EQ(Single(conn, "SommaireIdProjet", "DateCreation").toDouble(), 39066.25);
  EXPECT_EQ(Single(conn, "SommaireGeneral", "BD").toString(), Header().databasePath);
}

TEST_F(ReportDatabase, HeaderValues) {
  const QString path40 = "/home/ing/.local/share/rouliere2/ROUL.db";
  const QString path87 = "/home/ingenieur/Documents/Conception des chaussees/Bases de donnees/200607/ROULIERE2.db";
  // The lengths keep the cases meaningful. 40 characters is under the 65 limit and stays whole; 87
  // is over it and must come out as ShortenPath(path, 65).
  ASSERT_EQ(path40.size(), 40);
  ASSERT_EQ(path87.size(), 87);
  struct Case {
    const char* what;
    report::ReportHeader header;
    QString bd;
    QVariant nomFichier;
    QVariant dateCreation;
  };
  // An empty project path gives the empty text, while a zero creation date gives Null. The Windows
  // path is cut at its backslashes, so only the file name is kept on any platform.
  const Case cases[] = {
      {"40 characters kept", {path40, "/p/a.rou", 39066}, path40, "a.rou", 39066.0},
      {"87 characters shortened", {path87, "/p/a.rou", 39066}, ShortenPath(path87, 65), "a.rou", 39066.0},
      {"never saved", {path40, "", 39066}, path40, QString(""), 39066.0},
      {"recorded on Windows", {"C:\\Rouliere\\ROULIERE2.mdb", "C:\\Projets\\Pont de Québec.rou", 39066},
       "C:\\Rouliere\\ROULIERE2.mdb", "Pont de Québec.rou", 39066.0},
      {"no creation date", {"", "/p/a.rou", 0}, QString(""), "a.rou", QVariant()},
  };
  for (const Case& c : cases) {
    // Each case writes its header through a fresh connection and reads the result back with
    // Single.
    core::Connection conn = Open();
    report::ReportWriteHeader(conn, c.header);
    const QVariant bd = Single(conn, "SommaireGeneral", "BD");
    EXPECT_EQ(bd.toString(), c.bd) << c.what;
    // Whatever the input, BD stays within 65 characters.
    EXPECT_LE(bd.toString().size(), 65) << c.what;
    const QVariant name = Single(conn, "SommaireIdProjet", "NomFichier");
    EXPECT_FALSE(name.isNull()) << c.what;  // the empty text, never Null
    EXPECT_EQ(name.toString(), c.nomFichier.toString()) << c.what;
    const QVariant date = Single(conn, "SommaireIdProjet", "DateCreation");
    EXPECT_EQ(date.isNull(), c.dateCreation.isNull()) << c.what;
    if (!c.dateCreation.isNull()) {
      // Compared exactly, with no tolerance, so the date must be stored as the same double.
      EXPECT_EQ(date.toDouble(), c.dateCreation.toDouble()) << c.what;
    }
  }
  EXPECT_TRUE(ShortenPath(path87, 65).contains("..."));
}

TEST_F(ReportDatabase, UnopenableDatabaseIsReportedAndNothingIsWritten) {
  // A folder where the file should be, and a file that is not a database.
  const QString folder = dir_.path() + "/dossier.db";
  // A folder at the path where the database file should be.
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString notDb = dir_.path() + "/texte.db";
  {
    QFile f(notDb);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Long enough that the file is not empty; an empty file would open as a new SQLite database.
    f.write("Ceci n'est pas une base de données, mais un texte assez long pour un en-tête.");
  }
  // The third path lies under /proc, where its folders cannot be made, so creating the file fails.
  for (const QString& path : {folder, notDb, QString("/proc/rouliere2-interdit/Rpt/Rapports.db")}) {
    messages_.clear();
    bool written = false;
    // The third argument makes the fill use that path instead of the user data folder. The writer
    // must not run when opening fails.
    EXPECT_FALSE(report::FillReportDatabase(Header(), [&](const core::Connection&) { written = true; }, path));
    EXPECT_FALSE(written);
    ASSERT_EQ(messages_.size(), 1u) << path.toStdString();
    // The message is the resource text, one space, then the path that failed, with an Ok button
    // only.
    EXPECT_EQ(messages_[0].text, LoadResString(50149) + " " + path);
    EXPECT_EQ(messages_[0].buttons, MsgButtons::Ok);
  }
  EXPECT_EQ(LoadResString(50149), QString("L'impression a échoué. Connexion impossible au fichier :"));
}

TEST_F(ReportDatabase, FailedFillIsReportedAndLeavesTheLastReport) {
  // A complete report with one module row first; each failure below must leave it untouched.
  ASSERT_TRUE(report::FillReportDatabase(Header(), [](const core::Connection& conn) {
    test_report::Insert(conn, "SommaireModules", {{"Modules", "AASHTO"}});
  }));

  struct Failure {
    const char* what;
    report::ReportWriter writer;
    QString shown;
  };
  // Each writer deletes the module rows before failing. The row still being there afterwards
  // proves the whole fill was undone, not merely stopped.
  const Failure failures[] = {
      {"a panel's error",
       [](const core::Connection& conn) {
         core::DeleteAllRows(conn, "SommaireModules");
         throw base::Error(9, "ctlProject", "La ligne du matériau MG-20 est introuvable.");
       },
       "La ligne du matériau MG-20 est introuvable."},
      {"a missing table",
       [](const core::Connection& conn) {
         core::DeleteAllRows(conn, "SommaireModules");
         // Selecting a table that does not exist makes the failure come from the database layer.
         // The message must still name the table.
         core::SelectRows(conn, "TableAbsente");
       },
       "TableAbsente"},
      {"another exception",
       [](const core::Connection& conn) {
         core::DeleteAllRows(conn, "SommaireModules");
         throw std::runtime_error("disque plein");
       },
       "disque plein"},
  };
  for (const Failure& f : failures) {
    messages_.clear();
    report::ReportHeader other = Header();
    // A different project file: a header left by the failed print would read Autre projet.rou
    // instead of Route 132.rou.
    other.projectFilePath = "/p/Autre projet.rou";
    EXPECT_FALSE(report::FillReportDatabase(other, f.writer)) << f.what;
    ASSERT_EQ(messages_.size(), 1u) << f.what;
    // Every failure message starts with the same first line, then carries the error's own text.
    EXPECT_TRUE(messages_[0].text.startsWith("L'impression a échoué.\n")) << f.what;
    EXPECT_TRUE(messages_[0].text.contains(f.shown)) << messages_[0].text.toStdString();
    EXPECT_EQ(messages_[0].buttons, MsgButtons::Ok);

    // Nothing of the failed print stays: the file holds the last complete report, and it
    // is closed (another connection can write).
    core::Connection conn = Open();
    EXPECT_EQ(Single(conn, "SommaireIdProjet", "NomFichier").toString(), "Route 132.rou") << f.what;
    EXPECT_EQ(Count(conn, "SommaireModules"), 1) << f.what;
    // WHERE 0 deletes nothing. The write can only go through if the failed fill left the file free
    // for another connection.
    core::Execute(conn, "DELETE FROM SommaireModules WHERE 0");
  }
  // No connection to the report database is left behind by the failed prints.
  for (const QString& name : QSqlDatabase::connectionNames())
    EXPECT_FALSE(QSqlDatabase::database(name, false).databaseName().contains("Rapports.db")) << name.toStdString();
}

TEST_F(ReportDatabase, PicturesAreBitmapsBesideTheDatabase) {
  // The picture path is the Rpt folder of the user data folder, with the name and .bmp.
  EXPECT_EQ(report::ReportPicturePath("Gel1994"), dir_.path() + "/Rpt/Gel1994.bmp");
  report::SaveReportPicture("GelSSR", test_report::Chart(Qt::red));
  QFile file(report::ReportPicturePath("GelSSR"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // BM is how every BMP file starts, so this proves the format, not only the extension.
  EXPECT_EQ(file.read(2), QByteArray("BM"));
  file.close();
  const QImage read(report::ReportPicturePath("GelSSR"));
  EXPECT_EQ(read.size(), QSize(384, 269));
  // A point away from the axes and the curve, which Chart leaves white, so the content survived
  // the round trip.
  EXPECT_EQ(read.pixelColor(200, 5), QColor(Qt::white));

  // A picture that cannot be made leaves the last one in place.
  EXPECT_THROW(report::SaveReportPicture("GelSSR", QImage()), base::Error);
  EXPECT_EQ(QImage(report::ReportPicturePath("GelSSR")).size(), QSize(384, 269));
}

// A chart printed again is taken from memory, both by the writer (the file is left as it
// is) and by the report; a file changed on the disk since is read from the disk again, and
// the next print writes its own chart over it.
TEST_F(ReportDatabase, PicturesPrintedAgainComeFromMemoryUnlessTheFileChanged) {
  const QString path = report::ReportPicturePath("GelSSR");
  const QImage red = test_report::Chart(Qt::red);
  report::SaveReportPicture("GelSSR", red);
  const QImage fromDisk(path);
  EXPECT_EQ(report::ReadReportPicture(path), fromDisk);
  // The format is checked as well as the content.
  EXPECT_EQ(report::ReadReportPicture(path).format(), fromDisk.format());
  const QDateTime written = QFileInfo(path).lastModified();
  // The pause lets a second write show as a later modification time. An unchanged time then proves
  // the same chart was not written again.
  QThread::msleep(20);
  report::SaveReportPicture("GelSSR", red);
  EXPECT_EQ(QFileInfo(path).lastModified(), written) << "the same chart is not written again";

  const QImage green = test_report::Chart(Qt::green);
  const struct {
    const char* what;
    std::function<void()> change;
    QImage expected;
  } changes[] = {
      {"replaced by a chart of the same size",
       [&] { ASSERT_TRUE(green.save(path, "BMP")); }, green},
      {"replaced by a smaller picture",
       [&] { ASSERT_TRUE(green.scaled(100, 70).save(path, "BMP")); }, green.scaled(100, 70)},
      {"removed", [&] { ASSERT_TRUE(QFile::remove(path)); }, QImage()},
  };
  for (const auto& c : changes) {
    report::SaveReportPicture("GelSSR", red);
    // The pause gives the changed file a modification time other than the one recorded when the
    // red chart was saved.
    QThread::msleep(20);
    // Each change is made behind the writer's back. ReadReportPicture must then return what is on
    // disk, or a null image once the file is gone.
    c.change();
    const QImage read = report::ReadReportPicture(path);
    EXPECT_EQ(read.size(), c.expected.size()) << c.what;
    EXPECT_EQ(read, QImage(path)) << c.what;
    // The result differs from the red chart held in memory, so the stale copy was not used.
    EXPECT_NE(read, fromDisk) << c.what;
    // The next print puts the chart back.
    report::SaveReportPicture("GelSSR", red);
    EXPECT_EQ(QImage(path), fromDisk) << c.what;
    EXPECT_EQ(report::ReadReportPicture(path), fromDisk) << c.what;
  }
}

}  // namespace
