#pragma once
// The identification of a project in its editor: the project's number, the road, the person
// responsible and the additional information. The additional information lies over its
// place in the frame and grows over its neighbours while it is being written.

#include <QString>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class ProjectIdentification : public QWidget {
  Q_OBJECT

 public:
  /// The frame of the four boxes, in `editor`, over which the additional information lies.
  explicit ProjectIdentification(QWidget* editor);

  /// The editor's last children: the button that leaves the enlarged box, the order of the
  /// boxes for the tab key, and the watching of the boxes.
  void FinishBuilding();

  QString ProjectId() const;
  QString RoadId() const;
  QString UserId() const;
  /// The additional information as the project keeps it: lines ended by CR LF.
  QString InfoText() const;
  /// The four texts as a project file gives them; not a change of the user's.
  void SetTexts(const QString& projectId, const QString& roadId, const QString& userId, const QString& info);
  void setUserId(const QString& value);

 Q_SIGNALS:
  /// The user changed one of the texts (typing, pasting, cutting).
  void Modified();

 private:
  void SetInfoEnlarged(bool enlarged, bool withCloseButton);
  void PlaceInfoBox();

  QWidget* editor_ = nullptr;
  QLineEdit* txtProjectId = nullptr;
  QLineEdit* txtRoadId = nullptr;
  QLineEdit* txtUserId = nullptr;
  QPlainTextEdit* txtInfo = nullptr;
  /// Shown in the corner of txtInfo while the box is enlarged; clicking it leaves the box.
  QPushButton* cmdCloseInfo = nullptr;
  /// The place of txtInfo in the frame, and whether the box is enlarged.
  QWidget* fraInfo_ = nullptr;
  bool infoEnlarged_ = false;
};
