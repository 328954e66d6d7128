#pragma once
// The selected text of a text control, for the frame window's Cut, Copy and Paste, which
// act on whatever control of the active project has the focus.

#include <QString>

class QWidget;

namespace controls {

/// The selected text of `control` (a line, text or number box, or an editable list);
/// empty when it has no selection or is no text control.
QString SelectedText(const QWidget* control);

/// Replaces the selection of `control` by `text` (inserts it at the caret when nothing is
/// selected). A read-only box or a control without text is left as it is; the result
/// tells whether the text went in.
bool ReplaceSelectedText(QWidget* control, const QString& text);

}  // namespace controls
