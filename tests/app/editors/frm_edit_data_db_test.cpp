// The unit-cost grid, on a temporary copy of the delivered reference database.
#include "editors/frm_edit_data_db.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/reason_balloon.h"
#include "core/storage/database.h"
#include "core/storage/globals.h"
#include "core/storage/profile_file.h"
#include "core/storage/user_messages.h"
#include "grid_typing.h"
#include "app/shell/settings_fixture.h"
#include "editors/materials_grid.h"
#include "support/screens.h"
#include "support/write_protected.h"

namespace {

const QString kDelivered = QStringLiteral(ROULIERE_BINARY_DIR "/data/ROULIERE2.db");
const QString kMaterial = QStringLiteral("ESG-10");

class UnitCostGrid : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    ASSERT_TRUE(QFileInfo::exists(kDelivered)) << "the reference_db target builds it";
    db_ = CopyDatabase(dir_.path());
    UseDatabase(db_);
    previousHandler_ = setMessageHandler([this](const MessageRequest& r) {
      messages_ << r.text;
      return MsgResult::Ok;
    });
  }
  void TearDown() override {
    setMessageHandler(previousHandler_);
    QLocale::setDefault(QLocale::c());
    SettingsFixture::TearDown();
  }

  static QString CopyDatabase(const QString& folder) {
    QDir().mkpath(folder);
    const QString copy = folder + "/ROULIERE2.db";
    EXPECT_TRUE(QFile::copy(kDelivered, copy));
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
  }
  void UseDatabase(const QString& path) {
    WriteIni(QStringLiteral("[OPTIONS]\nDefaultDBPath=%1\n").arg(path).toUtf8());
  }

  // What the master table holds, read on a connection of its own.
  QVariant Master(const QString& column, const QString& key = kMaterial) const {
    core::Connection conn = core::OpenDatabase(db_);
    QSqlQuery q(conn->Db());
    q.prepare(QStringLiteral("SELECT %1 FROM Materiaux WHERE Cle = ?").arg(core::QuoteName(column)));
    q.addBindValue(key);
    EXPECT_TRUE(q.exec() && q.next());
    const QVariant v = q.value(0);
    q = QSqlQuery();
    return v;
  }

  QPointer<frmEditDataDB> OpenShown() {
    QPointer<frmEditDataDB> w = frmEditDataDB::Open();
    EXPECT_FALSE(w.isNull());
    if (w) {
      w->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  static int Row(frmEditDataDB* w, const QString& key) {
    const core::RowSet* rows = w->Model()->Rows();
    for (int r = 0; r < rows->RowCount(); ++r)
      if (rows->Value(r, "Cle").toString() == key) return r;
    return -1;
  }
  static void Close(QPointer<frmEditDataDB>& w) {
    if (w) w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QString db_;
  QStringList messages_;
  MessageHandler previousHandler_;
};

TEST_F(UnitCostGrid, ShowsEveryMaterialWithItsCostColumns) {
  QPointer<frmEditDataDB> w = OpenShown();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Coûts unitaires (Base de données)");
  EXPECT_EQ(w->lblGridCaption->text(), db_);
  shell::MaterialsGridModel* model = w->Model();
  ASSERT_EQ(model->columnCount(), 4);
  EXPECT_EQ(model->ColumnName(0), "Cle");
  EXPECT_EQ(model->ColumnName(1), "Materiau");
  EXPECT_EQ(model->ColumnName(2), "CoutUnitaire");
  EXPECT_EQ(model->ColumnName(3), "UnitesCout");
  EXPECT_TRUE(w->grdMaterialCosts->isColumnHidden(0));
  // The widths in twips, or the heading's width when the font needs more.
  const int twips[] = {0, 3000, 1000, 1200};
  for (int c = 1; c <= 3; ++c) {
    const int heading = w->grdMaterialCosts->horizontalHeader()->sectionSizeHint(c);
    EXPECT_EQ(w->grdMaterialCosts->columnWidth(c), std::max(shell::TwipsToPixelsX(w, twips[c]), heading)) << c;
  }
  core::Connection conn = core::OpenDatabase(db_);
  EXPECT_EQ(model->rowCount(), core::OpenReadOnly(conn, "SELECT count(*) FROM Materiaux").Value(0, 0).toInt());
  // The name cannot be edited.
  EXPECT_EQ(gridtest::OpenEditor(w->grdMaterialCosts, Row(w, kMaterial), 1), nullptr);
  // The headings in words, with their accents.
  QStringList headings;
  for (int c = 1; c <= 3; ++c) headings << model->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headings, (QStringList{"Matériau", "Coût unitaire", "Unités"}));
  // No placement saved yet: at the corner, every column in view, and every row when the
  // screen has room for them; the grid fills the window above its button.
  EXPECT_EQ(w->pos(), QPoint(0, 0));
  EXPECT_GE(w->width(), shell::TwipsToPixelsX(w, 6195));
  EXPECT_FALSE(w->grdMaterialCosts->horizontalScrollBar()->isVisible());
  const QSize room = w->screen()->availableGeometry().size();
  EXPECT_LE(w->height(), room.height());
  if (w->height() < room.height() - 48) {
    EXPECT_FALSE(w->grdMaterialCosts->verticalScrollBar()->isVisible());
  }
  EXPECT_GE(w->grdMaterialCosts->width(), w->width() - 8);
  EXPECT_GE(w->grdMaterialCosts->height() + w->lblGridCaption->height() + w->cmdClose->height(), w->height() - 16);
  test_support::SaveScreen(w, "couts-unitaires");
  Close(w);
}

TEST_F(UnitCostGrid, FermerAndEscapeCloseTheWindowButEscapeFirstCancelsAnEdit) {
  QPointer<frmEditDataDB> w = OpenShown();
  ASSERT_TRUE(w);
  const QVariant before = Master("CoutUnitaire");
  // Escape in a cell being edited gives the cell back and leaves the window open.
  QLineEdit* editor = gridtest::OpenEditor(w->grdMaterialCosts, Row(w, kMaterial), 2);
  ASSERT_NE(editor, nullptr);
  editor->setText("99");
  QTest::keyClick(editor, Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_FALSE(w.isNull());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Master("CoutUnitaire"), before);
  // Escape on the grid closes the window.
  QTest::keyClick(w->grdMaterialCosts, Qt::Key_Escape);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());

  QPointer<frmEditDataDB> again = OpenShown();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->cmdClose->text(), QStringLiteral("Fermer"));
  QTest::mouseClick(again->cmdClose, Qt::LeftButton);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(again.isNull());
  // The placement is kept whichever way the window closed.
  EXPECT_TRUE(ProfileValue(ini_, "GRILLE COUTS UNITAIRES", "WindowWidth").has_value());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(UnitCostGrid, OnlyWhatTheCostRulesAcceptReachesTheMasterTable) {
  struct Case {
    int column;  // 2 CoutUnitaire, 3 UnitesCout
    const char* typed;
    bool accepted;
    const char* reason = "";  // said at the cell of a refused value
  };
  const char* const unit = "Unité attendue : $/tonne, $/m2 ou $/m3";
  const Case cases[] = {
      {2, "12,5", true},
      {2, "0", true},
      {2, "-1", false, "Valeur refusée : le minimum est 0"},
      {2, "-5", false, "Valeur refusée : le minimum est 0"},
      {2, "100000", true},
      {2, "1e9", false, "Valeur refusée : le maximum est 100\u202f000"},
      {2, "douze", false, "Nombre attendu"},
      {2, "abc", false, "Nombre attendu"},
      {2, "", false, "Valeur requise"},
      {3, "$/M3", true},
      {3, "$/m2", true},
      {3, "$/m", false, unit},
      {3, "", false, unit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    QPointer<frmEditDataDB> w = OpenShown();
    ASSERT_TRUE(w);
    const QString column = w->Model()->ColumnName(c.column);
    const QVariant before = Master(column);
    ASSERT_TRUE(gridtest::TypeIntoCell(w->grdMaterialCosts, Row(w, kMaterial), c.column, QString::fromUtf8(c.typed)));
    QApplication::processEvents();  // the reason shows once the edit is over
    const QVariant after = Master(column);
    EXPECT_EQ(controls::ShownReason(), QString::fromUtf8(c.reason));
    EXPECT_EQ(controls::ReasonWidget(), c.accepted ? nullptr : static_cast<QWidget*>(w->grdMaterialCosts));
    if (!c.accepted) {
      EXPECT_EQ(after, before);
    } else if (c.column == 2) {
      EXPECT_EQ(after.toDouble(), QLocale().toDouble(QString::fromUtf8(c.typed)));
    } else {
      EXPECT_EQ(after.toString(), QString::fromUtf8(c.typed));
    }
    Close(w);
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

TEST_F(UnitCostGrid, TwoWindowsEditTheSameMaterialWithoutUndoingEachOther) {
  QPointer<frmEditDataDB> a = OpenShown();
  QPointer<frmEditDataDB> b = OpenShown();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.data(), b.data());
  ASSERT_TRUE(gridtest::TypeIntoCell(b->grdMaterialCosts, Row(b, kMaterial), 3, "$/m3"));
  ASSERT_TRUE(gridtest::TypeIntoCell(a->grdMaterialCosts, Row(a, kMaterial), 2, "99"));
  EXPECT_EQ(Master("CoutUnitaire").toDouble(), 99.0);
  EXPECT_EQ(Master("UnitesCout").toString(), "$/m3");
  // The last change written wins.
  ASSERT_TRUE(gridtest::TypeIntoCell(b->grdMaterialCosts, Row(b, kMaterial), 2, "77"));
  EXPECT_EQ(Master("CoutUnitaire").toDouble(), 77.0);
  Close(a);
  Close(b);
}

TEST_F(UnitCostGrid, AMaterialGoneFromTheTableIsReportedNotTakenAsWritten) {
  QPointer<frmEditDataDB> w = OpenShown();
  ASSERT_TRUE(w);
  {
    core::Connection other = core::OpenDatabase(db_);
    core::Execute(other, "DELETE FROM Materiaux WHERE Cle = ?", {kMaterial});
  }
  const int row = Row(w, kMaterial);
  const QVariant before = w->Model()->Rows()->Value(row, "CoutUnitaire");
  ASSERT_TRUE(gridtest::TypeIntoCell(w->grdMaterialCosts, row, 2, "50"));
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(kMaterial)) << messages_[0].toStdString();
  EXPECT_EQ(w->Model()->Rows()->Value(row, "CoutUnitaire"), before);
  Close(w);
}

// A library the user may read but not write (the file, or the folder where each change
// makes its journal): a cost typed is refused, said in French with the file's name, and
// the cell keeps the cost the library holds.
TEST_F(UnitCostGrid, ACostTheLibraryCannotTakeIsRefusedNamingTheFile) {
  db_ = CopyDatabase(dir_.path() + "/bibliotheque");
  UseDatabase(db_);
  for (const QString& protectedPath : {db_, QFileInfo(db_).absolutePath()}) {
    SCOPED_TRACE(protectedPath.toStdString());
    messages_.clear();
    const test_support::WriteProtected readOnly(protectedPath);
    QPointer<frmEditDataDB> w = OpenShown();
    ASSERT_TRUE(w);
    const int row = Row(w, kMaterial);
    const QVariant before = Master("CoutUnitaire");
    const QString shown = w->Model()->index(row, 2).data().toString();
    ASSERT_TRUE(gridtest::TypeIntoCell(w->grdMaterialCosts, row, 2, "99"));
    ASSERT_EQ(messages_.size(), 1);
    const QString& message = messages_[0];
    EXPECT_TRUE(message.startsWith("La valeur de « Coût unitaire » n'a pas pu être enregistrée")) << message.toStdString();
    EXPECT_TRUE(message.contains(db_)) << message.toStdString();
    EXPECT_TRUE(message.contains("protégé en écriture")) << message.toStdString();
    for (const char* english : {"readonly", "attempt", "Impossible de récupérer"})
      EXPECT_FALSE(message.contains(QString::fromUtf8(english))) << message.toStdString();
    EXPECT_EQ(Master("CoutUnitaire"), before);
    EXPECT_EQ(w->Model()->Rows()->Value(row, "CoutUnitaire"), before);
    EXPECT_EQ(w->Model()->index(row, 2).data().toString(), shown);
    Close(w);
  }
}

TEST_F(UnitCostGrid, ADatabaseThatCannotBeOpenedIsNamedAndGivesNoWindow) {
  QTemporaryDir other;
  const QString missing = other.filePath("absente.db");
  const QString notADatabase = other.filePath("texte.db");
  {
    QFile f(notADatabase);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
  }
  const QString noTable = other.filePath("vide.db");
  {
    QFile f(noTable);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));  // an empty file is an empty database
  }
  for (const QString& path : {missing, notADatabase, noTable}) {
    SCOPED_TRACE(path.toStdString());
    messages_.clear();
    UseDatabase(path);
    EXPECT_EQ(frmEditDataDB::Open(), nullptr);
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(path));
    EXPECT_TRUE(messages_[0].startsWith("Impossible d'ouvrir la base de données"));
  }
}

