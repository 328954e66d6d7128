// The project in view keeps the commands and the keyboard, whatever window had them
// before: the report preview, another program, a second project; and a frame made smaller
// leaves every control of the project within reach.
//
// The worked project (every module, objectives, traffic tool, Québec) is opened in the
// frame as a user opens a file, on the frost simulation's tab, whose panel calculates
// only while its window is the one in front.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

#include "../panels/frost/ssr_widgets.h"
#include "controls/form_scroll_area.h"
#include "panels/objectives/ctl_objectives.h"
#include "panels/objectives/frm_ecas.h"
#include "report/report_printing.h"
#include "shell/frm_main.h"
#include "shell/frm_project.h"
#include "shell/frm_rapport.h"
#include "support/case_names.h"
#include "support/desktop_session.h"
#include "support/project_widgets.h"
#include "support/screens.h"
#include "support/timers.h"
#include "support/worked_project.h"

namespace {

using test_support::WorkedProject;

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
    previousDialog_ = report::setPrintDialogHandler([](QPrinter&, int, QWidget*) { return false; });
  }
  void TearDown() override {
    delete main_.data();
    report::setPrintDialogHandler(previousDialog_);
    worked_.reset();
  }

  /// The frame, `size`, with the worked project opened from its file, on the tab `tab`.
  void Open(const QSize& size = QSize(1400, 900), int tab = kModuleSSR) {
    main_ = new frmMain;
    main_->resize(size);
    main_->show();
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.data()));
    main_->OpenCommandLineFiles({file_});
    project_ = main_->ActiveProject();
    ASSERT_NE(project_, nullptr);
    QTabBar* bar = Widgets(project_->ctlProject1).stbModules->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    ASSERT_EQ(bar->currentIndex(), tab);
  }

  /// A click into the "Début et fin" box of `project`, the text typed at its end on the
  /// keyboard (the keys go where the program sends them), then Tab.
  void TypeIntoRoad(frmProject* project, const QString& text) {
    QLineEdit* box = Widgets(project->ctlProject1).txtRoadId;
    QTest::mouseClick(box, Qt::LeftButton);
    Key(Qt::Key_End);
    for (const QChar c : text) QTest::keyClick(main_->windowHandle(), c.toLatin1());
    Key(Qt::Key_Tab);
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
  /// Saved with Ctrl+S: the road's text is in the file.
  void ExpectSavedWith(const QString& road) {
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(FileText().contains((QStringLiteral("<Localisation>") + road + QStringLiteral("<")).toUtf8()))
        << "Ctrl+S did not write the file";
    EXPECT_FALSE(project_->ctlProject1->IsDirty());
  }

  std::unique_ptr<WorkedProject> worked_;
  QString file_;
  QPointer<frmMain> main_;
  QPointer<frmProject> project_;
  report::PrintDialogHandler previousDialog_;
};

const QString kRoad = QStringLiteral("Route 175, km 12 à 14");

// ---- The report preview ----------------------------------------------------------------

struct PreviewClose {
  const char* name;
  void (*close)(frmMain* main);
};

class AfterThePreview : public ProjectInView, public ::testing::WithParamInterface<PreviewClose> {};

TEST_P(AfterThePreview, EditsAreSavedAndTheWindowMenuChecksTheProject) {
  Open();
  QTest::mouseClick(main_->tbToolBar->widgetForAction(main_->ToolbarButton(QStringLiteral("Preview"))),
                    Qt::LeftButton);
  ASSERT_NE(main_->Preview(), nullptr);
  GetParam().close(main_.data());
  ASSERT_TRUE(QTest::qWaitFor([&] { return main_->Preview() == nullptr; }));

  EXPECT_EQ(main_->ActiveProject(), project_.data());
  TypeIntoRoad(project_, QStringLiteral("B"));
  ExpectSavedWith(kRoad + QStringLiteral("B"));
  EXPECT_EQ(CheckedWindowEntries(), QStringList({QStringLiteral("&1 Projet-type")}));
}

