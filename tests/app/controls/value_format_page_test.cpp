// The format page: patterns built from the choices and read back, and the dialog driven
// with the mouse and keys onto real boxes.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/display_format.h"
#include "controls/num_box.h"
#include "controls/up_down_num_box.h"
#include "controls/value_format_page.h"
#include "core/storage/user_messages.h"
#include "support/screens.h"

namespace {

using controls::BuildFormatString;
using controls::FormatChoice;
using controls::ParseFormatString;

struct Built {
  FormatChoice choice;
  const char* pattern;
};

TEST(FormatPatterns, BuiltFromTheChoices) {
  const Built cases[] = {
      {{1, 3, 1, 1}, "#,0.0##"},
      {{1, 3, 0, 1}, "#,0.000"},
      {{1, 2, 1, 0}, "0.0#"},
      {{2, 2, 1, 1}, "0.00E+00"},  // no "#" and no grouping in the scientific form
      {{2, 0, 0, 0}, "0E+00"},
      {{1, 0, 1, 0}, "0"},         // the at-most choice needs decimals
      {{1, 0, 0, 1}, "#,0"},
      {{1, 1, 1, 0}, "0.0"},
      {{0, 4, 1, 1}, ""},
      {{7, 2, 0, 0}, ""},
  };
  for (const Built& c : cases) EXPECT_EQ(BuildFormatString(c.choice), c.pattern) << c.pattern;
}

TEST(FormatPatterns, EveryBuiltPatternIsValidAndReadsBack) {
  for (int kind = 0; kind <= 2; ++kind) {
    for (int decimals = 0; decimals <= 30; ++decimals) {
      for (int atMost = 0; atMost <= 1; ++atMost) {
        for (int thousands = 0; thousands <= 1; ++thousands) {
          const QString pattern = BuildFormatString({kind, decimals, atMost, thousands});
          ASSERT_TRUE(controls::IsValidNumberFormat(pattern)) << pattern.toStdString();
          EXPECT_EQ(BuildFormatString(ParseFormatString(pattern)), pattern) << pattern.toStdString();
        }
      }
    }
  }
}

TEST(FormatPatterns, ReadBack) {
  EXPECT_EQ(ParseFormatString(""), (FormatChoice{0, 0, 0, 0}));
  EXPECT_EQ(ParseFormatString("#,0.0000"), (FormatChoice{1, 4, 0, 1}));
  EXPECT_EQ(ParseFormatString("#,0.0##"), (FormatChoice{1, 3, 1, 1}));
  EXPECT_EQ(ParseFormatString("0.00e+00"), (FormatChoice{2, 2, 0, 0}));
  EXPECT_EQ(BuildFormatString(ParseFormatString("0.00e+00")), "0.00E+00");
  EXPECT_EQ(ParseFormatString("0E+00"), (FormatChoice{2, 0, 0, 0}));
}

class FormatPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    setMessageHandler([this](const MessageRequest& r) {
      messages.push_back(r.text);
      return MsgResult::Ok;
    });
    first.setProperty("ValueFormat", "#,0.00");
    second.setProperty("ValueFormat", "0");
  }
  void TearDown() override {
    setMessageHandler({});
    QLocale::setDefault(QLocale::c());
  }

  template <class W>
  W* Find(controls::ValueFormatPage& page, const char* name) {
    W* w = page.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString Text(controls::ValueFormatPage& page, const char* label) { return Find<QLabel>(page, label)->text(); }
  QString Preview(controls::ValueFormatPage& page) { return Find<QLineEdit>(page, "txtPreview")->text(); }
  void ClickRow(controls::ValueFormatPage& page, int row) {
    auto* list = Find<QListWidget>(page, "lstDisplayFormat");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(row)).center());
  }

  NumBox first;
  UpDownNumBox second;
  std::vector<QString> messages;
};

TEST_F(FormatPageTest, LoadsFromTheFirstBoxAndAgainOnANewSelection) {
  controls::ValueFormatPage page({&first});
  page.show();
  EXPECT_EQ(page.windowTitle(), "ValueFormat");
  EXPECT_EQ(Find<QListWidget>(page, "lstDisplayFormat")->currentRow(), 1);
  EXPECT_EQ(Find<QSpinBox>(page, "updNbDecimals")->value(), 2);
  EXPECT_TRUE(Find<QRadioButton>(page, "optDecimals0")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>(page, "chkThousands")->isChecked());
  EXPECT_EQ(Text(page, "lblFormatString"), "#,0.00");
  EXPECT_EQ(Text(page, "lblDecimals0"), "2");
  EXPECT_EQ(Text(page, "lblDecimals1"), "2");
  EXPECT_EQ(Preview(page), "12\u202f345,68");
  EXPECT_TRUE(page.Changed());

  page.SetSelection({&second});
  EXPECT_EQ(Find<QListWidget>(page, "lstDisplayFormat")->currentRow(), 1);
  EXPECT_EQ(Find<QSpinBox>(page, "updNbDecimals")->value(), 0);
  EXPECT_FALSE(Find<QCheckBox>(page, "chkThousands")->isChecked());
  EXPECT_EQ(page.CurrentPattern(), "0");
  EXPECT_EQ(Text(page, "lblFormatString"), "0");
  EXPECT_EQ(Preview(page), "12346");
}

