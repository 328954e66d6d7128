#pragma once
// A module's own panel in the project editor, on a copy of the delivered database, with
// the other panels recorded: what the tests of each module panel in its host share.

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QSize>
#include <QTest>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/project/recording_panels.h"
#include "app/shell/settings_fixture.h"
#include "core/storage/database.h"
#include "core/storage/user_messages.h"
#include "project/ctl_project.h"
#include "project/material_list.h"
#include "shell/program_panels.h"
#include "support/project_widgets.h"

class ModuleInTheEditor : public SettingsFixture {
 protected:
  /// Shows an editor of `size` with a new project of window `projectId`, its messages
  /// recorded. Its panels are the recording ones, except those that `ownPanels` clears from
  /// the factory: the program's own. `activate` makes it the active window first.
  void OpenEditor(const std::function<void(PanelFactory&)>& ownPanels, QSize size, bool activate = false,
                  std::int32_t projectId = 4) {
    PanelFactory factory = panels_.Factory();
    ownPanels(factory);
    UseProgramPanels();
    previousFactory_ = setPanelFactory(factory);
    previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m);
      return MsgResult::Ok;
    });
    opened_ = true;
    const QString copy = dir_.path() + "/ROULIERE2.db";
    ASSERT_TRUE(QFile::copy(QStringLiteral(ROULIERE_BINARY_DIR "/data/ROULIERE2.db"), copy));
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    conn_ = core::OpenDatabase(copy);
    editor_ = std::make_unique<ctlProject>();
    editor_->resize(size);
    editor_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor_.get()));
    if (activate) QApplication::setActiveWindow(editor_.get());
    ASSERT_TRUE(editor_->ProjectNew(conn_, projectId));
  }

  void TearDown() override {
    editor_.reset();
    if (opened_) {
      core::CloseDatabase(conn_);
      setMessageHandler(previousHandler_);
      setPanelFactory(previousFactory_);
    }
    SettingsFixture::TearDown();
  }

  /// Picks the material named `name` in the list of `row`, as a user does.
  void Choose(int row, const QString& name) {
    MaterialList* list = Widgets(editor_).cboMaterial[static_cast<std::size_t>(row)];
    ASSERT_TRUE(list->isVisible()) << "row " << row;
    QTest::mouseClick(list, Qt::LeftButton);
    const int line = list->findText(name, Qt::MatchExactly);
    ASSERT_GE(line, 0) << name.toStdString();
    list->view()->setCurrentIndex(list->model()->index(line, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
  }

  fakes::Panels panels_;
  core::Connection conn_;
  std::unique_ptr<ctlProject> editor_;
  std::vector<MessageRequest> messages_;

 private:
  PanelFactory previousFactory_;
  MessageHandler previousHandler_;
  bool opened_ = false;
};
