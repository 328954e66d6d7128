#pragma once
// A window's content shown at its designed size, scrolled when the window is smaller.
//
// A project window lays out far more than a small screen shows. Rather than squeeze the
// editor, the window keeps it at the size it was designed for and scrolls it: each scroll
// bar appears only while the content is wider (or taller) than the window and leaves the
// corner free when both are needed; widening the window until the content fits brings
// the content back to its place before the bar goes. One arrow click scrolls a tenth of
// the scrollable distance, plus one pixel so that a short distance still moves.

#include <QScrollArea>

namespace controls {

class FormScrollArea : public QScrollArea {
  Q_OBJECT

 public:
  explicit FormScrollArea(QWidget* parent = nullptr);

  /// Shows `form` (the area takes it) at its designed size. A designed width or height
  /// that is still 0 takes the form's size hint (the size its layout asks for), never less
  /// than its minimum size.
  void setForm(QWidget* form);
  QWidget* Form() const { return widget(); }

  /// The designed width of the content, in pixels. 0: the content takes the window's
  /// width and never scrolls sideways.
  int FormScaleWidth() const { return scaleWidth_; }
  void setFormScaleWidth(int width);
  /// The designed height, likewise.
  int FormScaleHeight() const { return scaleHeight_; }
  void setFormScaleHeight(int height);

  /// The arrow step of a bar whose scrollable distance is `maximum`: a tenth of it,
  /// rounded half to even, plus one.
  static int SmallStep(int maximum);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void ApplyDesignedSize();

  int scaleWidth_ = 0;
  int scaleHeight_ = 0;
};

}  // namespace controls
