// Another program on the test desktop: a window that takes the activation as it opens,
// as a PDF viewer does, and goes when its standard input is closed (or after a minute).
#include <QApplication>
#include <QLabel>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel window(QStringLiteral("Autre programme"));
  window.setWindowTitle(QStringLiteral("Autre programme"));
  window.resize(320, 200);
  window.move(1200, 700);
  window.show();
  window.activateWindow();
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char byte = 0;
    if (::read(STDIN_FILENO, &byte, 1) <= 0) app.quit();
  });
  QTimer::singleShot(60000, &app, &QApplication::quit);
  return app.exec();
}
