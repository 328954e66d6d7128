#include "controls/value_format_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/handler_guard.h"
#include "controls/display_format.h"
#include "controls/num_box.h"

namespace controls {

namespace {

constexpr double kPreviewNumber = 12345.678;
constexpr int kMaxDecimals = 30;

}  // namespace

QString BuildFixedFormat(int decimals, int atMost, int thousands) {
  QString pattern = thousands == 1 ? QStringLiteral("#,0") : QStringLiteral("0");
  if (decimals != 0) {
    pattern += QStringLiteral(".0");
    for (int i = 2; i <= decimals; ++i) pattern += atMost != 0 ? QLatin1Char('#') : QLatin1Char('0');
  }
  return pattern;
}

QString BuildFormatString(const FormatChoice& choice) {
  switch (choice.kind) {
    case 1: return BuildFixedFormat(choice.decimals, choice.atMost, choice.thousands);
    case 2: return BuildFixedFormat(choice.decimals, 0, 0) + QStringLiteral("E+00");
    default: return QString();
  }
}

FormatChoice ParseFormatString(const QString& pattern) {
  FormatChoice choice;
  if (pattern.isEmpty()) return choice;
  choice.kind = 1;
  bool decimalPart = false;
  for (const QChar c : pattern) {
    if (c == QLatin1Char(',')) {
      choice.thousands = 1;
    } else if (c == QLatin1Char('.')) {
      decimalPart = true;
      choice.decimals = 0;
    } else if (c == QLatin1Char('e') || c == QLatin1Char('E')) {
      choice.kind = 2;
      decimalPart = false;
    } else if (decimalPart && (c == QLatin1Char('0') || c == QLatin1Char('#'))) {
      ++choice.decimals;
      // The first decimal is always "0"; the following ones say exactly or at most.
      if (choice.decimals > 1) choice.atMost = c == QLatin1Char('#') ? 1 : 0;
    }
  }
  return choice;
}

ValueFormatPage::ValueFormatPage(const QList<NumBox*>& boxes, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("ValueFormat"));

  lblDisplayFormat_ = new QLabel(QStringLiteral("Display Format"));
  lblDisplayFormat_->setObjectName(QStringLiteral("lblDisplayFormat"));
  lstDisplayFormat_ = new QListWidget;
  lstDisplayFormat_->setObjectName(QStringLiteral("lstDisplayFormat"));
  lstDisplayFormat_->addItems({QStringLiteral("General"), QStringLiteral("Number"), QStringLiteral("Scientific")});
  lstDisplayFormat_->setCurrentRow(-1);
  lstDisplayFormat_->setMaximumWidth(lstDisplayFormat_->sizeHintForColumn(0) + 24);
  lblDisplayFormat_->setBuddy(lstDisplayFormat_);

  fraDecimals_ = new QGroupBox;
  fraDecimals_->setObjectName(QStringLiteral("fraDecimals"));
  lblNbDecimals_ = new QLabel(QStringLiteral("Number of decimals"));
  lblNbDecimals_->setObjectName(QStringLiteral("lblNbDecimals"));
  updNbDecimals_ = new QSpinBox;
  updNbDecimals_->setObjectName(QStringLiteral("updNbDecimals"));
  updNbDecimals_->setRange(0, kMaxDecimals);
  txtNbDecimals_ = updNbDecimals_->findChild<QLineEdit*>();
  if (txtNbDecimals_ != nullptr) txtNbDecimals_->setObjectName(QStringLiteral("txtNbDecimals"));
  lblNbDecimals_->setBuddy(updNbDecimals_);

  optExactly_ = new QRadioButton(QStringLiteral("Display exactly"));
  optExactly_->setObjectName(QStringLiteral("optDecimals0"));
  optAtMost_ = new QRadioButton(QStringLiteral("Display a maximum of"));
  optAtMost_->setObjectName(QStringLiteral("optDecimals1"));
  optDecimals_ = new QButtonGroup(this);
  optDecimals_->addButton(optExactly_, 0);
  optDecimals_->addButton(optAtMost_, 1);
  for (int i = 0; i < 4; ++i) {
    lblDecimals_[i] = new QLabel(i < 2 ? QStringLiteral("XX") : QStringLiteral("decimals"));
    lblDecimals_[i]->setObjectName(QStringLiteral("lblDecimals%1").arg(i));
  }

  auto* decimals = new QGridLayout(fraDecimals_);
  decimals->addWidget(lblNbDecimals_, 0, 0);
  decimals->addWidget(updNbDecimals_, 0, 1, 1, 2, Qt::AlignLeft);
  decimals->addWidget(optExactly_, 1, 0);
  decimals->addWidget(lblDecimals_[0], 1, 1);
  decimals->addWidget(lblDecimals_[2], 1, 2);
  decimals->addWidget(optAtMost_, 2, 0);
  decimals->addWidget(lblDecimals_[1], 2, 1);
  decimals->addWidget(lblDecimals_[3], 2, 2);
  decimals->setColumnStretch(3, 1);

  chkThousands_ = new QCheckBox(QStringLiteral("Show thousands separator"));
  chkThousands_->setObjectName(QStringLiteral("chkThousands"));

  lblFormat_ = new QLabel(QStringLiteral("Format$:"));
  lblFormat_->setObjectName(QStringLiteral("lblFormat"));
  lblFormatString_ = new QLabel(QStringLiteral("0"));
  lblFormatString_->setObjectName(QStringLiteral("lblFormatString"));
  lblFormatString_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblFormatString_->installEventFilter(this);

