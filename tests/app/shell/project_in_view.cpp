#include "project_in_view.h"

namespace test_support {

ProjectInView::ProjectInView() = default;
ProjectInView::~ProjectInView() = default;

void ProjectInView::SetUp() {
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

void ProjectInView::TearDown() {
  delete main_.data();
  report::setPrintDialogHandler(previousDialog_);
  worked_.reset();
}

void ProjectInView::Open(const QSize& size, int tab, bool afterANewProject) {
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

void ProjectInView::SelectTab(frmProject* project, int tab) {
  QTabBar* bar = Widgets(project->ctlProject1).stbModules->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
  ASSERT_EQ(bar->currentIndex(), tab);
}

void ProjectInView::TypeIntoRoad(frmProject* project, const QString& text) {
  QLineEdit* box = Widgets(project->ctlProject1).txtRoadId;
  QTest::mouseClick(box, Qt::LeftButton);
  Key(Qt::Key_End);
  TypeKeys(text);
  Key(Qt::Key_Tab);
}

void ProjectInView::TypeKeys(const QString& text) {
  for (const QChar c : text) QTest::keyClick(main_->windowHandle(), c.toLatin1());
}

QByteArray ProjectInView::FileText() const {
  QFile f(file_);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList ProjectInView::CheckedWindowEntries() {
  QMenu* menu = main_->mnuWindow;
  QMetaObject::invokeMethod(menu, "aboutToShow");
  QStringList checked;
  for (QAction* a : menu->actions())
    if (a->isCheckable() && a->isChecked()) checked << a->text();
  return checked;
}

bool ProjectInView::SavedWith(const QString& road) const {
  return FileText().contains((QStringLiteral("<Localisation>") + road + QStringLiteral("<")).toUtf8());
}

void ProjectInView::ExpectSavedWith(const QString& road) {
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(SavedWith(road)) << "Ctrl+S did not write the file";
  EXPECT_FALSE(project_->ctlProject1->IsDirty());
}

}  // namespace test_support
