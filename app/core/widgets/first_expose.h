#pragma once
// The start-up benchmark times the program from its start to its first window on screen.
// With ROULIERE2_QUIT_AT_FIRST_EXPOSE set in its environment, the program ends as soon as
// the first of its windows has been exposed and painted, without tearing anything down,
// so that the time of the process is the time to that window. Header only: the bare Qt
// window the benchmark compares with uses it too.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

inline constexpr const char* kQuitAtFirstExposeVariable = "ROULIERE2_QUIT_AT_FIRST_EXPOSE";

/// Watches for the first exposed window when the environment asks for it.
inline void QuitAtFirstExposeWhenAsked(QCoreApplication& app) {
  if (qEnvironmentVariableIsEmpty(kQuitAtFirstExposeVariable)) return;
  class Watcher : public QObject {
   public:
    using QObject::QObject;

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() != QEvent::Expose || !watched->isWindowType() || !static_cast<QWindow*>(watched)->isExposed())
        return false;
      // The window handles its expose (and paints) here, then the program ends.
      QCoreApplication::instance()->removeEventFilter(this);
      QCoreApplication::sendEvent(watched, event);
      std::fflush(nullptr);
      std::_Exit(0);
    }
  };
  app.installEventFilter(new Watcher(&app));
}
