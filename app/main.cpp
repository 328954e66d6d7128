// rouliere2: design of flexible pavements in a cold climate.
#include <QApplication>
#include <QStringList>

#include <clocale>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/widgets/first_expose.h"
#include "core/startup/font_preload.h"
#include "core/startup/startup.h"
#include "shell/frm_main.h"

int main(int argc, char** argv) {
  // The font configuration is read on a thread of its own while Qt starts, and must not see
  // the process's locale or environment change midway. The user's locale, which Qt sets as
  // the application starts, is set first (the reading parses numbers by it). The desktop's
  // start-up notice, which Qt takes out of the environment as it connects to the display,
  // is moved last in it: taking it out then moves no variable the reading looks up.
  std::setlocale(LC_ALL, "");
  if (const char* notice = std::getenv("DESKTOP_STARTUP_ID")) {
    const std::string value = notice;
    ::unsetenv("DESKTOP_STARTUP_ID");
    ::setenv("DESKTOP_STARTUP_ID", value.c_str(), 1);
  }
  // Read while Qt connects to the display and loads its plugins.
  FontConfigurationPreload fonts;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("rouliere2"));
  QuitAtFirstExposeWhenAsked(app);

  // Every argument is one project file.
  const QStringList files = QApplication::arguments().mid(1);
  // The main window is the first to measure a text.
  StartupWindows windows = MainWindowStartupHooks();
  windows.showMainWindow = [&fonts, show = std::move(windows.showMainWindow)](const QStringList& absolute) {
    fonts.Wait();
    show(absolute);
  };
  Startup startup(std::move(windows));
  if (!startup.Main(files)) return 0;  // handed to the program already running
  return QApplication::exec();
}
