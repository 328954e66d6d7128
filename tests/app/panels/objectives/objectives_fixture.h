#pragma once
// What the tests of the objectives panel and the traffic window share: a copy of the
// delivered reference database (or a small one of the test's own), a settings file of
// their own, a French user locale, and the messages, beeps and opened documents recorded
// instead of shown.

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/db_fixture.h"
#include "app/shell/settings_fixture.h"
#include "controls/num_box.h"
#include "core/database.h"
#include "core/documents.h"
#include "core/user_messages.h"

namespace objectives_test {

inline const QString kDelivered = QStringLiteral(ROULIERE_BINARY_DIR "/data/ROULIERE2.db");

/// Counts the signals of an object, in order.
struct SignalLog {
  std::vector<std::string> events;
  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& e : events) n += e == name ? 1 : 0;
    return n;
  }
  void Clear() { events.clear(); }
};

class Fixture : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    previousMessages_ = setMessageHandler([this](const MessageRequest& m) {
      messages.push_back(m);
      return MsgResult::Ok;
    });
    previousBeep_ = setBeepHandler([this] { ++beeps; });
    previousOpener_ = setDesktopOpener([this](const QString& file) {
      opened.push_back(file);
      return true;
    });
  }

  void TearDown() override {
    core::CloseDatabase(conn);
    setDesktopOpener(previousOpener_);
    setBeepHandler(previousBeep_);
    setMessageHandler(previousMessages_);
    QLocale::setDefault(QLocale::c());
    SettingsFixture::TearDown();
  }

  /// A copy of the delivered reference database, opened.
  void OpenDelivered() {
    const QString copy = dbDir_.filePath(QStringLiteral("ROULIERE2.db"));
    ASSERT_TRUE(QFile::copy(kDelivered, copy)) << kDelivered.toStdString();
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    conn = core::OpenDatabase(copy);
  }

  /// A database of the schema and `rows` only, opened.
  void OpenOwn(const QString& rows) { conn = core::OpenDatabase(dbtest::MakeDatabase(dbDir_, rows)); }

  /// The texts of the messages shown so far.
  std::vector<QString> MessageTexts() const {
    std::vector<QString> texts;
    for (const MessageRequest& m : messages) texts.push_back(m.text);
    return texts;
  }

  core::Connection conn;
  std::vector<MessageRequest> messages;
  int beeps = 0;
  std::vector<QString> opened;

 private:
  QTemporaryDir dbDir_;
  MessageHandler previousMessages_;
  BeepHandler previousBeep_;
  DesktopOpener previousOpener_;
};

/// Types `text` over the content of `box` and commits it with Enter, as a user would.
inline void Type(NumBox* box, const QString& text) {
  QLineEdit* t = box->TextBox();
  t->setFocus();
  QApplication::processEvents();
  t->selectAll();
  for (const QChar c : text) QTest::keyClick(t, c.toLatin1());
  QTest::keyClick(t, Qt::Key_Return);
}

/// A click on a button as a user gives it: in the middle of a push button, on the
/// indicator of an option or a check box (which take clicks on their caption only).
inline void Click(QAbstractButton* button) {
  if (button->inherits("QRadioButton") || button->inherits("QCheckBox")) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  } else {
    QTest::mouseClick(button, Qt::LeftButton);
  }
}

/// The number a box holds.
inline double ValueOf(const NumBox* box) { return box->Value().toDouble(); }

/// What a box shows.
inline QString Shown(const NumBox* box) { return box->TextBox()->text(); }

}  // namespace objectives_test
