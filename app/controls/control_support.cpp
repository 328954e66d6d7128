#include "controls/control_support.h"

#include <QKeyEvent>

#include <exception>

#include "base/error.h"
#include "core/user_messages.h"

namespace controls {

QString ControlErrorDescription(int number) {
  switch (number) {
    case errInvalidUseOfNull: return QStringLiteral("Invalid use of Null");
    case errInvalidPropertyValue: return QStringLiteral("Invalid property value");
    case errSetNotSupportedAtRunTime: return QStringLiteral("Set not supported at runtime");
    case errGetNotSupportedAtRunTime: return QStringLiteral("Get not supported at runtime");
    case errPropertyNotFound: return QStringLiteral("Property not found");
    default: return QString::fromStdString(base::PlatformDescription(number));
  }
}

void RaiseControlError(int number, const QString& source, const QString& detail) {
  throw base::Error(number, source.toStdString(), (ControlErrorDescription(number) + detail).toStdString());
}

int VirtualKeyCode(const QKeyEvent* event) {
  const int key = event->key();
  const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
  if (keypad) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
    switch (key) {
      case Qt::Key_Asterisk: return 106;
      case Qt::Key_Plus: return 107;
      case Qt::Key_Minus: return 109;
      case Qt::Key_Period:
      case Qt::Key_Comma: return 110;
      case Qt::Key_Slash: return 111;
      default: break;
    }
  }
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;  // same numbers
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    case Qt::Key_Slash: return 191;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    default: break;
  }
  return key > 0 && key < 256 ? key : 0;  // other Latin-1 keys of national layouts
}

int ShiftState(Qt::KeyboardModifiers modifiers) {
  int shift = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) shift |= 1;
  if (modifiers.testFlag(Qt::ControlModifier)) shift |= 2;
  if (modifiers.testFlag(Qt::AltModifier)) shift |= 4;
  return shift;
}

int CharacterCode(const QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Backspace) return 8;
  const Qt::KeyboardModifiers mods = event->modifiers();
  if (mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier)) {
    return key >= Qt::Key_A && key <= Qt::Key_Z ? key - Qt::Key_A + 1 : 0;
  }
  const QString text = event->text();
  if (text.isEmpty()) return 0;
  const char16_t c = text.at(0).unicode();
  return c >= 0x20 && c != 0x7F ? c : 0;
}

bool GuardEvent(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const base::Error& e) {
    ShowMessage(QStringLiteral("Erreur %1 : %2").arg(e.Number()).arg(QString::fromStdString(e.Description())),
                MsgButtons::Ok, MsgIcon::Critical);
  } catch (const std::exception& e) {
    ShowMessage(QStringLiteral("Erreur inattendue : %1").arg(QString::fromLocal8Bit(e.what())), MsgButtons::Ok,
                MsgIcon::Critical);
  }
  return false;
}

}  // namespace controls
