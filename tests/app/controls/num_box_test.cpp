// The numeric box driven as a user drives it: typing, Enter, Esc, Tab, keys and mouse,
// and the run-time members a window calls.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <optional>

#include "box_fixture.h"
#include "controls/keypad_decimal.h"
#include "controls/num_box.h"
#include "controls/ole_color.h"
#include "controls/reason_balloon.h"
#include "controls/twips.h"
#include "controls/tagged_number.h"
#include "core/model/typed_values.h"
#include "support/french_c_locale.h"
#include "support/raised.h"

namespace {

using testsupport::Catch;
using testsupport::RaisedNumber;

int MetaTypeOf(int numericType) {
  switch (numericType) {
    case 1: return QMetaType::Short;
    case 2: return QMetaType::Int;
    case 3: return QMetaType::Float;
    default: return QMetaType::Double;
  }
}

class NumBoxTest : public BoxFixture<NumBox> {};

/// One commit of typed text: the box's settings, what the user does, what follows.
struct Commit {
  const char* name;
  const char* locale = "fr_FR";
  int type = 0;
  bool limits = false;
  double min = 0;
  double max = 10;
  bool locked = false;
  double initial = 2;
  const char* pattern = "";
  const char* typed = nullptr;  ///< nothing typed when null
  Qt::Key key = Qt::Key_Return;
  double value = 0;             ///< the number held afterwards
  int beeps = 0;
  int limitWhich = -1;          ///< -1: no LimitReach
  const char* limitText = "";
  int changes = 1;
  const char* shown = "";
  bool edited = false;          ///< TextEdited afterwards
  bool frenchC = false;         ///< in a French user's C locale
  const char* unit = "";
  const char* reason = "";      ///< what the balloon at the box says ("": none shown)
  bool leaves = false;          ///< the focus left the box
};

TEST_F(NumBoxTest, CommitsTypedText) {
  const Commit cases[] = {
      {.name = "comma", .typed = "1,5", .value = 1.5, .shown = "1,5"},
      {.name = "point in French", .typed = "1.5", .value = 1.5, .shown = "1,5"},
      {.name = "comma in C", .locale = "C", .typed = "1,5", .value = 1.5, .shown = "1.5"},
      {.name = "comma is never a thousands separator", .locale = "C", .typed = "1,25", .value = 1.25,
       .shown = "1.25"},
      {.name = "blanks of grouping", .typed = "12 345,5", .value = 12345.5, .shown = "12345,5"},
      {.name = "narrow no-break space", .pattern = "#,0.0", .typed = "12\u202f345,5", .value = 12345.5,
       .shown = "12\u202f345,5"},
      {.name = "no-break space", .typed = "1\u00a0000", .value = 1000, .shown = "1000"},
      {.name = "signs and exponent", .typed = "-1,5E+3", .value = -1500, .shown = "-1500"},
      {.name = "plus sign", .typed = "+2", .value = 2, .shown = "2"},
      {.name = "not a number", .typed = "abc", .value = 2, .beeps = 1, .changes = 0, .shown = "abc",
       .edited = true, .reason = "Nombre attendu"},
      {.name = "two separators", .typed = "1,2.3", .value = 2, .beeps = 1, .changes = 0, .shown = "1,2,3",
       .edited = true, .reason = "Nombre attendu"},
      {.name = "empty text", .typed = "", .value = 2, .beeps = 1, .changes = 0, .shown = "", .edited = true,
       .reason = "Valeur requise"},
      {.name = "too large for any number", .typed = "1e999", .value = 2, .beeps = 1, .changes = 0,
       .shown = "1e999", .edited = true, .reason = "Valeur refusée : nombre trop grand"},
      {.name = "Tab commits", .typed = "7", .key = Qt::Key_Tab, .value = 7, .shown = "7", .leaves = true},
      {.name = "Tab on a non-number", .typed = "x", .key = Qt::Key_Tab, .value = 2, .beeps = 1, .changes = 0,
       .shown = "x", .edited = true, .reason = "Nombre attendu"},
      {.name = "same number again", .typed = "2", .value = 2, .shown = "2"},
      {.name = "integer rounds half to even", .type = 1, .typed = "2,5", .value = 2, .shown = "2"},
      {.name = "integer rounds half to even up", .type = 1, .typed = "3,5", .value = 4, .shown = "4"},
      {.name = "integer overflow keeps the number", .type = 1, .initial = 7, .typed = "40000", .value = 7,
       .beeps = 1, .shown = "7", .reason = "Valeur refusée : le maximum est 32\u202f767"},
      {.name = "integer overflow below", .type = 1, .initial = 7, .typed = "-40000", .value = 7, .beeps = 1,
       .shown = "7", .reason = "Valeur refusée : le minimum est -32\u202f768"},
      // The limit it passed, rather than the type's.
      {.name = "integer overflow beyond a limit", .type = 1, .limits = true, .max = 100, .initial = 7,
       .typed = "1e9", .value = 7, .beeps = 1, .shown = "7", .reason = "Valeur refusée : le maximum est 100"},
      {.name = "long", .type = 2, .typed = "40000", .value = 40000, .shown = "40000"},
      {.name = "single", .type = 3, .typed = "0,1", .value = static_cast<double>(0.1f), .shown = "0,1"},
      {.name = "single overflow", .type = 3, .typed = "1E+39", .value = 2, .beeps = 1, .shown = "2",
       .reason = "Valeur refusée : nombre trop grand"},
      {.name = "within 1e-8 of Max", .limits = true, .typed = "10,000000005", .value = 10.000000005,
       .shown = "10,000000005"},
      {.name = "above Max", .limits = true, .typed = "10.1", .value = 10, .beeps = 1, .limitWhich = 0,
       .limitText = "10,1", .shown = "10", .reason = "Valeur ramenée au maximum : 10"},
      {.name = "below Min", .limits = true, .typed = "-1", .value = 0, .beeps = 1, .limitWhich = 1,
       .limitText = "-1", .shown = "0", .reason = "Valeur ramenée au minimum : 0"},
      {.name = "inverted limits, above", .limits = true, .min = 10, .max = 0, .typed = "12", .value = 10,
       .beeps = 1, .limitWhich = 1, .limitText = "12", .shown = "10", .reason = "Valeur ramenée au maximum : 10"},
      {.name = "inverted limits, below", .limits = true, .min = 10, .max = 0, .typed = "-3", .value = 0,
       .beeps = 1, .limitWhich = 0, .limitText = "-3", .shown = "0", .reason = "Valeur ramenée au minimum : 0"},
      // A thickness between its material's limits; the range comes with the reason.
      {.name = "thickness not a number", .type = 3, .limits = true, .min = 150, .max = 450, .initial = 250,
       .typed = "abc", .key = Qt::Key_Tab, .value = 250, .beeps = 1, .changes = 0, .shown = "abc",
       .edited = true, .unit = "mm", .reason = "Nombre attendu : de 150 à 450 mm"},
      {.name = "thickness emptied", .type = 3, .limits = true, .min = 150, .max = 450, .initial = 250,
       .typed = "", .key = Qt::Key_Tab, .value = 250, .beeps = 1, .changes = 0, .shown = "", .edited = true,
       .unit = "mm", .reason = "Valeur requise : de 150 à 450 mm"},
      {.name = "thickness below, Tab", .type = 3, .limits = true, .min = 150, .max = 450, .initial = 250,
       .typed = "-5", .key = Qt::Key_Tab, .value = 150, .beeps = 1, .limitWhich = 1, .limitText = "-5",
       .shown = "150", .unit = "mm", .reason = "Valeur ramenée au minimum : 150 mm", .leaves = true},
      {.name = "thickness above", .type = 3, .limits = true, .min = 150, .max = 450, .initial = 250,
       .typed = "1e9", .value = 450, .beeps = 1, .limitWhich = 0, .limitText = "1e9", .shown = "450",
       .unit = "mm", .reason = "Valeur ramenée au maximum : 450 mm"},
      {.name = "limit as the pattern shows it", .type = 3, .limits = true, .min = 0, .max = 100, .initial = 12,
       .pattern = "0.0", .typed = "150", .value = 100, .beeps = 1, .limitWhich = 0, .limitText = "150",
       .shown = "100,0", .unit = "%", .reason = "Valeur ramenée au maximum : 100,0 %"},
      // A limit at the type's own end is no limit to tell.
      {.name = "lower limit only", .limits = true, .min = 0, .max = DBL_MAX, .pattern = "#,0", .typed = "abc",
       .value = 2, .beeps = 1, .changes = 0, .shown = "abc", .edited = true, .reason = "Nombre attendu : au moins 0"},
      {.name = "integer limit exact", .type = 2, .limits = true, .max = 5, .typed = "5", .value = 5,
       .shown = "5"},
      {.name = "integer limit passed", .type = 2, .limits = true, .max = 5, .typed = "6", .value = 5,
       .beeps = 1, .limitWhich = 0, .limitText = "6", .shown = "5", .reason = "Valeur ramenée au maximum : 5"},
      {.name = "limits off", .typed = "1000", .value = 1000, .shown = "1000"},
      {.name = "other type: no conversion, no limit", .type = 7, .limits = true, .typed = "2,5E+2",
       .value = 250, .shown = "250"},
      {.name = "locked takes no typing", .locked = true, .typed = "5", .value = 2, .changes = 0,
       .shown = "2"},
      // Enter on a box whose text is still the display keeps the number it holds.
      {.name = "Enter unedited keeps hidden digits", .initial = 0.125, .pattern = "0.00", .value = 0.125,
       .shown = "0,12"},
      {.name = "Enter unedited keeps a grouped number", .locale = "C", .initial = 12500, .pattern = "#,0",
       .value = 12500, .shown = "12,500"},
      {.name = "retyping the display keeps the number", .initial = 0.125, .pattern = "0.00",
       .typed = "0,12", .value = 0.125, .shown = "0,12"},
      {.name = "typed over a pattern", .initial = 0.125, .pattern = "0.00", .typed = "0,126",
       .value = 0.126, .shown = "0,13"},
      // The C library then reads "1,5" and not "1.5": the number is read without it.
      {.name = "French C locale", .typed = "1,5", .value = 1.5, .shown = "1,5", .frenchC = true},
      {.name = "French C locale, exponent", .typed = "-1,5E+3", .value = -1500, .shown = "-1500",
       .frenchC = true},
      {.name = "French C locale, overflow", .type = 3, .typed = "1E+39", .value = 2, .beeps = 1, .shown = "2",
       .frenchC = true, .reason = "Valeur refusée : nombre trop grand"},
  };
  for (const Commit& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    std::optional<test_support::FrenchCLocale> frenchC;
    if (c.frenchC) {
      frenchC.emplace();
      ASSERT_TRUE(frenchC->Set()) << "no French locale installed";
    }
    box->LoadSettings({{"NumericDataType", c.type},
                       {"UseMinMaxProperties", c.limits},
                       {"Min", controls::ToNumericType(c.min, c.type)},
                       {"Max", controls::ToNumericType(c.max, c.type)},
                       {"InverseMinMax", c.min > c.max},
                       {"Locked", c.locked},
                       {"ValueFormat", QString::fromLatin1(c.pattern)},
                       {"Value", controls::ToNumericType(c.initial, c.type)}});
    box->setUnit(QString::fromUtf8(c.unit));
    Show();
    if (c.typed != nullptr) Type(QString::fromUtf8(c.typed));
    Key(c.key);
    QApplication::processEvents();

    const std::optional<double> held = controls::NumberOf(box->Value());
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(*held, c.value);
    if (c.type <= 3) {
      EXPECT_EQ(box->Value().typeId(), MetaTypeOf(c.type));
    }
    EXPECT_EQ(beeps, c.beeps);
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(Shown(), QString::fromUtf8(c.shown));
    EXPECT_EQ(box->TextEdited(), c.edited);
    if (c.limitWhich < 0) {
      EXPECT_TRUE(limits.empty());
    } else {
      ASSERT_EQ(limits.size(), 1u);
      EXPECT_EQ(limits[0].which, c.limitWhich);
      EXPECT_EQ(limits[0].text.typeId(), QMetaType::QString);
      EXPECT_EQ(limits[0].text.toString(), QString::fromUtf8(c.limitText));
      EXPECT_EQ(box->LimitHit(), c.limitWhich == 0 ? 1 : 2);
    }
    // Every beep says why at the box, with the range allowed.
    EXPECT_EQ(controls::ShownReason(), QString::fromUtf8(c.reason));
    EXPECT_EQ(controls::ReasonWidget(), *c.reason != 0 ? box->TextBox() : nullptr);
    EXPECT_EQ(box->TextBox()->hasFocus(), !c.leaves);
    // A refused text keeps the focus in the box, selected for retyping.
    if (c.beeps > 0 && c.changes == 0) {
      EXPECT_TRUE(box->TextBox()->hasFocus());
      EXPECT_EQ(box->TextBox()->selectedText(), Shown());
    }
    EXPECT_TRUE(messages.empty());
  }
}

// A command that saves or closes takes the typing without moving the focus: as leaving
// the box would, and it learns whether the box holds the number typed.
TEST_F(NumBoxTest, CommitEntryTakesTheTypingAndSaysWhetherTheBoxHoldsIt) {
  struct Entry {
    const char* name;
    int type = 0;
    bool refusesBeyond = false;
    const char* typed = nullptr;  ///< nothing typed when null
    bool taken = true;
    double value = 2;
    int beeps = 0;
    int changes = 1;
    bool edited = false;  ///< still typed afterwards
  };
  const Entry entries[] = {
      {.name = "nothing typed", .changes = 0},
      {.name = "a number", .typed = "7,5", .value = 7.5},
      {.name = "the number held", .typed = "2"},
      {.name = "not a number", .typed = "abc", .taken = false, .beeps = 1, .changes = 0, .edited = true},
      {.name = "moved to a limit", .typed = "12", .taken = false, .value = 10, .beeps = 1},
      {.name = "refused beyond the limits", .refusesBeyond = true, .typed = "12", .taken = false, .beeps = 1,
       .changes = 0},
      {.name = "too large for its type", .type = 1, .typed = "40000", .taken = false, .beeps = 1},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    TearDown();
    SetUp();
    box->LoadSettings({{"NumericDataType", e.type},
                       {"UseMinMaxProperties", true},
                       {"Min", controls::ToNumericType(0, e.type)},
                       {"Max", controls::ToNumericType(10, e.type)},
                       {"Value", controls::ToNumericType(2, e.type)}});
    box->setRefusesBeyondLimits(e.refusesBeyond);
    Show();
    if (e.typed != nullptr) Type(QString::fromLatin1(e.typed));
    ASSERT_EQ(box->EntryPending(), e.typed != nullptr);

    EXPECT_EQ(box->CommitEntry(), e.taken);
    EXPECT_EQ(controls::NumberOf(box->Value()).value_or(-1), e.value);
    EXPECT_EQ(beeps, e.beeps);
    EXPECT_EQ(changes, e.changes);
    EXPECT_EQ(box->EntryPending(), e.edited);
    EXPECT_TRUE(box->TextBox()->hasFocus());
  }
}

TEST_F(NumBoxTest, ChangeComesAfterTheNewNumberIsShown) {
  box->setProperty("ValueFormat", "0.0");
  Show();
  Type("3,14");
  Key(Qt::Key_Return);
  ASSERT_EQ(shownAtChange.size(), 1u);
  EXPECT_EQ(shownAtChange[0], "3,1");
  EXPECT_EQ(box->TextBox()->selectedText(), "3,1");
}

TEST_F(NumBoxTest, EscDropsTheTypingWithoutAnEvent) {
  box->setProperty("Value", 4.5);
  Show();
  Type("99");
  EXPECT_TRUE(box->TextEdited());
  Key(Qt::Key_Escape);
  EXPECT_EQ(Shown(), "4,5");
  EXPECT_EQ(box->TextBox()->selectedText(), "4,5");
  EXPECT_FALSE(box->TextEdited());
  EXPECT_EQ(changes, 0);
  // Leaving the box afterwards commits nothing.
  Key(Qt::Key_Tab);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(box->Value().toDouble(), 4.5);
}

TEST_F(NumBoxTest, EnterAndEscStayInTheBoxAndDoNotCloseTheDialog) {
  Show();
  Type("8");
  Key(Qt::Key_Return);
  Type("9");
  Key(Qt::Key_Enter);  // the keypad's
  Type("1");
  Key(Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), 0);
  EXPECT_EQ(box->Value().toDouble(), 9.0);
  EXPECT_EQ(changes, 2);
  // From another field Enter does reach the default button.
  QTest::keyClick(after, Qt::Key_Return);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(NumBoxTest, TextChangedWithoutKeysIsCommittedToo) {
  // A paste with the mouse or from the context menu reaches the text box as an edit.
  Show();
  box->TextBox()->selectAll();
  box->TextBox()->insert("6,5");
  Q_EMIT box->TextBox()->textEdited(box->TextBox()->text());
  EXPECT_TRUE(box->TextEdited());
  Key(Qt::Key_Tab);
  EXPECT_EQ(box->Value().toDouble(), 6.5);
  EXPECT_EQ(changes, 1);
}

TEST_F(NumBoxTest, AContextMenuOrAnotherApplicationKeepsTheTyping) {
  Show();
  Type("8");
  for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(box->TextBox(), &out);
    EXPECT_TRUE(box->TextEdited()) << reason;
    EXPECT_EQ(changes, 0) << reason;
  }
  QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
  QApplication::sendEvent(box->TextBox(), &out);
  EXPECT_EQ(box->Value().toDouble(), 8.0);
  EXPECT_EQ(changes, 1);
}

