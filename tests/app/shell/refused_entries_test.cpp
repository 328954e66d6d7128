// Values a user types that a box refuses or brings to a limit, in the windows of the
// worked project: each beep comes with its reason at the box, and the value and the
// focus are what they were before the reason was shown. The picture of a refused
// thickness is kept as build/screens/refus-saisie.png.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "controls/reason_balloon.h"
#include "controls/tagged_number.h"
#include "core/storage/user_messages.h"
#include "panels/design/ctl_aashto_ui.h"
#include "support/project_widgets.h"
#include "support/screens.h"
#include "support/worked_project.h"

namespace {

using test_support::WorkedProject;

class RefusedEntries : public ::testing::Test {
 public:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    previousBeep_ = setBeepHandler([this] { ++beeps_; });
    previousMessages_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m.text.toStdString());
      return MsgResult::Ok;
    });
    worked_ = std::make_unique<WorkedProject>();
    worked_->ChooseObjectives();
    worked_->CountTraffic();
  }
  void TearDown() override {
    worked_.reset();
    setMessageHandler(previousMessages_);
    setBeepHandler(previousBeep_);
    QLocale::setDefault(QLocale::c());
  }

  /// The box's window shown and active, the box's text box holding the focus.
  static void Focus(NumBox* box) {
    QWidget* window = box->window();
    window->show();
    window->raise();
    QApplication::setActiveWindow(window);
    box->TextBox()->setFocus();
    QApplication::processEvents();
  }
  /// Types `text` over the whole content, then `key`.
  static void Type(NumBox* box, const QString& text, Qt::Key key) {
    Focus(box);
    QLineEdit* t = box->TextBox();
    t->selectAll();
    if (text.isEmpty()) QTest::keyClick(t, Qt::Key_Delete);
    QTest::keyClicks(t, text);
    QTest::keyClick(t, key);
    QApplication::processEvents();
  }

  ctlProject* Editor() const { return worked_->Editor(); }

  std::unique_ptr<WorkedProject> worked_;
  int beeps_ = 0;
  std::vector<std::string> messages_;
  BeepHandler previousBeep_;
  MessageHandler previousMessages_;
};

TEST_F(RefusedEntries, EachRefusalSaysWhyAtTheBox) {
  using Box = std::function<NumBox*(const RefusedEntries&)>;
  const Box thickness = [](const RefusedEntries& t) { return Widgets(t.Editor()).udnH[3]; };  // MG-20: 150 to 450 mm
  const Box fmr = [](const RefusedEntries& t) {
    auto* panel = dynamic_cast<ctlAASHTOui*>(Widgets(t.Editor()).ctlAASHTOui1);
    return panel != nullptr ? static_cast<NumBox*>(panel->udnFMR[3]) : nullptr;
  };
  const Box deferred = [](const RefusedEntries& t) { return t.worked_->ObjectivesCtl()->nmbBB_differed; };
  const auto traffic = [](NumBox* frmECAS::*box) {
    return Box([box](const RefusedEntries& t) -> NumBox* {
      ctlObjectives* panel = t.worked_->ObjectivesCtl();
      QTest::mouseClick(panel->cmdECAS, Qt::LeftButton);  // the traffic window, shown again
      return panel->TrafficWindow()->*box;
    });
  };

  struct Entry {
    const char* name;
    Box box;
    const char* typed;
    Qt::Key key;
    std::optional<double> value;  ///< nothing: the value held before
    bool stays;                   ///< the focus stays in the box
    const char* reason;
  };
  const Entry entries[] = {
      {"thickness not a number", thickness, "abc", Qt::Key_Tab, {}, true, "Nombre attendu : de 150 à 450 mm"},
      {"thickness emptied", thickness, "", Qt::Key_Tab, {}, true, "Valeur requise : de 150 à 450 mm"},
      {"thickness below", thickness, "-5", Qt::Key_Tab, 150, false, "Valeur ramenée au minimum : 150 mm"},
      {"thickness above", thickness, "1e9", Qt::Key_Return, 450, true, "Valeur ramenée au maximum : 450 mm"},
      {"F Mr above", fmr, "1e9", Qt::Key_Return, 1.5, true, "Valeur ramenée au maximum : 1,50"},
      {"F Mr below", fmr, "-5", Qt::Key_Return, 0.5, true, "Valeur ramenée au minimum : 0,50"},
      {"deferred course below", deferred, "-5", Qt::Key_Return, 0, true, "Valeur ramenée au minimum : 0 mm"},
      {"deferred course beyond its type", deferred, "1e9", Qt::Key_Return, {}, true,
       "Valeur refusée : le maximum est 100 mm"},
      {"AADT not a number", traffic(&frmECAS::nmbCountingTrafic), "abc", Qt::Key_Tab, {}, true,
       "Nombre attendu : de 0 à 1\u00a0000\u00a0000"},
      {"AADT emptied", traffic(&frmECAS::nmbCountingTrafic), "", Qt::Key_Tab, {}, true,
       "Valeur requise : de 0 à 1\u00a0000\u00a0000"},
      {"heavy vehicles above", traffic(&frmECAS::nmbFractVL), "150", Qt::Key_Return, 100, true,
       "Valeur ramenée au maximum : 100,0 %"},
      {"growth below", traffic(&frmECAS::nmbg), "-50", Qt::Key_Return, 0, true, "Valeur ramenée au minimum : 0,0 %"},
      {"growth just below", traffic(&frmECAS::nmbg), "-1", Qt::Key_Return, 0, true,
       "Valeur ramenée au minimum : 0,0 %"},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    NumBox* box = e.box(*this);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isEnabled() && !box->Locked());
    const double before = controls::NumberOf(box->Value()).value_or(-1);
    beeps_ = 0;
    Type(box, QString::fromUtf8(e.typed), e.key);

    EXPECT_EQ(beeps_, 1);
    EXPECT_DOUBLE_EQ(controls::NumberOf(box->Value()).value_or(-1), e.value.value_or(before));
    EXPECT_EQ(box->TextBox()->hasFocus(), e.stays);
    EXPECT_EQ(controls::ShownReason(), QString::fromUtf8(e.reason));
    EXPECT_EQ(controls::ReasonWidget(), box->TextBox());
    // Esc gives the box back its number for the next case.
    if (e.stays) QTest::keyClick(box->TextBox(), Qt::Key_Escape);
    controls::HideReason();
  }
  EXPECT_TRUE(messages_.empty()) << messages_.front();
}

