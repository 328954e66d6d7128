#include "module_host_fixture.h"

ModuleInTheEditor::ModuleInTheEditor() = default;
ModuleInTheEditor::~ModuleInTheEditor() = default;

void ModuleInTheEditor::OpenEditor(const std::function<void(PanelFactory&)>& ownPanels, QSize size, bool activate,
                                   std::int32_t projectId) {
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

void ModuleInTheEditor::TearDown() {
  editor_.reset();
  if (opened_) {
    core::CloseDatabase(conn_);
    setMessageHandler(previousHandler_);
    setPanelFactory(previousFactory_);
  }
  SettingsFixture::TearDown();
}

void ModuleInTheEditor::Choose(int row, const QString& name) {
  MaterialList* list = Widgets(editor_).cboMaterial[static_cast<std::size_t>(row)];
  ASSERT_TRUE(list->isVisible()) << "row " << row;
  QTest::mouseClick(list, Qt::LeftButton);
  const int line = list->findText(name, Qt::MatchExactly);
  ASSERT_GE(line, 0) << name.toStdString();
  list->view()->setCurrentIndex(list->model()->index(line, 0));
  QTest::keyClick(list->view(), Qt::Key_Return);
}