INSTANTIATE_TEST_SUITE_P(
    Closes, AfterThePreview,
    ::testing::Values(PreviewClose{"ItsCloseButton",
                                   [](frmMain* main) {
                                     frmRapport* preview = main->Preview();
                                     QTest::mouseClick(preview->tbViewer->widgetForAction(preview->actClose),
                                                       Qt::LeftButton);
                                   }},
                      PreviewClose{"FileClose", [](frmMain* main) { main->mnuFileClose->trigger(); }}),
    test_support::NameField());

// ---- A second project ------------------------------------------------------------------

TEST_F(ProjectInView, ASecondProjectMadeOverAMaximisedOneTakesTheKeys) {
  Open();
  qobject_cast<QMdiSubWindow*>(project_->parentWidget())->showMaximized();
  Key(Qt::Key_N, Qt::ControlModifier);
  frmProject* second = main_->ActiveProject();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, project_.data());
  EXPECT_EQ(second->windowTitle(), QStringLiteral("Projet2"));

  TypeIntoRoad(second, QStringLiteral("Rang 4"));
  EXPECT_EQ(Widgets(second->ctlProject1).txtRoadId->text(), QStringLiteral("Rang 4"));
  EXPECT_EQ(Widgets(project_->ctlProject1).txtRoadId->text(), kRoad) << "the keys went to the project behind";
  EXPECT_EQ(CheckedWindowEntries(), QStringList({QStringLiteral("&2 Projet2")}));

  // Back to the first from the Window menu: the keys follow.
  QMetaObject::invokeMethod(main_->mnuWindow, "aboutToShow");
  for (QAction* a : main_->mnuWindow->actions())
    if (a->text() == QStringLiteral("&1 Projet-type")) a->trigger();
  ASSERT_EQ(main_->ActiveProject(), project_.data());
  TypeIntoRoad(project_, QStringLiteral("C"));
  EXPECT_EQ(Widgets(second->ctlProject1).txtRoadId->text(), QStringLiteral("Rang 4"));
  ExpectSavedWith(kRoad + QStringLiteral("C"));
}

// ---- A smaller frame -------------------------------------------------------------------

TEST_F(ProjectInView, AtASmallFrameEveryControlCanBeScrolledTo) {
  Open(QSize(800, 600));
  const QSize frame = main_->size();
  QMdiArea* area = main_->MdiArea();
  auto* sub = qobject_cast<QMdiSubWindow*>(project_->parentWidget());
  // The project fills the work area without being maximised.
  sub->showNormal();
  sub->setGeometry(area->viewport()->rect());
  const QSize full = sub->size();
  main_->resize(640, 420);
  QApplication::processEvents();
  const QRect room = area->viewport()->rect();
  EXPECT_TRUE(room.contains(sub->geometry())) << "the project runs past the frame";

  ctlProject* editor = project_->ctlProject1;
  ssrtest::SsrWidgets ssr(*Widgets(editor).ctlSSRui1);
  auto* climate = Widgets(editor).ctlClimate1;
  const QList<QWidget*> controls = {climate->findChild<QPushButton*>(QStringLiteral("cmdBrowse")),
                                    climate->findChild<QPushButton*>(QStringLiteral("cmdSurface")),
                                    Widgets(editor).txtHtot,
                                    Widgets(editor).nmbTotalCost,
                                    ssr.nmbZ,
                                    ssr.nmbh};
  for (QWidget* control : controls) {
    ASSERT_NE(control, nullptr);
    // Scrolled to the whole control, as a user scrolls to it.
    const QRect inForm(control->mapTo(project_->FormScroll->widget(), QPoint(0, 0)), control->size());
    project_->FormScroll->ensureVisible(inForm.center().x(), inForm.center().y(), inForm.width() / 2 + 1,
                                        inForm.height() / 2 + 1);
    const QRect shown(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
    EXPECT_TRUE(room.contains(shown)) << control->objectName().toStdString() << " cannot be reached: "
                                      << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                      << shown.height() << " in " << room.width() << "x" << room.height();
  }
  test_support::SaveScreen(main_.data(), QStringLiteral("cadre-reduit"));

  // The frame given its room back, the project takes its size again.
  main_->resize(frame);
  QApplication::processEvents();
  EXPECT_EQ(sub->size(), full);
}

// ---- On a desktop with a window manager -------------------------------------------------

TEST_F(ProjectInView, EditsAreSavedAfterAnotherProgramHadTheActivation) {
  if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
  Open();
  {
    test_support::AnotherApplication viewer;
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; },
                                test_support::kConditionWaitMs))
        << "the other program did not take the activation";
    viewer.Close();
  }
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.data(), test_support::kConditionWaitMs));

  EXPECT_EQ(main_->ActiveProject(), project_.data());
  TypeIntoRoad(project_, QStringLiteral("B"));
  ExpectSavedWith(kRoad + QStringLiteral("B"));
  EXPECT_EQ(CheckedWindowEntries(), QStringList({QStringLiteral("&1 Projet-type")}));
}

