#include "shell/frm_main.h"

#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/profile_file.h"
#include "settings_fixture.h"

namespace {

class MainWindow : public SettingsFixture {
 protected:
  double Stored(const char* key) const {
    return ProfileValue(ini_, "PRINCIPAL INTERFACE", key).value_or("-1").toDouble();
  }
};

TEST_F(MainWindow, TitleFrameAndMenus) {
  QPointer<frmMain> w = new frmMain;
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Roulière"));
  EXPECT_NE(w->MdiArea(), nullptr);
  EXPECT_EQ(w->centralWidget(), w->MdiArea());
  EXPECT_EQ(w->mnuFile->title(), QStringLiteral("&Fichier"));
  EXPECT_EQ(w->mnuFileExit->text(), QStringLiteral("&Quitter"));
  EXPECT_EQ(w->mnuHelp->title(), QStringLiteral("&?"));
  EXPECT_EQ(w->mnuHelpAbout->text(), QStringLiteral("À &propos de Roulière"));

  QSignalSpy files(w.data(), &frmMain::openFilesRequested);
  w->OpenCommandLineFiles({"/a/b c.rou"});
  ASSERT_EQ(files.count(), 1);
  EXPECT_EQ(files[0][0].toStringList(), QStringList({"/a/b c.rou"}));

  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
  w->mnuFileExit->trigger();  // File > Quit closes the frame
  QTRY_VERIFY(w.isNull());
}

TEST_F(MainWindow, PlacementRestoredAndSavedInTwips) {
  WriteIni("[PRINCIPAL INTERFACE]\nMainLeft=1500\nMainTop=750\nMainWidth=9000\nMainHeight=6000\n");
  QPointer<frmMain> w = new frmMain;
  const double tx = 1440.0 / w->logicalDpiX();
  const double ty = 1440.0 / w->logicalDpiY();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
  EXPECT_EQ(w->x(), qRound(1500 / tx));
  EXPECT_EQ(w->y(), qRound(750 / ty));
  EXPECT_EQ(w->width(), qRound(9000 / tx));
  EXPECT_EQ(w->height(), qRound(6000 / ty));

  w->move(30, 40);
  w->resize(500, 300);
  w->close();
  QTRY_VERIFY(w.isNull());
  EXPECT_DOUBLE_EQ(Stored("MainLeft"), qRound(30 * tx));
  EXPECT_DOUBLE_EQ(Stored("MainTop"), qRound(40 * ty));
  EXPECT_DOUBLE_EQ(Stored("MainWidth"), qRound(500 * tx));
  EXPECT_DOUBLE_EQ(Stored("MainHeight"), qRound(300 * ty));

  // The next window opens where this one closed.
  frmMain again;
  again.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
  EXPECT_EQ(again.pos(), QPoint(30, 40));
  EXPECT_EQ(again.size(), QSize(500, 300));
}

TEST_F(MainWindow, DefaultPlacementAndBadValues) {
  // No number, empty, beyond a single, beyond any window size: each takes its default.
  WriteIni("[PRINCIPAL INTERFACE]\nMainLeft=abc\nMainTop=\nMainWidth=1e39\nMainHeight=-1e30\n");
  frmMain w;
  const double tx = 1440.0 / w.logicalDpiX();
  const double ty = 1440.0 / w.logicalDpiY();
  EXPECT_EQ(w.x(), qRound(1000 / tx));
  EXPECT_EQ(w.y(), qRound(1000 / ty));
  EXPECT_EQ(w.width(), qRound(11475 / tx));
  EXPECT_EQ(w.height(), qRound(7770 / ty));
}

TEST_F(MainWindow, OffScreenPlacementIsBroughtBack) {
  WriteIni("[PRINCIPAL INTERFACE]\nMainLeft=900000\nMainTop=900000\nMainWidth=9000\nMainHeight=6000\n");
  frmMain w;
  EXPECT_LT(w.x(), 1000);
  EXPECT_LT(w.y(), 1000);
}

TEST_F(MainWindow, MaximisedWindowKeepsThePlacementSavedBefore) {
  WriteIni("[PRINCIPAL INTERFACE]\nMainLeft=1500\nMainTop=750\nMainWidth=9000\nMainHeight=6000\n");
  QPointer<frmMain> w = new frmMain;
  w->showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
  w->close();
  QTRY_VERIFY(w.isNull());
  EXPECT_EQ(Stored("MainLeft"), 1500);
  EXPECT_EQ(Stored("MainTop"), 750);
  EXPECT_EQ(Stored("MainWidth"), 9000);
  EXPECT_EQ(Stored("MainHeight"), 6000);
}

}  // namespace
