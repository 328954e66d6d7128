// A bare Qt main window, the first yardstick of the program's start-up in bench_program
// (the second, menu_window.cpp, adds the main window's menus): the same Qt, the same
// platform and the same end at the first expose, nothing of the program.
#include <QApplication>
#include <QMainWindow>

#include "core/widgets/first_expose.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QuitAtFirstExposeWhenAsked(app);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Qt"));
  window.resize(765, 518);
  window.show();
  return QApplication::exec();
}
