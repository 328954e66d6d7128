#include "project/material_list.h"

void MaterialList::showPopup() {
  // The owner refills the list here, so the user chooses among the lines of this row.
  Q_EMIT DropDown();
  QComboBox::showPopup();
}
