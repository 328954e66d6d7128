#include "core/platform/application_look.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTranslator>

#include <optional>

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
  for (int size : kProgramIconSizes)
    if (size <= kWindowIconLargestSize) files.append({size, ProgramIconResource(size)});
  return SizedIcon(std::move(files));
}

void InstallProgramIcon() { QGuiApplication::setWindowIcon(ProgramIcon()); }

namespace {

/// The style it wraps, but for the extension buttons' arrows, made when first shown.
class DeferredIconsStyle : public QProxyStyle {
 public:
  explicit DeferredIconsStyle(QStyle* base) : QProxyStyle(base) {}

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
      return QProxyStyle::standardIcon(which, option, widget);
    // The arrow points by the direction asked now (right to left or not).
    std::optional<QStyleOption> asked;
    if (option) asked = *option;
    const QPointer<QStyle> base = baseStyle();
    const QPointer<const QWidget> from = widget;
    return DeferredIcon([base, asked, from, which] {
      return base ? base->standardIcon(which, asked ? &*asked : nullptr, from.data()) : QIcon();
    });
  }
};

}  // namespace

void InstallDeferredStyleIcons() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (dynamic_cast<DeferredIconsStyle*>(QApplication::style())) return;
  QApplication::setStyle(new DeferredIconsStyle(QApplication::style()));
}

bool InstallQtFrenchTranslation(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