TEST_F(NumBoxTest, DeleteThatDeletesNothingKeepsTheNumber) {
  // Delete marks the text as typed even at its end; leaving the box must not read the
  // rounded display back.
  box->LoadSettings({{"Value", 1.125}, {"ValueFormat", "0.00"}});
  Show();
  box->TextBox()->end(false);
  Key(Qt::Key_Delete);
  EXPECT_TRUE(box->TextEdited());
  Key(Qt::Key_Tab);
  EXPECT_EQ(box->Value().toDouble(), 1.125);
  EXPECT_EQ(changes, 1);
}

TEST_F(NumBoxTest, ALockedBoxAnnouncesNoChangeForKeysItDidNotTake) {
  // A host that takes every Change for the user's edit (the objectives panel marks the
  // project modified) must not hear of keys that changed nothing.
  struct Press {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
  };
  const Press presses[] = {{"Delete", Qt::Key_Delete},        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier},
                           {"Backspace", Qt::Key_Backspace},  {"digit", Qt::Key_5},
                           {"paste", Qt::Key_V, Qt::ControlModifier}, {"Enter", Qt::Key_Return}};
  for (const Press& p : presses) {
    SCOPED_TRACE(p.name);
    TearDown();
    SetUp();
    box->LoadSettings({{"Value", 3.0}, {"Locked", true}});
    Show();
    QApplication::clipboard()->setText(QStringLiteral("7"));
    Key(p.key, p.mods);
    EXPECT_FALSE(box->TextEdited());
    Key(Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(box->Value().toDouble(), 3.0);
    EXPECT_EQ(Shown(), QStringLiteral("3"));
    EXPECT_EQ(beeps, 0);
  }
}

