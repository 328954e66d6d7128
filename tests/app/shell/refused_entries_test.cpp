// Values a user types that a box refuses or brings to a limit, in the windows of the
// worked project: each beep comes with its reason at the box, and the value and the
// focus are what they were before the reason was shown. The picture of a refused
// thickness is kept as build/screens/refus-saisie.png.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QStackedWidget>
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
#include "axlon/ecas_tool.h"
#include "panels/design/ctl_aashto_ui.h"
#include "support/project_widgets.h"
#include "support/qt_print.h"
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
    // The notices of the objectives (a rutting-resistant surfacing) and of the traffic
    // window (low traffic, a traffic out of its class) beep at their first blink: the
    // worked project holds their blinks, so that no beep but a typed value's is counted.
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

  /// Keeps `window` with the balloon of its reason laid over it, where it stands (the
  /// balloon is a window of its own), as build/screens/NAME.png.
  static void SavePicture(QWidget* window, const QString& name) {
    auto* balloon = window->findChild<QLabel*>(QStringLiteral("reasonBalloon"));
    ASSERT_NE(balloon, nullptr);
    QPixmap picture = window->grab();
    {
      QPainter painter(&picture);
      painter.drawPixmap(window->mapFromGlobal(balloon->mapToGlobal(QPoint(0, 0))), balloon->grab());
    }
    const QString path = test_support::ScreensFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
  }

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

