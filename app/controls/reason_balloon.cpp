#include "controls/reason_balloon.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace controls {

namespace {

/// The balloon's offset from the edge of the area it stands by, in pixels.
constexpr int kGap = 2;
/// The narrowest a balloon is wrapped to within an area, in average characters: a narrow
/// area must not make the reason a column of words.
constexpr int kNarrowestChars = 24;
/// The time to find the balloon, and the pace a reason is read at, in characters a second.
constexpr int kFindingMs = 2000;
constexpr int kReadCharsPerSecond = 15;

/// The balloon: a label in its own tooltip window, owned by the window of the widget it
/// points at, so that it goes with that window. The window takes no input: the desktop
/// gives a press on it to the window beneath, whose widget there gets the press and the
/// focus a click gives, while the balloon goes (the press is the user's next act). A
/// balloon that took the press would lose it, and with it the click into a box that the
/// reason often asks to correct.
class ReasonBalloon : public QLabel {
 public:
  explicit ReasonBalloon(QWidget* window)
      : QLabel(window, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput) {
    setObjectName(QStringLiteral("reasonBalloon"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setMargin(4);
    setTextFormat(Qt::PlainText);
    timer_.setObjectName(QStringLiteral("tmrReason"));
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Dismiss(); });
  }

  ~ReasonBalloon() override { qApp->removeEventFilter(this); }

  void Show(QWidget* target, const QString& reason, const QRect& area, ReasonSide side) {
    if (target_ && target_ != target) target_->removeEventFilter(this);
    target_ = target;
    target->installEventFilter(this);
    setText(reason);
    const QScreen* screen = target->screen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
    const QRect r = area.isEmpty() ? target->rect() : area;
    const QRect anchor(target->mapToGlobal(r.topLeft()), r.size());
    // The whole reason, its end often the cause: a reason wider than the window it points
    // into (or than a third of the screen, for a small window) is wrapped to that width,
    // never wider than the screen. A window's own size hint would be cut at two thirds of
    // the screen's width, and the end of the reason lost. Within an area, it is wrapped to
    // the area's width.
    setWordWrap(false);
    QSize size = sizeHint();
    if (room.isValid()) {
      int widest = std::min(room.width(), std::max(target->window()->frameGeometry().width(), room.width() / 3));
      if (side == ReasonSide::BelowWithin)
        widest = std::min(widest, std::max(anchor.width(), fontMetrics().averageCharWidth() * kNarrowestChars));
      if (size.width() > widest) {
        setWordWrap(true);
        size = QSize(widest, heightForWidth(widest));
      }
    }
    QPoint at(anchor.left(), anchor.bottom() + kGap);
    resize(size);
    // Kept on the screen: above the area when there is no room below it, and within the
    // screen's edges.
    if (room.isValid()) {
      if (at.y() + height() > room.bottom()) at.setY(anchor.top() - kGap - height());
      at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - height())));
      at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - width())));
    }
    move(at);
    const bool shown = isVisible();
    show();
    // Qt 6.4's X11 plugin empties the window's input shape when the flag is set on it,
    // but the window loses that shape each time it is mapped (seen on Xvfb with openbox):
    // once shown again, the flag is set anew, or the balloon would take the presses.
    if (QWindow* handle = windowHandle(); handle != nullptr && !shown) {
      handle->setFlag(Qt::WindowTransparentForInput, false);
      handle->setFlag(Qt::WindowTransparentForInput, true);
    }
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
    timer_.start(ReasonShownMs(reason));
  }

  void Dismiss() {
    timer_.stop();
    qApp->removeEventFilter(this);
    if (target_) target_->removeEventFilter(this);
    target_ = nullptr;
    hide();
  }

  QWidget* Target() const { return isVisible() ? target_.data() : nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        // The user goes on: the reason has been seen. Keys a window sends itself (a grid
        // moving on after Enter) are not the user's.
        if (event->spontaneous()) Dismiss();
        break;
      case QEvent::Hide:
        if (watched == target_) Dismiss();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QPointer<QWidget> target_;
  QTimer timer_{this};  // a child, so that the tests find it by name
};

QPointer<ReasonBalloon>& Current() {
  static QPointer<ReasonBalloon> balloon;
  return balloon;
}

}  // namespace

int ReasonShownMs(const QString& reason) {
  // A reason of a few words is read at a glance, and kReasonShownMs is enough for it. A
  // reason of several lines (a search that names a criterion, its cause and the values at
  // fault) is a technical sentence with numbers and units, read at some 15 characters a
  // second once the eye has found the balloon: gone sooner, it would be gone before it is
  // read. The balloon still goes at the user's next key or press, so the longer time only
  // keeps it for a user who is reading, never in the way of one who goes on, and a
  // balloon left unread does not stay over the window for good.
  const qsizetype readingMs = kFindingMs + reason.size() * 1000 / kReadCharsPerSecond;
  return static_cast<int>(std::clamp<qsizetype>(readingMs, kReasonShownMs, std::numeric_limits<int>::max()));
}

namespace {

void ShowNow(QWidget* widget, const QString& reason, const QRect& area, ReasonSide side) {
  QWidget* window = widget->window();
  ReasonBalloon* balloon = Current();
  if (balloon != nullptr && balloon->parentWidget() != window) {
    balloon->Dismiss();
    balloon = nullptr;
  }
  if (balloon == nullptr) {
    balloon = window->findChild<ReasonBalloon*>(QStringLiteral("reasonBalloon"), Qt::FindDirectChildrenOnly);
    if (balloon == nullptr) balloon = new ReasonBalloon(window);
    Current() = balloon;
  }
  balloon->Show(widget, reason, area, side);
}

}  // namespace

void ShowReason(QWidget* widget, const QString& reason, const QRect& area, ReasonSide side) {
  if (widget == nullptr || reason.isEmpty()) return;
  // Shown once the event that led to the refusal is over: a refusal often comes while the
  // focus is moving (a box left with Tab), and a window shown then would upset the move.
  QTimer::singleShot(0, widget, [widget, reason, area, side] { ShowNow(widget, reason, area, side); });
}

QString ShownReason() {
  const ReasonBalloon* balloon = Current();
  return balloon != nullptr && balloon->isVisible() ? balloon->text() : QString();
}

QWidget* ReasonWidget() {
  const ReasonBalloon* balloon = Current();
  return balloon != nullptr ? balloon->Target() : nullptr;
}

void HideReason() {
  if (ReasonBalloon* balloon = Current()) balloon->Dismiss();
}

}  // namespace controls
