#pragma once
// The worked project (every module, objectives, traffic tool, Québec) saved to its file,
// then opened in the frame as a user opens a file, on the tab the test asks for: the
// frost simulation's by default, whose panel calculates only while its window is the one
// in front. The print dialog is answered Cancel and counted.
#include <QAction>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "report/report_printing.h"
#include "shell/frm_main.h"
#include "shell/frm_project.h"
#include "support/project_widgets.h"
#include "support/worked_project.h"

namespace test_support {

class ProjectInView : public ::testing::Test {
 protected:
  void SetUp() override {
    worked_ = std::make_unique<WorkedProject>(WorkedProject::kEveryModule);
    worked_->ChooseObjectives();
    worked_->CountTraffic();
    worked_->LoadQuebec();
    ASSERT_TRUE(worked_->Window()->FileSave());
    file_ = worked_->Window()->FileName();
    ASSERT_TRUE(worked_->CloseWindow());
    previousDialog_ = report::setPrintDialogHandler([this](QPrinter&, int, QWidget*) {
      ++printDialogs_;
      return false;
    });
  }
  void TearDown() override {
    delete main_.data();
    report::setPrintDialogHandler(previousDialog_);
    worked_.reset();
  }

  /// The frame, `size`, with the worked project opened from its file, on the tab `tab`;
  /// `afterANewProject`, a new project (Ctrl+N) is open before it, in the first window.
  void Open(const QSize& size = QSize(1400, 900), int tab = kModuleSSR, bool afterANewProject = false) {
    main_ = new frmMain;
    main_->resize(size);
    main_->show();
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.data(), test_support::kConditionWaitMs));
    if (afterANewProject) {
      Key(Qt::Key_N, Qt::ControlModifier);
      ASSERT_NE(main_->ActiveProject(), nullptr);
    }
    main_->OpenCommandLineFiles({file_});
    project_ = main_->ActiveProject();
    ASSERT_NE(project_, nullptr);
    SelectTab(project_, tab);
  }
  /// A click on the tab `tab` of `project`.
  static void SelectTab(frmProject* project, int tab) {
    QTabBar* bar = Widgets(project->ctlProject1).stbModules->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    ASSERT_EQ(bar->currentIndex(), tab);
  }

  /// A click into the "Début et fin" box of `project`, the text typed at its end on the
  /// keyboard (the keys go where the program sends them), then Tab.
  void TypeIntoRoad(frmProject* project, const QString& text) {
    QLineEdit* box = Widgets(project->ctlProject1).txtRoadId;
    QTest::mouseClick(box, Qt::LeftButton);
    Key(Qt::Key_End);
    TypeKeys(text);
    Key(Qt::Key_Tab);
  }
  /// `text` typed on the keyboard of the frame, where the program sends the keys.
  void TypeKeys(const QString& text) {
    for (const QChar c : text) QTest::keyClick(main_->windowHandle(), c.toLatin1());
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(main_->windowHandle(), key, modifiers);
  }
  QByteArray FileText() const {
    QFile f(file_);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  /// The Window menu's entries checked, by their captions.
  QStringList CheckedWindowEntries() {
    QMenu* menu = main_->mnuWindow;
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QStringList checked;
    for (QAction* a : menu->actions())
      if (a->isCheckable() && a->isChecked()) checked << a->text();
    return checked;
  }
  /// The road's text is in the file.
  bool SavedWith(const QString& road) const {
    return FileText().contains((QStringLiteral("<Localisation>") + road + QStringLiteral("<")).toUtf8());
  }
  /// Saved with Ctrl+S: the road's text is in the file.
  void ExpectSavedWith(const QString& road) {
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(SavedWith(road)) << "Ctrl+S did not write the file";
    EXPECT_FALSE(project_->ctlProject1->IsDirty());
  }

  std::unique_ptr<WorkedProject> worked_;
  QString file_;
  QPointer<frmMain> main_;
  QPointer<frmProject> project_;
  report::PrintDialogHandler previousDialog_;
  int printDialogs_ = 0;
};

/// The worked project's "Début et fin".
inline const QString kRoad = QStringLiteral("Route 175, km 12 à 14");

}  // namespace test_support
