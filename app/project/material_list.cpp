#include "project/material_list.h"

#include <QWheelEvent>

MaterialList::MaterialList(QWidget* parent) : QComboBox(parent) { setFocusPolicy(Qt::StrongFocus); }

void MaterialList::showPopup() {
  // The owner refills the list here, so the user chooses among the lines of this row.
  Q_EMIT DropDown();
  QComboBox::showPopup();
}

void MaterialList::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}
