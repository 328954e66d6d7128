/*
 * Builds the SQLite files the database tests read, through Qt's QSQLITE driver. MakeDatabase joins
 * the schema script read from the source tree with a test's rows and passes the result to
 * RunScript. RunScript opens the file under a new connection name, drops comment lines, runs each
 * ';'-separated statement and then removes the connection.
 */
#include "db_fixture.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>

namespace dbtest {

void RunScript(const QString& path, const QString& script) {
  // Every call uses a new connection name, so Qt never sees a duplicate name.
  static std::atomic<int> counter{0};
  const QString name = QStringLiteral("fixture_%1").arg(++counter);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    QStringList lines;
    // Comment lines are removed before splitting, so a ';' inside a comment cannot cut a
    // statement.
    for (const QString& line : script.split(u'\n'))
      if (!line.trimmed().startsWith(QStringLiteral("--"))) lines << line;
    for (const QString& stmt : lines.join(u'\n').split(u';')) {
      if (stmt.trimmed().isEmpty()) continue;
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(stmt)) << stmt.toStdString() << ": " << q.lastError().text().toStdString();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

QString SchemaScript() {
  QFile f(QStringLiteral(ROULIERE_SOURCE_DIR "/data/schema.sql"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return QString::fromUtf8(f.readAll());
}

QString MakeDatabase(const QTemporaryDir& dir, const QString& rows, const QString& file) {
  const QString path = dir.filePath(file);
  // The added ';' ends the schema's last statement, so the first row insert starts a new
  // statement.
  RunScript(path, SchemaScript() + QStringLiteral(";\n") + rows);
  return path;
}

}  // namespace dbtest
