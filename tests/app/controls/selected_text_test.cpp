// The selection that the frame window's Cut, Copy and Paste read and replace.

#include "controls/selected_text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

TEST(SelectedTextTest, LineBoxesAndLists) {
  QLineEdit line("Route 132");
  line.setSelection(6, 3);
  EXPECT_EQ(controls::SelectedText(&line), QStringLiteral("132"));
  EXPECT_TRUE(controls::ReplaceSelectedText(&line, "138"));
  EXPECT_EQ(line.text(), QStringLiteral("Route 138"));
  line.setCursorPosition(0);
  EXPECT_TRUE(controls::ReplaceSelectedText(&line, "La "));  // nothing selected: inserted
  EXPECT_EQ(line.text(), QStringLiteral("La Route 138"));

  QComboBox editable;
  editable.setEditable(true);
  editable.setEditText("Autoroute");
  editable.lineEdit()->selectAll();
  EXPECT_EQ(controls::SelectedText(&editable), QStringLiteral("Autoroute"));

  QComboBox list;  // a drop-down list has no text to select
  list.addItem("Route nationale");
  EXPECT_EQ(controls::SelectedText(&list), QString());
  EXPECT_FALSE(controls::ReplaceSelectedText(&list, "x"));
  QLabel label("texte");
  EXPECT_FALSE(controls::ReplaceSelectedText(&label, "x"));
  EXPECT_EQ(controls::SelectedText(nullptr), QString());
}

TEST(SelectedTextTest, LinesOfAMultiLineBoxComeAsLineFeeds) {
  QPlainTextEdit plain("Début\nFin");
  plain.selectAll();
  EXPECT_EQ(controls::SelectedText(&plain), QStringLiteral("Début\nFin"));
  QTextEdit rich;
  rich.setPlainText("a\nb");
  rich.selectAll();
  EXPECT_EQ(controls::SelectedText(&rich), QStringLiteral("a\nb"));
  EXPECT_TRUE(controls::ReplaceSelectedText(&rich, "c"));
  EXPECT_EQ(rich.toPlainText(), QStringLiteral("c"));
}

TEST(SelectedTextTest, ReadOnlyControlsKeepTheirText) {
  QLineEdit line("fixe");
  line.setReadOnly(true);
  line.selectAll();
  EXPECT_EQ(controls::SelectedText(&line), QStringLiteral("fixe")) << "copying is allowed";
  EXPECT_FALSE(controls::ReplaceSelectedText(&line, "x"));
  EXPECT_EQ(line.text(), QStringLiteral("fixe"));

  QPlainTextEdit plain("fixe");
  plain.setReadOnly(true);
  plain.selectAll();
  EXPECT_FALSE(controls::ReplaceSelectedText(&plain, "x"));
  EXPECT_EQ(plain.toPlainText(), QStringLiteral("fixe"));

  QSpinBox spin;
  spin.setValue(42);
  spin.setReadOnly(true);
  spin.selectAll();
  EXPECT_EQ(controls::SelectedText(&spin), QStringLiteral("42"));
  EXPECT_FALSE(controls::ReplaceSelectedText(&spin, "7"));
  EXPECT_EQ(spin.value(), 42);
}

}  // namespace
