// The INI-format tools that read climate files: keys, vectors, tables and listings.

#include "core/storage/ini_file_tools.h"
#include "core/storage/user_messages.h"

#include "base/error.h"

#include "text_test_support.h"

using text_test::ReadBytes;
using text_test::WriteBytes;

namespace {

// Each test gets a fresh fixture, so tools_ settings, its remembered file and the captured
// messages never carry over to the next test.
class IniFileToolsTest : public text_test::ScratchTest {
 protected:
  void SetUp() override {
    // setMessageHandler hands back the handler it replaces; the lambda records every request and
    // answers MsgResult::Ok, so a test can check title, text and icon afterwards.
    previous_ = setMessageHandler([this](const MessageRequest& r) {
      messages_.push_back(r);
      return MsgResult::Ok;
    });
  }
  // The lambda captures this, so a handler left installed would write into a destroyed fixture's
  // vector; putting the earlier one back prevents that.
  void TearDown() override { setMessageHandler(previous_); }

  // Writes content into the scratch folder and returns its path; calls with the same name reuse
  // one file, which the looped cases below rely on.
  QString File(const QByteArray& content, const QString& name = QStringLiteral("station.clm")) {
    const QString path = Path(name);
    WriteBytes(path, content);
    return path;
  }
  /// Row `row` of a table, every column.
  static QStringList Row(const TextTable& t, int row) {
    QStringList r;
    for (int c = 0; c < t.ColumnCount(); ++c) r << t.Cell(c, row);
    return r;
  }
  // The shape LoadTable returns when it finds no table: one column, one row, one empty cell.
  static void ExpectOneEmptyCell(const TextTable& t) {
    ASSERT_EQ(t.ColumnCount(), 1);
    ASSERT_EQ(t.RowCount(), 1);
    EXPECT_EQ(t.Cell(0, 0), QString());
  }
  // Returns the base::Error number f throws, or 0 when f returns normally; other exception types
  // pass through.
  static int ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const base::Error& e) {
      return e.Number();
    }
    return 0;
  }

  g_INIFileTools tools_;
  std::vector<MessageRequest> messages_;
  MessageHandler previous_;
};

// The spaces-per-tab count is kept as text; a setter call with text that is not a number, or with
// 40000, which is above the 32767 a qint16 such as Split2's width can hold, fails and leaves "2"
// in place.
TEST_F(IniFileToolsTest, Defaults) {
  EXPECT_EQ(tools_.File(), QString());
  EXPECT_EQ(tools_.SymbolsEndOfTable(), QStringLiteral("<["));
  EXPECT_EQ(tools_.SymbolsBeginOfTable(), QStringLiteral(">"));
  EXPECT_EQ(tools_.SymbolsIgnoreComment(), QStringLiteral("*"));
  EXPECT_EQ(tools_.SymbolsDelimiters(), QStringLiteral("\t"));
  EXPECT_EQ(tools_.NbSpacesAsTab(), QStringLiteral("3"));
  tools_.setNbSpacesAsTab("2");
  EXPECT_EQ(tools_.NbSpacesAsTab(), QStringLiteral("2"));
  EXPECT_EQ(ErrorOf([&] { tools_.setNbSpacesAsTab("abc"); }), base::errTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { tools_.setNbSpacesAsTab("40000"); }), base::errOverflow);
  EXPECT_EQ(tools_.NbSpacesAsTab(), QStringLiteral("2"));
}

TEST_F(IniFileToolsTest, LoadStringSizesAndDefault) {
  // Three sizes around the limit: an empty value falls back to the default, 300 characters pass
  // whole, and 70000 are cut to 65535 with one Critical message.
  const QString f = File("[S]\nEmpty=\nMid=" + QByteArray(300, 'm') + "\nHuge=" + QByteArray(70000, 'h') + "\n");
  EXPECT_EQ(tools_.LoadString("S", "Empty", "def", f), QStringLiteral("def"));
  EXPECT_EQ(tools_.LoadString("S", "Missing", "def", f), QStringLiteral("def"));
  EXPECT_EQ(tools_.LoadString("S", "Mid", "", f).size(), 300);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(tools_.LoadString("S", "Huge", "", f), QString(65535, QLatin1Char('h')));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].title, QStringLiteral("Chaine de caractères trop volumineuse"));
  EXPECT_EQ(messages_[0].text, QStringLiteral("Limite atteinte dans le fichier suivant:\r") + f +
                                   QStringLiteral("\r[S] -Huge- Taille supérieure à 65536 Caractères"));
  EXPECT_EQ(messages_[0].icon, MsgIcon::Critical);
}