struct Set {
  const char* name;
  int type = 0;
  bool limits = false;
  double min = 0;
  double max = 10;
  double initial = 2;
  QVariant set;
  int error = 0;
  double value = 0;
  int changes = 0;
  const char* shown = "";
};

TEST_F(NumBoxTest, RunTimeValueSets) {
  const Set cases[] = {
      {.name = "same number", .set = 2, .value = 2, .shown = "2"},
      {.name = "same number of another type", .set = QVariant::fromValue<short>(2), .value = 2, .shown = "2"},
      {.name = "new number", .set = 5.5, .value = 5.5, .changes = 1, .shown = "5,5"},
      {.name = "number as text", .set = "7,25", .value = 7.25, .changes = 1, .shown = "7,25"},
      {.name = "integer type rounds", .type = 1, .set = 6.5, .value = 6, .changes = 1, .shown = "6"},
      {.name = "single", .type = 3, .set = 0.1, .value = static_cast<double>(0.1f), .changes = 1, .shown = "0,1"},
      {.name = "within limits", .limits = true, .set = 10, .value = 10, .changes = 1, .shown = "10"},
      {.name = "beyond Max holds and shows Max", .limits = true, .set = 12, .error = 380, .value = 10,
       .shown = "10"},
      {.name = "beyond Min", .limits = true, .min = 1, .set = -0.5, .error = 380, .value = 1, .shown = "1"},
      {.name = "not a number", .set = "abc", .error = 13, .value = 2, .shown = "2"},
      {.name = "boolean", .set = true, .error = 13, .value = 2, .shown = "2"},
      {.name = "null", .set = NullValue(), .error = 94, .value = 2, .shown = "2"},
      {.name = "integer overflow", .type = 1, .set = 1e6, .error = 6, .value = 2, .shown = "2"},
      {.name = "not finite", .set = std::nan(""), .error = 6, .value = 2, .shown = "2"},
  };
  for (const Set& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    box->LoadSettings({{"NumericDataType", c.type},
                       {"UseMinMaxProperties", c.limits},
                       {"Min", controls::ToNumericType(c.min, c.type)},
                       {"Max", controls::ToNumericType(c.max, c.type)},
                       {"Value", controls::ToNumericType(c.initial, c.type)}});
    Show();
    EXPECT_EQ(RaisedNumber([&] { box->setValue(c.set); }), c.error);
    EXPECT_EQ(box->Value().toDouble(), c.value);
    EXPECT_EQ(box->Value().typeId(), MetaTypeOf(c.type));
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(Shown(), QString::fromLatin1(c.shown));
  }
}

