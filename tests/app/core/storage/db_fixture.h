#pragma once
// Small fixture databases for the database tests: the program's schema script run on a
// new file in a temporary folder, plus the rows each test needs.

#include <QString>
#include <QTemporaryDir>

namespace dbtest {

// Runs a script of statements separated by ";" (no ";" inside literals) on a new file.
void RunScript(const QString& path, const QString& script);

QString SchemaScript();

// A database file made of the schema and `rows`, in `dir`.
QString MakeDatabase(const QTemporaryDir& dir, const QString& rows, const QString& file = "ref.db");

}  // namespace dbtest