// "CurrentPropertyFile", in any letter case, names the file remembered in File(); while that is
// empty each call reports "Fichier non spécifié", titled with function, section, key and value,
// and loads give the default while saves give 0.
TEST_F(IniFileToolsTest, CurrentPropertyFile) {
  const QString f = File("[Station]\nNom=Quebec\n[W]\n>Table: T\n>a\n1\n\n");
  EXPECT_EQ(tools_.LoadString("Station", "Nom", "def", "CurrentPropertyFile"), QStringLiteral("def"));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, QStringLiteral("Fichier non spécifié"));
  EXPECT_EQ(messages_[0].title, QStringLiteral("Fonction LoadString [Station] Nom="));
  EXPECT_EQ(tools_.SaveString("Station", "Nom", "x", "currentpropertyfile"), 0);
  EXPECT_EQ(messages_.back().title, QStringLiteral("Fonction SaveString [Station] Nom=x"));
  EXPECT_EQ(tools_.SaveHVector("Station", "V", {"1", "2"}, ";", "CurrentPropertyFile"), 0);
  EXPECT_EQ(messages_.back().title, QStringLiteral("Fonction SaveHVector [Station] V="));
  EXPECT_EQ(messages_.size(), 3u);

  tools_.LoadTable("W", "T", f);  // the first file given becomes the current one
  EXPECT_EQ(tools_.File(), f);
  EXPECT_EQ(tools_.LoadString("Station", "Nom", "def", "CurrentPropertyFile"), QStringLiteral("Quebec"));
  // A later, different file is read directly but does not replace the remembered one.
  const QString other = File("[Station]\nNom=Other\n", QStringLiteral("other.clm"));
  EXPECT_EQ(tools_.LoadString("Station", "Nom", "def", other), QStringLiteral("Other"));
  EXPECT_EQ(tools_.File(), f);  // kept: it was not empty
}

TEST_F(IniFileToolsTest, LoadIntegerAndVector) {
  // With the default tab delimiter the blanks around each tab and the doubled tab vanish, so
  // "1.5\t 2.5 \t\t3" gives three items.
  const QString f = File("[S]\nN=42\nV=1.5\t 2.5 \t\t3\nW=a;b,c\n");
  EXPECT_EQ(tools_.LoadInteger("S", "N", -1, f), 42);
  EXPECT_EQ(tools_.LoadInteger("S", "Missing", -1, f), -1);
  EXPECT_EQ(tools_.LoadHVector("S", "V", "", f), (QStringList{"1.5", "2.5", "3"}));
  // Each character of the delimiter string splits on its own, so ";," cuts at both.
  tools_.setSymbolsDelimiters(";,");
  EXPECT_EQ(tools_.LoadHVector("S", "W", "", f), (QStringList{"a", "b", "c"}));
  EXPECT_TRUE(tools_.LoadHVector("S", "Missing", "", f).isEmpty());
}

