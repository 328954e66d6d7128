#include "controls/keypad_decimal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QWidget>

namespace controls {
namespace {

constexpr const char* kMarker = "keypadDecimalKey";

/// One application-wide filter: key presses reach it before any widget, so the cell
/// editors that grids create on the fly are covered like the window's own controls.
class KeypadDecimalFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (busy_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::KeypadModifier)) return false;
    // With Num Lock off the key is a Delete key, which stays one.
    if (key->key() != Qt::Key_Period && key->key() != Qt::Key_Comma) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !HasKeypadDecimalKey(widget)) return false;

    const QString separator = QLocale().decimalPoint().left(1);
    if (separator.isEmpty() || key->text() == separator) return false;
    const int code = separator == QLatin1String(",") ? Qt::Key_Comma : Qt::Key_Period;
    QKeyEvent replaced(QEvent::KeyPress, code, key->modifiers(), separator,
                       key->isAutoRepeat(), static_cast<ushort>(key->count()));
    busy_ = true;
    QApplication::sendEvent(widget, &replaced);
    busy_ = false;
    return true;
  }

 private:
  bool busy_ = false;
};

}  // namespace

void InstallKeypadDecimalKey(QWidget* window) {
  if (window == nullptr) return;
  static KeypadDecimalFilter* filter = nullptr;
  if (filter == nullptr) {
    filter = new KeypadDecimalFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
  }
  window->setProperty(kMarker, true);
}

bool HasKeypadDecimalKey(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (w->property(kMarker).toBool()) return true;
  }
  return false;
}

}  // namespace controls