TEST_F(UnitCostGrid, WithoutASettingTheUsersDatabaseIsUsed) {
  QTemporaryDir userData;
  setUserDataFolder(userData.path());
  db_ = CopyDatabase(userData.path());
  WriteIni("[OPTIONS]\nDefaultDBPath=\n");
  QPointer<frmEditDataDB> w = OpenShown();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->DatabasePath(), db_);
  Close(w);
  setUserDataFolder(QString());
}

TEST_F(UnitCostGrid, ALongPathIsShortenedInTheGridCaption) {
  // A path of exactly 120 characters.
  QString folder = dir_.path() + "/";
  const QString tail = "/ROULIERE2.db";
  while (folder.size() + tail.size() < 120) folder += QString("d%1/").arg(folder.size() % 10);
  folder.chop(1);
  folder = folder.left(120 - tail.size());
  ASSERT_EQ((folder + tail).size(), 120);
  db_ = CopyDatabase(folder);
  UseDatabase(db_);
  QPointer<frmEditDataDB> w = OpenShown();
  ASSERT_TRUE(w);
  const QString caption = w->lblGridCaption->text();
  EXPECT_LE(caption.size(), 90);
  EXPECT_TRUE(caption.contains("/.../"));
  EXPECT_TRUE(caption.endsWith(tail));
  Close(w);
}

