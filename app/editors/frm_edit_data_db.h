#pragma once
// The unit-cost grid: every material of the reference database (the one the setting
// DefaultDBPath of "OPTIONS" names) with its unit cost and cost unit, edited in the
// master table itself. Projects made or opened afterwards take the new costs; open
// projects keep their working copies. Several windows may be open at once, each on its
// own connection; each accepted cell is written at once, alone, so that two windows
// never put back each other's other columns.

#include <QString>
#include <QWidget>

#include "core/storage/database.h"

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTableView;

namespace shell {
class MaterialsGridModel;
}  // namespace shell

class frmEditDataDB : public QWidget {
  Q_OBJECT

 public:
  /// Opens a new window on the reference database, owned by `owner` (not shown yet).
  /// When the database or its materials table cannot be opened the user is told, with
  /// the file's name, and there is no window (nullptr). The window deletes itself when
  /// closed.
  static frmEditDataDB* Open(QWidget* owner = nullptr);

  ~frmEditDataDB() override;

  /// The database file shown.
  QString DatabasePath() const { return path_; }
  shell::MaterialsGridModel* Model() const { return model_; }

  /// The grid's caption: the database path shortened to at most 90 characters.
  QLabel* lblGridCaption = nullptr;
  QTableView* grdMaterialCosts = nullptr;
  /// "Fermer": closes the window, as Escape does.
  QPushButton* cmdClose = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  frmEditDataDB(QWidget* owner, core::Connection conn, core::RowSet rows, QString path);
  void SavePlacement();

  core::Connection conn_;
  QString path_;
  shell::MaterialsGridModel* model_ = nullptr;
  bool placementSaved_ = false;
};
