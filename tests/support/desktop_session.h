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
// window manager is asked, and it sends the window its close request. It asks once the
// window is on the desktop (ManagedOnDesktop: shown, mapped and managed by the window
// manager), and says what did not come otherwise; WindowHistory adds what the window went
// through.

#include <QApplication>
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

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

/// What the desktop holds of a top-level window: whether the X server shows it (its map
/// state), the state the window manager gave it (WM_STATE: 1 normal, 3 iconic; none while
/// it does not manage it) and whether the manager lists it among its windows
/// (_NET_CLIENT_LIST). A window the manager was asked to close before it managed it, or
/// after it let it go, never has its close request.
struct DesktopWindowState {
  bool viewable = false;
  std::optional<std::uint32_t> wmState;
  bool listed = false;

  bool Managed() const { return viewable && wmState == 1u && listed; }
  std::string Text() const {
    std::string text = viewable ? "mapped" : "not mapped";
    text += wmState ? ", WM_STATE " + std::to_string(*wmState) : ", no WM_STATE";
    text += listed ? ", in _NET_CLIENT_LIST" : ", not in _NET_CLIENT_LIST";
    return text;
  }
};

namespace desktop_detail {

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

/// The 32-bit values of property `property` of `window`, of any type.
inline std::vector<std::uint32_t> Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  std::vector<std::uint32_t> values;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
  if (reply && reply->format == 32) {
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    values.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return values;
}

inline DesktopWindowState StateOf(xcb_connection_t* c, xcb_window_t window) {
  DesktopWindowState state;
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  state.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(attributes);
  const std::vector<std::uint32_t> wmState = Property(c, window, Atom(c, "WM_STATE"));
  if (!wmState.empty()) state.wmState = wmState.front();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const std::vector<std::uint32_t> clients = Property(c, root, Atom(c, "_NET_CLIENT_LIST"));
  state.listed = std::find(clients.begin(), clients.end(), window) != clients.end();
  return state;
}

inline std::string NameOf(QWidget* window) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(window->winId()));
  return "window « " + window->objectName().toStdString() + " » (" + hex + ")";
}

/// How Qt holds `window`: shown or hidden, exposed, active.
inline std::string QtStateOf(const QWidget* window) {
  if (!window) return "destroyed";
  std::string text = window->isVisible() ? "visible" : "hidden";
  text += window->windowHandle() && window->windowHandle()->isExposed() ? ", exposed" : ", not exposed";
  if (QApplication::activeWindow() == window) text += ", active";
  return text;
}

}  // namespace desktop_detail

/// What happened, while it lives, to the program's top-level windows and to its activation:
/// each window's hides and shows, the application's deactivations. A window that is not on
/// the desktop says so with what it went through (hidden and shown again at once, as the
/// application's activation went and came back, the window manager may have let it go).
class WindowHistory : public QObject {
 public:
  WindowHistory() { QCoreApplication::instance()->installEventFilter(this); }
  ~WindowHistory() override { QCoreApplication::instance()->removeEventFilter(this); }
  WindowHistory(const WindowHistory&) = delete;
  WindowHistory& operator=(const WindowHistory&) = delete;

  std::string Of(const QWidget* window) const {
    const auto count = [&](const std::map<const QObject*, int>& counts) {
      const auto it = counts.find(window);
      return std::to_string(it == counts.end() ? 0 : it->second);
    };
    return "since it was asked for, the window was shown " + count(shows_) + " and hidden " + count(hides_) +
           " time(s), and the application lost the activation " + std::to_string(deactivations_) + " time(s)";
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::ApplicationDeactivate && object == QCoreApplication::instance()) ++deactivations_;
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide) return false;
    if (!object->isWidgetType() || !static_cast<QWidget*>(object)->isWindow()) return false;
    ++(event->type() == QEvent::Show ? shows_ : hides_)[object];
    return false;
  }

 private:
  std::map<const QObject*, int> shows_;
  std::map<const QObject*, int> hides_;
  int deactivations_ = 0;
};

