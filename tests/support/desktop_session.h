#pragma once
// A test that needs a real desktop: an X server (Xvfb) with a window manager (openbox),
// where windows of other programs take the activation from ours and give it back, as on a
// user's screen. The offscreen platform of the other tests has no such thing.
//
// The test runs twice. Under CTest (offscreen), it starts a desktop of its own on a free
// display, runs itself again in a child process on that display (the xcb platform) and
// checks that the child passed; the child, which finds the desktop in its environment,
// does the work:
//
//   TEST(Desktop, Something) {
//     if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
//     ... the windows, on the desktop ...
//   }
//
// AnotherApplication shows a window of another program (a process of its own) and lets
// the desktop give it the activation, as a click into a PDF viewer does.
// CloseByWindowManager closes a window as its title bar's close box or Alt+F4 do: the
// window manager is asked, and it sends the window its close request.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "support/timers.h"

namespace test_support {

inline constexpr const char* kDesktopVariable = "ROULIERE_TEST_DESKTOP";

/// Whether this process runs on the desktop a parent test started for it.
inline bool OnDesktop() { return qEnvironmentVariableIsSet(kDesktopVariable); }

/// An X server with a window manager, for the lifetime of the object.
class DesktopSession {
 public:
  DesktopSession() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) {
      failure_ = QStringLiteral("Xvfb and openbox are needed (scripts/deps.sh installs them)");
      return;
    }
    // The server picks a free display and writes its number on its output.
    server_.setProgram(xvfb);
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-noreset")});
    server_.start();
    if (!server_.waitForStarted(kConditionWaitMs) || !WaitForLine(server_, &display_)) {
      failure_ = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(server_.readAllStandardError());
      return;
    }
    display_ = QLatin1Char(':') + display_.trimmed();
    // The window manager runs the start-up command once it manages the screen.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home_.path());
    manager_.setProcessEnvironment(env);
    manager_.setProgram(openbox);
    manager_.setArguments({QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("echo ready")});
    manager_.start();
    QString ready;
    if (!manager_.waitForStarted(kConditionWaitMs) || !WaitForLine(manager_, &ready)) {
      failure_ = QStringLiteral("openbox did not start: ") + QString::fromLocal8Bit(manager_.readAllStandardError());
      display_.clear();
    }
  }
  ~DesktopSession() {
    for (QProcess* p : {&manager_, &server_}) {
      p->terminate();
      if (!p->waitForFinished(5000)) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
  }
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  /// ":N", or empty when the desktop did not start (Failure() says why).
  QString Display() const { return display_; }
  QString Failure() const { return failure_; }

 private:
  static bool WaitForLine(QProcess& process, QString* line) {
    QElapsedTimer clock;
    clock.start();
    while (!process.canReadLine()) {
      if (process.state() != QProcess::Running || clock.elapsed() > kConditionWaitMs) return false;
      process.waitForReadyRead(200);
    }
    *line = QString::fromLocal8Bit(process.readLine());
    return true;
  }

  QTemporaryDir home_;
  QProcess server_;
  QProcess manager_;
  QString display_;
  QString failure_;
};

/// Runs the current test again in a child process on a desktop of its own, and fails
/// unless the child ran it and it passed. The child's output is shown on a failure.
inline void RunOnDesktop() {
  DesktopSession desktop;
  ASSERT_FALSE(desktop.Display().isEmpty()) << desktop.Failure().toStdString();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                             .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), desktop.Display());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QString::fromLatin1(kDesktopVariable), QStringLiteral("1"));
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {filter});
  ASSERT_TRUE(child.waitForStarted(kConditionWaitMs));
  const bool finished = child.waitForFinished(240000);
  const QString output = QString::fromLocal8Bit(child.readAll());
  if (!finished) child.kill();
  EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
              output.contains(QStringLiteral("[  PASSED  ] 1 test")))
      << output.toStdString();
}

/// A window of another program on the desktop, shown and given the activation; it goes
/// when the object does.
class AnotherApplication {
 public:
  AnotherApplication() {
    process_.setProgram(QStringLiteral(ROULIERE_OTHER_APPLICATION));
    process_.start();
    EXPECT_TRUE(process_.waitForStarted(kConditionWaitMs)) << "the other program did not start";
  }
  ~AnotherApplication() { Close(); }
  AnotherApplication(const AnotherApplication&) = delete;
  AnotherApplication& operator=(const AnotherApplication&) = delete;

  /// The other program closes its window and ends, as a user closes a PDF viewer.
  void Close() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

 private:
  QProcess process_;
};

/// Asks the desktop's window manager to close `window` (_NET_CLOSE_WINDOW, what a
/// pager or the title bar's box asks for): the manager sends the window its close request,
/// which the program sees as the user's close. Returns once the window has had its close
/// event (it may have refused it); false when it had none.
inline bool CloseByWindowManager(QWidget* window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !window || !window->isWindow() || !window->windowHandle()) return false;
  // Counts the close events the window gets.
  struct CloseWatch : QObject {
    int closes = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Close) ++closes;
      return false;
    }
  } watch;
  QPointer<QWidget> watched = window;
  window->installEventFilter(&watch);

  xcb_connection_t* c = x11->connection();
  static constexpr char kName[] = "_NET_CLOSE_WINDOW";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(kName), kName), nullptr);
  if (!atom) return false;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window->windowHandle()->winId());
  message.type = atom->atom;
  message.data.data32[0] = XCB_CURRENT_TIME;
  message.data.data32[1] = 2;  // asked for by the user
  std::free(atom);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c);

  const bool closed = QTest::qWaitFor([&] { return !watched || watch.closes > 0; }, kConditionWaitMs);
  if (watched) watched->removeEventFilter(&watch);
  // What the close set going (a reason balloon, a window hidden) has happened.
  QCoreApplication::processEvents();
  return closed;
}

}  // namespace test_support
