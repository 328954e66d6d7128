#pragma once
// The material list of a layer row: a drop-down list that tells its owner when it is
// about to open, so that the owner can refill it for that row before the user sees it.

#include <QComboBox>

class MaterialList : public QComboBox {
  Q_OBJECT

 public:
  explicit MaterialList(QWidget* parent = nullptr);

  /// Raises DropDown, then opens the list with whatever lines it holds by then.
  void showPopup() override;

 protected:
  /// The wheel turns the list only while the user is in it: over the other rows it
  /// scrolls the window, and a material never changes under a passing pointer.
  void wheelEvent(QWheelEvent* event) override;

 Q_SIGNALS:
  /// The list is about to open (mouse, F4 or Alt+Down); connect it directly.
  void DropDown();
};
