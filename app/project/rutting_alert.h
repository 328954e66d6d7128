#pragma once
// The notice of a required rutting-resistant surfacing: a coloured band under the
// objectives, hidden until the objectives require such a surfacing, that blinks for ten
// seconds as it appears.

#include <QFrame>

#include <cstdint>

class QLabel;
class QTimer;

class RuttingAlert : public QFrame {
  Q_OBJECT

 public:
  explicit RuttingAlert(QWidget* parent);

  /// Shows or hides the notice. A notice already shown keeps blinking as it was.
  void Show(bool required);

 private:
  void OnTimer();
  void ApplyHighlight();

  QLabel* lblHRO = nullptr;
  QTimer* tmrHRO = nullptr;
  std::int16_t blinkCount_ = 0;
  bool highlight_ = false;
};