/// Waits until `window` is on the desktop as a user sees it: shown and exposed, mapped by
/// the X server and managed by the window manager (WM_STATE normal, in _NET_CLIENT_LIST).
/// A window shown a moment ago may not be yet on a loaded desktop. Otherwise says how Qt
/// and the desktop hold it.
inline ::testing::AssertionResult ManagedOnDesktop(QWidget* window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return ::testing::AssertionFailure() << "not on an X11 desktop";
  if (!window || !window->isWindow() || !window->windowHandle())
    return ::testing::AssertionFailure() << "no top-level window";
  xcb_connection_t* c = x11->connection();
  const auto id = static_cast<xcb_window_t>(window->winId());
  QPointer<QWidget> watched = window;
  const bool managed = QTest::qWaitFor(
      [&] {
        return watched && watched->isVisible() && watched->windowHandle()->isExposed() &&
               desktop_detail::StateOf(c, id).Managed();
      },
      kConditionWaitMs);
  if (managed) return ::testing::AssertionSuccess();
  if (!watched) return ::testing::AssertionFailure() << "the window went before it was on the desktop";
  return ::testing::AssertionFailure() << "the " << desktop_detail::NameOf(window) << " is not on the desktop after "
                                       << kConditionWaitMs << " ms: for Qt " << desktop_detail::QtStateOf(window)
                                       << "; for the desktop " << desktop_detail::StateOf(c, id).Text();
}

/// Asks the desktop's window manager to close `window` (_NET_CLOSE_WINDOW, what a
/// pager or the title bar's box asks for): the manager sends the window its close request,
/// which the program sees as the user's close. As a user clicks only the close box of a
/// window on the screen, it is asked once the window is on the desktop (ManagedOnDesktop).
/// Succeeds once the window has had its close event (it may have refused it); otherwise
/// says what did not come: the window, how it was held when asked and after, whether the
/// request went out, and whether the window was hidden meanwhile.
inline ::testing::AssertionResult CloseByWindowManager(QWidget* window) {
  if (::testing::AssertionResult onDesktop = ManagedOnDesktop(window); !onDesktop)
    return onDesktop << "; the close request was not sent";
  // Counts the close events the window gets, and its hides and shows.
  struct Watch : QObject {
    int closes = 0;
    int hides = 0;
    int shows = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Close) ++closes;
      if (e->type() == QEvent::Hide) ++hides;
      if (e->type() == QEvent::Show) ++shows;
      return false;
    }
  } watch;
  QPointer<QWidget> watched = window;
  window->installEventFilter(&watch);

  xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  const auto id = static_cast<xcb_window_t>(window->winId());
  const std::string name = desktop_detail::NameOf(window);
  const std::string asked = desktop_detail::QtStateOf(window) + ", " + desktop_detail::StateOf(c, id).Text();
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = desktop_detail::Atom(c, "_NET_CLOSE_WINDOW");
  message.data.data32[0] = XCB_CURRENT_TIME;
  message.data.data32[1] = 2;  // asked for by the user
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_generic_error_t* refused = xcb_request_check(
      c, xcb_send_event_checked(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                reinterpret_cast<const char*>(&message)));
  const int error = refused ? refused->error_code : 0;
  std::free(refused);

  const bool closed = error == 0 && QTest::qWaitFor([&] { return !watched || watch.closes > 0; }, kConditionWaitMs);
  if (watched) watched->removeEventFilter(&watch);
  // What the close set going (a reason balloon, a window hidden) has happened.
  QCoreApplication::processEvents();
  if (closed) return ::testing::AssertionSuccess();
  if (error != 0)
    return ::testing::AssertionFailure() << "the X server refused the close request for the " << name << " (error "
                                         << error << ")";
  return ::testing::AssertionFailure() << "the " << name << " had no close event within " << kConditionWaitMs
                                       << " ms of the close request sent to the window manager; when asked: "
                                       << asked << "; now: " << desktop_detail::QtStateOf(watched) << ", "
                                       << desktop_detail::StateOf(c, id).Text() << "; meanwhile hidden " << watch.hides
                                       << " and shown " << watch.shows << " time(s)";
}

}  // namespace test_support
