#include "controls/control_support.h"

#include <QKeyEvent>

#include "base/error.h"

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

}  // namespace controls