// A limit at the type's own extreme (a box with a lower limit only) is no limit to tell.
TEST_F(NumBoxTest, ALimitedSetSaysWhatWasRefused) {
  const struct {
    double min, max, set;
    const char* description;
  } cases[] = {
      {0.5, 10.125, 12.345,
       "Invalid property value : Ne peut remplacer 10,12 par 12,34 (ne respecte pas le domaine 0,5 - 10,12)"},
      {0.0, DBL_MAX, -5.0, "Invalid property value : Ne peut remplacer 0 par -5 (ne respecte pas le minimum 0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    box->LoadSettings({{"UseMinMaxProperties", true}, {"Min", c.min}, {"Max", c.max}, {"Value", 1.0}});
    Show();
    const testsupport::Raised r = Catch([&] { box->setValue(c.set); });
    EXPECT_EQ(r.number, 380);
    EXPECT_EQ(r.source, "NumBox");
    EXPECT_EQ(r.description, c.description);
  }
}

TEST_F(NumBoxTest, LimitsAtRunTime) {
  Show();
  EXPECT_EQ(RaisedNumber([&] { box->Min(); }), 422);
  EXPECT_EQ(RaisedNumber([&] { box->Max(); }), 422);
  EXPECT_EQ(RaisedNumber([&] { box->setMin(1); }), 422);
  EXPECT_EQ(RaisedNumber([&] { box->setMax(1); }), 422);
  EXPECT_EQ(RaisedNumber([&] { box->setUseMinMaxProperties(true); }), 382);
  EXPECT_FALSE(box->UseMinMaxProperties());

  box->setProperty("UseMinMaxProperties", true);
  box->setValue(4);
  changes = 0;
  box->setMax(8);  // Value stays within: no Change
  EXPECT_EQ(changes, 0);
  box->setMin(5);  // moves Value up
  EXPECT_EQ(box->Value().toDouble(), 5.0);
  EXPECT_EQ(box->LimitHit(), 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Shown(), "5");
  box->setMin(9);  // above Max: the limits are inverted, Value goes to the upper bound Min
  EXPECT_TRUE(box->InverseMinMax());
  EXPECT_EQ(box->Value().toDouble(), 8.0);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(RaisedNumber([&] { box->setMin("x"); }), 13);
  EXPECT_EQ(box->Min().toDouble(), 9.0);
}

TEST_F(NumBoxTest, TypeChangeConvertsAllNumbersOrNone) {
  Show();
  box->LoadSettings({{"Value", 2.5}, {"Max", 100000.0}, {"Min", -1.5}});
  EXPECT_EQ(RaisedNumber([&] { box->setNumericDataType(1); }), 6);
  EXPECT_EQ(box->NumericDataType(), 0);
  EXPECT_EQ(box->Value().typeId(), QMetaType::Double);
  EXPECT_EQ(box->Value().toDouble(), 2.5);

  box->setProperty("Max", 100.0);
  box->setNumericDataType(1);
  EXPECT_EQ(box->NumericDataType(), 1);
  EXPECT_EQ(box->Value(), QVariant::fromValue<short>(2));
  EXPECT_EQ(box->property("Max"), QVariant::fromValue<short>(100));
  EXPECT_EQ(box->property("Min"), QVariant::fromValue<short>(-2));
  EXPECT_EQ(Shown(), "2");
  EXPECT_EQ(changes, 0);

  box->setNumericDataType(3);
  EXPECT_EQ(box->Value().typeId(), QMetaType::Float);
  box->setNumericDataType(9);  // kept, converts nothing
  EXPECT_EQ(box->NumericDataType(), 9);
  EXPECT_EQ(box->Value().typeId(), QMetaType::Float);
}

TEST_F(NumBoxTest, FormatsAreCheckedAndShown) {
  box->setProperty("Value", 1234.5);
  Show();
  box->setValueFormat("#,0.00");
  EXPECT_EQ(Shown(), "1\u202f234,50");
  EXPECT_EQ(RaisedNumber([&] { box->setValueFormat("0,0"); }), 380);
  EXPECT_EQ(box->ValueFormat(), "#,0.00");
  box->setProperty("ValueFormat", "0.0#0");  // a saved pattern outside the grammar is not taken
  EXPECT_EQ(box->ValueFormat(), "#,0.00");
  // A change of the regional settings shows at the next display.
  QLocale::setDefault(QLocale::c());
  box->setValueFormat("0.0");
  EXPECT_EQ(Shown(), "1234.5");
  EXPECT_EQ(box->DecimalSeparator(), ".");
}

// A held number that its pattern would round beyond a limit the box keeps is shown with
// the digits that keep it within, so that the text shown is a number the box takes: the
// same number, read back from it.
TEST_F(NumBoxTest, ANumberRoundedBeyondALimitShowsTheDigitsThatKeepItWithin) {
  struct Case {
    const char* name;
    int type;
    const char* pattern;
    double min, max, value;
    bool limits;
    const char* shown;
  };
  const float ssMax = 999.99994f;
  const Case cases[] = {
      {"the largest specific surface", 3, "0.0", 0, ssMax, ssMax, true, "999,99994"},
      {"a single that rounds onto the next whole number", 3, "0.0", 0, ssMax, 999.96f, true, "999,96"},
      {"one that rounds within", 3, "0.0", 0, ssMax, 999.9f, true, "999,9"},
      {"one that rounds onto the limit itself", 0, "0.0", 0, 10, 9.96, true, "10,0"},
      {"the lower limit", 0, "0.00", 0.005, 1, 0.005, true, "0,005"},
      {"grouped thousands", 0, "#,0.0", 0, 9999.9995, 9999.9995, true, "9\u202f999,9995"},
      {"the exponent form", 3, "0.0E+00", 0, ssMax, ssMax, true, "9,9999994E+02"},
      {"no limits kept: the pattern's rounding", 3, "0.0", 0, ssMax, ssMax, false, "1000,0"},
  };
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto typed = [&c](double x) { return c.type == 3 ? QVariant(static_cast<float>(x)) : QVariant(x); };
    box->LoadSettings({{"NumericDataType", c.type}, {"UseMinMaxProperties", c.limits}, {"Min", typed(c.min)},
                       {"Max", typed(c.max)}, {"ValueFormat", c.pattern}, {"Value", typed(c.value)}});
    EXPECT_EQ(Shown(), QString::fromUtf8(c.shown));
    if (!c.limits) continue;
    // Typed again, the text shown is taken as the number held.
    beeps = 0;
    Type(Shown());
    Key(Qt::Key_Return);
    EXPECT_EQ(box->Value(), typed(c.value));
    EXPECT_EQ(box->LimitHit(), 0);
    EXPECT_EQ(beeps, 0);
  }
}

