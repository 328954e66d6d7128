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
  test_support::HeldNoticeBlinks blinks_;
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

/// Chooses `text` in a list as a click in its open list does: the entry becomes current,
/// then the list reports the user's choice (also of the entry already current). Arrow keys
/// would choose every entry on the way.
inline void Choose(QComboBox* combo, const QString& text) {
  const int target = combo->findText(text);
  ASSERT_GE(target, 0) << text.toStdString();
  ASSERT_TRUE(combo->isEnabled()) << text.toStdString();
  combo->setFocus();
  combo->setCurrentIndex(target);
  Q_EMIT combo->activated(target);
}

/// Every numeric box, option, check box, list and text box inside `w`, as it stands.
inline std::map<QString, QString> State(const QWidget& w) {
  std::map<QString, QString> state;
  for (const NumBox* box : w.findChildren<NumBox*>())
    state[box->objectName()] = QStringLiteral("%1 %2 %3").arg(box->Value().toString()).arg(box->isEnabled()).arg(box->Locked());
  for (const QAbstractButton* b : w.findChildren<QAbstractButton*>())
    if (b->isCheckable()) state[b->objectName()] = QStringLiteral("%1 %2").arg(b->isChecked()).arg(b->isEnabled());
  for (const QComboBox* c : w.findChildren<QComboBox*>()) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    state[c->objectName()] = QStringLiteral("%1 [%2] %3").arg(items.join('|'), c->currentText()).arg(c->isEnabled());
  }
  for (const QLineEdit* t : w.findChildren<QLineEdit*>())
    if (!t->parent()->inherits("NumBox")) state[t->objectName()] = t->text();
  return state;
}

/// A document as written to a file and read back.
inline QDomDocument Reparsed(const QDomDocument& doc) {
  QDomDocument copy;
  EXPECT_TRUE(XmlParse(XmlSerialize(doc), &copy, nullptr));
  return copy;
}

/// The record's values, to compare records field by field.
inline std::map<std::string, QString> Fields(const Objectives& o) {
  const auto f = [](const auto& v) -> QString {
    if (!v) return QStringLiteral("Empty");
    return QVariant::fromValue(*v).toString();
  };
  return {{"RoadType", f(o.RoadType())},
          {"RoadTypeName", o.RoadTypeName()},
          {"TraficClass", f(o.TraficClass())},
          {"TraficClassName", o.TraficClassName()},
          {"DJMAMax", f(o.DJMAMax())},
          {"DJMAMin", f(o.DJMAMin())},
          {"LifeSpan", f(o.LifeSpan())},
          {"PSIi", f(o.PSIi())},
          {"PSIf", f(o.PSIf())},
          {"So", f(o.So())},
          {"R", f(o.R())},
          {"FR", f(o.FR())},
          {"hadmis", f(o.hadmis())},
          {"Vitesse", f(o.Vitesse())},
          {"ECAS", f(o.ECAS())},
          {"HRO", o.HRO() ? "True" : "False"},
          {"UseECASTool", o.UseECASTool() ? "True" : "False"},
          {"ParachevementHBB", QString::number(o.ParachevementHBB())}};
}

/// The number a box holds.
inline double ValueOf(const NumBox* box) { return box->Value().toDouble(); }

/// What a box shows.
inline QString Shown(const NumBox* box) { return box->TextBox()->text(); }

}  // namespace objectives_test
