// The recent-files list in the settings file.

#include "core/storage/globals.h"
#include "core/storage/recent_files.h"
#include "core/storage/settings.h"

#include "text_test_support.h"

namespace {

class RecentFilesTest : public text_test::ScratchTest {
 protected:
  // The history reads and writes this scratch settings file; clearing the path in TearDown keeps
  // it from outliving the test.
  void SetUp() override { setSettingsFilePath(Path(QStringLiteral("ROULIERE2.ini"))); }
  void TearDown() override { setSettingsFilePath(QString()); }

  /// Entries 1..10 written directly, "" for an empty one.
  void Seed(const QStringList& entries) {
    // An ASSERT inside a void helper only leaves the helper, so the calling test goes on after a
    // failed write.
    for (int i = 0; i < entries.size(); ++i)
      ASSERT_TRUE(WriteIniString(SettingsFilePath(), "FICHIERS RECENTS", QStringLiteral("Fichier%1").arg(i + 1),
                                 entries[i]));
  }
  static QStringList Files(int from, int to) {
    QStringList l;
    for (int i = from; i <= to; ++i) l << QStringLiteral("/p/f%1.rou").arg(i);
    return l;
  }
  // Items lists every one of the lMax slots, empty ones as empty text.
  static QStringList Padded(QStringList l) {
    while (l.size() < 10) l << QString();
    return l;
  }
};

TEST_F(RecentFilesTest, StartsFromTheSettingsFile) {
  clsHistory h;
  EXPECT_EQ(h.lMax, 10);
  EXPECT_EQ(h.sAppName, SettingsFilePath());
  EXPECT_EQ(h.sSection, QStringLiteral("FICHIERS RECENTS"));
  EXPECT_EQ(h.sKey, QStringLiteral("Fichier"));
  EXPECT_EQ(h.Items(), Padded({}));
}

// Newest first: after eleven adds f11 leads and f1 is gone, and Fichier1 in the file already holds
// f11.
TEST_F(RecentFilesTest, NewFilesGoOnTopAndTheEleventhDropsTheLast) {
  clsHistory h;
  for (const QString& f : Files(1, 11)) h.AddNewItem(f);
  QStringList expected = Files(2, 11);
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(h.Items(), expected);
  EXPECT_FALSE(h.OnList("/p/f1.rou"));
  EXPECT_EQ(ReadSetting(kSecFichiersRecents, "Fichier1"), QStringLiteral("/p/f11.rou"));
}

// Only the entries above the moved one shift down by one; f5 to f10 keep their slots.
TEST_F(RecentFilesTest, ListedFileMovesToTopOthersKeepTheirPlace) {
  Seed(Files(1, 10));
  clsHistory h;
  h.AddNewItem("/p/f4.rou");
  EXPECT_EQ(h.Items(), (QStringList{"/p/f4.rou", "/p/f1.rou", "/p/f2.rou", "/p/f3.rou"} + Files(5, 10)));
}

// Names compare with case, so /p/a.rou becomes a new entry above /p/A.rou, while an empty name
// changes nothing.
TEST_F(RecentFilesTest, CaseIsRespectedAndEmptyIgnored) {
  Seed({"/p/A.rou"});
  clsHistory h;
  h.AddNewItem("");
  EXPECT_EQ(h.Items(), Padded({"/p/A.rou"}));
  EXPECT_FALSE(h.OnList("/p/a.rou"));
  h.AddNewItem("/p/a.rou");
  EXPECT_EQ(h.Items(), Padded({"/p/a.rou", "/p/A.rou"}));
}

TEST_F(RecentFilesTest, GapsAreClosedSoNoFileIsListedTwice) {
  Seed({"/p/one.rou", "", "/p/three.rou"});
  clsHistory h;
  h.AddNewItem("/p/new.rou");
  EXPECT_EQ(h.Items(), Padded({"/p/new.rou", "/p/one.rou", "/p/three.rou"}));

  // h was built before this Seed, yet the result follows the new entries, so the list is taken
  // from the file when it changes.
  Seed({"/p/x.rou", "/p/y.rou", "/p/x.rou"});  // a list already holding a file twice
  h.AddNewItem("/p/y.rou");
  EXPECT_EQ(h.Items(), Padded({"/p/y.rou", "/p/x.rou"}));
}

TEST_F(RecentFilesTest, MoveItemToTopIgnoresUnlistedFiles) {
  Seed({"/p/a.rou", "/p/b.rou"});
  clsHistory h;
  h.MoveItemToTop("/p/zzz.rou");
  h.MoveItemToTop("/p/b.rou");
  EXPECT_EQ(h.Items(), Padded({"/p/b.rou", "/p/a.rou"}));
}

// With lMax 3 only Fichier1 to Fichier3 are filled; Fichier4 stays empty.
TEST_F(RecentFilesTest, SmallerListKeepsItsOwnLength) {
  clsHistory h;
  h.lMax = 3;
  for (const QString& f : Files(1, 5)) h.AddNewItem(f);
  EXPECT_EQ(h.Items(), (QStringList{"/p/f5.rou", "/p/f4.rou", "/p/f3.rou"}));
  EXPECT_EQ(ReadSetting(kSecFichiersRecents, "Fichier4"), QString());
}

}  // namespace
