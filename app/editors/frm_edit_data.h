#pragma once
// The advanced-parameter editor: a grid over the materials of one project (rows of the
// project's working copy of the materials table) showing the material names and the
// columns of one parameter group. Every typed value is checked against the materials
// rules and, once accepted, written at once into the working copy; the owner hears of
// each change through GridChange. The reference database is never written here.
//
// Use: create it with the owner as parent, set FieldsList, Titre1, Titre2 and message,
// call DataSourceSet with the rows, show it. Titre1 must be set before the first
// DataSourceSet: the window takes its placement from the settings section
// "GRILLE <Titre1>" then. The window deletes itself when closed; hold it in a QPointer.
// FormClose comes only from the title bar's close box; "Fermer" closes without it. A
// slot of FormClose may close the window or call deleteLater, but must not delete it.
// Either close takes the cell being typed first, as leaving the cell would; a value the
// column's rule refuses keeps the window open, the cell saying why.

#include <QString>
#include <QWidget>

#include <optional>

#include "core/storage/database.h"
#include "editors/material_rules.h"

class QCloseEvent;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QTableView;

namespace shell {
class MaterialsGridModel;
class MaterialsGridView;
class MaterialCellDelegate;
}  // namespace shell

class frmEditData : public QWidget {
  Q_OBJECT

 public:
  explicit frmEditData(QWidget* owner = nullptr);
  ~frmEditData() override;

  /// The columns to show, separated by commas (blanks allowed). Stored with "Materiau,"
  /// put in front when the list lacks "Materiau", then "Cle," when it lacks "Cle" (each
  /// looked for anywhere in the list, without regard to case).
  QString FieldsList() const { return fieldsList_; }
  void setFieldsList(const QString& list);
  /// The parameter group's symbol ("a", "Mr" ...): caption and placement section.
  QString Titre1() const { return titre1_; }
  void setTitre1(const QString& title) { titre1_ = title; }
  /// The parameter group's name (may be empty).
  QString Titre2() const { return titre2_; }
  void setTitre2(const QString& title) { titre2_ = title; }
  /// The explanation shown under the grid; lines separated by CR-LF (or LF).
  QString message() const { return message_; }
  void setMessage(const QString& text) { message_ = text; }

  /// Shows `rows` (the window owns them from now on), or nothing: an empty, disabled
  /// grid. The rows shown before are released. Rows must have the columns Cle, Materiau
  /// and Editions.
  void DataSourceSet(std::optional<core::RowSet> rows);

  /// The height the explanation takes, in twips: 180 for an empty message, else one
  /// 180-twip line per line of text plus one.
  int ExplanationHeightTwips() const;

  shell::MaterialsGridModel* Model() const { return model_; }

  /// How the owner's layers judge a row once a typed value has met its column's rule
  /// (shell::MaterialEditRefusal): an edit they would not take is refused at its cell.
  void setRowJudge(shell::MaterialRowJudge judge);

  /// The grid; a cell being typed is the project's typing in progress.
  shell::MaterialsGridView* dtgrdMaterials = nullptr;
  QPlainTextEdit* txtExplanation = nullptr;
  QPushButton* cmdClose = nullptr;

 Q_SIGNALS:
  /// The user closed the window with the title bar's close box (once).
  void FormClose();
  /// An accepted value of column `FieldName` of the material `Material` (its key) has
  /// been written into the working copy.
  void GridChange(const QString& Material, const QString& FieldName);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Load();
  void Unload();
  void LayoutGridColumns();
  void OnCellSaved(int row, int column);

  QString fieldsList_;
  QString titre1_;
  QString titre2_;
  QString message_;
  shell::MaterialsGridModel* model_ = nullptr;
  shell::MaterialCellDelegate* delegate_ = nullptr;
  bool loaded_ = false;
  bool unloaded_ = false;
  bool formCloseSent_ = false;
  /// No placement saved for this group yet: the first rows shown size the window.
  bool fitOnContent_ = false;
};
