#pragma once
// The thickness search driven as the user drives it, through the layer table's buttons
// and the module tabs of a project: a French user, the program's own panels, every
// message shown answered with OK and kept, every beep counted. A test's own SetUp calls
// this one's first, then makes the project (worked_).

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/reason_balloon.h"
#include "controls/up_down_num_box.h"
#include "core/storage/user_messages.h"
#include "project/ctl_project.h"
#include "project/panel_factory.h"
#include "support/project_widgets.h"
#include "support/screens.h"
#include "support/worked_project.h"

namespace test_support {

template <class Case>
class SearchByButtons : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    previousFactory_ = setPanelFactory({});  // the program's own panels
    previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m);
      return MsgResult::Ok;
    });
    previousBeep_ = setBeepHandler([this] { ++beeps_; });
  }

  void TearDown() override {
    controls::HideReason();
    worked_.reset();
    setBeepHandler(previousBeep_);
    setMessageHandler(previousHandler_);
    setPanelFactory(previousFactory_);
    QLocale::setDefault(QLocale::c());
  }

  ProjectWidgets W() const { return Widgets(worked_->Editor()); }
  UpDownNumBox* HBox(std::int16_t row) const { return W().udnH[static_cast<std::size_t>(row)]; }
  float H(std::int16_t row) const { return HBox(row)->Value().toFloat(); }

  void ClickTab(std::int16_t tab) {
    QTabBar* bar = W().stbModules->tabBar();
    ASSERT_TRUE(bar->isTabVisible(tab)) << "the module of tab " << tab << " is off";
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    ASSERT_EQ(worked_->Editor()->Tab(), tab);
  }

  /// Clicks the search button of `row`, with no message, beep or reason left from
  /// before; `*reason` is then the reason shown at the row's thickness box, or "".
  void ClickSearch(std::int16_t row, QString* reason) {
    messages_.clear();
    beeps_ = 0;
    controls::HideReason();
    QPushButton* search = W().cmdAdjustThickness[static_cast<std::size_t>(row)];
    ASSERT_TRUE(search->isVisible() && search->isEnabled());
    QTest::mouseClick(search, Qt::LeftButton);
    QApplication::processEvents();
    *reason = controls::ReasonWidget() == HBox(row) ? controls::ShownReason() : QString();
  }

  /// The texts of the messages shown, for a failure's explanation.
  QString MessageTexts() const {
    QStringList texts;
    for (const MessageRequest& m : messages_) texts << m.text;
    return texts.join(QStringLiteral(" | "));
  }

  /// The project window with the reason's balloon, a window of its own, drawn where it
  /// stands over it.
  void SavePicture(const QString& name) {
    QWidget* window = worked_->Window();
    QPixmap picture = window->grab();
    if (auto* balloon = window->findChild<QLabel*>(QStringLiteral("reasonBalloon")); balloon && balloon->isVisible()) {
      QPainter painter(&picture);
      painter.drawPixmap(window->mapFromGlobal(balloon->pos()), balloon->grab());
    }
    const QString path = ScreensFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
  }

  std::unique_ptr<WorkedProject> worked_;
  std::vector<MessageRequest> messages_;
  int beeps_ = 0;

 private:
  PanelFactory previousFactory_;
  MessageHandler previousHandler_;
  BeepHandler previousBeep_;
};

}  // namespace test_support