TEST_F(ProjectInView, TheResultWindowComesBackWithItsProjectWithoutTakingTheKeys) {
  if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
  Open();
  ssrtest::SsrWidgets ssr(*Widgets(project_->ctlProject1).ctlSSRui1);
  QTest::mouseClick(ssr.chkShowGraph, Qt::LeftButton, {}, QPoint(6, ssr.chkShowGraph->height() / 2));
  ASSERT_TRUE(ssr.chkShowGraph->isChecked());
  QWidget* graph = QApplication::activeWindow();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        graph = QApplication::activeWindow();
        return graph && graph != main_.data();
      },
      test_support::kConditionWaitMs))
      << "the result window did not open";

  {
    test_support::AnotherApplication viewer;
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; },
                                test_support::kConditionWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !graph->isVisible(); }, test_support::kConditionWaitMs))
        << "the result window stayed in view";
    viewer.Close();
  }
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.data(), test_support::kConditionWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->isVisible(); }, test_support::kConditionWaitMs))
      << "the result window did not come back";
  // The window system would give the result window the activation a moment later.
  QTest::qWait(500);
  EXPECT_EQ(QApplication::activeWindow(), main_.data());
  TypeIntoRoad(project_, QStringLiteral("D"));
  ExpectSavedWith(kRoad + QStringLiteral("D"));
}

TEST_F(ProjectInView, TheTrafficWindowOpensOverTheFrameInsideTheScreen) {
  // Where a window opens is the window manager's choice unless the program makes it.
  if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
  Open(QSize(1280, 720), kModuleAASHTO);
  const QRect room = main_->screen()->availableGeometry();
  // The frame made smaller, near the screen's top left corner, as a user leaves it.
  const QPoint at = room.topLeft() + QPoint(66, 47);
  main_->move(at);
  ASSERT_TRUE(QTest::qWaitFor([&] { return main_->pos() == at; }, test_support::kConditionWaitMs));
  auto* panel = dynamic_cast<ctlObjectives*>(Widgets(project_->ctlProject1).ctlObjectives1);
  ASSERT_NE(panel, nullptr);
  QTest::mouseClick(panel->cmdECAS, Qt::LeftButton);
  frmECAS* traffic = panel->TrafficWindow();
  ASSERT_TRUE(traffic && traffic->isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(traffic, test_support::kConditionWaitMs));
  // Placed and framed by the window manager.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return traffic->frameGeometry() != traffic->geometry(); }, test_support::kConditionWaitMs));
  const QRect frame = traffic->frameGeometry();
  EXPECT_TRUE(room.contains(frame)) << "the traffic window runs off the screen: " << frame.y() << " + "
                                    << frame.height() << " in " << room.height();
  const QPoint offCentre = frame.center() - main_->frameGeometry().center();
  EXPECT_LE(offCentre.manhattanLength(), 4)
      << "the traffic window opened away from the frame: " << frame.x() << "," << frame.y();
}

}  // namespace