// The design life and the design traffic of the objectives panel (the traffic tool off),
// then the traffic window's inputs, each typed as -5, 0, 1e9 and "abc": a value a box
// refuses keeps the one the calculations hold, with its range at the box; one it takes,
// or brings to a limit, is what the calculations then hold. No message box either way.
TEST_F(RefusedEntries, TypedTrafficValuesReachTheCalculationsOrAreRefusedWithTheirRange) {
  ctlObjectives* panel = worked_->ObjectivesCtl();
  ASSERT_NE(panel, nullptr);
  frmECAS* traffic = panel->TrafficWindow();
  ASSERT_NE(traffic, nullptr);
  auto* aashto = dynamic_cast<ctlAASHTOui*>(Widgets(Editor()).ctlAASHTOui1);
  ASSERT_NE(aashto, nullptr);
  const auto click = [](QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  };
  // The traffic tool on or off, as the user switches it.
  const auto tool = [&](bool on) {
    if (panel->chkECAS->isChecked() != on) click(panel->chkECAS);
    if (on) QTest::mouseClick(panel->cmdECAS, Qt::LeftButton);
  };
  const auto bus = [&]() -> const frmECAS::TruckRow& {
    for (const frmECAS::TruckRow& row : traffic->TruckRows())
      if (row.lblTruckTypeName->text() == QStringLiteral("Autobus")) return row;
    ADD_FAILURE() << "no Autobus row";
    return traffic->TruckRows().front();
  };
  const Axlon::ECASTool& t = *traffic->Tool();
  const auto busTF = [&t]() -> std::optional<double> {
    if (!t.TruckTypeExists("AUT")) return std::nullopt;
    return static_cast<double>(t.TruckType("AUT").TF());
  };

  struct Input {
    const char* name;
    /// Brings the box where the user types in it.
    std::function<NumBox*()> box;
    /// What the calculations hold, in the box's unit.
    std::function<std::optional<double>()> held;
  };
  const Input years{"Années", [&] { tool(false); return panel->nmbLifeSpan; },
                    [&] { return std::optional<double>(aashto->Design()->LifeSpan()); }};
  const Input ecas{"ÉCAS (millions)", [&] { tool(false); return panel->nmbECAS; },
                   [&]() -> std::optional<double> {
                     const std::optional<double> e = aashto->Design()->ECAS();
                     return e ? std::optional<double>(*e / 1e6) : std::nullopt;
                   }};
  const Input aadt{"DJMA du comptage", [&] { tool(true); return traffic->nmbCountingTrafic; },
                   [&] { return std::optional<double>(t.CountingTrafic()); }};
  const Input life{"Durée de vie", [&] { tool(true); return traffic->nmbLifeSpan; }, [&] { return t.LifeSpan(); }};
  const Input factor{"CAM", [&] {
                       tool(true);
                       if (!traffic->optTF[2]->isChecked()) click(traffic->optTF[2]);
                       return traffic->nmbTF;
                     },
                     [&] { return t.TF(); }};
  const Input count{"Nb véhicules", [&] {
                      tool(true);
                      if (traffic->frames->currentWidget() != traffic->fraTruckType)
                        QTest::mouseClick(traffic->cmdTFClassification, Qt::LeftButton);
                      return bus().nmbNbTrucks;
                    },
                    [&]() -> std::optional<double> {
                      return t.TruckTypeExists("AUT") ? t.TruckType("AUT").NbTrucks() : 0;
                    }};
  const Input truckFactor{"CA (véhicule)", [&] {
                            NumBox* counted = count.box();
                            if (!t.TruckTypeExists("AUT")) Type(counted, QStringLiteral("100"), Qt::Key_Return);
                            return bus().nmbTFTruck;
                          },
                          busTF};

  const char* const nbsp = "\u00a0";
  const QString million = QStringLiteral("1") + QString::fromUtf8(nbsp) + QStringLiteral("000") +
                          QString::fromUtf8(nbsp) + QStringLiteral("000");
  struct Entry {
    const Input& input;
    const char* typed;
    std::optional<double> taken;  ///< nothing: the value held before stays
    QString reason;               ///< empty: taken without a word
    const char* picture = nullptr;  ///< the window with its reason, kept under this name
  };
  const QString lifeRange = QStringLiteral(" : de 1 à 100 ans");
  const QString aadtRange = QStringLiteral(" : de 0 à ") + million;
  const QString factorRange = QStringLiteral(" : de 0,00 à 100,00");
  // Every range grouped by thousands, as the AADT's.
  const QString countRange = QStringLiteral(" : de 0 à 100") + QString::fromUtf8(nbsp) + QStringLiteral("000") +
                             QString::fromUtf8(nbsp) + QStringLiteral("000");
  const Entry entries[] = {
      {years, "-5", {}, "Valeur refusée" + lifeRange, "refus-duree-de-vie"},
      {years, "0", {}, "Valeur refusée" + lifeRange},
      {years, "1e9", {}, "Valeur refusée" + lifeRange},
      {years, "abc", {}, "Nombre attendu" + lifeRange},
      {ecas, "-5", {}, QStringLiteral("Valeur refusée : au moins 0,0")},
      {ecas, "0", 0.0, {}},
      {ecas, "1e9", 1e9, {}},
      {ecas, "abc", {}, QStringLiteral("Nombre attendu : au moins 0,0")},
      {aadt, "-5", {}, "Valeur refusée" + aadtRange},
      {aadt, "0", 0.0, {}},
      {aadt, "1e9", {}, "Valeur refusée" + aadtRange, "refus-djma"},
      {aadt, "abc", {}, "Nombre attendu" + aadtRange},
      {life, "-5", 1.0, QStringLiteral("Valeur ramenée au minimum : 1 an")},
      {life, "0", 1.0, QStringLiteral("Valeur ramenée au minimum : 1 an")},
      {life, "1e9", 100.0, QStringLiteral("Valeur ramenée au maximum : 100 ans")},
      {life, "abc", {}, "Nombre attendu" + lifeRange},
      {factor, "-5", {}, "Valeur refusée" + factorRange},
      {factor, "0", 0.0, {}},
      {factor, "1e9", {}, "Valeur refusée" + factorRange},
      {factor, "abc", {}, "Nombre attendu" + factorRange},
      {count, "-5", {}, "Valeur refusée" + countRange},
      {count, "0", 0.0, {}},
      {count, "1e9", {}, "Valeur refusée" + countRange},
      {count, "abc", {}, "Nombre attendu" + countRange},
      {truckFactor, "-5", {}, "Valeur refusée" + factorRange},
      {truckFactor, "0", 0.0, {}},
      {truckFactor, "1e9", {}, "Valeur refusée" + factorRange},
      {truckFactor, "abc", {}, "Nombre attendu" + factorRange},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(std::string(e.input.name) + " <- " + e.typed);
    NumBox* box = e.input.box();
    ASSERT_TRUE(box->isEnabled() && !box->Locked());
    const std::optional<double> before = controls::NumberOf(box->Value());
    ASSERT_TRUE(before);
    ASSERT_EQ(e.input.held(), before) << "the box shows what the calculations hold";
    beeps_ = 0;
    Type(box, QString::fromUtf8(e.typed), Qt::Key_Return);

    const double kept = e.taken.value_or(*before);
    EXPECT_DOUBLE_EQ(controls::NumberOf(box->Value()).value_or(-1), kept);
    EXPECT_EQ(controls::ShownReason(), e.reason);
    EXPECT_EQ(beeps_, e.reason.isEmpty() ? 0 : 1);
    const std::optional<double> held = e.input.held();
    ASSERT_TRUE(held);
    EXPECT_DOUBLE_EQ(*held, kept) << "what the calculations hold";
    if (e.picture != nullptr) SavePicture(box->window(), QString::fromLatin1(e.picture));
    QTest::keyClick(box->TextBox(), Qt::Key_Escape);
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
  // Below the box, where the user looks.
  const QPoint boxBottom = box->mapTo(window, QPoint(0, box->height()));
  const QPoint balloonTop = window->mapFromGlobal(balloon->mapToGlobal(QPoint(0, 0)));
  EXPECT_NEAR(balloonTop.y(), boxBottom.y(), 6);
  EXPECT_NEAR(balloonTop.x(), boxBottom.x(), 6);
  SavePicture(window, QStringLiteral("refus-saisie"));
}

}  // namespace
