// The project in view keeps the commands and the keyboard, whatever window had them
// before: the report preview, another program, a second project; and a frame made smaller
// leaves every control of the project within reach. The worked project is opened in the
// frame as a user opens a file (project_in_view.h).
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

#include <functional>
#include <memory>

#include "../panels/frost/ssr_widgets.h"
#include "controls/form_scroll_area.h"
#include "controls/num_box.h"
#include "controls/tagged_number.h"
#include "panels/objectives/ctl_objectives.h"
#include "panels/objectives/frm_ecas.h"
#include "project_in_view.h"
#include "shell/frm_main.h"
#include "shell/frm_project.h"
#include "shell/frm_rapport.h"
#include "support/case_names.h"
#include "support/desktop_session.h"
#include "support/project_widgets.h"
#include "support/screens.h"
#include "support/timers.h"

namespace {

using test_support::kRoad;
using test_support::ProjectInView;

// ---- The report preview ----------------------------------------------------------------

struct PreviewClose {
  // The case's name, handed to the name generator when the suite is instantiated.
  const char* name;
  // One way of closing the preview, run on the frame once the preview exists.
  void (*close)(frmMain* main);
  /// Another project is open, made before the one previewed; on a desktop, whose window
  /// manager gives the activation as a user's does.
  bool anotherProject = false;
};

// Each PreviewClose value runs the same checks, so every way of closing the preview must hand the
// keys and the Window menu back to the project.
class AfterThePreview : public ProjectInView, public ::testing::WithParamInterface<PreviewClose> {};

TEST_P(AfterThePreview, EditsAreSavedAndTheWindowMenuChecksTheProject) {
  // Only the case with a second project needs the desktop session; the others run in any session.
  if (GetParam().anotherProject && !test_support::OnDesktop()) return test_support::RunOnDesktop();
  // The frame opens at 1400x900 on the frost tab; the third argument asks for another project to
  // be made before the previewed one.
  Open(QSize(1400, 900), kModuleSSR, GetParam().anotherProject);
  QTest::mouseClick(main_->tbToolBar->widgetForAction(main_->ToolbarButton(QStringLiteral("Preview"))),
                    Qt::LeftButton);
  ASSERT_NE(main_->Preview(), nullptr);
  GetParam().close(main_.data());
  // The preview may go away a moment after the close, so the test polls until Preview() is null,
  // within kConditionWaitMs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return main_->Preview() == nullptr; }, test_support::kConditionWaitMs));

  // The project must be active again, and typing into its road box followed by a save must reach
  // its file.
  EXPECT_EQ(main_->ActiveProject(), project_.data());
  TypeIntoRoad(project_, QStringLiteral("B"));
  ExpectSavedWith(kRoad + QStringLiteral("B"));
  // The checked Window entry is "&2" when another project was made first, so the previewed one is
  // second in the list, and "&1" otherwise.
  EXPECT_EQ(CheckedWindowEntries(),
            QStringList({GetParam().anotherProject ? QStringLiteral("&2 Projet-type") : QStringLiteral("&1 Projet-type")}));
}

INSTANTIATE_TEST_SUITE_P(
    Closes, AfterThePreview,
    ::testing::Values(PreviewClose{"ItsCloseButton",
                                   [](frmMain* main) {
                                     // Preview() is read at close time, since the preview exists
                                     // only after the toolbar click.
                                     frmRapport* preview = main->Preview();
                                     QTest::mouseClick(preview->tbViewer->widgetForAction(preview->actClose),
                                                       Qt::LeftButton);
                                   }},
                      PreviewClose{"FileClose", [](frmMain* main) { main->mnuFileClose->trigger(); }},
                      PreviewClose{"ItsCloseButtonWithAnotherProjectOpen",
                                   [](frmMain* main) {
                                     frmRapport* preview = main->Preview();
                                     QTest::mouseClick(preview->tbViewer->widgetForAction(preview->actClose),
                                                       Qt::LeftButton);
                                   },
                                   true}),
    test_support::NameField());

// ---- A second project ------------------------------------------------------------------

TEST_F(ProjectInView, ASecondProjectMadeOverAMaximisedOneTakesTheKeys) {
  Open();
  // Maximising the first project's sub-window means the second project is made over a maximised
  // window.
  qobject_cast<QMdiSubWindow*>(project_->parentWidget())->showMaximized();
  // Ctrl+N makes a new project, which must become the active one.
  Key(Qt::Key_N, Qt::ControlModifier);
  frmProject* second = main_->ActiveProject();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, project_.data());
  EXPECT_EQ(second->windowTitle(), QStringLiteral("Projet2"));

