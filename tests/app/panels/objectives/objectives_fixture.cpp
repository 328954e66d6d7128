/*
 * Gives the objectives tests a fixture and helpers that act as a user would. SetUp puts recorders
 * in place of the message, beep and desktop-opening handlers, which fill the public messages,
 * beeps and opened members, and it keeps each previous handler. TearDown closes the connection,
 * then restores the handlers in reverse order and the C locale before the base class tears down.
 * The free helpers either drive widgets or flatten a widget tree or an objectives record into a
 * map of strings, so a test compares a whole state with one equality.
 */
#include "objectives_fixture.h"

namespace objectives_test {

int SignalLog::Count(const std::string& name) const {
  int n = 0;
  // Counts exact matches only: with events a, b, a, Count("a") gives 2 and Count("A") gives 0.
  for (const std::string& e : events) n += e == name ? 1 : 0;
  return n;
}

// ---- Fixture -------------------------------------------------------------------------------------

Fixture::Fixture() = default;
Fixture::~Fixture() = default;

void Fixture::SetUp() {
  SettingsFixture::SetUp();
  QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
  previousMessages_ = setMessageHandler([this](const MessageRequest& m) {
    messages.push_back(m);
    // Every message is answered Ok, so code that asks the user goes on as if the user accepted.
    return MsgResult::Ok;
  });
  previousBeep_ = setBeepHandler([this] { ++beeps; });
  previousOpener_ = setDesktopOpener([this](const QString& file) {
    opened.push_back(file);
    return true;
  });
}

void Fixture::TearDown() {
  core::CloseDatabase(conn);
  setDesktopOpener(previousOpener_);
  setBeepHandler(previousBeep_);
  setMessageHandler(previousMessages_);
  QLocale::setDefault(QLocale::c());
  SettingsFixture::TearDown();
}

void Fixture::OpenDelivered() {
  // The copy lives in the fixture's temporary directory, so tests may write to it while the
  // delivered file stays as it is.
  const QString copy = dbDir_.filePath(QStringLiteral("ROULIERE2.db"));
  ASSERT_TRUE(QFile::copy(kDelivered, copy)) << kDelivered.toStdString();
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  conn = core::OpenDatabase(copy);
}

std::vector<QString> Fixture::MessageTexts() const {
  std::vector<QString> texts;
  for (const MessageRequest& m : messages) texts.push_back(m.text);
  return texts;
}

// ---- A user's acts and what the tests compare ------------------------------------------------------

void Type(NumBox* box, const QString& text) {
  QLineEdit* t = box->TextBox();
  t->setFocus();
  // Lets the focus change be handled before the selection, so the typed keys replace the whole
  // content.
  QApplication::processEvents();
  t->selectAll();
  for (const QChar c : text) QTest::keyClick(t, c.toLatin1());
  QTest::keyClick(t, Qt::Key_Return);
}

void Click(QAbstractButton* button) {
  if (button->inherits("QRadioButton") || button->inherits("QCheckBox")) {
    // Six pixels from the left edge at mid-height falls on the indicator, not on the caption.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  } else {
    QTest::mouseClick(button, Qt::LeftButton);
  }
}

void Choose(QComboBox* combo, const QString& text) {
  const int target = combo->findText(text);
  ASSERT_GE(target, 0) << text.toStdString();
  ASSERT_TRUE(combo->isEnabled()) << text.toStdString();
  combo->setFocus();
  combo->setCurrentIndex(target);
  // setCurrentIndex does not emit activated, and it reports no change when the entry is already
  // current, so the user's choice is signalled by hand.
  Q_EMIT combo->activated(target);
}

std::map<QString, QString> State(const QWidget& w) {
  std::map<QString, QString> state;
  for (const NumBox* box : w.findChildren<NumBox*>())
    state[box->objectName()] =
        QStringLiteral("%1 %2 %3").arg(box->Value().toString()).arg(box->isEnabled()).arg(box->Locked());
  for (const QAbstractButton* b : w.findChildren<QAbstractButton*>())
    if (b->isCheckable()) state[b->objectName()] = QStringLiteral("%1 %2").arg(b->isChecked()).arg(b->isEnabled());
  for (const QComboBox* c : w.findChildren<QComboBox*>()) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    state[c->objectName()] = QStringLiteral("%1 [%2] %3").arg(items.join('|'), c->currentText()).arg(c->isEnabled());
  }
  for (const QLineEdit* t : w.findChildren<QLineEdit*>())
    if (!t->parent()->inherits("NumBox")) state[t->objectName()] = t->text();
  return state;
}

QDomDocument Reparsed(const QDomDocument& doc) {
  QDomDocument copy;
  // A failed parse counts as a test failure, and the test goes on with whatever copy holds.
  EXPECT_TRUE(XmlParse(XmlSerialize(doc), &copy, nullptr));
  return copy;
}

std::map<std::string, QString> Fields(const Objectives& o) {
  const auto f = [](const auto& v) -> QString {
    // An empty optional reads Empty, so a missing value never compares equal to a number.
    if (!v) return QStringLiteral("Empty");
    return QVariant::fromValue(*v).toString();
  };
  return {{"RoadType", f(o.RoadType())},
          {"RoadTypeName", o.RoadTypeName()},
          {"TraficClass", f(o.TraficClass())},
          {"TraficClassName", o.TraficClassName()},
          {"DJMAMax", f(o.DJMAMax())},
          {"DJMAMin", f(o.DJMAMin())},
          {"LifeSpan", f(o.LifeSpan())},
          {"PSIi", f(o.PSIi())},
          {"PSIf", f(o.PSIf())},
          {"So", f(o.So())},
          {"R", f(o.R())},
          {"FR", f(o.FR())},
          {"hadmis", f(o.hadmis())},
          {"Vitesse", f(o.Vitesse())},
          {"ECAS", f(o.ECAS())},
          {"HRO", o.HRO() ? "True" : "False"},
          {"UseECASTool", o.UseECASTool() ? "True" : "False"},
          {"ParachevementHBB", QString::number(o.ParachevementHBB())}};
}

}  // namespace objectives_test
