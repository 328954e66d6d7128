// The keypad's decimal key types the locale's separator in the windows that ask for it.
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "controls/keypad_decimal.h"

namespace {

class KeypadDecimalKey : public ::testing::Test {
 protected:
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

struct Case {
  const char* locale;
  bool installed;
  Qt::Key key;
  const char* typed;
  const char* expected;
};

TEST_F(KeypadDecimalKey, TypesTheLocaleSeparatorOnlyInWindowsThatInstalledIt) {
  const Case cases[] = {
      {"fr_FR", true, Qt::Key_Period, ".", "2,"},
      {"fr_FR", true, Qt::Key_Comma, ",", "2,"},
      {"en_US", true, Qt::Key_Comma, ",", "2."},
      {"en_US", true, Qt::Key_Period, ".", "2."},
      {"fr_FR", false, Qt::Key_Period, ".", "2."},
  };
  for (const Case& c : cases) {
    QLocale::setDefault(QLocale(c.locale));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit;
    layout->addWidget(box);
    if (c.installed) controls::InstallKeypadDecimalKey(&window);
    window.show();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_2);
    QTest::sendKeyEvent(QTest::Press, box, c.key, QString::fromLatin1(c.typed),
                        Qt::KeypadModifier);
    EXPECT_EQ(box->text(), QString::fromLatin1(c.expected)) << c.locale << " " << c.typed;
  }
}

TEST_F(KeypadDecimalKey, LeavesTheMainKeyboardAndControlsAddedLaterFollow) {
  QLocale::setDefault(QLocale("fr_FR"));
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  controls::InstallKeypadDecimalKey(&window);
  auto* later = new QLineEdit;
  layout->addWidget(later);
  window.show();
  QTest::keyClicks(later, "1.");  // the main keyboard's "." is typed as it is
  QTest::sendKeyEvent(QTest::Press, later, Qt::Key_Period, ".", Qt::KeypadModifier);
  EXPECT_EQ(later->text(), "1.,");
  EXPECT_TRUE(controls::HasKeypadDecimalKey(later));
}

}  // namespace
