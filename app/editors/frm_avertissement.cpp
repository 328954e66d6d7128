/*
 * Shows a material's notice in a modal dialog and turns the chosen interval into the next reminder
 * date. The constructor fills the interval list and preselects the index last stored in the
 * options section. OnOk reads the clock, converts it with SerialOf, passes it with the selected
 * index to NextReminderDate, stores the index and accepts. OnCancel answers 0 and Escape goes
 * through it, while showEvent clears any earlier answer so that a close-box dismissal leaves none.
 */
#include "editors/frm_avertissement.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

#include <base/dates.h>

#include "core/storage/settings.h"
#include "core/widgets/strings.h"
#include "editors/materials_grid.h"

namespace {

// Holds the combo-box index last accepted by OK, written back as a plain integer.
const char* const kIntervalKey = "IntervalleInfoMateriau";

QString OptionsSection() { return QString::fromUtf8(kSecOptions); }

// The stored interval as a list index; nothing for a text that is no whole number in
// the list's range.
std::optional<int> StoredInterval(const QString& text, int count) {
  const std::optional<double> x = IniTextToNumber(text);
  if (!x || !std::isfinite(*x)) return std::nullopt;
  // Fractions are rounded, not refused: "2.6" becomes index 3 of four items. NaN and infinity were
  // turned away first because they round to no index.
  const double whole = std::nearbyint(*x);
  if (whole < 0 || whole >= count) return std::nullopt;
  return static_cast<int>(whole);
}

}  // namespace

double SerialOf(const QDateTime& when) {
  const QDate d = when.date();
  const QTime t = when.time();
  // The date's serial number plus the fraction for its time of day; milliseconds are dropped.
  return base::DateSerial(d.year(), d.month(), d.day()) + base::TimeSerial(t.hour(), t.minute(), t.second());
}

double NextReminderDate(double now, int interval) {
  const base::DateParts p = base::SplitDate(now);
  // The time-of-day fraction is carried into the month and year cases so that only the calendar
  // date moves before the final rounding.
  const double time = now - std::floor(now);
  double next = now;
  switch (interval) {
    case 0:
      next = now + 1;
      break;
    case 1:
      next = now + 7;
      break;
    case 2:
    case 3: {
      int year = p.year;
      int month = p.month;
      if (interval == 2) {
        ++month;
        if (month > 12) {
          month = 1;
          ++year;
        }
      } else {
        ++year;
      }
      // Clamps to the target month's length: 31 January plus one month gives the last day of
      // February, and 29 February plus one year gives 28 February.
      const int day = std::min(p.day, base::DaysInMonth(year, month));
      next = base::DateSerial(year, month, day) + time;
      break;
    }
    default:
      break;
  }
  // Rounds to the nearest midnight: a serial ending in .75 with interval 0 gains 1, then rounds up
  // to the following whole day; one ending in .25 stays on its day.
  return std::nearbyint(next);
}

frmAvertissement::frmAvertissement(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmAvertissement"));
  setWindowTitle(QStringLiteral("Avertissement"));
  setModal(true);
  clock_ = [] { return QDateTime::currentDateTime(); };

  lblMessage = new QLabel(this);
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  // The notice comes from the database: shown as it is written, never as markup.
  lblMessage->setTextFormat(Qt::PlainText);
  lblMessage->setWordWrap(true);
  lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblMessage->setMinimumSize(shell::TwipsToPixelsX(this, 5160), shell::TwipsToPixelsY(this, 3555));

  lblDelai = new QLabel(QStringLiteral("Rappeler automatiquement ce message dans"), this);
  lblDelai->setObjectName(QStringLiteral("lblDelai"));
  lblDelai->setToolTip(
      QStringLiteral("Vous pouvez revoir ce message en tout temps avec le bouton apparaissant à gauche du matériau"));

  cboDelai = new QComboBox(this);
  cboDelai->setObjectName(QStringLiteral("Combo1"));
  lblDelai->setBuddy(cboDelai);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Annuler"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setAutoDefault(false);
  connect(OKButton, &QPushButton::clicked, this, &frmAvertissement::OnOk);
  connect(CancelButton, &QPushButton::clicked, this, &frmAvertissement::OnCancel);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  buttons->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(lblMessage, 1);
  top->addLayout(buttons);
  auto* delay = new QHBoxLayout;
  delay->addWidget(lblDelai);
  delay->addWidget(cboDelai);
  delay->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(shell::TwipsToPixelsX(this, 240), shell::TwipsToPixelsY(this, 240),
                             shell::TwipsToPixelsX(this, 240), shell::TwipsToPixelsY(this, 240));
  layout->addLayout(top, 1);
  layout->addLayout(delay);
  // A fixed dialog border: the dialog keeps the size its contents need.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setTabOrder(cboDelai, OKButton);
  setTabOrder(OKButton, CancelButton);

  for (const char* text : {"1 jour", "1 semaine", "1 mois", "1 an"}) cboDelai->addItem(QString::fromUtf8(text));
  // A stored interval that is no index of the list leaves it without a selection.
  const std::optional<int> stored =
      StoredInterval(ReadSetting(OptionsSection(), QString::fromLatin1(kIntervalKey), QStringLiteral("0")),
                     cboDelai->count());
  // With no stored index the list shows no selection, and OK then passes -1.
  cboDelai->setCurrentIndex(stored.value_or(-1));

  LoadFormStrings(this);
}

void frmAvertissement::setMessage(const QString& text) { lblMessage->setText(text); }

void frmAvertissement::showEvent(QShowEvent* event) {
  // Each showing asks anew: an answer left from an earlier one must not be taken for it.
  answer_.reset();
  QDialog::showEvent(event);
}

void frmAvertissement::OnOk() {
  const int i = cboDelai->currentIndex();
  // With no selection the index is -1, so the answer is the current time rounded to midnight, and
  // -1 is written back as the stored interval.
  answer_ = NextReminderDate(SerialOf(clock_()), i);
  WriteSetting(OptionsSection(), QString::fromLatin1(kIntervalKey), QString::number(i));
  accept();
}

void frmAvertissement::OnCancel() {
  // The zero date marks "Annuler", as distinct from no answer at all.
  answer_ = 0.0;
  reject();
}

void frmAvertissement::keyPressEvent(QKeyEvent* event) {
  // Escape is the "Annuler" button; only the close box leaves without an answer.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Goes through OnCancel, so the answer becomes 0 and the stored interval is left unchanged.
    CancelButton->click();
    return;
  }
  QDialog::keyPressEvent(event);
}
