// The typical sections delivered with the program, opened as a new user opens them (Ctrl+T)
// in a program laid out as installed: its data folder holds the delivered library, and it
// works there, as the program does. Each section works on the user's own library (the
// unit costs the user set, the notices the user answered), saves its name into the file,
// and leaves the delivered library as it was delivered.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "../editors/grid_typing.h"
#include "controls/num_box.h"
#include "core/storage/database.h"
#include "core/storage/globals.h"
#include "core/storage/user_messages.h"
#include "editors/frm_avertissement.h"
#include "editors/frm_edit_data_db.h"
#include "editors/materials_grid.h"
#include "frm_project_fixture.h"
#include "project/ctl_project.h"
#include "shell/frm_main.h"
#include "shell/frm_project.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "support/french_user.h"
#include "support/project_widgets.h"
#include "support/timers.h"

namespace {

using test_support::Bytes;

const QString kGravel = QStringLiteral("MG-20");
const QString kInsulation = QStringLiteral("Isolant polystyrène extrudé");

/// Answers the next material notice as it opens, "Rappeler dans 1 jour" (its modal loop
/// runs the timer).
class NoticeAnswer {
 public:
  NoticeAnswer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<frmAvertissement*>(QApplication::activeModalWidget());
      if (!dialog) return;
      timer_.stop();
      seen = true;
      dialog->cboDelai->setCurrentIndex(0);
      QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    timer_.start(5);
  }
  bool seen = false;

 private:
  QTimer timer_;
};

class TypicalSections : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's folder as installed: a copy of the build's data, the delivered
    // library among it; the program works there.
    program_ = dir_.filePath(QStringLiteral("programme"));
    const QDir data(QStringLiteral(ROULIERE_BINARY_DIR "/data"));
    for (const QString& name : {QStringLiteral("ROULIERE2.db"), QStringLiteral("CoupesTypes"), QStringLiteral("Rpt")}) {
      QDirIterator files(data.filePath(name), QDir::Files, QDirIterator::Subdirectories);
      if (QFileInfo(data.filePath(name)).isFile()) {
        ASSERT_TRUE(QDir().mkpath(program_));
        ASSERT_TRUE(QFile::copy(data.filePath(name), program_ + QLatin1Char('/') + name));
        continue;
      }
      while (files.hasNext()) {
        const QString from = files.next();
        const QString to = program_ + QLatin1Char('/') + data.relativeFilePath(from);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(to).absolutePath()));
        ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
      }
    }
    delivered_ = program_ + QStringLiteral("/ROULIERE2.db");
    previousFolder_ = QDir::currentPath();
    setProgramFolder(program_);
    QDir::setCurrent(program_);
    setSettingsFilePath(dir_.filePath(QStringLiteral("ROULIERE2.ini")));
    setUserDataFolder(dir_.filePath(QStringLiteral("utilisateur")));
    ASSERT_TRUE(core::InstallUserDatabase(delivered_, core::UserDatabasePath()));
    setSharedFileDialog(&dialogs_);
    previousMessages_ = setMessageHandler([this](const MessageRequest& m) {
      messages_ << m.text;
      return m.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No;
    });
  }
  void TearDown() override {
    delete main_.data();
    setMessageHandler(previousMessages_);
    setSharedFileDialog(nullptr);
    QDir::setCurrent(previousFolder_);
    setProgramFolder(QString());
    setUserDataFolder(QString());
    setSettingsFilePath(QString());
  }

  /// A shortcut of the main window, pressed once the window is the active one again: a
  /// window closed in front of it (the unit-cost grid, a notice) gives it the activation
  /// back through the window manager, in its own time, and a shortcut reaches only the
  /// active window.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.data(), test_support::kConditionWaitMs))
        << "the main window is not active again";
    QTest::keyClick(main_->windowHandle(), key, modifiers);
  }

  /// `key`'s `column` in the library at `path`.
  static QVariant LibraryValue(const QString& path, const QString& key, const char* column) {
    const core::Connection conn = core::OpenDatabase(path);
    const core::RowSet rows = core::SelectRows(conn, QStringLiteral("Materiaux"), QStringLiteral("Cle"), key);
    return rows.RowCount() == 1 ? rows.Value(0, QString::fromLatin1(column)) : QVariant();
  }

  /// The unit cost of MG-20 set in the unit-cost grid, as the user sets it
  /// (Édition › Coûts unitaires par défaut), then the grid closed with "Fermer".
  void SetGravelCost(const QString& typed) {
    main_->mnuEditUnitCosts->trigger();
    frmEditDataDB* grid = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* g = qobject_cast<frmEditDataDB*>(w); g && g->isVisible()) grid = g;
    ASSERT_NE(grid, nullptr) << "the unit-cost grid did not open";
    const auto* model = dynamic_cast<const shell::MaterialsGridModel*>(grid->grdMaterialCosts->model());
    ASSERT_NE(model, nullptr);
    int row = -1;
    for (int r = 0; r < model->rowCount(); ++r)
      if (model->index(r, model->ColumnOf(QStringLiteral("Cle"))).data().toString() == kGravel) row = r;
    ASSERT_GE(row, 0);
    ASSERT_TRUE(gridtest::TypeIntoCell(grid->grdMaterialCosts, row, model->ColumnOf(QStringLiteral("CoutUnitaire")),
                                       typed));
    QPointer<frmEditDataDB> closing = grid;
    QTest::mouseClick(grid->cmdClose, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closing || !closing->isVisible(); }, test_support::kConditionWaitMs));
  }

  /// Chooses `name` in the material list of `row` from the keyboard: the list opened with
  /// Alt+Down (it is filled for its row as it opens), the line picked, Enter. (The pointer
  /// is kept off the list, whose line under it would be the one picked.)
  static void Choose(const ProjectWidgets& editor, int row, const QString& name) {
    MaterialList* list = editor.cboMaterial[static_cast<std::size_t>(row)];
    QCursor::setPos(list->window()->mapToGlobal(QPoint(2, 2)));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->view()->isVisible(); }, test_support::kConditionWaitMs));
    const int line = list->findText(name, Qt::MatchExactly);
    ASSERT_GE(line, 0) << name.toStdString() << " is not offered on row " << row;
    list->view()->setCurrentIndex(list->model()->index(line, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
  }

  QTemporaryDir dir_;
  QString program_;
  QString delivered_;
  QString previousFolder_;
  test_project::ScriptedDialogs dialogs_;
  QStringList messages_;
  MessageHandler previousMessages_;
  QPointer<frmMain> main_;
  test_support::FrenchUser french_;
};