  fraPreview_ = new QGroupBox(QStringLiteral("Preview"));
  fraPreview_->setObjectName(QStringLiteral("fraPreview"));
  txtPreview_ = new QLineEdit(QStringLiteral("123456"));
  txtPreview_->setObjectName(QStringLiteral("txtPreview"));
  txtPreview_->setReadOnly(true);
  auto* preview = new QVBoxLayout(fraPreview_);
  preview->addWidget(txtPreview_);

  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
  buttons_->button(QDialogButtonBox::Apply)->setEnabled(false);

  auto* left = new QVBoxLayout;
  left->addWidget(lblDisplayFormat_);
  left->addWidget(lstDisplayFormat_);
  auto* right = new QVBoxLayout;
  right->addWidget(fraDecimals_);
  right->addWidget(chkThousands_);
  auto* format = new QHBoxLayout;
  format->addWidget(lblFormat_);
  format->addWidget(lblFormatString_, 1);
  right->addLayout(format);
  right->addWidget(fraPreview_);
  right->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right, 1);
  auto* page = new QVBoxLayout(this);
  page->addLayout(columns);
  page->addWidget(buttons_);

  setTabOrder(lstDisplayFormat_, updNbDecimals_);
  setTabOrder(updNbDecimals_, optExactly_);
  setTabOrder(optExactly_, optAtMost_);
  setTabOrder(optAtMost_, chkThousands_);
  setTabOrder(chkThousands_, txtPreview_);

  // The handlers run for the user's changes and for a load alike: a load that changes a
  // control brings the state, the labels and the preview along.
  connect(lstDisplayFormat_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0) return;
    choice_.kind = row;
    MarkChanged();
    UpdateEnabledControls();
    UpdatePreview();
  });
  connect(updNbDecimals_, &QSpinBox::valueChanged, this, [this](int value) {
    choice_.decimals = value;
    MarkChanged();
    UpdatePreview();
  });
  if (txtNbDecimals_ != nullptr) connect(txtNbDecimals_, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
  connect(optDecimals_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (!checked) return;
    choice_.atMost = id;
    MarkChanged();
    UpdatePreview();
  });
  connect(chkThousands_, &QCheckBox::toggled, this, [this](bool checked) {
    choice_.thousands = checked ? 1 : 0;
    MarkChanged();
    UpdatePreview();
  });
  connect(buttons_, &QDialogButtonBox::clicked, this, [this](QAbstractButton* button) {
    switch (buttons_->buttonRole(button)) {
      case QDialogButtonBox::ApplyRole: Apply(); break;
      case QDialogButtonBox::AcceptRole: Apply(); accept(); break;
      case QDialogButtonBox::RejectRole: reject(); break;
      default: break;
    }
  });

  SetSelection(boxes);
}

void ValueFormatPage::SetSelection(const QList<NumBox*>& boxes) {
  boxes_.clear();
  for (NumBox* box : boxes) boxes_.append(QPointer<NumBox>(box));
  LoadFromSelection();
}

void ValueFormatPage::LoadFromSelection() {
  if (boxes_.isEmpty() || boxes_.first().isNull()) return;
  pattern_ = boxes_.first()->ValueFormat();
  lblFormatString_->setText(pattern_);
  choice_ = ParseFormatString(pattern_);
  const FormatChoice loaded = choice_;
  lstDisplayFormat_->setCurrentRow(loaded.kind);
  updNbDecimals_->setValue(loaded.decimals);
  (loaded.atMost == 1 ? optAtMost_ : optExactly_)->setChecked(true);
  chkThousands_->setChecked(loaded.thousands == 1);
}

void ValueFormatPage::MarkChanged() {
  changed_ = true;
  buttons_->button(QDialogButtonBox::Apply)->setEnabled(true);
}

void ValueFormatPage::UpdatePreview() {
  pattern_ = BuildFormatString(choice_);
  const QString decimals = QString::number(choice_.decimals);
  lblDecimals_[0]->setText(decimals);
  lblDecimals_[1]->setText(decimals);
  lblFormatString_->setText(pattern_);
  txtPreview_->setText(FormatNumber(kPreviewNumber, pattern_));
}

void ValueFormatPage::UpdateEnabledControls() {
  const QList<QWidget*> all = {lblDisplayFormat_, lstDisplayFormat_, fraDecimals_, lblNbDecimals_, updNbDecimals_,
                               optExactly_,       optAtMost_,        chkThousands_, lblFormat_,    lblFormatString_,
                               fraPreview_,       txtPreview_};
  for (QWidget* w : all) w->setEnabled(true);
  if (choice_.kind == 0) {
    for (QWidget* w : {static_cast<QWidget*>(fraPreview_), static_cast<QWidget*>(txtPreview_),
                       static_cast<QWidget*>(fraDecimals_), static_cast<QWidget*>(lblNbDecimals_),
                       static_cast<QWidget*>(updNbDecimals_), static_cast<QWidget*>(optExactly_),
                       static_cast<QWidget*>(optAtMost_), static_cast<QWidget*>(chkThousands_),
                       static_cast<QWidget*>(lblFormat_), static_cast<QWidget*>(lblFormatString_)}) {
      w->setEnabled(false);
    }
  } else if (choice_.kind == 2) {
    optExactly_->setEnabled(false);
    optAtMost_->setEnabled(false);
    chkThousands_->setEnabled(false);
  }
}

void ValueFormatPage::Apply() {
  for (const QPointer<NumBox>& box : boxes_) {
    if (box.isNull()) continue;
    GuardHandler([&] { box->setValueFormat(pattern_); });
  }
  changed_ = false;
  buttons_->button(QDialogButtonBox::Apply)->setEnabled(false);
}

bool ValueFormatPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblFormatString_ && event->type() == QEvent::MouseButtonRelease) MarkChanged();
  return QDialog::eventFilter(watched, event);
}

}  // namespace controls
