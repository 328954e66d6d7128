#include "project/module_panels.h"

#include <QApplication>

#include "controls/selected_text.h"

namespace {

// The control of `panel` that has the keyboard focus, or none.
QWidget* ActiveControl(QWidget* panel) {
  QWidget* focus = QApplication::focusWidget();
  return focus && panel->isAncestorOf(focus) ? focus : nullptr;
}

}  // namespace

QString ProjectPanel::SelText() { return controls::SelectedText(ActiveControl(this)); }

void ProjectPanel::setSelText(const QString& value) { controls::ReplaceSelectedText(ActiveControl(this), value); }

std::optional<XmlStreamedDocument> ProjectPanel::XMLSaveStreamed() {
  std::optional<QDomDocument> doc = XMLSave();
  if (!doc) return std::nullopt;
  return XmlStreamedDocument{*doc, {}};
}
