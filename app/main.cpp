// rouliere2: design of flexible pavements in a cold climate.
#include <QApplication>
#include <QStringList>

#include <utility>

#include "core/widgets/first_expose.h"
#include "core/startup/font_preload.h"
#include "core/startup/startup.h"
#include "shell/frm_main.h"

int main(int argc, char** argv) {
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