// A number whose whole part, or exponent form, is wider than its box shows in the exponent
// form with the digits the box has room for, not as the last digits of its text
// ("00000000" of 3.4E+38 under "0").
TEST_F(NumBoxTest, ANumberTooLongForItsBoxShowsItsMagnitude) {
  Show();
  const auto width = [this](const char* room) {
    box->setFixedWidth(box->TextBox()->fontMetrics().horizontalAdvance(QString::fromUtf8(room)) + 8);
    QApplication::processEvents();
  };
  const auto fits = [this] {
    return box->TextBox()->fontMetrics().horizontalAdvance(Shown()) < box->TextBox()->width();
  };
  width("000000,0");  // a row box of the frost simulation
  box->LoadSettings({{"NumericDataType", 3}, {"ValueFormat", "0"}, {"Value", 3.4028234e38f}});
  EXPECT_TRUE(QRegularExpression("^3(,\\d+)?E\\+38$").match(Shown()).hasMatch()) << Shown().toStdString();
  EXPECT_TRUE(fits()) << Shown().toStdString();
  // The box as it widens: every digit of the single, then its text under the pattern.
  width("000000000000000,0");
  EXPECT_EQ(Shown(), "3,4028235E+38");
  box->setFixedWidth(2000);
  QApplication::processEvents();
  EXPECT_EQ(Shown(), "340282300000000000000000000000000000000");
  // Too narrow even for that: one digit and its exponent.
  width("00");
  EXPECT_EQ(Shown(), "3E+38");
  width("000000,0");
  EXPECT_TRUE(fits()) << Shown().toStdString();

  // Enter on the text shown is no typing: the box holds the same number.
  beeps = 0;
  box->TextBox()->setFocus();
  Key(Qt::Key_Return);
  EXPECT_EQ(box->Value(), QVariant(3.4028234e38f));
  EXPECT_EQ(beeps, 0);

  // As many digits as fit: the text keeps the value's first digit and its exponent.
  struct Case {
    const char* name;
    const char* pattern;
    double value;
    const char* starts;
    const char* ends;
  };
  const Case cases[] = {
      {"a whole part too long", "0", 1e10, "1", "E+10"},
      {"a grouped one", "#,0", -12345678901.0, "-1", "E+10"},
      {"an exponent form too long", "0.00000E+00", 1.2345678e-12, "1", "E-12"},
  };
  width("0000000");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box->LoadSettings({{"NumericDataType", 0}, {"ValueFormat", c.pattern}, {"Value", c.value}});
    EXPECT_TRUE(fits()) << Shown().toStdString();
    EXPECT_TRUE(Shown().startsWith(QString::fromUtf8(c.starts))) << Shown().toStdString();
    EXPECT_TRUE(Shown().endsWith(QString::fromUtf8(c.ends))) << Shown().toStdString();
  }
  box->LoadSettings({{"ValueFormat", "0"}, {"Value", 12345.0}});
  EXPECT_EQ(Shown(), "12345");
}