  TypeIntoRoad(second, QStringLiteral("Rang 4"));
  EXPECT_EQ(Widgets(second->ctlProject1).txtRoadId->text(), QStringLiteral("Rang 4"));
  // The first project's road staying kRoad proves the keys did not fall through to the window
  // behind.
  EXPECT_EQ(Widgets(project_->ctlProject1).txtRoadId->text(), kRoad) << "the keys went to the project behind";
  EXPECT_EQ(CheckedWindowEntries(), QStringList({QStringLiteral("&2 Projet2")}));

  // Back to the first from the Window menu: the keys follow.
  QMetaObject::invokeMethod(main_->mnuWindow, "aboutToShow");
  // aboutToShow is emitted without opening the menu, so the entries are in place to be found by
  // their text and triggered.
  for (QAction* a : main_->mnuWindow->actions())
    if (a->text() == QStringLiteral("&1 Projet-type")) a->trigger();
  ASSERT_EQ(main_->ActiveProject(), project_.data());
  TypeIntoRoad(project_, QStringLiteral("C"));
  EXPECT_EQ(Widgets(second->ctlProject1).txtRoadId->text(), QStringLiteral("Rang 4"));
  // The second project keeps "Rang 4" while the first gets kRoad plus "C" and saves with it.
  ExpectSavedWith(kRoad + QStringLiteral("C"));
}

// ---- Two projects side by side -----------------------------------------------------------

TEST_F(ProjectInView, TheFirstClickIntoATiledProjectBehindTakesTheKeys) {
  if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
  Open();  // on the frost simulation's tab, which takes the keys when its project comes to the front
  Key(Qt::Key_N, Qt::ControlModifier);
  frmProject* second = main_->ActiveProject();
  ASSERT_NE(second, project_.data());
  // Tiling puts both projects side by side, so the one behind can be clicked directly.
  main_->mnuWindowTileHorizontal->trigger();
  // Gives the frost panel's widgets, used after each case to check that no key reached its check
  // box.
  ssrtest::SsrWidgets ssr(*Widgets(project_->ctlProject1).ctlSSRui1);

  struct Click {
    const char* name;
    QWidget* target;
    const char* typed;
    std::function<bool()> took;
  };
  QLineEdit* road = Widgets(project_->ctlProject1).txtRoadId;
  NumBox* thickness = Widgets(project_->ctlProject1).udnH[3];
  // The road box gets text appended at its end; the thickness box gets its number replaced, ending
  // at 300.
  const Click clicks[] = {
      {"Début et fin, at its end", road, "AB CD", [&] { return road->text() == kRoad + QStringLiteral("AB CD"); }},
      {"a thickness, over its number", thickness->TextBox(), "300",
       [&] { return controls::NumberOf(thickness->Value()) == 300.0; }},
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.name);
    // The other project in front, as the user left it.
    QTest::mouseClick(Widgets(second->ctlProject1).txtRoadId, Qt::LeftButton);
    // Each case starts with the second project in front, so the first project is always the one
    // behind when clicked.
    ASSERT_EQ(main_->ActiveProject(), second);

    // A single click must both bring the project forward and put the focus in the target box.
    QTest::mouseClick(c.target, Qt::LeftButton);
    EXPECT_EQ(main_->ActiveProject(), project_.data());
    EXPECT_TRUE(c.target->hasFocus()) << "the click did not reach the box";
    // End keeps the existing road and appends after it; Ctrl+A selects the number so the typed
    // digits replace it. Tab then commits either one.
    if (c.target == road) Key(Qt::Key_End);
    else Key(Qt::Key_A, Qt::ControlModifier);
    TypeKeys(QString::fromLatin1(c.typed));
    Key(Qt::Key_Tab);
    EXPECT_TRUE(c.took());
    // The frost tab takes the keys when its project comes forward, so a checked chkShowGraph would
    // mean the typing toggled it.
    EXPECT_FALSE(ssr.chkShowGraph->isChecked()) << "the keys went to the frost panel";
  }
}

