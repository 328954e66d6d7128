#pragma once
// The format page: a small developer's dialog that builds a display pattern from a few
// choices (kind, number of decimals, exactly or at most, thousands separator), previews
// it on 12345.678 and writes it into the `ValueFormat` of the boxes handed to it. No menu
// of the program opens it.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

class NumBox;
class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;

namespace controls {

/// The choices of the page.
struct FormatChoice {
  int kind = 0;       ///< 0 General, 1 Number, 2 Scientific
  int decimals = 0;   ///< decimal placeholders, 0 to 30
  int atMost = 0;     ///< 1: the decimals after the first are "#" (shown when significant)
  int thousands = 0;  ///< 1: thousands separator
  bool operator==(const FormatChoice&) const = default;
};

/// "0" or "#,0" (thousands 1), then for decimals > 0 ".0" and, for each further decimal,
/// "#" (atMost not 0) or "0". Always a pattern of the display-format grammar.
QString BuildFixedFormat(int decimals, int atMost, int thousands);

/// The pattern of the choices: kind 0 "", kind 1 the fixed pattern, kind 2 the fixed
/// pattern without "#" or grouping followed by "E+00"; any other kind "".
QString BuildFormatString(const FormatChoice& choice);

/// The choices a pattern of the grammar stands for ("0.00e+00": Scientific, 2 decimals).
/// The empty pattern is General.
FormatChoice ParseFormatString(const QString& pattern);

class ValueFormatPage : public QDialog {
  Q_OBJECT
 public:
  /// The page, loaded from the first of `boxes` when there is one.
  explicit ValueFormatPage(const QList<NumBox*>& boxes = {}, QWidget* parent = nullptr);

  /// The boxes the page writes to; the page loads from the first one.
  void SetSelection(const QList<NumBox*>& boxes);
  /// Writes the current pattern into every box. A box that refuses it reports its own
  /// error to the user.
  void Apply();

  /// The current pattern.
  QString CurrentPattern() const { return pattern_; }
  FormatChoice Choice() const { return choice_; }
  /// Something changed since the last apply.
  bool Changed() const { return changed_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadFromSelection();
  void MarkChanged();
  void UpdatePreview();
  void UpdateEnabledControls();

  QList<QPointer<NumBox>> boxes_;
  FormatChoice choice_;
  QString pattern_;
  bool changed_ = false;

  QLabel* lblDisplayFormat_ = nullptr;
  QListWidget* lstDisplayFormat_ = nullptr;
  QGroupBox* fraDecimals_ = nullptr;
  QLabel* lblNbDecimals_ = nullptr;
  QSpinBox* updNbDecimals_ = nullptr;
  QLineEdit* txtNbDecimals_ = nullptr;
  QButtonGroup* optDecimals_ = nullptr;
  QRadioButton* optExactly_ = nullptr;
  QRadioButton* optAtMost_ = nullptr;
  QLabel* lblDecimals_[4] = {};
  QCheckBox* chkThousands_ = nullptr;
  QLabel* lblFormat_ = nullptr;
  QLabel* lblFormatString_ = nullptr;
  QGroupBox* fraPreview_ = nullptr;
  QLineEdit* txtPreview_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace controls