// A number too long for its box shows whole, with the digits the box has room for: the
// decimals that fit when its whole part does, else the exponent form. Never a number the
// box would not take: where the nearest digits would pass a limit, or the largest number
// of the box's type, the last digit is cut toward the number held. Typed again, the text
// shown is taken without a word.
TEST_F(NumBoxTest, ANumberTooLongForItsBoxShowsTheDigitsThatFit) {
  struct Case {
    const char* name;
    int type;
    const char* pattern;
    bool limits;
    double min, max, value;
    const char* shown;  // the box as wide as this text
  };
  const double ssMax = 999.99994f;
  const Case cases[] = {
      {"the decimals of the general form", 0, "", false, 0, 0, 0.52166321234, "0,52166"},
      {"rounded to the nearest", 0, "", false, 0, 0, 0.52166521234, "0,52167"},
      {"the decimals of a pattern", 0, "0.000", false, 0, 0, 12.3456, "12,3"},
      {"grouped thousands", 0, "#,0.00", false, 0, 0, 1234.5678, "1\u202f234,6"},
      {"the largest specific surface", 3, "0.0", true, 0, ssMax, ssMax, "999,9999"},
      {"a lower limit", 0, "", true, 1.00004, 2, 1.00004, "1,0001"},
      {"a negative lower limit", 0, "0.0", true, -ssMax, 0, -ssMax, "-999,99"},
      {"the largest single", 3, "0.00", false, 0, 0, FLT_MAX, "3,402823E+38"},
      {"the largest double", 0, "0", false, 0, 0, DBL_MAX, "1,797693134862315E+308"},
      {"the largest long", 2, "0", false, 0, 0, 2147483647, "2,14E+09"},
  };
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString expected = QString::fromUtf8(c.shown);
    box->setFixedWidth(box->TextBox()->fontMetrics().horizontalAdvance(expected) + 8);
    QApplication::processEvents();
    const auto typed = [&c](double x) {
      if (c.type == 3) return QVariant(static_cast<float>(x));
      if (c.type == 2) return QVariant(static_cast<int>(x));
      return QVariant(x);
    };
    box->LoadSettings({{"NumericDataType", c.type}, {"UseMinMaxProperties", c.limits}, {"Min", typed(c.min)},
                       {"Max", typed(c.max)}, {"ValueFormat", c.pattern}, {"Value", typed(c.value)}});
    EXPECT_EQ(Shown(), expected);
    beeps = 0;
    Type(Shown());
    Key(Qt::Key_Return);
    EXPECT_EQ(beeps, 0) << controls::ShownReason().toStdString();
    EXPECT_EQ(box->LimitHit(), 0);
  }
}

TEST_F(NumBoxTest, HiddenContentOfADisabledBox) {
  box->LoadSettings({{"Value", 3.5}, {"HideContentWhenDisabled", true}});
  Show();
  EXPECT_EQ(Shown(), "3,5");
  box->setEnabled(false);
  EXPECT_FALSE(box->Enabled());
  EXPECT_EQ(Shown(), "");
  box->setEnabled(true);
  EXPECT_EQ(Shown(), "3,5");
  // A disabled parent disables the box but not its own state: the number stays.
  before->parentWidget()->setEnabled(false);
  EXPECT_TRUE(box->Enabled());
  EXPECT_EQ(Shown(), "3,5");
  before->parentWidget()->setEnabled(true);
  box->setHideContentWhenDisabled(false);
  box->setEnabled(false);
  EXPECT_EQ(Shown(), "3,5");
}

TEST_F(NumBoxTest, KeysThatWouldCutAreSwallowed) {
  std::vector<std::pair<int, int>> downs;
  std::vector<int> presses;
  QObject::connect(box, &NumBox::KeyDown, [&](int& code, int& shift) {
    if (code < 16 || code > 18) downs.push_back({code, shift});  // not the modifier keys themselves
  });
  QObject::connect(box, &NumBox::KeyPress, [&](int& code) { presses.push_back(code); });
  box->setProperty("Value", 123);
  Show();
  box->TextBox()->selectAll();
  Key(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(Shown(), "123");
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Shown(), "123");
  EXPECT_FALSE(box->TextEdited());
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0], std::make_pair(46, 1));
  EXPECT_EQ(downs[1], std::make_pair(88, 2));
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0], 24);
  // Delete itself deletes and marks the text as typed.
  Key(Qt::Key_Delete);
  EXPECT_EQ(Shown(), "");
  EXPECT_TRUE(box->TextEdited());
  EXPECT_EQ(downs.back(), std::make_pair(46, 0));
}

