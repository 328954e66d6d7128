#include "controls/selected_text.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace controls {

namespace {

// A text cursor's selection with its paragraph marks as line feeds.
QString PlainSelection(const QTextCursor& cursor) {
  QString s = cursor.selectedText();
  s.replace(QChar::ParagraphSeparator, u'\n');
  s.replace(QChar::LineSeparator, u'\n');
  return s;
}

// The line of a spin box or an editable list; the control itself for a line box.
QLineEdit* LineOf(QWidget* control) {
  if (auto* line = qobject_cast<QLineEdit*>(control)) return line;
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->isEditable() ? combo->lineEdit() : nullptr;
  if (qobject_cast<QAbstractSpinBox*>(control)) return control->findChild<QLineEdit*>();
  return nullptr;
}

}  // namespace

QString SelectedText(const QWidget* control) {
  auto* w = const_cast<QWidget*>(control);
  if (!w) return {};
  if (auto* text = qobject_cast<QTextEdit*>(w)) return PlainSelection(text->textCursor());
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return PlainSelection(plain->textCursor());
  if (QLineEdit* line = LineOf(w)) return line->selectedText();
  return {};
}

bool ReplaceSelectedText(QWidget* control, const QString& text) {
  if (!control) return false;
  if (auto* edit = qobject_cast<QTextEdit*>(control)) {
    if (edit->isReadOnly()) return false;
    edit->textCursor().insertText(text);
    return true;
  }
  if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
    if (plain->isReadOnly()) return false;
    plain->textCursor().insertText(text);
    return true;
  }
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(control); spin && spin->isReadOnly()) return false;
  QLineEdit* line = LineOf(control);
  if (!line || line->isReadOnly()) return false;
  line->insert(text);
  return true;
}

}  // namespace controls
