#pragma once
// The about box: the program's version, credits and links, and the choice of showing it
// at every start ("ChargerAuto" of "FENETRE A PROPOS").

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

class frmAbout : public QDialog {
  Q_OBJECT

 public:
  /// The two addresses the links open.
  static const QString kWebAddress;
  static const QString kLatestVersionAddress;

  explicit frmAbout(QWidget* parent = nullptr);

  QLabel* imgCrossSection = nullptr;
  QLabel* imgFrost = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblWebLink = nullptr;
  QLabel* lblWebLink2 = nullptr;
  QCheckBox* autostart = nullptr;
  QPushButton* cmdOK = nullptr;
  /// Never shown: it carries the hand pointer that the two links borrow.
  QPushButton* cmdCurseurBidon = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StyleLink(QLabel* link);
};
