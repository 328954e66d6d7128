#include "project/project_identification.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "controls/twips.h"
#include "core/widgets/strings.h"
#include "core/model/typed_values.h"

namespace {

/// The enlarged and normal widths of the additional information, in twips.
constexpr double kInfoEnlargedTwips = 6680;
constexpr double kInfoCornerTwips = 25;

// An event filter given as a function: the frame watches a few boxes' events without
// taking over their own event handling.
class EventHook : public QObject {
 public:
  EventHook(QObject* parent, std::function<bool(QObject*, QEvent*)> hook) : QObject(parent), hook_(std::move(hook)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override { return hook_(watched, event); }

 private:
  std::function<bool(QObject*, QEvent*)> hook_;
};

int Pixels(double twips) { return static_cast<int>(std::lround(twips / controls::kTwipsPerPixel)); }

}  // namespace

ProjectIdentification::ProjectIdentification(QWidget* editor) : QWidget(editor), editor_(editor) {
  setObjectName(QStringLiteral("fraIdentification"));
  auto* form = new QFormLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  const auto label = [this](const char* name, const char* tag) {
    auto* l = new QLabel(QString::fromLatin1(tag), this);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty(kTagProperty, QString::fromLatin1(tag));
    return l;
  };
  const auto line = [this](const char* name) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    return box;
  };
  txtProjectId = line("txtProjectId");
  txtProjectId->setToolTip(QStringLiteral("3105"));
  txtRoadId = line("txtRoadId");
  txtUserId = line("txtUserId");
  // The additional information lies over its place in the frame rather than in it: while
  // it is being written the box grows over its neighbours.
  fraInfo_ = new QWidget(this);
  fraInfo_->setObjectName(QStringLiteral("fraInfo"));
  fraInfo_->setFixedHeight(txtProjectId->sizeHint().height() * 2);
  txtInfo = new QPlainTextEdit(editor_);
  txtInfo->setObjectName(QStringLiteral("txtInfo"));
  txtInfo->setTabChangesFocus(true);
  form->addRow(label("lblProjectId", "3100"), txtProjectId);
  form->addRow(label("lblRoadId", "3110"), txtRoadId);
  form->addRow(label("lblUserId", "3115"), txtUserId);
  form->addRow(label("lblInfo", "3120"), fraInfo_);
}

void ProjectIdentification::FinishBuilding() {
  setTabOrder(txtProjectId, txtRoadId);
  setTabOrder(txtRoadId, txtUserId);
  setTabOrder(txtUserId, txtInfo);

  // A text the user changes (typing, pasting, cutting) marks the project modified; the
  // program's own settings of the texts do not.
  for (QLineEdit* box : {txtProjectId, txtRoadId, txtUserId})
    connect(box, &QLineEdit::textEdited, this, &ProjectIdentification::Modified);
  // The program's setPlainText marks the document modified and clean again before it
  // returns; a change that is still there once the event has passed is the user's.
  QTextDocument* info = txtInfo->document();
  connect(info, &QTextDocument::modificationChanged, this, [this, info](bool changed) {
    if (!changed) return;
    QTimer::singleShot(0, this, [this, info] {
      if (!info->isModified()) return;
      Q_EMIT Modified();
      // Ready for the next change, after a save has cleared the editor's flag.
      info->setModified(false);
    });
  });

  cmdCloseInfo = new QPushButton(editor_);
  cmdCloseInfo->setObjectName(QStringLiteral("cmdCloseInfo"));
  cmdCloseInfo->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  cmdCloseInfo->setAccessibleName(QStringLiteral("Fermer"));
  cmdCloseInfo->setAutoDefault(false);
  cmdCloseInfo->setFixedSize(18, 18);
  cmdCloseInfo->setVisible(false);

  auto* hook = new EventHook(this, [this](QObject* watched, QEvent* event) {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (watched == txtInfo && !static_cast<QKeyEvent*>(event)->text().isEmpty()) SetInfoEnlarged(true, false);
        break;
      case QEvent::MouseButtonRelease:
        if (watched == txtInfo->viewport() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
          SetInfoEnlarged(true, true);
        break;
      case QEvent::FocusOut: {
        // A context menu or another window taking the keyboard is not leaving the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (watched == txtInfo && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
          QTextCursor start = txtInfo->textCursor();
          start.movePosition(QTextCursor::Start);
          txtInfo->setTextCursor(start);
          SetInfoEnlarged(false, false);
        }
        break;
      }
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
        if (watched == fraInfo_ || watched == fraInfo_->parentWidget()) PlaceInfoBox();
        break;
      default:
        break;
    }
    return false;
  });
  txtInfo->installEventFilter(hook);
  txtInfo->viewport()->installEventFilter(hook);
  fraInfo_->installEventFilter(hook);
  fraInfo_->parentWidget()->installEventFilter(hook);
}

QString ProjectIdentification::ProjectId() const { return txtProjectId->text(); }

QString ProjectIdentification::RoadId() const { return txtRoadId->text(); }

QString ProjectIdentification::UserId() const { return txtUserId->text(); }

QString ProjectIdentification::InfoText() const { return LfToCrLf(txtInfo->toPlainText()); }

void ProjectIdentification::SetTexts(const QString& projectId, const QString& roadId, const QString& userId,
                                     const QString& info) {
  txtProjectId->setText(projectId);
  txtRoadId->setText(roadId);
  txtUserId->setText(userId);
  txtInfo->setPlainText(info);
}

void ProjectIdentification::setUserId(const QString& value) { txtUserId->setText(value); }

void ProjectIdentification::SetInfoEnlarged(bool enlarged, bool withCloseButton) {
  infoEnlarged_ = enlarged;
  if (!enlarged) cmdCloseInfo->hide();
  PlaceInfoBox();
  if (enlarged && withCloseButton) cmdCloseInfo->show();
}

void ProjectIdentification::PlaceInfoBox() {
  // The box lies over its place in the frame; enlarged, it grows to the right over its
  // neighbours.
  QRect box(fraInfo_->mapTo(editor_, QPoint(0, 0)), fraInfo_->size());
  if (infoEnlarged_) box.setWidth(std::max(box.width(), Pixels(kInfoEnlargedTwips)));
  txtInfo->setGeometry(box);
  txtInfo->raise();
  const int inset = std::max(1, Pixels(kInfoCornerTwips));
  cmdCloseInfo->move(box.x() + box.width() - cmdCloseInfo->width() - inset,
                     box.y() + box.height() - cmdCloseInfo->height() - inset);
  cmdCloseInfo->raise();
}
