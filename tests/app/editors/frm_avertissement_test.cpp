// The reminder of a material's notice: the next date it answers and the interval it keeps.
#include "editors/frm_avertissement.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <base/dates.h>

#include "core/storage/profile_file.h"
#include "app/shell/settings_fixture.h"
#include "support/screens.h"

namespace {

class NoticeReminder : public SettingsFixture {
 protected:
  std::optional<QString> StoredInterval() const { return ProfileValue(ini_, "OPTIONS", "IntervalleInfoMateriau"); }
  static void Show(frmAvertissement& dialog) {
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  }
  static void CloseBox(frmAvertissement& dialog) {
    // What the window system sends for the title bar's close box.
    QCloseEvent fromTitleBar;
    QCoreApplication::sendEvent(dialog.windowHandle(), &fromTitleBar);
  }
};

double Serial(int y, int mo, int d, int h = 0) { return base::DateSerial(y, mo, d) + base::TimeSerial(h, 0, 0); }

TEST_F(NoticeReminder, PreselectsTheStoredInterval) {
  struct Case {
    const char* ini;
    int selected;
  };
  const Case cases[] = {
      {"", 0},
      {"[OPTIONS]\nIntervalleInfoMateriau=\n", 0},
      {"[OPTIONS]\nIntervalleInfoMateriau=3\n", 3},
      {"[OPTIONS]\nIntervalleInfoMateriau=1\n", 1},
      {"[OPTIONS]\nIntervalleInfoMateriau=9\n", -1},
      {"[OPTIONS]\nIntervalleInfoMateriau=abc\n", -1},
      {"[OPTIONS]\nIntervalleInfoMateriau=-1\n", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    WriteIni(c.ini);
    frmAvertissement dialog;
    EXPECT_EQ(dialog.cboDelai->currentIndex(), c.selected);
  }
}

TEST_F(NoticeReminder, OkAnswersTheNextMidnightAfterTheIntervalAndKeepsIt) {
  struct Case {
    const char* ini;
    double now;
    int choice;  // -1: leave the stored selection
    double answer;
    const char* stored;
  };
  const Case cases[] = {
      {"", Serial(2007, 1, 10, 15), 0, Serial(2007, 1, 12), "0"},
      {"", Serial(2007, 1, 10, 9), 0, Serial(2007, 1, 11), "0"},
      {"", Serial(2007, 1, 10, 9), 1, Serial(2007, 1, 17), "1"},
      {"", Serial(2007, 1, 31, 9), 2, Serial(2007, 2, 28), "2"},
      {"", Serial(2007, 1, 31, 15), 2, Serial(2007, 3, 1), "2"},
      {"", Serial(2008, 1, 31, 9), 2, Serial(2008, 2, 29), "2"},
      {"", Serial(2008, 2, 29, 9), 3, Serial(2009, 2, 28), "3"},
      {"", Serial(2007, 12, 15, 9), 2, Serial(2008, 1, 15), "2"},
      // Exactly noon goes to the even day: 11 January 2007 is day 39093, 12 January 39094.
      {"", Serial(2007, 1, 10, 12), 0, Serial(2007, 1, 12), "0"},
      {"", Serial(2007, 1, 11, 12), 0, Serial(2007, 1, 12), "0"},
      // Nothing selected: today, rounded, and "-1" kept.
      {"[OPTIONS]\nIntervalleInfoMateriau=9\n", Serial(2007, 1, 10, 15), -1, Serial(2007, 1, 11), "-1"},
      {"[OPTIONS]\nIntervalleInfoMateriau=abc\n", Serial(2007, 1, 10, 9), -1, Serial(2007, 1, 10), "-1"},
  };
  ASSERT_EQ(Serial(2007, 1, 11), 39093.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.now << " choice " << c.choice);
    WriteIni(c.ini);
    frmAvertissement dialog;
    const double now = c.now;
    dialog.setClock([now] {
      const base::DateParts p = base::SplitDate(now);
      return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
    });
    Show(dialog);
    if (c.choice >= 0) dialog.cboDelai->setCurrentIndex(c.choice);
    QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.DateProchainAvertissement().has_value());
    EXPECT_EQ(*dialog.DateProchainAvertissement(), c.answer);
    EXPECT_EQ(StoredInterval(), QString(c.stored));
  }
}

TEST_F(NoticeReminder, AnnulerAnswersZeroAndTheCloseBoxNothing) {
  WriteIni("[OPTIONS]\nIntervalleInfoMateriau=2\n");
  {
    frmAvertissement dialog;
    Show(dialog);
    dialog.cboDelai->setCurrentIndex(3);
    QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.DateProchainAvertissement(), std::optional<double>(0.0));
  }
  {
    frmAvertissement dialog;
    Show(dialog);
    QTest::keyClick(&dialog, Qt::Key_Escape);  // the cancel button's key
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.DateProchainAvertissement(), std::optional<double>(0.0));
  }
  {
    frmAvertissement dialog;
    Show(dialog);
    dialog.cboDelai->setCurrentIndex(3);
    CloseBox(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.DateProchainAvertissement().has_value());
  }
  EXPECT_EQ(StoredInterval(), QString("2"));
}

TEST_F(NoticeReminder, EachShowingStartsWithoutAnAnswer) {
  frmAvertissement dialog;
  Show(dialog);
  QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
  ASSERT_TRUE(dialog.DateProchainAvertissement().has_value());
  // Shown again for the next material and closed with the close box: the first
  // material's date is no answer for this one.
  Show(dialog);
  EXPECT_FALSE(dialog.DateProchainAvertissement().has_value());
  CloseBox(dialog);
  EXPECT_FALSE(dialog.DateProchainAvertissement().has_value());
}

TEST_F(NoticeReminder, ShowsTheNoticeAsWrittenAndItsChoices) {
  frmAvertissement dialog;
  dialog.setWindowTitle("Notice d'information : Enrobé ESG-10");
  dialog.setMessage("Ce matériau <b>exige</b> un liant modifié.\nVérifier la disponibilité régionale.");
  EXPECT_EQ(dialog.lblMessage->text(), "Ce matériau <b>exige</b> un liant modifié.\nVérifier la disponibilité régionale.");
  EXPECT_EQ(dialog.lblMessage->textFormat(), Qt::PlainText);
  EXPECT_EQ(dialog.lblDelai->text(), "Rappeler automatiquement ce message dans");
  EXPECT_EQ(dialog.lblDelai->toolTip(),
            "Vous pouvez revoir ce message en tout temps avec le bouton apparaissant à gauche du matériau");
  QStringList items;
  for (int i = 0; i < dialog.cboDelai->count(); ++i) items << dialog.cboDelai->itemText(i);
  EXPECT_EQ(items, QStringList({"1 jour", "1 semaine", "1 mois", "1 an"}));
  EXPECT_EQ(dialog.OKButton->text(), "OK");
  EXPECT_EQ(dialog.CancelButton->text(), "Annuler");
  EXPECT_TRUE(dialog.OKButton->isDefault());
  EXPECT_TRUE(dialog.isModal());
  test_support::SaveScreen(&dialog, "frmAvertissement");
  // A fixed border: the dialog cannot be resized.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
}

}  // namespace