TEST_F(RefusedEntries, DeleteInALockedBoxLeavesTheProjectUnmodified) {
  // In traffic-tool mode the design traffic is the tool's: its box is locked.
  worked_->SaveCloseAndReopen();
  ctlObjectives* panel = worked_->ObjectivesCtl();
  ASSERT_NE(panel, nullptr);
  NumBox* ecas = panel->nmbECAS;
  ASSERT_TRUE(ecas->Locked());
  ASSERT_FALSE(Editor()->IsDirty());
  const QVariant before = ecas->Value();
  Focus(ecas);
  QTest::keyClick(ecas->TextBox(), Qt::Key_Delete);
  QTest::keyClick(ecas->TextBox(), Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(ecas->Value(), before);
  EXPECT_FALSE(panel->IsDirty());
  EXPECT_FALSE(Editor()->IsDirty());
  EXPECT_EQ(beeps_, 0);
}

TEST_F(RefusedEntries, PictureOfARefusedThickness) {
  NumBox* box = Widgets(Editor()).udnH[3];
  Type(box, QStringLiteral("abc"), Qt::Key_Tab);
  ASSERT_EQ(controls::ShownReason(), QStringLiteral("Nombre attendu : de 150 à 450 mm"));
  QWidget* window = worked_->Window();
  // The balloon is a window of its own: laid over the picture where it stands.
  auto* balloon = window->findChild<QLabel*>(QStringLiteral("reasonBalloon"));
  ASSERT_NE(balloon, nullptr);
  QPixmap picture = window->grab();
  {
    QPainter painter(&picture);
    painter.drawPixmap(window->mapFromGlobal(balloon->mapToGlobal(QPoint(0, 0))), balloon->grab());
  }
  // Below the box, where the user looks.
  const QPoint boxBottom = box->mapTo(window, QPoint(0, box->height()));
  const QPoint balloonTop = window->mapFromGlobal(balloon->mapToGlobal(QPoint(0, 0)));
  EXPECT_NEAR(balloonTop.y(), boxBottom.y(), 6);
  EXPECT_NEAR(balloonTop.x(), boxBottom.x(), 6);
  const QString path = test_support::ScreensFolder() + QStringLiteral("/refus-saisie.png");
  EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
}

}  // namespace
