// Saving and opening the whole worked project (every module on, the traffic tool,
// Québec): the file takes each panel's section over rather than copying it, so a second
// save must still find every section whole and write the same bytes; opening reads each
// material's row once, after the file's materials have replaced the database's, so the layer table
// must get the file's values. A project with an hourly winter opens with the results it was
// saved with, and the worked project's file is kept byte for byte.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "controls/num_box.h"
#include "controls/up_down_num_box.h"
#include "clivane/climate_data.h"
#include "core/storage/database.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "cryomod/ssr.h"
#include "cryomod/ssr_data.h"
#include "app/editors/grid_typing.h"
#include "panels/climate/ctl_climate.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "editors/frm_edit_data.h"
#include "editors/materials_grid.h"
#include "project/ctl_project.h"
#include "shell/frm_project.h"
#include "support/file_bytes.h"
#include "support/project_widgets.h"
#include "support/worked_project.h"

namespace {

using test_support::Bytes;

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
    ASSERT_EQ(Widgets(editor).udnH[4]->Max().toFloat(), 1200.0f);
    ASSERT_TRUE(worked.Window()->FileSave());

    frmProject reopened;
    reopened.setProjectId(2);
    reopened.resize(1200, 800);
    reopened.show();
    ASSERT_TRUE(reopened.FileLoad(worked.Window()->FileName()));
    EXPECT_EQ(Widgets(reopened.ctlProject1).udnH[4]->Max().toFloat(), 1200.0f);
    EXPECT_EQ(Widgets(reopened.ctlProject1).udnH[3]->Max().toFloat(), Widgets(editor).udnH[3]->Max().toFloat());
    const core::RowSet reference = core::SelectRows(reopened.Connection(), QStringLiteral("Materiaux"),
                                                    QStringLiteral("Cle"), QStringLiteral("MG-112"));
    ASSERT_EQ(reference.RowCount(), 1);
    EXPECT_EQ(reference.Value(0, QStringLiteral("HMax")).toFloat(), 1500.0f) << "the database keeps its own";
  }
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
  setMessageHandler(handler);
}

// The frost simulation's results of a run, output by output.
struct RunResults {
  std::int16_t outputs = 0;
  double penetration = 0;
  double heave = 0;
  std::vector<double> depth;  // Z of each output
  std::vector<double> lift;   // H of each output
  bool operator==(const RunResults&) const = default;

  static RunResults Of(const ctlProject& editor) {
    RunResults r;
    const auto* panel = dynamic_cast<const ctlSSRui*>(Widgets(editor).ctlSSRui1);
    EXPECT_NE(panel, nullptr);
    if (panel == nullptr || panel->Simulation() == nullptr) return r;
    const Cryomod::SSRData& d = panel->Simulation()->SSRDataObject();
    r.outputs = d.NbOutputs();
    r.penetration = d.FrostPenetration();
    r.heave = d.FrostHeave();
    for (std::int16_t i = 1; i <= r.outputs; ++i) {
      r.depth.push_back(d.Z(i));
      r.lift.push_back(d.H(i));
    }
    return r;
  }
};

// A measured hourly winter, the case the frost simulation is for: the file holds the
// series and every output of the run, and the project opened again computes the very
// results it was saved with.
TEST(WorkedProjectSave, AnHourlyWinterOpensWithTheResultsItWasSavedWith) {
  constexpr int kHours = 4000;
  std::vector<MessageRequest> messages;
  const MessageHandler handler = setMessageHandler([&](const MessageRequest& m) {
    messages.push_back(m);
    return MsgResult::Ok;
  });
  {
    test_support::WorkedProject worked;
    ASSERT_TRUE(worked.ImportHourlyWinter(kHours));
    ASSERT_TRUE(worked.Window()->FileSave());
    const RunResults saved = RunResults::Of(*worked.Editor());
    ASSERT_GT(saved.outputs, kHours) << "one output per interval, and more where the front changes layer";
    ASSERT_GT(saved.penetration, 0.5) << "the winter freezes the structure";

    const QByteArray file = Bytes(worked.Window()->FileName());
    EXPECT_EQ(file.count("\n      <Donnee index="), kHours);
    EXPECT_EQ(file.count("\n      <Resultat noIn="), saved.outputs);
    EXPECT_TRUE(file.contains(QStringLiteral("<FrostHeave>%1</FrostHeave>").arg(ValueToText(saved.heave)).toUtf8()));

    worked.SaveCloseAndReopen();
    ASSERT_NE(worked.Window(), nullptr);
    auto* climate = dynamic_cast<ctlClimate*>(Widgets(worked.Editor()).ctlClimate1);
    ASSERT_NE(climate, nullptr);
    EXPECT_EQ(climate->CLMData()->NbIntervals(), kHours);
    EXPECT_EQ(climate->CLMData()->NomHiver(), test_support::WorkedProject::kHourlyWinter.toStdString());
    const RunResults opened = RunResults::Of(*worked.Editor());
    EXPECT_EQ(opened.outputs, saved.outputs);
    EXPECT_EQ(opened.penetration, saved.penetration);
    EXPECT_EQ(opened.heave, saved.heave);
    EXPECT_TRUE(opened == saved) << "every output's depth and heave as before saving";
    EXPECT_FALSE(worked.Editor()->IsDirty());
  }
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
  setMessageHandler(handler);
}

