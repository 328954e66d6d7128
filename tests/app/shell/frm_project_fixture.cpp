/*
 * Stands in for the file dialogs and the message boxes, and sets up a project window's
 * surroundings for each test. ScriptedDialogs takes its answers from queues that the tests fill,
 * and records every request it gets. SetUp makes a user folder and a reference database in the
 * temporary folder. It then installs the recording panels, the scripted dialogs and a message
 * handler fed from answers_, keeping the factory and handler it replaced. TearDown destroys the
 * windows first, checks that every scripted answer was used, and then puts the saved globals back.
 */
#include "frm_project_fixture.h"

namespace test_project {

ScriptedDialogs::ScriptedDialogs() = default;
ScriptedDialogs::~ScriptedDialogs() = default;

// The request is recorded before the queue is read, so a test can still inspect an unexpected
// call. When the queue is empty the test fails and the dialog reports a cancel.
std::optional<QString> ScriptedDialogs::ShowOpen(const OpenFileRequest& request) {
  openRequests.push_back(request);
  if (opens.empty()) {
    ADD_FAILURE() << "unexpected open dialog: " << request.title.toStdString();
    return std::nullopt;
  }
  const std::optional<QString> answer = opens.front();
  opens.pop_front();
  return answer;
}

// Works the same way as ShowOpen: the request is recorded first, then the next scripted path is
// handed out, and an empty queue fails the test and answers as a cancel.
std::optional<QString> ScriptedDialogs::ShowSave(const SaveFileRequest& request) {
  saveRequests.push_back(request);
  if (saves.empty()) {
    ADD_FAILURE() << "unexpected save dialog: " << request.title.toStdString();
    return std::nullopt;
  }
  const std::optional<QString> answer = saves.front();
  saves.pop_front();
  return answer;
}

// ---- ProjectWindow -------------------------------------------------------------------------------

ProjectWindow::ProjectWindow() = default;
ProjectWindow::~ProjectWindow() = default;

void ProjectWindow::SetUp() {
  SettingsFixture::SetUp();
  user_ = dir_.path() + QStringLiteral("/user");
  QDir().mkpath(user_);
  setUserDataFolder(user_);
  setProgramFolder(QStringLiteral(ROULIERE_SOURCE_DIR "/data"));
  defaultDb_ = dbtest::MakeDatabase(dir_, kMaterials, QStringLiteral("user/ROULIERE2.db"));
  previousFactory_ = setPanelFactory(panels_.Factory());
  setSharedFileDialog(&dialogs_);
  // A message with only an Ok button is answered without using the script. Questions take the next
  // scripted answer. An unscripted question fails the test and gets No for a YesNo box, and Cancel
  // for any other set of buttons.
  previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
    messages_.push_back(m);
    if (m.buttons == MsgButtons::Ok) return MsgResult::Ok;
    if (answers_.empty()) {
      ADD_FAILURE() << "unexpected question: " << m.text.toStdString();
      return m.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
    }
    const MsgResult answer = answers_.front();
    answers_.pop_front();
    return answer;
  });
  RecentFiles().sAppName = ini_;
}

void ProjectWindow::TearDown() {
  // The windows are destroyed while the fixture's panel factory, dialogs and message handler are
  // still installed, because closing a window may still call on them.
  windows_.clear();
  // Answers still waiting here mean the code asked fewer questions, or showed fewer dialogs, than
  // the test scripted.
  EXPECT_TRUE(answers_.empty()) << "questions expected but not asked";
  EXPECT_TRUE(dialogs_.opens.empty() && dialogs_.saves.empty()) << "dialogs expected but not shown";
  setMessageHandler(previousHandler_);
  setSharedFileDialog(nullptr);
  setPanelFactory(previousFactory_);
  setUserDataFolder(QString());
  setProgramFolder(QString());
  QLocale::setDefault(QLocale::c());
  SettingsFixture::TearDown();
}

// windows_ owns each window, so the pointer returned stays valid until TearDown clears the list.
frmProject* ProjectWindow::Window(std::int32_t id) {
  auto w = std::make_unique<frmProject>();
  w->setProjectId(id);
  w->resize(900, 600);
  w->show();
  windows_.push_back(std::move(w));
  return windows_.back().get();
}

frmProject* ProjectWindow::NewWindow(std::int32_t id) {
  frmProject* w = Window(id);
  EXPECT_TRUE(w->NewProject());
  return w;
}

QByteArray ProjectWindow::Read(const QString& path) {
  QFile f(path);
  // A missing or unreadable file gives an empty array, which the tests compare like any other
  // content.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ProjectWindow::Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // Because ASSERT_TRUE is inside a void function, a failed open ends only this call; the test
  // keeps running with its failure recorded.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace test_project
