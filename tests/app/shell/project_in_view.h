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
  // Out of line: one copy of the code that makes and destroys the members, for every test.
  ProjectInView();
  ~ProjectInView() override;

  void SetUp() override;
  void TearDown() override;

  /// The frame, `size`, with the worked project opened from its file, on the tab `tab`;
  /// `afterANewProject`, a new project (Ctrl+N) is open before it, in the first window.
  void Open(const QSize& size = QSize(1400, 900), int tab = kModuleSSR, bool afterANewProject = false);
  /// A click on the tab `tab` of `project`.
  static void SelectTab(frmProject* project, int tab);

  /// A click into the "Début et fin" box of `project`, the text typed at its end on the
  /// keyboard (the keys go where the program sends them), then Tab.
  void TypeIntoRoad(frmProject* project, const QString& text);
  /// `text` typed on the keyboard of the frame, where the program sends the keys.
  void TypeKeys(const QString& text);
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(main_->windowHandle(), key, modifiers);
  }
  QByteArray FileText() const;
  /// The Window menu's entries checked, by their captions.
  QStringList CheckedWindowEntries();
  /// The road's text is in the file.
  bool SavedWith(const QString& road) const;
  /// Saved with Ctrl+S: the road's text is in the file.
  void ExpectSavedWith(const QString& road);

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
