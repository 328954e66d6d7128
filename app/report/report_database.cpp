#include "report/report_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <exception>

#include <base/error.h>

#include "core/storage/file_names.h"
#include "core/storage/globals.h"
#include "core/widgets/strings.h"
#include "core/storage/user_messages.h"

static void InitReportResources() { Q_INIT_RESOURCE(report); }

namespace report {

namespace {

constexpr const char* kSource = "Rapports";
constexpr qint32 kDatabasePathWidth = 65;

[[noreturn]] void Raise(std::int32_t number, const QString& text) {
  throw base::Error(number, kSource, text.toStdString());
}

// The statements of the report tables' script, in order: comments dropped, one statement
// per ";" (the script keeps no ";" inside a statement).
QStringList SchemaStatements() {
  InitReportResources();
  QFile file(QStringLiteral(":/report/report_schema.sql"));
  if (!file.open(QIODevice::ReadOnly))
    Raise(core::kDbErrFileNotFound, QStringLiteral("Script des tables du rapport introuvable"));
  QString text;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    const qsizetype comment = line.indexOf(QStringLiteral("--"));
    text += (comment >= 0 ? line.left(comment) : line) + QLatin1Char('\n');
  }
  QStringList statements;
  for (const QString& s : text.split(QLatin1Char(';'))) {
    const QString statement = s.trimmed();
    if (!statement.isEmpty()) statements << statement;
  }
  return statements;
}

// Builds the empty report database at `path` from the script. The file is made under a
// temporary name and renamed once complete, so that an interrupted build never leaves a
// file that looks like a report database.
void MakeReportDatabase(const QString& path) {
  const QFileInfo target(path);
  if (!QDir().mkpath(target.absolutePath()))
    Raise(core::kDbErrFileNotFound, QStringLiteral("Dossier impossible à créer : ") + target.absolutePath());
  const QString part = path + QStringLiteral(".part");
  QFile::remove(part);

  static std::atomic<int> counter{0};
  const QString name = QStringLiteral("rouliere2_report_make_%1").arg(++counter);
  QString failure;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(part);
    if (!db.open()) {
      failure = db.lastError().text();
    } else {
      db.transaction();
      for (const QString& statement : SchemaStatements()) {
        QSqlQuery q(db);
        if (!q.exec(statement)) {
          failure = q.lastError().text();
          break;
        }
      }
      if (failure.isEmpty() && !db.commit()) failure = db.lastError().text();
      if (!failure.isEmpty()) db.rollback();
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
  if (failure.isEmpty() && !QFile::rename(part, path) && !QFileInfo::exists(path))
    failure = QStringLiteral("Fichier impossible à créer : ") + path;
  QFile::remove(part);
  if (!failure.isEmpty()) Raise(core::kDbErrStatement, failure);
}

// A report database that an earlier version of the program made lacks the tables and
// columns added to the script since: the writers and the template would fail on it. They
// are added; nothing else changes (every print rewrites the rows anyway).
void AddMissingTablesAndColumns(const core::Connection& conn) {
  static const QRegularExpression create(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\s*\\((.*)\\)$"),
                                         QRegularExpression::DotMatchesEverythingOption |
                                             QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  for (const QString& statement : SchemaStatements()) {
    const QRegularExpressionMatch m = create.match(statement);
    if (!m.hasMatch()) continue;
    const QString table = m.captured(1);
    if (core::FindTable(conn, table).isEmpty()) {
      core::Execute(conn, statement);
      continue;
    }
    const QStringList present = core::TableColumns(conn, table);
    for (const QString& definition : m.captured(2).split(QLatin1Char(','))) {
      const QStringList words = definition.trimmed().split(blanks, Qt::SkipEmptyParts);
      if (words.isEmpty() || present.contains(words.front(), Qt::CaseInsensitive)) continue;
      core::Execute(conn, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                              .arg(core::QuoteName(table), words.join(QLatin1Char(' '))));
    }
  }
}

QString FillFailureText(const QString& description) {
  return QStringLiteral("L'impression a échoué.\n") + description;
}

QString ErrorText(const base::Error& e) {
  return FailureMessageText(ErrorDescriptionText(e), QString(), ErrorDetailsLine(e));
}

}  // namespace

QString ReportFolder() { return UserDataFolder() + QStringLiteral("/Rpt"); }

QString ReportDatabasePath() { return ReportFolder() + QStringLiteral("/Rapports.db"); }

QString ReportTemplatePath() { return ProgramFolder() + QStringLiteral("/Rpt/RapportRouliere.html"); }

QString ReportPicturePath(const QString& name) { return ReportFolder() + QLatin1Char('/') + name + QStringLiteral(".bmp"); }

void SaveReportPicture(const QString& name, const QImage& picture) {
  const QString path = ReportPicturePath(name);
  const auto fail = [&path] {
    Raise(base::errInvalidArgument, QStringLiteral("Le graphique ne peut pas être enregistré : ") + path);
  };
  if (picture.isNull() || !QDir().mkpath(ReportFolder())) fail();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) fail();
  // A bitmap without transparency: the charts are drawn on an opaque background.
  if (!picture.convertToFormat(QImage::Format_RGB32).save(&file, "BMP")) {
    file.cancelWriting();
    fail();
  }
  if (!file.commit()) fail();
}

core::Connection OpenReportDatabase(const QString& path) {
  if (!QFileInfo::exists(path)) {
    MakeReportDatabase(path);
    return core::OpenDatabase(path);
  }
  core::Connection conn = core::OpenDatabase(path);
  try {
    AddMissingTablesAndColumns(conn);
  } catch (...) {
    core::CloseDatabase(conn);
    throw;
  }
  return conn;
}

void ReportWriteHeader(const core::Connection& conn, const ReportHeader& header) {
  core::DeleteAllRows(conn, QStringLiteral("SelectionSections"));
  core::DeleteAllRows(conn, QStringLiteral("SommaireGeneral"));
  core::DeleteAllRows(conn, QStringLiteral("SommaireIdProjet"));

  core::RowSet sections = core::SelectRows(conn, QStringLiteral("SelectionSections"));
  int row = sections.AddRow();
  sections.SetValue(row, QStringLiteral("Sommaire"), true);
  for (const char* flag : {"AnalyseTrafic", "ClassificationVL", "AASHTO", "GelVRX", "SSR", "Avertissements"})
    sections.SetValue(row, QString::fromLatin1(flag), false);
  sections.Update(row);

  core::RowSet general = core::SelectRows(conn, QStringLiteral("SommaireGeneral"));
  row = general.AddRow();
  general.SetValue(row, QStringLiteral("BD"), ShortenPath(header.databasePath, kDatabasePathWidth));
  general.Update(row);

  core::RowSet identification = core::SelectRows(conn, QStringLiteral("SommaireIdProjet"));
  row = identification.AddRow();
  // A project never saved has no file name: the empty text, not Null.
  QString title = QStringLiteral("");
  if (!header.projectFilePath.isEmpty()) title = FileNameOfPath(header.projectFilePath);
  identification.SetValue(row, QStringLiteral("NomFichier"), title);
  identification.SetValue(row, QStringLiteral("DateCreation"),
                          header.creationDate == 0 ? QVariant() : QVariant(header.creationDate));
  identification.Update(row);
}

QString ReportDatabaseFailureText(const QString& path) {
  return LoadResString(50149) + QLatin1Char(' ') + QDir::toNativeSeparators(path);
}

bool FillReportDatabase(const ReportHeader& header, const ReportWriter& writeProject, const QString& path) {
  core::Connection conn;
  try {
    conn = OpenReportDatabase(path);
  } catch (...) {
    ShowMessage(ReportDatabaseFailureText(path), MsgButtons::Ok, MsgIcon::Critical);
    return false;
  }

  // The connection is closed on every way out, before any message; a failed fill is
  // rolled back, so the file keeps the last complete report rather than half of this one.
  QString failure;
  {
    struct Scope {
      core::Connection& conn;
      bool committed = false;
      ~Scope() {
        if (conn && !committed) conn->Db().rollback();
        core::CloseDatabase(conn);
      }
    } scope{conn};
    try {
      if (!conn->Db().transaction()) Raise(core::kDbErrStatement, conn->Db().lastError().text());
      ReportWriteHeader(conn, header);
      if (writeProject) writeProject(conn);
      if (!conn->Db().commit()) Raise(core::kDbErrStatement, conn->Db().lastError().text());
      scope.committed = true;
    } catch (const base::Error& e) {
      failure = ErrorText(e);
    } catch (const std::exception& e) {
      failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
      failure = QStringLiteral("Erreur inconnue.");
    }
  }
  if (failure.isEmpty()) return true;
  ShowMessage(FillFailureText(failure), MsgButtons::Ok, MsgIcon::Critical);
  return false;
}

}  // namespace report
