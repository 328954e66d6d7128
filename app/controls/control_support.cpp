#include "controls/control_support.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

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

namespace {

const char* const kHintProperty = "DoubleClickHint";

QString WithHint(const QString& tip, const QString& hint) {
  if (hint.isEmpty() || tip.endsWith(hint)) return tip;
  // A string-table number waits for its text: the hint follows the text when it comes.
  bool number = false;
  tip.toInt(&number);
  if (number) return tip;
  return tip.isEmpty() ? hint : tip + QLatin1Char('\n') + hint;
}

// Puts the hint back under each new tooltip of the boxes it watches.
class HintKeeper : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ToolTipChange) {
      if (auto* box = qobject_cast<QWidget*>(watched)) {
        const QString tip = WithHint(box->toolTip(), box->property(kHintProperty).toString());
        if (tip != box->toolTip()) box->setToolTip(tip);
      }
    }
    return false;
  }
};

}  // namespace

void SetDoubleClickHint(QWidget* box, const QString& hint) {
  const QString previous = box->property(kHintProperty).toString();
  QString tip = box->toolTip();
  if (!previous.isEmpty() && tip.endsWith(previous)) {
    tip.chop(previous.size());
    if (tip.endsWith(QLatin1Char('\n'))) tip.chop(1);
  }
  box->setProperty(kHintProperty, hint);
  const QString keeperName = QStringLiteral("DoubleClickHintKeeper");
  if (!box->findChild<QObject*>(keeperName, Qt::FindDirectChildrenOnly)) {
    // One watcher per box, owned by it.
    auto* keeper = new HintKeeper(box);
    keeper->setObjectName(keeperName);
    box->installEventFilter(keeper);
  }
  box->setToolTip(WithHint(tip, hint));
}

QString MaterialParametersHint() {
  return QStringLiteral("Double-clic : paramètres des matériaux (niveau d'expertise « Approfondi »)");
}

}  // namespace controls
