/*
 * Tests the about box. Building it reads the "ChargerAuto" value from the profile file into the
 * autostart check box, and each toggle writes OUI or NON straight away. The tests also check its
 * texts, pictures and link labels, and that the two links go through the hyperlink opener. ini_,
 * WriteIni and ProfileValue come from SettingsFixture. Each test builds a fresh frmAbout, so the
 * constructor reads the file as the test left it.
 */
#include "shell/frm_about.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/storage/globals.h"
#include "core/storage/profile_file.h"
#include "settings_fixture.h"
#include "core/platform/web_links.h"

namespace {

class AboutBox : public SettingsFixture {
 protected:
  // Returns the raw stored value, or nullopt when the key is absent, so a case can tell "never
  // written" from "written empty".
  std::optional<QString> Stored() const { return ProfileValue(ini_, "FENETRE A PROPOS", "ChargerAuto"); }
};

TEST_F(AboutBox, LoadingAppliesTheSetting) {
  struct Case {
    const char* ini;  // nullptr: no settings file
    bool checked;
    // What the file holds once the constructor has run, which shows whether loading rewrote the
    // value.
    std::optional<QString> storedAfter;
  };
  // No file and an empty value both leave the box checked. OUI, vrai and Yes also check it and
  // stay as written. "non" unchecks it but is stored back upper-cased as NON, and any other word,
  // such as jamais, unchecks it too.
  const Case cases[] = {
      {nullptr, true, std::nullopt},  // nothing written at load
      {"[FENETRE A PROPOS]\nChargerAuto=\n", true, QString()},
      {"[FENETRE A PROPOS]\nChargerAuto=OUI\n", true, QString("OUI")},
      {"[FENETRE A PROPOS]\nChargerAuto=vrai\n", true, QString("vrai")},
      {"[FENETRE A PROPOS]\nChargerAuto=Yes\n", true, QString("Yes")},
      {"[FENETRE A PROPOS]\nChargerAuto=non\n", false, QString("NON")},
      {"[FENETRE A PROPOS]\nChargerAuto=jamais\n", false, QString("NON")},  // rewritten at load
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini ? c.ini : "no file");
    // Removing the file first keeps a case from inheriting the previous case's value.
    QFile::remove(ini_);
    if (c.ini) WriteIni(c.ini);
    frmAbout about;
    EXPECT_EQ(about.autostart->isChecked(), c.checked);
    EXPECT_EQ(Stored(), c.storedAfter);
  }
}

TEST_F(AboutBox, TheBoxWritesAtOnce) {
  frmAbout about;
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  // The click lands 5 pixels from the left edge, half-way down, rather than at the widget's
  // centre.
  QTest::mouseClick(about.autostart, Qt::LeftButton, {}, QPoint(5, about.autostart->height() / 2));
  EXPECT_FALSE(about.autostart->isChecked());
  EXPECT_EQ(Stored(), QString("NON"));
  // The click gave the box focus, so Space toggles it back by keyboard, and OUI is stored without
  // closing the dialog.
  QTest::keyClick(about.autostart, Qt::Key_Space);
  EXPECT_EQ(Stored(), QString("OUI"));
  // Closing writes nothing more.
  QTest::keyClick(about.autostart, Qt::Key_Space);
  QTest::keyClick(&about, Qt::Key_Escape);
  EXPECT_FALSE(about.isVisible());
  // NON comes from the third toggle, stored before Escape hid the dialog.
  EXPECT_EQ(Stored(), QString("NON"));
}

TEST_F(AboutBox, ContentAndLinks) {
  QStringList opened;
  // A recorder replaces the opener so link clicks collect addresses instead of opening anything.
  // The previous opener is put back only after the box is destroyed.
  const HyperlinkOpener previous = setHyperlinkOpener([&](const QString& t) {
    opened << t;
    return true;
  });
  {
    frmAbout about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("À propos de ROULIÈRE"));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Version 2.0, 15 déc 2006"));
    EXPECT_EQ(about.autostart->text(), QStringLiteral("Afficher cette fenêtre à l'occasion du lancement"));
    EXPECT_EQ(about.lblWebLink2->text(), QStringLiteral("Cliquez ici pour connaître la dernière version"));
    EXPECT_FALSE(about.imgCrossSection->pixmap().isNull());
    EXPECT_FALSE(about.imgFrost->pixmap().isNull());
    EXPECT_FALSE(about.cmdCurseurBidon->isVisible());
    for (QLabel* link : {about.lblWebLink, about.lblWebLink2}) {
      EXPECT_TRUE(link->font().underline());
      EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
      EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    }
    QTest::mouseClick(about.lblWebLink, Qt::LeftButton);
    QTest::mouseClick(about.lblWebLink2, Qt::LeftButton);
    EXPECT_TRUE(about.cmdOK->isDefault());
    QTest::mouseClick(about.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
  }
  setHyperlinkOpener(previous);
  // The order proves each label opens its own address: lblWebLink first, then lblWebLink2.
  EXPECT_EQ(opened, QStringList({frmAbout::kWebAddress, frmAbout::kLatestVersionAddress}));
  EXPECT_EQ(frmAbout::kWebAddress, QStringLiteral("https://rouliere.example.org/"));
}

TEST_F(AboutBox, EnterCloses) {
  frmAbout about;
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  QTest::keyClick(&about, Qt::Key_Return);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), QDialog::Accepted);
}

}  // namespace
