#include "core/startup/startup.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStandardPaths>

#include "core/platform/application_look.h"
#include "core/storage/database.h"
#include "core/storage/globals.h"
#include "core/storage/settings.h"
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>
#include <utility>

namespace {

constexpr auto kStreamVersion = QDataStream::Qt_6_0;

// The files of a later start travel over a plain local stream socket: a QStringList in a
// QDataStream, the sender closing its end once it has written. A socket of our own rather
// than Qt Network's, whose libraries (and theirs: Kerberos, proxies) would be loaded before
// the first window for one short message.

/// The socket address of `name`; false when the path is too long for one.
bool SocketAddress(const QString& name, sockaddr_un& address, socklen_t& length, QByteArray* path = nullptr) {
  const QString full = name.startsWith(QLatin1Char('/')) ? name : QDir::tempPath() + QLatin1Char('/') + name;
  const QByteArray encoded = QFile::encodeName(full);
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (encoded.isEmpty() || static_cast<size_t>(encoded.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + static_cast<size_t>(encoded.size()) + 1);
  if (path) *path = encoded;
  return true;
}

/// Waits until `fd` is ready for `events`, at most until `deadline`.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(deadline.remainingTime()));
    if (r > 0) return true;
    if (r == 0 || errno != EINTR) return false;
  }
}

/// A socket file descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.release();
    }
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace

/// One later start handing its files over: its bytes gathered until they hold the whole
/// list or the sender has closed its end.
class Startup::Connection : public QObject {
 public:
  Connection(int fd, QObject* parent) : QObject(parent), fd_(fd), notifier_(fd, QSocketNotifier::Read, this) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
  }
  ~Connection() override {
    notifier_.setEnabled(false);
    ::close(fd_);
  }

  /// Called with the list once it is complete.
  std::function<void(const QStringList&)> received;

 private:
  void Read() {
    char chunk[4096];
    bool ended = false;
    for (;;) {
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0) {
        bytes_.append(chunk, n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // Nothing more for now (EAGAIN), the sender's end closed (0), or a failed socket.
      ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
      break;
    }
    QDataStream in(bytes_);
    in.setVersion(kStreamVersion);
    QStringList files;
    in >> files;
    if (in.status() == QDataStream::Ok) {
      notifier_.setEnabled(false);
      if (received) received(files);
      deleteLater();
    } else if (ended) {
      // Closed before a whole list: nothing to open.
      notifier_.setEnabled(false);
      deleteLater();
    }
  }

  int fd_;
  QSocketNotifier notifier_;
  QByteArray bytes_;
};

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
  sockaddr_un address;
  socklen_t length = 0;
  if (!SocketAddress(serverName, address, length)) return false;
  const QDeadlineTimer deadline(timeoutMs);
  Descriptor socket(-1);
  for (;;) {
    socket = Descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) return false;
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0) break;
    if (errno == EINTR) continue;
    // No file, or a file nobody listens on (left by a program that did not end normally).
    if (errno != EAGAIN) return false;
    // The program's queue of connections is full: try again until it has taken some.
    if (deadline.hasExpired()) return false;
    ::usleep(5000);
  }
  QByteArray block;
  {
    QDataStream out(&block, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << files;
  }
  qsizetype sent = 0;
  while (sent < block.size()) {
    const ssize_t n = ::send(socket.get(), block.constData() + sent, static_cast<size_t>(block.size() - sent),
                             MSG_NOSIGNAL);
    if (n > 0) {
      sent += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(socket.get(), POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  // Closing keeps what was written for the program to read, then tells it the list ends.
  return true;
}

Startup::Startup(StartupWindows windows, QObject* parent)
    : QObject(parent), windows_(std::move(windows)) {}

Startup::~Startup() { StopListening(); }

void Startup::StopListening() {
  delete incoming_;
  incoming_ = nullptr;
  if (listener_ >= 0) {
    ::close(listener_);
    listener_ = -1;
    // Only the socket this program made: another may have taken the name over since.
    if (!boundPath_.isEmpty()) ::unlink(boundPath_.constData());
    boundPath_.clear();
  }
}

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

  // Before any window or message: Qt's own texts in French, the style's pictures read when
  // shown, and our icon on every window.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    InstallQtFrenchTranslation(*app);
    InstallDeferredStyleIcons();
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
  StopListening();
  sockaddr_un address;
  socklen_t length = 0;
  QByteArray path;
  if (!SocketAddress(serverName_, address, length, &path)) return;
  Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.get() < 0) return;
  const auto bind = [&] {
    // Only the user may connect: the socket file is made without rights for others.
    const mode_t previous = ::umask(S_IRWXG | S_IRWXO);
    const int r = ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), length);
    ::umask(previous);
    return r == 0;
  };
  if (!bind()) {
    // Left behind by a program that did not end normally: nobody answered on it.
    if (errno != EADDRINUSE) return;
    ::unlink(path.constData());
    if (!bind()) return;
  }
  if (::listen(socket.get(), SOMAXCONN) != 0) {
    ::unlink(path.constData());
    return;
  }
  listener_ = socket.release();
  boundPath_ = path;
  incoming_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
  connect(incoming_, &QSocketNotifier::activated, this, &Startup::OnNewConnection);
}

void Startup::OnNewConnection() {
  for (;;) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // none waiting (EAGAIN), or one that went before it was taken
    }
    auto* connection = new Connection(fd, this);
    // Opening a file runs event loops of its own (its dialogs and questions): the files are
    // handed over once the socket's handler has returned.
    connection->received = [this](const QStringList& files) {
      QMetaObject::invokeMethod(
          this, [this, files] { if (windows_.openFiles) windows_.openFiles(files); }, Qt::QueuedConnection);
    };
  }
}
