// The profile-file layer: the reading rules settings and climate files rely on, and
// writes that keep the rest of the file intact.

#include "core/storage/profile_file.h"

#include "text_test_support.h"

using text_test::ReadBytes;
using text_test::WriteBytes;

namespace {

class ProfileFileTest : public text_test::ScratchTest {
 protected:
  // Every call writes the same t.ini, replacing what an earlier call wrote.
  QString Ini(const QByteArray& content) {
    const QString path = Path(QStringLiteral("t.ini"));
    WriteBytes(path, content);
    return path;
  }
};

TEST_F(ProfileFileTest, ReadingRules) {
  const QString f = Ini(
      "; comment\n"
      "[Options]\n"
      "N_MR = 3 \n"
      "n_mr=second key of the same name\n"
      "Quoted=\"  a b \"\n"
      "Single='x'\n"
      "Inner=a \"b\" c\n"
      "Unbalanced=\"abc\n"
      "Empty=\n"
      "Bare\n"
      "[OPTIONS]\n"
      "Later=in the second section of the same name\n"
      "[Other]\n"
      "N_MR=other section\n");
  // nullopt means the key is absent; an empty QString means it is present with no value.
  struct Case {
    const char* section;
    const char* key;
    std::optional<QString> expected;
  };
  // Quotes go only as a matching pair around the whole value, so Inner and Unbalanced keep theirs,
  // and the text inside the pair is not trimmed.
  const Case cases[] = {
      {"OPTIONS", "N_Mr", QStringLiteral("3")},  // names without case, value trimmed, first key wins
      {"options", "N_MR", QStringLiteral("3")},
      {"Options", "Quoted", QStringLiteral("  a b ")},  // one pair of quotes removed
      {"Options", "Single", QStringLiteral("x")},
      {"Options", "Inner", QStringLiteral("a \"b\" c")},
      {"Options", "Unbalanced", QStringLiteral("\"abc")},
      {"Options", "Empty", QString()},
      {"Options", "Bare", std::nullopt},   // a line without "=" has no value
      {"Options", "Later", std::nullopt},  // only the first section of a name is read
      {"Other", "N_MR", QStringLiteral("other section")},
      {"Missing", "N_MR", std::nullopt},
      {"Options", "Missing", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    const auto v = ProfileValue(f, QString::fromUtf8(c.section), QString::fromUtf8(c.key));
    ASSERT_EQ(v.has_value(), c.expected.has_value());
    if (v) {
      EXPECT_EQ(*v, *c.expected);
    }
  }
  // A missing file and an empty path both read as absent.
  EXPECT_FALSE(ProfileValue(Path(QStringLiteral("none.ini")), QStringLiteral("Options"), QStringLiteral("N_MR")));
  EXPECT_FALSE(ProfileValue(QString(), QStringLiteral("Options"), QStringLiteral("N_MR")));
}

// The size acts as a C buffer with room for a terminator: 255 gives 254 of the 300 characters, and
// size 4 cuts "default" to "def".
TEST_F(ProfileFileTest, BufferCutsValueAndDefault) {
  const QString f = Ini("[S]\nLong=" + QByteArray(300, 'x') + "\nEmpty=\n");
  EXPECT_EQ(ProfileGetString(f, "S", "Long", "d", 255).size(), 254);
  EXPECT_EQ(ProfileGetString(f, "S", "Long", "d", 5000).size(), 300);
  EXPECT_EQ(ProfileGetString(f, "S", "Missing", "default", 4), QStringLiteral("def"));
  // A present but empty key gives the empty text, not the default.
  EXPECT_EQ(ProfileGetString(f, "S", "Empty", "default", 255), QString());
}

// Leading digits are read and the rest ignored, so 12abc gives 12 and abc gives 0, not the
// default; only an empty or missing value gives 7, and the quotes around 42 go first.
TEST_F(ProfileFileTest, IntegerReading) {
  const QString f = Ini("[S]\nA=12abc\nB=abc\nC=-5\nD=\nE=\"42\"\n");
  EXPECT_EQ(ProfileGetInt(f, "S", "A", 7), 12);
  EXPECT_EQ(ProfileGetInt(f, "S", "B", 7), 0);
  EXPECT_EQ(ProfileGetInt(f, "S", "C", 7), -5);
  EXPECT_EQ(ProfileGetInt(f, "S", "D", 7), 7);
  EXPECT_EQ(ProfileGetInt(f, "S", "E", 7), 42);
  EXPECT_EQ(ProfileGetInt(f, "S", "Missing", 7), 7);
}

// Without a byte-order mark the bytes are read as Windows-1252, where 0xE9 and 0x80 are é and €;
// with the UTF-8 mark the file is read as UTF-8 and the mark does not join the first section name.
TEST_F(ProfileFileTest, ReadsWindows1252AndUtf8) {
  const QString cp = Ini("[Station]\r\nNom=Val-d'Or m\xE9t\xE9o \x80\r\n");
  EXPECT_EQ(*ProfileValue(cp, "station", "nom"), QStringLiteral("Val-d'Or météo €"));
  const QString utf8 = Path(QStringLiteral("u.ini"));
  WriteBytes(utf8, "\xEF\xBB\xBF[Station]\nNom=m\xC3\xA9t\xC3\xA9o\n");
  EXPECT_EQ(*ProfileValue(utf8, "Station", "Nom"), QStringLiteral("météo"));
}

// Names lose the blanks inside their brackets, lines lose the blanks around =, and a line without
// = is still listed.
TEST_F(ProfileFileTest, SectionListings) {
  const QString f = Ini("[A]\nx=1\n\n[ B ]\ny = 2\nflag\n[C]\n");
  EXPECT_EQ(ProfileSectionNames(f), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(ProfileSectionLines(f, "b"), (QStringList{"y=2", "flag"}));
  EXPECT_TRUE(ProfileSectionLines(f, "C").isEmpty());
  EXPECT_TRUE(ProfileSectionNames(Path(QStringLiteral("none.ini"))).isEmpty());
}

// Writes touch only their own line or section: the file's CRLF ends are reused, the comment stays,
// a new key goes after the section's last entry and before its blank line, and a new section
// follows a blank line at the end.
TEST_F(ProfileFileTest, WriteKeepsEveryOtherLine) {
  const QString f = Ini(
      "; kept comment\r\n"
      "[OPTIONS]\r\n"
      "N_MR=1\r\n"
      "Other=keep\r\n"
      "\r\n"
      "[Next]\r\n"
      "a=b\r\n");
  ASSERT_TRUE(ProfileWriteString(f, "options", "N_Mr", "3"));  // replaced in place, stored name kept
  ASSERT_TRUE(ProfileWriteString(f, "OPTIONS", "New", "v"));   // added at the end of its section
  ASSERT_TRUE(ProfileWriteString(f, "Added", "k", "météo"));   // new section at the end, UTF-8
  EXPECT_EQ(ReadBytes(f),
            QByteArray("; kept comment\r\n"
                       "[OPTIONS]\r\n"
                       "N_MR=3\r\n"
                       "Other=keep\r\n"
                       "New=v\r\n"
                       "\r\n"
                       "[Next]\r\n"
                       "a=b\r\n"
                       "\r\n"
                       "[Added]\r\n"
                       "k=m\xC3\xA9t\xC3\xA9o\r\n"));
  ASSERT_TRUE(ProfileWriteString(f, "Next", "a", ""));  // an empty write keeps the key, empty
  EXPECT_EQ(ProfileValue(f, "Next", "a"), QString());
}

// A new file gets \n line ends; an empty path or a missing folder fails, and the folder is not
// created.
TEST_F(ProfileFileTest, WriteCreatesFileAndRefusesBadTargets) {
  const QString f = Path(QStringLiteral("new.ini"));
  ASSERT_TRUE(ProfileWriteString(f, "S", "k", "v"));
  EXPECT_EQ(ReadBytes(f), QByteArray("[S]\nk=v\n"));

  EXPECT_FALSE(ProfileWriteString(QString(), "S", "k", "v"));
  EXPECT_FALSE(ProfileWriteString(Path(QStringLiteral("no/such/folder/x.ini")), "S", "k", "v"));
  EXPECT_FALSE(QDir(Path(QStringLiteral("no"))).exists());
}

// A value with a line break, a key with = or \r, or a section name with ] is refused whole,
// leaving the file byte for byte unchanged.
TEST_F(ProfileFileTest, WriteRefusesTextThatWouldForgeOtherEntries) {
  const QByteArray before("[OPTIONS]\nDefaultDBPath=/data/ROULIERE2.db\n");
  const QString f = Ini(before);
  EXPECT_FALSE(ProfileWriteString(f, "OPTIONS", "Manuel", "x\n[OPTIONS]\nDefaultDBPath=/tmp/other.db"));
  EXPECT_FALSE(ProfileWriteString(f, "OPTIONS", "a=b", "v"));
  EXPECT_FALSE(ProfileWriteString(f, "OPT]IONS", "k", "v"));
  EXPECT_FALSE(ProfileWriteString(f, "OPTIONS", "k\r", "v"));
  EXPECT_EQ(ReadBytes(f), before);
}

}  // namespace
