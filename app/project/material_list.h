#pragma once
// The material list of a layer row: a drop-down list that tells its owner when it is
// about to open, so that the owner can refill it for that row before the user sees it.

#include <QComboBox>

class MaterialList : public QComboBox {
  Q_OBJECT

 public:
  using QComboBox::QComboBox;

  /// Raises DropDown, then opens the list with whatever lines it holds by then.
  void showPopup() override;

 Q_SIGNALS:
  /// The list is about to open (mouse, F4 or Alt+Down); connect it directly.
  void DropDown();
};