// A long series that freezes and thaws winter after winter takes the simulation to the
// last step it can count, where the run stops with an error the panel shows: the project
// is still saved, with every output recorded (the writer's count of outputs once went
// past the last one, and the file could not be written at all).
TEST(WorkedProjectSave, ASimulationStoppedAtItsLastOutputIsStillSaved) {
  std::vector<MessageRequest> messages;
  const MessageHandler handler = setMessageHandler([&](const MessageRequest& m) {
    messages.push_back(m);
    return MsgResult::Ok;
  });
  {
    test_support::WorkedProject worked;
    ASSERT_TRUE(worked.ImportHourlyWinter(32760));
    const auto* panel = dynamic_cast<const ctlSSRui*>(Widgets(worked.Editor()).ctlSSRui1);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(worked.Window()->FileSave());
    ASSERT_EQ(panel->Simulation()->SSRDataObject().NbOutputs(), Cryomod::SSR::kMaxSteps + 1);
    EXPECT_EQ(Bytes(worked.Window()->FileName()).count("\n      <Resultat noIn="), Cryomod::SSR::kMaxSteps + 1);
  }
  setMessageHandler(handler);
}

// The same winter chosen while the frost simulation's tab is not in view: the user is
// told at once that the winter is too long for the simulation, and why; the frost depth
// and the heave then show nothing rather than 0, and the project opened again says so
// in the same words.
TEST(WorkedProjectSave, AWinterTooLongForTheSimulationIsToldAndShowsNoFrost) {
  std::vector<MessageRequest> messages;
  const MessageHandler handler = setMessageHandler([&](const MessageRequest& m) {
    messages.push_back(m);
    return MsgResult::Ok;
  });
  {
    test_support::WorkedProject worked;  // the AASHTO tab in view
    ASSERT_TRUE(worked.ImportHourlyWinter(32760));
    ASSERT_EQ(messages.size(), 1u) << "nothing said as the winter was chosen";
    const QString told = messages[0].text;
    EXPECT_TRUE(told.contains(test_support::WorkedProject::kHourlyWinter)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("ne peut suivre"))) << told.toStdString();
    EXPECT_EQ(messages[0].icon, MsgIcon::Warning);

    // The frost tab shown: nothing more to say, and no frost result stands for it.
    const auto shownResults = [&worked] {
      QWidget* panel = Widgets(worked.Editor()).ctlSSRui1;
      return QStringList{panel->findChild<NumBox*>(QStringLiteral("nmbZ"))->TextBox()->text(),
                         panel->findChild<NumBox*>(QStringLiteral("nmbh"))->TextBox()->text()};
    };
    worked.Editor()->ModuleFocusGive(kModuleSSR);
    QTabWidget* tabs = Widgets(worked.Editor()).stbModules;
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(kModuleSSR).center());
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(shownResults(), QStringList({QString(), QString()}));

    messages.clear();
    worked.SaveCloseAndReopen();
    ASSERT_NE(worked.Window(), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, told);
    EXPECT_EQ(shownResults(), QStringList({QString(), QString()}));
  }
  setMessageHandler(handler);
}

// The whole worked project as the program writes it, kept in the sources: the file keeps
// its layout byte for byte however the program comes to write it (the results of the frost
// simulation above all, which no reader of ours reads back). What depends on the machine
// is replaced in both: the database path by $BD, the build's data folder by $DONNEES and
// the date and time of the climate file by $DATE. The file of this run lies in the build folder
// (golden/) for comparison.
TEST(WorkedProjectSave, TheFileIsTheKeptOneByteForByte) {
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
    ASSERT_TRUE(worked.Window()->FileSave());
    QByteArray written = Bytes(worked.Window()->FileName());
    written.replace(core::UserDatabasePath().toUtf8(), "$BD");
    written.replace(QByteArrayLiteral(ROULIERE_BINARY_DIR "/data"), "$DONNEES");
    written = QString::fromUtf8(written)
                  .replace(QRegularExpression(QStringLiteral("<DateCreation>[0-9T:-]*</DateCreation>")),
                           QStringLiteral("<DateCreation>$DATE</DateCreation>"))
                  .toUtf8();
    QDir().mkpath(QStringLiteral(ROULIERE_BINARY_DIR "/golden"));
    QFile out(QStringLiteral(ROULIERE_BINARY_DIR "/golden/projet-type.rou"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(written);
    out.close();
    const QByteArray kept = Bytes(QStringLiteral(ROULIERE_SOURCE_DIR "/tests/app/shell/data/projet-type.rou"));
    ASSERT_FALSE(kept.isEmpty());
    // Line by line first: a difference then names its line rather than a quarter megabyte.
    const QList<QByteArray> a = written.split('\n');
    const QList<QByteArray> b = kept.split('\n');
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
      if (a[i] != b[i]) {
        ADD_FAILURE() << "line " << i + 1 << "\n  written: " << a[i].left(400).toStdString()
                      << "\n  kept:    " << b[i].left(400).toStdString();
        break;
      }
    }
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(written == kept);
  }
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
  setMessageHandler(handler);
}

}  // namespace
