#include "editors/frm_edit_data_db.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include <base/error.h>

#include "controls/keypad_decimal.h"
#include "core/storage/file_names.h"
#include "core/storage/settings.h"
#include "core/widgets/strings.h"
#include "core/storage/user_messages.h"
#include "editors/materials_grid.h"

namespace {

const QString kQuery = QStringLiteral("SELECT Cle, Materiau, CoutUnitaire, UnitesCout FROM Materiaux");
constexpr int kCaptionLength = 90;

QString Section() { return QString::fromUtf8(kSecGrilleCoutsUnitaires); }

[[noreturn]] void Raise(const QString& text) {
  throw base::Error(core::kDbErrStatement, "frmEditDataDB", text.toStdString());
}

// Writes the one changed cell of a material, found by its key.
void WriteCell(const core::Connection& conn, const core::RowSet& rows, int row, int column) {
  const QString key = rows.Value(row, QStringLiteral("Cle")).toString();
  const QString field = rows.Columns().at(column);
  core::Execute(conn, QStringLiteral("UPDATE Materiaux SET %1 = ? WHERE Cle = ?").arg(core::QuoteName(field)),
                {rows.Value(row, column), key});
  const core::RowSet changed = core::OpenReadOnly(conn, QStringLiteral("SELECT changes()"));
  if (changed.RowCount() != 1 || changed.Value(0, 0).toLongLong() < 1)
    Raise(QStringLiteral("Le matériau « %1 » n'est plus dans la base de données.").arg(key));
}

}  // namespace

frmEditDataDB* frmEditDataDB::Open(QWidget* owner) {
  const QString path =
      core::ProjectDatabasePath(ReadSetting(QString::fromUtf8(kSecOptions), QStringLiteral("DefaultDBPath")));
  core::Connection conn;
  core::RowSet rows;
  try {
    conn = core::OpenDatabase(path);
    rows = core::OpenRecordset(conn, kQuery);
  } catch (const std::exception& e) {
    const auto* error = dynamic_cast<const base::Error*>(&e);
    QString reason;
    if (error != nullptr && error->Number() == core::kDbErrFileNotFound)
      reason = QStringLiteral("Le fichier est introuvable.");
    else if (conn)
      reason = QStringLiteral("La table des matériaux (Materiaux, avec Cle, Materiau, CoutUnitaire et UnitesCout) "
                              "est introuvable.");
    else
      reason = QStringLiteral("Ce fichier n'est pas une base de données lisible.");
    ShowMessage(QStringLiteral("Impossible d'ouvrir la base de données de référence suivante :\n%1\n\n%2")
                    .arg(path, reason),
                MsgButtons::Ok, MsgIcon::Critical);
    return nullptr;
  }
  return new frmEditDataDB(owner, std::move(conn), std::move(rows), path);
}

frmEditDataDB::frmEditDataDB(QWidget* owner, core::Connection conn, core::RowSet rows, QString path)
    : QWidget(owner, Qt::Window), conn_(std::move(conn)), path_(std::move(path)) {
  setObjectName(QStringLiteral("frmEditDataDB"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Coûts unitaires (Base de données)"));

  model_ = new shell::MaterialsGridModel(this);
  model_->setReadOnlyColumns({QStringLiteral("Cle"), QStringLiteral("Materiau")});
  // The master table is shared by every window and project to come: only what the
  // materials rules accept for a unit cost and its unit is written.
  const core::Connection writerConn = conn_;
  model_->setWriter([writerConn](core::RowSet& r, int row, int column) { WriteCell(writerConn, r, row, column); });
  model_->setRows(std::move(rows));

  lblGridCaption = new QLabel(ShortenPath(path_, kCaptionLength), this);
  lblGridCaption->setObjectName(QStringLiteral("lblGridCaption"));
  lblGridCaption->setAlignment(Qt::AlignCenter);
  lblGridCaption->setAutoFillBackground(true);
  lblGridCaption->setBackgroundRole(QPalette::Button);
  lblGridCaption->setFrameShape(QFrame::StyledPanel);
  lblGridCaption->setToolTip(path_);

  grdMaterialCosts = new shell::MaterialsGridView(this);
  grdMaterialCosts->setObjectName(QStringLiteral("DBGrid1"));
  grdMaterialCosts->setModel(model_);
  grdMaterialCosts->setItemDelegate(new shell::MaterialCellDelegate(grdMaterialCosts));
  grdMaterialCosts->verticalHeader()->hide();
  // Rows as high as their text needs: every material of the database fits on a laptop's
  // screen.
  grdMaterialCosts->verticalHeader()->setDefaultSectionSize(grdMaterialCosts->fontMetrics().height() + 6);
  grdMaterialCosts->setSelectionMode(QAbstractItemView::SingleSelection);

  cmdClose = new QPushButton(QStringLiteral("Fermer"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  cmdClose->setAutoDefault(false);
  // A click leaves the keys in the cell being typed, for the close to take it.
  cmdClose->setFocusPolicy(Qt::TabFocus);
  connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(0);
  layout->addWidget(lblGridCaption);
  layout->addWidget(grdMaterialCosts, 1);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 4, 0, 0);
  buttons->addStretch(1);
  buttons->addWidget(cmdClose);
  layout->addLayout(buttons);

  struct Width {
    const char* column;
    int twips;
  };
  for (const Width& w : {Width{"Materiau", 3000}, Width{"CoutUnitaire", 1000}, Width{"UnitesCout", 1200}}) {
    const int c = model_->ColumnOf(QString::fromLatin1(w.column));
    // Never narrower than the column's heading in the grid's font.
    if (c >= 0)
      grdMaterialCosts->setColumnWidth(
          c, std::max(shell::TwipsToPixelsX(this, w.twips), grdMaterialCosts->horizontalHeader()->sectionSizeHint(c)));
  }
  const int key = model_->ColumnOf(QStringLiteral("Cle"));
  if (key >= 0) grdMaterialCosts->setColumnHidden(key, true);

  controls::InstallKeypadDecimalKey(this);
  LoadFormStrings(this);
  // A first opening shows every material's columns; later ones, the user's placement.
  if (!shell::RestoreGridPlacement(this, Section())) shell::FitGridWindow(this, grdMaterialCosts);
}

void frmEditDataDB::keyPressEvent(QKeyEvent* event) {
  // Escape reaches the window when no cell is being edited (an edit takes it back).
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

frmEditDataDB::~frmEditDataDB() { SavePlacement(); }

void frmEditDataDB::SavePlacement() {
  if (placementSaved_) return;
  placementSaved_ = true;
  try {
    shell::SaveGridPlacement(this, Section());
  } catch (const std::exception&) {
  }
}

void frmEditDataDB::closeEvent(QCloseEvent* event) {
  // The cost being typed goes into the database as leaving its cell would, whoever closes
  // the window; one the rule refuses keeps it open, the cell saying why.
  if (!controls::CommitPendingEntries(this)) {
    event->ignore();
    return;
  }
  SavePlacement();
  event->accept();
}
