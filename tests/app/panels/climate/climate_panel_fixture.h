#pragma once
// The climate panel on a settings file of its own, shown in a window, with climate files
// written by the test, the delivered stations, scripted file dialogs and message boxes
// (answered from a queue), and the panel's signals recorded in order.

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/settings_fixture.h"
#include "clivane/climate_data.h"
#include "controls/num_box.h"
#include "controls/tagged_number.h"
#include "core/storage/globals.h"
#include "core/startup/startup.h"
#include "core/storage/user_messages.h"
#include "support/qt_print.h"
#include "support/scripted_files.h"
#include "panels/climate/ctl_climate.h"

namespace climate_test {

inline const QString kStations = QStringLiteral(ROULIERE_BINARY_DIR "/data/Stations");

/// Everything the panel shows, as one list of texts.
inline QStringList Shown(const ctlClimate& panel) {
  QStringList shown;
  auto boxes = panel.findChildren<NumBox*>();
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

using test_support::ScriptedFiles;

class ClimatePanelTest : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    savedProgramFolder_ = ProgramFolder();
    setProgramFolder(LocateProgramData(QStringLiteral(ROULIERE_BINARY_DIR "/bin")));
    previousHandler_ = setMessageHandler([this](const MessageRequest& r) {
      messages_.push_back(r);
      if (answers_.empty()) return r.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
      const MsgResult answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
    setSharedFileDialog(&files_);
  }
  void TearDown() override {
    // The map dialog writes its settings when it goes: into this test's file.
    window_.reset();
    setSharedFileDialog(nullptr);
    setMessageHandler(previousHandler_);
    setProgramFolder(savedProgramFolder_);
    QLocale::setDefault(QLocale::c());
    SettingsFixture::TearDown();
  }

  /// A new panel in a shown, active window; its signals go to `events_`.
  ctlClimate& NewPanel() {
    window_ = std::make_unique<QWidget>();
    auto* panel = new ctlClimate(window_.get());
    panel->move(0, 0);
    window_->resize(panel->sizeHint().expandedTo(QSize(420, 320)));
    panel->resize(window_->size());
    QObject::connect(panel, &ctlClimate::CLMDataChange, [this] { events_.push_back("CLMDataChange"); });
    QObject::connect(panel, &ctlClimate::CLMDataLoad, [this] { events_.push_back("CLMDataLoad"); });
    QObject::connect(panel, &ctlClimate::TBBChange, [this] { events_.push_back("TBBChange"); });
    window_->show();
    QApplication::setActiveWindow(window_.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    panel_ = panel;
    return *panel;
  }

  /// A climate file of the test's folder.
  QString Write(const QString& name, const QByteArray& utf8) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(utf8);
    return path;
  }
  static QString Station(const char* name) { return kStations + QLatin1Char('/') + QString::fromUtf8(name); }

  /// Types `text` over a box's content and presses Enter, as a user would.
  static void Type(NumBox* box, const QString& text) {
    QLineEdit* t = box->TextBox();
    t->setFocus();
    QApplication::processEvents();
    t->selectAll();
    QTest::keyClicks(t, text);
    QTest::keyClick(t, Qt::Key_Return);
  }
  /// Chooses an entry of a drop-down list in its open list, as a user would.
  static void Choose(QComboBox* combo, const QString& text) {
    const int target = combo->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    list->setCurrentIndex(combo->model()->index(target, combo->modelColumn()));
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
  }

  static double Number(const NumBox* box) { return controls::NumberOf(box->Value()).value_or(-12345.0); }

  std::unique_ptr<QWidget> window_;
  ctlClimate* panel_ = nullptr;
  ScriptedFiles files_;
  std::vector<MessageRequest> messages_;
  std::deque<MsgResult> answers_;
  std::vector<std::string> events_;
  QString savedProgramFolder_;
  MessageHandler previousHandler_;
};

}  // namespace climate_test
