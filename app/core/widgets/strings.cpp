#include <algorithm>
#include "core/widgets/strings.h"

#include <cmath>
#include <limits>
#include <map>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

#include "base/rounding.h"

static void InitStringTableResource() { Q_INIT_RESOURCE(strings); }

namespace {

using Table = std::map<std::int32_t, QString>;

// Lines of "number<TAB>text"; "#" opens a comment line. The text is kept as it stands,
// trailing blanks included.
Table LoadTable() {
  InitStringTableResource();
  Table table;
  QFile file(QStringLiteral(":/core/strings.txt"));
  if (!file.open(QIODevice::ReadOnly)) return table;
  // Read before the main window first shows (its menus): taken line by line in place.
  const QString all = QString::fromUtf8(file.readAll());
  for (QStringView rest(all); !rest.isEmpty();) {
    const qsizetype end = rest.indexOf(QLatin1Char('\n'));
    const QStringView line = end < 0 ? rest : rest.first(end);
    rest = end < 0 ? QStringView() : rest.sliced(end + 1);
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    if (tab <= 0) continue;
    bool ok = false;
    const int number = line.first(tab).toInt(&ok);
    if (!ok) continue;
    QStringView text = line.sliced(tab + 1);
    if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
    table.emplace(number, text.toString());
  }
  return table;
}

const Table& TheTable() {
  static const Table table = LoadTable();
  return table;
}

// The number a whole text stands for, written with "." or with the user's decimal
// separator; blanks around it are allowed.
std::optional<double> WholeNumber(const QString& text) {
  // Most captions hold no digit, and a finite number always does: those are told apart
  // without the two locales' parses, which a form's hundreds of captions would each pay.
  if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); })) return std::nullopt;
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  double x = QLocale::c().toDouble(t, &ok);
  if (!ok) x = QLocale().toDouble(t, &ok);
  if (!ok || !std::isfinite(x)) return std::nullopt;
  return x;
}

// The text number of a numeric property: the floor of the number, as a 32-bit integer.
std::optional<std::int32_t> NumericId(const QString& text) {
  const std::optional<double> x = WholeNumber(text);
  if (!x) return std::nullopt;
  const double f = std::floor(*x);
  if (f < std::numeric_limits<std::int32_t>::min() || f > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(f);
}

// The number that begins a text (0 when none), rounded halves to even; it must fit a
// 16-bit integer and be at least 1.
std::optional<std::int32_t> LeadingId(const QString& text) {
  // Most texts (and every empty one) begin with no number: told so without the expression,
  // which is compiled on first use.
  qsizetype first = 0;
  while (first < text.size() && QStringView(u" \t\n\v\f\r").contains(text[first])) ++first;
  if (first == text.size() || !(text[first].isDigit() || QStringView(u"+-.").contains(text[first])))
    return std::nullopt;
  static const QRegularExpression leading(
      QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?))"));
  const QRegularExpressionMatch m = leading.match(text);
  if (!m.hasMatch()) return std::nullopt;
  bool ok = false;
  const double x = m.captured(1).toDouble(&ok);
  if (!ok || !std::isfinite(x)) return std::nullopt;
  std::int32_t id = 0;
  try {
    id = base::CInt(x);
  } catch (...) {
    return std::nullopt;
  }
  if (id < 1) return std::nullopt;
  return id;
}

std::optional<QString> TextOf(std::optional<std::int32_t> id) {
  if (!id) return std::nullopt;
  return StringTableText(*id);
}

QString Tag(const QObject* o) { return o->property(kTagProperty).toString(); }

template <class Set>
void ReplaceIfNumeric(const QString& current, Set set) {
  if (const std::optional<QString> t = TextOf(NumericId(current))) set(*t);
}

bool IsTextBox(const QWidget* w) {
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
      qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
      qobject_cast<const QPlainTextEdit*>(w))
    return true;
  return w->inherits("NumBox") || w->inherits("UpDownNumBox");
}

void LoadControl(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) {
    ReplaceIfNumeric(Tag(label), [&](const QString& t) { label->setText(t); });
    ReplaceIfNumeric(label->toolTip(), [&](const QString& t) { label->setToolTip(t); });
    return;
  }
  if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    ReplaceIfNumeric(tabs->toolTip(), [&](const QString& t) { tabs->setToolTip(t); });
    for (int i = 0; i < tabs->count(); ++i) {
      ReplaceIfNumeric(tabs->tabText(i), [&](const QString& t) { tabs->setTabText(i, t); });
    }
    return;
  }
  if (qobject_cast<QToolBar*>(w) || qobject_cast<QMenu*>(w)) return;  // through their actions
  // A toolbar's button shows its action, which the toolbar rule handles: the button is
  // not "any other control" whose tooltip may merely begin with a number.
  if (auto* toolButton = qobject_cast<QToolButton*>(w);
      toolButton && toolButton->defaultAction() && qobject_cast<QToolBar*>(w->parentWidget()))
    return;
  if (IsTextBox(w)) {
    ReplaceIfNumeric(w->toolTip(), [&](const QString& t) { w->setToolTip(t); });
    return;
  }
  if (const std::optional<QString> t = TextOf(LeadingId(Tag(w)))) {
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      button->setText(*t);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      group->setTitle(*t);
    } else if (w->metaObject()->indexOfProperty("text") >= 0) {
      w->setProperty("text", *t);
    } else if (w->metaObject()->indexOfProperty("title") >= 0) {
      w->setProperty("title", *t);
    }
  }
  if (const std::optional<QString> t = TextOf(LeadingId(w->toolTip()))) w->setToolTip(*t);
}

bool OnToolBar(const QAction* action) {
  for (const QObject* o : action->associatedObjects()) {
    if (qobject_cast<const QToolBar*>(o)) return true;
  }
  return false;
}

void LoadAction(QAction* action) {
  // A menu entry or a menu title (a menu's own action).
  ReplaceIfNumeric(action->text(), [&](const QString& t) { action->setText(t); });
  if (OnToolBar(action)) {
    ReplaceIfNumeric(action->toolTip(), [&](const QString& t) { action->setToolTip(t); });
  }
}

}  // namespace

std::optional<QString> StringTableText(std::int32_t number) {
  const Table& table = TheTable();
  const auto it = table.find(number);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

QString LoadResString(std::int32_t number) { return StringTableText(number).value_or(QString()); }

void LoadFormStrings(QWidget* frm) {
  if (!frm) return;
  ReplaceIfNumeric(frm->windowTitle(), [&](const QString& t) { frm->setWindowTitle(t); });
  for (QWidget* w : frm->findChildren<QWidget*>()) LoadControl(w);
  for (QAction* a : frm->findChildren<QAction*>()) LoadAction(a);
}
