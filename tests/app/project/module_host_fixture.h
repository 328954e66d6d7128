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
  // Out of line: one copy of the code that makes and destroys the members, for every test.
  ModuleInTheEditor();
  ~ModuleInTheEditor() override;

  /// Shows an editor of `size` with a new project of window `projectId`, its messages
  /// recorded. Its panels are the recording ones, except those that `ownPanels` clears from
  /// the factory: the program's own. `activate` makes it the active window first.
  void OpenEditor(const std::function<void(PanelFactory&)>& ownPanels, QSize size, bool activate = false,
                  std::int32_t projectId = 4);

  void TearDown() override;

  /// Picks the material named `name` in the list of `row`, as a user does.
  void Choose(int row, const QString& name);

  fakes::Panels panels_;
  core::Connection conn_;
  std::unique_ptr<ctlProject> editor_;
  std::vector<MessageRequest> messages_;

 private:
  PanelFactory previousFactory_;
  MessageHandler previousHandler_;
  bool opened_ = false;
};
