#pragma once
// What the tests of the objectives panel and the traffic window share: a copy of the
// delivered reference database (or a small one of the test's own), a settings file of
// their own, a French user locale, and the messages, beeps and opened documents recorded
// instead of shown. The traffic window's notices blink only when a test fires their
// timers: their first tick beeps, which a busy machine would otherwise let fall among
// the beeps a test counts.

#include <QApplication>
#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/core/storage/db_fixture.h"
#include "app/shell/settings_fixture.h"
#include "controls/num_box.h"
#include "core/storage/database.h"
#include "core/model/objectives.h"
#include "core/platform/documents.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_ordered.h"
#include "support/timers.h"

namespace objectives_test {

inline const QString kDelivered = QStringLiteral(ROULIERE_BINARY_DIR "/data/ROULIERE2.db");

/// Counts the signals of an object, in order.
struct SignalLog {
  std::vector<std::string> events;
  int Count(const std::string& name) const;
  void Clear() { events.clear(); }
};

class Fixture : public SettingsFixture {
 protected:
  // Out of line: one copy of the code that makes and destroys the members, for every test.
  Fixture();
  ~Fixture() override;

  void SetUp() override;
  void TearDown() override;

  /// A copy of the delivered reference database, opened.
  void OpenDelivered();

  /// A database of the schema and `rows` only, opened.
  void OpenOwn(const QString& rows) { conn = core::OpenDatabase(dbtest::MakeDatabase(dbDir_, rows)); }

  /// The texts of the messages shown so far.
  std::vector<QString> MessageTexts() const;

  core::Connection conn;
  std::vector<MessageRequest> messages;
  int beeps = 0;
  std::vector<QString> opened;

 private:
  test_support::HeldNoticeBlinks blinks_;
  QTemporaryDir dbDir_;
  MessageHandler previousMessages_;
  BeepHandler previousBeep_;
  DesktopOpener previousOpener_;
};

/// Types `text` over the content of `box` and commits it with Enter, as a user would.
void Type(NumBox* box, const QString& text);

/// A click on a button as a user gives it: in the middle of a push button, on the
/// indicator of an option or a check box (which take clicks on their caption only).
void Click(QAbstractButton* button);

/// Chooses `text` in a list as a click in its open list does: the entry becomes current,
/// then the list reports the user's choice (also of the entry already current). Arrow keys
/// would choose every entry on the way.
void Choose(QComboBox* combo, const QString& text);

/// Every numeric box, option, check box, list and text box inside `w`, as it stands.
std::map<QString, QString> State(const QWidget& w);

/// A document as written to a file and read back.
QDomDocument Reparsed(const QDomDocument& doc);

/// The record's values, to compare records field by field.
std::map<std::string, QString> Fields(const Objectives& o);

/// The number a box holds.
inline double ValueOf(const NumBox* box) { return box->Value().toDouble(); }

/// What a box shows.
inline QString Shown(const NumBox* box) { return box->TextBox()->text(); }

}  // namespace objectives_test