// ---- The project's own windows ---------------------------------------------------------

TEST_F(ProjectInView, CtrlSAndCtrlPInTheFrostChartOrTheTrafficWindowActOnTheirProject) {
  if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
  Open();
  ssrtest::SsrWidgets ssr(*Widgets(project_->ctlProject1).ctlSSRui1);
  auto* objectives = dynamic_cast<ctlObjectives*>(Widgets(project_->ctlProject1).ctlObjectives1);
  ASSERT_NE(objectives, nullptr);
  // Activates w and waits until it is the active window. Returns false for a null window or on
  // timeout.
  const auto inFront = [](QWidget* w) {
    if (!w) return false;
    w->activateWindow();
    return QTest::qWaitForWindowActive(w, test_support::kConditionWaitMs);
  };
  struct Owned {
    const char* name;
    std::function<QWidget*()> open;  ///< opened as the user opens it, or brought to the front
  };
  const Owned windows[] = {
      {"the frost chart",
       [&]() -> QWidget* {
         // The click is skipped when the box is already checked, so a second call cannot close the
         // chart.
         if (!ssr.chkShowGraph->isChecked())
           QTest::mouseClick(ssr.chkShowGraph, Qt::LeftButton, {}, QPoint(6, ssr.chkShowGraph->height() / 2));
         QWidget* chart = nullptr;
         // The chart is found among visible top-level widgets by its object name; the last match
         // wins.
         for (QWidget* w : QApplication::topLevelWidgets())
           if (w->objectName() == QLatin1String("frmGraph") && w->isVisible()) chart = w;
         return inFront(chart) ? chart : nullptr;
       }},
      {"the traffic window",
       [&]() -> QWidget* {
         // cmdECAS opens the traffic window, which TrafficWindow() then returns.
         QTest::mouseClick(objectives->cmdECAS, Qt::LeftButton);
         return inFront(objectives->TrafficWindow()) ? objectives->TrafficWindow() : nullptr;
       }},
  };
  // The road grows by one letter per window, E then F, so each save is told apart from the
  // previous one.
  QString road = kRoad;
  char letter = 'E';
  for (const Owned& owned : windows) {
    SCOPED_TRACE(owned.name);
    // Typed in the project, then its window in front.
    ASSERT_TRUE(inFront(main_.data()));
    road += QLatin1Char(letter++);
    // road.right(1) is just the letter added this round; the box already holds the rest.
    TypeIntoRoad(project_, road.right(1));
    QWidget* window = owned.open();
    ASSERT_NE(window, nullptr) << "the window did not come to the front";

    // The shortcut goes to the owned window's handle, so it must reach the project from a window
    // that is not the frame.
    QTest::keyClick(window->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(SavedWith(road)) << "Ctrl+S did not save the project";
    EXPECT_FALSE(project_->ctlProject1->IsDirty());
    // printDialogs_ is counted by the fixture; Ctrl+P must raise it by exactly one.
    const int dialogs = printDialogs_;
    QTest::keyClick(window->windowHandle(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printDialogs_, dialogs + 1) << "Ctrl+P did not print the project";
    // Saving and printing must leave the activation with the owned window.
    EXPECT_EQ(QApplication::activeWindow(), window);
  }
}

TEST_F(ProjectInView, TheFrostChartOpensOverItsProjectInsideTheScreen) {
  if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
  Open(QSize(1280, 720));
  const QRect room = main_->screen()->availableGeometry();
  // The frame in the screen's other corner, as a user may leave it.
  const QPoint at = room.bottomRight() + QPoint(1, 1) - QPoint(main_->frameGeometry().width(),
                                                               main_->frameGeometry().height());
  // at places the frame's outer bottom-right corner on the screen's. For example, with room
  // 1920x1080 at 0,0 and a 1290x760 frame, at = (1920-1290, 1080-760) = (630, 320).
  main_->move(at);
  // The window manager applies the move asynchronously, so the test polls for the new position.
  ASSERT_TRUE(QTest::qWaitFor([&] { return main_->pos() == at; }, test_support::kConditionWaitMs));
  ssrtest::SsrWidgets ssr(*Widgets(project_->ctlProject1).ctlSSRui1);
  QTest::mouseClick(ssr.chkShowGraph, Qt::LeftButton, {}, QPoint(6, ssr.chkShowGraph->height() / 2));
  QWidget* chart = nullptr;
  // Found by object name among visible top-level widgets, as in the previous test.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("frmGraph") && w->isVisible()) chart = w;
  ASSERT_NE(chart, nullptr) << "the frost chart did not open";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chart, test_support::kConditionWaitMs));
  // Placed and framed by the window manager.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return chart->frameGeometry() != chart->geometry(); }, test_support::kConditionWaitMs));

  // Once the window manager has added decorations, frameGeometry differs from geometry, so this
  // rectangle includes them.
  const QRect frame = chart->frameGeometry();
  const QWidget* sub = project_->parentWidget();
  // The project's area in global coordinates: the sub-window's origin mapped out, with its size.
  const QRect project(sub->mapToGlobal(QPoint(0, 0)), sub->size());
  EXPECT_TRUE(room.contains(frame)) << "the chart runs off the screen";
  EXPECT_TRUE(project.contains(frame)) << "the chart opened away from its project: " << frame.x() << ","
                                       << frame.y() << " " << frame.width() << "x" << frame.height() << " for "
                                       << project.x() << "," << project.y() << " " << project.width() << "x"
                                       << project.height();
  // The whole desktop, the chart over its project.
  const QString picture = test_support::ScreensFolder() + QStringLiteral("/graphe-gel-sur-projet.png");
  // grabWindow(0) takes the whole screen, so the picture shows the chart in place over the frame.
  EXPECT_TRUE(main_->screen()->grabWindow(0).save(picture, "PNG")) << picture.toStdString();
}

