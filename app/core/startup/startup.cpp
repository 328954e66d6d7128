#include "core/startup/startup.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "core/platform/application_look.h"
#include "core/storage/database.h"
#include "core/storage/globals.h"
#include "core/storage/settings.h"

namespace {

constexpr auto kStreamVersion = QDataStream::Qt_6_0;

}  // namespace

QString LocateProgramData(const QString& executableFolder) {
  const QDir exe(executableFolder);
  for (const QString& candidate : {QStringLiteral("../share/rouliere2"), QStringLiteral("../data"),
                                   QStringLiteral("../../data")}) {
    const QFileInfo info(exe.filePath(candidate));
    if (info.isDir()) return QDir::cleanPath(info.absoluteFilePath());
  }
  return QDir::cleanPath(exe.absolutePath());
}

QString InstanceServerName(const QString& settingsFile) {
  const QByteArray hash = QCryptographicHash::hash(
      QDir::cleanPath(QFileInfo(settingsFile).absoluteFilePath()).toUtf8(), QCryptographicHash::Sha1);
  const QString name = QStringLiteral("rouliere2-%1-%2")
                           .arg(static_cast<qulonglong>(::getuid()))
                           .arg(QString::fromLatin1(hash.toHex().left(16)));
  // In the user's own runtime folder (private to the user, checked by Qt) no other
  // account can listen in the program's place and receive the files.
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime + QLatin1Char('/') + name;
  return name;
}

bool ForwardToRunningInstance(const QString& serverName, const QStringList& files, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(serverName);
  if (!socket.waitForConnected(timeoutMs)) return false;
  QByteArray block;
  {
    QDataStream out(&block, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << files;
  }
  socket.write(block);
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
  }
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
  return true;
}

Startup::Startup(StartupWindows windows, QObject* parent)
    : QObject(parent), windows_(std::move(windows)) {}

Startup::~Startup() = default;

QStringList Startup::AbsoluteFiles(const QStringList& files) {
  QStringList out;
  for (const QString& f : files) {
    if (f.isEmpty()) continue;
    out << QDir::cleanPath(QFileInfo(f).absoluteFilePath());
  }
  return out;
}

bool Startup::Main(const QStringList& files) {
  // Relative paths name files of the folder the user started from: fix them before the
  // working folder changes.
  const QStringList absolute = AbsoluteFiles(files);

  // Before any window or message: Qt's own texts in French and our icon on every window.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    InstallQtFrenchTranslation(*app);
    InstallProgramIcon();
  }

  setProgramFolder(LocateProgramData(QCoreApplication::applicationDirPath()));
  setSettingsFilePath(DefaultSettingsFilePath());
  setUserDataFolder(UserDataFolder());
  QDir().mkpath(QFileInfo(SettingsFilePath()).absolutePath());
  QDir().mkpath(UserDataFolder());
  QDir::setCurrent(ProgramFolder());

  try {
    core::InstallUserDatabase();
  } catch (...) {
    // A missing reference database is reported when a project opens it.
  }

  serverName_ = InstanceServerName(SettingsFilePath());
  if (ForwardToRunningInstance(serverName_, absolute)) return false;
  Listen();

  if (windows_.showMainWindow) windows_.showMainWindow(absolute);
  if (IsYes(ReadIniString(SettingsFilePath(), QString::fromLatin1(kSecFenetreAPropos),
                          QStringLiteral("ChargerAuto"), QStringLiteral("OUI")))) {
    if (windows_.showAboutBox) windows_.showAboutBox();
  }
  return true;
}

void Startup::Listen() {
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(serverName_)) {
    // Left behind by a program that did not end normally: nobody answered on it.
    QLocalServer::removeServer(serverName_);
    server_->listen(serverName_);
  }
  connect(server_.get(), &QLocalServer::newConnection, this, &Startup::OnNewConnection);
}

void Startup::OnNewConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto read = [this, socket] {
      QDataStream in(socket);
      in.setVersion(kStreamVersion);
      in.startTransaction();
      QStringList files;
      in >> files;
      if (!in.commitTransaction()) return;  // wait for the rest
      socket->disconnectFromServer();
      // Opening a file runs event loops of its own (its dialogs and questions), during
      // which the socket goes: the files are handed over once its handler has returned.
      QMetaObject::invokeMethod(
          this, [this, files] { if (windows_.openFiles) windows_.openFiles(files); }, Qt::QueuedConnection);
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    if (socket->bytesAvailable() > 0) read();
  }
}
