#pragma once
// The program's string table (French texts by number, compiled in as a resource) and the
// caption loader that gives a window its texts.
//
// Windows are designed with string-table numbers in place of texts. A control's caption
// number stands in its "tag" (the dynamic property kTagProperty, a text); its tooltip
// number stands in the tooltip itself.

#include <cstdint>
#include <optional>

#include <QString>

class QWidget;

/// The dynamic property that holds a control's tag.
inline constexpr const char* kTagProperty = "tag";

/// The text numbered `number`, or nothing when the table has no such text.
std::optional<QString> StringTableText(std::int32_t number);

/// The text numbered `number`, or the empty text when the table has none.
QString LoadResString(std::int32_t number);

/// Replaces the numbers of `frm` and of its controls, menus and toolbars by the texts of
/// the string table. Call it from the window's constructor, before the window is shown.
/// Whatever cannot be replaced (no such property, no such text, a number out of range)
/// keeps its design text.
///
/// - The window's title, when numeric.
/// - Labels (QLabel): the text from a numeric tag; the tooltip when numeric.
/// - Menu entries (QAction, QMenu): the text when numeric.
/// - Tab widgets: the tooltip and each tab text, when numeric.
/// - Toolbars: each button's tooltip when numeric (not the toolbar's own).
/// - Text, number and list boxes (QLineEdit, QAbstractSpinBox, QComboBox, QTextEdit,
///   QPlainTextEdit, and the program's NumBox and UpDownNumBox): the tooltip when numeric.
/// - Any other control: its text or title from the number that begins its tag, and its
///   tooltip from the number that begins it, each when that number is 1 to 32767.
///
/// "Numeric" means the whole text reads as a number; its floor is the text's number.
void LoadFormStrings(QWidget* frm);
