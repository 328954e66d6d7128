#pragma once
// The reminder of a material's notice: shows the notice and asks when to show it again
// (a day, a week, a month or a year from now). The interval last accepted is kept in
// IntervalleInfoMateriau of "OPTIONS".
//
// Use: create it with the owner as parent, set the caption and setMessage, exec() it,
// then apply DateProchainAvertissement(): a date for OK, the zero date for "Annuler",
// nothing when the user closed the dialog with its close box.

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;

/// The next reminder date: `now` (a serial date) plus one day (interval 0), one week (1),
/// one calendar month (2) or one calendar year (3), a day missing in the target month
/// being that month's last day, rounded to the nearest midnight (exactly noon to the
/// even day). Any other interval adds nothing.
double NextReminderDate(double now, int interval);

/// A local date and time as a serial date, to the second.
double SerialOf(const QDateTime& when);

class frmAvertissement : public QDialog {
  Q_OBJECT

 public:
  explicit frmAvertissement(QWidget* owner = nullptr);

  /// The notice text (shown as plain text).
  void setMessage(const QString& text);

  /// The answer of the last showing: the next reminder date (OK), 0 (Annuler), or
  /// nothing (closed with the close box, or not answered yet).
  std::optional<double> DateProchainAvertissement() const { return answer_; }

  /// The clock OK reads (the local time by default).
  void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

  QLabel* lblMessage = nullptr;
  QLabel* lblDelai = nullptr;
  QComboBox* cboDelai = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnOk();
  void OnCancel();

  std::optional<double> answer_;
  std::function<QDateTime()> clock_;
};
