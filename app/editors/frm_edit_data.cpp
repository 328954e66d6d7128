#include "editors/frm_edit_data.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

#include <exception>

#include "controls/keypad_decimal.h"
#include "controls/pending_entry.h"
#include "core/storage/settings.h"
#include "core/widgets/strings.h"
#include "core/storage/user_messages.h"
#include "editors/materials_grid.h"

namespace {

constexpr int kLineTwips = 180;
constexpr int kMaterialWidthTwips = 3000;
constexpr int kGapTwips = 60;

// The message as the text box shows it: CR-LF (the stored form) becomes a line feed.
QString ShownMessage(const QString& message) {
  QString text = message;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

// Text lines of the explanation box: one for an empty message, else the message's lines
// plus a spare one.
int MessageLines(const QString& message) {
  if (message.isEmpty()) return 1;
  return static_cast<int>(ShownMessage(message).count(u'\n')) + 2;
}

}  // namespace

frmEditData::frmEditData(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmEditData"));
  setAttribute(Qt::WA_DeleteOnClose);

  model_ = new shell::MaterialsGridModel(this);
  model_->setReadOnlyColumns({QStringLiteral("Cle"), QStringLiteral("Materiau")});
  model_->setKeepEditionsLog(true);
  model_->setFormatEditedColumns(true);
  connect(model_, &shell::MaterialsGridModel::cellSaved, this, &frmEditData::OnCellSaved);

  dtgrdMaterials = new shell::MaterialsGridView(this);
  dtgrdMaterials->setObjectName(QStringLiteral("dtgrdMaterials"));
  dtgrdMaterials->setModel(model_);
  delegate_ = new shell::MaterialCellDelegate(dtgrdMaterials);
  dtgrdMaterials->setItemDelegate(delegate_);
  dtgrdMaterials->verticalHeader()->hide();
  dtgrdMaterials->setSelectionMode(QAbstractItemView::SingleSelection);
  dtgrdMaterials->setSelectionBehavior(QAbstractItemView::SelectItems);

  txtExplanation = new QPlainTextEdit(this);
  txtExplanation->setObjectName(QStringLiteral("Text1"));
  txtExplanation->setReadOnly(true);
  // A long line wraps into the box's spare line rather than being cut.
  txtExplanation->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  txtExplanation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The explanation reads like a tooltip: the system's tooltip colours.
  QPalette tip = txtExplanation->palette();
  tip.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
  tip.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
  txtExplanation->setPalette(tip);

  cmdClose = new QPushButton(QStringLiteral("Fermer"), this);
  cmdClose->setObjectName(QStringLiteral("Command1"));
  // A click leaves the keys in the cell being typed: the button takes the typing itself,
  // and a value the cell refuses keeps the window open. Tab still reaches it.
  cmdClose->setFocusPolicy(Qt::TabFocus);
  connect(cmdClose, &QPushButton::clicked, this, [this] {
    if (controls::CommitPendingEntries(this)) close();
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(shell::TwipsToPixelsY(this, kGapTwips));
  layout->addWidget(dtgrdMaterials, 1);
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(shell::TwipsToPixelsX(this, kGapTwips));
  bottom->addWidget(txtExplanation, 1);
  bottom->addWidget(cmdClose, 0, Qt::AlignTop);
  layout->addLayout(bottom);

  const QSize button = cmdClose->sizeHint();
  cmdClose->setFixedSize(std::max(shell::TwipsToPixelsX(this, 975), button.width()),
                         std::max(shell::TwipsToPixelsY(this, 375), button.height()));
  setTabOrder(dtgrdMaterials, cmdClose);
  txtExplanation->setFocusPolicy(Qt::ClickFocus);

  controls::InstallKeypadDecimalKey(this);
  LoadFormStrings(this);
}

frmEditData::~frmEditData() { Unload(); }

void frmEditData::setFieldsList(const QString& list) {
  QString stored = list;
  if (!stored.contains(QLatin1String("Materiau"), Qt::CaseInsensitive)) stored.prepend(QStringLiteral("Materiau,"));
  if (!stored.contains(QLatin1String("Cle"), Qt::CaseInsensitive)) stored.prepend(QStringLiteral("Cle,"));
  fieldsList_ = stored;
}

void frmEditData::setRowJudge(shell::MaterialRowJudge judge) { delegate_->setRowJudge(std::move(judge)); }

int frmEditData::ExplanationHeightTwips() const { return MessageLines(message_) * kLineTwips; }

void frmEditData::Load() {
  if (loaded_) return;
  loaded_ = true;
  fitOnContent_ = !shell::RestoreGridPlacement(this, TableEditorSection(titre1_));
}

void frmEditData::Unload() {
  if (!loaded_ || unloaded_) return;
  unloaded_ = true;
  // Nothing that fails here may keep the window from closing.
  try {
    model_->setRows(std::nullopt);
  } catch (const std::exception&) {
  }
  try {
    shell::SaveGridPlacement(this, TableEditorSection(titre1_));
  } catch (const std::exception&) {
  }
}

void frmEditData::DataSourceSet(std::optional<core::RowSet> rows) {
  Load();
  model_->setRows(std::nullopt);
  if (!rows) {
    dtgrdMaterials->setEnabled(false);
    return;
  }
  dtgrdMaterials->setEnabled(true);
  model_->setRows(std::move(rows));
  LayoutGridColumns();
  if (fitOnContent_) {
    // First opening of this group: every row and column, and the explanation unwrapped.
    fitOnContent_ = false;
    int longest = 0;
    for (const QString& line : ShownMessage(message_).split(QLatin1Char('\n')))
      longest = std::max(longest, txtExplanation->fontMetrics().horizontalAdvance(line));
    const int chrome =
        2 * txtExplanation->frameWidth() + static_cast<int>(2 * txtExplanation->document()->documentMargin()) + 4;
    shell::FitGridWindow(this, dtgrdMaterials, txtExplanation, longest + chrome);
  }
}

void frmEditData::LayoutGridColumns() {
  // The symbol and the group's name, one blank apart; nothing trails a group without a name.
  setWindowTitle((QStringLiteral("Paramètres avancés: ") + titre1_ + QLatin1Char(' ') + titre2_).trimmed());

  txtExplanation->setPlainText(ShownMessage(message_));
  // The box holds every line of the message and one more, in whatever font it has.
  const int lines = MessageLines(message_);
  const int lineHeight = std::max(txtExplanation->fontMetrics().lineSpacing(), shell::TwipsToPixelsY(this, kLineTwips));
  const int chrome =
      2 * txtExplanation->frameWidth() + static_cast<int>(2 * txtExplanation->document()->documentMargin());
  txtExplanation->setFixedHeight(lines * lineHeight + chrome);

  QStringList wanted;
  for (const QString& item : fieldsList_.split(QRegularExpression(QStringLiteral("[, ]")), Qt::SkipEmptyParts))
    wanted << item;
  for (int c = 0; c < model_->columnCount(); ++c) {
    const QString name = model_->ColumnName(c);
    if (name.compare(QLatin1String("Cle"), Qt::CaseInsensitive) == 0) {
      dtgrdMaterials->setColumnHidden(c, true);
    } else if (name.compare(QLatin1String("Materiau"), Qt::CaseInsensitive) == 0) {
      dtgrdMaterials->setColumnHidden(c, false);
      dtgrdMaterials->setColumnWidth(c, shell::TwipsToPixelsX(this, kMaterialWidthTwips));
    } else {
      bool shown = false;
      for (const QString& w : wanted)
        if (w.compare(name, Qt::CaseInsensitive) == 0) shown = true;
      dtgrdMaterials->setColumnHidden(c, !shown);
      // A parameter's column is as wide as its heading and values need, so that a group
      // of seven fits on a laptop's screen beside the material names.
      if (shown) dtgrdMaterials->resizeColumnToContents(c);
    }
  }
}

void frmEditData::OnCellSaved(int row, int column) {
  // The owner's handler runs inside the grid's edit: nothing it raises may escape.
  try {
    const core::RowSet* rows = model_->Rows();
    if (rows == nullptr) return;
    Q_EMIT GridChange(rows->Value(row, QStringLiteral("Cle")).toString(), model_->ColumnName(column));
  } catch (const std::exception& e) {
    ShowMessage(QStringLiteral("Erreur après la modification : ") + QString::fromUtf8(e.what()), MsgButtons::Ok,
                MsgIcon::Critical);
  }
}

void frmEditData::showEvent(QShowEvent* event) {
  Load();
  QWidget::showEvent(event);
}

void frmEditData::closeEvent(QCloseEvent* event) {
  // The window system's close (title bar, window menu) is the user's; "Fermer" and the
  // program close the window themselves and tell nobody. The user's close takes the cell
  // being typed first.
  if (event->spontaneous() && !unloaded_ && !controls::CommitPendingEntries(this)) {
    event->ignore();
    return;
  }
  if (event->spontaneous() && !formCloseSent_) {
    formCloseSent_ = true;
    Q_EMIT FormClose();
  }
  Unload();
  event->accept();
}
