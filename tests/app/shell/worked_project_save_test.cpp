// Saving the whole worked project (every module on, the traffic tool, Québec): the file
// takes each panel's section over rather than copying it, so a second save must still
// find every section whole and write the same bytes, and the file must open again.

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/user_messages.h"
#include "project/ctl_project.h"
#include "shell/frm_project.h"
#include "support/worked_project.h"

namespace {

QByteArray Bytes(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

TEST(WorkedProjectSave, SavedTwiceTheSameBytesWithEverySectionAndItOpensAgain) {
  std::vector<MessageRequest> messages;
  const MessageHandler handler = setMessageHandler([&](const MessageRequest& m) {
    messages.push_back(m);
    return MsgResult::Ok;
  });
  {
    test_support::WorkedProject worked(test_support::WorkedProject::kEveryModule);
    worked.ChooseObjectives();
    worked.CountTraffic();
    worked.LoadQuebec();
    frmProject& window = *worked.Window();

    ASSERT_TRUE(window.FileSave());
    const QByteArray first = Bytes(window.FileName());
    ASSERT_TRUE(window.FileSave());
    const QByteArray second = Bytes(window.FileName());
    EXPECT_EQ(first, second);
    for (const char* section : {"\n  <Materiaux ", "\n  <Projet ", "\n  <Climat>", "\n  <Objectifs>",
                                "\n  <AASHTO1993>", "\n  <Gel1994>", "\n  <Gel2005>"})
      EXPECT_EQ(second.count(section), 1) << section;
    EXPECT_FALSE(second.contains("xml-attribute-order"));

    frmProject reopened;
    reopened.setProjectId(2);
    reopened.resize(1200, 800);
    reopened.show();
    ASSERT_TRUE(reopened.FileLoad(window.FileName()));
    for (std::int16_t module = 0; module < kModuleCount; ++module)
      EXPECT_TRUE(reopened.GetModuleActivation(module)) << module;
    EXPECT_FALSE(reopened.ctlProject1->IsDirty());
  }
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
  setMessageHandler(handler);
}

}  // namespace