TEST_F(TypicalSections, EachWorksOnTheUsersLibraryAndLeavesTheDeliveredOneAsItWas) {
  if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
  const QByteArray deliveredBytes = Bytes(delivered_);
  main_ = new frmMain;
  main_->resize(1400, 900);
  main_->show();
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.data(), test_support::kConditionWaitMs));

  // The user's library: MG-20 at 33 $/t instead of the delivered 22.
  ASSERT_EQ(LibraryValue(core::UserDatabasePath(), kGravel, "CoutUnitaire").toDouble(), 22.0);
  SetGravelCost(QStringLiteral("33"));
  ASSERT_EQ(LibraryValue(core::UserDatabasePath(), kGravel, "CoutUnitaire").toDouble(), 33.0);

  bool answered = false;
  for (const char* section : {"Autoroute", "Route régionale", "Route locale sur argile"}) {
    SCOPED_TRACE(section);
    const QString name = QString::fromUtf8(section);
    dialogs_.opens = {program_ + QStringLiteral("/CoupesTypes/") + name + QStringLiteral(".rou")};
    Key(Qt::Key_T, Qt::ControlModifier);
    frmProject* project = main_->ActiveProject();
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->windowTitle(), name);
    EXPECT_EQ(project->DatabasePath(), core::UserDatabasePath());
    const ProjectWidgets editor(*project->ctlProject1);

    // The gravel's cost, as the section gives it, then as the user's library does.
    int gravel = 0;
    for (int row = 1; row <= ProjectWidgets::kRows; ++row)
      if (editor.cboMaterial[static_cast<std::size_t>(row)]->currentText().startsWith(QStringLiteral("Granulat concassé MG-20")))
        gravel = row;
    ASSERT_GT(gravel, 0) << "no MG-20 row";
    const float given = editor.nmbCost[static_cast<std::size_t>(gravel)]->Value().toFloat();
    ASSERT_GT(given, 0.0f);
    QTest::mouseClick(editor.cmdRestore, Qt::LeftButton);
    EXPECT_NEAR(editor.nmbCost[static_cast<std::size_t>(gravel)]->Value().toDouble(), 1.5 * given, 0.02)
        << "the cost of MG-20 is not the user's 33 $/t";

    // The insulation's notice: answered once, "dans 1 jour", into the user's library; the
    // next sections find the answer there and do not show it again.
    int insulated = 5;
    while (insulated > 3 && editor.cboMaterial[static_cast<std::size_t>(insulated)]->currentText().isEmpty()) --insulated;
    {
      NoticeAnswer notice;
      Choose(editor, insulated, kInsulation);
      EXPECT_EQ(notice.seen, !answered) << "the notice answered in the user's library was shown again";
      answered = answered || notice.seen;
    }
    EXPECT_EQ(editor.cboMaterial[static_cast<std::size_t>(insulated)]->currentText(), kInsulation);
    EXPECT_GT(LibraryValue(core::UserDatabasePath(), QStringLiteral("XPS-50"), "AvertirApres").toDouble(),
              SerialOf(QDateTime::currentDateTime()));

    // Saved under a name of the user's: the file names the user's library.
    const QString file = dir_.filePath(name + QStringLiteral(".rou"));
    dialogs_.saves = {file};
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QFileInfo::exists(file)) << "Ctrl+S did not save the project";
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(Bytes(file)));
    EXPECT_EQ(doc.documentElement().attribute(QStringLiteral("AccesBD")), core::UserDatabasePath());
    ASSERT_TRUE(main_->ActiveProject()->parentWidget()->close());
  }
  EXPECT_TRUE(answered) << "the insulation's notice was never shown";
  // The insulation's thinner limits are told, row by row; nothing else.
  for (const QString& m : messages_)
    EXPECT_TRUE(m.contains(QStringLiteral("l'épaisseur maximale par défaut est de 100 mm"))) << m.toStdString();
  EXPECT_TRUE(Bytes(delivered_) == deliveredBytes) << "the delivered library was written";
}

}  // namespace