// ---- A smaller frame -------------------------------------------------------------------

TEST_F(ProjectInView, AtASmallFrameEveryControlCanBeScrolledTo) {
  // Opened at 800x600; frame keeps that size so it can be restored at the end.
  Open(QSize(800, 600));
  const QSize frame = main_->size();
  QMdiArea* area = main_->MdiArea();
  auto* sub = qobject_cast<QMdiSubWindow*>(project_->parentWidget());
  // The project fills the work area without being maximised.
  sub->showNormal();
  // Matching the viewport rect fills the work area while the sub-window stays unmaximised; full
  // records that size.
  sub->setGeometry(area->viewport()->rect());
  const QSize full = sub->size();
  // The frame shrinks to 640x420, and processEvents lets the layouts follow before anything is
  // measured.
  main_->resize(640, 420);
  QApplication::processEvents();
  const QRect room = area->viewport()->rect();
  // The sub-window must have shrunk to fit the smaller work area rather than run past it.
  EXPECT_TRUE(room.contains(sub->geometry())) << "the project runs past the frame";

  ctlProject* editor = project_->ctlProject1;
  ssrtest::SsrWidgets ssr(*Widgets(editor).ctlSSRui1);
  auto* climate = Widgets(editor).ctlClimate1;
  // The two climate buttons are looked up by object name; a null from either lookup stops the test
  // at the assert in the loop.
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
    // Centring on the control with margins of half its size plus one scrolls the whole control in.
    // For example, a 100x24 box gets margins of 51 and 13.
    project_->FormScroll->ensureVisible(inForm.center().x(), inForm.center().y(), inForm.width() / 2 + 1,
                                        inForm.height() / 2 + 1);
    // Mapped into the work area's viewport, the same coordinates as room, so the containment check
    // compares like with like.
    const QRect shown(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
    EXPECT_TRUE(room.contains(shown)) << control->objectName().toStdString() << " cannot be reached: "
                                      << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                      << shown.height() << " in " << room.width() << "x" << room.height();
  }
  // Saves a picture of the reduced frame with every control scrolled to.
  test_support::SaveScreen(main_.data(), QStringLiteral("cadre-reduit"));

  // The frame given its room back, the project takes its size again.
  main_->resize(frame);
  // processEvents lets the layouts follow the resize before the size is compared.
  QApplication::processEvents();
  // Given its room back, the sub-window must return exactly to the size it had when filling the
  // area.
  EXPECT_EQ(sub->size(), full);
}

