#include "controls/beep.h"

#include <QApplication>

#include <utility>

namespace controls {
namespace {

BeepHandler& Handler() {
  static BeepHandler handler;
  return handler;
}

}  // namespace

void Beep() {
  if (Handler()) {
    Handler()();
  } else {
    QApplication::beep();
  }
}

BeepHandler SetBeepHandler(BeepHandler handler) { return std::exchange(Handler(), std::move(handler)); }

}  // namespace controls
