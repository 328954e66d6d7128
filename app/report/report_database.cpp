#include "report/report_database.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QImage>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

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
QStringList ReadSchemaStatements() {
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

// The script is part of the program: read once.
const QStringList& SchemaStatements() {
  static const QStringList statements = ReadSchemaStatements();
  return statements;
}

// A table of the script, with the definitions of its columns, in order.
struct SchemaTable {
  QString name;
  QString statement;
  std::vector<std::pair<QString, QString>> columns;  // name, definition
};

const std::vector<SchemaTable>& SchemaTables() {
  static const std::vector<SchemaTable> tables = [] {
    static const QRegularExpression create(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\s*\\((.*)\\)$"),
                                           QRegularExpression::DotMatchesEverythingOption |
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    std::vector<SchemaTable> found;
    for (const QString& statement : SchemaStatements()) {
      const QRegularExpressionMatch m = create.match(statement);
      if (!m.hasMatch()) continue;
      SchemaTable table{m.captured(1), statement, {}};
      for (const QString& definition : m.captured(2).split(QLatin1Char(','))) {
        const QStringList words = definition.trimmed().split(blanks, Qt::SkipEmptyParts);
        if (!words.isEmpty()) table.columns.emplace_back(words.front(), words.join(QLatin1Char(' ')));
      }
      found.push_back(std::move(table));
    }
    return found;
  }();
  return tables;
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
  // Every column of every table of the file in one statement; names compare without case,
  // as SQLite compares them.
  QHash<QString, QSet<QString>> present;
  const core::RowSet columns = core::OpenReadOnly(
      conn, QStringLiteral("SELECT m.name, p.name FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p "
                           "WHERE m.type = 'table'"));
  for (int row = 0; row < columns.RowCount(); ++row)
    present[columns.Value(row, 0).toString().toLower()].insert(columns.Value(row, 1).toString().toLower());
  for (const SchemaTable& table : SchemaTables()) {
    const auto it = present.constFind(table.name.toLower());
    if (it == present.cend()) {
      core::Execute(conn, table.statement);
      continue;
    }
    for (const auto& [name, definition] : table.columns) {
      if (it->contains(name.toLower())) continue;
      core::Execute(conn, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(core::QuoteName(table.name), definition));
    }
  }
}

// The pictures this process wrote, by path, with what their file looked like once
// written. The stamp is taken again before each use: a file that another program (or an
// earlier run) replaced since no longer matches and is read from the disk.
struct FileStamp {
  qint64 size = -1;
  QDateTime modified, changed;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return {};
  return {info.size(), info.fileTime(QFileDevice::FileModificationTime),
          info.fileTime(QFileDevice::FileMetadataChangeTime)};
}

struct WrittenPicture {
  QImage image;
  FileStamp stamp;
};

std::mutex& PicturesMutex() {
  static std::mutex mutex;
  return mutex;
}

QHash<QString, WrittenPicture>& WrittenPictures() {
  static QHash<QString, WrittenPicture> pictures;
  return pictures;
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
  // A bitmap without transparency: the charts are drawn on an opaque background.
  const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
  std::lock_guard lock(PicturesMutex());
  QHash<QString, WrittenPicture>& written = WrittenPictures();
  // The same chart printed again: the file already holds these pixels.
  if (const auto it = written.constFind(path);
      it != written.cend() && it->stamp.size >= 0 && it->stamp == StampOf(path) && it->image == opaque)
    return;
  written.remove(path);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) fail();
  if (!opaque.save(&file, "BMP")) {
    file.cancelWriting();
    fail();
  }
  if (!file.commit()) fail();
  const FileStamp stamp = StampOf(path);
  if (stamp.size >= 0) written.insert(path, {opaque, stamp});
}

QImage ReadReportPicture(const QString& path) {
  {
    std::lock_guard lock(PicturesMutex());
    const QHash<QString, WrittenPicture>& written = WrittenPictures();
    if (const auto it = written.constFind(path); it != written.cend()) {
      const FileStamp stamp = StampOf(path);
      if (stamp.size < 0) return QImage();
      if (stamp == it->stamp) return it->image;
    }
  }
  QImage picture;
  if (!QFileInfo(path).isFile() || !picture.load(path)) return QImage();
  return picture;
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
