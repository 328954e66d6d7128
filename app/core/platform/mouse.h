#pragma once
// Reading and moving the mouse cursor and clicking, within the program's own windows.
//
// The cursor is moved, and clicks are delivered, only over a visible window of this
// program: a click becomes a mouse press and release sent to the widget under the
// point, never an input event injected into the desktop at a screen point.

#include <cstdint>

#include <QPoint>
#include <QString>

class QWidget;

class clsMouse {
 public:
  /// Event flags, with their historical values.
  enum Flags : std::int32_t {
    kMove = 0x1,
    kLeftDown = 0x2,
    kLeftUp = 0x4,
    kRightDown = 0x8,
    kRightUp = 0x10,
    kMiddleDown = 0x20,
    kMiddleUp = 0x40,
    kWheel = 0x800,
    kAbsolute = 0x8000,
  };

  /// One composed event: its flags and its coordinates normalized to 0..65535.
  struct Event {
    std::int32_t flags = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t data = 0;
    std::int32_t extraInfo = 0;
  };

  /// The cursor's position on the screen, pixels.
  float X() const;
  float Y() const;
  /// Moves the cursor to that column (halves to even), keeping its row, when the point is
  /// over one of the program's windows; otherwise nothing.
  void setX(float value);
  void setY(float value);

  /// The title of the program's window at that screen point; empty when none.
  QString WindowOver(float X, float Y) const;

  /// A left click where the cursor is.
  void SendClick();
  /// Moves the cursor to that screen point and clicks the left button there.
  void SendClickAt(std::int32_t X_pixels, std::int32_t Y_pixels);
  /// One event made of the flags of the Booleans that are set, at that screen point
  /// (`Button` is the wheel movement of a wheel event). Nothing happens when every
  /// Boolean is clear.
  void SendEvents(std::int32_t X_pixels, std::int32_t Y_pixels, std::int32_t Button, bool Absolute_Coords,
                  bool Move, bool LeftDown, bool LeftUp, bool RightDown, bool RightUp, bool MiddleDown,
                  bool MiddleUp, bool Wheel, std::int32_t ExtraInfo);

  /// `pixels` × 65535 / `extent`, computed in single precision and rounded halves to even
  /// (0 for an extent of 0).
  static std::int32_t Normalize(std::int32_t pixels, std::int32_t extent);
  /// The event SendEvents delivers, for a screen of that size.
  static Event Compose(std::int32_t X_pixels, std::int32_t Y_pixels, std::int32_t Button,
                       bool Absolute_Coords, bool Move, bool LeftDown, bool LeftUp, bool RightDown,
                       bool RightUp, bool MiddleDown, bool MiddleUp, bool Wheel, std::int32_t ExtraInfo,
                       std::int32_t screenWidth, std::int32_t screenHeight);
  /// The screen point back from normalized coordinates (the inverse of Normalize).
  static QPoint ScreenPoint(const Event& event, std::int32_t screenWidth, std::int32_t screenHeight);

 private:
  void Deliver(const Event& event);
};

/// The one instance the program uses.
extern clsMouse g_Mouse;