TEST_F(UnitCostGrid, ReopeningRestoresTheLastPlacement) {
  QPointer<frmEditDataDB> w = OpenShown();
  ASSERT_TRUE(w);
  w->move(shell::TwipsToPixelsX(w, 3000), shell::TwipsToPixelsY(w, 1500));
  w->resize(shell::TwipsToPixelsX(w, 7500), shell::TwipsToPixelsY(w, 6000));
  Close(w);
  EXPECT_EQ(ProfileValue(ini_, "GRILLE COUTS UNITAIRES", "WindowLeft"), QString("3000"));
  EXPECT_EQ(ProfileValue(ini_, "GRILLE COUTS UNITAIRES", "WindowHeight"), QString("6000"));
  QPointer<frmEditDataDB> again = OpenShown();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->pos(), QPoint(shell::TwipsToPixelsX(again, 3000), shell::TwipsToPixelsY(again, 1500)));
  EXPECT_EQ(again->size(), QSize(shell::TwipsToPixelsX(again, 7500), shell::TwipsToPixelsY(again, 6000)));
  Close(again);
}

TEST_F(UnitCostGrid, Picture) {
  WriteIni(QStringLiteral("[OPTIONS]\nDefaultDBPath=%1\n[GRILLE COUTS UNITAIRES]\nWindowWidth=7500\n"
                          "WindowHeight=4500\n")
               .arg(db_)
               .toUtf8());
  QPointer<frmEditDataDB> w = OpenShown();
  ASSERT_TRUE(w);
  test_support::SaveScreen(w, "frmEditDataDB");
  // The saved size, the database named above the grid, and a material's row as the
  // database has it.
  EXPECT_EQ(w->width(), shell::TwipsToPixelsX(w, 7500));
  EXPECT_EQ(w->lblGridCaption->text(), db_);
  const int row = Row(w, kMaterial);
  ASSERT_GE(row, 0);
  EXPECT_EQ(w->Model()->index(row, 1).data().toString(), Master("Materiau").toString());
  EXPECT_EQ(w->Model()->index(row, 2).data().toString(), QLocale().toString(Master("CoutUnitaire").toDouble()));
  EXPECT_EQ(w->Model()->index(row, 3).data().toString(), Master("UnitesCout").toString());
  Close(w);
}

}  // namespace
