#include "core/platform/application_look.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/platform/sized_icon.h"

// The icon's resources live in this static library: register them before the first use.
static void InitProgramIconResource() { Q_INIT_RESOURCE(icons); }

QString ProgramIconResource(int size) {
  InitProgramIconResource();
  if (size == 0) return QStringLiteral(":/core/icons/%1.svg").arg(QLatin1String(kProgramIconName));
  return QStringLiteral(":/core/icons/%1-%2.png").arg(QLatin1String(kProgramIconName)).arg(size);
}

QIcon ProgramIcon() {
  // The drawn sizes only: a scalable icon needs Qt's SVG plugin, which may be missing.
  // Each is read when a window first shows it at that size.
  QList<std::pair<int, QString>> files;
  for (int size : kProgramIconSizes) files.append({size, ProgramIconResource(size)});
  return SizedIcon(std::move(files));
}

void InstallProgramIcon() { QGuiApplication::setWindowIcon(ProgramIcon()); }

bool InstallQtFrenchTranslation(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
