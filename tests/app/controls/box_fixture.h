#pragma once
// A dialog holding one numeric box between two other fields, with OK as its default
// button and Cancel; beeps, messages and the box's signals are counted.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/storage/user_messages.h"
#include "controls/num_box.h"
#include "core/storage/user_messages.h"

struct LimitReached {
  QVariant text;
  int which = -1;
};

template <class Box>
class BoxFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    beeps = 0;
    changes = 0;
    shownAtChange.clear();
    limits.clear();
    messages.clear();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    setBeepHandler([this] { ++beeps; });
    setMessageHandler([this](const MessageRequest& r) {
      messages.push_back(r.text);
      return MsgResult::Ok;
    });
    dialog = std::make_unique<QDialog>();
    auto* layout = new QVBoxLayout(dialog.get());
    before = new QLineEdit;
    box = new Box;
    box->setObjectName("box");
    after = new QLineEdit;
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(before);
    layout->addWidget(box);
    layout->addWidget(after);
    layout->addWidget(buttons);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    QObject::connect(box, &NumBox::Change, [this] { ++changes; shownAtChange.push_back(box->TextBox()->text()); });
    QObject::connect(box, &NumBox::LimitReach, [this](QVariant& text, int& which) {
      limits.push_back({text, which});
    });
  }

  void TearDown() override {
    dialog.reset();
    setBeepHandler({});
    setMessageHandler({});
    QLocale::setDefault(QLocale::c());
  }

  void Show() {
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    box->setFocus();
    QApplication::processEvents();
  }

  /// Types `text` over the whole content, as a user who selected it would.
  void Type(const QString& text) {
    QLineEdit* t = box->TextBox();
    if (!t->hasFocus()) {
      t->setFocus();
      QApplication::processEvents();
    }
    t->selectAll();
    if (text.isEmpty()) QTest::keyClick(t, Qt::Key_Delete);
    for (const QChar c : text) {
      if (c.unicode() < 0x7F) {
        QTest::keyClick(t, c.toLatin1());
      } else {  // no key of its own: the character alone, as an input method gives it
        QTest::sendKeyEvent(QTest::Click, t, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
  }

  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(box->TextBox(), key, mods); }

  QString Shown() const { return box->TextBox()->text(); }

  std::unique_ptr<QDialog> dialog;
  QLineEdit* before = nullptr;
  Box* box = nullptr;
  QLineEdit* after = nullptr;
  QDialogButtonBox* buttons = nullptr;
  int beeps = 0;
  int changes = 0;
  std::vector<QString> shownAtChange;
  std::vector<LimitReached> limits;
  std::vector<QString> messages;
};