// ---- On a desktop with a window manager -------------------------------------------------

TEST_F(ProjectInView, EditsAreSavedAfterAnotherProgramHadTheActivation) {
  if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
  Open();
  {
    // Another program is started so that it takes the activation away from this one.
    test_support::AnotherApplication viewer;
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; },
                                test_support::kConditionWaitMs))
        << "the other program did not take the activation";
    viewer.Close();
  }
  // The activation is given back to the frame, as a user would do by clicking it.
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.data(), test_support::kConditionWaitMs));

  // Coming back from another program must keep the same project active, with its road editable and
  // saveable.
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
  // The starting value is replaced by the wait below, which loops until some window other than the
  // frame is active: the chart.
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
    // While the other program is active, the result window must hide.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !graph->isVisible(); }, test_support::kConditionWaitMs))
        << "the result window stayed in view";
    viewer.Close();
  }
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.data(), test_support::kConditionWaitMs));
  // The result window must show again once the frame is active.
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->isVisible(); }, test_support::kConditionWaitMs))
      << "the result window did not come back";
  // The window system would give the result window the activation a moment later.
  QTest::qWait(500);
  // After the 500 ms wait the frame must still hold the activation, so the next typing reaches the
  // project.
  EXPECT_EQ(QApplication::activeWindow(), main_.data());
  TypeIntoRoad(project_, QStringLiteral("D"));
  ExpectSavedWith(kRoad + QStringLiteral("D"));
}

TEST_F(ProjectInView, TheTrafficWindowOpensOverTheFrameInsideTheScreen) {
  // Where a window opens is the window manager's choice unless the program makes it.
  if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
  // The frame opens at 1280x720 on the AASHTO tab, where the objectives panel and its cmdECAS are.
  Open(QSize(1280, 720), kModuleAASHTO);
  const QRect room = main_->screen()->availableGeometry();
  // The frame made smaller, near the screen's top left corner, as a user leaves it.
  const QPoint at = room.topLeft() + QPoint(66, 47);
  // The frame is moved 66 by 47 pixels in from the screen's top-left corner and left at 1280x720.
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
  // The traffic window's outer rectangle, taken after the decorations have been added, must lie
  // within the available screen area.
  const QRect frame = traffic->frameGeometry();
  EXPECT_TRUE(room.contains(frame)) << "the traffic window runs off the screen: " << frame.y() << " + "
                                    << frame.height() << " in " << room.height();
  // The offset between the two centres. A Manhattan length of 4 or less passes: 3 and 1 pass, 3
  // and 2 do not.
  const QPoint offCentre = frame.center() - main_->frameGeometry().center();
  EXPECT_LE(offCentre.manhattanLength(), 4)
      << "the traffic window opened away from the frame: " << frame.x() << "," << frame.y();
}

}  // namespace