// Split2 has two modes: with visible delimiters, fields stay as written, empty ones included; with
// a tab or a lone space, runs of blanks make one break and empty fields vanish.
TEST_F(IniFileToolsTest, Split2) {
  struct Case {
    const char* text;
    const char* delimiters;
    qint16 width;
    QStringList expected;
  };
  // width is how many spaces stand for a tab: "x  y" holds two spaces, fewer than 3 so one field,
  // but enough for width 2, giving x and y.
  const Case cases[] = {
      {"a;b;;c", ";", 3, {"a", "b", "", "c"}},
      {"a,b;c", ",;", 3, {"a", "b", "c"}},
      {" a ; b ", " ; ", 3, {" a ", " b "}},  // visible delimiters: nothing trimmed
      {"aXbxc", "x", 3, {"a", "b", "c"}},       // letters compare without case
      {"", ";", 3, {}},
      {"  x    y ", "\t", 3, {"x", "y"}},
      {"x  y", "\t", 3, {"x  y"}},
      {"x  y", "\t", 2, {"x", "y"}},
      {"\tx\t\t y\t", "\t", 3, {"x", "y"}},
      {"", "\t", 3, {}},
      {"a b  c", " ", 3, {"a", "b", "c"}},  // a blank delimiter list of one space
      {"a\tb c", "\t\t", 3, {"a\tb c"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(g_INIFileTools::Split2(QString::fromUtf8(c.text), QString::fromUtf8(c.delimiters), c.width),
              c.expected)
        << c.text;
}

// Section and table names match without case, CRLF ends are read, a line starting with * is
// skipped, the > line after the Table: line gives the header, and the blank line ends the block.
TEST_F(IniFileToolsTest, LoadTableReadsTheBlock) {
  const QString f = File(
      "[Winter A]\r\n"
      "Start=1999-11-01\r\n"
      ">Table: T1\r\n"
      ">Day\tValue\r\n"
      "* a remark\r\n"
      "1\t-2.5\r\n"
      "2\t-4.0\t extra\r\n"
      "3\r\n"
      "\r\n"
      "After=1\r\n");
  const TextTable t = tools_.LoadTable("winter a", "t1", f);
  ASSERT_EQ(t.ColumnCount(), 2);
  ASSERT_EQ(t.RowCount(), 4);
  EXPECT_EQ(Row(t, 0), (QStringList{"Day", "Value"}));
  EXPECT_EQ(Row(t, 1), (QStringList{"1", "-2.5"}));
  EXPECT_EQ(Row(t, 2), (QStringList{"2", "-4.0"}));  // fields beyond the header dropped
  EXPECT_EQ(Row(t, 3), (QStringList{"3", ""}));      // a short row leaves empty cells
  EXPECT_EQ(tools_.LoadString("Winter A", "Start", "", f), QStringLiteral("1999-11-01"));
}

// RowCount counts the header row, hence rows + 1; a line such as "<end" after blanks or "[X]"
// stops the table like an empty or spaces-only line.
TEST_F(IniFileToolsTest, LoadTableEnds) {
  struct Case {
    const char* name;
    QByteArray content;
    int rows;  // data rows read
  };
  const Case cases[] = {
      {"last line of the file", "[W]\n>Table: T\n>a\tb\n1\t2\n3\t4", 2},
      {"last line with line end", "[W]\n>Table: T\n>a\tb\n1\t2\n3\t4\n", 2},
      {"empty line", "[W]\n>Table: T\n>a\tb\n1\t2\n\n3\t4\n", 1},
      {"spaces only", "[W]\n>Table: T\n>a\tb\n1\t2\n   \n3\t4\n", 1},
      {"end symbol after spaces", "[W]\n>Table: T\n>a\tb\n1\t2\n  <end\n3\t4\n", 1},
      {"next section", "[W]\n>Table: T\n>a\tb\n1\t2\n[X]\n3\t4\n", 1},
      {"header only", "[W]\n>Table: T\n>a\tb\n\n", 0},
      {"comment on the last line", "[W]\n>Table: T\n>a\tb\n1\t2\n* end", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextTable t = tools_.LoadTable("W", "T", File(c.content));
    ASSERT_EQ(t.ColumnCount(), 2);
    EXPECT_EQ(t.RowCount(), c.rows + 1);
    if (c.rows >= 1) {
      EXPECT_EQ(Row(t, 1), (QStringList{"1", "2"}));
    }
  }
}

// The second header line, x and y, replaces First; 25 data lines plus the header give 26 rows, the
// last holding 25 and -25.
TEST_F(IniFileToolsTest, LoadTableGrowsAndReplacesRepeatedHeader) {
  QByteArray content = "[W]\n>Table: Big\n>First\n>x\ty\n";
  for (int i = 1; i <= 25; ++i) content += QByteArray::number(i) + "\t" + QByteArray::number(-i) + "\n";
  content += "\n";
  const TextTable t = tools_.LoadTable("W", "Big", File(content));
  ASSERT_EQ(t.ColumnCount(), 2);
  ASSERT_EQ(t.RowCount(), 26);
  EXPECT_EQ(Row(t, 0), (QStringList{"x", "y"}));
  EXPECT_EQ(Row(t, 25), (QStringList{"25", "-25"}));
}

// The search needs a line that is the section header itself, then looks for the Table: line only
// until the next section, matching "Table:" without case and dropping blanks around the name.
TEST_F(IniFileToolsTest, LoadTableFindsStartLines) {
  const QString f = File(
      "[Info]\n"
      "Note=see [W] below\n"  // holds the section's name but is no section line
      ">Table: T\n"
      ">wrong\n"
      "0\n"
      "\n"
      "[W]\n"
      ">Table:Glued\n"
      ">g\n"
      "1\n"
      "\n"
      ">TABLE:    spaced  \n"
      ">s\n"
      "2\n"
      "\n"
      "[Empty]\n"
      "k=v\n"
      "[Z]\n");
  // "SPACED" matches ">TABLE:    spaced  " once the blanks on both sides are dropped; row 0 is
  // header s, row 1 holds 2.
  const TextTable spaced = tools_.LoadTable("W", "SPACED", f);
  ASSERT_EQ(spaced.RowCount(), 2);
  EXPECT_EQ(spaced.Cell(0, 0), QStringLiteral("s"));
  // A name glued to "Table:" loses its first letter.
  ExpectOneEmptyCell(tools_.LoadTable("W", "Glued", f));
  EXPECT_EQ(tools_.LoadTable("W", "lued", f).Cell(0, 1), QStringLiteral("1"));
  // The first line holding "[W]" is a key's value, not the section.
  EXPECT_EQ(tools_.LoadTable("W", "T", f).ColumnCount(), 1);
  ExpectOneEmptyCell(tools_.LoadTable("W", "T", f));
  ExpectOneEmptyCell(tools_.LoadTable("Empty", "T", f));
  ExpectOneEmptyCell(tools_.LoadTable("Missing", "T", f));
  ExpectOneEmptyCell(tools_.LoadTable("Z", "T", f));  // the section is the file's last line
}

// Failures throw: a missing file gives 53, a line without > where the header belongs gives
// errSubscript, and reaching the file's end inside the section, or after a table with only
// comments left, gives 62.
TEST_F(IniFileToolsTest, LoadTableErrors) {
  EXPECT_EQ(ErrorOf([&] { tools_.LoadTable("W", "T", Path(QStringLiteral("none.clm"))); }), 53);
  EXPECT_EQ(ErrorOf([&] { tools_.LoadTable("W", "T", File("[W]\n>Table: T\n1\t2\n\n")); }), base::errSubscript);
  EXPECT_EQ(ErrorOf([&] { tools_.LoadTable("W", "T", File("[W]\nk=v\n")); }), 62);
  EXPECT_EQ(ErrorOf([&] { tools_.LoadTable("W", "T", File("[W]\n>Table: T\n>a\n1\n* note\n* end")); }), 62);
}

// With the count at 2, two spaces act as a tab, so "Jour  Temp" gives two columns and the leading
// space of " 1" is dropped.
TEST_F(IniFileToolsTest, ClimatePanelSpacing) {
  tools_.setNbSpacesAsTab("2");
  const TextTable t = tools_.LoadTable("W", "T", File("[W]\n>Table: T\n>Jour  Temp\n 1  -2.5\n"));
  ASSERT_EQ(t.ColumnCount(), 2);
  EXPECT_EQ(Row(t, 1), (QStringList{"1", "-2.5"}));
}

// ListSections ends each name with the separator, ListVariables matches the section without case
// and drops blanks around =, and a missing file gives empty text without a message.
TEST_F(IniFileToolsTest, Listings) {
  const QString f = File("[A]\nx=1\ny = 2\n[B]\n");
  EXPECT_EQ(tools_.ListSections(f, "|"), QStringLiteral("A|B|"));
  EXPECT_EQ(tools_.ListVariables("a", f, ";"), QStringLiteral("x=1;y=2;"));
  EXPECT_EQ(tools_.ListVariables("B", f, ";"), QString());
  EXPECT_EQ(tools_.ListSections(Path(QStringLiteral("none.ini")), "|"), QString());
  EXPECT_TRUE(messages_.empty());

  QByteArray many;
  // With separators the 7000 names need 82890 characters: 90 for Section0..9, 900 for two digits,
  // 9900 for three, 72000 for four; the result stops at 65534 with one message.
  for (int i = 0; i < 7000; ++i) many += "[Section" + QByteArray::number(i) + "]\n";
  const QString sections = tools_.ListSections(File(many, QStringLiteral("many.ini")), ",");
  EXPECT_EQ(sections.size(), 65534);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].title, QStringLiteral("ListSections - Trop de caractères de titres dans le total"));
  EXPECT_TRUE(messages_[0].text.endsWith(QStringLiteral("\r- Taille supérieure à 65536 Caractères")));
}

// SaveString and SaveHVector return non-zero once written; the empty file name below returns 0.
TEST_F(IniFileToolsTest, Saving) {
  const QString f = Path(QStringLiteral("out.clm"));
  EXPECT_NE(tools_.SaveString("S", "k", "v", f), 0);
  EXPECT_NE(tools_.SaveHVector("S", "vec", {"1", "2", "3"}, ";", f), 0);
  EXPECT_EQ(tools_.SaveTable("S", "T1", TextTable(2, 2), "\t", f), 0);
  EXPECT_EQ(ReadBytes(f), QByteArray("[S]\nk=v\nvec=1;2;3\n>TABLE: T1=\n"));
  // Read back with the default tab delimiter, the ; that SaveHVector used is no break, so the
  // vector returns as one item.
  EXPECT_EQ(tools_.LoadHVector("S", "vec", "", f), (QStringList{"1;2;3"}));
  // An empty file name writes nothing and says so.
  EXPECT_EQ(tools_.SaveString("S", "k", "v", QString()), 0);
}

}  // namespace
