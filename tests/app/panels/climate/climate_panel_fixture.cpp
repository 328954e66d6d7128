/*
 * Test helpers for the climate panel. Shown turns the panel's number boxes, two drop-downs,
 * station text and OptIGS choice into one list of texts, so two panels can be compared with a
 * single equality. SetUp points the program folder at the build's delivered data and installs a
 * message handler that records each request and answers from answers_. It also installs the
 * scripted file dialog, and TearDown puts all of these back after the window is gone. NewPanel
 * replaces any earlier window and records the panel's three signals in events_. Type and Choose
 * drive the controls with real key events.
 */
#include "climate_panel_fixture.h"

namespace climate_test {

QStringList Shown(const ctlClimate& panel) {
  QStringList shown;
  auto boxes = panel.findChildren<NumBox*>();
  // Sorting by object name keeps the order independent of the order findChildren returns, so two
  // panels built alike give equal lists.
  std::sort(boxes.begin(), boxes.end(), [](auto* a, auto* b) { return a->objectName() < b->objectName(); });
  for (const NumBox* box : boxes) {
    shown << QStringLiteral("%1=%2 colour %3%4%5")
                 .arg(box->objectName(), box->TextBox()->text())
                 .arg(box->ForeColor())
                 .arg(box->Locked() ? QStringLiteral(" locked") : QString())
                 .arg(box->isEnabled() ? QString() : QStringLiteral(" disabled"));
  }
  for (const QComboBox* list : {panel.cboZone, panel.cboOptTa}) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    shown << list->objectName() + "=" + list->currentText() + " of " + items.join('|') +
                 (list->isEnabled() ? "" : " disabled");
  }
  shown << "txtStation=" + panel.txtStation->text();
  shown << QStringLiteral("OptIGS=%1").arg(panel.optIGSGroup->checkedId());
  return shown;
}

// ---- ClimatePanelTest ----------------------------------------------------------------------------

ClimatePanelTest::ClimatePanelTest() = default;
ClimatePanelTest::~ClimatePanelTest() = default;

void ClimatePanelTest::SetUp() {
  SettingsFixture::SetUp();
  savedProgramFolder_ = ProgramFolder();
  setProgramFolder(LocateProgramData(QStringLiteral(ROULIERE_BINARY_DIR "/bin")));
  previousHandler_ = setMessageHandler([this](const MessageRequest& r) {
    messages_.push_back(r);
    // With an empty queue, a Yes/No question gets No and any other request gets Ok, so a question
    // the test did not script is declined.
    if (answers_.empty()) return r.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    const MsgResult answer = answers_.front();
    answers_.pop_front();
    return answer;
  });
  setSharedFileDialog(&files_);
}

void ClimatePanelTest::TearDown() {
  // The map dialog writes its settings when it goes: into this test's file.
  window_.reset();
  setSharedFileDialog(nullptr);
  setMessageHandler(previousHandler_);
  setProgramFolder(savedProgramFolder_);
  QLocale::setDefault(QLocale::c());
  SettingsFixture::TearDown();
}

ctlClimate& ClimatePanelTest::NewPanel() {
  // Assigning a new window destroys the previous one and the panel it owns, so a reference from an
  // earlier NewPanel dangles after the next call; the tests keep such panels inside their own
  // scope.
  window_ = std::make_unique<QWidget>();
  auto* panel = new ctlClimate(window_.get());
  panel->move(0, 0);
  // The window is at least 420 by 320 pixels even when the panel asks for less, and the panel then
  // fills it.
  window_->resize(panel->sizeHint().expandedTo(QSize(420, 320)));
  panel->resize(window_->size());
  QObject::connect(panel, &ctlClimate::CLMDataChange, [this] { events_.push_back("CLMDataChange"); });
  QObject::connect(panel, &ctlClimate::CLMDataLoad, [this] { events_.push_back("CLMDataLoad"); });
  QObject::connect(panel, &ctlClimate::TBBChange, [this] { events_.push_back("TBBChange"); });
  window_->show();
  QApplication::setActiveWindow(window_.get());
  // The key events sent by Type reach a line edit only through focus, which needs this window to
  // be active.
  EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  panel_ = panel;
  return *panel;
}

QString ClimatePanelTest::Write(const QString& name, const QByteArray& utf8) {
  const QString path = dir_.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(utf8);
  return path;
}

void ClimatePanelTest::Type(NumBox* box, const QString& text) {
  QLineEdit* t = box->TextBox();
  t->setFocus();
  // Lets the focus change be handled before the content is selected, so the typed text replaces
  // the whole content instead of being inserted into it.
  QApplication::processEvents();
  t->selectAll();
  QTest::keyClicks(t, text);
  QTest::keyClick(t, Qt::Key_Return);
}

void ClimatePanelTest::Choose(QComboBox* combo, const QString& text) {
  const int target = combo->findText(text);
  // An ASSERT here leaves only this helper, not the calling test; the test still goes on with the
  // list unchanged.
  ASSERT_GE(target, 0) << text.toStdString();
  combo->showPopup();
  QAbstractItemView* list = combo->view();
  list->setCurrentIndex(combo->model()->index(target, combo->modelColumn()));
  // Return in the open list commits the entry the way a user's choice does, while the
  // setCurrentIndex call above only moves the highlight.
  QTest::keyClick(list, Qt::Key_Return);
  QApplication::processEvents();
  // A closed list shows that Return was taken as a choice.
  EXPECT_FALSE(list->isVisible());
}

}  // namespace climate_test