TEST_F(NumBoxTest, HandlersMayChangeOrSwallowKeys) {
  QObject::connect(box, &NumBox::KeyPress, [](int& code) {
    if (code == 'a') code = '5';
    if (code == 'b') code = 0;
  });
  QObject::connect(box, &NumBox::KeyDown, [](int& code, int&) {
    if (code == 36) code = 0;  // Home
  });
  std::vector<int> ups;
  QObject::connect(box, &NumBox::KeyUp, [&](int& code, int&) { ups.push_back(code); });
  Show();
  Type("1ab2");
  EXPECT_EQ(Shown(), "152");
  Key(Qt::Key_Home);
  EXPECT_EQ(box->TextBox()->cursorPosition(), 3);
  Key(Qt::Key_Up);
  EXPECT_FALSE(ups.empty());
  EXPECT_EQ(ups.back(), 38);
  Key(Qt::Key_Return);
  EXPECT_EQ(box->Value().toDouble(), 152.0);
}

TEST_F(NumBoxTest, FocusSelectsAndMouseEventsReachTheHost) {
  box->setProperty("Value", 42);
  box->setToolTip("Une aide");
  int clicks = 0;
  int doubles = 0;
  std::vector<std::tuple<int, int, float, float>> downs;
  QObject::connect(box, &NumBox::Click, [&] { ++clicks; });
  QObject::connect(box, &NumBox::DblClick, [&] { ++doubles; });
  QObject::connect(box, &NumBox::MouseDown, [&](int b, int s, float x, float y) { downs.push_back({b, s, x, y}); });
  QSignalSpy got(box, &NumBox::GotFocus);
  QSignalSpy lost(box, &NumBox::LostFocus);
  Show();
  before->setFocus();
  QApplication::processEvents();
  QTest::keyClick(before, Qt::Key_Tab);
  EXPECT_TRUE(box->TextBox()->hasFocus());
  EXPECT_EQ(box->TextBox()->selectedText(), "42");
  EXPECT_GE(got.count(), 1);

  QTest::mouseClick(box->TextBox(), Qt::LeftButton, Qt::ShiftModifier, QPoint(4, 5));
  QTest::mouseDClick(box->TextBox(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 5));
  EXPECT_GE(clicks, 1);
  EXPECT_EQ(doubles, 1);
  ASSERT_FALSE(downs.empty());
  EXPECT_EQ(std::get<0>(downs[0]), 1);
  EXPECT_EQ(std::get<1>(downs[0]), 1);
  EXPECT_FLOAT_EQ(std::get<2>(downs[0]), 4 * 15.0f);
  EXPECT_FLOAT_EQ(std::get<3>(downs[0]), 5 * 15.0f);

  QTest::mouseMove(box->TextBox(), QPoint(6, 6));
  EXPECT_EQ(box->TextBox()->toolTip(), "Une aide");

  QTest::keyClick(box->TextBox(), Qt::Key_Tab);
  EXPECT_GE(lost.count(), 1);
}

TEST_F(NumBoxTest, SelectionShownOnlyWithTheFocus) {
  // A box the program fills while the user works elsewhere keeps its number selected for
  // the next visit, but does not highlight it meanwhile.
  Show();
  before->setFocus();
  QApplication::processEvents();
  box->setValue(7.5);
  const QPalette shown = box->TextBox()->palette();
  EXPECT_EQ(box->TextBox()->selectedText(), "7,5");
  EXPECT_EQ(shown.color(QPalette::Active, QPalette::Highlight), shown.color(QPalette::Active, QPalette::Base));
  EXPECT_EQ(shown.color(QPalette::Active, QPalette::HighlightedText), shown.color(QPalette::Active, QPalette::Text));

  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_TRUE(box->TextBox()->hasFocus());
  const QPalette focused = box->TextBox()->palette();
  EXPECT_EQ(focused.color(QPalette::Active, QPalette::Highlight), box->palette().color(QPalette::Active, QPalette::Highlight));
  EXPECT_NE(focused.color(QPalette::Active, QPalette::Highlight), focused.color(QPalette::Active, QPalette::Base));

  QTest::keyClick(box->TextBox(), Qt::Key_Tab);
  EXPECT_EQ(box->TextBox()->palette().color(QPalette::Active, QPalette::Highlight),
            box->TextBox()->palette().color(QPalette::Active, QPalette::Base));
}

TEST_F(NumBoxTest, TextBoxPropertiesAreForwarded) {
  Show();
  box->setAlignment(1);
  EXPECT_EQ(box->Alignment(), 1);
  EXPECT_TRUE(box->TextBox()->alignment() & Qt::AlignRight);
  box->setBorderStyle(0);
  EXPECT_FALSE(box->TextBox()->hasFrame());
  EXPECT_EQ(box->BackColor(), NumBox::kSysWindowBackground);
  box->setBackColor(controls::RGB(255, 255, 192));
  EXPECT_EQ(box->TextBox()->palette().color(QPalette::Base), QColor(255, 255, 192));
  box->setForeColor(controls::kSysGrayText);
  EXPECT_EQ(box->TextBox()->palette().color(QPalette::Active, QPalette::Text),
            controls::OleColorToQColor(controls::kSysGrayText));
  box->setBackColor(NumBox::kSysWindowBackground);
  EXPECT_EQ(box->TextBox()->palette().color(QPalette::Base), box->palette().color(QPalette::Base));
  box->setFontBold(true);
  EXPECT_TRUE(box->TextBox()->font().bold());
  box->setMousePointer(11);
  EXPECT_EQ(box->TextBox()->cursor().shape(), Qt::WaitCursor);

  box->setValue(12345);
  box->setSelStart(1);
  box->setSelLength(3);
  EXPECT_EQ(box->SelText(), "234");
  EXPECT_FALSE(box->TextEdited());
  box->setSelText("9");
  EXPECT_EQ(Shown(), "195");
  EXPECT_TRUE(box->TextEdited());
  Key(Qt::Key_Return);
  EXPECT_EQ(box->Value().toDouble(), 195.0);
}

