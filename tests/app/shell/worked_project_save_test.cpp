// Saving and opening the whole worked project (every module on, the traffic tool,
// Québec): the file takes each panel's section over rather than copying it, so a second
// save must still find every section whole and write the same bytes; opening reads each
// material's row once, after the file's materials have replaced the database's, so the layer table
// must get the file's values.

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/up_down_num_box.h"
#include "core/database.h"
#include "core/user_messages.h"
#include "core/working_tables.h"
#include "grid_typing.h"
#include "shell/frm_edit_data.h"
#include "shell/materials_grid.h"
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

TEST(WorkedProjectSave, TheFilesMaterialValuesReachTheLayerTableOnOpening) {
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
    // The subbase's largest thickness typed in the thickness editor: only the project's
    // working table changes, and the file carries it.
    ctlProject& editor = *worked.Editor();
    editor.EditMetaData(QStringLiteral("Hmin,Hmax,Hincrement"), QStringLiteral("H"), QString(), QString());
    frmEditData* grid = editor.MaterialEditor();
    ASSERT_NE(grid, nullptr);
    const shell::MaterialsGridModel& model = *grid->Model();
    int row = -1;
    for (int r = 0; r < model.rowCount(); ++r)
      if (model.index(r, model.ColumnOf(QStringLiteral("Cle"))).data().toString() == QStringLiteral("MG-112")) row = r;
    ASSERT_GE(row, 0);
    ASSERT_TRUE(gridtest::TypeIntoCell(grid->dtgrdMaterials, row, model.ColumnOf(QStringLiteral("HMax")), "1200"));
    ASSERT_EQ(editor.udnH[4]->Max().toFloat(), 1200.0f);
    ASSERT_TRUE(worked.Window()->FileSave());

    frmProject reopened;
    reopened.setProjectId(2);
    reopened.resize(1200, 800);
    reopened.show();
    ASSERT_TRUE(reopened.FileLoad(worked.Window()->FileName()));
    EXPECT_EQ(reopened.ctlProject1->udnH[4]->Max().toFloat(), 1200.0f);
    EXPECT_EQ(reopened.ctlProject1->udnH[3]->Max().toFloat(), editor.udnH[3]->Max().toFloat());
    const core::RowSet reference = core::SelectRows(reopened.Connection(), QStringLiteral("Materiaux"),
                                                    QStringLiteral("Cle"), QStringLiteral("MG-112"));
    ASSERT_EQ(reference.RowCount(), 1);
    EXPECT_EQ(reference.Value(0, QStringLiteral("HMax")).toFloat(), 1500.0f) << "the database keeps its own";
  }
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
  setMessageHandler(handler);
}

}  // namespace
