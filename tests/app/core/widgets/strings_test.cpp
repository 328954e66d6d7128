// The string table and the caption loader that gives a window its texts.

#include "core/widgets/strings.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(StringTable, TextsAsTheyStandByNumber) {
  struct Case {
    int number;
    const char* text;  // null: no such text
  };
  for (const Case& c : {Case{1000, "&Fichier"}, Case{1005, "Enregistrer &sous..."},
                        // Trailing blanks and accents are kept.
                        Case{768, "Paramètre matériau invalide: "}, Case{4501, "ROULIÈRE: "},
                        Case{5000, "Climat"}, Case{999, nullptr}, Case{0, nullptr}}) {
    SCOPED_TRACE(c.number);
    const std::optional<QString> text = StringTableText(c.number);
    ASSERT_EQ(text.has_value(), c.text != nullptr);
    if (c.text) {
      EXPECT_EQ(*text, QString::fromUtf8(c.text));
    }
  }
}

TEST(LoadFormStrings, AControlTakesTheTextOfTheNumberItsTagBeginsWith) {
  struct Case {
    const char* tag;
    const char* shown;  // the design text "design" when the tag names no text
  };
  const Case cases[] = {
      {"1001", "&Nouveau"},
      {"1002 Ouvrir un projet", "&Ouvrir"},
      {"  \t1011", "&Quitter"},
      {"+1003", "&Fermer"},
      {"1004.6", "Enregistrer &sous..."},  // rounded to 1005
      {".5e4", "Climat"},
      {"1e3", "&Fichier"},
      {"", "design"},
      {"Nouveau", "design"},
      {"x1001", "design"},
      {"0", "design"},
      {"-1001", "design"},
      {"40000", "design"},  // beyond a 16-bit number
      {"999", "design"},    // no such text
  };
  QWidget form;
  QList<QPushButton*> buttons;
  for (const Case& c : cases) {
    auto* b = new QPushButton(QStringLiteral("design"), &form);
    b->setProperty(kTagProperty, QString::fromUtf8(c.tag));
    buttons.append(b);
  }
  auto* tipped = new QPushButton(QStringLiteral("design"), &form);
  tipped->setToolTip(QStringLiteral(" 1081 aide"));
  LoadFormStrings(&form);
  for (qsizetype i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(cases[i].tag);
    EXPECT_EQ(buttons[i]->text(), QString::fromUtf8(cases[i].shown));
  }
  EXPECT_EQ(tipped->toolTip(), QStringLiteral("&Guide de l'utilisateur"));
}

}  // namespace