TEST_F(NumBoxTest, SettingsAreMatchedWithoutCaseAndCopied) {
  box->LoadSettings({{"numericdatatype", 1},
                     {"VALUE", QVariant::fromValue<short>(7)},
                     {"useminmaxproperties", true},
                     {"Max", QVariant::fromValue<short>(50)},
                     {"valueformat", "#,0"},
                     {"ForeColor", controls::RGB(255, 0, 0)}});
  EXPECT_EQ(box->NumericDataType(), 1);
  EXPECT_FALSE(box->TextEdited());  // loading is no typing
  EXPECT_TRUE(box->UseMinMaxProperties());
  EXPECT_EQ(box->Max(), QVariant::fromValue<short>(50));
  EXPECT_EQ(box->Min(), QVariant::fromValue<short>(0));  // the default of the type

  const QVariantMap saved = box->Settings();
  EXPECT_EQ(saved.value("Value"), QVariant::fromValue<short>(7));
  EXPECT_EQ(saved.value("Max"), QVariant::fromValue<short>(50));
  EXPECT_EQ(saved.value("ForeColor").toInt(), 255);
  EXPECT_FALSE(saved.contains("Min"));
  EXPECT_FALSE(saved.contains("Locked"));
  EXPECT_FALSE(saved.contains("BackColor"));
  EXPECT_FALSE(saved.contains("Font"));

  NumBox copy;
  copy.LoadSettings(saved);
  EXPECT_EQ(copy.Settings(), saved);
  copy.show();
  EXPECT_EQ(copy.TextBox()->text(), "7");

  // Numbers of a type outside 0 to 3 are neither read nor written.
  NumBox odd;
  odd.LoadSettings({{"NumericDataType", 5}, {"Value", 3.0}});
  EXPECT_EQ(odd.Value().toDouble(), 0.0);
  EXPECT_FALSE(odd.Settings().contains("Value"));
}

TEST_F(NumBoxTest, SettingsLoadedIntoABoxInViewShowAndColourOnceAllAreStored) {
  // The settings are stored one after the other, but what the box shows follows all of
  // them: the number in its format, hidden when disabled, the colours, and the selection
  // the settings give, which no later display clears.
  struct Case {
    const char* name;
    QVariantMap settings;
    const char* shown;
    int selStart;
    int selLength;
  };
  const Case cases[] = {
      {"number in its format", {{"Value", 1234.5}, {"ValueFormat", "0.00"}}, "1234,50", 0, 0},
      {"hidden while disabled", {{"Value", 3.5}, {"Enabled", false}, {"HideContentWhenDisabled", true}}, "", 0, 0},
      {"selection kept", {{"Value", 1234.0}, {"SelStart", 1}, {"SelLength", 2}}, "1234", 1, 2},
      {"colours", {{"Value", 2.0}, {"BackColor", controls::RGB(0, 0, 255)}, {"ForeColor", controls::RGB(255, 0, 0)}},
       "2", 0, 0},
      {"system colours again", {{"Value", 3.0}}, "3", 0, 0},
  };
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box->LoadSettings(c.settings);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(box->TextBox()->cursorPosition(), c.selStart + c.selLength);
    EXPECT_EQ(box->SelLength(), c.selLength);
    const QPalette p = box->TextBox()->palette();
    const bool coloured = c.settings.contains("BackColor");
    EXPECT_EQ(p.color(QPalette::Base), coloured ? QColor(0, 0, 255) : box->palette().color(QPalette::Base));
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Text),
              coloured ? QColor(255, 0, 0) : box->palette().color(QPalette::Active, QPalette::Text));
  }
}

TEST(NumBoxLayout, SmallSizesKeepTheLastLayout) {
  NumBox solo;
  solo.show();
  solo.resize(120, 30);
  QApplication::processEvents();
  EXPECT_EQ(solo.TextBox()->geometry(), QRect(0, 0, 120, 30));
  const double twipsX = controls::kTwipsPerPixel;
  const double twipsY = controls::kTwipsPerPixel;
  // Below 90 by 225 twips the text box keeps its place and size.
  solo.resize(static_cast<int>(std::floor(89 / twipsX)), 30);
  QApplication::processEvents();
  EXPECT_EQ(solo.TextBox()->geometry(), QRect(0, 0, 120, 30));
  solo.resize(100, static_cast<int>(std::floor(224 / twipsY)));
  QApplication::processEvents();
  EXPECT_EQ(solo.TextBox()->geometry(), QRect(0, 0, 120, 30));
  solo.resize(static_cast<int>(std::ceil(90 / twipsX)), static_cast<int>(std::ceil(225 / twipsY)));
  QApplication::processEvents();
  EXPECT_EQ(solo.TextBox()->geometry(), solo.rect());
}

TEST_F(NumBoxTest, KeypadDecimalKeyTypesTheSeparatorOfTheWindow) {
  std::vector<int> downs;
  QObject::connect(box, &NumBox::KeyDown, [&](int& code, int&) { downs.push_back(code); });
  controls::InstallKeypadDecimalKey(dialog.get());
  Show();
  Type("2");
  QTest::sendKeyEvent(QTest::Click, box->TextBox(), Qt::Key_Period, ".", Qt::KeypadModifier);
  QTest::keyClick(box->TextBox(), Qt::Key_5);
  EXPECT_EQ(Shown(), "2,5");
  EXPECT_NE(std::find(downs.begin(), downs.end(), 110), downs.end());
  Key(Qt::Key_Return);
  EXPECT_EQ(box->Value().toDouble(), 2.5);
}

TEST_F(NumBoxTest, CaptionLoaderSeesTheClassName) {
  EXPECT_TRUE(box->inherits("NumBox"));
  EXPECT_STREQ(box->metaObject()->className(), "NumBox");
}

TEST_F(NumBoxTest, AnExceptionInAHandlerIsReportedNotThrown) {
  QObject::connect(box, &NumBox::Change, [] { throw base::Error(6, "Test", "Overflow"); });
  Show();
  Type("3");
  Key(Qt::Key_Return);
  ASSERT_EQ(messages.size(), 1u);
  // The French reason first, the source and number last.
  EXPECT_EQ(messages[0], "Dépassement de capacité\n\nDétails : Test, erreur 6");
}

}  // namespace