TEST_F(FormatPageTest, AnExponentLetterIsAppliedUpperCase) {
  first.setProperty("ValueFormat", "0.00e+00");
  controls::ValueFormatPage page({&first});
  EXPECT_EQ(page.CurrentPattern(), "0.00E+00");
  page.Apply();
  EXPECT_EQ(first.ValueFormat(), "0.00E+00");
}

TEST_F(FormatPageTest, GeneralDisablesTheDecimalsAndThePreview) {
  controls::ValueFormatPage page({&first});
  page.show();
  ClickRow(page, 0);
  EXPECT_EQ(page.CurrentPattern(), "");
  EXPECT_EQ(Text(page, "lblFormatString"), "");
  for (const char* name : {"fraDecimals", "fraPreview"}) EXPECT_FALSE(Find<QGroupBox>(page, name)->isEnabled()) << name;
  for (const char* name : {"updNbDecimals", "optDecimals0", "optDecimals1", "chkThousands", "lblFormat",
                           "lblFormatString", "txtPreview", "lblNbDecimals"}) {
    EXPECT_FALSE(Find<QWidget>(page, name)->isEnabled()) << name;
  }
  EXPECT_TRUE(Find<QWidget>(page, "lstDisplayFormat")->isEnabled());

  ClickRow(page, 2);  // Scientific: the decimals again, without the options and grouping
  EXPECT_TRUE(Find<QWidget>(page, "updNbDecimals")->isEnabled());
  EXPECT_FALSE(Find<QWidget>(page, "optDecimals1")->isEnabled());
  EXPECT_FALSE(Find<QWidget>(page, "chkThousands")->isEnabled());
  EXPECT_EQ(page.CurrentPattern(), "0.00E+00");
  EXPECT_EQ(Preview(page), "1,23E+04");
}

TEST_F(FormatPageTest, ChoicesMadeWithMouseAndKeysAreAppliedToEveryBox) {
  controls::ValueFormatPage page({&first, &second});
  page.show();
  auto* decimals = Find<QSpinBox>(page, "updNbDecimals");
  decimals->setFocus();
  QTest::keyClick(decimals, Qt::Key_Up);
  EXPECT_EQ(page.CurrentPattern(), "#,0.000");
  EXPECT_EQ(Text(page, "lblDecimals0"), "3");
  QTest::mouseClick(Find<QRadioButton>(page, "optDecimals1"), Qt::LeftButton);
  EXPECT_EQ(page.CurrentPattern(), "#,0.0##");
  EXPECT_EQ(Preview(page), "12\u202f345,678");
  QTest::mouseClick(Find<QCheckBox>(page, "chkThousands"), Qt::LeftButton);
  EXPECT_EQ(page.CurrentPattern(), "0.0##");

  auto* apply = page.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply);
  EXPECT_TRUE(apply->isEnabled());
  QTest::mouseClick(apply, Qt::LeftButton);
  EXPECT_EQ(first.ValueFormat(), "0.0##");
  EXPECT_EQ(second.ValueFormat(), "0.0##");
  EXPECT_FALSE(page.Changed());
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_TRUE(messages.empty());
}

TEST_F(FormatPageTest, CancelWritesNothing) {
  controls::ValueFormatPage page({&first});
  page.show();
  ClickRow(page, 0);
  QTest::mouseClick(page.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  EXPECT_EQ(first.ValueFormat(), "#,0.00");
  EXPECT_EQ(page.result(), QDialog::Rejected);
}

TEST_F(FormatPageTest, OkAppliesAndABoxGoneMeanwhileIsSkipped) {
  auto* gone = new NumBox;
  controls::ValueFormatPage page({&first, gone});
  page.show();
  ClickRow(page, 2);
  delete gone;
  QTest::mouseClick(page.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_EQ(first.ValueFormat(), "0.00E+00");
  EXPECT_EQ(page.result(), QDialog::Accepted);
}

TEST_F(FormatPageTest, Picture) {
  controls::ValueFormatPage page({&first});
  page.show();
  QTest::mouseClick(Find<QRadioButton>(page, "optDecimals1"), Qt::LeftButton);
  test_support::SaveScreen(&page, "valueformat");
  EXPECT_EQ(Preview(page), "12\u202f345,68");
}

}  // namespace
